// The relay's destinations: up to 50 server addresses in slots, 0 marking
// a free slot.
#include "bootpint.h"

uint32_t bootpRelayDestAdd(uint32_t address)
{
    if (bootp_g.destinationCount >= BOOTP_DESTINATION_MAX)
        return BOOTP_TOO_MANY_DESTINATIONS;
    uint32_t *free = nullptr;
    for (uint32_t &slot : bootp_g.relayDestinations) {
        if (slot == address)
            return BOOTP_DESTINATION_EXISTS;
        if (slot == 0 && free == nullptr)
            free = &slot;
    }
    if (free == nullptr)
        return BOOTP_TOO_MANY_DESTINATIONS;
    *free = address;
    ++bootp_g.destinationCount;
    return BOOTP_OK;
}

uint32_t bootpRelayDestDelete(uint32_t address)
{
    for (uint32_t &slot : bootp_g.relayDestinations) {
        if (slot != address)
            continue;
        // 0.0.0.0 matches the first free slot and changes nothing.
        slot = 0;
        if (address != 0)
            --bootp_g.destinationCount;
        return BOOTP_OK;
    }
    return BOOTP_NO_SUCH_DESTINATION;
}

uint32_t bootpRelayIsDestination(uint32_t address)
{
    if (address == 0)
        return 0;
    for (const uint32_t slot : bootp_g.relayDestinations) {
        if (slot == address)
            return 1;
    }
    return 0;
}
