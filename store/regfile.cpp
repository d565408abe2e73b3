// The record groups of the registers: which file holds a register, which
// key bytes name its account, the walk in key order, and the writing of a
// packed record with its description in the order that keeps an
// interrupted change whole.
#include "store/regfile.h"

#include <cstring>

#include "store/fileio.h"
#include "store/links.h"
#include "store/reconcile.h"
#include "store/storepriv.h"
#include "store/splits.h"
#include "store/undo.h"
#include "types/entry.h"
#include "types/fields.h"

namespace {

}  // namespace

// Deposits, withdrawals, other entries and asset or liability entries share one file and fall to
// the default; the group byte in the key tells them apart.
cbfile_t *Store_Register_File(AllFiles_T &AllFiles, Register_T Reg)
{
    switch (Reg) {
    case Register_T::Checks: return AllFiles.Checks;
    case Register_T::Expenses: return AllFiles.Expenses;
    default: return AllFiles.Other;
    }
}

const char *Store_Register_FName(Register_T Reg)
{
    switch (Reg) {
    case Register_T::Checks: return CHECKS_FNAME;
    case Register_T::Expenses: return EXPENSES_FNAME;
    default: return OTHER_FNAME;
    }
}

namespace {

// An asset or liability register would fall through to the withdrawal code here, so callers test
// for it first, as Group_Byte and Is_Reg_Group do.
uint8_t File_Code(Register_T Reg)
{
    return Reg == Register_T::OtherEntries ? FCODE_OTHER : Reg == Register_T::Deposits ? FCODE_DEPOSIT : FCODE_WITHDRAW;
}

uint8_t Group_Byte(Register_T Reg, uint8_t Account)
{
    return Reg == Register_T::AssetLiab ? Other_Group_AssLib(Account) : Other_Group_Checking(Account, File_Code(Reg));
}

// The year stands above the month and the month above the day, so plain integer comparison orders
// dates. Year 24, month 3, day 5 gives 0x180305, which is below 0x180401 for the first day of
// month 4.
uint32_t Date_Value(const FileDate_T &D)
{
    return static_cast<uint32_t>(D.Year) << 16 | static_cast<uint32_t>(D.Month) << 8 | D.Day;
}

// Whether field 0's key belongs to the account's register.
bool Is_Member(Register_T Reg, uint8_t Account, const unsigned char *Key)
{
    // The offsets are those of fields in the record but are applied to a bare key, which works
    // only while the key fields are the leading bytes of the record.
    if (Reg == Register_T::Checks)
        return Key[ChecksFields[CK_ACCOUNT].Offset] == Account;
    if (Reg == Register_T::Expenses)
        return Key[ExpensesFields[EX_ACCOUNT].Offset] == Account;
    return Key[OtherFields[OT_GROUP].Offset] == Group_Byte(Reg, Account);
}

// Whether a record of the other-entries file belongs to Reg (of any account).
bool Is_Reg_Group(Register_T Reg, const unsigned char *Key)
{
    // Store_Read_Register_Rec passes a whole record here, of which only the leading key bytes are
    // looked at. The asset or liability test comes first because a file code is compared only for
    // the groups of checking accounts.
    OtherFileRecKey_T K;
    Unpack_Other_Key(Key, &K);
    if (Reg == Register_T::AssetLiab)
        return Other_Key_IsAssLib(&K) == 1;
    return Other_Key_IsAssLib(&K) == 0 && Other_Key_FileCode(&K) == File_Code(Reg);
}

// A null cursor is reported by cbgetrcur as position 0, so the position has to be tested as well
// as the result. A failing call also counts as no current record.
bool Has_Current(cbfile_t *File)
{
    cbrpos_t Pos = 0;
    return cbgetrcur(File, &Pos) == 0 && Pos != 0;
}

// Changes the packed record in place by unpacking it, setting the one field and packing it again.
// The writers need this because the position of a description is known only after Update_Desc has
// run, when the entry is already packed.
void Set_Desc_Ptr(Register_T Reg, unsigned char *Rec, cbrpos_t Ptr)
{
    if (Reg == Register_T::Checks) {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(Rec, &R);
        R.DescPtr = Ptr;
        Pack_Checks_Rec(&R, Rec);
    } else if (Reg == Register_T::Expenses) {
        ExpensesFileRec_T R;
        Unpack_Expenses_Rec(Rec, &R);
        R.DescPtr = Ptr;
        Pack_Expenses_Rec(&R, Rec);
    } else {
        OtherFileRec_T R;
        Unpack_Other_Rec(Rec, &R);
        R.DescPtr = Ptr;
        Pack_Other_Rec(&R, Rec);
    }
}

void Desc_Rec(const char *Desc, DescFileRec_T *D)
{
    // Text longer than the field is cut to its size less one, and the zero left in the last byte
    // ends it. The writers hand this cut text, not the caller's, to the undo and split notes, so
    // these agree with what is on file.
    std::memset(D->Desc, 0, sizeof D->Desc);
    std::strncpy(D->Desc, Desc, sizeof D->Desc - 1);
}

uint8_t Register_Rec_Account_(Register_T Reg, const unsigned char *Rec)
{
    if (Reg == Register_T::Checks)
        return Rec[ChecksFields[CK_ACCOUNT].Offset];
    if (Reg == Register_T::Expenses)
        return Rec[ExpensesFields[EX_ACCOUNT].Offset];
    OtherFileRecKey_T K;
    Unpack_Other_Key(Rec, &K);
    return Reg == Register_T::AssetLiab ? Other_Key_AssLibAccount(&K) : Other_Key_ChkAccount(&K);
}

// The register alone does not tell an asset from a liability, so the caller supplies that letter;
// for the other registers AssLibType is ignored.
char Type_Of(Register_T Reg, char AssLibType)
{
    switch (Reg) {
    case Register_T::Expenses: return 'E';
    case Register_T::AssetLiab: return AssLibType;
    default: return 'C';
    }
}

std::string Text_Of(const char *S, size_t N)
{
    // The length is bounded by the field's width, so text that fills its field without a closing
    // zero is not read past the end.
    return std::string(S, strnlen(S, N));
}

// The entry of a packed record, without its description.
Entry_T Unpack_Entry_(Register_T Reg, cbrpos_t Pos, const unsigned char *Rec, char AssLibType)
{
    Entry_T E;
    E.Id = {Reg, Pos};
    E.Account = {Type_Of(Reg, AssLibType), Register_Rec_Account_(Reg, Rec)};
    FileDate_T D{};
    int32_t Amount = 0;
    Info_T Info = 0;
    if (Reg == Register_T::Checks) {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(Rec, &R);
        D = R.Date;
        Amount = R.Amount;
        Info = R.Info;
        E.CheckNo = Checks_Key_Number(&R.Key);
        // A void check is marked by a special value in the amount field. It becomes the Void flag
        // with 0 cents below, so the marker never reaches a caller as money.
        E.Void = R.Amount == VOID_AMOUNT;
        E.Payee = Text_Of(R.Payee, sizeof R.Payee);
        E.Codes = Text_Of(R.ExpCodes, sizeof R.ExpCodes);
    } else if (Reg == Register_T::Expenses) {
        ExpensesFileRec_T R;
        Unpack_Expenses_Rec(Rec, &R);
        D = R.Key.Date;
        Amount = R.Amount;
        Info = R.Info;
        const CheckNo_T No = Checks_Key_Number(&R.ChecksKey);
        // An expense without a check holds NO_CHECK_NO in its key to the checks; in an Entry_T
        // that is 0, and Pack_Entry_ turns 0 back.
        E.CheckNo = No == NO_CHECK_NO ? 0 : No;
    } else {
        OtherFileRec_T R;
        Unpack_Other_Rec(Rec, &R);
        D = R.Key.Date;
        Amount = R.Amount;
        Info = R.Info;
    }
    E.Year = D.Year, E.Month = D.Month, E.Day = D.Day;
    E.Cents = E.Void ? 0 : Amount;
    E.Cleared = (Info & INFO_CLEARED) != 0;
    return E;
}

bool Has_Text(const std::string &S)
{
    return !Is_Blank_Text(S.c_str());
}

void Copy_Field(char *Dest, size_t N, const std::string &S)
{
    // At most N - 1 bytes are copied over zeros, so the field stays terminated: ten characters
    // into a field of 8 keep the first seven. N must be at least 1, since N - 1 is unsigned and
    // would wrap.
    std::memset(Dest, 0, N);
    std::memcpy(Dest, S.data(), S.size() < N - 1 ? S.size() : N - 1);
}

// The packed record of an entry (the description pointer 0); false when
// its amount does not fit the field.
bool Pack_Entry_(const Entry_T &E, unsigned char *Rec)
{
    std::memset(Rec, 0, REG_REC_MAX);
    // Cents is wider than the 32-bit field on file, so an amount beyond 2147483647 cents is
    // refused instead of being cut. A void entry skips the test because its cents are not stored.
    // On refusal Rec is already all zeros.
    if (!E.Void && (E.Cents < INT32_MIN || E.Cents > INT32_MAX))
        return false;
    const int32_t Amount = E.Void ? VOID_AMOUNT : static_cast<int32_t>(E.Cents);
    // The info byte is built afresh from the cleared flag and the description text, and no other
    // bit of an earlier record is carried over. A blank description sets no INFO_HASDESC, so the
    // writers will store no description record for it.
    Info_T Info = E.Cleared ? INFO_CLEARED : 0;
    if (Has_Text(E.Desc))
        Info = static_cast<Info_T>(Info | INFO_HASDESC);
    const FileDate_T D = Entry_Date(E);
    const uint8_t Acct = E.Account.No;
    switch (E.Id.Reg) {
    case Register_T::Checks: {
        ChecksFileRec_T R{};
        R.Key = Make_Checks_Key(Acct, E.CheckNo);
        R.Amount = Amount;
        R.Date = D;
        Copy_Field(R.Payee, sizeof R.Payee, E.Payee);
        Copy_Field(R.ExpCodes, sizeof R.ExpCodes, E.Codes);
        R.Info = Info;
        Pack_Checks_Rec(&R, Rec);
        break;
    }
    case Register_T::Expenses: {
        ExpensesFileRec_T R{};
        R.Key = {D, Acct};
        R.Amount = Amount;
        R.Info = Info;
        R.ChecksKey = Make_Checks_Key(Acct, E.CheckNo == 0 ? NO_CHECK_NO : E.CheckNo);
        Pack_Expenses_Rec(&R, Rec);
        break;
    }
    default: {
        OtherFileRec_T R{};
        const bool AssLib = E.Id.Reg == Register_T::AssetLiab;
        // For an asset or liability entry this comes out as the withdrawal code, but the key below
        // then uses Other_Group_AssLib and ignores it.
        const uint8_t Code = E.Id.Reg == Register_T::OtherEntries ? FCODE_OTHER
                             : E.Id.Reg == Register_T::Deposits   ? FCODE_DEPOSIT
                                                                  : FCODE_WITHDRAW;
        R.Key = {D, AssLib ? Other_Group_AssLib(Acct) : Other_Group_Checking(Acct, Code)};
        R.Amount = Amount;
        R.Info = Info;
        Pack_Other_Rec(&R, Rec);
        break;
    }
    }
    return true;
}

void Read_Desc_(AllFiles_T &AllFiles, Register_T Reg, const unsigned char *Rec, Entry_T *E)
{
    // Without the flag E->Desc keeps what it held; with it, a description that cannot be read
    // leaves the text empty.
    if (Register_Rec_Info(Reg, Rec) & INFO_HASDESC)
        Store_Read_Desc_Text(AllFiles, Register_Rec_Desc_Ptr(Reg, Rec), &E->Desc);
}

}  // namespace

uint8_t Register_Rec_Account(Register_T Reg, const unsigned char *Rec)
{
    return Register_Rec_Account_(Reg, Rec);
}

Entry_T Store_Unpack_Entry(Register_T Reg, cbrpos_t Pos, const unsigned char *Rec, char AssLibType)
{
    return Unpack_Entry_(Reg, Pos, Rec, AssLibType);
}

bool Store_Pack_Entry(const Entry_T &E, unsigned char *Rec)
{
    return Pack_Entry_(E, Rec);
}

void Store_Entry_Desc(AllFiles_T &AllFiles, Register_T Reg, const unsigned char *Rec, Entry_T *E)
{
    Read_Desc_(AllFiles, Reg, Rec, E);
}

int Register_Rec_Len(Register_T Reg)
{
    switch (Reg) {
    case Register_T::Checks: return ChecksRecord.Length;
    case Register_T::Expenses: return ExpensesRecord.Length;
    default: return OtherRecord.Length;
    }
}

// The info byte is taken straight from its offset, without unpacking the record, so walks can test
// the cleared flag of many records cheaply.
Info_T Register_Rec_Info(Register_T Reg, const unsigned char *Rec)
{
    const size_t At = Reg == Register_T::Checks     ? ChecksFields[CK_INFO].Offset
                      : Reg == Register_T::Expenses ? ExpensesFields[EX_INFO].Offset
                                                    : OtherFields[OT_INFO].Offset;
    return static_cast<Info_T>(Rec[At]);
}

// The stored pointer is returned whether or not INFO_HASDESC is set; callers test the flag before
// they follow it.
cbrpos_t Register_Rec_Desc_Ptr(Register_T Reg, const unsigned char *Rec)
{
    if (Reg == Register_T::Checks) {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(Rec, &R);
        return R.DescPtr;
    }
    if (Reg == Register_T::Expenses) {
        ExpensesFileRec_T R;
        Unpack_Expenses_Rec(Rec, &R);
        return R.DescPtr;
    }
    OtherFileRec_T R;
    Unpack_Other_Rec(Rec, &R);
    return R.DescPtr;
}

FileDate_T Register_Rec_Date(Register_T Reg, const unsigned char *Rec)
{
    FileDate_T D;
    const size_t At = Reg == Register_T::Checks     ? ChecksFields[CK_DATE].Offset
                      : Reg == Register_T::Expenses ? ExpensesFields[EX_DATE].Offset
                                                    : OtherFields[OT_DATE].Offset;
    Unpack_Date(Rec + At, &D);
    return D;
}

int32_t Register_Rec_Amount(Register_T Reg, const unsigned char *Rec)
{
    const unsigned char *A = Rec + (Reg == Register_T::Checks     ? ChecksFields[CK_AMOUNT].Offset
                                    : Reg == Register_T::Expenses ? ExpensesFields[EX_AMOUNT].Offset
                                                                  : OtherFields[OT_AMOUNT].Offset);
    // The field is little-endian and is put together from bytes, so neither the machine's byte
    // order nor the alignment of Rec matters. The shifts are done unsigned, so the top byte may
    // reach the sign bit: 9C FF FF FF becomes 0xFFFFFF9C, which is -100 cents.
    return static_cast<int32_t>(static_cast<uint32_t>(A[0]) | static_cast<uint32_t>(A[1]) << 8 |
                                static_cast<uint32_t>(A[2]) << 16 | static_cast<uint32_t>(A[3]) << 24);
}

// Out[0] is what the entry adds to the account's first total and Out[1] what it adds to the
// second. A cleared check of 2500 gives -2500 and -2500, an uncleared one -2500 and 0. For
// expenses the second total collects the uncleared amounts instead, so a cleared 2500 gives 2500
// and 0. A void check moves neither.
void Register_Effect(Register_T Reg, int32_t Amount, bool Cleared, int64_t Out[2])
{
    Out[0] = Out[1] = 0;
    if (Reg == Register_T::Checks && Amount == VOID_AMOUNT)
        return;
    // Widened before the sign is turned, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const int64_t A = Amount;
    switch (Reg) {
    case Register_T::Checks:
    case Register_T::Withdrawals:
        Out[0] = -A;
        Out[1] = Cleared ? -A : 0;
        break;
    case Register_T::Deposits:
    case Register_T::OtherEntries:
        Out[0] = A;
        Out[1] = Cleared ? A : 0;
        break;
    // The second total stays 0 whether the entry is cleared or not, as asset and liability
    // accounts keep no cleared total.
    case Register_T::AssetLiab: Out[0] = A; break;
    case Register_T::Expenses:
        Out[0] = A;
        Out[1] = Cleared ? 0 : A;
        break;
    }
}

void Store_Account_Sums(AllFiles_T &AllFiles, AccountRef_T Account, FileDate_T From, FileDate_T To, int64_t *Total1,
                        int64_t *Total2)
{
    *Total1 = *Total2 = 0;
    Register_T Regs[4];
    const int N = Account_Registers(Account.Type, Regs);
    const uint32_t Lo = Date_Value(From), Hi = Date_Value(To);
    for (int i = 0; i < N; i++) {
        const Register_T Reg = Regs[i];
        Store_Walk_Register(AllFiles, Reg, Account.No, From, To, [&](cbrpos_t, const unsigned char *Rec) {
            // Checks are keyed by number, not date, so the walk visits all of the account's checks
            // and the range is applied here. A check outside it is skipped with true, which goes
            // on with the walk, since a later number may carry an earlier date.
            if (Reg == Register_T::Checks) {
                const uint32_t V = Date_Value(Register_Rec_Date(Reg, Rec));
                if (V < Lo || V > Hi)
                    return true;
            }
            int64_t E[2];
            Register_Effect(Reg, Register_Rec_Amount(Reg, Rec), (Register_Rec_Info(Reg, Rec) & INFO_CLEARED) != 0, E);
            *Total1 += E[0];
            *Total2 += E[1];
            return true;
        });
    }
}

bool Store_Account_Has_Records(AllFiles_T &AllFiles, AccountRef_T Account)
{
    Register_T Regs[4];
    const int N = Account_Registers(Account.Type, Regs);
    bool Found = false;
    for (int i = 0; i < N && !Found; i++)
        Store_Walk_Register(AllFiles, Regs[i], Account.No, WHOLE_FROM, WHOLE_TO, [&](cbrpos_t, const unsigned char *) {
            // One record settles the question: false stops this walk, and Found stops the loop
            // over the remaining registers.
            Found = true;
            return false;
        });
    return Found;
}

// Visits an account's records in key order by searching for the lowest key of its group and
// stepping until the account or the date range ends, or Each returns false. Each must leave this
// file's cursor where it is, because the next step starts from it. For checks From and To have no
// effect, so a caller that needs a range filters the dates itself.
void Store_Walk_Register(AllFiles_T &AllFiles, Register_T Reg, uint8_t Account, FileDate_T From, FileDate_T To,
                         const std::function<bool(cbrpos_t Pos, const unsigned char *Rec)> &Each)
{
    const char *Func = "Store_Walk_Register";
    cbfile_t *File = Store_Register_File(AllFiles, Reg);
    // This returns before the guard exists, so a missing or empty file is neither searched nor has
    // its cursor touched.
    if (File == nullptr || Store_Rec_Count(File) == 0)
        return;
    const char *FName = Store_Register_FName(Reg);
    unsigned char Key[KEY_LEN];
    if (Reg == Register_T::Checks) {
        ChecksFileRecKey_T K = Make_Checks_Key(Account, 1);
        Pack_Checks_Key(&K, Key);
    } else if (Reg == Register_T::Expenses) {
        ExpensesFileRecKey_T K{From, Account};
        Pack_Expenses_Key(&K, Key);
    } else {
        OtherFileRecKey_T K{From, Group_Byte(Reg, Account)};
        Pack_Other_Key(&K, Key);
    }
    // The file's cursor is left null, as a register's walk to its end leaves it.
    struct Null_At_End {
        cbfile_t *File;
        // A destructor does this because the walk has several ways out, among them a callback that
        // stops early.
        ~Null_At_End() { Engine_Check(cbsetrcur(File, nullptr), "Store_Walk_Register", "cbsetrcur"); }
    } Guard{File};
    // Only a negative result is an error. When the exact key is missing the cursor lands on the
    // next higher one, which is what a search for the start of a range needs; past the last key it
    // is null and the loop does not run.
    Engine_Check(cbkeysrch(File, 0, Key) < 0, Func, "cbkeysrch", FName);
    const uint32_t Last = Date_Value(To);
    unsigned char Rec[REG_REC_MAX];
    while (Has_Current(File)) {
        Engine_Check(cbgetrf(File, 0, Key), Func, "cbgetrf", FName);
        // An account's records lie together in key order, so the first key of another account ends
        // the walk. Testing the key first saves reading a record that is not wanted.
        if (!Is_Member(Reg, Account, Key))
            return;
        if (Reg != Register_T::Checks) {
            FileDate_T D;
            // The date is read from the start of the key. Within one account the keys rise by
            // date, so the first one after To ends the walk, while one equal to To is still
            // visited.
            Unpack_Date(Key, &D);
            if (Date_Value(D) > Last)
                return;
        }
        cbrpos_t Pos = 0;
        std::memset(Rec, 0, sizeof Rec);
        Engine_Check(cbgetr(File, Rec), Func, "cbgetr", FName);
        Engine_Check(cbgetrcur(File, &Pos), Func, "cbgetrcur", FName);
        if (!Each(Pos, Rec))
            return;
        Engine_Check(cbkeynext(File, 0) < 0, Func, "cbkeynext", FName);
    }
}

// Reads by position for callers whose position may be out of date: 0, an empty file or a failing
// engine call gives false instead of going to Engine_Check. The file's cursor is moved and not put
// back.
bool Store_Read_Register_Rec(AllFiles_T &AllFiles, Register_T Reg, cbrpos_t Pos, unsigned char *Rec)
{
    cbfile_t *File = Store_Register_File(AllFiles, Reg);
    if (File == nullptr || Pos == 0 || Store_Rec_Count(File) == 0)
        return false;
    std::memset(Rec, 0, REG_REC_MAX);
    if (cbsetrcur(File, &Pos) != 0 || cbgetr(File, Rec) != 0)
        return false;
    if (Reg == Register_T::Checks || Reg == Register_T::Expenses)
        return true;
    // A valid position in the shared file may hold an entry of another register, so its group is
    // checked. The account is not, and remains for the caller to compare.
    return Is_Reg_Group(Reg, Rec);
}

bool Store_Read_Desc_Text(AllFiles_T &AllFiles, cbrpos_t Ptr, std::string *Desc)
{
    Desc->clear();
    unsigned char DBuf[DESC_REC_LEN];
    // Failures are returned and not passed to Engine_Check, so an entry whose link is damaged can
    // still be read, with an empty description.
    if (Ptr == 0 || cbsetrcur(AllFiles.Desc, &Ptr) != 0 || cbgetr(AllFiles.Desc, DBuf) != 0)
        return false;
    DescFileRec_T D;
    Unpack_Desc_Rec(DBuf, &D);
    // The last byte is forced to zero before the field is taken as a C string, so a full or
    // damaged field cannot run on past its end.
    D.Desc[sizeof D.Desc - 1] = '\0';
    *Desc = D.Desc;
    return true;
}

cbrpos_t Store_Insert_Register_Rec(AllFiles_T &AllFiles, Register_T Reg, unsigned char *Rec, const char *Desc)
{
    const char *Func = "Write_Record";
    const char *FName = Store_Register_FName(Reg);
    const Info_T Info = Register_Rec_Info(Reg, Rec);
    DescFileRec_T D;
    Desc_Rec(Desc, &D);
    cbrpos_t DescPtr = 0;
    // The description is written first because the entry must hold its position. An interruption
    // in between leaves a description no entry names, not an entry naming a missing one. Whether
    // one is stored depends on INFO_HASDESC in Rec, not on Desc being empty, so the two must
    // agree.
    Update_Desc(AllFiles, &D, 0, Info, nullptr, &DescPtr);
    Set_Desc_Ptr(Reg, Rec, DescPtr);
    Engine_Check(cbinsert(Store_Register_File(AllFiles, Reg), Rec), Func, "cbinsert", FName);
    // The null record and empty text stand for the state before: there was no entry.
    Undo_Note_Entry(Reg, nullptr, "", Rec, D.Desc);
    Splits_Entry_Written(AllFiles, Reg, nullptr, "", Rec, D.Desc);
    Engine_Check(cbsync(Store_Register_File(AllFiles, Reg)), Func, "cbsync", FName);
    Flush(AllFiles, FName);
    cbrpos_t Pos = 0;
    Engine_Check(cbgetrcur(Store_Register_File(AllFiles, Reg), &Pos), Func, "cbgetrcur", FName);
    Statement_Note_Entry(Reg, Rec, 1);
    return Pos;
}

namespace {

// Reads the record at Pos of a register's file into Old, with its
// description text when it has one; returns its info byte.
Info_T Read_Old_Rec(AllFiles_T &AllFiles, Register_T Reg, cbfile_t *File, cbrpos_t Pos, const char *Func,
                    const char *FName, unsigned char *Old, std::string *OldDesc)
{
    std::memset(Old, 0, REG_REC_MAX);
    Engine_Check(cbsetrcur(File, &Pos), Func, "cbsetrcur", FName);
    Engine_Check(cbgetr(File, Old), Func, "cbgetr", FName);
    const Info_T OldInfo = Register_Rec_Info(Reg, Old);
    if (OldInfo & INFO_HASDESC)
        Store_Read_Desc_Text(AllFiles, Register_Rec_Desc_Ptr(Reg, Old), OldDesc);
    return OldInfo;
}

}  // namespace

cbrpos_t Store_Replace_Register_Rec(AllFiles_T &AllFiles, Register_T Reg, cbrpos_t Pos, unsigned char *Rec,
                                    const char *Desc)
{
    const char *Func = "Write_Record";
    const char *FName = Store_Register_FName(Reg);
    cbfile_t *File = Store_Register_File(AllFiles, Reg);
    const Info_T Info = Register_Rec_Info(Reg, Rec);
    DescFileRec_T D;
    Desc_Rec(Desc, &D);

    unsigned char Old[REG_REC_MAX];
    std::string OldDesc;
    // The old record and its text are read before anything is written, because the undo note, the
    // statement and the splits all need the state that is about to be overwritten.
    const Info_T OldInfo = Read_Old_Rec(AllFiles, Reg, File, Pos, Func, FName, Old, &OldDesc);
    cbrpos_t OldPtr = Register_Rec_Desc_Ptr(Reg, Old);
    // A description that is no live record (a damaged link) is left alone:
    // the entry gets a new one.
    Info_T OldDescInfo = OldInfo;
    // With the flag cleared in this copy Update_Desc sees no old description, so it inserts a new
    // record or does nothing and never writes through the damaged pointer. OldInfo itself keeps
    // the flag.
    if ((OldInfo & INFO_HASDESC) && !Desc_Is_Own(AllFiles, OldPtr))
        OldDescInfo = static_cast<Info_T>(OldInfo & ~INFO_HASDESC);
    cbrpos_t NewPtr = 0;
    if ((OldDescInfo & INFO_HASDESC) && !(Info & INFO_HASDESC)) {
        // The record that no longer names its description is committed
        // before the description goes, so that an interruption between the
        // two leaves no entry naming a removed description.
        Set_Desc_Ptr(Reg, Rec, 0);
        Engine_Check(cbputr(File, Rec), Func, "cbputr", FName);
        Engine_Check(cbsync(File), Func, "cbsync", FName);
        Flush(AllFiles, FName);
        Update_Desc(AllFiles, &D, OldDescInfo, Info, &OldPtr, &NewPtr);
    } else {
        // In the other cases the description goes first, so that its position can be put into the
        // entry. When neither the old nor the new entry has one, NewPtr comes back 0.
        Update_Desc(AllFiles, &D, OldDescInfo, Info, &OldPtr, &NewPtr);
        Set_Desc_Ptr(Reg, Rec, NewPtr);
        // cbputr overwrites whichever record is current, so the cursor is set to Pos once more
        // right before it.
        Engine_Check(cbsetrcur(Store_Register_File(AllFiles, Reg), &Pos), Func, "cbsetrcur", FName);
        Engine_Check(cbputr(Store_Register_File(AllFiles, Reg), Rec), Func, "cbputr", FName);
    }
    Set_Desc_Ptr(Reg, Rec, NewPtr);
    Undo_Note_Entry(Reg, Old, OldDesc.c_str(), Rec, D.Desc);
    // The old record is taken out here and the new one brought in below, so the statement needs no
    // rule for what changed. For a cleared deposit dated after the statement that goes from 500 to
    // 700, Later moves by -500 + 700 = 200.
    Statement_Note_Entry(Reg, Old, -1);
    Engine_Check(cbsync(Store_Register_File(AllFiles, Reg)), Func, "cbsync", FName);
    Flush(AllFiles, FName);
    cbrpos_t NewPos = 0;
    // The position is asked for again instead of being taken as still Pos. Callers must go on with
    // the returned one, which the splits are given too.
    Engine_Check(cbgetrcur(Store_Register_File(AllFiles, Reg), &NewPos), Func, "cbgetrcur", FName);
    Statement_Note_Entry(Reg, Rec, 1);
    Splits_Entry_Written(AllFiles, Reg, Old, OldDesc.c_str(), Rec, D.Desc, NewPos);
    return NewPos;
}

void Store_Delete_Register_Rec(AllFiles_T &AllFiles, Register_T Reg, cbrpos_t Pos)
{
    const char *Func = "Delete_Record";
    const char *FName = Store_Register_FName(Reg);
    cbfile_t *File = Store_Register_File(AllFiles, Reg);
    unsigned char Old[REG_REC_MAX];
    std::string OldDesc;
    const Info_T OldInfo = Read_Old_Rec(AllFiles, Reg, File, Pos, Func, FName, Old, &OldDesc);
    cbrpos_t OldPtr = Register_Rec_Desc_Ptr(Reg, Old);
    // The undo note and the splits are told while the entry is still on file; the null new record
    // marks a removal.
    Undo_Note_Entry(Reg, Old, OldDesc.c_str(), nullptr, "");
    Splits_Entry_Written(AllFiles, Reg, Old, OldDesc.c_str(), nullptr, "");
    // The cursor is set again after the calls above, because cbdelcur removes whatever record is
    // current.
    Engine_Check(cbsetrcur(File, &Pos), Func, "cbsetrcur", FName);
    Engine_Check(cbdelcur(File), Func, "cbdelcur", FName);
    // The entry goes first and is committed; then its description, so that
    // no file is left half changed behind the other.  A description that is
    // no live record (a damaged link) stays.
    Flush(AllFiles, FName);
    if ((OldInfo & INFO_HASDESC) && Desc_Is_Own(AllFiles, OldPtr)) {
        Engine_Check(cbsetrcur(AllFiles.Desc, &OldPtr), Func, "cbsetrcur", DESC_FNAME);
        Engine_Check(cbdelcur(AllFiles.Desc), Func, "cbdelcur", DESC_FNAME);
        Flush(AllFiles, DESC_FNAME);
    }
    Statement_Note_Entry(Reg, Old, -1);
}

// ---- The register's cursor -------------------------------------------------------

int Store_Reg_Move(AllFiles_T &AllFiles, Register_T Reg, uint8_t Account, FileDate_T From, FileDate_T To,
                   int16_t Direction, cbrpos_t *Pos, unsigned char *Rec)
{
    const char *Func = "Move_File";
    cbfile_t *File = Store_Register_File(AllFiles, Reg);
    // Nothing is searched in an empty file, and Pos and Rec stay as they were, as they do on every
    // return of 0.
    if (Store_Rec_Count(File) == 0)
        return 0;
    const char *FName = Store_Register_FName(Reg);
    unsigned char Key[KEY_LEN];
    // The lower (Upper false) or upper search key of the group.
    auto Search_Key = [&](bool Upper) {
        if (Reg == Register_T::Checks) {
            // For checks the group is bounded by numbers, from 1 up to NO_CHECK_NO, and the dates
            // play no part.
            ChecksFileRecKey_T K = Make_Checks_Key(Account, Upper ? NO_CHECK_NO : 1);
            Pack_Checks_Key(&K, Key);
            return;
        }
        FileDate_T D = Upper ? To : From;
        if (Upper)
            D.Day = static_cast<uint8_t>(D.Day + 1);
        if (Reg == Register_T::Expenses) {
            ExpensesFileRecKey_T K{D, Account};
            Pack_Expenses_Key(&K, Key);
        } else {
            OtherFileRecKey_T K{D, Group_Byte(Reg, Account)};
            Pack_Other_Key(&K, Key);
        }
    };
    switch (Direction) {
    case DIR_PREV: Engine_Check(cbkeyprev(File, 0) < 0, Func, "cbkeyprev", FName); break;
    case DIR_NEXT: Engine_Check(cbkeynext(File, 0) < 0, Func, "cbkeynext", FName); break;
    case DIR_FIRST:
        Search_Key(false);
        Engine_Check(cbkeysrch(File, 0, Key) < 0, Func, "cbkeysrch", FName);
        break;
    case DIR_LAST:
        Search_Key(true);
        Engine_Check(cbkeysrch(File, 0, Key) < 0, Func, "cbkeysrch", FName);
        // No key at or above the upper bound means that the group may end the file, so its last
        // key is taken; otherwise the record before the one found is the candidate. Either may
        // belong to another account, which the member test below sorts out.
        if (!Has_Current(File)) {
            Engine_Check(cbkeylast(File, 0) < 0, Func, "cbkeylast", FName);
        } else {
            Engine_Check(cbkeyprev(File, 0) < 0, Func, "cbkeyprev", FName);
        }
        break;
    // Any other direction leaves the cursor alone, so the current record is read again.
    default: break;
    }
    if (!Has_Current(File))
        return 0;
    Engine_Check(cbgetrf(File, 0, Key), Func, "cbgetrf", FName);
    // The step may have crossed into another account's group. The result is then 0 and the cursor
    // stays on that foreign record, so a caller that wants to stay in the register must place it
    // again.
    if (!Is_Member(Reg, Account, Key))
        return 0;
    std::memset(Rec, 0, REG_REC_MAX);
    Engine_Check(cbgetr(File, Rec), Func, "cbgetr", FName);
    Engine_Check(cbgetrcur(File, Pos), Func, "cbgetrcur", FName);
    return 1;
}

bool Store_Reg_Current(AllFiles_T &AllFiles, Register_T Reg, cbrpos_t *Pos, unsigned char *Rec)
{
    const char *Func = "Read_Record";
    cbfile_t *File = Store_Register_File(AllFiles, Reg);
    // Only the presence of a current record is tested, not its account or group, so this suits a
    // cursor that has already been placed in the register.
    if (!Has_Current(File))
        return false;
    std::memset(Rec, 0, REG_REC_MAX);
    Engine_Check(cbgetr(File, Rec), Func, "cbgetr", Store_Register_FName(Reg));
    Engine_Check(cbgetrcur(File, Pos), Func, "cbgetrcur", Store_Register_FName(Reg));
    return true;
}

void Move_Fhere_Sub(cbfile_t *File, cbrpos_t *Pos, int16_t Field)
{
    Engine_Check(cbsetrcur(File, Pos), "Move_Fhere", "cbsetrcur");
    // Setting the record cursor does not move the key cursors. Aligning the field's key cursor
    // lets a following cbkeynext or cbkeyprev step from this record; -1 leaves that out for
    // callers that will not step by key.
    if (Field != -1)
        Engine_Check(cbkeyalign(File, Field), "Move_Fhere", "cbkeyalign");
}

void Store_Reg_Set(AllFiles_T &AllFiles, Register_T Reg, cbrpos_t Pos)
{
    // Field 0 is the key Store_Reg_Move steps along, so a move to the next or previous record can
    // follow directly.
    Move_Fhere_Sub(Store_Register_File(AllFiles, Reg), &Pos, 0);
}

void Store_Reg_Null(AllFiles_T &AllFiles, Register_T Reg)
{
    cbfile_t *File = Store_Register_File(AllFiles, Reg);
    // A missing file is an error here, while Store_Reg_On_Null treats it as a null cursor.
    Engine_Check(File == nullptr || cbsetrcur(File, nullptr) != 0, "Move_Fnull", "cbsetrcur");
}

bool Store_Reg_On_Null(AllFiles_T &AllFiles, Register_T Reg)
{
    cbfile_t *File = Store_Register_File(AllFiles, Reg);
    return File == nullptr || !Has_Current(File);
}

bool Store_Check_On_File(AllFiles_T &AllFiles, uint8_t Account, CheckNo_T CheckNo)
{
    cbfile_t *File = AllFiles.Checks;
    if (Store_Rec_Count(File) == 0)
        return false;
    ChecksFileRecKey_T K = Make_Checks_Key(Account, CheckNo);
    unsigned char Key[KEY_LEN];
    Pack_Checks_Key(&K, Key);
    // The search may stop at a higher key when the check is missing, so the key found is compared
    // below. The cursor of the checks file is left wherever the search put it.
    Engine_Check(cbkeysrch(File, 0, Key) < 0, "Check_On_File", "cbkeysrch", CHECKS_FNAME);
    if (!Has_Current(File))
        return false;
    Engine_Check(cbgetrf(File, 0, Key), "Check_On_File", "cbgetrf", CHECKS_FNAME);
    ChecksFileRecKey_T Found;
    Unpack_Checks_Key(Key, &Found);
    // The number found is compared with the low 24 bits of CheckNo, so 0x01000005 is taken as
    // check 5. The account is compared too, since the next higher key may belong to another one.
    return Checks_Key_Account(&Found) == Account && Checks_Key_Number(&Found) == (CheckNo & 0x00FFFFFFu);
}
