// Bit sets by index (a peer's index, 255 the router): bit n is bit n mod 8
// of byte n / 8, from the least significant bit.
#include "bgpupdt.h"

#include <cstring>

namespace {

uint8_t maskOf_f(uint32_t n) { return static_cast<uint8_t>(1u << (n % 8)); }

}  // namespace

uint32_t bgpUpdtBitTest(const uint8_t *bytes, uint32_t n) { return (bytes[n / 8] & maskOf_f(n)) != 0 ? 1 : 0; }

void bgpUpdtBitSet(uint8_t *bytes, uint32_t n) { bytes[n / 8] |= maskOf_f(n); }

void bgpUpdtBitClear(uint8_t *bytes, uint32_t n) { bytes[n / 8] &= static_cast<uint8_t>(~maskOf_f(n)); }

void bgpUpdtBitsClear(uint8_t *bytes, uint32_t count) { std::memset(bytes, 0, count); }

void bgpUpdtBitsSet(uint8_t *bytes, uint32_t count) { std::memset(bytes, 0xFF, count); }

uint32_t bgpUpdtBitsTest(const uint8_t *bytes, uint32_t count, uint32_t mode)
{
    bool all = true;
    bool any = false;
    for (uint32_t i = 0; i < count; ++i) {
        all = all && bytes[i] == 0xFF;
        any = any || bytes[i] != 0;
    }
    switch (mode) {
    case BGP_BITS_ALL:
        return all ? 1 : 0;
    case BGP_BITS_NONE:
        return any ? 0 : 1;
    case BGP_BITS_NOT_ALL:
        return all ? 0 : 1;
    case BGP_BITS_ANY:
        return any ? 1 : 0;
    default:
        return 0;
    }
}
