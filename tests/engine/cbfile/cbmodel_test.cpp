// Model test: long random runs of inserts, deletes, replacements, searches
// and cursor moves, each result compared with a model built on
// std::multimap (one per index, equal values in position order), a
// std::list (the record sequence) and a stack of freed positions.  Between
// batches the checker runs, every index is walked both ways and the files
// are synchronised, unlocked and locked again, or closed and reopened.
// Runs with the block files buffered as the layers set them up and with
// every block file unbuffered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <list>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/cbfile/cbfile.h"
#include "tests/engine/cbfile/cbtestdir.h"

namespace {

// Drives one engine handle and one in-memory Model side by side from a single seeded random
// stream. The do_ methods each perform one engine operation, assert its return value (and errno
// where it must fail) and bring the model to the state the engine should now be in, the record
// cursor and the key cursor of each index included. check_current compares the two after each
// step; check_verify and check_walks make the costlier comparison of whole files between batches.
// Model and engine must see the same calls in the same order, because where a cursor rests decides
// what later steps return and where an insert lands in the sequence.
constexpr uint16_t RECSIZE = 40;
// Signed and unsigned integers, text, case-blind text, unsigned bytes;
// two unique fields and four non-unique ones, one unkeyed payload.
const cbfield_t FLDV[] = {
    {0, 4, t_ulong, CB_FKEY | CB_FUNQ, "M0.NDX"},
    {4, 2, t_short, CB_FKEY, "M1.NDX"},
    {6, 6, t_string, CB_FKEY, "M2.NDX"},
    {12, 3, t_ucharv, CB_FKEY, "M3.NDX"},
    {15, 8, t_cistring, CB_FKEY | CB_FUNQ, "M4.NDX"},
    {23, 4, t_long, CB_FKEY, "M5.NDX"},
    {27, 13, t_binary, 0, ""},
};
// Must equal the number of entries in FLDV, since it is passed to the engine as the field count.
constexpr int FLDC = 7;
// The keyed fields have to stand first in FLDV: loops up to NKEYED use one number both as the
// field number and as the subscript of the model's index.
constexpr int NKEYED = 6;

using Rec = std::vector<unsigned char>;
using Canon = std::vector<int64_t>;

// The order of a field's values, written independently of the engine's
// comparisons: integers decoded, text up to its end (with the end itself
// counted, so that case-blind 255 sorts before it), bytes one by one.
Canon canon(int field, const unsigned char *v)
{
    const cbfield_t &f = FLDV[field];
    Canon c;
    // Assembles the value from its low byte upwards. The cast before each shift keeps the
    // arithmetic unsigned, so a top byte of 128 or more does not shift into the sign bit of an
    // int.
    auto u32 = [&](const unsigned char *p) {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
               (static_cast<uint32_t>(p[3]) << 24);
    };
    switch (f.type) {
    case t_ulong: c.push_back(u32(v)); break;
    case t_long: c.push_back(static_cast<int32_t>(u32(v))); break;
    // The cast to 16 bits restores the sign: bytes E2 FF give 65506 and so -30, which sorts before
    // 0 as a signed field should.
    case t_short: c.push_back(static_cast<int16_t>(v[0] | (v[1] << 8))); break;
    case t_ucharv:
        for (int i = 0; i < f.len; i++)
            c.push_back(v[i]);
        break;
    case t_string:
    case t_cistring:
        for (int i = 0; i < f.len; i++) {
            int ch = v[i];
            // Folding to upper case makes "aB" and "Ab" the same Canon, so the unique case-blind
            // field treats them as duplicates. A 255 becomes -1, below the 0 that marks the end.
            if (f.type == t_cistring) {
                if (ch == 255)
                    ch = -1;
                else if (ch >= 'a' && ch <= 'z')
                    ch -= 'a' - 'A';
            }
            c.push_back(ch);
            // Bytes behind the end are left out, so two texts that differ only there compare
            // equal. A text that fills the field has no 0 and stops at the field length.
            if (ch == 0)
                break;
        }
        break;
    }
    return c;
}

using Index = std::multimap<Canon, cbrpos_t>;
// A key cursor of the model: the entry it rests on, if any.
using KeyCur = std::optional<std::pair<Canon, cbrpos_t>>;

// Looks up the entry of one particular record among those with an equal value. The value alone
// would not do, as a non-unique index may hold it many times; end() means the pair is absent.
Index::iterator find_entry(Index &ix, const Canon &c, cbrpos_t pos)
{
    auto r = ix.equal_range(c);
    for (auto it = r.first; it != r.second; ++it)
        if (it->second == pos)
            return it;
    return ix.end();
}

// The expected state of the files. Each live position appears once in recs, once in seq and once
// in each index, and is not in freed. The mutators only do their own part, so the caller has to
// update recs and seq to match.
struct Model {
    std::map<cbrpos_t, Rec> recs;
    std::list<cbrpos_t> seq;
    std::vector<cbrpos_t> freed;  // top is the head of the free list
    cbrpos_t hwm = 0;             // highest position ever used
    // The current record: 0 for none, otherwise a live position. Positions start at 1, which
    // leaves 0 free for this meaning.
    cbrpos_t cur = 0;
    Index ix[NKEYED];
    KeyCur kc[NKEYED];

    // Enters the record in each index and leaves every key cursor on its new entry, as a
    // successful insert or replacement is expected to do.
    void add_keys(cbrpos_t pos, const Rec &r)
    {
        for (int f = 0; f < NKEYED; f++) {
            Canon c = canon(f, r.data() + FLDV[f].offset);
            // Keep equal values in position order.
            auto range = ix[f].equal_range(c);
            // The scan finds the first equal entry with a higher position, and the hint places the
            // new one just before it. With equal values at 3 and 7, adding 5 gives 3, 5, 7; a
            // plain insert would append it after 7.
            auto at = range.first;
            while (at != range.second && at->second < pos)
                ++at;
            ix[f].emplace_hint(at, c, pos);
            kc[f] = std::make_pair(c, pos);
        }
    }
    void drop_keys(cbrpos_t pos)
    {
        // The keys are derived from the stored record, so this must run while recs still holds the
        // old contents.
        const Rec &r = recs.at(pos);
        for (int f = 0; f < NKEYED; f++) {
            auto it = find_entry(ix[f], canon(f, r.data() + FLDV[f].offset), pos);
            ASSERT_NE(it, ix[f].end());
            ix[f].erase(it);
            // Cleared even if the cursor rested on another record's entry: after a deletion, the
            // next step in any index starts from an end.
            kc[f].reset();
        }
    }
    // The holder of a unique value, 0 when none.
    cbrpos_t holder(int f, const Rec &r)
    {
        auto it = ix[f].find(canon(f, r.data() + FLDV[f].offset));
        return it == ix[f].end() ? 0 : it->second;
    }
    // Moves the key cursor as a unique-value search does.
    void search_cursor(int f, const Canon &c)
    {
        auto it = ix[f].lower_bound(c);
        if (it == ix[f].end())
            kc[f].reset();
        else
            kc[f] = *it;
    }
    // Linear search. Callers pass live positions and step from the result without testing for
    // end().
    std::list<cbrpos_t>::iterator seq_at(cbrpos_t pos)
    {
        for (auto it = seq.begin(); it != seq.end(); ++it)
            if (*it == pos)
                return it;
        return seq.end();
    }
    void clear_cursors()
    {
        cur = 0;
        for (auto &k : kc)
            k.reset();
    }
};

struct Param {
    bool unbuffered;
    unsigned seed;
    int ops;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// messages.
void PrintTo(const Param &p, std::ostream *os)
{
    *os << (p.unbuffered ? "unbuffered" : "buffered") << ", seed " << p.seed << ", " << p.ops << " operations";
}

// The model m lives through the whole run while cb is replaced at each reopening, so whatever was
// written before a close is still checked after it.
class CbModel : public ::testing::TestWithParam<Param> {
protected:
    CbTestDir dir;
    cbfile_t *cb = nullptr;
    Model m;
    std::mt19937 rng;

    // Takes the remainder of the raw generator output, whose sequence the standard fixes, so a
    // seed replays the same run. Adding or removing a draw anywhere changes everything after it. n
    // must not be 0.
    uint32_t rnd(uint32_t n) { return static_cast<uint32_t>(rng() % n); }

    void open(const char *mode = "r+", int ltype = 4)
    {
        cb = cbopen("D.DAT", mode, FLDC, FLDV);
        ASSERT_NE(cb, nullptr) << errno;
        ASSERT_EQ(cblock(cb, ltype), 0) << errno;
        // Applied on every open, as the setting is made on the handle's own block files: the one
        // holding the records and one for each index.
        if (GetParam().unbuffered) {
            ASSERT_EQ(bsetvbuf(cb->lsp->bp, nullptr, cb->lsp->bp->blksize, 0), 0);
            for (int f = 0; f < NKEYED; f++) {
                BLKFILE *bp = cb->btpv[f]->bp;
                ASSERT_EQ(bsetvbuf(bp, nullptr, bp->blksize, 0), 0);
            }
        }
        // A fresh handle starts with no current record and no key cursors, while the records and
        // indexes of the model carry over.
        m.clear_cursors();
    }
    void close()
    {
        ASSERT_EQ(cbclose(cb), 0) << errno;
        cb = nullptr;
    }

    // Values are drawn from narrow ranges so that duplicates, near neighbours and limits turn up
    // often; wide random values would seldom meet the duplicate paths.
    Rec random_record()
    {
        Rec r(RECSIZE, 0);
        // One time in 50 the lowest or highest unsigned value, otherwise 0 to 19999. The extremes
        // soon collide, as this field is unique.
        uint32_t k0 = rnd(50) == 0 ? (rnd(2) ? 0u : 0xFFFFFFFFu) : rnd(20000);
        cbt_put32(r.data(), k0);
        // One time in 12 a limit of the 16-bit range, otherwise -30 to 30, which gives long runs
        // of equal keys.
        int16_t k1 = static_cast<int16_t>(rnd(12) == 0 ? (rnd(2) ? -32768 : 32767) : static_cast<int>(rnd(61)) - 30);
        r[4] = static_cast<unsigned char>(k1);
        r[5] = static_cast<unsigned char>(static_cast<uint16_t>(k1) >> 8);
        // Text with random bytes behind its end.
        static const unsigned char abc[] = {'a', 'b', 0xE9, 'Z'};
        // Length 0 to 6. With n = 2 the field holds two letters, a 0 and three random bytes; with
        // n = 6 no byte is the end and the text fills the field.
        int n = static_cast<int>(rnd(7));
        for (int i = 0; i < 6; i++)
            r[6 + i] = i < n ? abc[rnd(4)] : static_cast<unsigned char>(i == n ? 0 : rnd(256));
        static const unsigned char bytes[] = {0, 1, 255};
        for (int i = 0; i < 3; i++)
            r[12 + i] = bytes[rnd(3)];
        static const unsigned char ci[] = {'a', 'A', 'b', 'B', 'c', 'C', 0xFF};
        // Mostly 3 to 8 characters, one time in ten 0 to 2. Short texts have few distinct values,
        // so they provoke clashes in this unique field; length 8 leaves no room for an end byte.
        n = static_cast<int>(rnd(10) == 0 ? rnd(3) : 3 + rnd(6));
        for (int i = 0; i < 8; i++)
            r[15 + i] = i < n ? ci[rnd(7)] : static_cast<unsigned char>(i == n ? 0 : rnd(256));
        int32_t k5 = static_cast<int32_t>(rng());
        // Half the values are reduced to -49 to 49, the remainder keeping the sign, so the index
        // mixes repeated small keys with scattered ones from the full range.
        if (rnd(2))
            k5 %= 50;
        cbt_put32(r.data() + 23, static_cast<uint32_t>(k5));
        for (int i = 27; i < RECSIZE; i++)
            r[i] = static_cast<unsigned char>(rng());
        return r;
    }
    // Needs at least one record, since rnd would otherwise divide by zero; callers test for that
    // first.
    cbrpos_t random_live()
    {
        auto it = m.recs.begin();
        std::advance(it, rnd(static_cast<uint32_t>(m.recs.size())));
        return it->first;
    }

    // The engine's record cursor and current record agree with the model.
    void check_current()
    {
        // Starts from a value other than 0, so that a call which succeeds without storing anything
        // is not mistaken for "no current record".
        cbrpos_t p = 12345;
        ASSERT_EQ(cbgetrcur(cb, &p), 0);
        ASSERT_EQ(p, m.cur);
        Rec r(RECSIZE);
        if (m.cur == 0) {
            ASSERT_EQ(cbgetr(cb, r.data()), -1);
            ASSERT_EQ(errno, CBE_NOREC);
            return;
        }
        ASSERT_EQ(cbgetr(cb, r.data()), 0);
        ASSERT_EQ(r, m.recs.at(m.cur));
        // Reads one field by itself as well, the unkeyed payload included, and compares it with
        // the same bytes of the whole record.
        int f = static_cast<int>(rnd(FLDC));
        std::vector<unsigned char> v(FLDV[f].len);
        ASSERT_EQ(cbgetrf(cb, f, v.data()), 0);
        ASSERT_EQ(0, std::memcmp(v.data(), r.data() + FLDV[f].offset, v.size()));
    }

    void do_insert()
    {
        Rec r = random_record();
        // Unique fields are tried in field order and the first clash ends the attempt. A clash in
        // field 0 therefore leaves the cursor of field 4 alone, while a clash in field 4 has
        // already moved that of field 0.
        for (int f = 0; f < NKEYED; f++) {
            if (!(FLDV[f].flags & CB_FUNQ))
                continue;
            Canon c = canon(f, r.data() + FLDV[f].offset);
            m.search_cursor(f, c);
            if (cbrpos_t h = m.holder(f, r)) {
                ASSERT_EQ(cbinsert(cb, r.data()), -1);
                ASSERT_EQ(errno, CBE_DUP);
                // A refused insert makes the record that holds the value current. It returns
                // before a position is taken, so freed and hwm stay as they were.
                m.cur = h;
                return;
            }
        }
        ASSERT_EQ(cbinsert(cb, r.data()), 0) << errno;
        cbrpos_t pos;
        // Freed positions are reused last in, first out: after deleting 4 and then 7, the next
        // inserts get 7, then 4, and only then a new highest position.
        if (m.freed.empty())
            pos = ++m.hwm;
        else {
            pos = m.freed.back();
            m.freed.pop_back();
        }
        // The new record follows the current one, or goes first when there is none. With the
        // sequence 5, 9, 2 and 9 current, a new record 11 gives 5, 9, 11, 2.
        auto after = m.cur == 0 ? m.seq.begin() : std::next(m.seq_at(m.cur));
        m.seq.insert(after, pos);
        m.recs[pos] = r;
        m.add_keys(pos, r);
        m.cur = pos;
    }
    void do_delete()
    {
        if (m.recs.empty()) {
            ASSERT_EQ(cbsetrcur(cb, nullptr), 0);
            m.cur = 0;
            ASSERT_EQ(cbdelcur(cb), -1);
            ASSERT_EQ(errno, CBE_NOREC);
            return;
        }
        cbrpos_t pos = random_live();
        ASSERT_EQ(cbsetrcur(cb, &pos), 0);
        ASSERT_EQ(cbdelcur(cb), 0) << errno;
        auto it = m.seq_at(pos);
        // The successor becomes current, or none after the last record. It has to be read before
        // the erase, which invalidates the iterator.
        auto nx = std::next(it);
        m.cur = nx == m.seq.end() ? 0 : *nx;
        m.seq.erase(it);
        // Must come before the record leaves recs, because drop_keys recomputes the keys from it.
        m.drop_keys(pos);
        m.recs.erase(pos);
        m.freed.push_back(pos);
    }
    void do_replace()
    {
        if (m.recs.empty())
            return;
        cbrpos_t pos = random_live();
        ASSERT_EQ(cbsetrcur(cb, &pos), 0);
        m.cur = pos;
        Rec r = random_record();
        // Random unique values would rarely equal the record's own, so this makes sure that a
        // record clashing only with itself is accepted.
        if (rnd(3) == 0)  // keep the unique values now and then
            for (int f = 0; f < NKEYED; f++)
                if (FLDV[f].flags & CB_FUNQ)
                    std::memcpy(r.data() + FLDV[f].offset, m.recs[pos].data() + FLDV[f].offset, FLDV[f].len);
        for (int f = 0; f < NKEYED; f++) {
            if (!(FLDV[f].flags & CB_FUNQ))
                continue;
            m.search_cursor(f, canon(f, r.data() + FLDV[f].offset));
            cbrpos_t h = m.holder(f, r);
            // Finding the record itself is no clash. On a real one the record stays unchanged and
            // current, but the key cursors already searched have moved.
            if (h != 0 && h != pos) {
                ASSERT_EQ(cbputr(cb, r.data()), -1);
                ASSERT_EQ(errno, CBE_DUP);
                return;
            }
        }
        ASSERT_EQ(cbputr(cb, r.data()), 0) << errno;
        // The old keys go while recs still has the old record, then the new ones are entered.
        // Every key cursor thus ends on the replaced record, also in indexes whose value did not
        // change.
        m.drop_keys(pos);
        m.recs[pos] = r;
        m.add_keys(pos, r);
        m.cur = pos;
    }
    void do_search()
    {
        int f = static_cast<int>(rnd(NKEYED));
        // About half the searches use the value of a live record and so must match; the others
        // mostly test where a search lands when the value is absent.
        Rec r = (rnd(2) && !m.recs.empty()) ? m.recs[random_live()] : random_record();
        const unsigned char *v = r.data() + FLDV[f].offset;
        Canon c = canon(f, v);
        auto it = m.ix[f].lower_bound(c);
        // The engine returns 1 for an exact match and 0 otherwise. Without a match the next
        // greater entry still becomes current, and past the last one there is no current record.
        int want = it != m.ix[f].end() && it->first == c;
        ASSERT_EQ(cbkeysrch(cb, f, v), want);
        m.search_cursor(f, c);
        m.cur = it == m.ix[f].end() ? 0 : it->second;
    }
    void do_step(bool forward)
    {
        int f = static_cast<int>(rnd(NKEYED));
        Index &ix = m.ix[f];
        Index::iterator it;
        // Without a key cursor, a forward step starts at the first entry and a backward one at the
        // last, so stepping off an end and going on wraps round.
        if (!m.kc[f])
            it = forward ? ix.begin() : (ix.empty() ? ix.end() : std::prev(ix.end()));
        else {
            it = find_entry(ix, m.kc[f]->first, m.kc[f]->second);
            ASSERT_NE(it, ix.end());
            if (forward)
                ++it;
            else
                it = it == ix.begin() ? ix.end() : std::prev(it);
        }
        ASSERT_EQ(forward ? cbkeynext(cb, f) : cbkeyprev(cb, f), 0) << errno;
        // Running off either end, or stepping in an empty index, is not an error: the call returns
        // 0 and both the key cursor and the current record are cleared.
        if (it == ix.end()) {
            m.kc[f].reset();
            m.cur = 0;
        } else {
            m.kc[f] = *it;
            m.cur = it->second;
        }
    }
    void do_last()
    {
        int f = static_cast<int>(rnd(NKEYED));
        // Unlike a step, going to the last entry of an empty index fails, and the model leaves its
        // cursors untouched.
        if (m.recs.empty()) {
            ASSERT_EQ(cbkeylast(cb, f), -1);
            ASSERT_EQ(errno, CBE_NOREC);
            return;
        }
        ASSERT_EQ(cbkeylast(cb, f), 0);
        auto it = std::prev(m.ix[f].end());
        m.kc[f] = *it;
        m.cur = it->second;
    }
    // Moves one key cursor to the entry of the current record, or clears it when there is none.
    // The record cursor does not change.
    void do_align()
    {
        int f = static_cast<int>(rnd(NKEYED));
        ASSERT_EQ(cbkeyalign(cb, f), 0) << errno;
        if (m.cur == 0)
            m.kc[f].reset();
        else
            m.kc[f] = std::make_pair(canon(f, m.recs[m.cur].data() + FLDV[f].offset), m.cur);
    }
    // Only the record cursor moves here; the key cursors stay where they were until a search, step
    // or align, so the two may point to different records.
    void do_setcur()
    {
        if (m.recs.empty() || rnd(4) == 0) {
            ASSERT_EQ(cbsetrcur(cb, nullptr), 0);
            m.cur = 0;
        } else {
            cbrpos_t p = random_live();
            ASSERT_EQ(cbsetrcur(cb, &p), 0);
            m.cur = p;
        }
    }
    // Goes back in the record sequence, not in key order. From no current record it goes to the
    // last one, and from the first to none.
    void do_recprev()
    {
        ASSERT_EQ(cbrecprev(cb), 0);
        if (m.cur == 0)
            m.cur = m.seq.empty() ? 0 : m.seq.back();
        else {
            auto it = m.seq_at(m.cur);
            m.cur = it == m.seq.begin() ? 0 : *std::prev(it);
        }
    }

    // Every index walked both ways, and the sequence walked backwards.
    void check_walks()
    {
        for (int f = 0; f < NKEYED; f++) {
            for (bool forward : {true, false}) {
                // Clearing the record cursor and aligning to it clears the key cursor, so each
                // walk starts from an end of the index.
                ASSERT_EQ(cbsetrcur(cb, nullptr), 0);
                ASSERT_EQ(cbkeyalign(cb, f), 0);
                std::vector<cbrpos_t> got, want;
                for (;;) {
                    ASSERT_EQ(forward ? cbkeynext(cb, f) : cbkeyprev(cb, f), 0);
                    cbrpos_t p;
                    ASSERT_EQ(cbgetrcur(cb, &p), 0);
                    if (p == 0)
                        break;
                    got.push_back(p);
                    // Stops a walk that runs in a circle, which would otherwise never reach
                    // position 0.
                    ASSERT_LE(got.size(), m.recs.size());
                }
                for (auto &e : m.ix[f])
                    want.push_back(e.second);
                // The backward walk must be the exact reverse, so records with equal values are
                // expected in falling position order.
                if (!forward)
                    std::reverse(want.begin(), want.end());
                ASSERT_EQ(got, want) << "field " << f;
            }
            m.kc[f].reset();
        }
        ASSERT_EQ(cbsetrcur(cb, nullptr), 0);
        std::vector<cbrpos_t> got;
        for (;;) {
            ASSERT_EQ(cbrecprev(cb), 0);
            cbrpos_t p;
            ASSERT_EQ(cbgetrcur(cb, &p), 0);
            if (p == 0)
                break;
            got.push_back(p);
            ASSERT_LE(got.size(), m.recs.size());
        }
        std::vector<cbrpos_t> want(m.seq.rbegin(), m.seq.rend());
        ASSERT_EQ(got, want);
        // The walks moved the engine's cursors. Each one ran off the end, so the model's record
        // cursor and key cursors are all cleared to match.
        m.cur = 0;
        ASSERT_EQ(cb->lsp->lshdr.reccnt, m.recs.size());
    }
    void check_verify()
    {
        cbvfy_t v{};
        ASSERT_EQ(cbverify(cb, &v), 0) << "code " << v.code << " field " << v.field << " block " << v.block
                                       << " detail " << v.detail;
    }
};

TEST_P(CbModel, RandomOperationsMatchTheModel)
{
    rng.seed(GetParam().seed);
    ASSERT_EQ(cbcreate("D.DAT", RECSIZE, FLDC, FLDV), 0);
    open();
    const int ops = GetParam().ops;
    size_t most = 0;
    // The greatest index height seen, sampled after each step because the trees get lower again in
    // the last phase.
    uint32_t tallest = 0;
    for (int i = 0; i < ops; i++) {
        // Grow for the first half, then mix, then shrink to (nearly) empty
        // so that merging and shrinking of the trees are exercised too.
        const int phase = i < ops / 2 ? 0 : (i < ops * 3 / 4 ? 1 : 2);
        static const int weights[3][10] = {
            // insert delete replace search next prev last align setcur recprev
            {52, 4, 10, 10, 6, 6, 2, 4, 3, 3},
            {20, 20, 15, 12, 8, 8, 2, 5, 5, 5},
            {5, 55, 8, 8, 6, 6, 2, 4, 3, 3},
        };
        int w = static_cast<int>(rnd(100)), op = 0;
        // Subtracts weights until the draw falls within one. In phase 0 a draw of 60 becomes 8
        // after insert and 4 after delete, which is below 10, so it picks replace. Each row must
        // add up to 100, or op could run past the table.
        while (w >= weights[phase][op])
            w -= weights[phase][op++];
        switch (op) {
        case 0: do_insert(); break;
        case 1: do_delete(); break;
        case 2: do_replace(); break;
        case 3: do_search(); break;
        case 4: do_step(true); break;
        case 5: do_step(false); break;
        case 6: do_last(); break;
        case 7: do_align(); break;
        case 8: do_setcur(); break;
        case 9: do_recprev(); break;
        }
        // A failed ASSERT in a helper only returns from that helper. Going on with model and
        // engine out of step would bury the first error under later ones.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(check_current()) << "after op " << op << " at " << i;
        most = std::max(most, m.recs.size());
        for (int f = 0; f < NKEYED; f++)
            tallest = std::max(tallest, cb->btpv[f]->bthdr.height);

        // Falls on steps 499, 999 and so on, which makes 40 batches in 20000 operations and 12 in
        // 6000.
        if (i % 500 == 499) {
            ASSERT_NO_FATAL_FAILURE(check_verify()) << "at " << i;
            ASSERT_NO_FATAL_FAILURE(check_walks());
            // The value 4 does nothing, so some batches follow the checks directly. The other
            // cases must leave the files open for writing, since the next step may insert.
            switch (rnd(5)) {
            case 0: ASSERT_EQ(cbsync(cb), 0); break;
            case 1:
                // Giving up the lock loses the cursors. Either lock type taken next has to allow
                // the inserts and deletions that follow.
                ASSERT_EQ(cblock(cb, 0), 0);
                ASSERT_EQ(cblock(cb, rnd(2) ? 2 : 4), 0);
                m.clear_cursors();
                break;
            case 2:
                ASSERT_NO_FATAL_FAILURE(close());
                ASSERT_NO_FATAL_FAILURE(open());
                break;
            case 3:
                // Read back through a read-only handle, then go on writing.
                ASSERT_NO_FATAL_FAILURE(close());
                ASSERT_NO_FATAL_FAILURE(open("r", 1));
                ASSERT_NO_FATAL_FAILURE(check_verify());
                ASSERT_NO_FATAL_FAILURE(check_walks());
                ASSERT_NO_FATAL_FAILURE(close());
                ASSERT_NO_FATAL_FAILURE(open());
                break;
            default: break;
            }
        }
    }
    // The run grew trees of several levels and shrank them again.
    EXPECT_GE(tallest, GetParam().ops >= 10000 ? 4u : 3u);
    EXPECT_LT(m.recs.size(), most / 4);
    ASSERT_NO_FATAL_FAILURE(check_verify());
    ASSERT_NO_FATAL_FAILURE(check_walks());
    ASSERT_NO_FATAL_FAILURE(close());
    // The last look is through a new read-only handle, so it checks what the close has left in the
    // files.
    ASSERT_NO_FATAL_FAILURE(open("r", 3));
    ASSERT_NO_FATAL_FAILURE(check_verify());
    ASSERT_NO_FATAL_FAILURE(check_walks());
    ASSERT_NO_FATAL_FAILURE(close());
    std::printf("records at most %zu, at the end %zu, index height at most %u\n", most, m.recs.size(), tallest);
}

INSTANTIATE_TEST_SUITE_P(Runs, CbModel,
                         ::testing::Values(Param{false, 1, 20000}, Param{true, 2, 20000}, Param{false, 3, 6000},
                                           Param{true, 4, 6000}),
                         [](const ::testing::TestParamInfo<Param> &i) {
                             // Gives names such as BufferedSeed1. GoogleTest needs them unique,
                             // and the operation count is not part of them, so two runs with the
                             // same buffering need different seeds.
                             return std::string(i.param.unbuffered ? "Unbuffered" : "Buffered") + "Seed" +
                                    std::to_string(i.param.seed);
                         });

}  // namespace
