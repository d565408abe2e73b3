// The application shell driven through the kit's headless backend: start-up
// and first-time setup, the notices, the main loop's window switching, the
// menu key, reconcile mode and the mouse codes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/shell.h"
#include "forms/forms.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "store/prefs.h"
#include "store/reconcile.h"
#include "services/messages.h"
#include "screen/notice.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "tests/childrun.h"
#include "tests/tempdir.h"
#include "working/view.h"
#include "screen/notice.h"
#include "tests/settingsfix.h"

namespace {

using testdir::TempDir;

using childrun::Has;
using childrun::Outcome;
using childrun::Run_Program;

// A data file set in the working directory, as the first run leaves it.
void Make_Data_Set()
{
    ui_use_headless(25, 0);
    UIINIT();
    Screen_Install_Notices();
    Create_Data_Files();
    UIEND();
}

// Top-left text cell of each register window with 25 rows.
struct Cell {
    int Row, Col;
};
const Cell RegisterTopLeft[] = {{0, 0}, {4, 1}, {11, 1}, {4, 21}, {4, 41}, {4, 61}, {18, 1}};

// The register window whose top line carries the highlight, 0 when none
// does, -1 when more than one does.
template <typename AttrFn>
int Highlighted_Register(AttrFn Attr, int CurItemAttr)
{
    int Found = 0;
    for (int W = 1; W <= 6; ++W) {
        if (Attr(RegisterTopLeft[W].Row, RegisterTopLeft[W].Col) == CurItemAttr) {
            if (Found != 0)
                return -1;
            Found = W;
        }
    }
    return Found;
}

// The same on the live headless screen of this process.
int Highlighted_Register()
{
    return Highlighted_Register([](int R, int C) { return ui_screen_attr(R, C); }, CurSettingsRecord.CurItemAttr);
}

int Highlighted_Register(const Outcome &O)
{
    return Highlighted_Register([&O](int R, int C) { return O.Attr(R, C); }, O.CurItemAttr);
}

// The shell's working objects, set up as start-up does, for driving the main
// loop and the key reader directly.
class ShellSession {
public:
    TempDir Dir;
    AllWindows_T AllWindows{};
    AllFiles_T AllFiles{};
    AllData_T AllData{};
    AllFmts_T *AllFmts = nullptr;
    int16_t WasClosedOk = 0;

    ShellSession()
    {
        ui_use_headless(25, 0);
        UIINIT();
        Screen_Install_Notices();
        Create_Data_Files();
        AllFmts = Get_All_Formats();
        Open_Data_Files(AllData.Totals, AllData.Header, AllFiles, &WasClosedOk);
        Set_Key_Line_Hints(Command_Key_Line);
        Open_Windows(AllFiles, *AllFmts, AllWindows);
        Resize_Data_Structures(AllData, WIN_ALL, 0);
        Initialize_Data_Structures(AllData, AllFiles);
        Display_Main_Windows(AllData, AllFiles, *AllFmts, AllWindows);
    }
    ~ShellSession()
    {
        Close_Data_Files(AllData.Totals, AllData.Header, AllFiles);
        Free_Data_Structures(AllData);
        UIEND();
    }

    // Main_Loop until it returns (true) or the keys run out (false).
    bool Main_Loop_With(const std::vector<unsigned> &Keys)
    {
        ui_script_keys(Keys);
        try {
            Main_Loop(AllData, AllFiles, *AllFmts, AllWindows);
            return true;
        } catch (const ui_script_end &) {
            return false;
        }
    }

    // Maintain_File on window WindowNo; the key it returned, or 0 when the
    // keys ran out first.
    unsigned Maintain_With(int16_t WindowNo, const std::vector<unsigned> &Keys)
    {
        ActiveWindow_T Act{};
        Make_Active(AllData, AllWindows, Act, WindowNo);
        uint8_t DispWEMD = 1;
        ui_script_keys(Keys);
        try {
            return Maintain_File(AllData, AllFiles, *AllFmts, AllWindows, Act, &DispWEMD);
        } catch (const ui_script_end &) {
            return 0;
        }
    }
};

constexpr unsigned GREY = KC_GREY;
const unsigned Key_e = 0x1265;  // "e"
const unsigned Key_E = 0x1245;  // "E"
const unsigned Key_T = 0x1454;  // "T"
const unsigned Key_y = 0x1579;  // "y"
// Menu keys (the select letters are case-sensitive): Esc leaves the menu,
// Terminate / Exit Now ends the program.
const unsigned Leave_Menu = KC_ESC;
const std::vector<unsigned> Exit_Now = {Key_T, Key_E};

std::vector<unsigned> Keys_Then(std::vector<unsigned> Keys, const std::vector<unsigned> &More)
{
    Keys.insert(Keys.end(), More.begin(), More.end());
    return Keys;
}

// ---- First-time setup --------------------------------------------------------

TEST(FirstTime, ShowsTheSetupWindowWhenNoDataFilesExist)
{
    TempDir Dir;
    Outcome O = Run_Program({});
    EXPECT_EQ(O.Status, -1);
    std::string S = O.Text();
    EXPECT_TRUE(Has(S, " First Time Setup? ")) << S;
    EXPECT_TRUE(Has(S, " The master data file was not found.  ")) << S;
    EXPECT_TRUE(Has(S, " If this is the first time you have   ")) << S;
    EXPECT_TRUE(Has(S, " used this program press return and   ")) << S;
    EXPECT_TRUE(Has(S, " the data files will be created, else ")) << S;
    EXPECT_TRUE(Has(S, " press ESC to exit.                   ")) << S;
    EXPECT_EQ(Master_Exists(), 0);
}

TEST(FirstTime, EitherEnterKeyCreatesTheDataFilesAndGoesOn)
{
    for (unsigned Key : {unsigned(KC_ENTER), unsigned(KC_KP_ENTER)}) {
        TempDir Dir;
        Outcome O = Run_Program({Key});
        EXPECT_EQ(O.Status, -1) << std::hex << Key;
        EXPECT_EQ(Master_Exists(), 1) << std::hex << Key;
        std::string S = O.Text();
        EXPECT_FALSE(Has(S, "First Time Setup")) << S;
        // The first notice is waiting, with its help category.
        EXPECT_EQ(O.Help, 24);
    }
}

TEST(FirstTime, AnyOtherKeyEndsWithStatusOneAndCreatesNothing)
{
    for (unsigned Key : {unsigned(KC_ESC), Key_y, Key_e, unsigned(KC_F2), unsigned(KC_SPACE), 0xD411u}) {
        TempDir Dir;
        Outcome O = Run_Program({Key});
        EXPECT_EQ(O.Status, 1) << std::hex << Key;
        struct stat St;
        EXPECT_NE(stat("DATA.DIR", &St), 0) << std::hex << Key;
    }
}

// The preference that shows the notices at every start, set in the data
// set of the working directory.
void Notices_At_Every_Start()
{
    ui_use_headless(25, 0);
    UIINIT();
    Screen_Install_Notices();
    AllFiles_T AllFiles{};
    AllData_T AllData{};
    int16_t WasClosedOk = 0;
    Open_Data_Files(AllData.Totals, AllData.Header, AllFiles, &WasClosedOk);
    Pref_Set_Int(AllFiles, PREF_NOTICES_WELCOME, NOTICES_ON);
    Close_Data_Files(AllData.Totals, AllData.Header, AllFiles);
    UIEND();
}

TEST(FirstTime, NoSetupWindowWhenTheDataFilesExist)
{
    TempDir Dir;
    Make_Data_Set();
    Outcome O = Run_Program({});
    EXPECT_EQ(O.Status, -1);
    EXPECT_FALSE(Has(O.Text(), "First Time Setup")) << O.Text();
    // Straight to the main menu: the notices showed at the first start.
    EXPECT_TRUE(Has(O.Text(), "Enter=Select")) << O.Text();
}

// ---- Notices and the first menu ------------------------------------------------

TEST(StartUp, TwoNoticesThenTheMainScreenWithTheMenuOpen)
{
    TempDir Dir;
    Make_Data_Set();
    Notices_At_Every_Start();

    Outcome First = Run_Program({});
    EXPECT_EQ(First.Status, -1);
    EXPECT_EQ(First.Help, 24);

    Outcome Second = Run_Program({KC_SPACE});
    EXPECT_EQ(Second.Status, -1);
    EXPECT_EQ(Second.Help, 22);
    EXPECT_NE(First.Text(), Second.Text());

    // After the notices the main menu is open before any other key, with the
    // checks window active behind it and the menu's key-help line.
    Outcome Main = Run_Program({KC_SPACE, KC_SPACE});
    EXPECT_EQ(Main.Status, -1);
    ASSERT_EQ(Main.Rows.size(), 25u);
    EXPECT_TRUE(Has(Main.Rows[24], "Enter=Select")) << Main.Text();
    EXPECT_TRUE(Has(Main.Rows[24], "ESC=Back")) << Main.Text();
    for (const char *Title :
         {" Asset/Liability ", " Other Chk Entry ", " Deposits ", " Withdrawles ", " Checks ", " Expenses for "})
        EXPECT_TRUE(Has(Main.Text(), Title)) << Title << "\n" << Main.Text();
    // Leaving the menu shows the checks window's highlight that it covered.
    Outcome Behind = Run_Program({KC_SPACE, KC_SPACE, Leave_Menu});
    EXPECT_EQ(Behind.Status, -1);
    EXPECT_EQ(Highlighted_Register(Behind), WIN_WC);
}

TEST(StartUp, ANormalRunEndsWithStatusZeroAndGivesTheScreenBack)
{
    TempDir Dir;
    Outcome O = Run_Program(Keys_Then({KC_ENTER, KC_SPACE, KC_SPACE}, Exit_Now));
    EXPECT_EQ(O.Status, 0);
    std::string S = O.Text();
    EXPECT_EQ(S.find_first_not_of(" \n"), std::string::npos) << S;
    // The data files were closed properly: the next start shows no setup.
    Outcome Again = Run_Program({});
    EXPECT_FALSE(Has(Again.Text(), "First Time Setup")) << Again.Text();
}

// Stores a number of screen lines in the settings of the data set.
void Store_Screen_Lines(uint8_t Lines)
{
    ui_use_headless(25, 0);
    UIINIT();
    Screen_Install_Notices();
    AllFiles_T AllFiles{};
    AllData_T AllData{};
    int16_t WasClosedOk = 0;
    Open_Data_Files(AllData.Totals, AllData.Header, AllFiles, &WasClosedOk);
    GblLayout.ScrHgt = Lines;
    Close_Data_Files(AllData.Totals, AllData.Header, AllFiles);
    UIEND();
}

TEST(StartUp, TheStoredScreenLinesAreUsedWhenTheDisplayHasThem)
{
    struct Case {
        int DisplayRows;
        uint8_t Stored;
        size_t WantRows;
    } Cases[] = {{50, 50, 50}, {43, 43, 43}, {50, 43, 43}, {25, 50, 25}, {43, 50, 25}};
    for (const Case &C : Cases) {
        TempDir Dir;
        Make_Data_Set();
        Store_Screen_Lines(C.Stored);
        Outcome O = Run_Program({KC_SPACE, KC_SPACE}, C.DisplayRows);
        EXPECT_EQ(O.Status, -1);
        ASSERT_EQ(O.Rows.size(), C.WantRows) << C.DisplayRows << " / " << int(C.Stored);
        // The frame reaches the last row, which carries the key-help line.
        EXPECT_TRUE(Has(O.Rows[C.WantRows - 1], "Enter=Select")) << O.Text();
        EXPECT_TRUE(Has(O.Rows[C.WantRows - 1], "\u2514")) << O.Text();
        // Behind the menu the checks window has its highlight.
        Outcome Behind = Run_Program({KC_SPACE, KC_SPACE, Leave_Menu}, C.DisplayRows);
        EXPECT_EQ(Behind.Attr(4, 61), Behind.CurItemAttr) << Behind.Text();

        // A normal end gives back the rows the screen had before the start.
        Outcome End = Run_Program(Keys_Then({KC_SPACE, KC_SPACE}, Exit_Now), C.DisplayRows);
        EXPECT_EQ(End.Status, 0);
        EXPECT_EQ(End.Rows.size(), 25u);
        EXPECT_EQ(End.Text().find_first_not_of(" \n"), std::string::npos) << End.Text();
    }
}

TEST(StartUp, AFatalErrorShowsItsWindowAndEndsWithStatusOne)
{
    TempDir Dir;
    Make_Data_Set();
    // The checks file says the set exists, but the master file is gone.
    ASSERT_EQ(std::remove("DATA.DIR/MASTER.DAT"), 0);
    Outcome Shown = Run_Program({});
    EXPECT_EQ(Shown.Status, -1);
    EXPECT_TRUE(Has(Shown.Text(), " Fatal Error ")) << Shown.Text();
    EXPECT_TRUE(Has(Shown.Text(), "Open_Data_Files")) << Shown.Text();
    EXPECT_TRUE(Has(Shown.Text(), "ESC Quit")) << Shown.Text();
    // One key ends it; F1 does not count as that key.
    EXPECT_EQ(Run_Program({KC_ESC}).Status, 1);
    EXPECT_EQ(Run_Program({KC_F1}).Status, -1);
    EXPECT_EQ(Run_Program({KC_F1, KC_SPACE}).Status, 1);
}

// Puts the shipped help file into the working directory as HELP.NDX.
void Install_Help()
{
    std::filesystem::copy_file(PENWICK_HELP_SOURCE, "HELP.NDX");
}

TEST(Help, F1OnTheNoticesShowsTheirTextsAndTheNoticeStillWaits)
{
    TempDir Dir;
    Make_Data_Set();
    Notices_At_Every_Start();
    Install_Help();
    Outcome First = Run_Program({KC_F1});
    EXPECT_EQ(First.Status, -1);
    EXPECT_TRUE(Has(First.Text(), "The Penwick Help Facility")) << First.Text();
    EXPECT_TRUE(Has(First.Text(), "Penwick keeps the registers")) << First.Text();

    // Closing the help leaves the first notice waiting; its key brings the
    // second one, whose help is category 22.
    Outcome Second = Run_Program({KC_F1, KC_ESC, KC_SPACE, KC_F1});
    EXPECT_EQ(Second.Status, -1);
    EXPECT_EQ(Second.Help, 22);
    EXPECT_TRUE(Has(Second.Text(), "This notice lists the keys")) << Second.Text();
}

TEST(Help, EveryWindowOfTheMainScreenHasItsText)
{
    struct Case {
        std::vector<unsigned> Keys;
        const char *Text;
    } Cases[] = {
        {{}, "The checks register lists"},
        {{KC_TAB}, "The expenses and income register"},
        {{KC_TAB, KC_TAB}, "The other checking entries register"},
        {{KC_SHIFT_TAB, KC_SHIFT_TAB, KC_SHIFT_TAB}, "The assets and liabilities register"},
        {{KC_SHIFT_TAB, KC_SHIFT_TAB}, "The deposits register"},
        {{KC_SHIFT_TAB}, "The other withdrawals register"},
    };
    TempDir Dir;
    Make_Data_Set();
    Install_Help();
    for (const Case &C : Cases) {
        std::vector<unsigned> Keys = {KC_SPACE, KC_SPACE, Leave_Menu};
        Keys.insert(Keys.end(), C.Keys.begin(), C.Keys.end());
        Keys.push_back(KC_F1);
        Outcome O = Run_Program(Keys);
        EXPECT_EQ(O.Status, -1);
        EXPECT_TRUE(Has(O.Text(), C.Text)) << C.Text << "\n" << O.Text();
    }
}

TEST(Help, AMissingOrDamagedHelpFileOnlyMeansNoHelp)
{
    for (const char *Content :
         {static_cast<const char *>(nullptr), "not a help file\n\x01\x02", "@penwick-help 1\n@category x\n"}) {
        TempDir Dir;
        Make_Data_Set();
        if (Content != nullptr) {
            std::FILE *F = std::fopen("HELP.NDX", "wb");
            ASSERT_NE(F, nullptr);
            std::fputs(Content, F);
            std::fclose(F);
        }
        // The help window says so; after it the program goes on as usual and
        // ends normally.
        Outcome O = Run_Program({KC_F1});
        EXPECT_EQ(O.Status, -1);
        EXPECT_TRUE(Has(O.Text(), "Help is not available")) << O.Text();
        Outcome End = Run_Program(Keys_Then({KC_F1, KC_ESC, KC_SPACE, KC_SPACE}, Exit_Now));
        EXPECT_EQ(End.Status, 0);
    }
}

// ---- Window switching ------------------------------------------------------------

TEST(MainLoop, TabShiftTabAndArrowsCycleThroughTheRegisters)
{
    const unsigned T = KC_TAB, ST = KC_SHIFT_TAB;
    struct Case {
        std::vector<unsigned> Keys;
        int Want;
    } Cases[] = {
        {{}, WIN_WC},
        {{T}, WIN_WE},
        {{T, T}, WIN_WOE},
        {{T, T, T}, WIN_WAL},
        {{T, T, T, T}, WIN_WD},
        {{T, T, T, T, T}, WIN_WOW},
        {{T, T, T, T, T, T}, WIN_WC},
        {{ST}, WIN_WOW},
        {{ST, ST}, WIN_WD},
        {{ST, ST, ST}, WIN_WAL},
        {{ST, ST, ST, ST}, WIN_WOE},
        {{ST, ST, ST, ST, ST}, WIN_WE},
        {{ST, ST, ST, ST, ST, ST}, WIN_WC},
        {{KC_RIGHT}, WIN_WE},
        {{KC_RIGHT | GREY}, WIN_WE},
        {{KC_LEFT}, WIN_WOW},
        {{KC_LEFT | GREY}, WIN_WOW},
        {{T, ST}, WIN_WC},
        {{MOU_WHEEL_RIGHT}, WIN_WE},
        {{MOU_WHEEL_LEFT}, WIN_WOW},
        // Keys without a meaning and Esc leave the window where it is.
        {{KC_ESC, 0x1E61, KC_F4, KC_F10}, WIN_WC},
    };
    // The help category each register waits with.
    const int HelpOf[] = {0, 3, 4, 5, 6, 1, 2};
    for (const Case &C : Cases) {
        ShellSession Sh;
        std::vector<unsigned> Keys = {Leave_Menu};  // leave the first menu
        Keys.insert(Keys.end(), C.Keys.begin(), C.Keys.end());
        EXPECT_FALSE(Sh.Main_Loop_With(Keys));
        EXPECT_EQ(Highlighted_Register(), C.Want) << "after " << C.Keys.size() << " keys";
        EXPECT_EQ(HLPCUR(), HelpOf[C.Want]) << "after " << C.Keys.size() << " keys";
    }
}

TEST(MainLoop, SwitchingOrderTable)
{
    const uint8_t Next[] = {0, 3, 1, 4, 5, 6, 2};
    const uint8_t Prev[] = {0, 2, 6, 1, 3, 4, 5};
    for (uint8_t W = 1; W <= 6; ++W) {
        EXPECT_EQ(Next_Register_Window(W), Next[W]) << int(W);
        EXPECT_EQ(Prev_Register_Window(W), Prev[W]) << int(W);
    }
    EXPECT_EQ(Next_Register_Window(7), 7);
    EXPECT_EQ(Prev_Register_Window(8), 8);
}

TEST(MainLoop, HelpCategoryOfEachWindow)
{
    const int16_t Want[] = {0, 3, 4, 5, 6, 1, 2, 7, 8};
    for (uint8_t W = 1; W <= 8; ++W)
        EXPECT_EQ(Window_Help_Category(W), Want[W]) << int(W);
}

// ---- F2 and the menu ---------------------------------------------------------------

TEST(MainLoop, F2OpensTheMenuAndTheMenuCanEndTheLoop)
{
    ShellSession Sh;
    EXPECT_FALSE(Sh.Main_Loop_With({Leave_Menu, KC_TAB, KC_F2}));
    EXPECT_TRUE(Has(ui_screen_row(24), "Enter=Select")) << ui_screen_text();
    EXPECT_EQ(Highlighted_Register(), WIN_WE);

    ShellSession Sh2;
    EXPECT_TRUE(Sh2.Main_Loop_With(Keys_Then({Leave_Menu, KC_TAB, KC_F2}, Exit_Now)));
}

TEST(MainLoop, LeavingTheMenuRestoresTheRegisterKeyLine)
{
    ShellSession Sh;
    EXPECT_FALSE(Sh.Main_Loop_With({Leave_Menu}));
    std::string Line = ui_screen_row(24);
    EXPECT_TRUE(Has(Line, "F2=Menu")) << Line;
    EXPECT_TRUE(Has(Line, "Enter=Mod")) << Line;
    EXPECT_FALSE(Has(Line, "Enter=Select")) << Line;
}

TEST(MainLoop, F2InReconcileModeEndsItWithoutOpeningTheMenu)
{
    {
        ShellSession Sh;
        GblRun.Reconcile.Mode = 1;
        // The queued F2 of the loop's start ends reconcile mode.
        EXPECT_FALSE(Sh.Main_Loop_With({}));
        EXPECT_EQ(GblRun.Reconcile.Mode, 0);
        std::string Line = ui_screen_row(24);
        EXPECT_TRUE(Has(Line, "F2=Menu")) << Line;
        EXPECT_FALSE(Has(Line, "RecOff")) << Line;
        EXPECT_FALSE(Has(Line, "Enter=Select")) << Line;
        EXPECT_FALSE(Has(ui_screen_text(), "Reconsile Mode")) << ui_screen_text();
        EXPECT_EQ(HLPCUR(), 1);  // waiting in the checks window
    }
    {
        ShellSession Sh;
        GblRun.Reconcile.Mode = 1;
        // The next F2 opens the menu.
        EXPECT_FALSE(Sh.Main_Loop_With({KC_F2}));
        EXPECT_TRUE(Has(ui_screen_row(24), "Enter=Select")) << ui_screen_text();
    }
}

// ---- The key reader -------------------------------------------------------------------

TEST(MaintainFile, ReturnsOnTheKeysThatLeaveTheWindow)
{
    const unsigned Leave[] = {KC_ESC, KC_TAB, KC_SHIFT_TAB, KC_F2, KC_LEFT, KC_LEFT | GREY, KC_RIGHT, KC_RIGHT | GREY};
    for (unsigned K : Leave) {
        ShellSession Sh;
        // Keys that act in an empty window (or are ignored) come first.
        EXPECT_EQ(Sh.Maintain_With(WIN_WC, {KC_UP, KC_DOWN, KC_PGUP, KC_PGDN, KC_HOME | GREY, KC_END, KC_F4, KC_DEL,
                                            KC_ENTER, 0x1E61, K}),
                  K)
            << std::hex << K;
    }
}

TEST(MaintainFile, InsAndDelAreRefusedInReconcileMode)
{
    // A register, and the accounts and expense-code windows, which refuse
    // them the same way and keep their tables.
    for (int16_t W : {int16_t(WIN_WD), int16_t(WIN_WA), int16_t(WIN_WEC)}) {
        for (unsigned K : {unsigned(KC_INS), KC_INS | GREY, unsigned(KC_DEL), KC_DEL | GREY}) {
            ShellSession Sh;
            GblRun.Reconcile.Mode = 1;
            const int Accounts = Sh.AllFiles.NumAccounts, Codes = Sh.AllFiles.NumExpCodes;
            EXPECT_EQ(Sh.Maintain_With(W, {K}), 0u);
            std::string S = ui_screen_text();
            EXPECT_TRUE(Has(S, " Invalid Key Pressed ")) << W << "\n" << S;
            EXPECT_TRUE(Has(S, " Can not insert or delete in.")) << S;
            EXPECT_TRUE(Has(S, " reconsille mode.  Press any key ")) << S;
            EXPECT_TRUE(Has(S, " to continue. ")) << S;
            EXPECT_FALSE(Has(S, " Delete ")) << W << "\n" << S;
            EXPECT_EQ(int(Sh.AllFiles.NumAccounts), Accounts) << W;
            EXPECT_EQ(int(Sh.AllFiles.NumExpCodes), Codes) << W;
        }
    }
}

TEST(MaintainFile, AfterTheRefusalTheNextKeyIsReadNormally)
{
    ShellSession Sh;
    GblRun.Reconcile.Mode = 1;
    // The message takes one key; the help category is pushed again for the
    // key after it.
    EXPECT_EQ(Sh.Maintain_With(WIN_WD, {KC_INS, KC_SPACE}), 0u);
    EXPECT_EQ(HLPCUR(), 5);
    EXPECT_FALSE(Has(ui_screen_text(), "Invalid Key Pressed")) << ui_screen_text();

    ShellSession Sh2;
    GblRun.Reconcile.Mode = 1;
    EXPECT_EQ(Sh2.Maintain_With(WIN_WD, {KC_DEL, KC_SPACE, KC_TAB}), unsigned(KC_TAB));
    EXPECT_EQ(GblRun.Reconcile.Mode, 1);
}

TEST(MaintainFile, InsAndDelAreNotRefusedOutsideReconcileMode)
{
    for (unsigned K : {unsigned(KC_INS), unsigned(KC_DEL)}) {
        ShellSession Sh;
        Sh.Maintain_With(WIN_WC, {K});
        EXPECT_FALSE(Has(ui_screen_text(), "Invalid Key Pressed")) << ui_screen_text();
    }
}

TEST(MaintainFile, AnExpandedWindowReturnsToNormalSizeWhenLeft)
{
    for (unsigned K : {unsigned(KC_TAB), unsigned(KC_SHIFT_TAB), unsigned(KC_LEFT), unsigned(KC_RIGHT), unsigned(KC_F2),
                       unsigned(KC_ESC)}) {
        ShellSession Sh;
        EXPECT_EQ(Sh.Maintain_With(WIN_WD, {KC_F3}), 0u);
        EXPECT_EQ(Sh.AllWindows.WDc.WSize, WSIZE_EXPANDED);
        EXPECT_EQ(Sh.Maintain_With(WIN_WD, {K}), K);
        EXPECT_EQ(Sh.AllWindows.WDc.WSize, WSIZE_NORMAL) << std::hex << K;
    }
    // F3 twice expands and returns.
    ShellSession Sh;
    EXPECT_EQ(Sh.Maintain_With(WIN_WC, {KC_F3, KC_F3}), 0u);
    EXPECT_EQ(Sh.AllWindows.WCc.WSize, WSIZE_NORMAL);
}

// ---- Mouse codes ------------------------------------------------------------------------

TEST(Mouse, KitCodesBecomeKeys)
{
    struct Case {
        unsigned Mouse, Key;
    } Cases[] = {
        {0xD450, KC_UP},
        {0xD451, KC_DOWN},
        {0xD452, KC_LEFT},
        {0xD453, KC_RIGHT},
        {0xD412, KC_ESC},
        {0xD422, KC_ESC},
        {0xD442, KC_ESC},
        {0xD411, KC_ENTER},
        {0xD421, KC_ENTER},
        {0xD441, KC_ENTER},
        {0xD414, 0xD414},
        {KC_TAB, KC_TAB},
        {0, 0},
        {0xD400, 0xD400},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(Translate_Mouse_Key(uint16_t(C.Mouse)), C.Key) << std::hex << C.Mouse;
}

TEST(Mouse, ClicksActAsEscAndEnterInTheRegister)
{
    for (unsigned Code : {0xD412u, 0xD422u, 0xD442u}) {
        ShellSession Sh;
        ui_script_mouse(Code, 5, 65);
        EXPECT_EQ(Sh.Maintain_With(WIN_WC, {}), unsigned(KC_ESC)) << std::hex << Code;
    }
    for (unsigned Code : {0xD411u, 0xD421u, 0xD441u}) {
        // Enter changes the highlighted entry; in an empty window it does
        // nothing and the reader goes on.
        ShellSession Sh;
        ui_script_mouse(Code, 5, 65);
        EXPECT_EQ(Sh.Maintain_With(WIN_WC, {KC_TAB}), unsigned(KC_TAB)) << std::hex << Code;
    }
    ShellSession Sh;
    ui_script_mouse(0xD453, 5, 65);
    EXPECT_EQ(Sh.Maintain_With(WIN_WC, {}), unsigned(KC_RIGHT));
}

}  // namespace

namespace {

// The whole program with arguments on a headless kit, with the keys.
Outcome Run_With_Args(std::vector<std::string> Args, const std::vector<unsigned> &Keys)
{
    return childrun::Run_In_Child([&] {
        ui_use_headless(25, 0);
        ui_script_keys(Keys);
        std::vector<char *> Argv;
        static char Name[] = "penwick";
        Argv.push_back(Name);
        for (std::string &A : Args)
            Argv.push_back(A.data());
        Argv.push_back(nullptr);
        return Penwick_Main(static_cast<int>(Argv.size() - 1), Argv.data());
    });
}

TEST(StartUp, TheNoticesShowAtTheFirstStartAndThenOnlyWhenAsked)
{
    TempDir Dir;
    // The start that creates the set: the Welcome names where it is.
    Outcome First = Run_Program({KC_ENTER});
    EXPECT_TRUE(Has(First.Text(), " Welcome to Penwick ")) << First.Text();
    char Cwd[PATH_MAX];
    ASSERT_NE(getcwd(Cwd, sizeof Cwd), nullptr);
    const std::string Where = std::string(Cwd) + "/DATA.DIR";
    EXPECT_TRUE(Has(First.Text(), Where.substr(0, 60))) << First.Text();
    // The next start goes straight to the main menu.
    Outcome Second = Run_Program({});
    EXPECT_FALSE(Has(Second.Text(), " Welcome to Penwick ")) << Second.Text();
    EXPECT_TRUE(Has(Second.Text(), "Enter=Select")) << Second.Text();
    // --welcome asks for them at this start.
    Outcome Asked = Run_With_Args({"--welcome"}, {KC_SPACE});
    EXPECT_TRUE(Has(Asked.Text(), " Getting Around ")) << Asked.Text();
    // So does the preference, at every start.
    Notices_At_Every_Start();
    for (int Run = 0; Run < 2; ++Run) {
        Outcome Each = Run_Program({});
        EXPECT_TRUE(Has(Each.Text(), " Welcome to Penwick ")) << Each.Text();
    }
}

}  // namespace
