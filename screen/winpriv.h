// Helpers shared by the files of the screen subsystem; not part of its
// public interface.
#ifndef PENWICK_SCREEN_WINPRIV_H
#define PENWICK_SCREEN_WINPRIV_H

#include <cstdint>

#include "screen/winio.h"

// Coordinates record and handle field of window WNo (1 to 8 or 31 to 38);
// null for any other number.
WCords_T *Win_Cords(AllWindows_T &AllWindows, int WNo);
int16_t *Win_Handle(AllWindows_T &AllWindows, int WNo);

// Title part of record form WNo (31 to 38): "Ass / Lib" ... "Curent Expense Code".
const char *WEMD_Title_Part(int WNo);

// Name of register window WNo (1 to 6) used in the expanded title.
const char *Window_Name(int WNo);

// Label image of record form WNo (31 to 38) from the form table.
const char *WEMD_Form_Image(AllFmts_T &AllFmts, int WNo);

#endif
