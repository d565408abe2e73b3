// Split lines: the parts of one entry's amount, each under an expense code
// with an optional memo.  A check, an other withdrawal, a deposit or an
// other account entry may have them; together they add up to the entry's
// amount exactly (in cents, so that nothing is lost to rounding).
#ifndef PENWICK_TYPES_SPLITS_H
#define PENWICK_TYPES_SPLITS_H

#include <cstdint>
#include <string>
#include <vector>

#include "types/register.h"

// Most lines one entry divides into, and the longest memo of a line.
constexpr int SPLIT_MAX_LINES = 8;
constexpr int SPLIT_MEMO_MAX = 30;

struct SplitLine_T {
    char Code = 0;      // the expense code's character
    int64_t Cents = 0;  // this line's part of the amount, of the entry's sign or not
    std::string Memo;   // up to SPLIT_MEMO_MAX characters, may be empty
    bool operator==(const SplitLine_T &) const = default;
};
using SplitLines_T = std::vector<SplitLine_T>;

// Whether entries of the register may have split lines.
inline bool Split_Register(Register_T Reg)
{
    return Reg == Register_T::Checks || Reg == Register_T::Withdrawals || Reg == Register_T::Deposits ||
           Reg == Register_T::OtherEntries;
}

// The lines' total.
inline int64_t Split_Sum(const SplitLines_T &Lines)
{
    int64_t S = 0;
    for (const SplitLine_T &L : Lines)
        S += L.Cents;
    return S;
}

// What the last line takes when the lines before it are Before: the rest of
// Amount (negative when they already add up to more).
inline int64_t Split_Remainder(int64_t Amount, const SplitLines_T &Before)
{
    return Amount - Split_Sum(Before);
}

// Why a set of lines cannot belong to an entry.
enum class SplitVerdict_T : uint8_t {
    Ok,
    Void,      // a void check counts nothing and has no lines
    TooMany,   // more than SPLIT_MAX_LINES
    NoCode,    // a line without an expense code
    ZeroLine,  // a line of 0.00
    LongMemo,  // a memo beyond SPLIT_MEMO_MAX
    Differ,    // the lines do not add up to the amount (*Difference: amount less lines)
};

// The verdict on Lines for an entry of Amount (Void: a void check).  An
// empty set is always fine: the entry has no lines.  *Difference (when not
// null) receives the amount less the lines' total.
inline SplitVerdict_T Split_Check(int64_t Amount, bool Void, const SplitLines_T &Lines, int64_t *Difference = nullptr)
{
    const int64_t D = Amount - Split_Sum(Lines);
    if (Difference != nullptr)
        *Difference = Lines.empty() ? 0 : D;
    if (Lines.empty())
        return SplitVerdict_T::Ok;
    if (Void)
        return SplitVerdict_T::Void;
    if (Lines.size() > static_cast<size_t>(SPLIT_MAX_LINES))
        return SplitVerdict_T::TooMany;
    for (const SplitLine_T &L : Lines) {
        if (L.Code == 0 || L.Code == ' ')
            return SplitVerdict_T::NoCode;
        if (L.Cents == 0)
            return SplitVerdict_T::ZeroLine;
        if (L.Memo.size() > static_cast<size_t>(SPLIT_MEMO_MAX))
            return SplitVerdict_T::LongMemo;
    }
    return D == 0 ? SplitVerdict_T::Ok : SplitVerdict_T::Differ;
}

// Cents as a person reads them: "-12.50".
inline std::string Split_Money_Text(int64_t Cents)
{
    const uint64_t A = Cents < 0 ? 0 - static_cast<uint64_t>(Cents) : static_cast<uint64_t>(Cents);
    std::string Frac = std::to_string(A % 100);
    if (Frac.size() < 2)
        Frac.insert(0, "0");
    return (Cents < 0 ? "-" : "") + std::to_string(A / 100) + "." + Frac;
}

// The verdict in words for a message window.
inline const char *Split_Verdict_Text(SplitVerdict_T V)
{
    switch (V) {
    case SplitVerdict_T::Ok: return "";
    case SplitVerdict_T::Void: return "A Void Check Has No Split Lines";
    case SplitVerdict_T::TooMany: return "Too Many Split Lines";
    case SplitVerdict_T::NoCode: return "A Split Line Needs An Expense Code";
    case SplitVerdict_T::ZeroLine: return "A Split Line Of 0.00";
    case SplitVerdict_T::LongMemo: return "Split Memo Too Long";
    case SplitVerdict_T::Differ: return "Split Lines Do Not Add Up";
    }
    return "";
}

#endif
