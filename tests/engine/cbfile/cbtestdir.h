// A temporary directory for one test (tests/tempdir.h), entered for the
// test's relative file names; whatever file a failed test left open is
// closed before it goes, so that slots do not leak into the next test.
// With helpers that read and write whole files and their bytes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/cbfile/cbfile.h"
#include "tests/tempdir.h"

class CbTestDir {
public:
    CbTestDir() = default;
    ~CbTestDir()
    {
        for (auto &slot : cbb)
            if (slot.flags & (CBREAD | CBWRITE))
                cbclose(&slot);
    }
    CbTestDir(const CbTestDir &) = delete;
    CbTestDir &operator=(const CbTestDir &) = delete;

private:
    testdir::TempDir dir_;
};

inline bool cbt_exists(const char *name)
{
    return access(name, F_OK) == 0;
}

inline long cbt_size(const char *name)
{
    FILE *f = std::fopen(name, "rb");
    if (f == nullptr)
        return -1;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

inline std::string cbt_read(const char *name)
{
    std::string s;
    FILE *f = std::fopen(name, "rb");
    if (f == nullptr)
        return s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

inline void cbt_write(const char *name, const std::string &s)
{
    FILE *f = std::fopen(name, "wb");
    if (f == nullptr)
        std::abort();
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
}

inline uint32_t cbt_get32(const std::string &s, size_t off)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(s[off])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[off + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[off + 2])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[off + 3])) << 24);
}
inline uint16_t cbt_get16(const std::string &s, size_t off)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(s[off]) | (static_cast<unsigned char>(s[off + 1]) << 8));
}
inline void cbt_put32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
