// The progress window of a long step: the whole check of a start after a
// run that did not close the set, and the verification of a backup, say
// what they check and go from 0 to 100 without going back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/backup.h"
#include "store/notice.h"
#include "tests/store/storefix.h"

namespace {

struct Seen_T {
    std::vector<std::string> Titles, What;
    std::vector<int> Percent;
    int Open = 0;
} Seen;

int Record(const StoreNotice_T &N)
{
    if (N.Kind == StoreNoticeKind_T::ProgressOpen) {
        Seen.Titles.push_back(N.Title);
        ++Seen.Open;
    } else if (N.Kind == StoreNoticeKind_T::WorkingClose) {
        --Seen.Open;
    } else if (N.Kind == StoreNoticeKind_T::Progress) {
        Seen.What.push_back(N.Lines[0]);
        Seen.Percent.push_back(N.Value);
    }
    return 0;
}

void Expect_From_0_To_100()
{
    ASSERT_FALSE(Seen.Percent.empty());
    EXPECT_EQ(Seen.Percent.front(), 0);
    EXPECT_EQ(Seen.Percent.back(), 100);
    for (size_t I = 1; I < Seen.Percent.size(); ++I)
        EXPECT_GE(Seen.Percent[I], Seen.Percent[I - 1]) << Seen.What[I];
    EXPECT_EQ(Seen.Open, 0);
}

using Progress = StoreTest;

TEST_F(Progress, TheWholeCheckOfAStartAndABackupsVerificationShowHowFarTheyAre)
{
    Create_And_Open();
    for (int I = 0; I < 300; ++I)
        Add_Check(0, std::to_string(1000 + I).c_str(), "010526", "1.00");
    std::string Path, Err;
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
    Close();
    // A set not closed properly: the next start checks every block.
    std::string M = File_Bytes(MASTER_FNAME);
    M[9] = 0;
    Put_Bytes(MASTER_FNAME, M);
    Seen = Seen_T{};
    Store_Set_Notice_Hook(Record);
    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    Store_Set_Notice_Hook(nullptr);
    ASSERT_EQ(Seen.Titles, std::vector<std::string>{" Checking The Data Set "});
    Expect_From_0_To_100();
    EXPECT_EQ(Seen.What.front(), "Checking QZRCKF.DAT");
    EXPECT_EQ(Seen.What.back(), "Checking the links of the descriptions");

    Seen = Seen_T{};
    Store_Set_Notice_Hook(Record);
    EXPECT_EQ(Backup_Verify(Path, &Err), 0) << Err;
    Store_Set_Notice_Hook(nullptr);
    ASSERT_EQ(Seen.Titles.size(), 2u);
    EXPECT_EQ(Seen.Titles[0], " Verifying The Backup ");
    EXPECT_EQ(Seen.Titles[1], " Checking The Data Set ");
    EXPECT_EQ(Seen.Open, 0);
    EXPECT_EQ(Seen.Percent.back(), 100);
}

}  // namespace
