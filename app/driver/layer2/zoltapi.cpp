// The ring protection protocol as the switch layer reaches it.
#include "layer2.h"

#include "mono.h"

void zoltApiRxPktPort(switchPktT *packet, absPortNumT)
{
    monoAppBufferChainFree(packet);
}
