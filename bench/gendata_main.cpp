// penwick-gendata DIR [SCALE]: writes a data set of realistic size (see
// bench/gendata.h), its entry counts multiplied by SCALE (1 when not given:
// 62,000 entries), into DIR/DATA.DIR, where the program finds it when it is
// started in DIR.  DIR is created when missing; it must hold no DATA.DIR
// yet.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "bench/gendata.h"

int main(int argc, char **argv)
{
    const int Scale = argc == 3 ? std::atoi(argv[2]) : 1;
    if (argc < 2 || argc > 3 || Scale < 1 || Scale > 1000) {
        std::fprintf(stderr, "usage: penwick-gendata DIR [SCALE]\n");
        return 2;
    }
    const char *Dir = argv[1];
    if (mkdir(Dir, 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "penwick-gendata: cannot make %s: %s\n", Dir, std::strerror(errno));
        return 1;
    }
    if (chdir(Dir) != 0) {
        std::fprintf(stderr, "penwick-gendata: cannot enter %s: %s\n", Dir, std::strerror(errno));
        return 1;
    }
    struct stat St;
    if (stat("DATA.DIR", &St) == 0) {
        std::fprintf(stderr, "penwick-gendata: %s already holds a DATA.DIR\n", Dir);
        return 1;
    }
    GenCounts_T Counts;
    for (int *N : {&Counts.Checks, &Counts.Deposits, &Counts.Withdrawals, &Counts.Expenses, &Counts.OtherEntries,
                   &Counts.AssLibEntries})
        *N *= Scale;
    GenResult_T R = Generate_Data_Set(Counts);
    std::printf("penwick-gendata: %d accounts, %d entries in %.1f s (%.0f entries/s) in %s/DATA.DIR\n", R.Accounts,
                R.Entries, R.Seconds, R.Entries / R.Seconds, Dir);
    return 0;
}
