// The register buffers as a view over the ledger: the registers' and lists'
// file cursors, the filling of a window's line items around its current
// record, and the reading and writing of one display item, by window number.
#ifndef PENWICK_WORKING_VIEW_H
#define PENWICK_WORKING_VIEW_H

#include <cstdint>

#include "store/fileio.h"
#include "store/regfile.h"  // Move_Fhere_Sub
#include "types/filerecs.h"
#include "types/items.h"

// ---- Record read, write and delete ---------------------------------------------
// ItemSent: index of the display item, or -1 for the window's current item.
void Read_Record(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t ItemSent);
// Reads the window's current record into Item, a display item of the
// window's kind (WODataItem_T ... WECDataItem_T), outside its buffer.
void Read_Record_Into(AllFiles_T &AllFiles, int16_t WindowNo, void *Item);
// Flag "I" inserts a new record, "R" replaces the item's record.
// Both return false, writing nothing, when the change would carry a total
// of the current accounts beyond 32 bits (" Total Too Large " was shown).
bool Write_Record(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t ItemSent, const char *Flag);
bool Delete_Record(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t ItemSent);
// Record to display item.
void Copy_Checks_To_WCDataItem(const ChecksFileRec_T *RecPtr, const DescFileRec_T *DescPtr, cbrpos_t Pos,
                               WCDataItem_T *DataPtr);
void Copy_Expenses_To_WEDataItem(const ExpensesFileRec_T *RecPtr, const DescFileRec_T *DescPtr, cbrpos_t Pos,
                                 WEDataItem_T *DataPtr);
void Copy_Other_To_WODataItem(const OtherFileRec_T *RecPtr, const DescFileRec_T *DescPtr, cbrpos_t Pos,
                              WODataItem_T *DataPtr);
void Copy_Accounts_To_WADataItem(const AccountFileRec_T *RecPtr, WADataItem_T *DataPtr);
void Copy_ExpCodes_To_WECDataItem(const ExpCodeFileRec_T *RecPtr, WECDataItem_T *DataPtr);

// Display item to record (never writes DescPtr; *Pos receives CBCurPos).
void Copy_WCDataItem_To_Checks(AllData_T &AllData, ChecksFileRec_T *RecPtr, DescFileRec_T *DescPtr, cbrpos_t *Pos,
                               const WCDataItem_T *DataPtr);
void Copy_WEDataItem_To_Expenses(AllData_T &AllData, ExpensesFileRec_T *RecPtr, DescFileRec_T *DescPtr, cbrpos_t *Pos,
                                 const WEDataItem_T *DataPtr);
void Copy_WODataItem_To_Other(AllData_T &AllData, OtherFileRec_T *RecPtr, DescFileRec_T *DescPtr, cbrpos_t *Pos,
                              const WODataItem_T *DataPtr, int16_t WindowNo);
void Copy_WADataItem_To_Accounts(const WADataItem_T *DataPtr, AccountFileRec_T *RecPtr);
void Copy_WECDataItem_To_ExpCodes(const WECDataItem_T *DataPtr, ExpCodeFileRec_T *RecPtr);

// ---- File cursor and line-item filling ------------------------------------------
// 1 when the window's cursor moved to a shown record of its group; 0 when
// not, and then the cursor is null.
int Move_File(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t Direction);
// One engine move (windows 1 to 6) with the membership test; *SkipRec becomes
// 1 when the member reached is not shown.
int Move_Disk_File(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t Direction, int16_t *SkipRec);
// Moves the cursor of a date-ordered register window (windows 1 to 4 and
// the expenses) to the first record it shows dated on or after Date (in
// the order of Date_Order), through the file's date index: 1 when there is
// one; 0 when not, the cursor then null.
int Move_File_To_Date(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, FileDate_T Date);
// One move of the table index (windows 7 and 8).
int Move_Internal_File(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t Direction);
void Move_Fnull(AllFiles_T &AllFiles, int16_t WindowNo);
int On_Fnull(AllFiles_T &AllFiles, int16_t WindowNo);
// Places the cursor on the record shown in item SetItem (moved on to a shown
// record when that one is no longer shown).
void Move_Fhere(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t SetItem);
// 1 when the key's date lies within MinExpDate to MaxExpDate, bounds included.
int Date_In_Range(const ExpensesFileRecKey_T *Key, AllFiles_T &AllFiles);
// 1 when the checks file holds CheckNo for the active window's account.
int Check_On_File(AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow, CheckNo_T CheckNo);
// 1 when the data files hold any entry of the account (its registers' record
// groups), whatever the expense date range and the reconcile mode; else 0.
// The file cursors of the windows walked are left null.
int Account_Has_Entries(AllData_T &AllData, AllFiles_T &AllFiles, uint8_t Account, char AccountType);
// A test of one entry for Find_In_Window: Item is the window's display item
// (WODataItem_T ... WECDataItem_T as WindowNo says).
typedef bool (*Find_Test_T)(int16_t WindowNo, const void *Item, void *Ctx);
// Walks the entries window WindowNo shows, in its order, and stops at the
// first that passes Test: from the entry after slot FromItem, wrapping once
// to end with that entry itself, or from the first entry to the last when
// FromItem is -1.  1 with the window's cursor on the entry found; 0 with it
// null.  The buffer is left as it was.
int Find_In_Window(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t FromItem, Find_Test_T Test,
                   void *Ctx);
// Fills the window's buffer so that the current record is in item StartItem,
// or as close to it as the group allows.
void Fill_Line_Items(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, int16_t StartItem);
// Gives the window its account (windows 1 to 6), current item 0, moves to the
// group's last record and fills the buffer from item 0.
void Initialize_Line_Items(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo, uint8_t Account,
                           char AccountType);
// Initialize_Line_Items for windows 1 to 8 with the current accounts.
void Initialize_Data_Structures(AllData_T &AllData, AllFiles_T &AllFiles);

// ---- Totals of the shown accounts, by window -------------------------------------
// The store's totals calls for the register of window 1 to 6 (any other
// window counts nowhere).
void Update_Totals(Totals_T &Totals, int16_t WindowNo, int32_t AmountArg, Info_T Flg1, const char *Flg2);
void Totals_Entry_Effect(int16_t WindowNo, int32_t Amount, Info_T Info, const char *Flag, int64_t Out[5]);
void Totals_Plan_Entry(Totals_Plan_T &Plan, int16_t WindowNo, int32_t Amount, Info_T Info, const char *Flag);
// Adds every entry window 1 to 6 counts (cleared and paid ones too; the
// expenses of the date range) to the shown totals.
void Compute_Totals(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo);
// The five shown totals recomputed from the registers and written at once.
void Compute_All_Totals(AllData_T &AllData, AllFiles_T &AllFiles);

#endif
