// Account totals: the pointers to the running totals of the current
// accounts, the entry-by-entry bookkeeping, the recomputation from the data
// files and the verification and repair of every account's totals.
#include <cstdio>
#include <cstring>

#include "services/layout.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/storepriv.h"
#include "ui/ui.h"
#include "working/dataio.h"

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

int32_t Negate(int32_t Amount)
{
    return static_cast<int32_t>(0u - static_cast<uint32_t>(Amount));
}

// Amount and info byte of the data file's current record; false when the
// record cannot be read.
bool Current_Amount(cbfile_t *File, int16_t WindowNo, int32_t *Amount, Info_T *Info)
{
    unsigned char Buf[CHECKS_REC_LEN];
    std::memset(Buf, 0, sizeof Buf);
    if (cbgetr(File, Buf) != 0)
        return false;
    if (WindowNo == WIN_WC) {
        ChecksFileRec_T Rec;
        Unpack_Checks_Rec(Buf, &Rec);
        *Amount = Rec.Amount;
        *Info = Rec.Info;
    } else if (WindowNo == WIN_WE) {
        ExpensesFileRec_T Rec;
        Unpack_Expenses_Rec(Buf, &Rec);
        *Amount = Rec.Amount;
        *Info = Rec.Info;
    } else {
        OtherFileRec_T Rec;
        Unpack_Other_Rec(Buf, &Rec);
        *Amount = Rec.Amount;
        *Info = Rec.Info;
    }
    return true;
}

// The account shown by a register buffer (windows 1 to 6).
struct BufAccount_T {
    uint8_t Account;
    char AccountType;
};

void Set_Buffer_Account(AllData_T &AllData, int16_t WindowNo, BufAccount_T A)
{
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        if constexpr (Is_Register_Data<decltype(D)>)
            D.Account = A.Account, D.AccountType = A.AccountType;
    });
}

// Shows the working message; the handle of its window.
int Open_Working(const char *Message)
{
    Display_Working_Message(Message);
    return WHANDLE();
}

// Closes the working message window and makes Prev active again.
void Close_Working(int Working, int Prev)
{
    WACTIV(Working);
    WCLOSE();
    if (Prev != 0)
        WACTIV(Prev);
}

void Show_Validation_Error(AllFiles_T &AllFiles, const AccountFileRec_T *Acct, int32_t New1, int32_t New2)
{
    char Old[96];
    char New[96];
    char T1[24], T2[24];
    Cents_To_Text(Acct->Total1, T1, sizeof T1);
    Cents_To_Text(Acct->Total2, T2, sizeof T2);
    std::snprintf(Old, sizeof Old, " Old Total1: %s00, Old Total2: %s00 ", T1, T2);
    Cents_To_Text(New1, T1, sizeof T1);
    Cents_To_Text(New2, T2, sizeof T2);
    std::snprintf(New, sizeof New, " New Total1: %s00, New Total2: %s00 ", T1, T2);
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
    Display_Message(" Account Validation Error ", Lines, 1);
}

}  // namespace

void Reset_Totals_Pointers(AllData_T &AllData, AllFiles_T &AllFiles)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    Totals_T &T = AllData.Totals;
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

void Update_Totals(AllData_T &AllData, int16_t WindowNo, int32_t AmountArg, Info_T Flg1, const char *Flg2)
{
    // A void check counts nowhere.
    if (WindowNo == WIN_WC && AmountArg == VOID_AMOUNT)
        return;
    int32_t Amount = (Flg2 != nullptr && Flg2[0] == 'D') ? Negate(AmountArg) : AmountArg;
    Totals_T &T = AllData.Totals;
    const bool Cleared = (Flg1 & INFO_CLEARED) != 0;

    switch (WindowNo) {
    case WIN_WE:
        Add_To(T.TotExpenses, Amount);
        if (!Cleared)
            Add_To(T.UPaidExpenses, Amount);
        break;
    case WIN_WAL: Add_To(T.AssLib, Amount); break;
    case WIN_WOW:
    case WIN_WC: Amount = Negate(Amount); [[fallthrough]];
    case WIN_WOE:
    case WIN_WD:
        Add_To(T.Balance, Amount);
        if (Cleared)
            Add_To(T.Cleared, Amount);
        break;
    default: break;
    }
}

void Compute_Totals(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo)
{
    cbfile_t *File = Store_Window_File(AllFiles, WindowNo);
    if (File == nullptr)
        Abortm("Compute_Totals", 'L', "switch", "WindowNo");

    // Cleared and paid entries count whether or not the register hides them.
    const uint8_t Reconsile = AllFiles.ReconsileMode;
    AllFiles.ReconsileMode = 0;
    int Found = Move_File(AllData, AllFiles, WindowNo, DIR_FIRST);
    while (Found) {
        int32_t Amount;
        Info_T Info;
        if (Current_Amount(File, WindowNo, &Amount, &Info))
            Update_Totals(AllData, WindowNo, Amount, Info, "I");
        Found = Move_File(AllData, AllFiles, WindowNo, DIR_NEXT);
    }
    AllFiles.ReconsileMode = Reconsile;
}

void Compute_All_Totals(AllData_T &AllData, AllFiles_T &AllFiles)
{
    const int Prev = WHANDLE();
    const int Working = Open_Working("Computing Totals");

    Totals_T &T = AllData.Totals;
    int32_t *const Ptr[5] = {T.Balance, T.Cleared, T.AssLib, T.TotExpenses, T.UPaidExpenses};
    int32_t Was[5];
    for (int i = 0; i < 5; i++)
        Was[i] = *Ptr[i];
    for (int i = 0; i < 5; i++)
        *Ptr[i] = 0;
    for (int16_t W : {WIN_WAL, WIN_WOE, WIN_WD, WIN_WOW, WIN_WC, WIN_WE})
        Compute_Totals(AllData, AllFiles, W);

    // Recomputed totals are committed at once, so that they do not depend
    // on this run ending properly.
    bool Differs = false;
    for (int i = 0; i < 5; i++)
        if (*Ptr[i] != Was[i])
            Differs = true;
    if (Differs)
        TotalsChanged = true;
    Store_Commit_Totals(AllData, AllFiles);

    Close_Working(Working, Prev);
}

void Verify_All_Totals(AllData_T &AllData, AllFiles_T &AllFiles)
{
    const int Prev = WHANDLE();
    const int Working = Open_Working("Verifying Totals");

    const BufAccount_T ExpAcct = {AllData.WEData.Account, AllData.WEData.AccountType};
    const BufAccount_T AssLibAcct = {AllData.WALData.Account, AllData.WALData.AccountType};
    const BufAccount_T ChkAcct = {AllData.WCData.Account, AllData.WCData.AccountType};

    // The work totals are not the accounts': what the walk changes in them
    // says nothing about the tables on disk.
    const bool WasChanged = TotalsChanged;
    int32_t Work[5] = {0, 0, 0, 0, 0};
    Totals_T &T = AllData.Totals;
    T.Balance = &Work[0];
    T.Cleared = &Work[1];
    T.AssLib = &Work[2];
    T.TotExpenses = &Work[3];
    T.UPaidExpenses = &Work[4];

    bool Changed = false;
    for (int i = 0; i < AllFiles.NumAccounts; i++) {
        AccountFileRec_T *Acct = AllFiles.AllAccounts[i];
        const BufAccount_T This = {Acct->Account, static_cast<char>(Acct->AccountType)};
        int32_t New1 = 0, New2 = 0;
        switch (Acct->AccountType) {
        case 'E':
            Work[3] = Work[4] = 0;
            Set_Buffer_Account(AllData, WIN_WE, This);
            Compute_Totals(AllData, AllFiles, WIN_WE);
            New1 = Work[3];
            New2 = Work[4];
            break;
        case 'A':
        case 'L':
            Work[2] = 0;
            Set_Buffer_Account(AllData, WIN_WAL, This);
            Compute_Totals(AllData, AllFiles, WIN_WAL);
            New1 = Work[2];
            New2 = 0;
            break;
        case 'C':
            Work[0] = Work[1] = 0;
            for (int16_t W : {WIN_WOE, WIN_WD, WIN_WOW, WIN_WC}) {
                Set_Buffer_Account(AllData, W, This);
                Compute_Totals(AllData, AllFiles, W);
            }
            New1 = Work[0];
            New2 = Work[1];
            break;
        default: Abortm("Verify Totals", 'L', "default", "");
        }
        if (Acct->Total1 != New1 || Acct->Total2 != New2) {
            Changed = true;
            Show_Validation_Error(AllFiles, Acct, New1, New2);
            Acct->Total1 = New1;
            Acct->Total2 = New2;
        }
    }

    Set_Buffer_Account(AllData, WIN_WE, ExpAcct);
    Set_Buffer_Account(AllData, WIN_WAL, AssLibAcct);
    for (int16_t W : {WIN_WOE, WIN_WD, WIN_WOW, WIN_WC})
        Set_Buffer_Account(AllData, W, ChkAcct);
    Reset_Totals_Pointers(AllData, AllFiles);
    TotalsChanged = WasChanged;

    if (Changed) {
        TotalsChanged = true;
        Store_Commit_Totals(AllData, AllFiles);
    } else {
        static const char *const Lines[] = {" All accounts verifyed and totals correct. ",
                                            " Press any key to continue... ", nullptr};
        Display_Message(" Verification Completed ", Lines, 1);
    }

    Close_Working(Working, Prev);
}

void Store_Commit_Totals(AllData_T &AllData, AllFiles_T &AllFiles)
{
    if (!TotalsChanged)
        return;
    TotalsChanged = false;
    Update_Accounts_And_ExpCodes(AllData, AllFiles, nullptr, nullptr, "");
}
