// A start of the program abandoned part-way in this process (a headless run
// whose keys ran out, unwound to its caller) leaves nothing of itself behind
// that a later start could reach: the quit routine that closes the files on
// Ctrl-X at the "terminal too small" notice is gone with the files' objects.
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/shell.h"
#include "store/fileio.h"
#include "ui/ui.h"
#include "ui/uicore.h"
#include "tests/childrun.h"
#include "tests/tempdir.h"

namespace {

using testdir::TempDir;

TEST(AbandonedStart, LeavesNoQuitRoutineThatReachesIntoIt)
{
    TempDir Dir;
    ui_use_headless(25, 0);
    UIINIT();
    Create_Data_Files();
    UIEND();
    // The start gets past the opening of the files and the two notices; its
    // keys run out on the main screen, and the run unwinds to this caller.
    childrun::Ended_T E = childrun::Run_Child([](int Fd) {
        ui_use_headless(25, 0);
        ui_script_keys({KC_SPACE, KC_SPACE});
        try {
            Penwick_Main();
        } catch (const ui_script_end &) {
        }
        // What the terminal would run for Ctrl-X on the too-small notice of
        // the next start, before that start has opened anything.
        ui_quit_fn Quit = ui_st().quit_fn;
        if (!childrun::Write_All(Fd, Quit != nullptr ? "Q" : "-", 1))
            return 99;
        if (Quit != nullptr) {
            try {
                Quit();
            } catch (...) {
                return 4;  // it waited for a key: a message about files it never had
            }
        }
        return 3;
    });
    EXPECT_EQ(E.Data, "-");
    EXPECT_TRUE(E.Exited(3)) << "wait status " << E.Wait;
}

}  // namespace
