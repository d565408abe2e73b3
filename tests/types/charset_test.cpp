// The PC character set's table: the bytes the registers keep and the forms
// the terminal, the exports and the statement readers use for them.
#include <gtest/gtest.h>

#include "types/charset.h"

TEST(Charset, BytesAndCodePointsBothWays)
{
    struct Case {
        unsigned char Byte;
        unsigned Cp;
        const char *Utf8;
    };
    const Case Cases[] = {
        {'A', 0x41, "A"},         {0x01, 0x263A, "\xE2\x98\xBA"}, {0x82, 0xE9, "\xC3\xA9"},
        {0x9C, 0xA3, "\xC2\xA3"}, {0xC4, 0x2500, "\xE2\x94\x80"}, {0xE1, 0xDF, "\xC3\x9F"},
        {0xFF, 0xA0, "\xC2\xA0"}, {0x7F, 0x2302, "\xE2\x8C\x82"},
    };
    for (const Case &C : Cases) {
        EXPECT_EQ(Cp437_To_Unicode(C.Byte), C.Cp) << int(C.Byte);
        EXPECT_EQ(Unicode_To_Cp437(C.Cp), C.Byte) << int(C.Byte);
        EXPECT_EQ(Cp437_To_Utf8(std::string(1, static_cast<char>(C.Byte))), C.Utf8) << int(C.Byte);
    }
    // 0x00 shows as a blank; a code point outside the set has no byte.
    EXPECT_EQ(Cp437_To_Unicode(0), 0x20u);
    EXPECT_EQ(Unicode_To_Cp437(0x20AC), 0);
    EXPECT_EQ(Unicode_To_Cp437(0), 0);
    // Every byte but 0x00 and the blank comes back from its code point.
    for (unsigned B = 1; B < 256; ++B) {
        if (B != 0x20) {
            EXPECT_EQ(Unicode_To_Cp437(Cp437_To_Unicode(static_cast<unsigned char>(B))), B) << B;
        }
    }
}
