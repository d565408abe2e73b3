// The cost of the guard of a data set in a synced folder at the start and
// the close, on a data set of realistic size (bench/gendata.h):
//   1. the open and close of a set closed properly with nothing changed
//      (the store alone, no screen; median of 7);
//   2. the start's guard alone: one stat a recorded file, the marker and
//      the record read, the conflict copies looked for (median of 21);
//   3. the same after every file's time changed with its contents kept (a
//      sync tool that rewrote them): each file read and hashed once;
//   4. the close of a run that added a check: the files such a run writes
//      (checks, their index, descriptions, the master file) hashed again,
//      the others' hashes taken over.
//
//   syncbench [--scale N] [DIR]
//
// Given DIR (a data set made by penwick-gendata) it works on a copy of
// it; otherwise it generates one at scale 32 (1,984,000 entries), or N.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/gendata.h"
#include "store/fileio.h"
#include "store/syncguard.h"
#include "types/filerecs.h"
#include "types/totals.h"
#include "working/dataio.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms_Since(Clock::time_point T0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - T0).count();
}

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
}

struct Set_T {
    AllData_T AD{};
    AllFiles_T AF{};
    void Open()
    {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    }
    void Close() { Close_Data_Files(AD.Totals, AD.Header, AF); }
};

uint64_t Bytes_Of(const char *Dir)
{
    uint64_t N = 0;
    for (const auto &E : std::filesystem::directory_iterator(Dir))
        if (E.is_regular_file())
            N += E.file_size();
    return N;
}

}  // namespace

int main(int argc, char **argv)
{
    int Scale = 32;
    std::string Given;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--scale") == 0 && I + 1 < argc)
            Scale = std::atoi(argv[++I]);
        else if (argv[I][0] != '-' && Given.empty())
            Given = std::filesystem::absolute(std::filesystem::path(argv[I]) / "DATA.DIR").string();
        else {
            std::fprintf(stderr, "usage: syncbench [--scale N] [DIR]\n");
            return 2;
        }
    }
    char Tmpl[] = "/tmp/penwick-syncbench-XXXXXX";
    if (mkdtemp(Tmpl) == nullptr || chdir(Tmpl) != 0) {
        std::perror("syncbench: temporary directory");
        return 1;
    }
    if (!Given.empty()) {
        std::filesystem::copy(Given, "DATA.DIR", std::filesystem::copy_options::recursive);
    } else {
        GenCounts_T Counts;
        for (int *N : {&Counts.Checks, &Counts.Deposits, &Counts.Withdrawals, &Counts.Expenses, &Counts.OtherEntries,
                       &Counts.AssLibEntries})
            *N *= Scale;
        Generate_Data_Set(Counts);
    }
    std::printf("The guard of a set in a synced folder, %.1f MB in DATA.DIR\n", Bytes_Of("DATA.DIR") / 1e6);
    Set_T S;
    // A first open and close makes the record of this copy's files.
    S.Open();
    S.Close();

    std::vector<double> Whole, Opens, Closes;
    for (int I = 0; I < 7; I++) {
        const auto T0 = Clock::now();
        S.Open();
        const double O = Ms_Since(T0);
        const auto T1 = Clock::now();
        S.Close();
        Opens.push_back(O);
        Closes.push_back(Ms_Since(T1));
        Whole.push_back(Ms_Since(T0));
    }
    std::printf("  open of a set closed properly: %.2f ms, its close %.2f ms (median of 7)\n", Median(Opens),
                Median(Closes));

    std::vector<double> Guard;
    int Lock = -1;
    for (int I = 0; I < 21; I++) {
        const auto T0 = Clock::now();
        Sync_Guard_Start(&Lock);
        Guard.push_back(Ms_Since(T0));
    }
    std::printf("  the start's guard alone: %.3f ms (median of 21)\n", Median(Guard));

    // Every file rewritten by a sync tool with the same bytes: a new time.
    for (const auto &E : std::filesystem::directory_iterator("DATA.DIR")) {
        struct timespec Times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        utimensat(AT_FDCWD, E.path().c_str(), Times, 0);
    }
    {
        const auto T0 = Clock::now();
        const bool Ok = Sync_Changed_Since_Close().empty();
        std::printf("  the start's guard after every file's time changed: %.1f ms (%s)\n", Ms_Since(T0),
                    Ok ? "none changed" : "CHANGES FOUND");
    }
    // The open takes the new times; the files a new check writes get a new
    // time again, and the close hashes them.
    S.Open();
    S.Close();
    S.Open();
    for (const char *F : {CHECKS_FNAME, CHECKS_I1_FNAME, DESC_FNAME, MASTER_FNAME}) {
        struct timespec Times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        utimensat(AT_FDCWD, F, Times, 0);
    }
    const auto T0 = Clock::now();
    S.Close();
    std::printf("  close of a run that added a check (those files hashed again): %.1f ms\n", Ms_Since(T0));
    std::filesystem::current_path("/");
    std::filesystem::remove_all(Tmpl);
    return 0;
}
