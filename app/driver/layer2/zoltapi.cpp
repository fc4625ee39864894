// The ring protection protocol as the switch layer reaches it.
#include "layer2.h"

#include "mono.h"

void zoltApiRxPktPort(switchPktT *packet, absPortNumT)
{
    monoAppBufferChainFree(packet);
}

uint32_t zoltApiIsRingPort(absPortNumT)
{
    return 0;
}

uint32_t zoltApiPortBlockedForVlan(absPortNumT, uint32_t)
{
    return 0;
}
