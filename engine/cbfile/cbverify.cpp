// Consistency check of a multi-index record file as the locked handle sees
// it: the data file's record chain and free list, every index's structure
// (btverify) and the agreement of every index entry with the records.
#include "engine/cbfile/cbfile.h"
#include "engine/cbfile/cbpriv.h"

#include <cerrno>
#include <cstring>

namespace {

// A null callback also turns the counting off, since step tests it before raising done.
cbprogress_t progressfn = nullptr;
void *progressctx = nullptr;

// One bit per block number below the end of a file.
struct bitmap {
    // Null when the allocation failed, so the creator must check it before calling test or set.
    // Neither of those checks its index against size either.
    unsigned char *bits;
    uint32_t size;
    explicit bitmap(uint32_t n) : bits(static_cast<unsigned char *>(xcalloc(n / 8 + 1, 1))), size(n) {}
    ~bitmap() { xfree(bits); }
    bitmap(const bitmap &) = delete;
    bitmap &operator=(const bitmap &) = delete;
    // Block 13 is bit 5 of byte 1.
    bool test(uint32_t i) const { return (bits[i / 8] >> (i % 8)) & 1; }
    void set(uint32_t i) { bits[i / 8] = static_cast<unsigned char>(bits[i / 8] | (1u << (i % 8))); }
};

// An owned scratch buffer from the engine's heap.
struct scratch {
    unsigned char *p;
    explicit scratch(size_t n) : p(static_cast<unsigned char *>(xmalloc(n))) {}
    ~scratch() { xfree(p); }
    scratch(const scratch &) = delete;
    scratch &operator=(const scratch &) = delete;
};

// One run of the check. The first inconsistency ends it through fault; a failed read or allocation
// returns -1 directly, leaving errno as the failing call set it and vfyp unwritten.
struct verifier {
    cbfile_t *cbp;
    cbvfy_t *vfyp;
    std::uint64_t done = 0, total = 0;

    // One more record or index entry checked.
    void step()
    {
        if (progressfn != nullptr && (++done & 0xFFFF) == 0)
            progressfn(progressctx, done, total);
    }

    int fault(int code, int field, uint32_t block, int detail = 0)
    {
        if (vfyp != nullptr) {
            vfyp->code = code;
            vfyp->field = field;
            vfyp->block = block;
            vfyp->detail = detail;
        }
        errno = code;
        return -1;
    }

    // The record chain forwards from first, matching every back link, the
    // last record and the record count; then the free list.
    int datafile(bitmap &live)
    {
        lseq_t *ls = cbp->lsp;
        BLKFILE *bp = ls->bp;
        const lshdr_t &h = ls->lshdr;
        const uint32_t endblk = bp->endblk;
        unsigned char link[8];

        lspos_t prev = 0;
        uint32_t count = 0;
        for (lspos_t pos = h.first; pos != 0;) {
            // The range test must come first, because live has bits only for blocks below endblk.
            if (pos >= endblk)
                return fault(CBVLINK, -1, pos);
            // Each block is marked on its first visit, so a looping chain is caught at its first
            // repeated block and the walk always ends.
            if (live.test(pos))
                return fault(CBVLOOP, -1, pos);
            live.set(pos);
            if (breadbf(bp, pos, 0, link, 8) == -1)
                return -1;
            // Bytes 0 to 3 hold the next position and 4 to 7 the previous one. If record 3 leads
            // to record 7, record 7 must hold 3 here; the first record must hold 0.
            if (cb_get32(link + 4) != prev)
                return fault(CBVCHAIN, -1, pos);
            count++;
            step();
            prev = pos;
            pos = cb_get32(link);
        }
        if (h.last != prev)
            return fault(CBVCHAIN, -1, h.last);
        if (count != h.reccnt)
            return fault(CBVRECCNT, -1, 0);

        unsigned char head[4];
        // The list head is read through the block file because inserts and deletes move it there
        // with bflpop and bflpush, without updating the header copy in lshdr.
        if (bgethf(bp, 0, head, 4) == -1)
            return -1;
        scratch blk(bp->blksize);
        if (blk.p == nullptr)
            return -1;
        bitmap freed(endblk);
        if (freed.bits == nullptr)
            return -1;
        for (bpos_t pos = cb_get32(head); pos != 0;) {
            if (pos >= endblk || freed.test(pos))
                return fault(CBVFREE, -1, pos);
            // This relies on the finished chain walk above, which has marked every record block in
            // live.
            if (live.test(pos))
                return fault(CBVSHARED, -1, pos);
            freed.set(pos);
            if (breadbf(bp, pos, 0, blk.p, bp->blksize) == -1)
                return -1;
            // Only the link in the first four bytes of a free block may be nonzero. The zeros
            // after it let lssetcur tell a free block from a record.
            for (unsigned i = 4; i < bp->blksize; i++)
                if (blk.p[i] != 0)
                    return fault(CBVFREE, -1, pos);
            pos = cb_get32(blk.p);
        }
        return 0;
    }

    // One index: its structure, its count against the records, and each
    // entry against the record it names.
    int index(int field, const bitmap &live)
    {
        const cbfield_t &f = cbp->fldv[field];
        btree_t *bt = cbp->btpv[field];
        lseq_t *ls = cbp->lsp;
        if (bt == nullptr)
            return fault(CBVTREE, field, 0);
        if (bt->bthdr.keysize != static_cast<uint32_t>(f.len) + 4)
            return fault(CBVKEYSIZE, field, 0);

        btvinfo_t info{};
        if (btverify(bt, &info) == -1) {
            // BTE_PANIC means btverify found a structural fault and described it in info; other
            // errors are passed on unchanged.
            if (errno != BTE_PANIC)
                return -1;
            int code = CBVTREE;
            if (info.fault == BTV_FREELIST || info.fault == BTV_FREEBLOCK)
                code = CBVFREE;
            else if (info.fault == BTV_KEYCNT)
                code = CBVKEYCNT;
            return fault(code, field, info.block, info.fault);
        }
        // Two entries for one record that both match its field would be identical keys. So with
        // distinct keys, equal counts and the entry checks below, no record can lack its entry.
        if (bt->bthdr.keycnt != ls->lshdr.reccnt)
            return fault(CBVKEYCNT, field, 0);

        BLKFILE *tbp = bt->bp;
        const uint16_t ks = bt->bthdr.keysize;
        scratch node(tbp->blksize);
        scratch value(f.len);
        scratch prevkey(ks);
        if (node.p == nullptr || value.p == nullptr || prevkey.p == nullptr)
            return -1;
        bool haveprev = false;
        const bool unique = (f.flags & CB_FUNQ) != 0;
        const uint32_t endblk = ls->bp->endblk;
        uint32_t leaves = 0;
        for (bpos_t leaf = bt->bthdr.first; leaf != 0;) {
            // btverify has checked the chain; the bound only guards
            // against a file changed behind our back.
            if (++leaves > info.nodes)
                return fault(CBVTREE, field, leaf);
            if (breadbf(tbp, leaf, 0, node.p, tbp->blksize) == -1)
                return -1;
            // The key count is a signed 16-bit number at byte 8 and the keys start at byte 10.
            // With 14-byte keys a 512-byte node holds at most 35, as 10 + 35 * 14 = 500; a larger
            // count would read past the buffer.
            const int n = static_cast<int16_t>(node.p[8] | (node.p[9] << 8));
            if (n < 0 || 10 + static_cast<size_t>(n) * ks > tbp->blksize)
                return fault(CBVTREE, field, leaf);
            for (int j = 0; j < n; j++) {
                const unsigned char *key = node.p + 10 + static_cast<size_t>(j) * ks;
                const lspos_t pos = cb_get32(key + f.len);
                if (pos == 0 || pos >= endblk || !live.test(pos))
                    return fault(CBVKEYREC, field, leaf);
                // The 8 skips the two record links; run has already checked that the field lies
                // within the record.
                if (breadbf(ls->bp, pos, static_cast<uint16_t>(8 + f.offset), value.p, f.len) == -1)
                    return -1;
                // The bytes must match exactly, whatever order the index is sorted in.
                if (std::memcmp(value.p, key, f.len) != 0)
                    return fault(CBVKEYVAL, field, pos);
                // Identical values are neighbours in an ordered index, differing only in record
                // position, so comparing with the previous key is enough. prevkey outlives the
                // leaf, which catches a pair split across two leaves.
                if (unique && haveprev && cbcmpv[f.type](prevkey.p, key, f.len) == 0)
                    return fault(CBVUNIQUE, field, pos);
                std::memcpy(prevkey.p, key, ks);
                haveprev = true;
                step();
            }
            leaf = cb_get32(node.p + 4);
        }
        return 0;
    }

    // The order matters: the header checks bound the later reads, and datafile fills live before
    // index looks anything up in it.
    int run()
    {
        lseq_t *ls = cbp->lsp;
        const uint16_t recsize = ls->lshdr.recsize;
        // A block is the record plus its two 4-byte links, so 100-byte records need 108-byte
        // blocks.
        if (recsize < 4 || ls->bp == nullptr || ls->bp->blksize != static_cast<uint32_t>(recsize) + 8)
            return fault(CBVHDR, -1, 0);
        for (int i = 0; i < cbp->fldc; i++)
            if (static_cast<uint32_t>(cbp->fldv[i].offset) + cbp->fldv[i].len > recsize)
                return fault(CBVHDR, i, 0);
        bitmap live(ls->bp->endblk);
        if (live.bits == nullptr)
            return -1;
        int keyed = 0;
        for (int i = 0; i < cbp->fldc; i++)
            keyed += (cbp->fldv[i].flags & CB_FKEY) != 0;
        // One step per record and one per index entry: 1000 records with two keyed fields give
        // 3000. The cast keeps the product from overflowing 32 bits.
        total = static_cast<std::uint64_t>(ls->lshdr.reccnt) * (1u + static_cast<unsigned>(keyed));
        if (datafile(live) == -1)
            return -1;
        for (int i = 0; i < cbp->fldc; i++)
            if ((cbp->fldv[i].flags & CB_FKEY) && index(i, live) == -1)
                return -1;
        if (vfyp != nullptr)
            *vfyp = cbvfy_t{0, -1, 0, 0};
        // The closing call reports the full count even when step never reached a multiple of
        // 65,536.
        if (progressfn != nullptr)
            progressfn(progressctx, total, total);
        return 0;
    }
};

}  // namespace

void cbsetprogress(cbprogress_t fn, void *ctx)
{
    progressfn = fn;
    progressctx = ctx;
}

int cbverify(cbfile_t *cbp, cbvfy_t *vfyp)
{
    if (!cb_valid(cbp)) {
        errno = ENGE_INVAL;
        return -1;
    }
    if ((cbp->flags & (CBREAD | CBWRITE)) == 0) {
        errno = CBE_NOPEN;
        return -1;
    }
    // The header copy that run starts from is read from the file by lslock, so it means nothing
    // before a lock is taken.
    if ((cbp->flags & CBLOCK) == 0) {
        errno = CBE_LOCK;
        return -1;
    }
    verifier v{cbp, vfyp};
    return v.run();
}
