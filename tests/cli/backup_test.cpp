// penwick backup [--to DIR [--encrypt ...]]: a backup, its copy checked in
// the folder, the passphrase from a descriptor or a file, and every error
// with its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "store/fileio.h"
#include "store/offsite.h"
#include "store/ownfile.h"
#include "store/syncguard.h"
#include "tests/tempdir.h"

namespace fs = std::filesystem;

namespace {

// Runs the backup subcommand in forked children and checks the exit status, the text of both
// output streams and the folders left behind. Penwick forks, the child writes to cli.out and
// cli.err, and the parent waits for it before Slurp reads both files into a Ran_T. Paths are
// relative, so the test and its children have to share one working directory. A test that expects
// a backup to succeed calls Make_Set first; the usage test leaves it out to meet the missing set.
struct Ran_T {
    int Status = -1;
    std::string Out, Err;
};

// A file that cannot be opened reads as an empty string, so a missing output file shows up as a
// failed text check.
std::string Slurp(const std::string &P)
{
    std::ifstream In(P, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Runs penwick ARGS... in a child (a refusal may end it with exit).
Ran_T Penwick(std::vector<std::string> Args)
{
    // The child gets a copy of whatever is still buffered here and flushes it too, so without this
    // line earlier test output would appear twice.
    std::fflush(nullptr);
    const pid_t Pid = fork();
    if (Pid == 0) {
        std::FILE *Out = std::fopen("cli.out", "w");
        std::FILE *Err = std::fopen("cli.err", "w");
        std::vector<char *> Argv;
        static std::string Name = "penwick";
        Argv.push_back(Name.data());
        for (std::string &A : Args)
            Argv.push_back(A.data());
        // The closing null is not an argument, hence the size less one passed to Cli_Main.
        Argv.push_back(nullptr);
        CliIo_T Io{Out, Err};
        // A refusal by the open ends the process with exit: the streams
        // are flushed then too.
        const int S = Cli_Main(static_cast<int>(Argv.size()) - 1, Argv.data(), 1, Io);
        // _exit does not flush stdio, so the text still buffered for cli.out and cli.err would be
        // lost without this.
        std::fflush(nullptr);
        _exit(S);
    }
    int St = 0;
    waitpid(Pid, &St, 0);
    Ran_T R;
    // A child killed by a signal gives -1, which no real exit status (0 to 255) can equal.
    R.Status = WIFEXITED(St) ? WEXITSTATUS(St) : -1;
    R.Out = Slurp("cli.out");
    R.Err = Slurp("cli.err");
    return R;
}

class CliBackup : public testing::Test {
protected:
    testdir::TempDir Dir;
    void SetUp() override
    {
        // The children inherit this environment, so a value from the tester's shell would
        // otherwise reach the command.
        unsetenv("PENWICK_BACKUP_DIR");
        fs::create_directory("usb");
    }
    // Makes the set in a child, so nothing Create_Data_Files opens or keeps in memory stays in the
    // test process.
    void Make_Set()
    {
        const pid_t Pid = fork();
        if (Pid == 0) {
            Create_Data_Files();
            _exit(0);
        }
        int St;
        waitpid(Pid, &St, 0);
        ASSERT_TRUE(fs::exists(MASTER_FNAME));
    }
};

TEST_F(CliBackup, UsageErrorsAndAMissingSet)
{
    struct Case_T {
        std::vector<std::string> Args;
        int Status;
        const char *Says;
    };
    const Case_T Cases[] = {
        {{"backup", "--encrypt"}, CLI_USAGE, "go with --to"},
        {{"backup", "--passphrase-file", "p"}, CLI_USAGE, "go with --to"},
        {{"backup", "--to", "usb", "--encrypt"}, CLI_USAGE, "--passphrase-fd"},
        {{"backup", "--to", "usb", "--passphrase-fd", "0"}, CLI_USAGE, "--encrypt takes"},
        {{"backup", "--to", "usb", "--encrypt", "--passphrase-fd", "x"}, CLI_USAGE, "descriptor number"},
        {{"backup", "--to", "usb", "--encrypt", "--passphrase-fd", "0", "--passphrase-file", "p"}, CLI_USAGE, "one of"},
        {{"backup", "--to", ""}, CLI_USAGE, "needs a folder"},
        {{"backup", "extra"}, CLI_USAGE, ""},
        {{"backup"}, CLI_FAILED, "no data set here"},
    };
    for (const Case_T &C : Cases) {
        SCOPED_TRACE(C.Args.back());
        const Ran_T R = Penwick(C.Args);
        EXPECT_EQ(R.Status, C.Status) << R.Err;
        EXPECT_NE(R.Err.find(C.Says), std::string::npos) << R.Err;
    }
    const Ran_T H = Penwick({"backup", "--help"});
    EXPECT_EQ(H.Status, CLI_DONE);
    EXPECT_NE(H.Out.find("--passphrase-file FILE"), std::string::npos) << H.Out;
}

TEST_F(CliBackup, ABackupAndItsCopyPlainAndEncrypted)
{
    Make_Set();
    Ran_T R = Penwick({"backup"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    EXPECT_EQ(R.Out.rfind("BACKUP.DIR/", 0), 0u) << R.Out;

    R = Penwick({"backup", "--to", "usb"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    // The copy's path is the second line of the output, without its newline. For "AB\nCD\n" the
    // newline is at 2 and the size is 6, so 6 - 2 - 2 = 2 characters are taken from position 3:
    // "CD".
    const std::string Plain = R.Out.substr(R.Out.find('\n') + 1, R.Out.size() - R.Out.find('\n') - 2);
    EXPECT_TRUE(fs::is_directory(Plain)) << R.Out;
    EXPECT_EQ(Offsite_Verify(Plain, {}), "");

    // The unnamed stream is closed at the end of the statement, so the whole line is on file
    // before the child opens it.
    std::ofstream("pass") << "a passphrase of mine\n";
    R = Penwick({"backup", "--to", "usb", "--encrypt", "--passphrase-file", "pass"});
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    const std::string Enc = R.Out.substr(R.Out.find('\n') + 1, R.Out.size() - R.Out.find('\n') - 2);
    EXPECT_TRUE(Offsite_Is_Encrypted(Enc)) << R.Out;
    const char P[] = "a passphrase of mine";
    EXPECT_EQ(Offsite_Verify(Enc, {P, sizeof P - 1}), "");
    EXPECT_EQ(Offsite_Verify(Enc, {"other", 5}), "the passphrase is wrong");

    // From a descriptor: the first line of a pipe.
    int Fds[2];
    ASSERT_EQ(pipe(Fds), 0);
    // The 17 bytes are 12 for the first line and 5 for the second; only the first, without its
    // newline, must become the passphrase.
    ASSERT_EQ(write(Fds[1], "from a pipe\nmore\n", 17), 17);
    close(Fds[1]);
    R = Penwick({"backup", "--to", "usb", "--encrypt", "--passphrase-fd", std::to_string(Fds[0])});
    close(Fds[0]);
    ASSERT_EQ(R.Status, CLI_DONE) << R.Err;
    const std::string Piped = R.Out.substr(R.Out.find('\n') + 1, R.Out.size() - R.Out.find('\n') - 2);
    EXPECT_EQ(Offsite_Verify(Piped, {"from a pipe", 11}), "");

    // An empty passphrase, a folder that is not there.
    std::ofstream("empty") << "\n";
    R = Penwick({"backup", "--to", "usb", "--encrypt", "--passphrase-file", "empty"});
    EXPECT_EQ(R.Status, CLI_FAILED);
    EXPECT_NE(R.Err.find("the passphrase is empty"), std::string::npos) << R.Err;
    R = Penwick({"backup", "--to", "nowhere"});
    EXPECT_EQ(R.Status, CLI_FAILED);
    EXPECT_NE(R.Err.find("does not exist"), std::string::npos) << R.Err;
}

TEST_F(CliBackup, ASetInUseHereOrOnAnotherComputerIsRefused)
{
    Make_Set();
    {
        // flock belongs to the open directory and not to the process, so the child's own open
        // conflicts with this lock although it inherits Lock.
        const int Lock = open(DATA_DIR, O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(flock(Lock, LOCK_EX | LOCK_NB), 0);
        const Ran_T R = Penwick({"backup"});
        // The child has exited by now, so this close frees the lock and the second half meets the
        // marker alone.
        close(Lock);
        EXPECT_EQ(R.Status, CLI_FAILED);
        EXPECT_NE(R.Err.find("Data Set In Use"), std::string::npos) << R.Err;
    }
    std::vector<uint8_t> M;
    const std::string Host = "attic-desktop";
    // The marker is built by hand: a 16-bit length (13 here) and the host name, three 32-bit
    // values, then a length of 4 and its four characters.
    Own_Put16(M, static_cast<uint16_t>(Host.size()));
    M.insert(M.end(), Host.begin(), Host.end());
    for (uint32_t V : {77u, 1767225600u, 0u})
        Own_Put32(M, V);
    Own_Put16(M, 4);
    M.insert(M.end(), {'f', 'e', 'e', 'd'});
    AllFiles_T None{};
    Own_File_Write(None, HostMarkerFile, M);
    const Ran_T R = Penwick({"backup"});
    EXPECT_EQ(R.Status, CLI_FAILED);
    EXPECT_NE(R.Err.find("Data Set In Use"), std::string::npos) << R.Err;
    EXPECT_NE(R.Err.find("attic-desktop"), std::string::npos) << R.Err;
    EXPECT_FALSE(fs::exists("BACKUP.DIR")) << "nothing made";
}

}  // namespace
