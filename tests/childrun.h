// Runs in a child process: any piece of work that reports through a pipe
// (Start_Child, Finish_Child, Run_Child), and runs of the program or of a
// part of it on the kit's headless backend that report the screen they
// left (Run_In_Child, Run_Program).  An abandoned run keeps its files open
// and locked and its windows up, so every run gets a process of its own.
#ifndef PENWICK_TESTS_CHILDRUN_H
#define PENWICK_TESTS_CHILDRUN_H

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/shell.h"
#include "types/filerecs.h"
#include "ui/ui.h"

namespace childrun {

inline bool Has(const std::string &Screen, const std::string &Text)
{
    return Screen.find(Text) != std::string::npos;
}

inline bool Write_All(int Fd, const void *Buf, size_t Len)
{
    const char *P = static_cast<const char *>(Buf);
    while (Len > 0) {
        ssize_t N = write(Fd, P, Len);
        if (N <= 0)
            return false;
        P += N;
        Len -= size_t(N);
    }
    return true;
}

// ---- Any work in a child -----------------------------------------------------------

// A child at work: its process and the reading end of its pipe.
struct Child_T {
    pid_t Pid = -1;
    int Fd = -1;
};

// What a child left: its wait status and all it wrote to its pipe.
struct Ended_T {
    int Wait = 0;
    std::string Data;
    bool Exited(int Status) const { return WIFEXITED(Wait) && WEXITSTATUS(Wait) == Status; }
    bool Killed_By(int Sig) const { return WIFSIGNALED(Wait) && WTERMSIG(Wait) == Sig; }
};

// Starts Body(Fd) in a child process, Fd being the writing end of the pipe
// the parent reads; the child ends with _exit and Body's result, so nothing
// of the parent's (the test's objects, its temporary directory) is torn
// down in it.
template <typename F>
Child_T Start_Child(F Body)
{
    int P[2];
    if (pipe(P) != 0)
        std::abort();
    std::fflush(nullptr);
    pid_t Pid = fork();
    if (Pid < 0)
        std::abort();
    if (Pid == 0) {
        close(P[0]);
        _exit(Body(P[1]));
    }
    close(P[1]);
    return {Pid, P[0]};
}

// Reads the child's pipe to its end and waits for the child.
inline Ended_T Finish_Child(const Child_T &C)
{
    Ended_T E;
    char Buf[8192];
    ssize_t N;
    while ((N = read(C.Fd, Buf, sizeof Buf)) != 0) {
        if (N < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        E.Data.append(Buf, size_t(N));
    }
    close(C.Fd);
    while (waitpid(C.Pid, &E.Wait, 0) < 0)
        if (errno != EINTR)
            std::abort();
    return E;
}

template <typename F>
Ended_T Run_Child(F Body)
{
    return Finish_Child(Start_Child(Body));
}

// ---- Runs of the program with the screen they left ------------------------------------

// What a run left on the screen.
struct Outcome {
    int Status = -2;                // exit status; -1 when the keys ran out first, -3 when
                                    // another exception escaped, 128 + signal when killed
    bool Reported = false;          // whether the screen below came back
    int Help = 0;                   // help category current at the end
    int CurItemAttr = 0;            // the run's highlight attribute
    size_t KeysLeft = 0;            // events of the key script not read
    std::string Screen;             // the screen text as the kit gives it
    std::vector<std::string> Rows;  // the same, one UTF-8 row each
    std::string Attrs;              // attribute bytes, 80 per row
    std::string Text() const
    {
        std::string T;
        for (const std::string &R : Rows)
            T += R + "\n";
        return T;
    }
    unsigned char Attr(int Row, int Col) const
    {
        return static_cast<unsigned char>(Attrs.at(size_t(Row) * 80 + size_t(Col)));
    }
    const std::string &Row(int R) const
    {
        static const std::string None;
        return R >= 0 && size_t(R) < Rows.size() ? Rows[size_t(R)] : None;
    }
    // Screen row and column (in cells) of the first Text on the screen, or
    // {-1, -1}.  Text is plain ASCII.
    std::pair<int, int> Find(const std::string &Text) const
    {
        for (size_t R = 0; R < Rows.size(); ++R) {
            size_t P = Rows[R].find(Text);
            if (P == std::string::npos)
                continue;
            // Cells: UTF-8 lead bytes up to the match.
            int Col = 0;
            for (size_t I = 0; I < P; ++I)
                if ((static_cast<unsigned char>(Rows[R][I]) & 0xC0) != 0x80)
                    ++Col;
            return {int(R), Col};
        }
        return {-1, -1};
    }
};

constexpr int KeysRanOutStatus = 100;
constexpr int UncaughtStatus = 101;

// The writing end of the running child's pipe; -1 once it has reported.
inline int ReportFd = -1;

// The child's report: the help category, the highlight attribute, the rows,
// the events left, then the attributes and the text of the screen.
inline void Report_Screen()
{
    if (ReportFd < 0)
        return;
    int Head[3] = {HLPCUR(), CurSettingsRecord.CurItemAttr, _VidCtl.vdep};
    uint64_t Left = ui_script_left();
    std::string Body;
    for (int R = 0; R < Head[2]; ++R)
        for (int C = 0; C < 80; ++C)
            Body += static_cast<char>(ui_screen_attr(R, C));
    Body += ui_screen_text();
    if (!Write_All(ReportFd, Head, sizeof Head) || !Write_All(ReportFd, &Left, sizeof Left) ||
        !Write_All(ReportFd, Body.data(), Body.size()))
        _exit(99);
    close(ReportFd);
    ReportFd = -1;
}

// For a run that may end the process itself (a fatal error ends it with
// exit): the screen is reported at the exit too.  Called after UIINIT, so
// that the report comes before the kit's own ending clears the screen.
inline void Report_At_Exit()
{
    std::atexit(Report_Screen);
}

template <typename F>
struct Thread_Job {
    F *Body;
    int Status;
};

template <typename F>
void *Thread_Main(void *P)
{
    Thread_Job<F> *J = static_cast<Thread_Job<F> *>(P);
    J->Status = (*J->Body)();
    return nullptr;
}

inline Outcome Read_Outcome(const Ended_T &E)
{
    Outcome O;
    O.Status = WIFEXITED(E.Wait) ? WEXITSTATUS(E.Wait) : 128 + WTERMSIG(E.Wait);
    if (O.Status == KeysRanOutStatus)
        O.Status = -1;
    else if (O.Status == UncaughtStatus)
        O.Status = -3;
    int Head[3];
    uint64_t Left = 0;
    if (E.Data.size() < sizeof Head + sizeof Left)
        return O;
    std::memcpy(Head, E.Data.data(), sizeof Head);
    std::memcpy(&Left, E.Data.data() + sizeof Head, sizeof Left);
    O.Reported = true;
    O.Help = Head[0];
    O.CurItemAttr = Head[1];
    O.KeysLeft = size_t(Left);
    size_t Cells = size_t(Head[2]) * 80, From = sizeof Head + sizeof Left;
    O.Attrs = E.Data.substr(From, Cells);
    O.Screen = From + Cells <= E.Data.size() ? E.Data.substr(From + Cells) : std::string();
    size_t Pos = 0;
    while (Pos < O.Screen.size()) {
        size_t Nl = O.Screen.find('\n', Pos);
        if (Nl == std::string::npos)
            Nl = O.Screen.size();
        O.Rows.push_back(O.Screen.substr(Pos, Nl - Pos));
        Pos = Nl + 1;
    }
    return O;
}

// Runs Body (giving an exit status) in a child process and reports the
// screen when it returns, or when its key script runs out.  The body runs on
// a thread of its own, so that nothing above it catches the exception of
// the exhausted script: it goes straight to the terminate handler, with no
// unwinding, and the report shows the screen as it was at that moment, with
// every window still up.  A run that ends the process itself reports only
// its status, unless the body called Report_At_Exit.
template <typename F>
Outcome Run_In_Child(F Body)
{
    return Read_Outcome(Run_Child([&Body](int Fd) {
        ReportFd = Fd;
        std::set_terminate([] {
            bool ScriptEnd = false;
            if (std::exception_ptr X = std::current_exception()) {
                try {
                    std::rethrow_exception(X);
                } catch (const ui_script_end &) {
                    ScriptEnd = true;
                } catch (...) {
                }
            }
            Report_Screen();
            _exit(ScriptEnd ? KeysRanOutStatus : UncaughtStatus);
        });
        Thread_Job<F> Job{&Body, -2};
        pthread_t T;
        if (pthread_create(&T, nullptr, Thread_Main<F>, &Job) != 0 || pthread_join(T, nullptr) != 0)
            _exit(98);
        Report_Screen();
        return Job.Status;
    }));
}

// The whole program on a headless kit of Rows rows (monochrome when Mono),
// with the keys; Script, when given, adds more events (mouse clicks) after
// them.
inline Outcome Run_Program(const std::vector<unsigned> &Keys, int Rows = 25, int Mono = 0, void (*Script)() = nullptr)
{
    return Run_In_Child([&] {
        ui_use_headless(Rows, Mono);
        ui_script_keys(Keys);
        if (Script != nullptr)
            Script();
        return Penwick_Main();
    });
}

}  // namespace childrun

#endif
