// Drawing of the main screen through the kit's headless backend: frame and
// junctions, column titles, key-help line, reconcile notice, binding,
// register lines, highlighting, record forms, expanding and closing.
#include "tests/screen/fixture.h"

#include "app/commands.h"
#include "screen/winpriv.h"
#include "screen/notice.h"
#include "store/reconcile.h"
#include "tests/settingsfix.h"

namespace {

// CP437 glyphs for left, down, right and up, in the order the key-help line prints them. The table
// below compares them as plain bytes.
const std::string Arrows = "\x1b\x19\x1a\x18";

// Base of the drawing tests. Open prepares the kit and the data through Start and then draws the
// empty main screen; a test fills AD or binds a window with Make_Active, calls the drawing routine
// and reads the result back from the headless screen. Screen positions count from 0 and include
// the frame.
class MainScreen : public ScreenTest {
protected:
    // Rows is the height to draw at. The simulated display gets 50 lines for both 43 and 50,
    // because a 25-line display refuses the switch to 43 (see SetLines below).
    void Open(int Rows = 25)
    {
        Start(Rows < 43 ? 25 : 50, Rows);
        // The key-help line shows the hints of the shell's command table.
        Set_Key_Line_Hints(Command_Key_Line);
        // Has to come after Start, which sets up the settings, the layout and the accounts and
        // clears the reconcile mode.
        Open_Windows(AF, Fmts(), AW);
    }
};

// Builds the expected text of a centred title. When the blanks are uneven the extra one goes to
// the right: " Deposits " has 10 characters, so in 19 columns it gets 4 blanks before and 5 after.
// Title must not be longer than Width, since a negative blank count would turn into a huge size.
std::string Centred(const std::string &Title, int Width)
{
    int F = (Width - static_cast<int>(Title.size())) / 2;
    return std::string(F, ' ') + Title + std::string(Width - F - Title.size(), ' ');
}

TEST_F(MainScreen, FrameLinesJoinWithJunctions)
{
    Open();
    struct Cell {
        int Row, Col;
        unsigned char Ch;
    };
    // Samples each corner, the junctions where the column separators at 20, 40 and 60 meet the
    // lines at rows 2, 9 and 16, and some plain stretches between them. Row 9 stops at column 20
    // and row 16 at column 60, while the checks separator goes on below, hence the upright at row
    // 20.
    const Cell Cells[] = {
        {2, 0, BOX_TL},  {2, 20, BOX_TT},  {2, 40, BOX_TT}, {2, 60, BOX_TT},  {2, 79, BOX_TR},  {2, 10, BOX_H},
        {5, 0, BOX_V},   {5, 20, BOX_V},   {5, 40, BOX_V},  {5, 60, BOX_V},   {5, 79, BOX_V},   {9, 0, BOX_LT},
        {9, 10, BOX_H},  {9, 20, BOX_RT},  {16, 0, BOX_LT}, {16, 20, BOX_BT}, {16, 40, BOX_BT}, {16, 50, BOX_H},
        {16, 59, BOX_H}, {16, 60, BOX_RT}, {20, 60, BOX_V}, {24, 0, BOX_BL},  {24, 79, BOX_BR},
    };
    for (const Cell &c : Cells)
        EXPECT_EQ(ui_screen_char(c.Row, c.Col), c.Ch) << "row " << c.Row << " col " << c.Col;
    EXPECT_EQ(ui_screen_attr(2, 0), CurSettingsRecord.BorderAttr);
}

// The line above the expenses window meets the checks window's line in a
// junction on every screen height.
TEST_F(MainScreen, ExpensesLineMeetsTheChecksLine)
{
    for (int Rows : {25, 43, 50}) {
        // Row of the line above the expenses window for each height. The cells checked are the
        // line's last piece, the junction, the separator below it, and a blank at column 61, which
        // shows that the line does not run on into the checks window.
        const int Row = Rows == 25 ? 16 : Rows == 43 ? 28 : 33;
        Open(Rows);
        EXPECT_EQ(ui_screen_char(Row, 59), BOX_H) << Rows << " lines";
        EXPECT_EQ(ui_screen_char(Row, 60), BOX_RT) << Rows << " lines";
        EXPECT_EQ(ui_screen_char(Row + 1, 60), BOX_V) << Rows << " lines";
        EXPECT_EQ(ui_screen_char(Row, 61), ' ') << Rows << " lines";
        // Each pass starts the kit anew, so it has to be shut down here. TearDown then calls UIEND
        // once more after the last pass.
        UIEND();
    }
}

// The expected widths are those inside the borders: 19 columns for the narrow windows, 18 for
// checks and 58 for expenses. The dates in the expenses title are the range Start puts into the
// settings; that title is 44 characters with its outer blanks, which leaves 7 blanks on each side.
TEST_F(MainScreen, ColumnTitlesAreCentredOverTheirWindows)
{
    Open();
    EXPECT_EQ(Bytes(3, 1, 19), Centred(" Asset/Liability ", 19));
    EXPECT_EQ(Bytes(10, 1, 19), Centred(" Other Chk Entry ", 19));
    EXPECT_EQ(Bytes(3, 21, 19), Centred(" Deposits ", 19));
    EXPECT_EQ(Bytes(3, 41, 19), Centred(" Withdrawles ", 19));
    EXPECT_EQ(Bytes(3, 61, 18), Centred(" Checks ", 18));
    // 40 characters in 58 columns: 9 blanks before and after.
    EXPECT_EQ(Bytes(17, 1, 58),
              std::string(7, ' ') + " Expenses for 01/01/1993 through 12/31/1993 " + std::string(7, ' '));
    EXPECT_EQ(ui_screen_attr(3, 5), CurSettingsRecord.TitleAttr);
    EXPECT_EQ(ui_screen_attr(17, 1), CurSettingsRecord.TitleAttr);
}

// The titles at the top stay on row 3 on a taller screen, while the title of window 2 moves down
// from row 10 to row 18 and the key-help line follows the bottom border to row 49.
TEST_F(MainScreen, TitleRowsFollowTallerScreens)
{
    Open(50);
    EXPECT_EQ(Bytes(3, 61, 18), Centred(" Checks ", 18));
    EXPECT_EQ(Bytes(18, 1, 19), Centred(" Other Chk Entry ", 19));  // window 2 starts on row 19
    EXPECT_EQ(ui_screen_char(49, 0), BOX_BL);
    EXPECT_EQ(Bytes(49, 7, 7), "F1=Help");
}

// Print_Title ends the program with exit code 1 when the title does not fit. EXPECT_EXIT runs the
// block in a child process, so neither the exit nor the queued key reaches the other tests.
TEST_F(MainScreen, ExpensesTitleTooWideIsFatal)
{
    Open();
    WCords_T Narrow = AW.WEc;
    // Works on a copy of the coordinates, leaving AW unchanged. A right edge only 30 columns from
    // the left cannot hold the 44-character title.
    Narrow.Right = static_cast<uint8_t>(Narrow.Left + 30);
    // The ESC is queued beforehand so that a wait for a key could end instead of blocking the
    // child. The empty pattern accepts whatever is written to stderr.
    EXPECT_EXIT(
        {
            ui_script_keys({KC_ESC});
            Print_Title(AW.SCR, &Narrow, 6);
        },
        testing::ExitedWithCode(1), "");
}

// One key-help line to check: the window and reconcile mode that select it, texts that must start
// at exact columns, and texts that must not occur anywhere in the row. Hints that are in neither
// list go unchecked.
struct KeyLineCase {
    const char *Name;
    int WindowNo;
    uint8_t Reconcile;
    std::vector<std::pair<int, std::string>> Texts;  // column, text
    std::vector<std::string> Absent;
};

// The columns follow from centring the hints in 80 columns. For the registers the hints with
// single blanks between them take 66 characters, which leaves 7 on each side, so F1=Help starts at
// 7 and F2=Menu at 7 + 7 + 1 = 15. Adding or rewording a hint therefore shifts the whole row.
const KeyLineCase KeyLines[] = {
    {"registers",
     WIN_WC,
     0,
     {{7, "F1=Help"},
      {15, "F2=Menu"},
      {23, "F3=WSize"},
      {32, "Ins"},
      {36, "Del"},
      {40, "Home"},
      {45, "End"},
      {49, "PgUp"},
      {54, "PgDn"},
      {59, "Enter=Mod"},
      {69, Arrows}},
     {}},
    {"reconcile",
     WIN_WD,
     1,
     {{4, "F1=Help"},
      {12, "F2=RecOff"},
      {22, "F3=WSize"},
      {31, "F4=Cleared"},
      {42, "Home"},
      {56, "PgDn"},
      {61, "Enter=Mod"},
      {71, Arrows}},
     {"Del", "Ins", "F2=Menu"}},
    {"accounts", WIN_WA, 0, {{6, "F1=Help"}, {14, "F2=Select"}, {24, "F3=WSize"}}, {"F2=Menu"}},
    {"expense codes", WIN_WEC, 0, {{6, "F1=Help"}, {15, "F3=WSize"}}, {"F2"}},
    {"selection",
     WIN_SELECT,
     0,
     {{6, "F1=Help"}, {19, "Enter=Select"}, {37, "Home"}, {47, "End"}, {56, "ESC=Back"}, {70, Arrows}},
     {"Ins", "F3"}},
};

// All cases are printed over one another on the same screen. The Absent texts thus also show that
// the previous line was wiped: F2=Menu from the registers must be gone when the reconcile line
// appears.
TEST_F(MainScreen, KeyHelpLine)
{
    Open();
    for (const KeyLineCase &c : KeyLines) {
        SCOPED_TRACE(c.Name);
        // The mode is a global that selects the hints, so it is set for every case before
        // printing; otherwise the reconcile case would carry over into the next one.
        GblRun.Reconcile.Mode = c.Reconcile;
        MainW_Print_Choices(AW, static_cast<int16_t>(c.WindowNo));
        const std::string Row = Bytes(24, 0, 80);
        for (const auto &[Col, Text] : c.Texts) {
            EXPECT_EQ(Row.substr(Col, Text.size()), Text) << "column " << Col;
            EXPECT_EQ(ui_screen_attr(24, Col), CurSettingsRecord.KeyDefAttr);
        }
        for (const std::string &a : c.Absent)
            EXPECT_EQ(Row.find(a), std::string::npos) << a;
        // The frame corners stay.
        EXPECT_EQ(ui_screen_char(24, 0), BOX_BL);
        EXPECT_EQ(ui_screen_char(24, 79), BOX_BR);
    }
}

// The notice replaces part of the right border, one character per row. First equals (Rows -
// length) / 2 + 1: 16 characters on 25 lines give 4 + 1 = 5, and the spaced form of 28 characters
// gives 8 on 43 lines and 12 on 50.
TEST_F(MainScreen, ReconcileNoticeDownTheRightEdge)
{
    struct {
        int Rows;
        const char *Notice;
        int First;
    } Cases[] = {
        {25, " Reconsile Mode ", 5}, {43, " R e c o n s i l e  M o d e ", 8}, {50, " R e c o n s i l e  M o d e ", 12}};
    for (const auto &c : Cases) {
        SCOPED_TRACE(c.Rows);
        // Open cannot be used here: Start resets the reconcile mode and Open_Windows draws the
        // notice, so the mode has to be set between the two calls.
        Start(c.Rows < 43 ? 25 : 50, c.Rows);
        GblRun.Reconcile.Mode = 1;
        Open_Windows(AF, Fmts(), AW);
        const int Len = static_cast<int>(std::strlen(c.Notice));
        std::string Down;
        for (int r = c.First; r < c.First + Len; ++r)
            Down += static_cast<char>(ui_screen_char(r, 79));
        EXPECT_EQ(Down, c.Notice);
        EXPECT_EQ(ui_screen_attr(c.First + 1, 79), CurSettingsRecord.TitleAttr);
        // The cells just above and just below the notice must still be border, which pins down
        // both its start and its length.
        EXPECT_EQ(ui_screen_char(c.First - 1, 79), BOX_V);
        EXPECT_EQ(ui_screen_char(c.First + Len, 79), BOX_V);
        UIEND();
    }
}

// The registers are empty and no totals have been supplied, so each amount reads 0.00. At row 9,
// column 9 a visible list would put its double corner; finding the frame's single line there shows
// that the list is hidden.
TEST_F(MainScreen, MainWindowsShowStatusAndKeepListsHidden)
{
    Open();
    Display_Main_Windows(AD, AF, Fmts(), AW);
    const std::string Top = Bytes(0, 0, 80), Second = Bytes(1, 0, 80);
    EXPECT_NE(Top.find("Checking Balance       0.00,  Cleared       0.00,  Ass/Lib       0.00"), std::string::npos)
        << Top;
    EXPECT_NE(Second.find("Total Expenses       0.00,  Paid       0.00,  Unpaid       0.00"), std::string::npos)
        << Second;
    EXPECT_EQ(ui_screen_attr(0, 0), CurSettingsRecord.StatusAttr);
    // The accounts list (rows 9 to 23 from column 9) is not on the screen.
    EXPECT_EQ(ui_screen_char(9, 9), BOX_H);
    EXPECT_EQ(ui_screen_char(12, 9), ' ');
    EXPECT_EQ(Bytes(3, 61, 18), Centred(" Checks ", 18));
}

// Display_Main_Windows also writes into the two hidden lists. After it only Make_Active is called,
// so the text that appears must have been drawn while the windows were hidden.
TEST_F(MainScreen, HiddenListsAreBroughtUpToDate)
{
    Open();
    std::strcpy(AItems[0].ShortDesc, "First Bank");
    std::strcpy(AItems[1].ShortDesc, "Household");
    // LastItem is the index of the last entry, not a count: 1 means two accounts, and 0 further
    // down means one expense code.
    AD.WAData.LastItem = 1;
    std::strcpy(ECItems[0].ExpCode, "F");
    std::strcpy(ECItems[0].ExpCodeDesc, "Food");
    AD.WECData.LastItem = 0;
    Display_Main_Windows(AD, AF, Fmts(), AW);
    EXPECT_EQ(ui_screen_char(9, 9), BOX_H);
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WA);
    EXPECT_EQ(Bytes(10, 10, 13), " First Bank  ");
    EXPECT_EQ(Bytes(11, 10, 12), " Household  ");
    // Handle 0 means the active window, here the accounts list. Both lists occupy the same place
    // on the screen, so the first is hidden before the second is bound.
    WHIDE_(0, 1);
    Make_Active(AD, AW, B, WIN_WEC);
    EXPECT_EQ(Bytes(10, 10, 8), " F Food ");
}

TEST_F(MainScreen, StatusWindowAmounts)
{
    Open();
    // Amounts are whole cents, so -123456 prints as -1234.56. Paid is not stored but worked out as
    // total less unpaid: 1000 - 2550 = -1550, shown as -15.50.
    int32_t Bal = -123456, Clr = 500, AL = 99, Tot = 1000, Unpaid = 2550;
    // Totals holds pointers, so these locals must stay alive until the window has been drawn.
    AD.Totals = {&Bal, &Clr, &AL, &Tot, &Unpaid};
    Display_Status_Window(AD, Fmts(), AW);
    EXPECT_EQ(Bytes(0, 0, 80), Centred("Checking Balance   -1234.56,  Cleared       5.00,  Ass/Lib       0.99", 80));
    // Unpaid beyond the total gives a negative Paid.
    EXPECT_EQ(Bytes(1, 0, 80), Centred("Total Expenses      10.00,  Paid     -15.50,  Unpaid      25.50", 80));
}

// Compares addresses rather than values: a bound window points straight into AD, AW and the layout
// variables, so a change made through it is seen by the rest of the program.
TEST_F(MainScreen, MakeActiveBindsEveryWindow)
{
    Open();
    struct {
        int WNo;
        uint8_t *Height, *Width, *ItemHeight, *Items;
        int16_t *Cur;
        int16_t *Handle, *FormHandle;
        WCords_T *Cords, *FormCords;
        bool HasAccount;
    } Cases[] = {
        {1, &GblLayout.WalHgt, &WAL_WIDTH, &WAL_ITEM_HEIGHT, &WAL_ITEMS, &AD.WALData.CurItem, &AW.WAL, &AW.WEMDAL,
         &AW.WALc, &AW.WEMDALc, true},
        {2, &WOE_HEIGHT, &WOE_WIDTH, &WOE_ITEM_HEIGHT, &WOE_ITEMS, &AD.WOEData.CurItem, &AW.WOE, &AW.WEMDOE, &AW.WOEc,
         &AW.WEMDOEc, true},
        {3, &WD_HEIGHT, &WD_WIDTH, &WD_ITEM_HEIGHT, &WD_ITEMS, &AD.WDData.CurItem, &AW.WD, &AW.WEMDD, &AW.WDc,
         &AW.WEMDDc, true},
        {4, &WOW_HEIGHT, &WOW_WIDTH, &WOW_ITEM_HEIGHT, &WOW_ITEMS, &AD.WOWData.CurItem, &AW.WOW, &AW.WEMDOW, &AW.WOWc,
         &AW.WEMDOWc, true},
        {5, &WC_HEIGHT, &WC_WIDTH, &WC_ITEM_HEIGHT, &WC_ITEMS, &AD.WCData.CurItem, &AW.WC, &AW.WEMDC, &AW.WCc,
         &AW.WEMDCc, true},
        {6, &GblLayout.WeHgt, &WE_WIDTH, &WE_ITEM_HEIGHT, &WE_ITEMS, &AD.WEData.CurItem, &AW.WE, &AW.WEMDE, &AW.WEc,
         &AW.WEMDEc, true},
        {7, &WA_HEIGHT, &WA_WIDTH, &WA_ITEM_HEIGHT, &WA_ITEMS, &AD.WAData.CurItem, &AW.WA, &AW.WEMDA, &AW.WAc,
         &AW.WEMDAc, false},
        {8, &WEC_HEIGHT, &WEC_WIDTH, &WEC_ITEM_HEIGHT, &WEC_ITEMS, &AD.WECData.CurItem, &AW.WEC, &AW.WEMDEC, &AW.WECc,
         &AW.WEMDECc, false},
    };
    for (const auto &c : Cases) {
        SCOPED_TRACE(c.WNo);
        ActiveWindow_T B{};
        Make_Active(AD, AW, B, static_cast<int16_t>(c.WNo));
        EXPECT_EQ(B.WindowNo, c.WNo);
        // Record forms are numbered 30 above their window, which gives 31 to 38.
        // CloseAllWindowsAndCleanUp walks that range.
        EXPECT_EQ(B.WEMDWindowNo, c.WNo + 30);
        EXPECT_EQ(B.WindowHeight, c.Height);
        EXPECT_EQ(B.WindowWidth, c.Width);
        EXPECT_EQ(B.ItemHeight, c.ItemHeight);
        EXPECT_EQ(B.WindowItems, c.Items);
        EXPECT_EQ(B.CurItem, c.Cur);
        // Depends on LastItem being stored directly after CurItem in each data record. Putting a
        // field between them breaks this check.
        EXPECT_EQ(B.LastItem, c.Cur + 1);
        EXPECT_EQ(B.WindowHandle, c.Handle);
        EXPECT_EQ(B.WEMDWindowHandle, c.FormHandle);
        EXPECT_EQ(B.WCords, c.Cords);
        EXPECT_EQ(B.WEMDWCords, c.FormCords);
        // The accounts and expense code lists belong to no account, so their account pointers stay
        // null and must be tested before use.
        EXPECT_EQ(B.Account != nullptr, c.HasAccount);
        EXPECT_EQ(B.AccountType != nullptr, c.HasAccount);
        // Binding also makes the window the kit's active one, so output that names no window goes
        // there.
        EXPECT_EQ(WHANDLE(), *c.Handle);
        if (c.WNo >= 7) {
            // A list shows itself when bound: its border is on the screen.
            EXPECT_EQ(ui_screen_char(9, 9), DBL_TL);
            WHIDE_(0, 1);
        }
    }
    // Number 9 has no window behind it: the number is stored but CurItem is left as it was.
    ActiveWindow_T B{};
    B.CurItem = nullptr;
    Make_Active(AD, AW, B, 9);
    EXPECT_EQ(B.WindowNo, 9);
    EXPECT_EQ(B.CurItem, nullptr);
}

// Adds three checks to the opened 25-line screen: a void one, a cleared one with a description,
// and an uncleared one. The second is the current entry, so highlighting and the record form start
// from check 101. The other registers stay empty until a test fills them.
class Registers : public MainScreen {
protected:
    void SetUp() override
    {
        Open();
        std::strcpy(CItems[0].CheckNo, "100   ");
        std::strcpy(CItems[0].Amount, "VOID");
        std::strcpy(CItems[0].Date, "010293");
        std::strcpy(CItems[0].Payee, "Grocer");
        std::strcpy(CItems[0].Cleared, "N");
        std::strcpy(CItems[1].CheckNo, "101   ");
        std::strcpy(CItems[1].Amount, "12.50");
        std::strcpy(CItems[1].Date, "010393");
        std::strcpy(CItems[1].Cleared, "Y");
        std::strcpy(CItems[1].Desc1, "Milk");
        std::strcpy(CItems[2].CheckNo, "102   ");
        std::strcpy(CItems[2].Amount, "7.00");
        std::strcpy(CItems[2].Date, "010493");
        std::strcpy(CItems[2].Cleared, "N");
        AD.WCData.LastItem = 2;
        AD.WCData.CurItem = 1;
    }
};

// A check line is 18 columns: a blank, the six-character number, the amount aligned right, and two
// blanks. VOID is aligned just like a figure. The three entries take rows 4 to 6, so row 7 has to
// be blank.
TEST_F(Registers, ChecksLinesAndVoid)
{
    Display_Window(AD, AF, Fmts(), AW, WIN_WC);
    EXPECT_EQ(Bytes(4, 61, 18), std::string(" 100   ") + "     VOID  ");
    EXPECT_EQ(Bytes(5, 61, 18), std::string(" 101   ") + "    12.50  ");
    EXPECT_EQ(Bytes(7, 61, 18), std::string(18, ' '));
}

// The window is filled with X before each drawing, so a row that is merely skipped would show up.
// First LastItem is -1 and all 12 rows must be blanked; then two deposits are drawn and the 10
// rows below them must be blanked.
TEST_F(Registers, EmptyAndShortRegistersAreCleared)
{
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WD);
    for (int r = 0; r < 12; ++r)
        WPRINTS(r, 0, CurSettingsRecord.WindowAttr, "XXXXXXXXXXXXXXXXXXX");
    Display_Act_Window(AD, B);
    for (int r = 4; r <= 15; ++r)
        EXPECT_EQ(Bytes(r, 21, 19), std::string(19, ' ')) << "row " << r;

    for (int r = 0; r < 12; ++r)
        WPRINTS(r, 0, CurSettingsRecord.WindowAttr, "XXXXXXXXXXXXXXXXXXX");
    // Row 2 of OItems is the deposits register, following the order in which Start binds the four.
    // Dates are stored as MMDDYY, so 123192 is shown as 12/31/92.
    std::strcpy(OItems[2][0].Date, "123192");
    std::strcpy(OItems[2][0].Amount, "-3.25");
    std::strcpy(OItems[2][1].Date, "010193");
    std::strcpy(OItems[2][1].Amount, "1234.00");
    AD.WDData.LastItem = 1;
    Display_Act_Window(AD, B);
    EXPECT_EQ(Bytes(4, 21, 19), " 12/31/92    -3.25 ");
    EXPECT_EQ(Bytes(5, 21, 19), " 01/01/93  1234.00 ");
    for (int r = 6; r <= 15; ++r)
        EXPECT_EQ(Bytes(r, 21, 19), std::string(19, ' ')) << "row " << r;
}

// The paid column shows Y for a paid expense and a blank instead of N for an unpaid one. Unpaid
// expense 101 also shows its check number and description.
TEST_F(Registers, ExpensesPaidMark)
{
    std::strcpy(EItems[0].Date, "020193");
    std::strcpy(EItems[0].Amount, "5.00");
    std::strcpy(EItems[0].Paid, "N");
    std::strcpy(EItems[0].CheckNo, "101   ");
    std::strcpy(EItems[0].Desc1, "Bread");
    std::strcpy(EItems[1].Date, "020293");
    std::strcpy(EItems[1].Amount, "6.00");
    std::strcpy(EItems[1].Paid, "Y");
    AD.WEData.LastItem = 1;
    Display_Window(AD, AF, Fmts(), AW, WIN_WE);
    EXPECT_EQ(Bytes(18, 1, 40), " 02/01/93     5.00   101    Bread       ");
    EXPECT_EQ(Bytes(19, 1, 20), " 02/02/93     6.00 Y");
}

// Highlighting changes only the colours of the current entry's cells. CurItem 1 is on screen row 4
// + 1 = 5; the rows above and below must keep the window colour, and unhighlighting must restore
// it over all 18 columns.
TEST_F(Registers, HighlightRecoloursTheCurrentEntry)
{
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WC);
    Display_Act_Window(AD, B);
    Highlight_CurItem(B);
    for (int c = 61; c <= 78; ++c)
        EXPECT_EQ(ui_screen_attr(5, c), CurSettingsRecord.CurItemAttr) << c;
    EXPECT_EQ(ui_screen_attr(4, 61), CurSettingsRecord.WindowAttr);
    EXPECT_EQ(ui_screen_attr(6, 61), CurSettingsRecord.WindowAttr);
    EXPECT_EQ(Bytes(5, 61, 7), " 101   ");  // the text stays
    Unhighlight_CurItem(B);
    for (int c = 61; c <= 78; ++c)
        EXPECT_EQ(ui_screen_attr(5, c), CurSettingsRecord.WindowAttr) << c;
}

// Expanded, the checks window has its border on rows 3 and 22 and columns 8 and 73. The 18 text
// rows between hold 9 entries of two lines each, against 20 single-line entries at normal size.
TEST_F(Registers, ExpandedChecksAndBackToNormal)
{
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WC);
    WSize_To_Expanded(AF, AW, B);
    EXPECT_EQ(AW.WCc.WSize, 3);
    EXPECT_EQ(*B.WindowItems, 9);
    Display_Act_Window(AD, B);
    Highlight_CurItem(B);
    // Entry 1 takes text rows 2 and 3 (screen rows 6 and 7), full width 64.
    for (int r : {6, 7}) {
        EXPECT_EQ(ui_screen_attr(r, 9), CurSettingsRecord.CurItemAttr);
        EXPECT_EQ(ui_screen_attr(r, 72), CurSettingsRecord.CurItemAttr);
        EXPECT_NE(ui_screen_attr(r, 73), CurSettingsRecord.CurItemAttr);
    }
    EXPECT_NE(ui_screen_attr(5, 9), CurSettingsRecord.CurItemAttr);
    EXPECT_EQ(ui_screen_char(3, 8), DBL_TL);
    EXPECT_EQ(ui_screen_char(22, 73), DBL_BR);
    // The expanded window's title uses the account's long description, whereas the record form's
    // title uses the short one.
    EXPECT_NE(Bytes(3, 8, 66).find(" Checks - First Bank Account "), std::string::npos);
    EXPECT_EQ(Bytes(6, 9, 63), " 101     01/03/93     12.50" + std::string(33, ' ') + "  Y");
    EXPECT_EQ(Bytes(7, 9, 8), "    Milk");

    Unhighlight_CurItem(B);
    WSize_To_Normal(AF, Fmts(), AW, B);
    EXPECT_EQ(AW.WCc.WSize, 0);
    EXPECT_EQ(*B.WindowItems, 20);
    // Not empty: the record form comes up beside the checks.
    EXPECT_EQ(AW.WEMDCc.WIsOpen, 1);
    EXPECT_EQ(ui_screen_char(6, 22), DBL_TL);
    EXPECT_STREQ(AW.WEMDCc.Title, " Checks - First Bank ");
    // Opening the form must not leave it active; the register gets the focus back.
    EXPECT_EQ(WHANDLE(), AW.WC);
}

// The first call opens the form by itself and fills it from the current check, writing the year
// with four digits. The second call finds the form open for a different account and has to change
// the title as well as the values.
TEST_F(Registers, RecordFormShowsFieldsAndRenamesAfterAccountChange)
{
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WC);
    Display_WEMD_Record(AD, AF, Fmts(), B);
    EXPECT_EQ(WHANDLE(), AW.WC);
    EXPECT_EQ(Bytes(7, 23, 16), "  Check Number  ");
    EXPECT_EQ(Bytes(7, 40, 6), "101   ");
    EXPECT_EQ(Bytes(8, 40, 10), "01/03/1993");
    EXPECT_EQ(Bytes(9, 40, 5), "12.50");
    EXPECT_EQ(Bytes(15, 27, 4), "Milk");
    EXPECT_NE(Bytes(6, 22, 38).find(" Checks - First Bank "), std::string::npos);

    // The register now shows another checking account.
    AD.WCData.Account = 1;
    // Moves to the void check, which has no description. Reading 8 columns where the 5 of 12.50
    // stood, and the place of Milk, shows that no old text is left behind.
    AD.WCData.CurItem = 0;
    Display_WEMD_Record(AD, AF, Fmts(), B);
    EXPECT_STREQ(AW.WEMDCc.Title, " Checks | Credit Union ");
    EXPECT_NE(Bytes(6, 22, 38).find(" Checks | Credit Union "), std::string::npos);
    EXPECT_EQ(AW.WEMDCc.DispAcct, 1);
    EXPECT_EQ(Bytes(9, 40, 8), "VOID    ");  // the old value was cleared
    EXPECT_EQ(Bytes(15, 27, 4), "    ");
}

// Each form is opened on its own and must become active. Accounts are found by number and type
// together: number 0 is House, First Bank or Household depending on the register's type.
TEST_F(Registers, RecordFormTitlesAndLabels)
{
    struct {
        int WNo;
        const char *Title;
        const char *FirstLabel;
    } Cases[] = {
        {1, " Ass / Lib - House ", "  Date"},           {2, " Other Entrys - First Bank ", "  Date"},
        {3, " Deposits - First Bank ", "  Date"},       {4, " Withdrawles - First Bank ", "  Date"},
        {5, " Checks - First Bank ", "  Check Number"}, {6, " Expenses - Household ", "  Date"},
        {7, " Current Account ", "  Acct Type"},        {8, " Curent Expense Code ", "  Exp Code"},
    };
    for (const auto &c : Cases) {
        SCOPED_TRACE(c.WNo);
        ActiveWindow_T B{};
        Make_Active(AD, AW, B, static_cast<int16_t>(c.WNo));
        Open_WEMD_Window(AF, Fmts(), B);
        WCords_T &F = *B.WEMDWCords;
        EXPECT_EQ(F.WIsOpen, 1);
        EXPECT_STREQ(F.Title, c.Title);
        EXPECT_EQ(WHANDLE(), *B.WEMDWindowHandle);
        EXPECT_EQ(ui_screen_char(F.Top, F.Left), DBL_TL);
        EXPECT_NE(Bytes(F.Top, F.Left, F.Right - F.Left + 1).find(c.Title), std::string::npos);
        EXPECT_EQ(Bytes(F.Top + 1, F.Left + 1, static_cast<int>(std::strlen(c.FirstLabel))), c.FirstLabel);
        // The two lists have no account, and their pointers are null here.
        if (c.WNo <= 6) {
            EXPECT_EQ(F.DispAcct, *B.Account);
            EXPECT_EQ(F.DispAcctTp, *B.AccountType);
        }
        // Closes the form, which the check above has shown to be active. WCLOSE is given no
        // coordinates record, so the open flag is cleared by hand.
        WCLOSE();
        F.WIsOpen = 0;
        if (c.WNo >= 7)
            WHIDE_(*B.WindowHandle, 1);
    }
}

// Leaves one form visible and one hidden, then expects Close_All_Windows to clear the open flag of
// every form and to leave no window active. Clean_Up must then put the saved screen back and reset
// the pointer.
TEST_F(Registers, CloseAllWindowsAndCleanUp)
{
    const std::string Before = ui_screen_text();
    // Before and the saved image are taken from the same screen, before any form is raised, so the
    // final comparison shows whether Clean_Up restored it.
    unsigned char *Saved = VSAVE_(1, nullptr);
    AW.SavedScreen = Saved;
    AW.SavedDepth = 25;
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WC);
    Raise_WEMD(AF, Fmts(), B);
    ASSERT_EQ(AW.WEMDCc.WIsOpen, 1);
    Make_Active(AD, AW, B, WIN_WD);
    Raise_WEMD(AF, Fmts(), B);
    WACTIV(AW.WEMDD);
    WHIDE_(0, 1);  // a hidden form is closed too
    Close_All_Windows(AW);
    EXPECT_EQ(WHANDLE(), 0);
    for (int r = 31; r <= 38; ++r)
        EXPECT_EQ(Win_Cords(AW, r)->WIsOpen, 0);
    ASSERT_EQ(CURPUSH(0, 0, 0, 0), 0);
    Clean_Up(AW);
    EXPECT_EQ(AW.SavedScreen, nullptr);
    EXPECT_EQ(ui_screen_text(), Before);
}

// A hidden form counts as open and must really be closed, not just marked closed. The second call
// passes a handle the kit has just refused and must leave the active register alone.
TEST_F(Registers, CloseIfOpen)
{
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WC);
    Raise_WEMD(AF, Fmts(), B);
    WACTIV(AW.WEMDC);
    WHIDE_(0, 1);
    Close_If_Open(AW.WEMDC, &AW.WEMDCc);
    EXPECT_EQ(AW.WEMDCc.WIsOpen, 0);
    EXPECT_EQ(WACTIV(AW.WEMDC), -1);      // the handle is gone
    Close_If_Open(AW.WEMDC, &AW.WEMDCc);  // closed already: nothing happens
    EXPECT_EQ(WHANDLE(), AW.WC);          // the register below is active again
}

// Does without the fixture because it needs two different displays, so it starts and ends the kit
// itself. On the 50-line display 43, 50 and 25 succeed; on the 25-line display 43 and 50 are
// refused.
TEST(SetLines, SucceedsExactlyForAvailableModes)
{
    ui_use_headless(50, 0);
    ASSERT_EQ(UIINIT(), 0);
    Screen_Install_Notices();
    // A value other than 0, so that the 0 found after the switch must have been written by
    // Set_Lines.
    _MouCtl.mopt = 0xFF;
    EXPECT_EQ(Set_Lines(43), 0);
    EXPECT_EQ(_VidCtl.vdep, 43);
    EXPECT_EQ(_MouCtl.mopt, 0);
    EXPECT_EQ(Set_Lines(50), 0);
    EXPECT_EQ(_VidCtl.vdep, 50);
    EXPECT_NE(Set_Lines(30), 0);  // not a mode of the display
    EXPECT_NE(Set_Lines(0), 0);
    // The refused heights must leave the last valid mode in place.
    EXPECT_EQ(_VidCtl.vdep, 50);
    EXPECT_EQ(Set_Lines(25), 0);
    UIEND();

    ui_use_headless(25, 0);
    ASSERT_EQ(UIINIT(), 0);
    Screen_Install_Notices();
    EXPECT_NE(Set_Lines(50), 0);
    EXPECT_NE(Set_Lines(43), 0);
    EXPECT_EQ(_VidCtl.vdep, 25);
    UIEND();
}

}  // namespace
