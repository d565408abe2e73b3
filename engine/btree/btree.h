// B-tree index file: fixed-length keys kept in sorted order in a block file.
//
// All keys live in the leaves; inner nodes hold copies that guide the
// search; every level is a doubly linked chain of nodes.  Each open index
// has one key cursor.  Results: 0 or -1 (btsearch 1, 0 or -1; btopen a
// handle or null), with the reason in errno (codes below, block file codes
// pass through unchanged).
#ifndef PENWICK_ENGINE_BTREE_BTREE_H
#define PENWICK_ENGINE_BTREE_BTREE_H

#include <cstdint>

#include "engine/blkfile/blkfile.h"
#include "engine/blkfile/engerr.h"

// Error codes of this layer (BTE_NOSLOT -41, BTE_NOPEN -43, BTE_LOCK -45,
// BTE_NOKEY -46, BTE_DUP -47, BTE_PANIC -49) and the lock types (B_UNLCK ...
// B_WRLKW) are those of engine/blkfile/engerr.h and blkfile.h.

constexpr int BTMAX = 60;        // slots of the open-index table
constexpr int BTHDRSIZE = 30;    // bytes of the file header
constexpr int BTBUFCNT = 12;     // block buffers from the first lock on
constexpr int BTMAXHEIGHT = 64;  // deeper trees are refused as damaged

// Bits of btfield_t::flags.
constexpr int16_t BTFASC = 1;   // no effect here
constexpr int16_t BTFDESC = 2;  // descending order for this field

// Bit of bthdr_t::flags.
constexpr uint16_t BTHMOD = 1;  // modification mark: write-locked by a writer

// Bits of btree_t::flags.
constexpr int16_t BTREAD = 1;      // open for reading
constexpr int16_t BTWRITE = 2;     // open for writing
constexpr int16_t BTMARKED = 4;    // header bore the modification mark at locking
constexpr int16_t BTLOCKED = 8;    // locked
constexpr int16_t BTWLOCKED = 16;  // write-locked

// Header: the block file's header, 30 bytes at file offset 0.
//   0 flh (4)  4 m (2)  6 keysize (2)  8 flags (2)  10 root (4)
//   14 first (4)  18 last (4)  22 keycnt (4)  26 height (4)
struct bthdr_t {
    bpos_t flh;        // free-list head, kept by the block file
    uint16_t m;        // order: most children of a node
    uint16_t keysize;  // key length in bytes
    uint16_t flags;    // BTHMOD
    bpos_t root;       // root node, 0 when empty
    bpos_t first;      // leftmost leaf, 0 when empty
    bpos_t last;       // rightmost leaf, 0 when empty
    uint32_t keycnt;   // number of keys
    uint32_t height;   // number of levels, 0 when empty
};

// One node in memory.  Node block on disk (10 + (m-1)*keysize + 4*m bytes):
//   0 lsib (4)  4 rsib (4)  8 n (2, signed)  10 keys (m-1 slots)
//   10 + (m-1)*keysize: children 0 .. m-1 (4 each).  Slots beyond n are zero.
// In memory there is room for m keys and m+1 children, so that a node may
// overflow by one key before it is shifted or split.
struct btnode_t {
    bpos_t lsib;          // left neighbour on the same level, 0 at the end
    bpos_t rsib;          // right neighbour on the same level, 0 at the end
    int16_t n;            // number of keys
    unsigned char *keyv;  // m keys of keysize bytes; keyv[0] is key 1
    bpos_t *childv;       // m + 1 child block numbers; childv[0] is child 0
};

// Comparison of two field values of the given length: negative, zero or
// positive as the first sorts before, equal to or after the second.
typedef int (*btcmp_t)(const void *a, const void *b, uint16_t len);

// One key field.
struct btfield_t {
    uint16_t offset;  // byte offset of the field in the key
    uint16_t len;     // field length, at least 1
    btcmp_t cmp;      // comparison function of the field
    int16_t flags;    // BTFDESC; bit BTFASC allowed, no other bit
};

// A key position: a leaf block and the index of the key in it (from 1).
// Node 0 means no current key.
struct cbkpos_t {
    bpos_t node;
    uint16_t key;
};
typedef cbkpos_t btpos_t;

// One open index; handles point at slots of the table btb.
struct btree_t {
    bthdr_t bthdr;    // header as read at the last lock, with changes since
    BLKFILE *bp;      // the block file
    int16_t flags;    // BTREAD BTWRITE BTMARKED BTLOCKED BTWLOCKED
    int16_t fldc;     // number of key fields
    btfield_t *fldv;  // the index's own copy of the field table
    cbkpos_t cbtpos;  // the cursor
    btnode_t *cbtnp;  // copy of the leaf that holds the cursor
    cbkpos_t *sp;     // search path: entry 0 the leaf level, entry height {0,0}
    // Working memory, allocated at the first lock so that search, insert and
    // delete allocate nothing: four working nodes (current, left, right,
    // parent), the levelling sequence and the temporary node block.
    uint16_t nodesize;    // bytes of a node block
    uint16_t spcap;       // entries allocated for sp
    btnode_t *wkv;        // 4 working nodes
    unsigned char *seqk;  // 2*m + 1 keys for levelling
    bpos_t *seqc;         // 2*m + 2 children for levelling
    unsigned char *blkp;  // temporary node block of nodesize bytes
    unsigned char *keyp;  // one key: the pending key of an insertion
    // What the last descent from the root depended on, so that an insertion
    // right after a search can take over its path instead of descending
    // again: the key searched for, the lowest field that decided one of its
    // comparisons (-1: none was made; fldc: an equal key was met), and
    // whether the path and the nodes it went through are unchanged since.
    unsigned char *spkey;
    int16_t spdec;
    bool spok;
};

extern btree_t btb[BTMAX];

// Creating, opening, closing (file name, order, key size, field table).
int btcreate(const char *filename, int16_t m, uint16_t keysize, int16_t fldc, const btfield_t *fldv);
btree_t *btopen(const char *filename, const char *mode, int16_t fldc, const btfield_t *fldv);
int btclose(btree_t *bt);

// Keys.
int btinsert(btree_t *bt, const void *key);
int btdelete(btree_t *bt, const void *key);
int btsearch(btree_t *bt, const void *key);

// Cursor.
int btnext(btree_t *bt);
int btprev(btree_t *bt);
int btlast(btree_t *bt);
int btsetcur(btree_t *bt, const btpos_t *pos);
int btgetk(btree_t *bt, void *buf);

// Lock types 0 (unlock) to 4, as for the block file; sync.
int btlock(btree_t *bt, int ltype);
int btsync(btree_t *bt);

// Comparison of two whole keys with the index's field table.
int btkeycmp(const btree_t *bt, const void *a, const void *b);

// Replaces the comparison of key field `field` of the open index (its own
// copy of the field table; the file keeps no comparison).  The keys already
// in the index must be in the order cmp gives, or the index empty.
int btsetcmp(btree_t *bt, int16_t field, btcmp_t cmp);

// Field comparisons of 32-bit little-endian integers, unsigned and signed:
// each reads exactly 4 bytes whatever the length and returns -1, 0 or 1.
// The index compares fields that use them without calling them.
int btcmpu32(const void *a, const void *b, uint16_t len);
int btcmps32(const void *a, const void *b, uint16_t len);

// Structural check of a locked index.  Reads every node from the root and
// the free list.  Returns 0 when the tree is sound; otherwise -1 with errno
// BTE_PANIC (or the code of a failed read, or 19 / -43 / -45 for a bad
// handle) and, when info is given, the kind of fault, the block and level
// where it was found.  Counts are filled in either way as far as known.
enum btvfault_t : int {
    BTV_OK = 0,
    BTV_HEADER,     // header fields disagree (order, key size, root/height, first/last)
    BTV_LINK,       // a block number at or past the end of the file
    BTV_REVISIT,    // a node reached twice (loop or shared child)
    BTV_COUNT,      // a node's key count outside its fill bounds
    BTV_SLOTS,      // a key or child slot beyond n is not zero
    BTV_CHILD,      // leaf with a child, or inner node with a child 0
    BTV_ORDER,      // keys out of order within a node or outside the parent's bounds
    BTV_BALANCE,    // leaves at different depths
    BTV_SIBLING,    // lsib / rsib chain disagrees with the tree order
    BTV_ENDS,       // header first / last are not the ends of the leaf chain
    BTV_KEYCNT,     // header keycnt differs from the keys in the leaves
    BTV_FREELIST,   // free list loops, runs past the end, or holds a live node
    BTV_FREEBLOCK,  // a free block's bytes after the link are not zero
};
struct btvinfo_t {
    btvfault_t fault;   // first fault found, BTV_OK when sound
    bpos_t block;       // block where it was found (0 for the header)
    uint32_t level;     // level of that node, 1 = leaf
    uint32_t nodes;     // nodes reached from the root
    uint32_t keys;      // keys in the leaves
    uint32_t freeblks;  // blocks on the free list
    uint32_t unused;    // blocks below the end that are neither nodes nor free
};
int btverify(btree_t *bt, btvinfo_t *info);

#endif
