// The order dates are shown and typed in, as an Options item.
#include "menus/menu.h"
#include "store/fileio.h"
#include "store/format.h"
#include "types/dates.h"

uint8_t NEXT_DATE_ORDER(Running_T &R)
{
    const DateOrder_T Now = Date_Display_Order();
    const DateOrder_T Next = Now == DateOrder_T::MDY   ? DateOrder_T::DMY
                             : Now == DateOrder_T::DMY ? DateOrder_T::YMD
                                                       : DateOrder_T::MDY;
    // Read-only, the order is not stored and stays.
    if (Store_Refuse_Change() || !Format_Set_Date_Order(R.AllFiles, Next))
        return STATUS_KEEP;
    return STATUS_REFILL;
}
