// A data set kept in a folder that a sync tool copies between computers.
// A file lock does not cross machines, so the set says itself who has it
// open and how its files were left:
//   DATA.DIR/QZRHOST.DAT (kind 25): who has the set open, written at the
//     open through the journal and cleared at the close.  Payload: u16 host
//     name length (0: nobody), the host name, u32 process id, u32 and u32
//     the time of the open (seconds since 1970, low and high half), u16
//     length and the computer's identity (/etc/machine-id; may be empty).
//   DATA.DIR/QZRCLOSE.DAT (kind 24): each data file's length, modification
//     time and checksum as the last proper close left them, written after
//     the close's last commit; cleared (state 0) at the open.  Payload: u8
//     state (1 closed, 0 open), three zero bytes, u32 count, then per file:
//     u16 name length, the name (in DATA.DIR), u32 and u32 the length (low,
//     high), u32 and u32 the modification time in seconds (low, high), u32
//     its nanoseconds, 16 bytes the BLAKE2b-128 hash of the contents.
// A start compares the length and modification time of every recorded
// file and reads a file only when its time differs from the record (a
// sync tool that rewrote the same bytes): the start costs one stat a file.
#ifndef PENWICK_STORE_SYNCGUARD_H
#define PENWICK_STORE_SYNCGUARD_H

#include <cstdint>
#include <string>
#include <vector>

#include "store/ownfile.h"

struct AllFiles_T;

inline constexpr OwnFileInfo_T CloseRecordFile = {"DATA.DIR/QZRCLOSE.DAT", 24, 1};
inline constexpr OwnFileInfo_T HostMarkerFile = {"DATA.DIR/QZRHOST.DAT", 25, 1};

// Who the marker names; Host empty when nobody.
struct SyncHost_T {
    std::string Host;
    uint32_t Pid = 0;
    uint64_t Since = 0;
    std::string Machine;
};

// The start's checks, under the set's lock and before anything of the set
// is read: a marker of another computer (" Data Set In Use ", with the
// question whether to open it anyway), files changed since the last proper
// close (the question whether to end, restore the latest backup or open
// it as it is) and a sync tool's conflict copies (named).  False when the
// start is to end with nothing changed.  *LockFd is the lock of DATA.DIR;
// a restore of the latest backup replaces it by the lock of the restored
// set.
bool Sync_Guard_Start(int *LockFd);
// Whether a start asks about files changed since the last proper close
// (on by default).  Off, such a set opens as it did before the record was
// kept: for the tests of the other features, which change the files of a
// closed set on purpose to see what the open finds.
void Sync_Guard_Watch(bool On);
// The marker of this run written and the close record cleared, in the
// transaction of the open (before its last commit).
void Sync_Guard_Opened(AllFiles_T &AllFiles);
// The marker cleared, in the transaction of the close.
void Sync_Guard_Closing(AllFiles_T &AllFiles);
// The close record written, once the journal is closed.
void Sync_Guard_Closed();

// The names in folder Dir that a sync tool gives a second version of one
// of the set's files ("QZRCKF (conflicted copy ...).DAT",
// "QZRCKF.sync-conflict-....DAT", "QZRCKF (1).DAT", "QZRCKF.DAT~", ...),
// sorted.
std::vector<std::string> Sync_Conflict_Copies(const char *Dir);

// The files that differ from the close record ("QZRCKF.DAT changed"; a
// file missing or not a regular file is left to the open's own checks);
// empty when none or when the set is open (or was not closed properly).
std::vector<std::string> Sync_Changed_Since_Close();

// The marker as stored; false when there is none (or it cannot be read).
bool Sync_Read_Host(SyncHost_T *Who);

// The verdicts of penwick-check on the two files: "ok" or the problem.
std::string Sync_Check_Host_File();
std::string Sync_Check_Close_File();

#endif
