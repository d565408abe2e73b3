// The main menu, its menu actions and the state they work on: the menu tree
// (built afresh each time the menu opens), account and expense-code
// maintenance, printed reports, the expense date range and month copy, and
// the colour settings.
#ifndef PENWICK_MENUS_MENU_H
#define PENWICK_MENUS_MENU_H

#include <cstdint>
#include <string>

#include "screen/winio.h"
#include "store/reconcile.h"
#include "working/dataio.h"

struct AllFiles_T;  // store/fileio.h
struct AllFmts_T;   // form table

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
    STATUS_ACCTVIEW = 9,  // the account register opens
    STATUS_KEEP = 0xFF,   // returned by a menu action: the status stays as it was
};

// ---- The running state -------------------------------------------------------------
// What the shell's commands and the menu actions work on: the four working
// objects, the window the keys go to and whether its record form shows the
// highlighted entry.  A view: the shell owns what it names.
struct Running_T;
// The shell's key reader of a list window, which the maintenance windows run
// for the accounts and expense-code lists on R.Active; returns the key that
// ended it and sets *Status when a command asks the shell for more (an undo
// in the list: the registers are filled again).
typedef uint16_t (*MaintainFile_T)(Running_T &R, uint8_t *Status);
struct Running_T {
    AllData_T &AllData;
    AllFiles_T &AllFiles;
    AllFmts_T &AllFmts;
    AllWindows_T &AllWindows;
    ActiveWindow_T *Active = nullptr;       // the window the keys go to
    uint8_t *DispWEMD = nullptr;            // 1 while its record form follows the highlight
    MaintainFile_T MaintainFile = nullptr;  // the shell's key reader, for the lists
    RunState_T &Run = GblRun;               // reconcile mode, its statement, the report destination
};

// ---- Menu actions ------------------------------------------------------------------
// A menu action works on the running state and returns the menu status it
// sets, or STATUS_KEEP.  The menu kit calls its select routines without
// arguments: Menu_Select<Action> is the select routine that runs Action on
// the state of the menu now running and keeps the status it returns.
typedef uint8_t (*MenuAction_T)(Running_T &R);
void Run_Menu_Action(MenuAction_T Action);
template <MenuAction_T Action>
void Menu_Select()
{
    Run_Menu_Action(Action);
}
// The state the actions of the menu now running work on; null outside
// Present_Main_Menu.
Running_T *Menu_Running();

// 1 on a colour display, 0 on a monochrome one; set when the menu opens.
extern uint8_t GblIsColor;
// Title of the colour picker window.
extern char GblTitle[81];

// ---- Main menu ---------------------------------------------------------------------
// Builds the menu tree, runs it and returns the menu status for the shell.
uint8_t Present_Main_Menu(Running_T &R);

// Builders of the menu tree: the main bar and one per pull-down.  Each
// defines its menu through the kit; a failing kit call is fatal.
void BUILD_MAIN_MENU();
void BUILD_TERM_SUB1();
void BUILD_BKUP_SUB1();
void BUILD_CHCHAR_SUB1();
void BUILD_CHCHAR_SELLINES();
void BUILD_SCHEDULING_SUB();
void BUILD_SEL_COLORS();
void BUILD_RPT_SUB1();

// ---- Account and expense-code maintenance ------------------------------------------
// Select routines of "Accounts" and "Expense Codes" on the menu bar.
uint8_t MAINTAIN_ACCTS(Running_T &R);
uint8_t MAINTAIN_EXPCODES(Running_T &R);
// Runs the register commands on window 7 (accounts) or 8 (expense codes)
// while the menu stays open; returns the key that ended it and sets *Status
// when the shell has more to do once the menu closes.
uint16_t Accts_ExpCodes(Running_T &R, uint8_t WindowNo, uint8_t *Status);

// ---- Printed reports (menus/reports.cpp) -----------------------------------------------
// Select routine of every item of the Reports pull-down (tags 40 to 47).
uint8_t PRT_RPTS(Running_T &R);
// Select routine of " Send Reports To Screen"/" ... Printer" (tag 51).
uint8_t TOGGLE_REPORTS_SCREEN(Running_T &R);
// Select routine of " Account Register" (tag 52): the shell opens it once
// the menu has closed.
uint8_t ACCOUNT_REGISTER(Running_T &R);

// ---- The order dates are shown and typed in (menus/dateorder.cpp) ----------------------
// Select routine of " Date Order ..." (tag 77): the next of month-day-year,
// day-month-year and year-month-day, stored as the set's preference; the
// registers are filled again in it.
uint8_t NEXT_DATE_ORDER(Running_T &R);

// ---- Statements in, registers out (menus/inout.cpp) --------------------------------
// Select routines of " Import Bank Statement" (tag 48), " Export To CSV"
// (tag 49) and " Export Journal" (tag 50).
uint8_t IMPORT_STATEMENT(Running_T &R);
uint8_t EXPORT_CSV(Running_T &R);
uint8_t EXPORT_JOURNAL(Running_T &R);

// ---- Expense date range and month copy (menus/daterange.cpp) ----------------------
// Select routine of " Select Date Range For Expenses" (tag 70).
uint8_t SET_EXPENSES_DATE_RANGE(Running_T &R);
// Select routine of " Add One Month To Selected Expenses" (tag 2).
uint8_t COPY_EXPENSES_DATE_RANGE(Running_T &R);
// How many expenses the last month copy wrote: -1 when it stopped before
// writing (refused, or the totals would not hold them).
int Month_Copies_Made();

// ---- Typing less and saying what was done (menus/typing.cpp) ---------------------------
// The menu items of the month copy and of where the reports go: the action,
// then a short window that says what it did.
uint8_t COPY_EXPENSES_CONFIRMED(Running_T &R);
uint8_t TOGGLE_REPORTS_CONFIRMED(Running_T &R);
// " New Entries Start Today" / "... At Last Date" (preference date.start)
// and " Welcome Notices At Start: On/Off" (preference notices.welcome):
// each switches its preference and says so.
uint8_t TOGGLE_DATE_START(Running_T &R);
uint8_t TOGGLE_WELCOME(Running_T &R);
// The texts of those two items as the preferences stand now.
const char *Date_Start_Item_Text();
const char *Welcome_Item_Text();

// ---- Backups (menus/backups.cpp) ----------------------------------------------------------
// Select routines of the Backups pull-down (tags 80, 81, 82).
uint8_t BACKUP_CREATE(Running_T &R);
uint8_t BACKUP_FRESHEN(Running_T &R);
uint8_t BACKUP_RESTORE(Running_T &R);
// Copy To...: the latest backup copied to another folder, optionally
// encrypted; Copy At Exit...: the folder of the copy at the end of a run.
uint8_t BACKUP_COPY_TO(Running_T &R);
uint8_t BACKUP_COPY_AT_EXIT(Running_T &R);
// The copy at the end of a run, when a folder is set: "" when made (or
// none is set), else the line for the terminal.
std::string Backup_Copy_At_Exit(AllFiles_T &AllFiles);

// ---- Colour settings ---------------------------------------------------------------------
// Select routine of the twenty colour items (tags 106 to 125).
uint8_t SELECT_COLORS(Running_T &R);
// Open routine of the colour picker: gives it the title GblTitle.
void SET_TITLE();
// Select routine of " Restore Colors To Sane Defaults".
uint8_t RESTORE_TO_SANE_COLORS(Running_T &R);

#endif
