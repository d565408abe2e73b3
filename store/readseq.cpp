// The sequence readers beside the running program check (store/readseq.h).
#include "store/readseq.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/blkfile/bjrnl.h"
#include "store/fileio.h"
#include "store/storepriv.h"

const char READSEQ_FNAME[] = "DATA.DIR/QZRREAD.SEQ";

namespace {

constexpr size_t SEQ_LEN = 16;
constexpr off_t SEQ_AT = 8;
// Byte-range locks of the file: byte 0 is read-locked by every process
// that may write the files while it has the set open (so that a reader can
// tell whether one is running without taking anything), byte 1 is the
// reader's last resort, write-locked by the program around its writes.
constexpr off_t RUN_BYTE = 0;
constexpr off_t HOLD_BYTE = 1;

int SeqFd = -1;
unsigned char *SeqMap = nullptr;
uint64_t Before = 0;
bool Held = false;
StoreSeqStats_T Stats{};

std::atomic_ref<uint64_t> Word(unsigned char *Map)
{
    return std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t *>(Map + SEQ_AT));
}

int Range_Lock(int Fd, int Cmd, short Type, off_t Byte)
{
    struct flock L;
    std::memset(&L, 0, sizeof L);
    L.l_type = Type;
    L.l_whence = SEEK_SET;
    L.l_start = Byte;
    L.l_len = 1;
    int R;
    while ((R = fcntl(Fd, Cmd, &L)) != 0 && errno == EINTR && Cmd == F_OFD_SETLKW) {
    }
    return R;
}

bool Header_Ok(int Fd)
{
    unsigned char H[8];
    return pread(Fd, H, sizeof H, 0) == static_cast<ssize_t>(sizeof H) && std::memcmp(H, "PWRS", 4) == 0 && H[4] == 1 &&
           H[5] == 0;
}

}  // namespace

void Store_Seq_Open(bool Make)
{
    Store_Seq_Close();
    int Fd = Store_Open_Regular(READSEQ_FNAME, O_RDWR | O_CLOEXEC);
    if (Fd < 0 && errno == ENOENT && Make) {
        // A new file takes the master file's permission bits, as the
        // set's other files do.
        Fd = Store_Open_Regular(READSEQ_FNAME, O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, 0600);
        struct stat Master;
        if (Fd >= 0 && stat(MASTER_FNAME, &Master) == 0)
            (void)fchmod(Fd, Master.st_mode & 0666);
    }
    if (Fd < 0)
        return;
    struct stat St;
    if (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
        close(Fd);
        return;
    }
    if (St.st_size < static_cast<off_t>(SEQ_LEN) || !Header_Ok(Fd)) {
        const unsigned char H[SEQ_LEN] = {'P', 'W', 'R', 'S', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (pwrite(Fd, H, sizeof H, 0) != static_cast<ssize_t>(sizeof H)) {
            close(Fd);
            return;
        }
    }
    void *P = mmap(nullptr, SEQ_LEN, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
    if (P == MAP_FAILED) {
        close(Fd);
        return;
    }
    Range_Lock(Fd, F_OFD_SETLK, F_RDLCK, RUN_BYTE);
    SeqFd = Fd;
    SeqMap = static_cast<unsigned char *>(P);
    // A write cut short by a crash left the sequence odd: it is even again
    // now that this process has the set and nothing is being written.
    uint64_t S = Word(SeqMap).load();
    if (S % 2 != 0)
        Word(SeqMap).store(S + 1);
}

void Store_Seq_Close()
{
    if (SeqMap != nullptr)
        munmap(SeqMap, SEQ_LEN);
    if (SeqFd >= 0)
        close(SeqFd);  // lets go of its locks
    SeqMap = nullptr;
    SeqFd = -1;
    Held = false;
}

bool Store_Seq_Active()
{
    return SeqMap != nullptr;
}

int Store_Seq_Recover(const char *Path, const char *const *Names)
{
    // A check of a copy inside a running program (a backup's) writes no
    // file a reader of the set reads.
    if (Store_Seq_Active())
        return bjrecover(Path, Names);
    Store_Seq_Open(false);
    Store_Seq_Begin();
    const int R = bjrecover(Path, Names);
    const int Err = errno;
    Store_Seq_End(true);
    Store_Seq_Close();
    errno = Err;
    return R;
}

void Store_Seq_Begin()
{
    if (SeqMap == nullptr)
        return;
    // A reader holding its last resort is waited for a little, never long.
    if (Range_Lock(SeqFd, F_OFD_SETLK, F_WRLCK, HOLD_BYTE) == 0) {
        Held = true;
    } else {
        ++Stats.Contended;
        const auto Start = std::chrono::steady_clock::now();
        const auto Limit = Start + std::chrono::milliseconds(STORE_SEQ_WAIT_MS);
        while (!(Held = Range_Lock(SeqFd, F_OFD_SETLK, F_WRLCK, HOLD_BYTE) == 0) &&
               std::chrono::steady_clock::now() < Limit)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (!Held)
            ++Stats.GaveUp;
        const auto Us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - Start).count();
        Stats.TotalWait += static_cast<uint64_t>(Us);
        if (static_cast<uint64_t>(Us) > Stats.LongestWait)
            Stats.LongestWait = static_cast<uint64_t>(Us);
    }
    Before = Word(SeqMap).load();
    Word(SeqMap).store(Before | 1);
}

void Store_Seq_End(bool Changed)
{
    if (SeqMap == nullptr)
        return;
    if (Changed) {
        Word(SeqMap).store((Before | 1) + 1);
        ++Stats.Writes;
    } else {
        Word(SeqMap).store(Before);
    }
    if (Held)
        Range_Lock(SeqFd, F_OFD_SETLK, F_UNLCK, HOLD_BYTE);
    Held = false;
}

int Store_Bjcommit(bjrnl_t *Journal)
{
    bjstat_t A, B;
    bjstats(&A);
    Store_Seq_Begin();
    const int R = bjcommit(Journal);
    const int Err = errno;
    bjstats(&B);
    // A commit that found nothing to write wrote nothing in place.
    Store_Seq_End(R != 0 || B.commits != A.commits);
    errno = Err;
    return R;
}

StoreSeqStats_T Store_Seq_Stats()
{
    return Stats;
}

bool Store_Seq_Mark(StoreSeqMark_T *Mark)
{
    *Mark = StoreSeqMark_T{};
    struct stat D;
    if (stat(DATA_DIR, &D) != 0)
        return false;
    Mark->DirDev = D.st_dev;
    Mark->DirIno = D.st_ino;
    const int Fd = Store_Open_Regular(READSEQ_FNAME, O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
        return errno == ENOENT;
    struct stat St;
    bool Ok = fstat(Fd, &St) == 0;
    if (Ok && St.st_size >= static_cast<off_t>(SEQ_LEN) && Header_Ok(Fd)) {
        void *P = mmap(nullptr, SEQ_LEN, PROT_READ, MAP_SHARED, Fd, 0);
        Ok = P != MAP_FAILED;
        if (Ok) {
            Mark->Seq = Word(static_cast<unsigned char *>(P)).load();
            munmap(P, SEQ_LEN);
        }
    }
    if (Ok) {
        Mark->Exists = true;
        Mark->Dev = St.st_dev;
        Mark->Ino = St.st_ino;
        // Odd: the files are being written now, unless no program has the
        // set open (a crash left it so, and nothing writes).
        struct flock L;
        std::memset(&L, 0, sizeof L);
        L.l_type = F_WRLCK;
        L.l_whence = SEEK_SET;
        L.l_start = RUN_BYTE;
        L.l_len = 1;
        const bool Running = fcntl(Fd, F_OFD_GETLK, &L) == 0 && L.l_type != F_UNLCK;
        if (Mark->Seq % 2 != 0 && Running) {
            close(Fd);
            errno = EBUSY;
            return false;
        }
    }
    const int Err = errno;
    close(Fd);
    errno = Err;
    return Ok;
}

bool Store_Seq_Same(const StoreSeqMark_T &A, const StoreSeqMark_T &B)
{
    return A.DirDev == B.DirDev && A.DirIno == B.DirIno && A.Exists == B.Exists && A.Dev == B.Dev && A.Ino == B.Ino &&
           A.Seq == B.Seq;
}

int Store_Seq_Hold()
{
    const int Fd = Store_Open_Regular(READSEQ_FNAME, O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
        return -1;
    if (Range_Lock(Fd, F_OFD_SETLKW, F_RDLCK, HOLD_BYTE) != 0) {
        close(Fd);
        return -1;
    }
    return Fd;
}

void Store_Seq_Unhold(int Fd)
{
    if (Fd >= 0)
        close(Fd);
}

bool Store_Seq_Writer_Running()
{
    const int Fd = Store_Open_Regular(READSEQ_FNAME, O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
        return false;
    struct flock L;
    std::memset(&L, 0, sizeof L);
    L.l_type = F_WRLCK;
    L.l_whence = SEEK_SET;
    L.l_start = RUN_BYTE;
    L.l_len = 1;
    const bool Running = fcntl(Fd, F_OFD_GETLK, &L) == 0 && L.l_type != F_UNLCK;
    close(Fd);
    return Running;
}

std::string Store_Seq_Copy_Set(const std::string &Dir)
{
    const std::string To = Dir + "/" + DATA_DIR;
    if (mkdir(To.c_str(), 0700) != 0)
        return To + ": " + std::strerror(errno);
    DIR *D = opendir(DATA_DIR);
    if (D == nullptr)
        return std::string(DATA_DIR) + ": " + std::strerror(errno);
    const size_t Skip = std::strlen(DATA_DIR) + 1;
    std::vector<std::string> Names;
    while (const dirent *E = readdir(D)) {
        const std::string N = E->d_name;
        if (N == "." || N == ".." || N == JOURNAL_FNAME + Skip || N == MASTER_NEW_FNAME + Skip ||
            N == READSEQ_FNAME + Skip)
            continue;
        Names.push_back(N);
    }
    closedir(D);
    std::vector<char> Buf(1 << 16);
    for (const std::string &N : Names) {
        const std::string From = std::string(DATA_DIR) + "/" + N;
        const int In = Store_Open_Regular(From.c_str(), O_RDONLY);
        if (In < 0) {
            if (errno == ENXIO || errno == ELOOP || errno == EISDIR)
                continue;  // not a file of the set
            return From + ": " + std::strerror(errno);
        }
        const int Out = open((To + "/" + N).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (Out < 0) {
            close(In);
            return To + "/" + N + ": " + std::strerror(errno);
        }
        ssize_t Got = 0;
        bool Ok = true;
        while (Ok && (Got = read(In, Buf.data(), Buf.size())) != 0) {
            if (Got < 0 && errno == EINTR)
                continue;
            Ok = Got > 0 && Store_Write_All(Out, Buf.data(), static_cast<size_t>(Got));
        }
        const int Err = errno;
        close(In);
        if (close(Out) != 0 || !Ok)
            return To + "/" + N + ": " + std::strerror(Ok ? errno : Err);
    }
    return "";
}
