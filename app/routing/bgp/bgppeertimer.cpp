// The expiries of a peer's timers: each raises its FSM event, the restart
// timer only while the active connection is Idle.
#include "bgpint.h"

void bgpPeerHoldTimeOut(uintptr_t conn)
{
    bgpFsmQueueEvent(reinterpret_cast<bgpConnT *>(conn), BGP_EV_HOLD_TMR_EXP);
}

void bgpPeerConnectRetryTimeOut(uintptr_t conn)
{
    bgpFsmQueueEvent(reinterpret_cast<bgpConnT *>(conn), BGP_EV_CONNECT_RETRY_TMR_EXP);
}

void bgpPeerKeepAliveTimeOut(uintptr_t conn)
{
    bgpFsmQueueEvent(reinterpret_cast<bgpConnT *>(conn), BGP_EV_KEEP_ALIVE_TMR_EXP);
}

void bgpPeerRestartTimeOut(uintptr_t argument)
{
    auto *peer = reinterpret_cast<bgpPeerT *>(argument);
    if (peer->active.state != BGP_STATE_IDLE)
        return;
    bgpFsmQueueEvent(&peer->active, BGP_EV_START);
    bgpFsmQueueEvent(&peer->passive, BGP_EV_START);
}
