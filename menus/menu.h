// The main menu, its menu actions and the globals they share: the menu tree
// (built afresh each time the menu opens), account and expense-code
// maintenance, printed reports, the expense date range and month copy, and
// the colour settings.
#ifndef PENWICK_MENUS_MENU_H
#define PENWICK_MENUS_MENU_H

#include <cstdint>

#include "screen/winio.h"
#include "working/dataio.h"

struct AllFiles_T;  // store/fileio.h
struct AllFmts_T;   // form table

// ---- The running state -------------------------------------------------------------
// What the shell's commands and the menu actions work on: the four working
// objects, the window the keys go to and whether its record form shows the
// highlighted entry.  A view: the shell owns what it names.
struct Running_T {
    AllData_T &AllData;
    AllFiles_T &AllFiles;
    AllFmts_T &AllFmts;
    AllWindows_T &AllWindows;
    ActiveWindow_T *Active = nullptr;  // the window the keys go to
    uint8_t *DispWEMD = nullptr;       // 1 while its record form follows the highlight
};

// ---- Globals shared with the menu actions ----------------------------------------
// The menu kit calls the menu actions without arguments; they reach the four
// working objects through these pointers, set each time the menu opens.
extern AllData_T *GblAllData;
extern AllFiles_T *GblAllFiles;
extern AllFmts_T *GblAllFmts;
extern AllWindows_T *GblAllWindows;
// Menu status returned to the shell: what the main loop does once the menu
// has closed.  STATUS_NONE when the menu opens; a menu action or the tag
// that ended the menu sets another.
enum : uint8_t {
    STATUS_EXIT = 0,      // terminate the program
    STATUS_ACCOUNT = 1,   // show the account highlighted in the accounts window
    STATUS_NONE = 2,      // nothing to do
    STATUS_LINES_25 = 3,  // the screen goes to 25 lines
    STATUS_LINES_50 = 4,  // the screen goes to 50 lines
    STATUS_REOPEN = 5,    // colours changed: every window is opened again
    STATUS_REFILL = 6,    // the registers are filled again from the data files
    STATUS_VERIFY = 7,    // the totals are verified and the status window shown again
    STATUS_RESTORED = 8,  // the data files were replaced and opened again: every window anew
};
extern uint8_t GblStatus;
// 1 on a colour display, 0 on a monochrome one; set when the menu opens.
extern uint8_t GblIsColor;
// Title of the colour picker window.
extern char GblTitle[81];
// The shell's register key loop, which the maintenance windows run for the
// accounts and expense-code lists; the shell sets it before it opens the menu.
typedef uint16_t (*MaintainFile_T)(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts,
                                   AllWindows_T &AllWindows, ActiveWindow_T &ActiveWindow, uint8_t *DispWEMD);
extern MaintainFile_T GblMaintainFile;

// ---- Main menu ---------------------------------------------------------------------
// Builds the menu tree, runs it and returns the menu status for the shell.
uint8_t Present_Main_Menu(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows);

// Builders of the menu tree: the main bar and one per pull-down.  Each
// defines its menu through the kit; a failing kit call is fatal.
void BUILD_MAIN_MENU();
void BUILD_TERM_SUB1();
void BUILD_BKUP_SUB1();
void BUILD_CHCHAR_SUB1();
void BUILD_CHCHAR_SELLINES();
void BUILD_SEL_COLORS();
void BUILD_RPT_SUB1();

// ---- Account and expense-code maintenance ------------------------------------------
// Select routines of "Accounts" and "Expense Codes" on the menu bar.
void MAINTAIN_ACCTS();
void MAINTAIN_EXPCODES();
// Runs the register commands on window 7 (accounts) or 8 (expense codes)
// while the menu stays open; returns the key that ended it.
uint16_t Accts_ExpCodes(uint8_t WindowNo);

// ---- Printed reports (menus/reports.cpp) -----------------------------------------------
// Select routine of every item of the Reports pull-down (tags 40 to 47).
void PRT_RPTS();
// Select routine of " Send Reports To Screen"/" ... Printer" (tag 51).
void TOGGLE_REPORTS_SCREEN();

// ---- Statements in, registers out (menus/inout.cpp) --------------------------------
// The active register when the menu opened (the shell sets it).
extern uint8_t GblActiveWindowNo;
// Select routines of " Import Bank Statement" (tag 48), " Export To CSV"
// (tag 49) and " Export Journal" (tag 50).
void IMPORT_STATEMENT();
void EXPORT_CSV();
void EXPORT_JOURNAL();

// ---- Expense date range and month copy (menus/daterange.cpp) ----------------------
// Select routine of " Select Date Range For Expenses" (tag 70).
void SET_EXPENSES_DATE_RANGE();
// Select routine of " Add One Month To Selected Expenses" (tag 2).
void COPY_EXPENSES_DATE_RANGE();

// ---- Backups (menus/backups.cpp) ----------------------------------------------------------
// Select routines of the Backups pull-down (tags 80, 81, 82).
void BACKUP_CREATE();
void BACKUP_FRESHEN();
void BACKUP_RESTORE();

// ---- Colour settings ---------------------------------------------------------------------
// Select routine of the twenty colour items (tags 106 to 125).
void SELECT_COLORS();
// Open routine of the colour picker: gives it the title GblTitle.
void SET_TITLE();
// Select routine of " Restore Colors To Sane Defaults".
void RESTORE_TO_SANE_COLORS();

#endif
