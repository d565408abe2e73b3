// The headless backend and the video records: script exhaustion, screen
// lines, the too-small decision, monochrome, reading the screen back.
#include <string>

#include "tests/ui/ui_fixture.h"

namespace {

TEST_F(UiTest, ScriptThatRunsOutEndsTheRunWithAClearError)
{
    // Exactly one key is queued, so the first KEYGETC drains the script and the second has nothing
    // to return. It throws ui_script_end instead of waiting, which stops a test with too short a
    // script from hanging.
    ui_script_keys({KC_ENTER});
    EXPECT_EQ(ui_script_left(), 1u);
    EXPECT_EQ(KEYGETC(), KC_ENTER);
    EXPECT_EQ(ui_script_left(), 0u);
    try {
        KEYGETC();
        FAIL() << "KEYGETC returned without keys";
    } catch (const ui_script_end &e) {
        EXPECT_NE(std::string(e.what()).find("ran out of keys"), std::string::npos);
    }
}

TEST_F(UiTest, StartsWith25RowsOf80Columns)
{
    EXPECT_EQ(_VidCtl.vdep, 25);
    EXPECT_EQ(_VidCtl.vwid, 80);
    EXPECT_EQ(_HdwCtl.hflg & HDW_MONO, 0);
    EXPECT_EQ(ui_screen_row(24), std::string(80, ' '));
    EXPECT_EQ(ui_screen_row(25), "");
}

TEST_F(UiTest, MonochromeFlagIsSettable)
{
    // Initialising again while the UI is up keeps the existing state, so the fixture's session has
    // to end before start can bring up a monochrome one.
    UIEND();
    start(25, 1);
    EXPECT_EQ(_HdwCtl.hflg & HDW_MONO, HDW_MONO);
}

// One request to VSETLIN: result is 0 for accepted or -1 for refused. A refusal leaves the depth
// alone, so {43, 50, -1, 25} stays at the initial 25 rows.
struct LinesCase {
    int display_rows;
    int ask;
    int result;
    int rows_after;
};

class LinesTest : public UiTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(LinesTest, SetLinesSucceedsExactlyWhenTheDisplayHasTheRows)
{
    const LinesCase &c = GetParam();
    UIEND();
    start(c.display_rows, 0);
    // Any nonzero return is folded to -1, so the table does not depend on the particular failure
    // code.
    EXPECT_EQ(VSETLIN(c.ask) == 0 ? 0 : -1, c.result);
    EXPECT_EQ(_VidCtl.vdep, c.rows_after);
    if (c.result != 0) {
        EXPECT_STRNE(WERRMSG(), "");
    }
    // A window may use every row now in use, and no more.
    EXPECT_GT(WOPEN(0, 0, c.rows_after - 1, 79, BOX_SINGLE, 7, 7), 0);
    // Window rows count from 0: at 25 rows a bottom of 24 opens and 25 is refused.
    EXPECT_EQ(WOPEN(0, 0, c.rows_after, 79, BOX_SINGLE, 7, 7), -1);
}

// Having enough rows is not sufficient: a 50-row display still refuses 24.
INSTANTIATE_TEST_SUITE_P(Cases, LinesTest,
                         ::testing::Values(LinesCase{25, 25, 0, 25}, LinesCase{25, 43, -1, 25},
                                           LinesCase{25, 50, -1, 25}, LinesCase{43, 50, -1, 25},
                                           LinesCase{43, 43, 0, 43}, LinesCase{50, 50, 0, 50}, LinesCase{60, 50, 0, 50},
                                           LinesCase{50, 24, -1, 25}, LinesCase{50, 51, -1, 25}),
                         [](const ::testing::TestParamInfo<LinesCase> &info) {
                             // Yields names such as Display25Asked43. Test names must be unique,
                             // so no two cases may share both numbers.
                             return "Display" + std::to_string(info.param.display_rows) + "Asked" +
                                    std::to_string(info.param.ask);
                         });

TEST_F(UiTest, SetLinesBackTo25KeepsTheTopRows)
{
    UIEND();
    start(50, 0);
    ASSERT_EQ(VSETLIN(50), 0);
    VCLEAR(0x1F);
    ASSERT_EQ(VSETLIN(25), 0);
    // Row 24 was filled while 50 rows were in use, so its attribute shows that shrinking did not
    // clear it.
    EXPECT_EQ(ui_screen_attr(24, 79), 0x1F);
    EXPECT_EQ(ui_screen_row(25), "");
}

TEST_F(UiTest, ResizedDisplayDecidesLaterSetLines)
{
    ui_headless_resize(50, 80);
    EXPECT_EQ(VSETLIN(50), 0);
    ui_headless_resize(43, 80);
    // 50 rows were set just before, yet asking again is refused because the display now has 43.
    EXPECT_NE(VSETLIN(50), 0);
    EXPECT_EQ(VSETLIN(43), 0);
    ui_headless_resize(24, 80);
    EXPECT_NE(VSETLIN(25), 0);
    ui_headless_resize(43, 79);  // too narrow: the notice shows, rows still count
    EXPECT_EQ(VSETLIN(25), 0);
    EXPECT_EQ(ui_display_fits(43, 79, 25), 0);
}

TEST(UiDisplay, TooSmallDecision)
{
    struct {
        int rows, cols, need, fits;
    } cases[] = {
        {25, 80, 25, 1}, {24, 80, 25, 0}, {25, 79, 25, 0}, {60, 200, 25, 1}, {43, 80, 50, 0},
        {50, 80, 50, 1}, {10, 10, 25, 0}, {30, 80, 20, 1}, {20, 80, 20, 0},  // never less than 25 rows
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui_display_fits(c.rows, c.cols, c.need), c.fits) << c.rows << "x" << c.cols << " need " << c.need;
}

TEST(UiCharset, Cp437Forms)
{
    EXPECT_EQ(ui_cp437_to_unicode(0xC4), 0x2500u);
    EXPECT_EQ(ui_cp437_to_unicode(0x1A), 0x2192u);
    EXPECT_EQ(ui_cp437_to_unicode(0x00), 0x20u);
    EXPECT_EQ(ui_cp437_to_unicode('A'), unsigned('A'));
    // Byte 0 maps to the same code point as the blank 0x20 and cannot round-trip, so the loop
    // starts at 1.
    for (int b = 1; b < 256; b++)
        if (b != 0xFF) {
            EXPECT_EQ(ui_unicode_to_cp437(ui_cp437_to_unicode((unsigned char)b)), b) << b;
        }
    EXPECT_EQ(ui_cp437_to_utf8("\xC9\xCD\xBB"), "╔═╗");
}

TEST_F(UiTest, InitialisingTwiceKeepsTheWindows)
{
    int h = WOPEN(0, 0, 4, 9, BOX_SINGLE, 7, 7);
    EXPECT_EQ(UIINIT(), 0);
    // An unchanged handle shows that the second UIINIT left the open window active.
    EXPECT_EQ(WHANDLE(), h);
}

}  // namespace
