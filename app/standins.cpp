// Stand-ins for operations of later work, so that the program starts, shows
// the first-time window, the notices and the main screen and moves between
// the windows.  Each one is replaced by deleting it when the
// real operation lands.

#include <cstdio>
#include <cstring>

#include "app/shell.h"
#include "app/standins.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "store/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"

// ---- Entry forms ------------------------------------------------------------------

// Stand-in for the form table: an object nobody reads while no record form
// can be opened (every register stays empty until entries can be added).
AllFmts_T *Get_All_Formats() {
    alignas(16) static unsigned char FormTableStandIn[256];
    return reinterpret_cast<AllFmts_T *>(FormTableStandIn);
}

// Stand-ins for the account totals: with no entries every total is 0.
void Compute_All_Totals(AllData_T &, AllFiles_T &) {}
void Verify_All_Totals(AllData_T &, AllFiles_T &) {}

// ---- Register scrolling ---------------------------------------------------------------
// Stand-ins: the registers hold no entries yet, and in an empty window these
// commands do nothing.

void Move_Wscrdown(AllData_T &, AllFiles_T &, ActiveWindow_T &, int16_t) {}
void Move_Wscrup(AllData_T &, AllFiles_T &, ActiveWindow_T &, int16_t) {}
void Move_Whome(AllData_T &, AllFiles_T &, ActiveWindow_T &) {}
void Move_Wend(AllData_T &, AllFiles_T &, ActiveWindow_T &) {}

// Stand-in for the refill of every register: redraws the status window and
// gives the active window its highlight back.
void Refill_Line_Items(AllData_T &AllData, AllFiles_T &, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                       ActiveWindow_T &ActiveWindow) {
    Display_Status_Window(AllData, AllFmts, AllWindows);
    WACTIV(*ActiveWindow.WindowHandle);
    Highlight_CurItem(ActiveWindow);
}

// ---- Record editing -------------------------------------------------------------------

// Stand-in for adding an entry: says that it is not possible yet.
void Insert_Record(AllData_T &, AllFiles_T &, AllFmts_T &, AllWindows_T &, ActiveWindow_T &ActiveWindow) {
    static const char *const Lines[] = {
        "Adding entries is not available",
        "in this version of Penwick.",
        "",
        "Press any key to continue.",
        nullptr,
    };
    Display_Message(" Not Available ", Lines, 1);
    WACTIV(*ActiveWindow.WindowHandle);
}

// Stand-ins: an empty window has no entry to change, mark or delete.
void Modify_Record(AllData_T &, AllFiles_T &, AllFmts_T &, AllWindows_T &, ActiveWindow_T &) {}
void Modify_Cleared(AllData_T &, AllFiles_T &, AllFmts_T &, AllWindows_T &, ActiveWindow_T &) {}
void Remove_Record(AllData_T &, AllFiles_T &, AllFmts_T &, AllWindows_T &, ActiveWindow_T &) {}

// ---- Window size, screen size and account change ------------------------------------------

namespace {

// Keeps a window's cursor fields inside its new slot count; stands in for
// the refill from the data files after a slot count change.
void Clamp_Cur_Last(ActiveWindow_T &ActiveWindow) {
    int16_t Last = static_cast<int16_t>(*ActiveWindow.WindowItems) - 1;
    if (*ActiveWindow.LastItem > Last)
        *ActiveWindow.LastItem = Last;
    if (*ActiveWindow.CurItem > *ActiveWindow.LastItem)
        *ActiveWindow.CurItem = *ActiveWindow.LastItem < 0 ? 0 : *ActiveWindow.LastItem;
}

}  // namespace

// Stand-in for expanding the active window: the window part of the command.
void Size_To_Expanded(AllData_T &AllData, AllFiles_T &AllFiles, AllWindows_T &AllWindows,
                      ActiveWindow_T &ActiveWindow) {
    if (*ActiveWindow.LastItem != -1 && ActiveWindow.WEMDWCords->WIsOpen == 1) {
        WACTIV(*ActiveWindow.WEMDWindowHandle);
        WHIDE_(0, 1);
        WACTIV(*ActiveWindow.WindowHandle);
    }
    int16_t OldItems = *ActiveWindow.WindowItems;
    Unhighlight_CurItem(ActiveWindow);
    WSize_To_Expanded(AllFiles, AllWindows, ActiveWindow);
    Resize_Data_Structures(AllData, ActiveWindow.WindowNo, OldItems);
    Clamp_Cur_Last(ActiveWindow);
    Display_Act_Window(AllData, ActiveWindow);
    Highlight_CurItem(ActiveWindow);
}

// Stand-in for returning the active window to normal size.
void Size_To_Normal(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                    ActiveWindow_T &ActiveWindow) {
    int16_t OldItems = *ActiveWindow.WindowItems;
    Unhighlight_CurItem(ActiveWindow);
    WSize_To_Normal(AllFiles, AllFmts, AllWindows, ActiveWindow);
    Resize_Data_Structures(AllData, ActiveWindow.WindowNo, OldItems);
    Clamp_Cur_Last(ActiveWindow);
    Display_Act_Window(AllData, ActiveWindow);
    Highlight_CurItem(ActiveWindow);
}

// Stand-in: resizes the buffer only (there are no entries to refill).
void Change_Window_Data_Size(AllData_T &AllData, AllFiles_T &, uint8_t WinNo, int16_t, uint8_t OldItems,
                             uint8_t) {
    Resize_Data_Structures(AllData, WinNo, OldItems);
}

// Stand-in for re-opening every window after a colour change.
void Reopen_All_Windows(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts,
                        AllWindows_T &AllWindows, ActiveWindow_T &ActiveWindow) {
    Unhighlight_CurItem(ActiveWindow);
    Close_All_Windows(AllWindows);
    Open_Windows(AllFiles, AllFmts, AllWindows);
    Display_Main_Windows(AllData, AllFiles, AllFmts, AllWindows);
    WACTIV(*ActiveWindow.WindowHandle);
    Highlight_CurItem(ActiveWindow);
}

// Stand-in for the screen-lines change: the menu stand-in never asks for it.
void Change_Screen_Size(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts,
                        AllWindows_T &AllWindows, ActiveWindow_T &ActiveWindow, uint8_t) {
    Reopen_All_Windows(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
}

// Stand-in for the account change: the menu stand-in never asks for it.
void Change_Account(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                    ActiveWindow_T &ActiveWindow) {
    Display_Main_Windows(AllData, AllFiles, AllFmts, AllWindows);
    WACTIV(*ActiveWindow.WindowHandle);
    Highlight_CurItem(ActiveWindow);
}
