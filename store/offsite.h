// Copies of backups in another folder (a USB disk, a network or synced
// folder), plain or encrypted with a passphrase.  A plain copy is the
// backup's folder as it is (its MANIFEST.PNW and DATA.DIR); an encrypted
// copy is one file NAME.PNWX whose layout doc/backup-format.md gives.
// Every copy is read back and checked against the backup's manifest once
// written; the newest OFFSITE_KEEP copies of the data set are kept in the
// folder, older ones removed, other sets' copies never touched.
#ifndef PENWICK_STORE_OFFSITE_H
#define PENWICK_STORE_OFFSITE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AllFiles_T;

// The folder the copy at the end of a run goes to ("" or absent: none),
// and "1" when that copy is encrypted (the passphrase is asked then).
inline constexpr char PREF_COPY_TO[] = "backup.copyto";
inline constexpr char PREF_COPY_ENCRYPT[] = "backup.copyto.encrypt";

// Copies of one data set kept in a folder.
constexpr int OFFSITE_KEEP = 7;
// The longest passphrase taken.
constexpr size_t OFFSITE_PASS_MAX = 256;

// A passphrase: bytes held by the caller, who wipes them (Offsite_Wipe).
struct OffsitePass_T {
    const char *Data = nullptr;
    size_t Len = 0;
    bool Given() const { return Len != 0; }
};

// One copy in a folder.
struct OffsiteCopy_T {
    std::string Path;  // the folder (plain) or the file (encrypted)
    std::string Name;  // YYYYMMDD-HHMMSS[-n], the backup's name
    bool Encrypted = false;
    bool Own = false;  // a copy of the data set in DATA.DIR
    std::string When;  // the manifest's time (plain copies), else ""
    uint32_t Entries = 0;
};

// The newest backup of the data set in DATA.DIR that a copy is made of
// (a user or automatic one that passed its check); "" when there is none.
std::string Offsite_Latest_Backup();

// Copies the backup in folder Backup into folder Dir (which must exist),
// encrypted when Pass is given, reads the copy back and checks it against
// the manifest, then removes the copies of the set beyond OFFSITE_KEEP.
// True and the copy's path in *Copy; false and the reason in *Err, with
// nothing of the copy left.
bool Offsite_Copy(const std::string &Backup, const std::string &Dir, OffsitePass_T Pass, std::string *Copy,
                  std::string *Err);

// The copies in Dir, newest first (plain ones whose manifest is whole,
// encrypted ones whose header is).
std::vector<OffsiteCopy_T> Offsite_List(const std::string &Dir);

// Checks a copy: a plain one against its manifest, an encrypted one by
// opening it with Pass and checking every file against the manifest it
// holds.  "" when whole, else the reason ("the passphrase is wrong", "the
// copy is damaged: ...", "the copy is cut short").
std::string Offsite_Verify(const std::string &Copy, OffsitePass_T Pass);

// Makes the copy something Backup_Restore can read: a plain copy is
// itself; an encrypted one is opened with Pass and written as a backup of
// the backup folder (the one of that name, when it is already there and
// the same).  A copy of another data set than the one in DATA.DIR is
// refused.  True and the backup's folder in *Backup; false and the reason
// in *Err, with nothing left in the backup folder.
bool Offsite_Unpack(const std::string &Copy, OffsitePass_T Pass, std::string *Backup, std::string *Err);

// Whether Path is an encrypted copy (by its name).
bool Offsite_Is_Encrypted(const std::string &Path);

// Overwrites N bytes at P so that no optimisation drops it.
void Offsite_Wipe(void *P, size_t N);

#endif
