// F7 in a register or list: the filter line, the window narrowed to it, and
// its count and total on the key line until it is cleared.
#include <cstdio>
#include <string>

#include "app/filterline.h"
#include "app/shell.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/filters.h"
#include "working/view.h"

namespace {

// What the key line shows of each window's filter.
char Summary[9][80];

void Money(int64_t Cents, char *Out, size_t Size)
{
    const int64_t A = Cents < 0 ? -Cents : Cents;
    std::snprintf(Out, Size, "%s%lld.%02lld", Cents < 0 ? "-" : "", static_cast<long long>(A / 100),
                  static_cast<long long>(A % 100));
}

}  // namespace

void Filter_Summary_Update(AllData_T &AllData, AllFiles_T &AllFiles, int16_t WindowNo)
{
    if (WindowNo < WIN_WAL || WindowNo > WIN_WEC)
        return;
    Summary[WindowNo][0] = '\0';
    if (Window_Filter(WindowNo) == nullptr)
        return;
    const FilterSum_T S = Window_Filter_Sum(AllData, AllFiles, WindowNo);
    if (WindowNo == WIN_WA || WindowNo == WIN_WEC) {
        std::snprintf(Summary[WindowNo], sizeof Summary[WindowNo], "Filter: %lld shown",
                      static_cast<long long>(S.Count));
        return;
    }
    char Tot[32];
    Money(S.Total, Tot, sizeof Tot);
    std::snprintf(Summary[WindowNo], sizeof Summary[WindowNo], "Filter: %lld %s, total %s",
                  static_cast<long long>(S.Count), S.Count == 1 ? "entry" : "entries", Tot);
}

const char *Filter_Summary(int16_t WindowNo)
{
    if (WindowNo < WIN_WAL || WindowNo > WIN_WEC || Window_Filter(WindowNo) == nullptr)
        return nullptr;
    return Summary[WindowNo];
}

void Filter_Window(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                   ActiveWindow_T &ActiveWindow)
{
    const uint8_t W = ActiveWindow.WindowNo;
    const Filter_T *Was = Window_Filter(W);
    Filter_T F = Was != nullptr ? *Was : Filter_T{};
    const bool Asked = Ask_Filter_Line(&F);
    WACTIV(*ActiveWindow.WindowHandle);
    if (!Asked)
        return;
    Set_Window_Filter(W, F);
    Filter_Summary_Update(AllData, AllFiles, W);
    // The window shows what the filter takes, the highlight staying on its
    // entry where it still shows, else on the nearest one.
    Unhighlight_CurItem(ActiveWindow);
    if (*ActiveWindow.LastItem >= 0) {
        Move_Fhere(AllData, AllFiles, W, *ActiveWindow.CurItem);
        Fill_Line_Items(AllData, AllFiles, W, *ActiveWindow.CurItem);
    } else {
        Move_File(AllData, AllFiles, W, DIR_LAST);
        Fill_Line_Items(AllData, AllFiles, W, 0);
    }
    if (*ActiveWindow.CurItem > *ActiveWindow.LastItem)
        *ActiveWindow.CurItem = *ActiveWindow.LastItem < 0 ? 0 : *ActiveWindow.LastItem;
    Display_Act_Window(AllData, ActiveWindow);
    Highlight_CurItem(ActiveWindow);
    MainW_Print_Choices(AllWindows, W);
    (void)AllFmts;
}
