// Account and expense-code maintenance: the accounts and expense-code list
// windows, shown from the main menu bar and worked with the register
// commands while the menu stays open.
#include <cstdint>

#include "menus/menu.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "ui/menu.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"

namespace {

bool Is_Left(uint16_t Key)
{
    return Key == KC_SHIFT_TAB || Key == KC_LEFT || Key == (KC_LEFT | KC_GREY);
}

bool Is_Right(uint16_t Key)
{
    return Key == KC_TAB || Key == KC_RIGHT || Key == (KC_RIGHT | KC_GREY);
}

// Asks the menu that is still running to move along the bar, to the left
// or the right, and open the neighbouring item once the list returns.
void Menu_Move(uint16_t Key)
{
    MNUAFTER(Is_Left(Key) ? MNU_MOVE_LEFT : MNU_MOVE_RIGHT);
}

}  // namespace

uint8_t MAINTAIN_ACCTS(Running_T &R)
{
    uint8_t Status = STATUS_KEEP;
    Accts_ExpCodes(R, static_cast<uint8_t>(WIN_WA), &Status);
    return Status;
}

uint8_t MAINTAIN_EXPCODES(Running_T &R)
{
    uint8_t Status = STATUS_KEEP;
    Accts_ExpCodes(R, static_cast<uint8_t>(WIN_WEC), &Status);
    return Status;
}

uint16_t Accts_ExpCodes(Running_T &R, uint8_t WindowNo, uint8_t *Status)
{
    AllData_T &AllData = R.AllData;
    AllFiles_T &AllFiles = R.AllFiles;
    AllFmts_T &AllFmts = R.AllFmts;
    AllWindows_T &AllWindows = R.AllWindows;
    const bool IsAccounts = WindowNo == WIN_WA;

    ActiveWindow_T ActiveWindow{};
    uint8_t DispWEMD = 1;
    uint8_t Done = 0;
    uint16_t Key = 0;

    Make_Active(AllData, AllWindows, ActiveWindow, WindowNo);
    Highlight_CurItem(ActiveWindow);
    if (*ActiveWindow.LastItem != -1)
        Raise_WEMD(AllFiles, AllFmts, ActiveWindow);
    MainW_Print_Choices(AllWindows, WindowNo);

    while (Done == 0) {
        // The account table may have changed (totals, names) since the
        // window was filled: fill it again from its top entry and show it.
        if (IsAccounts && *ActiveWindow.LastItem != -1) {
            Move_Fhere(AllData, AllFiles, WIN_WA, 0);
            Fill_Line_Items(AllData, AllFiles, WIN_WA, 0);
            Display_Act_Window(AllData, ActiveWindow);
            Highlight_CurItem(ActiveWindow);
        }

        Running_T List = R;
        List.Active = &ActiveWindow;
        List.DispWEMD = &DispWEMD;
        Key = R.MaintainFile(List, Status);

        if (Key == KC_ESC) {
            Done = 1;
            MainW_Print_Choices(AllWindows, WIN_SELECT);
        } else if (Is_Left(Key)) {
            Done = 1;
            Menu_Move(Key);
            // Left of "Accounts" is the "Reports" pull-down, left of
            // "Expense Codes" is "Accounts".
            MainW_Print_Choices(AllWindows, IsAccounts ? WIN_SELECT : WIN_WA);
        } else if (Is_Right(Key)) {
            Done = 1;
            Menu_Move(Key);
            // Right of "Accounts" is "Expense Codes"; the bar wraps from
            // "Expense Codes" to the "Terminate" pull-down.
            MainW_Print_Choices(AllWindows, IsAccounts ? WIN_WEC : WIN_SELECT);
        } else if (Key == KC_F2 && IsAccounts && *ActiveWindow.LastItem != -1) {
            // The highlighted account is to be shown: end the menu.
            MNUAFTER(MNU_LEAVE);
            *Status = STATUS_ACCOUNT;
            Done = 1;
        } else {
            // F2 in the expense-code window, or with no account to choose.
            DispWEMD = 0;
        }
    }

    WACTIV(*ActiveWindow.WindowHandle);
    Unhighlight_CurItem(ActiveWindow);
    WHIDE_(0, 1);
    if (*ActiveWindow.LastItem != -1 && ActiveWindow.WEMDWCords->WIsOpen == 1) {
        WACTIV(*ActiveWindow.WEMDWindowHandle);
        WHIDE_(0, 1);
    }
    return Key;
}
