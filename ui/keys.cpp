// Keyboard queue, key reading with the help hot key, mouse state stack,
// and the translation of terminal input into PC key codes.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "ui/uicore.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Scan codes of the US keyboard for the printable ASCII characters.
unsigned char scan_of(unsigned ch)
{
    // clang-format off
    static const unsigned char kScan[128] = {
        // 0x00-0x1F: control characters are handled separately
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        //  sp    !     "     #     $     %     &     '
        0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,
        //  (     )     *     +     ,     -     .     /
        0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
        //  0     1     2     3     4     5     6     7
        0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
        //  8     9     :     ;     <     =     >     ?
        0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
        //  @     A     B     C     D     E     F     G
        0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
        //  H     I     J     K     L     M     N     O
        0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
        //  P     Q     R     S     T     U     V     W
        0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,
        //  X     Y     Z     [     \     ]     ^     _
        0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
        //  `     a     b     c     d     e     f     g
        0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
        //  h     i     j     k     l     m     n     o
        0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
        //  p     q     r     s     t     u     v     w
        0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,
        //  x     y     z     {     |     }     ~    DEL
        0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,
    };
    // clang-format on
    return ch < 128 ? kScan[ch] : 0;
}

// F1..F12 in one of the four shift states (0 plain, 1 shift, 2 ctrl, 3 alt).
unsigned fkey(int n, int state)
{
    static const unsigned kBase[4] = {0x3B00, 0x5400, 0x5E00, 0x6800};
    static const unsigned kHigh[4][2] = {{0x8500, 0x8600}, {0x8700, 0x8800}, {0x8900, 0x8A00}, {0x8B00, 0x8C00}};
    if (n >= 1 && n <= 10)
        return kBase[state] + unsigned(n - 1) * 0x100;
    if (n == 11 || n == 12)
        return kHigh[state][n - 11];
    return 0;
}

// Extended curses key names of cursor keys with modifiers ("kLFT5" is
// Ctrl-Left): the modifier digit is 2 shift, 3 alt, 4 shift-alt, 5 ctrl,
// 6 shift-ctrl, 7 alt-ctrl.
unsigned extended_key(const char *name)
{
    struct ext {
        const char *base;
        unsigned plain, ctrl, alt;
    };
    static const ext kExt[] = {
        {"kLFT", KC_LEFT, 0x7300, 0x9B00}, {"kRIT", KC_RIGHT, 0x7400, 0x9D00}, {"kUP", KC_UP, 0x8D00, 0x9800},
        {"kDN", KC_DOWN, 0x9100, 0xA000},  {"kHOM", KC_HOME, 0x7700, 0x9700},  {"kEND", KC_END, 0x7500, 0x9F00},
        {"kPRV", KC_PGUP, 0x8400, 0x9900}, {"kNXT", KC_PGDN, 0x7600, 0xA100},  {"kIC", KC_INS, 0x9200, 0xA200},
        {"kDC", KC_DEL, 0x9300, 0xA300},
    };
    if (!name)
        return 0;
    // Extended back-tab keys of some descriptions (the Linux console's
    // kcbt2 is Esc [ Z).
    if (std::strncmp(name, "kcbt", 4) == 0)
        return KC_SHIFT_TAB;
    for (const auto &e : kExt) {
        size_t n = std::strlen(e.base);
        if (std::strncmp(name, e.base, n) != 0)
            continue;
        const char *mod = name + n;
        if (mod[0] < '2' || mod[0] > '7' || mod[1] != '\0')
            continue;
        switch (mod[0]) {
        case '2': return e.plain;
        case '3':
        case '4': return e.alt;
        default: return e.ctrl;
        }
    }
    return 0;
}

// What the common terminal families send for the editing, cursor and
// function keys (the characters after the Esc), whatever their terminfo
// entries say: VT220 and xterm, rxvt, the Linux console, and the VT100
// application keypad.
struct seq_key {
    const char *seq;
    unsigned key;
};
const seq_key kSeqs[] = {
    {"[1~", KC_HOME},    {"[2~", KC_INS}, {"[3~", KC_DEL},   {"[4~", KC_END},   {"[5~", KC_PGUP},  {"[6~", KC_PGDN},
    {"[7~", KC_HOME},    {"[8~", KC_END}, {"[H", KC_HOME},   {"[F", KC_END},    {"OH", KC_HOME},   {"OF", KC_END},
    {"[A", KC_UP},       {"[B", KC_DOWN}, {"[C", KC_RIGHT},  {"[D", KC_LEFT},   {"OA", KC_UP},     {"OB", KC_DOWN},
    {"OC", KC_RIGHT},    {"OD", KC_LEFT}, {"[E", KC_CENTER}, {"OE", KC_CENTER}, {"[G", KC_CENTER}, {"[Z", KC_SHIFT_TAB},
    {"OM", KC_KP_ENTER}, {"OP", KC_F1},   {"OQ", KC_F2},     {"OR", KC_F3},     {"OS", KC_F4},     {"[11~", KC_F1},
    {"[12~", KC_F2},     {"[13~", KC_F3}, {"[14~", KC_F4},   {"[15~", KC_F5},   {"[17~", KC_F6},   {"[18~", KC_F7},
    {"[19~", KC_F8},     {"[20~", KC_F9}, {"[21~", KC_F10},  {"[23~", KC_F11},  {"[24~", KC_F12},  {"[[A", KC_F1},
    {"[[B", KC_F2},      {"[[C", KC_F3},  {"[[D", KC_F4},    {"[[E", KC_F5},
};

// Alt keys some part of the program binds (KEYALTUSE).
std::vector<unsigned> &alt_used()
{
    static std::vector<unsigned> v;
    return v;
}

}  // namespace

unsigned ui_translate_key(int is_key, unsigned value, const char *name)
{
    if (is_key) {
        int k = int(value);
        if (k >= KEY_F(1) && k <= KEY_F(60)) {
            // Terminals number the shifted function keys on: F13-F24 shift,
            // F25-F36 ctrl, F37-F48 ctrl-shift (taken as ctrl), F49-F60 alt.
            static const int kState[5] = {0, 1, 2, 2, 3};
            int n = k - KEY_F(0);
            return fkey((n - 1) % 12 + 1, kState[(n - 1) / 12]);
        }
        switch (k) {
        case KEY_UP:
        case KEY_SR: return KC_UP;
        case KEY_DOWN:
        case KEY_SF: return KC_DOWN;
        case KEY_LEFT:
        case KEY_SLEFT: return KC_LEFT;
        case KEY_RIGHT:
        case KEY_SRIGHT: return KC_RIGHT;
        case KEY_HOME:
        case KEY_A1:
        case KEY_FIND:
        case KEY_SHOME: return KC_HOME;
        case KEY_END:
        case KEY_C1:
        case KEY_SELECT:
        case KEY_SEND:
        case KEY_LL: return KC_END;
        case KEY_PPAGE:
        case KEY_A3:
        case KEY_SPREVIOUS: return KC_PGUP;
        case KEY_NPAGE:
        case KEY_C3:
        case KEY_SNEXT: return KC_PGDN;
        case KEY_B2: return KC_CENTER;
        case KEY_IC:
        case KEY_SIC: return KC_INS;
        case KEY_DC:
        case KEY_SDC: return KC_DEL;
        case KEY_BTAB: return KC_SHIFT_TAB;
        case KEY_ENTER: return KC_KP_ENTER;
        case KEY_BACKSPACE: return KC_BACKSPACE;
        default: return extended_key(name);
        }
    }
    unsigned ch = value;
    if (ch >= 0x80) {
        // Scan code 0, as for characters typed by their code.  A character
        // the PC set does not have becomes a visible '?' at once, so that
        // nothing typed is lost unseen.
        unsigned char b = ui_unicode_to_cp437(ch);
        return b ? b : (unsigned(scan_of('?')) << 8 | '?');
    }
    switch (ch) {
    case 0x00: return 0x0300;  // Ctrl-@
    case 0x08:
    case 0x7F: return KC_BACKSPACE;
    case 0x09: return KC_TAB;
    case 0x0A:
    case 0x0D: return KC_ENTER;  // some terminals send a line feed
    case 0x1B: return KC_ESC;
    case 0x1C: return 0x2B1C;  // Ctrl-backslash
    case 0x1D: return 0x1B1D;  // Ctrl-]
    case 0x1E: return 0x071E;  // Ctrl-^
    case 0x1F: return 0x0C1F;  // Ctrl-_
    default: break;
    }
    if (ch < 0x20)  // Ctrl-A .. Ctrl-Z
        return unsigned(scan_of('a' + ch - 1)) << 8 | ch;
    return unsigned(scan_of(ch)) << 8 | ch;
}

unsigned ui_translate_alt(unsigned ch)
{
    if (ch >= '1' && ch <= '9')
        return 0x7800 + (ch - '1') * 0x100;
    switch (ch) {
    case '0': return 0x8100;
    case '-': return 0x8200;
    case '=': return 0x8300;
    case 0x08:
    case 0x7F: return 0x0E00;
    case 0x09: return 0xA500;
    case 0x0A:
    case 0x0D: return 0x1C00;
    default: break;
    }
    if (ch > 0x20 && ch < 0x7F)
        return unsigned(scan_of(ch)) << 8;
    return 0;
}

const char *ui_key_sequence(int i, unsigned *key)
{
    if (i < 0 || size_t(i) >= sizeof kSeqs / sizeof kSeqs[0])
        return nullptr;
    if (key)
        *key = kSeqs[i].key;
    return kSeqs[i].seq;
}

unsigned ui_translate_sequence(const char *after_esc)
{
    if (!after_esc)
        return 0;
    for (const seq_key &k : kSeqs)
        if (std::strcmp(k.seq, after_esc) == 0)
            return k.key;
    return 0;
}

int KEYALTUSE(unsigned key)
{
    if (key == 0) {
        alt_used().clear();
        return 0;
    }
    if ((key & 0xFF) != 0)
        return ui_fail("Alt key: not an Alt key code");
    alt_used().push_back(key);
    return 0;
}

std::vector<unsigned> ui_translate_escape(const unsigned *after, int n)
{
    if (n <= 0)
        return {KC_ESC};
    std::string seq;
    bool ascii = true;
    for (int i = 0; i < n; i++) {
        ascii = ascii && after[i] < 0x80;
        seq += char(after[i]);
    }
    if (unsigned k = ascii ? ui_translate_sequence(seq.c_str()) : 0)
        return {k};
    if (n == 1) {
        unsigned alt = ui_translate_alt(after[0]);
        const auto &used = alt_used();
        if (alt && std::find(used.begin(), used.end(), alt) != used.end())
            return {alt};
    }
    // The rest of a sequence this table does not know: dropped, so that
    // it neither cancels nor types.
    if (n > 1 && (after[0] == '[' || after[0] == 'O'))
        return {};
    // An Esc that came together with the keys after it (a terminal such as
    // GNU screen holds a lone Esc back until the next key): Esc, then them.
    std::vector<unsigned> keys{KC_ESC};
    for (int i = 0; i < n; i++)
        if (unsigned k = ui_translate_key(0, after[i], nullptr))
            keys.push_back(k);
    return keys;
}

std::vector<unsigned> ui_translate_escape_input(const ui_input *after, int n)
{
    // The characters from i up to the next whole key or Esc.
    auto group_end = [&](int i) {
        while (i < n && !after[i].is_key && after[i].value != 0x1B)
            i++;
        return i;
    };
    auto escape = [&](int from, int to, std::vector<unsigned> &out) {
        std::vector<unsigned> chars;
        for (int i = from; i < to; i++)
            chars.push_back(after[i].value);
        std::vector<unsigned> k = ui_translate_escape(chars.data(), int(chars.size()));
        out.insert(out.end(), k.begin(), k.end());
    };
    std::vector<unsigned> out;
    int i = group_end(0);
    escape(0, i, out);
    while (i < n) {
        if (after[i].is_key || after[i].value != 0x1B) {
            // A whole key, or a character typed after it.
            unsigned k = after[i].is_key ? after[i].value : ui_translate_key(0, after[i].value, nullptr);
            if (k != 0)
                out.push_back(k);
            i++;
            continue;
        }
        int end = group_end(i + 1);
        escape(i + 1, end, out);
        i = end;
    }
    return out;
}

unsigned ui_translate_mouse(unsigned long bstate)
{
    mmask_t b = mmask_t(bstate);
    if (b & BUTTON4_PRESSED)
        return MOU_WHEEL_UP;
    if (b & BUTTON5_PRESSED)
        return MOU_WHEEL_DOWN;
    if (b & BUTTON1_TRIPLE_CLICKED)
        return MOU_LTRIPLE;
    if (b & BUTTON1_DOUBLE_CLICKED)
        return MOU_LDOUBLE;
    if (b & (BUTTON1_CLICKED | BUTTON1_PRESSED))
        return MOU_LCLICK;
    if (b & BUTTON3_TRIPLE_CLICKED)
        return MOU_RTRIPLE;
    if (b & BUTTON3_DOUBLE_CLICKED)
        return MOU_RDOUBLE;
    if (b & (BUTTON3_CLICKED | BUTTON3_PRESSED))
        return MOU_RCLICK;
    if (b & (BUTTON2_CLICKED | BUTTON2_PRESSED))
        return MOU_MCLICK;
    return 0;
}

// ---------------------------------------------------------------------
// Queue and reading
// ---------------------------------------------------------------------

void KQUECLR(void)
{
    ui_st().keyq.clear();
}

int KQUEPUT(unsigned key)
{
    auto &st = ui_st();
    if (st.keyq.size() >= UI_KEYQ_MAX)
        return ui_fail("Keyboard queue full");
    st.keyq.push_back(key & 0xFFFF);
    return 0;
}

bool ui_key_raw(ui_event &ev)
{
    auto &st = ui_st();
    if (!st.keyq.empty()) {
        ev = ui_event{st.keyq.front(), -1, -1};
        st.keyq.pop_front();
        return true;
    }
    // The one drawing for this key: everything written since the last
    // wait reaches the terminal together.
    ui_draw();
    ui_idle_run();
    if (st.backend == UI_HEADLESS)
        return ui_headless_read(ev);
    if (!st.inited) {
        // Reading keys needs the display; without it there is nobody to
        // answer, so end instead of waiting for ever.
        std::fputs("The display was not initialised; no keys can be read.\n", stderr);
        std::exit(1);
    }
    return ui_term_read(ev);
}

unsigned ui_getkey_nohelp()
{
    ui_event ev;
    for (;;) {
        if (!ui_key_raw(ev) || ev.key == 0)
            continue;
        if (ev.row >= 0) {
            _MouCtl.row = (unsigned char)ev.row;
            _MouCtl.col = (unsigned char)ev.col;
        }
        return ev.key;
    }
}

unsigned KEYGETC(void)
{
    auto &st = ui_st();
    for (;;) {
        unsigned k = ui_getkey_nohelp();
        if (st.help.status != HELP_UNDEFINED && st.help.hotkey && k == st.help.hotkey && !st.help.showing) {
            HLPSHOW();
            continue;
        }
        return k;
    }
}

int MOUPUSH(int opts)
{
    auto &st = ui_st();
    if (st.mouse_stack.size() >= UI_STACK_MAX)
        return ui_fail("Mouse state stack full");
    st.mouse_stack.push_back(_MouCtl.mopt);
    _MouCtl.mopt = (unsigned short)opts;
    return 0;
}

int MOUPOP(void)
{
    auto &st = ui_st();
    if (st.mouse_stack.empty())
        return ui_fail("Mouse state stack empty");
    _MouCtl.mopt = st.mouse_stack.back();
    st.mouse_stack.pop_back();
    return 0;
}
