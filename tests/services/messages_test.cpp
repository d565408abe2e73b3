// Message windows, the working window, the delete confirmation, the start-up
// notices and the fatal-error exit, through the kit's headless backend.
#include "tests/screen/fixture.h"
#include "screen/notice.h"
#include "tests/settingsfix.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Messages : public ScreenTest {
protected:
    void SetUp() override { Start(); }

    // Checks a double-bordered window from (Top, Left) to (Bottom, Right).
    static void Expect_Box(int Top, int Left, int Bottom, int Right)
    {
        // Only the four corners are checked, and they are inclusive positions. Double corners at
        // exactly these cells fix the size and the place of the window.
        EXPECT_EQ(ui_screen_char(Top, Left), DBL_TL) << Top << "," << Left;
        EXPECT_EQ(ui_screen_char(Top, Right), DBL_TR) << Top << "," << Right;
        EXPECT_EQ(ui_screen_char(Bottom, Left), DBL_BL) << Bottom << "," << Left;
        EXPECT_EQ(ui_screen_char(Bottom, Right), DBL_BR) << Bottom << "," << Right;
    }
};

TEST_F(Messages, OneShortLineIsCentredAndRemovedAfterAKey)
{
    // Kept to show that closing the window brings back what was under it.
    const std::string Before = ui_screen_text();
    const char *Lines[] = {"Hi", nullptr};
    // Without waiting the window stays up and can be read back.
    EXPECT_EQ(Display_Message(" T ", Lines, 0), 0);
    Expect_Box(10, 36, 14, 43);  // 5 rows x 8 columns, centred
    // A line has a margin of two blanks on each side, so 2 characters fill 6 columns, and the
    // border makes 8. One blank row lies above and below the text, which puts it on row 12.
    EXPECT_EQ(Bytes(12, 37, 6), "  Hi  ");
    EXPECT_EQ(Bytes(11, 37, 6), "      ");
    EXPECT_NE(Bytes(10, 36, 8).find(" T "), std::string::npos);
    EXPECT_EQ(ui_screen_attr(12, 39), CurSettingsRecord.WindowAttr);
    EXPECT_EQ(ui_screen_attr(10, 36), CurSettingsRecord.BorderAttr);
    WCLOSE();
    EXPECT_EQ(ui_screen_text(), Before);

    ui_script_keys({'x' | 0x2D00});
    // The key code comes back whole, with its high byte, not just the character.
    EXPECT_EQ(Display_Message(" T ", Lines, 1), 'x' | 0x2D00);
    EXPECT_EQ(ui_screen_text(), Before);
    EXPECT_EQ(ui_script_left(), 0u);
}

TEST_F(Messages, TenLongLinesGiveAWideWindow)
{
    std::string L(70, 'a');
    const char *Lines[11];
    for (int i = 0; i < 10; ++i)
        Lines[i] = L.c_str();
    // The list has no count, so the null pointer is what ends it; hence 11 slots for 10 lines.
    Lines[10] = nullptr;
    Display_Message(" Ten ", Lines, 0);
    // 70 characters plus margins and border make 76 columns, from (80 - 76) / 2 = 2. Ten lines,
    // two blank rows and the border make 14 rows, from (25 - 14) / 2 = 5.
    Expect_Box(5, 2, 18, 77);  // 14 rows x 76 columns
    for (int r = 7; r <= 16; ++r)
        EXPECT_EQ(Bytes(r, 5, 70), L) << r;
    WCLOSE();
}

TEST_F(Messages, F1DoesNotCountAsTheKey)
{
    const char *Lines[] = {"Press a key", nullptr};
    ui_script_keys({KC_F1, KC_ENTER});
    // Getting Enter back shows that F1 was read and passed over; had it closed the window, F1
    // would be the result.
    EXPECT_EQ(Display_Message(" M ", Lines, 1), KC_ENTER);
    EXPECT_EQ(WHANDLE(), 0);
}

TEST_F(Messages, LimitMessage)
{
    // With no key left the kit stops the run while the window waits.
    try {
        // The exception leaves the window on the screen, which is what lets the test read it. It
        // also means that the test has to close the window itself.
        Display_Max_Error(" Account Limit Reached ");
        ADD_FAILURE() << "no key was left";
    } catch (const ui_script_end &) {
    }
    Expect_Box(8, 18, 15, 61);  // 4 lines of up to 38 characters
    EXPECT_EQ(Bytes(10, 21, 38), "You have reached the limit on the item");
    // Shorter lines are centred in the widest: (38 - 28) / 2 = 5 columns right of 21, where the
    // text area begins.
    EXPECT_EQ(Bytes(13, 26, 28), "Press any key to continue...");
    EXPECT_NE(Bytes(8, 18, 44).find(" Account Limit Reached "), std::string::npos);
    WCLOSE();
    // The second run has a key, so this time the function closes its own window.
    ui_script_keys({KC_ESC});
    Display_Max_Error(" Account Limit Reached ");
    EXPECT_EQ(WHANDLE(), 0);
    EXPECT_EQ(ui_script_left(), 0u);
}

TEST_F(Messages, WorkingWindowStaysOpen)
{
    struct {
        const char *Msg;
        int Left, Right;
    } Cases[] = {{"Wait", 34, 47}, {"Compute", 34, 46}, {"Computing Totals", 30, 51}};
    for (const auto &c : Cases) {
        SCOPED_TRACE(c.Msg);
        const int Before = WHANDLE();
        Display_Working_Message(c.Msg);
        EXPECT_NE(WHANDLE(), Before);
        Expect_Box(11, c.Left, 13, c.Right);
        EXPECT_EQ(Bytes(12, c.Left + 3, static_cast<int>(std::strlen(c.Msg))), c.Msg);
        EXPECT_EQ(ui_screen_attr(12, c.Left + 3), CurSettingsRecord.HighLightAttr);
        EXPECT_NE(Bytes(11, c.Left, c.Right - c.Left + 1).find("Working"), std::string::npos);
        // Row 14 is the one just under the frame; the shadow is looked for two columns in from its
        // left edge.
        EXPECT_EQ(ui_screen_attr(14, c.Left + 2), CurSettingsRecord.ShadowAttr);
        WCLOSE();
    }
}

struct ConfirmCase {
    const char *Name;
    std::vector<unsigned> Keys;
    // 1 means that the entry stays, 0 that the deletion was confirmed.
    uint8_t Canceled;
};

TEST_F(Messages, ConfirmDelete)
{
    Open_Windows(AF, Fmts(), AW);
    // The bar starts on Keep, so a stray Enter deletes nothing. Deleting takes a move to the other
    // choice and then Enter, while Esc keeps the entry wherever the bar is.
    const ConfirmCase Cases[] = {
        {"Enter keeps", {KC_ENTER}, 1},
        {"Down Enter deletes", {KC_DOWN, KC_ENTER}, 0},
        {"Down Esc keeps", {KC_DOWN, KC_ESC}, 1},
        {"Down Down wraps to Keep", {KC_DOWN, KC_DOWN, KC_KP_ENTER}, 1},
        {"End Enter deletes", {KC_END, KC_ENTER}, 0},
    };
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WC);
    AD.WCData.LastItem = 5;
    for (const ConfirmCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        ui_script_keys(c.Keys);
        // Neither of the two answers, so a run that leaves the flag unset fails.
        uint8_t Canceled = 7;
        Confirm_Delete(AD, B, &Canceled);
        EXPECT_EQ(Canceled, c.Canceled);
        EXPECT_EQ(ui_script_left(), 0u);
        // The pop-up is gone and the window that was active before is current again.
        EXPECT_EQ(WHANDLE(), AW.WC);
    }
}

TEST_F(Messages, ConfirmDeleteOpensBelowTheEntryOrAboveNearTheBottom)
{
    Open_Windows(AF, Fmts(), AW);
    ActiveWindow_T B{};
    Make_Active(AD, AW, B, WIN_WC);
    // Items count from 0, so 19 is the last of the 20 that this window shows on 25 rows.
    AD.WCData.LastItem = 19;

    // Item 0 is on row 4, and the pop-up is 4 rows high. Normally it opens one row below the
    // entry: item 3 is on row 7, so Top is 8. Item 18 is on row 22; rows 23 to 26 would run off
    // the screen, so the pop-up takes rows 18 to 21 and ends just above the entry.
    struct {
        int16_t Cur;
        int Top;
    } Cases[] = {{0, 5}, {3, 8}, {19, 19}, {18, 18}};
    for (const auto &c : Cases) {
        SCOPED_TRACE(c.Cur);
        AD.WCData.CurItem = c.Cur;
        ui_script_keys({KC_ESC});
        uint8_t Canceled = 0;
        Confirm_Delete(AD, B, &Canceled);
        EXPECT_EQ(Canceled, 1);
        // With no key left the pop-up stays on the screen to be read.
        try {
            Confirm_Delete(AD, B, &Canceled);
            ADD_FAILURE() << "no key was left";
        } catch (const ui_script_end &) {
        }
        EXPECT_EQ(ui_screen_char(c.Top, 62), DBL_TL);
        EXPECT_EQ(ui_screen_char(c.Top + 3, 71), DBL_BR);
        EXPECT_EQ(Bytes(c.Top + 1, 63, 8), " Keep   ");
        EXPECT_EQ(Bytes(c.Top + 2, 63, 8), " Delete ");
        EXPECT_EQ(ui_screen_attr(c.Top + 1, 63), CurSettingsRecord.SelBarAttr);
        EXPECT_EQ(ui_screen_attr(c.Top + 2, 63), CurSettingsRecord.SelWinAttr);
        WCLOSE();
    }
}

TEST_F(Messages, StartUpNoticeSizes)
{
    struct {
        // A lambda without captures converts to a plain function pointer, which lets the notice
        // that needs a path share a table with the one that takes no argument.
        void (*Show)();
        int Top, Left, Bottom, Right;
    } Cases[] = {{[] { Display_Intro_Screen("/home/jo/penwick/DATA.DIR"); }, 2, 16, 21, 62},
                 {Display_Beg_Screen, 3, 6, 21, 73}};
    for (const auto &c : Cases) {
        // The notice is up until its key; with none left, the kit stops the
        // run and the window can be read back.
        try {
            c.Show();
            ADD_FAILURE() << "no key was left";
        } catch (const ui_script_end &) {
        }
        Expect_Box(c.Top, c.Left, c.Bottom, c.Right);
        WCLOSE();
        // F1 must not end the notice. With both keys used up and no window left, it was the space
        // that closed it.
        ui_script_keys({KC_F1, KC_SPACE});
        c.Show();
        EXPECT_EQ(WHANDLE(), 0);
        EXPECT_EQ(ui_script_left(), 0u);
    }
}

// Abortm in a child process.  With Keys empty the kit runs out of keys while
// the fatal window waits; the child then prints the screen and ends with 3.
void Abort_Child(char ErrTp, const std::vector<unsigned> &Keys, int SetErrno)
{
    // Runs in the child of a death test without the fixture, so it has to bring up the kit, the
    // notices and the settings itself.
    ui_use_headless(25, 0);
    UIINIT();
    Screen_Install_Notices();
    Settings_Seed(ColorDefaultSettings);
    ui_script_keys(Keys);
    try {
        // Set last, since the setup calls above may change errno and Abortm reads it for some
        // error types.
        errno = SetErrno;
        Abortm("Some_Function", ErrTp, "SomeCall", "Detail Text");
    } catch (const ui_script_end &) {
        // EXPECT_EXIT matches its pattern against stderr, so the screen is written there.
        std::fprintf(stderr, "%s\n", ui_screen_text().c_str());
        std::fflush(stderr);
        // 3 means that the window was still waiting; Abortm itself ends with 1. _exit skips the
        // exit handlers and static destructors of the test program.
        _exit(3);
    }
}

TEST(AbortmDeathTest, ExitsOneAfterAKey)
{
    // In this style the child starts the test program afresh and runs only this test, rather than
    // going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Abort_Child('L', {KC_ESC}, 0), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(Abort_Child('T', {'q'}, 0), testing::ExitedWithCode(1), "");
}

TEST(AbortmDeathTest, F1DoesNotEndIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Abort_Child('L', {KC_F1}, 0), testing::ExitedWithCode(3), "Fatal Error");
    EXPECT_EXIT(Abort_Child('L', {KC_F1, KC_ESC}, 0), testing::ExitedWithCode(1), "");
}

// With the help system defined, F1 on the fatal window opens help (closed
// here with Esc) and the window goes on waiting for its key.
void Abort_Child_With_Help(const std::vector<unsigned> &Keys)
{
    ui_use_headless(25, 0);
    UIINIT();
    Screen_Install_Notices();
    Settings_Seed(ColorDefaultSettings);
    HLPDEF("NO-SUCH-HELP.NDX", KC_F1, 0x1C, 0x1F, 0x1C, 0x1F, 0x71, 0x81, nullptr);
    HLPADD(24);
    ui_script_keys(Keys);
    try {
        Abortm("Some_Function", 'L', "SomeCall", "");
    } catch (const ui_script_end &) {
        std::fprintf(stderr, "%s\n", ui_screen_text().c_str());
        _exit(3);
    }
}

TEST(AbortmDeathTest, F1ShowsHelpAndTheNextKeyEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Esc goes to the help window. If F1 had not opened it, Esc would have ended the fatal window
    // and the child would exit with 1.
    EXPECT_EXIT(Abort_Child_With_Help({KC_F1, KC_ESC}), testing::ExitedWithCode(3), "Fatal Error");
    EXPECT_EXIT(Abort_Child_With_Help({KC_F1, KC_ESC, KC_ENTER}), testing::ExitedWithCode(1), "");
}

TEST(AbortmDeathTest, WindowTexts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Abort_Child('L', {}, 0), testing::ExitedWithCode(3),
                " Fatal Error .*Some_Function.*Unknown Error Type Sent.*SomeCall.*Detail Text.*"
                "Memory Avail [0-9]+.*ESC Quit");
    EXPECT_EXIT(Abort_Child('X', {}, 0), testing::ExitedWithCode(3), "Unknown Error Type Sent");
    // For types D, C and O the line under the operation is the errno value, here EBADF as 9. Types
    // L and X have no number and show the fixed text instead.
    EXPECT_EXIT(Abort_Child('D', {}, EBADF), testing::ExitedWithCode(3), "Some_Function *║ *\n *║ *9 *║");
    EXPECT_EXIT(Abort_Child('C', {}, 45), testing::ExitedWithCode(3), "Some_Function *║ *\n *║ *45 *║");
    EXPECT_EXIT(Abort_Child('O', {}, 2), testing::ExitedWithCode(3), "Some_Function *║ *\n *║ *2 *║");
}

// The lines of the fatal-error window, each without its margins, as Abortm
// (or Abortm_Damaged) shows them with errno Err: run in a child process,
// which reads the window off the screen while it waits for its key.
std::vector<std::string> Fatal_Window_Lines(char ErrTp, int Err, const char *Msg1, const char *Msg2, bool Damaged)
{
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return {"no pipe"};
    // Unwritten output in the stdio buffers would be copied by fork and could come out twice.
    std::fflush(nullptr);
    pid_t Pid = fork();
    if (Pid == 0) {
        close(Pipe[0]);
        ui_use_headless(25, 0);
        UIINIT();
        Screen_Install_Notices();
        Settings_Seed(ColorDefaultSettings);
        ui_script_keys({});
        std::string Out;
        try {
            errno = Err;
            // Neither call returns: each ends the process after a key, or throws when the script
            // has none.
            if (Damaged)
                Abortm_Damaged("Some_Function", ErrTp, Msg1, Msg2);
            Abortm("Some_Function", ErrTp, Msg1, Msg2);
        } catch (const ui_script_end &) {
            // -1 stands for not found. The scan takes the first top-left corner, then stops after
            // the first row that has a bottom-right corner beyond it.
            int Top = -1, Left = -1, Bottom = -1, Right = -1;
            for (int R = 0; R < 25 && Bottom < 0; R++)
                for (int C = 0; C < 80; C++) {
                    unsigned Ch = ui_screen_char(R, C);
                    if (Ch == DBL_TL && Top < 0)
                        Top = R, Left = C;
                    if (Ch == DBL_BR && Top >= 0)
                        Bottom = R, Right = C;
                }
            for (int R = Top + 1; R < Bottom; R++) {
                std::string L;
                for (int C = Left + 1; C < Right; C++)
                    L += static_cast<char>(ui_screen_char(R, C));
                // A blank row has no first or last character and is sent as an empty line.
                // Dropping it would shift the line numbers that the caller relies on.
                size_t B = L.find_first_not_of(' '), E = L.find_last_not_of(' ');
                Out += (B == std::string::npos ? std::string() : L.substr(B, E - B + 1)) + "\n";
            }
        }
        ssize_t W = write(Pipe[1], Out.data(), Out.size());
        (void)W;
        // The child must not return from here, or it would carry on with the remaining tests as a
        // second copy of the runner.
        _exit(0);
    }
    // While the parent holds this end open, read never reports the end of the data and the loop
    // below would hang.
    close(Pipe[1]);
    std::string In;
    char Buf[1024];
    ssize_t N;
    while ((N = read(Pipe[0], Buf, sizeof Buf)) > 0)
        In.append(Buf, static_cast<size_t>(N));
    close(Pipe[0]);
    // Collects the child only after the pipe is drained, so a child still writing can't block
    // against a parent that waits for it.
    waitpid(Pid, nullptr, 0);
    std::vector<std::string> Lines;
    size_t At = 0, Nl;
    while ((Nl = In.find('\n', At)) != std::string::npos) {
        Lines.push_back(In.substr(At, Nl - At));
        At = Nl + 1;
    }
    return Lines;
}

TEST(AbortmDeathTest, TheCommonCausesAreNamedInWordsWithTheFile)
{
    struct Case {
        char ErrTp;
        int Err;
        const char *Msg1, *Msg2;
        bool Damaged;
        const char *Words;  // "" when the window has no such line
    };
    // The file may be in either text: D with ENOSPC or EDQUOT has it first in one row, D with EIO
    // has it second. When neither text holds a path, as with "write" and "Header", the sentence
    // leaves the file out. Types L and T ignore errno, so ENOSPC adds no line for them.
    const Case Cases[] = {
        {'C', ENOSPC, "cbsync", "DATA.DIR/QZRCKF.DAT", false, "No space left on the device for DATA.DIR/QZRCKF.DAT"},
        {'D', EDQUOT, "DATA.DIR/MASTER.NEW", "open", false, "No space left on the device for DATA.DIR/MASTER.NEW"},
        {'C', EACCES, "cbopen", "DATA.DIR/QZRCKF.DAT", false, "Permission denied: DATA.DIR/QZRCKF.DAT"},
        {'D', EPERM, "DATA.DIR/MASTER.DAT", "open", false, "Permission denied: DATA.DIR/MASTER.DAT"},
        {'O', EROFS, "rename", "DATA.DIR/MASTER.DAT", false, "Read-only file system: DATA.DIR/MASTER.DAT"},
        {'C', ENOENT, "cbopen", "DATA.DIR/QZREXF.DAT", false, "File missing: DATA.DIR/QZREXF.DAT"},
        {'D', EIO, "fdatasync", "DATA.DIR/NAME.NEW", false, "The device failed to read or write DATA.DIR/NAME.NEW"},
        {'C', EISDIR, "bjpending", "DATA.DIR/QZRJRNL.DAT", false,
         "DATA.DIR/QZRJRNL.DAT is a folder: move it away, run penwick-check"},
        {'C', ELOOP, "bjpending", "DATA.DIR/QZRJRNL.DAT", false,
         "DATA.DIR/QZRJRNL.DAT is a link: move it away, run penwick-check"},
        {'D', ENXIO, "DATA.DIR/MASTER.DAT", "open", false,
         "DATA.DIR/MASTER.DAT is not a file: move it away, run penwick-check"},
        {'D', ENXIO, "open", "Header", false, "Not a file: move it away, run penwick-check"},
        {'D', ENOSPC, "write", "Header", false, "No space left on the device"},
        {'C', -22, "cbsetrcur", "DATA.DIR/QZRDESC.DAT", true,
         "Data set damaged (DATA.DIR/QZRDESC.DAT): run penwick-check"},
        {'L', 0, "DATA.DIR/QZREXF.DAT", "record 1 names description 9", true,
         "Data set damaged (DATA.DIR/QZREXF.DAT): run penwick-check"},
        {'L', 0, "length", "", true, "Data set damaged: run penwick-check"},
        // No cause a person can act on: the window as it always was.
        {'C', 45, "cbopen", "DATA.DIR/QZREXF.DAT", false, ""},
        {'L', ENOSPC, "switch", "DATA.DIR/QZREXF.DAT", false, ""},
        {'T', ENOSPC, "WpopUp", "DATA.DIR/QZREXF.DAT", false, ""},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(std::string(1, C.ErrTp) + " " + std::to_string(C.Err) + " " + C.Msg1 + " " + C.Msg2);
        std::vector<std::string> Got = Fatal_Window_Lines(C.ErrTp, C.Err, C.Msg1, C.Msg2, C.Damaged);
        // Want has at most 7 lines and is compared from Got[1] on, so the range below needs 8. A
        // child that ended without showing a window returns none and stops here.
        ASSERT_GE(Got.size(), 8u);
        // The fields keep their places: operation, error, the two texts,
        // a blank line; the free memory and ESC Quit close the window.
        const std::string ErrText = (C.ErrTp == 'C' || C.ErrTp == 'D' || C.ErrTp == 'O') ? std::to_string(C.Err)
                                    : C.ErrTp == 'T'                                     ? Got[2]
                                                                                         : "Unknown Error Type Sent";
        // For type T the error line is taken from Got itself, so this comparison can't fail on it;
        // KitErrorTextIsTheKitsOwn checks that text.
        std::vector<std::string> Want = {"Some_Function", ErrText, C.Msg1, C.Msg2, ""};
        if (C.Words[0] != '\0') {
            Want.push_back(C.Words);
            Want.push_back("");
        }
        std::vector<std::string> Head(Got.begin() + 1, Got.begin() + 1 + static_cast<long>(Want.size()));
        EXPECT_EQ(Got[0], "");
        EXPECT_EQ(Head, Want);
        // The 4 are the blank rows at top and bottom, the memory line and ESC Quit: 9 lines
        // without a named cause, 11 with one.
        ASSERT_EQ(Got.size(), Want.size() + 4);
        // Only the start of the line is compared, as the amount of free memory varies.
        EXPECT_EQ(Got[Want.size() + 1].rfind("Memory Avail ", 0), 0u) << Got[Want.size() + 1];
        EXPECT_EQ(Got[Want.size() + 2], "ESC Quit");
        EXPECT_EQ(Got[Want.size() + 3], "");
    }
}

TEST(AbortmDeathTest, KitErrorTextIsTheKitsOwn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto Child = [] {
        ui_use_headless(25, 0);
        UIINIT();
        Screen_Install_Notices();
        Settings_Seed(ColorDefaultSettings);
        WACTIV(999);  // fails; the kit keeps its message
        // Copied before Abortm makes kit calls of its own, so that the text compared is the one
        // from the failed call.
        const std::string Msg = WERRMSG();
        try {
            Abortm("Some_Function", 'T', "Wactiv", "");
        } catch (const ui_script_end &) {
            // Compared in the child, which alone knows the text. An empty message would be found
            // on any screen, so it counts as a failure and gives 4.
            const bool Shown = !Msg.empty() && ui_screen_text().find(Msg) != std::string::npos;
            _exit(Shown ? 3 : 4);
        }
    };
    EXPECT_EXIT(Child(), testing::ExitedWithCode(3), "");
}

}  // namespace

namespace {

TEST_F(Messages, TheWelcomeNoticeNamesTheDataSetByItsFullPath)
{
    // A long path goes on as many lines as it needs.
    const std::string Long = "/home/jo/" + std::string(70, 'x') + "/DATA.DIR";
    for (const std::string &Path : {std::string("/home/jo/penwick/DATA.DIR"), Long}) {
        try {
            Display_Intro_Screen(Path.c_str());
            ADD_FAILURE() << "no key was left";
        } catch (const ui_script_end &) {
        }
        const std::string Screen = ui_screen_text();
        // The long path has 9 + 70 + 9 = 88 characters and is looked for in pieces of 60 and 28,
        // since the screen text breaks between rows and the whole path would not be found in one
        // run.
        for (size_t At = 0; At < Path.size(); At += 60)
            EXPECT_NE(Screen.find(Path.substr(At, 60)), std::string::npos) << Screen;
        WCLOSE();
    }
}

}  // namespace

namespace {

TEST_F(Messages, QuestionMarkShowsTheHelpAndTheMessageStillWaits)
{
    static const char *const Lines[] = {"Something happened.", nullptr};
    // The first key opens the help, Esc closes it and the space answers the message. Had the help
    // not opened, Display_Message would have returned one of the first two keys.
    ui_script_keys({0x353F, KC_ESC, KC_SPACE});
    EXPECT_EQ(Display_Message(" Note ", Lines, 1), KC_SPACE);
    EXPECT_EQ(ui_script_left(), 0u);
}

}  // namespace
