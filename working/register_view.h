// Which register a register window shows, and back: the one place where the
// registers of the ledger meet the window numbers of the screen.
#ifndef PENWICK_WORKING_REGISTER_VIEW_H
#define PENWICK_WORKING_REGISTER_VIEW_H

#include <cstdint>

#include "types/items.h"
#include "types/register.h"
#include "types/windows.h"

// The register window WindowNo shows (windows 1 to 6); false for any other.
inline bool Window_Register(int16_t WindowNo, Register_T *Reg)
{
    switch (WindowNo) {
    case WIN_WAL: *Reg = Register_T::AssetLiab; return true;
    case WIN_WOE: *Reg = Register_T::OtherEntries; return true;
    case WIN_WD: *Reg = Register_T::Deposits; return true;
    case WIN_WOW: *Reg = Register_T::Withdrawals; return true;
    case WIN_WC: *Reg = Register_T::Checks; return true;
    case WIN_WE: *Reg = Register_T::Expenses; return true;
    default: return false;
    }
}

// The window that shows the register.
inline int16_t Register_Window(Register_T Reg)
{
    switch (Reg) {
    case Register_T::AssetLiab: return WIN_WAL;
    case Register_T::OtherEntries: return WIN_WOE;
    case Register_T::Deposits: return WIN_WD;
    case Register_T::Withdrawals: return WIN_WOW;
    case Register_T::Checks: return WIN_WC;
    default: return WIN_WE;
    }
}

// The account register window WindowNo shows ({'C', 0} for a list window).
inline AccountRef_T Window_Account_Ref(AllData_T &AllData, int16_t WindowNo)
{
    AccountRef_T A{'C', 0};
    Visit_Window_Data(AllData, WindowNo, [&](auto &D) {
        if constexpr (Is_Register_Data<decltype(D)>)
            A = {D.AccountType, D.Account};
    });
    return A;
}

#endif
