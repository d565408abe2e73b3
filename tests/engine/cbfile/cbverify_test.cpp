// cbverify: a sound file passes; each kind of damage is reported with its
// own code and place.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/cbfile/cbfile.h"
#include "tests/engine/cbfile/cbtestdir.h"

namespace {

constexpr uint16_t RECSIZE = 8;
constexpr size_t BS = RECSIZE + 8;           // data block size
constexpr size_t NS = 10 + 10 * 8 + 4 * 11;  // index node size (key 8 bytes)

const cbfield_t FLDV[] = {
    {0, 4, t_ulong, CB_FKEY | CB_FUNQ, "U.NDX"},
    {4, 4, t_long, CB_FKEY, "N.NDX"},
};

size_t recoff(uint32_t pos)
{
    return 20 + (pos - 1) * BS;
}
size_t nodeoff(uint32_t blk)
{
    return 30 + (blk - 1) * NS;
}

void patch32(std::string &s, size_t off, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[off + i] = static_cast<char>(v >> (8 * i));
}

class CbVerify : public ::testing::Test {
protected:
    CbTestDir dir;
    cbfile_t *cb = nullptr;
    std::vector<cbrpos_t> pos;  // positions of the records with k0 = 10, 20, ...

    void SetUp() override
    {
        ASSERT_EQ(cbcreate("D.DAT", RECSIZE, 2, FLDV), 0);
        open();
        for (uint32_t i = 1; i <= 6; i++) {
            unsigned char r[RECSIZE];
            cbt_put32(r, i * 10);
            cbt_put32(r + 4, i % 2);
            ASSERT_EQ(cbinsert(cb, r), 0);
            cbrpos_t p;
            ASSERT_EQ(cbgetrcur(cb, &p), 0);
            pos.push_back(p);
        }
        // Free two blocks so that the free list is not empty: delete 30 and 50.
        for (int i : {2, 4}) {
            ASSERT_EQ(cbsetrcur(cb, &pos[i]), 0);
            ASSERT_EQ(cbdelcur(cb), 0);
        }
        ASSERT_EQ(cbverify(cb, nullptr), 0);
        close();
    }
    void TearDown() override
    {
        if (cb != nullptr && (cb->flags & 3))
            cbclose(cb);
    }
    void open(int fldc = 2, const cbfield_t *f = FLDV)
    {
        cb = cbopen("D.DAT", "r+", fldc, f);
        ASSERT_NE(cb, nullptr);
        ASSERT_EQ(cblock(cb, 4), 0);
    }
    void close()
    {
        ASSERT_EQ(cbclose(cb), 0);
        cb = nullptr;
    }
    cbvfy_t verify()
    {
        cbvfy_t v{};
        int rc = cbverify(cb, &v);
        EXPECT_EQ(rc, v.code == 0 ? 0 : -1);
        if (rc == -1) {
            EXPECT_EQ(errno, v.code);
        }
        return v;
    }
};

TEST_F(CbVerify, SoundFilePassesAndLeavesCursorsAlone)
{
    open();
    ASSERT_EQ(cbsetrcur(cb, &pos[1]), 0);
    ASSERT_EQ(cbkeyalign(cb, 0), 0);
    cbvfy_t v = verify();
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.field, -1);
    cbrpos_t p;
    ASSERT_EQ(cbgetrcur(cb, &p), 0);
    EXPECT_EQ(p, pos[1]);
    ASSERT_EQ(cbkeynext(cb, 0), 0);
    ASSERT_EQ(cbgetrcur(cb, &p), 0);
    EXPECT_EQ(p, pos[3]);
}

TEST_F(CbVerify, WorksUnderAReadLockToo)
{
    cb = cbopen("D.DAT", "r", 2, FLDV);
    ASSERT_NE(cb, nullptr);
    ASSERT_EQ(cblock(cb, 1), 0);
    EXPECT_EQ(cbverify(cb, nullptr), 0);
}

// Damage made to the bytes of a closed file, and the report it must give.
struct Damage {
    const char *what;
    const char *file;
    std::function<void(std::string &, const std::vector<cbrpos_t> &)> edit;
    int code;
    int field;
};

TEST_F(CbVerify, EachDamageHasItsCode)
{
    // Sequence of records: pos[0] .. pos[5] without pos[2] and pos[4];
    // free list: pos[4] then pos[2].  All keys of each index in one leaf
    // (block 1): U holds 10, 20, 40, 60; N holds (0, pos[1]), (0, pos[3]),
    // (0, pos[5]), (1, pos[0]).
    const std::vector<Damage> cases = {
        {"next link past the end", "D.DAT", [](std::string &s, auto &p) { patch32(s, recoff(p[1]), 999); }, CBVLINK,
         -1},
        {"prev link wrong", "D.DAT", [](std::string &s, auto &p) { patch32(s, recoff(p[3]) + 4, p[0]); }, CBVCHAIN, -1},
        {"chain loops", "D.DAT", [](std::string &s, auto &p) { patch32(s, recoff(p[3]), p[1]); }, CBVLOOP, -1},
        {"last wrong", "D.DAT", [](std::string &s, auto &p) { patch32(s, 12, p[3]); }, CBVCHAIN, -1},
        {"record count wrong", "D.DAT", [](std::string &s, auto &) { patch32(s, 16, 5); }, CBVRECCNT, -1},
        {"free head past the end", "D.DAT", [](std::string &s, auto &) { patch32(s, 0, 77); }, CBVFREE, -1},
        {"free block not zeroed", "D.DAT", [](std::string &s, auto &p) { s[recoff(p[2]) + 9] = 1; }, CBVFREE, -1},
        {"free list loops", "D.DAT", [](std::string &s, auto &p) { patch32(s, recoff(p[2]), p[4]); }, CBVFREE, -1},
        {"free block is a live record", "D.DAT", [](std::string &s, auto &p) { patch32(s, recoff(p[2]), p[1]); },
         CBVSHARED, -1},
        {"index value differs from the record", "U.NDX",
         [](std::string &s, auto &) { patch32(s, nodeoff(1) + 10 + 8, 21); }, CBVKEYVAL, 0},
        {"index key on a free block", "U.NDX",
         [](std::string &s, auto &p) { patch32(s, nodeoff(1) + 10 + 8 + 4, p[2]); }, CBVKEYREC, 0},
        {"index key past the data", "N.NDX",
         [](std::string &s, auto &) { patch32(s, nodeoff(1) + 10 + 3 * 8 + 4, 500); }, CBVKEYREC, 1},
        {"index keys out of order", "U.NDX", [](std::string &s, auto &) { patch32(s, nodeoff(1) + 10 + 8, 70); },
         CBVTREE, 0},
        {"index key count wrong", "N.NDX", [](std::string &s, auto &) { patch32(s, 22, 3); }, CBVKEYCNT, 1},
        {"index slot beyond the keys not zero", "N.NDX",
         [](std::string &s, auto &) { s[nodeoff(1) + 10 + 4 * 8 + 2] = 1; }, CBVTREE, 1},
    };
    for (const Damage &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string d0 = cbt_read("D.DAT"), u0 = cbt_read("U.NDX"), n0 = cbt_read("N.NDX");
        std::string s = cbt_read(c.file);
        c.edit(s, pos);
        cbt_write(c.file, s);
        open();
        cbvfy_t v = verify();
        EXPECT_EQ(v.code, c.code);
        EXPECT_EQ(v.field, c.field);
        close();
        cbt_write("D.DAT", d0);
        cbt_write("U.NDX", u0);
        cbt_write("N.NDX", n0);
    }
}

TEST_F(CbVerify, ZeroedSpacePastTheEndIsNoDamage)
{
    // A writer that stops before cutting back the space it allocated ahead
    // leaves zeroed blocks past the last one: unused, not inconsistent.
    for (const char *n : {"D.DAT", "U.NDX", "N.NDX"})
        cbt_write(n, cbt_read(n) + std::string(5000, '\0'));
    open();
    EXPECT_EQ(verify().code, 0);
    unsigned char r[RECSIZE];
    for (uint32_t k = 100; k < 400; k++) {
        cbt_put32(r, k);
        cbt_put32(r + 4, k % 3);
        ASSERT_EQ(cbinsert(cb, r), 0);
    }
    EXPECT_EQ(verify().code, 0);
    close();
    open();
    EXPECT_EQ(verify().code, 0);
    EXPECT_EQ(cb->lsp->lshdr.reccnt, 304u);
}

TEST_F(CbVerify, DamagedIndexHeaderFailsTheLock)
{
    std::string s = cbt_read("N.NDX");
    patch32(s, 10, 40);  // root past the end of the file
    cbt_write("N.NDX", s);
    cb = cbopen("D.DAT", "r+", 2, FLDV);
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cblock(cb, 4), -1);
    EXPECT_EQ(errno, BTE_PANIC);
    EXPECT_EQ(cb->flags & CBLOCK, 0);
    EXPECT_EQ(cbverify(cb, nullptr), -1);
    EXPECT_EQ(errno, CBE_LOCK);
    EXPECT_EQ(cbclose(cb), 0);
    cb = nullptr;
}

TEST_F(CbVerify, MissingIndexEntryIsACountMismatch)
{
    open();
    unsigned char key[8];
    cbt_put32(key, 1);
    cbt_put32(key + 4, pos[0]);
    ASSERT_EQ(btdelete(cb->btpv[1], key), 0);
    cbvfy_t v = verify();
    EXPECT_EQ(v.code, CBVKEYCNT);
    EXPECT_EQ(v.field, 1);
}

TEST_F(CbVerify, SharedValueInAUniqueFieldIsReported)
{
    // Write two equal values through a table where the field is not
    // unique, then check with the unique table.
    const cbfield_t loose[] = {{0, 4, t_ulong, CB_FKEY, "U.NDX"}, {4, 4, t_long, CB_FKEY, "N.NDX"}};
    open(2, loose);
    unsigned char r[RECSIZE];
    cbt_put32(r, 20);
    cbt_put32(r + 4, 7);
    ASSERT_EQ(cbinsert(cb, r), 0);
    EXPECT_EQ(cbverify(cb, nullptr), 0);
    close();
    open();
    cbvfy_t v = verify();
    EXPECT_EQ(v.code, CBVUNIQUE);
    EXPECT_EQ(v.field, 0);
}

TEST_F(CbVerify, FieldBeyondTheStoredRecordLength)
{
    const cbfield_t wide[] = {
        {0, 4, t_ulong, CB_FKEY | CB_FUNQ, "U.NDX"}, {4, 4, t_long, CB_FKEY, "N.NDX"}, {8, 4, t_long, 0, ""}};
    open(3, wide);
    cbvfy_t v = verify();
    EXPECT_EQ(v.code, CBVHDR);
    EXPECT_EQ(v.field, 2);
    // Reading that field fails with the record file's bound code.
    ASSERT_EQ(cbsetrcur(cb, &pos[0]), 0);
    unsigned char b[4];
    EXPECT_EQ(cbgetrf(cb, 2, b), -1);
    EXPECT_EQ(errno, LSE_BOUND);
}

}  // namespace
