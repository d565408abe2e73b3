// Work done while the program waits for a key: run in slices before each
// wait for as long as nobody types and there is work left.
#include "ui/uicore.h"

namespace {

bool (*g_idle)(void) = nullptr;
bool g_headless_idle = false;

}  // namespace

void ui_set_idle(bool (*work)(void))
{
    g_idle = work;
}

void ui_headless_idle(int on)
{
    g_headless_idle = on != 0;
}

void ui_idle_run()
{
    if (g_idle == nullptr)
        return;
    if (ui_st().backend == UI_HEADLESS) {
        // One slice before each scripted key, when a test asks for them.
        if (g_headless_idle)
            g_idle();
        return;
    }
    while (!ui_term_key_waiting() && g_idle()) {
    }
}
