// The printed reports: each of the eight reports written to a printer file
// and compared with the text its line layouts give on a small data set; the
// printer as a command; a printer that cannot be opened or written; and a
// long report run from the menu, after which the screen is as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "types/dates.h"
#include "menus/menu.h"
#include "menus/reports.h"
#include "tests/menus/rptfix.h"
#include "tests/paramname.h"
#include "ui/menu.h"
#include "tests/settingsfix.h"

using namespace rptfix;

namespace {

// Columns of the line layouts: right- and left-justified in a width, the
// text kept whole when it is longer.
std::string R(const std::string &S, size_t W)
{
    return S.size() >= W ? S : std::string(W - S.size(), ' ') + S;
}
std::string L(const std::string &S, size_t W)
{
    return S.size() >= W ? S : S + std::string(W - S.size(), ' ');
}
// MMDDYY as MM/DD/YYYY: the reports print the year with its century.
std::string Dt(const std::string &D)
{
    return D.substr(0, 2) + "/" + D.substr(2, 2) + "/" + std::to_string(Full_Year(uint8_t(std::stoi(D.substr(4, 2)))));
}

// Lines of windows 1 to 4, 5 and 6.
std::string Other_Line(const char *Date, const char *Amount, const char *Cleared, const char *Desc)
{
    return " " + Dt(Date) + "  " + R(Amount, 8) + "  " + L(Cleared, 1) + "  " + L(Desc, 30) + "\n";
}
std::string Check_Line(const char *No, const char *Date, const char *Amount, const char *Codes, const char *Payee,
                       const char *Cleared, const char *Desc)
{
    // The check number is kept left-justified in six places.
    return " " + R(L(No, 6), 6) + "  " + Dt(Date) + "  " + R(Amount, 8) + "  " + L(Codes, 4) + "  " + L(Payee, 25) +
           "  " + L(Cleared, 1) + "\n" + "    " + L(Desc, 30) + "\n";
}
std::string Expense_Line(const char *Date, const char *Amount, const char *Paid, const char *CheckNo, const char *Desc)
{
    std::string No = CheckNo[0] ? L(CheckNo, 6) : std::string();
    return " " + Dt(Date) + "  " + R(Amount, 8) + "  " + R(Paid, 1) + "  " + R(No, 6) + "  " + L(Desc, 30) + "\n";
}

// What the printer receives: every line feed as CR LF, then a form feed.
std::string Printed(const std::string &Text)
{
    std::string S;
    for (char C : Text) {
        if (C == '\n')
            S += '\r';
        S += C;
    }
    return S + '\f';
}

// Runs the report of the Reports item with this tag.
// Runs the report of the item with that tag; the key given closes the
// message window that follows it.
uint8_t Run_Report(int Tag, unsigned Key = KC_SPACE)
{
    _MnuCtl.tag = Tag;
    ui_script_keys({Key});
    return PRT_RPTS(State());
}

// The data set of most tests: entries of account 0 in every register but
// other withdrawals, and entries of account 1 that no report of account 0
// may show.
class Reports : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv(PRINTER_ENV);
        AllData_T &AD = S.AD;
        AllFiles_T &AF = S.AF;
        Add_Other(AD, AF, WIN_WAL, "010193", "1000.00", "N", "Opening balance");
        Add_Other(AD, AF, WIN_WAL, "020193", "10.00", "Y", "");
        Add_Other(AD, AF, WIN_WAL, "010593", "77.00", "N", "Other owner", 1);
        Add_Other(AD, AF, WIN_WOE, "010393", "3.00", "N", "Bank fee");
        Add_Other(AD, AF, WIN_WD, "010293", "500.00", "Y", "Salary");
        Add_Other(AD, AF, WIN_WD, "011593", "25.00", "N", "");
        Add_Other(AD, AF, WIN_WD, "011693", "60.00", "N", "Other owner", 1);
        Add_Check(AD, AF, "101", "010593", "12.50", "G", "Grocer", "N", "Weekly food");
        Add_Check(AD, AF, "102", "010793", "VOID", "", "", "N", "");
        Add_Check(AD, AF, "103", "011093", "1234.56", "GS", "Landlord", "Y", "Rent");
        Add_Check(AD, AF, "101", "010593", "99.99", "", "Other owner", "N", "", 1);
        Add_Expense(AD, AF, "010593", "12.50", "Y", "101", "Food");
        Add_Expense(AD, AF, "011293", "40.00", "N", "", "Phone");
        Add_Expense(AD, AF, "010693", "8.00", "N", "", "Other owner", 1);
        S.Reload();
    }
    void TearDown() override { unsetenv(PRINTER_ENV); }

    // The account list and the expense-code list as the layouts print them
    // from the tables in memory.
    std::string Accounts_Text()
    {
        std::string T = "Accounts...\n";
        for (int I = 0; I < S.AF.NumAccounts; ++I) {
            const AccountFileRec_T &A = *S.AF.AllAccounts[I];
            char T1[11], T2[11];
            Cents_To_Text(A.Total1, T1, sizeof T1);
            Cents_To_Text(A.Total2, T2, sizeof T2);
            std::string Code = A.ExpCode ? std::string(1, A.ExpCode) : std::string();
            T += ' ';
            T += R(std::string(1, static_cast<char>(A.AccountType)), 1) + "  " + L(A.Owner, 25) + "  " +
                 L(A.ShortDesc, 17) + "\n    " + L(A.LongDesc, 34) + "  " + L(Code, 1) + "  " + L(T1, 10) + "  " +
                 L(T2, 10) + "\n";
        }
        return T;
    }
    std::string ExpCodes_Text()
    {
        std::string T = "Expense Codes...\n";
        for (int I = 0; I < S.AF.NumExpCodes; ++I) {
            const ExpCodeFileRec_T &E = *S.AF.AllExpCodes[I];
            T += ' ';
            T += R(std::string(1, E.ExpCode), 1) + "  " + L(E.ExpCodeDesc, 45) + "\n";
        }
        return T;
    }

    TempDir D;
    Session S;
};

const std::string Check101 = Check_Line("101", "010593", "12.50", "G", "Grocer", "N", "Weekly food");
const std::string Check102 = Check_Line("102", "010793", "VOID", "", "", "N", "");
const std::string Check103 = Check_Line("103", "011093", "1234.56", "GS", "Landlord", "Y", "Rent");
const std::string Dep1 = Other_Line("010293", "500.00", "Y", "Salary");
const std::string Dep2 = Other_Line("011593", "25.00", "N", "");
const std::string Oe1 = Other_Line("010393", "3.00", "N", "Bank fee");
const std::string As1 = Other_Line("010193", "1000.00", "N", "Opening balance");
const std::string As2 = Other_Line("020193", "10.00", "Y", "");
const std::string Exp1 = Expense_Line("010593", "12.50", "Y", "101", "Food");
const std::string Exp2 = Expense_Line("011293", "40.00", "N", "", "Phone");

TEST_F(Reports, EachReportPrintsItsSectionsInTheirLayouts)
{
    struct Case {
        int Tag;
        std::string Text;
    };
    const Case Cases[] = {
        {40, Accounts_Text()},
        {41, ExpCodes_Text()},
        {42, "Checks...\n" + Check101 + Check102 + Check103 + "Other Widthdrawles...\n" + "Deposits...\n" + Dep1 +
                 Dep2 + "Other Account Entries\n" + Oe1},
        {43, "Expenses...\n" + Exp1 + Exp2},
        {44, "Assets & Libalities...\n" + As1 + As2},
        {45, "Checks Not Cleared...\n" + Check101 + Check102 + "Other Widthdrawles Not Cleared...\n" +
                 "Deposits Not Cleared...\n" + Dep2 + "Other Account Entries Not Cleared\n" + Oe1},
        {46, "Expenses Not Paid...\n" + Exp2},
        {47, "Assets & Libalities Not Cleared...\n" + As1},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE("tag " + std::to_string(C.Tag));
        const uint8_t Status = Run_Report(C.Tag);
        EXPECT_EQ(File_Bytes("prn"), Printed(C.Text));
        EXPECT_EQ(Status, 6);
    }
}

TEST_F(Reports, LinesAreExactlyAsLaidOut)
{
    // A few lines spelt out in full, independent of the column helpers.
    Run_Report(42);
    const std::string P = File_Bytes("prn");
    EXPECT_NE(P.find(" 101     01/05/1993     12.50  G     Grocer                     N\r\n"
                     "    Weekly food                   \r\n"),
              std::string::npos);
    // A void check: VOID right-justified in the amount column.
    EXPECT_NE(P.find(" 102     01/07/1993      VOID" + std::string(2 + 4 + 2 + 25 + 2, ' ') + "N\r\n"),
              std::string::npos);
    EXPECT_NE(
        P.find("Other Widthdrawles...\r\nDeposits...\r\n 01/02/1993    500.00  Y  Salary                        \r\n"),
        std::string::npos);

    Run_Report(43);
    // An expense without a check: six blanks in the check-number column.
    EXPECT_EQ(File_Bytes("prn"), "Expenses...\r\n"
                                 " 01/05/1993     12.50  Y  101     Food                          \r\n"
                                 " 01/12/1993     40.00  N          Phone                         \r\n"
                                 "\f");
}

TEST_F(Reports, ReconcileModeReportsOnlyWhatTheRegistersShow)
{
    // The file cursor leaves out cleared entries while reconcile mode is on,
    // so the full report prints what the uncleared one prints.
    GblRun.Reconcile.Mode = 1;
    Run_Report(42);
    EXPECT_EQ(File_Bytes("prn"), Printed("Checks...\n" + Check101 + Check102 + "Other Widthdrawles...\n" +
                                         "Deposits...\n" + Dep2 + "Other Account Entries\n" + Oe1));
    GblRun.Reconcile.Mode = 0;
}

TEST_F(Reports, TheAccountShownIsTheOneReported)
{
    // With account 1 in the checking windows the report shows its entries.
    S.AD.WCData.Account = S.AD.WDData.Account = S.AD.WOEData.Account = S.AD.WOWData.Account = 1;
    Run_Report(42);
    EXPECT_EQ(File_Bytes("prn"),
              Printed("Checks...\n" + Check_Line("101", "010593", "99.99", "", "Other owner", "N", "") +
                      "Other Widthdrawles...\n" + "Deposits...\n" + Other_Line("011693", "60.00", "N", "Other owner") +
                      "Other Account Entries\n"));
    S.AD.WCData.Account = S.AD.WDData.Account = S.AD.WOEData.Account = S.AD.WOWData.Account = 0;
}

TEST_F(Reports, ExpensesOutsideTheDateRangeAreLeftOut)
{
    Settings_Owned().MinExpDate = {6, 1, 93};
    Settings_Owned().MaxExpDate = {31, 12, 93};
    Run_Report(43);
    EXPECT_EQ(File_Bytes("prn"), Printed("Expenses...\n" + Exp2));
}

TEST_F(Reports, TheListWindowsKeepTheirItemAndCursor)
{
    // The accounts and expense-code lists are not refilled after a report:
    // their first item and table cursor are as they were.
    const WADataItem_T Acct = *S.AD.WAData.WADataItem[0];
    const WECDataItem_T Code = *S.AD.WECData.WECDataItem[0];
    S.AF.CurAccount = 1;
    S.AF.CurExpCode = 2;
    Run_Report(40);
    Run_Report(41);
    EXPECT_EQ(std::memcmp(&Acct, S.AD.WAData.WADataItem[0], sizeof Acct), 0);
    EXPECT_EQ(std::memcmp(&Code, S.AD.WECData.WECDataItem[0], sizeof Code), 0);
    EXPECT_EQ(S.AF.CurAccount, 1);
    EXPECT_EQ(S.AF.CurExpCode, 2);
}

TEST_F(Reports, EachReportRewritesThePrinterFile)
{
    Run_Report(44);
    Run_Report(47);
    EXPECT_EQ(File_Bytes("prn"), Printed("Assets & Libalities Not Cleared...\n" + As1));
}

TEST_F(Reports, TheEnvironmentNamesAnotherPrinterFile)
{
    setenv(PRINTER_ENV, "printer.out", 1);
    Run_Report(46);
    EXPECT_EQ(File_Bytes("printer.out"), Printed("Expenses Not Paid...\n" + Exp2));
    EXPECT_FALSE(File_Exists("prn"));
}

TEST_F(Reports, APrinterCommandReceivesTheReport)
{
    // The command's own output goes nowhere near the screen.
    const std::string Before = ui_screen_text();
    // It starts with the signals this program ignores, SIGPIPE not among
    // them unless it was so before.
    setenv(PRINTER_ENV, "|cat > piped.out; grep SigIgn /proc/$$/status > sigign.out; echo printed; echo oops >&2", 1);
    const uint8_t Status = Run_Report(44);
    EXPECT_EQ(File_Bytes("piped.out"), Printed("Assets & Libalities...\n" + As1 + As2));
    auto Ignores_Pipe = [](const std::string &Status) {
        size_t P = Status.find("SigIgn:");
        return P != std::string::npos &&
               (std::stoull(Status.substr(P + 7), nullptr, 16) & (1ull << (SIGPIPE - 1))) != 0;
    };
    EXPECT_EQ(Ignores_Pipe(File_Bytes("sigign.out")), Ignores_Pipe(File_Bytes("/proc/self/status")));
    EXPECT_EQ(Status, 6);
    EXPECT_FALSE(Session::Shows("Printer Error"));
    EXPECT_EQ(ui_screen_text(), Before);
}

// A printer that cannot be used: the message window names it, and nothing
// is printed or changed.
struct Unusable {
    const char *Setting;  // PENWICK_PRINTER, or null for "prn"
    const char *Line;     // first line of the message
    uint8_t Status;       // menu status afterwards
};

class BadPrinter : public Reports, public ::testing::WithParamInterface<Unusable> {};

TEST_P(BadPrinter, AMessageWindowAndTheReportSkipped)
{
    const Unusable &U = GetParam();
    if (U.Setting != nullptr)
        setenv(PRINTER_ENV, U.Setting, 1);
    else
        ASSERT_EQ(mkdir("prn", 0700), 0);  // a directory cannot be opened for writing
    _MnuCtl.tag = 42;
    // The message waits for a key: the script has none, so the window is
    // seen while it waits.
    ui_script_keys({});
    EXPECT_THROW(PRT_RPTS(State()), ui_script_end);
    EXPECT_TRUE(Session::Shows(" Printer Error "));
    EXPECT_TRUE(Session::Shows(U.Line));
    EXPECT_TRUE(Session::Shows(U.Setting ? std::string(U.Setting).substr(0, 20) : std::string("prn")));
    // Once the message is answered the report returns its menu status.
    ui_script_keys({KC_SPACE});
    EXPECT_EQ(PRT_RPTS(State()), U.Status);
}

INSTANTIATE_TEST_SUITE_P(Printers, BadPrinter,
                         ::testing::Values(Unusable{nullptr, "The printer could not be opened:", 2},
                                           Unusable{"no-such-dir/printer", "The printer could not be opened:", 2},
                                           Unusable{"|", "The printer could not be opened:", 2},
                                           Unusable{"|cat >/dev/null; exit 3", "The report could not be written to",
                                                    6}),
                         // The printer setting's words; a command starts with "Pipe".
                         [](const ::testing::TestParamInfo<Unusable> &I) {
                             const char *S = I.param.Setting;
                             if (S == nullptr)
                                 return std::string("DefaultPrn");
                             return (*S == '|' ? std::string("Pipe") : std::string()) + paramname::Words(S);
                         });

TEST_F(Reports, TheMessageWindowClosesOnAKey)
{
    setenv(PRINTER_ENV, "no-such-dir/printer", 1);
    const std::string Before = Session::Screen();
    Run_Report(40, KC_SPACE);
    EXPECT_TRUE(Session::Screen() == Before) << ui_screen_text();
    EXPECT_EQ(ui_script_left(), 0u);
}

TEST_F(Reports, AWrongTagIsFatal)
{
    EXPECT_EXIT(
        {
            ui_script_keys({KC_ESC});
            Run_Report(48);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_FALSE(File_Exists("prn"));
}

TEST_F(Reports, AFilterOnAListWindowIsFatal)
{
    EXPECT_EXIT(
        {
            ui_script_keys({KC_ESC});
            Prt_Rpt(State(), WIN_WA, stdout, 1);
        },
        ::testing::ExitedWithCode(1), "");
}

// ---- Empty registers and long ones ------------------------------------------------------

TEST(ReportsEmpty, HeadingsAndTheFormFeedOnly)
{
    unsetenv(PRINTER_ENV);
    TempDir D;
    Session S;
    Run_Report(42);
    EXPECT_EQ(File_Bytes("prn"), Printed("Checks...\nOther Widthdrawles...\nDeposits...\nOther Account Entries\n"));
    Run_Report(46);
    EXPECT_EQ(File_Bytes("prn"), "Expenses Not Paid...\r\n\f");
}

// Thousands of checks, printed from the menu: the report is complete and the
// screen is as it was before the menu opened.
TEST(ReportsLong, FinishesAndLeavesTheScreenAsItWas)
{
    unsetenv(PRINTER_ENV);
    TempDir D;
    constexpr int N = 2000;
    {
        Session S;
        for (int K = 1; K <= N; ++K) {
            char No[8], Date[8], Amount[12];
            std::snprintf(No, sizeof No, "%d", 1000 + K);
            std::snprintf(Date, sizeof Date, "%02d%02d93", 1 + (K - 1) / 250 % 12, 1 + (K - 1) % 28);
            std::snprintf(Amount, sizeof Amount, "%d.%02d", K, K % 100);
            Add_Check(S.AD, S.AF, No, Date, Amount, "G", "Payee", K % 3 == 0 ? "Y" : "N", "");
        }
    }
    Session S;
    // The checks register at its end, waiting for a key as the main loop
    // leaves it; the menu refills every register at its end.
    EXPECT_EQ(S.Wait({KC_END}), 0u);
    const std::string Before = Session::Screen();

    // Reports, then "Checking Report" by its letter.
    uint8_t Done = 0;
    ASSERT_TRUE(S.Menu(Keys({Text("RC"), {KC_SPACE}}), &Done));
    EXPECT_EQ(Done, 0);
    EXPECT_EQ(S.Wait({}), 0u);
    EXPECT_TRUE(Session::Screen() == Before) << "the screen after the report:\n" << ui_screen_text();

    const std::string P = File_Bytes("prn");
    size_t Lines = 0;
    for (size_t I = P.find("\r\n"); I != std::string::npos; I = P.find("\r\n", I + 2))
        ++Lines;
    EXPECT_EQ(Lines, size_t(4 + 2 * N));
    EXPECT_EQ(P.back(), '\f');
    char Last[16];
    std::snprintf(Last, sizeof Last, " %-6d", 1000 + N);
    EXPECT_NE(P.find(Last), std::string::npos);

    // A printer command that reads nothing: the report is far larger than
    // a pipe holds, so writing fails; the program goes on and says so.
    setenv(PRINTER_ENV, "|exit 0", 1);
    _MnuCtl.tag = 42;
    ui_script_keys({});
    EXPECT_THROW(PRT_RPTS(State()), ui_script_end);
    EXPECT_TRUE(Session::Shows("The report could not be written to"));
    struct sigaction Now;
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &Now), 0);
    EXPECT_TRUE(Now.sa_handler == SIG_DFL);
    unsetenv(PRINTER_ENV);
}

}  // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    return RUN_ALL_TESTS();
}
