// The expiries of a peer's timers: each raises its FSM event, the restart
// timer only while the active connection is Idle; restarting a timer from
// the peer's current times; and the event of a TCP connection that closed.
#include "bgpint.h"

// The hold time does not run out while data BGP has not read yet fills the
// receive window: the peer's KEEPALIVEs may be among it. The timer starts
// again from its own timeout, which before the OPEN exchange is not the
// negotiated hold time (none is negotiated yet: it would expire at once).
void bgpPeerHoldTimeOut(uintptr_t argument)
{
    auto *conn = reinterpret_cast<bgpConnT *>(argument);
    if (bgpTcpReceiveWindowFull(conn) != 0) {
        bgpTracePrint("bgpPeerHoldTimeOut: Restart Timer.  connPt=%x\r\n", bgpTracePointer(conn), 8u);
        utlTimerStart(&conn->holdTimer);
        return;
    }
    bgpTracePrint("bgpPeerHoldTimeOut: Timer Expired.  connPt=%x\r\n", bgpTracePointer(conn), 8u);
    bgpFsmQueueEvent(conn, BGP_EV_HOLD_TMR_EXP);
}

// The attempt still pending is given up before the retry.
void bgpPeerConnectRetryTimeOut(uintptr_t argument)
{
    auto *conn = reinterpret_cast<bgpConnT *>(argument);
    bgpTracePrint("bgpPeerConnectRetryTimeOut: connPt=%x\r\n", bgpTracePointer(conn), 8u);
    bgpTcpClose(conn);
    bgpFsmQueueEvent(conn, BGP_EV_CONNECT_RETRY_TMR_EXP);
}

void bgpPeerGenerateTransportCloseEvent(bgpConnT *conn)
{
    bgpFsmQueueEvent(conn, conn->state == BGP_STATE_CONNECT ? BGP_EV_TRANSPORT_OPEN_FAIL : BGP_EV_TRANSPORT_CLOSED);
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

void bgpPeerRestartTimer(bgpConnT *conn, uint32_t timer)
{
    const bgpPeerT *peer = conn->peer;
    switch (timer) {
    case BGP_TIMER_HOLD:
        utlTimerStop(&conn->holdTimer);
        utlTimerTimeoutSet(&conn->holdTimer, peer->negotiatedHoldTime * 10);
        utlTimerStart(&conn->holdTimer);
        break;
    case BGP_TIMER_CONNECT_RETRY:
        // The passive connection never retries; 0 disables retrying.
        if (conn->connectionType != BGP_CONN_ACTIVE || peer->config.policy->connectRetry == 0)
            break;
        utlTimerStop(&conn->connectRetryTimer);
        utlTimerTimeoutSet(&conn->connectRetryTimer, peer->config.policy->connectRetry * 10);
        utlTimerStart(&conn->connectRetryTimer);
        break;
    case BGP_TIMER_KEEPALIVE:
        utlTimerStop(&conn->keepAliveTimer);
        utlTimerTimeoutSet(&conn->keepAliveTimer, peer->negotiatedKeepAlive * 10);
        utlTimerStart(&conn->keepAliveTimer);
        break;
    default: break;
    }
}
