// Calls of the block file layer into its undo journal (engine/blkfile only).
#pragma once

#include <sys/types.h>

#include <cstddef>

#include "engine/blkfile/blkfile.h"

// True while no journal is open and no step function is installed: nothing
// is journalled or counted then.
extern bool bj_idle;
int bj_prewritej(BLKFILE *bp, off_t pos, std::size_t len);
// Before len bytes at pos of bp's file change: journals what is needed
// (0, or -1 with errno when the journal cannot be written).
inline int bj_prewrite(BLKFILE *bp, off_t pos, std::size_t len)
{
    return bj_idle ? 0 : bj_prewritej(bp, pos, len);
}
// bp was opened under filename with mode; attaches it to the open journal
// when the mode is "r+".
void bj_opened(BLKFILE *bp, const char *filename, const char *mode);
// bp is being closed.
void bj_closed(BLKFILE *bp);
// One step that changes files (see bjsetstep).
void bj_point();
