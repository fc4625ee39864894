// The STAC packets' XOR8 check, a 32-bit word at a time.
#include <cstring>

#include "encostac.h"

uint8_t encoStacXor8(const uint8_t *data, uint32_t length)
{
    uint32_t lanes = 0;
    uint32_t index = 0;
    // Bytes before the first aligned word one at a time, then whole words,
    // then the bytes after the last whole word; the lanes fold at the end.
    while (index < length && (reinterpret_cast<uintptr_t>(data + index) & 3) != 0)
        lanes ^= data[index++];
    for (; index + 4 <= length; index += 4) {
        uint32_t word;
        std::memcpy(&word, data + index, sizeof word);
        lanes ^= word;
    }
    for (; index < length; ++index)
        lanes ^= data[index];
    lanes ^= lanes >> 16;
    lanes ^= lanes >> 8;
    return static_cast<uint8_t>(0xFF ^ (lanes & 0xFF));
}
