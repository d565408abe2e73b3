// What this test process holds open of each data set, kept through the
// record store's hooks (Store_Set_Hooks), so that a set left open by an
// earlier start in the same process (a start abandoned part-way, as the
// headless runs do) is let go at the next start of that set instead of
// keeping its lock, its engine slots and its tables for ever.
#ifndef PENWICK_TESTS_STORE_LIVESETS_H
#define PENWICK_TESTS_STORE_LIVESETS_H

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/blkfile/bjrnl.h"
#include "engine/cbfile/cbfile.h"
#include "store/fileio.h"

namespace livesets {

struct LiveSet_T {
    const AllFiles_T *Owner;  // compared only, never read through
    std::string Dir;          // absolute path of its DATA.DIR
    dev_t Dev;
    ino_t Ino;
    cbfile_t *Handles[4];
    int Master;
    int LockFd;
    bjrnl_t *Journal;
    AccountFileRec_T **Accounts;
    uint8_t NumAccounts;
    ExpCodeFileRec_T **ExpCodes;
    uint8_t NumExpCodes;
};
inline std::vector<LiveSet_T> LiveSets;

inline void Abandon(LiveSet_T &L)
{
    for (cbfile_t *H : L.Handles)
        if (H != nullptr)
            cbclose(H);
    if (L.Master >= 0)
        close(L.Master);
    // Whatever the set left uncommitted stays in the journal, to be taken
    // back when the set is opened again.
    if (L.Journal != nullptr)
        bjclose(L.Journal);
    if (L.Accounts != nullptr) {
        for (unsigned i = 0; i < L.NumAccounts; i++)
            std::free(L.Accounts[i]);
        std::free(L.Accounts);
    }
    if (L.ExpCodes != nullptr) {
        for (unsigned i = 0; i < L.NumExpCodes; i++)
            std::free(L.ExpCodes[i]);
        std::free(L.ExpCodes);
    }
    if (L.LockFd >= 0)
        close(L.LockFd);
}

// Lets go of every set this process still holds that is the set in the
// working directory, belongs to the same open-files record, or whose
// directory is gone; then registers the new one.
inline void Opening(const AllFiles_T &AllFiles)
{
    struct stat Here;
    bool HaveHere = stat(DATA_DIR, &Here) == 0;
    for (size_t i = 0; i < LiveSets.size();) {
        LiveSet_T &L = LiveSets[i];
        struct stat St;
        bool Gone = stat(L.Dir.c_str(), &St) != 0 || St.st_dev != L.Dev || St.st_ino != L.Ino;
        bool Same = HaveHere && Here.st_dev == L.Dev && Here.st_ino == L.Ino;
        if (Gone || Same || L.Owner == &AllFiles) {
            Abandon(L);
            LiveSets.erase(LiveSets.begin() + static_cast<long>(i));
        } else {
            i++;
        }
    }
    LiveSet_T L{};
    L.Owner = &AllFiles;
    char *Abs = realpath(DATA_DIR, nullptr);
    L.Dir = Abs != nullptr ? Abs : DATA_DIR;
    std::free(Abs);
    L.Dev = HaveHere ? Here.st_dev : 0;
    L.Ino = HaveHere ? Here.st_ino : 0;
    L.Master = -1;
    L.LockFd = -1;
    L.Journal = nullptr;
    LiveSets.push_back(L);
}

// Records what the set of AllFiles holds now (nothing for a record that
// Open_Data_Files did not start, such as the one of the first-time setup).
inline void Changed(const AllFiles_T &AllFiles)
{
    for (LiveSet_T &L : LiveSets) {
        if (L.Owner != &AllFiles)
            continue;
        L.Handles[0] = AllFiles.Checks;
        L.Handles[1] = AllFiles.Expenses;
        L.Handles[2] = AllFiles.Other;
        L.Handles[3] = AllFiles.Desc;
        L.Master = AllFiles.Master;
        L.LockFd = AllFiles.LockFd;
        L.Journal = AllFiles.Journal;
        L.Accounts = AllFiles.AllAccounts;
        L.NumAccounts = AllFiles.NumAccounts;
        L.ExpCodes = AllFiles.AllExpCodes;
        L.NumExpCodes = AllFiles.NumExpCodes;
        return;
    }
}

inline void Closed(const AllFiles_T &AllFiles)
{
    for (size_t i = 0; i < LiveSets.size(); i++)
        if (LiveSets[i].Owner == &AllFiles) {
            LiveSets.erase(LiveSets.begin() + static_cast<long>(i));
            return;
        }
}

inline const StoreHooks_T Hooks = {Opening, Changed, Closed};

// Keeps the registry from now on, for the whole process.
inline void Install()
{
    Store_Set_Hooks(&Hooks);
}

}  // namespace livesets

#endif
