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

// The engine field of the data file with table Fldv whose index orders its
// date keys (the expenses' and the other entries' keys), -1 when it has none.
int Date_Keyed_Field(const cbfield_t *Fldv);

// Gives the handle H of the file with table Fldv the order its date index
// was written in: the order of full dates (types/dates.h) when FullDates,
// else that of the stored two digits (the key read as a number).  0, or -1
// with errno set.
int Store_Date_Order(cbfile_t *H, const cbfield_t *Fldv, bool FullDates);
// Rewrites the date index of H (write-locked) in the order of full dates.
int Store_Date_Reorder(cbfile_t *H, const cbfield_t *Fldv);

#endif
