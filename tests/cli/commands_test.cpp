// The subcommands on a data set made for each test: balance, export and
// import with their errors, and reads beside a running program that
// commits in a loop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "cli/data.h"
#include "engine/blkfile/bjrnl.h"
#include "store/backup.h"
#include "store/fileio.h"
#include "store/import.h"
#include "store/readseq.h"
#include "tests/tempdir.h"
#include "types/totals.h"

namespace {

// Checks the subcommands by calling Cli_Main inside the test process, with temporary files as its
// streams, and comparing status and text. A second process is forked where a test needs another
// program at work: Hold_Open keeps the set open until End kills it, and Commit_In_A_Loop commits
// without pause and reports through a pipe. Tests that read the set directly keep one order:
// Cli_Main_Begin, the open inside a try that catches CliReadDone_T, then Cli_Main_End, whose
// answer may require the process to exit. The fixture makes a new set and feb.qif before each
// test.
struct Ran_T {
    int Status;
    std::string Out, Err;
};

// Reads the stream from its start, wherever the writing left off, and leaves it open; the caller
// closes it.
std::string Slurp(std::FILE *F)
{
    std::fflush(F);
    std::rewind(F);
    std::string S;
    char B[4096];
    size_t N;
    while ((N = std::fread(B, 1, sizeof B, F)) > 0)
        S.append(B, N);
    return S;
}

// penwick WORDS... in this process, its output gathered.
Ran_T Penwick(std::vector<std::string> Words)
{
    // The program name goes in before any pointer is taken, since the insertion moves the strings
    // and would leave earlier pointers dangling.
    Words.insert(Words.begin(), "penwick");
    std::vector<char *> Argv;
    for (std::string &W : Words)
        Argv.push_back(W.data());
    Argv.push_back(nullptr);
    std::FILE *Out = std::tmpfile(), *Err = std::tmpfile();
    CliIo_T Io{Out, Err};
    Ran_T R;
    R.Status = Cli_Main(static_cast<int>(Words.size()), Argv.data(), 1, Io);
    R.Out = Slurp(Out);
    R.Err = Slurp(Err);
    std::fclose(Out);
    std::fclose(Err);
    return R;
}

void Write_File(const std::string &Name, const std::string &Text)
{
    std::ofstream(Name, std::ios::binary) << Text;
}

// The three amounts add up to -12.50 + 1000.00 - 40.00 = 947.50, the total the import tests
// expect. Two rows fall in February and one in March.
const std::string Qif = "!Type:Bank\n"
                        "D02/05/2026\nT-12.50\nN101\nPCafe Rouge\n^\n"
                        "D02/10/2026\nT1,000.00\nPSalary\n^\n"
                        "D03/12/2026\nT-40.00\nPATM Main St\n^\n";

bool Has(const std::string &S, const std::string &Part)
{
    return S.find(Part) != std::string::npos;
}

// Opens the set for changes in a child that keeps it open until killed.
pid_t Hold_Open()
{
    std::fflush(nullptr);
    int P[2];
    if (pipe(P) != 0)
        std::abort();
    const pid_t Pid = fork();
    if (Pid == 0) {
        close(P[0]);
        Totals_T T{};
        Header_T H{};
        AllFiles_T F{};
        int16_t Ok = 0;
        Open_Data_Files(T, H, F, &Ok);
        (void)!write(P[1], "x", 1);
        // pause returns after a handled signal, so the loop is what keeps the set open until the
        // kill.
        for (;;)
            pause();
    }
    // With the parent's writing end closed, the read below returns at once if the child dies
    // before its byte, instead of waiting forever.
    close(P[1]);
    // The byte is sent after Open_Data_Files returns, so once it has arrived the caller can count
    // on the set being open.
    char C;
    (void)!read(P[0], &C, 1);
    close(P[0]);
    return Pid;
}

// SIGKILL cannot be caught, so the child gets no chance to close the set. The wait makes sure its
// files and locks are released before the test goes on.
void End(pid_t Pid)
{
    kill(Pid, SIGKILL);
    int St;
    waitpid(Pid, &St, 0);
}

class Cli : public testing::Test {
protected:
    testdir::TempDir Dir;
    void SetUp() override
    {
        Create_Data_Files();
        Write_File("feb.qif", Qif);
    }
};

TEST_F(Cli, BalanceListsEveryAccountAndItsErrors)
{
    Ran_T R = Penwick({"balance"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    EXPECT_TRUE(Has(R.Out, "C:0\tJohn's Checking\tbalance 0.00\tcleared 0.00\n")) << R.Out;
    EXPECT_TRUE(Has(R.Out, "E:1\tEntertainment\ttotal 0.00\tpaid 0.00\tunpaid 0.00\n")) << R.Out;
    EXPECT_TRUE(Has(R.Out, "A:0\tJohn's Savings\ttotal 0.00\n")) << R.Out;
    // Two accounts each of the types A, C and E, one line per account.
    EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 6);

    R = Penwick({"balance", "--names"});
    EXPECT_EQ(R.Out, "A:0\nA:1\nC:0\nC:1\nE:0\nE:1\n");
    // The type letter is taken in lower case too, and printed in upper case.
    R = Penwick({"balance", "-a", "c:1"});
    EXPECT_EQ(R.Out, "C:1\tJane's Checking\tbalance 0.00\tcleared 0.00\n");

    struct Bad_T {
        std::vector<std::string> Words;
        int Status;
        const char *Says;
    };
    // A malformed account or an unknown type is a usage error, while a well-formed one that the
    // set does not have (C:9) is a failure. A missing directory counts as usage.
    const Bad_T Bad[] = {
        {{"balance", "--account", "X:1"}, CLI_USAGE, "not an account"},
        {{"balance", "--account"}, CLI_USAGE, "needs TYPE:NO"},
        {{"balance", "extra"}, CLI_USAGE, "unexpected 'extra'"},
        {{"balance", "--frob"}, CLI_USAGE, "unknown option"},
        {{"balance", "--account", "C:9"}, CLI_FAILED, "no account C:9"},
        {{"balance", "-d", "/nonexistent-penwick"}, CLI_USAGE, "no such directory"},
    };
    for (const Bad_T &B : Bad) {
        R = Penwick(B.Words);
        EXPECT_EQ(R.Status, B.Status) << B.Words.back();
        EXPECT_TRUE(Has(R.Err, B.Says)) << R.Err;
        // A refused command leaves standard output empty, so a script reading it never takes an
        // error for data.
        EXPECT_EQ(R.Out, "");
    }
    R = Penwick({"balance", "--help"});
    EXPECT_EQ(R.Status, CLI_DONE);
    EXPECT_TRUE(Has(R.Out, "Usage: penwick balance") && Has(R.Out, "--names") && Has(R.Out, "Exit status"));
}

// The steps build on each other: the dry run must leave the totals at zero, the import moves them,
// and the second dry run relies on the identifiers the import recorded.
TEST_F(Cli, ImportPlansWritesAndKnowsWhatCameBefore)
{
    Ran_T R = Penwick({"import", "--dry-run", "feb.qif"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    EXPECT_TRUE(Has(R.Out, "2026-02-05\t-12.50\t101\tCafe Rouge\tnew check\n")) << R.Out;
    // The file's 1,000.00 is printed without its comma, and a row with no check number keeps the
    // empty column, hence the two tabs.
    EXPECT_TRUE(Has(R.Out, "2026-02-10\t1000.00\t\tSalary\tnew deposit\n")) << R.Out;
    EXPECT_TRUE(Has(R.Out, "3 transactions: 3 new, 0 matched, 0 not imported")) << R.Out;
    EXPECT_EQ(Penwick({"balance", "-a", "C:0"}).Out, "C:0\tJohn's Checking\tbalance 0.00\tcleared 0.00\n");

    R = Penwick({"import", "feb.qif"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    EXPECT_TRUE(Has(R.Out, "3 entries added, 0 entries marked cleared.")) << R.Out;
    // -12.50 + 1000.00 - 40.00 = 947.50, and the cleared total equals the balance because imported
    // entries come in as cleared.
    EXPECT_EQ(Penwick({"balance", "-a", "C:0"}).Out, "C:0\tJohn's Checking\tbalance 947.50\tcleared 947.50\n");

    R = Penwick({"import", "-n", "feb.qif"});
    EXPECT_TRUE(Has(R.Out, "duplicate (imported before)")) << R.Out;
    EXPECT_TRUE(Has(R.Out, "3 transactions: 0 new, 0 matched, 3 not imported")) << R.Out;

    // Into another account: its own totals follow.
    R = Penwick({"import", "--account", "C:1", "feb.qif"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    // Duplicates are judged account by account: the file already imported into C:0 is new to C:1,
    // and importing it there must leave C:0 as it was.
    EXPECT_EQ(Penwick({"balance", "-a", "C:1"}).Out, "C:1\tJane's Checking\tbalance 947.50\tcleared 947.50\n");
    EXPECT_EQ(Penwick({"balance", "-a", "C:0"}).Out, "C:0\tJohn's Checking\tbalance 947.50\tcleared 947.50\n");

    // Into a savings account: one entry a row, its total following.
    R = Penwick({"import", "-n", "--account", "A:1", "feb.qif"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    EXPECT_TRUE(Has(R.Out, "\tCafe Rouge\tnew entry\n")) << R.Out;
    R = Penwick({"import", "--account", "A:1", "feb.qif"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    EXPECT_TRUE(Has(R.Out, "3 entries added")) << R.Out;
    EXPECT_EQ(Penwick({"balance", "-a", "A:1"}).Out, "A:1\tJane's Savings\ttotal 947.50\n");
    EXPECT_TRUE(Has(Penwick({"import", "-n", "-a", "A:1", "feb.qif"}).Out, "0 new, 0 matched, 3 not imported"));

    Write_File("bad.qif", "!Type:Bank\nDnot a date\nT1\n^\n");
    struct Bad_T {
        std::vector<std::string> Words;
        int Status;
        const char *Says;
    };
    // E:0 is turned down for its type, as usage, whereas L:0 is of a type that can take an import
    // but names no account in this set, so it fails later.
    const Bad_T Bad[] = {
        {{"import"}, CLI_USAGE, "missing FILE"},
        {{"import", "a", "b"}, CLI_USAGE, "unexpected 'b'"},
        {{"import", "--account", "E:0", "feb.qif"}, CLI_USAGE, "checking, asset or liability account"},
        {{"import", "--account", "C:7", "feb.qif"}, CLI_FAILED, "no account C:7"},
        {{"import", "--account", "L:0", "feb.qif"}, CLI_FAILED, "no account L:0"},
        {{"import", "missing.qif"}, CLI_FAILED, "nothing was imported"},
        {{"import", "bad.qif"}, CLI_FAILED, "nothing was imported"},
    };
    for (const Bad_T &B : Bad) {
        R = Penwick(B.Words);
        EXPECT_EQ(R.Status, B.Status) << B.Words.back() << R.Err;
        EXPECT_TRUE(Has(R.Err, B.Says)) << R.Err;
    }
}

TEST_F(Cli, ExportToStandardOutputAndToAFile)
{
    ASSERT_EQ(Penwick({"import", "feb.qif"}).Status, CLI_DONE);
    Ran_T R = Penwick({"export", "csv"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    // One heading line and three entries.
    EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 4) << R.Out;
    EXPECT_TRUE(Has(R.Out, "Salary")) << R.Out;
    // Both ways of writing a date are accepted. The range drops 5 February and 12 March, which
    // leaves the heading and the row of 10 February.
    R = Penwick({"export", "csv", "--from", "2026-02-06", "--to", "20260228"});
    EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 2) << R.Out;
    EXPECT_TRUE(Has(R.Out, "Salary") && !Has(R.Out, "Cafe") && !Has(R.Out, "ATM")) << R.Out;
    // Nothing was imported into C:1, so the heading stands alone.
    R = Penwick({"export", "csv", "--account", "C:1"});
    EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 1) << R.Out;
    R = Penwick({"export", "journal", "-o", "-"});
    EXPECT_EQ(R.Status, CLI_DONE);
    EXPECT_TRUE(Has(R.Out, "2026-02-10") && Has(R.Out, "Salary")) << R.Out;

    R = Penwick({"export", "journal", "-o", "out.journal"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    EXPECT_EQ(R.Out, "");
    std::ifstream In("out.journal");
    std::stringstream S;
    S << In.rdbuf();
    // The file must hold exactly what the same export sends to standard output.
    EXPECT_EQ(S.str(), Penwick({"export", "journal"}).Out);

    struct Bad_T {
        std::vector<std::string> Words;
        int Status;
        const char *Says;
    };
    // 2026-02-30 has the form of a date but is no day of the calendar, and a range that ends
    // before it starts is also usage. The last two cases are good command lines whose output file
    // is refused.
    const Bad_T Bad[] = {
        {{"export"}, CLI_USAGE, "missing csv|journal"},
        {{"export", "xml"}, CLI_USAGE, "csv or journal"},
        {{"export", "csv", "--from", "2026-02-30"}, CLI_USAGE, "not a date"},
        {{"export", "csv", "--from", "2026-03-01", "--to", "2026-02-01"}, CLI_USAGE, "comes before"},
        {{"export", "csv", "--account", "Q"}, CLI_USAGE, "not an account"},
        {{"export", "csv", "--account", "E:5"}, CLI_FAILED, "no account E:5"},
        {{"export", "csv", "-o", "DATA.DIR/x.csv"}, CLI_FAILED, "nothing was written"},
        {{"export", "csv", "-o", "nodir/x.csv"}, CLI_FAILED, "nothing was written"},
    };
    for (const Bad_T &B : Bad) {
        R = Penwick(B.Words);
        EXPECT_EQ(R.Status, B.Status) << B.Words.back() << R.Err;
        EXPECT_TRUE(Has(R.Err, B.Says)) << R.Err;
    }
    // The refusal has to come before the file is created inside the data directory.
    EXPECT_FALSE(std::ifstream("DATA.DIR/x.csv").good());
}

TEST_F(Cli, BesideARunningProgramReadsWorkAndChangesAreRefused)
{
    const pid_t P = Hold_Open();
    Ran_T R = Penwick({"balance", "-a", "C:0"});
    EXPECT_EQ(R.Status, CLI_DONE) << R.Err;
    EXPECT_EQ(R.Out, "C:0\tJohn's Checking\tbalance 0.00\tcleared 0.00\n");
    EXPECT_EQ(Penwick({"export", "csv"}).Status, CLI_DONE);
    // A dry run only reads, so it works beside the other process; the same import without -n needs
    // the set for changes and is refused.
    EXPECT_EQ(Penwick({"import", "-n", "feb.qif"}).Status, CLI_DONE);
    R = Penwick({"import", "feb.qif"});
    EXPECT_EQ(R.Status, CLI_FAILED);
    EXPECT_TRUE(Has(R.Err, "Data Set In Use")) << R.Err;
    // The kill leaves the journal pending, the state the rest of the test depends on.
    End(P);
    // Killed with the set open: the journal's changes are in the files
    // (they were written in place), but nothing says so without the
    // program; a read is refused until a start or penwick-check.
    ASSERT_EQ(bjpending(JOURNAL_FNAME), 1);
    R = Penwick({"balance"});
    EXPECT_EQ(R.Status, CLI_FAILED);
    EXPECT_TRUE(Has(R.Err, "did not end properly")) << R.Err;
    EXPECT_EQ(R.Out, "");
    // The refused read must leave the journal as pending as it found it.
    EXPECT_EQ(bjpending(JOURNAL_FNAME), 1) << "a read wrote the journal's changes in";
    // This import opens the set for changes, which settles the journal, so the balance after it is
    // answered again.
    EXPECT_EQ(Penwick({"import", "feb.qif"}).Status, CLI_DONE);
    EXPECT_EQ(Penwick({"balance"}).Status, CLI_DONE);
}

TEST_F(Cli, ACounterThatCannotBeReadRefusesTheReadAtOnce)
{
    // Opening a fifo to read normally blocks until a writer comes, so a reader that simply opened
    // the counter would hang here. mkfifo also needs the name to be free, and it is, because
    // Create_Data_Files makes no counter.
    ASSERT_EQ(mkfifo(READSEQ_FNAME, 0600), 0);
    const auto Start = std::chrono::steady_clock::now();
    Ran_T R = Penwick({"balance"});
    EXPECT_EQ(R.Status, CLI_FAILED);
    EXPECT_TRUE(Has(R.Err, "QZRREAD.SEQ cannot be read")) << R.Err;
    EXPECT_EQ(R.Out, "");
    // The bound tells a refusal at once from a read that waits or goes through long retries first.
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(3));
}

TEST_F(Cli, AChangeInsideAReadIsRefused)
{
    std::FILE *Out = std::tmpfile(), *Err = std::tmpfile();
    CliIo_T Io{Out, Err};
    int Status = CLI_DONE;
    // Cli_Main is not called here, so the test has to open and close the bracket itself around the
    // work on the set.
    Cli_Main_Begin();
    try {
        CliData_T D;
        // Declared after D and so destroyed before it, also when an exception leaves the block,
        // which means the hold ends before Cli_Main_End is called.
        CliDataHold_T Hold{D};
        Status = Cli_Open_Read(D, "test", Io);
        if (Status == CLI_DONE) {
            CliData_T W;
            CliDataHold_T HoldW{W};
            Status = Cli_Open_Write(W, "test", Io);
        }
    } catch (const CliReadDone_T &Done) {
        // The status comes either from an open's return value or inside this exception, and both
        // ways end in the same variable.
        Status = Done.Status;
    }
    // When the answer is true, this process has to end here with Status and must not go on to the
    // checks. _exit flushes nothing, so the text in Out and Err is written first.
    if (Cli_Main_End()) {
        std::fflush(nullptr);
        _exit(Status);
    }
    EXPECT_EQ(Status, CLI_FAILED);
    EXPECT_TRUE(Has(Slurp(Err), "a change cannot be made inside a read"));
    std::fclose(Out);
    std::fclose(Err);
    // A pending journal would mean that the second open had got as far as opening the set for
    // changes.
    EXPECT_EQ(bjpending(JOURNAL_FNAME), 0) << "the set was opened for changes";
}

TEST_F(Cli, TheReadersCounterIsMadeByTheProgramAndLeftOutOfBackups)
{
    // Create_Data_Files alone does not make the counter; the open for changes below does.
    EXPECT_FALSE(std::filesystem::exists(READSEQ_FNAME));
    Totals_T T{};
    Header_T H{};
    AllFiles_T F{};
    int16_t Ok = 0;
    Open_Data_Files(T, H, F, &Ok);
    EXPECT_TRUE(std::filesystem::exists(READSEQ_FNAME));
    EXPECT_TRUE(Store_Seq_Writer_Running());
    std::string Path, Err;
    // The backup is taken while the set is open and the counter exists, so its absence from the
    // copy shows that it was left out.
    ASSERT_TRUE(Backup_Create(F, BK_USER, &Path, &Err)) << Err;
    Close_Data_Files(T, H, F);
    EXPECT_FALSE(Store_Seq_Writer_Running());
    EXPECT_TRUE(std::filesystem::exists(Path + "/DATA.DIR/MASTER.DAT"));
    EXPECT_FALSE(std::filesystem::exists(Path + "/DATA.DIR/QZRREAD.SEQ"));
    // The backup checks whole, the counter being no file of the set.
    EXPECT_EQ(Backup_Verify(Path, &Err), 0) << Err;
}

// The writer: imports of one deposit after another, each one commit of
// entries and the account's totals, until killed; what it waited for
// readers goes to Fd after each commit.
[[noreturn]] void Commit_In_A_Loop(int Fd)
{
    Totals_T T{};
    Header_T H{};
    AllFiles_T F{};
    int16_t Ok = 0;
    Open_Data_Files(T, H, F, &Ok);
    // The totals that this import has no use for need somewhere to point, and these three stand in
    // for them.
    static int32_t None[3];
    const int At = Locate_Account(F, 0, 'C');
    // The first two pointers lead to the account's own stored totals, so applying the plan changes
    // the very numbers the reader compares with the entries.
    Totals_T Mine{&F.AllAccounts[At]->Total1, &F.AllAccounts[At]->Total2, &None[0], &None[1], &None[2]};
    for (int I = 0;; ++I) {
        Imp_Txn_T Txn;
        // A new identifier each round keeps the deposit from being taken for a duplicate, so every
        // round adds one entry.
        Txn.Id = "loop" + std::to_string(I);
        Txn.Year = 2026;
        Txn.Month = 1 + I % 12;
        // The day stays within 1 to 28 and is valid in every month: I = 30 gives month 1 + 6 = 7
        // and day 1 + 2 = 3.
        Txn.Day = 1 + I % 28;
        Txn.Cents = 100 + I;
        Txn.Kind = IMP_DEPOSIT;
        Txn.Payee = "Loop";
        // Read anew each round, since the plan and its applying both need the entries as the last
        // commit left them.
        const std::vector<Entry_T> E = Imp_Account_Entries(F, 0);
        Imp_Apply(Mine, F, 0, Imp_Plan({Txn}, E, {}), E);
        const StoreSeqStats_T S = Store_Seq_Stats();
        // 24 bytes, small enough for a pipe to take in one piece, so the reader gets whole
        // messages.
        uint64_t Msg[3] = {S.Writes, S.LongestWait, S.GaveUp};
        (void)!write(Fd, Msg, sizeof Msg);
    }
}

// The parameter is the number of tries a read makes in place. With 0, reads go straight to a copy.
class CliBeside : public Cli, public testing::WithParamInterface<int> {};

// Reads in place with their tries, and every read from a copy made under
// the lock.
INSTANTIATE_TEST_SUITE_P(Tries, CliBeside, testing::Values(3, 0));

// The parent reads the set for four seconds while a child commits to it, and each finished read
// must find totals, entries and identifiers that agree. After that it checks the writer's own
// figures and that no copy is left in the temporary folder.
TEST_P(CliBeside, AReaderBesideAWriterCommittingInALoopAlwaysSeesTheSetWhole)
{
    Cli_Set_Read_Tries(GetParam());
    // Puts the tries back on every way out, a failed ASSERT included, so that later tests do not
    // run with this one's setting.
    struct Restore_T {
        ~Restore_T() { Cli_Set_Read_Tries(3); }
    } Restore;
    // The copies go to a folder of the test's own, to be seen gone.
    const std::string Tmp = Dir.Path + "/tmp";
    ASSERT_EQ(mkdir(Tmp.c_str(), 0700), 0);
    const char *WasTmp = std::getenv("TMPDIR");
    // The text is copied because setenv may invalidate what getenv returned; WasTmp itself is used
    // afterwards only to tell set from unset.
    const std::string Was = WasTmp != nullptr ? WasTmp : "";
    setenv("TMPDIR", Tmp.c_str(), 1);
    int P[2];
    ASSERT_EQ(pipe(P), 0);
    std::fflush(nullptr);
    const pid_t W = fork();
    if (W == 0) {
        close(P[0]);
        Commit_In_A_Loop(P[1]);
    }
    close(P[1]);
    uint64_t Msg[3] = {0, 0, 0};
    // Waits for the first commit, so the reads start with the writer at work and an entry in the
    // account. If the child dies early the read comes up short and the test fails instead of
    // hanging.
    ASSERT_EQ(read(P[0], Msg, sizeof Msg), static_cast<ssize_t>(sizeof Msg));

    // Each read compares the account's stored totals with the sum of its
    // entries, and the entries' count with the identifiers imported.
    int Whole = 0, Reads = 0;
    // The counts run on for the whole process, so the test uses the differences between this and
    // the figures taken after the loop.
    const CliReadStats_T Before = Cli_Read_Stats();
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < Until) {
        std::FILE *Out = std::tmpfile(), *Err = std::tmpfile();
        CliIo_T Io{Out, Err};
        int Status = CLI_FAILED;
        Cli_Main_Begin();
        try {
            CliData_T D;
            CliDataHold_T Hold{D};
            Status = Cli_Open_Read(D, "test", Io);
            if (Status == CLI_DONE) {
                int64_t T1 = 0, T2 = 0;
                // Adds the totals up from the entries, to be held against the stored Total1 and
                // Total2.
                Account_Totals64(D.AllFiles, 0, 'C', &T1, &T2);
                const AccountFileRec_T &A = *D.AllFiles.AllAccounts[Locate_Account(D.AllFiles, 0, 'C')];
                const size_t N = Imp_Account_Entries(D.AllFiles, 0).size();
                const size_t Known = Imp_Known_Ids(0).size();
                // The verdict goes out as text because a process that ends at Cli_Main_End cannot
                // hand its variables back. N must equal Known, as each commit adds one entry and
                // one identifier; a set caught halfway differs in one of the three comparisons.
                std::fprintf(Io.Out, "%s %lld %lld %zu\n",
                             T1 == A.Total1 && T2 == A.Total2 && N == Known ? "whole" : "TORN",
                             static_cast<long long>(T1), static_cast<long long>(A.Total1), N);
            }
        } catch (const CliReadDone_T &Done) {
            Status = Done.Status;
        }
        // As in the test above, a true answer ends this process here, after its output is flushed,
        // so that it never runs the loop a second time.
        if (Cli_Main_End()) {
            std::fflush(nullptr);
            _exit(Status);
        }
        const std::string O = Slurp(Out), E = Slurp(Err);
        std::fclose(Out);
        std::fclose(Err);
        ++Reads;
        if (Status == CLI_DONE) {
            EXPECT_EQ(O.rfind("whole ", 0), 0u) << O;
            Whole += O.rfind("whole ", 0) == 0;
        } else {
            // Only the refusal after every try may end a read.
            EXPECT_TRUE(Has(E, "at every try")) << E;
        }
    }
    const CliReadStats_T After = Cli_Read_Stats();
    // The writer has to be dead before its pipe is drained below, or that loop would not come to
    // an end.
    End(W);
    if (WasTmp != nullptr)
        setenv("TMPDIR", Was.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(std::filesystem::is_empty(Tmp)) << "a copy of the set was left behind";
    // With no tries in place, every try has to be one made from a copy.
    if (GetParam() == 0) {
        EXPECT_EQ(After.Copies - Before.Copies, After.Tries - Before.Tries);
    }
    uint64_t Last[3] = {0, 0, 0};
    // Keeps the last whole message, which has the writer's final figures. The end of the pipe
    // stops the loop, as no writing end is open any more.
    while (read(P[0], Msg, sizeof Msg) == static_cast<ssize_t>(sizeof Msg))
        std::copy(Msg, Msg + 3, Last);
    close(P[0]);
    EXPECT_GT(Whole, 0);
    EXPECT_GT(Last[0], 20u) << "the writer hardly committed";
    // The writer never waited on a reader longer than its bound.
    EXPECT_LE(Last[1], static_cast<uint64_t>(STORE_SEQ_WAIT_MS) * 1000 + 50000);
    // The waits are in microseconds, which is why the bound above turns milliseconds into them and
    // adds 50 ms of slack.
    std::printf("reads %d whole %d, tries %lu dropped %lu copies %lu; writer commits %llu, longest wait %llu us, gave "
                "up %llu\n",
                Reads, Whole, After.Tries - Before.Tries, After.Moved - Before.Moved, After.Copies - Before.Copies,
                static_cast<unsigned long long>(Last[0]), static_cast<unsigned long long>(Last[1]),
                static_cast<unsigned long long>(Last[2]));
}

}  // namespace
