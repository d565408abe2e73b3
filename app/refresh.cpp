// Showing the data again after it changed behind the windows: an undo or a
// redo, a restore from a backup, an import, a report or an export that moved
// the file cursors.  The one place that knows what each kind of change asks
// of the registers, the record forms and the status window.
#include <cstdint>

#include "app/shell.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"

void Show_Data_Again(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                     ActiveWindow_T &ActiveWindow, DataChange_T What, bool FromEnd)
{
    if (What == DataChange_T::Files) {
        // Other files altogether: every register starts afresh.
        Initialize_Data_Structures(AllData, AllFiles);
        Reopen_All_Windows(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow);
        return;
    }
    // The expense register's title names the date range, which the change
    // may have moved.  An expanded register has other coordinates: its title
    // line is written when it returns to its normal size.
    if (AllWindows.WEc.WSize != WSIZE_EXPANDED)
        Print_Title(AllWindows.SCR, &AllWindows.WEc, WIN_WE);
    Refill_Line_Items(AllData, AllFiles, AllFmts, AllWindows, ActiveWindow, FromEnd);
}
