// The data set's format version: a set of this program's format opens as
// ever, a newer or unreadable one is refused untouched, and an older one is
// brought up by the upgrade steps on the way in.
#include <cerrno>
#include <string>

#include "store/backup.h"
#include "store/format.h"
#include "tests/store/storefix.h"

namespace {

// As the file set's tests: the screen the program stops at, in the child.
#define EXPECT_FATAL_SCREEN(Statement, Regex)                                                                          \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            try {                                                                                                      \
                Statement;                                                                                             \
            } catch (const ui_script_end &) {                                                                          \
                std::fprintf(stderr, "%s\n", ui_screen_text().c_str());                                                \
                std::exit(1);                                                                                          \
            }                                                                                                          \
            std::exit(0);                                                                                              \
        },                                                                                                             \
        testing::ExitedWithCode(1), Regex)

// Writes Version into the header of the set in DATA.DIR, as it lies there.
void Plant_Version(const char *Version)
{
    std::string M = File_Bytes(MASTER_FNAME);
    ASSERT_GE(M.size(), size_t(HEADER_LEN));
    std::string Field(Version);
    Field.resize(HeaderFields[HD_VERSION].Length, '\0');
    M.replace(HeaderFields[HD_VERSION].Offset, Field.size(), Field);
    Put_Bytes(MASTER_FNAME, M);
}

std::string Stored_Version()
{
    return File_Bytes(MASTER_FNAME).substr(HeaderFields[HD_VERSION].Offset, HeaderFields[HD_VERSION].Length);
}

struct Format : StoreTest {
    void TearDown() override
    {
        Format_Set_Steps(nullptr, 0);
        Store_Set_Write_Probe(nullptr);
        StoreTest::TearDown();
    }
};

TEST(FormatVersion, VersionTextsAndWhatTheyTake)
{
    EXPECT_EQ(Format_Number("01.00.00"), 10000);
    EXPECT_EQ(Format_Number("00.09.12"), 912);
    for (const char *Bad : {"", "1.00.00", "01.00.0", "01.00.00x", "01-00-00", "ab.cd.ef"})
        EXPECT_EQ(Format_Number(Bad), -1) << Bad;

    const FormatStep_T Steps[] = {{"00.08.00", "00.09.00", nullptr}, {"00.09.00", DATA_FORMAT_VERSION, nullptr}};
    struct Case {
        const char *Version;
        FormatAction_T Action;
    };
    const Case Cases[] = {
        {DATA_FORMAT_VERSION, FORMAT_CURRENT},
        {"01.01.01", FORMAT_NEWER},
        {"02.00.00", FORMAT_NEWER},
        {"", FORMAT_UNKNOWN},
        {"junk", FORMAT_UNKNOWN},
        {"00.08.00", FORMAT_UPGRADE},
        {"00.09.00", FORMAT_UPGRADE},
        {"00.07.00", FORMAT_NO_STEPS},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(Format_Action(C.Version, Steps, 2), C.Action) << C.Version;
    // Without steps an older set has no way up.
    EXPECT_EQ(Format_Action("00.09.00", nullptr, 0), FORMAT_NO_STEPS);
}

TEST_F(Format, ANewSetHasThisFormatAndOpensAsEver)
{
    Create_Data_Files();
    EXPECT_EQ(Stored_Version(), std::string(DATA_FORMAT_VERSION) + '\0');
    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    EXPECT_STREQ(AD.Header.Version, DATA_FORMAT_VERSION);
    Close();
    EXPECT_EQ(Stored_Version(), std::string(DATA_FORMAT_VERSION) + '\0');
}

// A set the program cannot read is refused before anything is written,
// opened for changes or read-only.
TEST_F(Format, ANewerUnreadableOrUnreachableFormatIsRefusedUntouched)
{
    struct Case {
        const char *Version;
        const char *Screen;
    };
    const Case Cases[] = {
        {"01.01.01", "Data Set Too New.*has format 01\\.01\\.01.*newer version.*works on format 01\\.01\\.00"},
        {"07.00.00", "Data Set Too New.*has format 07\\.00\\.00"},
        {"1.0", "Data Set Format Unknown.*cannot be read"},
        {"00.09.00", "Data Set Too Old.*has format 00\\.09\\.00.*no way to bring it up"},
    };
    // Closed properly, as a set that may be opened read-only is.
    Create_And_Open();
    Close();
    for (const bool ReadOnly : {false, true})
        for (const Case &C : Cases) {
            SCOPED_TRACE(std::string(C.Version) + (ReadOnly ? " read-only" : ""));
            Plant_Version(C.Version);
            const auto Before = Data_Set_Snapshot();
            EXPECT_FATAL_SCREEN(
                {
                    if (ReadOnly)
                        Store_Set_Write_Probe([](size_t) { return ENOSPC; });
                    int16_t Ok;
                    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
                },
                C.Screen);
            EXPECT_EQ(Data_Set_Snapshot(), Before);
        }
}

int StepsRun = 0;
int Step_Up(AllFiles_T &)
{
    ++StepsRun;
    return 0;
}

// An older set runs every step from its format up, and is stored with this
// program's format from then on; read-only it is refused, unchanged.
TEST_F(Format, AnOlderFormatIsUpgradedByItsStepsOnTheWayIn)
{
    static const FormatStep_T Steps[] = {{"00.09.00", DATA_FORMAT_VERSION, Step_Up}, {"00.08.00", "00.09.00", Step_Up}};
    Create_And_Open();
    Close();
    Plant_Version("00.08.00");
    const auto Before = Data_Set_Snapshot();
    EXPECT_FATAL_SCREEN(
        {
            Format_Set_Steps(Steps, 2);
            Store_Set_Write_Probe([](size_t) { return ENOSPC; });
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        },
        "Data Set Not Upgraded.*has format 00\\.08\\.00.*opened.*for changes");
    EXPECT_EQ(Data_Set_Snapshot(), Before);

    // Opened for changes it is backed up first, upgraded, and says so.
    Format_Set_Steps(Steps, 2);
    StepsRun = 0;
    int16_t Ok = -1;
    // The message waits for a key, the last thing the opening does.
    std::string Told;
    try {
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    } catch (const ui_script_end &) {
        Told = ui_screen_text();
    }
    Open = true;
    EXPECT_EQ(StepsRun, 2);
    EXPECT_STREQ(AD.Header.Version, DATA_FORMAT_VERSION);
    EXPECT_NE(Told.find("Data Set Upgraded"), std::string::npos) << Told;
    EXPECT_NE(Told.find("automatic backup"), std::string::npos) << Told;
    const std::vector<BackupInfo_T> Backups = Backup_List();
    ASSERT_EQ(Backups.size(), 1u);
    EXPECT_EQ(Backups[0].Kind, BK_AUTO);
    Close();
    EXPECT_EQ(Stored_Version(), std::string(DATA_FORMAT_VERSION) + '\0');
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    EXPECT_EQ(StepsRun, 2);
}

}  // namespace
