// CSV statements under a column mapping: RFC 4180 quoting, the separator
// told from the first line, amounts signed, split into debit and credit
// columns, or given their sign by an indicator column.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "statements/readerpriv.h"
#include "statements/statement.h"

using stmt::Line_Msg;
using stmt::Strip_Bom;
using stmt::Trim;

namespace {

// The sign a debit/credit indicator gives: -1 a debit, 1 a credit, 0 a
// word it is neither (the English, the banks' short forms and the German
// Soll/Haben, in any case).
int Indicator_Sign(const std::string &Text)
{
    std::string W;
    for (char C : Trim(Text))
        W += static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    static const char *const Debits[] = {"D", "DR", "DB", "DBT", "DBIT", "DEBIT", "-", "S", "SOLL"};
    static const char *const Credits[] = {"C", "CR", "CRDT", "CREDIT", "+", "H", "HABEN"};
    for (const char *D : Debits)
        if (W == D)
            return -1;
    for (const char *C : Credits)
        if (W == C)
            return 1;
    return 0;
}

// The fields of a CSV record (RFC 4180 quoting) starting at *Pos; *Pos
// moves past its line end, *Line counts the lines passed.  false for a
// quote left open.
bool Csv_Record(const std::string &S, size_t *Pos, char Sep, std::vector<std::string> *Fields, int *Line)
{
    Fields->clear();
    std::string Cur;
    // Blank: the field holds only blanks so far (a quote may open it),
    // kept as it goes so that a run of quotes costs no more than the line.
    bool Quoted = false, WasQuoted = false, Blank = true;
    size_t I = *Pos;
    for (; I < S.size(); ++I) {
        const char C = S[I];
        if (Quoted) {
            if (C == '"') {
                if (I + 1 < S.size() && S[I + 1] == '"') {
                    Cur += '"';
                    ++I;
                } else {
                    Quoted = false;
                }
            } else {
                if (C == '\n')
                    ++*Line;
                Cur += C;
            }
        } else if (C == '"' && Blank && !WasQuoted) {
            Cur.clear();
            Quoted = WasQuoted = true;
            Blank = false;
        } else if (C == Sep) {
            Fields->push_back(Cur);
            Cur.clear();
            WasQuoted = false;
            Blank = true;
        } else if (C == '\n' || C == '\r') {
            if (C == '\r' && I + 1 < S.size() && S[I + 1] == '\n')
                ++I;
            ++I;
            break;
        } else {
            Cur += C;
            Blank = Blank && (C == ' ' || C == '\t');
        }
    }
    *Pos = I;
    if (Quoted)
        return false;
    Fields->push_back(Cur);
    return true;
}

}  // namespace

Imp_Parsed_T Imp_Parse_Csv(const std::string &Bytes, const Imp_CsvMap_T &Map)
{
    Imp_Parsed_T P;
    const std::string Text = Strip_Bom(Bytes);
    const Imp_Charset_T Cs = Imp_Detect_Charset(Text);
    if ((Map.AmountCol == 0 && Map.DebitCol == 0 && Map.CreditCol == 0) || Map.DateCol == 0) {
        P.Error = "The column mapping names no date or no amount column.";
        return P;
    }
    if (Map.SignCol != 0 && Map.AmountCol == 0) {
        P.Error = "The column mapping's sign column goes with the amount column, and it names none.";
        return P;
    }
    // The separator: ';' when the first line has more of them than commas
    // (as where the decimal separator is the comma).
    const std::string First = Text.substr(0, Text.find('\n'));
    const char Sep = std::count(First.begin(), First.end(), ';') > std::count(First.begin(), First.end(), ',')
                         ? ';'
                         : (Map.Decimal == ',' ? ';' : ',');
    size_t Pos = 0;
    int Line = 1;
    int Row = 0;
    std::vector<std::string> F;
    while (Pos < Text.size()) {
        const int LineNo = Line;
        if (!Csv_Record(Text, &Pos, Sep, &F, &Line)) {
            P.Error = Line_Msg(LineNo, "a quoted field is not closed (the file is cut short?)");
            P.Txns.clear();
            return P;
        }
        ++Line;
        if (Row++ < Map.HeaderRows)
            continue;
        if (F.size() == 1 && Trim(F[0]).empty())
            continue;
        auto Col = [&F](int C) -> std::string { return C >= 1 && static_cast<size_t>(C) <= F.size() ? F[C - 1] : ""; };
        auto Need = [&F](int C) { return C == 0 || static_cast<size_t>(C) <= F.size(); };
        if (!Need(Map.DateCol) || !Need(Map.AmountCol) || !Need(Map.DebitCol) || !Need(Map.CreditCol) ||
            !Need(Map.SignCol)) {
            P.Error =
                Line_Msg(LineNo, "the row has " + std::to_string(F.size()) + " columns, fewer than the mapping names");
            P.Txns.clear();
            return P;
        }
        Imp_Txn_T T;
        T.Line = LineNo;
        if (!Imp_Parse_Date(Col(Map.DateCol), Map.DateOrder, &T.Year, &T.Month, &T.Day)) {
            P.Error = Line_Msg(LineNo, "the date \"" + Imp_To_Cp437(Col(Map.DateCol), Cs, 20) + "\" cannot be read");
            P.Txns.clear();
            return P;
        }
        if (const std::string E = Imp_Year_Problem(T.Year); !E.empty()) {
            P.Error = Line_Msg(LineNo, E);
            P.Txns.clear();
            return P;
        }
        if (Map.AmountCol != 0) {
            if (!Imp_Parse_Amount(Col(Map.AmountCol), Map.Decimal, &T.Cents)) {
                P.Error =
                    Line_Msg(LineNo, "the amount \"" + Imp_To_Cp437(Col(Map.AmountCol), Cs, 20) + "\" cannot be read");
                P.Txns.clear();
                return P;
            }
            if (Map.SignCol != 0) {
                const int Sign = Indicator_Sign(Col(Map.SignCol));
                if (Sign == 0) {
                    P.Error = Line_Msg(LineNo, "the sign \"" + Imp_To_Cp437(Col(Map.SignCol), Cs, 15) +
                                                   "\" is neither a debit (D, DR, Debit, -) nor a credit (C, CR, "
                                                   "Credit, +)");
                    P.Txns.clear();
                    return P;
                }
                T.Cents = (T.Cents < 0 ? -T.Cents : T.Cents) * Sign;
            }
        } else {
            int64_t Debit = 0, Credit = 0;
            const std::string D = Trim(Col(Map.DebitCol)), C = Trim(Col(Map.CreditCol));
            if ((D.empty() && C.empty()) || (!D.empty() && !Imp_Parse_Amount(D, Map.Decimal, &Debit)) ||
                (!C.empty() && !Imp_Parse_Amount(C, Map.Decimal, &Credit))) {
                P.Error = Line_Msg(LineNo, "the debit \"" + Imp_To_Cp437(D, Cs, 15) + "\" or credit \"" +
                                               Imp_To_Cp437(C, Cs, 15) + "\" cannot be read");
                P.Txns.clear();
                return P;
            }
            T.Cents = (Credit < 0 ? -Credit : Credit) - (Debit < 0 ? -Debit : Debit);
        }
        if (Map.Invert)
            T.Cents = -T.Cents;
        T.CheckNo = Imp_Check_Number(Col(Map.CheckCol));
        T.Payee = Imp_To_Cp437(Col(Map.PayeeCol), Cs, 25);
        T.Memo = Imp_To_Cp437(Col(Map.DescCol), Cs, 30);
        P.Txns.push_back(T);
    }
    if (P.Txns.empty()) {
        P.Error = "The file holds no transactions.";
        return P;
    }
    stmt::Finish(P, "V");
    return P;
}
