// The registers as CSV and as a plain-text journal.
#include "store/export.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/fileio.h"
#include "store/userfile.h"
#include "types/fields.h"
#include "types/filerecs.h"
#include "types/items.h"
#include "types/windows.h"
#include "ui/ui.h"

namespace {

int Full_Year(int Year)
{
    return Year < 70 ? 2000 + Year : 1900 + Year;
}

int Days_In_Month(int Year, int Month)
{
    static const int D[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12)
        return 31;
    if (Month == 2 && ((Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0))
        return 29;
    return D[Month - 1];
}

// A day of the calendar for an entry's date.  The registers take any day
// from 00 to 31 in any month from 00 to 12: month 00 is read as January,
// day 00 as the 1st and a day past the month's end as its last day.
void Calendar_Date(const Exp_Entry_T &E, int *Month, int *Day)
{
    *Month = E.Month < 1 ? 1 : E.Month;
    *Day = E.Day < 1 ? 1 : E.Day > Days_In_Month(E.Year, *Month) ? Days_In_Month(E.Year, *Month) : E.Day;
}

// The date as the register shows it (MM/DD/YY) when the calendar's day
// differs from it, else "".
std::string Moved_Date(const Exp_Entry_T &E)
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

std::string Trimmed(const char *S)
{
    std::string T = S;
    while (!T.empty() && T.back() == ' ')
        T.pop_back();
    size_t B = T.find_first_not_of(' ');
    return B == std::string::npos ? "" : T.substr(B);
}

WODataItem_T *OSlot0(AllData_T &AD, int16_t W)
{
    switch (W) {
    case WIN_WAL: return AD.WALData.WODataItem[0];
    case WIN_WOE: return AD.WOEData.WODataItem[0];
    case WIN_WD: return AD.WDData.WODataItem[0];
    default: return AD.WOWData.WODataItem[0];
    }
}

// The account fields of a register window.
void Window_Account(AllData_T &AD, int16_t W, uint8_t **Acct, char **Type)
{
    switch (W) {
    case WIN_WAL: *Acct = &AD.WALData.Account, *Type = &AD.WALData.AccountType; break;
    case WIN_WOE: *Acct = &AD.WOEData.Account, *Type = &AD.WOEData.AccountType; break;
    case WIN_WD: *Acct = &AD.WDData.Account, *Type = &AD.WDData.AccountType; break;
    case WIN_WOW: *Acct = &AD.WOWData.Account, *Type = &AD.WOWData.AccountType; break;
    case WIN_WC: *Acct = &AD.WCData.Account, *Type = &AD.WCData.AccountType; break;
    default: *Acct = &AD.WEData.Account, *Type = &AD.WEData.AccountType; break;
    }
}

// Every entry of one register of one account.
void Collect_Register(AllData_T &AD, AllFiles_T &AF, int16_t W, const AccountFileRec_T &A,
                      std::vector<Exp_Entry_T> &Out)
{
    uint8_t *Acct;
    char *Type;
    Window_Account(AD, W, &Acct, &Type);
    const uint8_t KeptAcct = *Acct;
    const char KeptType = *Type;
    *Acct = A.Account, *Type = static_cast<char>(A.AccountType);
    int Found = Move_File(AD, AF, W, DIR_FIRST);
    while (Found) {
        Read_Record(AD, AF, W, 0);
        Exp_Entry_T E;
        E.WindowNo = W;
        E.AcctType = static_cast<char>(A.AccountType);
        E.Acct = A.Account;
        E.AcctName = Trimmed(A.ShortDesc);
        const char *Date, *Amount, *Mark;
        if (W == WIN_WC) {
            const WCDataItem_T *It = AD.WCData.WCDataItem[0];
            Date = It->Date, Amount = It->Amount, Mark = It->Cleared;
            long No = 0;
            E.CheckNo = std::sscanf(It->CheckNo, "%ld", &No) == 1 ? static_cast<uint32_t>(No) : 0;
            E.Codes = Trimmed(It->ExpCodes);
            E.Payee = Trimmed(It->Payee);
            E.Desc = Trimmed(It->Desc1);
        } else if (W == WIN_WE) {
            const WEDataItem_T *It = AD.WEData.WEDataItem[0];
            Date = It->Date, Amount = It->Amount, Mark = It->Paid;
            long No = 0;
            E.CheckNo = std::sscanf(It->CheckNo, "%ld", &No) == 1 ? static_cast<uint32_t>(No) : 0;
            E.Desc = Trimmed(It->Desc1);
        } else {
            const WODataItem_T *It = OSlot0(AD, W);
            Date = It->Date, Amount = It->Amount, Mark = It->Cleared;
            E.Desc = Trimmed(It->Desc1);
        }
        FileDate_T D;
        CXL_To_Date(&D, Date);
        E.Year = Full_Year(D.Year), E.Month = D.Month, E.Day = D.Day;
        E.Void = std::strcmp(Amount, "VOID") == 0;
        E.Cents = E.Void ? 0 : Text_To_Cents(Amount);
        E.Cleared = Mark[0] == 'Y';
        Out.push_back(E);
        Found = Move_File(AD, AF, W, DIR_NEXT);
    }
    *Acct = KeptAcct, *Type = KeptType;
}

void Csv_Field(std::string &Out, const std::string &Utf8)
{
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
    return ui_cp437_to_utf8(S);
}

// A text for a transaction's description: UTF-8, without what would start a
// comment or split it into payee and note.
std::string Desc_Text(const std::string &Cp437)
{
    std::string S;
    for (char C : Cp437)
        S += (C == ';' ? ',' : C == '|' ? '/' : C == '\t' ? ' ' : C);
    return ui_cp437_to_utf8(S);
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

const char *Exp_Register_Name(int16_t WindowNo, char AcctType)
{
    switch (WindowNo) {
    case WIN_WC: return "checks";
    case WIN_WD: return "deposits";
    case WIN_WOW: return "withdrawals";
    case WIN_WOE: return "other";
    case WIN_WE: return "expenses";
    default: return AcctType == 'L' ? "liabilities" : "assets";
    }
}

std::vector<Exp_Entry_T> Exp_Collect(AllData_T &AllData, AllFiles_T &AllFiles, char Scope, int16_t WindowNo)
{
    std::vector<Exp_Entry_T> Out;
    uint8_t WantAcct = 0;
    char WantType = 0;
    if (Scope != EXP_ALL) {
        uint8_t *Acct;
        char *Type;
        Window_Account(AllData, WindowNo, &Acct, &Type);
        WantAcct = *Acct, WantType = *Type;
    }
    // Every entry counts: reconcile mode and the expense date range are
    // set aside while the registers are walked.
    const uint8_t Recon = AllFiles.ReconsileMode;
    const FileDate_T MinDate = CurSettingsRecord.MinExpDate, MaxDate = CurSettingsRecord.MaxExpDate;
    AllFiles.ReconsileMode = 0;
    CurSettingsRecord.MinExpDate = FileDate_T{1, 1, 0};
    CurSettingsRecord.MaxExpDate = FileDate_T{31, 12, 99};
    for (int I = 0; I < AllFiles.NumAccounts; ++I) {
        const AccountFileRec_T &A = *AllFiles.AllAccounts[I];
        const char T = static_cast<char>(A.AccountType);
        if (Scope != EXP_ALL && (A.Account != WantAcct || T != WantType))
            continue;
        std::vector<int16_t> Windows;
        if (T == 'C')
            Windows = {WIN_WC, WIN_WD, WIN_WOW, WIN_WOE};
        else if (T == 'E')
            Windows = {WIN_WE};
        else
            Windows = {WIN_WAL};
        for (int16_t W : Windows)
            if (Scope != EXP_REGISTER || W == WindowNo)
                Collect_Register(AllData, AllFiles, W, A, Out);
    }
    AllFiles.ReconsileMode = Recon;
    CurSettingsRecord.MinExpDate = MinDate;
    CurSettingsRecord.MaxExpDate = MaxDate;
    return Out;
}

std::string Exp_Csv(const std::vector<Exp_Entry_T> &Entries)
{
    std::string Out = Csv_Header();
    for (const Exp_Entry_T &E : Entries) {
        Out += Exp_Register_Name(E.WindowNo, E.AcctType);
        Out += ',';
        Csv_Field(Out, ui_cp437_to_utf8(E.AcctName));
        Out += ',';
        if (E.CheckNo != 0)
            Out += std::to_string(E.CheckNo);
        int Month, Day;
        Calendar_Date(E, &Month, &Day);
        char D[16];
        std::snprintf(D, sizeof D, ",%04d-%02d-%02d,", E.Year, Month, Day);
        Out += D;
        Out += E.Void ? "VOID" : Amount_Text(E.Cents);
        Out += E.Cleared ? ",Y," : ",N,";
        Csv_Field(Out, ui_cp437_to_utf8(E.Codes));
        Out += ',';
        Csv_Field(Out, ui_cp437_to_utf8(E.Payee));
        Out += ',';
        Csv_Field(Out, ui_cp437_to_utf8(E.Desc));
        Out += ',' + Moved_Date(E) + "\r\n";
    }
    return Out;
}

std::string Exp_Journal_Account(const Exp_Entry_T &E)
{
    const std::string N = Account_Part(E.AcctName);
    switch (E.AcctType) {
    case 'C': return "assets:checking:" + N;
    case 'E': return "expenses:" + N;
    case 'L': return "liabilities:" + N;
    default: return "assets:" + N;
    }
}

std::string Exp_Journal(const std::vector<Exp_Entry_T> &Entries, const std::map<char, std::string> &Codes)
{
    std::string Out = "; Penwick registers as a journal: one transaction per entry.\n"
                      "; The cleared mark (paid for expenses) is *; a check's number is its code.\n\n";
    // Date order, as the readers expect; entries of one day keep the order
    // they came in.  Only a date and an index per entry are sorted.
    std::vector<uint64_t> Order;
    Order.reserve(Entries.size());
    for (size_t I = 0; I < Entries.size(); ++I) {
        const Exp_Entry_T &E = Entries[I];
        int M, D;
        Calendar_Date(E, &M, &D);
        Order.push_back(static_cast<uint64_t>(Date_Value(E.Year, M, D)) << 32 | I);
    }
    std::sort(Order.begin(), Order.end());
    for (const uint64_t Key : Order) {
        const Exp_Entry_T &E = Entries[static_cast<uint32_t>(Key)];
        int Month, Day;
        Calendar_Date(E, &Month, &Day);
        char Head[64];
        std::snprintf(Head, sizeof Head, "%04d-%02d-%02d%s", E.Year, Month, Day, E.Cleared ? " *" : "");
        Out += Head;
        if (E.WindowNo == WIN_WC)
            Out += " (" + std::to_string(E.CheckNo) + ")";
        std::string Desc = Desc_Text(E.Payee);
        if (!E.Desc.empty())
            Desc = Desc.empty() ? Desc_Text(E.Desc) : Desc + " | " + Desc_Text(E.Desc);
        if (Desc.empty())
            Desc = Exp_Register_Name(E.WindowNo, E.AcctType);
        // Right after the date (or the cleared mark) both readers take a
        // leading *, ! or ( for a mark or a code: an empty code before such
        // a text leaves it all to the description.
        if (E.WindowNo != WIN_WC && (Desc[0] == '*' || Desc[0] == '!' || Desc[0] == '('))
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
        switch (E.WindowNo) {
        case WIN_WC: {
            Own = -E.Cents;
            auto C = E.Codes.empty() ? Codes.end() : Codes.find(E.Codes[0]);
            Other = C != Codes.end() ? "expenses:" + Account_Part(C->second) : "expenses:unassigned";
            break;
        }
        case WIN_WD: Other = "income:deposits"; break;
        case WIN_WOW: Own = -E.Cents, Other = "expenses:withdrawals"; break;
        case WIN_WOE: Other = E.Cents < 0 ? "expenses:bank charges" : "income:interest"; break;
        case WIN_WE: Other = "equity:expense register"; break;
        default:
            if (E.AcctType == 'L')
                Own = -E.Cents;
            Other = "equity:adjustments";
            break;
        }
        Out += "    " + Exp_Journal_Account(E) + "  " + Amount_Text(Own) + "\n";
        Out += "    " + Other + "  " + Amount_Text(-Own) + "\n\n";
    }
    return Out;
}

std::map<char, std::string> Exp_Code_Names(AllFiles_T &AllFiles)
{
    std::map<char, std::string> M;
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
