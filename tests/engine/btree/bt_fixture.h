// Shared helpers of the B-tree index tests: a temporary directory, key
// comparison functions, key packing and raw reads of the index file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/btree/btree.h"
#include "tests/tempdir.h"

namespace bttest {

// Gives index tests little-endian packing, key comparators, thin wrappers that insert, delete,
// search and read 32-bit keys, and a way to inspect nodes straight from the file's bytes. A test
// derived from the fixture calls mk() for a write-locked index, works on it through the wrappers,
// then can load the file with readfile() and decode a block with rawnode(). Teardown closes
// whatever is still open in the shared table btb before the directory is removed.
inline uint32_t rd32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t rd16(const unsigned char *p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline void wr32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void wr16(unsigned char *p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// Compares instead of subtracting, because a difference such as 0x80000000 - 0 does not fit in the
// int result.
inline int cmp_u32(const void *a, const void *b, uint16_t)
{
    uint32_t x = rd32(static_cast<const unsigned char *>(a));
    uint32_t y = rd32(static_cast<const unsigned char *>(b));
    return x < y ? -1 : x > y ? 1 : 0;
}
// Same stored bytes as cmp_u32 but a different order: FF FF FF FF is -1 here and sorts before 0.
inline int cmp_s32(const void *a, const void *b, uint16_t)
{
    int32_t x = static_cast<int32_t>(rd32(static_cast<const unsigned char *>(a)));
    int32_t y = static_cast<int32_t>(rd32(static_cast<const unsigned char *>(b)));
    return x < y ? -1 : x > y ? 1 : 0;
}
// strncmp stops at a NUL, so bytes after a terminator inside len do not affect the order.
inline int cmp_text(const void *a, const void *b, uint16_t len)
{
    return std::strncmp(static_cast<const char *>(a), static_cast<const char *>(b), len);
}
inline int cmp_bytes(const void *a, const void *b, uint16_t len)
{
    const unsigned char *x = static_cast<const unsigned char *>(a);
    const unsigned char *y = static_cast<const unsigned char *>(b);
    for (uint16_t i = 0; i < len; i++)
        if (x[i] != y[i])
            return int(x[i]) - int(y[i]);
    return 0;
}

inline const btfield_t U32FLD[1] = {{0, 4, cmp_u32, 0}};

inline std::vector<unsigned char> k32(uint32_t v)
{
    std::vector<unsigned char> k(4);
    wr32(k.data(), v);
    return k;
}

// A file that cannot be opened gives an empty vector, just like an empty file.
inline std::vector<unsigned char> readfile(const std::string &path)
{
    std::vector<unsigned char> d;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return d;
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    return d;
}

// Replaces the whole file. A failed ASSERT returns from this helper only, so the calling test runs
// on.
inline void writefile(const std::string &path, const std::vector<unsigned char> &d)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!d.empty()) {
        ASSERT_EQ(std::fwrite(d.data(), 1, d.size(), f), d.size());
    }
    std::fclose(f);
}

inline void close_all()
{
    for (auto &b : btb)
        if (b.flags & 3)
            btclose(&b);
}

// A node as stored in a file.
struct RawNode {
    uint32_t lsib, rsib;
    int n;
    std::vector<uint32_t> keys;      // first 4 bytes of each key, LE
    std::vector<uint32_t> children;  // all m child slots
};

// Header of 10 bytes, m - 1 key slots, then m child slots: m = 5 and ks = 4 give 10 + 16 + 20 =
// 46.
inline size_t nodesize(int m, int ks)
{
    return 10 + size_t(m - 1) * ks + 4 * size_t(m);
}

inline RawNode rawnode(const std::vector<unsigned char> &f, int m, int ks, uint32_t blk)
{
    RawNode r{};
    size_t ns = nodesize(m, ks);
    // Blocks count from 1 and start after 30 bytes, so with 46-byte nodes block 2 is at 76.
    size_t off = 30 + size_t(blk - 1) * ns;
    if (off + ns > f.size()) {
        // A node not wholly inside the file is reported as n = -1 with no keys or children.
        r.n = -1;
        return r;
    }
    const unsigned char *p = f.data() + off;
    r.lsib = rd32(p);
    r.rsib = rd32(p + 4);
    r.n = static_cast<int16_t>(rd16(p + 8));
    // The m - 1 bound keeps a damaged count from reading past the key slots; a negative count
    // reads no keys.
    for (int i = 0; i < r.n && i < m - 1; i++)
        r.keys.push_back(rd32(p + 10 + size_t(i) * ks));
    for (int i = 0; i < m; i++)
        r.children.push_back(rd32(p + 10 + size_t(m - 1) * ks + 4 * i));
    return r;
}

class TmpDir : public ::testing::Test {
protected:
    testdir::TempDir dir;
    void TearDown() override
    {
        // Runs even after a failed assertion, when the test body may have left indexes open.
        close_all();
        if (!dir.Remove())
            ADD_FAILURE() << "cannot remove " << dir.Path;
    }
    std::string path(const char *name) const { return dir.File(name); }

    // Creates and opens a write-locked index of 4-byte unsigned keys.
    btree_t *mk(int m, const char *name = "t.ndx")
    {
        std::string p = path(name);
        if (btcreate(p.c_str(), static_cast<int16_t>(m), 4, 1, U32FLD) != 0)
            return nullptr;
        btree_t *bt = btopen(p.c_str(), "r+", 1, U32FLD);
        if (!bt)
            return nullptr;
        if (btlock(bt, 4) != 0)
            return nullptr;
        return bt;
    }
};

// The temporary key lives until the call returns, which is as long as the pointer is valid.
inline int ins(btree_t *bt, uint32_t v)
{
    return btinsert(bt, k32(v).data());
}
inline int del(btree_t *bt, uint32_t v)
{
    return btdelete(bt, k32(v).data());
}
inline int srch(btree_t *bt, uint32_t v)
{
    return btsearch(bt, k32(v).data());
}
inline uint32_t curkey(btree_t *bt)
{
    unsigned char b[4];
    // Failure returns 0xFFFFFFFF, so a stored key of that value looks the same as no key.
    if (btgetk(bt, b) != 0)
        return 0xFFFFFFFFu;
    return rd32(b);
}

}  // namespace bttest
