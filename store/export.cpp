// The registers as CSV and as a plain-text journal.
#include "store/export.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/fileio.h"
#include "store/splits.h"
#include "store/userfile.h"
#include "types/charset.h"
#include "types/fields.h"
#include "types/filerecs.h"

namespace {

int Full_Year(int Year)
{
    // Two-digit years turn over at 70: 69 gives 2069 and 70 gives 1970.
    return Year < 70 ? 2000 + Year : 1900 + Year;
}

int Days_In_Month(int Year, int Month)
{
    static const int D[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month out of range gets 31 days, so Exp_Journal leaves days up to 31 unchanged for it.
    if (Month < 1 || Month > 12)
        return 31;
    if (Month == 2 && ((Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0))
        return 29;
    return D[Month - 1];
}

// A day of the calendar for an entry's date.  The registers take any day
// from 00 to 31 in any month from 00 to 12: month 00 is read as January,
// day 00 as the 1st and a day past the month's end as its last day.
void Calendar_Date(const Entry_T &E, int *Month, int *Day)
{
    const int Year = Full_Year(E.Year);
    *Month = E.Month < 1 ? 1 : E.Month;
    *Day = E.Day < 1 ? 1 : E.Day > Days_In_Month(Year, *Month) ? Days_In_Month(Year, *Month) : E.Day;
}

// The date as the register shows it (MM/DD/YY) when the calendar's day
// differs from it, else "".
std::string Moved_Date(const Entry_T &E)
{
    int M, D;
    Calendar_Date(E, &M, &D);
    if (M == E.Month && D == E.Day)
        return "";
    char B[16];
    std::snprintf(B, sizeof B, "%02d/%02d/%02d", E.Month % 100, E.Day % 100, E.Year % 100);
    return B;
}

uint32_t Date_Value(int Year, int Month, int Day)
{
    return static_cast<uint32_t>(Year * 10000 + Month * 100 + Day);
}

std::string Trimmed(const std::string &S)
{
    std::string T = S;
    while (!T.empty() && T.back() == ' ')
        T.pop_back();
    size_t B = T.find_first_not_of(' ');
    return B == std::string::npos ? "" : T.substr(B);
}

void Csv_Field(std::string &Out, const std::string &Utf8)
{
    // Quotes are added only for a comma, quote or line break; inner quotes are doubled, so 5" pipe
    // becomes "5"" pipe".
    if (Utf8.find_first_of(",\"\r\n") == std::string::npos) {
        Out += Utf8;
        return;
    }
    Out += '"';
    for (char C : Utf8) {
        if (C == '"')
            Out += '"';
        Out += C;
    }
    Out += '"';
}

std::string Amount_Text(int64_t Cents)
{
    char B[32];
    // The sign is written separately, since -5 / 100 is 0 and would lose it: -5 gives -0.05 and
    // -1250 gives -12.50.
    const int64_t A = Cents < 0 ? -Cents : Cents;
    std::snprintf(B, sizeof B, "%s%lld.%02lld", Cents < 0 ? "-" : "", static_cast<long long>(A / 100),
                  static_cast<long long>(A % 100));
    return B;
}

// A name as a journal account name part: UTF-8, no ':' (the separator), no
// runs of blanks (two end the name), no brackets or semicolons.
std::string Account_Part(const std::string &Cp437)
{
    std::string S;
    for (char C : Cp437) {
        if (C == ':' || C == ';' || C == '(' || C == ')' || C == '[' || C == ']' || C == '\t')
            C = '-';
        if (C == ' ' && (S.empty() || S.back() == ' '))
            continue;
        S += C;
    }
    while (!S.empty() && S.back() == ' ')
        S.pop_back();
    if (S.empty())
        S = "unnamed";
    return Cp437_To_Utf8(S);
}

// A text for a transaction's description: UTF-8, without what would start a
// comment or split it into payee and note.
std::string Desc_Text(const std::string &Cp437)
{
    std::string S;
    for (char C : Cp437)
        S += (C == ';' ? ',' : C == '|' ? '/' : C == '\t' ? ' ' : C);
    return Cp437_To_Utf8(S);
}

// The CSV header: the register, the fields under their column names in
// the order the rows give them, and the date as stored.
std::string Csv_Header()
{
    const FieldDef_T *const Columns[] = {
        &ChecksFields[CK_ACCOUNT], &ChecksFields[CK_CHECKNO],  &ChecksFields[CK_DATE],  &ChecksFields[CK_AMOUNT],
        &ChecksFields[CK_INFO],    &ChecksFields[CK_EXPCODES], &ChecksFields[CK_PAYEE], &DescFields[DS_DESC],
    };
    std::string H = "register";
    for (const FieldDef_T *F : Columns)
        H += std::string(",") + F->CsvColumn;
    return H + ",stored_date\r\n";
}

}  // namespace

const std::string &Exp_Set_T::Name_Of(const Entry_T &E) const
{
    static const std::string None;
    auto It = Names.find({E.Account.Type, E.Account.No});
    return It == Names.end() ? None : It->second;
}

const char *Exp_Register_Name(Register_T Reg, char AcctType)
{
    switch (Reg) {
    case Register_T::Checks: return "checks";
    case Register_T::Deposits: return "deposits";
    case Register_T::Withdrawals: return "withdrawals";
    case Register_T::OtherEntries: return "other";
    case Register_T::Expenses: return "expenses";
    default: return AcctType == 'L' ? "liabilities" : "assets";
    }
}

namespace {

// The CSV rows of one entry: one, or one per split line (the line's code
// and amount, its memo after the description).
void Csv_Entry(std::string &Out, const Exp_Set_T &Set, const Entry_T &E)
{
    const SplitLines_T *Lines = E.Void ? nullptr : Splits_Find(E);
    const size_t Rows = Lines == nullptr ? 1 : Lines->size();
    for (size_t R = 0; R < Rows; ++R) {
        const SplitLine_T *L = Lines == nullptr ? nullptr : &(*Lines)[R];
        Out += Exp_Register_Name(E.Id.Reg, E.Account.Type);
        Out += ',';
        Csv_Field(Out, Cp437_To_Utf8(Set.Name_Of(E)));
        Out += ',';
        if (E.CheckNo != 0)
            Out += std::to_string(E.CheckNo);
        int Month, Day;
        Calendar_Date(E, &Month, &Day);
        char D[16];
        std::snprintf(D, sizeof D, ",%04d-%02d-%02d,", Full_Year(E.Year), Month, Day);
        Out += D;
        Out += E.Void ? "VOID" : Amount_Text(L != nullptr ? L->Cents : E.Cents);
        Out += E.Cleared ? ",Y," : ",N,";
        Csv_Field(Out, Cp437_To_Utf8(L != nullptr ? std::string(1, L->Code) : Trimmed(E.Codes)));
        Out += ',';
        Csv_Field(Out, Cp437_To_Utf8(Trimmed(E.Payee)));
        Out += ',';
        std::string Desc = Trimmed(E.Desc);
        if (L != nullptr && !Trimmed(L->Memo).empty())
            Desc += (Desc.empty() ? "" : " - ") + Trimmed(L->Memo);
        Csv_Field(Out, Cp437_To_Utf8(Desc));
        Out += ',' + Moved_Date(E) + "\r\n";
    }
}

}  // namespace

std::string Exp_Csv(const Exp_Set_T &Set)
{
    std::string Out = Csv_Header();
    for (const Entry_T &E : Set.Entries)
        Csv_Entry(Out, Set, E);
    return Out;
}

std::string Exp_Journal_Account(const Exp_Set_T &Set, const Entry_T &E)
{
    const std::string N = Account_Part(Set.Name_Of(E));
    switch (E.Account.Type) {
    case 'C': return "assets:checking:" + N;
    case 'E': return "expenses:" + N;
    case 'L': return "liabilities:" + N;
    default: return "assets:" + N;
    }
}

std::string Exp_Journal(const Exp_Set_T &Set, const std::map<char, std::string> &Codes)
{
    const std::vector<Entry_T> &Entries = Set.Entries;
    std::string Out = "; Penwick registers as a journal: one transaction per entry.\n"
                      "; The cleared mark (paid for expenses) is *; a check's number is its code.\n\n";
    // Date order, as the readers expect; entries of one day keep the order
    // they came in.  Only a date and an index per entry are sorted.
    std::vector<uint64_t> Order;
    Order.reserve(Entries.size());
    for (size_t I = 0; I < Entries.size(); ++I) {
        const Entry_T &E = Entries[I];
        int M, D;
        Calendar_Date(E, &M, &D);
        Order.push_back(static_cast<uint64_t>(Date_Value(Full_Year(E.Year), M, D)) << 32 | I);
    }
    std::sort(Order.begin(), Order.end());
    for (const uint64_t Key : Order) {
        const Entry_T &E = Entries[static_cast<uint32_t>(Key)];
        const bool IsCheck = E.Id.Reg == Register_T::Checks;
        int Month, Day;
        Calendar_Date(E, &Month, &Day);
        char Head[64];
        std::snprintf(Head, sizeof Head, "%04d-%02d-%02d%s", Full_Year(E.Year), Month, Day, E.Cleared ? " *" : "");
        Out += Head;
        if (IsCheck)
            Out += " (" + std::to_string(E.CheckNo) + ")";
        const std::string Payee = Trimmed(E.Payee), Note = Trimmed(E.Desc), Codes_ = Trimmed(E.Codes);
        std::string Desc = Desc_Text(Payee);
        if (!Note.empty())
            Desc = Desc.empty() ? Desc_Text(Note) : Desc + " | " + Desc_Text(Note);
        if (Desc.empty())
            Desc = Exp_Register_Name(E.Id.Reg, E.Account.Type);
        // Right after the date (or the cleared mark) both readers take a
        // leading *, ! or ( for a mark or a code: an empty code before such
        // a text leaves it all to the description.
        if (!IsCheck && (Desc[0] == '*' || Desc[0] == '!' || Desc[0] == '('))
            Out += " ()";
        Out += " " + Desc;
        // A moved date keeps the register's own text in the comment.
        const std::string Moved = Moved_Date(E);
        if (E.Void || !Moved.empty())
            Out += "  ;";
        if (E.Void)
            Out += Moved.empty() ? " VOID" : " VOID,";
        if (!Moved.empty())
            Out += " register date " + Moved;
        Out += "\n";

        // The entry's effect on its own account, and the other side.
        int64_t Own = E.Cents;
        std::string Other;
        switch (E.Id.Reg) {
        case Register_T::Checks: {
            Own = -E.Cents;
            auto C = Codes_.empty() ? Codes.end() : Codes.find(Codes_[0]);
            Other = C != Codes.end() ? "expenses:" + Account_Part(C->second) : "expenses:unassigned";
            break;
        }
        case Register_T::Deposits: Other = "income:deposits"; break;
        case Register_T::Withdrawals: Own = -E.Cents, Other = "expenses:withdrawals"; break;
        case Register_T::OtherEntries: Other = E.Cents < 0 ? "expenses:bank charges" : "income:interest"; break;
        case Register_T::Expenses: Other = "equity:expense register"; break;
        case Register_T::AssetLiab:
            if (E.Account.Type == 'L')
                Own = -E.Cents;
            Other = "equity:adjustments";
            break;
        }
        Out += "    " + Exp_Journal_Account(Set, E) + "  " + Amount_Text(Own) + "\n";
        // Split lines post each to the expense of its code, the sign the
        // other side has; a line's memo is the posting's comment.
        const SplitLines_T *Lines = E.Void ? nullptr : Splits_Find(E);
        if (Lines == nullptr) {
            Out += "    " + Other + "  " + Amount_Text(-Own) + "\n\n";
            continue;
        }
        const bool Money_Out = E.Id.Reg == Register_T::Checks || E.Id.Reg == Register_T::Withdrawals;
        for (const SplitLine_T &L : *Lines) {
            auto C = Codes.find(L.Code);
            const std::string To = C != Codes.end() ? "expenses:" + Account_Part(C->second) : "expenses:unassigned";
            Out += "    " + To + "  " + Amount_Text(Money_Out ? L.Cents : -L.Cents);
            const std::string Memo = Trimmed(L.Memo);
            if (!Memo.empty())
                Out += "  ; " + Desc_Text(Memo);
            Out += "\n";
        }
        Out += "\n";
    }
    return Out;
}

std::map<char, std::string> Exp_Code_Names(AllFiles_T &AllFiles)
{
    std::map<char, std::string> M;
    // If a code occurs twice, the later description replaces the earlier one.
    for (int I = 0; I < AllFiles.NumExpCodes; ++I)
        M[AllFiles.AllExpCodes[I]->ExpCode] = Trimmed(AllFiles.AllExpCodes[I]->ExpCodeDesc);
    return M;
}

std::string Exp_Write_File(const std::string &Name, const std::string &Text)
{
    // Never into the data set or its backups, and the old file whole until
    // the new one is.
    return Ufile_Write(Name, Text);
}
