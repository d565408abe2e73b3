// The main loop, the key reader of the active register window and the
// handling of the main menu's status.
#include <cstdint>

#include "app/shell.h"
#include "menus/menu.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"

namespace {

// Mouse events of the kit and the keys they stand for.
struct Mouse_Key_T {
    uint16_t Code, Key;
};
const Mouse_Key_T MouseKeys[] = {
    {MOU_WHEEL_UP, KC_UP},   {MOU_WHEEL_DOWN, KC_DOWN}, {MOU_WHEEL_LEFT, KC_LEFT}, {MOU_WHEEL_RIGHT, KC_RIGHT},
    {MOU_RCLICK, KC_ESC},    {MOU_RDOUBLE, KC_ESC},     {MOU_RTRIPLE, KC_ESC},     {MOU_LCLICK, KC_ENTER},
    {MOU_LDOUBLE, KC_ENTER}, {MOU_LTRIPLE, KC_ENTER},
};

const char *const InvalidKeyMsgs[] = {
    " Can not insert or delete in.",
    " reconsille mode.  Press any key ",
    " to continue. ",
    nullptr,
};

bool Is_Ins_Or_Del(uint16_t Key)
{
    return Key == KC_INS || Key == (KC_INS | KC_GREY) || Key == KC_DEL || Key == (KC_DEL | KC_GREY);
}

bool Window_Is_Empty(const ActiveWindow_T &ActiveWindow)
{
    return *ActiveWindow.LastItem == -1;
}

bool Window_Is_Expanded(const ActiveWindow_T &ActiveWindow)
{
    return ActiveWindow.WCords->WSize == WSIZE_EXPANDED;
}

// Hides the record form of the bound window.  A form handle is meaningful
// only while the form is open, so a closed form is left alone.
void Hide_WEMD(ActiveWindow_T &ActiveWindow)
{
    if (ActiveWindow.WEMDWCords == nullptr || ActiveWindow.WEMDWCords->WIsOpen != 1)
        return;
    WACTIV(*ActiveWindow.WEMDWindowHandle);
    WHIDE_(0, 1);
}

}  // namespace

uint16_t Translate_Mouse_Key(uint16_t Key)
{
    for (const Mouse_Key_T &M : MouseKeys)
        if (M.Code == Key)
            return M.Key;
    return Key;
}

int16_t Window_Help_Category(uint8_t WindowNo)
{
    switch (WindowNo) {
    case WIN_WC: return 1;
    case WIN_WE: return 2;
    case WIN_WAL: return 3;
    case WIN_WOE: return 4;
    case WIN_WD: return 5;
    case WIN_WOW: return 6;
    case WIN_WA: return 7;
    case WIN_WEC: return 8;
    default: return 1;
    }
}

void Main_Loop(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows)
{
    ActiveWindow_T ActiveWindow{};
    Make_Active(AllData, AllWindows, ActiveWindow, WIN_WC);
    Highlight_CurItem(ActiveWindow);

    uint8_t Done = 0;
    uint8_t DispWEMD = 1;
    // The first key the loop sees opens the main menu.
    KQUECLR();
    KQUEPUT(KC_F2);

    while (Done == 0) {
        uint16_t Key = Maintain_File(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, &DispWEMD);
        switch (Key) {
        case KC_SHIFT_TAB:
        case KC_LEFT:
        case (KC_LEFT | KC_GREY): Move_Wprev(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow); break;
        case KC_TAB:
        case KC_RIGHT:
        case (KC_RIGHT | KC_GREY): Move_Wnext(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow); break;
        case KC_F2:
            if (AllFiles.ReconsileMode == 1) {
                // F2 leaves reconcile mode; the menu opens with the next F2.
                if (!Leave_Reconcile(AllData)) {
                    WACTIV(*ActiveWindow.WindowHandle);
                    break;
                }
                AllFiles.ReconsileMode = 0;
                MainW_Draw_Lines(AllFiles, AllWindows);
                MainW_Print_Choices(AllFiles, AllWindows, ActiveWindow.WindowNo);
                Refill_Line_Items(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, true);
            } else {
                Process_Main_Menu(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, &Done);
            }
            break;
        default:  // Esc
            DispWEMD = 0;
            break;
        }
    }
}

uint16_t Maintain_File(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                       ActiveWindow_T &ActiveWindow, uint8_t *DispWEMD)
{
    MOUPUSH(0);
    uint8_t Done = 0;
    uint16_t Key = 0;

    while (Done == 0) {
        // The record form shows the highlighted entry before every key
        // whenever it is on screen (an expanded window hides it).  Leaving
        // the window, or an Esc in the main loop, does not stop this: the
        // next key reader must show what the highlight stands on now.
        if (*DispWEMD == 0 && !Window_Is_Expanded(ActiveWindow))
            *DispWEMD = 1;
        if (!Window_Is_Empty(ActiveWindow) && *DispWEMD == 1)
            Display_WEMD_Record(AllData, AllFiles, AllFmts, ActiveWindow);

        int16_t HelpCat = Window_Help_Category(ActiveWindow.WindowNo);
        for (;;) {
            HLPADD(HelpCat);
            Key = static_cast<uint16_t>(KEYGETC());
            HLPPOP();
            if (AllFiles.ReconsileMode == 1 && Is_Ins_Or_Del(Key)) {
                Display_Message(" Invalid Key Pressed ", InvalidKeyMsgs, 1);
                continue;
            }
            break;
        }

        Key = Translate_Mouse_Key(Key);
        *DispWEMD = Window_Is_Expanded(ActiveWindow) ? 0 : 1;

        switch (Key) {
        case KC_ESC:
        case KC_SHIFT_TAB:
        case KC_TAB:
        case KC_F2:
        case KC_LEFT:
        case (KC_LEFT | KC_GREY):
        case KC_RIGHT:
        case (KC_RIGHT | KC_GREY): Done = 1; break;
        case KC_ENTER:
        case KC_KP_ENTER: Modify_Record(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow); break;
        case KC_F3:
            if (ActiveWindow.WCords->WSize == WSIZE_NORMAL) {
                Size_To_Expanded(AllData, AllFiles, AllWindows, ActiveWindow);
                *DispWEMD = 0;
            } else {
                Size_To_Normal(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
                // The refill may have put another entry under the highlight:
                // the record form shown again must show that one.
                *DispWEMD = 1;
            }
            break;
        case KC_F4:
            if (AllFiles.ReconsileMode == 1)
                Modify_Cleared(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
            break;
        case KC_HOME:
        case (KC_HOME | KC_GREY): Move_Whome(AllData, AllFiles, ActiveWindow); break;
        case KC_END:
        case (KC_END | KC_GREY): Move_Wend(AllData, AllFiles, ActiveWindow); break;
        case KC_UP:
        case (KC_UP | KC_GREY): Move_Wscrup(AllData, AllFiles, ActiveWindow, -3); break;
        case KC_PGUP:
        case (KC_PGUP | KC_GREY): Move_Wscrup(AllData, AllFiles, ActiveWindow, -2); break;
        case KC_DOWN:
        case (KC_DOWN | KC_GREY): Move_Wscrdown(AllData, AllFiles, ActiveWindow, -5); break;
        case KC_PGDN:
        case (KC_PGDN | KC_GREY): Move_Wscrdown(AllData, AllFiles, ActiveWindow, -4); break;
        case KC_INS:
        case (KC_INS | KC_GREY): Insert_Record(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow); break;
        case KC_DEL:
        case (KC_DEL | KC_GREY): Remove_Record(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow); break;
        case KEY_FIND:
        case KEY_FIND_AGAIN: Find_Entry(AllData, AllFiles, AllFmts, ActiveWindow, Key == KEY_FIND_AGAIN); break;
        case KC_UNDO:
        case KC_REDO: Undo_Command(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, Key == KC_REDO); break;
        default:  // keys without a meaning in the register are ignored
            break;
        }
    }

    if (Window_Is_Expanded(ActiveWindow)) {
        Size_To_Normal(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
        // The refill may have put another entry under the highlight.
        if (!Window_Is_Empty(ActiveWindow))
            Display_WEMD_Record(AllData, AllFiles, AllFmts, ActiveWindow);
        *DispWEMD = 1;
    }
    MOUPOP();
    return Key;
}

void Process_Main_Menu(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                       ActiveWindow_T &ActiveWindow, uint8_t *Done)
{
    if (!Window_Is_Empty(ActiveWindow))
        Hide_WEMD(ActiveWindow);
    MainW_Print_Choices(AllFiles, AllWindows, WIN_SELECT);

    GblMaintainFile = Maintain_File;
    GblActiveWindowNo = ActiveWindow.WindowNo;
    const uint8_t WasReconciling = AllFiles.ReconsileMode;
    uint8_t Status = Present_Main_Menu(AllData, AllFiles, AllFmts, AllWindows);
    bool FromEnd = false;
    if (AllFiles.ReconsileMode != WasReconciling) {
        // Reconcile mode turned on asks for the statement; turned off with
        // the statement not yet balanced it asks whether to leave.
        FromEnd = true;
        if (AllFiles.ReconsileMode != 0) {
            Start_Reconcile(AllData, AllFiles);
        } else if (!Leave_Reconcile(AllData)) {
            AllFiles.ReconsileMode = WasReconciling;
            MainW_Draw_Lines(AllFiles, AllWindows);
            FromEnd = false;
        }
    }
    switch (Status) {
    case STATUS_EXIT: *Done = 1; break;
    case STATUS_ACCOUNT: Change_Account(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow); break;
    case STATUS_NONE: break;
    case STATUS_LINES_25: Change_Screen_Size(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, 25); break;
    case STATUS_LINES_50: Change_Screen_Size(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, 50); break;
    case STATUS_REOPEN: Reopen_All_Windows(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow); break;
    case STATUS_REFILL: Refill_Line_Items(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, FromEnd); break;
    case STATUS_RESTORED:
        // A restore put other files in place: every register starts afresh.
        Initialize_Data_Structures(AllData, AllFiles);
        Reopen_All_Windows(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
        break;
    case STATUS_VERIFY:
        // Repaired totals are shown at once.
        Verify_All_Totals(AllData, AllFiles);
        Display_Status_Window(AllData, AllFmts, AllWindows);
        break;
    default: Abortm("Process_Main_Menu", 'L', "default", ""); break;
    }

    MainW_Print_Choices(AllFiles, AllWindows, ActiveWindow.WindowNo);
    if (!Window_Is_Empty(ActiveWindow))
        Raise_WEMD(AllFiles, AllFmts, ActiveWindow);
    if (WACTIV(*ActiveWindow.WindowHandle) != 0)
        Abortm("Process_Main_Menu", 'T', "Wactive", "");
}
