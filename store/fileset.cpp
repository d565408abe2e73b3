// The data file set in DATA.DIR: first-time creation with the seed accounts
// and expense codes, opening with the proper-close mark, committing one file
// to disk, and closing.  One program works on a data set at a time: the set
// carries an exclusive advisory lock on its directory for the whole run.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "engine/blkfile/bjrnl.h"
#include "engine/btree/btree.h"
#include "engine/cbfile/cbfile.h"
#include "engine/lseq/lseq.h"
#include "services/layout.h"
#include "store/autobackup.h"
#include "store/complete.h"
#include "store/backup.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/notice.h"
#include "store/prefs.h"
#include "store/progress.h"
#include "store/splits.h"
#include "store/schedules.h"
#include "store/regfile.h"
#include "store/fldtabs.h"
#include "store/format.h"
#include "store/links.h"
#include "store/ownfile.h"
#include "store/readseq.h"
#include "store/reconcile.h"
#include "store/storepriv.h"
#include "store/summary.h"
#include "store/syncguard.h"
#include "store/undo.h"
#include "types/dates.h"
#include "types/totals.h"
#include "types/text.h"
#include "store/settings.h"

namespace {

struct SeedAccount_T {
    uint8_t Account;
    char Type;
    const char *Owner;
    const char *ShortDesc;
    const char *LongDesc;
    char ExpCode;
};

const SeedAccount_T SeedAccounts[6] = {
    {0, 'A', "John Doe", "John's Savings", "John Doe's Savings Account", 'S'},
    {0, 'C', "John Doe", "John's Checking", "John Doe's Checking Account", 0},
    {0, 'E', "Family", "Main Expenses", "Famailes Main Expense Account", 0},
    {1, 'A', "Jane Doe", "Jane's Savings", "Jane Doe's Savings Account", 'S'},
    {1, 'C', "Jane Doe", "Jane's Checking", "Hane Doe's Checking Account", 0},
    {1, 'E', "Family", "Entertainment", "Families Entertainment Exp Acct", 0},
};

struct SeedCode_T {
    char Code;
    const char *Desc;
};

const SeedCode_T SeedCodes[6] = {
    {'S', "Jane's Chruch Donations"}, {'W', "Jane's Wachivia Visa"}, {'L', "John's Car Loan"},
    {'C', "Jane's Car Loan"},         {'G', "Family Grocries"},      {'I', "Jane's Insurance"},
};

// One data file of the set: where its handle lives and how it is opened.
struct DataFile_T {
    const char *Name;
    cbfile_t *AllFiles_T::*Handle;
    uint16_t RecLen;
    int Fldc;
    const cbfield_t *Fldv;
    int16_t KeyField;  // field whose key cursor follows the record, -1 none
};

const DataFile_T DataFiles[4] = {
    {CHECKS_FNAME, &AllFiles_T::Checks, CHECKS_REC_LEN, CHECKS_FLDC, ChecksFldv, 0},
    {EXPENSES_FNAME, &AllFiles_T::Expenses, EXPENSES_REC_LEN, EXPENSES_FLDC, ExpensesFldv, 0},
    {OTHER_FNAME, &AllFiles_T::Other, OTHER_REC_LEN, OTHER_FLDC, OtherFldv, 0},
    {DESC_FNAME, &AllFiles_T::Desc, DESC_REC_LEN, DESC_FLDC, DescFldv, -1},
};

void Init_AllFiles(AllFiles_T &AllFiles)
{
    AllFiles.Checks = nullptr;
    AllFiles.Expenses = nullptr;
    AllFiles.Other = nullptr;
    AllFiles.Desc = nullptr;
    AllFiles.Master = -1;
    AllFiles.CurAccount = TABLE_NULL;
    AllFiles.NumAccounts = 0;
    AllFiles.AllAccounts = nullptr;
    AllFiles.CurExpCode = TABLE_NULL;
    AllFiles.NumExpCodes = 0;
    AllFiles.AllExpCodes = nullptr;
    AllFiles.LockFd = -1;
    AllFiles.Journal = nullptr;
}

const char *const InUseMsgs[] = {
    "The data files in DATA.DIR of this directory",
    "are being used by another copy of the program.",
    "",
    "Only one copy may work on them at a time; this",
    "copy ends without changing anything.",
    "",
    "Press any key to continue...",
    nullptr,
};

// Depth of the operations bracketed by Store_Begin_Op / Store_End_Op; the
// journal's transaction ends when the outermost one does.
int OpDepth = 0;

// The watcher of open-files records, if any (see Store_Set_Hooks).
const StoreHooks_T *Hooks = nullptr;

// See Store_Read_Only: the error that keeps the open set from being
// written, 0 when it may be.
int ReadOnlyErr = 0;

// Room for Bytes in DATA.DIR: reserved in a file of no name (a named one
// where the file system has none), then given back.  0 or the error.
int Probe_Writes_Default(size_t Bytes)
{
    int Fd = open(DATA_DIR, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    std::string Name;
    if (Fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        Name = std::string(DATA_DIR) + "/QZRPROBE.TMP";
        unlink(Name.c_str());
        Fd = open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (Fd < 0)
        return errno;
    // Past a file size limit the system sends SIGXFSZ, which would end the
    // program: the limit is to come back as the error instead.
    struct sigaction Ign = {};
    struct sigaction Old = {};
    Ign.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &Ign, &Old);
    const int Err = posix_fallocate(Fd, 0, static_cast<off_t>(Bytes));
    sigaction(SIGXFSZ, &Old, nullptr);
    close(Fd);
    if (!Name.empty())
        unlink(Name.c_str());
    return Err;
}

int (*Probe_Writes)(size_t Bytes) = Probe_Writes_Default;

// The errors for which a start opens the set read-only.
bool Is_No_Write_Error(int Err)
{
    return Err == ENOSPC || Err == EDQUOT || Err == EFBIG || Err == EROFS;
}

// The start may write only when there is room for its writes: its change
// of the master file in the journal, a step of the journal's growth
// (256 KB), and a block of every data file and index besides (a probe of
// the free space, no data written or synced).
// 0 when it may, else the error that keeps it from writing (other errors
// are left for the writes themselves to report).
int Start_Cannot_Write()
{
    struct stat St;
    if (stat(MASTER_FNAME, &St) != 0)
        return 0;
    const int Err = Probe_Writes(static_cast<size_t>(St.st_size) + (256 + 64) * 1024);
    return Is_No_Write_Error(Err) ? Err : 0;
}

// The proper-close mark of the master file, read without writing; 0 when
// it cannot be read (the ordinary open then reports why).
int16_t Peek_Closed_Properly()
{
    AllFiles_T Peek;
    Init_AllFiles(Peek);
    int Fd = Store_Open_Regular(MASTER_FNAME, O_RDONLY);
    if (Fd < 0)
        return 0;
    Peek.Master = static_cast<int16_t>(Fd);
    Header_T H;
    Read_Header(Peek, &H);
    close(Fd);
    return H.ClosedProperly;
}

// See Store_Ask_Full_Check and Store_Open_Was_Checked.
bool FullCheckAsked = false;
bool LastOpenChecked = false;

// The cheap check of a locked data file and its indexes at a start: every
// block number a header names lies inside its file, the counts agree with
// one another and with the file's length, and an empty file names nothing.
// It reads the headers only.
bool Headers_Agree(cbfile_t *H)
{
    const lshdr_t &L = H->lsp->lshdr;
    const bpos_t End = H->lsp->bp->endblk;
    if (End < 1 || L.first >= End || L.last >= End || L.flh >= End || L.reccnt > End - 1)
        return false;
    if ((L.reccnt == 0) != (L.first == 0) || (L.reccnt == 0) != (L.last == 0))
        return false;
    for (int i = 0; i < H->fldc; i++) {
        const btree_t *B = H->btpv[i];
        if (B == nullptr)
            continue;
        const bthdr_t &T = B->bthdr;
        const bpos_t BEnd = B->bp->endblk;
        if (BEnd < 1 || T.root >= BEnd || T.first >= BEnd || T.last >= BEnd || T.flh >= BEnd)
            return false;
        if (T.keycnt != L.reccnt || (T.keycnt == 0) != (T.root == 0) || (T.height == 0) != (T.root == 0))
            return false;
    }
    return true;
}

}  // namespace

void Store_Set_Hooks(const StoreHooks_T *H)
{
    Hooks = H;
}

void Store_Ask_Full_Check()
{
    FullCheckAsked = true;
}

bool Store_Open_Was_Checked()
{
    return LastOpenChecked;
}

void Store_Note_Live(const AllFiles_T &AllFiles)
{
    if (Hooks != nullptr && Hooks->Changed != nullptr)
        Hooks->Changed(AllFiles);
}

bool Store_Write_All(int Fd, const void *Buf, size_t Len)
{
    const char *P = static_cast<const char *>(Buf);
    while (Len > 0) {
        const ssize_t N = write(Fd, P, Len);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0) {
            if (N == 0)
                errno = ENOSPC;
            return false;
        }
        P += N;
        Len -= static_cast<size_t>(N);
    }
    return true;
}

void Store_Sync_Dir(const char *Dir)
{
    // What the directory entries hold is part of the change: a failure to
    // make them durable is a failed change.
    if (bsyncdir(Dir) != 0)
        Abortm("Store_Sync_Dir", 'D', Dir, "fsync");
}

int Store_Lock_Data_Set(const char *Func)
{
    int Fd = open(DATA_DIR, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
        Abortm(Func, 'D', DATA_DIR, "open");
    while (flock(Fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        int Err = errno;
        close(Fd);
        errno = Err;
        return -1;
    }
    return Fd;
}

void Store_Unlock_Data_Set(int Fd)
{
    if (Fd >= 0)
        close(Fd);  // closing the only descriptor releases the lock
}

int Store_Open_Regular(const char *Name, int Flags, unsigned Mode)
{
    return bopenreg(Name, Flags, Mode);
}

OwnResult_T Store_Read_Identity(uint64_t *Id)
{
    *Id = 0;
    std::vector<uint8_t> P;
    const OwnResult_T R = Own_File_Read(SetIdentityFile, P);
    if (R != OWN_OK)
        return R;
    if (P.size() == 8)
        *Id = static_cast<uint64_t>(Own_Get32(P.data())) | static_cast<uint64_t>(Own_Get32(P.data() + 4)) << 32;
    return *Id != 0 ? OWN_OK : OWN_DAMAGED;
}

const char *const *Store_Journal_Files()
{
    static const std::vector<const char *> List = [] {
        static std::vector<std::string> Names;
        std::vector<const char *> Fixed = {MASTER_FNAME, CHECKS_I1_FNAME, EXPENSES_I1_FNAME, EXPENSES_I2_FNAME,
                                           OTHER_I1_FNAME};
        for (const DataFile_T &D : DataFiles)
            Fixed.push_back(D.Name);
        for (const OwnFileInfo_T *O = OwnFiles; O->Name != nullptr; O++)
            Fixed.push_back(O->Name);
        const size_t Skip = std::strlen(DATA_DIR) + 1;
        for (const char *N : Fixed)
            Names.push_back(N + Skip);
        std::vector<const char *> L;
        for (const std::string &N : Names)
            L.push_back(N.c_str());
        L.push_back(nullptr);
        return L;
    }();
    return List.data();
}

// ---- The set's identity -------------------------------------------------------------

namespace {

// The identity stored in the set, 0 when there is none that can be read.
uint64_t Read_Set_Identity()
{
    uint64_t Id = 0;
    Store_Read_Identity(&Id);
    return Id;
}

// Gives the set a new identity (never 0) and stores it in File.
uint64_t New_Set_Identity(AllFiles_T &AllFiles, const OwnFileInfo_T &File = SetIdentityFile)
{
    std::random_device Rd;
    uint64_t Id = 0;
    while (Id == 0)
        Id = static_cast<uint64_t>(Rd()) << 32 ^ Rd();
    std::vector<uint8_t> P;
    Own_Put32(P, static_cast<uint32_t>(Id));
    Own_Put32(P, static_cast<uint32_t>(Id >> 32));
    Own_File_Write(AllFiles, File, P);
    return Id;
}

const char *const JournalMsgs[3][9] = {
    {"The journal of the data set (DATA.DIR/QZRJRNL.DAT)", "is damaged before its last whole entry.", "",
     "It was not applied and nothing was changed.", "Run penwick-check, and restore the data set",
     "from a backup if it reports damage.", "", "Press any key to continue...", nullptr},
    {"The journal of the data set (DATA.DIR/QZRJRNL.DAT)", "belongs to another data set.", "",
     "It was not applied and nothing was changed.", "Run penwick-check, and restore the data set",
     "from a backup if it reports damage.", "", "Press any key to continue...", nullptr},
    {"The journal of the data set (DATA.DIR/QZRJRNL.DAT)", "was written by a newer version of the program.", "",
     "It was not applied and nothing was changed.", "Open the data set with that version, or",
     "restore it from a backup.", "", "Press any key to continue...", nullptr},
};

// What became of the set's identity (Store_Read_Identity's result), in the
// words of the messages below.
const char *Identity_State(OwnResult_T R, bool Past)
{
    switch (R) {
    case OWN_ABSENT: return Past ? "was missing." : "is missing,";
    case OWN_NEWER: return Past ? "was written by a newer version of the program." : "is of a newer version,";
    default: return Past ? "was damaged." : "is damaged,";
    }
}

// The start with the set's identity missing or damaged: a journal holding
// anything cannot be shown to be this set's and none of it is applied (the
// start ends, nothing changed); with nothing in the journal the set is
// given a new identity after the message.
void Report_Identity(OwnResult_T R, bool Pending)
{
    const std::string Line =
        std::string("(") + SetIdentityFile.Name + ") " + Identity_State(R, false) + " so the journal";
    const char *const Refused[] = {"The journal of the data set (DATA.DIR/QZRJRNL.DAT)",
                                   "holds changes, but the identity of the data set",
                                   Line.c_str(),
                                   "cannot be shown to belong to this data set.",
                                   "",
                                   "It was not applied and nothing was changed.",
                                   "Put QZRSETID.DAT back from a backup of this",
                                   "data set, or restore the data set from a backup.",
                                   "",
                                   "Press any key to continue...",
                                   nullptr};
    if (Pending) {
        Store_Show_Message(" Journal Not Applied ", Refused);
        std::exit(1);
    }
    const char *const Replaced[] = {"The identity of the data set (DATA.DIR/QZRSETID.DAT)",
                                    Identity_State(R, true),
                                    "",
                                    "The journal held nothing to apply, so nothing",
                                    "is lost: the data set has a new identity now.",
                                    "",
                                    "Press any key to continue...",
                                    nullptr};
    Store_Show_Message(" New Data Set Identity ", Replaced);
}

}  // namespace

// ---- Existence and creation ----------------------------------------------------------

namespace {

// A new set is made in this directory beside DATA.DIR and takes DATA.DIR's
// name only when it is complete and durable, so that a setup cut short
// leaves no DATA.DIR: the next start offers the setup again.
const char SETUP_DIR[] = "DATA.NEW";

// Name, a file of DATA.DIR, in the directory of a setup.
std::string In_Setup(const char *Name)
{
    return std::string(SETUP_DIR) + (Name + std::strlen(DATA_DIR));
}

// 1 when the directory Dir exists and holds anything, 0 when it is missing
// or empty, -1 when it exists and cannot be read.
int Dir_Has_Entries(const char *Dir)
{
    std::error_code Ec;
    if (!std::filesystem::is_directory(Dir, Ec))
        return 0;
    std::filesystem::directory_iterator It(Dir, Ec);
    if (Ec)
        return -1;
    return It == std::filesystem::directory_iterator() ? 0 : 1;
}

}  // namespace

int Master_Exists()
{
    // A restore cut short is finished first: until then DATA.DIR may be
    // missing for a moment.
    Backup_Finish_Interrupted_Restore();
    // A DATA.DIR that holds anything is a set: a file missing there is
    // damage to report, never a reason to make a new set over it.
    return Dir_Has_Entries(DATA_DIR) != 0 ? 1 : 0;
}

void Create_Data_Files()
{
    const char *Func = "Create_Data_Files";
    if (Dir_Has_Entries(DATA_DIR) != 0) {
        errno = EEXIST;
        Abortm(Func, 'D', DATA_DIR, "mkdir");
    }
    // What a setup cut short left is removed, unless another copy is making
    // the set right now.
    int LockFd = open(SETUP_DIR, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (LockFd >= 0) {
        if (flock(LockFd, LOCK_EX | LOCK_NB) != 0) {
            close(LockFd);
            Store_Show_Message(" Data Set In Use ", InUseMsgs);
            std::exit(1);
        }
        std::error_code Ec;
        std::filesystem::remove_all(SETUP_DIR, Ec);
        close(LockFd);
        if (Ec) {
            errno = Ec.value();
            Abortm(Func, 'D', SETUP_DIR, "remove");
        }
    }
    if (mkdir(SETUP_DIR, 0777) != 0)
        Abortm(Func, 'D', SETUP_DIR, "mkdir");
    LockFd = open(SETUP_DIR, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (LockFd < 0)
        Abortm(Func, 'D', SETUP_DIR, "open");
    if (flock(LockFd, LOCK_EX | LOCK_NB) != 0) {
        close(LockFd);
        Store_Show_Message(" Data Set In Use ", InUseMsgs);
        std::exit(1);
    }

    for (const DataFile_T &D : DataFiles) {
        std::vector<std::string> Names(static_cast<size_t>(D.Fldc));
        std::vector<cbfield_t> Fields(D.Fldv, D.Fldv + D.Fldc);
        for (int i = 0; i < D.Fldc; i++)
            if (Fields[static_cast<size_t>(i)].filename != nullptr &&
                *Fields[static_cast<size_t>(i)].filename != '\0') {
                Names[static_cast<size_t>(i)] = In_Setup(Fields[static_cast<size_t>(i)].filename);
                Fields[static_cast<size_t>(i)].filename = Names[static_cast<size_t>(i)].c_str();
            }
        Engine_Check(cbcreate(In_Setup(D.Name).c_str(), D.RecLen, D.Fldc, Fields.data()), Func, D.Name);
    }
    {
        const std::string IdName = In_Setup(SetIdentityFile.Name);
        const OwnFileInfo_T IdFile = {IdName.c_str(), SetIdentityFile.Kind, SetIdentityFile.Version};
        AllFiles_T None;
        Init_AllFiles(None);
        New_Set_Identity(None, IdFile);
        // The new set's years stand for the window of this year.
        Date_Set_Window(Date_Window_For(Date_This_Year()));
        Format_Write_Dates(None, Date_Window_First(), In_Setup(DatesFile.Name).c_str());
    }

    Header_T Header;
    std::memset(&Header, 0, sizeof Header);
    Copy_Text(Header.Version, DATA_FORMAT_VERSION, sizeof Header.Version);
    Header.ClosedProperly = 0;

    AllFiles_T Files;
    Init_AllFiles(Files);
    int Fd = open(In_Setup(MASTER_FNAME).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd < 0)
        Abortm(Func, 'D', MASTER_FNAME, "open");
    Files.Master = static_cast<int16_t>(Fd);

    Write_Header(Files, &Header);
    Write_Sane_Settings(Files);

    // Totals pointers of no one's, touched only while the tables are
    // reloaded.
    Totals_T Totals{};
    for (int k = 0; k < 6; k++) {
        AccountFileRec_T Acct;
        std::memset(&Acct, 0, sizeof Acct);
        Acct.Account = SeedAccounts[k].Account;
        Acct.AccountType = static_cast<uint8_t>(SeedAccounts[k].Type);
        Copy_Text(Acct.Owner, SeedAccounts[k].Owner, sizeof Acct.Owner);
        Copy_Text(Acct.ShortDesc, SeedAccounts[k].ShortDesc, sizeof Acct.ShortDesc);
        Copy_Text(Acct.LongDesc, SeedAccounts[k].LongDesc, sizeof Acct.LongDesc);
        Acct.ExpCode = SeedAccounts[k].ExpCode;
        ExpCodeFileRec_T Code;
        std::memset(&Code, 0, sizeof Code);
        Code.ExpCode = SeedCodes[k].Code;
        Copy_Text(Code.ExpCodeDesc, SeedCodes[k].Desc, sizeof Code.ExpCodeDesc);
        Update_Accounts_And_ExpCodes(Totals, Files, &Acct, &Code, "I");
    }

    if (fsync(Files.Master) != 0 || close(Files.Master) != 0)
        Abortm(Func, 'D', MASTER_FNAME, "close");
    Files.Master = -1;
    Free_Internal_Files(Files);
    // Complete and durable: the set takes its name (over an empty DATA.DIR,
    // if one is there).
    Store_Sync_Dir(SETUP_DIR);
    bjpoint();
    if (rename(SETUP_DIR, DATA_DIR) != 0)
        Abortm(Func, 'D', DATA_DIR, "rename");
    Store_Sync_Dir(".");
    close(LockFd);
}

// ---- Opening ----------------------------------------------------------------------------

namespace {

// The file of D (the data file or one of its index files) that is not a
// regular one, so that a failed open names it; D's name when all are.
const char *Not_Regular_Of(const DataFile_T &D)
{
    const int Err = errno;
    const char *Odd = D.Name;
    std::vector<const char *> Names = {D.Name};
    for (int i = 0; i < D.Fldc; i++)
        if ((D.Fldv[i].flags & CB_FKEY) != 0 && D.Fldv[i].filename != nullptr)
            Names.push_back(D.Fldv[i].filename);
    struct stat St;
    for (const char *N : Names)
        if (lstat(N, &St) == 0 && !S_ISREG(St.st_mode)) {
            Odd = N;
            break;
        }
    errno = Err;
    return Odd;
}

// Opens the master file (attached to the journal when Write) and reads its
// header, settings (into Settings, taken over by the caller once everything
// checks out) and tables, checks its length against its counts, and
// opens the four data files ("r+" when Write, else "r").  Everything is read
// and checked before the first write, so that a set that cannot be opened
// whole is left untouched.
void Open_Master_And_Files(Totals_T &Totals, Header_T &Header, AllFiles_T &AllFiles, const char *Func, bool Write,
                           SettingsFileRec_T &Settings)
{
    int Fd = Store_Open_Regular(MASTER_FNAME, Write ? O_RDWR : O_RDONLY);
    if (Fd < 0)
        Abortm(Func, 'D', MASTER_FNAME, "open");
    AllFiles.Master = static_cast<int16_t>(Fd);
    Store_Note_Live(AllFiles);
    if (Write)
        Engine_Check(bjfdattach(AllFiles.Journal, Fd, MASTER_FNAME), Func, "bjfdattach", MASTER_FNAME);

    Read_Header(AllFiles, &Header);
    Format_Open(AllFiles, Header, Write);
    const bool FullDates = Format_Load_Dates(Header.Version);
    Read_Settings(AllFiles, &Settings);
    Read_Accounts_And_ExpCodes(Totals, AllFiles);
    Prefs_Load();
    Splits_Load();
    Format_Load_Date_Order();
    Schedules_Load();
    // The file ends right behind the last expense code: counts that promise
    // another layout than the file holds mean it is damaged.
    struct stat MSt;
    if (fstat(AllFiles.Master, &MSt) != 0)
        Abortm(Func, 'D', MASTER_FNAME, "fstat");
    const off_t Expect = TABLES_OFFSET + 1 + static_cast<off_t>(ACCOUNT_REC_LEN) * AllFiles.NumAccounts + 1 +
                         static_cast<off_t>(EXPCODE_REC_LEN) * AllFiles.NumExpCodes;
    if (MSt.st_size != Expect)
        Abortm(Func, 'L', MASTER_FNAME, "length differs from its counts");

    for (const DataFile_T &D : DataFiles) {
        cbfile_t *H = cbopen(D.Name, Write ? "r+" : "r", D.Fldc, D.Fldv);
        Engine_Check(H == nullptr, Func, "cbopen", H == nullptr ? Not_Regular_Of(D) : D.Name);
        AllFiles.*D.Handle = H;
        Store_Note_Live(AllFiles);
        Engine_Check(Store_Date_Order(H, D.Fldv, FullDates), Func, "cbsetorder", D.Name);
    }
}

// Checks the four data files under read locks: with Whole every block and
// then the description links, otherwise the headers.  The files are left
// read-locked, or write-locked when Write.  A damaged file or link ends the
// start before the open mark is written.
void Check_Data_Files(AllFiles_T &AllFiles, const char *Func, bool Whole, bool Write)
{
    LastOpenChecked = Whole;
    // The whole check reads every record and index entry once: a progress
    // window says which file it is at and how far the whole is.
    // The parts go by the bytes of the files (the headers are read only
    // as each file is locked).
    std::unique_ptr<Store_Progress_T> Progress;
    uint64_t Records = 0;
    std::vector<uint64_t> Weights;
    if (Whole) {
        uint64_t Total = 0;
        for (const DataFile_T &D : DataFiles) {
            uint64_t Own = 0;
            Weights.push_back(Store_Check_Weight(D.Name, D.Fldc, D.Fldv, &Own));
            Records += D.Handle == &AllFiles_T::Desc ? 0 : Own;
            Total += Weights.back();
        }
        Progress = std::make_unique<Store_Progress_T>(" Checking The Data Set ", Total + Records);
    }
    for (const DataFile_T &D : DataFiles) {
        cbfile_t *H = AllFiles.*D.Handle;
        Engine_Check(cblock(H, B_RDLCK), Func, "cblock", D.Name);
        if (Whole) {
            Progress->Part(Store_Checking_Text(D.Name), Weights[static_cast<size_t>(&D - DataFiles)]);
            cbvfy_t Vfy;
            Engine_Check(cbverify(H, &Vfy), Func, "cbverify", D.Name);
        } else if (!Headers_Agree(H)) {
            errno = CBVHDR;
            Engine_Check(-1, Func, "cbverify", D.Name);
        }
        if (Write)
            Engine_Check(cblock(H, B_UNLCK), Func, "cblock", D.Name);
    }
    if (Write)
        for (const DataFile_T &D : DataFiles)
            Engine_Check(cblock(AllFiles.*D.Handle, B_WRLKW), Func, "cblock", D.Name);
    if (Whole) {
        Progress->Part("Checking the links of the descriptions", Records);
        Store_Check_Links(AllFiles);
    }
}

// Open_Data_Files for a start that cannot write: the same reads and checks,
// no journal, every file opened for reading, and nothing written.
void Open_Read_Only(Totals_T &Totals, Header_T &Header, AllFiles_T &AllFiles, int16_t *WasClosedOk)
{
    const char *Func = "Open_Data_Files";
    bjsetident(Read_Set_Identity());
    SettingsFileRec_T Settings;
    Open_Master_And_Files(Totals, Header, AllFiles, Func, false, Settings);
    // Read locks are held for the whole run; the whole check, when asked
    // for, only reads.
    const bool Whole = FullCheckAsked;
    FullCheckAsked = false;
    Check_Data_Files(AllFiles, Func, Whole, false);

    // A set opened (again, after a restore) is not being reconciled: the
    // mode and its statement end together.
    Reconcile_End();
    *WasClosedOk = Header.ClosedProperly;
    Settings_Adopt(Settings);
    if (Store_Notice({StoreNoticeKind_T::ScreenLines, "", nullptr, GblLayout.ScrHgt}) != 0)
        GblLayout.ScrHgt = 25;
    Reset_Totals_Pointers(Totals, AllFiles);
}

}  // namespace

void Store_Set_Write_Probe(int (*Probe)(size_t Bytes))
{
    Probe_Writes = Probe != nullptr ? Probe : Probe_Writes_Default;
}

bool Store_Refuse_Change()
{
    if (ReadOnlyErr == 0)
        return false;
    const char *const Msgs[] = {
        "The data set is open read-only:",
        Store_Read_Only_Reason(),
        "",
        "This change cannot be stored.  Make room",
        "(or make the file system writable) and",
        "start the program again to make changes.",
        "",
        "Press any key to continue...",
        nullptr,
    };
    Store_Show_Message(" Read-Only ", Msgs);
    return true;
}

void Store_Show_Read_Only()
{
    if (ReadOnlyErr == 0)
        return;
    const char *const Msgs[] = {
        "The data set could not be opened for changes:",
        Store_Read_Only_Reason(),
        "",
        "It is shown read-only: every entry, total and",
        "report can be seen, but no change is stored.",
        "Make room (or make the file system writable)",
        "and start the program again to make changes.",
        "",
        "Press any key to continue...",
        nullptr,
    };
    Store_Show_Message(" Data Shown Read-Only ", Msgs);
}

int Store_Read_Only()
{
    return ReadOnlyErr;
}

const char *Store_Read_Only_Reason()
{
    switch (ReadOnlyErr) {
    case 0: return "";
    case ENOSPC: return "No space is left on the device.";
    case EDQUOT: return "The disk quota is used up.";
    case EFBIG: return "The file size limit is reached.";
    case EROFS: return "The file system is read-only.";
    default: return std::strerror(ReadOnlyErr);
    }
}

int Open_Data_Files_For_Reading(Totals_T &Totals, Header_T &Header, AllFiles_T &AllFiles, int16_t *WasClosedOk)
{
    const char *Func = "Open_Data_Files_For_Reading";
    Init_AllFiles(AllFiles);
    // No lock is taken: a running program goes on as if nothing read its
    // files, and the reader checks the sequence of store/readseq.h around
    // what it reads.  While the program runs its journal always holds
    // changes that are in the files already; without one, committed
    // changes not yet in the files are read by no reader: the next start of
    // the program writes them in first.
    const int Pending = bjpending(JOURNAL_FNAME);
    Engine_Check(Pending < 0, Func, "bjpending", JOURNAL_FNAME);
    if (Pending == 1 && !Store_Seq_Writer_Running()) {
        errno = EAGAIN;
        return -1;
    }
    Store_Note_Live(AllFiles);
    ReadOnlyErr = EROFS;
    Open_Read_Only(Totals, Header, AllFiles, WasClosedOk);
    return 0;
}

void Open_Data_Files(Totals_T &Totals, Header_T &Header, AllFiles_T &AllFiles, int16_t *WasClosedOk)
{
    const char *Func = "Open_Data_Files";
    if (Hooks != nullptr && Hooks->Opening != nullptr)
        Hooks->Opening(AllFiles);
    Undo_Opened(&AllFiles);
    Complete_Forget();  // the lists name records of the set open before
    Auto_Backup_Opened();
    Backup_Finish_Interrupted_Restore();
    Init_AllFiles(AllFiles);

    // The lock comes first: a second copy leaves every file as it is.
    AllFiles.LockFd = Store_Lock_Data_Set(Func);
    if (AllFiles.LockFd < 0) {
        if (errno != EWOULDBLOCK)
            Abortm(Func, 'D', DATA_DIR, "flock");
        Store_Show_Message(" Data Set In Use ", InUseMsgs);
        std::exit(1);
    }
    // Another computer's marker, files changed since the last close, a
    // sync tool's conflict copies: see syncguard.h.
    if (!Sync_Guard_Start(&AllFiles.LockFd))
        std::exit(1);
    Store_Note_Live(AllFiles);

    // What a run cut short committed is written into the files before
    // anything reads them; from here every change of a file goes through
    // the journal.
    OpDepth = 0;
    const int Pending = bjpending(JOURNAL_FNAME);
    Engine_Check(Pending < 0, Func, "bjpending", JOURNAL_FNAME);
    const bool Recovered = Pending == 1;
    // A start that cannot write shows a set that needs nothing written to
    // be shown (closed properly, no journal to take back) read-only.  One
    // that needs recovery or the whole check goes on and fails as any
    // write failure does.
    ReadOnlyErr = 0;
    if (Pending == 0) {
        const int Err = Start_Cannot_Write();
        if (Err != 0 && Peek_Closed_Properly() != 0) {
            ReadOnlyErr = Err;
            Open_Read_Only(Totals, Header, AllFiles, WasClosedOk);
            return;
        }
    }
    // The journal is applied only against the set's own identity: one that
    // cannot be read applies nothing.
    uint64_t Id = 0;
    const OwnResult_T IdState = Store_Read_Identity(&Id);
    if (IdState == OWN_ERROR)
        Abortm(Func, 'D', SetIdentityFile.Name, "open");
    if (IdState != OWN_OK)
        Report_Identity(IdState, Pending == 1);
    bjsetident(Id);
    // A reader beside the program sees the journal's changes written into
    // the files as one step (a start refused here leaves every file as it
    // was: the sequence file is only made once the journal is applied).
    Store_Seq_Open(false);
    Store_Seq_Begin();
    const int Recover = bjrecover(JOURNAL_FNAME, Store_Journal_Files());
    Store_Seq_End(Recover == 0 && Pending == 1);
    if (Recover != 0) {
        // A journal that cannot be applied whole is left with the files as
        // they are, for the check and a restore from a backup.
        const int Which = errno == BE_JDAMAGE ? 0 : errno == BE_JFOREIGN ? 1 : errno == BE_JNEWER ? 2 : -1;
        Store_Seq_Close();
        if (Which < 0)
            Engine_Check(-1, Func, "bjrecover", JOURNAL_FNAME);
        Store_Show_Message(" Journal Not Applied ", JournalMsgs[Which]);
        std::exit(1);
    }
    Store_Seq_Open();
    if (Id == 0)
        bjsetident(New_Set_Identity(AllFiles));
    AllFiles.Journal = bjopen(JOURNAL_FNAME);
    Engine_Check(AllFiles.Journal == nullptr, Func, "bjopen", JOURNAL_FNAME);
    Store_Note_Live(AllFiles);

    SettingsFileRec_T Settings;
    Open_Master_And_Files(Totals, Header, AllFiles, Func, true, Settings);
    // The whole check of every file reads every block, so it is made only
    // when the set may be out of step: after a run that did not close it,
    // after a recovery, or when asked for.  A set closed properly had every
    // change made by code that keeps the files consistent, and every read
    // checks what it reads; the start then checks only the headers.
    const bool Whole = Recovered || Header.ClosedProperly == 0 || FullCheckAsked;
    FullCheckAsked = false;
    Check_Data_Files(AllFiles, Func, Whole, true);
    // A set of an older format is brought up now, before the opening
    // writes anything.
    const bool Upgraded = Format_Upgrade(AllFiles, Header, Settings);

    Reconcile_End();

    *WasClosedOk = Header.ClosedProperly;
    Header.ClosedProperly = 0;
    Write_Header(AllFiles, &Header);

    Settings_Adopt(Settings);
    if (Store_Notice({StoreNoticeKind_T::ScreenLines, "", nullptr, GblLayout.ScrHgt}) != 0) {
        GblLayout.ScrHgt = 25;
        Settings_Write(AllFiles);
    }

    // The tables were read above; the totals now follow the stored settings.
    Reset_Totals_Pointers(Totals, AllFiles);
    Sync_Guard_Opened(AllFiles);
    // Whatever the opening itself wrote is committed.
    Engine_Check(Store_Bjcommit(AllFiles.Journal), Func, "bjcommit", JOURNAL_FNAME);
    if (Upgraded)
        Format_Tell_Upgraded();
}

// ---- Closing ----------------------------------------------------------------------------

void Close_Data_Files(Totals_T &Totals, Header_T &Header, AllFiles_T &AllFiles)
{
    const char *Func = "Close_Data_Files";
    static const char *const Names[4] = {"Checks Files", "Expenses Files", "Other Files", "Desc Files"};
    // A summary made anew from the entries and not yet written is written
    // while the data files it was made for are open.
    if (ReadOnlyErr == 0 && AllFiles.Journal != nullptr && Summary_Waiting()) {
        const Store_Op_T Op(AllFiles);
    }
    for (int i = 0; i < 4; i++) {
        cbfile_t *&H = AllFiles.*DataFiles[i].Handle;
        Engine_Check(cbclose(H), Func, "cbclose", Names[i]);
        H = nullptr;
        Store_Note_Live(AllFiles);
    }
    // Opened read-only, nothing was written and nothing is.  Otherwise the
    // tables, settings and the proper-close mark are one transaction after
    // the data files are closed, so that the set says "closed properly"
    // only once everything else of the close is on disk.
    if (ReadOnlyErr == 0) {
        OpDepth = 0;
        Engine_Check(Store_Bjcommit(AllFiles.Journal), Func, "bjcommit", JOURNAL_FNAME);
        {
            const Store_Op_T Op(AllFiles);
            Update_Accounts_And_ExpCodes(Totals, AllFiles, nullptr, nullptr, "");
            Settings_Write(AllFiles);
            Sync_Guard_Closing(AllFiles);
            Header.ClosedProperly = 1;
            Write_Header(AllFiles, &Header);
        }
        Engine_Check(bjclose(AllFiles.Journal), Func, "bjclose", JOURNAL_FNAME);
        AllFiles.Journal = nullptr;
        Store_Note_Live(AllFiles);
    }
    ReadOnlyErr = 0;

    if (close(AllFiles.Master) != 0)
        Abortm(Func, 'D', MASTER_FNAME, "close");
    AllFiles.Master = -1;
    Free_Internal_Files(AllFiles);
    Sync_Guard_Closed();
    Prefs_Forget();
    Summary_Forget();
    Splits_Forget();
    Store_Seq_Close();
    Schedules_Forget();
    Store_Unlock_Data_Set(AllFiles.LockFd);
    AllFiles.LockFd = -1;
    if (Hooks != nullptr && Hooks->Closed != nullptr)
        Hooks->Closed(AllFiles);
}

// ---- Committing one file ------------------------------------------------------------------

void Flush(AllFiles_T &AllFiles, const char *FName)
{
    // The journal's commit is what makes a change durable: outside every
    // operation the change is committed here, inside one it waits for the
    // operation's end.  A data file writes its headers (counts, mark off)
    // and takes its lock again, keeping its current record.
    const char *Func = "Flush";
    if (std::strcmp(FName, MASTER_FNAME) == 0) {
        if (AllFiles.Journal == nullptr) {
            if (fsync(AllFiles.Master) != 0)
                Abortm(Func, 'D', "fsync", MASTER_FNAME);
        } else if (OpDepth == 0) {
            Engine_Check(Store_Bjcommit(AllFiles.Journal), Func, "bjcommit", MASTER_FNAME);
        }
        return;
    }

    for (const DataFile_T &D : DataFiles) {
        if (std::strcmp(FName, D.Name) != 0)
            continue;
        cbfile_t *H = AllFiles.*D.Handle;
        cbrpos_t Pos = 0;
        Engine_Check(cbgetrcur(H, &Pos), Func, "cbgetrcur", D.Name);
        Engine_Check(cblock(H, B_UNLCK), Func, "cblock", D.Name);
        Engine_Check(cblock(H, B_WRLKW), Func, "cblock", D.Name);
        Move_Fhere_Sub(H, &Pos, D.KeyField);
        if (OpDepth == 0 && AllFiles.Journal != nullptr)
            Engine_Check(Store_Bjcommit(AllFiles.Journal), Func, "bjcommit", D.Name);
        return;
    }
    Abortm(Func, 'L', "else", FName);
}

void Store_Commit_If_Idle(AllFiles_T &AllFiles)
{
    if (OpDepth == 0 && AllFiles.Journal != nullptr)
        Engine_Check(Store_Bjcommit(AllFiles.Journal), "Store_Commit", "bjcommit", JOURNAL_FNAME);
}

void Store_Begin_Op()
{
    if (OpDepth++ == 0)
        Undo_Step_Begin();
}

void Store_End_Op(AllFiles_T &AllFiles)
{
    if (OpDepth <= 0)
        Abortm("Store_End_Op", 'L', "no operation", "");
    // The summary of the registers changes in the transaction of the
    // records it follows.
    if (OpDepth == 1)
        Summary_Flush(AllFiles);
    if (--OpDepth > 0)
        return;
    Undo_Step_End();
    // The run's first change marks the set for its automatic backup, in
    // the same transaction.
    if (Undo_Anything_Changed() != 0)
        Auto_Backup_Note_Change(AllFiles);
    if (AllFiles.Journal != nullptr)
        Engine_Check(Store_Bjcommit(AllFiles.Journal), "Store_End_Op", "bjcommit", JOURNAL_FNAME);
}

void Store_Quiesce(AllFiles_T &AllFiles)
{
    // Every change has been committed when no operation is open; the
    // checkpoint makes the files durable as they lie, so that they can be
    // copied (a backup) with nothing of them left only in the journal.
    if (OpDepth != 0)
        Abortm("Store_Quiesce", 'L', "operation open", "");
    if (AllFiles.Journal != nullptr)
        Engine_Check(bjcheckpoint(AllFiles.Journal), "Store_Quiesce", "bjcheckpoint", JOURNAL_FNAME);
}

// ---- Data files -------------------------------------------------------------------------

uint32_t Store_Rec_Count(cbfile_t *File)
{
    return File->lsp->lshdr.reccnt;
}
