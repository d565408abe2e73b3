// A private working directory under /tmp, made current for its lifetime and
// removed with everything in it at the end.  The program keeps DATA.DIR and
// reads HELP.NDX in the working directory, so every test that starts it
// works in one of these.
#ifndef PENWICK_TESTS_TEMPDIR_H
#define PENWICK_TESTS_TEMPDIR_H

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testdir {

class TempDir {
public:
    TempDir() {
        char Tmpl[] = "/tmp/penwick-test-XXXXXX";
        char *D = mkdtemp(Tmpl);
        if (D == nullptr)
            std::abort();
        Path = D;
        char Buf[PATH_MAX];
        Old = getcwd(Buf, sizeof Buf) ? Buf : "/tmp";
        if (chdir(Path.c_str()) != 0)
            std::abort();
    }
    ~TempDir() {
        if (chdir(Old.c_str()) != 0) {
        }
        std::error_code Ec;
        std::filesystem::remove_all(Path, Ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    std::string Path, Old;
};

}  // namespace testdir

#endif
