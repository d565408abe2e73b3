// Multi-index record file: fixed-length records kept in a linked
// sequential record file, with one B-tree index file per keyed field.
// The index keys are the field's value followed by the record position.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/blkfile/blkfile.h"
#include "engine/blkfile/engerr.h"

#include "engine/btree/btree.h"
#include "engine/lseq/lseq.h"

// Record position: block number of the record in the data file, 0 = none.
typedef uint32_t cbrpos_t;

// Comparison of two field values of the given length: <0, 0, >0.
typedef btcmp_t cbcmp_t;

// Field flag bits.
constexpr int CB_FKEY = 1;  // the field has an index file
constexpr int CB_FUNQ = 2;  // its values are unique (with CB_FKEY)

// Number of field types (0 to 26) and the type numbers.
constexpr int CB_TYPECNT = 27;
constexpr int t_char = 0, t_charv = 1, t_uchar = 2, t_ucharv = 3;
constexpr int t_short = 4, t_shortv = 5, t_ushort = 6, t_ushortv = 7;
constexpr int t_int = 8, t_intv = 9, t_uint = 10, t_uintv = 11;
constexpr int t_long = 12, t_longv = 13, t_ulong = 14, t_ulongv = 15;
constexpr int t_float = 16, t_floatv = 17, t_double = 18, t_doublev = 19;
constexpr int t_ldouble = 20, t_ldoublev = 21, t_pointer = 22, t_pointerv = 23;
constexpr int t_string = 24, t_cistring = 25, t_binary = 26;

// One field of the record.
struct cbfield_t {
    uint16_t offset;       // byte offset of the field in the record
    uint16_t len;          // field length in bytes, at least 1
    int16_t type;          // field type, 0 to 26
    int16_t flags;         // CB_FKEY, CB_FUNQ
    const char *filename;  // index file name (keyed), "" otherwise
};

// One open multi-index file; points at a slot of the table cbb.
struct cbfile_t {
    lseq_t *lsp;      // the data file
    int16_t flags;    // 1 read, 2 write, 8 locked, 16 write-locked
    int16_t fldc;     // number of fields
    cbfield_t *fldv;  // own copy of the field table
    btree_t **btpv;   // index of each keyed field, null for the others
};

constexpr int CBOPENMAX = 60;
extern cbfile_t cbb[CBOPENMAX];

// Comparison function of each field type, indexed by type number.
extern const cbcmp_t cbcmpv[CB_TYPECNT];

// cbfile_t flag bits.
constexpr int CBREAD = 1, CBWRITE = 2, CBLOCK = 8, CBWRLCK = 16;

// Error codes of this layer (CBE_NOSLOT ... CBE_KEYSIZE, -61 to -69) and the
// lock types (B_UNLCK ... B_WRLKW) are those of engine/blkfile.

// Inconsistencies reported by cbverify (in errno and in cbvfy_t.code).
constexpr int CBVHDR = -80;      // data file header unusable (record length)
constexpr int CBVLINK = -81;     // a record link points outside the file
constexpr int CBVCHAIN = -82;    // forward and backward chains disagree
constexpr int CBVLOOP = -83;     // the record chain loops
constexpr int CBVRECCNT = -84;   // record count differs from the chain
constexpr int CBVFREE = -85;     // free list broken: out of range, loop, not zeroed
constexpr int CBVSHARED = -86;   // a free block is also in use
constexpr int CBVTREE = -87;     // index structure broken (order, fill, balance, chains)
constexpr int CBVKEYCNT = -88;   // index key count differs from its keys or the records
constexpr int CBVKEYREC = -89;   // an index key points at no live record
constexpr int CBVKEYVAL = -90;   // an index key's value differs from the record's field
constexpr int CBVUNIQUE = -91;   // two records share a value of a unique field
constexpr int CBVKEYSIZE = -92;  // an index's key size differs from the field's len + 4

// Where cbverify found the first inconsistency.
struct cbvfy_t {
    int code;        // one of the CBV codes above, 0 when consistent
    int field;       // field whose index is concerned, -1 for the data file
    uint32_t block;  // block concerned (record position or index node), 0 if none
    int detail;      // for index faults found by btverify: its btvfault_t, else 0
};

int cbcreate(const char *filename, uint16_t recsize, int fldc, const cbfield_t fldv[]);
cbfile_t *cbopen(const char *filename, const char *type, int fldc, const cbfield_t fldv[]);
int cbclose(cbfile_t *cbp);
int cblock(cbfile_t *cbp, int ltype);
int cbsync(cbfile_t *cbp);

int cbinsert(cbfile_t *cbp, const void *buf);
int cbdelcur(cbfile_t *cbp);
int cbputr(cbfile_t *cbp, const void *buf);
int cbgetr(cbfile_t *cbp, void *buf);
int cbgetrf(cbfile_t *cbp, int field, void *buf);

int cbgetrcur(cbfile_t *cbp, cbrpos_t *cbrposp);
int cbsetrcur(cbfile_t *cbp, const cbrpos_t *cbrposp);
int cbrecprev(cbfile_t *cbp);

int cbkeysrch(cbfile_t *cbp, int field, const void *buf);
int cbkeynext(cbfile_t *cbp, int field);
int cbkeyprev(cbfile_t *cbp, int field);
int cbkeylast(cbfile_t *cbp, int field);
int cbkeyalign(cbfile_t *cbp, int field);

// The order of a keyed field's index on this handle: its values compared by
// cmp instead of the comparison of the field's type (null: the type's
// again).  The file keeps no order: every handle that opens it sets the one
// its keys were written in.  Values cmp calls equal must be equal bytes.
int cbsetorder(cbfile_t *cbp, int field, cbcmp_t cmp);
// Puts a keyed field's index into the order of cmp (null: the type's):
// removes every key in the order the handle has now, then inserts the key
// of every record again in the new order, which the handle keeps.  Needs a
// write lock; the record cursor is left on no record.
int cbreorder(cbfile_t *cbp, int field, cbcmp_t cmp);

// Read windows of bytes for the data file and every index of a file open
// for reading alone (see bsetreadwin): for a walk over the whole file under
// a lock nobody else writes through.  0 drops them (a lock or unlock, and
// the close, drop them too).
int cbsetreadwin(cbfile_t *cbp, std::size_t bytes);

// A function cbverify calls as it goes, with the records and index entries
// checked so far and the whole count of them (every 65,536 and at the end),
// for the progress of a long check; null (the default): none.  Set for the
// whole process.
typedef void (*cbprogress_t)(void *ctx, std::uint64_t done, std::uint64_t total);
void cbsetprogress(cbprogress_t fn, void *ctx);

// Checks the whole file set as the locked handle sees it (cached changes
// included): record chain both ways against the record count, free lists
// well formed and disjoint from live blocks, each index ordered, balanced,
// within its fill bounds with agreeing sibling chains and key count, and
// every key on a live record whose field equals it.  Returns 0 when
// consistent; -1 with errno set to a CBV code (or an I/O error code) and,
// when vfyp is given, where the first problem lies.  Needs a lock (read or
// write); cursors are left as they were.
int cbverify(cbfile_t *cbp, cbvfy_t *vfyp);
