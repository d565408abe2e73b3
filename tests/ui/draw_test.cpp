// When the kit draws: output calls only change the kit's screen, and the
// display is brought up to date once before each key wait (and on
// ui_refresh, and for what is still pending at UIEND).  The headless
// backend counts its drawings at the same points as the terminal.
#include "tests/ui/ui_fixture.h"
#include "ui/selstr.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct OutputCase {
    const char *name;
    std::function<void()> call;
};

// Every kind of output the kit offers, on a window opened beforehand.
const std::vector<OutputCase> &output_cases()
{
    static const std::vector<OutputCase> cases = {
        {"WOPEN", [] { WOPEN(10, 10, 14, 30, BOX_DOUBLE, 0x1F, 0x1E); }},
        {"WPOPUP", [] { WPOPUP(POP_CENTER_ROWS | POP_CENTER_COLS, 0, 0, 4, 20, BOX_SINGLE, 7, 7); }},
        {"WTITLE", [] { WTITLE(" t ", TTL_CENTER, 0x1F); }},
        {"WSHADOW_", [] { WSHADOW_(0x08); }},
        {"WMESSAGE", [] { WMESSAGE(" m ", WMSG_BOTTOM, 2, 0x1F); }},
        {"WPRINTS", [] { WPRINTS(0, 0, 0x70, "text"); }},
        {"WWPRINTS", [] { WWPRINTS(WHANDLE(), 1, 1, 0x70, "text"); }},
        {"WPRTCEN", [] { WPRTCEN(1, 0x70, "mid"); }},
        {"WPUTS", [] { WPUTS("a\nb" UI_ESC "EL"); }},
        {"Wputf", [] { Wputf("%d", 42); }},
        {"WPUTC", [] { WPUTC('x'); }},
        {"WGOTOXY", [] { WGOTOXY(1, 2); }},
        {"WCLRWIN", [] { WCLRWIN(-1); }},
        {"WCLREOL", [] { WCLREOL(); }},
        {"WCLREOS", [] { WCLREOS(); }},
        {"WSCRWIN", [] { WSCRWIN(1, SCROLL_UP); }},
        {"WDRWBOX", [] { WDRWBOX(0, 0, 2, 8, BOX_SINGLE, 0x1F); }},
        {"WDRWHOR", [] { WDRWHOR(1, 0, 8, 1, 0x1F); }},
        {"WSIZE", [] { WSIZE(16, 40); }},
        {"WHIDE_", [] { WHIDE_(0, 1); }},
        {"WCLOSE", [] { WCLOSE(); }},
        {"VATRSET", [] { VATRSET(0x4F, 5); }},
        {"VCLEAR", [] { VCLEAR(0x17); }},
        {"VCURHID", [] { VCURHID(1); }},
        {"CURPUSH", [] { CURPUSH(1, 0, 0, 0); }},
        {"VSAVE_", [] { VSAVE_(0, VSAVE_(1, nullptr)); }},
    };
    return cases;
}

TEST_F(UiTest, OutputCallsDrawNothingUntilTheKeyWait)
{
    for (const auto &c : output_cases()) {
        SCOPED_TRACE(c.name);
        WCLOSEALL();
        ASSERT_GT(WOPEN(2, 2, 8, 40, BOX_SINGLE, 0x1F, 0x1E), 0);
        unsigned long before = ui_draw_count();
        c.call();
        EXPECT_EQ(ui_draw_count(), before);
        ui_script_keys({KC_ENTER});
        EXPECT_EQ(KEYGETC(), KC_ENTER);
        EXPECT_EQ(ui_draw_count(), before + 1);
    }
}

TEST_F(UiTest, ScreenReadsShowOutputBeforeAnyDrawing)
{
    unsigned long before = ui_draw_count();
    WOPEN(0, 0, 2, 20, BOX_NONE, 7, 0x1F);
    WPRINTS(1, 3, 0x1F, "seen");
    EXPECT_EQ(row_prefix(1, 7), "   seen");
    EXPECT_EQ(ui_screen_attr(1, 3), 0x1F);
    EXPECT_EQ(ui_draw_count(), before);
}

TEST_F(UiTest, EachWaitDrawsOnceAndQueuedKeysDoNotWait)
{
    unsigned long before = ui_draw_count();
    KQUEPUT(KC_F2);
    KQUEPUT(KC_TAB);
    EXPECT_EQ(KEYGETC(), KC_F2);
    EXPECT_EQ(KEYGETC(), KC_TAB);
    EXPECT_EQ(ui_draw_count(), before);
    ui_script_keys({KC_ESC, KC_ESC});
    KEYGETC();
    KEYGETC();
    EXPECT_EQ(ui_draw_count(), before + 2);
}

TEST_F(UiTest, RefreshDrawsAtOnce)
{
    unsigned long before = ui_draw_count();
    WOPEN(5, 5, 7, 30, BOX_DOUBLE, 7, 7);
    WPRINTS(0, 0, 7, "Working");
    ui_refresh();
    EXPECT_EQ(ui_draw_count(), before + 1);
}

TEST_F(UiTest, EndDrawsWhatIsStillPendingOnly)
{
    unsigned long before = ui_draw_count();
    UIEND();
    EXPECT_EQ(ui_draw_count(), before);  // nothing written since UIINIT drew
    start(25, 0);
    before = ui_draw_count();
    WOPEN(5, 5, 7, 30, BOX_DOUBLE, 7, 7);
    UIEND();
    EXPECT_EQ(ui_draw_count(), before + 1);
}

// Whole interactions: however much a key makes the kit write, the display
// is drawn exactly once for every key read from the user.
TEST_F(UiTest, AFlowDrawsOncePerKeyRead)
{
    static const char *const choices[] = {"alpha", "beta", "gamma", "delta", "epsilon", nullptr};
    const std::vector<unsigned> keys = {KC_DOWN, KC_DOWN, KC_END, KC_UP, KC_HOME, 'g', KC_ENTER};
    ui_script_keys(keys);
    unsigned long before = ui_draw_count();
    EXPECT_EQ(SELSTR(3, 3, -1, -1, BOX_DOUBLE, 0x1F, 0x1E, 0x70, choices, 0, nullptr), 2);
    EXPECT_EQ(ui_script_left(), 0u);
    EXPECT_EQ(ui_draw_count(), before + keys.size());
}

TEST_F(UiTest, TheHelpWindowDrawsOncePerKeyToo)
{
    ASSERT_EQ(HLPDEF("NO-SUCH-HELP.NDX", KC_F1, 0x70, 0x7F, 0x70, 0x74, 0x0F, BOX_DOUBLE, nullptr), 0);
    ASSERT_EQ(HLPADD(3), 0);
    // F1 opens help inside the wait, Esc closes it, the wait goes on.
    ui_script_keys({KC_F1, KC_ESC, KC_TAB});
    unsigned long before = ui_draw_count();
    EXPECT_EQ(KEYGETC(), KC_TAB);
    EXPECT_EQ(ui_draw_count(), before + 3);
}

}  // namespace
