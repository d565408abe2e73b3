// Field definition tables of the four data files, handed to the engine on
// every create and open (the engine does not keep them in the files).  They
// are taken from the records' field tables (types/fields.h): every field
// that is no part of another, with the index files of the keyed ones.
// Internal to the record store and its checker.
#ifndef PENWICK_STORE_FLDTABS_H
#define PENWICK_STORE_FLDTABS_H

#include "engine/cbfile/cbfile.h"
#include "types/fields.h"

constexpr int CHECKS_FLDC = Engine_Field_Count(ChecksRecord);
constexpr int EXPENSES_FLDC = Engine_Field_Count(ExpensesRecord);
constexpr int OTHER_FLDC = Engine_Field_Count(OtherRecord);
constexpr int DESC_FLDC = Engine_Field_Count(DescRecord);

extern const cbfield_t *const ChecksFldv;
extern const cbfield_t *const ExpensesFldv;
extern const cbfield_t *const OtherFldv;
extern const cbfield_t *const DescFldv;

#endif
