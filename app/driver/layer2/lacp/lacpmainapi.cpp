// Link aggregation as the switch layer reaches it.
#include "lacp.h"

#include "mono.h"

void lacpApiRxPkt(switchPktT *packet, absPortNumT)
{
    monoAppBufferChainFree(packet);
}

uint32_t lacpApiLacpEnabledGet()
{
    return lacpApiState_g.enabled;
}

uint32_t lacpApiPortManagedByLacpGet(const switchPortT *port)
{
    return port != nullptr && switchPortMapIsMember(&lacpApiState_g.managed, port->absPort) != 0 ? 1 : 0;
}

uint32_t lacpApiPortCollectingGet(absPortNumT)
{
    return 1;
}

lacpApiStateT lacpApiState_g{};

void lacpApiDisablePortTrunkingAbility(absPortNumT port)
{
    switchPortMapAddPort(&lacpApiState_g.noTrunking, port);
    ++lacpApiState_g.disables;
}

void lacpApiEnablePortTrunkingAbility(absPortNumT port)
{
    switchPortMapRemovePort(&lacpApiState_g.noTrunking, port);
    ++lacpApiState_g.enables;
}

void lacpApiKeyChanged(absPortNumT)
{
    ++lacpApiState_g.keyChanges;
}

void lacpApiToggleIsMirror(absPortNumT, uint32_t) {}

void lacpApiTrunkDestroyed() {}

uint32_t lacpApiThrashActionGet()
{
    return lacpApiState_g.thrashAction;
}
