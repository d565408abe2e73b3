// Block file: numbered fixed-size blocks behind a header, an LRU write-back
// cache and a free list threaded through released blocks.
#include "engine/blkfile/blkfile.h"
#include "engine/blkfile/bjhook.h"
#include "engine/blkfile/bmap.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BLKFILE biob[BOPEN_MAX];

namespace {

// The buffer area is addressed with 16-bit offsets, so it must stay below
// this size.
constexpr std::uint32_t B_AREAMAX = 65536;

inline std::uint32_t b_get32(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void b_put32(unsigned char *p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline int b_fail(int code)
{
    errno = code;
    return -1;
}

// Index of each file's buffers by block number: a chained hash whose
// chains run through the buffers, so that finding a block costs a probe or
// two instead of a look at every descriptor.  Its arrays share the
// descriptors' allocation.  Every buffer holding a block number other than
// 0 is on the chain of that number's bucket.
struct bhash_t {
    std::uint16_t *head;  // first buffer of each bucket's chain, 0 at the end
    std::uint16_t *next;  // next buffer on the same chain, by buffer index
    std::uint16_t *prev;  // previous buffer on the chain, 0 for the first
    std::uint32_t mask;   // bucket count - 1 (a power of two)
};

bhash_t bhv[BOPEN_MAX];

// True when bp points exactly at a slot of biob.
bool b_valid(const BLKFILE *bp)
{
    auto p = reinterpret_cast<std::uintptr_t>(bp);
    auto t = reinterpret_cast<std::uintptr_t>(biob);
    if (p < t || p >= t + sizeof biob)
        return false;
    return (p - t) % sizeof(BLKFILE) == 0;
}

// Index of bp's slot in biob.
inline int b_slot(const BLKFILE *bp)
{
    return static_cast<int>(bp - biob);
}

// Buckets for bufcnt buffers: a power of two, at least twice as many.
inline std::uint32_t b_nbucket(std::uint16_t bufcnt)
{
    std::uint32_t nb = 2;
    while (nb < 2u * bufcnt)
        nb <<= 1;
    return nb;
}

inline std::uint32_t b_bucket(const bhash_t &h, bpos_t bn)
{
    return (bn * 0x9E3779B1u >> 16) & h.mask;
}

// Gives buffer i block number bn (0: none), moving it from the chain of
// the block it held to the chain of bn.
void b_setbn(BLKFILE *bp, std::uint16_t i, bpos_t bn)
{
    bhash_t &h = bhv[b_slot(bp)];
    if (bp->blockp[i].bn != 0) {
        const std::uint16_t p = h.prev[i], n = h.next[i];
        if (p != 0)
            h.next[p] = n;
        else
            h.head[b_bucket(h, bp->blockp[i].bn)] = n;
        if (n != 0)
            h.prev[n] = p;
    }
    bp->blockp[i].bn = bn;
    h.prev[i] = h.next[i] = 0;
    if (bn == 0)
        return;
    std::uint16_t &head = h.head[b_bucket(h, bn)];
    h.next[i] = head;
    if (head != 0)
        h.prev[head] = i;
    head = i;
}

// The buffer holding valid contents of block bn, 0 when none does.
inline std::uint16_t b_lookup(const BLKFILE *bp, bpos_t bn)
{
    const bhash_t &h = bhv[b_slot(bp)];
    const block_t *v = bp->blockp;
    std::uint16_t i = h.head[b_bucket(h, bn)];
    for (std::uint16_t n = 0; i != 0 && n < bp->bufcnt; ++n) {
        if (i > bp->bufcnt)
            return 0;
        if (v[i].bn == bn && (v[i].flags & BKVALID))
            return i;
        i = h.next[i];
    }
    return 0;
}

inline bool b_isopen(const BLKFILE *bp)
{
    return (bp->flags & (BREAD | BWRITE)) != 0;
}

inline unsigned char *b_area(const BLKFILE *bp)
{
    return static_cast<unsigned char *>(bp->blkbuf);
}

// Start of buffer i in the buffer area (0: the header buffer).
inline unsigned char *b_bufp(const BLKFILE *bp, std::uint16_t i)
{
    if (i == 0)
        return b_area(bp);
    return b_area(bp) + bp->hdrsize + static_cast<std::uint32_t>(i - 1) * bp->blksize;
}

// File position of block bn (0: the header).
inline off_t b_fpos(const BLKFILE *bp, bpos_t bn)
{
    if (bn == 0)
        return 0;
    return static_cast<off_t>(bp->hdrsize) + static_cast<off_t>(bn - 1) * bp->blksize;
}

// True when an area for these sizes can be addressed in 16 bits.
inline bool b_areafits(std::uint16_t hdrsize, std::uint16_t blksize, std::uint16_t bufcnt)
{
    return static_cast<std::uint32_t>(hdrsize) + static_cast<std::uint32_t>(bufcnt) * blksize < B_AREAMAX;
}

// Reads len bytes at pos with the system call; fewer bytes than asked is
// BE_EOF.
int b_sysread(BLKFILE *bp, off_t pos, void *buf, std::size_t len)
{
    auto *p = static_cast<unsigned char *>(buf);
    std::size_t done = 0;
    while (done < len) {
        ssize_t r = pread(bp->fd.i, p + done, len - done, pos + static_cast<off_t>(done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    if (done < len)
        return b_fail(BE_EOF);
    return 0;
}

bstat_t b_stats;

// The read window of a file open only for reading (bsetreadwin), by slot.
struct bwin_t {
    unsigned char *buf = nullptr;
    std::size_t cap = 0;     // bytes the window takes at most
    std::size_t fill = 0;    // bytes a fill reads now (4 KB to cap)
    off_t pos = 0;           // file position of buf[0]
    std::size_t len = 0;     // bytes it holds
    std::uint32_t hits = 0;  // reads served since the last fill
};
bwin_t bwv[BOPEN_MAX];

void b_dropwin(int slot)
{
    xfree(bwv[slot].buf);
    bwv[slot] = bwin_t{};
}

// Serves the read from the window, filling it first when the read lies
// outside; false when the window cannot hold it (the read goes to the
// system, which reports a short read as it must).
bool b_winread(BLKFILE *bp, off_t pos, void *buf, std::size_t len)
{
    bwin_t &w = bwv[b_slot(bp)];
    if (w.cap == 0 || len > w.cap || pos < 0)
        return false;
    if (pos < w.pos || static_cast<std::uint64_t>(pos) + len > static_cast<std::uint64_t>(w.pos) + w.len) {
        // A walk backwards (a read before the window) takes the bytes that
        // end with this read; any other the bytes that begin with it.
        // Walks in file order are served by large fills; reads all over
        // the file (records placed at random) by small ones.
        if (w.len != 0) {
            if (w.hits < 8)
                w.fill = std::min(w.cap, std::max<std::size_t>(4096, w.fill / 4));
            else if (w.hits > 64)
                w.fill = std::min(w.cap, w.fill * 2);
        }
        w.hits = 0;
        const std::size_t want = std::max(w.fill, len);
        const off_t cap = static_cast<off_t>(want);
        const off_t start = w.len != 0 && pos < w.pos ? std::max<off_t>(0, pos + static_cast<off_t>(len) - cap) : pos;
        w.len = 0;
        w.pos = start;
        while (w.len < want) {
            ssize_t r = pread(bp->fd.i, w.buf + w.len, want - w.len, start + static_cast<off_t>(w.len));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            w.len += static_cast<std::size_t>(r);
        }
        if (static_cast<std::uint64_t>(pos - start) + len > w.len)
            return false;
    }
    std::memcpy(buf, w.buf + (pos - w.pos), len);
    ++w.hits;
    return true;
}

// Reads len bytes at pos of the file, from the mapping or the staging area
// when they hold them (see bmap.h), or from the read window.
inline int b_fileread(BLKFILE *bp, off_t pos, void *buf, std::size_t len)
{
    ++b_stats.reads;
    b_stats.bytes += len;
    if (bp->flags & BWRITE) {
        int m = bm_read(b_slot(bp), bp->fd.i, pos, buf, len);
        if (m != 0)
            return m > 0 ? 0 : -1;
    } else if (b_winread(bp, pos, buf, len)) {
        return 0;
    }
    return b_sysread(bp, pos, buf, len);
}

// Reads len bytes at pos as the transaction under way has them.
inline int b_rawread(BLKFILE *bp, off_t pos, void *buf, std::size_t len)
{
    if (bj_sl[b_slot(bp)] & BJ_SLOV)
        return bj_read(bp, pos, buf, len);
    return b_fileread(bp, pos, buf, len);
}

// Writes len bytes at pos with the system call.  After a short write one
// more single-byte write is made where it stopped, so that the system can
// report its own reason (a full disk); if that write goes through, the
// failure is BE_PANIC.
int b_syswrite(BLKFILE *bp, off_t pos, const void *buf, std::size_t len)
{
    const auto *p = static_cast<const unsigned char *>(buf);
    ssize_t r;
    do {
        r = pwrite(bp->fd.i, p, len, pos);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return -1;
    auto done = static_cast<std::size_t>(r);
    bm_wrote(b_slot(bp), static_cast<std::uint64_t>(pos) + done);
    if (done == len)
        return 0;
    do {
        r = pwrite(bp->fd.i, p + done, 1, pos + static_cast<off_t>(done));
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return -1;
    return b_fail(BE_PANIC);
}

// Writes len bytes at pos of the file, through the mapping or into the
// staging area when they take them.
inline int b_filewrite(BLKFILE *bp, off_t pos, const void *buf, std::size_t len)
{
    if (bp->flags & BWRITE) {
        int m = bm_write(b_slot(bp), bp->fd.i, pos, buf, len, bp->bufcnt != 0);
        if (m != 0)
            return m > 0 ? 0 : -1;
    }
    return b_syswrite(bp, pos, buf, len);
}

// Writes len bytes at pos: to the transaction of the journal the file is
// attached to, else to the file.
inline int b_rawwrite(BLKFILE *bp, off_t pos, const void *buf, std::size_t len)
{
    if (!bj_idle) {
        if (bj_sl[b_slot(bp)] & BJ_SLATT)
            return bj_write(bp, pos, buf, len);
        bj_point();
    }
    return b_filewrite(bp, pos, buf, len);
}

// The file's length as this handle has it (staged appends included).
int b_filelen(BLKFILE *bp, std::uint64_t *lenp)
{
    // Staged appends go to the file first, so that its length is the whole.
    if ((bp->flags & BWRITE) && bm_flush(b_slot(bp), bp->fd.i) != 0)
        return -1;
    struct stat st;
    if (fstat(bp->fd.i, &st) != 0)
        return -1;
    *lenp = bm_filesize(b_slot(bp), static_cast<std::uint64_t>(st.st_size));
    return 0;
}

// endblk as the file length gives it (as the transaction under way has
// it): 0 when shorter than the header.
int b_fileend(BLKFILE *bp, bpos_t *endp)
{
    std::uint64_t size;
    if (bj_sl[b_slot(bp)] & BJ_SLOV)
        size = bj_len(bp);
    else if (b_filelen(bp, &size) != 0)
        return -1;
    if (size < bp->hdrsize) {
        *endp = 0;
        return 0;
    }
    std::uint64_t end = (size - bp->hdrsize) / bp->blksize + 1;
    *endp = end > UINT32_MAX ? UINT32_MAX : static_cast<bpos_t>(end);
    return 0;
}

// Recomputes endblk from the file length.  Blocks and a header that live
// only in the cache (written but not yet written back) still count, so that
// they stay readable and are not handed out again by the free list.
int b_setend(BLKFILE *bp)
{
    bpos_t end;
    if (b_fileend(bp, &end) != 0)
        return -1;
    if (bp->bufcnt && bp->blockp) {
        if ((bp->blockp[0].flags & BKDIRTY) && end < 1)
            end = 1;
        for (std::uint16_t i = 1; i <= bp->bufcnt; ++i) {
            const block_t &d = bp->blockp[i];
            if ((d.flags & BKDIRTY) && d.bn >= end && d.bn < UINT32_MAX)
                end = d.bn + 1;
        }
    }
    bp->endblk = end;
    return 0;
}

// Sets up the recency list afresh and empties every buffer.
void b_initlist(BLKFILE *bp)
{
    if (bp->bufcnt == 0) {
        bp->most = 0;
        bp->least = 0;
        return;
    }
    bhash_t &h = bhv[b_slot(bp)];
    std::memset(h.head, 0, (h.mask + 1) * sizeof *h.head);
    std::memset(h.next, 0, (bp->bufcnt + 1u) * sizeof *h.next);
    std::memset(h.prev, 0, (bp->bufcnt + 1u) * sizeof *h.prev);
    for (std::uint16_t i = 1; i <= bp->bufcnt; ++i) {
        block_t &d = bp->blockp[i];
        d.bn = 0;
        d.flags = 0;
        d.more = static_cast<std::uint16_t>(i + 1);
        d.less = static_cast<std::uint16_t>(i - 1);
    }
    bp->blockp[bp->bufcnt].more = 0;
    bp->blockp[1].less = 0;
    bp->least = 1;
    bp->most = bp->bufcnt;
    bp->blockp[0] = block_t{};
    std::memset(bp->blkbuf, 0, bp->hdrsize + static_cast<std::size_t>(bp->bufcnt) * bp->blksize);
}

// Makes buffer i the most recently used.
inline int b_mkmru(BLKFILE *bp, std::uint16_t i)
{
    block_t *v = bp->blockp;
    if (v[i].more > bp->bufcnt || v[i].less > bp->bufcnt)
        return b_fail(BE_PANIC);
    if (v[i].more == 0)
        return 0;
    v[v[i].more].less = v[i].less;
    if (v[i].less != 0)
        v[v[i].less].more = v[i].more;
    else
        bp->least = v[i].more;
    v[i].more = 0;
    v[i].less = bp->most;
    v[bp->most].more = i;
    bp->most = i;
    return 0;
}

// Writes buffer i back to the file if it is dirty.
inline int b_wrback(BLKFILE *bp, std::uint16_t i)
{
    block_t &d = bp->blockp[i];
    if (!(d.flags & BKDIRTY))
        return 0;
    if (!(d.flags & BKVALID))
        return b_fail(BE_PANIC);
    if (i == 0) {
        if (b_rawwrite(bp, 0, b_area(bp), bp->hdrsize) != 0)
            return -1;
    } else {
        if (b_rawwrite(bp, b_fpos(bp, d.bn), b_bufp(bp, i), bp->blksize) != 0)
            return -1;
    }
    d.flags = BKVALID;
    return 0;
}

// Index of the buffer holding block bn, 0 when none does.  The most
// recent buffer is tried first: a block is often used several times in a
// row.
inline std::uint16_t b_find(const BLKFILE *bp, bpos_t bn)
{
    const block_t *v = bp->blockp;
    std::uint16_t m = bp->most;
    if (m != 0 && v[m].bn == bn && (v[m].flags & BKVALID))
        return m;
    return b_lookup(bp, bn);
}

// Takes the least recently used buffer for block bn (written back first)
// and stores its index; it is filled from the file when fill is set,
// otherwise its contents are left for the caller to overwrite completely.
int b_take(BLKFILE *bp, bpos_t bn, bool fill, std::uint16_t *ip)
{
    std::uint16_t i = bp->least;
    if (i < 1 || i > bp->bufcnt)
        return b_fail(BE_PANIC);
    if (b_wrback(bp, i) != 0)
        return -1;
    block_t &d = bp->blockp[i];
    d.flags = 0;
    b_setbn(bp, i, bn);
    if (fill) {
        if (b_rawread(bp, b_fpos(bp, bn), b_bufp(bp, i), bp->blksize) != 0) {
            b_setbn(bp, i, 0);
            return -1;
        }
        d.flags = BKVALID;
    }
    *ip = i;
    return 0;
}

// Finds or takes the buffer for block bn and stores its index (see
// b_take).
inline int b_getbuf(BLKFILE *bp, bpos_t bn, bool fill, std::uint16_t *ip)
{
    std::uint16_t i = b_find(bp, bn);
    if (i == 0)
        return b_take(bp, bn, fill, ip);
    *ip = i;
    return 0;
}

// Frees the descriptors and, unless it is the caller's, the buffer area.
void b_freebufs(BLKFILE *bp)
{
    xfree(bp->blockp);
    bhv[b_slot(bp)] = bhash_t{};
    if (!(bp->flags & BUSRBUF))
        xfree(bp->blkbuf);
    bp->blockp = nullptr;
    bp->blkbuf = nullptr;
}

// Allocates descriptors (and the area unless one is given) for bufcnt
// buffers and initialises the recency list.
int b_allocbufs(BLKFILE *bp, void *area)
{
    std::size_t size = bp->hdrsize + static_cast<std::size_t>(bp->bufcnt) * bp->blksize;
    // The descriptors, then the chain links and buckets of the index.
    const std::size_t ndesc = static_cast<std::size_t>(bp->bufcnt) + 1;
    const std::uint32_t nb = b_nbucket(bp->bufcnt);
    const std::size_t bytes = ndesc * sizeof(block_t) + (2 * ndesc + nb) * sizeof(std::uint16_t);
    void *mem = xcalloc(bytes, 1);
    if (!mem)
        return -1;
    bp->blockp = static_cast<block_t *>(mem);
    bhash_t &h = bhv[b_slot(bp)];
    h.next = reinterpret_cast<std::uint16_t *>(bp->blockp + ndesc);
    h.prev = h.next + ndesc;
    h.head = h.prev + ndesc;
    h.mask = nb - 1;
    if (area) {
        bp->flags |= BUSRBUF;
        bp->blkbuf = area;
    } else {
        bp->blkbuf = xcalloc(size, 1);
        if (!bp->blkbuf) {
            xfree(bp->blockp);
            bp->blockp = nullptr;
            bhv[b_slot(bp)] = bhash_t{};
            return -1;
        }
    }
    b_initlist(bp);
    return 0;
}

bdirsync_t bdirsyncfn = nullptr;  // see bsetdirsync

// Makes the directory holding a newly created file durable, so that the new
// entry survives a power loss together with the data made durable at close.
int b_syncdir(const char *filename)
{
    const char *slash = std::strrchr(filename, '/');
    if (!slash)
        return bsyncdir(".");
    std::size_t n = static_cast<std::size_t>(slash - filename);
    if (n == 0)
        n = 1;  // the root directory
    char *dir = static_cast<char *>(xmalloc(n + 1));
    if (!dir)
        return -1;
    std::memcpy(dir, filename, n);
    dir[n] = '\0';
    int rc = bsyncdir(dir);
    int code = errno;
    xfree(dir);
    errno = code;
    return rc;
}

// 1 when block bn is zero beyond its first 4 bytes, 0 when not, -1 when it
// cannot be read.
int b_zerotail(BLKFILE *bp, bpos_t bn)
{
    if (bp->bufcnt) {
        std::uint16_t i = b_find(bp, bn);
        if (i != 0) {
            const unsigned char *p = b_bufp(bp, i);
            for (std::uint16_t k = 4; k < bp->blksize; ++k)
                if (p[k])
                    return 0;
            return 1;
        }
    }
    unsigned char chunk[256];
    for (std::uint32_t at = 4; at < bp->blksize; at += sizeof chunk) {
        std::size_t n = std::min<std::size_t>(sizeof chunk, bp->blksize - at);
        if (b_rawread(bp, b_fpos(bp, bn) + at, chunk, n) != 0)
            return -1;
        for (std::size_t k = 0; k < n; ++k)
            if (chunk[k])
                return 0;
    }
    return 1;
}

}  // namespace

int bopenreg(const char *name, int flags, unsigned mode)
{
    int fd;
    do {
        fd = open(name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st;
    int code = 0;
    if (fstat(fd, &st) != 0)
        code = errno;
    else if (!S_ISREG(st.st_mode))
        code = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    else if (fcntl(fd, F_SETFL, 0) != 0)  // reads and writes of the file wait again
        code = errno;
    if (code == 0)
        return fd;
    close(fd);
    errno = code;
    return -1;
}

int bsyncdir(const char *dir)
{
    if (!dir)
        return b_fail(ENGE_INVAL);
    int dfd;
    do {
        dfd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (dfd < 0 && errno == EINTR);
    if (dfd < 0)
        return -1;
    int rc = bdirsyncfn ? bdirsyncfn(dfd) : fsync(dfd);
    int code = errno;
    close(dfd);
    if (rc != 0)
        return b_fail(code);
    return 0;
}

void bsetdirsync(bdirsync_t fn)
{
    bdirsyncfn = fn;
}

BLKFILE *bopen(const char *filename, const char *mode, std::uint16_t hdrsize, std::uint16_t blksize,
               std::uint16_t bufcnt)
{
    if (!filename || !mode || blksize == 0) {
        errno = ENGE_INVAL;
        return nullptr;
    }
    BLKFILE *bp = nullptr;
    for (int s = 0; s < BOPEN_MAX; ++s) {
        if (!(biob[s].flags & (BREAD | BWRITE))) {
            bp = &biob[s];
            break;
        }
    }
    if (!bp) {
        errno = BE_NOSLOT;
        return nullptr;
    }
    int oflags;
    std::int16_t access;
    if (std::strcmp(mode, "r") == 0) {
        access = BREAD;
        oflags = O_RDONLY;
    } else if (std::strcmp(mode, "r+") == 0) {
        access = BREAD | BWRITE;
        oflags = O_RDWR;
    } else if (std::strcmp(mode, "c") == 0) {
        access = BREAD | BWRITE;
        oflags = O_RDWR | O_CREAT | O_EXCL;
    } else if (std::strcmp(mode, "w+") == 0) {
        access = BREAD | BWRITE;
        oflags = O_RDWR | O_CREAT | O_TRUNC;
    } else {
        errno = ENGE_INVAL;
        return nullptr;
    }
    if (bufcnt && !b_areafits(hdrsize, blksize, bufcnt)) {
        errno = ENGE_INVAL;
        return nullptr;
    }
    // A symbolic link in place of the file is refused: the file would be
    // another than the one named.  So is anything but a regular file.
    int fd = bopenreg(filename, oflags, 0666);
    if (fd < 0) {
        *bp = BLKFILE{};
        return nullptr;
    }
    int code = 0;
    if ((oflags & O_CREAT) && b_syncdir(filename) != 0) {
        code = errno;
        close(fd);
        *bp = BLKFILE{};
        errno = code;
        return nullptr;
    }
    *bp = BLKFILE{};
    bp->fd.i = fd;
    bp->flags = access;
    bp->hdrsize = hdrsize;
    bp->blksize = blksize;
    bp->bufcnt = bufcnt;
    // Attached first, so that the length counts what a transaction under
    // way wrote of the file before it was last closed.
    // A file that cannot join the journal is not opened: its changes would
    // go to the file outside the transaction.
    if (bj_opened(bp, filename, mode) == 0 && b_setend(bp) == 0 && (bufcnt == 0 || b_allocbufs(bp, nullptr) == 0))
        return bp;
    code = errno;
    bj_closed(bp);
    b_freebufs(bp);
    bm_close(b_slot(bp), fd);
    close(fd);
    *bp = BLKFILE{};
    errno = code;
    return nullptr;
}

int bclose(BLKFILE *bp)
{
    if (!b_valid(bp))
        return b_fail(ENGE_INVAL);
    if (!b_isopen(bp))
        return b_fail(BE_NOPEN);
    if (bsync(bp) != 0)
        return -1;
    // A file attached to a journal is made durable by the journal's
    // checkpoint; any other written file now.
    if ((bp->flags & BWRITE) && !bj_attached(bp)) {
        bj_point();
        if (bm_sync(b_slot(bp), bp->fd.i) != 0 || fsync(bp->fd.i) != 0)
            return -1;
    }
    bj_point();
    // The descriptor is released by close() even when it reports an error,
    // so the slot is cleared either way and the error is passed on.
    bm_close(b_slot(bp), bp->fd.i);
    b_dropwin(b_slot(bp));
    bj_closed(bp);
    int rc = close(bp->fd.i);
    int code = errno;
    b_freebufs(bp);
    *bp = BLKFILE{};
    if (rc != 0)
        return b_fail(code);
    return 0;
}

int bgethf(BLKFILE *bp, std::uint16_t offset, void *buf, std::uint16_t len)
{
    if (!b_valid(bp) || !buf || len < 1)
        return b_fail(ENGE_INVAL);
    if (!(bp->flags & BREAD))
        return b_fail(BE_NOPEN);
    if (static_cast<std::uint32_t>(offset) + len > bp->hdrsize)
        return b_fail(ENGE_INVAL);
    if (bp->endblk < 1)
        return b_fail(BE_EOF);
    if (bp->bufcnt == 0)
        return b_rawread(bp, offset, buf, len);
    block_t &h = bp->blockp[0];
    if (!(h.flags & BKVALID)) {
        if (b_rawread(bp, 0, b_area(bp), bp->hdrsize) != 0)
            return -1;
        h.flags = BKVALID;
    }
    std::memcpy(buf, b_area(bp) + offset, len);
    return 0;
}

int bgeth(BLKFILE *bp, void *buf)
{
    if (!b_valid(bp))
        return b_fail(ENGE_INVAL);
    return bgethf(bp, 0, buf, bp->hdrsize);
}

int bputhf(BLKFILE *bp, std::uint16_t offset, const void *buf, std::uint16_t len)
{
    if (!b_valid(bp) || !buf || len < 1)
        return b_fail(ENGE_INVAL);
    if (!(bp->flags & BWRITE))
        return b_fail(BE_NOPEN);
    if (static_cast<std::uint32_t>(offset) + len > bp->hdrsize)
        return b_fail(BE_BOUND);
    bool whole = offset == 0 && len == bp->hdrsize;
    if (!whole && bp->endblk < 1)
        return b_fail(BE_EOF);
    if (bp->bufcnt == 0) {
        if (b_rawwrite(bp, offset, buf, len) != 0)
            return -1;
    } else {
        block_t &h = bp->blockp[0];
        if (!(h.flags & BKVALID) && !whole) {
            if (b_rawread(bp, 0, b_area(bp), bp->hdrsize) != 0)
                return -1;
            h.flags = BKVALID;
        }
        std::memcpy(b_area(bp) + offset, buf, len);
        h.flags = BKVALID | BKDIRTY;
    }
    if (bp->endblk == 0)
        bp->endblk = 1;
    return 0;
}

int bputh(BLKFILE *bp, const void *buf)
{
    if (!b_valid(bp))
        return b_fail(ENGE_INVAL);
    return bputhf(bp, 0, buf, bp->hdrsize);
}

int bgetbf(BLKFILE *bp, bpos_t bn, std::uint16_t offset, void *buf, std::uint16_t len)
{
    if (!b_valid(bp) || bn < 1 || !buf || len < 1)
        return b_fail(ENGE_INVAL);
    if (!(bp->flags & BREAD))
        return b_fail(BE_NOPEN);
    if (static_cast<std::uint32_t>(offset) + len > bp->blksize)
        return b_fail(BE_BOUND);
    if (bn >= bp->endblk)
        return b_fail(BE_EOF);
    if (bp->bufcnt == 0)
        return b_rawread(bp, b_fpos(bp, bn) + offset, buf, len);
    std::uint16_t i;
    if (b_getbuf(bp, bn, true, &i) != 0)
        return -1;
    std::memcpy(buf, b_bufp(bp, i) + offset, len);
    return b_mkmru(bp, i);
}

int breadbf(BLKFILE *bp, bpos_t bn, std::uint16_t offset, void *buf, std::uint16_t len)
{
    if (!b_valid(bp) || bn < 1 || !buf || len < 1)
        return b_fail(ENGE_INVAL);
    if (!(bp->flags & BREAD))
        return b_fail(BE_NOPEN);
    if (static_cast<std::uint32_t>(offset) + len > bp->blksize)
        return b_fail(BE_BOUND);
    if (bn >= bp->endblk)
        return b_fail(BE_EOF);
    // A block no buffer holds is as the file (or the transaction) has it.
    const std::uint16_t i = bp->bufcnt ? b_find(bp, bn) : 0;
    if (i == 0)
        return b_rawread(bp, b_fpos(bp, bn) + offset, buf, len);
    std::memcpy(buf, b_bufp(bp, i) + offset, len);
    return b_mkmru(bp, i);
}

int bgetbp(BLKFILE *bp, bpos_t bn, const void **pp)
{
    if (!b_valid(bp) || bn < 1 || !pp)
        return b_fail(ENGE_INVAL);
    if (!(bp->flags & BREAD))
        return b_fail(BE_NOPEN);
    if (bp->bufcnt == 0)
        return b_fail(ENGE_INVAL);
    if (bn >= bp->endblk)
        return b_fail(BE_EOF);
    std::uint16_t i = b_find(bp, bn);
    if (i == 0 && (bj_sl[b_slot(bp)] & BJ_SLOV)) {
        // A block no buffer holds that lies within a page the transaction
        // has changed is handed out where the transaction keeps it: no
        // buffer is given up for it and nothing is copied.
        const unsigned char *p = bj_peek(bp, b_fpos(bp, bn), bp->blksize);
        if (p != nullptr) {
            *pp = p;
            return 0;
        }
    }
    if (i == 0 && b_take(bp, bn, true, &i) != 0)
        return -1;
    if (b_mkmru(bp, i) != 0)
        return -1;
    *pp = b_bufp(bp, i);
    return 0;
}

int bgetb(BLKFILE *bp, bpos_t bn, void *buf)
{
    if (!b_valid(bp))
        return b_fail(ENGE_INVAL);
    return bgetbf(bp, bn, 0, buf, bp->blksize);
}

int bputbf(BLKFILE *bp, bpos_t bn, std::uint16_t offset, const void *buf, std::uint16_t len)
{
    if (!b_valid(bp) || bn < 1 || !buf || len < 1)
        return b_fail(ENGE_INVAL);
    if (!(bp->flags & BWRITE))
        return b_fail(BE_NOPEN);
    if (static_cast<std::uint32_t>(offset) + len > bp->blksize)
        return b_fail(BE_BOUND);
    bool whole = offset == 0 && len == bp->blksize;
    // A whole block may be appended at endblk; the largest block number is
    // never appended, so endblk cannot wrap around.
    if (whole ? (bn > bp->endblk || bn == UINT32_MAX) : bn >= bp->endblk)
        return b_fail(BE_EOF);
    if (bp->bufcnt == 0) {
        if (b_rawwrite(bp, b_fpos(bp, bn) + offset, buf, len) != 0)
            return -1;
    } else {
        std::uint16_t i;
        if (b_getbuf(bp, bn, !whole, &i) != 0)
            return -1;
        std::memcpy(b_bufp(bp, i) + offset, buf, len);
        bp->blockp[i].flags = BKVALID | BKDIRTY;
        if (bn >= bp->endblk)
            bp->endblk = bn + 1;
        return b_mkmru(bp, i);
    }
    if (bn >= bp->endblk)
        bp->endblk = bn + 1;
    return 0;
}

int bputbp(BLKFILE *bp, bpos_t bn, void **pp)
{
    if (!b_valid(bp) || bn < 1 || !pp)
        return b_fail(ENGE_INVAL);
    if (!(bp->flags & BWRITE))
        return b_fail(BE_NOPEN);
    if (bp->bufcnt == 0)
        return b_fail(ENGE_INVAL);
    if (bn > bp->endblk || bn == UINT32_MAX)
        return b_fail(BE_EOF);
    std::uint16_t i = b_find(bp, bn);
    if (i == 0 && !bj_idle && (bj_sl[b_slot(bp)] & BJ_SLATT)) {
        // A block no buffer holds is written where the transaction keeps
        // it, as its write-back would have put it there.
        unsigned char *p = bj_poke(bp, b_fpos(bp, bn), bp->blksize);
        if (p != nullptr) {
            if (bn >= bp->endblk)
                bp->endblk = bn + 1;
            *pp = p;
            return 0;
        }
    }
    if (i == 0 && b_take(bp, bn, false, &i) != 0)
        return -1;
    if (b_mkmru(bp, i) != 0)
        return -1;
    // Marked as written before the caller writes: nothing can come between.
    bp->blockp[i].flags = BKVALID | BKDIRTY;
    if (bn >= bp->endblk)
        bp->endblk = bn + 1;
    *pp = b_bufp(bp, i);
    return 0;
}

int bputb(BLKFILE *bp, bpos_t bn, const void *buf)
{
    if (!b_valid(bp))
        return b_fail(ENGE_INVAL);
    return bputbf(bp, bn, 0, buf, bp->blksize);
}

int bflpop(BLKFILE *bp, bpos_t *bnp)
{
    if (!b_valid(bp) || !bnp)
        return b_fail(ENGE_INVAL);
    if (!(bp->flags & BWRITE))
        return b_fail(BE_NOPEN);
    if (bp->hdrsize < 4 || bp->blksize < 4)
        return b_fail(BE_NOFL);
    if (bp->endblk < 1)
        return b_fail(BE_EOF);
    unsigned char link[4];
    if (bgethf(bp, 0, link, 4) != 0)
        return -1;
    bpos_t head = b_get32(link);
    if (head >= bp->endblk)
        return b_fail(BE_EOF);
    if (head == 0) {
        *bnp = bp->endblk;
        return 0;
    }
    if (bgetbf(bp, head, 0, link, 4) != 0)
        return -1;
    // A link past the end or back to the block itself, or a block that is not
    // zero beyond its link (a block in use, reached through a damaged or
    // looping list), can only come from a damaged file; refusing it keeps a
    // block in use from being handed out again.
    bpos_t next = b_get32(link);
    if (next >= bp->endblk || next == head)
        return b_fail(BE_EOF);
    int z = b_zerotail(bp, head);
    if (z < 0)
        return -1;
    if (z == 0)
        return b_fail(BE_EOF);
    if (bputhf(bp, 0, link, 4) != 0)
        return -1;
    *bnp = head;
    return 0;
}

int bflpush(BLKFILE *bp, const bpos_t *bnp)
{
    if (!b_valid(bp) || !bnp)
        return b_fail(ENGE_INVAL);
    if (!(bp->flags & BWRITE))
        return b_fail(BE_NOPEN);
    if (bp->hdrsize < 4 || bp->blksize < 4)
        return b_fail(BE_NOFL);
    bpos_t bn = *bnp;
    if (bn < 1)
        return b_fail(ENGE_INVAL);
    if (bp->endblk == 0 || bn > bp->endblk)
        return b_fail(BE_EOF);
    if (bn == bp->endblk)
        return 0;
    unsigned char link[4];
    if (bgethf(bp, 0, link, 4) != 0)
        return -1;
    // Pushing the block that already heads the list would close it into a
    // loop.
    if (b_get32(link) == bn)
        return b_fail(ENGE_INVAL);
    if (bp->bufcnt == 0) {
        auto *blk = static_cast<unsigned char *>(xcalloc(bp->blksize, 1));
        if (!blk)
            return -1;
        std::memcpy(blk, link, 4);
        int rc = bputb(bp, bn, blk);
        xfree(blk);
        if (rc != 0)
            return -1;
    } else {
        // The freed block is built directly in its cache buffer: a whole-block
        // write, so nothing is read first.
        std::uint16_t i;
        if (b_getbuf(bp, bn, false, &i) != 0)
            return -1;
        unsigned char *p = b_bufp(bp, i);
        std::memset(p, 0, bp->blksize);
        std::memcpy(p, link, 4);
        bp->blockp[i].flags = BKVALID | BKDIRTY;
        if (b_mkmru(bp, i) != 0)
            return -1;
    }
    b_put32(link, bn);
    return bputhf(bp, 0, link, 4);
}

int bsync(BLKFILE *bp)
{
    if (!b_valid(bp))
        return b_fail(ENGE_INVAL);
    if (!b_isopen(bp))
        return b_fail(BE_NOPEN);
    if (!(bp->flags & BWRITE) || bp->bufcnt == 0)
        return 0;
    for (std::uint16_t i = 1; i <= bp->bufcnt; ++i)
        if (b_wrback(bp, i) != 0)
            return -1;
    if (b_wrback(bp, 0) != 0)
        return -1;
    // Staged appends go to the file: it shows everything written.
    return bm_flush(b_slot(bp), bp->fd.i);
}

int bflush(BLKFILE *bp)
{
    if (!b_valid(bp))
        return b_fail(ENGE_INVAL);
    if (!b_isopen(bp))
        return b_fail(BE_NOPEN);
    if (!(bp->flags & BWRITE) || bp->bufcnt == 0)
        return 0;
    if (bsync(bp) != 0)
        return -1;
    // What was written starts on its way to the disk now, so that the fsync
    // of a close that follows (often of several files unlocked together)
    // finds most of the work done.
    if (!bj_attached(bp))
        bm_startwb(b_slot(bp), bp->fd.i);
    b_initlist(bp);
    return 0;
}

int bsetreadwin(BLKFILE *bp, std::size_t bytes)
{
    if (!b_valid(bp))
        return b_fail(ENGE_INVAL);
    if (!b_isopen(bp))
        return b_fail(BE_NOPEN);
    if (bp->flags & BWRITE)
        return b_fail(ENGE_INVAL);
    const int slot = b_slot(bp);
    b_dropwin(slot);
    if (bytes == 0)
        return 0;
    auto *p = static_cast<unsigned char *>(xmalloc(bytes));
    if (p == nullptr)
        return -1;
    bwv[slot].buf = p;
    bwv[slot].cap = bwv[slot].fill = bytes;
    return 0;
}

int bsetvbuf(BLKFILE *bp, void *buf, std::uint16_t blksize, std::uint16_t bufcnt)
{
    if (!b_valid(bp) || blksize == 0)
        return b_fail(ENGE_INVAL);
    if (!b_isopen(bp))
        return b_fail(BE_NOPEN);
    if (bufcnt && !b_areafits(bp->hdrsize, blksize, bufcnt))
        return b_fail(ENGE_INVAL);
    if (bsync(bp) != 0)
        return -1;
    b_freebufs(bp);
    bp->flags &= static_cast<std::int16_t>(~BUSRBUF);
    bp->blksize = blksize;
    bp->bufcnt = 0;
    bp->endblk = 0;
    bp->most = 0;
    bp->least = 0;
    if (b_setend(bp) != 0)
        return -1;
    if (bufcnt == 0)
        return 0;
    bp->bufcnt = bufcnt;
    if (b_allocbufs(bp, buf) != 0) {
        // Left unbuffered rather than half set up.
        bp->flags &= static_cast<std::int16_t>(~BUSRBUF);
        bp->bufcnt = 0;
        return -1;
    }
    return 0;
}

int lockb(BLKFILE *bp, int ltype, std::int32_t, std::int32_t)
{
    if (!b_valid(bp))
        return b_fail(ENGE_INVAL);
    if (!b_isopen(bp))
        return b_fail(BE_NOPEN);
    if (ltype < B_UNLCK || ltype > B_WRLKW)
        return b_fail(ENGE_INVAL);
    if ((ltype == B_RDLCK || ltype == B_RDLKW) && !(bp->flags & BREAD))
        return b_fail(BE_NOPEN);
    if ((ltype == B_WRLCK || ltype == B_WRLKW) && !(bp->flags & BWRITE))
        return b_fail(BE_NOPEN);
    // Another process may have written the file outside the lock.
    b_dropwin(b_slot(bp));
    if (ltype == B_UNLCK)
        return bflush(bp);
    return b_setend(bp);
}

void bstats(bstat_t *sp)
{
    if (sp)
        *sp = b_stats;
}

// ---- Below the journal ----------------------------------------------------------

int b_baseread(BLKFILE *bp, off_t pos, void *buf, std::size_t len)
{
    return b_fileread(bp, pos, buf, len);
}

int b_basewrite(BLKFILE *bp, off_t pos, const void *buf, std::size_t len)
{
    return b_filewrite(bp, pos, buf, len);
}

int b_baselen(BLKFILE *bp, std::uint64_t *lenp)
{
    return b_filelen(bp, lenp);
}

int b_basesync(BLKFILE *bp)
{
    int rc;
    if (bm_sync(b_slot(bp), bp->fd.i) != 0)
        return -1;
    do {
        rc = fdatasync(bp->fd.i);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

void b_discard(BLKFILE *bp)
{
    if (bp->bufcnt != 0 && bp->blockp)
        b_initlist(bp);
    b_setend(bp);
}
