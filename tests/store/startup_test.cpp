// The whole start-up of the program through the kit's headless backend, on a
// data set made by the record store: the registers are filled from the files.
#include "app/shell.h"
#include "tests/childrun.h"
#include "tests/store/storefix.h"

namespace {

using childrun::Has;
using childrun::Outcome;
using childrun::Run_Program;

class StartUp : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        Add_Check(0, "1001", "031593", "12.34", "N", "", "Corner Grocer");
        Add_Check(0, "1002", "031693", "56.78", "Y", "", "Gas Company");
        Add_Check(1, "2001", "031793", "99.99", "N", "", "Not this account");
        Add_Other(WIN_WD, 0, "030193", "1500.00");
        Add_Other(WIN_WOW, 0, "030293", "42.00");
        Add_Other(WIN_WAL, 0, "030393", "777.00");
        Add_Expense(0, "030493", "31.41");
        Close();
        CurSettingsRecord = MonoDefaultSettings;
        UIEND();
    }
};

TEST_F(StartUp, TheRegistersShowTheEntriesOfTheCurrentAccounts)
{
    // Two notices; the main menu that opens first is left with Esc, and the
    // main screen waits for a key.
    Outcome R = Run_Program({KC_SPACE, KC_SPACE, KC_ESC});
    EXPECT_EQ(R.Status, -1);
    const std::string &S = R.Screen;
    for (const char *Want : {"1001      12.34", "1002      56.78", "03/01/93  1500.00", "03/02/93    42.00",
                             "03/03/93   777.00", "03/04/93    31.41"})
        EXPECT_TRUE(Has(S, Want)) << Want << "\n" << S;
    EXPECT_FALSE(Has(S, "99.99")) << S;  // a check of another account
    EXPECT_FALSE(Has(S, "2001")) << S;
    // The run is open on disk while the program works.
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 0);

    // The next start (the earlier one was killed) ends normally and leaves
    // the set closed properly.
    const unsigned Key_T = 0x1454, Key_E = 0x1245;  // Terminate, Exit Now
    EXPECT_EQ(Run_Program({KC_SPACE, KC_SPACE, Key_T, Key_E}).Status, 0);
    EXPECT_EQ(File_Bytes("DATA.DIR/MASTER.DAT")[9], 1);
}

}  // namespace
