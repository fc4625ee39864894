// MSTP as the spanning tree reaches it while MSTP is not enabled: every
// twin answers "MSTP disabled" and no MSTP tree holds an STP index.
#include "mono.h"
#include "mstp.h"

uint32_t mstpApiMstpEnabledGet()
{
    return 0;
}

void mstpApiBpduReceive(switchPktT *packet, absPortNumT)
{
    monoAppBufferChainFree(packet);
}

uint32_t mstpApiPortStateGet(uint32_t, absPortNumT)
{
    return 0;
}

void mstpApiForwardingMapUpdate(uint32_t, absPortNumT, uint32_t) {}

uint32_t mstpApiPortForwardingGet(uint32_t, uint32_t, absPortNumT)
{
    return 0;
}

uint32_t mstpApiVlanForwardingPortMapApply(uint32_t, switchPortMapT *)
{
    return 0;
}

uint32_t mstpApiVlanPortForwardingGet(uint32_t, absPortNumT)
{
    return 0;
}

uint32_t mstpApiTreePortForwardingGet(const char *, absPortNumT)
{
    return 0;
}

uint32_t mstpApiTreeEnabledGet(uint32_t)
{
    return 0;
}

uint32_t mstpApiStpIndexIterate(absPortNumT, uint32_t, uint32_t *)
{
    return 0;
}

uint32_t mstpApiTreeNameIterate(absPortNumT, uint32_t, char *)
{
    return 0;
}

uint32_t mstpApiTreePortMemberGet(const char *, absPortNumT)
{
    return 0;
}

uint32_t mstpApiPortActiveGet(absPortNumT)
{
    return 0;
}

uint32_t mstpApiVlanStpIndexGet(uint32_t)
{
    return 0;
}

uint32_t mstpApiTreeNameGet(uint32_t, char *)
{
    return 0;
}

uint32_t mstpApiTreeStpIndexGet(const char *, uint32_t *)
{
    return 0;
}

void mstpApiPortLinkChange(absPortNumT, uint32_t) {}

void mstpApiPortPathCostUpdate(absPortNumT, uint32_t) {}

void mstpApiTrunkPortUpdate(absPortNumT, uint32_t) {}

void mstpApiTrunkPortDelete(absPortNumT) {}

void mstpApiTreePortsRefresh(const char *) {}
