// The items of the Options and Reports pull-downs that only switch a
// setting or copy the month, each followed by a short window that says
// what was done, and the two settings of typing less: how a new entry's
// date starts and whether the notices show at start.
#include <cstdio>

#include "forms/forms.h"
#include "menus/menu.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/prefs.h"

namespace {

void Say(const char *Title, const char *Line)
{
    const char *const Lines[] = {Line, "", "Press any key to continue.", nullptr};
    Display_Message(Title, Lines, 1);
}

bool Dates_Start_Last()
{
    return Pref_Get(PREF_DATE_START, DATE_START_TODAY) == DATE_START_LAST;
}

bool Welcome_On()
{
    return Pref_Get_Int(PREF_NOTICES_WELCOME, NOTICES_OFF) == NOTICES_ON;
}

}  // namespace

uint8_t COPY_EXPENSES_CONFIRMED(Running_T &R)
{
    const uint8_t Status = COPY_EXPENSES_DATE_RANGE(R);
    const int Made = Month_Copies_Made();
    if (Made < 0)
        return Status;
    char Line[80];
    if (Made == 0)
        std::snprintf(Line, sizeof Line, "There were no expenses in the range to copy.");
    else
        std::snprintf(Line, sizeof Line, "%d expense%s copied one month forward.", Made, Made == 1 ? "" : "s");
    Say(" Month Copied ", Line);
    return Status;
}

uint8_t TOGGLE_REPORTS_CONFIRMED(Running_T &R)
{
    const uint8_t Status = TOGGLE_REPORTS_SCREEN(R);
    Say(" Reports ", R.Run.ReportsToScreen ? "Reports now go to the screen." : "Reports now go to the printer.");
    return Status;
}

const char *Date_Start_Item_Text()
{
    return Dates_Start_Last() ? " New Entries Start Today" : " New Entries Start At Last Date";
}

const char *Welcome_Item_Text()
{
    return Welcome_On() ? " Welcome Notices At Start Off" : " Welcome Notices At Start On";
}

uint8_t TOGGLE_DATE_START(Running_T &R)
{
    const bool Last = !Dates_Start_Last();
    if (!Pref_Set(R.AllFiles, PREF_DATE_START, Last ? DATE_START_LAST : DATE_START_TODAY))
        return STATUS_KEEP;
    Say(" New Entries ",
        Last ? "A new entry's date now starts at the date typed last." : "A new entry's date now starts at today.");
    return STATUS_KEEP;
}

uint8_t TOGGLE_WELCOME(Running_T &R)
{
    const bool On = !Welcome_On();
    if (!Pref_Set_Int(R.AllFiles, PREF_NOTICES_WELCOME, On ? NOTICES_ON : NOTICES_OFF))
        return STATUS_KEEP;
    Say(" Welcome Notices ", On ? "The notices now show at every start." : "The notices now show only when asked.");
    return STATUS_KEEP;
}
