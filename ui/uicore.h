// Inner structures of the UI kit, shared by the kit's own source files
// (window core, backends, help, and the menus, entry forms and selection
// lists that build on them).  Not for the application.
#ifndef PENWICK_UI_UICORE_H
#define PENWICK_UI_UICORE_H

#include "ui/ui.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline constexpr int UI_COLS = 80;
inline constexpr int UI_MIN_ROWS = 25;
inline constexpr int UI_MAX_ROWS = 50;
inline constexpr size_t UI_KEYQ_MAX = 64;
inline constexpr size_t UI_STACK_MAX = 32;

// A screen cell: its CP437 byte and attribute, and a glyph the PC set
// lacks (0 none, 1..7 the block of that many left eighths of the cell),
// shown instead of the byte where the terminal takes Unicode.  Writing a
// byte into a cell builds a new cell, so the glyph goes with it.
struct ui_cell {
    unsigned char ch;
    unsigned char at;
    unsigned char gl = 0;
    bool operator==(const ui_cell &o) const { return ch == o.ch && at == o.at && gl == o.gl; }
};

// A message written into a window border (WMESSAGE).
struct ui_bmsg {
    int where;
    int col;
    int attr;
    std::string text;
};

struct ui_win {
    int handle = 0;
    int top = 0, left = 0, bottom = 0, right = 0;  // screen, border included
    int btype = BOX_NONE;                          // without BOX_EXPLODE
    int battr = 0x07, wattr = 0x07, tattr = 0x07;
    std::string title;
    int tpos = TTL_CENTER;
    int ttlattr = 0x07;
    bool shadow = false;
    int sattr = 0x08;
    bool hidden = false;
    int crow = 0, ccol = 0;      // cursor in the text area
    int rows = 0, cols = 0;      // text area size
    std::vector<ui_cell> cells;  // rows * cols
    std::vector<ui_bmsg> msgs;
    // Arms of the line characters drawn by the line operations, so that a
    // line end (which shows as a full line) joins correctly with a line
    // drawn later: cell index -> character drawn << 8 | arms (2 bits each).
    std::map<size_t, unsigned short> arms;

    bool bordered() const { return btype != BOX_NONE; }
    int text_top() const { return top + (bordered() ? 1 : 0); }
    int text_left() const { return left + (bordered() ? 1 : 0); }
    ui_cell &at(int r, int c) { return cells[size_t(r) * size_t(cols) + size_t(c)]; }
};

// One key event: a code and, for mouse events, the screen position.
struct ui_event {
    unsigned key = 0;
    int row = -1, col = -1;
};

enum ui_backend_kind { UI_TERMINAL, UI_HEADLESS };

struct ui_help_topic {
    std::string title;
    std::vector<std::string> lines;  // CP437, wrapped
};

enum ui_help_status { HELP_UNDEFINED, HELP_OK, HELP_MISSING, HELP_DAMAGED };

struct ui_help {
    ui_help_status status = HELP_UNDEFINED;
    std::string file;     // name as given
    std::string path;     // where it was found
    std::string problem;  // why it could not be used
    std::map<int, ui_help_topic> topics;
    unsigned hotkey = 0;
    int wattr = 0x07, battr = 0x07, tattr = 0x07, hattr = 0x0F, sattr = 0x70;
    int btype = BOX_DOUBLE;
    void (*open)(void) = nullptr;
    std::string title;
    int tpos = TTL_CENTER;
    int ttlattr = 0x07;
    int current = 0;
    std::vector<int> stack;
    bool showing = false;
};

struct ui_state {
    bool inited = false;
    ui_backend_kind backend = UI_TERMINAL;
    std::vector<ui_cell> bg;                     // vdep * 80 background
    std::vector<std::unique_ptr<ui_win>> stack;  // bottom first
    int active = 0;                              // handle, 0 none
    int next_handle = 1;
    std::string err;
    bool cursor_visible = false;
    std::vector<bool> cursor_stack;
    std::vector<unsigned short> mouse_stack;
    std::deque<unsigned> keyq;
    // VSAVE_ copies -> rows, and the glyphs of the saved cells (the copy
    // itself holds only byte and attribute).
    std::map<const unsigned char *, std::pair<int, std::vector<unsigned char>>> saves;
    ui_help help;
    bool dirty = true;             // written since the last drawing
    unsigned long draws = 0;       // drawings so far
    int mouse_mode = -1;           // ui_set_mouse
    bool cursor_insert = false;    // VCURINS
    ui_quit_fn quit_fn = nullptr;  // UIQUITFN

    // headless
    std::deque<ui_event> script;
    int hl_rows = 25, hl_cols = 80;
    bool hl_mono = false;
};

ui_state &ui_st();

// Window core.
ui_win *ui_find(int handle);
ui_win *ui_active();
int ui_fail(const char *msg);                // sets the message, returns -1
void ui_compose(std::vector<ui_cell> &out);  // the screen as seen
void ui_changed();                           // output happened (drawn later)
void ui_draw();                              // bring the display up to date
void ui_put_text(ui_win *w, const char *s, size_t n, bool controls);
int ui_rows();          // screen rows in use
void ui_reset_state();  // forget every window, help, queue

// Line drawing with junctions, on a window's text area.
void ui_line_cell(ui_win *w, int r, int c, int up, int down, int left, int right, int attr);
int ui_box_chars(int btype, unsigned char out[8]);  // tl tr bl br top bottom lside rside

// Keys.
bool ui_key_raw(ui_event &ev);  // queue, then backend; false: none
unsigned ui_getkey_nohelp();    // next key, hot key not treated

// Backends.
int ui_term_init();
void ui_term_end();
void ui_term_flush();
bool ui_term_read(ui_event &ev);
bool ui_term_key_waiting();  // a key can be read without waiting
void ui_idle_run();          // the idle work until a key waits (ui_set_idle)
void ui_term_cursor(bool visible);
bool ui_headless_read(ui_event &ev);

// How the terminal shows an attribute byte: nfg foreground colours (16 or
// 8; 0 for a monochrome terminal), nbg background colours (8, or 16 when
// bright backgrounds stand in for blink), whether the terminal can blink.
// Colours are curses colour numbers; pair is the colour pair used.
struct ui_term_look {
    int fg = 7, bg = 0, pair = 0;
    bool bold = false, blink = false, reverse = false, underline = false;
};
ui_term_look ui_term_attr(unsigned char at, int nfg, int nbg, bool has_blink);
int ui_curses_color(int pc);

// Help file reading (help.cpp).
void ui_help_load(ui_help &h, const std::string &text);

#endif
