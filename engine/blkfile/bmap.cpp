// Mapped reads and overwrites of block files open for writing (see bmap.h).
#include "engine/blkfile/bmap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "engine/blkfile/blkfile.h"

namespace {

struct bmap_t {
    unsigned char *base;  // mapping, null when none
    std::uint64_t maplen; // bytes mapped (may run past the file's end)
    std::uint64_t size;   // bytes known to exist in the file
    bool dirty;           // written through since the last bm_sync
};

bmap_t bmv[BOPEN_MAX];

constexpr std::uint64_t BM_MIN = 1u << 20;

bool bm_ok(int slot) { return slot >= 0 && slot < BOPEN_MAX; }

// Makes the mapping cover the range up to end (known to lie in the file).
bool bm_cover(bmap_t &m, int fd, std::uint64_t end)
{
    if (end <= m.maplen)
        return true;
    // Map ahead of the file so that growth rarely needs a new mapping; only
    // bytes below the known length are ever touched.
    if (m.base != nullptr) {
        if (m.dirty && msync(m.base, m.maplen, MS_SYNC) != 0)
            return false;
        munmap(m.base, m.maplen);
    }
    m.base = nullptr;
    m.maplen = 0;
    m.dirty = false;
    std::uint64_t want = m.size * 2 < BM_MIN ? BM_MIN : m.size * 2;
    long page = sysconf(_SC_PAGESIZE);
    if (page > 0)
        want = (want + static_cast<std::uint64_t>(page) - 1) / static_cast<std::uint64_t>(page) *
               static_cast<std::uint64_t>(page);
    void *p = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        return false;
    m.base = static_cast<unsigned char *>(p);
    m.maplen = want;
    return true;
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

bool bm_write(int slot, int fd, off_t pos, const void *buf, std::size_t len)
{
    if (!bm_ok(slot) || pos < 0)
        return false;
    bmap_t &m = bmv[slot];
    const std::uint64_t end = static_cast<std::uint64_t>(pos) + len;
    if (end > m.size || !bm_cover(m, fd, end))
        return false;
    std::memcpy(m.base + pos, buf, len);
    m.dirty = true;
    return true;
}

int bm_sync(int slot)
{
    if (!bm_ok(slot))
        return 0;
#ifdef __linux__
    // The mapping shares the page cache, which tracks the pages written
    // through it as dirty; the fsync that follows writes them with the
    // rest, and an msync here would only flush the device a second time.
    bmv[slot].dirty = false;
    return 0;
#endif
    bmap_t &m = bmv[slot];
    if (m.base == nullptr || !m.dirty)
        return 0;
    if (msync(m.base, m.maplen, MS_SYNC) != 0)
        return -1;
    m.dirty = false;
    return 0;
}

void bm_setsize(int slot, std::uint64_t size)
{
    if (bm_ok(slot))
        bmv[slot].size = size;
}

void bm_wrote(int slot, std::uint64_t end)
{
    if (bm_ok(slot) && end > bmv[slot].size)
        bmv[slot].size = end;
}

void bm_close(int slot)
{
    if (!bm_ok(slot))
        return;
    bmap_t &m = bmv[slot];
    if (m.base != nullptr) {
        if (m.dirty)
            msync(m.base, m.maplen, MS_SYNC);
        munmap(m.base, m.maplen);
    }
    m = bmap_t{};
}
