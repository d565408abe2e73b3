// libFuzzer target of the journal: a mutated journal file is examined and
// recovered.  No call may crash or touch memory outside its buffers; a
// journal refused leaves the journal and the file as they were; one
// recovered is clean afterwards and opens.  The recovery may write only
// F.DAT, the one file on its list: G.DAT beside it and sub/F.DAT below it
// (which the seeds name) never change, whatever names the journal holds.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/blkfile/bjrnl.h"
#include "tests/engine/fuzz/bjfuzz_files.h"
#include "tests/tempdir.h"

using bjfz::Put;
using bjfz::Read;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *Data, size_t Size)
{
    static testdir::TempDir *Dir = nullptr;
    if (Dir == nullptr)
        Dir = new testdir::TempDir;
    const std::string Journal(reinterpret_cast<const char *>(Data), Size);
    const std::string File(16 + 4 * 64, 'f'), Other(16 + 4 * 64, 'o');
    static const char *const Names[] = {"F.DAT", nullptr};
    std::error_code Ec;
    std::filesystem::create_directory("sub", Ec);
    if (!Put("F.DAT", File) || !Put("G.DAT", Other) || !Put("sub/F.DAT", Other) || !Put("J", Journal))
        std::abort();
    // Sizes divisible by 7 are examined without an identity, other odd ones
    // as another data set's.
    bjsetident(Size % 7 == 0 ? 0 : Size % 2 ? 0x2222 : 0x1111);
    const int State = bjexamine("J", Names);
    if (State < -1 || State > BJ_NEWER || bjpending("J") < 0 || bjexamine("J") < -1)
        std::abort();
    const int Rc = bjrecover("J", Names);
    if (Read("G.DAT") != Other || Read("sub/F.DAT") != Other)
        std::abort();
    if (State >= BJ_DAMAGED) {
        if (Rc != -1 || Read("J") != Journal || Read("F.DAT") != File)
            std::abort();
        return 0;
    }
    if (Rc == 0) {
        if (bjexamine("J", Names) != BJ_EMPTY)
            std::abort();
        bjrnl_t *Jp = bjopen("J");
        if (Jp == nullptr || bjclose(Jp) != 0)
            std::abort();
    }
    bjsetident(0);
    return 0;
}
