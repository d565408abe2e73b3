// Automatic backups that share the files unchanged since the last one: the
// unchanged files are hard links to the last automatic backup's copies and
// the changed ones copies; a copy of the earlier backup that no longer
// holds what its manifest names is copied anew; every backup verifies on
// its own whichever of the others are removed (by hand or by the
// rotation); a restore from a backup that shares its files leaves no file
// of the data set sharing an inode with any backup.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "store/backup.h"
#include "store/check.h"
#include "tests/store/dump.h"
#include "tests/store/storefix.h"

namespace fs = std::filesystem;

namespace {

struct Inode_T {
    dev_t Dev;
    ino_t Ino;
    bool operator<(const Inode_T &O) const { return Dev != O.Dev ? Dev < O.Dev : Ino < O.Ino; }
};

Inode_T Inode_Of(const std::string &P)
{
    struct stat St {};
    EXPECT_EQ(lstat(P.c_str(), &St), 0) << P;
    return {St.st_dev, St.st_ino};
}

// The files of the copy in backup B, by name.
std::map<std::string, std::string> Copy_Files(const std::string &B)
{
    std::map<std::string, std::string> M;
    for (const auto &E : fs::directory_iterator(B + "/DATA.DIR"))
        M[E.path().filename().string()] = E.path().string();
    return M;
}

class AutoLinks : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        unsetenv("PENWICK_BACKUP_DIR");
        Create_And_Open();
        Add_Check(0, "101", "010293", "12.50", "N", "groceries");
        Add_Expense(0, "010593", "40.00", "N", "", "power");
        Add_Other(WIN_WD, 0, "010193", "1000.00", "N", "salary");
    }

    std::string Make_Auto()
    {
        std::string Path, Err;
        EXPECT_TRUE(Backup_Create(AF, BK_AUTO, &Path, &Err)) << Err;
        return Path;
    }

    void Expect_Verifies(const std::string &B)
    {
        std::string Err;
        EXPECT_EQ(Backup_Verify(B, &Err), 0) << B << ": " << Err;
    }
};

TEST_F(AutoLinks, UnchangedFilesAreLinksToTheLastAutomaticBackupAndChangedOnesCopies)
{
    const std::string A = Make_Auto();
    // One new check: the checks file changes, the expenses and other
    // entries' files do not.
    Add_Check(0, "102", "010393", "99.00");
    const std::string B = Make_Auto();
    ASSERT_NE(A, B);
    const auto InA = Copy_Files(A), InB = Copy_Files(B);
    size_t Linked = 0, Copied = 0;
    for (const auto &[Name, P] : InB) {
        SCOPED_TRACE(Name);
        EXPECT_NE(Inode_Of(P).Ino, Inode_Of("DATA.DIR/" + Name).Ino) << "never linked to the data set's file";
        const auto Old = InA.find(Name);
        const bool Same = Old != InA.end() && File_Bytes(Old->second) == File_Bytes(P);
        if (Same) {
            EXPECT_EQ(Inode_Of(P).Ino, Inode_Of(Old->second).Ino) << "unchanged, so linked";
            ++Linked;
        } else {
            EXPECT_TRUE(Old == InA.end() || Inode_Of(P).Ino != Inode_Of(Old->second).Ino) << "changed, so copied";
            ++Copied;
        }
    }
    EXPECT_EQ(Inode_Of(B + "/DATA.DIR/QZROTF.DAT").Ino, Inode_Of(A + "/DATA.DIR/QZROTF.DAT").Ino);
    EXPECT_NE(Inode_Of(B + "/DATA.DIR/QZRCKF.DAT").Ino, Inode_Of(A + "/DATA.DIR/QZRCKF.DAT").Ino);
    EXPECT_GT(Linked, 0u);
    EXPECT_GT(Copied, 0u);
    Expect_Verifies(A);
    Expect_Verifies(B);
    // A user backup never shares: it is a copy of everything.
    std::string Path, Err;
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
    for (const auto &[Name, P] : Copy_Files(Path))
        EXPECT_NE(Inode_Of(P).Ino, Inode_Of(B + "/DATA.DIR/" + Name).Ino) << Name;
}

TEST_F(AutoLinks, ACopyOfTheLastBackupThatNoLongerHoldsItsBytesIsNotShared)
{
    const std::string A = Make_Auto();
    // The last backup's copy spoiled after it was made (same length).
    const std::string Spoilt = A + "/DATA.DIR/QZROTF.DAT";
    std::string Bytes = File_Bytes(Spoilt);
    ASSERT_FALSE(Bytes.empty());
    Bytes[Bytes.size() / 2] ^= 0x5A;
    fs::permissions(Spoilt, fs::perms::owner_write, fs::perm_options::add);
    std::ofstream(Spoilt, std::ios::binary | std::ios::trunc) << Bytes;
    const std::string B = Make_Auto();
    EXPECT_NE(Inode_Of(B + "/DATA.DIR/QZROTF.DAT").Ino, Inode_Of(Spoilt).Ino);
    EXPECT_EQ(File_Bytes(B + "/DATA.DIR/QZROTF.DAT"), File_Bytes("DATA.DIR/QZROTF.DAT"));
    Expect_Verifies(B);
}

TEST_F(AutoLinks, EveryBackupVerifiesOnItsOwnWhicheverOthersAreRemoved)
{
    // Removed newest first, then oldest first, then by the rotation.
    for (const bool OldestFirst : {false, true}) {
        SCOPED_TRACE(OldestFirst ? "oldest first" : "newest first");
        std::vector<std::string> Made;
        for (int I = 0; I < 4; ++I) {
            Add_Check(0, std::to_string(300 + I + (OldestFirst ? 10 : 0)).c_str(), "020293", "1.00");
            if (I % 2 == 1)
                Add_Expense(0, "020593", "3.00");
            Made.push_back(Make_Auto());
        }
        if (!OldestFirst)
            std::reverse(Made.begin(), Made.end());
        for (size_t I = 0; I < Made.size(); ++I) {
            fs::remove_all(Made[I]);
            for (size_t J = I + 1; J < Made.size(); ++J)
                Expect_Verifies(Made[J]);
        }
    }
    std::vector<std::string> Made;
    for (int I = 0; I < BACKUP_AUTO_KEEP + 3; ++I) {
        Add_Check(0, std::to_string(500 + I).c_str(), "030293", "2.00");
        Made.push_back(Make_Auto());
    }
    size_t Kept = 0;
    for (const BackupInfo_T &B : Backup_List())
        if (B.Kind == BK_AUTO) {
            Expect_Verifies(B.Path);
            ++Kept;
        }
    EXPECT_EQ(Kept, size_t(BACKUP_AUTO_KEEP));
    // The data of the newest is the data set's.
    const std::string Now = dump::Data_Set(AF);
    std::string Err, Safety;
    ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Made.back(), &Safety, &Err)) << Err;
    EXPECT_EQ(dump::Data_Set(AF), Now);
}

TEST_F(AutoLinks, ARestoreFromABackupThatSharesItsFilesSharesNoInodeWithAnyBackup)
{
    Make_Auto();
    Add_Check(0, "102", "010393", "99.00");
    const std::string B = Make_Auto();
    const std::string Want = dump::Data_Set(AF);
    Add_Check(0, "103", "010493", "7.00");
    std::string Err, Safety;
    ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, B, &Safety, &Err)) << Err;
    EXPECT_EQ(dump::Data_Set(AF), Want);
    std::set<Inode_T> InBackups;
    for (const auto &E : fs::recursive_directory_iterator("BACKUP.DIR"))
        if (E.is_regular_file())
            InBackups.insert(Inode_Of(E.path().string()));
    for (const auto &E : fs::directory_iterator("DATA.DIR")) {
        EXPECT_EQ(InBackups.count(Inode_Of(E.path().string())), 0u) << E.path();
        struct stat St {};
        lstat(E.path().c_str(), &St);
        EXPECT_EQ(St.st_nlink, 1u) << E.path();
    }
}

TEST_F(AutoLinks, ABackupThatFailedTheDataSetCheckStillSharesTheFilesThatDidNotChange)
{
    // The first record's link in the checks file broken on disk: every
    // backup from here on is marked damaged.
    Store_Quiesce(AF);
    {
        std::fstream S("DATA.DIR/QZRCKF.DAT", std::ios::in | std::ios::out | std::ios::binary);
        S.seekp(20);
        S.write("\xff\xff\x7f\x00", 4);
    }
    std::string Path, Err, Damage;
    ASSERT_TRUE(Backup_Create(AF, BK_AUTO, &Path, &Err, &Damage)) << Err;
    ASSERT_FALSE(Damage.empty());
    const std::string A = Path;
    Add_Expense(0, "010693", "2.00");
    ASSERT_TRUE(Backup_Create(AF, BK_AUTO, &Path, &Err, &Damage)) << Err;
    EXPECT_FALSE(Damage.empty());
    EXPECT_EQ(Inode_Of(Path + "/DATA.DIR/QZRCKF.DAT").Ino, Inode_Of(A + "/DATA.DIR/QZRCKF.DAT").Ino);
    EXPECT_NE(Inode_Of(Path + "/DATA.DIR/QZREXF.DAT").Ino, Inode_Of(A + "/DATA.DIR/QZREXF.DAT").Ino);
    EXPECT_EQ(File_Bytes(Path + "/DATA.DIR/QZREXF.DAT"), File_Bytes("DATA.DIR/QZREXF.DAT"));
}

}  // namespace
