// Common set-up of the kit tests: a fresh headless kit for every test.
#ifndef PENWICK_TESTS_UI_FIXTURE_H
#define PENWICK_TESTS_UI_FIXTURE_H

#include "ui/ui.h"

#include <gtest/gtest.h>

#include <string>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { start(25, 0); }
    void TearDown() override { UIEND(); }
    void start(int rows, int mono)
    {
        ui_use_headless(rows, mono);
        ASSERT_EQ(UIINIT(), 0);
    }
    // The first n characters of a screen row (UTF-8 aware: counts glyphs).
    static std::string row_prefix(int row, size_t n)
    {
        std::string s = ui_screen_row(row), out;
        size_t glyphs = 0;
        for (size_t i = 0; i < s.size() && glyphs < n; glyphs++) {
            size_t len = 1;
            unsigned char b = (unsigned char)s[i];
            if (b >= 0xF0)
                len = 4;
            else if (b >= 0xE0)
                len = 3;
            else if (b >= 0xC0)
                len = 2;
            out += s.substr(i, len);
            i += len;
        }
        return out;
    }
    // The glyph at one cell as UTF-8.
    static std::string glyph(int row, int col)
    {
        return ui_cp437_to_utf8(std::string(1, char(ui_screen_char(row, col))));
    }
};

#endif
