// Writing a file the person named, asking before one is replaced.
#include "menus/savefile.h"

#include <sys/stat.h>

#include <functional>

#include "screen/winio.h"
#include "services/messages.h"
#include "store/datadir.h"
#include "store/fileio.h"
#include "store/userfile.h"
#include "ui/selstr.h"
#include "ui/ui.h"
#include "working/dataio.h"
#include "services/layout.h"

namespace {

// Help category of the question.
constexpr int HELP_REPLACE = 156;

// The printer file this run's last report went to, as it was left.
struct Printed_T {
    // Stays false until a report file has been written and stat'ed, so the first report of a run
    // asks before it replaces an existing file.
    bool Set = false;
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    timespec Mtime{};
} LastPrinted;

// Compares device, inode, size and modification time to the nanosecond. If something else has
// rewritten or swapped the file since, one of them normally differs and the question is asked
// again.
bool Is_Last_Printed(const std::string &Path)
{
    struct stat St;
    return LastPrinted.Set && stat(Path.c_str(), &St) == 0 && St.st_dev == LastPrinted.Dev &&
           St.st_ino == LastPrinted.Ino && St.st_size == LastPrinted.Size &&
           St.st_mtim.tv_sec == LastPrinted.Mtime.tv_sec && St.st_mtim.tv_nsec == LastPrinted.Mtime.tv_nsec;
}

// If stat fails, Set ends up false and the next report to an existing file asks first.
void Note_Printed(const std::string &Path)
{
    struct stat St;
    LastPrinted.Set = stat(Path.c_str(), &St) == 0;
    if (LastPrinted.Set)
        LastPrinted = {true, St.st_dev, St.st_ino, St.st_size, St.st_mtim};
}

}  // namespace

// Breaks after a slash or at a blank. With Width 10, "/home/user/file" gives "/home/" and
// "user/file". Empty text gives one empty line. Width must be at least 1, or a cut of 0 would
// never shorten Rest.
std::vector<std::string> Wrap_Text(const std::string &Text, size_t Width)
{
    std::vector<std::string> Lines;
    std::string Rest = Text;
    while (Rest.size() > Width) {
        size_t Cut = Rest.find_last_of(" /", Width - 1);
        // No break point, or only one at the very start that would give an empty or one-character
        // line: cut hard at Width.
        if (Cut == std::string::npos || Cut == 0)
            Cut = Width;
        else if (Rest[Cut] == '/')
            Cut++;
        Lines.push_back(Rest.substr(0, Cut));
        Rest = Rest.substr(Cut);
        if (!Rest.empty() && Rest[0] == ' ')
            Rest.erase(0, 1);
    }
    Lines.push_back(Rest);
    return Lines;
}

void Show_Wrapped_Message(const char *Title, const std::vector<std::string> &Text, size_t Width, bool Pad)
{
    const std::string Side = Pad ? " " : "";
    std::vector<std::string> Lines;
    for (const std::string &T : Text)
        for (const std::string &L : Wrap_Text(T, Width))
            Lines.push_back(Side + L + Side);
    Lines.push_back("");
    Lines.push_back(Side + "Press any key to continue." + Side);
    // P points into the strings of Lines, so it is filled only once Lines is complete; a later
    // push_back could move them.
    std::vector<const char *> P;
    for (const std::string &L : Lines)
        P.push_back(L.c_str());
    P.push_back(nullptr);
    Display_Message(Title, P.data(), 1);
}

bool Ask_Replace_File(const std::string &Full)
{
    std::vector<std::string> Lines = {" The file "};
    for (const std::string &L : Wrap_Text(Full, 56))
        Lines.push_back(" " + L + " ");
    Lines.push_back(" is there already; replacing it loses what it holds. ");
    Lines.push_back("");
    std::vector<const char *> P;
    for (const std::string &L : Lines)
        P.push_back(L.c_str());
    P.push_back(nullptr);
    HLPADD(HELP_REPLACE);
    Display_Message(" Replace The File? ", P.data(), 0);
    const SettingsFileRec_T &S = CurSettingsRecord;
    // Just below the question's window (its lines, a blank line and the
    // borders, centred).
    const int Height = static_cast<int>(Lines.size()) + 4;
    // With a path that fits one line, Lines holds 4 entries and Height is 8; on 25 rows Top is (25
    // - 8) / 2 + 8 = 16.
    const int Top = (GblLayout.ScrHgt - Height) / 2 + Height;
    static const char *const Answers[] = {" Keep The File ", " Replace It ", nullptr};
    const int Answer = SELSTR(Top, 32, Top + 3, -1, BOX_DOUBLE | BOX_EXPLODE, S.SelBorderAttr, S.SelWinAttr,
                              S.SelBarAttr, Answers, 0, nullptr);
    WCLOSE();
    HLPPOP();
    // 1 is the index of " Replace It "; every other result keeps the file.
    return Answer == 1;
}

namespace {

// The checks and the question, then the write Put makes.
int Save(const std::string &Name, bool Printer, std::string *Full, std::string *Why,
         const std::function<std::string(bool *Placed)> &Put)
{
    Ufile_Target_T T;
    *Full = Resolve_User_Path(Name);
    *Why = Ufile_Check(Name, &T);
    if (!Why->empty())
        return SAVE_REFUSED;
    *Full = T.Path;
    // The question comes last in the condition, so it is put only for an existing file that is not
    // this run's own unchanged report.
    if (T.Kind == UF_EXISTS && !(Printer && Is_Last_Printed(T.Path)) && !Ask_Replace_File(T.Path))
        return SAVE_KEPT;
    bool Placed = false;
    *Why = Put(&Placed);
    // Placed decides the result, not Why: a file can be in place and still leave a text in Why,
    // which PRT_RPTS adds to its success message.
    if (!Placed)
        return SAVE_FAILED;
    // Noted after the write, because the stamp must describe the new contents.
    if (Printer)
        Note_Printed(T.Path);
    return SAVE_WRITTEN;
}

}  // namespace

int Save_User_File(const std::string &Name, const std::string &Text, bool Printer, std::string *Full, std::string *Why)
{
    return Save(Name, Printer, Full, Why, [&](bool *Placed) { return Ufile_Write(Name, Text, Placed); });
}

int Save_User_File_With(const std::string &Name, const Ufile_Writer_T &Write, bool Printer, std::string *Full,
                        std::string *Why)
{
    return Save(Name, Printer, Full, Why, [&](bool *Placed) { return Ufile_Write_With(Name, Write, Placed); });
}
