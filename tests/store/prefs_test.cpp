// The data set's preferences of our own: kept across a close, read as
// defaults when the file is damaged (and then left for the check instead of
// written over), refused on a set open read-only.
#include <gtest/gtest.h>

#include "store/check.h"
#include "store/prefs.h"
#include "tests/store/storefix.h"

namespace {

class Prefs : public StoreTest {
protected:
    void Reopen()
    {
        int16_t Ok = -1;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Open = true;
    }
};

TEST_F(Prefs, ValuesLastAcrossACloseAndAnEmptyValueRemovesOne)
{
    Create_And_Open();
    EXPECT_EQ(Pref_Get("date.order", "mdy"), "mdy");
    EXPECT_EQ(Pref_Get_Int("due.days", 7), 7);
    ASSERT_TRUE(Pref_Set(AF, "date.order", "dmy"));
    ASSERT_TRUE(Pref_Set_Int(AF, "due.days", 30));
    ASSERT_TRUE(Pref_Set(AF, "welcome", "no"));
    Close();
    EXPECT_EQ(Pref_Get("date.order", "mdy"), "mdy");  // forgotten with the set
    Reopen();
    EXPECT_EQ(Pref_Get("date.order"), "dmy");
    EXPECT_EQ(Pref_Get_Int("due.days", 7), 30);
    ASSERT_TRUE(Pref_Set(AF, "welcome", ""));
    Close();
    Reopen();
    EXPECT_EQ(Pref_Get("welcome", "yes"), "yes");
    EXPECT_EQ(Pref_Get("date.order"), "dmy");
}

TEST_F(Prefs, ADamagedFileReadsAsDefaultsAndIsNotWrittenOver)
{
    Create_And_Open();
    ASSERT_TRUE(Pref_Set(AF, "date.order", "ymd"));
    Close();
    std::string B = File_Bytes(PrefsFile.Name);
    ASSERT_GT(B.size(), 20u);
    B[18] ^= 0x40;
    Put_Bytes(PrefsFile.Name, B);
    try {
        Reopen();
    } catch (...) {
        ADD_FAILURE() << ui_screen_text();
        throw;
    }
    EXPECT_EQ(Pref_Get("date.order", "mdy"), "mdy");
    EXPECT_FALSE(Pref_Set(AF, "date.order", "dmy"));
    EXPECT_EQ(File_Bytes(PrefsFile.Name), B);
    EXPECT_NE(Own_File_Check(PrefsFile), "ok");
    Close();
}

}  // namespace
