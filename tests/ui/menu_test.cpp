// Menus through the headless backend: a bar with pull-downs, nested
// menus, masks, select routines and queued keys.
#include "ui/menu.h"
#include "ui/ui.h"
#include "ui/uicore.h"
#include "tests/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Tests tell the parts of a menu apart by these attributes, so text, select letter, dim item,
// current bar and description must all differ. Border and select letter share a value, which does
// no harm because no test compares the two.
constexpr int kBorder = 0x1E, kWin = 0x1F, kText = 0x17, kSel = 0x1E, kNoSel = 0x18, kBar = 0x70, kDesc = 0x1A;

// Select routines take no arguments and return nothing, so they report through these globals.
// SetUp resets them, and a test that runs several menus clears the log itself.
std::vector<std::string> g_log;
bool g_menu_visible = false;  // the bar was on screen while a routine ran
int g_tag_seen = -1;          // _MnuCtl.tag while a routine ran

// What the Accounts / Expense Codes routines put into the keyboard queue.
std::vector<unsigned> g_acct_queue, g_exp_queue;
// What they ask the menu to do once they return (MNUAFTER).
int g_acct_after = MNU_STAY, g_exp_after = MNU_STAY;

// An empty list must leave the queue alone, so that a routine without keys of its own changes
// nothing. Otherwise old keys go first, and the menu then reads exactly this list before it
// returns to the script.
void queue(const std::vector<unsigned> &keys)
{
    if (keys.empty())
        return;
    KQUECLR();
    for (unsigned k : keys)
        KQUEPUT(k);
}

void note_state()
{
    // Row 5 is the first row inside the bar's window, which starts at row 4. The values are copied
    // here because the menu moves on or closes once the routine returns.
    g_menu_visible = ui_screen_row(5).find("Terminate") != std::string::npos;
    g_tag_seen = _MnuCtl.tag;
}

void sel_routine()
{
    note_state();
    g_log.push_back("sel:" + std::to_string(_MnuCtl.tag));
}
void acct_routine()
{
    note_state();
    g_log.push_back("acct");
    queue(g_acct_queue);
    MNUAFTER(g_acct_after);
}
void exp_routine()
{
    note_state();
    g_log.push_back("exp");
    queue(g_exp_queue);
    MNUAFTER(g_exp_after);
}

#define OK(call) ASSERT_EQ((call), 0) << #call

// A tree shaped like the program's main menu.
void build_tree()
{
    // Order gives the tree its shape: MNUDEF straight after an item hangs a menu on that item, and
    // MNUEND closes the innermost open one. The last argument is the number of items directly in
    // this menu. The bar has six; items of nested menus count towards their own menu.
    OK(MNUDEF(4, 4, 8, 74, BOX_DOUBLE | BOX_EXPLODE, kBorder, kWin, nullptr, 6));
    // Position within the text area: the window starts at row 4, column 4, and the border takes
    // one of each, so row 2, column 1 is screen row 7, column 6.
    OK(MNUTXT(2, 1, kDesc));

    // The number after the letter is the tag that MNUGET returns, and the last one is the help
    // category while the item is current. The categories differ from the tags so that a test can
    // tell which of the two was used.
    OK(MNUITM(0, 1, "Terminate", 'T', 0, ITM_AUTO, nullptr, 0, 100));
    OK(ITMTXT("Terminate Program Execution"));
    OK(MNUDEF(9, 9, 12, 20, BOX_DOUBLE, kBorder, kWin, nullptr, 2));
    // Has neither ITM_END nor a routine, so choosing it leaves the menu open.
    OK(MNUITM(0, 1, "Continue", 'C', 101, 0, nullptr, 0, 201));
    OK(MNUITM(1, 1, "Exit Now", 'E', 100, ITM_END, nullptr, 0, 200));
    // No item here has tag 1, so the menu starts on its first item. The pull-downs below that also
    // give 1 behave the same way.
    OK(MNUEND(1, 0x2A, 0, 0, kText, kSel, kNoSel, kBar));

    OK(MNUITM(0, 13, "Backups", 'B', 1, ITM_AUTO, nullptr, 0, 101));
    OK(ITMTXT("Backup And Restore"));
    OK(MNUDEF(9, 9, 13, 55, BOX_DOUBLE, kBorder, kWin, nullptr, 3));
    // A letter of 0 means the item has no select letter and is reached with the arrow keys or the
    // mouse.
    OK(MNUITM(0, 1, "Create", 0, 80, 0, nullptr, 0, 180));
    OK(MNUITM(1, 1, "Freshen", 'F', 81, ITM_NOSEL, nullptr, 0, 181));
    OK(MNUITM(2, 1, "Restore", 0, 82, 0, nullptr, 0, 182));
    OK(MNUEND(1, 0x2A, 0, 0, kText, kSel, kNoSel, kBar));

    OK(MNUITM(0, 23, "Options", 'O', 2, ITM_AUTO, nullptr, 0, 102));
    OK(ITMTXT("Change Program Characteristics"));
    OK(MNUDEF(9, 9, 14, 49, BOX_DOUBLE, kBorder, kWin, nullptr, 4));
    OK(MNUITM(0, 0, " Select Date Range", 'S', 70, ITM_END, sel_routine, 0, 170));
    // Opens the nested menu defined next. It has no ITM_END and no routine, so going into that
    // menu is all that choosing it does.
    OK(MNUITM(1, 0, " Set Colors", 'C', 72, 0, nullptr, 0, 172));
    OK(MNUDEF(2, 45, 23, 76, BOX_DOUBLE, kBorder, kWin, nullptr, 2));
    OK(MNUITM(0, 1, "Status Window Color", 'S', 106, ITM_END, sel_routine, 0, 206));
    OK(MNUITM(1, 1, "Menu Bar Color", 0, 125, ITM_END, sel_routine, 0, 225));
    // This menu does have an item with the initial tag, 106, so Enter straight after opening
    // chooses that one.
    OK(MNUEND(106, 0x22, 0, 0, kText, kSel, kNoSel, kBar));
    OK(MNUITM(2, 0, " Set Lines On Screen", 'L', 75, ITM_AUTO, nullptr, 0, 175));
    OK(MNUDEF(9, 50, 12, 75, BOX_DOUBLE, kBorder, kWin, nullptr, 2));
    OK(MNUITM(0, 1, "25 Lines On Screen", '2', 102, ITM_END, nullptr, 0, 202));
    OK(MNUITM(1, 1, "43/50 Lines On Screen", '5', 103, ITM_END, nullptr, 0, 203));
    OK(MNUEND(1, 0x2A, 0, 0, kText, kSel, kNoSel, kBar));
    OK(MNUITM(3, 0, " Verify Account Totals", 'V', 76, ITM_END, nullptr, 0, 176));
    OK(MNUEND(1, 0x2A, 0, 0, kText, kSel, kNoSel, kBar));

    OK(MNUITM(0, 33, "Reports", 'R', 4, ITM_AUTO, nullptr, 0, 104));
    OK(ITMTXT("Write Info To Printer"));
    OK(MNUDEF(9, 9, 13, 38, BOX_DOUBLE, kBorder, kWin, nullptr, 3));
    OK(MNUITM(0, 0, " List Accounts", 'A', 40, ITM_END, sel_routine, 0, 140));
    // The letter is matched by case, so it is the small p of "Expenses" that is marked and not a
    // letter of "Report".
    OK(MNUITM(1, 0, " Expenses Report", 'p', 43, ITM_END, sel_routine, 0, 143));
    OK(MNUITM(2, 0, " Uncleared Ass/Lib Report", 'c', 47, ITM_END, sel_routine, 0, 147));
    OK(MNUEND(1, 0x2A, 0, 0, kText, kSel, kNoSel, kBar));

    OK(MNUITM(0, 43, "Accounts", 'A', 5, ITM_AUTO, acct_routine, 0, 105));
    OK(ITMTXT("Add/Modify/Delete Accounts"));
    OK(MNUITM(0, 54, "Expense Codes", 'E', 6, ITM_AUTO, exp_routine, 0, 106));
    OK(ITMTXT("Add/Modify/Delete Expense Codes"));
    // Tag 1 makes Backups the current item at the start. Key scripts count from there: one Left
    // reaches Terminate, one Right reaches Options.
    OK(MNUEND(1, 1, 0, 0, kText, kSel, kNoSel, kBar));
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_use_headless(25, 0);
        ASSERT_EQ(UIINIT(), 0);
        g_log.clear();
        g_acct_queue.clear();
        g_exp_queue.clear();
        g_acct_after = g_exp_after = MNU_STAY;
        g_menu_visible = false;
        g_tag_seen = -1;
        build_tree();
    }
    void TearDown() override { UIEND(); }

    // Both helpers add to the end of the script, so a test can mix letters and special keys by
    // calling them in turn.
    static void keys(std::vector<unsigned> k) { ui_script_keys(k); }
    static void text(const char *t) { ui_script_keys(ui_text_keys(t)); }
    // Screen characters of a row from a column.
    static std::string at(int row, int col, size_t n)
    {
        std::string s;
        for (size_t i = 0; i < n; i++)
            s.push_back(char(ui_screen_char(row, col + int(i))));
        return s;
    }
    // Run the menu until the key script runs out, leaving it on screen.
    static void run_open() { EXPECT_THROW(MNUGET(), ui_script_end); }
};

// Bar: text area from screen row 5, column 5.  Pull-downs at 9,9: text
// area from 10,10.
TEST_F(MenuTest, BarShowsItemsLettersAndDescription)
{
    run_open();
    EXPECT_EQ(at(5, 6, 9), "Terminate");
    EXPECT_EQ(at(5, 18, 7), "Backups");
    EXPECT_EQ(at(5, 28, 7), "Options");
    EXPECT_EQ(at(5, 38, 7), "Reports");
    EXPECT_EQ(at(5, 48, 8), "Accounts");
    EXPECT_EQ(at(5, 59, 13), "Expense Codes");
    EXPECT_EQ(ui_screen_char(4, 4), 0xC9);  // double border
    // The item whose tag is the initial tag (1) is current.
    EXPECT_EQ(_MnuCtl.tag, 1);
    // On the current item the bar colour covers the whole text, select letter included, so the B
    // does not show in the letter colour.
    EXPECT_EQ(ui_screen_attr(5, 18), kBar);
    EXPECT_EQ(ui_screen_attr(5, 24), kBar);
    // Select letters in their colour, the rest in the text colour.
    EXPECT_EQ(ui_screen_attr(5, 6), kSel);
    EXPECT_EQ(ui_screen_attr(5, 7), kText);
    EXPECT_EQ(ui_screen_attr(5, 59), kSel);
    EXPECT_EQ(ui_screen_attr(5, 60), kText);
    // The description line shows the current item's description.
    EXPECT_EQ(at(7, 6, 19), "Backup And Restore ");
    EXPECT_EQ(ui_screen_attr(7, 6), kDesc);
}

TEST_F(MenuTest, LeftRightMoveAlongTheBarAndWrap)
{
    // The first Left goes from Backups to Terminate, the second wraps round to the last item.
    // Backups must then have its letter and text colours back.
    keys({KC_LEFT, KC_LEFT});
    run_open();
    EXPECT_EQ(_MnuCtl.tag, 6);
    EXPECT_EQ(ui_screen_attr(5, 59), kBar);
    EXPECT_EQ(ui_screen_attr(5, 18), kSel);
    EXPECT_EQ(ui_screen_attr(5, 19), kText);
    EXPECT_EQ(at(7, 6, 31), "Add/Modify/Delete Expense Codes");
}

TEST_F(MenuTest, DescriptionLineIsClearedForTheNextItem)
{
    // The description of Options has 30 characters and that of Terminate 27, so three old
    // characters would remain if the line were not blanked. The 32 compared columns include them.
    // The first key also shows that the grey variant of an arrow key works like the plain one.
    keys({KC_RIGHT | KC_GREY, KC_HOME});
    run_open();
    EXPECT_EQ(_MnuCtl.tag, 0);
    EXPECT_EQ(at(7, 6, 32), "Terminate Program Execution     ");
}

// The menu runs with these keys and must return the result and leave the log given here. The
// struct of the same name in the key tests does not clash, as both are in unnamed namespaces.
struct KeyCase {
    const char *name;
    std::vector<unsigned> keys;
    int result;
    std::vector<std::string> log;
};

TEST_F(MenuTest, ChoosingAndLeaving)
{
    auto T = [](const char *s) { return ui_text_keys(s); };
    auto cat = [](std::vector<std::vector<unsigned>> parts) {
        std::vector<unsigned> v;
        for (auto &p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    const KeyCase cases[] = {
        {"esc on the bar", {KC_ESC}, 0, {}},
        {"down opens, esc steps back, esc ends", {KC_LEFT, KC_DOWN, KC_ESC, KC_ESC}, 0, {}},
        {"enter opens, end item returns its tag", {KC_LEFT, KC_ENTER, KC_DOWN, KC_ENTER}, 100, {}},
        {"letter chooses in the pull-down", cat({{KC_LEFT, KC_DOWN}, T("E")}), 100, {}},
        {"letters on the bar open", T("TE"), 100, {}},
        {"item without end mask does nothing", cat({T("TC"), {KC_ESC, KC_ESC}}), 0, {}},
        {"a letter in the other case, where no two items share it", T("rP"), 43, {"sel:43"}},
        {"lowercase letter", T("Rc"), 47, {"sel:47"}},
        {"up wraps in the pull-down", cat({T("R"), {KC_UP, KC_ENTER}}), 47, {"sel:47"}},
        {"end and home in the pull-down", cat({T("R"), {KC_END, KC_HOME, KC_DOWN, KC_KP_ENTER}}), 43, {"sel:43"}},
        {"not selectable: letter ignored", cat({T("BF"), {KC_ESC, KC_ESC}}), 0, {}},
        {"bar routine runs, menu stays", cat({T("A"), {KC_ESC}}), 0, {"acct"}},
        {"nested menu: esc steps back twice", cat({T("OC"), {KC_ESC, KC_ESC, KC_ESC}}), 0, {}},
        {"nested menu item", cat({T("OC"), {KC_DOWN, KC_ENTER}}), 125, {"sel:125"}},
        {"nested menu starts on its initial tag", cat({T("OC"), {KC_ENTER}}), 106, {"sel:106"}},
        {"right in a menu opened out of a pull-down moves along the bar",
         cat({T("OC"), {KC_RIGHT}, T("A")}),
         40,
         {"sel:40"}},
        {"left in a menu opened out of a pull-down moves along the bar",
         cat({T("OC"), {KC_LEFT, KC_LEFT}, T("E")}),
         100,
         {}},
        {"nested pull-down", T("OL5"), 103, {}},
        {"end item without routine", T("OV"), 76, {}},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        build_tree();
        ui_script_keys(c.keys);
        EXPECT_EQ(MNUGET(), c.result);
        EXPECT_EQ(ui_script_left(), 0u);
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(WHANDLE(), 0);  // every menu window closed
    }
}

TEST_F(MenuTest, NotSelectableItemIsSkippedAndShownDim)
{
    // Create is current when the pull-down opens, so a single Down passes over Freshen and lands
    // on Restore, tag 82.
    text("B");
    keys({KC_DOWN});
    run_open();
    EXPECT_EQ(_MnuCtl.tag, 82);
    EXPECT_EQ(at(11, 11, 7), "Freshen");
    EXPECT_EQ(ui_screen_attr(11, 11), kNoSel);  // no letter colour either
    EXPECT_EQ(ui_screen_attr(12, 11), kBar);
}

TEST_F(MenuTest, PullDownShowsItsItems)
{
    text("R");
    run_open();
    EXPECT_EQ(at(10, 10, 14), " List Accounts");
    EXPECT_EQ(at(11, 10, 16), " Expenses Report");
    EXPECT_EQ(ui_screen_attr(10, 10), kBar);
    // The text starts at column 10 with a space, so the p of " Expenses" is three columns on, at
    // 13.
    EXPECT_EQ(ui_screen_attr(11, 13), kSel);  // the p
    EXPECT_EQ(ui_screen_attr(11, 12), kText);
    // The pull-down defines no description line of its own, so the bar's line keeps describing
    // Reports.
    EXPECT_EQ(at(7, 6, 21), "Write Info To Printer");
    EXPECT_EQ(_MnuCtl.level, 1);
}

TEST_F(MenuTest, SelectRoutineRunsWithTheMenuOpen)
{
    text("RA");
    EXPECT_EQ(MNUGET(), 40);
    EXPECT_TRUE(g_menu_visible);
    // The tag is already that of the chosen item when its routine is called, so one routine can
    // serve many items and tell them apart by it.
    EXPECT_EQ(g_tag_seen, 40);
    EXPECT_EQ(ui_screen_row(5).find("Terminate"), std::string::npos);  // closed afterwards
}

TEST_F(MenuTest, LeftRightInAPullDownMoveTheBarAndOpenTheNext)
{
    // Options open; Right moves to Reports and opens it; A chooses there.
    keys({KC_RIGHT, KC_DOWN, KC_RIGHT});
    text("A");
    EXPECT_EQ(MNUGET(), 40);
    EXPECT_EQ(g_log, std::vector<std::string>{"sel:40"});

    // From Reports' pull-down Right reaches Accounts, whose routine runs;
    // the bar then stays on Accounts.
    g_log.clear();
    build_tree();
    // Right to Options, Down opens it, Right opens Reports, and the last Right reaches Accounts.
    // That item has no pull-down, so arriving there from an open one runs its routine instead.
    keys({KC_RIGHT, KC_DOWN, KC_RIGHT, KC_RIGHT});
    run_open();
    EXPECT_EQ(g_log, std::vector<std::string>{"acct"});
    EXPECT_EQ(_MnuCtl.tag, 5);

    // Left from Terminate's pull-down wraps to Expense Codes.
    g_log.clear();
    build_tree();
    text("T");
    // One Esc is enough, because after the routine only the bar is open.
    keys({KC_LEFT, KC_ESC});
    EXPECT_EQ(MNUGET(), 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"exp"});

    // A nested pull-down passes Left/Right to the bar.
    g_log.clear();
    build_tree();
    // Two menus are open below the bar at this point. Right closes both and opens Reports, where p
    // is a valid letter.
    text("OL");
    keys({KC_RIGHT});
    text("p");
    EXPECT_EQ(MNUGET(), 43);
    EXPECT_EQ(ui_script_left(), 0u);
}

// Queued keys are read before typed ones, so whatever remains in typed is used only after a
// routine's list is finished.
struct QueueCase {
    const char *name;
    std::vector<unsigned> acct, exp;  // what each routine queues
    const char *typed;                // keys of the script
    int result;
    std::vector<std::string> log;
};

TEST_F(MenuTest, KeysQueuedByRoutinesDriveTheMenu)
{
    // In the first case A runs the Accounts routine, whose Right and Down move to Expense Codes
    // and run that one, and its Esc ends the menu with 0. In the "EE" case the queued Right wraps
    // to Terminate and Down opens it before the second E is read, so that E is Exit Now and not
    // Expense Codes again.
    const QueueCase cases[] = {
        {"right+down opens the next item", {KC_RIGHT, KC_DOWN}, {KC_ESC}, "A", 0, {"acct", "exp"}},
        {"grey right+down", {KC_RIGHT | KC_GREY, KC_DOWN}, {KC_ESC}, "A", 0, {"acct", "exp"}},
        {"tab+down", {KC_TAB, KC_DOWN}, {KC_ESC}, "A", 0, {"acct", "exp"}},
        {"left+down opens the pull-down before", {KC_LEFT, KC_DOWN}, {}, "Ap", 43, {"acct", "sel:43"}},
        {"shift-tab+down", {KC_SHIFT_TAB, KC_DOWN}, {}, "Ap", 43, {"acct", "sel:43"}},
        {"wrap to the first item", {}, {KC_RIGHT, KC_DOWN}, "EE", 100, {"exp"}},
        {"queued esc ends with 0", {KC_ESC}, {}, "A", 0, {"acct"}},
    };
    for (const QueueCase &c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        g_acct_queue = c.acct;
        g_exp_queue = c.exp;
        build_tree();
        text(c.typed);
        EXPECT_EQ(MNUGET(), c.result);
        EXPECT_EQ(ui_script_left(), 0u);
        EXPECT_EQ(g_log, c.log);
    }
}

// A select routine steers the menu through MNUAFTER as the keys it could
// queue would: along the bar and into the neighbour, or out of the menu.
TEST_F(MenuTest, RoutinesSteerTheMenuOnReturn)
{
    struct AfterCase {
        const char *name;
        int acct, exp;
        const char *typed;
        int result;
        std::vector<std::string> log;
    };
    const AfterCase cases[] = {
        {"right opens the next item", MNU_MOVE_RIGHT, MNU_LEAVE, "A", 0, {"acct", "exp"}},
        {"left opens the pull-down before", MNU_MOVE_LEFT, MNU_STAY, "Ap", 43, {"acct", "sel:43"}},
        {"right wraps to the first item", MNU_STAY, MNU_MOVE_RIGHT, "EE", 100, {"exp"}},
        {"leave ends with 0", MNU_LEAVE, MNU_STAY, "A", 0, {"acct"}},
        {"stay waits for a key", MNU_STAY, MNU_STAY, "A\x1b", 0, {"acct"}},
    };
    for (const AfterCase &c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        g_acct_after = c.acct;
        g_exp_after = c.exp;
        build_tree();
        text(c.typed);
        EXPECT_EQ(MNUGET(), c.result);
        EXPECT_EQ(ui_script_left(), 0u);
        EXPECT_EQ(g_log, c.log);
    }
    // Outside a select routine it changes nothing.
    MNUAFTER(MNU_LEAVE);
    g_acct_after = MNU_STAY;
    build_tree();
    text("A\x1b");
    EXPECT_EQ(MNUGET(), 0);
    EXPECT_EQ(ui_script_left(), 0u);
}

TEST_F(MenuTest, MouseClicksChooseItemsElsewhereIgnored)
{
    // Clicks are matched against what is on screen at that moment. "Reports" covers columns 38 to
    // 44, so column 40 hits it. Its pull-down ends at column 38, so the same column on row 10 is
    // outside and must neither choose nor close anything.
    ui_script_mouse(MOU_LCLICK, 20, 70);  // outside every menu
    ui_script_mouse(MOU_LCLICK, 5, 40);   // "Reports" on the bar
    ui_script_mouse(MOU_LCLICK, 10, 40);  // beside the pull-down's items
    ui_script_mouse(MOU_LCLICK, 11, 12);  // " Expenses Report"
    EXPECT_EQ(MNUGET(), 43);
    EXPECT_EQ(ui_script_left(), 0u);

    // A click on the bar while a pull-down is open chooses that bar item.
    g_log.clear();
    build_tree();
    text("T");
    ui_script_mouse(MOU_LCLICK, 5, 50);  // "Accounts"
    keys({KC_ESC});
    EXPECT_EQ(MNUGET(), 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"acct"});

    // A click on a non-selectable item does nothing.
    build_tree();
    text("B");
    ui_script_mouse(MOU_LCLICK, 11, 12);  // "Freshen"
    keys({KC_ESC, KC_ESC});
    EXPECT_EQ(MNUGET(), 0);
    EXPECT_EQ(ui_script_left(), 0u);
}

TEST_F(MenuTest, HelpCategoryIsTheCurrentItems)
{
    testdir::TempDir dir;
    // The file is opened by its bare name, the same one HLPDEF gets, so both refer to the
    // temporary directory created above.
    FILE *f = std::fopen("HELP.NDX", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("@penwick-help 1\n@category 200\nExit help\n", f);
    std::fclose(f);
    // Static because a function of a local struct cannot use the test's automatic variables. For
    // the same reason it is cleared before use.
    static std::vector<int> shown;
    struct R {
        static void open() { shown.push_back(HLPCUR()); }
    };
    shown.clear();
    ASSERT_EQ(HLPDEF("HELP.NDX", KC_F1, 0x07, 0x07, 0x07, 0x0F, 0x70, BOX_DOUBLE, R::open), 0);

    keys({KC_F1, KC_ESC});              // Backups is current
    keys({KC_LEFT, KC_DOWN, KC_DOWN});  // Exit Now
    // The first Esc closes the help window, the other two close the pull-down and the bar.
    keys({KC_F1, KC_ESC, KC_ESC, KC_ESC});
    EXPECT_EQ(MNUGET(), 0);
    EXPECT_EQ(shown, (std::vector<int>{101, 200}));
    // Categories set while items were current must be gone once the menu has ended, or later help
    // would show a menu topic.
    EXPECT_EQ(HLPCUR(), 0);
}

TEST_F(MenuTest, MenusCoverAndRestoreTheScreen)
{
    // The tree from SetUp is discarded by a fresh definition below.
    int w = WOPEN(0, 0, 24, 79, BOX_NONE, 0x07, 0x07);
    ASSERT_GT(w, 0);
    WPRINTS(5, 6, 0x07, "underneath");
    build_tree();
    text("R");
    keys({KC_ESC, KC_ESC});
    EXPECT_EQ(MNUGET(), 0);
    EXPECT_EQ(at(5, 6, 10), "underneath");
    EXPECT_EQ(WHANDLE(), w);
}

TEST_F(MenuTest, BadDefinitionsAreRefused)
{
    // SetUp's tree is complete; run it away first.
    keys({KC_ESC});
    ASSERT_EQ(MNUGET(), 0);
    // The run above used up the tree, which leaves nothing to start.
    EXPECT_EQ(MNUGET(), -1);                                   // nothing built
    EXPECT_EQ(MNUITM(0, 0, "x", 0, 1, 0, nullptr, 0, 0), -1);  // no menu begun
    EXPECT_EQ(ITMTXT("x"), -1);
    EXPECT_EQ(MNUEND(0, 1, 0, 0, 7, 7, 7, 7), -1);
    EXPECT_EQ(MNUTXT(0, 0, 7), -1);
    EXPECT_EQ(MNUDEF(4, 4, 8, 74, 1, 7, 7, nullptr, 0), -1);  // no items
    ASSERT_EQ(MNUDEF(4, 4, 8, 74, 1, 7, 7, nullptr, 1), 0);
    // A nested menu belongs to the item before it, so there is nothing to hang this one on yet.
    EXPECT_EQ(MNUDEF(9, 9, 12, 20, 1, 7, 7, nullptr, 1), -1);  // before any item
    EXPECT_EQ(MNUEND(0, 1, 0, 0, 7, 7, 7, 7), -1);             // no items yet
    // A refused item does not take up a place: the menu has room for one, and the next call still
    // succeeds.
    EXPECT_EQ(MNUITM(0, 0, nullptr, 0, 1, 0, nullptr, 0, 0), -1);
    ASSERT_EQ(MNUITM(0, 0, "one", 'o', 1, ITM_END, nullptr, 0, 0), 0);
    EXPECT_EQ(MNUITM(0, 5, "two", 't', 2, ITM_END, nullptr, 0, 0), -1);  // full
    // Running an unfinished tree fails and also throws it away, so the next MNUITM finds no menu
    // to add to, where before it found a full one.
    EXPECT_EQ(MNUGET(), -1);                                             // not ended: discarded
    EXPECT_EQ(MNUITM(0, 5, "two", 't', 2, ITM_END, nullptr, 0, 0), -1);
    // A complete one-item tree runs.
    ASSERT_EQ(MNUDEF(4, 4, 8, 74, 1, 7, 7, nullptr, 1), 0);
    ASSERT_EQ(MNUITM(0, 0, "one", 'o', 9, ITM_END, nullptr, 0, 0), 0);
    ASSERT_EQ(MNUEND(0, 1, 0, 0, 7, 7, 7, 7), 0);
    text("o");
    EXPECT_EQ(MNUGET(), 9);
}

TEST_F(MenuTest, RoutineMayRunAMenuOfItsOwn)
{
    static int inner = -1;
    struct R {
        static void run()
        {
            // The outer menu is still open and running here. Defining a second tree must not
            // disturb it, so building a tree has to be separate from running one.
            MNUDEF(15, 10, 18, 30, BOX_SINGLE, 7, 7, nullptr, 1);
            MNUITM(0, 0, "Inner", 'I', 55, ITM_END, nullptr, 0, 0);
            MNUEND(0, MNU_VERTICAL, 0, 0, 7, 7, 7, 7);
            inner = MNUGET();
        }
    };
    OK(MNUDEF(4, 4, 8, 74, BOX_DOUBLE, 7, 7, nullptr, 1));
    OK(MNUITM(0, 1, "Outer", 'O', 3, ITM_END, R::run, 0, 0));
    OK(MNUEND(0, MNU_HORIZONTAL, 0, 0, 7, 7, 7, 7));
    // The outer menu reads O and its routine's menu reads I. Each MNUGET must return its own tag,
    // 3 and 55, although the inner run changed the menu state in between.
    text("OI");
    EXPECT_EQ(MNUGET(), 3);
    EXPECT_EQ(inner, 55);
}

TEST_F(MenuTest, OpenRoutineAndBarWidth)
{
    static int calls = 0;
    struct R {
        static void open()
        {
            calls++;
            WTITLE(" Menu ", TTL_CENTER, 0x1F);
        }
    };
    // A static keeps its value when the tests are repeated in one process, so the count starts
    // afresh here.
    calls = 0;
    OK(MNUDEF(2, 2, 6, 30, BOX_SINGLE, 7, 7, R::open, 2));
    OK(MNUITM(0, 0, "ab", 'a', 1, ITM_END, nullptr, 0, 0));
    OK(MNUITM(1, 0, "cd", 'c', 2, ITM_END, nullptr, 0, 0));
    // The 10 is the bar's width and the 2 the text's offset in it. The text area starts at column
    // 3, so the bar covers columns 3 to 12 and the text starts at column 5, on items that are not
    // current as well.
    OK(MNUEND(2, MNU_VERTICAL, 10, 2, kText, kSel, kNoSel, kBar));
    run_open();
    EXPECT_EQ(calls, 1);
    EXPECT_NE(ui_screen_row(2).find(" Menu "), std::string::npos);
    // Item 2 is current: its bar is 10 columns with the text 2 in.
    EXPECT_EQ(at(4, 3, 10), "  cd      ");
    EXPECT_EQ(ui_screen_attr(4, 3), kBar);
    EXPECT_EQ(ui_screen_attr(4, 12), kBar);
    EXPECT_EQ(ui_screen_attr(3, 5), kSel);
}

}  // namespace

namespace {

// A pull-down whose letters C and c name two items, and x one.
void build_letters(int tattr, int scattr)
{
    OK(MNUDEF(2, 2, 6, 30, BOX_SINGLE, 0x07, tattr, nullptr, 3));
    OK(MNUITM(0, 0, " Checking", 'C', 1, ITM_END, nullptr, 0, 0));
    OK(MNUITM(1, 0, " Uncleared", 'c', 2, ITM_END, nullptr, 0, 0));
    OK(MNUITM(2, 0, " Export", 'x', 3, ITM_END, nullptr, 0, 0));
    OK(MNUEND(1, MNU_VERTICAL, 20, 0, tattr, scattr, 0x08, 0x0F));
}

TEST(MenuLetters, EitherCaseWhereNoTwoItemsShareTheLetter)
{
    ui_use_headless(25, 0);
    ASSERT_EQ(UIINIT(), 0);
    struct Case {
        const char *typed;
        int tag;
    } const cases[] = {{"x", 3}, {"X", 3}, {"C", 1}, {"c", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        build_letters(0x17, 0x1E);
        ui_script_keys(ui_text_keys(c.typed));
        EXPECT_EQ(MNUGET(), c.tag);
    }
    UIEND();
}

TEST(MenuLetters, SelectLettersStandOutOnAMonochromeDisplay)
{
    // Black on grey with red letters: one look in monochrome (reverse), so
    // the letters are shown bold or underlined; in colour they keep their
    // own colour.
    for (int mono : {1, 0}) {
        SCOPED_TRACE(mono);
        ui_use_headless(25, mono);
        ASSERT_EQ(UIINIT(), 0);
        // The screen as the menu waits for its first key.
        build_letters(0x70, 0x74);
        EXPECT_THROW(MNUGET(), ui_script_end);
        // Row 4 is " Uncleared" (not the current item): its letter 'c'.
        const int row = 4, col = 3 + 3;
        ASSERT_EQ(ui_screen_char(row, col), 'c');
        const unsigned char letter = ui_screen_attr(row, col), text = ui_screen_attr(row, col + 1);
        if (mono) {
            ui_term_look a = ui_term_attr(letter, 0, 8, false), b = ui_term_attr(text, 0, 8, false);
            EXPECT_TRUE(a.bold != b.bold || a.underline != b.underline || a.reverse != b.reverse)
                << std::hex << int(letter) << " " << int(text);
        } else {
            EXPECT_EQ(letter, 0x74);
        }
        UIEND();
    }
}

}  // namespace

namespace {

TEST(MenuLetters, QuestionMarkThatIsNoLetterShowsTheHelpAndTheMenuStays)
{
    ui_use_headless(25, 0);
    ASSERT_EQ(UIINIT(), 0);
    build_letters(0x17, 0x1E);
    // The help window (no help file: it says so) closes with Esc; the menu
    // is still open for its letter.
    ui_script_keys({0x353F, KC_ESC, 0x2D78});
    EXPECT_EQ(MNUGET(), 3);
    UIEND();
}

}  // namespace
