// What is due at the start: after the two notices the list opens when a
// schedule has something due, entering it there writes the entries, and a
// second start on the same day shows nothing (each occurrence once).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "schedule/schedule.h"
#include "store/fileio.h"
#include "tests/childrun.h"
#include "tests/tempdir.h"

namespace {

using childrun::Outcome;
using childrun::Run_Program;

// A data set with a monthly rent check from 1 January 2024 and a weekly
// deposit, in the working directory.
void Make_Set()
{
    const Outcome Made = childrun::Run_In_Child([] {
        ui_use_headless(25, 0);
        UIINIT();
        Create_Data_Files();
        Totals_T T{};
        Header_T H{};
        AllFiles_T AF{};
        int16_t Ok = 0;
        Open_Data_Files(T, H, AF, &Ok);
        Schedule_T Rent;
        Rent.Entry.Id.Reg = Register_T::Checks;
        Rent.Entry.Account = {'C', 0};
        Rent.Entry.Cents = 90000;
        Rent.Entry.Payee = "Landlord";
        Rent.First = FileDate_T{1, 1, 24};
        Schedule_T Pay;
        Pay.Entry.Id.Reg = Register_T::Deposits;
        Pay.Entry.Account = {'C', 0};
        Pay.Entry.Cents = 120000;
        Pay.Entry.Desc = "pay";
        Pay.Unit = SchedUnit_T::Weeks;
        Pay.First = FileDate_T{5, 1, 24};
        Schedules_Write(AF, {Rent, Pay});
        Close_Data_Files(T, H, AF);
        return 0;
    });
    ASSERT_EQ(Made.Status, 0);
}

TEST(DueAtStart, TheListFollowsTheNoticesAndASecondStartTheSameDayOffersNothing)
{
    testdir::TempDir Dir;
    setenv("PENWICK_TODAY", "20240115", 1);
    Make_Set();
    // Rent 1/1, pay 1/5 and 1/12, oldest first.
    Outcome Shown = Run_Program({KC_SPACE, KC_SPACE});
    EXPECT_EQ(Shown.Status, -1);
    EXPECT_TRUE(childrun::Has(Shown.Screen, "What Is Due")) << Shown.Text();
    const std::string T = Shown.Text();
    const size_t A = T.find("01/01/2024  Chk"), B = T.find("01/05/2024  Dep"), C = T.find("01/12/2024  Dep");
    ASSERT_NE(A, std::string::npos) << T;
    ASSERT_NE(B, std::string::npos) << T;
    ASSERT_NE(C, std::string::npos) << T;
    EXPECT_LT(A, B);
    EXPECT_LT(B, C);

    // A marks every row, F10 enters them; the registers show them at once,
    // the rent with the next check number (the first: 1).
    Outcome Entered = Run_Program({KC_SPACE, KC_SPACE, 'A', KC_F10, KC_ESC});
    EXPECT_TRUE(childrun::Has(Entered.Screen, "Landlord")) << Entered.Text();
    EXPECT_TRUE(childrun::Has(Entered.Screen, "Checking Balance    1500.00")) << Entered.Text();

    // The same day again: straight to the main menu.
    Outcome Again = Run_Program({KC_SPACE, KC_SPACE});
    EXPECT_FALSE(childrun::Has(Again.Screen, "What Is Due")) << Again.Text();
    EXPECT_TRUE(childrun::Has(Again.Screen, "Terminate")) << Again.Text();
    unsetenv("PENWICK_TODAY");
}

}  // namespace
