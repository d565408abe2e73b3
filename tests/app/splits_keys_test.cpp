// The split lines form through the key reader on the headless backend: F5
// on a check's form opens it, the last line takes the rest of the amount
// as the lines are typed, Enter takes them and the check is stored with
// them; lines that do not add up are refused with the difference, an
// amount changed under its lines is refused until they are mended, and Esc
// leaves everything as it was.
#include "ledger/ledger.h"
#include "ledger/shares.h"
#include "store/prefs.h"
#include "store/splits.h"
#include "tests/app/appfix.h"

namespace {

using appfix::Seeder;
using appfix::Session;
using appfix::TempDir;

std::vector<unsigned> Keys(std::initializer_list<unsigned> Head, const char *Typed = "")
{
    std::vector<unsigned> K(Head);
    std::vector<unsigned> T = ui_text_keys(Typed);
    K.insert(K.end(), T.begin(), T.end());
    return K;
}

std::vector<unsigned> operator+(std::vector<unsigned> A, const std::vector<unsigned> &B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

std::vector<unsigned> T(const char *Typed)
{
    return ui_text_keys(Typed);
}

// The shares of the account's first check, as "G=7000 S=3000 ".
std::string Check_Shares(AllFiles_T &AF)
{
    Query_T Q;
    std::vector<Entry_T> V = Ledger_Entries(AF, Q);
    if (V.empty())
        return "no check";
    std::vector<CodeShare_T> S;
    Entry_Shares(AF, V[0], S);
    std::string Out;
    for (const CodeShare_T &C : S)
        Out += std::string(1, C.Code == 0 ? '-' : C.Code) + "=" + std::to_string(C.Cents) + " ";
    return Out;
}

// Runs the main menu with the keys; false when they ran out first.
bool Menu(Session &Sh, const std::vector<unsigned> &K)
{
    uint8_t Done = 0;
    ui_script_keys(K);
    try {
        Process_Main_Menu(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, &Done);
    } catch (const ui_script_end &) {
        return false;
    }
    return true;
}

// A new check 101 of 100.00 with codes GS up to its codes field, then F5.
std::vector<unsigned> New_Check_F5()
{
    return Keys({KC_INS}, "101\r010293\r100.00\rGS") + std::vector<unsigned>{KC_F5};
}

TEST(SplitKeys, TheLastLineTakesTheRestAndTheCheckIsStoredWithItsLines)
{
    {
        // The form opens, and after G 70.00 the line of S shows 30.00.
        TempDir Dir;
        Session Sh(25, WIN_WC);
        EXPECT_EQ(Sh.Keys(New_Check_F5() + T("G\t70\tfood\tS\t")), 0u);
        const std::string Screen = ui_screen_text();
        EXPECT_TRUE(Session::Shows(" Split Lines ")) << Screen;
        EXPECT_NE(Screen.find("S  30.00"), std::string::npos) << Screen;
        EXPECT_NE(Screen.find("Entry 100.00  Lines 100.00  Left 0.00"), std::string::npos) << Screen;
    }
    {
        // Enter takes the lines; the check's form shows them.
        TempDir Dir;
        Session Sh(25, WIN_WC);
        EXPECT_EQ(Sh.Keys(New_Check_F5() + T("G\t70\tfood\tS\t\r")), 0u);
        EXPECT_FALSE(Session::Shows(" Split Lines ")) << ui_screen_text();
        EXPECT_TRUE(Session::Shows("Split:2")) << ui_screen_text();
    }
    // Enter through the check's fields stores it with them.
    TempDir Dir;
    Session Sh(25, WIN_WC);
    EXPECT_EQ(Sh.Keys(New_Check_F5() + T("G\t70\tfood\tS\t\r\rMarket\r\r\r")), 0u);
    EXPECT_EQ(Check_Shares(Sh.AF), "G=7000 S=3000 ");
    // The check's form beside the register says so too.
    EXPECT_TRUE(Session::Shows("Split:2")) << ui_screen_text();
    const SplitLines_T *L = Splits_Find(Ledger_Entries(Sh.AF, Query_T{})[0]);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ((*L)[0].Memo, "food");
}

TEST(SplitKeys, LinesThatDoNotAddUpAreRefusedWithTheDifference)
{
    TempDir Dir;
    Session Sh(25, WIN_WC);
    // The last line's amount typed over: 70 + 20 is 10.00 short.
    EXPECT_EQ(Sh.Keys(New_Check_F5() + T("G\t70\t\tS\t") + std::vector<unsigned>{KC_END} +
                      std::vector<unsigned>(6, KC_BACKSPACE) + T("20\r")),
              0u);
    const std::string Screen = ui_screen_text();
    EXPECT_TRUE(Session::Shows(" Split Lines Do Not Add Up ")) << Screen;
    EXPECT_NE(Screen.find("The lines add up to 90.00, the entry is 100.00"), std::string::npos) << Screen;
    EXPECT_NE(Screen.find("Difference 10.00"), std::string::npos) << Screen;
}

TEST(SplitKeys, AnAmountChangedUnderItsLinesIsRefusedAndEscLeavesThemAsTheyWere)
{
    TempDir Dir;
    {
        Session Sh(25, WIN_WC);
        EXPECT_EQ(Sh.Keys(New_Check_F5() + T("G\t70\t\tS\t\r\rMarket\r\r\r")), 0u);
        ASSERT_EQ(Check_Shares(Sh.AF), "G=7000 S=3000 ");
    }
    // Enter on the check, its amount made 90.00.
    const std::vector<unsigned> To_90 =
        std::vector<unsigned>{KC_ENTER, KC_END} + std::vector<unsigned>(6, KC_BACKSPACE) + T("90.00");
    {
        // Enter through: refused with the difference.
        Session Sh(25, WIN_WC);
        EXPECT_EQ(Sh.Keys(To_90 + T("\r\r\r\r\r")), 0u);
        EXPECT_TRUE(Session::Shows(" Split Lines Do Not Add Up ")) << ui_screen_text();
        EXPECT_NE(ui_screen_text().find("Difference -10.00"), std::string::npos) << ui_screen_text();
    }
    {
        // A key closes the message and Esc leaves the check and its lines
        // as they were.
        Session Sh(25, WIN_WC);
        EXPECT_NE(Sh.Keys(To_90 + T("\r\r\r\r\r") + std::vector<unsigned>{KC_ESC, KC_ESC, KC_F2}), 0u);
        EXPECT_EQ(Check_Shares(Sh.AF), "G=7000 S=3000 ");
    }
    {
        // F5, the G line made 60.00 (S, which nobody typed over, takes the
        // rest), Enter, and the check is stored.
        Session Sh(25, WIN_WC);
        EXPECT_NE(Sh.Keys(To_90 + std::vector<unsigned>{KC_F5} + T("\t60\r\r\r\r\r\r") + std::vector<unsigned>{KC_F2}),
                  0u);
        EXPECT_EQ(Check_Shares(Sh.AF), "G=6000 S=3000 ");
    }
    // Kept across a restart.
    Session Again(25, WIN_WC);
    EXPECT_EQ(Check_Shares(Again.AF), "G=6000 S=3000 ");
}

TEST(SplitKeys, ADepositIsSplitOnItsFormAsACheckIs)
{
    TempDir Dir;
    {
        Session Sh(25, WIN_WD);
        // Date, amount, F5 on the amount; G 60.00, I takes the rest; back
        // on the amount, Enter through the mark and the description.
        EXPECT_EQ(
            Sh.Keys(Keys({KC_INS}, "010593\r100.00") + std::vector<unsigned>{KC_F5} + T("G\t60\t\tI\t\r\r\rpay\r")),
            0u);
        EXPECT_EQ(Sh.Amounts(WIN_WD), "100.00");
    }
    Session Again(25, WIN_WD);
    Query_T Q;
    Q.Reg = Register_T::Deposits;
    std::vector<Entry_T> V = Ledger_Entries(Again.AF, Q);
    ASSERT_EQ(V.size(), 1u);
    const SplitLines_T *L = Splits_Find(V[0]);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(*L, (SplitLines_T{{'G', 6000, ""}, {'I', 4000, ""}}));
}

TEST(SplitKeys, ACodeThatSplitLinesNameIsNotDeleted)
{
    TempDir Dir;
    {
        Session Sh(25, WIN_WC);
        EXPECT_EQ(Sh.Keys(New_Check_F5() + T("C\t70\t\tS\t\r\rMarket\r\r\r")), 0u);
        ASSERT_EQ(Check_Shares(Sh.AF), "C=7000 S=3000 ");
    }
    // The codes window opens on C, the first code.
    Session Sh(25, WIN_WEC);
    EXPECT_EQ(Sh.Keys({KC_DEL}), 0u);
    EXPECT_TRUE(Session::Shows(" Expense Code In Use ")) << ui_screen_text();
    EXPECT_EQ(Sh.AF.NumExpCodes, 6);
}

TEST(SplitKeys, ACodeNotOnFileIsRefusedAndBlankLinesTakeTheLinesAway)
{
    TempDir Dir;
    {
        Session Sh(25, WIN_WC);
        EXPECT_EQ(Sh.Keys(New_Check_F5() + T("Q\t")), 0u);
        EXPECT_NE(ui_screen_text().find("Expense Code Not On File"), std::string::npos) << ui_screen_text();
    }
    {
        Session Sh(25, WIN_WC);
        EXPECT_EQ(Sh.Keys(New_Check_F5() + T("G\t70\t\tS\t\r\rMarket\r\r\r")), 0u);
        ASSERT_EQ(Check_Shares(Sh.AF), "G=7000 S=3000 ");
    }
    // Enter on the check, F5 on its amount; each line's code and amount
    // blanked; Enter takes no lines, and the check counts under G again.
    const std::vector<unsigned> Clear_Amount = std::vector<unsigned>{KC_END} + std::vector<unsigned>(8, KC_BACKSPACE);
    Session Sh(25, WIN_WC);
    EXPECT_EQ(Sh.Keys(std::vector<unsigned>{KC_ENTER, KC_F5, KC_DEL, KC_TAB} + Clear_Amount +
                      std::vector<unsigned>{KC_TAB, KC_TAB, KC_DEL, KC_TAB} + Clear_Amount + T("\r\r\r\r\r\r")),
              0u);
    EXPECT_EQ(Check_Shares(Sh.AF), "G=10000 ");
    EXPECT_FALSE(Splits_Any());
}

TEST(SplitKeys, F5OnAVoidCheckSaysItHasNoLines)
{
    TempDir Dir;
    Session Sh(25, WIN_WC);
    EXPECT_EQ(Sh.Keys(Keys({KC_INS}, "101\r010293\rVOID\r") + std::vector<unsigned>{KC_F5}), 0u);
    EXPECT_NE(ui_screen_text().find("A Void Check Has No Split Lines"), std::string::npos) << ui_screen_text();
}

TEST(SplitKeys, TheOptionsItemPostsTheLinesToTheExpenseRegisterShown)
{
    TempDir Dir;
    {
        // Main Expenses, which the expense register shows, keeps groceries.
        Seeder S;
        for (unsigned I = 0; I < S.AF.NumAccounts; ++I)
            if (S.AF.AllAccounts[I]->AccountType == 'E' && S.AF.AllAccounts[I]->Account == 0)
                S.AF.AllAccounts[I]->ExpCode = 'G';
        Update_Accounts_And_ExpCodes(S.AD.Totals, S.AF, nullptr, nullptr, "");
    }
    {
        // Off at first; the item turns it on and then reads the other way.
        Session Sh(25, WIN_WC);
        EXPECT_FALSE(Splits_Post_On());
        EXPECT_FALSE(Menu(Sh, {'O'}));
        EXPECT_TRUE(Session::Shows(" Post Split Lines To Expenses")) << ui_screen_text();
    }
    Session Sh(25, WIN_WC);
    EXPECT_TRUE(Menu(Sh, {'O', 'P'}));
    EXPECT_TRUE(Splits_Post_On());
    Sh.Keys(New_Check_F5() + T("G\t70\t\tS\t\r\rMarket\r\r\r"));
    EXPECT_EQ(Check_Shares(Sh.AF), "G=7000 S=3000 ");
    // The expense register beside shows the posting at once: the church
    // has no expense account, so only the groceries are posted.
    EXPECT_EQ(Sh.Amounts(WIN_WE), "70.00") << ui_screen_text();
    EXPECT_EQ(Sh.Status_Value("Total Expenses"), "70.00");
    EXPECT_FALSE(Menu(Sh, {'O'}));
    EXPECT_TRUE(Session::Shows(" Stop Posting Split Lines")) << ui_screen_text();
}

}  // namespace
