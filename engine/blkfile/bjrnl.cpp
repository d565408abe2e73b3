// Undo journal of a group of block files (see bjrnl.h).
#include "engine/blkfile/bjrnl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/blkfile/bjhook.h"
#include "engine/blkfile/bmap.h"

namespace {

constexpr std::uint32_t BJ_MAGIC = 0x4C4E524A;
constexpr std::uint8_t BJ_FILE = 1;
constexpr std::uint8_t BJ_RANGE = 2;
constexpr std::uint8_t BJ_BATCH = 3;     // end of a batch
constexpr std::uint8_t BJ_IDENT = 4;     // first entry of a transaction
constexpr std::uint16_t BJ_VERSION = 2;  // of the entries this program writes
constexpr std::size_t BJ_HEAD = 23;      // bytes before the name / contents
constexpr std::size_t BJ_TAIL = 4;       // the checksum
constexpr int BJ_MAX = 4;                // journals open at once

// Byte ranges already journalled in this transaction: start -> end,
// disjoint and not touching.
typedef std::map<std::uint64_t, std::uint64_t> bjset_t;

// One file changed in the current transaction.
struct bjfile_t {
    std::string name;
    std::uint16_t id;
    std::uint64_t oldlen;  // length when the transaction began
    bjset_t done;
};

// A file written with bjfdwrite: its descriptor, and whether it was written
// since it was last made durable.
struct bjfd_t {
    int fd;
    std::string name;
    bool written;
};

}  // namespace

struct bjrnl_t {
    int fd = -1;                  // journal file, -1: slot free
    std::uint64_t len = 0;        // bytes of this transaction's entries
    std::uint32_t seq = 1;        // number of this transaction
    std::vector<bjfile_t> files;  // files changed in this transaction
    std::vector<bjfd_t> fds;      // files written with bjfdwrite
};

namespace {

bjrnl_t bjv[BJ_MAX];
bjrnl_t *bjcur = nullptr;  // the journal new "r+" files attach to

// Attachment of each block file slot.
struct bjslot_t {
    bjrnl_t *jp = nullptr;
    std::string name;
    bool written = false;  // written since it was last made durable
};
bjslot_t bjs[BOPEN_MAX];

bjstep_t bjstepfn = nullptr;  // see bjsetstep
std::uint64_t bjident = 0;    // see bjsetident

std::uint32_t bj_crctab[256];
bool bj_crcready = false;

std::uint32_t bj_crc(const unsigned char *p, std::size_t n)
{
    if (!bj_crcready) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            bj_crctab[i] = c;
        }
        bj_crcready = true;
    }
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
        c = bj_crctab[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void bj_put(std::vector<unsigned char> &out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint64_t bj_get(const unsigned char *p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

inline int bj_fail(int code)
{
    errno = code;
    return -1;
}

bool bj_valid(const bjrnl_t *jp)
{
    for (const bjrnl_t &j : bjv)
        if (&j == jp && j.fd >= 0)
            return true;
    return false;
}

int bj_slot(const BLKFILE *bp)
{
    return static_cast<int>(bp - biob);
}

bool bj_isblk(const BLKFILE *bp)
{
    auto p = reinterpret_cast<std::uintptr_t>(bp);
    auto t = reinterpret_cast<std::uintptr_t>(biob);
    return p >= t && p < t + sizeof biob && (p - t) % sizeof(BLKFILE) == 0 && (bp->flags & (BREAD | BWRITE)) != 0;
}

int bj_preadall(int fd, unsigned char *p, std::size_t n, std::uint64_t pos)
{
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = pread(fd, p + done, n - done, static_cast<off_t>(pos + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            return bj_fail(BE_EOF);
        done += static_cast<std::size_t>(r);
    }
    return 0;
}

int bj_pwriteall(int fd, const unsigned char *p, std::size_t n, std::uint64_t pos)
{
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = pwrite(fd, p + done, n - done, static_cast<off_t>(pos + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            return bj_fail(BE_PANIC);
        done += static_cast<std::size_t>(r);
    }
    return 0;
}

int bj_datasync(int fd)
{
    int rc;
    do {
        rc = fdatasync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

int bj_syncdir(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    std::string dir = slash ? std::string(path, slash == path ? 1 : static_cast<std::size_t>(slash - path)) : ".";
    return bsyncdir(dir.c_str());
}

// The size of the whole, sound entry at e (avail bytes there) of
// transaction seq (any when seq is 0), 0 when there is none.
std::size_t bj_whole(const unsigned char *e, std::size_t avail, std::uint32_t seq)
{
    if (avail < BJ_HEAD + BJ_TAIL || bj_get(e, 4) != BJ_MAGIC)
        return 0;
    if (seq != 0 && bj_get(e + 4, 4) != seq)
        return 0;
    std::uint64_t n = bj_get(e + 19, 4);
    if (n > avail - BJ_HEAD - BJ_TAIL)
        return 0;
    if (bj_get(e + BJ_HEAD + n, 4) != bj_crc(e, BJ_HEAD + n))
        return 0;
    return BJ_HEAD + static_cast<std::size_t>(n) + BJ_TAIL;
}

// Closes the entry begun at out[start] with its checksum.
void bj_seal(std::vector<unsigned char> &out, std::size_t start)
{
    std::uint32_t c = bj_crc(out.data() + start, out.size() - start);
    bj_put(out, c, 4);
}

void bj_entry(std::vector<unsigned char> &out, std::uint32_t seq, std::uint8_t type, std::uint16_t id, std::uint64_t a,
              const unsigned char *data, std::uint32_t n)
{
    std::size_t start = out.size();
    bj_put(out, BJ_MAGIC, 4);
    bj_put(out, seq, 4);
    out.push_back(type);
    bj_put(out, id, 2);
    bj_put(out, a, 8);
    bj_put(out, n, 4);
    out.insert(out.end(), data, data + n);
    bj_seal(out, start);
}

bjfile_t *bj_find(bjrnl_t *jp, const std::string &name)
{
    for (bjfile_t &f : jp->files)
        if (f.name == name)
            return &f;
    return nullptr;
}

// True when [a, b) lies wholly in the set.
bool bj_covered(const bjset_t &s, std::uint64_t a, std::uint64_t b)
{
    if (a >= b)
        return true;
    auto it = s.upper_bound(a);
    if (it == s.begin())
        return false;
    --it;
    return it->first <= a && it->second >= b;
}

void bj_add(bjset_t &s, std::uint64_t a, std::uint64_t b)
{
    if (a >= b)
        return;
    auto it = s.upper_bound(a);
    if (it != s.begin()) {
        auto prev = std::prev(it);
        if (prev->second >= a) {
            a = prev->first;
            if (prev->second > b)
                b = prev->second;
            s.erase(prev);
        }
    }
    while (it != s.end() && it->first <= b) {
        if (it->second > b)
            b = it->second;
        it = s.erase(it);
    }
    s[a] = b;
}

// The length bp's file has now.  Appends still staged go to the file
// first, so that it holds everything written and its old contents can be
// read from it.
int bj_length(BLKFILE *bp, int fd, std::uint64_t *lenp)
{
    if (bp && (bp->flags & BWRITE) && bm_flush(bj_slot(bp), bp->fd.i) != 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0)
        return -1;
    *lenp = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

// A batch of journal entries being gathered.
struct bjbatch_t {
    bjrnl_t *jp;
    std::vector<unsigned char> out;
    std::vector<unsigned char> tmp;
};

// Adds to the batch what the journal lacks for [a, b) of the file name
// (open as fd; bp its block file, null for one written with bjfdwrite): its
// file entry, and the old contents of the parts below its old length.
int bj_gatherf(bjbatch_t &bt, const std::string &name, int fd, BLKFILE *bp, std::uint64_t a, std::uint64_t b)
{
    bjfile_t *f = bj_find(bt.jp, name);
    if (!f) {
        bjfile_t nf;
        nf.name = name;
        nf.id = static_cast<std::uint16_t>(bt.jp->files.size());
        if (bj_length(bp, fd, &nf.oldlen) != 0)
            return -1;
        bj_entry(bt.out, bt.jp->seq, BJ_FILE, nf.id, nf.oldlen, reinterpret_cast<const unsigned char *>(nf.name.data()),
                 static_cast<std::uint32_t>(nf.name.size()));
        bt.jp->files.push_back(nf);
        f = &bt.jp->files.back();
    }
    if (b > f->oldlen)
        b = f->oldlen;
    if (a >= b || bj_covered(f->done, a, b))
        return 0;
    // The parts not yet journalled, in order.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> gaps;
    std::uint64_t at = a;
    while (at < b) {
        auto it = f->done.upper_bound(at);
        if (it != f->done.begin() && std::prev(it)->second > at) {
            at = std::prev(it)->second;
            continue;
        }
        std::uint64_t next = (it == f->done.end() || it->first > b) ? b : it->first;
        gaps.push_back({at, next});
        at = next;
    }
    for (auto &g : gaps) {
        std::size_t n = static_cast<std::size_t>(g.second - g.first);
        bt.tmp.resize(n);
        if (bj_preadall(fd, bt.tmp.data(), n, g.first) != 0)
            return -1;
        bj_entry(bt.out, bt.jp->seq, BJ_RANGE, f->id, g.first, bt.tmp.data(), static_cast<std::uint32_t>(n));
        bj_add(f->done, g.first, g.second);
    }
    return 0;
}

int bj_gather(bjbatch_t &bt, BLKFILE *bp, std::uint64_t a, std::uint64_t b)
{
    return bj_gatherf(bt, bjs[bj_slot(bp)].name, bp->fd.i, bp, a, b);
}

// Adds every file written with system calls whole (they are small: the
// master file), so that their writes later in the transaction need no
// batch of their own.
int bj_gatherfds(bjbatch_t &bt)
{
    for (const bjfd_t &f : bt.jp->fds) {
        struct stat st;
        if (fstat(f.fd, &st) != 0)
            return -1;
        if (bj_gatherf(bt, f.name, f.fd, nullptr, 0, static_cast<std::uint64_t>(st.st_size)) != 0)
            return -1;
    }
    return 0;
}

// Writes the batch to the journal and makes it durable; on failure the
// journal is as before the batch.
int bj_writebatch(bjbatch_t &bt, const std::vector<bjfile_t> &saved)
{
    bjrnl_t *jp = bt.jp;
    int rc = 0;
    if (!bt.out.empty()) {
        // A transaction begins with the version of its entries and the data
        // set's identity; a batch ends with the checksum of all of it, so that
        // recovery tells a torn last batch from damage before it.
        if (jp->len == 0) {
            std::vector<unsigned char> id;
            unsigned char v[2] = {static_cast<unsigned char>(BJ_VERSION), static_cast<unsigned char>(BJ_VERSION >> 8)};
            bj_entry(id, jp->seq, BJ_IDENT, 0, bjident, v, 2);
            bt.out.insert(bt.out.begin(), id.begin(), id.end());
        }
        std::uint32_t c = bj_crc(bt.out.data(), bt.out.size());
        unsigned char cb[4];
        for (int i = 0; i < 4; ++i)
            cb[i] = static_cast<unsigned char>(c >> (8 * i));
        bj_entry(bt.out, jp->seq, BJ_BATCH, 0, jp->len, cb, 4);
        bj_point();
        rc = bj_pwriteall(jp->fd, bt.out.data(), bt.out.size(), jp->len);
        if (rc == 0) {
            bj_point();
            rc = bj_datasync(jp->fd);
        }
    }
    if (rc != 0) {
        int code = errno;
        jp->files = saved;
        // Whatever reached the journal file is cut off again (a later batch is
        // written where this one began).
        [[maybe_unused]] int t = ftruncate(jp->fd, static_cast<off_t>(jp->len));
        errno = code;
        return -1;
    }
    jp->len += bt.out.size();
    return 0;
}

// The file range of bp's header or block bn.
void bj_unit(const BLKFILE *bp, bpos_t bn, std::uint64_t *a, std::uint64_t *b)
{
    if (bn == 0) {
        *a = 0;
        *b = bp->hdrsize;
    } else {
        *a = bp->hdrsize + static_cast<std::uint64_t>(bn - 1) * bp->blksize;
        *b = *a + bp->blksize;
    }
}

// Gathers every buffer of bp waiting to be written.
int bj_gatherdirty(bjbatch_t &bt, BLKFILE *bp)
{
    if (bp->bufcnt == 0 || !bp->blockp || !(bp->flags & BWRITE))
        return 0;
    for (std::uint16_t i = 0; i <= bp->bufcnt; ++i) {
        const block_t &d = bp->blockp[i];
        if ((d.flags & (BKVALID | BKDIRTY)) != (BKVALID | BKDIRTY))
            continue;
        std::uint64_t a, b;
        bj_unit(bp, i == 0 ? 0 : d.bn, &a, &b);
        if (i != 0 && d.bn == 0)
            continue;
        if (bj_gather(bt, bp, a, b) != 0)
            return -1;
    }
    return 0;
}

}  // namespace

// ---- Hooks of the block file layer -------------------------------------------

bool bj_idle = true;

namespace {

void bj_setidle()
{
    bool busy = bjstepfn != nullptr;
    for (const bjrnl_t &j : bjv)
        busy = busy || j.fd >= 0;
    bj_idle = !busy;
}

}  // namespace

void bj_point()
{
    if (bjstepfn)
        bjstepfn();
}

int bj_prewritej(BLKFILE *bp, off_t pos, std::size_t len)
{
    bjslot_t &s = bjs[bj_slot(bp)];
    bj_point();
    if (!s.jp || len == 0 || pos < 0)
        return 0;
    bjrnl_t *jp = s.jp;
    // The write that follows is made durable by the commit.
    s.written = true;
    const std::uint64_t a = static_cast<std::uint64_t>(pos), b = a + len;
    bjfile_t *f = bj_find(jp, s.name);
    if (f && bj_covered(f->done, a, b < f->oldlen ? b : f->oldlen))
        return 0;

    // The whole headers and blocks the write touches, and every buffer of
    // the attached files waiting to be written, go in one batch.
    std::vector<bjfile_t> saved = jp->files;
    bjbatch_t bt{jp, {}, {}};
    std::uint64_t ua = a, ub = b;
    if (bp->blksize != 0) {
        if (ua < bp->hdrsize)
            ua = 0;
        else
            ua = bp->hdrsize + (ua - bp->hdrsize) / bp->blksize * bp->blksize;
        if (ub > bp->hdrsize)
            ub = bp->hdrsize + (ub - bp->hdrsize + bp->blksize - 1) / bp->blksize * bp->blksize;
        else
            ub = bp->hdrsize;
    }
    int rc = bj_gather(bt, bp, ua, ub);
    // The headers go too, dirty or not: the layers above rewrite them when
    // they unlock and close a file, so this saves a batch for each of them.
    for (int k = 0; rc == 0 && k < BOPEN_MAX; ++k)
        if (bjs[k].jp == jp && (biob[k].flags & BWRITE)) {
            rc = bj_gatherdirty(bt, &biob[k]);
            if (rc == 0 && biob[k].hdrsize != 0)
                rc = bj_gather(bt, &biob[k], 0, biob[k].hdrsize);
        }
    if (rc == 0)
        rc = bj_gatherfds(bt);
    if (rc != 0) {
        jp->files = saved;
        return -1;
    }
    return bj_writebatch(bt, saved);
}

void bj_opened(BLKFILE *bp, const char *filename, const char *mode)
{
    bjslot_t &s = bjs[bj_slot(bp)];
    s = bjslot_t{};
    if (bjcur && std::strcmp(mode, "r+") == 0) {
        s.jp = bjcur;
        s.name = filename;
    }
}

void bj_closed(BLKFILE *bp)
{
    bjs[bj_slot(bp)] = bjslot_t{};
}

// ---- Interface ------------------------------------------------------------------

bjrnl_t *bjopen(const char *path)
{
    if (!path) {
        errno = ENGE_INVAL;
        return nullptr;
    }
    bjrnl_t *jp = nullptr;
    for (bjrnl_t &j : bjv)
        if (j.fd < 0) {
            jp = &j;
            break;
        }
    if (!jp) {
        errno = BE_NOSLOT;
        return nullptr;
    }
    struct stat st;
    bool existed = lstat(path, &st) == 0;
    int fd;
    do {
        fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr;
    int pending = bjpending(path);
    if (pending != 0 || fstat(fd, &st) != 0 || (st.st_size != 0 && (ftruncate(fd, 0) != 0 || bj_datasync(fd) != 0))) {
        int code = pending == 1 ? ENGE_INVAL : errno;
        close(fd);
        errno = code;
        return nullptr;
    }
    if (!existed && bj_syncdir(path) != 0) {
        int code = errno;
        close(fd);
        errno = code;
        return nullptr;
    }
    jp->fd = fd;
    jp->len = 0;
    jp->seq = 1;
    jp->files.clear();
    jp->fds.clear();
    bjcur = jp;
    bj_setidle();
    return jp;
}

int bjclose(bjrnl_t *jp)
{
    if (!bj_valid(jp))
        return bj_fail(ENGE_INVAL);
    for (bjslot_t &s : bjs)
        if (s.jp == jp)
            s = bjslot_t{};
    if (bjcur == jp)
        bjcur = nullptr;
    // Nothing uncommitted: the file is left empty.
    int rc = jp->len == 0 ? ftruncate(jp->fd, 0) : 0;
    if (close(jp->fd) != 0)
        rc = -1;
    int code = errno;
    jp->fd = -1;
    jp->len = 0;
    jp->files.clear();
    jp->fds.clear();
    bj_setidle();
    if (rc != 0)
        return bj_fail(code);
    return 0;
}

int bjattach(bjrnl_t *jp, BLKFILE *bp, const char *name)
{
    if (!bj_valid(jp) || !bj_isblk(bp) || !name)
        return bj_fail(ENGE_INVAL);
    if (!(bp->flags & BWRITE))
        return bj_fail(BE_NOPEN);
    bjslot_t &s = bjs[bj_slot(bp)];
    s.jp = jp;
    s.name = name;
    return 0;
}

int bjcommit(bjrnl_t *jp)
{
    if (!bj_valid(jp))
        return bj_fail(ENGE_INVAL);
    for (int k = 0; k < BOPEN_MAX; ++k) {
        bjslot_t &s = bjs[k];
        BLKFILE *bp = &biob[k];
        if (s.jp != jp || !(bp->flags & BWRITE))
            continue;
        bool dirty = bm_staged(k) || s.written;
        if (bp->bufcnt && bp->blockp)
            for (std::uint16_t i = 0; i <= bp->bufcnt && !dirty; ++i)
                dirty = (bp->blockp[i].flags & BKDIRTY) != 0;
        // Changes still in the buffers or staged, and what went to the file
        // since it was last made durable, are written and made durable.
        if (!dirty)
            continue;
        if (bsync(bp) != 0)
            return -1;
        bj_point();
        if (bm_sync(k, bp->fd.i) != 0 || bj_datasync(bp->fd.i) != 0)
            return -1;
        s.written = false;
    }
    for (bjfd_t &f : jp->fds) {
        if (!f.written)
            continue;
        bj_point();
        if (bj_datasync(f.fd) != 0)
            return -1;
        f.written = false;
    }
    if (jp->len != 0) {
        // The journal is emptied: the commit point.  It then only ever holds
        // the batches of one transaction, so that a whole batch behind one
        // that is not whole can only come from damage.
        bj_point();
        if (ftruncate(jp->fd, 0) != 0)
            return -1;
        bj_point();
        if (bj_datasync(jp->fd) != 0)
            return -1;
        jp->seq = jp->seq == UINT32_MAX ? 1 : jp->seq + 1;
    }
    jp->len = 0;
    jp->files.clear();
    return 0;
}

namespace {

// What a journal's contents call for (see bjexamine): the state, and the
// bytes at its start whose entries are to be taken back.
struct bjscan_t {
    int state;
    std::size_t end;
};

// True when a whole entry of transaction seq at p (of j) ends a batch whose
// bytes are whole.
bool bj_batchok(const std::vector<unsigned char> &j, std::size_t p, std::uint32_t seq, std::size_t *sizep)
{
    std::size_t size = bj_whole(j.data() + p, j.size() - p, seq);
    if (size == 0 || j[p + 8] != BJ_BATCH || bj_get(j.data() + p + 19, 4) != 4)
        return false;
    std::uint64_t a = bj_get(j.data() + p + 11, 8);
    if (a >= p)
        return false;
    if (bj_crc(j.data() + a, p - static_cast<std::size_t>(a)) != bj_get(j.data() + p + BJ_HEAD, 4))
        return false;
    *sizep = size;
    return true;
}

// True when a whole batch of any transaction ends somewhere after byte from.
bool bj_batchafter(const std::vector<unsigned char> &j, std::size_t from)
{
    for (std::size_t p = from; p + BJ_HEAD + BJ_TAIL <= j.size(); ++p) {
        if (bj_get(j.data() + p, 4) != BJ_MAGIC)
            continue;
        std::size_t size;
        if (bj_batchok(j, p, static_cast<std::uint32_t>(bj_get(j.data() + p + 4, 4)), &size))
            return true;
    }
    return false;
}

bjscan_t bj_scan(const std::vector<unsigned char> &j)
{
    if (j.empty())
        return {BJ_EMPTY, 0};
    if (bj_whole(j.data(), j.size(), 0) == 0) {
        // A committed transaction spoilt its first entry's magic; with the magic
        // put back the entry is whole.  Anything else unreadable at the start
        // is the torn first batch of a transaction (nothing it names was
        // changed yet), unless whole batches follow: then it is damage.
        if (j.size() >= 4 && bj_get(j.data(), 4) == 0) {
            std::vector<unsigned char> e(j.begin(), j.begin() + static_cast<long>(std::min<std::size_t>(j.size(), 64)));
            for (int i = 0; i < 4; ++i)
                e[static_cast<std::size_t>(i)] = static_cast<unsigned char>(BJ_MAGIC >> (8 * i));
            std::uint64_t n = j.size() >= BJ_HEAD ? bj_get(j.data() + 19, 4) : 0;
            if (n + BJ_HEAD + BJ_TAIL <= e.size() && bj_whole(e.data(), e.size(), 0) != 0)
                return {BJ_EMPTY, 0};
        }
        return {bj_batchafter(j, 1) ? BJ_DAMAGED : BJ_TORN, 0};
    }
    const auto seq = static_cast<std::uint32_t>(bj_get(j.data() + 4, 4));
    if (j[8] != BJ_IDENT) {
        // Entries of the version before batches were checked: they end at the
        // first one that is not whole.
        std::size_t at = 0, size;
        while ((size = bj_whole(j.data() + at, j.size() - at, seq)) != 0)
            at += size;
        return {BJ_PENDING, at};
    }
    if (bj_get(j.data() + BJ_HEAD, 2) > BJ_VERSION)
        return {BJ_NEWER, 0};
    const std::uint64_t id = bj_get(j.data() + 11, 8);
    if (bjident != 0 && id != 0 && id != bjident)
        return {BJ_FOREIGN, 0};
    std::size_t at = 0, good = 0, size;
    while ((size = bj_whole(j.data() + at, j.size() - at, seq)) != 0) {
        if (j[at + 8] == BJ_BATCH) {
            std::size_t bs;
            if (bj_get(j.data() + at + 11, 8) != good || !bj_batchok(j, at, seq, &bs))
                break;
            good = at + size;
        }
        at += size;
    }
    if (good == j.size())
        return {BJ_PENDING, good};
    // Something after the last whole batch is not whole: a torn last batch
    // when no whole batch follows it, damage when one does.
    if (bj_batchafter(j, at + 1))
        return {BJ_DAMAGED, 0};
    return {BJ_TORN, good};
}

// Reads the whole journal file at path into j; 0, or -1 with errno (an
// absent file reads as empty).
int bj_readall(const char *path, std::vector<unsigned char> &j)
{
    j.clear();
    int fd;
    do {
        fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT ? 0 : -1;
    struct stat st;
    int rc = fstat(fd, &st);
    if (rc == 0) {
        j.resize(static_cast<std::size_t>(st.st_size));
        rc = bj_preadall(fd, j.data(), j.size(), 0);
    }
    int code = errno;
    close(fd);
    errno = code;
    return rc;
}

}  // namespace

int bjexamine(const char *path)
{
    if (!path)
        return bj_fail(ENGE_INVAL);
    std::vector<unsigned char> j;
    if (bj_readall(path, j) != 0)
        return -1;
    return bj_scan(j).state;
}

void bjsetident(std::uint64_t id)
{
    bjident = id;
}

int bjpending(const char *path)
{
    if (!path)
        return bj_fail(ENGE_INVAL);
    int fd;
    do {
        fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT ? 0 : -1;
    // Pending when the journal begins with a whole entry.
    unsigned char h[BJ_HEAD];
    std::vector<unsigned char> e;
    int rc = 0;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        rc = -1;
    } else if (static_cast<std::uint64_t>(st.st_size) >= BJ_HEAD + BJ_TAIL && bj_preadall(fd, h, BJ_HEAD, 0) == 0 &&
               bj_get(h, 4) == BJ_MAGIC) {
        std::uint64_t n = bj_get(h + 19, 4);
        if (n <= static_cast<std::uint64_t>(st.st_size) - BJ_HEAD - BJ_TAIL) {
            e.resize(BJ_HEAD + static_cast<std::size_t>(n) + BJ_TAIL);
            if (bj_preadall(fd, e.data(), e.size(), 0) == 0 && bj_whole(e.data(), e.size(), 0) != 0)
                rc = 1;
        }
    }
    int code = errno;
    close(fd);
    errno = code;
    return rc;
}

int bjrecover(const char *path)
{
    if (!path)
        return bj_fail(ENGE_INVAL);
    int fd;
    do {
        fd = open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT ? 0 : -1;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int code = errno;
        close(fd);
        return bj_fail(code);
    }
    if (st.st_size == 0) {
        close(fd);
        return 0;
    }
    std::vector<unsigned char> j(static_cast<std::size_t>(st.st_size));
    if (bj_preadall(fd, j.data(), j.size(), 0) != 0) {
        int code = errno;
        close(fd);
        return bj_fail(code);
    }

    // A journal that is damaged before its last whole batch, from another
    // data set or from a newer program is refused, and nothing is changed.
    const bjscan_t sc = bj_scan(j);
    static const int refusal[] = {0, 0, 0, BE_JDAMAGE, BE_JFOREIGN, BE_JNEWER};
    if (sc.state >= BJ_DAMAGED) {
        close(fd);
        return bj_fail(refusal[sc.state]);
    }
    j.resize(sc.end);

    struct rfile_t {
        int fd;
        std::uint64_t oldlen;
    };
    std::map<std::uint16_t, rfile_t> files;
    int rc = 0, code = 0;
    std::size_t at = 0;
    // The entries of the transaction the first entry belongs to; older
    // entries behind them (the journal is overwritten from its start by each
    // transaction) end it, as a torn or damaged one does.
    const std::uint32_t seq = j.size() >= 8 ? static_cast<std::uint32_t>(bj_get(j.data() + 4, 4)) : 0;
    while (rc == 0 && seq != 0) {
        const unsigned char *e = j.data() + at;
        std::size_t size = bj_whole(e, j.size() - at, seq);
        if (size == 0)
            break;
        std::uint8_t type = e[8];
        auto id = static_cast<std::uint16_t>(bj_get(e + 9, 2));
        std::uint64_t a = bj_get(e + 11, 8);
        std::uint64_t n = bj_get(e + 19, 4);
        at += size;
        if (type == BJ_FILE) {
            if (files.count(id))
                continue;
            std::string name(reinterpret_cast<const char *>(e + BJ_HEAD), n);
            int ffd;
            do {
                ffd = open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            } while (ffd < 0 && errno == EINTR);
            if (ffd < 0) {
                rc = -1;
                code = errno;
                break;
            }
            files[id] = rfile_t{ffd, a};
        } else if (type == BJ_RANGE) {
            auto it = files.find(id);
            if (it == files.end()) {
                rc = -1;
                code = BE_PANIC;
                break;
            }
            bj_point();
            if (bj_pwriteall(it->second.fd, e + BJ_HEAD, n, a) != 0) {
                rc = -1;
                code = errno;
            }
        }
    }
    for (auto &f : files) {
        if (rc == 0) {
            bj_point();
            struct stat fs;
            if (fstat(f.second.fd, &fs) != 0 ||
                (static_cast<std::uint64_t>(fs.st_size) != f.second.oldlen &&
                 ftruncate(f.second.fd, static_cast<off_t>(f.second.oldlen)) != 0) ||
                fsync(f.second.fd) != 0) {
                rc = -1;
                code = errno;
            }
        }
        close(f.second.fd);
    }
    if (rc == 0) {
        bj_point();
        if (ftruncate(fd, 0) != 0 || bj_datasync(fd) != 0) {
            rc = -1;
            code = errno;
        }
    }
    close(fd);
    if (rc != 0)
        return bj_fail(code);
    return 0;
}

namespace {

// The entry of fd (written under name) in the journal's list, made when
// missing; null when fd is known under another name.
bjfd_t *bj_fdentry(bjrnl_t *jp, int fd, const char *name)
{
    for (bjfd_t &f : jp->fds)
        if (f.fd == fd)
            return f.name == name ? &f : nullptr;
    jp->fds.push_back(bjfd_t{fd, name, false});
    return &jp->fds.back();
}

// Journals what [a, b) of fd's file held before it changes.
int bj_fdprepare(bjrnl_t *jp, bjfd_t *f, std::uint64_t a, std::uint64_t b)
{
    bj_point();
    std::vector<bjfile_t> saved = jp->files;
    bjbatch_t bt{jp, {}, {}};
    if (bj_gatherf(bt, f->name, f->fd, nullptr, a, b) != 0 || bj_gatherfds(bt) != 0) {
        jp->files = saved;
        return -1;
    }
    return bj_writebatch(bt, saved);
}

}  // namespace

int bjfdattach(bjrnl_t *jp, int fd, const char *name)
{
    if (!bj_valid(jp) || fd < 0 || !name)
        return bj_fail(ENGE_INVAL);
    return bj_fdentry(jp, fd, name) ? 0 : bj_fail(ENGE_INVAL);
}

int bjfdwrite(bjrnl_t *jp, int fd, const char *name, std::uint64_t pos, const void *buf, std::size_t len)
{
    if (!bj_valid(jp) || fd < 0 || !name || (!buf && len != 0))
        return bj_fail(ENGE_INVAL);
    bjfd_t *f = bj_fdentry(jp, fd, name);
    if (!f)
        return bj_fail(ENGE_INVAL);
    if (len == 0)
        return 0;
    if (bj_fdprepare(jp, f, pos, pos + len) != 0)
        return -1;
    f->written = true;
    bj_point();
    return bj_pwriteall(fd, static_cast<const unsigned char *>(buf), len, pos);
}

int bjfdtrunc(bjrnl_t *jp, int fd, const char *name, std::uint64_t len)
{
    if (!bj_valid(jp) || fd < 0 || !name)
        return bj_fail(ENGE_INVAL);
    bjfd_t *f = bj_fdentry(jp, fd, name);
    if (!f)
        return bj_fail(ENGE_INVAL);
    struct stat st;
    if (fstat(fd, &st) != 0)
        return -1;
    const auto now = static_cast<std::uint64_t>(st.st_size);
    if (now == len)
        return 0;
    // The bytes cut off are journalled first (a growth has none to keep).
    if (bj_fdprepare(jp, f, len < now ? len : now, now) != 0)
        return -1;
    f->written = true;
    bj_point();
    return ftruncate(fd, static_cast<off_t>(len));
}

int bjfdclose(bjrnl_t *jp, int fd)
{
    if (!bj_valid(jp) || fd < 0)
        return bj_fail(ENGE_INVAL);
    int rc = 0;
    for (auto it = jp->fds.begin(); it != jp->fds.end(); ++it)
        if (it->fd == fd) {
            if (it->written) {
                bj_point();
                rc = bj_datasync(fd);
            }
            jp->fds.erase(it);
            break;
        }
    int code = errno;
    if (close(fd) != 0 && rc == 0)
        return -1;
    if (rc != 0)
        return bj_fail(code);
    return 0;
}

void bjsetstep(bjstep_t fn)
{
    bjstepfn = fn;
    bj_setidle();
}

void bjpoint()
{
    bj_point();
}
