// The main loop, the key reader of the active register window and the
// handling of the main menu's status.
#include <cstdint>

#include "app/commands.h"
#include "app/reconcile.h"
#include "app/shell.h"
#include "menus/views.h"
#include "menus/menu.h"
#include "menus/schedules.h"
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

bool Inside(const WCords_T &C, int Row, int Col)
{
    return Row >= C.Top && Row <= C.Bottom && Col >= C.Left && Col <= C.Right;
}

// The register or list window and the slot of the entry under a screen
// position: the active window first (an expanded one covers the others),
// then the other registers; its open record form covers what lies below.
bool Entry_At(AllData_T &AllData, AllWindows_T &AllWindows, const ActiveWindow_T &Active, int Row, int Col,
              uint8_t *WindowNo, int16_t *Slot)
{
    if (Active.WEMDWCords != nullptr && Active.WEMDWCords->WIsOpen == 1 && *Active.LastItem != -1 &&
        Inside(*Active.WEMDWCords, Row, Col))
        return false;
    auto Hit = [&](const ActiveWindow_T &B) {
        const WCords_T &C = *B.WCords;
        // The lists and an expanded register have a border, a register of
        // normal size none.
        const int Edge = (B.WindowNo >= WIN_WA || C.WSize == WSIZE_EXPANDED) ? 1 : 0;
        if (!Inside(C, Row, Col) || *B.ItemHeight == 0 || Row < C.Top + Edge || Row > C.Bottom - Edge)
            return false;
        const int16_t S = static_cast<int16_t>((Row - C.Top - Edge) / *B.ItemHeight);
        if (S < 0 || S > *B.LastItem)
            return false;
        *WindowNo = B.WindowNo;
        *Slot = S;
        return true;
    };
    if (Inside(*Active.WCords, Row, Col))
        return Hit(Active);
    if (Active.WCords->WSize == WSIZE_EXPANDED || Place_Of(Active.WindowNo) != IN_REGISTER)
        return false;
    bool Found = false;
    for (uint8_t W = WIN_WAL; W <= WIN_WE && !Found; ++W) {
        if (W == Active.WindowNo)
            continue;
        ActiveWindow_T B{};
        Bind_Window(AllData, AllWindows, B, W);
        Found = Hit(B);
    }
    return Found;
}

// A left click: the entry clicked becomes the highlighted one (in its own
// register, which becomes the active one); a click on the highlighted entry
// of the active window, or a double click, opens it as Enter does.  0 when
// the click is on no entry, or only moved the highlight.
uint16_t Click_Key(Running_T &R, uint16_t Mouse)
{
    ActiveWindow_T &A = *R.Active;
    uint8_t W = 0;
    int16_t Slot = -1;
    if (!Entry_At(R.AllData, R.AllWindows, A, _MouCtl.row, _MouCtl.col, &W, &Slot))
        return 0;
    const bool Again = W == A.WindowNo && Slot == *A.CurItem;
    if (W != A.WindowNo)
        Move_Wto(R.AllData, R.AllFiles, R.AllFmts, R.AllWindows, A, W);
    if (Slot != *A.CurItem) {
        Unhighlight_CurItem(A);
        *A.CurItem = Slot;
        Highlight_CurItem(A);
    }
    return Again || Mouse != MOU_LCLICK ? static_cast<uint16_t>(KC_ENTER) : uint16_t{0};
}

}  // namespace

uint16_t Translate_Mouse_Key(uint16_t Key)
{
    for (const Mouse_Key_T &M : MouseKeys)
        if (M.Code == Key)
            return M.Key;
    return Key;
}

void Main_Loop(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows)
{
    ActiveWindow_T ActiveWindow{};
    Views_Install_Status(AllFiles);
    Display_Status_Window(AllData, AllFmts, AllWindows);
    Make_Active(AllData, AllWindows, ActiveWindow, WIN_WC);
    Highlight_CurItem(ActiveWindow);

    uint8_t DispWEMD = 1;
    Running_T R{AllData, AllFiles, AllFmts, AllWindows, &ActiveWindow, &DispWEMD};
    // The run begins in the main menu, over the checks register and its
    // record form.
    KQUECLR();
    if (!Window_Is_Empty(ActiveWindow))
        Display_WEMD_Record(AllData, AllFiles, AllFmts, ActiveWindow);
    // What the schedules have due comes first, over the main screen.
    if (Due_List(R, true) == STATUS_REFILL)
        Show_Data_Again(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, DataChange_T::Entries);
    uint16_t Key = KC_F2;
    for (;;) {
        // The keys that end the key reader run here: the menu, reconcile
        // mode off, the window moves, Esc.
        const Command_T *C = Command_For_Key(Key, IN_REGISTER, R.Run.Reconcile.Mode == 1);
        if (C != nullptr && C->Run != nullptr && C->Run(R, Key) == STATUS_EXIT)
            break;
        Key = Maintain_File(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, &DispWEMD);
    }
}

uint16_t Maintain_File(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                       ActiveWindow_T &ActiveWindow, uint8_t *DispWEMD)
{
    Running_T R{AllData, AllFiles, AllFmts, AllWindows, &ActiveWindow, DispWEMD};
    uint8_t Status = STATUS_KEEP;
    return Read_Window_Keys(R, &Status);
}

uint16_t Read_Window_Keys(Running_T &R, uint8_t *Status)
{
    AllData_T &AllData = R.AllData;
    AllFiles_T &AllFiles = R.AllFiles;
    AllFmts_T &AllFmts = R.AllFmts;
    AllWindows_T &AllWindows = R.AllWindows;
    ActiveWindow_T &ActiveWindow = *R.Active;
    uint8_t *DispWEMD = R.DispWEMD;
    MOUPUSH(0);
    const uint8_t Place = Place_Of(ActiveWindow.WindowNo);
    uint16_t Key = 0;

    for (;;) {
        // The record form shows the highlighted entry before every key
        // whenever it is on screen (an expanded window hides it).  Leaving
        // the window, or an Esc in the main loop, does not stop this: the
        // next key reader must show what the highlight stands on now.
        if (*DispWEMD == 0 && !Window_Is_Expanded(ActiveWindow))
            *DispWEMD = 1;
        if (!Window_Is_Empty(ActiveWindow) && *DispWEMD == 1)
            Display_WEMD_Record(AllData, AllFiles, AllFmts, ActiveWindow);

        const Command_T *C = nullptr;
        for (;;) {
            // A click may have made another register the active one.
            HLPADD(Window_Help_Category(ActiveWindow.WindowNo));
            Key = static_cast<uint16_t>(KEYGETC());
            HLPPOP();
            if (Key == MOU_LCLICK || Key == MOU_LDOUBLE || Key == MOU_LTRIPLE) {
                Key = Click_Key(R, Key);
                if (Key == 0) {
                    // The record form shows the entry the highlight moved to.
                    if (!Window_Is_Empty(ActiveWindow) && !Window_Is_Expanded(ActiveWindow))
                        Display_WEMD_Record(AllData, AllFiles, AllFmts, ActiveWindow);
                    continue;
                }
            }
            Key = Translate_Mouse_Key(Key);
            const bool Reconciling = R.Run.Reconcile.Mode == 1;
            C = Command_For_Key(Key, Place, Reconciling);
            if (C != nullptr && !Command_Enabled(*C, Reconciling)) {
                // Refused in this mode: the key reader waits for another key.
                Display_Message(" Invalid Key Pressed ", C->Refusal, 1);
                continue;
            }
            break;
        }

        *DispWEMD = Window_Is_Expanded(ActiveWindow) ? 0 : 1;
        if (C == nullptr)  // keys without a meaning in the window are ignored
            continue;
        if (C->Leaves)
            break;
        if (C->Run != nullptr) {
            // An undo in a list under the menu: the registers are filled
            // again once it closes.
            const uint8_t Asked = C->Run(R, Key);
            if (Asked != STATUS_NONE && Asked != STATUS_KEEP)
                *Status = Asked;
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
    MainW_Print_Choices(AllWindows, WIN_SELECT);

    Running_T R{AllData, AllFiles, AllFmts, AllWindows, &ActiveWindow};
    R.MaintainFile = Read_Window_Keys;
    const uint8_t WasReconciling = R.Run.Reconcile.Mode;
    uint8_t Status = Present_Main_Menu(R);
    bool FromEnd = false;
    if (R.Run.Reconcile.Mode != WasReconciling) {
        // Reconcile mode turned on asks for the statement; turned off with
        // the statement not yet balanced it asks whether to leave.
        FromEnd = true;
        if (R.Run.Reconcile.Mode != 0) {
            Start_Reconcile(AllData, AllFiles, ActiveWindow.WindowNo == WIN_WAL);
        } else if (!Leave_Reconcile(AllData)) {
            R.Run.Reconcile.Mode = WasReconciling;
            MainW_Draw_Lines(AllWindows);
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
    case STATUS_REFILL:
        Show_Data_Again(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, DataChange_T::Entries, FromEnd);
        break;
    case STATUS_RESTORED:
        // A restore put other files in place.
        Show_Data_Again(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, DataChange_T::Files);
        break;
    case STATUS_ACCTVIEW:
        Account_Register(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
        Filter_Summary_Update(AllData, AllFiles, ActiveWindow.WindowNo);
        break;
    case STATUS_VERIFY:
        // Repaired totals are shown at once.
        Verify_All_Totals(AllData.Totals, AllFiles);
        Display_Status_Window(AllData, AllFmts, AllWindows);
        break;
    default: Abortm("Process_Main_Menu", 'L', "default", ""); break;
    }
    // An entry chosen in a view of the Reports menu is shown in its register.
    if (Entry_T Chosen; Views_Take_Chosen(&Chosen))
        Show_Entry_In_Register(R, Chosen);
    Display_Status_Window(AllData, AllFmts, AllWindows);

    MainW_Print_Choices(AllWindows, ActiveWindow.WindowNo);
    if (!Window_Is_Empty(ActiveWindow))
        Raise_WEMD(AllFiles, AllFmts, ActiveWindow);
    if (WACTIV(*ActiveWindow.WindowHandle) != 0)
        Abortm("Process_Main_Menu", 'T', "Wactive", "");
}
