// Checks, error codes, edge cases and on-disk bytes of the multi-index
// record file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/cbfile/cbfile.h"
#include "tests/engine/cbfile/cbtestdir.h"

namespace {

// Record of 16 bytes: a unique unsigned key, a non-unique signed key and
// an unkeyed text.
constexpr uint16_t RECSIZE = 16;
// A row's place in the table is the field number the tests pass: 0 is the unique key, 1 the signed
// key that may repeat, and 2 has no index, so key calls on it end in CBE_NOKEY. The fields touch
// without overlapping and fill the record: 0 to 3, 4 to 7, 8 to 15.
const cbfield_t FLDV[] = {
    {0, 4, t_ulong, CB_FKEY | CB_FUNQ, "K0.NDX"},
    {4, 4, t_long, CB_FKEY, "K1.NDX"},
    {8, 8, t_string, 0, ""},
};
// Must equal the number of rows in FLDV. Several tests also pass it as a field number, as the
// first one that is out of range.
constexpr int FLDC = 3;

// Wrapping the array in a struct lets mkrec return it by value. A call such as mkrec(5, 0).b may
// be passed straight to a function, since the temporary lives until the end of the full
// expression.
struct Rec {
    unsigned char b[RECSIZE];
};

Rec mkrec(uint32_t k0, int32_t k1, const char *text = "")
{
    // Zeroing all 16 bytes first makes records with equal arguments equal byte for byte, which the
    // memcmp and substr comparisons of whole records further down depend on.
    Rec r{};
    cbt_put32(r.b, k0);
    // The cast keeps the bit pattern of a negative key: -2 is stored as 0xFFFFFFFE, the value the
    // on-disk test reads back from the index of field 1.
    cbt_put32(r.b + 4, static_cast<uint32_t>(k1));
    std::memcpy(r.b + 8, text, strnlen(text, 8));  // up to 8 characters, zeros behind
    return r;
}
uint32_t k0of(const Rec &r)
{
    // The length is passed explicitly because a record holds zero bytes; building the string from
    // the pointer alone would stop at the first of them, and a key such as 5 would lose its upper
    // bytes.
    return cbt_get32(std::string(reinterpret_cast<const char *>(r.b), RECSIZE), 0);
}

// Counts the slots with either of the two low flag bits set. The table is shared by the whole
// process, so a result of 0 is expected only when no handle is open anywhere, not just in the
// running test.
int open_slots_ls()
{
    int n = 0;
    for (auto &s : lsb)
        n += (s.flags & 3) != 0;
    return n;
}
// The same count for the index slots. One open of the FLDV set takes two of these, one per keyed
// field, against a single data file slot.
int open_slots_bt()
{
    int n = 0;
    for (auto &s : btb)
        n += (s.flags & 3) != 0;
    return n;
}

// SetUp creates an empty D.DAT with its two indexes, and leaves opening to the test, through openw
// or its own cbopen. The directory member is constructed before SetUp and destroyed after
// TearDown, so it is there for as long as the handle is in use.
class CbFile : public ::testing::Test {
protected:
    CbTestDir dir;
    cbfile_t *cb = nullptr;

    void SetUp() override { ASSERT_EQ(cbcreate("D.DAT", RECSIZE, FLDC, FLDV), 0); }
    void TearDown() override
    {
        // A test may have closed the handle and left cb pointing at its slot. The slot is an
        // element of a static table, so its flags can still be read; they are 0 after a close, and
        // a second cbclose would fail with CBE_NOPEN.
        if (cb != nullptr && (cb->flags & 3))
            cbclose(cb);
    }
    // Leaves cb open for writing and write-locked, with no current record. The handle is passed
    // through the member because ASSERT macros can only be used in a function returning void.
    void openw()
    {
        cb = cbopen("D.DAT", "r+", FLDC, FLDV);
        ASSERT_NE(cb, nullptr);
        ASSERT_EQ(cblock(cb, 4), 0);
    }
    // Gives a handle that knows only what the files hold: cursors are gone, and so is a comparison
    // set by cbsetorder or cbreorder, which the last test relies on.
    void reopen()
    {
        ASSERT_EQ(cbclose(cb), 0);
        openw();
    }
    cbrpos_t cur()
    {
        // Position 0 means that no record is current. Starting from 99 makes sure that a 0
        // returned here was written by cbgetrcur and is not just the initial value.
        cbrpos_t p = 99;
        EXPECT_EQ(cbgetrcur(cb, &p), 0);
        return p;
    }
    // Returns the position of the new record, which it can read from the cursor because a
    // successful insertion makes the new record current. Consecutive calls therefore also chain
    // the records in the order of insertion, each one after the previous.
    cbrpos_t ins(uint32_t k0, int32_t k1, const char *t = "")
    {
        Rec r = mkrec(k0, k1, t);
        EXPECT_EQ(cbinsert(cb, r.b), 0) << "errno " << errno;
        return cur();
    }
    uint32_t curk0()
    {
        Rec r{};
        EXPECT_EQ(cbgetr(cb, r.b), 0);
        return k0of(r);
    }
    // The operation runs while the argument rc is evaluated, so errno still holds its code here.
    // Write the failing call as the argument itself; another library call in between could
    // overwrite errno.
    void expect_fail(int rc, int code)
    {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(errno, code);
    }
    // Record positions in key order of a field, walked with cbkeynext.
    std::vector<cbrpos_t> walk(int field)
    {
        std::vector<cbrpos_t> v;
        // With no current record, cbkeyalign clears the key cursor, and the next cbkeynext then
        // gives the first entry. Without these two steps the walk would begin wherever an earlier
        // call had left the cursor.
        EXPECT_EQ(cbsetrcur(cb, nullptr), 0);
        EXPECT_EQ(cbkeyalign(cb, field), 0);
        // Stepping past the last entry is no error: cbkeynext still returns 0 and the current
        // position becomes 0, which ends the loop. Afterwards no record is current, so a test that
        // needs one must set it again.
        for (;;) {
            EXPECT_EQ(cbkeynext(cb, field), 0);
            cbrpos_t p = cur();
            if (p == 0)
                break;
            v.push_back(p);
        }
        return v;
    }
};

// --- Creating --------------------------------------------------------------

TEST_F(CbFile, CreateMakesEmptyDataAndIndexFiles)
{
    std::string d = cbt_read("D.DAT");
    // The header fields read below add up to the 20 bytes: 4 + 2 + 2 + 4 + 4 + 4. Position 0 in
    // first and last stands for an empty sequence.
    ASSERT_EQ(d.size(), 20u);
    EXPECT_EQ(cbt_get32(d, 0), 0u);       // flh
    EXPECT_EQ(cbt_get16(d, 4), RECSIZE);  // recsize
    EXPECT_EQ(cbt_get16(d, 6), 0u);       // flags
    EXPECT_EQ(cbt_get32(d, 8), 0u);       // first
    EXPECT_EQ(cbt_get32(d, 12), 0u);      // last
    EXPECT_EQ(cbt_get32(d, 16), 0u);      // reccnt
    for (const char *n : {"K0.NDX", "K1.NDX"}) {
        std::string x = cbt_read(n);
        ASSERT_EQ(x.size(), 30u) << n;
        EXPECT_EQ(cbt_get16(x, 4), 11u) << n;  // order
        EXPECT_EQ(cbt_get16(x, 6), 8u) << n;   // key size: len + 4
        // Covers the modification mark and the five 4-byte numbers behind it (root, first, last,
        // key count, height): 8 + 2 + 5 * 4 = 30. All are 0 because an empty index has no node
        // yet.
        for (size_t o = 8; o < 30; o++)
            EXPECT_EQ(x[o], 0) << n << " byte " << o;
    }
    // No open slot stays behind.
    EXPECT_EQ(open_slots_ls(), 0);
    EXPECT_EQ(open_slots_bt(), 0);
}

TEST(CbCreate, RejectsBadArgumentsAndTablesWith19)
{
    CbTestDir dir;
    struct Case {
        const char *what;
        const char *name;
        uint16_t recsize;
        std::vector<cbfield_t> fldv;
        bool nulltable;
    };
    // Each row breaks one rule. The overlap starts at 3 although the field before ends at 4; the
    // field at 12 with 5 bytes would end at 17 of 16. A keyed scalar must be as long as its value
    // because its comparison reads the full width whatever len says: 4 bytes for t_ulong, 10 for
    // t_ldouble.
    const std::vector<Case> cases = {
        {"null name", nullptr, 16, {{0, 4, t_ulong, 1, "A.NDX"}}, false},
        {"recsize 3", "D.DAT", 3, {{0, 2, t_binary, 0, ""}}, false},
        {"no fields", "D.DAT", 16, {}, false},
        {"null table", "D.DAT", 16, {{0, 4, t_ulong, 1, "A.NDX"}}, true},
        {"overlap", "D.DAT", 16, {{0, 4, t_ulong, 0, ""}, {3, 4, t_long, 0, ""}}, false},
        {"descending offsets", "D.DAT", 16, {{8, 4, t_ulong, 0, ""}, {0, 4, t_long, 0, ""}}, false},
        {"len 0", "D.DAT", 16, {{0, 0, t_binary, 0, ""}}, false},
        {"past the record", "D.DAT", 16, {{12, 5, t_binary, 0, ""}}, false},
        {"type 27", "D.DAT", 16, {{0, 4, 27, 0, ""}}, false},
        {"type -1", "D.DAT", 16, {{0, 4, -1, 0, ""}}, false},
        {"flag 4", "D.DAT", 16, {{0, 4, t_ulong, 4, ""}}, false},
        {"keyed, empty name", "D.DAT", 16, {{0, 4, t_ulong, 1, ""}}, false},
        {"keyed, null name", "D.DAT", 16, {{0, 4, t_ulong, 1, nullptr}}, false},
        {"keyed scalar shorter than its value", "D.DAT", 16, {{0, 2, t_ulong, 1, "A.NDX"}}, false},
        {"keyed extended shorter than its value", "D.DAT", 16, {{0, 8, t_ldouble, 1, "A.NDX"}}, false},
    };
    for (const Case &c : cases) {
        errno = 0;
        // The null table is passed with a count of 1, so it is the pointer that must be refused
        // there; the empty list covers the count of 0.
        EXPECT_EQ(cbcreate(c.name, c.recsize, static_cast<int>(c.fldv.size()), c.nulltable ? nullptr : c.fldv.data()),
                  -1)
            << c.what;
        EXPECT_EQ(errno, ENGE_INVAL) << c.what;
        EXPECT_FALSE(cbt_exists("D.DAT")) << c.what;
        EXPECT_FALSE(cbt_exists("A.NDX")) << c.what;
    }
}

TEST(CbCreate, AcceptsAdjacentFieldsAndUnkeyedShortScalars)
{
    CbTestDir dir;
    // The fields occupy bytes 0, 1 to 3 and 4 to 7, so each starts exactly where the one before
    // ends. The 1-byte t_ulong is accepted because it has no index, and so no key comparison would
    // read four bytes from it.
    const cbfield_t f[] = {{0, 1, t_ulong, 0, ""}, {1, 3, t_binary, 3, "A.NDX"}, {4, 4, t_long, 1, "B.NDX"}};
    EXPECT_EQ(cbcreate("D.DAT", 8, 3, f), 0);
    EXPECT_TRUE(cbt_exists("A.NDX"));
    EXPECT_TRUE(cbt_exists("B.NDX"));
}

TEST(CbCreate, ExistingIndexFailsAndRemovesWhatWasCreated)
{
    CbTestDir dir;
    cbt_write("C.NDX", "mine");
    // The file already there belongs to the last keyed field, while the data file and the other
    // two indexes could be created. The failed call must take back those three and leave alone the
    // one it did not make.
    const cbfield_t f[] = {
        {0, 4, t_ulong, 1, "A.NDX"}, {4, 4, t_long, 0, ""}, {8, 4, t_long, 1, "B.NDX"}, {12, 4, t_long, 1, "C.NDX"}};
    errno = 0;
    EXPECT_EQ(cbcreate("D.DAT", 16, 4, f), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(cbt_exists("D.DAT"));
    EXPECT_FALSE(cbt_exists("A.NDX"));
    EXPECT_FALSE(cbt_exists("B.NDX"));
    EXPECT_EQ(cbt_read("C.NDX"), "mine");
}

TEST(CbCreate, ExistingDataFileFailsWithoutTouchingIt)
{
    CbTestDir dir;
    cbt_write("D.DAT", "data");
    const cbfield_t f[] = {{0, 4, t_ulong, 1, "A.NDX"}};
    // The table is valid and A.NDX does not exist, so the data file alone causes the failure. Its
    // content must survive, and no index may be left beside it.
    EXPECT_EQ(cbcreate("D.DAT", 16, 1, f), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(cbt_read("D.DAT"), "data");
    EXPECT_FALSE(cbt_exists("A.NDX"));
}

// --- Opening and closing -------------------------------------------------

TEST_F(CbFile, OpenChecksArgumentsInOrder)
{
    struct Case {
        const char *what;
        const char *name, *mode;
        int fldc;
        const cbfield_t *fldv;
        int code;
    };
    const cbfield_t overlap[] = {{0, 4, t_ulong, 3, "K0.NDX"}, {2, 4, t_long, 1, "K1.NDX"}};
    // The first index exists and the second does not, so the failure comes after the data file has
    // been found. The slot counts in the loop show that what was opened before the failure is
    // given back.
    const cbfield_t missing[] = {{0, 4, t_ulong, 3, "K0.NDX"}, {4, 4, t_long, 1, "NONE.NDX"}};
    const std::vector<Case> cases = {
        {"null name", nullptr, "r+", FLDC, FLDV, ENGE_INVAL},
        {"null mode", "D.DAT", nullptr, FLDC, FLDV, ENGE_INVAL},
        {"null table", "D.DAT", "r+", FLDC, nullptr, ENGE_INVAL},
        {"no fields", "D.DAT", "r+", 0, FLDV, ENGE_INVAL},
        {"mode w", "D.DAT", "w", FLDC, FLDV, ENGE_INVAL},
        {"mode c", "D.DAT", "c", FLDC, FLDV, ENGE_INVAL},
        {"no data file", "NONE.DAT", "r+", FLDC, FLDV, ENOENT},
        {"invalid table", "D.DAT", "r+", 2, overlap, ENGE_INVAL},
        {"missing index", "D.DAT", "r", 2, missing, ENOENT},
    };
    for (const Case &c : cases) {
        errno = 0;
        EXPECT_EQ(cbopen(c.name, c.mode, c.fldc, c.fldv), nullptr) << c.what;
        EXPECT_EQ(errno, c.code) << c.what;
        // Whatever was opened on the way is closed again.
        EXPECT_EQ(open_slots_ls(), 0) << c.what;
        EXPECT_EQ(open_slots_bt(), 0) << c.what;
        for (auto &s : cbb)
            EXPECT_EQ(s.flags, 0) << c.what;
    }
}

TEST_F(CbFile, OpenKeepsItsOwnTableCopy)
{
    cbfield_t f[FLDC];
    std::memcpy(f, FLDV, sizeof f);
    cb = cbopen("D.DAT", "r+", FLDC, f);
    ASSERT_NE(cb, nullptr);
    // Changes the caller's array after the open. The handle must go on using offset 0 and the
    // index for field 0, otherwise the insertion and the search at the end would take the key from
    // the wrong bytes.
    f[0].offset = 9;
    f[0].flags = 0;
    EXPECT_EQ(cb->fldc, FLDC);
    EXPECT_EQ(cb->fldv[0].offset, 0);
    EXPECT_NE(cb->btpv[0], nullptr);
    EXPECT_NE(cb->btpv[1], nullptr);
    // btpv runs parallel to fldv, with a null pointer for a field that has no index; code using it
    // has to check that the field is keyed first.
    EXPECT_EQ(cb->btpv[2], nullptr);
    EXPECT_EQ(cb->flags, CBREAD | CBWRITE);
    ASSERT_EQ(cblock(cb, 4), 0);
    EXPECT_EQ(cb->flags, CBREAD | CBWRITE | CBLOCK | CBWRLCK);
    ins(1, 1);
    EXPECT_EQ(cbkeysrch(cb, 0, mkrec(1, 0).b), 1);
}

TEST_F(CbFile, SixtyOneOpensFailWithMinus61)
{
    // A table without a keyed field opens no index, so the index slots cannot run out before the
    // file slots do. It also differs from the table used at creation, which works because the data
    // file's header records the record size but no fields.
    const cbfield_t plain[] = {{0, 16, t_binary, 0, ""}};
    std::vector<cbfile_t *> v;
    for (int i = 0; i < CBOPENMAX; i++) {
        cbfile_t *p = cbopen("D.DAT", "r", 1, plain);
        ASSERT_NE(p, nullptr) << i;
        v.push_back(p);
    }
    EXPECT_EQ(cbopen("D.DAT", "r", 1, plain), nullptr);
    EXPECT_EQ(errno, CBE_NOSLOT);
    for (cbfile_t *p : v)
        EXPECT_EQ(cbclose(p), 0);
    EXPECT_EQ(open_slots_ls(), 0);
}

TEST_F(CbFile, CloseClearsTheSlotAndAnotherCloseFails)
{
    openw();
    ins(5, 5);
    // The pointer stays usable for inspection after the close, as it refers to a slot of the
    // static table and not to freed memory. The second cbclose must recognise the slot by its
    // cleared flags.
    cbfile_t *p = cb;
    EXPECT_EQ(cbclose(p), 0);
    EXPECT_EQ(p->flags, 0);
    EXPECT_EQ(p->fldv, nullptr);
    EXPECT_EQ(p->lsp, nullptr);
    expect_fail(cbclose(p), CBE_NOPEN);
    EXPECT_EQ(open_slots_ls(), 0);
    EXPECT_EQ(open_slots_bt(), 0);
    // Closing wrote everything: the data is there after reopening.
    openw();
    EXPECT_EQ(cbkeysrch(cb, 0, mkrec(5, 0).b), 1);
    EXPECT_EQ(cb->lsp->lshdr.reccnt, 1u);
}

// --- Handles, locks and the order of checks --------------------------------

TEST_F(CbFile, EveryOperationRejectsAPointerThatIsNoSlot)
{
    // None of these may be read through before its address has been checked: null, an object
    // outside the table, an address one byte into slot 1, one two bytes before it and so inside
    // slot 0, and the address just past the last slot. A plain range check would let the two
    // misaligned ones pass.
    cbfile_t local{};
    unsigned char *base = reinterpret_cast<unsigned char *>(&cbb[1]);
    std::vector<cbfile_t *> bad = {nullptr, &local, reinterpret_cast<cbfile_t *>(base + 1),
                                   reinterpret_cast<cbfile_t *>(base - 2), cbb + CBOPENMAX};
    Rec r = mkrec(1, 1);
    cbrpos_t pos = 1;
    const std::vector<std::pair<const char *, std::function<int(cbfile_t *)>>> ops = {
        {"cbclose", [](cbfile_t *p) { return cbclose(p); }},
        {"cblock", [](cbfile_t *p) { return cblock(p, 4); }},
        {"cbsync", [](cbfile_t *p) { return cbsync(p); }},
        {"cbinsert", [&](cbfile_t *p) { return cbinsert(p, r.b); }},
        {"cbdelcur", [](cbfile_t *p) { return cbdelcur(p); }},
        {"cbputr", [&](cbfile_t *p) { return cbputr(p, r.b); }},
        {"cbgetr", [&](cbfile_t *p) { return cbgetr(p, r.b); }},
        {"cbgetrf", [&](cbfile_t *p) { return cbgetrf(p, 0, r.b); }},
        {"cbgetrcur", [&](cbfile_t *p) { return cbgetrcur(p, &pos); }},
        {"cbsetrcur", [&](cbfile_t *p) { return cbsetrcur(p, &pos); }},
        {"cbrecprev", [](cbfile_t *p) { return cbrecprev(p); }},
        {"cbkeysrch", [&](cbfile_t *p) { return cbkeysrch(p, 0, r.b); }},
        {"cbkeynext", [](cbfile_t *p) { return cbkeynext(p, 0); }},
        {"cbkeyprev", [](cbfile_t *p) { return cbkeyprev(p, 0); }},
        {"cbkeylast", [](cbfile_t *p) { return cbkeylast(p, 0); }},
        {"cbkeyalign", [](cbfile_t *p) { return cbkeyalign(p, 0); }},
        {"cbverify", [](cbfile_t *p) { return cbverify(p, nullptr); }},
    };
    for (auto &op : ops) {
        for (cbfile_t *p : bad) {
            errno = 0;
            EXPECT_EQ(op.second(p), -1) << op.first;
            EXPECT_EQ(errno, ENGE_INVAL) << op.first;
        }
        // A slot that is not open.
        errno = 0;
        // A correctly aligned slot inside the table passes the address check, and is then refused
        // for not being open, with a different code. Nothing has been opened in this test, so slot
        // 7 is free.
        EXPECT_EQ(op.second(&cbb[7]), -1) << op.first;
        EXPECT_EQ(errno, CBE_NOPEN) << op.first;
    }
}

// On a read-only handle, types 1 and 3 give a read lock and 0 unlocks. The write locks 2 and 4 are
// valid types but fail for lack of write access, so their code differs from that of 5 and -1,
// which are no lock types at all. A refused call leaves the flags as they were.
TEST_F(CbFile, LockChecksTypeAndAccess)
{
    cb = cbopen("D.DAT", "r", FLDC, FLDV);
    ASSERT_NE(cb, nullptr);
    expect_fail(cblock(cb, 5), ENGE_INVAL);
    expect_fail(cblock(cb, -1), ENGE_INVAL);
    expect_fail(cblock(cb, 2), CBE_NOPEN);
    expect_fail(cblock(cb, 4), CBE_NOPEN);
    EXPECT_EQ(cb->flags, CBREAD);
    EXPECT_EQ(cblock(cb, 3), 0);
    EXPECT_EQ(cb->flags, CBREAD | CBLOCK);
    EXPECT_EQ(cblock(cb, 0), 0);
    EXPECT_EQ(cb->flags, CBREAD);
    EXPECT_EQ(cblock(cb, 1), 0);
    EXPECT_EQ(cb->flags, CBREAD | CBLOCK);
    // A read lock does not allow writing.
    Rec r = mkrec(1, 1);
    expect_fail(cbinsert(cb, r.b), CBE_LOCK);
    expect_fail(cbdelcur(cb), CBE_LOCK);
    expect_fail(cbputr(cb, r.b), CBE_LOCK);
}

// The handle is open for writing but not locked, so CBE_LOCK is the answer to every otherwise
// valid call. A different code at the end shows which checks run earlier: null buffer, field
// range, then whether the field is keyed.
TEST_F(CbFile, ReadingOperationsNeedALock)
{
    cb = cbopen("D.DAT", "r+", FLDC, FLDV);
    ASSERT_NE(cb, nullptr);
    Rec r{};
    cbrpos_t p = 0;
    expect_fail(cbgetr(cb, r.b), CBE_LOCK);
    expect_fail(cbgetrf(cb, 0, r.b), CBE_LOCK);
    expect_fail(cbgetrcur(cb, &p), CBE_LOCK);
    expect_fail(cbsetrcur(cb, nullptr), CBE_LOCK);
    expect_fail(cbrecprev(cb), CBE_LOCK);
    expect_fail(cbkeysrch(cb, 0, r.b), CBE_LOCK);
    expect_fail(cbkeynext(cb, 0), CBE_LOCK);
    expect_fail(cbkeyprev(cb, 0), CBE_LOCK);
    expect_fail(cbkeylast(cb, 0), CBE_LOCK);
    expect_fail(cbkeyalign(cb, 0), CBE_LOCK);
    expect_fail(cbinsert(cb, r.b), CBE_LOCK);
    expect_fail(cbdelcur(cb), CBE_LOCK);
    expect_fail(cbverify(cb, nullptr), CBE_LOCK);
    // Field checks come before the lock check: range (19), then keyed (-66).
    expect_fail(cbgetrf(cb, FLDC, r.b), ENGE_INVAL);
    expect_fail(cbkeynext(cb, -1), ENGE_INVAL);
    expect_fail(cbkeysrch(cb, 2, r.b), CBE_NOKEY);
    // A null buffer is refused first.
    expect_fail(cbgetr(cb, nullptr), ENGE_INVAL);
    expect_fail(cbinsert(cb, nullptr), ENGE_INVAL);
    expect_fail(cbkeysrch(cb, 0, nullptr), ENGE_INVAL);
    expect_fail(cbgetrcur(cb, nullptr), ENGE_INVAL);
}

TEST_F(CbFile, FieldChecksOfTheKeyOperations)
{
    // Open and write-locked with a current record, so neither the lock nor a missing record can be
    // the reason for the failures that follow.
    openw();
    ins(1, 1);
    Rec r = mkrec(1, 1);
    const std::vector<std::pair<const char *, std::function<int(int)>>> ops = {
        {"cbkeysrch", [&](int f) { return cbkeysrch(cb, f, r.b); }},
        {"cbkeynext", [&](int f) { return cbkeynext(cb, f); }},
        {"cbkeyprev", [&](int f) { return cbkeyprev(cb, f); }},
        {"cbkeylast", [&](int f) { return cbkeylast(cb, f); }},
        {"cbkeyalign", [&](int f) { return cbkeyalign(cb, f); }},
    };
    for (auto &op : ops) {
        for (int f : {-1, FLDC, 1000}) {
            errno = 0;
            EXPECT_EQ(op.second(f), -1) << op.first << " " << f;
            EXPECT_EQ(errno, ENGE_INVAL) << op.first << " " << f;
        }
        errno = 0;
        EXPECT_EQ(op.second(2), -1) << op.first;
        EXPECT_EQ(errno, CBE_NOKEY) << op.first;
    }
    // cbgetrf stands apart from the list because it works without an index: field 2 is valid for
    // it, and only a number outside the table is refused.
    expect_fail(cbgetrf(cb, FLDC, r.b), ENGE_INVAL);
    expect_fail(cbgetrf(cb, -1, r.b), ENGE_INVAL);
}

TEST_F(CbFile, NoCurrentRecordGivesMinus65)
{
    openw();
    Rec r{};
    expect_fail(cbgetr(cb, r.b), CBE_NOREC);
    expect_fail(cbgetrf(cb, 2, r.b), CBE_NOREC);
    expect_fail(cbdelcur(cb), CBE_NOREC);
    expect_fail(cbputr(cb, mkrec(1, 1).b), CBE_NOREC);
    // cbkeylast fails when the index is empty, unlike cbkeynext and cbkeyprev, which return 0 and
    // leave no record current when they step off the end.
    expect_fail(cbkeylast(cb, 0), CBE_NOREC);
    EXPECT_EQ(cur(), 0u);
    EXPECT_EQ(cb->lsp->lshdr.reccnt, 0u);
}

// --- Inserting, searching, stepping ---------------------------------------

TEST_F(CbFile, UniqueDuplicateFailsWithTheHolderCurrent)
{
    openw();
    cbrpos_t a = ins(10, 1, "a");
    ins(20, 2, "b");
    Rec r = mkrec(10, 3, "c");
    expect_fail(cbinsert(cb, r.b), CBE_DUP);
    EXPECT_EQ(cur(), a);
    EXPECT_EQ(cb->lsp->lshdr.reccnt, 2u);
    // The unique value clashes in index 0. The unchanged count in index 1 shows that the refused
    // record left no entry behind in the other index either.
    EXPECT_EQ(cb->btpv[1]->bthdr.keycnt, 2u);
    EXPECT_EQ(cbverify(cb, nullptr), 0);
}

TEST_F(CbFile, NonUniqueEqualValuesAreOrderedByPosition)
{
    openw();
    // Positions are given in insertion order; k1 equal for three records,
    // inserted so that the sequence differs from the position order.
    cbrpos_t p1 = ins(1, 7);
    // Clearing the cursor sends the next record to the front of the sequence. After four such
    // inserts the sequence is p4, p3, p2, p1, the reverse of the positions, so an index that
    // followed the sequence could not pass.
    EXPECT_EQ(cbsetrcur(cb, nullptr), 0);
    cbrpos_t p2 = ins(2, 7);
    EXPECT_EQ(cbsetrcur(cb, nullptr), 0);
    cbrpos_t p3 = ins(3, -5);
    EXPECT_EQ(cbsetrcur(cb, nullptr), 0);
    cbrpos_t p4 = ins(4, 7);
    // The key is the value followed by the record position, and the position decides between equal
    // values: -5 at p3 comes first, then the three 7s at p1, p2 and p4.
    EXPECT_EQ(walk(1), (std::vector<cbrpos_t>{p3, p1, p2, p4}));
    EXPECT_EQ(walk(0), (std::vector<cbrpos_t>{p1, p2, p3, p4}));
    // A search lands on the first of the equal values.
    EXPECT_EQ(cbkeysrch(cb, 1, mkrec(0, 7).b + 4), 1);
    EXPECT_EQ(cur(), p1);
}

TEST_F(CbFile, KeySearchResultsAndCursors)
{
    openw();
    cbrpos_t p10 = ins(10, 0), p20 = ins(20, 0), p30 = ins(30, 0);
    struct Case {
        uint32_t value;
        int result;
        cbrpos_t current;
    };
    // The search returns 1 for an exact match. Otherwise it returns 0 and stops at the first
    // larger value, so 11 leads to 20, and 31 leads past the end to no record. 0xFFFFFFFF also
    // ends there because the key is unsigned; read as -1 it would have stopped at 10.
    const std::vector<Case> cases = {
        {0, 0, p10},  {10, 1, p10}, {11, 0, p20}, {20, 1, p20},
        {29, 0, p30}, {30, 1, p30}, {31, 0, 0},   {0xFFFFFFFF, 0, 0},
    };
    for (const Case &c : cases) {
        unsigned char v[4];
        cbt_put32(v, c.value);
        EXPECT_EQ(cbkeysrch(cb, 0, v), c.result) << c.value;
        EXPECT_EQ(cur(), c.current) << c.value;
    }
    // From a search past the end, next starts again at the first entry.
    unsigned char v[4];
    cbt_put32(v, 99);
    EXPECT_EQ(cbkeysrch(cb, 0, v), 0);
    // The place with no entry lies between the last and the first, as in a ring. The steps below
    // go from there to 10, back off the start, on to 30 from behind, off the end again and round
    // to 10.
    EXPECT_EQ(cbkeynext(cb, 0), 0);
    EXPECT_EQ(cur(), p10);
    EXPECT_EQ(cbkeyprev(cb, 0), 0);
    EXPECT_EQ(cur(), 0u);
    EXPECT_EQ(cbkeyprev(cb, 0), 0);
    EXPECT_EQ(cur(), p30);
    EXPECT_EQ(cbkeynext(cb, 0), 0);
    EXPECT_EQ(cur(), 0u);
    EXPECT_EQ(cbkeynext(cb, 0), 0);
    EXPECT_EQ(cur(), p10);
    EXPECT_EQ(cbkeylast(cb, 0), 0);
    EXPECT_EQ(cur(), p30);
    EXPECT_EQ(curk0(), 30u);
    unsigned char f[4];
    EXPECT_EQ(cbgetrf(cb, 0, f), 0);
    EXPECT_EQ(cbt_get32(std::string(reinterpret_cast<char *>(f), 4), 0), 30u);
}

TEST_F(CbFile, AfterInsertNextGivesTheFollowingEntryOnEveryIndex)
{
    openw();
    ins(10, 100);
    ins(30, 300);
    cbrpos_t p40 = ins(40, 400);
    ins(20, 350);
    EXPECT_EQ(cbkeynext(cb, 0), 0);
    EXPECT_EQ(curk0(), 30u);
    // The insert set every index's cursor; re-insert to test index 1 too.
    ins(25, 390);
    EXPECT_EQ(cbkeynext(cb, 1), 0);
    EXPECT_EQ(cur(), p40);
}

TEST_F(CbFile, InsertGoesAfterTheCurrentRecordInSequence)
{
    openw();
    cbrpos_t a = ins(1, 0);
    cbrpos_t c = ins(3, 0);
    // Makes a current so that the next record is linked between a and c. With no current record,
    // as for z below, the new one becomes the first of the sequence instead.
    ASSERT_EQ(cbsetrcur(cb, &a), 0);
    cbrpos_t b = ins(2, 0);
    ASSERT_EQ(cbsetrcur(cb, nullptr), 0);
    cbrpos_t z = ins(0, 0);
    // Walk the sequence backwards from the end: c, b, a, z.
    std::vector<cbrpos_t> seq;
    // From no current record, cbrecprev gives the last one, and from the first it returns to none.
    // That makes the backward walk start at the end and stop by itself.
    ASSERT_EQ(cbsetrcur(cb, nullptr), 0);
    for (;;) {
        ASSERT_EQ(cbrecprev(cb), 0);
        if (cur() == 0)
            break;
        seq.push_back(cur());
    }
    EXPECT_EQ(seq, (std::vector<cbrpos_t>{c, b, a, z}));
}

TEST_F(CbFile, DeleteMovesToTheFollowerAndClearsKeyCursors)
{
    openw();
    cbrpos_t a = ins(1, 0), b = ins(2, 0), c = ins(3, 0);
    ASSERT_EQ(cbsetrcur(cb, &b), 0);
    ASSERT_EQ(cbdelcur(cb), 0);
    EXPECT_EQ(cur(), c);
    // Key cursors rest on no entry: next gives the first.
    EXPECT_EQ(cbkeynext(cb, 0), 0);
    EXPECT_EQ(cur(), a);
    // The last record of the sequence has no follower, so deleting it leaves no current record.
    ASSERT_EQ(cbsetrcur(cb, &c), 0);
    ASSERT_EQ(cbdelcur(cb), 0);
    EXPECT_EQ(cur(), 0u);
    EXPECT_EQ(walk(0), (std::vector<cbrpos_t>{a}));
    EXPECT_EQ(walk(1), (std::vector<cbrpos_t>{a}));
    // The freed block is taken by the next insert.
    EXPECT_EQ(ins(9, 9), c);
    EXPECT_EQ(cbverify(cb, nullptr), 0);
}

TEST_F(CbFile, ReplaceKeepsPositionAndPlaceInSequence)
{
    openw();
    cbrpos_t a = ins(1, 10, "a"), b = ins(2, 20, "b"), c = ins(3, 30, "c");
    ASSERT_EQ(cbsetrcur(cb, &b), 0);
    // Both keys change, so the record must move in both indexes: by unsigned key the order becomes
    // 1, 3, 7 (a, c, b), by signed key -1, 10, 30 (b, a, c). The old value 2 must no longer be
    // found.
    Rec r = mkrec(7, -1, "B");
    ASSERT_EQ(cbputr(cb, r.b), 0);
    EXPECT_EQ(cur(), b);
    EXPECT_EQ(curk0(), 7u);
    EXPECT_EQ(walk(0), (std::vector<cbrpos_t>{a, c, b}));
    EXPECT_EQ(walk(1), (std::vector<cbrpos_t>{b, a, c}));
    EXPECT_EQ(cbkeysrch(cb, 0, mkrec(2, 0).b), 0);
    // Replacing the last record of the sequence keeps it at the end.
    ASSERT_EQ(cbsetrcur(cb, &c), 0);
    ASSERT_EQ(cbputr(cb, mkrec(3, 31, "C").b), 0);
    EXPECT_EQ(cur(), c);
    ASSERT_EQ(cbsetrcur(cb, nullptr), 0);
    ASSERT_EQ(cbrecprev(cb), 0);
    EXPECT_EQ(cur(), c);
    // Replacing the first record of the sequence keeps it first.
    ASSERT_EQ(cbsetrcur(cb, &a), 0);
    ASSERT_EQ(cbputr(cb, mkrec(1, 11, "A").b), 0);
    // Stepping back from the first record leads to none, so a position of 0 here proves that the
    // replaced record is still at the head of the sequence.
    ASSERT_EQ(cbrecprev(cb), 0);
    EXPECT_EQ(cur(), 0u);
    EXPECT_EQ(cb->lsp->lshdr.first, a);
    EXPECT_EQ(cbverify(cb, nullptr), 0);
}

TEST_F(CbFile, ReplaceWithAnotherRecordsUniqueValueDeletesNothing)
{
    openw();
    ins(1, 10, "a");
    cbrpos_t b = ins(2, 20, "b");
    ins(3, 30, "c");
    ASSERT_EQ(cbsetrcur(cb, &b), 0);
    // The value 3 belongs to the third record. The clash has to be found before the old record or
    // its index entries are touched, since the checks below expect the bytes and all three counts
    // unchanged.
    expect_fail(cbputr(cb, mkrec(3, 99, "x").b), CBE_DUP);
    // Nothing changed, and the record to be replaced is still current.
    EXPECT_EQ(cur(), b);
    Rec r{};
    ASSERT_EQ(cbgetr(cb, r.b), 0);
    EXPECT_EQ(std::memcmp(r.b, mkrec(2, 20, "b").b, RECSIZE), 0);
    EXPECT_EQ(cb->lsp->lshdr.reccnt, 3u);
    EXPECT_EQ(cb->btpv[0]->bthdr.keycnt, 3u);
    EXPECT_EQ(cb->btpv[1]->bthdr.keycnt, 3u);
    EXPECT_EQ(cbverify(cb, nullptr), 0);
    // Its own unique value may stay.
    ASSERT_EQ(cbputr(cb, mkrec(2, 21, "b2").b), 0);
    EXPECT_EQ(cur(), b);
    EXPECT_EQ(cbverify(cb, nullptr), 0);
}

TEST_F(CbFile, AlignFindsTheCurrentRecordsEntry)
{
    openw();
    ins(1, 5);
    cbrpos_t b = ins(2, 5);
    cbrpos_t c = ins(3, 5);
    ASSERT_EQ(cbsetrcur(cb, &b), 0);
    // All three records have the value 5, so the value alone would lead to the first of them.
    // Aligning must also use the position to reach the entry of b, after which the next one is c.
    ASSERT_EQ(cbkeyalign(cb, 1), 0);
    EXPECT_EQ(cbkeynext(cb, 1), 0);
    EXPECT_EQ(cur(), c);
    // No current record: the key cursor is cleared, next gives the first.
    ASSERT_EQ(cbsetrcur(cb, nullptr), 0);
    ASSERT_EQ(cbkeyalign(cb, 1), 0);
    ASSERT_EQ(cbkeyprev(cb, 1), 0);
    EXPECT_EQ(cur(), c);
    // An entry missing from the index: -62.
    unsigned char key[8];
    // Builds the index key by hand, value first and position behind it, and removes it with
    // btdelete beneath the record layer. The record of b then still exists in the data file
    // without an entry in index 1.
    cbt_put32(key, 5);
    cbt_put32(key + 4, b);
    ASSERT_EQ(btdelete(cb->btpv[1], key), 0);
    ASSERT_EQ(cbsetrcur(cb, &b), 0);
    expect_fail(cbkeyalign(cb, 1), CBE_ALIGN);
    // The delete of that record then finds its entry missing (-46).
    ASSERT_EQ(cbsetrcur(cb, &b), 0);
    expect_fail(cbdelcur(cb), BTE_NOKEY);
}

TEST_F(CbFile, IndexOfAnotherKeySizeGivesMinus69)
{
    // Replace the index of field 1 by one with keys of 9 bytes.
    ASSERT_EQ(std::remove("K1.NDX"), 0);
    // A 5-byte value and a 4-byte position make 9 bytes, where field 1 needs 4 + 4 = 8. The open
    // accepts such an index; the mismatch is reported by the calls that use it.
    btfield_t kf[2] = {{0, 5, cbcmpv[t_binary], 0}, {5, 4, cbcmpv[t_ulong], 0}};
    ASSERT_EQ(btcreate("K1.NDX", 11, 9, 2, kf), 0);
    openw();
    Rec r = mkrec(1, 1);
    expect_fail(cbkeysrch(cb, 1, r.b + 4), CBE_KEYSIZE);
    // The insert is refused before it stores anything.
    expect_fail(cbinsert(cb, r.b), CBE_KEYSIZE);
    EXPECT_EQ(cb->lsp->lshdr.reccnt, 0u);
    EXPECT_EQ(cb->btpv[0]->bthdr.keycnt, 0u);
    expect_fail(cbkeyalign(cb, 1), CBE_KEYSIZE);
    expect_fail(cbkeynext(cb, 1), CBE_KEYSIZE);
    EXPECT_EQ(cur(), 0u);
    // The sound index still works.
    EXPECT_EQ(cbkeynext(cb, 0), 0);
    cbvfy_t v{};
    // Unlike the other calls, cbverify reports the kind of fault and the field through the
    // structure, and its return value says only that something was found.
    EXPECT_EQ(cbverify(cb, &v), -1);
    EXPECT_EQ(v.code, CBVKEYSIZE);
    EXPECT_EQ(v.field, 1);
}

TEST_F(CbFile, EveryEntryPointRefusesAnIndexWithKeysLargerThanItsField)
{
    // Records first, then the index of field 1 replaced by an empty one
    // whose keys are 524 bytes: any call that hands the tree a key buffer
    // made for the field (4 + 4 bytes) would have it read or write 524.
    openw();
    cbrpos_t a = ins(1, 10, "one");
    ins(2, 20, "two");
    ASSERT_EQ(cbclose(cb), 0);
    // Cleared so that TearDown does not look at the closed slot if one of the assertions before
    // the next openw ends the test.
    cb = nullptr;
    ASSERT_EQ(std::remove("K1.NDX"), 0);
    btfield_t kf[2] = {{0, 520, cbcmpv[t_binary], 0}, {520, 4, cbcmpv[t_ulong], 0}};
    ASSERT_EQ(btcreate("K1.NDX", 11, 524, 2, kf), 0);
    openw();
    // Makes sure that the handle carries the key size stored in the index file, not one worked out
    // from the field table; the cases below would prove nothing otherwise.
    ASSERT_EQ(cb->btpv[1]->bthdr.keysize, 524u);
    Rec r = mkrec(3, 30, "three");
    const struct {
        const char *name;
        std::function<int()> call;
    } cases[] = {
        {"cbdelcur", [&] { return cbdelcur(cb); }},      {"cbputr", [&] { return cbputr(cb, r.b); }},
        {"cbinsert", [&] { return cbinsert(cb, r.b); }}, {"cbkeysrch", [&] { return cbkeysrch(cb, 1, r.b + 4); }},
        {"cbkeynext", [&] { return cbkeynext(cb, 1); }}, {"cbkeyprev", [&] { return cbkeyprev(cb, 1); }},
        {"cbkeylast", [&] { return cbkeylast(cb, 1); }}, {"cbkeyalign", [&] { return cbkeyalign(cb, 1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case so that every call starts from the same record. cbdelcur and
        // cbputr need a current record, or they could fail with CBE_NOREC instead of the key size
        // error.
        ASSERT_EQ(cbsetrcur(cb, &a), 0);
        expect_fail(c.call(), CBE_KEYSIZE);
        // Nothing changed, and the record is still current.
        EXPECT_EQ(cur(), a);
        EXPECT_EQ(cb->lsp->lshdr.reccnt, 2u);
        EXPECT_EQ(cb->btpv[0]->bthdr.keycnt, 2u);
        EXPECT_EQ(cb->btpv[1]->bthdr.keycnt, 0u);
    }
    // Record operations that need no index go on.
    Rec got{};
    EXPECT_EQ(cbgetr(cb, got.b), 0);
    EXPECT_EQ(k0of(got), 1u);
}

TEST_F(CbFile, RecordCursorOperations)
{
    openw();
    cbrpos_t a = ins(1, 0, "one"), b = ins(2, 0, "two");
    ASSERT_EQ(cbsetrcur(cb, &a), 0);
    EXPECT_EQ(cur(), a);
    char t[8];
    ASSERT_EQ(cbgetrf(cb, 2, t), 0);
    // The text field is copied as 8 raw bytes with no terminator added. The comparison as a C
    // string works here because "one" is followed by the zeros mkrec put there; a text of 8
    // characters would have none.
    EXPECT_STREQ(t, "one");
    ASSERT_EQ(cbrecprev(cb), 0);
    EXPECT_EQ(cur(), 0u);
    ASSERT_EQ(cbrecprev(cb), 0);
    EXPECT_EQ(cur(), b);
    ASSERT_EQ(cbsetrcur(cb, nullptr), 0);
    EXPECT_EQ(cur(), 0u);
}

TEST_F(CbFile, UnlockClearsCursorsAndRelockKeepsData)
{
    openw();
    ins(1, 0);
    ins(2, 0);
    ASSERT_EQ(cblock(cb, 0), 0);
    EXPECT_EQ(cb->flags, CBREAD | CBWRITE);
    // Type 2 is a write lock like the 4 used by openw. The records are still there after locking
    // again, but the record cursor and the key cursors start from nowhere, so cbkeynext gives the
    // first key.
    ASSERT_EQ(cblock(cb, 2), 0);
    EXPECT_EQ(cur(), 0u);
    EXPECT_EQ(cbkeynext(cb, 0), 0);
    EXPECT_EQ(curk0(), 1u);
    EXPECT_EQ(cbverify(cb, nullptr), 0);
}

// --- On-disk bytes --------------------------------------------------------

TEST_F(CbFile, DataAndIndexBytesAfterTwoInserts)
{
    openw();
    cbrpos_t a = ins(0x11223344, -2, "ab");
    cbrpos_t b = ins(0x01020304, 5, "cd");
    ASSERT_EQ(cbclose(cb), 0);
    cb = nullptr;
    std::string d = cbt_read("D.DAT");
    // Each record is preceded by two 4-byte positions, the next and the previous record, which
    // gives 24 bytes a block.
    const size_t bs = RECSIZE + 8;
    ASSERT_EQ(d.size(), 20 + 2 * bs);
    EXPECT_EQ(cbt_get16(d, 6), 0u);   // no modification mark after closing
    EXPECT_EQ(cbt_get32(d, 8), a);    // first
    EXPECT_EQ(cbt_get32(d, 12), b);   // last
    EXPECT_EQ(cbt_get32(d, 16), 2u);  // reccnt
    // Positions count from 1 so that 0 can mean none. Position 1 starts at byte 20, right after
    // the header, and position 2 at byte 44.
    const size_t ra = 20 + (a - 1) * bs, rb = 20 + (b - 1) * bs;
    EXPECT_EQ(cbt_get32(d, ra), b);  // a.next
    EXPECT_EQ(cbt_get32(d, ra + 4), 0u);
    EXPECT_EQ(cbt_get32(d, rb), 0u);
    EXPECT_EQ(cbt_get32(d, rb + 4), a);  // b.prev
    EXPECT_EQ(d.substr(ra + 8, RECSIZE),
              std::string(reinterpret_cast<const char *>(mkrec(0x11223344, -2, "ab").b), RECSIZE));

    // Index of field 0: one root leaf with the keys value + position,
    // ordered by the unsigned value.
    std::string x = cbt_read("K0.NDX");
    // A node of order 11 has a 10-byte head, room for ten 8-byte keys and eleven 4-byte links: 10
    // + 80 + 44 = 134 bytes. It takes its full size even with two keys in it, so the file has 164
    // bytes.
    const size_t ns = 10 + 10 * 8 + 4 * 11;
    ASSERT_EQ(x.size(), 30 + ns);
    EXPECT_EQ(cbt_get16(x, 8), 0u);   // no mark
    EXPECT_EQ(cbt_get32(x, 10), 1u);  // root
    EXPECT_EQ(cbt_get32(x, 14), 1u);  // first
    EXPECT_EQ(cbt_get32(x, 18), 1u);  // last
    EXPECT_EQ(cbt_get32(x, 22), 2u);  // keycnt
    EXPECT_EQ(cbt_get32(x, 26), 1u);  // height
    EXPECT_EQ(cbt_get16(x, 30 + 8), 2u);
    // The keys follow the node's head without gaps, 8 bytes each: value at 10 and position at 14,
    // then 18 and 22. The record inserted second comes first because its value is smaller.
    EXPECT_EQ(cbt_get32(x, 30 + 10), 0x01020304u);
    EXPECT_EQ(cbt_get32(x, 30 + 14), b);
    EXPECT_EQ(cbt_get32(x, 30 + 18), 0x11223344u);
    EXPECT_EQ(cbt_get32(x, 30 + 22), a);

    // Index of field 1: signed order puts -2 first.
    std::string y = cbt_read("K1.NDX");
    // Compared as unsigned numbers, 0xFFFFFFFE would come after 5; its place in front shows that
    // the index uses the signed comparison of its field.
    EXPECT_EQ(cbt_get32(y, 30 + 10), static_cast<uint32_t>(-2));
    EXPECT_EQ(cbt_get32(y, 30 + 14), a);
    EXPECT_EQ(cbt_get32(y, 30 + 18), 5u);
    EXPECT_EQ(cbt_get32(y, 30 + 22), b);
}

TEST_F(CbFile, SyncWritesBlocksButNotTheCounts)
{
    openw();
    ins(1, 1);
    ins(2, 2);
    // Syncing brings the record blocks to the file but leaves the header's count as it was and the
    // mark set. As long as the mark is there, the count in the file may lag behind; unlocking
    // writes the count and removes the mark.
    ASSERT_EQ(cbsync(cb), 0);
    std::string d = cbt_read("D.DAT");
    EXPECT_EQ(d.size(), 20 + 2 * (RECSIZE + 8u));
    EXPECT_EQ(cbt_get16(d, 6) & 1, 1);  // still marked
    EXPECT_EQ(cbt_get32(d, 16), 0u);    // count as at locking
    ASSERT_EQ(cblock(cb, 0), 0);
    d = cbt_read("D.DAT");
    EXPECT_EQ(cbt_get16(d, 6), 0u);
    EXPECT_EQ(cbt_get32(d, 16), 2u);
}

TEST_F(CbFile, ReadOnlyFileServesSearchesAndWalks)
{
    openw();
    for (uint32_t k = 1; k <= 50; k++)
        ins(k * 3, static_cast<int32_t>(k % 4));
    ASSERT_EQ(cbclose(cb), 0);
    cb = cbopen("D.DAT", "r", FLDC, FLDV);
    ASSERT_NE(cb, nullptr);
    ASSERT_EQ(cblock(cb, 1), 0);
    EXPECT_EQ(cbverify(cb, nullptr), 0);
    EXPECT_EQ(walk(0).size(), 50u);
    EXPECT_EQ(walk(1).size(), 50u);
    // The keys are the multiples of 3 from 3 to 150, so 31 has no match and the search stops at
    // 33.
    EXPECT_EQ(cbkeysrch(cb, 0, mkrec(31, 0).b), 0);
    EXPECT_EQ(curk0(), 33u);
}

}  // namespace

namespace {

// A file set that grows past a megabyte while written, buffered and
// unbuffered, reads back whole: through the writing handle, after closing
// and through a read-only handle.
TEST(CbLarge, FileGrowingPastAMegabyteReadsBack)
{
    for (bool unbuffered : {false, true}) {
        SCOPED_TRACE(unbuffered ? "unbuffered" : "buffered");
        CbTestDir dir;
        const cbfield_t f[] = {{0, 4, t_ulong, CB_FKEY | CB_FUNQ, "L.NDX"}, {4, 36, t_binary, 0, ""}};
        ASSERT_EQ(cbcreate("L.DAT", 40, 2, f), 0);
        cbfile_t *cb = cbopen("L.DAT", "r+", 2, f);
        ASSERT_NE(cb, nullptr);
        ASSERT_EQ(cblock(cb, 4), 0);
        if (unbuffered) {
            // Switches the data file and the index to unbuffered access before the first record is
            // written, so that the whole run goes that way. Each keeps its own block size.
            ASSERT_EQ(bsetvbuf(cb->lsp->bp, nullptr, cb->lsp->bp->blksize, 0), 0);
            ASSERT_EQ(bsetvbuf(cb->btpv[0]->bp, nullptr, cb->btpv[0]->bp->blksize, 0), 0);
        }
        const uint32_t n = 26000;
        auto rec = [](uint32_t i, unsigned char *r) {
            // The multiplier is odd, so multiplying modulo 2 to the 32nd maps different i to
            // different keys. All 26000 are distinct and the unique index refuses none, while
            // their order is scattered over the whole range.
            uint32_t k = i * 2654435761u;
            cbt_put32(r, k);
            for (int j = 4; j < 40; j++)
                r[j] = static_cast<unsigned char>(k >> (j % 24) ^ j);
        };
        unsigned char r[40], got[40];
        for (uint32_t i = 0; i < n; i++) {
            rec(i, r);
            ASSERT_EQ(cbinsert(cb, r), 0) << i;
        }
        // Rewrite some early records in place: overwrites far below the end.
        for (uint32_t i = 0; i < n; i += 97) {
            rec(i, r);
            ASSERT_EQ(cbkeysrch(cb, 0, r), 1);
            // Byte 39 lies in the unkeyed field, so the key stays the same and the record can
            // still be found under it. Applying the same change again when reading gives the
            // expected content.
            r[39] ^= 0x5A;
            ASSERT_EQ(cbputr(cb, r), 0);
        }
        ASSERT_EQ(cbverify(cb, nullptr), 0);
        ASSERT_EQ(cbclose(cb), 0);
        // 26000 blocks of 48 bytes and the 20-byte header make 1248020 bytes, above the 1048576
        // tested here.
        EXPECT_GT(cbt_size("L.DAT"), 1 << 20);
        for (const char *mode : {"r+", "r"}) {
            cb = cbopen("L.DAT", mode, 2, f);
            ASSERT_NE(cb, nullptr);
            // The second character tells the modes apart: '+' in "r+" asks for a write lock, the
            // terminating zero of "r" for a read lock, the kind a read-only handle can get.
            ASSERT_EQ(cblock(cb, mode[1] ? 4 : 1), 0);
            ASSERT_EQ(cbverify(cb, nullptr), 0) << mode;
            EXPECT_EQ(cb->lsp->lshdr.reccnt, n);
            for (uint32_t i = 0; i < n; i += 7) {
                rec(i, r);
                // Rewritten records are the multiples of 97, and this loop visits multiples of 7,
                // so they meet at every 679th: 39 of the records read here carry the changed byte.
                if (i % 97 == 0)
                    r[39] ^= 0x5A;
                ASSERT_EQ(cbkeysrch(cb, 0, r), 1) << i;
                ASSERT_EQ(cbgetr(cb, got), 0);
                ASSERT_EQ(std::memcmp(got, r, 40), 0) << mode << " " << i;
            }
            ASSERT_EQ(cbclose(cb), 0);
        }
    }
}

}  // namespace

// --- The order of an index ---------------------------------------------------

namespace {

// The signed field's values, largest first.
int Descending(const void *a, const void *b, uint16_t)
{
    const auto *p = static_cast<const unsigned char *>(a), *q = static_cast<const unsigned char *>(b);
    // The top byte is made unsigned before the shift, as a value of 128 or more moved up by 24
    // bits does not fit a signed int. The conversion to int32_t at the end restores the sign.
    const auto x = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    const auto y = static_cast<int32_t>(q[0] | q[1] << 8 | q[2] << 16 | static_cast<uint32_t>(q[3]) << 24);
    // Compares instead of subtracting, since the difference of two 32-bit values can overflow. The
    // larger value gives -1 and so sorts first.
    return x > y ? -1 : x < y ? 1 : 0;
}

}  // namespace

TEST_F(CbFile, AnIndexIsRebuiltInTheOrderOfAComparisonThatTheHandleThenKeeps)
{
    openw();
    // Enough keys for a tree of several levels, in no order.
    std::vector<std::pair<int32_t, cbrpos_t>> Keys;
    for (uint32_t i = 0; i < 600; i++) {
        // 7919 and 1000 have no common factor, so the 600 values are all different and lie between
        // -500 and 499. The first two are -500 and 419.
        const int32_t k1 = static_cast<int32_t>((i * 7919u) % 1000u) - 500;
        Keys.push_back({k1, ins(i + 1, k1)});
    }
    // Turns the positions of a walk back into key values with the list kept in memory. A lost
    // entry makes the result shorter, which is why the tests compare sizes as well as order.
    auto Values = [&](int field) {
        std::vector<int32_t> v;
        for (cbrpos_t p : walk(field))
            for (auto &k : Keys)
                if (k.second == p)
                    v.push_back(k.first);
        return v;
    };
    std::vector<int32_t> Up = Values(1);
    ASSERT_EQ(Up.size(), Keys.size());
    EXPECT_TRUE(std::is_sorted(Up.begin(), Up.end()));

    ASSERT_EQ(cbreorder(cb, 1, Descending), 0) << errno;
    std::vector<int32_t> Down = Values(1);
    // Read from the back, a descending list is ascending, so the ordinary sort check serves for
    // both directions.
    EXPECT_TRUE(std::is_sorted(Down.rbegin(), Down.rend()));
    EXPECT_EQ(Down.size(), Keys.size());
    EXPECT_EQ(cbverify(cb, nullptr), 0) << errno;
    // Searching and inserting follow the new order.
    Rec r = mkrec(0, 17);
    // The expected result is worked out from the key list. The value 17 is in it, from i = 43: 43
    // * 7919 = 340517, the remainder is 517, less 500. So the search must find it in the rebuilt
    // tree.
    EXPECT_EQ(cbkeysrch(cb, 1, r.b + 4),
              (std::find_if(Keys.begin(), Keys.end(), [](auto &k) { return k.first == 17; }) != Keys.end()) ? 1 : 0);
    Keys.push_back({9999, ins(9999, 9999)});
    EXPECT_EQ(Values(1).front(), 9999);
    EXPECT_EQ(cbverify(cb, nullptr), 0) << errno;

    // The file keeps no order: a handle that does not set it finds the
    // index out of order; one that sets it finds it sound.
    reopen();
    EXPECT_EQ(cbverify(cb, nullptr), -1);
    // cbsetorder only tells the handle which comparison to use and leaves the index as it is, so
    // it must match the order the index was built in. cbreorder rebuilds the index as well.
    ASSERT_EQ(cbsetorder(cb, 1, Descending), 0);
    EXPECT_EQ(cbverify(cb, nullptr), 0) << errno;
    // Back to the type's order.
    ASSERT_EQ(cbreorder(cb, 1, nullptr), 0);
    Up = Values(1);
    EXPECT_TRUE(std::is_sorted(Up.begin(), Up.end()));
    reopen();
    EXPECT_EQ(cbverify(cb, nullptr), 0) << errno;

    // Only a keyed field's index, and only under a write lock.
    expect_fail(cbsetorder(cb, 2, Descending), CBE_NOKEY);
    expect_fail(cbreorder(cb, 2, Descending), CBE_NOKEY);
    // The earlier failures came from the unkeyed field, under a write lock. Here the field is
    // right and only a read lock is held, so the lock alone is the reason for the refusal.
    ASSERT_EQ(cblock(cb, B_UNLCK), 0);
    ASSERT_EQ(cblock(cb, B_RDLCK), 0);
    expect_fail(cbreorder(cb, 1, Descending), CBE_LOCK);
}
