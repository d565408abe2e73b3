// Account and expense-code maintenance: the accounts and expense-code list
// windows, shown from the main menu bar and worked with the register
// commands while the menu stays open.
#include <cstdint>

#include "menus/menu.h"
#include "screen/winio.h"
#include "store/fileio.h"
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

// Hands Key and then Down to the menu that is still running, so that it
// moves along the bar and opens the neighbouring item.
void Queue_Menu_Move(uint16_t Key)
{
    KQUECLR();
    KQUEPUT(Key);
    KQUEPUT(KC_DOWN);
}

}  // namespace

void MAINTAIN_ACCTS()
{
    Accts_ExpCodes(static_cast<uint8_t>(WIN_WA));
}

void MAINTAIN_EXPCODES()
{
    Accts_ExpCodes(static_cast<uint8_t>(WIN_WEC));
}

uint16_t Accts_ExpCodes(uint8_t WindowNo)
{
    AllData_T &AllData = *GblAllData;
    AllFiles_T &AllFiles = *GblAllFiles;
    AllFmts_T &AllFmts = *GblAllFmts;
    AllWindows_T &AllWindows = *GblAllWindows;
    const bool IsAccounts = WindowNo == WIN_WA;

    ActiveWindow_T ActiveWindow{};
    uint8_t DispWEMD = 1;
    uint8_t Done = 0;
    uint16_t Key = 0;

    Make_Active(AllData, AllWindows, ActiveWindow, WindowNo);
    Highlight_CurItem(ActiveWindow);
    if (*ActiveWindow.LastItem != -1)
        Raise_WEMD(AllFiles, AllFmts, ActiveWindow);
    MainW_Print_Choices(AllFiles, AllWindows, WindowNo);

    while (Done == 0) {
        // The account table may have changed (totals, names) since the
        // window was filled: fill it again from its top entry and show it.
        if (IsAccounts && *ActiveWindow.LastItem != -1) {
            Move_Fhere(AllData, AllFiles, WIN_WA, 0);
            Fill_Line_Items(AllData, AllFiles, WIN_WA, 0);
            Display_Act_Window(AllData, ActiveWindow);
            Highlight_CurItem(ActiveWindow);
        }

        Key = GblMaintainFile(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, &DispWEMD);

        if (Key == KC_ESC) {
            Done = 1;
            MainW_Print_Choices(AllFiles, AllWindows, WIN_SELECT);
        } else if (Is_Left(Key)) {
            Done = 1;
            Queue_Menu_Move(Key);
            // Left of "Accounts" is the "Reports" pull-down, left of
            // "Expense Codes" is "Accounts".
            MainW_Print_Choices(AllFiles, AllWindows, IsAccounts ? WIN_SELECT : WIN_WA);
        } else if (Is_Right(Key)) {
            Done = 1;
            Queue_Menu_Move(Key);
            // Right of "Accounts" is "Expense Codes"; the bar wraps from
            // "Expense Codes" to the "Terminate" pull-down.
            MainW_Print_Choices(AllFiles, AllWindows, IsAccounts ? WIN_WEC : WIN_SELECT);
        } else if (Key == KC_F2 && IsAccounts && *ActiveWindow.LastItem != -1) {
            // The highlighted account is to be shown: end the menu.
            KQUECLR();
            KQUEPUT(KC_ESC);
            GblStatus = STATUS_ACCOUNT;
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
