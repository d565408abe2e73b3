// Translation of terminal input into PC key codes and mouse codes, and the
// keyboard queue.
#define NCURSES_WIDECHAR 1
#include <curses.h>
// The terminal library's macros are not wanted past this point.
#undef lines

#include <cstdio>
#include <string>

#include "tests/ui/ui_fixture.h"

namespace {

struct KeyCase {
    int is_key;
    unsigned value;
    const char *name;
    unsigned want;
};

class KeyTest : public ::testing::TestWithParam<KeyCase> {};

// The case's name: the key (F1, Up, its terminal name or code) or the
// character (its code), then the PC code it gives.
std::string key_case_name(const ::testing::TestParamInfo<KeyCase> &info)
{
    static const struct {
        unsigned value;
        const char *name;
    } names[] = {
        {unsigned(KEY_UP), "Up"},
        {unsigned(KEY_DOWN), "Down"},
        {unsigned(KEY_LEFT), "Left"},
        {unsigned(KEY_RIGHT), "Right"},
        {unsigned(KEY_HOME), "Home"},
        {unsigned(KEY_END), "End"},
        {unsigned(KEY_PPAGE), "PageUp"},
        {unsigned(KEY_NPAGE), "PageDown"},
        {unsigned(KEY_IC), "Ins"},
        {unsigned(KEY_DC), "Del"},
        {unsigned(KEY_BTAB), "BackTab"},
        {unsigned(KEY_ENTER), "KeypadEnter"},
        {unsigned(KEY_BACKSPACE), "Backspace"},
        {unsigned(KEY_A1), "KeypadA1"},
        {unsigned(KEY_C3), "KeypadC3"},
        {unsigned(KEY_B2), "KeypadB2"},
        {unsigned(KEY_SLEFT), "ShiftLeft"},
    };
    const KeyCase &c = info.param;
    char buf[32];
    std::string n;
    if (!c.is_key) {
        std::snprintf(buf, sizeof buf, "Char%04X", c.value);
        n = buf;
    } else if (c.name != nullptr) {
        n = c.name;
    } else if (c.value >= unsigned(KEY_F(0)) && c.value <= unsigned(KEY_F(63))) {
        n = "F" + std::to_string(c.value - unsigned(KEY_F(0)));
    } else {
        std::snprintf(buf, sizeof buf, "Key%u", c.value);
        n = buf;
        for (const auto &k : names)
            if (k.value == c.value)
                n = k.name;
    }
    std::snprintf(buf, sizeof buf, "To%04X", c.want);
    return n + buf;
}

TEST_P(KeyTest, Translates)
{
    const KeyCase &c = GetParam();
    EXPECT_EQ(ui_translate_key(c.is_key, c.value, c.name), c.want)
        << "is_key " << c.is_key << " value " << c.value << " name " << (c.name ? c.name : "-");
}

INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, KeyTest,
    ::testing::Values(
        KeyCase{1, unsigned(KEY_F(1)), nullptr, 0x3B00}, KeyCase{1, unsigned(KEY_F(2)), nullptr, 0x3C00},
        KeyCase{1, unsigned(KEY_F(3)), nullptr, 0x3D00}, KeyCase{1, unsigned(KEY_F(4)), nullptr, 0x3E00},
        KeyCase{1, unsigned(KEY_F(10)), nullptr, 0x4400}, KeyCase{1, unsigned(KEY_F(11)), nullptr, 0x8500},
        KeyCase{1, unsigned(KEY_F(12)), nullptr, 0x8600}, KeyCase{1, unsigned(KEY_F(13)), nullptr, 0x5400},
        KeyCase{1, unsigned(KEY_F(22)), nullptr, 0x5D00}, KeyCase{1, unsigned(KEY_F(25)), nullptr, 0x5E00},
        KeyCase{1, unsigned(KEY_F(49)), nullptr, 0x6800}, KeyCase{1, unsigned(KEY_F(63)), nullptr, 0}),
    key_case_name);

INSTANTIATE_TEST_SUITE_P(
    CursorKeys, KeyTest,
    ::testing::Values(
        KeyCase{1, unsigned(KEY_UP), nullptr, 0x4800}, KeyCase{1, unsigned(KEY_DOWN), nullptr, 0x5000},
        KeyCase{1, unsigned(KEY_LEFT), nullptr, 0x4B00}, KeyCase{1, unsigned(KEY_RIGHT), nullptr, 0x4D00},
        KeyCase{1, unsigned(KEY_HOME), nullptr, 0x4700}, KeyCase{1, unsigned(KEY_END), nullptr, 0x4F00},
        KeyCase{1, unsigned(KEY_PPAGE), nullptr, 0x4900}, KeyCase{1, unsigned(KEY_NPAGE), nullptr, 0x5100},
        KeyCase{1, unsigned(KEY_IC), nullptr, 0x5200}, KeyCase{1, unsigned(KEY_DC), nullptr, 0x5300},
        KeyCase{1, unsigned(KEY_BTAB), nullptr, 0x0F00}, KeyCase{1, unsigned(KEY_ENTER), nullptr, 0xE00D},
        KeyCase{1, unsigned(KEY_BACKSPACE), nullptr, 0x0E08}, KeyCase{1, unsigned(KEY_A1), nullptr, 0x4700},
        KeyCase{1, unsigned(KEY_C3), nullptr, 0x5100}, KeyCase{1, unsigned(KEY_B2), nullptr, 0x4C00},
        KeyCase{1, unsigned(KEY_SLEFT), nullptr, 0x4B00}, KeyCase{1, 600, "kLFT5", 0x7300},
        KeyCase{1, 601, "kRIT5", 0x7400}, KeyCase{1, 602, "kHOM5", 0x7700}, KeyCase{1, 603, "kEND5", 0x7500},
        KeyCase{1, 604, "kPRV5", 0x8400}, KeyCase{1, 605, "kNXT5", 0x7600}, KeyCase{1, 606, "kUP5", 0x8D00},
        KeyCase{1, 607, "kDN3", 0xA000}, KeyCase{1, 608, "kUP2", 0x4800}, KeyCase{1, 609, "kDC", 0},
        KeyCase{1, 610, "kLFT9", 0}, KeyCase{1, 611, "kfoo5", 0}, KeyCase{1, 612, nullptr, 0}),
    key_case_name);

INSTANTIATE_TEST_SUITE_P(
    Characters, KeyTest,
    ::testing::Values(
        KeyCase{0, 13, nullptr, 0x1C0D}, KeyCase{0, 10, nullptr, 0x1C0D}, KeyCase{0, 27, nullptr, 0x011B},
        KeyCase{0, 9, nullptr, 0x0F09}, KeyCase{0, 127, nullptr, 0x0E08}, KeyCase{0, 8, nullptr, 0x0E08},
        KeyCase{0, ' ', nullptr, 0x3920}, KeyCase{0, 'a', nullptr, 0x1E61}, KeyCase{0, 'A', nullptr, 0x1E41},
        KeyCase{0, 'y', nullptr, 0x1579}, KeyCase{0, 'Y', nullptr, 0x1559}, KeyCase{0, 'z', nullptr, 0x2C7A},
        KeyCase{0, 'm', nullptr, 0x326D}, KeyCase{0, 'q', nullptr, 0x1071}, KeyCase{0, 'p', nullptr, 0x1970},
        KeyCase{0, '1', nullptr, 0x0231}, KeyCase{0, '0', nullptr, 0x0B30}, KeyCase{0, '9', nullptr, 0x0A39},
        KeyCase{0, '!', nullptr, 0x0221}, KeyCase{0, '@', nullptr, 0x0340}, KeyCase{0, '-', nullptr, 0x0C2D},
        KeyCase{0, '=', nullptr, 0x0D3D}, KeyCase{0, '.', nullptr, 0x342E}, KeyCase{0, '/', nullptr, 0x352F},
        KeyCase{0, ';', nullptr, 0x273B}, KeyCase{0, '\'', nullptr, 0x2827}, KeyCase{0, '`', nullptr, 0x2960},
        KeyCase{0, '\\', nullptr, 0x2B5C}, KeyCase{0, '[', nullptr, 0x1A5B}, KeyCase{0, '~', nullptr, 0x297E},
        KeyCase{0, 1, nullptr, 0x1E01}, KeyCase{0, 3, nullptr, 0x2E03}, KeyCase{0, 26, nullptr, 0x2C1A},
        KeyCase{0, 0, nullptr, 0x0300}, KeyCase{0, 0x1C, nullptr, 0x2B1C},
        KeyCase{0, 0xE9, nullptr, 0x0082},    // é is CP437 0x82
        KeyCase{0, 0x2500, nullptr, 0x00C4},  // a box line character
        KeyCase{0, 0x4E2D, nullptr, 0x353F},  // no CP437 form: a visible '?'
        KeyCase{0, 0x20AC, nullptr, 0x353F},  // the euro sign is not in CP437 either
        KeyCase{0, 0xC4, nullptr, 0x008E},    // Ä
        KeyCase{0, 0xDF, nullptr, 0x00E1}),
    key_case_name);  // ß

TEST(KeyTranslation, AltKeys)
{
    EXPECT_EQ(ui_translate_alt('x'), 0x2D00u);
    EXPECT_EQ(ui_translate_alt('X'), 0x2D00u);
    EXPECT_EQ(ui_translate_alt('f'), 0x2100u);
    EXPECT_EQ(ui_translate_alt('1'), 0x7800u);
    EXPECT_EQ(ui_translate_alt('0'), 0x8100u);
    EXPECT_EQ(ui_translate_alt('['), 0x1A00u);
    EXPECT_EQ(ui_translate_alt(' '), 0u);
    EXPECT_EQ(ui_translate_alt(0x4E2D), 0u);
}

// What VT220/xterm, rxvt, the Linux console and a VT100 keypad send for
// the keys, after the Esc, whatever the terminfo entry knows.
TEST(KeyTranslation, SequencesOfTheCommonTerminals)
{
    struct {
        const char *seq;
        unsigned want;
    } cases[] = {
        {"[1~", KC_HOME}, {"[4~", KC_END},      {"[7~", KC_HOME},
        {"[8~", KC_END},  {"[H", KC_HOME},      {"[F", KC_END},
        {"OH", KC_HOME},  {"OF", KC_END},       {"[2~", KC_INS},
        {"[3~", KC_DEL},  {"[5~", KC_PGUP},     {"[6~", KC_PGDN},
        {"OA", KC_UP},    {"[B", KC_DOWN},      {"OC", KC_RIGHT},
        {"[D", KC_LEFT},  {"[Z", KC_SHIFT_TAB}, {"OP", KC_F1},
        {"OQ", KC_F2},    {"OR", KC_F3},        {"OS", KC_F4},
        {"[11~", KC_F1},  {"[12~", KC_F2},      {"[13~", KC_F3},
        {"[14~", KC_F4},  {"[[A", KC_F1},       {"[[B", KC_F2},
        {"[[C", KC_F3},   {"[[E", KC_F5},       {"[15~", KC_F5},
        {"[21~", KC_F10}, {"[24~", KC_F12},     {"OM", KC_KP_ENTER},
        {"[9~", 0},       {"[1;5Q", 0},         {"x", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui_translate_sequence(c.seq), c.want) << c.seq;
    // The table handed to the terminal library holds the same.
    unsigned key = 0;
    int n = 0;
    while (const char *seq = ui_key_sequence(n, &key)) {
        EXPECT_EQ(ui_translate_sequence(seq), key) << seq;
        n++;
    }
    EXPECT_GT(n, 30);
}

// An Esc and what came with it in one read: a known sequence is its key; a
// character no Alt binding uses is Esc and then the character (GNU screen
// hands over a held-back Esc together with the next key); unknown
// sequences are dropped.
TEST(KeyTranslation, EscapeFollowedByCharacters)
{
    using keys = std::vector<unsigned>;
    auto esc = [](std::initializer_list<unsigned> after) {
        std::vector<unsigned> v(after);
        return ui_translate_escape(v.data(), int(v.size()));
    };
    EXPECT_EQ(esc({}), keys{KC_ESC});
    EXPECT_EQ(esc({'x'}), (keys{KC_ESC, 0x2D78}));
    EXPECT_EQ(esc({'1'}), (keys{KC_ESC, 0x0231}));
    EXPECT_EQ(esc({0x1B}), (keys{KC_ESC, KC_ESC}));
    EXPECT_EQ(esc({'[', '1', '~'}), keys{KC_HOME});
    EXPECT_EQ(esc({'[', '4', '~'}), keys{KC_END});
    EXPECT_EQ(esc({'O', 'P'}), keys{KC_F1});
    EXPECT_EQ(esc({'[', '9', '9', '~'}), keys{});
    EXPECT_EQ(esc({'y', 'e'}), (keys{KC_ESC, 0x1579, 0x1265}));
    // A bound Alt key still arrives as Alt.
    UIEND();
    EXPECT_EQ(KEYALTUSE(0x2D00), 0);
    EXPECT_EQ(esc({'x'}), keys{0x2D00});
    EXPECT_EQ(esc({'z'}), (keys{KC_ESC, 0x2C7A}));
    EXPECT_NE(KEYALTUSE(0x2D78), 0) << "not an Alt key code";
    EXPECT_EQ(KEYALTUSE(0), 0);
    EXPECT_EQ(esc({'x'}), (keys{KC_ESC, 0x2D78}));
}

// What came after an Esc in one read, characters and keys the terminal
// library had read whole: Esc and then each key, however they came.
TEST(KeyTranslation, EscapeFollowedByWholeKeysOrAnotherEscape)
{
    using keys = std::vector<unsigned>;
    auto chars = [](const char *s) {
        std::vector<ui_input> v;
        for (const char *p = s; *p; ++p)
            v.push_back(ui_input{0, (unsigned char)*p});
        return v;
    };
    auto cat = [](std::vector<ui_input> a, const std::vector<ui_input> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char *what;
        std::vector<ui_input> after;
        keys want;
    } const cases[] = {
        {"nothing: Esc", {}, {KC_ESC}},
        {"F2 read whole", {{1, KC_F2}}, {KC_ESC, KC_F2}},
        {"Up read whole, then a letter", {{1, KC_UP}, {0, 'q'}}, {KC_ESC, KC_UP, 0x1071}},
        {"another Esc and the rest of Up", chars("[A"), {KC_ESC, KC_UP}},
        {"another Esc and the rest of F2", chars("OQ"), {KC_ESC, KC_F2}},
        {"two more Escs, then F1", chars("OP"), {KC_ESC, KC_ESC, KC_F1}},
        {"a sequence, then a whole key", cat(chars("[A"), {{1, KC_DOWN}}), {KC_UP, KC_DOWN}},
        {"Shift-Tab's rest", chars("[Z"), {KC_SHIFT_TAB}},
        {"a key the kit does not know is dropped", {{1, 0}}, {KC_ESC}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui_translate_escape_input(c.after.data(), int(c.after.size())), c.want);
    }
}

// The mouse is tracked by default except under GNU screen, where tracking
// holds a lone Esc back; the option decides when given.
TEST(KeyTranslation, MouseOffUnderScreenByDefault)
{
    EXPECT_EQ(ui_mouse_wanted(-1, "xterm-256color", nullptr), 1);
    EXPECT_EQ(ui_mouse_wanted(-1, "tmux-256color", "/tmp/tmux-0/default,1,0"), 1);
    EXPECT_EQ(ui_mouse_wanted(-1, "screen", nullptr), 0);
    EXPECT_EQ(ui_mouse_wanted(-1, "screen.xterm-256color", nullptr), 0);
    EXPECT_EQ(ui_mouse_wanted(-1, "screen-256color", nullptr), 0);
    EXPECT_EQ(ui_mouse_wanted(-1, "screen", "/tmp/tmux-0/default,1,0"), 1) << "tmux may call itself screen";
    EXPECT_EQ(ui_mouse_wanted(1, "screen", nullptr), 1);
    EXPECT_EQ(ui_mouse_wanted(0, "xterm", nullptr), 0);
    EXPECT_EQ(ui_mouse_wanted(-1, nullptr, nullptr), 1);
}

TEST(KeyTranslation, MouseEvents)
{
    struct {
        mmask_t b;
        unsigned want;
    } cases[] = {
        {BUTTON1_CLICKED, MOU_LCLICK},
        {BUTTON1_PRESSED, MOU_LCLICK},
        {BUTTON3_CLICKED, MOU_RCLICK},
        {BUTTON1_DOUBLE_CLICKED, MOU_LDOUBLE},
        {BUTTON3_DOUBLE_CLICKED, MOU_RDOUBLE},
        {BUTTON1_TRIPLE_CLICKED, MOU_LTRIPLE},
        {BUTTON4_PRESSED, MOU_WHEEL_UP},
        {BUTTON5_PRESSED, MOU_WHEEL_DOWN},
        {BUTTON2_CLICKED, MOU_MCLICK},
        {BUTTON1_RELEASED, 0},
        {REPORT_MOUSE_POSITION, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui_translate_mouse((unsigned long)c.b), c.want) << std::hex << c.b;
    EXPECT_EQ(MOU_LCLICK, 0xD411u);
    EXPECT_EQ(MOU_RCLICK, 0xD412u);
    EXPECT_EQ(MOU_WHEEL_UP, 0xD450u);
    EXPECT_EQ(MOU_WHEEL_DOWN, 0xD451u);
}

TEST(KeyTranslation, TextKeys)
{
    std::vector<unsigned> want{0x1E61, 0x0231, 0x3920, 0x1C0D, 0x0F09, 0x011B};
    EXPECT_EQ(ui_text_keys("a1 \r\t\x1b"), want);
}

TEST_F(UiTest, QueuedKeysComeFirstAndClearEmptiesTheQueue)
{
    ui_script_keys({0x1E61});
    EXPECT_EQ(KQUEPUT(0x3C00), 0);
    EXPECT_EQ(KQUEPUT(0x5000), 0);
    EXPECT_EQ(KEYGETC(), 0x3C00u);
    KQUECLR();
    EXPECT_EQ(KQUEPUT(0x011B), 0);
    EXPECT_EQ(KEYGETC(), 0x011Bu);
    EXPECT_EQ(KEYGETC(), 0x1E61u);  // the script is not touched by KQUECLR
    for (int i = 0; i < 64; i++)
        ASSERT_EQ(KQUEPUT(0x1E61), 0);
    EXPECT_EQ(KQUEPUT(0x1E61), -1);
}

TEST_F(UiTest, MouseEventsCarryTheirPosition)
{
    ui_script_mouse(MOU_LCLICK, 7, 33);
    EXPECT_EQ(KEYGETC(), 0xD411u);
    EXPECT_EQ(_MouCtl.row, 7);
    EXPECT_EQ(_MouCtl.col, 33);
}

}  // namespace
