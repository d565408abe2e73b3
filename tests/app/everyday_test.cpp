// Everyday work on the headless backend: reconciling against a statement
// (the statement form, the status window, the entries after the statement's
// date, the remembered statement, a damaged statement file, leaving while
// not balanced), the next check number, payee and description completion
// with the fill of a new check, and find and go to a date.
#include <fstream>

#include "app/reconcile.h"
#include "store/undo.h"
#include "tests/app/appfix.h"
#include "store/reconcile.h"
#include "working/undo_view.h"

namespace {

using appfix::Range;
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

// Reconcile mode on through the menu, with the statement's date and
// balance typed over what the form offers (End, then backspaces).
std::vector<unsigned> Reconcile_On(const char *Date, const char *Balance)
{
    std::vector<unsigned> Erase(12, KC_BACKSPACE);
    std::vector<unsigned> K = ui_text_keys("OM");
    K.push_back(KC_END);
    K = K + Erase + ui_text_keys(Date) + std::vector<unsigned>{KC_ENTER, KC_END} + Erase + ui_text_keys(Balance) +
        std::vector<unsigned>{KC_ENTER};
    return K;
}

std::string Line2(Session &Sh)
{
    std::string S = Sh.Status();
    return S.substr(S.find('\n') + 1);
}

// The words of a text joined by single blanks.
std::string Squeezed(const std::string &S)
{
    std::string J;
    for (const std::string &W : appfix::Split(S))
        appfix::Add_Word(J, W);
    return J;
}

// Deposits 500.00 (02/01/93) and 75.00 (02/20/93) and checks 101 25.50
// (02/02/93), 102 30.00 (02/10/93) and 103 12.34 (03/01/93), none cleared.
void Seed_Month()
{
    Seeder S;
    S.Other(WIN_WD, "020193", "500.00");
    S.Other(WIN_WD, "022093", "75.00");
    S.Check("101", "020293", "25.50");
    S.Check("102", "021093", "30.00");
    S.Check("103", "030193", "12.34");
}

// ---- Reconcile ------------------------------------------------------------------------------

TEST(Reconcile, TheStatusWindowShowsTheStatementAgainstTheClearedBalance)
{
    struct Case {
        const char *Name;
        const char *Date, *Balance;
        std::vector<unsigned> Clear;  // keys in the deposits register
        const char *Line;             // the status window's second line, blanks squeezed
        const char *Deposits;         // what the deposits register lists
    } Cases[] = {
        {"difference positive", "", "500", {}, "Statement 500.00, Cleared 0.00, Difference 500.00", "500.00 75.00"},
        {"difference negative",
         "",
         "-20",
         {KC_HOME, KC_F4},
         "Statement -20.00, Cleared 500.00, Difference -520.00",
         "75.00"},
        {"difference zero",
         "",
         "575",
         {KC_HOME, KC_F4, KC_F4},
         "Statement 575.00, Cleared 575.00, Difference 0.00 In Balance",
         ""},
        {"the lowest balance the status window holds",
         "",
         "-999999.99",
         {},
         "Statement -999999.99, Cleared 0.00, Difference -999999.99",
         "500.00 75.00"},
        {"the highest",
         "",
         "9999999.99",
         {},
         "Statement 9999999.99, Cleared 0.00, Difference 9999999.99",
         "500.00 75.00"},
        {"a statement date leaves later entries out",
         "021593",
         "500",
         {KC_HOME, KC_F4},
         "Statement 500.00, Cleared 500.00, Difference 0.00 In Balance",
         ""},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TempDir Dir;
        Seed_Month();
        Session Sh(25, WIN_WD);
        ASSERT_TRUE(Menu(Sh, Reconcile_On(C.Date, C.Balance))) << ui_screen_text();
        EXPECT_EQ(GblRun.Reconcile.Mode, 1);
        Sh.Keys(C.Clear);
        EXPECT_EQ(Squeezed(Line2(Sh)), C.Line);
        EXPECT_EQ(Sh.Amounts(WIN_WD), C.Deposits);
    }
}

// A deposit of 1000.00 on 03/01/24 not cleared and an other entry of -5.00
// on 03/25/24 cleared (as an import leaves it), against a statement of
// 03/20/24: the cleared balance set against the statement counts only the
// entries on or before its date.
TEST(Reconcile, TheClearedBalanceAgainstADatedStatementLeavesLaterEntriesOut)
{
    struct Case {
        const char *Name, *Balance;
        std::vector<unsigned> Keys;  // in the deposits register
        const char *Line;
    } Cases[] = {
        {"before F4", "1000", {}, "Statement 1000.00, Cleared 0.00, Difference 1000.00"},
        {"F4 on the deposit",
         "1000",
         {KC_HOME, KC_F4},
         "Statement 1000.00, Cleared 1000.00, Difference 0.00 In Balance"},
        {"a statement 5.00 short is not in balance",
         "995",
         {KC_HOME, KC_F4},
         "Statement 995.00, Cleared 1000.00, Difference -5.00"},
        {"F4 taken back",
         "1000",
         {KC_HOME, KC_F4, KC_UNDO, KC_SPACE},
         "Statement 1000.00, Cleared 0.00, Difference 1000.00"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TempDir Dir;
        {
            Seeder S;
            S.Other(WIN_WD, "030124", "1000.00");
            S.Other(WIN_WOE, "032524", "-5.00", "Y");
        }
        Session Sh(25, WIN_WD);
        Undo_Arm_View(Sh.AD, Sh.AF);
        ASSERT_TRUE(Menu(Sh, Reconcile_On("032024", C.Balance))) << ui_screen_text();
        Sh.Keys(C.Keys);
        EXPECT_EQ(Squeezed(Line2(Sh)), C.Line) << ui_screen_text();
        // The later entry is in no list; the totals are the account's.
        EXPECT_EQ(Sh.Amounts(WIN_WOE), "");
        EXPECT_EQ(Sh.Status_Value("Cleared"), C.Keys.size() == 2 ? "995.00" : "-5.00");
        // Leaving asks only while the two differ.
        ui_script_keys({});
        bool Asked = false;
        try {
            EXPECT_TRUE(Leave_Reconcile(Sh.AD));
        } catch (const ui_script_end &) {
            Asked = true;
            WCLOSE();
        }
        EXPECT_EQ(Asked, std::string(C.Line).find("In Balance") == std::string::npos);
        Undo_Arm(nullptr, {});
    }
}

// F4 that would carry the cleared balance beyond 32 bits: refused with its
// message, the entry stays listed and unmarked, on screen and on disk.
TEST(Reconcile, AnF4TheClearedBalanceCannotHoldIsRefused)
{
    TempDir Dir;
    Seed_Month();
    Session Sh(25, WIN_WD);
    *Sh.AD.Totals.Cleared = INT32_MAX - 49999;
    ASSERT_TRUE(Menu(Sh, Keys({}, "OM") + std::vector<unsigned>{KC_ESC}));
    Sh.Keys({KC_HOME, KC_F4});
    EXPECT_TRUE(Session::Shows(" Total Too Large ")) << ui_screen_text();
    EXPECT_TRUE(Session::Shows("the cleared balance")) << ui_screen_text();
    Sh.Keys({KC_SPACE});
    EXPECT_FALSE(Session::Shows(" Total Too Large ")) << ui_screen_text();
    EXPECT_EQ(Sh.Amounts(WIN_WD), "500.00 75.00");
    EXPECT_EQ(*Sh.AD.Totals.Cleared, INT32_MAX - 49999);
    // One cent less and the same F4 is made.
    *Sh.AD.Totals.Cleared = INT32_MAX - 50000;
    Sh.Keys({KC_HOME, KC_F4});
    EXPECT_EQ(Sh.Amounts(WIN_WD), "75.00");
    EXPECT_EQ(*Sh.AD.Totals.Cleared, INT32_MAX);
}

// The statement belongs to one checking account: while the registers show
// another, its date leaves nothing out and the status window shows the
// totals as outside reconcile mode.
TEST(Reconcile, AStatementOfAnotherAccountLeavesTheRegistersAndTheStatusAlone)
{
    TempDir Dir;
    Seed_Month();
    Session Sh(25, WIN_WC);
    ASSERT_TRUE(Menu(Sh, Reconcile_On("022893", "100")));
    ASSERT_EQ(Sh.CheckNos(), "101 102");
    ASSERT_NE(Line2(Sh).find("Statement"), std::string::npos);
    GblRun.Reconcile.Account = 1;
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, true);
    EXPECT_EQ(Sh.CheckNos(), "101 102 103");
    EXPECT_NE(Line2(Sh).find("Total Expenses"), std::string::npos) << Sh.Status();
}

TEST(Reconcile, TheStatementDateLeavesLaterChecksOutOfTheList)
{
    TempDir Dir;
    Seed_Month();
    Session Sh(25, WIN_WC);
    ASSERT_TRUE(Menu(Sh, Reconcile_On("022893", "100")));
    EXPECT_EQ(Sh.CheckNos(), "101 102");
    // Without a date every uncleared check is listed.
    ui_script_keys({'y'});
    ASSERT_TRUE(Leave_Reconcile(Sh.AD));
    GblRun.Reconcile.Mode = 0;
    ASSERT_TRUE(Menu(Sh, Reconcile_On("", "100")));
    EXPECT_EQ(Sh.CheckNos(), "101 102 103");
}

TEST(Reconcile, EscAtTheStatementFormReconcilesAsBefore)
{
    TempDir Dir;
    Seed_Month();
    Session Sh(25, WIN_WD);
    ASSERT_TRUE(Menu(Sh, Keys({}, "OM") + std::vector<unsigned>{KC_ESC}));
    EXPECT_EQ(GblRun.Reconcile.Mode, 1);
    EXPECT_EQ(Sh.Amounts(WIN_WD), "500.00 75.00");
    EXPECT_NE(Line2(Sh).find("Total Expenses"), std::string::npos) << Sh.Status();
    // Leaving asks nothing: there is no statement to balance.
    EXPECT_TRUE(Leave_Reconcile(Sh.AD));
}

TEST(Reconcile, TheStatementIsRememberedForTheNextTime)
{
    TempDir Dir;
    Seed_Month();
    {
        Session Sh(25, WIN_WD);
        ASSERT_TRUE(Menu(Sh, Reconcile_On("013193", "-12.5")));
    }
    Session Again(25, WIN_WD);
    // The form starts from the statement entered last time.
    EXPECT_FALSE(Menu(Again, Keys({}, "OM")));
    EXPECT_TRUE(Session::Shows("01/31/1993")) << ui_screen_text();
    EXPECT_TRUE(Session::Shows("-12.50")) << ui_screen_text();
    Statement_T S{};
    EXPECT_EQ(Statement_Load(0, &S), OWN_OK);
    EXPECT_EQ(S.HasDate, 1);
    EXPECT_EQ(S.Date.Month, 1);
    EXPECT_EQ(S.Date.Day, 31);
    EXPECT_EQ(S.HasBalance, 1);
    EXPECT_EQ(S.Balance, -1250);
}

TEST(Reconcile, ADamagedStatementFileIsRefusedWithAMessageAndTheDataStayAsTheyWere)
{
    TempDir Dir;
    Seed_Month();
    {
        std::ofstream F(StatementFile.Name, std::ios::binary);
        F << "PNWK this is not a statement file";
    }
    auto Bytes = [](const char *Name) {
        std::ifstream F(Name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
    };
    const char *const Files[] = {"DATA.DIR/QZROTF.DAT", "DATA.DIR/QZRCKF.DAT", "DATA.DIR/QZRDESC.DAT",
                                 StatementFile.Name};
    Session Sh(25, WIN_WD);
    std::vector<std::string> Before;
    for (const char *F : Files)
        Before.push_back(Bytes(F));
    const std::string Deposits = Sh.Amounts(WIN_WD);
    EXPECT_FALSE(Menu(Sh, Keys({}, "OM")));
    EXPECT_TRUE(Session::Shows(" Statement File Damaged ")) << ui_screen_text();
    // Past the message the form starts blank; Esc reconciles without one.
    ASSERT_TRUE(Menu(Sh, Keys({KC_SPACE, KC_ESC})));
    EXPECT_EQ(Sh.Amounts(WIN_WD), Deposits);
    EXPECT_NE(Line2(Sh).find("Total Expenses"), std::string::npos) << Sh.Status();
    // Nothing was written: the data files and the damaged file are as they were.
    for (size_t I = 0; I < Before.size(); ++I)
        EXPECT_EQ(Bytes(Files[I]), Before[I]) << Files[I];
}

TEST(Reconcile, BadStatementTextsAreRefusedWithTheFieldMessages)
{
    struct Case {
        const char *Date, *Balance, *Message;
    } Cases[] = {
        {"13", "", "Invalid Date"},
        {"", "12x", "Bad Characters In Amount"},
        {"", "1.234", "Only 2 Decimal Places"},
        {"", "12345678901", "Amount out of range"},
        {"", "--5", "Bad Characters In Amount"},
        // The status window's columns hold -999999.99 to 9999999.99.
        {"", "-1000000", "Amount out of range"},
        {"", "-1000000.00", "Amount out of range"},
        {"", "-9999999.99", "Amount out of range"},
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
        EXPECT_EQ(GblRun.Reconcile.Mode, 1);
    }
}

TEST(Reconcile, LeavingWhileNotBalancedAsksOnce)
{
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
    EXPECT_EQ(GblRun.Reconcile.Active, 1);
    ui_script_keys({'Y'});
    EXPECT_TRUE(Leave_Reconcile(Sh.AD));
    EXPECT_EQ(GblRun.Reconcile.Active, 0);
    // Balanced, there is no question.
    ASSERT_TRUE(Menu(Sh, Reconcile_On("", "0")));
    EXPECT_TRUE(Leave_Reconcile(Sh.AD));
}

// Leaving ends reconcile mode and drops its statement in one step, whoever
// asks: the lists show the cleared and the later entries again, the status
// line its totals, and nothing is left for the caller to switch off.
TEST(Reconcile, LeavingEndsTheModeAndItsStatementTogether)
{
    TempDir Dir;
    Seed_Month();
    Session Sh(25, WIN_WC);
    ASSERT_TRUE(Menu(Sh, Reconcile_On("022893", "0")));
    ASSERT_EQ(Sh.CheckNos(), "101 102");
    ASSERT_TRUE(Reconcile_Mode());
    ui_script_keys({'Y'});
    ASSERT_TRUE(Leave_Reconcile(Sh.AD));
    EXPECT_FALSE(Reconcile_Mode());
    EXPECT_EQ(GblRun.Reconcile.Active, 0);
    EXPECT_EQ(Statement_Shown(Sh.AD.WCData.Account), 0);
    Refill_Line_Items(Sh.AD, Sh.AF, *Sh.Fmts, Sh.AW, Sh.Act, true);
    Display_Status_Window(Sh.AD, *Sh.Fmts, Sh.AW);
    EXPECT_EQ(Sh.CheckNos(), "101 102 103");
    EXPECT_NE(Line2(Sh).find("Total Expenses"), std::string::npos) << Sh.Status();
}

}  // namespace

namespace {

// ---- Next check number and completion ------------------------------------------------------

// The check number the form of a new check starts with (Ins, then the keys
// run out), and the form left with Esc.
std::string Proposed_Check_No(Session &Sh)
{
    Sh.Keys({KC_INS});
    const std::string No = Sh.AD.WCData.WCDataItem[WC_ITEMS - 1]->CheckNo;
    const WCords_T &F = *Sh.Act.WEMDWCords;
    std::string Row = Session::Cells(F.Top + 1, F.Left + 1, F.Right - F.Left - 1);
    Sh.Keys({KC_ESC});
    return appfix::Split(Row).size() == 3 ? appfix::Split(Row)[2] : "";
}

TEST(NextCheckNo, TheFormStartsWithTheNumberAfterTheAccountsHighest)
{
    struct Case {
        const char *Name;
        std::vector<const char *> Numbers;  // checks of account 0
        const char *Next;
    } Cases[] = {
        {"none", {}, "1"},
        {"one", {"101"}, "102"},
        {"gaps", {"101", "105", "103"}, "106"},
        {"a void check counts", {"200", "201"}, "202"},
        // No number follows 999999: the numbering goes on after the
        // account's own run below it, or just before a run that starts the
        // account's checks.
        {"the highest at 999999", {"101", "102", "999999"}, "103"},
        {"a run up to 999999", {"101", "999997", "999998", "999999"}, "102"},
        {"only a run up to 999999", {"999998", "999999"}, "999997"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TempDir Dir;
        {
            Seeder S;
            for (const char *N : C.Numbers)
                S.Check(N, "010193", std::string(N) == "201" ? "VOID" : "5.00");
            // Another account's higher numbers do not count.
            S.Check("900", "010193", "1.00", "N", 1);
        }
        Session Sh(25, WIN_WC);
        EXPECT_EQ(Proposed_Check_No(Sh), C.Next) << ui_screen_text();
    }
}

TEST(NextCheckNo, TheProposedNumberIsTypedOver)
{
    TempDir Dir;
    {
        Seeder S;
        S.Check("1024", "010193", "5.00");
    }
    Session Sh(25, WIN_WC);
    // "77" replaces "1025" rather than overwriting its first digits; Enter
    // keeps the proposal in the second check.
    Sh.Keys(Keys({KC_INS}, "77\r010293\r3\r\r\r\r\r"));
    Sh.Keys(Keys({KC_INS}, "\r010393\r4\r\r\r\r\r"));
    EXPECT_EQ(Sh.CheckNos(), "77 1024 1025");
}

TEST(Completion, APayeeUsedBeforeCompletesAndFillsTheBlankAmountAndCodes)
{
    TempDir Dir;
    {
        Seeder S;
        S.AD.WCData.Account = 0;
        S.Make_Current(0, 'C');
        testentries::Write_Check(S.AD, S.AF, "101", "010193", "40.00", "G", "Green Grocer", "N", "food");
        testentries::Write_Check(S.AD, S.AF, "102", "020193", "42.50", "GL", "Green Grocer", "N", "");
        testentries::Write_Check(S.AD, S.AF, "103", "030193", "9.99", "S", "Gas Station", "N", "");
    }
    struct Case {
        const char *Name;
        const char *Amount, *Codes;  // typed before the payee
        const char *Payee;           // typed, then Ctrl-E
        const char *WantAmount, *WantCodes, *WantPayee;
    } Cases[] = {
        {"blank amount and codes are filled", "", "", "gre", "42.50", "GL", "Green Grocer"},
        {"a typed amount is kept", "12", "", "GR", "12.00", "GL", "Green Grocer"},
        {"typed codes are kept", "", "W", "gre", "42.50", "W", "Green Grocer"},
        {"typing on ignores the completion", "7", "", "gas pump", "7.00", "", "gas pump"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<unsigned> K = Keys({KC_INS}, "\r040193\r");
        K = K + ui_text_keys(C.Amount) + std::vector<unsigned>{KC_ENTER} + ui_text_keys(C.Codes) +
            std::vector<unsigned>{KC_ENTER} + ui_text_keys(C.Payee);
        if (std::string(C.WantPayee) == "Green Grocer") {
            // While typing, the rest of the payee is shown in the field.
            Session Typing(25, WIN_WC);
            Typing.Keys(K);
            EXPECT_TRUE(Session::Shows(std::string(C.Payee) + "en Grocer") ||
                        Session::Shows(std::string(C.Payee) + "een Grocer"))
                << ui_screen_text();
        }
        Session Sh(25, WIN_WC);
        Sh.Keys(K + std::vector<unsigned>{ENT_KEY_COMPLETE, KC_ENTER, KC_ENTER, KC_ENTER});
        const WCDataItem_T *New = nullptr;
        for (int16_t I = 0; I <= Sh.AD.WCData.LastItem; ++I)
            if (appfix::Split(Sh.AD.WCData.WCDataItem[I]->CheckNo) == std::vector<std::string>{"104"})
                New = Sh.AD.WCData.WCDataItem[I];
        ASSERT_NE(New, nullptr) << ui_screen_text() << Sh.CheckNos();
        EXPECT_STREQ(New->Amount, C.WantAmount);
        EXPECT_STREQ(New->ExpCodes, C.WantCodes);
        EXPECT_STREQ(New->Payee, C.WantPayee);
        // The check is taken back for the next case.
        Sh.Keys({KC_END});
        Sh.Keys({KC_DEL, KC_DOWN, KC_ENTER});
    }
}

TEST(Completion, DescriptionsCompleteInEveryRegisterAndNewOnesJoinTheList)
{
    TempDir Dir;
    {
        Seeder S;
        S.Other(WIN_WD, "010193", "100.00", "N", "Salary January");
    }
    Session Sh(25, WIN_WD);
    // A deposit: date, amount, cleared, then "sal" and Ctrl-E.
    Sh.Keys(Keys({KC_INS}, "020193\r100\r\rsal") + std::vector<unsigned>{ENT_KEY_COMPLETE, KC_ENTER});
    EXPECT_STREQ(Sh.AD.WDData.WODataItem[Sh.AD.WDData.CurItem]->Desc1, "Salary January");
    // A description written now completes in another register.
    Sh.Keys(Keys({KC_INS}, "030193\r5\r\rBonus Payment\r"));
    Sh.Activate(WIN_WOW);
    Sh.Keys(Keys({KC_INS}, "030293\r5\r\rbo") + std::vector<unsigned>{ENT_KEY_COMPLETE, KC_ENTER});
    EXPECT_STREQ(Sh.AD.WOWData.WODataItem[Sh.AD.WOWData.CurItem]->Desc1, "Bonus Payment");
}

}  // namespace

namespace {

// ---- Find and go to a date -----------------------------------------------------------------

std::vector<unsigned> Find(const char *Text, bool Again = false)
{
    if (Again)
        return {KEY_FIND_AGAIN};
    std::vector<unsigned> K = {KEY_FIND};
    // The form starts from the last text: it is emptied first.
    K = K + std::vector<unsigned>{KC_END} + std::vector<unsigned>(30, KC_BACKSPACE) + ui_text_keys(Text);
    K.push_back(KC_ENTER);
    return K;
}

// The first word of the highlighted line of the checks register.
std::string Highlighted_Check(Session &Sh, int ItemHeight = 1)
{
    const int Slot = Sh.Highlighted(WIN_WC, ItemHeight);
    std::vector<std::string> L = Sh.Lines(WIN_WC, ItemHeight);
    if (Slot < 0 || size_t(Slot) >= L.size())
        return "none";
    return appfix::Split(L[size_t(Slot)])[0];
}

void Seed_Checks()
{
    Seeder S;
    S.Numbered(WIN_WC, 25);  // 101 to 125, 1.00 to 25.00, payees "Payee 1xx"
    S.AD.WCData.Account = 0;
    testentries::Write_Check(S.AD, S.AF, "130", "013093", "77.70", "G", "Corner Shop", "N", "Birthday present");
}

TEST(Find, TheHighlightGoesToTheNextEntryWithTheText)
{
    TempDir Dir;
    Seed_Checks();
    struct Case {
        const char *Name;
        std::vector<unsigned> Before;  // keys before the find
        const char *Text;
        const char *Found;  // check highlighted afterwards
        const char *Shown;  // first check the window shows
    } Cases[] = {
        {"payee, shown already", {}, "payee 108", "108", "107"},
        {"payee in another case", {}, "CORNER", "130", "107"},
        {"description", {}, "birthday", "130", "107"},
        {"check number", {KC_END}, "112", "112", "107"},
        {"amount as shown", {}, "77.7", "130", "107"},
        {"wraps to the entries before", {}, "payee 102", "102", "102"},
        {"wraps to the highlighted entry itself", {KC_END}, "corner shop", "130", "107"},
        {"from the highlighted entry on", {KC_HOME}, "payee 1", "102", "101"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        Session Sh(25, WIN_WC);
        Sh.Keys(C.Before + Find(C.Text));
        EXPECT_EQ(Highlighted_Check(Sh), C.Found) << ui_screen_text();
        EXPECT_EQ(appfix::Split(Sh.Lines(WIN_WC)[0])[0], C.Shown);
        EXPECT_FALSE(Session::Shows(" Not Found ")) << ui_screen_text();
        // The record form shows the entry found.
        EXPECT_EQ(appfix::Split(Sh.AD.WCData.WCDataItem[Sh.AD.WCData.CurItem]->CheckNo)[0], C.Found);
    }
}

TEST(Find, FindAgainRepeatsTheLastTextFromTheHighlightedEntry)
{
    TempDir Dir;
    Seed_Checks();
    Session Sh(25, WIN_WC);
    Sh.Keys(Find("payee 11"));
    EXPECT_EQ(Highlighted_Check(Sh), "110");
    Sh.Keys(Find("", true));
    EXPECT_EQ(Highlighted_Check(Sh), "111");
    Sh.Keys(Find("", true) + Find("", true));
    EXPECT_EQ(Highlighted_Check(Sh), "113");
}

// Typed straight over the last text, a shorter one replaces it whole.
TEST(Find, TypingReplacesTheLastText)
{
    TempDir Dir;
    Seed_Checks();
    Session Sh(25, WIN_WC);
    Sh.Keys(Find("birthday present"));
    EXPECT_EQ(Highlighted_Check(Sh), "130");
    std::vector<unsigned> K = {KEY_FIND};
    K = K + ui_text_keys("payee 104");
    K.push_back(KC_ENTER);
    Sh.Keys(K);
    EXPECT_FALSE(Session::Shows(" Not Found ")) << ui_screen_text();
    EXPECT_EQ(Highlighted_Check(Sh), "104") << ui_screen_text();
}

TEST(Find, NothingFoundSaysSoAndNothingMoves)
{
    TempDir Dir;
    Seed_Checks();
    const char *Texts[] = {"no such payee", "%s%n%d\\", "''''''''''''''''''''''''''''''", "12/31/93"};
    for (const char *T : Texts) {
        SCOPED_TRACE(T);
        {
            Session Sh(25, WIN_WC);
            Sh.Keys(Find(T));
            EXPECT_TRUE(Session::Shows(" Not Found ")) << ui_screen_text();
        }
        Session Sh(25, WIN_WC);
        const std::string Before = Sh.CheckNos();
        const int Line = Sh.Highlighted(WIN_WC);
        Sh.Keys(Find(T) + std::vector<unsigned>{KC_SPACE});
        EXPECT_FALSE(Session::Shows(" Not Found ")) << ui_screen_text();
        EXPECT_EQ(Sh.CheckNos(), Before);
        EXPECT_EQ(Sh.Highlighted(WIN_WC), Line);
    }
}

TEST(Find, ADateGoesToTheFirstEntryOnOrAfterItInNormalAndExpandedSize)
{
    TempDir Dir;
    Seed_Checks();
    struct Case {
        const char *Date;
        const char *Found;
    } Cases[] = {
        {"01/04/93", "103"},  // 101 on 01/01, 102 on 01/03, 103 on 01/05
        {"01/05/93", "103"},
        {"12/31/92", "101"},  // before the first entry
        {"02/04/93", "117"},  // 115 on 02/01, 116 on 02/03, 117 on 02/05
    };
    for (bool Expanded : {false, true}) {
        for (const Case &C : Cases) {
            SCOPED_TRACE(std::string(C.Date) + (Expanded ? " expanded" : " normal"));
            Session Sh(25, WIN_WC);
            const int Height = Expanded ? 2 : 1;
            Sh.Keys(Expanded ? std::vector<unsigned>{KC_F3} + Find(C.Date) : Find(C.Date));
            EXPECT_EQ(Highlighted_Check(Sh, Height), C.Found) << ui_screen_text();
        }
    }
}

TEST(Find, ListsAndOtherRegistersAreSearchedToo)
{
    TempDir Dir;
    {
        Seeder S;
        S.Other(WIN_WD, "010193", "100.00", "N", "Salary");
        S.Other(WIN_WD, "020193", "25.00", "N", "Gift from Ann");
        S.Other(WIN_WD, "030193", "100.00", "N", "Salary");
    }
    {
        Session Sh(25, WIN_WD);
        Sh.Keys({KC_HOME});
        Sh.Keys(Find("ann"));
        EXPECT_EQ(Sh.Highlighted(WIN_WD), 1);
        Sh.Keys(Find("salary"));
        EXPECT_EQ(Sh.Highlighted(WIN_WD), 2);
        Sh.Keys(Find("", true));
        EXPECT_EQ(Sh.Highlighted(WIN_WD), 0);
    }
    Session List(25, WIN_WC);
    List.Activate(WIN_WEC);
    List.Keys(Find("groc"));
    EXPECT_STREQ(List.AD.WECData.WECDataItem[List.AD.WECData.CurItem]->ExpCode, "G");
}

}  // namespace

namespace {

// ---- Typing less and the keys ---------------------------------------------------------------

TEST(Mouse, AClickMovesToTheEntryClickedAndASecondClickOpensIt)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WC, 3);
        S.Numbered(WIN_WD, 3);
    }
    Session Sh(25, WIN_WC);
    const Session::Area D = Sh.Text_Area(WIN_WD);
    // A click on the second deposit (the third lies under the checks'
    // form): the deposits become the active register with that entry
    // highlighted; nothing opens.
    ui_script_mouse(MOU_LCLICK, D.Top + 1, D.Left + 3);
    Sh.Keys({});
    EXPECT_EQ(Sh.Act.WindowNo, WIN_WD);
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 1) << ui_screen_text();
    EXPECT_EQ(Sh.Highlighted(WIN_WC), -1) << ui_screen_text();
    EXPECT_FALSE(Session::Shows("ESC=Cancel")) << ui_screen_text();
    // A click on the first: it is highlighted.
    ui_script_mouse(MOU_LCLICK, D.Top, D.Left + 3);
    Sh.Keys({});
    EXPECT_EQ(Sh.Highlighted(WIN_WD), 0) << ui_screen_text();
    EXPECT_FALSE(Session::Shows("ESC=Cancel")) << ui_screen_text();
    // A second click on it opens it in its form.
    ui_script_mouse(MOU_LCLICK, D.Top, D.Left + 3);
    Sh.Keys({});
    EXPECT_TRUE(Session::Shows("ESC=Cancel")) << ui_screen_text();
}

TEST(Mouse, ADoubleClickOnAnotherEntryMovesThereAndOpensIt)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WC, 3);
        S.Numbered(WIN_WD, 3);
    }
    Session Sh(25, WIN_WC);
    const Session::Area D = Sh.Text_Area(WIN_WD);
    ui_script_mouse(MOU_LDOUBLE, D.Top + 1, D.Left + 3);
    Sh.Keys({});
    EXPECT_EQ(Sh.Act.WindowNo, WIN_WD);
    EXPECT_EQ(Sh.AD.WDData.CurItem, 1);
    EXPECT_TRUE(Session::Shows("ESC=Cancel")) << ui_screen_text();
}

TEST(Find, AccentedLettersAreFoundInEitherCase)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WC, 3);
        S.AD.WCData.Account = 0;
        // "Müller" and "Café" in the registers' character set.
        testentries::Write_Check(S.AD, S.AF, "130", "013093", "7.70", "G", "M\x81ller", "N", "Caf\x82 bill");
    }
    // "MÜLLER", "CAFÉ" and "müller" as typed.
    for (const char *Typed : {"M\x9aLLER", "CAF\x90", "m\x81ller"}) {
        SCOPED_TRACE(Typed);
        Session Sh(25, WIN_WC);
        // The find form, emptied, then the text typed: a character of the
        // set beyond ASCII arrives as its byte.
        std::vector<unsigned> K = {KC_HOME};
        std::vector<unsigned> Form = Find("");
        Form.pop_back();
        K = K + Form;
        for (const unsigned char *P = reinterpret_cast<const unsigned char *>(Typed); *P; ++P)
            K.push_back(*P < 0x80 ? ui_text_keys(std::string(1, char(*P)).c_str())[0] : unsigned(*P));
        K.push_back(KC_ENTER);
        Sh.Keys(K);
        EXPECT_EQ(Highlighted_Check(Sh), "130") << ui_screen_text();
        EXPECT_FALSE(Session::Shows(" Not Found ")) << ui_screen_text();
    }
}

TEST(Find, SlashOpensFindAndQuestionMarkTheHelpInARegister)
{
    TempDir Dir;
    Seed_Checks();
    Session Sh(25, WIN_WC);
    std::vector<unsigned> K = Find("corner");
    K[0] = 0x352F;  // '/' in place of Ctrl-F
    Sh.Keys(K);
    EXPECT_EQ(Highlighted_Check(Sh), "130") << ui_screen_text();
    // '?' opens the help window of the register (F1's), Esc closes it.
    Sh.Keys({0x353F});
    EXPECT_TRUE(Session::Shows("Help")) << ui_screen_text();
}

}  // namespace

namespace {

TEST(Mouse, AClickInAnExpandedRegisterMovesToTheEntryClicked)
{
    TempDir Dir;
    {
        Seeder S;
        S.Numbered(WIN_WD, 5);
    }
    Session Sh(25, WIN_WD);
    Sh.Keys({KC_F3});
    const Session::Area D = Sh.Text_Area(WIN_WD);
    // Each entry takes ItemHeight rows when expanded.
    const int Height = *Sh.Act.ItemHeight;
    ui_script_mouse(MOU_LCLICK, D.Top + 3 * Height, D.Left + 2);
    Sh.Keys({});
    EXPECT_EQ(Sh.AD.WDData.CurItem, 3) << ui_screen_text();
    EXPECT_FALSE(Session::Shows("ESC=Cancel")) << ui_screen_text();
}

}  // namespace
