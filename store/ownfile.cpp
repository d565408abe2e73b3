// Files of our own beside the data files: one whole record each, with a
// header that names its kind and version and a checksum of its payload.
#include "store/ownfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/blkfile/bjrnl.h"
#include "services/messages.h"
#include "store/autobackup.h"
#include "store/fileio.h"
#include "store/format.h"
#include "store/reconcile.h"
#include "store/prefs.h"
#include "store/summary.h"
#include "store/splits.h"
#include "store/schedules.h"
#include "store/storepriv.h"
#include "store/syncguard.h"
#include "types/crc32.h"

// The files of our own; each feature that keeps one adds its line.
const OwnFileInfo_T OwnFiles[] = {
    {"DATA.DIR/IMPORTED.DAT", 17, 1},  // statement transactions imported (store/import.h)
    {"DATA.DIR/CSVMAP.DAT", 18, 2},    // CSV column mapping per checking account
    {"DATA.DIR/OFXACCT.DAT", 19, 1},   // the account chosen from an OFX file of several (store/ofx.h)
    StatementFile,
    SetIdentityFile,
    AutoBackupDueFile,                 // changes that wait for an automatic backup (store/autobackup.h)
    PrefsFile,                         // the preferences MASTER.DAT has no room for (store/prefs.h)
    SummaryFile,                       // the registers by month and code (store/summary.h)
    {"DATA.DIR/QZRBUDGT.DAT", 21, 1},  // budgets by expense code (analysis/budget.h, BudgetFile)
    SplitFile,                         // the split lines of the entries (store/splits.h)
    CloseRecordFile,                   // the data files as the last proper close left them (store/syncguard.h)
    HostMarkerFile,                    // who has the set open (store/syncguard.h)
    DatesFile,                         // the window of years the two-digit years stand for (store/format.h)
    ScheduleFile,                      // the schedules and what of them was entered (store/schedules.h)
    {nullptr, 0, 0},
};

bool Own_Reader_T::Byte(uint8_t *V)
{
    if (At + 1 > P.size())
        return false;
    *V = P[At++];
    return true;
}

bool Own_Reader_T::Half(uint16_t *V)
{
    if (At + 2 > P.size())
        return false;
    *V = Own_Get16(P.data() + At);
    At += 2;
    return true;
}

bool Own_Reader_T::Word(uint32_t *V)
{
    if (At + 4 > P.size())
        return false;
    *V = Own_Get32(P.data() + At);
    At += 4;
    return true;
}

bool Own_Reader_T::Text(std::string *S)
{
    uint8_t N;
    if (!Byte(&N) || At + N > P.size())
        return false;
    S->assign(reinterpret_cast<const char *>(P.data() + At), N);
    At += N;
    return true;
}

void Own_Put16(std::vector<uint8_t> &B, uint16_t V)
{
    B.push_back(static_cast<uint8_t>(V));
    B.push_back(static_cast<uint8_t>(V >> 8));
}

void Own_Put32(std::vector<uint8_t> &B, uint32_t V)
{
    for (int i = 0; i < 4; i++)
        B.push_back(static_cast<uint8_t>(V >> (8 * i)));
}

uint16_t Own_Get16(const uint8_t *P)
{
    return static_cast<uint16_t>(P[0] | P[1] << 8);
}

uint32_t Own_Get32(const uint8_t *P)
{
    return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 | static_cast<uint32_t>(P[2]) << 16 |
           static_cast<uint32_t>(P[3]) << 24;
}

namespace {

// The payload of the file's bytes B (empty: absent).
OwnResult_T Own_Parse(const OwnFileInfo_T &Info, const std::vector<uint8_t> &B, std::vector<uint8_t> &Payload,
                      uint16_t *Version)
{
    // A file made and left empty by a change that never committed holds
    // nothing stored.
    if (B.empty())
        return OWN_ABSENT;
    const uint8_t *H = B.data();
    if (B.size() < OWN_HEADER_LEN || Own_Get32(H) != OWN_MAGIC || Own_Get16(H + 4) != Info.Kind)
        return OWN_DAMAGED;
    if (Own_Get16(H + 6) > Info.Version)
        return OWN_NEWER;
    const uint32_t Len = Own_Get32(H + 8);
    if (Len > OWN_MAX_PAYLOAD || B.size() != OWN_HEADER_LEN + static_cast<size_t>(Len) ||
        Crc32(H + OWN_HEADER_LEN, Len) != Own_Get32(H + 12))
        return OWN_DAMAGED;
    Payload.assign(H + OWN_HEADER_LEN, H + OWN_HEADER_LEN + Len);
    if (Version != nullptr)
        *Version = Own_Get16(H + 6);
    return OWN_OK;
}

}  // namespace

OwnResult_T Own_File_Read(const OwnFileInfo_T &Info, std::vector<uint8_t> &Payload, uint16_t *Version)
{
    Payload.clear();
    std::vector<uint8_t> B;
    const unsigned char *Img = nullptr;
    uint64_t ImgLen = 0;
    if (bjview(Info.Name, &Img, &ImgLen) == 1)
        // Written by the transaction under way: not in the file yet.
        return Own_Parse(Info, std::vector<uint8_t>(Img, Img + ImgLen), Payload, Version);
    int Fd = Store_Open_Regular(Info.Name, O_RDONLY);
    if (Fd < 0)
        return errno == ENOENT ? OWN_ABSENT : OWN_ERROR;
    struct stat St;
    OwnResult_T R = OWN_OK;
    if (fstat(Fd, &St) != 0) {
        R = OWN_ERROR;
    } else if (St.st_size > static_cast<off_t>(OWN_HEADER_LEN + OWN_MAX_PAYLOAD)) {
        R = OWN_DAMAGED;
    } else {
        B.resize(static_cast<size_t>(St.st_size));
        size_t Done = 0;
        while (Done < B.size()) {
            ssize_t N = pread(Fd, B.data() + Done, B.size() - Done, static_cast<off_t>(Done));
            if (N < 0 && errno == EINTR)
                continue;
            if (N <= 0)
                break;
            Done += static_cast<size_t>(N);
        }
        if (Done != B.size())
            R = OWN_ERROR;
    }
    const int Err = errno;
    close(Fd);
    errno = Err;
    if (R != OWN_OK)
        return R;
    return Own_Parse(Info, B, Payload, Version);
}

namespace {

// A file of our own new to the set takes the permission bits of the master
// file, so that a private data set stays private whatever the umask.
void Take_Set_Mode(int Fd)
{
    struct stat Master;
    if (stat(MASTER_FNAME, &Master) == 0)
        (void)fchmod(Fd, Master.st_mode & 0666);
}

// The whole of the file at Fd; false when it cannot be read.
bool Read_Whole(int Fd, std::vector<uint8_t> &Out)
{
    struct stat St;
    if (fstat(Fd, &St) != 0 || St.st_size < 0 || St.st_size > static_cast<off_t>(OWN_HEADER_LEN + OWN_MAX_PAYLOAD))
        return false;
    Out.resize(static_cast<size_t>(St.st_size));
    size_t Done = 0;
    while (Done < Out.size()) {
        const ssize_t N = pread(Fd, Out.data() + Done, Out.size() - Done, static_cast<off_t>(Done));
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            return false;
        Done += static_cast<size_t>(N);
    }
    return true;
}

// The runs of New that differ from Old (or lie past its end), as
// (position, length); runs closer than a few bytes are taken as one, each
// run being an entry of its own in the journal.
std::vector<std::pair<uint64_t, size_t>> Changed_Runs(const uint8_t *Old, size_t OldLen,
                                                      const std::vector<uint8_t> &New)
{
    constexpr size_t JOIN = 32;
    std::vector<std::pair<uint64_t, size_t>> Runs;
    const size_t Common = std::min(OldLen, New.size());
    size_t I = 0;
    while (I < Common) {
        // Equal stretches go by eight bytes at a time.
        while (I + 8 <= Common && std::memcmp(Old + I, New.data() + I, 8) == 0)
            I += 8;
        if (I >= Common)
            break;
        if (Old[I] == New[I]) {
            ++I;
            continue;
        }
        size_t End = I + 1, Same = 0;
        while (End < Common && Same < JOIN) {
            Same = Old[End] == New[End] ? Same + 1 : 0;
            ++End;
        }
        const size_t Stop = End - Same;
        Runs.push_back({I, Stop - I});
        I = End;
    }
    if (New.size() > Common) {
        if (!Runs.empty() && Runs.back().first + Runs.back().second + JOIN >= Common)
            Runs.back().second = New.size() - Runs.back().first;
        else
            Runs.push_back({Common, New.size() - Common});
    }
    return Runs;
}

// While the set is open the file is rewritten in place under the data
// set's journal, so that it changes in the same transaction as the data
// change it belongs with: a crash before the transaction commits takes it
// back with the rest (a file the transaction created is left empty, which
// reads as absent).
void Own_File_Write_Journalled(AllFiles_T &AllFiles, const OwnFileInfo_T &Info, const std::vector<uint8_t> &B)
{
    static const char Func[] = "Own_File_Write";
    struct stat Old;
    const bool Existed = lstat(Info.Name, &Old) == 0;
    int Fd = Store_Open_Regular(Info.Name, O_RDWR | O_CREAT);
    if (Fd < 0)
        Abortm(Func, 'D', "open", Info.Name);
    if (!Existed) {
        Take_Set_Mode(Fd);
        Store_Sync_Dir(DATA_DIR);
    }
    // Only the bytes that change go to the journal: a large file (the
    // summary of the views, the split lines) changes in a few cells at a
    // change of an entry, and the commit then writes those, not the file.
    // The runs are found before the first write (which may move the
    // transaction's image of the file).
    std::vector<uint8_t> Cur;
    const unsigned char *Img = nullptr;
    uint64_t ImgLen = 0;
    if (bjview(Info.Name, &Img, &ImgLen) != 1) {
        if (!Existed || !Read_Whole(Fd, Cur))
            Cur.clear();
        Img = Cur.data();
        ImgLen = Cur.size();
    }
    const auto Runs = Changed_Runs(Img, static_cast<size_t>(ImgLen), B);
    const uint64_t CurLen = ImgLen;
    bool Ok = true;
    for (const auto &[At, Len] : Runs)
        Ok = Ok && bjfdwrite(AllFiles.Journal, Fd, Info.Name, At, B.data() + At, Len) == 0;
    if (Ok && CurLen != B.size())
        Ok = bjfdtrunc(AllFiles.Journal, Fd, Info.Name, B.size()) == 0;
    if (!Ok) {
        const int Err = errno;
        bjfdclose(AllFiles.Journal, Fd);
        errno = Err;
        Abortm(Func, 'D', "write", Info.Name);
    }
    if (bjfdclose(AllFiles.Journal, Fd) != 0)
        Abortm(Func, 'D', "fdatasync", Info.Name);
    Store_Commit_If_Idle(AllFiles);
}

}  // namespace

void Own_File_Write(AllFiles_T &AllFiles, const OwnFileInfo_T &Info, const std::vector<uint8_t> &Payload)
{
    static const char Func[] = "Own_File_Write";
    std::vector<uint8_t> B;
    Own_Put32(B, OWN_MAGIC);
    Own_Put16(B, Info.Kind);
    Own_Put16(B, Info.Version);
    Own_Put32(B, static_cast<uint32_t>(Payload.size()));
    Own_Put32(B, Crc32(Payload.data(), Payload.size()));
    B.insert(B.end(), Payload.begin(), Payload.end());
    if (AllFiles.Journal != nullptr) {
        Own_File_Write_Journalled(AllFiles, Info, B);
        // The split lines in memory follow what an undo or redo put back.
        if (Info.Kind == SplitFile.Kind)
            Splits_File_Written(Payload);
        if (Info.Kind == ScheduleFile.Kind)
            Schedules_File_Written(Payload);
        return;
    }

    // The new contents go to a file of their own, made durable, and then
    // take the old one's name in one step.  A leftover from a cut-short
    // write is removed first; a symbolic link there is never followed.
    std::string New = std::string(Info.Name) + ".NEW";
    if (unlink(New.c_str()) != 0 && errno != ENOENT)
        Abortm(Func, 'D', "unlink", New.c_str());
    struct stat Old;
    const bool HadOld = lstat(Info.Name, &Old) == 0 && S_ISREG(Old.st_mode);
    int Fd = open(New.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd < 0)
        Abortm(Func, 'D', "open", New.c_str());
    if (HadOld)
        (void)fchmod(Fd, Old.st_mode & 07777);
    else
        Take_Set_Mode(Fd);
    if (!Store_Write_All(Fd, B.data(), B.size())) {
        const int Err = errno;
        close(Fd);
        unlink(New.c_str());
        errno = Err;
        Abortm(Func, 'D', "write", New.c_str());
    }
    if (fdatasync(Fd) != 0) {
        const int Err = errno;
        close(Fd);
        unlink(New.c_str());
        errno = Err;
        Abortm(Func, 'D', "fdatasync", New.c_str());
    }
    if (close(Fd) != 0)
        Abortm(Func, 'D', "close", New.c_str());
    if (rename(New.c_str(), Info.Name) != 0)
        Abortm(Func, 'D', "rename", Info.Name);
    const char *Slash = std::strrchr(Info.Name, '/');
    Store_Sync_Dir(Slash == nullptr ? "." : std::string(Info.Name, static_cast<size_t>(Slash - Info.Name)).c_str());
}

std::string Own_File_Check(const OwnFileInfo_T &Info)
{
    std::vector<uint8_t> Payload;
    switch (Own_File_Read(Info, Payload)) {
    case OWN_OK:
    case OWN_ABSENT: return "ok";
    case OWN_DAMAGED: return "damaged (header, length or checksum wrong)";
    case OWN_NEWER: return "written by a newer version of the program";
    case OWN_ERROR: break;
    }
    return errno == ENXIO ? "not a regular file" : std::strerror(errno);
}
