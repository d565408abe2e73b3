// Byte-for-byte record of the index file after a fixed pseudo-random run of
// searches, insertions (many right after a search for a key that differs
// from the inserted one only in its later fields), deletions, cursor moves,
// relocks and reopenings, for several orders and field tables.  The file's
// length and hash and a hash of every call's result were taken from the
// implementation before its search path was reused by insertions; any
// change in which node a key lands in, in splitting or levelling, or in a
// result shows up here.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/btree/btree.h"
#include "tests/engine/btree/bt_fixture.h"
#include "tests/paramname.h"

namespace {

using namespace bttest;

int cmp_u16(const void *a, const void *b, uint16_t)
{
    uint16_t x = rd16(static_cast<const unsigned char *>(a));
    uint16_t y = rd16(static_cast<const unsigned char *>(b));
    return x < y ? -1 : x > y ? 1 : 0;
}

// FNV-1a, 64 bits.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(const void *p, size_t n)
    {
        const unsigned char *b = static_cast<const unsigned char *>(p);
        for (size_t i = 0; i < n; i++) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void addi(int64_t v) { add(&v, sizeof v); }
};

struct Shape {
    const char *name;
    int m;
    uint16_t keysize;
    int fldc;
    btfield_t fldv[2];
    // Byte offsets of the "value" (2 bytes) and "tail" (4 bytes) of a key.
    int voff, toff;
    // Recorded results.
    long len;
    uint64_t filehash, resulthash;
};

// A first field of few values (so that many keys share it) and a second
// one that tells them apart; bytes outside the fields are carried along.
Shape SHAPES[] = {
    {"m3",
     3,
     8,
     2,
     {{0, 2, cmp_u16, 0}, {2, 4, cmp_u32, 0}},
     0,
     2,
     54712,
     0xcb7bff727bc9c223ull,
     0xcb667879095b3343ull},
    {"m4desc",
     4,
     8,
     2,
     {{4, 2, cmp_u16, BTFDESC}, {0, 4, cmp_u32, BTFASC}},
     4,
     0,
     41130,
     0xe140574faa3436d9ull,
     0x2b2f9fa1bf2712a6ull},
    {"m5bothdesc",
     5,
     6,
     2,
     {{0, 2, cmp_u16, BTFDESC}, {2, 4, cmp_u32, BTFDESC}},
     0,
     2,
     27894,
     0xce2b5cb37eb4ab1aull,
     0x1392f1ff7fd32993ull},
    {"m11",
     11,
     8,
     2,
     {{0, 2, cmp_u16, 0}, {2, 4, cmp_u32, 0}},
     0,
     2,
     25356,
     0x5204e9ba1929f6a1ull,
     0x99afe72537fa9e80ull},
};

class BtreeBytes : public TmpDir, public ::testing::WithParamInterface<int> {};

TEST_P(BtreeBytes, FixedRunLeavesTheRecordedFile)
{
    Shape &s = SHAPES[GetParam()];
    std::string p = path("bytes.ndx");
    ASSERT_EQ(btcreate(p.c_str(), static_cast<int16_t>(s.m), s.keysize, s.fldc, s.fldv), 0);
    btree_t *bt = btopen(p.c_str(), "r+", s.fldc, s.fldv);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(btlock(bt, B_WRLKW), 0);

    std::mt19937 rng(7u + static_cast<unsigned>(GetParam()));
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    Fnv res;
    auto note = [&](int r) {
        res.addi(r);
        res.addi(r < 0 ? errno : 0);
        res.addi(bt->cbtpos.node);
        res.addi(bt->cbtpos.key);
    };
    auto mkkey = [&](uint16_t v, uint32_t t, unsigned char extra) {
        std::vector<unsigned char> k(s.keysize, extra);
        wr16(k.data() + s.voff, v);
        wr32(k.data() + s.toff, t);
        return k;
    };
    std::vector<std::vector<unsigned char>> live;
    btpos_t saved{0, 0};

    const int steps = 8000;
    for (int step = 0; step < steps; step++) {
        // Growth first, then a phase that deletes more than it inserts.
        bool shrink = step >= steps * 3 / 5;
        uint32_t op = pick(100);
        if (shrink && op < 45)
            op += 55;
        uint16_t v = static_cast<uint16_t>(pick(30));
        if (op < 40) {
            // Search, perhaps step or read, then insert: mostly the same value
            // with another tail, sometimes another key altogether or the same.
            std::vector<unsigned char> k1 = mkkey(v, pick(3) == 0 ? 0 : pick(4000), 0);
            note(btsearch(bt, k1.data()));
            uint32_t between = pick(6);
            if (between == 0)
                note(btnext(bt));
            if (between == 1)
                note(btprev(bt));
            if (between == 2) {
                unsigned char kb[8];
                note(btgetk(bt, kb));
            }
            std::vector<unsigned char> k2;
            uint32_t kind = pick(10);
            if (kind < 7)
                k2 = mkkey(v, pick(4000), static_cast<unsigned char>(pick(256)));
            else if (kind < 9)
                k2 = mkkey(static_cast<uint16_t>(pick(30)), pick(4000), 0);
            else
                k2 = k1;
            int r = btinsert(bt, k2.data());
            note(r);
            if (r == 0)
                live.push_back(k2);
        } else if (op < 55) {
            std::vector<unsigned char> k = mkkey(v, pick(4000), 1);
            int r = btinsert(bt, k.data());
            note(r);
            if (r == 0)
                live.push_back(k);
        } else if (op < 85) {
            if (!live.empty() && pick(8) != 0) {
                size_t i = pick(static_cast<uint32_t>(live.size()));
                if (pick(2) == 0)
                    note(btsearch(bt, live[i].data()));
                note(btdelete(bt, live[i].data()));
                live[i] = live.back();
                live.pop_back();
            } else {
                // A tail no inserted key has: the deletion must change nothing.
                note(btdelete(bt, mkkey(v, 4000 + pick(4000), 2).data()));
            }
        } else if (op < 93) {
            switch (pick(5)) {
            case 0: note(btnext(bt)); break;
            case 1: note(btprev(bt)); break;
            case 2: note(btlast(bt)); break;
            case 3:
                saved = bt->cbtpos;
                note(0);
                break;
            default: note(btsetcur(bt, &saved)); break;
            }
        } else if (op < 98) {
            note(btlock(bt, B_UNLCK));
            note(btlock(bt, B_WRLKW));
        } else {
            note(btclose(bt));
            bt = btopen(p.c_str(), "r+", s.fldc, s.fldv);
            ASSERT_NE(bt, nullptr);
            note(btlock(bt, B_WRLKW));
        }
    }
    btvinfo_t info;
    EXPECT_EQ(btverify(bt, &info), 0) << info.fault;
    EXPECT_EQ(info.keys, live.size());
    ASSERT_EQ(btclose(bt), 0);

    std::vector<unsigned char> f = readfile(p);
    Fnv fh;
    fh.add(f.data(), f.size());
    EXPECT_EQ(static_cast<long>(f.size()), s.len) << s.name;
    EXPECT_EQ(fh.h, s.filehash) << s.name << std::hex << " file 0x" << fh.h;
    EXPECT_EQ(res.h, s.resulthash) << s.name << std::hex << " results 0x" << res.h;
}

INSTANTIATE_TEST_SUITE_P(Shapes, BtreeBytes, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int> &i) { return std::string(SHAPES[i.param].name); });

}  // namespace

namespace {

using namespace bttest;

// An insertion right after a search must end exactly as one that descends
// afresh: two indexes built alike, one inserting after a search for a key
// like the inserted one (and perhaps a cursor step), the other after a
// search for an unrelated key, must give the same result, cursor, key and
// file bytes.
const btfield_t PAIRFLD[2] = {{0, 2, cmp_u16, 0}, {2, 4, cmp_u32, 0}};

std::vector<unsigned char> pk(uint16_t v, uint32_t t)
{
    std::vector<unsigned char> k(6);
    wr16(k.data(), v);
    wr32(k.data() + 2, t);
    return k;
}

struct AfterSearch {
    const char *what;
    int fill;     // keys (v, 0) .. (v, fill / 10 - 1) for v = 0, 2, .. 18
    uint16_t v1;  // searched
    uint32_t t1;
    uint16_t v2;  // inserted
    uint32_t t2;
    int step;  // 0 none, 1 btnext, 2 btprev
};

const AfterSearch AFTER[] = {
    {"empty index", 0, 3, 0, 3, 9, 0},
    {"value not there", 40, 3, 0, 3, 9, 0},
    {"value not there, step on", 40, 3, 0, 3, 9, 1},
    {"value not there, step back", 40, 3, 0, 3, 9, 2},
    {"past a leaf's last key", 40, 5, 0, 5, 1, 0},
    {"past the last key", 40, 99, 0, 99, 1, 0},
    {"value there, other tail", 40, 4, 0, 4, 77, 0},
    {"same key, there", 40, 4, 3, 4, 3, 0},
    {"same key, not there", 40, 5, 3, 5, 3, 0},
    {"other value", 40, 3, 0, 7, 9, 0},
};

class BtreeAfterSearch : public TmpDir, public ::testing::WithParamInterface<int> {};

TEST_P(BtreeAfterSearch, EndsAsAFreshDescent)
{
    const AfterSearch &c = AFTER[GetParam()];
    std::vector<unsigned char> bytes[2];
    int results[2][4];
    for (int run = 0; run < 2; run++) {
        std::string p = path(run == 0 ? "a.ndx" : "b.ndx");
        ASSERT_EQ(btcreate(p.c_str(), 3, 6, 2, PAIRFLD), 0);
        btree_t *bt = btopen(p.c_str(), "r+", 2, PAIRFLD);
        ASSERT_NE(bt, nullptr);
        ASSERT_EQ(btlock(bt, B_WRLKW), 0);
        for (uint16_t v = 0; v < 20; v += 2)
            for (uint32_t t = 0; t < static_cast<uint32_t>(c.fill / 10); t++)
                ASSERT_EQ(btinsert(bt, pk(v, t).data()), 0);
        if (run == 0) {
            btsearch(bt, pk(c.v1, c.t1).data());
            if (c.step == 1)
                btnext(bt);
            if (c.step == 2)
                btprev(bt);
        } else {
            btsearch(bt, pk(1000, 0).data());
        }
        errno = 0;
        int r = btinsert(bt, pk(c.v2, c.t2).data());
        results[run][0] = r;
        results[run][1] = r < 0 ? errno : 0;
        results[run][2] = static_cast<int>(bt->cbtpos.node) * 100 + bt->cbtpos.key;
        unsigned char k[6];
        results[run][3] = btgetk(bt, k) == 0 ? rd16(k) * 1000 + static_cast<int>(rd32(k + 2)) : -1;
        ASSERT_EQ(btverify(bt, nullptr), 0);
        ASSERT_EQ(btclose(bt), 0);
        bytes[run] = readfile(p);
    }
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(results[0][i], results[1][i]) << c.what << " " << i;
    EXPECT_EQ(bytes[0], bytes[1]) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, BtreeAfterSearch, ::testing::Range(0, static_cast<int>(sizeof AFTER / sizeof AFTER[0])),
                         [](const ::testing::TestParamInfo<int> &i) { return paramname::Words(AFTER[i.param].what); });

}  // namespace
