// Undo journal of block files: what an uncommitted transaction changed is
// taken back (overwritten headers and blocks, appended blocks), a committed
// one stays, a torn or damaged journal tail ends the journal, the writes of
// several files share one journal batch, and the journal's state is told.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/blkfile/bjrnl.h"
#include "engine/blkfile/blkfile.h"
#include "tests/tempdir.h"

namespace {

constexpr std::uint16_t HDR = 16, BLK = 64;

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

class Journal : public testing::Test {
protected:
    testdir::TempDir Dir;
    void TearDown() override { ASSERT_TRUE(Dir.Remove()); }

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
    // appends blocks 6 to 9.
    static void Change(BLKFILE *bp)
    {
        unsigned char B[BLK];
        std::memset(B, 0x55, sizeof B);
        ASSERT_EQ(bputhf(bp, 4, B, 8), 0);
        ASSERT_EQ(bputb(bp, 2, B), 0);
        ASSERT_EQ(bputbf(bp, 4, 10, B, 20), 0);
        for (bpos_t k = 6; k <= 9; k++)
            ASSERT_EQ(bputb(bp, k, B), 0);
    }
};

TEST_F(Journal, AnUncommittedChangeIsTakenBackACommittedOneStays)
{
    // Buffered files (written back at sync and by evictions: 2 buffers for
    // 7 changed blocks) and an unbuffered one.
    unsigned char B1[4];
    for (std::uint16_t Bufcnt : {4, 2, 0}) {
        SCOPED_TRACE(Bufcnt);
        std::filesystem::remove("F.DAT");
        std::filesystem::remove("J");
        Make("F.DAT", 5, Bufcnt);
        const std::string Before = Bytes("F.DAT");
        bjrnl_t *jp = bjopen("J");
        ASSERT_NE(jp, nullptr);
        BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, Bufcnt);
        ASSERT_NE(bp, nullptr);
        Change(bp);
        ASSERT_EQ(bsync(bp), 0);
        const std::string Changed = Bytes("F.DAT");
        ASSERT_NE(Changed, Before);
        EXPECT_EQ(bjpending("J"), 1);
        // A crash here: the file is left changed and the journal full.
        ASSERT_EQ(bclose(bp), 0);
        ASSERT_EQ(bjclose(jp), 0);
        ASSERT_EQ(bjrecover("J"), 0);
        EXPECT_EQ(Bytes("F.DAT"), Before);
        EXPECT_EQ(bjpending("J"), 0);
        EXPECT_EQ(std::filesystem::file_size("J"), 0u);

        // The same change committed stays.
        jp = bjopen("J");
        ASSERT_NE(jp, nullptr);
        bp = bopen("F.DAT", "r+", HDR, BLK, Bufcnt);
        ASSERT_NE(bp, nullptr);
        Change(bp);
        ASSERT_EQ(bjcommit(jp), 0);  // writes the buffers of the open file
        EXPECT_EQ(bjpending("J"), 0);
        EXPECT_EQ(std::filesystem::file_size("J"), 0u);  // the commit empties it
        EXPECT_EQ(Bytes("F.DAT"), Changed);
        // A second transaction, shorter than the first, is taken back
        // alone: the first one's entries behind it are not its own.
        std::memset(B1, 0x99, sizeof B1);
        ASSERT_EQ(bputbf(bp, 3, 0, B1, 4), 0);
        ASSERT_EQ(bsync(bp), 0);
        EXPECT_EQ(bjpending("J"), 1);
        ASSERT_EQ(bclose(bp), 0);
        ASSERT_EQ(bjclose(jp), 0);
        ASSERT_EQ(bjrecover("J"), 0);
        EXPECT_EQ(Bytes("F.DAT"), Changed);
        // A closed journal with everything committed is left empty.
        jp = bjopen("J");
        ASSERT_NE(jp, nullptr);
        ASSERT_EQ(bjclose(jp), 0);
        EXPECT_EQ(std::filesystem::file_size("J"), 0u);
    }
}

TEST_F(Journal, AFileClosedAndReopenedInOneTransactionGoesBackToItsFirstState)
{
    Make("F.DAT", 3);
    const std::string Before = Bytes("F.DAT");
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    unsigned char B[BLK];
    for (int Round = 0; Round < 3; Round++) {
        BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, 4);
        ASSERT_NE(bp, nullptr);
        std::memset(B, 0x60 + Round, sizeof B);
        ASSERT_EQ(bputb(bp, 1, B), 0);
        ASSERT_EQ(bputb(bp, bp->endblk, B), 0);
        ASSERT_EQ(bclose(bp), 0);
    }
    ASSERT_EQ(bjclose(jp), 0);
    ASSERT_EQ(bjrecover("J"), 0);
    EXPECT_EQ(Bytes("F.DAT"), Before);
}

TEST_F(Journal, ATornOrDamagedTailEndsTheJournal)
{
    Make("F.DAT", 5);
    const std::string Before = Bytes("F.DAT");
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, 4);
    ASSERT_NE(bp, nullptr);
    Change(bp);
    ASSERT_EQ(bclose(bp), 0);
    ASSERT_EQ(bjclose(jp), 0);
    const std::string Changed = Bytes("F.DAT");
    const std::string J = Bytes("J");
    ASSERT_GT(J.size(), 40u);

    // Cut anywhere: the recovery succeeds, empties the journal and never
    // writes what it does not have whole; whole, it restores everything.
    for (size_t Cut = 0; Cut <= J.size(); Cut += 7) {
        SCOPED_TRACE(Cut);
        Put("F.DAT", Changed);
        Put("J", J.substr(0, Cut));
        ASSERT_EQ(bjrecover("J"), 0);
        EXPECT_EQ(std::filesystem::file_size("J"), 0u);
        std::string Got = Bytes("F.DAT");
        for (size_t i = 0; i < Got.size() && i < Changed.size(); i++)
            ASSERT_TRUE(Got[i] == Changed[i] || Got[i] == Before[i]) << i;
    }
    Put("F.DAT", Changed);
    Put("J", J);
    ASSERT_EQ(bjrecover("J"), 0);
    EXPECT_EQ(Bytes("F.DAT"), Before);

    // A damaged byte in the last batch: it is taken for a torn one.
    std::string Bad = J;
    Bad[Bad.size() - 6] ^= 0x01;
    Put("F.DAT", Changed);
    Put("J", Bad);
    EXPECT_EQ(bjexamine("J"), BJ_TORN);
    ASSERT_EQ(bjrecover("J"), 0);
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

// A journal of two batches, damaged in several ways: a torn tail is taken
// back as far as it is whole; damage before the last whole batch, another
// data set's journal and a newer program's are refused with the journal
// and the files left as they are.
TEST_F(Journal, ADamagedJournalIsRefusedATornOneRecovered)
{
    Make("F.DAT", 5);
    const std::string Before = Bytes("F.DAT");
    bjsetident(0x1111);
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, 4);
    ASSERT_NE(bp, nullptr);
    unsigned char B[BLK];
    std::memset(B, 0x31, sizeof B);
    ASSERT_EQ(bputb(bp, 1, B), 0);
    ASSERT_EQ(bsync(bp), 0);
    const auto First = std::filesystem::file_size("J");
    ASSERT_EQ(bputb(bp, 4, B), 0);
    ASSERT_EQ(bclose(bp), 0);
    ASSERT_EQ(bjclose(jp), 0);
    const std::string J = Bytes("J"), Changed = Bytes("F.DAT");
    ASSERT_GT(J.size(), First);

    std::string Mid = J;
    Mid[40] ^= 0x04;  // inside the first file entry
    std::string Newer = J;
    Newer[23] = 9;  // the version of the entries
    const std::uint32_t C = Crc(Newer.substr(0, 25));
    for (int K = 0; K < 4; K++)
        Newer[25 + K] = static_cast<char>(C >> (8 * K));
    struct Case {
        const char *Name;
        std::string Journal;
        std::uint64_t Ident;
        int State;
        int Error;  // 0: recovered
    };
    const Case Cases[] = {
        {"whole", J, 0x1111, BJ_PENDING, 0},
        {"torn in the second batch", J.substr(0, J.size() - 10), 0x1111, BJ_TORN, 0},
        {"damaged in the first batch", Mid, 0x1111, BJ_DAMAGED, BE_JDAMAGE},
        {"another data set", J, 0x2222, BJ_FOREIGN, BE_JFOREIGN},
        {"newer program", Newer, 0x1111, BJ_NEWER, BE_JNEWER},
    };
    for (const Case &K : Cases) {
        SCOPED_TRACE(K.Name);
        Put("F.DAT", Changed);
        Put("J", K.Journal);
        bjsetident(K.Ident);
        EXPECT_EQ(bjexamine("J"), K.State);
        errno = 0;
        EXPECT_EQ(bjrecover("J"), K.Error == 0 ? 0 : -1);
        if (K.Error == 0) {
            EXPECT_EQ(Bytes("J"), "");
            // The torn second batch changed nothing yet; the first is taken
            // back.
            EXPECT_EQ(Bytes("F.DAT").substr(0, HDR + BLK), Before.substr(0, HDR + BLK));
        } else {
            EXPECT_EQ(errno, K.Error);
            EXPECT_EQ(Bytes("J"), K.Journal);
            EXPECT_EQ(Bytes("F.DAT"), Changed);
        }
    }
    bjsetident(0);
}

TEST_F(Journal, TheBuffersOfAllAttachedFilesGoInOneBatch)
{
    Make("A.DAT", 4);
    Make("B.DAT", 4);
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    BLKFILE *a = bopen("A.DAT", "r+", HDR, BLK, 4);
    BLKFILE *b = bopen("B.DAT", "r+", HDR, BLK, 4);
    ASSERT_TRUE(a && b);
    unsigned char B[BLK];
    std::memset(B, 0x77, sizeof B);
    for (bpos_t k = 1; k <= 3; k++) {
        ASSERT_EQ(bputb(a, k, B), 0);
        ASSERT_EQ(bputb(b, k, B), 0);
    }
    ASSERT_EQ(bclose(a), 0);
    const auto After = std::filesystem::file_size("J");
    // B's three blocks were journalled with A's: closing B adds nothing.
    ASSERT_EQ(bclose(b), 0);
    EXPECT_EQ(std::filesystem::file_size("J"), After);
    // The identity entry, two file entries, the six buffers of A and B in
    // one entry each, both headers, and the end of the batch.
    EXPECT_EQ(After, (23 + 2 + 4) + 2 * (23 + 5 + 4) + 6 * (23 + BLK + 4) + 2 * (23 + HDR + 4) + (23 + 4 + 4));
    ASSERT_EQ(bjcommit(jp), 0);
    ASSERT_EQ(bjclose(jp), 0);
}

TEST_F(Journal, ACommitWritesAppendsWaitingAfterTheBuffers)
{
    // Appended blocks that left the buffers wait to go to the file in one
    // write; a commit whose buffers are all clean still writes them.
    Make("F.DAT", 2, 1);
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, 1);
    ASSERT_NE(bp, nullptr);
    unsigned char B[BLK];
    std::memset(B, 0x42, sizeof B);
    ASSERT_EQ(bputb(bp, 3, B), 0);
    ASSERT_EQ(bputb(bp, 4, B), 0);  // block 3 leaves the buffer
    ASSERT_EQ(bgetb(bp, 3, B), 0);  // block 4 leaves it; 3 comes back clean
    EXPECT_EQ(bp->blockp[1].flags, BKVALID);
    ASSERT_EQ(bjcommit(jp), 0);
    EXPECT_EQ(std::filesystem::file_size("F.DAT"), HDR + 4u * BLK);
    EXPECT_EQ(bjpending("J"), 0);
    ASSERT_EQ(bclose(bp), 0);
    ASSERT_EQ(bjclose(jp), 0);
}

TEST_F(Journal, OnlyFilesOpenedForChangeWhileItIsOpenAreJournalledOrThoseAttached)
{
    Make("R.DAT", 2);
    Make("E.DAT", 2);
    BLKFILE *early = bopen("E.DAT", "r+", HDR, BLK, 4);
    ASSERT_NE(early, nullptr);
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    BLKFILE *r = bopen("R.DAT", "r", HDR, BLK, 4);
    ASSERT_NE(r, nullptr);
    unsigned char B[BLK];
    std::memset(B, 0x11, sizeof B);
    ASSERT_EQ(bputb(early, 1, B), 0);
    ASSERT_EQ(bsync(early), 0);
    EXPECT_EQ(std::filesystem::file_size("J"), 0u);
    const std::string Before = Bytes("E.DAT");
    ASSERT_EQ(bjattach(jp, early, "E.DAT"), 0);
    EXPECT_EQ(bjattach(jp, r, "R.DAT"), -1);  // not open for writing
    std::memset(B, 0x22, sizeof B);
    ASSERT_EQ(bputb(early, 2, B), 0);
    ASSERT_EQ(bclose(early), 0);
    ASSERT_EQ(bclose(r), 0);
    EXPECT_GT(std::filesystem::file_size("J"), 0u);
    ASSERT_EQ(bjclose(jp), 0);
    ASSERT_EQ(bjrecover("J"), 0);
    EXPECT_EQ(Bytes("E.DAT"), Before);
}

TEST_F(Journal, StateOfTheJournalFile)
{
    EXPECT_EQ(bjpending("J"), 0);  // absent
    EXPECT_EQ(bjrecover("J"), 0);
    Put("J", "");
    EXPECT_EQ(bjpending("J"), 0);
    Put("J", "no entry here, nothing to take back");
    EXPECT_EQ(bjpending("J"), 0);
    EXPECT_EQ(bjrecover("J"), 0);
    // One holding a transaction is not opened until it is recovered.
    Make("F.DAT", 2);
    bjrnl_t *jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    BLKFILE *bp = bopen("F.DAT", "r+", HDR, BLK, 0);
    ASSERT_NE(bp, nullptr);
    unsigned char B[BLK] = {};
    ASSERT_EQ(bputb(bp, 1, B), 0);
    ASSERT_EQ(bclose(bp), 0);
    ASSERT_EQ(bjclose(jp), 0);
    EXPECT_EQ(bjpending("J"), 1);
    EXPECT_EQ(bjopen("J"), nullptr);
    EXPECT_EQ(errno, ENGE_INVAL);
    ASSERT_EQ(bjrecover("J"), 0);
    EXPECT_EQ(bjpending("J"), 0);
    jp = bjopen("J");
    ASSERT_NE(jp, nullptr);
    EXPECT_EQ(bjclose(jp), 0);
    EXPECT_EQ(bjclose(jp), -1);
    EXPECT_EQ(bjcommit(nullptr), -1);
}

}  // namespace

namespace {

// A file written with system calls joins the transaction: its overwrites,
// growth and cuts are taken back when the transaction is not committed,
// and stay when it is.
TEST_F(Journal, AFileWrittenWithSystemCallsJoinsTheTransaction)
{
    struct Case {
        const char *Name;
        std::uint64_t Pos;
        std::string Data;
        std::uint64_t Cut;  // length set afterwards, 0: none
    };
    const Case Cases[] = {
        {"overwrite", 3, "xyz", 0},
        {"growth", 8, "0123456789", 0},
        {"cut", 2, "Q", 5},
        {"cut after growth", 10, "abcdef", 12},
    };
    const std::string Start = "ABCDEFGHIJ";
    for (const Case &C : Cases) {
        for (bool Commit : {false, true}) {
            Put("T.DAT", Start);
            bjrnl_t *jp = bjopen("J.DAT");
            ASSERT_NE(jp, nullptr);
            int Fd = open("T.DAT", O_RDWR);
            ASSERT_GE(Fd, 0);
            ASSERT_EQ(bjfdwrite(jp, Fd, "T.DAT", C.Pos, C.Data.data(), C.Data.size()), 0) << C.Name;
            if (C.Cut != 0) {
                ASSERT_EQ(bjfdtrunc(jp, Fd, "T.DAT", C.Cut), 0) << C.Name;
            }
            std::string Want = Start;
            if (Want.size() < C.Pos + C.Data.size())
                Want.resize(C.Pos + C.Data.size());
            Want.replace(C.Pos, C.Data.size(), C.Data);
            if (C.Cut != 0)
                Want.resize(C.Cut);
            EXPECT_EQ(Bytes("T.DAT"), Want) << C.Name;
            if (Commit) {
                ASSERT_EQ(bjcommit(jp), 0);
            }
            ASSERT_EQ(bjclose(jp), 0);
            close(Fd);
            EXPECT_EQ(bjpending("J.DAT"), Commit ? 0 : 1) << C.Name;
            ASSERT_EQ(bjrecover("J.DAT"), 0);
            EXPECT_EQ(Bytes("T.DAT"), Commit ? Want : Start) << C.Name << (Commit ? " committed" : " taken back");
        }
    }
}

}  // namespace
