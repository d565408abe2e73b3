// Mapped reads and overwrites, and staged appends, of block files open for
// writing (see bmap.h).
#include "engine/blkfile/bmap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/blkfile/blkfile.h"

bmap_t bmv[BOPEN_MAX];

namespace {

constexpr std::uint64_t BM_MIN = 1u << 24;  // smallest mapping

bool bm_ok(int slot)
{
    return slot >= 0 && slot < BOPEN_MAX;
}

std::uint64_t bm_pageup(std::uint64_t n)
{
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return n;
    const std::uint64_t p = static_cast<std::uint64_t>(page);
    return (n + p - 1) / p * p;
}

// Makes the mapping cover the range up to end (known to lie in the file).
bool bm_cover(bmap_t &m, int fd, std::uint64_t end)
{
    if (end <= m.maplen)
        return true;
    // Map well ahead of the file so that growth rarely needs a new mapping;
    // only bytes below the file's length are ever touched.
    // Pages written through the old mapping stay dirty in the page cache
    // when it goes (the file's fsync writes them); elsewhere they are
    // written out first.
    if (m.base != nullptr) {
#ifndef __linux__
        if (m.dirty && msync(m.base, m.maplen, MS_SYNC) != 0)
            return false;
#endif
        munmap(m.base, m.maplen);
    }
    m.base = nullptr;
    m.maplen = 0;
    m.dirty = false;
    std::uint64_t want = end * 2 < BM_MIN ? BM_MIN : end * 2;
    want = bm_pageup(want);
    void *p = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        return false;
    // The blocks of a search lie anywhere in the file: a fault reads the
    // page it needs, not the read-ahead window around it, so that a start
    // with the file's pages out of the cache reads what it uses (a few
    // hundred KB) instead of megabytes per file.
    (void)madvise(p, want, MADV_RANDOM);
    m.base = static_cast<unsigned char *>(p);
    m.maplen = want;
    return true;
}

// Writes the staged bytes after the file's end; on a failure what was not
// written stays staged.
int bm_flushm(bmap_t &m, int fd)
{
    const std::uint64_t start = m.disk;
    int rc = 0;
    while (m.size > m.disk) {
        const std::size_t n = static_cast<std::size_t>(m.size - m.disk);
        ssize_t r = pwrite(fd, m.stage + (m.disk - start), n, static_cast<off_t>(m.disk));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            if (r == 0)
                errno = BE_PANIC;
            rc = -1;
            break;
        }
        m.disk += static_cast<std::size_t>(r);
        m.written = true;
    }
    if (m.disk > start && m.size > m.disk)
        std::memmove(m.stage, m.stage + (m.disk - start), static_cast<std::size_t>(m.size - m.disk));
    return rc;
}

// Staging may take bytes up to end: the area exists and end is within the
// file size limit (so that the system call reports crossing it at once).
bool bm_canstage(bmap_t &m, std::uint64_t end)
{
    if (m.stage == nullptr) {
        m.stage = static_cast<unsigned char *>(std::malloc(BM_STAGE));
        if (m.stage == nullptr)
            return false;
    }
    if (m.size == m.disk) {
        m.limit = UINT64_MAX;
        struct rlimit lim;
        if (getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
            m.limit = lim.rlim_cur;
    }
    return end <= m.limit;
}

// Declines a range that reaches past the file's own end: what is staged is
// written first, so that the caller's system call finds the file whole.
int bm_decline(bmap_t &m, int fd)
{
    return m.size > m.disk && bm_flushm(m, fd) != 0 ? -1 : 0;
}

}  // namespace

int bm_readx(int slot, int fd, off_t pos, void *buf, std::size_t len)
{
    if (!bm_ok(slot) || pos < 0)
        return 0;
    bmap_t &m = bmv[slot];
    const std::uint64_t a = static_cast<std::uint64_t>(pos), end = a + len;
    auto *out = static_cast<unsigned char *>(buf);
    if (end <= m.disk) {
        if (!bm_cover(m, fd, end))
            return 0;
        std::memcpy(out, m.base + a, len);
        return 1;
    }
    if (end > m.size)
        return bm_decline(m, fd);
    const std::size_t low = a < m.disk ? static_cast<std::size_t>(m.disk - a) : 0;
    if (low != 0) {
        if (!bm_cover(m, fd, m.disk))
            return bm_decline(m, fd);
        std::memcpy(out, m.base + a, low);
    }
    std::memcpy(out + low, m.stage + (a + low - m.disk), len - low);
    return 1;
}

int bm_writex(int slot, int fd, off_t pos, const void *buf, std::size_t len, bool grow)
{
    if (!bm_ok(slot) || pos < 0)
        return 0;
    bmap_t &m = bmv[slot];
    const std::uint64_t a = static_cast<std::uint64_t>(pos), end = a + len;
    const auto *in = static_cast<const unsigned char *>(buf);
    if (end <= m.disk) {
        if (!bm_cover(m, fd, end))
            return 0;
        std::memcpy(m.base + a, in, len);
        m.dirty = m.written = true;
        return 1;
    }
    // Past the file's own end: staged.  Bytes between the staged ones and
    // a write further on are zeros until written (as the system would
    // leave them).
    if (!grow || !bm_canstage(m, end))
        return bm_decline(m, fd);
    if (end - m.disk > BM_STAGE) {
        if (bm_flushm(m, fd) != 0)
            return -1;
        if (end - m.disk > BM_STAGE)
            return 0;
    }
    const std::size_t low = a < m.disk ? static_cast<std::size_t>(m.disk - a) : 0;
    if (low != 0) {
        if (!bm_cover(m, fd, m.disk))
            return bm_decline(m, fd);
        std::memcpy(m.base + a, in, low);
        m.dirty = m.written = true;
    }
    if (a > m.size)
        std::memset(m.stage + (m.size - m.disk), 0, static_cast<std::size_t>(a - m.size));
    std::memcpy(m.stage + (a + low - m.disk), in + low, len - low);
    if (end > m.size)
        m.size = end;
    return 1;
}

int bm_flush(int slot, int fd)
{
    if (!bm_ok(slot))
        return 0;
    return bm_flushm(bmv[slot], fd);
}

void bm_startwb(int slot, int fd)
{
    if (!bm_ok(slot) || !bmv[slot].written)
        return;
    bmv[slot].written = false;
#ifdef SYNC_FILE_RANGE_WRITE
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

bool bm_staged(int slot)
{
    return bm_ok(slot) && bmv[slot].size > bmv[slot].disk;
}

int bm_sync(int slot, int fd)
{
    if (!bm_ok(slot))
        return 0;
    bmap_t &m = bmv[slot];
    if (bm_flushm(m, fd) != 0)
        return -1;
#ifdef __linux__
    // The mapping shares the page cache, which tracks the pages written
    // through it as dirty; the fsync that follows writes them with the
    // rest, and an msync here would only flush the device a second time.
    m.dirty = false;
    return 0;
#else
    if (m.base == nullptr || !m.dirty)
        return 0;
    if (msync(m.base, m.maplen, MS_SYNC) != 0)
        return -1;
    m.dirty = false;
    return 0;
#endif
}

std::uint64_t bm_filesize(int slot, std::uint64_t size)
{
    if (!bm_ok(slot))
        return size;
    bmap_t &m = bmv[slot];
    if (m.size > m.disk)
        return m.size;
    m.disk = m.size = size;
    return size;
}

void bm_wrote(int slot, std::uint64_t end)
{
    if (!bm_ok(slot))
        return;
    bmap_t &m = bmv[slot];
    m.written = true;
    if (end > m.disk)
        m.disk = end;
    if (m.disk > m.size)
        m.size = m.disk;
}

void bm_close(int slot, int fd)
{
    if (!bm_ok(slot))
        return;
    bmap_t &m = bmv[slot];
    if (fd >= 0) {
        int saved = errno;
        // Nothing more can be done here when this fails: a close that
        // must not lose data has written everything with bsync before.
        bm_flushm(m, fd);
        errno = saved;
    }
    if (m.base != nullptr) {
#ifndef __linux__
        if (m.dirty)
            msync(m.base, m.maplen, MS_SYNC);
#endif
        munmap(m.base, m.maplen);
    }
    std::free(m.stage);
    m = bmap_t{};
}
