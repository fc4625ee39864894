// The choice of a source address over the logical interfaces and routes.
#include "ipgsrcaddr.h"

#include "ipgip.h"
#include "ipgroute.h"
#include "ipgutl.h"

uint32_t ipAddressIsLocalIntAddress(uint32_t address)
{
    return address != 0 && ipLocalIntAddressExists(address) != 0 ? 1 : 0;
}

uint32_t ipSourceAddressGet(uint32_t destination, uint32_t tos, uint32_t *source)
{
    if (destination != 0 && ipAddressIsOwn(destination) != 0) {
        *source = destination;
        return 1;
    }
    if (const ipRouteT *route = ipRouteLookup(destination, tos & 0xFF, 0); route != nullptr) {
        const ipLogIntT *logInt = ipLogIntGet(route->ipIntIndex, route->logIntNumber);
        if (logInt != nullptr && logInt->address != 0) {
            *source = logInt->address;
            return 1;
        }
    }
    const uint32_t first = ipFirstAddressGet();
    if (first == 0)
        return 0;
    *source = first;
    return 1;
}
