// The file cursor of every list window: moving by direction within the
// window's record group (skipping what the window does not show), placing it
// on the record behind a display item, and filling a window's buffer around
// the current record.
#include <cstring>

#include "ledger/ledger.h"
#include "services/layout.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/regfile.h"
#include "store/reconcile.h"
#include "types/dates.h"
#include "working/dataio.h"
#include "working/filters.h"
#include "working/register_view.h"
#include "working/view.h"

namespace {

// The account of a register window's buffer.
uint8_t Window_Account(AllData_T &AllData, int16_t WindowNo)
{
    uint8_t Account = 0;
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        if constexpr (Is_Register_Data<decltype(D)>)
            Account = D.Account;
    });
    return Account;
}

// The register of window 1 to 6; fatal for any other.
Register_T Reg_Of(int16_t WindowNo, const char *Func)
{
    Register_T Reg;
    if (!Window_Register(WindowNo, &Reg))
        Abortm(Func, 'L', "switch", "WindowNo");
    return Reg;
}

// Whether reconcile mode leaves out the record: a cleared entry, or in the
// checking registers one dated after the statement.
bool Reconcile_Hides(int16_t WindowNo, const unsigned char *Rec)
{
    const Register_T Reg = Reg_Of(WindowNo, "Move_File");
    if (Register_Rec_Info(Reg, Rec) & INFO_CLEARED)
        return true;
    if (WindowNo == WIN_WAL)
        return Statement_Excludes_AssLib(Register_Rec_Account(Reg, Rec), Register_Rec_Date(Reg, Rec)) != 0;
    if (WindowNo < WIN_WOE || WindowNo > WIN_WC)
        return false;
    return Statement_Excludes(Register_Rec_Account(Reg, Rec), Register_Rec_Date(Reg, Rec)) != 0;
}

// The dates of the window's group: the expense date range for the
// expenses, every date for the others.
void Window_Dates(int16_t WindowNo, FileDate_T *From, FileDate_T *To)
{
    const bool Ranged = WindowNo == WIN_WE;
    *From = Ranged ? CurSettingsRecord.MinExpDate : WHOLE_FROM;
    *To = Ranged ? CurSettingsRecord.MaxExpDate : WHOLE_TO;
}

cbrpos_t Item_Pos(AllData_T &AllData, int16_t WindowNo, int16_t Item)
{
    cbrpos_t Pos = 0;
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        if constexpr (Is_Register_Data<decltype(D)>)
            Pos = Buffer_Of(D)[Item]->CBCurPos;
    });
    return Pos;
}

}  // namespace

// ---- Moving -----------------------------------------------------------------------------

namespace {

// Whether the window leaves out the record it reached: an expense dated
// outside the range, or what reconcile mode hides.
int16_t Skipped(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, Register_T Reg, const unsigned char *Rec)
{
    if (WindowNo == WIN_WE) {
        ExpensesFileRecKey_T K;
        Unpack_Expenses_Key(Rec, &K);
        if (!Date_In_Range(&K, AllFiles))
            return 1;
    }
    if (Reconcile_Mode() && Reconcile_Hides(WindowNo, Rec))
        return 1;
    if (Window_Filter(WindowNo) != nullptr)
        return Window_Filter_Takes(AllFiles, WindowNo, Reg, Rec, Window_Account_Ref(AllData, WindowNo).Type) ? 0 : 1;
    return 0;
}

}  // namespace

int Move_Disk_File(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t Direction, int16_t *SkipRec)
{
    *SkipRec = 0;
    const Register_T Reg = Reg_Of(WindowNo, "Move_Disk_File");
    FileDate_T From, To;
    Window_Dates(WindowNo, &From, &To);
    cbrpos_t Pos = 0;
    unsigned char Rec[REG_REC_MAX];
    if (!Store_Reg_Move(AllFiles, Reg, Window_Account(AllData, WindowNo), From, To, Direction, &Pos, Rec))
        return 0;
    *SkipRec = Skipped(AllData, AllFiles, WindowNo, Reg, Rec);
    return 1;
}

int Move_File_To_Date(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, FileDate_T Date)
{
    const Register_T Reg = Reg_Of(WindowNo, "Move_File");
    FileDate_T From, To;
    Window_Dates(WindowNo, &From, &To);
    // The window shows nothing before its first date or, for the expenses,
    // after the range's last: the seek starts at the first date shown and
    // a date past the range finds nothing.
    if (Date_Before(Date, From))
        Date = From;
    int Ok = 0;
    if (WindowNo != WIN_WE || !Date_Before(To, Date)) {
        cbrpos_t Pos = 0;
        unsigned char Rec[REG_REC_MAX];
        Ok = Store_Reg_Move(AllFiles, Reg, Window_Account(AllData, WindowNo), Date, To, DIR_FIRST, &Pos, Rec);
        int16_t Skip = Ok ? Skipped(AllData, AllFiles, WindowNo, Reg, Rec) : 0;
        while (Ok && Skip)
            Ok = Move_Disk_File(AllData, AllFiles, WindowNo, DIR_NEXT, &Skip);
    }
    if (!Ok)
        Move_Fnull(AllFiles, WindowNo);
    return Ok;
}

int Move_Internal_File(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t Direction)
{
    (void)AllData;
    uint8_t *Cur;
    uint8_t Num;
    if (WindowNo == WIN_WA) {
        Cur = &AllFiles.CurAccount;
        Num = AllFiles.NumAccounts;
    } else if (WindowNo == WIN_WEC) {
        Cur = &AllFiles.CurExpCode;
        Num = AllFiles.NumExpCodes;
    } else {
        Abortm("Move_Internal_File", 'L', "switch1", "WIN_WC");
    }
    if (Num == 0)
        return 0;
    switch (Direction) {
    case DIR_PREV:
        // From the null state there is no previous entry.
        if (*Cur == 0 || *Cur >= Num)
            return 0;
        (*Cur)--;
        return 1;
    case DIR_NEXT:
        if (*Cur == TABLE_NULL) {
            *Cur = 0;
            return 1;
        }
        if (*Cur + 1 >= Num)
            return 0;
        (*Cur)++;
        return 1;
    case DIR_FIRST: *Cur = 0; return 1;
    case DIR_LAST: *Cur = static_cast<uint8_t>(Num - 1); return 1;
    default: return 0;
    }
}

int Move_File(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t Direction)
{
    int Ok;
    if (WindowNo == WIN_WA || WindowNo == WIN_WEC) {
        Ok = Move_Internal_File(AllData, AllFiles, WindowNo, Direction);
        // The filter line passes over the lines it does not take.
        const int16_t Next = (Direction == DIR_NEXT || Direction == DIR_FIRST) ? DIR_NEXT : DIR_PREV;
        auto Index = [&] { return WindowNo == WIN_WA ? AllFiles.CurAccount : AllFiles.CurExpCode; };
        while (Ok && !Window_Filter_Takes_Item(AllFiles, WindowNo, Index()))
            Ok = Move_Internal_File(AllData, AllFiles, WindowNo, Next);
    } else {
        int16_t Skip = 0;
        Ok = Move_Disk_File(AllData, AllFiles, WindowNo, Direction, &Skip);
        int16_t Next = (Direction == DIR_NEXT || Direction == DIR_FIRST) ? DIR_NEXT : DIR_PREV;
        while (Ok && Skip)
            Ok = Move_Disk_File(AllData, AllFiles, WindowNo, Next, &Skip);
    }
    if (!Ok)
        Move_Fnull(AllFiles, WindowNo);
    return Ok;
}

void Move_Fnull(AllFiles_T &AllFiles, int16_t WindowNo)
{
    if (WindowNo == WIN_WA) {
        AllFiles.CurAccount = TABLE_NULL;
        return;
    }
    if (WindowNo == WIN_WEC) {
        AllFiles.CurExpCode = TABLE_NULL;
        return;
    }
    Store_Reg_Null(AllFiles, Reg_Of(WindowNo, "Move_Fnull"));
}

int On_Fnull(AllFiles_T &AllFiles, int16_t WindowNo)
{
    if (WindowNo == WIN_WA)
        return AllFiles.CurAccount == TABLE_NULL ? 1 : 0;
    if (WindowNo == WIN_WEC)
        return AllFiles.CurExpCode == TABLE_NULL ? 1 : 0;
    Register_T Reg;
    if (!Window_Register(WindowNo, &Reg))
        return 1;
    return Store_Reg_On_Null(AllFiles, Reg) ? 1 : 0;
}

void Move_Fhere(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t SetItem)
{
    if (WindowNo == WIN_WA) {
        AccountFileRec_T Acct;
        std::memset(&Acct, 0, sizeof Acct);
        Copy_WADataItem_To_Accounts(AllData.WAData.WADataItem[SetItem], &Acct);
        int I = Locate_Account(AllFiles, Acct.Account, static_cast<char>(Acct.AccountType));
        if (I < 0)
            Abortm("Move_Fhere", 'L', "Accounts", "");
        AllFiles.CurAccount = static_cast<uint8_t>(I);
        return;
    }
    if (WindowNo == WIN_WEC) {
        ExpCodeFileRec_T Code;
        std::memset(&Code, 0, sizeof Code);
        Copy_WECDataItem_To_ExpCodes(AllData.WECData.WECDataItem[SetItem], &Code);
        for (int i = 0; i < AllFiles.NumExpCodes; i++) {
            if (ExpCode_Cmp(&Code, AllFiles.AllExpCodes[i]) == 0) {
                AllFiles.CurExpCode = static_cast<uint8_t>(i);
                return;
            }
        }
        Abortm("Move_Fhere", 'L', "ExpCodes", "");
    }

    const Register_T Reg = Reg_Of(WindowNo, "Move_Fhere");
    cbrpos_t Pos = Item_Pos(AllData, WindowNo, SetItem);
    Store_Reg_Set(AllFiles, Reg, Pos);

    bool Hidden = false;
    unsigned char Rec[REG_REC_MAX];
    cbrpos_t At = 0;
    if (!Store_Reg_Current(AllFiles, Reg, &At, Rec))
        std::memset(Rec, 0, sizeof Rec);
    if (WindowNo == WIN_WE) {
        ExpensesFileRecKey_T K;
        Unpack_Expenses_Key(Rec, &K);
        Hidden = (Reconcile_Mode() && (Register_Rec_Info(Reg, Rec) & INFO_CLEARED)) || !Date_In_Range(&K, AllFiles);
    } else if (Reconcile_Mode()) {
        Hidden = Reconcile_Hides(WindowNo, Rec);
    }
    if (Hidden) {
        if (!Move_File(AllData, AllFiles, WindowNo, DIR_NEXT)) {
            Store_Reg_Set(AllFiles, Reg, Pos);
            Move_File(AllData, AllFiles, WindowNo, DIR_PREV);
        }
    }
}

// ---- Tests ------------------------------------------------------------------------------

int Date_In_Range(const ExpensesFileRecKey_T *Key, AllFiles_T &AllFiles)
{
    (void)AllFiles;
    ExpensesFileRecKey_T Lo{CurSettingsRecord.MinExpDate, Key->Account};
    ExpensesFileRecKey_T Hi{CurSettingsRecord.MaxExpDate, Key->Account};
    uint32_t V = Expenses_Key_Value(Key);
    return (V >= Expenses_Key_Value(&Lo) && V <= Expenses_Key_Value(&Hi)) ? 1 : 0;
}

int Check_On_File(AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow, CheckNo_T CheckNo)
{
    if (ActiveWindow.Account == nullptr)
        return 0;
    return Store_Check_On_File(AllFiles, *ActiveWindow.Account, CheckNo) ? 1 : 0;
}

// ---- Filling ----------------------------------------------------------------------------

int Account_Has_Entries(AllData_T &AllData, AllFiles_T &AllFiles, uint8_t Account, char AccountType)
{
    (void)AllData;
    return Ledger_Has_Entries(AllFiles, {AccountType, Account}) ? 1 : 0;
}

void Fill_Line_Items(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t StartItem)
{
    const uint8_t W = static_cast<uint8_t>(WindowNo);
    const int16_t N = Window_Items(WindowNo);
    if (N <= 0)
        Abortm("Fill_Line_Items", 'L', "switch", "WindowNo");
    if (StartItem < 0)
        StartItem = 0;
    if (StartItem > N - 1)
        StartItem = static_cast<int16_t>(N - 1);

    if (On_Fnull(AllFiles, WindowNo)) {
        Set_Cur_Last(AllData, W, 0, -1);
        return;
    }

    // Backwards from the start item.
    int16_t I = StartItem;
    bool TopReached = false;
    for (;;) {
        Read_Record(AllData, AllFiles, WindowNo, I);
        if (!Move_File(AllData, AllFiles, WindowNo, DIR_PREV)) {
            TopReached = true;
            break;
        }
        if (I - 1 < 0)
            break;
        I--;
    }
    int16_t Low = I;
    int16_t Start = StartItem;
    if (TopReached && Low > 0) {
        Rotate_Data_Up(AllData, W, Low);
        Start = static_cast<int16_t>(StartItem - Low);
    }

    // Forwards from the start record.
    Move_Fhere(AllData, AllFiles, WindowNo, Start);
    int16_t High = Start;
    while (High < N - 1) {
        if (!Move_File(AllData, AllFiles, WindowNo, DIR_NEXT))
            break;
        High++;
        Read_Record(AllData, AllFiles, WindowNo, High);
    }

    // Not full and the top not reached: fill from above.
    if (High < N - 1 && !TopReached) {
        Move_Fhere(AllData, AllFiles, WindowNo, 0);
        while (High < N - 1) {
            if (!Move_File(AllData, AllFiles, WindowNo, DIR_PREV))
                break;
            Rotate_Data_Down(AllData, W, 1);
            Read_Record(AllData, AllFiles, WindowNo, 0);
            High++;
        }
    }

    int16_t Cur, Last;
    Get_Cur_Last(AllData, W, &Cur, &Last);
    if (Cur > High)
        Cur = High;
    if (Cur < 0)
        Cur = 0;
    Set_Cur_Last(AllData, W, Cur, High);
}

void Initialize_Line_Items(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, uint8_t Account,
                           char AccountType)
{
    const uint8_t W = static_cast<uint8_t>(WindowNo);
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        if constexpr (Is_Register_Data<decltype(D)>)
            D.Account = Account, D.AccountType = AccountType;
    });
    Set_Cur_Last(AllData, W, 0, CUR_LAST_KEEP);
    Move_File(AllData, AllFiles, WindowNo, DIR_LAST);
    Fill_Line_Items(AllData, AllFiles, WindowNo, 0);
}

void Initialize_Data_Structures(AllData_T &AllData, AllFiles_T &AllFiles)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    Initialize_Line_Items(AllData, AllFiles, WIN_WAL, S.DefAssLibAcct, S.DefAssLibAcctType);
    for (int16_t W = WIN_WOE; W <= WIN_WC; W++)
        Initialize_Line_Items(AllData, AllFiles, W, S.DefChkAcct, S.DefChkAcctType);
    Initialize_Line_Items(AllData, AllFiles, WIN_WE, S.DefExpAcct, S.DefExpAcctType);
    Initialize_Line_Items(AllData, AllFiles, WIN_WA, 0, 0);
    Initialize_Line_Items(AllData, AllFiles, WIN_WEC, 0, 0);
}
