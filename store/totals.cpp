// Account totals: the pointers to the running totals of the current accounts
// and the per-entry bookkeeping hook.
#include "screen/winio.h"
#include "store/fileio.h"
#include "working/dataio.h"

void Reset_Totals_Pointers(AllData_T &AllData, AllFiles_T &AllFiles)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    int I = Locate_Account(AllFiles, S.DefChkAcct, S.DefChkAcctType);
    if (I >= 0) {
        AllData.Totals.Balance = &AllFiles.AllAccounts[I]->Total1;
        AllData.Totals.Cleared = &AllFiles.AllAccounts[I]->Total2;
    }
    I = Locate_Account(AllFiles, S.DefAssLibAcct, S.DefAssLibAcctType);
    if (I >= 0)
        AllData.Totals.AssLib = &AllFiles.AllAccounts[I]->Total1;
    I = Locate_Account(AllFiles, S.DefExpAcct, S.DefExpAcctType);
    if (I >= 0) {
        AllData.Totals.TotExpenses = &AllFiles.AllAccounts[I]->Total1;
        AllData.Totals.UPaidExpenses = &AllFiles.AllAccounts[I]->Total2;
    }
}

// Adding and taking out single entries is filled in with the totals
// bookkeeping; until then the stored totals stay as they are.
void Update_Totals(AllData_T &AllData, int16_t WindowNo, int32_t AmountArg, Info_T Flg1, const char *Flg2)
{
    (void)AllData;
    (void)WindowNo;
    (void)AmountArg;
    (void)Flg1;
    (void)Flg2;
}
