// Everyday work on the headless backend: reconciling against a statement
// (the statement form, the status window, the entries after the statement's
// date, the remembered statement, a damaged statement file, leaving while
// not balanced), the next check number, payee and description completion
// with the fill of a new check, and find and go to a date.
#include <fstream>

#include "store/statement.h"
#include "tests/app/appfix.h"

namespace {

using appfix::Range;
using appfix::Seeder;
using appfix::Session;
using appfix::TempDir;

std::vector<unsigned> Keys(std::initializer_list<unsigned> Head, const char *Typed = "") {
    std::vector<unsigned> K(Head);
    std::vector<unsigned> T = ui_text_keys(Typed);
    K.insert(K.end(), T.begin(), T.end());
    return K;
}

std::vector<unsigned> operator+(std::vector<unsigned> A, const std::vector<unsigned> &B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

// Runs the main menu with the keys; false when they ran out first.
bool Menu(Session &Sh, const std::vector<unsigned> &K) {
    uint8_t Done = 0;
    ui_script_keys(K);
    try {
        Process_Main_Menu(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, &Done);
    } catch (const ui_script_end &) {
        return false;
    }
    return true;
}

// Reconcile mode on through the menu, with the statement's date and
// balance typed over what the form offers (End, then backspaces).
std::vector<unsigned> Reconcile_On(const char *Date, const char *Balance) {
    std::vector<unsigned> Erase(12, KC_BACKSPACE);
    std::vector<unsigned> K = ui_text_keys("OM");
    K.push_back(KC_END);
    K = K + Erase + ui_text_keys(Date) + std::vector<unsigned>{KC_ENTER, KC_END} + Erase + ui_text_keys(Balance) +
        std::vector<unsigned>{KC_ENTER};
    return K;
}

std::string Line2(Session &Sh) {
    std::string S = Sh.Status();
    return S.substr(S.find('\n') + 1);
}

// The words of a text joined by single blanks.
std::string Squeezed(const std::string &S) {
    std::string J;
    for (const std::string &W : appfix::Split(S))
        appfix::Add_Word(J, W);
    return J;
}

// Deposits 500.00 (02/01/93) and 75.00 (02/20/93) and checks 101 25.50
// (02/02/93), 102 30.00 (02/10/93) and 103 12.34 (03/01/93), none cleared.
void Seed_Month() {
    Seeder S;
    S.Other(WIN_WD, "020193", "500.00");
    S.Other(WIN_WD, "022093", "75.00");
    S.Check("101", "020293", "25.50");
    S.Check("102", "021093", "30.00");
    S.Check("103", "030193", "12.34");
}

// ---- Reconcile ------------------------------------------------------------------------------

TEST(Reconcile, TheStatusWindowShowsTheStatementAgainstTheClearedBalance) {
    struct Case {
        const char *Name;
        const char *Date, *Balance;
        std::vector<unsigned> Clear;  // keys in the deposits register
        const char *Line;             // the status window's second line, blanks squeezed
        const char *Deposits;         // what the deposits register lists
    } Cases[] = {
        {"difference positive", "", "500", {}, "Statement 500.00, Cleared 0.00, Difference 500.00",
         "500.00 75.00"},
        {"difference negative", "", "-20", {KC_HOME, KC_F4}, "Statement -20.00, Cleared 500.00, Difference -520.00",
         "75.00"},
        {"difference zero", "", "575", {KC_HOME, KC_F4, KC_F4},
         "Statement 575.00, Cleared 575.00, Difference 0.00 In Balance", ""},
        {"a statement date leaves later entries out", "021593", "500", {KC_HOME, KC_F4},
         "Statement 500.00, Cleared 500.00, Difference 0.00 In Balance", ""},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TempDir Dir;
        Seed_Month();
        Session Sh(25, WIN_WD);
        ASSERT_TRUE(Menu(Sh, Reconcile_On(C.Date, C.Balance))) << ui_screen_text();
        EXPECT_EQ(Sh.AF.ReconsileMode, 1);
        Sh.Keys(C.Clear);
        EXPECT_EQ(Squeezed(Line2(Sh)), C.Line);
        EXPECT_EQ(Sh.Amounts(WIN_WD), C.Deposits);
    }
}

TEST(Reconcile, TheStatementDateLeavesLaterChecksOutOfTheList) {
    TempDir Dir;
    Seed_Month();
    Session Sh(25, WIN_WC);
    ASSERT_TRUE(Menu(Sh, Reconcile_On("022893", "100")));
    EXPECT_EQ(Sh.CheckNos(), "101 102");
    // Without a date every uncleared check is listed.
    ui_script_keys({'y'});
    ASSERT_TRUE(Leave_Reconcile(Sh.AD));
    Sh.AF.ReconsileMode = 0;
    ASSERT_TRUE(Menu(Sh, Reconcile_On("", "100")));
    EXPECT_EQ(Sh.CheckNos(), "101 102 103");
}

TEST(Reconcile, EscAtTheStatementFormReconcilesAsBefore) {
    TempDir Dir;
    Seed_Month();
    Session Sh(25, WIN_WD);
    ASSERT_TRUE(Menu(Sh, Keys({}, "OM") + std::vector<unsigned>{KC_ESC}));
    EXPECT_EQ(Sh.AF.ReconsileMode, 1);
    EXPECT_EQ(Sh.Amounts(WIN_WD), "500.00 75.00");
    EXPECT_NE(Line2(Sh).find("Total Expenses"), std::string::npos) << Sh.Status();
    // Leaving asks nothing: there is no statement to balance.
    EXPECT_TRUE(Leave_Reconcile(Sh.AD));
}

TEST(Reconcile, TheStatementIsRememberedForTheNextTime) {
    TempDir Dir;
    Seed_Month();
    {
        Session Sh(25, WIN_WD);
        ASSERT_TRUE(Menu(Sh, Reconcile_On("013193", "-12.5")));
    }
    Session Again(25, WIN_WD);
    // The form starts from the statement entered last time.
    EXPECT_FALSE(Menu(Again, Keys({}, "OM")));
    EXPECT_TRUE(Session::Shows("01/31/93")) << ui_screen_text();
    EXPECT_TRUE(Session::Shows("-12.50")) << ui_screen_text();
    Statement_T S{};
    EXPECT_EQ(Statement_Load(0, &S), OWN_OK);
    EXPECT_EQ(S.HasDate, 1);
    EXPECT_EQ(S.Date.Month, 1);
    EXPECT_EQ(S.Date.Day, 31);
    EXPECT_EQ(S.HasBalance, 1);
    EXPECT_EQ(S.Balance, -1250);
}

TEST(Reconcile, ADamagedStatementFileIsRefusedWithAMessageAndTheDataStayAsTheyWere) {
    TempDir Dir;
    Seed_Month();
    {
        std::ofstream F(StatementFile.Name, std::ios::binary);
        F << "PNWK this is not a statement file";
    }
    Session Sh(25, WIN_WD);
    const std::string Deposits = Sh.Amounts(WIN_WD);
    EXPECT_FALSE(Menu(Sh, Keys({}, "OM")));
    EXPECT_TRUE(Session::Shows(" Statement File Damaged ")) << ui_screen_text();
    // Past the message the form starts blank; Esc reconciles without one.
    ASSERT_TRUE(Menu(Sh, Keys({KC_SPACE, KC_ESC})));
    EXPECT_EQ(Sh.Amounts(WIN_WD), Deposits);
    EXPECT_NE(Line2(Sh).find("Total Expenses"), std::string::npos) << Sh.Status();
}

TEST(Reconcile, BadStatementTextsAreRefusedWithTheFieldMessages) {
    struct Case {
        const char *Date, *Balance, *Message;
    } Cases[] = {
        {"13", "", "Invalid Date"},
        {"", "12x", "Bad Characters In Amount"},
        {"", "1.234", "Only 2 Decimal Places"},
        {"", "12345678901", "Amount out of range"},
        {"", "--5", "Bad Characters In Amount"},
    };
    TempDir Dir;
    Seed_Month();
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Message);
        Session Sh(25, WIN_WD);
        std::vector<unsigned> K = Keys({}, "OM") + ui_text_keys(C.Date) + std::vector<unsigned>{KC_ENTER} +
                                  ui_text_keys(C.Balance) + std::vector<unsigned>{KC_ENTER};
        EXPECT_FALSE(Menu(Sh, K));
        EXPECT_TRUE(Session::Shows(C.Message)) << ui_screen_text();
        EXPECT_EQ(Sh.AF.ReconsileMode, 1);
    }
}

TEST(Reconcile, LeavingWhileNotBalancedAsksOnce) {
    TempDir Dir;
    Seed_Month();
    Session Sh(25, WIN_WD);
    ASSERT_TRUE(Menu(Sh, Reconcile_On("", "100")));
    // The question, and any key but Y stays in reconcile mode.
    ui_script_keys({});
    try {
        Leave_Reconcile(Sh.AD);
        ADD_FAILURE() << "no question asked";
    } catch (const ui_script_end &) {
    }
    EXPECT_TRUE(Session::Shows(" Not Balanced ")) << ui_screen_text();
    EXPECT_TRUE(Session::Shows("differ by 100.00.")) << ui_screen_text();
    WCLOSE();
    ui_script_keys({'n'});
    EXPECT_FALSE(Leave_Reconcile(Sh.AD));
    EXPECT_EQ(GblReconcile.Active, 1);
    ui_script_keys({'Y'});
    EXPECT_TRUE(Leave_Reconcile(Sh.AD));
    EXPECT_EQ(GblReconcile.Active, 0);
    // Balanced, there is no question.
    ASSERT_TRUE(Menu(Sh, Reconcile_On("", "0")));
    EXPECT_TRUE(Leave_Reconcile(Sh.AD));
}

}  // namespace
