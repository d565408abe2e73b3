// B-tree index: argument and state checks of every operation, the file and
// node bytes, insertion (shift, split, growth), deletion (levelling,
// merging, shrinking), the cursor, locks and the structural check.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <functional>

#include "tests/engine/btree/bt_fixture.h"
#include "tests/engine/faults.h"

using namespace bttest;

namespace {

// Checks the index one behaviour at a time, on files in a temporary directory, by return value and
// errno, by the handle's header and cursor, and by the bytes on disk. Many tests take a
// write-locked index from mk, fill it with ins and then look at single nodes through rawnode; they
// sync, unlock or close first, because changes may still be in memory. The later tests make memory
// or disk space run out, or rewrite bytes of a closed index and open it again, and expect a result
// or an error code but no crash or endless loop. Block numbers count from 1, and 0 means none.
class BtreeTest : public TmpDir {};

// --- creation and opening -------------------------------------------------

TEST_F(BtreeTest, CreateRejectsBadArguments)
{
    const btfield_t lenzero[1] = {{0, 0, cmp_u32, 0}};
    // Offset 1 plus length 4 ends at byte 5 of a 4-byte key, one byte too far.
    const btfield_t past[1] = {{1, 4, cmp_u32, 0}};
    const btfield_t nocmp[1] = {{0, 4, nullptr, 0}};
    const btfield_t badflag[1] = {{0, 4, cmp_u32, 4}};
    struct Case {
        const char *what;
        bool noname;
        int m;
        int keysize;
        int fldc;
        const btfield_t *fldv;
    } cases[] = {
        {"null name", true, 3, 4, 1, U32FLD},
        {"order 2", false, 2, 4, 1, U32FLD},
        {"order negative", false, -5, 4, 1, U32FLD},
        {"key size 0", false, 3, 0, 1, U32FLD},
        {"no fields", false, 3, 4, 0, U32FLD},
        {"null table", false, 3, 4, 1, nullptr},
        {"field length 0", false, 3, 4, 1, lenzero},
        {"field past key end", false, 3, 4, 1, past},
        {"no comparison", false, 3, 4, 1, nocmp},
        {"flag bit 4", false, 3, 4, 1, badflag},
        {"node too large to buffer", false, 11, 1000, 1, U32FLD},
        {"largest order and key size", false, 32767, 65535, 1, U32FLD},
    };
    for (const Case &c : cases) {
        std::string p = path("x.ndx");
        errno = 0;
        EXPECT_EQ(btcreate(c.noname ? nullptr : p.c_str(), static_cast<int16_t>(c.m), static_cast<uint16_t>(c.keysize),
                           static_cast<int16_t>(c.fldc), c.fldv),
                  -1)
            << c.what;
        EXPECT_EQ(errno, 19) << c.what;
        // A refused creation must leave no file behind. The cases share one path, so a leftover
        // would also turn the next error into EEXIST.
        EXPECT_NE(access(p.c_str(), F_OK), 0) << c.what;
    }
    // A creation that fails must leave no slot of the handle table taken, or repeated failures
    // would use the table up.
    for (auto &b : btb)
        EXPECT_EQ(b.flags, 0);
}

TEST_F(BtreeTest, CreateWritesThirtyByteHeader)
{
    const btfield_t two[2] = {{0, 4, cmp_u32, 1}, {4, 3, cmp_bytes, 2}};
    std::string p = path("c.ndx");
    ASSERT_EQ(btcreate(p.c_str(), 11, 7, 2, two), 0);
    std::vector<unsigned char> f = readfile(p);
    ASSERT_EQ(f.size(), 30u);
    std::vector<unsigned char> want(30, 0);
    // The order is at offset 4 and the key size at offset 6, both low byte first. The rest is
    // zero: the field table is not stored, so each opening has to supply it again.
    want[4] = 11;
    want[6] = 7;
    EXPECT_EQ(f, want);
    errno = 0;
    // Creating over an existing index is refused with the system's own code and does not empty the
    // file.
    EXPECT_EQ(btcreate(p.c_str(), 11, 7, 2, two), -1);
    EXPECT_EQ(errno, EEXIST);
    for (auto &b : btb)
        EXPECT_EQ(b.flags, 0);
}

TEST_F(BtreeTest, OpenRejectsBadArguments)
{
    std::string p = path("o.ndx");
    ASSERT_EQ(btcreate(p.c_str(), 3, 4, 1, U32FLD), 0);
    const btfield_t bad[1] = {{0, 4, nullptr, 0}};
    struct Case {
        const char *what;
        const char *name;
        const char *mode;
        int fldc;
        const btfield_t *fldv;
        int code;
    } cases[] = {
        {"null name", nullptr, "r", 1, U32FLD, 19},
        {"null mode", p.c_str(), nullptr, 1, U32FLD, 19},
        {"mode w", p.c_str(), "w", 1, U32FLD, 19},
        {"mode c", p.c_str(), "c", 1, U32FLD, 19},
        {"missing file", "/nonexistent-dir/x.ndx", "r", 1, U32FLD, ENOENT},
        {"bad field table", p.c_str(), "r+", 1, bad, 19},
        {"no fields", p.c_str(), "r+", 0, U32FLD, 19},
    };
    for (const Case &c : cases) {
        // Cleared before each call so that a code left by the case before cannot pass for this
        // one. Bad arguments give 19, while a missing file passes on the system's ENOENT.
        errno = 0;
        EXPECT_EQ(btopen(c.name, c.mode, static_cast<int16_t>(c.fldc), c.fldv), nullptr) << c.what;
        EXPECT_EQ(errno, c.code) << c.what;
    }
    for (auto &b : btb)
        EXPECT_EQ(b.flags, 0);
}

TEST_F(BtreeTest, SixtyFirstOpenFailsWithMinus41)
{
    std::string p = path("s.ndx");
    ASSERT_EQ(btcreate(p.c_str(), 3, 4, 1, U32FLD), 0);
    std::vector<btree_t *> h;
    // Sixty handles on the same file fill the table, since each opening takes its own slot even
    // when the name is the same.
    for (int i = 0; i < 60; i++) {
        btree_t *bt = btopen(p.c_str(), "r", 1, U32FLD);
        ASSERT_NE(bt, nullptr) << i;
        h.push_back(bt);
    }
    errno = 0;
    EXPECT_EQ(btopen(p.c_str(), "r", 1, U32FLD), nullptr);
    EXPECT_EQ(errno, -41);
    errno = 0;
    // Creation also fails on a full table, although it returns no handle. Closing a single handle
    // is then enough for the next opening to succeed.
    EXPECT_EQ(btcreate(path("t.ndx").c_str(), 3, 4, 1, U32FLD), -1);
    EXPECT_EQ(errno, -41);
    ASSERT_EQ(btclose(h.back()), 0);
    EXPECT_NE(btopen(p.c_str(), "r", 1, U32FLD), nullptr);
}

TEST_F(BtreeTest, FieldTableMustFitKeySizeAtFirstLock)
{
    std::string p = path("f.ndx");
    ASSERT_EQ(btcreate(p.c_str(), 3, 4, 1, U32FLD), 0);
    // The field covers bytes 2 to 5 of a 4-byte key. btopen accepts it, and the lock is the first
    // call to hold it against the key size in the file.
    const btfield_t wide[1] = {{2, 4, cmp_u32, 0}};
    btree_t *bt = btopen(p.c_str(), "r+", 1, wide);
    ASSERT_NE(bt, nullptr);
    errno = 0;
    EXPECT_EQ(btlock(bt, 4), -1);
    EXPECT_EQ(errno, 19);
    // A refused lock leaves the handle open but unlocked, so it can still be closed in the normal
    // way.
    EXPECT_EQ(bt->flags & (BTLOCKED | BTWLOCKED), 0);
    EXPECT_EQ(btclose(bt), 0);
}

// --- handle and state checks ----------------------------------------------

using Op = std::function<int(btree_t *)>;
struct OpCase {
    const char *name;
    Op op;
    int closed;    // code on a closed slot
    // 0 here means that the call is not checked in that state.
    int unlocked;  // code on an open, unlocked index
    int readlock;  // code under a read lock (0: allowed)
};

std::vector<OpCase> op_cases()
{
    // Static, because the lambdas below capture nothing and are called after this function has
    // returned.
    static unsigned char key[4] = {1, 0, 0, 0};
    static unsigned char buf[4];
    static btpos_t pos = {1, 1};
    return {
        {"btinsert", [](btree_t *b) { return btinsert(b, key); }, -43, -45, -45},
        {"btdelete", [](btree_t *b) { return btdelete(b, key); }, -43, -45, -45},
        {"btsearch", [](btree_t *b) { return btsearch(b, key); }, -45, -45, 0},
        {"btnext", [](btree_t *b) { return btnext(b); }, -43, -45, 0},
        {"btprev", [](btree_t *b) { return btprev(b); }, -43, -45, 0},
        {"btlast", [](btree_t *b) { return btlast(b); }, -43, -45, 0},
        {"btsetcur", [](btree_t *b) { return btsetcur(b, &pos); }, -43, -45, 0},
        {"btgetk", [](btree_t *b) { return btgetk(b, buf); }, 19, -45, 0},
        {"btlock", [](btree_t *b) { return btlock(b, 1); }, -43, 0, 0},
        {"btsync", [](btree_t *b) { return btsync(b); }, -43, 0, 0},
        {"btverify", [](btree_t *b) { return btverify(b, nullptr); }, -43, -45, 0},
    };
}

TEST_F(BtreeTest, EveryOperationRejectsForeignHandles)
{
    // Four kinds of foreign pointer: null, an object outside the table, an address one byte into
    // the first slot, and the slot just past the end. The third lies within the table's memory, so
    // a range check alone would let it through.
    btree_t local{};
    btree_t *bad[] = {nullptr, &local, reinterpret_cast<btree_t *>(reinterpret_cast<char *>(&btb[0]) + 1),
                      &btb[0] + BTMAX};
    for (const OpCase &c : op_cases()) {
        for (btree_t *b : bad) {
            errno = 0;
            EXPECT_EQ(c.op(b), -1) << c.name;
            EXPECT_EQ(errno, 19) << c.name;
        }
    }
    for (btree_t *b : bad) {
        errno = 0;
        EXPECT_EQ(btclose(b), -1);
        EXPECT_EQ(errno, 19);
    }
}

TEST_F(BtreeTest, StateChecksOfEveryOperation)
{
    std::string p = path("st.ndx");
    ASSERT_EQ(btcreate(p.c_str(), 3, 4, 1, U32FLD), 0);
    for (const OpCase &c : op_cases()) {
        errno = 0;
        // No index is open at this point, because each round closes its own, so slot 7 is free.
        // The code for a closed slot is not the same everywhere: btsearch gives -45 and btgetk
        // gives 19, where the others give -43.
        EXPECT_EQ(c.op(&btb[7]), -1) << c.name << " closed";
        EXPECT_EQ(errno, c.closed) << c.name << " closed";
        btree_t *bt = btopen(p.c_str(), "r+", 1, U32FLD);
        ASSERT_NE(bt, nullptr);
        errno = 0;
        int r = c.op(bt);
        if (c.unlocked) {
            EXPECT_EQ(r, -1) << c.name << " unlocked";
            EXPECT_EQ(errno, c.unlocked) << c.name << " unlocked";
        }
        // The btlock case has just taken a read lock itself, so the state is reset before the
        // read-locked half.
        ASSERT_EQ(btlock(bt, 0), 0);
        ASSERT_EQ(btlock(bt, 1), 0);
        errno = 0;
        r = c.op(bt);
        // Allowed operations are not compared with 0, since the index is empty and a call such as
        // btlast rightly fails there with -46.
        if (c.readlock) {
            EXPECT_EQ(r, -1) << c.name << " read-locked";
            EXPECT_EQ(errno, c.readlock) << c.name << " read-locked";
        }
        ASSERT_EQ(btclose(bt), 0);
    }
}

TEST_F(BtreeTest, NullKeyOrBufferIsInvalid)
{
    btree_t *bt = mk(3);
    ASSERT_NE(bt, nullptr);
    // The four calls run while the array is being filled, so errno holds just the last one's code
    // by the time the loop starts. That is why btgetk and btinsert are called again below with
    // errno cleared.
    struct Case {
        const char *name;
        int r;
    } cases[] = {
        {"btinsert", btinsert(bt, nullptr)},
        {"btdelete", btdelete(bt, nullptr)},
        {"btsearch", btsearch(bt, nullptr)},
        {"btgetk", btgetk(bt, nullptr)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.r, -1) << c.name;
    errno = 0;
    EXPECT_EQ(btgetk(bt, nullptr), -1);
    EXPECT_EQ(errno, 19);
    errno = 0;
    EXPECT_EQ(btinsert(bt, nullptr), -1);
    EXPECT_EQ(errno, 19);
}

TEST_F(BtreeTest, LockTypeAndAccessChecks)
{
    std::string p = path("l.ndx");
    ASSERT_EQ(btcreate(p.c_str(), 3, 4, 1, U32FLD), 0);
    btree_t *ro = btopen(p.c_str(), "r", 1, U32FLD);
    ASSERT_NE(ro, nullptr);
    // Types run from 0 to 4. The write locks 2 and 4 are refused on a file opened for reading, the
    // read locks 1 and 3 are granted, and 0 unlocks. The cases run in order on one handle, so 3 is
    // asked for while 1 is held.
    struct Case {
        int type;
        int code;
    } cases[] = {{-1, 19}, {5, 19}, {2, -43}, {4, -43}, {1, 0}, {3, 0}, {0, 0}};
    for (const Case &c : cases) {
        errno = 0;
        EXPECT_EQ(btlock(ro, c.type), c.code ? -1 : 0) << c.type;
        if (c.code) {
            EXPECT_EQ(errno, c.code) << c.type;
        }
    }
    EXPECT_EQ(btclose(ro), 0);
}

// --- file and node bytes --------------------------------------------------

TEST_F(BtreeTest, NodeBytesOfSmallTree)
{
    btree_t *bt = mk(3);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v : {1u, 2u, 3u})
        ASSERT_EQ(ins(bt, v), 0);
    ASSERT_EQ(btclose(bt), 0);
    std::vector<unsigned char> f = readfile(path("t.ndx"));
    // Node size 10 + 2 * 4 + 4 * 3 = 30; leaves 1 and 2, root 3.
    ASSERT_EQ(f.size(), 30u + 3 * 30u);
    // By offset: free list head 0, order 3 at 4, key size 4 at 6, modification mark 0 at 8, root 3
    // at 10, first leaf 1 at 14, last leaf 2 at 18, key count 3 at 22, height 2 at 26.
    const unsigned char hdr[30] = {0, 0, 0, 0, 3, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1,
                                   0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(f.begin(), f.begin() + 30), std::vector<unsigned char>(hdr, hdr + 30));
    // Left sibling 0, right sibling 2, one key: 1. The slot that held key 2 before the split is
    // zero again, as btverify demands of slots beyond the key count.
    const unsigned char n1[30] = {0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char n2[30] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 3,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The keys fill offsets 10 to 17 and the children start at 18: key 2, then children 1 and 2.
    // The unused third child stays 0.
    const unsigned char n3[30] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0,
                                  0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(f.begin() + 30, f.begin() + 60), std::vector<unsigned char>(n1, n1 + 30));
    EXPECT_EQ(std::vector<unsigned char>(f.begin() + 60, f.begin() + 90), std::vector<unsigned char>(n2, n2 + 30));
    EXPECT_EQ(std::vector<unsigned char>(f.begin() + 90, f.begin() + 120), std::vector<unsigned char>(n3, n3 + 30));
}

TEST_F(BtreeTest, ModificationMarkWhileWriteLocked)
{
    btree_t *bt = mk(4);
    ASSERT_NE(bt, nullptr);
    std::vector<unsigned char> f = readfile(path("t.ndx"));
    ASSERT_GE(f.size(), 30u);
    // The mark is in the file as soon as the write lock is held, before anything has changed, so a
    // writer that dies later leaves it behind.
    EXPECT_EQ(rd16(&f[8]), 1);
    for (uint32_t v = 1; v <= 10; v++)
        ASSERT_EQ(ins(bt, v), 0);
    // Counts stay in memory until the lock is released, also over btsync.
    ASSERT_EQ(btsync(bt), 0);
    f = readfile(path("t.ndx"));
    // After ten insertions and a sync the count in the file is still 0; the unlock below brings it
    // to 10.
    EXPECT_EQ(rd32(&f[22]), 0u);
    ASSERT_EQ(btlock(bt, 0), 0);
    f = readfile(path("t.ndx"));
    EXPECT_EQ(rd16(&f[8]), 0);
    EXPECT_EQ(rd32(&f[22]), 10u);
    EXPECT_EQ(rd32(&f[26]), bt->bthdr.height);
    EXPECT_EQ(rd32(&f[10]), bt->bthdr.root);
    EXPECT_EQ(rd32(&f[14]), bt->bthdr.first);
    EXPECT_EQ(rd32(&f[18]), bt->bthdr.last);
    // A read lock leaves the mark off.
    ASSERT_EQ(btlock(bt, 1), 0);
    EXPECT_EQ(rd16(&readfile(path("t.ndx"))[8]), 0);
    // Read lock to write lock sets the mark; write lock to read lock writes
    // the header and takes the mark off.
    ASSERT_EQ(btlock(bt, 2), 0);
    EXPECT_EQ(rd16(&readfile(path("t.ndx"))[8]), 1);
    ASSERT_EQ(ins(bt, 11), 0);
    ASSERT_EQ(btlock(bt, 1), 0);
    f = readfile(path("t.ndx"));
    EXPECT_EQ(rd16(&f[8]), 0);
    EXPECT_EQ(rd32(&f[22]), 11u);
    EXPECT_EQ(btclose(bt), 0);
}

TEST_F(BtreeTest, MarkFoundAtLockingStays)
{
    btree_t *bt = mk(4);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(ins(bt, 5), 0);
    ASSERT_EQ(btclose(bt), 0);
    std::vector<unsigned char> f = readfile(path("t.ndx"));
    f[8] = 1;  // left by a writer that did not unlock
    writefile(path("t.ndx"), f);
    bt = btopen(path("t.ndx").c_str(), "r+", 1, U32FLD);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(btlock(bt, 4), 0);
    EXPECT_TRUE(bt->flags & BTMARKED);
    ASSERT_EQ(btlock(bt, 0), 0);
    // An unlock normally takes the mark off. One that was there before the lock has to survive,
    // since this writer cannot vouch for what the earlier one left.
    EXPECT_EQ(rd16(&readfile(path("t.ndx"))[8]), 1);
    EXPECT_EQ(btclose(bt), 0);
}

// --- insertion --------------------------------------------------------------

TEST_F(BtreeTest, FirstInsertMakesRootLeaf)
{
    btree_t *bt = mk(11);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(ins(bt, 42), 0);
    const bthdr_t &h = bt->bthdr;
    EXPECT_EQ(h.height, 1u);
    EXPECT_NE(h.root, 0u);
    EXPECT_EQ(h.first, h.root);
    EXPECT_EQ(h.last, h.root);
    EXPECT_EQ(h.keycnt, 1u);
    EXPECT_EQ(bt->cbtpos.node, h.root);
    // Key positions within a node count from 1; 0 is not a valid position in a node.
    EXPECT_EQ(bt->cbtpos.key, 1);
    EXPECT_EQ(curkey(bt), 42u);
    EXPECT_EQ(btverify(bt, nullptr), 0);
}

TEST_F(BtreeTest, OrderThreeInsertOneTwoThree)
{
    btree_t *bt = mk(3);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v : {1u, 2u, 3u})
        ASSERT_EQ(ins(bt, v), 0);
    EXPECT_EQ(curkey(bt), 3u);
    ASSERT_EQ(btverify(bt, nullptr), 0);
    ASSERT_EQ(btlock(bt, 0), 0);
    std::vector<unsigned char> f = readfile(path("t.ndx"));
    RawNode root = rawnode(f, 3, 4, bt->bthdr.root);
    ASSERT_EQ(root.n, 1);
    // The separator is a copy of the right leaf's first key. Key 2 remains in the leaf, so the
    // leaves alone hold the full set of keys.
    EXPECT_EQ(root.keys[0], 2u);
    RawNode l = rawnode(f, 3, 4, root.children[0]);
    RawNode r = rawnode(f, 3, 4, root.children[1]);
    EXPECT_EQ(l.keys, std::vector<uint32_t>({1}));
    EXPECT_EQ(r.keys, std::vector<uint32_t>({2, 3}));
}

TEST_F(BtreeTest, DuplicateInsertFailsAndChangesNothing)
{
    btree_t *bt = mk(3);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v : {1u, 2u, 3u, 4u})
        ASSERT_EQ(ins(bt, v), 0);
    // The nodes must be on disk before the first copy is taken. Otherwise the sync after the
    // refused insertion would write them then, and the files would differ for another reason.
    ASSERT_EQ(btsync(bt), 0);
    std::vector<unsigned char> before = readfile(path("t.ndx"));
    bthdr_t h = bt->bthdr;
    errno = 0;
    EXPECT_EQ(ins(bt, 3), -1);
    EXPECT_EQ(errno, -47);
    EXPECT_EQ(bt->bthdr.keycnt, h.keycnt);
    EXPECT_EQ(bt->bthdr.root, h.root);
    ASSERT_EQ(btsync(bt), 0);
    EXPECT_EQ(readfile(path("t.ndx")), before);
}

// Order 4 (at most 3 keys, at least 1): 10 20 30 40 make leaves [10 20]
// [30 40] under root [30].
btree_t *four_two_leaves(TmpDir *, btree_t *bt)
{
    for (uint32_t v : {10u, 20u, 30u, 40u})
        if (ins(bt, v) != 0)
            return nullptr;
    return bt;
}

TEST_F(BtreeTest, OverflowShiftsToRightNeighbourAndCursorStaysLeft)
{
    btree_t *bt = four_two_leaves(this, mk(4));
    ASSERT_NE(bt, nullptr);
    bpos_t left = bt->bthdr.first, right = bt->bthdr.last;
    ASSERT_EQ(ins(bt, 5), 0);
    ASSERT_EQ(ins(bt, 7), 0);  // [5 7 10 20] overflows; right [30 40] has room
    // Shifting keys to a neighbour avoids a split, so the tree does not grow.
    EXPECT_EQ(bt->bthdr.height, 2u);
    EXPECT_EQ(bt->cbtpos.node, left);
    EXPECT_EQ(bt->cbtpos.key, 2);
    EXPECT_EQ(curkey(bt), 7u);
    ASSERT_EQ(btverify(bt, nullptr), 0);
    ASSERT_EQ(btlock(bt, 0), 0);
    std::vector<unsigned char> f = readfile(path("t.ndx"));
    EXPECT_EQ(rawnode(f, 4, 4, left).keys, std::vector<uint32_t>({5, 7, 10}));
    // The six keys are shared three and three, so 20 crosses over. It is now the right leaf's
    // first key and must replace 30 as the separator, or a search for 20 would go left.
    EXPECT_EQ(rawnode(f, 4, 4, right).keys, std::vector<uint32_t>({20, 30, 40}));
    EXPECT_EQ(rawnode(f, 4, 4, bt->bthdr.root).keys, std::vector<uint32_t>({20}));
}

TEST_F(BtreeTest, LevellingGivesLargerHalfToFullerNode)
{
    btree_t *bt = mk(11);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v = 10; v <= 110; v += 10)
        ASSERT_EQ(ins(bt, v), 0);
    bpos_t left = bt->bthdr.first, right = bt->bthdr.last;
    // Left [10..50] grows to 11 keys; right holds 6: 17 keys shared 9 + 8.
    for (uint32_t v = 11; v <= 16; v++)
        ASSERT_EQ(ins(bt, v), 0);
    EXPECT_EQ(bt->cbtpos.node, left);
    // 16 is the seventh of the nine keys that stay on the left, so the cursor does not follow the
    // keys that move.
    EXPECT_EQ(bt->cbtpos.key, 7);
    ASSERT_EQ(btverify(bt, nullptr), 0);
    ASSERT_EQ(btsync(bt), 0);
    std::vector<unsigned char> f = readfile(path("t.ndx"));
    EXPECT_EQ(rawnode(f, 11, 4, left).keys, std::vector<uint32_t>({10, 11, 12, 13, 14, 15, 16, 20, 30}));
    EXPECT_EQ(rawnode(f, 11, 4, right).keys, std::vector<uint32_t>({40, 50, 60, 70, 80, 90, 100, 110}));
    EXPECT_EQ(rawnode(f, 11, 4, bt->bthdr.root).keys, std::vector<uint32_t>({40}));
}

TEST_F(BtreeTest, OverflowOfRightmostChildShiftsLeft)
{
    btree_t *bt = four_two_leaves(this, mk(4));
    ASSERT_NE(bt, nullptr);
    bpos_t left = bt->bthdr.first, right = bt->bthdr.last;
    ASSERT_EQ(ins(bt, 50), 0);
    ASSERT_EQ(ins(bt, 60), 0);  // [30 40 50 60] overflows; only the left has room
    EXPECT_EQ(bt->cbtpos.node, right);
    // 60 was fourth in the overfull leaf. As 30 leaves for the left neighbour the others move down
    // by one, and the cursor has to move with them.
    EXPECT_EQ(bt->cbtpos.key, 3);
    EXPECT_EQ(curkey(bt), 60u);
    EXPECT_EQ(bt->bthdr.height, 2u);
    ASSERT_EQ(btverify(bt, nullptr), 0);
    ASSERT_EQ(btlock(bt, 0), 0);
    std::vector<unsigned char> f = readfile(path("t.ndx"));
    EXPECT_EQ(rawnode(f, 4, 4, left).keys, std::vector<uint32_t>({10, 20, 30}));
    EXPECT_EQ(rawnode(f, 4, 4, right).keys, std::vector<uint32_t>({40, 50, 60}));
    EXPECT_EQ(rawnode(f, 4, 4, bt->bthdr.root).keys, std::vector<uint32_t>({40}));
}

TEST_F(BtreeTest, SplitOfRightmostLeafMovesLast)
{
    btree_t *bt = mk(3);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v : {10u, 20u})
        ASSERT_EQ(ins(bt, v), 0);
    bpos_t only = bt->bthdr.root;
    ASSERT_EQ(ins(bt, 30), 0);  // root leaf splits: new right-hand leaf is last
    EXPECT_NE(bt->bthdr.last, only);
    // The old node keeps the lower part, [10], and the new one takes [20 30]. The first leaf
    // therefore stays as it was and the last one changes.
    EXPECT_EQ(bt->bthdr.first, only);
    EXPECT_EQ(bt->cbtpos.node, bt->bthdr.last);
    EXPECT_EQ(bt->cbtpos.key, 2);
    EXPECT_EQ(btverify(bt, nullptr), 0);
}

TEST_F(BtreeTest, SplitWithRightNeighbourRewritesItsLsib)
{
    btree_t *bt = mk(3);
    ASSERT_NE(bt, nullptr);
    // 10 20 30 40 give leaves A [10 20] and B [30 40] under root [30].
    for (uint32_t v : {10u, 20u, 30u, 40u})
        ASSERT_EQ(ins(bt, v), 0);
    ASSERT_EQ(btverify(bt, nullptr), 0);
    bpos_t a = bt->bthdr.first, b = bt->bthdr.last;
    ASSERT_EQ(ins(bt, 15), 0);  // A overflows, B is full: A splits
    bpos_t c = bt->cbtpos.node;
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(bt->cbtpos.key, 1);
    EXPECT_EQ(curkey(bt), 15u);
    EXPECT_EQ(bt->bthdr.last, b);
    ASSERT_EQ(btverify(bt, nullptr), 0);
    ASSERT_EQ(btlock(bt, 0), 0);
    std::vector<unsigned char> f = readfile(path("t.ndx"));
    // Four links change when a leaf is put between A and B. B's keys are untouched, but its left
    // link must be rewritten, or a backward walk would jump over the new leaf.
    EXPECT_EQ(rawnode(f, 3, 4, b).lsib, c);
    EXPECT_EQ(rawnode(f, 3, 4, a).rsib, c);
    EXPECT_EQ(rawnode(f, 3, 4, c).lsib, a);
    EXPECT_EQ(rawnode(f, 3, 4, c).rsib, b);
    EXPECT_EQ(rawnode(f, 3, 4, a).keys, std::vector<uint32_t>({10}));
    EXPECT_EQ(rawnode(f, 3, 4, c).keys, std::vector<uint32_t>({15, 20}));
    EXPECT_EQ(rawnode(f, 3, 4, bt->bthdr.root).keys, std::vector<uint32_t>({15, 30}));
}

TEST_F(BtreeTest, OrderElevenSplitKeepsFivePassesSix)
{
    btree_t *bt = mk(11);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v = 1; v <= 11; v++)
        ASSERT_EQ(ins(bt, v), 0);
    ASSERT_EQ(bt->bthdr.height, 2u);
    ASSERT_EQ(btlock(bt, 0), 0);
    std::vector<unsigned char> f = readfile(path("t.ndx"));
    // Of the 11 keys the left leaf keeps 5, the fewest a leaf of this order may hold unless it is
    // the root. One deletion there is then enough to start levelling.
    EXPECT_EQ(rawnode(f, 11, 4, bt->bthdr.first).n, 5);
    EXPECT_EQ(rawnode(f, 11, 4, bt->bthdr.last).n, 6);
    EXPECT_EQ(rawnode(f, 11, 4, bt->bthdr.root).keys, std::vector<uint32_t>({6}));
}

TEST_F(BtreeTest, DescendingFieldSortsInReverse)
{
    // Key: 4-byte unsigned descending, then 4-byte unsigned ascending.
    const btfield_t fld[2] = {{0, 4, cmp_u32, BTFDESC}, {4, 4, cmp_u32, 0}};
    std::string p = path("d.ndx");
    ASSERT_EQ(btcreate(p.c_str(), 3, 8, 2, fld), 0);
    btree_t *bt = btopen(p.c_str(), "r+", 2, fld);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(btlock(bt, 4), 0);
    // 5 and 9 each occur twice with different second fields, so the order within a tie is tested
    // too: (9, 1) must come before (9, 2) although the first field is descending.
    uint32_t vals[][2] = {{5, 1}, {9, 2}, {1, 3}, {5, 0}, {7, 7}, {9, 1}};
    for (auto &v : vals) {
        unsigned char k[8];
        wr32(k, v[0]);
        wr32(k + 4, v[1]);
        ASSERT_EQ(btinsert(bt, k), 0);
    }
    std::vector<std::pair<uint32_t, uint32_t>> got;
    ASSERT_EQ(btsetcur(bt, nullptr), 0);
    for (;;) {
        ASSERT_EQ(btnext(bt), 0);
        // The end of the walk is no error: btnext returns 0 and the current node is 0.
        if (bt->cbtpos.node == 0)
            break;
        unsigned char k[8];
        ASSERT_EQ(btgetk(bt, k), 0);
        got.push_back({rd32(k), rd32(k + 4)});
    }
    std::vector<std::pair<uint32_t, uint32_t>> want = {{9, 1}, {9, 2}, {7, 7}, {5, 0}, {5, 1}, {1, 3}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(btverify(bt, nullptr), 0);
}

// --- deletion -----------------------------------------------------------------

TEST_F(BtreeTest, DeletingOnlyKeyEmptiesIndex)
{
    btree_t *bt = mk(11);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(ins(bt, 3), 0);
    bpos_t root = bt->bthdr.root;
    ASSERT_EQ(del(bt, 3), 0);
    const bthdr_t &h = bt->bthdr;
    EXPECT_EQ(h.root, 0u);
    EXPECT_EQ(h.first, 0u);
    EXPECT_EQ(h.last, 0u);
    EXPECT_EQ(h.keycnt, 0u);
    EXPECT_EQ(h.height, 0u);
    EXPECT_EQ(bt->cbtpos.node, 0u);
    btvinfo_t vi;
    EXPECT_EQ(btverify(bt, &vi), 0);
    EXPECT_EQ(vi.freeblks, 1u);
    ASSERT_EQ(btlock(bt, 0), 0);
    std::vector<unsigned char> f = readfile(path("t.ndx"));
    // The header's first field now names the old root block as the head of the free list. The
    // offsets below are the root, first leaf, last leaf, key count and height.
    EXPECT_EQ(rd32(&f[0]), root);
    for (int off : {10, 14, 18, 22, 26})
        EXPECT_EQ(rd32(&f[off]), 0u) << off;
    // The freed block is reused by the next insertion.
    ASSERT_EQ(btlock(bt, 4), 0);
    ASSERT_EQ(ins(bt, 4), 0);
    EXPECT_EQ(bt->bthdr.root, root);
}

TEST_F(BtreeTest, OrderElevenLevelThenMergeAndShrink)
{
    btree_t *bt = mk(11);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v = 1; v <= 11; v++)
        ASSERT_EQ(ins(bt, v), 0);
    bpos_t l = bt->bthdr.first, r = bt->bthdr.last;
    // Left leaf 1..5 loses 1; its right neighbour holds 6: levelled to 5 and 5.
    ASSERT_EQ(del(bt, 1), 0);
    ASSERT_EQ(btverify(bt, nullptr), 0);
    ASSERT_EQ(btsync(bt), 0);
    std::vector<unsigned char> f = readfile(path("t.ndx"));
    EXPECT_EQ(rawnode(f, 11, 4, l).keys, std::vector<uint32_t>({2, 3, 4, 5, 6}));
    EXPECT_EQ(rawnode(f, 11, 4, r).keys, std::vector<uint32_t>({7, 8, 9, 10, 11}));
    EXPECT_EQ(rawnode(f, 11, 4, bt->bthdr.root).keys, std::vector<uint32_t>({7}));
    // Now 5 + 5: deleting 2 merges (4 + 5); the root loses its only key and
    // the merged leaf becomes the root.
    ASSERT_EQ(del(bt, 2), 0);
    EXPECT_EQ(bt->bthdr.height, 1u);
    EXPECT_EQ(bt->bthdr.root, l);
    EXPECT_EQ(bt->bthdr.first, l);
    EXPECT_EQ(bt->bthdr.last, l);
    EXPECT_EQ(bt->bthdr.keycnt, 9u);
    btvinfo_t vi;
    ASSERT_EQ(btverify(bt, &vi), 0);
    // The merge frees the right leaf and the loss of its last key frees the old root, so two
    // blocks are on the free list and one node is left.
    EXPECT_EQ(vi.freeblks, 2u);
    EXPECT_EQ(vi.nodes, 1u);
    ASSERT_EQ(btsync(bt), 0);
    f = readfile(path("t.ndx"));
    EXPECT_EQ(rawnode(f, 11, 4, l).keys, std::vector<uint32_t>({3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // The right neighbour is gone, so the merged leaf must not go on pointing at its freed block.
    EXPECT_EQ(rawnode(f, 11, 4, l).rsib, 0u);
}

TEST_F(BtreeTest, DeleteMissingKeyFailsAndChangesNothing)
{
    btree_t *bt = mk(3);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v = 1; v <= 20; v += 2)
        ASSERT_EQ(ins(bt, v), 0);
    ASSERT_EQ(btsync(bt), 0);
    std::vector<unsigned char> before = readfile(path("t.ndx"));
    // The index holds the odd numbers 1 to 19, so these lie before the first key, between two
    // keys, just past the last and far past it.
    for (uint32_t v : {0u, 4u, 21u, 100u}) {
        errno = 0;
        EXPECT_EQ(del(bt, v), -1);
        EXPECT_EQ(errno, -46);
    }
    EXPECT_EQ(bt->bthdr.keycnt, 10u);
    ASSERT_EQ(btsync(bt), 0);
    EXPECT_EQ(readfile(path("t.ndx")), before);
    ASSERT_EQ(del(bt, 5), 0);
    // A deletion leaves no current key, so a caller who wants to go on walking has to search
    // again.
    EXPECT_EQ(bt->cbtpos.node, 0u);
}

TEST_F(BtreeTest, DeletedSeparatorStillGuidesSearch)
{
    btree_t *bt = mk(4);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v = 10; v <= 100; v += 10)
        ASSERT_EQ(ins(bt, v), 0);
    for (uint32_t v = 10; v <= 100; v += 20)
        ASSERT_EQ(del(bt, v), 0);
    ASSERT_EQ(btverify(bt, nullptr), 0);
    for (uint32_t v = 20; v <= 100; v += 20) {
        EXPECT_EQ(srch(bt, v), 1) << v;
        EXPECT_EQ(curkey(bt), v);
        // A deleted key may live on as a separator in an inner node. It must still lead to the
        // next key: searching for 30 gives 0 and stops on 40.
        EXPECT_EQ(srch(bt, v - 10), 0) << v;
        EXPECT_EQ(curkey(bt), v);
    }
}

// --- cursor -------------------------------------------------------------------

TEST_F(BtreeTest, CursorOnFreshIndex)
{
    btree_t *bt = mk(11);
    ASSERT_NE(bt, nullptr);
    // Stepping on an empty index succeeds and finds no key, whereas btlast below treats emptiness
    // as an error.
    EXPECT_EQ(btnext(bt), 0);
    EXPECT_EQ(bt->cbtpos.node, 0u);
    EXPECT_EQ(btprev(bt), 0);
    EXPECT_EQ(bt->cbtpos.node, 0u);
    errno = 0;
    EXPECT_EQ(btlast(bt), -1);
    EXPECT_EQ(errno, -46);
    // Filled with a pattern to show that btgetk clears the buffer when there is no current key, so
    // a caller does not read old bytes as a key.
    unsigned char buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    errno = 0;
    EXPECT_EQ(btgetk(bt, buf), -1);
    EXPECT_EQ(errno, -46);
    for (unsigned char c : buf)
        EXPECT_EQ(c, 0);
    EXPECT_EQ(srch(bt, 5), 0);
    EXPECT_EQ(bt->cbtpos.node, 0u);
}

TEST_F(BtreeTest, WalksBothWaysAndWrapsThroughNoKey)
{
    btree_t *bt = mk(3);
    ASSERT_NE(bt, nullptr);
    // 7 and 31 have no common factor, so this gives each of 1 to 30 once in mixed order (v = 5
    // gives 35 % 31 = 4) and does not give 0.
    for (uint32_t v = 1; v <= 30; v++)
        ASSERT_EQ(ins(bt, (v * 7) % 31), 0);
    ASSERT_EQ(btsetcur(bt, nullptr), 0);
    ASSERT_EQ(btnext(bt), 0);
    EXPECT_EQ(curkey(bt), 1u);
    ASSERT_EQ(btsetcur(bt, nullptr), 0);
    ASSERT_EQ(btprev(bt), 0);
    EXPECT_EQ(curkey(bt), 30u);
    for (uint32_t v = 29; v >= 1; v--) {
        ASSERT_EQ(btprev(bt), 0);
        ASSERT_EQ(curkey(bt), v);
    }
    ASSERT_EQ(btprev(bt), 0);
    EXPECT_EQ(bt->cbtpos.node, 0u);
    ASSERT_EQ(btnext(bt), 0);
    EXPECT_EQ(curkey(bt), 1u);
    ASSERT_EQ(btlast(bt), 0);
    EXPECT_EQ(curkey(bt), 30u);
    ASSERT_EQ(btnext(bt), 0);
    EXPECT_EQ(bt->cbtpos.node, 0u);
    ASSERT_EQ(btnext(bt), 0);
    EXPECT_EQ(curkey(bt), 1u);
}

TEST_F(BtreeTest, SearchPositions)
{
    btree_t *bt = mk(3);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v = 10; v <= 100; v += 10)
        ASSERT_EQ(ins(bt, v), 0);
    // A search stops on the first key not below the one asked for, and on no key when there is
    // none. 0xFFFFFFFF must count as the largest value; taken as signed it would be -1 and land on
    // 10.
    struct Case {
        uint32_t key;
        int result;
        uint32_t at;  // 0: no current key
    } cases[] = {{10, 1, 10},   {5, 0, 10},  {15, 0, 20}, {55, 0, 60},
                 {100, 1, 100}, {101, 0, 0}, {0, 0, 10},  {0xFFFFFFFF, 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(srch(bt, c.key), c.result) << c.key;
        if (c.at) {
            EXPECT_EQ(curkey(bt), c.at) << c.key;
        } else {
            EXPECT_EQ(bt->cbtpos.node, 0u) << c.key;
        }
    }
    // Between the keys of two leaves: on the first key of the right-hand leaf.
    for (uint32_t v = 10; v < 100; v += 10) {
        ASSERT_EQ(srch(bt, v), 1);
        bpos_t leaf = bt->cbtpos.node;
        // At the last key of a leaf the next larger key is in the neighbour. The search has to
        // move there rather than stop one past the end of this leaf.
        if (bt->cbtpos.key == bt->cbtnp->n) {
            EXPECT_EQ(srch(bt, v + 5), 0);
            EXPECT_NE(bt->cbtpos.node, leaf);
            EXPECT_EQ(bt->cbtpos.key, 1);
            EXPECT_EQ(curkey(bt), v + 10);
        }
    }
}

TEST_F(BtreeTest, SetCursorChecks)
{
    btree_t *bt = mk(3);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v = 1; v <= 9; v++)
        ASSERT_EQ(ins(bt, v), 0);
    ASSERT_EQ(srch(bt, 5), 1);
    btpos_t saved = bt->cbtpos;
    int n = bt->cbtnp->n;
    struct Case {
        const char *what;
        btpos_t pos;
        bool null;
        int result;
    } cases[] = {
        {"saved", saved, false, 0},
        {"index 0", {saved.node, 0}, false, -46},
        {"index past n", {saved.node, static_cast<uint16_t>(n + 1)}, false, -46},
        {"null", {0, 0}, true, 0},
        {"node 0 index 0", {0, 0}, false, 0},
        {"node 0 index 1", {0, 1}, false, -46},
        {"past the end", {10000, 1}, false, -46},
        {"inner node", {bt->bthdr.root, 1}, false, -46},
    };
    for (const Case &c : cases) {
        // Puts the cursor on another key first, so that a case which leaves it alone is told apart
        // from one that sets or clears it.
        ASSERT_EQ(srch(bt, 2), 1);
        errno = 0;
        int r = btsetcur(bt, c.null ? nullptr : &c.pos);
        if (c.result == 0) {
            EXPECT_EQ(r, 0) << c.what;
        } else {
            EXPECT_EQ(r, -1) << c.what;
            EXPECT_EQ(errno, c.result) << c.what;
        }
        if (c.result == 0 && c.pos.node != 0 && !c.null) {
            EXPECT_EQ(curkey(bt), 5u) << c.what;
        } else {
            // A refused position clears the cursor as well; the earlier one is not kept.
            EXPECT_EQ(bt->cbtpos.node, 0u) << c.what;
        }
    }
}

TEST_F(BtreeTest, UnlockClearsCursorAndRelockKeepsData)
{
    btree_t *bt = mk(4);
    ASSERT_NE(bt, nullptr);
    for (uint32_t v = 1; v <= 50; v++)
        ASSERT_EQ(ins(bt, v), 0);
    EXPECT_NE(bt->cbtpos.node, 0u);
    ASSERT_EQ(btlock(bt, 0), 0);
    // Others may change the file once the lock is gone, so a position from before the unlock no
    // longer counts.
    EXPECT_EQ(bt->cbtpos.node, 0u);
    ASSERT_EQ(btlock(bt, 1), 0);
    EXPECT_EQ(bt->bthdr.keycnt, 50u);
    EXPECT_EQ(srch(bt, 33), 1);
    EXPECT_EQ(btverify(bt, nullptr), 0);
    ASSERT_EQ(btclose(bt), 0);
    bt = btopen(path("t.ndx").c_str(), "r", 1, U32FLD);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(btlock(bt, 3), 0);
    EXPECT_EQ(bt->bthdr.keycnt, 50u);
    EXPECT_EQ(btverify(bt, nullptr), 0);
    EXPECT_EQ(btlast(bt), 0);
    EXPECT_EQ(curkey(bt), 50u);
}

// --- resource failures --------------------------------------------------------

TEST_F(BtreeTest, MemoryFailureAtOpenOrFirstLockIsReportedAndRetried)
{
    std::string p = path("mem.ndx");
    ASSERT_EQ(btcreate(p.c_str(), 11, 4, 1, U32FLD), 0);
    bool lockfailed = false;
    uint32_t rounds = 0;
    // A larger k lets more allocations succeed before one fails, which moves the failure from
    // btopen into btlock and at last beyond both. lockfailed makes sure that the middle stage was
    // met.
    for (long k = 0; k < 40; k++) {
        xsetfail(k);
        btree_t *bt = btopen(p.c_str(), "r+", 1, U32FLD);
        if (bt == nullptr) {
            EXPECT_EQ(errno, 8) << k;
            xsetfail(-1);
            continue;
        }
        errno = 0;
        int r = btlock(bt, 4);
        // Turned off before the retry and the insertions below, which are expected to succeed.
        xsetfail(-1);
        if (r != 0) {
            lockfailed = true;
            EXPECT_EQ(errno, 8) << k;
            EXPECT_EQ(bt->flags & BTLOCKED, 0) << k;
            // The failed lock must take back the header it was setting up, so that the second try
            // starts like a first lock.
            EXPECT_EQ(bt->bthdr.keysize, 0) << k;
            ASSERT_EQ(btlock(bt, 4), 0) << k;
        }
        for (uint32_t v = 0; v < 40; v++) {
            // k stays below 100, so no two rounds share a key: v = 3 in round 7 inserts 307.
            int ir = ins(bt, v * 100 + static_cast<uint32_t>(k));
            ASSERT_EQ(ir, 0) << k;
        }
        ASSERT_EQ(btverify(bt, nullptr), 0) << k;
        ASSERT_EQ(btclose(bt), 0) << k;
        rounds++;
    }
    EXPECT_TRUE(lockfailed);
    btree_t *bt = btopen(p.c_str(), "r", 1, U32FLD);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(btlock(bt, 1), 0);
    EXPECT_EQ(bt->bthdr.keycnt, 40u * rounds);
    // The check needs memory of its own. Its failure is reported as 8 rather than as damage, and
    // the same call succeeds once memory is there again.
    xsetfail(0);
    errno = 0;
    EXPECT_EQ(btverify(bt, nullptr), -1);
    EXPECT_EQ(errno, 8);
    xsetfail(-1);
    EXPECT_EQ(btverify(bt, nullptr), 0);
}

TEST_F(BtreeTest, FullDiskFailuresAreReported)
{
    std::string p = path("full.ndx");
    ASSERT_EQ(btcreate(p.c_str(), 4, 4, 1, U32FLD), 0);
    btree_t *bt = btopen(p.c_str(), "r+", 1, U32FLD);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(btlock(bt, 4), 0);
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit lim = old;
    // A node of this order takes 10 + 3 * 4 + 4 * 4 = 38 bytes, so the file may reach 30 + 20 * 38
    // = 790 bytes, far too few for 2000 keys.
    lim.rlim_cur = 30 + 20 * nodesize(4, 4);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    int failures = 0;
    uint32_t v = 0;
    for (; v < 2000 && failures == 0; v++) {
        if (ins(bt, v) != 0) {
            failures++;
            EXPECT_EQ(errno, EFBIG);
        }
    }
    // Closes while the limit still holds, so the writes made on closing may fail too. Both
    // outcomes are accepted, and the result is not checked.
    int cr = btclose(bt);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(failures, 1);
    (void)cr;
    // Whatever reached the file, opening and checking it ends with a result.
    bt = btopen(p.c_str(), "r+", 1, U32FLD);
    ASSERT_NE(bt, nullptr);
    // The file may have been cut short at an awkward point, so a refused lock is as good as a
    // granted one. The calls inside need only return.
    if (btlock(bt, 4) == 0) {
        btverify(bt, nullptr);
        for (uint32_t w = 0; w < v; w++)
            srch(bt, w);
    }
    btclose(bt);
}

// --- damaged files ----------------------------------------------------------

// Builds an order-3 index of 1..12 and returns its bytes.
std::vector<unsigned char> build_small(TmpDir *t, const std::string &p, bthdr_t *h)
{
    if (btcreate(p.c_str(), 3, 4, 1, U32FLD) != 0)
        return {};
    btree_t *bt = btopen(p.c_str(), "r+", 1, U32FLD);
    if (!bt || btlock(bt, 4) != 0)
        return {};
    for (uint32_t v = 1; v <= 12; v++)
        if (ins(bt, v) != 0)
            return {};
    *h = bt->bthdr;
    btclose(bt);
    (void)t;
    // Read after the close, when the nodes and the header have been written out. An empty result
    // tells the caller that the building failed.
    return readfile(p);
}

TEST_F(BtreeTest, DamagedHeaderRefusedAtLock)
{
    std::string p = path("h.ndx");
    bthdr_t h;
    std::vector<unsigned char> good = build_small(this, p, &h);
    ASSERT_FALSE(good.empty());
    struct Case {
        const char *what;
        std::function<void(std::vector<unsigned char> &)> damage;
        int code;
    } cases[] = {
        {"truncated header", [](auto &f) { f.resize(20); }, -6},
        {"empty file", [](auto &f) { f.clear(); }, -6},
        {"order 2", [](auto &f) { wr16(&f[4], 2); }, -49},
        {"order huge", [](auto &f) { wr16(&f[4], 60000); }, -49},
        {"node size past 32 bits",
         [](auto &f) {
             // The node size would be 10 + 65534 * 65535 + 4 * 65535 = 4295032840, which wraps to
             // 65544 in 32 bits. A check made on the wrapped value could take that for a
             // reasonable size.
             wr16(&f[4], 65535);
             wr16(&f[6], 65535);
         },
         -49},
        {"key size 0", [](auto &f) { wr16(&f[6], 0); }, -49},
        {"key size smaller than fields", [](auto &f) { wr16(&f[6], 2); }, 19},
        {"root past end", [](auto &f) { wr32(&f[10], 999); }, -49},
        {"root without height", [](auto &f) { wr32(&f[26], 0); }, -49},
        {"height without root", [](auto &f) { wr32(&f[10], 0); }, -49},
        {"height huge", [](auto &f) { wr32(&f[26], 0xFFFFFFFF); }, -49},
        {"first 0", [](auto &f) { wr32(&f[14], 0); }, -49},
        {"last past end", [](auto &f) { wr32(&f[18], 77); }, -49},
    };
    for (const Case &c : cases) {
        std::vector<unsigned char> f = good;
        c.damage(f);
        writefile(p, f);
        btree_t *bt = btopen(p.c_str(), "r+", 1, U32FLD);
        // Even an empty file opens, because the header is not examined before the lock.
        ASSERT_NE(bt, nullptr) << c.what;
        errno = 0;
        EXPECT_EQ(btlock(bt, 4), -1) << c.what;
        EXPECT_EQ(errno, c.code) << c.what;
        EXPECT_EQ(bt->flags & BTLOCKED, 0) << c.what;
        // The handle must behave as unlocked after the refusal, so that no operation works from
        // the damaged header.
        errno = 0;
        EXPECT_EQ(srch(bt, 3), -1) << c.what;
        EXPECT_EQ(errno, -45) << c.what;
        btclose(bt);
    }
}

TEST_F(BtreeTest, DamagedNodesGiveErrorsAndVerifyNamesThem)
{
    std::string p = path("n.ndx");
    bthdr_t h;
    std::vector<unsigned char> good = build_small(this, p, &h);
    ASSERT_FALSE(good.empty());
    const size_t ns = nodesize(3, 4);
    // Block 1 follows the 30-byte header, so block 3 starts at 30 + 2 * 30 = 90. Within a node the
    // left link is at 0, the right link at 4, the count at 8, the keys at 10 and the children at
    // 18.
    auto at = [&](uint32_t blk) { return 30 + size_t(blk - 1) * ns; };
    RawNode root = rawnode(good, 3, 4, h.root);
    ASSERT_GE(h.height, 3u);
    uint32_t leaf = h.first;
    RawNode lf = rawnode(good, 3, 4, leaf);
    struct Case {
        const char *what;
        std::function<void(std::vector<unsigned char> &)> damage;
        btvfault_t fault;
    } cases[] = {
        {"root key count beyond order", [&](auto &f) { wr16(&f[at(h.root) + 8], 3); }, BTV_COUNT},
        {"negative key count", [&](auto &f) { wr16(&f[at(h.root) + 8], 0xFFFF); }, BTV_COUNT},
        {"leaf empty", [&](auto &f) { wr16(&f[at(leaf) + 8], 0); }, BTV_COUNT},
        {"keys out of order",
         [&](auto &f) {
             // With two keys the first is raised above the second. A single key has no neighbour
             // in its leaf, so it is raised above the separator that limits the leaf.
             if (lf.n == 2) {
                 wr32(&f[at(leaf) + 10], 9999);
             } else {
                 wr32(&f[at(leaf) + 10], 0x7FFFFFFF);
             }
         },
         BTV_ORDER},
        {"child points at root", [&](auto &f) { wr32(&f[at(h.root) + 10 + 8], h.root); }, BTV_REVISIT},
        {"child past end", [&](auto &f) { wr32(&f[at(h.root) + 10 + 8], 5000); }, BTV_LINK},
        {"child 0 of inner node zero", [&](auto &f) { wr32(&f[at(h.root) + 10 + 8], 0); }, BTV_BALANCE},
        {"leaf lsib wrong", [&](auto &f) { wr32(&f[at(lf.rsib)], 0); }, BTV_SIBLING},
        {"leaf rsib wrong", [&](auto &f) { wr32(&f[at(leaf) + 4], 0); }, BTV_SIBLING},
        {"key count in header", [&](auto &f) { wr32(&f[22], 13); }, BTV_KEYCNT},
        {"free list head past end", [&](auto &f) { wr32(&f[0], 4000); }, BTV_FREELIST},
        {"free list head a live node", [&](auto &f) { wr32(&f[0], leaf); }, BTV_FREELIST},
        {"slot beyond n not zero", [&](auto &f) { f[at(h.root) + 10 + 4 * root.n] = 1; }, BTV_SLOTS},
    };
    for (const Case &c : cases) {
        std::vector<unsigned char> f = good;
        c.damage(f);
        writefile(p, f);
        btree_t *bt = btopen(p.c_str(), "r", 1, U32FLD);
        ASSERT_NE(bt, nullptr) << c.what;
        // The lock accepts all of these files: it does not look into the nodes, nor does it notice
        // a wrong key count or free list head. Finding such damage is left to btverify.
        ASSERT_EQ(btlock(bt, 1), 0) << c.what;
        btvinfo_t vi;
        errno = 0;
        EXPECT_EQ(btverify(bt, &vi), -1) << c.what;
        EXPECT_EQ(errno, -49) << c.what;
        EXPECT_EQ(vi.fault, c.fault) << c.what;
        // Whatever the damage, the operations end with a result or an error.
        for (uint32_t v = 0; v <= 13; v++) {
            int r = srch(bt, v);
            EXPECT_TRUE(r == -1 || r == 0 || r == 1) << c.what;
        }
        ASSERT_EQ(btsetcur(bt, nullptr), 0);
        // Damaged links may lead round in a circle, so the number of steps is limited; 40 is well
        // above the 12 keys of the whole index.
        for (int i = 0; i < 40; i++)
            if (btnext(bt) != 0 || bt->cbtpos.node == 0)
                break;
        for (int i = 0; i < 40; i++)
            if (btprev(bt) != 0 || bt->cbtpos.node == 0)
                break;
        btlast(bt);
        btclose(bt);
    }
    // The undamaged bytes must pass, which shows that the faults above came from the edits and not
    // from the way the file was built.
    writefile(p, good);
    btree_t *bt = btopen(p.c_str(), "r+", 1, U32FLD);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(btlock(bt, 4), 0);
    btvinfo_t vi;
    EXPECT_EQ(btverify(bt, &vi), 0);
    EXPECT_EQ(vi.fault, BTV_OK);
    EXPECT_EQ(vi.keys, 12u);
    EXPECT_EQ(vi.unused, 0u);
}

TEST_F(BtreeTest, WritesOnDamagedTreeFailCleanly)
{
    std::string p = path("w.ndx");
    bthdr_t h;
    std::vector<unsigned char> good = build_small(this, p, &h);
    ASSERT_FALSE(good.empty());
    const size_t ns = nodesize(3, 4);
    // Every inner child slot pointing at the root: descents loop back up.
    std::vector<unsigned char> f = good;
    for (uint32_t b = 1; 30 + size_t(b) * ns <= f.size(); b++) {
        size_t off = 30 + size_t(b - 1) * ns;
        // A nonzero first child marks an inner node. Leaves are left as they are, and so are empty
        // child slots, so the loop through the root is the one thing wrong.
        if (rd32(&f[off + 10 + 8]) != 0) {
            for (int i = 0; i < 3; i++)
                if (rd32(&f[off + 18 + 4 * i]) != 0)
                    wr32(&f[off + 18 + 4 * i], h.root);
        }
    }
    writefile(p, f);
    btree_t *bt = btopen(p.c_str(), "r+", 1, U32FLD);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(btlock(bt, 4), 0);
    // No leaf can be reached from the root now. Each call may fail or succeed, but it has to
    // return, and deletion is tried on whatever the insertion left.
    for (uint32_t v = 0; v < 30; v++) {
        int r = ins(bt, v);
        EXPECT_TRUE(r == 0 || r == -1);
        r = del(bt, v);
        EXPECT_TRUE(r == 0 || r == -1);
    }
    btclose(bt);
}

TEST_F(BtreeTest, MutatedFilesGiveResultsOrErrors)
{
    std::string p = path("mu.ndx");
    bthdr_t h;
    std::vector<unsigned char> good = build_small(this, p, &h);
    ASSERT_FALSE(good.empty());
    uint32_t seed = 99;
    auto rnd = [&]() {
        // The low bits of such a generator repeat after a few steps, so they are shifted out. The
        // fixed seed gives the same 600 files on each run.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Small numbers make plausible counts and links, while 0x7F, 0x80 and 0xFF sit at the edges of
    // signed and unsigned bytes. About half of the edits use one of these, the others a random
    // byte.
    const unsigned char interesting[] = {0, 1, 2, 3, 4, 0x7F, 0x80, 0xFF};
    for (int round = 0; round < 600; round++) {
        std::vector<unsigned char> f = good;
        int edits = 1 + static_cast<int>(rnd() % 6);
        for (int e = 0; e < edits; e++) {
            size_t at = rnd() % f.size();
            f[at] = rnd() % 2 ? interesting[rnd() % sizeof interesting] : static_cast<unsigned char>(rnd());
        }
        // Every seventh file is also cut short, possibly to nothing, so that the header or a node
        // ends in the middle.
        if (round % 7 == 0)
            f.resize(rnd() % f.size());
        writefile(p, f);
        btree_t *bt = btopen(p.c_str(), "r+", 1, U32FLD);
        ASSERT_NE(bt, nullptr);
        if (btlock(bt, 4) == 0) {
            btvinfo_t vi;
            int vr = btverify(bt, &vi);
            EXPECT_TRUE(vr == 0 || errno != 0);
            ASSERT_EQ(btsetcur(bt, nullptr), 0);
            for (int i = 0; i < 30; i++)
                if (btnext(bt) != 0 || bt->cbtpos.node == 0)
                    break;
            for (int i = 0; i < 30; i++)
                if (btprev(bt) != 0 || bt->cbtpos.node == 0)
                    break;
            for (uint32_t v = 0; v < 16; v++) {
                switch (rnd() % 3) {
                case 0: ins(bt, v); break;
                case 1: del(bt, v); break;
                default: srch(bt, v); break;
                }
                curkey(bt);
            }
            btlast(bt);
            btverify(bt, nullptr);
            // The unlock writes the header back after changes to a damaged tree, and the new lock
            // has to judge that header afresh. It may refuse it.
            btlock(bt, 0);
            if (btlock(bt, 1) == 0)
                btverify(bt, nullptr);
        }
        btclose(bt);
    }
}

TEST_F(BtreeTest, RandomBytesNeverCrash)
{
    std::string p = path("r.ndx");
    uint32_t seed = 12345;
    auto rnd = [&]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 300; round++) {
        // Between 30 and 429 bytes, so the header is complete and the lock gets past the length
        // check to the values themselves.
        std::vector<unsigned char> f(30 + rnd() % 400);
        for (auto &c : f)
            c = static_cast<unsigned char>(rnd());
        // Plausible shapes get further into the code.
        if (round % 2 == 0 && f.size() >= 30) {
            // Orders 3 to 5 with 4-byte keys make nodes small enough for several to fit in the
            // file. Block numbers below 8 then often name a block that exists, which lets the lock
            // succeed and the operations meet random nodes.
            wr16(&f[4], static_cast<uint16_t>(3 + rnd() % 3));
            wr16(&f[6], 4);
            wr32(&f[10], rnd() % 8);
            wr32(&f[14], rnd() % 8);
            wr32(&f[18], rnd() % 8);
            wr32(&f[26], rnd() % 4);
        }
        writefile(p, f);
        btree_t *bt = btopen(p.c_str(), "r+", 1, U32FLD);
        ASSERT_NE(bt, nullptr);
        if (btlock(bt, 4) == 0) {
            btverify(bt, nullptr);
            for (int i = 0; i < 20; i++) {
                uint32_t v = rnd() % 50;
                switch (rnd() % 5) {
                case 0: ins(bt, v); break;
                case 1: del(bt, v); break;
                case 2: srch(bt, v); break;
                case 3: btnext(bt); break;
                default: btprev(bt); break;
                }
                unsigned char k[4];
                // Read after each step because the cursor may have been set from a random node.
                // The result is not checked; the call must just keep within the 4-byte buffer.
                btgetk(bt, k);
            }
            btlast(bt);
            btverify(bt, nullptr);
        }
        btclose(bt);
    }
}

}  // namespace
