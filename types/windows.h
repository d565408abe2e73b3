// Window numbers and the window table: the kit handle and the placement of
// every window of the main screen.
#ifndef PENWICK_TYPES_WINDOWS_H
#define PENWICK_TYPES_WINDOWS_H

#include <cstdint>

// ---- Window numbers ---------------------------------------------------------
constexpr int16_t WIN_WAL = 1;      // assets and liabilities register
constexpr int16_t WIN_WOE = 2;      // other account entries register
constexpr int16_t WIN_WD = 3;       // deposits register
constexpr int16_t WIN_WOW = 4;      // other withdrawals register
constexpr int16_t WIN_WC = 5;       // checks register
constexpr int16_t WIN_WE = 6;       // expenses and income register
constexpr int16_t WIN_WA = 7;       // accounts list
constexpr int16_t WIN_WEC = 8;      // expense codes list
constexpr int16_t WIN_ALL = 20;     // every window at once
constexpr int16_t WIN_WEMDR = 39;   // expense date-range form
constexpr int16_t WIN_SELECT = 50;  // selection key list of the key-help line
// The record form of list window n is window n + 30 (31 to 38).

// WSize values of a register or list window.
constexpr uint8_t WSIZE_NORMAL = 0;
constexpr uint8_t WSIZE_EXPANDED = 3;

// ---- Window table -------------------------------------------------------------
// One window's placement and state.  Rows and columns count from 0 at the top
// left of the screen.
struct WCords_T {
    uint8_t Top;        // first row (border included when it has one)
    uint8_t Bottom;     // last row
    uint8_t Left;       // first column
    uint8_t Right;      // last column
    uint8_t WSize;      // registers: 0 normal, 3 expanded; forms: 0, 1 (+2 rows), 2 (+3 rows)
    uint8_t WIsOpen;    // record forms: 1 while the window exists (maybe hidden)
    uint8_t DispAcct;   // record forms: number of the account named in the title
    int8_t DispAcctTp;  // record forms: type of that account
    char Title[60];     // record forms: storage for the window title
};

// The window table: kit handles and coordinates of every window of the main
// screen; one per run, owned by main.
struct AllWindows_T {
    int16_t SCR;                                                         // whole-screen background window
    int16_t WST;                                                         // status window
    int16_t WAL, WOE, WD, WOW, WC, WE, WA, WEC;                          // windows 1 to 8
    int16_t WEMDAL, WEMDOE, WEMDD, WEMDOW, WEMDC, WEMDE, WEMDA, WEMDEC;  // forms 31 to 38
    WCords_T WSTc;
    WCords_T WALc, WOEc, WDc, WOWc, WCc, WEc, WAc, WECc;                          // windows 1 to 8
    WCords_T WEMDALc, WEMDOEc, WEMDDc, WEMDOWc, WEMDCc, WEMDEc, WEMDAc, WEMDECc;  // 31 to 38
    unsigned char *SavedScreen;  // console cells (character, attribute) saved at start-up
    int16_t SavedDepth;          // console rows at start-up
};

#endif
