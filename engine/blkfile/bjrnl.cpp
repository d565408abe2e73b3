// Redo journal of a group of block files and small files (see bjrnl.h).
#include "engine/blkfile/bjrnl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/blkfile/bjhook.h"
#include "engine/blkfile/bjpriv.h"

// ---- Shared pieces ----------------------------------------------------------------

namespace bjp {

namespace {
// CRC-32 eight bytes at a time: table k gives the CRC of a byte followed
// by k zero bytes, so that eight lookups take eight bytes.
struct crctables {
    std::uint32_t t[8][256];
    crctables()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};
const crctables &crctab()
{
    static const crctables tabs;
    return tabs;
}
}  // namespace

std::uint32_t crc(const unsigned char *p, std::size_t n)
{
    const auto &t = crctab().t;
    std::uint32_t c = 0xFFFFFFFFu;
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t lo = c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                      std::uint32_t(p[3]) << 24);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put(std::vector<unsigned char> &out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint64_t get(const unsigned char *p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

void entry(std::vector<unsigned char> &out, std::uint32_t seq, std::uint8_t type, std::uint16_t id, std::uint64_t a,
           const unsigned char *data, std::uint32_t n)
{
    const std::size_t start = out.size();
    put(out, MAGIC, 4);
    put(out, seq, 4);
    out.push_back(type);
    put(out, id, 2);
    put(out, a, 8);
    put(out, n, 4);
    out.insert(out.end(), data, data + n);
    put(out, crc(out.data() + start, out.size() - start), 4);
}

std::size_t whole(const unsigned char *e, std::size_t avail, std::uint32_t seq)
{
    if (avail < HEAD + TAIL || get(e, 4) != MAGIC)
        return 0;
    if (seq != 0 && get(e + 4, 4) != seq)
        return 0;
    std::uint64_t n = get(e + 19, 4);
    if (n > avail - HEAD - TAIL)
        return 0;
    if (get(e + HEAD + n, 4) != crc(e, HEAD + n))
        return 0;
    return HEAD + static_cast<std::size_t>(n) + TAIL;
}

int fail(int code)
{
    errno = code;
    return -1;
}

int preadall(int fd, unsigned char *p, std::size_t n, std::uint64_t pos)
{
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = pread(fd, p + done, n - done, static_cast<off_t>(pos + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            return fail(BE_EOF);
        done += static_cast<std::size_t>(r);
    }
    return 0;
}

int pwriteall(int fd, const unsigned char *p, std::size_t n, std::uint64_t pos)
{
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = pwrite(fd, p + done, n - done, static_cast<off_t>(pos + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            return fail(BE_PANIC);
        done += static_cast<std::size_t>(r);
    }
    return 0;
}

int datasync(int fd)
{
    int rc;
    do {
        rc = fdatasync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

int openrw(const char *name)
{
    return bopenreg(name, O_RDWR, 0);
}

std::string listed(const unsigned char *p, std::size_t n, const char *path, const char *const *names)
{
    if (!names || !path)
        return "";
    const char *slash = std::strrchr(path, '/');
    const std::size_t dn = slash ? static_cast<std::size_t>(slash - path) + 1 : 0;
    if (n <= dn || std::memcmp(p, path, dn) != 0)
        return "";
    const std::string base(reinterpret_cast<const char *>(p) + dn, n - dn);
    if (base.find('/') != std::string::npos)
        return "";
    for (std::size_t k = 0; names[k]; ++k)
        if (std::strchr(names[k], '/') == nullptr && base == names[k])
            return std::string(path, dn) + names[k];
    return "";
}

bool alllisted(const std::vector<unsigned char> &j, std::size_t a, std::size_t b, std::uint32_t seq, const char *path,
               const char *const *names)
{
    std::size_t size;
    for (std::size_t p = a; p < b && (size = whole(j.data() + p, b - p, seq)) != 0; p += size)
        if (j[p + 8] == FILEENT && listed(j.data() + p + HEAD, get(j.data() + p + 19, 4), path, names).empty())
            return false;
    return true;
}

}  // namespace bjp

using namespace bjp;

namespace {

constexpr std::uint16_t BJ_VERSION = 3;       // of the journals this program writes
constexpr std::size_t BJ_SLOT = 64;           // bytes of each generation slot
constexpr std::size_t BJ_DATA = 2 * BJ_SLOT;  // where the transactions begin
constexpr std::size_t BJ_SLOTENTRY = HEAD + 2 + TAIL;
constexpr std::uint64_t BJ_CKPT = 2u << 20;    // journal bytes that call for a checkpoint
constexpr std::uint64_t BJ_GROW = 256u << 10;  // the least the journal file grows by
constexpr std::size_t BJ_PAGE = 4096;          // unit of a block file's changes
constexpr int BJ_MAX = 4;                      // journals open at once

// One page of a block file as the transaction under way has it, and the
// part of it the transaction wrote.
struct bjpage_t {
    unsigned char d[BJ_PAGE];
    std::uint32_t lo, hi;
};

// One file the journal knows: a block file attached to it or a file
// written with bjfdwrite.  The journal keeps its own descriptor, so that
// it can write the file in place at a commit and sync it at a checkpoint
// after its owner closed it.
struct bjfile_t {
    std::string name;
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    int slot = -1;        // block file slot attached, -1 none
    bool fdfile = false;  // written with bjfdwrite
    // The transaction under way.
    bool changed = false;
    std::uint64_t baselen = 0;                                           // length at its first change
    std::uint64_t len = 0;                                               // length it has in the transaction
    std::unordered_map<std::uint64_t, std::unique_ptr<bjpage_t>> pages;  // block files
    // The page found last: the nodes of an index are far smaller than a
    // page, so that the reads of a search mostly fall in the page before.
    std::uint64_t lastpn = UINT64_MAX;
    bjpage_t *lastpg = nullptr;
    std::vector<unsigned char> img;                // small files: whole contents
    std::map<std::uint64_t, std::uint64_t> dirty;  // and the ranges changed
    // Written in place since the last checkpoint (to be synced by it).
    bool unsynced = false;
    bool detached = false;  // its owner closed it
};

}  // namespace

struct bjrnl_t {
    int fd = -1;            // journal file, -1: slot free
    std::uint32_t gen = 1;  // generation of the transactions being appended
    int slot = 0;           // slot holding gen
    std::uint64_t end = 0;  // where the next transaction goes
    std::vector<std::unique_ptr<bjfile_t>> files;
};

namespace {

bjrnl_t bjv[BJ_MAX];
bjrnl_t *bjcur = nullptr;  // the journal new "r+" files attach to

// The file each block file slot is attached as.
struct bjslot_t {
    bjrnl_t *jp = nullptr;
    bjfile_t *f = nullptr;
};
bjslot_t bjs[BOPEN_MAX];

bjstep_t bjstepfn = nullptr;  // see bjsetstep
std::uint64_t bjident = 0;    // see bjsetident
bjstat_t bjst;                // see bjstats

bool bj_valid(const bjrnl_t *jp)
{
    for (const bjrnl_t &j : bjv)
        if (&j == jp && j.fd >= 0)
            return true;
    return false;
}

int bj_slotof(const BLKFILE *bp)
{
    return static_cast<int>(bp - biob);
}

bool bj_isblk(const BLKFILE *bp)
{
    auto p = reinterpret_cast<std::uintptr_t>(bp);
    auto t = reinterpret_cast<std::uintptr_t>(biob);
    return p >= t && p < t + sizeof biob && (p - t) % sizeof(BLKFILE) == 0 && (bp->flags & (BREAD | BWRITE)) != 0;
}

int bj_sync(int fd)
{
    ++bjst.syncs;
    return datasync(fd);
}

void bj_setidle()
{
    bool busy = bjstepfn != nullptr;
    for (const bjrnl_t &j : bjv)
        busy = busy || j.fd >= 0;
    bj_idle = !busy;
}

// ---- Generation slots ---------------------------------------------------------------

// One generation slot: its generation, the data set's identity and the
// version it was written by.
struct bjgen_t {
    bool ok = false;
    std::uint32_t gen = 0;
    std::uint64_t ident = 0;
    std::uint16_t version = 0;
};

bjgen_t bj_readslot(const unsigned char *p, std::size_t avail)
{
    bjgen_t g;
    if (whole(p, std::min(avail, BJ_SLOT), 0) != BJ_SLOTENTRY || p[8] != IDENT || get(p + 19, 4) != 2)
        return g;
    g.ok = true;
    g.gen = static_cast<std::uint32_t>(get(p + 4, 4));
    g.ident = get(p + 11, 8);
    g.version = static_cast<std::uint16_t>(get(p + HEAD, 2));
    return g;
}

// Slot k of the journal bytes j.
bjgen_t bj_slotat(const std::vector<unsigned char> &j, std::size_t k)
{
    return j.size() > k * BJ_SLOT ? bj_readslot(j.data() + k * BJ_SLOT, j.size() - k * BJ_SLOT) : bjgen_t{};
}

// True when a whole slot of j was written by version v or a later one.
bool bj_slotfrom(const std::vector<unsigned char> &j, std::uint16_t v)
{
    for (std::size_t k = 0; k < 2; ++k) {
        const bjgen_t g = bj_slotat(j, k);
        if (g.ok && g.version >= v)
            return true;
    }
    return false;
}

// True when a slot was written by a newer program.
bool bj_newerslot(const std::vector<unsigned char> &j)
{
    return bj_slotfrom(j, BJ_VERSION + 1);
}

// True when generation a is later than b (they wrap).
bool bj_later(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b) > 0;
}

// The generation in force: the later of the two whole slots of this
// format.  ok false when neither is whole (not a journal of this format).
bjgen_t bj_current(const std::vector<unsigned char> &j, int *slotp)
{
    bjgen_t a = bj_slotat(j, 0), b = bj_slotat(j, 1);
    if (a.ok && a.version < BJ_VERSION)
        a.ok = false;
    if (b.ok && b.version < BJ_VERSION)
        b.ok = false;
    if (a.ok && (!b.ok || !bj_later(b.gen, a.gen))) {
        *slotp = 0;
        return a;
    }
    *slotp = 1;
    return b;
}

// Writes generation gen into slot k of the journal and makes it durable:
// from then on only transactions of gen count.
int bj_writeslot(bjrnl_t *jp, int k, std::uint32_t gen)
{
    std::vector<unsigned char> out;
    unsigned char v[2] = {static_cast<unsigned char>(BJ_VERSION), static_cast<unsigned char>(BJ_VERSION >> 8)};
    entry(out, gen, IDENT, 0, bjident, v, 2);
    out.resize(BJ_SLOT, 0);
    bj_point();
    if (pwriteall(jp->fd, out.data(), out.size(), static_cast<std::uint64_t>(k) * BJ_SLOT) != 0)
        return -1;
    bj_point();
    if (bj_sync(jp->fd) != 0)
        return -1;
    jp->gen = gen;
    jp->slot = k;
    jp->end = BJ_DATA;
    return 0;
}

std::uint32_t bj_nextgen(std::uint32_t gen)
{
    return gen + 1 == 0 ? 1 : gen + 1;
}

// ---- Reading a journal ------------------------------------------------------------------

// What a journal of this format holds.
struct bjscan_t {
    int state = BJ_EMPTY;
    bjgen_t g;
    int slot = 0;
    // The committed transactions of the generation in force, in order.
    std::vector<std::pair<std::size_t, std::size_t>> txns;
};

// The checksum a commit holds of its transaction's n bytes at p: the
// CRC-32 of the entries' own checksums, in order.  (A CRC-32 of the entries
// themselves would not do: each ends with its own CRC-32, after which the
// CRC's state is the same whatever the entry held, so it would tell only
// their lengths.)  False when the bytes are not whole entries of
// generation gen.
bool bj_txnsum(const unsigned char *p, std::size_t n, std::uint32_t gen, std::uint32_t *sump, bool made = false)
{
    std::vector<unsigned char> sums;
    for (std::size_t at = 0; at < n;) {
        // Entries this process has just made are whole: their sizes suffice.
        const std::size_t size =
            made ? HEAD + static_cast<std::size_t>(get(p + at + 19, 4)) + TAIL : whole(p + at, n - at, gen);
        if (size == 0)
            return false;
        sums.insert(sums.end(), p + at + size - TAIL, p + at + size);
        at += size;
    }
    *sump = crc(sums.data(), sums.size());
    return true;
}

// True when the whole commit entry at q of j (generation g) closes the
// transaction that begins at a.
bool bj_closes(const std::vector<unsigned char> &j, std::size_t q, std::uint32_t g, std::uint64_t a)
{
    std::uint32_t sum;
    return a < q && bj_txnsum(j.data() + a, q - static_cast<std::size_t>(a), g, &sum) &&
           sum == get(j.data() + q + HEAD, 4);
}

// True when a whole transaction lies after byte from of j that the
// transactions of generation gen up to byte ts cannot explain: one of gen
// beginning after ts, or one of a later generation (the slot that began
// that generation is lost).  Stale transactions of earlier generations,
// and the commit of a transaction cut short that began at ts or before,
// do not count.  With any set, every whole transaction counts (a journal
// whose slots are both lost).
bool bj_wholeafter(const std::vector<unsigned char> &j, std::size_t from, std::uint32_t gen, std::size_t ts,
                   bool any = false)
{
    for (std::size_t q = from; q + HEAD + 4 + TAIL <= j.size(); ++q) {
        if (get(j.data() + q, 4) != MAGIC || j[q + 8] != COMMIT || get(j.data() + q + 19, 4) != 4)
            continue;
        const auto g = static_cast<std::uint32_t>(get(j.data() + q + 4, 4));
        const std::uint64_t a = get(j.data() + q + 11, 8);
        if (!(any || (g == gen ? a > ts : bj_later(g, gen))) || a < BJ_DATA || a >= q)
            continue;
        if (whole(j.data() + q, j.size() - q, g) != 0 && bj_closes(j, q, g, a))
            return true;
    }
    return false;
}

// Scans the transactions of j (a journal of this format) that the
// generation in force holds.
bjscan_t bj_scan3(const std::vector<unsigned char> &j)
{
    bjscan_t sc;
    sc.g = bj_current(j, &sc.slot);
    if (bj_newerslot(j)) {
        sc.state = BJ_NEWER;
        return sc;
    }
    const std::uint32_t gen = sc.g.gen;
    std::size_t p = BJ_DATA, ts = BJ_DATA, size;
    while (p < j.size() && (size = whole(j.data() + p, j.size() - p, gen)) != 0) {
        if (j[p + 8] == COMMIT) {
            if (get(j.data() + p + 19, 4) != 4 || get(j.data() + p + 11, 8) != ts || !bj_closes(j, p, gen, ts))
                break;
            sc.txns.push_back({ts, p + size});
            ts = p + size;
        }
        p += size;
    }
    // Bytes of this generation after the last commit are a transaction cut
    // short by a crash (nothing it names was written in place).
    const bool rest = p > ts || (p + 8 <= j.size() && get(j.data() + p, 4) == MAGIC && get(j.data() + p + 4, 4) == gen);
    // Whatever stopped the scan (a spoilt first entry too), a whole later
    // transaction behind it is damage: a transaction is only written once
    // the one before it is durable, so one is missing from the middle.
    if (bj_wholeafter(j, p, gen, ts)) {
        sc.state = bjident != 0 && sc.g.ident != 0 && sc.g.ident != bjident ? BJ_FOREIGN : BJ_DAMAGED;
        sc.txns.clear();
        return sc;
    }
    sc.state = !sc.txns.empty() ? BJ_PENDING : rest ? BJ_TORN : BJ_EMPTY;
    // Anything to apply or to drop must belong to this data set: an
    // identity of 0 (none known, none written) matches nothing.
    if (sc.state != BJ_EMPTY && (bjident == 0 || sc.g.ident != bjident)) {
        sc.state = BJ_FOREIGN;
        sc.txns.clear();
    }
    return sc;
}

// True when j is a journal of this format (a whole slot of it, or of a
// later version).
bool bj_isnew(const std::vector<unsigned char> &j)
{
    return bj_slotfrom(j, BJ_VERSION);
}

// Reads the journal file at path (all of it, or its first max bytes) into
// j; 0, or -1 with errno (an absent file reads as empty).
int bj_readfile(const char *path, std::vector<unsigned char> &j, std::size_t max = SIZE_MAX)
{
    j.clear();
    const int fd = bopenreg(path, O_RDONLY, 0);
    if (fd < 0)
        return errno == ENOENT ? 0 : -1;
    struct stat st;
    int rc = fstat(fd, &st);
    if (rc == 0) {
        j.resize(std::min(static_cast<std::size_t>(st.st_size), max));
        rc = preadall(fd, j.data(), j.size(), 0);
    }
    int code = errno;
    close(fd);
    errno = code;
    return rc;
}

// The state of the journal file at path, with its scan when it is of this
// format.  Only the slots and the first page after them are read when they
// show that nothing of the generation in force follows, which is the case
// of every journal closed properly.  With a list of names, a journal whose
// changes to apply or take back name a file that is not listed (see
// listed) is damaged.
int bj_state(const char *path, bjscan_t *scp, std::vector<unsigned char> &j, bool *isnewp, const char *const *names)
{
    if (bj_readfile(path, j, BJ_DATA + BJ_PAGE) != 0)
        return -1;
    *isnewp = bj_isnew(j);
    if (*isnewp) {
        // Quiet: the journal ends at its slots, or a whole entry of an
        // earlier generation begins the transactions (a stale one).  Bytes
        // there that are not a whole entry may be a spoilt first entry of
        // the generation in force and are read whole.
        int slot;
        bjgen_t g = bj_current(j, &slot);
        const bool stale = j.size() > BJ_DATA && whole(j.data() + BJ_DATA, j.size() - BJ_DATA, 0) != 0 &&
                           bj_later(g.gen, static_cast<std::uint32_t>(get(j.data() + BJ_DATA + 4, 4)));
        const bool quiet = g.ok && g.version == BJ_VERSION && !bj_newerslot(j) && (j.size() <= BJ_DATA || stale);
        if (quiet) {
            scp->state = BJ_EMPTY;
            scp->g = g;
            scp->slot = slot;
            return BJ_EMPTY;
        }
    }
    if (bj_readfile(path, j) != 0)
        return -1;
    if (*isnewp) {
        *scp = bj_scan3(j);
        if (names)
            for (const auto &t : scp->txns)
                if (!alllisted(j, t.first, t.second, scp->g.gen, path, names)) {
                    scp->state = BJ_DAMAGED;
                    scp->txns.clear();
                    break;
                }
        return scp->state;
    }
    // No slot of this format is whole: whole transactions of this format
    // behind the slots mean the slot that began them is lost.
    if (bj_wholeafter(j, BJ_DATA, 0, 0, true))
        return BJ_DAMAGED;
    std::size_t end;
    const int state = old_scan(j, bjident, &end);
    if (names && (state == BJ_PENDING || state == BJ_TORN) && end != 0 &&
        !alllisted(j, 0, end, static_cast<std::uint32_t>(get(j.data() + 4, 4)), path, names))
        return BJ_DAMAGED;
    return state;
}

// Writes the committed transactions of sc (in j) into their files (those
// of path's folder on the list names) and makes the files durable.
int bj_replay(const std::vector<unsigned char> &j, const bjscan_t &sc, const char *path, const char *const *names)
{
    std::map<std::string, int> open;  // every file written, by name
    int rc = 0, code = 0;
    for (const auto &t : sc.txns) {
        std::map<std::uint16_t, int> ids;
        for (std::size_t p = t.first; rc == 0 && p < t.second;) {
            const unsigned char *e = j.data() + p;
            const std::size_t size = whole(e, t.second - p, sc.g.gen);
            const std::uint8_t type = e[8];
            const auto id = static_cast<std::uint16_t>(get(e + 9, 2));
            const std::uint64_t a = get(e + 11, 8), n = get(e + 19, 4);
            p += size;
            if (type == FILEENT) {
                const std::string name = listed(e + HEAD, n, path, names);
                if (name.empty()) {
                    rc = -1;
                    code = BE_JDAMAGE;
                    break;
                }
                auto it = open.find(name);
                if (it == open.end()) {
                    int fd = openrw(name.c_str());
                    if (fd < 0) {
                        rc = -1;
                        code = errno;
                        break;
                    }
                    it = open.emplace(name, fd).first;
                }
                ids[id] = it->second;
                continue;
            }
            if (type != RANGE && type != LENGTH)
                continue;
            auto it = ids.find(id);
            if (it == ids.end()) {
                rc = -1;
                code = BE_PANIC;
                break;
            }
            bj_point();
            if (type == RANGE ? pwriteall(it->second, e + HEAD, n, a) != 0
                              : ftruncate(it->second, static_cast<off_t>(a)) != 0) {
                rc = -1;
                code = errno;
            }
        }
    }
    for (auto &f : open) {
        if (rc == 0) {
            bj_point();
            if (bj_sync(f.second) != 0) {
                rc = -1;
                code = errno;
            }
        }
        close(f.second);
    }
    return rc == 0 ? 0 : fail(code);
}

// ---- The files of a journal -----------------------------------------------------------------

bjfile_t *bj_findname(bjrnl_t *jp, const std::string &name)
{
    for (auto &f : jp->files)
        if (f->name == name)
            return f.get();
    return nullptr;
}

void bj_dropfile(bjrnl_t *jp, bjfile_t *f)
{
    if (f->slot >= 0) {
        bj_sl[f->slot] = 0;
        bjs[f->slot] = bjslot_t{};
    }
    if (f->fd >= 0)
        close(f->fd);
    for (auto it = jp->files.begin(); it != jp->files.end(); ++it)
        if (it->get() == f) {
            jp->files.erase(it);
            break;
        }
}

// Forgets the transaction under way of f.
void bj_clearchange(bjfile_t *f)
{
    f->changed = false;
    f->pages.clear();
    f->lastpn = UINT64_MAX;
    f->lastpg = nullptr;
    // A small file keeps its room for the next transaction (a file of a
    // few pages changed at every commit need not be allocated, zeroed and
    // faulted in again each time); a large one gives it back.
    f->img.clear();
    if (f->img.capacity() > (std::size_t{4} << 20))
        f->img.shrink_to_fit();
    f->dirty.clear();
    if (f->slot >= 0)
        bj_sl[f->slot] = BJ_SLATT;
}

int bj_checkpoint(bjrnl_t *jp);

// The file of the journal under name, whose descriptor (fd, opened under
// that name) shows which file it is; made when missing.  A file of that
// name the journal knew that is no longer the same file (it was replaced)
// is made durable by a checkpoint and forgotten first.
bjfile_t *bj_file(bjrnl_t *jp, const char *name, int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return nullptr;
    bjfile_t *f = bj_findname(jp, name);
    if (f && (f->dev != st.st_dev || f->ino != st.st_ino)) {
        if (f->changed || bj_checkpoint(jp) != 0) {
            errno = ENGE_INVAL;
            return nullptr;
        }
        f = bj_findname(jp, name);
        if (f)
            bj_dropfile(jp, f);
        f = nullptr;
    }
    if (f)
        return f;
    auto nf = std::unique_ptr<bjfile_t>(new (std::nothrow) bjfile_t);
    if (!nf) {
        errno = ENGE_NOMEM;
        return nullptr;
    }
    nf->name = name;
    nf->dev = st.st_dev;
    nf->ino = st.st_ino;
    nf->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (nf->fd < 0)
        return nullptr;
    jp->files.push_back(std::move(nf));
    return jp->files.back().get();
}

int bj_attachslot(bjrnl_t *jp, BLKFILE *bp, const char *name)
{
    bjfile_t *f = bj_file(jp, name, bp->fd.i);
    if (!f)
        return -1;
    const int k = bj_slotof(bp);
    if (f->slot >= 0 && f->slot != k) {
        bj_sl[f->slot] = 0;
        bjs[f->slot] = bjslot_t{};
    }
    f->slot = k;
    f->detached = false;
    bjs[k] = bjslot_t{jp, f};
    bj_sl[k] = static_cast<std::uint8_t>(BJ_SLATT | (f->changed ? BJ_SLOV : 0));
    return 0;
}

// ---- A block file's transaction ------------------------------------------------------------------

// The page of f numbered pn as the transaction has it, read from the file
// the first time (bp: its block file).
bjpage_t *bj_page(bjfile_t *f, BLKFILE *bp, std::uint64_t pn)
{
    if (pn == f->lastpn)
        return f->lastpg;
    auto it = f->pages.find(pn);
    if (it != f->pages.end()) {
        f->lastpn = pn;
        f->lastpg = it->second.get();
        return f->lastpg;
    }
    auto pg = std::unique_ptr<bjpage_t>(new (std::nothrow) bjpage_t);
    if (!pg) {
        errno = ENGE_NOMEM;
        return nullptr;
    }
    const std::uint64_t at = pn * BJ_PAGE;
    std::size_t have =
        at < f->baselen ? static_cast<std::size_t>(std::min<std::uint64_t>(BJ_PAGE, f->baselen - at)) : 0;
    if (have != 0 && b_baseread(bp, static_cast<off_t>(at), pg->d, have) != 0)
        return nullptr;
    std::memset(pg->d + have, 0, BJ_PAGE - have);
    pg->lo = BJ_PAGE;
    pg->hi = 0;
    bjpage_t *p = pg.get();
    f->pages.emplace(pn, std::move(pg));
    f->lastpn = pn;
    f->lastpg = p;
    return p;
}

}  // namespace

// ---- Hooks of the block file layer ---------------------------------------------------

bool bj_idle = true;
std::uint8_t bj_sl[BOPEN_MAX];

void bj_point()
{
    if (bjstepfn)
        bjstepfn();
}

namespace {

// Starts the transaction's change of f (bp: its block file) at its first
// write.
int bj_begin(bjfile_t *f, BLKFILE *bp)
{
    if (f->changed)
        return 0;
    std::uint64_t base;
    if (b_baselen(bp, &base) != 0)
        return -1;
    f->baselen = f->len = base;
    f->changed = true;
    bj_sl[f->slot] = BJ_SLATT | BJ_SLOV;
    return 0;
}

}  // namespace

unsigned char *bj_poke(BLKFILE *bp, off_t pos, std::size_t len)
{
    bjfile_t *f = bjs[bj_slotof(bp)].f;
    if (!f || pos < 0 || len == 0)
        return nullptr;
    const auto at = static_cast<std::uint64_t>(pos);
    const auto off = static_cast<std::uint32_t>(at % BJ_PAGE);
    if (off + len > BJ_PAGE || bj_begin(f, bp) != 0)
        return nullptr;
    bjpage_t *pg = bj_page(f, bp, at / BJ_PAGE);
    if (!pg)
        return nullptr;
    pg->lo = std::min(pg->lo, off);
    pg->hi = std::max(pg->hi, off + static_cast<std::uint32_t>(len));
    if (at + len > f->len)
        f->len = at + len;
    return pg->d + off;
}

int bj_write(BLKFILE *bp, off_t pos, const void *buf, std::size_t len)
{
    bjfile_t *f = bjs[bj_slotof(bp)].f;
    if (!f || pos < 0)
        return fail(BE_PANIC);
    if (len == 0)
        return 0;
    if (bj_begin(f, bp) != 0)
        return -1;
    const auto *src = static_cast<const unsigned char *>(buf);
    std::uint64_t at = static_cast<std::uint64_t>(pos);
    const std::uint64_t end = at + len;
    while (at < end) {
        const std::uint64_t pn = at / BJ_PAGE;
        const auto off = static_cast<std::uint32_t>(at % BJ_PAGE);
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(end - at, BJ_PAGE - off));
        bjpage_t *pg = bj_page(f, bp, pn);
        if (!pg)
            return -1;
        std::memcpy(pg->d + off, src, n);
        pg->lo = std::min(pg->lo, off);
        pg->hi = std::max(pg->hi, off + n);
        src += n;
        at += n;
    }
    if (end > f->len)
        f->len = end;
    return 0;
}

int bj_read(BLKFILE *bp, off_t pos, void *buf, std::size_t len)
{
    bjfile_t *f = bjs[bj_slotof(bp)].f;
    if (!f || pos < 0)
        return fail(BE_PANIC);
    auto *dst = static_cast<unsigned char *>(buf);
    std::uint64_t at = static_cast<std::uint64_t>(pos);
    const std::uint64_t end = at + len;
    if (end > f->len)
        return fail(BE_EOF);
    // Runs of pages the transaction has not changed are read from the file
    // in one piece.
    std::uint64_t run = at;
    auto flush = [&](std::uint64_t upto) -> int {
        if (upto <= run)
            return 0;
        unsigned char *d = dst + (run - static_cast<std::uint64_t>(pos));
        const std::uint64_t infile = upto <= f->baselen ? upto : std::max(run, f->baselen);
        if (infile > run && b_baseread(bp, static_cast<off_t>(run), d, static_cast<std::size_t>(infile - run)) != 0)
            return -1;
        if (upto > infile)
            std::memset(d + (infile - run), 0, static_cast<std::size_t>(upto - infile));
        return 0;
    };
    while (at < end) {
        const std::uint64_t pn = at / BJ_PAGE;
        const std::uint64_t off = at % BJ_PAGE;
        const std::uint64_t n = std::min<std::uint64_t>(end - at, BJ_PAGE - off);
        const bjpage_t *pg = nullptr;
        if (pn == f->lastpn) {
            pg = f->lastpg;
        } else {
            auto it = f->pages.find(pn);
            if (it != f->pages.end()) {
                pg = f->lastpg = it->second.get();
                f->lastpn = pn;
            }
        }
        if (pg != nullptr) {
            if (flush(at) != 0)
                return -1;
            std::memcpy(dst + (at - static_cast<std::uint64_t>(pos)), pg->d + off, static_cast<std::size_t>(n));
            run = at + n;
        }
        at += n;
    }
    return flush(end);
}

const unsigned char *bj_peek(BLKFILE *bp, off_t pos, std::size_t len)
{
    bjfile_t *f = bjs[bj_slotof(bp)].f;
    if (!f || pos < 0)
        return nullptr;
    const auto at = static_cast<std::uint64_t>(pos);
    const std::uint64_t pn = at / BJ_PAGE;
    const std::uint64_t off = at % BJ_PAGE;
    if (off + len > BJ_PAGE || at + len > f->len)
        return nullptr;
    if (pn != f->lastpn) {
        auto it = f->pages.find(pn);
        if (it == f->pages.end())
            return nullptr;
        f->lastpn = pn;
        f->lastpg = it->second.get();
    }
    return f->lastpg->d + off;
}

std::uint64_t bj_len(BLKFILE *bp)
{
    const bjfile_t *f = bjs[bj_slotof(bp)].f;
    return f ? f->len : 0;
}

int bj_opened(BLKFILE *bp, const char *filename, const char *mode)
{
    const int k = bj_slotof(bp);
    bjs[k] = bjslot_t{};
    bj_sl[k] = 0;
    if (bjcur && std::strcmp(mode, "r+") == 0)
        return bj_attachslot(bjcur, bp, filename);
    return 0;
}

void bj_closed(BLKFILE *bp)
{
    const int k = bj_slotof(bp);
    bjfile_t *f = bjs[k].f;
    bjrnl_t *jp = bjs[k].jp;
    bjs[k] = bjslot_t{};
    bj_sl[k] = 0;
    if (!f)
        return;
    // The journal keeps what it still has to write or sync of the file.
    f->slot = -1;
    f->detached = true;
    if (!f->changed && !f->unsynced)
        bj_dropfile(jp, f);
}

bool bj_attached(const BLKFILE *bp)
{
    return bjs[bj_slotof(bp)].f != nullptr;
}

namespace {

// ---- Commit and checkpoint ---------------------------------------------------------------------

// The numbers of the pages f's transaction changed, in file order.
std::vector<std::uint64_t> bj_pagenos(const bjfile_t *f)
{
    std::vector<std::uint64_t> pns;
    pns.reserve(f->pages.size());
    for (const auto &p : f->pages)
        pns.push_back(p.first);
    std::sort(pns.begin(), pns.end());
    return pns;
}

// Appends the entries of f's transaction (file number id) to out.
void bj_gather(std::vector<unsigned char> &out, std::uint32_t gen, std::uint16_t id, const bjfile_t *f)
{
    entry(out, gen, FILEENT, id, 0, reinterpret_cast<const unsigned char *>(f->name.data()),
          static_cast<std::uint32_t>(f->name.size()));
    if (f->fdfile) {
        for (const auto &r : f->dirty) {
            const std::uint64_t b = std::min<std::uint64_t>(r.second, f->img.size());
            if (r.first < b)
                entry(out, gen, RANGE, id, r.first, f->img.data() + r.first, static_cast<std::uint32_t>(b - r.first));
        }
        if (f->img.size() != f->baselen)
            entry(out, gen, LENGTH, id, f->img.size(), nullptr, 0);
        return;
    }
    const std::vector<std::uint64_t> pns = bj_pagenos(f);
    for (std::uint64_t pn : pns) {
        const bjpage_t *pg = f->pages.at(pn).get();
        const std::uint64_t a = pn * BJ_PAGE + pg->lo;
        const std::uint64_t b = std::min<std::uint64_t>(pn * BJ_PAGE + pg->hi, f->len);
        if (pg->lo < pg->hi && a < b)
            entry(out, gen, RANGE, id, a, pg->d + pg->lo, static_cast<std::uint32_t>(b - a));
    }
    if (f->len != f->baselen)
        entry(out, gen, LENGTH, id, f->len, nullptr, 0);
}

// Writes f's committed transaction into the file in place (not synced: the
// journal holds it until a checkpoint).
int bj_apply(bjfile_t *f)
{
    bj_point();
    if (f->fdfile) {
        for (const auto &r : f->dirty) {
            const std::uint64_t b = std::min<std::uint64_t>(r.second, f->img.size());
            if (r.first < b &&
                pwriteall(f->fd, f->img.data() + r.first, static_cast<std::size_t>(b - r.first), r.first) != 0)
                return -1;
        }
        if (f->img.size() != f->baselen && ftruncate(f->fd, static_cast<off_t>(f->img.size())) != 0)
            return -1;
        return 0;
    }
    const std::vector<std::uint64_t> pns = bj_pagenos(f);
    BLKFILE *bp = f->slot >= 0 ? &biob[f->slot] : nullptr;
    for (std::uint64_t pn : pns) {
        const bjpage_t *pg = f->pages.at(pn).get();
        // Pages past the file's end are written whole, so that the file has
        // no gap before the bytes the transaction wrote.
        const std::uint32_t lo = pn * BJ_PAGE >= f->baselen ? 0 : pg->lo;
        const std::uint64_t a = pn * BJ_PAGE + lo;
        const std::uint64_t b = std::min<std::uint64_t>(pn * BJ_PAGE + pg->hi, f->len);
        if (lo >= pg->hi || a >= b)
            continue;
        const int rc = bp ? b_basewrite(bp, static_cast<off_t>(a), pg->d + lo, static_cast<std::size_t>(b - a))
                          : pwriteall(f->fd, pg->d + lo, static_cast<std::size_t>(b - a), a);
        if (rc != 0)
            return -1;
    }
    if (!bp && f->len != f->baselen && ftruncate(f->fd, static_cast<off_t>(f->len)) != 0)
        return -1;
    // Appends the handle staged go to the file now, so that the file shows
    // the whole transaction to every other reader, not its overwrites
    // alone.  The buffers are clean: the commit wrote them first.
    if (bp && bsync(bp) != 0)
        return -1;
    return 0;
}

int bj_checkpoint(bjrnl_t *jp)
{
    // Everything written in place since the last checkpoint is made
    // durable; a new generation then makes the journal's transactions
    // stale.
    for (auto &f : jp->files) {
        if (!f->unsynced)
            continue;
        bj_point();
        const int rc = f->slot >= 0 ? b_basesync(&biob[f->slot]) : bj_sync(f->fd);
        if (rc != 0)
            return -1;
        f->unsynced = false;
    }
    for (std::size_t i = jp->files.size(); i-- > 0;) {
        bjfile_t *f = jp->files[i].get();
        if (f->detached && !f->changed)
            bj_dropfile(jp, f);
    }
    if (jp->end == BJ_DATA)
        return 0;
    ++bjst.checkpoints;
    if (bj_writeslot(jp, 1 - jp->slot, bj_nextgen(jp->gen)) != 0)
        return -1;
    // A journal a large transaction grew is cut back to its usual size;
    // what it held is stale now (and harmless should the cut be lost).
    struct stat st;
    if (fstat(jp->fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > 2 * BJ_CKPT &&
        ftruncate(jp->fd, static_cast<off_t>(BJ_CKPT)) != 0)
        return -1;
    return 0;
}

}  // namespace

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
    // A journal holding anything to apply or take back must be recovered
    // first.
    bjscan_t sc;
    std::vector<unsigned char> j;
    bool isnew = false;
    const int state = bj_state(path, &sc, j, &isnew, nullptr);
    if (state < 0)
        return nullptr;
    if (state != BJ_EMPTY) {
        errno = ENGE_INVAL;
        return nullptr;
    }
    struct stat st;
    const bool existed = lstat(path, &st) == 0;
    const int fd = bopenreg(path, O_RDWR | O_CREAT, 0666);
    if (fd < 0)
        return nullptr;
    jp->fd = fd;
    jp->files.clear();
    int rc = 0;
    if (isnew && sc.g.ok && (bjident == 0 || sc.g.ident == bjident)) {
        // Transactions are appended after the slots; what lies there is of
        // earlier generations.
        jp->gen = sc.g.gen;
        jp->slot = sc.slot;
        jp->end = BJ_DATA;
    } else {
        // A new journal (or one of an earlier format, already emptied, or
        // one that names another identity with nothing to apply) starts its
        // first generation.
        const std::uint32_t gen = sc.g.ok ? bj_nextgen(sc.g.gen) : 1;
        rc = (!isnew ? ftruncate(fd, 0) : 0) == 0 ? bj_writeslot(jp, sc.g.ok ? 1 - sc.slot : 0, gen) : -1;
        if (rc == 0 && !existed) {
            const char *slash = std::strrchr(path, '/');
            std::string dir =
                slash ? std::string(path, slash == path ? 1 : static_cast<std::size_t>(slash - path)) : ".";
            rc = bsyncdir(dir.c_str());
        }
    }
    if (rc != 0) {
        int code = errno;
        close(fd);
        jp->fd = -1;
        errno = code;
        return nullptr;
    }
    bjcur = jp;
    bj_setidle();
    return jp;
}

int bjclose(bjrnl_t *jp)
{
    if (!bj_valid(jp))
        return fail(ENGE_INVAL);
    // What was not committed is dropped: it was never written.  The block
    // files still open forget their buffers of it.
    for (auto &f : jp->files) {
        if (f->changed)
            bj_clearchange(f.get());
        if (f->slot >= 0)
            b_discard(&biob[f->slot]);
    }
    int rc = bj_checkpoint(jp);
    int code = errno;
    for (int k = 0; k < BOPEN_MAX; ++k)
        if (bjs[k].jp == jp) {
            bjs[k] = bjslot_t{};
            bj_sl[k] = 0;
        }
    for (auto &f : jp->files)
        if (f->fd >= 0)
            close(f->fd);
    jp->files.clear();
    if (bjcur == jp)
        bjcur = nullptr;
    if (close(jp->fd) != 0 && rc == 0) {
        rc = -1;
        code = errno;
    }
    jp->fd = -1;
    bj_setidle();
    return rc == 0 ? 0 : fail(code);
}

int bjattach(bjrnl_t *jp, BLKFILE *bp, const char *name)
{
    if (!bj_valid(jp) || !bj_isblk(bp) || !name)
        return fail(ENGE_INVAL);
    if (!(bp->flags & BWRITE))
        return fail(BE_NOPEN);
    if (bjs[bj_slotof(bp)].f)
        return bjs[bj_slotof(bp)].jp == jp && bjs[bj_slotof(bp)].f->name == name ? 0 : fail(ENGE_INVAL);
    // What the file's buffers hold was written before it joined.
    if (bsync(bp) != 0)
        return -1;
    return bj_attachslot(jp, bp, name);
}

int bjcommit(bjrnl_t *jp)
{
    if (!bj_valid(jp))
        return fail(ENGE_INVAL);
    // The buffers of the open files give their changes to the transaction.
    for (int k = 0; k < BOPEN_MAX; ++k)
        if (bjs[k].jp == jp && (biob[k].flags & BWRITE) && bsync(&biob[k]) != 0)
            return -1;
    std::vector<unsigned char> out;
    std::uint16_t id = 0;
    for (auto &f : jp->files)
        if (f->changed)
            bj_gather(out, jp->gen, id++, f.get());
    if (id == 0)
        return 0;
    // The commit point: the transaction's entries, closed by the checksum
    // of all of them, are durable.
    std::uint32_t c = 0;
    bj_txnsum(out.data(), out.size(), jp->gen, &c, true);
    unsigned char cb[4];
    for (int i = 0; i < 4; ++i)
        cb[i] = static_cast<unsigned char>(c >> (8 * i));
    entry(out, jp->gen, COMMIT, 0, jp->end, cb, 4);
    // A journal file that must grow grows by a good step of zeros in the
    // same write: most commits then overwrite bytes the file has, whose
    // sync need not write the file's length and blocks anew.
    const std::size_t size = out.size();
    struct stat st;
    if (fstat(jp->fd, &st) != 0)
        return -1;
    const auto have = static_cast<std::uint64_t>(st.st_size);
    if (jp->end + size > have)
        out.resize(static_cast<std::size_t>(std::max(jp->end + size, have + BJ_GROW) - jp->end), 0);
    bj_point();
    if (pwriteall(jp->fd, out.data(), out.size(), jp->end) != 0)
        return -1;
    bj_point();
    if (bj_sync(jp->fd) != 0)
        return -1;
    out.resize(size);
    jp->end += size;
    ++bjst.commits;
    bjst.bytes += out.size();
    // Then the files take the changes in place.
    for (auto &f : jp->files)
        if (f->changed) {
            if (bj_apply(f.get()) != 0)
                return -1;
            f->unsynced = true;
            bj_clearchange(f.get());
        }
    if (jp->end >= BJ_CKPT)
        return bj_checkpoint(jp);
    return 0;
}

int bjcheckpoint(bjrnl_t *jp)
{
    if (!bj_valid(jp))
        return fail(ENGE_INVAL);
    return bj_checkpoint(jp);
}

int bjrecover(const char *path, const char *const *names)
{
    if (!path || !names)
        return fail(ENGE_INVAL);
    bjscan_t sc;
    std::vector<unsigned char> j;
    bool isnew = false;
    const int state = bj_state(path, &sc, j, &isnew, names);
    if (state < 0)
        return -1;
    // A journal that is damaged, from another data set or from a newer
    // program is refused, and nothing is changed.
    static const int refusal[] = {0, 0, 0, BE_JDAMAGE, BE_JFOREIGN, BE_JNEWER};
    if (state >= BJ_DAMAGED)
        return fail(refusal[state]);
    if (state == BJ_EMPTY && (isnew || j.empty()))
        return 0;
    int fd = openrw(path);
    if (fd < 0)
        return -1;
    int rc = 0;
    if (isnew) {
        // The committed transactions are written into their files, which
        // are made durable; a new generation then makes the journal stale.
        rc = bj_replay(j, sc, path, names);
        if (rc == 0) {
            bjrnl_t tmp;
            tmp.fd = fd;
            rc = bj_writeslot(&tmp, 1 - sc.slot, bj_nextgen(sc.g.gen));
        }
    } else {
        std::size_t end = 0;
        old_scan(j, bjident, &end);
        j.resize(end);
        if (state != BJ_EMPTY)
            rc = old_undo(j, path, names);
        if (rc == 0) {
            bj_point();
            rc = ftruncate(fd, 0) == 0 && bj_sync(fd) == 0 ? 0 : -1;
        }
    }
    int code = errno;
    close(fd);
    return rc == 0 ? 0 : fail(code);
}

int bjexamine(const char *path, const char *const *names)
{
    if (!path)
        return fail(ENGE_INVAL);
    bjscan_t sc;
    std::vector<unsigned char> j;
    bool isnew = false;
    return bj_state(path, &sc, j, &isnew, names);
}

void bjsetident(std::uint64_t id)
{
    bjident = id;
}

std::uint64_t bjgetident()
{
    return bjident;
}

int bjpending(const char *path)
{
    const int state = bjexamine(path);
    if (state < 0)
        return -1;
    return state == BJ_EMPTY ? 0 : 1;
}

// ---- Files written with system calls -------------------------------------------------------------

namespace {

// The file fd (opened under name) as a file of the journal written with
// bjfdwrite, its transaction begun: its whole contents are read.
bjfile_t *bj_fdfile(bjrnl_t *jp, int fd, const char *name)
{
    bjfile_t *f = bj_file(jp, name, fd);
    if (!f)
        return nullptr;
    if (f->slot >= 0) {
        errno = ENGE_INVAL;
        return nullptr;
    }
    f->fdfile = true;
    f->detached = false;
    return f;
}

int bj_fdbegin(bjfile_t *f)
{
    if (f->changed)
        return 0;
    struct stat st;
    if (fstat(f->fd, &st) != 0)
        return -1;
    f->baselen = static_cast<std::uint64_t>(st.st_size);
    try {
        f->img.resize(f->baselen);
    } catch (const std::bad_alloc &) {
        return fail(ENGE_NOMEM);
    }
    if (f->baselen != 0 && preadall(f->fd, f->img.data(), f->img.size(), 0) != 0)
        return -1;
    f->changed = true;
    return 0;
}

void bj_mark(std::map<std::uint64_t, std::uint64_t> &s, std::uint64_t a, std::uint64_t b)
{
    if (a >= b)
        return;
    auto it = s.upper_bound(a);
    if (it != s.begin()) {
        auto prev = std::prev(it);
        if (prev->second >= a) {
            a = prev->first;
            b = std::max(b, prev->second);
            s.erase(prev);
        }
    }
    while (it != s.end() && it->first <= b) {
        b = std::max(b, it->second);
        it = s.erase(it);
    }
    s[a] = b;
}

}  // namespace

int bjfdattach(bjrnl_t *jp, int fd, const char *name)
{
    if (!bj_valid(jp) || fd < 0 || !name)
        return fail(ENGE_INVAL);
    return bj_fdfile(jp, fd, name) ? 0 : -1;
}

int bjfdwrite(bjrnl_t *jp, int fd, const char *name, std::uint64_t pos, const void *buf, std::size_t len)
{
    if (!bj_valid(jp) || fd < 0 || !name || (!buf && len != 0))
        return fail(ENGE_INVAL);
    bjfile_t *f = bj_fdfile(jp, fd, name);
    if (!f || bj_fdbegin(f) != 0)
        return -1;
    if (len == 0)
        return 0;
    // A write past the end fills the gap with zeros, which the file must
    // get too: it may still hold bytes there that a cut of this
    // transaction removed.
    const std::uint64_t from = std::min<std::uint64_t>(pos, f->img.size());
    try {
        if (f->img.size() < pos + len)
            f->img.resize(pos + len);
    } catch (const std::bad_alloc &) {
        return fail(ENGE_NOMEM);
    }
    std::memcpy(f->img.data() + pos, buf, len);
    bj_mark(f->dirty, from, pos + len);
    return 0;
}

int bjfdtrunc(bjrnl_t *jp, int fd, const char *name, std::uint64_t len)
{
    if (!bj_valid(jp) || fd < 0 || !name)
        return fail(ENGE_INVAL);
    bjfile_t *f = bj_fdfile(jp, fd, name);
    if (!f || bj_fdbegin(f) != 0)
        return -1;
    const std::uint64_t was = f->img.size();
    try {
        f->img.resize(len);
    } catch (const std::bad_alloc &) {
        return fail(ENGE_NOMEM);
    }
    if (len > was)
        bj_mark(f->dirty, was, len);
    return 0;
}

int bjfdclose(bjrnl_t *jp, int fd)
{
    if (!bj_valid(jp) || fd < 0)
        return fail(ENGE_INVAL);
    // The journal writes and syncs the file through its own descriptor.
    struct stat st;
    if (fstat(fd, &st) == 0)
        for (auto &f : jp->files)
            if (f->fdfile && f->dev == st.st_dev && f->ino == st.st_ino) {
                f->detached = true;
                if (!f->changed && !f->unsynced) {
                    bj_dropfile(jp, f.get());
                    break;
                }
            }
    return close(fd) == 0 ? 0 : -1;
}

int bjview(const char *name, const unsigned char **datap, std::uint64_t *lenp)
{
    if (!name || !datap || !lenp)
        return fail(ENGE_INVAL);
    for (bjrnl_t &j : bjv) {
        if (j.fd < 0)
            continue;
        bjfile_t *f = bj_findname(&j, name);
        if (f && f->fdfile && f->changed) {
            *datap = f->img.data();
            *lenp = f->img.size();
            return 1;
        }
    }
    return 0;
}

void bjstats(bjstat_t *sp)
{
    if (sp)
        *sp = bjst;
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
