// The windows of the schedules (menus/schedules.cpp).
#ifndef PENWICK_MENUS_SCHEDULES_H
#define PENWICK_MENUS_SCHEDULES_H

#include <cstdint>

#include "schedule/schedule.h"

struct Running_T;

// Select routines of the Options items " Scheduled Entries", " What Is
// Due", " Days Ahead For What Is Due" and " Balance Ahead".
uint8_t SCHEDULES_LIST(Running_T &R);
uint8_t WHAT_IS_DUE(Running_T &R);
uint8_t DUE_DAYS(Running_T &R);
uint8_t BALANCE_AHEAD(Running_T &R);
// The schedule's form on S, then S stored as a new schedule; false after
// Esc or a refusal.
bool Schedule_Add(Running_T &R, Schedule_T S);
// F9: a schedule made from the entry E (as on file), monthly from its date.
uint8_t Schedule_From_Highlighted(Running_T &R, const Entry_T &E);
// The list of what is due; AtStart: shown only when something is due.  The
// menu status (STATUS_REFILL when entries were written).
uint8_t Due_List(Running_T &R, bool AtStart);

#endif
