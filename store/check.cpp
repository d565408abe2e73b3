// The check of a data set, which changes nothing but the writing of a
// journal's committed changes into their files: the lock, the journal, the
// master file's layout and counts, each data file and its index files with
// the engine, and the description links of every entry.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blkfile/bjrnl.h"
#include "engine/cbfile/cbfile.h"
#include "store/check.h"
#include "store/progress.h"
#include "store/fileio.h"
#include "store/fldtabs.h"
#include "store/format.h"
#include "store/import.h"
#include "store/links.h"
#include "store/ownfile.h"
#include "store/regfile.h"
#include "store/splits.h"
#include "store/syncguard.h"
#include "store/readseq.h"
#include "store/schedules.h"
#include "store/storepriv.h"
#include "store/summary.h"
#include "types/dates.h"
#include "types/filerecs.h"

namespace {

// Set while the data set checked is a backup's (Check_Data_Set_In).
bool CheckingBackup = false;

// Checks a data set file by file and hands each verdict to a callback as a file name and a text.
// Check_Data_Set drives the run: it locks the folder, applies a pending journal, then checks the
// master file, the data files and the description links in that order. Check_Data_File leaves its
// open handle and its verdict in the DataFile; the link check works on those, so usable handles
// stay open until it is done. The callback and the problem count are shared variables set at the
// start of a run, so two runs must not overlap.
struct DataFile {
    const char *Name;
    uint16_t RecLen;
    int Fldc;
    const cbfield_t *Fldv;
    cbfile_t *H = nullptr;
    // True only when cbverify passed the data file and its indexes; a fault in one index leaves it
    // false, and the description links are then not checked.
    bool Sound = false;
};

// Raised only by Report; above zero at the end of a run it makes Check_Data_Set return 1.
int Problems = 0;

// The master file's accounts and the expense date range, for the check of
// the totals; Master_Read is false when the master file was refused.
bool Master_Read = false;
std::vector<AccountFileRec_T> Accounts;
std::string CodeChars;  // the expense codes' characters
SettingsFileRec_T Settings;

CheckReport_T Reporter = nullptr;

// Whether the set checked orders its date indexes by full dates.
bool FullDates = true;

// The format version of the master file's header, "" when it cannot be read.
std::string Check_Version()
{
    const int Fd = Store_Open_Regular(MASTER_FNAME, O_RDONLY);
    if (Fd < 0)
        return "";
    char V[HEADER_LEN + 1] = {};
    const ssize_t N = pread(Fd, V, HEADER_LEN, 0);
    close(Fd);
    if (N < static_cast<ssize_t>(HeaderFields[HD_VERSION].Offset + HeaderFields[HD_VERSION].Length))
        return "";
    return std::string(V + HeaderFields[HD_VERSION].Offset,
                       strnlen(V + HeaderFields[HD_VERSION].Offset, HeaderFields[HD_VERSION].Length));
}

// Only the exact text "ok" leaves the count alone. A text such as "ok (...)" would count as a
// problem here, so those lines go through Notice.
void Report(const std::string &File, const std::string &What)
{
    Reporter(File.c_str(), What.c_str());
    if (What != "ok")
        Problems++;
}

// A finding that is no problem.
void Notice(const std::string &File, const std::string &What)
{
    Reporter(File.c_str(), What.c_str());
}

// Takes a verify code or an errno value, as callers pass either. A positive code that no case
// names gets the system's message added; zero or a negative one gives the bare number.
std::string Code_Text(int Code)
{
    switch (Code) {
    case CBVHDR: return "data file header unusable";
    case CBVLINK: return "a record link points outside the file";
    case CBVCHAIN: return "forward and backward record chains disagree";
    case CBVLOOP: return "the record chain loops";
    case CBVRECCNT: return "record count differs from the chain";
    case CBVFREE: return "free list broken";
    case CBVSHARED: return "a free block is also in use";
    case CBVTREE: return "index structure broken";
    case CBVKEYCNT: return "index key count differs from its keys or the records";
    case CBVKEYREC: return "an index key points at no live record";
    case CBVKEYVAL: return "an index key differs from its record";
    case CBVUNIQUE: return "two records share a value of a unique field";
    case CBVKEYSIZE: return "index key size differs from the field";
    default: return "error " + std::to_string(Code) + (Code > 0 ? std::string(" (") + std::strerror(Code) + ")" : "");
    }
}

// "" when the file Name is a regular one or missing, else what is there
// instead (which is never opened: a FIFO would keep the check waiting).
std::string Not_Regular(const char *Name)
{
    struct stat St;
    if (lstat(Name, &St) != 0 || S_ISREG(St.st_mode))
        return "";
    return S_ISDIR(St.st_mode)   ? "a folder, not a regular file"
           : S_ISLNK(St.st_mode) ? "a symbolic link, not a regular file"
                                 : "not a regular file";
}

// One data file and its indexes: a line for each.
void Check_Data_File(DataFile &D)
{
    std::vector<std::pair<int, const char *>> Indexes;
    for (int f = 0; f < D.Fldc; f++)
        if (D.Fldv[f].flags & CB_FKEY)
            Indexes.push_back({f, D.Fldv[f].filename});

    // What is not a regular file is named; the set of files is not opened.
    std::vector<std::string> Odd = {Not_Regular(D.Name)};
    for (auto &I : Indexes)
        Odd.push_back(Not_Regular(I.second));
    bool AnyOdd = false;
    for (const std::string &O : Odd)
        AnyOdd = AnyOdd || !O.empty();
    if (AnyOdd) {
        Report(D.Name, Odd[0].empty() ? "not checked (an index is not a regular file)" : Odd[0]);
        for (size_t i = 0; i < Indexes.size(); i++)
            Report(Indexes[i].second, Odd[i + 1].empty() ? "not checked" : Odd[i + 1]);
        return;
    }

    struct stat St;
    if (stat(D.Name, &St) != 0) {
        Report(D.Name, "missing");
        for (auto &I : Indexes)
            Report(I.second, "not checked (data file missing)");
        return;
    }
    std::vector<std::string> Missing;
    for (auto &I : Indexes)
        if (stat(I.second, &St) != 0)
            Missing.push_back(I.second);
    D.H = cbopen(D.Name, "r", D.Fldc, D.Fldv);
    if (D.H != nullptr && Store_Date_Order(D.H, D.Fldv, FullDates) != 0) {
        cbclose(D.H);
        D.H = nullptr;
    }
    if (D.H == nullptr || cblock(D.H, B_RDLCK) != 0) {
        int Err = errno;
        Report(D.Name, Missing.empty() ? "cannot be opened: " + Code_Text(Err) : "not checked (index missing)");
        for (auto &I : Indexes) {
            bool Gone = false;
            for (auto &M : Missing)
                Gone = Gone || M == I.second;
            Report(I.second, Gone ? "missing" : "not checked");
        }
        if (D.H != nullptr)
            cbclose(D.H);
        D.H = nullptr;
        return;
    }
    // The check reads every block and every record: through windows of a
    // megabyte, not a system call each (the set's lock keeps writers out).
    (void)cbsetreadwin(D.H, 1u << 20);
    cbvfy_t V{};
    if (cbverify(D.H, &V) == 0) {
        D.Sound = true;
        Report(D.Name, "ok");
        for (auto &I : Indexes)
            Report(I.second, "ok");
        return;
    }
    std::string Where = V.block != 0 ? " (block " + std::to_string(V.block) + ")" : "";
    int Code = V.code != 0 ? V.code : errno;
    if (V.field < 0) {
        Report(D.Name, Code_Text(Code) + Where);
        for (auto &I : Indexes)
            Report(I.second, "not checked (data file damaged)");
        return;
    }
    Report(D.Name, "ok");
    bool After = false;
    for (auto &I : Indexes) {
        if (I.first == V.field) {
            Report(I.second, Code_Text(Code) + Where);
            After = true;
        } else {
            Report(I.second, After ? "not checked" : "ok");
        }
    }
}

// The master file: header, settings, both tables, nothing behind them.
void Check_Master()
{
    const std::string Odd = Not_Regular(MASTER_FNAME);
    if (!Odd.empty()) {
        Report(MASTER_FNAME, Odd);
        return;
    }
    const int Fd = Store_Open_Regular(MASTER_FNAME, O_RDONLY);
    if (Fd < 0) {
        Report(MASTER_FNAME, errno == ENOENT ? "missing" : std::strerror(errno));
        return;
    }
    std::string M;
    char Buf[4096];
    ssize_t N;
    while ((N = read(Fd, Buf, sizeof Buf)) > 0 || (N < 0 && errno == EINTR))
        if (N > 0)
            M.append(Buf, static_cast<size_t>(N));
    close(Fd);

    auto U8 = [&](size_t Off) { return static_cast<unsigned char>(M[Off]); };
    if (M.size() < static_cast<size_t>(TABLES_OFFSET) + 1) {
        Report(MASTER_FNAME, "too short for header and settings (" + std::to_string(M.size()) + " bytes)");
        return;
    }
    if (std::memchr(M.data(), '\0', 9) == nullptr) {
        Report(MASTER_FNAME, "header version text not terminated");
        return;
    }
    if (U8(9) > 1) {
        Report(MASTER_FNAME, "proper-close byte is " + std::to_string(U8(9)));
        return;
    }
    size_t Na = U8(TABLES_OFFSET);
    size_t CodesAt = TABLES_OFFSET + 1 + ACCOUNT_REC_LEN * Na;
    if (M.size() < CodesAt + 1) {
        Report(MASTER_FNAME, "account count " + std::to_string(Na) + " promises more than the file holds");
        return;
    }
    size_t Nc = U8(CodesAt);
    size_t End = CodesAt + 1 + EXPCODE_REC_LEN * Nc;
    if (M.size() < End) {
        Report(MASTER_FNAME, "expense-code count " + std::to_string(Nc) + " promises more than the file holds");
        return;
    }
    if (M.size() > End) {
        Report(MASTER_FNAME, std::to_string(M.size() - End) + " bytes behind the last expense code");
        return;
    }
    const unsigned char *P = reinterpret_cast<const unsigned char *>(M.data());
    Unpack_Settings(P + SETTINGS_OFFSET, &Settings);
    Accounts.clear();
    AccountFileRec_T Prev{};
    for (size_t i = 0; i < Na; i++) {
        AccountFileRec_T A;
        Unpack_Account(P + TABLES_OFFSET + 1 + ACCOUNT_REC_LEN * i, &A);
        if (std::strchr("ACEL", A.AccountType) == nullptr || A.AccountType == 0) {
            Report(MASTER_FNAME, "account " + std::to_string(i) + " has type byte " + std::to_string(A.AccountType));
            return;
        }
        if (i > 0 && Account_Cmp(&Prev, &A) > 0) {
            Report(MASTER_FNAME, "accounts out of order at entry " + std::to_string(i));
            return;
        }
        Prev = A;
        Accounts.push_back(A);
    }
    ExpCodeFileRec_T PrevC{};
    CodeChars.clear();
    for (size_t i = 0; i < Nc; i++) {
        ExpCodeFileRec_T C;
        Unpack_ExpCode(P + CodesAt + 1 + EXPCODE_REC_LEN * i, &C);
        if (i > 0 && ExpCode_Cmp(&PrevC, &C) > 0) {
            Report(MASTER_FNAME, "expense codes out of order at entry " + std::to_string(i));
            return;
        }
        PrevC = C;
        CodeChars.push_back(C.ExpCode);
    }
    Master_Read = true;
    Report(MASTER_FNAME, "ok");
}

// Every record of a data file, last first, with its bytes.
template <typename F>
int Each_Record(cbfile_t *H, F Visit)
{
    if (cbsetrcur(H, nullptr) != 0)
        return -1;
    unsigned char Buf[MAX_RECORD_LENGTH];
    const uint32_t Count = Store_Rec_Count(H);
    for (uint32_t Steps = 0;; Steps++) {
        cbrpos_t Pos = 0;
        if (cbrecprev(H) != 0 || cbgetrcur(H, &Pos) != 0)
            return -1;
        if (Pos == 0)
            return 0;
        if (Steps >= Count || cbgetr(H, Buf) != 0)
            return -1;
        Visit(Buf);
    }
}

// The stored totals of every account against its entries added up in 64
// bits, as Options, Verify Account Totals adds them: a total that differs
// is named, and one that has wrapped past the 32 bits it is stored in is a
// problem.
void Check_Totals(std::vector<DataFile> &Files)
{
    const std::string Name = std::string(MASTER_FNAME) + " (account totals)";
    if (!Master_Read) {
        Report(Name, "not checked (the master file is damaged)");
        return;
    }
    for (int i = 0; i < 3; i++)
        if (!Files[static_cast<size_t>(i)].Sound) {
            Report(Name, "not checked (a data file is damaged)");
            return;
        }
    // Sums by account type and number: [0] checking, [1] asset or
    // liability, [2] expense; each the five totals of Totals_Entry_Effect.
    static int64_t Sum[3][256][5];
    std::memset(Sum, 0, sizeof Sum);
    auto Add = [](int Kind, uint8_t Acct, Register_T Reg, int32_t Amount, Info_T Info) {
        int64_t E[5];
        Totals_Entry_Effect(Reg, Amount, Info, "I", E);
        for (int k = 0; k < 5; k++)
            Sum[Kind][Acct][k] += E[k];
    };
    auto Order = [](const FileDate_T &D) { return Date_Order(D); };
    int Err = Each_Record(Files[0].H, [&](const unsigned char *B) {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(B, &R);
        Add(0, Checks_Key_Account(&R.Key), Register_T::Checks, R.Amount, R.Info);
    });
    if (Err == 0)
        Err = Each_Record(Files[1].H, [&](const unsigned char *B) {
            ExpensesFileRec_T R;
            Unpack_Expenses_Rec(B, &R);
            const uint32_t D = Order(R.Key.Date);
            if (D >= Order(Settings.MinExpDate) && D <= Order(Settings.MaxExpDate))
                Add(2, R.Key.Account, Register_T::Expenses, R.Amount, R.Info);
        });
    if (Err == 0)
        Err = Each_Record(Files[2].H, [&](const unsigned char *B) {
            OtherFileRec_T R;
            Unpack_Other_Rec(B, &R);
            const uint8_t G = R.Key.Group;
            if (G & 1) {
                Add(1, static_cast<uint8_t>(G >> 1), Register_T::AssetLiab, R.Amount, R.Info);
            } else {
                // File codes 0 to 2: other entries, deposits, withdrawals.
                static const Register_T Regs[3] = {Register_T::OtherEntries, Register_T::Deposits,
                                                   Register_T::Withdrawals};
                const unsigned Code = (G >> 1) & 3;
                if (Code < 3)
                    Add(0, static_cast<uint8_t>(G >> 3), Regs[Code], R.Amount, R.Info);
            }
        });
    if (Err != 0) {
        Report(Name, "not checked: " + Code_Text(errno));
        return;
    }
    auto Text = [](int64_t Cents) {
        const uint64_t Abs = Cents < 0 ? 0 - static_cast<uint64_t>(Cents) : static_cast<uint64_t>(Cents);
        char B[32];
        std::snprintf(B, sizeof B, "%s%llu.%02llu", Cents < 0 ? "-" : "", static_cast<unsigned long long>(Abs / 100),
                      static_cast<unsigned long long>(Abs % 100));
        return std::string(B);
    };
    bool Any = false;
    for (const AccountFileRec_T &A : Accounts) {
        int64_t New1 = 0, New2 = 0;
        const int64_t *S = nullptr;
        switch (A.AccountType) {
        case 'C': S = Sum[0][A.Account], New1 = S[0], New2 = S[1]; break;
        case 'A':
        case 'L': S = Sum[1][A.Account], New1 = S[2]; break;
        default: S = Sum[2][A.Account], New1 = S[3], New2 = S[4]; break;
        }
        if (A.Total1 == New1 && A.Total2 == New2)
            continue;
        const bool Wrapped = New1 < INT32_MIN || New1 > INT32_MAX || New2 < INT32_MIN || New2 > INT32_MAX;
        std::string What = std::string("account ") + static_cast<char>(A.AccountType) + std::to_string(A.Account) +
                           " (" + A.ShortDesc + "): stored totals " + Text(A.Total1) + " and " + Text(A.Total2) +
                           ", its entries add up to " + Text(New1) + " and " + Text(New2);
        // A total in range that differs is put right by the program's own
        // verification and loses nothing; one that has wrapped cannot be.
        if (Wrapped) {
            Any = true;
            Report(MASTER_FNAME, What + "; that is beyond what a total can hold (-21474836.48 to 21474836.47), so "
                                        "the stored total has wrapped: delete entries of the account until it fits");
        } else {
            Notice(MASTER_FNAME, What + "; Options, Verify Account Totals repairs it");
        }
    }
    if (!Any)
        Report(Name, "ok");
}

// Every entry's description pointer against the live description records
// (the check the start after an interrupted run makes as well), and the
// descriptions no entry names, which only take room.
void Check_Descriptions(std::vector<DataFile> &Files)
{
    // Goes by position: Check_Data_Set must list the descriptions file fourth, behind the three
    // files of entries.
    DataFile &Desc = Files[3];
    const std::string Links = std::string(Desc.Name) + " (description links)";
    for (DataFile &D : Files)
        if (!D.Sound) {
            Report(Links, "not checked (a data file is damaged)");
            return;
        }
    LinkFiles_T L = {{Files[0].H, Files[1].H, Files[2].H}, Desc.H};
    std::vector<LinkFinding_T> Found;
    if (Check_Desc_Links(L, Found) != 0) {
        Report(Links, Code_Text(errno));
        return;
    }
    // A badly damaged set would give a line for nearly every entry: the
    // first few of each kind are named, the rest counted.
    const size_t Shown = 10;
    size_t Faults = 0, Unnamed = 0;
    for (const LinkFinding_T &F : Found) {
        // Each kind has its own counter and limit. With 13 broken links, ten are named and one
        // more line tells of the other 3, so Problems rises by 11, not 13.
        size_t &N = F.Fault == LINK_UNNAMED ? Unnamed : Faults;
        if (++N > Shown)
            continue;
        if (F.Fault == LINK_UNNAMED)
            Reporter(Desc.Name, (F.Text + "; it only takes room, nothing is lost").c_str());
        else
            Report(Desc.Name, F.Text);
    }
    if (Faults > Shown)
        Report(Desc.Name, "and " + std::to_string(Faults - Shown) + " more entries with a broken description link");
    if (Unnamed > Shown)
        Reporter(Desc.Name,
                 ("and " + std::to_string(Unnamed - Shown) + " more descriptions named by no entry").c_str());
    // Descriptions without an entry do not stand in the way of this "ok"; only broken links do.
    if (Faults == 0)
        Report(Links, "ok");
}

}  // namespace

// The schedules against the accounts on file.
std::string Check_Schedules()
{
    if (!Master_Read)
        return "not checked (the master file is damaged)";
    return Schedules_Check([](AccountRef_T A) {
        for (const AccountFileRec_T &R : Accounts)
            if (R.AccountType == A.Type && R.Account == A.No)
                return true;
        return false;
    });
}

// The split lines against the entries they name and the expense codes.
std::string Check_Splits(std::vector<DataFile> &Files)
{
    if (!Master_Read)
        return "not checked (the master file is damaged)";
    for (size_t i : {0u, 2u, 3u})
        if (!Files[i].Sound)
            return "not checked (a data file is damaged)";
    auto Walk = [&](const SplitVisit_T &Visit) {
        int Err = Each_Record(Files[0].H, [&](const unsigned char *B) { Visit(Register_T::Checks, B); });
        if (Err == 0)
            Err = Each_Record(Files[2].H, [&](const unsigned char *B) {
                OtherFileRec_T R;
                Unpack_Other_Rec(B, &R);
                static const Register_T Regs[3] = {Register_T::OtherEntries, Register_T::Deposits,
                                                   Register_T::Withdrawals};
                const unsigned Code = (R.Key.Group >> 1) & 3;
                if (!(R.Key.Group & 1) && Code < 3)
                    Visit(Regs[Code], B);
            });
        return Err;
    };
    auto Desc = [&](Register_T Reg, const unsigned char *Rec) {
        cbrpos_t Ptr = Register_Rec_Desc_Ptr(Reg, Rec);
        unsigned char D[MAX_RECORD_LENGTH];
        if (Ptr == 0 || cbsetrcur(Files[3].H, &Ptr) != 0 || cbgetr(Files[3].H, D) != 0)
            return std::string();
        DescFileRec_T R;
        Unpack_Desc_Rec(D, &R);
        R.Desc[sizeof R.Desc - 1] = '\0';
        return std::string(R.Desc);
    };
    return Splits_Check(CodeChars, Walk, Desc);
}

int Check_Data_Set(CheckReport_T Rep)
{
    Reporter = Rep;
    Problems = 0;
    Master_Read = false;
    // A restore cut short leaves its marker beside DATA.DIR; the next start
    // of the program completes the swap of the folders.
    struct stat Mark;
    if (lstat("RESTORE.PNW", &Mark) == 0)
        Report("RESTORE.PNW", "a restore was cut short; the next start of the program completes it");
    int Lock = open(DATA_DIR, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Lock < 0) {
        Reporter(DATA_DIR, std::strerror(errno));
        return 2;
    }
    if (flock(Lock, LOCK_EX | LOCK_NB) != 0) {
        Reporter(DATA_DIR, "in use by a running program; not checked");
        close(Lock);
        return 2;
    }

    // A journal holding committed changes means a run ended without
    // closing the set: the files may lack what the journal holds until it
    // is written into them, which is what the program's next start does
    // first.  The check does it too, so that it checks the files as the
    // program will find them.  A journal it cannot apply is only reported.
    // It is applied only against the set's own identity: with one that
    // cannot be read nothing of it is.
    uint64_t Ident = 0;
    const OwnResult_T IdState = Store_Read_Identity(&Ident);
    bjsetident(Ident);
    const int JState = bjexamine(JOURNAL_FNAME, Store_Journal_Files());
    const bool Unowned = IdState != OWN_OK && JState >= 0 && bjpending(JOURNAL_FNAME) == 1;
    if (CheckingBackup && (JState == BJ_PENDING || JState == BJ_TORN)) {
        // A backup is made of a closed set and holds no journal: one found
        // in it is not applied, which would write the backup's files (and
        // those may be shared with other backups).
        Report(JOURNAL_FNAME, "in a backup, which holds none: not applied; the backup's files are checked as they lie");
    } else if (Unowned) {
        Report(JOURNAL_FNAME, std::string("not applied: it holds changes, but the data set's identity (") +
                                  SetIdentityFile.Name +
                                  ") cannot be read; the program will not apply it either (put QZRSETID.DAT back "
                                  "from a backup of this data set, or restore the data set from a backup)");
    } else if ((JState == BJ_PENDING || JState == BJ_TORN) &&
               Store_Seq_Recover(JOURNAL_FNAME, Store_Journal_Files()) != 0) {
        Report(JOURNAL_FNAME,
               std::string("could not be applied: ") + std::strerror(errno) + "; the files are checked as they lie");
    } else {
        switch (JState) {
        case BJ_EMPTY: Report(JOURNAL_FNAME, "ok"); break;
        case BJ_PENDING:
            Notice(JOURNAL_FNAME, "ok (it held changes a run committed without closing the data set; they were "
                                  "written into the files, as the program's next start would)");
            break;
        case BJ_TORN:
            Notice(JOURNAL_FNAME, "ok (an operation a crash cut short before it was committed was dropped)");
            break;
        case BJ_DAMAGED:
            Report(JOURNAL_FNAME, "damaged before its last whole entry; the program will not apply it (restore the "
                                  "data set from a backup)");
            break;
        case BJ_FOREIGN: Report(JOURNAL_FNAME, "belongs to another data set; the program will not apply it"); break;
        case BJ_NEWER:
            Report(JOURNAL_FNAME, "written by a newer version of the program; this one will not apply it");
            break;
        default: {
            const int Err = errno;
            const std::string Odd = Not_Regular(JOURNAL_FNAME);
            Report(JOURNAL_FNAME, !Odd.empty() ? Odd : std::strerror(Err));
            break;
        }
        }
    }
    Check_Master();
    // The indexes are checked in the order of dates the set's format has,
    // under its own window; the window of a set this process has open is
    // given back after.
    const int Window = Date_Window_First();
    std::string DatesProblem;
    FullDates = Format_Load_Dates(Check_Version().c_str(), &DatesProblem);
    std::vector<DataFile> Files = {
        {CHECKS_FNAME, ChecksRecord.Length, CHECKS_FLDC, ChecksFldv},
        {EXPENSES_FNAME, ExpensesRecord.Length, EXPENSES_FLDC, ExpensesFldv},
        {OTHER_FNAME, OtherRecord.Length, OTHER_FLDC, OtherFldv},
        {DESC_FNAME, DescRecord.Length, DESC_FLDC, DescFldv},
    };
    {
        // Every file is read once: the progress window (when the program
        // shows one) goes by the bytes of each.
        std::vector<uint64_t> Weights;
        uint64_t Total = 0, Registers = 0;
        for (const DataFile &D : Files) {
            uint64_t Own = 0;
            Weights.push_back(Store_Check_Weight(D.Name, D.Fldc, D.Fldv, &Own));
            Registers += &D == &Files[3] ? 0 : Own;
            Total += Weights.back();
        }
        Store_Progress_T Progress(" Checking The Data Set ", Total + 2 * Registers);
        for (size_t I = 0; I < Files.size(); I++) {
            Progress.Part(Store_Checking_Text(Files[I].Name), Weights[I]);
            Check_Data_File(Files[I]);
        }
        Progress.Part("Checking the links of the descriptions", Registers);
        Check_Descriptions(Files);
        Progress.Part("Checking the account totals", Registers);
        Check_Totals(Files);
    }
    for (const OwnFileInfo_T *O = OwnFiles; O->Name != nullptr; O++) {
        if (std::strcmp(O->Name, SetIdentityFile.Name) != 0 || IdState == OWN_OK) {
            if (O->Kind == SummaryFile.Kind)
                Report(O->Name, Files[0].Sound && Files[1].Sound && Files[2].Sound
                                    ? Summary_Check(Files[0].H, Files[1].H, Files[2].H)
                                    : "not checked (a data file is damaged)");
            else
                Report(O->Name, O->Kind == CsvMapFile.Kind     ? Imp_Csv_Map_Check()
                                : O->Kind == SplitFile.Kind    ? Check_Splits(Files)
                                : O->Kind == ScheduleFile.Kind ? Check_Schedules()
                                                               : Own_File_Check(*O));
            continue;
        }
        // The identity the journal is applied against: missing with
        // nothing to apply it is only noted (the next start gives the set
        // a new one).
        std::string What = IdState == OWN_ABSENT ? "missing" : Not_Regular(O->Name);
        if (What.empty())
            What = Own_File_Check(*O);
        if (What == "ok")
            What = "damaged (the identity is not 8 bytes, or is 0)";
        if (Unowned)
            What += "; the journal is not applied without it";
        else if (IdState != OWN_ERROR)
            What += "; the next start of the program gives the data set a new identity";
        if (IdState == OWN_ABSENT && !Unowned)
            Notice(O->Name, What);
        else
            Report(O->Name, What);
    }
    // A set kept in a synced folder: its files changed since the last
    // proper close, and a sync tool's second versions of them.
    // (A record whose header or checksum is wrong is reported above.)
    if (const std::string W = Sync_Check_Close_File(); W != "ok" && Own_File_Check(CloseRecordFile) == "ok")
        Report(CloseRecordFile.Name, W);
    for (const std::string &C : Sync_Changed_Since_Close())
        Notice(std::string(DATA_DIR) + "/" + C.substr(0, C.find(' ')),
               C.substr(C.find(' ') + 1) + " since Penwick last closed the data set; the next start asks what to do");
    for (const std::string &C : Sync_Conflict_Copies(DATA_DIR))
        Notice(std::string(DATA_DIR) + "/" + C, "a sync tool's conflict copy, not part of the data set");
    if (!DatesProblem.empty())
        Report(DatesFile.Name, DatesProblem);
    for (DataFile &D : Files)
        if (D.H != nullptr)
            cbclose(D.H);
    Date_Set_Window(Window);
    close(Lock);
    return Problems == 0 ? 0 : 1;
}

int Check_Data_Set_In(const char *Dir, CheckReport_T Rep)
{
    // What this checks is a backup's data set, which is never written.
    struct Backup_Scope {
        Backup_Scope() { CheckingBackup = true; }
        ~Backup_Scope() { CheckingBackup = false; }
    } Scope;
    int Here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Here < 0 || chdir(Dir) != 0) {
        Rep(Dir, std::strerror(errno));
        if (Here >= 0)
            close(Here);
        return 2;
    }
    // The check takes the identity of the set it checks for its journal;
    // the journal of a set this process has open keeps its own.
    const uint64_t Ident = bjgetident();
    int R = Check_Data_Set(Rep);
    bjsetident(Ident);
    if (fchdir(Here) != 0)
        R = 2;
    close(Here);
    return R;
}
