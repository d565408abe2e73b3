// A temporary directory for one test: made under /tmp, entered for the
// test's relative file names, removed with everything in it afterwards.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/cbfile/cbfile.h"

class CbTestDir {
public:
    CbTestDir()
    {
        char tmpl[] = "/tmp/penwick-cbfile-XXXXXX";
        char *d = mkdtemp(tmpl);
        if (d == nullptr)
            std::abort();
        dir_ = d;
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr)
            std::abort();
        old_ = cwd;
        if (chdir(dir_.c_str()) != 0)
            std::abort();
    }
    ~CbTestDir()
    {
        // Close whatever a failed test left open, so slots do not leak into
        // the next test.
        for (auto &slot : cbb)
            if (slot.flags & (CBREAD | CBWRITE))
                cbclose(&slot);
        if (chdir(old_.c_str()) != 0)
            std::abort();
        if (DIR *dp = opendir(dir_.c_str())) {
            while (dirent *e = readdir(dp)) {
                std::string n = e->d_name;
                if (n != "." && n != "..")
                    std::remove((dir_ + "/" + n).c_str());
            }
            closedir(dp);
        }
        rmdir(dir_.c_str());
    }
    CbTestDir(const CbTestDir &) = delete;
    CbTestDir &operator=(const CbTestDir &) = delete;
    const std::string &path() const { return dir_; }

private:
    std::string dir_, old_;
};

inline bool cbt_exists(const char *name) { return access(name, F_OK) == 0; }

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
    return static_cast<uint16_t>(static_cast<unsigned char>(s[off]) |
                                 (static_cast<unsigned char>(s[off + 1]) << 8));
}
inline void cbt_put32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
