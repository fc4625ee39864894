// The minimal standard pseudo-random generator: seed := seed x 16807 modulo
// 2^31 - 1, computed without division (the product is split at 16 bits and
// the bits above 31 are folded back in); its start-up seed; and the 64-bit
// word arithmetic helpers.
#include <cstdlib>
#include <cstring>

#include "sys.h"
#include "utldate.h"

namespace {

constexpr uint32_t MULTIPLIER = 16807;
constexpr uint32_t MODULUS = 0x7FFFFFFF;
constexpr size_t SERIAL_WORD_OFFSET = 2;  // the third character
constexpr uint32_t SEED_TIME_FACTOR = 5;

uint32_t seed_f = SYS_RANDOM_FALLBACK_SEED;

uint32_t Fold(uint32_t value)
{
    return value > MODULUS ? (value & MODULUS) + 1 : value;
}

uint32_t NextSeed(uint32_t seed)
{
    const uint32_t low = MULTIPLIER * (seed & 0xFFFF);
    const uint32_t high = MULTIPLIER * (seed >> 16);
    uint32_t next = Fold(low + ((high & 0x7FFF) << 16));
    next = Fold(next + (high >> 15));
    return next;
}

uint32_t SerialWord(const char *serial)
{
    if (serial == nullptr || std::strlen(serial) < SERIAL_WORD_OFFSET + 4)
        return SYS_RANDOM_FALLBACK_SEED;
    uint32_t word = 0;
    for (size_t i = 0; i < 4; i++)
        word = word << 8 | static_cast<uint8_t>(serial[SERIAL_WORD_OFFSET + i]);
    return word;
}

}  // namespace

void sysRandomSeedSet(uint32_t seed)
{
    seed_f = seed % MODULUS == 0 ? SYS_RANDOM_FALLBACK_SEED : seed % MODULUS;
}

uint32_t sysRandomGet(uint32_t n)
{
    seed_f = NextSeed(seed_f);
    // n + 1 in 64 bits: for n = 0xFFFFFFFF it is 2^32, not a division by 0.
    return static_cast<uint32_t>(uint64_t{seed_f} % (uint64_t{n} + 1));
}

uint32_t sysRandomSeedCompute(const char *serial, const utlDateTimeT *now)
{
    const uint32_t date = uint32_t{now->second} << 24 | uint32_t{now->month} << 16 | uint32_t{now->day} << 8 |
                          uint32_t{now->year};
    const uint32_t seconds = (uint32_t{now->hour} * 60 + now->minute) * 60 + date;
    return SerialWord(serial) + SEED_TIME_FACTOR * seconds;
}

uint32_t sysRandomSeed()
{
    utlDateTimeT now{};
    rtcDateTimeGet(&now);
    const uint32_t seed = sysRandomSeedCompute(nullptr, &now);
    sysRandomSeedSet(seed);
    std::srand(seed);
    return seed;
}

uint64_t sysMultiply32(uint32_t a, uint32_t b)
{
    return uint64_t{a} * b;
}

bool sysDivide64(uint32_t high, uint32_t low, uint32_t divisor, uint32_t *quotientLow, uint32_t *remainder)
{
    if (divisor == 0 || quotientLow == nullptr || remainder == nullptr)
        return false;
    const uint64_t dividend = uint64_t{high} << 32 | low;
    *quotientLow = static_cast<uint32_t>(dividend / divisor);
    *remainder = static_cast<uint32_t>(dividend % divisor);
    return true;
}
