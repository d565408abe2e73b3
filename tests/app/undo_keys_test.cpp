// Ctrl-Z and Ctrl-Y in the registers on the headless backend: a deleted
// check back with the same balance, a wrong F4 of reconcile mode taken back,
// the messages, and nothing to undo.
#include "types/dates.h"
#include "store/undo.h"
#include "tests/app/appfix.h"
#include "store/reconcile.h"
#include "tests/settingsfix.h"
#include "store/settings.h"
#include "working/undo_view.h"

namespace {

// The expenses title of a new set's range: every year of its window.
std::string Whole_Range_Title()
{
    char T[64];
    std::snprintf(T, sizeof T, "Expenses for 01/01/%04d through 12/31/%04d", Date_Window_First(),
                  Date_Window_First() + 99);
    return T;
}

using appfix::Range;
using appfix::Seeder;
using appfix::Session;
using appfix::TempDir;

const std::vector<unsigned> ChooseDelete = {KC_DOWN, KC_ENTER};

// A session whose changes go into the history, as the program's are.
struct Armed : Session {
    Armed(int16_t W) : Session(25, W) { Undo_Arm_View(AD, AF); }
    ~Armed() { Undo_Arm(nullptr, {}); }
};

TEST(UndoKeys, ADeletedCheckComesBackWithTheSameBalanceAndGoesAgainWithRedo)
{
    TempDir Dir;
    {
        Seeder S;
        S.Check("1041", "010293", "10.00");
        S.Check("1042", "010393", "25.50");
        S.Check("1043", "010493", "4.00");
    }
    {
        Armed Sh(WIN_WC);
        Sh.Keys({});
        const std::string Checks = Sh.Amounts(WIN_WC);
        ASSERT_EQ(Sh.Status_Value("Checking Balance"), "-39.50");
        Sh.Keys({KC_HOME, KC_DOWN, KC_DEL, KC_DOWN, KC_ENTER});
        ASSERT_EQ(Sh.Status_Value("Checking Balance"), "-14.00");

        Sh.Keys({KC_UNDO});
        EXPECT_TRUE(Session::Shows(" Undone: check 1042 deleted ")) << ui_screen_text();
        Sh.Keys({KC_SPACE});
        EXPECT_FALSE(Session::Shows(" Undone: ")) << ui_screen_text();
        EXPECT_EQ(Sh.Amounts(WIN_WC), Checks);
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "-39.50");

        Sh.Keys({KC_REDO});
        EXPECT_TRUE(Session::Shows(" Redone: check 1042 deleted ")) << ui_screen_text();
        Sh.Keys({KC_SPACE});
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "-14.00");
        Sh.Keys({KC_REDO});
        EXPECT_TRUE(Session::Shows(" Nothing To Redo ")) << ui_screen_text();
        Sh.Keys({KC_SPACE, KC_UNDO, KC_SPACE});
        EXPECT_EQ(Sh.Status_Value("Checking Balance"), "-39.50");
        Sh.Keys({KC_UNDO});
        EXPECT_TRUE(Session::Shows(" Nothing To Undo ")) << ui_screen_text();
        Sh.Keys({KC_SPACE});
        EXPECT_EQ(Sh.Amounts(WIN_WC), Checks);
    }
    // The undone delete is on disk.
    Session Again(25, WIN_WC);
    EXPECT_EQ(Again.Status_Value("Checking Balance"), "-39.50");
    EXPECT_NE(Again.Amounts(WIN_WC).find("25.50"), std::string::npos) << Again.Amounts(WIN_WC);
}

// An added entry taken back while it is the register's top line (the
// register refilled after the undo must not start from the record that is
// gone): alone in the register, and before the others.
TEST(UndoKeys, AnAddedCheckOnTheTopLineIsTakenBack)
{
    struct Case {
        const char *Name;
        bool Seeded;
        const char *Number;
        const char *WantAfter;
    } Cases[] = {
        {"the only check", false, "7", ""},
        {"before the others", true, "1000", "10.00 25.50"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TempDir Dir;
        if (C.Seeded) {
            Seeder S;
            S.Check("1041", "010293", "10.00");
            S.Check("1042", "010393", "25.50");
        }
        Armed Sh(WIN_WC);
        Sh.Keys({});
        std::vector<unsigned> Add = {KC_INS};
        for (const char *P = C.Number; *P; ++P)
            Add.push_back(static_cast<unsigned char>(*P));
        const std::vector<unsigned> Rest = {KC_ENTER, '0', '1',      '0',      '1',      '9',      '3',
                                            KC_ENTER, '5', KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER};
        Add.insert(Add.end(), Rest.begin(), Rest.end());
        Sh.Keys(Add);
        ASSERT_NE(Sh.Amounts(WIN_WC).find("5.00"), std::string::npos) << ui_screen_text();
        Sh.Keys({KC_UNDO});
        EXPECT_FALSE(Session::Shows("Fatal Error")) << ui_screen_text();
        EXPECT_TRUE(Session::Shows(" Undone: ")) << ui_screen_text();
        Sh.Keys({KC_SPACE});
        EXPECT_EQ(Sh.Amounts(WIN_WC), C.WantAfter);
    }
}

TEST(UndoKeys, AWrongF4InReconcileModeIsTakenBack)
{
    TempDir Dir;
    {
        Seeder S;
        S.Other(WIN_WD, "010193", "10.00", "N");
        S.Other(WIN_WD, "010293", "20.00", "N");
    }
    Armed Sh(WIN_WD);
    GblRun.Reconcile.Mode = 1;
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
    Sh.Keys({});
    ASSERT_EQ(Sh.Amounts(WIN_WD), "10.00 20.00");
    Sh.Keys({KC_HOME, KC_F4});
    ASSERT_EQ(Sh.Amounts(WIN_WD), "20.00");
    EXPECT_EQ(Sh.Status_Value("Cleared"), "10.00");
    Sh.Keys({KC_UNDO});
    EXPECT_TRUE(Session::Shows(" Undone: deposit of 01/01/93 marked cleared ")) << ui_screen_text();
    Sh.Keys({KC_SPACE});
    EXPECT_EQ(Sh.Amounts(WIN_WD), "10.00 20.00");
    EXPECT_EQ(Sh.Status_Value("Cleared"), "0.00");
    EXPECT_EQ(Sh.Status_Value("Checking Balance"), "30.00");
}

TEST(UndoKeys, AnEntryPutBackComesUnderTheHighlightInItsPlace)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 30);
    }
    Armed Sh(WIN_WD);
    Sh.Keys({KC_HOME, KC_DEL, KC_DOWN, KC_ENTER, KC_END});
    ASSERT_EQ(Sh.Amounts(WIN_WD), Range(19, 30));
    Sh.Keys({KC_UNDO, KC_SPACE});
    EXPECT_EQ(Sh.Amounts(WIN_WD), Range(1, 12));
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 0);
    EXPECT_EQ(Sh.Status_Value("Checking Balance"), "465.00");
}

TEST(UndoKeys, ADeletedExpenseCodeComesBackInItsWindow)
{
    TempDir Dir;
    Armed Sh(WIN_WC);
    Sh.Activate(WIN_WEC);
    Sh.Keys({KC_HOME});
    ASSERT_TRUE(Session::Shows("Jane's Car Loan")) << ui_screen_text();
    Sh.Keys({KC_HOME, KC_DEL, KC_DOWN, KC_ENTER});
    ASSERT_FALSE(Session::Shows("Jane's Car Loan")) << ui_screen_text();
    ASSERT_EQ(Sh.AF.NumExpCodes, 5);
    Sh.Keys({KC_UNDO});
    EXPECT_TRUE(Session::Shows(" Undone: expense code C deleted ")) << ui_screen_text();
    Sh.Keys({KC_SPACE});
    EXPECT_TRUE(Session::Shows("Jane's Car Loan")) << ui_screen_text();
    EXPECT_EQ(Sh.AF.NumExpCodes, 6);
    Sh.Keys({KC_REDO, KC_SPACE});
    EXPECT_EQ(Sh.AF.NumExpCodes, 5);
    EXPECT_FALSE(Session::Shows("Jane's Car Loan")) << ui_screen_text();
}

TEST(UndoKeys, AnUndoneDateRangeShowsInTheExpensesTitle)
{
    TempDir Dir;
    {
        Seeder S;
        S.Expense("010593", "40.00");
        S.Expense("030593", "2.00");
    }
    Armed Sh(WIN_WE);
    Store_Begin_Op();
    CXL_To_Date(&Settings_Owned().MinExpDate, "020193");
    CXL_To_Date(&Settings_Owned().MaxExpDate, "123193");
    Settings_Write(Sh.AF);
    *Sh.AD.Totals.TotExpenses = 0;
    *Sh.AD.Totals.UPaidExpenses = 0;
    Compute_Totals(Sh.AD, Sh.AF, WIN_WE);
    Update_Accounts_And_ExpCodes(Sh.AD.Totals, Sh.AF, nullptr, nullptr, "");
    Store_End_Op(Sh.AF);
    Print_Title(Sh.AW.SCR, &Sh.AW.WEc, WIN_WE);
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
    Sh.Keys({});
    ASSERT_TRUE(Session::Shows("Expenses for 02/01/1993 through 12/31/1993")) << ui_screen_text();
    ASSERT_EQ(Sh.Status_Value("Total Expenses"), "2.00");
    Sh.Keys({KC_UNDO, KC_SPACE});
    EXPECT_TRUE(Session::Shows(Whole_Range_Title())) << ui_screen_text();
    EXPECT_EQ(Sh.Amounts(WIN_WE), "40.00 2.00");
    EXPECT_EQ(Sh.Status_Value("Total Expenses"), "42.00");
}

}  // namespace

// The message of an undo or redo stands over the registers with the record
// form whole beside them: the registers filled again are not drawn over it.
TEST(UndoKeys, TheRecordFormStaysWholeUnderTheMessage)
{
    TempDir Dir;
    {
        Seeder S;
        S.Check("1041", "010293", "10.00");
        S.Check("1042", "010393", "25.50");
    }
    Armed Sh(WIN_WC);
    Sh.Keys({});
    ASSERT_TRUE(Session::Shows("Checks - John's Checking")) << ui_screen_text();
    Sh.Keys({KC_HOME, KC_DEL, KC_DOWN, KC_ENTER});
    for (unsigned Key : {KC_UNDO, KC_REDO}) {
        Sh.Keys({Key});
        ASSERT_TRUE(Session::Shows(Key == KC_UNDO ? " Undone: " : " Redone: ")) << ui_screen_text();
        EXPECT_TRUE(Session::Shows("Checks - John's Checking")) << ui_screen_text();
        Sh.Keys({KC_SPACE});
    }
}

// A register emptied (its last entry deleted, or marked cleared in reconcile
// mode) puts its record form away; when an entry comes back with an undo the
// form shows its field names again beside the values.
TEST(UndoKeys, TheRecordFormKeepsItsFieldNamesAfterTheRegisterWasEmptied)
{
    struct Case {
        const char *Name;
        bool Reconciling;
        std::vector<unsigned> Empty;
    } Cases[] = {
        {"the entry deleted", false, {KC_DEL, KC_DOWN, KC_ENTER}},
        {"the entry deleted, undone, deleted again",
         false,
         {KC_DEL, KC_DOWN, KC_ENTER, KC_UNDO, KC_SPACE, KC_REDO, KC_SPACE}},
        {"the entry marked cleared", true, {KC_F4}},
        {"the entry marked cleared, undone, marked again", true, {KC_F4, KC_UNDO, KC_SPACE, KC_REDO, KC_SPACE}},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TempDir Dir;
        {
            Seeder S;
            S.Other(WIN_WD, "010193", "10.00", "N");
        }
        Armed Sh(WIN_WD);
        GblRun.Reconcile.Mode = C.Reconciling ? 1 : 0;
        Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act);
        Sh.Keys({});
        ASSERT_TRUE(Session::Shows("Amount")) << ui_screen_text();
        Sh.Keys(C.Empty);
        ASSERT_EQ(Sh.Amounts(WIN_WD), "");
        Sh.Keys({KC_UNDO, KC_SPACE});
        ASSERT_EQ(Sh.Amounts(WIN_WD), "10.00");
        EXPECT_TRUE(Session::Shows("Amount")) << ui_screen_text();
        EXPECT_TRUE(Session::Shows("Description")) << ui_screen_text();
    }
}

// In the expense-codes window the form beside the list shows, under the
// message, the code the undo put back, not the one it took away.
TEST(UndoKeys, TheCodeFormShowsTheCodePutBackUnderTheMessage)
{
    TempDir Dir;
    Armed Sh(WIN_WC);
    Sh.Activate(WIN_WEC);
    Sh.Keys({KC_HOME, KC_ENTER, 'Z', KC_ENTER, KC_ENTER});
    ASSERT_TRUE(Session::Shows("Exp Code       Z")) << ui_screen_text();
    Sh.Keys({KC_UNDO});
    ASSERT_TRUE(Session::Shows(" Undone: expense code C changed to Z ")) << ui_screen_text();
    EXPECT_TRUE(Session::Shows("Exp Code       C")) << ui_screen_text();
    EXPECT_FALSE(Session::Shows("Exp Code       Z")) << ui_screen_text();
    Sh.Keys({KC_SPACE});
}

// An undo in the expanded expenses register leaves the frame of the main
// screen as it was: the register's title (the date range) is written on its
// own line when the register has its normal size again, not on the frame's
// top line where the expanded window lies.
TEST(UndoKeys, AnUndoInTheExpandedExpensesLeavesTheFrameWhole)
{
    TempDir Dir;
    {
        Seeder S;
        S.Expense("010593", "40.00");
        S.Expense("030593", "2.00");
    }
    Armed Sh(WIN_WE);
    Sh.Keys({});
    auto Top_Line = [] {
        std::istringstream In(ui_screen_text());
        std::string L;
        for (int I = 0; I < 3; ++I)
            std::getline(In, L);
        return L;
    };
    const std::string Before = Top_Line();
    Sh.Keys({KC_F3, KC_HOME, KC_DEL, KC_DOWN, KC_ENTER, KC_UNDO, KC_SPACE});
    EXPECT_EQ(Top_Line(), Before) << ui_screen_text();
    Sh.Keys({KC_F3});
    EXPECT_EQ(Top_Line(), Before) << ui_screen_text();
    EXPECT_TRUE(Session::Shows(Whole_Range_Title())) << ui_screen_text();
    EXPECT_EQ(Sh.Amounts(WIN_WE), "40.00 2.00");
}
