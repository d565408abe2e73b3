// The windows of the schedules through the headless screen: F9's form
// filled from the highlighted check, the list with its next date, the
// schedule's form typed in, what is due with its keys, and the balance
// ahead with a balance below zero marked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/commands.h"
#include "ledger/ledger.h"
#include "menus/menu.h"
#include "menus/schedules.h"
#include "store/prefs.h"
#include "store/splits.h"
#include "tests/menus/rptfix.h"
#include "tests/tempdir.h"

using namespace rptfix;

namespace {

class ScheduleWindows : public ::testing::Test {
protected:
    void SetUp() override { setenv("PENWICK_TODAY", "20240115", 1); }
    void TearDown() override { unsetenv("PENWICK_TODAY"); }
};

std::vector<Entry_T> Checks(Session &S)
{
    Query_T Q;
    return Ledger_Entries(S.AF, Q);
}

TEST_F(ScheduleWindows, F9MakesAMonthlyScheduleOfTheCheckAndWhatIsDueEntersItWithTheNextNumber)
{
    TempDir D;
    Session S;
    Add_Check(S.AD, S.AF, "101", "010124", "900.00", "", "Landlord", "N", "rent");
    S.Reload();
    // F9 in the checks register: the form comes filled; Enter through it.
    std::vector<unsigned> Enters(13, KC_ENTER);
    ui_script_keys(Keys({{KC_F9}, Enters}));
    try {
        Maintain_File(S.AD, S.AF, *S.Fmts, S.AW, S.Act, &S.DispWEMD);
    } catch (const ui_script_end &) {
    }
    ASSERT_EQ(Schedules_All().size(), 1u);
    const Schedule_T &Sc = Schedules_All()[0];
    EXPECT_EQ(Sc.Entry.Payee, "Landlord");
    EXPECT_EQ(Sc.Entry.Cents, 90000);
    EXPECT_EQ(Sched_Rule_Text(Sc), "every month, day 1");

    // The list shows its next date: the check itself was the first.
    EXPECT_FALSE(S.Menu(Keys({Text("OES")})));
    EXPECT_TRUE(S.Shows("02/01/2024  Chk  C0")) << ui_screen_text();
    EXPECT_TRUE(S.Shows("Landlord"));

    // Nothing is due up to today; thirty days ahead the rent of February is.
    EXPECT_TRUE(S.Menu(Keys({Text("OEW"), {KC_ESC}})));
    EXPECT_EQ(Checks(S).size(), 1u);
    Pref_Set_Int(S.AF, DUE_DAYS_PREF, 30);
    EXPECT_FALSE(S.Menu(Keys({Text("OEW")})));
    EXPECT_TRUE(S.Shows("02/01/2024  Chk  C0")) << ui_screen_text();
    EXPECT_TRUE(S.Shows("next")) << ui_screen_text();
    // E marks it, F10 writes it: check 102.
    EXPECT_TRUE(S.Menu(Keys({Text("OEW"), Text("E"), {KC_F10}})));
    const std::vector<Entry_T> After = Checks(S);
    ASSERT_EQ(After.size(), 2u);
    EXPECT_EQ(After[1].CheckNo, 102u);
    EXPECT_EQ(After[1].Month, 2);
    EXPECT_EQ(After[1].Payee, "Landlord");
    // Shown in the register at once, and nothing is due any more.
    EXPECT_TRUE(S.Shows("Landlord")) << ui_screen_text();
    EXPECT_FALSE(S.Menu(Keys({Text("OEW")})));
    EXPECT_TRUE(S.Shows("Nothing is due up to 02/14/2024")) << ui_screen_text();
}

TEST_F(ScheduleWindows, TheBalanceAheadMarksABalanceBelowZero)
{
    TempDir D;
    Session S;
    Add_Other(S.AD, S.AF, WIN_WD, "010124", "1000.00", "N", "opening");
    S.Reload();
    Schedule_T Rent;
    Rent.Entry.Id.Reg = Register_T::Checks;
    Rent.Entry.Account = {'C', 0};
    Rent.Entry.Cents = 60000;
    Rent.Entry.Payee = "Landlord";
    Rent.First = FileDate_T{1, 2, 24};
    ASSERT_TRUE(Schedules_Write(S.AF, {Rent}));
    // To the end of this month: nothing; 30 days: 400.00; 90 days: -800.00.
    EXPECT_FALSE(S.Menu(Keys({Text("OEB")})));
    EXPECT_TRUE(S.Shows("Account C0  now 1000.00  on 01/31/2024 1000.00")) << ui_screen_text();
    EXPECT_FALSE(S.Menu(Keys({Text("OEB"), Text("3")})));
    EXPECT_TRUE(S.Shows("on 02/14/2024 400.00")) << ui_screen_text();
    EXPECT_FALSE(S.Shows("BELOW ZERO"));
    EXPECT_FALSE(S.Menu(Keys({Text("OEB"), Text("9")})));
    EXPECT_TRUE(S.Shows("on 04/14/2024 -800.00  BELOW ZERO: lowest -800.00")) << ui_screen_text();
    // The row below zero carries its own mark, for a screen without colours.
    EXPECT_TRUE(S.Shows("-200.00 <0")) << ui_screen_text();
    EXPECT_TRUE(S.Shows("-800.00 <0")) << ui_screen_text();
    EXPECT_FALSE(S.Shows("400.00 <0"));
}

TEST_F(ScheduleWindows, InsInTheListTakesANewScheduleTypedInAndDelDeletesIt)
{
    TempDir D;
    Session S;
    S.Reload();
    // Register D, account C0, 2500.00, every 2 weeks from 01/05/24, 3 times.
    const std::vector<unsigned> Form =
        Keys({Text("D\r\r"), Text("2500.00\r"), Text("\r\r"), Text("pay\r"), Text("2\r"), Text("W\r"), Text("\r"),
              Text("010524\r"), Text("\r"), Text("3\r"), Text("\r")});
    EXPECT_FALSE(S.Menu(Keys({Text("OES"), {KC_INS}, Form})));
    ASSERT_EQ(Schedules_All().size(), 1u) << ui_screen_text();
    const Schedule_T &Sc = Schedules_All()[0];
    EXPECT_EQ(Sc.Entry.Id.Reg, Register_T::Deposits);
    EXPECT_EQ(Sc.Entry.Desc, "pay");
    EXPECT_EQ(Sched_Rule_Text(Sc), "every 2 weeks, 3 times") << Sc.Entry.Cents;
    EXPECT_EQ(Sc.Entry.Cents, 250000);
    EXPECT_TRUE(S.Shows("01/05/2024  Dep  C0")) << ui_screen_text();
    // Due: 01/05 and 01/19 is after today, so one row; skip it.
    EXPECT_TRUE(S.Menu(Keys({Text("OEW"), Text("S"), {KC_F10}})));
    EXPECT_FALSE(S.Menu(Keys({Text("OES")})));
    EXPECT_TRUE(S.Shows("01/19/2024  Dep  C0")) << ui_screen_text();
    // Del and Y: the list is empty.
    EXPECT_FALSE(S.Menu(Keys({Text("OES"), {KC_DEL}, Text("Y")})));
    EXPECT_TRUE(Schedules_All().empty());
    EXPECT_TRUE(S.Shows("No schedules yet")) << ui_screen_text();
}

}  // namespace

namespace {

// F9 on a check with split lines: the schedule keeps them, and each
// occurrence is entered with them.
TEST_F(ScheduleWindows, TheSplitLinesOfTheEntryGoWithTheScheduleAndEachOccurrence)
{
    TempDir D;
    Session S;
    Splits_Stage({{'G', 7000, "food"}, {'S', 3000, ""}});
    Add_Check(S.AD, S.AF, "101", "010124", "100.00", "", "Market", "N", "");
    Splits_Unstage();
    S.Reload();
    std::vector<unsigned> Enters(13, KC_ENTER);
    ui_script_keys(Keys({{KC_F9}, Enters}));
    try {
        Maintain_File(S.AD, S.AF, *S.Fmts, S.AW, S.Act, &S.DispWEMD);
    } catch (const ui_script_end &) {
    }
    ASSERT_EQ(Schedules_All().size(), 1u);
    EXPECT_EQ(Schedules_All()[0].Lines.size(), 2u);
    Pref_Set_Int(S.AF, DUE_DAYS_PREF, 30);
    EXPECT_TRUE(S.Menu(Keys({Text("OEW"), Text("E"), {KC_F10}})));
    const std::vector<Entry_T> After = Checks(S);
    ASSERT_EQ(After.size(), 2u);
    const SplitLines_T *L = Splits_Find(After[1]);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->size(), 2u);
    EXPECT_EQ((*L)[0].Memo, "food");
}

}  // namespace

namespace {

// Enter on a row: the occurrence's form, filled; what is typed there is
// what is entered, and an amount asked each time is asked.
TEST_F(ScheduleWindows, EnterOnARowEditsTheOccurrenceFirstAndAnAskedAmountIsAsked)
{
    TempDir D;
    Session S;
    S.Reload();
    Schedule_T Pay;
    Pay.Entry.Id.Reg = Register_T::Deposits;
    Pay.Entry.Account = {'C', 0};
    Pay.Entry.Cents = 10000;
    Pay.Entry.Desc = "pay";
    Pay.First = FileDate_T{1, 1, 24};
    Schedule_T Power = Pay;
    Power.Entry.Id.Reg = Register_T::Withdrawals;
    Power.Entry.Desc = "power";
    Power.Ask = true;
    Power.First = FileDate_T{2, 1, 24};
    ASSERT_TRUE(Schedules_Write(S.AF, {Pay, Power}));
    // Row 1: Enter, the date kept, 125.00 typed over the amount, the rest
    // kept.  Row 2: E opens its form for the amount: 61.20.
    EXPECT_FALSE(S.Menu(Keys({Text("OEW"), {KC_ENTER}})));
    EXPECT_TRUE(S.Shows(" Enter Scheduled Entry ")) << ui_screen_text();
    EXPECT_TRUE(S.Shows("100.00")) << ui_screen_text();
    EXPECT_TRUE(S.Menu(Keys({Text("OEW"),
                             {KC_ENTER, KC_ENTER},
                             Text("125.00\r\r\r\r\r"),
                             Text("E"),
                             {KC_ENTER},
                             Text("61.20\r\r\r\r\r"),
                             {KC_F10}})))
        << ui_screen_text();
    Query_T Q;
    Q.Reg = Register_T::Deposits;
    const std::vector<Entry_T> Dep = Ledger_Entries(S.AF, Q);
    ASSERT_EQ(Dep.size(), 1u);
    EXPECT_EQ(Dep[0].Cents, 12500);
    Q.Reg = Register_T::Withdrawals;
    const std::vector<Entry_T> Wdl = Ledger_Entries(S.AF, Q);
    ASSERT_EQ(Wdl.size(), 1u);
    EXPECT_EQ(Wdl[0].Cents, 6120);
    EXPECT_EQ(Wdl[0].Day, 2);
    EXPECT_TRUE(Sched_Due(Schedules_All(), FileDate_T{15, 1, 24}).empty());
}

}  // namespace
