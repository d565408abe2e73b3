// The text-mode UI kit: video, windows, keyboard queue, mouse, help.
//
// The kit keeps an in-memory screen of _VidCtl.vdep rows by 80 columns.
// Every cell is a character byte in the PC console character set (CP437)
// and a PC attribute byte (low nibble foreground, bits 4-6 background,
// bit 7 blink).  Windows live on a stack and are composited over the
// background in stack order; the active window is the target of output.
//
// Conventions used by every operation below:
//  - Rows and columns count from 0.  Screen coordinates are used by the
//    opening calls; every output call uses coordinates relative to the
//    text area of the active window (inside its border, if it has one).
//  - Window handles are small positive ints (never 0).  A call that
//    returns a handle returns -1 on failure; a call that returns a status
//    returns 0 on success and -1 on failure.  After any failure WERRMSG()
//    gives the kit's own text for it.
//  - Key codes are 16-bit: scan code in the high byte, character in the
//    low byte.  Mouse events arrive as key codes 0xD4xx (see MOU_*).
//
// Backends: by default UIINIT drives the terminal through ncursesw.  A
// program (a test) may instead call ui_use_headless() before UIINIT: then
// keys come from a script, nothing touches the terminal, and the screen
// can be read back with ui_screen_row() and friends.
#ifndef PENWICK_UI_UI_H
#define PENWICK_UI_UI_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// ---------------------------------------------------------------------
// Key codes (scan code << 8 | character)
// ---------------------------------------------------------------------
enum : unsigned {
    KC_ESC = 0x011B,
    KC_BACKSPACE = 0x0E08,
    KC_TAB = 0x0F09,
    KC_SHIFT_TAB = 0x0F00,
    KC_ENTER = 0x1C0D,
    KC_KP_ENTER = 0xE00D,
    KC_SPACE = 0x3920,

    KC_F1 = 0x3B00,
    KC_F2 = 0x3C00,
    KC_F3 = 0x3D00,
    KC_F4 = 0x3E00,
    KC_F5 = 0x3F00,
    KC_F6 = 0x4000,
    KC_F7 = 0x4100,
    KC_F8 = 0x4200,
    KC_F9 = 0x4300,
    KC_F10 = 0x4400,
    KC_F11 = 0x8500,
    KC_F12 = 0x8600,
    KC_SHIFT_F1 = 0x5400,  // Shift-F1..F10 are 0x5400..0x5D00
    KC_CTRL_F1 = 0x5E00,   // Ctrl-F1..F10 are 0x5E00..0x6700
    KC_ALT_F1 = 0x6800,    // Alt-F1..F10 are 0x6800..0x7100

    KC_HOME = 0x4700,
    KC_UP = 0x4800,
    KC_PGUP = 0x4900,
    KC_LEFT = 0x4B00,
    KC_CENTER = 0x4C00,
    KC_RIGHT = 0x4D00,
    KC_END = 0x4F00,
    KC_DOWN = 0x5000,
    KC_PGDN = 0x5100,
    KC_INS = 0x5200,
    KC_DEL = 0x5300,
    KC_CTRL_LEFT = 0x7300,
    KC_CTRL_RIGHT = 0x7400,
    KC_CTRL_END = 0x7500,
    KC_CTRL_PGDN = 0x7600,
    KC_CTRL_HOME = 0x7700,
    KC_CTRL_PGUP = 0x8400,
    KC_CTRL_UP = 0x8D00,
    KC_CTRL_DOWN = 0x9100,

    // Grey cursor-block keys of an enhanced keyboard: the same scan code
    // with 0xE0 as character.  The terminal backend never produces them
    // (a terminal cannot tell the two blocks apart); callers accept both.
    KC_GREY = 0x00E0,
};

// Mouse event codes, delivered through the keyboard queue.  The position
// of the event (screen row and column) is in _MouCtl.row / _MouCtl.col.
enum : unsigned {
    MOU_LCLICK = 0xD411,   // left button click
    MOU_RCLICK = 0xD412,   // right button click
    MOU_MCLICK = 0xD414,   // middle button click
    MOU_LDOUBLE = 0xD421,  // left double click
    MOU_RDOUBLE = 0xD422,  // right double click
    MOU_LTRIPLE = 0xD441,  // left triple click
    MOU_RTRIPLE = 0xD442,  // right triple click
    MOU_WHEEL_UP = 0xD450,
    MOU_WHEEL_DOWN = 0xD451,
    MOU_WHEEL_LEFT = 0xD452,
    MOU_WHEEL_RIGHT = 0xD453,
};

// ---------------------------------------------------------------------
// Box types (WOPEN, WPOPUP, WDRWBOX, line type of WDRWHOR/WDRWVER)
// ---------------------------------------------------------------------
enum : int {
    BOX_SINGLE = 0,      // single lines all round
    BOX_DOUBLE = 1,      // double lines all round
    BOX_DBL_TOP = 2,     // double top and bottom, single sides
    BOX_DBL_SIDE = 3,    // single top and bottom, double sides
    BOX_BLOCK = 4,       // solid block border
    BOX_NONE = 5,        // no border: the coordinates are the text area
    BOX_EXPLODE = 0x80,  // flag: open with the expanding effect (accepted;
                         // a terminal shows the window at once)
};

// Title and border-message positions.
enum : int {
    TTL_LEFT = 0,    // in the top border, after the left corner
    TTL_RIGHT = 1,   // in the top border, before the right corner
    TTL_CENTER = 2,  // centred in the top border
};
enum : int {
    WMSG_TOP = 0,     // WMESSAGE on the top border
    WMSG_BOTTOM = 1,  // WMESSAGE on the bottom border
};

// WSCRWIN directions.
enum : int {
    SCROLL_DOWN = 0,  // contents move down, blank rows appear at the top
    SCROLL_UP = 1,    // contents move up, blank rows appear at the bottom
};

// WPOPUP centring flags.
enum : int {
    POP_CENTER_ROWS = 1,  // centre vertically (top/bottom give the height)
    POP_CENTER_COLS = 2,  // centre horizontally (left/right give the width)
};

// In-text control sequences understood by WPUTS and Wputf (the byte that
// follows the letter is taken as a number; Wputf also accepts a 0 byte
// there, so "%c" with row 0 works; in WPUTS a 0 ends the string):
//   ESC 'R' n   move to row n of the text area
//   ESC 'C' n   move to column n
//   ESC 'A' n   set the text attribute to n
//   ESC 'E' 'L' clear to the end of the line
//   ESC 'E' 'S' clear to the end of the text area
// An ESC that starts none of these is shown as the character 0x1B.
#define UI_ESC "\x1b"

// ---------------------------------------------------------------------
// Hardware, video and mouse control records (read by the program)
// ---------------------------------------------------------------------
enum : unsigned char {
    HDW_MONO = 0x40,   // hflg: monochrome display (terminal without colours)
    HDW_MOUSE = 0x01,  // hflg: a mouse is available
};
struct hdwctl_t {
    unsigned char hflg;     // adapter flags (HDW_*)
    unsigned short colors;  // number of colours the display offers (0 mono)
};
struct vidctl_t {
    unsigned char vdep;    // screen rows in use (25, 43 or 50)
    unsigned char vwid;    // screen columns (always 80)
    unsigned short trows;  // rows the display has (terminal size)
    unsigned short tcols;  // columns the display has
};
struct mouctl_t {
    // Option word: four two-bit groups of optional mouse behaviours, all
    // off when 0.  The kit delivers clicks and the wheel as MOU_* codes
    // whatever the options are; the groups are kept for the program to set.
    unsigned short mopt;
    unsigned char row;  // screen row of the last mouse event
    unsigned char col;  // screen column of the last mouse event
};
extern hdwctl_t _HdwCtl;
extern vidctl_t _VidCtl;
extern mouctl_t _MouCtl;

// ---------------------------------------------------------------------
// Initialisation and video
// ---------------------------------------------------------------------
// Initialise the kit (video, keyboard, mouse) on the chosen backend.
// Registers the kit's own termination with atexit and, on the terminal,
// handlers for SIGTERM, SIGHUP, SIGINT and SIGQUIT that give the terminal
// back and exit with 128 + signal (and for crash signals, which give the
// terminal back and then take their default action).  Returns 0.  When
// the terminal cannot be used (not a terminal, unknown TERM) it writes
// the reason to standard error and ends the program with status 1.
// Calling it again while initialised does nothing.
int UIINIT(void);
// The kit's termination: closes every window and gives the terminal back
// exactly as it was.  Idempotent; also run at exit and on the signals.
void UIEND(void);

// Save (flag 1: buf is ignored, returns a new copy of the whole screen,
// rows x 80 cells of character byte then attribute byte) or restore
// (flag 0: puts the copy in buf back on the background and releases it,
// returns nullptr).  Restoring a copy taken with a different row count
// puts back the rows that fit.
unsigned char *VSAVE_(int flag, unsigned char *buf);
// Clear the whole background to blanks in attribute attr.
void VCLEAR(int attr);
// Switch the screen to n rows (25, 43 or 50; any n from 25 to 50 works).
// Succeeds (0) exactly when the display has at least n rows; on failure
// (-1) the row count is unchanged.  The program then uses the top n rows
// of the terminal.
int VSETLIN(int n);
// Hardware cursor: 0 hides it, non-zero shows it.
void VCURHID(int show);
// Set the attribute of count cells from the active window's cursor along
// its row (clipped at the right edge of the text area); the characters
// stay.  The cursor does not move.  Returns 0, or -1 without a window.
int VATRSET(int attr, int count);

// Cursor stack: CURPUSH saves the cursor state (visible flag) and sets the
// cursor visible when `visible` is non-zero, hidden when 0 (the other
// three arguments are reserved and should be 0).  CURPOP restores the
// last saved state.  0 on success, -1 on overflow / an empty stack.
int CURPUSH(int visible, int r1, int r2, int r3);
// The cursor's shape: non-zero the insert-mode shape (a bar where the
// terminal can change it, else its very visible cursor), 0 the normal
// block.  ui_cursor_insert() reads it back.
void VCURINS(int insert);
int ui_cursor_insert(void);
int CURPOP(void);

// ---------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------
// Open a window at screen coordinates (border included when it has one),
// make it active and topmost.  btype is a BOX_* value, optionally with
// BOX_EXPLODE.  battr: border attribute, wattr: window (text) attribute.
// The text area is cleared to blanks in wattr.  Returns the handle or -1.
int WOPEN(int top, int left, int bottom, int right, int btype, int battr, int wattr);
// Like WOPEN, but centred on the screen in the directions that cflags
// names (POP_*); the size is always bottom-top+1 rows by right-left+1
// columns, and top/left are used only in a direction not centred.
int WPOPUP(int cflags, int top, int left, int bottom, int right, int btype, int battr, int wattr);
// Title of the active window (kept even when it has no border, but shown
// only in a border).  pos is a TTL_* value.  0 or -1.
int WTITLE(const char *title, int pos, int attr);
// Activate a window: bring it to the front and make it the target of
// output.  A hidden window stays hidden (only WHIDE_ unhides).  0 or -1.
int WACTIV(int handle);
// flag 1: hide a window (handle 0 means the active window): it leaves the
// screen but keeps its contents; the topmost visible window becomes
// active if the hidden one was.  flag 0: show the hidden window `handle`
// again, bring it to the front and make it active.  0 or -1.
int WHIDE_(int handle, int flag);
// Close the active window; what it covered is shown again and the topmost
// visible window becomes active.  0 or -1.
int WCLOSE(void);
// Close every window.  0.
int WCLOSEALL(void);
// Handle of the active window, or 0 when there is none.
int WHANDLE(void);
// Resize the active window: its top-left corner stays, its last row and
// column become bottom and right (screen coordinates, border included).
// Contents are kept where they fit; new cells are blank in the window
// attribute.  Border messages are removed.  0 or -1.
int WSIZE(int bottom, int right);
// Give the active window a shadow in attribute attr (one row below and two
// columns right, recolouring what lies there).  0 or -1.
int WSHADOW_(int attr);
// Set the text attribute of the active window (used by WPUTS, Wputf,
// WPUTCEN, the clears and the lines).  0 or -1.
int WSETTXT(int attr);
// Write a message into the top (WMSG_TOP) or bottom (WMSG_BOTTOM) border
// of the active window, col columns from its left border column.  0 or -1.
int WMESSAGE(const char *msg, int where, int col, int attr);

// Output into the active window.
// Move the cursor.  -1 when the position is outside the text area.
int WGOTOXY(int row, int col);
// Print at a position in attr, clipped at the right edge; no control
// sequences; the cursor does not move.  0, or -1 when outside.
int WPRINTS(int row, int col, int attr, const char *str);
// The same into any window by handle, without activating it.
int WWPRINTS(int handle, int row, int col, int attr, const char *str);
// A bar of eighths eighths of a cell from row, col of the active window,
// width cells wide (the cells after the bar are blanked): full blocks, then
// the left eighths block of what is left where the terminal shows Unicode.
// Elsewhere that last cell shows the nearest of a blank, a half and a full
// block, and a bar shorter than a cell shows at least a half block.  Cut at
// the window's edge.  0 or -1.
int WPRTBAR(int row, int col, int attr, int eighths, int width);
// Print centred on a row in attr (WPRTCEN) or in the text attribute
// (WPUTCEN).  0 or -1.
int WPRTCEN(int row, int attr, const char *str);
int WPUTCEN(int row, const char *str);
// Write at the cursor in the text attribute, moving the cursor: "\n" goes
// to column 0 of the next row, "\r" to column 0, "\t" to the next multiple
// of 8, "\b" one column back; text wraps at the right edge; output below
// the last row is dropped; the control sequences above are obeyed.
int WPUTS(const char *str);
int WPUTC(int ch);
// printf-style output through WPUTS's rules.  Returns the number of bytes
// formatted, or -1.
int Wputf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Clear the text area in attr (attr < 0: the window attribute) and put the
// cursor at 0,0.  0 or -1.
int WCLRWIN(int attr);
// Clear from the cursor to the end of the text area / of the row, in the
// text attribute.  The cursor does not move.  0 or -1.
int WCLREOS(void);
int WCLREOL(void);
// Scroll the text area by n rows (dir SCROLL_UP or SCROLL_DOWN); the rows
// that appear are blank in the text attribute.  0 or -1.
int WSCRWIN(int n, int dir);
// Lines in the active window, text-area coordinates.  type 0 single,
// 1 double (BOX_* for boxes).  Lines crossing or touching lines already
// drawn in the window are joined with the proper junction characters.
int WDRWBOX(int top, int left, int bottom, int right, int btype, int attr);
int WDRWHOR(int row, int col, int length, int type, int attr);
int WDRWVER(int row, int col, int length, int type, int attr);

// The kit's own message for its last failure ("" when none yet).
const char *WERRMSG(void);

// ---------------------------------------------------------------------
// Keyboard queue and mouse
// ---------------------------------------------------------------------
// Empty the queue of keys put with KQUEPUT.  Keys typed on the keyboard
// (and the keys of a headless script) are not affected.
void KQUECLR(void);
// Put a key code at the end of the queue; KEYGETC returns queued keys
// before reading the keyboard.  0, or -1 when the queue (64 keys) is full.
int KQUEPUT(unsigned key);
// Wait for the next key or mouse event and return its code.  The help hot
// key (once HLPDEF has defined one) is not returned: it opens the help
// window of the current category, and KEYGETC goes on waiting.
unsigned KEYGETC(void);
// Save the mouse state (the option word) and set the option word to opts.
// MOUPOP restores the last saved one.  0 or -1.
int MOUPUSH(int opts);
int MOUPOP(void);

// ---------------------------------------------------------------------
// Help
// ---------------------------------------------------------------------
// Define the help system.  file: the help file name (looked up in the
// working directory and then in the directory of the running program; its
// format is described in ui/help_format.md).  hotkey: the key that opens
// help (0x3B00 for F1).  wattr: window, battr: border, tattr: text,
// hattr: category headings, sattr: scroll marks; btype: box type; open: a
// routine called after the help window opens (may be null).  A missing or
// damaged file is not a failure: help then says it is not available.
// Returns 0, or -1 for a null or empty file name.
int HLPDEF(const char *file, unsigned hotkey, int wattr, int battr, int tattr, int hattr, int sattr, int btype,
           void (*open)(void));
// Title of the help window (TTL_* position, attribute).  0.
int HLPTTL(const char *title, int pos, int attr);
// Push the current help category and make cat current.  0, or -1 when
// the category stack (32 deep) is full.
int HLPADD(int cat);
// Restore the category pushed last.  0, or -1 when none is pushed.
int HLPPOP(void);
// The current help category (0 before any HLPADD).
int HLPCUR(void);
// Show the help window of the current category now (what the hot key
// does); returns when the user closes it.
void HLPSHOW(void);

// ---------------------------------------------------------------------
// Strings
// ---------------------------------------------------------------------
// 1 when every character of s is a blank, a control character or a byte
// of 128 or more (an empty string included), else 0.
int STRBLANK(const char *s);

// ---------------------------------------------------------------------
// Backends and tests
// ---------------------------------------------------------------------
// Thrown by KEYGETC in the headless backend when the key script has run
// out: the flow under test read more keys than the test supplied.
struct ui_script_end : std::runtime_error {
    ui_script_end() : std::runtime_error("headless key script ran out of keys") {}
};

// The mouse for the next UIINIT: 1 on, 0 off, -1 (the default) on except
// under GNU screen, where mouse tracking holds a lone Esc back.
void ui_set_mouse(int mode);
// Whether the terminal backend turns the mouse on for that mode, TERM and
// TMUX (the environment variables, null when unset).
int ui_mouse_wanted(int mode, const char *term, const char *tmux);
// The routine that ends the program cleanly (its files closed) when Ctrl-X
// is pressed while the terminal is too small for the screen; without one
// that notice only waits for a larger terminal.
typedef void (*ui_quit_fn)(void);
void UIQUITFN(ui_quit_fn fn);

// Select the headless backend for the next UIINIT: a display of `rows`
// rows by 80 columns (the screen starts with 25 rows in use, like the
// terminal), monochrome when mono is non-zero.  Ends a running kit first
// and empties the key script, so script the keys after this call.
// KEYGETC throws ui_script_end when the script is used up.
void ui_use_headless(int rows = 25, int mono = 0);
// Append keys to the headless script; a mouse event with its position.
void ui_script_keys(const std::vector<unsigned> &keys);
void ui_script_mouse(unsigned code, int row, int col);
// The key codes that typing the text would give (letters with their scan
// codes, "\r" or "\n" as Enter, "\t" as Tab, "\x1b" as Esc).
std::vector<unsigned> ui_text_keys(const char *text);
// Work to do while the program waits for a key: called before each wait,
// again and again while no key has come, as long as it returns true (more
// to do); each call should take a few milliseconds at most.  Null for none.
void ui_set_idle(bool (*work)(void));
// Whether the headless backend runs one call of that work before each
// scripted key (off unless a test turns it on).
void ui_headless_idle(int on);
// Keys still waiting in the headless script.
size_t ui_script_left(void);
// Change the headless display size, as a terminal resize would.
void ui_headless_resize(int rows, int cols);

// The composited screen as the user sees it: one row as UTF-8 text (80
// characters, trailing blanks kept), all rows joined by "\n", one cell.
std::string ui_screen_row(int row);
std::string ui_screen_text(void);
unsigned char ui_screen_char(int row, int col);
unsigned char ui_screen_attr(int row, int col);
// Bring the terminal up to date with the kit's screen now.  Output calls
// only change the kit's screen; the kit draws what changed once before
// every key wait (and at UIINIT and UIEND).  A program calls this when it
// shows something before work that waits for no key, such as a progress
// message before a long operation or a pause.  Harmless in headless mode.
void ui_refresh(void);
// How many times the kit has brought the display up to date (counted in
// both backends: once before each key wait, once for each ui_refresh).
unsigned long ui_draw_count(void);

// Character set helpers: the Unicode code point of a CP437 byte, the CP437
// byte of a code point (0 when it has none), and CP437 text as UTF-8.
unsigned ui_cp437_to_unicode(unsigned char ch);
unsigned char ui_unicode_to_cp437(unsigned cp);
std::string ui_cp437_to_utf8(const std::string &s);
// The code point of a cell glyph the PC set lacks: 1..7 the block of that
// many left eighths (U+258F .. U+2589), 0 for anything else.
unsigned ui_glyph_unicode(unsigned char gl);
// What the terminal backend writes for a cell holding the byte ch and the
// glyph gl: the glyph's code point on a UTF-8 terminal, else the byte (its
// Unicode form, or on a terminal without UTF-8 its ASCII stand-in).
unsigned ui_cell_char(unsigned char ch, unsigned char gl, int utf8);

// Key translation of the terminal backend, a pure function so it can be
// tested without a terminal.  is_key: the input is a curses key code (the
// wide-character read said KEY_CODE_YES), else a character.  name: the
// curses name of a key code (keyname()), used for the extended keys such
// as "kLFT5"; may be null.  Returns the PC key code, or 0 for input the
// kit does not know (which is then ignored).  A character outside the PC
// character set comes back as '?', so the person typing sees it refused.
unsigned ui_translate_key(int is_key, unsigned value, const char *name);
// Alt + character (an Esc immediately followed by the character).
unsigned ui_translate_alt(unsigned ch);
// The characters a terminal sent after an Esc, as keys: nothing after it is
// Esc; a known sequence of the VT220/xterm/rxvt/Linux console families is
// its key; one character is Alt with it only when that Alt key is bound
// (KEYALTUSE), else Esc and then the character; the rest of an unknown
// sequence is dropped.
std::vector<unsigned> ui_translate_escape(const unsigned *after, int n);
// What came after an Esc in one read: characters, and keys the terminal
// library had already read whole (is_key: value is their PC key code).
// Esc and then such a key is Esc followed by that key; a later Esc among
// the characters starts an escape of its own.  So Esc pressed just before
// a function or cursor key gives both, however the terminal passed them.
struct ui_input {
    int is_key;
    unsigned value;
};
std::vector<unsigned> ui_translate_escape_input(const ui_input *after, int n);
// The sequence (after the Esc) of one of those keys, or null past the
// end of the table; i counts from 0.  ui_translate_sequence looks one up.
const char *ui_key_sequence(int i, unsigned *key);
unsigned ui_translate_sequence(const char *after_esc);
// Marks an Alt key code (scan code, character 0) as bound by the program:
// an Esc followed by its character then arrives as that Alt key.  0
// forgets every such mark.
int KEYALTUSE(unsigned key);
// A curses mouse event's button state to a MOU_* code (0: ignored).
unsigned ui_translate_mouse(unsigned long bstate);
// Whether a display of rows x cols can show a screen of need_rows rows;
// when not, the terminal backend shows a notice and waits for a resize.
int ui_display_fits(int rows, int cols, int need_rows);

#endif
