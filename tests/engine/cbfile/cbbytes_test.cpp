// Byte-for-byte record of a multi-index file set (data file and five
// indexes) after a fixed pseudo-random run of insertions, replacements,
// deletions, key searches and steps, relocks and reopenings.  The files'
// lengths and hashes and a hash of every call's result and of the record
// cursor were taken from the implementation before insertions reused the
// search path of the unique-value check; a change in any block written, in
// the record sequence or in a result shows up here.  One unique field holds
// floating-point values, some of them not numbers, whose comparison orders
// nothing: the result must stay the same there too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/cbfile/cbfile.h"
#include "tests/engine/cbfile/cbtestdir.h"

namespace {

constexpr uint16_t RECSIZE = 40;
const cbfield_t FLDV[] = {
    {0, 4, t_ulong, CB_FKEY | CB_FUNQ, "G0.NDX"}, {4, 8, t_double, CB_FKEY | CB_FUNQ, "G1.NDX"},
    {12, 6, t_string, CB_FKEY, "G2.NDX"},         {18, 5, t_cistring, CB_FKEY, "G3.NDX"},
    {23, 2, t_short, CB_FKEY, "G4.NDX"},          {25, 15, t_binary, 0, ""},
};
constexpr int FLDC = 6;
const char *const FILES[] = {"G.DAT", "G0.NDX", "G1.NDX", "G2.NDX", "G3.NDX", "G4.NDX"};

struct Recorded {
    long len;
    uint64_t hash;
};
// Lengths and hashes of the files, in the order of FILES, and of the results.
const Recorded EXPECTED[] = {
    {25748, 0x46db9fcf4a7dd039ull}, {10482, 0xac5588f9f972a7c0ull}, {13602, 0xd235e7a2e5faa976ull},
    {11734, 0xf6c77d824a5f6273ull}, {10830, 0xd25085f672226f30ull}, {9150, 0x121c526008a6029bull},
};
const uint64_t EXPECTED_RESULTS = 0x14624a81b2948cebull;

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

TEST(CbBytes, FixedRunLeavesTheRecordedFiles)
{
    CbTestDir dir;
    ASSERT_EQ(cbcreate("G.DAT", RECSIZE, FLDC, FLDV), 0);
    cbfile_t *cb = cbopen("G.DAT", "r+", FLDC, FLDV);
    ASSERT_NE(cb, nullptr);
    ASSERT_EQ(cblock(cb, B_WRLKW), 0);

    std::mt19937 rng(20261220u);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    Fnv res;
    auto note = [&](int r) {
        res.addi(r);
        res.addi(r < 0 ? errno : 0);
        cbrpos_t pos = 0;
        res.addi(cbgetrcur(cb, &pos));
        res.addi(pos);
    };
    auto mkrec = [&](unsigned char *r) {
        cbt_put32(r, pick(2500));
        double d;
        switch (pick(40)) {
        case 0: d = std::nan(""); break;
        case 1: d = -0.0; break;
        case 2: d = 0.0; break;
        default: d = static_cast<double>(static_cast<int>(pick(4000)) - 2000) / 8; break;
        }
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        for (int i = 0; i < 8; i++)
            r[4 + i] = static_cast<unsigned char>(u >> (8 * i));
        static const char words[6][6] = {"apple", "Apple", "pear", "", "plu\0x", "fig"};
        std::memset(r + 12, 0, 11);
        std::memcpy(r + 12, words[pick(6)], 6);
        for (int i = 0; i < 5; i++)
            r[18 + i] = static_cast<unsigned char>("aAbB\xff"[pick(5)]);
        uint16_t sh = static_cast<uint16_t>(pick(7) * 9000);
        r[23] = static_cast<unsigned char>(sh);
        r[24] = static_cast<unsigned char>(sh >> 8);
        for (int i = 25; i < RECSIZE; i++)
            r[i] = static_cast<unsigned char>(pick(256));
    };
    // Moves the record cursor somewhere before an insertion or replacement.
    auto wander = [&]() {
        unsigned char r[RECSIZE];
        switch (pick(6)) {
        case 0: {
            mkrec(r);
            int f = static_cast<int>(pick(5));
            note(cbkeysrch(cb, f, r + FLDV[f].offset));
            break;
        }
        case 1: note(cbkeynext(cb, static_cast<int>(pick(5)))); break;
        case 2: note(cbkeyprev(cb, static_cast<int>(pick(5)))); break;
        case 3: note(cbsetrcur(cb, nullptr)); break;
        case 4: note(cbrecprev(cb)); break;
        default: break;
        }
    };

    const int steps = 8000;
    for (int step = 0; step < steps; step++) {
        bool shrink = step >= steps * 2 / 3;
        uint32_t op = pick(100);
        if (shrink && op < 30)
            op += 40;
        unsigned char r[RECSIZE];
        if (op < 45) {
            wander();
            mkrec(r);
            note(cbinsert(cb, r));
        } else if (op < 70) {
            mkrec(r);
            int f = static_cast<int>(pick(5));
            note(cbkeysrch(cb, f, r + FLDV[f].offset));
            note(cbdelcur(cb));
        } else if (op < 82) {
            mkrec(r);
            int f = static_cast<int>(pick(5));
            note(cbkeysrch(cb, f, r + FLDV[f].offset));
            mkrec(r);
            note(cbputr(cb, r));
        } else if (op < 93) {
            int f = static_cast<int>(pick(5));
            switch (pick(4)) {
            case 0: note(cbkeynext(cb, f)); break;
            case 1: note(cbkeyprev(cb, f)); break;
            case 2: note(cbkeylast(cb, f)); break;
            default: note(cbkeyalign(cb, f)); break;
            }
        } else if (op < 98) {
            note(cblock(cb, B_UNLCK));
            note(cblock(cb, B_WRLKW));
        } else {
            note(cbclose(cb));
            cb = cbopen("G.DAT", "r+", FLDC, FLDV);
            ASSERT_NE(cb, nullptr);
            note(cblock(cb, B_WRLKW));
        }
    }
    ASSERT_EQ(cbclose(cb), 0);

    for (size_t i = 0; i < sizeof FILES / sizeof FILES[0]; i++) {
        std::string f = cbt_read(FILES[i]);
        Fnv fh;
        fh.add(f.data(), f.size());
        EXPECT_EQ(static_cast<long>(f.size()), EXPECTED[i].len) << FILES[i];
        EXPECT_EQ(fh.h, EXPECTED[i].hash) << FILES[i] << std::hex << " 0x" << fh.h;
    }
    EXPECT_EQ(res.h, EXPECTED_RESULTS) << std::hex << "results 0x" << res.h;
}

// The benchmark's shape at a size that gives a deep index: records with a
// unique 4-byte key inserted in random order (every tenth a value already
// there), then deleted in another random order down to a quarter.
const cbfield_t BFLDV[] = {
    {0, 4, t_ulong, CB_FKEY | CB_FUNQ, "B.NDX"},
    {4, 43, t_binary, 0, ""},
};
const Recorded BEXPECTED[] = {{988480, 0x923e574dc1f62ed7ull}, {317074, 0xe5fd701acb58b182ull}};
const uint64_t BEXPECTED_RESULTS = 0xc7b555ddeb029302ull;

TEST(CbBytes, UniqueKeyRunLeavesTheRecordedFiles)
{
    CbTestDir dir;
    ASSERT_EQ(cbcreate("B.DAT", 47, 2, BFLDV), 0);
    cbfile_t *cb = cbopen("B.DAT", "r+", 2, BFLDV);
    ASSERT_NE(cb, nullptr);
    ASSERT_EQ(cblock(cb, B_WRLKW), 0);
    std::mt19937 rng(47u);
    std::vector<uint32_t> keys;
    Fnv res;
    unsigned char r[47];
    for (int i = 0; i < 20000; i++) {
        uint32_t k = keys.empty() || rng() % 10 != 0 ? static_cast<uint32_t>(rng()) : keys[rng() % keys.size()];
        for (int j = 0; j < 47; j++)
            r[j] = static_cast<unsigned char>(k >> (8 * (j % 4)));
        int rc = cbinsert(cb, r);
        res.addi(rc);
        res.addi(rc < 0 ? errno : 0);
        if (rc == 0)
            keys.push_back(k);
    }
    std::shuffle(keys.begin(), keys.end(), rng);
    for (size_t i = 0; i < keys.size() * 3 / 4; i++) {
        unsigned char v[4];
        cbt_put32(v, keys[i]);
        res.addi(cbkeysrch(cb, 0, v));
        res.addi(cbdelcur(cb));
    }
    ASSERT_EQ(cbclose(cb), 0);
    const char *const names[] = {"B.DAT", "B.NDX"};
    for (int i = 0; i < 2; i++) {
        std::string f = cbt_read(names[i]);
        Fnv fh;
        fh.add(f.data(), f.size());
        EXPECT_EQ(static_cast<long>(f.size()), BEXPECTED[i].len) << names[i];
        EXPECT_EQ(fh.h, BEXPECTED[i].hash) << names[i] << std::hex << " 0x" << fh.h;
    }
    EXPECT_EQ(res.h, BEXPECTED_RESULTS) << std::hex << "results 0x" << res.h;
}

}  // namespace
