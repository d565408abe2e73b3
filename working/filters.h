// The filter line of each list window (the six registers, the accounts and
// the expense codes), kept for the run: the windows' file cursors pass over
// what it does not take, and the key line shows the count and total of what
// it takes.
#ifndef PENWICK_WORKING_FILTERS_H
#define PENWICK_WORKING_FILTERS_H

#include <cstdint>

#include "ledger/filter.h"
#include "types/register.h"

struct AllFiles_T;
struct AllData_T;

// The window's filter, or null when none is set.
const Filter_T *Window_Filter(int16_t WindowNo);
// Sets the window's filter (an empty one clears it).
void Set_Window_Filter(int16_t WindowNo, const Filter_T &F);

// Whether the window's filter takes the packed record Rec of register Reg
// (AssLibType: the type of an asset or liability account).
bool Window_Filter_Takes(AllFiles_T &AllFiles, int16_t WindowNo, Register_T Reg, const unsigned char *Rec,
                         char AssLibType);
// Whether it takes item Index of the accounts (window 7) or expense-code
// (window 8) table.
bool Window_Filter_Takes_Item(AllFiles_T &AllFiles, int16_t WindowNo, int Index);

// The count and the total of what the window's filter takes of what the
// window shows (its account, the expense date range); the lists count
// their lines, with no total.
FilterSum_T Window_Filter_Sum(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo);

#endif
