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

#endif
