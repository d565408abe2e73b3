// The main menu: its globals, the menu tree (built afresh each time the menu
// opens, so that the texts and masks that depend on the state are current)
// and the handling of the tag that ended it.
#include <cstdio>
#include <cstdint>

#include "types/dates.h"
#include "menus/menu.h"
#include "menus/reports.h"
#include "menus/views.h"
#include "menus/schedules.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "store/prefs.h"
#include "store/splits.h"
#include "types/filerecs.h"
#include "ui/menu.h"
#include "ui/ui.h"

// Builds the main menu tree, runs it and turns the outcome into one status for the caller.
// Present_Main_Menu publishes its run through Current, builds the bar with each pull-down nested
// under its item, then waits in MNUGET. A choice works in one of two ways: a select routine
// returns a status that Run_Menu_Action records, or the tag that ended the menu is handled in the
// switch afterwards. Current and GblIsColor must be set before the build, because the builders
// read them to choose texts and masks.
uint8_t GblIsColor = 1;
char GblTitle[81] = "";

namespace {

// The menu now running: the state its actions work on and the status they
// have set.  Null outside Present_Main_Menu.
struct MenuRun_T {
    // A reference to the caller's state, so a change made through it, such as the reconcile mode,
    // outlives the menu.
    Running_T &R;
    uint8_t Status;
};
MenuRun_T *Current = nullptr;

// Shared by the four build helpers when they abort; the Id passed with it tells which menu or item
// failed.
const char BuildFunc[] = "MENU, Building Menu";

// Box types of the menu windows.
constexpr int MENU_BOX = 1;             // double border
constexpr int MENU_BOX_EXPLODE = 0x81;  // double border, expanding effect

// Menu types passed to MNUEND.
constexpr int MENU_BAR = 1;
constexpr int MENU_PULLDOWN = 0x2A;
constexpr int MENU_POPUP = 0x22;

// Feature masks of the items.
constexpr unsigned MASK_NONE = 0;
constexpr unsigned MASK_SUB = 1;
constexpr unsigned MASK_NOSEL = 2;
constexpr unsigned MASK_END = 8;

// Tags of the menu items: what MNUGET returns for the item that ended the
// menu, and what the tag switch of Present_Main_Menu reads.
constexpr int TAG_TERMINATE = 0;  // the bar
constexpr int TAG_BACKUPS = 1;
constexpr int TAG_OPTIONS = 2;
constexpr int TAG_REPORTS = 4;
constexpr int TAG_ACCOUNTS = 5;
constexpr int TAG_EXPCODES = 6;
constexpr int TAG_EXIT_NOW = 100;  // Terminate
constexpr int TAG_CONTINUE = 101;
constexpr int TAG_BACKUP_CREATE = 80;  // Backups
constexpr int TAG_BACKUP_FRESHEN = 81;
constexpr int TAG_BACKUP_RESTORE = 82;
constexpr int TAG_BACKUP_COPY_TO = 83;
constexpr int TAG_BACKUP_COPY_AT_EXIT = 84;
constexpr int TAG_DATE_RANGE = 70;  // Options
// Because 2 is also TAG_OPTIONS, a case for it in the tag switch could not tell the two apart.
constexpr int TAG_MONTH_COPY = 2;   // the same number as Options: its routine sets the status
constexpr int TAG_COLORS = 72;
constexpr int TAG_SANE_COLORS = 73;
constexpr int TAG_RECONCILE = 74;
constexpr int TAG_LINES = 75;
constexpr int TAG_VERIFY = 76;
constexpr int TAG_SPLIT_POST = 77;
constexpr int TAG_DATE_START = 260;
constexpr int TAG_WELCOME = 261;
constexpr int TAG_DATE_ORDER = 78;
// Shares 78 with TAG_DATE_ORDER. Both items have a select routine and fall to the default case, so
// the number is never used to tell them apart; a case added for 78 would catch both.
constexpr int TAG_SCHEDULES = 78;
constexpr int TAG_WHAT_IS_DUE = 79;
// 83 and 84 are also the tags of the two backup copy items. As with 78, the select routines do the
// work and the switch has no case for either number.
constexpr int TAG_DUE_DAYS = 83;
constexpr int TAG_BALANCE_AHEAD = 84;
constexpr int TAG_SCHEDULING = 85;
constexpr int TAG_LINES_25 = 102;  // Set Lines On Screen
constexpr int TAG_LINES_50 = 103;
constexpr int TAG_FIRST_COLOR = 106;   // the colour components, one tag each from here
constexpr int TAG_LIST_ACCOUNTS = 40;  // Reports
constexpr int TAG_LIST_EXPCODES = 41;
constexpr int TAG_CHECKING_REPORT = 42;
constexpr int TAG_EXPENSES_REPORT = 43;
constexpr int TAG_ASSLIB_REPORT = 44;
constexpr int TAG_UNCLEARED_CHECKING = 45;
constexpr int TAG_UNPAID_EXPENSES = 46;
constexpr int TAG_UNCLEARED_ASSLIB = 47;
constexpr int TAG_IMPORT = 48;
constexpr int TAG_EXPORT_CSV = 49;
constexpr int TAG_EXPORT_JOURNAL = 50;
constexpr int TAG_REPORTS_TO = 51;
constexpr int TAG_ACCOUNT_REGISTER = 52;
constexpr int TAG_SPENDING = 53;
constexpr int TAG_NET_WORTH = 54;
// The first tag a pull-down opens on: no item of one has it, so each opens
// on its first item.
constexpr int OPEN_ON_FIRST = 1;

// Opens a menu definition, which must be followed by exactly Items calls of Menu_Item and one
// Menu_End. The height has to agree too: the border takes two rows, so rows 9 to 15 leave five for
// five items. Colours are read from CurSettingsRecord on each build, so a changed setting shows
// when the menu is next opened.
void Menu_Def(int Top, int Left, int Bottom, int Right, int BoxType, int Items, const char *Id)
{
    if (MNUDEF(Top, Left, Bottom, Right, BoxType, CurSettingsRecord.MenuBorderAttr, CurSettingsRecord.MenuWinAttr,
               nullptr, Items) != 0)
        Abortm(BuildFunc, 'T', "MnuDef", Id);
}

// Row and Col count from 0 inside the border of the menu being defined. With a null Select, the
// item's effect has to come from a submenu or from its tag in Present_Main_Menu.
void Menu_Item(int Row, int Col, const char *Text, int SelChar, int Tag, unsigned Mask, void (*Select)(), int Help,
               const char *Id)
{
    if (MNUITM(Row, Col, Text, SelChar, Tag, Mask, Select, 0, Help) != 0)
        Abortm(BuildFunc, 'T', "MnuItm", Id);
}

// ITMTXT is not told which item it describes, so this call comes straight after the item's
// Menu_Item and before any submenu is built, which would define items of its own.
void Item_Text(const char *Text, const char *Id)
{
    if (ITMTXT(Text) != 0)
        Abortm(BuildFunc, 'T', "ItmTxt", Id);
}

// Closes the menu opened by the latest unclosed Menu_Def, so a nested menu must be ended before
// its parent goes on. InitTag names the item the menu opens on.
void Menu_End(int InitTag, int MenuType, const char *Id)
{
    if (MNUEND(InitTag, MenuType, 0, 0, CurSettingsRecord.MenuTextAttr, CurSettingsRecord.MenuSelCharAttr,
               CurSettingsRecord.MenuNoSelAttr, CurSettingsRecord.MenuBarAttr) != 0)
        Abortm(BuildFunc, 'T', "MnuEnd", Id);
}

// The colour components menu: text, select letter and failure identifier of
// each item, in menu order (tags 106 to 125).
struct ColorItem_T {
    const char *Text;
    // Zero leaves the item without a select letter, as in the last two entries.
    int SelChar;
    const char *Id;
};

// The order is part of the meaning: an entry's index gives its row, tag and help category in
// BUILD_SEL_COLORS, so inserting one in the middle renumbers those after it.
const ColorItem_T ColorItems[] = {
    {"Status Window Color", 'S', "CS_1"},   {"Border Color", 'B', "CS_2"},
    {"Main Window Color", 'W', "CS_3"},     {"Title Color", 'T', "CS_4"},
    {"Highlight Color", 'H', "CS_5"},       {"Input Field Color", 'I', "CS_6"},
    {"Shadow Color", 'a', "CS_7"},          {"Current Item Color", 'C', "CS_8"},
    {"Selection Bar Color", 'e', "CS_9"},   {"Select Window Color", 'l', "CS_11"},
    {"Select Window Border", 'n', "CS_11"}, {"Prompt Message Color", 'P', "CS_12"},
    {"Error Message Color", 'r', "CS_13"},  {"Key Defination Color", 'K', "CS_14"},
    {"Menu Border Color", 'M', "CS_15"},    {"Menu Window Color", 'u', "CS_16"},
    {"Menu Text Color", 'x', "CS_17"},      {"Menu Select Character Color", 'o', "CS_18"},
    {"Menu No Select Color ", 0, "CS_19"},  {"Menu Bar Color", 0, "CS_19"},
};

// The reports pull-down: text, select letter, tag and help category.
struct ReportItem_T {
    const char *Text;
    int SelChar;
    int Tag;
    int Help;
    const char *Id;
};

// Here the tag and help category are stored per entry, so entries can be reordered without
// changing what they select. The position sets only the row.
const ReportItem_T ReportItems[] = {
    {" List Accounts", 'A', TAG_LIST_ACCOUNTS, 140, "RS1_1"},
    {" List Expense Codes", 'E', TAG_LIST_EXPCODES, 141, "RS1_2"},
    {" Checking Report", 'C', TAG_CHECKING_REPORT, 142, "RS1_3"},
    {" Expenses Report", 'p', TAG_EXPENSES_REPORT, 143, "RS1_4"},
    {" Assets/Liabilities Report", 'L', TAG_ASSLIB_REPORT, 144, "RS1_5"},
    {" Uncleared Checking Report", 'U', TAG_UNCLEARED_CHECKING, 145, "RS1_6"},
    {" Unpaid Expenses Report", 'n', TAG_UNPAID_EXPENSES, 146, "RS1_7"},
    {" Uncleared Ass/Lib Report", 'c', TAG_UNCLEARED_ASSLIB, 147, "RS1_8"},
};

}  // namespace

// Each BUILD_ call sits between its bar item and the next one, which is what hangs the pull-down
// under that item.
void BUILD_MAIN_MENU()
{
    Menu_Def(4, 4, 8, 74, MENU_BOX_EXPLODE, 6, "MM");
    // The box spans rows 4 to 8, which leaves inner rows 0 to 2: the items stand on row 0 and the
    // descriptive text on row 2.
    if (MNUTXT(2, 1, CurSettingsRecord.MenuTextAttr) != 0)
        Abortm(BuildFunc, 'T', "MnuTxt", "MM");

    Menu_Item(0, 1, "Terminate", 'T', TAG_TERMINATE, MASK_SUB, nullptr, 100, "MM_1");
    Item_Text("Terminate Program Execution", "MM_1");
    BUILD_TERM_SUB1();

    Menu_Item(0, 13, "Backups", 'B', TAG_BACKUPS, MASK_SUB, nullptr, 101, "MM_2");
    Item_Text("Backup And Restore Records/Accounts/All", "MM_2");
    BUILD_BKUP_SUB1();

    Menu_Item(0, 23, "Options", 'O', TAG_OPTIONS, MASK_SUB, nullptr, 102, "MM_3");
    Item_Text("Change Program Characteristics", "MM_3");
    BUILD_CHCHAR_SUB1();

    Menu_Item(0, 33, "Reports", 'R', TAG_REPORTS, MASK_SUB, nullptr, 104, "MM_4");
    Item_Text("Write Info To Printer", "MM_4");
    BUILD_RPT_SUB1();

    // No menu is built under this item or Expense Codes. Their select routine opens a list window
    // where the other bar items have a pull-down.
    Menu_Item(0, 43, "Accounts", 'A', TAG_ACCOUNTS, MASK_SUB, Menu_Select<MAINTAIN_ACCTS>, 105, "MM_5");
    Item_Text("Add/Modify/Delete Accounts", "MM_5");

    Menu_Item(0, 54, "Expense Codes", 'E', TAG_EXPCODES, MASK_SUB, Menu_Select<MAINTAIN_EXPCODES>, 106, "MM_6");
    Item_Text("Add/Modify/Delete Expense Codes", "MM_6");

    Menu_End(TAG_BACKUPS, MENU_BAR, "MM");  // the bar opens on Backups
}

void BUILD_TERM_SUB1()
{
    Menu_Def(9, 9, 12, 20, MENU_BOX, 2, "TRM1");
    Menu_Item(0, 1, "Continue", 'C', TAG_CONTINUE, MASK_NONE, nullptr, 201, "TRM1Y");
    // With no select routine, this item works through its tag: MASK_END ends the menu and the
    // switch turns 100 into STATUS_EXIT.
    Menu_Item(1, 1, "Exit Now", 'E', TAG_EXIT_NOW, MASK_END, nullptr, 200, "TRM1N");
    Menu_End(OPEN_ON_FIRST, MENU_PULLDOWN, "TRM1");
}

void BUILD_BKUP_SUB1()
{
    Menu_Def(9, 9, 15, 55, MENU_BOX, 5, "BS1");
    Menu_Item(0, 1, "Create New Backup", 'C', TAG_BACKUP_CREATE, MASK_END, Menu_Select<BACKUP_CREATE>, 180, "BS1C");
    Menu_Item(1, 1, "Freshen Existing Backup", 'F', TAG_BACKUP_FRESHEN, MASK_END, Menu_Select<BACKUP_FRESHEN>, 181,
              "BS1E");
    Menu_Item(2, 1, "Restore From Backup", 'R', TAG_BACKUP_RESTORE, MASK_END, Menu_Select<BACKUP_RESTORE>, 182, "BS1R");
    Menu_Item(3, 1, "Copy To...", 'T', TAG_BACKUP_COPY_TO, MASK_END, Menu_Select<BACKUP_COPY_TO>, 183, "BS1T");
    Menu_Item(4, 1, "Copy At Exit...", 'A', TAG_BACKUP_COPY_AT_EXIT, MASK_END, Menu_Select<BACKUP_COPY_AT_EXIT>, 184,
              "BS1A");
    Menu_End(OPEN_ON_FIRST, MENU_PULLDOWN, "BS1");
}

void BUILD_CHCHAR_SUB1()
{
    Menu_Def(9, 9, 22, 49, MENU_BOX, 12, "QZR1");
    Menu_Item(0, 0, " Select Date Range For Expenses", 'S', TAG_DATE_RANGE, MASK_END,
              Menu_Select<SET_EXPENSES_DATE_RANGE>, 170, "QZR1_1");
    Menu_Item(1, 0, " Add One Month To Selected Expenses", 'A', TAG_MONTH_COPY, MASK_END,
              Menu_Select<COPY_EXPENSES_CONFIRMED>, 102, "QZR1_2");
    // On a monochrome display the item stays in its row but cannot be selected, so the rows below
    // and the item count of 12 hold for both kinds of display.
    Menu_Item(2, 0, " Set Colors For Windows/Menus/Fields", 'C', TAG_COLORS, GblIsColor ? MASK_NONE : MASK_NOSEL,
              nullptr, 172, "QZR1_5");
    BUILD_SEL_COLORS();
    Menu_Item(3, 0, " Restore Colors To Sane Defaults", 'R', TAG_SANE_COLORS, GblIsColor ? MASK_END : MASK_NOSEL,
              Menu_Select<RESTORE_TO_SANE_COLORS>, 173, "QZR1_6");
    Menu_Item(4, 0, " Set Lines On Screen", 'L', TAG_LINES, MASK_SUB, nullptr, 175, "QZR1_7");
    BUILD_CHCHAR_SELLINES();
    // The text names what choosing the item will do, not the present state: with Mode 1 it offers
    // to turn the mode off. Without a running menu it offers to turn it on.
    const char *ReconText =
        (Current != nullptr && Current->R.Run.Reconcile.Mode != 0) ? " Reconsile Mode Off " : " Reconsile Mode On ";
    // This item, the next one and the split posting item have no select routine; their work is
    // done in the tag switch once the menu has closed.
    Menu_Item(5, 0, ReconText, 'M', TAG_RECONCILE, MASK_END, nullptr, 174, "QZR1_8");
    Menu_Item(6, 0, " Verify Account Totals", 'V', TAG_VERIFY, MASK_END, nullptr, 176, "QZR1_9");
    Menu_Item(7, 0, Splits_Post_On() ? " Stop Posting Split Lines" : " Post Split Lines To Expenses", 'P',
              TAG_SPLIT_POST, MASK_END, nullptr, 343, "QZR1_10");
    Menu_Item(8, 0, Date_Start_Item_Text(), 'N', TAG_DATE_START, MASK_END, Menu_Select<TOGGLE_DATE_START>, 270,
              "QZR1_11");
    Menu_Item(9, 0, Welcome_Item_Text(), 'W', TAG_WELCOME, MASK_END, Menu_Select<TOGGLE_WELCOME>, 271, "QZR1_12");
    // Static, so the text is still there when MNUGET shows the menu after this function has
    // returned. Each build overwrites it. It holds 39 characters, the inner width of the box from
    // column 9 to 49; the fixed words take 12, and snprintf cuts anything past the remaining 27.
    static char OrderText[40];
    std::snprintf(OrderText, sizeof OrderText, " Date Order %s", Date_Order_Words(Date_Display_Order()));
    Menu_Item(10, 0, OrderText, 'D', TAG_DATE_ORDER, MASK_END, Menu_Select<NEXT_DATE_ORDER>, 177, "QZR1_13");
    Menu_Item(11, 0, " Scheduled Entries And What Is Due", 'E', TAG_SCHEDULING, MASK_SUB, nullptr, 369, "QZR1_14");
    BUILD_SCHEDULING_SUB();
    Menu_End(OPEN_ON_FIRST, MENU_PULLDOWN, "QZR1");
}

// The schedules' items, a pull-down of their own beside the Options one.
void BUILD_SCHEDULING_SUB()
{
    // Starts at column 50, just past the right edge of the Options box at 49, so both stay
    // visible.
    Menu_Def(16, 50, 21, 79, MENU_BOX, 4, "QZRSC");
    Menu_Item(0, 0, " Scheduled Entries", 'S', TAG_SCHEDULES, MASK_END, Menu_Select<SCHEDULES_LIST>, 364, "QZRSC_1");
    Menu_Item(1, 0, " What Is Due", 'W', TAG_WHAT_IS_DUE, MASK_END, Menu_Select<WHAT_IS_DUE>, 365, "QZRSC_2");
    Menu_Item(2, 0, " Days Ahead For What Is Due", 'D', TAG_DUE_DAYS, MASK_END, Menu_Select<DUE_DAYS>, 366, "QZRSC_3");
    Menu_Item(3, 0, " Balance Ahead", 'B', TAG_BALANCE_AHEAD, MASK_END, Menu_Select<BALANCE_AHEAD>, 367, "QZRSC_4");
    Menu_End(OPEN_ON_FIRST, MENU_PULLDOWN, "QZRSC");
}

void BUILD_CHCHAR_SELLINES()
{
    Menu_Def(9, 50, 12, 75, MENU_BOX, 2, "QZRSL");
    Menu_Item(0, 1, "25 Lines On Screen", '2', TAG_LINES_25, MASK_END, nullptr, 202, "QZRSL_1");
    Menu_Item(1, 1, "43/50 Lines On Screen", '5', TAG_LINES_50, MASK_END, nullptr, 203, "QZRSL_2");
    Menu_End(OPEN_ON_FIRST, MENU_PULLDOWN, "QZRSL");
}

void BUILD_SEL_COLORS()
{
    // The count follows the table but the box does not: rows 2 to 23 hold exactly the present 20
    // items, so a longer table needs a taller box.
    constexpr int Count = static_cast<int>(sizeof ColorItems / sizeof ColorItems[0]);
    Menu_Def(2, 45, 23, 76, MENU_BOX, Count, "SC");
    // One routine serves all the colours and is passed only the running state, so the tag is what
    // sets the items apart. Title Color, at index 3, gets tag 109 and help category 209.
    for (int I = 0; I < Count; ++I)
        Menu_Item(I, 1, ColorItems[I].Text, ColorItems[I].SelChar, TAG_FIRST_COLOR + I, MASK_END,
                  Menu_Select<SELECT_COLORS>, 206 + I, ColorItems[I].Id);
    Menu_End(TAG_FIRST_COLOR, MENU_POPUP, "SC");
}

void BUILD_RPT_SUB1()
{
    constexpr int Count = static_cast<int>(sizeof ReportItems / sizeof ReportItems[0]);
    // The table's 8 reports plus the 7 items added below make 15, which fills the box from row 7
    // to 23. Another item needs both the 7 and the bottom row raised.
    Menu_Def(7, 9, 23, 38, MENU_BOX, Count + 7, "RS1");
    for (int I = 0; I < Count; ++I)
        Menu_Item(I, 0, ReportItems[I].Text, ReportItems[I].SelChar, ReportItems[I].Tag, MASK_END,
                  Menu_Select<PRT_RPTS>, ReportItems[I].Help, ReportItems[I].Id);
    // Where the reports go, and statements in and registers out.
    Menu_Item(Count, 0,
              (Current != nullptr ? Current->R.Run : GblRun).ReportsToScreen ? " Send Reports To Printer"
                                                                             : " Send Reports To Screen",
              'S', TAG_REPORTS_TO, MASK_END, Menu_Select<TOGGLE_REPORTS_CONFIRMED>, 151, "RS1_9");
    Menu_Item(Count + 1, 0, " Import Bank Statement", 'I', TAG_IMPORT, MASK_END, Menu_Select<IMPORT_STATEMENT>, 148,
              "RS1_10");
    Menu_Item(Count + 2, 0, " Export To CSV", 'x', TAG_EXPORT_CSV, MASK_END, Menu_Select<EXPORT_CSV>, 149, "RS1_11");
    Menu_Item(Count + 3, 0, " Export Journal", 'J', TAG_EXPORT_JOURNAL, MASK_END, Menu_Select<EXPORT_JOURNAL>, 150,
              "RS1_12");
    Menu_Item(Count + 4, 0, " Account Register", 'R', TAG_ACCOUNT_REGISTER, MASK_END, Menu_Select<ACCOUNT_REGISTER>,
              262, "RS1_13");
    // The views of where the money goes.
    Menu_Item(Count + 5, 0, " Spending By Code", 'g', TAG_SPENDING, MASK_END, Menu_Select<SPENDING_BY_CODE>, 158,
              "RS1_14");
    Menu_Item(Count + 6, 0, " Net Worth", 'W', TAG_NET_WORTH, MASK_END, Menu_Select<NET_WORTH>, 159, "RS1_15");
    Menu_End(OPEN_ON_FIRST, MENU_PULLDOWN, "RS1");
}

// Does no work itself: the status is recorded by Run_Menu_Action and returned by
// Present_Main_Menu, so the caller acts on it after the menu has ended.
uint8_t ACCOUNT_REGISTER(Running_T &)
{
    return STATUS_ACCTVIEW;
}

// Runs a select routine on the state of the open menu and records its answer. The status must be
// kept here because MNUGET gives back only a tag.
void Run_Menu_Action(MenuAction_T Action)
{
    // This test has to come first, as the lines below use Current without checking it.
    if (Current == nullptr)
        Abortm("Run_Menu_Action", 'L', "no menu", "");
    const uint8_t Status = Action(Current->R);
    // STATUS_KEEP leaves an earlier action's status standing; any other value replaces it, so the
    // last routine with something to report wins.
    if (Status != STATUS_KEEP)
        Current->Status = Status;
}

// Gives null when no menu is open. The pointer is to the state passed to Present_Main_Menu and
// should not be kept after that call returns.
Running_T *Menu_Running()
{
    return Current != nullptr ? &Current->R : nullptr;
}

uint8_t Present_Main_Menu(Running_T &R)
{
    AllWindows_T &AllWindows = R.AllWindows;
    MenuRun_T Run{R, STATUS_NONE};
    // The menu is this run's own until it returns, on every path.
    struct Scope_T {
        // Holds the previous value of Current, not just null, so a run started inside another
        // hands back to the outer one. It must be captured before Current is set below; otherwise
        // it would restore a pointer to the local Run after that has gone.
        MenuRun_T *Was;
        ~Scope_T() { Current = Was; }
    } Scope{Current};
    Current = &Run;
    // Worked out on each opening and before the build, which uses it to decide whether the colour
    // items can be selected.
    GblIsColor = (_HdwCtl.hflg & HDW_MONO) ? 0 : 1;

    BUILD_MAIN_MENU();

    int Tag = MNUGET();
    // Only negative values are failures; 0 is a valid tag, that of Terminate.
    if (Tag < 0)
        Abortm("Present_Main_Menu", 'T', "MnuGet", "");

    // Runs after the select routines, so a case that assigns Run.Status overrides what they
    // recorded, while one that does not leaves it in place.
    switch (Tag) {
    case TAG_DATE_RANGE:  // the date range was asked for: the expense register is rebuilt
        Run.Status = STATUS_REFILL;
        break;
    case TAG_RECONCILE:  // reconcile mode on or off
        // The store is asked only when the mode is about to be turned on. Turning it off skips the
        // question, so a read-only store cannot keep the user in reconcile mode.
        if (Run.R.Run.Reconcile.Mode == 0 && Store_Refuse_Change())
            break;  // read-only: reconciling stores the statement
        Run.R.Run.Reconcile.Mode = Run.R.Run.Reconcile.Mode == 0 ? 1 : 0;
        MainW_Draw_Lines(AllWindows);
        Run.Status = STATUS_REFILL;
        break;
    case TAG_VERIFY: Run.Status = STATUS_VERIFY; break;
    case TAG_SPLIT_POST:  // split lines posted to the expense accounts, or no longer
        // Stores the opposite of the present setting and leaves the status alone. The item's text
        // follows Splits_Post_On, so it is worded the other way when the menu is next built.
        if (!Store_Refuse_Change())
            Pref_Set_Int(R.AllFiles, SPLIT_POST_PREF, Splits_Post_On() ? 0 : 1);
        break;
    case TAG_EXIT_NOW: Run.Status = STATUS_EXIT; break;
    case TAG_LINES_25: Run.Status = STATUS_LINES_25; break;
    case TAG_LINES_50: Run.Status = STATUS_LINES_50; break;
    default:  // Esc, or an item whose select routine has set the status
        break;
    }
    return Run.Status;
}
