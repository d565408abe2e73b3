// The account chosen from an OFX file of several, per checking account:
// OFXACCT.DAT, a file of our own.  Payload:
//   0 u16 count, then per checking account:
//     +0 u8 the checking account's number   +1 u8 length L   +2 L bytes: the Key
#include "store/ofx.h"

#include <algorithm>

const OwnFileInfo_T OfxAccountFile = {"DATA.DIR/OFXACCT.DAT", 19, 1};

namespace {

struct Pick_T {
    uint8_t Account;
    std::string Key;
};

std::vector<Pick_T> Load_Picks()
{
    std::vector<Pick_T> Out;
    std::vector<uint8_t> B;
    if (Own_File_Read(OfxAccountFile, B) != OWN_OK || B.size() < 2)
        return Out;
    const uint16_t N = Own_Get16(B.data());
    size_t P = 2;
    for (uint16_t I = 0; I < N && P + 2 <= B.size(); ++I) {
        const size_t L = B[P + 1];
        if (P + 2 + L > B.size())
            break;
        Out.push_back({B[P], std::string(reinterpret_cast<const char *>(&B[P + 2]), L)});
        P += 2 + L;
    }
    return Out;
}

}  // namespace

std::string Ofx_Chosen_Account(uint8_t Account)
{
    for (const Pick_T &K : Load_Picks())
        if (K.Account == Account)
            return K.Key;
    return "";
}

void Ofx_Keep_Chosen_Account(AllFiles_T &AllFiles, uint8_t Account, const std::string &Key)
{
    if (Key.size() > 255 || Ofx_Chosen_Account(Account) == Key)
        return;
    std::vector<Pick_T> Picks = Load_Picks();
    Picks.erase(std::remove_if(Picks.begin(), Picks.end(), [Account](const Pick_T &K) { return K.Account == Account; }),
                Picks.end());
    Picks.push_back({Account, Key});
    std::vector<uint8_t> B;
    Own_Put16(B, static_cast<uint16_t>(Picks.size()));
    for (const Pick_T &K : Picks) {
        B.push_back(K.Account);
        B.push_back(static_cast<uint8_t>(K.Key.size()));
        B.insert(B.end(), K.Key.begin(), K.Key.end());
    }
    Own_File_Write(AllFiles, OfxAccountFile, B);
}
