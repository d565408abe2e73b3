// The attribute picker: one sample per attribute, a row per background
// (and blink) and a column per foreground.
#include "ui/selattr.h"

#include "ui/ui.h"

#include <algorithm>
#include <cstdio>

namespace {

// The marker slot is shared: the right marker of one sample sits in the left slot of the next. A
// row of 16 samples therefore needs 16 * 4 + 1 = 65 columns.
constexpr int kCell = 4;  // columns per sample: marker slot + 3
constexpr unsigned char kMarkL = 0x10, kMarkR = 0x11;

struct picker {
    int win = 0;
    int top = 0, left = 0;   // screen position of the text area
    int rows = 0, cols = 0;  // text area size
    int grid_top = 0, grid_left = 0;
    int nrows = 8;  // 8 without blink, 16 with
    int wattr = 0x07;

    int sample_col(int fg) const { return grid_left + fg * kCell; }

    // The high four bits choose the row and the low four the column: 0x4E goes to grid row 4, with
    // its text starting 14 * 4 + 1 = 57 columns into the grid.
    void draw_sample(int a) const
    {
        char s[8];
        std::snprintf(s, sizeof s, " %02X", a & 0xFF);
        WPRINTS(grid_top + (a >> 4), sample_col(a & 15) + 1, a, s);
    }

    void marks(int a, bool on) const
    {
        char l[2] = {char(on ? kMarkL : ' '), 0}, r[2] = {char(on ? kMarkR : ' '), 0};
        int row = grid_top + (a >> 4);
        WPRINTS(row, sample_col(a & 15), wattr, l);
        WPRINTS(row, sample_col(a & 15) + kCell, wattr, r);
    }

    void show_current(int a) const
    {
        char s[80];
        std::snprintf(s, sizeof s, "Attribute %02X   Arrows=Move  Enter=Select  Esc=Cancel", a);
        // The line is blanked first because WPRTCEN overwrites only the cells its own text covers.
        WPRINTS(rows - 1, 0, wattr, std::string(size_t(cols), ' ').c_str());
        WPRTCEN(rows - 1, wattr, s);
    }

    // The attribute under a screen position, or -1.
    int hit(int srow, int scol) const
    {
        int r = srow - top - grid_top, c = scol - left - grid_left;
        // Every fourth column is a marker slot and belongs to no sample. Grid row 2, column 9
        // gives 2 * 16 + 9 / 4 = 34, attribute 0x22.
        if (r < 0 || r >= nrows || c < 0 || c >= 16 * kCell || c % kCell == 0)
            return -1;
        return r * 16 + c / kCell;
    }
};

}  // namespace

int SELATTR(int row, int col, int btype, int attr, int blink, void (*open)(void))
{
    // A screen depth of 0 is taken as 25 rows.
    int scr_rows = _VidCtl.vdep ? _VidCtl.vdep : 25;
    row = std::clamp(row, 0, std::max(0, scr_rows - SELATTR_ROWS));
    col = std::clamp(col, 0, 80 - SELATTR_COLS);
    bool bordered = (btype & 0x7F) != BOX_NONE;
    // The window attribute: grey on black, so that every sample stands out
    // against the frame except the few of that very colour.
    picker p;
    p.wattr = 0x07;
    p.win = WOPEN(row, col, row + SELATTR_ROWS - 1, col + SELATTR_COLS - 1, btype, 0x07, p.wattr);
    if (p.win < 0)
        return -1;
    if (open) {
        open();
        // The routine may have made another window active, and the drawing below goes to the
        // active one.
        WACTIV(p.win);
    }
    int b = bordered ? 1 : 0;
    p.top = row + b;
    p.left = col + b;
    p.rows = SELATTR_ROWS - 2 * b;
    p.cols = SELATTR_COLS - 2 * b;
    p.nrows = blink ? 16 : 8;
    // With a border there are 66 text columns and the grid starts at column 0; without one there
    // are 68 and it starts at 1.
    p.grid_left = (p.cols - (16 * kCell + 1)) / 2;
    p.grid_top = std::max(0, (p.rows - 1 - p.nrows) / 2);

    int count = p.nrows * 16;
    // Without blink count is 128, so the remainder drops the top bit: 0x9F starts on 0x1F.
    int cur = (attr & 0xFF) % count;
    for (int a = 0; a < count; a++)
        p.draw_sample(a);
    // Matched by the CURPOP at done, so every way out of the loop has to pass through that label.
    CURPUSH(0, 0, 0, 0);
    int result = -1;
    for (;;) {
        p.marks(cur, true);
        p.show_current(cur);
        unsigned key = KEYGETC();
        // Extended keys can arrive with 0xE0 in the low byte; clearing it lets 0x48E0 match the
        // same case as 0x4800.
        if ((key & 0xFF) == 0xE0 && (key >> 8) != 0)
            key &= 0xFF00;
        WACTIV(p.win);
        int r = cur >> 4, c = cur & 15;
        int next = cur;
        switch (key) {
        case KC_ESC: result = -1; goto done;
        case 0x353F:  // '?': the help, as F1
            HLPSHOW();
            WACTIV(p.win);
            continue;
        case KC_ENTER:
        case KC_KP_ENTER: result = cur; goto done;
        // Adding 15 steps back one column without going negative, so column 0 wraps to 15 in the
        // same row.
        case KC_LEFT: next = r * 16 + (c + 15) % 16; break;
        case KC_RIGHT: next = r * 16 + (c + 1) % 16; break;
        case KC_UP:
        case MOU_WHEEL_UP: next = ((r + p.nrows - 1) % p.nrows) * 16 + c; break;
        case KC_DOWN:
        case MOU_WHEEL_DOWN: next = ((r + 1) % p.nrows) * 16 + c; break;
        case KC_HOME: next = r * 16; break;
        case KC_END: next = r * 16 + 15; break;
        case KC_PGUP: next = c; break;
        case KC_PGDN: next = (p.nrows - 1) * 16 + c; break;
        case MOU_LCLICK:
        case MOU_LDOUBLE:
        case MOU_LTRIPLE: {
            int a = p.hit(_MouCtl.row, _MouCtl.col);
            if (a >= 0) {
                result = a;
                goto done;
            }
            break;
        }
        default: break;
        }
        if (next != cur) {
            // The old marks must go before the new ones are drawn: neighbours share a slot, and
            // the other order would erase a fresh marker.
            p.marks(cur, false);
            cur = next;
        }
    }
done:
    CURPOP();
    // WCLOSE takes no handle, so the picker's window is made active first.
    WACTIV(p.win);
    WCLOSE();
    return result;
}
