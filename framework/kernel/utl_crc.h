// The kernel's CRC-32: the reflected CRC of IEEE 802.3 (polynomial
// 0xEDB88320), computed one bit at a time without a table, started at
// 0xFFFFFFFF and NOT complemented at the end. Boot information, the fallback
// image and the hardware database store their check words in this form.
#pragma once

#include "utl_types.h"

inline constexpr uint32_t UTL_CRC32_INITIAL = 0xFFFFFFFF;

// Runs the caller's register over length bytes, in place. A register carried
// from piece to piece gives the same value as one update over the whole.
void UtlCrc32Update(uint32_t *crc, const uint8_t *bytes, uint32_t length);

// The CRC of a buffer: the register started at UTL_CRC32_INITIAL and updated
// over the bytes (0xFFFFFFFF for an empty buffer).
uint32_t UtlCrc32(const uint8_t *bytes, uint32_t length);
