// libFuzzer target of the journal: a mutated journal file is examined and,
// when it can only name files in the working directory, recovered.  No
// call may crash or touch memory outside its buffers; a journal refused
// leaves the journal and the file as they were; one recovered is clean
// afterwards and opens.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    const std::string File(16 + 4 * 64, 'f');
    if (!Put("F.DAT", File) || !Put("J", Journal))
        std::abort();
    // Odd sizes are examined as another data set's.
    bjsetident(Size % 2 ? 0x1111 : 0);
    const int State = bjexamine("J");
    if (State < -1 || State > BJ_NEWER || bjpending("J") < 0)
        std::abort();
    // A name with a slash could reach a file outside the working directory.
    if (std::memchr(Data, '/', Size) != nullptr)
        return 0;
    const int Rc = bjrecover("J");
    if (State >= BJ_DAMAGED) {
        if (Rc != -1 || Read("J") != Journal || Read("F.DAT") != File)
            std::abort();
        return 0;
    }
    if (Rc == 0) {
        if (bjexamine("J") != BJ_EMPTY)
            std::abort();
        bjrnl_t *Jp = bjopen("J");
        if (Jp == nullptr || bjclose(Jp) != 0)
            std::abort();
    }
    bjsetident(0);
    return 0;
}
