// Display items and the working data of the list windows: every entry of a
// register held as text ready to show, the highlighted and last slot of each
// window, the account shown, pointers to the running totals, and the binding
// of one window number to its buffer and sizes.
#ifndef PENWICK_TYPES_ITEMS_H
#define PENWICK_TYPES_ITEMS_H

#include <cstddef>
#include <cstdint>

#include "types/filerecs.h"  // Header_T
#include "types/totals.h"
#include "types/windows.h"  // window numbers

// ---- Display items ---------------------------------------------------------
// Every text field is a NUL-terminated string in a fixed array.  Dates are six
// digits MMDDYY, amounts have two decimals (and up to the twelve characters
// of the 32-bit cents), marks are "Y" or "N".

// Deposits, other withdrawals, other account entries, assets and liabilities
// (windows 1 to 4).
struct WODataItem_T {
    uint32_t CBCurPos;  // record position in the other-entries data file
    char Date[7];
    char Amount[13];  // as typed, up to -21474836.48
    char Cleared[2];
    char Desc1[31];
};

// Checks (window 5).
struct WCDataItem_T {
    uint32_t CBCurPos;  // record position in the checks data file
    char CheckNo[7];    // left-justified in six places
    char Date[7];
    char Amount[13];  // or "VOID"
    char ExpCodes[5];
    char Cleared[2];
    char Payee[26];
    char Desc1[31];
};

// Expenses and income (window 6).
struct WEDataItem_T {
    uint32_t CBCurPos;  // record position in the expenses data file
    char Date[7];
    char Amount[13];  // as typed, up to -21474836.48
    char Paid[2];
    char CheckNo[7];  // empty when tied to no check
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
    int16_t CurItem;   // highlighted slot; 0 when the window is empty
    int16_t LastItem;  // last filled slot; -1 when the window is empty
    uint8_t Account;
    char AccountType;  // 'C', 'E', 'A' or 'L'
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
    Header_T Header;  // master file header as read at start-up
};

// The view of the active list window: pointers into AllData_T, the window
// table and the layout variables, filled by Make_Active.  Because the sizes
// are pointers, a size change is seen at once through an existing binding.
struct ActiveWindow_T {
    int16_t *CurItem;
    int16_t *LastItem;
    uint8_t *Account;   // null for windows 7 and 8
    char *AccountType;  // null for windows 7 and 8
    uint8_t WindowNo;   // 1 to 8
    uint8_t *WindowHeight;
    uint8_t *WindowWidth;
    uint8_t *ItemHeight;
    uint8_t *WindowItems;  // the slot count variable
    uint8_t WEMDWindowNo;  // WindowNo + 30, or 39 for the date-range form
    WCords_T *WCords;
    WCords_T *WEMDWCords;
    int16_t *WindowHandle;
    int16_t *WEMDWindowHandle;
};

// ---- Visiting the data of one window ------------------------------------------
// The buffer (its pointer array) of a window's data record, whatever its kind.
inline WODataItem_T **&Buffer_Of(WOData_T &D)
{
    return D.WODataItem;
}
inline WCDataItem_T **&Buffer_Of(WCData_T &D)
{
    return D.WCDataItem;
}
inline WEDataItem_T **&Buffer_Of(WEData_T &D)
{
    return D.WEDataItem;
}
inline WADataItem_T **&Buffer_Of(WAData_T &D)
{
    return D.WADataItem;
}
inline WECDataItem_T **&Buffer_Of(WECData_T &D)
{
    return D.WECDataItem;
}

// True for the data records of the registers (windows 1 to 6), which show
// one account's entries of a data file; the lists (7, 8) have neither.
template <typename Data>
constexpr bool Is_Register_Data = requires(Data &D)
{
    D.Account;
};

// Calls F with the data record of list window WNo (1 to 8): a WOData_T for
// windows 1 to 4, WCData_T, WEData_T, WAData_T or WECData_T.  F is generic
// (auto &Data).  False, without calling F, for any other number.
template <typename Fn>
bool Visit_Window_Data(AllData_T &AllData, int WNo, Fn &&F)
{
    switch (WNo) {
    case WIN_WAL: F(AllData.WALData); return true;
    case WIN_WOE: F(AllData.WOEData); return true;
    case WIN_WD: F(AllData.WDData); return true;
    case WIN_WOW: F(AllData.WOWData); return true;
    case WIN_WC: F(AllData.WCData); return true;
    case WIN_WE: F(AllData.WEData); return true;
    case WIN_WA: F(AllData.WAData); return true;
    case WIN_WEC: F(AllData.WECData); return true;
    default: return false;
    }
}

#endif
