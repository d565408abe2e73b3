// The file cursor of every list window: moving by direction within the
// window's record group (skipping what the window does not show), placing it
// on the record behind a display item, and filling a window's buffer around
// the current record.
#include <cstring>

#include "services/layout.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/regfile.h"
#include "store/statement.h"
#include "store/storepriv.h"
#include "working/dataio.h"

namespace {

// The account of a register window's buffer.
uint8_t Window_Account(AllData_T &AllData, int16_t WindowNo)
{
    // Stays 0 for a window whose data is not a register's, since the visitor then assigns nothing.
    uint8_t Account = 0;
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        if constexpr (Is_Register_Data<decltype(D)>)
            Account = D.Account;
    });
    return Account;
}

uint8_t File_Code(int16_t WindowNo)
{
    // Every window other than the two named here gets the withdrawal code, so the result means
    // something only for the checking registers kept in the other-entries file.
    return WindowNo == WIN_WOE ? FCODE_OTHER : WindowNo == WIN_WD ? FCODE_DEPOSIT : FCODE_WITHDRAW;
}

uint8_t Group_Byte(AllData_T &AllData, int16_t WindowNo)
{
    uint8_t Acct = Window_Account(AllData, WindowNo);
    return WindowNo == WIN_WAL ? Other_Group_AssLib(Acct) : Other_Group_Checking(Acct, File_Code(WindowNo));
}

// The lower (Upper false) or upper search key of the window's group.
void Search_Key(AllData_T &AllData, int16_t WindowNo, bool Upper, unsigned char *Key)
{
    // The two keys bracket the window's group: a search lands on the first key at or above the one
    // given, so the lower key finds the group's first record and the upper key the first record
    // past it.
    uint8_t Acct = Window_Account(AllData, WindowNo);
    if (WindowNo == WIN_WC) {
        ChecksFileRecKey_T K = Make_Checks_Key(Acct, Upper ? NO_CHECK_NO : 1);
        Pack_Checks_Key(&K, Key);
    } else if (WindowNo == WIN_WE) {
        ExpensesFileRecKey_T K;
        K.Date = Upper ? CurSettingsRecord.MaxExpDate : CurSettingsRecord.MinExpDate;
        // One day past the limit, so that records dated on the last day still lie below the key.
        // The day need not exist in the calendar: a limit on the 31st gives day 32, which is
        // searched for and never stored.
        if (Upper)
            K.Date.Day = static_cast<uint8_t>(K.Date.Day + 1);
        K.Account = Acct;
        Pack_Expenses_Key(&K, Key);
    } else {
        OtherFileRecKey_T K;
        K.Date = Upper ? MAX_DT : MIN_DT;
        if (Upper)
            K.Date.Day = static_cast<uint8_t>(K.Date.Day + 1);
        K.Group = Group_Byte(AllData, WindowNo);
        Pack_Other_Key(&K, Key);
    }
}

// Whether the key (field 0 of a record of the window's file) belongs to the
// window's group.
bool Is_Member(AllData_T &AllData, int16_t WindowNo, const unsigned char *Key)
{
    // A search or a step can cross into a neighbouring group of the same file, so Move_Disk_File
    // asks this of each record it lands on.
    uint8_t Acct = Window_Account(AllData, WindowNo);
    if (WindowNo == WIN_WC || WindowNo == WIN_WE)
        return Key[3] == Acct;
    OtherFileRecKey_T K;
    Unpack_Other_Key(Key, &K);
    if (WindowNo == WIN_WAL)
        return Other_Key_IsAssLib(&K) == 1 && Other_Key_AssLibAccount(&K) == Acct;
    // All three parts must match: the deposit, withdrawal and other-entry registers of one account
    // share a file and differ only in the file code.
    return Other_Key_IsAssLib(&K) == 0 && Other_Key_ChkAccount(&K) == Acct &&
           Other_Key_FileCode(&K) == File_Code(WindowNo);
}

// Info byte of the file's current record (not checked for failure).
Info_T Current_Info(cbfile_t *File, int16_t WindowNo)
{
    // One buffer, of a check record's length, serves whichever file is read; the info byte is at
    // offset 42 in a check and at offset 8 in the other records.
    unsigned char Buf[CHECKS_REC_LEN];
    std::memset(Buf, 0, sizeof Buf);
    cbgetr(File, Buf);
    if (WindowNo == WIN_WC)
        return static_cast<Info_T>(Buf[42]);
    return static_cast<Info_T>(Buf[8]);
}

// Whether reconcile mode leaves out the file's current record: a cleared
// entry, or in the checking registers one dated after the statement.
bool Reconcile_Hides(cbfile_t *File, int16_t WindowNo)
{
    unsigned char Buf[CHECKS_REC_LEN];
    std::memset(Buf, 0, sizeof Buf);
    cbgetr(File, Buf);
    const Info_T Info = static_cast<Info_T>(WindowNo == WIN_WC ? Buf[42] : Buf[8]);
    if (Info & INFO_CLEARED)
        return true;
    // Windows outside the run from WIN_WOE to WIN_WC have no statement date test, so a cleared
    // entry is all that is hidden there. The test relies on the checking registers having
    // consecutive window numbers.
    if (WindowNo < WIN_WOE || WindowNo > WIN_WC)
        return false;
    FileDate_T Date;
    Unpack_Date(WindowNo == WIN_WC ? Buf + 8 : Buf, &Date);
    // Byte 3 of the key: the account of a check; of an other entry, the
    // group byte, account times 8 plus the file code times 2.
    const uint8_t Account = WindowNo == WIN_WC ? Buf[3] : static_cast<uint8_t>(Buf[3] >> 3);
    // The shift drops the file code bits: account 5 with file code 2 is stored as 5 * 8 + 2 * 2 =
    // 44, and 44 >> 3 gives 5 again.
    return Statement_Excludes(Account, Date) != 0;
}

bool Has_Current(cbfile_t *File)
{
    // Position 0 is the null cursor; a failing cbgetrcur is treated the same way, as no current
    // record.
    cbrpos_t Pos = 0;
    if (cbgetrcur(File, &Pos) != 0)
        return false;
    return Pos != 0;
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

int Move_Disk_File(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t Direction, int16_t *SkipRec)
{
    // Makes one step and judges the record reached. A result of 1 with SkipRec set means the
    // record is in the group but not to be shown, so the caller should step on; 0 means the group
    // has ended, and the cursor may then stand on another group's record until Move_File clears
    // it.
    const char *Func = "Move_File";
    *SkipRec = 0;
    cbfile_t *File = Store_Window_File(AllFiles, WindowNo);
    if (File == nullptr)
        Abortm("Move_Disk_File", 'L', "switch1", "WindowNo");
    if (Store_Rec_Count(File) == 0)
        return 0;
    const char *FName = Store_Window_FName(WindowNo);

    unsigned char Key[KEY_LEN];
    switch (Direction) {
    // Only a negative result is an error. Running off either end of the file is not one: it leaves
    // a null cursor, which is caught after the switch.
    case DIR_PREV: Engine_Check(cbkeyprev(File, 0) < 0, Func, "cbkeyprev", FName); break;
    case DIR_NEXT: Engine_Check(cbkeynext(File, 0) < 0, Func, "cbkeynext", FName); break;
    case DIR_FIRST:
        Search_Key(AllData, WindowNo, false, Key);
        Engine_Check(cbkeysrch(File, 0, Key) < 0, Func, "cbkeysrch", FName);
        break;
    case DIR_LAST:
        Search_Key(AllData, WindowNo, true, Key);
        Engine_Check(cbkeysrch(File, 0, Key) < 0, Func, "cbkeysrch", FName);
        // A null cursor means no key is at or above the upper key, so the group, if it has
        // records, ends the file and the last key is taken. Otherwise the search stopped just past
        // the group and one step back reaches its last record. For an empty group that step lands
        // on a stranger, which Is_Member turns away.
        if (!Has_Current(File)) {
            Engine_Check(cbkeylast(File, 0) < 0, Func, "cbkeylast", FName);
        } else {
            Engine_Check(cbkeyprev(File, 0) < 0, Func, "cbkeyprev", FName);
        }
        break;
    default: break;
    }

    if (!Has_Current(File))
        return 0;
    // Key held the search key until now; from here on it holds the key of the record actually
    // reached.
    Engine_Check(cbgetrf(File, 0, Key), Func, "cbgetrf", FName);
    if (!Is_Member(AllData, WindowNo, Key))
        return 0;

    if (WindowNo == WIN_WE) {
        ExpensesFileRecKey_T K;
        Unpack_Expenses_Key(Key, &K);
        // An expense outside the date range is skipped rather than taken as the end, so the walk
        // goes on through the account. Reconcile mode need not be asked once the record is skipped
        // anyway.
        if (!Date_In_Range(&K, AllFiles)) {
            *SkipRec = 1;
            return 1;
        }
    }
    if (AllFiles.ReconsileMode)
        *SkipRec = Reconcile_Hides(File, WindowNo) ? 1 : 0;
    return 1;
}

// The accounts and expense codes are tables in memory, so their cursor is a plain index, with
// TABLE_NULL for no current entry. A failed step leaves the index alone; Move_File then sets it to
// null.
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
        // From the null state a step forward enters the table at its first entry, whereas a step
        // back fails.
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

// The move the rest of the code should use: it passes over hidden records and leaves the cursor
// null whenever it fails. A caller that wants to go on from the old place after a failure must set
// it again, as Fill_Line_Items does with Move_Fhere.
int Move_File(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t Direction)
{
    int Ok;
    if (WindowNo == WIN_WA || WindowNo == WIN_WEC) {
        Ok = Move_Internal_File(AllData, AllFiles, WindowNo, Direction);
    } else {
        int16_t Skip = 0;
        Ok = Move_Disk_File(AllData, AllFiles, WindowNo, Direction, &Skip);
        // Skipping goes on inward from the end that was asked for: after DIR_FIRST forwards, after
        // DIR_LAST backwards. Repeating DIR_FIRST itself would find the same hidden record for
        // ever.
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
    cbfile_t *File = Store_Window_File(AllFiles, WindowNo);
    // A null position pointer makes cbsetrcur clear the record cursor.
    Engine_Check(File == nullptr || cbsetrcur(File, nullptr) != 0, "Move_Fnull", "cbsetrcur");
}

int On_Fnull(AllFiles_T &AllFiles, int16_t WindowNo)
{
    if (WindowNo == WIN_WA)
        return AllFiles.CurAccount == TABLE_NULL ? 1 : 0;
    if (WindowNo == WIN_WEC)
        return AllFiles.CurExpCode == TABLE_NULL ? 1 : 0;
    cbfile_t *File = Store_Window_File(AllFiles, WindowNo);
    // A window without an open file counts as having no current record, where Move_Fnull aborts.
    if (File == nullptr)
        return 1;
    return Has_Current(File) ? 0 : 1;
}

void Move_Fhere_Sub(cbfile_t *File, cbrpos_t *Pos, int16_t Field)
{
    Engine_Check(cbsetrcur(File, Pos), "Move_Fhere", "cbsetrcur");
    // Setting the record cursor does not move the key cursor. Without the alignment the next
    // cbkeynext or cbkeyprev would step from the key's old place; Field -1 leaves it out for
    // callers that do not walk by key.
    if (Field != -1)
        Engine_Check(cbkeyalign(File, Field), "Move_Fhere", "cbkeyalign");
}

void Move_Fhere(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t SetItem)
{
    if (WindowNo == WIN_WA) {
        AccountFileRec_T Acct;
        std::memset(&Acct, 0, sizeof Acct);
        Copy_WADataItem_To_Accounts(AllData.WAData.WADataItem[SetItem], &Acct);
        // Table entries are found by their contents, not by a stored position, so the item must
        // still match an entry; a displayed item that matches none aborts.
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

    cbfile_t *File = Store_Window_File(AllFiles, WindowNo);
    if (File == nullptr)
        Abortm("Move_Fhere", 'L', "switch", "WindowNo");
    cbrpos_t Pos = Item_Pos(AllData, WindowNo, SetItem);
    Move_Fhere_Sub(File, &Pos, 0);

    // The record behind the item may no longer belong in the window, because its date, its cleared
    // flag or the mode can differ from when it was read.
    bool Hidden = false;
    if (WindowNo == WIN_WE) {
        unsigned char Key[KEY_LEN];
        std::memset(Key, 0, sizeof Key);
        Info_T Info = Current_Info(File, WindowNo);
        cbgetrf(File, 0, Key);
        ExpensesFileRecKey_T K;
        Unpack_Expenses_Key(Key, &K);
        Hidden = (AllFiles.ReconsileMode && (Info & INFO_CLEARED)) || !Date_In_Range(&K, AllFiles);
    } else if (AllFiles.ReconsileMode) {
        Hidden = Reconcile_Hides(File, WindowNo);
    }
    if (Hidden) {
        // The file is reopened by every flush, so the handle is read again.
        if (!Move_File(AllData, AllFiles, WindowNo, DIR_NEXT)) {
            Move_Fhere_Sub(Store_Window_File(AllFiles, WindowNo), &Pos, 0);
            Move_File(AllData, AllFiles, WindowNo, DIR_PREV);
        }
    }
}

// ---- Tests ------------------------------------------------------------------------------

int Date_In_Range(const ExpensesFileRecKey_T *Key, AllFiles_T &AllFiles)
{
    (void)AllFiles;
    // Both limits take the key's own account, so the comparison turns on the date alone. Both end
    // dates are in range.
    ExpensesFileRecKey_T Lo{CurSettingsRecord.MinExpDate, Key->Account};
    ExpensesFileRecKey_T Hi{CurSettingsRecord.MaxExpDate, Key->Account};
    uint32_t V = Expenses_Key_Value(Key);
    return (V >= Expenses_Key_Value(&Lo) && V <= Expenses_Key_Value(&Hi)) ? 1 : 0;
}

// Moves the cursor of the checks file and does not restore it, so a caller in the middle of a walk
// must place it again.
int Check_On_File(AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow, CheckNo_T CheckNo)
{
    cbfile_t *File = AllFiles.Checks;
    if (Store_Rec_Count(File) == 0)
        return 0;
    if (ActiveWindow.Account == nullptr)
        return 0;
    uint8_t Acct = *ActiveWindow.Account;
    ChecksFileRecKey_T K = Make_Checks_Key(Acct, CheckNo);
    unsigned char Key[KEY_LEN];
    Pack_Checks_Key(&K, Key);
    Engine_Check(cbkeysrch(File, 0, Key) < 0, "Check_On_File", "cbkeysrch", CHECKS_FNAME);
    if (!Has_Current(File))
        return 0;
    Engine_Check(cbgetrf(File, 0, Key), "Check_On_File", "cbgetrf", CHECKS_FNAME);
    ChecksFileRecKey_T Found;
    Unpack_Checks_Key(Key, &Found);
    // The search may have stopped on the next higher key, hence the comparison. Numbers are
    // compared in 24 bits, so 0x01000005 is taken as 5.
    return (Checks_Key_Account(&Found) == Acct && Checks_Key_Number(&Found) == (CheckNo & 0x00FFFFFFu)) ? 1 : 0;
}

// ---- Filling ----------------------------------------------------------------------------

int Account_Has_Entries(AllData_T &AllData, AllFiles_T &AllFiles, uint8_t Account, char AccountType)
{
    (void)AllData;
    return Store_Account_Has_Records(AllFiles, {AccountType, Account}) ? 1 : 0;
}

// Puts the current record at StartItem, reads upwards to the top of the window, then downwards to
// its end, and if records run out below, pulls in more from above. The file cursor must be on the
// start record on entry; on return it is wherever the last move left it, not on the selected item.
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
        // A last item of -1 marks the window as empty.
        Set_Cur_Last(AllData, W, 0, -1);
        return;
    }

    // Backwards from the start item.
    int16_t I = StartItem;
    bool TopReached = false;
    for (;;) {
        Read_Record(AllData, AllFiles, WindowNo, I);
        // The move is tried even after item 0 has been read: its success shows that records remain
        // above the window, which decides whether the last stage may fill from there.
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
    // Closes the gap when too few records lie above. With StartItem 4 and two records before it,
    // items 4, 3 and 2 are read and Low is 2; rotating by 2 puts them at 0 to 2, and the start
    // record is now item 2.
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
    // The selection is kept if it still falls on a filled item, otherwise it is pulled to the
    // nearest one.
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
    // The account has to be set before the move below, because the search keys and the group test
    // are built from it.
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        if constexpr (Is_Register_Data<decltype(D)>)
            D.Account = Account, D.AccountType = AccountType;
    });
    Set_Cur_Last(AllData, W, 0, CUR_LAST_KEEP);
    // Starting at the last record with item 0 makes Fill_Line_Items work backwards: with 25
    // records and 10 items, record 25 is read first and nine more are pulled in above it, so the
    // window shows 16 to 25.
    Move_File(AllData, AllFiles, WindowNo, DIR_LAST);
    Fill_Line_Items(AllData, AllFiles, WindowNo, 0);
}

// Needs CurSettingsRecord filled in beforehand: the default accounts come from it, and so does the
// date range that the expenses window is searched by.
void Initialize_Data_Structures(AllData_T &AllData, AllFiles_T &AllFiles)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    Initialize_Line_Items(AllData, AllFiles, WIN_WAL, S.DefAssLibAcct, S.DefAssLibAcctType);
    for (int16_t W = WIN_WOE; W <= WIN_WC; W++)
        Initialize_Line_Items(AllData, AllFiles, W, S.DefChkAcct, S.DefChkAcctType);
    Initialize_Line_Items(AllData, AllFiles, WIN_WE, S.DefExpAcct, S.DefExpAcctType);
    // The two table windows get account 0 because Move_Internal_File walks the whole table
    // whatever the account.
    Initialize_Line_Items(AllData, AllFiles, WIN_WA, 0, 0);
    Initialize_Line_Items(AllData, AllFiles, WIN_WEC, 0, 0);
}
