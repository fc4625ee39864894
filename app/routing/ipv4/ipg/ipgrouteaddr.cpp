// Address helpers of the routing protocols: subnets, classful networks and
// the checks of a network and its mask.
#include "ipgip.h"
#include "ipgroute.h"
#include "ipgutl.h"

uint32_t ipAddrInSubnet(uint32_t addr, uint32_t net, uint32_t mask) { return (addr & mask) == net ? 1 : 0; }

uint32_t ipAddrNaturalNetwork(uint32_t addr, uint32_t *mask, uint32_t useInterface)
{
    const uint32_t natural = ipNaturalMask(&addr);
    const uint32_t network = addr & natural;
    *mask = natural;
    if (useInterface == 0 || addr == 0)
        return network;
    for (const ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next) {
        if (logInt->address != 0 && (logInt->address & natural) == network) {
            *mask = logInt->mask;
            break;
        }
    }
    return network;
}

uint32_t ipAddrIsNatural(uint32_t addr)
{
    uint32_t mask = 0;
    return ipAddrNaturalNetwork(addr, &mask, 0) == addr ? 1 : 0;
}

uint32_t ipAddrNetworkValid(uint32_t addr, uint32_t *mask, uint32_t useNatural)
{
    if (useNatural != 0)
        *mask = ipNaturalMask(&addr);
    const uint32_t value = *mask;
    // A run of ones from the top bit: its complement is a run of ones from
    // the bottom, one less than a power of two.
    const uint32_t hostBits = ~value;
    if ((hostBits & (hostBits + 1)) != 0)
        return 0;
    if (addr == 0)
        return value == 0 ? 1 : 0;
    return (addr & hostBits) == 0 ? 1 : 0;
}
