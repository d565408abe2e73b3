// Window stack: opening, hiding, unhiding, activating and closing, and
// that the screen always shows the windows in stack order over what they
// cover; titles, shadows, resizing, border messages and failures.
#include "tests/paramname.h"
#include "tests/ui/ui_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the window calls against a character screen and compares glyphs, attributes, results and
// the active handle with values written out by hand. Each stack case starts from the same three
// windows, runs its own steps on their handles, and is then judged by the first rows of the screen
// and by which window is active. Titles and failures are tables as well, while shadows, resizing,
// popups, saved screens and the cursor and mouse stacks have tests of their own. Calls without a
// handle act on the active window, so the order of opening, activating and closing decides what
// the next call touches.
struct Handles {
    int paper = 0, a = 0, b = 0;
};

// A dotted background window, window A (single border, rows 1-4, columns
// 1-8, filled with A) and window B above it (double border, rows 2-5,
// columns 4-12, filled with B).
Handles open_paper_a_b()
{
    Handles h;
    h.paper = WOPEN(0, 0, 24, 79, BOX_NONE, 0x07, 0x07);
    // WPRINTS writes into the active window, so each window must be filled before the next one is
    // opened.
    for (int r = 0; r < 25; r++)
        WPRINTS(r, 0, 0x07, std::string(80, '.').c_str());
    h.a = WOPEN(1, 1, 4, 8, BOX_SINGLE, 0x07, 0x07);
    // Row and column count from the inside of the border: A is 4 rows by 8 columns, which leaves 2
    // rows of 6 letters.
    for (int r = 0; r < 2; r++)
        WPRINTS(r, 0, 0x07, "AAAAAA");
    // B covers columns 4 to 8 of A on rows 2 to 4, so each change of stack order shows in the
    // glyphs there.
    h.b = WOPEN(2, 4, 5, 12, BOX_DOUBLE, 0x07, 0x07);
    for (int r = 0; r < 2; r++)
        WPRINTS(r, 0, 0x07, "BBBBBBB");
    return h;
}

// One scenario: the steps run on the three open windows, and then the screen and the active window
// expected. The steps may hold expectations of their own.
struct StackCase {
    const char *name;
    std::function<void(const Handles &)> ops;
    const char *rows[5];  // expected first 16 glyphs of rows 1 to 5
    char active;          // 'A', 'B' or 'P' (paper)
};

// With B on top, A keeps its whole top border on row 1, but on rows 2 and 3 only its left border
// and two letters.
const char *const kBoth[5] = {
    ".┌──────┐.......", ".│AA╔═══════╗...", ".│AA║BBBBBBB║...", ".└──║BBBBBBB║...", "....╚═══════╝...",
};
const char *const kOnlyA[5] = {
    ".┌──────┐.......", ".│AAAAAA│.......", ".│AAAAAA│.......", ".└──────┘.......", "................",
};
const char *const kOnlyB[5] = {
    "................", "....╔═══════╗...", "....║BBBBBBB║...", "....║BBBBBBB║...", "....╚═══════╝...",
};

// The rows are listed one by one because an array member cannot be initialised from another array.
const StackCase kStackCases[] = {
    {"open_two", [](const Handles &) {}, {kBoth[0], kBoth[1], kBoth[2], kBoth[3], kBoth[4]}, 'B'},
    {"hide_active",
     [](const Handles &) { EXPECT_EQ(WHIDE_(0, 1), 0); },
     {kOnlyA[0], kOnlyA[1], kOnlyA[2], kOnlyA[3], kOnlyA[4]},
     'A'},
    {"hide_then_unhide",
     [](const Handles &h) {
         // Handle 0 means the active window, here B; the second argument is 1 to hide and 0 to
         // show.
         WHIDE_(0, 1);
         // Hiding made A active, so B has to be named by its handle. Showing it puts it back on
         // top and makes it active again.
         EXPECT_EQ(WHIDE_(h.b, 0), 0);
     },
     {kBoth[0], kBoth[1], kBoth[2], kBoth[3], kBoth[4]},
     'B'},
    {"close_restores_under",
     [](const Handles &) { EXPECT_EQ(WCLOSE(), 0); },
     {kOnlyA[0], kOnlyA[1], kOnlyA[2], kOnlyA[3], kOnlyA[4]},
     'A'},
    {"activate_brings_to_front",
     [](const Handles &h) { EXPECT_EQ(WACTIV(h.a), 0); },
     {".┌──────┐.......", ".│AAAAAA│═══╗...", ".│AAAAAA│BBB║...", ".└──────┘BBB║...", "....╚═══════╝..."},
     'A'},
    {"close_lower_keeps_upper",
     [](const Handles &h) {
         // WCLOSE takes the active window. Without this step it would close B instead of A.
         WACTIV(h.a);
         EXPECT_EQ(WCLOSE(), 0);
     },
     {kOnlyB[0], kOnlyB[1], kOnlyB[2], kOnlyB[3], kOnlyB[4]},
     'B'},
    {"hide_lower_by_handle",
     [](const Handles &h) { EXPECT_EQ(WHIDE_(h.a, 1), 0); },
     {kOnlyB[0], kOnlyB[1], kOnlyB[2], kOnlyB[3], kOnlyB[4]},
     'B'},
    {"hidden_keeps_contents_and_output",
     [](const Handles &h) {
         // B is hidden first, so the text can only reach its stored contents. It shows once B is
         // back: "xy" replaces the first two letters of B's first inside row, screen row 3.
         WHIDE_(0, 1);
         EXPECT_EQ(WWPRINTS(h.b, 0, 0, 0x07, "xy"), 0);  // output into a hidden window
         WHIDE_(h.b, 0);
     },
     {kBoth[0], ".│AA╔═══════╗...", ".│AA║xyBBBBB║...", kBoth[3], kBoth[4]},
     'B'},
    {"activate_hidden_stays_hidden",
     [](const Handles &h) {
         // Activating does not unhide: B becomes the active window while the screen goes on
         // showing A alone.
         WHIDE_(0, 1);
         EXPECT_EQ(WACTIV(h.b), 0);
     },
     {kOnlyA[0], kOnlyA[1], kOnlyA[2], kOnlyA[3], kOnlyA[4]},
     'B'},
    {"close_both_shows_paper",
     [](const Handles &) {
         // The first call closes B and makes A active, the second closes A, and the paper is left
         // active.
         WCLOSE();
         WCLOSE();
     },
     {"................", "................", "................", "................", "................"},
     'P'},
};

class StackTest : public UiTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(StackTest, ScreenShowsStackInOrder)
{
    const StackCase &c = GetParam();
    Handles h = open_paper_a_b();
    // Checked before the steps run, since a handle of 0 would be taken as the active window and
    // the case would test something else.
    ASSERT_GT(h.paper, 0);
    ASSERT_GT(h.a, 0);
    ASSERT_GT(h.b, 0);
    c.ops(h);
    // The expected rows begin at screen row 1; row 0 holds nothing but paper.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(row_prefix(i + 1, 16), c.rows[i]) << "row " << i + 1;
    // Handles are known only at run time, so the table names the window by letter and the letter
    // is turned into a handle here.
    int want = c.active == 'A' ? h.a : c.active == 'B' ? h.b : h.paper;
    EXPECT_EQ(WHANDLE(), want);
}

// GoogleTest needs test names that are unique and made of letters, digits and underscores, so new
// cases must be named that way.
INSTANTIATE_TEST_SUITE_P(Cases, StackTest, ::testing::ValuesIn(kStackCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UiTest, CloseAllLeavesTheBackground)
{
    // Clearing with an attribute other than 0x07 before any window opens shows that closing brings
    // back the earlier screen and not a default one.
    VCLEAR(0x1E);
    open_paper_a_b();
    EXPECT_EQ(WCLOSEALL(), 0);
    // WHANDLE gives 0 when no window is open.
    EXPECT_EQ(WHANDLE(), 0);
    EXPECT_EQ(ui_screen_row(3), std::string(80, ' '));
    EXPECT_EQ(ui_screen_attr(3, 3), 0x1E);
}

struct TitleCase {
    int btype, pos;
    const char *title;
    const char *top;  // row 0, columns 0-11
};

class TitleTest : public UiTest, public ::testing::WithParamInterface<TitleCase> {};

// The window is 12 columns wide, so 10 lie between the corners. The centred " Hi " leaves (10 - 4)
// / 2 = 3 on each side; "x" leaves 9, with 4 on the left and 5 on the right. A longer title is cut
// to 10 characters. Without a border the call still succeeds but draws nothing.
TEST_P(TitleTest, TitleInTopBorder)
{
    const TitleCase &c = GetParam();
    ASSERT_GT(WOPEN(0, 0, 3, 11, c.btype, 0x07, 0x07), 0);
    ASSERT_EQ(WTITLE(c.title, c.pos, 0x4F), 0);
    EXPECT_EQ(row_prefix(0, 12), c.top);
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleTest,
                         ::testing::Values(TitleCase{BOX_DOUBLE, TTL_CENTER, " Hi ", "╔═══ Hi ═══╗"},
                                           TitleCase{BOX_DOUBLE, TTL_LEFT, " Hi ", "╔ Hi ══════╗"},
                                           TitleCase{BOX_SINGLE, TTL_RIGHT, " Hi ", "┌────── Hi ┐"},
                                           TitleCase{BOX_SINGLE, TTL_CENTER, "", "┌──────────┐"},
                                           TitleCase{BOX_DBL_TOP, TTL_CENTER, "x", "╒════x═════╕"},
                                           TitleCase{BOX_DOUBLE, TTL_CENTER, "A far too long title", "╔A far too ╗"},
                                           TitleCase{BOX_NONE, TTL_CENTER, " Hidden ", "            "}),
                         // The border, the place of the title and the title's words.
                         [](const ::testing::TestParamInfo<TitleCase> &info) {
                             const TitleCase &c = info.param;
                             std::string n = c.btype == BOX_DOUBLE    ? "Double"
                                             : c.btype == BOX_SINGLE  ? "Single"
                                             : c.btype == BOX_DBL_TOP ? "DoubleTop"
                                                                      : "NoBorder";
                             n += c.pos == TTL_LEFT ? "Left" : c.pos == TTL_RIGHT ? "Right" : "Centre";
                             // An empty title gives no words, so a fixed one keeps the test name
                             // telling.
                             std::string t = paramname::Words(c.title);
                             return n + (t.empty() ? std::string("NoTitle") : t);
                         });

TEST_F(UiTest, TitleCarriesItsAttribute)
{
    WOPEN(0, 0, 3, 11, BOX_DOUBLE, 0x07, 0x07);
    WTITLE(" Hi ", TTL_CENTER, 0x4F);
    // Column 4 holds the title's leading blank, which takes the title's attribute too; column 1 is
    // still border.
    EXPECT_EQ(ui_screen_attr(0, 4), 0x4F);
    EXPECT_EQ(ui_screen_attr(0, 1), 0x07);
}

// The window covers rows 2 to 5 and columns 2 to 10. Its shadow is two columns wide on the right,
// starting one row down, and one row high below, from column 4 to column 12.
TEST_F(UiTest, ShadowRecoloursWhatLiesBelowAndRight)
{
    int h = WOPEN(2, 2, 5, 10, BOX_SINGLE, 0x1F, 0x1F);
    ASSERT_GT(h, 0);
    ASSERT_EQ(WSHADOW_(0x08), 0);
    EXPECT_EQ(ui_screen_attr(3, 11), 0x08);  // right of the window
    EXPECT_EQ(ui_screen_attr(3, 12), 0x08);
    EXPECT_EQ(ui_screen_attr(2, 11), 0x07);  // not beside the top row
    EXPECT_EQ(ui_screen_attr(6, 4), 0x08);   // below, shifted right by 2
    EXPECT_EQ(ui_screen_attr(6, 3), 0x07);
    EXPECT_EQ(ui_screen_attr(6, 12), 0x08);
    EXPECT_EQ(ui_screen_attr(4, 5), 0x1F);  // the window itself
    WCLOSE();
    EXPECT_EQ(ui_screen_attr(3, 11), 0x07);  // gone with the window
}

TEST_F(UiTest, ResizeKeepsContentsAndMovesTheBorder)
{
    ASSERT_GT(WOPEN(0, 0, 3, 9, BOX_SINGLE, 0x07, 0x17), 0);
    WPRINTS(0, 0, 0x17, "abcdefgh");
    WPRINTS(1, 0, 0x17, "ijklmnop");
    // The position counts from the window's left edge, corner included, so 2 leaves one border
    // character before the text.
    WMESSAGE("hint", WMSG_BOTTOM, 2, 0x70);
    EXPECT_EQ(row_prefix(3, 10), "└─hint───┘");
    // WSIZE takes the new lower right corner, not a height: row 5 makes the window 6 rows high,
    // with 4 inside.
    ASSERT_EQ(WSIZE(5, 9), 0);
    EXPECT_EQ(row_prefix(1, 10), "│abcdefgh│");
    EXPECT_EQ(row_prefix(2, 10), "│ijklmnop│");
    EXPECT_EQ(row_prefix(3, 10), "│        │");
    // Rows gained by growing take the window's attribute, 0x17, not the border's 0x07.
    EXPECT_EQ(ui_screen_attr(3, 1), 0x17);
    EXPECT_EQ(row_prefix(5, 10), "└────────┘");  // messages go with a resize
    WMESSAGE("hint", WMSG_BOTTOM, 2, 0x70);
    EXPECT_EQ(row_prefix(5, 10), "└─hint───┘");
    EXPECT_EQ(ui_screen_attr(5, 2), 0x70);
    // Shrinking drops the message again and uncovers the screen below the new bottom border.
    ASSERT_EQ(WSIZE(3, 9), 0);
    EXPECT_EQ(row_prefix(3, 10), "└────────┘");
    EXPECT_EQ(row_prefix(4, 10), "          ");
}

TEST_F(UiTest, BorderMessagesStayInsideTheCorners)
{
    WOPEN(0, 0, 2, 9, BOX_SINGLE, 0x07, 0x07);
    // Position 0 is the corner, so the "0" is lost there; "1" to "8" fill the border and the rest
    // is cut off at the right corner.
    WMESSAGE("0123456789AB", WMSG_BOTTOM, 0, 0x07);
    WMESSAGE("T", WMSG_TOP, 3, 0x07);
    EXPECT_EQ(row_prefix(2, 10), "└12345678┘");
    EXPECT_EQ(row_prefix(0, 10), "┌──T─────┐");
}

struct FailCase {
    const char *name;
    std::function<int()> call;
};

class FailTest : public UiTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailTest, FailsWithTheKitsMessage)
{
    EXPECT_EQ(GetParam().call(), -1);
    EXPECT_STRNE(WERRMSG(), "");
}

// The screen is 25 rows by 80 columns, so row 25 and column 80 are the first ones outside. A
// bordered window of two rows has no inside and is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailTest,
    ::testing::Values(FailCase{"open_below_screen", [] { return WOPEN(20, 0, 25, 10, BOX_SINGLE, 7, 7); }},
                      FailCase{"open_right_of_screen", [] { return WOPEN(0, 70, 5, 80, BOX_SINGLE, 7, 7); }},
                      FailCase{"open_upside_down", [] { return WOPEN(5, 0, 4, 10, BOX_NONE, 7, 7); }},
                      FailCase{"open_border_without_inside", [] { return WOPEN(0, 0, 1, 10, BOX_DOUBLE, 7, 7); }},
                      FailCase{"open_unknown_box", [] { return WOPEN(0, 0, 5, 10, 9, 7, 7); }},
                      FailCase{"activate_unknown", [] { return WACTIV(77); }},
                      FailCase{"unhide_unknown", [] { return WHIDE_(77, 0); }},
                      FailCase{"close_without_window", [] { return WCLOSE(); }},
                      FailCase{"print_without_window", [] { return WPRINTS(0, 0, 7, "x"); }},
                      FailCase{"goto_outside",
                               [] {
                                   WOPEN(0, 0, 4, 9, BOX_SINGLE, 7, 7);
                                   // The window has 5 rows, 3 of them inside the border, numbered
                                   // 0 to 2; row 3 is the first one outside.
                                   return WGOTOXY(3, 0);
                               }},
                      FailCase{"print_outside",
                               [] {
                                   WOPEN(0, 0, 4, 9, BOX_SINGLE, 7, 7);
                                   // The inside is 8 columns wide, 0 to 7, so column 8 is just
                                   // past it.
                                   return WPRINTS(0, 8, 7, "x");
                               }},
                      FailCase{"resize_off_screen",
                               [] {
                                   WOPEN(0, 0, 4, 9, BOX_SINGLE, 7, 7);
                                   return WSIZE(30, 9);
                               }},
                      FailCase{"closed_handle",
                               [] {
                                   // The number was a good handle until the close, unlike the 77
                                   // of the other cases.
                                   int h = WOPEN(0, 0, 4, 9, BOX_SINGLE, 7, 7);
                                   WCLOSE();
                                   return WACTIV(h);
                               }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UiTest, PopupCentresInTheDirectionsAsked)
{
    // 5 rows by 8 columns, as a one-line message of two characters.
    ASSERT_GT(WPOPUP(POP_CENTER_ROWS | POP_CENTER_COLS, 0, 0, 4, 7, BOX_DOUBLE | BOX_EXPLODE, 7, 7), 0);
    // Centred, 5 rows start at (25 - 5) / 2 = 10 and 8 columns at (80 - 8) / 2 = 36, which puts
    // the far corner at 14, 43.
    EXPECT_EQ(glyph(10, 36), "╔");
    EXPECT_EQ(glyph(14, 43), "╝");
    WCLOSE();
    ASSERT_GT(WPOPUP(POP_CENTER_COLS, 3, 0, 5, 9, BOX_SINGLE, 7, 7), 0);
    // Only the columns are centred, (80 - 10) / 2 = 35; row 3 stays as given.
    EXPECT_EQ(glyph(3, 35), "┌");
    EXPECT_EQ(glyph(5, 44), "┘");
}

TEST_F(UiTest, HandlesAreSmallAndNotReusedAtOnce)
{
    int a = WOPEN(0, 0, 4, 9, BOX_SINGLE, 7, 7);
    int b = WOPEN(0, 0, 4, 9, BOX_SINGLE, 7, 7);
    EXPECT_GT(a, 0);
    EXPECT_LT(a, 100);
    EXPECT_NE(a, b);
    WCLOSE();
    // Window b has just been closed. Its number must not come straight back, or an old handle
    // would reach the new window.
    int c = WOPEN(0, 0, 4, 9, BOX_SINGLE, 7, 7);
    EXPECT_NE(c, b);
}

TEST_F(UiTest, SaveAndRestoreTheScreen)
{
    VCLEAR(0x0F);
    WOPEN(0, 0, 24, 79, BOX_NONE, 0x1E, 0x1E);
    WPRINTS(5, 5, 0x1E, "saved text");
    unsigned char *copy = VSAVE_(1, nullptr);
    ASSERT_NE(copy, nullptr);
    // Each cell takes two bytes, the character and then its attribute, so row 5, column 5 starts
    // at byte 810.
    EXPECT_EQ(copy[2 * (5 * 80 + 5)], 's');
    EXPECT_EQ(copy[2 * (5 * 80 + 5) + 1], 0x1E);
    WCLOSEALL();
    // The screen is wiped so that the text found later can only have come from the copy.
    VCLEAR(0x07);
    EXPECT_EQ(ui_screen_char(5, 5), ' ');
    // Restoring gives null on success; only saving returns a buffer.
    EXPECT_EQ(VSAVE_(0, copy), nullptr);
    EXPECT_EQ(ui_screen_char(5, 5), 's');
    EXPECT_EQ(ui_screen_attr(5, 5), 0x1E);
    EXPECT_EQ(ui_screen_attr(0, 0), 0x1E);
}

TEST_F(UiTest, CursorAndMouseStacks)
{
    EXPECT_EQ(CURPUSH(0, 0, 0, 0), 0);
    EXPECT_EQ(CURPUSH(1, 0, 0, 0), 0);
    EXPECT_EQ(CURPOP(), 0);
    EXPECT_EQ(CURPOP(), 0);
    EXPECT_EQ(CURPOP(), -1);
    // A value other than 0 is needed here to tell the restored setting from the one MOUPUSH puts
    // in force.
    _MouCtl.mopt = 0x00FF;
    EXPECT_EQ(MOUPUSH(0), 0);
    EXPECT_EQ(_MouCtl.mopt, 0);
    EXPECT_EQ(MOUPOP(), 0);
    EXPECT_EQ(_MouCtl.mopt, 0x00FF);
    EXPECT_EQ(MOUPOP(), -1);
}

TEST(UiStrings, Strblank)
{
    EXPECT_EQ(STRBLANK(""), 1);
    // Tab and control characters count as blank, and so does 0x7F.
    EXPECT_EQ(STRBLANK("   \t\x01\x7F"), 1);
    EXPECT_EQ(STRBLANK("\xFF "), 1);     // the no-break space is a blank
    EXPECT_EQ(STRBLANK("\x82\x82"), 0);  // "éé" is text
    // One text byte among blanks is enough. Bytes from 0x80 up are negative where char is signed,
    // so they need cases of their own.
    EXPECT_EQ(STRBLANK(" \x80\xFF "), 0);
    EXPECT_EQ(STRBLANK("  a "), 0);
    EXPECT_EQ(STRBLANK("~"), 0);
    EXPECT_EQ(STRBLANK(nullptr), 1);
}

}  // namespace
