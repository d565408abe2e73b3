// The store's notices drawn as message windows of the kit.
#include "screen/notice.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/settings.h"
#include "ui/selstr.h"

#include "services/layout.h"
#include "services/messages.h"
#include "ui/ui.h"

namespace {

// The working windows open, with the window active before each.
struct Working_T {
    int Handle;
    int Prev;
};
std::vector<Working_T> Working;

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
