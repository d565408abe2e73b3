// The cursor commands of a register window: one line or one page up and
// down, first and last entry, and the refill of every register from the
// data files.  The buffer always shows a run of consecutive records; the
// commands keep that run, the highlighted slot and the window's file cursor
// in step, scrolling by whole items and reading only the records that enter.
#include <cstdint>

#include "app/shell.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"

namespace {

// Count codes of the scrolling commands.
constexpr int16_t LINE_DOWN = -5;
constexpr int16_t PAGE_DOWN = -4;
constexpr int16_t LINE_UP = -3;
constexpr int16_t PAGE_UP = -2;

// The number of records a count code stands for: a page is LastItem
// records (one less than a full window), a line one, a positive count
// itself.
int16_t Count_Lines(int16_t Items, int16_t Page, int16_t Line, int16_t LastItem)
{
    if (Items == Page)
        return LastItem;
    if (Items == Line)
        return 1;
    return Items;
}

// Record position behind slot Slot of register window W (1 to 6).
uint32_t Slot_Pos(AllData_T &AllData, uint8_t W, int16_t Slot)
{
    switch (W) {
    case WIN_WAL: return AllData.WALData.WODataItem[Slot]->CBCurPos;
    case WIN_WOE: return AllData.WOEData.WODataItem[Slot]->CBCurPos;
    case WIN_WD: return AllData.WDData.WODataItem[Slot]->CBCurPos;
    case WIN_WOW: return AllData.WOWData.WODataItem[Slot]->CBCurPos;
    case WIN_WC: return AllData.WCData.WCDataItem[Slot]->CBCurPos;
    default: return AllData.WEData.WEDataItem[Slot]->CBCurPos;
    }
}

// Reads a register that shows entries again from its top entry on, so that
// it shows the same run of entries with the same one highlighted when
// nothing it shows has changed; an entry it no longer shows (cleared in
// reconcile mode, dated out of the expense range) gives way to the next one
// that it does.  An empty register is read from its end.
void Refill_In_Place(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &View)
{
    const uint8_t W = View.WindowNo;
    if (*View.LastItem == -1) {
        Move_Wend(AllData, AllFiles, View);
        return;
    }
    const uint32_t Current = Slot_Pos(AllData, W, *View.CurItem);
    const int16_t CurSlot = *View.CurItem;
    Unhighlight_CurItem(View);
    Move_Fhere(AllData, AllFiles, W, 0);
    Fill_Line_Items(AllData, AllFiles, W, 0);
    *View.CurItem = CurSlot > *View.LastItem ? (*View.LastItem < 0 ? int16_t{0} : *View.LastItem) : CurSlot;
    for (int16_t Slot = 0; Slot <= *View.LastItem; ++Slot)
        if (Slot_Pos(AllData, W, Slot) == Current)
            *View.CurItem = Slot;
    if (*View.LastItem == -1)
        WCLRWIN(CurSettingsRecord.WindowAttr);
    Display_Act_Window(AllData, View);
    Highlight_CurItem(View);
}

}  // namespace

void Move_Wscrdown(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow, int16_t Items)
{
    int16_t &Cur = *ActiveWindow.CurItem;
    const int16_t Last = *ActiveWindow.LastItem;
    if (Last == -1)
        return;
    const int16_t Lines = Count_Lines(Items, PAGE_DOWN, LINE_DOWN, Last);
    const uint8_t W = ActiveWindow.WindowNo;

    Unhighlight_CurItem(ActiveWindow);
    if (Cur != Last) {
        // Inside the filled slots the highlight moves; nothing is read.
        Cur = (Lines == 1) ? static_cast<int16_t>(Cur + 1) : Last;
    } else if (Last == static_cast<int16_t>(*ActiveWindow.WindowItems) - 1) {
        // On the bottom line of a full window the records below scroll in.
        Move_Fhere(AllData, AllFiles, W, Last);
        for (int16_t Entered = 0; Entered < Lines; ++Entered) {
            if (!Move_File(AllData, AllFiles, W, DIR_NEXT))
                break;
            Rotate_Data_Up(AllData, W, 1);
            WSCRWIN(*ActiveWindow.ItemHeight, SCROLL_UP);
            Read_Record(AllData, AllFiles, W, Last);
            Display_Line_Item(AllData, ActiveWindow, Last);
        }
    }
    // On the bottom line of a window that is not full there is nothing more.
    Highlight_CurItem(ActiveWindow);
}

void Move_Wscrup(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow, int16_t Items)
{
    int16_t &Cur = *ActiveWindow.CurItem;
    const int16_t Last = *ActiveWindow.LastItem;
    if (Last == -1)
        return;
    const int16_t Lines = Count_Lines(Items, PAGE_UP, LINE_UP, Last);
    const uint8_t W = ActiveWindow.WindowNo;

    Unhighlight_CurItem(ActiveWindow);
    if (Cur != 0) {
        Cur = (Lines == 1) ? static_cast<int16_t>(Cur - 1) : int16_t{0};
    } else if (Last == static_cast<int16_t>(*ActiveWindow.WindowItems) - 1) {
        // On the top line of a full window the records above scroll in.
        Move_Fhere(AllData, AllFiles, W, 0);
        for (int16_t Entered = 0; Entered < Lines; ++Entered) {
            if (!Move_File(AllData, AllFiles, W, DIR_PREV))
                break;
            Rotate_Data_Down(AllData, W, 1);
            WSCRWIN(*ActiveWindow.ItemHeight, SCROLL_DOWN);
            Read_Record(AllData, AllFiles, W, 0);
            Display_Line_Item(AllData, ActiveWindow, 0);
        }
    }
    Highlight_CurItem(ActiveWindow);
}

void Move_Whome(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow)
{
    if (*ActiveWindow.LastItem == -1)
        return;
    const uint8_t W = ActiveWindow.WindowNo;
    Unhighlight_CurItem(ActiveWindow);
    *ActiveWindow.CurItem = 0;
    Move_File(AllData, AllFiles, W, DIR_FIRST);
    Fill_Line_Items(AllData, AllFiles, W, 0);
    Display_Act_Window(AllData, ActiveWindow);
    Highlight_CurItem(ActiveWindow);
}

void Move_Wend(AllData_T &AllData, AllFiles_T &AllFiles, ActiveWindow_T &ActiveWindow)
{
    // Runs on an empty window too: it reads the register again.
    const uint8_t W = ActiveWindow.WindowNo;
    const int16_t Bottom = static_cast<int16_t>(*ActiveWindow.WindowItems - 1);
    Unhighlight_CurItem(ActiveWindow);
    *ActiveWindow.CurItem = Bottom;
    Move_File(AllData, AllFiles, W, DIR_LAST);
    // The fill lowers CurItem to the last entry when the register has fewer
    // records than slots, and leaves 0 / -1 when it has none.
    Fill_Line_Items(AllData, AllFiles, W, Bottom);
    Display_Act_Window(AllData, ActiveWindow);
    Highlight_CurItem(ActiveWindow);
}

void Refill_Line_Items(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                       ActiveWindow_T &ActiveWindow, bool FromEnd)
{
    static const uint8_t Order[] = {WIN_WAL, WIN_WD, WIN_WOW, WIN_WC, WIN_WE, WIN_WOE};
    const bool WasEmpty = *ActiveWindow.LastItem == -1;
    for (uint8_t W : Order) {
        ActiveWindow_T View{};
        Make_Active(AllData, AllWindows, View, W);
        if (FromEnd)
            Move_Wend(AllData, AllFiles, View);
        else
            Refill_In_Place(AllData, AllFiles, View);
        // Only the active window shows a highlight.
        Unhighlight_CurItem(View);
    }
    // When the caller's window has entries again its record form comes
    // back.  This comes after the loop: activating a window brings it to the
    // front, so a form shown earlier would lie under the later registers.
    // A form that was never opened is opened when it is first shown.
    if (WasEmpty && *ActiveWindow.LastItem != -1 && ActiveWindow.WEMDWCords->WIsOpen == 1)
        WHIDE_(*ActiveWindow.WEMDWindowHandle, 0);
    Display_Status_Window(AllData, AllFmts, AllWindows);
    WACTIV(*ActiveWindow.WindowHandle);
    Highlight_CurItem(ActiveWindow);
}
