// The automatic backup of a run that changed the data: made at its end, or,
// when the run was cut short (here its keys run out and the process ends
// without closing the set, as after a signal or a kill), at the next start;
// a run that changes nothing makes none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "store/backup.h"
#include "tests/childrun.h"
#include "tests/tempdir.h"

namespace {

using childrun::Outcome;
using childrun::Run_Program;

const unsigned Key_E = 0x1245;  // "E"
const unsigned Key_T = 0x1454;  // "T"

std::vector<BackupInfo_T> Automatic()
{
    std::vector<BackupInfo_T> V;
    for (const BackupInfo_T &B : Backup_List())
        if (B.Kind == BK_AUTO)
            V.push_back(B);
    return V;
}

// From the start (its notices, the menu closed) to a check added in the
// checks register.
std::vector<unsigned> Start_And_Add(bool First, char Digit)
{
    std::vector<unsigned> K = {KC_SPACE, KC_SPACE, KC_ESC,   KC_INS,   '5',      '0',      unsigned(Digit),
                               KC_ENTER, '0',      '3',      '0',      '1',      '9',      '3',
                               KC_ENTER, '7',      KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER};
    if (First)
        K.insert(K.begin(), KC_ENTER);
    return K;
}

TEST(AutoBackup, ARunCutShortAfterAChangeGetsItsBackupAtTheNextStart)
{
    testdir::TempDir Dir;
    unsetenv("PENWICK_BACKUP_DIR");
    // A change, then the run ends without closing the set.
    Outcome Cut = Run_Program(Start_And_Add(true, '1'));
    ASSERT_EQ(Cut.Status, -1) << Cut.Text();
    ASSERT_TRUE(childrun::Has(Cut.Screen, "501        7.00")) << Cut.Text();
    EXPECT_TRUE(Automatic().empty());

    // The next start makes it before anything else; the run changes nothing.
    Outcome Next = Run_Program({KC_SPACE, KC_SPACE});
    ASSERT_EQ(Next.Status, -1) << Next.Text();
    std::vector<BackupInfo_T> A = Automatic();
    ASSERT_EQ(A.size(), 1u);
    EXPECT_EQ(A[0].Entries, 1u);
    std::string Err;
    EXPECT_EQ(Backup_Verify(A[0].Path, &Err), 0) << Err;

    // Runs without a change make no more, whether they end properly or not.
    Outcome Quiet = Run_Program({KC_SPACE, KC_SPACE, Key_T, Key_E});
    EXPECT_EQ(Quiet.Status, 0) << Quiet.Text();
    Run_Program({KC_SPACE, KC_SPACE});
    EXPECT_EQ(Automatic().size(), 1u);

    // A change in a run that ends properly: its backup at the end, and none
    // at the next start.
    std::vector<unsigned> Keys = Start_And_Add(false, '2');
    Keys.insert(Keys.end(), {KC_F2, Key_T, Key_E});
    Outcome Ended = Run_Program(Keys);
    EXPECT_EQ(Ended.Status, 0) << Ended.Text();
    A = Automatic();
    ASSERT_EQ(A.size(), 2u);
    EXPECT_EQ(A[0].Entries, 2u);
    Run_Program({KC_SPACE, KC_SPACE});
    EXPECT_EQ(Automatic().size(), 2u);
}

}  // namespace
