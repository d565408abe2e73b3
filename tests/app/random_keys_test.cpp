// Long runs of random key presses through the whole program on the kit's
// headless backend: keys of every kind (cursor and function keys, mouse
// events with their positions, form input such as dates, amounts, "VOID"
// and free text), mixed with short sequences that complete forms, open the
// menus and run their actions, in normal and reconcile mode.  After every
// run the program must have ended with status 0 through the keys of
// Terminate / "Exit Now" that follow the random part, the data set must
// pass penwick-check, and "Verify Account Totals" must find every total
// right.  A seed names its key sequence, so every failure can be replayed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "engine/blkfile/blkfile.h"
#include "engine/lseq/lseq.h"
#include "store/fileio.h"
#include "ui/ui.h"
#include "tests/childrun.h"
#include "tests/tempdir.h"
#include "screen/notice.h"

#ifndef PENWICK_RANDOM_KEYS
#define PENWICK_RANDOM_KEYS 100000
#endif

namespace {

using testdir::TempDir;

// One input event: a key, or a mouse event at a screen position.
struct Ev {
    unsigned Code;
    int Row = -1, Col = -1;
};

std::string Key_Name(const Ev &E)
{
    char B[48];
    if (E.Row >= 0) {
        std::snprintf(B, sizeof B, "mouse %04X@%d,%d", E.Code, E.Row, E.Col);
        return B;
    }
    struct Named {
        unsigned Code;
        const char *Name;
    };
    static const Named Names[] = {
        {KC_ESC, "Esc"},         {KC_BACKSPACE, "BkSp"}, {KC_TAB, "Tab"},
        {KC_SHIFT_TAB, "S-Tab"}, {KC_ENTER, "Enter"},    {KC_KP_ENTER, "KpEnter"},
        {KC_SPACE, "Space"},     {KC_F1, "F1"},          {KC_F2, "F2"},
        {KC_F3, "F3"},           {KC_F4, "F4"},          {KC_HOME, "Home"},
        {KC_UP, "Up"},           {KC_PGUP, "PgUp"},      {KC_LEFT, "Left"},
        {KC_RIGHT, "Right"},     {KC_END, "End"},        {KC_DOWN, "Down"},
        {KC_PGDN, "PgDn"},       {KC_INS, "Ins"},        {KC_DEL, "Del"},
    };
    for (const Named &N : Names)
        if (N.Code == E.Code)
            return N.Name;
    unsigned Ch = E.Code & 0xFF;
    if (Ch > 32 && Ch < 127) {
        std::snprintf(B, sizeof B, "'%c'", static_cast<char>(Ch));
        return B;
    }
    std::snprintf(B, sizeof B, "%04X", E.Code);
    return B;
}

std::string Keys_Text(const std::vector<Ev> &V, size_t From, size_t To)
{
    std::string S;
    for (size_t I = From; I < To && I < V.size(); ++I) {
        if (!S.empty())
            S += ' ';
        S += Key_Name(V[I]);
    }
    return S;
}

// ---- The key generator ---------------------------------------------------------

const unsigned Key_T = 0x1454, Key_E = 0x1245, Key_Y = 0x1559;

class Generator {
public:
    explicit Generator(unsigned Seed) : R(Seed) {}

    std::vector<Ev> Make(size_t Count)
    {
        while (Out.size() < Count)
            Step();
        Out.resize(Count);
        return Out;
    }

private:
    std::mt19937 R;
    std::vector<Ev> Out;
    // The register the program probably shows as active (the run starts in
    // the checks register): followed through the window-switching keys the
    // generator gives in the registers, so that entries mostly suit their
    // form.  It may go wrong (keys taken by forms or menus); that only
    // costs some refused entries.
    int Win = WIN_WC;

    void Switch_Key(unsigned K)
    {
        const unsigned Plain = K & 0xFF00;
        if (K == KC_TAB || Plain == (KC_RIGHT & 0xFF00))
            Win = Next_Register_Window(uint8_t(Win));
        else if (K == KC_SHIFT_TAB || Plain == (KC_LEFT & 0xFF00))
            Win = Prev_Register_Window(uint8_t(Win));
        Key(K);
    }

    int Num(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(R); }
    bool Chance(int Percent) { return Num(1, 100) <= Percent; }
    template <typename T>
    const T &Pick(const std::vector<T> &V)
    {
        return V[size_t(Num(0, int(V.size()) - 1))];
    }

    // Terminate then Exit Now would end the session early; the pair is
    // left out so that runs stay long (other roads to it stay possible and
    // simply start the program again).
    void Key(unsigned K)
    {
        if (K == Key_E && !Out.empty() && Out.back().Row < 0 && Out.back().Code == Key_T)
            return;
        Out.push_back({K});
    }
    void Text(const std::string &S)
    {
        for (unsigned K : ui_text_keys(S.c_str()))
            Key(K);
    }
    void Mouse()
    {
        static const std::vector<unsigned> Codes = {MOU_LCLICK,     MOU_RCLICK,     MOU_MCLICK,     MOU_LDOUBLE,
                                                    MOU_RDOUBLE,    MOU_LTRIPLE,    MOU_RTRIPLE,    MOU_WHEEL_UP,
                                                    MOU_WHEEL_DOWN, MOU_WHEEL_LEFT, MOU_WHEEL_RIGHT};
        Out.push_back({Pick(Codes), Num(0, 49), Num(0, 79)});
    }

    static const std::vector<unsigned> &Nav()
    {
        static const std::vector<unsigned> V = {KC_UP,
                                                KC_DOWN,
                                                KC_PGUP,
                                                KC_PGDN,
                                                KC_HOME,
                                                KC_END,
                                                KC_UP,
                                                KC_DOWN,
                                                KC_DOWN,
                                                KC_UP,
                                                KC_UP | KC_GREY,
                                                KC_DOWN | KC_GREY,
                                                KC_PGUP | KC_GREY,
                                                KC_PGDN | KC_GREY,
                                                KC_HOME | KC_GREY,
                                                KC_END | KC_GREY};
        return V;
    }
    static const std::vector<unsigned> &Switch()
    {
        static const std::vector<unsigned> V = {KC_TAB,   KC_SHIFT_TAB,      KC_LEFT,
                                                KC_RIGHT, KC_LEFT | KC_GREY, KC_RIGHT | KC_GREY};
        return V;
    }
    static const std::vector<unsigned> &Odd()
    {
        static const std::vector<unsigned> V = {KC_F5,
                                                KC_F6,
                                                KC_F7,
                                                KC_F8,
                                                KC_F9,
                                                KC_F10,
                                                KC_F11,
                                                KC_F12,
                                                KC_SHIFT_F1,
                                                KC_CTRL_F1 + 0x100,
                                                KC_ALT_F1 + 0x300,
                                                KC_CENTER,
                                                KC_CTRL_LEFT,
                                                KC_CTRL_RIGHT,
                                                KC_CTRL_END,
                                                KC_CTRL_PGDN,
                                                KC_CTRL_HOME,
                                                KC_CTRL_PGUP,
                                                KC_CTRL_UP,
                                                KC_CTRL_DOWN,
                                                KC_BACKSPACE,
                                                KC_SPACE,
                                                KC_INS | KC_GREY,
                                                KC_DEL | KC_GREY,
                                                0x0000,
                                                0xFFFF,
                                                0x00FF,
                                                0x0001,
                                                0x1F13,
                                                0x2106,
                                                0x2207,
                                                0x1205};
        return V;
    }

    std::string Digits(int N)
    {
        std::string S;
        for (int I = 0; I < N; ++I)
            S += char('0' + Num(0, 9));
        return S;
    }
    std::string Word(int Max)
    {
        static const std::string Chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-/&'";
        std::string S;
        int N = Num(0, Max);
        for (int I = 0; I < N; ++I)
            S += Chars[size_t(Num(0, int(Chars.size()) - 1))];
        return S;
    }
    std::string Date()
    {
        if (Chance(10))
            return Digits(Num(0, 6));
        static const std::vector<int> Years = {92, 93, 93, 94, 95, 99, 0, 5};
        char B[16];
        std::snprintf(B, sizeof B, "%02d%02d%02d", Num(1, 12), Chance(90) ? Num(1, 28) : Num(29, 31), Pick(Years));
        return B;
    }
    std::string Amount()
    {
        switch (Num(0, 9)) {
        case 0: return "VOID";
        case 1: return Digits(Num(1, 8));
        case 2: return "-" + std::to_string(Num(1, 500)) + "." + Digits(2);
        case 3:
            return Pick(std::vector<std::string>{"99999.99", "100000", "0", "0.00", ".5", "1.234", "abc", "void",
                                                 "21474836", "-99999.99"});
        default: return std::to_string(Num(0, 2000)) + "." + Digits(2);
        }
    }
    std::string Value()
    {
        switch (Num(0, 8)) {
        case 0:
        case 1: return Date();
        case 2:
        case 3: return Amount();
        case 4: return Chance(50) ? "Y" : "N";
        case 5: return std::to_string(Num(1, 400));
        case 6: return Pick(std::vector<std::string>{"G", "AB", "CDEF", "Z", "C", "E", "A", "L"});
        default: return Word(30);
        }
    }

    // Fields of a form: a value per field, each left with a key that moves
    // on (mostly Enter), sometimes a field left untouched or edited first.
    void Fill(int Fields)
    {
        for (int F = 0; F < Fields; ++F) {
            if (Chance(15)) {
                int N = Num(1, 8);
                for (int I = 0; I < N; ++I)
                    Key(Chance(70) ? KC_BACKSPACE : KC_DEL);
            }
            if (Chance(85))
                Text(Value());
            if (Chance(5))
                Key(KC_F1), Key(KC_ESC);
            if (Chance(4))
                Mouse();
            static const std::vector<unsigned> Leave = {KC_ENTER, KC_ENTER, KC_ENTER,     KC_ENTER,   KC_TAB,
                                                        KC_DOWN,  KC_UP,    KC_SHIFT_TAB, KC_KP_ENTER};
            Key(Pick(Leave));
        }
        int Tail = Num(0, 3);
        for (int I = 0; I < Tail; ++I)
            Key(KC_ENTER);
        if (Chance(50))
            Key(KC_ESC);
    }

    // A record form filled with an entry that the form of one kind of
    // register accepts: a check, an expense or another entry.  In a window of
    // another kind the form refuses some field; the closing Esc then cancels
    // it (after a completed form it only leaves the record form alone).
    std::string Valid_Date()
    {
        static const std::vector<int> Years = {92, 93, 93, 94, 95, 99, 0, 5};
        char B[16];
        std::snprintf(B, sizeof B, "%02d%02d%02d", Num(1, 12), Num(1, 28), Pick(Years));
        return B;
    }
    std::string Valid_Amount(bool Check)
    {
        if (Check && Chance(8))
            return "VOID";
        if (Chance(10))
            return "-" + std::to_string(Num(1, 900)) + "." + Digits(2);
        return std::to_string(Num(0, Chance(10) ? 99999 : 2000)) + "." + Digits(2);
    }
    void Plausible_Entry()
    {
        std::vector<std::string> Fields;
        int Kind = Num(0, 3);
        if (Chance(80))
            Kind = Win == WIN_WC ? 0 : Win == WIN_WE ? 1 : 2;
        switch (Kind) {
        case 0:
            Fields = {std::to_string(Num(1, 9999)),
                      Valid_Date(),
                      Valid_Amount(true),
                      Pick(std::vector<std::string>{"G", "", "CI", "S", "LW"}),
                      Word(20),
                      Chance(50) ? "Y" : "N",
                      Word(25)};
            break;
        case 1: Fields = {Valid_Date(), Valid_Amount(false), Chance(50) ? "Y" : "N", "", Word(25)}; break;
        default: Fields = {Valid_Date(), Valid_Amount(false), Chance(50) ? "Y" : "N", Word(25)}; break;
        }
        for (const std::string &F : Fields) {
            Text(F);
            Key(Chance(90) ? KC_ENTER : KC_TAB);
        }
        Key(KC_ENTER);
        Key(KC_ESC);
    }

    void Menu_Action()
    {
        Key(KC_F2);
        switch (Num(0, 16)) {
        case 0:
        case 1:  // reconcile mode on (with a statement, or Esc) or off
            Text("OM");
            if (Chance(50))
                Fill(2);
            else
                Key(KC_ESC);
            break;
        case 2:  // expense date range
            Text("OS");
            Text(Date());
            Key(KC_ENTER);
            Text(Date());
            Key(KC_ENTER);
            if (Chance(20))
                Key(KC_ESC);
            break;
        case 3:  // month copy
            Text("OA");
            Fill(3);
            break;
        case 4: {  // a report
            Text("R");
            static const std::vector<std::string> L = {"A", "E", "C", "p", "L", "U", "n", "c"};
            Text(Pick(L));
            break;
        }
        case 5:
        case 6: {  // account maintenance
            Text("A");
            int N = Num(1, 4);
            for (int I = 0; I < N; ++I) {
                switch (Num(0, 5)) {
                case 0:
                    Key(KC_INS);
                    Text(Pick(std::vector<std::string>{"C", "E", "A", "L", "X"}));
                    Key(KC_ENTER);
                    Fill(4);
                    break;
                case 1:
                    Key(KC_DEL);
                    Key(Chance(60) ? KC_DOWN : KC_UP);
                    Key(KC_ENTER);
                    break;
                case 2:
                    Key(KC_ENTER);
                    Fill(Num(1, 5));
                    break;
                case 3: Key(KC_F2); break;
                default: Key(Pick(Nav())); break;
                }
            }
            if (Chance(60))
                Key(KC_ESC);
            break;
        }
        case 7:
        case 8: {  // expense code maintenance
            Text("E");
            int N = Num(1, 4);
            for (int I = 0; I < N; ++I) {
                switch (Num(0, 4)) {
                case 0:
                    Key(KC_INS);
                    Fill(2);
                    break;
                case 1:
                    Key(KC_DEL);
                    Key(Chance(60) ? KC_DOWN : KC_UP);
                    Key(KC_ENTER);
                    break;
                case 2:
                    Key(KC_ENTER);
                    Fill(2);
                    break;
                default: Key(Pick(Nav())); break;
                }
            }
            if (Chance(60))
                Key(KC_ESC);
            break;
        }
        case 9: {  // a colour
            Text("OC");
            static const std::string L = "SBWTHIaCelnPrKMuxo";
            Text(std::string(1, L[size_t(Num(0, int(L.size()) - 1))]));
            int N = Num(0, 6);
            for (int I = 0; I < N; ++I)
                Key(Pick(std::vector<unsigned>{KC_UP, KC_DOWN, KC_LEFT, KC_RIGHT, KC_PGUP, KC_PGDN}));
            Key(Chance(70) ? KC_ENTER : KC_ESC);
            if (Chance(50))
                Key(KC_ESC);
            break;
        }
        case 10: Text("OR"); break;
        case 11:
            Text("OL");
            Text(Chance(50) ? "2" : "5");
            break;
        case 12:
            Text("OV");
            Key(KC_SPACE);
            break;
        case 13: Text("TC"); break;
        case 14:
            Text("B");
            Key(KC_DOWN);
            Key(KC_ENTER);
            Key(KC_ESC);
            break;
        default: {  // wandering in the menu
            int N = Num(1, 6);
            static const std::vector<unsigned> W = {KC_LEFT, KC_RIGHT, KC_UP, KC_DOWN, KC_ENTER, KC_ESC,
                                                    KC_HOME, KC_END,   KC_F1, KC_F2,   KC_TAB};
            for (int I = 0; I < N; ++I) {
                if (Chance(30))
                    Text(std::string(1, "TBORAECSLMV25pUnc"[Num(0, 16)]));
                else if (Chance(10))
                    Mouse();
                else
                    Key(Pick(W));
            }
            if (Chance(70))
                Key(KC_ESC);
            break;
        }
        }
        if (Chance(40))
            Key(KC_ESC);
    }

    void Step()
    {
        int W = Num(0, 99);
        if (W < 22) {  // any single key
            switch (Num(0, 5)) {
            case 0: Key(Pick(Nav())); break;
            case 1: Switch_Key(Pick(Switch())); break;
            case 2: Key(Pick(Odd())); break;
            case 3:
                Key(Pick(
                    std::vector<unsigned>{KC_ENTER, KC_KP_ENTER, KC_INS, KC_DEL, KC_F3, KC_F4, KC_ESC, KC_F1, KC_F2}));
                break;
            case 4: Text(Value().substr(0, 1)); break;
            default: Key(unsigned(Num(0, 0xFFFF))); break;
            }
        } else if (W < 32) {  // scrolling about
            int N = Num(3, 12);
            for (int I = 0; I < N; ++I)
                Key(Pick(Nav()));
        } else if (W < 44) {  // a new entry
            Key(Chance(90) ? KC_INS : (KC_INS | KC_GREY));
            if (Chance(75))
                Plausible_Entry();
            else
                Fill(Num(1, 8));
        } else if (W < 51) {  // a changed entry
            Key(Chance(90) ? KC_ENTER : KC_KP_ENTER);
            Fill(Num(1, 8));
        } else if (W < 54) {  // a deleted (or kept) entry
            Key(KC_DEL);
            switch (Num(0, 3)) {
            case 0: Key(KC_ENTER); break;
            case 1: Key(KC_ESC); break;
            default:
                Key(KC_DOWN);
                Key(KC_ENTER);
                break;
            }
        } else if (W < 60) {  // expanded and back
            Key(KC_F3);
            int N = Num(0, 8);
            for (int I = 0; I < N; ++I)
                Key(Chance(80) ? Pick(Nav()) : Pick(std::vector<unsigned>{KC_ENTER, KC_INS, KC_DEL, KC_F4}));
            Key(Chance(60) ? KC_F3 : Pick(Switch()));
        } else if (W < 66) {  // mouse events
            int N = Num(1, 4);
            for (int I = 0; I < N; ++I)
                Mouse();
        } else if (W < 80) {
            Menu_Action();
        } else if (W < 86) {  // reconcile work: F4 down the register
            int N = Num(1, 8);
            for (int I = 0; I < N; ++I) {
                Key(KC_F4);
                if (Chance(70))
                    Key(KC_DOWN);
            }
        } else if (W < 89) {  // help, scrolled
            Key(KC_F1);
            int N = Num(0, 5);
            for (int I = 0; I < N; ++I)
                Key(Pick(std::vector<unsigned>{KC_DOWN, KC_UP, KC_PGDN, KC_PGUP, KC_HOME, KC_END}));
            Key(KC_ESC);
        } else {  // another register
            int N = Num(1, 3);
            for (int I = 0; I < N; ++I)
                Switch_Key(Pick(Switch()));
        }
    }
};

// The keys that end the program from wherever the random part left it:
// Esc leaves forms, lists, menus and message windows; F2 then leaves
// reconcile mode (Y answers the question whether to leave it while the
// statement is not balanced) or opens the menu, Esc closes that menu, and
// the next F2 opens it for Terminate / Exit Now.  Given twice, in case a
// window took one key too many.
std::vector<Ev> Quit_Keys()
{
    std::vector<Ev> V;
    for (int Round = 0; Round < 2; ++Round) {
        for (int I = 0; I < 10; ++I)
            V.push_back({KC_ESC});
        for (unsigned K : {unsigned(KC_F2), Key_Y, unsigned(KC_ESC), unsigned(KC_F2), Key_T, Key_E})
            V.push_back({K});
    }
    return V;
}

// ---- Running the program in a child process --------------------------------------

// One run of the program reading the events From..To of V, with the screen
// it left.  The kit is started first, so that the report at the exit
// (registered after the kit's own ending) sees the screen of a fatal error.
// The program's own exit ends it, as a real run ends.
childrun::Outcome Run_Session(const std::vector<Ev> &V, size_t From, size_t To)
{
    return childrun::Run_In_Child([&]() -> int {
        ui_use_headless(50, 0);
        UIINIT();
        Screen_Install_Notices();
        childrun::Report_At_Exit();
        for (size_t I = From; I < To; ++I) {
            if (V[I].Row >= 0)
                ui_script_mouse(V[I].Code, V[I].Row, V[I].Col);
            else
                ui_script_keys({V[I].Code});
        }
        std::exit(Penwick_Main());
    });
}

// The events a session read.
size_t Used(const childrun::Outcome &S, size_t Scripted)
{
    return S.Reported ? Scripted - S.KeysLeft : 0;
}

// A whole run: the random events followed by the quit keys, the program
// started again whenever it ends before the random part is used up.
struct Run_Result {
    bool Ok = true;
    std::string Fault;  // what went wrong
    size_t At = 0;      // events read in all when it went wrong
    int Sessions = 0;
};

Run_Result Run_All(std::vector<Ev> V, bool WithQuit = true)
{
    const size_t RandomEnd = V.size();
    std::vector<Ev> Quit = WithQuit ? Quit_Keys() : std::vector<Ev>{};
    Run_Result Res;
    size_t Pos = 0;
    while (true) {
        // Each session gets the rest of the random part and the quit keys.
        std::vector<Ev> Script(V.begin() + long(Pos), V.end());
        Script.insert(Script.end(), Quit.begin(), Quit.end());
        childrun::Outcome S = Run_Session(Script, 0, Script.size());
        const size_t N = Used(S, Script.size());
        Res.Sessions++;
        std::ostringstream F;
        if (!S.Reported || S.Status != 0) {
            Res.Ok = false;
            Res.At = Pos + N;
            if (!S.Reported)
                F << "the program died with status " << S.Status
                  << " before its report (a crash or a sanitizer error, see its output)";
            else if (S.Status == -1)
                F << "the program did not end at the quit keys";
            else if (S.Status == -3)
                F << "an exception other than the end of the keys left the program";
            else if (S.Status == 1)
                F << "the program ended with status 1 (a fatal error)";
            else
                F << "the program ended with status " << S.Status;
            F << " in session " << Res.Sessions << " started at event " << Pos << ", after " << N
              << " events\nlast events: " << Keys_Text(Script, N > 60 ? N - 60 : 0, N) << "\nscreen:\n"
              << S.Screen;
            Res.Fault = F.str();
            return Res;
        }
        if (Pos + N >= RandomEnd)
            return Res;
        Pos += N;
    }
}

// What penwick-check says about the data set of the working directory.
int Run_Check(std::string *Output)
{
    std::string Cmd = std::string("'") + PENWICK_CHECK_TOOL + "' . 2>&1";
    std::fflush(nullptr);
    std::FILE *P = popen(Cmd.c_str(), "r");
    if (P == nullptr)
        return -1;
    char Buf[512];
    while (std::fgets(Buf, sizeof Buf, P) != nullptr)
        *Output += Buf;
    int W = pclose(P);
    return WIFEXITED(W) ? WEXITSTATUS(W) : -1;
}

// Starts the program once more and runs "Verify Account Totals" from the
// menu (past the two notices, the menu is open); the screen it leaves.
std::string Verify_Totals_Screen()
{
    std::vector<Ev> V;
    for (unsigned K : ui_text_keys("  OV"))
        V.push_back({K});
    return Run_Session(V, 0, V.size()).Screen;
}

// The number of records in a data file, or -1 when it cannot be read.
long Records(const char *Name)
{
    lseq_t *L = lsopen(Name, "r");
    if (L == nullptr)
        return -1;
    long N = -1;
    if (lslock(L, B_RDLCK) == 0) {
        N = long(L->lshdr.reccnt);
        lslock(L, B_UNLCK);
    }
    lsclose(L);
    return N;
}

// How far a run got: the records its data set holds.
std::string Data_Figures()
{
    std::ostringstream S;
    S << "checks " << Records(CHECKS_FNAME) << ", expenses " << Records(EXPENSES_FNAME) << ", other entries "
      << Records(OTHER_FNAME) << ", descriptions " << Records(DESC_FNAME);
    std::error_code Ec;
    S << ", printer output " << std::filesystem::file_size("prn", Ec) << " bytes";
    return S.str();
}

const char AllRight[] = " All accounts verifyed and totals correct. ";

size_t Key_Count()
{
    if (const char *E = std::getenv("PENWICK_RANDOM_KEYS"))
        return size_t(std::strtoul(E, nullptr, 10));
    return PENWICK_RANDOM_KEYS;
}

void Install_Help()
{
    std::error_code Ec;
    std::filesystem::copy_file(PENWICK_HELP_SOURCE, "HELP.NDX", Ec);
}

// Events of a text typed.
std::vector<Ev> Typed(const char *Text)
{
    std::vector<Ev> V;
    for (unsigned K : ui_text_keys(Text))
        V.push_back({K});
    return V;
}

// The first start creates the data set (Enter in the first-time window).
std::vector<Ev> With_Setup(const std::vector<Ev> &Random)
{
    std::vector<Ev> V;
    if (!std::filesystem::exists("DATA.DIR/MASTER.DAT"))
        V.push_back({KC_ENTER});
    V.insert(V.end(), Random.begin(), Random.end());
    return V;
}

class RandomKeys : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomKeys, TheProgramSurvivesAndItsDataStaySound)
{
    const unsigned Seed = GetParam();
    TempDir Dir;
    Install_Help();
    std::vector<Ev> V = With_Setup(Generator(Seed).Make(Key_Count()));
    Run_Result R = Run_All(V);
    ASSERT_TRUE(R.Ok) << "seed " << Seed << ": " << R.Fault;
    std::string Out;
    EXPECT_EQ(Run_Check(&Out), 0) << "seed " << Seed << ", " << R.Sessions << " sessions:\n" << Out;
    std::string Screen = Verify_Totals_Screen();
    EXPECT_NE(Screen.find(AllRight), std::string::npos) << "seed " << Seed << ":\n" << Screen;
    std::printf("seed %u: %zu events, %d sessions; %s\n", Seed, V.size(), R.Sessions, Data_Figures().c_str());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeys, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u),
                         [](const ::testing::TestParamInfo<unsigned> &I) { return "Seed" + std::to_string(I.param); });

// The checks of the run itself: the quit keys end the program from its
// main screen, from a form and from reconcile mode, and a sound data set
// passes both checks.
TEST(RandomKeysHarness, QuitKeysEndTheProgramFromAnyState)
{
    const std::vector<std::vector<Ev>> Starts = {
        {},
        {{KC_ESC}, {KC_INS}, {0x0231}},  // a check form, "1" typed
        Typed("OM"),                     // reconcile mode on
        Typed("E"),                      // the expense codes window
        Typed("OCS"),                    // the colour picker
        {{KC_ESC}, {KC_F1}},             // the help window
    };
    TempDir Dir;
    Install_Help();
    for (const std::vector<Ev> &S : Starts) {
        std::vector<Ev> V = With_Setup({{KC_SPACE}, {KC_SPACE}});
        V.insert(V.end(), S.begin(), S.end());
        Run_Result R = Run_All(V);
        EXPECT_TRUE(R.Ok) << R.Fault;
        EXPECT_EQ(R.Sessions, 1);
    }
    std::string Out;
    EXPECT_EQ(Run_Check(&Out), 0) << Out;
    EXPECT_NE(Verify_Totals_Screen().find(AllRight), std::string::npos);
}

}  // namespace

// ---- Minimising a failing run ------------------------------------------------------
//
// Not part of the suite: run by hand as
//   PENWICK_MIN_SEED=n PENWICK_MIN_MATCH='text' app_random_tests
//     --gtest_also_run_disabled_tests --gtest_filter='*Minimise*'
// (one command line).
// It replays the seed's run up to its failure and removes events as long as
// the run still fails with MATCH in its report (the fault text or the
// screen), then prints the shortest sequence it found.
// Everything a run is checked for: its fault, or else what penwick-check
// or the verification of the totals found; empty when all is well.
std::string Full_Check(const std::vector<Ev> &V, Run_Result *Res = nullptr)
{
    Run_Result R = Run_All(V);
    if (Res != nullptr)
        *Res = R;
    if (!R.Ok)
        return R.Fault;
    std::string Out;
    if (Run_Check(&Out) != 0)
        return "penwick-check:\n" + Out;
    std::string Screen = Verify_Totals_Screen();
    if (Screen.find(AllRight) == std::string::npos)
        return "verification:\n" + Screen;
    return "";
}

bool Still_Fails(const std::vector<Ev> &V, const std::string &Match)
{
    TempDir Dir;
    Install_Help();
    std::string F = Full_Check(V);
    return !F.empty() && F.find(Match) != std::string::npos;
}

TEST(RandomKeysMinimise, DISABLED_Seed)
{
    const char *SeedText = std::getenv("PENWICK_MIN_SEED");
    const char *MatchText = std::getenv("PENWICK_MIN_MATCH");
    if (SeedText == nullptr || MatchText == nullptr)
        GTEST_SKIP() << "PENWICK_MIN_SEED and PENWICK_MIN_MATCH name the run";
    const std::string Match = MatchText;
    std::vector<Ev> V;
    {
        TempDir Dir;
        Install_Help();
        V = With_Setup(Generator(unsigned(std::strtoul(SeedText, nullptr, 10))).Make(Key_Count()));
        Run_Result R;
        std::string F = Full_Check(V, &R);
        ASSERT_NE(F, "") << "the run does not fail";
        ASSERT_NE(F.find(Match), std::string::npos) << F;
        if (!R.Ok)
            V.resize(std::min(V.size(), R.At));
    }
    ASSERT_TRUE(Still_Fails(V, Match));
    // The shortest failing prefix first.
    size_t Lo = 1, Hi = V.size();
    while (Lo < Hi) {
        size_t Mid = (Lo + Hi) / 2;
        if (Still_Fails(std::vector<Ev>(V.begin(), V.begin() + long(Mid)), Match))
            Hi = Mid;
        else
            Lo = Mid + 1;
    }
    if (Still_Fails(std::vector<Ev>(V.begin(), V.begin() + long(Hi)), Match))
        V.resize(Hi);
    std::fprintf(stderr, "prefix of %zu events\n", V.size());
    // Delta debugging over the events after the first (the setup's Enter).
    size_t Parts = 2;
    while (V.size() > 1) {
        const size_t Len = V.size() - 1;
        const size_t Chunk = std::max<size_t>(1, Len / Parts);
        bool Removed = false;
        for (size_t Start = 1; Start < V.size(); Start += Chunk) {
            std::vector<Ev> Try(V.begin(), V.begin() + long(Start));
            size_t End = std::min(V.size(), Start + Chunk);
            Try.insert(Try.end(), V.begin() + long(End), V.end());
            if (Still_Fails(Try, Match)) {
                V = Try;
                Removed = true;
                std::fprintf(stderr, "%zu events\n", V.size());
                break;
            }
        }
        if (Removed) {
            Parts = std::max<size_t>(2, Parts - 1);
            continue;
        }
        if (Chunk == 1)
            break;
        Parts = std::min(Len, Parts * 2);
    }
    std::printf("minimal (%zu events): %s\n", V.size(), Keys_Text(V, 0, V.size()).c_str());
    TempDir Dir;
    Install_Help();
    std::printf("%s\n", Full_Check(V).c_str());
}

// Replays a sequence written as the reports write it (PENWICK_REPLAY, e.g.
// "Enter Esc F2 'E' 4DE0 mouse D453@7,25") and shows the screen after each
// of its last PENWICK_REPLAY_LAST events (default 10), for finding where a
// minimised run goes wrong.
std::vector<Ev> Parse_Keys(const std::string &Text)
{
    std::vector<Ev> V;
    std::istringstream In(Text);
    std::string W;
    while (In >> W) {
        if (W == "mouse") {
            std::string P;
            In >> P;
            unsigned Code = 0;
            int R = 0, C = 0;
            std::sscanf(P.c_str(), "%x@%d,%d", &Code, &R, &C);
            V.push_back({Code, R, C});
        } else if (W.size() == 3 && W[0] == '\'' && W[2] == '\'') {
            V.push_back({ui_text_keys(W.substr(1, 1).c_str())[0]});
        } else {
            bool Found = false;
            for (unsigned K = 0; K <= 0xFFFF && !Found; ++K) {
                if ((K & 0xFF) <= 32 && Key_Name({K}) == W) {
                    V.push_back({K});
                    Found = true;
                }
            }
            if (!Found)
                V.push_back({unsigned(std::strtoul(W.c_str(), nullptr, 16))});
        }
    }
    return V;
}

TEST(RandomKeysReplay, DISABLED_Sequence)
{
    // PENWICK_REPLAY_SEED instead replays that seed's run.
    const char *Text = std::getenv("PENWICK_REPLAY");
    const char *SeedText = std::getenv("PENWICK_REPLAY_SEED");
    if (Text == nullptr && SeedText == nullptr)
        GTEST_SKIP() << "PENWICK_REPLAY or PENWICK_REPLAY_SEED names the events";
    std::vector<Ev> V;
    if (Text != nullptr) {
        V = Parse_Keys(Text);
    } else {
        TempDir Dir;
        V = With_Setup(Generator(unsigned(std::atoi(SeedText))).Make(Key_Count()));
    }
    const char *LastText = std::getenv("PENWICK_REPLAY_LAST");
    size_t Last = LastText ? size_t(std::atoi(LastText)) : 10;
    for (size_t N = V.size() > Last ? V.size() - Last : 1; N <= V.size(); ++N) {
        TempDir Dir;
        Install_Help();
        std::vector<Ev> Part(V.begin(), V.begin() + long(N));
        Run_Result R = Run_All(Part, false);
        std::printf("---- after %zu events (%s):\n%s\n", N, Key_Name(V[N - 1]).c_str(), R.Fault.c_str());
    }
}

// Runs the seeds PENWICK_SCAN_FROM to PENWICK_SCAN_TO and prints the first
// line of each fault, for finding seeds worth minimising.
TEST(RandomKeysScan, DISABLED_Seeds)
{
    const char *From = std::getenv("PENWICK_SCAN_FROM"), *To = std::getenv("PENWICK_SCAN_TO");
    if (From == nullptr || To == nullptr)
        GTEST_SKIP() << "PENWICK_SCAN_FROM and PENWICK_SCAN_TO name the seeds";
    for (unsigned Seed = unsigned(std::atoi(From)); Seed <= unsigned(std::atoi(To)); ++Seed) {
        TempDir Dir;
        Install_Help();
        std::string F = Full_Check(With_Setup(Generator(Seed).Make(Key_Count())));
        std::string First = F.substr(0, F.find('\n'));
        if (F.rfind("verification", 0) == 0 || F.rfind("penwick-check", 0) == 0)
            First = std::getenv("PENWICK_SCAN_SCREEN") ? F : F.substr(0, 400);
        std::printf("seed %u: %s; %s\n", Seed, F.empty() ? "ok" : First.c_str(), Data_Figures().c_str());
        if (std::getenv("PENWICK_SCAN_SCREEN"))
            std::printf("%s\n", Verify_Totals_Screen().c_str());
    }
}
