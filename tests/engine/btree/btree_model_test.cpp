// B-tree index against a std::multimap / std::map model: thousands of random
// insertions, deletions, searches and cursor walks for several orders, key
// field types, unique and non-unique keys, buffered and unbuffered files,
// with unlock/lock and close/reopen between batches and the structural
// check after every batch.
#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include "tests/engine/btree/bt_fixture.h"

using namespace bttest;

namespace {

// Plays the same random operations on an index file and on a std::multimap and stops at the first
// difference. BtreeModel creates, opens and locks the file, then runs batches in which the op_
// methods act on both sides and compare result, errno and cursor; a structural check and a full
// walk end each batch. The cursor and the multimap iterator must stand on the same key before
// walk_from is called. The model holds a field value and a sequence number, from which key_of
// rebuilds the index key. BtreeDeep has no model and relies on btverify and the counts.
enum class KeyType { U32, S32, Text, Bytes, Desc };

struct TypeDesc {
    const char *name;
    uint16_t len;
    btcmp_t cmp;
    int16_t flags;
};

TypeDesc type_desc(KeyType t)
{
    switch (t) {
    case KeyType::U32: return {"u32", 4, cmp_u32, 0};
    case KeyType::S32: return {"s32", 4, cmp_s32, 0};
    case KeyType::Text: return {"text", 8, cmp_text, 0};
    case KeyType::Bytes: return {"bytes", 3, cmp_bytes, 0};
    case KeyType::Desc: return {"desc", 4, cmp_u32, BTFDESC};
    }
    // Not reached for the five enumerators, which the switch covers.
    return {"?", 4, cmp_u32, 0};
}

using Val = std::vector<unsigned char>;

// Order of field values in the model, written independently of the index.
struct ValLess {
    KeyType t;
    // Has to agree with the comparison and flags that type_desc gives the index, or the walks
    // differ. Desc swaps the test, so 9 sorts before 5; S32 casts first, so 0xFFFFFFFF is -1 and
    // sorts before 0.
    bool operator()(const Val &a, const Val &b) const
    {
        switch (t) {
        case KeyType::U32: return rd32(a.data()) < rd32(b.data());
        case KeyType::Desc: return rd32(a.data()) > rd32(b.data());
        case KeyType::S32: return static_cast<int32_t>(rd32(a.data())) < static_cast<int32_t>(rd32(b.data()));
        case KeyType::Text: {
            std::string x(reinterpret_cast<const char *>(a.data()),
                          strnlen(reinterpret_cast<const char *>(a.data()), a.size()));
            std::string y(reinterpret_cast<const char *>(b.data()),
                          strnlen(reinterpret_cast<const char *>(b.data()), b.size()));
            return x < y;
        }
        case KeyType::Bytes: return a < b;
        }
        return false;
    }
};

// order, key type, unique, buffered
using Param = std::tuple<int, KeyType, bool, bool>;

class BtreeModel : public TmpDir, public ::testing::WithParamInterface<Param> {
protected:
    int m = 3;
    KeyType kt = KeyType::U32;
    bool unique = false;
    bool buffered = true;
    TypeDesc td{};
    uint16_t keysize = 0;
    btfield_t fld[2]{};
    int16_t fldc = 1;
    btree_t *bt = nullptr;
    std::mt19937 rng{1};
    // std::multimap keeps equal values in insertion order and seq only rises, so duplicates stand
    // here in the same order as in the index, which sorts them by the appended number.
    std::multimap<Val, uint32_t, ValLess> model{ValLess{KeyType::U32}};
    uint32_t seq = 0;
    // Divisor in rand_val, so it must be nonzero before the first draw; run sets it at the start
    // of each batch.
    uint32_t domain = 0;

    void SetUp() override
    {
        TmpDir::SetUp();
        std::tie(m, kt, unique, buffered) = GetParam();
        td = type_desc(kt);
        model = std::multimap<Val, uint32_t, ValLess>(ValLess{kt});
        fld[0] = {0, td.len, td.cmp, td.flags};
        fldc = 1;
        keysize = td.len;
        // Repeatable values get the sequence number as a second field, which keeps the whole key
        // unique in the index: a text key grows from 8 to 12 bytes.
        if (!unique) {
            fld[1] = {td.len, 4, cmp_u32, 0};
            fldc = 2;
            keysize = static_cast<uint16_t>(td.len + 4);
        }
        // A fixed seed for each combination makes a failure repeatable: order 4, Text, unique,
        // unbuffered gives 4000 + 20 + 2 + 0 = 4022.
        rng.seed(static_cast<unsigned>(m * 1000 + int(kt) * 10 + unique * 2 + buffered));
    }

    std::string file() const { return path("model.ndx"); }

    void open_locked()
    {
        bt = btopen(file().c_str(), "r+", fldc, fld);
        ASSERT_NE(bt, nullptr);
        ASSERT_EQ(btlock(bt, 4), 0);
        // Buffering belongs to the open handle, not to the file, so it is set again after each
        // reopening.
        if (!buffered) {
            ASSERT_EQ(bsetvbuf(bt->bp, nullptr, bt->nodesize, 0), 0);
        }
    }

    Val rand_val()
    {
        Val v(td.len, 0);
        uint32_t x = rng() % domain;
        switch (kt) {
        case KeyType::U32:
        // The product wraps at 32 bits and the remainder spreads the draws: with domain 40, x = 1
        // gives 171 out of 0..280. Equal x give equal values, so duplicates keep turning up.
        case KeyType::Desc: wr32(v.data(), x * 2654435761u % (domain * 7 + 1)); break;
        case KeyType::S32:
            // Centres the draws on zero, so that both signs occur: domain 40 gives -20..19.
            wr32(v.data(), static_cast<uint32_t>(static_cast<int32_t>(x) - static_cast<int32_t>(domain / 2)));
            break;
        case KeyType::Text: {
            // At most 7 letters in 8 bytes, so a NUL remains; 0 letters gives the empty text.
            int n = static_cast<int>(rng() % 8);
            for (int i = 0; i < n; i++)
                v[i] = static_cast<unsigned char>('a' + rng() % 4);
            break;
        }
        case KeyType::Bytes:
            // Bytes are multiples of 51 up to 255; those above 127 would sort wrongly if compared
            // as signed.
            for (auto &c : v)
                c = static_cast<unsigned char>(rng() % 6 * 51);
            break;
        }
        return v;
    }

    Val key_of(const Val &v, uint32_t s) const
    {
        Val k = v;
        if (!unique) {
            k.resize(keysize);
            wr32(k.data() + td.len, s);
        }
        return k;
    }

    Val cur_key()
    {
        Val k(keysize);
        // An empty vector equals no real key, so a failed read shows up in the caller's
        // comparison.
        if (btgetk(bt, k.data()) != 0)
            return {};
        return k;
    }

    template <class It>
    Val model_key(It it) const
    {
        return key_of(it->first, it->second);
    }

    // Walks the whole index both ways and compares it with the model.
    void check_walks()
    {
        ASSERT_EQ(bt->bthdr.keycnt, model.size());
        ASSERT_EQ(btsetcur(bt, nullptr), 0);
        for (auto it = model.begin(); it != model.end(); ++it) {
            ASSERT_EQ(btnext(bt), 0);
            ASSERT_EQ(cur_key(), model_key(it));
        }
        // Stepping past the last key succeeds and leaves no current key. From there btprev starts
        // at the last key, so the backward walk needs no reset.
        ASSERT_EQ(btnext(bt), 0);
        ASSERT_EQ(bt->cbtpos.node, 0u);
        for (auto it = model.rbegin(); it != model.rend(); ++it) {
            ASSERT_EQ(btprev(bt), 0);
            ASSERT_EQ(cur_key(), key_of(it->first, it->second));
        }
        ASSERT_EQ(btprev(bt), 0);
        ASSERT_EQ(bt->cbtpos.node, 0u);
    }

    void check_structure()
    {
        btvinfo_t vi;
        int r = btverify(bt, &vi);
        ASSERT_EQ(r, 0) << "fault " << vi.fault << " block " << vi.block << " level " << vi.level << " errno " << errno;
        ASSERT_EQ(vi.keys, model.size());
        ASSERT_EQ(vi.unused, 0u);
        check_walks();
    }

    // Steps the cursor from model position it and compares every step.
    void walk_from(std::multimap<Val, uint32_t, ValLess>::iterator it)
    {
        int steps = static_cast<int>(rng() % 12);
        bool fwd = rng() % 2;
        for (int i = 0; i < steps; i++) {
            if (fwd) {
                ASSERT_EQ(btnext(bt), 0);
                // end() stands for "no current key": a step forward from it reaches the first key,
                // and a step back from the first key reaches it again.
                it = it == model.end() ? model.begin() : std::next(it);
            } else {
                ASSERT_EQ(btprev(bt), 0);
                if (it == model.begin()) {
                    it = model.end();
                } else {
                    it = it == model.end() ? std::prev(model.end()) : std::prev(it);
                }
            }
            if (it == model.end()) {
                ASSERT_EQ(bt->cbtpos.node, 0u);
            } else {
                ASSERT_EQ(cur_key(), model_key(it));
            }
        }
    }

    void op_insert()
    {
        Val v = rand_val();
        uint32_t s = ++seq;
        Val k = key_of(v, s);
        // Only unique keys can collide, since seq differs for each insertion. A refused insertion
        // must leave the model alone too.
        bool present = unique && model.find(v) != model.end();
        errno = 0;
        int r = btinsert(bt, k.data());
        if (present) {
            ASSERT_EQ(r, -1);
            ASSERT_EQ(errno, -47);
            return;
        }
        ASSERT_EQ(r, 0) << "errno " << errno;
        model.emplace(v, s);
        ASSERT_EQ(cur_key(), k);
        // The current-node copy must be the leaf on disk.
        btpos_t p = bt->cbtpos;
        ASSERT_EQ(btsetcur(bt, &p), 0);
        ASSERT_EQ(cur_key(), k);
    }

    void op_delete()
    {
        if (!model.empty() && rng() % 4 != 0) {
            // Takes the first key at or above a random value, wrapping to the smallest when there
            // is none.
            auto it = model.lower_bound(rand_val());
            if (it == model.end())
                it = model.begin();
            Val k = model_key(it);
            ASSERT_EQ(btdelete(bt, k.data()), 0) << "errno " << errno;
            model.erase(it);
            ASSERT_EQ(bt->cbtpos.node, 0u);
            return;
        }
        Val v = rand_val();
        // Far above any number seq reaches in a run, so this key is missing even when its value is
        // present.
        Val k = key_of(v, unique ? 0 : 0x7FFFFFFFu);
        bool present = unique && model.find(v) != model.end();
        if (present)
            return;
        errno = 0;
        ASSERT_EQ(btdelete(bt, k.data()), -1);
        ASSERT_EQ(errno, -46);
    }

    void op_search()
    {
        Val v = rand_val();
        Val k = key_of(v, 0);
        auto it = model.lower_bound(v);
        // With repeatable values the searched number 0 is below each stored one (seq starts at 1),
        // so the search finds no exact match but lands on the first key of that value.
        int want = unique && it != model.end() && !ValLess{kt}(v, it->first) ? 1 : 0;
        ASSERT_EQ(btsearch(bt, k.data()), want);
        if (it == model.end()) {
            ASSERT_EQ(bt->cbtpos.node, 0u);
        } else {
            ASSERT_EQ(cur_key(), model_key(it));
        }
        walk_from(it);
    }

    void op_last()
    {
        if (model.empty()) {
            errno = 0;
            ASSERT_EQ(btlast(bt), -1);
            ASSERT_EQ(errno, -46);
            return;
        }
        ASSERT_EQ(btlast(bt), 0);
        auto it = std::prev(model.end());
        ASSERT_EQ(cur_key(), model_key(it));
        btpos_t saved = bt->cbtpos;
        walk_from(it);
        ASSERT_EQ(btsetcur(bt, &saved), 0);
        ASSERT_EQ(cur_key(), model_key(it));
    }

    void run(int batches, int per_batch)
    {
        std::string p = file();
        ASSERT_EQ(btcreate(p.c_str(), static_cast<int16_t>(m), keysize, fldc, fld), 0);
        // An ASSERT in a helper returns from the helper alone; the wrapper is what ends run as
        // well.
        ASSERT_NO_FATAL_FAILURE(open_locked());
        for (int b = 0; b < batches; b++) {
            // Grow in the first half, shrink to empty in the last batches.
            int insert_pct = b < batches / 2 ? 60 : b < batches - 2 ? 40 : 5;
            // The small domain makes repeated values and refused insertions frequent; the larger
            // one spreads the keys.
            domain = b % 3 == 0 ? 40 : 400;
            for (int i = 0; i < per_batch; i++) {
                int x = static_cast<int>(rng() % 100);
                if (x < insert_pct) {
                    ASSERT_NO_FATAL_FAILURE(op_insert());
                } else if (x < 80) {
                    ASSERT_NO_FATAL_FAILURE(op_delete());
                } else if (x < 95) {
                    ASSERT_NO_FATAL_FAILURE(op_search());
                } else {
                    ASSERT_NO_FATAL_FAILURE(op_last());
                }
                ASSERT_EQ(bt->bthdr.keycnt, model.size());
            }
            ASSERT_NO_FATAL_FAILURE(check_structure());
            switch (b % 3) {
            case 0:
                ASSERT_EQ(btlock(bt, 0), 0);
                ASSERT_EQ(btlock(bt, 2), 0);
                break;
            case 1:
                ASSERT_EQ(btclose(bt), 0);
                ASSERT_NO_FATAL_FAILURE(open_locked());
                ASSERT_NO_FATAL_FAILURE(check_structure());
                break;
            default: break;
            }
        }
        // Taking the smallest key each time drains the tree from its first leaf.
        while (!model.empty()) {
            Val k = model_key(model.begin());
            ASSERT_EQ(btdelete(bt, k.data()), 0);
            model.erase(model.begin());
        }
        ASSERT_NO_FATAL_FAILURE(check_structure());
        EXPECT_EQ(bt->bthdr.root, 0u);
        EXPECT_EQ(bt->bthdr.height, 0u);
    }
};

TEST_P(BtreeModel, RandomOperationsMatchModel)
{
    // 24 batches of 250 give 6000 operations for each combination.
    run(24, 250);
}

std::string param_name(const ::testing::TestParamInfo<Param> &info)
{
    auto [m, kt, unique, buffered] = info.param;
    return "m" + std::to_string(m) + "_" + type_desc(kt).name + (unique ? "_unique" : "_multi") +
           (buffered ? "_buffered" : "_unbuffered");
}

INSTANTIATE_TEST_SUITE_P(All, BtreeModel,
                         ::testing::Combine(::testing::Values(3, 4, 11),
                                            ::testing::Values(KeyType::U32, KeyType::S32, KeyType::Text, KeyType::Bytes,
                                                              KeyType::Desc),
                                            ::testing::Bool(), ::testing::Bool()),
                         param_name);

// A larger tree of the order the record store uses, with a wide key, grown
// to several levels and emptied again in random order.
class BtreeDeep : public TmpDir {};

TEST_F(BtreeDeep, OrderElevenTreeGrowsAndEmpties)
{
    const btfield_t fld[2] = {{0, 12, cmp_bytes, 0}, {12, 4, cmp_u32, 0}};
    std::string p = path("deep.ndx");
    ASSERT_EQ(btcreate(p.c_str(), 11, 16, 2, fld), 0);
    btree_t *bt = btopen(p.c_str(), "r+", 2, fld);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(btlock(bt, 4), 0);
    std::mt19937 rng(7);
    std::vector<uint32_t> ids(20000);
    for (uint32_t i = 0; i < ids.size(); i++)
        ids[i] = i;
    std::shuffle(ids.begin(), ids.end(), rng);
    auto key = [](uint32_t id) {
        std::vector<unsigned char> k(16, 0);
        wr32(k.data(), id % 97);
        wr32(k.data() + 4, ~id);
        wr32(k.data() + 12, id);
        // most significant first, so that the byte order is the value order
        std::swap(k[0], k[3]);
        std::swap(k[1], k[2]);
        return k;
    };
    for (uint32_t id : ids)
        ASSERT_EQ(btinsert(bt, key(id).data()), 0);
    // A leaf holds at most 10 keys and a node has at most 11 children, so four levels hold no more
    // than 11 * 11 * 11 * 10 = 13310 keys; 20000 must reach this bound.
    EXPECT_GE(bt->bthdr.height, 4u);
    btvinfo_t vi;
    ASSERT_EQ(btverify(bt, &vi), 0) << vi.fault;
    EXPECT_EQ(vi.keys, 20000u);
    ASSERT_EQ(btclose(bt), 0);
    bt = btopen(p.c_str(), "r+", 2, fld);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(btlock(bt, 4), 0);
    std::shuffle(ids.begin(), ids.end(), rng);
    for (size_t i = 0; i < ids.size(); i++) {
        ASSERT_EQ(btdelete(bt, key(ids[i]).data()), 0) << i;
        // The check covers the whole tree, so it runs after deletions 1, 5001, 10001 and 15001
        // rather than after each.
        if (i % 5000 == 0) {
            ASSERT_EQ(btverify(bt, &vi), 0) << vi.fault;
        }
    }
    ASSERT_EQ(btverify(bt, &vi), 0) << vi.fault;
    EXPECT_EQ(bt->bthdr.height, 0u);
    EXPECT_EQ(vi.unused, 0u);
    EXPECT_EQ(btclose(bt), 0);
}

}  // namespace
