// The registers out of Penwick: as CSV (RFC 4180, UTF-8, a header row) for
// spreadsheets, and as a plain-text journal for double-entry accounting
// tools (one transaction per entry, the accounts named by their short names
// under assets, liabilities and expenses).
#ifndef PENWICK_STORE_EXPORT_H
#define PENWICK_STORE_EXPORT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct AllData_T;
struct AllFiles_T;

// One entry of a register, with its account.
struct Exp_Entry_T {
    int16_t WindowNo = 0;  // the register (1 to 6)
    char AcctType = 'C';   // 'C', 'E', 'A' or 'L'
    uint8_t Acct = 0;
    std::string AcctName;              // the account's short name (CP437)
    uint32_t CheckNo = 0;              // checks, and expenses tied to a check; 0 none
    int Year = 0, Month = 0, Day = 0;  // Year four digits
    int32_t Cents = 0;                 // as stored in the register
    bool Void = false;                 // a void check
    bool Cleared = false;              // cleared (paid for expenses)
    std::string Codes;                 // a check's expense codes
    std::string Payee;                 // CP437
    std::string Desc;                  // CP437
};

// What to export.
enum : char {
    EXP_REGISTER = 'R',  // the register WindowNo of the account it shows
    EXP_ACCOUNT = 'A',   // every register of that account
    EXP_ALL = 'D',       // the whole data set
};

// The entries of Scope in register order (checks, deposits, other
// withdrawals, other entries; expenses; assets and liabilities), account by
// account in the order of the accounts table.  Every entry counts: the
// expense date range and reconcile mode hide none.  The windows' file
// cursors are left null; slot 0 of the registers walked is used.
std::vector<Exp_Entry_T> Exp_Collect(AllData_T &AllData, AllFiles_T &AllFiles, char Scope, int16_t WindowNo);

// The name of a register in the exports: "checks", "deposits",
// "withdrawals", "other", "expenses", "assets" or "liabilities".
const char *Exp_Register_Name(int16_t WindowNo, char AcctType);

// The CSV text: a header row, then one row per entry.
std::string Exp_Csv(const std::vector<Exp_Entry_T> &Entries);

// The journal text, its transactions in date order (entries of one day in
// the order of Entries).  Codes gives the expense code descriptions (CP437) by
// code character, used to name the expense a check went to.
std::string Exp_Journal(const std::vector<Exp_Entry_T> &Entries, const std::map<char, std::string> &Codes);

// The journal's account name of an entry's own account.
std::string Exp_Journal_Account(const Exp_Entry_T &E);

// The expense code descriptions of the data set.
std::map<char, std::string> Exp_Code_Names(AllFiles_T &AllFiles);

// Writes Text to the file Name through Ufile_Write (store/userfile.h): ""
// or the problem in words.
std::string Exp_Write_File(const std::string &Name, const std::string &Text);

#endif
