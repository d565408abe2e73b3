// The history's hooks for the register buffers: the accounts the windows
// show, and the table rewrite and restore with the buffers' running totals.
#ifndef PENWICK_WORKING_UNDO_VIEW_H
#define PENWICK_WORKING_UNDO_VIEW_H

#include "store/backup.h"
#include "store/fileio.h"
#include "store/undo.h"
#include "types/items.h"
#include "types/register.h"

// The accounts the register windows show.
inline ShownAccounts_T Shown_Accounts(const AllData_T &AllData)
{
    ShownAccounts_T S{};
    S[Register_T::Checks] = {AllData.WCData.AccountType, AllData.WCData.Account};
    S[Register_T::Deposits] = {AllData.WDData.AccountType, AllData.WDData.Account};
    S[Register_T::Withdrawals] = {AllData.WOWData.AccountType, AllData.WOWData.Account};
    S[Register_T::OtherEntries] = {AllData.WOEData.AccountType, AllData.WOEData.Account};
    S[Register_T::AssetLiab] = {AllData.WALData.AccountType, AllData.WALData.Account};
    S[Register_T::Expenses] = {AllData.WEData.AccountType, AllData.WEData.Account};
    return S;
}

inline UndoHooks_T Undo_View_Hooks(AllData_T &AllData, AllFiles_T &AllFiles)
{
    UndoHooks_T H;
    H.Shown = [&AllData] { return Shown_Accounts(AllData); };
    H.Write_Tables = [&AllData, &AllFiles] {
        Update_Accounts_And_ExpCodes(AllData.Totals, AllFiles, nullptr, nullptr, "");
    };
    H.Restore = [&AllData, &AllFiles](const std::string &Path, std::string *Safety, std::string *Err) {
        return Backup_Restore(AllData.Totals, AllData.Header, AllFiles, Path, Safety, Err);
    };
    return H;
}

// Arms the history for the open set, the windows of AllData showing it.
inline void Undo_Arm_View(AllData_T &AllData, AllFiles_T &AllFiles)
{
    Undo_Arm(&AllFiles, Undo_View_Hooks(AllData, AllFiles));
}

#endif
