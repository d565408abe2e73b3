// The registers out of Penwick: as CSV (RFC 4180, UTF-8, a header row) for
// spreadsheets, and as a plain-text journal for double-entry accounting
// tools (one transaction per entry, the accounts named by their short names
// under assets, liabilities and expenses).
#ifndef PENWICK_STORE_EXPORT_H
#define PENWICK_STORE_EXPORT_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "types/entry.h"

struct AllFiles_T;

// The short names of an export's accounts (CP437) by type letter and number.
struct Exp_Names_T {
    std::map<std::pair<char, uint8_t>, std::string> Names;
    // The short name of the entry's account ("" when unknown).
    const std::string &Name_Of(const Entry_T &E) const;
};

// The entries of an export (ledger/export.h collects them) with the names
// of their accounts.
struct Exp_Set_T : Exp_Names_T {
    std::vector<Entry_T> Entries;
    size_t size() const { return Entries.size(); }
};

// What to export.
enum : char {
    EXP_REGISTER = 'R',  // one register of one account
    EXP_ACCOUNT = 'A',   // every register of that account
    EXP_ALL = 'D',       // the whole data set
};

// The name of a register in the exports: "checks", "deposits",
// "withdrawals", "other", "expenses", "assets" or "liabilities".
const char *Exp_Register_Name(Register_T Reg, char AcctType);

// The CSV text: a header row, then one row per entry.
std::string Exp_Csv(const Exp_Set_T &Set);

// The journal text, its transactions in date order (entries of one day in
// the order of Entries).  Codes gives the expense code descriptions (CP437) by
// code character, used to name the expense a check went to.
std::string Exp_Journal(const Exp_Set_T &Set, const std::map<char, std::string> &Codes);

// The journal's account name of an entry's own account.
std::string Exp_Journal_Account(const Exp_Names_T &Names, const Entry_T &E);

// The pieces of the two texts, for writing them entry by entry: the CSV
// header row and one row appended to Out; the journal's opening comment,
// the day its transactions are ordered by (a date of the calendar as one
// number, the earlier day the smaller) and one transaction appended to Out.
std::string Exp_Csv_Header();
void Exp_Csv_Row(std::string &Out, const Exp_Names_T &Names, const Entry_T &E);
std::string Exp_Journal_Header();
uint32_t Exp_Journal_Day(uint8_t Year, uint8_t Month, uint8_t Day);
void Exp_Journal_Entry(std::string &Out, const Exp_Names_T &Names, const std::map<char, std::string> &Codes,
                       const Entry_T &E);

// The expense code descriptions of the data set.
std::map<char, std::string> Exp_Code_Names(AllFiles_T &AllFiles);

// Writes Text to the file Name through Ufile_Write (store/userfile.h): ""
// or the problem in words.
std::string Exp_Write_File(const std::string &Name, const std::string &Text);

// Where a streamed export's text goes, piece by piece: false when a write
// failed (errno says why), which ends the export.
typedef std::function<bool(const std::string &Bytes)> Exp_Sink_T;

// A sink that writes to the open file descriptor Fd, and one that writes
// to the open stream Out.
Exp_Sink_T Exp_Fd_Sink(int Fd);
Exp_Sink_T Exp_Stream_Sink(FILE *Out);

#endif
