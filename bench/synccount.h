// Counts every fsync and fdatasync of the process on its way to the system,
// and the time spent in them, for the benchmarks' syncs per commit.
// Included by one source file of each benchmark program: it defines the two
// calls.
#pragma once

#include <dlfcn.h>

#include <chrono>

inline long Syncs = 0;
inline double SyncSeconds = 0;

template <typename F>
int Timed_Sync(F Real, int Fd)
{
    const auto T0 = std::chrono::steady_clock::now();
    const int R = Real(Fd);
    SyncSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    return R;
}

extern "C" int fsync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    ++Syncs;
    return Timed_Sync(real, fd);
}

extern "C" int fdatasync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    ++Syncs;
    return Timed_Sync(real, fd);
}
