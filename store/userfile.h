// Files written on a person's say: the exports and the printer file.  Such
// a file never goes into the data set's folders (DATA.DIR, and DATA.RESTORE
// and DATA.OLD of a restore), into BACKUP.DIR or the backup folder
// (PENWICK_BACKUP_DIR), nor over a file of the open data set however it is
// named (relative, with "..", through a link, a hard link: the device and
// inode are compared).  A regular file is written as a new file beside the
// old one and renamed into its place, so a failed write leaves the old file
// whole (a write cut short by a crash may leave the hidden new file,
// .NAME.penwick-XXXXXX, beside it).  Beside DATA.DIR the names of the data
// set's own folders and marker (DATA.DIR, DATA.RESTORE, DATA.OLD,
// BACKUP.DIR, RESTORE.PNW) are refused too.  A relative name is taken from
// the directory the program was started in (Resolve_User_Path).
#ifndef PENWICK_STORE_USERFILE_H
#define PENWICK_STORE_USERFILE_H

#include <functional>
#include <string>

// What lies at a name.
enum : int {
    UF_NEW = 0,     // nothing yet: the file is made
    UF_EXISTS = 1,  // a regular file, replaced whole
    UF_DEVICE = 2,  // a device or a named pipe, written in place (a printer)
};

struct Ufile_Target_T {
    std::string Path;  // the full path written (a link followed to its file)
    int Kind = UF_NEW;
};

// Where the name given leads: "" and *Target when it may be written, else
// the reason in words (a sentence, naming the folder or file in full).
std::string Ufile_Check(const std::string &Name, Ufile_Target_T *Target);

// Checks the name (Ufile_Check) and writes Text to it: "" when it is whole
// on disk, else the reason.  A replaced file keeps its permissions; a new
// one gets those the umask leaves.  *Placed (when given) says whether the
// new file took its place: true with a reason when only the folder's sync
// failed afterwards.
std::string Ufile_Write(const std::string &Name, const std::string &Text, bool *Placed = nullptr);

// Writes a file's bytes to the open file descriptor Fd: 0, or the error
// number of the write that failed.
typedef std::function<int(int Fd)> Ufile_Writer_T;

// Ufile_Write with the bytes written by Write, piece by piece, into the new
// file (or the device): the old file stays whole until Write is done and
// the new one is synced.
std::string Ufile_Write_With(const std::string &Name, const Ufile_Writer_T &Write, bool *Placed = nullptr);

// The steps of a write, for the tests' fault layer.
enum : int {
    UF_STEP_CREATE = 0,   // the new file beside the old one (or the device opened)
    UF_STEP_WRITE = 1,    // its bytes
    UF_STEP_SYNC = 2,     // made durable
    UF_STEP_RENAME = 3,   // renamed into place
    UF_STEP_DIRSYNC = 4,  // the folder's entries made durable
};
// Called before each step; a non-zero result makes the step fail with that
// error number.  The program never installs one; null removes it.
typedef int (*Ufile_Fault_T)(int Step);
void Ufile_Set_Fault(Ufile_Fault_T Fault);

#endif
