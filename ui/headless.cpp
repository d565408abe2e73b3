// Headless backend: keys come from a script, the screen stays in memory.
// Nothing here touches the terminal.
#include "ui/uicore.h"

#include <algorithm>
#include <cstring>

// Supplies input events from a queue in the shared UI state in place of a terminal. The script
// functions append keys and clicks at the back and reading takes them from the front; once the
// queue is empty, reading throws ui_script_end instead of waiting.
bool ui_headless_read(ui_event &ev)
{
    auto &st = ui_st();
    if (st.script.empty())
        throw ui_script_end();
    ev = st.script.front();
    st.script.pop_front();
    return true;
}

void ui_script_keys(const std::vector<unsigned> &keys)
{
    auto &st = ui_st();
    // Row and column -1 mark an event without a mouse position, so ui_getkey_nohelp leaves _MouCtl
    // as it is.
    for (unsigned k : keys)
        st.script.push_back(ui_event{k & 0xFFFF, -1, -1});
}

void ui_script_mouse(unsigned code, int row, int col)
{
    ui_st().script.push_back(ui_event{code & 0xFFFF, row, col});
}

std::vector<unsigned> ui_text_keys(const char *text)
{
    std::vector<unsigned> out;
    if (!text)
        return out;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++)
        out.push_back(ui_translate_key(0, *p, nullptr));
    return out;
}

size_t ui_script_left(void)
{
    return ui_st().script.size();
}

void ui_headless_resize(int rows, int cols)
{
    auto &st = ui_st();
    st.hl_rows = std::clamp(rows, 1, 255);
    st.hl_cols = std::clamp(cols, 1, 255);
    _VidCtl.trows = (unsigned short)st.hl_rows;
    _VidCtl.tcols = (unsigned short)st.hl_cols;
}
