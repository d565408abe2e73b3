// A private directory under $TMPDIR (or /tmp), made current for its
// lifetime and removed with everything in it at the end.  The program keeps
// DATA.DIR and reads HELP.NDX in the working directory, so every test that
// starts it works in one of these; the engine tests keep their files in one
// too.
//
// A process that ends with exit before the destructor runs (the child of a
// death test that starts its test afresh and ends inside it) removes its
// directories at the exit.  A child forked from the process that made one
// leaves it alone, at its exit and in the destructor: the parent still
// works in it.
#ifndef PENWICK_TESTS_TEMPDIR_H
#define PENWICK_TESTS_TEMPDIR_H

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testdir {

struct Live_T {
    pid_t Pid;
    std::string Path;
};

// The directories made and not yet removed (never freed, so that it is
// still there when the exit handler runs).
inline std::vector<Live_T> &Live()
{
    static std::vector<Live_T> *L = new std::vector<Live_T>;
    return *L;
}

inline void Remove_Live()
{
    for (const Live_T &L : Live()) {
        if (L.Pid != getpid())
            continue;
        std::error_code Ec;
        std::filesystem::remove_all(L.Path, Ec);
    }
}

class TempDir {
public:
    // Enter false keeps the working directory, for programs that take file
    // names relative to it from their command line.
    explicit TempDir(bool Enter = true)
    {
        const char *Base = std::getenv("TMPDIR");
        std::string Tmpl = std::string(Base != nullptr && *Base != 0 ? Base : "/tmp") + "/penwick-test-XXXXXX";
        if (mkdtemp(Tmpl.data()) == nullptr)
            std::abort();
        Path = Tmpl;
        Owner = getpid();
        static const bool AtExit = std::atexit(Remove_Live) == 0;
        (void)AtExit;
        Live().push_back({getpid(), Path});
        if (!Enter)
            return;
        char Buf[PATH_MAX];
        Old = getcwd(Buf, sizeof Buf) ? Buf : "/tmp";
        if (chdir(Path.c_str()) != 0)
            std::abort();
    }
    ~TempDir() { Remove(); }
    // Goes back to the earlier working directory and removes the directory
    // (once; the destructor does it otherwise); whether it all went.
    bool Remove()
    {
        if (Removed || Owner != getpid())
            return true;
        Removed = true;
        bool Ok = Old.empty() || chdir(Old.c_str()) == 0;
        std::error_code Ec;
        std::filesystem::remove_all(Path, Ec);
        std::vector<Live_T> &L = Live();
        L.erase(std::remove_if(L.begin(), L.end(), [this](const Live_T &E) { return E.Path == Path; }), L.end());
        return Ok && !Ec && !std::filesystem::exists(Path, Ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    // Name below the directory.
    std::string File(const char *Name) const { return Path + "/" + Name; }
    std::string Path, Old;

private:
    pid_t Owner = 0;
    bool Removed = false;
};

}  // namespace testdir

#endif
