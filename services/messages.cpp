// Pop-up windows that interrupt the register: the message window, the
// working window, the limit message, the start-up notices, the fatal-error
// exit and the console restore at shutdown.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/sysinfo.h>

#include "services/layout.h"
#include "services/messages.h"
#include "types/filerecs.h"
#include "ui/ui.h"

namespace {

// Opens and fills the message window; the handle, or -1 when the kit cannot
// open it.
int Open_Message(const char *WindowTitle, const char *const *Msgs)
{
    int NoMsgs = 0, MaxMsg = 0;
    for (; Msgs[NoMsgs] != nullptr; ++NoMsgs) {
        int L = static_cast<int>(std::strlen(Msgs[NoMsgs]));
        if (L > MaxMsg)
            MaxMsg = L;
    }
    const SettingsFileRec_T &S = CurSettingsRecord;
    int W = WPOPUP(POP_CENTER_ROWS | POP_CENTER_COLS, 0, 0, NoMsgs + 3, MaxMsg + 5, BOX_DOUBLE | BOX_EXPLODE,
                   S.BorderAttr, S.WindowAttr);
    if (W == -1)
        return -1;
    WTITLE(WindowTitle, TTL_CENTER, S.TitleAttr);
    for (int i = 0; i < NoMsgs; ++i)
        WPRTCEN(i + 1, S.WindowAttr, Msgs[i]);
    return W;
}

// Waits for one key; F1 is never the answer (the kit shows help for it).
// The key that closes a message window: F1 shows the help (the kit does
// that), and so does '?'.
unsigned Wait_Key()
{
    unsigned Key;
    for (;;) {
        Key = KEYGETC();
        if (Key == KC_F1)
            continue;
        if (Key == 0x353F) {
            HLPSHOW();
            continue;
        }
        return Key;
    }
}

// Free memory of the system in bytes.
long Free_Memory()
{
    long Bytes = -1;
    if (std::FILE *f = std::fopen("/proc/meminfo", "r")) {
        char Line[128];
        while (std::fgets(Line, sizeof Line, f) != nullptr) {
            long kB;
            if (std::sscanf(Line, "MemAvailable: %ld kB", &kB) == 1) {
                Bytes = kB * 1024;
                break;
            }
        }
        std::fclose(f);
    }
    if (Bytes < 0) {
        struct sysinfo si;
        if (sysinfo(&si) == 0)
            Bytes = static_cast<long>(si.freeram) * static_cast<long>(si.mem_unit);
        else
            Bytes = 0;
    }
    return Bytes;
}

bool Aborting = false;

// The file of the data set the failing call worked on: the first of the two
// texts that names one ("" when neither does).
const char *File_Named(const char *Msg1, const char *Msg2)
{
    for (const char *M : {Msg1, Msg2})
        if (M != nullptr && std::strncmp(M, "DATA.DIR", 8) == 0)
            return M;
    return "";
}

// The line in words for the common causes a person can act on; "" when the
// error is none of them.
std::string Cause_Words(char ErrTp, int Err, bool Damaged, const char *File)
{
    const bool Named = File[0] != '\0';
    const std::string Name = File;
    if (Damaged)
        return Named ? "Data set damaged (" + Name + "): run penwick-check" : "Data set damaged: run penwick-check";
    if (ErrTp != 'C' && ErrTp != 'D' && ErrTp != 'O')
        return "";
    switch (Err) {
    case ENOSPC:
    case EDQUOT: return Named ? "No space left on the device for " + Name : "No space left on the device";
    case EACCES:
    case EPERM: return Named ? "Permission denied: " + Name : "Permission denied";
    case EROFS: return Named ? "Read-only file system: " + Name : "Read-only file system";
    case ENOENT: return Named ? "File missing: " + Name : "File missing";
    case EIO: return Named ? "The device failed to read or write " + Name : "The device failed to read or write";
    // Something else in place of one of the set's files, which the
    // program never reads or writes through.  (The lines fit the window
    // with the longest names of the set.)
    case EISDIR:
        return Named ? Name + " is a folder: move it away, run penwick-check"
                     : "A folder in place of a file: move it away, run penwick-check";
    case ELOOP:
        return Named ? Name + " is a link: move it away, run penwick-check"
                     : "A link in place of a file: move it away, run penwick-check";
    case ENXIO:
        return Named ? Name + " is not a file: move it away, run penwick-check"
                     : "Not a file: move it away, run penwick-check";
    default: return "";
    }
}

// The fatal-error window (or, when it cannot be shown, a line on the
// restored terminal), then the end of the process.
[[noreturn]] void Abort_With(const char *Func, char ErrTp, const char *Msg1, const char *Msg2, bool Damaged)
{
    const int Err = errno;
    char ErrText[160];
    switch (ErrTp) {
    case 'T': std::snprintf(ErrText, sizeof ErrText, "%s", WERRMSG()); break;
    case 'C':
    case 'D':
    case 'O': std::snprintf(ErrText, sizeof ErrText, "%d", Err); break;
    default: std::snprintf(ErrText, sizeof ErrText, "%s", "Unknown Error Type Sent"); break;
    }
    char MemLine[48];
    std::snprintf(MemLine, sizeof MemLine, "Memory Avail %ld", Free_Memory());
    const std::string Words = Cause_Words(ErrTp, Err, Damaged, File_Named(Msg1, Msg2));
    // The fields stay as they are; the cause in words, when known, comes
    // between them and the memory line, set off by blank lines.
    const char *Plain[] = {Func, ErrText, Msg1, Msg2, "", MemLine, "ESC Quit", nullptr};
    const char *Worded[] = {Func, ErrText, Msg1, Msg2, "", Words.c_str(), "", MemLine, "ESC Quit", nullptr};
    const char *const *Lines = Words.empty() ? Plain : Worded;

    // When the window cannot be opened (or a second fatal error arrives while
    // it is up) the texts go to the restored terminal instead.
    bool Shown = false;
    if (!Aborting) {
        Aborting = true;
        if (Open_Message(" Fatal Error ", Lines) != -1) {
            Shown = true;
            Wait_Key();
        }
    }
    if (!Shown) {
        UIEND();
        std::fprintf(stderr, "Fatal Error: %s: %s: %s %s\n", Func, ErrText, Msg1, Msg2);
        if (!Words.empty())
            std::fprintf(stderr, "%s\n", Words.c_str());
    }
    std::exit(1);
}

}  // namespace

uint16_t Display_Message(const char *WindowTitle, const char *const *Msgs, uint8_t Wait)
{
    if (Open_Message(WindowTitle, Msgs) == -1)
        Abortm("Display_Notice", 'T', "WpopUp", "");
    if (Wait == 0)
        return 0;
    unsigned Key = Wait_Key();
    WCLOSE();
    return static_cast<uint16_t>(Key);
}

void Display_Working_Message(const char *Message)
{
    int Len = static_cast<int>(std::strlen(Message));
    if (Len < 7)
        Len = 8;
    const SettingsFileRec_T &S = CurSettingsRecord;
    const int Row = (GblLayout.ScrHgt - 3) / 2;
    const int Col = (SCR_WIDTH - (Len + 4)) / 2;
    if (WOPEN(Row, Col, Row + 2, Col + Len + 5, BOX_DOUBLE | BOX_EXPLODE, S.BorderAttr, S.HighLightAttr) == -1)
        Abortm("Display_Working_Message", 'T', "Wopen", "");
    WPRINTS(0, 2, S.HighLightAttr, Message);
    WSHADOW_(S.ShadowAttr);
    WTITLE("Working", TTL_CENTER, S.BorderAttr);
    // The work that follows waits for no key: show the window now.
    ui_refresh();
}

void Display_Max_Error(const char *Title)
{
    static const char *const Lines[] = {"You have reached the limit on the item",
                                        "you were adding.  The item you just ", "added will be removed.  Sorry!!!",
                                        "Press any key to continue...", nullptr};
    Display_Message(Title, Lines, 1);
}

void Abortm(const char *Func, char ErrTp, const char *Msg1, const char *Msg2)
{
    Abort_With(Func, ErrTp, Msg1, Msg2, false);
}

void Abortm_Damaged(const char *Func, char ErrTp, const char *Msg1, const char *Msg2)
{
    Abort_With(Func, ErrTp, Msg1, Msg2, true);
}

void Clean_Up(AllWindows_T &AW)
{
    WCLOSEALL();
    VSETLIN(AW.SavedDepth);
    VSAVE_(0, AW.SavedScreen);
    AW.SavedScreen = nullptr;
    CURPOP();
}

void Display_Intro_Screen(const char *DataSet)
{
    // The path of the data set, in pieces that fit the window.
    std::vector<std::string> Path;
    for (std::string P = DataSet != nullptr ? DataSet : ""; !P.empty();) {
        const size_t Cut = P.size() <= 60 ? P.size() : 60;
        Path.push_back(P.substr(0, Cut));
        P.erase(0, Cut);
    }
    std::vector<const char *> Lines = {"Penwick",
                                       "a register for your household's money",
                                       "",
                                       "It keeps checking accounts with checks,",
                                       "deposits, withdrawals and other entries,",
                                       "expense accounts, and asset and liability",
                                       "accounts, with their running balances and",
                                       "totals in the status window at the top.",
                                       "",
                                       "Your data is kept in the folder"};
    for (const std::string &P : Path)
        Lines.push_back(P.c_str());
    for (const char *L : {"and every change is saved as soon as", "you accept it.", "",
                          "F1 shows help on every screen.", "Press any key to continue."})
        Lines.push_back(L);
    Lines.push_back(nullptr);
    Display_Message(" Welcome to Penwick ", Lines.data(), 1);
}

void Display_Beg_Screen()
{
    // The key lines are all of one length so that they line up when centred.
    static const char *const Lines[] = {"Keys of the main screen",
                                        "",
                                        "Tab, Right            next register window                    ",
                                        "Shift-Tab, Left       previous register window                ",
                                        "Up, Down, PgUp, PgDn  move through the entries                ",
                                        "Home, End             first and last entry                    ",
                                        "Enter                 change the highlighted entry            ",
                                        "Ins, Del              add an entry, delete the highlighted one",
                                        "F2                    menu: accounts, reports, colours, exit  ",
                                        "F3                    show the window at full height and back ",
                                        "F4                    mark an entry cleared in reconcile mode ",
                                        "F1                    help for the window you are in          ",
                                        "",
                                        "The menu opens first; its Exit Now ends the program.",
                                        "Press any key to start.",
                                        nullptr};
    Display_Message(" Getting Around ", Lines, 1);
}
