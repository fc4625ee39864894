// Questions about the router's own addresses, over the logical interfaces.
#include "ipgip.h"
#include "ipgutl.h"

namespace {

uint32_t hasAddress_f(ipLogIntT *logInt, uintptr_t address, uintptr_t)
{
    return logInt->address == address ? 1 : 0;
}

uint32_t hasAnyAddress_f(ipLogIntT *logInt, uintptr_t, uintptr_t)
{
    return logInt->address != 0 ? 1 : 0;
}

// The address is the logical interface's own, its subnet's or its subnet broadcast.
uint32_t claims_f(ipLogIntT *logInt, uintptr_t address, uintptr_t)
{
    const uint32_t network = logInt->address & logInt->mask;
    return address == logInt->address || address == network || address == (network + ~logInt->mask) ? 1 : 0;
}

}  // namespace

uint32_t ipAddressIsOwn(uint32_t address)
{
    return ipLogIntFind(hasAddress_f, address, 0) != nullptr ? 1 : 0;
}

uint32_t ipFirstAddressGet()
{
    const ipLogIntT *logInt = ipLogIntFind(hasAnyAddress_f, 0, 0);
    return logInt != nullptr ? logInt->address : 0;
}

uint32_t ipAddressIsForeign(const uint32_t *address)
{
    return ipLogIntFind(claims_f, *address, 0) == nullptr ? 1 : 0;
}
