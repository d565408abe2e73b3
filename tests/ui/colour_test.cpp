// How the terminal backend shows PC attribute bytes: colour numbers with red
// and blue swapped, bright as bold on eight colours, blink or a bright
// background, monochrome forms, and distinct colour pairs.
#include "ui/uicore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

struct LookCase {
    unsigned char attr;
    int nfg, nbg;
    bool blink_ok;
    ui_term_look want;
};

ui_term_look look(int fg, int bg, int pair, bool bold = false, bool blink = false, bool reverse = false,
                  bool underline = false)
{
    ui_term_look l;
    l.fg = fg;
    l.bg = bg;
    l.pair = pair;
    l.bold = bold;
    l.blink = blink;
    l.reverse = reverse;
    l.underline = underline;
    return l;
}

class LookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookTest, AttributeShownAs)
{
    const LookCase &c = GetParam();
    ui_term_look got = ui_term_attr(c.attr, c.nfg, c.nbg, c.blink_ok);
    EXPECT_EQ(got.fg, c.want.fg);
    EXPECT_EQ(got.bg, c.want.bg);
    EXPECT_EQ(got.pair, c.want.pair);
    EXPECT_EQ(got.bold, c.want.bold);
    EXPECT_EQ(got.blink, c.want.blink);
    EXPECT_EQ(got.reverse, c.want.reverse);
    EXPECT_EQ(got.underline, c.want.underline);
}

// Curses numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white; +8 bright.  PC numbers have blue and red swapped.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookTest,
    ::testing::Values(LookCase{0x07, 16, 8, true, look(7, 0, 0)},                 // the default pair
                      LookCase{0x1F, 16, 8, true, look(15, 4, (16 + 15) ^ 7)},    // bright white on blue
                      LookCase{0x4E, 16, 8, true, look(11, 1, (64 + 14) ^ 7)},    // yellow on red
                      LookCase{0x31, 16, 8, true, look(4, 6, (48 + 1) ^ 7)},      // blue on cyan
                      LookCase{0x1F, 8, 8, true, look(7, 4, (8 + 7) ^ 7, true)},  // eight colours: bold
                      LookCase{0x8F, 16, 8, true, look(15, 0, 15 ^ 7, false, true)},
                      LookCase{0x9F, 16, 16, false, look(15, 12, (9 * 16 + 15) ^ 7)},  // bright background
                      LookCase{0x8F, 8, 8, false, look(7, 0, 7 ^ 7, true)},            // neither: plain
                      LookCase{0x70, 0, 8, true, look(7, 0, 0, false, false, true)},
                      LookCase{0x0F, 0, 8, true, look(7, 0, 0, true)},
                      LookCase{0x01, 0, 8, true, look(7, 0, 0, false, false, false, true)},
                      LookCase{0x87, 0, 8, true, look(7, 0, 0, false, true)}),
    // The attribute, then the colours of the terminal (foreground by
    // background; none: monochrome) and whether it can blink.
    [](const ::testing::TestParamInfo<LookCase> &info) {
        const LookCase &c = info.param;
        char attr[8];
        std::snprintf(attr, sizeof attr, "%02X", c.attr);
        std::string n = std::string("Attr") + attr;
        n += c.nfg == 0 ? std::string("Mono") : "Colours" + std::to_string(c.nfg) + "x" + std::to_string(c.nbg);
        return c.blink_ok ? n : n + "NoBlink";
    });

TEST(TermColours, PairsAreDistinctAndInRange)
{
    for (int nfg : {8, 16}) {
        for (int nbg : {8, 16}) {
            if (nfg == 8 && nbg == 16)
                continue;
            std::set<int> pairs;
            for (int fg = 0; fg < nfg; fg++)
                for (int bg = 0; bg < 8; bg++) {
                    int attr = bg << 4 | fg | (nbg == 16 ? 0x80 : 0);
                    ui_term_look l = ui_term_attr((unsigned char)attr, nfg, nbg, false);
                    EXPECT_GE(l.pair, 0);
                    EXPECT_LT(l.pair, nfg * nbg);
                    pairs.insert(l.pair);
                    attr &= 0x7F;
                    l = ui_term_attr((unsigned char)attr, nfg, nbg, false);
                    pairs.insert(l.pair);
                }
            EXPECT_EQ(int(pairs.size()), nfg * (nbg == 16 ? 16 : 8)) << nfg << "x" << nbg;
        }
    }
}

TEST(TermColours, RedAndBlueSwap)
{
    const int want[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; pc++)
        EXPECT_EQ(ui_curses_color(pc), want[pc]) << pc;
}

}  // namespace
