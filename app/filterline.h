// The filter line (F7): one line in a small window where the filter of a
// register, a list or the account register is typed (the words of
// ledger/filter.h).  Enter takes it (an empty line clears the filter); Esc
// on an empty line clears it too, Esc on a line with text leaves the filter
// as it was; Ctrl-U empties the line.
#ifndef PENWICK_APP_FILTERLINE_H
#define PENWICK_APP_FILTERLINE_H

#include "ledger/filter.h"

// Asks for the filter, starting from *F; true with *F the new filter (empty
// when cleared), false when it stays as it was.
bool Ask_Filter_Line(Filter_T *F);

// The help category of the filter line.
constexpr int HELP_FILTER_LINE = 261;

#endif
