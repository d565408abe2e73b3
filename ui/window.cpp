// Window core of the UI kit: the window stack, the background screen,
// composition, opening/closing/hiding/activating windows, titles,
// shadows, border messages, the cursor stack and screen save/restore.
#include "ui/uicore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps one shared ui_state holding a background screen and a bottom-first stack of windows, from
// which the visible screen is composed on demand. The window calls edit the stack or the active
// window and mark the state dirty; ui_draw later counts a drawing, clears the mark and flushes an
// initialised terminal. Screen saves and the read-back functions compose a fresh picture of their
// own, so they see changes not yet drawn. UIINIT sizes the background before use, and UIEND shuts
// the display down and drops windows, queues and saved screens. Calls that report failure through
// ui_fail leave a message for WERRMSG.
hdwctl_t _HdwCtl = {0, 0};
// vdep in here is the row count that ui_rows returns, and the background must hold vdep * 80
// cells. Code that changes it has to resize the background too, as VSETLIN does.
vidctl_t _VidCtl = {25, 80, 25, 80};
mouctl_t _MouCtl = {0, 0, 0};

ui_state &ui_st()
{
    // Built on the first call, so static initialisers elsewhere can reach the state whatever order
    // they run in.
    static ui_state st;
    return st;
}

namespace {

// Stays set across UIEND, so repeated UIINIT and UIEND cycles register the exit handler once.
bool g_atexit_done = false;

ui_cell blank(int attr)
{
    return ui_cell{' ', (unsigned char)attr};
}

// Move the window with this handle to the top of the stack.
void to_front(int handle)
{
    // Windows are held by unique_ptr, so reordering the stack moves the pointers and leaves every
    // ui_win at its address.
    auto &stk = ui_st().stack;
    auto it =
        std::find_if(stk.begin(), stk.end(), [&](const std::unique_ptr<ui_win> &w) { return w->handle == handle; });
    if (it == stk.end() || it + 1 == stk.end())
        return;
    // The windows above slide down one place and keep their order: with A B C D, raising B gives A
    // C D B.
    std::rotate(it, it + 1, stk.end());
}

// The topmost window that is not hidden becomes active (0 when none).
void pick_active()
{
    auto &st = ui_st();
    st.active = 0;
    // Walks from the top, since the stack is stored bottom first. The order itself is not changed.
    for (auto it = st.stack.rbegin(); it != st.stack.rend(); ++it)
        if (!(*it)->hidden) {
            st.active = (*it)->handle;
            return;
        }
}

int new_handle()
{
    auto &st = ui_st();
    // Handles count up so that a stale handle of a closed window is not
    // silently taken for a new one; they wrap well inside 16 bits.
    for (int tries = 0; tries < 30000; tries++) {
        int h = st.next_handle++;
        // Handles run from 1 to 30000. After 30000 is handed out the counter returns to 1,
        // skipping 0, which means no window.
        if (st.next_handle > 30000)
            st.next_handle = 1;
        if (!ui_find(h))
            return h;
    }
    // Reached when all 30000 handles are in use. WOPEN's limit of 250 windows stops well short of
    // that.
    return -1;
}

// A plain range test, so BOX_EXPLODE has to be masked off before the call, as WOPEN does.
bool valid_box(int btype)
{
    return btype >= BOX_SINGLE && btype <= BOX_NONE;
}

// Later steps overwrite earlier ones: edges, then corners, then the title on the top edge, then
// the border messages, which can cover the title.
void draw_border(std::vector<ui_cell> &scr, int rows, const ui_win &w)
{
    unsigned char bc[8];
    ui_box_chars(w.btype, bc);
    // Clips to the screen, because a window may reach below it: one opened on a 50-line screen
    // keeps its place when VSETLIN goes back to 25 lines.
    auto put = [&](int r, int c, unsigned char ch, int attr) {
        if (r >= 0 && r < rows && c >= 0 && c < UI_COLS)
            scr[size_t(r) * UI_COLS + size_t(c)] = ui_cell{ch, (unsigned char)attr};
    };
    for (int c = w.left + 1; c < w.right; c++) {
        put(w.top, c, bc[4], w.battr);
        put(w.bottom, c, bc[5], w.battr);
    }
    for (int r = w.top + 1; r < w.bottom; r++) {
        put(r, w.left, bc[6], w.battr);
        put(r, w.right, bc[7], w.battr);
    }
    put(w.top, w.left, bc[0], w.battr);
    put(w.top, w.right, bc[1], w.battr);
    put(w.bottom, w.left, bc[2], w.battr);
    put(w.bottom, w.right, bc[3], w.battr);

    // Title room between the corners. With left 10 and right 20 it is 9 columns; a 4-character
    // title then starts at column 11 on the left, 16 on the right, or 11 + (9 - 4) / 2 = 13 when
    // centred. Longer titles are cut to fit.
    int inner = w.right - w.left - 1;
    if (!w.title.empty() && inner > 0) {
        std::string t = w.title.substr(0, size_t(inner));
        int len = int(t.size());
        int c0 = w.left + 1;
        if (w.tpos == TTL_RIGHT)
            c0 = w.right - len;
        else if (w.tpos == TTL_CENTER)
            c0 = w.left + 1 + (inner - len) / 2;
        for (int i = 0; i < len; i++)
            put(w.top, c0 + i, (unsigned char)t[size_t(i)], w.ttlattr);
    }
    for (const auto &m : w.msgs) {
        int r = m.where == WMSG_TOP ? w.top : w.bottom;
        for (size_t i = 0; i < m.text.size(); i++) {
            // The message column counts from the window's left edge, so 0 is the corner and 1 the
            // first usable place. Characters that fall on or beyond a corner are dropped one by
            // one and the rest still shows.
            int c = w.left + m.col + int(i);
            if (c <= w.left || c >= w.right)
                continue;
            put(r, c, (unsigned char)m.text[i], m.attr);
        }
    }
}

}  // namespace

// Returns null for zero, negative and unknown handles. The pointer is good until that window is
// closed.
ui_win *ui_find(int handle)
{
    if (handle <= 0)
        return nullptr;
    for (auto &w : ui_st().stack)
        if (w->handle == handle)
            return w.get();
    return nullptr;
}

// Null when no window is active, because ui_find refuses handle 0. The window calls depend on this
// for their error return.
ui_win *ui_active()
{
    return ui_find(ui_st().active);
}

int ui_fail(const char *msg)
{
    ui_st().err = msg;
    return -1;
}

int ui_rows()
{
    return _VidCtl.vdep;
}

void ui_compose(std::vector<ui_cell> &scr)
{
    auto &st = ui_st();
    int rows = ui_rows();
    // Before UIINIT the background is empty; the resize makes the picture rows * 80 cells in any
    // case, which the indexing below relies on.
    scr = st.bg;
    scr.resize(size_t(rows) * UI_COLS, blank(0x07));
    // Painted bottom to top, so a higher window covers the border, text and shadow of those under
    // it.
    for (auto &wp : st.stack) {
        const ui_win &w = *wp;
        if (w.hidden)
            continue;
        if (w.bordered())
            draw_border(scr, rows, w);
        int tt = w.text_top(), tl = w.text_left();
        for (int r = 0; r < w.rows; r++) {
            int sr = tt + r;
            if (sr < 0 || sr >= rows)
                continue;
            for (int c = 0; c < w.cols; c++) {
                int sc = tl + c;
                if (sc < 0 || sc >= UI_COLS)
                    continue;
                scr[size_t(sr) * UI_COLS + size_t(sc)] = w.cells[size_t(r) * size_t(w.cols) + size_t(c)];
            }
        }
        // A shadow changes the attribute alone, so what lies beneath stays readable. For a window
        // on rows 5 to 10 and columns 10 to 30 it covers columns 31 and 32 on rows 6 to 11, and
        // columns 12 to 30 on row 11.
        if (w.shadow) {
            auto shade = [&](int r, int c) {
                if (r >= 0 && r < rows && c >= 0 && c < UI_COLS)
                    scr[size_t(r) * UI_COLS + size_t(c)].at = (unsigned char)w.sattr;
            };
            for (int r = w.top + 1; r <= w.bottom + 1; r++) {
                shade(r, w.right + 1);
                shade(r, w.right + 2);
            }
            for (int c = w.left + 2; c <= w.right; c++)
                shade(w.bottom + 1, c);
        }
    }
}

// Sets a mark and draws nothing, so a run of changes costs one drawing.
void ui_changed()
{
    ui_st().dirty = true;
}

void ui_draw()
{
    auto &st = ui_st();
    // Counted for the headless backend and before UIINIT as well, though nothing is sent to a
    // terminal then.
    st.draws++;
    st.dirty = false;
    if (st.inited && st.backend == UI_TERMINAL)
        ui_term_flush();
}

void ui_refresh(void)
{
    ui_draw();
}

unsigned long ui_draw_count(void)
{
    return ui_st().draws;
}

// The background, backend choice, headless script, mouse mode and quit function are left alone, so
// settings made before UIINIT survive the reset it performs.
void ui_reset_state()
{
    auto &st = ui_st();
    st.stack.clear();
    st.active = 0;
    st.next_handle = 1;
    st.err.clear();
    st.cursor_visible = false;
    st.cursor_stack.clear();
    st.cursor_insert = false;
    st.mouse_stack.clear();
    st.keyq.clear();
    // The map keys are the arrays VSAVE_ allocated. A caller still holding one must not read it
    // after this; passing it to VSAVE_ merely fails the lookup.
    for (auto &s : st.saves)
        delete[] s.first;
    st.saves.clear();
    st.help = ui_help{};
    _MouCtl = mouctl_t{0, 0, 0};
}

// ---------------------------------------------------------------------
// Initialisation
// ---------------------------------------------------------------------

int UIINIT(void)
{
    auto &st = ui_st();
    if (st.inited)
        return 0;
    ui_reset_state();
    // Starts at 25 rows however tall the display is; VSETLIN raises the count afterwards.
    _VidCtl.vdep = UI_MIN_ROWS;
    _VidCtl.vwid = UI_COLS;
    _HdwCtl.hflg = 0;
    _HdwCtl.colors = 0;
    if (st.backend == UI_HEADLESS) {
        _VidCtl.trows = (unsigned short)st.hl_rows;
        _VidCtl.tcols = (unsigned short)st.hl_cols;
        if (st.hl_mono)
            _HdwCtl.hflg |= HDW_MONO;
        else
            _HdwCtl.colors = 16;
        _HdwCtl.hflg |= HDW_MOUSE;
    } else if (ui_term_init() != 0) {
        // Without its display the program cannot do anything useful, and
        // the callers do not examine this result: say why and stop.
        std::fprintf(stderr, "%s\n", st.err.c_str());
        // inited is still false here, so a UIEND registered by an earlier start returns at once
        // during exit.
        std::exit(1);
    }
    st.bg.assign(size_t(UI_MIN_ROWS) * UI_COLS, blank(0x07));
    // Must be set before the ui_draw below, which flushes to the terminal only when inited is
    // true.
    st.inited = true;
    if (!g_atexit_done) {
        // Registered after ui_st has built its static state, so at exit UIEND runs before that
        // state is destroyed.
        std::atexit(UIEND);
        g_atexit_done = true;
    }
    // The terminal is taken over (cleared) at once, not at the first key.
    ui_draw();
    return 0;
}

void UIEND(void)
{
    auto &st = ui_st();
    // Makes a second call harmless, which matters because the exit handler also runs after a
    // program has called UIEND itself.
    if (!st.inited)
        return;
    // What changed since the last key wait is drawn first, as it would be
    // on a terminal that keeps the program's last screen after it ends.
    if (st.dirty)
        ui_draw();
    // Cleared after the last drawing, since ui_draw would skip the flush otherwise.
    st.inited = false;
    if (st.backend == UI_TERMINAL)
        ui_term_end();
    ui_reset_state();
}

void ui_set_mouse(int mode)
{
    // Folds the argument to -1, 0 or 1. ui_reset_state does not touch it, so it can be set before
    // UIINIT.
    ui_st().mouse_mode = mode < 0 ? -1 : mode > 0 ? 1 : 0;
}

// A mode of 0 or more is the answer itself; a negative one decides from the terminal names, either
// of which may be null.
int ui_mouse_wanted(int mode, const char *term, const char *tmux)
{
    if (mode >= 0)
        return mode;
    // GNU screen (TERM screen or screen.*, not tmux, which may use the
    // same names) keeps an Esc back while the mouse is tracked.
    bool screen = term && std::strncmp(term, "screen", 6) == 0 && (term[6] == '\0' || term[6] == '.' || term[6] == '-');
    // Off for "screen" or "screen.xterm" with tmux null or empty; on for the same names with tmux
    // set, for "screen2", and for a null term.
    return screen && !(tmux && *tmux) ? 0 : 1;
}

void UIQUITFN(ui_quit_fn fn)
{
    ui_st().quit_fn = fn;
}

void ui_use_headless(int rows, int mono)
{
    auto &st = ui_st();
    // Runs while the old backend is still recorded, so a terminal in use is properly ended before
    // the switch. UIINIT must be called again afterwards.
    UIEND();
    st.backend = UI_HEADLESS;
    st.hl_rows = std::clamp(rows, 1, 255);
    st.hl_cols = UI_COLS;
    st.hl_mono = mono != 0;
    st.script.clear();
}

// ---------------------------------------------------------------------
// Video
// ---------------------------------------------------------------------

unsigned char *VSAVE_(int flag, unsigned char *buf)
{
    auto &st = ui_st();
    if (flag) {
        std::vector<ui_cell> scr;
        ui_compose(scr);
        int rows = ui_rows();
        // Two bytes a cell, character then attribute: 4000 bytes for 25 rows. The kit keeps
        // ownership and frees the copy on restore or in ui_reset_state, so the caller must not
        // delete it.
        auto *copy = new unsigned char[size_t(rows) * UI_COLS * 2];
        std::vector<unsigned char> glyphs(scr.size());
        for (size_t i = 0; i < scr.size(); i++) {
            copy[2 * i] = scr[i].ch;
            copy[2 * i + 1] = scr[i].at;
            glyphs[i] = scr[i].gl;
        }
        st.saves[copy] = {rows, std::move(glyphs)};
        return copy;
    }
    // Looked up before buf is read, so a null, unknown or already restored pointer is refused.
    // Success also returns null.
    auto it = st.saves.find(buf);
    if (it == st.saves.end()) {
        ui_fail("Screen restore: no such saved screen");
        return nullptr;
    }
    // The row count may have changed since the save. A 50-row copy on a 25-row screen restores its
    // first 25 rows; a 25-row copy on 50 leaves the lower rows as they are.
    int rows = std::min(it->second.first, ui_rows());
    const std::vector<unsigned char> &glyphs = it->second.second;
    // Goes into the background, so open windows still cover it. The saved picture included the
    // windows visible at the time, and these become plain background.
    for (size_t i = 0; i < size_t(rows) * UI_COLS; i++)
        st.bg[i] = ui_cell{buf[2 * i], buf[2 * i + 1], glyphs[i]};
    delete[] buf;
    // Erased last, because glyphs refers into this map entry. Each copy can be restored once.
    st.saves.erase(it);
    ui_changed();
    return nullptr;
}

void VCLEAR(int attr)
{
    auto &st = ui_st();
    // Replaces the background alone, at the current row count; open windows keep their contents.
    st.bg.assign(size_t(ui_rows()) * UI_COLS, blank(attr));
    ui_changed();
}

int ui_display_fits(int rows, int cols, int need_rows)
{
    // The 25-row minimum holds even when need_rows is smaller.
    return rows >= need_rows && rows >= UI_MIN_ROWS && cols >= UI_COLS;
}

int VSETLIN(int n)
{
    auto &st = ui_st();
    if (n < UI_MIN_ROWS || n > UI_MAX_ROWS)
        return ui_fail("Set lines: the kit offers 25 to 50 screen lines");
    // The row count alone decides; a display narrower than 80 columns gets
    // the too-small notice whatever the row count is.
    if (_VidCtl.trows < n)
        return ui_fail("Set lines: the display has too few lines");
    if (n != ui_rows()) {
        // Growing adds blank rows at the bottom and shrinking drops them for good. Windows are not
        // moved or resized; ui_compose clips what no longer fits.
        st.bg.resize(size_t(n) * UI_COLS, blank(0x07));
        _VidCtl.vdep = (unsigned char)n;
    }
    ui_changed();
    return 0;
}

void VCURHID(int show)
{
    // Despite the name, a nonzero argument shows the cursor and 0 hides it.
    ui_st().cursor_visible = show != 0;
    ui_changed();
}

int CURPUSH(int visible, int, int, int)
{
    auto &st = ui_st();
    // A refused push leaves the visibility unchanged and saves nothing, so it must not be paired
    // with a CURPOP. The three unnamed parameters are ignored.
    if (st.cursor_stack.size() >= UI_STACK_MAX)
        return ui_fail("Cursor stack full");
    st.cursor_stack.push_back(st.cursor_visible);
    st.cursor_visible = visible != 0;
    ui_changed();
    return 0;
}

void VCURINS(int insert)
{
    ui_st().cursor_insert = insert != 0;
    ui_changed();
}

int ui_cursor_insert(void)
{
    return ui_st().cursor_insert ? 1 : 0;
}

int CURPOP(void)
{
    auto &st = ui_st();
    if (st.cursor_stack.empty())
        return ui_fail("Cursor stack empty");
    // Brings back visibility only; the insert setting of VCURINS is not on this stack.
    st.cursor_visible = st.cursor_stack.back();
    st.cursor_stack.pop_back();
    ui_changed();
    return 0;
}

int VATRSET(int attr, int count)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("No active window");
    if (w->crow >= w->rows)
        return 0;
    // Recolours from the cursor to the window edge at most, without wrapping or moving the cursor.
    // A cursor just past the last column changes nothing.
    for (int c = w->ccol, n = 0; c < w->cols && n < count; c++, n++)
        w->at(w->crow, c).at = (unsigned char)attr;
    ui_changed();
    return 0;
}

// ---------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------

int WOPEN(int top, int left, int bottom, int right, int btype, int battr, int wattr)
{
    auto &st = ui_st();
    // The explode flag is accepted and dropped, so the stored type compares directly with
    // BOX_NONE.
    int bt = btype & ~BOX_EXPLODE;
    if (!valid_box(bt))
        return ui_fail("Window open: unknown box type");
    if (top < 0 || left < 0 || bottom >= ui_rows() || right >= UI_COLS || top > bottom || left > right)
        return ui_fail("Window open: the window does not fit on the screen");
    bool border = bt != BOX_NONE;
    // A border needs at least 3 by 3 cells, which leaves one text cell: rows 5 to 7 pass, rows 5
    // to 6 do not.
    if (border && (bottom - top < 2 || right - left < 2))
        return ui_fail("Window open: the window is too small for its border");
    if (st.stack.size() >= 250)
        return ui_fail("Window open: too many windows open");
    int h = new_handle();
    if (h < 0)
        return ui_fail("Window open: no free window handle");
    auto w = std::make_unique<ui_win>();
    w->handle = h;
    w->top = top;
    w->left = left;
    w->bottom = bottom;
    w->right = right;
    w->btype = bt;
    w->battr = battr & 0xFF;
    w->wattr = wattr & 0xFF;
    w->tattr = w->wattr;
    w->ttlattr = w->battr;
    // Both edges are inclusive: top 5 and bottom 10 make 6 rows, or 4 text rows inside a border.
    w->rows = bottom - top + 1 - (border ? 2 : 0);
    w->cols = right - left + 1 - (border ? 2 : 0);
    w->cells.assign(size_t(w->rows) * size_t(w->cols), blank(w->wattr));
    st.stack.push_back(std::move(w));
    st.active = h;
    ui_changed();
    return h;
}

int WPOPUP(int cflags, int top, int left, int bottom, int right, int btype, int battr, int wattr)
{
    int h = bottom - top + 1, w = right - left + 1;
    if (h <= 0 || w <= 0)
        return ui_fail("Window pop-up: the window has no size");
    // On 25 rows a 10-row window gets top (25 - 10) / 2 = 7 and ends on row 16. A window too big
    // for the screen comes out with an edge outside it, and WOPEN refuses it.
    if (cflags & POP_CENTER_ROWS)
        top = (ui_rows() - h) / 2;
    if (cflags & POP_CENTER_COLS)
        left = (UI_COLS - w) / 2;
    return WOPEN(top, left, top + h - 1, left + w - 1, btype, battr, wattr);
}

int WTITLE(const char *title, int pos, int attr)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Window title: no active window");
    // A null title clears the old one. On a window without a border the title is stored but not
    // drawn.
    w->title = title ? title : "";
    w->tpos = (pos >= TTL_LEFT && pos <= TTL_CENTER) ? pos : TTL_CENTER;
    w->ttlattr = attr & 0xFF;
    ui_changed();
    return 0;
}

int WACTIV(int handle)
{
    if (!ui_find(handle))
        return ui_fail("Window activate: no window with that handle");
    // Does not unhide: a hidden window can become active and stays out of the picture until WHIDE_
    // is called with flag 0.
    to_front(handle);
    ui_st().active = handle;
    ui_changed();
    return 0;
}

int WHIDE_(int handle, int flag)
{
    auto &st = ui_st();
    if (flag) {
        // Handle 0 stands for the active window when hiding; unhiding needs a real handle.
        ui_win *w = handle ? ui_find(handle) : ui_active();
        if (!w)
            return ui_fail(handle ? "Window hide: no window with that handle" : "Window hide: no active window");
        w->hidden = true;
        // Hiding some other window leaves the active one alone. The hidden window keeps its place
        // in the stack until it is unhidden, which brings it to the top.
        if (st.active == w->handle)
            pick_active();
        ui_changed();
        return 0;
    }
    ui_win *w = ui_find(handle);
    if (!w)
        return ui_fail("Window unhide: no window with that handle");
    w->hidden = false;
    to_front(handle);
    st.active = handle;
    ui_changed();
    return 0;
}

int WCLOSE(void)
{
    auto &st = ui_st();
    int h = st.active;
    auto it = std::find_if(st.stack.begin(), st.stack.end(),
                           [&](const std::unique_ptr<ui_win> &w) { return w->handle == h; });
    if (h == 0 || it == st.stack.end())
        return ui_fail("Window close: no active window");
    // Destroys the window, so pointers from ui_find or ui_active to it are dead from here. The
    // topmost visible window takes over; hidden ones stay hidden.
    st.stack.erase(it);
    pick_active();
    ui_changed();
    return 0;
}

int WCLOSEALL(void)
{
    auto &st = ui_st();
    // Closes hidden windows too. next_handle is kept, so old handles are not given out again until
    // the counter wraps.
    st.stack.clear();
    st.active = 0;
    ui_changed();
    return 0;
}

int WHANDLE(void)
{
    return ui_active() ? ui_st().active : 0;
}

int WSIZE(int bottom, int right)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Window size: no active window");
    bool border = w->bordered();
    if (bottom >= ui_rows() || right >= UI_COLS || bottom < w->top || right < w->left)
        return ui_fail("Window size: the window does not fit on the screen");
    if (border && (bottom - w->top < 2 || right - w->left < 2))
        return ui_fail("Window size: the window is too small for its border");
    int rows = bottom - w->top + 1 - (border ? 2 : 0);
    int cols = right - w->left + 1 - (border ? 2 : 0);
    // Cells are stored row by row, so a new width moves them: going from 10 to 8 columns, row 1
    // column 0 shifts from index 10 to 8. Text outside the new size is lost.
    std::vector<ui_cell> cells(size_t(rows) * size_t(cols), blank(w->wattr));
    for (int r = 0; r < std::min(rows, w->rows); r++)
        for (int c = 0; c < std::min(cols, w->cols); c++)
            cells[size_t(r) * size_t(cols) + size_t(c)] = w->at(r, c);
    w->cells.swap(cells);
    // Keyed by cell index, which means another cell once the width changes. Lines drawn later will
    // not join with the old ones.
    w->arms.clear();
    // Set after the copy above, because at() computes its index from the old cols.
    w->rows = rows;
    w->cols = cols;
    w->bottom = bottom;
    w->right = right;
    w->crow = std::min(w->crow, rows - 1);
    // Allowed to equal cols, just past the last column, whereas the row is held inside the text
    // area.
    w->ccol = std::min(w->ccol, cols);
    // Border messages do not survive a resize and must be written again; the title does.
    w->msgs.clear();
    ui_changed();
    return 0;
}

int WSHADOW_(int attr)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Window shadow: no active window");
    w->shadow = true;
    w->sattr = attr & 0xFF;
    ui_changed();
    return 0;
}

int WSETTXT(int attr)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Window text attribute: no active window");
    w->tattr = attr & 0xFF;
    // No ui_changed here, since composition does not use tattr and the picture stays the same.
    return 0;
}

int WMESSAGE(const char *msg, int where, int col, int attr)
{
    ui_win *w = ui_active();
    if (!w)
        return ui_fail("Window message: no active window");
    if (!msg)
        return ui_fail("Window message: no text");
    where = where == WMSG_TOP ? WMSG_TOP : WMSG_BOTTOM;
    // A message at the same place replaces the one written before.
    w->msgs.erase(std::remove_if(w->msgs.begin(), w->msgs.end(),
                                 [&](const ui_bmsg &m) { return m.where == where && m.col == col; }),
                  w->msgs.end());
    // Messages starting at other columns are kept even where they overlap; the one written last is
    // drawn on top.
    w->msgs.push_back(ui_bmsg{where, col, attr & 0xFF, msg});
    ui_changed();
    return 0;
}

const char *WERRMSG(void)
{
    // Points into the stored string, so it is good until the next failure or reset. A successful
    // call does not clear an older message.
    return ui_st().err.c_str();
}

int STRBLANK(const char *s)
{
    if (!s)
        return 1;
    // Blanks, tabs, the no-break space (0xFF) and the control characters,
    // which are shown as blanks; every other character, accented letters
    // and the rest of the PC set included, is text.
    for (; *s; s++) {
        // The cast matters where char is signed: an accented letter such as 0x82 would be negative
        // there and pass for a control character.
        unsigned char ch = (unsigned char)*s;
        if (ch > ' ' && ch != 0x7F && ch != 0xFF)
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------
// Reading the screen back
// ---------------------------------------------------------------------

std::string ui_screen_row(int row)
{
    std::vector<ui_cell> scr;
    ui_compose(scr);
    if (row < 0 || row >= ui_rows())
        return std::string();
    std::string out;
    for (int c = 0; c < UI_COLS; c++) {
        const ui_cell &cell = scr[size_t(row) * UI_COLS + size_t(c)];
        if (unsigned u = ui_glyph_unicode(cell.gl)) {
            // Three-byte UTF-8, enough for the block characters: U+258C becomes E2 96 8C. A row is
            // thus 80 columns but may be more than 80 bytes.
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += ui_cp437_to_utf8(std::string(1, char(cell.ch)));
        }
    }
    return out;
}

std::string ui_screen_text(void)
{
    std::string out;
    for (int r = 0; r < ui_rows(); r++) {
        // Newlines go between rows, with none after the last.
        if (r)
            out += '\n';
        out += ui_screen_row(r);
    }
    return out;
}

unsigned char ui_screen_char(int row, int col)
{
    std::vector<ui_cell> scr;
    ui_compose(scr);
    if (row < 0 || row >= ui_rows() || col < 0 || col >= UI_COLS)
        return 0;
    // Gives the CP437 byte even where the cell has a glyph that ui_screen_row would show instead.
    return scr[size_t(row) * UI_COLS + size_t(col)].ch;
}

unsigned char ui_screen_attr(int row, int col)
{
    std::vector<ui_cell> scr;
    ui_compose(scr);
    if (row < 0 || row >= ui_rows() || col < 0 || col >= UI_COLS)
        return 0;
    // Taken from the composed screen, so a cell under a shadow reports the shadow's attribute.
    return scr[size_t(row) * UI_COLS + size_t(col)].at;
}
