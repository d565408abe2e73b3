// The terminal backend on a pseudo-terminal: whatever a key makes the
// program write, the terminal gets it in one write() when the key wait
// comes, and nothing when the screen did not change.
//
// The kit runs in a child process on the terminal side of a pty.  This
// executable defines write() and read() itself, so the terminal library's
// calls come here: writes to the terminal are counted, and every read of a
// key first reports the writes since the last one through a pipe.  The
// test sends the next key only after that report, so each figure belongs
// to exactly one key.
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct report {
    int writes;
    long bytes;
};

bool g_counting = false;  // only in the child, on the terminal
int g_report_fd = -1;
report g_since{0, 0};

}  // namespace

extern "C" ssize_t write(int fd, const void *buf, size_t n)
{
    ssize_t rc = syscall(SYS_write, fd, buf, n);
    if (g_counting && fd == STDOUT_FILENO && rc > 0) {
        g_since.writes++;
        g_since.bytes += rc;
    }
    return rc;
}

extern "C" ssize_t read(int fd, void *buf, size_t n)
{
    if (g_counting && fd == STDIN_FILENO) {
        syscall(SYS_write, g_report_fd, &g_since, sizeof g_since);
        g_since = report{0, 0};
    }
    return syscall(SYS_read, fd, buf, n);
}

namespace {

// What the child does for each key: a = many changes all over the screen,
// n = the same text written again (no change), anything else = a window
// with the key's code.
int g_frame = 0;
const char *const kTitle = "One drawing per key";

void scene()
{
    VCLEAR(0x17);
    g_frame = WOPEN(0, 0, 24, 79, BOX_NONE, 0x17, 0x17);
    WDRWBOX(1, 0, 23, 79, BOX_DOUBLE, 0x1F);
    WDRWHOR(12, 0, 80, 0, 0x1F);
    WDRWVER(1, 40, 23, 0, 0x1F);
    WWPRINTS(g_frame, 0, 30, 0x1E, kTitle);
}

void on_key(unsigned k, int round)
{
    switch (k & 0xFF) {
    case 'a':
        // Many calls, each a change: rows and windows over the whole screen.
        for (int r = 2; r < 23; r += 2)
            WPRINTS(r, 3 + (round % 5), 0x1E + (round & 1), "changed text in this row");
        for (int i = 0; i < 4; i++) {
            WOPEN(3 + i * 4, 45 + i, 5 + i * 4, 70 + i, BOX_SINGLE, 0x4F, 0x4E);
            Wputf("window %d, round %d", i, round);
            WSHADOW_(0x08);
            if (i % 2)
                WCLOSE();
        }
        WACTIV(g_frame);
        break;
    case 'n': WWPRINTS(g_frame, 0, 30, 0x1E, kTitle); break;
    default: {
        int w = WOPEN(8, 10, 12, 34, BOX_DOUBLE, 0x30, 0x3F);
        WTITLE(" Key ", TTL_CENTER, 0x3E);
        Wputf("key %04X", k);
        (void)w;
        break;
    }
    }
}

[[noreturn]] void child(int report_fd, size_t nkeys)
{
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    g_report_fd = report_fd;
    UIINIT();
    g_counting = true;
    scene();
    for (size_t i = 0; i < nkeys; i++)
        on_key(KEYGETC(), int(i));
    g_counting = false;
    UIEND();
    _exit(0);
}

// Runs the child with the keys; one report per key wait (the first one
// holds the start-up drawing).
std::vector<report> run(const std::vector<std::string> &keys)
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
        child(pipefd[1], keys.size());
    }
    close(pipefd[1]);
    std::vector<report> out;
    if (pid < 0)
        return out;
    size_t sent = 0;
    char buf[4096];
    bool open = true;
    while (open) {
        struct pollfd fds[2] = {{master, POLLIN, 0}, {pipefd[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The terminal's output is read all the time, so the child never
        // waits for room to write.
        if (fds[0].revents & POLLIN)
            (void)!::read(master, buf, sizeof buf);
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            report r;
            if (::read(pipefd[0], &r, sizeof r) != ssize_t(sizeof r)) {
                open = false;
                break;
            }
            out.push_back(r);
            if (sent < keys.size()) {
                (void)!::write(master, keys[sent].data(), keys[sent].size());
                sent++;
            }
        }
    }
    // The pipe ends when the child does, after it gave the terminal back.
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    close(pipefd[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return out;
}

TEST(TerminalDrawing, EachKeyReachesTheTerminalInOneWrite)
{
    const std::vector<std::string> keys = {"a", "a", "b", "n", "a", "\t", "n"};
    std::vector<report> got = run(keys);
    // The start-up report, and one for each key but the last, whose drawing
    // comes with the end.
    ASSERT_EQ(got.size(), keys.size());
    EXPECT_GT(got[0].writes, 0);
    for (size_t i = 1; i < got.size(); i++) {
        const std::string &key = keys[i - 1];
        SCOPED_TRACE("key " + std::to_string(i - 1) + " '" + key + "': " + std::to_string(got[i].writes) + " writes, " +
                     std::to_string(got[i].bytes) + " bytes");
        if (key == "n") {
            EXPECT_EQ(got[i].writes, 0);
        } else {
            EXPECT_EQ(got[i].writes, 1);
            EXPECT_GT(got[i].bytes, 100);
        }
    }
}

// Everything the terminal gets from a child that draws a bar of two and
// five eighths cells and ends, under the locale given.
std::string bar_output(const char *lang)
{
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", lang, 1);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        if (UIINIT() != 0)
            _exit(1);
        WOPEN(0, 0, 24, 79, BOX_NONE, 0x07, 0x07);
        WPRINTS(3, 10, 0x07, "bar:");
        WPRTBAR(3, 15, 0x07, 2 * 8 + 5, 4);
        ui_refresh();
        UIEND();
        _exit(0);
    }
    std::string out;
    if (pid < 0)
        return out;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0)
            out.append(buf, size_t(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;  // EIO once the child closed its side
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return out;
}

TEST(TerminalDrawing, AnEighthBlockIsWrittenAsUnicodeOnlyToAUtf8Terminal)
{
    const std::string full = "\xE2\x96\x88", five = "\xE2\x96\x8B";
    const std::string utf8 = bar_output("C.UTF-8");
    ASSERT_NE(utf8.find("bar:"), std::string::npos);
    EXPECT_NE(utf8.find(full + full + five), std::string::npos);
    // Without UTF-8 the terminal gets the cells' bytes, which show as the
    // ASCII stand-ins of the full and the half block.
    const std::string plain = bar_output("C");
    ASSERT_NE(plain.find("bar:"), std::string::npos);
    EXPECT_EQ(plain.find("\xE2\x96"), std::string::npos);
    EXPECT_NE(plain.find("###"), std::string::npos);
}

}  // namespace
