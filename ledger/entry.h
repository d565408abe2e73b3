// The entry value of the ledger; it lives with the shared vocabulary so that
// the pure parts of the features (the export formats, the matching plan)
// can take entries without the ledger.
#ifndef PENWICK_LEDGER_ENTRY_H
#define PENWICK_LEDGER_ENTRY_H

#include "types/entry.h"

#endif
