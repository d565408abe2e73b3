// The scroll keys of a list in a window, written once for every list.
#include "menus/scroll.h"

#include <algorithm>

#include "ui/ui.h"

bool Scroll_Move(unsigned Key, int *Pos, int Last, int Page)
{
    switch (Key) {
    case KC_UP: *Pos = std::max(0, *Pos - 1); return true;
    case KC_DOWN: *Pos = std::min(Last, *Pos + 1); return true;
    case KC_PGUP: *Pos = std::max(0, *Pos - Page); return true;
    case KC_PGDN: *Pos = std::min(Last, *Pos + Page); return true;
    case KC_HOME: *Pos = 0; return true;
    case KC_END: *Pos = Last; return true;
    default: return false;
    }
}

void Scroll_Keys(int *Pos, int Last, int Page, const std::function<void()> &Draw,
                 const std::function<bool(unsigned Key)> &Other)
{
    for (;;) {
        Draw();
        unsigned Key = KEYGETC();
        if ((Key & 0xFF) == KC_GREY)  // the grey cursor keys work as the others
            Key &= 0xFF00;
        if (Key == KC_ESC)
            return;
        if (!Scroll_Move(Key, Pos, Last, Page) && Other && Other(Key))
            return;
    }
}
