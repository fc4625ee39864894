// Link aggregation as the switch layer reaches it.
#include "layer2.h"

#include "mono.h"

void lacpApiRxPkt(switchPktT *packet, absPortNumT)
{
    monoAppBufferChainFree(packet);
}

uint32_t lacpApiLacpEnabledGet()
{
    return 0;
}

uint32_t lacpApiPortManagedByLacpGet(const switchPortT *)
{
    return 0;
}

uint32_t lacpApiPortCollectingGet(absPortNumT)
{
    return 1;
}
