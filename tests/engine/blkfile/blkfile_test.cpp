// Tests of the block file: argument checks and result codes, the on-disk
// layout, the write-back cache and its recency order, and the free list.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/blkfile/blkfile.h"
#include "tests/engine/faults.h"
#include "tests/tempdir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Combines four bytes, lowest first, into one number: 1, 0, 0, 0 gives 1. The top byte is cast
// before its shift because an int cannot hold a value such as 0xFF moved up by 24 bits.
std::uint32_t Get32(const unsigned char *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Every test gets its own directory through dir_, while the table biob of open files is shared by
// the whole process. A handle left open would therefore reach into the next test, which is why
// TearDown closes what the test body did not.
class BlkfileTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so tests may stop half-way or end with files still open.
    // The handles are closed before the directory goes, because a close can still write buffered
    // blocks to its file.
    void TearDown() override
    {
        // A slot counts as open when either access flag is set. Free slots have flags 0 and are
        // skipped, since bclose reports BE_NOPEN for them.
        for (BLKFILE &b : biob)
            if (b.flags & (BREAD | BWRITE))
                bclose(&b);
        ASSERT_TRUE(dir_.Remove());
    }
    std::string Path(const char *name) const { return dir_.File(name); }
    // Reads through a separate stream, so the result is what has reached the file and not what a
    // BLKFILE still holds in its buffers. Tests use that difference to see when a write-back
    // happens. A file that cannot be opened gives an empty vector.
    Bytes FileBytes(const char *name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Truncates and rewrites the same file instead of replacing it, so a BLKFILE that already has
    // it open sees the new bytes. The stream is closed on return, which puts all of them in the
    // file before the caller goes on.
    void WriteFile(const char *name, const Bytes &b) const
    {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Opens a new file with a zeroed header of hdr bytes already written.
    BLKFILE *Fresh(const char *name, std::uint16_t hdr, std::uint16_t blk, std::uint16_t bufs)
    {
        // A failed open is handed back as a null pointer for the caller to check. With hdr 0 there
        // is no header to write. With buffers the zeroed header may still be in memory when this
        // returns, so tests that look at the file sync first or open with bufs 0.
        BLKFILE *bp = bopen(Path(name).c_str(), "c", hdr, blk, bufs);
        if (bp && hdr) {
            Bytes zero(hdr, 0);
            EXPECT_EQ(bputh(bp, zero.data()), 0);
        }
        return bp;
    }
    testdir::TempDir dir_;
};

// Turns a result code into the error number, or 0 for success whatever errno held before. The call
// under test must be the argument itself: it has then just run when errno is read, and no other
// library call can have changed the value in between.
int ErrOf(int rc)
{
    return rc == 0 ? 0 : errno;
}

// Each row must make bopen return null with the given code and leave no trace, neither a file nor
// a used slot. The last row asks for 100 + 66 * 1000 = 66100 bytes of buffers, above the 65535
// that 16 bits can address.
TEST_F(BlkfileTest, OpenArgumentChecks)
{
    struct Case {
        const char *name;
        const char *mode;
        std::uint16_t hdr, blk, bufs;
        int err;
    } cases[] = {
        {nullptr, "c", 8, 16, 0, ENGE_INVAL},
        {"a", nullptr, 8, 16, 0, ENGE_INVAL},
        {"a", "c", 8, 0, 0, ENGE_INVAL},
        {"a", "x", 8, 16, 0, ENGE_INVAL},
        {"a", "w", 8, 16, 0, ENGE_INVAL},
        {"a", "", 8, 16, 0, ENGE_INVAL},
        {"missing", "r", 8, 16, 0, ENOENT},
        {"missing", "r+", 8, 16, 0, ENOENT},
        // The buffer area must be addressable in 16 bits.
        {"a", "c", 100, 1000, 66, ENGE_INVAL},
    };
    for (const Case &c : cases) {
        // The string lives in a variable because bopen gets a pointer into it. A row with a null
        // name passes a null pointer and not the empty string.
        std::string p = c.name ? Path(c.name) : std::string();
        // Cleared so that a code left by the row before cannot pass for this row's result.
        errno = 0;
        BLKFILE *bp = bopen(c.name ? p.c_str() : nullptr, c.mode, c.hdr, c.blk, c.bufs);
        EXPECT_EQ(bp, nullptr) << c.name << " " << (c.mode ? c.mode : "null");
        EXPECT_EQ(errno, c.err) << c.name << " " << (c.mode ? c.mode : "null");
        // The arguments have to be refused before the file is created, otherwise a bad call with
        // mode "c" would leave an empty file that blocks the next create.
        EXPECT_NE(access(Path("a").c_str(), F_OK), 0) << "no file made";
    }
    for (const BLKFILE &b : biob)
        EXPECT_EQ(b.flags, 0);
}

// Mode "c" creates and refuses an existing file, "r" opens for reading, and "w+" empties the file.
// The same small file goes through all three in turn, so the order of the steps matters.
TEST_F(BlkfileTest, ModesAndAccess)
{
    BLKFILE *bp = Fresh("f", 4, 8, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(bp->flags, BREAD | BWRITE);
    ASSERT_EQ(bclose(bp), 0);
    EXPECT_EQ(bopen(Path("f").c_str(), "c", 4, 8, 0), nullptr);
    EXPECT_EQ(errno, EEXIST);

    bp = bopen(Path("f").c_str(), "r", 4, 8, 2);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(bp->flags, BREAD);
    unsigned char b[8] = {};
    // On a file open for reading, the writing calls report the same code as on a closed one. Pop
    // and push count as writing because they change the header and the links, and so do both kinds
    // of write lock.
    EXPECT_EQ(ErrOf(bputh(bp, b)), BE_NOPEN);
    EXPECT_EQ(ErrOf(bputb(bp, 1, b)), BE_NOPEN);
    bpos_t n = 0;
    EXPECT_EQ(ErrOf(bflpop(bp, &n)), BE_NOPEN);
    EXPECT_EQ(ErrOf(bflpush(bp, &n)), BE_NOPEN);
    EXPECT_EQ(ErrOf(lockb(bp, B_WRLCK, 0, 0)), BE_NOPEN);
    EXPECT_EQ(ErrOf(lockb(bp, B_WRLKW, 0, 0)), BE_NOPEN);
    EXPECT_EQ(ErrOf(lockb(bp, B_RDLCK, 0, 0)), 0);
    // Lock kinds outside the known range are refused as bad arguments, before the access mode
    // comes into question. The header read after these failures shows that they left the handle
    // usable.
    EXPECT_EQ(ErrOf(lockb(bp, 5, 0, 0)), ENGE_INVAL);
    EXPECT_EQ(ErrOf(lockb(bp, -1, 0, 0)), ENGE_INVAL);
    EXPECT_EQ(bgeth(bp, b), 0);
    ASSERT_EQ(bclose(bp), 0);

    // "w+" truncates an existing file; the header must be written again.
    bp = bopen(Path("f").c_str(), "w+", 4, 8, 0);
    ASSERT_NE(bp, nullptr);
    // Length 0 is less than the 4 byte header, so endblk is 0, the mark of a header not yet
    // written. Nothing is written before the close, and the file stays empty.
    EXPECT_EQ(bp->endblk, 0u);
    ASSERT_EQ(bclose(bp), 0);
    EXPECT_TRUE(FileBytes("f").empty());

    struct stat st;
    ASSERT_EQ(stat(Path("f").c_str(), &st), 0);
    // The mask can only be read by setting it, so it is set to 0 and put back at once. A new file
    // is expected to have mode 0666 less the mask bits: a mask of 022 gives 0644.
    mode_t um = umask(0);
    umask(um);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~um);
}

// A handle is judged by its address: it must point exactly at an element of biob. Anything else
// gives ENGE_INVAL, while an element with no open file gives BE_NOPEN. The two codes are checked
// for nearly every call that takes a handle.
TEST_F(BlkfileTest, HandleValidation)
{
    BLKFILE *bp = Fresh("f", 4, 8, 0);
    ASSERT_NE(bp, nullptr);
    // A copy has the contents of an open file but lies outside the table, so it must be refused in
    // spite of its plausible flags.
    BLKFILE local = *bp;
    // The list covers null, a copy elsewhere, an address one byte into a real element, the place
    // just past the table and the place just before it. The misaligned one lies within the table,
    // so a test of the bounds alone would let it through.
    BLKFILE *bad[] = {
        nullptr,
        &local,
        reinterpret_cast<BLKFILE *>(reinterpret_cast<char *>(bp) + 1),
        biob + BOPEN_MAX,
        reinterpret_cast<BLKFILE *>(reinterpret_cast<std::uintptr_t>(biob) - sizeof(BLKFILE)),
    };
    unsigned char b[8] = {};
    // A usable block number and buffer are passed along, so the handle is the one thing wrong with
    // these calls.
    bpos_t n = 1;
    for (BLKFILE *h : bad) {
        EXPECT_EQ(ErrOf(bclose(h)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bgeth(h, b)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bgethf(h, 0, b, 1)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bputh(h, b)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bputhf(h, 0, b, 1)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bgetb(h, 1, b)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bgetbf(h, 1, 0, b, 1)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bputb(h, 1, b)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bputbf(h, 1, 0, b, 1)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bflpop(h, &n)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bflpush(h, &n)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bsync(h)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bflush(h)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(bsetvbuf(h, nullptr, 8, 0)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(lockb(h, 0, 0, 0)), ENGE_INVAL);
    }
    // A free slot is a valid handle of a file that is not open.
    BLKFILE *freeslot = bp == &biob[0] ? &biob[1] : &biob[0];
    EXPECT_EQ(ErrOf(bgethf(freeslot, 0, b, 1)), BE_NOPEN);
    EXPECT_EQ(ErrOf(bputhf(freeslot, 0, b, 1)), BE_NOPEN);
    EXPECT_EQ(ErrOf(bgetbf(freeslot, 1, 0, b, 1)), BE_NOPEN);
    EXPECT_EQ(ErrOf(bputbf(freeslot, 1, 0, b, 1)), BE_NOPEN);
    EXPECT_EQ(ErrOf(bsync(freeslot)), BE_NOPEN);
    EXPECT_EQ(ErrOf(bflush(freeslot)), BE_NOPEN);
    EXPECT_EQ(ErrOf(bsetvbuf(freeslot, nullptr, 8, 0)), BE_NOPEN);
    EXPECT_EQ(ErrOf(lockb(freeslot, 0, 0, 0)), BE_NOPEN);
    EXPECT_EQ(ErrOf(bclose(freeslot)), BE_NOPEN);
    EXPECT_EQ(ErrOf(bclose(bp)), 0);
    // After the first close the slot still has a valid address, so the second close reports a file
    // that is not open and not a bad handle.
    EXPECT_EQ(ErrOf(bclose(bp)), BE_NOPEN);
}

// Fills the table and then asks for one more. The check that file i lands in biob[i] needs the
// table to be empty at the start, which holds because TearDown closes the files of earlier tests.
TEST_F(BlkfileTest, SixtyFirstOpenFails)
{
    std::vector<BLKFILE *> open;
    for (int i = 0; i < BOPEN_MAX; ++i) {
        std::string n = std::string("f").append(std::to_string(i));
        BLKFILE *bp = bopen(Path(n.c_str()).c_str(), "c", 4, 8, 1);
        ASSERT_NE(bp, nullptr) << i;
        EXPECT_EQ(bp, &biob[i]);
        open.push_back(bp);
    }
    EXPECT_EQ(bopen(Path("extra").c_str(), "c", 4, 8, 0), nullptr);
    EXPECT_EQ(errno, BE_NOSLOT);
    // Running out of slots must not create the file, so the same name can be opened with "c" once
    // a slot is free.
    EXPECT_NE(access(Path("extra").c_str(), F_OK), 0);
    // A freed slot is taken again, the first free one first.
    ASSERT_EQ(bclose(open[7]), 0);
    EXPECT_EQ(bopen(Path("extra").c_str(), "c", 4, 8, 0), &biob[7]);
}

// Until the header has been written whole, endblk is 0 and both reading it and changing a part of
// it report BE_EOF. The first bputh makes endblk 1, meaning that the header exists and block 1
// would be the next append.
TEST_F(BlkfileTest, HeaderOfNewFile)
{
    for (std::uint16_t bufs : {0, 3}) {
        SCOPED_TRACE(bufs);
        std::string name = std::string("h").append(std::to_string(bufs));
        BLKFILE *bp = bopen(Path(name.c_str()).c_str(), "c", 6, 8, bufs);
        ASSERT_NE(bp, nullptr);
        EXPECT_EQ(bp->endblk, 0u);
        unsigned char b[6] = {1, 2, 3, 4, 5, 6};
        EXPECT_EQ(ErrOf(bgeth(bp, b)), BE_EOF);
        EXPECT_EQ(ErrOf(bputhf(bp, 1, b, 2)), BE_EOF);
        EXPECT_EQ(ErrOf(bputh(bp, b)), 0);
        EXPECT_EQ(bp->endblk, 1u);
        // Replaces the bytes at offsets 1 and 2, so 1 2 3 4 5 6 becomes 1 x y 4 5 6. Handle and
        // file must agree on this with and without buffers.
        EXPECT_EQ(ErrOf(bputhf(bp, 1, "xy", 2)), 0);
        unsigned char r[6];
        EXPECT_EQ(ErrOf(bgeth(bp, r)), 0);
        EXPECT_EQ(Bytes(r, r + 6), (Bytes{1, 'x', 'y', 4, 5, 6}));
        ASSERT_EQ(bclose(bp), 0);
        EXPECT_EQ(FileBytes(name.c_str()), (Bytes{1, 'x', 'y', 4, 5, 6}));
    }
}

// Checks the limits of offset, length and block number, and which code wins when two limits are
// broken. Block 0 is a bad argument, a range that leaves the block is BE_BOUND, and a block at or
// past endblk is BE_EOF.
TEST_F(BlkfileTest, HeaderAndBlockRangeChecks)
{
    for (std::uint16_t bufs : {0, 2}) {
        SCOPED_TRACE(bufs);
        std::string name = std::string("r").append(std::to_string(bufs));
        BLKFILE *bp = Fresh(name.c_str(), 8, 16, bufs);
        ASSERT_NE(bp, nullptr);
        unsigned char b[16] = {};
        ASSERT_EQ(bputb(bp, 1, b), 0);
        // The calls run while the array is being filled, from top to bottom, so the order of the
        // rows is part of the test. Block 2 is past the end for the early rows, and the row "whole
        // write at end" then appends it. Moving that row up would change the results of the
        // others.
        struct Case {
            const char *what;
            int got;
            int err;
        } cases[] = {
            {"read header null", ErrOf(bgethf(bp, 0, nullptr, 1)), ENGE_INVAL},
            {"read header len 0", ErrOf(bgethf(bp, 0, b, 0)), ENGE_INVAL},
            {"read header overrun", ErrOf(bgethf(bp, 4, b, 5)), ENGE_INVAL},
            {"read header at end", ErrOf(bgethf(bp, 4, b, 4)), 0},
            {"write header null", ErrOf(bputhf(bp, 0, nullptr, 1)), ENGE_INVAL},
            {"write header len 0", ErrOf(bputhf(bp, 0, b, 0)), ENGE_INVAL},
            {"write header overrun", ErrOf(bputhf(bp, 7, b, 2)), BE_BOUND},
            {"read block 0", ErrOf(bgetbf(bp, 0, 0, b, 1)), ENGE_INVAL},
            {"read block null", ErrOf(bgetbf(bp, 1, 0, nullptr, 1)), ENGE_INVAL},
            {"read block len 0", ErrOf(bgetbf(bp, 1, 0, b, 0)), ENGE_INVAL},
            {"read block overrun", ErrOf(bgetbf(bp, 1, 15, b, 2)), BE_BOUND},
            {"read block at end", ErrOf(bgetbf(bp, 2, 0, b, 1)), BE_EOF},
            {"read block overrun beats end", ErrOf(bgetbf(bp, 9, 16, b, 1)), BE_BOUND},
            {"read block last byte", ErrOf(bgetbf(bp, 1, 15, b, 1)), 0},
            {"write block 0", ErrOf(bputbf(bp, 0, 0, b, 16)), ENGE_INVAL},
            {"write block null", ErrOf(bputbf(bp, 1, 0, nullptr, 1)), ENGE_INVAL},
            {"write block overrun", ErrOf(bputbf(bp, 1, 1, b, 16)), BE_BOUND},
            {"partial write at end", ErrOf(bputbf(bp, 2, 0, b, 15)), BE_EOF},
            {"whole write past end", ErrOf(bputbf(bp, 3, 0, b, 16)), BE_EOF},
            {"partial write inside", ErrOf(bputbf(bp, 1, 3, b, 4)), 0},
            {"whole write at end", ErrOf(bputbf(bp, 2, 0, b, 16)), 0},
            {"whole write of largest number", ErrOf(bputbf(bp, UINT32_MAX, 0, b, 16)), BE_EOF},
        };
        for (const Case &c : cases)
            EXPECT_EQ(c.got, c.err) << c.what;
        // One block was there at the start and one row appended another, so endblk goes from 2 to
        // 3 and the file is 8 + 2 * 16 = 40 bytes long. The refused writes, such as the one to
        // block UINT32_MAX, added nothing.
        EXPECT_EQ(bp->endblk, 3u);
        ASSERT_EQ(bclose(bp), 0);
        EXPECT_EQ(FileBytes(name.c_str()).size(), 8u + 2 * 16);
    }
}

// Block n starts at hdr + (n - 1) * blk, with no padding. With a header of 3 and blocks of 5,
// block 2 starts at byte 8 and three blocks make 18 bytes. The odd sizes would show any rounding
// to an alignment.
TEST_F(BlkfileTest, BlockLayoutOnDisk)
{
    for (std::uint16_t bufs : {0, 1, 4}) {
        SCOPED_TRACE(bufs);
        std::string name = std::string("l").append(std::to_string(bufs));
        BLKFILE *bp = bopen(Path(name.c_str()).c_str(), "c", 3, 5, bufs);
        ASSERT_NE(bp, nullptr);
        ASSERT_EQ(bputh(bp, "HDR"), 0);
        ASSERT_EQ(bputb(bp, 1, "AAAAA"), 0);
        ASSERT_EQ(bputb(bp, 2, "BBBBB"), 0);
        ASSERT_EQ(bputb(bp, 3, "CCCCC"), 0);
        // With one buffer, block 3 has just taken the place of block 2, so this partial write has
        // to bring block 2 back before changing its middle: BBBBB becomes BxyzB.
        ASSERT_EQ(bputbf(bp, 2, 1, "xyz", 3), 0);
        ASSERT_EQ(bputhf(bp, 2, "!", 1), 0);
        unsigned char r[5];
        ASSERT_EQ(bgetbf(bp, 2, 0, r, 5), 0);
        EXPECT_EQ(std::string(r, r + 5), "BxyzB");
        ASSERT_EQ(bclose(bp), 0);
        EXPECT_EQ(FileBytes(name.c_str()),
                  Bytes({'H', 'D', '!', 'A', 'A', 'A', 'A', 'A', 'B', 'x', 'y', 'z', 'B', 'C', 'C', 'C', 'C', 'C'}));
    }
}

// endblk is 0 when the file is shorter than its header, and otherwise (len - hdr) / blk + 1
// rounded down. For length 11, header 4 and blocks of 4 that is 7 / 4 + 1 = 2. A header of size 0
// counts as present in an empty file, which gives 1.
TEST_F(BlkfileTest, EndblkFromFileLength)
{
    struct Case {
        std::size_t len;
        std::uint16_t hdr, blk;
        bpos_t endblk;
    } cases[] = {
        {0, 0, 4, 1}, {0, 4, 4, 0},  {3, 4, 4, 0},  {4, 4, 4, 1},    {7, 4, 4, 1},
        {8, 4, 4, 2}, {11, 4, 4, 2}, {12, 4, 4, 3}, {30, 20, 1, 11},
    };
    for (const Case &c : cases) {
        WriteFile("e", Bytes(c.len, 0));
        BLKFILE *bp = bopen(Path("e").c_str(), "r+", c.hdr, c.blk, 0);
        ASSERT_NE(bp, nullptr);
        EXPECT_EQ(bp->endblk, c.endblk) << c.len << " " << c.hdr << " " << c.blk;
        ASSERT_EQ(bclose(bp), 0);
    }
    // A trailing part block is not counted and the next append overwrites it.
    WriteFile("e", Bytes(4 + 4 + 2, 0xEE));
    BLKFILE *bp = bopen(Path("e").c_str(), "r+", 4, 4, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(bp->endblk, 2u);
    // Block 2 starts at 4 + 4 = 8, where the two left-over bytes are. Its four bytes cover both
    // and bring the file to 12 bytes.
    ASSERT_EQ(bputb(bp, 2, "wxyz"), 0);
    ASSERT_EQ(bclose(bp), 0);
    Bytes want(8, 0xEE);
    for (char c : {'w', 'x', 'y', 'z'})
        want.push_back(static_cast<unsigned char>(c));
    EXPECT_EQ(FileBytes("e"), want);
}

// Checks the recency list by walking it through most, least and the links less and more. Taking
// the row 1, 2, 1, 3: the second read of 1 puts 1 ahead of 2, so block 3 takes the buffer of 2 and
// the list is 3, 1.
TEST_F(BlkfileTest, LruEvictionOrder)
{
    // With two buffers, the block read least recently is the one replaced.
    struct Case {
        std::vector<bpos_t> reads;
        std::vector<bpos_t> held;  // held after the reads, most recent first
    } cases[] = {
        {{1, 2, 3}, {3, 2}},
        {{1, 2, 1, 3}, {3, 1}},
        {{1, 1, 1}, {1}},
        {{3, 2, 1, 2}, {2, 1}},
    };
    for (const Case &c : cases) {
        BLKFILE *bp = Fresh("lru", 4, 4, 0);
        ASSERT_NE(bp, nullptr);
        for (bpos_t n = 1; n <= 3; ++n) {
            unsigned char b[4] = {static_cast<unsigned char>(n), 0, 0, 0};
            ASSERT_EQ(bputb(bp, n, b), 0);
        }
        // The blocks were written without buffers, so the new buffers start empty and the reads
        // below alone decide the order.
        ASSERT_EQ(bsetvbuf(bp, nullptr, 4, 2), 0);
        unsigned char b[4];
        for (bpos_t n : c.reads)
            ASSERT_EQ(bgetb(bp, n, b), 0);
        std::vector<bpos_t> held;
        // Index 0 ends the walk, as block buffers are numbered from 1. Buffers that hold no block
        // yet are in the list too and are skipped by their flags: reading block 1 three times
        // fills just one of the two.
        for (std::uint16_t i = bp->most; i != 0; i = bp->blockp[i].less)
            if (bp->blockp[i].flags & BKVALID)
                held.push_back(bp->blockp[i].bn);
        EXPECT_EQ(held, c.held);
        // Both directions of the recency list agree.
        std::vector<bpos_t> back;
        // Starts from the other end and inserts at the front, so the result is again most recent
        // first and can be compared with the same list.
        for (std::uint16_t i = bp->least; i != 0; i = bp->blockp[i].more)
            if (bp->blockp[i].flags & BKVALID)
                back.insert(back.begin(), bp->blockp[i].bn);
        EXPECT_EQ(back, c.held);
        ASSERT_EQ(bclose(bp), 0);
        // Fresh opens with mode "c", which fails if the file exists, so it has to go before the
        // next row.
        ASSERT_EQ(unlink(Path("lru").c_str()), 0);
    }
}

// A changed block and a changed header stay in memory until one of five events writes them. Each
// round makes the same two changes, checks that the file still has the old bytes, and then
// triggers one event.
TEST_F(BlkfileTest, WriteBackOnlyOnEvictSyncFlushUnlockClose)
{
    enum How { EVICT, SYNC, FLUSH, UNLOCK, CLOSE };
    for (How how : {EVICT, SYNC, FLUSH, UNLOCK, CLOSE}) {
        SCOPED_TRACE(how);
        BLKFILE *bp = Fresh("wb", 4, 4, 0);
        ASSERT_NE(bp, nullptr);
        ASSERT_EQ(bputb(bp, 1, "aaaa"), 0);
        ASSERT_EQ(bputb(bp, 2, "bbbb"), 0);
        ASSERT_EQ(bsetvbuf(bp, nullptr, 4, 2), 0);
        ASSERT_EQ(bputb(bp, 1, "AAAA"), 0);
        ASSERT_EQ(bputhf(bp, 0, "H", 1), 0);
        EXPECT_EQ(FileBytes("wb"), Bytes({0, 0, 0, 0, 'a', 'a', 'a', 'a', 'b', 'b', 'b', 'b'}));
        unsigned char b[4];
        switch (how) {
        case EVICT:
            // Reading block 2 makes block 1 the least recent, so the append of block 3 takes its
            // buffer.
            ASSERT_EQ(bgetb(bp, 2, b), 0);
            ASSERT_EQ(bputb(bp, 3, "cccc"), 0);  // evicts block 1
            // Just block 1 has been written. The header change and block 3 are still in memory,
            // and the sync that follows brings the header up to date for the common check below.
            EXPECT_EQ(FileBytes("wb"), Bytes({0, 0, 0, 0, 'A', 'A', 'A', 'A', 'b', 'b', 'b', 'b'}));
            ASSERT_EQ(bsync(bp), 0);
            break;
        case SYNC:
            ASSERT_EQ(bsync(bp), 0);
            // A sync clears the dirty mark and keeps the contents, so the flags are exactly
            // BKVALID. Flush and unlock also forget the contents, index 0 with the header
            // included.
            EXPECT_EQ(bp->blockp[bp->most].flags, BKVALID);
            break;
        case FLUSH:
            ASSERT_EQ(bflush(bp), 0);
            for (std::uint16_t i = 0; i <= bp->bufcnt; ++i)
                EXPECT_EQ(bp->blockp[i].flags, 0);
            break;
        case UNLOCK:
            // After an unlock other processes may change the file, so the buffers of a writable
            // file are written back and then emptied.
            ASSERT_EQ(lockb(bp, B_UNLCK, 0, 0), 0);
            for (std::uint16_t i = 0; i <= bp->bufcnt; ++i)
                EXPECT_EQ(bp->blockp[i].flags, 0);
            break;
        case CLOSE:
            ASSERT_EQ(bclose(bp), 0);
            // Marks the file as closed, so the common end of the loop does not close it again.
            bp = nullptr;
            break;
        }
        Bytes got = FileBytes("wb");
        // The eviction round appended a third block and has 16 bytes, the other rounds have 12.
        // The comparison covers the first 12, which all rounds share.
        ASSERT_GE(got.size(), 12u);
        EXPECT_EQ(Bytes(got.begin(), got.begin() + 12), Bytes({'H', 0, 0, 0, 'A', 'A', 'A', 'A', 'b', 'b', 'b', 'b'}));
        if (bp) {
            ASSERT_EQ(bclose(bp), 0);
        }
        ASSERT_EQ(unlink(Path("wb").c_str()), 0);
    }
}

TEST_F(BlkfileTest, WholeBlockWriteIntoBufferReadsNothing)
{
    // The file's block 1 is replaced behind the cache's back; a whole-block
    // write must not read it, a partial write must.
    BLKFILE *bp = Fresh("nr", 4, 4, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bputb(bp, 1, "aaaa"), 0);
    ASSERT_EQ(bputb(bp, 2, "bbbb"), 0);
    ASSERT_EQ(bsetvbuf(bp, nullptr, 4, 2), 0);
    ASSERT_EQ(bputb(bp, 1, "WXYZ"), 0);
    // One byte is supplied, so the other three of block 2 must come from the file: bbbb with q at
    // offset 1 gives bqbb. The write to block 1 before it supplies all four bytes and needs none
    // of the old ones.
    ASSERT_EQ(bputbf(bp, 2, 1, "q", 1), 0);
    ASSERT_EQ(bclose(bp), 0);
    EXPECT_EQ(FileBytes("nr"), Bytes({0, 0, 0, 0, 'W', 'X', 'Y', 'Z', 'b', 'q', 'b', 'b'}));
}

// The order matters because a header may refer to blocks, as the head of the free list does. If it
// went first and a block then failed, the file would have a new header that speaks of old or
// absent blocks.
TEST_F(BlkfileTest, SyncWritesHeaderAfterBlocks)
{
    // The header buffer is written last: when a block cannot be written the
    // header on disk is still the old one.
    BLKFILE *bp = Fresh("order", 4, 4, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bsetvbuf(bp, nullptr, 4, 2), 0);
    ASSERT_EQ(bputb(bp, 1, "aaaa"), 0);
    ASSERT_EQ(bputh(bp, "HHHH"), 0);
    // The real descriptor is kept and put back after the failing sync. Without that the later sync
    // would fail too, and bclose would act on a descriptor this test has already closed.
    int realfd = bp->fd.i;
    int rofd = open(Path("order").c_str(), O_RDONLY);
    ASSERT_GE(rofd, 0);
    bp->fd.i = rofd;  // writes now fail with the system's code
    EXPECT_EQ(ErrOf(bsync(bp)), EBADF);
    bp->fd.i = realfd;
    close(rofd);
    // Just the zeroed header from Fresh is there: the block failed, and the sync gave up before it
    // came to the header.
    EXPECT_EQ(FileBytes("order"), Bytes({0, 0, 0, 0}));
    // The buffers are still dirty and a later sync succeeds.
    ASSERT_EQ(bsync(bp), 0);
    EXPECT_EQ(FileBytes("order"), Bytes({'H', 'H', 'H', 'H', 'a', 'a', 'a', 'a'}));
    ASSERT_EQ(bclose(bp), 0);
}

// An eviction inside the file writes the one block that leaves and no dirty neighbour, and the
// neighbours keep their dirty marks.
TEST_F(BlkfileTest, EvictionWritesTheBlockAloneInsideTheFile)
{
    BLKFILE *bp = Fresh("run", 4, 2, 4);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bputb(bp, 1, "aa"), 0);
    ASSERT_EQ(bputb(bp, 2, "bb"), 0);
    ASSERT_EQ(bputb(bp, 3, "cc"), 0);
    ASSERT_EQ(bputb(bp, 4, "dd"), 0);
    ASSERT_EQ(bsync(bp), 0);
    // All four blocks are clean after the sync. The changes to 2, 1 and 4 and the read of 3 then
    // give the order 3, 4, 1, 2 from most to least recent, so the append of block 5 has to take
    // the buffer of block 2.
    ASSERT_EQ(bputbf(bp, 2, 0, "B", 1), 0);
    ASSERT_EQ(bputbf(bp, 1, 0, "A", 1), 0);
    ASSERT_EQ(bputbf(bp, 4, 0, "D", 1), 0);
    unsigned char b[2];
    ASSERT_EQ(bgetb(bp, 3, b), 0);
    ASSERT_EQ(bputb(bp, 5, "ee"), 0);  // evicts block 2, least recent
    Bytes f = FileBytes("run");
    // Block 2 shows its new B, while blocks 1 and 4 still have their old first letters and block 5
    // is absent.
    EXPECT_EQ(Bytes(f.begin() + 4, f.end()), Bytes({'a', 'a', 'B', 'b', 'c', 'c', 'd', 'd'}));
    for (std::uint16_t i = 1; i <= bp->bufcnt; ++i) {
        const block_t &d = bp->blockp[i];
        // Block 3 was just read and is clean. Blocks 1, 4 and 5 have changes that are not yet in
        // the file, and the close must write them.
        std::int16_t want = d.bn == 1 || d.bn == 4 || d.bn == 5 ? BKVALID | BKDIRTY : BKVALID;
        EXPECT_EQ(d.flags, want) << d.bn;
    }
    ASSERT_EQ(bclose(bp), 0);
    EXPECT_EQ(FileBytes("run"), Bytes({0, 0, 0, 0, 'A', 'a', 'B', 'b', 'c', 'c', 'D', 'd', 'e', 'e'}));
}

TEST_F(BlkfileTest, AppendedBlocksLeavingTheBuffersOutOfOrderEndWhole)
{
    // Block 2 leaves the buffers before block 1: the file holds zeros in
    // block 1's place until block 1 is written back, and every block reads
    // back as written.
    BLKFILE *bp = Fresh("ooo", 4, 2, 3);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bputh(bp, "HHHH"), 0);
    ASSERT_EQ(bsync(bp), 0);
    ASSERT_EQ(bputb(bp, 1, "aa"), 0);
    ASSERT_EQ(bputb(bp, 2, "bb"), 0);
    ASSERT_EQ(bputb(bp, 3, "cc"), 0);
    unsigned char b[2];
    ASSERT_EQ(bgetb(bp, 1, b), 0);     // block 2 is now the least recent
    ASSERT_EQ(bputb(bp, 4, "dd"), 0);  // and leaves
    // The lock brings evicted appends to the file. Blocks 1, 3 and 4 are still in buffers and are
    // not written by it, so the file ends after block 2 at 4 + 2 * 2 = 8 bytes.
    ASSERT_EQ(lockb(bp, B_WRLCK, 0, 0), 0);
    EXPECT_EQ(FileBytes("ooo"), Bytes({'H', 'H', 'H', 'H', 0, 0, 'b', 'b'}));
    // The length alone would give (8 - 4) / 2 + 1 = 3. Blocks 3 and 4 exist just in the buffers
    // and must stay counted, or the next append would be given a number already in use.
    EXPECT_EQ(bp->endblk, 5u);
    // Four blocks are read through three buffers, so these reads evict dirty blocks as they go.
    // Block bn holds the letter 'a' + bn - 1 twice.
    for (bpos_t bn = 1; bn <= 4; ++bn) {
        ASSERT_EQ(bgetb(bp, bn, b), 0);
        EXPECT_EQ(Bytes(b, b + 2), Bytes(2, static_cast<unsigned char>('a' + bn - 1))) << bn;
    }
    ASSERT_EQ(bclose(bp), 0);
    EXPECT_EQ(FileBytes("ooo"), Bytes({'H', 'H', 'H', 'H', 'a', 'a', 'b', 'b', 'c', 'c', 'd', 'd'}));
}

TEST_F(BlkfileTest, AppendsReachTheFileAtSyncAndLockAndReadBackBefore)
{
    // Appended blocks evicted from the buffers are gathered before they go
    // to the file; they read back the same meanwhile, another reader sees
    // them once the file is synced or locked, and gathering more than fits
    // at once loses nothing.
    const std::uint16_t blk = 1000;
    BLKFILE *bp = Fresh("app", 4, blk, 1);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bputh(bp, "HHHH"), 0);
    ASSERT_EQ(bsync(bp), 0);
    // Byte k of block bn is bn * 7 + k, cut to 8 bits. The first bytes of blocks 1 to 200 all
    // differ, so a block that ends up in the wrong place is noticed.
    auto fill = [](bpos_t bn) {
        Bytes b(blk);
        for (std::size_t k = 0; k < blk; ++k)
            b[k] = static_cast<unsigned char>(bn * 7 + k);
        return b;
    };
    Bytes got(blk);
    for (bpos_t bn = 1; bn <= 200; ++bn) {
        ASSERT_EQ(bputb(bp, bn, fill(bn).data()), 0);
        if (bn % 3 == 0) {
            bpos_t back = 1 + (bn * 37) % bn;  // evicts bn, reads an older block
            ASSERT_EQ(bgetb(bp, back, got.data()), 0);
            ASSERT_EQ(got, fill(back)) << back;
        }
        if (bn == 5) {
            // Blocks 1 to 4 left the buffer (5 is in it) but are not yet in the
            // file for a second reader...
            EXPECT_EQ(FileBytes("app").size(), 4u);
            // ...until the file is locked again.
            ASSERT_EQ(lockb(bp, B_WRLCK, 0, 0), 0);
            // Four blocks have arrived, 4 + 4 * 1000 = 4004 bytes. Block 5 is still in the buffer,
            // yet the next check finds endblk at 6, because a lock does not forget appended blocks
            // that the file does not have yet.
            EXPECT_EQ(FileBytes("app").size(), 4u + 4 * blk);
            EXPECT_EQ(bp->endblk, 6u);
        }
    }
    // A partial overwrite of an appended block still waiting.
    ASSERT_EQ(bputbf(bp, 199, 10, "xyz", 3), 0);
    // Reading block 1 takes the only buffer away from block 199, so the next read has to find the
    // changed bytes outside the buffers. It covers offsets 9 to 13: one old byte, x, y, z and one
    // old byte.
    ASSERT_EQ(bgetb(bp, 1, got.data()), 0);
    ASSERT_EQ(bgetbf(bp, 199, 9, got.data(), 5), 0);
    Bytes want = fill(199);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 5), Bytes({want[9], 'x', 'y', 'z', want[13]}));
    ASSERT_EQ(bsync(bp), 0);
    Bytes f = FileBytes("app");
    ASSERT_EQ(f.size(), 4u + 200u * blk);
    for (bpos_t bn = 1; bn <= 200; ++bn) {
        Bytes w = fill(bn);
        if (bn == 199)
            std::memcpy(&w[10], "xyz", 3);
        // Block bn lies from 4 + (bn - 1) * 1000 up to 4 + bn * 1000. This compares every block in
        // the file, including those that waited in memory for different lengths of time.
        ASSERT_EQ(Bytes(f.begin() + 4 + (bn - 1) * blk, f.begin() + 4 + bn * blk), w) << bn;
    }
    ASSERT_EQ(bclose(bp), 0);
}

TEST_F(BlkfileTest, ShortWritesReportTheSystemsReason)
{
    // A file size limit makes a write stop part-way; the retry of one byte
    // where it stopped then reports EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    for (std::uint16_t bufs : {0, 4}) {
        SCOPED_TRACE(bufs);
        std::string name = "lim" + std::to_string(bufs);
        BLKFILE *bp = Fresh(name.c_str(), 4, 4, bufs);
        ASSERT_NE(bp, nullptr);
        struct rlimit lim = old;
        // Lowering the soft limit alone leaves the hard limit as it was, so the process is allowed
        // to raise it again. At 10 bytes the header and block 1 fit in 8, and block 2, from 8 to
        // 12, is cut after two bytes.
        lim.rlim_cur = 10;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
        // The results are stored and checked after the limit is restored, so that a failing check
        // cannot leave the rest of the process with a 10 byte limit.
        int rc1 = ErrOf(bputb(bp, 1, "aaaa"));
        int rc2 = ErrOf(bputb(bp, 2, "bbbb"));
        int rc3 = ErrOf(bputb(bp, 3, "cccc"));
        int rcs = ErrOf(bsync(bp));
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
        if (bufs == 0) {
            EXPECT_EQ(rc1, 0);
            // Without buffers the append itself fails, so endblk stays at 2. Block 3 then lies
            // past the end, and the sync has nothing to write.
            EXPECT_EQ(rc2, EFBIG);
            EXPECT_EQ(rc3, BE_EOF);  // block 2 never counted
            EXPECT_EQ(rcs, 0);
        } else {
            // With four buffers the appends touch memory alone and succeed. The limit is first met
            // at the sync, which is where the caller gets EFBIG.
            EXPECT_EQ(rc1 | rc2 | rc3, 0);
            EXPECT_EQ(rcs, EFBIG);
            // What did not reach the file stays dirty: a later sync writes it.
            ASSERT_EQ(bsync(bp), 0);
            EXPECT_EQ(FileBytes(name.c_str()).size(), 4u + 3 * 4);
        }
        ASSERT_EQ(bclose(bp), 0);
    }
    std::signal(SIGXFSZ, SIG_DFL);
}

// A file open for reading has no changes to write, and flush and unlock leave its buffers filled.
// This differs from a writable file, whose buffers are emptied by both calls.
TEST_F(BlkfileTest, FlushKeepsBuffersOfReadOnlyFile)
{
    BLKFILE *bp = Fresh("ro", 4, 4, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bputb(bp, 1, "aaaa"), 0);
    ASSERT_EQ(bclose(bp), 0);
    bp = bopen(Path("ro").c_str(), "r", 4, 4, 2);
    ASSERT_NE(bp, nullptr);
    unsigned char b[4];
    ASSERT_EQ(bgetb(bp, 1, b), 0);
    ASSERT_EQ(bflush(bp), 0);
    EXPECT_EQ(bp->blockp[bp->most].bn, 1u);
    EXPECT_EQ(bp->blockp[bp->most].flags, BKVALID);
    ASSERT_EQ(lockb(bp, B_UNLCK, 0, 0), 0);
    EXPECT_EQ(bp->blockp[bp->most].flags, BKVALID);
    ASSERT_EQ(bclose(bp), 0);
}

// Free blocks form a chain: the first four bytes of the header name the head, the first four of
// each free block name the next, and 0 ends it. Push puts a block at the head and pop takes it
// from there. With an empty chain, pop offers endblk.
TEST_F(BlkfileTest, FreeListPopAndPush)
{
    for (std::uint16_t bufs : {0, 2}) {
        SCOPED_TRACE(bufs);
        std::string name = "fl" + std::to_string(bufs);
        BLKFILE *bp = Fresh(name.c_str(), 4, 6, bufs);
        ASSERT_NE(bp, nullptr);
        bpos_t n = 99;
        // Empty list: the block past the end, and again until it is written.
        ASSERT_EQ(bflpop(bp, &n), 0);
        // Pop on an empty list does not reserve anything. The number stays 1 until block 1 is
        // written, so a caller must write the block before it pops again.
        EXPECT_EQ(n, 1u);
        ASSERT_EQ(bflpop(bp, &n), 0);
        EXPECT_EQ(n, 1u);
        // Pushing endblk (taken, never written) changes nothing.
        ASSERT_EQ(bflpush(bp, &n), 0);
        bpos_t past = 2;
        EXPECT_EQ(ErrOf(bflpush(bp, &past)), BE_EOF);
        for (bpos_t b = 1; b <= 4; ++b) {
            ASSERT_EQ(bflpop(bp, &n), 0);
            EXPECT_EQ(n, b);
            unsigned char d[6] = {'d', 'a', 't', 'a', static_cast<unsigned char>(b), 0xFF};
            ASSERT_EQ(bputb(bp, n, d), 0);
        }
        // Pushing 3 and then 1 makes the chain 1, 3, 0. Pushing 1 again while it is the head is
        // refused, as the block would then have to link to itself.
        bpos_t three = 3, one = 1;
        ASSERT_EQ(bflpush(bp, &three), 0);
        ASSERT_EQ(bflpush(bp, &one), 0);
        EXPECT_EQ(ErrOf(bflpush(bp, &one)), ENGE_INVAL);  // already the head
        ASSERT_EQ(bclose(bp), 0);
        Bytes f = FileBytes(name.c_str());
        ASSERT_EQ(f.size(), 4u + 4 * 6);
        // The numbers are stored lowest byte first. A push also clears the rest of the block, so
        // the text written into blocks 1 and 3 is gone, while block 2 was not pushed and keeps it.
        EXPECT_EQ(Get32(&f[0]), 1u);                     // head
        EXPECT_EQ(Bytes(f.begin() + 4, f.begin() + 10),  // block 1 -> 3
                  Bytes({3, 0, 0, 0, 0, 0}));
        EXPECT_EQ(Bytes(f.begin() + 16, f.begin() + 22),  // block 3 -> end
                  Bytes({0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(Bytes(f.begin() + 10, f.begin() + 16),  // block 2 untouched
                  Bytes({'d', 'a', 't', 'a', 2, 0xFF}));

        // The chain must survive a close. The pops give 1 and 3, last pushed first, and then 5,
        // the block past the four in the file.
        bp = bopen(Path(name.c_str()).c_str(), "r+", 4, 6, bufs);
        ASSERT_NE(bp, nullptr);
        ASSERT_EQ(bflpop(bp, &n), 0);
        EXPECT_EQ(n, 1u);
        ASSERT_EQ(bflpop(bp, &n), 0);
        EXPECT_EQ(n, 3u);
        ASSERT_EQ(bflpop(bp, &n), 0);
        EXPECT_EQ(n, 5u);
        ASSERT_EQ(bclose(bp), 0);
    }
}

// A free list needs four bytes in the header for the head and four in each block for the link, so
// a header or a block of 3 bytes gives BE_NOFL. The files left open here are closed by TearDown.
TEST_F(BlkfileTest, FreeListChecks)
{
    BLKFILE *small = Fresh("small", 3, 8, 0);
    ASSERT_NE(small, nullptr);
    bpos_t n = 1;
    EXPECT_EQ(ErrOf(bflpop(small, &n)), BE_NOFL);
    EXPECT_EQ(ErrOf(bflpush(small, &n)), BE_NOFL);
    // A missing place for the number is reported first, although this file cannot have a free list
    // either.
    EXPECT_EQ(ErrOf(bflpop(small, nullptr)), ENGE_INVAL);
    BLKFILE *narrow = Fresh("narrow", 8, 3, 0);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(ErrOf(bflpop(narrow, &n)), BE_NOFL);
    // The sizes are large enough for a list, but the header has not been written, so there is no
    // head to read and both calls report BE_EOF.
    BLKFILE *nohdr = bopen(Path("nohdr").c_str(), "c", 8, 8, 0);
    ASSERT_NE(nohdr, nullptr);
    EXPECT_EQ(ErrOf(bflpop(nohdr, &n)), BE_EOF);
    EXPECT_EQ(ErrOf(bflpush(nohdr, &n)), BE_EOF);
    BLKFILE *ok = Fresh("ok", 8, 8, 0);
    ASSERT_NE(ok, nullptr);
    // Block numbers start at 1 and 0 marks the end of the chain, so 0 can never be pushed.
    bpos_t zero = 0;
    EXPECT_EQ(ErrOf(bflpush(ok, &zero)), ENGE_INVAL);
}

// A pop checks the head and its block before it changes anything. The file has two blocks, so
// endblk is 3 and neither head nor link may reach 3. A link must not name its own block, and a
// free block must be zero after its link.
TEST_F(BlkfileTest, DamagedFreeListIsRefused)
{
    struct Case {
        const char *what;
        std::uint32_t head;
        std::uint32_t link1;  // first 4 bytes of block 1
        unsigned char tail1;  // last byte of block 1
        int err;
    } cases[] = {
        {"head past the end", 3, 0, 0, BE_EOF},   {"head far past the end", 0xFFFFFFFF, 0, 0, BE_EOF},
        {"link past the end", 1, 3, 0, BE_EOF},   {"link to itself", 1, 1, 0, BE_EOF},
        {"head block in use", 1, 2, 'x', BE_EOF}, {"sound list", 1, 2, 0, 0},
    };
    for (std::uint16_t bufs : {0, 2}) {
        for (const Case &c : cases) {
            Bytes f(4 + 2 * 300, 0);
            // Writes head and link lowest byte first, the order the free list uses.
            for (int i = 0; i < 4; ++i) {
                f[i] = static_cast<unsigned char>(c.head >> (8 * i));
                f[4 + i] = static_cast<unsigned char>(c.link1 >> (8 * i));
            }
            // The mark sits in the last of 300 bytes, so the check for zeros must go through the
            // whole block to find it.
            f[4 + 299] = c.tail1;
            WriteFile("dmg", f);
            BLKFILE *bp = bopen(Path("dmg").c_str(), "r+", 4, 300, bufs);
            ASSERT_NE(bp, nullptr);
            bpos_t n = 0;
            EXPECT_EQ(ErrOf(bflpop(bp, &n)), c.err) << c.what << " " << bufs;
            ASSERT_EQ(bclose(bp), 0);
            // A refused pop must leave the file as it was. The sound list is excluded because its
            // pop moves the head from 1 to 2.
            if (c.err) {
                Bytes after = FileBytes("dmg");
                EXPECT_EQ(after, f) << c.what;
            }
        }
    }
}

TEST_F(BlkfileTest, ShortFileReadsFailWithEof)
{
    // The header claims more than the file has: reads beyond fail cleanly.
    WriteFile("short", Bytes({1, 2}));
    BLKFILE *bp = bopen(Path("short").c_str(), "r", 2, 4, 0);
    ASSERT_NE(bp, nullptr);
    unsigned char b[4];
    // The file has just its 2 byte header, so endblk is 1 and block 1 does not exist.
    EXPECT_EQ(ErrOf(bgetb(bp, 1, b)), BE_EOF);
    ASSERT_EQ(bclose(bp), 0);
    // The file shrinks between opening and reading.
    for (std::uint16_t bufs : {0, 2}) {
        WriteFile("short", Bytes(2 + 8, 7));
        bp = bopen(Path("short").c_str(), "r", 2, 4, bufs);
        ASSERT_NE(bp, nullptr);
        EXPECT_EQ(bp->endblk, 3u);
        // Block 1 covers bytes 2 to 5 and block 2 bytes 6 to 9. At length 7 block 2 has one byte
        // left and must fail, while block 1 is still whole. endblk still says 3, so the failure
        // comes from the read itself.
        ASSERT_EQ(truncate(Path("short").c_str(), 7), 0);
        EXPECT_EQ(ErrOf(bgetb(bp, 2, b)), BE_EOF);
        EXPECT_EQ(ErrOf(bgetb(bp, 1, b)), 0);
        EXPECT_EQ(Bytes(b, b + 4), Bytes(4, 7));
        ASSERT_EQ(truncate(Path("short").c_str(), 4), 0);
        // With buffers block 1 is held from the read above, and no lock has asked for a fresh look
        // at the file. The short read can thus be expected just in the round without buffers.
        if (bufs == 0) {
            EXPECT_EQ(ErrOf(bgetb(bp, 1, b)), BE_EOF);
        }
        // The lock counts again from the length: (4 - 2) / 4 + 1 = 1, so block 1 is past the end
        // even if a buffer had it.
        ASSERT_EQ(lockb(bp, B_RDLCK, 0, 0), 0);
        EXPECT_EQ(bp->endblk, 1u);
        EXPECT_EQ(ErrOf(bgetb(bp, 1, b)), BE_EOF);
        ASSERT_EQ(bclose(bp), 0);
    }
}

// endblk is worked out at the open and kept up by the handle's own appends. What another writer
// adds is unknown until a lock, which must take in the new length without losing blocks that are
// still in the cache.
TEST_F(BlkfileTest, LockRecomputesEndblk)
{
    BLKFILE *bp = Fresh("lk", 4, 4, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bputb(bp, 1, "aaaa"), 0);
    ASSERT_EQ(bclose(bp), 0);
    bp = bopen(Path("lk").c_str(), "r+", 4, 4, 3);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(bp->endblk, 2u);
    // Another writer appends two blocks.
    {
        std::ofstream out(Path("lk"), std::ios::binary | std::ios::app);
        out << "bbbbcccc";
    }
    EXPECT_EQ(bp->endblk, 2u);
    ASSERT_EQ(lockb(bp, B_WRLCK, 0, 0), 0);
    // Three blocks behind the header make 16 bytes, and (16 - 4) / 4 + 1 = 4. The next append then
    // goes behind the other writer's blocks and not over them.
    EXPECT_EQ(bp->endblk, 4u);
    // Blocks appended only in the cache stay counted by a lock.
    ASSERT_EQ(bputb(bp, 4, "dddd"), 0);
    ASSERT_EQ(bputb(bp, 5, "eeee"), 0);
    ASSERT_EQ(lockb(bp, B_WRLKW, 0, 0), 0);
    EXPECT_EQ(bp->endblk, 6u);
    unsigned char b[4];
    ASSERT_EQ(bgetb(bp, 5, b), 0);
    EXPECT_EQ(std::string(b, b + 4), "eeee");
    bpos_t n;
    // The free list is empty, so pop gives endblk, 6. That block is not written afterwards, which
    // is why the file closes with five blocks, 4 + 5 * 4 = 24 bytes.
    ASSERT_EQ(bflpop(bp, &n), 0);
    EXPECT_EQ(n, 6u);
    ASSERT_EQ(bclose(bp), 0);
    EXPECT_EQ(FileBytes("lk").size(), 4u + 5 * 4);
}

// bsetvbuf can change block size, number of buffers and the memory they use on an open file. The
// same ten bytes are read as blocks of 1, 4 and 5, and endblk has to follow each time.
TEST_F(BlkfileTest, SetvbufChangesGeometryAndBuffers)
{
    BLKFILE *bp = Fresh("sv", 4, 1, 0);
    ASSERT_NE(bp, nullptr);
    Bytes body = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    for (bpos_t i = 1; i <= body.size(); ++i)
        ASSERT_EQ(bputb(bp, i, &body[i - 1]), 0);
    EXPECT_EQ(bp->endblk, 11u);
    EXPECT_EQ(ErrOf(bsetvbuf(bp, nullptr, 0, 2)), ENGE_INVAL);
    ASSERT_EQ(bsetvbuf(bp, nullptr, 4, 2), 0);
    EXPECT_EQ(bp->blksize, 4u);
    EXPECT_EQ(bp->bufcnt, 2u);
    EXPECT_EQ(bp->endblk, 3u);  // 10 bytes: two whole blocks
    // The recency list is complete before any block is read: buffer 1 is the least recent, so it
    // is used first, and buffer 2 the most recent.
    EXPECT_EQ(bp->least, 1u);
    EXPECT_EQ(bp->most, 2u);
    unsigned char b[4];
    // With blocks of 4 the second block is bytes 4 to 7 of the body. The write to block 1 after it
    // stays in a buffer, to be found by the next change of size.
    ASSERT_EQ(bgetb(bp, 2, b), 0);
    EXPECT_EQ(std::string(b, b + 4), "4567");
    ASSERT_EQ(bputb(bp, 1, "abcd"), 0);
    // A caller's area is used and stays the caller's.
    std::vector<unsigned char> area(4 + 3 * 5, 0xAA);
    // The area needs room for the header and three blocks, 4 + 3 * 5 = 19 bytes. It is filled with
    // 0xAA so that the zeroing by the set-up can be seen.
    ASSERT_EQ(bsetvbuf(bp, area.data(), 5, 3), 0);
    EXPECT_TRUE(bp->flags & BUSRBUF);
    EXPECT_EQ(bp->blkbuf, area.data());
    EXPECT_EQ(area, Bytes(area.size(), 0));  // zero-filled by the set-up
    ASSERT_EQ(bgetbf(bp, 1, 0, b, 4), 0);
    EXPECT_EQ(std::string(b, b + 4), "abcd");  // written back before
    // The first block buffer lies right behind the 4 header bytes. It has five bytes now: abcd,
    // written back under the old size of 4, and the 4 that followed them in the file.
    EXPECT_EQ(Bytes(area.begin() + 4, area.begin() + 9), Bytes({'a', 'b', 'c', 'd', '4'}));
    // With no buffers asked for, the handle lets go of the caller's area, so later calls do not
    // touch it. The refused request below would need 4 + 66 * 1000 = 66004 bytes, more than 16
    // bits can address.
    ASSERT_EQ(bsetvbuf(bp, nullptr, 4, 0), 0);
    EXPECT_FALSE(bp->flags & BUSRBUF);
    EXPECT_EQ(bp->blockp, nullptr);
    EXPECT_EQ(bp->blkbuf, nullptr);
    EXPECT_EQ(ErrOf(bsetvbuf(bp, nullptr, 1000, 66)), ENGE_INVAL);
    ASSERT_EQ(bclose(bp), 0);
}

// A failed allocation must be reported as ENGE_NOMEM and leave a state that can go on: the open
// file stays usable without buffers, and a failed open gives its slot back.
TEST_F(BlkfileTest, OutOfMemory)
{
    BLKFILE *bp = Fresh("oom", 4, 4, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bputb(bp, 1, "aaaa"), 0);
    bpos_t one = 1;
    xsetfail(0);
    EXPECT_EQ(ErrOf(bflpush(bp, &one)), ENGE_NOMEM);
    xsetfail(0);
    EXPECT_EQ(ErrOf(bsetvbuf(bp, nullptr, 4, 2)), ENGE_NOMEM);
    EXPECT_EQ(bp->bufcnt, 0u);
    // Another setting of the fault, with the same demand: no buffers counted and no pointer left
    // behind. Otherwise the close below would work with buffers that were never completed.
    xsetfail(1);
    EXPECT_EQ(ErrOf(bsetvbuf(bp, nullptr, 4, 2)), ENGE_NOMEM);
    EXPECT_EQ(bp->bufcnt, 0u);
    EXPECT_EQ(bp->blockp, nullptr);
    ASSERT_EQ(bclose(bp), 0);
    for (long k : {0L, 1L}) {
        xsetfail(k);
        EXPECT_EQ(bopen(Path("oom").c_str(), "r+", 4, 4, 2), nullptr);
        EXPECT_EQ(errno, ENGE_NOMEM);
    }
    // Restored so that the fault does not carry on into later tests. The loop then shows that the
    // two failed opens left no slot in use.
    xsetfail(-1);
    for (const BLKFILE &b : biob)
        EXPECT_EQ(b.flags, 0);
}

TEST_F(BlkfileTest, DamagedRecencyLinksAreReported)
{
    BLKFILE *bp = Fresh("rl", 4, 4, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bputb(bp, 1, "aaaa"), 0);
    ASSERT_EQ(bsetvbuf(bp, nullptr, 4, 2), 0);
    unsigned char b[4];
    // With two buffers a link can be 0, 1 or 2. The 9 points outside, and bgetb has to notice it
    // and report BE_PANIC instead of following it.
    bp->blockp[1].more = 9;
    EXPECT_EQ(ErrOf(bgetb(bp, 1, b)), BE_PANIC);
    // A dirty buffer without valid contents cannot be written back.
    ASSERT_EQ(bsetvbuf(bp, nullptr, 4, 2), 0);
    // The buffers have just been set up anew, which repaired the links. This builds a state that
    // should not occur, a buffer marked dirty but not valid, whose bytes must not reach block 1.
    bp->blockp[1].flags = BKDIRTY;
    bp->blockp[1].bn = 1;
    EXPECT_EQ(ErrOf(bsync(bp)), BE_PANIC);
    // The mark is taken off again, since the close writes dirty buffers back and would fail in the
    // same way as the sync.
    bp->blockp[1].flags = 0;
    ASSERT_EQ(bclose(bp), 0);
}

// The model is a vector holding the file as it should look, header first. Each step changes handle
// and model alike, each read is compared at once, and the whole file is compared after every sync
// and reopening.
TEST_F(BlkfileTest, RandomOperationsMatchModel)
{
    // Random whole and partial reads and writes against an in-memory model,
    // with every buffering and flushes, syncs and reopenings in between.  The
    // large blocks, with syncs rarer, make the appends outgrow the area they
    // are gathered in between syncs.
    struct Shape {
        std::uint16_t blk;
        int steps;
        unsigned calm;  // 1 in calm of the sync, lock and reopen steps is taken
    };
    for (Shape sh : {Shape{7, 4000, 1}, Shape{4000, 1500, 60}})
        for (std::uint16_t bufs : {0, 1, 3, 12}) {
            SCOPED_TRACE(bufs);
            SCOPED_TRACE(sh.blk);
            const std::uint16_t hdr = 6, blk = sh.blk;
            std::string name = "m" + std::to_string(bufs) + "b" + std::to_string(blk);
            BLKFILE *bp = Fresh(name.c_str(), hdr, blk, bufs);
            ASSERT_NE(bp, nullptr);
            Bytes model(hdr, 0);
            // A fixed seed for each number of buffers makes a failing run repeat exactly.
            std::uint32_t seed = 12345 + bufs;
            // A simple generator that gives 0 to n - 1. The low 8 bits are dropped because they
            // repeat after few steps. n must not be 0, which is why some branches below ask for
            // end > 1.
            auto rnd = [&seed](std::uint32_t n) {
                seed = seed * 1103515245u + 12345u;
                return (seed >> 8) % n;
            };
            std::vector<unsigned char> dv(blk);
            unsigned char *d = dv.data();
            for (int step = 0; step < sh.steps; ++step) {
                // The same rule as for a real file: with a header of 6 and blocks of 7, a model of
                // 20 bytes gives 14 / 7 + 1 = 3.
                bpos_t end = static_cast<bpos_t>((model.size() - hdr) / blk + 1);
                ASSERT_EQ(bp->endblk, end);
                unsigned op = rnd(100);
                // With calm 1 rnd gives 0 and the step stays as drawn. With calm 60 about 59 of 60
                // such steps turn into reads, or into header steps while there are no blocks, so
                // much data gathers between syncs.
                if (op >= 88 && rnd(sh.calm) != 0)
                    op = 60;
                if (op < 35) {
                    bpos_t bn = 1 + rnd(end);  // up to end: appends
                    for (auto &c : dv)
                        c = static_cast<unsigned char>(rnd(256));
                    ASSERT_EQ(bputb(bp, bn, d), 0);
                    // The model grows before the copy, as the new block would otherwise lie past
                    // its end.
                    if (bn == end)
                        model.resize(model.size() + blk);
                    std::memcpy(&model[hdr + (bn - 1) * blk], d, blk);
                } else if (op < 50 && end > 1) {
                    bpos_t bn = 1 + rnd(end - 1);
                    std::uint16_t off = static_cast<std::uint16_t>(rnd(blk));
                    // Chosen so that off + len is at most blk: with blocks of 7 and offset 5 the
                    // length is 1 or 2. The write thus stays in bounds and must succeed.
                    std::uint16_t len = static_cast<std::uint16_t>(1 + rnd(blk - off));
                    for (auto &c : dv)
                        c = static_cast<unsigned char>(rnd(256));
                    ASSERT_EQ(bputbf(bp, bn, off, d, len), 0);
                    std::memcpy(&model[hdr + (bn - 1) * blk + off], d, len);
                } else if (op < 80 && end > 1) {
                    bpos_t bn = 1 + rnd(end - 1);
                    std::uint16_t off = static_cast<std::uint16_t>(rnd(blk));
                    std::uint16_t len = static_cast<std::uint16_t>(1 + rnd(blk - off));
                    ASSERT_EQ(bgetbf(bp, bn, off, d, len), 0);
                    ASSERT_EQ(Bytes(d, d + len),
                              Bytes(&model[hdr + (bn - 1) * blk + off], &model[hdr + (bn - 1) * blk + off] + len));
                } else if (op < 88) {
                    // Also reached with lower draws while the file has no blocks, since the
                    // partial writes and the reads need end > 1. The header is then the one thing
                    // there is to work on.
                    std::uint16_t off = static_cast<std::uint16_t>(rnd(hdr));
                    std::uint16_t len = static_cast<std::uint16_t>(1 + rnd(hdr - off));
                    unsigned char h[hdr];
                    if (rnd(2)) {
                        for (auto &c : h)
                            c = static_cast<unsigned char>(rnd(256));
                        ASSERT_EQ(bputhf(bp, off, h, len), 0);
                        std::memcpy(&model[off], h, len);
                    } else {
                        ASSERT_EQ(bgethf(bp, off, h, len), 0);
                        ASSERT_EQ(Bytes(h, h + len), Bytes(&model[off], &model[off] + len));
                    }
                } else if (op < 92) {
                    ASSERT_EQ(bsync(bp), 0);
                    ASSERT_EQ(FileBytes(name.c_str()), model);
                } else if (op < 95) {
                    // Takes any of the five lock kinds. The file is not compared here, as a lock
                    // may leave changed blocks in the buffers, but the steps that follow must
                    // still read the same data.
                    ASSERT_EQ(lockb(bp, rnd(5), 0, 0), 0);
                } else if (op < 97) {
                    ASSERT_EQ(bflush(bp), 0);
                } else {
                    ASSERT_EQ(bclose(bp), 0);
                    ASSERT_EQ(FileBytes(name.c_str()), model);
                    // The new handle has to find endblk from the length of the file alone, and the
                    // check at the top of the next step compares it with the model.
                    bp = bopen(Path(name.c_str()).c_str(), "r+", hdr, blk, bufs);
                    ASSERT_NE(bp, nullptr);
                }
            }
            ASSERT_EQ(bclose(bp), 0);
            EXPECT_EQ(FileBytes(name.c_str()), model);
        }
}

}  // namespace

namespace {

TEST_F(BlkfileTest, WritableFileSeesOtherWritersAfterALock)
{
    // A file open for writing reads and overwrites its existing bytes without
    // a system call each; what another writer appends or cuts off becomes
    // known at the next lock, so reads past a cut end fail cleanly.
    for (std::uint16_t bufs : {0, 2}) {
        SCOPED_TRACE(bufs);
        std::string name = "w" + std::to_string(bufs);
        BLKFILE *bp = Fresh(name.c_str(), 4, 4, bufs);
        ASSERT_NE(bp, nullptr);
        for (bpos_t n = 1; n <= 3; ++n) {
            unsigned char d[4] = {'a', 'b', 'c', static_cast<unsigned char>('0' + n)};
            ASSERT_EQ(bputb(bp, n, d), 0);
        }
        ASSERT_EQ(bsync(bp), 0);
        // Block 2 was abc2 and becomes aXY2, at bytes 8 to 11 of the file. The flush makes it
        // visible to the separate reader.
        ASSERT_EQ(bputbf(bp, 2, 1, "XY", 2), 0);
        ASSERT_EQ(bflush(bp), 0);
        Bytes f = FileBytes(name.c_str());
        EXPECT_EQ(Bytes(f.begin() + 8, f.begin() + 12), Bytes({'a', 'X', 'Y', '2'}));
        {
            std::ofstream out(Path(name.c_str()), std::ios::binary | std::ios::app);
            out << "zzz4";
        }
        unsigned char b[4];
        // The bytes are in the file already, but endblk is still 4, so the block counts as past
        // the end until the lock.
        EXPECT_EQ(ErrOf(bgetb(bp, 4, b)), BE_EOF);
        ASSERT_EQ(lockb(bp, B_WRLCK, 0, 0), 0);
        ASSERT_EQ(bgetb(bp, 4, b), 0);
        EXPECT_EQ(std::string(b, b + 4), "zzz4");
        ASSERT_EQ(lockb(bp, B_UNLCK, 0, 0), 0);
        // Leaves the header, block 1 and two bytes of block 2. The next lock must find (10 - 4) /
        // 4 + 1 = 2, so the part block is not readable while block 1 still is.
        ASSERT_EQ(truncate(Path(name.c_str()).c_str(), 4 + 4 + 2), 0);
        ASSERT_EQ(lockb(bp, B_WRLCK, 0, 0), 0);
        EXPECT_EQ(bp->endblk, 2u);
        ASSERT_EQ(bgetb(bp, 1, b), 0);
        EXPECT_EQ(std::string(b, b + 4), "abc1");
        EXPECT_EQ(ErrOf(bgetb(bp, 2, b)), BE_EOF);
        EXPECT_EQ(ErrOf(bgetbf(bp, 1, 0, b, 4)), 0);
        // An overwrite of the part block left at the end, then a whole append.
        ASSERT_EQ(bputb(bp, 2, "new2"), 0);
        ASSERT_EQ(bclose(bp), 0);
        f = FileBytes(name.c_str());
        // The append started at byte 8, over the two bytes left of the old block 2, so the file
        // again ends with a whole block.
        EXPECT_EQ(Bytes(f.begin() + 4, f.end()), Bytes({'a', 'b', 'c', '1', 'n', 'e', 'w', '2'}));
    }
}

}  // namespace

namespace {

// A file of N blocks of 16 bytes behind a header of 4, each block filled
// with bytes of its own.
Bytes Numbered_File(std::uint32_t N)
{
    Bytes B(4, 0);
    for (std::uint32_t I = 1; I <= N; ++I)
        for (int K = 0; K < 16; ++K)
            B.push_back(static_cast<unsigned char>(I * 7 + static_cast<std::uint32_t>(K)));
    return B;
}

// A read window must not change what a read returns. The file has 4 + 3000 * 16 = 48004 bytes and
// the window 1024, so the window has to move many times, forwards, backwards and in jumps.
TEST_F(BlkfileTest, AReadWindowGivesTheBytesOfTheFileInEveryOrderOfReading)
{
    const std::uint32_t N = 3000;
    const Bytes File = Numbered_File(N);
    WriteFile("w", File);
    BLKFILE *bp = bopen(Path("w").c_str(), "r", 4, 16, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bsetreadwin(bp, 1024), 0);
    std::vector<bpos_t> Order;
    for (bpos_t I = 1; I <= N; ++I)
        Order.push_back(I);  // forwards
    for (bpos_t I = N; I >= 1; --I)
        Order.push_back(I);  // backwards
    std::uint32_t X = 12345;
    for (int I = 0; I < 3000; ++I) {
        X = X * 1103515245u + 12345u;
        Order.push_back(1 + (X >> 8) % N);  // anywhere
    }
    for (bpos_t Bn : Order) {
        unsigned char Got[16];
        ASSERT_EQ(bgetb(bp, Bn, Got), 0) << Bn;
        ASSERT_EQ(std::memcmp(Got, File.data() + 4 + (Bn - 1) * 16, 16), 0) << Bn;
    }
    // Past the end the read fails as without a window.
    unsigned char Got[16];
    // Block 3001 equals endblk, so it must be refused with BE_EOF even though a window was filled
    // near the end of the file.
    EXPECT_NE(bgetb(bp, N + 1, Got), 0);
    EXPECT_EQ(errno, BE_EOF);
    EXPECT_EQ(bclose(bp), 0);
}

TEST_F(BlkfileTest, ALockDropsTheReadWindowAndAWritableFileHasNone)
{
    Bytes File = Numbered_File(100);
    WriteFile("w", File);
    BLKFILE *bp = bopen(Path("w").c_str(), "r", 4, 16, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bsetreadwin(bp, 4096), 0);
    unsigned char Got[16];
    ASSERT_EQ(bgetb(bp, 1, Got), 0);
    // Byte 4 is the first byte of block 1, behind the header, and was 7. The window still has the
    // old byte from the read above, so 0xEE can be returned only if the lock makes the next read
    // go to the file.
    File[4] = 0xEE;  // another writer changes block 1
    WriteFile("w", File);
    ASSERT_EQ(lockb(bp, B_RDLCK, 0, 0), 0);
    ASSERT_EQ(bgetb(bp, 1, Got), 0);
    EXPECT_EQ(Got[0], 0xEE);
    EXPECT_EQ(lockb(bp, B_UNLCK, 0, 0), 0);
    EXPECT_EQ(bclose(bp), 0);

    BLKFILE *wp = bopen(Path("w").c_str(), "r+", 4, 16, 0);
    ASSERT_NE(wp, nullptr);
    // The window is offered just to files open for reading. A writable handle gets an error and
    // stays usable.
    EXPECT_EQ(bsetreadwin(wp, 4096), -1);
    EXPECT_EQ(errno, ENGE_INVAL);
    EXPECT_EQ(bclose(wp), 0);
}

TEST_F(BlkfileTest, AReadThatKeepsNoBufferGivesTheBytesAsTheCacheHasThem)
{
    // Three blocks on disk, two buffers: block 1 read and held, block 2
    // changed in its buffer and not yet written back, block 3 held by none.
    BLKFILE *bp = Fresh("nb", 4, 4, 0);
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bputb(bp, 1, "aaaa"), 0);
    ASSERT_EQ(bputb(bp, 2, "bbbb"), 0);
    ASSERT_EQ(bputb(bp, 3, "cccc"), 0);
    ASSERT_EQ(bsetvbuf(bp, nullptr, 4, 2), 0);
    unsigned char b[4];
    ASSERT_EQ(bgetb(bp, 1, b), 0);
    ASSERT_EQ(bputbf(bp, 2, 1, "XY", 2), 0);
    // Lists the blocks in the buffers, most recent first, without changing their order as a read
    // would. It keeps the pointer bp had here, so it must not be called after the close below.
    auto held = [bp] {
        std::vector<bpos_t> v;
        for (std::uint16_t i = bp->most; i != 0; i = bp->blockp[i].less)
            if (bp->blockp[i].flags & BKVALID)
                v.push_back(bp->blockp[i].bn);
        return v;
    };
    ASSERT_EQ(held(), (std::vector<bpos_t>{2, 1}));
    // The rows run in order on the same buffers, and each starts from the recency order the one
    // before it left. Reading block 1 turns 2, 1 into 1, 2, and the last row, reading block 2,
    // turns it back.
    struct Case {
        bpos_t bn;
        std::uint16_t off, len;
        const char *want;
        std::uint64_t reads;        // reads of the file it makes
        std::vector<bpos_t> after;  // buffers held after it, most recent first
    } cases[] = {
        {3, 0, 4, "cccc", 1, {2, 1}},                                // no buffer taken, none given up
        {3, 1, 2, "cc", 1, {2, 1}},   {2, 0, 4, "bXYb", 0, {2, 1}},  // the changed buffer, not the file
        {1, 2, 2, "aa", 0, {1, 2}},                                  // a held block becomes the most recent
        {2, 3, 1, "b", 0, {2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bn);
        // The counters run on from earlier work, so each row takes the difference between two
        // snapshots. A held block must cost no read of the file, and block 3 costs one each time
        // because no buffer keeps it.
        bstat_t s0, s1;
        bstats(&s0);
        unsigned char got[4] = {};
        ASSERT_EQ(breadbf(bp, c.bn, c.off, got, c.len), 0);
        bstats(&s1);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(got), c.len), c.want);
        EXPECT_EQ(s1.reads - s0.reads, c.reads);
        EXPECT_EQ(held(), c.after);
    }
    // The checks of bgetbf.
    struct Bad {
        BLKFILE *bp;
        bpos_t bn;
        std::uint16_t off, len;
        int err;
    } bad[] = {
        {bp, 0, 0, 4, ENGE_INVAL}, {bp, 1, 0, 0, ENGE_INVAL}, {bp + 1, 1, 0, 4, BE_NOPEN},
        {bp, 4, 0, 4, BE_EOF},     {bp, 1, 2, 3, BE_BOUND},
    };
    for (const Bad &c : bad) {
        SCOPED_TRACE(c.err);
        EXPECT_NE(breadbf(c.bp, c.bn, c.off, b, c.len), 0);
        EXPECT_EQ(errno, c.err);
    }
    // The change still reaches the file at the close.
    ASSERT_EQ(bclose(bp), 0);
    EXPECT_EQ(FileBytes("nb"), Bytes({0, 0, 0, 0, 'a', 'a', 'a', 'a', 'b', 'X', 'Y', 'b', 'c', 'c', 'c', 'c'}));
    // A file without buffers reads the same way.
    bp = bopen(Path("nb").c_str(), "r", 4, 4, 0);
    ASSERT_NE(bp, nullptr);
    // Offset 1 and length 3 of bXYb give XYb, now taken from the file.
    ASSERT_EQ(breadbf(bp, 2, 1, b, 3), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(b), 3), "XYb");
    ASSERT_EQ(bclose(bp), 0);
}

}  // namespace
