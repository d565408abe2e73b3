// Dates as the program orders and shows them.  The files keep two-digit
// years; every comparison of dates goes through Date_Order, which is the
// order of the files' date keys, and every year shown with its century
// through Full_Year.
#ifndef PENWICK_TYPES_DATES_H
#define PENWICK_TYPES_DATES_H

#include <cstdint>

#include "types/filerecs.h"

// The year with its century of a stored two-digit year.
int Full_Year(uint8_t StoredYear);

// A number that orders dates as the files' date keys order them: the
// earlier date has the smaller number.
uint32_t Date_Order(const FileDate_T &D);

inline bool Date_Before(const FileDate_T &A, const FileDate_T &B)
{
    return Date_Order(A) < Date_Order(B);
}

#endif
