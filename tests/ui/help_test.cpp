// The help system: reading the help file, the category stack, and the help
// window that F1 opens while a key is awaited.
#include "tests/tempdir.h"
#include "tests/ui/ui_fixture.h"
#include "ui/uicore.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Category 1 has a title and text, 24 has text but no title, and 30 has neither, so between them
// the tests get a heading, an untitled topic and an empty one from a single file. The @# line is
// accepted before the first category, where ordinary text is an error. The @@ line counts as text,
// not as a directive.
const char kGood[] = "@penwick-help 1\n"
                     "@# categories used by the tests\n"
                     "@category 1\n"
                     "@title Checks\n"
                     "The checks register lists the checks.\n"
                     "\n"
                     "Press Ins to add one.\n"
                     "@category 24\n"
                     "@@ starts with an at sign\n"
                     "@category 30\n";

// Every test runs in a directory of its own below /tmp.
class HelpTest : public UiTest {
protected:
    // The help file is written below dir_.Path but defined as plain HELP.NDX, so the tests depend
    // on this object making its directory the current one.
    testdir::TempDir dir_;
    void write_help(const std::string &text)
    {
        // The stream is closed when the function returns, so the text is on disk before a test
        // presses F1. Writing again replaces the old content.
        std::ofstream out(dir_.Path + "/HELP.NDX", std::ios::binary);
        out << text;
    }
    void define()
    {
        // A failed ASSERT returns from define() only, and the calling test goes on. A test that
        // restarts the screen with UIEND and start has to call this again.
        ASSERT_EQ(HLPDEF("HELP.NDX", KC_F1, 0x70, 0x7F, 0x70, 0x74, 0x0F, BOX_DOUBLE | BOX_EXPLODE, nullptr), 0);
        HLPTTL(" Help Title ", TTL_CENTER, 0x74);
    }
    // Press the keys, then F1 and the keys for the help window; the script
    // then runs out with the help window still open, so it can be read.
    std::string help_screen(std::vector<unsigned> keys_in_help)
    {
        // F1 goes first because help opens inside KEYGETC, which then never gets an ordinary key
        // to return. The remaining keys are read by the help window until ui_script_end is thrown
        // through both. The window is left open, so a test that goes on afterwards calls UIEND and
        // start first.
        std::vector<unsigned> keys{KC_F1};
        keys.insert(keys.end(), keys_in_help.begin(), keys_in_help.end());
        ui_script_keys(keys);
        EXPECT_THROW(KEYGETC(), ui_script_end);
        return ui_screen_text();
    }
};

bool contains(const std::string &s, const std::string &part)
{
    return s.find(part) != std::string::npos;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The text is a std::string because one case contains a zero byte, which would end a
// C string early.
struct LoadCase {
    const char *name;
    std::string text;
    ui_help_status status;
    const char *problem;  // part of the problem text, for damaged files
};

class HelpLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(HelpLoadTest, ReadsOrRejects)
{
    const LoadCase &c = GetParam();
    ui_help h;
    ui_help_load(h, c.text);
    EXPECT_EQ(h.status, c.status) << h.problem;
    if (c.problem) {
        // Cases with a null problem check the status alone.
        EXPECT_TRUE(contains(h.problem, c.problem)) << h.problem;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpLoadTest,
    ::testing::Values(
        LoadCase{"good", kGood, HELP_OK, nullptr},
        LoadCase{"crlf", "@penwick-help 1\r\n@category 2\r\ntext\r\n", HELP_OK, nullptr},
        LoadCase{"bom", "\xEF\xBB\xBF@penwick-help 1\n@category 2\n", HELP_OK, nullptr},
        LoadCase{"empty", "", HELP_DAMAGED, "first line"},
        LoadCase{"no_magic", "@category 1\ntext\n", HELP_DAMAGED, "first line"},
        LoadCase{"wrong_version", "@penwick-help 2\n@category 1\n", HELP_DAMAGED, "first line"},
        LoadCase{"no_category", "@penwick-help 1\n", HELP_DAMAGED, "no @category"},
        LoadCase{"text_first", "@penwick-help 1\nstray\n@category 1\n", HELP_DAMAGED, "line 2"},
        LoadCase{"bad_number", "@penwick-help 1\n@category x1\n", HELP_DAMAGED, "number"},
        LoadCase{"negative", "@penwick-help 1\n@category -3\n", HELP_DAMAGED, "number"},
        LoadCase{"twice", "@penwick-help 1\n@category 1\n@category 1\n", HELP_DAMAGED, "twice"},
        LoadCase{"unknown", "@penwick-help 1\n@category 1\n@colour red\n", HELP_DAMAGED, "line 3: unknown"},
        LoadCase{"two_titles", "@penwick-help 1\n@category 1\n@title a\n@title b\n", HELP_DAMAGED, "@title"},
        LoadCase{"binary", std::string("@penwick-help 1\n@category 1\n\0\x01", 30), HELP_DAMAGED, "binary"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HelpLoad, TextIsWrappedTrimmedAndConverted)
{
    ui_help h;
    // 50 letters, a space and 40 letters make 91 characters, too many for one help line. The break
    // falls at the space, which appears in neither half.
    std::string longline(50, 'a');
    longline += " " + std::string(40, 'b');
    // Two blank lines stand before the text and two after it, and none of them is kept. The tab at
    // the start of a line becomes eight spaces. The UTF-8 characters turn into single CP437 bytes,
    // with a question mark for the one that has no such form.
    ui_help_load(h, std::string("@penwick-help 1\n@category 5\n\n\n") + longline +
                        "\n\tx\ncaf\xC3\xA9 \xE2\x94\x80 \xE4\xB8\xAD\n\n\n@category 6\n");
    ASSERT_EQ(h.status, HELP_OK);
    const auto &l = h.topics.at(5).lines;
    // This has to be an ASSERT, since the lines below index the vector.
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], std::string(50, 'a'));
    EXPECT_EQ(l[1], std::string(40, 'b'));
    EXPECT_EQ(l[2], "        x");
    EXPECT_EQ(l[3], "caf\x82 \xC4 ?");
    // A category without text still gets an entry; at() would throw if it were left out.
    EXPECT_TRUE(h.topics.at(6).lines.empty());
}

TEST_F(HelpTest, CategoryStack)
{
    // An empty stack reads as category 0. Three pushes allow exactly three pops, and the fourth
    // reports -1.
    EXPECT_EQ(HLPCUR(), 0);
    EXPECT_EQ(HLPADD(24), 0);
    EXPECT_EQ(HLPADD(22), 0);
    EXPECT_EQ(HLPADD(1), 0);
    EXPECT_EQ(HLPCUR(), 1);
    EXPECT_EQ(HLPPOP(), 0);
    EXPECT_EQ(HLPCUR(), 22);
    EXPECT_EQ(HLPPOP(), 0);
    EXPECT_EQ(HLPPOP(), 0);
    EXPECT_EQ(HLPCUR(), 0);
    EXPECT_EQ(HLPPOP(), -1);
}

TEST_F(HelpTest, F1ShowsTheCurrentCategoryAndKeyReadingGoesOn)
{
    write_help(kGood);
    define();
    int before = WOPEN(5, 5, 10, 30, BOX_SINGLE, 0x07, 0x07);
    WPRINTS(0, 0, 0x07, "under the help");
    HLPADD(1);
    std::string screen = help_screen({});
    EXPECT_TRUE(contains(screen, " Help Title ")) << screen;
    EXPECT_TRUE(contains(screen, "Checks")) << screen;
    EXPECT_TRUE(contains(screen, "The checks register lists the checks.")) << screen;
    EXPECT_TRUE(contains(screen, "Press Ins to add one.")) << screen;
    EXPECT_TRUE(contains(screen, "Esc=Close")) << screen;
    UIEND();

    // Esc closes the help window, the key after it is the one returned,
    // and the screen and the active window are as they were.
    start(25, 0);
    define();
    before = WOPEN(5, 5, 10, 30, BOX_SINGLE, 0x07, 0x07);
    WPRINTS(0, 0, 0x07, "under the help");
    std::string plain = ui_screen_text();
    HLPADD(1);
    // Down and Esc are both used up by the help window, so the caller of KEYGETC sees neither of
    // them.
    ui_script_keys({KC_F1, KC_DOWN, KC_ESC, 0x1E61});
    EXPECT_EQ(KEYGETC(), 0x1E61u);
    EXPECT_EQ(ui_screen_text(), plain);
    EXPECT_EQ(WHANDLE(), before);
}

TEST_F(HelpTest, HeadingUsesItsAttribute)
{
    write_help(kGood);
    define();
    HLPADD(1);
    help_screen({});
    // Find the heading on screen and check its colour.
    for (int r = 0; r < 25; r++) {
        // The row index is used as a screen column below, which relies on the row text having one
        // byte for each cell. The search is case-sensitive, so the body line with "checks" in
        // lower case does not match.
        std::string row = ui_screen_row(r);
        size_t at = row.find("Checks");
        if (at != std::string::npos && row.find("register") == std::string::npos) {
            EXPECT_EQ(ui_screen_attr(r, int(at)), 0x74);
            return;
        }
    }
    FAIL() << "heading not found";
}

TEST_F(HelpTest, CategoryWithoutTextSaysSo)
{
    write_help(kGood);
    define();
    // Category 30 is in the file but empty, while 99 is not there at all; both must give the same
    // message.
    for (int cat : {30, 99}) {
        UIEND();
        start(25, 0);
        define();
        HLPADD(cat);
        std::string screen = help_screen({});
        EXPECT_TRUE(contains(screen, "There is no help text for this topic.")) << cat << screen;
    }
}

TEST_F(HelpTest, MissingFileSaysHelpIsNotAvailable)
{
    // HLPDEF succeeds without the file. Its absence is noticed only when help is opened.
    define();
    HLPADD(1);
    std::string screen = help_screen({});
    EXPECT_TRUE(contains(screen, "Help is not available.")) << screen;
    EXPECT_TRUE(contains(screen, "HELP.NDX was not found")) << screen;
}

TEST_F(HelpTest, DamagedFileSaysWhy)
{
    write_help("@penwick-help 1\n@category 1\n@bogus\n");
    define();
    HLPADD(1);
    std::string screen = help_screen({});
    EXPECT_TRUE(contains(screen, "Help is not available.")) << screen;
    EXPECT_TRUE(contains(screen, "line 3: unknown directive")) << screen;
}

TEST_F(HelpTest, LongTextScrolls)
{
    std::string text = "@penwick-help 1\n@category 7\n";
    for (int i = 1; i <= 40; i++)
        text += "help line " + std::to_string(i) + "\n";
    write_help(text);
    define();
    HLPADD(7);
    std::string screen = help_screen({});
    EXPECT_TRUE(contains(screen, "help line 1 ")) << screen;
    EXPECT_TRUE(contains(screen, "help line 19 ")) << screen;  // 25 - 6 rows shown
    EXPECT_FALSE(contains(screen, "help line 20 ")) << screen;
    EXPECT_TRUE(contains(screen, "1-19 of 40")) << screen;
    UIEND();

    start(25, 0);
    define();
    HLPADD(7);
    screen = help_screen({KC_PGDN, KC_DOWN});
    EXPECT_TRUE(contains(screen, "help line 21 ")) << screen;
    EXPECT_FALSE(contains(screen, "help line 20 ")) << screen;
    UIEND();

    start(25, 0);
    define();
    HLPADD(7);
    screen = help_screen({KC_END, KC_DOWN, KC_UP});
    EXPECT_TRUE(contains(screen, "help line 21 ")) << screen;
    EXPECT_TRUE(contains(screen, "help line 39 ")) << screen;
    EXPECT_FALSE(contains(screen, "help line 40 ")) << screen;
}

TEST_F(HelpTest, HotKeyBeforeHelpIsDefinedIsAnOrdinaryKey)
{
    ui_script_keys({KC_F1});
    EXPECT_EQ(KEYGETC(), KC_F1);
}

TEST_F(HelpTest, DefinitionNeedsAFileName)
{
    EXPECT_EQ(HLPDEF(nullptr, KC_F1, 7, 7, 7, 7, 7, BOX_DOUBLE, nullptr), -1);
    EXPECT_EQ(HLPDEF("", KC_F1, 7, 7, 7, 7, 7, BOX_DOUBLE, nullptr), -1);
    EXPECT_STRNE(WERRMSG(), "");
}

// Kept at namespace scope because the open routine is a lambda without captures and cannot reach a
// test's local variable.
bool g_opened = false;

TEST_F(HelpTest, OpenRoutineRunsWithTheHelpWindowActive)
{
    write_help(kGood);
    g_opened = false;
    ASSERT_EQ(HLPDEF("HELP.NDX", KC_F1, 7, 7, 7, 7, 7, BOX_DOUBLE,
                     [] {
                         g_opened = true;
                         // WTITLE takes no window handle and acts on the active window, so the
                         // help window must already be active when the routine is called.
                         WTITLE(" From Open ", TTL_CENTER, 7);
                     }),
              0);
    HLPADD(24);
    std::string screen = help_screen({});
    EXPECT_TRUE(g_opened);
    EXPECT_TRUE(contains(screen, " From Open ")) << screen;
    EXPECT_TRUE(contains(screen, "@ starts with an at sign")) << screen;
}

}  // namespace
