// Block files open for writing read, overwrite and append through a
// mapping with space allocated ahead; what the file shows must not change:
// endblk follows the blocks written, the file has exactly the written
// length after every write-back, and the bytes read back are the bytes
// written, through the mapping and through system reads.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/blkfile/blkfile.h"
#include "tests/tempdir.h"

namespace {

long size_of(const char *name)
{
    std::error_code ec;
    std::uintmax_t n = std::filesystem::file_size(name, ec);
    return ec ? -1 : static_cast<long>(n);
}

void fill(unsigned char *b, bpos_t bn, int gen)
{
    for (int i = 0; i < 16; i++)
        b[i] = static_cast<unsigned char>(bn * 7 + i + gen * 31);
}

TEST(BlkMap, AppendsKeepTheFileLengthAndContents)
{
    testdir::TempDir dir;
    BLKFILE *bp = bopen("B.DAT", "c", 4, 16, 3);
    ASSERT_NE(bp, nullptr);
    unsigned char h[4] = {1, 2, 3, 4}, b[16], got[16];
    ASSERT_EQ(bputh(bp, h), 0);
    const bpos_t n = 40000;  // 640 KB: several steps of added space
    for (bpos_t bn = 1; bn <= n; bn++) {
        fill(b, bn, 0);
        ASSERT_EQ(bputb(bp, bn, b), 0) << bn;
    }
    EXPECT_EQ(bp->endblk, n + 1);
    // A lock in between counts the written blocks, not the space ahead.
    ASSERT_EQ(lockb(bp, 2, 0, 0), 0);
    EXPECT_EQ(bp->endblk, n + 1);
    // Overwrite some blocks far below the end and read everything back.
    for (bpos_t bn = 1; bn <= n; bn += 101) {
        fill(b, bn, 1);
        ASSERT_EQ(bputb(bp, bn, b), 0);
    }
    for (bpos_t bn = 1; bn <= n; bn += 13) {
        fill(b, bn, (bn - 1) % 101 == 0 ? 1 : 0);
        ASSERT_EQ(bgetb(bp, bn, got), 0);
        ASSERT_EQ(std::memcmp(got, b, 16), 0) << bn;
    }
    ASSERT_EQ(bsync(bp), 0);
    EXPECT_EQ(size_of("B.DAT"), 4 + 16L * n);
    // Appending after the write-back grows and is cut back again.
    fill(b, n + 1, 0);
    ASSERT_EQ(bputb(bp, n + 1, b), 0);
    ASSERT_EQ(bclose(bp), 0);
    EXPECT_EQ(size_of("B.DAT"), 4 + 16L * (n + 1));

    // Read back with system reads (read-only) and through the mapping.
    for (const char *mode : {"r", "r+"}) {
        bp = bopen("B.DAT", mode, 4, 16, 0);
        ASSERT_NE(bp, nullptr);
        EXPECT_EQ(bp->endblk, n + 2);
        unsigned char hh[4];
        ASSERT_EQ(bgeth(bp, hh), 0);
        EXPECT_EQ(std::memcmp(hh, h, 4), 0);
        for (bpos_t bn = 1; bn <= n + 1; bn += 7) {
            fill(b, bn, bn <= n && (bn - 1) % 101 == 0 ? 1 : 0);
            ASSERT_EQ(bgetb(bp, bn, got), 0);
            ASSERT_EQ(std::memcmp(got, b, 16), 0) << mode << " " << bn;
        }
        EXPECT_EQ(bgetb(bp, n + 2, got), -1);
        EXPECT_EQ(errno, BE_EOF);
        ASSERT_EQ(bclose(bp), 0);
    }
}

TEST(BlkMap, UnbufferedAppendsExtendTheFileAtOnce)
{
    testdir::TempDir dir;
    BLKFILE *bp = bopen("U.DAT", "c", 4, 16, 0);
    ASSERT_NE(bp, nullptr);
    unsigned char h[4] = {0}, b[16];
    ASSERT_EQ(bputh(bp, h), 0);
    for (bpos_t bn = 1; bn <= 300; bn++) {
        fill(b, bn, 0);
        ASSERT_EQ(bputb(bp, bn, b), 0);
        ASSERT_EQ(size_of("U.DAT"), 4 + 16L * bn);
    }
    ASSERT_EQ(bclose(bp), 0);
}

}  // namespace
