// The forms of the schedules: the schedule's own form (what it enters and
// its rule) and the form of one occurrence, filled, to change before it is
// entered.
#ifndef PENWICK_FORMS_SCHEDFORM_H
#define PENWICK_FORMS_SCHEDFORM_H

#include <cstdint>

#include "schedule/schedule.h"

struct AllFiles_T;

// Field tags of the two forms.
constexpr int16_t TAG_SCHED_REG = 360;
constexpr int16_t TAG_SCHED_ACCOUNT = 361;
constexpr int16_t TAG_SCHED_AMOUNT = 362;
constexpr int16_t TAG_SCHED_CODES = 363;
constexpr int16_t TAG_SCHED_PAYEE = 364;
constexpr int16_t TAG_SCHED_DESC = 365;
constexpr int16_t TAG_SCHED_EVERY = 366;
constexpr int16_t TAG_SCHED_UNIT = 367;
constexpr int16_t TAG_SCHED_DAY = 368;
constexpr int16_t TAG_SCHED_FIRST = 369;
constexpr int16_t TAG_SCHED_END = 370;
constexpr int16_t TAG_SCHED_COUNT = 371;
constexpr int16_t TAG_SCHED_SPLIT = 372;
constexpr int16_t TAG_DUE_DATE = 373;
constexpr int16_t TAG_DUE_AMOUNT = 374;
constexpr int16_t TAG_DUE_NUMBER = 375;
constexpr int16_t TAG_DUE_PAYEE = 376;
constexpr int16_t TAG_DUE_DESC = 377;
constexpr int16_t TAG_DUE_DAYS = 378;
constexpr int16_t TAG_DUE_CODES = 379;

// Runs the schedule's form on S (filled from it) until it is taken whole or
// Esc is pressed; false after Esc, S unchanged.  What does not hold
// together (a register the account has not, an end before the first date)
// is named in a message and the form opens again as typed.  With "Y" in
// its last field the split lines form follows.
bool Schedule_Form(AllFiles_T &AllFiles, const char *Title, Schedule_T &S);
// The form of one occurrence, filled: date, amount, check number (0: the
// next), expense codes, payee and description; false after Esc.  Ask: the
// amount starts blank, to be typed.
bool Due_Entry_Form(AllFiles_T &AllFiles, Entry_T &E, bool Ask = false);
// Asks for the number of days ahead the list of what is due looks.
bool Due_Days_Form(AllFiles_T &AllFiles, int *Days);

#endif
