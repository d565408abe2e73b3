// The account register (F6) and the filter line (F7) on the headless
// backend: the lines in date order with the running balance, Enter, Ins and
// F4 through the entry's own register, the filter with its count and total,
// kept for the run, and the filter of a register window.
#include <string>
#include <vector>

#include "ledger/acctwalk.h"
#include "ledger/ledger.h"
#include "store/reconcile.h"
#include "ui/entry.h"
#include "tests/app/appfix.h"

namespace {

using appfix::Seeder;
using appfix::Session;
using appfix::TempDir;

// Ctrl-U as the kit reports it.
constexpr unsigned CTRL_U_KEY = 0x1615;

std::vector<unsigned> operator+(std::vector<unsigned> A, const std::vector<unsigned> &B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

std::vector<unsigned> Text(const char *T)
{
    return ui_text_keys(T);
}

// The words of a text joined by single blanks.
std::string Squeezed(const std::string &S)
{
    std::string J;
    for (const std::string &W : appfix::Split(S))
        appfix::Add_Word(J, W);
    return J;
}

// Row R inside the register's border (columns 1 to 78), as the screen's
// characters.
std::string Inside(int R)
{
    std::string S;
    for (int C = 1; C <= 78; ++C)
        S += static_cast<char>(ui_screen_char(R, C));
    return S;
}

// The lines of the account register's list as shown (rows 2 on), squeezed.
std::vector<std::string> List_Lines(int Rows = 20)
{
    std::vector<std::string> L;
    for (int R = 2; R < 2 + Rows; ++R)
        L.push_back(Squeezed(Inside(R)));
    return L;
}

std::string Screen()
{
    return ui_screen_text();
}

// Deposit 500.00 (02/01/93, cleared); checks 101 25.50 (02/02/93) and 102
// 30.00 (02/10/93, cleared); withdrawal 40.00 (02/10/93); a bank charge of
// -4.50 (02/28/93); a deposit of another account the same day.
void Seed_Month()
{
    Seeder S;
    S.Other(WIN_WD, "020193", "500.00", "Y", "Salary");
    S.Check("102", "021093", "30.00", "Y");
    S.Check("101", "020293", "25.50");
    S.Other(WIN_WOW, "021093", "40.00", "N", "Cash");
    S.Other(WIN_WOE, "022893", "-4.50", "N", "Bank charge");
    S.Other(WIN_WD, "021093", "7.00", "N", "other account", 1);
}

TEST(AccountRegister, ShowsEveryEntryOfTheAccountByDateWithTheBalanceAfterEach)
{
    TempDir Dir;
    Seed_Month();
    Session Sh;
    Sh.Keys({KC_F6});
    const std::vector<std::string> L = List_Lines(6);
    // By hand: 500.00, -25.50, -30.00, -40.00, -4.50.
    EXPECT_EQ(L[0], "02/01/1993 Dep Salary 500.00 Y 500.00");
    EXPECT_EQ(L[1], "02/02/1993 Chk 101 Payee 101 25.50 474.50");
    EXPECT_EQ(L[2], "02/10/1993 Chk 102 Payee 102 30.00 Y 444.50");
    EXPECT_EQ(L[3], "02/10/1993 Wdl Cash 40.00 404.50");
    EXPECT_EQ(L[4], "02/28/1993 Oth Bank charge 4.50 400.00");
    EXPECT_EQ(L[5], "");
    const std::string S = Screen();
    EXPECT_NE(S.find("Account Register - John's Checking"), std::string::npos) << S;
    EXPECT_NE(S.find("Balance 400.00  Cleared 470.00"), std::string::npos) << S;
    // Every line fits inside the border of the 80 columns.
    for (int R = 1; R < 24; ++R)
        EXPECT_EQ(ui_screen_char(R, 79), ui_screen_char(1, 79)) << R;
    EXPECT_EQ(Squeezed(Inside(1)), "Date Payee / Description In Out C Balance");
}

TEST(AccountRegister, EscClosesItAndTheRegistersAreShownAsBefore)
{
    TempDir Dir;
    Seed_Month();
    Session Sh;
    Sh.Keys({});
    const std::string Before = Screen();
    EXPECT_EQ(Sh.Keys({KC_F6, KC_UP, KC_HOME, KC_ESC}), 0u);
    EXPECT_EQ(Screen(), Before);
}

TEST(AccountRegister, EnterChangesTheEntryInItsOwnFormAndTheBalancesFollow)
{
    TempDir Dir;
    Seed_Month();
    Session Sh;
    // Up to the withdrawal, Enter: its form; over the amount 40.00 with 45.00.
    std::vector<unsigned> K = {KC_F6, KC_UP, KC_ENTER, KC_DOWN};
    K = K + std::vector<unsigned>(8, KC_BACKSPACE) + Text("45.00") +
        std::vector<unsigned>{KC_ENTER, KC_ENTER, KC_ENTER};
    Sh.Keys(K);
    const std::vector<std::string> L = List_Lines(5);
    EXPECT_EQ(L[3], "02/10/1993 Wdl Cash 45.00 399.50") << Screen();
    EXPECT_EQ(L[4], "02/28/1993 Oth Bank charge 4.50 395.00");
    EXPECT_NE(Screen().find("Balance 395.00"), std::string::npos);
}

TEST(AccountRegister, F4MarksTheHighlightedEntryClearedAndInsAsksWhichKind)
{
    TempDir Dir;
    Seed_Month();
    {
        Session Sh;
        Sh.Keys({KC_F6, KC_UP, KC_UP, KC_UP, KC_F4});
        const std::vector<std::string> L = List_Lines(2);
        EXPECT_EQ(L[1], "02/02/1993 Chk 101 Payee 101 25.50 Y 474.50") << Screen();
        EXPECT_NE(Screen().find("Cleared 444.50"), std::string::npos);
    }
    {
        Session Sh;
        Sh.Keys({KC_F6, KC_INS});
        EXPECT_NE(Screen().find("Add which kind of entry?"), std::string::npos) << Screen();
    }
    // Ins, D: a deposit, typed into the deposits' form.
    std::vector<unsigned> K = {KC_F6, KC_INS};
    K = K + Text("D") + Text("022093") + std::vector<unsigned>{KC_ENTER} + Text("75.00") +
        std::vector<unsigned>{KC_ENTER, KC_ENTER} + Text("Gift") + std::vector<unsigned>{KC_ENTER};
    Session Sh;
    Sh.Keys(K);
    const std::vector<std::string> L = List_Lines(6);
    EXPECT_EQ(L[4], "02/20/1993 Dep Gift 75.00 479.50") << Screen();
    EXPECT_EQ(L[5], "02/28/1993 Oth Bank charge 4.50 475.00");
}

TEST(AccountRegister, TheFilterNarrowsTheListWithCountAndTotalAndIsKeptForTheRun)
{
    TempDir Dir;
    Seed_Month();
    Session Sh;
    std::vector<unsigned> K = {KC_F6, KC_F7};
    K = K + Text("payee") + std::vector<unsigned>{KC_ENTER};
    Sh.Keys(K);
    std::vector<std::string> L = List_Lines(3);
    EXPECT_EQ(L[0], "02/02/1993 Chk 101 Payee 101 25.50 474.50") << Screen();
    EXPECT_EQ(L[1], "02/10/1993 Chk 102 Payee 102 30.00 Y 444.50");
    EXPECT_EQ(L[2], "");
    EXPECT_NE(Screen().find("Filter: 2 entries, total -55.50"), std::string::npos) << Screen();

    // Closed and opened again in this run: the same filter.
    Sh.Keys({KC_F6});
    EXPECT_NE(Screen().find("Filter: 2 entries, total -55.50"), std::string::npos) << Screen();

    // An amount range and the cleared mark; then an empty line clears it.
    K = {KC_F6, KC_F7, CTRL_U_KEY};
    K = K + Text(">10 <100 open") + std::vector<unsigned>{KC_ENTER};
    Sh.Keys(K);
    L = List_Lines(3);
    EXPECT_EQ(L[0], "02/02/1993 Chk 101 Payee 101 25.50 474.50") << Screen();
    EXPECT_EQ(L[1], "02/10/1993 Wdl Cash 40.00 404.50");
    EXPECT_NE(Screen().find("Filter: 2 entries, total -65.50"), std::string::npos) << Screen();
    // A word that does not read is refused on the filter line, which stays.
    Sh.Keys(std::vector<unsigned>{KC_F6, KC_F7, CTRL_U_KEY} + Text("from:1") + std::vector<unsigned>{KC_ENTER});
    EXPECT_NE(Screen().find("\"from:1\": a date MMDDYY"), std::string::npos) << Screen();
    // Esc on the emptied line clears the filter.
    Sh.Keys({KC_F6, KC_F7, CTRL_U_KEY, KC_ESC});
    L = List_Lines(6);
    EXPECT_EQ(L[4], "02/28/1993 Oth Bank charge 4.50 400.00") << Screen();
    EXPECT_EQ(Screen().find("Filter:"), std::string::npos);
}

TEST(AccountRegister, AnAssetOrLiabilityAccountShowsItsEntriesAndUsesTheExtraLines)
{
    TempDir Dir;
    {
        Seeder S;
        for (int K = 1; K <= 60; ++K) {
            char Date[16];
            std::snprintf(Date, sizeof Date, "%02d%02d93", 1 + (K - 1) / 28, 1 + (K - 1) % 28);
            S.Other(WIN_WAL, Date, "10.00", K % 2 ? "Y" : "N", ("Entry " + std::to_string(K)).c_str());
        }
    }
    for (int Rows : {25, 50}) {
        SCOPED_TRACE(Rows);
        Session Sh(Rows, WIN_WAL);
        if (Rows == 50)
            Change_Screen_Size(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, 50);
        Sh.Keys({KC_F6});
        const int ListRows = Rows - 5;
        const std::vector<std::string> L = List_Lines(ListRows);
        // The last entry on the list's last row, the ones before above it.
        EXPECT_EQ(L[size_t(ListRows - 1)], "03/04/1993 Entry 60 10.00 600.00") << Screen();
        EXPECT_EQ(L[0], "0" + std::string(ListRows == 20 ? "2/13/1993 Entry 41 10.00 Y 410.00"
                                                         : "1/16/1993 Entry 16 10.00 160.00"));
        EXPECT_NE(Screen().find("Cleared 300.00"), std::string::npos);
        // Home: the first entries.
        // Home (in a register opened again): the first entries.
        Sh.Keys({KC_F6, KC_HOME});
        EXPECT_EQ(List_Lines(1)[0], "01/01/1993 Entry 1 10.00 Y 10.00");
    }
}

TEST(RegisterFilter, F7NarrowsARegisterAndTheKeyLineShowsItsCountAndTotal)
{
    TempDir Dir;
    Seed_Month();
    Session Sh;
    std::vector<unsigned> K = {KC_F7};
    K = K + Text("101") + std::vector<unsigned>{KC_ENTER};
    // The payee "Payee 101" holds it: only that check is shown.
    Sh.Keys(K);
    EXPECT_EQ(Sh.CheckNos(), "101") << Screen();
    EXPECT_NE(ui_screen_row(24).find("Filter: 1 entry, total 25.50"), std::string::npos) << ui_screen_row(24);
    // Kept while the other registers are used; F7 and an empty line clear it.
    Sh.Activate(WIN_WD);
    Sh.Activate(WIN_WC);
    EXPECT_EQ(Sh.CheckNos(), "101");
    Sh.Keys({KC_F7, CTRL_U_KEY, KC_ENTER});
    EXPECT_EQ(Sh.CheckNos(), "101 102");
    EXPECT_EQ(ui_screen_row(24).find("Filter:"), std::string::npos);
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

// Reconcile mode on or off through the menu (F2, O, M), the statement's
// date and balance typed over what the form offers.
std::vector<unsigned> Reconcile_On(const char *Date, const char *Balance)
{
    std::vector<unsigned> Erase(12, KC_BACKSPACE);
    return Text("OM") + std::vector<unsigned>{KC_END} + Erase + Text(Date) + std::vector<unsigned>{KC_ENTER, KC_END} +
           Erase + Text(Balance) + std::vector<unsigned>{KC_ENTER};
}

// A savings account reconciled against its statement of 01/31/93 from its
// own register: entries of 100.00 and 50.00 in January, one of 30.00
// already cleared and one of 20.00 in February, after the statement.
TEST(AssLibReconcile, TheRegisterListsTheUnclearedUpToTheStatementAndF4BalancesIt)
{
    TempDir Dir;
    {
        Seeder S;
        S.Other(WIN_WAL, "010593", "100.00", "N", "Interest");
        S.Other(WIN_WAL, "011093", "50.00", "N", "Transfer in");
        S.Other(WIN_WAL, "011593", "-30.00", "Y", "Fee");
        S.Other(WIN_WAL, "020593", "20.00", "N", "Later");
        S.Other(WIN_WD, "010793", "7.00", "N", "Checking deposit");
    }
    Session Sh(25, WIN_WAL);
    ASSERT_TRUE(Menu(Sh, Reconcile_On("013193", "120")));
    ASSERT_EQ(GblRun.Reconcile.Mode, 1);
    EXPECT_EQ(GblRun.Reconcile.Type, 'A');
    EXPECT_EQ(Squeezed(Sh.Status().substr(Sh.Status().find('\n') + 1)),
              "Statement 120.00, Cleared -30.00, Difference 150.00");
    // Only the uncleared entries up to the statement's date.
    EXPECT_EQ(Sh.Amounts(WIN_WAL), "100.00 50.00");
    // The checking registers list all their uncleared entries still.
    EXPECT_EQ(Sh.Amounts(WIN_WD), "7.00");
    Sh.Keys({KC_HOME, KC_F4, KC_F4});
    EXPECT_EQ(Squeezed(Sh.Status().substr(Sh.Status().find('\n') + 1)),
              "Statement 120.00, Cleared 120.00, Difference 0.00 In Balance");
    EXPECT_EQ(Sh.Amounts(WIN_WAL), "");
    // The statement is remembered for the savings account, not for checking
    // account 0, whose number it shares.
    Statement_T Kept{};
    ASSERT_EQ(Statement_Load(Statement_Key({'A', 0}), &Kept), OWN_OK);
    EXPECT_EQ(Kept.Balance, 12000);
    EXPECT_EQ(Kept.Date.Month, 1);
    Statement_T Checking{};
    Statement_Load(Statement_Key({'C', 0}), &Checking);
    EXPECT_EQ(Checking.HasBalance, 0);
    // Balanced: leaving asks nothing.
    ASSERT_TRUE(Menu(Sh, Text("OM")));
    EXPECT_EQ(GblRun.Reconcile.Mode, 0);
    EXPECT_EQ(Sh.Amounts(WIN_WAL), "100.00 50.00 -30.00 20.00");
}

// A statement file of an older version (a checking account's statement
// only) is read as it was, and an asset account's is added beside it.
TEST(AssLibReconcile, AnOlderStatementFileKeepsItsCheckingStatement)
{
    TempDir Dir;
    {
        Seeder S;
    }
    {
        Session Sh(25, WIN_WD);
        ASSERT_TRUE(Menu(Sh, Reconcile_On("022893", "500")));
        ASSERT_TRUE(Menu(Sh, Text("OM") + std::vector<unsigned>{'Y'}));
    }
    Session Sh(25, WIN_WAL);
    ASSERT_TRUE(Menu(Sh, Reconcile_On("013193", "75")));
    Statement_T C{}, A{};
    ASSERT_EQ(Statement_Load(0, &C), OWN_OK);
    EXPECT_EQ(C.Balance, 50000);
    ASSERT_EQ(Statement_Load(Statement_Key({'A', 0}), &A), OWN_OK);
    EXPECT_EQ(A.Balance, 7500);
    Reconcile_End();
}

// A description typed before, in any register or imported, is offered in an
// asset or liability account's form too, and Ctrl-E takes it.
TEST(AssLibCompletion, TheFormOffersADescriptionTypedBeforeAndCtrlETakesIt)
{
    TempDir Dir;
    {
        Seeder S;
        S.Other(WIN_WD, "010193", "100.00", "N", "Grocer Outlet refund");
    }
    Session Sh(25, WIN_WAL);
    Sh.Keys(std::vector<unsigned>{KC_INS} + Text("011093\r-12\r\rgro") +
            std::vector<unsigned>{ENT_KEY_COMPLETE, KC_ENTER});
    EXPECT_STREQ(Sh.AD.WALData.WODataItem[Sh.AD.WALData.CurItem]->Desc1, "Grocer Outlet refund");
}

// F7 in the accounts window: the accounts whose names hold the words, their
// count on the key line; an empty line shows them all again.
TEST(ListFilter, TheAccountsWindowShowsTheAccountsWhoseNamesHoldTheWords)
{
    TempDir Dir;
    {
        Seeder S;
    }
    Session Sh;
    Menu(Sh, Text("A") + std::vector<unsigned>{KC_F7} + Text("jane") + std::vector<unsigned>{KC_ENTER});
    const std::string Screen = ui_screen_text();
    EXPECT_NE(ui_screen_row(24).find("Filter: 2 shown"), std::string::npos) << Screen;
    EXPECT_NE(Screen.find("Jane's Savings"), std::string::npos) << Screen;
    EXPECT_NE(Screen.find("Jane's Checking"), std::string::npos) << Screen;
    EXPECT_EQ(Screen.find("Main Expenses"), std::string::npos) << Screen;
    Menu(Sh, Text("A") + std::vector<unsigned>{KC_F7, CTRL_U_KEY, KC_ENTER});
    EXPECT_EQ(ui_screen_row(24).find("Filter:"), std::string::npos) << ui_screen_text();
    EXPECT_NE(ui_screen_text().find("Main Expenses"), std::string::npos) << ui_screen_text();
}

// Reports, Account Register opens it as F6 does.
TEST(AccountRegister, TheReportsMenuItemOpensIt)
{
    TempDir Dir;
    Seed_Month();
    Session Sh;
    Menu(Sh, Text("RR"));
    EXPECT_NE(ui_screen_text().find("Account Register - John's Checking"), std::string::npos) << ui_screen_text();
    EXPECT_EQ(List_Lines(1)[0], "02/01/1993 Dep Salary 500.00 Y 500.00");
}

}  // namespace
