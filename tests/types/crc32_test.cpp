// CRC-32: the known check values, and the same result however a range is
// split into pieces (the eight-byte steps and the bytes left over).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "types/crc32.h"

TEST(Crc32, KnownValues)
{
    struct Case_T {
        const char *Text;
        uint32_t Crc;
    };
    const Case_T Cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case_T &C : Cases)
        EXPECT_EQ(Crc32(C.Text, std::strlen(C.Text)), C.Crc) << C.Text;
}

TEST(Crc32, PiecesGiveTheWholeRangesValue)
{
    std::string S;
    for (int I = 0; I < 1000; ++I)
        S.push_back(static_cast<char>(I * 131 + I / 7));
    const uint32_t Whole = Crc32(S.data(), S.size());
    for (size_t Cut : {size_t{1}, size_t{3}, size_t{7}, size_t{8}, size_t{9}, size_t{500}, size_t{999}}) {
        const uint32_t A = Crc32(S.data(), Cut);
        EXPECT_EQ(Crc32(S.data() + Cut, S.size() - Cut, A), Whole) << Cut;
    }
}
