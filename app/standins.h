// Operations of subsystems that are not written yet (the entry forms),
// declared here until their own headers exist.  Each one has a
// small stand-in in app/standins.cpp.
#ifndef PENWICK_APP_STANDINS_H
#define PENWICK_APP_STANDINS_H

#include <cstdint>

#include "screen/winio.h"
#include "working/dataio.h"

struct AllFiles_T;
struct AllFmts_T;

// The form table (entry forms).
AllFmts_T *Get_All_Formats();

#endif
