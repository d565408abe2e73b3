// The five running totals of the accounts shown: pointers into the store's
// in-memory account table, set by Reset_Totals_Pointers.
#ifndef PENWICK_TYPES_TOTALS_H
#define PENWICK_TYPES_TOTALS_H

#include <cstdint>

// Pointers into the in-memory account table (Total1/Total2 of the account
// records), so a change of a total is at once a change of the account record.
struct Totals_T {
    int32_t *Balance;        // Total1 of the checking account shown
    int32_t *Cleared;        // Total2 of the checking account shown
    int32_t *AssLib;         // Total1 of the assets/liabilities account shown
    int32_t *TotExpenses;    // Total1 of the expense account shown
    int32_t *UPaidExpenses;  // Total2 of the expense account shown
};

#endif
