// The store's notices drawn as message windows of the kit.
#include "screen/notice.h"

#include <vector>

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

}  // namespace

int Screen_Show_Notice(const StoreNotice_T &N)
{
    switch (N.Kind) {
    case StoreNoticeKind_T::Message: Display_Message(N.Title, N.Lines, 1); return 0;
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
