// The split lines: what Entry_Shares costs for an entry without lines and
// for one with them, and what one committed entry costs with and without
// lines, with none and with many split entries on file.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "ledger/shares.h"
#include "screen/notice.h"
#include "store/fileio.h"
#include "store/splits.h"
#include "types/totals.h"
#include "ui/ui.h"
#include "working/dataio.h"

namespace {

using Clock = std::chrono::steady_clock;

// The elapsed time is divided by N, so the result is the mean cost of one of N operations and not
// the time of the loop; N must not be 0.
double Us_Since(Clock::time_point T0, long N)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - T0).count() / static_cast<double>(N);
}

Entry_T Deposit(int I)
{
    Entry_T E;
    E.Id.Reg = Register_T::Deposits;
    E.Account = {'C', 0};
    E.Year = 93;
    E.Month = static_cast<uint8_t>(1 + I % 12);
    E.Day = static_cast<uint8_t>(1 + I % 28);
    E.Cents = 10000 + I;
    E.Desc = "deposit " + std::to_string(I);
    return E;
}

}  // namespace

int main()
{
    // An array and not a pointer to a literal, because mkdtemp writes the folder's real name over
    // the X's.
    char Tmpl[] = "/tmp/penwick-splitsbench-XXXXXX";
    if (mkdtemp(Tmpl) == nullptr || chdir(Tmpl) != 0) {
        std::perror("splitsbench: temporary directory");
        return 1;
    }
    ui_use_headless(25, 0);
    UIINIT();
    Screen_Install_Notices();
    Create_Data_Files();
    AllFiles_T AF{};
    AllData_T AD{};
    int16_t Ok = 0;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Reset_Totals_Pointers(AD.Totals, AF);

    const int Commits = 50;
    auto Commit = [&](int I, bool Split) {
        Entry_T E = Deposit(1000000 + I);
        E.Id.Reg = Register_T::Deposits;
        // Staged before the insert, as the call names no entry. The two lines add up to the entry:
        // for I = 50 it is 1010050 cents, split into 5000 and 1005050.
        if (Split)
            Splits_Stage({{'G', 5000, "a"}, {'S', E.Cents - 5000, "b"}});
        // Op lives until the lambda returns, so whatever its destructor does is part of the
        // measured time.
        const Store_Op_T Op(AF);
        Ledger_Insert(AD.Totals, AF, &E);
    };
    auto T0 = Clock::now();
    for (int I = 0; I < Commits; ++I)
        Commit(I, false);
    std::printf("commit of an entry without lines, none on file:       %8.0f us\n", Us_Since(T0, Commits));
    T0 = Clock::now();
    for (int I = 0; I < Commits; ++I)
        Commit(Commits + I, true);
    std::printf("commit of an entry with 2 lines, %5d on file:        %8.0f us\n", Commits, Us_Since(T0, Commits));

    for (int Many : {1000, 10000}) {
        std::vector<SplitSet_T> Sets;
        for (int I = 0; I < Many; ++I)
            Sets.push_back({Deposit(I), {{'G', 5000, "a"}, {'S', 5000 + I, "b"}}});
        {
            // The sets go straight to the split file, without a Ledger_Insert for each, which
            // keeps the setup short. The block ends Op before Splits_Load runs.
            const Store_Op_T Op(AF);
            Own_File_Write(AF, SplitFile, Splits_Pack(Sets));
        }
        Splits_Load();
        T0 = Clock::now();
        for (int I = 0; I < Commits; ++I)
            Commit(10 * Commits + Many + I, false);
        std::printf("commit of an entry without lines, %5d on file:       %8.0f us\n", Many, Us_Since(T0, Commits));
        T0 = Clock::now();
        for (int I = 0; I < Commits; ++I)
            Commit(20 * Commits + Many + I, true);
        std::printf("commit of an entry with 2 lines, %5d on file:        %8.0f us\n", Many, Us_Since(T0, Commits));

        std::vector<CodeShare_T> Out;
        const long Rounds = 2000000;
        // Sums the results of both loops and is printed at the end, so the compiler cannot drop
        // the calls as unused.
        long N = 0;
        T0 = Clock::now();
        for (long R = 0; R < Rounds; ++R) {
            // Cycles through the filed entries: with 1000 on file each is looked up 2000 times,
            // with 10000 each 200 times.
            Entry_T E = Sets[static_cast<size_t>(R % Many)].Entry;
            Entry_Shares(AF, E, Out);
            N += static_cast<long>(Out.size());
        }
        const double Hit = Us_Since(T0, Rounds);
        T0 = Clock::now();
        Entry_T Miss = Deposit(7);
        for (long R = 0; R < Rounds; ++R) {
            // Only the amount varies, from 0 to 65535 and round again; date and description stay
            // those of deposit 7.
            Miss.Cents = R & 0xFFFF;
            Entry_Shares(AF, Miss, Out);
            N += static_cast<long>(Out.size());
        }
        const double Missed = Us_Since(T0, Rounds);
        std::printf("Entry_Shares, %5d split entries on file: %.3f us with lines, %.3f us without (%ld)\n", Many, Hit,
                    Missed, N);
    }
    Close_Data_Files(AD.Totals, AD.Header, AF);
    UIEND();
    // Leaves the folder before deleting it; if that fails, the folder stays.
    if (chdir("/tmp") == 0)
        std::filesystem::remove_all(Tmpl);
    return 0;
}
