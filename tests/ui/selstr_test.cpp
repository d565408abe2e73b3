// The pop-up selection list through the headless backend.
#include "ui/selstr.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWin = 0x30, kBar = 0x1F;
// The null pointer ends the list; SELSTR is given no count.
const char *const kKeepDelete[] = {" Keep ", " Delete ", nullptr};

class SelStrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The headless backend, with 25 rows, is chosen before UIINIT starts the kit.
        ui_use_headless(25, 0);
        ASSERT_EQ(UIINIT(), 0);
    }
    void TearDown() override { UIEND(); }
    // Reads the cells' raw bytes at screen positions, so one character is one column even where
    // the border glyphs stand.
    static std::string at(int row, int col, size_t n)
    {
        std::string s;
        for (size_t i = 0; i < n; i++)
            s.push_back(char(ui_screen_char(row, col + int(i))));
        return s;
    }
};

TEST_F(SelStrTest, SizedToTheLongestChoiceStartingOnTheGivenOne)
{
    // With no keys scripted, the wait for a key throws ui_script_end and leaves the list on the
    // screen to be examined. The right column of -1 asks for a fitted width: " Delete " has 8
    // characters, plus 2 for the border.
    EXPECT_THROW(SELSTR(10, 20, 13, -1, BOX_DOUBLE | BOX_EXPLODE, 0x3F, kWin, kBar, kKeepDelete, 0, nullptr),
                 ui_script_end);
    // Border from column 20 to 29: text area of 8 columns.
    EXPECT_EQ(ui_screen_char(10, 20), 0xC9);
    EXPECT_EQ(ui_screen_char(10, 29), 0xBB);
    EXPECT_EQ(ui_screen_char(13, 29), 0xBC);
    EXPECT_EQ(at(11, 21, 8), " Keep   ");
    EXPECT_EQ(at(12, 21, 8), " Delete ");
    EXPECT_EQ(ui_screen_attr(11, 21), kBar);
    // The bar spans the whole text width, beyond the 6 characters of " Keep ".
    EXPECT_EQ(ui_screen_attr(11, 28), kBar);
    EXPECT_EQ(ui_screen_attr(12, 21), kWin);
}

struct ListCase {
    const char *name;
    int start;
    std::vector<unsigned> keys;
    int result;
};

TEST_F(SelStrTest, KeysChooseOrCancel)
{
    const char *const five[] = {"Apple", "banana", " Cherry", "apricot", "Date", nullptr};
    // Letter keys carry the character in the low byte: 0x1E61 is 'a' and moves from Apple past
    // banana to apricot, index 3. A result of -1 means cancelled.
    const ListCase cases[] = {
        {"enter at once", 0, {KC_ENTER}, 0},
        {"start elsewhere", 3, {KC_ENTER}, 3},
        {"down", 0, {KC_DOWN, KC_DOWN, KC_ENTER}, 2},
        {"up wraps", 0, {KC_UP, KC_ENTER}, 4},
        {"down wraps", 4, {KC_DOWN, KC_KP_ENTER}, 0},
        {"end home", 2, {KC_END, KC_HOME, KC_ENTER}, 0},
        {"letter, either case, next match", 0, {0x1E61, KC_ENTER}, 3},
        {"letter after blanks", 0, {0x2E43, KC_ENTER}, 2},
        {"letter matching nothing", 1, {0x2C7A, KC_ENTER}, 1},
        {"grey keys", 0, {KC_DOWN | KC_GREY, KC_ENTER}, 1},
        {"other keys ignored", 1, {KC_F5, KC_TAB, KC_LEFT, KC_ENTER}, 1},
        {"esc", 2, {KC_DOWN, KC_ESC}, -1},
        {"start out of range is clamped", 9, {KC_ENTER}, 4},
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.name);
        ui_script_keys(c.keys);
        EXPECT_EQ(SELSTR(5, 5, -1, -1, BOX_SINGLE, 7, kWin, kBar, five, c.start, nullptr), c.result);
        // An empty script proves that the list took each key, and a handle of 0 that it closed its
        // window before the next case.
        EXPECT_EQ(ui_script_left(), 0u);
        EXPECT_EQ(WHANDLE(), 0);
    }
}

TEST_F(SelStrTest, ShortWindowScrolls)
{
    const char *const five[] = {"one", "two", "three", "four", "five", nullptr};
    ui_script_keys({KC_DOWN, KC_DOWN, KC_DOWN});
    // Rows 5-8 leave two text rows. Three steps down reach "four", so the view shows entries 2 and
    // 3 with the bar on its last row.
    EXPECT_THROW(SELSTR(5, 5, 8, -1, BOX_SINGLE, 7, kWin, kBar, five, 0, nullptr), ui_script_end);
    EXPECT_EQ(at(6, 6, 5), "three");
    EXPECT_EQ(at(7, 6, 5), "four ");
    EXPECT_EQ(ui_screen_attr(7, 6), kBar);
}

TEST_F(SelStrTest, MouseClickChoosesClicksElsewhereIgnored)
{
    ui_script_mouse(MOU_LCLICK, 0, 0);
    ui_script_mouse(MOU_LCLICK, 10, 20);  // the border
    // Text starts at row 11, so row 12 is choice 1.
    ui_script_mouse(MOU_LCLICK, 12, 24);  // " Delete "
    EXPECT_EQ(SELSTR(10, 20, 13, -1, BOX_DOUBLE, 0x3F, kWin, kBar, kKeepDelete, 0, nullptr), 1);
    EXPECT_EQ(ui_script_left(), 0u);
}

TEST_F(SelStrTest, OpenRoutineEmptyListAndFitting)
{
    static int calls = 0;
    struct R {
        static void open() { calls++; }
    };
    const char *const none[] = {nullptr};
    // An empty list returns -1 before the open routine is called, as the unchanged counter shows.
    EXPECT_EQ(SELSTR(1, 1, -1, -1, BOX_SINGLE, 7, 7, 0x70, none, 0, R::open), -1);
    EXPECT_EQ(calls, 0);
    // Near the bottom right corner: moved to fit.
    ui_script_keys({KC_ENTER});
    EXPECT_EQ(SELSTR(23, 76, 26, -1, BOX_SINGLE, 7, 7, 0x70, kKeepDelete, 0, R::open), 0);
    EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

TEST_F(SelStrTest, QuestionMarkThatStartsNoChoiceShowsTheHelp)
{
    // No help file is defined: the help window says so, Esc closes it, and
    // the list goes on.
    ui_script_keys({0x353F});
    // The script ends while the help window waits for a key, so its text is still on the screen.
    // Searching for "elp" matches either case of the first letter.
    EXPECT_THROW(SELSTR(10, 20, 13, -1, BOX_DOUBLE, 0x3F, kWin, kBar, kKeepDelete, 0, nullptr), ui_script_end);
    EXPECT_NE(ui_screen_text().find("elp"), std::string::npos) << ui_screen_text();
    ui_script_keys({0x353F, KC_ESC, KC_DOWN, KC_ENTER});
    // Esc must be used up by the help window; if it reached the list, the result would be -1
    // instead of 1.
    EXPECT_EQ(SELSTR(10, 20, 13, -1, BOX_DOUBLE, 0x3F, kWin, kBar, kKeepDelete, 0, nullptr), 1);
}

}  // namespace
