// Line-item, record and status display through the kit's headless backend:
// every window's line in normal and expanded size, fields clipped at their
// columns, the record forms with their values and attributes, and the
// status window with positive, negative and overflowing totals.
#include "tests/screen/fixture.h"

#include <climits>

#include "screen/winpriv.h"

namespace {

// An odd column left over goes to the right: a text of 69 in a width of 80 gets 5 blanks before it
// and 6 after. Text must not be longer than Width, because the right-hand count is unsigned and
// would wrap to a huge number.
std::string Centred(const std::string &Text, int Width)
{
    int F = (Width - static_cast<int>(Text.size())) / 2;
    return std::string(F, ' ') + Text + std::string(Width - F - Text.size(), ' ');
}

// Text padded with blanks on the right (left-aligned) or left (right-aligned)
// to Width.
std::string L(const std::string &Text, size_t Width)
{
    return Text + std::string(Width > Text.size() ? Width - Text.size() : 0, ' ');
}
// A text longer than Width comes back whole, not cut, so an expected value that is too long makes
// the comparison fail.
std::string R(const std::string &Text, size_t Width)
{
    return std::string(Width > Text.size() ? Width - Text.size() : 0, ' ') + Text;
}

// The array size is deduced from the field, so a text that is too long is cut to N-1 characters
// and the closing NUL still fits. Tests that need a field without its NUL use memset and memcpy
// instead.
template <size_t N>
void Set(char (&Field)[N], const char *Text)
{
    std::snprintf(Field, N, "%s", Text);
}

// Opens the windows afresh for each test. The usual order is Bind, Scribble, draw, then Row: Bind
// makes the window active, Scribble depends on that, and Row reads the result back from the
// screen.
class Display : public ScreenTest {
protected:
    void SetUp() override
    {
        Start();
        Open_Windows(AF, Fmts(), AW);
    }

    // Binds window WNo, expanded when asked, and leaves it active.
    void Bind(ActiveWindow_T &B, int WNo, bool Expanded)
    {
        // The window is bound first, because the change to expanded size works on the window B
        // refers to.
        Make_Active(AD, AW, B, static_cast<int16_t>(WNo));
        if (Expanded)
            WSize_To_Expanded(AF, AW, B);
    }

    // One text row of the bound window as the screen shows it.
    static std::string Row(const ActiveWindow_T &B, int R)
    {
        const WCords_T &C = *B.WCords;
        // A window in expanded size has a border, and those from WIN_WA on have one in both sizes.
        // The text then starts one row down and one column in, so without this step Row would read
        // the frame.
        const bool Border = C.WSize != 0 || B.WindowNo >= WIN_WA;
        const int Top = C.Top + (Border ? 1 : 0), Left = C.Left + (Border ? 1 : 0);
        return Bytes(Top + R, Left, *B.WindowWidth);
    }

    // Fills every text row of the bound window with X.
    static void Scribble(const ActiveWindow_T &B)
    {
        // Covering the rows with X beforehand makes both mistakes visible: a cell the drawing
        // should have blanked still shows X, and a row it should have left alone no longer does.
        const std::string X(*B.WindowWidth, 'X');
        for (int r = 0; r < *B.WindowHeight; ++r)
            WPRINTS(r, 0, CurSettingsRecord.WindowAttr, X.c_str());
    }
};

// ---- Register lines ------------------------------------------------------------

struct LineCase {
    const char *Name;
    int WNo;
    bool Expanded;
    std::vector<std::string> Rows;  // the entry's screen rows, full width
};

// Gives short names to slot 0 of the entry buffers, which is the slot most of these tests draw.
class Lines : public Display {
public:
    // Window numbers start at 1 and the buffers at 0. One item type serves windows 1 to 4, so the
    // number picks the buffer.
    WODataItem_T &O(int WNo) { return OItems[WNo - 1][0]; }
    WCDataItem_T &C() { return CItems[0]; }
    WEDataItem_T &E() { return EItems[0]; }
    WADataItem_T &A() { return AItems[0]; }
    WECDataItem_T &EC() { return ECItems[0]; }
};

TEST_F(Lines, EveryWindowInNormalAndExpandedSize)
{
    const std::string Desc30(30, 'D');
    // Amounts are right-aligned, in 8 columns in normal size and in 11 in the expanded registers
    // of windows 1 to 4, while checks and expenses stay at 8. A normal register line is a blank, 8
    // for the date, a blank, 8 for the amount and a blank, 19 in all. The paid mark N of an
    // expense is left blank in normal size and written out when expanded.
    const LineCase Cases[] = {
        {"assets, negative amount", 1, false, {L(" 12/31/92" + std::string(" ") + R("-3.25", 8), 19)}},
        {"other entries, amount filling its field", 2, false, {L(" 01/01/93 99999.99", 19)}},
        {"deposits expanded, empty description", 3, true, {L(" 02/02/93 " + R("12.50", 11) + " Y", 55)}},
        {"withdrawals expanded, negative, description",
         4,
         true,
         {L(" 02/03/93 " + R("-1234.56", 11) + " N  Rent", 55)}},
        {"checks, VOID", 5, false, {L(" 100   " + std::string(" ") + R("VOID", 8), 18)}},
        {"checks expanded, two rows",
         5,
         true,
         {L(" 100     01/02/93  " + R("VOID", 8) + "  FG    " + L("Grocer", 25) + "  N", 64),
          L("    Milk and bread", 64)}},
        {"expenses, not paid, no check number",
         6,
         false,
         {L(" 02/01/93" + std::string(" ") + R("-5.00", 8) + "   " + R("", 6) + " Bread", 58)}},
        {"expenses expanded, paid mark N",
         6,
         true,
         {L(" 02/01/93  " + R("-5.00", 8) + "  N  " + R("", 6) + "  Bread", 63)}},
        {"accounts", 7, false, {L(" House ", 19)}},
        {"accounts expanded, overflowed and negative totals",
         7,
         true,
         {L(" A  " + L("Pat Owner", 25) + "  House", 65),
          "    " + L("House on the hill", 34) + "  H  " + "**********" + "  " + L("-1234.56", 10)}},
        {"expense codes", 8, false, {L(" F Food", 49)}},
        {"expense codes expanded", 8, true, {L(" F  Food", 50)}},
    };

    for (const auto &c : Cases) {
        SCOPED_TRACE(c.Name);
        // Representative entries of every window.
        for (int w = 1; w <= 4; ++w) {
            // Gives the four registers a plain entry before the particular values below, so no
            // case depends on what an earlier one left in them.
            Set(O(w).Date, "000000");
            Set(O(w).Cleared, "N");
            Set(O(w).Desc1, "");
        }
        Set(O(1).Date, "123192");
        Set(O(1).Amount, "-3.25");
        Set(O(2).Date, "010193");
        Set(O(2).Amount, "99999.99");
        Set(O(3).Date, "020293");
        Set(O(3).Amount, "12.50");
        Set(O(3).Cleared, "Y");
        Set(O(4).Date, "020393");
        Set(O(4).Amount, "-1234.56");
        Set(O(4).Desc1, "Rent");
        Set(C().CheckNo, "100   ");
        Set(C().Date, "010293");
        Set(C().Amount, "VOID");
        Set(C().ExpCodes, "FG");
        Set(C().Payee, "Grocer");
        Set(C().Cleared, "N");
        Set(C().Desc1, "Milk and bread");
        Set(E().Date, "020193");
        Set(E().Amount, "-5.00");
        Set(E().Paid, "N");
        Set(E().CheckNo, "");
        Set(E().Desc1, "Bread");
        A().Account = 0;
        Set(A().AccountType, "A");
        Set(A().Owner, "Pat Owner");
        Set(A().ShortDesc, "House");
        Set(A().LongDesc, "House on the hill");
        Set(A().ExpCode, "H");
        // The totals are already text when they reach the display, so stars for an overflowed
        // total are shown as they come.
        Set(A().Total1, "**********");
        Set(A().Total2, "-1234.56");
        Set(EC().ExpCode, "F");
        Set(EC().ExpCodeDesc, "Food");

        ActiveWindow_T B{};
        Bind(B, c.WNo, c.Expanded);
        Scribble(B);
        *B.LastItem = 0;
        *B.CurItem = 0;
        // Slot 0 is the whole list here, as LastItem and CurItem are both 0. The row below the
        // entry must therefore keep its X.
        Display_Line_Item(AD, B, 0);
        for (size_t r = 0; r < c.Rows.size(); ++r)
            EXPECT_EQ(Row(B, static_cast<int>(r)), c.Rows[r]) << "row " << r;
        // The next entry's rows are not touched.
        EXPECT_EQ(Row(B, static_cast<int>(c.Rows.size())), std::string(*B.WindowWidth, 'X'));
        // Checks the attribute across the entry's first row, blanks included. The offset of 1
        // steps over the border under the same condition as in Row.
        for (int col = 0; col < *B.WindowWidth; ++col)
            EXPECT_EQ(ui_screen_attr(B.WCords->Top + (c.Expanded || c.WNo >= 7 ? 1 : 0),
                                     B.WCords->Left + (c.Expanded || c.WNo >= 7 ? 1 : 0) + col),
                      CurSettingsRecord.WindowAttr);

        *B.LastItem = -1;
        // With its list emptied, the window goes back to normal size, so the next case that binds
        // it starts from the same state. Several windows appear twice in the table.
        if (c.Expanded)
            WSize_To_Normal(AF, Fmts(), AW, B);
        // A handle of 0 hides the active window, so the right one has to be made active first.
        // Otherwise the list would stay on the screen for the next case.
        if (c.WNo >= 7) {
            Make_Active(AD, AW, B, static_cast<int16_t>(c.WNo));
            WHIDE_(0, 1);
        }
    }
}

// The row comes from the slot number times the rows an entry takes. Slot 2 of the one-row deposits
// is drawn at row 2, and slot 1 of the two-row expanded checks at rows 2 and 3.
TEST_F(Lines, EntriesAreDrawnAtTheirOwnRows)
{
    ActiveWindow_T B{};
    Bind(B, WIN_WD, false);
    Set(OItems[2][0].Date, "010193");
    Set(OItems[2][0].Amount, "1.00");
    Set(OItems[2][2].Date, "010393");
    Set(OItems[2][2].Amount, "3.00");
    // LastItem is the index of the last entry, not a count, so 2 stands for three entries.
    AD.WDData.LastItem = 2;
    Scribble(B);
    Display_Line_Item(AD, B, 2);
    EXPECT_EQ(Row(B, 2), L(" 01/03/93     3.00", 19));
    EXPECT_EQ(Row(B, 0), std::string(19, 'X'));
    EXPECT_EQ(Row(B, 1), std::string(19, 'X'));

    // Expanded checks: entry 1 takes rows 2 and 3.
    Bind(B, WIN_WC, true);
    Set(CItems[1].CheckNo, "101   ");
    Set(CItems[1].Date, "010393");
    Set(CItems[1].Amount, "12.50");
    Set(CItems[1].Cleared, "Y");
    Set(CItems[1].Desc1, "");
    AD.WCData.LastItem = 1;
    Scribble(B);
    Display_Line_Item(AD, B, 1);
    EXPECT_EQ(Row(B, 1), std::string(64, 'X'));
    EXPECT_EQ(Row(B, 2).substr(0, 28), " 101     01/03/93     12.50 ");
    // The second row is blank after the indent: nothing old is left over.
    EXPECT_EQ(Row(B, 3), std::string(64, ' '));
    // Row 4 would belong to entry 2, which isn't drawn, so its X must stay.
    EXPECT_EQ(Row(B, 4), std::string(64, 'X'));
}

TEST_F(Lines, LongTextsStopAtTheirField)
{
    // Fields that lost their closing NUL: every byte of the array is text.
    ActiveWindow_T B{};
    Bind(B, WIN_WE, false);
    WEDataItem_T &E = EItems[0];
    // Overwrites the closing NULs as well, so a drawing routine that looks for the end of a string
    // would run on into the next field.
    std::memset(&E, 'D', sizeof E);
    // Copies the six digits alone. The byte after them stays D, so the date has no end mark
    // either.
    std::memcpy(E.Date, "063093", 6);
    std::memcpy(E.Paid, "Y", 1);
    Set(EItems[1].Date, "070193");
    Set(EItems[1].Amount, "1.00");
    Set(EItems[1].Paid, "N");
    AD.WEData.LastItem = 1;
    Display_Line_Item(AD, B, 1);
    // The well-formed second entry is drawn first and remembered. Drawing the first one afterwards
    // must not spill into its row.
    const std::string Second = Row(B, 1);
    Display_Line_Item(AD, B, 0);
    // 58 columns exactly: amount 8 (a text too wide for them shows as
    // stars), check number 6, description 30.
    EXPECT_EQ(Row(B, 0), " 06/30/93 ******** Y DDDDDD " + std::string(30, 'D'));
    EXPECT_EQ(Row(B, 1), Second);

    // The longest short name fills the accounts list exactly.
    Bind(B, WIN_WA, false);
    std::memset(AItems[0].ShortDesc, 'S', sizeof AItems[0].ShortDesc);
    AD.WAData.LastItem = 0;
    Scribble(B);
    Display_Line_Item(AD, B, 0);
    // The name is cut at 17 columns, which with a blank on either side fills the 19 of the list.
    EXPECT_EQ(Row(B, 0), " " + std::string(17, 'S') + " ");
    EXPECT_EQ(Row(B, 1), std::string(19, 'X'));
    WHIDE_(0, 1);

    // Expanded checks with every field at its longest.
    Bind(B, WIN_WC, true);
    WCDataItem_T &C = CItems[0];
    std::memset(&C, 'P', sizeof C);
    std::memcpy(C.Date, "123199", 6);
    AD.WCData.LastItem = 0;
    Scribble(B);
    Display_Line_Item(AD, B, 0);
    // The widths add up to the 64 columns of the window: 35 up to the payee, 25 for the payee and
    // 4 for the cleared mark with its blanks. The amount shows as stars because a text too wide
    // for its 8 columns isn't cut.
    EXPECT_EQ(Row(B, 0), " PPPPPP  12/31/99  ********  PPPP  " + std::string(25, 'P') + "  P ");
    EXPECT_EQ(Row(B, 1), "    " + std::string(30, 'P') + std::string(30, ' '));
    EXPECT_EQ(Row(B, 2), std::string(64, 'X'));
}

// A house's value and its mortgage in the asset and liability register:
// the whole amount where it fits, in whole units where the column is too
// narrow for its cents, stars where not even those fit.
TEST_F(Lines, AHousesAmountsShowInTheirColumn)
{
    ActiveWindow_T B{};
    Bind(B, WIN_WAL, false);
    // The column holds 8 characters. 9999999.99 needs 10, so its cents are dropped, not rounded,
    // and 9999999 is shown right-aligned. -9999999 fills the column exactly, while -21474836 would
    // need 9 and becomes stars. A number cut at the edge would look like a smaller amount.
    const struct {
        const char *Amount, *Shown;
    } Cases[] = {
        {"99999.99", "99999.99"},    {"-9999.99", "-9999.99"},    {"9999999.99", " 9999999"},
        {"-9999999.99", "-9999999"}, {"21474836.47", "21474836"}, {"-21474836.47", "********"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Amount);
        Set(O(WIN_WAL).Date, "010100");
        Set(O(WIN_WAL).Amount, C.Amount);
        AD.WALData.LastItem = 0;
        Display_Line_Item(AD, B, 0);
        // Compares the 10 columns up to the amount and the 8 of the amount itself, leaving out the
        // blank at the end of the line.
        EXPECT_EQ(Row(B, 0).substr(0, 18), std::string(" 01/01/00 ") + C.Shown);
    }
    // Expanded (F3), the register shows them whole, up to -9999999.99.
    Bind(B, WIN_WAL, true);
    // The expanded column has 11 characters, just enough for -9999999.99. The largest positive
    // amount, 21474836.47, also takes 11.
    for (const char *Amount : {"9999999.99", "-9999999.99", "21474836.47"}) {
        SCOPED_TRACE(Amount);
        Set(O(WIN_WAL).Amount, Amount);
        // The expanded line shows the cleared mark, which the normal one does not, so it needs a
        // value here.
        Set(O(WIN_WAL).Cleared, "N");
        Display_Line_Item(AD, B, 0);
        EXPECT_EQ(Row(B, 0).substr(0, 23), " 01/01/00 " + R(Amount, 11) + " N");
    }
}

TEST_F(Lines, ControlCharactersInATextShowAsBlanks)
{
    ActiveWindow_T B{};
    Bind(B, WIN_WOW, true);
    Set(OItems[3][0].Date, "010193");
    Set(OItems[3][0].Amount, "1.00");
    Set(OItems[3][0].Cleared, "N");
    // The literal is split because a hex escape takes in all hex digits that follow it: \x05 and B
    // written together would be read as one character. \x70 is a plain p, which must come through
    // unchanged beside the control characters.
    Set(OItems[3][0].Desc1, "A\x1bR\x05"
                            "B\nC\tD\x1b"
                            "A\x70"
                            "E");
    AD.WOWData.LastItem = 0;
    Scribble(B);
    Display_Line_Item(AD, B, 0);
    EXPECT_EQ(Row(B, 0), L(" 01/01/93        1.00 N  A R B C D Ap"
                           "E",
                           55));
    // The newline in the text must not carry the rest of it to the next row.
    EXPECT_EQ(Row(B, 1), std::string(55, 'X'));
    // The escape characters have to be blanked before they reach the screen. One that was acted on
    // could change the colours while the text still looked right, so the attributes are checked as
    // well.
    for (int col = 0; col < 55; ++col)
        EXPECT_EQ(ui_screen_attr(4, 13 + col), CurSettingsRecord.WindowAttr);
}

TEST_F(Lines, ASlotOutsideTheBufferDrawsNothing)
{
    ActiveWindow_T B{};
    Bind(B, WIN_WAL, false);
    Scribble(B);
    const std::string Before = ui_screen_text();
    Display_Line_Item(AD, B, -1);
    // The slots tried are the nearest ones outside the buffer: -1 before the first and WAL_ITEMS
    // just past the last.
    Display_Line_Item(AD, B, static_cast<int16_t>(WAL_ITEMS));
    EXPECT_EQ(ui_screen_text(), Before);
}

// ---- Record forms -------------------------------------------------------------------

struct FieldAt {
    // Both are counted from 0 at the first cell inside the form's border.
    int Row, Col;
    std::string Text;  // as shown, with the rest of the row blank
};

// Expect_Fields turns positions inside a form into screen positions, using the coordinates the
// form was opened with.
class Records : public Display {
protected:
    // Checks the fields and the rest of their rows, and the attributes.
    void Expect_Fields(const WCords_T &F, const std::vector<FieldAt> &Fields)
    {
        // Right and Left are the border columns themselves, so the inner width is one less than
        // their difference: columns 22 and 59 leave 36.
        const int Width = F.Right - F.Left - 1;
        for (const auto &f : Fields) {
            SCOPED_TRACE(f.Text);
            // Compares up to the right edge and not just the length of the text, so the end of a
            // longer value shown earlier would be found. This works because no two listed fields
            // share a row.
            EXPECT_EQ(Bytes(F.Top + 1 + f.Row, F.Left + 1 + f.Col, Width - f.Col), L(f.Text, Width - f.Col));
            for (int c = f.Col; c < Width; ++c)
                EXPECT_EQ(ui_screen_attr(F.Top + 1 + f.Row, F.Left + 1 + c), CurSettingsRecord.WindowAttr);
        }
    }
};

TEST_F(Records, EveryFormShowsTheCurrentEntryAtItsFields)
{
    // The entries go into slot 1 and slot 0 is left alone, so a form that took the first entry
    // instead of the current one would fail.
    for (int w = 0; w < 4; ++w) {
        Set(OItems[w][1].Date, "070493");
        Set(OItems[w][1].Amount, "-20.00");
        Set(OItems[w][1].Cleared, "Y");
        Set(OItems[w][1].Desc1, "Fireworks");
    }
    Set(CItems[1].CheckNo, "1234  ");
    Set(CItems[1].Date, "123199");
    Set(CItems[1].Amount, "VOID");
    Set(CItems[1].ExpCodes, "ABCD");
    Set(CItems[1].Payee, "Town Hall");
    Set(CItems[1].Cleared, "N");
    Set(CItems[1].Desc1, "Dog licence");
    Set(EItems[1].Date, "010593");
    Set(EItems[1].Amount, "7.25");
    Set(EItems[1].Paid, "N");
    Set(EItems[1].CheckNo, "");
    Set(EItems[1].Desc1, "Stamps");
    AItems[1].Account = 3;
    Set(AItems[1].AccountType, "E");
    Set(AItems[1].Owner, "Pat");
    Set(AItems[1].ShortDesc, "Household");
    Set(AItems[1].LongDesc, "Household expenses");
    Set(AItems[1].ExpCode, "H");
    Set(AItems[1].Total1, "**********");
    Set(AItems[1].Total2, "-0.50");
    Set(ECItems[1].ExpCode, "F");
    Set(ECItems[1].ExpCodeDesc, "Food and drink");

    // Windows 1 to 4 share one form layout. The forms show the year with four digits, so 070493
    // appears as 07/04/1993, where the list lines show two.
    const std::vector<FieldAt> Other = {{0, 17, "07/04/1993"}, {1, 17, "-20.00"}, {2, 17, "Y"}, {4, 4, "Fireworks"}};
    const struct {
        int WNo;
        std::vector<FieldAt> Fields;
    } Cases[] = {
        {1, Other},
        {2, Other},
        {3, Other},
        {4, Other},
        {5,
         {{0, 17, "1234"},
          {1, 17, "12/31/1999"},
          {2, 17, "VOID"},
          {3, 17, "ABCD"},
          {5, 4, "Town Hall"},
          {6, 17, "N"},
          {8, 4, "Dog licence"}}},
        {6, {{0, 17, "01/05/1993"}, {1, 17, "7.25"}, {2, 17, "N"}, {3, 17, ""}, {5, 4, "Stamps"}}},
        {7,
         {{0, 14, "E"},
          {1, 14, "Pat"},
          {3, 4, "Household"},
          {5, 4, "Household expenses"},
          {6, 14, "H"},
          {7, 27, "**********"},
          {8, 27, "-0.50"}}},
        {8, {{0, 17, "F"}, {2, 4, "Food and drink"}}},
    };
    for (const auto &c : Cases) {
        SCOPED_TRACE(c.WNo);
        ActiveWindow_T B{};
        Make_Active(AD, AW, B, static_cast<int16_t>(c.WNo));
        *B.LastItem = 1;
        *B.CurItem = 1;
        Display_WEMD_Record(AD, AF, Fmts(), B);
        // Drawing the form has to make it active for a while. The list window must be the active
        // one again afterwards, as the caller goes on working with it.
        EXPECT_EQ(WHANDLE(), *B.WindowHandle);
        const WCords_T &F = *B.WEMDWCords;
        // An assertion, since the field positions are taken from the coordinates of the open form.
        ASSERT_EQ(F.WIsOpen, 1);
        Expect_Fields(F, c.Fields);
        if (c.WNo >= 7)
            WHIDE_(0, 1);
    }
}

TEST_F(Records, LabelsStayAndOldValuesAreCleared)
{
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WC);
    Set(CItems[0].CheckNo, "999999");
    Set(CItems[0].Date, "010193");
    Set(CItems[0].Amount, "99999.99");
    // Payee and description are filled to their full widths of 25 and 30, so whatever the second
    // entry fails to clear will show.
    Set(CItems[0].Payee, std::string(25, 'Q').c_str());
    Set(CItems[0].Desc1, std::string(30, 'Q').c_str());
    Set(CItems[0].Cleared, "Y");
    Set(CItems[1].CheckNo, "7     ");
    Set(CItems[1].Date, "020293");
    Set(CItems[1].Amount, "1.00");
    Set(CItems[1].Cleared, "N");
    AD.WCData.LastItem = 1;
    AD.WCData.CurItem = 0;
    Display_WEMD_Record(AD, AF, Fmts(), B);
    // Moving CurItem is all that changes between the two drawings. The form is still open, so the
    // second one writes over the first.
    AD.WCData.CurItem = 1;
    Display_WEMD_Record(AD, AF, Fmts(), B);

    const WCords_T &F = AW.WEMDCc;  // rows 6 to 16, columns 22 to 59
    EXPECT_EQ(Bytes(7, 23, 36), L(L("  Check Number", 17) + "7", 36));
    EXPECT_EQ(Bytes(8, 23, 36), L(L("  Date", 17) + "02/02/1993", 36));
    EXPECT_EQ(Bytes(9, 23, 36), L(L("  Amount", 17) + "1.00", 36));
    // The expense codes were not set for either entry, so just the label stands on this row.
    EXPECT_EQ(Bytes(10, 23, 36), L("  Expense Codes", 36));
    EXPECT_EQ(Bytes(11, 23, 36), L("  Payee:", 36));
    // The second entry has no payee, and a blank value must still wipe out the 25 letters of the
    // first.
    EXPECT_EQ(Bytes(12, 23, 36), std::string(36, ' '));
    EXPECT_EQ(Bytes(13, 23, 36), L(L("  Cleared", 17) + "N", 36));
    EXPECT_EQ(Bytes(14, 23, 36), L("  Description:", 36));
    EXPECT_EQ(Bytes(15, 23, 36), std::string(36, ' '));
    // The corner of the double frame is still there, so the long values did not run over the
    // border.
    EXPECT_EQ(ui_screen_char(F.Bottom, F.Right), DBL_BR);
}

TEST_F(Records, ValuesComeInTheWindowAttributeWhateverWasSetBefore)
{
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WE);
    Set(EItems[0].Date, "030393");
    Set(EItems[0].Amount, "3.00");
    Set(EItems[0].Paid, "Y");
    Set(EItems[0].CheckNo, "55    ");
    Set(EItems[0].Desc1, "Soap");
    AD.WEData.LastItem = 0;
    // Opens the form with its labels before the attribute is changed, so the drawing below meets a
    // form that already exists.
    Raise_WEMD(AF, Fmts(), B);
    // An entry form may leave another text attribute set on the form.
    WACTIV(AW.WEMDE);
    // Applies to the active window, which is why the form is activated first. Values drawn with
    // whatever attribute is in force would then come out in the prompt colours.
    WSETTXT(CurSettingsRecord.PromptAttr);
    Display_WEMD_Record(AD, AF, Fmts(), B);
    Expect_Fields(AW.WEMDEc, {{0, 17, "03/03/1993"}, {1, 17, "3.00"}, {2, 17, "Y"}, {3, 17, "55"}, {5, 4, "Soap"}});
    // The labels keep the window attribute too.
    EXPECT_EQ(ui_screen_attr(AW.WEMDEc.Top + 1, AW.WEMDEc.Left + 3), CurSettingsRecord.WindowAttr);
}

TEST_F(Records, ControlCharactersAndMissingEndsStayInTheField)
{
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WEC);
    // Fills the code and its description with letters and no closing NUL, so the field widths
    // alone can end the texts.
    std::memset(&ECItems[0], 'Z', sizeof ECItems[0]);
    std::memcpy(ECItems[0].ExpCodeDesc,
                "x\x1b"
                "R\x01y",
                5);
    AD.WECData.LastItem = 0;
    Display_WEMD_Record(AD, AF, Fmts(), B);
    const WCords_T &F = AW.WEMDECc;  // 51 columns
    // The code is a single character although more letters follow it in memory.
    EXPECT_EQ(Bytes(F.Top + 1, F.Left + 1, 51), L("  Exp Code       Z", 51));
    // The description field is 45 columns: the 5 characters copied in, with their two control
    // characters as blanks, and 40 of the letters behind them. With 4 blanks before and 2 after,
    // that makes the 51 of the form.
    EXPECT_EQ(Bytes(F.Top + 3, F.Left + 1, 51), "    x R y" + std::string(40, 'Z') + "  ");
    WHIDE_(AW.WEC, 1);
}

TEST_F(Records, AnotherAccountRenamesTheFormWithABar)
{
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WD);
    Set(OItems[2][0].Date, "010193");
    Set(OItems[2][0].Amount, "1.00");
    Set(OItems[2][0].Cleared, "N");
    AD.WDData.LastItem = 0;
    Display_WEMD_Record(AD, AF, Fmts(), B);
    // On first opening, the account's name follows a hyphen. The bar appears once the form has
    // been renamed for another account.
    EXPECT_STREQ(AW.WEMDDc.Title, " Deposits - First Bank ");
    Display_WEMD_Record(AD, AF, Fmts(), B);
    EXPECT_STREQ(AW.WEMDDc.Title, " Deposits - First Bank ");  // same account: kept

    AD.WDData.Account = 1;
    Display_WEMD_Record(AD, AF, Fmts(), B);
    EXPECT_STREQ(AW.WEMDDc.Title, " Deposits | Credit Union ");
    // The form remembers the number and type of the account its title was made for. Both have to
    // be updated along with the title, since they tell whether the next display needs a new one.
    EXPECT_EQ(AW.WEMDDc.DispAcct, 1);
    EXPECT_EQ(AW.WEMDDc.DispAcctTp, 'C');
    const WCords_T &F = AW.WEMDDc;
    // The title must also be redrawn on the screen, so the top border is read back as well as the
    // stored text.
    EXPECT_NE(Bytes(F.Top, F.Left, F.Right - F.Left + 1).find(" Deposits | Credit Union "), std::string::npos);
    EXPECT_EQ(WHANDLE(), AW.WD);
}

TEST_F(Records, RaiseShowsAHiddenFormWithoutRewritingIt)
{
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WOE);
    Raise_WEMD(AF, Fmts(), B);  // opened afresh: labels only
    const WCords_T &F = AW.WEMDOEc;
    EXPECT_EQ(F.WIsOpen, 1);
    EXPECT_EQ(WHANDLE(), AW.WOE);
    // The date row holds its label and nothing else, because raising a form does not fill in an
    // entry.
    EXPECT_EQ(Bytes(F.Top + 1, F.Left + 1, 36), L("  Date", 36));

    Set(OItems[1][0].Date, "010193");
    Set(OItems[1][0].Amount, "1.00");
    Set(OItems[1][0].Cleared, "N");
    AD.WOEData.LastItem = 0;
    Display_WEMD_Record(AD, AF, Fmts(), B);
    // WHIDE_ with handle 0 works on the active window. Without this line it would hide the list
    // instead of the form.
    WACTIV(AW.WEMDOE);
    WHIDE_(0, 1);
    EXPECT_NE(ui_screen_char(F.Top, F.Left), DBL_TL);
    // The entry changes while the form is hidden, so a form rewritten on being raised would show
    // 2.00.
    Set(OItems[1][0].Amount, "2.00");
    Raise_WEMD(AF, Fmts(), B);
    EXPECT_EQ(ui_screen_char(F.Top, F.Left), DBL_TL);
    // The second inner row and inner column 17 are where the amount stands, the same place the
    // form table above gives it.
    EXPECT_EQ(Bytes(F.Top + 2, F.Left + 18, 4), "1.00");  // not rewritten
    EXPECT_EQ(WHANDLE(), AW.WOE);
}

// ---- Status window -----------------------------------------------------------------

TEST_F(Display, StatusWindowTotals)
{
    const std::string Stars(10, '*');
    const struct {
        const char *Name;
        // Amounts are in cents. Paid has no total of its own: it is the total less the unpaid
        // part, so 250000 and 50000 give 2000.00, and 1000 and 2550 give -15.50.
        int32_t Bal, Clr, AL, Tot, Unpaid;
        // The expected texts are right-aligned in 10 columns. A longer amount widens its place
        // instead of being cut: -21474836.48 takes 12.
        std::string B, C, A, T, P, U;
    } Cases[] = {
        {"positive", 123456, 0, 99, 250000, 50000, "   1234.56", "      0.00", "      0.99", "   2500.00", "   2000.00",
         "    500.00"},
        {"negative", -123456, -1, -99999999, -1000, 0, "  -1234.56", "     -0.01", "-999999.99", "    -10.00",
         "    -10.00", "      0.00"},
        {"unpaid beyond the total", 0, 0, 0, 1000, 2550, "      0.00", "      0.00", "      0.00", "     10.00",
         "    -15.50", "     25.50"},
        {"largest that fit", 999999999, 999999999, -99999999, 999999999, 0, "9999999.99", "9999999.99", "-999999.99",
         "9999999.99", "9999999.99", "      0.00"},
        // A house's and a mortgage's amounts take the room they need, up to
        // what 32 bits hold.
        {"larger", 1000000000, -100000000, INT32_MIN, 1000000000, 1, "10000000.00", "-1000000.00", "-21474836.48",
         "10000000.00", "9999999.99", "      0.01"},
        // The 32-bit difference would wrap to -0.01; the true one does not fit.
        {"paid beyond 32 bits", 0, 0, 0, INT32_MAX, INT32_MIN, "      0.00", "      0.00", "      0.00", "21474836.47",
         Stars, "-21474836.48"},
    };
    for (const auto &c : Cases) {
        SCOPED_TRACE(c.Name);
        // Totals holds pointers, so the values are copied into variables that can be pointed to
        // and that live until the window has been drawn.
        int32_t Bal = c.Bal, Clr = c.Clr, AL = c.AL, Tot = c.Tot, Unpaid = c.Unpaid;
        AD.Totals = {&Bal, &Clr, &AL, &Tot, &Unpaid};
        // Makes a known window active, so the last check of the loop can tell that the status
        // display gave control back to it.
        WACTIV(AW.WC);
        Display_Status_Window(AD, Fmts(), AW);
        const std::string L1 = "Checking Balance " + c.B + ",  Cleared " + c.C + ",  Ass/Lib " + c.A;
        const std::string L2 = "Total Expenses " + c.T + ",  Paid " + c.P + ",  Unpaid " + c.U;
        // The labels take 39 columns and the three amounts at most 12 each, which gives 75. The
        // second line has 33 columns of labels and so 69. Centred relies on its text fitting into
        // the 80 columns.
        ASSERT_LE(L1.size(), 75u);
        ASSERT_LE(L2.size(), 69u);
        EXPECT_EQ(Bytes(0, 0, 80), Centred(L1, 80));
        EXPECT_EQ(Bytes(1, 0, 80), Centred(L2, 80));
        // Covers the full 80 columns of both rows, so the blanks beside the centred text must have
        // the status attribute too.
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 80; ++col)
                EXPECT_EQ(ui_screen_attr(r, col), CurSettingsRecord.StatusAttr) << r << "," << col;
        EXPECT_EQ(WHANDLE(), AW.WC);
    }
}

TEST_F(Display, StatusWindowWithoutTotalsShowsZeros)
{
    // Leaves the pointers null, as before any totals are attached. The display has to take each
    // one as zero and not read through it.
    AD.Totals = {};
    WACTIV(AW.WE);
    Display_Status_Window(AD, Fmts(), AW);
    EXPECT_EQ(Bytes(0, 0, 80), Centred("Checking Balance       0.00,  Cleared       0.00,  Ass/Lib       0.00", 80));
    EXPECT_EQ(Bytes(1, 0, 80), Centred("Total Expenses       0.00,  Paid       0.00,  Unpaid       0.00", 80));
    EXPECT_EQ(WHANDLE(), AW.WE);
}

}  // namespace
