// Faults the random-key runs found, each shown by the shortest key
// sequence that reached it, replayed through the register commands on the
// headless backend.
#include "tests/app/appfix.h"

namespace {

using appfix::Session;
using appfix::TempDir;

std::string Codes(const AllFiles_T &AF)
{
    std::string S;
    for (int I = 0; I < AF.NumExpCodes; ++I)
        S += static_cast<char>(AF.AllExpCodes[I]->ExpCode);
    return S;
}

// Changing the letter of an expense code ended the program with a fatal
// error: the table was searched for the new letter.  The code now takes its
// new letter and its place in the sorted table, keeping its description.
TEST(RandomFaults, ChangingTheLetterOfAnExpenseCodeMovesItInItsTable)
{
    TempDir Dir;
    {
        Session S(25, WIN_WEC);
        ASSERT_EQ(Codes(S.AF), "CGILSW");
        // Enter changes the first code (C, "Jane's Car Loan"): "0" over the
        // letter, Tab to the description, Enter completes the form.
        ui_script_keys({KC_ENTER, 0x0B30, KC_TAB, KC_ENTER});
        S.Keys({});
        EXPECT_EQ(Codes(S.AF), "0GILSW");
        EXPECT_STREQ(S.AF.AllExpCodes[0]->ExpCodeDesc, "Jane's Car Loan");
        EXPECT_STREQ(S.AD.WECData.WECDataItem[0]->ExpCode, "0");
        EXPECT_EQ(S.AD.WECData.CurItem, 0);

        // The letter of the third code (I) becomes Z: it moves to the end.
        S.Keys({KC_DOWN, KC_DOWN, KC_ENTER, 0x2C5A, KC_ENTER, KC_ENTER});
        EXPECT_EQ(Codes(S.AF), "0GLSWZ");
        EXPECT_STREQ(S.AF.AllExpCodes[5]->ExpCodeDesc, "Jane's Insurance");
        EXPECT_STREQ(S.AD.WECData.WECDataItem[S.AD.WECData.CurItem]->ExpCode, "Z");

        // Only the description changed: the code stays where it is.
        S.Keys({KC_HOME, KC_ENTER, KC_ENTER, KC_END, 0x1E61, KC_ENTER});
        EXPECT_EQ(Codes(S.AF), "0GLSWZ");
        EXPECT_STREQ(S.AF.AllExpCodes[0]->ExpCodeDesc, "Jane's Car Loana");
    }
    // The master file holds the same table.
    Session Again(25, WIN_WEC);
    EXPECT_EQ(Codes(Again.AF), "0GLSWZ");
    EXPECT_STREQ(Again.AF.AllExpCodes[5]->ExpCodeDesc, "Jane's Insurance");
}

// Ins then Esc with the highlight on the last line of the accounts or the
// expense-code window ended the program with a fatal error: the cancelled
// form had emptied that line's item, by whose texts the entry is found again
// for the refill.  The window is now as it was.
TEST(RandomFaults, CancellingANewListEntryOnTheLastLineLeavesTheListAsItWas)
{
    struct Case {
        int16_t W;
        uint8_t *Items;
    } Cases[] = {{WIN_WA, &WA_ITEMS}, {WIN_WEC, &WEC_ITEMS}};
    for (const Case &C : Cases) {
        TempDir Dir;
        Session S(25, C.W);
        // More accounts than the window has lines.
        for (int No = 2; C.W == WIN_WA && No < 12; ++No) {
            AccountFileRec_T R{};
            R.Account = static_cast<uint8_t>(No);
            R.AccountType = 'C';
            std::snprintf(R.Owner, sizeof R.Owner, "Owner %d", No);
            std::snprintf(R.ShortDesc, sizeof R.ShortDesc, "Checking %d", No);
            ASSERT_EQ(Update_Accounts_And_ExpCodes(S.AD.Totals, S.AF, &R, nullptr, "I"), 1);
        }
        S.Keys({KC_HOME, KC_PGDN, KC_END});
        const int16_t Cur = *S.Act.CurItem;
        ASSERT_EQ(Cur, *C.Items - 1) << C.W;
        const std::vector<std::string> Before = S.Lines(C.W);
        const int Accounts = S.AF.NumAccounts, Codes = S.AF.NumExpCodes;
        S.Keys({KC_INS, KC_ESC});
        EXPECT_EQ(S.Lines(C.W), Before) << C.W;
        EXPECT_EQ(*S.Act.CurItem, Cur) << C.W;
        EXPECT_EQ(S.Highlighted(C.W), Cur) << C.W;
        EXPECT_EQ(S.AF.NumAccounts, Accounts);
        EXPECT_EQ(S.AF.NumExpCodes, Codes);
    }
}

// A second code with the letter of one on file, then Del on it, ended the
// program with a fatal error: the delete takes every code of that letter,
// and the refill looked for the other one.  A letter on file is now refused
// in the form, so two codes never share one.
TEST(RandomFaults, ASecondExpenseCodeWithALetterOnFileIsRefused)
{
    TempDir Dir;
    Session S(25, WIN_WEC);
    ASSERT_EQ(Codes(S.AF), "CGILSW");
    // Ins, "G" (on file), Enter: refused; Esc cancels the form.
    ui_script_keys({KC_INS, 0x2247, KC_ENTER, KC_ESC});
    S.Keys({});
    EXPECT_EQ(Codes(S.AF), "CGILSW");
    // Deleting G then takes only G, and the list goes on.
    S.Keys({KC_HOME, KC_DOWN, KC_DEL, KC_DOWN, KC_ENTER});
    EXPECT_EQ(Codes(S.AF), "CILSW");
    EXPECT_EQ(S.AD.WECData.LastItem, 4);
}

// A colour or the screen lines chosen in the menu after a report and a
// visit to the expense-code window ended the program with a fatal error:
// the highlight of the register was removed in whatever window the menu
// left active, where its line lay outside.  The registers now come back
// with the highlight where it was.
TEST(RandomFaults, AColourOrScreenLinesChosenLaterInTheMenuReopenTheRegisters)
{
    for (const char *Choice : {"OC\r\r", "OL5", "OL2"}) {
        TempDir Dir;
        {
            appfix::Seeder Seed(50);
            Seed.Numbered(WIN_WOE, 3);
        }
        Session S(50, WIN_WOE);
        S.Keys({KC_END});
        ASSERT_EQ(*S.Act.CurItem, 2);
        // A report ends the menu (a key closes the message saying where it
        // went); in the next one the accounts window (Del
        // refused on the shown account), Tab to the expense codes, a code
        // changed and Esc back to the bar, then the choice.
        ui_script_keys(ui_text_keys("Rc "));
        uint8_t Done = 0;
        Process_Main_Menu(S.AD, S.AF, *S.Fmts, S.AW, S.Act, &Done);
        ui_script_keys(ui_text_keys("A"));
        ui_script_keys({KC_DEL, KC_LEFT | KC_GREY, KC_TAB, KC_ENTER, KC_DOWN, KC_ENTER, KC_ESC});
        ui_script_keys(ui_text_keys(Choice));
        Process_Main_Menu(S.AD, S.AF, *S.Fmts, S.AW, S.Act, &Done);
        EXPECT_EQ(ui_script_left(), 0u) << Choice;
        EXPECT_EQ(Done, 0);
        EXPECT_EQ(*S.Act.CurItem, 2) << Choice;
        EXPECT_EQ(S.Highlighted(WIN_WOE), 2) << Choice;
        EXPECT_EQ(WHANDLE(), *S.Act.WindowHandle) << Choice;
    }
}

}  // namespace
