// The data set checker, run as the separate program it is.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include "engine/blkfile/bjrnl.h"
#include "engine/cbfile/cbfile.h"
#include "engine/lseq/lseq.h"
#include "store/backup.h"
#include "store/ownfile.h"
#include "store/fldtabs.h"
#include "store/import.h"
#include "tests/store/storefix.h"
#include "tests/settingsfix.h"

namespace {

// Status is the exit code of the checker, or -1 when it could not be started or did not end by a
// normal exit. The tests expect 0 for a sound set, 1 for problems found and 2 when the set could
// not be checked.
struct Result {
    int Status;
    std::string Out;
};

Result Run_Check(const std::string &Args)
{
    // A check that would wait for ever (on a FIFO) is ended and fails.
    std::string Cmd = "timeout 60 " + std::string(PENWICK_CHECK) + " " + Args + " 2>&1";
    FILE *P = popen(Cmd.c_str(), "r");
    Result R{-1, ""};
    if (P == nullptr)
        return R;
    char Buf[512];
    size_t N;
    while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0)
        R.Out.append(Buf, N);
    int St = pclose(P);
    R.Status = WIFEXITED(St) ? WEXITSTATUS(St) : -1;
    return R;
}

bool Has(const std::string &S, const std::string &T)
{
    return S.find(T) != std::string::npos;
}

// Overwrites bytes of record Pos (block Pos) of a data file with RecLen.
void Patch_Record(const char *File, cbrpos_t Pos, int RecLen, int Off, const std::string &Bytes)
{
    // Opening for both reading and writing keeps the existing bytes; an output-only stream would
    // empty the file before the patch.
    std::fstream S(File, std::ios::in | std::ios::out | std::ios::binary);
    // A 20-byte header comes first, then blocks of 8 bytes plus the record, counted from 1. In the
    // checks file a block takes 55 bytes, so offset 43 of record 2 lies at 20 + 55 + 8 + 43 = 126.
    S.seekp(20 + static_cast<long>(Pos - 1) * (RecLen + 8) + 8 + Off);
    S.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// Gives V as four bytes, lowest first, the order of the description pointer in a record: 99
// becomes 63 00 00 00 in hex.
std::string U32(uint32_t V)
{
    std::string S(4, '\0');
    for (int i = 0; i < 4; i++)
        S[i] = static_cast<char>((V >> (8 * i)) & 0xFF);
    return S;
}

// Each test starts from a closed set with two checks, an expense and a deposit, all four with
// descriptions. The set must be closed here because the checker refuses one that is in use.
class Check : public StoreTest {
protected:
    cbrpos_t C1 = 0, C2 = 0;

    void SetUp() override
    {
        StoreTest::SetUp();
        Create_And_Open();
        C1 = Add_Check(0, "1", "010593", "1.00", "N", "first description");
        C2 = Add_Check(0, "2", "010593", "2.00", "N", "second description");
        Add_Expense(0, "010593", "3.00", "N", "1", "an expense");
        Add_Other(WIN_WD, 0, "010593", "4.00", "N", "a deposit");
        Close();
    }
};

TEST_F(Check, ASoundSetIsOkFileByFile)
{
    Result R = Run_Check(TmpDir);
    EXPECT_EQ(R.Status, 0) << R.Out;
    for (const char *F : {"MASTER.DAT", "QZRCKF.DAT", "QZRCKI1.NDX", "QZREXF.DAT", "QZREXI1.NDX", "QZREXI2.NDX",
                          "QZROTF.DAT", "QZROTI1.NDX", "QZRDESC.DAT"})
        EXPECT_TRUE(Has(R.Out, std::string("DATA.DIR/") + F + ": ok")) << F << "\n" << R.Out;
    EXPECT_TRUE(Has(R.Out, "(description links): ok")) << R.Out;
    // Run from inside the directory, without an argument, it says the same.
    EXPECT_EQ(Run_Check("").Status, 0);
    // Nothing was changed.
    auto Before = Data_Set_Snapshot();
    Run_Check(TmpDir);
    EXPECT_EQ(Data_Set_Snapshot(), Before);
}

TEST_F(Check, ProblemsAreNamedAndTheStatusIsOne)
{
    struct Case {
        const char *Name;
        void (*Apply)(cbrpos_t C1, cbrpos_t C2);
        const char *Want;
    };
    const Case Cases[] = {
        {"dead description pointer",
         [](cbrpos_t C1, cbrpos_t) { Patch_Record(CHECKS_FNAME, C1, CHECKS_REC_LEN, 43, U32(99)); },
         "DATA.DIR/QZRDESC.DAT: DATA.DIR/QZRCKF.DAT record"},
        {"shared description",
         [](cbrpos_t C1, cbrpos_t C2) {
             std::string Raw = File_Bytes(CHECKS_FNAME);
             std::string Ptr = Raw.substr(20 + (C1 - 1) * 55 + 8 + 43, 4);
             Patch_Record(CHECKS_FNAME, C2, CHECKS_REC_LEN, 43, Ptr);
         },
         "share description"},
        {"truncated checks file", [](cbrpos_t, cbrpos_t) { std::filesystem::resize_file(CHECKS_FNAME, 20 + 55 + 3); },
         "DATA.DIR/QZRCKF.DAT: "},
        {"missing index", [](cbrpos_t, cbrpos_t) { std::filesystem::remove(EXPENSES_I2_FNAME); },
         "DATA.DIR/QZREXI2.NDX: missing"},
        {"master count",
         [](cbrpos_t, cbrpos_t) {
             std::fstream S(MASTER_FNAME, std::ios::in | std::ios::out | std::ios::binary);
             S.seekp(448);
             S.put(12);
         },
         "DATA.DIR/MASTER.DAT: account count 12 promises more"},
        {"trailing bytes",
         [](cbrpos_t, cbrpos_t) {
             std::ofstream S(MASTER_FNAME, std::ios::binary | std::ios::app);
             S << "zz";
         },
         "DATA.DIR/MASTER.DAT: 2 bytes behind"},
        {"csv mapping",
         [](cbrpos_t, cbrpos_t) {
             AllFiles_T None{};
             Own_File_Write(None, CsvMapFile, {1, 0, 0, 1, 2, 0, 0, 0, 3, 0, 'Q', '.', 1, 0, 0});
         },
         "DATA.DIR/CSVMAP.DAT: account 0: date order 'Q'"},
    };
    std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);
    for (const Case &C : Cases) {
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
        C.Apply(C1, C2);
        Result R = Run_Check(TmpDir);
        EXPECT_EQ(R.Status, 1) << C.Name << "\n" << R.Out;
        EXPECT_TRUE(Has(R.Out, C.Want)) << C.Name << "\n" << R.Out;
        EXPECT_FALSE(Has(R.Out, std::string(C.Want) + "ok")) << C.Name << "\n" << R.Out;
    }
}

// The two totals of account Acct of type Tp in the master file, rewritten
// byte by byte at their offsets.
void Patch_Totals(uint8_t Acct, char Tp, int32_t Total1, int32_t Total2)
{
    std::string M = File_Bytes(MASTER_FNAME);
    const unsigned Count = static_cast<unsigned char>(M[TABLES_OFFSET]);
    for (unsigned i = 0; i < Count; i++) {
        const size_t Off = TABLES_OFFSET + 1 + i * ACCOUNT_REC_LEN;
        if (static_cast<unsigned char>(M[Off]) == Acct && M[Off + 1] == Tp) {
            M.replace(Off + 82, 4, U32(static_cast<uint32_t>(Total1)));
            M.replace(Off + 86, 4, U32(static_cast<uint32_t>(Total2)));
        }
    }
    std::ofstream(MASTER_FNAME, std::ios::binary | std::ios::trunc) << M;
}

TEST_F(Check, TheTotalsAreAddedUpAndAWrappedOneIsNamed)
{
    // Right totals: the line says so.
    Result R = Run_Check(TmpDir);
    EXPECT_EQ(R.Status, 0) << R.Out;
    EXPECT_TRUE(Has(R.Out, "DATA.DIR/MASTER.DAT (account totals): ok")) << R.Out;

    // A wrong total in range: named, with what Verify does about it; the
    // program repairs it itself, so it counts as no problem.
    Patch_Totals(0, 'C', 123, 0);
    R = Run_Check(TmpDir);
    EXPECT_EQ(R.Status, 0) << R.Out;
    EXPECT_TRUE(Has(R.Out, "stored totals 1.23 and 0.00, its entries add up to 1.00 and 0.00")) << R.Out;
    EXPECT_TRUE(Has(R.Out, "Verify Account Totals repairs it")) << R.Out;

    // 220 more deposits of 99,999.99 to account 0 carry its balance to
    // 21,999,998.80, beyond 32 bits; the master file holds the balance
    // wrapped, as the entry-by-entry bookkeeping leaves it.
    int16_t Ok = -1;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    Settings_Owned().DefChkAcct = 1;  // their totals go to account 1, put back to 0
    Reset_Totals_Pointers(AD.Totals, AF);
    for (int K = 0; K < 220; ++K) {
        *AD.Totals.Balance = 0;
        Add_Other(WIN_WD, 0, "010693", "99999.99", "N");
    }
    *AD.Totals.Balance = 0;
    Settings_Owned().DefChkAcct = 0;
    Reset_Totals_Pointers(AD.Totals, AF);
    Close();
    const int64_t Right = 100 + 220LL * 9999999;
    Patch_Totals(0, 'C', static_cast<int32_t>(static_cast<uint32_t>(Right)), 0);
    R = Run_Check(TmpDir);
    EXPECT_EQ(R.Status, 1) << R.Out;
    EXPECT_TRUE(Has(R.Out, "account C0")) << R.Out;
    EXPECT_TRUE(Has(R.Out, "its entries add up to 21999998.80 and 0.00")) << R.Out;
    EXPECT_TRUE(Has(R.Out, "has wrapped")) << R.Out;
    EXPECT_FALSE(Has(R.Out, "(account totals): ok")) << R.Out;
}

TEST_F(Check, AJournalHoldingCommittedChangesIsWrittenIntoTheFilesFirst)
{
    // A run killed after a committed entry: the files may lack what the
    // journal holds (appends still in the process, writes not synced).
    pid_t Pid = fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Add_Check(0, "77", "010693", "7.00", "N", "before the kill");
        _exit(0);
    }
    int St = 0;
    ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
    ASSERT_EQ(bjpending(JOURNAL_FNAME), 1);

    Result R = Run_Check(TmpDir);
    EXPECT_EQ(R.Status, 0) << R.Out;
    EXPECT_TRUE(Has(R.Out, "DATA.DIR/QZRJRNL.DAT: ok (it held changes a run committed")) << R.Out;
    EXPECT_EQ(bjpending(JOURNAL_FNAME), 0);
    EXPECT_NE(File_Bytes(DESC_FNAME).find("before the kill"), std::string::npos);

    // The next start finds nothing to apply; then all is well.
    int16_t Ok;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    EXPECT_EQ(AF.Checks->lsp->lshdr.reccnt, 3u);
    Close();
    R = Run_Check(TmpDir);
    EXPECT_EQ(R.Status, 0) << R.Out;
    EXPECT_TRUE(Has(R.Out, "DATA.DIR/QZRJRNL.DAT: ok\n")) << R.Out;
}

TEST_F(Check, ASetInUseIsNotChecked)
{
    int16_t Ok;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    Result R = Run_Check(TmpDir);
    EXPECT_EQ(R.Status, 2) << R.Out;
    EXPECT_TRUE(Has(R.Out, "in use")) << R.Out;
    EXPECT_EQ(Run_Check(TmpDir + "/nowhere").Status, 2);
}

}  // namespace

namespace {

TEST_F(Check, ABackupFolderIsCheckedWithItsManifest)
{
    int16_t Ok;
    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
    Open = true;
    std::string Path, Err;
    ASSERT_TRUE(Backup_Create(AF, BK_USER, &Path, &Err)) << Err;
    Close();
    Result R = Run_Check(Path);
    EXPECT_EQ(R.Status, 0) << R.Out;
    EXPECT_TRUE(Has(R.Out, "MANIFEST.PNW: ok")) << R.Out;
    EXPECT_TRUE(Has(R.Out, "DATA.DIR/QZRCKF.DAT: ok")) << R.Out;
    std::filesystem::resize_file(Path + "/DATA.DIR/QZROTF.DAT", 10);
    R = Run_Check(Path);
    EXPECT_EQ(R.Status, 1) << R.Out;
    EXPECT_TRUE(Has(R.Out, "QZROTF.DAT: length differs from the manifest")) << R.Out;
}

TEST_F(Check, ARestoreCutShortIsReported)
{
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the checker runs.
    std::ofstream("RESTORE.PNW") << "BACKUP.DIR/x\n";
    Result R = Run_Check(TmpDir);
    EXPECT_EQ(R.Status, 1) << R.Out;
    EXPECT_TRUE(Has(R.Out, "RESTORE.PNW: a restore was cut short")) << R.Out;
}

// The common reflected CRC-32, worked bit by bit, with all bits set at the start and inverted at
// the end; "123456789" gives CBF43926 in hex. It lets the test re-seal a journal slot it has
// altered.
std::uint32_t Crc(const std::string &S)
{
    std::uint32_t C = 0xFFFFFFFFu;
    for (unsigned char Ch : S) {
        C ^= Ch;
        for (int K = 0; K < 8; K++)
            C = (C & 1) ? 0xEDB88320u ^ (C >> 1) : C >> 1;
    }
    return C ^ 0xFFFFFFFFu;
}

// Journals of an operation cut short, damaged in the ways a disk or a copy
// can: penwick-check says which it is, and the start takes back a torn one
// and refuses the others with a message, changing nothing.
TEST_F(Check, ADamagedJournalIsNamedByTheCheckAndRefusedByTheStart)
{
    // A run killed after two committed entries, before it closed the set:
    // the journal holds both.
    pid_t Pid = fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        for (int i = 0; i < 2; i++)
            Add_Check(0, std::to_string(10 + i).c_str(), "010693", "5.00", "N", "committed");
        _exit(0);
    }
    int St = 0;
    ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
    const std::string J = File_Bytes(JOURNAL_FNAME);
    ASSERT_GT(J.size(), 400u);
    const std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);

    // Transactions begin at byte 128, behind the two generation slots.
    std::string Mid = J;
    Mid[128 + 40] ^= 0x10;
    // Both slots as a newer program writes them.
    std::string Newer = J;
    for (size_t Slot : {0, 64}) {
        if (Newer.substr(Slot, 4) != "JRNL")
            continue;
        Newer[Slot + 23] = 7;
        const std::uint32_t C = Crc(Newer.substr(Slot, 25));
        for (int K = 0; K < 4; K++)
            Newer[Slot + 25 + K] = static_cast<char>(C >> (8 * K));
    }
    struct Case {
        const char *Name;
        std::string Journal;
        bool OtherSet;
        const char *Check;  // what penwick-check says
        const char *Start;  // "" when the start takes it
    };
    const Case Cases[] = {
        // A crash while a third entry was written leaves the start of it.
        {"torn tail", J + J.substr(128, 60), false, "ok (it held changes a run committed", ""},
        {"damaged before the last whole entry", Mid, false, "damaged before its last whole entry",
         "is damaged before its last whole entry"},
        {"another data set", J, true, "belongs to another data set", "belongs to another data set"},
        {"newer program", Newer, false, "written by a newer version", "was written by a newer version"},
    };
    for (const Case &K : Cases) {
        SCOPED_TRACE(K.Name);
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
        {
            std::ofstream Out(JOURNAL_FNAME, std::ios::binary | std::ios::trunc);
            Out << K.Journal;
        }
        if (K.OtherSet) {
            AllFiles_T None{};
            Own_File_Write(None, SetIdentityFile, {1, 2, 3, 4, 5, 6, 7, 8});
        }
        const auto Before = Data_Set_Snapshot();
        Result R = Run_Check(TmpDir);
        EXPECT_TRUE(Has(R.Out, K.Check)) << R.Out;
        if (*K.Start == '\0') {
            // The check wrote the two committed entries into the files and
            // found them sound; the start then has them.
            EXPECT_EQ(R.Status, 0) << R.Out;
            EXPECT_EQ(bjpending(JOURNAL_FNAME), 0);
            int16_t Ok;
            Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
            EXPECT_EQ(AF.Checks->lsp->lshdr.reccnt, 4u);
            Close();
            continue;
        }
        EXPECT_EQ(Data_Set_Snapshot(), Before);
        EXPECT_EXIT(
            {
                try {
                    int16_t Ok;
                    Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
                } catch (const ui_script_end &) {
                    std::fprintf(stderr, "%s\n", ui_screen_text().c_str());
                    std::exit(1);
                }
                std::exit(0);
            },
            testing::ExitedWithCode(1), std::string("Journal Not Applied.*") + K.Start);
        EXPECT_EQ(Data_Set_Snapshot(), Before);
    }
}

// A journal that names a file outside DATA.DIR is refused as damage by
// the check as by the start: the file and the set stay as they are.
TEST_F(Check, AJournalNamingAFileOutsideTheSetIsRefused)
{
    const std::string Victim = TmpDir + "/victim";
    for (const std::string &Name : {std::string("DATA.DIR/../victim"), Victim}) {
        SCOPED_TRACE(Name);
        Put_Bytes(Victim, std::string(300, 'v'));
        Plant_Journal(Name);
        const auto Before = Data_Set_Snapshot();
        Result R = Run_Check(TmpDir);
        EXPECT_EQ(R.Status, 1) << R.Out;
        EXPECT_TRUE(Has(R.Out, "DATA.DIR/QZRJRNL.DAT: damaged before its last whole entry")) << R.Out;
        EXPECT_EQ(File_Bytes(Victim), std::string(300, 'v'));
        EXPECT_EQ(Data_Set_Snapshot(), Before);
        std::filesystem::remove(JOURNAL_FNAME);
    }
}

// The set's identity missing or damaged: a journal holding changes is not
// applied (it cannot be shown to be the set's own) and both are named;
// with nothing in the journal a missing identity is only noted, since the
// next start gives the set a new one.
TEST_F(Check, AMissingOrDamagedIdentityIsNamedAndAppliesNoJournal)
{
    const std::string Closed = TmpDir + "/closed";
    std::filesystem::copy("DATA.DIR", Closed);
    const pid_t Pid = fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) {
        int16_t Ok;
        Open_Data_Files(AD.Totals, AD.Header, AF, &Ok);
        Add_Check(0, "77", "010693", "7.00", "N", "before the kill");
        _exit(0);
    }
    int St = 0;
    ASSERT_EQ(waitpid(Pid, &St, 0), Pid);
    const std::string Killed = TmpDir + "/killed";
    std::filesystem::copy("DATA.DIR", Killed);
    struct Case {
        const char *Name;
        bool Damaged;
        const char *Line;
    };
    const Case Cases[] = {
        {"missing", false, "DATA.DIR/QZRSETID.DAT: missing"},
        {"damaged", true, "DATA.DIR/QZRSETID.DAT: damaged"},
    };
    for (const Case &K : Cases) {
        SCOPED_TRACE(K.Name);
        for (bool Pending : {true, false}) {
            SCOPED_TRACE(Pending ? "a journal to apply" : "nothing to apply");
            std::filesystem::remove_all("DATA.DIR");
            std::filesystem::copy(Pending ? Killed : Closed, "DATA.DIR");
            if (K.Damaged)
                Put_Bytes(SetIdentityFile.Name, File_Bytes(SetIdentityFile.Name).substr(0, 20));
            else
                std::filesystem::remove(SetIdentityFile.Name);
            const auto Before = Data_Set_Snapshot();
            Result R = Run_Check(TmpDir);
            EXPECT_TRUE(Has(R.Out, K.Line)) << R.Out;
            if (Pending) {
                EXPECT_EQ(R.Status, 1) << R.Out;
                EXPECT_TRUE(Has(R.Out, "DATA.DIR/QZRJRNL.DAT: not applied: it holds changes, but the data set's "
                                       "identity (DATA.DIR/QZRSETID.DAT) cannot be read"))
                    << R.Out;
                EXPECT_EQ(Data_Set_Snapshot(), Before);
                EXPECT_EQ(bjpending(JOURNAL_FNAME), 1);
            } else {
                EXPECT_EQ(R.Status, K.Damaged ? 1 : 0) << R.Out;
                EXPECT_TRUE(Has(R.Out, "the next start of the program gives the data set a new identity")) << R.Out;
            }
        }
    }
}

// A FIFO in place of the journal, the master file, a data file, an index
// or the identity is named as not a regular file, and so are a folder and
// a link in place of the journal; the check never waits on a FIFO
// (Run_Check ends one that would, and it fails).
TEST_F(Check, AFifoInPlaceOfAFileIsNamedWithoutWaiting)
{
    const std::string Saved = TmpDir + "/saved";
    std::filesystem::copy("DATA.DIR", Saved);
    enum Kind { FIFO, FOLDER, LINK };
    struct Case {
        const char *File;
        Kind What;
        const char *Line;
    };
    const Case Cases[] = {
        {"QZRJRNL.DAT", FIFO, "DATA.DIR/QZRJRNL.DAT: not a regular file"},
        {"QZRJRNL.DAT", FOLDER, "DATA.DIR/QZRJRNL.DAT: a folder, not a regular file"},
        {"QZRJRNL.DAT", LINK, "DATA.DIR/QZRJRNL.DAT: a symbolic link, not a regular file"},
        {"MASTER.DAT", FIFO, "DATA.DIR/MASTER.DAT: not a regular file"},
        {"QZRCKF.DAT", FIFO, "DATA.DIR/QZRCKF.DAT: not a regular file"},
        {"QZRCKI1.NDX", FIFO, "DATA.DIR/QZRCKI1.NDX: not a regular file"},
        {"QZRSETID.DAT", FIFO, "DATA.DIR/QZRSETID.DAT: not a regular file"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(std::string(C.File) + " " + std::to_string(C.What));
        std::filesystem::remove_all("DATA.DIR");
        std::filesystem::copy(Saved, "DATA.DIR");
        const std::string In = std::string("DATA.DIR/") + C.File;
        std::filesystem::remove(In);
        if (C.What == FIFO)
            ASSERT_EQ(mkfifo(In.c_str(), 0600), 0);
        else if (C.What == FOLDER)
            std::filesystem::create_directory(In);
        else
            std::filesystem::create_symlink(Saved + "/QZRCKF.DAT", In);
        Result R = Run_Check(TmpDir);
        EXPECT_EQ(R.Status, 1) << R.Out;
        EXPECT_TRUE(Has(R.Out, C.Line)) << R.Out;
    }
}

}  // namespace
