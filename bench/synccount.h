// Counts every fsync and fdatasync of the process on its way to the system,
// for the benchmarks' syncs per commit.  Included by one source file of
// each benchmark program: it defines the two calls.
#pragma once

#include <dlfcn.h>

inline long Syncs = 0;

extern "C" int fsync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    ++Syncs;
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    ++Syncs;
    return real(fd);
}
