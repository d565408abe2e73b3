// The money part of the schedules (store/schedules.h keeps them): the dates
// a rule gives, what is due up to a day, the entering of occurrences with
// the record of what was entered in the same data operation, and the
// balance ahead of an account.  Nothing of a screen.
#ifndef PENWICK_SCHEDULE_SCHEDULE_H
#define PENWICK_SCHEDULE_SCHEDULE_H

#include <cstdint>
#include <string>
#include <vector>

#include "store/schedules.h"
#include "types/entry.h"

struct AllFiles_T;
struct Totals_T;

// How many days ahead the list of what is due looks (0: up to today).
inline constexpr char DUE_DAYS_PREF[] = "due.days";
constexpr int DUE_DAYS_MAX = 366;

// ---- Dates ------------------------------------------------------------------
// Whether the date is one of the calendar (the year through Full_Year).
bool Sched_Real_Date(const FileDate_T &D);
int Sched_Month_Days(int FullYear, int Month);
// The date N days after D (before, N negative); false when it falls
// outside the years the files can hold.
bool Sched_Add_Days(const FileDate_T &D, int N, FileDate_T *Out);
// The last day of D's month.
FileDate_T Sched_Month_End(const FileDate_T &D);
// Today: the clock's, or the environment's PENWICK_TODAY (YYYYMMDD) when set
// and a date, so that a run can be repeated on a day of its own.
FileDate_T Sched_Today();
// The date as MM/DD/YYYY.
std::string Sched_Date_Text(const FileDate_T &D);

// ---- Rules -------------------------------------------------------------------
// The K-th date (from 0) of the rule of S, whatever was entered; false
// beyond its end date or count, or past the years the files hold.  Months:
// on MonthDay (or the first date's day), the last day of a shorter month
// when the month has fewer days, or the last day with SCHED_LAST_DAY.
bool Sched_Nth(const Schedule_T &S, uint32_t K, FileDate_T *Out);
// Whether the occurrence of date D was entered or skipped.
bool Sched_Done(const Schedule_T &S, const FileDate_T &D);
// The first occurrence not yet entered or skipped; false when none is left.
bool Sched_Next(const Schedule_T &S, FileDate_T *Out);
// Records the occurrence of date D as entered or skipped (the record stays
// short: Through moves over every date done in a row).
void Sched_Mark(Schedule_T &S, const FileDate_T &D);
// The text of a rule: "every 2 weeks", "monthly on the last day", ...
std::string Sched_Rule_Text(const Schedule_T &S);
// Why S cannot be kept as it is (empty: it can).
std::string Sched_Invalid(const Schedule_T &S);

// ---- What is due -----------------------------------------------------------------
struct Due_T {
    uint32_t SchedId = 0;
    FileDate_T Date{0, 0, 0};
    Entry_T Entry;  // what it enters, dated; a check's number is given when entered
    bool Ask = false;
};
// Every occurrence not yet entered or skipped dated on or before Through,
// oldest first (then by schedule).  Reads memory only.
std::vector<Due_T> Sched_Due(const std::vector<Schedule_T> &All, const FileDate_T &Through);
// The day the list of what is due runs to: today and the days ahead the
// preference "due.days" asks for.
FileDate_T Sched_Due_Through();

// What to do with one occurrence.
enum class DueAction_T : uint8_t { Enter, Skip, Later };
struct DueChoice_T {
    Due_T Due;  // Entry as it is to be entered (changed on its form)
    DueAction_T Action = DueAction_T::Later;
    const SplitLines_T *Lines = nullptr;  // split lines to give it (null: the schedule's, when they fit)
};
struct DueOutcome_T {
    int Entered = 0, Skipped = 0;
    std::string Refused;  // why nothing was written, empty when done
};
// Enters and skips the occurrences chosen, each at most once (one already
// recorded is passed over), as one data operation and one step of undo: the
// entries, their split lines, the totals and the record of what was done.
// A check takes the next number of its account.
DueOutcome_T Sched_Enter(Totals_T &Totals, AllFiles_T &AllFiles, const std::vector<DueChoice_T> &Choices);

// A schedule made from an entry: monthly from the entry's date.
Schedule_T Sched_From_Entry(const Entry_T &E, const SplitLines_T *Lines);

// ---- The balance ahead ---------------------------------------------------------------
struct AheadRow_T {
    FileDate_T Date{0, 0, 0};
    uint32_t SchedId = 0;
    Entry_T Entry;
    int64_t Change = 0;   // what it adds to the balance
    int64_t Balance = 0;  // after it
};
struct Ahead_T {
    int64_t Start = 0;  // the balance now (every entry on file)
    std::vector<AheadRow_T> Rows;
    int64_t End = 0;     // on the last day
    int64_t Lowest = 0;  // the lowest balance on the way (Start when no row)
};
// The balance of the account (a checking account's, or an asset or
// liability's total) with every occurrence of its schedules not yet entered
// up to To, in date order.  Start: the balance now (pass the account's
// kept total).
Ahead_T Sched_Ahead(const std::vector<Schedule_T> &All, AccountRef_T Account, int64_t Start, const FileDate_T &To);
// The accounts whose balance can be shown ahead: those of the schedules
// (an expense account's schedules go with no balance).
std::vector<AccountRef_T> Sched_Accounts(const std::vector<Schedule_T> &All);
// What an entry adds to its account's balance.
int64_t Sched_Effect(const Entry_T &E);

#endif
