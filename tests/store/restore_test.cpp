// Restores that cannot be carried through: a restore refused after its
// backup was checked leaves the running set's journal its own (a crash
// after it loses nothing); a swap of the folders that the system refuses
// (DATA.DIR a mount point) is reported and leaves the old set open and
// whole with nothing of the restore left; and a restore keeps the modes of
// the folder and the files it replaces.  The folders' renames fail on
// demand through this program's own rename, which stands in for the
// system's.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "menus/menu.h"
#include "store/backup.h"
#include "store/check.h"
#include "tests/childrun.h"
#include "tests/store/dump.h"
#include "tests/store/storefix.h"

namespace fs = std::filesystem;

namespace {

// The rename of this folder (as the program names it), and of the second
// one, fails with this error; none when null.
const char *FailRenameOf = nullptr;
const char *FailRenameToo = nullptr;
int FailRenameErr = 0;

}  // namespace

extern "C" int rename(const char *From, const char *To) noexcept
{
    if ((FailRenameOf != nullptr && std::strcmp(From, FailRenameOf) == 0) ||
        (FailRenameToo != nullptr && std::strcmp(From, FailRenameToo) == 0)) {
        errno = FailRenameErr;
        return -1;
    }
    return renameat(AT_FDCWD, From, AT_FDCWD, To);
}

namespace {

void Quiet(const char *, const char *) {}

// Collects the data set check's lines.
std::string Lines;
void Collect(const char *File, const char *What)
{
    Lines += std::string(File) + ": " + What + "\n";
}

class Restores : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        unsetenv("PENWICK_BACKUP_DIR");
        FailRenameOf = nullptr;
    }
    void TearDown() override
    {
        FailRenameOf = FailRenameToo = nullptr;
        StoreTest::TearDown();
    }

    void Fill()
    {
        Add_Check(0, "101", "010293", "12.50", "N", "groceries");
        Add_Expense(0, "010593", "40.00", "N", "", "power");
        Add_Other(WIN_WD, 0, "010193", "1000.00", "N", "salary");
    }

    std::string Make()
    {
        std::string Path, Err;
        EXPECT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
        return Path;
    }

    // The open set as the next start finds it, read in a child: its entries,
    // or "" when it does not open.
    std::string Next_Start()
    {
        childrun::Ended_T E = childrun::Run_Child([this](int Fd) {
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            const std::string D = dump::Data_Set(AF);
            Close_Data_Files(AD.Totals, AD.Header, AF);
            return childrun::Write_All(Fd, D.data(), D.size()) ? 0 : 3;
        });
        return E.Exited(0) ? E.Data : "";
    }
};

// ---- A refused restore ------------------------------------------------------------------

// Another data set's backup in the same backup folder (as when two sets
// share PENWICK_BACKUP_DIR): it is checked and then the restore is refused,
// because the safety backup cannot be written (the disk is full).  The
// entry made afterwards goes into the running set's own journal: after a
// crash the next start applies it.
TEST_F(Restores, ARefusedRestoreOfAnotherSetsBackupLeavesTheJournalToTheRunningSet)
{
    childrun::Ended_T Other = childrun::Run_Child([this](int Fd) {
        fs::create_directory("other");
        if (chdir("other") != 0)
            return 2;
        Create_Data_Files();
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Add_Check(0, "900", "030393", "9.00");
        std::string Path, Err;
        if (!Backup_Create(AF, BK_USER, &Path, &Err))
            return 3;
        Close_Data_Files(AD.Totals, AD.Header, AF);
        const std::string P = "other/" + Path;
        return childrun::Write_All(Fd, P.data(), P.size()) ? 0 : 4;
    });
    ASSERT_TRUE(Other.Exited(0)) << Other.Wait;
    const std::string Backup = Other.Data;

    Create_Data_Files();
    childrun::Ended_T Run = childrun::Run_Child([&](int) {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Add_Check(0, "101", "010293", "12.50");
        struct rlimit Old, Small;
        getrlimit(RLIMIT_FSIZE, &Old);
        signal(SIGXFSZ, SIG_IGN);
        Small = Old;
        Small.rlim_cur = 300;
        setrlimit(RLIMIT_FSIZE, &Small);
        std::string Safety, Err;
        const bool Done = Backup_Restore(AD.Totals, AD.Header, AF, Backup, &Safety, &Err);
        setrlimit(RLIMIT_FSIZE, &Old);
        if (Done || Err.find("no backup of the current data") == std::string::npos)
            return 5;
        Add_Check(0, "102", "010393", "20.00", "N", "after the refusal");
        raise(SIGKILL);
        return 6;
    });
    ASSERT_TRUE(Run.Killed_By(SIGKILL)) << Run.Wait;

    const std::string Seen = Next_Start();
    ASSERT_FALSE(Seen.empty()) << "the set did not open after the crash";
    EXPECT_NE(Seen.find("after the refusal"), std::string::npos) << Seen;
    EXPECT_EQ(Check_Data_Set(Quiet), 0);
}

// ---- A swap the system refuses ----------------------------------------------------------

struct SwapFault_T {
    const char *Name;
    const char *Folder;  // whose rename fails
    int Err;
};

const SwapFault_T SwapFaults[] = {
    {"DATA.DIR a mount point", "DATA.DIR", EBUSY},
    {"DATA.DIR on another file system", "DATA.DIR", EXDEV},
    {"the restored set refused its name", "DATA.RESTORE", EIO},
};

TEST_F(Restores, ASwapTheSystemRefusesIsReportedAndLeavesTheOldSetOpenAndWhole)
{
    Create_And_Open();
    Fill();
    const std::string Path = Make();
    Add_Check(0, "102", "010393", "20.00", "N", "after the backup");
    for (const SwapFault_T &F : SwapFaults) {
        SCOPED_TRACE(F.Name);
        const std::string Before = dump::Data_Set(AF);
        const size_t Count = Backup_List().size();
        FailRenameOf = F.Folder;
        FailRenameErr = F.Err;
        std::string Safety, Err;
        const bool Done = Backup_Restore(AD.Totals, AD.Header, AF, Path, &Safety, &Err);
        FailRenameOf = nullptr;
        EXPECT_FALSE(Done) << "reported as done";
        EXPECT_NE(Err.find(std::strerror(F.Err)), std::string::npos) << Err;
        EXPECT_NE(Err.find("mount point"), std::string::npos) << "says what to do: " << Err;
        // The old set is open and whole, and takes changes.
        EXPECT_EQ(dump::Data_Set(AF), Before);
        for (const char *Left : {"DATA.RESTORE", "DATA.OLD", "RESTORE.PNW"})
            EXPECT_FALSE(fs::exists(Left)) << Left;
        EXPECT_EQ(Backup_List().size(), Count) << "a safety backup of a restore that changed nothing";
        Add_Check(0, std::to_string(200 + (&F - SwapFaults)).c_str(), "040493", "4.00");
    }
    const std::string Last = dump::Data_Set(AF);
    Close();
    Lines.clear();
    EXPECT_EQ(Check_Data_Set(Collect), 0) << Lines;
    EXPECT_EQ(Lines.find("cut short"), std::string::npos) << Lines;
    EXPECT_EQ(Next_Start(), Last);
}

// Neither the restored set nor the old one can take the name DATA.DIR: the
// program ends at a fatal error that names the rename, and the next start
// finishes the swap the marker stands for.
TEST_F(Restores, ARestoreThatCanPutNeitherSetInPlaceEndsAndTheNextStartFinishesIt)
{
    Create_And_Open();
    Fill();
    const std::string Restored = dump::Data_Set(AF);
    const std::string Path = Make();
    Add_Check(0, "102", "010393", "20.00", "N", "after the backup");
    Close();
    childrun::Outcome O = childrun::Run_In_Child([&] {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        FailRenameOf = "DATA.RESTORE";
        FailRenameToo = "DATA.OLD";
        FailRenameErr = EIO;
        std::string Safety, Err;
        Backup_Restore(AD.Totals, AD.Header, AF, Path, &Safety, &Err);
        return 0;
    });
    EXPECT_TRUE(childrun::Has(O.Screen, "Fatal Error")) << O.Text();
    EXPECT_TRUE(childrun::Has(O.Screen, "cannot rename DATA.RESTORE")) << O.Text();
    EXPECT_TRUE(fs::exists("RESTORE.PNW"));
    EXPECT_EQ(Next_Start(), Restored);
    for (const char *Left : {"DATA.RESTORE", "DATA.OLD", "RESTORE.PNW"})
        EXPECT_FALSE(fs::exists(Left)) << Left;
}

// The Backups menu's restore says that it failed, why, and what to do.
TEST_F(Restores, TheBackupsMenuReportsASwapThatFailedAndWhatToDo)
{
    Create_And_Open();
    Fill();
    Make();
    const std::string Before = dump::Data_Set(AF);
    // The restore reads no window and no form: the state names empty ones.
    AllWindows_T AW{};
    alignas(16) unsigned char Fmts[16] = {};
    Running_T R{AD, AF, *reinterpret_cast<AllFmts_T *>(Fmts), AW};
    FailRenameOf = "DATA.DIR";
    FailRenameErr = EBUSY;
    // The first backup of the list, Restore, and the message stays up.
    ui_script_keys({KC_ENTER, KC_DOWN, KC_ENTER});
    try {
        BACKUP_RESTORE(R);
    } catch (const ui_script_end &) {
    }
    FailRenameOf = nullptr;
    const std::string Screen = ui_screen_text();
    EXPECT_NE(Screen.find(" Backup Not Restored "), std::string::npos) << Screen;
    EXPECT_EQ(Screen.find(" Backup Restored "), std::string::npos) << Screen;
    EXPECT_NE(Screen.find("mount point"), std::string::npos) << Screen;
    EXPECT_NE(Screen.find("Nothing was changed."), std::string::npos) << Screen;
    EXPECT_EQ(dump::Data_Set(AF), Before);
}

// A restore a crash cut short after its marker was written, whose swap the
// next start cannot make: the start keeps the old set and removes the rest.
TEST_F(Restores, AStartThatCannotFinishARestoreKeepsTheOldSetAndRemovesTheRest)
{
    Create_And_Open();
    Fill();
    const std::string Path = Make();
    Add_Check(0, "102", "010393", "20.00", "N", "after the backup");
    const std::string Before = dump::Data_Set(AF);
    Close();
    fs::copy(Path + "/DATA.DIR", "DATA.RESTORE", fs::copy_options::recursive);
    {
        std::ofstream("RESTORE.PNW") << Path << "\n";
    }
    FailRenameOf = "DATA.DIR";
    FailRenameErr = EBUSY;
    int16_t Ok;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    FailRenameOf = nullptr;
    EXPECT_EQ(dump::Data_Set(AF), Before);
    for (const char *Left : {"DATA.RESTORE", "DATA.OLD", "RESTORE.PNW"})
        EXPECT_FALSE(fs::exists(Left)) << Left;
}

// ---- Modes ------------------------------------------------------------------------------

struct Modes_T {
    const char *Name;
    mode_t Dir, Files;
};

const Modes_T ModeCases[] = {
    {"private", 0700, 0600},
    {"shared with the group", 0750, 0640},
};

TEST_F(Restores, ARestoreKeepsTheModesOfTheFolderAndTheFilesItReplaces)
{
    const mode_t Mask = umask(022);
    Create_And_Open();
    Fill();
    const std::string Path = Make();
    for (const Modes_T &M : ModeCases) {
        SCOPED_TRACE(M.Name);
        chmod("DATA.DIR", M.Dir);
        for (const auto &E : fs::directory_iterator("DATA.DIR"))
            chmod(E.path().c_str(), M.Files);
        std::string Safety, Err;
        ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Path, &Safety, &Err)) << Err;
        struct stat St;
        ASSERT_EQ(stat("DATA.DIR", &St), 0);
        EXPECT_EQ(St.st_mode & 07777, M.Dir);
        for (const auto &E : fs::directory_iterator("DATA.DIR")) {
            ASSERT_EQ(stat(E.path().c_str(), &St), 0);
            EXPECT_EQ(St.st_mode & 07777, M.Files) << E.path();
        }
    }
    umask(Mask);
}

// A file planted in a backup's DATA.DIR that its manifest does not name
// was never checked: a restore takes only the files the manifest names.
TEST_F(Restores, ARestoreTakesOnlyTheFilesTheManifestNames)
{
    Create_And_Open();
    Fill();
    const std::string Path = Make();
    {
        std::FILE *F = std::fopen((Path + "/DATA.DIR/PLANTED.DAT").c_str(), "w");
        ASSERT_NE(F, nullptr);
        std::fputs("not of the set", F);
        std::fclose(F);
    }
    std::string Safety, Err;
    ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Path, &Safety, &Err)) << Err;
    EXPECT_FALSE(fs::exists("DATA.DIR/PLANTED.DAT"));
    EXPECT_TRUE(fs::exists("DATA.DIR/QZRCKF.DAT"));
}

}  // namespace
