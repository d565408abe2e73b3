// Commands that change the geometry of windows: F3 expanding the active
// register and back, the screen lines and the re-opening after a colour
// change.
// Where a window's slot count changes, the entry in the middle of its
// filled slots is put in the middle slot afterwards, and the highlight keeps
// its screen line.
#include <cstdint>

#include "app/shell.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"
#include "services/layout.h"

namespace {

// Hides the bound window's record form and makes the list window active
// again.  A form that was never opened has nothing to hide.
void Hide_Record_Form(ActiveWindow_T &ActiveWindow)
{
    if (ActiveWindow.WEMDWCords->WIsOpen == 1) {
        WACTIV(*ActiveWindow.WEMDWindowHandle);
        WHIDE_(0, 1);
    }
    WACTIV(*ActiveWindow.WindowHandle);
}

// The common part of F3 both ways: the middle entry is remembered, the
// window changes size through Resize, the buffer follows and is refilled
// around that entry in the new middle slot.
template <typename ResizeFn>
void Resize_Keeping_Place(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow, ResizeFn Resize)
{
    const uint8_t W = ActiveWindow.WindowNo;
    const uint8_t OldItems = *ActiveWindow.WindowItems;
    const int16_t OldLast = *ActiveWindow.LastItem;
    if (OldLast != -1)
        Move_Fhere(AllData, AllFiles, W, static_cast<int16_t>(OldLast / 2));
    Unhighlight_CurItem(ActiveWindow);
    Resize();
    Resize_Data_Structures(AllData, W, OldItems);
    if (OldLast != -1)
        Fill_Line_Items(AllData, AllFiles, W, static_cast<int16_t>(*ActiveWindow.WindowItems / 2));
    Display_Act_Window(AllData, ActiveWindow);
    Highlight_CurItem(ActiveWindow);
}

}  // namespace

void Size_To_Expanded(AllData_T &AllData, AllFiles_T &AllFiles, AllWindows_T &AllWindows, ActiveWindow_T &ActiveWindow)
{
    // An expanded window covers its record form, which is hidden meanwhile.
    if (*ActiveWindow.LastItem != -1)
        Hide_Record_Form(ActiveWindow);
    Resize_Keeping_Place(AllData, AllFiles, ActiveWindow,
                         [&] { WSize_To_Expanded(AllFiles, AllWindows, ActiveWindow); });
}

void Size_To_Normal(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                    ActiveWindow_T &ActiveWindow)
{
    // The return also shows the record form again.
    Resize_Keeping_Place(AllData, AllFiles, ActiveWindow,
                         [&] { WSize_To_Normal(AllFiles, AllFmts, AllWindows, ActiveWindow); });
}

void Change_Window_Data_Size(AllData_T &AllData, AllFiles_T &AllFiles, uint8_t WinNo, int16_t OldLast, uint8_t OldItems,
                             uint8_t NewItems)
{
    if (OldLast != -1)
        Move_Fhere(AllData, AllFiles, WinNo, static_cast<int16_t>(OldLast / 2));
    Resize_Data_Structures(AllData, WinNo, OldItems);
    if (OldLast != -1)
        Fill_Line_Items(AllData, AllFiles, WinNo, static_cast<int16_t>(NewItems / 2));
}

void Change_Screen_Size(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                        ActiveWindow_T &ActiveWindow, uint8_t NewSizeParm)
{
    // The menu may have left another window active.
    WACTIV(*ActiveWindow.WindowHandle);
    Unhighlight_CurItem(ActiveWindow);
    Close_All_Windows(AllWindows);

    bool Set = false;
    if (NewSizeParm == 50) {
        // The display may offer 50 lines, or only 43, or neither.
        if (Set_Lines(50) == 0) {
            GblLayout.ScrHgt = 50;
            Set = true;
        } else if (Set_Lines(43) == 0) {
            GblLayout.ScrHgt = 43;
            Set = true;
        }
    }
    if (!Set) {
        Set_Lines(25);
        GblLayout.ScrHgt = 25;
    }

    uint8_t OldItems[WIN_WEC + 1] = {};
    for (uint8_t W = WIN_WAL; W <= WIN_WEC; ++W)
        OldItems[W] = Window_Items(W);
    Open_Windows(AllFiles, AllFmts, AllWindows);

    static const uint8_t Order[] = {WIN_WC, WIN_WD, WIN_WE, WIN_WAL, WIN_WOE, WIN_WOW, WIN_WEC, WIN_WA};
    for (uint8_t W : Order) {
        int16_t Cur = 0, Last = -1;
        Get_Cur_Last(AllData, W, &Cur, &Last);
        Change_Window_Data_Size(AllData, AllFiles, W, Last, OldItems[W], Window_Items(W));
    }

    Display_Main_Windows(AllData, AllFiles, AllFmts, AllWindows);
    WACTIV(*ActiveWindow.WindowHandle);
    Highlight_CurItem(ActiveWindow);
}

void Reopen_All_Windows(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                        ActiveWindow_T &ActiveWindow)
{
    // The windows take the current colours when they are opened again; the
    // buffers stay as they are.  The menu may have left another window
    // active: the highlight is removed in the list window itself.
    WACTIV(*ActiveWindow.WindowHandle);
    Unhighlight_CurItem(ActiveWindow);
    Close_All_Windows(AllWindows);
    Open_Windows(AllFiles, AllFmts, AllWindows);
    Display_Main_Windows(AllData, AllFiles, AllFmts, AllWindows);
    WACTIV(*ActiveWindow.WindowHandle);
    Highlight_CurItem(ActiveWindow);
}
