// The file set of the multi-index fuzz target: its field table and the
// way one fuzz input is cut into the data file and the two index files.
//
// Input: byte 0 chooses the operations; bytes 1-2 and 3-4 (little-endian)
// are the lengths of the data file and of the first index file; then come
// the data file, the first index file, and the rest is the second index file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/cbfile/cbfile.h"

constexpr uint16_t FZ_RECSIZE = 16;
constexpr int FZ_FLDC = 3;

// Unique unsigned key, unkeyed amount, non-unique text key.
inline const cbfield_t *fz_fields(const std::string &dir, std::string names[2])
{
    static cbfield_t f[FZ_FLDC];
    names[0] = dir + "/I1.NDX";
    names[1] = dir + "/I2.NDX";
    f[0] = {0, 4, t_ulong, CB_FKEY | CB_FUNQ, names[0].c_str()};
    f[1] = {4, 4, t_long, 0, ""};
    f[2] = {8, 8, t_string, CB_FKEY, names[1].c_str()};
    return f;
}

struct FzInput {
    unsigned char ops = 0;
    std::string data, idx1, idx2;
};

inline FzInput fz_split(const uint8_t *p, size_t n)
{
    FzInput in;
    if (n < 5)
        return in;
    in.ops = p[0];
    size_t l0 = p[1] | (p[2] << 8), l1 = p[3] | (p[4] << 8);
    p += 5;
    n -= 5;
    if (l0 > n)
        l0 = n;
    in.data.assign(reinterpret_cast<const char *>(p), l0);
    p += l0;
    n -= l0;
    if (l1 > n)
        l1 = n;
    in.idx1.assign(reinterpret_cast<const char *>(p), l1);
    p += l1;
    n -= l1;
    in.idx2.assign(reinterpret_cast<const char *>(p), n);
    return in;
}

inline std::string fz_join(unsigned char ops, const std::string &d, const std::string &i1, const std::string &i2)
{
    std::string s;
    s += static_cast<char>(ops);
    s += static_cast<char>(d.size() & 0xff);
    s += static_cast<char>(d.size() >> 8);
    s += static_cast<char>(i1.size() & 0xff);
    s += static_cast<char>(i1.size() >> 8);
    return s + d + i1 + i2;
}
