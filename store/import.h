// Bank statements into a checking account: the entries already there read
// for the plan of what each transaction becomes (the readers and the plan
// are statements/), and the plan written as one transaction of the data
// set's journal.
//
// Two files of our own go with it: IMPORTED.DAT (the identifiers of every
// statement transaction imported, per checking account) and CSVMAP.DAT (the
// CSV column mapping of each checking account).
#ifndef PENWICK_STORE_IMPORT_H
#define PENWICK_STORE_IMPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "statements/plan.h"
#include "statements/statement.h"
#include "store/ownfile.h"
#include "types/entry.h"

struct Totals_T;
struct AllFiles_T;

extern const OwnFileInfo_T ImportedFile;  // "DATA.DIR/IMPORTED.DAT"
extern const OwnFileInfo_T CsvMapFile;    // "DATA.DIR/CSVMAP.DAT", version 2 (1 is read too)

// ---- Planning ------------------------------------------------------------------
// The plan of the rows against Entries (statements/plan.h), the entries of
// the checking account's registers (Imp_Account_Entries), each taken as
// the plain value the plan reads: a row's Match indexes Entries.
std::vector<Imp_Row_T> Imp_Plan(const std::vector<Imp_Txn_T> &Txns, const std::vector<Entry_T> &Entries,
                                const std::vector<std::string> &Known);

// ---- The account a statement goes into ------------------------------------------
// A checking account, or an asset or liability account (a savings account, a
// credit card) whose register takes every transaction as one entry: money in
// raises an asset, and a charge on a card (money out on its statement)
// raises what a liability owes, so that a liability's entry is the
// statement's amount with the sign turned.
//
// The files of our own name the account by one byte: a checking account by
// its number (0 to 31), an asset or liability account by 128 + its number,
// which no older file holds.
uint8_t Imp_Account_Key(AccountRef_T Account);
// The transactions as the account's registers take them: for an asset or
// liability account each one an entry without a check number (the number
// goes into an empty memo); a checking account's are left as they are.
void Imp_Txns_For_Account(std::vector<Imp_Txn_T> *Txns, AccountRef_T Account);

// ---- The data set --------------------------------------------------------------
// The identifiers imported into checking account Account.
std::vector<std::string> Imp_Known_Ids(uint8_t Account);
// The CSV mapping kept for the account; false (and the default) when none.
bool Imp_Load_Csv_Map(uint8_t Account, Imp_CsvMap_T *Map);
// Keeps the account's mapping (its own durable write).
void Imp_Save_Csv_Map(AllFiles_T &AllFiles, uint8_t Account, const Imp_CsvMap_T &Map);
// The data set check's verdict on CSVMAP.DAT: its header and checksum, and
// each mapping inside it ("ok", or the problem in words).
std::string Imp_Csv_Map_Check();

// Every entry of the checking account in its four registers, void checks
// too, cleared or not, read from the record groups (the data files' cursors are left null).  The amounts are as entered, as
// every entry value keeps them; the descriptions are not read.
std::vector<Entry_T> Imp_Account_Entries(AllFiles_T &AllFiles, uint8_t Account);
// The same of any account: an asset or liability account's one register.
std::vector<Entry_T> Imp_Account_Entries(AllFiles_T &AllFiles, AccountRef_T Account);

// The register a transaction of the kind (IMP_CHECK ...) comes into.
Register_T Imp_Register_Of_Kind(char Kind);

// Writes the plan into checking account Account as one transaction: the
// entries added, the matches marked cleared, the identifiers of every
// row added or matched kept.  A check whose number is taken by then (a
// row the user changed from its match to added) comes in as a withdrawal.
// The entries are written as records of the account's registers and the
// running totals (Totals) follow them.  Returns the number of entries added
// and cleared.
struct Imp_Done_T {
    int Added = 0;
    int Cleared = 0;
    bool Refused = false;  // the totals could not hold it: nothing was written
};
// Whether the checking account's totals hold every entry the rows add and
// mark cleared; otherwise " Total Too Large " is shown and false returned.
bool Imp_Totals_Fit(const Totals_T &Totals, const std::vector<Imp_Row_T> &Rows, const std::vector<Entry_T> &Entries,
                    AccountRef_T Account = {'C', 0});
Imp_Done_T Imp_Apply(Totals_T &Totals, AllFiles_T &AllFiles, uint8_t Account, const std::vector<Imp_Row_T> &Rows,
                     const std::vector<Entry_T> &Entries);
// The same into any account shown (an asset or liability account: the one
// the registers show, whose total Totals.AssLib is).
Imp_Done_T Imp_Apply(Totals_T &Totals, AllFiles_T &AllFiles, AccountRef_T Account, const std::vector<Imp_Row_T> &Rows,
                     const std::vector<Entry_T> &Entries);

#endif
