// The master file: header, settings, and the account and expense-code tables
// kept sorted in memory while the data files are open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/blkfile/bjrnl.h"
#include "types/dates.h"
#include "services/layout.h"
#include "services/messages.h"
#include "store/fileio.h"
#include "store/notice.h"
#include "store/storepriv.h"

namespace {

// Reads exactly Len bytes of the master file at Pos (as the transaction
// under way has them); false on a short read or an error.  Positioned
// reads: a table is read record by record after every change of an entry,
// and a seek per record cost two system calls each time.
bool Read_At(int Fd, off_t Pos, unsigned char *Buf, size_t Len)
{
    const unsigned char *Img = nullptr;
    uint64_t ImgLen = 0;
    if (bjview(MASTER_FNAME, &Img, &ImgLen) == 1) {
        if (Pos < 0 || static_cast<uint64_t>(Pos) + Len > ImgLen)
            return false;
        std::memcpy(Buf, Img + Pos, Len);
        return true;
    }
    size_t Done = 0;
    while (Done < Len) {
        ssize_t N = pread(Fd, Buf + Done, Len - Done, Pos + static_cast<off_t>(Done));
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            return false;
        Done += static_cast<size_t>(N);
    }
    return true;
}

bool Write_All(int Fd, const unsigned char *Buf, size_t Len, off_t Pos)
{
    size_t Done = 0;
    while (Done < Len) {
        ssize_t N = pwrite(Fd, Buf + Done, Len - Done, Pos + static_cast<off_t>(Done));
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0) {
            if (N == 0)
                errno = EIO;
            return false;
        }
        Done += static_cast<size_t>(N);
    }
    return true;
}

// Reads one table of the master file's tables Bytes at Pos (moved past it): its count,
// then its records of Len bytes into a fresh array Table (one spare slot, so
// that an empty table still gets an array).  Table and Num always name the
// records read so far, and every change of them is recorded with
// Store_Note_Live.  CntText, ArrText and RecText name the parts in a
// failure, which is fatal for Func.
template <int Len, typename Rec_T>
void Read_Table(AllFiles_T &AllFiles, const char *Func, const std::vector<unsigned char> &Bytes, size_t &Pos,
                Rec_T **&Table, uint8_t &Num, void (*Unpack)(const unsigned char *, Rec_T *), const char *CntText,
                const char *ArrText, const char *RecText)
{
    if (Pos + 1 > Bytes.size())
        Abortm(Func, 'D', "read", CntText);
    const unsigned char Count = Bytes[Pos];
    Pos += 1;
    auto **Arr = static_cast<Rec_T **>(std::calloc(Count + 1u, sizeof(Rec_T *)));
    if (Arr == nullptr)
        Abortm(Func, 'D', "calloc", ArrText);
    Table = Arr;
    Num = 0;
    Store_Note_Live(AllFiles);
    for (unsigned i = 0; i < Count; i++) {
        if (Pos + Len > Bytes.size())
            Abortm(Func, 'D', "read", RecText);
        const unsigned char *Buf = Bytes.data() + Pos;
        Pos += Len;
        auto *Rec = static_cast<Rec_T *>(std::calloc(1, sizeof(Rec_T)));
        if (Rec == nullptr)
            Abortm(Func, 'D', "calloc", RecText);
        Unpack(Buf, Rec);
        Arr[i] = Rec;
        Num = static_cast<uint8_t>(i + 1);
        Store_Note_Live(AllFiles);
    }
}

// One table of the master file (accounts or expense codes) and the change a
// rewrite makes to it: F 'I' puts Changed before the first record that does
// not sort ahead of it (at the end when there is none), 'D' leaves out every
// record equal to it; a null Changed leaves the table as it is.  CntText and
// RecText name the count and a record in a failure.
template <typename Rec_T>
struct Table_T {
    Rec_T *const *Recs;
    unsigned Num;
    const Rec_T *Changed;
    int (*Cmp)(const Rec_T *, const Rec_T *);
    void (*Pack)(const Rec_T *, unsigned char *);
    const char *CntText;
    const char *RecText;
};

// The number of records the table holds after the change F.
template <typename Rec_T>
unsigned New_Count(const Table_T<Rec_T> &T, char F)
{
    unsigned N = T.Num;
    if (T.Changed != nullptr) {
        if (F == 'I')
            N++;
        else if (F == 'D')
            for (unsigned i = 0; i < T.Num; i++)
                if (T.Cmp(T.Changed, T.Recs[i]) == 0)
                    N--;
    }
    return N;
}

// Appends the count NewCnt and then the table's records of Len bytes after
// the change F to Out.
template <int Len, typename Rec_T>
void Write_Table(std::vector<unsigned char> &Out, const Table_T<Rec_T> &T, char F, unsigned NewCnt)
{
    Out.push_back(static_cast<unsigned char>(NewCnt));
    unsigned char Buf[Len];
    auto Put = [&](const Rec_T *Rec) {
        T.Pack(Rec, Buf);
        Out.insert(Out.end(), Buf, Buf + Len);
    };
    bool Written = false;
    for (unsigned i = 0; i < T.Num; i++) {
        const Rec_T *Rec = T.Recs[i];
        if (T.Changed != nullptr) {
            int C = T.Cmp(T.Changed, Rec);
            if (F == 'I' && !Written && C <= 0) {
                Put(T.Changed);
                Written = true;
            }
            if (F == 'D' && C == 0)
                continue;
        }
        Put(Rec);
    }
    if (T.Changed != nullptr && F == 'I' && !Written)
        Put(T.Changed);
}

// Writes Len bytes at Pos of the master file: under the journal while the
// set is open, so that the write belongs to the transaction under way;
// directly while the set is made.  A failure is fatal for Func.
void Master_Write(AllFiles_T &AllFiles, const char *Func, off_t Pos, const unsigned char *Buf, size_t Len,
                  const char *What)
{
    bool Ok;
    if (AllFiles.Journal != nullptr)
        Ok = bjfdwrite(AllFiles.Journal, AllFiles.Master, MASTER_FNAME, static_cast<uint64_t>(Pos), Buf, Len) == 0;
    else {
        bjpoint();
        Ok = Write_All(AllFiles.Master, Buf, Len, Pos);
    }
    if (!Ok)
        Abortm(Func, 'D', "write", What);
}

// Sets the master file's length, as Master_Write writes.
void Master_Truncate(AllFiles_T &AllFiles, const char *Func, off_t Len)
{
    bool Ok;
    if (AllFiles.Journal != nullptr)
        Ok = bjfdtrunc(AllFiles.Journal, AllFiles.Master, MASTER_FNAME, static_cast<uint64_t>(Len)) == 0;
    else
        Ok = ftruncate(AllFiles.Master, Len) == 0;
    if (!Ok)
        Abortm(Func, 'D', "ftruncate", MASTER_FNAME);
}

}  // namespace

// ---- Header and settings ---------------------------------------------------------

void Read_Header(AllFiles_T &AllFiles, Header_T *Header)
{
    unsigned char Buf[HEADER_LEN];
    if (!Read_At(AllFiles.Master, 0, Buf, HEADER_LEN))
        Abortm("Read_Header", 'D', "read", "");
    Unpack_Header(Buf, Header);
}

void Write_Header(AllFiles_T &AllFiles, Header_T *Header)
{
    unsigned char Buf[HEADER_LEN];
    Pack_Header(Header, Buf);
    bjpoint();
    Master_Write(AllFiles, "Write_Header", 0, Buf, HEADER_LEN, "");
    Flush(AllFiles, MASTER_FNAME);
}

void Read_Settings(AllFiles_T &AllFiles, SettingsFileRec_T *Settings)
{
    unsigned char Buf[SETTINGS_LEN];
    if (!Read_At(AllFiles.Master, SETTINGS_OFFSET, Buf, SETTINGS_LEN))
        Abortm("Read_Settings", 'D', "read", "");
    Unpack_Settings(Buf, Settings);
}

void Write_Settings(AllFiles_T &AllFiles, SettingsFileRec_T *Settings)
{
    // Read-only, the settings (account shown, screen size) live for the run.
    if (Store_Read_Only() != 0)
        return;
    unsigned char Buf[SETTINGS_LEN];
    Pack_Settings(Settings, Buf);
    Master_Write(AllFiles, "Write_Settings", SETTINGS_OFFSET, Buf, SETTINGS_LEN, "");
    Flush(AllFiles, MASTER_FNAME);
}

void Write_Sane_Settings(AllFiles_T &AllFiles)
{
    SettingsFileRec_T Settings = Store_Screen_Is_Mono() ? MonoDefaultSettings : ColorDefaultSettings;
    // The expense range of a new set covers every year it can hold.
    Settings.MinExpDate = Date_Window_Start();
    Settings.MaxExpDate = Date_Window_End();
    Write_Settings(AllFiles, &Settings);
}

// ---- Tables -----------------------------------------------------------------------

void Read_Accounts_And_ExpCodes(Totals_T &Totals, AllFiles_T &AllFiles)
{
    const char *Func = "Read_Accounts_And_Expenses";
    // The tables run from their offset to the end of the file: read at once.
    std::vector<unsigned char> Bytes;
    const unsigned char *Img = nullptr;
    uint64_t ImgLen = 0;
    if (bjview(MASTER_FNAME, &Img, &ImgLen) == 1) {
        if (ImgLen > static_cast<uint64_t>(TABLES_OFFSET))
            Bytes.assign(Img + TABLES_OFFSET, Img + ImgLen);
    } else {
        struct stat St;
        if (fstat(AllFiles.Master, &St) != 0)
            Abortm(Func, 'D', "fstat", MASTER_FNAME);
        if (St.st_size > TABLES_OFFSET) {
            Bytes.resize(static_cast<size_t>(St.st_size - TABLES_OFFSET));
            if (!Read_At(AllFiles.Master, TABLES_OFFSET, Bytes.data(), Bytes.size()))
                Abortm(Func, 'D', "read", "Acct Cnt");
        }
    }
    size_t Pos = 0;
    Read_Table<ACCOUNT_REC_LEN>(AllFiles, Func, Bytes, Pos, AllFiles.AllAccounts, AllFiles.NumAccounts, Unpack_Account,
                                "Acct Cnt", "Accounts", "Acct Rec");
    Read_Table<EXPCODE_REC_LEN>(AllFiles, Func, Bytes, Pos, AllFiles.AllExpCodes, AllFiles.NumExpCodes, Unpack_ExpCode,
                                "Exp Code Cnt", "Exp Codes", "Exp Code Rec");
    Store_Note_Live(AllFiles);

    Reset_Totals_Pointers(Totals, AllFiles);
}

int Update_Accounts_And_ExpCodes(Totals_T &Totals, AllFiles_T &AllFiles, AccountFileRec_T *AccountR,
                                 ExpCodeFileRec_T *ExpCodeR, const char *Flag)
{
    const char *Func = "Update_Accounts_And_Expenses";
    const char F = (Flag != nullptr) ? Flag[0] : '\0';

    // A full table takes no more entries: refuse before anything is written.
    if (F == 'I' && AccountR != nullptr && AllFiles.NumAccounts >= MAX_TABLE_ENTRIES) {
        Store_Notice({StoreNoticeKind_T::LimitReached, " Account Limit Reached ", nullptr, 0});
        return 0;
    }
    if (F == 'I' && ExpCodeR != nullptr && AllFiles.NumExpCodes >= MAX_TABLE_ENTRIES) {
        Store_Notice({StoreNoticeKind_T::LimitReached, " Expense Code Limit Reached ", nullptr, 0});
        return 0;
    }

    // The counts written are the numbers of records that follow them, so that
    // a deletion of several equal entries (or of none) keeps file and counts
    // in agreement.
    const Table_T<AccountFileRec_T> Accounts = {AllFiles.AllAccounts, AllFiles.NumAccounts, AccountR,  Account_Cmp,
                                                Pack_Account,         "Acct NewCnt",        "Acct Rec"};
    const Table_T<ExpCodeFileRec_T> Codes = {AllFiles.AllExpCodes, AllFiles.NumExpCodes, ExpCodeR,      ExpCode_Cmp,
                                             Pack_ExpCode,         "ExpCode NewCnt",     "ExpCodes Rec"};
    const unsigned NewAccts = New_Count(Accounts, F);
    const unsigned NewCodes = New_Count(Codes, F);

    // The tables are rewritten in place behind the settings, and the file
    // ends behind them.  While the set is open the rewrite belongs to the
    // journal's transaction under way (the change whose totals it stores),
    // so that it reaches the file whole or not at all.  The file keeps its
    // mode and owner.
    std::vector<unsigned char> Tables;
    Tables.reserve(2 + ACCOUNT_REC_LEN * static_cast<size_t>(NewAccts) +
                   EXPCODE_REC_LEN * static_cast<size_t>(NewCodes));
    Write_Table<ACCOUNT_REC_LEN>(Tables, Accounts, F, NewAccts);
    Write_Table<EXPCODE_REC_LEN>(Tables, Codes, F, NewCodes);
    Master_Write(AllFiles, Func, TABLES_OFFSET, Tables.data(), Tables.size(), "Tables");
    Master_Truncate(AllFiles, Func, TABLES_OFFSET + static_cast<off_t>(Tables.size()));

    Flush(AllFiles, MASTER_FNAME);
    Free_Internal_Files(AllFiles);
    Read_Accounts_And_ExpCodes(Totals, AllFiles);
    return 1;
}

void Free_Internal_Files(AllFiles_T &AllFiles)
{
    if (AllFiles.AllAccounts != nullptr) {
        for (unsigned i = 0; i < AllFiles.NumAccounts; i++)
            std::free(AllFiles.AllAccounts[i]);
        std::free(AllFiles.AllAccounts);
    }
    if (AllFiles.AllExpCodes != nullptr) {
        for (unsigned i = 0; i < AllFiles.NumExpCodes; i++)
            std::free(AllFiles.AllExpCodes[i]);
        std::free(AllFiles.AllExpCodes);
    }
    AllFiles.AllAccounts = nullptr;
    AllFiles.AllExpCodes = nullptr;
    AllFiles.NumAccounts = 0;
    AllFiles.NumExpCodes = 0;
    Store_Note_Live(AllFiles);
}

int Account_Cmp(const AccountFileRec_T *A1, const AccountFileRec_T *A2)
{
    if (A1->AccountType != A2->AccountType)
        return A1->AccountType < A2->AccountType ? -1 : 1;
    if (A1->Account != A2->Account)
        return A1->Account < A2->Account ? -1 : 1;
    return 0;
}

int ExpCode_Cmp(const ExpCodeFileRec_T *E1, const ExpCodeFileRec_T *E2)
{
    signed char C1 = static_cast<signed char>(E1->ExpCode);
    signed char C2 = static_cast<signed char>(E2->ExpCode);
    if (C1 != C2)
        return C1 < C2 ? -1 : 1;
    return 0;
}

// ---- Lookups ------------------------------------------------------------------------

int Locate_Account(AllFiles_T &AllFiles, uint8_t AcctNo, char AcctTp)
{
    for (int i = 0; i < AllFiles.NumAccounts; i++) {
        const AccountFileRec_T *Rec = AllFiles.AllAccounts[i];
        if (Rec->AccountType == static_cast<uint8_t>(AcctTp) && Rec->Account == AcctNo)
            return i;
    }
    return -1;
}

char *Get_Long_Account_Name(AllFiles_T &AllFiles, uint8_t AcctNo, char AcctTp)
{
    int I = Locate_Account(AllFiles, AcctNo, AcctTp);
    if (I < 0)
        Abortm("Get_Long_Account_Name", 'L', "Acct Not On File", "");
    return AllFiles.AllAccounts[I]->LongDesc;
}

char *Get_Short_Account_Name(AllFiles_T &AllFiles, uint8_t AcctNo, char AcctTp)
{
    int I = Locate_Account(AllFiles, AcctNo, AcctTp);
    if (I < 0)
        Abortm("Get_Short_Account_Name", 'L', "Acct Not On File", "");
    return AllFiles.AllAccounts[I]->ShortDesc;
}

int Is_Acct_Available(AllFiles_T &AllFiles, uint8_t AcctNo, char AcctTp)
{
    return Locate_Account(AllFiles, AcctNo, AcctTp) < 0 ? 1 : 0;
}

int Get_Free_Account_Num(AllFiles_T &AllFiles, const char *AccountType)
{
    char Tp = AccountType[0];
    int Highest;
    switch (Tp) {
    case 'A':
    case 'L': Highest = 127; break;
    case 'C': Highest = 31; break;
    case 'E': Highest = 255; break;
    default: {
        char Letter[2] = {Tp, '\0'};
        Abortm("Get_Free_Account", 'L', "switch1", Letter);
    }
    }
    for (int N = 0; N <= Highest; N++) {
        uint8_t No = static_cast<uint8_t>(N);
        bool Free;
        if (Tp == 'A' || Tp == 'L')
            Free = Is_Acct_Available(AllFiles, No, 'A') && Is_Acct_Available(AllFiles, No, 'L');
        else
            Free = Is_Acct_Available(AllFiles, No, Tp);
        if (Free)
            return N;
    }
    return -1;
}
