// Small OFX statements built from a tree of elements, written as OFX 1
// (SGML: a value's element is not closed) or as OFX 2 (XML).
#ifndef PENWICK_TESTS_STATEMENTS_OFXFIX_H
#define PENWICK_TESTS_STATEMENTS_OFXFIX_H

#include <algorithm>
#include <string>
#include <vector>

namespace ofxfix {

struct El {
    std::string Tag, Value;
    std::vector<El> Kids;
};

inline std::string Render(const El &E, bool Xml)
{
    if (E.Kids.empty())
        return "<" + E.Tag + ">" + E.Value + (Xml ? "</" + E.Tag + ">" : "") + "\n";
    std::string S = "<" + E.Tag + ">\n";
    for (const El &K : E.Kids)
        S += Render(K, Xml);
    return S + "</" + E.Tag + ">\n";
}

// An element holding a value, and one holding others.
inline El V(const std::string &Tag, const std::string &Value)
{
    El E;
    E.Tag = Tag, E.Value = Value;
    return E;
}
inline El A(const std::string &Tag, const std::vector<El> &Kids)
{
    El E;
    E.Tag = Tag, E.Kids = Kids;
    return E;
}

// A transaction; More adds or replaces elements (an empty value with no
// children removes one).
inline El Trn(const std::string &Date, const std::string &Amount, const std::string &FitId,
              const std::vector<El> &More = {})
{
    El T = A("STMTTRN", {V("TRNTYPE", "DEBIT"), V("DTPOSTED", Date), V("TRNAMT", Amount), V("FITID", FitId)});
    for (const El &M : More) {
        auto It = std::find_if(T.Kids.begin(), T.Kids.end(), [&M](const El &K) { return K.Tag == M.Tag; });
        if (It != T.Kids.end() && M.Value.empty() && M.Kids.empty())
            T.Kids.erase(It);
        else if (It != T.Kids.end())
            *It = M;
        else
            T.Kids.push_back(M);
    }
    return T;
}

// A bank statement (or a card's, Type "CREDITCARD") of account AcctId.
inline El Stmt(const std::string &AcctId, const std::string &Type, const std::vector<El> &Trns)
{
    const bool Card = Type == "CREDITCARD";
    const El From = Card ? A("CCACCTFROM", {V("ACCTID", AcctId)})
                         : A("BANKACCTFROM", {V("BANKID", "121000248"), V("ACCTID", AcctId), V("ACCTTYPE", Type)});
    El List = A("BANKTRANLIST", {V("DTSTART", "20260201"), V("DTEND", "20260228")});
    List.Kids.insert(List.Kids.end(), Trns.begin(), Trns.end());
    const El Rs = A(Card ? "CCSTMTRS" : "STMTRS",
                    {V("CURDEF", "USD"), From, List, A("LEDGERBAL", {V("BALAMT", "100.00"), V("DTASOF", "20260228")})});
    return A(Card ? "CCSTMTTRNRS" : "STMTTRNRS",
             {V("TRNUID", "1"), A("STATUS", {V("CODE", "0"), V("SEVERITY", "INFO")}), Rs});
}

// The whole file: its header (Charset: the SGML header's CHARSET, or the
// XML declaration's encoding, "" none) and the statements.
inline std::string File(const std::vector<El> &Stmts, bool Xml, const std::string &Charset = "")
{
    std::string H;
    if (Xml) {
        H = "<?xml version=\"1.0\"" + (Charset.empty() ? std::string() : " encoding=\"" + Charset + "\"") +
            " standalone=\"no\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
            "NEWFILEUID=\"NONE\"?>\n";
    } else {
        H = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:" +
            std::string(Charset == "UTF-8" ? "UTF-8" : "USASCII") +
            "\nCHARSET:" + (Charset.empty() || Charset == "UTF-8" ? "NONE" : Charset) +
            "\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";
    }
    El Ofx = A("OFX", {A("SIGNONMSGSRSV1", {A("SONRS", {A("STATUS", {V("CODE", "0"), V("SEVERITY", "INFO")}),
                                                        V("DTSERVER", "20260301120000"), V("LANGUAGE", "ENG")})})});
    El Bank = A("BANKMSGSRSV1", {}), Card = A("CREDITCARDMSGSRSV1", {});
    for (const El &S : Stmts)
        (S.Tag == "CCSTMTTRNRS" ? Card : Bank).Kids.push_back(S);
    if (!Bank.Kids.empty())
        Ofx.Kids.push_back(Bank);
    if (!Card.Kids.empty())
        Ofx.Kids.push_back(Card);
    return H + Render(Ofx, Xml);
}

// The line of the file where Needle first appears.
inline int Line_Of(const std::string &File, const std::string &Needle)
{
    const size_t At = File.find(Needle);
    return 1 + static_cast<int>(std::count(File.begin(), File.begin() + static_cast<long>(At), '\n'));
}

}  // namespace ofxfix

#endif
