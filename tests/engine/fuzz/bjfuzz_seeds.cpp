// Writes seed journals for bjfuzz into the directory given: the journal
// of one and of two committed transactions of a block file, the clean
// journal, an empty file, and journals that name a file not on the
// fuzzer's list (G.DAT) and one in a folder below (sub/F.DAT).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/blkfile/bjrnl.h"
#include "tests/engine/fuzz/bjfuzz_files.h"
#include "engine/blkfile/blkfile.h"

using bjfz::Put;
using bjfz::Read;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bjfuzz_seeds DIR\n");
        return 2;
    }
    const std::string Out = std::filesystem::absolute(argv[1]).string();
    char Tmpl[] = "/tmp/penwick-bjseeds-XXXXXX";
    if (mkdtemp(Tmpl) == nullptr || chdir(Tmpl) != 0)
        return 1;
    constexpr std::uint16_t HDR = 16, BLK = 64;
    bjsetident(0x1111);  // the identity the fuzzer recovers with
    BLKFILE *bp = bopen("F.DAT", "c", HDR, BLK, 2);
    unsigned char B[BLK];
    std::memset(B, 1, sizeof B);
    if (bp == nullptr || bputh(bp, B) != 0 || bputb(bp, 1, B) != 0 || bclose(bp) != 0)
        return 1;
    bjrnl_t *jp = bjopen("J");
    if (jp == nullptr || !Put(Out + "/clean", Read("J")) || !Put(Out + "/empty", ""))
        return 1;
    bp = bopen("F.DAT", "r+", HDR, BLK, 2);
    if (bp == nullptr)
        return 1;
    for (int T = 1; T <= 2; T++) {
        std::memset(B, 0x40 + T, sizeof B);
        if (bputb(bp, 1, B) != 0 || bputb(bp, bp->endblk, B) != 0 || bputhf(bp, 4, B, 4) != 0 || bjcommit(jp) != 0)
            return 1;
        if (!Put(Out + "/commits" + std::to_string(T), Read("J")))
            return 1;
    }
    bclose(bp);
    bjclose(jp);
    std::filesystem::create_directory("sub");
    for (const char *Name : {"G.DAT", "sub/F.DAT"}) {
        std::filesystem::remove("J");
        bp = bopen(Name, "c", HDR, BLK, 2);
        if (bp == nullptr || bputh(bp, B) != 0 || bclose(bp) != 0)
            return 1;
        jp = bjopen("J");
        bp = bopen(Name, "r+", HDR, BLK, 2);
        if (jp == nullptr || bp == nullptr || bputb(bp, 1, B) != 0 || bjcommit(jp) != 0)
            return 1;
        if (!Put(Out + "/names-" + std::string(Name[0] == 's' ? "sub" : "other"), Read("J")))
            return 1;
        bclose(bp);
        bjclose(jp);
    }
    std::filesystem::remove_all(Tmpl);
    return 0;
}
