// The running program's commits with and without a reader beside it: a
// writer imports one deposit after another (each one commit of entries,
// totals and the imported identifiers), alone, while another process reads
// a copy of the set with penwick export csv in a loop (what a busy process
// beside it costs on this machine), and while that process reads the set
// itself.  Prints the commits a second of each, the reads made and
// dropped, and the writer's waits for a reader holding its last resort.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/data.h"
#include "store/fileio.h"
#include "store/import.h"
#include "store/readseq.h"
#include "types/totals.h"

namespace {

constexpr int Commits = 2000;

struct Run_T {
    double PerSecond;
    uint64_t LongestWait, GaveUp, TotalWait;
};

// Commits imports of one deposit each; the commits a second.
Run_T Write(int First)
{
    Totals_T T{};
    Header_T H{};
    AllFiles_T F{};
    int16_t Ok = 0;
    Open_Data_Files(T, H, F, &Ok);
    static int32_t None[3];
    const int At = Locate_Account(F, 0, 'C');
    Totals_T Mine{&F.AllAccounts[At]->Total1, &F.AllAccounts[At]->Total2, &None[0], &None[1], &None[2]};
    const auto Start = std::chrono::steady_clock::now();
    for (int I = First; I < First + Commits; ++I) {
        Imp_Txn_T Txn;
        Txn.Id = "bench" + std::to_string(I);
        Txn.Year = 2026;
        Txn.Month = 1 + I % 12;
        Txn.Day = 1 + I % 28;
        Txn.Cents = 100 + I;
        Txn.Kind = IMP_DEPOSIT;
        Txn.Payee = "Bench";
        const std::vector<Entry_T> E = Imp_Account_Entries(F, 0);
        Imp_Apply(Mine, F, 0, Imp_Plan({Txn}, E, {}), E);
    }
    const double S = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    Close_Data_Files(T, H, F);
    const StoreSeqStats_T St = Store_Seq_Stats();
    return {Commits / S, St.LongestWait, St.GaveUp, St.TotalWait};
}

// Reads the set in Dir with export csv until killed; the reads made and
// dropped go to Fd after each one.
[[noreturn]] void Read_Forever(int Fd, const std::string &Dir)
{
    if (chdir(Dir.c_str()) != 0)
        _exit(1);
    std::FILE *Null = std::fopen("/dev/null", "w");
    for (;;) {
        char A0[] = "penwick", A1[] = "export", A2[] = "csv";
        char *Argv[] = {A0, A1, A2, nullptr};
        CliIo_T Io{Null, Null};
        Cli_Main(3, Argv, 1, Io);
        const CliReadStats_T S = Cli_Read_Stats();
        unsigned long M[2] = {S.Reads, S.Moved};
        (void)!write(Fd, M, sizeof M);
    }
}

}  // namespace

int main()
{
    const std::string Dir = std::filesystem::temp_directory_path() / ("penwick-readbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
    if (chdir(Dir.c_str()) != 0)
        return 1;
    Create_Data_Files();
    // A first round fills the set a little, so that both measured rounds
    // write into a set of the same size.
    Write(0);
    const Run_T Alone = Write(Commits);

    // Beside a reader of a copy, then of the set itself.
    std::filesystem::create_directories(Dir + "/copy");
    std::filesystem::copy("DATA.DIR", Dir + "/copy/DATA.DIR", std::filesystem::copy_options::recursive);
    Run_T Beside[2];
    unsigned long Reads[2][2] = {{0, 0}, {0, 0}};
    uint64_t Waited = Alone.TotalWait;
    for (int Same = 0; Same < 2; ++Same) {
        int P[2];
        if (pipe(P) != 0)
            return 1;
        std::fflush(nullptr);
        const pid_t Reader = fork();
        if (Reader == 0) {
            close(P[0]);
            Read_Forever(P[1], Same ? Dir : Dir + "/copy");
        }
        close(P[1]);
        Beside[Same] = Write((2 + Same) * Commits);
        kill(Reader, SIGKILL);
        waitpid(Reader, nullptr, 0);
        unsigned long M[2];
        while (read(P[0], M, sizeof M) == static_cast<ssize_t>(sizeof M)) {
            Reads[Same][0] = M[0];
            Reads[Same][1] = M[1];
        }
        close(P[0]);
        const uint64_t All = Beside[Same].TotalWait;
        Beside[Same].TotalWait -= Waited;
        Waited = All;
    }
    std::printf("readbench: %d commits alone %.0f/s; beside a reader of a copy %.0f/s (%.2f of alone, %lu reads); "
                "beside a reader of the set %.0f/s (%.2f of alone, %lu reads whole, %lu dropped); the writer waited "
                "for it %.0f ms in all, %.1f ms at most, gave up %llu times\n",
                Commits, Alone.PerSecond, Beside[0].PerSecond, Beside[0].PerSecond / Alone.PerSecond, Reads[0][0],
                Beside[1].PerSecond, Beside[1].PerSecond / Alone.PerSecond, Reads[1][0], Reads[1][1],
                static_cast<double>(Beside[1].TotalWait) / 1000.0, static_cast<double>(Beside[1].LongestWait) / 1000.0,
                static_cast<unsigned long long>(Beside[1].GaveUp));
    std::filesystem::remove_all(Dir);
    return 0;
}
