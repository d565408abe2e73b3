// A start that cannot write: a set closed properly is shown read-only with
// a message, every change is refused with a message, and nothing of the set
// is written; a set that needs writing to open refuses as before.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "tests/app/appfix.h"
#include "tests/childrun.h"
#include "tests/tempdir.h"
#include "screen/notice.h"

namespace {

using childrun::Has;
using childrun::Outcome;
using childrun::Run_Program;
using testdir::TempDir;

const unsigned Key_E = 0x1245;  // "E"
const unsigned Key_T = 0x1454;  // "T"

// A new set, opened and closed once: closed properly, with no journal.
void Make_Data_Set()
{
    childrun::Run_In_Child([] {
        ui_use_headless(25, 0);
        UIINIT();
        Screen_Install_Notices();
        Create_Data_Files();
        AllFiles_T AllFiles{};
        AllData_T AllData{};
        int16_t WasClosedOk = 0;
        Open_Data_Files(AllData.Totals, AllData.Header, AllFiles, &WasClosedOk);
        Close_Data_Files(AllData.Totals, AllData.Header, AllFiles);
        UIEND();
        return 0;
    });
}

// Every file of DATA.DIR with its contents.
std::map<std::string, std::string> Data_Set_Files()
{
    std::map<std::string, std::string> M;
    for (const auto &E : std::filesystem::directory_iterator("DATA.DIR")) {
        std::ifstream In(E.path(), std::ios::binary);
        std::ostringstream S;
        S << In.rdbuf();
        M[E.path().filename().string()] = S.str();
    }
    return M;
}

int ProbeErr = 0;
int Failing_Probe(size_t)
{
    return ProbeErr;
}
void Install_Probe()
{
    Store_Set_Write_Probe(Failing_Probe);
}

// The start's message (the notices show only at the start that created
// the set); the keys after it.
std::vector<unsigned> After_Start(std::vector<unsigned> More)
{
    return More;
}

struct Cause {
    int Err;
    const char *Words;
};
const Cause Causes[] = {
    {ENOSPC, "No space is left on the device."},
    {EDQUOT, "The disk quota is used up."},
    {EROFS, "The file system is read-only."},
};

TEST(ReadOnlyStart, ASetThatCannotBeWrittenIsShownReadOnlyWithTheCause)
{
    for (const Cause &C : Causes) {
        TempDir Dir;
        Make_Data_Set();
        ProbeErr = C.Err;
        const auto Before = Data_Set_Files();
        Outcome O = Run_Program(After_Start({}), 25, 0, Install_Probe);
        EXPECT_EQ(O.Status, -1) << C.Words << "\n" << O.Text();
        EXPECT_TRUE(Has(O.Text(), " Data Shown Read-Only ")) << O.Text();
        EXPECT_TRUE(Has(O.Text(), C.Words)) << O.Text();
        // Past the message the key line says so, and the run ends normally
        // without having written anything.
        Outcome End = Run_Program(After_Start({KC_SPACE, KC_ESC}), 25, 0, Install_Probe);
        EXPECT_TRUE(Has(End.Rows.at(24), "READ-ONLY")) << End.Text();
        EXPECT_TRUE(Has(End.Rows.at(24), "F1=Help")) << End.Text();
        Outcome Quit = Run_Program(After_Start({KC_SPACE, Key_T, Key_E}), 25, 0, Install_Probe);
        EXPECT_EQ(Quit.Status, 0) << Quit.Text();
        EXPECT_TRUE(Before == Data_Set_Files()) << C.Words;
    }
}

// The same with one check in the checks register.
void Make_Data_Set_With_A_Check()
{
    Make_Data_Set();
    childrun::Run_In_Child([] {
        appfix::Seeder S;
        S.Check("101", "031524", "12.50");
        return 0;
    });
}

TEST(ReadOnlyStart, EveryChangeIsRefusedWithAMessage)
{
    const unsigned Keys[] = {KC_INS, KC_ENTER, KC_DEL, KC_UNDO, KC_REDO};
    for (unsigned Key : Keys) {
        TempDir Dir;
        Make_Data_Set_With_A_Check();
        ProbeErr = ENOSPC;
        const auto Before = Data_Set_Files();
        Outcome O = Run_Program(After_Start({KC_SPACE, KC_ESC, Key}), 25, 0, Install_Probe);
        EXPECT_EQ(O.Status, -1) << Key << "\n" << O.Text();
        EXPECT_TRUE(Has(O.Text(), " Read-Only ")) << Key << "\n" << O.Text();
        EXPECT_TRUE(Has(O.Text(), "This change cannot be stored.")) << O.Text();
        EXPECT_FALSE(Has(O.Text(), "Fatal Error")) << O.Text();
        // The message goes with a key, and the run goes on and ends normally.
        Outcome Quit =
            Run_Program(After_Start({KC_SPACE, KC_ESC, Key, KC_SPACE, KC_F2, Key_T, Key_E}), 25, 0, Install_Probe);
        EXPECT_EQ(Quit.Status, 0) << Key << "\n" << Quit.Text();
        EXPECT_TRUE(Before == Data_Set_Files()) << Key;
    }
}

// Menu letters (case-sensitive; the kit's scan code with the character).
const unsigned Key_O = 0x184F, Key_S = 0x1F53, Key_A = 0x1E41, Key_R = 0x1352, Key_M = 0x324D, Key_I = 0x1749;
const unsigned Key_B = 0x3042;

TEST(ReadOnlyStart, EveryMenuItemThatChangesTheDataIsRefused)
{
    struct Case {
        const char *What;
        std::vector<unsigned> Keys;  // from the open main menu
    } const Cases[] = {
        {"date range", {Key_O, Key_S}},     {"month copy", {Key_O, Key_A}},
        {"sane colours", {Key_O, Key_R}},   {"a colour", {Key_O, KC_DOWN, KC_DOWN, KC_ENTER, KC_ENTER}},
        {"reconcile mode", {Key_O, Key_M}}, {"restore", {Key_B, KC_DOWN, KC_DOWN, KC_ENTER}},
        {"import", {Key_R, Key_I}},
    };
    TempDir Dir;
    Make_Data_Set();
    ProbeErr = ENOSPC;
    const auto Before = Data_Set_Files();
    for (const Case &C : Cases) {
        std::vector<unsigned> Keys = {KC_SPACE};
        Keys.insert(Keys.end(), C.Keys.begin(), C.Keys.end());
        Outcome O = Run_Program(After_Start(Keys), 25, 0, Install_Probe);
        EXPECT_EQ(O.Status, -1) << C.What << "\n" << O.Text();
        EXPECT_TRUE(Has(O.Text(), " Read-Only ")) << C.What << "\n" << O.Text();
        EXPECT_TRUE(Has(O.Text(), "This change cannot be stored.")) << C.What << "\n" << O.Text();
    }
    EXPECT_TRUE(Before == Data_Set_Files());
}

TEST(ReadOnlyStart, ASetThatMayBeWrittenOpensAsBefore)
{
    TempDir Dir;
    Make_Data_Set();
    ProbeErr = 0;
    Outcome O = Run_Program(After_Start({KC_ESC}), 25, 0, Install_Probe);
    EXPECT_FALSE(Has(O.Text(), "READ-ONLY")) << O.Text();
    EXPECT_FALSE(Has(O.Text(), "Read-Only")) << O.Text();
}

TEST(ReadOnlyStart, ASetNotClosedProperlyIsNotOpenedReadOnly)
{
    // Killed runs leave the mark off: opening then needs the full check and
    // the totals written, so a start that cannot write does not show it.
    TempDir Dir;
    Make_Data_Set();
    Outcome Killed = childrun::Run_In_Child([] {
        ui_use_headless(25, 0);
        UIINIT();
        Screen_Install_Notices();
        AllFiles_T AllFiles{};
        AllData_T AllData{};
        int16_t WasClosedOk = 0;
        Open_Data_Files(AllData.Totals, AllData.Header, AllFiles, &WasClosedOk);
        std::_Exit(3);
        return 0;
    });
    ASSERT_EQ(Killed.Status, 3);
    ProbeErr = ENOSPC;
    Outcome O = Run_Program(After_Start({KC_ESC}), 25, 0, Install_Probe);
    EXPECT_FALSE(Has(O.Text(), " Data Shown Read-Only ")) << O.Text();
    EXPECT_FALSE(Has(O.Text(), "READ-ONLY")) << O.Text();
}

TEST(ReadOnlyStart, AFileSizeLimitTheStartWouldPassOpensReadOnly)
{
    // A real limit on what the process may write: the start's room cannot
    // be had, and the run writes nothing.
    TempDir Dir;
    Make_Data_Set();
    const auto Before = Data_Set_Files();
    Outcome O = Run_Program(After_Start({KC_SPACE, KC_ESC, KC_INS, KC_SPACE, KC_F2, Key_T, Key_E}), 25, 0, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit Small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &Small);
    });
    EXPECT_EQ(O.Status, 0) << O.Text();
    EXPECT_TRUE(Before == Data_Set_Files());
    // The check of room does not end the program with SIGXFSZ.
    Outcome Shown = Run_Program(After_Start({}), 25, 0, [] {
        rlimit Small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &Small);
    });
    EXPECT_TRUE(Has(Shown.Text(), "The file size limit is reached.")) << Shown.Text();
}

}  // namespace
