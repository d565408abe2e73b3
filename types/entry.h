// An entry of a register as a value: what the features read and write,
// apart from how the screens show it and how the files pack it.  The
// ledger (ledger/ledger.h) reads and writes them.
#ifndef PENWICK_TYPES_ENTRY_H
#define PENWICK_TYPES_ENTRY_H

#include <cstdint>
#include <string>

#include "types/filerecs.h"
#include "types/register.h"

// The whole span of dates an entry may carry (every key date lies within):
// the one bound of "every entry, whatever its date".
constexpr FileDate_T WHOLE_FROM = MIN_DT;
constexpr FileDate_T WHOLE_TO = MAX_DT;

// Where an entry lies: its register and its record position in the
// register's data file (0 for an entry not yet written).
struct EntryId_T {
    Register_T Reg = Register_T::Checks;
    uint32_t Pos = 0;
};

struct Entry_T {
    EntryId_T Id;
    AccountRef_T Account{'C', 0};
    uint8_t Year = 0, Month = 0, Day = 0;  // as stored (two-digit year)
    int64_t Cents = 0;                     // deposits, withdrawals, checks alike: the amount as entered
    bool Void = false;                     // a void check has Void and Cents 0
    bool Cleared = false;                  // cleared mark, or paid mark for expenses
    uint32_t CheckNo = 0;                  // checks; expenses: the check that paid it, 0 none
    std::string Codes, Payee, Desc;        // as stored (CP437), not padded
};

// Whether a text shows as blank: nothing but blanks, tabs, control
// characters and the no-break space (0xFF), as the screen shows them; an
// entry's description of such a text is no description.
inline bool Is_Blank_Text(const char *S)
{
    for (; *S; S++) {
        const unsigned char C = static_cast<unsigned char>(*S);
        if (C > ' ' && C != 0x7F && C != 0xFF)
            return false;
    }
    return true;
}

// The date of an entry as the files keep it.
inline FileDate_T Entry_Date(const Entry_T &E)
{
    return FileDate_T{E.Day, E.Month, E.Year};
}

// Which entries a query takes by their mark.
enum class ClearedQuery_T : uint8_t { Any, Yes, No };

// The entries of one account's register, filtered.  The dates bound the
// entry's date, both included; by default the whole range.  Text, when not
// empty, must be found in the payee or the description (letters of either
// case alike); Code, when not 0, among a check's expense codes.
struct Query_T {
    AccountRef_T Account{'C', 0};
    Register_T Reg = Register_T::Checks;
    FileDate_T From = WHOLE_FROM;
    FileDate_T To = WHOLE_TO;
    ClearedQuery_T Cleared = ClearedQuery_T::Any;
    std::string Text;
    char Code = 0;
};

// The registers of an account of type Type, in the order the exports and
// the totals take them; the count.
inline int Account_Registers(char Type, Register_T Out[4])
{
    switch (Type) {
    case 'C':
        Out[0] = Register_T::Checks, Out[1] = Register_T::Deposits, Out[2] = Register_T::Withdrawals,
        Out[3] = Register_T::OtherEntries;
        return 4;
    case 'E': Out[0] = Register_T::Expenses; return 1;
    case 'A':
    case 'L': Out[0] = Register_T::AssetLiab; return 1;
    default: return 0;
    }
}

#endif
