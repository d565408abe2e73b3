// F3 expanding a register and back, and the change of the screen lines:
// the entry in the middle of the filled slots is kept in the middle slot and
// the highlight keeps its screen line.
#include "tests/app/appfix.h"
#include "tests/settingsfix.h"

namespace {

using appfix::CheckRange;
using appfix::Range;
using appfix::Seeder;
using appfix::Session;
using appfix::TempDir;

TEST(Expand, KeepsTheMiddleEntryInTheMiddleSlotAndTheHighlightLine)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    Session Sh(25, WIN_WD);
    // 12 slots showing 12..23, the highlight on slot 3; slot 5 shows 17.
    Sh.Keys({KC_HOME, KC_PGDN, KC_PGDN, KC_PGUP, KC_DOWN, KC_DOWN, KC_DOWN});
    ASSERT_EQ(Sh.Amounts(WIN_WD), Range(12, 23));
    ASSERT_EQ(Sh.Highlighted(WIN_WD), 3);

    Sh.Keys({KC_F3});
    ASSERT_EQ(Sh.AW.WDc.WSize, WSIZE_EXPANDED);
    ASSERT_EQ(WD_ITEMS, 19);
    // Entry 17 is in the middle slot 9 of the expanded window.
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(8, 26));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 3);
    EXPECT_EQ(Sh.AD.WDData.CurItem, 3);
    // The expanded window covers its record form, which is hidden.
    EXPECT_FALSE(Session::Shows("Deposits - John's Checking")) << ui_screen_text();

    // Back: the middle of the 19 filled slots (slot 9, entry 17) goes to
    // slot 6 of the normal window.
    Sh.Keys({KC_F3});
    ASSERT_EQ(Sh.AW.WDc.WSize, WSIZE_NORMAL);
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(11, 22));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 3);
    EXPECT_TRUE(Session::Shows("Deposits - John's Checking")) << ui_screen_text();
}

TEST(Expand, TheHighlightBelowTheNewSlotsDropsToTheLastEntry)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    Session Sh(25, WIN_WD);
    Sh.Keys({KC_F3, KC_END});
    ASSERT_EQ(Sh.Highlighted(WIN_WD), 18);
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(12, 30));
    // Back to 12 slots: entry 21 (slot 9) goes to slot 6; the highlight can
    // stay no lower than the last slot.
    Sh.Keys({KC_F3});
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(15, 26));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 11);
}

TEST(Expand, ARegisterWithFewEntriesKeepsThemAll)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WC, 7);
    }
    Session Sh(25, WIN_WC);
    Sh.Keys({KC_F3});
    ASSERT_EQ(Sh.AW.WCc.WSize, WSIZE_EXPANDED);
    // Two lines per check in the expanded checks window.
    EXPECT_EQ(Sh.CheckNos(2), CheckRange(1, 7));
    EXPECT_EQ(Sh.Highlighted(WIN_WC, 2), 0);
    Sh.Keys({KC_END, KC_F3});
    EXPECT_EQ(Sh.CheckNos(), CheckRange(1, 7));
    EXPECT_EQ(Sh.Highlighted(WIN_WC), 6);
}

TEST(Expand, AnEmptyWindowStaysEmptyBothWays)
{
    TempDir Dir;
    Session Sh(25, WIN_WOW);
    Sh.Keys({KC_F3});
    EXPECT_EQ(Sh.AW.WOWc.WSize, WSIZE_EXPANDED);
    EXPECT_EQ(Sh.AD.WOWData.LastItem, -1);
    EXPECT_EQ(Sh.Amounts(WIN_WOW), "");
    Sh.Keys({KC_F3});
    EXPECT_EQ(Sh.AW.WOWc.WSize, WSIZE_NORMAL);
    EXPECT_EQ(Sh.AD.WOWData.LastItem, -1);
    EXPECT_EQ(Sh.AD.WOWData.CurItem, 0);
    EXPECT_EQ(Sh.Amounts(WIN_WOW), "");
    EXPECT_FALSE(Session::Shows("Withdrawles - ")) << ui_screen_text();
}

TEST(Expand, ScrollingWorksInTheExpandedWindow)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 50);
    }
    Session Sh(25, WIN_WD);
    Sh.Keys({KC_F3, KC_HOME, KC_PGDN, KC_PGDN, KC_DOWN});
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(20, 38));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 18);
    // While expanded the record form is not drawn before each key.
    EXPECT_FALSE(Session::Shows("Deposits - John's Checking")) << ui_screen_text();
}

TEST(Expand, BackToNormalTheRecordFormShowsTheHighlightedEntry)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WAL, 7);
    }
    Session Sh(25, WIN_WAL);
    // Five slots show 3..7 with entry 7 highlighted and in the form.
    Sh.Keys({KC_END});
    ASSERT_EQ(Sh.Amounts(WIN_WAL), Range(3, 7));
    ASSERT_TRUE(Session::Shows("Amount         7.00")) << ui_screen_text();
    // Expanded and back, the window shows 2..6 with the highlight on the
    // same line, now entry 6; the form must show entry 6 too, not the 7 it
    // showed before the window was expanded.
    Sh.Keys({KC_F3, KC_F3});
    ASSERT_EQ(Sh.Amounts(WIN_WAL), Range(2, 6));
    ASSERT_EQ(Sh.Highlighted(WIN_WAL), 4);
    EXPECT_TRUE(Session::Shows("Amount         6.00")) << ui_screen_text();
    EXPECT_FALSE(Session::Shows("Amount         7.00")) << ui_screen_text();
}

// ---- Screen lines ------------------------------------------------------------------

struct LinesCase {
    int DisplayRows;
    uint8_t Asked;
    uint8_t Want;
};

class ScreenLines : public testing::TestWithParam<LinesCase> {};

TEST_P(ScreenLines, TheDisplayDecidesAndTheSettingsRecordIt)
{
    const LinesCase &C = GetParam();
    TempDir Dir;
    {
        Session Sh(C.DisplayRows, WIN_WC);
        Change_Screen_Size(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, C.Asked);
        EXPECT_EQ(GblLayout.ScrHgt, C.Want);
        EXPECT_EQ(_VidCtl.vdep, C.Want);
        // The frame's bottom line with the key help is the last row.
        std::string Last = ui_screen_row(C.Want - 1);
        EXPECT_NE(Last.find("F2=Menu"), std::string::npos) << ui_screen_text();
        EXPECT_EQ(WC_ITEMS, C.Want - 5);
        EXPECT_EQ(WHANDLE(), Sh.AW.WC);
    }
    // The lines reach the master file at shutdown.
    Seeder S(50);
    EXPECT_EQ(GblLayout.ScrHgt, C.Want);
}

INSTANTIATE_TEST_SUITE_P(Display, ScreenLines,
                         testing::Values(LinesCase{50, 50, 50}, LinesCase{43, 50, 43}, LinesCase{25, 50, 25},
                                         LinesCase{50, 25, 25}),
                         [](const testing::TestParamInfo<LinesCase> &I) {
                             return "Display" + std::to_string(I.param.DisplayRows) + "Asked" +
                                    std::to_string(I.param.Asked);
                         });

TEST(ScreenLinesPlace, EveryRegisterShowsMoreAroundTheSameMiddleEntry)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 60);
        S.Numbered(WIN_WC, 80);
        S.Numbered(WIN_WOE, 3);
    }
    Session Sh(50, WIN_WD);
    // Deposits 12..23 (slot 5: 17), highlight on slot 2.
    Sh.Keys({KC_HOME, KC_PGDN, KC_PGDN, KC_PGUP, KC_DOWN, KC_DOWN});
    Sh.Activate(WIN_WC);
    // Checks 20..39 (slot 9: 29).
    Sh.Keys({KC_HOME, KC_PGDN, KC_PGDN});
    ASSERT_EQ(Sh.CheckNos(), CheckRange(20, 39));
    Sh.Activate(WIN_WD);
    ASSERT_EQ(Sh.Amounts(WIN_WD), Range(12, 23));

    Change_Screen_Size(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, 50);
    ASSERT_EQ(GblLayout.ScrHgt, 50);
    ASSERT_EQ(WD_ITEMS, 29);
    ASSERT_EQ(WC_ITEMS, 45);
    // Entry 17 in the middle slot 14, check 129 in slot 22.
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(3, 31));
    EXPECT_EQ(Sh.CheckNos(), CheckRange(7, 51));
    EXPECT_EQ(Sh.Amounts(WIN_WOE), Range(1, 3));
    // The highlight stays on its screen line of the active window only.
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 2);
    EXPECT_EQ(Sh.Highlighted(WIN_WC), -1);

    // And back to 25 lines: entry 17 (slot 14) to slot 6 of 12.
    Change_Screen_Size(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, 25);
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(11, 22));
    EXPECT_EQ(Sh.CheckNos(), CheckRange(19, 38));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 2);
    // The key reader goes on normally.
    Sh.Keys({KC_END});
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(49, 60));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 11);
}

TEST(Reopen, TheWindowsAreDrawnAgainWithTheirBuffersUntouched)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    Session Sh(25, WIN_WD);
    Sh.Keys({KC_HOME, KC_DOWN});
    const std::string Before = ui_screen_text();
    Settings_Owned().WindowAttr = 0x1E;
    Reopen_All_Windows(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(1, 12));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 1);
    EXPECT_EQ(WHANDLE(), Sh.AW.WD);
    // The new colour is used for the register text.
    Session::Area A = Sh.Text_Area(WIN_WD);
    EXPECT_EQ(ui_screen_attr(A.Top, A.Left), 0x1E);
}

}  // namespace

namespace {

// The record form beside a register always shows the highlighted entry:
// after F3 and Esc, after F3, F2 and Esc, and in the next window after F3
// and Tab, with the main loop reading the keys as it does in the program.
TEST(Expand, TheRecordFormShowsTheHighlightedEntryAfterLeavingTheExpandedWindow)
{
    struct Case_T {
        const char *Name;
        std::vector<unsigned> Keys;  // after the menu is closed
        int16_t Window;              // the window active at the end
    };
    // The main loop starts in the checks window; Shift-Tab goes back to the
    // assets window, whose five slots then show 3..7, 7 highlighted.  Tab
    // goes from the checks window to the expenses window.
    const Case_T Cases[] = {
        {"F3 Esc", {KC_SHIFT_TAB, KC_SHIFT_TAB, KC_SHIFT_TAB, KC_END, KC_F3, KC_ESC}, WIN_WAL},
        {"F3 F2 Esc", {KC_SHIFT_TAB, KC_SHIFT_TAB, KC_SHIFT_TAB, KC_END, KC_F3, KC_F2, KC_ESC}, WIN_WAL},
        {"F3 Tab", {KC_END, KC_F3, KC_TAB}, WIN_WE},
    };
    for (const Case_T &C : Cases) {
        SCOPED_TRACE(C.Name);
        TempDir Dir;
        {
            Seeder S;
            S.Numbered(WIN_WAL, 7);
            S.Numbered(WIN_WC, 30);
            S.Numbered(WIN_WE, 3);
        }
        Session Sh(25, WIN_WC);
        ui_script_keys({KC_ESC});
        ui_script_keys(C.Keys);
        EXPECT_THROW(Main_Loop(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW), ui_script_end);
        // The screen as it stands waiting for the next key.
        const int Slot = Sh.Highlighted(C.Window);
        ASSERT_GE(Slot, 0) << ui_screen_text();
        const std::vector<std::string> Lines = Sh.Lines(C.Window);
        ASSERT_LT(size_t(Slot), Lines.size());
        const std::string Amount = appfix::Split(Lines[size_t(Slot)])[1];
        EXPECT_TRUE(Session::Shows("Amount         " + Amount)) << "highlighted " << Amount << "\n" << ui_screen_text();
    }
}

}  // namespace
