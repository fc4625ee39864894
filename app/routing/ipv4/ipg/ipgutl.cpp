// The Internet checksum and the mask and address-range arithmetic.
#include "ipgutl.h"

#include "mono.h"

namespace {

constexpr uint32_t IP_HEADER_BYTES = 20;

uint32_t Word32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Adds a 32-bit word to a one's-complement sum with end-around carry.
uint32_t AddCarry(uint32_t sum, uint32_t word)
{
    const uint64_t total = static_cast<uint64_t>(sum) + word;
    return static_cast<uint32_t>(total) + static_cast<uint32_t>(total >> 32);
}

struct RangeT {
    uint32_t low;
    uint32_t high;
};

RangeT Range(uint32_t address, uint32_t mask)
{
    const uint32_t low = address & mask;
    return {low, low + ~mask};
}

bool Within(uint32_t value, RangeT range)
{
    return value >= range.low && value <= range.high;
}

}  // namespace

uint16_t ipChecksum(const uint8_t *buffer, uint32_t length)
{
    uint32_t sum = 0;
    if (length == IP_HEADER_BYTES) {
        sum = AddCarry(AddCarry(AddCarry(AddCarry(Word32(buffer), Word32(buffer + 4)), Word32(buffer + 8)),
                                Word32(buffer + 12)),
                       Word32(buffer + 16));
    } else {
        const uint32_t words = length / 4;
        for (uint32_t i = 0; i < words; ++i) {
            sum = AddCarry(sum, Word32(buffer + 4 * i));
        }
        const uint8_t *rest = buffer + 4 * words;
        if ((length & 2) != 0) {
            sum = AddCarry(sum, static_cast<uint32_t>(rest[0]) << 8 | rest[1]);
            rest += 2;
        }
        if ((length & 1) != 0) {
            sum = AddCarry(sum, static_cast<uint32_t>(rest[0]) << 8);
        }
    }
    uint32_t folded = (sum & 0xFFFF) + (sum >> 16);
    folded = (folded & 0xFFFF) + (folded >> 16);
    return static_cast<uint16_t>(~folded);
}

void ipChecksumAdjust(uint16_t *field, uint32_t decrease)
{
    int32_t x = static_cast<int32_t>(static_cast<uint16_t>(~*field)) - static_cast<int32_t>(decrease);
    if (x <= 0) {
        x -= 1;  // end-around borrow
    }
    *field = static_cast<uint16_t>(~static_cast<uint32_t>(x));
}

uint32_t ipMaskIsValid(uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    const uint32_t inverted = ~mask;  // the zero bits, contiguous from bit 0 when valid
    return (inverted & (inverted + 1)) == 0 ? 1 : 0;
}

uint32_t ipAddrMatchWildcard(uint32_t pattern, uint32_t value, uint32_t zeroMeansZero)
{
    if (zeroMeansZero != 0 && pattern == 0) {
        return value == 0 ? 1 : 0;
    }
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t p = pattern >> shift & 0xFF;
        if (p != 0 && p != (value >> shift & 0xFF)) {
            return 0;
        }
    }
    return 1;
}

uint32_t ipRangesOverlap(const uint32_t *address1, const uint32_t *mask1, const uint32_t *address2,
                         const uint32_t *mask2)
{
    if (address1 == nullptr || mask1 == nullptr || address2 == nullptr || mask2 == nullptr) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "ipgutl", __LINE__);
        return 0;
    }
    const RangeT one = Range(*address1, *mask1);
    const RangeT two = Range(*address2, *mask2);
    return Within(one.low, two) || Within(one.high, two) || Within(two.low, one) || Within(two.high, one) ? 1 : 0;
}

uint32_t ipNetworkContains(const uint32_t *address1, const uint32_t *mask1, const uint32_t *address2,
                           const uint32_t *mask2)
{
    const RangeT one = Range(*address1, *mask1);
    const RangeT two = Range(*address2, *mask2);
    return two.low >= one.low && two.high <= one.high ? 1 : 0;
}

uint32_t ipNaturalMask(const uint32_t *address)
{
    if (*address == 0) {
        return 0;
    }
    if ((*address & 0x80000000) == 0) {
        return 0xFF000000;
    }
    if ((*address & 0x40000000) == 0) {
        return 0xFFFF0000;
    }
    return 0xFFFFFF00;
}
