// The entry chosen in a view of where the money goes, shown in its
// register: its checking account shown first when the registers show
// another, then its register made active with the entry highlighted.
#include <cstdint>

#include "app/shell.h"
#include "menus/menu.h"
#include "menus/views.h"
#include "screen/winio.h"
#include "services/messages.h"
#include "store/settings.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/register_view.h"
#include "working/view.h"

namespace {

// The position that identifies the entry in a loaded slot; Slot must lie in 0..LastItem. A window
// without a case gives 0.
uint32_t Item_Pos(AllData_T &AllData, uint8_t W, int16_t Slot)
{
    switch (W) {
    case WIN_WC: return AllData.WCData.WCDataItem[Slot]->CBCurPos;
    case WIN_WD: return AllData.WDData.WODataItem[Slot]->CBCurPos;
    case WIN_WOW: return AllData.WOWData.WODataItem[Slot]->CBCurPos;
    case WIN_WOE: return AllData.WOEData.WODataItem[Slot]->CBCurPos;
    default: return 0;
    }
}

struct Want_T {
    uint32_t Pos;
};

// The test passed to Find_In_Window, with Ctx pointing to a Want_T. Every window but WIN_WC is
// read as WODataItem_T, so it does not fit WIN_WE, whose items are WEDataItem_T. Comparing
// positions tells apart entries with equal contents.
bool Is_Wanted(int16_t W, const void *Item, void *Ctx)
{
    const uint32_t Pos = W == WIN_WC ? static_cast<const WCDataItem_T *>(Item)->CBCurPos
                                     : static_cast<const WODataItem_T *>(Item)->CBCurPos;
    return Pos == static_cast<Want_T *>(Ctx)->Pos;
}

const char *const NotShown[] = {"", "  The entry is not shown in its register now  ",
                                "  (reconcile mode shows the entries not cleared).  ", "", nullptr};

}  // namespace

void Show_Entry_In_Register(Running_T &R, const Entry_T &E)
{
    AllData_T &AD = R.AllData;
    ActiveWindow_T &Act = *R.Active;
    const uint8_t W = static_cast<uint8_t>(Register_Window(E.Id.Reg));
    if (E.Account.Type != 'C')
        return;
    // The checks register's account stands for all four, which are switched together here.
    if (AD.WCData.Account != E.Account.No) {
        // The four checking registers show the entry's account.
        struct Register {
            uint8_t WindowNo;
            int16_t *Form;
            WCords_T *FormCords;
        } const Registers[] = {
            {WIN_WC, &R.AllWindows.WEMDC, &R.AllWindows.WEMDCc},
            {WIN_WD, &R.AllWindows.WEMDD, &R.AllWindows.WEMDDc},
            {WIN_WOW, &R.AllWindows.WEMDOW, &R.AllWindows.WEMDOWc},
            {WIN_WOE, &R.AllWindows.WEMDOE, &R.AllWindows.WEMDOEc},
        };
        for (const Register &Reg : Registers) {
            Close_If_Open(*Reg.Form, Reg.FormCords);
            Initialize_Line_Items(AD, R.AllFiles, Reg.WindowNo, E.Account.No, 'C');
        }
        Settings_Set_Shown_Account(R.AllFiles, 'C', E.Account.No);
        Reset_Totals_Pointers(AD.Totals, R.AllFiles);
        Display_Main_Windows(AD, R.AllFiles, R.AllFmts, R.AllWindows);
    }
    // Five steps reach any window of the six in the cycle; the bound also ends the loop when W is
    // outside it. WIN_WC to WIN_WD takes four: WIN_WE, WIN_WOE, WIN_WAL, WIN_WD.
    for (int I = 0; I < 6 && Act.WindowNo != W; ++I)
        Move_Wnext(AD, R.AllFiles, R.AllFmts, R.AllWindows, Act);
    WACTIV(*Act.WindowHandle);
    if (Act.WindowNo != W)
        return;
    Want_T Want{E.Id.Pos};
    // LastItem is -1 for an empty register, which needs no search.
    if (*Act.LastItem == -1 || !Find_In_Window(AD, R.AllFiles, W, -1, Is_Wanted, &Want)) {
        Display_Message(" Not Shown ", NotShown, 1);
        WACTIV(*Act.WindowHandle);
        return;
    }
    // Done while CurItem still names the old row; once it changes, that row could not be found to
    // clear.
    Unhighlight_CurItem(Act);
    // Reads LastItem afresh on each call, so the second search covers the refilled slots; -1 means
    // not loaded.
    auto Slot_Of = [&] {
        for (int16_t S = 0; S <= *Act.LastItem; ++S)
            if (Item_Pos(AD, W, S) == E.Id.Pos)
                return S;
        return int16_t{-1};
    };
    int16_t Slot = Slot_Of();
    if (Slot < 0) {
        Fill_Line_Items(AD, R.AllFiles, W, *Act.CurItem);
        Slot = Slot_Of();
        Display_Act_Window(AD, Act);
    }
    // Without a match CurItem stays as it was, and the highlight taken off above still comes back.
    if (Slot >= 0)
        *Act.CurItem = Slot;
    Highlight_CurItem(Act);
}
