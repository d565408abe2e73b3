// The comparison of every field type, from little-endian field bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/cbfile/cbfile.h"

namespace {

int sgn(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

struct CmpCase {
    int type;
    uint16_t len;
    std::vector<unsigned char> a, b;
    int want;  // sign of the result
};

std::vector<unsigned char> le(uint64_t v, int n)
{
    std::vector<unsigned char> r;
    for (int i = 0; i < n; i++)
        r.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return r;
}
std::vector<unsigned char> cat(std::vector<unsigned char> a, const std::vector<unsigned char> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<unsigned char> str(const char *s, size_t n)
{
    std::vector<unsigned char> r(n, 0);
    std::memcpy(r.data(), s, std::min(n, std::strlen(s)));
    return r;
}
std::vector<unsigned char> f32(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return le(u, 4);
}
std::vector<unsigned char> f64(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return le(u, 8);
}
// 80-bit extended from sign, unbiased exponent and 64-bit mantissa.
std::vector<unsigned char> f80(bool neg, int exp, uint64_t mant)
{
    auto r = le(mant, 8);
    uint16_t se = static_cast<uint16_t>((exp + 16383) | (neg ? 0x8000 : 0));
    return cat(r, le(se, 2));
}

const std::vector<CmpCase> cases = {
    // signed / unsigned 8-bit: 0xFF is -1 signed, 255 unsigned
    {t_char, 1, {0xFF}, {0x01}, -1},
    {t_uchar, 1, {0xFF}, {0x01}, 1},
    {t_char, 1, {0x05}, {0x05}, 0},
    // scalars read their own width, whatever len says
    {t_char, 4, {0x01, 0x00, 0x00, 0x09}, {0x01, 0x00, 0x00, 0x00}, 0},
    // arrays compare element by element; the first unequal pair decides
    {t_charv, 3, {0x01, 0xFF, 0x00}, {0x01, 0x01, 0x00}, -1},
    {t_ucharv, 3, {0x01, 0xFF, 0x00}, {0x01, 0x01, 0x09}, 1},
    // 16-bit, little-endian
    {t_short, 2, le(0x8000, 2), le(0x0001, 2), -1},
    {t_ushort, 2, le(0x8000, 2), le(0x0001, 2), 1},
    {t_int, 2, le(0xFFFF, 2), le(0x0000, 2), -1},
    {t_uint, 2, le(0x0100, 2), le(0x00FF, 2), 1},
    {t_shortv, 4, cat(le(1, 2), le(0xFFFF, 2)), cat(le(1, 2), le(0, 2)), -1},
    {t_ushortv, 4, cat(le(1, 2), le(0xFFFF, 2)), cat(le(1, 2), le(0, 2)), 1},
    {t_intv, 4, cat(le(2, 2), le(0, 2)), cat(le(1, 2), le(9, 2)), 1},
    {t_uintv, 4, cat(le(2, 2), le(7, 2)), cat(le(2, 2), le(7, 2)), 0},
    // an array of len not a multiple of the width ignores the odd byte
    {t_ushortv, 3, {0x01, 0x00, 0x05}, {0x01, 0x00, 0x07}, 0},
    // 32-bit; the record store's keys read as unsigned numbers
    {t_long, 4, le(0xFFFFFFFF, 4), le(0, 4), -1},
    {t_ulong, 4, le(0xFFFFFFFF, 4), le(0, 4), 1},
    {t_ulong, 4, {0xE9, 0x03, 0x00, 0x03}, {0x0F, 0x03, 0x5D, 0x02}, 1},
    {t_longv, 8, cat(le(5, 4), le(0x80000000, 4)), cat(le(5, 4), le(1, 4)), -1},
    {t_ulongv, 8, cat(le(5, 4), le(0x80000000, 4)), cat(le(5, 4), le(1, 4)), 1},
    // floating point
    {t_float, 4, f32(-1.5f), f32(0.25f), -1},
    {t_float, 4, f32(0.0f), f32(-0.0f), 0},
    {t_float, 4, f32(NAN), f32(1.0f), 0},
    {t_floatv, 8, cat(f32(1), f32(3)), cat(f32(1), f32(2)), 1},
    {t_double, 8, f64(1e300), f64(-1e300), 1},
    {t_double, 8, f64(2.5), f64(2.5), 0},
    {t_doublev, 16, cat(f64(0), f64(-7)), cat(f64(0), f64(7)), -1},
    {t_ldouble, 10, f80(false, 0, 0x8000000000000000ull), f80(false, 1, 0x8000000000000000ull), -1},
    {t_ldouble, 10, f80(true, 3, 0xC000000000000000ull), f80(false, 0, 0x8000000000000000ull), -1},
    {t_ldouble, 10, f80(false, 5, 0xA000000000000000ull), f80(false, 5, 0xA000000000000000ull), 0},
    {t_ldoublev, 20, cat(f80(false, 0, 1ull << 63), f80(false, 2, 1ull << 63)),
     cat(f80(false, 0, 1ull << 63), f80(false, 1, 1ull << 63)), 1},
    // address values: only the low-order 16-bit word counts
    {t_pointer, 4, le(0x00010005, 4), le(0x00020005, 4), 0},
    {t_pointer, 4, le(0x00000006, 4), le(0xFFFF0005, 4), 1},
    {t_pointerv, 8, cat(le(0x10001, 4), le(3, 4)), cat(le(0x20001, 4), le(4, 4)), -1},
    // strings: as strncmp, unsigned, stopping at the end of the string
    {t_string, 6, str("abc", 6), str("abd", 6), -1},
    {t_string, 6, str("abc\0x", 6), str("abc\0y", 6), 0},
    {t_string, 3, str("abcx", 4), str("abcy", 4), 0},
    {t_string, 4, str("ab\xE9", 4), str("abz", 4), 1},
    {t_string, 4, str("Ab", 4), str("ab", 4), -1},
    // case-insensitive strings; byte 255 sorts before all others
    {t_cistring, 4, str("Ab", 4), str("aB", 4), 0},
    {t_cistring, 4, str("abc", 4), str("ABD", 4), -1},
    {t_cistring, 4, str("a[", 4), str("aZ", 4), 1},
    {t_cistring, 4, str("a_", 4), str("aa", 4), 1},  // letters count as upper case
    {t_cistring, 4, str("\xFF", 4), str("", 4), -1},
    {t_cistring, 4, str("\xFF", 4), str("\x01", 4), -1},
    {t_cistring, 2, str("abX", 3), str("ABy", 3), 0},
    {t_cistring, 4, str("ab\0q", 4), str("AB\0r", 4), 0},
    // raw bytes: all len compared, past a NUL too
    {t_binary, 4, {1, 0, 0, 5}, {1, 0, 0, 6}, -1},
    {t_binary, 4, {1, 0, 0, 0xF0}, {1, 0, 0, 0x10}, 1},
    {t_binary, 2, {7, 7, 1}, {7, 7, 2}, 0},
};

TEST(CbCmp, EveryTypeOrdersAsDocumented)
{
    for (size_t i = 0; i < cases.size(); i++) {
        const CmpCase &c = cases[i];
        std::vector<unsigned char> a = c.a, b = c.b;
        a.resize(std::max<size_t>(a.size(), 16));
        b.resize(std::max<size_t>(b.size(), 16));
        SCOPED_TRACE("case " + std::to_string(i) + " type " + std::to_string(c.type));
        EXPECT_EQ(sgn(cbcmpv[c.type](a.data(), b.data(), c.len)), c.want);
        EXPECT_EQ(sgn(cbcmpv[c.type](b.data(), a.data(), c.len)), -c.want);
    }
}

TEST(CbCmp, RawBytesAndStringsGiveTheDifference)
{
    unsigned char a[3] = {1, 9, 0}, b[3] = {1, 2, 0};
    EXPECT_EQ(cbcmpv[t_binary](a, b, 3), 7);
    EXPECT_EQ(cbcmpv[t_string](a, b, 3), 7);
}

TEST(CbCmp, EveryTypeHasAComparison)
{
    for (int t = 0; t < CB_TYPECNT; t++)
        EXPECT_NE(cbcmpv[t], nullptr) << t;
}

}  // namespace
