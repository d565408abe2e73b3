// The run's history of changes and its undo and redo; see undo.h.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "services/messages.h"
#include "store/autobackup.h"
#include "store/backup.h"
#include "store/fileio.h"
#include "store/ownfile.h"
#include "store/reconcile.h"
#include "store/storepriv.h"
#include "store/undo.h"
#include "store/regfile.h"
#include "types/fields.h"
#include "types/filerecs.h"
#include "types/text.h"
#include "store/settings.h"
#include "store/splits.h"

namespace {

// One entry changed: its register, and the packed record (description
// pointer zeroed) with its description text before and after; an empty
// image is an entry that does not exist on that side.
struct EntryChange_T {
    Register_T Reg;
    std::vector<unsigned char> Old, New;
    std::string OldDesc, NewDesc;
};

// Holds copies by value, not pointers into the live tables, so a snapshot stays valid after
// Apply_Tables has released and rebuilt those.
struct Tables_T {
    std::vector<AccountFileRec_T> Accounts;
    std::vector<ExpCodeFileRec_T> Codes;
    FileDate_T MinDate{}, MaxDate{};  // zeros in a restore's step, which keeps no tables
};

// A file of our own written in the step: its payload before and after.
struct OwnChange_T {
    // The address of the caller's description is kept, not a copy, so that object must live as
    // long as the history does.
    const OwnFileInfo_T *Info;
    std::vector<uint8_t> Old, New;
};

// A restore's step uses What, Safety and Chosen and leaves the rest empty; any other step is
// described by its entries, own files and the two table snapshots.
struct Step_T {
    // Empty unless Undo_Label gave a text or the step is a restore; Describe then works the text
    // out from the changes.
    std::string What;
    std::vector<EntryChange_T> Entries;
    std::vector<OwnChange_T> Own;
    Tables_T Before, After;
    bool Restore = false;
    // The backups handed to Hooks.Restore: Safety to undo the restore, Chosen to redo it.
    std::string Safety, Chosen;
};

UndoHooks_T Hooks;
// Null while no set is armed. Recording, undo and redo test it first, because the helpers below
// use it without a test.
AllFiles_T *Files = nullptr;
// Two stacks whose last element is the next step to undo or redo. A newly recorded step empties
// Undone.
std::vector<Step_T> Done, Undone;
bool Recording = false;  // a step is open
bool Applying = false;   // an undo or redo is writing
// Stays set when the change is undone; Undo_Forget clears it.
bool Changed = false;
// The step being recorded, meaningful while Recording is set. Undo_Step_End moves it into Done and
// the next Undo_Step_Begin starts it afresh.
Step_T Cur;

cbfile_t *File_Of(Register_T Reg)
{
    return Store_Register_File(*Files, Reg);
}

// Info byte and description pointer of a packed record.
void Rec_Info(Register_T Reg, const unsigned char *Buf, Info_T *Info, cbrpos_t *DescPtr)
{
    if (Reg == Register_T::Checks) {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(Buf, &R);
        *Info = R.Info, *DescPtr = R.DescPtr;
    } else if (Reg == Register_T::Expenses) {
        ExpensesFileRec_T R;
        Unpack_Expenses_Rec(Buf, &R);
        *Info = R.Info, *DescPtr = R.DescPtr;
    } else {
        OtherFileRec_T R;
        Unpack_Other_Rec(Buf, &R);
        *Info = R.Info, *DescPtr = R.DescPtr;
    }
}

// The packed record with its description pointer set to Ptr.
std::vector<unsigned char> With_Desc_Ptr(Register_T Reg, const unsigned char *Buf, cbrpos_t Ptr)
{
    // Going through unpack and pack keeps the byte layout out of this code. With Ptr 0 two images
    // of an entry compare equal even if its description has moved to another record.
    std::vector<unsigned char> Out(static_cast<size_t>(Register_Rec_Len(Reg)));
    if (Reg == Register_T::Checks) {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(Buf, &R);
        R.DescPtr = Ptr;
        Pack_Checks_Rec(&R, Out.data());
    } else if (Reg == Register_T::Expenses) {
        ExpensesFileRec_T R;
        Unpack_Expenses_Rec(Buf, &R);
        R.DescPtr = Ptr;
        Pack_Expenses_Rec(&R, Out.data());
    } else {
        OtherFileRec_T R;
        Unpack_Other_Rec(Buf, &R);
        R.DescPtr = Ptr;
        Pack_Other_Rec(&R, Out.data());
    }
    return Out;
}

// The packed record with its info byte set to Info.
std::vector<unsigned char> With_Info(Register_T Reg, const std::vector<unsigned char> &Buf, Info_T Info)
{
    std::vector<unsigned char> Out(Buf.size());
    if (Reg == Register_T::Checks) {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(Buf.data(), &R);
        R.Info = Info;
        Pack_Checks_Rec(&R, Out.data());
    } else if (Reg == Register_T::Expenses) {
        ExpensesFileRec_T R;
        Unpack_Expenses_Rec(Buf.data(), &R);
        R.Info = Info;
        Pack_Expenses_Rec(&R, Out.data());
    } else {
        OtherFileRec_T R;
        Unpack_Other_Rec(Buf.data(), &R);
        R.Info = Info;
        Pack_Other_Rec(&R, Out.data());
    }
    return Out;
}

// Needs Files set and its tables loaded. The expense date range comes from the settings, so a
// change of the range counts as part of a step too.
Tables_T Snapshot()
{
    Tables_T T;
    for (unsigned i = 0; i < Files->NumAccounts; i++)
        T.Accounts.push_back(*Files->AllAccounts[i]);
    for (unsigned i = 0; i < Files->NumExpCodes; i++)
        T.Codes.push_back(*Files->AllExpCodes[i]);
    T.MinDate = CurSettingsRecord.MinExpDate;
    T.MaxDate = CurSettingsRecord.MaxExpDate;
    return T;
}

bool Same_Date(const FileDate_T &A, const FileDate_T &B)
{
    return A.Day == B.Day && A.Month == B.Month && A.Year == B.Year;
}

// An account without its totals, packed, to compare what the user changed.
std::vector<unsigned char> Account_Fields(AccountFileRec_T A)
{
    // The totals move with the entries, so they would make an account look edited when only an
    // entry was. A is a by-value copy, so the caller's record is not touched.
    A.Total1 = A.Total2 = 0;
    std::vector<unsigned char> B(ACCOUNT_REC_LEN);
    Pack_Account(&A, B.data());
    return B;
}

std::vector<unsigned char> Code_Fields(const ExpCodeFileRec_T &C)
{
    // Comparing the packed form leaves out the padding bytes of the struct in memory.
    std::vector<unsigned char> B(EXPCODE_REC_LEN);
    Pack_ExpCode(&C, B.data());
    return B;
}

// Compares position by position, so the same accounts in another order count as different.
// Undo_Step_End uses it to drop a step that changed nothing.
bool Same_Tables(const Tables_T &A, const Tables_T &B)
{
    // Must come first: the loops below index B with the sizes of A.
    if (A.Accounts.size() != B.Accounts.size() || A.Codes.size() != B.Codes.size())
        return false;
    for (size_t i = 0; i < A.Accounts.size(); i++) {
        if (Account_Fields(A.Accounts[i]) != Account_Fields(B.Accounts[i]) ||
            A.Accounts[i].Total1 != B.Accounts[i].Total1 || A.Accounts[i].Total2 != B.Accounts[i].Total2)
            return false;
    }
    for (size_t i = 0; i < A.Codes.size(); i++)
        if (Code_Fields(A.Codes[i]) != Code_Fields(B.Codes[i]))
            return false;
    return Same_Date(A.MinDate, B.MinDate) && Same_Date(A.MaxDate, B.MaxDate);
}

// Accounts are matched by Account_Cmp, not by position, since a step may have added or removed
// some. The pointer leads into V and is valid until V changes; null when there is no match.
const AccountFileRec_T *Find_Account(const std::vector<AccountFileRec_T> &V, const AccountFileRec_T &A)
{
    for (const AccountFileRec_T &X : V)
        if (Account_Cmp(&X, &A) == 0)
            return &X;
    return nullptr;
}

const ExpCodeFileRec_T *Find_Code(const std::vector<ExpCodeFileRec_T> &V, const ExpCodeFileRec_T &C)
{
    for (const ExpCodeFileRec_T &X : V)
        if (ExpCode_Cmp(&X, &C) == 0)
            return &X;
    return nullptr;
}

// ---- Describing a step ---------------------------------------------------------------

std::string Date_Text(Register_T Reg, const std::vector<unsigned char> &Buf)
{
    char D[16] = "";
    if (Reg == Register_T::Checks) {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(Buf.data(), &R);
        Date_To_CXL(&R.Date, D);
    } else if (Reg == Register_T::Expenses) {
        ExpensesFileRec_T R;
        Unpack_Expenses_Rec(Buf.data(), &R);
        Date_To_CXL(&R.Key.Date, D);
    } else {
        OtherFileRec_T R;
        Unpack_Other_Rec(Buf.data(), &R);
        Date_To_CXL(&R.Key.Date, D);
    }
    // MMDDYY as the registers show it.
    return std::string(D, 2) + "/" + std::string(D + 2, 2) + "/" + std::string(D + 4, 2);
}

std::string Entry_Name(const EntryChange_T &E)
{
    // A deleted entry has no new image, so its old one supplies the name; an edited entry is named
    // by its values after the change.
    const std::vector<unsigned char> &B = E.New.empty() ? E.Old : E.New;
    if (E.Reg == Register_T::Checks) {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(B.data(), &R);
        return "check " + std::to_string(Checks_Key_Number(&R.Key));
    }
    const char *Kind = E.Reg == Register_T::AssetLiab      ? "asset/liability entry"
                       : E.Reg == Register_T::OtherEntries ? "other entry"
                       : E.Reg == Register_T::Deposits     ? "deposit"
                       : E.Reg == Register_T::Withdrawals  ? "withdrawal"
                                                           : "expense";
    return std::string(Kind) + " of " + Date_Text(E.Reg, B);
}

// Goes from the most telling change to the least. Entries are looked at before the tables because
// entering one usually moves the totals as well, and the text should name the entry.
std::string Describe(const Step_T &S)
{
    if (!S.What.empty())
        return S.What;
    if (S.Entries.size() == 1) {
        const EntryChange_T &E = S.Entries[0];
        std::string Verb = E.Old.empty() ? "added" : E.New.empty() ? "deleted" : "changed";
        if (!E.Old.empty() && !E.New.empty()) {
            Info_T OI, NI;
            cbrpos_t P;
            Rec_Info(E.Reg, E.Old.data(), &OI, &P);
            Rec_Info(E.Reg, E.New.data(), &NI, &P);
            // Only the mark set: the F4 of reconcile mode.
            if (!(OI & INFO_CLEARED) && (NI & INFO_CLEARED) && E.OldDesc == E.NewDesc &&
                With_Info(E.Reg, E.New, OI) == E.Old) {
                // The new image with the old info byte put back equals the old image, so nothing
                // but that byte differs. An entry marked and given another amount at once stays
                // "changed".
                Verb = E.Reg == Register_T::Expenses ? "marked paid" : "marked cleared";
            }
        }
        return Entry_Name(E) + " " + Verb;
    }
    if (S.Entries.size() > 1)
        return std::to_string(S.Entries.size()) + " entries changed";
    if (S.Entries.empty() && !S.Own.empty() && S.Own[0].Info->Kind == SplitFile.Kind)
        return "split lines changed";
    if (!Same_Date(S.Before.MinDate, S.After.MinDate) || !Same_Date(S.Before.MaxDate, S.After.MaxDate))
        return "expense date range changed";
    // A change of the tables alone: the account or code that differs.
    for (const AccountFileRec_T &A : S.After.Accounts) {
        // The first difference found names the step. A difference in the totals alone does not
        // count here, as Account_Fields sets them to zero.
        const AccountFileRec_T *B = Find_Account(S.Before.Accounts, A);
        if (B == nullptr)
            return std::string("account ") + A.ShortDesc + " added";
        if (Account_Fields(*B) != Account_Fields(A))
            return std::string("account ") + A.ShortDesc + " changed";
    }
    // The loop above runs over the accounts after the step and cannot meet a deleted one, so the
    // search is made again the other way round.
    for (const AccountFileRec_T &A : S.Before.Accounts)
        if (Find_Account(S.After.Accounts, A) == nullptr)
            return std::string("account ") + A.ShortDesc + " deleted";
    // Giving a code another letter shows up as one code gone and one added. Both are therefore
    // collected before a text is chosen: A gone and B added gives "expense code A changed to B".
    std::string Added, Gone;
    for (const ExpCodeFileRec_T &C : S.After.Codes) {
        const ExpCodeFileRec_T *B = Find_Code(S.Before.Codes, C);
        if (B == nullptr)
            Added = std::string(1, C.ExpCode);
        else if (Code_Fields(*B) != Code_Fields(C))
            return std::string("expense code ") + C.ExpCode + " changed";
    }
    for (const ExpCodeFileRec_T &C : S.Before.Codes)
        if (Find_Code(S.After.Codes, C) == nullptr)
            Gone = std::string(1, C.ExpCode);
    if (!Added.empty() && !Gone.empty())
        return "expense code " + Gone + " changed to " + Added;
    if (!Added.empty())
        return "expense code " + Added + " added";
    if (!Gone.empty())
        return "expense code " + Gone + " deleted";
    return "totals changed";
}

// ---- Applying ----------------------------------------------------------------------

std::string Read_Desc(Info_T Info, cbrpos_t Ptr)
{
    // Without this flag the entry has no description record, and the pointer must not be followed.
    if (!(Info & INFO_HASDESC))
        return "";
    unsigned char DBuf[DESC_REC_LEN];
    if (cbsetrcur(Files->Desc, &Ptr) != 0 || cbgetr(Files->Desc, DBuf) != 0)
        Abortm("Undo", 'C', "cbgetr", "Desc");
    DescFileRec_T D;
    Unpack_Desc_Rec(DBuf, &D);
    // Ends the text inside the buffer even when the stored one fills it.
    D.Desc[sizeof D.Desc - 1] = '\0';
    return D.Desc;
}

// The position of an entry with exactly this record (description pointer
// aside) and description, or 0.
cbrpos_t Find_Entry(Register_T Reg, const std::vector<unsigned char> &Img, const std::string &Desc)
{
    // Searches by content, because a position noted when the step was recorded may no longer hold
    // after later inserts and deletes. It walks the whole file in the order of key 0, so the cost
    // grows with the number of entries.
    cbfile_t *F = File_Of(Reg);
    // Clearing the record cursor and aligning the key cursor to it makes the first cbkeynext below
    // start at the first key, wherever the cursor stood before.
    if (cbsetrcur(F, nullptr) != 0 || cbkeyalign(F, 0) != 0)
        return 0;
    unsigned char Buf[MAX_RECORD_LENGTH];
    for (;;) {
        if (cbkeynext(F, 0) != 0)
            return 0;
        cbrpos_t Pos = 0;
        cbgetrcur(F, &Pos);
        if (Pos == 0)
            return 0;
        if (cbgetr(F, Buf) != 0)
            return 0;
        // The record is compared first, so the description file is read just for records that
        // match. Of several identical entries with the same description the first is taken; they
        // differ in nothing the user entered.
        if (With_Desc_Ptr(Reg, Buf, 0) != Img)
            continue;
        Info_T Info;
        cbrpos_t Ptr;
        Rec_Info(Reg, Buf, &Info, &Ptr);
        if (Read_Desc(Info, Ptr) == Desc)
            return Pos;
    }
}

DescFileRec_T Desc_Rec(const std::string &Text)
{
    DescFileRec_T D;
    // Clears the bytes behind the text, so no leftover memory goes into the file with the record.
    std::memset(&D, 0, sizeof D);
    Copy_Text(D.Desc, Text.c_str(), sizeof D.Desc);
    return D;
}

// Changes one entry from image From (empty: absent) to image To; false when
// the entry From is not found.  *Pos receives the position of To.
bool Apply_Entry(Register_T Reg, const std::vector<unsigned char> &From, const std::string &FromDesc,
                 const std::vector<unsigned char> &To, const std::string &ToDesc, cbrpos_t *Pos)
{
    const char *FName = Store_Register_FName(Reg);
    // The running statement's count of later cleared entries follows.
    Statement_Note_Entry(Reg, From.empty() ? nullptr : From.data(), -1);
    // A changed entry is taken out with -1 and put back with +1; an added or deleted one has null
    // on the side where it does not exist.
    Statement_Note_Entry(Reg, To.empty() ? nullptr : To.data(), 1);
    cbrpos_t At = 0;
    Info_T OldInfo = 0;
    cbrpos_t OldPtr = 0;
    if (!From.empty()) {
        At = Find_Entry(Reg, From, FromDesc);
        if (At == 0)
            return false;
        // Read again from the file because From has its description pointer zeroed. The real
        // pointer is needed to replace or release the old description below.
        unsigned char Buf[MAX_RECORD_LENGTH];
        if (cbsetrcur(File_Of(Reg), &At) != 0 || cbgetr(File_Of(Reg), Buf) != 0)
            Abortm("Undo", 'C', "cbgetr", FName);
        Rec_Info(Reg, Buf, &OldInfo, &OldPtr);
    }
    if (To.empty()) {
        if (cbsetrcur(File_Of(Reg), &At) != 0 || cbdelcur(File_Of(Reg)) != 0)
            Abortm("Undo", 'C', "cbdelcur", FName);
        Flush(*Files, FName);
        // An empty text and a new info of 0, which lacks INFO_HASDESC, tell Update_Desc that no
        // description is to remain for the deleted entry.
        DescFileRec_T D = Desc_Rec("");
        cbrpos_t None = 0;
        Update_Desc(*Files, &D, OldInfo, 0, &OldPtr, &None);
        *Pos = 0;
        return true;
    }
    Info_T NewInfo;
    cbrpos_t Ignored;
    Rec_Info(Reg, To.data(), &NewInfo, &Ignored);
    DescFileRec_T D = Desc_Rec(ToDesc);
    cbrpos_t NewPtr = 0;
    // Comes before the record is written, because the record has to carry the pointer this call
    // returns in NewPtr. For an entry that did not exist there is no old pointer to pass.
    Update_Desc(*Files, &D, OldInfo, NewInfo, From.empty() ? nullptr : &OldPtr, &NewPtr);
    std::vector<unsigned char> Rec = With_Desc_Ptr(Reg, To.data(), NewPtr);
    cbfile_t *F = File_Of(Reg);
    if (From.empty()) {
        if (cbinsert(F, Rec.data()) != 0)
            Abortm("Undo", 'C', "cbinsert", FName);
    } else {
        // The changed entry is rewritten under the cursor, which is therefore set back to At
        // first.
        if (cbsetrcur(F, &At) != 0 || cbputr(F, Rec.data()) != 0)
            Abortm("Undo", 'C', "cbputr", FName);
    }
    if (cbsync(F) != 0)
        Abortm("Undo", 'C', "cbsync", FName);
    Flush(*Files, FName);
    // The cursor stands on the record just written. If its position cannot be read the change
    // still counts as made; Apply_Step then has no position to report.
    if (cbgetrcur(File_Of(Reg), Pos) != 0)
        *Pos = 0;
    return true;
}

template <typename Rec_T>
Rec_T **To_Array(const std::vector<Rec_T> &V)
{
    // One slot more than needed: an empty V still asks for some bytes, so null can be taken as out
    // of memory, and the last slot stays null. The caller owns the array and the separately
    // allocated records.
    auto **Arr = static_cast<Rec_T **>(std::calloc(V.size() + 1, sizeof(Rec_T *)));
    if (Arr == nullptr)
        Abortm("Undo", 'D', "calloc", "");
    for (size_t i = 0; i < V.size(); i++) {
        Arr[i] = static_cast<Rec_T *>(std::malloc(sizeof(Rec_T)));
        if (Arr[i] == nullptr)
            Abortm("Undo", 'D', "malloc", "");
        *Arr[i] = V[i];
    }
    return Arr;
}

// A total as it stands (Now) moved by what a step did to it (From -> To), in
// 64 bits; Totals_Fit checks that every one lands in range first.
int64_t Moved_Total64(int32_t Now, int32_t From, int32_t To)
{
    // Example: the step took a total from 500 to 200 and it now stands at 700, so it becomes 700 +
    // (200 - 500) = 400. Widening To before the subtraction keeps the difference from overflowing
    // 32 bits.
    return static_cast<int64_t>(Now) + (static_cast<int64_t>(To) - From);
}

int32_t Moved_Total(int32_t Now, int32_t From, int32_t To)
{
    // Keeps the low 32 bits, which are the exact value once Totals_Fit has accepted the step.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Moved_Total64(Now, From, To))));
}

// False when a total of an account the step changes would land beyond what
// it can hold; the step is then refused before anything is written.
bool Totals_Fit(const Tables_T &From, const Tables_T &To)
{
    for (unsigned i = 0; i < Files->NumAccounts; i++) {
        const AccountFileRec_T &C = *Files->AllAccounts[i];
        const AccountFileRec_T *F = Find_Account(From.Accounts, C);
        const AccountFileRec_T *T = Find_Account(To.Accounts, C);
        // Apply_Tables moves totals just for accounts found on both sides. One the step added or
        // removed, or does not know, is not moved and needs no check.
        if (F == nullptr || T == nullptr)
            continue;
        for (int64_t V : {Moved_Total64(C.Total1, F->Total1, T->Total1), Moved_Total64(C.Total2, F->Total2, T->Total2)})
            if (V < TOTAL_MIN || V > TOTAL_MAX)
                return false;
    }
    return true;
}

// The tables moved by the step From -> To: accounts and codes the step added
// or removed, fields it changed, and the totals by the difference it made.
void Apply_Tables(const Tables_T &From, const Tables_T &To)
{
    // Starts from the tables as they are now instead of copying To over them, so changes made
    // outside the step are kept.
    Tables_T Now = Snapshot();
    std::vector<AccountFileRec_T> Accts;
    for (const AccountFileRec_T &C : Now.Accounts) {
        const AccountFileRec_T *F = Find_Account(From.Accounts, C);
        const AccountFileRec_T *T = Find_Account(To.Accounts, C);
        // Known before the step and absent after it: the step removes this account, so it is left
        // out.
        if (F != nullptr && T == nullptr)
            continue;
        AccountFileRec_T R = C;
        if (F != nullptr && T != nullptr) {
            if (Account_Fields(*F) != Account_Fields(*T)) {
                R = *T;
                // Taking T whole would also bring its old totals; the live ones are put back, and
                // the lines below move them by the step's difference.
                R.Total1 = C.Total1, R.Total2 = C.Total2;
            }
            R.Total1 = Moved_Total(C.Total1, F->Total1, T->Total1);
            R.Total2 = Moved_Total(C.Total2, F->Total2, T->Total2);
        }
        Accts.push_back(R);
    }
    // Accounts the step brings back, with the totals they had in the snapshot. The second search
    // keeps out one that is on the list already.
    for (const AccountFileRec_T &T : To.Accounts)
        if (Find_Account(From.Accounts, T) == nullptr && Find_Account(Accts, T) == nullptr)
            Accts.push_back(T);
    // Accounts brought back were appended at the end; sorting restores the key order.
    std::stable_sort(Accts.begin(), Accts.end(),
                     [](const AccountFileRec_T &A, const AccountFileRec_T &B) { return Account_Cmp(&A, &B) < 0; });

    std::vector<ExpCodeFileRec_T> Codes;
    for (const ExpCodeFileRec_T &C : Now.Codes) {
        const ExpCodeFileRec_T *F = Find_Code(From.Codes, C);
        const ExpCodeFileRec_T *T = Find_Code(To.Codes, C);
        if (F != nullptr && T == nullptr)
            continue;
        // T cannot be null here when F is not, because the line above has skipped that case. A
        // code unknown to From stays as it is now.
        Codes.push_back(F != nullptr && Code_Fields(*F) != Code_Fields(*T) ? *T : C);
    }
    for (const ExpCodeFileRec_T &T : To.Codes)
        if (Find_Code(From.Codes, T) == nullptr && Find_Code(Codes, T) == nullptr)
            Codes.push_back(T);
    std::stable_sort(Codes.begin(), Codes.end(),
                     [](const ExpCodeFileRec_T &A, const ExpCodeFileRec_T &B) { return ExpCode_Cmp(&A, &B) < 0; });

    // The range is set just when the step changed it; otherwise the present one stays.
    if (!Same_Date(From.MinDate, To.MinDate) || !Same_Date(From.MaxDate, To.MaxDate)) {
        Settings_Set_Date_Range(*Files, To.MinDate, To.MaxDate);
    }

    // Accts and Codes hold their own copies, so the old tables can go now. From here until the
    // four assignments below are done, nothing may use the tables in Files.
    Free_Internal_Files(*Files);
    Files->AllAccounts = To_Array(Accts);
    // The counts are held in 8 bits, so a list must not exceed 255 records.
    Files->NumAccounts = static_cast<uint8_t>(Accts.size());
    Files->AllExpCodes = To_Array(Codes);
    Files->NumExpCodes = static_cast<uint8_t>(Codes.size());
    Store_Note_Live(*Files);
    // Comes last, when Files holds the complete new tables for the hook to write.
    Hooks.Write_Tables();
}

// An account the registers show, which a step must not take away.
bool Shown(const AccountFileRec_T &A)
{
    const char T = static_cast<char>(A.AccountType);
    const ShownAccounts_T S = Hooks.Shown();
    // Assets and liabilities share one register, and any type other than A, L or E is looked up in
    // the checks register. The type is compared as well as the number below, so asset 3 is not
    // taken for liability 3.
    const AccountRef_T R = (T == 'A' || T == 'L') ? S[Register_T::AssetLiab]
                           : (T == 'E')           ? S[Register_T::Expenses]
                                                  : S[Register_T::Checks];
    return R.Type == T && R.No == A.Account;
}

// 1 when the entry belongs to the account its register shows now.
bool In_Shown_Account(Register_T Reg, const std::vector<unsigned char> &Img)
{
    // Apply_Step reports the position of an entry just when this is true; entries of other
    // accounts are applied without being reported.
    const ShownAccounts_T S = Hooks.Shown();
    if (Reg == Register_T::Checks) {
        ChecksFileRec_T R;
        Unpack_Checks_Rec(Img.data(), &R);
        return Checks_Key_Account(&R.Key) == S[Register_T::Checks].No;
    }
    if (Reg == Register_T::Expenses) {
        ExpensesFileRec_T R;
        Unpack_Expenses_Rec(Img.data(), &R);
        return R.Key.Account == S[Register_T::Expenses].No;
    }
    OtherFileRec_T R;
    Unpack_Other_Rec(Img.data(), &R);
    switch (Reg) {
    // These entries share one record form, whose key holds a group instead of a plain account
    // number. The group is built for the shown account and the register's kind, then compared.
    case Register_T::AssetLiab: return R.Key.Group == Other_Group_AssLib(S[Register_T::AssetLiab].No);
    case Register_T::OtherEntries:
        return R.Key.Group == Other_Group_Checking(S[Register_T::OtherEntries].No, FCODE_OTHER);
    case Register_T::Deposits: return R.Key.Group == Other_Group_Checking(S[Register_T::Deposits].No, FCODE_DEPOSIT);
    default: return R.Key.Group == Other_Group_Checking(S[Register_T::Withdrawals].No, FCODE_WITHDRAW);
    }
}

// Applies S forwards, or backwards with Back. The refusals of an ordinary step come before its
// first write. *What receives the step's description, or the reason when it is refused.
UndoResult_T Apply_Step(const Step_T &S, bool Back, std::string *What, Register_T *Reg, uint32_t *Pos)
{
    *What = Describe(S);
    *Reg = Register_T::Checks;
    *Pos = 0;
    if (S.Restore) {
        std::string Safety, Err;
        // While this is set, Undo_Note_Restore and Undo_Step_Begin return at once, so the restore
        // does not enter itself in the history.
        Applying = true;
        bool Ok = Hooks.Restore(Back ? S.Safety : S.Chosen, &Safety, &Err);
        Applying = false;
        if (!Ok) {
            *What = Err;
            return UNDO_REFUSED;
        }
        // Done here because Undo_Note_Restore, which does it for a restore the user asks for,
        // returns early while Applying is set.
        Auto_Backup_Note_Change(*Files);
        return UNDO_REOPENED;
    }
    // From is the state the step is expected to have left, To the one wanted: undoing goes from
    // After to Before.
    const Tables_T &From = Back ? S.After : S.Before;
    const Tables_T &To = Back ? S.Before : S.After;
    // Looks for accounts the step would remove. Removing a shown one would leave its register
    // without an account.
    for (const AccountFileRec_T &A : From.Accounts)
        if (Find_Account(To.Accounts, A) == nullptr && Shown(A)) {
            *What = std::string("account ") + A.ShortDesc + " is shown in the registers";
            return UNDO_REFUSED;
        }
    if (!Totals_Fit(From, To)) {
        *What = "a total of an account would go beyond what it can hold (-21474836.48 to 21474836.47)";
        return UNDO_REFUSED;
    }
    // Every entry the step left must still be there.
    for (const EntryChange_T &E : S.Entries) {
        const std::vector<unsigned char> &F = Back ? E.New : E.Old;
        // An empty image is an entry still to be inserted, so there is nothing to look for.
        // Checking before the first write lets the step be refused instead of breaking off half
        // done.
        if (!F.empty() && Find_Entry(E.Reg, F, Back ? E.NewDesc : E.OldDesc) == 0) {
            *What = Entry_Name(E) + " is not on file";
            return UNDO_REFUSED;
        }
    }
    Applying = true;
    {
        // Op lives in this inner block, so its destructor runs before Applying is cleared and
        // recording is still held off then.
        const Store_Op_T Op(*Files);
        const size_t N = S.Entries.size();
        for (size_t k = 0; k < N; k++) {
            // Undoing takes the changes last first: with three entries, k = 0 picks index 2.
            const EntryChange_T &E = S.Entries[Back ? N - 1 - k : k];
            cbrpos_t P = 0;
            bool Ok = Back ? Apply_Entry(E.Reg, E.New, E.NewDesc, E.Old, E.OldDesc, &P)
                           : Apply_Entry(E.Reg, E.Old, E.OldDesc, E.New, E.NewDesc, &P);
            // The search above found the entry, so a miss here means the data do not agree with
            // the history, and the operation cannot simply be refused any more.
            if (!Ok)
                Abortm("Undo", 'L', "entry not found", "");
            // The image now on file. P is 0 after a deletion; if several entries qualify, the last
            // one applied is reported.
            const std::vector<unsigned char> &Put = Back ? E.Old : E.New;
            if (P != 0 && In_Shown_Account(E.Reg, Put)) {
                *Reg = E.Reg;
                *Pos = P;
            }
        }
        // Apply_Entry does not work out any totals; they are moved here by the difference between
        // the snapshots.
        Apply_Tables(From, To);
        const size_t M = S.Own.size();
        for (size_t k = 0; k < M; k++) {
            // The order matters when one file was written twice in a step: for X to Y and then Y
            // to Z, undoing writes Y and then X, so the first content is what remains.
            const OwnChange_T &O = S.Own[Back ? M - 1 - k : k];
            Own_File_Write(*Files, *O.Info, Back ? O.Old : O.New);
        }
    }
    Applying = false;
    return UNDO_DONE;
}

}  // namespace

// A null AllFiles disarms the history and drops the hooks. Otherwise the pointer is kept, so the
// object must stay alive until the next arming or disarming.
void Undo_Arm(AllFiles_T *AllFiles, UndoHooks_T H)
{
    Hooks = AllFiles != nullptr ? std::move(H) : UndoHooks_T{};
    Files = AllFiles;
    Undo_Forget();
}

void Undo_Opened(const AllFiles_T *AllFiles)
{
    // Opening the armed object again keeps the history; another object ends it, since the steps
    // describe entries of the first.
    if (AllFiles != Files) {
        Hooks = UndoHooks_T{};
        Files = nullptr;
        Undo_Forget();
    }
}

// Leaves Hooks and Files in place, so recording can go on afterwards. A step open at this moment
// is dropped, and its Undo_Step_End then does nothing.
void Undo_Forget()
{
    Done.clear();
    Undone.clear();
    Recording = false;
    Changed = false;
}

void Undo_Step_Begin()
{
    // Writes made by an undo or redo must not become steps themselves, and Snapshot needs loaded
    // tables. When this returns, the notes and the end that follow are ignored, unless a step is
    // already open.
    if (Files == nullptr || Applying || Files->AllAccounts == nullptr)
        return;
    // A second begin without an end discards what was noted so far.
    Cur = Step_T{};
    Cur.Before = Snapshot();
    Recording = true;
}

void Undo_Label(const char *What)
{
    if (Recording)
        Cur.What = What;
}

void Undo_Note_Entry(Register_T Reg, const unsigned char *Old, const char *OldDesc, const unsigned char *New,
                     const char *NewDesc)
{
    if (!Recording)
        return;
    EntryChange_T E;
    E.Reg = Reg;
    // A null image means that the entry does not exist on that side. A non-null one needs a
    // non-null description, as it is turned into a string.
    if (Old != nullptr) {
        E.Old = With_Desc_Ptr(Reg, Old, 0);
        E.OldDesc = OldDesc;
    }
    if (New != nullptr) {
        E.New = With_Desc_Ptr(Reg, New, 0);
        E.NewDesc = NewDesc;
    }
    Cur.Entries.push_back(E);
}

void Undo_Note_Own_File(const OwnFileInfo_T &Info, const std::vector<uint8_t> &Old, const std::vector<uint8_t> &New)
{
    if (Recording)
        Cur.Own.push_back(OwnChange_T{&Info, Old, New});
}

void Undo_Step_End()
{
    if (!Recording)
        return;
    Recording = false;
    Cur.After = Snapshot();
    // An operation that changed nothing leaves no step, and the steps waiting for redo survive it.
    if (Cur.Entries.empty() && Cur.Own.empty() && Same_Tables(Cur.Before, Cur.After))
        return;
    Done.push_back(std::move(Cur));
    // The undone steps led on from a state that this change has replaced.
    Undone.clear();
    Changed = true;
}

void Undo_Note_Restore(const std::string &Safety, const std::string &Chosen)
{
    if (Files == nullptr || Applying)
        return;
    Step_T S;
    S.Restore = true;
    S.Safety = Safety;
    S.Chosen = Chosen;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is used;
    // "A/B" gives "B".
    S.What = "restore from backup " + Chosen.substr(Chosen.find_last_of('/') + 1);
    Done.push_back(S);
    Undone.clear();
    Changed = true;
    // The restored set is marked for the run's automatic backup.
    Auto_Backup_Note_Change(*Files);
}

int Undo_Next_Is_Restore(int Redo)
{
    // A nonzero Redo asks about the next step to redo, zero about the next one to undo.
    const std::vector<Step_T> &V = Redo ? Undone : Done;
    return !V.empty() && V.back().Restore ? 1 : 0;
}

int Undo_Can_Undo()
{
    return Done.empty() ? 0 : 1;
}
int Undo_Can_Redo()
{
    return Undone.empty() ? 0 : 1;
}
int Undo_Anything_Changed()
{
    return Changed ? 1 : 0;
}

UndoResult_T Undo_Undo(std::string *What, Register_T *Reg, uint32_t *Pos)
{
    if (Done.empty() || Files == nullptr)
        return UNDO_NONE;
    // The step stays in Done while it is applied, as it is passed by reference. If it is refused
    // it remains the next one to undo and can be tried again.
    UndoResult_T R = Apply_Step(Done.back(), true, What, Reg, Pos);
    if (R == UNDO_DONE || R == UNDO_REOPENED) {
        Undone.push_back(std::move(Done.back()));
        Done.pop_back();
    }
    return R;
}

UndoResult_T Undo_Redo(std::string *What, Register_T *Reg, uint32_t *Pos)
{
    if (Undone.empty() || Files == nullptr)
        return UNDO_NONE;
    UndoResult_T R = Apply_Step(Undone.back(), false, What, Reg, Pos);
    if (R == UNDO_DONE || R == UNDO_REOPENED) {
        // Moved back directly, not through Undo_Step_End, so the other undone steps stay available
        // for redo.
        Done.push_back(std::move(Undone.back()));
        Undone.pop_back();
    }
    return R;
}
