// penwick-check [directory]: checks the data set in DIRECTORY/DATA.DIR (the
// working directory when none is given) without changing it.  It takes the
// data set's lock, so it refuses to run beside the program; verifies each
// data file and its index files with the engine, checks the master file's
// layout and counts, and checks that every description pointer of an entry
// names a live description record that no other entry names.  One line per
// file, "ok" or the problem found (the undo journal, absent or empty when
// no operation was cut short, included); exit status 0 when all is well, 1 when a
// problem was found, 2 when the data set could not be checked at all.  A
// directory that holds a backup (its MANIFEST.PNW) is checked as a backup:
// the manifest, each file against its length and checksum, then its
// DATA.DIR as a data set.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "store/backup.h"
#include "store/check.h"

namespace {

void Print(const char *File, const char *What) { std::printf("%s: %s\n", File, What); }

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: penwick-check [directory]\n");
        return 2;
    }
    if (argc == 2 && Backup_Is_Backup(argv[1]) != 0) {
        std::string Err;
        return Backup_Verify(argv[1], &Err, Print);
    }
    if (argc == 2 && chdir(argv[1]) != 0) {
        std::fprintf(stderr, "penwick-check: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    return Check_Data_Set(Print);
}
