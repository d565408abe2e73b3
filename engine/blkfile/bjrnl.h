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
//   8  u8 type (1 file, 2 range) 9  u16 file number
//  11  u64 old length (file) / position (range)
//  19  u32 n                    23  n bytes: the file name / the old contents
//  23+n u32 CRC-32 of bytes 0 .. 23+n-1
// A file entry comes before every range entry of that file.  Each
// transaction writes its entries from the start of the file; a commit
// spoils the first entry's magic in place (cheaper to make durable than a
// truncation).  The journal holds a transaction to take back when it
// begins with a whole entry; the entries of that transaction are those up
// to the first one that is torn, damaged or of another transaction.  A
// closed journal with nothing uncommitted is left empty.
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
// Takes back the transaction left in the journal file at path: every
// journalled range is written back, every file cut to its old length and
// synced, then the journal is emptied.  A torn last entry (a crash while the
// journal was written) ends the journal: nothing it names was changed yet.
// An absent or empty journal needs nothing.
int bjrecover(const char *path);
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
