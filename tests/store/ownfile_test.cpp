// Files of our own: the round trip, and every kind of damage a reader must
// refuse instead of trusting.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "store/fileio.h"
#include "store/ownfile.h"
#include "tests/tempdir.h"

namespace {

// Kind 7 and version 2 are the values that the tests expect to find again in the header and in the
// version the reader returns.
const OwnFileInfo_T Info = {"DATA.DIR/TESTOWN.DAT", 7, 2};

std::vector<uint8_t> Bytes_Of(const char *Name)
{
    std::ifstream In(Name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// The stream closes on return, so a read that follows sees the full contents. Truncating matters
// for the cut cases: without it the old tail of the file would remain.
void Put_Bytes(const char *Name, const std::vector<uint8_t> &B)
{
    std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char *>(B.data()), static_cast<std::streamsize>(B.size()));
}

class OwnFile : public testing::Test {
protected:
    testdir::TempDir Dir;
    AllFiles_T AF{};
    void SetUp() override { ASSERT_EQ(mkdir("DATA.DIR", 0755), 0); }
};

TEST_F(OwnFile, RoundTripKeepsPayloadVersionAndMode)
{
    std::vector<uint8_t> Out;
    // A file that does not exist yet is a result of its own, not damage, and the check accepts it
    // as "ok".
    EXPECT_EQ(Own_File_Read(Info, Out), OWN_ABSENT);
    EXPECT_EQ(Own_File_Check(Info), "ok");

    const std::vector<uint8_t> P = {1, 2, 3, 0, 255};
    Own_File_Write(AF, Info, P);
    uint16_t V = 0;
    ASSERT_EQ(Own_File_Read(Info, Out, &V), OWN_OK);
    EXPECT_EQ(Out, P);
    EXPECT_EQ(V, 2);
    const std::vector<uint8_t> File = Bytes_Of(Info.Name);
    // 21 bytes are a 16-byte header and the 5 payload bytes. The header holds the magic at 0, the
    // kind at 4, the version at 6, the payload length at 8 and the checksum at 12.
    ASSERT_EQ(File.size(), 21u);
    EXPECT_EQ(Own_Get32(File.data()), OWN_MAGIC);
    EXPECT_EQ(Own_Get16(File.data() + 4), 7);
    EXPECT_EQ(Own_Get32(File.data() + 8), 5u);

    ASSERT_EQ(chmod(Info.Name, 0600), 0);
    // An empty payload is valid. Out still holds five bytes from the earlier read, so finding it
    // empty afterwards shows that the reader replaces old contents.
    Own_File_Write(AF, Info, {});
    struct stat St;
    ASSERT_EQ(stat(Info.Name, &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0600u);
    ASSERT_EQ(Own_File_Read(Info, Out), OWN_OK);
    EXPECT_TRUE(Out.empty());
    EXPECT_NE(access("DATA.DIR/TESTOWN.DAT.NEW", F_OK), 0);
}

TEST_F(OwnFile, DamageIsRefused)
{
    Own_File_Write(AF, Info, {10, 20, 30, 40});
    const std::vector<uint8_t> Good = Bytes_Of(Info.Name);
    struct Case {
        const char *Name;
        size_t At;  // byte changed, or the length cut to when Cut
        bool Cut;
        OwnResult_T Want;
    } Cases[] = {
        {"magic", 0, false, OWN_DAMAGED},        {"kind", 4, false, OWN_DAMAGED},
        {"newer version", 7, false, OWN_NEWER},  {"length", 8, false, OWN_DAMAGED},
        {"checksum", 12, false, OWN_DAMAGED},    {"payload", 17, false, OWN_DAMAGED},
        {"cut in header", 9, true, OWN_DAMAGED}, {"cut in payload", 18, true, OWN_DAMAGED},
    };
    // Each case damages a fresh copy of the good file, so faults do not add up. Flipping 0x40 in
    // the version's second byte makes the version larger than 2 in either byte order, which must
    // be told apart from damage. The cut to 9 ends inside the 16-byte header, and the cut to 18
    // leaves 2 of the 4 payload bytes.
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<uint8_t> B = Good;
        if (C.Cut)
            B.resize(C.At);
        else
            B[C.At] ^= 0x40;
        Put_Bytes(Info.Name, B);
        // Starts non-empty so that the test notices a refused read that leaves old bytes in place.
        std::vector<uint8_t> Out = {9};
        EXPECT_EQ(Own_File_Read(Info, Out), C.Want);
        EXPECT_TRUE(Out.empty());
        EXPECT_NE(Own_File_Check(Info), "ok");
    }
}

TEST_F(OwnFile, SymlinkIsNeitherReadNorFollowedOnWrite)
{
    Put_Bytes("target", {1, 2, 3});
    // A relative link resolves from the directory that holds it, so "../target" means the file
    // beside DATA.DIR.
    ASSERT_EQ(symlink("../target", Info.Name), 0);
    std::vector<uint8_t> Out;
    EXPECT_EQ(Own_File_Read(Info, Out), OWN_ERROR);
    // The second link occupies the temporary name. A write that followed either link would change
    // the target's three bytes.
    ASSERT_EQ(symlink("../target", "DATA.DIR/TESTOWN.DAT.NEW"), 0);
    Own_File_Write(AF, Info, {5});
    EXPECT_EQ(Bytes_Of("target"), (std::vector<uint8_t>{1, 2, 3}));
    // The same name was refused as a link above, so OWN_OK here means the write put a regular file
    // in its place.
    ASSERT_EQ(Own_File_Read(Info, Out), OWN_OK);
    EXPECT_EQ(Out, std::vector<uint8_t>{5});
}

}  // namespace
