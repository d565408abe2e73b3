// Output into windows: positioned and centred printing, cursor output with
// the in-text control sequences, clearing, scrolling, and line drawing
// with junctions.
#include "ui/uicore.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

ui_cell blank(int attr)
{
    return ui_cell{' ', (unsigned char)attr};
}

// Text is cut at the right edge rather than wrapped, control bytes print as plain glyphs, and the
// window's cursor stays where it was. The position is checked before the null test, so a bad
// position fails even when there is no text.
int print_at(ui_win *w, int row, int col, int attr, const char *str)
{
    if (row < 0 || row >= w->rows || col < 0 || col >= w->cols)
        return ui_fail("Print: position outside the window");
    if (!str)
        return 0;
    for (int c = col; *str && c < w->cols; c++, str++)
        w->at(row, c) = ui_cell{(unsigned char)*str, (unsigned char)attr};
    ui_changed();
    return 0;
}

// The caller may pass col equal to w->cols, because ui_put_text leaves the cursor there after
// filling a row. Clearing to the end of the line then changes nothing, while clearing to the end
// of the window starts on the next row.
void clear_from(ui_win *w, int row, int col, bool to_end_of_window)
{
    if (col >= w->cols) {
        if (!to_end_of_window)
            return;
        row++;
        col = 0;
    }
    for (int r = row; r < w->rows; r++) {
        // The arms map can stay as it is: ui_line_cell ignores an entry whose character no longer
        // matches the cell, and a blank matches no line glyph.
        for (int c = (r == row ? col : 0); c < w->cols; c++)
            w->at(r, c) = blank(w->tattr);
        if (!to_end_of_window)
            break;
    }
}

// Line junctions: every line character is described by the weight of its
// four arms (up, down, left, right; 0 none, 1 single, 2 double).
struct line_glyph {
    unsigned char ch;
    unsigned char arm[4];
};
// The order of entries matters, since glyph_for keeps the earliest of several equally good glyphs.
const line_glyph kGlyphs[] = {
    {0xC4, {0, 0, 1, 1}}, {0xB3, {1, 1, 0, 0}}, {0xCD, {0, 0, 2, 2}}, {0xBA, {2, 2, 0, 0}}, {0xDA, {0, 1, 0, 1}},
    {0xBF, {0, 1, 1, 0}}, {0xC0, {1, 0, 0, 1}}, {0xD9, {1, 0, 1, 0}}, {0xC3, {1, 1, 0, 1}}, {0xB4, {1, 1, 1, 0}},
    {0xC2, {0, 1, 1, 1}}, {0xC1, {1, 0, 1, 1}}, {0xC5, {1, 1, 1, 1}}, {0xC9, {0, 2, 0, 2}}, {0xBB, {0, 2, 2, 0}},
    {0xC8, {2, 0, 0, 2}}, {0xBC, {2, 0, 2, 0}}, {0xCC, {2, 2, 0, 2}}, {0xB9, {2, 2, 2, 0}}, {0xCB, {0, 2, 2, 2}},
    {0xCA, {2, 0, 2, 2}}, {0xCE, {2, 2, 2, 2}}, {0xD5, {0, 1, 0, 2}}, {0xD6, {0, 2, 0, 1}}, {0xB8, {0, 1, 2, 0}},
    {0xB7, {0, 2, 1, 0}}, {0xD4, {1, 0, 0, 2}}, {0xD3, {2, 0, 0, 1}}, {0xBE, {1, 0, 2, 0}}, {0xBD, {2, 0, 1, 0}},
    {0xC6, {1, 1, 0, 2}}, {0xC7, {2, 2, 0, 1}}, {0xB5, {1, 1, 2, 0}}, {0xB6, {2, 2, 1, 0}}, {0xD1, {0, 1, 2, 2}},
    {0xD2, {0, 2, 1, 1}}, {0xCF, {1, 0, 2, 2}}, {0xD0, {2, 0, 1, 1}}, {0xD8, {1, 1, 2, 2}}, {0xD7, {2, 2, 1, 1}},
};

const line_glyph *glyph_of(unsigned char ch)
{
    for (const auto &g : kGlyphs)
        if (g.ch == ch)
            return &g;
    return nullptr;
}

// The character that best shows the wanted arms.  An arm that is not
// wanted costs less when it only continues a wanted arm straight on (a
// lone end of a line is drawn as a full line), a missing arm costs most,
// a wrong weight least.
unsigned char glyph_for(const int want[4])
{
    // Indexed by direction in the order up, down, left, right, so opposite[0] is 1 (down) and
    // opposite[3] is 2 (left).
    static const int opposite[4] = {1, 0, 3, 2};
    int best = -1;
    unsigned char best_ch = 0xC4;
    for (const auto &g : kGlyphs) {
        // For a lone right arm {0,0,0,1}, 0xC4 scores 5 because its extra left arm continues the
        // wanted one, while the corner 0xDA scores 10 for its extra down arm. 0xC4 therefore wins.
        int score = 0;
        for (int d = 0; d < 4; d++) {
            bool w = want[d] > 0, h = g.arm[d] > 0;
            if (w && !h)
                score += 20;
            else if (!w && h)
                score += want[opposite[d]] > 0 ? 5 : 10;
            else if (w && h && want[d] != g.arm[d])
                score += 1;
        }
        // The strict comparison settles ties by table order: single up with double down scores 1
        // for both 0xB3 and 0xBA, and 0xB3 is kept because it comes first.
        if (best < 0 || score < best) {
            best = score;
            best_ch = g.ch;
        }
    }
    return best_ch;
}

// Fills in w for the line-drawing calls. They stop on any non-zero result, so w must not be used
// unless this returns 0.
int require_line(ui_win *&w)
{
    w = ui_active();
    if (!w)
        return ui_fail("Draw line: no active window");
    return 0;
}

// Arm weights of the horizontal and vertical edges of a box type.
bool box_weights(int btype, int &hw, int &vw)
{
    switch (btype) {
    case BOX_SINGLE:
        hw = 1;
        vw = 1;
        return true;
    case BOX_DOUBLE:
        hw = 2;
        vw = 2;
        return true;
    case BOX_DBL_TOP:
        hw = 2;
        vw = 1;
        return true;
    case BOX_DBL_SIDE:
        hw = 1;
        vw = 2;
        return true;
    // hw and vw are left unset here, so the caller must not read them after false.
    default: return false;
    }
}

}  // namespace

int ui_box_chars(int btype, unsigned char out[8])
{
    static const unsigned char kBoxes[5][8] = {
        {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3}, {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA},
        {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3}, {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xC4, 0xBA, 0xBA},
        {0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC, 0xDB, 0xDB},
    };
    // An unknown type still fills all eight bytes, with spaces, so out never holds stale data even
    // if the caller ignores the -1.
    if (btype < 0 || btype > 4) {
        std::memset(out, ' ', 8);
        return -1;
    }
    std::memcpy(out, kBoxes[btype], 8);
    return 0;
}

// Adds the given arms to whatever line already passes through the cell and picks the glyph for the
// sum; a weight of 0 means no new arm, not removal. Cells outside the window are skipped, so a
// line may run partly outside it. Callers report the change themselves with one ui_changed after
// the last cell.
void ui_line_cell(ui_win *w, int r, int c, int up, int down, int left, int right, int attr)
{
    if (r < 0 || r >= w->rows || c < 0 || c >= w->cols)
        return;
    ui_cell &cell = w->at(r, c);
    size_t idx = size_t(r) * size_t(w->cols) + size_t(c);
    int want[4] = {up, down, left, right};
    int have[4] = {0, 0, 0, 0};
    auto it = w->arms.find(idx);
    // The high byte of an entry is the glyph drawn at that time; if other text has since replaced
    // it, the entry is stale. Stored arms are preferred because a glyph can show more than was
    // asked for: the left end of a line has only a right arm but is drawn as 0xC4. A vertical line
    // through it gives 0xC3 from the stored arms, but would give 0xC5 from the glyph.
    if (it != w->arms.end() && (it->second >> 8) == cell.ch) {
        // The cell still shows what a line operation drew: use its arms.
        for (int d = 0; d < 4; d++)
            have[d] = (it->second >> (2 * d)) & 3;
    } else if (const line_glyph *old = glyph_of(cell.ch)) {
        for (int d = 0; d < 4; d++)
            have[d] = old->arm[d];
    }
    unsigned short packed = 0;
    // A new weight replaces the old one, and only arms given as 0 keep what was there. Each arm
    // takes two bits, up lowest: {1,1,0,1} packs to 1 + 4 + 64 = 0x45, and with glyph 0xC3 the
    // entry becomes 0xC345.
    for (int d = 0; d < 4; d++) {
        if (want[d] == 0)
            want[d] = have[d];
        packed = (unsigned short)(packed | (want[d] & 3) << (2 * d));
    }
    cell = ui_cell{glyph_for(want), (unsigned char)attr};
    w->arms[idx] = (unsigned short)(cell.ch << 8 | packed);
}

// Writes n bytes at the cursor in the window's text attribute; zero bytes count as data. With
// controls set, ESC R, C or A followed by one byte sets row, column or attribute, and ESC E L or
// ESC E S clears to the end of line or window. Nothing is remembered between calls, so a sequence
// must arrive whole in one call.
void ui_put_text(ui_win *w, const char *s, size_t n, bool controls)
{
    for (size_t i = 0; i < n; i++) {
        unsigned char ch = (unsigned char)s[i];
        if (controls && ch == 0x1B && i + 1 < n) {
            unsigned char op = (unsigned char)s[i + 1];
            if ((op == 'R' || op == 'C' || op == 'A') && i + 2 < n) {
                // The operand is the raw byte, 0 to 255, and is not checked against the window
                // here. A column past the edge wraps at the next character, and text on a row past
                // the bottom is not drawn.
                int v = (unsigned char)s[i + 2];
                if (op == 'R')
                    w->crow = v;
                else if (op == 'C')
                    w->ccol = v;
                else
                    w->tattr = v;
                i += 2;
                continue;
            }
            if (op == 'E' && i + 2 < n && (s[i + 2] == 'L' || s[i + 2] == 'S')) {
                if (w->crow < w->rows)
                    clear_from(w, w->crow, w->ccol, s[i + 2] == 'S');
                i += 2;
                continue;
            }
            // Not a control sequence: the ESC byte is an ordinary glyph.
        }
        if (controls) {
            if (ch == '\n') {
                w->crow++;
                w->ccol = 0;
                continue;
            }
            if (ch == '\r') {
                w->ccol = 0;
                continue;
            }
            if (ch == '\t') {
                // Moves to the next multiple of 8, so column 3 goes to 8 and column 8 to 16,
                // without writing over the cells passed.
                w->ccol = (w->ccol / 8 + 1) * 8;
                if (w->ccol > w->cols)
                    w->ccol = w->cols;
                continue;
            }
            if (ch == '\b') {
                // Only moves the cursor: nothing is erased, and column 0 does not go back to the
                // previous row.
                if (w->ccol > 0)
                    w->ccol--;
                continue;
            }
        }
        // Wrapping waits until a character needs the space. Text that exactly fills a row leaves
        // the cursor at w->cols, so a newline after it moves down one row, not two.
        if (w->ccol >= w->cols) {  // wrap before the next character
            w->crow++;
            w->ccol = 0;
        }
        // The window does not scroll: characters below the last row are dropped, though the cursor
        // still advances.
        if (w->crow >= 0 && w->crow < w->rows && w->ccol >= 0)
            w->at(w->crow, w->ccol) = ui_cell{ch, (unsigned char)w->tattr};
        w->ccol++;
    }
    // Keep the cursor where the next output would go, inside sane limits.
    if (w->crow > w->rows)
        w->crow = w->rows;
    if (w->ccol > w->cols)
        w->ccol = w->cols;
    ui_changed();
}

int WGOTOXY(int row, int col)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Go to position: no active window");
    // Unlike the in-text sequences, a position outside the window is refused and the cursor keeps
    // its old place.
    if (row < 0 || row >= w->rows || col < 0 || col >= w->cols)
        return ui_fail("Go to position: outside the window");
    w->crow = row;
    w->ccol = col;
    ui_changed();
    return 0;
}

int WPRINTS(int row, int col, int attr, const char *str)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Print: no active window");
    return print_at(w, row, col, attr, str);
}

int WWPRINTS(int handle, int row, int col, int attr, const char *str)
{
    ui_win *w = ui_find(handle);
    if (!w)
        return ui_fail("Print: no window with that handle");
    return print_at(w, row, col, attr, str);
}

// Draws a bar of eighths/8 cells in a field of width cells and blanks the rest of the field, so a
// shorter bar erases a longer one. With eighths 19 and width 5, two cells are full, the third
// carries the remaining 3, and two are blank. What passes the right edge is cut off.
int WPRTBAR(int row, int col, int attr, int eighths, int width)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Print bar: no active window");
    if (row < 0 || row >= w->rows || col < 0 || col >= w->cols)
        return ui_fail("Print bar: position outside the window");
    width = std::max(0, width);
    // Width must already be non-negative here, because std::clamp needs its lower limit not to
    // exceed the upper one.
    eighths = std::clamp(eighths, 0, 8 * width);
    const int full = eighths / 8, rest = eighths % 8;
    for (int i = 0; i < width && col + i < w->cols; i++) {
        ui_cell cell = blank(attr);
        if (i < full) {
            cell.ch = 0xDB;
        } else if (i == full && rest) {
            // The character only approximates the remainder, while gl carries it exactly. A
            // remainder of 1 shows as a space, except in the first cell, where 0xDD keeps a very
            // short bar visible.
            cell.ch = rest >= 6 ? 0xDB : (rest >= 2 || full == 0) ? 0xDD : ' ';
            cell.gl = (unsigned char)rest;
        }
        w->at(row, col + i) = cell;
    }
    ui_changed();
    return 0;
}

int WPRTCEN(int row, int attr, const char *str)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Print centred: no active window");
    int len = str ? int(std::strlen(str)) : 0;
    // Text as wide as the window or wider starts at column 0 and loses its end. An odd spare
    // column goes to the right: 5 characters in 20 columns start at column 7.
    int col = len >= w->cols ? 0 : (w->cols - len) / 2;
    return print_at(w, row, col, attr, str);
}

int WPUTCEN(int row, const char *str)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Print centred: no active window");
    return WPRTCEN(row, w->tattr, str);
}

int WPUTS(const char *str)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Put string: no active window");
    if (str)
        ui_put_text(w, str, std::strlen(str), true);
    return 0;
}

int WPUTC(int ch)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Put character: no active window");
    char c = char(ch);
    // Only one byte is passed on, so an ESC sent here never finds its operand and prints as a
    // glyph.
    ui_put_text(w, &c, 1, true);
    return 0;
}

int Wputf(const char *fmt, ...)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Formatted output: no active window");
    if (!fmt)
        return 0;
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The text is formatted twice, first to measure and then to write. The first vsnprintf uses up
    // ap, so the second needs its own copy.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(ap2);
        return ui_fail("Formatted output: bad format");
    }
    std::string buf(size_t(n) + 1, '\0');
    std::vsnprintf(buf.data(), buf.size(), fmt, ap2);
    va_end(ap2);
    // The length, not a terminating 0, ends the text: a control sequence
    // may carry a 0 byte (row or column 0).
    ui_put_text(w, buf.data(), size_t(n), true);
    return n;
}

int WCLRWIN(int attr)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Clear window: no active window");
    // A negative attr means the window's own attribute. The text attribute is not changed, so
    // later output keeps its colour.
    int a = attr < 0 ? w->wattr : attr;
    std::fill(w->cells.begin(), w->cells.end(), blank(a));
    w->arms.clear();
    w->crow = 0;
    w->ccol = 0;
    ui_changed();
    return 0;
}

int WCLREOS(void)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Clear to end of window: no active window");
    if (w->crow < w->rows)
        clear_from(w, w->crow, w->ccol, true);
    ui_changed();
    return 0;
}

int WCLREOL(void)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Clear to end of line: no active window");
    if (w->crow < w->rows)
        clear_from(w, w->crow, w->ccol, false);
    ui_changed();
    return 0;
}

int WSCRWIN(int n, int dir)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Scroll: no active window");
    if (n <= 0)
        return 0;
    // Scrolling by the full height or more leaves only blank rows, and the limit keeps the size of
    // the kept part from going negative.
    if (n > w->rows)
        n = w->rows;
    size_t rowlen = size_t(w->cols);
    size_t keep = size_t(w->rows - n) * rowlen;
    auto &cells = w->cells;
    // Entries are keyed by cell index and would describe the wrong cells after the move. Later
    // lines join the scrolled ones by their glyphs alone.
    w->arms.clear();
    if (dir == SCROLL_UP) {
        std::copy(cells.begin() + long(size_t(n) * rowlen), cells.end(), cells.begin());
        std::fill(cells.begin() + long(keep), cells.end(), blank(w->tattr));
    } else {
        // The ranges overlap with the target further on, so copying must run from the end to avoid
        // overwriting cells not yet moved.
        std::copy_backward(cells.begin(), cells.begin() + long(keep), cells.end());
        std::fill(cells.begin(), cells.begin() + long(size_t(n) * rowlen), blank(w->tattr));
    }
    ui_changed();
    return 0;
}

int WDRWHOR(int row, int col, int length, int type, int attr)
{
    ui_win *w;
    if (require_line(w))
        return -1;
    int wt = type == 1 ? 2 : 1;
    for (int i = 0; i < length; i++) {
        // End cells get only the inward arm, so a line that stops on another forms a T instead of
        // a cross. A single cell has no inward side and gets both arms.
        int l = i > 0 ? wt : 0, r = i < length - 1 ? wt : 0;
        if (length == 1)
            l = r = wt;
        ui_line_cell(w, row, col + i, 0, 0, l, r, attr);
    }
    ui_changed();
    return 0;
}

int WDRWVER(int row, int col, int length, int type, int attr)
{
    ui_win *w;
    if (require_line(w))
        return -1;
    int wt = type == 1 ? 2 : 1;
    for (int i = 0; i < length; i++) {
        int u = i > 0 ? wt : 0, d = i < length - 1 ? wt : 0;
        if (length == 1)
            u = d = wt;
        ui_line_cell(w, row + i, col, u, d, 0, 0, attr);
    }
    ui_changed();
    return 0;
}

int WDRWBOX(int top, int left, int bottom, int right, int btype, int attr)
{
    ui_win *w;
    if (require_line(w))
        return -1;
    int hw, vw;
    if (!box_weights(btype & ~BOX_EXPLODE, hw, vw))
        return ui_fail("Draw box: unknown box type");
    if (bottom <= top || right <= left)
        return ui_fail("Draw box: the box has no inside");
    // The edges leave out the corner cells: arms accumulate, so running an edge through a corner
    // would turn it into a T.
    for (int c = left + 1; c < right; c++) {
        ui_line_cell(w, top, c, 0, 0, hw, hw, attr);
        ui_line_cell(w, bottom, c, 0, 0, hw, hw, attr);
    }
    for (int r = top + 1; r < bottom; r++) {
        ui_line_cell(w, r, left, vw, vw, 0, 0, attr);
        ui_line_cell(w, r, right, vw, vw, 0, 0, attr);
    }
    ui_line_cell(w, top, left, 0, vw, 0, hw, attr);
    ui_line_cell(w, top, right, 0, vw, hw, 0, attr);
    ui_line_cell(w, bottom, left, vw, 0, 0, hw, attr);
    ui_line_cell(w, bottom, right, vw, 0, hw, 0, attr);
    ui_changed();
    return 0;
}
