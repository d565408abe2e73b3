// Tests of the linked sequential record file: argument checks and result
// codes, the on-disk layout, the chain and cursor, the locks with their
// modification mark, damaged files, and random operations against a model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/lseq/lseq.h"
#include "tests/engine/faults.h"
#include "tests/tempdir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// With RS = 6 a block takes 6 + 8 = 14 bytes after the 20-byte header, so block n starts at 20 +
// (n - 1) * 14. The fixed offsets in the tests below (34, 38, 48 and the sizes 20 + k * 14) follow
// from this and have to change with it.
constexpr std::uint16_t RS = 6;  // record length used by most tests

// Reads four bytes at offset at, lowest byte first. There is no bounds check, so the tests assert
// the size of a file before they look into it.
std::uint32_t Get32(const Bytes &b, std::size_t at)
{
    // The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted
    // by 24 would run into the sign bit of int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The inverse of Get32. It overwrites four bytes that must already exist and does not grow the
// vector; 77 becomes 4D 00 00 00.
void Put32(Bytes &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Turns a result code into one comparable number: 0 on success, whatever stale value errno holds,
// otherwise errno. The call to be tested belongs directly in the argument, so that nothing can
// overwrite errno in between.
int ErrOf(int rc)
{
    return rc == 0 ? 0 : errno;
}

// A record of RS bytes whose text is s, padded with '.'.
Bytes Rec(const std::string &s)
{
    Bytes r(RS, '.');
    // The smaller of the two lengths is copied, so a text longer than RS is cut rather than
    // written past the end of r. "A" gives "A.....", and "abcdef" fills the record exactly.
    std::memcpy(r.data(), s.data(), std::min<std::size_t>(s.size(), RS));
    return r;
}

// Gives each test its own directory and hands the engine's global slot tables back empty. The
// tests depend on that: several compare a handle with a fixed entry of lsb or expect every flag to
// be 0.
class LseqTest : public ::testing::Test {
protected:
    // Record files are closed before block files, because lsclose also closes the block file
    // underneath. The second loop then finds only block files that no record file owns any more.
    void TearDown() override
    {
        for (lseq_t &l : lsb)
            if (l.flags & (LSREAD | LSWRITE))
                lsclose(&l);
        for (BLKFILE &b : biob)
            if (b.flags & (BREAD | BWRITE))
                bclose(&b);
        // Comes last, when no handle has a file in the directory open, and makes a directory that
        // cannot be removed a test failure.
        ASSERT_TRUE(dir_.Remove());
    }
    std::string Path(const char *name) const { return dir_.File(name); }
    // Reads through a stream of its own, so it shows what has reached the file and not what the
    // engine still holds in its buffers. Tests that check the layout therefore sync, unlock or
    // close first. A missing file gives an empty vector.
    Bytes FileBytes(const char *name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole content. The tests use it while the engine does not have the file open,
    // since a handle could hold older blocks in its buffers.
    void WriteFile(const char *name, const Bytes &b) const
    {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Creates a file and opens it write-locked.
    lseq_t *OpenLocked(const char *name, std::uint16_t rs = RS)
    {
        // EXPECT is used because the ASSERT macros need a function returning void; callers check
        // the returned pointer themselves. The name must be new in the directory, as lscreate
        // refuses an existing file with EEXIST.
        EXPECT_EQ(lscreate(Path(name).c_str(), rs), 0);
        lseq_t *lsp = lsopen(Path(name).c_str(), "r+");
        EXPECT_NE(lsp, nullptr);
        if (lsp) {
            EXPECT_EQ(lslock(lsp, B_WRLKW), 0);
        }
        return lsp;
    }
    // The records from the first to the last, by walking forwards.
    std::vector<std::string> Forward(lseq_t *lsp)
    {
        std::vector<std::string> out;
        // Clearing the cursor puts it before the first record, so the first lsnext lands on that
        // one. The loop stops at position 0, the normal end, or at an error; an error shows up as
        // a list that is too short. After a complete walk there is no current record.
        EXPECT_EQ(lssetcur(lsp, nullptr), 0);
        while (lsnext(lsp) == 0 && lsp->clspos != 0) {
            // Sized from the header and not from RS, because the model test walks files with
            // records of 4 and 47 bytes.
            Bytes r(lsp->lshdr.recsize);
            EXPECT_EQ(lsgetr(lsp, r.data()), 0);
            out.emplace_back(r.begin(), r.end());
        }
        return out;
    }
    // Walks from the last record to the first but puts each one in front of those found before, so
    // the result is in forward order and can be compared directly with Forward.
    std::vector<std::string> Backward(lseq_t *lsp)
    {
        std::vector<std::string> out;
        EXPECT_EQ(lssetcur(lsp, nullptr), 0);
        while (lsprev(lsp) == 0 && lsp->clspos != 0) {
            Bytes r(lsp->lshdr.recsize);
            EXPECT_EQ(lsgetr(lsp, r.data()), 0);
            out.emplace(out.begin(), r.begin(), r.end());
        }
        return out;
    }
    // A hand-made file: header fields and blocks of recsize + 8 bytes.
    Bytes MakeFile(std::uint16_t rs, std::uint32_t flh, std::uint16_t flags, std::uint32_t first, std::uint32_t last,
                   std::uint32_t cnt, const std::vector<std::pair<std::uint32_t, std::uint32_t>> &links)
    {
        // Entry i of links holds the next and prev numbers of block i + 1. Nothing is checked for
        // consistency, which is what lets the tests build damaged files. Three links with rs = 6
        // give 20 + 3 * 14 = 62 bytes.
        Bytes f(20 + links.size() * (rs + 8u), 0);
        Put32(f, 0, flh);
        f[4] = static_cast<unsigned char>(rs);
        f[5] = static_cast<unsigned char>(rs >> 8);
        // Only the low byte of flags is stored, the byte that carries the modification mark; byte
        // 7 stays 0.
        f[6] = static_cast<unsigned char>(flags);
        Put32(f, 8, first);
        Put32(f, 12, last);
        Put32(f, 16, cnt);
        for (std::size_t i = 0; i < links.size(); ++i) {
            std::size_t at = 20 + i * (rs + 8u);
            Put32(f, at, links[i].first);
            Put32(f, at + 4, links[i].second);
            // Each block is filled with a letter of its own, block 1 with 'a' and block 2 with
            // 'b', so that records can be told apart.
            for (std::size_t k = 0; k < rs; ++k)
                f[at + 8 + k] = static_cast<unsigned char>('a' + i);
        }
        return f;
    }
    testdir::TempDir dir_;
};

TEST_F(LseqTest, CreateWritesEmptyHeader)
{
    ASSERT_EQ(lscreate(Path("a").c_str(), 47), 0);
    // The record length 47 stands at offset 4 and every other header field is 0: no free block, no
    // first or last record, a count of 0. The exact comparison also proves that no block follows
    // the header.
    EXPECT_EQ(FileBytes("a"), Bytes({0, 0, 0, 0, 47, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Creating a file takes a slot only for the duration of the call, so both tables must be empty
    // again.
    for (const lseq_t &l : lsb)
        EXPECT_EQ(l.flags, 0);
    for (const BLKFILE &b : biob)
        EXPECT_EQ(b.flags, 0);
    // The largest permitted length is accepted, and the file is still just the header, whose size
    // does not depend on the record length.
    ASSERT_EQ(lscreate(Path("b").c_str(), LSRECMAX), 0);
    EXPECT_EQ(FileBytes("b").size(), 20u);
}

TEST_F(LseqTest, CreateChecks)
{
    // The lengths lie on both sides of the permitted range: 3 is too short while the model test
    // uses 4, and LSRECMAX + 1 is too long while LSRECMAX works above. The last row passes the
    // argument checks and fails in the file system.
    struct Case {
        const char *name;
        std::uint16_t rs;
        int err;
    } cases[] = {
        {nullptr, 8, ENGE_INVAL},        {"x", 0, ENGE_INVAL},     {"x", 3, ENGE_INVAL},
        {"x", LSRECMAX + 1, ENGE_INVAL}, {"x", 65535, ENGE_INVAL}, {"nodir/x", 8, ENOENT},
    };
    for (const Case &c : cases) {
        std::string p = c.name ? Path(c.name) : std::string();
        EXPECT_EQ(ErrOf(lscreate(c.name ? p.c_str() : nullptr, c.rs)), c.err)
            << (c.name ? c.name : "null") << " " << c.rs;
        // A refused call must not leave a file behind; otherwise the next row with the same name
        // would meet EEXIST instead of its own code.
        EXPECT_NE(access(Path("x").c_str(), F_OK), 0);
    }
    ASSERT_EQ(lscreate(Path("x").c_str(), 8), 0);
    Bytes before = FileBytes("x");
    // A different record length is given on purpose: had the second call rewritten the header, the
    // comparison of the bytes would show a 9 where the 8 was.
    EXPECT_EQ(ErrOf(lscreate(Path("x").c_str(), 9)), EEXIST);
    EXPECT_EQ(FileBytes("x"), before);
    for (const lseq_t &l : lsb)
        EXPECT_EQ(l.flags, 0);
    for (const BLKFILE &b : biob)
        EXPECT_EQ(b.flags, 0);
}

TEST_F(LseqTest, OpenChecksAndSlots)
{
    ASSERT_EQ(lscreate(Path("f").c_str(), 8), 0);
    struct Case {
        const char *name;
        const char *mode;
        int err;
    } cases[] = {
        {nullptr, "r", ENGE_INVAL}, {"f", nullptr, ENGE_INVAL}, {"f", "c", ENGE_INVAL},
        {"f", "w+", ENGE_INVAL},    {"f", "rw", ENGE_INVAL},    {"missing", "r", ENOENT},
    };
    for (const Case &c : cases) {
        std::string p = c.name ? Path(c.name) : std::string();
        // lsopen reports failure by a null pointer, so ErrOf does not fit here. Clearing errno
        // keeps the code of the previous row from passing for this one.
        errno = 0;
        EXPECT_EQ(lsopen(c.name ? p.c_str() : nullptr, c.mode), nullptr);
        EXPECT_EQ(errno, c.err) << (c.name ? c.name : "null") << " " << (c.mode ? c.mode : "null");
    }
    for (const lseq_t &l : lsb)
        EXPECT_EQ(l.flags, 0);
    std::vector<lseq_t *> open;
    // Fills the table with handles on one and the same file. Each open takes the lowest free slot,
    // so the i-th handle is exactly &lsb[i].
    for (int i = 0; i < LSOPEN_MAX; ++i) {
        lseq_t *lsp = lsopen(Path("f").c_str(), "r");
        ASSERT_NE(lsp, nullptr) << i;
        EXPECT_EQ(lsp, &lsb[i]);
        EXPECT_EQ(lsp->flags, LSREAD);
        EXPECT_EQ(lsp->lshdr.recsize, 0u);  // nothing read before the lock
        open.push_back(lsp);
    }
    EXPECT_EQ(lsopen(Path("f").c_str(), "r"), nullptr);
    EXPECT_EQ(errno, LSE_NOSLOT);
    // lscreate needs a slot too, so with a full table it fails although its arguments are good.
    EXPECT_EQ(ErrOf(lscreate(Path("g").c_str(), 8)), LSE_NOSLOT);
    // Freeing one slot in the middle shows that the search starts at the front and finds the gap.
    // The new handle has other flags than the old one, so nothing of the previous use remains in
    // them.
    ASSERT_EQ(lsclose(open[3]), 0);
    lseq_t *again = lsopen(Path("f").c_str(), "r+");
    EXPECT_EQ(again, &lsb[3]);
    EXPECT_EQ(again->flags, LSREAD | LSWRITE);
}

TEST_F(LseqTest, HandleValidation)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    // The copy has the contents of a valid open handle but lies outside lsb, so only a check of
    // the address can refuse it.
    lseq_t local = *lsp;
    // Four ways for a pointer to miss the table: null, elsewhere in memory, inside a slot but not
    // at its start, and one entry past the end.
    lseq_t *bad[] = {
        nullptr,
        &local,
        reinterpret_cast<lseq_t *>(reinterpret_cast<char *>(lsp) + 4),
        lsb + LSOPEN_MAX,
    };
    Bytes r(RS);
    lspos_t pos = 0;
    for (lseq_t *h : bad) {
        EXPECT_EQ(ErrOf(lsclose(h)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(lslock(h, B_RDLCK)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(lsnext(h)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(lsprev(h)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(lssetcur(h, &pos)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(lsgetcur(h, &pos)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(lsgetr(h, r.data())), ENGE_INVAL);
        EXPECT_EQ(ErrOf(lsgetrf(h, 0, r.data(), 1)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(lsinsert(h, r.data())), ENGE_INVAL);
        EXPECT_EQ(ErrOf(lsdelcur(h)), ENGE_INVAL);
        EXPECT_EQ(ErrOf(lssync(h)), ENGE_INVAL);
    }
    // A free slot: not open.  The reading calls that name 19 for it do so.
    lseq_t *fs = &lsb[LSOPEN_MAX - 1];
    // The only open handle has the first slot, so the last one is free. Its address is valid,
    // which takes the calls past the pointer check to the question whether it is open.
    ASSERT_NE(fs, lsp);
    // The calls differ in their answer for a closed slot: the cursor calls setcur and getcur and
    // the reads getr and getrf give ENGE_INVAL, the others LSE_NOPEN. Callers may tell these codes
    // apart, so the table fixes each one.
    struct Case {
        const char *what;
        int got, err;
    } cases[] = {
        {"close", ErrOf(lsclose(fs)), LSE_NOPEN},
        {"lock", ErrOf(lslock(fs, B_RDLCK)), LSE_NOPEN},
        {"next", ErrOf(lsnext(fs)), LSE_NOPEN},
        {"prev", ErrOf(lsprev(fs)), LSE_NOPEN},
        {"setcur", ErrOf(lssetcur(fs, &pos)), ENGE_INVAL},
        {"getcur", ErrOf(lsgetcur(fs, &pos)), ENGE_INVAL},
        {"getr", ErrOf(lsgetr(fs, r.data())), ENGE_INVAL},
        {"getrf", ErrOf(lsgetrf(fs, 0, r.data(), 1)), ENGE_INVAL},
        {"insert", ErrOf(lsinsert(fs, r.data())), LSE_NOPEN},
        {"delcur", ErrOf(lsdelcur(fs)), LSE_NOPEN},
        {"sync", ErrOf(lssync(fs)), LSE_NOPEN},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.err) << c.what;
}

TEST_F(LseqTest, EverythingNeedsTheLock)
{
    ASSERT_EQ(lscreate(Path("f").c_str(), RS), 0);
    lseq_t *lsp = lsopen(Path("f").c_str(), "r+");
    ASSERT_NE(lsp, nullptr);
    Bytes r = Rec("x");
    lspos_t pos = 1;
    // The rows are a script and not a set: the initialisers run from top to bottom while the array
    // is built, and the "read lock" row changes the state for those after it. Moving "insert
    // read-locked" above it would test an unlocked handle instead.
    struct Case {
        const char *what;
        int got, err;
    } before[] = {
        {"next", ErrOf(lsnext(lsp)), LSE_LOCK},
        {"prev", ErrOf(lsprev(lsp)), LSE_LOCK},
        {"setcur", ErrOf(lssetcur(lsp, &pos)), LSE_LOCK},
        {"setcur null", ErrOf(lssetcur(lsp, nullptr)), LSE_LOCK},
        {"getcur", ErrOf(lsgetcur(lsp, &pos)), LSE_LOCK},
        {"getr", ErrOf(lsgetr(lsp, r.data())), LSE_LOCK},
        {"getrf", ErrOf(lsgetrf(lsp, 0, r.data(), 1)), LSE_LOCK},
        {"insert", ErrOf(lsinsert(lsp, r.data())), LSE_LOCK},
        {"delcur", ErrOf(lsdelcur(lsp)), LSE_LOCK},
        {"lock type 5", ErrOf(lslock(lsp, 5)), ENGE_INVAL},
        {"lock type -1", ErrOf(lslock(lsp, -1)), ENGE_INVAL},
        {"sync", ErrOf(lssync(lsp)), 0},
        {"unlock unlocked", ErrOf(lslock(lsp, B_UNLCK)), 0},
        {"read lock", ErrOf(lslock(lsp, B_RDLCK)), 0},
        {"insert read-locked", ErrOf(lsinsert(lsp, r.data())), LSE_LOCK},
        {"delete read-locked", ErrOf(lsdelcur(lsp)), LSE_LOCK},
        {"next read-locked", ErrOf(lsnext(lsp)), 0},
    };
    for (const Case &c : before)
        EXPECT_EQ(c.got, c.err) << c.what;
    // The record length is known only since the first lock read the header; the block size follows
    // from it as 6 + 8 = 14.
    EXPECT_EQ(lsp->lshdr.recsize, RS);
    EXPECT_EQ(lsp->bp->blksize, RS + 8);
    EXPECT_EQ(lsp->bp->bufcnt, 10);
    ASSERT_EQ(lsclose(lsp), 0);

    lsp = lsopen(Path("f").c_str(), "r");
    ASSERT_NE(lsp, nullptr);
    // A handle opened with "r" cannot take a write lock, with or without waiting. The refusals
    // must leave it usable, which the read lock after them shows, and the exact flags show that no
    // write bit stayed behind.
    EXPECT_EQ(ErrOf(lslock(lsp, B_WRLCK)), LSE_NOPEN);
    EXPECT_EQ(ErrOf(lslock(lsp, B_WRLKW)), LSE_NOPEN);
    EXPECT_EQ(ErrOf(lslock(lsp, B_RDLKW)), 0);
    EXPECT_EQ(lsp->flags, LSREAD | LSLOCK);
}

TEST_F(LseqTest, EmptyFileCursor)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    Bytes r(RS, 0x55);
    // Reaching the end is not an error: the call returns 0 and leaves position 0. A loop over
    // records therefore has to test clspos as well as the result.
    EXPECT_EQ(lsnext(lsp), 0);
    EXPECT_EQ(lsp->clspos, 0u);
    EXPECT_EQ(ErrOf(lsgetr(lsp, r.data())), LSE_NOCUR);
    EXPECT_EQ(lsprev(lsp), 0);
    EXPECT_EQ(ErrOf(lsgetrf(lsp, 0, r.data(), 2)), LSE_NOCUR);
    EXPECT_EQ(ErrOf(lsdelcur(lsp)), LSE_NOCUR);
    // Starts at 9 so that the 0 found afterwards must have been written by lsgetcur.
    lspos_t pos = 9;
    EXPECT_EQ(lsgetcur(lsp, &pos), 0);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(ErrOf(lsgetcur(lsp, nullptr)), ENGE_INVAL);
    pos = 1;
    EXPECT_EQ(ErrOf(lssetcur(lsp, &pos)), BE_EOF);  // no block 1 yet
}

TEST_F(LseqTest, InsertOrderAndLayout)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    for (const char *s : {"A", "B", "C"})
        ASSERT_EQ(lsinsert(lsp, Rec(s).data()), 0);
    // An insert makes the new record current and the next one goes behind it, so three inserts in
    // a row keep their order and take blocks 1, 2 and 3.
    EXPECT_EQ(lsp->clspos, 3u);
    // Without a current record an insert goes to the front. D gets block 4, the next free number,
    // but becomes the first record, so block order and record order now differ.
    ASSERT_EQ(lssetcur(lsp, nullptr), 0);
    ASSERT_EQ(lsinsert(lsp, Rec("D").data()), 0);
    EXPECT_EQ(lsp->clspos, 4u);
    EXPECT_EQ(Forward(lsp), (std::vector<std::string>{"D.....", "A.....", "B.....", "C....."}));
    EXPECT_EQ(Backward(lsp), Forward(lsp));
    EXPECT_EQ(lsp->lshdr.reccnt, 4u);
    // The unlock writes the buffered blocks and the header counts, without which the bytes read
    // next would be out of date.
    ASSERT_EQ(lslock(lsp, B_UNLCK), 0);
    Bytes f = FileBytes("f");
    ASSERT_EQ(f.size(), 20u + 4 * 14);
    // Header: flh 0, recsize 6, no mark, first 4, last 3, count 4.
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 20), Bytes({0, 0, 0, 0, 6, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
    // Expected links by block number for the order D, A, B, C, that is blocks 4, 1, 2, 3. Block 1
    // holds A, so its next is 2 (B) and its prev is 4 (D); 0 marks either end.
    struct Blk {
        std::uint32_t next, prev;
        char c;
    } want[] = {{2, 4, 'A'}, {3, 1, 'B'}, {0, 2, 'C'}, {1, 0, 'D'}};
    for (int i = 0; i < 4; ++i) {
        std::size_t at = 20 + i * 14;
        EXPECT_EQ(Get32(f, at), want[i].next) << i;
        EXPECT_EQ(Get32(f, at + 4), want[i].prev) << i;
        EXPECT_EQ(Bytes(f.begin() + at + 8, f.begin() + at + 14), Rec(std::string(1, want[i].c))) << i;
    }
}

TEST_F(LseqTest, InsertAfterCurrentInTheMiddle)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    for (const char *s : {"A", "B", "C"})
        ASSERT_EQ(lsinsert(lsp, Rec(s).data()), 0);
    // Block 1 holds A. X is inserted behind it and becomes current, so the following lsnext has to
    // arrive at B and not at X.
    lspos_t a = 1;
    ASSERT_EQ(lssetcur(lsp, &a), 0);
    ASSERT_EQ(lsinsert(lsp, Rec("X").data()), 0);
    ASSERT_EQ(lsnext(lsp), 0);
    Bytes r(RS);
    ASSERT_EQ(lsgetr(lsp, r.data()), 0);
    EXPECT_EQ(r, Rec("B"));
    EXPECT_EQ(Forward(lsp), (std::vector<std::string>{"A.....", "X.....", "B.....", "C....."}));
    EXPECT_EQ(Backward(lsp), Forward(lsp));
}

TEST_F(LseqTest, DeleteMovesToFollowerAndFreesBlock)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    for (const char *s : {"A", "B", "C"})
        ASSERT_EQ(lsinsert(lsp, Rec(s).data()), 0);
    // B lies between two neighbours, so this delete has to change the links on both sides; the
    // walks in both directions confirm that they agree.
    lspos_t b = 2;
    ASSERT_EQ(lssetcur(lsp, &b), 0);
    ASSERT_EQ(lsdelcur(lsp), 0);
    EXPECT_EQ(lsp->clspos, 3u);  // C follows
    EXPECT_EQ(lsp->lshdr.reccnt, 2u);
    EXPECT_EQ(Forward(lsp), (std::vector<std::string>{"A.....", "C....."}));
    EXPECT_EQ(Backward(lsp), Forward(lsp));
    // Deleting the last record leaves no current record.
    lspos_t c = 3;
    ASSERT_EQ(lssetcur(lsp, &c), 0);
    ASSERT_EQ(lsdelcur(lsp), 0);
    EXPECT_EQ(lsp->clspos, 0u);
    EXPECT_EQ(lsp->lshdr.last, 1u);
    // The next insert reuses the last freed block.
    ASSERT_EQ(lsinsert(lsp, Rec("N").data()), 0);
    // The free list works as a stack. Block 2 was freed first and block 3 second, so N gets 3 and
    // M gets 2; the list is then empty and O extends the file with block 4. N went to the front
    // because there was no current record.
    EXPECT_EQ(lsp->clspos, 3u);
    ASSERT_EQ(lsinsert(lsp, Rec("M").data()), 0);
    EXPECT_EQ(lsp->clspos, 2u);
    ASSERT_EQ(lsinsert(lsp, Rec("O").data()), 0);
    EXPECT_EQ(lsp->clspos, 4u);
    EXPECT_EQ(Forward(lsp), (std::vector<std::string>{"N.....", "M.....", "O.....", "A....."}));
    // Deleting everything empties the header and puts all blocks on the list.
    ASSERT_EQ(lssetcur(lsp, nullptr), 0);
    ASSERT_EQ(lsnext(lsp), 0);
    // No cursor move is needed between the deletes, since each one makes the follower current. The
    // fourth finds no follower and leaves position 0.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(lsdelcur(lsp), 0);
    EXPECT_EQ(lsp->clspos, 0u);
    EXPECT_EQ(lsp->lshdr.first, 0u);
    EXPECT_EQ(lsp->lshdr.last, 0u);
    EXPECT_EQ(lsp->lshdr.reccnt, 0u);
    ASSERT_EQ(lsclose(lsp), 0);
    Bytes f = FileBytes("f");
    ASSERT_EQ(f.size(), 20u + 4 * 14);
    EXPECT_EQ(Get32(f, 8), 0u);
    EXPECT_EQ(Get32(f, 12), 0u);
    EXPECT_EQ(Get32(f, 16), 0u);
    // The free list holds all four blocks, each zero beyond its link.
    std::vector<std::uint32_t> seen;
    // Follows the free list from the header; the first four bytes of a free block name the next
    // one. The limit of five entries ends the loop even if the list runs in a circle, and the
    // comparison below then fails.
    for (std::uint32_t n = Get32(f, 0); n != 0 && seen.size() < 5; n = Get32(f, 20 + (n - 1) * 14)) {
        seen.push_back(n);
        for (int k = 4; k < 14; ++k)
            EXPECT_EQ(f[20 + (n - 1) * 14 + k], 0) << n;
    }
    // Sorted because only membership matters here: each block must appear exactly once, in
    // whatever order the deletes freed them.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

TEST_F(LseqTest, DeleteOnlyRecord)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    // A lone record is first and last at once, so its removal has to clear both header fields; the
    // lsnext afterwards would otherwise follow a stale number.
    ASSERT_EQ(lsinsert(lsp, Rec("A").data()), 0);
    ASSERT_EQ(lsdelcur(lsp), 0);
    EXPECT_EQ(lsp->clspos, 0u);
    EXPECT_EQ(lsp->lshdr.first, 0u);
    EXPECT_EQ(lsp->lshdr.last, 0u);
    EXPECT_EQ(lsnext(lsp), 0);
    EXPECT_EQ(lsp->clspos, 0u);
}

TEST_F(LseqTest, WalkingPastEitherEnd)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    for (const char *s : {"A", "B"})
        ASSERT_EQ(lsinsert(lsp, Rec(s).data()), 0);
    // Position 0 lies between the last record and the first, and a walk passes through it in
    // either direction. The inserts leave B current at position 2, so the first lsnext gives 0,
    // the second starts again at 1, and lsprev from 0 goes to 2.
    struct Step {
        int (*op)(lseq_t *);
        lspos_t pos;
    } steps[] = {{lsnext, 0}, {lsnext, 1}, {lsnext, 2}, {lsnext, 0}, {lsnext, 1},
                 {lsprev, 0}, {lsprev, 2}, {lsprev, 1}, {lsprev, 0}, {lsnext, 1}};
    for (const Step &s : steps) {
        ASSERT_EQ(s.op(lsp), 0);
        EXPECT_EQ(lsp->clspos, s.pos);
        if (s.pos == 0) {
            // Without a current record the record buffer is all zero, links included, so no data
            // of the record just left can be read from it.
            EXPECT_EQ(lsp->clsrp->next, 0u);
            EXPECT_EQ(lsp->clsrp->prev, 0u);
            EXPECT_EQ(Bytes(static_cast<unsigned char *>(lsp->clsrp->recbuf),
                            static_cast<unsigned char *>(lsp->clsrp->recbuf) + RS),
                      Bytes(RS, 0));
        }
    }
}

TEST_F(LseqTest, GetrfChecks)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    ASSERT_EQ(lsinsert(lsp, Rec("abcdef").data()), 0);
    unsigned char b[RS] = {};
    // The range must end within the 6 bytes of the record: offset 5 with length 1 fits, length 2
    // would end at 7. Offset 65535 with length 1 would wrap to 0 in 16-bit arithmetic and must
    // still be refused.
    struct Case {
        std::uint16_t off, len;
        void *buf;
        int err;
        const char *want;
    } cases[] = {
        {0, RS, b, 0, "abcdef"},
        {2, 3, b, 0, "cde"},
        {5, 1, b, 0, "f"},
        {5, 2, b, LSE_BOUND, nullptr},
        {6, 1, b, LSE_BOUND, nullptr},
        {0, 0, b, ENGE_INVAL, nullptr},
        {0, 1, nullptr, ENGE_INVAL, nullptr},
        {65535, 1, b, LSE_BOUND, nullptr},
    };
    for (const Case &c : cases) {
        std::memset(b, 0, sizeof b);
        EXPECT_EQ(ErrOf(lsgetrf(lsp, c.off, c.buf, c.len)), c.err) << c.off << " " << c.len;
        if (c.want) {
            EXPECT_EQ(std::string(reinterpret_cast<char *>(b), c.len), c.want);
        }
    }
    EXPECT_EQ(ErrOf(lsgetr(lsp, nullptr)), ENGE_INVAL);
    ASSERT_EQ(lssetcur(lsp, nullptr), 0);
    // There is no current record in either call. A bad range is reported first; only a good one
    // gets as far as LSE_NOCUR.
    EXPECT_EQ(ErrOf(lsgetrf(lsp, 5, b, 2)), LSE_BOUND);  // range before cursor
    EXPECT_EQ(ErrOf(lsgetrf(lsp, 0, b, 2)), LSE_NOCUR);
}

TEST_F(LseqTest, ModificationMarkAndCounts)
{
    ASSERT_EQ(lscreate(Path("f").c_str(), RS), 0);
    lseq_t *lsp = lsopen(Path("f").c_str(), "r+");
    ASSERT_NE(lsp, nullptr);
    ASSERT_EQ(lslock(lsp, B_WRLCK), 0);
    EXPECT_EQ(FileBytes("f")[6], 1);  // the mark is on the disk at once
    EXPECT_EQ(lsp->flags, LSREAD | LSWRITE | LSLOCK | LSWRLOCK);
    ASSERT_EQ(lsinsert(lsp, Rec("A").data()), 0);
    ASSERT_EQ(lsinsert(lsp, Rec("B").data()), 0);
    // Sync writes the records but leaves the counts in the header as they were when the lock was
    // taken. The mark stays set meanwhile, which tells a reader of the file that the counts may
    // not fit the blocks.
    ASSERT_EQ(lssync(lsp), 0);
    Bytes f = FileBytes("f");
    EXPECT_EQ(f.size(), 20u + 2 * 14);  // records written back
    EXPECT_EQ(f[6], 1);
    EXPECT_EQ(Get32(f, 8), 0u);  // the counts of the lock, not the present
    EXPECT_EQ(Get32(f, 12), 0u);
    EXPECT_EQ(Get32(f, 16), 0u);
    // The unlock completes the header: it stores first 1, last 2 and count 2 and clears the mark.
    // It also drops the cursor, so a caller has to set it again after the next lock.
    ASSERT_EQ(lslock(lsp, B_UNLCK), 0);
    f = FileBytes("f");
    EXPECT_EQ(f[6], 0);
    EXPECT_EQ(Get32(f, 8), 1u);
    EXPECT_EQ(Get32(f, 12), 2u);
    EXPECT_EQ(Get32(f, 16), 2u);
    EXPECT_EQ(lsp->flags, LSREAD | LSWRITE);
    EXPECT_EQ(lsp->clspos, 0u);

    // A file that already bore the mark (a writer that never unlocked) keeps
    // it through a later lock and unlock.
    ASSERT_EQ(lslock(lsp, B_WRLKW), 0);
    ASSERT_EQ(lsclose(lsp), 0);
    f = FileBytes("f");
    // Sets the mark by hand while the file is closed, as if a writer had stopped in the middle.
    // The next lock must report it through LSMOD.
    f[6] = 1;
    WriteFile("f", f);
    lsp = lsopen(Path("f").c_str(), "r+");
    ASSERT_NE(lsp, nullptr);
    ASSERT_EQ(lslock(lsp, B_WRLKW), 0);
    EXPECT_TRUE(lsp->flags & LSMOD);
    ASSERT_EQ(lslock(lsp, B_UNLCK), 0);
    // The unlock clears only a mark that its own lock has set. One found in the file stays, so the
    // sign of an interrupted writer is not lost by ordinary use.
    EXPECT_EQ(FileBytes("f")[6], 1);
    ASSERT_EQ(lslock(lsp, B_RDLCK), 0);
    EXPECT_TRUE(lsp->flags & LSMOD);
    ASSERT_EQ(lslock(lsp, B_UNLCK), 0);
}

TEST_F(LseqTest, WriteLockToReadLockWritesCounts)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    ASSERT_EQ(lsinsert(lsp, Rec("A").data()), 0);
    // Going down to a read lock has to do the same work as an unlock, since other readers may now
    // look at the file: the record is written, the count becomes 1 and the mark goes.
    ASSERT_EQ(lslock(lsp, B_RDLCK), 0);
    EXPECT_EQ(lsp->flags, LSREAD | LSWRITE | LSLOCK);
    Bytes f = FileBytes("f");
    EXPECT_EQ(f[6], 0);
    EXPECT_EQ(Get32(f, 16), 1u);
    EXPECT_EQ(f.size(), 20u + 14);
    EXPECT_EQ(ErrOf(lsinsert(lsp, Rec("B").data())), LSE_LOCK);
    // And back to a write lock: the mark again, records still readable.
    ASSERT_EQ(lslock(lsp, B_WRLCK), 0);
    EXPECT_EQ(FileBytes("f")[6], 1);
    EXPECT_EQ(Forward(lsp), std::vector<std::string>{"A....."});
}

TEST_F(LseqTest, CloseAndReopenKeepsRecords)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    for (const char *s : {"A", "B", "C"})
        ASSERT_EQ(lsinsert(lsp, Rec(s).data()), 0);
    // Closed while still write-locked. The close itself must write the records and counts and
    // clear the mark; the check of LSMOD at the end would show a mark left behind.
    ASSERT_EQ(lsclose(lsp), 0);
    for (const lseq_t &l : lsb)
        EXPECT_EQ(l.flags, 0);
    for (const BLKFILE &b : biob)
        EXPECT_EQ(b.flags, 0);
    lsp = lsopen(Path("f").c_str(), "r");
    ASSERT_NE(lsp, nullptr);
    ASSERT_EQ(lslock(lsp, B_RDLCK), 0);
    EXPECT_EQ(Forward(lsp), (std::vector<std::string>{"A.....", "B.....", "C....."}));
    EXPECT_EQ(lsp->lshdr.reccnt, 3u);
    EXPECT_FALSE(lsp->flags & LSMOD);
}

TEST_F(LseqTest, OutOfMemoryAtFirstLock)
{
    ASSERT_EQ(lscreate(Path("f").c_str(), RS), 0);
    lseq_t *lsp = lsopen(Path("f").c_str(), "r+");
    ASSERT_NE(lsp, nullptr);
    // Lets k allocations succeed and fails the next, so each of the first four allocations of a
    // lock fails once. After each failure the handle must look as it did before the call, because
    // the same handle is used for the next try.
    for (long k : {0L, 1L, 2L, 3L}) {
        xsetfail(k);
        EXPECT_EQ(ErrOf(lslock(lsp, B_WRLCK)), ENGE_NOMEM) << k;
        EXPECT_EQ(lsp->lshdr.recsize, 0u);
        EXPECT_EQ(lsp->clsrp, nullptr);
        EXPECT_FALSE(lsp->flags & LSLOCK);
    }
    xsetfail(-1);
    // The same handle now locks, inserts and walks normally, which shows that the failed attempts
    // left nothing half set up.
    ASSERT_EQ(lslock(lsp, B_WRLCK), 0);
    ASSERT_EQ(lsinsert(lsp, Rec("A").data()), 0);
    EXPECT_EQ(Forward(lsp), std::vector<std::string>{"A....."});
    xsetfail(0);
    EXPECT_EQ(ErrOf(lscreate(Path("g").c_str(), RS)), ENGE_NOMEM);
    xsetfail(-1);
    // The failed create must not leave a file, or a later attempt with this name would end in
    // EEXIST.
    EXPECT_NE(access(Path("g").c_str(), F_OK), 0);
}

TEST_F(LseqTest, DamagedFilesFailWithCodes)
{
    // Three records 1 <-> 2 <-> 3 in a sound file, then one field broken.
    using L = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // One row per damage. The two walk codes count only if the lock succeeds, so rows refused at
    // the lock hold 0 there. A walk compares neighbouring links: in "next past the end" block 1
    // names 9, so forwards the step to 9 gives BE_EOF, while backwards block 1 is reached from 2,
    // does not point back to it and gives LSE_BADLINK.
    struct Case {
        const char *what;
        Bytes file;
        int lockerr;  // from the write lock
        int walkerr;  // from walking forwards (or 0: walks)
        int backerr;  // from walking backwards
    } cases[] = {
        {"sound", MakeFile(RS, 0, 0, 1, 3, 3, L{{2, 0}, {3, 1}, {0, 2}}), 0, 0, 0},
        {"empty file", Bytes(), BE_EOF, 0, 0},
        {"short header", Bytes(19, 0), BE_EOF, 0, 0},
        {"record length 0", MakeFile(0, 0, 0, 0, 0, 0, L{}), LSE_BADLINK, 0, 0},
        {"record length 3", MakeFile(3, 0, 0, 0, 0, 0, L{}), LSE_BADLINK, 0, 0},
        {"record length too large", MakeFile(65535, 0, 0, 0, 0, 0, L{}), LSE_BADLINK, 0, 0},
        {"first past the end", MakeFile(RS, 0, 0, 7, 3, 3, L{{2, 0}, {3, 1}, {0, 2}}), 0, BE_EOF, 0},
        {"next past the end", MakeFile(RS, 0, 0, 1, 3, 3, L{{9, 0}, {3, 1}, {0, 2}}), 0, BE_EOF, LSE_BADLINK},
        {"prev past the end", MakeFile(RS, 0, 0, 1, 3, 3, L{{2, 0}, {3, 1}, {0, 99}}), 0, LSE_BADLINK, BE_EOF},
        {"next skips back", MakeFile(RS, 0, 0, 1, 3, 3, L{{2, 0}, {1, 1}, {0, 2}}), 0, LSE_BADLINK, LSE_BADLINK},
        {"first has a predecessor", MakeFile(RS, 0, 0, 1, 3, 3, L{{2, 3}, {3, 1}, {1, 2}}), 0, LSE_BADLINK,
         LSE_BADLINK},
        {"self loop", MakeFile(RS, 0, 0, 1, 1, 1, L{{1, 1}}), 0, LSE_BADLINK, LSE_BADLINK},
        {"truncated block",
         [this] {
             Bytes f = MakeFile(RS, 0, 0, 1, 3, 3, L{{2, 0}, {3, 1}, {0, 2}});
             // Cuts the file from 62 to 59 bytes, so block 3 is incomplete. The walk forwards
             // fails on its third step, the one backwards on its first.
             f.resize(f.size() - 3);
             return f;
         }(),
         0, BE_EOF, BE_EOF},
    };
    int idx = 0;
    for (const Case &c : cases) {
        std::string name = std::string("d").append(std::to_string(idx++));
        WriteFile(name.c_str(), c.file);
        lseq_t *lsp = lsopen(Path(name.c_str()).c_str(), "r+");
        ASSERT_NE(lsp, nullptr) << c.what;
        int rc = ErrOf(lslock(lsp, B_WRLCK));
        EXPECT_EQ(rc, c.lockerr) << c.what;
        if (rc == 0) {
            int err = 0;
            ASSERT_EQ(lssetcur(lsp, nullptr), 0);
            // Ten steps are more than the three records need. On the sound file the walk passes
            // position 0 and starts over, so it also shows that going round again is no error.
            for (int i = 0; i < 10 && err == 0; ++i)
                err = ErrOf(lsnext(lsp));
            EXPECT_EQ(err, c.walkerr) << c.what;
            err = 0;
            ASSERT_EQ(lssetcur(lsp, nullptr), 0);
            for (int i = 0; i < 10 && err == 0; ++i)
                err = ErrOf(lsprev(lsp));
            EXPECT_EQ(err, c.backerr) << c.what;
        }
        // The close has to succeed in every row, also after a refused lock or a failed walk, so
        // that the slot is free for the next one.
        ASSERT_EQ(lsclose(lsp), 0) << c.what;
    }
}

TEST_F(LseqTest, LoopsAreCaughtWithinTheFileSize)
{
    // A closed ring 1 -> 2 -> 3 -> 1 whose back links agree: reached through
    // lssetcur, walking it must stop with an error, not circle forever.
    using L = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // Each link in the ring is confirmed by its neighbour, so comparing neighbours does not reveal
    // it. With three blocks an error must come after at most four good steps.
    WriteFile("ring", MakeFile(RS, 0, 0, 1, 3, 3, L{{2, 3}, {3, 1}, {1, 2}}));
    lseq_t *lsp = lsopen(Path("ring").c_str(), "r");
    ASSERT_NE(lsp, nullptr);
    ASSERT_EQ(lslock(lsp, B_RDLCK), 0);
    lspos_t two = 2;
    ASSERT_EQ(lssetcur(lsp, &two), 0);
    int steps = 0, err = 0;
    // The limit of 100 belongs to the test: if the engine did circle, the test would fail instead
    // of hanging.
    while (steps < 100 && (err = ErrOf(lsnext(lsp))) == 0)
        ++steps;
    EXPECT_EQ(err, LSE_BADLINK);
    EXPECT_LE(steps, 4);
    ASSERT_EQ(lssetcur(lsp, &two), 0);
    steps = 0;
    while (steps < 100 && (err = ErrOf(lsprev(lsp))) == 0)
        ++steps;
    EXPECT_EQ(err, LSE_BADLINK);
    EXPECT_LE(steps, 4);
}

TEST_F(LseqTest, BackAndForthWalkingIsNotALoop)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    for (const char *s : {"A", "B", "C"})
        ASSERT_EQ(lsinsert(lsp, Rec(s).data()), 0);
    lspos_t two = 2;
    ASSERT_EQ(lssetcur(lsp, &two), 0);
    // 2000 steps in a file of three blocks. A loop check that merely counted steps since the
    // cursor was set would refuse this walk, although no link is wrong.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(lsnext(lsp), 0);
        ASSERT_EQ(lsp->clspos, 3u);
        ASSERT_EQ(lsprev(lsp), 0);
        ASSERT_EQ(lsp->clspos, 2u);
    }
}

TEST_F(LseqTest, SetcurRefusesBlocksOutsideTheChain)
{
    lseq_t *lsp = OpenLocked("f");
    ASSERT_NE(lsp, nullptr);
    for (const char *s : {"A", "B", "C", "D"})
        ASSERT_EQ(lsinsert(lsp, Rec(s).data()), 0);
    lspos_t b = 2;
    ASSERT_EQ(lssetcur(lsp, &b), 0);
    ASSERT_EQ(lsdelcur(lsp), 0);  // block 2 is now free
    // Block 2 exists but is free, so it gets a different code from blocks 5 and 0xFFFFFFFF, which
    // lie past the end. A caller that kept the position of a deleted record thus gets an error and
    // not a zeroed record.
    struct Case {
        lspos_t pos;
        int err;
    } cases[] = {{1, 0}, {2, LSE_BADLINK}, {3, 0}, {4, 0}, {5, BE_EOF}, {0xFFFFFFFF, BE_EOF}};
    for (const Case &c : cases) {
        // Clears the cursor before each row, so that position 0 after a refused call shows the
        // cursor was not moved to the bad block.
        ASSERT_EQ(lssetcur(lsp, nullptr), 0);
        EXPECT_EQ(ErrOf(lssetcur(lsp, &c.pos)), c.err) << c.pos;
        EXPECT_EQ(lsp->clspos, c.err ? 0u : c.pos);
    }
}

TEST_F(LseqTest, RandomOperationsMatchListModel)
{
    // Random inserts, deletes, moves, cursor sets and reads against a
    // std::list, with unlock/lock and close/reopen in between, for two record
    // lengths.
    for (std::uint16_t rs : {4, 47}) {
        SCOPED_TRACE(rs);
        std::string name = "m" + std::to_string(rs);
        lseq_t *lsp = OpenLocked(name.c_str(), rs);
        ASSERT_NE(lsp, nullptr);
        struct Item {
            lspos_t pos;
            Bytes data;
        };
        std::list<Item> model;
        // A list keeps its iterators valid while other elements are inserted and erased, so cur
        // can follow the engine's cursor through all the changes. Its end() corresponds to
        // position 0.
        auto cur = model.end();  // end(): no current record
        std::uint32_t seed = 777 + rs;
        // A fixed seed makes each run repeat the same operations, so a step number in a failure
        // can be reproduced. The shift drops the low bits, which repeat after a short period in
        // such a generator. n must not be 0.
        auto rnd = [&seed](std::uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        // Mirrors the engine's free list as a stack. It is kept across unlock and reopen, because
        // the list is stored in the file and must survive both.
        std::vector<lspos_t> freed;
        for (int step = 0; step < 6000; ++step) {
            // Out of 100 steps about 30 insert, 15 delete, 20 go forwards, 15 go backwards, 8 set
            // the cursor, 6 sync, 4 unlock and lock again, and 2 close and reopen. Inserts
            // outnumber deletes, so the file grows over the run.
            unsigned op = rnd(100);
            if (op < 30) {
                Bytes d(rs);
                for (auto &c : d)
                    c = static_cast<unsigned char>(rnd(256));
                ASSERT_EQ(lsinsert(lsp, d.data()), 0);
                // The rule for inserts in the model: in front when there is no current record,
                // otherwise directly behind it.
                auto at = cur == model.end() ? model.begin() : std::next(cur);
                cur = model.insert(at, Item{lsp->clspos, d});
                if (!freed.empty()) {
                    EXPECT_EQ(lsp->clspos, freed.back());  // the freed block is reused
                    freed.pop_back();
                }
            } else if (op < 45) {
                if (cur == model.end()) {
                    EXPECT_EQ(ErrOf(lsdelcur(lsp)), LSE_NOCUR);
                } else {
                    ASSERT_EQ(lsdelcur(lsp), 0);
                    freed.push_back(cur->pos);
                    // erase returns the element after the removed one, or end() for the last,
                    // which is just where lsdelcur leaves the cursor.
                    cur = model.erase(cur);
                }
            } else if (op < 65) {
                ASSERT_EQ(lsnext(lsp), 0);
                // From the last record std::next gives end(), the model's position 0, and from
                // there the next step starts at the front. In an empty list begin() equals end(),
                // so the cursor stays where it is.
                cur = cur == model.end() ? model.begin() : std::next(cur);
            } else if (op < 80) {
                ASSERT_EQ(lsprev(lsp), 0);
                if (cur == model.end())
                    cur = model.empty() ? model.end() : std::prev(model.end());
                else
                    cur = cur == model.begin() ? model.end() : std::prev(cur);
            } else if (op < 88) {
                // The empty test comes first and also protects the branch below, where
                // rnd(model.size()) would divide by zero. Otherwise one time in four the cursor is
                // cleared.
                if (model.empty() || rnd(4) == 0) {
                    ASSERT_EQ(lssetcur(lsp, nullptr), 0);
                    cur = model.end();
                } else {
                    auto it = model.begin();
                    std::advance(it, rnd(static_cast<std::uint32_t>(model.size())));
                    ASSERT_EQ(lssetcur(lsp, &it->pos), 0);
                    cur = it;
                }
            } else if (op < 94) {
                ASSERT_EQ(lssync(lsp), 0);
            } else if (op < 98) {
                ASSERT_EQ(lslock(lsp, B_UNLCK), 0);
                ASSERT_EQ(lslock(lsp, rnd(2) ? B_WRLCK : B_WRLKW), 0);
                cur = model.end();
            } else {
                ASSERT_EQ(lsclose(lsp), 0);
                lsp = lsopen(Path(name.c_str()).c_str(), "r+");
                ASSERT_NE(lsp, nullptr);
                ASSERT_EQ(lslock(lsp, B_WRLKW), 0);
                // Every close in this test is a proper one, so a mark found on reopening would
                // mean that a close did not finish its work.
                EXPECT_FALSE(lsp->flags & LSMOD);
                cur = model.end();
            }
            // The cursor and the current record agree with the model.
            lspos_t pos;
            ASSERT_EQ(lsgetcur(lsp, &pos), 0);
            Bytes got(rs);
            if (cur == model.end()) {
                ASSERT_EQ(pos, 0u) << step;
                ASSERT_EQ(ErrOf(lsgetr(lsp, got.data())), LSE_NOCUR);
            } else {
                ASSERT_EQ(pos, cur->pos) << step;
                ASSERT_EQ(lsgetr(lsp, got.data()), 0);
                ASSERT_EQ(got, cur->data) << step;
            }
            // Compared after each step and not just at the end, so a wrong count is reported at
            // the operation that caused it.
            ASSERT_EQ(lsp->lshdr.reccnt, model.size());
        }
        // A full walk both ways, after a reopen, gives the model's order.
        ASSERT_EQ(lsclose(lsp), 0);
        lsp = lsopen(Path(name.c_str()).c_str(), "r");
        ASSERT_NE(lsp, nullptr);
        ASSERT_EQ(lslock(lsp, B_RDLCK), 0);
        std::vector<std::string> want;
        for (const Item &i : model)
            want.emplace_back(i.data.begin(), i.data.end());
        EXPECT_EQ(Forward(lsp), want);
        EXPECT_EQ(Backward(lsp), want);
        EXPECT_EQ(lsp->lshdr.reccnt, model.size());
        // Every block is either a record or on the free list.
        ASSERT_EQ(lsclose(lsp), 0);
        Bytes f = FileBytes(name.c_str());
        std::size_t blocks = (f.size() - 20) / (rs + 8u);
        std::size_t onlist = 0;
        // Counts the free blocks. The bound on onlist stops a circular list one entry past the
        // number of blocks, and the sum below then cannot match.
        for (std::uint32_t n = Get32(f, 0); n != 0 && onlist <= blocks; n = Get32(f, 20 + (n - 1) * (rs + 8u)))
            ++onlist;
        EXPECT_EQ(onlist + model.size(), blocks);
    }
}

}  // namespace

namespace {

TEST_F(LseqTest, GarbageFilesNeverCrash)
{
    // Files of random bytes behind a plausible header, and sound files with
    // bytes changed at random: every operation may fail, but only with a
    // code, and every walk ends.
    std::uint32_t seed = 4242;
    auto rnd = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // A sound file to mutate.
    {
        lseq_t *lsp = OpenLocked("sound", 5);
        ASSERT_NE(lsp, nullptr);
        Bytes r(5, 'r');
        for (int i = 0; i < 40; ++i) {
            r[0] = static_cast<unsigned char>(i);
            ASSERT_EQ(lsinsert(lsp, r.data()), 0);
            // Steps back after every third insert and deletes after some, so that the links do not
            // simply follow the block numbers and blocks are freed and reused. In round 0 the step
            // back ends at position 0, hence the test of clspos before the delete.
            if (i % 3 == 0) {
                ASSERT_EQ(lsprev(lsp), 0);
            }
            if (i % 7 == 0 && lsp->clspos != 0) {
                ASSERT_EQ(lsdelcur(lsp), 0);
            }
        }
        ASSERT_EQ(lsclose(lsp), 0);
    }
    const Bytes sound = FileBytes("sound");
    int locked = 0, inserted = 0, deleted = 0;
    for (int round = 0; round < 300; ++round) {
        Bytes f;
        // Even rounds damage the sound file in one to eight places and sometimes cut it short. Odd
        // rounds use random bytes of up to 399, which reach deeper states only through the
        // plausible header set below.
        if (round % 2 == 0) {
            f = sound;
            int flips = 1 + static_cast<int>(rnd(8));
            for (int k = 0; k < flips; ++k)
                f[rnd(static_cast<std::uint32_t>(f.size()))] = static_cast<unsigned char>(rnd(256));
            if (rnd(5) == 0)
                f.resize(rnd(static_cast<std::uint32_t>(f.size())));
        } else {
            f.resize(rnd(400));
            for (auto &c : f)
                c = static_cast<unsigned char>(rnd(256));
            if (f.size() >= 20) {
                // Record lengths from 4 to 15 pass the check at the lock. Left random, the two
                // bytes would mostly give a length far larger than the file.
                f[4] = static_cast<unsigned char>(4 + rnd(12));
                f[5] = 0;
                for (int at : {0, 8, 12}) {  // small links, so that some are in range
                    f[at + 1] = f[at + 2] = f[at + 3] = 0;
                    f[at] = static_cast<unsigned char>(rnd(30));
                }
            }
        }
        WriteFile("g", f);
        lseq_t *lsp = lsopen(Path("g").c_str(), "r+");
        ASSERT_NE(lsp, nullptr);
        if (lslock(lsp, B_WRLKW) == 0) {
            ++locked;
            // The buffer must hold a whole record of this file, so it is sized after the lock,
            // when the header has been read.
            Bytes buf(lsp->lshdr.recsize, 'n');
            for (int op = 0; op < 200; ++op) {
                // Runs from 0 to endblk + 2, so the positions include 0 and some past the end of
                // the file.
                lspos_t pos = rnd(lsp->bp->endblk + 3);
                switch (rnd(9)) {
                case 0: lsnext(lsp); break;
                case 1: lsprev(lsp); break;
                case 2: lssetcur(lsp, &pos); break;
                case 3: lsgetr(lsp, buf.data()); break;
                case 4: inserted += lsinsert(lsp, buf.data()) == 0; break;
                case 5: deleted += lsdelcur(lsp) == 0; break;
                case 6: lssync(lsp); break;
                case 7: {
                    int steps = 0;
                    lssetcur(lsp, nullptr);
                    // The cap of 100000 is far above the number of blocks such a file can have, so
                    // reaching it means that a walk did not end.
                    while (steps < 100000 && lsnext(lsp) == 0 && lsp->clspos != 0)
                        ++steps;
                    EXPECT_LT(steps, 100000);
                    break;
                }
                default:
                    lslock(lsp, B_UNLCK);
                    lslock(lsp, B_WRLCK);
                    break;
                }
                // The unlock and lock in the default case can fail on a damaged file and leave the
                // handle without a lock. Further operations would then only repeat LSE_LOCK, so
                // the round ends.
                if (!(lsp->flags & LSLOCK))
                    break;
            }
        }
        // The result is ignored because a close may fail on a damaged file. The slot in lsb must
        // be free all the same, which is asserted below; block files still open are closed here,
        // so that 300 rounds do not use up their table.
        lsclose(lsp);
        for (BLKFILE &b : biob)
            if (b.flags)
                bclose(&b);
        for (lseq_t &l : lsb)
            ASSERT_EQ(l.flags, 0) << round;
    }
    // The rounds reached the record operations, not only the header checks.
    EXPECT_GT(locked, 150);
    // Without these minimums the test could pass while nearly every file was refused at the lock
    // or every insert and delete failed at once.
    EXPECT_GT(inserted, 1000);
    EXPECT_GT(deleted, 100);
}

}  // namespace

namespace {

TEST_F(LseqTest, FailedInsertAndDeleteLeaveTheChainAsItWas)
{
    // Record 2 links forwards past the end, record 1 backwards past the end:
    // the link updates fail and what was already changed is put back.
    using L = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    WriteFile("f", MakeFile(RS, 0, 0, 1, 2, 2, L{{2, 77}, {99, 1}}));
    lseq_t *lsp = lsopen(Path("f").c_str(), "r+");
    ASSERT_NE(lsp, nullptr);
    ASSERT_EQ(lslock(lsp, B_WRLCK), 0);
    lspos_t one = 1, two = 2;
    ASSERT_EQ(lssetcur(lsp, &two), 0);
    // Inserting behind record 2 has to change the back link of its follower, block 99, which does
    // not exist. By then a block has been taken for the new record, so it must be given back and
    // the counts and cursor kept.
    EXPECT_EQ(ErrOf(lsinsert(lsp, Rec("new").data())), BE_EOF);
    EXPECT_EQ(lsp->lshdr.reccnt, 2u);
    EXPECT_EQ(lsp->lshdr.first, 1u);
    EXPECT_EQ(lsp->lshdr.last, 2u);
    EXPECT_EQ(lsp->clspos, 2u);
    EXPECT_EQ(ErrOf(lsdelcur(lsp)), BE_EOF);
    EXPECT_EQ(lsp->lshdr.reccnt, 2u);
    ASSERT_EQ(lssetcur(lsp, &one), 0);
    // The other direction: deleting record 1 would have to change its predecessor, block 77. The
    // header must go on naming 1 as the first record.
    EXPECT_EQ(ErrOf(lsdelcur(lsp)), BE_EOF);
    EXPECT_EQ(lsp->lshdr.reccnt, 2u);
    EXPECT_EQ(lsp->lshdr.first, 1u);
    ASSERT_EQ(lsclose(lsp), 0);
    Bytes f = FileBytes("f");
    ASSERT_EQ(f.size(), 20u + 3 * 14);  // the taken block went back as free
    // The free list now starts at block 3, the one taken for the failed insert. The file keeps
    // this block, so its size is 62 bytes and not the original 48.
    EXPECT_EQ(Get32(f, 0), 3u);
    EXPECT_EQ(Get32(f, 16), 2u);
    EXPECT_EQ(Get32(f, 20), 2u);  // record 1 -> 2
    EXPECT_EQ(Get32(f, 24), 77u);
    EXPECT_EQ(Get32(f, 34), 99u);  // record 2 -> 99, back to 1
    EXPECT_EQ(Get32(f, 38), 1u);
    // Block 3 starts at 20 + 2 * 14 = 48. It is the only free block, so its link is 0 too, and
    // nothing of the text "new" may remain in it.
    EXPECT_EQ(Bytes(f.begin() + 48, f.end()), Bytes(14, 0));
}

}  // namespace
