// One account's entries of every register it has, in date order, with the
// running balance after each: the checks, deposits, other withdrawals and
// other entries of a checking account merged, or the entries of an asset or
// liability account.  The walk moves a step at a time from either end or
// from an entry, through the registers' own cursors (the date-keyed ones
// through their file's key, the checks, keyed by number, through a list of
// the account's check dates made when the walk opens), so that a step costs
// the same whatever the account's size.  Entries of one date come checks
// first, then deposits, withdrawals and other entries, each in its key
// order.  The registers' file cursors are left anywhere.
#ifndef PENWICK_LEDGER_ACCTWALK_H
#define PENWICK_LEDGER_ACCTWALK_H

#include <cstdint>
#include <functional>
#include <vector>

#include "ledger/filter.h"
#include "types/entry.h"

struct AllFiles_T;

// One line of the walk: the entry, what it adds to the balance, the
// balance after it.
struct AcctLine_T {
    Entry_T Entry;
    int64_t Effect = 0;     // money in positive, money out negative
    int64_t Balance = 0;    // the account's balance after this entry
    uint32_t Order = 0;     // Date_Order of its date
    uint8_t Rank = 0;       // its register's place among those of one date
    int32_t CheckIdx = -1;  // a check's place in the walk's list of check dates
};

struct AcctWalk_T {
    AccountRef_T Account{'C', 0};
    int Regs = 0;
    Register_T Reg[4]{};
    // The account's checks by date: (date order, check number, position).
    struct Check_T {
        uint32_t Order;
        uint32_t No;
        uint32_t Pos;
        int64_t Effect;
    };
    std::vector<Check_T> Checks;
    std::vector<int64_t> ChecksAfter;  // what the checks from index i on add (one more: 0)
    int64_t EndBalance = 0;            // the account's balance (its kept total)
    int64_t Cleared = 0;               // the balance of its cleared entries
};

// Opens the walk over the account's registers; the balance and the cleared
// balance are the account's kept totals (an asset or liability account's
// cleared balance is added up from its entries).
void Acct_Walk_Open(AllFiles_T &AllFiles, AccountRef_T Account, AcctWalk_T *Walk);

// The first and the last line; false when the account has no entries.
bool Acct_First(AllFiles_T &AllFiles, const AcctWalk_T &Walk, AcctLine_T *Line);
bool Acct_Last(AllFiles_T &AllFiles, const AcctWalk_T &Walk, AcctLine_T *Line);
// The line after and before Cur; false at either end.
bool Acct_Next(AllFiles_T &AllFiles, const AcctWalk_T &Walk, const AcctLine_T &Cur, AcctLine_T *Line);
bool Acct_Prev(AllFiles_T &AllFiles, const AcctWalk_T &Walk, const AcctLine_T &Cur, AcctLine_T *Line);

// The line of the entry Id, its balance the account's less what the
// entries after it add (each register read once from its date on); false
// when the walk does not hold it.
bool Acct_Find(AllFiles_T &AllFiles, const AcctWalk_T &Walk, EntryId_T Id, AcctLine_T *Line);

// The first line dated on or after Date (else the last line); false for an
// account without entries.
bool Acct_At_Date(AllFiles_T &AllFiles, const AcctWalk_T &Walk, FileDate_T Date, AcctLine_T *Line);

// Calls Each with every line in order until it returns false.
void Acct_Each(AllFiles_T &AllFiles, const AcctWalk_T &Walk, const std::function<bool(const AcctLine_T &)> &Each);

// The count and the total (the lines' effects) of the lines the filter takes.
FilterSum_T Acct_Filter_Sum(AllFiles_T &AllFiles, const AcctWalk_T &Walk, const Filter_T &F);

#endif
