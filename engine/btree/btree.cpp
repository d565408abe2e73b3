// B-tree index file: table of open indexes, file and node formats, key
// comparison, descent, creation, opening, insertion with shifting and
// splitting, deletion with levelling and merging, cursor, locks and sync.
#include "engine/btree/btree.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/blkfile/xmem.h"

btree_t btb[BTMAX];

namespace {

// Largest node block that can be buffered: the block file keeps the header
// and BTBUFCNT blocks in one area whose size must stay below 65,536 bytes.
constexpr uint32_t BT_MAXNODE = (65535u - BTHDRSIZE) / BTBUFCNT;

// Offset of the header fields written at unlocking: m .. height.
constexpr uint16_t BT_HDRTAIL = 4;
constexpr uint16_t BT_HDRTAILLEN = 26;

inline uint16_t get16(const unsigned char *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t get32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void put16(unsigned char *p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void put32(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline int fail(int code)
{
    errno = code;
    return -1;
}

// Node block size for an order and key size, computed without overflow.
uint64_t bt_nodesize(uint64_t m, uint64_t keysize)
{
    return 10u + (m - 1u) * keysize + 4u * m;
}

// The order and key size can form a node the block file can buffer.
bool bt_shapeok(uint32_t m, uint32_t keysize)
{
    return m >= 3 && keysize >= 1 && m <= 65535 && bt_nodesize(m, keysize) <= BT_MAXNODE;
}

// Fewest keys of a node other than the root.
inline int bt_min(const btree_t *bt)
{
    return (bt->bthdr.m + 1) / 2 - 1;
}

// The handle points exactly at a slot of btb.
bool bt_valid(const btree_t *bt)
{
    uintptr_t p = reinterpret_cast<uintptr_t>(bt);
    uintptr_t b = reinterpret_cast<uintptr_t>(&btb[0]);
    if (bt == nullptr || p < b)
        return false;
    uintptr_t d = p - b;
    return d < sizeof btb && d % sizeof(btree_t) == 0;
}

inline bool bt_isopen(const btree_t *bt)
{
    return (bt->flags & (BTREAD | BTWRITE)) != 0;
}

bool bt_fldok(uint32_t keysize, int16_t fldc, const btfield_t *fldv)
{
    if (keysize < 1 || fldc < 1 || fldv == nullptr)
        return false;
    for (int i = 0; i < fldc; i++) {
        const btfield_t &f = fldv[i];
        if (f.len < 1)
            return false;
        if (static_cast<uint32_t>(f.offset) + f.len > keysize)
            return false;
        if (f.cmp == nullptr)
            return false;
        if ((f.flags & ~(BTFASC | BTFDESC)) != 0)
            return false;
    }
    return true;
}

void bt_unpackhdr(const unsigned char *b, bthdr_t *h)
{
    h->flh = get32(b + 0);
    h->m = get16(b + 4);
    h->keysize = get16(b + 6);
    h->flags = get16(b + 8);
    h->root = get32(b + 10);
    h->first = get32(b + 14);
    h->last = get32(b + 18);
    h->keycnt = get32(b + 22);
    h->height = get32(b + 26);
}

// Packs the header fields from m to height (26 bytes).
void bt_packtail(const bthdr_t *h, unsigned char *b)
{
    put16(b + 0, h->m);
    put16(b + 2, h->keysize);
    put16(b + 4, h->flags);
    put32(b + 6, h->root);
    put32(b + 10, h->first);
    put32(b + 14, h->last);
    put32(b + 18, h->keycnt);
    put32(b + 22, h->height);
}

inline unsigned char *bt_key(const btree_t *bt, const btnode_t *nd, int i)
{
    return nd->keyv + static_cast<size_t>(i) * bt->bthdr.keysize;
}

// One field compared as f.cmp would; the 32-bit integer comparisons of
// this file are done in place.
inline int bt_fldcmp(const btfield_t &f, const unsigned char *a, const unsigned char *b)
{
    if (f.cmp == btcmpu32) {
        uint32_t x = get32(a), y = get32(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (f.cmp == btcmps32) {
        int32_t x = static_cast<int32_t>(get32(a)), y = static_cast<int32_t>(get32(b));
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return f.cmp(a, b, f.len);
}

int bt_cmp(const btree_t *bt, const unsigned char *a, const unsigned char *b)
{
    for (int i = 0; i < bt->fldc; i++) {
        const btfield_t &f = bt->fldv[i];
        int r = bt_fldcmp(f, a + f.offset, b + f.offset);
        if (r != 0) {
            if (f.flags & BTFDESC)
                return r > 0 ? -1 : 1;
            return r;
        }
    }
    return 0;
}

void bt_ndclear(const btree_t *bt, btnode_t *nd)
{
    nd->lsib = nd->rsib = 0;
    nd->n = 0;
    if (nd->keyv)
        std::memset(nd->keyv, 0, static_cast<size_t>(bt->bthdr.m) * bt->bthdr.keysize);
    if (nd->childv)
        std::memset(nd->childv, 0, (static_cast<size_t>(bt->bthdr.m) + 1) * sizeof(bpos_t));
}

void bt_ndcopy(const btree_t *bt, btnode_t *dst, const btnode_t *src)
{
    dst->lsib = src->lsib;
    dst->rsib = src->rsib;
    dst->n = src->n;
    std::memcpy(dst->keyv, src->keyv, static_cast<size_t>(src->n) * bt->bthdr.keysize);
    std::memcpy(dst->childv, src->childv, (static_cast<size_t>(src->n) + 1) * sizeof(bpos_t));
}

// Reads node block bn and stores where its bytes are: in the block file's
// buffer when it has buffers (valid until its next call), otherwise in
// the temporary node block.
int bt_blkget(btree_t *bt, bpos_t bn, const unsigned char **bpp)
{
    if (bt->bp->bufcnt == 0) {
        if (bgetb(bt->bp, bn, bt->blkp) != 0)
            return -1;
        *bpp = bt->blkp;
        return 0;
    }
    const void *p;
    if (bgetbp(bt->bp, bn, &p) != 0)
        return -1;
    *bpp = static_cast<const unsigned char *>(p);
    return 0;
}

// Reads node block bn into nd.  A node claiming more than m - 1 keys, or a
// negative count, is refused as damage; so is the block number 0.
int bt_ndread(btree_t *bt, bpos_t bn, btnode_t *nd)
{
    if (bn == 0)
        return fail(BTE_PANIC);
    const unsigned char *b;
    if (bt_blkget(bt, bn, &b) != 0)
        return -1;
    int n = static_cast<int16_t>(get16(b + 8));
    int m = bt->bthdr.m;
    if (n < 0 || n > m - 1)
        return fail(BTE_PANIC);
    nd->lsib = get32(b + 0);
    nd->rsib = get32(b + 4);
    nd->n = static_cast<int16_t>(n);
    size_t ks = bt->bthdr.keysize;
    std::memcpy(nd->keyv, b + 10, static_cast<size_t>(n) * ks);
    const unsigned char *c = b + 10 + static_cast<size_t>(m - 1) * ks;
    for (int i = 0; i <= n; i++)
        nd->childv[i] = get32(c + 4 * i);
    return 0;
}

// Writes nd to block bn; the slots beyond n are written as zeros.
int bt_ndwrite(btree_t *bt, bpos_t bn, const btnode_t *nd)
{
    bt->spok = false;
    int m = bt->bthdr.m;
    if (bn == 0 || nd->n < 0 || nd->n > m - 1)
        return fail(BTE_PANIC);
    unsigned char *b;
    bool inplace = bt->bp->bufcnt != 0;
    if (inplace) {
        void *p;
        if (bputbp(bt->bp, bn, &p) != 0)
            return -1;
        b = static_cast<unsigned char *>(p);
    } else {
        b = bt->blkp;
    }
    size_t ks = bt->bthdr.keysize;
    size_t n = static_cast<size_t>(nd->n);
    put32(b + 0, nd->lsib);
    put32(b + 4, nd->rsib);
    put16(b + 8, static_cast<uint16_t>(nd->n));
    std::memcpy(b + 10, nd->keyv, n * ks);
    std::memset(b + 10 + n * ks, 0, (static_cast<size_t>(m - 1) - n) * ks);
    unsigned char *c = b + 10 + static_cast<size_t>(m - 1) * ks;
    for (size_t i = 0; i <= n; i++)
        put32(c + 4 * i, nd->childv[i]);
    std::memset(c + 4 * (n + 1), 0, 4 * (static_cast<size_t>(m) - n - 1));
    return inplace ? 0 : bputb(bt->bp, bn, b);
}

// Overwrites the lsib field (4 bytes at offset 0) of block bn.
int bt_setlsib(btree_t *bt, bpos_t bn, bpos_t lsib)
{
    bt->spok = false;
    unsigned char b[4];
    put32(b, lsib);
    return bputbf(bt->bp, bn, 0, b, 4);
}

// Compares as bt_cmp and raises *dec to the index of the field that
// decided the result (the last field when the keys are equal): the result
// depends on the bytes of fields 0 to that index only.
inline int bt_cmpdec(const btree_t *bt, const unsigned char *a, const unsigned char *b, int *dec)
{
    const int fc = bt->fldc;
    for (int i = 0; i < fc; i++) {
        const btfield_t &f = bt->fldv[i];
        int r = bt_fldcmp(f, a + f.offset, b + f.offset);
        if (r != 0) {
            if (i > *dec)
                *dec = i;
            if (f.flags & BTFDESC)
                return r > 0 ? -1 : 1;
            return r;
        }
    }
    if (fc - 1 > *dec)
        *dec = fc - 1;
    return 0;
}

// True when every key field is an ascending unsigned 32-bit integer.
inline bool bt_allu32(const btree_t *bt)
{
    for (int i = 0; i < bt->fldc; i++)
        if (bt->fldv[i].cmp != btcmpu32 || (bt->fldv[i].flags & BTFDESC))
            return false;
    return true;
}

// Searches a node: returns 1 (found) or 0 with *idx the index (from 1) of
// the equal key or of the first key after the search key (n + 1 if none).
// Keys in a node are strictly ascending, so a binary search finds the same
// place as a scan from key 1 upwards.  *dec is raised as by bt_cmpdec.
int bt_keysearch(const btree_t *bt, const unsigned char *keys, int n, const unsigned char *key, int *idx, int *dec)
{
    size_t ks = bt->bthdr.keysize;
    int lo = 0, hi = n;
    const btfield_t *f = bt->fldv;
    if (n > 0 && n <= 16 && bt->fldc == 2 && f[0].offset == 0 && f[1].offset == 4 && bt_allu32(bt)) {
        // A small node whose keys are two such fields one after the other (a
        // value and the record position of the multi-index file): each key is
        // compared as one 64-bit number and the smaller ones counted, so the
        // comparisons neither branch nor wait on each other as halving steps
        // do.  The second field decides a comparison when the first fields are
        // equal.
        auto wide = [](const unsigned char *k) { return static_cast<uint64_t>(get32(k)) << 32 | get32(k + 4); };
        const uint64_t want = wide(key);
        const uint32_t first = get32(key);
        bool second = false;
        int at = 0;
        for (int i = 0; i < n; i++) {
            const unsigned char *k = keys + static_cast<size_t>(i) * ks;
            second |= get32(k) == first;
            at += wide(k) < want ? 1 : 0;
        }
        int found = 0;
        if (at < n) {
            const unsigned char *q = keys + static_cast<size_t>(at) * ks;
            second |= get32(q) == first;
            found = wide(q) == want ? 1 : 0;
        }
        const int d = second ? 1 : 0;
        if (d > *dec)
            *dec = d;
        *idx = at + 1;
        return found;
    }
    if (bt_allu32(bt)) {
        // Every field an ascending unsigned 32-bit integer (the multi-index
        // file's keys of such values): the same search, compared in place.
        const int fc = bt->fldc;
        const btfield_t *fv = bt->fldv;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            const unsigned char *k = keys + static_cast<size_t>(mid) * ks;
            int c = 0, i = 0;
            for (; i < fc; i++) {
                uint32_t x = get32(k + fv[i].offset), y = get32(key + fv[i].offset);
                if (x != y) {
                    c = x < y ? -1 : 1;
                    break;
                }
            }
            if (c < 0) {
                lo = mid + 1;
            } else if (c == 0) {
                if (fc - 1 > *dec)
                    *dec = fc - 1;
                *idx = mid + 1;
                return 1;
            } else {
                hi = mid;
            }
            if (i > *dec)
                *dec = i;
        }
        *idx = lo + 1;
        return 0;
    }
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        int c = bt_cmpdec(bt, keys + static_cast<size_t>(mid) * ks, key, dec);
        if (c < 0) {
            lo = mid + 1;
        } else if (c == 0) {
            *idx = mid + 1;
            return 1;
        } else {
            hi = mid;
        }
    }
    *idx = lo + 1;
    return 0;
}

// Records what a descent for key depended on: dec is the last field that
// decided a comparison, -1 when none was made, fldc when the key was found.
void bt_pathkeep(btree_t *bt, const unsigned char *key, int dec)
{
    std::memcpy(bt->spkey, key, bt->bthdr.keysize);
    bt->spdec = static_cast<int16_t>(dec);
    bt->spok = true;
}

// Descends from the root to the leaf where the key is or would be; fills
// the search path and the current-node copy and sets the cursor.  Returns
// 1 found, 0 not found, -1 on failure.  A descent that succeeds records
// its key and the fields its comparisons depended on (bt_pathfits).
int bt_descend(btree_t *bt, const unsigned char *key)
{
    bt->spok = false;
    uint32_t h = bt->bthdr.height;
    bt->sp[h].node = 0;
    bt->sp[h].key = 0;
    bt->cbtpos.node = 0;
    bt->cbtpos.key = 0;
    bpos_t blk = bt->bthdr.root;
    if (blk == 0) {
        bt_pathkeep(bt, key, -1);
        return 0;
    }
    int found = 0, idx = 0, dec = -1;
    int m = bt->bthdr.m;
    const size_t chof = 10 + static_cast<size_t>(m - 1) * bt->bthdr.keysize;
    for (uint32_t level = h; level >= 1; level--) {
        cbkpos_t &e = bt->sp[level - 1];
        e.node = blk;
        e.key = 0;
        if (level == 1) {
            if (bt_ndread(bt, blk, bt->cbtnp) != 0)
                return -1;
            found = bt_keysearch(bt, bt->cbtnp->keyv, bt->cbtnp->n, key, &idx, &dec);
            e.key = static_cast<uint16_t>(idx + found);
            break;
        }
        // Inner nodes are searched in the block as read; only the leaf is
        // unpacked into the current-node copy.
        const unsigned char *b;
        if (bt_blkget(bt, blk, &b) != 0)
            return -1;
        int n = static_cast<int16_t>(get16(b + 8));
        if (n < 0 || n > m - 1)
            return fail(BTE_PANIC);
        found = bt_keysearch(bt, b + 10, n, key, &idx, &dec);
        e.key = static_cast<uint16_t>(idx + found);
        blk = get32(b + chof + 4 * static_cast<size_t>(e.key - 1));
        if (blk == 0)
            return fail(BTE_PANIC);
    }
    bt->cbtpos.node = blk;
    bt->cbtpos.key = static_cast<uint16_t>(idx);
    bt_pathkeep(bt, key, found ? bt->fldc : dec);
    return found;
}

// True when the last descent did not find its key and a descent for key
// would make exactly the same comparisons with the same results: nothing
// was written since, and key agrees byte for byte with the key of that
// descent in every field that decided one of its comparisons.  (In the
// unique-value check of the multi-index file the search key and the key
// inserted differ only in the record position that follows the value.)
bool bt_pathfits(const btree_t *bt, const unsigned char *key)
{
    if (!bt->spok || bt->spdec >= bt->fldc)
        return false;
    for (int i = 0; i <= bt->spdec; i++) {
        const btfield_t &f = bt->fldv[i];
        // The 32-bit comparisons read 4 bytes whatever the field's length.
        size_t len = f.len;
        if ((f.cmp == btcmpu32 || f.cmp == btcmps32) && len < 4) {
            len = 4;
            if (f.offset + len > bt->bthdr.keysize)
                return false;
        }
        if (std::memcmp(key + f.offset, bt->spkey + f.offset, len) != 0)
            return false;
    }
    return true;
}

inline void bt_curclear(btree_t *bt)
{
    bt->cbtpos.node = 0;
    bt->cbtpos.key = 0;
}

// Inserts key (with child number ch to its right) at index idx of nd.
int bt_ndins(btree_t *bt, btnode_t *nd, int idx, const unsigned char *key, bpos_t ch)
{
    int n = nd->n;
    if (n >= bt->bthdr.m || idx < 1 || idx > n + 1)
        return fail(BTE_PANIC);
    size_t ks = bt->bthdr.keysize;
    std::memmove(bt_key(bt, nd, idx), bt_key(bt, nd, idx - 1), static_cast<size_t>(n - idx + 1) * ks);
    std::memcpy(bt_key(bt, nd, idx - 1), key, ks);
    std::memmove(&nd->childv[idx + 1], &nd->childv[idx], static_cast<size_t>(n - idx + 1) * sizeof(bpos_t));
    nd->childv[idx] = ch;
    nd->n = static_cast<int16_t>(n + 1);
    return 0;
}

// Removes key idx and the child to its right from nd.
void bt_nddel(btree_t *bt, btnode_t *nd, int idx)
{
    int n = nd->n;
    size_t ks = bt->bthdr.keysize;
    std::memmove(bt_key(bt, nd, idx - 1), bt_key(bt, nd, idx), static_cast<size_t>(n - idx) * ks);
    std::memmove(&nd->childv[idx], &nd->childv[idx + 1], static_cast<size_t>(n - idx) * sizeof(bpos_t));
    nd->n = static_cast<int16_t>(n - 1);
}

// Levels the neighbours L and R under parent P, whose key p lies between
// them.  When track is given it holds, on entry, the 0-based place of one
// key in the sequence of L's and R's keys (leaves only) and receives 0 if
// that key ends in L or 1 if in R, with its new index (from 1) in *tidx.
int bt_level(btree_t *bt, btnode_t *L, btnode_t *R, btnode_t *P, int p, bpos_t pblk, int *track, int *tidx)
{
    size_t ks = bt->bthdr.keysize;
    int l = L->n, r = R->n;
    if (p < 1 || p > P->n)
        return fail(BTE_PANIC);
    bpos_t lblk = P->childv[p - 1], rblk = P->childv[p];
    if (L->childv[0] == 0) {
        int t = l + r;
        int big = (t + 1) / 2;
        int nl = l > r ? big : t - big;
        if (nl > bt->bthdr.m - 1 || t - nl > bt->bthdr.m - 1)
            return fail(BTE_PANIC);
        std::memcpy(bt->seqk, L->keyv, static_cast<size_t>(l) * ks);
        std::memcpy(bt->seqk + static_cast<size_t>(l) * ks, R->keyv, static_cast<size_t>(r) * ks);
        std::memcpy(L->keyv, bt->seqk, static_cast<size_t>(nl) * ks);
        std::memcpy(R->keyv, bt->seqk + static_cast<size_t>(nl) * ks, static_cast<size_t>(t - nl) * ks);
        L->n = static_cast<int16_t>(nl);
        R->n = static_cast<int16_t>(t - nl);
        for (int i = 0; i <= L->n; i++)
            L->childv[i] = 0;
        for (int i = 0; i <= R->n; i++)
            R->childv[i] = 0;
        std::memcpy(bt_key(bt, P, p - 1), R->keyv, ks);
        if (track) {
            if (*track < nl) {
                *tidx = *track + 1;
                *track = 0;
            } else {
                *tidx = *track - nl + 1;
                *track = 1;
            }
        }
    } else {
        int t = l + r + 1;
        int nl = t / 2;
        int nr = t - nl - 1;
        if (nl > bt->bthdr.m - 1 || nr > bt->bthdr.m - 1)
            return fail(BTE_PANIC);
        unsigned char *q = bt->seqk;
        std::memcpy(q, L->keyv, static_cast<size_t>(l) * ks);
        q += static_cast<size_t>(l) * ks;
        std::memcpy(q, bt_key(bt, P, p - 1), ks);
        q += ks;
        std::memcpy(q, R->keyv, static_cast<size_t>(r) * ks);
        std::memcpy(bt->seqc, L->childv, (static_cast<size_t>(l) + 1) * sizeof(bpos_t));
        std::memcpy(bt->seqc + l + 1, R->childv, (static_cast<size_t>(r) + 1) * sizeof(bpos_t));
        std::memcpy(L->keyv, bt->seqk, static_cast<size_t>(nl) * ks);
        std::memcpy(L->childv, bt->seqc, (static_cast<size_t>(nl) + 1) * sizeof(bpos_t));
        std::memcpy(bt_key(bt, P, p - 1), bt->seqk + static_cast<size_t>(nl) * ks, ks);
        std::memcpy(R->keyv, bt->seqk + static_cast<size_t>(nl + 1) * ks, static_cast<size_t>(nr) * ks);
        std::memcpy(R->childv, bt->seqc + nl + 1, (static_cast<size_t>(nr) + 1) * sizeof(bpos_t));
        L->n = static_cast<int16_t>(nl);
        R->n = static_cast<int16_t>(nr);
    }
    if (bt_ndwrite(bt, lblk, L) != 0)
        return -1;
    if (bt_ndwrite(bt, rblk, R) != 0)
        return -1;
    return bt_ndwrite(bt, pblk, P);
}

// Splits nd (m keys, at block b) into itself and a new right-hand node nw.
// The raised key goes to bt->keyp, its child number to *raisedch.  When
// track is given it holds the 0-based place of one key of a leaf and
// receives 0 / 1 for the left / new node with the index in *tidx.
int bt_split(btree_t *bt, btnode_t *nd, bpos_t b, btnode_t *nw, bpos_t *raisedch, int *track, int *tidx)
{
    size_t ks = bt->bthdr.keysize;
    bpos_t nb;
    if (bflpop(bt->bp, &nb) != 0)
        return -1;
    bool leaf = nd->childv[0] == 0;
    nw->lsib = b;
    nw->rsib = nd->rsib;
    if (nw->rsib != 0) {
        if (bt_setlsib(bt, nw->rsib, nb) != 0) {
            int e = errno;
            bflpush(bt->bp, &nb);
            return fail(e);
        }
    } else if (leaf) {
        bt->bthdr.last = nb;
    }
    nd->rsib = nb;
    int n = nd->n;
    int k = n / 2 + 1;
    std::memcpy(bt->keyp, bt_key(bt, nd, k - 1), ks);
    *raisedch = nb;
    if (leaf) {
        int cnt = n - k + 1;
        std::memcpy(nw->keyv, bt_key(bt, nd, k - 1), static_cast<size_t>(cnt) * ks);
        nw->n = static_cast<int16_t>(cnt);
        for (int i = 0; i <= cnt; i++)
            nw->childv[i] = 0;
        if (track) {
            if (*track < k - 1) {
                *tidx = *track + 1;
                *track = 0;
            } else {
                *tidx = *track - (k - 1) + 1;
                *track = 1;
            }
        }
    } else {
        int cnt = n - k;
        std::memcpy(nw->keyv, bt_key(bt, nd, k), static_cast<size_t>(cnt) * ks);
        std::memcpy(nw->childv, &nd->childv[k], (static_cast<size_t>(cnt) + 1) * sizeof(bpos_t));
        nw->n = static_cast<int16_t>(cnt);
    }
    nd->n = static_cast<int16_t>(k - 1);
    if (bt_ndwrite(bt, b, nd) != 0)
        return -1;
    return bt_ndwrite(bt, nb, nw);
}

// Puts a new root above the old one (or a first root) holding the key at
// bt->keyp with child number ch to its right.  nd is working memory.
int bt_grow(btree_t *bt, btnode_t *nd, bpos_t ch)
{
    bthdr_t &h = bt->bthdr;
    if (h.height + 1 > BTMAXHEIGHT)
        return fail(BTE_PANIC);
    bpos_t nb;
    if (bflpop(bt->bp, &nb) != 0)
        return -1;
    bpos_t oldroot = h.root;
    uint32_t oldheight = h.height;
    h.root = nb;
    bt->sp[h.height].node = nb;
    bt->sp[h.height].key = 1;
    h.height++;
    bt->sp[h.height].node = 0;
    bt->sp[h.height].key = 0;
    nd->lsib = nd->rsib = 0;
    nd->n = 1;
    nd->childv[0] = oldroot;
    std::memcpy(nd->keyv, bt->keyp, h.keysize);
    nd->childv[1] = ch;
    if (bt_ndwrite(bt, nb, nd) != 0) {
        int e = errno;
        h.root = oldroot;
        h.height = oldheight;
        bt->sp[h.height].node = 0;
        bt->sp[h.height].key = 0;
        bflpush(bt->bp, &nb);
        return fail(e);
    }
    if (oldroot == 0)
        h.first = h.last = nb;
    return 0;
}

// Merges R into L (parent P, parent key p between them) and gives R's
// block back to the free list; L is written, P only changed in memory.
int bt_merge(btree_t *bt, btnode_t *L, btnode_t *R, btnode_t *P, int p)
{
    size_t ks = bt->bthdr.keysize;
    if (p < 1 || p > P->n)
        return fail(BTE_PANIC);
    bpos_t lblk = R->lsib, rblk = L->rsib;
    if (lblk != P->childv[p - 1] || rblk != P->childv[p])
        return fail(BTE_PANIC);
    bool leaf = L->childv[0] == 0;
    int total = L->n + R->n + (leaf ? 0 : 1);
    if (total > bt->bthdr.m - 1)
        return fail(BTE_PANIC);
    if (!leaf) {
        std::memcpy(bt_key(bt, L, L->n), bt_key(bt, P, p - 1), ks);
        L->childv[L->n + 1] = R->childv[0];
        L->n++;
        std::memcpy(bt_key(bt, L, L->n), R->keyv, static_cast<size_t>(R->n) * ks);
        std::memcpy(&L->childv[L->n + 1], &R->childv[1], static_cast<size_t>(R->n) * sizeof(bpos_t));
    } else {
        std::memcpy(bt_key(bt, L, L->n), R->keyv, static_cast<size_t>(R->n) * ks);
        for (int i = 0; i <= R->n; i++)
            L->childv[L->n + i] = 0;
    }
    L->n = static_cast<int16_t>(L->n + R->n);
    if (bflpush(bt->bp, &rblk) != 0)
        return -1;
    L->rsib = R->rsib;
    if (L->rsib != 0) {
        if (bt_setlsib(bt, L->rsib, lblk) != 0)
            return -1;
    } else if (leaf) {
        bt->bthdr.last = lblk;
    }
    bt_nddel(bt, P, p);
    return bt_ndwrite(bt, lblk, L);
}

// Removes the empty root nd (at block b): its child 0 becomes the root.
int bt_shrink(btree_t *bt, btnode_t *nd, bpos_t b)
{
    bthdr_t &h = bt->bthdr;
    bpos_t oldroot = h.root;
    uint32_t oldheight = h.height;
    h.root = nd->childv[0];
    h.height--;
    bt->sp[h.height].node = 0;
    bt->sp[h.height].key = 0;
    if (bflpush(bt->bp, &b) != 0) {
        int e = errno;
        h.root = oldroot;
        h.height = oldheight;
        bt->sp[h.height].node = 0;
        bt->sp[h.height].key = 0;
        return fail(e);
    }
    if (h.root == 0)
        h.first = h.last = 0;
    return 0;
}

// Moves the cursor forwards (btnext without the argument checks).
int bt_next(btree_t *bt)
{
    if (bt->cbtpos.node != 0) {
        bt->cbtpos.key++;
        if (bt->cbtpos.key <= bt->cbtnp->n)
            return 0;
    }
    if (bt->cbtpos.node == bt->bthdr.last) {
        bt_curclear(bt);
        return 0;
    }
    bpos_t nx = bt->cbtpos.node == 0 ? bt->bthdr.first : bt->cbtnp->rsib;
    bt_curclear(bt);
    if (bt_ndread(bt, nx, bt->cbtnp) != 0)
        return -1;
    if (bt->cbtnp->n < 1)
        return fail(BTE_PANIC);
    bt->cbtpos.node = nx;
    bt->cbtpos.key = 1;
    return 0;
}

int bt_prev(btree_t *bt)
{
    if (bt->cbtpos.node != 0) {
        if (bt->cbtpos.key > 1) {
            bt->cbtpos.key--;
            return 0;
        }
    }
    if (bt->cbtpos.node == bt->bthdr.first) {
        bt_curclear(bt);
        return 0;
    }
    bpos_t pv = bt->cbtpos.node == 0 ? bt->bthdr.last : bt->cbtnp->lsib;
    bt_curclear(bt);
    if (bt_ndread(bt, pv, bt->cbtnp) != 0)
        return -1;
    if (bt->cbtnp->n < 1)
        return fail(BTE_PANIC);
    bt->cbtpos.node = pv;
    bt->cbtpos.key = static_cast<uint16_t>(bt->cbtnp->n);
    return 0;
}

// Frees the memory set up at the first lock.
void bt_freework(btree_t *bt)
{
    if (bt->cbtnp) {
        xfree(bt->cbtnp->keyv);
        xfree(bt->cbtnp->childv);
    }
    if (bt->wkv) {
        for (int i = 0; i < 4; i++) {
            xfree(bt->wkv[i].keyv);
            xfree(bt->wkv[i].childv);
        }
    }
    xfree(bt->cbtnp);
    xfree(bt->wkv);
    xfree(bt->sp);
    xfree(bt->seqk);
    xfree(bt->seqc);
    xfree(bt->blkp);
    xfree(bt->keyp);
    xfree(bt->spkey);
    bt->spkey = nullptr;
    bt->spok = false;
    bt->cbtnp = nullptr;
    bt->wkv = nullptr;
    bt->sp = nullptr;
    bt->seqk = nullptr;
    bt->seqc = nullptr;
    bt->blkp = nullptr;
    bt->keyp = nullptr;
    bt->spcap = 0;
    bt->nodesize = 0;
}

bool bt_ndalloc(btnode_t *nd, uint32_t m, uint32_t ks)
{
    nd->keyv = static_cast<unsigned char *>(xcalloc(m, ks));
    nd->childv = static_cast<bpos_t *>(xcalloc(m + 1, sizeof(bpos_t)));
    return nd->keyv != nullptr && nd->childv != nullptr;
}

// Allocates the search path, the current-node copy and the working memory
// for a tree of order m and key size ks.
int bt_allocwork(btree_t *bt, uint32_t m, uint32_t ks)
{
    bt->spcap = BTMAXHEIGHT + 1;
    bt->sp = static_cast<cbkpos_t *>(xcalloc(bt->spcap, sizeof(cbkpos_t)));
    bt->cbtnp = static_cast<btnode_t *>(xcalloc(1, sizeof(btnode_t)));
    bt->wkv = static_cast<btnode_t *>(xcalloc(4, sizeof(btnode_t)));
    bt->seqk = static_cast<unsigned char *>(xcalloc(2 * m + 1, ks));
    bt->seqc = static_cast<bpos_t *>(xcalloc(2 * m + 2, sizeof(bpos_t)));
    bt->blkp = static_cast<unsigned char *>(xcalloc(1, bt_nodesize(m, ks)));
    bt->keyp = static_cast<unsigned char *>(xcalloc(1, ks));
    bt->spkey = static_cast<unsigned char *>(xcalloc(1, ks));
    bool ok = bt->sp && bt->cbtnp && bt->wkv && bt->seqk && bt->seqc && bt->blkp && bt->keyp && bt->spkey;
    if (ok)
        ok = bt_ndalloc(bt->cbtnp, m, ks);
    for (int i = 0; ok && i < 4; i++)
        ok = bt_ndalloc(&bt->wkv[i], m, ks);
    if (!ok) {
        bt_freework(bt);
        return fail(ENGE_NOMEM);
    }
    bt->nodesize = static_cast<uint16_t>(bt_nodesize(m, ks));
    return 0;
}

// Reads the header at locking.  The header read is checked before it is
// taken over: an order, key size or height that cannot belong to a sound
// index, or (after the first lock) a shape other than the one the buffers
// were made for, is refused as damage and leaves the handle as it was.
int bt_rdhdr(btree_t *bt)
{
    bt->spok = false;
    unsigned char b[BTHDRSIZE];
    uint16_t savedks = bt->bthdr.keysize;
    uint16_t savedm = bt->bthdr.m;
    if (bgeth(bt->bp, b) != 0)
        return -1;
    bthdr_t h;
    bt_unpackhdr(b, &h);
    if (!bt_shapeok(h.m, h.keysize) || h.height > BTMAXHEIGHT || (h.root == 0) != (h.height == 0) ||
        (h.root == 0 && (h.first != 0 || h.last != 0 || h.keycnt != 0)) ||
        (h.root != 0 && (h.first == 0 || h.last == 0)))
        return fail(BTE_PANIC);
    if (savedks != 0 && (h.keysize != savedks || h.m != savedm))
        return fail(BTE_PANIC);
    if (!bt_fldok(h.keysize, bt->fldc, bt->fldv))
        return fail(ENGE_INVAL);
    if (savedks == 0) {
        if (bt_allocwork(bt, h.m, h.keysize) != 0)
            return -1;
        if (bsetvbuf(bt->bp, nullptr, bt->nodesize, BTBUFCNT) != 0) {
            int e = errno;
            bt_freework(bt);
            return fail(e);
        }
    }
    bpos_t end = bt->bp->endblk;
    if (h.root >= end || h.first >= end || h.last >= end) {
        if (savedks == 0)
            bt_freework(bt);
        return fail(BTE_PANIC);
    }
    bt->bthdr = h;
    bt->flags = static_cast<int16_t>((bt->flags & ~BTMARKED) | ((h.flags & BTHMOD) ? BTMARKED : 0));
    bt->sp[h.height].node = 0;
    bt->sp[h.height].key = 0;
    bt_curclear(bt);
    bt_ndclear(bt, bt->cbtnp);
    return 0;
}

// Writes the header fields m .. height and synchronises the block file.
int bt_wrhdr(btree_t *bt)
{
    unsigned char b[BT_HDRTAILLEN];
    bt_packtail(&bt->bthdr, b);
    if (bputhf(bt->bp, BT_HDRTAIL, b, BT_HDRTAILLEN) != 0)
        return -1;
    return bsync(bt->bp);
}

// Releases a write lock's hold on the header: the mark is taken off unless
// the file bore it already, and the header reaches the file.
int bt_release(btree_t *bt)
{
    if (!(bt->flags & BTMARKED))
        bt->bthdr.flags &= static_cast<uint16_t>(~BTHMOD);
    return bt_wrhdr(bt);
}

btree_t *bt_takeslot()
{
    for (int i = 0; i < BTMAX; i++)
        if (!bt_isopen(&btb[i]))
            return &btb[i];
    return nullptr;
}

// Checks common to the cursor calls: valid (19), open (-43), locked (-45).
int bt_curcheck(btree_t *bt)
{
    if (!bt_valid(bt))
        return fail(ENGE_INVAL);
    if (!bt_isopen(bt))
        return fail(BTE_NOPEN);
    if (!(bt->flags & BTLOCKED))
        return fail(BTE_LOCK);
    return 0;
}

// Closes the block file and clears the slot; the first failure is kept.
int bt_release_slot(btree_t *bt, int err)
{
    xfree(bt->fldv);
    bt_freework(bt);
    if (bt->bp != nullptr && bclose(bt->bp) != 0 && err == 0)
        err = errno;
    std::memset(static_cast<void *>(bt), 0, sizeof *bt);
    if (err != 0)
        return fail(err);
    return 0;
}

}  // namespace

int btcmpu32(const void *a, const void *b, uint16_t)
{
    uint32_t x = get32(static_cast<const unsigned char *>(a));
    uint32_t y = get32(static_cast<const unsigned char *>(b));
    return x < y ? -1 : (y < x ? 1 : 0);
}

int btcmps32(const void *a, const void *b, uint16_t)
{
    int32_t x = static_cast<int32_t>(get32(static_cast<const unsigned char *>(a)));
    int32_t y = static_cast<int32_t>(get32(static_cast<const unsigned char *>(b)));
    return x < y ? -1 : (y < x ? 1 : 0);
}

int btkeycmp(const btree_t *bt, const void *a, const void *b)
{
    return bt_cmp(bt, static_cast<const unsigned char *>(a), static_cast<const unsigned char *>(b));
}

int btsetcmp(btree_t *bt, int16_t field, btcmp_t cmp)
{
    if (!bt_valid(bt) || !bt_isopen(bt) || field < 0 || field >= bt->fldc || cmp == nullptr)
        return fail(ENGE_INVAL);
    bt->fldv[field].cmp = cmp;
    // A path kept from an earlier descent was found under the old order.
    bt->spok = false;
    return 0;
}

int btcreate(const char *filename, int16_t m, uint16_t keysize, int16_t fldc, const btfield_t *fldv)
{
    if (filename == nullptr || m < 3 || !bt_fldok(keysize, fldc, fldv) ||
        !bt_shapeok(static_cast<uint32_t>(m), keysize))
        return fail(ENGE_INVAL);
    btree_t *bt = bt_takeslot();
    if (bt == nullptr)
        return fail(BTE_NOSLOT);
    bt->flags = BTREAD | BTWRITE;
    bt->bp = bopen(filename, "c", BTHDRSIZE, 1, 0);
    if (bt->bp == nullptr) {
        int e = errno;
        std::memset(static_cast<void *>(bt), 0, sizeof *bt);
        return fail(e);
    }
    unsigned char b[BTHDRSIZE];
    std::memset(b, 0, sizeof b);
    put16(b + 4, static_cast<uint16_t>(m));
    put16(b + 6, keysize);
    int err = 0;
    if (bputh(bt->bp, b) != 0)
        err = errno;
    return bt_release_slot(bt, err);
}

btree_t *btopen(const char *filename, const char *mode, int16_t fldc, const btfield_t *fldv)
{
    if (filename == nullptr || mode == nullptr) {
        errno = ENGE_INVAL;
        return nullptr;
    }
    int16_t acc;
    if (std::strcmp(mode, "r") == 0) {
        acc = BTREAD;
    } else if (std::strcmp(mode, "r+") == 0) {
        acc = BTREAD | BTWRITE;
    } else {
        errno = ENGE_INVAL;
        return nullptr;
    }
    btree_t *bt = bt_takeslot();
    if (bt == nullptr) {
        errno = BTE_NOSLOT;
        return nullptr;
    }
    std::memset(static_cast<void *>(bt), 0, sizeof *bt);
    bt->bp = bopen(filename, mode, BTHDRSIZE, 1, 0);
    if (bt->bp == nullptr) {
        int e = errno;
        std::memset(static_cast<void *>(bt), 0, sizeof *bt);
        errno = e;
        return nullptr;
    }
    bt->flags = acc;
    if (!bt_fldok(65535, fldc, fldv)) {
        bt_release_slot(bt, ENGE_INVAL);
        errno = ENGE_INVAL;
        return nullptr;
    }
    bt->fldv = static_cast<btfield_t *>(xmalloc(sizeof(btfield_t) * static_cast<size_t>(fldc)));
    if (bt->fldv == nullptr) {
        bt_release_slot(bt, ENGE_NOMEM);
        errno = ENGE_NOMEM;
        return nullptr;
    }
    for (int i = 0; i < fldc; i++)
        bt->fldv[i] = fldv[i];
    bt->fldc = fldc;
    return bt;
}

int btclose(btree_t *bt)
{
    if (!bt_valid(bt))
        return fail(ENGE_INVAL);
    if (!bt_isopen(bt))
        return fail(BTE_NOPEN);
    int err = 0;
    if (btlock(bt, B_UNLCK) != 0)
        err = errno;
    return bt_release_slot(bt, err);
}

int btlock(btree_t *bt, int ltype)
{
    if (!bt_valid(bt))
        return fail(ENGE_INVAL);
    if (!bt_isopen(bt))
        return fail(BTE_NOPEN);
    if (ltype < B_UNLCK || ltype > B_WRLKW)
        return fail(ENGE_INVAL);
    bool rd = ltype == B_RDLCK || ltype == B_RDLKW;
    bool wr = ltype == B_WRLCK || ltype == B_WRLKW;
    if (rd && !(bt->flags & BTREAD))
        return fail(BTE_NOPEN);
    if (wr && !(bt->flags & BTWRITE))
        return fail(BTE_NOPEN);
    // Every lock change may bring the file's present contents in.
    bt->spok = false;
    bool locked = (bt->flags & BTLOCKED) != 0;
    bool wlocked = (bt->flags & BTWLOCKED) != 0;
    // Releasing a write lock, also into a read lock, brings the header to the
    // file with the mark taken off.
    if ((ltype == B_UNLCK || rd) && wlocked) {
        if (bt_release(bt) != 0)
            return -1;
    }
    if (ltype == B_UNLCK)
        bt_curclear(bt);
    if (lockb(bt->bp, ltype, 0, 0) != 0)
        return -1;
    if (ltype == B_UNLCK) {
        bt->flags &= static_cast<int16_t>(~(BTLOCKED | BTWLOCKED));
        return 0;
    }
    if (!locked && bt_rdhdr(bt) != 0)
        return -1;
    if (rd) {
        bt->flags = static_cast<int16_t>((bt->flags | BTLOCKED) & ~BTWLOCKED);
        return 0;
    }
    if (!wlocked) {
        bt->bthdr.flags |= BTHMOD;
        if (bt_wrhdr(bt) != 0)
            return -1;
    }
    bt->flags |= BTLOCKED | BTWLOCKED;
    return 0;
}

int btsync(btree_t *bt)
{
    if (!bt_valid(bt))
        return fail(ENGE_INVAL);
    if (!bt_isopen(bt))
        return fail(BTE_NOPEN);
    return bsync(bt->bp);
}

int btsearch(btree_t *bt, const void *key)
{
    if (!bt_valid(bt) || key == nullptr)
        return fail(ENGE_INVAL);
    if (!(bt->flags & BTLOCKED))
        return fail(BTE_LOCK);
    int r = bt_descend(bt, static_cast<const unsigned char *>(key));
    if (r != 0)
        return r;
    if (bt->cbtpos.node != 0 && bt->cbtpos.key > bt->cbtnp->n) {
        bt->cbtpos.key = static_cast<uint16_t>(bt->cbtnp->n);
        if (bt_next(bt) != 0)
            return -1;
    }
    return 0;
}

int btinsert(btree_t *bt, const void *key)
{
    if (!bt_valid(bt) || key == nullptr)
        return fail(ENGE_INVAL);
    if (!bt_isopen(bt))
        return fail(BTE_NOPEN);
    if (!(bt->flags & BTWLOCKED))
        return fail(BTE_LOCK);
    const unsigned char *kp = static_cast<const unsigned char *>(key);
    bthdr_t &h = bt->bthdr;
    if (bt_pathfits(bt, kp)) {
        // The search just made went the way this key's descent would go: its
        // path holds, and the cursor's copy is its leaf unless the cursor has
        // moved on since (the descent reads the leaf into it).
        bt->spok = false;
        if (h.height != 0 && bt->cbtpos.node != bt->sp[0].node) {
            bt_curclear(bt);
            if (bt_ndread(bt, bt->sp[0].node, bt->cbtnp) != 0)
                return -1;
        }
    } else {
        int r = bt_descend(bt, kp);
        bt->spok = false;
        if (r < 0)
            return -1;
        if (r == 1)
            return fail(BTE_DUP);
    }
    size_t ks = h.keysize;
    std::memcpy(bt->keyp, key, ks);
    btnode_t *cur = &bt->wkv[0], *lft = &bt->wkv[1], *rgt = &bt->wkv[2], *par = &bt->wkv[3];
    bpos_t pendch = 0;
    bt_curclear(bt);
    if (h.height == 0) {
        if (bt_grow(bt, cur, 0) != 0)
            return -1;
        bt_ndcopy(bt, bt->cbtnp, cur);
        bt->cbtpos.node = h.root;
        bt->cbtpos.key = 1;
        h.keycnt++;
        return 0;
    }
    int m = h.m;
    if (bt->cbtnp->n < m - 1) {
        // The leaf has room: the key goes into the cursor's copy of it, which
        // is then written, and the cursor is on the new key.
        bpos_t leaf = bt->sp[0].node;
        int idx = bt->sp[0].key;
        if (bt_ndins(bt, bt->cbtnp, idx, bt->keyp, 0) != 0)
            return -1;
        if (bt_ndwrite(bt, leaf, bt->cbtnp) != 0)
            return -1;
        bt->cbtpos.node = leaf;
        bt->cbtpos.key = static_cast<uint16_t>(idx);
        h.keycnt++;
        return 0;
    }
    bt_ndcopy(bt, cur, bt->cbtnp);
    for (uint32_t i = 0; i < h.height; i++) {
        bpos_t cblk = bt->sp[i].node;
        int idx = bt->sp[i].key;
        if (bt_ndins(bt, cur, idx, bt->keyp, pendch) != 0)
            return -1;
        if (cur->n <= m - 1) {
            if (bt_ndwrite(bt, cblk, cur) != 0)
                return -1;
            if (i == 0) {
                bt_ndcopy(bt, bt->cbtnp, cur);
                bt->cbtpos.node = cblk;
                bt->cbtpos.key = static_cast<uint16_t>(idx);
            }
            break;
        }
        int track = idx - 1, tidx = 0;
        int *tp = i == 0 ? &track : nullptr;
        if (i == h.height - 1) {
            if (bt_split(bt, cur, cblk, rgt, &pendch, tp, &tidx) != 0)
                return -1;
            if (i == 0) {
                bt_ndcopy(bt, bt->cbtnp, track ? rgt : cur);
                bt->cbtpos.node = track ? pendch : cblk;
                bt->cbtpos.key = static_cast<uint16_t>(tidx);
            }
            if (bt_grow(bt, lft, pendch) != 0)
                return -1;
            break;
        }
        bpos_t pblk = bt->sp[i + 1].node;
        if (bt_ndread(bt, pblk, par) != 0)
            return -1;
        int c = bt->sp[i + 1].key - 1;
        if (c < 0 || c > par->n || par->childv[c] != cblk)
            return fail(BTE_PANIC);
        if (c < par->n) {
            if (bt_ndread(bt, par->childv[c + 1], rgt) != 0)
                return -1;
            if (rgt->n + m <= 2 * (m - 1)) {
                if (bt_level(bt, cur, rgt, par, c + 1, pblk, tp, &tidx) != 0)
                    return -1;
                if (i == 0) {
                    bt_ndcopy(bt, bt->cbtnp, track ? rgt : cur);
                    bt->cbtpos.node = track ? par->childv[c + 1] : cblk;
                    bt->cbtpos.key = static_cast<uint16_t>(tidx);
                }
                break;
            }
        }
        if (c > 0) {
            if (bt_ndread(bt, par->childv[c - 1], lft) != 0)
                return -1;
            if (lft->n + m <= 2 * (m - 1)) {
                if (tp)
                    track += lft->n;
                if (bt_level(bt, lft, cur, par, c, pblk, tp, &tidx) != 0)
                    return -1;
                if (i == 0) {
                    bt_ndcopy(bt, bt->cbtnp, track ? cur : lft);
                    bt->cbtpos.node = track ? cblk : par->childv[c - 1];
                    bt->cbtpos.key = static_cast<uint16_t>(tidx);
                }
                break;
            }
        }
        if (bt_split(bt, cur, cblk, rgt, &pendch, tp, &tidx) != 0)
            return -1;
        if (i == 0) {
            bt_ndcopy(bt, bt->cbtnp, track ? rgt : cur);
            bt->cbtpos.node = track ? pendch : cblk;
            bt->cbtpos.key = static_cast<uint16_t>(tidx);
        }
        btnode_t t = *cur;
        *cur = *par;
        *par = t;
    }
    h.keycnt++;
    return 0;
}

int btdelete(btree_t *bt, const void *key)
{
    if (!bt_valid(bt) || key == nullptr)
        return fail(ENGE_INVAL);
    if (!bt_isopen(bt))
        return fail(BTE_NOPEN);
    if (!(bt->flags & BTWLOCKED))
        return fail(BTE_LOCK);
    int r = btsearch(bt, key);
    if (r < 0)
        return -1;
    if (r == 0)
        return fail(BTE_NOKEY);
    bt->spok = false;
    bthdr_t &h = bt->bthdr;
    btnode_t *cur = &bt->wkv[0], *lft = &bt->wkv[1], *rgt = &bt->wkv[2], *par = &bt->wkv[3];
    bt_ndcopy(bt, cur, bt->cbtnp);
    bpos_t leaf = bt->cbtpos.node;
    int idx = bt->cbtpos.key;
    bt_curclear(bt);
    bt_ndclear(bt, bt->cbtnp);
    if (idx < 1 || idx > cur->n)
        return fail(BTE_PANIC);
    bt_nddel(bt, cur, idx);
    int mn = bt_min(bt);
    for (uint32_t i = 0; i < h.height; i++) {
        bpos_t cblk = i == 0 ? leaf : bt->sp[i].node;
        if (cur->n >= mn) {
            if (bt_ndwrite(bt, cblk, cur) != 0)
                return -1;
            break;
        }
        if (i == h.height - 1) {
            if (cur->n >= 1) {
                if (bt_ndwrite(bt, cblk, cur) != 0)
                    return -1;
            } else if (bt_shrink(bt, cur, cblk) != 0) {
                return -1;
            }
            break;
        }
        bpos_t pblk = bt->sp[i + 1].node;
        if (bt_ndread(bt, pblk, par) != 0)
            return -1;
        int c = bt->sp[i + 1].key - 1;
        if (c < 0 || c > par->n || par->childv[c] != cblk)
            return fail(BTE_PANIC);
        bool hasr = c<par->n, hasl = c> 0;
        if (hasr) {
            if (bt_ndread(bt, par->childv[c + 1], rgt) != 0)
                return -1;
            if (rgt->n + cur->n >= 2 * mn) {
                if (bt_level(bt, cur, rgt, par, c + 1, pblk, nullptr, nullptr) != 0)
                    return -1;
                break;
            }
        }
        if (hasl) {
            if (bt_ndread(bt, par->childv[c - 1], lft) != 0)
                return -1;
            if (lft->n + cur->n >= 2 * mn) {
                if (bt_level(bt, lft, cur, par, c, pblk, nullptr, nullptr) != 0)
                    return -1;
                break;
            }
        }
        if (hasr) {
            if (bt_merge(bt, cur, rgt, par, c + 1) != 0)
                return -1;
        } else if (hasl) {
            if (bt_merge(bt, lft, cur, par, c) != 0)
                return -1;
        } else {
            return fail(BTE_PANIC);
        }
        btnode_t t = *cur;
        *cur = *par;
        *par = t;
    }
    h.keycnt--;
    return 0;
}

int btnext(btree_t *bt)
{
    if (bt_curcheck(bt) != 0)
        return -1;
    return bt_next(bt);
}

int btprev(btree_t *bt)
{
    if (bt_curcheck(bt) != 0)
        return -1;
    return bt_prev(bt);
}

int btlast(btree_t *bt)
{
    if (bt_curcheck(bt) != 0)
        return -1;
    bpos_t lb = bt->bthdr.last;
    bt_curclear(bt);
    if (lb == 0)
        return fail(BTE_NOKEY);
    if (bt_ndread(bt, lb, bt->cbtnp) != 0)
        return -1;
    if (bt->cbtnp->n < 1)
        return fail(BTE_PANIC);
    bt->cbtpos.node = lb;
    bt->cbtpos.key = static_cast<uint16_t>(bt->cbtnp->n);
    return 0;
}

// Sets the cursor to a saved position.  A position whose node cannot be
// read, is not a leaf or has no such key leaves no current key, so that the
// current-node copy always belongs to the cursor.
int btsetcur(btree_t *bt, const btpos_t *pos)
{
    if (bt_curcheck(bt) != 0)
        return -1;
    cbkpos_t p = pos ? *pos : cbkpos_t{0, 0};
    bt_curclear(bt);
    if (p.node == 0) {
        bt_ndclear(bt, bt->cbtnp);
        if (p.key == 0)
            return 0;
        return fail(BTE_NOKEY);
    }
    if (p.node >= bt->bp->endblk)
        return fail(BTE_NOKEY);
    if (bt_ndread(bt, p.node, bt->cbtnp) != 0) {
        int e = errno;
        bt_ndclear(bt, bt->cbtnp);
        return fail(e);
    }
    if (bt->cbtnp->n < 1 || p.key < 1 || p.key > bt->cbtnp->n || bt->cbtnp->childv[0] != 0)
        return fail(BTE_NOKEY);
    bt->cbtpos = p;
    return 0;
}

int btgetk(btree_t *bt, void *buf)
{
    if (!bt_valid(bt) || buf == nullptr || !bt_isopen(bt))
        return fail(ENGE_INVAL);
    if (!(bt->flags & BTLOCKED))
        return fail(BTE_LOCK);
    std::memset(buf, 0, bt->bthdr.keysize);
    if (bt->cbtpos.node == 0 || bt->cbtpos.key < 1 || bt->cbtpos.key > bt->cbtnp->n)
        return fail(BTE_NOKEY);
    std::memcpy(buf, bt_key(bt, bt->cbtnp, bt->cbtpos.key - 1), bt->bthdr.keysize);
    return 0;
}

// ---------------------------------------------------------------------------
// Structural check.

namespace {

struct btvctx_t {
    btree_t *bt;
    btvinfo_t *info;
    unsigned char *mark;               // per block: 0 unseen, 1 node, 2 free
    unsigned char *lvbuf;              // one raw node block per level
    bpos_t prev[BTMAXHEIGHT + 1];      // last node seen on each level
    bpos_t prevrsib[BTMAXHEIGHT + 1];  // its rsib
    bool firstleaf;
    bpos_t end;
    uint32_t keys;
    uint32_t nodes;
};

int bt_vfault(btvctx_t *v, btvfault_t f, bpos_t blk, uint32_t level)
{
    v->info->fault = f;
    v->info->block = blk;
    v->info->level = level;
    return fail(BTE_PANIC);
}

bool bt_allzero(const unsigned char *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (p[i] != 0)
            return false;
    return true;
}

// Checks the subtree at blk on the given level; its keys must lie in
// [lo, hi) (null: unbounded).
int bt_vnode(btvctx_t *v, bpos_t blk, uint32_t level, const unsigned char *lo, const unsigned char *hi)
{
    btree_t *bt = v->bt;
    const bthdr_t &h = bt->bthdr;
    size_t ks = h.keysize;
    int m = h.m;
    if (blk == 0 || blk >= v->end)
        return bt_vfault(v, BTV_LINK, blk, level);
    if (v->mark[blk] != 0)
        return bt_vfault(v, BTV_REVISIT, blk, level);
    v->mark[blk] = 1;
    v->nodes++;
    unsigned char *b = v->lvbuf + static_cast<size_t>(level - 1) * bt->nodesize;
    if (bgetb(bt->bp, blk, b) != 0)
        return -1;
    bpos_t lsib = get32(b), rsib = get32(b + 4);
    int n = static_cast<int16_t>(get16(b + 8));
    bool isroot = level == h.height;
    int lowest = isroot ? 1 : bt_min(bt);
    if (n < lowest || n > m - 1)
        return bt_vfault(v, BTV_COUNT, blk, level);
    const unsigned char *keys = b + 10;
    const unsigned char *ch = b + 10 + static_cast<size_t>(m - 1) * ks;
    if (!bt_allzero(keys + static_cast<size_t>(n) * ks, static_cast<size_t>(m - 1 - n) * ks) ||
        !bt_allzero(ch + 4 * static_cast<size_t>(n + 1), 4 * static_cast<size_t>(m - 1 - n)))
        return bt_vfault(v, BTV_SLOTS, blk, level);
    bool leaf = get32(ch) == 0;
    if (leaf != (level == 1))
        return bt_vfault(v, BTV_BALANCE, blk, level);
    for (int i = 0; i <= n; i++) {
        bool zero = get32(ch + 4 * i) == 0;
        if (zero != leaf)
            return bt_vfault(v, BTV_CHILD, blk, level);
    }
    for (int i = 0; i + 1 < n; i++)
        if (bt_cmp(bt, keys + i * ks, keys + (i + 1) * ks) >= 0)
            return bt_vfault(v, BTV_ORDER, blk, level);
    if (lo && bt_cmp(bt, lo, keys) > 0)
        return bt_vfault(v, BTV_ORDER, blk, level);
    if (hi && bt_cmp(bt, keys + (n - 1) * ks, hi) >= 0)
        return bt_vfault(v, BTV_ORDER, blk, level);
    // Sibling chain: nodes of a level are met from left to right.
    if (lsib != v->prev[level])
        return bt_vfault(v, BTV_SIBLING, blk, level);
    if (v->prev[level] != 0 && v->prevrsib[level] != blk)
        return bt_vfault(v, BTV_SIBLING, v->prev[level], level);
    v->prev[level] = blk;
    v->prevrsib[level] = rsib;
    if (leaf) {
        if (v->firstleaf && blk != h.first)
            return bt_vfault(v, BTV_ENDS, blk, level);
        v->firstleaf = false;
        v->keys += static_cast<uint32_t>(n);
        return 0;
    }
    for (int i = 0; i <= n; i++) {
        const unsigned char *clo = i == 0 ? lo : keys + (i - 1) * ks;
        const unsigned char *chi = i == n ? hi : keys + i * ks;
        if (bt_vnode(v, get32(ch + 4 * i), level - 1, clo, chi) != 0)
            return -1;
    }
    return 0;
}

int bt_verify(btvctx_t *v)
{
    btree_t *bt = v->bt;
    const bthdr_t &h = bt->bthdr;
    if (h.root == 0) {
        if (h.height != 0 || h.first != 0 || h.last != 0)
            return bt_vfault(v, BTV_HEADER, 0, 0);
    } else {
        if (h.height < 1 || h.height > BTMAXHEIGHT)
            return bt_vfault(v, BTV_HEADER, 0, 0);
        if (bt_vnode(v, h.root, h.height, nullptr, nullptr) != 0)
            return -1;
        for (uint32_t l = 1; l <= h.height; l++)
            if (v->prevrsib[l] != 0)
                return bt_vfault(v, BTV_SIBLING, v->prev[l], l);
        if (v->prev[1] != h.last)
            return bt_vfault(v, BTV_ENDS, h.last, 1);
    }
    v->info->nodes = v->nodes;
    v->info->keys = v->keys;
    if (v->keys != h.keycnt)
        return bt_vfault(v, BTV_KEYCNT, 0, 0);
    // The free list: within the file, no loop, no live node, zeros after the link.
    unsigned char hb[4];
    if (bgethf(bt->bp, 0, hb, 4) != 0)
        return -1;
    bpos_t f = get32(hb);
    uint32_t cnt = 0;
    while (f != 0) {
        if (f >= v->end)
            return bt_vfault(v, BTV_FREELIST, f, 0);
        if (v->mark[f] != 0)
            return bt_vfault(v, BTV_FREELIST, f, 0);
        v->mark[f] = 2;
        cnt++;
        if (bgetb(bt->bp, f, v->lvbuf) != 0)
            return -1;
        if (!bt_allzero(v->lvbuf + 4, bt->nodesize - 4u))
            return bt_vfault(v, BTV_FREEBLOCK, f, 0);
        f = get32(v->lvbuf);
    }
    v->info->freeblks = cnt;
    uint32_t unused = 0;
    for (bpos_t b = 1; b < v->end; b++)
        if (v->mark[b] == 0)
            unused++;
    v->info->unused = unused;
    return 0;
}

}  // namespace

int btverify(btree_t *bt, btvinfo_t *info)
{
    if (bt_curcheck(bt) != 0)
        return -1;
    btvinfo_t local;
    if (info == nullptr)
        info = &local;
    std::memset(info, 0, sizeof *info);
    btvctx_t v;
    std::memset(static_cast<void *>(&v), 0, sizeof v);
    v.bt = bt;
    v.info = info;
    v.end = bt->bp->endblk;
    v.firstleaf = true;
    uint32_t levels = bt->bthdr.height < 1 ? 1 : bt->bthdr.height;
    if (levels > BTMAXHEIGHT)
        levels = BTMAXHEIGHT;
    v.mark = static_cast<unsigned char *>(xcalloc(static_cast<size_t>(v.end) + 1, 1));
    v.lvbuf = static_cast<unsigned char *>(xcalloc(levels, bt->nodesize));
    int r;
    if (v.mark == nullptr || v.lvbuf == nullptr) {
        r = fail(ENGE_NOMEM);
    } else {
        r = bt_verify(&v);
    }
    int e = errno;
    xfree(v.mark);
    xfree(v.lvbuf);
    if (r != 0)
        errno = e;
    return r;
}
