// penwick backup [--to DIR [--encrypt (--passphrase-fd N | --passphrase-file FILE)]]:
// a backup as Backups, Create New Backup makes it, then, with --to, copied
// to DIR as Backups, Copy To... copies it.  The passphrase is read from a
// descriptor or a file, never from the command line, where every user of
// the machine sees it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/commands.h"
#include "cli/data.h"
#include "store/backup.h"
#include "store/datadir.h"
#include "store/offsite.h"

namespace {

// The passphrase read from a descriptor; wiped when it goes.
struct Pass_T {
    char B[OFFSITE_PASS_MAX + 2] = {};
    size_t Len = 0;
    ~Pass_T() { Offsite_Wipe(B, sizeof B); }
};

// Reads the first line of Fd (the line's end and trailing blanks not part
// of it).  "" when
// done, else the reason.
std::string Read_Pass(int Fd, Pass_T &P)
{
    while (P.Len < sizeof P.B - 1) {
        const ssize_t N = read(Fd, P.B + P.Len, 1);
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            return std::strerror(errno);
        if (N == 0 || P.B[P.Len] == '\n')
            break;
        P.Len++;
    }
    if (P.Len >= sizeof P.B - 1)
        return "the passphrase is longer than " + std::to_string(OFFSITE_PASS_MAX) + " bytes";
    P.B[P.Len] = '\0';
    // Trailing blanks are no part of a passphrase (the menu's field keeps
    // none either), nor is the CR of a line that ends in CR LF.
    while (P.Len > 0 && (P.B[P.Len - 1] == '\r' || P.B[P.Len - 1] == ' '))
        P.B[--P.Len] = '\0';
    if (P.Len == 0)
        return "the passphrase is empty";
    return "";
}

}  // namespace

const CliOption_T BackupOptions[] = {
    {"to", 0, "DIR", "copy the new backup to folder DIR as well (a USB disk, a network or synced folder)"},
    {"encrypt", 0, nullptr, "encrypt the copy with a passphrase (needs --passphrase-fd or --passphrase-file)"},
    {"passphrase-fd", 0, "N", "read the passphrase from descriptor N (its first line)"},
    {"passphrase-file", 0, "FILE", "read the passphrase from the first line of FILE"},
    {nullptr, 0, nullptr, nullptr},
};

int Cli_Backup(const CliArgs_T &Args, CliIo_T &Io)
{
    static const CliCommand_T &Me = *Cli_Find("backup");
    const bool Encrypt = Args.Has("encrypt");
    const bool FromFd = Args.Has("passphrase-fd"), FromFile = Args.Has("passphrase-file");
    if (!Args.Has("to") && (Encrypt || FromFd || FromFile))
        return Cli_Usage_Error(Me, Io, "--encrypt and the passphrase go with --to DIR");
    if (Encrypt != (FromFd || FromFile) || (FromFd && FromFile))
        return Cli_Usage_Error(Me, Io, "--encrypt takes one of --passphrase-fd N and --passphrase-file FILE");
    if (Args.Has("to") && Args.Get("to").empty())
        return Cli_Usage_Error(Me, Io, "--to needs a folder");
    Pass_T Pass;
    if (Encrypt) {
        int Fd = -1;
        bool Opened = false;
        if (Args.Has("passphrase-fd")) {
            const std::string &V = Args.Get("passphrase-fd");
            char *End = nullptr;
            const long N = std::strtol(V.c_str(), &End, 10);
            if (V.empty() || *End != '\0' || N < 0 || N > 1 << 20)
                return Cli_Usage_Error(Me, Io, "--passphrase-fd needs a descriptor number, not '" + V + "'");
            Fd = static_cast<int>(N);
        } else {
            Fd = open(Resolve_User_Path(Args.Get("passphrase-file")).c_str(), O_RDONLY | O_CLOEXEC);
            if (Fd < 0) {
                std::fprintf(Io.Err, "penwick backup: cannot read %s: %s\n", Args.Get("passphrase-file").c_str(),
                             std::strerror(errno));
                return CLI_FAILED;
            }
            Opened = true;
        }
        const std::string Why = Read_Pass(Fd, Pass);
        if (Opened)
            close(Fd);
        if (!Why.empty()) {
            std::fprintf(Io.Err, "penwick backup: no passphrase: %s\n", Why.c_str());
            return CLI_FAILED;
        }
    }
    std::string Dir;
    if (Args.Has("to"))
        Dir = Resolve_User_Path(Args.Get("to"));

    CliData_T Data;
    if (Cli_Open_Write(Data, "backup", Io) != CLI_DONE)
        return CLI_FAILED;
    CliDataHold_T Hold{Data};
    std::string Path, Err, Damage;
    if (!Backup_Create(Data.AllFiles, BK_USER, &Path, &Err, &Damage)) {
        std::fprintf(Io.Err, "penwick backup: no backup was made: %s\n", Err.c_str());
        return CLI_FAILED;
    }
    std::fprintf(Io.Out, "%s\n", Path.c_str());
    if (!Damage.empty()) {
        std::fprintf(Io.Err,
                     "penwick backup: the copy failed the data set check (%s); it is kept and marked damaged. Run "
                     "penwick-check on your data set.\n",
                     Damage.c_str());
        return CLI_FAILED;
    }
    if (Dir.empty())
        return CLI_DONE;
    std::string Copy;
    if (!Offsite_Copy(Path, Dir, {Pass.B, Pass.Len}, &Copy, &Err)) {
        std::fprintf(Io.Err, "penwick backup: no copy was made: %s\n", Err.c_str());
        return CLI_FAILED;
    }
    std::fprintf(Io.Out, "%s\n", Copy.c_str());
    return CLI_DONE;
}
