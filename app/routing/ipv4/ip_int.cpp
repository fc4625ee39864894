// The IPv4 interface words other modules read.
#include <array>

#include "ip.h"

namespace {

constexpr uint32_t IP_LOCAL_INT_MAX = 15;
std::array<bool, IP_LOCAL_INT_MAX + 1> localInts_f{};

}  // namespace

uint32_t ipLogIntExtraCount_g = 0;

uint32_t ipLocalIntExists(uint32_t n)
{
    return n >= 1 && n <= IP_LOCAL_INT_MAX && localInts_f[n] ? 1 : 0;
}

void ipLocalIntSet(uint32_t n, bool exists)
{
    if (n >= 1 && n <= IP_LOCAL_INT_MAX) {
        localInts_f[n] = exists;
    }
}

uint32_t ipAddressIsLocalInterface(uint32_t)
{
    return 0;
}
