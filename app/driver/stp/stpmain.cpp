// Spanning tree as the switch layer reaches it.
#include "stp.h"

#include "mono.h"

void stpRxPkt(switchPktT *packet, absPortNumT)
{
    monoAppBufferChainFree(packet);
}

uint32_t stpVlanForwardingPortMapApply(uint32_t, switchPortMapT *map)
{
    if (stpDefault_g.forwarding == 0)
        switchPortMapClear(map);
    return 1;
}

void stpSwitchInstanceAdd(uint32_t) {}

uint32_t stpPortLearnAllowed(absPortNumT)
{
    return 1;
}

uint32_t stpPortStpNameGet(absPortNumT, uint32_t, char *)
{
    return 0;
}
