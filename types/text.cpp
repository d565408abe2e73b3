// Small text helpers shared by every layer.
#include "types/text.h"

#include <algorithm>
#include <cstdint>

int16_t Index(const char *Str, char Char)
{
    if (Str == nullptr || Char == '\0')
        return -1;
    for (int16_t I = 0; Str[I] != '\0'; ++I) {
        if (Str[I] == Char)
            return I;
        if (I == INT16_MAX)
            break;
    }
    return -1;
}

void Copy_Text(char *Dest, const char *Src, size_t Size)
{
    size_t I = 0;
    // Written as I + 1 < Size because Size - 1 would wrap for Size 0, where nothing is written.
    for (; I + 1 < Size && Src[I] != '\0'; ++I)
        Dest[I] = Src[I];
    for (; I < Size; ++I)
        Dest[I] = '\0';
}

AmountText_T Read_Amount_Text(const char *Text)
{
    AmountText_T A;
    const char *P = Text;
    while (*P == ' ' || *P == '\t')
        ++P;
    if (*P == '-' || *P == '+') {
        A.Neg = *P == '-';
        ++P;
    }
    // Whole digits: once past the largest magnitude kept the value stays
    // there (every limit is far below it).
    for (; *P >= '0' && *P <= '9'; ++P) {
        ++A.Digits;
        // Units up to 10^17 can grow tenfold and still fit the 10^18 cap, so int64_t never
        // overflows here.
        if (A.Units <= AMOUNT_MAX_UNITS / 10)
            A.Units = A.Units * 10;
        else
            A.Units = AMOUNT_MAX_UNITS;
        A.Units = std::min(A.Units + int64_t(*P - '0') * AMOUNT_UNIT, AMOUNT_MAX_UNITS);
    }
    if (*P == '.') {
        int64_t Place = AMOUNT_UNIT;
        for (++P; *P >= '0' && *P <= '9'; ++P) {
            ++A.Digits;
            ++A.Decimals;
            // Place is 1 at the ninth decimal and 0 from the tenth on. In ".05" the 5 meets Place
            // 10^7, giving 50000000 units, or 5 from Cents().
            Place /= 10;
            if (Place > 0)
                A.Units = std::min(A.Units + int64_t(*P - '0') * Place, AMOUNT_MAX_UNITS);
            else if (*P != '0')
                A.Beyond = true;
        }
    }
    // Without digits, End still lies past the blanks and sign; Digits is then 0.
    A.End = P;
    return A;
}
