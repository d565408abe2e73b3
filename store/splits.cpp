// The split lines of the entries, DATA.DIR/QZRSPLIT.DAT; see splits.h.
#include "store/splits.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "store/fileio.h"
#include "store/prefs.h"
#include "store/regfile.h"
#include "store/undo.h"
#include "types/dates.h"
#include "types/filerecs.h"

namespace {

// The lines in memory by the key of their entry, and the payload the file
// holds now (what an undo puts back).
std::unordered_map<std::string, SplitLines_T> Lines_By_Key;
// Stands for the same contents as Lines_By_Key. Write_Map compares a new payload with it to skip
// writes that change nothing, and Splits_All parses it to get the entries back.
std::vector<uint8_t> Payload_Now;
// The register, account, date and amount of every entry with lines: most
// entries have none, and this answers for them before a key is built.
std::unordered_set<uint64_t> Quick;
// While false the map is empty, and Splits_Set, Splits_Rename_Code and Splits_Entry_Written change
// nothing, so the file stays as it was found.
bool Writable = true;  // false: the file could not be read whole
// Set around Own_File_Write in Write_Map, so that Splits_File_Written does not parse the payload
// again or replace Payload_Now before the undo note is made.
bool Writing = false;  // our own write: the map is already in step
// Kept apart from Staged because an empty staged list has a meaning of its own: the next entry
// written loses its lines.
bool Have_Staged = false;
SplitLines_T Staged;
// Counts expense records added or removed by posting. It is not set back by a load or a forget, so
// compare two readings of it.
unsigned Posting_Changes = 0;

// Cuts at 255 bytes, the most the length byte can tell. Since keys are built with the same cut, an
// entry with a longer text still finds its lines after a reload.
void Put_Text(std::string &B, const std::string &S)
{
    const size_t N = std::min<size_t>(S.size(), 255);
    B.push_back(static_cast<char>(N));
    B.append(S, 0, N);
}

// Lowest byte first: 0x01020304 goes out as 04 03 02 01.
void Put32(std::string &B, uint32_t V)
{
    for (int I = 0; I < 4; ++I)
        B.push_back(static_cast<char>(V >> (8 * I)));
}

// The key of an entry: its fields as the file packs them.
std::string Key_Of(const Entry_T &E)
{
    // The bytes are register 0, account 1, year 2, month 3, day 4, cents 5 to 8, void 9, cleared
    // 10, check number 11 to 14, then three texts with their lengths. Put_Set writes the key to
    // the file as it is, so Splits_Parse and Quick_Of_Key depend on this order. The record's
    // position is not in it: two entries alike in every field share one key and one set of lines.
    std::string K;
    K.reserve(24 + E.Codes.size() + E.Payee.size() + E.Desc.size());
    K.push_back(static_cast<char>(E.Id.Reg));
    K.push_back(static_cast<char>(E.Account.No));
    K.push_back(static_cast<char>(E.Year));
    K.push_back(static_cast<char>(E.Month));
    K.push_back(static_cast<char>(E.Day));
    Put32(K, static_cast<uint32_t>(static_cast<int32_t>(E.Cents)));
    K.push_back(E.Void ? 1 : 0);
    K.push_back(E.Cleared ? 1 : 0);
    Put32(K, E.CheckNo);
    Put_Text(K, E.Codes);
    Put_Text(K, E.Payee);
    Put_Text(K, E.Desc);
    return K;
}

// Packs the register into bits 56 to 58, the account into 48 to 55, the year into 41 to 47, the
// month into 37 to 40, the day into 32 to 36 and the cents below. Different entries may give the
// same number, which costs only a key lookup; equal fields always give equal numbers, so an entry
// with lines is not missed.
uint64_t Quick_Of(const Entry_T &E)
{
    return static_cast<uint64_t>(static_cast<uint8_t>(E.Id.Reg) & 7) << 56 | static_cast<uint64_t>(E.Account.No) << 48 |
           static_cast<uint64_t>(E.Year & 0x7F) << 41 | static_cast<uint64_t>(E.Month & 0xF) << 37 |
           static_cast<uint64_t>(E.Day & 0x1F) << 32 | static_cast<uint32_t>(static_cast<int32_t>(E.Cents));
}

// The same from a key (Key_Of's first bytes).
uint64_t Quick_Of_Key(const std::string &K)
{
    Entry_T E;
    E.Id.Reg = static_cast<Register_T>(K[0]);
    E.Account.No = static_cast<uint8_t>(K[1]);
    E.Year = static_cast<uint8_t>(K[2]), E.Month = static_cast<uint8_t>(K[3]), E.Day = static_cast<uint8_t>(K[4]);
    // The cents start at byte 5, after the five single bytes, and get their sign back in the cast.
    E.Cents = static_cast<int32_t>(Own_Get32(reinterpret_cast<const uint8_t *>(K.data() + 5)));
    return Quick_Of(E);
}

// The lines in memory become M.
void Set_Map(std::unordered_map<std::string, SplitLines_T> M)
{
    // Lines_By_Key and Quick must change together, or Splits_Find would miss entries; replace the
    // map only through here. Pointers from Splits_Find into the old map end here.
    Lines_By_Key = std::move(M);
    Quick.clear();
    for (const auto &KV : Lines_By_Key)
        Quick.insert(Quick_Of_Key(KV.first));
}

using Reader_T = Own_Reader_T;

// Writes one set as Splits_Parse reads it: the key, a count byte, then code, cents and memo of
// each line.
void Put_Set(std::vector<uint8_t> &P, const std::string &Key, const SplitLines_T &Lines)
{
    P.insert(P.end(), Key.begin(), Key.end());
    P.push_back(static_cast<uint8_t>(Lines.size()));
    for (const SplitLine_T &L : Lines) {
        P.push_back(static_cast<uint8_t>(L.Code));
        Own_Put32(P, static_cast<uint32_t>(static_cast<int32_t>(L.Cents)));
        const size_t N = std::min<size_t>(L.Memo.size(), 255);
        P.push_back(static_cast<uint8_t>(N));
        P.insert(P.end(), L.Memo.begin(), L.Memo.begin() + static_cast<std::ptrdiff_t>(N));
    }
}

// The map's payload, the entries in key order so that equal contents give
// equal files.
std::vector<uint8_t> Pack_Map(const std::unordered_map<std::string, SplitLines_T> &M)
{
    std::vector<const std::string *> Keys;
    Keys.reserve(M.size());
    for (const auto &KV : M)
        Keys.push_back(&KV.first);
    // Sorts pointers to the map's own keys, which saves copying them. An unordered map has no
    // fixed order, so without the sort the comparison in Write_Map could see a change where there
    // is none.
    std::sort(Keys.begin(), Keys.end(), [](const std::string *A, const std::string *B) { return *A < *B; });
    std::vector<uint8_t> P;
    Own_Put32(P, static_cast<uint32_t>(M.size()));
    for (const std::string *K : Keys)
        Put_Set(P, *K, M.at(*K));
    return P;
}

// Keys are built anew from the parsed entries. If two sets have the same key the later one wins;
// Splits_Check reports such a pair.
bool Parse_Map(const std::vector<uint8_t> &P, std::unordered_map<std::string, SplitLines_T> &M)
{
    std::vector<SplitSet_T> Sets;
    M.clear();
    if (!Splits_Parse(P, Sets))
        return false;
    for (SplitSet_T &S : Sets)
        M[Key_Of(S.Entry)] = std::move(S.Lines);
    return true;
}

// Writes the map New in place of the one in memory, in the data operation
// under way (or one of its own), noted for undo.
void Write_Map(AllFiles_T &AllFiles, std::unordered_map<std::string, SplitLines_T> New)
{
    std::vector<uint8_t> P = Pack_Map(New);
    // Equal bytes mean equal contents, so neither the file nor the undo history is touched.
    if (P == Payload_Now)
        return;
    const Store_Op_T Op(AllFiles);
    Writing = true;
    Own_File_Write(AllFiles, SplitFile, P);
    Writing = false;
    // Needs the old Payload_Now, so it must come before the move below.
    Undo_Note_Own_File(SplitFile, Payload_Now, P);
    Payload_Now = std::move(P);
    Set_Map(std::move(New));
}

// The entry of a packed record with its description, as the ledger reads it.
Entry_T Entry_Of_Rec(Register_T Reg, const unsigned char *Rec, const char *Desc)
{
    // The position 0 and the type 'A' do not matter here, as neither is part of the key.
    Entry_T E = Store_Unpack_Entry(Reg, 0, Rec, 'A');
    if ((Register_Rec_Info(Reg, Rec) & INFO_HASDESC) && Desc != nullptr)
        E.Desc = Desc;
    return E;
}

// Whether a date lies in the expense date range, which the expense totals
// cover.
bool In_Range(const FileDate_T &D)
{
    // Both ends of the range count as inside.
    return !Date_Before(D, CurSettingsRecord.MinExpDate) && !Date_Before(CurSettingsRecord.MaxExpDate, D);
}

// Inserting or deleting a record leaves the account's totals alone, so each posting is added (Sign
// 1) or taken back (Sign -1) here. Dates outside the expense range are not in the totals and are
// passed over.
void Post_Totals(AllFiles_T &AllFiles, const Entry_T &X, int Sign)
{
    if (!In_Range(Entry_Date(X)))
        return;
    int64_t D[2];
    Register_Effect(Register_T::Expenses, static_cast<int32_t>(X.Cents), X.Cleared, D);
    Store_Add_Account_Totals(AllFiles, X.Account, Sign * D[0], Sign * D[1]);
}

void Post_Add(AllFiles_T &AllFiles, const Entry_T &X)
{
    unsigned char Rec[REG_REC_MAX] = {};
    // An amount that does not fit the record is not posted, and the totals and the counter stay
    // unchanged with it.
    if (!Store_Pack_Entry(X, Rec))
        return;
    Store_Insert_Register_Rec(AllFiles, Register_T::Expenses, Rec, X.Desc.c_str());
    Post_Totals(AllFiles, X, 1);
    Posting_Changes++;
}

// Finds the posting by its contents, since its position is not kept with the lines. The walk
// covers the one date and stops at the first match. If the record has been changed by hand nothing
// matches, and record and totals are left alone.
void Post_Remove(AllFiles_T &AllFiles, const Entry_T &X)
{
    cbrpos_t Found = 0;
    Store_Walk_Register(AllFiles, Register_T::Expenses, X.Account.No, Entry_Date(X), Entry_Date(X),
                        [&](cbrpos_t Pos, const unsigned char *Rec) {
                            Entry_T Y = Store_Unpack_Entry(Register_T::Expenses, Pos, Rec, 'A');
                            Store_Entry_Desc(AllFiles, Register_T::Expenses, Rec, &Y);
                            if (Y.Cents == X.Cents && Y.Cleared == X.Cleared && Y.CheckNo == X.CheckNo &&
                                Y.Desc == X.Desc && Y.Year == X.Year && Y.Month == X.Month && Y.Day == X.Day)
                                Found = Pos;
                            // A Found of 0 means no match yet. The delete waits until the walk is
                            // over, as nothing may be written during it.
                            return Found == 0;
                        });
    if (Found == 0)
        return;
    Store_Delete_Register_Rec(AllFiles, Register_T::Expenses, Found);
    Post_Totals(AllFiles, X, -1);
    Posting_Changes++;
}

// Takes the postings of (Old, Had) out and puts those of (New, Lines) in.
void Post_Step(AllFiles_T &AllFiles, const Entry_T *Old, const SplitLines_T *Had, const Entry_T *New,
               const SplitLines_T *Lines)
{
    // Compares what the old lines post with what the new ones do. When lines of 3000 and 2000
    // cents become 3000 and 2000 under another code for the second, the 3000 posting cancels out
    // and only the 2000 one is removed and added again.
    std::vector<Entry_T> Out, In;
    if (Old != nullptr && Had != nullptr)
        Out = Splits_Postings(AllFiles, *Old, *Had);
    if (New != nullptr && Lines != nullptr)
        In = Splits_Postings(AllFiles, *New, *Lines);
    // Postings that stay as they are are left alone.
    auto Same = [](const Entry_T &A, const Entry_T &B) {
        // The cleared flag is not compared because Splits_Postings sets it on every posting.
        return A.Account.No == B.Account.No && A.Year == B.Year && A.Month == B.Month && A.Day == B.Day &&
               A.Cents == B.Cents && A.CheckNo == B.CheckNo && A.Desc == B.Desc;
    };
    for (size_t I = 0; I < Out.size();) {
        auto It = std::find_if(In.begin(), In.end(), [&](const Entry_T &X) { return Same(X, Out[I]); });
        if (It != In.end()) {
            In.erase(It);
            Out.erase(Out.begin() + static_cast<std::ptrdiff_t>(I));
        } else {
            ++I;
        }
    }
    for (const Entry_T &X : Out)
        Post_Remove(AllFiles, X);
    for (const Entry_T &X : In)
        Post_Add(AllFiles, X);
}

}  // namespace

bool Splits_Post_On()
{
    return Pref_Get_Int(SPLIT_POST_PREF, 0) != 0;
}

unsigned Splits_Posting_Changes()
{
    return Posting_Changes;
}

std::vector<Entry_T> Splits_Postings(AllFiles_T &AllFiles, const Entry_T &E, const SplitLines_T &Lines)
{
    std::vector<Entry_T> Out;
    // A void entry posts nothing, so voiding one takes its earlier postings out through Post_Step.
    if (E.Void)
        return Out;
    const bool Money_Out = E.Id.Reg == Register_T::Checks || E.Id.Reg == Register_T::Withdrawals;
    for (const SplitLine_T &L : Lines) {
        // The first expense account with the line's code is used; a line whose code has no expense
        // account posts nothing.
        int Account = -1;
        for (unsigned I = 0; I < AllFiles.NumAccounts && Account < 0; ++I) {
            const AccountFileRec_T &A = *AllFiles.AllAccounts[I];
            if (A.AccountType == 'E' && A.ExpCode == L.Code)
                Account = A.Account;
        }
        if (Account < 0)
            continue;
        Entry_T X;
        X.Id.Reg = Register_T::Expenses;
        X.Account = {'E', static_cast<uint8_t>(Account)};
        X.Year = E.Year, X.Month = E.Month, X.Day = E.Day;
        // Expenses count money spent as positive. A check line of 2500 posts 2500, while a deposit
        // line of 2500 posts -2500 and lowers the expenses.
        X.Cents = Money_Out ? L.Cents : -L.Cents;
        X.Cleared = true;
        X.CheckNo = E.Id.Reg == Register_T::Checks && Account == E.Account.No ? E.CheckNo : 0;
        // The memo comes first, then the payee, then the entry's description. Post_Remove compares
        // this text exactly with the one on file, so a change to the choice, the trimming or the
        // cut would leave earlier postings unmatched.
        std::string D = !L.Memo.empty() ? L.Memo : !E.Payee.empty() ? E.Payee : E.Desc;
        while (!D.empty() && D.back() == ' ')
            D.pop_back();
        if (D.size() > sizeof(DescFileRec_T::Desc) - 1)
            D.resize(sizeof(DescFileRec_T::Desc) - 1);
        X.Desc = Is_Blank_Text(D.c_str()) ? "" : D;
        Out.push_back(std::move(X));
    }
    return Out;
}

// Keeps the order and any duplicates of Sets, unlike Pack_Map, which sorts and has one set for
// each key.
std::vector<uint8_t> Splits_Pack(const std::vector<SplitSet_T> &Sets)
{
    std::vector<uint8_t> P;
    Own_Put32(P, static_cast<uint32_t>(Sets.size()));
    for (const SplitSet_T &S : Sets)
        Put_Set(P, Key_Of(S.Entry), S.Lines);
    return P;
}

// An empty payload is a valid empty list. On false, Sets may hold the sets read before the
// failure, so use it only after true.
bool Splits_Parse(const std::vector<uint8_t> &Payload, std::vector<SplitSet_T> &Sets)
{
    Sets.clear();
    if (Payload.empty())
        return true;
    Reader_T R{Payload};
    uint32_t Count;
    if (!R.Word(&Count))
        return false;
    for (uint32_t I = 0; I < Count; ++I) {
        SplitSet_T S;
        Entry_T &E = S.Entry;
        uint8_t Reg, No, Void, Cleared, N;
        uint32_t Cents, CheckNo;
        if (!R.Byte(&Reg) || !R.Byte(&No) || !R.Byte(&E.Year) || !R.Byte(&E.Month) || !R.Byte(&E.Day) ||
            !R.Word(&Cents) || !R.Byte(&Void) || !R.Byte(&Cleared) || !R.Word(&CheckNo) || !R.Text(&E.Codes) ||
            !R.Text(&E.Payee) || !R.Text(&E.Desc) || !R.Byte(&N))
            return false;
        // The register must be a known number before it is cast and asked about, which the order
        // of these tests ensures.
        if (Reg > static_cast<uint8_t>(Register_T::Expenses) || !Split_Register(static_cast<Register_T>(Reg)) ||
            Void > 1 || Cleared > 1)
            return false;
        E.Id.Reg = static_cast<Register_T>(Reg);
        // The file holds only the account number; split entries belong to checking accounts, so
        // the type is filled in.
        E.Account = {'C', No};
        E.Cents = static_cast<int32_t>(Cents);
        E.Void = Void != 0;
        E.Cleared = Cleared != 0;
        E.CheckNo = CheckNo;
        for (uint8_t J = 0; J < N; ++J) {
            SplitLine_T L;
            uint8_t Code;
            uint32_t C;
            if (!R.Byte(&Code) || !R.Word(&C) || !R.Text(&L.Memo))
                return false;
            L.Code = static_cast<char>(Code);
            L.Cents = static_cast<int32_t>(C);
            S.Lines.push_back(std::move(L));
        }
        Sets.push_back(std::move(S));
    }
    return R.At == Payload.size();
}

void Splits_Load()
{
    std::vector<uint8_t> P;
    const OwnResult_T R = Own_File_Read(SplitFile, P);
    Lines_By_Key.clear();
    Payload_Now.clear();
    std::unordered_map<std::string, SplitLines_T> M;
    // An absent file gives an empty, writable map; one that does not read or parse gives an empty
    // map that is never written.
    Writable = R == OWN_ABSENT || (R == OWN_OK && Parse_Map(P, M));
    Set_Map(Writable ? std::move(M) : std::unordered_map<std::string, SplitLines_T>{});
    if (Writable)
        Payload_Now = std::move(P);
    Have_Staged = false;
    Staged.clear();
}

// Returns to the state of no data set: nothing in memory, nothing staged, and writable again.
void Splits_Forget()
{
    Set_Map({});
    Payload_Now.clear();
    Writable = true;
    Have_Staged = false;
    Staged.clear();
}

const SplitLines_T *Splits_Find(const Entry_T &E)
{
    // The cheap tests come first, so that most entries are answered without building a key.
    if (Lines_By_Key.empty() || !Split_Register(E.Id.Reg) || Quick.find(Quick_Of(E)) == Quick.end())
        return nullptr;
    auto It = Lines_By_Key.find(Key_Of(E));
    return It == Lines_By_Key.end() ? nullptr : &It->second;
}

// Reads the record with its description, because the key includes the description; position 0
// stands for no record.
const SplitLines_T *Splits_Of_Record(AllFiles_T &AllFiles, Register_T Reg, uint32_t Pos)
{
    unsigned char Rec[REG_REC_MAX];
    if (Lines_By_Key.empty() || !Split_Register(Reg) || Pos == 0 || !Store_Read_Register_Rec(AllFiles, Reg, Pos, Rec))
        return nullptr;
    Entry_T E = Store_Unpack_Entry(Reg, Pos, Rec, 'A');
    Store_Entry_Desc(AllFiles, Reg, Rec, &E);
    return Splits_Find(E);
}

bool Splits_Use_Code(char Code)
{
    for (const auto &KV : Lines_By_Key)
        for (const SplitLine_T &L : KV.second)
            if (L.Code == Code)
                return true;
    return false;
}

// Changes a copy, so that Write_Map can compare and note the old contents for undo. The keys stay
// the same, and no posting is moved here.
void Splits_Rename_Code(AllFiles_T &AllFiles, char From, char To)
{
    if (From == To || !Splits_Use_Code(From) || !Writable || Store_Read_Only() != 0)
        return;
    std::unordered_map<std::string, SplitLines_T> Map = Lines_By_Key;
    for (auto &KV : Map)
        for (SplitLine_T &L : KV.second)
            if (L.Code == From)
                L.Code = To;
    Write_Map(AllFiles, std::move(Map));
}

// The map has only packed keys, so the entries are read back from the payload.
std::vector<SplitSet_T> Splits_All()
{
    std::vector<SplitSet_T> Sets;
    (void)Splits_Parse(Payload_Now, Sets);
    return Sets;
}

bool Splits_Any()
{
    return !Lines_By_Key.empty();
}

SplitVerdict_T Splits_Set(AllFiles_T &AllFiles, const Entry_T &E, const SplitLines_T &Lines, bool *Refused)
{
    if (Refused != nullptr)
        *Refused = false;
    if (!Writable || Store_Read_Only() != 0 || !Split_Register(E.Id.Reg)) {
        if (Refused != nullptr)
            *Refused = true;
        // A refusal also returns Void, so only *Refused tells it from a void entry.
        return SplitVerdict_T::Void;
    }
    const SplitVerdict_T V = Split_Check(E.Cents, E.Void, Lines);
    if (V != SplitVerdict_T::Ok)
        return V;
    std::unordered_map<std::string, SplitLines_T> New = Lines_By_Key;
    auto It = New.find(Key_Of(E));
    const bool Had = It != New.end();
    // Copied before the map changes, because the erase or the assignment below destroys the lines
    // Post_Step must take out.
    const SplitLines_T Before = Had ? It->second : SplitLines_T{};
    if (Lines.empty())
        New.erase(Key_Of(E));
    else
        New[Key_Of(E)] = Lines;
    // Holds one operation open over the lines and their postings, so that they are stored
    // together.
    const Store_Op_T Op(AllFiles);
    Write_Map(AllFiles, std::move(New));
    if (Splits_Post_On())
        Post_Step(AllFiles, &E, Had ? &Before : nullptr, &E, &Lines);
    return V;
}

// Holds the lines for the next entry written in a split register; Splits_Entry_Written takes them
// once and clears them.
void Splits_Stage(const SplitLines_T &Lines)
{
    Staged = Lines;
    Have_Staged = true;
}

void Splits_Unstage()
{
    Staged.clear();
    Have_Staged = false;
}

bool Splits_Staged()
{
    return Have_Staged;
}

namespace {

// How many entries of the register hold exactly the key of E.
int Count_Alike(AllFiles_T &AllFiles, const Entry_T &E)
{
    const std::string Key = Key_Of(E);
    int N = 0;
    Store_Walk_Register(AllFiles, E.Id.Reg, E.Account.No, Entry_Date(E), Entry_Date(E),
                        [&](cbrpos_t Pos, const unsigned char *Rec) {
                            Entry_T X = Store_Unpack_Entry(E.Id.Reg, Pos, Rec, 'A');
                            Store_Entry_Desc(AllFiles, E.Id.Reg, Rec, &X);
                            // Compares whole keys, as the walk returns every entry of that date.
                            N += Key_Of(X) == Key ? 1 : 0;
                            return true;
                        });
    return N;
}

}  // namespace

// Carries the lines along when a record changes: Old is null for a new entry, New for a deleted
// one. Lines are chosen, the map is rebuilt, and the postings follow. The caller must hold the
// data operation open, because Post_Step writes records after the one in Write_Map has ended.
void Splits_Entry_Written(AllFiles_T &AllFiles, Register_T Reg, const unsigned char *Old, const char *OldDesc,
                          const unsigned char *New, const char *NewDesc, uint32_t Pos)
{
    if (!Split_Register(Reg) || (Lines_By_Key.empty() && !Have_Staged) || !Writable || Store_Read_Only() != 0)
        return;
    Entry_T O, E;
    std::string OldKey, NewKey;
    const SplitLines_T *Had = nullptr, *Shared = nullptr;
    if (Old != nullptr) {
        O = Entry_Of_Rec(Reg, Old, OldDesc);
        OldKey = Key_Of(O);
        auto It = Lines_By_Key.find(OldKey);
        if (It != Lines_By_Key.end())
            Had = &It->second;
    }
    if (New != nullptr) {
        E = Entry_Of_Rec(Reg, New, NewDesc);
        NewKey = Key_Of(E);
        auto It = Lines_By_Key.find(NewKey);
        if (It != Lines_By_Key.end())
            Shared = &It->second;
    }
    // An entry now alike with one that has lines shares them.
    if (Had == nullptr && !Have_Staged && (Shared == nullptr || OldKey == NewKey))
        return;
    const SplitLines_T Before = Had != nullptr ? *Had : SplitLines_T{};
    // Staged lines win over the entry's former ones, and those over the lines of an entry now
    // alike. Copies are taken because Write_Map replaces the map that Had and Shared point into.
    SplitLines_T Lines = Have_Staged ? Staged : Had != nullptr ? *Had : *Shared;
    Splits_Unstage();
    std::unordered_map<std::string, SplitLines_T> Map = Lines_By_Key;
    // The old contents keep their lines while another entry alike in every
    // field remains (the deleted one is still on file here).
    if (Had != nullptr && OldKey != NewKey) {
        // A check is alone with its number.
        const int Left = Reg == Register_T::Checks ? 0 : Count_Alike(AllFiles, O) - (New == nullptr ? 1 : 0);
        // The walk in Count_Alike leaves the file's cursor null, so the record just written is
        // made current again.
        if (New != nullptr && Reg != Register_T::Checks)
            Store_Reg_Set(AllFiles, Reg, Pos);
        // Of two deposits alike, deleting one counts 2 - 1 = 1 and the lines stay. After a change
        // the file no longer holds the old contents, so nothing is subtracted.
        if (Left <= 0)
            Map.erase(OldKey);
    }
    if (New != nullptr) {
        // Lines that no longer add up to the entry's amount (changed
        // elsewhere than in its form, or voided) are dropped: the entry
        // then counts under its first code.
        if (Lines.empty() || Split_Check(E.Cents, E.Void, Lines) != SplitVerdict_T::Ok)
            Lines.clear();
        if (Lines.empty())
            Map.erase(NewKey);
        else
            Map[NewKey] = Lines;
    }
    Write_Map(AllFiles, std::move(Map));
    if (Splits_Post_On())
        Post_Step(AllFiles, Old != nullptr ? &O : nullptr, Had != nullptr ? &Before : nullptr,
                  New != nullptr ? &E : nullptr, &Lines);
}

void Splits_File_Written(const std::vector<uint8_t> &Payload)
{
    // Write_Map has the new map at hand and sets it itself.
    if (Writing)
        return;
    std::unordered_map<std::string, SplitLines_T> M;
    // A payload that does not parse leaves both the map and Payload_Now as they were.
    if (Parse_Map(Payload, M)) {
        Set_Map(std::move(M));
        Payload_Now = Payload;
    }
}

// Checks the file itself, not the map, since the map would hide sets listed twice. One walk over
// the records counts the entries for each key, then each set is judged.
std::string Splits_Check(const std::string &Codes, const SplitWalk_T &Walk, const SplitDesc_T &Desc)
{
    std::vector<uint8_t> P;
    const OwnResult_T R = Own_File_Read(SplitFile, P);
    if (R == OWN_ABSENT)
        return "ok";
    if (R != OWN_OK)
        return Own_File_Check(SplitFile);
    std::vector<SplitSet_T> Sets;
    if (!Splits_Parse(P, Sets))
        return "damaged (the split lines do not read)";
    // The keys named, and the same without the description (the part of a
    // record read without the description file).
    std::unordered_map<std::string, int> Named;
    std::unordered_map<std::string, int> Heads;
    auto Head_Of = [](Entry_T E) {
        E.Desc.clear();
        std::string K = Key_Of(E);
        // With the description cleared the key ends in its length byte 0, which is dropped.
        K.pop_back();
        return K;
    };
    for (const SplitSet_T &S : Sets) {
        Named[Key_Of(S.Entry)] = 0;
        Heads[Head_Of(S.Entry)] = 0;
    }
    const int Err = Walk([&](Register_T Reg, const unsigned char *Rec) {
        if (!Split_Register(Reg))
            return;
        Entry_T E = Store_Unpack_Entry(Reg, 0, Rec, 'A');
        // Descriptions are fetched only for records whose other fields match a set, which spares
        // reading one for each record.
        if (Heads.find(Head_Of(E)) == Heads.end())
            return;
        if (Register_Rec_Info(Reg, Rec) & INFO_HASDESC)
            E.Desc = Desc(Reg, Rec);
        auto It = Named.find(Key_Of(E));
        if (It != Named.end())
            It->second++;
    });
    if (Err != 0)
        return "not checked (the data files could not be read)";
    std::string Out;
    auto Problem = [&](const SplitSet_T &S, const std::string &What) {
        char Date[16];
        // Month, day, year. Even three numbers of 255 take 11 characters and the end mark, so 16
        // are enough.
        std::snprintf(Date, sizeof Date, "%02u/%02u/%02u", S.Entry.Month, S.Entry.Day, S.Entry.Year);
        std::string Name = S.Entry.Id.Reg == Register_T::Checks
                               ? "check " + std::to_string(S.Entry.CheckNo)
                               : std::string(S.Entry.Id.Reg == Register_T::Deposits      ? "deposit"
                                             : S.Entry.Id.Reg == Register_T::Withdrawals ? "withdrawal"
                                                                                         : "other entry") +
                                     " of " + Date;
        Out += "split lines of " + Name + " of checking account " + std::to_string(S.Entry.Account.No) + ": " + What +
               "\n";
    };
    std::unordered_map<std::string, int> Seen;
    for (const SplitSet_T &S : Sets) {
        const std::string Key = Key_Of(S.Entry);
        // Reported at the second sight only, so three equal sets give one message.
        if (++Seen[Key] == 2)
            Problem(S, "listed twice");
        if (Named[Key] == 0)
            Problem(S, "no such entry on file");
        for (const SplitLine_T &L : S.Lines)
            if (L.Code == 0 || Codes.find(L.Code) == std::string::npos)
                Problem(S, std::string("expense code ") + (L.Code > ' ' ? std::string(1, L.Code) : "?") +
                               " is not on file");
        // The difference is filled in by Split_Check for the message. NoCode is passed over below,
        // as the loop above has already named a line with code 0.
        int64_t Diff = 0;
        const SplitVerdict_T V = Split_Check(S.Entry.Cents, S.Entry.Void, S.Lines, &Diff);
        if (S.Lines.empty())
            Problem(S, "no lines");
        else if (V == SplitVerdict_T::Differ)
            Problem(S, "the lines do not add up to the amount (difference " + Split_Money_Text(Diff) + ")");
        else if (V != SplitVerdict_T::Ok && V != SplitVerdict_T::NoCode)
            Problem(S, Split_Verdict_Text(V));
    }
    if (Out.empty())
        return "ok";
    // Each problem ends in a newline; the last one is removed.
    Out.pop_back();
    return Out;
}
