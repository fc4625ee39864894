// The minimal standard pseudo-random generator: seed := seed x 16807 modulo
// 2^31 - 1, computed without division (the product is split at 16 bits and
// the bits above 31 are folded back in).
#include "sys.h"

namespace {

constexpr uint32_t MULTIPLIER = 16807;
constexpr uint32_t MODULUS = 0x7FFFFFFF;
constexpr uint32_t RAW = 0xFFFFFFFF;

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

}  // namespace

void sysRandomSeedSet(uint32_t seed)
{
    seed_f = seed % MODULUS == 0 ? SYS_RANDOM_FALLBACK_SEED : seed % MODULUS;
}

uint32_t sysRandomGet(uint32_t n)
{
    seed_f = NextSeed(seed_f);
    return n == RAW ? seed_f : seed_f % (n + 1);
}
