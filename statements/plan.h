// The matching plan of a statement: what each of its transactions becomes
// against the entries already in the checking account, given as plain
// values (the caller reads them and writes the plan).
#ifndef PENWICK_STATEMENTS_PLAN_H
#define PENWICK_STATEMENTS_PLAN_H

#include <cstdint>
#include <string>
#include <vector>

#include "statements/statement.h"

// An entry already in the checking account's registers, as the plan needs it.
struct Imp_Existing_T {
    char Kind = IMP_DEPOSIT;           // its register: IMP_CHECK, IMP_DEPOSIT, IMP_WITHDRAW or IMP_OTHER
    uint32_t CheckNo = 0;              // checks only
    int Year = 0, Month = 0, Day = 0;  // Year four digits
    int64_t Cents = 0;                 // as the statement would show it: money out negative
    bool Cleared = false;
    bool Void = false;  // a void check: its number is taken, it matches nothing
};

// What a row of the preview does.
enum : char {
    IMP_ADD = 'A',    // added as a new entry
    IMP_CLEAR = 'M',  // matches an entry: that entry is marked cleared
    IMP_SKIP = 'S',   // nothing (already imported, or left out by the user)
};

struct Imp_Row_T {
    Imp_Txn_T Txn;
    char Action = IMP_ADD;
    bool Imported = false;  // imported before
    int Match = -1;         // index of the matching entry, -1 none
    uint32_t TakenNo = 0;   // the check number, in use by another entry: added, the row
                            // comes in as a withdrawal without it
};

// Days apart within which a withdrawal or deposit of the same amount is
// taken as the same transaction.
constexpr int IMP_MATCH_DAYS = 4;

// Plans the rows.  A transaction matches an entry with its check number, or
// one of the same amount (money in or out alike) within IMP_MATCH_DAYS
// days, the nearest date first and an uncleared entry before a cleared
// one; each entry is matched once.  A transaction imported before (its Id
// in Known, or repeated in the statement) is skipped, whatever became of
// its entry; a matching one marks its entry cleared; every other is added
// (a check whose number is taken comes in as a withdrawal, TakenNo set).
// A row's Match indexes Entries.
std::vector<Imp_Row_T> Imp_Plan_Rows(const std::vector<Imp_Txn_T> &Txns, const std::vector<Imp_Existing_T> &Entries,
                                     const std::vector<std::string> &Known);

#endif
