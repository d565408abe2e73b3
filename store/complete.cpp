// The lists of payees and descriptions for completion, built from the
// checks and descriptions files on first use, and the highest check number
// of an account.
#include "types/dates.h"
#include "store/complete.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>
#include <vector>
#include <string>

#include "services/messages.h"
#include "store/fileio.h"
#include "store/regfile.h"
#include "store/storepriv.h"
#include "types/dates.h"
#include "types/fields.h"
#include "types/text.h"

namespace {

// The lists hold no texts of the files: they are sorted runs of record
// positions, each run the distinct texts (in lower case) of a block of
// records walked, a text read from the files when a search looks at it.
// So they take four bytes a description and eight a payee of each block,
// and the block being sorted while they are built.  The texts the person
// types afterwards are kept as texts beside them.

// What a payee brings along: its most recent check.
struct Payee_T {
    std::string Text;
    bool HasFill = false;
    uint64_t Order = 0;  // date then check number
    int32_t Amount = 0;
    std::string Codes;
};

// One block's texts: the positions of the records that give each text, in
// the order of the texts in lower case; for the payees, beside each, the
// position of the most recent check to it that is not void (0 none).
struct Run_T {
    std::vector<uint32_t> Text;
    std::vector<uint32_t> Fill;
};

struct Lists_T {
    bool Built = false;
    size_t Count = 0;
    size_t Peak = 0;  // the most bytes held while they were built
    std::vector<Run_T> PayeeRuns, DescRuns;
    // What was written since they were built, which goes before the runs.
    std::map<std::string, Payee_T> Payees;     // by lower-case text
    std::map<std::string, std::string> Descs;  // lower-case text to text
};

Lists_T Lists;
using Clock_T = std::chrono::steady_clock;
std::string Answer;
size_t BlockRecords = size_t{1} << 16;

std::string Lower(const char *S)
{
    std::string L(S);
    for (char &C : L)
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return L;
}

std::string Trimmed(const char *S)
{
    std::string T(S);
    while (!T.empty() && T.back() == ' ')
        T.pop_back();
    size_t Lead = T.find_first_not_of(' ');
    return Lead == std::string::npos ? std::string() : T.substr(Lead);
}

uint64_t Check_Order(const FileDate_T &D, uint32_t No)
{
    return (static_cast<uint64_t>(Date_Order(D)) << 24) | (No & 0xFFFFFFu);
}

void Note_Payee(const std::string &Text, const FileDate_T &Date, uint32_t No, int32_t Amount, const std::string &Codes)
{
    if (Text.empty())
        return;
    Payee_T &P = Lists.Payees[Lower(Text.c_str())];
    P.Text = Text;
    // A void check makes its payee known for completion but leaves the amount and codes of an
    // earlier check in place.
    if (Amount == VOID_AMOUNT)
        return;
    const uint64_t Order = Check_Order(Date, No);
    // Equality counts as newer, so a check noted again with the same date and number replaces its
    // earlier values.
    if (!P.HasFill || Order >= P.Order) {
        P.HasFill = true;
        P.Order = Order;
        P.Amount = Amount;
        P.Codes = Codes;
    }
}

size_t Held_Bytes()
{
    size_t N = 0;
    for (const std::vector<Run_T> *V : {&Lists.PayeeRuns, &Lists.DescRuns})
        for (const Run_T &R : *V)
            N += (R.Text.capacity() + R.Fill.capacity()) * sizeof(uint32_t) + sizeof(Run_T);
    return N;
}

// ---- Reading a text at a position ------------------------------------------------

// The check at Pos; false when none can be read there.
bool Read_Check(AllFiles_T &AllFiles, uint32_t Pos, ChecksFileRec_T *R)
{
    unsigned char Buf[MAX_RECORD_LENGTH];
    cbrpos_t P = Pos;
    if (cbsetrcur(AllFiles.Checks, &P) != 0 || cbgetr(AllFiles.Checks, Buf) != 0)
        return false;
    Unpack_Checks_Rec(Buf, R);
    return true;
}

std::string Payee_At(AllFiles_T &AllFiles, uint32_t Pos)
{
    ChecksFileRec_T R;
    return Read_Check(AllFiles, Pos, &R) ? Trimmed(R.Payee) : std::string();
}

std::string Desc_At(AllFiles_T &AllFiles, uint32_t Pos)
{
    unsigned char Buf[MAX_RECORD_LENGTH];
    cbrpos_t P = Pos;
    if (cbsetrcur(AllFiles.Desc, &P) != 0 || cbgetr(AllFiles.Desc, Buf) != 0)
        return std::string();
    DescFileRec_T D;
    Unpack_Desc_Rec(Buf, &D);
    D.Desc[sizeof D.Desc - 1] = '\0';
    return Trimmed(D.Desc);
}

// The checks file's cursor is put back where it was after the reads of a
// search, so that the register's cursor stays on its record.
struct Keep_Checks_Cursor {
    AllFiles_T &AllFiles;
    cbrpos_t Pos = 0;
    explicit Keep_Checks_Cursor(AllFiles_T &A) : AllFiles(A)
    {
        if (cbgetrcur(AllFiles.Checks, &Pos) != 0)
            Pos = 0;
    }
    ~Keep_Checks_Cursor()
    {
        if (Pos == 0)
            Store_Reg_Null(AllFiles, Register_T::Checks);
        else
            Store_Reg_Set(AllFiles, Register_T::Checks, Pos);
    }
};

// ---- Building ----------------------------------------------------------------------

// A record of a block: its text in lower case, its place in the walk, and
// for a check what the fill needs.
struct Item_T {
    char Low[32];
    uint8_t Len;
    bool Void;
    uint32_t Pos;
    uint32_t Seq;
    uint64_t Order;
    std::string_view Key() const { return std::string_view(Low, Len); }
};

// Puts the text S (a field of a record, ended by a null or its Size) into
// the block, trimmed and in lower case as Trimmed and Lower make it; false
// when it is empty.
bool Put_Item(std::vector<Item_T> &Block, const char *S, size_t Size, uint32_t Pos, uint32_t Seq, bool Void,
              uint64_t Order)
{
    size_t B = 0, E = 0;
    while (E < Size && S[E] != '\0')
        ++E;
    while (E > 0 && S[E - 1] == ' ')
        --E;
    while (B < E && S[B] == ' ')
        ++B;
    if (B == E)
        return false;
    Item_T It;
    It.Len = static_cast<uint8_t>(std::min(E - B, sizeof It.Low));
    for (size_t I = 0; I < It.Len; ++I)
        It.Low[I] = static_cast<char>(std::tolower(static_cast<unsigned char>(S[B + I])));
    It.Void = Void, It.Pos = Pos, It.Seq = Seq, It.Order = Order;
    Block.push_back(It);
    return true;
}

// The block's distinct texts as a run: for each, the last record of it
// walked, and (payees) the most recent check to it that is not void, the
// last walked of equals.
void Close_Block(std::vector<Item_T> &Block, std::vector<Run_T> &Runs, bool Payees)
{
    if (Block.empty())
        return;
    Lists.Peak = std::max(Lists.Peak, Held_Bytes() + Block.capacity() * sizeof(Item_T));
    std::sort(Block.begin(), Block.end(), [](const Item_T &A, const Item_T &B) {
        const int C = A.Key().compare(B.Key());
        return C != 0 ? C < 0 : A.Seq < B.Seq;
    });
    Run_T R;
    for (size_t I = 0; I < Block.size();) {
        size_t J = I;
        uint32_t Fill = 0;
        uint64_t Best = 0;
        for (; J < Block.size() && Block[J].Key() == Block[I].Key(); ++J)
            if (Payees && !Block[J].Void && (Fill == 0 || Block[J].Order >= Best))
                Fill = Block[J].Pos, Best = Block[J].Order;
        R.Text.push_back(Block[J - 1].Pos);
        if (Payees)
            R.Fill.push_back(Fill);
        I = J;
    }
    R.Text.shrink_to_fit();
    R.Fill.shrink_to_fit();
    Runs.push_back(std::move(R));
    Block.clear();
}

// Where a build that goes in slices stands: the file being walked (the
// checks, then the descriptions), the record walked last in it (0: the
// walk starts at the last record), the block being gathered.
struct Building_T {
    int Phase = 0;  // 0 checks, 1 descriptions, 2 done
    cbrpos_t At = 0;
    uint32_t Seq = 0;
    std::vector<Item_T> Block;
    bool Started = false;
    bool Failed = false;  // a slice met an engine error: left to the first use
};

Building_T Building;

// The record cursors of the checks and descriptions files, put back as
// they were when a slice of the build ends, so that the build can go on
// between any two keys.
struct Keep_Record_Cursors {
    cbfile_t *Files[2];
    cbrpos_t Pos[2] = {0, 0};
    explicit Keep_Record_Cursors(AllFiles_T &A) : Files{A.Checks, A.Desc}
    {
        for (int I = 0; I < 2; ++I)
            if (Files[I] == nullptr || cbgetrcur(Files[I], &Pos[I]) != 0)
                Pos[I] = 0;
    }
    ~Keep_Record_Cursors()
    {
        for (int I = 0; I < 2; ++I)
            if (Files[I] != nullptr)
                cbsetrcur(Files[I], Pos[I] == 0 ? nullptr : &Pos[I]);
    }
};

void Take_Check(const unsigned char *Buf, cbrpos_t Pos)
{
    ChecksFileRec_T R;
    Unpack_Checks_Rec(Buf, &R);
    if (Put_Item(Building.Block, R.Payee, sizeof R.Payee, Pos, Building.Seq, R.Amount == VOID_AMOUNT,
                 Check_Order(R.Date, R.Key.CheckNo)))
        ++Building.Seq;
    if (Building.Block.size() >= BlockRecords)
        Close_Block(Building.Block, Lists.PayeeRuns, true);
}

void Take_Desc(const unsigned char *Buf, cbrpos_t Pos)
{
    DescFileRec_T D;
    Unpack_Desc_Rec(Buf, &D);
    if (Put_Item(Building.Block, D.Desc, sizeof D.Desc - 1, Pos, Building.Seq, false, 0))
        ++Building.Seq;
    if (Building.Block.size() >= BlockRecords)
        Close_Block(Building.Block, Lists.DescRuns, false);
}

// The build from its start again: the lists as they are when nothing is
// built yet.
void Begin_Build(AllFiles_T &AllFiles)
{
    Lists = Lists_T{};
    Building = Building_T{};
    Building.Started = true;
    Building.Block.reserve(
        std::min<size_t>(BlockRecords, Store_Rec_Count(AllFiles.Checks) + Store_Rec_Count(AllFiles.Desc)));
}

// Walks on (from the last record to the first of each file) until the
// lists are built or, when Until is not zero, that moment has passed.
// 1 when built, 0 when there is more to walk, -1 when a step of the
// engine failed.  A record the walk stood on that is gone (deleted
// between two slices) starts the build again.
int Build_On(AllFiles_T &AllFiles, Clock_T::time_point Until, bool Timed)
{
    if (Lists.Built)
        return 1;
    if (!Building.Started)
        Begin_Build(AllFiles);
    unsigned char Buf[MAX_RECORD_LENGTH];
    size_t Steps = 0;
    while (Building.Phase < 2) {
        cbfile_t *File = Building.Phase == 0 ? AllFiles.Checks : AllFiles.Desc;
        if (File == nullptr || Store_Rec_Count(File) == 0) {
            Close_Block(Building.Block, Building.Phase == 0 ? Lists.PayeeRuns : Lists.DescRuns, Building.Phase == 0);
            ++Building.Phase, Building.At = 0;
            continue;
        }
        if (cbsetrcur(File, Building.At == 0 ? nullptr : &Building.At) != 0) {
            if (Building.At == 0)
                return -1;
            Begin_Build(AllFiles);
            continue;
        }
        for (;;) {
            if (cbrecprev(File) != 0)
                return -1;
            cbrpos_t Pos = 0;
            cbgetrcur(File, &Pos);
            if (Pos == 0) {
                Close_Block(Building.Block, Building.Phase == 0 ? Lists.PayeeRuns : Lists.DescRuns,
                            Building.Phase == 0);
                ++Building.Phase, Building.At = 0;
                break;
            }
            if (cbgetr(File, Buf) != 0)
                return -1;
            if (Building.Phase == 0)
                Take_Check(Buf, Pos);
            else
                Take_Desc(Buf, Pos);
            ++Lists.Count;
            Building.At = Pos;
            if (Timed && ++Steps % 64 == 0 && Clock_T::now() >= Until)
                return 0;
        }
    }
    Lists.Peak = std::max(Lists.Peak, Held_Bytes());
    Building = Building_T{};
    Lists.Built = true;
    return 1;
}

void Build(AllFiles_T &AllFiles)
{
    if (Lists.Built)
        return;
    const Keep_Record_Cursors Keep(AllFiles);
    if (Building.Failed)
        Building = Building_T{};
    if (Build_On(AllFiles, {}, false) < 0)
        Abortm("Complete_Text", 'C', "cbrecprev", "");
}

// The index of the first text of a run at or after Key (in lower case),
// the texts read with At; the run's size when there is none.
size_t Lower_Bound(const Run_T &R, const std::string &Key, const std::function<std::string(uint32_t)> &At)
{
    size_t Lo = 0, Hi = R.Text.size();
    while (Lo < Hi) {
        const size_t Mid = (Lo + Hi) / 2;
        if (Lower(At(R.Text[Mid]).c_str()) < Key)
            Lo = Mid + 1;
        else
            Hi = Mid;
    }
    return Lo;
}

// The first text of a run at or after Prefix; false when none begins with
// Prefix.
bool First_In_Run(const Run_T &R, const std::string &Prefix, const std::function<std::string(uint32_t)> &At,
                  std::string *Low, std::string *Text)
{
    const size_t I = Lower_Bound(R, Prefix, At);
    if (I == R.Text.size())
        return false;
    *Text = At(R.Text[I]);
    *Low = Lower(Text->c_str());
    return Low->compare(0, Prefix.size(), Prefix) == 0;
}

// The first text in alphabetical order that begins with Prefix: of the
// runs (a later run's text over an earlier one's of the same letters) and
// of the texts written since (over both).
template <typename Noted_T, typename Text_Of_T>
bool First_Text(const std::vector<Run_T> &Runs, const Noted_T &Noted, Text_Of_T Text_Of, const std::string &Prefix,
                const std::function<std::string(uint32_t)> &At)
{
    bool Have = false;
    std::string BestLow;
    for (const Run_T &R : Runs) {
        std::string Low, Text;
        if (First_In_Run(R, Prefix, At, &Low, &Text) && (!Have || Low <= BestLow)) {
            Have = true;
            BestLow = Low;
            Answer = Text;
        }
    }
    auto It = Noted.lower_bound(Prefix);
    if (It != Noted.end() && It->first.compare(0, Prefix.size(), Prefix) == 0 && (!Have || It->first <= BestLow)) {
        Have = true;
        Answer = Text_Of(It->second);
    }
    return Have;
}

}  // namespace

const char *Complete_Text(AllFiles_T &AllFiles, Complete_List_T List, const char *Typed)
{
    const std::string Prefix = Lower(Typed);
    if (Prefix.empty())
        return nullptr;
    Build(AllFiles);
    const Keep_Checks_Cursor Keep(AllFiles);
    bool Found;
    if (List == COMPLETE_PAYEE)
        Found = First_Text(
            Lists.PayeeRuns, Lists.Payees, [](const Payee_T &P) { return P.Text; }, Prefix,
            [&](uint32_t Pos) { return Payee_At(AllFiles, Pos); });
    else
        Found = First_Text(
            Lists.DescRuns, Lists.Descs, [](const std::string &T) { return T; }, Prefix,
            [&](uint32_t Pos) { return Desc_At(AllFiles, Pos); });
    return Found ? Answer.c_str() : nullptr;
}

bool Payee_Fill(AllFiles_T &AllFiles, const char *Payee, char *Amount, size_t AmountSize, char *ExpCodes,
                size_t CodesSize)
{
    Build(AllFiles);
    const Keep_Checks_Cursor Keep(AllFiles);
    const std::string Key = Lower(Trimmed(Payee).c_str());
    bool Have = false;
    uint64_t Order = 0;
    int32_t A = 0;
    std::string Codes;
    // The most recent check to the payee of the runs, a later run's of
    // equals; then of the checks written since, theirs of equals.
    const std::function<std::string(uint32_t)> At = [&](uint32_t Pos) { return Payee_At(AllFiles, Pos); };
    for (const Run_T &R : Lists.PayeeRuns) {
        const size_t I = Lower_Bound(R, Key, At);
        ChecksFileRec_T C;
        if (I == R.Text.size() || R.Fill[I] == 0 || Lower(At(R.Text[I]).c_str()) != Key ||
            !Read_Check(AllFiles, R.Fill[I], &C))
            continue;
        const uint64_t O = Check_Order(C.Date, C.Key.CheckNo);
        if (!Have || O >= Order) {
            Have = true;
            Order = O, A = C.Amount, Codes = Trimmed(C.ExpCodes);
        }
    }
    auto It = Lists.Payees.find(Key);
    if (It != Lists.Payees.end() && It->second.HasFill && (!Have || It->second.Order >= Order)) {
        Have = true;
        A = It->second.Amount, Codes = It->second.Codes;
    }
    if (!Have)
        return false;
    const int32_t Abs = A < 0 ? -A : A;
    char Buf[24];
    std::snprintf(Buf, sizeof Buf, "%s%ld.%02ld", A < 0 ? "-" : "", static_cast<long>(Abs / 100),
                  static_cast<long>(Abs % 100));
    Copy_Text(Amount, Buf, AmountSize);
    Copy_Text(ExpCodes, Codes.c_str(), CodesSize);
    return true;
}

void Complete_Note_Check(const CheckTexts_T &Check)
{
    if (!Lists.Built && !Building.Started)
        return;
    FileDate_T Date{};
    if (std::strlen(Check.Date) == 6)
        CXL_To_Date(&Date, Check.Date);
    // The form's own text, read by the one exact amount reader.
    const int32_t Cents = std::strcmp(Check.Amount, "VOID") == 0 ? VOID_AMOUNT : Text_To_Cents(Check.Amount);
    Note_Payee(Trimmed(Check.Payee), Date, static_cast<uint32_t>(std::atol(Check.CheckNo)), Cents,
               Trimmed(Check.ExpCodes));
    Complete_Note_Desc(Check.Desc1);
}

void Complete_Note_Desc(const char *Desc)
{
    if (!Lists.Built && !Building.Started)
        return;
    const std::string T = Trimmed(Desc);
    if (!T.empty())
        Lists.Descs[Lower(T.c_str())] = T;
}

void Complete_Forget()
{
    Lists = Lists_T{};
    Building = Building_T{};
}

bool Complete_Build_Some(AllFiles_T &AllFiles, unsigned Micros)
{
    if (Lists.Built || Building.Failed || AllFiles.Checks == nullptr || AllFiles.Desc == nullptr)
        return false;
    const Keep_Record_Cursors Keep(AllFiles);
    const int R = Build_On(AllFiles, Clock_T::now() + std::chrono::microseconds(Micros), true);
    if (R < 0)
        // Left to the build on first use, which says what failed.
        Building.Failed = true;
    return R == 0;
}

size_t Complete_Built_Count()
{
    return Lists.Built ? Lists.Count : 0;
}

size_t Complete_Held_Bytes()
{
    return Lists.Built ? Held_Bytes() : 0;
}

size_t Complete_Peak_Bytes()
{
    return Lists.Built ? Lists.Peak : 0;
}

void Complete_Set_Block(size_t Records)
{
    BlockRecords = Records < 1 ? 1 : Records;
    Complete_Forget();
}

// The highest number the check form admits (six digits).
constexpr CheckNo_T MAX_CHECK_NO = 999999;

CheckNo_T Offered_Check_No(AllFiles_T &AllFiles, uint8_t Account)
{
    const CheckNo_T Highest = Highest_Check_No(AllFiles, Account);
    if (Highest < MAX_CHECK_NO)
        return Highest + 1;
    cbfile_t *File = AllFiles.Checks;
    unsigned char Key[KEY_LEN];
    ChecksFileRecKey_T Top = Make_Checks_Key(Account, MAX_CHECK_NO);
    Pack_Checks_Key(&Top, Key);
    if (cbkeysrch(File, 0, Key) < 0)
        Abortm("Offered_Check_No", 'C', "cbkeysrch", "");
    // Down the run of numbers that ends at 999999 to the first gap.
    CheckNo_T Low = MAX_CHECK_NO;
    for (;;) {
        if (cbkeyprev(File, 0) < 0)
            Abortm("Offered_Check_No", 'C', "cbkeyprev", "");
        cbrpos_t Pos = 0;
        cbgetrcur(File, &Pos);
        if (Pos == 0)
            break;
        if (cbgetrf(File, 0, Key) != 0)
            Abortm("Offered_Check_No", 'C', "cbgetrf", "");
        ChecksFileRecKey_T Found;
        Unpack_Checks_Key(Key, &Found);
        if (Checks_Key_Account(&Found) != Account)
            break;
        const CheckNo_T No = Checks_Key_Number(&Found);
        if (No + 1 < Low)
            return No + 1;
        Low = No;
    }
    return Low > 1 ? Low - 1 : 0;
}

CheckNo_T Highest_Check_No(AllFiles_T &AllFiles, uint8_t Account)
{
    cbfile_t *File = AllFiles.Checks;
    if (Store_Rec_Count(File) == 0)
        return 0;
    unsigned char Key[KEY_LEN];
    // Searches with a key meant to sort behind the account's real numbers, then steps back one.
    // With keys 1/105 and 3/7, account 1 lands on 3/7 and steps back to 105.
    ChecksFileRecKey_T Upper = Make_Checks_Key(Account, NO_CHECK_NO);
    Pack_Checks_Key(&Upper, Key);
    if (cbkeysrch(File, 0, Key) < 0)
        Abortm("Highest_Check_No", 'C', "cbkeysrch", "");
    cbrpos_t Pos = 0;
    cbgetrcur(File, &Pos);
    // A null cursor means no key sorts at or behind the searched one, so the last key of the file
    // is the candidate.
    if ((Pos == 0 ? cbkeylast(File, 0) : cbkeyprev(File, 0)) < 0)
        Abortm("Highest_Check_No", 'C', "cbkeyprev", "");
    Pos = 0;
    cbgetrcur(File, &Pos);
    if (Pos == 0)
        return 0;
    if (cbgetrf(File, 0, Key) != 0)
        Abortm("Highest_Check_No", 'C', "cbgetrf", "");
    ChecksFileRecKey_T Found;
    Unpack_Checks_Key(Key, &Found);
    // The step back may end in another account: with keys 1/105 and 3/7, account 2 arrives at
    // 1/105 and gets 0.
    return Checks_Key_Account(&Found) == Account ? Checks_Key_Number(&Found) : 0;
}
