// Undo journal of a group of block files, so that a crash or a power loss in
// the middle of a change of several files can be taken back at the next
// start.  A transaction runs from bjopen (or the last bjcommit) to the next
// bjcommit.  Before the first change of a byte range of an attached file that
// lay within the file when the transaction began, the journal receives that
// range's old contents (and, before the file's first change, its old length),
// and the journal is made durable before the file is touched.  The journal
// writes of one transaction are gathered: when one is needed, the changed
// buffers and the headers of every attached file go in the same write and
// sync.
//
// Journal file layout (little-endian), a run of entries, each:
//   0  u32 magic 0x4C4E524A      4  u32 transaction number
//   8  u8 type                   9  u16 file number
//  11  u64 a                    19  u32 n    23  n bytes
//  23+n u32 CRC-32 of bytes 0 .. 23+n-1
// Types: 4 identity (first entry of a transaction; a = the data set's
// identity, the n = 2 bytes the version of the entries, 2); 1 file (a = its
// old length, the bytes its name); 2 range (a = position, the bytes the old
// contents); 3 end of a batch (a = where the batch began, the 4 bytes the
// CRC-32 of the batch up to this entry).  A file entry comes before every
// range entry of that file.  A transaction writes its batches from the
// start of the file, each made durable before any file it names is
// changed; a commit empties the file.  Recovery takes back the entries of
// the whole batches; a last batch that is not whole is what a crash while
// it was written leaves (nothing it names was changed yet) and is dropped;
// an entry that is not whole with a whole batch behind it is damage, and
// the journal is refused (see bjexamine).  Entries of the earlier version
// (no identity entry, no batch ends; a commit spoilt the first entry's
// magic) are taken back up to the first that is not whole.
//
// Every call returns 0 on success, -1 with errno set on failure, except
// bjopen (handle or null) and bjpending.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blkfile/blkfile.h"

struct bjrnl_t;

// Opens (creating if missing) the journal file at path for a new
// transaction, emptying what a committed journal left.  A journal holding a
// transaction must be recovered first (bjrecover); bjopen refuses it with
// ENGE_INVAL.  While the journal is open,
// every block file opened with mode "r+" is attached to it under the name it
// was opened with.
bjrnl_t *bjopen(const char *path);
// Detaches every file and closes the journal.  Entries of a transaction not
// committed stay in the journal file, to be taken back by bjrecover.
int bjclose(bjrnl_t *jp);
// Attaches a block file opened before the journal, under the name by which
// bjrecover will reopen it.
int bjattach(bjrnl_t *jp, BLKFILE *bp, const char *name);
// Ends the transaction: changes still in the buffers of an attached file are
// written, every attached file written since it was last made durable is
// synced, then the journal's first entry is spoilt and synced.
int bjcommit(bjrnl_t *jp);
// A file the caller writes with system calls (fd, opened under name, which
// bjrecover reopens) joins the transaction: bjfdwrite journals what the len
// bytes at pos held (and, the first time, the file's length) and then
// writes buf there; bjfdtrunc journals the bytes a cut removes and sets the
// length to len.  bjcommit makes such a file durable when it was written.
int bjfdwrite(bjrnl_t *jp, int fd, const char *name, std::uint64_t pos, const void *buf, std::size_t len);
int bjfdtrunc(bjrnl_t *jp, int fd, const char *name, std::uint64_t len);
// bjfdattach makes such a file known to the journal before it is first
// written: every batch of a transaction then journals it whole (meant for
// small files), so that its writes need no batch of their own.
int bjfdattach(bjrnl_t *jp, int fd, const char *name);
// Makes such a file durable when it was written, lets the journal forget its
// descriptor and closes it; its old contents stay journalled.
int bjfdclose(bjrnl_t *jp, int fd);
// Takes back the transaction left in the journal file at path: every
// journalled range is written back, every file cut to its old length and
// synced, then the journal is emptied.  A torn last entry (a crash while the
// journal was written) ends the journal: nothing it names was changed yet.
// An absent or empty journal needs nothing.
int bjrecover(const char *path);
// What the journal file at path holds: BJ_EMPTY nothing to take back
// (absent, empty, committed); BJ_PENDING a transaction to take back;
// BJ_TORN one whose last batch was cut short (a crash while it was
// written; what that batch names was not changed yet); BJ_DAMAGED an entry
// not whole before a whole batch; BJ_FOREIGN written for another data set
// (see bjsetident); BJ_NEWER by a newer program.  -1 with errno when it
// cannot be read.  bjrecover takes the first three back and refuses the
// others (BE_JDAMAGE, BE_JFOREIGN, BE_JNEWER), changing nothing.
constexpr int BJ_EMPTY = 0, BJ_PENDING = 1, BJ_TORN = 2, BJ_DAMAGED = 3, BJ_FOREIGN = 4, BJ_NEWER = 5;
int bjexamine(const char *path);
// The identity of the data set whose journals this process writes and
// recovers (0, the default: none; a journal without one matches any).
void bjsetident(std::uint64_t id);
// 1 when the journal file at path begins with a whole entry (a recovery is
// due), 0 when it does not (empty, absent, committed), -1 with errno when it
// cannot be examined.
int bjpending(const char *path);

// The steps that change files are the writes and syncs of an attached file
// or of the journal, and the steps a caller marks with bjpoint.  bjsetstep
// installs a function called at each of them (null: none, the default); the
// crash tests stop the process there, at every point of a commit in turn.
typedef void (*bjstep_t)();
void bjsetstep(bjstep_t fn);
// One step of the caller that counts as a step that changes files.
void bjpoint();
