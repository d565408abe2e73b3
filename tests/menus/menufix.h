// Shared set-up of the menu tests that run the whole program on the kit's
// headless backend: a private working directory, a data set in it, a run
// of the program in a child process with a key script, and the bytes of the
// master file.
#ifndef PENWICK_TESTS_MENUS_MENUFIX_H
#define PENWICK_TESTS_MENUS_MENUFIX_H

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell.h"
#include "store/fileio.h"
#include "types/filerecs.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "tests/tempdir.h"

namespace menufix {

using testdir::TempDir;

inline bool Has(const std::string &Screen, const std::string &Text) {
    return Screen.find(Text) != std::string::npos;
}

// What one run of the program left on the screen.
struct Outcome {
    int Status = -2;                 // exit status; -1 when the keys ran out first
    std::vector<std::string> Rows;   // UTF-8, one per screen row
    std::string Attrs;               // attribute bytes, 80 per row
    std::string Text() const {
        std::string T;
        for (const std::string &R : Rows)
            T += R + "\n";
        return T;
    }
    unsigned char Attr(int Row, int Col) const {
        size_t I = size_t(Row) * 80 + size_t(Col);
        return I < Attrs.size() ? static_cast<unsigned char>(Attrs[I]) : 0;
    }
    const std::string &Row(int R) const {
        static const std::string None;
        return size_t(R) < Rows.size() ? Rows[size_t(R)] : None;
    }
    // Screen row and column (in cells) of the first Text on the screen, or
    // {-1, -1}.  Text is plain ASCII.
    std::pair<int, int> Find(const std::string &Text) const {
        for (size_t R = 0; R < Rows.size(); ++R) {
            // Cells: count UTF-8 lead bytes up to the match.
            size_t P = Rows[R].find(Text);
            if (P == std::string::npos)
                continue;
            int Col = 0;
            for (size_t I = 0; I < P; ++I)
                if ((static_cast<unsigned char>(Rows[R][I]) & 0xC0) != 0x80)
                    ++Col;
            return {int(R), Col};
        }
        return {-1, -1};
    }
};

inline bool Write_All(int Fd, const void *Buf, size_t Len) {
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

inline int ReportFd = -1;
constexpr int ScriptEndStatus = 100;

inline void Report_Screen(int Fd) {
    int Rows = _VidCtl.vdep;
    std::string Body;
    for (int R = 0; R < Rows; ++R)
        for (int C = 0; C < 80; ++C)
            Body += static_cast<char>(ui_screen_attr(R, C));
    Body += ui_screen_text();
    if (!Write_All(Fd, &Rows, sizeof Rows) || !Write_All(Fd, Body.data(), Body.size()))
        _exit(99);
}

// Runs the whole program with the keys in a child process (an interrupted
// run keeps its files open and locked, so every run needs its own process).
// When the keys run out, the screen is reported as it is at that moment.
// Script, when given, adds more events (mouse clicks) after the keys.
inline Outcome Run_Program(const std::vector<unsigned> &Keys, int Rows = 25, int Mono = 0,
                           void (*Script)() = nullptr) {
    int Fd[2];
    if (pipe(Fd) != 0)
        std::abort();
    std::fflush(nullptr);
    pid_t Pid = fork();
    if (Pid == 0) {
        close(Fd[0]);
        ReportFd = Fd[1];
        std::set_terminate([] {
            Report_Screen(ReportFd);
            _exit(ScriptEndStatus);
        });
        ui_use_headless(Rows, Mono);
        ui_script_keys(Keys);
        if (Script != nullptr)
            Script();
        int Status = Penwick_Main();
        Report_Screen(Fd[1]);
        _exit(Status);
    }
    close(Fd[1]);
    std::string Data;
    char Buf[4096];
    ssize_t N;
    while ((N = read(Fd[0], Buf, sizeof Buf)) > 0)
        Data.append(Buf, size_t(N));
    close(Fd[0]);
    int W = 0;
    waitpid(Pid, &W, 0);
    Outcome O;
    O.Status = WIFEXITED(W) ? WEXITSTATUS(W) : 128 + WTERMSIG(W);
    if (O.Status == ScriptEndStatus)
        O.Status = -1;
    int ScreenRows = 0;
    if (Data.size() >= sizeof ScreenRows) {
        std::memcpy(&ScreenRows, Data.data(), sizeof ScreenRows);
        size_t Cells = size_t(ScreenRows) * 80;
        O.Attrs = Data.substr(sizeof ScreenRows, Cells);
        std::string Text = Data.substr(sizeof ScreenRows + Cells);
        size_t Pos = 0;
        while (Pos < Text.size()) {
            size_t Nl = Text.find('\n', Pos);
            if (Nl == std::string::npos)
                Nl = Text.size();
            O.Rows.push_back(Text.substr(Pos, Nl - Pos));
            Pos = Nl + 1;
        }
    }
    return O;
}

// A data set as the first run leaves it (colour or monochrome defaults).
inline void Make_Data_Set(int Mono = 0) {
    ui_use_headless(25, Mono);
    UIINIT();
    Create_Data_Files();
    UIEND();
}

// Opens the data set, lets Change alter the settings and the tables, and
// closes it properly.
template <typename Fn>
void Change_Data_Set(Fn Change) {
    ui_use_headless(25, 0);
    UIINIT();
    AllFiles_T AllFiles{};
    AllData_T AllData{};
    int16_t WasClosedOk = 0;
    Open_Data_Files(AllData, AllFiles, &WasClosedOk);
    Change(AllData, AllFiles);
    Close_Data_Files(AllData, AllFiles);
    UIEND();
}

inline std::string File_Bytes(const char *Name) {
    std::ifstream In(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// The settings record as stored in the master file.
inline SettingsFileRec_T Stored_Settings() {
    std::string B = File_Bytes("DATA.DIR/MASTER.DAT");
    SettingsFileRec_T S{};
    if (B.size() >= size_t(SETTINGS_OFFSET + SETTINGS_LEN))
        Unpack_Settings(reinterpret_cast<const unsigned char *>(B.data()) + SETTINGS_OFFSET, &S);
    return S;
}

inline std::string Stored_Settings_Bytes() {
    return File_Bytes("DATA.DIR/MASTER.DAT").substr(size_t(SETTINGS_OFFSET), size_t(SETTINGS_LEN));
}

// Keys: the two start-up notices, letters with their scan codes.
inline std::vector<unsigned> Keys(std::initializer_list<std::vector<unsigned>> Parts) {
    std::vector<unsigned> K;
    for (const auto &P : Parts)
        K.insert(K.end(), P.begin(), P.end());
    return K;
}
inline std::vector<unsigned> Text(const char *T) { return ui_text_keys(T); }
inline const std::vector<unsigned> Notices = {KC_SPACE, KC_SPACE};

}  // namespace menufix

#endif
