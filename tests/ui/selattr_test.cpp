// The attribute picker through the headless backend.
#include "ui/selattr.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets its own headless kit, and the two helpers turn an attribute into the screen cell
// of its sample.
class SelAttrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The headless backend with 25 rows is chosen before UIINIT starts the kit.
        ui_use_headless(25, 0);
        ASSERT_EQ(UIINIT(), 0);
    }
    void TearDown() override { UIEND(); }
    // Text area of a bordered picker at 2,3: from screen 3,4, 17 x 66; the
    // grid of 8 rows starts at text row 4, column 0; samples 4 wide.
    static int srow(int a) { return 3 + 4 + (a >> 4); }
    // The high digit of the attribute picks the grid row and the low digit the column: 0x4E is at
    // row 3+4+4 = 11, column 4+14*4 = 60. Within a sample, offset 0 is the marker slot and offsets
    // 2 and 3 hold the hex digits.
    static int scol(int a) { return 4 + (a & 15) * 4; }
};

struct MoveCase {
    const char *name;
    int start;
    int blink;
    std::vector<unsigned> keys;
    // The attribute chosen, or -1 when Esc leaves the picker.
    int result;
};

TEST_F(SelAttrTest, StartMovesEnterAndEsc)
{
    // Left and right change the low digit and wrap within the row; up and down change the high
    // digit and wrap at 7, or at F with blink. So 0x1F goes right to 0x10, and 0x05 goes up to
    // 0x75 or 0xF5.
    const MoveCase cases[] = {
        {"enter at once", 0x1F, 0, {KC_ENTER}, 0x1F},
        {"right", 0x1F, 0, {KC_RIGHT, KC_ENTER}, 0x10},  // wraps within the row
        {"left", 0x10, 0, {KC_LEFT, KC_ENTER}, 0x1F},
        {"down", 0x1F, 0, {KC_DOWN, KC_ENTER}, 0x2F},
        {"up wraps to the last background", 0x05, 0, {KC_UP, KC_ENTER}, 0x75},
        {"down wraps to the first", 0x75, 0, {KC_DOWN, KC_KP_ENTER}, 0x05},
        {"blink bit ignored without blink", 0x9F, 0, {KC_ENTER}, 0x1F},
        {"blink rows offered", 0x75, 1, {KC_DOWN, KC_ENTER}, 0x85},
        {"blink: up wraps to 0xF_", 0x05, 1, {KC_UP, KC_ENTER}, 0xF5},
        {"home end pgup pgdn", 0x35, 0, {KC_HOME, KC_PGDN, KC_END, KC_PGUP, KC_ENTER}, 0x0F},
        {"grey keys", 0x11, 0, {KC_RIGHT | KC_GREY, KC_DOWN | KC_GREY, KC_ENTER}, 0x22},
        {"other keys ignored", 0x11, 0, {KC_F5, 0x1E61, KC_TAB, KC_ENTER}, 0x11},
        {"esc", 0x1F, 0, {KC_RIGHT, KC_ESC}, -1},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.name);
        ui_script_keys(c.keys);
        EXPECT_EQ(SELATTR(2, 3, BOX_DOUBLE, c.start, c.blink, nullptr), c.result);
        // Nothing may be left over, or the keys would not have been used as the case expects.
        EXPECT_EQ(ui_script_left(), 0u);
        // Handle 0 means that no window is open: the picker has closed its own, after Esc as well.
        // The cases share one kit, so this also keeps them independent.
        EXPECT_EQ(WHANDLE(), 0);
    }
}

TEST_F(SelAttrTest, WindowSamplesMarksAndTitle)
{
    // Static, because a member function of a local struct cannot use the ordinary local variables
    // around it. It is therefore set to 0 before use, in case the test is run repeatedly in one
    // process.
    static int calls = 0;
    struct R {
        static void open()
        {
            calls++;
            WTITLE(" Select Color For Title ", TTL_CENTER, 0x1E);
        }
    };
    calls = 0;
    // With no keys scripted, the first wait for input throws ui_script_end, which leaves the
    // picker on the screen to be examined.
    EXPECT_THROW(SELATTR(2, 3, BOX_DOUBLE, 0x4E, 0, R::open), ui_script_end);
    EXPECT_EQ(calls, 1);
    // 19 x 68 with a double border.
    EXPECT_EQ(ui_screen_char(2, 3), 0xC9);
    // 2+19-1 = 20 and 3+68-1 = 70.
    EXPECT_EQ(ui_screen_char(20, 70), 0xBC);
    EXPECT_NE(ui_screen_row(2).find(" Select Color For Title "), std::string::npos);
    // Every sample in its own attribute, showing its value.
    for (int a : {0x00, 0x07, 0x1F, 0x4E, 0x70, 0x7F}) {
        EXPECT_EQ(ui_screen_attr(srow(a), scol(a) + 2), a) << a;
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", a);
        EXPECT_EQ(ui_screen_char(srow(a), scol(a) + 2), (unsigned char)hex[0]);
        EXPECT_EQ(ui_screen_char(srow(a), scol(a) + 3), (unsigned char)hex[1]);
    }
    // No blink row.
    EXPECT_EQ(ui_screen_char(srow(0x80), scol(0x80) + 2), ' ');
    // The start is marked on both sides.
    EXPECT_EQ(ui_screen_char(srow(0x4E), scol(0x4E)), 0x10);
    // The right-hand mark uses the next sample's marker slot. For low digit F that is column 68,
    // still inside the text area, which ends at 69.
    EXPECT_EQ(ui_screen_char(srow(0x4E), scol(0x4E) + 4), 0x11);
    EXPECT_NE(ui_screen_row(19).find("Attribute 4E"), std::string::npos);
}

TEST_F(SelAttrTest, MarkFollowsTheCursor)
{
    ui_script_keys({KC_RIGHT});
    EXPECT_THROW(SELATTR(2, 3, BOX_DOUBLE, 0x4E, 0, nullptr), ui_script_end);
    // The old mark must be wiped when the selection moves on.
    EXPECT_EQ(ui_screen_char(srow(0x4E), scol(0x4E)), ' ');
    EXPECT_EQ(ui_screen_char(srow(0x4F), scol(0x4F)), 0x10);
    EXPECT_EQ(ui_screen_char(srow(0x4F), scol(0x4F) + 4), 0x11);
}

TEST_F(SelAttrTest, MouseClickOnASampleChoosesIt)
{
    ui_script_mouse(MOU_LCLICK, 23, 1);                   // outside the window
    ui_script_mouse(MOU_LCLICK, srow(0x30), scol(0x30));  // a marker slot
    // Offset 2 is on the digits, so this click counts; the two before it must be passed over
    // without ending the picker.
    ui_script_mouse(MOU_LCLICK, srow(0x3C), scol(0x3C) + 2);
    EXPECT_EQ(SELATTR(2, 3, BOX_DOUBLE, 0x07, 0, nullptr), 0x3C);
    EXPECT_EQ(ui_script_left(), 0u);
}

TEST_F(SelAttrTest, KeptOnTheScreen)
{
    // Asked for too low and too far right: moved to fit.
    EXPECT_THROW(SELATTR(20, 40, BOX_DOUBLE, 0x07, 0, nullptr), ui_script_end);
    // The last rows and columns that fit: 24-19+1 = 6 and 79-68+1 = 12.
    EXPECT_EQ(ui_screen_char(6, 12), 0xC9);
    EXPECT_EQ(ui_screen_char(24, 79), 0xBC);
}

}  // namespace
