// Big-endian fields of wire and media images: a value written at, or read
// from, the first bytes of `at` (2, 4 or 8 of them), most significant byte
// first, whatever the host's byte order. The caller has checked that the
// bytes are there.
#pragma once

#include <cstdint>

inline constexpr void UtlWirePutU16(uint8_t *at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

inline constexpr void UtlWirePutU32(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

inline constexpr void UtlWirePutU64(uint8_t *at, uint64_t value)
{
    UtlWirePutU32(at, static_cast<uint32_t>(value >> 32));
    UtlWirePutU32(at + 4, static_cast<uint32_t>(value));
}

inline constexpr uint16_t UtlWireGetU16(const uint8_t *at)
{
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

inline constexpr uint32_t UtlWireGetU32(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | static_cast<uint32_t>(at[3]);
}

inline constexpr uint64_t UtlWireGetU64(const uint8_t *at)
{
    return static_cast<uint64_t>(UtlWireGetU32(at)) << 32 | UtlWireGetU32(at + 4);
}
