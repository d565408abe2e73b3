// Faults injected into the indexed file engine by the tests, through the
// engine's hooks (bjsetstep, xsetnomem): a kill at a chosen step that
// changes files, and the failure of a chosen allocation.  The program never
// installs these hooks, so it holds none of this.
#pragma once

#include <csignal>

#include "engine/blkfile/bjrnl.h"
#include "engine/blkfile/xmem.h"

namespace enginefaults {

inline long TrapIn = 0;   // steps left up to the kill, 0: none
inline long FailIn = -1;  // allocations that still succeed, negative: none pending

inline void Step()
{
    if (TrapIn > 0 && --TrapIn == 0)
        raise(SIGKILL);
}

inline bool No_Memory()
{
    if (FailIn < 0)
        return false;
    if (FailIn == 0) {
        FailIn = -1;
        return true;
    }
    --FailIn;
    return false;
}

}  // namespace enginefaults

// After n more steps that change files (see bjsetstep), the process kills
// itself with SIGKILL.  0 turns it off.
inline void bjtrap(long n)
{
    enginefaults::TrapIn = n > 0 ? n : 0;
    bjsetstep(enginefaults::TrapIn > 0 ? enginefaults::Step : nullptr);
}

// After `countdown` more successful allocations the next one fails (once).
// A negative value switches the injected failure off.
inline void xsetfail(long countdown)
{
    enginefaults::FailIn = countdown < 0 ? -1 : countdown;
    xsetnomem(enginefaults::FailIn >= 0 ? enginefaults::No_Memory : nullptr);
}
