// Terminal backend on ncursesw: draws the kit's screen (only the cells that
// changed, in one update when the kit asks for it: before each key wait),
// reads keys and mouse events, follows terminal resizes, and always gives
// the terminal back as it found it.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "ui/uicore.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

SCREEN *g_scr = nullptr;
struct termios g_saved_tio;
bool g_tio_saved = false;
volatile sig_atomic_t g_term_on = 0;

std::vector<ui_cell> g_sent;  // what the terminal shows now
bool g_full = true;           // redraw everything next time
bool g_small = false;         // the too-small notice is shown
int g_shape = -1;             // cursor shape sent: 0 block, 1 insert, -1 none yet
bool g_utf8 = true;
bool g_color = false;
bool g_blink = false;
int g_nfg = 8, g_nbg = 8;        // colours used for fore- and background
int g_errors = 0;                // read errors in a row
std::deque<unsigned> g_pending;  // keys that came in one read with an Esc
int g_seq_base = 0;              // first key code given to the kit's own sequences

// What gives the terminal back when a signal ends the program, made ready
// while the terminal is in use: the handler can interrupt anything (the
// allocator, the terminal library in the middle of a drawing), so it only
// writes these bytes with write(2), puts the saved settings back and ends.
// The parts that change while the program runs each have a flag the handler
// reads; the part that depends on the screen size is built again into the
// other of two buffers before it is switched to, so that the handler always
// finds a whole one.
char g_sig_mouse_off[64];  // mouse reports off
size_t g_sig_mouse_len = 0;
volatile sig_atomic_t g_sig_mouse_on = 0;
char g_sig_shape_off[64];  // the terminal's own cursor style
size_t g_sig_shape_len = 0;
volatile sig_atomic_t g_sig_shape_on = 0;
char g_sig_tail[2][256];  // attributes, cursor, last line, screen, keypad
size_t g_sig_tail_len[2] = {0, 0};
volatile sig_atomic_t g_sig_tail_cur = 0;
int g_sig_tail_rows = -1;

// Appends Seq to the buffer unless it would not fit whole.
void sig_append(char *Buf, size_t Size, size_t &Len, const char *Seq)
{
    if (!Seq || Seq == (char *)-1)
        return;
    size_t N = std::strlen(Seq);
    if (Len + N > Size)
        return;
    std::memcpy(Buf + Len, Seq, N);
    Len += N;
}

char *term_cap(const char *Name)
{
    char Cap[16];
    std::snprintf(Cap, sizeof Cap, "%s", Name);
    char *S = tigetstr(Cap);
    return S == (char *)-1 ? nullptr : S;
}

// The mouse reports off, as the terminal library turns them off: its XM
// string, else the SGR or the X10 form by the mouse key's prefix.
void prepare_signal_mouse()
{
    g_sig_mouse_len = 0;
    const char *Xm = term_cap("XM");
    const char *Kmous = term_cap("kmous");
    if (!Xm)
        Xm = Kmous && std::strcmp(Kmous, "\033[<") == 0 ? "\033[?1006;1000%?%p1%{1}%=%th%el%;"
                                                        : "\033[?1000%?%p1%{1}%=%th%el%;";
    sig_append(g_sig_mouse_off, sizeof g_sig_mouse_off, g_sig_mouse_len, tiparm(Xm, 0));
}

// The part that ends on the last line of a screen of Rows lines.
void prepare_signal_tail(int Rows)
{
    if (Rows == g_sig_tail_rows)
        return;
    int Next = 1 - g_sig_tail_cur;
    char *Buf = g_sig_tail[Next];
    size_t Len = 0;
    sig_append(Buf, sizeof g_sig_tail[0], Len, term_cap("sgr0"));
    sig_append(Buf, sizeof g_sig_tail[0], Len, term_cap("op"));
    sig_append(Buf, sizeof g_sig_tail[0], Len, term_cap("cnorm"));
    if (const char *Cup = term_cap("cup")) {
        sig_append(Buf, sizeof g_sig_tail[0], Len, tiparm(Cup, Rows > 0 ? Rows - 1 : 0, 0));
        sig_append(Buf, sizeof g_sig_tail[0], Len, term_cap("el"));
    }
    sig_append(Buf, sizeof g_sig_tail[0], Len, term_cap("rmcup"));
    sig_append(Buf, sizeof g_sig_tail[0], Len, term_cap("rmkx"));
    g_sig_tail_len[Next] = Len;
    g_sig_tail_cur = Next;
    g_sig_tail_rows = Rows;
}

void sig_write(const char *Buf, size_t Len)
{
    while (Len > 0) {
        ssize_t N = write(STDOUT_FILENO, Buf, Len);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            return;
        Buf += N;
        Len -= size_t(N);
    }
}

// The restore of a signal handler: write(2) and tcsetattr(3) only, both
// async-signal-safe.  On the common terminals a sequence the interrupted
// drawing left unfinished is ended by the escape that starts these.
void signal_restore()
{
    if (!g_term_on)
        return;
    g_term_on = 0;
    if (g_sig_mouse_on)
        sig_write(g_sig_mouse_off, g_sig_mouse_len);
    if (g_sig_shape_on)
        sig_write(g_sig_shape_off, g_sig_shape_len);
    int Cur = g_sig_tail_cur;
    sig_write(g_sig_tail[Cur], g_sig_tail_len[Cur]);
    if (g_tio_saved)
        tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_tio);
}

// The terminal restore routine: idempotent, run by UIEND, at exit and when
// input is gone.  The terminal counts as given back only at its end, so a
// signal that comes in the middle still gives it back whole.
void term_restore()
{
    if (!g_term_on)
        return;
    if (g_scr) {
        mousemask(0, nullptr);
        g_sig_mouse_on = 0;
        if (g_shape > 0) {
            // The terminal's own cursor style again.
            char se_cap[] = "Se";
            char *se = tigetstr(se_cap);
            if (se && se != (char *)-1) {
                putp(se);
                std::fflush(stdout);
            }
        }
        g_shape = -1;
        g_sig_shape_on = 0;
        curs_set(1);
        endwin();
    }
    if (g_tio_saved)
        tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_tio);
    g_term_on = 0;
}

void on_term_signal(int sig)
{
    signal_restore();
    _exit(128 + sig);
}

void on_crash_signal(int sig)
{
    signal_restore();
    signal(sig, SIG_DFL);
    raise(sig);
}

void install_signals()
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    // One ending at a time: a second signal waits while the first one
    // gives the terminal back.
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaddset(&sa.sa_mask, sig);
    sa.sa_handler = on_term_signal;
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaction(sig, &sa, nullptr);
    sa.sa_handler = on_crash_signal;
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(sig, &sa, nullptr);
}

void attr_of(unsigned char at, attr_t &a, short &pair)
{
    ui_term_look look = ui_term_attr(at, g_color ? g_nfg : 0, g_nbg, g_blink);
    a = A_NORMAL;
    if (look.bold)
        a |= A_BOLD;
    if (look.blink)
        a |= A_BLINK;
    if (look.reverse)
        a |= A_REVERSE;
    if (look.underline)
        a |= A_UNDERLINE;
    pair = short(look.pair);
}

// ASCII forms of the glyphs for terminals without a UTF-8 locale.
wchar_t ascii_glyph(unsigned char ch)
{
    if (ch >= 0x20 && ch < 0x7F)
        return wchar_t(ch);
    unsigned u = ui_cp437_to_unicode(ch);
    if (u >= 0x2500 && u <= 0x257F) {
        if (u == 0x2500 || u == 0x2550)
            return L'-';
        if (u == 0x2502 || u == 0x2551)
            return L'|';
        return L'+';
    }
    if (u >= 0x2580 && u <= 0x259F)
        return L'#';
    switch (u) {
    case 0x2190:
    case 0x25C4: return L'<';
    case 0x2192:
    case 0x25BA: return L'>';
    case 0x2191:
    case 0x25B2: return L'^';
    case 0x2193:
    case 0x25BC: return L'v';
    case 0x0020:
    case 0x00A0: return L' ';
    default: return L'?';
    }
}

void draw_cell(int r, int c, ui_cell cell)
{
    wchar_t wc[2] = {wchar_t(ui_cell_char(cell.ch, cell.gl, g_utf8)), 0};
    attr_t a;
    short pair;
    attr_of(cell.at, a, pair);
    cchar_t cc;
    setcchar(&cc, wc, a, pair, nullptr);
    mvadd_wch(r, c, &cc);
}

void show_small_notice(int rows, int cols)
{
    erase();
    char l2[80], l3[80];
    std::snprintf(l2, sizeof l2, "Penwick needs 80 x %d characters;", int(ui_rows()));
    std::snprintf(l3, sizeof l3, "this terminal has %d x %d.", cols, rows);
    const char *lines[] = {"The terminal is too small.", l2, l3, "Please make it larger,",
                           "or press Ctrl-X to end Penwick."};
    int n = ui_st().quit_fn ? 5 : 4;
    if (n == 4)
        lines[3] = "Please make it larger.";
    int r0 = rows > n ? (rows - n) / 2 : 0;
    for (int i = 0; i < n && r0 + i < rows; i++) {
        int len = int(std::strlen(lines[i]));
        int c0 = cols > len ? (cols - len) / 2 : 0;
        mvaddnstr(r0 + i, c0, lines[i], cols - c0);
    }
    curs_set(0);
    refresh();
}

// The PC key code of a key code the terminal library read (one of its
// own, or one given to the kit's own sequences).
unsigned term_key_code(wint_t wch)
{
    if (g_seq_base > 0 && int(wch) >= g_seq_base) {
        unsigned k = 0;
        return ui_key_sequence(int(wch) - g_seq_base, &k) ? k : 0;
    }
    return ui_translate_key(1, unsigned(wch), keyname(int(wch)));
}

ui_quit_fn st_quit()
{
    return ui_st().quit_fn;
}

}  // namespace

unsigned ui_cell_char(unsigned char ch, unsigned char gl, int utf8)
{
    if (!utf8)
        return unsigned(ascii_glyph(ch));
    if (unsigned u = ui_glyph_unicode(gl))
        return u;
    return ui_cp437_to_unicode(ch);
}

int ui_curses_color(int pc)
{
    int c = pc & 7;
    c = (c & 2) | ((c & 1) << 2) | ((c & 4) >> 2);
    return c + (pc & 8);
}

ui_term_look ui_term_attr(unsigned char at, int nfg, int nbg, bool has_blink)
{
    ui_term_look look;
    int fg = at & 0x0F, bg = (at >> 4) & 7;
    bool blink = at & 0x80;
    if (nfg == 0) {
        // Monochrome: intensity is bold, a light background is reverse
        // video, blue foreground is the underline of the old mono adapters.
        look.bold = fg & 8;
        look.reverse = bg >= 4 || ((fg & 7) == 0 && bg != 0);
        look.underline = !look.reverse && (fg & 7) == 1;
        look.blink = blink;
        return look;
    }
    if (blink) {
        if (has_blink)
            look.blink = true;
        else if (nbg == 16)
            bg += 8;  // no blink on this terminal: a bright background
    }
    if (fg >= 8 && nfg == 8) {
        look.bold = true;  // eight colours: bright is bold
        fg -= 8;
    }
    look.fg = ui_curses_color(fg);
    look.bg = ui_curses_color(bg);
    // Pair numbers put PC 0x07 (light grey on black) on pair 0, the
    // terminal's default pair, which cannot be redefined.
    look.pair = (bg * nfg + fg) ^ 7;
    return look;
}

int ui_term_init()
{
    auto &st = ui_st();
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        st.err = "Penwick must be started in a terminal (standard input and output are not a terminal).";
        return -1;
    }
    // Characters follow the locale; numbers never do (amounts are read and
    // written with a point, as the files and reports have them).
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    const char *cs = nl_langinfo(CODESET);
    g_utf8 = cs && std::strcmp(cs, "UTF-8") == 0;
    if (tcgetattr(STDIN_FILENO, &g_saved_tio) == 0)
        g_tio_saved = true;
    install_signals();
    g_scr = newterm(nullptr, stdout, stdin);
    if (!g_scr) {
        const char *t = std::getenv("TERM");
        static std::string msg;
        msg = std::string("The terminal type \"") + (t ? t : "") + "\" is not known; set TERM to a known terminal.";
        st.err = msg;
        return -1;
    }
    set_term(g_scr);
    // The signal handlers' restore, ready before the terminal is taken over.
    g_sig_shape_len = 0;
    g_sig_shape_on = 0;
    g_sig_mouse_on = 0;
    sig_append(g_sig_shape_off, sizeof g_sig_shape_off, g_sig_shape_len, term_cap("Se"));
    g_sig_tail_rows = -1;
    prepare_signal_tail(LINES);
    g_term_on = 1;
    {
        // A terminal that cannot place the cursor, or is narrower than the
        // screen, cannot show it at all.
        char cup_cap[] = "cup";
        char *cup = tigetstr(cup_cap);
        int cols0 = COLS;
        if (!cup || cup == (char *)-1 || cols0 < UI_COLS) {
            const char *t = std::getenv("TERM");
            static std::string msg;
            msg = std::string("The terminal \"") + (t ? t : "") + "\" " +
                  (!cup || cup == (char *)-1 ? "cannot move the cursor" : "is narrower than 80 columns") +
                  "; Penwick needs a full-screen terminal of at least 80 x 25 characters.";
            st.err = msg;
            ui_term_end();
            return -1;
        }
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    // A person's own ESCDELAY (milliseconds) is kept; else a short wait,
    // enough for the rest of a sequence to arrive.
    const char *ed = std::getenv("ESCDELAY");
    if (!ed || !*ed || std::strspn(ed, "0123456789") != std::strlen(ed) || std::strlen(ed) > 6)
        set_escdelay(25);
    curs_set(0);
    // The common sequences of the editing, cursor and function keys that
    // this terminal's description does not have get key codes of their own
    // past the library's, so they arrive whatever TERM says.
    // The library numbers the extended keys of the description (such as
    // the Linux console's kcbt2, Esc [ Z) past KEY_MAX: the kit's own
    // codes come after the last of them.
    g_seq_base = KEY_MAX + 1;
    for (int code = KEY_MAX + 1; code < KEY_MAX + 1024; code++)
        if (keyname(code) != nullptr)
            g_seq_base = code + 1;
    unsigned k;
    for (int i = 0; const char *seq = ui_key_sequence(i, &k); i++) {
        std::string full = std::string("\033") + seq;
        if (key_defined(full.c_str()) == 0)
            define_key(full.c_str(), g_seq_base + i);
    }

    // NO_COLOR (any value) asks for the monochrome look.
    g_color = has_colors() && std::getenv("NO_COLOR") == nullptr;
    if (g_color) {
        start_color();
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        char blink_cap[] = "blink";
        char *b = tigetstr(blink_cap);
        g_blink = b && b != (char *)-1;
        g_nfg = COLORS >= 16 ? 16 : 8;
        g_nbg = (!g_blink && COLORS >= 16) ? 16 : 8;
        if (COLOR_PAIRS < g_nfg * g_nbg)
            g_nbg = 8;
        if (COLOR_PAIRS < g_nfg * g_nbg)
            g_nfg = 8;
        if (COLOR_PAIRS < g_nfg * g_nbg)
            g_color = false;
    }
    if (g_color) {
        for (int bg = 0; bg < g_nbg; bg++)
            for (int fg = 0; fg < g_nfg; fg++) {
                int p = (bg * g_nfg + fg) ^ 7;
                if (p != 0)
                    init_pair(short(p), short(ui_curses_color(fg)), short(ui_curses_color(bg)));
            }
        _HdwCtl.colors = (unsigned short)(g_nfg == 16 ? 16 : 8);
    } else {
        _HdwCtl.hflg |= HDW_MONO;
    }
    mmask_t want = BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED | BUTTON2_CLICKED |
                   BUTTON3_CLICKED | BUTTON3_DOUBLE_CLICKED | BUTTON3_TRIPLE_CLICKED | BUTTON4_PRESSED |
                   BUTTON5_PRESSED;
    if (ui_mouse_wanted(st.mouse_mode, std::getenv("TERM"), std::getenv("TMUX")) && mousemask(want, nullptr) != 0) {
        _HdwCtl.hflg |= HDW_MOUSE;
        prepare_signal_mouse();
        g_sig_mouse_on = 1;
    }

    // Until its screen has once been left and resumed, ncurses writes its
    // output buffer to the terminal after every cursor movement, so that
    // one drawing would reach the terminal in dozens of pieces.  Taking the
    // blank screen over, leaving it and resuming it at once puts ncurses
    // in its running state, where a drawing goes out in one write.
    refresh();
    endwin();
    refresh();

    int rows, cols;
    getmaxyx(stdscr, rows, cols);
    _VidCtl.trows = (unsigned short)rows;
    _VidCtl.tcols = (unsigned short)cols;
    prepare_signal_tail(rows);
    g_full = true;
    g_small = false;
    g_errors = 0;
    return 0;
}

void ui_term_end()
{
    term_restore();
    if (g_scr) {
        delscreen(g_scr);
        g_scr = nullptr;
    }
    g_sent.clear();
}

void ui_term_flush()
{
    if (!g_term_on)
        return;
    auto &st = ui_st();
    int rows, cols;
    getmaxyx(stdscr, rows, cols);
    _VidCtl.trows = (unsigned short)rows;
    _VidCtl.tcols = (unsigned short)cols;
    prepare_signal_tail(rows);
    if (!ui_display_fits(rows, cols, ui_rows())) {
        show_small_notice(rows, cols);
        g_small = true;
        return;
    }
    std::vector<ui_cell> scr;
    ui_compose(scr);
    bool all = g_small || g_full || g_sent.size() != scr.size();
    if (all) {
        erase();
        clearok(stdscr, TRUE);
        g_sent.assign(scr.size(), ui_cell{' ', 0x07});
        g_small = false;
        g_full = false;
    }
    int n = ui_rows();
    for (int r = 0; r < n; r++)
        for (int c = 0; c < UI_COLS; c++) {
            size_t i = size_t(r) * UI_COLS + size_t(c);
            if (all || !(scr[i] == g_sent[i])) {
                draw_cell(r, c, scr[i]);
                g_sent[i] = scr[i];
            }
        }
    ui_win *w = ui_active();
    bool show = false;
    if (st.cursor_visible && w && !w->hidden) {
        int r = w->text_top() + w->crow, c = w->text_left() + std::min(w->ccol, w->cols - 1);
        if (r >= 0 && r < n && c >= 0 && c < UI_COLS) {
            move(r, c);
            show = true;
        }
    }
    // The insert mode of a form shows in the cursor: a bar where the
    // terminal can set the cursor style, else its very visible cursor.
    int shape = st.cursor_insert ? 1 : 0;
    char ss_cap[] = "Ss";
    char *ss = tigetstr(ss_cap);
    bool styles = ss && ss != (char *)-1;
    if (shape != g_shape && (styles || g_shape >= 0 || shape == 1)) {
        if (styles) {
            putp(tparm(ss, shape ? 6 : 2));
            std::fflush(stdout);
            g_sig_shape_on = shape > 0 ? 1 : 0;
        }
        g_shape = shape;
    }
    // The cursor goes before the drawing and comes back after it, so that
    // it is never seen at its old place.
    if (!show)
        curs_set(0);
    refresh();
    if (show)
        curs_set(shape && !styles ? 2 : 1);
}

bool ui_term_read(ui_event &ev)
{
    if (!g_pending.empty()) {
        ev = ui_event{g_pending.front(), -1, -1};
        g_pending.pop_front();
        return !g_small;
    }
    wint_t wch = 0;
    int rc = get_wch(&wch);
    if (rc == ERR) {
        if (errno == EINTR)
            return false;
        // Input is gone (the terminal was closed): nobody can answer any
        // more, so end the run as after a hang-up.
        if (++g_errors > 100) {
            term_restore();
            _exit(128 + SIGHUP);
        }
        return false;
    }
    g_errors = 0;
    unsigned key = 0;
    ev = ui_event{};
    if (rc == KEY_CODE_YES) {
        if (wch == KEY_RESIZE) {
            int rows, cols;
            getmaxyx(stdscr, rows, cols);
            _VidCtl.trows = (unsigned short)rows;
            _VidCtl.tcols = (unsigned short)cols;
            g_full = true;
            ui_term_flush();
            return false;
        }
        if (wch == KEY_MOUSE) {
            MEVENT me;
            if (getmouse(&me) != OK)
                return false;
            key = ui_translate_mouse((unsigned long)me.bstate);
            ev.row = me.y;
            ev.col = me.x;
        } else {
            key = term_key_code(wch);
        }
    } else if (wch == 0x1B) {
        // A lone Esc, Alt with a key (Esc and the key at once), the rest of
        // an escape sequence the terminal description does not know, or Esc
        // and then a whole key that the terminal library has read as its
        // key code (a terminal multiplexer passes an Esc on together with
        // the key that followed it).
        ui_input after[16];
        int n = 0;
        nodelay(stdscr, TRUE);
        wint_t next = 0;
        int rc2;
        bool resized = false;
        while (n < 16 && (rc2 = get_wch(&next)) != ERR) {
            if (rc2 == KEY_CODE_YES && next == KEY_RESIZE)
                resized = true;
            else if (rc2 == KEY_CODE_YES)
                after[n++] = ui_input{1, term_key_code(next)};
            else
                after[n++] = ui_input{0, unsigned(next)};
        }
        nodelay(stdscr, FALSE);
        if (resized) {
            g_full = true;
            ui_term_flush();
        }
        std::vector<unsigned> keys = ui_translate_escape_input(after, n);
        key = keys.empty() ? 0 : keys[0];
        if (keys.size() > 1)
            g_pending.insert(g_pending.end(), keys.begin() + 1, keys.end());
    } else {
        key = ui_translate_key(0, unsigned(wch), nullptr);
    }
    if (g_small) {
        // Keys typed while the notice is shown are dropped, but Ctrl-X
        // ends the program through the routine that closes its files.
        if (key == 0x2D18 && st_quit())
            st_quit()();
        return false;
    }
    ev.key = key;
    return key != 0;
}

bool ui_term_key_waiting()
{
    if (!g_pending.empty())
        return true;
    pollfd P{STDIN_FILENO, POLLIN, 0};
    return poll(&P, 1, 0) != 0;
}
