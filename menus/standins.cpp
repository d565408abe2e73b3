// Stand-ins for the menu actions of the reports and of the expense date
// range, so that the menu tree links before they land.  Each one is deleted
// in the commit that adds its real file (reports.cpp, daterange.cpp).
#include "menus/menu.h"
#include "screen/winio.h"

namespace {

void Not_Available() {
    static const char *const Lines[] = {
        "This function is not available",
        "in this version of Penwick.",
        "",
        "Press any key to continue.",
        nullptr,
    };
    Display_Message(" Not Available ", Lines, 1);
}

}  // namespace

void PRT_RPTS() {
    Not_Available();
}

void SET_EXPENSES_DATE_RANGE() {
    Not_Available();
}

void COPY_EXPENSES_DATE_RANGE() {
    Not_Available();
}
