// The window layout: the size variables of every window for 25, 43 and 50
// screen rows, normal and expanded, the coordinates derived from them, the
// console's rows, and the even spacing of labels on a line.
#ifndef PENWICK_SERVICES_LAYOUT_H
#define PENWICK_SERVICES_LAYOUT_H

#include <cstdint>

#include "types/windows.h"  // WCords_T, AllWindows_T

// ---- The live layout ---------------------------------------------------------
// The screen's rows and the heights of windows 1 and 6 as shown now.  A data
// set's stored settings set it when read (store/settings.h); a write of the
// settings stores it as it is then.  Set_WSizes writes the two heights.
struct Layout_T {
    uint8_t ScrHgt;  // 25, 43 or 50
    uint8_t WalHgt;
    uint8_t WeHgt;
};
extern Layout_T GblLayout;

// ---- Size variables (written only by Set_WSizes) ------------------------------
// Heights of windows 1 and 6 are GblLayout.WalHgt and .WeHgt.
extern uint8_t SCR_WIDTH;
extern uint8_t WST_WIDTH, WST_HEIGHT;
extern uint8_t WAL_WIDTH, WAL_ITEM_HEIGHT, WAL_ITEMS;
extern uint8_t WOE_WIDTH, WOE_HEIGHT, WOE_ITEM_HEIGHT, WOE_ITEMS;
extern uint8_t WD_WIDTH, WD_HEIGHT, WD_ITEM_HEIGHT, WD_ITEMS;
extern uint8_t WOW_WIDTH, WOW_HEIGHT, WOW_ITEM_HEIGHT, WOW_ITEMS;
extern uint8_t WC_WIDTH, WC_HEIGHT, WC_ITEM_HEIGHT, WC_ITEMS;
extern uint8_t WE_WIDTH, WE_ITEM_HEIGHT, WE_ITEMS;
extern uint8_t WA_WIDTH, WA_HEIGHT, WA_ITEM_HEIGHT, WA_ITEMS;
extern uint8_t WEC_WIDTH, WEC_HEIGHT, WEC_ITEM_HEIGHT, WEC_ITEMS;
extern uint8_t WEMDO_WIDTH, WEMDO_HEIGHT;    // record forms 31 to 34
extern uint8_t WEMDC_WIDTH, WEMDC_HEIGHT;    // record form 35
extern uint8_t WEMDE_WIDTH, WEMDE_HEIGHT;    // record form 36
extern uint8_t WEMDA_WIDTH, WEMDA_HEIGHT;    // record form 37
extern uint8_t WEMDEC_WIDTH, WEMDEC_HEIGHT;  // record form 38

// The slot count variable of list window WNo (1 to 8); 0 for any other number.
uint8_t Window_Items(int16_t WNo);

// ---- Layout -------------------------------------------------------------------
// Recomputes the size variables of window WNo (1 to 8, or 20 for all) for
// normal size (WSize 0) or expanded size (WSize non-zero, windows 1 to 8 only).
void Set_WSizes(int16_t WNo, int16_t WSize);

// Recomputes the coordinates records from the size variables; same WNo and
// WSize conventions; runs after Set_WSizes with the same arguments.
void Set_WCords(AllWindows_T &AllWindows, int16_t WNo, int16_t WSize);

// Switches the console to Height rows; 0 on success, non-zero when the
// display cannot show that many rows.
int16_t Set_Lines(int16_t Height);

// Computes the starting columns that spread the null-terminated list Strings
// evenly over a line of Len columns with Indent at each end.  The column
// array (one byte per string) is allocated and stored in *Cols; the caller
// frees it with free().
void Figure_Spacing(const char *const *Strings, uint8_t Indent, uint8_t Len, uint8_t **Cols);

// Coordinates record and handle field of window WNo (1 to 8 or 31 to 38);
// null for any other number.
WCords_T *Win_Cords(AllWindows_T &AllWindows, int WNo);
int16_t *Win_Handle(AllWindows_T &AllWindows, int WNo);

// Title part of record form WNo (31 to 38): "Ass / Lib" ... "Curent Expense Code".
const char *WEMD_Title_Part(int WNo);

// Name of register window WNo (1 to 6) used in the expanded title.
const char *Window_Name(int WNo);

#endif
