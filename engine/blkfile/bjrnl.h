// Undo journal of a group of block files, so that a crash or a power loss in
// the middle of a change of several files can be taken back at the next
// start.  A transaction runs from bjopen (or the last bjcommit) to the next
// bjcommit.  Before the first change of a byte range of an attached file that
// lay within the file when the transaction began, the journal receives that
// range's old contents (and, before the file's first change, its old length),
// and the journal is made durable before the file is touched.  The journal
// writes of one transaction are gathered: when one is needed, the changed
// buffers of every attached file go in the same write and sync.
//
// Journal file layout (little-endian), a run of entries, each:
//   0  u32 magic 0x4C4E524A      4  u8 type (1 file, 2 range)
//   5  u16 file number           7  u64 old length (file) / position (range)
//  15  u32 n                    19  n bytes: the file name / the old contents
//  19+n u32 CRC-32 of bytes 0 .. 19+n-1
// A file entry comes before every range entry of that file.  An empty (or
// absent) journal means nothing is to be taken back.
//
// Every call returns 0 on success, -1 with errno set on failure, except
// bjopen (handle or null) and bjpending.
#pragma once

#include "engine/blkfile/blkfile.h"

struct bjrnl_t;

// Opens (creating if missing) the journal file at path for a new
// transaction.  A journal that still holds entries must be recovered first
// (bjrecover); bjopen refuses it with ENGE_INVAL.  While the journal is open,
// every block file opened with mode "r+" is attached to it under the name it
// was opened with.
bjrnl_t *bjopen(const char *path);
// Detaches every file and closes the journal.  Entries of a transaction not
// committed stay in the journal file, to be taken back by bjrecover.
int bjclose(bjrnl_t *jp);
// Attaches a block file opened before the journal, under the name by which
// bjrecover will reopen it.
int bjattach(bjrnl_t *jp, BLKFILE *bp, const char *name);
// Ends the transaction: the changes of every attached file still open are
// written and synced, then the journal is emptied (truncated and synced).
int bjcommit(bjrnl_t *jp);
// Takes back the transaction left in the journal file at path: every
// journalled range is written back, every file cut to its old length and
// synced, then the journal is emptied.  A torn last entry (a crash while the
// journal was written) ends the journal: nothing it names was changed yet.
// An absent or empty journal needs nothing.
int bjrecover(const char *path);
// 1 when the journal file at path holds entries (a recovery is due), 0 when
// it is empty or absent, -1 with errno when it cannot be examined.
int bjpending(const char *path);

// Test hook for crash tests: after n more steps that change files (a write
// or sync of an attached file or of the journal, or a step the caller marks
// with bjpoint), the process kills itself with SIGKILL.  0 turns it off.
void bjtrap(long n);
// One step of the caller that counts for bjtrap.
void bjpoint();
