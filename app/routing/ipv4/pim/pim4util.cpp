// Small helpers of PIM's files: address order, random numbers and delays.
#include "pim4int.h"
#include "scr.h"
#include "utlrandom.h"

namespace {

constexpr uint32_t HELLO_START_MAX_f = 50;
constexpr uint32_t HELLO_BOOT_MIN_f = 80;
constexpr uint32_t HELLO_BOOT_MAX_f = 99;

}  // namespace

int32_t pim4AddressCompare(uint32_t a, uint32_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

uint32_t pim4Random32()
{
    uint8_t bytes[4];
    utlRandomBytesGet(bytes, sizeof bytes);
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

uint32_t pim4RandomTicks(uint32_t low, uint32_t high)
{
    return low + pim4Random32() % (high - low + 1);
}

uint32_t pim4HelloStartTicks()
{
    return scrBootConfigActive_g != 0 ? pim4RandomTicks(HELLO_BOOT_MIN_f, HELLO_BOOT_MAX_f)
                                      : pim4RandomTicks(1, HELLO_START_MAX_f);
}
