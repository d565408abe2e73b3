// Scrolling, Home and End, window switching and the refill of the registers,
// driven through the key reader on the headless backend; every case checks
// what the window shows and which line carries the highlight.
#include "tests/app/appfix.h"
#include "tests/paramname.h"
#include "store/reconcile.h"

namespace {

using appfix::CheckRange;
using appfix::Range;
using appfix::Seeder;
using appfix::Session;
using appfix::TempDir;

constexpr unsigned DOWN = KC_DOWN, UP = KC_UP, PGDN = KC_PGDN, PGUP = KC_PGUP, HOME = KC_HOME, END = KC_END;
constexpr unsigned G = KC_GREY;

// The deposits window has 12 slots on 25 lines.
constexpr int WD_SLOTS = 12;

struct ScrollCase {
    const char *Name;
    int Entries;                 // numbered deposits in the register
    std::vector<unsigned> Keys;  // after start-up (the window then shows its last page)
    int From, To;                // entries shown, top to bottom (0, 0: none)
    int HighlightSlot;           // -1: none
};

class Scrolling : public testing::TestWithParam<ScrollCase> {};

TEST_P(Scrolling, ShowsTheEntriesAndHighlight)
{
    const ScrollCase &C = GetParam();
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, C.Entries);
    }
    Session Sh(25, WIN_WD);
    ASSERT_EQ(WD_ITEMS, WD_SLOTS);
    EXPECT_EQ(Sh.Keys(C.Keys), 0u);
    EXPECT_EQ(Sh.Amounts(WIN_WD), C.From == 0 ? std::string() : Range(C.From, C.To)) << C.Name;
    EXPECT_EQ(Sh.Highlighted(WIN_WD), C.HighlightSlot) << C.Name;
    // The buffer says the same as the screen.
    int16_t Cur = 0, Last = 0;
    Get_Cur_Last(Sh.AD, WIN_WD, &Cur, &Last);
    EXPECT_EQ(Last, C.From == 0 ? -1 : C.To - C.From) << C.Name;
    if (C.HighlightSlot >= 0) {
        EXPECT_EQ(Cur, C.HighlightSlot) << C.Name;
    }
}

// Start-up fills each register with its last page and highlights slot 0.
const ScrollCase ScrollCases[] = {
    {"start-up shows the last page", 30, {}, 19, 30, 0},
    {"down moves the highlight one line", 30, {DOWN, DOWN | G}, 19, 30, 2},
    {"down on the bottom line with the last record shown moves nothing", 30, {END, DOWN}, 19, 30, 11},
    {"down on the bottom line of a window that is not full moves nothing", 5, {END, DOWN, DOWN}, 1, 5, 4},
    {"page down from the top line moves the highlight to the bottom", 30, {HOME, PGDN}, 1, 12, 11},
    {"a second page down scrolls by one less than the slots", 30, {HOME, PGDN, PGDN | G}, 12, 23, 11},
    {"page down near the end scrolls only as far as there are records", 30, {HOME, PGDN, PGDN, PGDN}, 19, 30, 11},
    {"down on the bottom line scrolls in one record", 30, {HOME, PGDN, DOWN}, 2, 13, 11},
    {"page down in a window that is not full goes to its last entry", 5, {HOME, PGDN, PGDN}, 1, 5, 4},
    {"up moves the highlight one line", 30, {END, UP, UP | G}, 19, 30, 9},
    {"up on the top line with the first record shown moves nothing", 30, {HOME, UP}, 1, 12, 0},
    {"up on the top line of a window that is not full moves nothing", 5, {HOME, UP}, 1, 5, 0},
    {"page up from the bottom line moves the highlight to the top", 30, {END, PGUP}, 19, 30, 0},
    {"a second page up scrolls by one less than the slots", 30, {END, PGUP, PGUP | G}, 8, 19, 0},
    {"page up near the start scrolls only as far as there are records", 30, {END, PGUP, PGUP, PGUP}, 1, 12, 0},
    {"up on the top line scrolls in one record", 30, {END, PGUP, UP}, 18, 29, 0},
    {"home shows the first page from the top line", 30, {HOME | G}, 1, 12, 0},
    {"end highlights the last entry on the bottom line", 30, {HOME, END | G}, 19, 30, 11},
    {"end with fewer records than slots shows them at the top", 5, {END}, 1, 5, 4},
    {"a window of exactly its slot count", 12, {END, DOWN, PGDN, HOME, UP, PGUP}, 1, 12, 0},
    {"home and end on an empty window leave it empty", 0, {HOME, END, DOWN, PGDN, UP, PGUP}, 0, 0, 0},
    {"a register of one entry", 1, {END, DOWN, PGDN, UP, PGUP, HOME}, 1, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Deposits, Scrolling, testing::ValuesIn(ScrollCases),
                         [](const testing::TestParamInfo<ScrollCase> &I) { return paramname::Words(I.param.Name); });

// A long walk down and up again keeps the buffer, the screen and the data
// file in step: every step shows consecutive records.
TEST(ScrollingWalk, LineByLineThroughTheWholeRegisterAndBack)
{
    TempDir Dir;
    const int N = 40;
    {
        Seeder S;
        S.Numbered(WIN_WD, N);
    }
    Session Sh(25, WIN_WD);
    Sh.Keys({HOME});
    for (int Step = 1; Step < N; ++Step) {
        Sh.Keys({DOWN});
        int Bottom = Step < WD_SLOTS ? WD_SLOTS : Step + 1;
        ASSERT_EQ(Sh.Amounts(WIN_WD), Range(Bottom - WD_SLOTS + 1, Bottom)) << Step;
        ASSERT_EQ(Sh.Highlighted(WIN_WD), std::min(Step, WD_SLOTS - 1)) << Step;
    }
    for (int Step = 1; Step < N; ++Step) {
        Sh.Keys({UP});
        int Top = std::min(N - Step, N - WD_SLOTS + 1);
        ASSERT_EQ(Sh.Amounts(WIN_WD), Range(Top, Top + WD_SLOTS - 1)) << Step;
        ASSERT_EQ(Sh.Highlighted(WIN_WD), std::max(WD_SLOTS - 1 - Step, 0)) << Step;
    }
}

// The checks window (20 slots) scrolls the same way, and only the check
// numbers of the account shown appear.
TEST(ScrollingChecks, PagesThroughOneAccountOnly)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WC, 45, 0);
        S.Check("7", "010193", "1.00", "N", 1);  // another account's checks
        S.Check("999", "010193", "1.00", "N", 1);
    }
    Session Sh(25, WIN_WC);
    ASSERT_EQ(WC_ITEMS, 20);
    EXPECT_EQ(Sh.CheckNos(), CheckRange(26, 45));
    Sh.Keys({HOME});
    EXPECT_EQ(Sh.CheckNos(), CheckRange(1, 20));
    Sh.Keys({PGDN, PGDN});
    EXPECT_EQ(Sh.CheckNos(), CheckRange(20, 39));
    Sh.Keys({PGDN, PGDN});
    EXPECT_EQ(Sh.CheckNos(), CheckRange(26, 45));
    EXPECT_EQ(Sh.Highlighted(WIN_WC), 19);
}

// In reconcile mode a register lists only the entries not yet cleared, and
// scrolling skips the cleared ones.
TEST(ScrollingReconcile, ClearedEntriesAreSkipped)
{
    TempDir Dir;
    {
        Seeder S;
        for (int K = 1; K <= 20; ++K) {
            char Date[16], Amount[16];
            std::snprintf(Date, sizeof Date, "01%02d93", K);
            std::snprintf(Amount, sizeof Amount, "%d.00", K);
            S.Other(WIN_WD, Date, Amount, K % 2 == 0 ? "Y" : "N");
        }
    }
    Session Sh(25, WIN_WD);
    GblRun.Reconcile.Mode = 1;
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, true);
    EXPECT_EQ(Sh.Amounts(WIN_WD), "1.00 3.00 5.00 7.00 9.00 11.00 13.00 15.00 17.00 19.00");
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 9);
    Sh.Keys({HOME, UP, PGDN, DOWN});
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 9);
    // Leaving reconcile mode brings every entry back, last page shown.
    GblRun.Reconcile.Mode = 0;
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, true);
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(9, 20));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 11);
}

// ---- Refill ------------------------------------------------------------------------

TEST(Refill, EveryRegisterKeepsItsEntriesAndHighlightOrShowsItsLastPageFromTheEnd)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WAL, 9);
        S.Numbered(WIN_WOE, 3);
        S.Numbered(WIN_WD, 30);
        S.Numbered(WIN_WOW, 2);
        S.Numbered(WIN_WC, 25);
        S.Numbered(WIN_WE, 8);
    }
    Session Sh(25, WIN_WD);
    // The deposits on their first page, the second entry highlighted; the
    // checks scrolled up by three.
    Sh.Activate(WIN_WC);
    Sh.Keys({HOME, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN,
             DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN});
    Sh.Activate(WIN_WD);
    Sh.Keys({HOME, DOWN});
    const std::string Checks = Sh.CheckNos();
    ASSERT_EQ(Checks, CheckRange(4, 23));
    struct Case {
        bool FromEnd;
        std::string Deposits, Checks;
        int DepositsLine;
    } Cases[] = {
        // Nothing the registers show has changed: all stay as they were.
        {false, Range(1, 12), CheckRange(4, 23), 1},
        // From the end: every register shows its last page.
        {true, Range(19, 30), CheckRange(6, 25), 11},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.FromEnd);
        Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, C.FromEnd);
        EXPECT_EQ(Sh.Amounts(WIN_WAL), Range(5, 9));
        EXPECT_EQ(Sh.Amounts(WIN_WOE), Range(1, 3));
        EXPECT_EQ(Sh.Amounts(WIN_WD), C.Deposits);
        EXPECT_EQ(Sh.Amounts(WIN_WOW), Range(1, 2));
        EXPECT_EQ(Sh.CheckNos(), C.Checks);
        EXPECT_EQ(Sh.Amounts(WIN_WE), Range(3, 8));
        EXPECT_EQ(Sh.Highlighted(WIN_WD), C.DepositsLine);
        for (int16_t W : {WIN_WAL, WIN_WOE, WIN_WOW, WIN_WC, WIN_WE})
            EXPECT_EQ(Sh.Highlighted(W), -1) << W;
    }
    // The key reader goes on in the active window.
    EXPECT_EQ(Sh.Keys({UP, KC_TAB}), unsigned(KC_TAB));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 10);
    // The checks keep their highlighted entry too.
    Sh.Activate(WIN_WC);
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
    EXPECT_EQ(Sh.CheckNos(), CheckRange(6, 25));
    EXPECT_EQ(Sh.Highlighted(WIN_WC), 19);
}

TEST(Refill, AReportOrTheCancelledDateRangeFormLeavesEveryRegisterWhereItWas)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
        S.Numbered(WIN_WC, 25);
        S.Numbered(WIN_WE, 8);
    }
    struct Case {
        const char *Name;
        const char *Keys;  // in the main menu
    } Cases[] = {
        {"date range form left with Esc", "OS\x1b"},
        {"a report and its message", "RA "},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        Session Sh(25, WIN_WD);
        Sh.Keys({HOME, DOWN, DOWN});
        Sh.Activate(WIN_WE);
        Sh.Keys({HOME});
        Sh.Activate(WIN_WD);
        uint8_t Done = 0;
        ui_script_keys(ui_text_keys(C.Keys));
        try {
            Process_Main_Menu(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, &Done);
        } catch (const ui_script_end &) {
            ADD_FAILURE() << "the menu did not end\n" << ui_screen_text();
        }
        EXPECT_EQ(Done, 0);
        EXPECT_EQ(Sh.Amounts(WIN_WD), Range(1, 12));
        EXPECT_EQ(Sh.Highlighted(WIN_WD), 2);
        EXPECT_EQ(Sh.Amounts(WIN_WE), Range(1, 6));
        EXPECT_EQ(Sh.CheckNos(), CheckRange(6, 25));
    }
}

TEST(Refill, AnEmptyActiveWindowThatGetsEntriesShowsItsRecordForm)
{
    TempDir Dir;
    {
        Seeder S;
        for (const char *Date : {"010193", "010293", "010393"})
            S.Other(WIN_WD, Date, "5.00", "Y");
    }
    Session Sh(25, WIN_WD);
    Sh.Keys({});
    const char *Form = " Deposits - John's Checking ";
    EXPECT_TRUE(Session::Shows(Form)) << ui_screen_text();
    // The menu hides the form; in reconcile mode every entry is cleared and
    // the window is empty.
    WACTIV(*Sh.Act.WEMDWindowHandle);
    WHIDE_(0, 1);
    GblRun.Reconcile.Mode = 1;
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
    EXPECT_EQ(Sh.Amounts(WIN_WD), "");
    EXPECT_FALSE(Session::Shows(Form)) << ui_screen_text();
    // Out of reconcile mode the entries and the record form come back, and
    // the register is the active window.
    GblRun.Reconcile.Mode = 0;
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
    EXPECT_EQ(Sh.Amounts(WIN_WD), "5.00 5.00 5.00");
    EXPECT_TRUE(Session::Shows(Form)) << ui_screen_text();
    EXPECT_EQ(WHANDLE(), Sh.AW.WD);
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 2);
}

// ---- Window switching ------------------------------------------------------------------

TEST(Switching, AnEmptyWindowShowsNoRecordForm)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WC, 3);
    }
    Session Sh(25, WIN_WC);
    // The checks window shows its record form before each key.
    Sh.Keys({});
    EXPECT_TRUE(Session::Shows(" Checks - John's Checking ")) << ui_screen_text();
    // Tab leaves it; the expenses window is empty.
    EXPECT_EQ(Sh.Keys({KC_TAB}), unsigned(KC_TAB));
    Move_Wnext(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
    EXPECT_EQ(Sh.Act.WindowNo, WIN_WE);
    EXPECT_EQ(Sh.Keys({}), 0u);
    EXPECT_FALSE(Session::Shows("Checks - ")) << ui_screen_text();
    EXPECT_FALSE(Session::Shows("Expenses - ")) << ui_screen_text();
    // Back in the checks window its form is shown again.
    Move_Wprev(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
    EXPECT_EQ(Sh.Keys({}), 0u);
    EXPECT_TRUE(Session::Shows(" Checks - John's Checking ")) << ui_screen_text();
    EXPECT_EQ(Sh.Highlighted(WIN_WC), 0);
}

}  // namespace
