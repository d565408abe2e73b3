// Whole-file reads and writes of the journal fuzzer and its seed maker.
#pragma once

#include <cstdio>
#include <string>

namespace bjfz {

// The bytes of the file Name ("" when it cannot be read).
inline std::string Read(const char *Name)
{
    std::string S;
    FILE *F = std::fopen(Name, "rb");
    if (F == nullptr)
        return S;
    char Buf[4096];
    size_t N;
    while ((N = std::fread(Buf, 1, sizeof Buf, F)) > 0)
        S.append(Buf, N);
    std::fclose(F);
    return S;
}

// Makes the file Name hold exactly B; false when it cannot.
inline bool Put(const std::string &Name, const std::string &B)
{
    FILE *F = std::fopen(Name.c_str(), "wb");
    if (F == nullptr)
        return false;
    const bool Ok = B.empty() || std::fwrite(B.data(), 1, B.size(), F) == B.size();
    return std::fclose(F) == 0 && Ok;
}

}  // namespace bjfz
