// Small text helpers shared by every layer.
#ifndef PENWICK_TYPES_TEXT_H
#define PENWICK_TYPES_TEXT_H

#include <cstddef>
#include <cstdint>

// Position of the first Char in Str counted from 0; -1 when it does not occur
// before the terminating NUL (so searching for NUL itself gives -1).
int16_t Index(const char *Str, char Char);

// Copies Src into the fixed text field Dest of Size bytes: at most Size - 1
// characters, then zeros to the end of the field, so the field always ends
// in a terminator and holds no stale bytes behind it.
void Copy_Text(char *Dest, const char *Src, size_t Size);

// ---- Amounts ------------------------------------------------------------------
// An amount text read exactly, without floating point: leading blanks (space
// or tab), an optional sign, digits, an optional point and digits.  The value
// is kept to AMOUNT_PLACES decimals in integer units, so that a limit with
// up to that many decimals can be compared exactly; what comes after is
// only remembered as zero or not.
constexpr int AMOUNT_PLACES = 9;
constexpr int64_t AMOUNT_UNIT = 1000000000;                // units of one 10^-9
constexpr int64_t AMOUNT_MAX_UNITS = 1000000000000000000;  // 10^9 whole: far past any amount
struct AmountText_T {
    const char *End = nullptr;  // first character after the number
    bool Neg = false;           // a minus sign
    int Digits = 0;             // digits before and after the point
    int Decimals = 0;           // digits after the point
    int64_t Units = 0;          // the magnitude in 10^-9, at most AMOUNT_MAX_UNITS
    bool Beyond = false;        // nonzero digits past the ninth decimal
    // A digit other than zero was read.
    bool Nonzero() const { return Units != 0 || Beyond; }
    // The magnitude is above Limit (in 10^-9), exactly.
    bool Above(int64_t Limit) const { return Units > Limit || (Units == Limit && Beyond); }
    // The signed value in cents, digits past the second decimal dropped
    // toward zero.
    int64_t Cents() const { return (Neg ? -Units : Units) / (AMOUNT_UNIT / 100); }
};
AmountText_T Read_Amount_Text(const char *Text);

#endif
