// Mapped reads, overwrites and appends of block files open for writing
// (see bmap.h).
#include "engine/blkfile/bmap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/blkfile/blkfile.h"

namespace {

struct bmap_t {
    unsigned char *base;  // mapping, null when none
    std::uint64_t maplen; // bytes mapped (may run past the file's end)
    std::uint64_t size;   // bytes known to exist in the file (written)
    std::uint64_t phys;   // file length with space added ahead, 0 when none
    bool dirty;           // written through since the last bm_sync
};

bmap_t bmv[BOPEN_MAX];

constexpr std::uint64_t BM_MIN = 1u << 20;   // smallest mapping
constexpr std::uint64_t BM_STEP = 1u << 18;  // smallest step of added space

bool bm_ok(int slot) { return slot >= 0 && slot < BOPEN_MAX; }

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
    // Map ahead of the file so that growth rarely needs a new mapping; only
    // bytes below the known length are ever touched.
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
    m.base = static_cast<unsigned char *>(p);
    m.maplen = want;
    return true;
}

// Makes the file at least end bytes long with allocated space (so that a
// full disk shows here, not when a mapped page is written back), adding a
// large step at a time but never past the file size limit.
bool bm_reserve(bmap_t &m, int fd, std::uint64_t end)
{
#ifdef __linux__
    std::uint64_t have = m.phys != 0 ? m.phys : m.size;
    if (end <= have)
        return true;
    std::uint64_t step = m.size / 4 < BM_STEP ? BM_STEP : m.size / 4;
    std::uint64_t want = end + step;
    struct rlimit lim;
    if (getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
        if (end > lim.rlim_cur)
            return false; // the system call reports the limit
        if (want > lim.rlim_cur)
            want = lim.rlim_cur;
    }
    int rc;
    do {
        rc = fallocate(fd, 0, static_cast<off_t>(have), static_cast<off_t>(want - have));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return false;
    m.phys = want;
    return true;
#else
    (void)m;
    (void)fd;
    (void)end;
    return false;
#endif
}

} // namespace

bool bm_read(int slot, int fd, off_t pos, void *buf, std::size_t len)
{
    if (!bm_ok(slot) || pos < 0)
        return false;
    bmap_t &m = bmv[slot];
    const std::uint64_t end = static_cast<std::uint64_t>(pos) + len;
    if (end > m.size || !bm_cover(m, fd, end))
        return false;
    std::memcpy(buf, m.base + pos, len);
    return true;
}

bool bm_write(int slot, int fd, off_t pos, const void *buf, std::size_t len, bool grow)
{
    if (!bm_ok(slot) || pos < 0)
        return false;
    bmap_t &m = bmv[slot];
    const std::uint64_t end = static_cast<std::uint64_t>(pos) + len;
    if (end > m.size) {
        const int saved = errno;
        bool ok = grow && static_cast<std::uint64_t>(pos) <= m.size && bm_reserve(m, fd, end);
        errno = saved;
        if (!ok)
            return false;
    }
    if (!bm_cover(m, fd, end))
        return false;
    std::memcpy(m.base + pos, buf, len);
    m.dirty = true;
    if (end > m.size)
        m.size = end;
    return true;
}

int bm_trim(int slot, int fd)
{
    if (!bm_ok(slot))
        return 0;
    bmap_t &m = bmv[slot];
    if (m.phys == 0)
        return 0;
    if (m.phys > m.size && ftruncate(fd, static_cast<off_t>(m.size)) != 0)
        return -1;
    m.phys = 0;
    return 0;
}

int bm_sync(int slot, int fd)
{
    if (!bm_ok(slot))
        return 0;
    if (bm_trim(slot, fd) != 0)
        return -1;
    bmap_t &m = bmv[slot];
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
    if (m.phys != 0 && size == m.phys)
        return m.size;
    m.phys = 0;
    m.size = size;
    return size;
}

std::uint64_t bm_length(int slot, std::uint64_t size)
{
    if (!bm_ok(slot))
        return size;
    const bmap_t &m = bmv[slot];
    return m.phys != 0 && size == m.phys ? m.size : size;
}

void bm_wrote(int slot, std::uint64_t end)
{
    if (bm_ok(slot) && end > bmv[slot].size) {
        bmv[slot].size = end;
        if (bmv[slot].phys != 0 && end >= bmv[slot].phys)
            bmv[slot].phys = 0;
    }
}

void bm_close(int slot, int fd)
{
    if (!bm_ok(slot))
        return;
    bmap_t &m = bmv[slot];
    if (m.phys > m.size && fd >= 0) {
        int saved = errno;
        // Nothing more can be done here when this fails: the file keeps
        // zeroed space past its last block, which later opens count as
        // unused blocks.
        [[maybe_unused]] int rc = ftruncate(fd, static_cast<off_t>(m.size));
        errno = saved;
    }
    if (m.base != nullptr) {
#ifndef __linux__
        if (m.dirty)
            msync(m.base, m.maplen, MS_SYNC);
#endif
        munmap(m.base, m.maplen);
    }
    m = bmap_t{};
}
