// Ctrl-Z and Ctrl-Y of a restore from a backup on the headless backend: in
// reconcile mode the reconciliation ends with the set it belonged to, and a
// restore that cannot be taken back says why in a window that fits.
#include <cstdlib>

#include "store/backup.h"
#include "store/reconcile.h"
#include "store/undo.h"
#include "tests/app/appfix.h"
#include "tests/childrun.h"
#include "working/view.h"
#include "working/undo_view.h"

namespace {

using appfix::Seeder;
using appfix::Session;
using appfix::TempDir;

struct Armed : Session {
    Armed(int16_t W) : Session(25, W) { Undo_Arm_View(AD, AF); }
    ~Armed() { Undo_Arm(nullptr, {}); }

    // A backup made, a check added after it, the backup restored as the
    // Backups menu does it: the restore is the history's latest step.
    void Restore_One()
    {
        std::string Path, Safety, Err;
        ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
        Keys({KC_INS, '5', '0', '0', KC_ENTER, '0', '3', '0', '1', '9', '3', KC_ENTER, '7', KC_ENTER, KC_ENTER,
              KC_ENTER, KC_ENTER, KC_ENTER});
        ASSERT_EQ(Status_Value("Checking Balance"), "-17.00") << ui_screen_text();
        ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Path, &Safety, &Err)) << Err;
        Undo_Note_Restore(Safety, Path);
        Initialize_Data_Structures(AD, AF);
        Reopen_All_Windows(AD, AF, *Fmts, AW, Act);
        ASSERT_EQ(Status_Value("Checking Balance"), "-10.00") << ui_screen_text();
    }

    // Reconcile mode with a statement of a balance, as its start leaves it.
    void Reconcile()
    {
        GblRun.Reconcile = Reconcile_T{};
        GblRun.Reconcile.Mode = 1;
        GblRun.Reconcile.Active = 1;
        GblRun.Reconcile.Statement.HasBalance = 1;
        GblRun.Reconcile.Statement.Balance = 5000;
        Refill_Line_Items(AD, AF, *Fmts, AW, Act);
        Display_Status_Window(AD, *Fmts, AW);
    }
};

TEST(RestoreKeys, UndoAndRedoOfARestoreEndReconcileModeOnTheStatusLineToo)
{
    for (unsigned Key : {KC_UNDO, KC_REDO}) {
        SCOPED_TRACE(Key == KC_UNDO ? "undo" : "redo");
        TempDir Dir;
        {
            Seeder S;
            S.Check("1041", "010293", "10.00");
        }
        Armed Sh(WIN_WC);
        Sh.Keys({});
        Sh.Restore_One();
        if (Key == KC_REDO)
            Sh.Keys({KC_UNDO, KC_SPACE});
        Sh.Reconcile();
        ASSERT_TRUE(Session::Shows("Difference")) << ui_screen_text();
        Sh.Keys({Key});
        EXPECT_TRUE(Session::Shows(Key == KC_UNDO ? " Undone: restore from backup " : " Redone: restore from backup "))
            << ui_screen_text();
        Sh.Keys({KC_SPACE});
        EXPECT_EQ(GblRun.Reconcile.Mode, 0);
        EXPECT_FALSE(Session::Shows("Difference")) << ui_screen_text();
        EXPECT_TRUE(Session::Shows("Total Expenses")) << ui_screen_text();
    }
}

// The safety backup of the undo cannot be written (the backup folder is not
// there): the long reason is shown in lines that fit, the data stays.
TEST(RestoreKeys, ARestoreThatCannotBeTakenBackSaysWhyInAWindowThatFits)
{
    TempDir Dir;
    {
        Seeder S;
        S.Check("1041", "010293", "10.00");
    }
    childrun::Outcome O = childrun::Run_In_Child([&Dir] {
        Armed Sh(WIN_WC);
        Sh.Keys({});
        Sh.Restore_One();
        setenv("PENWICK_BACKUP_DIR", (Dir.Path + "/a-disk-that-is-not-mounted-now").c_str(), 1);
        Sh.Keys({KC_UNDO});
        childrun::Report_Screen();
        return 0;
    });
    unsetenv("PENWICK_BACKUP_DIR");
    ASSERT_TRUE(O.Reported) << O.Status;
    EXPECT_EQ(O.Status, 0) << O.Text();
    EXPECT_TRUE(childrun::Has(O.Screen, " Can Not Undo ")) << O.Text();
    EXPECT_TRUE(childrun::Has(O.Screen, "does not exist")) << O.Text();
    EXPECT_TRUE(childrun::Has(O.Screen, "Nothing was changed.")) << O.Text();
}

}  // namespace
