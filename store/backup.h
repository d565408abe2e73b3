// Backups of the data set: each one a folder in the backup folder (BACKUP.DIR
// beside DATA.DIR, or the folder PENWICK_BACKUP_DIR names) that holds a copy
// of DATA.DIR as DATA.DIR and a manifest, MANIFEST.PNW, naming every file
// with its length and CRC-32, the program version, the time and the counts
// of entries.  Automatic backups go into the subfolder AUTO of the backup
// folder and are rotated there.  A restore replaces DATA.DIR by a checked
// copy of a backup with renames that a start cut short finishes.
#ifndef PENWICK_STORE_BACKUP_H
#define PENWICK_STORE_BACKUP_H

#include <cstdint>
#include <string>
#include <vector>

#include "store/check.h"

struct Header_T;
struct Totals_T;
struct AllFiles_T;

// Manifest layout version this program writes and the newest it reads.
constexpr int BACKUP_VERSION = 1;
// Automatic backups kept; the oldest beyond these are removed.
constexpr int BACKUP_AUTO_KEEP = 7;
// Safety backups (made by a restore) kept in the backup folder.
constexpr int BACKUP_SAFETY_KEEP = 7;

// The kinds of backup, as the manifest names them.
enum BackupKind_T { BK_USER = 0, BK_AUTO = 1, BK_SAFETY = 2 };

// One backup as the selection list shows it.
struct BackupInfo_T {
    std::string Path;  // its folder
    std::string Name;  // folder name, YYYYMMDD-HHMMSS[-n]
    std::string When;  // "MM/DD/YYYY HH:MM:SS" from the manifest
    BackupKind_T Kind = BK_USER;
    uint32_t Entries = 0;   // checks, expenses and other entries together
    bool Readable = false;  // manifest present and whole
    bool Damaged = false;   // the copy failed the data set check when it was made
    std::string Damage;     // what that check found first
    bool Own = false;       // made of the data set now open (its identity)
};

// The backup folder: PENWICK_BACKUP_DIR when set and not empty, else BACKUP.DIR.
std::string Backup_Root();

// Writes a new backup of the open data set (Store_Quiesce first; under the
// data set's lock, which the open set holds).  True and its folder in *Path
// when complete and synced; false and the reason in *Err when not, and then
// nothing of it is left.  Kind BK_AUTO writes into Root/AUTO and rotates.
// The copy is checked with the data set check: when it fails, the backup is
// kept, marked damaged in its manifest, and *Damage (when not null) says
// what was found first ("" when the check passed).
bool Backup_Create(AllFiles_T &AllFiles, BackupKind_T Kind, std::string *Path, std::string *Err,
                   std::string *Damage = nullptr);

// Replaces the most recent user backup of the open set by a new one: the
// new copy is whole before the old one is removed, and a new copy that
// fails its check leaves the old one in place.  With no backup yet it
// creates the first.
bool Backup_Freshen(AllFiles_T &AllFiles, std::string *Path, std::string *Err, std::string *Damage = nullptr);

// Every backup of the folder (user and safety ones, and the automatic
// ones), newest first across them all, whose manifest is whole and whose
// files are all there with the lengths it names.
std::vector<BackupInfo_T> Backup_List();

// Checks the backup in folder Path: its manifest (version, checksum, every
// file present with its length and CRC-32) and then its DATA.DIR with the
// data set check.  0 when whole; otherwise 1 and the first problem in *Err
// (2 when it could not be checked at all).  Report, when not null, receives
// every line of the data set check.
int Backup_Verify(const std::string &Path, std::string *Err, CheckReport_T Report = nullptr);

// Restores the backup in folder Path over the open data set: makes a safety
// backup of the current data (its folder in *Safety), checks the backup,
// builds the restored set beside DATA.DIR, swaps it in and opens the data
// files again.  False with the reason in *Err when it refused; the data set
// is then unchanged and still open.
bool Backup_Restore(Totals_T &Totals, Header_T &Header, AllFiles_T &AllFiles, const std::string &Path,
                    std::string *Safety, std::string *Err);

// Finishes a restore that a crash cut short and removes what an earlier one
// left behind; called before the data set is looked for or opened.
void Backup_Finish_Interrupted_Restore();

// 1 when folder Dir holds a backup manifest, else 0.
int Backup_Is_Backup(const char *Dir);

#endif
