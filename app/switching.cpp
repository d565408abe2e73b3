// Moving between the register windows with Tab, Shift-Tab and the arrows.
#include "app/shell.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "ui/ui.h"

namespace {

// The register windows in the Tab direction; windows 7 and 8 are not part
// of the cycle.
const uint8_t Cycle[] = {WIN_WAL, WIN_WD, WIN_WOW, WIN_WC, WIN_WE, WIN_WOE};
constexpr int CycleLen = sizeof Cycle / sizeof Cycle[0];

int Cycle_Pos(uint8_t WindowNo)
{
    for (int I = 0; I < CycleLen; ++I)
        if (Cycle[I] == WindowNo)
            return I;
    return -1;
}

void Switch_To(AllData_T &AllData, AllFmts_T &AllFmts, AllFiles_T &AllFiles, AllWindows_T &AllWindows,
               ActiveWindow_T &ActiveWindow, uint8_t NewWindow)
{
    Unhighlight_CurItem(ActiveWindow);
    // The record form of the window being left goes out of sight; a form
    // handle means something only while the form is open.
    if (*ActiveWindow.LastItem != -1 && ActiveWindow.WEMDWCords->WIsOpen == 1) {
        WACTIV(*ActiveWindow.WEMDWindowHandle);
        WHIDE_(0, 1);
    }
    Make_Active(AllData, AllWindows, ActiveWindow, NewWindow);
    Highlight_CurItem(ActiveWindow);
    if (*ActiveWindow.LastItem != -1)
        Raise_WEMD(AllFiles, AllFmts, ActiveWindow);
}

}  // namespace

uint8_t Next_Register_Window(uint8_t WindowNo)
{
    int P = Cycle_Pos(WindowNo);
    return P < 0 ? WindowNo : Cycle[(P + 1) % CycleLen];
}

uint8_t Prev_Register_Window(uint8_t WindowNo)
{
    int P = Cycle_Pos(WindowNo);
    return P < 0 ? WindowNo : Cycle[(P + CycleLen - 1) % CycleLen];
}

void Move_Wprev(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                ActiveWindow_T &ActiveWindow)
{
    Switch_To(AllData, AllFmts, AllFiles, AllWindows, ActiveWindow, Prev_Register_Window(ActiveWindow.WindowNo));
}

void Move_Wnext(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                ActiveWindow_T &ActiveWindow)
{
    Switch_To(AllData, AllFmts, AllFiles, AllWindows, ActiveWindow, Next_Register_Window(ActiveWindow.WindowNo));
}

void Move_Wto(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
              ActiveWindow_T &ActiveWindow, uint8_t NewWindow)
{
    if (Cycle_Pos(NewWindow) >= 0 && NewWindow != ActiveWindow.WindowNo)
        Switch_To(AllData, AllFmts, AllFiles, AllWindows, ActiveWindow, NewWindow);
}
