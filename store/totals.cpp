// Account totals: the pointers to the running totals of the current
// accounts, the entry-by-entry bookkeeping, the recomputation from the data
// files and the verification and repair of every account's totals.
#include <cstdio>
#include <cstring>
#include <string>

#include "services/layout.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/notice.h"
#include "store/regfile.h"
#include "store/storepriv.h"
#include "types/totals.h"
#include "types/text.h"

namespace {

// Where the totals pointers of a kind lead while its current account is not
// in the table (it was deleted): the table is reread after every change, so a
// pointer left as it was would lead into released memory.
int32_t NoAccountTotals[5];

// Set when a total reached through the pointers has changed since the
// tables were last written by Store_Commit_Totals.
bool TotalsChanged = false;

// Adds Amount to *Total.  The totals are 32-bit on disk; the sum is taken
// modulo 2^32 so that an entry taken out again ("D") always undoes its "I"
// exactly, whatever the size of the total.
void Add_To(int32_t *Total, int32_t Amount)
{
    if (Amount == 0)
        return;
    *Total = static_cast<int32_t>(static_cast<uint32_t>(*Total) + static_cast<uint32_t>(Amount));
    TotalsChanged = true;
}

}  // namespace

// The amount counts in the totals of its kind, negated for withdrawals and
// checks and for an entry taken out; a void check counts nowhere.
void Totals_Entry_Effect(Register_T Reg, int32_t AmountArg, Info_T Info, const char *Flag, int64_t Out[5])
{
    for (int i = 0; i < 5; i++)
        Out[i] = 0;
    if (Reg == Register_T::Checks && AmountArg == VOID_AMOUNT)
        return;
    int64_t Amount = (Flag != nullptr && Flag[0] == 'D') ? -static_cast<int64_t>(AmountArg) : AmountArg;
    const bool Cleared = (Info & INFO_CLEARED) != 0;
    switch (Reg) {
    case Register_T::Expenses:
        Out[3] = Amount;
        if (!Cleared)
            Out[4] = Amount;
        break;
    case Register_T::AssetLiab: Out[2] = Amount; break;
    case Register_T::Withdrawals:
    case Register_T::Checks: Amount = -Amount; [[fallthrough]];
    case Register_T::OtherEntries:
    case Register_T::Deposits:
        Out[0] = Amount;
        if (Cleared)
            Out[1] = Amount;
        break;
    }
}

namespace {

// The low 32 bits of a 64-bit sum, as a total holds it.
int32_t Low32(int64_t V)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(V)));
}

bool Fits32(int64_t V)
{
    return V >= TOTAL_MIN && V <= TOTAL_MAX;
}

// "-12.50" for -1250 cents, whatever its size.
std::string Cents64_Text(int64_t Cents)
{
    const uint64_t Abs = Cents < 0 ? 0 - static_cast<uint64_t>(Cents) : static_cast<uint64_t>(Cents);
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, "%s%llu.%02llu", Cents < 0 ? "-" : "", static_cast<unsigned long long>(Abs / 100),
                  static_cast<unsigned long long>(Abs % 100));
    return Buf;
}

int Planned = 0;  // depth of the Totals_Planned_Scope objects alive

// Shows the working message until Close_Working.
void Open_Working(const char *Message)
{
    Store_Notice({StoreNoticeKind_T::WorkingOpen, Message, nullptr, 0});
}

void Close_Working()
{
    Store_Notice({StoreNoticeKind_T::WorkingClose, "", nullptr, 0});
}

void Show_Validation_Error(AllFiles_T &AllFiles, const AccountFileRec_T *Acct, int64_t New1, int64_t New2)
{
    char Old[96];
    char New[96];
    std::snprintf(Old, sizeof Old, " Old Total1: %s00, Old Total2: %s00 ", Cents64_Text(Acct->Total1).c_str(),
                  Cents64_Text(Acct->Total2).c_str());
    std::snprintf(New, sizeof New, " New Total1: %s00, New Total2: %s00 ", Cents64_Text(New1).c_str(),
                  Cents64_Text(New2).c_str());
    const char *Lines[] = {
        " Totals for the below account did not verify. ",
        Get_Long_Account_Name(AllFiles, Acct->Account, static_cast<char>(Acct->AccountType)),
        Old,
        New,
        " This is probiable due to a data file error. ",
        " Recommend starting over from last good backup. ",
        " Account totals will be fixed.  ",
        " Press any key to continue... ",
        nullptr,
    };
    Store_Show_Message(" Account Validation Error ", Lines);
}

// An account whose entries add up to more than its totals can hold: the
// stored totals have wrapped, and no repair can store the right ones.
void Show_Wrapped_Totals(AllFiles_T &AllFiles, const AccountFileRec_T *Acct, int64_t New1, int64_t New2)
{
    char Stored[96];
    char Sums[96];
    std::snprintf(Stored, sizeof Stored, " Stored Total1: %s, Total2: %s ", Cents64_Text(Acct->Total1).c_str(),
                  Cents64_Text(Acct->Total2).c_str());
    std::snprintf(Sums, sizeof Sums, " The entries add up to %s and %s. ", Cents64_Text(New1).c_str(),
                  Cents64_Text(New2).c_str());
    const char *Lines[] = {
        " The totals of the below account are too large to ",
        " hold (-21474836.48 to 21474836.47) and have wrapped. ",
        Get_Long_Account_Name(AllFiles, Acct->Account, static_cast<char>(Acct->AccountType)),
        Stored,
        Sums,
        " Delete entries of the account until its totals fit. ",
        " Press any key to continue... ",
        nullptr,
    };
    Store_Show_Message(" Total Too Large ", Lines);
}

}  // namespace

void Reset_Totals_Pointers(Totals_T &Totals, AllFiles_T &AllFiles)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    Totals_T &T = Totals;
    int I = Locate_Account(AllFiles, S.DefChkAcct, S.DefChkAcctType);
    if (I >= 0) {
        T.Balance = &AllFiles.AllAccounts[I]->Total1;
        T.Cleared = &AllFiles.AllAccounts[I]->Total2;
    } else {
        T.Balance = &NoAccountTotals[0];
        T.Cleared = &NoAccountTotals[1];
    }
    I = Locate_Account(AllFiles, S.DefAssLibAcct, S.DefAssLibAcctType);
    if (I >= 0)
        T.AssLib = &AllFiles.AllAccounts[I]->Total1;
    else
        T.AssLib = &NoAccountTotals[2];
    I = Locate_Account(AllFiles, S.DefExpAcct, S.DefExpAcctType);
    if (I >= 0) {
        T.TotExpenses = &AllFiles.AllAccounts[I]->Total1;
        T.UPaidExpenses = &AllFiles.AllAccounts[I]->Total2;
    } else {
        T.TotExpenses = &NoAccountTotals[3];
        T.UPaidExpenses = &NoAccountTotals[4];
    }
}

void Update_Totals(Totals_T &Totals, Register_T Reg, int32_t AmountArg, Info_T Flg1, const char *Flg2)
{
    // The sums are taken modulo 2^32, so that an entry taken out again ("D")
    // always undoes its "I" exactly; changes that would carry a total out of
    // range are refused before they come here (Totals_Plan).
    int64_t E[5];
    Totals_Entry_Effect(Reg, AmountArg, Flg1, Flg2, E);
    Totals_T &T = Totals;
    int32_t *const Ptr[5] = {T.Balance, T.Cleared, T.AssLib, T.TotExpenses, T.UPaidExpenses};
    for (int i = 0; i < 5; i++)
        if (E[i] != 0)
            Add_To(Ptr[i], Low32(E[i]));
}

void Store_Note_Totals_Changed()
{
    TotalsChanged = true;
}

void Account_Totals64(AllFiles_T &AllFiles, uint8_t Account, char AccountType, int64_t *Total1, int64_t *Total2)
{
    if (AccountType != 'C' && AccountType != 'E' && AccountType != 'A' && AccountType != 'L')
        Abortm("Verify Totals", 'L', "default", "");
    // An expense account counts the expenses of the date range, any other
    // all of its entries.
    const bool Ranged = AccountType == 'E';
    Store_Account_Sums(AllFiles, {AccountType, Account}, Ranged ? CurSettingsRecord.MinExpDate : WHOLE_FROM,
                       Ranged ? CurSettingsRecord.MaxExpDate : WHOLE_TO, Total1, Total2);
}

void Verify_All_Totals(Totals_T &Totals, AllFiles_T &AllFiles)
{
    Open_Working("Verifying Totals");

    // The entries are added up in 64 bits, so that a stored total that has
    // wrapped past 32 bits is found as well.
    bool Reported = false, Changed = false;
    for (int i = 0; i < AllFiles.NumAccounts; i++) {
        AccountFileRec_T *Acct = AllFiles.AllAccounts[i];
        int64_t New1 = 0, New2 = 0;
        Account_Totals64(AllFiles, Acct->Account, static_cast<char>(Acct->AccountType), &New1, &New2);
        if (Acct->Total1 == New1 && Acct->Total2 == New2)
            continue;
        Reported = true;
        if (Fits32(New1) && Fits32(New2))
            Show_Validation_Error(AllFiles, Acct, New1, New2);
        else
            Show_Wrapped_Totals(AllFiles, Acct, New1, New2);
        // What the entry-by-entry bookkeeping keeps: the low 32 bits, which
        // for totals in range are the totals themselves.
        if (Acct->Total1 != Low32(New1) || Acct->Total2 != Low32(New2)) {
            Changed = true;
            Acct->Total1 = Low32(New1);
            Acct->Total2 = Low32(New2);
        }
    }

    Reset_Totals_Pointers(Totals, AllFiles);

    if (Changed) {
        TotalsChanged = true;
        Store_Commit_Totals(Totals, AllFiles);
    } else if (!Reported) {
        static const char *const Lines[] = {" All accounts verifyed and totals correct. ",
                                            " Press any key to continue... ", nullptr};
        Store_Show_Message(" Verification Completed ", Lines);
    }

    Close_Working();
}

// ---- Totals that must fit ---------------------------------------------------------

Totals_Plan_T Totals_Plan(const Totals_T &Totals)
{
    const Totals_T &T = Totals;
    const int32_t *const Ptr[5] = {T.Balance, T.Cleared, T.AssLib, T.TotExpenses, T.UPaidExpenses};
    Totals_Plan_T P{};
    for (int i = 0; i < 5; i++)
        P.T[i] = Ptr[i] != nullptr ? *Ptr[i] : 0;
    return P;
}

void Totals_Plan_Set(Totals_Plan_T &Plan, int Index, int64_t Value)
{
    Plan.T[Index] = Value;
}

void Totals_Plan_Entry(Totals_Plan_T &Plan, Register_T Reg, int32_t Amount, Info_T Info, const char *Flag)
{
    int64_t E[5];
    Totals_Entry_Effect(Reg, Amount, Info, Flag, E);
    for (int i = 0; i < 5; i++)
        Plan.T[i] += E[i];
}

void Show_Total_Too_Large(const char *What, int64_t Value)
{
    char L1[80], L2[80];
    std::snprintf(L1, sizeof L1, "This change would carry %s", What);
    std::snprintf(L2, sizeof L2, "to %s, beyond what a total can hold", Cents64_Text(Value).c_str());
    const char *const Lines[] = {
        L1,
        L2,
        "(-21474836.48 to 21474836.47).  It is",
        "refused; nothing was written.",
        "",
        "Press any key to continue.",
        nullptr,
    };
    Store_Show_Message(" Total Too Large ", Lines);
}

bool Totals_Plan_In_Range(const Totals_Plan_T &Plan)
{
    for (int64_t V : Plan.T)
        if (!Fits32(V))
            return false;
    return true;
}

bool Totals_Plan_Fits(const Totals_Plan_T &Plan)
{
    // Only where the totals end matters: they are summed modulo 2^32, so a
    // step beyond the range on the way is taken back exactly by the later
    // ones of the same operation.
    int Beyond = -1;
    for (int i = 0; i < 5 && Beyond < 0; i++)
        if (!Fits32(Plan.T[i]))
            Beyond = i;
    if (Beyond < 0)
        return true;
    static const char *const Names[5] = {"the checking balance", "the cleared balance", "the asset or liability total",
                                         "the expense total", "the unpaid expense total"};
    Show_Total_Too_Large(Names[Beyond], Plan.T[Beyond]);
    return false;
}

Totals_Planned_Scope::Totals_Planned_Scope()
{
    ++Planned;
}

Totals_Planned_Scope::~Totals_Planned_Scope()
{
    --Planned;
}

bool Totals_Planned()
{
    return Planned > 0;
}

void Store_Commit_Totals(Totals_T &Totals, AllFiles_T &AllFiles)
{
    if (!TotalsChanged)
        return;
    TotalsChanged = false;
    Update_Accounts_And_ExpCodes(Totals, AllFiles, nullptr, nullptr, "");
}

bool Store_Account_Totals(AllFiles_T &AllFiles, AccountRef_T Account, int64_t *Total1, int64_t *Total2)
{
    const int I = Locate_Account(AllFiles, Account.No, Account.Type);
    if (I < 0)
        return false;
    *Total1 = AllFiles.AllAccounts[I]->Total1;
    *Total2 = AllFiles.AllAccounts[I]->Total2;
    return true;
}

bool Store_Add_Account_Totals(AllFiles_T &AllFiles, AccountRef_T Account, int64_t D1, int64_t D2)
{
    const int I = Locate_Account(AllFiles, Account.No, Account.Type);
    if (I < 0)
        return false;
    Add_To(&AllFiles.AllAccounts[I]->Total1, Low32(D1));
    Add_To(&AllFiles.AllAccounts[I]->Total2, Low32(D2));
    return true;
}
