// The store's notices drawn as message windows of the kit.
#include "screen/notice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "store/settings.h"
#include "ui/selstr.h"

#include "services/layout.h"
#include "services/messages.h"
#include "types/filerecs.h"
#include "ui/ui.h"

namespace {

// The working windows open, with the window active before each.
struct Working_T {
    int Handle;
    int Prev;
};
std::vector<Working_T> Working;

// The progress window: a line of what is being done and a bar.
constexpr int PROGRESS_WIDTH = 52;

void Open_Progress(const char *Title)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    // The settings may not be read yet (the check of a start): the lines
    // the screen has now.
    const int Lines = _VidCtl.vdep > 0 ? _VidCtl.vdep : 25;
    const int Row = (Lines - 5) / 2;
    const int Col = ((_VidCtl.vwid > 0 ? _VidCtl.vwid : 80) - PROGRESS_WIDTH) / 2;
    if (WOPEN(Row, Col, Row + 4, Col + PROGRESS_WIDTH - 1, BOX_DOUBLE | BOX_EXPLODE, S.BorderAttr, S.HighLightAttr) ==
        -1)
        Abortm("Open_Progress", 'T', "Wopen", "");
    WSHADOW_(S.ShadowAttr);
    WTITLE(Title, TTL_CENTER, S.BorderAttr);
    ui_refresh();
}

void Show_Progress(const char *What, int Percent)
{
    const SettingsFileRec_T &S = CurSettingsRecord;
    constexpr int Inner = PROGRESS_WIDTH - 2, Bar = Inner - 10;
    std::string Line = What != nullptr ? What : "";
    Line.resize(static_cast<size_t>(Inner - 2), ' ');
    WPRINTS(0, 1, S.HighLightAttr, Line.c_str());
    // Full blocks for what is done, light shade for the rest: readable in
    // monochrome as in colour.
    const int Filled = Percent * Bar / 100;
    std::string B(static_cast<size_t>(Filled), static_cast<char>(0xDB));
    B.append(static_cast<size_t>(Bar - Filled), static_cast<char>(0xB0));
    char Pct[8];
    std::snprintf(Pct, sizeof Pct, " %3d%%", Percent);
    WPRINTS(2, 1, S.HighLightAttr, (B + Pct).c_str());
    ui_refresh();
}

// A question of the store: its lines in a message window and its answers
// in a selection list below them.
int Screen_Ask(const StoreNotice_T &N)
{
    Display_Message(N.Title, N.Lines, 0);
    const SettingsFileRec_T &S = CurSettingsRecord;
    int Count = 0;
    size_t Wide = 0;
    for (const char *const *C = N.Choices; C != nullptr && *C != nullptr; ++C, ++Count)
        Wide = std::max(Wide, std::strlen(*C));
    const int Top = std::min(GblLayout.ScrHgt / 2 + 4, GblLayout.ScrHgt - Count - 3);
    const int Left = std::max(0, 40 - static_cast<int>(Wide) / 2 - 2);
    const int Pick = Count == 0 ? 0
                                : SELSTR(Top, Left, Top + Count + 1, -1, BOX_DOUBLE, S.SelBorderAttr, S.SelWinAttr,
                                         S.SelBarAttr, N.Choices, 0, nullptr);
    WCLOSE();
    return Pick < 0 ? 0 : Pick;
}

}  // namespace

int Screen_Show_Notice(const StoreNotice_T &N)
{
    switch (N.Kind) {
    case StoreNoticeKind_T::Message: Display_Message(N.Title, N.Lines, 1); return 0;
    case StoreNoticeKind_T::Question: return Screen_Ask(N);
    case StoreNoticeKind_T::LimitReached: Display_Max_Error(N.Title); return 0;
    case StoreNoticeKind_T::WorkingOpen: {
        const int Prev = WHANDLE();
        Display_Working_Message(N.Title);
        Working.push_back({WHANDLE(), Prev});
        return 0;
    }
    case StoreNoticeKind_T::WorkingClose: {
        if (Working.empty())
            return 0;
        const Working_T W = Working.back();
        Working.pop_back();
        WACTIV(W.Handle);
        WCLOSE();
        if (W.Prev != 0)
            WACTIV(W.Prev);
        return 0;
    }
    case StoreNoticeKind_T::ProgressOpen: {
        const int Prev = WHANDLE();
        Open_Progress(N.Title);
        Working.push_back({WHANDLE(), Prev});
        return 0;
    }
    case StoreNoticeKind_T::Progress:
        if (!Working.empty() && WHANDLE() == Working.back().Handle)
            Show_Progress(N.Lines != nullptr ? N.Lines[0] : "", N.Value);
        return 0;
    case StoreNoticeKind_T::ScreenLines:
        if (N.Value == _VidCtl.vdep)
            return 0;
        return Set_Lines(static_cast<int16_t>(N.Value));
    case StoreNoticeKind_T::Monochrome: return (_HdwCtl.hflg & HDW_MONO) ? 1 : 0;
    }
    return 0;
}

void Screen_Install_Notices()
{
    Store_Set_Notice_Hook(Screen_Show_Notice);
}
