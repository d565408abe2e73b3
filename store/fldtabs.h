// Field definition tables of the four data files, handed to the engine on
// every create and open (the engine does not keep them in the files).
// Internal to the record store and its checker.
#ifndef PENWICK_STORE_FLDTABS_H
#define PENWICK_STORE_FLDTABS_H

#include "engine/cbfile/cbfile.h"

constexpr int CHECKS_FLDC = 7;
constexpr int EXPENSES_FLDC = 5;
constexpr int OTHER_FLDC = 4;
constexpr int DESC_FLDC = 1;

extern const cbfield_t ChecksFldv[CHECKS_FLDC];
extern const cbfield_t ExpensesFldv[EXPENSES_FLDC];
extern const cbfield_t OtherFldv[OTHER_FLDC];
extern const cbfield_t DescFldv[DESC_FLDC];

#endif
