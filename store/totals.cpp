// Account totals: the pointers to the running totals of the current accounts
// and the per-entry bookkeeping hook.
#include "screen/winio.h"
#include "store/fileio.h"
#include "working/dataio.h"

namespace {

// Where the totals pointers of a kind lead while its current account is not
// in the table (it was deleted): the table is reread after every change, so a
// pointer left as it was would lead into released memory.
int32_t NoAccountTotals[5];

}  // namespace

void Reset_Totals_Pointers(AllData_T &AllData, AllFiles_T &AllFiles)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    Totals_T &T = AllData.Totals;
    int I = Locate_Account(AllFiles, S.DefChkAcct, S.DefChkAcctType);
    if (I >= 0) {
        T.Balance = &AllFiles.AllAccounts[I]->Total1;
        T.Cleared = &AllFiles.AllAccounts[I]->Total2;
    } else {
        T.Balance = &NoAccountTotals[0];
        T.Cleared = &NoAccountTotals[1];
    }
    I = Locate_Account(AllFiles, S.DefAssLibAcct, S.DefAssLibAcctType);
    if (I >= 0)
        T.AssLib = &AllFiles.AllAccounts[I]->Total1;
    else
        T.AssLib = &NoAccountTotals[2];
    I = Locate_Account(AllFiles, S.DefExpAcct, S.DefExpAcctType);
    if (I >= 0) {
        T.TotExpenses = &AllFiles.AllAccounts[I]->Total1;
        T.UPaidExpenses = &AllFiles.AllAccounts[I]->Total2;
    } else {
        T.TotExpenses = &NoAccountTotals[3];
        T.UPaidExpenses = &NoAccountTotals[4];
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
