// Linked sequential record file: fixed-length records kept in a doubly
// linked list inside a block file, with a cursor (the current record).
//
// Layout on disk (little-endian): a block file with a 20-byte header
//   0 flh (4)  4 recsize (2)  6 flags (2)  8 first (4)  12 last (4)
//   16 reccnt (4)
// and blocks of recsize + 8 bytes: 0 next (4), 4 prev (4), 8 data.
// The block number is the record position; 0 means no record.
//
// Every call returns 0 on success and -1 on failure with errno set (codes in
// engine/blkfile/engerr.h), except lsopen, which returns a handle or null.
// Reading calls need the file locked, lsinsert and lsdelcur write-locked.
#pragma once

#include <cstdint>

#include "engine/blkfile/blkfile.h"

// Record position (block number from 1; 0: no record).
typedef std::uint32_t lspos_t;

// Size of the header on disk.
constexpr std::uint16_t LSHDRSIZE = 20;

// Largest record length: the block file's buffer area of 10 blocks of
// recsize + 8 bytes behind the header must stay addressable in 16 bits.
constexpr std::uint16_t LSRECMAX = 6543;

// lshdr_t.flags bit: modification mark, set while a writer holds the lock.
constexpr std::int16_t LSHMOD = 1;

// lseq_t.flags bits.
constexpr std::int16_t LSREAD = 1;     // open for reading
constexpr std::int16_t LSWRITE = 2;    // open for writing
constexpr std::int16_t LSMOD = 4;      // header bore the mark when locked
constexpr std::int16_t LSLOCK = 8;     // locked
constexpr std::int16_t LSWRLOCK = 16;  // write-locked

// Number of slots in the table of open files.
constexpr int LSOPEN_MAX = 60;

// The header in memory.
struct lshdr_t {
    bpos_t flh;             // free-list head (kept by the block file)
    std::uint16_t recsize;  // record length, at least 4
    std::int16_t flags;     // LSHMOD
    lspos_t first;          // first record, 0 when empty
    lspos_t last;           // last record, 0 when empty
    std::uint32_t reccnt;   // number of records
};

// A record in memory.
struct lsrec_t {
    lspos_t next;  // following record, 0 at the end
    lspos_t prev;  // preceding record, 0 at the start
    void *recbuf;  // recsize bytes of data
};

// One open file; a handle is a pointer to a slot of lsb.
struct lseq_t {
    lshdr_t lshdr;        // header as read at the last lock, with changes
    BLKFILE *bp;          // the block file
    std::int16_t flags;   // LSREAD ... LSWRLOCK; low bits 0: slot free
    lspos_t clspos;       // current record, 0 = none
    lsrec_t *clsrp;       // the current record in memory
    unsigned char *blkp;  // scratch block of recsize + 8 bytes
    std::int64_t lswalk;  // steps of the present walk in one direction
                          // (> 0 forwards, < 0 backwards), to catch loops
};

// The table of open files.
extern lseq_t lsb[LSOPEN_MAX];

// Creates a new, empty file (must not exist); the file is left closed.
int lscreate(const char *filename, std::uint16_t recsize);
// Opens a file, mode "r" or "r+"; nothing is read until the first lock.
lseq_t *lsopen(const char *filename, const char *mode);
// Unlocks, frees memory, closes the block file, clears the slot.
int lsclose(lseq_t *lsp);
// Lock types as the block file's (B_UNLCK ... B_WRLKW).
int lslock(lseq_t *lsp, int ltype);

int lsnext(lseq_t *lsp);
int lsprev(lseq_t *lsp);
// A null pointer makes no record current.  A position past the end fails
// with BE_EOF; a block that is plainly no record of the chain (no link to a
// predecessor yet not the first record, or none to a follower yet not the
// last, such as a free block) fails with LSE_BADLINK.
int lssetcur(lseq_t *lsp, const lspos_t *lsposp);
int lsgetcur(lseq_t *lsp, lspos_t *lsposp);
int lsgetr(lseq_t *lsp, void *buf);
int lsgetrf(lseq_t *lsp, std::uint16_t offset, void *buf, std::uint16_t len);
// Inserts after the current record (at the start when none); it becomes
// current.
int lsinsert(lseq_t *lsp, const void *buf);
// Deletes the current record; its follower becomes current.
int lsdelcur(lseq_t *lsp);
// Writes back the block file's buffers (the header counts are written when
// the write lock is released).
int lssync(lseq_t *lsp);
