// The expense date range and the month copy: helpers on dates shared by the
// two menu actions (declared in menus/menu.h) and their tests.
#ifndef PENWICK_MENUS_DATERANGE_H
#define PENWICK_MENUS_DATERANGE_H

#include <cstdint>

#include "types/dates.h"  // Date_Order
#include "types/filerecs.h"

// Moves the date to the same day of the next month (December to January of
// the next year; the day is kept even where the month is shorter).  0, and
// the date unchanged, when the next month would lie beyond year 99.
int Advance_One_Month(FileDate_T *Date);

#endif
