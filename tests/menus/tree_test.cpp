// The main menu tree as the menu kit is given it, and what Present_Main_Menu
// makes of the tag the menu ends with.  This program brings its own menu
// kit: the building calls are recorded, and the run returns a tag the test
// chooses, so every value passed can be compared with the tree's table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "menus/menu.h"
#include "menus/views.h"
#include "menus/schedules.h"
#include "screen/winio.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/menu.h"
#include "ui/ui.h"
#include "tests/tempdir.h"
#include "screen/notice.h"
#include "tests/settingsfix.h"

// ---- The recording menu kit ----------------------------------------------------------

namespace {

// One kit call as it was made. Which slots of A mean what depends on Kind, so Kind has to be
// compared before any number is. Text is a std::string and so keeps its own copy of the characters
// passed in.
struct Call_T {
    std::string Kind;  // "DEF", "TXT", "ITM", "ITX", "END"
    // DEF holds top, left, bottom, right, box type, border and window attributes, item count. ITM
    // holds row, column, letter, tag, hot key, help. TXT holds row, column, attribute. END fills
    // all eight in the order of its parameters. Unused slots are 0.
    int A[8];          // the numeric arguments in order
    std::string Text;
    unsigned Mask;
    mnufun_t Select;
};

// Kept flat in the order the calls are made. Nesting shows only in that order: a submenu's calls
// stand between its parent item and the parent's next item.
std::vector<Call_T> Calls;
int GetResult = 0;              // what MNUGET returns
void (*DuringRun)() = nullptr;  // a menu action run while the menu runs
const char *FailOn = "";        // "DEF", "TXT", "ITM", "ITX", "END": fail that call ...
int FailAt = -1;                // ... the FailAt-th time it is made (0 first)
// How many calls of each kind have been made since Reset_Kit, indexed by Kind_Index. Record
// compares these counts with FailAt.
int Seen[5];

// Gives the slot in Seen for a kind. An unknown name would share slot 0 with DEF, so a new kind
// needs both a name in the table and a larger Seen.
int Kind_Index(const std::string &Kind)
{
    static const char *const Kinds[] = {"DEF", "TXT", "ITM", "ITX", "END"};
    for (int I = 0; I < 5; ++I)
        if (Kind == Kinds[I])
            return I;
    return 0;
}

// Every recorded kit function returns through here. The count is compared before it is raised, so
// FailOn "ITM" with FailAt 2 lets two items pass and fails the third. With FailAt at -1 no call
// fails, because counts start at 0.
int Record(Call_T C)
{
    int &N = Seen[Kind_Index(C.Kind)];
    // FailOn is compared with a std::string, so the characters count and not the pointers.
    bool Fail = C.Kind == FailOn && N == FailAt;
    ++N;
    // The failing call is recorded too, so Calls then ends with the call that returned -1, unless
    // the builder goes on after it.
    Calls.push_back(C);
    return Fail ? -1 : 0;
}

// Has to run before each menu that is built: Calls and Seen only grow, so a second tree would
// otherwise be appended to the first and FailAt would count on from it. It clears FailOn and
// FailAt as well, so a test sets those afterwards.
void Reset_Kit()
{
    Calls.clear();
    GetResult = 0;
    DuringRun = nullptr;
    FailOn = "";
    FailAt = -1;
    std::memset(Seen, 0, sizeof Seen);
}

}  // namespace

// The kit's global object has to be defined here because this program supplies the kit itself. The
// recording functions neither read nor write it.
mnuctl_t _MnuCtl;

int MNUDEF(int top, int left, int bottom, int right, int btype, int battr, int wattr, mnufun_t open, int nitems)
{
    // The item count goes behind the two attributes into A[7], and the open routine takes the
    // Select field, where Expect_Tree requires it to be null.
    return Record({"DEF", {top, left, bottom, right, btype, battr, wattr, nitems}, "", 0, open});
}

int MNUTXT(int row, int col, int attr)
{
    return Record({"TXT", {row, col, attr, 0, 0, 0, 0, 0}, "", 0, nullptr});
}

int MNUITM(int row, int col, const char *text, int selchar, int tag, unsigned fmask, mnufun_t select, unsigned hotkey,
           int help)
{
    // The cast is needed because an unsigned value in a braced list for int would be a narrowing
    // conversion. The mask stays unsigned in a field of its own. A null text can't be recorded,
    // since std::string is built from it.
    return Record({"ITM", {row, col, selchar, tag, int(hotkey), help, 0, 0}, text, fmask, select});
}

int ITMTXT(const char *text)
{
    return Record({"ITX", {0, 0, 0, 0, 0, 0, 0, 0}, text, 0, nullptr});
}

int MNUEND(int itag, int mtype, int barwidth, int textofs, int tattr, int scattr, int nsattr, int barattr)
{
    return Record({"END", {itag, mtype, barwidth, textofs, tattr, scattr, nsattr, barattr}, "", 0, nullptr});
}

// Does nothing and leaves no record, so a call to it can't shift the positions that Expect_Tree
// compares one by one.
void MNUAFTER(int) {}

// Runs the test's action before it gives the tag back, as a select routine runs while the menu is
// still up. Present_Main_Menu therefore sees first what the action left and then the tag.
int MNUGET(void)
{
    if (DuringRun != nullptr)
        DuringRun();
    return GetResult;
}

// ---- The expected tree -----------------------------------------------------------------

namespace {

// One expected building call.  Menus: rows, columns, box type, item count,
// then at their end the initial tag and the type.  Items: position, text,
// letter, tag, mask, select routine, help; a bar item's description follows.
struct Want_T {
    const char *Kind;
    int A[8];
    const char *Text;
    unsigned Mask;
    mnufun_t Select;
};

// The attribute slots 5 and 6 stay 0 here. Expect_Tree skips them in the comparison and checks the
// recorded ones against fixed values.
Want_T Def(int T, int L, int B, int R, int Box, int N)
{
    return {"DEF", {T, L, B, R, Box, 0, 0, N}, "", 0, nullptr};
}
Want_T Itm(int Row, int Col, const char *Text, int Letter, int Tag, unsigned Mask, mnufun_t Sel, int Help)
{
    // Slot 4 is the hot key, expected to be 0 for every item; the help number therefore comes
    // after it in slot 5, as MNUITM records it.
    return {"ITM", {Row, Col, Letter, Tag, 0, Help, 0, 0}, Text, Mask, Sel};
}
Want_T Desc(const char *Text)
{
    return {"ITX", {}, Text, 0, nullptr};
}
Want_T End(int ITag, int Type)
{
    return {"END", {ITag, Type, 0, 0, 0, 0, 0, 0}, "", 0, nullptr};
}

// The table follows the building order: an item, its description if it is on the bar, then its
// whole submenu down to the End. Color changes the masks of tags 72 and 73 (0 and 8 in colour, 2
// for both in mono). Reconcile changes only the text of tag 74, which names the mode the item
// switches to.
std::vector<Want_T> Expected_Tree(bool Color, bool Reconcile)
{
    // The last number of each Def has to equal the items directly in that menu, not those in its
    // submenus. The bar has 6: Terminate, Backups, Options, Reports, Accounts and Expense Codes. A
    // new item therefore changes both its own line and the Def above it.
    std::vector<Want_T> W = {
        Def(4, 4, 8, 74, 0x81, 6),
        {"TXT", {2, 1, 0, 0, 0, 0, 0, 0}, "", 0, nullptr},
        Itm(0, 1, "Terminate", 'T', 0, 1, nullptr, 100),
        Desc("Terminate Program Execution"),
        Def(9, 9, 12, 20, 1, 2),
        Itm(0, 1, "Continue", 'C', 101, 0, nullptr, 201),
        Itm(1, 1, "Exit Now", 'E', 100, 8, nullptr, 200),
        End(1, 0x2A),
        Itm(0, 13, "Backups", 'B', 1, 1, nullptr, 101),
        Desc("Backup And Restore Records/Accounts/All"),
        Def(9, 9, 15, 55, 1, 5),
        Itm(0, 1, "Create New Backup", 'C', 80, 8, Menu_Select<BACKUP_CREATE>, 180),
        Itm(1, 1, "Freshen Existing Backup", 'F', 81, 8, Menu_Select<BACKUP_FRESHEN>, 181),
        Itm(2, 1, "Restore From Backup", 'R', 82, 8, Menu_Select<BACKUP_RESTORE>, 182),
        Itm(3, 1, "Copy To...", 'T', 83, 8, Menu_Select<BACKUP_COPY_TO>, 183),
        Itm(4, 1, "Copy At Exit...", 'A', 84, 8, Menu_Select<BACKUP_COPY_AT_EXIT>, 184),
        End(1, 0x2A),
        Itm(0, 23, "Options", 'O', 2, 1, nullptr, 102),
        Desc("Change Program Characteristics"),
        Def(9, 9, 22, 49, 1, 12),
        Itm(0, 0, " Select Date Range For Expenses", 'S', 70, 8, Menu_Select<SET_EXPENSES_DATE_RANGE>, 170),
        Itm(1, 0, " Add One Month To Selected Expenses", 'A', 2, 8, Menu_Select<COPY_EXPENSES_CONFIRMED>, 102),
        Itm(2, 0, " Set Colors For Windows/Menus/Fields", 'C', 72, Color ? 0u : 2u, nullptr, 172),
        Def(2, 45, 23, 76, 1, 20),
    };
    // The order matters, since the index gives row, tag and help number. The last two entries have
    // 0 for a letter.
    static const struct {
        const char *Text;
        int Letter;
    } Colors[] = {
        {"Status Window Color", 'S'}, {"Border Color", 'B'},         {"Main Window Color", 'W'},
        {"Title Color", 'T'},         {"Highlight Color", 'H'},      {"Input Field Color", 'I'},
        {"Shadow Color", 'a'},        {"Current Item Color", 'C'},   {"Selection Bar Color", 'e'},
        {"Select Window Color", 'l'}, {"Select Window Border", 'n'}, {"Prompt Message Color", 'P'},
        {"Error Message Color", 'r'}, {"Key Defination Color", 'K'}, {"Menu Border Color", 'M'},
        {"Menu Window Color", 'u'},   {"Menu Text Color", 'x'},      {"Menu Select Character Color", 'o'},
        {"Menu No Select Color ", 0}, {"Menu Bar Color", 0},
    };
    // Index 0 gives row 0, tag 106 and help 206; index 19 gives row 19, tag 125 and help 225. The
    // End that follows names 106, the first colour, as the initial tag.
    for (int I = 0; I < 20; ++I)
        W.push_back(Itm(I, 1, Colors[I].Text, Colors[I].Letter, 106 + I, 8, Menu_Select<SELECT_COLORS>, 206 + I));
    // A second list, because the colour items made by the loop have to stand between the Def of
    // their menu and its End.
    std::vector<Want_T> Rest = {
        End(106, 0x22),
        Itm(3, 0, " Restore Colors To Sane Defaults", 'R', 73, Color ? 8u : 2u, Menu_Select<RESTORE_TO_SANE_COLORS>,
            173),
        Itm(4, 0, " Set Lines On Screen", 'L', 75, 1, nullptr, 175),
        Def(9, 50, 12, 75, 1, 2),
        Itm(0, 1, "25 Lines On Screen", '2', 102, 8, nullptr, 202),
        Itm(1, 1, "43/50 Lines On Screen", '5', 103, 8, nullptr, 203),
        End(1, 0x2A),
        Itm(5, 0, Reconcile ? " Reconsile Mode Off " : " Reconsile Mode On ", 'M', 74, 8, nullptr, 174),
        Itm(6, 0, " Verify Account Totals", 'V', 76, 8, nullptr, 176),
        Itm(7, 0, " Post Split Lines To Expenses", 'P', 77, 8, nullptr, 343),
        Itm(8, 0, " New Entries Start At Last Date", 'N', 260, 8, Menu_Select<TOGGLE_DATE_START>, 270),
        Itm(9, 0, " Welcome Notices At Start On", 'W', 261, 8, Menu_Select<TOGGLE_WELCOME>, 271),
        Itm(10, 0, " Date Order Month/Day/Year", 'D', 78, 8, Menu_Select<NEXT_DATE_ORDER>, 177),
        Itm(11, 0, " Scheduled Entries And What Is Due", 'E', 85, 1, nullptr, 369),
        Def(16, 50, 21, 79, 1, 4),
        Itm(0, 0, " Scheduled Entries", 'S', 78, 8, Menu_Select<SCHEDULES_LIST>, 364),
        Itm(1, 0, " What Is Due", 'W', 79, 8, Menu_Select<WHAT_IS_DUE>, 365),
        Itm(2, 0, " Days Ahead For What Is Due", 'D', 83, 8, Menu_Select<DUE_DAYS>, 366),
        Itm(3, 0, " Balance Ahead", 'B', 84, 8, Menu_Select<BALANCE_AHEAD>, 367),
        End(1, 0x2A),
        End(1, 0x2A),
        Itm(0, 33, "Reports", 'R', 4, 1, nullptr, 104),
        Desc("Write Info To Printer"),
        Def(7, 9, 23, 38, 1, 15),
        Itm(0, 0, " List Accounts", 'A', 40, 8, Menu_Select<PRT_RPTS>, 140),
        Itm(1, 0, " List Expense Codes", 'E', 41, 8, Menu_Select<PRT_RPTS>, 141),
        Itm(2, 0, " Checking Report", 'C', 42, 8, Menu_Select<PRT_RPTS>, 142),
        Itm(3, 0, " Expenses Report", 'p', 43, 8, Menu_Select<PRT_RPTS>, 143),
        Itm(4, 0, " Assets/Liabilities Report", 'L', 44, 8, Menu_Select<PRT_RPTS>, 144),
        Itm(5, 0, " Uncleared Checking Report", 'U', 45, 8, Menu_Select<PRT_RPTS>, 145),
        Itm(6, 0, " Unpaid Expenses Report", 'n', 46, 8, Menu_Select<PRT_RPTS>, 146),
        Itm(7, 0, " Uncleared Ass/Lib Report", 'c', 47, 8, Menu_Select<PRT_RPTS>, 147),
        Itm(8, 0, " Send Reports To Screen", 'S', 51, 8, Menu_Select<TOGGLE_REPORTS_CONFIRMED>, 151),
        Itm(9, 0, " Import Bank Statement", 'I', 48, 8, Menu_Select<IMPORT_STATEMENT>, 148),
        Itm(10, 0, " Export To CSV", 'x', 49, 8, Menu_Select<EXPORT_CSV>, 149),
        Itm(11, 0, " Export Journal", 'J', 50, 8, Menu_Select<EXPORT_JOURNAL>, 150),
        Itm(12, 0, " Account Register", 'R', 52, 8, Menu_Select<ACCOUNT_REGISTER>, 262),
        Itm(13, 0, " Spending By Code", 'g', 53, 8, Menu_Select<SPENDING_BY_CODE>, 158),
        Itm(14, 0, " Net Worth", 'W', 54, 8, Menu_Select<NET_WORTH>, 159),
        End(1, 0x2A),
        Itm(0, 43, "Accounts", 'A', 5, 1, Menu_Select<MAINTAIN_ACCTS>, 105),
        Desc("Add/Modify/Delete Accounts"),
        Itm(0, 54, "Expense Codes", 'E', 6, 1, Menu_Select<MAINTAIN_EXPCODES>, 106),
        Desc("Add/Modify/Delete Expense Codes"),
        End(1, 1),
    };
    W.insert(W.end(), Rest.begin(), Rest.end());
    return W;
}

// Distinct attributes, so that each one passed can be told apart.
void Distinct_Menu_Attributes()
{
    // Expect_Tree repeats these six values as literals, so a change here has to be made there too.
    Settings_Owned().MenuBorderAttr = 0x21;
    Settings_Owned().MenuWinAttr = 0x22;
    Settings_Owned().MenuTextAttr = 0x23;
    Settings_Owned().MenuSelCharAttr = 0x24;
    Settings_Owned().MenuNoSelAttr = 0x25;
    Settings_Owned().MenuBarAttr = 0x26;
}

// Compares call by call and names the position and text of the one that differs. An ASSERT here
// leaves only this function; the calling test goes on.
void Expect_Tree(const std::vector<Want_T> &Want)
{
    // Checked first, since the loop below indexes both lists with one counter.
    ASSERT_EQ(Calls.size(), Want.size());
    for (size_t I = 0; I < Want.size(); ++I) {
        const Call_T &C = Calls[I];
        const Want_T &W = Want[I];
        SCOPED_TRACE("call " + std::to_string(I) + " " + W.Kind + " \"" + W.Text + "\"");
        // Ends the comparison at the first kind that differs. From there on the two lists are out
        // of step, and the slots would be read with the wrong meaning.
        ASSERT_EQ(C.Kind, W.Kind);
        if (C.Kind == "DEF") {
            for (int K : {0, 1, 2, 3, 4, 7})
                EXPECT_EQ(C.A[K], W.A[K]) << "argument " << K;
            EXPECT_EQ(C.A[5], 0x21);       // MenuBorderAttr
            EXPECT_EQ(C.A[6], 0x22);       // MenuWinAttr
            EXPECT_EQ(C.Select, nullptr);  // no open routine
        } else if (C.Kind == "TXT") {
            EXPECT_EQ(C.A[0], W.A[0]);
            EXPECT_EQ(C.A[1], W.A[1]);
            EXPECT_EQ(C.A[2], 0x23);  // MenuTextAttr
        } else if (C.Kind == "ITM") {
            EXPECT_EQ(C.Text, W.Text);
            EXPECT_EQ(C.A[0], W.A[0]) << "row";
            EXPECT_EQ(C.A[1], W.A[1]) << "column";
            EXPECT_EQ(C.A[2], W.A[2]) << "letter";
            EXPECT_EQ(C.A[3], W.A[3]) << "tag";
            EXPECT_EQ(C.A[4], 0) << "hot key";
            EXPECT_EQ(C.A[5], W.A[5]) << "help";
            EXPECT_EQ(C.Mask, W.Mask) << "mask";
            EXPECT_EQ(C.Select, W.Select) << "select routine";
        } else if (C.Kind == "ITX") {
            EXPECT_EQ(C.Text, W.Text);
        } else {
            EXPECT_EQ(C.A[0], W.A[0]) << "initial tag";
            EXPECT_EQ(C.A[1], W.A[1]) << "menu type";
            EXPECT_EQ(C.A[2], 0) << "bar width";
            EXPECT_EQ(C.A[3], 0) << "text offset";
            EXPECT_EQ(C.A[4], 0x23);
            EXPECT_EQ(C.A[5], 0x24);
            EXPECT_EQ(C.A[6], 0x25);
            EXPECT_EQ(C.A[7], 0x26);
        }
    }
}

// A data set in a private directory, opened with the main screen's windows
// on the headless backend, as the shell has it while the menu is shown.
class MenuSession : public testing::Test {
protected:
    // Optional, so that Start can make a fresh directory and TearDown can drop it before the
    // fixture itself ends.
    std::optional<testdir::TempDir> Dir;
    AllWindows_T AllWindows{};
    AllFiles_T AllFiles{};
    AllData_T AllData{};
    int16_t WasClosedOk = 0;
    // Tells TearDown whether there are open files to close. TearDown doesn't clear it.
    bool Opened = false;

    // Called by each test and not from SetUp, because the test chooses colour or mono. The
    // directory comes first, as the data files are created in it, and the files are opened before
    // the windows that are given them.
    void Start(int Mono)
    {
        Dir.emplace();
        ui_use_headless(25, Mono);
        UIINIT();
        Screen_Install_Notices();
        Create_Data_Files();
        Open_Data_Files(AllData.Totals, AllData.Header, AllFiles, &WasClosedOk);
        Open_Windows(AllFiles, Fmts(), AllWindows);
        Opened = true;
        Reset_Kit();
    }
    // The files are closed before their directory is removed. It also has to work when Start never
    // ran, which is how the tree test first calls it.
    void TearDown() override
    {
        if (Opened)
            Close_Data_Files(AllData.Totals, AllData.Header, AllFiles);
        UIEND();
        Dir.reset();
    }
    // The menu code passes the form table on without reading it.
    AllFmts_T &Fmts() { return *reinterpret_cast<AllFmts_T *>(&FmtsStorage); }
    alignas(16) unsigned char FmtsStorage[16] = {};

    uint8_t Present()
    {
        // Holds references to the fixture's objects and lives only for this call, so nothing may
        // keep a pointer to it once the menu has returned.
        Running_T R{AllData, AllFiles, Fmts(), AllWindows};
        return Present_Main_Menu(R);
    }
};

// ---- The tree ------------------------------------------------------------------------------

TEST_F(MenuSession, TheTreeIsBuiltWithTheTextsLettersTagsMasksAndHelpOfEveryItem)
{
    // Three runs: colour with the mode off, mono with it off, and colour with it on. Each differs
    // from the first in one setting.
    struct Case {
        int Mono;
        uint8_t Reconcile;
    } Cases[] = {{0, 0}, {1, 0}, {0, 1}};
    for (const Case &C : Cases) {
        SCOPED_TRACE("mono " + std::to_string(C.Mono) + " reconcile " + std::to_string(C.Reconcile));
        // Ends the previous case by hand, because each one needs its own Start with its own Mono.
        // gtest calls TearDown once more after the last case.
        TearDown();
        Opened = false;
        Start(C.Mono);
        // The tree is built inside Present, so the mode and the attributes have to be set before
        // it.
        GblRun.Reconcile.Mode = C.Reconcile;
        Distinct_Menu_Attributes();
        GetResult = 0;
        // The menu actions reach the shell's objects.
        static const void *Seen[4];
        // This local array hides the kit's counters of the same name. It is static so that the
        // lambda, which becomes a plain function pointer, can use it without a capture. It is
        // cleared for each case because the fixture's addresses stay the same, and old ones would
        // pass the checks below.
        Seen[0] = Seen[1] = Seen[2] = Seen[3] = nullptr;
        DuringRun = [] {
            // If this were null, the ASSERT would leave only the lambda; the addresses would stay
            // null and the comparisons after Present would fail.
            const Running_T *R = Menu_Running();
            ASSERT_NE(R, nullptr);
            Seen[0] = &R->AllData, Seen[1] = &R->AllFiles, Seen[2] = &R->AllFmts, Seen[3] = &R->AllWindows;
        };
        EXPECT_EQ(Present(), 2);
        EXPECT_EQ(GblIsColor, C.Mono ? 0 : 1);
        Expect_Tree(Expected_Tree(C.Mono == 0, C.Reconcile != 0));
        EXPECT_EQ(Seen[0], &AllData);
        EXPECT_EQ(Seen[1], &AllFiles);
        EXPECT_EQ(Seen[2], &Fmts());
        EXPECT_EQ(Seen[3], &AllWindows);
        // The Running_T was local to Present, so a pointer left behind would point at an object
        // that is gone.
        EXPECT_EQ(Menu_Running(), nullptr);
    }
}

// No action runs here, so the status comes from the tag alone. A tag whose own routine sets the
// status gives 2, the value every menu starts with.
TEST_F(MenuSession, TheTagThatEndsTheMenuBecomesTheMenuStatus)
{
    Start(0);
    struct Case {
        int Tag;
        uint8_t Status;
    } Cases[] = {
        {0, 2},    // Esc
        {70, 6},   // date range
        {76, 7},   // verify totals
        {100, 0},  // Exit Now
        {102, 3},  // 25 lines
        {103, 4},  // 43/50 lines
        {2, 2},    // month copy: its routine sets the status
        {40, 2},   // a report: likewise
        {106, 2},  // a colour: likewise
        {73, 2},   // restore colours: likewise
    };
    for (const Case &C : Cases) {
        Reset_Kit();
        GetResult = C.Tag;
        EXPECT_EQ(Present(), C.Status) << "tag " << C.Tag;
        // Tag 74 is not among the cases, so the mode has to stay off throughout.
        EXPECT_EQ(GblRun.Reconcile.Mode, 0) << "tag " << C.Tag;
    }
}

TEST_F(MenuSession, TheReconcileItemSwitchesTheModeBothWaysAndRedrawsTheFrame)
{
    Start(0);
    std::string Screen[2];  // the frame as drawn with the mode off and on
    // The first two rounds store the frame for mode 0 and then for mode 1; the later ones must
    // draw the same again. The 7 shows that any value other than 0 counts as on: it goes to 0, not
    // to 6 or 8.
    for (uint8_t From : {1, 0, 1, 0, 7}) {
        Reset_Kit();
        GblRun.Reconcile.Mode = From;
        GetResult = 74;
        EXPECT_EQ(Present(), 6) << int(From);
        uint8_t Now = From == 0 ? 1 : 0;
        EXPECT_EQ(GblRun.Reconcile.Mode, Now) << int(From);
        if (Screen[Now].empty())
            Screen[Now] = ui_screen_text();
        else
            EXPECT_EQ(ui_screen_text(), Screen[Now]) << int(From);
    }
    // The reconcile notice makes the two frames differ.
    EXPECT_NE(Screen[0], Screen[1]);
}

// A menu action that returns Status.
template <uint8_t Status>
uint8_t Returns(Running_T &)
{
    // The status is a template argument because Menu_Select takes its routine as one: each value
    // gives a function of its own that can be named there.
    return Status;
}

TEST_F(MenuSession, TheStatusAnActionLeavesIsReturnedUnlessTheTagDecides)
{
    Start(0);
    // MNUGET runs Action before it returns Tag. With Returns<1> and tag 100 the status is first 1,
    // and then the tag makes it 0.
    struct Case {
        void (*Action)();
        int Tag;
        uint8_t Status;
    } Cases[] = {
        {[] { Menu_Select<Returns<1>>(); }, 0, 1},              // F2 in the accounts window, then Esc
        {[] { Menu_Select<Returns<5>>(); }, 106, 5},            // a colour chosen
        {[] { Menu_Select<Returns<6>>(); }, 40, 6},             // a report printed
        {[] { Menu_Select<Returns<STATUS_KEEP>>(); }, 106, 2},  // the picker left with Esc
        {[] { Menu_Select<Returns<1>>(); }, 100, 0},            // Exit Now decides
        // A later action's status replaces an earlier one; one that keeps
        // the status leaves it.
        {[] { Menu_Select<Returns<5>>(), Menu_Select<Returns<STATUS_KEEP>>(); }, 0, 5},
        {[] { Menu_Select<Returns<5>>(), Menu_Select<Returns<2>>(); }, 0, 2},
    };
    // The cases share one session, so their order tests something too: the one with STATUS_KEEP
    // follows one that ended with 6 and still gives 2, so a status isn't carried from one menu to
    // the next.
    for (const Case &C : Cases) {
        Reset_Kit();
        DuringRun = C.Action;
        GetResult = C.Tag;
        EXPECT_EQ(Present(), C.Status) << "tag " << C.Tag;
    }
    // Every menu starts again from "nothing to do".
    Reset_Kit();
    EXPECT_EQ(Present(), 2);
}

// ---- Failures while building --------------------------------------------------------------

// Runs Body in a death test's child on a headless kit.  A fatal error shows
// its window and waits for a key; the script has none, so the child writes
// the screen with the fatal error window to standard error and ends with 1.
void Run_Until_Fatal(void (*Body)())
{
    ui_use_headless(25, 0);
    UIINIT();
    Screen_Install_Notices();
    // ui_script_end is thrown when a key is wanted and the script has run out, which is how the
    // wait in the fatal error window is noticed.
    try {
        Body();
    } catch (const ui_script_end &) {
        std::fputs(ui_screen_text().c_str(), stderr);
        // _exit doesn't flush the stdio buffers, so this makes sure that the parent gets the text
        // it matches.
        std::fflush(stderr);
        _exit(1);
    }
    // Reached only if Body returns without a fatal error. The code 0 then fails the test, which
    // expects 1.
    _exit(0);
}

// The fatal error window's lines: the operation, the kit's message, the
// failing call and the identifier of the menu or item.
std::string Fatal_Pattern(const char *Func, const char *Call, const char *Id)
{
    // The call and the identifier must stand on two adjoining lines, since [^\n]* can't cross a
    // line end. The spaces around them make the match exact: CS_1 doesn't match a line that names
    // CS_11.
    return std::string(Func) + ".*\n[^\n]* " + Call + " [^\n]*\n[^\n]* " + Id + " ";
}

// The current case is a global because the body passed to Run_Until_Fatal is a plain function
// pointer and can't capture the loop variable.
struct Failure_T {
    const char *Kind;
    int At;
    const char *Call;
    const char *Id;
} CurFailure;

TEST(MenuBuildFailure, AFailingKitCallIsFatalAndNamesTheMenuOrItem)
{
    // At counts calls of one kind across the whole tree, from 0. ITM 0 is Terminate, 1 and 2 are
    // its submenu, 3 is Backups, 4 to 8 its items, 9 is Options, and so 13 is the first colour.
    // Inner menus end first, so END 0 is TRM1 and END 7 is MM. An identifier can belong to two
    // items: CS_11 to 22 and 23, CS_19 to 31 and 32. An item added to the tree shifts every later
    // number.
    const Failure_T Cases[] = {
        {"DEF", 0, "MnuDef", "MM"},      {"TXT", 0, "MnuTxt", "MM"},       {"ITM", 0, "MnuItm", "MM_1"},
        {"ITX", 0, "ItmTxt", "MM_1"},    {"DEF", 1, "MnuDef", "TRM1"},     {"ITM", 1, "MnuItm", "TRM1Y"},
        {"ITM", 2, "MnuItm", "TRM1N"},   {"END", 0, "MnuEnd", "TRM1"},     {"ITM", 4, "MnuItm", "BS1C"},
        {"ITM", 6, "MnuItm", "BS1R"},    {"ITM", 7, "MnuItm", "BS1T"},     {"ITM", 8, "MnuItm", "BS1A"},
        {"ITM", 10, "MnuItm", "QZR1_1"}, {"ITM", 12, "MnuItm", "QZR1_5"},  {"DEF", 4, "MnuDef", "SC"},
        {"ITM", 13, "MnuItm", "CS_1"},   {"ITM", 22, "MnuItm", "CS_11"},   {"ITM", 23, "MnuItm", "CS_11"},
        {"ITM", 24, "MnuItm", "CS_12"},  {"ITM", 31, "MnuItm", "CS_19"},   {"ITM", 32, "MnuItm", "CS_19"},
        {"END", 2, "MnuEnd", "SC"},      {"ITM", 33, "MnuItm", "QZR1_6"},  {"ITM", 34, "MnuItm", "QZR1_7"},
        {"DEF", 5, "MnuDef", "QZRSL"},   {"ITM", 36, "MnuItm", "QZRSL_2"}, {"ITM", 37, "MnuItm", "QZR1_8"},
        {"ITM", 38, "MnuItm", "QZR1_9"}, {"ITM", 39, "MnuItm", "QZR1_10"}, {"ITM", 40, "MnuItm", "QZR1_11"},
        {"ITM", 41, "MnuItm", "QZR1_12"}, {"ITM", 42, "MnuItm", "QZR1_13"}, {"ITM", 43, "MnuItm", "QZR1_14"},
        {"DEF", 6, "MnuDef", "QZRSC"},   {"ITM", 44, "MnuItm", "QZRSC_1"}, {"ITM", 47, "MnuItm", "QZRSC_4"},
        {"END", 4, "MnuEnd", "QZRSC"},   {"END", 5, "MnuEnd", "QZR1"},     {"ITM", 48, "MnuItm", "MM_4"},
        {"ITM", 49, "MnuItm", "RS1_1"},  {"ITM", 56, "MnuItm", "RS1_8"},   {"ITM", 57, "MnuItm", "RS1_9"},
        {"ITM", 60, "MnuItm", "RS1_12"}, {"ITM", 61, "MnuItm", "RS1_13"},  {"ITM", 63, "MnuItm", "RS1_15"},
        {"ITM", 64, "MnuItm", "MM_5"},   {"ITX", 5, "ItmTxt", "MM_6"},     {"END", 7, "MnuEnd", "MM"},
    };
    for (const Failure_T &C : Cases) {
        CurFailure = C;
        EXPECT_EXIT(Run_Until_Fatal([] {
                        // Has to come before the two lines below, because it clears both settings.
                        Reset_Kit();
                        FailOn = CurFailure.Kind;
                        FailAt = CurFailure.At;
                        BUILD_MAIN_MENU();
                    }),
                    testing::ExitedWithCode(1), Fatal_Pattern("MENU, Building Menu", C.Call, C.Id))
            << C.Kind << " " << C.At;
    }
}

// No building call is made to fail here, so the tree is built to its end and the error comes from
// the run. The pattern asks for the failing call but for no identifier.
TEST(MenuBuildFailure, ANegativeResultOfTheMenuRunIsFatal)
{
    EXPECT_EXIT(Run_Until_Fatal([] {
                    Reset_Kit();
                    GetResult = -1;
                    static AllData_T D{};
                    static AllFiles_T F{};
                    static AllWindows_T W{};
                    alignas(16) static unsigned char Fm[16] = {};
                    Running_T R{D, F, *reinterpret_cast<AllFmts_T *>(Fm), W};
                    Present_Main_Menu(R);
                }),
                testing::ExitedWithCode(1), "Present_Main_Menu.*\n[^\n]* MnuGet ");
}

}  // namespace
