// The CRC-32 of the flash journal, by table: the same value as the kernel's
// bitwise CRC-32 (reflected polynomial 0xEDB88320, register started by the
// caller, no final complement), eight bytes a step. The journal runs it over
// whole flash blocks at every rewrite, where a bit at a time would cost more
// than programming the block.
#pragma once

#include <cstdint>

// Runs the caller's register over length bytes, in place; a register carried
// from piece to piece gives the same value as one update over the whole.
void fatCrc32Update(uint32_t *crc, const uint8_t *bytes, uint32_t length);
