// Statements in, registers out and reports on screen, through the menu on the
// headless kit: each fixture statement from its file name through the
// preview into the registers (and a second import adding nothing), a row's
// choice changed, a cancel and a malformed file writing nothing, the
// exports written from the menu, the report viewer, and the printer's UTF-8.
#include <sys/stat.h>

#include "ledger/ledger.h"
#include "menus/reports.h"
#include "store/import.h"
#include "store/ofx.h"
#include "store/ownfile.h"
#include "tests/menus/rptfix.h"
#include "tests/childrun.h"
#include "tests/statements/import_fixtures.h"
#include "tests/statements/ofxfix.h"
#include "working/view.h"
#include "store/reconcile.h"
#include "tests/settingsfix.h"

namespace {

using namespace rptfix;
using childrun::Has;

// The keys of the CSV column form for the fixture's layout, from the
// account's default mapping (date 1, amount 2, payee 3).
std::vector<unsigned> Csv_Form_First()
{
    return Keys({{KC_ENTER},          // date column 1
                 {KC_DEL, KC_ENTER},  // no signed amount
                 Text("4"),
                 {KC_ENTER},  // debit
                 Text("5"),
                 {KC_ENTER},  // credit
                 Text("2"),
                 {KC_ENTER},  // check number
                 {KC_ENTER},  // payee 3
                 Text("6"),
                 {KC_ENTER},  // description
                 {KC_ENTER},  // one header row
                 Text("D"),
                 {KC_ENTER},    // day/month/year
                 {KC_ENTER},    // the point
                 {KC_ENTER},    // no sign column
                 {KC_ENTER}});  // signs as they are
}

// The form again, with the mapping kept for the account: Enter on each field.
std::vector<unsigned> Csv_Form_Again()
{
    return std::vector<unsigned>(12, KC_ENTER);
}

class InOut : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv(PRINTER_ENV);
        unsetenv(PRINTER_CP437_ENV);
        GblRun.ReportsToScreen = 0;
    }
    void TearDown() override { GblRun.ReportsToScreen = 0; }

    // Reports, Import Bank Statement, the file name, then the keys given.
    bool Import(const std::string &Name, const std::vector<unsigned> &Then)
    {
        return S.Menu(Keys({Text("RI"), Text(Name.c_str()), {KC_ENTER}, Then}));
    }

    int Entries() { return static_cast<int>(Imp_Account_Entries(S.AF, 0).size()); }

    // The screen where the menu waits after the keys, seen from a copy of
    // the run in a child process, so that this run goes on untouched.
    std::string Peek(const std::vector<unsigned> &K)
    {
        return childrun::Run_In_Child([this, &K] {
                   S.Menu(K);
                   return 0;
               })
            .Screen;
    }
    std::string Peek_Import(const std::string &Name, const std::vector<unsigned> &Then)
    {
        return Peek(Keys({Text("RI"), Text(Name.c_str()), {KC_ENTER}, Then}));
    }

    // Every file of the data set with its contents.
    static std::map<std::string, std::string> Data_Set_Files()
    {
        std::map<std::string, std::string> M;
        for (const auto &E : std::filesystem::directory_iterator("DATA.DIR"))
            M[E.path().filename().string()] = File_Bytes(E.path().string());
        return M;
    }

    TempDir D;
    Session S;
};

TEST_F(InOut, EachFormatThroughThePreviewIntoTheRegistersAndOnlyOnce)
{
    struct Case {
        const char *Name;
        const std::string *Bytes;
        bool Csv;
    } Cases[] = {{"feb.ofx", &impfix::Ofx, false}, {"feb.qif", &impfix::Qif, false}, {"feb.csv", &impfix::Csv, true}};
    int Expected = 0;
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        impfix::Write(C.Name, *C.Bytes);
        // The preview stays open on its last key: what it shows is checked.
        std::vector<unsigned> Form = C.Csv ? Csv_Form_First() : std::vector<unsigned>{};
        const bool First = Expected == 0;
        std::string Shown = Peek_Import(C.Name, Form);
        EXPECT_TRUE(Has(Shown, First ? "new check" : "matches: cleared")) << Shown;
        EXPECT_TRUE(Has(Shown, " 02/05/2026     -12.50    101 Caf\xc3\xa9 Rouge")) << Shown;
        EXPECT_TRUE(Has(Shown, First ? "4 transactions: 4 new, 0 matched" : "4 transactions: 0 new, 4 matched"));
        // Each format's statement has its own identifiers, so the second and
        // third find the first one's entries: they mark them cleared and add
        // nothing.
        ASSERT_TRUE(Import(C.Name, Keys({Form, {KC_ENTER, KC_SPACE}})));
        if (First)
            Expected = 4;
        EXPECT_EQ(Entries(), Expected);
        S.Refill();
        EXPECT_EQ(*S.AD.Totals.Balance, 100000 - 1250 - 4000 - 450);
        EXPECT_TRUE(Session::Shows(" 101       12.50 ")) << ui_screen_text();  // in the checks register

        // The same file again: every row imported before.
        const std::vector<unsigned> Again = C.Csv ? Csv_Form_Again() : std::vector<unsigned>{};
        Shown = Peek_Import(C.Name, Again);
        EXPECT_TRUE(Has(Shown, "0 new, 0 matched, 4 not imported")) << Shown;
        EXPECT_TRUE(Has(Shown, "imported before"));
        Shown = Peek_Import(C.Name, Keys({Again, {KC_ENTER}}));
        EXPECT_TRUE(Has(Shown, "0 entries added, 0 entries marked cleared.")) << Shown;
        ASSERT_TRUE(Import(C.Name, Keys({Again, {KC_ENTER, KC_SPACE}})));
        EXPECT_EQ(Entries(), 4);
    }
}

// A credit card's statement: two charges and a payment (QIF writes a
// charge as money out).
const std::string CardQif = "!Type:CCard\n"
                            "D02/03/2026\nT-45.00\nPGrocer\n^\n"
                            "D02/15/2026\nT50.00\nPPayment thank you\n^\n"
                            "D02/20/2026\nT-12.00\nN204\nPCorner Cafe\n^\n";

// Adds a liability account numbered 2 and makes it the one the asset and
// liability register shows, active.
void Show_Card(Session &S)
{
    AccountFileRec_T A{};
    A.Account = 2;
    A.AccountType = 'L';
    Copy_Text(A.Owner, "Jane Doe", sizeof A.Owner);
    Copy_Text(A.ShortDesc, "Visa Card", sizeof A.ShortDesc);
    Copy_Text(A.LongDesc, "Visa Card", sizeof A.LongDesc);
    ASSERT_EQ(Update_Accounts_And_ExpCodes(S.AD.Totals, S.AF, &A, nullptr, "I"), 1);
    Settings_Owned().DefAssLibAcct = 2;
    Settings_Owned().DefAssLibAcctType = 'L';
    Reset_Totals_Pointers(S.AD.Totals, S.AF);
    S.Reload();
    Unhighlight_CurItem(S.Act);
    Make_Active(S.AD, S.AW, S.Act, WIN_WAL);
    Highlight_CurItem(S.Act);
}

TEST_F(InOut, ACreditCardTakesItsStatementOnceWithChargesRaisingWhatIsOwed)
{
    Show_Card(S);
    const AccountRef_T Card{'L', 2};
    // An entry already there for the first charge, a day apart: it is
    // matched and marked cleared, not added twice.
    Entry_T Had;
    Had.Id.Reg = Register_T::AssetLiab;
    Had.Account = Card;
    Had.Month = 2, Had.Day = 4, Had.Year = 26;
    Had.Cents = 4500;
    Had.Desc = "groceries";
    ASSERT_EQ(Ledger_Insert(S.AD.Totals, S.AF, &Had), LedgerResult_T::Done);
    impfix::Write("card.qif", CardQif);
    std::string Shown = Peek_Import("card.qif", {});
    EXPECT_TRUE(Has(Shown, "3 transactions: 2 new, 1 matched")) << Shown;
    EXPECT_TRUE(Has(Shown, "matches: cleared")) << Shown;
    EXPECT_TRUE(Has(Shown, "new entry")) << Shown;
    EXPECT_FALSE(Has(Shown, "new check")) << Shown;
    ASSERT_TRUE(Import("card.qif", {KC_ENTER, KC_SPACE}));
    const std::vector<Entry_T> E = Imp_Account_Entries(S.AF, Card);
    ASSERT_EQ(E.size(), 3u);
    // Owed: 45.00 charged, 50.00 paid, 12.00 charged.
    EXPECT_EQ(*S.AD.Totals.AssLib, 4500 - 5000 + 1200);
    int64_t Cleared = 0;
    for (const Entry_T &X : E)
        Cleared += X.Cleared ? X.Cents : 0;
    EXPECT_EQ(Cleared, 700);
    // The check number of a card row goes into the text; no check is made.
    EXPECT_EQ(Imp_Account_Entries(S.AF, 0).size(), 0u);
    bool NamedCheck = false;
    Query_T Q;
    Q.Account = Card;
    Q.Reg = Register_T::AssetLiab;
    for (const Entry_T &X : Ledger_Entries(S.AF, Q))
        NamedCheck = NamedCheck || X.Desc == "Corner Cafe Check 204";
    EXPECT_TRUE(NamedCheck);

    // Again: every row imported before, nothing added.
    Shown = Peek_Import("card.qif", {});
    EXPECT_TRUE(Has(Shown, "0 new, 0 matched, 3 not imported")) << Shown;
    ASSERT_TRUE(Import("card.qif", {KC_ENTER, KC_SPACE}));
    EXPECT_EQ(Imp_Account_Entries(S.AF, Card).size(), 3u);

    // The checking account keeps identifiers of its own: the same file comes
    // into it afresh.
    Unhighlight_CurItem(S.Act);
    Make_Active(S.AD, S.AW, S.Act, WIN_WC);
    Highlight_CurItem(S.Act);
    Shown = Peek_Import("card.qif", {});
    EXPECT_TRUE(Has(Shown, "3 transactions: 3 new")) << Shown;
    EXPECT_TRUE(Has(Shown, "new check")) << Shown;
}

TEST_F(InOut, ASavingsAccountTakesAStatementWithMoneyInRaisingItsTotal)
{
    // John's Savings, the asset account the registers show at first.
    Unhighlight_CurItem(S.Act);
    Make_Active(S.AD, S.AW, S.Act, WIN_WAL);
    Highlight_CurItem(S.Act);
    impfix::Write("feb.qif", impfix::Qif);
    ASSERT_TRUE(Import("feb.qif", {KC_ENTER, KC_SPACE}));
    const std::vector<Entry_T> E = Imp_Account_Entries(S.AF, AccountRef_T{'A', 0});
    ASSERT_EQ(E.size(), 4u);
    EXPECT_EQ(*S.AD.Totals.AssLib, -1250 + 100000 - 4000 - 450);
    EXPECT_EQ(Imp_Account_Entries(S.AF, 0).size(), 0u);
    ASSERT_TRUE(Import("feb.qif", {KC_ENTER, KC_SPACE}));
    EXPECT_EQ(Imp_Account_Entries(S.AF, AccountRef_T{'A', 0}).size(), 4u);
}

TEST_F(InOut, ARowLeftOutInThePreviewIsNotImported)
{
    impfix::Write("feb.qif", impfix::Qif);
    // Down to the deposit, Space: left out; Enter imports the rest.
    ASSERT_TRUE(Import("feb.qif", {KC_DOWN, KC_SPACE, KC_ENTER, KC_SPACE}));
    EXPECT_EQ(Entries(), 3);
    EXPECT_EQ(*S.AD.Totals.Balance, -1250 - 4000 - 450);
    // The deposit comes in with the next import; the rest is known.
    ASSERT_TRUE(Import("feb.qif", {KC_ENTER, KC_SPACE}));
    EXPECT_EQ(Entries(), 4);
}

TEST_F(InOut, ACancelOrABadFileWritesNothing)
{
    impfix::Write("feb.qif", impfix::Qif);
    impfix::Write("bad.qif", "!Type:Bank\nD02/05/2026\nT-1.00\n^\nD13/01/2026\nT-2.00\n^\n");
    impfix::Write("bin.ofx", std::string("OFXHEADER:100\n\0\0\0", 17));
    const auto Before = Data_Set_Files();
    const std::string Shown = Peek_Import("feb.qif", {KC_ESC});
    EXPECT_TRUE(Has(Shown, " Import Canceled ")) << Shown;
    EXPECT_TRUE(Has(Shown, "Nothing was imported."));
    ASSERT_TRUE(Import("feb.qif", {KC_ESC, KC_SPACE}));
    impfix::Write("bad.csv", "Date,Amount,Payee\n02/05/2026,-1.00,A\n02/06/2026,-1.0.0,B\n");
    impfix::Write("cut.ofx", impfix::Ofx.substr(0, 700));
    struct Bad {
        const char *Name;
        std::vector<unsigned> Form;  // the CSV column form: the default mapping
        const char *Message;
    } Cases[] = {
        {"bad.qif", {}, "Line 5: the date \"13/01/2026\" cannot be read"},
        {"bad.csv", Csv_Form_Again(), "Line 3: the amount \"-1.0.0\" cannot be read"},
        {"cut.ofx", {}, "the file ends before </OFX>"},
        {"bin.ofx", {}, "Line 2: binary data"},
        {"nowhere.ofx", {}, "The file cannot be opened"},
    };
    for (const Bad &B : Cases) {
        const std::string Refused = Peek_Import(B.Name, B.Form);
        EXPECT_TRUE(Has(Refused, " Import Refused ")) << B.Name;
        EXPECT_TRUE(Has(Refused, B.Message)) << B.Name << "\n" << Refused;
        EXPECT_TRUE(Has(Refused, "Nothing was imported.")) << B.Name;
        ASSERT_TRUE(Import(B.Name, Keys({B.Form, {KC_SPACE}})));
    }
    EXPECT_EQ(Data_Set_Files(), Before);
    EXPECT_EQ(Entries(), 0);
}

// The column form's sign column and invert choice: a statement with a
// debit/credit indicator, then a card statement with the signs turned
// round; each mapping is kept for the account.
TEST_F(InOut, TheCsvFormTakesASignColumnAndAnInvertChoice)
{
    impfix::Write("sign.csv", impfix::CsvSignCol);
    impfix::Write("card.csv", impfix::CsvCard);
    const std::vector<unsigned> Form = Keys({{KC_ENTER},  // date 1
                                             {KC_DEL},
                                             Text("3"),
                                             {KC_ENTER},                      // amount 3
                                             {KC_ENTER, KC_ENTER, KC_ENTER},  // no debit, credit, check
                                             {KC_DEL},
                                             Text("2"),
                                             {KC_ENTER},  // payee 2
                                             {KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER},
                                             Text("4"),
                                             {KC_ENTER},  // the sign in column 4
                                             {KC_ENTER}});
    std::string Shown = Peek_Import("sign.csv", Keys({Form}));
    EXPECT_TRUE(Has(Shown, " 02/05/2026     -76.00        Shop")) << Shown;
    EXPECT_TRUE(Has(Shown, " 02/06/2026     327.49        Salary")) << Shown;
    EXPECT_TRUE(Has(Shown, " 02/08/2026       2.00        Refund")) << Shown;
    ASSERT_TRUE(Import("sign.csv", Keys({Form, {KC_ENTER, KC_SPACE}})));
    EXPECT_EQ(Entries(), 4);
    S.Refill();
    EXPECT_EQ(*S.AD.Totals.Balance, -7600 + 32749 - 100 + 200);
    Imp_CsvMap_T M;
    ASSERT_TRUE(Imp_Load_Csv_Map(0, &M));
    EXPECT_EQ(M.SignCol, 4);
    EXPECT_FALSE(M.Invert);

    // The form offers the kept mapping: no sign column for the card, Y to
    // invert.
    const std::vector<unsigned> Card =
        Keys({std::vector<unsigned>(10, KC_ENTER), {KC_DEL, KC_ENTER, KC_DEL}, Text("Y"), {KC_ENTER}});
    Shown = Peek_Import("card.csv", Keys({std::vector<unsigned>(10, KC_ENTER)}));
    EXPECT_TRUE(Has(Shown, "Sign column (D/C, DR/CR)     4")) << Shown;
    EXPECT_TRUE(Has(Shown, "Invert the signs (Y/N)       N")) << Shown;
    Shown = Peek_Import("card.csv", Card);
    EXPECT_TRUE(Has(Shown, " 02/05/2026     -76.00        Shop")) << Shown;
    EXPECT_TRUE(Has(Shown, " 02/09/2026     327.49        Payment thank you")) << Shown;
    ASSERT_TRUE(Import("card.csv", Keys({Card, {KC_ENTER, KC_SPACE}})));
    ASSERT_TRUE(Imp_Load_Csv_Map(0, &M));
    EXPECT_EQ(M.SignCol, 0);
    EXPECT_TRUE(M.Invert);
    EXPECT_EQ(M.AmountCol, 3);
}

// A file of several sections: the bank account's rows, and one line saying
// which sections were passed over.
TEST_F(InOut, AMultiSectionQifShowsWhatWasSkipped)
{
    impfix::Write("all.qif", impfix::QifSections);
    const std::string Shown = Peek_Import("all.qif", {});
    EXPECT_TRUE(Has(Shown, " 01/01/2000      -6.60        Corner Cafe")) << Shown;
    EXPECT_TRUE(Has(Shown, " 06/01/2000      -4.50        Card payment")) << Shown;
    EXPECT_TRUE(Has(Shown, "3 transactions: 3 new, 0 matched")) << Shown;
    EXPECT_TRUE(Has(Shown, "Skipped QIF sections: Cat (2 items), Memorized (1 item)")) << Shown;
    ASSERT_TRUE(Import("all.qif", {KC_ENTER, KC_SPACE}));
    EXPECT_EQ(Entries(), 3);
}

// A check number already in use: the row says it comes in as a
// withdrawal without its number, the memo kept.
TEST_F(InOut, ARepeatedCheckNumberIsNamedInThePreviewRow)
{
    impfix::Write("twice.qif", "!Type:Bank\nD02/05/2026\nT-12.50\nN101\nPFirst\n^\n"
                               "D02/06/2026\nT-7.00\nN101\nPSecond\nMRent\n^\n");
    const std::string Shown = Peek_Import("twice.qif", {});
    EXPECT_TRUE(Has(Shown, "    101 First                     new check")) << Shown;
    EXPECT_TRUE(Has(Shown, "    101 Second                    withdrawal: No. in use")) << Shown;
    ASSERT_TRUE(Import("twice.qif", {KC_ENTER, KC_SPACE}));
    S.Refill();
    ASSERT_TRUE(Move_File(S.AD, S.AF, WIN_WOW, DIR_FIRST));
    Read_Record(S.AD, S.AF, WIN_WOW, 0);
    EXPECT_STREQ(S.AD.WOWData.WODataItem[0]->Desc1, "Second Rent");
}

// A row imported before is passed over; Space on it brings it back on
// purpose.
TEST_F(InOut, ARowImportedBeforeComesBackOnlyOnPurpose)
{
    impfix::Write("feb.qif", impfix::Qif);
    ASSERT_TRUE(Import("feb.qif", {KC_ENTER, KC_SPACE}));
    ASSERT_EQ(Entries(), 4);
    const std::string Shown = Peek_Import("feb.qif", {KC_DOWN, KC_SPACE});
    EXPECT_TRUE(Has(Shown, "Salary                    new deposit")) << Shown;
    EXPECT_TRUE(Has(Shown, "4 transactions: 1 new, 0 matched, 3 not imported")) << Shown;
    ASSERT_TRUE(Import("feb.qif", {KC_DOWN, KC_SPACE, KC_ENTER, KC_SPACE}));
    EXPECT_EQ(Entries(), 5);
    // And the next import passes over both.
    ASSERT_TRUE(Import("feb.qif", {KC_ENTER, KC_SPACE}));
    EXPECT_EQ(Entries(), 5);
}

// A FIFO is refused at once instead of waiting for a writer (the run ends
// by an alarm if it waits).
TEST_F(InOut, AFifoIsRefusedWithoutWaiting)
{
    ASSERT_EQ(mkfifo("pipe.qif", 0600), 0);
    const childrun::Outcome O = childrun::Run_In_Child([this] {
        alarm(10);
        S.Menu(Keys({Text("RI"), Text("pipe.qif"), {KC_ENTER}}));
        return 0;
    });
    EXPECT_TRUE(Has(O.Screen, " Import Refused ")) << "status " << O.Status << "\n" << O.Screen;
    EXPECT_TRUE(Has(O.Screen, "This is not a file that can be imported.")) << O.Screen;
}

TEST_F(InOut, AFileOfSeveralAccountsAsksWhichOneAndRemembersTheChoice)
{
    using ofxfix::Stmt;
    using ofxfix::Trn;
    // Two checking accounts and a savings account, the transfer between
    // the first and the savings in both.
    impfix::Write("three.ofx", ofxfix::File({Stmt("1001", "CHECKING",
                                                  {Trn("20260203", "-100.00", "T1"), Trn("20260204", "-2.00", "C1")}),
                                             Stmt("1002", "CHECKING", {Trn("20260205", "-3.00", "D1")}),
                                             Stmt("2001", "SAVINGS", {Trn("20260203", "100.00", "T1")})},
                                            false));
    std::string Shown = Peek_Import("three.ofx", {});
    EXPECT_TRUE(Has(Shown, " Import Which Account? ")) << Shown;
    EXPECT_TRUE(Has(Shown, " 1001                   CHECKING        2 entries ")) << Shown;
    EXPECT_TRUE(Has(Shown, " 1002                   CHECKING        1 entries "));
    EXPECT_TRUE(Has(Shown, " 2001                   SAVINGS         1 entries "));
    // Esc at the question imports nothing.
    const auto Before = Data_Set_Files();
    ASSERT_TRUE(Import("three.ofx", {KC_ESC}));
    EXPECT_EQ(Data_Set_Files(), Before);

    // The first account: only its two transactions.
    Shown = Peek_Import("three.ofx", {KC_ENTER});
    EXPECT_TRUE(Has(Shown, "2 transactions: 2 new, 0 matched")) << Shown;
    ASSERT_TRUE(Import("three.ofx", {KC_ENTER, KC_ENTER, KC_SPACE}));
    EXPECT_EQ(Entries(), 2);
    EXPECT_EQ(Ofx_Chosen_Account(0), "121000248  1001");

    // The second one chosen for checking account 1, then the first offered
    // again for account 0 and the second for account 1.
    S.AD.WCData.Account = 1;
    ASSERT_TRUE(Import("three.ofx", {KC_DOWN, KC_ENTER, KC_ENTER, KC_SPACE}));
    EXPECT_EQ(Imp_Account_Entries(S.AF, 1).size(), 1u);
    EXPECT_EQ(Ofx_Chosen_Account(1), "121000248  1002");
    Shown = Peek_Import("three.ofx", {KC_ENTER});
    EXPECT_TRUE(Has(Shown, "1 transactions: 0 new, 0 matched, 1 not imported")) << Shown;
    S.AD.WCData.Account = 0;
    Shown = Peek_Import("three.ofx", {KC_ENTER});
    EXPECT_TRUE(Has(Shown, "2 transactions: 0 new, 0 matched, 2 not imported")) << Shown;
    EXPECT_EQ(Ofx_Chosen_Account(0), "121000248  1001");
    EXPECT_EQ(Own_File_Check(OfxAccountFile), "ok");
}

TEST_F(InOut, ImportedTextCannotDriveTheScreen)
{
    // An escape sequence and control characters in a payee.
    impfix::Write("esc.qif", "!Type:Bank\nD02/05/2026\nT-1.00\nPA\x1b[2J\x1b"
                             "A\x07"
                             "B\x01"
                             "C\n^\n");
    ASSERT_TRUE(Import("esc.qif", {KC_ENTER, KC_SPACE}));
    S.Refill();
    ASSERT_TRUE(Move_File(S.AD, S.AF, WIN_WOW, DIR_FIRST));
    Read_Record(S.AD, S.AF, WIN_WOW, 0);
    EXPECT_STREQ(S.AD.WOWData.WODataItem[0]->Desc1, "ABC");
}

TEST_F(InOut, ExportsFromTheMenu)
{
    Add_Check(S.AD, S.AF, "101", "020526", "12.50", "G", "M\x81ller, \"Jr\"", "Y", "");
    Add_Other(S.AD, S.AF, WIN_WD, "021026", "1000.00", "Y", "Salary");
    S.Reload();
    // CSV of the whole data set: the third choice, a file name of our own.
    ASSERT_TRUE(S.Menu(Keys({Text("Rx"),
                             {KC_DOWN, KC_DOWN, KC_ENTER},
                             std::vector<unsigned>(15, KC_BACKSPACE),
                             {KC_HOME},
                             std::vector<unsigned>(20, KC_DEL),
                             Text("all.csv"),
                             {KC_ENTER, KC_SPACE}})));
    EXPECT_EQ(File_Bytes("all.csv"),
              "register,account,number,date,amount,cleared,codes,payee,description,stored_date\r\n"
              "checks,John's Checking,101,2026-02-05,12.50,Y,G,\"M\xc3\xbcller, \"\"Jr\"\"\",,\r\n"
              "deposits,John's Checking,,2026-02-10,1000.00,Y,,,Salary,\r\n");
    // The register shown (checks) to the offered name.
    const std::string Shown = Peek(Keys({Text("Rx"), {KC_ENTER, KC_ENTER}}));
    EXPECT_TRUE(Has(Shown, "1 entries were written to the file")) << Shown;
    // The copy of the run wrote it: replacing it is asked first.
    ASSERT_TRUE(S.Menu(Keys({Text("Rx"), {KC_ENTER, KC_ENTER, KC_DOWN, KC_ENTER, KC_SPACE}})));
    EXPECT_NE(File_Bytes("penwick.csv").find("checks,John's Checking,101"), std::string::npos);
    // The journal.
    ASSERT_TRUE(S.Menu(Keys({Text("RJ"), {KC_ENTER, KC_SPACE}})));
    EXPECT_NE(File_Bytes("penwick.journal").find("2026-02-10 * Salary\n    assets:checking:John's Checking  1000.00\n"),
              std::string::npos);
}

TEST_F(InOut, TheReportViewerScrollsTheReportText)
{
    for (int K = 1; K <= 40; ++K) {
        char No[8], Amount[12];
        std::snprintf(No, sizeof No, "%d", 100 + K);
        std::snprintf(Amount, sizeof Amount, "%d.00", K);
        Add_Check(S.AD, S.AF, No, "010593", Amount, "G", K == 40 ? "Caf\x82 \xc9\xcd\xbb" : "Payee", "N", "");
    }
    S.Reload();
    // At the register's end, as the menu's refill leaves it.
    EXPECT_EQ(S.Wait({KC_END}), 0u);
    const std::string Before = Session::Screen();
    // Send Reports To Screen (a window says so until a key), then the
    // checking report: the viewer opens.
    EXPECT_THROW(TOGGLE_REPORTS_CONFIRMED(State()), ui_script_end);
    EXPECT_TRUE(Has(ui_screen_text(), "Reports now go to the screen.")) << ui_screen_text();
    WCLOSE();
    // Back to the printer, and to the screen through the menu.
    GblRun.ReportsToScreen = 0;
    ASSERT_TRUE(S.Menu(Keys({Text("RS"), {KC_SPACE}})));
    EXPECT_EQ(GblRun.ReportsToScreen, 1);
    auto Row = [](const std::string &Screen, int R) {
        size_t B = 0;
        for (int I = 0; I < R; ++I)
            B = Screen.find('\n', B) + 1;
        return Screen.substr(B, Screen.find('\n', B) - B);
    };
    std::string V = Peek(Text("RC"));
    EXPECT_TRUE(Has(V, " Report ")) << V;
    EXPECT_NE(Row(V, 1).find("Checks..."), std::string::npos) << V;
    EXPECT_NE(Row(V, 2).find(" 101 "), std::string::npos);
    // Down scrolls by a line, End to the last page, Home back, PgDn a page.
    V = Peek(Keys({Text("RC"), {KC_DOWN}}));
    EXPECT_NE(Row(V, 1).find(" 101 "), std::string::npos) << V;
    V = Peek(Keys({Text("RC"), {KC_END}}));
    EXPECT_TRUE(Has(V, "Other Account Entries")) << V;
    EXPECT_TRUE(Has(V, "Caf\xc3\xa9 \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"));
    EXPECT_FALSE(Has(V, "Checks..."));
    V = Peek(Keys({Text("RC"), {KC_END, KC_HOME}}));
    EXPECT_TRUE(Has(V, "Checks..."));
    V = Peek(Keys({Text("RC"), {KC_PGDN, KC_PGUP, KC_PGDN}}));
    EXPECT_FALSE(Has(V, "Checks..."));
    EXPECT_NE(Row(V, 1).find(" 112 "), std::string::npos) << V;  // the second page
    // Esc closes it, the screen is as before and nothing was printed.
    ASSERT_TRUE(S.Menu(Keys({Text("RC"), {KC_END, KC_ESC}})));
    EXPECT_EQ(S.Wait({}), 0u);
    EXPECT_TRUE(Session::Screen() == Before) << ui_screen_text();
    EXPECT_FALSE(File_Exists("prn"));
    // Back to the printer.
    ASSERT_TRUE(S.Menu(Keys({Text("RS"), {KC_SPACE}})));
    EXPECT_EQ(GblRun.ReportsToScreen, 0);
}

TEST_F(InOut, ThePrinterReceivesUtf8UnlessThePcSetIsAskedFor)
{
    EXPECT_EQ(Printer_Text("\xc9\xcd\xbb Caf\x82 \x9c\r\n\f"),
              "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 Caf\xc3\xa9 \xc2\xa3\r\n\f");
    Add_Check(S.AD, S.AF, "101", "010593", "12.50", "G", "Caf\x82 \xc4\xc4", "N",
              "Cr\x88me br\x81l\x82"
              "e");
    S.Reload();
    ASSERT_TRUE(S.Menu(Keys({Text("RC"), {KC_SPACE}})));
    const std::string P = File_Bytes("prn");
    EXPECT_NE(P.find(" 101     01/05/1993     12.50  G     Caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x80"), std::string::npos)
        << P;
    EXPECT_NE(P.find("Cr\xc3\xaame br\xc3\xbcl\xc3\xa9"
                     "e"),
              std::string::npos);
    EXPECT_EQ(P.substr(0, 11), "Checks...\r\n");
    EXPECT_EQ(P.back(), '\f');
    setenv(PRINTER_CP437_ENV, "1", 1);
    ASSERT_TRUE(S.Menu(Keys({Text("RC"), {KC_SPACE}})));
    EXPECT_NE(File_Bytes("prn").find("Caf\x82 \xc4\xc4"), std::string::npos);
    unsetenv(PRINTER_CP437_ENV);
    // The message names where the report went: a file, or a command.
    setenv(PRINTER_ENV, "|cat > piped.out", 1);
    std::string Shown = Peek(Text("RC"));
    EXPECT_TRUE(Has(Shown, "The report was sent to the command")) << Shown;
    EXPECT_TRUE(Has(Shown, "cat > piped.out"));
    unsetenv(PRINTER_ENV);
    Shown = Peek(Text("RC"));
    EXPECT_TRUE(Has(Shown, "The report was written to the file")) << Shown;
    EXPECT_TRUE(Has(Shown, D.Path + "/prn"));
}

}  // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
