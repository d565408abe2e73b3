// Files written on a person's say, kept out of the data set and its backups.
#include "store/userfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/backup.h"
#include "store/datadir.h"
#include "store/fileio.h"
#include "store/storepriv.h"

namespace {

Ufile_Fault_T Fault = nullptr;

// The fault layer's error for a step, 0 for none.
int Injected(int Step)
{
    return Fault != nullptr ? Fault(Step) : 0;
}

std::string Errno_Text(int E)
{
    return std::string(std::strerror(E)) + ".";
}

std::string Real_Path(const std::string &P)
{
    char Buf[PATH_MAX];
    return realpath(P.c_str(), Buf) != nullptr ? Buf : "";
}

std::string Parent_Of(const std::string &Path)
{
    const size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

// A folder the file must not go into, and what to call it.
struct Kept_T {
    dev_t Dev;
    ino_t Ino;
    std::string Path;  // in full
    const char *What;  // the end of the sentence after "It lies in <Path>, "
};

std::vector<Kept_T> Kept_Folders()
{
    struct Name_T {
        std::string Name;
        const char *What;
    } Names[] = {
        {DATA_DIR, "the folder of the open data set."},
        {"DATA.RESTORE", "a folder of the data set's restore."},
        {"DATA.OLD", "a folder of the data set's restore."},
        {"BACKUP.DIR", "the backup folder."},
        {Backup_Root(), "the backup folder."},
    };
    std::vector<Kept_T> V;
    for (const Name_T &N : Names) {
        struct stat St;
        if (stat(N.Name.c_str(), &St) == 0 && S_ISDIR(St.st_mode))
            V.push_back({St.st_dev, St.st_ino, Real_Path(N.Name), N.What});
    }
    return V;
}

// The file of the data set with that device and inode, or "".
std::string Data_Set_File(dev_t Dev, ino_t Ino)
{
    DIR *D = opendir(DATA_DIR);
    if (D == nullptr)
        return "";
    std::string Found;
    while (dirent *E = readdir(D)) {
        struct stat St;
        if (fstatat(dirfd(D), E->d_name, &St, 0) == 0 && S_ISREG(St.st_mode) && St.st_dev == Dev && St.st_ino == Ino) {
            Found = std::string(DATA_DIR) + "/" + E->d_name;
            break;
        }
    }
    closedir(D);
    return Found;
}

// A device or a named pipe: written as it is, without waiting for a pipe
// that nobody reads.
std::string Write_In_Place(const std::string &Path, const Ufile_Writer_T &Write)
{
    int E = Injected(UF_STEP_CREATE);
    const int Fd = E != 0 ? -1 : open(Path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) {
        E = E != 0 ? E : errno;
        return E == ENXIO ? "No program reads from it." : Errno_Text(E);
    }
    const int Flags = fcntl(Fd, F_GETFL);
    if (Flags >= 0)
        fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK);
    E = Injected(UF_STEP_WRITE);
    if (E == 0)
        E = Write(Fd);
    if (close(Fd) != 0 && E == 0 && errno != EINTR)
        E = errno;
    return E != 0 ? Errno_Text(E) : "";
}

}  // namespace

void Ufile_Set_Fault(Ufile_Fault_T F)
{
    Fault = F;
}

std::string Ufile_Check(const std::string &Name, Ufile_Target_T *Target)
{
    const std::string Full = Resolve_User_Path(Name);
    if (Full.empty())
        return "No file name was given.";
    struct stat St;
    std::string Real;
    int Kind = UF_NEW;
    if (stat(Full.c_str(), &St) == 0) {
        if (S_ISDIR(St.st_mode))
            return "It is a folder.";
        if (S_ISREG(St.st_mode))
            Kind = UF_EXISTS;
        else if (S_ISCHR(St.st_mode) || S_ISFIFO(St.st_mode))
            Kind = UF_DEVICE;
        else
            return "It is not a file that can be written.";
        Real = Real_Path(Full);
        if (Real.empty())
            return Errno_Text(errno);
        const std::string Own = Data_Set_File(St.st_dev, St.st_ino);
        if (!Own.empty())
            return "It is a file of the open data set (" + Own + ").";
    } else if (errno == ENOENT) {
        // Nothing there (or a link to nothing, which the new file replaces).
        const std::string Dir = Parent_Of(Full);
        struct stat D;
        if (stat(Dir.c_str(), &D) != 0 || !S_ISDIR(D.st_mode))
            return "The folder " + Dir + " does not exist.";
        const std::string RealDir = Real_Path(Dir);
        if (RealDir.empty())
            return Errno_Text(errno);
        const size_t Slash = Full.rfind('/');
        const std::string Base = Slash == std::string::npos ? Full : Full.substr(Slash + 1);
        if (Base.empty())
            return "The name ends in a slash: it names a folder.";
        Real = (RealDir == "/" ? "" : RealDir) + "/" + Base;
    } else {
        return Errno_Text(errno);
    }

    // Beside DATA.DIR, the names of the data set's own folders and marker
    // (a file of such a name would stop a backup or a restore).
    static const char *const Reserved[] = {DATA_DIR, "DATA.RESTORE", "DATA.OLD", "BACKUP.DIR", "RESTORE.PNW"};
    const std::string Base = Real.substr(Real.rfind('/') + 1);
    struct stat Here, There;
    if (stat(".", &Here) == 0 && stat(Parent_Of(Real).c_str(), &There) == 0 && Here.st_dev == There.st_dev &&
        Here.st_ino == There.st_ino)
        for (const char *R : Reserved)
            if (Base == R)
                return "The name " + Base + " beside DATA.DIR belongs to the data set.";

    // The folder it goes into, and every folder above it.
    const std::vector<Kept_T> Kept = Kept_Folders();
    for (std::string Dir = Parent_Of(Real);; Dir = Parent_Of(Dir)) {
        struct stat D;
        if (stat(Dir.c_str(), &D) == 0)
            for (const Kept_T &K : Kept)
                if (K.Dev == D.st_dev && K.Ino == D.st_ino)
                    return "It lies in " + K.Path + ", " + K.What;
        if (Dir == "/")
            break;
    }
    Target->Path = Real;
    Target->Kind = Kind;
    return "";
}

std::string Ufile_Write(const std::string &Name, const std::string &Text, bool *Placed)
{
    return Ufile_Write_With(
        Name, [&Text](int Fd) { return Store_Write_All(Fd, Text.data(), Text.size()) ? 0 : errno; }, Placed);
}

std::string Ufile_Write_With(const std::string &Name, const Ufile_Writer_T &Write, bool *Placed)
{
    bool Unused;
    if (Placed == nullptr)
        Placed = &Unused;
    *Placed = false;
    Ufile_Target_T T;
    std::string Why = Ufile_Check(Name, &T);
    if (!Why.empty())
        return Why;
    if (T.Kind == UF_DEVICE) {
        Why = Write_In_Place(T.Path, Write);
        *Placed = Why.empty();
        return Why;
    }

    // A new file beside the old one, renamed into its place when whole.
    mode_t Mode;
    struct stat Old;
    if (T.Kind == UF_EXISTS && stat(T.Path.c_str(), &Old) == 0) {
        Mode = Old.st_mode & 07777;
    } else {
        const mode_t Mask = umask(0);
        umask(Mask);
        Mode = 0666 & ~Mask;
    }
    const std::string Dir = Parent_Of(T.Path);
    std::string Temp = Dir + "/." + T.Path.substr(Dir.size() + (Dir == "/" ? 0 : 1)) + ".penwick-XXXXXX";
    int E = Injected(UF_STEP_CREATE);
    const int Fd = E != 0 ? -1 : mkostemp(Temp.data(), O_CLOEXEC);
    if (Fd < 0)
        return Errno_Text(E != 0 ? E : errno);
    if (fchmod(Fd, Mode) != 0)
        E = errno;
    if (E == 0 && (E = Injected(UF_STEP_WRITE)) == 0)
        E = Write(Fd);
    if (E == 0 && (E = Injected(UF_STEP_SYNC)) == 0 && fsync(Fd) != 0)
        E = errno;
    if (close(Fd) != 0 && E == 0 && errno != EINTR)
        E = errno;
    if (E == 0 && (E = Injected(UF_STEP_RENAME)) == 0 && rename(Temp.c_str(), T.Path.c_str()) != 0)
        E = errno;
    if (E != 0) {
        unlink(Temp.c_str());
        return Errno_Text(E);
    }
    // The folder's entries, so that the new name outlasts a power loss.
    *Placed = true;
    E = Injected(UF_STEP_DIRSYNC);
    if (E == 0) {
        const int DFd = open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (DFd < 0 || fsync(DFd) != 0)
            E = errno;
        if (DFd >= 0)
            close(DFd);
    }
    if (E != 0)
        return "The file was written, but its folder could not be synced: " + Errno_Text(E);
    return "";
}
