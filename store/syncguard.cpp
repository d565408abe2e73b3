// Who has the data set open and how its files were left at the last proper
// close; see syncguard.h.
#include "store/syncguard.h"
#include "store/readseq.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>

#include "store/backup.h"
#include "store/fileio.h"
#include "store/notice.h"
#include "store/offsite.h"
#include "store/offsitepriv.h"
#include "store/storepriv.h"

namespace {

// One file as the close left it.
struct Kept_T {
    std::string Name;
    uint64_t Len = 0;
    int64_t Sec = 0;
    uint32_t Nsec = 0;
    uint8_t Hash[16] = {};
};

// The record read at the open: files that the run leaves unchanged keep
// their hash without being read again at the close.
std::vector<Kept_T> AtOpen;
// Whether a start asks about changed files (Sync_Guard_Watch).
bool Watch = true;
// Whether this process wrote the marker of the set it has open.
bool Marked = false;

std::string Bare(const char *Name)
{
    return Name + std::strlen(DATA_DIR) + 1;
}

std::string This_Host()
{
    char H[256] = {};
    if (gethostname(H, sizeof H - 1) != 0)
        return "unknown";
    return H;
}

// The names of the set's files (in DATA.DIR) whose second versions a sync
// tool may leave beside them.
std::vector<std::string> Known_Names()
{
    std::vector<std::string> V;
    for (const char *N : {MASTER_FNAME, CHECKS_FNAME, EXPENSES_FNAME, OTHER_FNAME, DESC_FNAME, CHECKS_I1_FNAME,
                          EXPENSES_I1_FNAME, EXPENSES_I2_FNAME, OTHER_I1_FNAME, JOURNAL_FNAME})
        V.push_back(Bare(N));
    for (const OwnFileInfo_T *O = OwnFiles; O->Name != nullptr; O++)
        V.push_back(Bare(O->Name));
    return V;
}

std::string Lower(std::string S)
{
    for (char &C : S)
        if (C >= 'A' && C <= 'Z')
            C = static_cast<char>(C - 'A' + 'a');
    return S;
}

// Whether Name is a second version of Known that a sync tool made:
// "STEM (conflicted copy ...).EXT", "STEM.sync-conflict-....EXT",
// "STEM (1).EXT", "STEM-conflict...", "KNOWN~" and the like.
bool Is_Conflict_Of(const std::string &Name, const std::string &Known)
{
    if (Name == Known)
        return false;
    const std::string N = Lower(Name), K = Lower(Known);
    const std::string Stem = K.substr(0, K.rfind('.'));
    if (N == K + "~" || N == Stem + "~" + K.substr(Stem.size()))
        return true;
    if (N.compare(0, Stem.size(), Stem) != 0 || N.size() == Stem.size())
        return false;
    const std::string Rest = N.substr(Stem.size());
    if (Rest.find("conflict") != std::string::npos)
        return true;
    // "STEM (2).EXT", "STEM (copy).EXT": a bracketed word before the extension.
    return Rest.size() > 3 && Rest[0] == ' ' && Rest[1] == '(';
}

// The regular files the close record holds: every file of DATA.DIR but
// the journal, a table rewrite's scratch file, the two files of this
// guard, the readers' counter, hidden files and conflict copies.
std::vector<std::string> Recorded_Names()
{
    std::vector<std::string> V;
    DIR *D = opendir(DATA_DIR);
    if (D == nullptr)
        return V;
    const std::vector<std::string> Known = Known_Names();
    const std::string Skip[] = {Bare(JOURNAL_FNAME), Bare(MASTER_NEW_FNAME), Bare(CloseRecordFile.Name),
                                Bare(HostMarkerFile.Name), Bare(READSEQ_FNAME)};
    while (dirent *E = readdir(D)) {
        const std::string N = E->d_name;
        if (N.empty() || N[0] == '.' || std::find(std::begin(Skip), std::end(Skip), N) != std::end(Skip))
            continue;
        if (std::any_of(Known.begin(), Known.end(), [&](const std::string &K) { return Is_Conflict_Of(N, K); }))
            continue;
        struct stat St;
        if (lstat((std::string(DATA_DIR) + "/" + N).c_str(), &St) == 0 && S_ISREG(St.st_mode))
            V.push_back(N);
    }
    closedir(D);
    std::sort(V.begin(), V.end());
    return V;
}

// The BLAKE2b-128 hash of file P; false when it cannot be read.
bool Hash_File(const std::string &P, uint8_t Out[16])
{
    const int Fd = open(P.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (Fd < 0)
        return false;
    crypto_generichash_state S;
    crypto_generichash_init(&S, nullptr, 0, 16);
    std::vector<unsigned char> Buf(1 << 20);
    bool Ok = true;
    for (;;) {
        const ssize_t N = read(Fd, Buf.data(), Buf.size());
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            Ok = false;
        if (N <= 0)
            break;
        crypto_generichash_update(&S, Buf.data(), static_cast<size_t>(N));
    }
    close(Fd);
    crypto_generichash_final(&S, Out, 16);
    return Ok;
}

void Put64(std::vector<uint8_t> &B, uint64_t V)
{
    Own_Put32(B, static_cast<uint32_t>(V));
    Own_Put32(B, static_cast<uint32_t>(V >> 32));
}

uint64_t Get64(const uint8_t *P)
{
    return static_cast<uint64_t>(Own_Get32(P)) | static_cast<uint64_t>(Own_Get32(P + 4)) << 32;
}

// Reads the close record: OWN_OK with *Closed and the files.
OwnResult_T Read_Record(bool *Closed, std::vector<Kept_T> *Files)
{
    std::vector<uint8_t> P;
    const OwnResult_T R = Own_File_Read(CloseRecordFile, P);
    *Closed = false;
    Files->clear();
    if (R != OWN_OK)
        return R;
    if (P.size() < 8)
        return OWN_DAMAGED;
    const uint32_t Count = Own_Get32(P.data() + 4);
    size_t At = 8;
    for (uint32_t i = 0; i < Count; i++) {
        if (At + 2 > P.size())
            return OWN_DAMAGED;
        const size_t L = Own_Get16(P.data() + At);
        At += 2;
        if (L == 0 || At + L + 36 > P.size())
            return OWN_DAMAGED;
        Kept_T K;
        K.Name.assign(reinterpret_cast<const char *>(P.data() + At), L);
        At += L;
        if (K.Name.find('/') != std::string::npos || K.Name[0] == '.')
            return OWN_DAMAGED;
        K.Len = Get64(P.data() + At);
        K.Sec = static_cast<int64_t>(Get64(P.data() + At + 8));
        K.Nsec = Own_Get32(P.data() + At + 16);
        std::memcpy(K.Hash, P.data() + At + 20, 16);
        At += 36;
        Files->push_back(K);
    }
    if (At != P.size())
        return OWN_DAMAGED;
    *Closed = P[0] == 1;
    return OWN_OK;
}

std::vector<uint8_t> Record_Payload(bool Closed, const std::vector<Kept_T> &Files)
{
    std::vector<uint8_t> P = {static_cast<uint8_t>(Closed ? 1 : 0), 0, 0, 0};
    Own_Put32(P, static_cast<uint32_t>(Files.size()));
    for (const Kept_T &K : Files) {
        Own_Put16(P, static_cast<uint16_t>(K.Name.size()));
        P.insert(P.end(), K.Name.begin(), K.Name.end());
        Put64(P, K.Len);
        Put64(P, static_cast<uint64_t>(K.Sec));
        Own_Put32(P, K.Nsec);
        P.insert(P.end(), K.Hash, K.Hash + 16);
    }
    return P;
}

// The files that differ from Files: a length at once, a modification time
// only when the contents differ too (a file of the same contents takes its
// new time in Files, so that the close need not read it again).
std::vector<std::string> Differing(std::vector<Kept_T> &Files)
{
    std::vector<std::string> V;
    struct Read_T {
        Kept_T *K;
        struct timespec Time;
        std::future<bool> Same;
    };
    std::vector<Read_T> Reads;
    for (Kept_T &K : Files) {
        const std::string P = std::string(DATA_DIR) + "/" + K.Name;
        struct stat St;
        // A file missing or not a regular one is the open's to report, in
        // its words.
        if (lstat(P.c_str(), &St) != 0 || !S_ISREG(St.st_mode))
            continue;
        if (static_cast<uint64_t>(St.st_size) != K.Len) {
            V.push_back(K.Name + " changed");
            continue;
        }
        if (St.st_mtim.tv_sec == K.Sec && static_cast<uint32_t>(St.st_mtim.tv_nsec) == K.Nsec)
            continue;
        // Read side by side, one thread a file.
        Reads.push_back({&K, St.st_mtim, std::async(std::launch::async, [P, &K] {
                             uint8_t H[16];
                             return Hash_File(P, H) && std::memcmp(H, K.Hash, 16) == 0;
                         })});
    }
    for (Read_T &R : Reads) {
        if (!R.Same.get()) {
            V.push_back(R.K->Name + " changed");
            continue;
        }
        R.K->Sec = R.Time.tv_sec;
        R.K->Nsec = static_cast<uint32_t>(R.Time.tv_nsec);
    }
    std::sort(V.begin(), V.end());
    return V;
}

// The identity of this computer (/etc/machine-id), "" when it has none.
std::string This_Machine()
{
    static std::string Known;
    static bool Read = false;
    if (Read)
        return Known;
    Read = true;
    std::string &Id = Known;
    for (const char *P : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
        if (Offsite_Read_File(P, &Id) && !Id.empty())
            break;
    while (!Id.empty() && (Id.back() == '\n' || Id.back() == ' '))
        Id.pop_back();
    return Id.size() <= 64 ? Id : Id.substr(0, 64);
}

std::vector<uint8_t> Host_Payload(const std::string &Host, uint32_t Pid, uint64_t When, const std::string &Machine)
{
    std::vector<uint8_t> P;
    Own_Put16(P, static_cast<uint16_t>(Host.size()));
    P.insert(P.end(), Host.begin(), Host.end());
    Own_Put32(P, Pid);
    Put64(P, When);
    Own_Put16(P, static_cast<uint16_t>(Machine.size()));
    P.insert(P.end(), Machine.begin(), Machine.end());
    return P;
}

std::string Time_Text(uint64_t When)
{
    const std::time_t T = static_cast<std::time_t>(When);
    std::tm Tm{};
    localtime_r(&T, &Tm);
    char B[64];
    std::snprintf(B, sizeof B, "%02d/%02d/%04d %02d:%02d", Tm.tm_mon + 1, Tm.tm_mday, Tm.tm_year + 1900, Tm.tm_hour,
                  Tm.tm_min);
    return B;
}

// Asks Lines with the answers Choices; the index chosen (0 without a
// screen or after Esc).
int Ask(const char *Title, const std::vector<std::string> &Lines, const std::vector<const char *> &Choices)
{
    std::vector<const char *> L;
    for (const std::string &S : Lines)
        L.push_back(S.c_str());
    L.push_back(nullptr);
    std::vector<const char *> C = Choices;
    C.push_back(nullptr);
    StoreNotice_T N{StoreNoticeKind_T::Question, Title, L.data(), 0};
    N.Choices = C.data();
    const int R = Store_Notice(N);
    return R < 0 ? 0 : R;
}

void Tell(const char *Title, std::vector<std::string> Lines)
{
    Lines.push_back("");
    Lines.push_back("Press any key to continue...");
    std::vector<const char *> L;
    for (const std::string &S : Lines)
        L.push_back(S.c_str());
    L.push_back(nullptr);
    Store_Show_Message(Title, L.data());
}

// Whether process Pid of this computer runs (a zombie has ended).
bool Running(uint32_t Pid)
{
    if (Pid == 0 || (kill(static_cast<pid_t>(Pid), 0) != 0 && errno == ESRCH))
        return false;
    std::string Stat;
    if (!Offsite_Read_File("/proc/" + std::to_string(Pid) + "/stat", &Stat))
        return true;
    const size_t Close = Stat.rfind(')');
    return Close == std::string::npos || Close + 2 >= Stat.size() || Stat[Close + 2] != 'Z';
}

// Whether the marker in the set lets this start go on (asking when it
// names another computer, or a process of this one that still runs).
bool Host_Allows()
{
    SyncHost_T Who;
    if (!Sync_Read_Host(&Who) || Who.Host.empty())
        return true;
    const std::string Machine = This_Machine();
    // A marker of this very computer is stale: the lock of DATA.DIR, which
    // this start holds, says no process here has the set now (the one
    // named crashed or was killed, or the set was restored from a backup
    // that holds the marker of its time).  Without a machine identity on
    // either side the host name and the process stand for it.
    const bool Here = Who.Host == This_Host();
    if (!Machine.empty() && Who.Machine == Machine)
        return true;
    if (Here && (Who.Machine.empty() || Machine.empty()) &&
        (Who.Pid == static_cast<uint32_t>(getpid()) || !Running(Who.Pid)))
        return true;
    const std::string Name = Who.Host.substr(0, 40);
    const std::string On = Here ? "another computer also named " + Name : Name;
    const int A = Ask(" Data Set In Use ",
                      {"The data set in DATA.DIR is open on " + On + ",",
                       "process " + std::to_string(Who.Pid) + ", since " + Time_Text(Who.Since) + ".", "",
                       "A sync tool copying the folder between computers would mix the files",
                       "of both.  End Penwick on " + Name + " first.",
                       "Open it here only when that computer no longer has it open",
                       "(it crashed, or was switched off with Penwick running).", ""},
                      {" End Without Opening ", " Open It Here Anyway "});
    return A == 1;
}

// Replaces the set by the latest backup at the start: the backup is
// built beside DATA.DIR, the set found is kept as DATA.CHANGED-<time>, and
// the swap a restore makes finishes the rest.  False with *Why when not.
bool Restore_At_Start(int *LockFd, std::string *Kept, std::string *Why)
{
    const std::string Backup = Offsite_Latest_Backup();
    if (Backup.empty()) {
        *Why = "there is no backup of this data set in " + Backup_Root();
        return false;
    }
    std::string Err;
    if (Backup_Verify(Backup, &Err) != 0) {
        *Why = "the latest backup " + Backup + " is damaged: " + Err;
        return false;
    }
    *Why = Offsite_Build_Set(Backup, "DATA.RESTORE");
    if (!Why->empty())
        return false;
    const std::time_t Now = std::time(nullptr);
    std::tm T{};
    localtime_r(&Now, &T);
    char Name[64];
    std::snprintf(Name, sizeof Name, "DATA.CHANGED-%04d%02d%02d-%02d%02d%02d", T.tm_year + 1900, T.tm_mon + 1,
                  T.tm_mday, T.tm_hour, T.tm_min, T.tm_sec);
    // The marker makes the swap certain before the set found moves aside.
    const int Fd = open("RESTORE.PNW", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::string Line = Backup + "\n";
    const bool Marked = Fd >= 0 && Store_Write_All(Fd, Line.data(), Line.size()) && fsync(Fd) == 0;
    if (Fd >= 0)
        close(Fd);
    Store_Sync_Dir(".");
    if (!Marked || rename(DATA_DIR, Name) != 0) {
        *Why = std::string("cannot put the restored set in place: ") + std::strerror(errno);
        unlink("RESTORE.PNW");
        Store_Sync_Dir(".");
        std::error_code Ec;
        std::filesystem::remove_all("DATA.RESTORE", Ec);
        return false;
    }
    Store_Sync_Dir(".");
    Backup_Finish_Interrupted_Restore();
    Store_Unlock_Data_Set(*LockFd);
    *LockFd = Store_Lock_Data_Set("Sync_Guard_Start");
    *Kept = Name;
    return *LockFd >= 0;
}

}  // namespace

void Sync_Guard_Watch(bool On)
{
    Watch = On;
}

bool Sync_Read_Host(SyncHost_T *Who)
{
    std::vector<uint8_t> P;
    if (Own_File_Read(HostMarkerFile, P) != OWN_OK || P.size() < 2)
        return false;
    const size_t L = Own_Get16(P.data());
    if (P.size() < 2 + L + 14)
        return false;
    const size_t M = Own_Get16(P.data() + 2 + L + 12);
    if (P.size() != 2 + L + 14 + M)
        return false;
    Who->Host.assign(reinterpret_cast<const char *>(P.data() + 2), L);
    Who->Pid = Own_Get32(P.data() + 2 + L);
    Who->Since = Get64(P.data() + 2 + L + 4);
    Who->Machine.assign(reinterpret_cast<const char *>(P.data() + 2 + L + 14), M);
    return true;
}

std::vector<std::string> Sync_Conflict_Copies(const char *Dir)
{
    std::vector<std::string> V;
    DIR *D = opendir(Dir);
    if (D == nullptr)
        return V;
    const std::vector<std::string> Known = Known_Names();
    while (dirent *E = readdir(D)) {
        const std::string N = E->d_name;
        if (std::any_of(Known.begin(), Known.end(), [&](const std::string &K) { return Is_Conflict_Of(N, K); }))
            V.push_back(N);
    }
    closedir(D);
    std::sort(V.begin(), V.end());
    return V;
}

std::vector<std::string> Sync_Changed_Since_Close()
{
    bool Closed = false;
    std::vector<Kept_T> Files;
    if (Read_Record(&Closed, &Files) != OWN_OK || !Closed)
        return {};
    return Differing(Files);
}

bool Sync_Guard_Start(int *LockFd)
{
    AtOpen.clear();
    Marked = false;
    if (!Host_Allows())
        return false;
    bool Closed = false;
    std::vector<Kept_T> Files;
    if (Read_Record(&Closed, &Files) == OWN_OK && Closed) {
        const std::vector<std::string> Changed = Differing(Files);
        // Without a screen or a command line to tell (the store used on
        // its own) the set opens as it did before the record was kept.
        if (Changed.empty() || !Watch || !Store_Has_Notice_Hook()) {
            AtOpen = Files;
        } else {
            std::vector<std::string> Lines = {"Files of the data set were changed outside Penwick since it",
                                              "last closed the data set:"};
            for (size_t i = 0; i < Changed.size() && i < 8; i++)
                Lines.push_back("  " + Changed[i]);
            if (Changed.size() > 8)
                Lines.push_back("  and " + std::to_string(Changed.size() - 8) + " more");
            Lines.insert(Lines.end(), {"", "A sync tool may have mixed the files of two computers, or a file",
                                       "was copied in by hand.  Opening mixed files can lose entries.", ""});
            const int A = Ask(" Data Set Changed ", Lines,
                              {" End Without Opening ", " Restore The Latest Backup ", " Open It As It Is "});
            if (A == 0)
                return false;
            if (A == 1) {
                std::string Kept, Why;
                if (!Restore_At_Start(LockFd, &Kept, &Why)) {
                    Tell(" Backup Not Restored ",
                         {"The latest backup was not restored: " + Why + ".", "Nothing was changed; Penwick ends."});
                    return false;
                }
                Tell(" Backup Restored ",
                     {"The latest backup of the data set is in place.", "The files found were kept in " + Kept + "."});
            }
            // Opened as it is, or restored: every block is checked.
            Store_Ask_Full_Check();
        }
    }
    const std::vector<std::string> Copies = Sync_Conflict_Copies(DATA_DIR);
    if (!Copies.empty()) {
        std::vector<std::string> Lines = {"DATA.DIR holds copies that a sync tool made of the data set's",
                                          "files when two computers changed them:"};
        for (size_t i = 0; i < Copies.size() && i < 8; i++)
            Lines.push_back("  " + Copies[i]);
        if (Copies.size() > 8)
            Lines.push_back("  and " + std::to_string(Copies.size() - 8) + " more");
        Lines.insert(Lines.end(), {"", "Penwick reads none of them.  Changes made on the other computer",
                                   "may be in them; move them out of DATA.DIR once you have looked."});
        Tell(" Conflict Copies Found ", Lines);
    }
    return true;
}

void Sync_Guard_Opened(AllFiles_T &AllFiles)
{
    // A marker of this very process (a set restored from a backup this run
    // made) and a cleared record are kept as they are, so that the files
    // stay those of the backup.
    SyncHost_T Who;
    const bool Mine = Sync_Read_Host(&Who) && Who.Host == This_Host() && Who.Machine == This_Machine() &&
                      Who.Pid == static_cast<uint32_t>(getpid());
    std::vector<uint8_t> Rec;
    const bool Cleared = Own_File_Read(CloseRecordFile, Rec) == OWN_OK && Rec == Record_Payload(false, {});
    Store_Begin_Op();
    if (!Mine)
        Own_File_Write(AllFiles, HostMarkerFile,
                       Host_Payload(This_Host(), static_cast<uint32_t>(getpid()),
                                    static_cast<uint64_t>(std::time(nullptr)), This_Machine()));
    if (!Cleared)
        Own_File_Write(AllFiles, CloseRecordFile, Record_Payload(false, {}));
    Store_End_Op(AllFiles);
    Marked = true;
}

void Sync_Guard_Closing(AllFiles_T &AllFiles)
{
    if (Marked)
        Own_File_Write(AllFiles, HostMarkerFile, Host_Payload("", 0, 0, ""));
}

void Sync_Guard_Closed()
{
    if (!Marked)
        return;
    Marked = false;
    std::vector<Kept_T> Files;
    std::vector<size_t> Stale;  // the files whose hash is to be taken again
    for (const std::string &N : Recorded_Names()) {
        const std::string P = std::string(DATA_DIR) + "/" + N;
        struct stat St;
        if (lstat(P.c_str(), &St) != 0)
            continue;
        Kept_T K;
        K.Name = N;
        K.Len = static_cast<uint64_t>(St.st_size);
        K.Sec = St.st_mtim.tv_sec;
        K.Nsec = static_cast<uint32_t>(St.st_mtim.tv_nsec);
        const auto Was = std::find_if(AtOpen.begin(), AtOpen.end(), [&](const Kept_T &A) {
            return A.Name == N && A.Len == K.Len && A.Sec == K.Sec && A.Nsec == K.Nsec;
        });
        if (Was != AtOpen.end())
            std::memcpy(K.Hash, Was->Hash, 16);
        else
            Stale.push_back(Files.size());
        Files.push_back(K);
    }
    // The files the run wrote are hashed side by side, one thread each:
    // the close then takes as long as the largest of them.
    std::vector<std::future<bool>> Hashed;
    for (size_t I : Stale)
        Hashed.push_back(std::async(std::launch::async, [&Files, I] {
            return Hash_File(std::string(DATA_DIR) + "/" + Files[I].Name, Files[I].Hash);
        }));
    bool Ok = true;
    for (std::future<bool> &H : Hashed)
        Ok = H.get() && Ok;
    AtOpen.clear();
    if (!Ok)
        return;  // no record: the next start checks nothing
    AllFiles_T None{};
    Own_File_Write(None, CloseRecordFile, Record_Payload(true, Files));
}

std::string Sync_Check_Host_File()
{
    return Own_File_Check(HostMarkerFile);
}

std::string Sync_Check_Close_File()
{
    bool Closed;
    std::vector<Kept_T> Files;
    switch (Read_Record(&Closed, &Files)) {
    case OWN_OK:
    case OWN_ABSENT: return "ok";
    case OWN_DAMAGED: return "damaged (header, length, checksum or a file's entry wrong)";
    default: return Own_File_Check(CloseRecordFile);
    }
}
