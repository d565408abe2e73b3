// The work done while the program waits for a key, on the terminal backend
// on a pseudo-terminal: it runs again and again while no key has come,
// stops as soon as one is there (the key is then read as always), and is
// not called again once it says it has nothing left.
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int g_ready_fd = -1;
int g_calls = 0;
int g_last = 0;  // the call that says nothing is left (0: never)

bool work()
{
    ++g_calls;
    // Told once, after a few calls: the test types its key then.
    if (g_calls == 10) {
        const char c = 'r';
        (void)!::write(g_ready_fd, &c, 1);
    }
    return g_last == 0 || g_calls < g_last;
}

// Runs the kit in a child on a pty with the idle work, types Key once the
// work has run ten times, and returns what the child saw: the key read and
// the calls of the work (-1 when the child failed).
struct seen {
    unsigned key = 0;
    int calls = -1;
};

seen run(int last, const char *key)
{
    int ready[2], result[2];
    if (pipe(ready) != 0 || pipe(result) != 0)
        return {};
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        g_ready_fd = ready[1];
        g_last = last;
        UIINIT();
        ui_set_idle(work);
        const unsigned k = KEYGETC();
        const int calls = g_calls;
        ui_set_idle(nullptr);
        UIEND();
        const seen s{k, calls};
        (void)!::write(result[1], &s, sizeof s);
        _exit(0);
    }
    close(ready[1]);
    close(result[1]);
    seen s;
    if (pid < 0)
        return s;
    char buf[4096];
    bool typed = false;
    for (;;) {
        struct pollfd fds[3] = {{master, POLLIN, 0}, {ready[0], POLLIN, 0}, {result[0], POLLIN, 0}};
        if (poll(fds, 3, -1) < 0)
            break;
        if (fds[0].revents & POLLIN)
            (void)!::read(master, buf, sizeof buf);
        if ((fds[1].revents & POLLIN) && !typed) {
            char c;
            (void)!::read(ready[0], &c, 1);
            (void)!::write(master, key, 1);
            typed = true;
        }
        if (fds[2].revents & (POLLIN | POLLHUP)) {
            if (::read(result[0], &s, sizeof s) != ssize_t(sizeof s))
                s = seen{};
            break;
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    close(ready[0]);
    close(result[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return s;
}

TEST(TerminalIdle, TheWorkRunsUntilAKeyComesAndTheKeyIsReadAsAlways)
{
    const seen s = run(0, "x");
    EXPECT_GE(s.calls, 10);
    EXPECT_EQ(s.key & 0xFF, unsigned('x'));
}

TEST(TerminalIdle, WorkThatHasNothingLeftIsNotCalledAgain)
{
    // Ten calls, the last saying it is done; the key is typed after it.
    const seen s = run(10, "y");
    EXPECT_EQ(s.calls, 10);
    EXPECT_EQ(s.key & 0xFF, unsigned('y'));
}

}  // namespace
