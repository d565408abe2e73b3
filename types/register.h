// The registers of the data set and the accounts they belong to, named for
// what they hold rather than for the windows that show them.
#ifndef PENWICK_TYPES_REGISTER_H
#define PENWICK_TYPES_REGISTER_H

#include <cstdint>

// The six registers: four of a checking account, the expenses of an expense
// account, the entries of an asset or liability account.
enum class Register_T : uint8_t { Checks, Deposits, Withdrawals, OtherEntries, AssetLiab, Expenses };

// An account by its type letter ('C', 'E', 'A' or 'L') and number.
struct AccountRef_T {
    char Type;
    uint8_t No;
};

// The account each register shows now, by register.
struct ShownAccounts_T {
    AccountRef_T Of[6];
    const AccountRef_T &operator[](Register_T Reg) const { return Of[static_cast<uint8_t>(Reg)]; }
    AccountRef_T &operator[](Register_T Reg) { return Of[static_cast<uint8_t>(Reg)]; }
};

#endif
