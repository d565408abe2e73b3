// QIF statements: the bank, cash and credit-card sections read, the other
// lists passed over and named.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "statements/readerpriv.h"
#include "statements/statement.h"

using stmt::Line_Msg;
using stmt::Strip_Bom;
using stmt::Trim;

namespace {

// Splits the text into lines (LF, CR LF or CR), without their ends.
std::vector<std::string> Split_Lines(const std::string &Bytes)
{
    // Blank lines are kept, so a line's index plus one is its number in the file, which the error
    // messages rely on. "a\r\n\r\nb" gives "a", "" and "b".
    std::vector<std::string> Lines;
    std::string Cur;
    for (size_t I = 0; I < Bytes.size(); ++I) {
        const char C = Bytes[I];
        if (C == '\n' || C == '\r') {
            Lines.push_back(Cur);
            Cur.clear();
            // CR LF counts as one end; without this step it would add an empty line and shift
            // every later line number.
            if (C == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n')
                ++I;
        } else {
            Cur += C;
        }
    }
    // A last line without an end still counts, while an end at the very end of the file adds no
    // empty line after it.
    if (!Cur.empty())
        Lines.push_back(Cur);
    return Lines;
}

}  // namespace

// Fields gather in T line by line until ^ stores it. One bad transaction refuses the whole file:
// an error leaves Txns empty, so a caller gets either all the bank, cash and card transactions or
// none of them.
Imp_Parsed_T Imp_Parse_Qif(const std::string &Bytes)
{
    Imp_Parsed_T P;
    const std::string Text = Strip_Bom(Bytes);
    const Imp_Charset_T Cs = Imp_Detect_Charset(Text);
    const std::vector<std::string> Lines = Split_Lines(Text);
    // The section a line belongs to: none yet, a bank, cash or credit-card
    // account's transactions (read), or another list (passed over and
    // named: categories, classes, memorized transactions, investments, or
    // the account list, which only names the accounts).
    enum { NONE, READ, PASS, ACCOUNTS } Section = NONE;
    std::vector<std::pair<std::string, int>> Passed;  // section and its items
    // Meaningful only while Section is PASS; the header line that starts such a section sets it.
    size_t PassedAt = 0;                              // the one being passed over
    Imp_Txn_T T;
    bool HaveDate = false, HaveAmount = false, Any = false, Header = false;
    // Line of the open transaction's first field, 0 between transactions. It doubles as the flag
    // that one is open.
    int Start = 0;
    for (size_t I = 0; I < Lines.size(); ++I) {
        const int LineNo = static_cast<int>(I) + 1;
        const std::string L = Trim(Lines[I]);
        if (L.empty())
            continue;
        if (L[0] == '!') {
            if (Start != 0) {
                P.Error = Line_Msg(Start, "the transaction is not ended by ^ before line " + std::to_string(LineNo));
                P.Txns.clear();
                return P;
            }
            // Upper case is for comparing only. It changes no lengths, so position 6 of L is still
            // where the section's name starts, and the name is reported as the file writes it.
            std::string Up;
            for (char C : L)
                Up += static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
            if (Up.rfind("!TYPE:", 0) == 0) {
                const std::string Type = Trim(Up.substr(6));
                if (Type == "BANK" || Type == "CASH" || Type == "CCARD") {
                    Section = READ;
                } else {
                    Section = PASS;
                    const std::string Name = Imp_To_Cp437(Trim(L.substr(6)), Cs, 12);
                    // A section that comes again adds to its first entry. When none is found the
                    // index equals the size, which the emplace_back below turns into a valid one.
                    PassedAt = static_cast<size_t>(
                        std::find_if(Passed.begin(), Passed.end(), [&Name](const auto &S) { return S.first == Name; }) -
                        Passed.begin());
                    if (PassedAt == Passed.size())
                        Passed.emplace_back(Name, 0);
                }
                Header = true;
            } else if (Up == "!ACCOUNT") {
                Section = ACCOUNTS;
                Header = true;
            }
            // Other lines ("!Option:AutoSwitch", "!Clear:AutoSwitch") only
            // switch the writer's modes.
            continue;
        }
        // A line of switches such as "!Option:AutoSwitch" does not count as a header, so data
        // straight after it is still refused. No transaction has been stored yet, hence nothing to
        // clear.
        if (!Header) {
            P.Error = Line_Msg(LineNo, "a QIF file starts with !Type:Bank");
            return P;
        }
        if (Section != READ) {
            // Items are counted by their ^ lines; the account list is passed over without a count.
            if (Section == PASS && L[0] == '^')
                ++Passed[PassedAt].second;
            continue;
        }
        // A lone ^ also opens a transaction here, and is then refused below for having no date.
        if (Start == 0)
            Start = LineNo;
        const char Code = L[0];
        const std::string V = L.substr(1);
        switch (Code) {
        case 'D':
            if (!Imp_Parse_Date(V, 'M', &T.Year, &T.Month, &T.Day)) {
                P.Error = Line_Msg(LineNo, "the date \"" + Imp_To_Cp437(V, Cs, 20) + "\" cannot be read");
                P.Txns.clear();
                return P;
            }
            if (const std::string E = Imp_Year_Problem(T.Year); !E.empty()) {
                P.Error = Line_Msg(LineNo, E);
                P.Txns.clear();
                return P;
            }
            HaveDate = true;
            break;
        // Both codes fill the same field, so when a transaction has both, the later line counts.
        case 'T':
        case 'U':
            if (!Imp_Parse_Amount(V, '.', &T.Cents)) {
                P.Error = Line_Msg(LineNo, "the amount \"" + Imp_To_Cp437(V, Cs, 20) + "\" cannot be read");
                P.Txns.clear();
                return P;
            }
            HaveAmount = true;
            break;
        // The number alone does not make this a check: stmt::Finish decides that once the sign of
        // the amount is known, since N may come before T.
        case 'N': T.CheckNo = Imp_Check_Number(V); break;
        case 'P': T.Payee = Imp_To_Cp437(V, Cs, 25); break;
        case 'M': T.Memo = Imp_To_Cp437(V, Cs, 30); break;
        case '^':
            // Flags are needed because an amount of zero is valid and cannot stand for a missing
            // one. When both are missing, the date is named.
            if (!HaveDate || !HaveAmount) {
                P.Error =
                    Line_Msg(Start, HaveDate ? "a transaction without an amount" : "a transaction without a date");
                P.Txns.clear();
                return P;
            }
            T.Line = Start;
            P.Txns.push_back(T);
            Any = true;
            // A fresh T keeps the payee, memo or check number of one transaction from showing up
            // in the next when that one has no such line.
            T = Imp_Txn_T();
            HaveDate = HaveAmount = false;
            Start = 0;
            break;
        default: break;  // categories, addresses, cleared marks, splits
        }
    }
    if (Start != 0) {
        P.Error = Line_Msg(Start, "the last transaction is not ended by ^ (the file is cut short?)");
        P.Txns.clear();
        return P;
    }
    // Built as, for example, "Cat (1 item), Class (3 items)", in the order the sections first
    // appear; used in the error or in the note.
    std::string Skipped;
    for (const auto &[Name, Items] : Passed)
        Skipped +=
            (Skipped.empty() ? "" : ", ") + Name + " (" + std::to_string(Items) + (Items == 1 ? " item)" : " items)");
    if (!Any) {
        if (!Passed.empty())
            P.Error = "The file holds no bank, cash or credit-card transactions (skipped: " + Skipped + ").";
        else
            P.Error = Header ? "The file holds no transactions." : "This is not a QIF file (no !Type:Bank line).";
        return P;
    }
    if (!Passed.empty())
        P.Note = "Skipped QIF sections: " + Skipped;
    // Kinds, limits and fingerprints come last, and may still turn the result into an error with
    // no transactions.
    stmt::Finish(P, "Q");
    return P;
}
