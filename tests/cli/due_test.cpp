// penwick due: what is due and the balance ahead, printed for a script, and
// its exit statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "schedule/schedule.h"
#include "store/fileio.h"
#include "types/totals.h"
#include "tests/tempdir.h"

namespace {

// Runs the due subcommand inside the test process and compares its text and exit statuses.
// Make_Set stores two schedules and closes the data files, then Due_Run hands Cli_Main an argument
// vector and two temporary streams, and Read_All turns each stream into a string. The day comes
// from the environment variable PENWICK_TODAY, which is set before the first run so that the
// expected dates stay fixed.
struct Run_T {
    int Status;
    std::string Out, Err;
};

// Rewinds first, since writing left the position at the end. It also closes F, so each stream can
// be read only once.
std::string Read_All(std::FILE *F)
{
    std::rewind(F);
    std::string S;
    char B[512];
    size_t N;
    while ((N = std::fread(B, 1, sizeof B, F)) > 0)
        S.append(B, N);
    std::fclose(F);
    return S;
}

Run_T Due_Run(std::vector<std::string> Args)
{
    Args.insert(Args.begin(), "penwick");
    std::vector<char *> Argv;
    // Argv points into the strings of Args, so Args must not grow or shrink from here until
    // Cli_Main returns.
    for (std::string &A : Args)
        Argv.push_back(A.data());
    Argv.push_back(nullptr);
    CliIo_T Io{std::tmpfile(), std::tmpfile()};
    const int S = Cli_Main(static_cast<int>(Args.size()), Argv.data(), 1, Io);
    return {S, Read_All(Io.Out), Read_All(Io.Err)};
}

void Make_Set()
{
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
    Pay.Entry.Cents = 50000;
    Pay.Entry.Desc = "pay";
    // Later than the test's 15 January, so a plain run counts the rent alone.
    Pay.First = FileDate_T{31, 1, 24};
    Pay.MonthDay = SCHED_LAST_DAY;
    Schedules_Write(AF, {Rent, Pay});
    Close_Data_Files(T, H, AF);
}

TEST(CliDue, PrintsWhatIsDueAndTheBalanceAheadWithItsStatuses)
{
    testdir::TempDir Dir;
    setenv("PENWICK_TODAY", "20240115", 1);
    Make_Set();
    Run_T R = Due_Run({"due"});
    EXPECT_EQ(R.Status, CLI_DONE) << R.Err;
    EXPECT_EQ(R.Out, "Due through 01/15/2024: 1\n"
                     "01/01/2024  C:0  check            900.00  Landlord\n"
                     "Balance C:0 now 0.00, on 01/15/2024 -900.00  BELOW ZERO: lowest -900.00\n");
    // Thirty days ahead the pay of 31 January comes in.
    R = Due_Run({"due", "--days", "30"});
    EXPECT_EQ(R.Status, CLI_DONE) << R.Err;
    EXPECT_NE(R.Out.find("01/31/2024  C:0  deposit          500.00  pay\n"), std::string::npos) << R.Out;
    // Rent on 1 January and 1 February less one pay: -900.00 + 500.00 - 900.00 = -1300.00, which
    // is also the lowest point.
    EXPECT_NE(R.Out.find("on 02/14/2024 -1300.00  BELOW ZERO: lowest -1300.00"), std::string::npos) << R.Out;
    // Bad usage: status 2; no data set: status 1.
    for (const char *Bad : {"x", "-1", "400", ""}) {
        // 400 is a plain number and is still refused, so the option has an upper limit too.
        R = Due_Run({"due", "--days", Bad});
        EXPECT_EQ(R.Status, CLI_USAGE) << Bad;
        EXPECT_NE(R.Err.find("--days takes a number of days"), std::string::npos) << R.Err;
    }
    EXPECT_EQ(Due_Run({"due", "extra"}).Status, CLI_USAGE);
    testdir::TempDir Empty;
    R = Due_Run({"due"});
    EXPECT_EQ(R.Status, CLI_FAILED) << R.Out;
    // The environment belongs to the whole process, so a date left set would reach later tests.
    unsetenv("PENWICK_TODAY");
}

}  // namespace
