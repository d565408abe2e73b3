// What an entry counts under each expense code, for the views of where the
// money goes.
#ifndef PENWICK_LEDGER_SHARES_H
#define PENWICK_LEDGER_SHARES_H

#include <cstdint>
#include <vector>

#include "types/entry.h"

struct AllFiles_T;

// One part of an entry's amount and the expense code it counts under
// (0: uncoded).
struct CodeShare_T {
    char Code;
    int64_t Cents;
};

// The shares of Entry (as the ledger reads it, with its description): one
// per split line of an entry that has them (store/splits.h, a lookup in
// memory); otherwise an entry with codes counts wholly under its first
// code, one with no code as uncoded.  A void check counts 0.  Out is
// replaced.
void Entry_Shares(AllFiles_T &AllFiles, const Entry_T &Entry, std::vector<CodeShare_T> &Out);

#endif
