// The kernel's bitwise CRC-32.
#include "utl_crc.h"

namespace {

constexpr uint32_t UTL_CRC32_POLYNOMIAL = 0xEDB88320;
constexpr uint32_t UTL_CRC32_BITS_PER_BYTE = 8;

}  // namespace

// One bit at a time, without a table: the byte goes into the register's
// low bits at once (each step looks only at the lowest bit, and the byte's
// bits reach it in the same order as shifted in one by one), and the
// polynomial is taken by a mask of the low bit rather than a branch, so the
// loop runs without mispredicted jumps on the long runs (journal sectors)
// as well as on the few bytes of the check words.
void UtlCrc32Update(uint32_t *crc, const uint8_t *bytes, uint32_t length)
{
    uint32_t value = *crc;
    for (uint32_t index = 0; index < length; ++index) {
        value ^= bytes[index];
        for (uint32_t bit = 0; bit < UTL_CRC32_BITS_PER_BYTE; ++bit)
            value = (value >> 1) ^ (UTL_CRC32_POLYNOMIAL & (0u - (value & 1)));
    }
    *crc = value;
}

uint32_t UtlCrc32(const uint8_t *bytes, uint32_t length)
{
    uint32_t crc = UTL_CRC32_INITIAL;
    UtlCrc32Update(&crc, bytes, length);
    return crc;
}
