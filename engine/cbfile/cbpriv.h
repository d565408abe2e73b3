// Helpers shared by the sources of the multi-index record file.
#ifndef PENWICK_ENGINE_CBFILE_CBPRIV_H
#define PENWICK_ENGINE_CBFILE_CBPRIV_H

#include <cstdint>

#include "engine/cbfile/cbfile.h"

// True when cbp points at a slot of the open-file table cbb.
bool cb_valid(const cbfile_t *cbp);

// Little-endian 32-bit integers, as record positions stand in keys.
inline void cb_put32(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline uint32_t cb_get32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

#endif
