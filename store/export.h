// The registers out of Penwick: as CSV (RFC 4180, UTF-8, a header row) for
// spreadsheets, and as a plain-text journal for double-entry accounting
// tools (one transaction per entry, the accounts named by their short names
// under assets, liabilities and expenses).
#ifndef PENWICK_STORE_EXPORT_H
#define PENWICK_STORE_EXPORT_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "types/entry.h"

struct AllFiles_T;

// The entries of an export (ledger/export.h collects them) with the short
// names of their accounts (CP437) by type letter and number.
struct Exp_Set_T {
    std::vector<Entry_T> Entries;
    std::map<std::pair<char, uint8_t>, std::string> Names;
    size_t size() const { return Entries.size(); }
    // The short name of the entry's account ("" when unknown).
    const std::string &Name_Of(const Entry_T &E) const;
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
std::string Exp_Journal_Account(const Exp_Set_T &Set, const Entry_T &E);

// The expense code descriptions of the data set.
std::map<char, std::string> Exp_Code_Names(AllFiles_T &AllFiles);

// Writes Text to the file Name through Ufile_Write (store/userfile.h): ""
// or the problem in words.
std::string Exp_Write_File(const std::string &Name, const std::string &Text);

#endif
