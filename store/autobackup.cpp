// The mark of changes that wait for an automatic backup; see autobackup.h.
#include "store/autobackup.h"

#include <ctime>
#include <vector>

#include "store/backup.h"
#include "store/fileio.h"

namespace {

// Whether the set opened last carries the mark already.
bool Marked = false;

std::vector<uint8_t> Payload(bool Due, uint64_t When)
{
    std::vector<uint8_t> P = {static_cast<uint8_t>(Due ? 1 : 0), 0, 0, 0};
    Own_Put32(P, static_cast<uint32_t>(When));
    Own_Put32(P, static_cast<uint32_t>(When >> 32));
    return P;
}

}  // namespace

bool Auto_Backup_Due()
{
    std::vector<uint8_t> P;
    // A damaged mark is taken as set: one backup too many loses nothing.
    const OwnResult_T R = Own_File_Read(AutoBackupDueFile, P);
    if (R == OWN_ABSENT)
        return false;
    return R != OWN_OK || P.empty() || P[0] != 0;
}

void Auto_Backup_Note_Change(AllFiles_T &AllFiles)
{
    if (Marked || Store_Read_Only() != 0)
        return;
    Marked = true;
    if (!Auto_Backup_Due())
        Own_File_Write(AllFiles, AutoBackupDueFile, Payload(true, static_cast<uint64_t>(std::time(nullptr))));
}

void Auto_Backup_Opened()
{
    Marked = false;
}

bool Auto_Backup_Make(AllFiles_T &AllFiles, std::string *Err)
{
    std::string Path;
    if (!Backup_Create(AllFiles, BK_AUTO, &Path, Err))
        return false;
    // Cleared after the backup is whole: a crash in between makes one more.
    Own_File_Write(AllFiles, AutoBackupDueFile, Payload(false, 0));
    Marked = false;
    return true;
}
