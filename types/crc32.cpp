// CRC-32, table-driven, eight bytes at a time (backups read whole data
// sets through it).
#include "types/crc32.h"

namespace {

struct Table {
    // T[0] is the byte table; T[k][n] is the CRC of byte n followed by k
    // zero bytes, so that eight bytes are folded in with eight lookups.
    uint32_t T[8][256];
    Table()
    {
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            T[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; n++)
            for (int k = 1; k < 8; k++)
                T[k][n] = T[0][T[k - 1][n] & 0xFF] ^ (T[k - 1][n] >> 8);
    }
};

const Table &Crc_Table()
{
    static const Table Tab;
    return Tab;
}

}  // namespace

uint32_t Crc32(const void *Data, size_t Len, uint32_t Crc)
{
    const auto &T = Crc_Table().T;
    const unsigned char *P = static_cast<const unsigned char *>(Data);
    Crc = ~Crc;
    for (; Len >= 8; Len -= 8, P += 8) {
        // The bytes are taken one by one, so the order is the same on any
        // machine.
        const uint32_t Lo = Crc ^ (uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24);
        Crc = T[7][Lo & 0xFF] ^ T[6][(Lo >> 8) & 0xFF] ^ T[5][(Lo >> 16) & 0xFF] ^ T[4][Lo >> 24] ^ T[3][P[4]] ^
              T[2][P[5]] ^ T[1][P[6]] ^ T[0][P[7]];
    }
    for (; Len > 0; Len--, P++)
        Crc = T[0][(Crc ^ *P) & 0xFF] ^ (Crc >> 8);
    return ~Crc;
}
