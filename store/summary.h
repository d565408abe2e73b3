// The stored summary of the registers: for each register, account, month
// and expense code, the sum of the entries' amounts and their count, so
// that the views of where the money goes read a few thousand cells instead
// of every entry.  It lives in DATA.DIR/QZRSUMRY.DAT and follows every
// change of a register record in the same transaction (the record writes
// and the undo note each change; the outermost operation writes the file
// before it commits).  It is read at the first use after the set opens; one
// that is absent, damaged or made for other files (their record counts
// differ) is built again from the records.
//   payload: u32 record count of the checks, expenses and other-entries
//   files; u32 number of cells; per cell: u8 register, u8 account, u8
//   year (as stored), u8 month, u8 code (0 uncoded), u32 count, u32 low
//   and u32 high half of the cents (two's complement).
#ifndef PENWICK_STORE_SUMMARY_H
#define PENWICK_STORE_SUMMARY_H

#include <cstdint>
#include <map>
#include <string>

#include "store/ownfile.h"
#include "types/register.h"

struct AllFiles_T;
struct cbfile_t;

inline constexpr OwnFileInfo_T SummaryFile = {"DATA.DIR/QZRSUMRY.DAT", 22, 1};

// One cell: the register, the account number (an asset or liability
// account's number for that register; its type comes from the table), the
// stored year and month, and the code the entries count under (a check's
// first expense code, 0 for none and for the other registers; '-' for the
// other checking entries of a negative amount, the charges).
struct SummaryKey_T {
    Register_T Reg;
    uint8_t Account;
    uint8_t Year, Month;
    char Code;
    bool operator<(const SummaryKey_T &O) const;
    bool operator==(const SummaryKey_T &O) const = default;
};
struct SummaryCell_T {
    int64_t Cents = 0;  // a void check counts 0
    uint32_t Count = 0;
    bool operator==(const SummaryCell_T &O) const = default;
};
using SummaryMap_T = std::map<SummaryKey_T, SummaryCell_T>;

// The summary of the open set, read or built at the first call.
const SummaryMap_T &Summary_Get(AllFiles_T &AllFiles);

// Reads or builds the summary before a record changes (the record writes
// and the undo call it first), so that the change is noted against it.
void Summary_Ready(AllFiles_T &AllFiles);
// The record writes call this for each record that comes (Sign 1) or goes
// (Sign -1); nothing happens while no summary has been read.
void Summary_Note_Entry(Register_T Reg, const unsigned char *Rec, int Sign);
// Writes the file when a noted change is waiting (Store_End_Op, inside the
// transaction of the change).
void Summary_Flush(AllFiles_T &AllFiles);
// Whether a summary made anew waits to be written (Close_Data_Files writes it).
bool Summary_Waiting();
// Forgets the summary (the set is closed).
void Summary_Forget();

// The verdict of the data set check on the file against the records of
// the three data files: "ok" (absent, or made for other record counts,
// is fine: it is built again), or the problem.
std::string Summary_Check(cbfile_t *Checks, cbfile_t *Expenses, cbfile_t *Other);

#endif
