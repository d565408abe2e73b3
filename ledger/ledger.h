// The ledger: the entries of the accounts as values, read through the
// engine's cursors in key order and written with their descriptions and
// the account totals as one data operation.  Nothing of a screen is read
// or changed: no register buffer, no window, no reconcile mode.
#ifndef PENWICK_LEDGER_LEDGER_H
#define PENWICK_LEDGER_LEDGER_H

#include <cstdint>
#include <functional>
#include <vector>

#include "ledger/entry.h"

struct Totals_T;
struct AllFiles_T;

// Calls Each with every entry the query takes, in the register's key order
// (date order; checks by number), until Each returns false.  Each must not
// write; collect first (Ledger_Entries) to change what is walked.
void Ledger_Each(AllFiles_T &AllFiles, const Query_T &Query, const std::function<bool(const Entry_T &)> &Each);
std::vector<Entry_T> Ledger_Entries(AllFiles_T &AllFiles, const Query_T &Query);

// Whether the account has any entry in any of its registers.
bool Ledger_Has_Entries(AllFiles_T &AllFiles, AccountRef_T Account);

// Reads the entry Id names; false when there is none there.  A description
// that cannot be read is left empty.
bool Ledger_Read(AllFiles_T &AllFiles, EntryId_T Id, Entry_T *Entry);

// The outcome of a change.
enum class LedgerResult_T : uint8_t {
    Done,
    TooLarge,   // a total would go beyond 32 bits (" Total Too Large " was shown); nothing written
    BadAmount,  // the amount does not fit the 32-bit field; nothing written
    NoEntry,    // no entry where the identity points; nothing written
    NoAccount,  // no such account; nothing written
};

// What an entry adds to its account's two totals (Total1, Total2): the
// balance and the cleared balance of a checking account, the total of an
// asset or liability (Total2 0), the expenses and the unpaid expenses.
void Ledger_Entry_Effect(const Entry_T &E, int64_t Out[2]);

// Inserts Entry (its Id.Reg and Account say where) with its description,
// the account's totals following, as one data operation; Entry->Id.Pos
// becomes its position.  Replace puts New where New.Id names; Delete takes
// the entry at Id out.  Totals: the running totals are kept pointing at the
// tables as they are written again.  With Checked false the totals are not
// checked against their bounds (the caller planned a whole operation).
LedgerResult_T Ledger_Insert(Totals_T &Totals, AllFiles_T &AllFiles, Entry_T *Entry, bool Checked = true);
LedgerResult_T Ledger_Replace(Totals_T &Totals, AllFiles_T &AllFiles, Entry_T *New, bool Checked = true);
LedgerResult_T Ledger_Delete(Totals_T &Totals, AllFiles_T &AllFiles, EntryId_T Id, bool Checked = true);

// The two totals of the account's entries dated From to To, in 64 bits.
struct LedgerTotals_T {
    int64_t Total1 = 0;
    int64_t Total2 = 0;
};
LedgerTotals_T Ledger_Totals(AllFiles_T &AllFiles, AccountRef_T Account, FileDate_T From = WHOLE_FROM,
                             FileDate_T To = WHOLE_TO);
// The totals the account keeps: an expense account's over the expense date
// range (From, To), any other over all of its entries.
LedgerTotals_T Ledger_Kept_Totals(AllFiles_T &AllFiles, AccountRef_T Account, FileDate_T From, FileDate_T To);

// The month copy: the copies of the expenses of the range's last month one
// month forward (unpaid, the same amount and description), in the order
// they are to be written (latest first).  An expense of December 99 has no
// next month and is not copied.  Marks: which expenses the copy looks at
// (the register in reconcile mode shows the unpaid ones only).  Reads only.
std::vector<Entry_T> Ledger_Month_Copies(AllFiles_T &AllFiles, uint8_t Account, FileDate_T From, FileDate_T To,
                                         ClearedQuery_T Marks = ClearedQuery_T::Any);

// Which of the month copies Copies (Ledger_Month_Copies) the expense
// account already holds: an expense of the same date, amount, check
// number and description, each standing for one copy.  Reads only.
std::vector<bool> Ledger_Copies_Present(AllFiles_T &AllFiles, uint8_t Account, const std::vector<Entry_T> &Copies);

#endif
