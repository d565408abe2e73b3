// Entry forms through the headless backend: scripted keys in, strings,
// routine calls and screen cells out.
#include "ui/entry.h"
#include "ui/ui.h"
#include "tests/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The form window: text area from screen row 3, column 3.
constexpr int kTop = 2, kLeft = 2;
constexpr int kFattr = 0x17, kIattr = 0x70;

std::vector<std::string> g_log;

std::string tag_of_current()
{
    return _EntCtl.fld ? std::to_string(_EntCtl.fld->tag) : std::string("?");
}
// Logs an event of kind K ('B' before, 'A' after, 'V' validate) at the current field.
void log_at_field(char k)
{
    g_log.push_back(k + tag_of_current());
}
void log_before()
{
    log_at_field('B');
}
void log_after()
{
    log_at_field('A');
}

// Rejects text starting with 'x' and shows a message on row 8.
int16_t reject_x(char *buf)
{
    log_at_field('V');
    if (buf[0] == 'x') {
        WPRINTS(8, 0, 0x4F, "Bad Characters");
        return 1;
    }
    return 0;
}

int16_t accept_all(char *buf)
{
    (void)buf;
    log_at_field('V');
    return 0;
}

// Rewrites the buffer as a routine formatting an amount would.
int16_t reformat(char *buf)
{
    double v = 0;
    if (std::sscanf(buf, "%lf", &v) != 1)
        return 1;
    _EntCtl.fld->changed = 1;
    std::snprintf(buf, 20, "%-4.2lf", v);
    return 0;
}

// Writes far more than the field holds.
int16_t overlong(char *buf)
{
    std::memset(buf, 'z', 60);
    buf[60] = '\0';
    return 0;
}

class EntryTest : public ::testing::Test {
protected:
    int win = 0;
    void SetUp() override
    {
        ui_use_headless(25, 0);
        ASSERT_EQ(UIINIT(), 0);
        win = WOPEN(kTop, kLeft, kTop + 12, kLeft + 60, BOX_SINGLE, 0x07, kFattr);
        ASSERT_GT(win, 0);
        _EntCtl.insert = 0;
        g_log.clear();
    }
    void TearDown() override { UIEND(); }

    static void keys(const char *text) { ui_script_keys(ui_text_keys(text)); }
    static void key(unsigned k) { ui_script_keys({k}); }
    // Characters of the screen from a text-area position of the form.
    static std::string cells(int row, int col, int n)
    {
        std::string s;
        for (int i = 0; i < n; i++)
            s.push_back(char(ui_screen_char(kTop + 1 + row, kLeft + 1 + col + i)));
        return s;
    }
    static int attr(int row, int col) { return ui_screen_attr(kTop + 1 + row, kLeft + 1 + col); }
};

// ---------------------------------------------------------------------
// Pictures and literals, option bits.
// ---------------------------------------------------------------------
struct PicCase {
    const char *picture;
    unsigned fmask;
    const char *typed;   // keys, "\r" completes
    const char *stored;  // the string afterwards
    const char *shown;   // the field's cells afterwards
};

TEST_F(EntryTest, PicturesAcceptRefuseAndStore)
{
    const PicCase cases[] = {
        // Date: month digit 0/1, day digit 0-3, year 8/9/0; slashes shown and skipped.
        {"<01>#'/'<0123>#'/'<890>#", 0x2A00, "123193\r", "123193", "12/31/93"},
        {"<01>#'/'<0123>#'/'<890>#", 0x2A00, "2011593\r", "011593", "01/15/93"},  // 2 refused
        {"<01>#'/'<0123>#'/'<890>#", 0x2A00, "01a3193\r", "013193", "01/31/93"},  // a refused
        {"<01>#'/'<0123>#'/'<890>#", 0x2A00, "01317\r", "0131", "01/31/  "},      // 7 refused
        {"********", 0x2A00, "12.5\r", "12.5", "12.5    "},
        {"********", 0x2A00, "123456789\r", "12345678", "12345678"},  // overlong
        {"Y", 0x2A04, "xn\r", "N", "N"},
        {"Y", 0x0000, "y\r", "Y", "Y"},
        {"UUUU", 0x0A04, "a1b c\r", "AB C", "AB C"},
        {"UUUU", 0x0000, "ab\r", "AB  ", "AB  "},
        {"<ALCE>", 0x2A04, "xc\r", "C", "C"},
        {"<ALCE>", 0x2A00, "cL\r", "L", "L"},  // no capitals: c refused
        {"*", 0x0A04, "e\r", "E", "E"},
        {"*", 0x0A00, "e\r", "e", "e"},
        {"'('###')'", 0x0800, "12x3\r", "123", "(123)"},
        {"##-##", 0x0800, "1234\r", "1234", "12-34"},  // bare literal
        // Option bits on "*****" with a leading blank typed.
        {"*****", 0x0000, " ab\r", " ab  ", " ab  "},
        {"*****", 0x0800, " ab\r", " ab", " ab  "},
        {"*****", 0x0200, " ab\r", "ab   ", "ab   "},
        {"*****", 0x0A00, " ab\r", "ab", "ab   "},
        {"*****", 0x0A04, " ab\r", "AB", "AB   "},
    };
    for (const PicCase &c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " typed " + c.typed);
        char str[40] = "";
        ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
        ASSERT_EQ(ENTFLD(1, 4, str, c.picture, c.fmask, 7, ENT_MODE_BLANK, nullptr, 0), 0);
        keys(c.typed);
        EXPECT_EQ(ENTGET(7), ENT_DONE);
        EXPECT_EQ(ui_script_left(), 0u);
        EXPECT_STREQ(str, c.stored);
        EXPECT_EQ(cells(1, 4, int(std::strlen(c.shown))), c.shown);
    }
}

TEST_F(EntryTest, BadDefinitionsAreRefused)
{
    char s[10] = "";
    EXPECT_EQ(ENTFLD(0, 0, s, "###", 0, 1, 0, nullptr, 0), -1);  // no form begun
    EXPECT_EQ(ENTDEF(kFattr, kIattr, 0), -1);
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    EXPECT_EQ(ENTGET(1), ENT_ERROR);               // no fields
    EXPECT_EQ(FLDFUN(log_before, log_after), -1);  // no field yet
    for (const char *bad : {"<01", "'ab", "<>##", "''", "'/'"})
        EXPECT_EQ(ENTFLD(0, 0, s, bad, 0, 1, 0, nullptr, 0), -1) << bad;
    EXPECT_EQ(ENTFLD(0, 0, nullptr, "###", 0, 1, 0, nullptr, 0), -1);
    EXPECT_EQ(ENTFLD(0, 0, s, "###", 0, 1, 0, nullptr, 0), 0);
    EXPECT_EQ(ENTFLD(1, 0, s, "###", 0, 2, 0, nullptr, 0), 0);
    EXPECT_EQ(ENTFLD(2, 0, s, "###", 0, 3, 0, nullptr, 0), -1);  // form full
    EXPECT_EQ(FLDDIS(nullptr), -1);
    EXPECT_EQ(FLDLOC(9), nullptr);
    ASSERT_NE(FLDLOC(2), nullptr);
    EXPECT_EQ(FLDLOC(2)->width, 3);
}

TEST_F(EntryTest, ModesStartBlankOrFromTheString)
{
    char a[10] = "abc", b[10] = "def", c[10] = "ghi";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 3), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "*****", 0x0800, 1, ENT_MODE_BLANK, nullptr, 0), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "*****", 0x0800, 2, ENT_MODE_ADD, nullptr, 0), 0);
    ASSERT_EQ(ENTFLD(2, 0, c, "*****", 0x0800, 3, ENT_MODE_CHANGE, nullptr, 0), 0);
    keys("\r\r\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_STREQ(a, "");
    EXPECT_STREQ(b, "def");
    EXPECT_STREQ(c, "ghi");
}

TEST_F(EntryTest, AnExitKeyEndsTheFormWithTheTextsAsTypedUnchecked)
{
    char a[10] = "", b[10] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "***", 0x0A00, 1, 0, accept_all, 0), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "*****", 0x2A00, 2, 0, accept_all, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    ASSERT_EQ(ENTEXIT(KC_F5), 0);
    std::vector<unsigned> K = ui_text_keys("x\tyz");
    K.push_back(KC_F5);
    ui_script_keys(K);
    EXPECT_EQ(ENTGET(1), ENT_EXIT);
    EXPECT_EQ(_EntCtl.ecode, ENT_EXIT);
    EXPECT_EQ(_EntCtl.exitkey, unsigned{KC_F5});
    EXPECT_EQ(_EntCtl.exittag, 2);
    EXPECT_STREQ(a, "x");
    EXPECT_STREQ(b, "yz");  // required, not yet left: not validated
    EXPECT_EQ(g_log, (std::vector<std::string>{"V1", "B2"}));
    // The form runs again from the strings; a new definition forgets the key.
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "***", 0x0A00, 1, ENT_MODE_CHANGE, nullptr, 0), 0);
    K = {KC_F5, KC_ENTER};
    ui_script_keys(K);
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_STREQ(a, "x");
}

TEST_F(EntryTest, RequiredFieldKeepsTheFormOpenWhileBlank)
{
    char a[10] = "", b[10] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "***", 0x0A00, 1, 0, accept_all, 0), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "***", 0x2A00, 2, 0, accept_all, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    // Enter on the blank required last field does not complete; the cursor
    // is put back into it, and typing there then completes.
    keys("\r\rq\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_EQ(ui_script_left(), 0u);
    EXPECT_STREQ(a, "");
    EXPECT_STREQ(b, "q");
    EXPECT_EQ(g_log, (std::vector<std::string>{"V1", "B2", "V2", "A2", "B2", "V2", "A2"}));
}

TEST_F(EntryTest, BlankRequiredFieldElsewhereGetsTheCursor)
{
    char a[10] = "", b[10] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "***", 0x2A00, 1, 0, nullptr, 0), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "***", 0x2A00, 2, 0, nullptr, 0), 0);
    // Start on the last field: Enter completes only once the first is filled.
    keys("b\rA\r\r");
    EXPECT_EQ(ENTGET(2), ENT_DONE);
    EXPECT_EQ(ui_script_left(), 0u);
    EXPECT_STREQ(a, "A");
    EXPECT_STREQ(b, "b");
}

// ---------------------------------------------------------------------
// Routines: order, rejection, rewriting.
// ---------------------------------------------------------------------
TEST_F(EntryTest, RoutinesRunBeforeValidateAfter)
{
    char a[10] = "", b[10] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "***", 0, 1, 0, accept_all, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "***", 0, 2, 0, accept_all, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    keys("a\tb\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_EQ(g_log, (std::vector<std::string>{"B1", "V1", "A1", "B2", "V2", "A2"}));
    EXPECT_EQ(_EntCtl.fld, nullptr);
    EXPECT_EQ(_EntCtl.ecode, ENT_DONE);
}

TEST_F(EntryTest, RejectedFieldKeepsCursorOnFirstPositionAndShowsError)
{
    char a[10] = "", b[10] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "***", 0, 1, 0, reject_x, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "***", 0, 2, 0, reject_x, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    // "xab" is refused on Tab; the cursor is on the first position, so "y"
    // overwrites the x.
    keys("xab\ty\t");
    key(KC_ESC);
    EXPECT_EQ(ENTGET(1), ENT_ESCAPE);
    EXPECT_EQ(g_log, (std::vector<std::string>{"B1", "V1", "V1", "A1", "B2"}));
    EXPECT_EQ(cells(0, 0, 3), "yab");
    EXPECT_EQ(cells(8, 0, 14), "Bad Characters");
    EXPECT_EQ(attr(8, 0), 0x4F);
}

// Shift-Tab and Up leave a refused or empty field without validating it,
// so an earlier field can be mended first; completion still refuses the
// field until its text is accepted.
TEST_F(EntryTest, MovingBackLeavesAnInvalidFieldAndCompletionStillChecksIt)
{
    char a[10] = "", b[10] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "***", 0, 1, 0, reject_x, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "***", 0, 2, 0, reject_x, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    for (unsigned back : {unsigned(KC_UP), unsigned(KC_SHIFT_TAB)}) {
        SCOPED_TRACE(back);
        g_log.clear();
        // "x" in the second field is refused when it is left forwards, but
        // Up / Shift-Tab go back to the first field at once.
        keys("x");
        key(back);
        keys("ok\r");  // the first field, then forwards into the second
        keys("\r");    // completion: the second field still holds "x"
        keys("y\r");   // mended
        EXPECT_EQ(ENTGET(2), ENT_DONE);
        EXPECT_EQ(ui_script_left(), 0u);
        EXPECT_EQ(g_log, (std::vector<std::string>{"B2", "A2", "B1", "V1", "A1", "B2", "V2", "V2", "A2"}));
        EXPECT_STREQ(a, "ok ");
        EXPECT_STREQ(b, "y  ");
        std::strcpy(a, "");
        std::strcpy(b, "");
    }
}

std::vector<std::string> g_messages;
void note_message(const char *text)
{
    g_messages.push_back(text + (" at " + tag_of_current()));
}

// A blank required field refuses completion and the form's message
// routine says why, with the cursor in that field.
TEST_F(EntryTest, ABlankRequiredFieldSaysWhyTheFormStaysOpen)
{
    char a[10] = "", b[10] = "";
    g_messages.clear();
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTMSG(note_message), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "***", 0x2A00, 1, 0, nullptr, 0), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "***", 0x0A00, 2, 0, nullptr, 0), 0);
    keys("\r\rq\r\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_EQ(g_messages, (std::vector<std::string>{std::string(ENT_MSG_REQUIRED) + " at 1"}));
    EXPECT_STREQ(a, "q");
    // A new definition forgets the routine.
    g_messages.clear();
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "***", 0x2A00, 1, ENT_MODE_BLANK, nullptr, 0), 0);
    keys("\rz\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_TRUE(g_messages.empty());
}

std::vector<int> g_shapes;
int16_t shape_seen(char *)
{
    g_shapes.push_back(ui_cursor_insert());
    return 0;
}

// Every form starts in overwrite, whatever the one before was left in,
// and the cursor shows the mode only while a form runs.
TEST_F(EntryTest, EveryFormStartsInOverwriteAndTheCursorShowsTheMode)
{
    char yn[4] = "N", amount[10] = "45.00";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
    ASSERT_EQ(ENTFLD(0, 0, yn, "Y", 0x0A00, 1, ENT_MODE_CHANGE, nullptr, 0), 0);
    key(KC_INS);
    key(KC_ESC);
    EXPECT_EQ(ENTGET(1), ENT_ESCAPE);
    EXPECT_EQ(ui_cursor_insert(), 0) << "the shape is the normal one after the form";

    // The next form: "Y" replaces the "N" it shows.
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
    ASSERT_EQ(ENTFLD(0, 0, yn, "Y", 0x0A00, 1, ENT_MODE_CHANGE, nullptr, 0), 0);
    keys("Y\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_STREQ(yn, "Y");

    // Home then 7 in "45.00" gives "75.00"; Ins switches the cursor shape.
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
    ASSERT_EQ(ENTFLD(0, 0, amount, "********", 0x0800, 1, ENT_MODE_CHANGE, nullptr, 0), 0);
    key(KC_HOME);
    keys("7");
    key(KC_INS);
    EXPECT_THROW(ENTGET(1), ui_script_end);
    EXPECT_EQ(cells(0, 0, 5), "75.00");
    EXPECT_EQ(ui_cursor_insert(), 0) << "back to normal when the form ends, however it ends";

    // While the form runs in insert mode the cursor has the insert shape.
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
    ASSERT_EQ(ENTFLD(0, 0, amount, "********", 0x0800, 1, ENT_MODE_CHANGE, shape_seen, 0), 0);
    g_shapes.clear();
    key(KC_ENTER);
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
    ASSERT_EQ(ENTFLD(0, 0, amount, "********", 0x0800, 1, ENT_MODE_CHANGE, shape_seen, 0), 0);
    key(KC_INS);
    key(KC_ENTER);
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_EQ(g_shapes, (std::vector<int>{0, 1}));
    EXPECT_EQ(ui_cursor_insert(), 0);
}

TEST_F(EntryTest, CompletionValidatesFieldsNeverLeft)
{
    char a[10] = "xq", b[10] = "ok";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "***", 0x0800, 1, ENT_MODE_CHANGE, reject_x, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "***", 0x0800, 2, ENT_MODE_CHANGE, reject_x, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    // Enter on the last field: the first field's stored text is refused, so
    // the cursor goes there; after fixing it two Enters complete.
    keys("\ry\r\r");
    EXPECT_EQ(ENTGET(2), ENT_DONE);
    EXPECT_EQ(ui_script_left(), 0u);
    EXPECT_STREQ(a, "yq");
    EXPECT_STREQ(b, "ok");
    EXPECT_EQ(g_log, (std::vector<std::string>{"B2", "V2", "A2", "V1", "B1", "V1", "A1", "B2", "V2", "A2"}));
}

TEST_F(EntryTest, RoutineMayRewriteTheWorkBuffer)
{
    char a[10] = "", b[10] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "********", 0x2A00, 1, 0, reformat, 0), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "***", 0x0800, 2, 0, overlong, 0), 0);
    keys("12.5\r\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_STREQ(a, "12.50");
    EXPECT_EQ(cells(0, 0, 9), "12.50    ");
    EXPECT_STREQ(b, "zzz");  // kept to the field's width
    EXPECT_EQ(cells(1, 0, 4), "zzz ");
}

TEST_F(EntryTest, LeftJustifyHappensBeforeValidation)
{
    static std::string seen;
    struct V {
        static int16_t f(char *buf)
        {
            seen = buf;
            return 0;
        }
    };
    char a[10] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "*****", 0x0A00, 1, 0, V::f, 0), 0);
    keys("  ab\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_EQ(seen, "ab   ");
    EXPECT_STREQ(a, "ab");
}

// ---------------------------------------------------------------------
// Editing keys.
// ---------------------------------------------------------------------
struct EditCase {
    const char *name;
    const char *picture;
    const char *start;
    std::vector<unsigned> keys;
    const char *stored;
};

TEST_F(EntryTest, EditingKeys)
{
    auto T = [](const char *s) { return ui_text_keys(s); };
    auto cat = [](std::vector<std::vector<unsigned>> parts) {
        std::vector<unsigned> v;
        for (auto &p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    const char *date = "<01>#'/'<0123>#'/'<890>#";
    const EditCase cases[] = {
        {"overwrite at start", "******", "abcd", T("z"), "zbcd"},
        {"end then type", "******", "abcd", cat({{KC_END}, T("ef")}), "abcdef"},
        {"insert at start", "******", "abcd", cat({{KC_INS, KC_HOME}, T("z")}), "zabcd"},
        {"insert in middle", "******", "abcd", cat({{KC_INS, KC_RIGHT, KC_RIGHT}, T("z")}), "abzcd"},
        {"insert into a full field refused", "******", "abcdef", cat({{KC_INS}, T("z")}), "abcdef"},
        {"ins twice is overwrite", "******", "abcd", cat({{KC_INS, KC_INS}, T("z")}), "zbcd"},
        {"del at start", "******", "abcd", {KC_DEL}, "bcd"},
        {"del in middle", "******", "abcd", {KC_RIGHT, KC_DEL}, "acd"},
        {"del at end does nothing", "******", "abcd", {KC_END, KC_DEL}, "abcd"},
        {"backspace at end", "******", "abcd", {KC_END, KC_BACKSPACE}, "abc"},
        {"backspace at start does nothing", "******", "abcd", {KC_HOME, KC_BACKSPACE}, "abcd"},
        {"backspace in middle", "******", "abcd", {KC_RIGHT, KC_RIGHT, KC_BACKSPACE}, "acd"},
        {"home after moving", "******", "abcd", cat({{KC_RIGHT, KC_RIGHT, KC_HOME}, T("z")}), "zbcd"},
        {"left stops at start", "******", "abcd", cat({{KC_LEFT, KC_LEFT}, T("z")}), "zbcd"},
        {"right past text leaves a blank", "******", "abcd", cat({{KC_END, KC_RIGHT}, T("x")}), "abcd x"},
        {"right stops after the field", "******", "abcdef", cat({{KC_END, KC_RIGHT, KC_RIGHT}, T("x")}), "abcdef"},
        {"grey keys", "******", "abcd", cat({{KC_END | KC_GREY, KC_LEFT | KC_GREY, KC_DEL | KC_GREY}}), "abc"},
        {"date: del that cannot close up blanks", date, "123193", {KC_DEL}, " 23193"},
        {"date: del that can close up", date, "101090", {KC_RIGHT, KC_DEL}, "11090"},
        {"date: insert into full field refused", date, "123193", cat({{KC_INS}, T("0")}), "123193"},
        {"date: right moves over the slash", date, "123193", cat({{KC_RIGHT, KC_RIGHT}, T("0")}), "120193"},
        {"unknown keys are ignored",
         "******",
         "ab",
         {KC_F5, 0x1E01, 0x2D00, MOU_WHEEL_UP, MOU_RCLICK, KC_PGDN, KC_CTRL_LEFT},
         "ab"},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        char str[20];
        std::strcpy(str, c.start);
        _EntCtl.insert = 0;
        ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
        ASSERT_EQ(ENTFLD(0, 0, str, c.picture, 0x0800, 1, ENT_MODE_CHANGE, nullptr, 0), 0);
        ui_script_keys(c.keys);
        key(KC_ENTER);
        EXPECT_EQ(ENTGET(1), ENT_DONE);
        EXPECT_EQ(ui_script_left(), 0u);
        EXPECT_STREQ(str, c.stored);
    }
}

TEST_F(EntryTest, EscCancelsWithStringsUnchanged)
{
    char a[10] = "abc", b[10] = "def";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "*****", 0x0800, 1, ENT_MODE_CHANGE, accept_all, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "*****", 0x0800, 2, ENT_MODE_CHANGE, accept_all, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, log_after), 0);
    keys("xyz\tqq");
    key(KC_ESC);
    EXPECT_EQ(ENTGET(1), ENT_ESCAPE);
    EXPECT_EQ(_EntCtl.ecode, ENT_ESCAPE);
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "def");
    // No validation or after routine for the field Esc was pressed in.
    EXPECT_EQ(g_log, (std::vector<std::string>{"B1", "V1", "A1", "B2"}));
}

TEST_F(EntryTest, NavigationWrapsAndEnterOnLastCompletes)
{
    char a[5] = "", b[5] = "", c[5] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 3), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "*", 0, 1, 0, nullptr, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, nullptr), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "*", 0, 2, 0, nullptr, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, nullptr), 0);
    ASSERT_EQ(ENTFLD(2, 0, c, "*", 0, 3, 0, nullptr, 0), 0);
    ASSERT_EQ(FLDFUN(log_before, nullptr), 0);
    key(KC_UP);  // first wraps to last
    keys("c");
    key(KC_SHIFT_TAB);
    keys("b");
    key(KC_UP);
    keys("a");
    key(KC_DOWN);
    key(KC_TAB);
    key(KC_TAB);  // last wraps to first
    key(KC_DOWN | KC_GREY);
    keys("\r");        // on the second field: goes to the third
    key(KC_KP_ENTER);  // on the last: completes
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_EQ(ui_script_left(), 0u);
    EXPECT_STREQ(a, "a");
    EXPECT_STREQ(b, "b");
    EXPECT_STREQ(c, "c");
    EXPECT_EQ(g_log, (std::vector<std::string>{"B1", "B3", "B2", "B1", "B2", "B3", "B1", "B2", "B3"}));
}

TEST_F(EntryTest, DisabledFieldIsShownButSkipped)
{
    char a[5] = "12", b[5] = "", c[5] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 3), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "**", 0x0800, 1, ENT_MODE_CHANGE, reject_x, 0), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "**", 0x0800, 2, ENT_MODE_CHANGE, reject_x, 0), 0);
    ASSERT_EQ(ENTFLD(2, 0, c, "**", 0x0800, 3, ENT_MODE_CHANGE, reject_x, 0), 0);
    ASSERT_EQ(FLDDIS(FLDLOC(1)), 0);
    // Asking to start on the disabled field starts on the next one; Tab
    // from the last goes round past it.
    keys("b\tc\tB\r\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_EQ(ui_script_left(), 0u);
    EXPECT_STREQ(a, "12");
    EXPECT_STREQ(b, "B");
    EXPECT_STREQ(c, "c");
    EXPECT_EQ(cells(0, 0, 2), "12");
    for (const std::string &v : g_log)
        EXPECT_NE(v, "V1");
}

TEST_F(EntryTest, CurrentFieldInInputAttributeOthersInFieldAttribute)
{
    static int seen_cur = -1, seen_other = -1;
    struct R {
        static void before()
        {
            if (_EntCtl.fld->tag == 2) {
                seen_cur = ui_screen_attr(kTop + 2, kLeft + 1);
                seen_other = ui_screen_attr(kTop + 1, kLeft + 1);
            }
        }
    };
    char a[5] = "", b[5] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "**", 0, 1, 0, nullptr, 0), 0);
    ASSERT_EQ(FLDFUN(R::before, nullptr), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "**", 0, 2, 0, nullptr, 0), 0);
    ASSERT_EQ(FLDFUN(R::before, nullptr), 0);
    keys("\t\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_EQ(seen_cur, kIattr);
    EXPECT_EQ(seen_other, kFattr);
    EXPECT_EQ(attr(0, 0), kFattr);
    EXPECT_EQ(attr(1, 1), kFattr);
}

TEST_F(EntryTest, MouseClickOnAFieldMovesThereClicksElsewhereIgnored)
{
    char a[8] = "", b[8] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 2, a, "****", 0x0800, 1, 0, accept_all, 0), 0);
    ASSERT_EQ(ENTFLD(3, 10, b, "'['***']'", 0x0800, 2, 0, accept_all, 0), 0);
    keys("ab");
    ui_script_mouse(MOU_LCLICK, kTop + 1, kLeft + 1);           // outside any field
    ui_script_mouse(MOU_LCLICK, kTop + 1 + 3, kLeft + 1 + 12);  // field 2, second input position
    keys("q");
    ui_script_mouse(MOU_LCLICK, kTop + 1, kLeft + 1 + 5);  // field 1, position 3
    keys("z\r\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_EQ(ui_script_left(), 0u);
    EXPECT_STREQ(a, "ab z");
    EXPECT_STREQ(b, " q");
    EXPECT_EQ(cells(3, 10, 5), "[ q ]");
}

TEST_F(EntryTest, AScrollingFieldHoldsMoreThanItShows)
{
    // Ten columns on screen, up to 30 characters.
    char s[31] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
    ASSERT_EQ(ENTFLD(1, 4, s, "**********", ENT_TRIM, 1, ENT_MODE_BLANK, nullptr, 0), 0);
    ASSERT_EQ(FLDSCR(30), 0);
    EXPECT_EQ(FLDSCR(40), -1);  // once only
    // Typing past the tenth column scrolls: the end stays in view.
    keys("abcdefghijklmnopqrstuvwxyz");
    ui_script_keys({});
    EXPECT_THROW(ENTGET(1), ui_script_end);
    EXPECT_EQ(cells(1, 4, 10), "rstuvwxyz ");
    EXPECT_EQ(cells(1, 14, 2), "  ");  // nothing drawn beyond the field
    // Home shows the start again; a click lands on the position shown.
    keys("abcdefghijklmnopqrstuvwxyz");
    ui_script_keys({KC_HOME});
    ui_script_mouse(MOU_LCLICK, kTop + 1 + 1, kLeft + 1 + 4 + 9);  // the tenth column: 'j'
    keys("J");
    ui_script_keys({KC_END});
    keys("0123\r");  // four more: 30 in all
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_STREQ(s, "abcdefghiJklmnopqrstuvwxyz0123");
    // A full field takes no more.
    keys("abcdefghijklmnopqrstuvwxyz0123456789\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_STREQ(s, "abcdefghijklmnopqrstuvwxyz0123");

    // A picture with literals cannot scroll.
    char d[10] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
    ASSERT_EQ(ENTFLD(1, 4, d, "##'/'##", 0, 1, ENT_MODE_BLANK, nullptr, 0), 0);
    EXPECT_EQ(FLDSCR(8), -1);
}

TEST_F(EntryTest, HelpCategoryOfTheFieldIsCurrentWhileEditing)
{
    static std::vector<int> cats;
    struct R {
        static void before() { cats.push_back(HLPCUR()); }
    };
    cats.clear();
    HLPADD(5);
    char a[5] = "", b[5] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "**", 0, 1, 0, nullptr, 31), 0);
    ASSERT_EQ(FLDFUN(R::before, nullptr), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "**", 0, 2, 0, nullptr, 33), 0);
    ASSERT_EQ(FLDFUN(R::before, nullptr), 0);
    keys("\t");
    key(KC_ESC);
    EXPECT_EQ(ENTGET(1), ENT_ESCAPE);
    EXPECT_EQ(cats, (std::vector<int>{31, 33}));
    EXPECT_EQ(HLPCUR(), 5);
    HLPPOP();
}

TEST_F(EntryTest, F1ShowsTheFieldsHelp)
{
    testdir::TempDir dir;
    FILE *f = std::fopen("HELP.NDX", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("@penwick-help 1\n@category 31\nAmount help line\n@category 33\nDescription help line\n", f);
    std::fclose(f);

    // The help window's open routine sees the category it is opened for.
    static std::vector<int> shown;
    struct R {
        static void open() { shown.push_back(HLPCUR()); }
    };
    shown.clear();
    ASSERT_EQ(HLPDEF("HELP.NDX", KC_F1, 0x07, 0x07, 0x07, 0x0F, 0x70, BOX_DOUBLE, R::open), 0);
    char a[5] = "", b[5] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "**", 0, 1, 0, nullptr, 31), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "**", 0, 2, 0, nullptr, 33), 0);
    keys("\t");
    key(KC_F1);
    key(KC_ESC);  // closes the help window
    keys("d\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_EQ(shown, std::vector<int>{33});
    EXPECT_STREQ(b, "d ");
}

TEST_F(EntryTest, FieldsAreWrittenIntoTheActiveWindow)
{
    // A second window on top: the form belongs to it, not to the first.
    int w2 = WOPEN(15, 40, 20, 70, BOX_SINGLE, 0x07, 0x07);
    ASSERT_GT(w2, 0);
    char a[8] = "hello";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 1), 0);
    ASSERT_EQ(ENTFLD(1, 2, a, "*****", 0, 1, ENT_MODE_CHANGE, nullptr, 0), 0);
    keys("\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    std::string s;
    for (int i = 0; i < 5; i++)
        s.push_back(char(ui_screen_char(17, 43 + i)));
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(WHANDLE(), w2);
}

// The program's routines grow the form window for a prompt row and an
// error row and write there; the form goes on in the resized window.
namespace growing {
int normal_bottom = 0;
int size = 0;
void adjust(int want)
{
    if (size == want)
        return;
    size = want;
    int extra = want == 1 ? 2 : want == 2 ? 3 : 0;
    WSIZE(normal_bottom + extra, kLeft + 30);
}
void prompt()
{
    adjust(1);
    WGOTOXY(3, 2);
    WSETTXT(0x1E);
    WPUTS(_EntCtl.fld->tag == 1 ? "First prompt" : "Second prompt");
    WSETTXT(kFattr);
    WCLREOL();
}
void after()
{
    adjust(1);
}
int16_t validate(char *buf)
{
    if (buf[0] != 'x')
        return 0;
    adjust(2);
    WGOTOXY(4, 2);
    WSETTXT(0x4F);
    WPUTS("Bad Characters");
    WSETTXT(kFattr);
    WCLREOL();
    return 1;
}
}  // namespace growing

TEST_F(EntryTest, FormInAWindowThatGrowsAndShrinks)
{
    WCLOSE();
    growing::normal_bottom = kTop + 3;  // two text rows
    growing::size = 0;
    ASSERT_GT(WOPEN(kTop, kLeft, growing::normal_bottom, kLeft + 30, BOX_SINGLE, 0x07, kFattr), 0);
    char a[5] = "", b[5] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 10, a, "***", 0x0800, 1, 0, growing::validate, 0), 0);
    ASSERT_EQ(FLDFUN(growing::prompt, growing::after), 0);
    ASSERT_EQ(ENTFLD(1, 10, b, "***", 0x0800, 2, 0, growing::validate, 0), 0);
    ASSERT_EQ(FLDFUN(growing::prompt, growing::after), 0);

    // Each validation notes the error row and prompt row it finds.
    static std::vector<std::string> error_rows, prompt_rows;
    error_rows.clear();
    prompt_rows.clear();
    struct Probe {
        static int16_t f(char *buf)
        {
            error_rows.push_back(cells(4, 2, 14));
            prompt_rows.push_back(cells(3, 2, 13));
            return growing::validate(buf);
        }
    };
    FLDLOC(1)->validate = Probe::f;
    FLDLOC(2)->validate = Probe::f;
    keys("x\t");  // refused: error row shown
    keys("ab\tcd\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_STREQ(a, "ab");  // the cursor went back to the first position
    EXPECT_STREQ(b, "cd");
    // At the prompt size the row below the prompt is the bottom border.
    const std::string border(14, '\xC4');
    EXPECT_EQ(error_rows, (std::vector<std::string>{border, "Bad Characters", border}));
    EXPECT_EQ(prompt_rows, (std::vector<std::string>{"First prompt ", "First prompt ", "Second prompt"}));
    EXPECT_EQ(cells(1, 10, 3), "cd ");
}

TEST_F(EntryTest, RoutineUsingAnotherWindowDoesNotMoveTheForm)
{
    struct R {
        static int16_t v(char *buf)
        {
            (void)buf;
            int w = WOPEN(18, 10, 21, 40, BOX_DOUBLE, 0x07, 0x07);
            WPRINTS(0, 1, 0x07, "Working");
            WCLOSE();
            (void)w;
            return 0;
        }
    };
    char a[5] = "", b[5] = "";
    ASSERT_EQ(ENTDEF(kFattr, kIattr, 2), 0);
    ASSERT_EQ(ENTFLD(0, 0, a, "***", 0x0800, 1, 0, R::v, 0), 0);
    ASSERT_EQ(ENTFLD(1, 0, b, "***", 0x0800, 2, 0, R::v, 0), 0);
    keys("ab\tcd\r");
    EXPECT_EQ(ENTGET(1), ENT_DONE);
    EXPECT_EQ(cells(0, 0, 3), "ab ");
    EXPECT_EQ(cells(1, 0, 3), "cd ");
    EXPECT_EQ(WHANDLE(), win);
}

}  // namespace
