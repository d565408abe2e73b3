// The OFX reader: the header's character set, then one pass over the
// elements with a stack of the open ones (at most OFX_MAX_DEPTH), every
// byte looked at a bounded number of times, the line counted on the way.
//
// OFX 1 is SGML without its DTD: an element followed by a value is a leaf,
// closed by the next tag (or by its own end tag, as OFX 2 and many OFX 1
// files write it); one followed by another start tag holds others.  An end
// tag closes its element and every one left open inside it.
#include "statements/ofx.h"

#include <algorithm>
#include <cstring>

#include "statements/readerpriv.h"

using stmt::Line_Msg;
using stmt::Trim;

namespace {

bool Is_Space(char C)
{
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

std::string Upper(const std::string &S)
{
    std::string U = S;
    for (char &C : U)
        if (C >= 'a' && C <= 'z')
            C = static_cast<char>(C - 'a' + 'A');
    return U;
}

bool All_Digits(const std::string &S)
{
    return !S.empty() && std::all_of(S.begin(), S.end(), [](char C) { return C >= '0' && C <= '9'; });
}

int Digits_Value(const std::string &S, size_t At, size_t N)
{
    int V = 0;
    for (size_t I = At; I < At + N; ++I)
        V = V * 10 + (S[I] - '0');
    return V;
}

// ---- Character sets --------------------------------------------------------------

// The character set a charset or encoding name stands for; false when the
// name says nothing certain (US-ASCII, NONE, unknown).
bool Named_Charset(const std::string &Name, Imp_Charset_T *Cs)
{
    std::string N;
    for (char C : Upper(Name))
        if (C != '-' && C != '_' && C != ' ')
            N += C;
    if (N == "UTF8" || N == "UNICODE") {
        *Cs = IMP_UTF8;
        return true;
    }
    if (N == "1252" || N == "WINDOWS1252" || N == "CP1252" || N == "ISO88591" || N == "88591" || N == "LATIN1" ||
        N == "ISOLATIN1") {
        *Cs = IMP_CP1252;
        return true;
    }
    return false;
}

// The value of Key in the header text Up (upper case): "KEY:value" up to
// the line's end (OFX 1), or KEY="value" (the XML declaration).
std::string Header_Value(const std::string &Up, const std::string &Key, bool Xml)
{
    const size_t At = Up.find(Xml ? Key + "=" : Key + ":");
    if (At == std::string::npos)
        return "";
    size_t B = At + Key.size() + 1;
    if (Xml) {
        if (B >= Up.size() || (Up[B] != '"' && Up[B] != '\''))
            return "";
        const size_t E = Up.find(Up[B], B + 1);
        return E == std::string::npos ? "" : Up.substr(B + 1, E - B - 1);
    }
    const size_t E = Up.find_first_of("\r\n<", B);
    return Trim(Up.substr(B, E == std::string::npos ? std::string::npos : E - B));
}

// The text's character set from the header before the <OFX> element: the
// XML declaration's encoding (UTF-8 when it names none), or OFX 1's
// ENCODING (UTF-8) and CHARSET (1252, ISO-8859-1); when the header says
// nothing certain, UTF-8 if the whole file is valid UTF-8, else 1252.
Imp_Charset_T Header_Charset(const std::string &Header, const std::string &Bytes)
{
    const std::string Up = Upper(Header);
    Imp_Charset_T Cs;
    const size_t Decl = Up.find("<?XML");
    if (Decl != std::string::npos) {
        const size_t End = Up.find("?>", Decl);
        const std::string D = Up.substr(Decl, End == std::string::npos ? std::string::npos : End - Decl);
        const std::string Enc = Header_Value(D, "ENCODING", true);
        if (Enc.empty() || Named_Charset(Enc, &Cs))
            return Enc.empty() ? IMP_UTF8 : Cs;
    } else if (Named_Charset(Header_Value(Up, "ENCODING", false), &Cs) ||
               Named_Charset(Header_Value(Up, "CHARSET", false), &Cs)) {
        return Cs;
    }
    return Imp_Detect_Charset(Bytes);
}

void Put_Utf8(std::string &Out, unsigned Cp)
{
    if (Cp < 0x80) {
        Out += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
        Out += static_cast<char>(0xC0 | Cp >> 6);
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
        Out += static_cast<char>(0xE0 | Cp >> 12);
        Out += static_cast<char>(0x80 | (Cp >> 6 & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | Cp >> 18);
        Out += static_cast<char>(0x80 | (Cp >> 12 & 0x3F));
        Out += static_cast<char>(0x80 | (Cp >> 6 & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    }
}

// Text with its character references (&amp; &lt; &gt; &quot; &apos; &#N;
// &#xH;) replaced, in the text's own character set; an '&' that starts
// none stays as it is.
void Append_Decoded(std::string &Out, const char *P, size_t N, Imp_Charset_T Cs)
{
    for (size_t I = 0; I < N; ++I) {
        if (P[I] != '&') {
            Out += P[I];
            continue;
        }
        const void *SemiP = std::memchr(P + I, ';', std::min<size_t>(N - I, 12));
        if (SemiP == nullptr) {
            Out += '&';
            continue;
        }
        const size_t Semi = static_cast<size_t>(static_cast<const char *>(SemiP) - P);
        const std::string Name(P + I + 1, Semi - I - 1);
        unsigned Cp = 0;
        bool Ok = true;
        if (Name == "amp" || Name == "AMP")
            Cp = '&';
        else if (Name == "lt" || Name == "LT")
            Cp = '<';
        else if (Name == "gt" || Name == "GT")
            Cp = '>';
        else if (Name == "quot" || Name == "QUOT")
            Cp = '"';
        else if (Name == "apos" || Name == "APOS")
            Cp = '\'';
        else if (Name == "nbsp")
            Cp = 0xA0;
        else if (Name.size() >= 2 && Name[0] == '#') {
            const bool Hex = Name[1] == 'x' || Name[1] == 'X';
            const std::string D = Name.substr(Hex ? 2 : 1);
            Ok = !D.empty() && D.size() <= 6 && std::all_of(D.begin(), D.end(), [Hex](char C) {
                return (C >= '0' && C <= '9') || (Hex && ((C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F')));
            });
            if (Ok)
                Cp = static_cast<unsigned>(std::stoul(D, nullptr, Hex ? 16 : 10));
            Ok = Ok && Cp > 0 && Cp <= 0x10FFFF && !(Cp >= 0xD800 && Cp <= 0xDFFF);
        } else {
            Ok = false;
        }
        if (!Ok) {
            Out += '&';
            continue;
        }
        if (Cs == IMP_UTF8)
            Put_Utf8(Out, Cp);
        else
            Out += Cp < 0x80 || (Cp >= 0xA0 && Cp <= 0xFF) ? static_cast<char>(Cp) : '?';
        I = Semi;
    }
}

// ---- The elements -----------------------------------------------------------------

// Elements the reader takes values from, by what they are.
enum Kind_T : uint8_t {
    K_OTHER,
    K_OFX,
    K_STMT,     // STMTRS, CCSTMTRS, INVSTMTRS: one account's statement
    K_FROM,     // BANKACCTFROM, CCACCTFROM, INVACCTFROM: its account
    K_STMTTRN,  // a transaction
    K_PAYEE,    // a transaction's payee
};

// Names of elements that only ever hold a value: one of them followed
// directly by another tag is an empty value, never a holder of others.
bool Is_Value_Element(const std::string &N)
{
    static const char *const Names[] = {
        "TRNTYPE",    "DTPOSTED", "DTUSER",   "DTAVAIL",      "TRNAMT",        "FITID",         "CHECKNUM",
        "REFNUM",     "NAME",     "MEMO",     "PAYEEID",      "SIC",           "SRVRTID",       "BANKID",
        "ACCTID",     "ACCTTYPE", "BRANCHID", "ACCTKEY",      "BROKERID",      "CURDEF",        "DTSTART",
        "DTEND",      "BALAMT",   "DTASOF",   "CODE",         "SEVERITY",      "MESSAGE",       "TRNUID",
        "DTSERVER",   "LANGUAGE", "ADDR1",    "ADDR2",        "ADDR3",         "CITY",          "STATE",
        "POSTALCODE", "COUNTRY",  "PHONE",    "CORRECTFITID", "CORRECTACTION", "INV401KSOURCE",
    };
    for (const char *X : Names)
        if (N == X)
            return true;
    return false;
}

struct Open_T {
    std::string Name;
    Kind_T Kind;
    int Stmt;  // the statement it is in (index into Stmts), -1 none
};

struct Trn_Work_T {
    int Line = 0;
    int Stmt = -1;
    bool HaveDate = false, HaveAmount = false;
    int Year = 0, Month = 0, Day = 0;
    int64_t Cents = 0;
    std::string Type, FitId, CheckNum, Name, PayeeName, PayeeId, Memo;
};

struct Stmt_T {
    std::string Type, BankId, BranchId, AcctId, AcctKey, BrokerId;
    bool Card = false, Inv = false;
    std::vector<Imp_Txn_T> Txns;
    std::vector<std::string> FitIds;
};

struct Reader_T {
    explicit Reader_T(const std::string &Bytes) : B(Bytes), N(Bytes.size()) {}

    const std::string &B;
    const size_t N;
    size_t P = 0;
    int Line = 1;
    Imp_Charset_T Cs = IMP_UTF8;
    bool Xml = false;  // OFX 2: every element is closed
    std::vector<Open_T> Stack;
    std::vector<Stmt_T> Stmts;
    Trn_Work_T Trn;
    bool InTrn = false;
    bool RootClosed = false;
    std::string Error;

    // Moves to To, counting the lines passed.
    void Skip_To(size_t To)
    {
        const char *S = B.data() + P;
        const char *E = B.data() + To;
        while (S < E) {
            const void *Nl = std::memchr(S, '\n', static_cast<size_t>(E - S));
            if (Nl == nullptr)
                break;
            ++Line;
            S = static_cast<const char *>(Nl) + 1;
        }
        P = To;
    }

    size_t Find(const char *What, size_t From) const
    {
        const size_t F = B.find(What, From);
        return F == std::string::npos ? N : F;
    }

    // Does a tag start at At ('<' and then a letter, '/', '!' or '?')?
    bool Tag_At(size_t At) const
    {
        if (At + 1 >= N || B[At] != '<')
            return false;
        const char C = B[At + 1];
        return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '/' || C == '!' || C == '?';
    }

    // Passes a comment, CDATA section, declaration or processing
    // instruction at P (which starts "<!" or "<?"), appending a CDATA
    // section's text to Text when it is not null.
    void Skip_Markup(std::string *Text)
    {
        if (B.compare(P, 4, "<!--") == 0) {
            const size_t E = Find("-->", P + 4);
            Skip_To(std::min(N, E + 3));
        } else if (B.compare(P, 9, "<![CDATA[") == 0) {
            const size_t E = Find("]]>", P + 9);
            if (Text != nullptr)
                Text->append(B, P + 9, E - (P + 9));
            Skip_To(std::min(N, E + 3));
        } else {
            const size_t E = Find(B[P + 1] == '?' ? "?>" : ">", P + 2);
            Skip_To(std::min(N, E + (B[P + 1] == '?' ? 2 : 1)));
        }
    }

    // The value after a start tag: text (its references replaced) and
    // CDATA sections up to the next tag.
    std::string Value()
    {
        std::string V;
        while (P < N) {
            size_t Lt = P;
            for (;;) {
                const void *F = std::memchr(B.data() + Lt, '<', N - Lt);
                Lt = F == nullptr ? N : static_cast<size_t>(static_cast<const char *>(F) - B.data());
                if (Lt >= N || Tag_At(Lt))
                    break;
                ++Lt;  // a '<' that starts no tag is text
            }
            Append_Decoded(V, B.data() + P, Lt - P, Cs);
            Skip_To(Lt);
            if (P < N && (B.compare(P, 4, "<!--") == 0 || B.compare(P, 9, "<![CDATA[") == 0))
                Skip_Markup(&V);
            else
                break;
        }
        return V;
    }

    // Reads the tag at P: its name in upper case, whether it is an end tag
    // and whether it closes itself (<X/>).  false when the file ends in it.
    bool Tag(std::string *Name, bool *End, bool *Empty)
    {
        size_t I = P + 1;
        *End = I < N && B[I] == '/';
        if (*End)
            ++I;
        const size_t Start = I;
        while (I < N && !Is_Space(B[I]) && B[I] != '>' && B[I] != '/' && B[I] != '<')
            ++I;
        *Name = Upper(B.substr(Start, I - Start));
        const void *Gt = std::memchr(B.data() + I, '>', N - I);
        if (Gt == nullptr)
            return false;
        const size_t G = static_cast<size_t>(static_cast<const char *>(Gt) - B.data());
        *Empty = G > I && B[G - 1] == '/';
        Skip_To(G + 1);
        return true;
    }

    int Stmt_Of_Top() const { return Stack.empty() ? -1 : Stack.back().Stmt; }

    void Push(const std::string &Name, int TagLine)
    {
        if (static_cast<int>(Stack.size()) >= OFX_MAX_DEPTH) {
            Error = Line_Msg(TagLine, "the elements nest more than " + std::to_string(OFX_MAX_DEPTH) + " deep (at <" +
                                          Imp_To_Cp437(Name, IMP_CP1252, 20) + ">); this is not a bank statement");
            return;
        }
        Open_T O{Name, K_OTHER, Stmt_Of_Top()};
        if (Name == "OFX" && Stack.empty()) {
            O.Kind = K_OFX;
        } else if (Name == "STMTRS" || Name == "CCSTMTRS" || Name == "INVSTMTRS") {
            O.Kind = K_STMT;
            Stmts.emplace_back();
            Stmts.back().Card = Name == "CCSTMTRS";
            Stmts.back().Inv = Name == "INVSTMTRS";
            O.Stmt = static_cast<int>(Stmts.size()) - 1;
        } else if ((Name == "BANKACCTFROM" || Name == "CCACCTFROM" || Name == "INVACCTFROM") && !Stack.empty() &&
                   Stack.back().Kind == K_STMT) {
            O.Kind = K_FROM;
        } else if (Name == "STMTTRN") {
            if (InTrn) {
                Error = Line_Msg(TagLine, "a transaction (<STMTTRN>) inside another");
                return;
            }
            O.Kind = K_STMTTRN;
            InTrn = true;
            Trn = Trn_Work_T();
            Trn.Line = TagLine;
            Trn.Stmt = O.Stmt;
        } else if (Name == "PAYEE" && !Stack.empty() && Stack.back().Kind == K_STMTTRN) {
            O.Kind = K_PAYEE;
        }
        Stack.push_back(std::move(O));
    }

    // Closes the top element.
    void Pop()
    {
        const Open_T O = std::move(Stack.back());
        Stack.pop_back();
        if (O.Kind == K_OFX)
            RootClosed = true;
        if (O.Kind == K_STMTTRN && Error.empty())
            End_Trn();
    }

    void End_Trn()
    {
        InTrn = false;
        if (!Trn.HaveDate) {
            Error = Line_Msg(Trn.Line, "a transaction without a date (<DTPOSTED>)");
            return;
        }
        if (!Trn.HaveAmount) {
            Error = Line_Msg(Trn.Line, "a transaction without an amount (<TRNAMT>)");
            return;
        }
        Imp_Txn_T T;
        T.Line = Trn.Line;
        T.Year = Trn.Year, T.Month = Trn.Month, T.Day = Trn.Day;
        T.Cents = Trn.Cents;
        // Only a number of digits is a check's number.
        T.CheckNo = Imp_Check_Number(Trn.CheckNum);
        const std::string &Payee = !Trn.Name.empty() ? Trn.Name : !Trn.PayeeName.empty() ? Trn.PayeeName : Trn.PayeeId;
        T.Payee = Imp_To_Cp437(Payee, Cs, 25);
        T.Memo = Imp_To_Cp437(Trn.Memo, Cs, 30);
        const std::string Ty = Upper(Trn.Type);
        if (Ty == "FEE" || Ty == "SRVCHG" || Ty == "INT" || Ty == "DIV")
            T.Kind = IMP_OTHER;
        if (Trn.Stmt < 0) {
            // A transaction outside any statement: an account without a number.
            Stmts.emplace_back();
            Trn.Stmt = static_cast<int>(Stmts.size()) - 1;
        }
        Stmt_T &S = Stmts[static_cast<size_t>(Trn.Stmt)];
        S.Txns.push_back(std::move(T));
        S.FitIds.push_back(Trn.FitId);
    }

    // Closes the open element Name and every one left open inside it; an
    // end tag of an element not open (a value's, already closed) is passed.
    void Close(const std::string &Name)
    {
        for (size_t I = Stack.size(); I-- > 0;) {
            if (Stack[I].Name == Name) {
                while (Stack.size() > I && Error.empty())
                    Pop();
                return;
            }
        }
    }

    void Value_Of(const std::string &Name, const std::string &Raw, int ValueLine)
    {
        if (Stack.empty())
            return;
        const Open_T &Top = Stack.back();
        const std::string V = Trim(Raw);
        if (Top.Kind == K_STMTTRN) {
            if (Name == "DTPOSTED") {
                if (Trn.HaveDate) {
                    Error = Line_Msg(ValueLine, "a transaction with two dates (<DTPOSTED>)");
                    return;
                }
                const std::string E = Ofx_Date(V, &Trn.Year, &Trn.Month, &Trn.Day);
                if (!E.empty()) {
                    Error = Line_Msg(ValueLine, E);
                    return;
                }
                Trn.HaveDate = true;
            } else if (Name == "TRNAMT") {
                if (Trn.HaveAmount) {
                    Error = Line_Msg(ValueLine, "a transaction with two amounts (<TRNAMT>)");
                    return;
                }
                const std::string E = Ofx_Amount(V, &Trn.Cents);
                if (!E.empty()) {
                    Error = Line_Msg(ValueLine, E);
                    return;
                }
                Trn.HaveAmount = true;
            } else if (Name == "TRNTYPE") {
                Trn.Type = V;
            } else if (Name == "FITID") {
                Trn.FitId = V;
            } else if (Name == "CHECKNUM") {
                Trn.CheckNum = V;
            } else if (Name == "NAME") {
                Trn.Name = V;
            } else if (Name == "PAYEEID") {
                Trn.PayeeId = V;
            } else if (Name == "MEMO") {
                Trn.Memo = V;
            }
        } else if (Top.Kind == K_PAYEE) {
            if (Name == "NAME")
                Trn.PayeeName = V;
        } else if (Top.Kind == K_FROM && Top.Stmt >= 0) {
            Stmt_T &S = Stmts[static_cast<size_t>(Top.Stmt)];
            if (Name == "BANKID")
                S.BankId = V;
            else if (Name == "BRANCHID")
                S.BranchId = V;
            else if (Name == "ACCTID")
                S.AcctId = V;
            else if (Name == "ACCTTYPE")
                S.Type = Upper(V);
            else if (Name == "ACCTKEY")
                S.AcctKey = V;
            else if (Name == "BROKERID")
                S.BrokerId = V;
        }
    }

    // The elements from the <OFX> start tag at P to its end tag.
    void Elements()
    {
        while (P < N && Error.empty() && !RootClosed) {
            const void *F = std::memchr(B.data() + P, '<', N - P);
            if (F == nullptr) {
                Skip_To(N);
                break;
            }
            Skip_To(static_cast<size_t>(static_cast<const char *>(F) - B.data()));
            if (!Tag_At(P)) {
                Skip_To(P + 1);
                continue;
            }
            if (B[P + 1] == '!' || B[P + 1] == '?') {
                Skip_Markup(nullptr);
                continue;
            }
            const int TagLine = Line;
            std::string Name;
            bool End, Empty;
            if (!Tag(&Name, &End, &Empty))
                break;
            if (End) {
                Close(Name);
                continue;
            }
            if (Stack.empty() && Name != "OFX")
                continue;  // nothing before the statement's root counts
            if (Empty) {
                Value_Of(Name, "", TagLine);
                continue;
            }
            const int ValueLine = Line;
            const std::string V = Value();
            // In SGML an empty value directly in a transaction is one too,
            // unless it is one of the elements a transaction holds.
            const bool EmptyInTrn = !Xml && !Stack.empty() && Stack.back().Kind == K_STMTTRN && Name != "PAYEE" &&
                                    Name != "BANKACCTTO" && Name != "CCACCTTO" && Name != "CURRENCY" &&
                                    Name != "ORIGCURRENCY" && Name != "IMAGEDATA" && Name != "STMTTRN";
            if (!Trim(V).empty() || (P < N && B[P + 1] == '/') || Is_Value_Element(Name) || EmptyInTrn) {
                // A value (possibly empty), closed by the next tag; its own
                // end tag, when there, is passed.
                Value_Of(Name, V, ValueLine);
                const std::string EndTag = "</" + Name + ">";
                if (P + EndTag.size() <= N && Upper(B.substr(P, EndTag.size())) == EndTag)
                    Skip_To(P + EndTag.size());
            } else if (P < N) {
                Push(Name, TagLine);
            }
        }
    }
};

// Where the <OFX> element starts (N when nowhere).
size_t Root_At(const std::string &B)
{
    for (size_t I = 0; I + 4 < B.size(); ++I) {
        const void *F = std::memchr(B.data() + I, '<', B.size() - I);
        if (F == nullptr)
            break;
        I = static_cast<size_t>(static_cast<const char *>(F) - B.data());
        if (I + 4 < B.size() && (B[I + 1] | 0x20) == 'o' && (B[I + 2] | 0x20) == 'f' && (B[I + 3] | 0x20) == 'x' &&
            (B[I + 4] == '>' || Is_Space(B[I + 4])))
            return I;
    }
    return B.size();
}

}  // namespace

std::string Ofx_Amount(const std::string &Text, int64_t *Cents)
{
    const std::string Quoted = "the amount \"" + Imp_To_Cp437(Text, IMP_CP1252, 20) + "\"";
    const std::string Unread = Quoted + " cannot be read";
    std::string S = Trim(Text);
    bool Neg = false, Sign = false, Dollar = false;
    // A sign and a dollar sign, in either order, blanks between.
    for (;;) {
        if (!S.empty() && (S[0] == '-' || S[0] == '+') && !Sign) {
            Neg = S[0] == '-', Sign = true;
        } else if (!S.empty() && S[0] == '$' && !Dollar) {
            Dollar = true;
        } else {
            break;
        }
        S = Trim(S.substr(1));
    }
    if (S.empty() ||
        !std::all_of(S.begin(), S.end(), [](char C) { return (C >= '0' && C <= '9') || C == '.' || C == ','; }))
        return Unread;
    // The decimal mark: the last mark when both kinds appear, else the only
    // mark when it appears once.  The other kind groups thousands.
    const size_t LastDot = S.rfind('.'), LastComma = S.rfind(',');
    const size_t Dots = static_cast<size_t>(std::count(S.begin(), S.end(), '.'));
    const size_t Commas = static_cast<size_t>(std::count(S.begin(), S.end(), ','));
    char Decimal = 0;
    if (Dots > 0 && Commas > 0)
        Decimal = LastDot > LastComma ? '.' : ',';
    else if (Dots == 1)
        Decimal = '.';
    else if (Commas == 1)
        Decimal = ',';
    const char Group = Decimal == '.' ? ',' : Decimal == ',' ? '.' : (Dots > 0 ? '.' : ',');
    const size_t DecAt = Decimal != 0 ? S.rfind(Decimal) : std::string::npos;
    if (Decimal != 0 && static_cast<size_t>(std::count(S.begin(), S.end(), Decimal)) != 1)
        return Unread;
    const std::string Whole = S.substr(0, DecAt), Frac = DecAt == std::string::npos ? "" : S.substr(DecAt + 1);
    if (Frac.find(Group) != std::string::npos)
        return Unread;
    // Groups: one to three digits, then threes.
    std::string Digits;
    if (Whole.find(Group) != std::string::npos) {
        size_t Start = 0;
        bool First = true;
        for (;;) {
            const size_t G = Whole.find(Group, Start);
            const std::string Part = Whole.substr(Start, G == std::string::npos ? std::string::npos : G - Start);
            if (!All_Digits(Part) || (First ? Part.size() > 3 : Part.size() != 3))
                return Unread;
            Digits += Part;
            First = false;
            if (G == std::string::npos)
                break;
            Start = G + 1;
        }
    } else {
        Digits = Whole;
    }
    if (Digits.empty() && Frac.empty())
        return Unread;
    if (!Frac.empty() && !All_Digits(Frac))
        return Unread;
    if (Digits.find_first_not_of("0123456789") != std::string::npos)
        return Unread;
    // A lone mark before three digits is a decimal mark to OFX but a
    // thousands mark to many banks: either reading may be wrong.
    if (Frac.size() == 3 && Dots + Commas == 1)
        return Quoted + " could be read as " + (Neg ? "-" : "") + Whole + "." + Frac + " or as " + (Neg ? "-" : "") +
               Whole + Frac + ".00; it is not imported";
    if (Frac.size() > 2 && Frac.find_first_not_of('0', 2) != std::string::npos)
        return Quoted + " has more than two decimals";
    const size_t Lead = Digits.find_first_not_of('0');
    const std::string Sig = Lead == std::string::npos ? "" : Digits.substr(Lead);
    if (Sig.size() > 12)
        return Quoted + " is larger than the registers hold";
    int64_t V = 0;
    for (char C : Sig)
        V = V * 10 + (C - '0');
    int F = 0;
    for (size_t I = 0; I < 2; ++I)
        F = F * 10 + (I < Frac.size() ? Frac[I] - '0' : 0);
    V = V * 100 + F;
    *Cents = Neg ? -V : V;
    return "";
}

std::string Ofx_Date(const std::string &Text, int *Year, int *Month, int *Day)
{
    const std::string Unread = "the date \"" + Imp_To_Cp437(Text, IMP_CP1252, 30) + "\" cannot be read";
    const std::string S = Trim(Text);
    size_t I = 0;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9')
        ++I;
    // YYYYMMDD, then HH, MM and SS as far as given.
    if (I != 8 && I != 10 && I != 12 && I != 14)
        return Unread;
    const int Y = Digits_Value(S, 0, 4), M = Digits_Value(S, 4, 2), D = Digits_Value(S, 6, 2);
    if (M < 1 || M > 12 || D < 1 || D > Imp_Days_In_Month(Y, M))
        return Unread;
    if ((I >= 10 && Digits_Value(S, 8, 2) > 23) || (I >= 12 && Digits_Value(S, 10, 2) > 59) ||
        (I >= 14 && Digits_Value(S, 12, 2) > 60))
        return Unread;
    // Milliseconds, after the seconds only.
    if (I == 14 && I < S.size() && S[I] == '.') {
        const size_t F = ++I;
        while (I < S.size() && S[I] >= '0' && S[I] <= '9')
            ++I;
        if (I == F)
            return Unread;
    }
    while (I < S.size() && S[I] == ' ')
        ++I;
    // The zone: [offset] or [offset:name], the offset in hours (-12 to
    // +14, with a fraction for the half and three-quarter hours).
    if (I < S.size()) {
        if (S[I] != '[' || S.back() != ']')
            return Unread;
        const std::string Z = S.substr(I + 1, S.size() - I - 2);
        const size_t Colon = Z.find(':');
        const std::string Off = Z.substr(0, Colon);
        size_t J = 0;
        bool Neg = false;
        if (J < Off.size() && (Off[J] == '+' || Off[J] == '-'))
            Neg = Off[J++] == '-';
        const size_t H0 = J;
        while (J < Off.size() && Off[J] >= '0' && Off[J] <= '9')
            ++J;
        if (J == H0 || J - H0 > 2)
            return Unread;
        const int H = Digits_Value(Off, H0, J - H0);
        if (J < Off.size()) {
            if (Off[J] != '.' || J + 1 == Off.size() || !All_Digits(Off.substr(J + 1)))
                return Unread;
        }
        if (H > (Neg ? 12 : 14))
            return Unread;
        if (Colon != std::string::npos) {
            const std::string Name = Z.substr(Colon + 1);
            if (Name.empty() || Name.size() > 32 || Name.find_first_of("[]") != std::string::npos)
                return Unread;
        }
    }
    if (const std::string E = Imp_Year_Problem(Y); !E.empty())
        return E + " (the date \"" + Imp_To_Cp437(Text, IMP_CP1252, 30) + "\")";
    *Year = Y, *Month = M, *Day = D;
    return "";
}

Ofx_Read_T Ofx_Read(const std::string &Bytes)
{
    Ofx_Read_T Out;
    const size_t Root = Root_At(Bytes);
    if (Root >= Bytes.size()) {
        Out.Error = "This is not an OFX file (no <OFX> element).";
        return Out;
    }
    Reader_T R(Bytes);
    const std::string Header = Bytes.substr(0, Root);
    R.Cs = Header_Charset(Header, Bytes);
    R.Xml = Upper(Header).find("<?XML") != std::string::npos;
    R.Skip_To(Root);
    R.Elements();
    if (R.Error.empty() && !R.RootClosed) {
        R.Skip_To(Bytes.size());
        R.Error = Line_Msg(R.Line, "the file ends before </OFX> (it is cut short)");
    }
    if (!R.Error.empty()) {
        Out.Error = R.Error;
        return Out;
    }
    // One account for every statement of the same account.
    for (Stmt_T &S : R.Stmts) {
        std::string Key, Type = S.Type;
        if (S.Card)
            Key = S.AcctId + " " + S.AcctKey, Type = "CREDITCARD";
        else if (S.Inv)
            Key = S.BrokerId + " " + S.AcctId, Type = "INVESTMENT";
        else
            Key = S.BankId + " " + S.BranchId + " " + S.AcctId;
        auto It = std::find_if(Out.Accounts.begin(), Out.Accounts.end(),
                               [&Key](const Ofx_Account_T &A) { return A.Key == Key; });
        if (It == Out.Accounts.end()) {
            Out.Accounts.push_back(Ofx_Account_T{Key, S.AcctId, Type, {}});
            It = Out.Accounts.end() - 1;
        }
        for (size_t I = 0; I < S.Txns.size(); ++I) {
            Imp_Txn_T &T = S.Txns[I];
            if (!S.FitIds[I].empty())
                T.Id = "X" + Key + ":" + S.FitIds[I];
            It->Txns.push_back(std::move(T));
        }
    }
    // A statement without transactions adds no account of its own to a
    // file of several.
    if (Out.Accounts.size() > 1)
        Out.Accounts.erase(std::remove_if(Out.Accounts.begin(), Out.Accounts.end(),
                                          [](const Ofx_Account_T &A) { return A.Txns.empty(); }),
                           Out.Accounts.end());
    return Out;
}
