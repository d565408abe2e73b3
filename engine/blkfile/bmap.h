// Reads, overwrites and appends of a block file open for writing, served
// without a system call each.  Bytes inside the file are read and
// overwritten through a shared mapping of it, which reflects every write to
// the file at once (one page cache).  Appends of a buffered file are
// gathered in a staging area that follows the file's end and goes to the
// file in one positioned write when it fills, and whenever the buffers are
// written back (bsync, and so every unlock and close) or anything outside
// the handle needs the file as it is (locking, the journal).  Reads
// and overwrites of staged bytes are served from the staging area.
//
// The handle's length of the file ("size") is what the file holds plus what
// is staged; the mapping is only touched below the length the file itself
// has, so a read past the end still goes to the system and reports the
// short read.  Files open only for reading are read with system calls, so
// that a file another program shortens under a reader gives short reads,
// never a fault.  One entry per slot of biob.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/blkfile/blkfile.h"

// What one slot's handle has of its file.
struct bmap_t {
    unsigned char *base;   // mapping, null when none
    std::uint64_t maplen;  // bytes mapped (may run past the file's end)
    std::uint64_t disk;    // bytes the file itself holds
    std::uint64_t size;    // disk plus the bytes staged after it
    unsigned char *stage;  // staging area, null until used
    std::uint64_t limit;   // file size limit, read as staging starts
    bool dirty;            // written through since the last bm_sync
    bool written;          // written to since the last bm_startwb
};

extern bmap_t bmv[BOPEN_MAX];

constexpr std::size_t BM_STAGE = 1u << 16;  // bytes of the staging area

int bm_readx(int slot, int fd, off_t pos, void *buf, std::size_t len);
int bm_writex(int slot, int fd, off_t pos, const void *buf, std::size_t len, bool grow);

// Serves len bytes at pos; 1 done, 0 when the caller must read with the
// system call (the range is not known to lie within the file, or mapping
// failed; staged bytes it reaches were written to the file first), -1 on
// failure with errno.
inline int bm_read(int slot, int fd, off_t pos, void *buf, std::size_t len)
{
    // Most reads fall in what is mapped already.
    if (slot >= 0 && slot < BOPEN_MAX && pos >= 0) {
        const bmap_t &m = bmv[slot];
        const std::uint64_t end = static_cast<std::uint64_t>(pos) + len;
        if (end <= m.disk && end <= m.maplen && m.base != nullptr) {
            std::memcpy(buf, m.base + pos, len);
            return 1;
        }
    }
    return bm_readx(slot, fd, pos, buf, len);
}

// Writes len bytes at pos through the mapping or into the staging area; a
// write reaching past the end is taken only when grow is set.  1 done, 0
// when the caller must write with the system call (staged bytes the range
// reaches were written to the file first), -1 on failure with errno.
inline int bm_write(int slot, int fd, off_t pos, const void *buf, std::size_t len, bool grow)
{
    if (slot >= 0 && slot < BOPEN_MAX && pos >= 0) {
        bmap_t &m = bmv[slot];
        const std::uint64_t a = static_cast<std::uint64_t>(pos), end = a + len;
        if (end <= m.disk && end <= m.maplen && m.base != nullptr) {
            std::memcpy(m.base + pos, buf, len);
            m.dirty = m.written = true;
            return 1;
        }
        // Most appends land within or right after what is staged already.
        if (grow && m.size > m.disk && a >= m.disk && a <= m.size && end - m.disk <= BM_STAGE && end <= m.limit) {
            std::memcpy(m.stage + (a - m.disk), buf, len);
            if (end > m.size)
                m.size = end;
            return 1;
        }
    }
    return bm_writex(slot, fd, pos, buf, len, grow);
}
// Writes the staged bytes to the file; 0 or -1 with errno (what was not
// written stays staged).
int bm_flush(int slot, int fd);
// Starts the writing to the disk of what this handle wrote to the file
// since the last call, without waiting for it: a later fsync then finds
// most of its work done.  Only a hint.
void bm_startwb(int slot, int fd);
// True when appends wait in the staging area.
bool bm_staged(int slot);
// Makes the writes of this handle reach the file before an fsync:
// bm_flush, and on systems whose mapping is not the page cache an msync.
int bm_sync(int slot, int fd);
// The length the file has for this handle, given the length the system
// reports once nothing is staged (after bm_flush): that length, taken as
// the handle's from now on.
std::uint64_t bm_filesize(int slot, std::uint64_t size);
// A write of the file with the system call ended at byte end.
void bm_wrote(int slot, std::uint64_t end);
// Writes what is staged (as far as it can) and drops the mapping and the
// staging area, at closing.
void bm_close(int slot, int fd);
