// Showing another account in the registers of its kind, after the user has
// chosen it in the accounts window.
#include <cstdint>

#include "app/shell.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"
#include "store/settings.h"

// Switches the registers of one kind to the account highlighted in the accounts window. It closes
// the forms of those registers, loads their lines for the new account, stores the choice in the
// settings, and then brings totals and screen up to date. The totals pointers are set again before
// they are used, and the main windows are drawn after the data is in place.
void Change_Account(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                    ActiveWindow_T &ActiveWindow)
{
    Update_Accounts_And_ExpCodes(AllData.Totals, AllFiles, nullptr, nullptr, "");

    const WADataItem_T *Chosen = AllData.WAData.WADataItem[AllData.WAData.CurItem];
    const uint8_t Acct = Chosen->Account;
    const char Type = Chosen->AccountType[0];

    // Asset and liability accounts share one register window, so the type goes along to tell them
    // apart.
    if (Type == 'A' || Type == 'L') {
        Close_If_Open(AllWindows.WEMDAL, &AllWindows.WEMDALc);
        Initialize_Line_Items(AllData, AllFiles, WIN_WAL, Acct, Type);
    } else if (Type == 'E') {
        Close_If_Open(AllWindows.WEMDE, &AllWindows.WEMDEc);
        Initialize_Line_Items(AllData, AllFiles, WIN_WE, Acct, Type);
    } else {
        // A checking account is shown in its four registers together.
        struct Register {
            uint8_t WindowNo;
            int16_t *Form;
            WCords_T *FormCords;
        } const Registers[] = {
            {WIN_WC, &AllWindows.WEMDC, &AllWindows.WEMDCc},
            {WIN_WD, &AllWindows.WEMDD, &AllWindows.WEMDDc},
            {WIN_WOW, &AllWindows.WEMDOW, &AllWindows.WEMDOWc},
            {WIN_WOE, &AllWindows.WEMDOE, &AllWindows.WEMDOEc},
        };
        for (const Register &R : Registers) {
            // The form is closed before its register gets the new account's lines, so it does not
            // stay open over a record of the old one.
            Close_If_Open(*R.Form, R.FormCords);
            Initialize_Line_Items(AllData, AllFiles, R.WindowNo, Acct, Type);
        }
    }

    Settings_Set_Shown_Account(AllFiles, Type, Acct);
    Reset_Totals_Pointers(AllData.Totals, AllFiles);
    if (Type == 'E') {
        // Expense totals count only the current date range.
        if (AllData.Totals.TotExpenses != nullptr)
            *AllData.Totals.TotExpenses = 0;
        // Either pointer can be null after the reset, so each is tested on its own before it is
        // cleared.
        if (AllData.Totals.UPaidExpenses != nullptr)
            *AllData.Totals.UPaidExpenses = 0;
        Compute_Totals(AllData, AllFiles, WIN_WE);
    }

    Display_Main_Windows(AllData, AllFiles, AllFmts, AllWindows);
    // Drawing the main windows may leave another window active; the highlight belongs in the
    // caller's window.
    if (WACTIV(*ActiveWindow.WindowHandle) != 0)
        Abortm("Change_Account", 'T', "Wactiv", "Act Win Handle");
    Highlight_CurItem(ActiveWindow);
}
