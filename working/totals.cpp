// The totals of the accounts the registers show, recomputed from the
// entries each register window counts.
#include "services/messages.h"
#include "store/fileio.h"
#include "store/notice.h"
#include "store/regfile.h"
#include "working/register_view.h"
#include "working/view.h"

void Update_Totals(Totals_T &Totals, int16_t WindowNo, int32_t AmountArg, Info_T Flg1, const char *Flg2)
{
    Register_T Reg;
    if (Window_Register(WindowNo, &Reg))
        Update_Totals(Totals, Reg, AmountArg, Flg1, Flg2);
}

void Totals_Entry_Effect(int16_t WindowNo, int32_t Amount, Info_T Info, const char *Flag, int64_t Out[5])
{
    Register_T Reg;
    if (Window_Register(WindowNo, &Reg)) {
        Totals_Entry_Effect(Reg, Amount, Info, Flag, Out);
        return;
    }
    for (int i = 0; i < 5; i++)
        Out[i] = 0;
}

void Totals_Plan_Entry(Totals_Plan_T &Plan, int16_t WindowNo, int32_t Amount, Info_T Info, const char *Flag)
{
    Register_T Reg;
    if (Window_Register(WindowNo, &Reg))
        Totals_Plan_Entry(Plan, Reg, Amount, Info, Flag);
}

void Compute_Totals(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo)
{
    Register_T Reg;
    if (!Window_Register(WindowNo, &Reg))
        Abortm("Compute_Totals", 'L', "switch", "WindowNo");
    const AccountRef_T Account = Window_Account_Ref(AllData, WindowNo);
    // Cleared and paid entries count whether or not the register hides
    // them; the expenses count within the expense date range.
    const bool Ranged = Reg == Register_T::Expenses;
    const FileDate_T From = Ranged ? CurSettingsRecord.MinExpDate : WHOLE_FROM;
    const FileDate_T To = Ranged ? CurSettingsRecord.MaxExpDate : WHOLE_TO;
    Store_Walk_Register(AllFiles, Reg, Account.No, From, To, [&](cbrpos_t, const unsigned char *Rec) {
        Update_Totals(AllData.Totals, Reg, Register_Rec_Amount(Reg, Rec), Register_Rec_Info(Reg, Rec), "I");
        return true;
    });
}

void Compute_All_Totals(AllData_T &AllData, AllFiles_T &AllFiles)
{
    Store_Notice({StoreNoticeKind_T::WorkingOpen, "Computing Totals", nullptr, 0});

    Totals_T &T = AllData.Totals;
    int32_t *const Ptr[5] = {T.Balance, T.Cleared, T.AssLib, T.TotExpenses, T.UPaidExpenses};
    int32_t Was[5];
    for (int i = 0; i < 5; i++)
        Was[i] = *Ptr[i];
    for (int i = 0; i < 5; i++)
        *Ptr[i] = 0;
    for (int16_t W : {WIN_WAL, WIN_WOE, WIN_WD, WIN_WOW, WIN_WC, WIN_WE})
        Compute_Totals(AllData, AllFiles, W);

    // Recomputed totals are committed at once, so that they do not depend
    // on this run ending properly.
    bool Differs = false;
    for (int i = 0; i < 5; i++)
        if (*Ptr[i] != Was[i])
            Differs = true;
    if (Differs)
        Store_Note_Totals_Changed();
    Store_Commit_Totals(AllData.Totals, AllFiles);

    Store_Notice({StoreNoticeKind_T::WorkingClose, "", nullptr, 0});
}
