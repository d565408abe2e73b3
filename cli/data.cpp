// Opening the data set for a subcommand.  A read runs beside a running
// program without a lock: inside Cli_Main it runs in a process of its own
// between two marks of the sequence of store/readseq.h, and what it wrote
// is passed on only when no write of the program's crossed it; otherwise
// it is dropped and the read made again (the last time holding the
// sequence's shared lock, which the program waits for only briefly).
#include "cli/data.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "store/fileio.h"
#include "store/notice.h"
#include "store/readseq.h"
#include "store/userfile.h"

namespace {

CliIo_T *NoticeIo = nullptr;
bool InMain = false;
bool InReader = false;
CliReadStats_T ReadStats{};
int ReadTries = 3;

// The store's windows as lines on standard error: the title, then the
// lines up to the first empty one (what follows is the key to press).
int Notice_To_Err(const StoreNotice_T &N)
{
    if (NoticeIo == nullptr || (N.Kind != StoreNoticeKind_T::Message && N.Kind != StoreNoticeKind_T::Question))
        return 0;
    std::string T = N.Title != nullptr ? N.Title : "";
    while (!T.empty() && T.front() == ' ')
        T.erase(T.begin());
    while (!T.empty() && T.back() == ' ')
        T.pop_back();
    std::fprintf(NoticeIo->Err, "penwick: %s\n", T.c_str());
    for (const char *const *L = N.Lines; L != nullptr && *L != nullptr; ++L) {
        const std::string Line = *L;
        if (Line.rfind("Press any key", 0) == 0 || Line.rfind("Press Enter", 0) == 0)
            break;
        if (!Line.empty())
            std::fprintf(NoticeIo->Err, "  %s\n", Line.c_str());
    }
    return 0;
}

bool Set_Exists(const char *Name, CliIo_T &Io)
{
    struct stat St;
    if (stat(MASTER_FNAME, &St) == 0)
        return true;
    std::fprintf(Io.Err, "penwick %s: no data set here (%s is missing)\n", Name, MASTER_FNAME);
    return false;
}

// Opens the set for reading in this process.
int Open_Here(CliData_T &Data, const char *Name, CliIo_T &Io)
{
    NoticeIo = &Io;
    Store_Set_Notice_Hook(Notice_To_Err);
    int16_t WasClosedOk = 0;
    if (Open_Data_Files_For_Reading(Data.Totals, Data.Header, Data.AllFiles, &WasClosedOk) != 0) {
        std::fprintf(Io.Err,
                     "penwick %s: the data set holds changes of a run that did not end properly; start penwick "
                     "(or run penwick-check) to write them into the files first\n",
                     Name);
        return CLI_FAILED;
    }
    Data.Open = true;
    return CLI_DONE;
}

// A file in memory for the output of a read held back (a dropped read
// then costs no disk writes, which would slow the program's syncs); a
// temporary file where the system has none.
std::FILE *Held_Output(const char *Name)
{
    const int Fd = memfd_create(Name, MFD_CLOEXEC);
    if (Fd < 0)
        return std::tmpfile();
    std::FILE *F = fdopen(Fd, "w+");
    if (F == nullptr)
        close(Fd);
    return F;
}

void Copy_To(std::FILE *From, std::FILE *To)
{
    std::fflush(From);
    std::rewind(From);
    char Buf[65536];
    size_t N;
    while ((N = std::fread(Buf, 1, sizeof Buf, From)) > 0)
        std::fwrite(Buf, 1, N, To);
    std::fflush(To);
}

// A mark of the files as they stand when nothing is being written: waits
// while a write is under way (a few seconds at most).  False with errno
// EBUSY when the write went on, else the error that kept it from being
// read.
bool Even_Mark(StoreSeqMark_T *Mark)
{
    const auto Limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Store_Seq_Mark(Mark)) {
        if (errno != EBUSY || std::chrono::steady_clock::now() >= Limit)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

enum class Try_T { Whole, Moved, Error };

void Reap(pid_t Pid, int *Wait)
{
    while (waitpid(Pid, Wait, 0) < 0 && errno == EINTR) {
    }
}

// One read in a child: CLI_DONE in the child (which goes on with the
// subcommand); in the parent the verdict, with *Status the child's.  With
// Hold (the last resort, the sequence's shared lock held) the child copies
// the set into a folder of its own and reads the copy; the lock is let go
// as soon as the copy is made.
Try_T Try_Read(CliData_T &Data, const char *Name, CliIo_T &Io, std::FILE *Out, std::FILE *Err, int *Status, bool *Child,
               int &Hold)
{
    *Child = false;
    StoreSeqMark_T Before;
    if (!Even_Mark(&Before)) {
        if (errno == EBUSY)
            return Try_T::Moved;
        std::fprintf(Io.Err, "penwick %s: %s cannot be read: %s\n", Name, READSEQ_FNAME, std::strerror(errno));
        *Status = CLI_FAILED;
        return Try_T::Error;
    }
    std::string View;
    int Copied[2] = {-1, -1};
    if (Hold >= 0) {
        const char *T = std::getenv("TMPDIR");
        std::string Tmpl = std::string(T != nullptr && *T != 0 ? T : "/tmp") + "/penwick-read-XXXXXX";
        if (mkdtemp(Tmpl.data()) == nullptr || pipe2(Copied, O_CLOEXEC) != 0) {
            std::fprintf(Io.Err, "penwick %s: no room for a copy of the data set: %s\n", Name, std::strerror(errno));
            *Status = CLI_FAILED;
            return Try_T::Error;
        }
        View = Tmpl;
    }
    std::fflush(nullptr);
    const pid_t Pid = fork();
    if (Pid < 0) {
        std::fprintf(Io.Err, "penwick %s: cannot start the read: %s\n", Name, std::strerror(errno));
        *Status = CLI_FAILED;
        if (!View.empty()) {
            std::error_code Ec;
            std::filesystem::remove_all(View, Ec);
        }
        return Try_T::Error;
    }
    if (Pid == 0) {
        // What the read writes, and what a fatal error prints, goes to the
        // files the parent passes on or drops.
        *Child = true;
        InReader = true;
        dup2(fileno(Out), STDOUT_FILENO);
        dup2(fileno(Err), STDERR_FILENO);
        Io.Out = Out;
        Io.Err = Err;
        if (!View.empty()) {
            close(Copied[0]);
            const std::string Why = Store_Seq_Copy_Set(View);
            // The lock is the parent's and this process's together: it is
            // let go only when both have closed it.
            Store_Seq_Unhold(Hold);
            Hold = -1;
            const char Done = Why.empty() ? 1 : 0;
            (void)!write(Copied[1], &Done, 1);
            close(Copied[1]);
            if (!Why.empty() || chdir(View.c_str()) != 0) {
                std::fprintf(Io.Err, "penwick %s: cannot copy the data set to read it: %s\n", Name,
                             Why.empty() ? std::strerror(errno) : Why.c_str());
                *Status = CLI_FAILED;
                return Try_T::Whole;
            }
        }
        *Status = Open_Here(Data, Name, Io);
        return Try_T::Whole;
    }
    int Wait = 0;
    Try_T Verdict = Try_T::Whole;
    if (!View.empty()) {
        // The copy is one state of the set when no write crossed it; the
        // program may write again as soon as it is made.
        close(Copied[1]);
        char Done = 0;
        while (read(Copied[0], &Done, 1) < 0 && errno == EINTR) {
        }
        close(Copied[0]);
        StoreSeqMark_T After;
        const bool Same = Store_Seq_Mark(&After) && Store_Seq_Same(Before, After);
        Store_Seq_Unhold(Hold);
        Hold = -1;
        ++ReadStats.Copies;
        if (!Same) {
            kill(Pid, SIGKILL);
            Verdict = Try_T::Moved;
        }
        Reap(Pid, &Wait);
        std::error_code Ec;
        std::filesystem::remove_all(View, Ec);
        if (Verdict == Try_T::Moved)
            return Verdict;
    } else {
        for (;;) {
            const pid_t R = waitpid(Pid, &Wait, WNOHANG);
            if (R == Pid)
                break;
            if (R < 0 && errno != EINTR)
                break;
            StoreSeqMark_T Now;
            if (!Store_Seq_Mark(&Now) || !Store_Seq_Same(Before, Now)) {
                // The program is writing: what the child reads is of no use.
                kill(Pid, SIGKILL);
                Reap(Pid, &Wait);
                return Try_T::Moved;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(1000));
        }
        StoreSeqMark_T After;
        if (!Store_Seq_Mark(&After) || !Store_Seq_Same(Before, After))
            return Try_T::Moved;
    }
    if (WIFEXITED(Wait)) {
        *Status = WEXITSTATUS(Wait);
    } else {
        std::fprintf(Err, "penwick %s: the read ended on signal %d\n", Name, WTERMSIG(Wait));
        *Status = CLI_FAILED;
    }
    return Try_T::Whole;
}

}  // namespace

void Cli_Main_Begin()
{
    InMain = true;
    InReader = false;
}

bool Cli_Main_End()
{
    InMain = false;
    return InReader;
}

bool Cli_In_Reader()
{
    return InReader;
}

CliReadStats_T Cli_Read_Stats()
{
    return ReadStats;
}

void Cli_Set_Read_Tries(int Tries)
{
    ReadTries = Tries;
}

int Cli_Open_Read(CliData_T &Data, const char *Name, CliIo_T &Io)
{
    if (!Set_Exists(Name, Io))
        return CLI_FAILED;
    if (!InMain || InReader)
        return Open_Here(Data, Name, Io);
    const int Tries = ReadTries;
    for (int Try = 0; Try <= Tries; ++Try) {
        // The last try holds the sequence's shared lock while it copies.
        int Hold = Try == Tries ? Store_Seq_Hold() : -1;
        std::FILE *Out = Held_Output("penwick-read-out");
        std::FILE *Err = Held_Output("penwick-read-err");
        if (Out == nullptr || Err == nullptr) {
            std::fprintf(Io.Err, "penwick %s: no room for a temporary file: %s\n", Name, std::strerror(errno));
            Store_Seq_Unhold(Hold);
            return CLI_FAILED;
        }
        int Status = CLI_FAILED;
        bool Child = false;
        const Try_T T = Try_Read(Data, Name, Io, Out, Err, &Status, &Child, Hold);
        if (Child)
            return Status;
        Store_Seq_Unhold(Hold);
        ++ReadStats.Tries;
        if (T != Try_T::Moved) {
            Copy_To(Out, Io.Out);
            Copy_To(Err, Io.Err);
        }
        std::fclose(Out);
        std::fclose(Err);
        if (T != Try_T::Moved) {
            ++ReadStats.Reads;
            throw CliReadDone_T{Status};
        }
        ++ReadStats.Moved;
        std::this_thread::sleep_for(std::chrono::milliseconds(Try < 4 ? 1 : 10));
    }
    std::fprintf(Io.Err,
                 "penwick %s: the running penwick changed the data set at every try while it was read; nothing "
                 "was read; try again\n",
                 Name);
    throw CliReadDone_T{CLI_FAILED};
}

int Cli_Read_To(const std::string &Name, const char *Cmd, CliIo_T &Io, const std::function<int(CliIo_T &)> &Read)
{
    if (Name == "-")
        return Read(Io);
    // A name that may not be written is refused before anything is read.
    Ufile_Target_T Target;
    const std::string Refused = Ufile_Check(Name, &Target);
    if (!Refused.empty()) {
        std::fprintf(Io.Err, "penwick %s: %s: %s; nothing was written\n", Cmd, Name.c_str(), Refused.c_str());
        return CLI_FAILED;
    }
    std::FILE *Held = Held_Output("penwick-read-file");
    if (Held == nullptr) {
        std::fprintf(Io.Err, "penwick %s: no room for the output: %s\n", Cmd, std::strerror(errno));
        return CLI_FAILED;
    }
    CliIo_T To{Held, Io.Err};
    int Status;
    bool Whole = false;
    try {
        Status = Read(To);
        // Read in this process (not inside Cli_Main): its output is whole.
        Whole = !InReader;
    } catch (const CliReadDone_T &Done) {
        Status = Done.Status;
        Whole = true;
    }
    if (Whole && Status == CLI_DONE) {
        std::fflush(Held);
        std::rewind(Held);
        std::string Text;
        char Buf[65536];
        size_t N;
        while ((N = std::fread(Buf, 1, sizeof Buf, Held)) > 0)
            Text.append(Buf, N);
        const std::string Why = Ufile_Write(Name, Text);
        if (!Why.empty()) {
            std::fprintf(Io.Err, "penwick %s: %s: %s; nothing was written\n", Cmd, Name.c_str(), Why.c_str());
            Status = CLI_FAILED;
        }
    }
    std::fclose(Held);
    return Status;
}

int Cli_Open_Write(CliData_T &Data, const char *Name, CliIo_T &Io)
{
    // A read may be dropped and made again: nothing it does may change
    // the set.
    if (InReader) {
        std::fprintf(Io.Err, "penwick %s: a change cannot be made inside a read\n", Name);
        return CLI_FAILED;
    }
    if (!Set_Exists(Name, Io))
        return CLI_FAILED;
    NoticeIo = &Io;
    Store_Set_Notice_Hook(Notice_To_Err);
    // A running program is told apart without taking anything; a start
    // between this and the open is refused by the open itself, which then
    // ends the process with status 1.
    if (Store_Seq_Writer_Running()) {
        std::fprintf(Io.Err,
                     "penwick %s: Data Set In Use\n  The data files in DATA.DIR of this directory are being used "
                     "by a running penwick; nothing was changed.\n",
                     Name);
        return CLI_FAILED;
    }
    int16_t WasClosedOk = 0;
    Open_Data_Files(Data.Totals, Data.Header, Data.AllFiles, &WasClosedOk);
    Data.Open = true;
    return CLI_DONE;
}

void Cli_Close(CliData_T &Data)
{
    if (!Data.Open)
        return;
    Close_Data_Files(Data.Totals, Data.Header, Data.AllFiles);
    Data.Open = false;
}
