// Redo journal of block files and of files written with system calls: a
// transaction's writes stay out of the files until its commit and are seen
// by reads through the handles meanwhile; a commit is one append and one
// sync; a crash or a power loss after a commit is made good by bjrecover
// from the journal alone; a torn tail never gives part of a transaction;
// damaged, foreign and newer journals are refused; journals of the earlier
// undo format are taken back.  Crashes are made with fork: the child works
// and ends with _exit, closing nothing, and the parent looks at what it
// left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/blkfile/bjrnl.h"
#include "engine/blkfile/blkfile.h"
#include "tests/tempdir.h"

namespace {

constexpr std::uint16_t HDR = 16, BLK = 64;
constexpr std::size_t SLOTS = 128;  // the two generation slots before the transactions
// The files of the tests' folder a journal may write.
const char *const Files[] = {"F.DAT", "G.DAT", "T.DAT", "A.DAT", "B.DAT", "BIG.DAT", nullptr};
// The identity the tests' journals are written and recovered with.
constexpr std::uint64_t IDENT = 0x5EED;

std::string Bytes(const std::string &Name)
{
    std::ifstream In(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void Put(const std::string &Name, const std::string &B)
{
    std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
    Out << B;
}

bool Exists(const char *Name)
{
    std::error_code Ec;
    return std::filesystem::exists(Name, Ec);
}

std::uint32_t Crc(const std::string &S)
{
    std::uint32_t C = 0xFFFFFFFFu;
    for (unsigned char Ch : S) {
        C ^= Ch;
        for (int K = 0; K < 8; K++)
            C = (C & 1) ? 0xEDB88320u ^ (C >> 1) : C >> 1;
    }
    return C ^ 0xFFFFFFFFu;
}

void Le(std::string &S, std::uint64_t V, int N)
{
    for (int I = 0; I < N; I++)
        S += static_cast<char>(V >> (8 * I));
}

// True when bjopen refuses the journal at path as one to recover first
// (a handle it gives all the same is closed again).
bool Refused(const char *Path)
{
    errno = 0;
    bjrnl_t *jp = bjopen(Path);
    if (jp == nullptr)
        return errno == ENGE_INVAL;
    bjclose(jp);
    return false;
}

// One entry of the journal's layout, checksum included.
std::string Entry(std::uint32_t Seq, std::uint8_t Type, std::uint16_t Id, std::uint64_t A, const std::string &Data)
{
    std::string E;
    Le(E, 0x4C4E524A, 4);
    Le(E, Seq, 4);
    E += static_cast<char>(Type);
    Le(E, Id, 2);
    Le(E, A, 8);
    Le(E, Data.size(), 4);
    E += Data;
    Le(E, Crc(E), 4);
    return E;
}

// Where block k of a file of HDR and BLK begins.
constexpr std::size_t At(int K)
{
    return HDR + static_cast<std::size_t>(K - 1) * BLK;
}

// Runs Body in a child process that then ends with _exit(0), as a crash
// would end it: nothing is closed, checkpointed or flushed from the
// process.  The child's exit status (0 when every CHILD step held).
template <class F>
int Crash(F Body)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t P = fork();
    if (P == 0) {
        Body();
        _exit(0);
    }
    int St = 0;
    if (P < 0 || waitpid(P, &St, 0) != P)
        return -1;
    return WIFEXITED(St) ? WEXITSTATUS(St) : 128 + WTERMSIG(St);
}

// A step of a child: a failure ends it with status 1 and says which.
#define CHILD(C)                                                                                                       \
    do {                                                                                                               \
        if (!(C)) {                                                                                                    \
            std::fprintf(stderr, "child step failed, line %d: %s\n", __LINE__, #C);                                    \
            _exit(1);                                                                                                  \
        }                                                                                                              \
    } while (0)

class Journal : public testing::Test {
protected:
    testdir::TempDir Dir;
    void SetUp() override { bjsetident(IDENT); }
    void TearDown() override
    {
        bjsetident(0);
        ASSERT_TRUE(Dir.Remove());
    }

    // A file of a header and n blocks, each byte of block k being k.
    static void Make(const char *Name, int N, std::uint16_t Bufcnt = 4)
    {
        BLKFILE *bp = bopen(Name, "c", HDR, BLK, Bufcnt);
        ASSERT_NE(bp, nullptr);
        unsigned char H[HDR], B[BLK];
        std::memset(H, 0xAA, sizeof H);
        ASSERT_EQ(bputh(bp, H), 0);
        for (int k = 1; k <= N; k++) {
            std::memset(B, k, sizeof B);
            ASSERT_EQ(bputb(bp, static_cast<bpos_t>(k), B), 0);
        }
        ASSERT_EQ(bclose(bp), 0);
    }

    // Overwrites part of the header, blocks 2 and 4 (part of 4 only) and
    // appends blocks 6 to 9 (of a file of 5 blocks); 0 when every call
    // succeeded, so that a child can use it too.
    static int Change(BLKFILE *bp)
    {
        unsigned char B[BLK];
        std::memset(B, 0x55, sizeof B);
        int Rc = bputhf(bp, 4, B, 8) | bputb(bp, 2, B) | bputbf(bp, 4, 10, B, 20);
        for (bpos_t k = 6; k <= 9; k++)
            Rc |= bputb(bp, k, B);
        return Rc;
    }
    // The bytes Change gives a file of 5 blocks.
    static std::string Changed(std::string S)
    {
        S.replace(4, 8, 8, '\x55');
        S.replace(At(2), BLK, BLK, '\x55');
        S.replace(At(4) + 10, 20, 20, '\x55');
        S.resize(At(10), '\x55');
        return S;
    }
    // Block bn as it reads through bp.
    static std::string Block(BLKFILE *bp, bpos_t Bn)
    {
        unsigned char B[BLK];
        if (bgetb(bp, Bn, B) != 0)
            return "(unreadable)";
        return std::string(reinterpret_cast<char *>(B), BLK);
    }
};

// ---- The transaction under way ---------------------------------------------------

TEST_F(Journal, UncommittedWritesStayOutOfTheFileAndAreReadThroughTheHandle)
{
    // Buffered files (written back at sync and by evictions: 2 buffers for
    // 7 changed blocks and the header) and an unbuffered one.
    for (std::uint16_t Bufcnt : {4, 2, 0}) {
        SCOPED_TRACE(Bufcnt);
        std::filesystem::remove("F.DAT");
        std::filesystem::remove("J");
        Make("F.DAT", 5, Bufcnt);
        const std::string Before = Bytes("F.DAT"), Want = Changed(Before);
        bjrnl_t *jp = bjopen("J");
        ASSERT_NE(jp, nullptr);
        const std::string J0 = Bytes("J");
        BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, Bufcnt);
        ASSERT_NE(bp, nullptr);
        ASSERT_EQ(Change(bp), 0);
        EXPECT_EQ(Bytes("F.DAT"), Before);
        // Written back (to the transaction) and out of the buffers, so that
        // every read below goes through the journal.
        ASSERT_EQ(bflush(bp), 0);
        EXPECT_EQ(Bytes("F.DAT"), Before);
        EXPECT_EQ(Bytes("J"), J0);  // nothing is journalled before the commit
        EXPECT_EQ(bjpending("J"), 0);
        EXPECT_EQ(bp->endblk, 10u);
        unsigned char H[HDR];
        ASSERT_EQ(bgeth(bp, H), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(H), HDR), Want.substr(0, HDR));
        for (bpos_t k = 1; k <= 9; k++)
            EXPECT_EQ(Block(bp, k), Want.substr(At(static_cast<int>(k)), BLK)) << "block " << k;
        unsigned char B[BLK];
        EXPECT_NE(bgetb(bp, 10, B), 0);

        // bjclose drops the transaction; the handle still open forgets it.
        ASSERT_EQ(bjclose(jp), 0);
        EXPECT_EQ(Bytes("F.DAT"), Before);
        EXPECT_EQ(bp->endblk, 6u);
        for (bpos_t k = 1; k <= 5; k++)
            EXPECT_EQ(Block(bp, k), Before.substr(At(static_cast<int>(k)), BLK)) << "block " << k;
        ASSERT_EQ(bclose(bp), 0);
        EXPECT_EQ(Bytes("F.DAT"), Before);
        EXPECT_EQ(bjpending("J"), 0);

        // The same change committed is in the file; until a checkpoint the
        // journal holds it for a recovery.
        jp = bjopen("J");
        ASSERT_NE(jp, nullptr);
        bp = bopen("F.DAT", "r+", HDR, BLK, Bufcnt);
        ASSERT_NE(bp, nullptr);
        ASSERT_EQ(Change(bp), 0);
        ASSERT_EQ(bjcommit(jp), 0);  // writes the buffers of the open file
        EXPECT_EQ(Bytes("F.DAT"), Want);
        EXPECT_EQ(bjpending("J"), 1);
        // A second transaction is dropped alone.
        std::memset(B, 0x99, 4);
        ASSERT_EQ(bputbf(bp, 3, 0, B, 4), 0);
        ASSERT_EQ(bflush(bp), 0);
        EXPECT_EQ(Block(bp, 3).substr(0, 4), "\x99\x99\x99\x99");
        EXPECT_EQ(Bytes("F.DAT"), Want);
        ASSERT_EQ(bjclose(jp), 0);
        EXPECT_EQ(Block(bp, 3), Want.substr(At(3), BLK));
        ASSERT_EQ(bclose(bp), 0);
        EXPECT_EQ(Bytes("F.DAT"), Want);
        EXPECT_EQ(bjpending("J"), 0);
        EXPECT_EQ(bjexamine("J"), BJ_EMPTY);
    }
}

TEST_F(Journal, ABlockOfAChangedPageIsReadWhereTheTransactionKeepsIt)
{
    // 70 blocks of 64 bytes behind a header of 16: block 64 runs across
    // the first 4096 bytes and the next ones; two buffers.
    Make("F.DAT", 70, 2);
    std::string Want = Bytes("F.DAT");
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, 2);
    ASSERT_NE(bp, nullptr);
    // Every page changed, then written back to the transaction and out of
    // the buffers.
    for (bpos_t k = 1; k <= 70; k += 3) {
        const unsigned char B[2] = {'t', static_cast<unsigned char>(k)};
        ASSERT_EQ(bputbf(bp, k, 7, B, 2), 0);
        Want.replace(At(static_cast<int>(k)) + 7, 2, reinterpret_cast<const char *>(B), 2);
    }
    ASSERT_EQ(bflush(bp), 0);
    const auto *Area = static_cast<const unsigned char *>(bp->blkbuf);
    auto InBuffers = [&](const void *P) {
        const auto *Q = static_cast<const unsigned char *>(P);
        return Q >= Area && Q < Area + HDR + 2 * BLK;
    };
    auto Held = [bp](bpos_t Bn) {
        for (std::uint16_t I = 1; I <= bp->bufcnt; ++I)
            if (bp->blockp[I].bn == Bn && (bp->blockp[I].flags & BKVALID))
                return true;
        return false;
    };
    // Block 5 changed in its buffer (not yet in the transaction): its
    // buffer is read, not the older bytes of the page.
    ASSERT_EQ(bputbf(bp, 5, 0, "NEW5", 4), 0);
    Want.replace(At(5), 4, "NEW5");
    struct Case {
        bpos_t Bn;
        bool InPlace;  // given from the transaction's page, no buffer taken
    } Cases[] = {{3, true}, {70, true}, {5, false}, {64, false}, {1, true}, {3, true}};
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Bn);
        bstat_t S0, S1;
        bstats(&S0);
        const void *P = nullptr;
        ASSERT_EQ(bgetbp(bp, C.Bn, &P), 0);
        bstats(&S1);
        EXPECT_EQ(std::string(static_cast<const char *>(P), BLK), Want.substr(At(static_cast<int>(C.Bn)), BLK));
        EXPECT_EQ(InBuffers(P), !C.InPlace);
        if (C.InPlace) {
            EXPECT_EQ(S1.reads, S0.reads);
            EXPECT_FALSE(Held(C.Bn));
        }
        EXPECT_TRUE(Held(5));  // the changed buffer is never given up by a read
    }
    // A block read in place and then changed is read as changed.
    ASSERT_EQ(bputbf(bp, 3, 60, "abcd", 4), 0);
    Want.replace(At(3) + 60, 4, "abcd");
    const void *P = nullptr;
    ASSERT_EQ(bgetbp(bp, 3, &P), 0);
    EXPECT_EQ(std::string(static_cast<const char *>(P), BLK), Want.substr(At(3), BLK));
    ASSERT_EQ(bjcommit(jp), 0);
    EXPECT_EQ(Bytes("F.DAT"), Want);
    ASSERT_EQ(bclose(bp), 0);
    ASSERT_EQ(bjclose(jp), 0);
    EXPECT_EQ(Bytes("F.DAT"), Want);
}

TEST_F(Journal, AWholeBlockWrittenUnderATransactionGoesWhereTheTransactionKeepsIt)
{
    // As above: 70 blocks, block 64 across two pages, two buffers.
    for (bool Commit : {true, false}) {
        SCOPED_TRACE(Commit);
        std::filesystem::remove("F.DAT");
        std::filesystem::remove("J");
        Make("F.DAT", 70, 2);
        const std::string Before = Bytes("F.DAT");
        std::string Want = Before;
        bjrnl_t *jp = bjopen("J");
        ASSERT_NE(jp, nullptr);
        BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, 2);
        ASSERT_NE(bp, nullptr);
        const auto *Area = static_cast<const unsigned char *>(bp->blkbuf);
        auto InBuffers = [&](const void *P) {
            const auto *Q = static_cast<const unsigned char *>(P);
            return Q >= Area && Q < Area + HDR + 2 * BLK;
        };
        // Block 5 changed in its buffer and not written back.
        ASSERT_EQ(bputbf(bp, 5, 0, "NEW5", 4), 0);
        Want.replace(At(5), 4, "NEW5");
        struct Case {
            bpos_t Bn;
            bool InPlace;
        } Cases[] = {{3, true}, {64, false}, {5, false}, {71, true}, {3, true}, {72, true}};
        bpos_t End = 71;
        for (const Case &C : Cases) {
            SCOPED_TRACE(C.Bn);
            void *P = nullptr;
            ASSERT_EQ(bputbp(bp, C.Bn, &P), 0);
            EXPECT_EQ(InBuffers(P), !C.InPlace);
            const std::string B(BLK, static_cast<char>('A' + C.Bn % 26));
            std::memcpy(P, B.data(), BLK);
            if (At(static_cast<int>(C.Bn)) + BLK > Want.size())
                Want.resize(At(static_cast<int>(C.Bn)) + BLK);
            Want.replace(At(static_cast<int>(C.Bn)), BLK, B);
            End = std::max<bpos_t>(End, C.Bn + 1);
            EXPECT_EQ(bp->endblk, End);
            bool Held5 = false;
            for (std::uint16_t I = 1; I <= bp->bufcnt; ++I)
                Held5 |= bp->blockp[I].bn == 5 && bp->blockp[I].flags == (BKVALID | BKDIRTY);
            EXPECT_TRUE(Held5 || C.Bn == 64);
        }
        // Read back before and after the buffers are written back and the
        // length taken again by a lock.
        for (int Round = 0; Round < 2; ++Round) {
            for (bpos_t K = 1; K <= 72; ++K)
                ASSERT_EQ(Block(bp, K), Want.substr(At(static_cast<int>(K)), BLK)) << K;
            ASSERT_EQ(bflush(bp), 0);
            ASSERT_EQ(lockb(bp, B_WRLCK, 0, 0), 0);
            EXPECT_EQ(bp->endblk, 73u);
        }
        EXPECT_EQ(Bytes("F.DAT"), Before);
        if (Commit) {
            ASSERT_EQ(bjcommit(jp), 0);
        }
        ASSERT_EQ(bclose(bp), 0);
        ASSERT_EQ(bjclose(jp), 0);
        EXPECT_EQ(Bytes("F.DAT"), Commit ? Want : Before);
    }
}

TEST_F(Journal, AFileClosedAndReopenedInOneTransactionKeepsItsChanges)
{
    for (bool Commit : {false, true}) {
        SCOPED_TRACE(Commit ? "committed" : "dropped");
        std::filesystem::remove("F.DAT");
        Make("F.DAT", 3);
        const std::string Before = Bytes("F.DAT");
        bjrnl_t *jp = bjopen("J");
        ASSERT_NE(jp, nullptr);
        unsigned char B[BLK];
        for (int Round = 0; Round < 3; Round++) {
            BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, 4);
            ASSERT_NE(bp, nullptr);
            // What the earlier rounds wrote reads back, and their appended
            // blocks count in endblk.
            EXPECT_EQ(bp->endblk, static_cast<bpos_t>(4 + Round)) << Round;
            if (Round > 0) {
                EXPECT_EQ(Block(bp, 1), std::string(BLK, static_cast<char>(0x60 + Round - 1))) << Round;
                EXPECT_EQ(Block(bp, bp->endblk - 1), std::string(BLK, static_cast<char>(0x60 + Round - 1))) << Round;
            }
            std::memset(B, 0x60 + Round, sizeof B);
            ASSERT_EQ(bputb(bp, 1, B), 0);
            ASSERT_EQ(bputb(bp, bp->endblk, B), 0);
            ASSERT_EQ(bclose(bp), 0);
            EXPECT_EQ(Bytes("F.DAT"), Before) << Round;
        }
        std::string Want = Before;
        Want.replace(At(1), BLK, BLK, '\x62');
        for (int Round = 0; Round < 3; Round++)
            Want += std::string(BLK, static_cast<char>(0x60 + Round));
        if (Commit) {
            ASSERT_EQ(bjcommit(jp), 0);
        }
        ASSERT_EQ(bjclose(jp), 0);
        EXPECT_EQ(Bytes("F.DAT"), Commit ? Want : Before);
        EXPECT_EQ(bjpending("J"), 0);
        BLKFILE *bp = bopen("F.DAT", "r", HDR, BLK, 4);
        ASSERT_NE(bp, nullptr);
        EXPECT_EQ(bp->endblk, Commit ? 7u : 4u);
        ASSERT_EQ(bclose(bp), 0);
    }
}

TEST_F(Journal, OnlyFilesOpenedForChangeWhileItIsOpenOrAttachedJoinTheTransaction)
{
    Make("R.DAT", 2);
    Make("E.DAT", 2);
    BLKFILE *early = bopen("E.DAT", "r+", HDR, BLK, 4);
    ASSERT_NE(early, nullptr);
    unsigned char B[BLK];
    std::memset(B, 0x11, sizeof B);
    ASSERT_EQ(bputb(early, 1, B), 0);  // before the journal: in its buffer
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    BLKFILE *r = bopen("R.DAT", "r", HDR, BLK, 4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(bjattach(jp, r, "R.DAT"), -1);  // not open for writing
    EXPECT_EQ(errno, BE_NOPEN);
    // Attaching writes the buffers first: that change is not the
    // transaction's.
    ASSERT_EQ(bjattach(jp, early, "E.DAT"), 0);
    const std::string Attached = Bytes("E.DAT");
    EXPECT_EQ(Attached.substr(At(1), BLK), std::string(BLK, '\x11'));
    std::memset(B, 0x22, sizeof B);
    ASSERT_EQ(bputb(early, 2, B), 0);
    ASSERT_EQ(bclose(early), 0);
    ASSERT_EQ(bclose(r), 0);
    EXPECT_EQ(Bytes("E.DAT"), Attached);
    ASSERT_EQ(bjclose(jp), 0);
    EXPECT_EQ(Bytes("E.DAT"), Attached);
    EXPECT_EQ(bjpending("J"), 0);
}

// ---- Crashes --------------------------------------------------------------------------

TEST_F(Journal, ACrashAfterACommitIsMadeGoodByTheRecovery)
{
    struct Case {
        const char *Name;
        bool Commit;
        bool PowerLoss;  // the in-place writes of the child never reached the disk
    };
    const Case Cases[] = {
        {"not committed", false, false},
        {"committed", true, false},
        {"committed, power lost", true, true},
    };
    for (const Case &K : Cases) {
        SCOPED_TRACE(K.Name);
        for (const char *N : {"F.DAT", "G.DAT", "J"})
            std::filesystem::remove(N);
        Make("F.DAT", 5);
        Make("G.DAT", 2, 0);
        const std::string BeforeF = Bytes("F.DAT"), BeforeG = Bytes("G.DAT");
        std::string WantG = BeforeG;
        WantG.replace(At(1), BLK, BLK, '\x77');
        WantG += std::string(BLK, '\x78');
        ASSERT_EQ(Crash([&] {
                      bjrnl_t *jp = bjopen("J");
                      CHILD(jp != nullptr);
                      BLKFILE *f = bopen("F.DAT", "r+", HDR, BLK, 4);
                      BLKFILE *g = bopen("G.DAT", "r+", HDR, BLK, 0);
                      CHILD(f && g);
                      CHILD(Change(f) == 0);
                      unsigned char B[BLK];
                      std::memset(B, 0x77, sizeof B);
                      CHILD(bputb(g, 1, B) == 0);
                      std::memset(B, 0x78, sizeof B);
                      CHILD(bputb(g, 3, B) == 0);
                      if (K.Commit) {
                          CHILD(bjcommit(jp) == 0);
                      }
                  }),
                  0);
        if (!K.Commit) {
            EXPECT_EQ(bjpending("J"), 0);
            EXPECT_EQ(bjexamine("J"), BJ_EMPTY);
            ASSERT_EQ(bjrecover("J", Files), 0);
            EXPECT_EQ(Bytes("F.DAT"), BeforeF);
            EXPECT_EQ(Bytes("G.DAT"), BeforeG);
            bjrnl_t *jp = bjopen("J");
            ASSERT_NE(jp, nullptr);
            ASSERT_EQ(bjclose(jp), 0);
            continue;
        }
        EXPECT_EQ(bjpending("J"), 1);
        EXPECT_EQ(bjexamine("J"), BJ_PENDING);
        EXPECT_TRUE(Refused("J"));
        if (K.PowerLoss) {
            Put("F.DAT", BeforeF);
            Put("G.DAT", BeforeG);
        }
        ASSERT_EQ(bjrecover("J", Files), 0);
        EXPECT_EQ(Bytes("F.DAT"), Changed(BeforeF));
        EXPECT_EQ(Bytes("G.DAT"), WantG);
        EXPECT_EQ(bjpending("J"), 0);
        EXPECT_EQ(bjexamine("J"), BJ_EMPTY);
        // A second recovery finds nothing to do.
        const std::string J = Bytes("J");
        ASSERT_EQ(bjrecover("J", Files), 0);
        EXPECT_EQ(Bytes("J"), J);
        EXPECT_EQ(Bytes("F.DAT"), Changed(BeforeF));
        bjrnl_t *jp = bjopen("J");
        ASSERT_NE(jp, nullptr);
        ASSERT_EQ(bjclose(jp), 0);
    }
}

// The child of the torn and damaged journals: two transactions committed,
// block 1 in the first, block 2 and an appended block 6 in the second.
// Checkpointed, a transaction writing block 3 and a checkpoint come first,
// so that the generation in force is in the second slot and the first
// holds a stale one.
void TwoTransactions(std::uint64_t Ident, bool Checkpointed)
{
    bjsetident(Ident);
    bjrnl_t *jp = bjopen("J");
    CHILD(jp != nullptr);
    BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, 4);
    CHILD(bp != nullptr);
    unsigned char B[BLK];
    if (Checkpointed) {
        std::memset(B, 0x30, sizeof B);
        CHILD(bputb(bp, 3, B) == 0);
        CHILD(bjcommit(jp) == 0);
        CHILD(bjcheckpoint(jp) == 0);
    }
    std::memset(B, 0x31, sizeof B);
    CHILD(bputb(bp, 1, B) == 0);
    CHILD(bjcommit(jp) == 0);
    std::memset(B, 0x32, sizeof B);
    CHILD(bputb(bp, 2, B) == 0);
    CHILD(bputb(bp, 6, B) == 0);
    CHILD(bjcommit(jp) == 0);
}

struct Two {
    std::string Before, First, Second, J;
    std::size_t Slot = 0;            // where the slot in force begins
    std::size_t End1 = 0, End2 = 0;  // where each transaction ends in J
};

// Runs TwoTransactions in a child over a new file of 5 blocks.  Before is
// the file as the last checkpoint made it durable.
void Prepare(Two &T, std::uint64_t Ident, bool Checkpointed)
{
    std::filesystem::remove("F.DAT");
    std::filesystem::remove("J");
    BLKFILE *bp = bopen("F.DAT", "c", HDR, BLK, 4);
    ASSERT_NE(bp, nullptr);
    unsigned char B[BLK];
    std::memset(B, 0xAA, HDR);
    ASSERT_EQ(bputh(bp, B), 0);
    for (int k = 1; k <= 5; k++) {
        std::memset(B, k, sizeof B);
        ASSERT_EQ(bputb(bp, static_cast<bpos_t>(k), B), 0);
    }
    ASSERT_EQ(bclose(bp), 0);
    ASSERT_EQ(Crash([&] { TwoTransactions(Ident, Checkpointed); }), 0);
    T.J = Bytes("J");
    T.Slot = Checkpointed ? 64 : 0;
    ASSERT_EQ(T.J[T.Slot + 8], 4);
    // The ends of the commit entries (type 6) of the transactions.
    std::vector<std::size_t> Ends;
    for (std::size_t E = SLOTS; E + 27 <= T.J.size() && Ends.size() < 2;) {
        const std::size_t N = static_cast<unsigned char>(T.J[E + 19]) | static_cast<unsigned char>(T.J[E + 20]) << 8;
        E += 23 + N + 4;
        if (T.J[E - N - 27 + 8] == 6)
            Ends.push_back(E);
    }
    ASSERT_EQ(Ends.size(), 2u);
    T.End1 = Ends[0];
    T.End2 = Ends[1];
    // Behind the last commit the file holds only the zeros it grew by.
    ASSERT_EQ(T.J.find_first_not_of('\0', T.End2), std::string::npos);
    T.J.resize(T.End2);
    T.Before = std::string(HDR, '\xAA');
    for (int k = 1; k <= 5; k++)
        T.Before += std::string(BLK, static_cast<char>(Checkpointed && k == 3 ? 0x30 : k));
    T.First = T.Before;
    T.First.replace(At(1), BLK, BLK, '\x31');
    T.Second = T.First;
    T.Second.replace(At(2), BLK, BLK, '\x32');
    T.Second += std::string(BLK, '\x32');
}

TEST_F(Journal, ATornTailNeverGivesPartOfATransaction)
{
    for (bool Checkpointed : {false, true}) {
        SCOPED_TRACE(Checkpointed ? "after a checkpoint" : "first generation");
        Two T;
        Prepare(T, IDENT, Checkpointed);
        // Cuts at every ninth byte and next to the edge of every entry
        // (the slots' and each one of the transactions').
        std::set<std::size_t> Cuts;
        for (std::size_t Cut = 0; Cut <= T.J.size(); Cut += 9)
            Cuts.insert(Cut);
        std::vector<std::size_t> Edges = {29, 64, 64 + 29, T.J.size()};
        for (std::size_t E = SLOTS; E + 23 <= T.J.size();) {
            Edges.push_back(E);
            E += 23 + (static_cast<unsigned char>(T.J[E + 19]) | static_cast<unsigned char>(T.J[E + 20]) << 8) + 4;
        }
        for (std::size_t E : Edges)
            for (std::size_t Cut : {E - 1, E, E + 1})
                if (Cut <= T.J.size())
                    Cuts.insert(Cut);
        // Cut there, with the file as the last checkpoint left it (the
        // child's later in-place writes lost with the power): the recovery
        // gives the state after the transactions the cut left whole, and
        // only those.
        for (std::size_t Cut : Cuts) {
            SCOPED_TRACE(Cut);
            Put("F.DAT", T.Before);
            Put("J", T.J.substr(0, Cut));
            const int State = bjexamine("J");
            if (Cut < T.End1)
                EXPECT_TRUE(State == BJ_TORN || State == BJ_EMPTY) << State;
            else
                EXPECT_EQ(State, BJ_PENDING);
            ASSERT_EQ(bjrecover("J", Files), 0);
            const std::string &Want = Cut < T.End1 ? T.Before : Cut < T.End2 ? T.First : T.Second;
            ASSERT_EQ(Bytes("F.DAT"), Want);
            EXPECT_EQ(bjpending("J"), 0);
        }
    }
}

TEST_F(Journal, ADamagedForeignOrNewerJournalIsRefusedAndLeftAlone)
{
    for (bool Checkpointed : {false, true}) {
        SCOPED_TRACE(Checkpointed ? "after a checkpoint" : "first generation");
        Two T;
        Prepare(T, 0x1111, Checkpointed);
        std::string Newer = T.J;
        Newer[T.Slot + 23] = 4;  // the version of the slot in force
        Newer[T.Slot + 24] = 0;
        const std::uint32_t C = Crc(Newer.substr(T.Slot, 25));
        for (std::size_t K = 0; K < 4; K++)
            Newer[T.Slot + 25 + K] = static_cast<char>(C >> (8 * K));
        struct Case {
            std::string Name, Journal;
            std::uint64_t Ident;
            int State, Error;
        };
        std::vector<Case> Cases = {
            {"another data set", T.J, 0x2222, BJ_FOREIGN, BE_JFOREIGN},
            {"a newer program", Newer, 0x1111, BJ_NEWER, BE_JNEWER},
        };
        auto Spoilt = [&](std::size_t Pos) {
            std::string J = T.J;
            J[Pos] = static_cast<char>(J[Pos] ^ 0x01);
            return J;
        };
        // A byte of the first transaction spoilt, the second whole: a
        // transaction is missing before a whole one.  Every byte of its
        // first entry and of its commit, every third between.
        const std::size_t FirstEntry = SLOTS + 23 + static_cast<unsigned char>(T.J[SLOTS + 19]) + 4;
        for (std::size_t Pos = SLOTS; Pos < T.End1; Pos += Pos < FirstEntry || Pos >= T.End1 - 31 ? 1 : 3)
            Cases.push_back({"byte " + std::to_string(Pos) + " of the first transaction", Spoilt(Pos), 0x1111,
                             BJ_DAMAGED, BE_JDAMAGE});
        // Any byte of the slot in force spoilt: the transactions it began
        // are whole.
        for (std::size_t Pos = T.Slot; Pos < T.Slot + 29; Pos++)
            Cases.push_back(
                {"byte " + std::to_string(Pos) + " of the slot in force", Spoilt(Pos), 0x1111, BJ_DAMAGED, BE_JDAMAGE});
        for (const Case &K : Cases) {
            SCOPED_TRACE(K.Name);
            Put("F.DAT", T.Before);
            Put("J", K.Journal);
            bjsetident(K.Ident);
            EXPECT_EQ(bjexamine("J"), K.State);
            EXPECT_EQ(bjpending("J"), 1);
            errno = 0;
            EXPECT_EQ(bjrecover("J", Files), -1);
            EXPECT_EQ(errno, K.Error);
            EXPECT_TRUE(Refused("J"));
            EXPECT_EQ(Bytes("J"), K.Journal);
            ASSERT_EQ(Bytes("F.DAT"), T.Before);
        }
        // Its own data set's journal, one spoilt in the second transaction
        // (what a crash while it was appended leaves) and one with a stale
        // slot spoilt are recovered.
        bjsetident(0x1111);
        std::vector<std::pair<std::string, const std::string *>> Good;
        for (std::size_t Pos = T.End1; Pos < T.End2; Pos += 11)
            Good.push_back({Spoilt(Pos), &T.First});
        Good.push_back({T.J, &T.Second});
        if (Checkpointed)
            for (std::size_t Pos = 0; Pos < 29; Pos += 7)
                Good.push_back({Spoilt(Pos), &T.Second});
        for (const auto &G : Good) {
            SCOPED_TRACE(&G - Good.data());
            Put("F.DAT", T.Before);
            Put("J", G.first);
            EXPECT_EQ(bjexamine("J"), BJ_PENDING);
            ASSERT_EQ(bjrecover("J", Files), 0);
            ASSERT_EQ(Bytes("F.DAT"), *G.second);
        }
        bjsetident(0);
    }
}

// An identity of 0 matches nothing: a journal written without one, and
// any journal recovered by a process that has none (its data set's
// identity could not be read), is refused as another data set's.
TEST_F(Journal, AnIdentityOfZeroMatchesNoJournal)
{
    struct Case {
        const char *Name;
        std::uint64_t Written, Recovered;
        int State;
    };
    const Case Cases[] = {
        {"written without an identity", 0, 0x1111, BJ_FOREIGN},
        {"recovered without an identity", 0x1111, 0, BJ_FOREIGN},
        {"neither has one", 0, 0, BJ_FOREIGN},
        {"the same identity", 0x1111, 0x1111, BJ_PENDING},
    };
    for (const Case &K : Cases) {
        SCOPED_TRACE(K.Name);
        Two T;
        Prepare(T, K.Written, false);
        Put("F.DAT", T.Before);
        Put("J", T.J);
        bjsetident(K.Recovered);
        EXPECT_EQ(bjexamine("J"), K.State);
        if (K.State == BJ_PENDING) {
            ASSERT_EQ(bjrecover("J", Files), 0);
            EXPECT_EQ(Bytes("F.DAT"), T.Second);
            continue;
        }
        errno = 0;
        EXPECT_EQ(bjrecover("J", Files), -1);
        EXPECT_EQ(errno, BE_JFOREIGN);
        EXPECT_EQ(Bytes("J"), T.J);
        EXPECT_EQ(Bytes("F.DAT"), T.Before);
    }
}

// An entry of the second transaction replaced by another whole one of the
// same size (its bytes changed and its own checksum made right again): the
// commit's checksum, made of the entries' checksums, tells, and only the
// first transaction is applied.
TEST_F(Journal, AnEntryReplacedByAnotherWholeOneIsNotApplied)
{
    Two T;
    Prepare(T, IDENT, false);
    std::size_t E = T.End1;
    while (T.J[E + 8] != 2)
        E += 23 + (static_cast<unsigned char>(T.J[E + 19]) | static_cast<unsigned char>(T.J[E + 20]) << 8) + 4;
    const std::size_t N = static_cast<unsigned char>(T.J[E + 19]) | static_cast<unsigned char>(T.J[E + 20]) << 8;
    std::string J = T.J;
    J[E + 23] = static_cast<char>(J[E + 23] ^ 0x5A);
    const std::uint32_t C = Crc(J.substr(E, 23 + N));
    for (std::size_t K = 0; K < 4; K++)
        J[E + 23 + N + K] = static_cast<char>(C >> (8 * K));
    Put("F.DAT", T.Before);
    Put("J", J);
    EXPECT_EQ(bjexamine("J"), BJ_PENDING);
    ASSERT_EQ(bjrecover("J", Files), 0);
    EXPECT_EQ(Bytes("F.DAT"), T.First);
}

// A journal may write only the files of its folder that the caller names:
// one that names a file elsewhere (a relative path out of the folder, an
// absolute path) or one of the folder that is not on the list is refused
// as damage, and nothing of it is applied, not even its changes of the
// files that are on the list.
TEST_F(Journal, AJournalNamingAFileThatIsNotOneOfTheListIsRefused)
{
    std::filesystem::create_directory("d");
    Make("d/F.DAT", 3);
    Make("V.DAT", 3);
    Make("d/X.DAT", 3);
    const std::string Abs = std::filesystem::absolute("V.DAT").string();
    struct Case {
        const char *Name;
        std::string File;  // the file the journal names beside d/F.DAT
        const char *Victim;
    };
    const Case Cases[] = {
        {"out of the folder", "d/../V.DAT", "V.DAT"},
        {"outside the folder", "V.DAT", "V.DAT"},
        {"an absolute path", Abs, "V.DAT"},
        {"a file of the folder not on the list", "d/X.DAT", "d/X.DAT"},
    };
    const std::string BeforeF = Bytes("d/F.DAT");
    for (const Case &K : Cases) {
        SCOPED_TRACE(K.Name);
        const std::string BeforeV = Bytes(K.Victim);
        std::filesystem::remove("d/J");
        ASSERT_EQ(Crash([&] {
                      bjrnl_t *jp = bjopen("d/J");
                      CHILD(jp != nullptr);
                      BLKFILE *f = bopen("d/F.DAT", "r+", HDR, BLK, 4);
                      BLKFILE *v = bopen(K.File.c_str(), "r+", HDR, BLK, 4);
                      CHILD(f && v);
                      unsigned char B[BLK];
                      std::memset(B, 0x66, sizeof B);
                      CHILD(bputb(f, 1, B) == 0 && bputb(v, 2, B) == 0);
                      CHILD(bjcommit(jp) == 0);
                  }),
                  0);
        // The child's writes in place are undone: only the recovery could
        // write the files now.
        Put("d/F.DAT", BeforeF);
        Put(K.Victim, BeforeV);
        const std::string J = Bytes("d/J");
        errno = 0;
        EXPECT_EQ(bjrecover("d/J", Files), -1);
        EXPECT_EQ(errno, BE_JDAMAGE);
        EXPECT_EQ(Bytes(K.Victim), BeforeV);
        EXPECT_EQ(Bytes("d/F.DAT"), BeforeF);
        EXPECT_EQ(Bytes("d/J"), J);
    }
}

// ---- Journals of the earlier undo format -------------------------------------------

TEST_F(Journal, AnEarlierUndoJournalIsTakenBack)
{
    Make("F.DAT", 5);
    const std::string Old = Bytes("F.DAT");
    // What the earlier program had done to the file when it stopped: the
    // header, block 2 and a block appended in its first batch, block 3 in a
    // second.
    std::string Changed1 = Old;
    Changed1.replace(4, 8, 8, '\x5A');
    Changed1.replace(At(2), BLK, BLK, '\x5A');
    Changed1 += std::string(BLK, '\x5A');
    std::string Changed2 = Changed1;
    Changed2.replace(At(3), BLK, BLK, '\x5B');
    const std::string Name = "F.DAT", Version2("\x02\x00", 2);
    auto Batch = [](std::string &J, std::uint32_t Seq, std::size_t Begin) {
        const std::uint32_t C = Crc(J.substr(Begin));
        std::string D;
        Le(D, C, 4);
        J += Entry(Seq, 3, 0, Begin, D);
    };
    // Version 2: the identity, then batches each ended by its checksum.
    std::string V2 = Entry(7, 4, 0, 0x1111, Version2) + Entry(7, 1, 0, Old.size(), Name) +
                     Entry(7, 2, 0, At(2), Old.substr(At(2), BLK)) + Entry(7, 2, 0, 4, Old.substr(4, 8));
    Batch(V2, 7, 0);
    const std::size_t Batch1 = V2.size();
    V2 += Entry(7, 2, 0, At(3), Old.substr(At(3), BLK));
    Batch(V2, 7, Batch1);
    // The second batch torn: what it names was not changed yet.  Its bytes
    // here differ from the file, so that taking them back would show.
    std::string Torn = V2.substr(0, Batch1) + Entry(7, 2, 0, At(3), std::string(BLK, '\x0E'));
    Batch(Torn, 7, Batch1);
    Torn.resize(Torn.size() - 6);
    // A byte of the first batch spoilt with the second whole.
    std::string Damaged = V2;
    Damaged[Batch1 - 40] = static_cast<char>(Damaged[Batch1 - 40] ^ 0x10);
    // Version 1: entries without identity or batches.
    const std::string V1 = Entry(3, 1, 0, Old.size(), Name) + Entry(3, 2, 0, At(2), Old.substr(At(2), BLK)) +
                           Entry(3, 2, 0, 4, Old.substr(4, 8));

    struct Case {
        const char *Name;
        std::string Journal, File;
        std::uint64_t Ident;
        int State, Error;  // Error 0: taken back
    };
    const Case Cases[] = {
        {"version 2, two batches", V2, Changed2, 0x1111, BJ_PENDING, 0},
        {"version 2, recovered without an identity", V2, Changed2, 0, BJ_FOREIGN, BE_JFOREIGN},
        {"version 2, the last batch torn", Torn, Changed1, 0x1111, BJ_TORN, 0},
        {"version 1", V1, Changed1, 0x1111, BJ_PENDING, 0},
        {"version 2, damaged", Damaged, Changed2, 0x1111, BJ_DAMAGED, BE_JDAMAGE},
        {"version 2, another data set", V2, Changed2, 0x2222, BJ_FOREIGN, BE_JFOREIGN},
        {"version 1, recovered without an identity", V1, Changed1, 0, BJ_FOREIGN, BE_JFOREIGN},
    };
    for (const Case &K : Cases) {
        SCOPED_TRACE(K.Name);
        Put("F.DAT", K.File);
        Put("J", K.Journal);
        bjsetident(K.Ident);
        EXPECT_EQ(bjexamine("J"), K.State);
        EXPECT_EQ(bjpending("J"), 1);
        EXPECT_TRUE(Refused("J"));
        errno = 0;
        if (K.Error != 0) {
            EXPECT_EQ(bjrecover("J", Files), -1);
            EXPECT_EQ(errno, K.Error);
            EXPECT_EQ(Bytes("J"), K.Journal);
            EXPECT_EQ(Bytes("F.DAT"), K.File);
            continue;
        }
        ASSERT_EQ(bjrecover("J", Files), 0);
        EXPECT_EQ(Bytes("F.DAT"), Old);  // old bytes and old length
        EXPECT_EQ(std::filesystem::file_size("J"), 0u);
        EXPECT_EQ(bjpending("J"), 0);
        bjrnl_t *jp = bjopen("J");
        ASSERT_NE(jp, nullptr);
        ASSERT_EQ(bjclose(jp), 0);
        EXPECT_EQ(bjexamine("J"), BJ_EMPTY);
        std::filesystem::remove("J");
    }
    bjsetident(0);
}

// ---- Files written with system calls ------------------------------------------------

TEST_F(Journal, AFileWrittenWithSystemCallsJoinsTheTransaction)
{
    struct Case {
        const char *Name;
        std::uint64_t Pos;
        std::string Data;
        std::uint64_t Cut;  // length set, 0: none
        bool CutFirst;      // the length is set before the write, else after it
        std::string Want;
    };
    const std::string Start = "ABCDEFGHIJ";
    const Case Cases[] = {
        {"overwrite", 3, "xyz", 0, false, "ABCxyzGHIJ"},
        {"growth", 8, "0123456789", 0, false, "ABCDEFGH0123456789"},
        {"cut", 2, "Q", 5, false, "ABQDE"},
        {"cut after growth", 10, "abcdef", 12, false, "ABCDEFGHIJab"},
        {"written past a cut", 6, "xy", 3, true, std::string("ABC\0\0\0xy", 8)},
    };
    enum Mode { DROP, COMMIT, CRASH, POWERLOSS };
    for (const Case &C : Cases) {
        for (Mode M : {DROP, COMMIT, CRASH, POWERLOSS}) {
            SCOPED_TRACE(std::string(C.Name) + " " + std::to_string(M));
            std::filesystem::remove("J");
            Put("T.DAT", Start);
            // The transaction, in this process or in a child that crashes
            // after its commit; false when a call failed.
            auto Work = [&](bool Commit) {
                bjrnl_t *jp = bjopen("J");
                int Fd = open("T.DAT", O_RDWR);
                if (!jp || Fd < 0 || bjfdattach(jp, Fd, "T.DAT") != 0)
                    return static_cast<bjrnl_t *>(nullptr);
                const unsigned char *D = nullptr;
                std::uint64_t L = 0;
                if (bjview("T.DAT", &D, &L) != 0)  // attached, unchanged
                    return static_cast<bjrnl_t *>(nullptr);
                if ((C.CutFirst && bjfdtrunc(jp, Fd, "T.DAT", C.Cut) != 0) ||
                    bjfdwrite(jp, Fd, "T.DAT", C.Pos, C.Data.data(), C.Data.size()) != 0 ||
                    (!C.CutFirst && C.Cut != 0 && bjfdtrunc(jp, Fd, "T.DAT", C.Cut) != 0))
                    return static_cast<bjrnl_t *>(nullptr);
                if (Bytes("T.DAT") != Start || bjview("T.DAT", &D, &L) != 1 ||
                    std::string(reinterpret_cast<const char *>(D), L) != C.Want)
                    return static_cast<bjrnl_t *>(nullptr);
                // The caller's descriptor goes; the journal still writes the
                // file.
                if (bjfdclose(jp, Fd) != 0 || (Commit && bjcommit(jp) != 0))
                    return static_cast<bjrnl_t *>(nullptr);
                return jp;
            };
            if (M == CRASH || M == POWERLOSS) {
                ASSERT_EQ(Crash([&] { CHILD(Work(true) != nullptr); }), 0);
                EXPECT_EQ(bjpending("J"), 1);
                if (M == POWERLOSS)
                    Put("T.DAT", Start);
                ASSERT_EQ(bjrecover("J", Files), 0);
                EXPECT_EQ(Bytes("T.DAT"), C.Want);
                EXPECT_EQ(bjpending("J"), 0);
                continue;
            }
            bjrnl_t *jp = Work(M == COMMIT);
            ASSERT_NE(jp, nullptr);
            const unsigned char *D = nullptr;
            std::uint64_t L = 0;
            EXPECT_EQ(bjview("T.DAT", &D, &L), M == COMMIT ? 0 : 1);
            EXPECT_EQ(Bytes("T.DAT"), M == COMMIT ? C.Want : Start);
            ASSERT_EQ(bjclose(jp), 0);
            EXPECT_EQ(bjview("T.DAT", &D, &L), 0);
            EXPECT_EQ(Bytes("T.DAT"), M == COMMIT ? C.Want : Start);
            EXPECT_EQ(bjpending("J"), 0);
        }
    }
}

// ---- Syncs and checkpoints ----------------------------------------------------------

TEST_F(Journal, ACommitIsOneSyncAndAnEmptyOneNone)
{
    Make("A.DAT", 4);
    Make("B.DAT", 4);
    Put("T.DAT", "small file");
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    BLKFILE *a = bopen("A.DAT", "r+", HDR, BLK, 4);
    BLKFILE *b = bopen("B.DAT", "r+", HDR, BLK, 4);
    ASSERT_TRUE(a && b);
    unsigned char B[BLK];
    std::memset(B, 0x77, sizeof B);
    for (bpos_t k = 1; k <= 5; k++) {
        ASSERT_EQ(bputb(a, k, B), 0);
        ASSERT_EQ(bputb(b, k, B), 0);
    }
    bjstat_t S0, S1;
    bjstats(&S0);
    const auto J0 = std::filesystem::file_size("J");
    ASSERT_EQ(bjcommit(jp), 0);
    bjstats(&S1);
    EXPECT_EQ(S1.syncs - S0.syncs, 1u);
    EXPECT_EQ(S1.commits - S0.commits, 1u);
    EXPECT_EQ(S1.checkpoints, S0.checkpoints);
    // The transaction follows the slots; the file grew by a step of zeros
    // behind it, for the next commits to overwrite.
    const std::string JB = Bytes("J");
    const std::size_t TxEnd = std::max<std::size_t>(J0, SLOTS) + (S1.bytes - S0.bytes);
    EXPECT_GE(JB.size(), 256u << 10);
    EXPECT_EQ(JB.find_first_not_of('\0', TxEnd), std::string::npos);

    // Nothing changed: reads, an attached file not written, buffers written
    // back clean.
    const std::string J1 = Bytes("J");
    ASSERT_EQ(bgetb(a, 2, B), 0);
    ASSERT_EQ(bflush(b), 0);
    int Fd = open("T.DAT", O_RDWR);
    ASSERT_GE(Fd, 0);
    ASSERT_EQ(bjfdattach(jp, Fd, "T.DAT"), 0);
    bjstats(&S0);
    ASSERT_EQ(bjcommit(jp), 0);
    bjstats(&S1);
    EXPECT_EQ(S1.syncs, S0.syncs);
    EXPECT_EQ(S1.commits, S0.commits);
    EXPECT_EQ(S1.bytes, S0.bytes);
    EXPECT_EQ(Bytes("J"), J1);
    ASSERT_EQ(bjfdclose(jp, Fd), 0);
    ASSERT_EQ(bclose(a), 0);
    ASSERT_EQ(bclose(b), 0);
    // The close checkpoints what was committed; a second close of an
    // unchanged journal does not.
    bjstats(&S0);
    ASSERT_EQ(bjclose(jp), 0);
    bjstats(&S1);
    EXPECT_EQ(S1.checkpoints - S0.checkpoints, 1u);
    jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    bjstats(&S0);
    ASSERT_EQ(bjclose(jp), 0);
    bjstats(&S1);
    EXPECT_EQ(S1.checkpoints, S0.checkpoints);
    EXPECT_EQ(S1.syncs, S0.syncs);
}

class JournalCheckpoint : public Journal {
protected:
    static constexpr std::uint16_t BIG = 4096;
    static constexpr int BLOCKS = 520;  // a transaction past the 2 MB checkpoint size

    void SetUp() override
    {
        Journal::SetUp();
        BLKFILE *bp = bopen("BIG.DAT", "c", HDR, BIG, 4);
        ASSERT_NE(bp, nullptr);
        unsigned char H[HDR];
        std::memset(H, 0xAA, sizeof H);
        ASSERT_EQ(bputh(bp, H), 0);
        ASSERT_EQ(bclose(bp), 0);
        Empty = Bytes("BIG.DAT");
        Big = Empty;
        for (int k = 1; k <= BLOCKS; k++)
            Big += std::string(BIG, static_cast<char>(k));
        Small = Big;
        Small.replace(HDR, BIG, BIG, '\xEE');
    }
    // Appends the blocks in one transaction, then (Second) rewrites block 1
    // in another; false when a call failed.
    static bool Write(bjrnl_t *jp, bool Second)
    {
        BLKFILE *bp = bopen("BIG.DAT", "r+", HDR, BIG, 4);
        if (!bp)
            return false;
        std::vector<unsigned char> B(BIG);
        for (int k = 1; k <= BLOCKS; k++) {
            std::memset(B.data(), k, BIG);
            if (bputb(bp, static_cast<bpos_t>(k), B.data()) != 0)
                return false;
        }
        if (bjcommit(jp) != 0)
            return false;
        if (Second) {
            std::memset(B.data(), 0xEE, BIG);
            if (bputb(bp, 1, B.data()) != 0 || bjcommit(jp) != 0)
                return false;
        }
        return true;
    }
    std::string Empty, Big, Small;
};

TEST_F(JournalCheckpoint, ACommitPastTheCheckpointSizeCheckpoints)
{
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    bjstat_t S0, S1;
    bjstats(&S0);
    ASSERT_TRUE(Write(jp, false));
    bjstats(&S1);
    EXPECT_EQ(S1.checkpoints - S0.checkpoints, 1u);
    EXPECT_EQ(S1.commits - S0.commits, 1u);
    EXPECT_GT(S1.bytes - S0.bytes, 2u << 20);
    EXPECT_EQ(Bytes("BIG.DAT"), Big);
    EXPECT_EQ(bjpending("J"), 0);  // the files are durable, the generation new
    ASSERT_EQ(bjclose(jp), 0);
    EXPECT_EQ(Bytes("BIG.DAT"), Big);
}

TEST_F(JournalCheckpoint, ACrashAfterACheckpointLeavesTheCommittedState)
{
    for (bool Second : {false, true}) {
        SCOPED_TRACE(Second ? "and a commit after it" : "right after it");
        Put("BIG.DAT", Empty);
        std::filesystem::remove("J");
        ASSERT_EQ(Crash([&] {
                      bjrnl_t *jp = bjopen("J");
                      CHILD(jp != nullptr);
                      CHILD(Write(jp, Second));
                  }),
                  0);
        const int State = bjexamine("J");
        if (Second) {
            EXPECT_EQ(State, BJ_PENDING);
            // The checkpoint made the big transaction durable; the power
            // takes the later in-place write.
            Put("BIG.DAT", Big);
        } else {
            EXPECT_TRUE(State == BJ_EMPTY || State == BJ_PENDING) << State;
        }
        ASSERT_EQ(bjrecover("J", Files), 0);
        EXPECT_EQ(Bytes("BIG.DAT"), Second ? Small : Big);
        EXPECT_EQ(bjpending("J"), 0);
    }
}

// ---- The journal file ----------------------------------------------------------------

TEST_F(Journal, OpeningACleanJournalWritesNothing)
{
    Make("F.DAT", 2);
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, 4);
    ASSERT_NE(bp, nullptr);
    unsigned char B[BLK] = {};
    ASSERT_EQ(bputb(bp, 1, B), 0);
    ASSERT_EQ(bjcommit(jp), 0);
    ASSERT_EQ(bclose(bp), 0);
    ASSERT_EQ(bjclose(jp), 0);
    // Checkpointed: it still holds the stale transaction.
    const std::string J = Bytes("J");
    ASSERT_GT(J.size(), SLOTS);
    struct stat St0, St1;
    ASSERT_EQ(stat("J", &St0), 0);
    for (int Round = 0; Round < 2; Round++) {
        EXPECT_EQ(bjexamine("J"), BJ_EMPTY);
        jp = bjopen("J");
        ASSERT_NE(jp, nullptr);
        EXPECT_EQ(Bytes("J"), J);
        ASSERT_EQ(bjclose(jp), 0);
        EXPECT_EQ(Bytes("J"), J);
    }
    ASSERT_EQ(stat("J", &St1), 0);
    EXPECT_EQ(St1.st_mtim.tv_sec, St0.st_mtim.tv_sec);
    EXPECT_EQ(St1.st_mtim.tv_nsec, St0.st_mtim.tv_nsec);
}

// What is not a regular file in place of the journal or of a file it
// writes is refused at once, never waited on: a FIFO (ENXIO), a folder
// (EISDIR), a symbolic link (ELOOP).  The checks run in a child that an
// alarm ends should a call wait, so that a regression fails.
TEST_F(Journal, AFifoAFolderOrALinkInPlaceOfAFileIsRefusedWithoutWaiting)
{
    Make("F.DAT", 3);
    const std::string BeforeF = Bytes("F.DAT");
    enum Kind { FIFO, FOLDER, LINK };
    const struct {
        Kind What;
        int Err;
    } Cases[] = {{FIFO, ENXIO}, {FOLDER, EISDIR}, {LINK, ELOOP}};
    auto Plant = [](const char *Name, Kind What) {
        std::filesystem::remove_all(Name);
        if (What == FIFO)
            return mkfifo(Name, 0600) == 0;
        if (What == FOLDER)
            return mkdir(Name, 0700) == 0;
        return symlink("F.DAT", Name) == 0;
    };
    for (const auto &K : Cases) {
        SCOPED_TRACE(K.What);
        ASSERT_TRUE(Plant("J", K.What));
        EXPECT_EQ(Crash([&] {
                      alarm(10);
                      errno = 0;
                      CHILD(bjexamine("J") == -1 && errno == K.Err);
                      CHILD(bjpending("J") == -1 && errno == K.Err);
                      CHILD(bjrecover("J", Files) == -1 && errno == K.Err);
                      CHILD(bjopen("J") == nullptr && errno == K.Err);
                  }),
                  0);
        std::filesystem::remove_all("J");
        // A journal whose file is replaced after the crash.
        std::filesystem::remove("G.DAT");
        Make("G.DAT", 3);
        ASSERT_EQ(Crash([&] {
                      bjrnl_t *jp = bjopen("J");
                      BLKFILE *g = bopen("G.DAT", "r+", HDR, BLK, 4);
                      CHILD(jp && g);
                      unsigned char B[BLK];
                      std::memset(B, 0x44, sizeof B);
                      CHILD(bputb(g, 1, B) == 0 && bjcommit(jp) == 0);
                  }),
                  0);
        ASSERT_TRUE(Plant("G.DAT", K.What));
        const std::string J = Bytes("J");
        EXPECT_EQ(Crash([&] {
                      alarm(10);
                      CHILD(bopen("G.DAT", "r", HDR, BLK, 4) == nullptr && errno == K.Err);
                      CHILD(bopen("G.DAT", "r+", HDR, BLK, 4) == nullptr && errno == K.Err);
                      CHILD(bjrecover("J", Files) == -1 && errno == K.Err);
                  }),
                  0);
        EXPECT_EQ(Bytes("J"), J);
        EXPECT_EQ(Bytes("F.DAT"), BeforeF);
        std::filesystem::remove_all("G.DAT");
        std::filesystem::remove("J");
    }
}

TEST_F(Journal, StateOfAJournalFileHoldingNothing)
{
    struct Case {
        const char *Name;
        const char *Bytes;  // null: absent
    };
    const Case Cases[] = {
        {"absent", nullptr},
        {"empty", ""},
        {"not a journal", "no entry here, nothing to take back"},
    };
    for (const Case &K : Cases) {
        SCOPED_TRACE(K.Name);
        std::filesystem::remove("J");
        if (K.Bytes)
            Put("J", K.Bytes);
        EXPECT_EQ(bjexamine("J"), BJ_EMPTY);
        EXPECT_EQ(bjpending("J"), 0);
        ASSERT_EQ(bjrecover("J", Files), 0);
        EXPECT_EQ(Exists("J"), K.Bytes != nullptr);
        bjrnl_t *jp = bjopen("J");
        ASSERT_NE(jp, nullptr);
        ASSERT_EQ(bjclose(jp), 0);
        EXPECT_EQ(bjexamine("J"), BJ_EMPTY);
    }
    errno = 0;
    EXPECT_EQ(bjexamine(nullptr), -1);
    EXPECT_EQ(errno, ENGE_INVAL);
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    EXPECT_EQ(bjclose(jp), 0);
    EXPECT_EQ(bjclose(jp), -1);
    EXPECT_EQ(bjcommit(nullptr), -1);
    EXPECT_EQ(errno, ENGE_INVAL);
}

}  // namespace
