// The stored summary of the registers by month and expense code.
#include "store/summary.h"

#include <cstring>
#include <vector>

#include "store/fileio.h"
#include "store/regfile.h"
#include "store/storepriv.h"

// Packs the five fields into one number, the register highest, then account, year, month and code,
// so one comparison sorts by them in that order. The code goes through unsigned char because a
// negative char would otherwise sign-extend and set the bits of all the fields above it.
bool SummaryKey_T::operator<(const SummaryKey_T &O) const
{
    auto Pack = [](const SummaryKey_T &K) {
        return static_cast<uint64_t>(K.Reg) << 32 | static_cast<uint64_t>(K.Account) << 24 |
               static_cast<uint64_t>(K.Year) << 16 | static_cast<uint64_t>(K.Month) << 8 |
               static_cast<unsigned char>(K.Code);
    };
    return Pack(*this) < Pack(O);
}

namespace {

// Cells means something only while Loaded is set; Dirty says that Cells holds something the file
// does not have yet.
struct Summary_State {
    bool Loaded = false;
    bool Dirty = false;
    SummaryMap_T Cells;
} S;

// The register of a record of the other-entries file, from its group byte.
Register_T Other_Reg(const unsigned char *Rec)
{
    OtherFileRecKey_T K;
    Unpack_Other_Key(Rec, &K);
    // This test comes first: the file code only tells the remaining records apart, and any code
    // that is neither deposit nor withdrawal falls to OtherEntries.
    if (Other_Key_IsAssLib(&K) == 1)
        return Register_T::AssetLiab;
    const uint8_t Code = Other_Key_FileCode(&K);
    return Code == FCODE_DEPOSIT    ? Register_T::Deposits
           : Code == FCODE_WITHDRAW ? Register_T::Withdrawals
                                    : Register_T::OtherEntries;
}

// Adds (Sign 1) or takes away (Sign -1) the record Rec of register Reg.
void Add_Rec(SummaryMap_T &M, Register_T Reg, const unsigned char *Rec, int Sign)
{
    const FileDate_T D = Register_Rec_Date(Reg, Rec);
    const int32_t Amount = Register_Rec_Amount(Reg, Rec);
    char Code = 0;
    int64_t Cents = Amount;
    if (Reg == Register_T::Checks) {
        ChecksFileRec_T C;
        Unpack_Checks_Rec(Rec, &C);
        // The whole amount of a check goes to its first code that is neither blank nor 0; further
        // codes on the same check get no share.
        for (char Ch : C.ExpCodes)
            if (Ch != ' ' && Ch != 0) {
                Code = Ch;
                break;
            }
        // VOID_AMOUNT is a marker and not a sum, so it must not reach Cents; the check still
        // raises Count.
        if (Amount == VOID_AMOUNT)
            Cents = 0;
    } else if (Reg == Register_T::OtherEntries && Amount < 0) {
        Code = '-';
    }
    const SummaryKey_T K{Reg, Register_Rec_Account(Reg, Rec), D.Year, D.Month, Code};
    // Creates a zero cell for a new key. A record taken away must have the bytes it was added
    // with, or it lands on another key.
    SummaryCell_T &C = M[K];
    C.Cents += Sign * Cents;
    C.Count = static_cast<uint32_t>(static_cast<int64_t>(C.Count) + Sign);
    // Both must be 0: a lone void check has Cents 0 but Count 1 and keeps its cell. Dropping
    // emptied cells keeps the map equal to one built anew, which Summary_Check relies on.
    if (C.Count == 0 && C.Cents == 0)
        M.erase(K);
}

// Every record of a data file, last first; false when the file cannot be
// read whole.
template <typename F>
bool Each_Rec(cbfile_t *H, F Visit)
{
    if (H == nullptr)
        return true;
    // With no current record, the first cbrecprev moves to the last one.
    if (cbsetrcur(H, nullptr) != 0)
        return false;
    unsigned char Buf[MAX_RECORD_LENGTH];
    const uint32_t Count = Store_Rec_Count(H);
    for (uint32_t Steps = 0;; Steps++) {
        cbrpos_t Pos = 0;
        if (cbrecprev(H) != 0 || cbgetrcur(H, &Pos) != 0)
            return false;
        if (Pos == 0)
            return true;
        // A record shorter than the buffer then ends in zeros, not in bytes of the one before.
        std::memset(Buf, 0, sizeof Buf);
        // Bounds the walk if damaged links form a loop: with a count of 3, a fourth record found
        // ends it as a failure.
        if (Steps >= Count || cbgetr(H, Buf) != 0)
            return false;
        Visit(Buf);
    }
}

bool Build(cbfile_t *Checks, cbfile_t *Expenses, cbfile_t *Other, SummaryMap_T &M)
{
    // A failure part way leaves M partly filled, so callers must not use it after false.
    M.clear();
    return Each_Rec(Checks, [&](const unsigned char *R) { Add_Rec(M, Register_T::Checks, R, 1); }) &&
           Each_Rec(Expenses, [&](const unsigned char *R) { Add_Rec(M, Register_T::Expenses, R, 1); }) &&
           Each_Rec(Other, [&](const unsigned char *R) { Add_Rec(M, Other_Reg(R), R, 1); });
}

uint32_t Count_Of(cbfile_t *H)
{
    return H == nullptr ? 0 : Store_Rec_Count(H);
}

std::vector<uint8_t> Pack(const SummaryMap_T &M, const uint32_t Counts[3])
{
    // Written in place into a buffer of its whole size: the summary is
    // packed at every change of an entry.
    std::vector<uint8_t> B(16 + M.size() * 17);
    uint8_t *P = B.data();
    auto Put32 = [&P](uint32_t V) {
        for (int I = 0; I < 4; I++)
            *P++ = static_cast<uint8_t>(V >> (8 * I));
    };
    for (int I = 0; I < 3; I++)
        Put32(Counts[I]);
    Put32(static_cast<uint32_t>(M.size()));
    for (const auto &[K, C] : M) {
        *P++ = static_cast<uint8_t>(K.Reg);
        *P++ = K.Account;
        *P++ = K.Year;
        *P++ = K.Month;
        *P++ = static_cast<uint8_t>(K.Code);
        Put32(C.Count);
        const uint64_t U = static_cast<uint64_t>(C.Cents);
        Put32(static_cast<uint32_t>(U));
        Put32(static_cast<uint32_t>(U >> 32));
    }
    return B;
}

constexpr size_t CELL_LEN = 17;

// The cells of a payload and the record counts it was made for; false when
// the payload is not whole.
bool Unpack(const std::vector<uint8_t> &B, SummaryMap_T &M, uint32_t Counts[3])
{
    M.clear();
    if (B.size() < 16)
        return false;
    for (int I = 0; I < 3; I++)
        Counts[I] = Own_Get32(B.data() + 4 * I);
    const uint32_t N = Own_Get32(B.data() + 12);
    // The exact length is settled before the loop, so no cell is read past the end; an empty
    // summary is 16 bytes. Widening N first keeps the product from wrapping at 32 bits.
    if (B.size() != 16 + static_cast<size_t>(N) * CELL_LEN)
        return false;
    const uint8_t *P = B.data() + 16;
    for (uint32_t I = 0; I < N; I++, P += CELL_LEN) {
        if (P[0] > static_cast<uint8_t>(Register_T::Expenses))
            return false;
        const SummaryKey_T K{static_cast<Register_T>(P[0]), P[1], P[2], P[3], static_cast<char>(P[4])};
        SummaryCell_T C;
        C.Count = Own_Get32(P + 5);
        C.Cents = static_cast<int64_t>(static_cast<uint64_t>(Own_Get32(P + 9)) |
                                       static_cast<uint64_t>(Own_Get32(P + 13)) << 32);
        M[K] = C;
    }
    // A key stored twice overwrites its first cell and leaves fewer than N, which refuses the
    // payload.
    return M.size() == N;
}

}  // namespace

const SummaryMap_T &Summary_Get(AllFiles_T &AllFiles)
{
    if (S.Loaded)
        return S.Cells;
    const uint32_t Want[3] = {Count_Of(AllFiles.Checks), Count_Of(AllFiles.Expenses), Count_Of(AllFiles.Other)};
    std::vector<uint8_t> B;
    uint32_t Had[3] = {0, 0, 0};
    bool Good = Own_File_Read(SummaryFile, B) == OWN_OK && Unpack(B, S.Cells, Had);
    // A file made for 120 checks is dropped when the set now holds 121.
    for (int I = 0; I < 3 && Good; I++)
        Good = Had[I] == Want[I];
    if (!Good) {
        // Made anew from the records; written with the next change (a set
        // open for reading only is never written).
        if (!Build(AllFiles.Checks, AllFiles.Expenses, AllFiles.Other, S.Cells))
            Abortm("Summary_Get", 'C', "cbgetr", "the register files");
        S.Dirty = true;
    }
    S.Loaded = true;
    return S.Cells;
}

// Must run before the record is written: built afterwards, the summary would already hold the new
// record, and Summary_Note_Entry would count it twice.
void Summary_Ready(AllFiles_T &AllFiles)
{
    (void)Summary_Get(AllFiles);
}

void Summary_Note_Entry(Register_T Reg, const unsigned char *Rec, int Sign)
{
    if (!S.Loaded || Rec == nullptr)
        return;
    Add_Rec(S.Cells, Reg, Rec, Sign);
    S.Dirty = true;
}

void Summary_Flush(AllFiles_T &AllFiles)
{
    if (!S.Loaded || !S.Dirty || Store_Read_Only() != 0 || AllFiles.Checks == nullptr)
        return;
    // Counted now, after the record changes, so that they match at the next open.
    const uint32_t Counts[3] = {Count_Of(AllFiles.Checks), Count_Of(AllFiles.Expenses), Count_Of(AllFiles.Other)};
    Own_File_Write(AllFiles, SummaryFile, Pack(S.Cells, Counts));
    S.Dirty = false;
}

bool Summary_Waiting()
{
    return S.Loaded && S.Dirty;
}

void Summary_Forget()
{
    // Drops changes not yet written, so any flush has to come first.
    S = Summary_State{};
}

std::string Summary_Check(cbfile_t *Checks, cbfile_t *Expenses, cbfile_t *Other)
{
    std::vector<uint8_t> B;
    const OwnResult_T R = Own_File_Read(SummaryFile, B);
    if (R == OWN_ABSENT)
        return "ok";
    if (R != OWN_OK)
        return Own_File_Check(SummaryFile);
    SummaryMap_T Stored, Built;
    uint32_t Had[3];
    if (!Unpack(B, Stored, Had))
        return "damaged (its cells are not whole)";
    // No fault, as Summary_Get builds the summary again in this case.
    if (Had[0] != Count_Of(Checks) || Had[1] != Count_Of(Expenses) || Had[2] != Count_Of(Other))
        return "ok";
    if (!Build(Checks, Expenses, Other, Built))
        return "not checked (a data file cannot be read)";
    if (Stored == Built)
        return "ok";
    size_t Differ = 0;
    for (const auto &[K, C] : Built) {
        auto It = Stored.find(K);
        if (It == Stored.end() || !(It->second == C))
            ++Differ;
    }
    // Only cells missing from Built are counted here, so a changed cell counts once. A lone entry
    // moved from code A to B gives 2: B missing from Stored, A from Built.
    for (const auto &[K, C] : Stored)
        if (Built.find(K) == Built.end())
            ++Differ;
    return "out of step with the entries (" + std::to_string(Differ) +
           " months by code differ); delete it and the program makes it again from the entries";
}
