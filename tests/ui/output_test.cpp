// Output into windows: formatted output and its control sequences,
// clearing, scrolling, attribute setting and line drawing with junctions.
#include "tests/ui/ui_fixture.h"

#include <string>
#include <vector>

namespace {

// A bordered window with a text area of 3 rows by 10 columns at screen
// rows 1-3, columns 1-10.
int small_window()
{
    // The corners given to WOPEN include the border, so rows 0-4 and columns 0-11 leave 3 by 10
    // cells inside. The border's 0x07 differs from the window's 0x17, which lets a test see
    // whether an attribute change spilled onto the frame.
    int h = WOPEN(0, 0, 4, 11, BOX_SINGLE, 0x07, 0x17);
    WSETTXT(0x17);
    return h;
}

// Takes a row of the text area, hence the + 1 for the top border. The cut counts bytes, so it fits
// rows whose ten cells are plain ASCII; rows with line or block glyphs are compared through
// row_prefix instead.
std::string text_row(int r)
{
    std::string s = ui_screen_row(r + 1);
    return s.substr(3, 10);  // skip the 3-byte UTF-8 border glyph
}

TEST_F(UiTest, WputfFollowsNewlinesAndWrapsAtTheEdge)
{
    small_window();
    // The result counts the newline too: "ab", the newline and "42" make 5.
    EXPECT_EQ(Wputf("%s\n%d", "ab", 42), 5);
    EXPECT_EQ(text_row(0), "ab        ");
    EXPECT_EQ(text_row(1), "42        ");
    WGOTOXY(2, 0);
    Wputf("%-12s", "0123456789XY");  // wraps, and the row after is dropped
    EXPECT_EQ(text_row(2), "0123456789");
    // The two characters too many, "XY", would land on screen row 4. The intact bottom border
    // shows that they were dropped, and row 2 above still holding its digits shows that nothing
    // scrolled.
    EXPECT_EQ(row_prefix(4, 12), "└──────────┘");
}

TEST_F(UiTest, ExactWidthLineThenNewlineDoesNotSkipARow)
{
    small_window();
    // Ten characters fill the row exactly. The wrap and the newline must together advance one row;
    // if both counted, "next" would appear in row 2.
    Wputf("0123456789\nnext");
    EXPECT_EQ(text_row(0), "0123456789");
    EXPECT_EQ(text_row(1), "next      ");
}

TEST_F(UiTest, ControlSequencesMoveClearAndColour)
{
    small_window();
    WPUTS("xxxxxxxxxx\nyyyyyyyyyy\nzzzzzzzzzz");
    // Row 0 column 0 travels as 0 bytes, which Wputf keeps.
    Wputf(UI_ESC "R%c" UI_ESC "C%c" UI_ESC "EL%s", 0, 2, "ab");
    // The value after each sequence is a single byte, passed with %c. Q goes to text row 1, column
    // 8, which is screen cell (2, 9) because of the border.
    Wputf(UI_ESC "R%c" UI_ESC "C%c" UI_ESC "A%c%s", 1, 8, 0x4E, "Q");
    // The clear to the end of the line started at column 2 and left the cursor there, so "ab"
    // follows the two remaining x's.
    EXPECT_EQ(text_row(0), "xxab      ");
    EXPECT_EQ(text_row(1), "yyyyyyyyQy");
    EXPECT_EQ(ui_screen_attr(2, 9), 0x4E);
    EXPECT_EQ(ui_screen_attr(2, 8), 0x17);
    // ES clears from the cursor to the end of the window: row 1 keeps its columns 0-2 and row 2 is
    // emptied.
    Wputf(UI_ESC "R%c" UI_ESC "C%c" UI_ESC "ES", 1, 3);
    EXPECT_EQ(text_row(1), "yyy       ");
    EXPECT_EQ(text_row(2), "          ");
}

TEST_F(UiTest, UnknownEscapeIsShownAsAGlyph)
{
    small_window();
    // The byte after the escape is no control letter here, so the escape itself must appear as the
    // left arrow and the three bytes after it as their own glyphs.
    WPUTS("\x1b\x19\x1a\x18");  // the arrows string of the key-help line
    EXPECT_EQ(row_prefix(1, 12), "│←↓→↑      │");
}

TEST_F(UiTest, ClearsUseTheTextAttributeAndKeepTheCursor)
{
    small_window();
    WPUTS("aaaaaaaaaa\nbbbbbbbbbb\ncccccccccc");
    // The text attribute now differs from the window attribute 0x17, so the checks below can tell
    // which of the two a clear used.
    WSETTXT(0x70);
    WGOTOXY(1, 4);
    WCLREOL();
    EXPECT_EQ(text_row(1), "bbbb      ");
    EXPECT_EQ(ui_screen_attr(2, 5), 0x70);
    EXPECT_EQ(text_row(2), "cccccccccc");
    // Written without a new WGOTOXY: the mark landing in column 4 proves that WCLREOL left the
    // cursor in place.
    WPUTC('!');
    EXPECT_EQ(text_row(1), "bbbb!     ");
    WGOTOXY(0, 8);
    WCLREOS();
    EXPECT_EQ(text_row(0), "aaaaaaaa  ");
    EXPECT_EQ(text_row(1), "          ");
    EXPECT_EQ(text_row(2), "          ");
    // An attribute of -1 selects the one the window was opened with, not the 0x70 set as text
    // attribute above.
    WCLRWIN(-1);
    EXPECT_EQ(ui_screen_attr(1, 1), 0x17);  // the window attribute
    WCLRWIN(0x5F);
    EXPECT_EQ(ui_screen_attr(3, 10), 0x5F);
}

TEST_F(UiTest, PrintingIsClippedAndCentred)
{
    small_window();
    // Columns 7-9 have room for "abc"; the rest is cut at the edge, and the call still returns 0.
    EXPECT_EQ(WPRINTS(0, 7, 0x1F, "abcdef"), 0);
    EXPECT_EQ(text_row(0), "       abc");
    // Seven cells are left over, and the odd one goes to the right: 7 / 2 = 3 blanks before "mid"
    // and 4 after.
    EXPECT_EQ(WPRTCEN(1, 0x1F, "mid"), 0);
    EXPECT_EQ(text_row(1), "   mid    ");
    // A text wider than the window starts at column 0 and loses its tail. No attribute is passed,
    // so the text attribute 0x17 applies.
    EXPECT_EQ(WPUTCEN(2, "0123456789AB"), 0);
    EXPECT_EQ(text_row(2), "0123456789");
    EXPECT_EQ(ui_screen_attr(3, 1), 0x17);
}

// One scroll of the 3-row window: the number of rows, the direction, and the rows expected
// afterwards, padded to the full 10 columns because the comparison is exact.
struct ScrollCase {
    int n, dir;
    const char *rows[3];
};

class ScrollTest : public UiTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTest, ScrollMovesContents)
{
    const ScrollCase &c = GetParam();
    small_window();
    WPUTS("row0\nrow1\nrow2");
    ASSERT_EQ(WSCRWIN(c.n, c.dir), 0);
    for (int r = 0; r < 3; r++)
        EXPECT_EQ(text_row(r), c.rows[r]) << "row " << r;
}

// Besides ordinary steps, the cases cover a count above the window's 3 rows, which blanks it, and
// a count of 0, which leaves it as it was.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollTest,
                         ::testing::Values(ScrollCase{1, SCROLL_UP, {"row1      ", "row2      ", "          "}},
                                           ScrollCase{2, SCROLL_UP, {"row2      ", "          ", "          "}},
                                           ScrollCase{1, SCROLL_DOWN, {"          ", "row0      ", "row1      "}},
                                           ScrollCase{5, SCROLL_DOWN, {"          ", "          ", "          "}},
                                           ScrollCase{0, SCROLL_UP, {"row0      ", "row1      ", "row2      "}}),
                         [](const ::testing::TestParamInfo<ScrollCase> &info) {
                             // GoogleTest needs unique names of letters, digits or underscores.
                             // These read "Up1" or "Down5", so a second case with the same
                             // direction and count would clash.
                             return (info.param.dir == SCROLL_UP ? "Up" : "Down") + std::to_string(info.param.n);
                         });

TEST_F(UiTest, AttributeSetStartsAtTheCursorAndKeepsText)
{
    small_window();
    WPUTS("abcdefghij");
    WGOTOXY(0, 7);
    // The cursor is at text column 7, screen column 8, so 3 of the 18 cells fit before the border.
    // The count must not run on into the next row, which the check of cell (2, 8) below shows.
    EXPECT_EQ(VATRSET(0x70, 18), 0);
    EXPECT_EQ(text_row(0), "abcdefghij");
    EXPECT_EQ(ui_screen_attr(1, 7), 0x17);
    EXPECT_EQ(ui_screen_attr(1, 8), 0x70);
    EXPECT_EQ(ui_screen_attr(1, 10), 0x70);
    EXPECT_EQ(ui_screen_attr(1, 11), 0x07);  // the border is not touched
    EXPECT_EQ(ui_screen_attr(2, 8), 0x17);
}

// One drawing and its expected picture. The name becomes part of the test's name, and draw is a
// plain function pointer, so its lambda cannot capture anything. The number of entries in rows
// sets how many screen rows are compared.
struct LineCase {
    const char *name;
    void (*draw)();
    std::vector<const char *> rows;  // first 7 glyphs of rows 0..
};

const LineCase kLineCases[] = {
    {"box_single", [] { WDRWBOX(0, 0, 2, 4, BOX_SINGLE, 7); }, {"┌───┐", "│   │", "└───┘"}},
    {"box_double", [] { WDRWBOX(0, 0, 2, 4, BOX_DOUBLE, 7); }, {"╔═══╗", "║   ║", "╚═══╝"}},
    {"box_mixed", [] { WDRWBOX(0, 0, 2, 4, BOX_DBL_TOP, 7); }, {"╒═══╕", "│   │", "╘═══╛"}},
    {"cross",
     [] {
         WDRWHOR(1, 0, 5, 0, 7);
         WDRWVER(0, 2, 3, 0, 7);
     },
     {"  │  ", "──┼──", "  │  "}},
    {"tee_from_box_edges",
     [] {
         WDRWBOX(0, 0, 4, 4, BOX_SINGLE, 7);
         WDRWHOR(2, 0, 5, 0, 7);
         WDRWVER(0, 2, 5, 0, 7);
     },
     {"┌─┬─┐", "│ │ │", "├─┼─┤", "│ │ │", "└─┴─┘"}},
    {"line_ending_on_line",
     [] {
         // The vertical line covers rows 0-2 and stops on the horizontal one. The shared cell gets
         // an arm upwards but none downwards.
         WDRWHOR(2, 0, 5, 0, 7);
         WDRWVER(0, 2, 3, 0, 7);
     },
     {"  │  ", "  │  ", "──┴──"}},
    {"line_end_then_crossing_line",
     [] {
         // Three cells end the horizontal line in column 2, where the vertical one passes later.
         // The junction must remember that nothing continues to the right, so it is a tee and not
         // a cross.
         WDRWHOR(1, 0, 3, 0, 7);
         WDRWVER(0, 2, 3, 0, 7);
     },
     {"  │  ", "──┤  ", "  │  "}},
    {"line_starting_on_line",
     [] {
         WDRWHOR(0, 0, 5, 0, 7);
         WDRWVER(0, 2, 3, 0, 7);
     },
     {"──┬──", "  │  ", "  │  "}},
    {"double_cross",
     [] {
         WDRWHOR(1, 0, 5, 1, 7);
         WDRWVER(0, 2, 3, 1, 7);
     },
     {"  ║  ", "══╬══", "  ║  "}},
    {"single_over_double",
     [] {
         // Style 1 draws double and style 0 single. The crossing keeps each line's own style:
         // double across, single down.
         WDRWHOR(1, 0, 5, 1, 7);
         WDRWVER(0, 2, 3, 0, 7);
     },
     {"  │  ", "══╪══", "  │  "}},
    {"double_box_single_line",
     [] {
         WDRWBOX(0, 0, 2, 4, BOX_DOUBLE, 7);
         WDRWVER(0, 2, 3, 0, 7);
     },
     {"╔═╤═╗", "║ │ ║", "╚═╧═╝"}},
    {"redraw_keeps_junctions",
     [] {
         WDRWBOX(0, 0, 2, 4, BOX_SINGLE, 7);
         WDRWVER(0, 2, 3, 0, 7);
         // Drawing the same box again must not flatten the tees that the vertical line made in its
         // edges back to plain line cells.
         WDRWBOX(0, 0, 2, 4, BOX_SINGLE, 7);
     },
     {"┌─┬─┐", "│ │ │", "└─┴─┘"}},
    {"text_is_overwritten",
     [] {
         // Letters are not lines, so they give no arms: b, c and d are replaced, and the line's
         // ends beside a and e stay plain.
         WPRINTS(0, 0, 7, "abcde");
         WDRWHOR(0, 1, 3, 0, 7);
     },
     {"a───e"}},
};

class LineTest : public UiTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, LinesJoinWithJunctions)
{
    const LineCase &c = GetParam();
    // A borderless window over the whole screen makes window and screen coordinates equal, so the
    // rows are read without an offset.
    ASSERT_GT(WOPEN(0, 0, 24, 79, BOX_NONE, 7, 7), 0);
    c.draw();
    for (size_t r = 0; r < c.rows.size(); r++) {
        std::string want = c.rows[r];
        EXPECT_EQ(row_prefix(int(r), 5), want) << "row " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The main screen's frame at 25 rows: a box from the row under the status
// window to the key-help row, two horizontal and three vertical lines.
TEST_F(UiTest, MainScreenFrameJunctions)
{
    ASSERT_GT(WOPEN(0, 0, 24, 79, BOX_NONE, 0x07, 0x07), 0);
    WDRWBOX(2, 0, 24, 79, 0, 0x07);
    WDRWHOR(9, 0, 21, 0, 0x07);
    // Sixty cells cover columns 0-59 and stop one short of the vertical line at column 60. Cell
    // (16, 60) therefore stays a plain vertical, while the line at row 9 reaches column 20 and
    // makes a tee there.
    WDRWHOR(16, 0, 60, 0, 0x07);
    WDRWVER(2, 20, 15, 0, 0x07);
    WDRWVER(2, 40, 15, 0, 0x07);
    WDRWVER(2, 60, 23, 0, 0x07);
    struct {
        int r, c;
        const char *g;
    } want[] = {
        {2, 0, "┌"},   {2, 20, "┬"}, {2, 40, "┬"},  {2, 60, "┬"},  {2, 79, "┐"},  {9, 0, "├"},
        {9, 20, "┤"},  {9, 10, "─"}, {16, 0, "├"},  {16, 20, "┴"}, {16, 40, "┴"}, {16, 59, "─"},
        {16, 60, "│"}, {24, 0, "└"}, {24, 60, "┴"}, {24, 79, "┘"}, {12, 79, "│"}, {12, 60, "│"},
    };
    for (const auto &w : want)
        EXPECT_EQ(glyph(w.r, w.c), w.g) << "at " << w.r << "," << w.c;
}

}  // namespace

namespace {

// A bar of a given length in eighths of a cell, 4 cells wide, at screen
// column 2 of row 1: the row's text, and the byte of each of its cells.
struct BarCase {
    int eighths;
    const char *text;
    // The byte is the coarser form of the cell: a remainder of 4 or 5 eighths gives the half block
    // 0xDD, 7 gives the full block 0xDB, and 1 gives a blank. A bar of length 1 still gets 0xDD in
    // its first cell, so it does not vanish.
    unsigned char bytes[4];
};

class BarTest : public UiTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarTest, BarsEndInTheEighthBlockOfTheirLength)
{
    const BarCase &c = GetParam();
    WOPEN(0, 0, 3, 11, BOX_NONE, 0x07, 0x07);
    // The x's show both limits: the bar must blank the unused part of its own 4 cells and leave
    // the cells on either side alone.
    WPRINTS(1, 0, 0x07, "xxxxxxxxxx");
    ASSERT_EQ(WPRTBAR(1, 2, 0x1E, c.eighths, 4), 0);
    EXPECT_EQ(row_prefix(1, 8), std::string("xx") + c.text + "xx");
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(ui_screen_char(1, 2 + i), c.bytes[i]) << "cell " << i;
    EXPECT_EQ(ui_screen_attr(1, 3), 0x1E);
}

// Length 13 is one full cell and 5 eighths; 99 is more than the 32 eighths that 4 cells hold, so
// the bar is simply full.
INSTANTIATE_TEST_SUITE_P(
    Lengths, BarTest,
    ::testing::Values(BarCase{0, "    ", {' ', ' ', ' ', ' '}}, BarCase{1, "▏   ", {0xDD, ' ', ' ', ' '}},
                      BarCase{8, "█   ", {0xDB, ' ', ' ', ' '}}, BarCase{9, "█▏  ", {0xDB, ' ', ' ', ' '}},
                      BarCase{13, "█▋  ", {0xDB, 0xDD, ' ', ' '}}, BarCase{23, "██▉ ", {0xDB, 0xDB, 0xDB, ' '}},
                      BarCase{20, "██▌ ", {0xDB, 0xDB, 0xDD, ' '}}, BarCase{99, "████", {0xDB, 0xDB, 0xDB, 0xDB}}));

TEST_F(UiTest, ABarIsCutAtTheWindowsEdge)
{
    WOPEN(0, 0, 3, 5, BOX_NONE, 0x07, 0x07);
    // The window ends at column 5, so 3 of the 8 cells fit. The length 30 is 3 full cells and 6
    // eighths, and the partial cell falls outside.
    ASSERT_EQ(WPRTBAR(0, 3, 0x07, 30, 8), 0);
    EXPECT_EQ(row_prefix(0, 7), "   ███ ");
    EXPECT_EQ(WPRTBAR(4, 0, 0x07, 8, 1), -1);
}

// What the terminal gets for a cell: the eighth block itself where it
// takes UTF-8, the cell's byte (or its ASCII stand-in) elsewhere; a cell
// without a glyph is its byte in both.
TEST(UiCellChar, TheGlyphGoesToAUtf8TerminalAndTheByteElsewhere)
{
    // The second argument is the number of eighths, and the code point is 0x2590 minus it: 3 gives
    // 0x258D. Zero means no glyph, and the byte's own character is used.
    EXPECT_EQ(ui_cell_char(0xDD, 3, 1), 0x258Du);
    EXPECT_EQ(ui_cell_char(0xDD, 1, 1), 0x258Fu);
    EXPECT_EQ(ui_cell_char(0xDB, 7, 1), 0x2589u);
    EXPECT_EQ(ui_cell_char(0xDD, 3, 0), unsigned('#'));
    EXPECT_EQ(ui_cell_char(' ', 1, 0), unsigned(' '));
    EXPECT_EQ(ui_cell_char(0xDD, 0, 1), 0x258Cu);
    EXPECT_EQ(ui_cell_char('a', 0, 0), unsigned('a'));
}

TEST_F(UiTest, AByteWrittenOverAGlyphClearsIt)
{
    WOPEN(0, 0, 3, 11, BOX_NONE, 0x07, 0x07);
    WPRTBAR(0, 0, 0x07, 3 * 8 + 5, 6);
    WPRTBAR(1, 0, 0x07, 5, 6);
    WPRTBAR(2, 0, 0x07, 5, 6);
    EXPECT_EQ(row_prefix(0, 6), "███▋  ");
    // The cell already holds byte 0xDD from the 5-eighths end of the bar. Writing the same byte
    // must still drop the finer glyph, so the cell changes to the half block; the WPUTC and
    // WDRWHOR calls below check the same for their own routes.
    WPRINTS(0, 3, 0x07, "\xDD");
    WGOTOXY(1, 0);
    WPUTC(0xDD);
    WDRWHOR(2, 0, 2, 0, 0x07);
    EXPECT_EQ(row_prefix(0, 6), "███▌  ");
    EXPECT_EQ(row_prefix(1, 6), "▌     ");
    EXPECT_EQ(row_prefix(2, 6), "──    ");
}

TEST_F(UiTest, AGlyphSurvivesTheScreensSaveAndRestore)
{
    WOPEN(0, 0, 24, 79, BOX_NONE, 0x07, 0x07);
    WPRTBAR(5, 5, 0x07, 10, 3);
    unsigned char *copy = VSAVE_(1, nullptr);
    ASSERT_NE(copy, nullptr);
    // The copy has two bytes per cell, the character first, in rows of 80: row 5, column 6 is at 2
    // * 406 = 812. The bar's 10 eighths leave 2 for this cell, whose byte is the half block.
    EXPECT_EQ(copy[2 * (5 * 80 + 6)], 0xDD);
    WCLOSEALL();
    VCLEAR(0x07);
    EXPECT_EQ(ui_screen_row(5).substr(5, 3), "   ");
    EXPECT_EQ(VSAVE_(0, copy), nullptr);
    // Two glyphs of 3 bytes each. The byte alone would come back as a half block, so the quarter
    // block shows that the glyph was restored as well.
    EXPECT_EQ(ui_screen_row(5).substr(5, 6), "█▎");
    // A window moved or resized keeps its cells' glyphs too.
    WOPEN(10, 0, 12, 20, BOX_NONE, 0x07, 0x07);
    WPRTBAR(0, 0, 0x07, 12, 2);
    // The right edge moves from column 20 to 30 while the bottom row stays. The bar of 12 eighths,
    // one and a half cells, must come through the resize.
    ASSERT_EQ(WSIZE(12, 30), 0);
    EXPECT_EQ(row_prefix(10, 2), "█▌");
    EXPECT_EQ(ui_screen_char(10, 1), 0xDD);
}

}  // namespace
