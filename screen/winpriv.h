// Helpers shared by the files of the screen subsystem; not part of its
// public interface.
#ifndef PENWICK_SCREEN_WINPRIV_H
#define PENWICK_SCREEN_WINPRIV_H

#include <cstdint>

#include "screen/winio.h"

// Label image of record form WNo (31 to 38) from the form table.
const char *WEMD_Form_Image(AllFmts_T &AllFmts, int WNo);

#endif
