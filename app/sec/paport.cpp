// Port access as the switch layer reaches it.
#include "pa.h"

uint32_t paPortPacketAllowed(uint32_t, uint32_t, const uint8_t *, const uint8_t *, uint32_t, const switchPktT *)
{
    return 1;
}

uint32_t paPortAuthActive()
{
    return 0;
}

uint32_t paPortLinkChanges_g = 0;

void paPortLinkChange(uint32_t, uint32_t)
{
    ++paPortLinkChanges_g;
}
