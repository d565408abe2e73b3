// The work done while the program waits for a key (ui_set_idle) on the
// headless backend: none unless a test asks for it, then one call before
// each scripted key, none once it is taken away.
#include "tests/ui/ui_fixture.h"

namespace {

int Calls = 0;

bool Count_Call()
{
    ++Calls;
    return true;
}

TEST_F(UiTest, IdleWorkRunsBeforeEachScriptedKeyOnlyWhenAsked)
{
    const struct {
        bool Installed;
        bool Headless;
        int Want;
    } Cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 3}};
    for (const auto &C : Cases) {
        Calls = 0;
        ui_set_idle(C.Installed ? Count_Call : nullptr);
        ui_headless_idle(C.Headless ? 1 : 0);
        ui_script_keys({KC_ENTER, KC_ESC, KC_ENTER});
        for (int I = 0; I < 3; ++I)
            KEYGETC();
        EXPECT_EQ(Calls, C.Want) << C.Installed << C.Headless;
    }
    ui_set_idle(nullptr);
    ui_headless_idle(0);
}

}  // namespace
