// penwick report on a small data set: the spending, net worth and budget
// reports as CSV and as tables, and the usage errors with status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/budget.h"
#include "cli/cli.h"
#include "ledger/ledger.h"
#include "screen/notice.h"
#include "store/fileio.h"
#include "tests/settingsfix.h"
#include "tests/tempdir.h"
#include "ui/ui.h"
#include "working/dataio.h"

namespace {

// Runs the report subcommand on a small data set and checks the figures it prints. For each test
// the fixture writes the entries and one budget through the ledger, then closes everything, so
// that Cli_Main opens the files afresh as a separate run would. Report returns the status and both
// streams as text, and Line_Of picks out a row by its beginning. The expected amounts are sums
// over the entry table in SetUp, so a change there means working them out again.
struct Ran_T {
    int Status;
    std::string Out, Err;
};

// Leaves F open; Report closes both streams once it has read them.
std::string Read_All(std::FILE *F)
{
    std::string S;
    std::rewind(F);
    char B[4096];
    size_t N;
    while ((N = std::fread(B, 1, sizeof B, F)) > 0)
        S.append(B, N);
    return S;
}

// Takes the words by value because it puts the program name in front and passes pointers into its
// own copy. The 1 given to Cli_Main is the index of the first word after that name.
Ran_T Report(std::vector<std::string> Words)
{
    Words.insert(Words.begin(), "penwick");
    std::vector<char *> Argv;
    for (std::string &W : Words)
        Argv.push_back(W.data());
    Argv.push_back(nullptr);
    CliIo_T Io{std::tmpfile(), std::tmpfile()};
    Ran_T R;
    R.Status = Cli_Main(static_cast<int>(Words.size()), Argv.data(), 1, Io);
    R.Out = Read_All(Io.Out);
    R.Err = Read_All(Io.Err);
    std::fclose(Io.Out);
    std::fclose(Io.Err);
    return R;
}

// The line of Text that begins with Start ("" when none).
std::string Line_Of(const std::string &Text, const std::string &Start)
{
    size_t P = 0;
    while (P < Text.size()) {
        const size_t E = Text.find('\n', P);
        const std::string L = Text.substr(P, E == std::string::npos ? std::string::npos : E - P);
        // The match is anchored to the start of the line, so "G," finds the row of code G and not
        // a "G," further along another row.
        if (L.rfind(Start, 0) == 0)
            return L;
        // The last line may lack a newline; stopping here keeps E + 1 from being computed from
        // npos.
        if (E == std::string::npos)
            break;
        P = E + 1;
    }
    return "";
}

// Seeds a data set anew for each test, so no test depends on what another left behind.
class ReportCli : public testing::Test {
protected:
    testdir::TempDir Dir;

    void SetUp() override
    {
        std::unique_ptr<AllData_T> AD{new AllData_T{}};
        AllFiles_T AF{};
        // Headless mode is chosen before UIINIT, so the setup needs no real terminal.
        ui_use_headless(25, 0);
        ASSERT_EQ(UIINIT(), 0);
        Screen_Install_Notices();
        Settings_Seed(MonoDefaultSettings);
        Set_WSizes(WIN_ALL, 0);
        Resize_Data_Structures(*AD, WIN_ALL, 0);
        Create_Data_Files();
        int16_t Ok = -1;
        Open_Data_Files(AD->Totals, AD->Header, AF, &Ok);
        struct E_T {
            Register_T Reg;
            uint8_t Month, Day;
            int64_t Cents;
            const char *Codes;
        };
        // Amounts are in cents. January has 15.50 of checks and a deposit of 100.00; February has
        // 20.00 under L, 3.00 and 1.25 uncoded, and 0.40 coming in; March has 7.00 under G. The
        // asset entry of 500.00 counts in net worth but not in spending.
        const E_T Es[] = {
            {Register_T::Checks, 1, 5, 1000, "G"},     {Register_T::Checks, 1, 31, 550, "GS"},
            {Register_T::Checks, 2, 1, 2000, "L"},     {Register_T::Withdrawals, 2, 10, 300, ""},
            {Register_T::Deposits, 1, 15, 10000, ""},  {Register_T::OtherEntries, 2, 28, -125, ""},
            {Register_T::OtherEntries, 2, 28, 40, ""}, {Register_T::Checks, 3, 1, 700, "G"},
            {Register_T::AssetLiab, 1, 2, 50000, ""},
        };
        uint32_t No = 100;
        for (const E_T &X : Es) {
            Entry_T E;
            E.Id.Reg = X.Reg;
            E.Account = {X.Reg == Register_T::AssetLiab ? 'A' : 'C', 0};
            E.Year = 26, E.Month = X.Month, E.Day = X.Day;
            E.Cents = X.Cents;
            E.Codes = X.Codes;
            // Increments before use, so the checks are numbered from 101; other entries carry 0.
            E.CheckNo = X.Reg == Register_T::Checks ? ++No : 0;
            // A fatal failure in SetUp makes gtest skip the test body, so no report is judged on
            // half a data set.
            ASSERT_EQ(Ledger_Insert(AD->Totals, AF, &E, false), LedgerResult_T::Done);
        }
        // A budget of 12.00 for code G, which the January checks exceed and February leaves
        // untouched.
        ASSERT_TRUE(Budget_Set(AF, 'G', 0, 0, 1200));
        Close_Data_Files(AD->Totals, AD->Header, AF);
        Free_Data_Structures(*AD);
        UIEND();
    }
};

TEST_F(ReportCli, SpendingByCodeAndMonthAsCsvAndAsATable)
{
    const Ran_T R = Report({"report", "spending", "--from", "2026-01-01", "--to", "2026-02-28", "--csv"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    EXPECT_EQ(Line_Of(R.Out, "code,"), "code,description,Jan 26,Feb 26,total,monthly average");
    // The check coded "GS" counts in full under its first letter: 10.00 + 5.50 = 15.50, or 7.75 a
    // month over two months.
    EXPECT_NE(Line_Of(R.Out, "G,").find(",15.50,0.00,15.50,7.75"), std::string::npos) << R.Out;
    EXPECT_NE(Line_Of(R.Out, "L,").find(",0.00,20.00,20.00,10.00"), std::string::npos) << R.Out;
    // 3.00 + 1.25 = 4.25, and half of that, 2.125, is rounded up to 2.13.
    EXPECT_EQ(Line_Of(R.Out, ",uncoded"), ",uncoded,0.00,4.25,4.25,2.13");
    EXPECT_EQ(Line_Of(R.Out, ",Income"), ",Income,100.00,0.40,100.40,50.20");
    EXPECT_EQ(Line_Of(R.Out, ",Spending"), ",Spending,15.50,24.25,39.75,19.88");
    // Income less spending: 100.00 - 15.50 = 84.50, then 0.40 - 24.25 = -23.85. The average of
    // 60.65 is 30.325, printed as 30.33.
    EXPECT_EQ(Line_Of(R.Out, ",Difference"), ",Difference,84.50,-23.85,60.65,30.33");
    // By quarter, as a table: the March check joins the quarter.
    const Ran_T Q = Report({"report", "spending", "--from", "20260101", "--period", "quarter"});
    ASSERT_EQ(Q.Status, CLI_DONE) << Q.Err;
    EXPECT_NE(Q.Out.find("Q1 26"), std::string::npos) << Q.Out;
    // 15.50 from January and 7.00 from March.
    EXPECT_NE(Line_Of(Q.Out, "G ").find("22.50"), std::string::npos) << Q.Out;
    // Without dates: the twelve months up to the last with an entry.
    const Ran_T D = Report({"report", "spending", "--csv"});
    // The last entry is of 1 March 2026, so twelve months begin with April 2025. The 30 characters
    // compared cover the two fixed headings and the first two months.
    EXPECT_EQ(Line_Of(D.Out, "code,").substr(0, 30), "code,description,Apr 25,May 25");
}

TEST_F(ReportCli, NetWorthAndBudgetByMonth)
{
    const Ran_T W = Report({"report", "networth", "--from", "2026-01-01", "--to", "2026-03-31", "--csv"});
    ASSERT_EQ(W.Status, CLI_DONE) << W.Err;
    EXPECT_EQ(Line_Of(W.Out, "Jan 26"), "Jan 26,84.50,500.00,0.00,584.50");
    // Balances carry forward from month to month: 84.50 - 23.85 = 60.65, and March's 7.00 then
    // leaves 53.65. The asset stays at 500.00 throughout.
    EXPECT_EQ(Line_Of(W.Out, "Feb 26"), "Feb 26,60.65,500.00,0.00,560.65");
    EXPECT_EQ(Line_Of(W.Out, "Mar 26"), "Mar 26,53.65,500.00,0.00,553.65");
    const Ran_T T = Report({"report", "networth", "--from", "2026-01-01", "--to", "2026-01-31"});
    // A substring match, so this asks for a bar of at least twenty marks after the amount.
    EXPECT_NE(Line_Of(T.Out, "Jan 26").find("584.50 ####################"), std::string::npos) << T.Out;
    const Ran_T B = Report({"report", "budget", "--from", "2026-01-01", "--to", "2026-02-28", "--csv"});
    ASSERT_EQ(B.Status, CLI_DONE) << B.Err;
    EXPECT_NE(B.Out.find("Jan 26,G,"), std::string::npos) << B.Out;
    // Budget, spent, what is left and whether it was exceeded: 12.00 - 15.50 = -3.50.
    EXPECT_NE(Line_Of(B.Out, "Jan 26,G,").find(",12.00,15.50,-3.50,yes"), std::string::npos) << B.Out;
    // The full 12.00 is available again; January's overspending of 3.50 is not carried over.
    EXPECT_NE(Line_Of(B.Out, "Feb 26,G,").find(",12.00,0.00,12.00,no"), std::string::npos) << B.Out;
}

TEST_F(ReportCli, ABadOptionOrDateIsAUsageErrorWithAMessage)
{
    struct Case_T {
        std::vector<std::string> Args;
        std::string Err;
    };
    const Case_T Cases[] = {
        {{"report", "spending", "--from", "2026-13-01"}, "not a date: '2026-13-01'"},
        {{"report", "spending", "--to", "yesterday"}, "not a date: 'yesterday'"},
        {{"report", "spending", "--from", "2026-03-01", "--to", "2026-01-01"}, "lies before --from"},
        {{"report", "spending", "--period", "week"}, "no such period: 'week'"},
        {{"report", "income"}, "no such report: 'income'"},
        {{"report"}, "missing"},
        {{"report", "spending", "--bogus"}, "unknown option '--bogus'"},
        {{"report", "networth", "--from", "1949-12-31"}, "outside 1950 to 2049"},
    };
    for (const Case_T &C : Cases) {
        const Ran_T R = Report(C.Args);
        EXPECT_EQ(R.Status, CLI_USAGE) << C.Args.back();
        EXPECT_NE(R.Err.find(C.Err), std::string::npos) << R.Err;
        // A usage error must leave standard output empty, so a script never takes a partial report
        // for a result.
        EXPECT_EQ(R.Out, "") << C.Args.back();
    }
}

}  // namespace
