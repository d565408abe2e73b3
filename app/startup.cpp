// Start-up, first-time setup and shutdown of the program.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/commands.h"
#include "app/shell.h"
#include "cli/cli.h"
#include "forms/forms.h"
#include "menus/menu.h"
#include "screen/winio.h"
#include "store/autobackup.h"
#include "store/complete.h"
#include "store/fileio.h"
#include "store/prefs.h"
#include "store/undo.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "working/view.h"
#include "screen/notice.h"
#include "services/messages.h"
#include "working/undo_view.h"

namespace {

// Five message lines of 38 characters each, then the terminating null.
const char *const FirstTimeMsgs[] = {
    " The master data file was not found.  ", " If this is the first time you have   ",
    " used this program press return and   ", " the data files will be created, else ",
    " press ESC to exit.                   ", nullptr,
};

// The full path of the data set (the working directory is the data
// directory by now).
std::string Data_Set_Path()
{
    char Buf[PATH_MAX];
    if (getcwd(Buf, sizeof Buf) == nullptr)
        return "DATA.DIR";
    std::string Dir(Buf);
    return Dir + (Dir.empty() || Dir.back() != '/' ? "/" : "") + "DATA.DIR";
}

}  // namespace

bool Set_Up_If_First_Time()
{
    if (Master_Exists())
        return false;
    uint16_t Key = Display_Message(" First Time Setup? ", FirstTimeMsgs, 1);
    if (Key == KC_ENTER || Key == KC_KP_ENTER) {
        Create_Data_Files();
        return true;
    }
    // Declined: end at once; the console keeps the cleared screen.
    std::exit(1);
}

namespace {

AllData_T *QuitData = nullptr;
AllFiles_T *QuitFiles = nullptr;

// Ctrl-X on the kit's "terminal too small" notice: the files are closed
// as at a normal end, then the program ends.
void Quit_Too_Small()
{
    if (QuitData != nullptr && QuitFiles != nullptr)
        Close_Data_Files(QuitData->Totals, QuitData->Header, *QuitFiles);
    UIEND();
    std::exit(0);
}

// Holds the quit routine on the open files of a start for as long as they
// are open.  It lives below the objects it points to, so that a start
// abandoned part-way (unwound by an exception) takes the routine and the
// pointers with it, and no later start reaches objects that are gone.
struct QuitHold_T {
    QuitHold_T(AllData_T &AllData, AllFiles_T &AllFiles)
    {
        QuitData = &AllData;
        QuitFiles = &AllFiles;
        UIQUITFN(Quit_Too_Small);
    }
    ~QuitHold_T() { Release(); }
    QuitHold_T(const QuitHold_T &) = delete;
    QuitHold_T &operator=(const QuitHold_T &) = delete;
    void Release()
    {
        if (QuitData == nullptr)
            return;
        UIQUITFN(nullptr);
        QuitData = nullptr;
        QuitFiles = nullptr;
    }
};

}  // namespace

int Penwick_Main(int Argc, char **Argv)
{
    // The four working objects of the run.  Each is completely written by
    // the step that fills it before anything reads it; they start zeroed so
    // that no field is ever read uninitialised.
    AllWindows_T AllWindows{};
    AllFiles_T AllFiles{};
    AllData_T AllData{};
    AllFmts_T *AllFmts = nullptr;
    int16_t WasClosedOk = 0;

    // The command line: --help and --version end here, a bad data
    // directory ends with status 1 before anything is shown or created.
    Options_T Opts;
    std::string Out, Err;
    switch (Parse_Options(Argc, Argv, Opts, Out, Err)) {
    case OPT_EXIT: std::fputs(Out.c_str(), stdout); return 0;
    case OPT_ERROR: std::fputs(Err.c_str(), stderr); return 1;
    case OPT_SUBCOMMAND: {
        CliIo_T Io{stdout, stderr};
        return Cli_Main(Argc, Argv, Opts.Subcommand, Io);
    }
    default: break;
    }
    ui_set_mouse(Opts.Mouse);
    // 1. Files are opened in binary mode everywhere on this platform: there
    //    is no line-end translation to switch off.
    // 2. The kit, with its optional mouse behaviours off.
    if (UIINIT() != 0) {
        // Nothing can be shown without a usable terminal: say so and stop.
        std::fprintf(stderr, "penwick: cannot use this terminal: %s\n", WERRMSG());
        return 1;
    }
    _MouCtl.mopt = 0;
    // The record store's messages are shown as the program's windows.
    Screen_Install_Notices();
    // 3. The console as it was, to be given back at shutdown.
    AllWindows.SavedScreen = VSAVE_(1, nullptr);
    AllWindows.SavedDepth = _VidCtl.vdep;
    // 4. Cursor state saved, screen cleared to bright white on black.
    CURPUSH(0, 0, 0, 0);
    VCLEAR(0x0F);
    // 5. The data file set, created on first use.
    const bool Created = Set_Up_If_First_Time();
    // 6. The form table.
    AllFmts = Get_All_Formats();
    // 7. The data files, marked open on disk.
    Open_Data_Files(AllData.Totals, AllData.Header, AllFiles, &WasClosedOk);
    QuitHold_T QuitHold(AllData, AllFiles);
    // 8, 9. The help system, in the stored colours.
    if (HLPDEF("HELP.NDX", KC_F1, CurSettingsRecord.MenuWinAttr, CurSettingsRecord.MenuBorderAttr,
               CurSettingsRecord.MenuWinAttr, CurSettingsRecord.MenuSelCharAttr, CurSettingsRecord.MenuBarAttr,
               BOX_DOUBLE | BOX_EXPLODE, nullptr) != 0)
        Abortm("main", 'T', "HlpDef", "");
    HLPTTL(" The Penwick Help Facility ", TTL_CENTER, CurSettingsRecord.MenuSelCharAttr);
    // 10. Every window of the main screen, the key-help line from the
    // command table.
    Set_Key_Line_Hints(Command_Key_Line);
    Open_Windows(AllFiles, *AllFmts, AllWindows);
    // 11. The line-item buffers of all eight list windows.
    Resize_Data_Structures(AllData, WIN_ALL, 0);
    // 12. Every register with its default account, filled from the files.
    Initialize_Data_Structures(AllData, AllFiles);
    // 13. Totals recomputed after a run that did not close its files.
    if (WasClosedOk == 0)
        Compute_All_Totals(AllData, AllFiles);
    // A run that changed the data and was cut short (a hang-up, SIGTERM, a
    // kill, a crash) left its automatic backup to this start.  Should it
    // fail, the mark stays, and the end of this run tries again and says so.
    std::string AutoErr;
    if (Store_Read_Only() == 0 && Auto_Backup_Due()) {
        Display_Working_Message("Writing the automatic backup...");
        Auto_Backup_Make(AllFiles, &AutoErr);
        WCLOSE();
    }
    // The history of changes starts here, with the set as it was opened.
    Undo_Arm_View(AllData, AllFiles);
    // The completion lists are built while nobody types, ready before a
    // form first asks for them.
    ui_set_idle([] { return QuitFiles != nullptr && Complete_Build_Some(*QuitFiles, 2000); });
    // 14, 15. The two notices, at the start that created the set, when
    // asked for (--welcome) or set to show at every start; their help
    // categories stay pushed.
    HLPADD(24);
    const bool Notices = Created || Opts.Welcome || Pref_Get_Int(PREF_NOTICES_WELCOME, NOTICES_OFF) == NOTICES_ON;
    if (Notices)
        Display_Intro_Screen(Data_Set_Path().c_str());
    HLPADD(22);
    if (Notices)
        Display_Beg_Screen();
    Store_Show_Read_Only();
    // 16. The main screen.
    Display_Main_Windows(AllData, AllFiles, *AllFmts, AllWindows);
    // 17. The main loop, until the user terminates.
    Main_Loop(AllData, AllFiles, *AllFmts, AllWindows);
    ui_set_idle(nullptr);

    // A run that changed the data (or followed one whose backup is still
    // due) leaves an automatic backup behind.
    AutoErr.clear();
    if (Store_Read_Only() == 0 && (Undo_Anything_Changed() != 0 || Auto_Backup_Due())) {
        if (!Auto_Backup_Make(AllFiles, &AutoErr))
            AutoErr = "penwick: no automatic backup was made: " + AutoErr;
    }
    // The latest backup copied to the folder set for it (Backups, Copy At Exit...).
    if (const std::string CopyErr = Backup_Copy_At_Exit(AllFiles); !CopyErr.empty())
        AutoErr += (AutoErr.empty() ? "" : "\n") + CopyErr;
    Undo_Arm(nullptr, {});

    // Shutdown: files closed and marked closed properly, console restored.
    QuitHold.Release();
    Close_Data_Files(AllData.Totals, AllData.Header, AllFiles);
    Clean_Up(AllWindows);
    if (!AutoErr.empty()) {
        // Written after the terminal is given back (its own screen again),
        // so that it stays there once the program has ended.
        UIEND();
        std::fprintf(stderr, "%s\n", AutoErr.c_str());
    }
    return 0;
}
