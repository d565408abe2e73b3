// Redo journal of a group of block files and small files, so that a change
// of several files is made durable at once, by one sync, and a crash or a
// power loss at any moment leaves every file with each transaction wholly
// or not at all.
//
// A transaction runs from bjopen (or the last bjcommit) to the next
// bjcommit.  Its writes do not reach the files: the journal keeps what the
// transaction wrote of each attached block file (by 4 KB page) and of each
// file written with bjfdwrite (whole), and every read of such a file sees
// the transaction's contents.  bjcommit appends the transaction to the
// journal, closed by a checksum of all of it, and makes the journal durable
// with one sync: that is the commit point.  The files are then written in
// place without a sync.  The journal file grows by steps of 256 KB of zeros
// and keeps its size, so that most commits overwrite bytes it has (a sync
// that need not write the file's length).  A checkpoint (when the journal
// holds more than 2 MB of transactions, at bjclose, or at bjcheckpoint)
// makes the files durable and begins a new generation, which makes the
// journal's transactions stale.  bjrecover
// writes the committed transactions of the generation in force into their
// files again, after a crash.
//
// Journal file layout (little-endian).  Bytes 0 and 64 hold two slots, one
// entry each (the later generation of the two whole ones is in force, so
// that a slot torn while it was written leaves the other); transactions
// begin at byte 128.  Every entry:
//   0  u32 magic 0x4C4E524A      4  u32 generation
//   8  u8 type                   9  u16 file number
//  11  u64 a                    19  u32 n    23  n bytes
//  23+n u32 CRC-32 of bytes 0 .. 23+n-1
// Types: 4 slot (a = the data set's identity, the n = 2 bytes the version
// of the journal, 3); 1 file (the bytes its name; numbers the file for
// the transaction's later entries); 2 range (a = position, the bytes the new
// contents); 5 length (a = the file's new length); 6 commit (a = where the
// transaction began, the 4 bytes the CRC-32 of the checksums of the
// transaction's entries before it, in order).  Only entries of the generation in force count.  Bytes of it
// after the last commit are a transaction a crash cut short (nothing it
// names was written in place) and are dropped; a whole later commit behind
// them is damage, and the journal is refused.  Journals an earlier program
// wrote (an undo journal of old contents) are taken back by bjrecover as
// that program would have.
//
// Every call returns 0 on success, -1 with errno set on failure, except
// bjopen (handle or null), bjpending and bjview.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blkfile/blkfile.h"

struct bjrnl_t;

// Opens (creating if missing) the journal file at path for a new
// transaction.  A journal holding anything to apply or to drop must be
// recovered first (bjrecover); bjopen refuses it with ENGE_INVAL.  While the
// journal is open, every block file opened with mode "r+" is attached to it
// under the name it was opened with.  A clean journal costs a read of its
// first bytes and no write.
bjrnl_t *bjopen(const char *path);
// Drops the transaction under way (its writes never reached the files; the
// open block files attached forget their buffers), checkpoints, detaches
// every file and closes the journal.
int bjclose(bjrnl_t *jp);
// Attaches a block file opened before the journal, under the name by which
// bjrecover will reopen it.  Its buffers are written first.
int bjattach(bjrnl_t *jp, BLKFILE *bp, const char *name);
// Ends the transaction: the buffers of the attached files are written (to
// the transaction), the transaction is appended and synced, then written
// into the files.  A transaction that changed nothing writes nothing.
int bjcommit(bjrnl_t *jp);
// Makes every file written in place durable and starts a new generation.
int bjcheckpoint(bjrnl_t *jp);
// A file the caller writes with system calls (fd, opened under name, which
// bjrecover reopens) joins the transaction: bjfdwrite writes len bytes of
// buf at pos of the transaction's copy of the file, bjfdtrunc sets its
// length.  The journal reads the file whole at the transaction's first
// change of it (meant for small files: the master file) and writes it
// through a descriptor of its own.
int bjfdwrite(bjrnl_t *jp, int fd, const char *name, std::uint64_t pos, const void *buf, std::size_t len);
int bjfdtrunc(bjrnl_t *jp, int fd, const char *name, std::uint64_t len);
// Makes such a file known to the journal before it is first written.
int bjfdattach(bjrnl_t *jp, int fd, const char *name);
// Closes the caller's descriptor fd; the journal still writes and syncs
// the file as it must.
int bjfdclose(bjrnl_t *jp, int fd);
// The contents the transaction under way gives the file written with
// bjfdwrite under name: 1 with *datap and *lenp set (valid until the next
// call of the journal), 0 when the transaction has not changed it (the
// file as it lies is current).
int bjview(const char *name, const unsigned char **datap, std::uint64_t *lenp);
// After a crash: writes the committed transactions of the journal file at
// path into their files again and makes them durable, drops a transaction
// cut short, and starts a new generation.  A journal of the earlier undo
// format is taken back.  An absent or clean journal needs nothing.  The
// journal may write only the files of its own folder that names lists (their
// names in that folder, without '/'; the list ends with a null pointer),
// and only regular files: a journal that names any other file (in another
// folder, by a path out of its folder, not on the list) is refused as
// damaged (BE_JDAMAGE), and nothing of it is applied.  What it opens is
// made of path and the list, never of a name the journal holds.
int bjrecover(const char *path, const char *const *names);
// What the journal file at path holds: BJ_EMPTY nothing to apply (absent,
// empty, checkpointed); BJ_PENDING committed transactions not known to be
// in their files (a run that did not close the journal); BJ_TORN only a
// transaction cut short; BJ_DAMAGED a transaction missing before a whole
// later one; BJ_FOREIGN written for another data set (see bjsetident);
// BJ_NEWER by a newer program.  -1 with errno when it cannot be read (a
// folder in its place gives EISDIR, a symbolic link ELOOP, a FIFO or
// another file that is not a regular one ENXIO; none of them blocks).
// With names (see bjrecover), a journal whose changes name a file that is
// not listed is BJ_DAMAGED.  bjrecover takes the first three and refuses
// the others (BE_JDAMAGE, BE_JFOREIGN, BE_JNEWER), changing nothing.
constexpr int BJ_EMPTY = 0, BJ_PENDING = 1, BJ_TORN = 2, BJ_DAMAGED = 3, BJ_FOREIGN = 4, BJ_NEWER = 5;
int bjexamine(const char *path, const char *const *names = nullptr);
// The identity of the data set whose journals this process writes and
// recovers.  An identity of 0 (the default: none) matches nothing: a
// journal holding anything to apply or drop is BJ_FOREIGN when it was
// written without an identity or with another, or when this process has
// none.  (A journal of the earliest undo format, which held no identity,
// is taken back when the process has one.)
void bjsetident(std::uint64_t id);
// The identity bjsetident set last.
std::uint64_t bjgetident();
// 1 when the journal file at path needs bjrecover before bjopen, 0 when it
// does not, -1 with errno when it cannot be examined.
int bjpending(const char *path);

// Counts of this process's journals, for the benchmarks and tests.
struct bjstat_t {
    std::uint64_t commits;      // transactions committed
    std::uint64_t syncs;        // syncs the journals made (commits, checkpoints, recoveries)
    std::uint64_t checkpoints;  // generations begun
    std::uint64_t bytes;        // bytes of transactions appended
};
void bjstats(bjstat_t *sp);

// The steps that change files are the writes and syncs of the journal and
// of the files it writes, and the steps a caller marks with bjpoint.
// bjsetstep installs a function called at each of them (null: none, the
// default); the crash tests stop the process there, at every point of a
// commit in turn.
typedef void (*bjstep_t)();
void bjsetstep(bjstep_t fn);
// One step of the caller that counts as a step that changes files.
void bjpoint();
