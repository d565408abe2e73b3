// penwick-check [directory]: checks the data set in DIRECTORY/DATA.DIR (or
// DIRECTORY is DATA.DIR itself; --data-dir names it as well, PENWICK_DIR
// when neither does, else the working directory); it changes nothing but the
// writing of a journal's committed changes into the files.  It takes the
// data set's lock, so it refuses to run beside the program; verifies each
// data file and its index files with the engine, checks the master file's
// layout and counts, and checks that every description pointer of an entry
// names a live description record that no other entry names (descriptions
// no entry names are noted, not counted as a problem).  One line per
// file, "ok" or the problem found (the undo journal, absent or empty when
// no operation was cut short, included); exit status 0 when all is well, 1 when a
// problem was found, 2 when the data set could not be checked at all.  A
// directory that holds a backup (its MANIFEST.PNW) is checked as a backup:
// the manifest, each file against its length and checksum, then its
// DATA.DIR as a data set, with nothing written (a journal found in a
// backup is reported, never applied).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "store/backup.h"
#include "store/check.h"
#include "store/datadir.h"

#ifndef PENWICK_VERSION
#define PENWICK_VERSION "unknown"
#endif

namespace {

void Print(const char *File, const char *What)
{
    std::printf("%s: %s\n", File, What);
}

const char Usage[] = "Usage: penwick-check [OPTION]... [DIRECTORY]\n"
                     "Checks the Penwick data set DATA.DIR in DIRECTORY (or DIRECTORY is the\n"
                     "DATA.DIR folder itself).  Default: $PENWICK_DIR, else the working\n"
                     "directory.  It changes nothing, but first writes into the files the\n"
                     "changes a journal holds from a run that did not close the data set.\n"
                     "\n"
                     "  -d, --data-dir=DIR  the data directory, as DIRECTORY\n"
                     "  -h, --help          show this help and exit\n"
                     "  -V, --version       show the version and exit\n"
                     "\n"
                     "Exit status: 0 all is well, 1 a problem was found, 2 the data set could\n"
                     "not be checked.  See penwick-check(1).\n";

}  // namespace

int main(int argc, char **argv)
{
    const char *Dir = nullptr;
    const char *Where = "directory";
    for (int I = 1; I < argc; ++I) {
        const char *A = argv[I];
        if (std::strcmp(A, "-h") == 0 || std::strcmp(A, "--help") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(A, "-V") == 0 || std::strcmp(A, "--version") == 0) {
            std::printf("penwick-check %s\n", PENWICK_VERSION);
            return 0;
        }
        const char *Named = nullptr;
        if ((std::strcmp(A, "-d") == 0 || std::strcmp(A, "--data-dir") == 0) && I + 1 < argc) {
            Named = argv[++I];
            Where = "--data-dir";
        } else if (std::strncmp(A, "--data-dir=", 11) == 0) {
            Named = A + 11;
            Where = "--data-dir";
        } else if (A[0] != '-') {
            Named = A;
        } else {
            std::fprintf(stderr, "penwick-check: unknown option '%s'\nTry 'penwick-check --help'.\n", A);
            return 2;
        }
        if (Dir != nullptr) {
            std::fprintf(stderr, "penwick-check: only one data directory may be named\n");
            return 2;
        }
        Dir = Named;
    }
    // A backup folder (its manifest, its files, then its data set).
    if (Dir != nullptr && Backup_Is_Backup(Dir) != 0) {
        std::string Err;
        return Backup_Verify(Dir, &Err, Print);
    }
    if (Dir == nullptr && std::getenv("PENWICK_DIR") != nullptr) {
        Dir = std::getenv("PENWICK_DIR");
        Where = "PENWICK_DIR";
    }
    std::string Why;
    if (Dir != nullptr && Enter_Data_Directory(Dir, Where, true, Why) != 0) {
        std::fprintf(stderr, "penwick-check: %s\n", Why.c_str());
        return 2;
    }
    return Check_Data_Set(Print);
}
