// Runs of the program, or of a part of it, in a child process, with the
// screen it left.
#ifndef PENWICK_TESTS_STORE_CHILDRUN_H
#define PENWICK_TESTS_STORE_CHILDRUN_H

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "ui/ui.h"

// What a run in a child process left: its exit status (-1 when the key
// script ran out) and the screen at that moment.
struct Run_T {
    int Status;
    std::string Screen;
};

// Runs Body (a function of the keys giving an exit status) in a child
// process; the child ends with _exit, so whatever the abandoned run still
// holds goes with it.
template <typename F> Run_T In_Child(const std::vector<unsigned> &Keys, F Body)
{
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return {-2, ""};
    pid_t Pid = fork();
    if (Pid == 0) {
        close(Pipe[0]);
        int Status;
        try {
            Status = Body(Keys);
        } catch (const ui_script_end &) {
            Status = 255;
        }
        std::string S = ui_screen_text();
        ssize_t W = write(Pipe[1], S.data(), S.size());
        (void)W;
        _exit(Status);
    }
    close(Pipe[1]);
    Run_T R{-2, ""};
    char Buf[4096];
    ssize_t N;
    while ((N = read(Pipe[0], Buf, sizeof Buf)) > 0)
        R.Screen.append(Buf, static_cast<size_t>(N));
    close(Pipe[0]);
    int St = 0;
    waitpid(Pid, &St, 0);
    if (WIFEXITED(St))
        R.Status = WEXITSTATUS(St) == 255 ? -1 : WEXITSTATUS(St);
    return R;
}

// The whole program on a headless kit of 25 rows with the given keys.
inline Run_T Run_Program(const std::vector<unsigned> &Keys)
{
    return In_Child(Keys, [](const std::vector<unsigned> &K) {
        ui_use_headless(25, 0);
        ui_script_keys(K);
        return Penwick_Main();
    });
}

inline bool Has(const std::string &Screen, const std::string &Text) { return Screen.find(Text) != std::string::npos; }

#endif
