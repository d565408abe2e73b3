// A file of our own written while the set is open: the journal takes the
// bytes that changed, not the whole file, and the file reads back whole.
#include <gtest/gtest.h>

#include <vector>

#include "engine/blkfile/bjrnl.h"
#include "store/ownfile.h"
#include "tests/store/storefix.h"

namespace {

const OwnFileInfo_T Big = {"DATA.DIR/QZRTEST.DAT", 99, 1};

using OwnJournal = StoreTest;

TEST_F(OwnJournal, AChangeOfAFewBytesJournalsThoseBytesAndTheFileReadsBackWhole)
{
    Create_And_Open();
    std::vector<uint8_t> P(200000);
    for (size_t I = 0; I < P.size(); ++I)
        P[I] = static_cast<uint8_t>(I * 7);
    {
        const Store_Op_T Op(AF);
        Own_File_Write(AF, Big, P);
    }
    struct Case_T {
        const char *What;
        size_t At;
        size_t Grow;    // bytes added at the end
        size_t Shrink;  // bytes taken off the end
    } Cases[] = {
        {"one byte in the middle", 100000, 0, 0}, {"the first byte", 0, 0, 0},
        {"the last byte", 199999, 0, 0},          {"bytes added at the end", 5, 300, 0},
        {"bytes taken off the end", 5, 0, 1000},
    };
    for (const Case_T &C : Cases) {
        SCOPED_TRACE(C.What);
        P[C.At] ^= 0x5A;
        P.resize(P.size() + C.Grow - C.Shrink, 0x33);
        bjstat_t Before, After;
        bjstats(&Before);
        {
            const Store_Op_T Op(AF);
            Own_File_Write(AF, Big, P);
        }
        bjstats(&After);
        // The header (its checksum), the changed byte, what was added: a
        // few hundred bytes of journal, not the 200 KB of the file.
        EXPECT_LT(After.bytes - Before.bytes, 2000u);
        EXPECT_EQ(After.commits - Before.commits, 1u);
        std::vector<uint8_t> Back;
        ASSERT_EQ(Own_File_Read(Big, Back), OWN_OK);
        EXPECT_EQ(Back, P);
    }
    Close();
    std::vector<uint8_t> Back;
    ASSERT_EQ(Own_File_Read(Big, Back), OWN_OK);
    EXPECT_EQ(Back, P);
}

}  // namespace
