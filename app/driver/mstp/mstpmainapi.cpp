// MSTP as the spanning tree reaches it while MSTP is not enabled: every
// twin answers "MSTP disabled" and no MSTP tree holds an STP index.
#include "mono.h"
#include "mstp.h"

uint32_t mstpApiMstpEnabledGet()
{
    return 0;
}

uint32_t mstpApiBpduReceive(switchPktT *packet, absPortNumT)
{
    monoAppBufferChainFree(packet);
    return 0;
}

uint32_t mstpApiPortStateGet(uint32_t, absPortNumT)
{
    return 0;
}

uint32_t mstpApiForwardingMapUpdate(uint32_t, absPortNumT, uint32_t)
{
    return 0;
}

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

uint32_t mstpApiStpIndexActiveGet(uint32_t)
{
    return 0;
}

uint32_t mstpApiTreeExists(const char *)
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

uint32_t mstpApiVlanTreeNameGet(uint32_t, char *name)
{
    return mstpTreeNameGet(MSTP_CIST_ID, name);
}

uint32_t mstpApiFirstVlanGet(uint32_t, uint32_t, uint32_t *)
{
    return 0;
}

uint32_t mstpApiTreeStpIndexGet(const char *)
{
    return 0;
}

uint32_t mstpApiPortLinkChange(absPortNumT, uint32_t)
{
    return 0;
}

uint32_t mstpApiPortPathCostUpdate(absPortNumT)
{
    return 0;
}

uint32_t mstpApiTrunkPortUpdate(absPortNumT, uint32_t)
{
    return 0;
}

uint32_t mstpApiTrunkPortDelete(absPortNumT)
{
    return 0;
}

uint32_t mstpApiTreePortsRefresh(const char *)
{
    return 0;
}

uint32_t mstpApiTreePortsVlanMoveRefresh(const char *)
{
    return 0;
}
