// The data set's preferences of our own, DATA.DIR/QZRPREFS.DAT.
#include "store/prefs.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "store/fileio.h"

namespace {

// The preferences as last loaded or written. The getters read only this map, and Pref_Set replaces
// it once the file is written.
std::map<std::string, std::string> Values;
bool Writable = true;  // false: the file could not be read whole

// Each length is checked before the bytes are read. A false return can leave Out partly filled, so
// Prefs_Load clears it again. A key that occurs twice keeps its last value.
bool Parse(const std::vector<uint8_t> &P, std::map<std::string, std::string> &Out)
{
    Out.clear();
    // An empty payload means no preferences; a single byte cannot hold the count.
    if (P.size() < 2)
        return P.empty();
    size_t At = 2;
    const unsigned Count = Own_Get16(P.data());
    for (unsigned I = 0; I < Count; ++I) {
        std::string Part[2];
        for (std::string &S : Part) {
            if (At + 2 > P.size())
                return false;
            const size_t Len = Own_Get16(P.data() + At);
            At += 2;
            if (At + Len > P.size())
                return false;
            S.assign(reinterpret_cast<const char *>(P.data() + At), Len);
            At += Len;
        }
        Out[Part[0]] = Part[1];
    }
    // Bytes left over mean damage. One pair a=1 takes 8 bytes: At goes 2, 4, 5, 7, 8.
    return At == P.size();
}

std::vector<uint8_t> Pack(const std::map<std::string, std::string> &In)
{
    std::vector<uint8_t> P;
    Own_Put16(P, static_cast<uint16_t>(In.size()));
    for (const auto &[K, V] : In)
        for (const std::string *S : {&K, &V}) {
            Own_Put16(P, static_cast<uint16_t>(S->size()));
            P.insert(P.end(), S->begin(), S->end());
        }
    return P;
}

}  // namespace

void Prefs_Load()
{
    std::vector<uint8_t> P;
    const OwnResult_T R = Own_File_Read(PrefsFile, P);
    Values.clear();
    // A missing file leaves writing allowed, so the first Pref_Set can create it. After any other
    // failure Pref_Set refuses until the next load or Prefs_Forget.
    Writable = R == OWN_ABSENT || (R == OWN_OK && Parse(P, Values));
    if (!Writable)
        Values.clear();
}

void Prefs_Forget()
{
    Values.clear();
    Writable = true;
}

std::string Pref_Get(const char *Key, const std::string &Default)
{
    auto It = Values.find(Key);
    return It == Values.end() ? Default : It->second;
}

int Pref_Get_Int(const char *Key, int Default)
{
    auto It = Values.find(Key);
    if (It == Values.end() || It->second.empty())
        return Default;
    char *End = nullptr;
    const long V = std::strtol(It->second.c_str(), &End, 10);
    // The whole text must be a number: "12x" gives Default, "-5" gives -5.
    return *End == 0 ? static_cast<int>(V) : Default;
}

bool Pref_Set(AllFiles_T &AllFiles, const char *Key, const std::string &Value)
{
    // The file keeps a value's length in 16 bits, hence the limit.
    if (!Writable || Store_Read_Only() != 0 || Value.size() > 0xFFFF)
        return false;
    std::map<std::string, std::string> New = Values;
    if (Value.empty())
        New.erase(Key);
    else
        New[Key] = Value;
    if (New == Values)
        return true;
    {
        const Store_Op_T Op(AllFiles);
        Own_File_Write(AllFiles, PrefsFile, Pack(New));
    }
    // Done after the write has returned, so that memory never runs ahead of the file.
    Values = std::move(New);
    return true;
}

bool Pref_Set_Int(AllFiles_T &AllFiles, const char *Key, int Value)
{
    return Pref_Set(AllFiles, Key, std::to_string(Value));
}
