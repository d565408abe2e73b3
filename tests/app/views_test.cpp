// The views of where the money goes on the headless backend: F8 in a
// register, a cell's entries and the way to one of them in its register,
// the chart, the budget with its mark for a code over budget and its undo,
// the net worth view from the Reports menu, a taller screen.
#include <fstream>
#include <sstream>

#include "analysis/budget.h"
#include "store/reconcile.h"
#include "menus/views.h"
#include "store/prefs.h"
#include "store/undo.h"
#include "tests/app/appfix.h"
#include "working/undo_view.h"

namespace {

using appfix::Seeder;
using appfix::Session;
using appfix::TempDir;

// Leaves spending of 39.50 against income of 100.00: 10.00 in January 1993 and 25.50 plus 4.00 in
// February, the 4.00 from account 1 and the rest from account 0. Many expected figures below are
// worked out from these sums, so a changed amount here changes them too.
void Seed()
{
    // The seeder is destroyed on return, so the callers open their Session only after it is gone.
    Seeder S;
    S.Check("1041", "011593", "10.00");
    S.Check("1042", "021593", "25.50");
    S.Check("1043", "021693", "4.00", "N", 1);
    S.Other(WIN_WD, "011093", "100.00");
}

// Puts the keys in the order K, Text, After. K is taken by value, so the caller's list is not
// changed.
std::vector<unsigned> With_Text(std::vector<unsigned> K, const char *Text, std::vector<unsigned> After = {})
{
    for (unsigned C : ui_text_keys(Text))
        K.push_back(C);
    K.insert(K.end(), After.begin(), After.end());
    return K;
}

// Gives the topmost screen row that holds Start anywhere in it, not only at its beginning, so the
// spaces in an argument such as "Code    " help to tell the heading from other text. With no such
// row it returns an empty string, on which the searches of the callers fail.
std::string Row_Of(const std::string &Start)
{
    for (int R = 0; R < _VidCtl.vdep; ++R) {
        const std::string L = ui_screen_row(R);
        if (L.find(Start) != std::string::npos)
            return L;
    }
    return "";
}

TEST(SpendingView, F8ShowsTheCodesByMonthWithTheTotalsAndIncome)
{
    TempDir Dir;
    Seed();
    Session Sh;
    Sh.Keys({KC_F8});
    EXPECT_TRUE(Session::Shows(" Spending By Code ")) << ui_screen_text();
    const std::string Head = Row_Of("Code    ");
    EXPECT_NE(Head.find("Jan 93   Feb 93"), std::string::npos) << Head;
    // Family Grocries: 10.00 in January, 29.50 in February (two accounts).
    const std::string G = Row_Of("G Family");
    // The view shows whole units, each figure rounded: 29.50 reads 30 and the total of 39.50 reads
    // 40.
    EXPECT_NE(G.find("10       30        0        0        0        40      20"), std::string::npos) << G;
    EXPECT_NE(Row_Of("  Income").find("100        0        0        0        0       100      50"), std::string::npos)
        << ui_screen_text();
    // The differences are rounded from the cents, not taken from the rounded cells: 100.00 less
    // 39.50 is 60.50 and reads 61, though 90 less 30 would give 60.
    EXPECT_NE(Row_Of("  Difference").find("90      -30        0        0        0        61      30"),
              std::string::npos)
        << ui_screen_text();
}

TEST(SpendingView, PeriodsQuartersAndYearsAndTheSamePeriodsAYearEarlier)
{
    TempDir Dir;
    {
        Seeder S;
        S.Check("1041", "011593", "10.00");
        S.Check("1042", "021593", "25.50");
        S.Check("1044", "021694", "7.00");
        S.Check("1045", "111694", "3.00");
    }
    {
        // Quarters up to the last with entries; Home goes to the first.
        Session Sh;
        Sh.Keys({KC_F8, 'p'});
        EXPECT_NE(Row_Of("Code    ").find("Q4 93    Q1 94    Q2 94    Q3 94    Q4 94"), std::string::npos)
            << ui_screen_text();
        // The total covers the five quarters shown: 7.00 and 3.00 make 10, and the 35.50 spent in
        // the first quarter of 1993 is left out.
        EXPECT_NE(Row_Of("G Family").find("    0        7        0        0        3        10"), std::string::npos)
            << ui_screen_text();
    }
    {
        Session Sh;
        Sh.Keys({KC_F8, 'p', KC_HOME});
        EXPECT_NE(Row_Of("Code    ").find("Q1 93    Q2 93    Q3 93    Q4 93    Q1 94"), std::string::npos)
            << ui_screen_text();
        // The first quarter of 1993 holds 10.00 and 25.50, and 35.50 is rounded up to 36.
        EXPECT_NE(Row_Of("G Family").find("   36        0        0        0        7"), std::string::npos)
            << ui_screen_text();
    }
    {
        // Years, then the year before each.
        Session Sh;
        // Each P goes one step on, from months to quarters and then to years.
        Sh.Keys({KC_F8, 'p', 'p'});
        EXPECT_NE(Row_Of("Code    ").find("1993     1994"), std::string::npos) << ui_screen_text();
        EXPECT_NE(Row_Of("G Family").find("   36       10"), std::string::npos) << ui_screen_text();
    }
    {
        // February 1994 under the cursor; Y shows February 1993 in its place.
        Session Sh;
        std::vector<unsigned> K = {KC_F8};
        // The cursor starts on November 1994, the last month with an entry, so nine steps left
        // reach February 1994.
        for (int I = 0; I < 9; ++I)
            K.push_back(KC_LEFT);
        K.push_back('y');
        Sh.Keys(K);
        EXPECT_NE(Row_Of("A year earlier").find("Feb 93   Mar 93"), std::string::npos) << ui_screen_text();
        EXPECT_NE(Row_Of("G Family").find("   26        0"), std::string::npos) << ui_screen_text();
    }
    {
        // Left goes back through the months; the columns follow the cursor.
        Session Sh;
        std::vector<unsigned> K = {KC_F8};
        // Twelve steps left of November 1994 is November 1993, which becomes the first column
        // shown.
        for (int I = 0; I < 12; ++I)
            K.push_back(KC_LEFT);
        Sh.Keys(K);
        EXPECT_NE(Row_Of("Code    ").find("Nov 93   Dec 93"), std::string::npos) << ui_screen_text();
    }
}

TEST(SpendingView, EnterListsTheCellsEntriesAndEnterThereShowsOneInItsRegister)
{
    TempDir Dir;
    Seed();
    {
        Session Sh;
        // The cursor opens on the last month with entries, February, in the row of code C, so one
        // Down is enough to reach the G cell.
        Sh.Keys({KC_F8, KC_DOWN, KC_ENTER});
        EXPECT_TRUE(Session::Shows(" Family Grocries, Feb 93 ")) << ui_screen_text();
        EXPECT_NE(Row_Of("02/15/1993 C0").find("25.50"), std::string::npos) << ui_screen_text();
        EXPECT_NE(Row_Of("02/16/1993 C1").find("4.00"), std::string::npos) << ui_screen_text();
    }
    Session Sh;
    // The register has to start on account 0; otherwise finding account 1 in it afterwards would
    // not show that the jump changed the account.
    ASSERT_EQ(Sh.AD.WCData.Account, 0);
    // The second Down moves from check 1042 to 1043 in the list of the cell's entries.
    Sh.Keys({KC_F8, KC_DOWN, KC_ENTER, KC_DOWN, KC_ENTER});
    // The checks register shows account 1 with check 1043 highlighted.
    EXPECT_FALSE(Session::Shows(" Spending By Code ")) << ui_screen_text();
    EXPECT_EQ(Sh.AD.WCData.Account, 1);
    EXPECT_EQ(Sh.Act.WindowNo, WIN_WC);
    EXPECT_EQ(Sh.CheckNos(), "1043");
    EXPECT_EQ(Sh.Highlighted(WIN_WC), 0);
}

TEST(SpendingView, TheChartOfARowHasABarOfBlocksForEachMonth)
{
    TempDir Dir;
    Seed();
    Session Sh;
    Sh.Keys({KC_F8, KC_DOWN, 'c'});
    EXPECT_TRUE(Session::Shows(" Family Grocries by month ")) << ui_screen_text();
    // February's bar is the whole width; January's a third of it.
    int Jan = -1, Feb = -1;
    for (int R = 0; R < _VidCtl.vdep; ++R) {
        const std::string L = ui_screen_row(R);
        if (L.find("Jan 93") != std::string::npos)
            Jan = R;
        if (L.find("Feb 93") != std::string::npos)
            Feb = R;
    }
    // Without a row found, the index would still be -1 and the count below would read outside the
    // screen, so the test stops here.
    ASSERT_GE(Jan, 0);
    ASSERT_GE(Feb, 0);
    // Counts full blocks only; a partly filled cell at the end of a bar has another character and
    // is not counted.
    auto Blocks = [](int R) {
        int N = 0;
        for (int C = 0; C < 80; ++C)
            N += ui_screen_char(R, C) == 0xDB;
        return N;
    };
    EXPECT_EQ(Blocks(Feb), 50);
    // In eighths of a cell, 1000 * 400 / 2950 is 135.6, rounded to 136, which is exactly 17 full
    // cells.
    EXPECT_EQ(Blocks(Jan), 17);  // 10.00 of 29.50: 34 half steps of 100
}

// The bars' lengths in eighths of a cell, rounded, with a sliver for any
// amount above nothing.
TEST(SpendingView, BarsAreMeasuredInEighthsOfACell)
{
    // The cases hold the edges too: 1 of 3000 would round to nothing but gets one eighth, a
    // negative value or a zero maximum gives no bar, and 9000 of 3000 stops at the full width, 20
    // * 8 = 160. The last, 6050 of 9000, is 107.6 and rounds to 108.
    struct Case {
        int64_t Value, Max;
        int Width, Eighths;
    } const Cases[] = {
        {1000, 3000, 50, 133}, {3000, 3000, 50, 400}, {1, 3000, 50, 1},      {0, 3000, 50, 0},
        {-5, 3000, 50, 0},     {1000, 0, 50, 0},      {9000, 3000, 20, 160}, {6050, 9000, 20, 108},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(Bar_Eighths(C.Value, C.Max, C.Width), C.Eighths) << C.Value << " of " << C.Max;
}

TEST(SpendingView, AChartBarEndsInTheEighthBlockOfItsLength)
{
    TempDir Dir;
    {
        Seeder S;
        S.Check("1041", "011593", "10.00");
        S.Check("1042", "021593", "30.00");
    }
    Session Sh;
    Sh.Keys({KC_F8, KC_DOWN, 'c'});
    // 10.00 of 30.00 in 50 cells: 133 eighths, 16 cells and five eighths.
    std::string Bar;
    for (int I = 0; I < 16; ++I)
        Bar += "\u2588";
    EXPECT_NE(Row_Of("Jan 93").find(Bar + "\u258B "), std::string::npos) << ui_screen_text();
    int Jan = -1;
    for (int R = 0; R < _VidCtl.vdep; ++R)
        if (ui_screen_row(R).find("Jan 93") != std::string::npos)
            Jan = R;
    ASSERT_GE(Jan, 0);
    // Where the terminal has no such block the cell holds a half block (the
    // bar starts at screen column 27, inside the window's border).
    EXPECT_EQ(ui_screen_char(Jan, 27 + 15), 0xDB);
    EXPECT_EQ(ui_screen_char(Jan, 27 + 16), 0xDD);
    EXPECT_EQ(ui_screen_char(Jan, 27 + 17), ' ');
}

TEST(SpendingView, ACodeOverItsBudgetStandsOutAndABudgetChangeIsUndone)
{
    TempDir Dir;
    Seed();
    {
        Session Sh;
        Sh.Keys(With_Text({KC_F8, 'b', KC_DOWN, KC_ENTER}, "20\r"));
        const std::string G = Row_Of("G Family");
        EXPECT_NE(G.find("! G Family"), std::string::npos) << ui_screen_text();
        // What is left is the budget less the spending, 20.00 - 29.50 = -9.50, and below zero the
        // row is marked.
        EXPECT_NE(G.find("20.00        29.50        -9.50  OVER"), std::string::npos) << G;
        EXPECT_NE(Row_Of("C Jane").find("-"), std::string::npos);
    }
    ASSERT_EQ(Budget_Lines().size(), 1u);
    // The destructor of Armed runs before that of Session, so the history is disarmed while AD and
    // AF still exist.
    struct Armed : Session {
        Armed() { Undo_Arm_View(AD, AF); }
        ~Armed() { Undo_Arm(nullptr, {}); }
    } Sh;
    // This month's own amount, then back to the registers.
    Sh.Keys(With_Text({KC_F8, 'b', KC_DOWN, 'o'}, "30\r", {KC_ESC, KC_ESC}));
    std::vector<BudgetLine_T> L = Budget_Lines();
    // The line from the first session is still there, so the undo below goes back to one line and
    // not to none.
    ASSERT_EQ(L.size(), 2u);
    EXPECT_EQ(L[1].Year, 1993);
    EXPECT_EQ(L[1].Month, 2);
    EXPECT_EQ(L[1].Cents, 3000);
    Sh.Keys({KC_UNDO});
    EXPECT_TRUE(Session::Shows(" Undone: budget change ")) << ui_screen_text();
    EXPECT_EQ(Budget_Lines().size(), 1u);
    // Space closes the undo message first; only then does the redo key reach the register.
    Sh.Keys({KC_SPACE, KC_REDO});
    EXPECT_EQ(Budget_Lines().size(), 2u);
}

TEST(SpendingView, TheStatusWindowShowsTheMonthsSpendingAgainstItsBudgetWhenAsked)
{
    TempDir Dir;
    Seed();
    Session Sh;
    // Year 0 and month 0 make an amount for months without one of their own, which is why the
    // current month below is measured against 50.00.
    ASSERT_TRUE(Budget_Set(Sh.AF, 'G', 0, 0, 5000));
    Views_Install_Status(Sh.AF);
    Display_Status_Window(Sh.AD, *Sh.Fmts, Sh.AW);
    EXPECT_NE(Sh.Status().find("Total Expenses"), std::string::npos) << Sh.Status();
    // S in the budget window turns it on.
    Sh.Keys({KC_F8, 'b', 's', KC_SPACE, KC_ESC, KC_ESC});
    EXPECT_EQ(Pref_Get_Int(BUDGET_STATUS_PREF, 0), 1);
    // The seeded checks belong to January and February 1993, not to the current month, so nothing
    // counts as spent.
    EXPECT_NE(Sh.Status().find("Budget " + Period_Label(Period_T::Month, Current_Month()) + ": spent 0.00 of 50.00"),
              std::string::npos)
        << Sh.Status();
    // This is a global, cleared so that the second status line does not carry over into later
    // tests of the same process.
    Status_Second_Line = nullptr;
}

TEST(SpendingView, RPrintsTheViewAsAReportAndXExportsItToCsv)
{
    TempDir Dir;
    Seed();
    {
        Session Sh;
        GblRun.ReportsToScreen = 1;
        Sh.Keys({KC_F8, 'r'});
        // Set back before the checks, since the flag is global and would otherwise stay on for
        // later tests.
        GblRun.ReportsToScreen = 0;
        EXPECT_TRUE(Session::Shows("Spending by code, by month")) << ui_screen_text();
        EXPECT_NE(Row_Of("G  Family").find("10.00      29.50       0.00       39.50       7.90"), std::string::npos)
            << ui_screen_text();
    }
    Session Sh;
    Sh.Keys(With_Text({KC_F8, 'x'}, "sp.csv\r"));
    EXPECT_TRUE(Session::Shows(" Export Done ")) << ui_screen_text();
    std::ifstream In("sp.csv");
    std::stringstream Text;
    Text << In.rdbuf();
    EXPECT_NE(Text.str().find("code,description,Jan 93,Feb 93,Mar 93,Apr 93,May 93,total,monthly average\n"),
              std::string::npos)
        << Text.str();
    // The line break in front ties the match to the start of a row. The average is taken over the
    // five months exported: 39.50 / 5 = 7.90.
    EXPECT_NE(Text.str().find("\nG,Family Grocries,10.00,29.50,0.00,0.00,0.00,39.50,7.90\n"), std::string::npos)
        << Text.str();
    EXPECT_NE(Text.str().find("\n,Income,100.00,0.00,0.00,0.00,0.00,100.00,20.00\n"), std::string::npos) << Text.str();
}

TEST(NetWorthView, TheReportsItemShowsEachMonthWithItsBar)
{
    TempDir Dir;
    Seed();
    Session Sh;
    ui_script_keys({'R', 'W'});
    uint8_t Done = 0;
    // The exception means the keys ran out while the view was waiting for one, so the window is
    // still on the screen for the checks.
    EXPECT_THROW(Process_Main_Menu(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, &Done), ui_script_end);
    EXPECT_TRUE(Session::Shows(" Net Worth ")) << ui_screen_text();
    // January: 100.00 in, 10.00 out; February: 29.50 more out.
    EXPECT_NE(Row_Of("Jan 93").find("90"), std::string::npos) << ui_screen_text();
    // The worth carries on from month to month: 90.00 less 29.50 is 60.50, shown as 61.
    EXPECT_NE(Row_Of("Feb 93").find("61"), std::string::npos) << ui_screen_text();
    int Blocks = 0;
    for (int C = 0; C < 80; ++C)
        for (int R = 0; R < _VidCtl.vdep; ++R)
            Blocks += ui_screen_char(R, C) == 0xDB;
    // January, the largest, fills its 20 cells. February is 60.50 of 90.00, 108 eighths, which is
    // 13 full cells and a half one that is not counted.
    EXPECT_EQ(Blocks, 20 + 13) << ui_screen_text();
}

TEST(SpendingView, ATallerScreenShowsTheViewOnAllItsLines)
{
    TempDir Dir;
    Seed();
    Session Sh(50);
    Change_Screen_Size(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, 50);
    Sh.Keys({KC_F8});
    EXPECT_TRUE(Session::Shows(" Spending By Code ")) << ui_screen_text();
    // Rows are counted from 0, so 49 is the bottom line of the 50, where the key hints stand.
    EXPECT_NE(ui_screen_row(49).find("Enter P=Period"), std::string::npos) << ui_screen_row(49);
    EXPECT_NE(ui_screen_row(12).find("Difference"), std::string::npos) << ui_screen_text();
}

}  // namespace
