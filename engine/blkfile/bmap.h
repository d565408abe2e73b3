// Reads and overwrites of a block file open for writing, served from a
// shared mapping of the file instead of a system call each.  The mapping
// reflects every write to the file at once (one page cache); it is only
// used below the file length this handle knows (set from the file at
// opening and locking, raised by each write it makes), so a read past the
// end still goes to the system and reports the short read, and appending
// writes still extend the file through the system.  Files open only for
// reading are read with system calls, so that a file another program
// shortens under a reader gives short reads, never a fault.  One entry per
// slot of biob.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// Serves len bytes at pos from the mapping of slot's file (fd open for
// reading and writing); false when the range is not known to lie within
// the file (or mapping failed): the caller then reads with the system call.
bool bm_read(int slot, int fd, off_t pos, void *buf, std::size_t len);
// Copies len bytes to pos through the mapping of a file open for writing
// (fd read-write); false when the range is not known to lie within the
// file: the caller then writes with the system call, which also extends
// the file.
bool bm_write(int slot, int fd, off_t pos, const void *buf, std::size_t len);
// Makes the writes through the mapping reach the file (before fsync);
// 0 or -1 with errno.
int bm_sync(int slot);
// The file length as the system reports it.
void bm_setsize(int slot, std::uint64_t size);
// A write of the file ended at byte end.
void bm_wrote(int slot, std::uint64_t end);
// Drops the mapping (at closing).
void bm_close(int slot);
