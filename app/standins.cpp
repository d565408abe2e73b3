// Stand-ins for operations of later work, so that the program starts, shows
// the first-time window, the notices and the main screen and moves between
// the windows.  Each one is replaced by deleting it when the
// real operation lands.

#include <cstdio>
#include <cstring>

#include "app/shell.h"
#include "app/standins.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "store/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"

// ---- Account change ----------------------------------------------------------------------

// Stand-in for the account change: the menu stand-in never asks for it.
void Change_Account(AllData_T &AllData, AllFiles_T &AllFiles, AllFmts_T &AllFmts, AllWindows_T &AllWindows,
                    ActiveWindow_T &ActiveWindow) {
    Display_Main_Windows(AllData, AllFiles, AllFmts, AllWindows);
    WACTIV(*ActiveWindow.WindowHandle);
    Highlight_CurItem(ActiveWindow);
}
