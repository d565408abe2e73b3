// The keys as a terminal sends them, through the whole decoder of the
// terminal backend (the terminal library's key reading and the kit's own
// translation): the kit runs in a child process on a pseudo-terminal with
// TERM set to each terminal's description, the test writes the bytes that
// terminal sends for a key (all of them in one write, as they arrive when a
// key follows an Esc at once) and reads back the key codes KEYGETC gives.
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned KEY_STOP = 0x1011;  // Ctrl-Q ends the child

[[noreturn]] void child(const char *term, int out_fd)
{
    setenv("TERM", term, 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("ESCDELAY");
    unsetenv("TMUX");
    ui_set_mouse(0);
    UIINIT();
    // A line the parent waits for: the kit is reading keys.
    unsigned ready = 0;
    (void)!write(out_fd, &ready, sizeof ready);
    for (;;) {
        unsigned k = KEYGETC();
        (void)!write(out_fd, &k, sizeof k);
        if (k == KEY_STOP)
            break;
    }
    UIEND();
    _exit(0);
}

// Reads one key code from the child, within a few seconds; false if none.
bool read_key(int fd, int master, unsigned &k)
{
    char buf[4096];
    for (int waited = 0; waited < 4000;) {
        struct pollfd fds[2] = {{fd, POLLIN, 0}, {master, POLLIN, 0}};
        int rc = poll(fds, 2, 50);
        if (rc < 0 && errno == EINTR)
            continue;
        if (fds[1].revents & POLLIN)
            (void)!::read(master, buf, sizeof buf);
        if (fds[0].revents & (POLLIN | POLLHUP))
            return ::read(fd, &k, sizeof k) == ssize_t(sizeof k);
        if (rc == 0)
            waited += 50;
    }
    return false;
}

// The key codes the kit gives for the bytes, sent in one write, on a
// terminal of that type.
std::vector<unsigned> keys_of(const char *term, const std::string &bytes, size_t expect)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return {};
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        close(pipefd[0]);
        child(term, pipefd[1]);
    }
    close(pipefd[1]);
    std::vector<unsigned> got;
    unsigned k = 0;
    if (pid > 0 && read_key(pipefd[0], master, k)) {
        (void)!::write(master, bytes.data(), bytes.size());
        while (got.size() < expect && read_key(pipefd[0], master, k))
            got.push_back(k);
        // Anything more than expected comes before the stop key.
        (void)!::write(master, "\x11", 1);
        while (read_key(pipefd[0], master, k) && k != KEY_STOP)
            got.push_back(k);
    }
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(master);
    close(pipefd[0]);
    return got;
}

struct Case {
    const char *what;
    std::string bytes;
    std::vector<unsigned> keys;
};

const char *const kTerms[] = {"xterm-256color", "screen", "tmux-256color", "linux"};

// Keys every one of the four terminals sends the same way.
std::vector<Case> common_cases()
{
    return {
        {"F6", "\x1b[17~", {KC_F6}},
        {"F7", "\x1b[18~", {KC_F7}},
        {"F8", "\x1b[19~", {KC_F8}},
        {"F9", "\x1b[20~", {KC_F9}},
        {"Ctrl-U", "\x15", {0x1615}},
        {"?", "?", {0x353F}},
        {"/", "/", {0x352F}},
        {"Esc, then Up (normal cursor keys)", "\x1b\x1b[A", {KC_ESC, KC_UP}},
        {"Esc, then Down (application cursor keys)", "\x1b\x1bOB", {KC_ESC, KC_DOWN}},
        {"Esc, then F2", "\x1b\x1bOQ", {KC_ESC, KC_F2}},
        {"Esc, then F2, then a letter", "\x1b\x1bOQq", {KC_ESC, KC_F2, 0x1071}},
        {"Esc, then F6", "\x1b\x1b[17~", {KC_ESC, KC_F6}},
        {"Esc, then Esc, then F1", "\x1b\x1b\x1bOP", {KC_ESC, KC_ESC, KC_F1}},
        {"Esc, then a letter", "\x1bq", {KC_ESC, 0x1071}},
        {"Shift-Tab", "\x1b[Z", {KC_SHIFT_TAB}},
        {"Esc, then Shift-Tab", "\x1b\x1b[Z", {KC_ESC, KC_SHIFT_TAB}},
    };
}

// F5 as each terminal sends it.
std::string f5_of(const std::string &term)
{
    return term == "linux" ? "\x1b[[E" : "\x1b[15~";
}

TEST(TerminalKeys, EachTerminalsBytesArriveAsTheirKeys)
{
    for (const char *term : kTerms) {
        std::vector<Case> cases = common_cases();
        cases.push_back({"F5", f5_of(term), {KC_F5}});
        cases.push_back({"Esc, then F5", "\x1b" + f5_of(term), {KC_ESC, KC_F5}});
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string("TERM=") + term + ": " + c.what);
            std::vector<unsigned> got = keys_of(term, c.bytes, c.keys.size());
            EXPECT_EQ(got, c.keys);
        }
    }
}

// The Linux console's own back tab (Esc Tab) is Shift-Tab as well.
TEST(TerminalKeys, LinuxConsoleBackTab)
{
    EXPECT_EQ(keys_of("linux", "\x1b\t", 1), std::vector<unsigned>{KC_SHIFT_TAB});
}

}  // namespace
