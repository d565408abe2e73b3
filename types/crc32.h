// CRC-32 (the polynomial of zip and PNG) of a byte range.
#ifndef PENWICK_TYPES_CRC32_H
#define PENWICK_TYPES_CRC32_H

#include <cstddef>
#include <cstdint>

// The CRC-32 of Len bytes at Data, continuing from Crc (0 to start).
uint32_t Crc32(const void *Data, size_t Len, uint32_t Crc = 0);

#endif
