// Multi-index record file: the records live in a linked sequential record
// file; every keyed field has a B-tree index of order 11 whose keys are the
// field's value followed by the record position (little-endian), so equal
// values are ordered by position and every entry is unique.
#include "engine/cbfile/cbfile.h"
#include "engine/cbfile/cbpriv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

cbfile_t cbb[CBOPENMAX];

bool cb_valid(const cbfile_t *cbp)
{
    if (cbp == nullptr)
        return false;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(cbp);
    const unsigned char *b = reinterpret_cast<const unsigned char *>(cbb);
    if (p < b || p >= b + sizeof cbb)
        return false;
    return static_cast<size_t>(p - b) % sizeof(cbfile_t) == 0;
}

namespace {

constexpr int16_t CB_ORDER = 11;       // order of every index
constexpr uint16_t CB_POSLEN = 4;      // record position at the end of a key
constexpr uint32_t CB_MAXREC = 65535;  // largest record length
constexpr int CB_TPOS = t_ulong;       // type of the position part of a key

int fail(int code)
{
    errno = code;
    return -1;
}

bool cb_open(const cbfile_t *cbp)
{
    return (cbp->flags & (CBREAD | CBWRITE)) != 0;
}
bool cb_locked(const cbfile_t *cbp)
{
    return (cbp->flags & CBLOCK) != 0;
}
bool cb_wlocked(const cbfile_t *cbp)
{
    return (cbp->flags & CBWRLCK) != 0;
}
bool cb_keyed(const cbfield_t &f)
{
    return (f.flags & CB_FKEY) != 0;
}

// Width of a scalar type's value, 0 for arrays, strings and raw bytes.
unsigned cb_scalarwidth(int type)
{
    static const unsigned w[CB_TYPECNT] = {1, 0, 1, 0, 2, 0, 2,  0, 2, 0, 2, 0, 4, 0,
                                           4, 0, 4, 0, 8, 0, 10, 0, 4, 0, 0, 0, 0};
    return (type >= 0 && type < CB_TYPECNT) ? w[type] : 0;
}

// A field table is valid for recsize when the fields follow each other in
// ascending order without overlap, each within the record, of a known type,
// with only the key and unique flags, and a file name for each keyed field.
// A keyed scalar field must also be at least as long as its type's value,
// since its comparison reads the whole value: a shorter one would read past
// the field in keys and search values.
bool cb_fldok(uint32_t recsize, int fldc, const cbfield_t *fldv)
{
    if (recsize < 4 || fldc < 1 || fldc > INT16_MAX || fldv == nullptr)
        return false;
    uint32_t end = 0;
    for (int i = 0; i < fldc; i++) {
        const cbfield_t &f = fldv[i];
        if (f.offset < end || f.len < 1)
            return false;
        end = static_cast<uint32_t>(f.offset) + f.len;
        if (end > recsize)
            return false;
        if (f.type < 0 || f.type >= CB_TYPECNT)
            return false;
        if ((f.flags & ~(CB_FKEY | CB_FUNQ)) != 0)
            return false;
        if (cb_keyed(f)) {
            if (f.filename == nullptr || f.filename[0] == '\0')
                return false;
            if (f.len < cb_scalarwidth(f.type))
                return false;
            if (static_cast<uint32_t>(f.len) + CB_POSLEN > 65535)
                return false;
        }
    }
    return true;
}

// The two-row field table of a field's index: the value, then the position.
void cb_keyflds(const cbfield_t &f, btfield_t kf[2])
{
    kf[0].offset = 0;
    kf[0].len = f.len;
    kf[0].cmp = cbcmpv[f.type];
    kf[0].flags = 0;
    kf[1].offset = f.len;
    kf[1].len = CB_POSLEN;
    kf[1].cmp = cbcmpv[CB_TPOS];
    kf[1].flags = 0;
}

// Key buffers are at most 65,535 bytes; small keys use the stack.
struct keybuf {
    unsigned char local[256];
    unsigned char *p = local;
    bool ok = true;
    explicit keybuf(size_t n)
    {
        if (n > sizeof local) {
            p = static_cast<unsigned char *>(xmalloc(n));
            ok = p != nullptr;
        }
    }
    ~keybuf()
    {
        if (p != local)
            xfree(p);
    }
    keybuf(const keybuf &) = delete;
    keybuf &operator=(const keybuf &) = delete;
};

// An index whose header announces another key size than its field's length
// plus the position would make the tree read and write that many bytes of
// key buffers sized for the field: every entry point refuses it first.
bool cb_keysizeok(const cbfile_t *cbp, int field)
{
    return cbp->btpv[field]->bthdr.keysize == static_cast<uint32_t>(cbp->fldv[field].len) + CB_POSLEN;
}

// The key size of every index, for the operations that touch them all.
int cb_allkeysizesok(const cbfile_t *cbp)
{
    for (int i = 0; i < cbp->fldc; i++)
        if (cbp->btpv[i] != nullptr && !cb_keysizeok(cbp, i))
            return fail(CBE_KEYSIZE);
    return 0;
}

// Checks shared by the key operations: valid handle, open, field in range,
// keyed, locked, and the index's key size.
int cb_keychk(cbfile_t *cbp, int field)
{
    if (!cb_valid(cbp))
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (field < 0 || field >= cbp->fldc)
        return fail(ENGE_INVAL);
    if (!cb_keyed(cbp->fldv[field]) || cbp->btpv[field] == nullptr)
        return fail(CBE_NOKEY);
    if (!cb_locked(cbp))
        return fail(CBE_LOCK);
    if (!cb_keysizeok(cbp, field))
        return fail(CBE_KEYSIZE);
    return 0;
}

// Makes the record of the index cursor's entry current, or no record when
// the cursor rests on no entry.  Called after cb_keychk.
int cb_follow(cbfile_t *cbp, int field)
{
    btree_t *bt = cbp->btpv[field];
    if (bt->cbtpos.node == 0)
        return lssetcur(cbp->lsp, nullptr);
    const uint16_t len = cbp->fldv[field].len;
    keybuf k(static_cast<size_t>(len) + CB_POSLEN);
    if (!k.ok)
        return -1;
    if (btgetk(bt, k.p) == -1)
        return -1;
    lspos_t pos = cb_get32(k.p + len);
    return lssetcur(cbp->lsp, &pos);
}

// Builds the key of a field from its value and a record position.
void cb_valkey(const cbfield_t &f, const void *value, cbrpos_t pos, unsigned char *key)
{
    std::memcpy(key, value, f.len);
    cb_put32(key + f.len, pos);
}

// Builds the key of a field from a record image and a position.
void cb_mkkey(const cbfield_t &f, const void *rec, cbrpos_t pos, unsigned char *key)
{
    cb_valkey(f, static_cast<const unsigned char *>(rec) + f.offset, pos, key);
}

// Builds the key of a field from the current record of the data file.
int cb_curkey(cbfile_t *cbp, int field, cbrpos_t pos, unsigned char *key)
{
    const cbfield_t &f = cbp->fldv[field];
    if (lsgetrf(cbp->lsp, f.offset, key, f.len) == -1)
        return -1;
    cb_put32(key + f.len, pos);
    return 0;
}

// Closes the indexes opened so far, last first, keeping errno.
void cb_closeidx(cbfile_t *cbp, int upto)
{
    int e = errno;
    for (int i = upto - 1; i >= 0; i--)
        if (cbp->btpv[i] != nullptr) {
            btclose(cbp->btpv[i]);
            cbp->btpv[i] = nullptr;
        }
    errno = e;
}

// Searches a unique field's index for the value of a new record as
// cbkeysrch does, leaving the key cursor on the first entry at or after the
// value, but moves the record cursor only when the value exists: then the
// record holding it becomes current.  Result 1 when the value exists, 0
// when not, -1 on failure; *holder receives the holding record's position.
int cb_uniqsrch(cbfile_t *cbp, int field, const void *rec, cbrpos_t *holder)
{
    const cbfield_t &f = cbp->fldv[field];
    if (cb_keychk(cbp, field) == -1)
        return -1;
    btree_t *bt = cbp->btpv[field];
    keybuf k(static_cast<size_t>(f.len) + CB_POSLEN);
    if (!k.ok)
        return -1;
    const unsigned char *value = static_cast<const unsigned char *>(rec) + f.offset;
    cb_valkey(f, value, 0, k.p);
    if (btsearch(bt, k.p) == -1)
        return -1;
    if (bt->cbtpos.node == 0)
        return 0;
    if (btgetk(bt, k.p) == -1)
        return -1;
    if (cbcmpv[f.type](k.p, value, f.len) != 0)
        return 0;
    *holder = cb_get32(k.p + f.len);
    if (lssetcur(cbp->lsp, holder) == -1)
        return -1;
    return 1;
}

}  // namespace

int cbcreate(const char *filename, uint16_t recsize, int fldc, const cbfield_t fldv[])
{
    if (filename == nullptr || recsize < 4 || !cb_fldok(recsize, fldc, fldv))
        return fail(ENGE_INVAL);
    if (lscreate(filename, recsize) == -1)
        return -1;
    for (int i = 0; i < fldc; i++) {
        if (!cb_keyed(fldv[i]))
            continue;
        btfield_t kf[2];
        cb_keyflds(fldv[i], kf);
        if (btcreate(fldv[i].filename, CB_ORDER, static_cast<uint16_t>(fldv[i].len + CB_POSLEN), 2, kf) == -1) {
            // Remove what this call created: the earlier indexes, last
            // first, then the data file.
            int e = errno;
            for (int j = i - 1; j >= 0; j--)
                if (cb_keyed(fldv[j]))
                    std::remove(fldv[j].filename);
            std::remove(filename);
            errno = e;
            return -1;
        }
    }
    return 0;
}

cbfile_t *cbopen(const char *filename, const char *type, int fldc, const cbfield_t fldv[])
{
    if (filename == nullptr || type == nullptr || fldv == nullptr || fldc < 1) {
        errno = ENGE_INVAL;
        return nullptr;
    }
    cbfile_t *cbp = nullptr;
    for (int i = 0; i < CBOPENMAX; i++)
        if (!cb_open(&cbb[i])) {
            cbp = &cbb[i];
            break;
        }
    if (cbp == nullptr) {
        errno = CBE_NOSLOT;
        return nullptr;
    }
    int16_t access;
    if (std::strcmp(type, "r") == 0)
        access = CBREAD;
    else if (std::strcmp(type, "r+") == 0)
        access = CBREAD | CBWRITE;
    else {
        errno = ENGE_INVAL;
        return nullptr;
    }
    *cbp = cbfile_t{};
    cbp->lsp = lsopen(filename, type);
    if (cbp->lsp == nullptr) {
        int e = errno;
        *cbp = cbfile_t{};
        errno = e;
        return nullptr;
    }
    if (!cb_fldok(CB_MAXREC, fldc, fldv)) {
        lsclose(cbp->lsp);
        *cbp = cbfile_t{};
        errno = ENGE_INVAL;
        return nullptr;
    }
    cbp->fldv = static_cast<cbfield_t *>(xcalloc(static_cast<size_t>(fldc), sizeof(cbfield_t)));
    cbp->btpv = static_cast<btree_t **>(xcalloc(static_cast<size_t>(fldc), sizeof(btree_t *)));
    if (cbp->fldv == nullptr || cbp->btpv == nullptr) {
        xfree(cbp->fldv);
        xfree(cbp->btpv);
        lsclose(cbp->lsp);
        *cbp = cbfile_t{};
        errno = ENGE_NOMEM;
        return nullptr;
    }
    for (int i = 0; i < fldc; i++)
        cbp->fldv[i] = fldv[i];
    cbp->fldc = static_cast<int16_t>(fldc);
    for (int i = 0; i < fldc; i++) {
        if (!cb_keyed(fldv[i]))
            continue;
        btfield_t kf[2];
        cb_keyflds(fldv[i], kf);
        cbp->btpv[i] = btopen(fldv[i].filename, type, 2, kf);
        if (cbp->btpv[i] == nullptr) {
            cb_closeidx(cbp, i);
            int e = errno;
            lsclose(cbp->lsp);
            xfree(cbp->fldv);
            xfree(cbp->btpv);
            *cbp = cbfile_t{};
            errno = e;
            return nullptr;
        }
    }
    cbp->flags = access;
    return cbp;
}

int cbclose(cbfile_t *cbp)
{
    if (!cb_valid(cbp))
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    // Every step is made even after a failure, so that no file stays open
    // behind a freed slot; the first failure is reported.
    int err = 0;
    if (cblock(cbp, B_UNLCK) == -1)
        err = errno;
    if (lsclose(cbp->lsp) == -1 && err == 0)
        err = errno;
    for (int i = 0; i < cbp->fldc; i++)
        if (cbp->btpv[i] != nullptr && btclose(cbp->btpv[i]) == -1 && err == 0)
            err = errno;
    xfree(cbp->fldv);
    xfree(cbp->btpv);
    *cbp = cbfile_t{};
    return err == 0 ? 0 : fail(err);
}

int cblock(cbfile_t *cbp, int ltype)
{
    if (!cb_valid(cbp))
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (ltype < B_UNLCK || ltype > B_WRLKW)
        return fail(ENGE_INVAL);
    if ((ltype == B_RDLCK || ltype == B_RDLKW) && !(cbp->flags & CBREAD))
        return fail(CBE_NOPEN);
    if ((ltype == B_WRLCK || ltype == B_WRLKW) && !(cbp->flags & CBWRITE))
        return fail(CBE_NOPEN);
    if (ltype == B_UNLCK) {
        for (int i = cbp->fldc - 1; i >= 0; i--)
            if (cbp->btpv[i] != nullptr && btlock(cbp->btpv[i], ltype) == -1)
                return -1;
        if (lslock(cbp->lsp, ltype) == -1)
            return -1;
        cbp->flags &= static_cast<int16_t>(~(CBLOCK | CBWRLCK));
        return 0;
    }
    if (lslock(cbp->lsp, ltype) == -1)
        return -1;
    for (int i = 0; i < cbp->fldc; i++)
        if (cbp->btpv[i] != nullptr && btlock(cbp->btpv[i], ltype) == -1)
            return -1;
    if (ltype == B_WRLCK || ltype == B_WRLKW)
        cbp->flags |= CBLOCK | CBWRLCK;
    else
        cbp->flags = static_cast<int16_t>((cbp->flags | CBLOCK) & ~CBWRLCK);
    return 0;
}

int cbsync(cbfile_t *cbp)
{
    if (!cb_valid(cbp))
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (lssync(cbp->lsp) == -1)
        return -1;
    for (int i = 0; i < cbp->fldc; i++)
        if (cbp->btpv[i] != nullptr && btsync(cbp->btpv[i]) == -1)
            return -1;
    return 0;
}

int cbinsert(cbfile_t *cbp, const void *buf)
{
    if (!cb_valid(cbp) || buf == nullptr)
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (!cb_wlocked(cbp))
        return fail(CBE_LOCK);
    if (cb_allkeysizesok(cbp) == -1)
        return -1;
    lspos_t cur;
    if (lsgetcur(cbp->lsp, &cur) == -1)
        return -1;
    // The unique values are looked up first; the record cursor moves only
    // to a record that holds one (and the insertion then fails), so the
    // saved current record is still current afterwards.
    for (int i = 0; i < cbp->fldc; i++) {
        const cbfield_t &f = cbp->fldv[i];
        if (!cb_keyed(f) || !(f.flags & CB_FUNQ))
            continue;
        cbrpos_t holder;
        int r = cb_uniqsrch(cbp, i, buf, &holder);
        if (r == -1)
            return -1;
        if (r == 1)
            return fail(CBE_DUP);
    }
    if (cbp->lsp->clspos != cur && lssetcur(cbp->lsp, cur == 0 ? nullptr : &cur) == -1)
        return -1;
    if (lsinsert(cbp->lsp, buf) == -1)
        return -1;
    lspos_t pos;
    if (lsgetcur(cbp->lsp, &pos) == -1)
        return -1;
    for (int i = 0; i < cbp->fldc; i++) {
        const cbfield_t &f = cbp->fldv[i];
        if (!cb_keyed(f))
            continue;
        keybuf k(static_cast<size_t>(f.len) + CB_POSLEN);
        if (!k.ok)
            return -1;
        cb_mkkey(f, buf, pos, k.p);
        if (btinsert(cbp->btpv[i], k.p) == -1)
            return -1;
    }
    return 0;
}

int cbdelcur(cbfile_t *cbp)
{
    if (!cb_valid(cbp))
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (!cb_wlocked(cbp))
        return fail(CBE_LOCK);
    if (cb_allkeysizesok(cbp) == -1)
        return -1;
    lspos_t pos;
    if (lsgetcur(cbp->lsp, &pos) == -1)
        return -1;
    if (pos == 0)
        return fail(CBE_NOREC);
    for (int i = 0; i < cbp->fldc; i++) {
        const cbfield_t &f = cbp->fldv[i];
        if (!cb_keyed(f))
            continue;
        keybuf k(static_cast<size_t>(f.len) + CB_POSLEN);
        if (!k.ok)
            return -1;
        if (cb_curkey(cbp, i, pos, k.p) == -1)
            return -1;
        if (btdelete(cbp->btpv[i], k.p) == -1)
            return -1;
    }
    return lsdelcur(cbp->lsp);
}

int cbputr(cbfile_t *cbp, const void *buf)
{
    if (!cb_valid(cbp) || buf == nullptr)
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (!cb_wlocked(cbp))
        return fail(CBE_LOCK);
    if (cb_allkeysizesok(cbp) == -1)
        return -1;
    lspos_t cur;
    if (lsgetcur(cbp->lsp, &cur) == -1)
        return -1;
    if (cur == 0)
        return fail(CBE_NOREC);
    // A new unique value that another record holds already would make the
    // insertion fail after the old record was deleted: refuse it first,
    // with the record to be replaced still current.
    for (int i = 0; i < cbp->fldc; i++) {
        const cbfield_t &f = cbp->fldv[i];
        if (!cb_keyed(f) || !(f.flags & CB_FUNQ))
            continue;
        cbrpos_t holder = 0;
        int r = cb_uniqsrch(cbp, i, buf, &holder);
        if (r == -1 || (r == 1 && holder != cur)) {
            int e = r == -1 ? errno : CBE_DUP;
            if (cbp->lsp->clspos != cur)
                lssetcur(cbp->lsp, &cur);
            return fail(e);
        }
    }
    if (cbp->lsp->clspos != cur && lssetcur(cbp->lsp, &cur) == -1)
        return -1;
    if (cbdelcur(cbp) == -1)
        return -1;
    if (lsprev(cbp->lsp) == -1)
        return -1;
    return cbinsert(cbp, buf);
}

int cbgetr(cbfile_t *cbp, void *buf)
{
    if (!cb_valid(cbp) || buf == nullptr)
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (!cb_locked(cbp))
        return fail(CBE_LOCK);
    if (cbp->lsp->clspos == 0)
        return fail(CBE_NOREC);
    return lsgetr(cbp->lsp, buf);
}

int cbgetrf(cbfile_t *cbp, int field, void *buf)
{
    if (!cb_valid(cbp) || buf == nullptr)
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (field < 0 || field >= cbp->fldc)
        return fail(ENGE_INVAL);
    if (!cb_locked(cbp))
        return fail(CBE_LOCK);
    if (cbp->lsp->clspos == 0)
        return fail(CBE_NOREC);
    return lsgetrf(cbp->lsp, cbp->fldv[field].offset, buf, cbp->fldv[field].len);
}

int cbgetrcur(cbfile_t *cbp, cbrpos_t *cbrposp)
{
    if (!cb_valid(cbp) || cbrposp == nullptr)
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (!cb_locked(cbp))
        return fail(CBE_LOCK);
    return lsgetcur(cbp->lsp, cbrposp);
}

int cbsetrcur(cbfile_t *cbp, const cbrpos_t *cbrposp)
{
    if (!cb_valid(cbp))
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (!cb_locked(cbp))
        return fail(CBE_LOCK);
    return lssetcur(cbp->lsp, cbrposp);
}

int cbrecprev(cbfile_t *cbp)
{
    if (!cb_valid(cbp))
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (!cb_locked(cbp))
        return fail(CBE_LOCK);
    return lsprev(cbp->lsp);
}

int cbkeysrch(cbfile_t *cbp, int field, const void *buf)
{
    if (!cb_valid(cbp) || buf == nullptr)
        return fail(ENGE_INVAL);
    if (cb_keychk(cbp, field) == -1)
        return -1;
    const cbfield_t &f = cbp->fldv[field];
    btree_t *bt = cbp->btpv[field];
    keybuf k(static_cast<size_t>(f.len) + CB_POSLEN);
    if (!k.ok)
        return -1;
    cb_valkey(f, buf, 0, k.p);
    if (btsearch(bt, k.p) == -1)
        return -1;
    if (bt->cbtpos.node == 0) {
        if (lssetcur(cbp->lsp, nullptr) == -1)
            return -1;
        return 0;
    }
    if (btgetk(bt, k.p) == -1)
        return -1;
    lspos_t pos = cb_get32(k.p + f.len);
    if (lssetcur(cbp->lsp, &pos) == -1)
        return -1;
    return cbcmpv[f.type](k.p, buf, f.len) == 0 ? 1 : 0;
}

int cbkeynext(cbfile_t *cbp, int field)
{
    if (cb_keychk(cbp, field) == -1)
        return -1;
    if (btnext(cbp->btpv[field]) == -1)
        return -1;
    return cb_follow(cbp, field);
}

int cbkeyprev(cbfile_t *cbp, int field)
{
    if (cb_keychk(cbp, field) == -1)
        return -1;
    if (btprev(cbp->btpv[field]) == -1)
        return -1;
    return cb_follow(cbp, field);
}

int cbkeylast(cbfile_t *cbp, int field)
{
    if (cb_keychk(cbp, field) == -1)
        return -1;
    if (cbp->lsp->lshdr.reccnt == 0)
        return fail(CBE_NOREC);
    if (btlast(cbp->btpv[field]) == -1)
        return -1;
    return cb_follow(cbp, field);
}

int cbkeyalign(cbfile_t *cbp, int field)
{
    if (cb_keychk(cbp, field) == -1)
        return -1;
    btree_t *bt = cbp->btpv[field];
    lspos_t pos;
    if (lsgetcur(cbp->lsp, &pos) == -1)
        return -1;
    if (pos == 0)
        return btsetcur(bt, nullptr);
    keybuf k(static_cast<size_t>(cbp->fldv[field].len) + CB_POSLEN);
    if (!k.ok)
        return -1;
    if (cb_curkey(cbp, field, pos, k.p) == -1)
        return -1;
    int r = btsearch(bt, k.p);
    if (r == -1)
        return -1;
    if (r == 0)
        return fail(CBE_ALIGN);
    return 0;
}

int cbsetorder(cbfile_t *cbp, int field, cbcmp_t cmp)
{
    if (!cb_valid(cbp))
        return fail(ENGE_INVAL);
    if (!cb_open(cbp))
        return fail(CBE_NOPEN);
    if (field < 0 || field >= cbp->fldc)
        return fail(ENGE_INVAL);
    if (!cb_keyed(cbp->fldv[field]) || cbp->btpv[field] == nullptr)
        return fail(CBE_NOKEY);
    return btsetcmp(cbp->btpv[field], 0, cmp != nullptr ? cmp : cbcmpv[cbp->fldv[field].type]);
}

int cbreorder(cbfile_t *cbp, int field, cbcmp_t cmp)
{
    if (cb_keychk(cbp, field) == -1)
        return -1;
    if (!cb_wlocked(cbp))
        return fail(CBE_LOCK);
    btree_t *bt = cbp->btpv[field];
    const cbfield_t &f = cbp->fldv[field];
    keybuf k(static_cast<size_t>(f.len) + CB_POSLEN);
    if (!k.ok)
        return -1;
    // Every key out, first to last, while the present order still holds.
    for (;;) {
        if (btsetcur(bt, nullptr) == -1 || btnext(bt) == -1)
            return -1;
        if (bt->cbtpos.node == 0)
            break;
        if (btgetk(bt, k.p) == -1 || btdelete(bt, k.p) == -1)
            return -1;
    }
    if (cbsetorder(cbp, field, cmp) == -1)
        return -1;
    // The key of every record in again, now in the new order.
    if (lssetcur(cbp->lsp, nullptr) == -1)
        return -1;
    for (;;) {
        if (lsnext(cbp->lsp) == -1)
            return -1;
        lspos_t pos;
        if (lsgetcur(cbp->lsp, &pos) == -1)
            return -1;
        if (pos == 0)
            break;
        if (cb_curkey(cbp, field, pos, k.p) == -1 || btinsert(bt, k.p) == -1)
            return -1;
    }
    return lssetcur(cbp->lsp, nullptr);
}

int cbsetreadwin(cbfile_t *cbp, std::size_t bytes)
{
    if (!cb_valid(cbp) || (cbp->flags & CBWRITE) != 0) {
        errno = ENGE_INVAL;
        return -1;
    }
    if (bsetreadwin(cbp->lsp->bp, bytes) != 0)
        return -1;
    for (int i = 0; i < cbp->fldc; i++)
        if (cbp->btpv[i] != nullptr && bsetreadwin(cbp->btpv[i]->bp, bytes) != 0)
            return -1;
    return 0;
}
