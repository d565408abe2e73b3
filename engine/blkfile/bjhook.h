// Calls between the block file layer and its journal (engine/blkfile only).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "engine/blkfile/blkfile.h"

// True while no journal is open and no step function is installed: nothing
// is journalled or counted then.
extern bool bj_idle;

// Per block file slot: BJ_SLATT its writes go to a journal's transaction,
// BJ_SLOV the transaction holds changes of it that reads must see.
constexpr std::uint8_t BJ_SLATT = 1, BJ_SLOV = 2;
extern std::uint8_t bj_sl[BOPEN_MAX];

// The transaction's write, read and length of an attached file.
int bj_write(BLKFILE *bp, off_t pos, const void *buf, std::size_t len);
int bj_read(BLKFILE *bp, off_t pos, void *buf, std::size_t len);
std::uint64_t bj_len(BLKFILE *bp);
// The address of the len bytes at pos of an attached file when they lie
// inside one page the transaction holds (null otherwise): valid until the
// transaction next changes or drops that page.
const unsigned char *bj_peek(BLKFILE *bp, off_t pos, std::size_t len);
// The address where the caller must write the len bytes at pos of an
// attached file as the transaction's change, when they lie inside one page
// (null otherwise, or when the page cannot be read): valid as bj_peek's.
unsigned char *bj_poke(BLKFILE *bp, off_t pos, std::size_t len);
// True when bp is attached to a journal.
bool bj_attached(const BLKFILE *bp);
// bp was opened under filename with mode; attaches it to the open journal
// when the mode is "r+".  0, or -1 with errno when it cannot be attached.
int bj_opened(BLKFILE *bp, const char *filename, const char *mode);
// bp is being closed.
void bj_closed(BLKFILE *bp);
// One step that changes files (see bjsetstep).
void bj_point();

// The file itself, below the journal (blkfile.cpp): a read and a write
// through the mapping or the staging area, its length as the handle has it,
// a sync of what the handle wrote, and the dropping of every buffer (their
// changes were not committed).
int b_baseread(BLKFILE *bp, off_t pos, void *buf, std::size_t len);
int b_basewrite(BLKFILE *bp, off_t pos, const void *buf, std::size_t len);
int b_baselen(BLKFILE *bp, std::uint64_t *lenp);
int b_basesync(BLKFILE *bp);
void b_discard(BLKFILE *bp);
