// The router's own IPv4 addresses and the choice of a source address.
#include "ipgsrcaddr.h"

#include "ipgip.h"

uint32_t ipSourceAddressGet(uint32_t destination, uint32_t tos, uint32_t *source)
{
    (void)tos;
    if (ipAddressPtIsOwn(&destination) != 0) {
        *source = destination;
        return 1;
    }
    if (const ipLogIntT *match = ipLogIntMatch(destination); match != nullptr && match->address != 0) {
        *source = match->address;
        return 1;
    }
    const ipLogIntT *local = nullptr;
    for (const ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next) {
        if (logInt->address == 0)
            continue;
        if (logInt->ipInt != nullptr && logInt->ipInt->index != IP_INT_LOCAL_INDEX) {
            *source = logInt->address;
            return 1;
        }
        if (local == nullptr)
            local = logInt;
    }
    if (local == nullptr)
        return 0;
    *source = local->address;
    return 1;
}
