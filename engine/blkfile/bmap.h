// Reads, overwrites and appends of a block file open for writing, served
// from a shared mapping of the file instead of a system call each.  The
// mapping reflects every write to the file at once (one page cache); it is
// only used below the file length this handle knows (set from the file at
// opening and locking, raised by each write it makes), so a read past the
// end still goes to the system and reports the short read.  Appends of a
// buffered file go through the mapping too: the file is first extended
// with allocated space in large steps, and cut back to the length written
// whenever its buffers are written back (bsync, and so every unlock and
// close), so that the file shows its true length whenever anyone can look.
// Files open only for reading are read with system calls, so that a file
// another program shortens under a reader gives short reads, never a fault.
// One entry per slot of biob.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// Serves len bytes at pos from the mapping of slot's file (fd open for
// reading and writing); false when the range is not known to lie within
// the file (or mapping failed): the caller then reads with the system call.
bool bm_read(int slot, int fd, off_t pos, void *buf, std::size_t len);
// Copies len bytes to pos through the mapping of a file open for writing;
// a write reaching past the end is taken only when grow is set and it
// starts at or before the end.  False when not taken (or space could not
// be had): the caller then writes with the system call, which reports the
// reason of a failure.
bool bm_write(int slot, int fd, off_t pos, const void *buf, std::size_t len, bool grow);
// Cuts the file back to the length written, after space was added ahead;
// 0 or -1 with errno.
int bm_trim(int slot, int fd);
// Makes the writes through the mapping reach the file (before fsync), the
// file cut back as by bm_trim; 0 or -1 with errno.
int bm_sync(int slot, int fd);
// The length the file has for this handle, given the length the system
// reports: the length written while space added ahead is still there.
std::uint64_t bm_filesize(int slot, std::uint64_t size);
// The same without changing what the handle knows: for the undo journal.
std::uint64_t bm_length(int slot, std::uint64_t size);
// A write of the file with the system call ended at byte end.
void bm_wrote(int slot, std::uint64_t end);
// Drops the mapping (at closing), cutting the file back first.
void bm_close(int slot, int fd);
