// A data set in a synced folder: a set whose files were changed since its
// last proper close is refused at the start with the files named (and can
// be opened as it is or replaced by the latest backup), a set open on
// another computer is refused with that computer's name (and can be taken
// over), and a sync tool's conflict copies are named.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "store/backup.h"
#include "store/check.h"
#include "store/prefs.h"
#include "store/syncguard.h"
#include "tests/childrun.h"
#include "tests/store/dump.h"
#include "tests/store/storefix.h"

namespace fs = std::filesystem;

namespace {

class SyncGuard : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        unsetenv("PENWICK_BACKUP_DIR");
        Sync_Guard_Watch(true);
    }
    void TearDown() override
    {
        StoreTest::TearDown();
        Sync_Guard_Watch(false);
    }

    void Fill()
    {
        Add_Check(0, "101", "010293", "12.50", "N", "groceries");
        Add_Expense(0, "010593", "40.00", "N", "", "power");
    }

    // Opens the set in a child with the keys: its status (0 when it opened
    // and closed again, 1 when the start ended, -1 when the keys ran out)
    // and the screen.
    childrun::Outcome Start(const std::vector<unsigned> &Keys)
    {
        return childrun::Run_In_Child([&] {
            ui_script_keys(Keys);
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            Close_Data_Files(AD.Totals, AD.Header, AF);
            return 0;
        });
    }

    // Changes one byte in the middle of a file (the length stays).
    static void Flip_Byte(const char *Name)
    {
        std::string B = File_Bytes(Name);
        ASSERT_GT(B.size(), 10u);
        B[B.size() / 2] = static_cast<char>(B[B.size() / 2] ^ 0x40);
        Put_Bytes(Name, B);
    }

    // Plants the marker of another computer.
    static void Plant_Host(const std::string &Host, uint32_t Pid, const std::string &Machine)
    {
        std::vector<uint8_t> P;
        Own_Put16(P, static_cast<uint16_t>(Host.size()));
        P.insert(P.end(), Host.begin(), Host.end());
        Own_Put32(P, Pid);
        Own_Put32(P, 1767225600);  // 2026-01-01
        Own_Put32(P, 0);
        Own_Put16(P, static_cast<uint16_t>(Machine.size()));
        P.insert(P.end(), Machine.begin(), Machine.end());
        AllFiles_T None{};
        Own_File_Write(None, HostMarkerFile, P);
    }
};

TEST_F(SyncGuard, ACloseRecordsTheFilesAndAnOpenClearsTheRecordAndMarksTheHost)
{
    Create_And_Open();
    SyncHost_T Who;
    ASSERT_TRUE(Sync_Read_Host(&Who));
    char Host[256] = {};
    gethostname(Host, sizeof Host - 1);
    EXPECT_EQ(Who.Host, Host);
    EXPECT_EQ(Who.Pid, static_cast<uint32_t>(getpid()));
    Fill();
    Close();
    ASSERT_TRUE(Sync_Read_Host(&Who));
    EXPECT_TRUE(Who.Host.empty()) << "the close clears the marker";
    EXPECT_TRUE(Sync_Changed_Since_Close().empty());
    EXPECT_EQ(Sync_Check_Close_File(), "ok");
    // A file rewritten with the same bytes (a sync tool that touched it) is
    // not a change; one byte changed is.
    const std::string Same = File_Bytes(CHECKS_FNAME);
    Put_Bytes(CHECKS_FNAME, Same);
    struct timespec Times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, CHECKS_FNAME, Times, 0), 0);
    EXPECT_TRUE(Sync_Changed_Since_Close().empty());
    Flip_Byte(EXPENSES_FNAME);
    EXPECT_EQ(Sync_Changed_Since_Close(), std::vector<std::string>{"QZREXF.DAT changed"});
    // Both files damaged: penwick-check names them.
    for (const OwnFileInfo_T *F : {&CloseRecordFile, &HostMarkerFile}) {
        std::string B = File_Bytes(F->Name);
        B[B.size() - 1] = static_cast<char>(B[B.size() - 1] ^ 1);
        Put_Bytes(F->Name, B);
    }
    EXPECT_NE(Sync_Check_Close_File(), "ok");
    EXPECT_NE(Sync_Check_Host_File(), "ok");
    static std::string Lines;
    Lines.clear();
    EXPECT_NE(Check_Data_Set([](const char *F, const char *W) { Lines += std::string(F) + ": " + W + "\n"; }), 0);
    EXPECT_NE(Lines.find("QZRCLOSE.DAT: damaged"), std::string::npos) << Lines;
    EXPECT_NE(Lines.find("QZRHOST.DAT: damaged"), std::string::npos) << Lines;
}

TEST_F(SyncGuard, ASetChangedSinceItsCloseIsRefusedWithTheFilesNamedAndNothingChanged)
{
    Create_And_Open();
    Fill();
    Close();
    Flip_Byte(DESC_FNAME);
    Flip_Byte(CHECKS_I1_FNAME);
    const auto Before = Data_Set_Snapshot();
    const childrun::Outcome Asked = Start({});
    EXPECT_EQ(Asked.Status, -1);
    EXPECT_TRUE(childrun::Has(Asked.Screen, " Data Set Changed ")) << Asked.Text();
    EXPECT_TRUE(childrun::Has(Asked.Screen, "QZRDESC.DAT changed")) << Asked.Text();
    EXPECT_TRUE(childrun::Has(Asked.Screen, "QZRCKI1.NDX changed")) << Asked.Text();
    EXPECT_FALSE(childrun::Has(Asked.Screen, "QZRCKF.DAT")) << Asked.Text();
    EXPECT_TRUE(childrun::Has(Asked.Screen, "Restore The Latest Backup")) << Asked.Text();
    // Enter on End Without Opening: the start ends, the files as they were.
    const childrun::Outcome Ended = Start({KC_ENTER});
    EXPECT_EQ(Ended.Status, 1);
    EXPECT_EQ(Data_Set_Snapshot(), Before);
    // Penwick-check names the changed files too.
    std::string Lines;
    static std::string *Into;
    Into = &Lines;
    Check_Data_Set([](const char *F, const char *W) { *Into += std::string(F) + ": " + W + "\n"; });
    EXPECT_NE(Lines.find("QZRDESC.DAT: changed since Penwick last closed"), std::string::npos) << Lines;
}

TEST_F(SyncGuard, ASetChangedSinceItsCloseOpensAsItIsOrFromTheLatestBackupWhenChosen)
{
    Create_And_Open();
    Fill();
    std::string Path, Err;
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
    const std::string AtBackup = dump::Data_Set(AF);
    Add_Check(0, "102", "010393", "20.00", "N", "after the backup");
    ASSERT_TRUE(Pref_Set(AF, "test.value", "old"));
    Close();
    const std::string OldPrefs = File_Bytes(PrefsFile.Name);
    int16_t Ok;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    ASSERT_TRUE(Pref_Set(AF, "test.value", "new"));
    Close();
    // The other computer's older file, whole: opened as it is, the set
    // opens, and the record is whole again after the close.
    Put_Bytes(PrefsFile.Name, OldPrefs);
    ASSERT_FALSE(Sync_Changed_Since_Close().empty());
    const childrun::Outcome AsItIs = Start({KC_DOWN, KC_DOWN, KC_ENTER});
    EXPECT_EQ(AsItIs.Status, 0) << AsItIs.Text();
    EXPECT_TRUE(Sync_Changed_Since_Close().empty());
    // The latest backup: in place, the files found kept beside.
    Flip_Byte(OTHER_FNAME);
    const std::string Changed = File_Bytes(OTHER_FNAME);
    const childrun::Outcome Restored = Start({KC_DOWN, KC_ENTER, KC_ENTER});
    EXPECT_EQ(Restored.Status, 0) << Restored.Text();
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    EXPECT_EQ(dump::Data_Set(AF), AtBackup);
    int Kept = 0;
    for (const auto &E : fs::directory_iterator("."))
        if (E.path().filename().string().rfind("DATA.CHANGED-", 0) == 0) {
            Kept++;
            EXPECT_EQ(File_Bytes(E.path().string() + "/QZROTF.DAT"), Changed);
        }
    EXPECT_EQ(Kept, 1);
}

TEST_F(SyncGuard, ASetOpenOnAnotherComputerIsRefusedWithItsNameAndCanBeTakenOver)
{
    Create_And_Open();
    Fill();
    Close();
    Plant_Host("kitchen-laptop", 4242, "0123456789abcdef0123456789abcdef");
    const auto Before = Data_Set_Snapshot();
    const childrun::Outcome Asked = Start({});
    EXPECT_EQ(Asked.Status, -1);
    EXPECT_TRUE(childrun::Has(Asked.Screen, " Data Set In Use ")) << Asked.Text();
    EXPECT_TRUE(childrun::Has(Asked.Screen, "kitchen-laptop")) << Asked.Text();
    EXPECT_TRUE(childrun::Has(Asked.Screen, "4242")) << Asked.Text();
    const childrun::Outcome Ended = Start({KC_ENTER});
    EXPECT_EQ(Ended.Status, 1);
    EXPECT_EQ(Data_Set_Snapshot(), Before);
    // Taken over: the set opens; the marker is this computer's while open.
    const childrun::Outcome Taken = childrun::Run_In_Child([&] {
        ui_script_keys({KC_DOWN, KC_ENTER});
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        SyncHost_T Who;
        const bool Mine = Sync_Read_Host(&Who) && Who.Pid == static_cast<uint32_t>(getpid());
        Close_Data_Files(AD.Totals, AD.Header, AF);
        return Mine ? 0 : 7;
    });
    EXPECT_EQ(Taken.Status, 0) << Taken.Text();
}

TEST_F(SyncGuard, AMarkerOfThisComputerLeftByAGoneProcessIsStaleWithoutAsking)
{
    Create_And_Open();
    Close();
    char Host[256] = {};
    gethostname(Host, sizeof Host - 1);
    // A process that has ended, on this computer (with and without the
    // machine's identity in the marker).
    const pid_t Gone = fork();
    if (Gone == 0)
        _exit(0);
    int St;
    waitpid(Gone, &St, 0);
    std::string Machine;
    std::ifstream("/etc/machine-id") >> Machine;
    for (const std::string &M : {Machine, std::string()}) {
        Plant_Host(Host, static_cast<uint32_t>(Gone), M);
        const childrun::Outcome O = Start({});
        EXPECT_EQ(O.Status, 0) << O.Text();
    }
}

TEST_F(SyncGuard, ConflictCopiesOfASyncToolAreNamedAtTheStart)
{
    Create_And_Open();
    Close();
    const char *const Copies[] = {
        "QZRCKF (conflicted copy 2027-01-02 kitchen-laptop).DAT",
        "QZRCKF.sync-conflict-20270102-101010-ABCDEFG.DAT",
        "QZRCKF (1).DAT",
        "QZRCKF.DAT~",
        "MASTER (Case Conflict).DAT",
    };
    for (const char *C : Copies)
        Put_Bytes(std::string(DATA_DIR) + "/" + C, "x");
    Put_Bytes(std::string(DATA_DIR) + "/notes.txt", "mine");
    const std::vector<std::string> Found = Sync_Conflict_Copies(DATA_DIR);
    EXPECT_EQ(Found.size(), std::size(Copies));
    for (const char *C : Copies)
        EXPECT_NE(std::find(Found.begin(), Found.end(), C), Found.end()) << C;
    const childrun::Outcome O = Start({});
    EXPECT_EQ(O.Status, -1);
    EXPECT_TRUE(childrun::Has(O.Screen, " Conflict Copies Found ")) << O.Text();
    EXPECT_TRUE(childrun::Has(O.Screen, "QZRCKF (1).DAT")) << O.Text();
    EXPECT_TRUE(childrun::Has(O.Screen, "QZRCKF.DAT~")) << O.Text();
    EXPECT_FALSE(childrun::Has(O.Screen, "notes.txt")) << O.Text();
    // A key and the set opens; the copies are no part of the close record.
    EXPECT_EQ(Start({KC_ENTER}).Status, 0);
    EXPECT_TRUE(Sync_Changed_Since_Close().empty());
}

}  // namespace
