// Small text helpers shared by every layer.
#include "types/text.h"

#include <cstdint>

// Finds a character in NUL-terminated text, or copies such text into a fixed-size field.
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
    // I + 1 keeps a byte for the NUL and, unlike Size - 1, cannot wrap when Size is 0.
    for (; I + 1 < Size && Src[I] != '\0'; ++I)
        Dest[I] = Src[I];
    for (; I < Size; ++I)
        Dest[I] = '\0';
}
