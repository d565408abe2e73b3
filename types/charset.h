// The PC console character set (CP437), the one the registers keep their
// texts in: each byte's Unicode code point and back, and CP437 text as
// UTF-8.  Plain tables, used by the UI kit to draw, by the statement
// readers to store and by the exports to write.
#ifndef PENWICK_TYPES_CHARSET_H
#define PENWICK_TYPES_CHARSET_H

#include <string>

// The code point of a byte (0x00 stands for a blank; 0x01 to 0x1F and 0x7F
// are the console's pictures).
unsigned Cp437_To_Unicode(unsigned char Ch);
// The byte of a code point, 0 when the set has none.
unsigned char Unicode_To_Cp437(unsigned Cp);
// CP437 text as UTF-8.
std::string Cp437_To_Utf8(const std::string &S);

#endif
