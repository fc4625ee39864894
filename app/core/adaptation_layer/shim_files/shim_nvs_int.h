// The NVS store's own helpers: the big-endian 16-bit words of its headers.
#pragma once

#include <cstdint>

inline uint16_t nvsGet16(const uint8_t *bytes)
{
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

inline void nvsPut16(uint8_t *bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}
