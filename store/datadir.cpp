// The directory of the data set, as a person names it.
#include "store/datadir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "store/fileio.h"

namespace {

std::string Noted;  // the start directory, "" none noted

// Gives "" when getcwd fails, for instance when the path does not fit in PATH_MAX bytes; callers
// take that as unknown.
std::string Working_Directory()
{
    char Buf[PATH_MAX];
    return getcwd(Buf, sizeof Buf) != nullptr ? Buf : "";
}

bool Is_Dir(const std::string &P)
{
    struct stat St;
    return stat(P.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

}  // namespace

int Enter_Data_Directory(const char *Path, const char *Where, bool AcceptDataDir, std::string &Why)
{
    const std::string Src = Where;
    if (Path == nullptr || *Path == '\0') {
        Why = Src + " is empty; it must name the directory that holds DATA.DIR";
        return -1;
    }
    if (std::strlen(Path) > DATA_DIR_PATH_MAX) {
        Why = Src + " is too long (more than " + std::to_string(DATA_DIR_PATH_MAX) + " characters)";
        return -1;
    }
    std::string Dir = Path;
    struct stat St;
    if (stat(Dir.c_str(), &St) != 0) {
        Why = Src + ": " + Dir + ": " + (errno == ENOENT ? "no such directory" : std::strerror(errno));
        return -1;
    }
    if (!S_ISDIR(St.st_mode)) {
        Why = Src + ": " + Dir + ": not a directory";
        return -1;
    }
    if (AcceptDataDir) {
        std::string Trimmed = Dir;
        // Trailing slashes would leave the last part empty: "/a/DATA.DIR//" becomes "/a/DATA.DIR",
        // whose last part matches and gives "/a/DATA.DIR/..". A lone "/" is kept.
        while (Trimmed.size() > 1 && Trimmed.back() == '/')
            Trimmed.pop_back();
        const size_t Slash = Trimmed.rfind('/');
        const std::string Last = Slash == std::string::npos ? Trimmed : Trimmed.substr(Slash + 1);
        struct stat Master;
        // Recognizes a data directory under another name. A DATA.DIR inside shows that this is
        // already the directory above, so a MASTER.DAT beside it does not count.
        const bool Holds = stat((Trimmed + "/MASTER.DAT").c_str(), &Master) == 0 && !Is_Dir(Trimmed + "/" + DATA_DIR);
        if (Last == DATA_DIR || Holds)
            Dir = Trimmed + "/..";
    }
    // Comes after the possible step up, so it tests the directory that will really be entered.
    if (access(Dir.c_str(), R_OK | X_OK) != 0) {
        Why = Src + ": " + Dir + ": " + std::strerror(errno);
        return -1;
    }
    // Names a person gives later are taken from where the program started.
    if (Noted.empty())
        Noted = Working_Directory();
    // Noted must be filled before this succeeds, because getcwd then gives the data directory.
    // Once filled, it survives later calls.
    if (chdir(Dir.c_str()) != 0) {
        Why = Src + ": " + Dir + ": " + std::strerror(errno);
        return -1;
    }
    return 0;
}

std::string Start_Directory()
{
    return Noted.empty() ? Working_Directory() : Noted;
}

void Note_Start_Directory(const std::string &Dir)
{
    Noted = Dir;
}

std::string Resolve_User_Path(const std::string &Path)
{
    if (Path.empty() || Path[0] == '/')
        return Path;
    const std::string Base = Start_Directory();
    if (Base.empty())
        return Path;
    std::string Rel = Path;
    // Turns "././out.csv" into "out.csv"; a leading "../" stays, and so does a bare "./".
    while (Rel.size() > 2 && Rel.compare(0, 2, "./") == 0)
        Rel.erase(0, 2);
    if (Rel == ".")
        return Base;
    // The root already ends in a slash, so "out.csv" gives "/out.csv" and not "//out.csv".
    return Base == "/" ? "/" + Rel : Base + "/" + Rel;
}
