// A run of the program from its start-up up to the main loop: the kit on
// the headless backend with Rows display rows, the data set of the working
// directory (created when missing) open, every window open and filled, the
// totals recomputed when the last run did not close properly, the main
// screen drawn and window Active made active.  The destructor shuts down as
// the program does.  Test fixtures derive their sessions from it.
#ifndef PENWICK_TESTS_SESSION_H
#define PENWICK_TESTS_SESSION_H

#include "app/commands.h"
#include "forms/forms.h"
#include "screen/winio.h"
#include "store/complete.h"
#include "store/fileio.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"
#include "screen/notice.h"

namespace testsession {

class Started {
public:
    explicit Started(int Rows = 25, int16_t Active = WIN_WC)
    {
        ui_use_headless(Rows, 0);
        UIINIT();
        Screen_Install_Notices();
        if (!Master_Exists())
            Create_Data_Files();
        Fmts = Get_All_Formats();
        // The completion lists of an earlier data set of this process go.
        Complete_Forget();
        Open_Data_Files(AD.Totals, AD.Header, AF, &WasClosedOk);
        Set_Key_Line_Hints(Command_Key_Line);
        Open_Windows(AF, *Fmts, AW);
        Resize_Data_Structures(AD, WIN_ALL, 0);
        Initialize_Data_Structures(AD, AF);
        if (WasClosedOk == 0)
            Compute_All_Totals(AD, AF);
        Display_Main_Windows(AD, AF, *Fmts, AW);
        Make_Active(AD, AW, Act, Active);
        Highlight_CurItem(Act);
    }
    ~Started()
    {
        Close();
        UIEND();
    }
    // Closes the data files and gives back the buffers, once.
    void Close()
    {
        if (Closed)
            return;
        Close_Data_Files(AD.Totals, AD.Header, AF);
        Free_Data_Structures(AD);
        Closed = true;
    }
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;

    AllWindows_T AW{};
    AllFiles_T AF{};
    AllData_T AD{};
    AllFmts_T *Fmts = nullptr;
    ActiveWindow_T Act{};
    uint8_t DispWEMD = 1;
    int16_t WasClosedOk = 0;
    bool Closed = false;
};

}  // namespace testsession

#endif
