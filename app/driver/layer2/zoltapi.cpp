// The ring protection protocol as the switch layer reaches it.
#include "layer2.h"

#include "mono.h"

void zoltApiRxPktPort(switchPktT *packet, absPortNumT)
{
    monoAppBufferChainFree(packet);
}

zoltApiStateT zoltApiState_g{};

uint32_t zoltApiIsRingPort(absPortNumT port)
{
    return switchPortMapIsMember(&zoltApiState_g.ringPorts, port) != 0 ? 1 : 0;
}

uint32_t zoltApiPortBlockedForVlan(absPortNumT port, uint32_t vid)
{
    return vid == zoltApiState_g.blockedVid && switchPortMapIsMember(&zoltApiState_g.blocked, port) != 0 ? 1 : 0;
}
