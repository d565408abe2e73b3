// Linked sequential record file: a doubly linked chain of fixed-length
// records, one per block of a block file, with a cursor.
#include "engine/lseq/lseq.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

lseq_t lsb[LSOPEN_MAX];

namespace {

// Buffering of the block file from the first lock on.
constexpr std::uint16_t LS_BUFCNT = 10;

// Offsets of the header fields and of the record links.
constexpr std::uint16_t LSH_RECSIZE = 4;
constexpr std::uint16_t LSH_LOCKED = 16;  // bytes from offset 4 kept by locks
constexpr std::uint16_t LSR_NEXT = 0;
constexpr std::uint16_t LSR_PREV = 4;
constexpr std::uint16_t LSR_DATA = 8;

inline std::uint32_t ls_get32(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint16_t ls_get16(const unsigned char *p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline void ls_put32(unsigned char *p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline void ls_put16(unsigned char *p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

inline int ls_fail(int code)
{
    errno = code;
    return -1;
}

bool ls_valid(const lseq_t *lsp)
{
    auto p = reinterpret_cast<std::uintptr_t>(lsp);
    auto t = reinterpret_cast<std::uintptr_t>(lsb);
    if (p < t || p >= t + sizeof lsb)
        return false;
    return (p - t) % sizeof(lseq_t) == 0;
}

inline bool ls_isopen(const lseq_t *lsp)
{
    return (lsp->flags & (LSREAD | LSWRITE)) != 0;
}

lseq_t *ls_freeslot()
{
    for (lseq_t &s : lsb)
        if (!(s.flags & (LSREAD | LSWRITE)))
            return &s;
    return nullptr;
}

// Packs the whole 20-byte header.
void ls_packhdr(const lshdr_t &h, unsigned char *b)
{
    ls_put32(b + 0, h.flh);
    ls_put16(b + 4, h.recsize);
    ls_put16(b + 6, static_cast<std::uint16_t>(h.flags));
    ls_put32(b + 8, h.first);
    ls_put32(b + 12, h.last);
    ls_put32(b + 16, h.reccnt);
}

void ls_unpackhdr(const unsigned char *b, lshdr_t *h)
{
    h->flh = ls_get32(b + 0);
    h->recsize = ls_get16(b + 4);
    h->flags = static_cast<std::int16_t>(ls_get16(b + 6));
    h->first = ls_get32(b + 8);
    h->last = ls_get32(b + 12);
    h->reccnt = ls_get32(b + 16);
}

// Writes the header fields from recsize to reccnt and synchronises.
int ls_puthdr(lseq_t *lsp)
{
    unsigned char b[LSHDRSIZE];
    ls_packhdr(lsp->lshdr, b);
    if (bputhf(lsp->bp, LSH_RECSIZE, b + LSH_RECSIZE, LSH_LOCKED) != 0)
        return -1;
    return bsync(lsp->bp);
}

// Allocates the record buffer and the scratch block for recsize.
int ls_allocrec(lseq_t *lsp, std::uint16_t recsize)
{
    lsp->clsrp = static_cast<lsrec_t *>(xcalloc(1, sizeof(lsrec_t) + recsize));
    if (!lsp->clsrp)
        return -1;
    lsp->clsrp->recbuf = lsp->clsrp + 1;
    lsp->blkp = static_cast<unsigned char *>(xmalloc(recsize + LSR_DATA));
    if (!lsp->blkp) {
        xfree(lsp->clsrp);
        lsp->clsrp = nullptr;
        return -1;
    }
    return 0;
}

void ls_freerec(lseq_t *lsp)
{
    xfree(lsp->clsrp);
    xfree(lsp->blkp);
    lsp->clsrp = nullptr;
    lsp->blkp = nullptr;
}

// No current record: position 0, links 0, data zero-filled.
void ls_clearcur(lseq_t *lsp)
{
    lsp->clspos = 0;
    lsp->lswalk = 0;
    if (lsp->clsrp) {
        lsp->clsrp->next = 0;
        lsp->clsrp->prev = 0;
        std::memset(lsp->clsrp->recbuf, 0, lsp->lshdr.recsize);
    }
}

// Makes the record held in the scratch block, at position pos, current.
void ls_takecur(lseq_t *lsp, lspos_t pos)
{
    lsp->clspos = pos;
    lsp->clsrp->next = ls_get32(lsp->blkp + LSR_NEXT);
    lsp->clsrp->prev = ls_get32(lsp->blkp + LSR_PREV);
    std::memcpy(lsp->clsrp->recbuf, lsp->blkp + LSR_DATA, lsp->lshdr.recsize);
}

// Reads the header at locking; at the first lock after opening also sets
// up the record buffer and the block file's buffering.
int ls_gethdr(lseq_t *lsp)
{
    std::uint16_t saved = lsp->lshdr.recsize;
    unsigned char b[LSHDRSIZE];
    if (bgeth(lsp->bp, b) != 0)
        return -1;
    ls_unpackhdr(b, &lsp->lshdr);
    if (lsp->lshdr.flags & LSHMOD)
        lsp->flags |= LSMOD;
    else
        lsp->flags &= static_cast<std::int16_t>(~LSMOD);
    if (saved != 0) {
        // The buffers are sized for the record length of the first lock.
        if (lsp->lshdr.recsize != saved) {
            lsp->lshdr.recsize = saved;
            return ls_fail(LSE_BADLINK);
        }
        return 0;
    }
    std::uint16_t recsize = lsp->lshdr.recsize;
    if (recsize < 4 || recsize > LSRECMAX) {
        lsp->lshdr.recsize = 0;
        return ls_fail(LSE_BADLINK);
    }
    if (ls_allocrec(lsp, recsize) != 0 ||
        bsetvbuf(lsp->bp, nullptr, static_cast<std::uint16_t>(recsize + LSR_DATA), LS_BUFCNT) != 0) {
        int code = errno;
        ls_freerec(lsp);
        lsp->lshdr.recsize = 0;
        return ls_fail(code);
    }
    return 0;
}

// Reads the record at pos into the scratch block and checks that its link
// back leads where the walk came from.
int ls_readrec(lseq_t *lsp, lspos_t pos, std::uint16_t backoff, lspos_t back)
{
    if (breadbf(lsp->bp, pos, 0, lsp->blkp, lsp->bp->blksize) != 0)
        return -1;
    if (ls_get32(lsp->blkp + backoff) != back)
        return ls_fail(LSE_BADLINK);
    return 0;
}

// One step of a walk to pos (0: past the end), coming from back, in
// direction dir (1 forwards, -1 backwards).  More steps in one direction
// without meeting an end than the file has blocks means the chain loops.
int ls_step(lseq_t *lsp, lspos_t pos, std::uint16_t backoff, lspos_t back, int dir)
{
    if (pos == 0) {
        ls_clearcur(lsp);
        return 0;
    }
    std::int64_t walk = (dir > 0) == (lsp->lswalk > 0) ? lsp->lswalk : 0;
    walk += dir;
    if ((walk < 0 ? -walk : walk) > static_cast<std::int64_t>(lsp->bp->endblk))
        return ls_fail(LSE_BADLINK);
    if (ls_readrec(lsp, pos, backoff, back) != 0)
        return -1;
    ls_takecur(lsp, pos);
    lsp->lswalk = walk;
    return 0;
}

// Overwrites one 4-byte link of the record at pos.
int ls_putlink(lseq_t *lsp, lspos_t pos, std::uint16_t off, lspos_t v)
{
    unsigned char b[4];
    ls_put32(b, v);
    return bputbf(lsp->bp, pos, off, b, 4);
}

// Common checks of the reading operations.
int ls_readable(const lseq_t *lsp)
{
    if (!ls_valid(lsp))
        return ls_fail(ENGE_INVAL);
    if (!ls_isopen(lsp))
        return ls_fail(LSE_NOPEN);
    if (!(lsp->flags & LSLOCK))
        return ls_fail(LSE_LOCK);
    return 0;
}

// Common checks of the writing operations.
int ls_writable(const lseq_t *lsp)
{
    if (!ls_isopen(lsp))
        return ls_fail(LSE_NOPEN);
    if (!(lsp->flags & LSWRLOCK))
        return ls_fail(LSE_LOCK);
    return 0;
}

}  // namespace

int lscreate(const char *filename, std::uint16_t recsize)
{
    if (!filename || recsize < 4 || recsize > LSRECMAX)
        return ls_fail(ENGE_INVAL);
    lseq_t *lsp = ls_freeslot();
    if (!lsp)
        return ls_fail(LSE_NOSLOT);
    *lsp = lseq_t{};
    lsp->lshdr.recsize = recsize;
    lsp->flags = LSREAD | LSWRITE;
    if (ls_allocrec(lsp, recsize) == 0) {
        lsp->bp = bopen(filename, "c", LSHDRSIZE, 1, 0);
        if (lsp->bp) {
            unsigned char b[LSHDRSIZE];
            ls_packhdr(lsp->lshdr, b);
            if (bputh(lsp->bp, b) == 0 && lsclose(lsp) == 0)
                return 0;
        }
    }
    int code = errno;
    if (lsp->bp && (lsp->bp->flags & (BREAD | BWRITE)))
        bclose(lsp->bp);
    ls_freerec(lsp);
    *lsp = lseq_t{};
    return ls_fail(code);
}

lseq_t *lsopen(const char *filename, const char *mode)
{
    std::int16_t access;
    if (!filename || !mode) {
        errno = ENGE_INVAL;
        return nullptr;
    }
    if (std::strcmp(mode, "r") == 0) {
        access = LSREAD;
    } else if (std::strcmp(mode, "r+") == 0) {
        access = LSREAD | LSWRITE;
    } else {
        errno = ENGE_INVAL;
        return nullptr;
    }
    lseq_t *lsp = ls_freeslot();
    if (!lsp) {
        errno = LSE_NOSLOT;
        return nullptr;
    }
    *lsp = lseq_t{};
    lsp->bp = bopen(filename, mode, LSHDRSIZE, 1, 0);
    if (!lsp->bp) {
        int code = errno;
        *lsp = lseq_t{};
        errno = code;
        return nullptr;
    }
    lsp->flags = access;
    return lsp;
}

int lsclose(lseq_t *lsp)
{
    if (!ls_valid(lsp))
        return ls_fail(ENGE_INVAL);
    if (!ls_isopen(lsp))
        return ls_fail(LSE_NOPEN);
    if (lslock(lsp, B_UNLCK) != 0)
        return -1;
    if (bclose(lsp->bp) != 0) {
        // The slot stays open while the block file does, so it can be retried.
        if (lsp->bp->flags & (BREAD | BWRITE))
            return -1;
        int code = errno;
        ls_freerec(lsp);
        *lsp = lseq_t{};
        return ls_fail(code);
    }
    ls_freerec(lsp);
    *lsp = lseq_t{};
    return 0;
}

int lslock(lseq_t *lsp, int ltype)
{
    if (!ls_valid(lsp))
        return ls_fail(ENGE_INVAL);
    if (!ls_isopen(lsp))
        return ls_fail(LSE_NOPEN);
    if (ltype < B_UNLCK || ltype > B_WRLKW)
        return ls_fail(ENGE_INVAL);
    bool rd = ltype == B_RDLCK || ltype == B_RDLKW;
    bool wr = ltype == B_WRLCK || ltype == B_WRLKW;
    if (rd && !(lsp->flags & LSREAD))
        return ls_fail(LSE_NOPEN);
    if (wr && !(lsp->flags & LSWRITE))
        return ls_fail(LSE_NOPEN);

    // Leaving a write lock (unlock, or a change to a read lock) brings the
    // header's counts to the file and takes the mark off unless the file
    // already bore it when it was locked.
    if ((lsp->flags & LSWRLOCK) && !wr) {
        if (!(lsp->flags & LSMOD))
            lsp->lshdr.flags &= static_cast<std::int16_t>(~LSHMOD);
        if (ls_puthdr(lsp) != 0)
            return -1;
    }
    if (ltype == B_UNLCK)
        ls_clearcur(lsp);
    if (lockb(lsp->bp, ltype, 0, 0) != 0)
        return -1;
    if (ltype == B_UNLCK) {
        lsp->flags &= static_cast<std::int16_t>(~(LSLOCK | LSWRLOCK));
        return 0;
    }
    if (!(lsp->flags & LSLOCK)) {
        if (ls_gethdr(lsp) != 0)
            return -1;
        ls_clearcur(lsp);
    }
    if (rd) {
        lsp->flags |= LSLOCK;
        lsp->flags &= static_cast<std::int16_t>(~LSWRLOCK);
        return 0;
    }
    if (!(lsp->flags & LSWRLOCK)) {
        // The mark is on the disk before any record changes.
        lsp->lshdr.flags |= LSHMOD;
        if (ls_puthdr(lsp) != 0)
            return -1;
    }
    lsp->flags |= LSLOCK | LSWRLOCK;
    return 0;
}

int lsnext(lseq_t *lsp)
{
    if (ls_readable(lsp) != 0)
        return -1;
    lspos_t pos = lsp->clspos ? lsp->clsrp->next : lsp->lshdr.first;
    return ls_step(lsp, pos, LSR_PREV, lsp->clspos, 1);
}

int lsprev(lseq_t *lsp)
{
    if (ls_readable(lsp) != 0)
        return -1;
    lspos_t pos = lsp->clspos ? lsp->clsrp->prev : lsp->lshdr.last;
    return ls_step(lsp, pos, LSR_NEXT, lsp->clspos, -1);
}

int lssetcur(lseq_t *lsp, const lspos_t *lsposp)
{
    if (!ls_valid(lsp) || !ls_isopen(lsp))
        return ls_fail(ENGE_INVAL);
    if (!(lsp->flags & LSLOCK))
        return ls_fail(LSE_LOCK);
    lspos_t pos = lsposp ? *lsposp : 0;
    if (pos == 0) {
        ls_clearcur(lsp);
        return 0;
    }
    if (breadbf(lsp->bp, pos, 0, lsp->blkp, lsp->bp->blksize) != 0)
        return -1;
    // Only the first record lacks a predecessor and only the last a
    // follower; a free block has neither.
    if ((ls_get32(lsp->blkp + LSR_PREV) == 0 && pos != lsp->lshdr.first) ||
        (ls_get32(lsp->blkp + LSR_NEXT) == 0 && pos != lsp->lshdr.last))
        return ls_fail(LSE_BADLINK);
    ls_takecur(lsp, pos);
    lsp->lswalk = 0;
    return 0;
}

int lsgetcur(lseq_t *lsp, lspos_t *lsposp)
{
    if (!ls_valid(lsp) || !lsposp || !ls_isopen(lsp))
        return ls_fail(ENGE_INVAL);
    if (!(lsp->flags & LSLOCK))
        return ls_fail(LSE_LOCK);
    *lsposp = lsp->clspos;
    return 0;
}

int lsgetrf(lseq_t *lsp, std::uint16_t offset, void *buf, std::uint16_t len)
{
    if (!ls_valid(lsp) || !buf || len < 1 || !ls_isopen(lsp))
        return ls_fail(ENGE_INVAL);
    if (!(lsp->flags & LSLOCK))
        return ls_fail(LSE_LOCK);
    if (static_cast<std::uint32_t>(offset) + len > lsp->lshdr.recsize)
        return ls_fail(LSE_BOUND);
    if (lsp->clspos == 0)
        return ls_fail(LSE_NOCUR);
    std::memcpy(buf, static_cast<unsigned char *>(lsp->clsrp->recbuf) + offset, len);
    return 0;
}

int lsgetr(lseq_t *lsp, void *buf)
{
    if (!ls_valid(lsp) || !buf || !ls_isopen(lsp))
        return ls_fail(ENGE_INVAL);
    if (!(lsp->flags & LSLOCK))
        return ls_fail(LSE_LOCK);
    return lsgetrf(lsp, 0, buf, lsp->lshdr.recsize);
}

int lsinsert(lseq_t *lsp, const void *buf)
{
    if (!ls_valid(lsp) || !buf)
        return ls_fail(ENGE_INVAL);
    if (ls_writable(lsp) != 0)
        return -1;
    lshdr_t &h = lsp->lshdr;
    lspos_t prev = lsp->clspos;
    lspos_t next = prev ? lsp->clsrp->next : h.first;
    unsigned char *blk = lsp->blkp;
    ls_put32(blk + LSR_NEXT, next);
    ls_put32(blk + LSR_PREV, prev);
    std::memcpy(blk + LSR_DATA, buf, h.recsize);

    lspos_t pos;
    if (bflpop(lsp->bp, &pos) != 0)
        return -1;
    if (bputb(lsp->bp, pos, blk) != 0)
        goto undo_block;
    if (next == 0) {
        h.last = pos;
    } else if (ls_putlink(lsp, next, LSR_PREV, pos) != 0) {
        goto undo_block;
    }
    if (prev == 0) {
        h.first = pos;
    } else if (ls_putlink(lsp, prev, LSR_NEXT, pos) != 0) {
        // Put the follower's link (or the end) back as it was.
        int code = errno;
        if (next == 0)
            h.last = prev;
        else
            ls_putlink(lsp, next, LSR_PREV, prev);
        errno = code;
        goto undo_block;
    }
    ++h.reccnt;
    ls_takecur(lsp, pos);
    lsp->lswalk = 0;
    return 0;

undo_block : {
    int code = errno;
    bflpush(lsp->bp, &pos);
    return ls_fail(code);
}
}

int lsdelcur(lseq_t *lsp)
{
    if (!ls_valid(lsp))
        return ls_fail(ENGE_INVAL);
    if (ls_writable(lsp) != 0)
        return -1;
    if (lsp->clspos == 0)
        return ls_fail(LSE_NOCUR);
    lshdr_t &h = lsp->lshdr;
    lspos_t pos = lsp->clspos;
    lspos_t next = lsp->clsrp->next;
    lspos_t prev = lsp->clsrp->prev;
    if (next == 0) {
        h.last = prev;
    } else if (ls_putlink(lsp, next, LSR_PREV, prev) != 0) {
        return -1;
    }
    if (prev == 0) {
        h.first = next;
    } else if (ls_putlink(lsp, prev, LSR_NEXT, next) != 0) {
        // Put the follower's link (or the end) back as it was.
        int code = errno;
        if (next == 0)
            h.last = pos;
        else
            ls_putlink(lsp, next, LSR_PREV, pos);
        return ls_fail(code);
    }
    if (h.reccnt > 0)
        --h.reccnt;
    if (bflpush(lsp->bp, &pos) != 0) {
        ls_clearcur(lsp);
        return -1;
    }
    // The cursor moves on as lsnext would from the deleted record, whose
    // follower now links back to the deleted record's predecessor.
    lsp->lswalk = 0;
    if (ls_step(lsp, next, LSR_PREV, prev, 1) != 0) {
        int code = errno;
        ls_clearcur(lsp);
        return ls_fail(code);
    }
    return 0;
}

int lssync(lseq_t *lsp)
{
    if (!ls_valid(lsp))
        return ls_fail(ENGE_INVAL);
    if (!ls_isopen(lsp))
        return ls_fail(LSE_NOPEN);
    return bsync(lsp->bp);
}
