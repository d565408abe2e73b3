// Block file: a header area followed by fixed-size numbered blocks, with an
// optional write-back cache kept in recency order and a free list of
// released blocks threaded through the blocks themselves.
//
// Layout on disk (little-endian): the header is hdrsize bytes at offset 0;
// block n (n >= 1) is blksize bytes at hdrsize + (n - 1) * blksize.  When the
// free list is used, header bytes 0-3 hold the number of the first free block
// (0: empty) and each free block holds the next free number in its first 4
// bytes, zeros elsewhere.
//
// Every call but bopen returns 0 on success and -1 on failure with errno set
// (codes in engine/blkfile/engerr.h).
#pragma once

#include <cstdint>

#include "engine/blkfile/engerr.h"
#include "engine/blkfile/xmem.h"

// Block number; 0 designates the header / "no block".
typedef std::uint32_t bpos_t;

// Lock types, shared by every layer of the engine.
constexpr int B_UNLCK = 0;  // unlock
constexpr int B_RDLCK = 1;  // read lock
constexpr int B_WRLCK = 2;  // write lock
constexpr int B_RDLKW = 3;  // read lock (as 1)
constexpr int B_WRLKW = 4;  // write lock (as 2)

// BLKFILE.flags bits.
constexpr std::int16_t BREAD = 1;    // open for reading
constexpr std::int16_t BWRITE = 2;   // open for writing
constexpr std::int16_t BUSRBUF = 4;  // buffer area supplied by the caller

// block_t.flags bits.
constexpr std::int16_t BKVALID = 1;  // contents valid for bn
constexpr std::int16_t BKDIRTY = 2;  // changed since last written

// Number of slots in the table of open block files.
constexpr int BOPEN_MAX = 60;

// Operating-system file handle.
union fd_t {
    signed char c;
    short s;
    int i;
};

// One buffer descriptor.  Entry 0 of BLKFILE.blockp describes the header
// buffer, entries 1..bufcnt the block buffers.
struct block_t {
    bpos_t bn;           // block held (0 for the header entry)
    std::int16_t flags;  // BKVALID, BKDIRTY
    std::uint16_t more;  // next more recently used buffer, 0 at the MRU end
    std::uint16_t less;  // next less recently used buffer, 0 at the LRU end
};

// One open block file; a handle is a pointer to a slot of biob.
struct BLKFILE {
    fd_t fd;                // file descriptor
    std::int16_t flags;     // BREAD, BWRITE, BUSRBUF; low bits 0: slot free
    std::uint16_t hdrsize;  // header size in bytes
    std::uint16_t blksize;  // block size in bytes, never 0
    std::uint16_t bufcnt;   // number of block buffers, 0 = unbuffered
    bpos_t endblk;          // number the next appended block receives
    std::uint16_t most;     // most recently used block buffer
    std::uint16_t least;    // least recently used block buffer
    block_t *blockp;        // bufcnt + 1 descriptors
    void *blkbuf;           // header buffer, then the block buffers
};

// The table of open block files.
extern BLKFILE biob[BOPEN_MAX];

// Opens a block file.  mode: "r" existing read-only, "r+" existing
// read-write, "c" new file (fails if it exists), "w+" created or truncated.
BLKFILE *bopen(const char *filename, const char *mode, std::uint16_t hdrsize, std::uint16_t blksize,
               std::uint16_t bufcnt);
// Makes the entries of directory dir durable (every directory sync of the
// engine goes through it): 0, or -1 with errno.  A file created by bopen has
// its directory synced; a failure there fails the open.
int bsyncdir(const char *dir);
// The call bsyncdir makes on the open directory (null: fsync, the default);
// the tests install one that fails.
typedef int (*bdirsync_t)(int fd);
void bsetdirsync(bdirsync_t fn);
// Opens name with the open(2) flags and mode given, never through a
// symbolic link and without waiting for the writer of a FIFO, and keeps it
// only when it is a regular file: a descriptor whose reads and writes wait
// as usual, or -1 with errno (EISDIR for a folder, ENXIO for a FIFO, a
// socket or a device, ELOOP for a link).
int bopenreg(const char *name, int flags, unsigned mode);
// Writes back dirty buffers, makes a writable file durable (fsync), closes.
int bclose(BLKFILE *bp);

int bgeth(BLKFILE *bp, void *buf);
int bgethf(BLKFILE *bp, std::uint16_t offset, void *buf, std::uint16_t len);
int bputh(BLKFILE *bp, const void *buf);
int bputhf(BLKFILE *bp, std::uint16_t offset, const void *buf, std::uint16_t len);

int bgetb(BLKFILE *bp, bpos_t bn, void *buf);
int bgetbf(BLKFILE *bp, bpos_t bn, std::uint16_t offset, void *buf, std::uint16_t len);
int bputb(BLKFILE *bp, bpos_t bn, const void *buf);
// Reads as bgetbf does, but a block no buffer holds is read straight into
// buf and keeps no buffer: for walks that read each block once and only
// copy its bytes out, where taking a buffer would cost a copy and evict a
// block that is used again.
int breadbf(BLKFILE *bp, bpos_t bn, std::uint16_t offset, void *buf, std::uint16_t len);
int bputbf(BLKFILE *bp, bpos_t bn, std::uint16_t offset, const void *buf, std::uint16_t len);

// The same reads and whole-block writes without a copy, for the layers
// above that work on a block in place.  bgetbp makes block bn current as
// bgetb does and stores the address of its contents; bputbp takes block bn
// for a whole-block write as bputb does (appending at endblk allowed) and
// stores the address where the caller must then write all blksize bytes.
// The address is valid until the next call on bp (and until the journal's
// commit or close: under a transaction a block no buffer holds is handed
// out in the transaction's copy of its page).  A file without buffers has
// no place to hand out: both then fail with ENGE_INVAL.
int bgetbp(BLKFILE *bp, bpos_t bn, const void **pp);
int bputbp(BLKFILE *bp, bpos_t bn, void **pp);

// Takes a block for new use (the free-list head, or endblk when the list is
// empty; that block must then be written before the next bflpop).
int bflpop(BLKFILE *bp, bpos_t *bnp);
// Gives block *bnp back to the free list.
int bflpush(BLKFILE *bp, const bpos_t *bnp);

// Writes all dirty buffers (blocks in index order, header last).
int bsync(BLKFILE *bp);
// For a writable file: bsync, then empties every buffer.
int bflush(BLKFILE *bp);
// Changes block size and buffering; buf (may be null) is a caller-owned area
// of at least hdrsize + bufcnt * blksize bytes.
int bsetvbuf(BLKFILE *bp, void *buf, std::uint16_t blksize, std::uint16_t bufcnt);
// A file open only for reading is read with one system call per block.
// For a walk over the whole file (the check of a file), bsetreadwin gives
// it a read window of bytes: a read outside the window fills it with that
// many bytes from the read's position, and the reads inside it are served
// from memory.  The window holds the file as it was read: it is meant for a
// file nobody writes meanwhile (the data set's lock held), and is dropped
// by bsetreadwin(bp, 0), by a lock or unlock of the file and at its close.
// 0, or -1 with errno (ENGE_INVAL: a file open for writing, or no memory).
int bsetreadwin(BLKFILE *bp, std::size_t bytes);
// Reads of headers and blocks from the files themselves (not from a
// buffer) since the process began, for the tests and benchmarks.
struct bstat_t {
    std::uint64_t reads;  // reads made
    std::uint64_t bytes;  // bytes they read
};
void bstats(bstat_t *sp);
// Lock type 0: bflush.  Types 1-4: endblk recomputed from the file length.
// start and len are accepted and ignored (callers pass 0).
int lockb(BLKFILE *bp, int ltype, std::int32_t start, std::int32_t len);
