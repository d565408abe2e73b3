// Files written on a person's say (exports, the printer file): relative
// names taken from the directory the program was started in; a table of
// names that lead into the data set's folders, the backup folder or onto a
// file of the open data set, all refused with the data set unchanged; a
// replaced file whole after a failure or a kill at every step of the write;
// and a device written in place.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "store/backup.h"
#include "store/datadir.h"
#include "store/export.h"
#include "store/userfile.h"
#include "tests/childrun.h"
#include "tests/store/storefix.h"
#include "working/view.h"

namespace fs = std::filesystem;

namespace {

void Put(const std::string &Name, const std::string &Bytes)
{
    std::ofstream(Name, std::ios::binary) << Bytes;
}

// The names of the folder, hidden ones included.
std::vector<std::string> Names_In(const std::string &Dir)
{
    std::vector<std::string> V;
    for (const auto &E : fs::directory_iterator(Dir))
        V.push_back(E.path().filename().string());
    std::sort(V.begin(), V.end());
    return V;
}

class UserFile : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        unsetenv("PENWICK_BACKUP_DIR");
        Note_Start_Directory("");
        Create_And_Open();
        Add_Check(0, "101", "020526", "12.50", "Y", "", "Payee", "G");
    }
    void TearDown() override
    {
        Ufile_Set_Fault(nullptr);
        Note_Start_Directory("");
        unsetenv("PENWICK_BACKUP_DIR");
        StoreTest::TearDown();
    }
};

// The fault the hook injects: the step to fail and its error, or a kill.
int FailStep = -1;
int FailErrno = EIO;
bool KillThere = false;

int Fault_At(int Step)
{
    if (Step != FailStep)
        return 0;
    if (KillThere)
        raise(SIGKILL);
    return FailErrno;
}

}  // namespace

TEST_F(UserFile, RelativeNamesAreTakenFromTheStartDirectory)
{
    // The program was started in "home" and works in the data directory.
    fs::create_directory("home");
    const std::string Home = TmpDir + "/home";
    Note_Start_Directory(Home);
    struct Case {
        const char *Given, *Full;
    } Cases[] = {
        {"out.csv", "/out.csv"},
        {"./out.csv", "/out.csv"},
        {"sub/out.csv", "/sub/out.csv"},
        {"../x/out.csv", "/../x/out.csv"},
        {".", ""},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(Resolve_User_Path(C.Given), Home + C.Full) << C.Given;
    EXPECT_EQ(Resolve_User_Path("/abs/out.csv"), "/abs/out.csv");
    EXPECT_EQ(Resolve_User_Path(""), "");

    // The backup folder named relatively lies there too.
    setenv("PENWICK_BACKUP_DIR", "mybk", 1);
    EXPECT_EQ(Backup_Root(), Home + "/mybk");

    // An export to a relative name lands there, and the working directory
    // holds nothing new.
    const auto Before = Names_In(".");
    ASSERT_EQ(Ufile_Write("out.csv", "a,b\r\n"), "");
    EXPECT_EQ(File_Bytes(Home + "/out.csv"), "a,b\r\n");
    EXPECT_EQ(Names_In("."), Before);

    // Without a start directory noted, the working directory is it.
    Note_Start_Directory("");
    EXPECT_EQ(Resolve_User_Path("out.csv"), TmpDir + "/out.csv");
}

TEST_F(UserFile, NamesThatLeadIntoTheDataSetOrTheBackupsAreRefused)
{
    // Another way into the working directory, a backup folder of our own,
    // a link to a data file and a hard link to one.
    fs::create_directories("x/y");
    ASSERT_EQ(symlink("../../DATA.DIR/QZRCKF.DAT", "x/y/link.csv"), 0);
    ASSERT_EQ(symlink((TmpDir + "/DATA.DIR").c_str(), "x/dd"), 0);
    ASSERT_EQ(link("DATA.DIR/QZRCKF.DAT", "x/hard.csv"), 0);
    fs::create_directories("BACKUP.DIR/20260101-000000");
    fs::create_directories("usb/AUTO");
    const std::string Base = fs::path(TmpDir).filename().string();
    Store_Quiesce(AF);
    const auto Before = Data_Set_Snapshot();
    const auto Hard = File_Bytes("x/hard.csv");

    struct Case {
        std::string Name;
        const char *Why;  // a part of the reason given
    } Cases[] = {
        {"DATA.DIR/QZRCKF.DAT", "data set"},
        {"DATA.DIR/new.csv", "data set"},
        {"DATA.DIR", "folder"},
        {"x/../DATA.DIR/QZRCKF.DAT", "data set"},
        {"../" + Base + "/DATA.DIR/QZRCKF.DAT", "data set"},
        {TmpDir + "/DATA.DIR/MASTER.DAT", "data set"},
        {"x/dd/QZRCKI1.NDX", "data set"},
        {"x/y/link.csv", "data set"},
        {"x/hard.csv", "data set"},
        {"BACKUP.DIR/out.csv", "backup"},
        {"BACKUP.DIR/20260101-000000/out.csv", "backup"},
        {"DATA.RESTORE/out.csv", "data set"},
        {"usb/AUTO/out.csv", "backup"},  // with PENWICK_BACKUP_DIR below
        {"nowhere/out.csv", "does not exist"},
        // The data set's own names beside DATA.DIR, there or not.
        {"RESTORE.PNW", "belongs to the data set"},
        {"DATA.OLD", "belongs to the data set"},
        {"x/../DATA.OLD", "belongs to the data set"},
    };
    fs::create_directory("DATA.RESTORE");
    setenv("PENWICK_BACKUP_DIR", "usb", 1);
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        Ufile_Target_T T;
        const std::string Why = Ufile_Check(C.Name, &T);
        EXPECT_NE(Why.find(C.Why), std::string::npos) << Why;
        const std::string Err = Ufile_Write(C.Name, "not,the,data\r\n");
        EXPECT_EQ(Err, Why);
        // The CSV export through its own routine is refused the same way.
        EXPECT_EQ(Exp_Write_File(C.Name, "not,the,data\r\n"), Why);
    }
    EXPECT_EQ(Data_Set_Snapshot(), Before);
    EXPECT_EQ(File_Bytes("x/hard.csv"), Hard);
    EXPECT_TRUE(fs::is_symlink("x/y/link.csv"));
    EXPECT_TRUE(fs::is_empty("usb/AUTO"));
    EXPECT_TRUE(fs::is_empty("BACKUP.DIR/20260101-000000"));
    // The data set still opens and holds its check.
    Close();
    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    ASSERT_TRUE(Move_File(AD, AF, WIN_WC, DIR_FIRST));

    // Beside DATA.DIR, and in a folder of its own, a file may be written.
    for (const char *Ok : {"out.csv", "x/out.csv", "x/dd/../out2.csv"}) {
        Ufile_Target_T T;
        EXPECT_EQ(Ufile_Check(Ok, &T), "") << Ok;
        EXPECT_EQ(Ufile_Write(Ok, "ok\n"), "") << Ok;
    }
}

TEST_F(UserFile, AReplacedFileIsWholeAfterAFailedWriteOrAKillAtEveryStep)
{
    const std::string Old = "the old export\n";
    const std::string New(100000, 'n');
    for (int Step = UF_STEP_CREATE; Step <= UF_STEP_DIRSYNC; ++Step) {
        for (bool Kill : {false, true}) {
            SCOPED_TRACE(std::to_string(Step) + (Kill ? " kill" : " error"));
            fs::remove_all("out");
            fs::create_directory("out");
            Put("out/old.csv", Old);
            ASSERT_EQ(chmod("out/old.csv", 0640), 0);
            FailStep = Step, KillThere = Kill, FailErrno = ENOSPC;
            Ufile_Set_Fault(Fault_At);
            if (Kill) {
                const childrun::Ended_T E = childrun::Run_Child([&](int) {
                    Ufile_Write("out/old.csv", New);
                    return 0;
                });
                EXPECT_TRUE(E.Killed_By(SIGKILL));
                // Whole, the old or the new.
                const std::string Now = File_Bytes("out/old.csv");
                EXPECT_TRUE(Now == Old || Now == New) << Now.size();
            } else {
                bool Placed = true;
                const std::string Err = Ufile_Write("out/old.csv", New, &Placed);
                EXPECT_NE(Err.find("No space"), std::string::npos) << Err;
                if (Step == UF_STEP_DIRSYNC) {
                    // In place already: only its durability is in doubt.
                    EXPECT_TRUE(Placed);
                    EXPECT_EQ(File_Bytes("out/old.csv"), New);
                } else {
                    EXPECT_FALSE(Placed);
                    EXPECT_EQ(File_Bytes("out/old.csv"), Old);
                    // Nothing half-written is left beside it.
                    EXPECT_EQ(Names_In("out"), std::vector<std::string>{"old.csv"});
                }
            }
            Ufile_Set_Fault(nullptr);
        }
    }
    // Written whole, the new file keeps the old one's permissions.
    fs::remove_all("out");
    fs::create_directory("out");
    Put("out/old.csv", Old);
    ASSERT_EQ(chmod("out/old.csv", 0640), 0);
    ASSERT_EQ(Ufile_Write("out/old.csv", New), "");
    EXPECT_EQ(File_Bytes("out/old.csv"), New);
    struct stat St;
    ASSERT_EQ(stat("out/old.csv", &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0640u);
    EXPECT_EQ(Names_In("out"), std::vector<std::string>{"old.csv"});
}

TEST_F(UserFile, WhatItFindsAtTheName)
{
    Put("old.csv", "x");
    fs::create_directory("folder");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    ASSERT_EQ(symlink("old.csv", "link.csv"), 0);
    struct Case {
        const char *Name;
        int Kind;
        std::string Path;  // the file written
    } Cases[] = {
        {"new.csv", UF_NEW, TmpDir + "/new.csv"},
        {"old.csv", UF_EXISTS, TmpDir + "/old.csv"},
        {"link.csv", UF_EXISTS, TmpDir + "/old.csv"},  // where the link leads
        {"/dev/null", UF_DEVICE, "/dev/null"},
    };
    for (const Case &C : Cases) {
        Ufile_Target_T T;
        EXPECT_EQ(Ufile_Check(C.Name, &T), "") << C.Name;
        EXPECT_EQ(T.Kind, C.Kind) << C.Name;
        EXPECT_EQ(T.Path, C.Path) << C.Name;
    }
    Ufile_Target_T T;
    EXPECT_NE(Ufile_Check("folder", &T).find("is a folder"), std::string::npos);
    // A named pipe nobody reads is refused without waiting for a reader.
    EXPECT_EQ(Ufile_Check("fifo", &T), "");
    EXPECT_NE(Ufile_Write("fifo", "x"), "");
    // Through a link the file it names is replaced; the link stays.
    ASSERT_EQ(Ufile_Write("link.csv", "new"), "");
    EXPECT_TRUE(fs::is_symlink("link.csv"));
    EXPECT_EQ(File_Bytes("old.csv"), "new");
    // A device is written in place.
    EXPECT_EQ(Ufile_Write("/dev/null", "x"), "");
}

// A file written piece by piece: a failure after some pieces leaves the old
// file whole and nothing beside it; written whole, it holds every piece.
TEST_F(UserFile, AFileWrittenInPiecesIsWholeOrTheOldOne)
{
    const std::string Old = "the old export\n";
    const std::string Piece(300000, 'p');
    fs::remove_all("out");
    fs::create_directory("out");
    Put("out/old.csv", Old);
    for (bool Fail : {true, false}) {
        SCOPED_TRACE(Fail ? "failing" : "whole");
        bool Placed = !Fail;
        const std::string Err = Ufile_Write_With(
            "out/old.csv",
            [&](int Fd) {
                for (int I = 0; I < 4; ++I) {
                    if (Fail && I == 2)
                        return ENOSPC;
                    if (write(Fd, Piece.data(), Piece.size()) != static_cast<ssize_t>(Piece.size()))
                        return errno;
                }
                return 0;
            },
            &Placed);
        if (Fail) {
            EXPECT_NE(Err.find("No space"), std::string::npos) << Err;
            EXPECT_FALSE(Placed);
            EXPECT_EQ(File_Bytes("out/old.csv"), Old);
        } else {
            EXPECT_EQ(Err, "");
            EXPECT_TRUE(Placed);
            EXPECT_EQ(File_Bytes("out/old.csv"), Piece + Piece + Piece + Piece);
        }
        EXPECT_EQ(Names_In("out"), std::vector<std::string>{"old.csv"});
    }
}
