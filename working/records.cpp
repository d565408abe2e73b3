// Moving single entries between the data files (or the in-memory tables)
// and the display items of the register windows, with their descriptions.
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "services/layout.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/regfile.h"
#include "store/splits.h"
#include "types/entry.h"
#include "working/dataio.h"
#include "working/register_view.h"
#include "working/view.h"

namespace {

// Looks at the INFO_CLEARED bit alone. The expenses use the same bit for their Paid column, so
// both kinds of mark come through here, and Info_From turns a leading "Y" back into the bit.
const char *Mark(Info_T Info)
{
    return (Info & INFO_CLEARED) ? "Y" : "N";
}

// The check number in six places, left-justified.
void Check_No_Text(CheckNo_T No, char *Out)
{
    // The modulo leaves at most six digits, which together with the terminator fill the 7 bytes:
    // 1234567 becomes "234567", and 42 becomes "42" followed by four blanks.
    std::snprintf(Out, 7, "%-*ld", 6, static_cast<long>(No % 1000000));
}

// Reads a number written with "%ld"; false when the text holds none.
bool Read_Number(const char *Text, long *Value)
{
    // sscanf skips leading blanks and stops at the first character that is no digit, so the
    // padding written by Check_No_Text does no harm. On empty text it returns EOF, which is not 1,
    // and *Value keeps what it had.
    return std::sscanf(Text, "%ld", Value) == 1;
}

// Info byte and description record from the mark and the description text.
Info_T Info_From(const char *Mark, const char *Desc1, DescFileRec_T *DescPtr)
{
    // The info byte is built afresh, so only the two bits set here can come out of an item. The
    // mark must be a capital "Y" in the first place; anything else counts as not cleared.
    Info_T Info = (Mark[0] == 'Y') ? INFO_CLEARED : 0;
    // Zeroed first so that a blank text leaves an empty description and a short one has no remains
    // of older text behind it.
    std::memset(DescPtr->Desc, 0, sizeof DescPtr->Desc);
    if (!Is_Blank_Text(Desc1)) {
        Info = static_cast<Info_T>(Info | INFO_HASDESC);
        Copy_Text(DescPtr->Desc, Desc1, sizeof DescPtr->Desc);
    }
    return Info;
}

// Out needs room for 31 bytes. An entry whose bit is set but whose description could not be read
// arrives with an emptied record, and so shows an empty text like an entry that has none.
void Desc_Text(Info_T Info, const DescFileRec_T *DescPtr, char *Out)
{
    if ((Info & INFO_HASDESC) && DescPtr != nullptr)
        Copy_Text(Out, DescPtr->Desc, 31);
    else
        Out[0] = '\0';
}

// Any negative ItemSent stands for the slot the window's cursor is on; Last is fetched only
// because the call delivers both.
int16_t Item_Index(AllData_T &AllData, int16_t WindowNo, int16_t ItemSent)
{
    if (ItemSent >= 0)
        return ItemSent;
    int16_t Cur, Last;
    Get_Cur_Last(AllData, static_cast<uint8_t>(WindowNo), &Cur, &Last);
    return Cur;
}

WODataItem_T *Other_Item(AllData_T &AllData, int16_t WindowNo, int16_t Item)
{
    // Windows 1 to 4 share the item type; any other number is the
    // withdrawals register.
    WODataItem_T *It = nullptr;
    // The lambda is compiled once for each kind of window data. The constexpr test drops the
    // assignment for kinds whose buffer holds another item type, where it would not compile; for
    // those It stays null and the fallback below applies.
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        if constexpr (std::is_same_v<decltype(Buffer_Of(D)), WODataItem_T **&>)
            It = Buffer_Of(D)[Item];
    });
    return It != nullptr ? It : AllData.WOWData.WODataItem[Item];
}

// The packed record and its amount, info and description pointer.
struct RawRec_T {
    unsigned char Buf[REG_REC_MAX];
    int32_t Amount;
    Info_T Info;
    cbrpos_t DescPtr;
};

// Buf must already hold a record of Reg. The three fields are picked straight out of the packed
// bytes, so callers that need just the amount and the info byte can do without a full unpack.
void Decode_Raw(Register_T Reg, RawRec_T *R)
{
    R->Amount = Register_Rec_Amount(Reg, R->Buf);
    R->Info = Register_Rec_Info(Reg, R->Buf);
    R->DescPtr = Register_Rec_Desc_Ptr(Reg, R->Buf);
}

// The register of window 1 to 6; fatal for any other.
Register_T Reg_Of(int16_t WindowNo, const char *Func)
{
    // Reg gets a value only when Window_Register succeeds, so the return below relies on Abortm
    // not coming back.
    Register_T Reg;
    if (!Window_Register(WindowNo, &Reg))
        Abortm(Func, 'L', "switch", "WindowNo");
    return Reg;
}

// VOID_AMOUNT marks a void check and is no sum of money, so Write_Record keeps such a check out of
// Update_Totals. In any other register the same number is an ordinary amount, hence the test of
// the window.
bool Is_Void_Check(int16_t WindowNo, int32_t Amount)
{
    return WindowNo == WIN_WC && Amount == VOID_AMOUNT;
}

// Set once the user has been told that a description could not be read.
bool ToldUnreadable = false;

// The list is passed on without a count, so the null pointer has to stay its last element.
const char *const UnreadableMsgs[] = {
    "The description of an entry cannot be read:",
    "the entry is shown without it.  The data set",
    "is damaged; leave Penwick, run penwick-check",
    "and put back a copy of DATA.DIR if need be.",
    "",
    "Press any key to continue...",
    nullptr,
};

// Reads the description at Ptr into Desc; false, with Desc left empty, when
// it is no record that can be read (a damaged link).  The first time in a
// run the user is told so.
bool Read_Desc(AllFiles_T &AllFiles, cbrpos_t Ptr, DescFileRec_T *Desc)
{
    std::string Text;
    // The text is read at its full length and then cut to the size of the record's field.
    if (Store_Read_Desc_Text(AllFiles, Ptr, &Text)) {
        std::memset(Desc->Desc, 0, sizeof Desc->Desc);
        Copy_Text(Desc->Desc, Text.c_str(), sizeof Desc->Desc);
        return true;
    }
    if (!ToldUnreadable) {
        // Set before the message goes up, so that a further failed read cannot bring it up a
        // second time, even while it is still showing.
        ToldUnreadable = true;
        Display_Message(" Description Missing ", UnreadableMsgs, 1);
    }
    // Desc is not touched on this path. It is empty only because Read_Record_Into clears it before
    // the call, and any new caller has to do the same.
    return false;
}

}  // namespace

// ---- Record to item ------------------------------------------------------------------

void Copy_Checks_To_WCDataItem(const ChecksFileRec_T *RecPtr, const DescFileRec_T *DescPtr, cbrpos_t Pos,
                               WCDataItem_T *DataPtr)
{
    // The position kept in the item is the way back to the record: Write_Record and Delete_Record
    // find the stored entry by it and not by the file cursor.
    DataPtr->CBCurPos = Pos;
    Check_No_Text(Checks_Key_Number(&RecPtr->Key), DataPtr->CheckNo);
    Date_To_CXL(&RecPtr->Date, DataPtr->Date);
    // A void check shows the word in place of a sum; Copy_WCDataItem_To_Checks recognises exactly
    // this word and restores VOID_AMOUNT.
    if (RecPtr->Amount == VOID_AMOUNT)
        Copy_Text(DataPtr->Amount, "VOID", sizeof DataPtr->Amount);
    else
        Cents_To_Text(RecPtr->Amount, DataPtr->Amount, sizeof DataPtr->Amount);
    Copy_Text(DataPtr->ExpCodes, RecPtr->ExpCodes, sizeof DataPtr->ExpCodes);
    Copy_Text(DataPtr->Cleared, Mark(RecPtr->Info), sizeof DataPtr->Cleared);
    Copy_Text(DataPtr->Payee, RecPtr->Payee, sizeof DataPtr->Payee);
    Desc_Text(RecPtr->Info, DescPtr, DataPtr->Desc1);
}

void Copy_Expenses_To_WEDataItem(const ExpensesFileRec_T *RecPtr, const DescFileRec_T *DescPtr, cbrpos_t Pos,
                                 WEDataItem_T *DataPtr)
{
    DataPtr->CBCurPos = Pos;
    Date_To_CXL(&RecPtr->Key.Date, DataPtr->Date);
    Cents_To_Text(RecPtr->Amount, DataPtr->Amount, sizeof DataPtr->Amount);
    Copy_Text(DataPtr->Paid, Mark(RecPtr->Info), sizeof DataPtr->Paid);
    CheckNo_T No = Checks_Key_Number(&RecPtr->ChecksKey);
    // An expense without a check shows an empty number. On the way back Read_Number finds nothing
    // in it, and the record gets NO_CHECK_NO again.
    if (No == NO_CHECK_NO)
        DataPtr->CheckNo[0] = '\0';
    else
        Check_No_Text(No, DataPtr->CheckNo);
    Desc_Text(RecPtr->Info, DescPtr, DataPtr->Desc1);
}

// Serves windows 1 to 4 alike. The group in the record's key does not go into the item, which is
// why the conversion back needs the window number.
void Copy_Other_To_WODataItem(const OtherFileRec_T *RecPtr, const DescFileRec_T *DescPtr, cbrpos_t Pos,
                              WODataItem_T *DataPtr)
{
    DataPtr->CBCurPos = Pos;
    Date_To_CXL(&RecPtr->Key.Date, DataPtr->Date);
    Cents_To_Text(RecPtr->Amount, DataPtr->Amount, sizeof DataPtr->Amount);
    Copy_Text(DataPtr->Cleared, Mark(RecPtr->Info), sizeof DataPtr->Cleared);
    Desc_Text(RecPtr->Info, DescPtr, DataPtr->Desc1);
}

void Copy_Accounts_To_WADataItem(const AccountFileRec_T *RecPtr, WADataItem_T *DataPtr)
{
    DataPtr->Account = RecPtr->Account;
    // The one-character codes become strings of one character and a terminator; the way back takes
    // element 0 again.
    DataPtr->AccountType[0] = static_cast<char>(RecPtr->AccountType);
    DataPtr->AccountType[1] = '\0';
    Copy_Text(DataPtr->Owner, RecPtr->Owner, sizeof DataPtr->Owner);
    Copy_Text(DataPtr->ShortDesc, RecPtr->ShortDesc, sizeof DataPtr->ShortDesc);
    Copy_Text(DataPtr->LongDesc, RecPtr->LongDesc, sizeof DataPtr->LongDesc);
    DataPtr->ExpCode[0] = RecPtr->ExpCode;
    DataPtr->ExpCode[1] = '\0';
    // The totals travel in this direction only: Copy_WADataItem_To_Accounts does not read them
    // back from the item.
    Cents_To_Text(RecPtr->Total1, DataPtr->Total1, sizeof DataPtr->Total1);
    Cents_To_Text(RecPtr->Total2, DataPtr->Total2, sizeof DataPtr->Total2);
}

void Copy_ExpCodes_To_WECDataItem(const ExpCodeFileRec_T *RecPtr, WECDataItem_T *DataPtr)
{
    DataPtr->ExpCode[0] = RecPtr->ExpCode;
    DataPtr->ExpCode[1] = '\0';
    Copy_Text(DataPtr->ExpCodeDesc, RecPtr->ExpCodeDesc, sizeof DataPtr->ExpCodeDesc);
}

// ---- Item to record --------------------------------------------------------------------

void Copy_WCDataItem_To_Checks(AllData_T &AllData, ChecksFileRec_T *RecPtr, DescFileRec_T *DescPtr, cbrpos_t *Pos,
                               const WCDataItem_T *DataPtr)
{
    long No = 0;
    // A text without a number gives check number 0 here, unlike an expense, where it means that
    // there is no check.
    if (!Read_Number(DataPtr->CheckNo, &No))
        No = 0;
    // The item carries no account, so the key takes the one the window shows now. The window must
    // therefore still be on the account the item belongs to.
    RecPtr->Key = Make_Checks_Key(AllData.WCData.Account, static_cast<CheckNo_T>(No));
    // The comparison is exact: "VOID" alone sets the marker, and any other text is converted as a
    // sum.
    if (std::strcmp(DataPtr->Amount, "VOID") == 0)
        RecPtr->Amount = VOID_AMOUNT;
    else
        RecPtr->Amount = Text_To_Cents(DataPtr->Amount);
    CXL_To_Date(&RecPtr->Date, DataPtr->Date);
    // Each text field is cleared before it is copied, so that a shorter text leaves no bytes of a
    // longer one behind it. This matters most where the target is a live table row or a record
    // that will be packed whole.
    std::memset(RecPtr->Payee, 0, sizeof RecPtr->Payee);
    Copy_Text(RecPtr->Payee, DataPtr->Payee, sizeof RecPtr->Payee);
    std::memset(RecPtr->ExpCodes, 0, sizeof RecPtr->ExpCodes);
    Copy_Text(RecPtr->ExpCodes, DataPtr->ExpCodes, sizeof RecPtr->ExpCodes);
    // Info_From also fills *DescPtr with the text. The record's own DescPtr field is left alone.
    RecPtr->Info = Info_From(DataPtr->Cleared, DataPtr->Desc1, DescPtr);
    *Pos = DataPtr->CBCurPos;
}

void Copy_WEDataItem_To_Expenses(AllData_T &AllData, ExpensesFileRec_T *RecPtr, DescFileRec_T *DescPtr, cbrpos_t *Pos,
                                 const WEDataItem_T *DataPtr)
{
    long No = 0;
    // The fallback must be NO_CHECK_NO and not 0, because only NO_CHECK_NO is shown as an empty
    // number by Copy_Expenses_To_WEDataItem.
    CheckNo_T CheckNo = Read_Number(DataPtr->CheckNo, &No) ? static_cast<CheckNo_T>(No) : NO_CHECK_NO;
    RecPtr->ChecksKey = Make_Checks_Key(AllData.WEData.Account, CheckNo);
    RecPtr->Amount = Text_To_Cents(DataPtr->Amount);
    RecPtr->Info = Info_From(DataPtr->Paid, DataPtr->Desc1, DescPtr);
    CXL_To_Date(&RecPtr->Key.Date, DataPtr->Date);
    RecPtr->Key.Account = AllData.WEData.Account;
    *Pos = DataPtr->CBCurPos;
}

void Copy_WODataItem_To_Other(AllData_T &AllData, OtherFileRec_T *RecPtr, DescFileRec_T *DescPtr, cbrpos_t *Pos,
                              const WODataItem_T *DataPtr, int16_t WindowNo)
{
    CXL_To_Date(&RecPtr->Key.Date, DataPtr->Date);
    // The group is rebuilt from the window's account. Three of the windows build it with
    // Other_Group_Checking, where the function code is what tells their entries apart when they
    // show the same account.
    switch (WindowNo) {
    case WIN_WAL: RecPtr->Key.Group = Other_Group_AssLib(AllData.WALData.Account); break;
    case WIN_WOE: RecPtr->Key.Group = Other_Group_Checking(AllData.WOEData.Account, FCODE_OTHER); break;
    case WIN_WD: RecPtr->Key.Group = Other_Group_Checking(AllData.WDData.Account, FCODE_DEPOSIT); break;
    case WIN_WOW: RecPtr->Key.Group = Other_Group_Checking(AllData.WOWData.Account, FCODE_WITHDRAW); break;
    default: Abortm("Copy_WODataItem_To_Other", 'L', "switch", "WindowNo");
    }
    RecPtr->Amount = Text_To_Cents(DataPtr->Amount);
    RecPtr->Info = Info_From(DataPtr->Cleared, DataPtr->Desc1, DescPtr);
    *Pos = DataPtr->CBCurPos;
}

// Total1 and Total2 are deliberately outside this copy: when a table row is replaced it keeps its
// totals, and a new record has the zeros its caller put there.
void Copy_WADataItem_To_Accounts(const WADataItem_T *DataPtr, AccountFileRec_T *RecPtr)
{
    RecPtr->Account = DataPtr->Account;
    RecPtr->AccountType = static_cast<uint8_t>(DataPtr->AccountType[0]);
    RecPtr->ExpCode = DataPtr->ExpCode[0];
    std::memset(RecPtr->Owner, 0, sizeof RecPtr->Owner);
    Copy_Text(RecPtr->Owner, DataPtr->Owner, sizeof RecPtr->Owner);
    std::memset(RecPtr->ShortDesc, 0, sizeof RecPtr->ShortDesc);
    Copy_Text(RecPtr->ShortDesc, DataPtr->ShortDesc, sizeof RecPtr->ShortDesc);
    std::memset(RecPtr->LongDesc, 0, sizeof RecPtr->LongDesc);
    Copy_Text(RecPtr->LongDesc, DataPtr->LongDesc, sizeof RecPtr->LongDesc);
}

void Copy_WECDataItem_To_ExpCodes(const WECDataItem_T *DataPtr, ExpCodeFileRec_T *RecPtr)
{
    RecPtr->ExpCode = DataPtr->ExpCode[0];
    std::memset(RecPtr->ExpCodeDesc, 0, sizeof RecPtr->ExpCodeDesc);
    Copy_Text(RecPtr->ExpCodeDesc, DataPtr->ExpCodeDesc, sizeof RecPtr->ExpCodeDesc);
}

// ---- Reading ----------------------------------------------------------------------------

void Read_Record_Into(AllFiles_T &AllFiles, int16_t WindowNo, void *Item)
{
    const char *Func = "Read_Record";
    // The two list windows read a row of an in-memory table, chosen by the table index. An index
    // at or past the count names no row, so it is fatal before the table is touched.
    if (WindowNo == WIN_WA) {
        if (AllFiles.CurAccount >= AllFiles.NumAccounts)
            Abortm(Func, 'L', "CurAccount", "WIN_WA");
        Copy_Accounts_To_WADataItem(AllFiles.AllAccounts[AllFiles.CurAccount], static_cast<WADataItem_T *>(Item));
        return;
    }
    if (WindowNo == WIN_WEC) {
        if (AllFiles.CurExpCode >= AllFiles.NumExpCodes)
            Abortm(Func, 'L', "CurExpCode", "WIN_WEC");
        Copy_ExpCodes_To_WECDataItem(AllFiles.AllExpCodes[AllFiles.CurExpCode], static_cast<WECDataItem_T *>(Item));
        return;
    }

    // From here on the window is one of 1 to 6. Item must be of the type that belongs to WindowNo,
    // since the casts below check nothing.
    const Register_T Reg = Reg_Of(WindowNo, Func);
    RawRec_T Raw;
    cbrpos_t Pos = 0;
    // Reads the record under the register's cursor, so the cursor has to be on one; when there is
    // none to read the program stops here.
    if (!Store_Reg_Current(AllFiles, Reg, &Pos, Raw.Buf))
        Abortm(Func, 'C', "cbgetr", "");
    Decode_Raw(Reg, &Raw);

    DescFileRec_T Desc;
    // Covers both an entry without a description and one whose description cannot be read: either
    // way the copy functions find an empty text.
    std::memset(&Desc, 0, sizeof Desc);
    // An entry whose description cannot be read is shown without one.
    if (Raw.Info & INFO_HASDESC)
        Read_Desc(AllFiles, Raw.DescPtr, &Desc);

    // The final branch can only mean windows 1 to 4, because Reg_Of has already refused every
    // other number.
    if (WindowNo == WIN_WC) {
        ChecksFileRec_T Rec;
        Unpack_Checks_Rec(Raw.Buf, &Rec);
        Copy_Checks_To_WCDataItem(&Rec, &Desc, Pos, static_cast<WCDataItem_T *>(Item));
    } else if (WindowNo == WIN_WE) {
        ExpensesFileRec_T Rec;
        Unpack_Expenses_Rec(Raw.Buf, &Rec);
        Copy_Expenses_To_WEDataItem(&Rec, &Desc, Pos, static_cast<WEDataItem_T *>(Item));
    } else {
        OtherFileRec_T Rec;
        Unpack_Other_Rec(Raw.Buf, &Rec);
        Copy_Other_To_WODataItem(&Rec, &Desc, Pos, static_cast<WODataItem_T *>(Item));
    }
}

// ItemSent chooses only the slot that is filled. What is read is the entry under the window's
// cursor, not the one the slot held before, so the cursor must be placed first.
void Read_Record(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t ItemSent)
{
    const int16_t Item = Item_Index(AllData, WindowNo, ItemSent);
    void *Slot = nullptr;
    if (WindowNo == WIN_WA)
        Slot = AllData.WAData.WADataItem[Item];
    else if (WindowNo == WIN_WEC)
        Slot = AllData.WECData.WECDataItem[Item];
    else if (WindowNo == WIN_WC)
        Slot = AllData.WCData.WCDataItem[Item];
    else if (WindowNo == WIN_WE)
        Slot = AllData.WEData.WEDataItem[Item];
    else
        Slot = Other_Item(AllData, WindowNo, Item);
    Read_Record_Into(AllFiles, WindowNo, Slot);
}

// ---- Writing ------------------------------------------------------------------------------

namespace {

// Item of a data window converted into a packed record, with its amount,
// info byte and the position it came from.  The description pointer is set
// through SetDescPtr once the description is in place.
struct NewRec_T {
    // Decides which of C, E and O is in use; the other two stay zero. The accessors below all
    // choose by it, so it must be set before any of them is called.
    int16_t WindowNo;
    ChecksFileRec_T C;
    ExpensesFileRec_T E;
    OtherFileRec_T O;
    DescFileRec_T Desc;
    cbrpos_t Pos;

    int32_t Amount() const { return WindowNo == WIN_WC ? C.Amount : WindowNo == WIN_WE ? E.Amount : O.Amount; }
    Info_T Info() const { return WindowNo == WIN_WC ? C.Info : WindowNo == WIN_WE ? E.Info : O.Info; }
    cbrpos_t *DescPtr() { return WindowNo == WIN_WC ? &C.DescPtr : WindowNo == WIN_WE ? &E.DescPtr : &O.DescPtr; }
    void Pack(unsigned char *Buf) const
    {
        if (WindowNo == WIN_WC)
            Pack_Checks_Rec(&C, Buf);
        else if (WindowNo == WIN_WE)
            Pack_Expenses_Rec(&E, Buf);
        else
            Pack_Other_Rec(&O, Buf);
    }
};

void Item_To_Rec(AllData_T &AllData, int16_t WindowNo, int16_t Item, NewRec_T *R)
{
    // Clearing the whole struct as bytes works as long as its members are plain data; a member
    // such as a std::string would be destroyed by it. It has to come before WindowNo is set.
    std::memset(R, 0, sizeof *R);
    R->WindowNo = WindowNo;
    if (WindowNo == WIN_WC)
        Copy_WCDataItem_To_Checks(AllData, &R->C, &R->Desc, &R->Pos, AllData.WCData.WCDataItem[Item]);
    else if (WindowNo == WIN_WE)
        Copy_WEDataItem_To_Expenses(AllData, &R->E, &R->Desc, &R->Pos, AllData.WEData.WEDataItem[Item]);
    else
        Copy_WODataItem_To_Other(AllData, &R->O, &R->Desc, &R->Pos, Other_Item(AllData, WindowNo, Item), WindowNo);
}

void Set_Item_Pos(AllData_T &AllData, int16_t WindowNo, int16_t Item, cbrpos_t Pos)
{
    if (WindowNo == WIN_WC)
        AllData.WCData.WCDataItem[Item]->CBCurPos = Pos;
    else if (WindowNo == WIN_WE)
        AllData.WEData.WEDataItem[Item]->CBCurPos = Pos;
    else
        Other_Item(AllData, WindowNo, Item)->CBCurPos = Pos;
}

}  // namespace

bool Write_Record(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t ItemSent, const char *Flag)
{
    const char *Func = "Write_Record";
    // Only the first character counts. In the list windows "R" replaces and anything else inserts;
    // in the register windows "I" inserts and anything else replaces.
    const char F = Flag[0];
    int16_t Item = Item_Index(AllData, WindowNo, ItemSent);

    if (WindowNo == WIN_WA || WindowNo == WIN_WEC) {
        if (F == 'R') {
            // The copy below goes into the row at the table index, so the index must first be
            // brought to the row this item shows.
            Move_Fhere(AllData, AllFiles, WindowNo, Item);
            if (WindowNo == WIN_WA)
                Copy_WADataItem_To_Accounts(AllData.WAData.WADataItem[Item], AllFiles.AllAccounts[AllFiles.CurAccount]);
            else
                Copy_WECDataItem_To_ExpCodes(AllData.WECData.WECDataItem[Item],
                                             AllFiles.AllExpCodes[AllFiles.CurExpCode]);
            // The row has already been changed in place. With no record and an empty flag, this
            // call has only the tables to write out.
            Update_Accounts_And_ExpCodes(AllData.Totals, AllFiles, nullptr, nullptr, "");
        } else {
            int Done;
            if (WindowNo == WIN_WA) {
                AccountFileRec_T Acct;
                std::memset(&Acct, 0, sizeof Acct);
                Copy_WADataItem_To_Accounts(AllData.WAData.WADataItem[Item], &Acct);
                Acct.Total1 = 0;
                Acct.Total2 = 0;
                Done = Update_Accounts_And_ExpCodes(AllData.Totals, AllFiles, &Acct, nullptr, "I");
            } else {
                ExpCodeFileRec_T Code;
                std::memset(&Code, 0, sizeof Code);
                Copy_WECDataItem_To_ExpCodes(AllData.WECData.WECDataItem[Item], &Code);
                Done = Update_Accounts_And_ExpCodes(AllData.Totals, AllFiles, nullptr, &Code, "I");
            }
            // The cursor follows the item only if the new row was accepted; otherwise it stays
            // where it was.
            if (Done)
                Move_Fhere(AllData, AllFiles, WindowNo, Item);
        }
        return true;
    }

    const Register_T Reg = Reg_Of(WindowNo, Func);
    NewRec_T New;
    Item_To_Rec(AllData, WindowNo, Item, &New);
    unsigned char Buf[REG_REC_MAX];
    std::memset(Buf, 0, sizeof Buf);
    RawRec_T Old;
    // The old amount must come from the stored record, since the item already holds the edited
    // one. An insert has no old record, so Old stays unset and every use of it is guarded by the
    // same test.
    if (F != 'I') {
        if (!Store_Read_Register_Rec(AllFiles, Reg, New.Pos, Old.Buf))
            Abortm(Func, 'C', "cbgetr", "");
        Decode_Raw(Reg, &Old);
    }
    // Nothing is written when the totals would not hold the change.
    if (!Totals_Planned()) {
        // A replacement enters the plan as a removal and an insertion before the one test, so both
        // halves are judged together: changing 100.00 to 150.00 is tested as 10000 cents out and
        // 15000 in.
        Totals_Plan_T Plan = Totals_Plan(AllData.Totals);
        if (F != 'I')
            Totals_Plan_Entry(Plan, WindowNo, Old.Amount, Old.Info, "D");
        Totals_Plan_Entry(Plan, WindowNo, New.Amount(), New.Info(), "I");
        if (!Totals_Plan_Fits(Plan)) {
            Splits_Unstage();
            return false;
        }
    }
    // The record, its description and the totals change as one.
    Store_Op_T Op(AllFiles);
    // Op stays in scope until the function returns, so all the steps from here to the commit of
    // the totals lie within one operation.
    New.Pack(Buf);
    cbrpos_t Pos;
    if (F == 'I') {
        Pos = Store_Insert_Register_Rec(AllFiles, Reg, Buf, New.Desc.Desc);
    } else {
        // The store hands back the position the record now has. It need not be assumed equal to
        // New.Pos, which is why the item is given the new one after a replacement too.
        Pos = Store_Replace_Register_Rec(AllFiles, Reg, New.Pos, Buf, New.Desc.Desc);
        // A void check added nothing to the totals, so there is nothing to take out. Turning VOID
        // into 25.00 only adds 2500 cents, and turning 25.00 into VOID only removes them.
        if (!Is_Void_Check(WindowNo, Old.Amount))
            Update_Totals(AllData.Totals, WindowNo, Old.Amount, Old.Info, "D");
    }
    // The item now names the record as written.
    Set_Item_Pos(AllData, WindowNo, Item, Pos);
    if (!Is_Void_Check(WindowNo, New.Amount()))
        Update_Totals(AllData.Totals, WindowNo, New.Amount(), New.Info(), "I");
    // Comes after both updates, so that the totals committed contain the removal as well as the
    // insertion.
    Store_Commit_Totals(AllData.Totals, AllFiles);
    return true;
}

// ---- Deleting -----------------------------------------------------------------------------

bool Delete_Record(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t ItemSent)
{
    const char *Func = "Delete_Record";
    int16_t Item = Item_Index(AllData, WindowNo, ItemSent);

    if (WindowNo == WIN_WA) {
        // The record to remove is built from the item, not taken from the table index, so the
        // cursor need not be on that row.
        AccountFileRec_T Acct;
        std::memset(&Acct, 0, sizeof Acct);
        Copy_WADataItem_To_Accounts(AllData.WAData.WADataItem[Item], &Acct);
        Update_Accounts_And_ExpCodes(AllData.Totals, AllFiles, &Acct, nullptr, "D");
        return true;
    }
    if (WindowNo == WIN_WEC) {
        ExpCodeFileRec_T Code;
        std::memset(&Code, 0, sizeof Code);
        Copy_WECDataItem_To_ExpCodes(AllData.WECData.WECDataItem[Item], &Code);
        Update_Accounts_And_ExpCodes(AllData.Totals, AllFiles, nullptr, &Code, "D");
        return true;
    }

    const Register_T Reg = Reg_Of(WindowNo, Func);
    NewRec_T Cur;
    // Of the converted item only the position is used below. Amount and info byte come from the
    // stored record, so edits not yet written cannot distort the totals.
    Item_To_Rec(AllData, WindowNo, Item, &Cur);
    RawRec_T Old;
    // Read before the deletion, because afterwards the amount to take out of the totals could no
    // longer be fetched.
    if (!Store_Read_Register_Rec(AllFiles, Reg, Cur.Pos, Old.Buf))
        Abortm(Func, 'C', "cbgetr", "");
    Decode_Raw(Reg, &Old);
    // Nothing goes when the totals would not hold the change.
    if (!Totals_Planned()) {
        // Taking an entry out can exceed the range as well: removing one that lowered a total
        // raises that total.
        Totals_Plan_T Plan = Totals_Plan(AllData.Totals);
        Totals_Plan_Entry(Plan, WindowNo, Old.Amount, Old.Info, "D");
        if (!Totals_Plan_Fits(Plan))
            return false;
    }
    // The record, its description and the totals go as one.
    Store_Op_T Op(AllFiles);
    Store_Delete_Register_Rec(AllFiles, Reg, Cur.Pos);
    Update_Totals(AllData.Totals, WindowNo, Old.Amount, Old.Info, "D");
    Store_Commit_Totals(AllData.Totals, AllFiles);
    // The item still holds the position of the deleted record, so its slot must be refilled before
    // it is written or deleted again.
    return true;
}
