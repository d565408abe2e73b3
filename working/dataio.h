// Working data: the in-memory picture of the eight list windows (display
// items already formatted as text, highlighted and last item, account shown,
// pointers to the running totals) and the operations on their line-item
// buffers.  Nothing here touches a file or the screen.
#ifndef PENWICK_WORKING_DATAIO_H
#define PENWICK_WORKING_DATAIO_H

#include <cstddef>
#include <cstdint>

#include "store/filerecs.h"  // Header_T

// Defined by the window layout (screen/winio.h); only pointed to here.
struct WCords_T;

// ---- Display items ---------------------------------------------------------
// Every text field is a NUL-terminated string in a fixed array.  Dates are six
// digits MMDDYY, amounts have two decimals, marks are "Y" or "N".

// Deposits, other withdrawals, other account entries, assets and liabilities
// (windows 1 to 4).
struct WODataItem_T {
    uint32_t CBCurPos;  // record position in the other-entries data file
    char Date[7];
    char Amount[9];
    char Cleared[2];
    char Desc1[31];
};

// Checks (window 5).
struct WCDataItem_T {
    uint32_t CBCurPos;  // record position in the checks data file
    char CheckNo[7];    // left-justified in six places
    char Date[7];
    char Amount[9];     // or "VOID"
    char ExpCodes[5];
    char Cleared[2];
    char Payee[26];
    char Desc1[31];
};

// Expenses and income (window 6).
struct WEDataItem_T {
    uint32_t CBCurPos;  // record position in the expenses data file
    char Date[7];
    char Amount[9];
    char Paid[2];
    char CheckNo[7];    // empty when tied to no check
    char Desc1[31];
};

// Accounts (window 7).
struct WADataItem_T {
    uint8_t Account;
    char AccountType[2];
    char Owner[26];
    char ShortDesc[18];
    char LongDesc[35];
    char ExpCode[2];
    char Total1[11];
    char Total2[11];
};

// Expense codes (window 8).
struct WECDataItem_T {
    char ExpCode[2];
    char ExpCodeDesc[46];
};

// ---- Per-window data -------------------------------------------------------
// The buffer is an array of pointers, one per slot, each to a separately
// allocated item, so that scrolling exchanges pointers and never copies text.

struct WOData_T {
    int16_t CurItem;    // highlighted slot; 0 when the window is empty
    int16_t LastItem;   // last filled slot; -1 when the window is empty
    uint8_t Account;
    char AccountType;   // 'C', 'E', 'A' or 'L'
    WODataItem_T **WODataItem;
};

struct WCData_T {
    int16_t CurItem;
    int16_t LastItem;
    uint8_t Account;
    char AccountType;
    WCDataItem_T **WCDataItem;
};

struct WEData_T {
    int16_t CurItem;
    int16_t LastItem;
    uint8_t Account;
    char AccountType;
    WEDataItem_T **WEDataItem;
};

struct WAData_T {
    int16_t CurItem;
    int16_t LastItem;
    WADataItem_T **WADataItem;
};

struct WECData_T {
    int16_t CurItem;
    int16_t LastItem;
    WECDataItem_T **WECDataItem;
};

// Pointers into the in-memory account table (Total1/Total2 of the account
// records), so a change of a total is at once a change of the account record.
struct Totals_T {
    int32_t *Balance;        // Total1 of the checking account shown
    int32_t *Cleared;        // Total2 of the checking account shown
    int32_t *AssLib;         // Total1 of the assets/liabilities account shown
    int32_t *TotExpenses;    // Total1 of the expense account shown
    int32_t *UPaidExpenses;  // Total2 of the expense account shown
};

// The working data; one per run, owned by main.
struct AllData_T {
    WOData_T WALData;   // window 1, assets and liabilities
    WOData_T WOEData;   // window 2, other account entries
    WOData_T WDData;    // window 3, deposits
    WOData_T WOWData;   // window 4, other withdrawals
    WCData_T WCData;    // window 5, checks
    WEData_T WEData;    // window 6, expenses and income
    WAData_T WAData;    // window 7, accounts
    WECData_T WECData;  // window 8, expense codes
    Totals_T Totals;
    Header_T Header;    // master file header as read at start-up
};

// The view of the active list window: pointers into AllData_T, the window
// table and the layout variables, filled by Make_Active.  Because the sizes
// are pointers, a size change is seen at once through an existing binding.
struct ActiveWindow_T {
    int16_t *CurItem;
    int16_t *LastItem;
    uint8_t *Account;       // null for windows 7 and 8
    char *AccountType;      // null for windows 7 and 8
    uint8_t WindowNo;       // 1 to 8
    uint8_t *WindowHeight;
    uint8_t *WindowWidth;
    uint8_t *ItemHeight;
    uint8_t *WindowItems;   // the slot count variable
    uint8_t WEMDWindowNo;   // WindowNo + 30, or 39 for the date-range form
    WCords_T *WCords;
    WCords_T *WEMDWCords;
    int16_t *WindowHandle;
    int16_t *WEMDWindowHandle;
};

// ---- Line-item buffer operations ------------------------------------------
// Window numbers are 1 to 8; Resize_Data_Structures also takes 20 (all).

// Value for Set_Cur_Last that leaves a field unchanged.
constexpr int16_t CUR_LAST_KEEP = -50;

// Position of the first Char in Str counted from 0; -1 when it does not occur
// before the terminating NUL (so searching for NUL itself gives -1).
int16_t Index(const char *Str, char Char);

// Copies Src into the fixed text field Dest of Size bytes: at most Size - 1
// characters, then zeros to the end of the field, so the field always ends
// in a terminator and holds no stale bytes behind it.
void Copy_Text(char *Dest, const char *Src, size_t Size);

// Reads the window's CurItem and LastItem.
void Get_Cur_Last(AllData_T &AllData, uint8_t WindowNo, int16_t *CurItem, int16_t *LastItem);

// Sets the window's CurItem and LastItem; -50 for either leaves it unchanged.
void Set_Cur_Last(AllData_T &AllData, uint8_t WindowNo, int16_t CurItem, int16_t LastItem);

// Rotates the window's buffer Items steps towards the top (slot 0 goes to the
// bottom), used when the window scrolls down.  Items <= 0 does nothing.
void Rotate_Data_Up(AllData_T &AllData, uint8_t WindowNo, int16_t Items);

// Rotates the window's buffer Items steps towards the bottom (the last slot
// goes to slot 0), used when the window scrolls up.  Items <= 0 does nothing.
void Rotate_Data_Down(AllData_T &AllData, uint8_t WindowNo, int16_t Items);

// Gives the window's buffer (every buffer for 20) as many slots as its slot
// count variable now holds, given that it had OldItems before.  The contents
// of new slots are undefined; CurItem and LastItem are not adjusted.
void Resize_Data_Structures(AllData_T &AllData, uint8_t WindowNo, int16_t OldItems);

// Resizes one buffer.  *ItemArr is the buffer's pointer array (null when
// OldItems is 0), an array of slots of PtrSize bytes each holding a pointer to
// an item of ElementSize bytes.  Items of vanishing slots are freed, kept
// slots stay in order, new slots get fresh items.  A failed allocation, or a
// NewItems below 1, is a fatal error.
void Resize_Data_Structures_Sub(int16_t OldItems, int16_t NewItems, void **ItemArr,
                                size_t PtrSize, size_t ElementSize);

// Gives back every window's buffer and its items, at the sizes the slot count
// variables now hold, and leaves the pointer arrays null.  The program keeps
// its buffers to the end of the run; this serves whatever ends a run early.
void Free_Data_Structures(AllData_T &AllData);

#endif
