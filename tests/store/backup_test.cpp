// Backups of the data set: round trips of create, freshen and restore
// compared entry by entry; damaged backups refused with nothing changed; a
// backup that cannot be written or synced; the rotation of the automatic
// backups, killed at every step too; planted links, the modes of a private
// set, a backup folder shared by two sets, the list of whole backups, the
// copy of a damaged set and the bound on safety backups; and a kill at
// every step of a restore and of a freshen.
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "tests/engine/faults.h"
#include "engine/blkfile/blkfile.h"
#include "engine/blkfile/bjrnl.h"
#include "store/backup.h"
#include "store/check.h"
#include "tests/childrun.h"
#include "tests/store/dump.h"
#include "tests/store/storefix.h"
#include "types/crc32.h"
#include "working/view.h"

namespace fs = std::filesystem;

namespace {

// Drives the backup functions against a real data set in the working folder and judges them by
// what is left on disk. A typical test fills the set, takes its text dump and sometimes a snapshot
// of its files, runs a create, freshen or restore, and compares again. Tests of interruption arm a
// trap in a child process, let it be killed and have the parent inspect the folders, starting each
// try from a pristine copy. Because paths are relative and the umask, the environment and the sync
// hook belong to the process, a test that changes one puts it back or does so in a child.
void Quiet(const char *, const char *) {}

// The user backups (not the automatic ones) of BACKUP.DIR.
std::vector<std::string> User_Backups()
{
    // Keeps the order of Backup_List, newest first, so element 0 is the latest user backup; the
    // restore in the planted-link test counts on that.
    std::vector<std::string> V;
    for (const BackupInfo_T &B : Backup_List())
        if (B.Kind == BK_USER)
            V.push_back(B.Path);
    return V;
}

// Fixture for the tests below: an open data set with no entries of its own yet. A test calls Fill
// for a known start and Change to move the set away from what a backup holds.
class Backups : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A value inherited from the shell, or left by a test that stopped at a failed ASSERT,
        // would send the backups elsewhere, and the tests that look in BACKUP.DIR would fail.
        unsetenv("PENWICK_BACKUP_DIR");
        Create_And_Open();
    }

    // Entries of every kind, with and without descriptions.
    void Fill()
    {
        Add_Check(0, "101", "010293", "12.50", "N", "groceries");
        Add_Check(0, "102", "010393", "99.00");
        Add_Check(1, "7", "020193", "5.00", "Y", "gift");
        Add_Expense(0, "010593", "40.00", "N", "", "power");
        Add_Other(WIN_WD, 0, "010193", "1000.00", "N", "salary");
        Add_Other(WIN_WAL, 0, "010193", "250.00");
    }

    // Changes after the backup: new entries, one deleted.
    void Change()
    {
        // Entries are both added and deleted, so a restore passes only if it drops the new ones
        // and also brings back the lost one.
        Add_Check(0, "103", "010493", "1.00", "N", "later");
        Add_Expense(0, "010693", "2.00");
        Set_Account(WIN_WC, 0, 'C');
        Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
        Delete_Record(AD, AF, WIN_WC, 0);
    }

    std::string Make(BackupKind_T Kind = BK_USER)
    {
        // EXPECT rather than ASSERT, because a function that returns a value cannot use gtest's
        // fatal checks. After a failure the caller goes on with whatever Path holds.
        std::string Path, Err;
        EXPECT_TRUE(Backup_Create(AF, Kind, &Path, &Err)) << Err;
        return Path;
    }
};

TEST_F(Backups, CreateThenRestoreBringsBackEveryEntryAndTheSafetyBackupTheChangedOnes)
{
    Fill();
    const std::string A = dump::Data_Set(AF);
    const std::string Path = Make();
    // rfind with position 0 can match only at the start of the string, so this is a prefix test
    // and not a search.
    EXPECT_EQ(Path.rfind("BACKUP.DIR/", 0), 0u) << Path;
    std::string Err;
    EXPECT_EQ(Backup_Verify(Path, &Err), 0) << Err;
    Change();
    const std::string B = dump::Data_Set(AF);
    // If Change had no effect, every later comparison would hold without any restore having
    // worked.
    ASSERT_NE(A, B);

    std::string Safety;
    ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Path, &Safety, &Err)) << Err;
    EXPECT_EQ(dump::Data_Set(AF), A);
    EXPECT_EQ(Check_Data_Set(Quiet), 2) << "the set is open and locked again";
    // The data replaced is in the safety backup; restoring it is the undo.
    std::string Again;
    // A restore makes its own safety backup even when it restores one, so the undo gets a separate
    // variable and Safety keeps naming the backup being read.
    ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Safety, &Again, &Err)) << Err;
    EXPECT_EQ(dump::Data_Set(AF), B);
    Close();
    // The same check gives 2 while the program has the set open and 0 once it is closed, so the
    // earlier 2 came from the lock and not from damage.
    EXPECT_EQ(Check_Data_Set(Quiet), 0);
    for (const char *Left : {"DATA.RESTORE", "DATA.OLD", "RESTORE.PNW"})
        EXPECT_FALSE(fs::exists(Left)) << Left;
}

TEST_F(Backups, TheListIsNewestFirstAcrossKinds)
{
    // Backups of each kind, their folders named for times that interleave.
    struct Made {
        BackupKind_T Kind;
        const char *Name;
    };
    const Made Order[] = {{BK_USER, "20260101-090000"},
                          {BK_AUTO, "20260102-090000"},
                          {BK_USER, "20260103-090000"},
                          {BK_AUTO, "20260104-090000"},
                          {BK_SAFETY, "20260105-090000"}};
    std::vector<std::string> Want;
    for (const Made &M : Order) {
        // The new name replaces what follows the last slash, so the backup stays in the folder of
        // its kind. That matters for the order: sorted by whole path, a name under AUTO/ would
        // compare its 'A' with a digit of a user backup's name, and the kinds would no longer
        // interleave.
        const std::string Path = Make(M.Kind);
        const std::string To = Path.substr(0, Path.rfind('/') + 1) + M.Name;
        ASSERT_EQ(std::rename(Path.c_str(), To.c_str()), 0) << Path;
        // Inserting at the front reverses the table: its last row, the safety backup, is expected
        // first and its first row last.
        Want.insert(Want.begin(), To);
    }
    std::vector<std::string> Got;
    for (const BackupInfo_T &B : Backup_List())
        Got.push_back(B.Path);
    EXPECT_EQ(Got, Want);
}

TEST_F(Backups, FreshenReplacesTheLatestBackupByTheCurrentData)
{
    Fill();
    const std::string Old = Make();
    Change();
    const std::string B = dump::Data_Set(AF);
    std::string Path, Err;
    ASSERT_TRUE(Backup_Freshen(AF, &Path, &Err)) << Err;
    EXPECT_EQ(User_Backups(), std::vector<std::string>{Path});
    EXPECT_FALSE(fs::exists(Old));
    // An entry made after the freshen gives the restore something to undo; without it the set
    // would equal B already and the last check would prove nothing.
    Add_Check(0, "200", "030393", "3.00");
    std::string Safety;
    ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Path, &Safety, &Err)) << Err;
    EXPECT_EQ(dump::Data_Set(AF), B);
}

// A backup spoilt in one way or another, and the words of the refusal.
struct Damage_T {
    const char *Name;
    // A plain function pointer, so the lambdas in the table can capture nothing and get the
    // backup's folder as their argument.
    void (*Spoil)(const std::string &Backup);
    // Looked for as a part of the message from Backup_Verify, so it need not be the whole wording.
    const char *Says;
};

// Changes one piece of the manifest and signs it again: the text is cut before its last "crc ",
// the first From in it becomes To, and a new checksum line is written over the result. The backup
// then gets past the manifest checksum and is judged by the change itself.
void Rewrite_Manifest(const std::string &Backup, const std::string &From, const std::string &To)
{
    std::ifstream In(Backup + "/MANIFEST.PNW");
    std::string T((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    T = T.substr(0, T.rfind("crc "));
    // From must occur in the text: when find returns npos, replace throws std::out_of_range and
    // the test fails there.
    T.replace(T.find(From), From.size(), To);
    char C[16];
    std::snprintf(C, sizeof C, "%08x", Crc32(T.data(), T.size()));
    std::ofstream(Backup + "/MANIFEST.PNW", std::ios::trunc) << T << "crc " << C << "\n";
}

// The rows aim at different checks: length, checksum, presence, the manifest's own checksum, its
// presence, its version, and last the check of the data itself. A row has to leave the other
// checks satisfied, or the refusal would carry other words than Says.
const Damage_T Damages[] = {
    {"a file truncated", [](const std::string &B) { fs::resize_file(B + "/DATA.DIR/QZRCKF.DAT", 100); },
     "QZRCKF.DAT has the wrong length"},
    {"a byte changed",
     [](const std::string &B) {
         // Opening with in and out together overwrites in place without truncating, so the length
         // still agrees with the manifest and the checksum is what differs.
         std::fstream F(B + "/DATA.DIR/MASTER.DAT", std::ios::in | std::ios::out | std::ios::binary);
         F.seekp(200);
         F.put('\x5a');
     },
     "MASTER.DAT has the wrong checksum"},
    {"a file missing", [](const std::string &B) { fs::remove(B + "/DATA.DIR/QZRDESC.DAT"); }, "QZRDESC.DAT is missing"},
    {"the manifest changed",
     [](const std::string &B) {
         // The crc line is left as it was, so it no longer agrees with the changed text;
         // Rewrite_Manifest would hide exactly this.
         std::fstream F(B + "/MANIFEST.PNW", std::ios::in | std::ios::out);
         F.seekp(16);
         F.put('X');
     },
     "manifest checksum wrong"},
    {"the manifest missing", [](const std::string &B) { fs::remove(B + "/MANIFEST.PNW"); }, "no manifest"},
    {"a newer version", [](const std::string &B) { Rewrite_Manifest(B, "version 1\n", "version 9\n"); },
     "newer version"},
    {"a damaged data file that its manifest agrees with",
     [](const std::string &B) {
         // The checksums are made to match: only the data set check finds it.
         const std::string F = B + "/DATA.DIR/QZRCKF.DAT";
         std::fstream S(F, std::ios::in | std::ios::out | std::ios::binary);
         S.seekp(0);
         S.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
         // Closed before the file is read back: bytes still in the stream's buffer would be
         // missing from D, and the checksum would be that of the old contents.
         S.close();
         std::ifstream In(F, std::ios::binary);
         std::string D((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
         std::ifstream M(B + "/MANIFEST.PNW");
         std::string T((std::istreambuf_iterator<char>(M)), std::istreambuf_iterator<char>());
         // The piece from At to End is the file's line without its newline, and Line has none
         // either, so the lines around it stay intact. Eight bytes were overwritten and none
         // added, so the size in the line is unchanged and just the checksum differs.
         // Rewrite_Manifest then renews the manifest's own checksum.
         size_t At = T.find("file QZRCKF.DAT ");
         size_t End = T.find('\n', At);
         char Line[96];
         std::snprintf(Line, sizeof Line, "file QZRCKF.DAT %zu %08x", D.size(), Crc32(D.data(), D.size()));
         Rewrite_Manifest(B, T.substr(At, End - At), Line);
     },
     "QZRCKF.DAT"},
};

TEST_F(Backups, ADamagedBackupIsRefusedAndNothingChanges)
{
    Fill();
    for (const Damage_T &D : Damages) {
        SCOPED_TRACE(D.Name);
        const std::string Path = Make();
        D.Spoil(Path);
        // The set must differ from the backup, or a restore that went through would look like one
        // that was refused. The number comes from the row's place in the table, 300 for the first
        // and 306 for the seventh, which works because D is a reference into Damages.
        Add_Check(0, std::to_string(300 + (&D - Damages)).c_str(), "040493", "4.00");
        const std::string Before = dump::Data_Set(AF);
        const auto Files = Data_Set_Snapshot();
        // Counted after the spoiling, since the list leaves out some spoilt backups; a count taken
        // earlier could differ without the restore having done anything.
        const size_t Count = Backup_List().size();
        std::string Err, Safety;
        EXPECT_NE(Backup_Verify(Path, &Err), 0);
        EXPECT_NE(Err.find(D.Says), std::string::npos) << Err;
        EXPECT_FALSE(Backup_Restore(AD.Totals, AD.Header, AF, Path, &Safety, &Err));
        EXPECT_NE(Err.find("damaged"), std::string::npos) << Err;
        EXPECT_EQ(dump::Data_Set(AF), Before);
        // The dump compares entries and this compares the files themselves, so a rewrite that
        // leaves the entries equal is noticed too.
        EXPECT_EQ(Data_Set_Snapshot(), Files);
        EXPECT_EQ(Backup_List().size(), Count) << "no safety backup for a refused restore";
        // The list shows a backup with a damaged manifest as damaged.
        fs::remove_all(Path);
        Set_Account(WIN_WC, 0, 'C');
        Initialize_Line_Items(AD, AF, WIN_WC, 0, 'C');
        Delete_Record(AD, AF, WIN_WC, 0);
    }
}

// A backup holds no journal (it is made of a closed set): one planted in it
// is never applied by its verification, which would write the backup's
// files, and those may be shared with other backups.
TEST_F(Backups, AJournalPlantedInABackupIsNotAppliedAndTheBackupIsDamaged)
{
    Fill();
    const std::string Path = Make();
    char Here[4096];
    // The journal and snapshot helpers take no folder and work on the current one, so the test
    // steps into the backup to use them. It must step back before Backup_Verify, as Path is
    // relative to the starting folder.
    ASSERT_NE(getcwd(Here, sizeof Here), nullptr);
    ASSERT_EQ(chdir(Path.c_str()), 0);
    Plant_Journal(EXPENSES_FNAME);
    const auto Before = Data_Set_Snapshot();
    ASSERT_EQ(chdir(Here), 0);
    std::string Err;
    EXPECT_NE(Backup_Verify(Path, &Err), 0);
    EXPECT_NE(Err.find("QZRJRNL.DAT"), std::string::npos) << Err;
    ASSERT_EQ(chdir(Path.c_str()), 0);
    EXPECT_EQ(Data_Set_Snapshot(), Before);
    // Unchanged files alone could mean that the journal was thrown away; it must still be pending
    // as well.
    EXPECT_EQ(bjpending(JOURNAL_FNAME), 1);
    ASSERT_EQ(chdir(Here), 0);
}

TEST_F(Backups, ABackupThatCannotBeWrittenLeavesNothingAndSaysWhy)
{
    Fill();
    // The files as a backup finds them: every committed change in place.
    Store_Quiesce(AF);
    const auto Files = Data_Set_Snapshot();
    std::string Path, Err;

    // A folder named by the environment that is not there (a disk not mounted).
    setenv("PENWICK_BACKUP_DIR", (TmpDir + "/usb").c_str(), 1);
    EXPECT_FALSE(Backup_Create(AF, BK_USER, &Path, &Err));
    EXPECT_NE(Err.find("does not exist"), std::string::npos) << Err;
    // Making the missing folder would quietly put the backup on the disk beneath the mount point.
    EXPECT_FALSE(fs::exists(TmpDir + "/usb"));

    // A full disk: writes beyond a few hundred bytes fail.
    fs::create_directory(TmpDir + "/usb");
    struct rlimit Old;
    getrlimit(RLIMIT_FSIZE, &Old);
    // Passing the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with EFBIG instead, and the backup has an error to report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit Small = Old;
    // Only the soft limit is lowered; the hard one stays, which lets an unprivileged process raise
    // the limit again afterwards.
    Small.rlim_cur = 300;
    setrlimit(RLIMIT_FSIZE, &Small);
    // The result is kept and checked after the limit is lifted, because the limit covers the whole
    // process, including test output that goes to a file.
    bool Made = Backup_Create(AF, BK_USER, &Path, &Err);
    setrlimit(RLIMIT_FSIZE, &Old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(Made);
    EXPECT_NE(Err.find("cannot write"), std::string::npos) << Err;
    EXPECT_TRUE(fs::is_empty(TmpDir + "/usb")) << "a partial backup was left";

    // A folder that cannot be written (not for root, who writes anyway).
    if (geteuid() != 0) {
        chmod((TmpDir + "/usb").c_str(), 0555);
        EXPECT_FALSE(Backup_Create(AF, BK_USER, &Path, &Err));
        EXPECT_NE(Err.find("cannot make"), std::string::npos) << Err;
        // Made writable again, because the backup at the end of the test goes into the same
        // folder.
        chmod((TmpDir + "/usb").c_str(), 0755);
    }
    EXPECT_EQ(Data_Set_Snapshot(), Files);
    // And with room again the same folder takes a whole backup.
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
    EXPECT_EQ(Backup_Verify(Path, &Err), 0) << Err;
    unsetenv("PENWICK_BACKUP_DIR");
}

TEST_F(Backups, AutomaticBackupsKeepTheLatestSevenApartFromTheUsersOnes)
{
    Fill();
    const std::string Mine = Make();
    std::vector<std::string> Made;
    for (int i = 0; i < BACKUP_AUTO_KEEP + 3; i++) {
        Add_Check(0, std::to_string(400 + i).c_str(), "050593", "1.00");
        Made.push_back(Make(BK_AUTO));
    }
    std::vector<std::string> Auto;
    for (const BackupInfo_T &B : Backup_List())
        if (B.Kind == BK_AUTO)
            Auto.push_back(B.Path);
    // The expected list is the tail of Made, backwards. With a bound of 7, ten are made and
    // Made[9] down to Made[3] remain, so both the choice and the order are checked.
    std::vector<std::string> Want(Made.rbegin(), Made.rbegin() + BACKUP_AUTO_KEEP);
    EXPECT_EQ(Auto, Want);
    EXPECT_EQ(User_Backups(), std::vector<std::string>{Mine});
    for (const std::string &P : Auto)
        EXPECT_EQ(P.rfind("BACKUP.DIR/AUTO/", 0), 0u) << P;
    // The newest holds the latest entry.
    std::string Err, Safety;
    // Nothing was entered after the last automatic backup, so restoring the newest must leave the
    // dump as it is; an older one would lack the last check.
    const std::string Now = dump::Data_Set(AF);
    ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Auto[0], &Safety, &Err)) << Err;
    EXPECT_EQ(dump::Data_Set(AF), Now);
}

// ---- Planted links, modes, shared folders, rotation, damage, bounds, syncs ----------------

// A folder outside the data set with files in it and below it.
void Make_Victim(const std::string &V)
{
    // The file in the inner folder is there for a recursive removal that follows the link, and the
    // one at the top for a removal of just the direct contents.
    fs::create_directories(V + "/inner");
    std::ofstream(V + "/keep.txt") << "mine\n";
    std::ofstream(V + "/inner/deep.txt") << "mine too\n";
}

bool Victim_Whole(const std::string &V)
{
    return File_Bytes(V + "/keep.txt") == "mine\n" && File_Bytes(V + "/inner/deep.txt") == "mine too\n";
}

TEST_F(Backups, AnUnfinishedBackupThatAnotherProgramIsWritingIsLeftAloneAndOneLeftByACrashGoes)
{
    Fill();
    Make();
    // Another data set's program writing into the same folder holds the
    // lock of its unfinished backup; a crash left the other one.
    const std::string Busy = "BACKUP.DIR/.new-20000101-000000", Left = "BACKUP.DIR/.new-20000101-000001";
    for (const std::string &U : {Busy, Left}) {
        fs::create_directories(U + "/DATA.DIR");
        std::ofstream(U + "/DATA.DIR/MASTER.DAT") << "half";
    }
    // A flock belongs to the open file description, not to the process, so this one conflicts with
    // a lock taken through another open of the folder even though the backup runs in the same
    // process.
    const int Held = open(Busy.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(Held, LOCK_EX), 0);
    std::string Path, Err;
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
    EXPECT_TRUE(fs::exists(Busy + "/DATA.DIR/MASTER.DAT"));
    EXPECT_FALSE(fs::exists(Left));
    // Closing the one descriptor releases the lock. The folder is then no different from one left
    // by a crash, and the next backup must remove it.
    close(Held);
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
    EXPECT_FALSE(fs::exists(Busy));
}

// A link planted where a backup or a restore removes a folder of its own.
struct Planted_T {
    const char *Link;
    // The operation that clears away the name in Link; the test runs it once the link is planted.
    enum { CREATE, AUTO, FRESHEN, RESTORE } Then;
};

const Planted_T Planted[] = {
    {"BACKUP.DIR/.new-20000101-000000", Planted_T::CREATE},
    {"BACKUP.DIR/.old-20000101-000000", Planted_T::FRESHEN},
    {"BACKUP.DIR/AUTO/.new-20000101-000000", Planted_T::AUTO},
    {"BACKUP.DIR/AUTO/.old-20000101-000000", Planted_T::AUTO},
    {"DATA.RESTORE", Planted_T::RESTORE},
    {"DATA.OLD", Planted_T::RESTORE},
};

TEST_F(Backups, ALinkPlantedWhereABackupOrARestoreRemovesAFolderIsRemovedItselfAndWhatItNamesStaysWhole)
{
    Fill();
    const std::string Mine = Make();
    // Makes the AUTO folder exist, as two of the links are planted inside it. The user backup
    // before it does the same for BACKUP.DIR and gives the restore rows something to restore.
    Make(BK_AUTO);
    const std::string Victim = TmpDir + "/victim";
    for (const Planted_T &P : Planted) {
        SCOPED_TRACE(P.Link);
        Make_Victim(Victim);
        ASSERT_EQ(symlink(Victim.c_str(), P.Link), 0) << std::strerror(errno);
        std::string Path, Err, Safety;
        switch (P.Then) {
        case Planted_T::CREATE: EXPECT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err; break;
        case Planted_T::AUTO: EXPECT_TRUE(Backup_Create(AF, BK_AUTO, &Path, &Err)) << Err; break;
        case Planted_T::FRESHEN: EXPECT_TRUE(Backup_Freshen(AF, &Path, &Err)) << Err; break;
        case Planted_T::RESTORE:
            EXPECT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, User_Backups()[0], &Safety, &Err)) << Err;
            break;
        }
        EXPECT_TRUE(Victim_Whole(Victim));
        EXPECT_FALSE(fs::is_symlink(P.Link)) << "the link stays";
        fs::remove(P.Link);
    }
    Close();
    EXPECT_EQ(Check_Data_Set(Quiet), 0);
}

// Modes of every folder and file below P, by their kind.
void Modes_Below(const std::string &P, std::set<unsigned> *Dirs, std::set<unsigned> *Files)
{
    for (const auto &E : fs::recursive_directory_iterator(P)) {
        struct stat St;
        // lstat, so that a link would be reported by its own mode and not by that of its target.
        // Collecting the modes in sets makes a single odd file show up as a second element.
        ASSERT_EQ(lstat(E.path().c_str(), &St), 0);
        (S_ISDIR(St.st_mode) ? Dirs : Files)->insert(St.st_mode & 07777);
    }
}

TEST_F(Backups, ABackupTakesTheModesOfTheDataSetWhateverTheUmask)
{
    Fill();
    struct Case_T {
        mode_t Umask, Dir, File;
    };
    // The umask and the modes are chosen to disagree. In the third case a plain creation under 077
    // would turn 0755 into 0700 and 0644 into 0600; in the second a umask of 0 takes nothing away
    // from too wide a mode.
    const Case_T Cases[] = {{022, 0700, 0600}, {0, 0750, 0640}, {077, 0755, 0644}, {002, 0700, 0640}};
    const mode_t Old = umask(022);
    for (const Case_T &C : Cases) {
        // The numbers are printed in decimal: a folder mode of 0700 appears as 448 in a failure
        // message.
        SCOPED_TRACE(std::to_string(C.Umask) + " " + std::to_string(C.Dir) + " " + std::to_string(C.File));
        // The backup folder must be created anew under this case's umask, and the modes of the
        // previous case must not linger in it.
        fs::remove_all("BACKUP.DIR");
        umask(C.Umask);
        chmod("DATA.DIR", C.Dir);
        for (const auto &E : fs::directory_iterator("DATA.DIR"))
            chmod(E.path().c_str(), C.File);
        std::string Path, Err;
        ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
        ASSERT_TRUE(Backup_Create(AF, BK_AUTO, &Path, &Err)) << Err;
        ASSERT_TRUE(Backup_Freshen(AF, &Path, &Err)) << Err;
        std::set<unsigned> Dirs, Files;
        Modes_Below("BACKUP.DIR", &Dirs, &Files);
        struct stat Root;
        ASSERT_EQ(stat("BACKUP.DIR", &Root), 0);
        // The recursive walk yields what is below the folder but not the folder itself, so its own
        // mode is added by hand.
        Dirs.insert(Root.st_mode & 07777);
        EXPECT_EQ(Dirs, std::set<unsigned>{C.Dir});
        EXPECT_EQ(Files, std::set<unsigned>{C.File});
    }
    umask(Old);
    chmod("DATA.DIR", 0755);
}

// The identity of the data set in Dir/DATA.DIR.
std::string Identity_In(const std::string &Dir)
{
    return File_Bytes(Dir + "/DATA.DIR/QZRSETID.DAT");
}

TEST_F(Backups, FreshenAndRotationTouchOnlyTheBackupsOfTheirOwnSet)
{
    const std::string Shared = TmpDir + "/shared";
    fs::create_directory(Shared);
    setenv("PENWICK_BACKUP_DIR", Shared.c_str(), 1);
    Fill();
    Close();
    // Another data set, in a folder of its own, with the same backup folder:
    // a user backup and more automatic ones than are kept.
    fs::create_directory("other");
    // The change of folder and the other set's open files stay in the child. The child inherits
    // the backup folder from the environment, and as that path is absolute it names the same place
    // from inside "other".
    childrun::Ended_T E = childrun::Run_Child([&](int) {
        if (chdir("other") != 0)
            return 3;
        Create_Data_Files();
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        std::string Path, Err;
        bool Made = Backup_Create(AF, BK_USER, &Path, &Err);
        for (int i = 0; i < BACKUP_AUTO_KEEP + 2; i++)
            Made = Made && Backup_Create(AF, BK_AUTO, &Path, &Err);
        Close_Data_Files(AD.Totals, AD.Header, AF);
        return Made ? 0 : 4;
    });
    ASSERT_TRUE(E.Exited(0)) << E.Wait;
    ASSERT_NE(Identity_In("other"), Identity_In("."));
    int16_t Ok;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    // The set was opened here directly and not through the fixture, so the fixture's flag is set
    // by hand.
    Open = true;
    const std::vector<BackupInfo_T> Theirs = Backup_List();
    ASSERT_EQ(Theirs.size(), 1u + BACKUP_AUTO_KEEP);

    // This set: Freshen with no backup of its own makes its first; the
    // automatic backups rotate among its own.
    std::string Path, Err;
    ASSERT_TRUE(Backup_Freshen(AF, &Path, &Err)) << Err;
    for (int i = 0; i < BACKUP_AUTO_KEEP + 2; i++)
        Make(BK_AUTO);
    ASSERT_TRUE(Backup_Freshen(AF, &Path, &Err)) << Err;
    std::vector<std::string> Left;
    for (const BackupInfo_T &B : Backup_List())
        Left.push_back(B.Path);
    for (const BackupInfo_T &B : Theirs)
        EXPECT_NE(std::find(Left.begin(), Left.end(), B.Path), Left.end()) << B.Path << " was removed";
    // Both sets end with one user backup and a full round of automatic ones: with a bound of 7
    // that is 2 * 8 = 16. The second Freshen replaced the first one's backup and so adds nothing.
    EXPECT_EQ(Left.size(), 2 * (1u + BACKUP_AUTO_KEEP));

    // A manifest written before it named the set: the identity file the
    // backup holds says whose it is.
    for (const std::string &B : {Path, Theirs[0].Path}) {
        std::ifstream In(B + "/MANIFEST.PNW");
        std::string T((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        const size_t At = T.find("\nset ");
        ASSERT_NE(At, std::string::npos) << T;
        // The piece taken out starts at the newline before "set " and stops short of the one that
        // ends the line. Searching from At + 1 skips the first newline, and one remains between
        // the neighbouring lines.
        Rewrite_Manifest(B, T.substr(At, T.find('\n', At + 1) - At), "");
        EXPECT_EQ(Backup_Verify(B, &Err), 0) << Err;
    }
    std::string Fresh;
    ASSERT_TRUE(Backup_Freshen(AF, &Fresh, &Err)) << Err;
    EXPECT_FALSE(fs::exists(Path)) << "its own old backup is replaced";
    EXPECT_TRUE(fs::exists(Theirs[0].Path)) << "the other set's stays";
    unsetenv("PENWICK_BACKUP_DIR");
}

TEST_F(Backups, TheListShowsOnlyBackupsWhoseFilesMatchTheirManifest)
{
    Fill();
    const struct {
        const char *Name;
        void (*Spoil)(const std::string &);
    } Spoils[] = {
        {"a file removed", [](const std::string &B) { fs::remove(B + "/DATA.DIR/QZRCKF.DAT"); }},
        {"a file cut short", [](const std::string &B) { fs::resize_file(B + "/DATA.DIR/MASTER.DAT", 10); }},
        {"a file grown",
         [](const std::string &B) { std::ofstream(B + "/DATA.DIR/QZRDESC.DAT", std::ios::app) << "x"; }},
        {"the folder emptied", [](const std::string &B) { fs::remove_all(B + "/DATA.DIR"); }},
        {"the manifest removed", [](const std::string &B) { fs::remove(B + "/MANIFEST.PNW"); }},
    };
    const std::string Whole = Make();
    for (const auto &S : Spoils) {
        SCOPED_TRACE(S.Name);
        const std::string B = Make();
        S.Spoil(B);
        EXPECT_EQ(User_Backups(), std::vector<std::string>{Whole});
        fs::remove_all(B);
    }
}

TEST_F(Backups, ARotationKilledAtAnyStepLeavesNoHalfRemovedBackupInTheList)
{
    Fill();
    // Fills the automatic backups to their bound, so that the next one has to remove an old one
    // and the kills can fall inside that removal.
    for (int i = 0; i < BACKUP_AUTO_KEEP; i++)
        Make(BK_AUTO);
    Change();
    Close();
    fs::create_directory("pristine");
    fs::copy("DATA.DIR", "pristine/DATA.DIR", fs::copy_options::recursive);
    fs::copy("BACKUP.DIR", "pristine/BACKUP.DIR", fs::copy_options::recursive);
    int Kills = 0;
    for (long Trap = 1; Trap < 5000; Trap++) {
        for (const char *P : {"DATA.DIR", "BACKUP.DIR"})
            fs::remove_all(P);
        // A killed try leaves its folders half done, so both are put back before the next trap;
        // the step numbers then count from the same state.
        fs::copy("pristine/DATA.DIR", "DATA.DIR", fs::copy_options::recursive);
        fs::copy("pristine/BACKUP.DIR", "BACKUP.DIR", fs::copy_options::recursive);
        childrun::Ended_T E = childrun::Run_Child([&](int) {
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            // Armed after the set is open, so the steps counted are those of the backup, and
            // disarmed right after it. A larger Trap kills later, until the backup finishes first
            // and the child exits with 0; that ends the loop, and 5000 merely bounds it.
            bjtrap(Trap);
            std::string Path, Err;
            bool Done = Backup_Create(AF, BK_AUTO, &Path, &Err);
            bjtrap(0);
            return Done ? 0 : 5;
        });
        ASSERT_TRUE(E.Killed_By(SIGKILL) || E.Exited(0)) << "trap " << Trap << " status " << E.Wait;
        const std::vector<BackupInfo_T> All = Backup_List();
        // Holds at every kill only if the new backup is in place before an old one goes; the other
        // order would leave one too few in between.
        EXPECT_GE(All.size(), size_t(BACKUP_AUTO_KEEP)) << "trap " << Trap;
        for (const BackupInfo_T &B : All) {
            std::string Err;
            EXPECT_EQ(Backup_Verify(B.Path, &Err), 0) << "trap " << Trap << ": " << B.Path << ": " << Err;
        }
        if (E.Exited(0)) {
            EXPECT_EQ(All.size(), size_t(BACKUP_AUTO_KEEP));
            break;
        }
        Kills++;
    }
    // Guards the test itself: if the trap stopped working, the first try would finish and the loop
    // would end with nothing tested.
    EXPECT_GT(Kills, 20);
}

// Breaks the first record's link in the checks file on disk: the set still
// opens (a start after a proper close reads the headers), the full check
// finds it.
void Break_A_Record_Link()
{
    std::fstream S("DATA.DIR/QZRCKF.DAT", std::ios::in | std::ios::out | std::ios::binary);
    S.seekp(20);
    S.write("\xff\xff\x7f\x00", 4);
}

TEST_F(Backups, ABackupOfADamagedSetIsKeptMarkedDamagedAndNeverCountsTowardTheAutomaticOnesKept)
{
    Fill();
    std::vector<std::string> Good;
    for (int i = 0; i < BACKUP_AUTO_KEEP; i++) {
        Add_Check(0, std::to_string(500 + i).c_str(), "060693", "1.00");
        Good.push_back(Make(BK_AUTO));
    }
    const std::string Mine = Make();
    // Puts pending changes into the files first, so that a later write does not cover the bytes
    // broken next.
    Store_Quiesce(AF);
    Break_A_Record_Link();

    // A user backup of it: made, and said to be damaged.
    std::string Path, Err, Damage;
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err, &Damage)) << Err;
    EXPECT_NE(Damage.find("QZRCKF.DAT"), std::string::npos) << Damage;
    // Freshen keeps the good backup it would have replaced.
    std::string Fresh;
    // Freshen succeeds although the old backup stays: the new one is made and reported through
    // Damage, and the good one is not given up for it.
    ASSERT_TRUE(Backup_Freshen(AF, &Fresh, &Err, &Damage)) << Err;
    EXPECT_FALSE(Damage.empty());
    EXPECT_TRUE(fs::exists(Mine));

    std::vector<std::string> Damaged;
    for (int i = 0; i < BACKUP_AUTO_KEEP + 2; i++) {
        ASSERT_TRUE(Backup_Create(AF, BK_AUTO, &Path, &Err, &Damage)) << Err;
        EXPECT_FALSE(Damage.empty());
        Damaged.push_back(Path);
    }
    std::vector<std::string> GoodLeft, DamagedLeft;
    for (const BackupInfo_T &B : Backup_List()) {
        if (B.Kind == BK_AUTO)
            (B.Damaged ? DamagedLeft : GoodLeft).push_back(B.Path);
        // Path was reused by the loop above and now names the last damaged automatic backup, not
        // the user backup made first.
        if (B.Path == Path || B.Path == Fresh) {
            EXPECT_TRUE(B.Damaged) << B.Path;
        }
        if (B.Path == Mine) {
            EXPECT_FALSE(B.Damaged);
        }
    }
    EXPECT_EQ(GoodLeft, std::vector<std::string>(Good.rbegin(), Good.rend())) << "every good one stays";
    // Damaged ones have a bound of their own: with a bound of 7, nine are made and the latest
    // seven stay, while the good ones beside them are untouched.
    EXPECT_EQ(DamagedLeft, std::vector<std::string>(Damaged.rbegin(), Damaged.rbegin() + BACKUP_AUTO_KEEP));
    // A damaged backup is refused by a restore like any other.
    std::string Safety;
    EXPECT_FALSE(Backup_Restore(AD.Totals, AD.Header, AF, Path, &Safety, &Err));
    Close();
}

TEST_F(Backups, RestoresAndTheirUndoAndRedoKeepTheSafetyBackupsWithinTheirBound)
{
    Fill();
    const std::string Chosen = Make();
    Change();
    std::string Safety, Err;
    ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Chosen, &Safety, &Err)) << Err;
    const std::string Before = Safety;
    // Undo and redo, again and again: restores of the two backups in turn.
    for (int i = 0; i < 10; i++) {
        std::string S;
        ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Before, &S, &Err)) << Err;
        ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Chosen, &S, &Err)) << Err;
    }
    auto Safeties = [] {
        std::vector<std::string> V;
        for (const BackupInfo_T &B : Backup_List())
            if (B.Kind == BK_SAFETY)
                V.push_back(B.Path);
        return V;
    };
    EXPECT_LE(Safeties().size(), 2u);
    EXPECT_EQ(Backup_Verify(Before, &Err), 0) << "the undo's backup stays: " << Err;
    // Restores of data that differs each time: the newest are kept.
    for (int i = 0; i < BACKUP_SAFETY_KEEP + 3; i++) {
        // The restore before went back to Chosen, so a new check number gives a state not seen in
        // earlier rounds, and each round's safety backup holds different data.
        Add_Check(0, std::to_string(600 + i).c_str(), "070793", "1.00");
        ASSERT_TRUE(Backup_Restore(AD.Totals, AD.Header, AF, Chosen, &Safety, &Err)) << Err;
    }
    const std::vector<std::string> Kept = Safeties();
    EXPECT_EQ(Kept.size(), size_t(BACKUP_SAFETY_KEEP));
    EXPECT_EQ(Kept.front(), Safety);
    EXPECT_EQ(User_Backups(), std::vector<std::string>{Chosen});
}

// Fails the sync of a folder below the backup folder (the Nth of them; 0: each).
int SyncsToFail = 0;
// Counts the syncs that fall below the backup folder; the child sets it to 0 before its backup.
int Backup_Dir_Syncs = 0;
// Stands in for the folder sync and finds the folder's path through the descriptor's link in
// /proc. From the match numbered SyncsToFail onward, all matching syncs fail with EIO: with 3, the
// first two are real and the third and later ones fail. Other folders are synced as usual and not
// counted.
int Failing_Backup_Sync(int Fd)
{
    char Link[64], Where[4096];
    std::snprintf(Link, sizeof Link, "/proc/self/fd/%d", Fd);
    const ssize_t N = readlink(Link, Where, sizeof Where - 1);
    // readlink adds no terminator, hence the byte kept free. If it fails, the path becomes empty,
    // matches nothing and the real sync is done.
    Where[N > 0 ? N : 0] = '\0';
    if (std::strstr(Where, "BACKUP.DIR") != nullptr && ++Backup_Dir_Syncs >= SyncsToFail) {
        errno = EIO;
        return -1;
    }
    return fsync(Fd);
}

TEST_F(Backups, AFailedSyncOfTheBackupFolderFailsTheBackupAndLeavesNothing)
{
    Fill();
    Make();
    Make(BK_AUTO);
    Store_Quiesce(AF);
    const auto Files = Data_Set_Snapshot();
    const size_t Count = Backup_List().size();
    for (int Nth = 1; Nth <= 8; Nth++)
        for (BackupKind_T K : {BK_USER, BK_AUTO}) {
            SCOPED_TRACE("sync " + std::to_string(Nth) + " kind " + std::to_string(K));
            // A child keeps the failing hook and its counters out of the parent, and shows whether
            // a failed sync ends the program instead of returning an error.
            childrun::Ended_T E = childrun::Run_Child([&](int Fd) {
                SyncsToFail = Nth;
                Backup_Dir_Syncs = 0;
                bsetdirsync(Failing_Backup_Sync);
                std::string Path, Err;
                bool Made = Backup_Create(AF, K, &Path, &Err);
                bsetdirsync(nullptr);
                const std::string Said = (Made ? "made " : "failed ") + Err;
                childrun::Write_All(Fd, Said.data(), Said.size());
                return 0;
            });
            ASSERT_TRUE(E.Exited(0)) << "the backup ended the program: " << E.Wait;
            if (E.Data.rfind("failed ", 0) == 0) {
                EXPECT_NE(E.Data.find("cannot sync"), std::string::npos) << E.Data;
                EXPECT_EQ(Backup_List().size(), Count) << E.Data;
                // Working folders have names that start with a dot, so one found here is an
                // unfinished or half-removed backup.
                for (const auto &D : fs::recursive_directory_iterator("BACKUP.DIR"))
                    EXPECT_NE(D.path().filename().string()[0], '.') << D.path();
            } else {
                EXPECT_EQ(Backup_List().size(), Count + 1);
                // Nth may exceed the number of syncs a backup makes, and then the backup succeeds.
                // It is removed so that Count holds for the next round; the list is newest first,
                // so the first of this kind is the one just made.
                for (const BackupInfo_T &B : Backup_List())
                    if (B.Kind == K) {
                        fs::remove_all(B.Path);
                        break;
                    }
            }
        }
    EXPECT_EQ(Data_Set_Snapshot(), Files);
}

TEST_F(Backups, ABackupFolderNamedByALinkIsTakenAsTheFolder)
{
    Fill();
    fs::create_directory(TmpDir + "/usb");
    fs::create_directory_symlink(TmpDir + "/usb", TmpDir + "/usb-link");
    setenv("PENWICK_BACKUP_DIR", (TmpDir + "/usb-link").c_str(), 1);
    std::string Path, Err;
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
    ASSERT_TRUE(Backup_Create(AF, BK_AUTO, &Path, &Err)) << Err;
    EXPECT_EQ(Backup_List().size(), 2u);
    EXPECT_TRUE(fs::is_directory(TmpDir + "/usb/AUTO"));
    // A link that names the backup folder itself is followed and kept, unlike one planted at a
    // working name inside it.
    EXPECT_TRUE(fs::is_symlink(TmpDir + "/usb-link"));
    unsetenv("PENWICK_BACKUP_DIR");
}

// ---- A kill at every step of a restore --------------------------------------------------

int Wait_Child(pid_t Pid)
{
    int St = 0;
    // A signal can interrupt the wait, which is then repeated. The result is the raw status for
    // the WIF macros, or -1 when the wait itself fails.
    while (waitpid(Pid, &St, 0) < 0)
        if (errno != EINTR)
            return -1;
    return St;
}

TEST_F(Backups, AKillAtEveryStepOfARestoreLeavesTheOldSetOrTheRestoredOne)
{
    Fill();
    const std::string A = dump::Data_Set(AF);
    const std::string Path = Make();
    Change();
    const std::string B = dump::Data_Set(AF);
    Close();
    // The state every try starts from: the changed set and the backup.
    fs::create_directory("pristine");
    fs::copy("DATA.DIR", "pristine/DATA.DIR", fs::copy_options::recursive);
    fs::copy("BACKUP.DIR", "pristine/BACKUP.DIR", fs::copy_options::recursive);

    int Kills = 0, SawOld = 0, SawNew = 0;
    for (long Trap = 1; Trap < 5000; Trap++) {
        for (const char *P : {"DATA.DIR", "BACKUP.DIR", "DATA.RESTORE", "DATA.OLD", "RESTORE.PNW"})
            fs::remove_all(P);
        fs::copy("pristine/DATA.DIR", "DATA.DIR", fs::copy_options::recursive);
        fs::copy("pristine/BACKUP.DIR", "BACKUP.DIR", fs::copy_options::recursive);

        pid_t Pid = fork();
        if (Pid == 0) {
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            bjtrap(Trap);
            std::string Safety, Err;
            bool Done = Backup_Restore(AD.Totals, AD.Header, AF, Path, &Safety, &Err);
            bjtrap(0);
            // _exit and not a return or exit: the child is a copy of the test program and must not
            // run the fixture's teardown or gtest's reporting on the parent's folders.
            _exit(Done ? 0 : 5);
        }
        int St = Wait_Child(Pid);
        const bool Killed = WIFSIGNALED(St) && WTERMSIG(St) == SIGKILL;
        ASSERT_TRUE(Killed || (WIFEXITED(St) && WEXITSTATUS(St) == 0)) << "trap " << Trap << " status " << St;

        // The next start: it finishes or drops the restore, then reads the set.
        int P[2];
        ASSERT_EQ(pipe(P), 0);
        // The reading is done in a second child, so the set is opened by a process that took no
        // part in the restore, as after a real crash, and the parent holds nothing open for the
        // next try.
        pid_t Reader = fork();
        if (Reader == 0) {
            close(P[0]);
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            std::string D = dump::Data_Set(AF);
            Close_Data_Files(AD.Totals, AD.Header, AF);
            // The dump must go out whole: after a short write the parent would compare a truncated
            // text and call it a mixture, so the child reports status 3 instead.
            if (write(P[1], D.data(), D.size()) != static_cast<ssize_t>(D.size()))
                _exit(3);
            _exit(0);
        }
        // The parent's copy of the write end has to go, or read would wait for more after the
        // child has ended and never see the end of the data.
        close(P[1]);
        std::string Seen;
        char Buf[4096];
        ssize_t N;
        // Read to the end before waiting for the child: a dump larger than the pipe's buffer would
        // block the child in write while the parent waited for it.
        while ((N = read(P[0], Buf, sizeof Buf)) > 0)
            Seen.append(Buf, static_cast<size_t>(N));
        close(P[0]);
        int RSt = Wait_Child(Reader);
        ASSERT_TRUE(WIFEXITED(RSt) && WEXITSTATUS(RSt) == 0) << "trap " << Trap << ": the set did not open";
        // A is the set as backed up and B the changed one, so A here means that the restore took
        // effect and B that it was dropped.
        ASSERT_TRUE(Seen == A || Seen == B) << "trap " << Trap << ": a mixture\n" << Seen;
        EXPECT_EQ(Check_Data_Set(Quiet), 0) << "trap " << Trap;
        for (const char *Left : {"DATA.RESTORE", "DATA.OLD", "RESTORE.PNW"})
            EXPECT_FALSE(fs::exists(Left)) << "trap " << Trap << ": " << Left;
        (Seen == A ? SawNew : SawOld)++;
        if (!Killed) {
            EXPECT_EQ(Seen, A);
            break;
        }
        Kills++;
    }
    EXPECT_GT(Kills, 20);
    EXPECT_GT(SawOld, 0);
    // The last, unkilled try adds one to SawNew, so more than 1 means that at least one killed
    // restore was carried through at the next start.
    EXPECT_GT(SawNew, 1);
    // The two counts add up to Kills + 1, as the try that finished is among the restored ones.
    std::printf("restore killed at %d steps: %d left the old set, %d the restored one\n", Kills, SawOld, SawNew);
}

}  // namespace

namespace {

TEST_F(Backups, AKillAtEveryStepOfAFreshenLeavesAWholeBackup)
{
    Fill();
    Make();
    Change();
    Close();
    fs::create_directory("pristine");
    fs::copy("DATA.DIR", "pristine/DATA.DIR", fs::copy_options::recursive);
    fs::copy("BACKUP.DIR", "pristine/BACKUP.DIR", fs::copy_options::recursive);
    int Kills = 0;
    for (long Trap = 1; Trap < 5000; Trap++) {
        for (const char *P : {"DATA.DIR", "BACKUP.DIR"})
            fs::remove_all(P);
        fs::copy("pristine/DATA.DIR", "DATA.DIR", fs::copy_options::recursive);
        fs::copy("pristine/BACKUP.DIR", "BACKUP.DIR", fs::copy_options::recursive);
        pid_t Pid = fork();
        if (Pid == 0) {
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            bjtrap(Trap);
            std::string Path, Err;
            bool Done = Backup_Freshen(AF, &Path, &Err);
            bjtrap(0);
            _exit(Done ? 0 : 5);
        }
        int St = Wait_Child(Pid);
        const bool Killed = WIFSIGNALED(St) && WTERMSIG(St) == SIGKILL;
        ASSERT_TRUE(Killed || (WIFEXITED(St) && WEXITSTATUS(St) == 0)) << "trap " << Trap;
        // Every backup under its name is whole, and there is at least one.
        std::vector<std::string> Users = User_Backups();
        // Two backups are allowed here: a kill may fall after the new one has its name and before
        // the old one is gone. None at all would mean that the old one went too early.
        ASSERT_FALSE(Users.empty()) << "trap " << Trap;
        for (const std::string &U : Users) {
            std::string Err;
            EXPECT_EQ(Backup_Verify(U, &Err), 0) << "trap " << Trap << ": " << U << ": " << Err;
        }
        if (!Killed) {
            // Once the freshen has run to its end, the old backup must be gone and the new one
            // alone.
            EXPECT_EQ(Users.size(), 1u);
            break;
        }
        Kills++;
    }
    EXPECT_GT(Kills, 10);
}

}  // namespace
