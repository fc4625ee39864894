// The kernel's bitwise CRC-32.
#include "utl_crc.h"

namespace {

constexpr uint32_t UTL_CRC32_POLYNOMIAL = 0xEDB88320;
constexpr uint32_t UTL_CRC32_BITS_PER_BYTE = 8;

}  // namespace

void UtlCrc32Update(uint32_t *crc, const uint8_t *bytes, uint32_t length)
{
    uint32_t value = *crc;
    for (uint32_t index = 0; index < length; ++index) {
        uint32_t byte = bytes[index];
        for (uint32_t bit = 0; bit < UTL_CRC32_BITS_PER_BYTE; ++bit) {
            const BOOL low = ((value ^ byte) & 1) != 0;
            value >>= 1;
            if (low)
                value ^= UTL_CRC32_POLYNOMIAL;
            byte >>= 1;
        }
    }
    *crc = value;
}

uint32_t UtlCrc32(const uint8_t *bytes, uint32_t length)
{
    uint32_t crc = UTL_CRC32_INITIAL;
    UtlCrc32Update(&crc, bytes, length);
    return crc;
}
