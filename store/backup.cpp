// Backups of the data set and their restore.  A backup is written into a
// hidden folder of the backup folder, every file and the folder synced, and
// only then renamed to its name, so that a backup under its name is always
// whole.  A restore builds the restored set in DATA.RESTORE beside DATA.DIR,
// syncs it, writes the marker RESTORE.PNW and swaps the two folders with
// renames; a start that finds the marker completes the swap.  A backup copies
// the modes of the data set's folder and files, names the set it was made
// of and records the verdict of the data set check on the copy.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <sstream>

#include "engine/blkfile/bjrnl.h"
#include "engine/blkfile/blkfile.h"
#include "store/backup.h"
#include "store/progress.h"
#include "store/backuppriv.h"
#include "store/check.h"
#include "store/datadir.h"
#include "store/fileio.h"
#include "store/notice.h"
#include "store/ownfile.h"
#include "store/readseq.h"
#include "services/layout.h"
#include "store/storepriv.h"
#include "types/crc32.h"
#include "types/totals.h"
#include "types/text.h"
#include "store/settings.h"

namespace {

const char MANIFEST[] = "MANIFEST.PNW";
const char RESTORE_DIR[] = "DATA.RESTORE";  // the restored set being built
const char OLD_DIR[] = "DATA.OLD";          // the replaced set while it is removed
const char RESTORE_MARK[] = "RESTORE.PNW";  // present while the folders are swapped
const char PROGRAM_VERSION[] = "01.00.00";

const char *const KindNames[] = {"user", "auto", "safety"};

std::string Err_Text(const std::string &What, const std::string &Name)
{
    return What + " " + Name + ": " + std::strerror(errno);
}

bool Is_Dir(const std::string &P)
{
    struct stat St;
    return lstat(P.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool Exists(const std::string &P)
{
    struct stat St;
    return lstat(P.c_str(), &St) == 0;
}

// Removes entry Name of the folder open as At: a file or a symbolic link
// itself, a folder with everything below it.  No link is ever followed:
// each folder is opened with O_NOFOLLOW from the one it is in, so a link
// planted anywhere (at the top too) is removed and what it names is left.
void Remove_At(int At, const char *Name)
{
    bjpoint();
    if (unlinkat(At, Name, 0) == 0 || errno == ENOENT)
        return;
    const int Fd = openat(At, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Fd < 0)
        return;
    DIR *D = fdopendir(Fd);
    if (D == nullptr) {
        close(Fd);
        return;
    }
    std::vector<std::string> Names;
    while (dirent *E = readdir(D))
        if (std::strcmp(E->d_name, ".") != 0 && std::strcmp(E->d_name, "..") != 0)
            Names.push_back(E->d_name);
    for (const std::string &N : Names)
        Remove_At(dirfd(D), N.c_str());
    closedir(D);
    unlinkat(At, Name, AT_REMOVEDIR);
}

// Removes P: a folder and everything below it, or a file or link itself.
void Remove_Tree(const std::string &P)
{
    Remove_At(AT_FDCWD, P.c_str());
}

// The permission bits of a copy of something with mode Of (see
// Backup_Mode_Like).
mode_t Copy_Mode(mode_t Of, bool Folder)
{
    return (Of & 0777) | (Folder ? S_IRWXU : S_IRUSR);
}

// Makes the entries of folder Dir durable; false and the reason in *Err when
// that fails.
bool Sync_Dir(const std::string &Dir, std::string *Err)
{
    bjpoint();
    if (bsyncdir(Dir.c_str()) == 0)
        return true;
    *Err = Err_Text("cannot sync", Dir);
    return false;
}

// Makes folder P with the permission bits Mode (whatever the umask).
bool Make_Dir(const std::string &P, mode_t Mode)
{
    return mkdir(P.c_str(), 0700) == 0 && chmod(P.c_str(), Mode) == 0;
}

// The regular files of a folder, sorted by name.
std::vector<std::string> Files_In(const std::string &P)
{
    std::vector<std::string> V;
    DIR *D = opendir(P.c_str());
    if (D == nullptr)
        return V;
    while (dirent *E = readdir(D)) {
        struct stat St;
        std::string N = E->d_name;
        if (lstat((P + "/" + N).c_str(), &St) == 0 && S_ISREG(St.st_mode))
            V.push_back(N);
    }
    closedir(D);
    std::sort(V.begin(), V.end());
    return V;
}

// The files of DATA.DIR that hold data: all but the journal (empty once the
// set is quiesced) and a table rewrite's scratch file.
bool Holds_Data(const std::string &N)
{
    const size_t Skip = std::strlen(DATA_DIR) + 1;
    return N != std::string(JOURNAL_FNAME).substr(Skip) && N != std::string(MASTER_NEW_FNAME).substr(Skip) &&
           N != std::string(READSEQ_FNAME).substr(Skip);
}

// Copies From to To (a new file), synced; its length and CRC-32 on the way.
// The copy takes the permission bits Mode, or those of From (see
// Backup_Mode_Like) when Mode is 0.
bool Copy_File(const std::string &From, const std::string &To, uint64_t *Len, uint32_t *Crc, std::string *Err,
               mode_t Mode = 0)
{
    // Without waiting, and only a regular file: a FIFO put in place of one
    // would hold the copy forever.
    int In = open(From.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat InSt;
    if (In >= 0 && (fstat(In, &InSt) != 0 || !S_ISREG(InSt.st_mode))) {
        close(In);
        In = -1;
        errno = EINVAL;
    }
    if (In < 0) {
        *Err = Err_Text("cannot read", From);
        return false;
    }
    int Out = open(To.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (Out < 0 || fchmod(Out, Mode != 0 ? Mode : Copy_Mode(InSt.st_mode, false)) != 0) {
        *Err = Err_Text("cannot write", To);
        if (Out >= 0)
            close(Out);
        close(In);
        return false;
    }
    *Len = 0;
    *Crc = 0;
    std::vector<char> Buf(1 << 20);
    bool Ok = true;
    for (;;) {
        ssize_t N = read(In, Buf.data(), Buf.size());
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0) {
            *Err = Err_Text("cannot read", From);
            Ok = false;
            break;
        }
        if (N == 0)
            break;
        bjpoint();
        if (!Store_Write_All(Out, Buf.data(), static_cast<size_t>(N))) {
            *Err = Err_Text("cannot write", To);
            Ok = false;
            break;
        }
        *Crc = Crc32(Buf.data(), static_cast<size_t>(N), *Crc);
        *Len += static_cast<uint64_t>(N);
    }
    close(In);
    bjpoint();
    if (Ok && fsync(Out) != 0) {
        *Err = Err_Text("cannot write", To);
        Ok = false;
    }
    if (close(Out) != 0 && Ok) {
        *Err = Err_Text("cannot write", To);
        Ok = false;
    }
    return Ok;
}

// Writes Text as file P, synced (with the permission bits Mode when given).
bool Write_Text_File(const std::string &P, const std::string &Text, std::string *Err, mode_t Mode = 0)
{
    int Fd = open(P.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, Mode != 0 ? 0600 : 0666);
    if (Fd >= 0 && Mode != 0 && fchmod(Fd, Mode) != 0) {
        close(Fd);
        Fd = -1;
    }
    if (Fd < 0) {
        *Err = Err_Text("cannot write", P);
        return false;
    }
    bjpoint();
    bool Ok = Store_Write_All(Fd, Text.data(), Text.size()) && fsync(Fd) == 0;
    if (!Ok)
        *Err = Err_Text("cannot write", P);
    if (close(Fd) != 0 && Ok) {
        *Err = Err_Text("cannot write", P);
        Ok = false;
    }
    return Ok;
}

bool Read_Text_File(const std::string &P, std::string *Text)
{
    FILE *F = std::fopen(P.c_str(), "rb");
    if (F == nullptr)
        return false;
    Text->clear();
    char Buf[4096];
    size_t N;
    while ((N = std::fread(Buf, 1, sizeof Buf, F)) > 0)
        Text->append(Buf, N);
    std::fclose(F);
    return true;
}

std::string Hex(uint32_t V)
{
    char B[16];
    std::snprintf(B, sizeof B, "%08x", V);
    return B;
}

// A manifest as read back.
struct Manifest_T {
    int Version = 0;
    std::string When;
    BackupKind_T Kind = BK_USER;
    uint32_t Entries = 0;
    uint64_t Set = 0;      // identity of the data set it was made of (0: not named)
    bool Damaged = false;  // the copy failed the data set check
    std::string Damage;    // what that check found first
    struct File_T {
        std::string Name;
        uint64_t Len;
        uint32_t Crc;
    };
    std::vector<File_T> Files;
};

// Reads the manifest of folder Dir; "" when whole, else the problem.
std::string Read_Manifest(const std::string &Dir, Manifest_T *M)
{
    std::string Text;
    if (!Read_Text_File(Dir + "/" + MANIFEST, &Text))
        return std::string("no manifest (") + std::strerror(errno) + ")";
    size_t CrcAt = Text.rfind("crc ");
    if (CrcAt == std::string::npos || (CrcAt > 0 && Text[CrcAt - 1] != '\n'))
        return "manifest has no checksum";
    uint32_t Want = static_cast<uint32_t>(std::strtoul(Text.c_str() + CrcAt + 4, nullptr, 16));
    if (Crc32(Text.data(), CrcAt) != Want)
        return "manifest checksum wrong";
    std::istringstream In(Text.substr(0, CrcAt));
    std::string Line;
    if (!std::getline(In, Line) || Line != "PENWICK BACKUP")
        return "not a backup manifest";
    while (std::getline(In, Line)) {
        std::istringstream L(Line);
        std::string Key;
        L >> Key;
        if (Key == "version") {
            L >> M->Version;
        } else if (Key == "time") {
            std::getline(L >> std::ws, M->When);
        } else if (Key == "kind") {
            std::string K;
            L >> K;
            for (int i = 0; i < 3; i++)
                if (K == KindNames[i])
                    M->Kind = static_cast<BackupKind_T>(i);
        } else if (Key == "entries") {
            L >> M->Entries;
        } else if (Key == "set") {
            std::string Id;
            L >> Id;
            M->Set = std::strtoull(Id.c_str(), nullptr, 16);
        } else if (Key == "check") {
            std::string Verdict;
            L >> Verdict;
            M->Damaged = Verdict != "ok";
            std::getline(L >> std::ws, M->Damage);
        } else if (Key == "file") {
            Manifest_T::File_T F;
            std::string C;
            L >> F.Name >> F.Len >> C;
            F.Crc = static_cast<uint32_t>(std::strtoul(C.c_str(), nullptr, 16));
            if (F.Name.empty() || F.Name.find('/') != std::string::npos || F.Name[0] == '.')
                return "manifest names a bad file";
            M->Files.push_back(F);
        }
    }
    if (M->Version <= 0)
        return "manifest has no version";
    if (M->Version > BACKUP_VERSION)
        return "written by a newer version of the program (backup version " + std::to_string(M->Version) + ")";
    if (M->Files.empty())
        return "manifest names no files";
    return "";
}

// The name of a new backup from the time: YYYYMMDD-HHMMSS, with -2, -3 ...
// after the highest one of that second (never one that was removed, so
// that names keep the order the backups were made in).
std::string New_Name(const std::string &Root, const std::tm &T)
{
    char B[96];
    std::snprintf(B, sizeof B, "%04d%02d%02d-%02d%02d%02d", T.tm_year + 1900, T.tm_mon + 1, T.tm_mday, T.tm_hour,
                  T.tm_min, T.tm_sec);
    const std::string Base = B;
    long Max = 0;
    if (DIR *D = opendir(Root.c_str())) {
        while (dirent *E = readdir(D)) {
            std::string N = E->d_name;
            if (N.compare(0, 5, ".new-") == 0 || N.compare(0, 5, ".old-") == 0)
                N = N.substr(5);
            if (N == Base)
                Max = std::max(Max, 1L);
            else if (N.size() > Base.size() + 1 && N.compare(0, Base.size() + 1, Base + "-") == 0)
                Max = std::max(Max, std::strtol(N.c_str() + Base.size() + 1, nullptr, 10));
        }
        closedir(D);
    }
    return Max == 0 ? Base : Base + "-" + std::to_string(Max + 1);
}

bool Is_Backup_Name(const std::string &N)
{
    return N.size() >= 15 && N[8] == '-' && N[0] >= '0' && N[0] <= '9';
}

// Newest first by their names (the time they were made); names of the
// same second sort by their number.
bool Newer_First(const BackupInfo_T &A, const BackupInfo_T &B)
{
    if (A.Name.size() != B.Name.size() && A.Name.compare(0, 15, B.Name, 0, 15) == 0)
        return A.Name.size() > B.Name.size();
    return A.Name > B.Name;
}

// The identity of the data set whose folder is DataDir (DATA.DIR, or the
// copy in a backup); 0 when it cannot be read.
uint64_t Identity_Of(const std::string &DataDir)
{
    const std::string Name = DataDir + "/" + (SetIdentityFile.Name + std::strlen(DATA_DIR) + 1);
    const OwnFileInfo_T Info = {Name.c_str(), SetIdentityFile.Kind, SetIdentityFile.Version};
    std::vector<uint8_t> P;
    if (Own_File_Read(Info, P) != OWN_OK || P.size() != 8)
        return 0;
    return static_cast<uint64_t>(Own_Get32(P.data())) | static_cast<uint64_t>(Own_Get32(P.data() + 4)) << 32;
}

// Whether every file the manifest of backup Path names is there, a regular
// file of the length it names (one lstat each; the checksums are left to
// Backup_Verify, which reads everything).
bool Files_Match(const std::string &Path, const Manifest_T &M)
{
    for (const Manifest_T::File_T &F : M.Files) {
        struct stat St;
        const std::string P = Path + "/" + DATA_DIR + "/" + F.Name;
        if (lstat(P.c_str(), &St) != 0 || !S_ISREG(St.st_mode) || static_cast<uint64_t>(St.st_size) != F.Len)
            return false;
    }
    return true;
}

// A backup of a folder as read for the list, with what the list leaves out.
struct Found_T {
    BackupInfo_T Info;
    Manifest_T Man;
    bool Complete = false;  // manifest whole and every file matching it
};

// Every backup-named folder of Root, newest first; Own against the set
// with identity Mine (0 matches nothing).
std::vector<Found_T> Find_In(const std::string &Root, uint64_t Mine)
{
    std::vector<Found_T> V;
    DIR *D = opendir(Root.c_str());
    if (D == nullptr)
        return V;
    while (dirent *E = readdir(D)) {
        std::string N = E->d_name;
        if (!Is_Backup_Name(N) || !Is_Dir(Root + "/" + N))
            continue;
        Found_T F;
        BackupInfo_T &B = F.Info;
        B.Path = Root + "/" + N;
        B.Name = N;
        Manifest_T &M = F.Man;
        B.Readable = Read_Manifest(B.Path, &M).empty();
        B.When = B.Readable ? M.When : "(damaged)";
        B.Kind = M.Kind;
        B.Entries = M.Entries;
        B.Damaged = M.Damaged;
        B.Damage = M.Damage;
        F.Complete = B.Readable && Files_Match(B.Path, M);
        // A manifest written before it named the set: the identity file
        // the copy holds says whose it is.
        const uint64_t Set = !B.Readable ? 0 : M.Set != 0 ? M.Set : Identity_Of(B.Path + "/" + DATA_DIR);
        B.Own = Mine != 0 && Set == Mine;
        V.push_back(F);
    }
    closedir(D);
    std::sort(V.begin(), V.end(), [](const Found_T &A, const Found_T &B) { return Newer_First(A.Info, B.Info); });
    return V;
}

// The backups of Root that the list shows: manifest whole, files matching.
std::vector<BackupInfo_T> List_In(const std::string &Root)
{
    std::vector<BackupInfo_T> V;
    for (const Found_T &F : Find_In(Root, Identity_Of(DATA_DIR)))
        if (F.Complete)
            V.push_back(F.Info);
    return V;
}

// Takes backup Root/Name out of the list (renamed to .old-Name and that
// made durable) and removes it; a crash on the way leaves a hidden folder
// that the next backup removes, never a half backup under its name.
bool Remove_Backup(const std::string &Root, const std::string &Name, std::string *Err)
{
    const std::string Gone = Root + "/.old-" + Name;
    bjpoint();
    if (rename((Root + "/" + Name).c_str(), Gone.c_str()) != 0) {
        *Err = Err_Text("cannot remove", Root + "/" + Name);
        return false;
    }
    if (!Sync_Dir(Root, Err))
        return false;
    Remove_Tree(Gone);
    return true;
}

// Keeps, of the open set's backups of kind Kind in Root, the newest Keep
// that are whole and passed their check, and beside them the newest Keep of
// the others (a damaged copy never takes the place of a good one); the
// older ones go.  Another set's backups and those of no known set stay, and
// so does the one in folder Spare (the backup just made or taken again).
void Rotate(const std::string &Root, BackupKind_T Kind, int Keep, const std::string &Spare)
{
    int Good = 0, Bad = 0;
    std::string Err;
    for (const Found_T &F : Find_In(Root, Identity_Of(DATA_DIR))) {
        const BackupInfo_T &B = F.Info;
        if (!B.Readable || !B.Own || B.Kind != Kind)
            continue;
        int &Kept = F.Complete && !B.Damaged ? Good : Bad;
        if (Kept < Keep)
            Kept++;
        else if (B.Path != Spare && !Remove_Backup(Root, B.Name, &Err))
            return;
    }
}

// The data set check of the copy in Dir/DATA.DIR: "" when it passed, else
// the first problem it found.
std::string CopyProblem;

void Note_Copy_Problem(const char *File, const char *What)
{
    if (CopyProblem.empty() && std::strcmp(What, "ok") != 0)
        CopyProblem = std::string(File) + ": " + What;
}

std::string Check_Copy(const std::string &Dir)
{
    CopyProblem.clear();
    const int R = Check_Data_Set_In(Dir.c_str(), Note_Copy_Problem);
    std::string P = R == 0 ? "" : CopyProblem.empty() ? "the data set check failed" : CopyProblem;
    std::replace(P.begin(), P.end(), '\n', ' ');
    return P;
}

// A descriptor held for its lock, closed at the end of the scope.
struct Lock_T {
    int Fd = -1;
    Lock_T() = default;
    Lock_T(const Lock_T &) = delete;
    Lock_T &operator=(const Lock_T &) = delete;
    ~Lock_T()
    {
        if (Fd >= 0)
            close(Fd);
    }
};

// Reads the files open as A and B side by side to their ends; true when
// they hold the very same bytes, with the CRC-32 of them in *Crc.
bool Same_Bytes(int A, int B, uint32_t *Crc)
{
    std::vector<char> BufA(1 << 20), BufB(1 << 20);
    *Crc = 0;
    for (;;) {
        const ssize_t N = read(A, BufA.data(), BufA.size());
        if (N < 0)
            return false;
        ssize_t M = 0;
        while (M < N) {
            const ssize_t R = read(B, BufB.data() + M, static_cast<size_t>(N - M));
            if (R <= 0)
                return false;
            M += R;
        }
        if (N == 0) {
            char Extra;
            return read(B, &Extra, 1) == 0;
        }
        if (std::memcmp(BufA.data(), BufB.data(), static_cast<size_t>(N)) != 0)
            return false;
        *Crc = Crc32(BufA.data(), static_cast<size_t>(N), *Crc);
    }
}

// The newest automatic backup of the open set in Root that is whole: the
// one a new automatic backup shares its unchanged files with (a copy that
// failed the data set check still holds the bytes its manifest names, and
// each file is compared byte for byte before it is shared).  Null when
// there is none.
std::unique_ptr<Found_T> Base_Backup(const std::string &Root, uint64_t Set)
{
    if (Set == 0)
        return nullptr;
    for (Found_T &F : Find_In(Root, Set))
        if (F.Complete && F.Info.Own && F.Info.Kind == BK_AUTO)
            return std::make_unique<Found_T>(std::move(F));
    return nullptr;
}

// Puts file Name of DATA.DIR into the new backup as To by a hard link to
// the copy in the earlier backup Base, when that copy holds the very bytes
// of the file now (both read through), the length and CRC-32 Base's
// manifest names, and the mode a copy would take; false, and nothing left
// at To, when not (the file is then copied).  The link is made from the
// backup's copy, never from DATA.DIR, whose files are written in place;
// nothing ever writes a backup's files.
bool Link_Unchanged(const Found_T &Base, const std::string &Name, const std::string &To, uint64_t *Len, uint32_t *Crc)
{
    const auto It = std::find_if(Base.Man.Files.begin(), Base.Man.Files.end(),
                                 [&](const Manifest_T::File_T &F) { return F.Name == Name; });
    if (It == Base.Man.Files.end())
        return false;
    const std::string Old = Base.Info.Path + "/" + DATA_DIR + "/" + Name;
    const int Cur = open((std::string(DATA_DIR) + "/" + Name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    const int Prev = open(Old.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat CurSt, PrevSt, ToSt;
    uint32_t Sum = 0;
    bool Ok = Cur >= 0 && Prev >= 0 && fstat(Cur, &CurSt) == 0 && fstat(Prev, &PrevSt) == 0 && S_ISREG(CurSt.st_mode) &&
              S_ISREG(PrevSt.st_mode) && static_cast<uint64_t>(CurSt.st_size) == It->Len &&
              static_cast<uint64_t>(PrevSt.st_size) == It->Len &&
              (PrevSt.st_mode & 07777) == Copy_Mode(CurSt.st_mode, false) && Same_Bytes(Cur, Prev, &Sum) &&
              Sum == It->Crc;
    if (Ok) {
        bjpoint();
        // The link must name the inode just read (the folder could have
        // been changed in between).
        Ok = link(Old.c_str(), To.c_str()) == 0;
        if (Ok && (lstat(To.c_str(), &ToSt) != 0 || ToSt.st_ino != PrevSt.st_ino || ToSt.st_dev != PrevSt.st_dev)) {
            unlink(To.c_str());
            Ok = false;
        }
    }
    if (Cur >= 0)
        close(Cur);
    if (Prev >= 0)
        close(Prev);
    if (Ok)
        *Len = It->Len, *Crc = Sum;
    return Ok;
}

// Copies the data set in DATA.DIR to a new backup in Root.  With Reuse, a
// backup of the same kind and set in Root that holds the very same files
// is taken instead of the new copy (its folder in *Path).
bool Write_Backup(AllFiles_T &AllFiles, const std::string &Root, BackupKind_T Kind, bool Reuse, std::string *Path,
                  std::string *Err, std::string *Damage)
{
    Store_Quiesce(AllFiles);
    std::time_t Now = std::time(nullptr);
    std::tm T{};
    localtime_r(&Now, &T);
    const std::string Name = New_Name(Root, T);
    const std::string Tmp = Root + "/.new-" + Name;
    const mode_t DirMode = Backup_Mode_Like(DATA_DIR, true, 0700);
    const mode_t FileMode = Backup_Mode_Like(MASTER_FNAME, false, 0600);
    Remove_Tree(Tmp);
    // The unfinished backup is locked while it is written (see
    // Remove_Unfinished); the lock goes with the descriptor.
    Lock_T Busy;
    if (mkdir(Tmp.c_str(), 0700) != 0 ||
        (Busy.Fd = open(Tmp.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) < 0 ||
        flock(Busy.Fd, LOCK_EX | LOCK_NB) != 0 || mkdir((Tmp + "/" + DATA_DIR).c_str(), 0700) != 0) {
        *Err = Err_Text("cannot make", Tmp);
        Remove_Tree(Tmp);
        return false;
    }

    char When[96];
    std::snprintf(When, sizeof When, "%02d/%02d/%04d %02d:%02d:%02d", T.tm_mon + 1, T.tm_mday, T.tm_year + 1900,
                  T.tm_hour, T.tm_min, T.tm_sec);
    const uint32_t Checks = Store_Rec_Count(AllFiles.Checks);
    const uint32_t Expenses = Store_Rec_Count(AllFiles.Expenses);
    const uint32_t Other = Store_Rec_Count(AllFiles.Other);
    const uint64_t Set = Identity_Of(DATA_DIR);
    char SetHex[24];
    std::snprintf(SetHex, sizeof SetHex, "%016llx", static_cast<unsigned long long>(Set));
    std::ostringstream Man;
    Man << "PENWICK BACKUP\n"
        << "version " << BACKUP_VERSION << "\n"
        << "program " << PROGRAM_VERSION << "\n"
        << "time " << When << "\n"
        << "kind " << KindNames[Kind] << "\n"
        << "entries " << Checks + Expenses + Other << "\n"
        << "checks " << Checks << "\n"
        << "expenses " << Expenses << "\n"
        << "other " << Other << "\n"
        << "accounts " << unsigned(AllFiles.NumAccounts) << "\n"
        << "codes " << unsigned(AllFiles.NumExpCodes) << "\n"
        << "set " << SetHex << "\n";
    Manifest_T Made;
    // An automatic backup shares the files that did not change since the
    // last one with it: seven of them then take little more room than one.
    const std::unique_ptr<Found_T> Base = Kind == BK_AUTO ? Base_Backup(Root, Set) : nullptr;
    for (const std::string &F : Files_In(DATA_DIR)) {
        if (!Holds_Data(F))
            continue;
        uint64_t Len;
        uint32_t Crc;
        if (Base != nullptr && Link_Unchanged(*Base, F, Tmp + "/" + DATA_DIR + "/" + F, &Len, &Crc)) {
            Man << "file " << F << " " << Len << " " << Hex(Crc) << "\n";
            Made.Files.push_back({F, Len, Crc});
            continue;
        }
        if (!Copy_File(std::string(DATA_DIR) + "/" + F, Tmp + "/" + DATA_DIR + "/" + F, &Len, &Crc, Err)) {
            Remove_Tree(Tmp);
            return false;
        }
        Man << "file " << F << " " << Len << " " << Hex(Crc) << "\n";
        Made.Files.push_back({F, Len, Crc});
    }
    // The copy is checked as penwick-check checks a set; a set that fails
    // is still copied (it may be all there is), marked damaged.
    const std::string Problem = Check_Copy(Tmp);
    if (Set != 0)
        bjsetident(Set);  // the check set the identity of the copy it read
    if (Damage != nullptr)
        *Damage = Problem;
    Man << "check " << (Problem.empty() ? "ok" : "damaged " + Problem) << "\n";

    if (Reuse && Problem.empty())
        for (const Found_T &F : Find_In(Root, Set)) {
            const auto Same = [](const Manifest_T::File_T &A, const Manifest_T::File_T &B) {
                return A.Name == B.Name && A.Len == B.Len && A.Crc == B.Crc;
            };
            if (F.Complete && F.Info.Own && F.Info.Kind == Kind && !F.Info.Damaged &&
                std::equal(F.Man.Files.begin(), F.Man.Files.end(), Made.Files.begin(), Made.Files.end(), Same)) {
                Remove_Tree(Tmp);
                *Path = F.Info.Path;
                return true;
            }
        }

    std::string Text = Man.str();
    Text += "crc " + Hex(Crc32(Text.data(), Text.size())) + "\n";
    if (!Write_Text_File(Tmp + "/" + MANIFEST, Text, Err, FileMode)) {
        Remove_Tree(Tmp);
        return false;
    }
    if (chmod((Tmp + "/" + DATA_DIR).c_str(), DirMode) != 0 || chmod(Tmp.c_str(), DirMode) != 0) {
        *Err = Err_Text("cannot write", Tmp);
        Remove_Tree(Tmp);
        return false;
    }
    if (!Sync_Dir(Tmp + "/" + DATA_DIR, Err) || !Sync_Dir(Tmp, Err)) {
        Remove_Tree(Tmp);
        return false;
    }
    bjpoint();
    if (rename(Tmp.c_str(), (Root + "/" + Name).c_str()) != 0) {
        *Err = Err_Text("cannot name", Root + "/" + Name);
        Remove_Tree(Tmp);
        return false;
    }
    // Not known to be under its name for good: taken out again.
    if (!Sync_Dir(Root, Err)) {
        Remove_Tree(Root + "/" + Name);
        return false;
    }
    *Path = Root + "/" + Name;
    return true;
}

// Makes the backup folder (only BACKUP.DIR, the default, is made when
// missing; a folder named by the environment must be there, a disk that is
// not mounted must not be mistaken for an empty one).  A link to a folder
// is that folder.
bool Ready_Root(const std::string &Root, std::string *Err)
{
    struct stat St;
    if (stat(Root.c_str(), &St) == 0 && S_ISDIR(St.st_mode))
        return true;
    const char *Env = std::getenv("PENWICK_BACKUP_DIR");
    if ((Env == nullptr || *Env == '\0') && Make_Dir(Root, Backup_Mode_Like(DATA_DIR, true, 0700)))
        return Sync_Dir(".", Err);
    *Err = "the backup folder " + Root + " does not exist";
    if (Exists(Root))
        *Err = "the backup folder " + Root + " is not a folder";
    return false;
}

// Removes the hidden half-written backups of a folder, but not one that a
// program (of another data set sharing the folder) is writing now: that one
// holds the lock of its folder.
void Remove_Unfinished(const std::string &Root)
{
    DIR *D = opendir(Root.c_str());
    if (D == nullptr)
        return;
    std::vector<std::string> Gone;
    while (dirent *E = readdir(D))
        if (std::strncmp(E->d_name, ".new-", 5) == 0 || std::strncmp(E->d_name, ".old-", 5) == 0)
            Gone.push_back(Root + "/" + E->d_name);
    closedir(D);
    for (const std::string &G : Gone) {
        Lock_T L;
        L.Fd = open(G.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (L.Fd >= 0 && flock(L.Fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        Remove_Tree(G);
    }
}

}  // namespace

mode_t Backup_Mode_Like(const char *Like, bool Folder, mode_t Fallback)
{
    struct stat St;
    return Copy_Mode(stat(Like, &St) == 0 ? St.st_mode : Fallback, Folder);
}

std::string Backup_Root()
{
    const char *Env = std::getenv("PENWICK_BACKUP_DIR");
    if (Env != nullptr && *Env != '\0')
        return Resolve_User_Path(Env);
    return "BACKUP.DIR";
}

bool Backup_Create(AllFiles_T &AllFiles, BackupKind_T Kind, std::string *Path, std::string *Err, std::string *Damage)
{
    std::string Root = Backup_Root();
    if (!Ready_Root(Root, Err))
        return false;
    if (Kind == BK_AUTO) {
        const std::string Top = Root;
        Root += "/AUTO";
        if (!Is_Dir(Root)) {
            if (!Make_Dir(Root, Backup_Mode_Like(DATA_DIR, true, 0700))) {
                *Err = Err_Text("cannot make", Root);
                return false;
            }
            if (!Sync_Dir(Top, Err))
                return false;
        }
    }
    Remove_Unfinished(Root);
    // A restore, its undo and its redo each make a safety backup, mostly of
    // data a safety backup already holds: that one is taken again.
    if (!Write_Backup(AllFiles, Root, Kind, Kind == BK_SAFETY, Path, Err, Damage))
        return false;
    if (Kind == BK_AUTO)
        Rotate(Root, BK_AUTO, BACKUP_AUTO_KEEP, *Path);
    if (Kind == BK_SAFETY)
        Rotate(Root, BK_SAFETY, BACKUP_SAFETY_KEEP, *Path);
    return true;
}

bool Backup_Freshen(AllFiles_T &AllFiles, std::string *Path, std::string *Err, std::string *Damage)
{
    const std::string Root = Backup_Root();
    std::string Old;
    for (const BackupInfo_T &B : List_In(Root))
        if (B.Kind == BK_USER && B.Own) {
            Old = B.Name;
            break;
        }
    std::string Found;
    if (!Backup_Create(AllFiles, BK_USER, Path, Err, &Found))
        return false;
    if (Damage != nullptr)
        *Damage = Found;
    // A copy that failed its check does not replace the old one.
    std::string RemoveErr;
    if (!Old.empty() && Root + "/" + Old != *Path && Found.empty())
        Remove_Backup(Root, Old, &RemoveErr);
    return true;
}

std::vector<BackupInfo_T> Backup_List()
{
    std::vector<BackupInfo_T> V = List_In(Backup_Root());
    std::vector<BackupInfo_T> A = List_In(Backup_Root() + "/AUTO");
    V.insert(V.end(), A.begin(), A.end());
    // Newest first across the kinds; of the same time the folder's own first.
    std::stable_sort(V.begin(), V.end(), Newer_First);
    return V;
}

int Backup_Is_Backup(const char *Dir)
{
    return Exists(std::string(Dir) + "/" + MANIFEST) ? 1 : 0;
}

namespace {

std::string FirstProblem;
CheckReport_T Relay = nullptr;

void Note_Problem(const char *File, const char *What)
{
    if (Relay != nullptr)
        Relay(File, What);
    if (FirstProblem.empty() && std::strcmp(What, "ok") != 0)
        FirstProblem = std::string(File) + ": " + What;
}

}  // namespace

int Backup_Verify(const std::string &Path, std::string *Err, CheckReport_T Report)
{
    Manifest_T M;
    std::string Why = Read_Manifest(Path, &M);
    if (!Why.empty()) {
        *Err = Why;
        if (Report != nullptr)
            Report(MANIFEST, Why.c_str());
        return 1;
    }
    const std::string Data = Path + "/" + DATA_DIR;
    // Every file is read once, against its length and checksum, with a
    // progress window by the bytes of the manifest.
    uint64_t Bytes = 0;
    for (const Manifest_T::File_T &F : M.Files)
        Bytes += F.Len;
    std::optional<Store_Progress_T> Progress(std::in_place, " Verifying The Backup ", Bytes);
    for (const Manifest_T::File_T &F : M.Files) {
        std::string P = Data + "/" + F.Name;
        Progress->Part("Reading " + F.Name, F.Len);
        int Fd = open(P.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (Fd < 0) {
            *Err = F.Name + " is missing";
            if (Report != nullptr)
                Report(P.c_str(), "missing");
            return 1;
        }
        uint64_t Len = 0;
        uint32_t Crc = 0;
        std::vector<char> Buf(1 << 20);
        ssize_t N;
        while ((N = read(Fd, Buf.data(), Buf.size())) > 0) {
            Crc = Crc32(Buf.data(), static_cast<size_t>(N), Crc);
            Len += static_cast<uint64_t>(N);
            Progress->Within(Len, F.Len);
        }
        close(Fd);
        if (Len != F.Len || Crc != F.Crc) {
            *Err = F.Name + (Len != F.Len ? " has the wrong length" : " has the wrong checksum");
            if (Report != nullptr)
                Report(P.c_str(),
                       Len != F.Len ? "length differs from the manifest" : "checksum differs from the manifest");
            return 1;
        }
    }
    Progress.reset();
    if (Report != nullptr)
        Report(MANIFEST, "ok");
    FirstProblem.clear();
    Relay = Report;
    int R = Check_Data_Set_In(Path.c_str(), Note_Problem);
    Relay = nullptr;
    if (R != 0)
        *Err = FirstProblem.empty() ? "the data set check failed" : FirstProblem;
    return R;
}

// ---- Restore ----------------------------------------------------------------------

namespace {

// A restore given up: the marker goes first (a start then drops the rest),
// then the restored set.  Why is passed through.
std::string Drop_Restore(const std::string &Why)
{
    bjpoint();
    unlink(RESTORE_MARK);
    Store_Sync_Dir(".");
    Remove_Tree(RESTORE_DIR);
    return Why;
}

// The swap of the folders, from wherever it stands: DATA.DIR to DATA.OLD,
// DATA.RESTORE to DATA.DIR, then the marker and DATA.OLD go.  "" when done.
// A rename the system refuses (DATA.DIR a mount point, or on another file
// system) puts the old DATA.DIR back and drops the restore: the reason is
// returned.  *Back is false when even the old DATA.DIR could not be put
// back; the marker then stays for the next start.
std::string Complete_Swap(bool *Back)
{
    *Back = true;
    if (Is_Dir(RESTORE_DIR)) {
        if (Is_Dir(DATA_DIR)) {
            Remove_Tree(OLD_DIR);
            bjpoint();
            if (rename(DATA_DIR, OLD_DIR) != 0)
                return Drop_Restore(Err_Text("cannot rename", DATA_DIR));
            Store_Sync_Dir(".");
        }
        bjpoint();
        if (rename(RESTORE_DIR, DATA_DIR) != 0) {
            const std::string Why = Err_Text("cannot rename", RESTORE_DIR);
            if (!Is_Dir(OLD_DIR) || rename(OLD_DIR, DATA_DIR) != 0) {
                *Back = false;
                return Why;
            }
            Store_Sync_Dir(".");
            return Drop_Restore(Why);
        }
        Store_Sync_Dir(".");
    }
    bjpoint();
    unlink(RESTORE_MARK);
    Store_Sync_Dir(".");
    Remove_Tree(OLD_DIR);
    return "";
}

// The mode of a file of the restored set: that of the file of the same name
// it replaces, else the master file's (a file new to the set).
mode_t Restored_File_Mode(const std::string &Name)
{
    struct stat St;
    if (lstat((std::string(DATA_DIR) + "/" + Name).c_str(), &St) == 0 && S_ISREG(St.st_mode))
        return St.st_mode & 0666;
    if (lstat(MASTER_FNAME, &St) == 0 && S_ISREG(St.st_mode))
        return St.st_mode & 0666;
    return 0600;
}

// Removes the safety backup of a restore that changed nothing, renamed out
// of the list first.
void Drop_Safety(std::string *Safety)
{
    const std::string Path = *Safety;
    Safety->clear();
    const size_t Slash = Path.find_last_of('/');
    if (Slash == std::string::npos)
        return;
    const std::string Root = Path.substr(0, Slash);
    const std::string Gone = Root + "/.old-" + Path.substr(Slash + 1);
    if (rename(Path.c_str(), Gone.c_str()) != 0)
        return;
    Store_Sync_Dir(Root.c_str());
    Remove_Tree(Gone);
}

}  // namespace

void Backup_Finish_Interrupted_Restore()
{
    // A set that a running program holds is left alone: that program may be
    // in the middle of its own restore.
    if (Is_Dir(DATA_DIR)) {
        int Fd = open(DATA_DIR, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd < 0)
            return;
        bool Held = flock(Fd, LOCK_EX | LOCK_NB) != 0;
        close(Fd);
        if (Held)
            return;
    }
    if (Exists(RESTORE_MARK)) {
        // The restored set was whole and synced before the marker was
        // written: the swap is carried through, or, when the system refuses
        // it, given up with the old set in place.
        bool Back;
        Complete_Swap(&Back);
        return;
    }
    // Without the marker a restored set is unfinished and the old set is
    // already replaced: both go.
    if (Is_Dir(RESTORE_DIR))
        Remove_Tree(RESTORE_DIR);
    if (Is_Dir(OLD_DIR) && Is_Dir(DATA_DIR))
        Remove_Tree(OLD_DIR);
}

bool Backup_Restore(Totals_T &Totals, Header_T &Header, AllFiles_T &AllFiles, const std::string &Path,
                    std::string *Safety, std::string *Err)
{
    if (Backup_Verify(Path, Err) != 0) {
        *Err = "the backup is damaged: " + *Err;
        return false;
    }
    if (!Backup_Create(AllFiles, BK_SAFETY, Safety, Err)) {
        *Err = "no backup of the current data could be made: " + *Err;
        return false;
    }

    // The restored set, built beside DATA.DIR and synced, with the modes of
    // the folder and the files it replaces (never those of the backup or
    // of the umask).
    struct stat Dir;
    const mode_t DirMode = lstat(DATA_DIR, &Dir) == 0 ? Dir.st_mode & 07777 : 0700;
    Remove_Tree(RESTORE_DIR);
    if (mkdir(RESTORE_DIR, 0700) != 0 || chmod(RESTORE_DIR, DirMode) != 0) {
        *Err = Err_Text("cannot make", RESTORE_DIR);
        Remove_Tree(RESTORE_DIR);
        Drop_Safety(Safety);
        return false;
    }
    // Only the files the manifest names, each checked again as it is
    // copied: a file planted beside them was never checked.
    Manifest_T Man;
    if (std::string Why = Read_Manifest(Path, &Man); !Why.empty()) {
        *Err = "the backup is damaged: " + Why;
        Remove_Tree(RESTORE_DIR);
        Drop_Safety(Safety);
        return false;
    }
    const std::string From = Path + "/" + DATA_DIR;
    for (const Manifest_T::File_T &MF : Man.Files) {
        const std::string &F = MF.Name;
        if (!Holds_Data(F))
            continue;
        uint64_t Len;
        uint32_t Crc;
        bool Copied =
            Copy_File(From + "/" + F, std::string(RESTORE_DIR) + "/" + F, &Len, &Crc, Err, Restored_File_Mode(F));
        if (Copied && (Len != MF.Len || Crc != MF.Crc)) {
            *Err = "the backup is damaged: " + F + " changed while it was restored";
            Copied = false;
        }
        if (!Copied) {
            Remove_Tree(RESTORE_DIR);
            Drop_Safety(Safety);
            return false;
        }
    }
    // A backup holds no journal: the restored set's starts empty, with the
    // mode of the one it replaces, for the open to begin.
    {
        const std::string J = std::string(JOURNAL_FNAME).substr(std::strlen(DATA_DIR) + 1);
        const mode_t Mask = umask(0777 & ~Restored_File_Mode(J));
        const int Fd =
            open((std::string(RESTORE_DIR) + "/" + J).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        umask(Mask);
        const bool Made = Fd >= 0 && fsync(Fd) == 0;
        if ((Fd >= 0 && close(Fd) != 0) || !Made) {
            *Err = Err_Text("cannot write", std::string(RESTORE_DIR) + "/" + J);
            Remove_Tree(RESTORE_DIR);
            Drop_Safety(Safety);
            return false;
        }
    }
    Store_Sync_Dir(RESTORE_DIR);
    Store_Sync_Dir(".");

    // The set is closed (a start that follows a crash from here finds it
    // closed properly or restored), the marker makes the swap certain.  The
    // lock of the old set is kept across the close, and the restored set is
    // locked before it takes the name, so that no other copy of the program
    // opens either in between.
    const int OldLock = dup(AllFiles.LockFd);
    const int NewLock = open(RESTORE_DIR, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (NewLock >= 0)
        flock(NewLock, LOCK_EX | LOCK_NB);
    Close_Data_Files(Totals, Header, AllFiles);
    std::string MarkErr, SwapErr;
    bool Marked = Write_Text_File(RESTORE_MARK, Path + "\n", &MarkErr);
    bool Back = true;
    if (Marked) {
        Store_Sync_Dir(".");
        SwapErr = Complete_Swap(&Back);
    } else {
        Remove_Tree(RESTORE_DIR);
        *Err = MarkErr;
    }
    if (!Back)
        // Neither set has the name DATA.DIR: the old one is DATA.OLD, the
        // restored one DATA.RESTORE, and the next start swaps them again.
        Abortm("Backup_Restore", 'D', "rename", SwapErr.c_str());
    // Both locks go just before the set is opened again, which takes its own.
    if (OldLock >= 0)
        close(OldLock);
    if (NewLock >= 0)
        close(NewLock);
    if (!Marked || !SwapErr.empty()) {
        int16_t Ok;
        Open_Data_Files(Totals, Header, AllFiles, &Ok);
        Drop_Safety(Safety);
        if (!SwapErr.empty())
            *Err = SwapErr +
                   ". A restore replaces DATA.DIR as a whole folder, which it cannot do when DATA.DIR is "
                   "a mount point or on another file system than the folder around it. Keep DATA.DIR "
                   "as an ordinary folder on the mounted disk, or end Penwick and copy the files of " +
                   From + " into DATA.DIR";
        return false;
    }
    // The screen keeps the lines and window heights it has now: the window
    // buffers are sized for them.
    const Layout_T Shown = GblLayout;
    int16_t Ok;
    Open_Data_Files(Totals, Header, AllFiles, &Ok);
    if (GblLayout.ScrHgt != Shown.ScrHgt || GblLayout.WalHgt != Shown.WalHgt || GblLayout.WeHgt != Shown.WeHgt) {
        if (GblLayout.ScrHgt != Shown.ScrHgt)
            Store_Notice({StoreNoticeKind_T::ScreenLines, "", nullptr, Shown.ScrHgt});
        GblLayout = Shown;
        Settings_Write(AllFiles);
    }
    return true;
}

void Backup_Remove_Tree(const std::string &P)
{
    Remove_Tree(P);
}

std::string Backup_Err_Text(const std::string &What, const std::string &Name)
{
    return Err_Text(What, Name);
}

bool Backup_Exists(const std::string &P)
{
    return Exists(P);
}
