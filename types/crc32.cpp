// CRC-32, table-driven, one byte at a time.
#include "types/crc32.h"

namespace {

// Builds a table of 256 remainders once, on first use, then folds each input byte through it into
// the running checksum.
struct Table {
    uint32_t T[256];
    Table()
    {
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            T[n] = c;
        }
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
    const uint32_t *T = Crc_Table().T;
    const unsigned char *P = static_cast<const unsigned char *>(Data);
    // Undoes the last call's final inversion, so blocks passed in order give the checksum of the
    // whole.
    Crc = ~Crc;
    for (size_t i = 0; i < Len; i++)
        Crc = T[(Crc ^ P[i]) & 0xFF] ^ (Crc >> 8);
    return ~Crc;
}
