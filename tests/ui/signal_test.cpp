// SIGTERM, SIGHUP, SIGINT and SIGQUIT end a program on the terminal backend
// with 128 + the signal number and give the terminal back, whatever the
// program was doing when the signal came: allocating memory, writing a
// drawing to the terminal, waiting for a key.  The handler that does it can
// interrupt any of these, so it may call only async-signal-safe functions.
//
// The kit runs in a child process on the terminal side of a pty.  This
// executable defines the allocator's, stdio's and the terminal library's
// entry points that the kit's terminal code uses; each passes the call on,
// and one made while one of the four signals is being handled (the signal
// is blocked then) is reported through a pipe.  The child is signalled from
// inside malloc or inside a write() of a drawing, or by the test while it
// waits for a key; the test then looks at what reached the terminal after
// the program's last switch to its screen, at the terminal's settings and
// at the exit status.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "ui/ui.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum Arm_T { ARM_NONE, ARM_MALLOC, ARM_WRITE };

bool g_child = false;  // only the child watches
int g_report_fd = -1;
volatile Arm_T g_arm = ARM_NONE;
int g_arm_sig = 0;

// Whether one of the four signals is being handled: its handler runs with
// it blocked, and nothing else blocks them.
bool In_Handler()
{
    uint64_t Mask = 0;
    if (syscall(SYS_rt_sigprocmask, SIG_BLOCK, nullptr, &Mask, sizeof Mask) != 0)
        return false;
    for (int Sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        if (Mask & (uint64_t(1) << (Sig - 1)))
            return true;
    return false;
}

// One report: 'U' and the name of a function called from the handler, or
// 'K' when the child waits for a key.
struct Report_T {
    char Kind;
    char Name[31];
};

void Send(char Kind, const char *Name)
{
    Report_T R{};
    R.Kind = Kind;
    std::strncpy(R.Name, Name, sizeof R.Name - 1);
    (void)!syscall(SYS_write, g_report_fd, &R, sizeof R);
}

void Watch(const char *Name)
{
    if (g_child && In_Handler())
        Send('U', Name);
}

template <typename F>
F Real(const char *Name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

// ---- The watched functions ----------------------------------------------------------

#ifndef __SANITIZE_ADDRESS__
// (The sanitizer build has an allocator of its own: it keeps it.)
extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
extern "C" void __libc_free(void *);

extern "C" void *malloc(size_t N)
{
    Watch("malloc");
    if (g_child && g_arm == ARM_MALLOC) {
        // Inside the allocator when the signal comes.
        g_arm = ARM_NONE;
        raise(g_arm_sig);
    }
    return __libc_malloc(N);
}

extern "C" void *calloc(size_t N, size_t S)
{
    Watch("calloc");
    return __libc_calloc(N, S);
}

extern "C" void *realloc(void *P, size_t N)
{
    Watch("realloc");
    return __libc_realloc(P, N);
}

extern "C" void free(void *P)
{
    Watch("free");
    __libc_free(P);
}
#endif

extern "C" ssize_t write(int Fd, const void *Buf, size_t N)
{
    if (g_child && g_arm == ARM_WRITE && Fd == STDOUT_FILENO && N > 64) {
        // Half of a drawing is out when the signal comes.
        g_arm = ARM_NONE;
        (void)!syscall(SYS_write, Fd, Buf, N / 2);
        raise(g_arm_sig);
    }
    return syscall(SYS_write, Fd, Buf, N);
}

extern "C" ssize_t read(int Fd, void *Buf, size_t N)
{
    if (g_child && Fd == STDIN_FILENO)
        Send('K', "");
    return syscall(SYS_read, Fd, Buf, N);
}

extern "C" int fflush(FILE *F)
{
    Watch("fflush");
    static auto R = Real<int (*)(FILE *)>("fflush");
    return R(F);
}

extern "C" size_t fwrite(const void *P, size_t S, size_t N, FILE *F)
{
    Watch("fwrite");
    static auto R = Real<size_t (*)(const void *, size_t, size_t, FILE *)>("fwrite");
    return R(P, S, N, F);
}

extern "C" int fputs(const char *S, FILE *F)
{
    Watch("fputs");
    static auto R = Real<int (*)(const char *, FILE *)>("fputs");
    return R(S, F);
}

extern "C" int endwin(void)
{
    Watch("endwin");
    static auto R = Real<int (*)()>("endwin");
    return R();
}

extern "C" int curs_set(int V)
{
    Watch("curs_set");
    static auto R = Real<int (*)(int)>("curs_set");
    return R(V);
}

extern "C" int refresh(void)
{
    Watch("refresh");
    static auto R = Real<int (*)()>("refresh");
    return R();
}

extern "C" int doupdate(void)
{
    Watch("doupdate");
    static auto R = Real<int (*)()>("doupdate");
    return R();
}

extern "C" char *tigetstr(const char *Cap)
{
    Watch("tigetstr");
    static auto R = Real<char *(*)(const char *)>("tigetstr");
    return R(Cap);
}

extern "C" int putp(const char *S)
{
    Watch("putp");
    static auto R = Real<int (*)(const char *)>("putp");
    return R(S);
}

extern "C" mmask_t mousemask(mmask_t New, mmask_t *Old)
{
    Watch("mousemask");
    static auto R = Real<mmask_t (*)(mmask_t, mmask_t *)>("mousemask");
    return R(New, Old);
}

namespace {

// ---- The child --------------------------------------------------------------------

struct Case_T {
    const char *Name;
    Arm_T Arm;  // ARM_NONE: the test signals the key wait
    int Sig;
    bool Insert;  // the insert-mode cursor shape is on
};

[[noreturn]] void Child(int ReportFd, const Case_T &C)
{
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("TMUX");
    unsetenv("STY");
    unsetenv("ESCDELAY");
    unsetenv("NO_COLOR");
    g_report_fd = ReportFd;
    ui_set_mouse(1);
    if (UIINIT() != 0)
        _exit(90);
    g_child = true;
    VCLEAR(0x17);
    WOPEN(2, 2, 20, 70, BOX_DOUBLE, 0x1E, 0x1F);
    WTITLE(" A drawing ", TTL_CENTER, 0x1E);
    for (int R = 0; R < 17; R++)
        Wputf("row %d of the drawing, with enough text to fill it\n", R);
    VCURINS(C.Insert ? 1 : 0);
    KEYGETC();  // drawn; the test sends a key
    g_arm_sig = C.Sig;
    g_arm = C.Arm;
    if (C.Arm == ARM_MALLOC) {
        void *volatile P = std::malloc(100);
        std::free(P);
    } else if (C.Arm == ARM_WRITE) {
        for (int R = 0; R < 17; R++)
            WPRINTS(R, 1, 0x4F, "a second drawing over the whole window, row after row");
    }
    KEYGETC();  // the drawing goes out before the key wait
    _exit(80);  // not reached: the signal ends the run
}

// ---- The test side ----------------------------------------------------------------

struct Run_T {
    int Status = -1;
    std::string Output;               // all the terminal got
    std::vector<std::string> Unsafe;  // functions the handler called
    bool TermiosBack = false;
};

Run_T Run_Case(const Case_T &C)
{
    Run_T Out;
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return Out;
    struct winsize Ws {};
    Ws.ws_row = 25;
    Ws.ws_col = 80;
    int Master = -1, Slave = -1;
    if (openpty(&Master, &Slave, nullptr, nullptr, &Ws) != 0)
        return Out;
    struct termios Before {};
    tcgetattr(Slave, &Before);
    std::fflush(nullptr);
    pid_t Pid = fork();
    if (Pid == 0) {
        close(Pipe[0]);
        close(Master);
        if (login_tty(Slave) != 0)
            _exit(91);
        Child(Pipe[1], C);
    }
    close(Pipe[1]);
    fcntl(Master, F_SETFL, O_NONBLOCK);
    fcntl(Pipe[0], F_SETFL, O_NONBLOCK);
    int Keys = 0, Status = 0;
    bool Ended = false;
    char Buf[8192];
    for (int Waits = 0; Waits < 1000 && !Ended; Waits++) {
        struct pollfd Fds[2] = {{Master, POLLIN, 0}, {Pipe[0], POLLIN, 0}};
        poll(Fds, 2, 20);
        ssize_t N;
        while ((N = ::read(Master, Buf, sizeof Buf)) > 0)
            Out.Output.append(Buf, size_t(N));
        Report_T R;
        while (::read(Pipe[0], &R, sizeof R) == ssize_t(sizeof R)) {
            if (R.Kind == 'U') {
                Out.Unsafe.push_back(R.Name);
            } else if (R.Kind == 'K' && ++Keys == 1) {
                (void)!::write(Master, " ", 1);
            } else if (R.Kind == 'K' && Keys == 2 && C.Arm == ARM_NONE) {
                kill(Pid, C.Sig);
            }
        }
        Ended = waitpid(Pid, &Status, WNOHANG) == Pid;
    }
    if (!Ended) {
        kill(Pid, SIGKILL);
        waitpid(Pid, &Status, 0);
    }
    ssize_t N;
    while ((N = ::read(Master, Buf, sizeof Buf)) > 0)
        Out.Output.append(Buf, size_t(N));
    Out.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : 1000 + WTERMSIG(Status);
    struct termios After {};
    tcgetattr(Slave, &After);
    Out.TermiosBack = Before.c_iflag == After.c_iflag && Before.c_oflag == After.c_oflag &&
                      Before.c_cflag == After.c_cflag && Before.c_lflag == After.c_lflag &&
                      std::memcmp(Before.c_cc, After.c_cc, sizeof Before.c_cc) == 0;
    close(Master);
    close(Slave);
    close(Pipe[0]);
    return Out;
}

std::string Visible(const std::string &S)
{
    std::string V;
    for (char Ch : S)
        V += Ch == '\033' ? std::string("\\E") : std::string(1, Ch);
    return V;
}

TEST(TerminalSignals, EachEndsWithItsStatusAndGivesTheTerminalBackFromAnywhere)
{
    const Case_T Cases[] = {
        {"SIGTERM inside malloc", ARM_MALLOC, SIGTERM, false},
        {"SIGHUP in the middle of a drawing's write", ARM_WRITE, SIGHUP, true},
        {"SIGINT while waiting for a key", ARM_NONE, SIGINT, false},
        {"SIGQUIT while waiting for a key, insert cursor", ARM_NONE, SIGQUIT, true},
    };
    for (const Case_T &C : Cases) {
#ifdef __SANITIZE_ADDRESS__
        if (C.Arm == ARM_MALLOC)
            continue;
#endif
        SCOPED_TRACE(C.Name);
        Run_T R = Run_Case(C);
        EXPECT_EQ(R.Status, 128 + C.Sig);
        std::string Calls;
        for (const std::string &U : R.Unsafe)
            Calls += " " + U;
        EXPECT_TRUE(R.Unsafe.empty()) << "the handler called" << Calls;
        EXPECT_TRUE(R.TermiosBack);
        // What came after the program's last switch to its own screen gives
        // the terminal back: mouse reports off, the terminal's own cursor
        // (and its style), the keypad in its normal mode, the screen the
        // terminal had.
        size_t Last = R.Output.rfind("\033[?1049h");
        ASSERT_NE(Last, std::string::npos);
        std::string Tail = R.Output.substr(Last);
        SCOPED_TRACE("after the last switch: " + Visible(Tail.substr(0, 60)) + " ... " +
                     Visible(Tail.size() > 120 ? Tail.substr(Tail.size() - 120) : Tail));
        for (const char *Seq : {"\033[?1006;1000l", "\033[?25h", "\033[?1l", "\033[?1049l"})
            EXPECT_NE(Tail.find(Seq), std::string::npos) << Visible(Seq);
        if (C.Insert) {
            EXPECT_NE(Tail.find("\033[2 q"), std::string::npos) << "cursor style";
        }
        // The screen the terminal had comes back last.
        EXPECT_LT(Tail.rfind("\033[?25h"), Tail.rfind("\033[?1049l"));
    }
}

}  // namespace
