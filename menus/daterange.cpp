// The expense date range: choosing a new range (written to the master file
// at once, with the expense totals recomputed over it) and the copy of the
// expenses of the range's last month one month forward, as new unpaid
// expenses.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "types/dates.h"
#include "forms/forms.h"
#include "ledger/ledger.h"
#include "menus/daterange.h"
#include "menus/menu.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "store/reconcile.h"
#include "store/undo.h"
#include "types/filerecs.h"
#include "working/dataio.h"
#include "working/view.h"
#include "store/settings.h"

namespace {

// A date text of six digits (MMDDYY in the shown order) with month at most 12 and day at most 31.
bool Is_Date_Text(const char *Text)
{
    for (int I = 0; I < 6; ++I)
        if (Text[I] < '0' || Text[I] > '9')
            return false;
    if (Text[6] != '\0')
        return false;
    // In the order dates are shown in.
    FileDate_T D;
    CXL_To_Date(&D, Text);
    return D.Month <= 12 && D.Day <= 31;
}

}  // namespace

int Advance_One_Month(FileDate_T *Date)
{
    // Not past the last year the set holds.
    return Date_Next_Month(Date) ? 1 : 0;
}

uint8_t SET_EXPENSES_DATE_RANGE(Running_T &R)
{
    uint8_t Status = STATUS_KEEP;
    if (Store_Refuse_Change())
        return Status;
    AllData_T &AllData = R.AllData;
    AllFiles_T &AllFiles = R.AllFiles;
    AllFmts_T &AllFmts = R.AllFmts;
    AllWindows_T &AllWindows = R.AllWindows;

    uint8_t Canceled = 0;
    char LowDate[7] = "";
    char HighDate[7] = "";
    Get_Date_Range(AllData, AllFiles, AllFmts, &Canceled, 9, 50, " Expenses Date Range ", LowDate, HighDate);
    // The form passes only valid dates; anything else changes nothing.
    if (Canceled != 0 || !Is_Date_Text(LowDate) || !Is_Date_Text(HighDate))
        return Status;

    // Every expense account's totals over the new range must fit in its
    // totals; otherwise the range stays as it was and nothing is written.
    const FileDate_T OldLow = CurSettingsRecord.MinExpDate, OldHigh = CurSettingsRecord.MaxExpDate;
    FileDate_T NewLow{}, NewHigh{};
    CXL_To_Date(&NewLow, LowDate);
    CXL_To_Date(&NewHigh, HighDate);
    Settings_Use_Date_Range(NewLow, NewHigh);
    for (int I = 0; I < AllFiles.NumAccounts; ++I) {
        const AccountFileRec_T *Acct = AllFiles.AllAccounts[I];
        if (Acct->AccountType != 'E')
            continue;
        int64_t Total = 0, Unpaid = 0;
        Account_Totals64(AllFiles, Acct->Account, 'E', &Total, &Unpaid);
        Totals_Plan_T Plan = Totals_Plan(AllData.Totals);
        Totals_Plan_Set(Plan, 3, Total);
        Totals_Plan_Set(Plan, 4, Unpaid);
        if (!Totals_Plan_In_Range(Plan)) {
            Settings_Use_Date_Range(OldLow, OldHigh);
            Status = STATUS_REFILL;  // the walk moved the file cursors
            Totals_Plan_Fits(Plan);  // says why
            return Status;
        }
    }

    // The new range and every total it changes are one transaction (a crash
    // part way leaves the old range with the old totals) and one step of the
    // history.
    {
        Store_Op_T Op(AllFiles);
        Settings_Write(AllFiles);

        Print_Title(AllWindows.SCR, &AllWindows.WEc, WIN_WE);

        // Every expense account is totalled over the range, so the totals of the
        // accounts not shown agree with their entries too (a verification would
        // otherwise report them as a data file error).
        const uint8_t ShownAcct = AllData.WEData.Account;
        const char ShownType = AllData.WEData.AccountType;
        int32_t *const ShownTotal = AllData.Totals.TotExpenses;
        int32_t *const ShownUnpaid = AllData.Totals.UPaidExpenses;
        for (int I = 0; I < AllFiles.NumAccounts; ++I) {
            AccountFileRec_T *Acct = AllFiles.AllAccounts[I];
            if (Acct->AccountType != 'E' || (Acct->Account == ShownAcct && ShownType == 'E'))
                continue;
            AllData.WEData.Account = Acct->Account;
            AllData.WEData.AccountType = 'E';
            AllData.Totals.TotExpenses = &Acct->Total1;
            AllData.Totals.UPaidExpenses = &Acct->Total2;
            Acct->Total1 = 0;
            Acct->Total2 = 0;
            Compute_Totals(AllData, AllFiles, WIN_WE);
        }
        AllData.WEData.Account = ShownAcct;
        AllData.WEData.AccountType = ShownType;
        AllData.Totals.TotExpenses = ShownTotal;
        AllData.Totals.UPaidExpenses = ShownUnpaid;

        *AllData.Totals.TotExpenses = 0;
        *AllData.Totals.UPaidExpenses = 0;
        Compute_Totals(AllData, AllFiles, WIN_WE);
        // The recomputed totals go to the master file at once.
        Update_Accounts_And_ExpCodes(AllData.Totals, AllFiles, nullptr, nullptr, "");
    }
    Display_Status_Window(AllData, AllFmts, AllWindows);
    return Status;
}

namespace {

// The copies the month copy writes into the expense account shown.
std::vector<Entry_T> Month_Copies(AllData_T &AllData, AllFiles_T &AllFiles)
{
    return Ledger_Month_Copies(AllFiles, AllData.WEData.Account, CurSettingsRecord.MinExpDate,
                               CurSettingsRecord.MaxExpDate,
                               Reconcile_Mode() ? ClearedQuery_T::No : ClearedQuery_T::Any);
}

// When some of Copies are in the expense account already, says so and
// asks: A copies them all again, O only those not there yet (Copies keeps
// those), any other key copies nothing (false).
bool Choose_Copies(AllFiles_T &AllFiles, uint8_t Account, std::vector<Entry_T> &Copies)
{
    const std::vector<bool> There = Ledger_Copies_Present(AllFiles, Account, Copies);
    size_t N = 0;
    for (bool B : There)
        N += B ? 1 : 0;
    if (N == 0)
        return true;
    char Line1[80], Line2[80];
    std::snprintf(Line1, sizeof Line1, " %zu of the %zu expenses to copy are already in ", N, Copies.size());
    std::snprintf(Line2, sizeof Line2, " the month they would go to: copied before. ");
    const char *const Lines[] = {Line1, Line2, " A = copy all again, O = copy only the others, ",
                                 " any other key = copy nothing ", nullptr};
    const unsigned Key = Display_Message(" Copies Already There ", Lines, 1) & 0xFF;
    if (Key == 'A' || Key == 'a')
        return true;
    if (Key != 'O' && Key != 'o')
        return false;
    std::vector<Entry_T> Others;
    for (size_t I = 0; I < Copies.size(); ++I)
        if (!There[I])
            Others.push_back(Copies[I]);
    Copies = std::move(Others);
    return true;
}

}  // namespace

namespace {

int CopiesMade = -1;  // copies the last month copy wrote; -1: it wrote none

}  // namespace

int Month_Copies_Made()
{
    return CopiesMade;
}

uint8_t COPY_EXPENSES_DATE_RANGE(Running_T &R)
{
    CopiesMade = -1;
    uint8_t Status = STATUS_KEEP;
    if (Store_Refuse_Change())
        return Status;
    AllData_T &AllData = R.AllData;
    AllFiles_T &AllFiles = R.AllFiles;

    // Copies that the next month already holds (the copy was made before)
    // are only made again when the person says so.
    std::vector<Entry_T> Copies = Month_Copies(AllData, AllFiles);
    if (!Choose_Copies(AllFiles, AllData.WEData.Account, Copies))
        return Status;

    // The expense totals over the range once the copies are in must fit:
    // the walk is made once without writing to add them up first.
    {
        int64_t Total = 0, Unpaid = 0;
        Account_Totals64(AllFiles, AllData.WEData.Account, 'E', &Total, &Unpaid);
        Totals_Plan_T Plan = Totals_Plan(AllData.Totals);
        Totals_Plan_Set(Plan, 3, Total);
        Totals_Plan_Set(Plan, 4, Unpaid);
        // Copies are unpaid; only those inside the range count.
        for (const Entry_T &C : Copies) {
            ExpensesFileRecKey_T Key{Entry_Date(C), AllData.WEData.Account};
            if (Date_In_Range(&Key, AllFiles))
                Totals_Plan_Entry(Plan, WIN_WE, static_cast<int32_t>(C.Cents), 0, "I");
        }
        Status = STATUS_REFILL;
        if (!Totals_Plan_Fits(Plan))
            return Status;
    }

    // Every copy and the totals are one transaction (a crash part way
    // leaves no copy, so that running it again copies each expense once)
    // and one step of the history.  Copies outside the range pass through
    // the totals on the way; the recomputation below takes them out again.
    const Totals_Planned_Scope Planned;
    Store_Op_T Op(AllFiles);
    Undo_Label("month copy");
    for (Entry_T &C : Copies)
        Ledger_Insert(AllData.Totals, AllFiles, &C, false);
    const bool AnyCopied = !Copies.empty();
    CopiesMade = static_cast<int>(Copies.size());

    // Each copy was added to the totals as it was written, also where it
    // lies outside the range; the totals count only the expenses in the
    // range (as the register and a verification do), so the shown account
    // is totalled over the range again and written at once.
    if (AnyCopied) {
        *AllData.Totals.TotExpenses = 0;
        *AllData.Totals.UPaidExpenses = 0;
        Compute_Totals(AllData, AllFiles, WIN_WE);
        Update_Accounts_And_ExpCodes(AllData.Totals, AllFiles, nullptr, nullptr, "");
    }
    Status = STATUS_REFILL;
    return Status;
}
