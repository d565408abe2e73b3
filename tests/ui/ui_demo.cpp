// A small program that drives the kit on a real terminal, used to check
// the terminal backend by hand or from the tmux test: it draws a frame and
// a few windows and shows the code of every key pressed.
//   Esc ends with status 0, x ends with exit(1), l switches 25/43/50 rows,
//   h hides and shows the window, F1 shows help (HELP.NDX if present).
//   Alt-X shows its code; any other Esc with a key ends as Esc does.
#include "ui/ui.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    UIINIT();
    KEYALTUSE(0x2D00);  // Alt-X is bound here; other Alt keys are Esc and the key
    CURPUSH(0, 0, 0, 0);
    VCLEAR(0x0F);
    HLPDEF("HELP.NDX", KC_F1, 0x70, 0x7F, 0x70, 0x74, 0x0F, BOX_DOUBLE | BOX_EXPLODE, nullptr);
    HLPTTL(" Demo Help ", TTL_CENTER, 0x74);
    HLPADD(1);

    int scr = WOPEN(0, 0, 24, 79, BOX_NONE, 0x17, 0x17);
    WDRWBOX(2, 0, 24, 79, BOX_SINGLE, 0x17);
    WDRWHOR(9, 0, 21, 0, 0x17);
    WDRWVER(2, 20, 15, 0, 0x17);
    WPRTCEN(0, 0x1E, "Kit demo: press keys; Esc ends");
    int win = WOPEN(5, 30, 12, 70, BOX_DOUBLE, 0x1F, 0x30);
    WTITLE(" Keys ", TTL_CENTER, 0x3F);
    WSHADOW_(0x08);
    int rows = 25;
    for (;;) {
        unsigned k = KEYGETC();
        WACTIV(win);
        WCLRWIN(-1);
        Wputf("key %04X\nmouse %d,%d\nrows %d", k, _MouCtl.row, _MouCtl.col, int(_VidCtl.vdep));
        if (k == KC_ESC)
            break;
        if ((k & 0xFF) == 'x')
            std::exit(1);
        if ((k & 0xFF) == 'h') {
            WHIDE_(0, 1);
            KEYGETC();
            WHIDE_(win, 0);
        }
        if ((k & 0xFF) == 'l') {
            int next = rows == 25 ? 43 : rows == 43 ? 50 : 25;
            if (VSETLIN(next) == 0)
                rows = next;
            WPRINTS(2, 0, 0x3E, WERRMSG());
        }
    }
    WACTIV(scr);
    WCLOSEALL();
    CURPOP();
    return 0;
}
