// The filter line of the registers, the lists and the account register:
// words a person types quickly, read into a filter that entries are tested
// against, with the count and the total of those that pass.
//
//   words        found in the payee or the description, any case (every word)
//   code:G       the expense code G (c:G too)
//   from:MMDDYY  on or after the date (also MM/DD/YY, MMDDYYYY, MM/DD/YYYY;
//                in the order dates are shown in)
//   to:MMDDYY    on or before the date
//   >100 <50.00  the amount above or below (>= and <= take the bound too,
//   =12.50       =12.50 exactly); a minus sign for negative amounts
//   cleared      cleared (or paid) entries only; open: the others
#ifndef PENWICK_LEDGER_FILTER_H
#define PENWICK_LEDGER_FILTER_H

#include <cstdint>
#include <string>
#include <vector>

#include "types/entry.h"

struct Filter_T {
    std::vector<std::string> Words;  // as typed, each to be found
    char Code = 0;
    bool HasFrom = false, HasTo = false;
    FileDate_T From{}, To{};
    bool HasMin = false, HasMax = false;
    int64_t Min = 0, Max = 0;  // cents, bounds included
    ClearedQuery_T Cleared = ClearedQuery_T::Any;
    std::string Line;  // the line it was read from
};

// Whether the filter takes every entry (an empty line).
bool Filter_Empty(const Filter_T &F);

// Reads a filter line into *F; false with *Err saying which word is wrong
// (and *F unchanged) when a word cannot be read.
bool Filter_Parse(const std::string &Line, Filter_T *F, std::string *Err);

// Whether the entry passes: its amount is compared as the register keeps
// it (a void check as 0).
bool Filter_Match(const Filter_T &F, const Entry_T &E);

// Whether a line of a list (an account, an expense code) holds every word
// of the filter, any case; the other parts of the filter do not apply.
bool Filter_Match_Text(const Filter_T &F, const std::string &Text);

// Whether Hay holds Needle, letters of either case alike.
bool Filter_Holds(const std::string &Hay, const std::string &Needle);

// The count and the total of the entries that passed.
struct FilterSum_T {
    int64_t Count = 0;
    int64_t Total = 0;  // cents
};

#endif
