// Comparison functions of the field types, indexed by type number.
// Field values are stored little-endian; each scalar reads exactly its own
// width, each array compares len / width elements in order.  The 32-bit
// integers use the index's own comparisons, which it makes in place.
#include "engine/cbfile/cbfile.h"
#include "engine/cbfile/cbpriv.h"

#include <cmath>
#include <cstring>

namespace {

const unsigned char *ub(const void *p)
{
    return static_cast<const unsigned char *>(p);
}

uint16_t get16(const unsigned char *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint64_t get64(const unsigned char *p)
{
    return static_cast<uint64_t>(cb_get32(p)) | (static_cast<uint64_t>(cb_get32(p + 4)) << 32);
}

template <typename T>
int sign3(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int c_schar(const unsigned char *a, const unsigned char *b)
{
    return sign3(static_cast<int8_t>(a[0]), static_cast<int8_t>(b[0]));
}
int c_uchar(const unsigned char *a, const unsigned char *b)
{
    return sign3(a[0], b[0]);
}
int c_short(const unsigned char *a, const unsigned char *b)
{
    return sign3(static_cast<int16_t>(get16(a)), static_cast<int16_t>(get16(b)));
}
int c_ushort(const unsigned char *a, const unsigned char *b)
{
    return sign3(get16(a), get16(b));
}
int c_long(const unsigned char *a, const unsigned char *b)
{
    return sign3(static_cast<int32_t>(cb_get32(a)), static_cast<int32_t>(cb_get32(b)));
}
int c_ulong(const unsigned char *a, const unsigned char *b)
{
    return sign3(cb_get32(a), cb_get32(b));
}

float getf(const unsigned char *p)
{
    uint32_t u = cb_get32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
double getd(const unsigned char *p)
{
    uint64_t u = get64(p);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}
// 80-bit extended: 64-bit mantissa with explicit integer bit, 15-bit
// exponent (bias 16383) and the sign in the top bit of the last two bytes.
long double getx(const unsigned char *p)
{
    uint64_t mant = get64(p);
    uint16_t se = get16(p + 8);
    int exp = se & 0x7fff;
    long double v;
    if (exp == 0x7fff)
        v = (mant << 1) == 0 ? HUGE_VALL : NAN;
    else
        v = std::ldexp(static_cast<long double>(mant), (exp == 0 ? 1 : exp) - 16383 - 63);
    return (se & 0x8000) ? -v : v;
}
// Numeric comparison of floating values: -1 if less, 1 if greater, else 0
// (so values that cannot be ordered compare equal).
template <typename T>
int fcmp(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}
int c_float(const unsigned char *a, const unsigned char *b)
{
    return fcmp(getf(a), getf(b));
}
int c_double(const unsigned char *a, const unsigned char *b)
{
    return fcmp(getd(a), getd(b));
}
int c_ldouble(const unsigned char *a, const unsigned char *b)
{
    return fcmp(getx(a), getx(b));
}
// An address value compares by its low-order 16-bit word only.
int c_pointer(const unsigned char *a, const unsigned char *b)
{
    return sign3(get16(a), get16(b));
}

template <int (*E)(const unsigned char *, const unsigned char *), unsigned W>
int scalar(const void *p1, const void *p2, uint16_t)
{
    return E(ub(p1), ub(p2));
}

template <int (*E)(const unsigned char *, const unsigned char *), unsigned W>
int array(const void *p1, const void *p2, uint16_t len)
{
    const unsigned char *a = ub(p1), *b = ub(p2);
    for (unsigned i = 0; i + W <= len; i += W) {
        int r = E(a + i, b + i);
        if (r != 0)
            return r;
    }
    return 0;
}

// As strncmp: unsigned bytes, at most len, stopping at the end of the string.
int c_string(const void *p1, const void *p2, uint16_t len)
{
    const unsigned char *a = ub(p1), *b = ub(p2);
    for (unsigned i = 0; i < len; i++) {
        if (a[i] != b[i])
            return a[i] - b[i];
        if (a[i] == 0)
            break;
    }
    return 0;
}

// Case-insensitive: a-z count as A-Z; the byte 255 sorts before all others.
int ci(unsigned char c)
{
    if (c == 255)
        return -1;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    return c;
}
int c_cistring(const void *p1, const void *p2, uint16_t len)
{
    const unsigned char *a = ub(p1), *b = ub(p2);
    for (unsigned i = 0; i < len; i++) {
        int x = ci(a[i]), y = ci(b[i]);
        if (x != y)
            return x - y;
        if (x == 0)
            break;
    }
    return 0;
}

// Raw bytes: all len compared; the difference of the first unequal pair.
int c_binary(const void *p1, const void *p2, uint16_t len)
{
    const unsigned char *a = ub(p1), *b = ub(p2);
    for (unsigned i = 0; i < len; i++)
        if (a[i] != b[i])
            return a[i] - b[i];
    return 0;
}

}  // namespace

const cbcmp_t cbcmpv[CB_TYPECNT] = {
    scalar<c_schar, 1>,
    array<c_schar, 1>,  // 0, 1
    scalar<c_uchar, 1>,
    array<c_uchar, 1>,  // 2, 3
    scalar<c_short, 2>,
    array<c_short, 2>,  // 4, 5
    scalar<c_ushort, 2>,
    array<c_ushort, 2>,  // 6, 7
    scalar<c_short, 2>,
    array<c_short, 2>,  // 8, 9
    scalar<c_ushort, 2>,
    array<c_ushort, 2>,  // 10, 11
    btcmps32,
    array<c_long, 4>,  // 12, 13
    btcmpu32,
    array<c_ulong, 4>,  // 14, 15
    scalar<c_float, 4>,
    array<c_float, 4>,  // 16, 17
    scalar<c_double, 8>,
    array<c_double, 8>,  // 18, 19
    scalar<c_ldouble, 10>,
    array<c_ldouble, 10>,  // 20, 21
    scalar<c_pointer, 4>,
    array<c_pointer, 4>,  // 22, 23
    c_string,
    c_cistring,
    c_binary,  // 24, 25, 26
};
