// The expiries of a peer's timers: each raises its FSM event, the restart
// timer only while the active connection is Idle; restarting a timer from
// the peer's current times; and the event of a TCP connection that closed.
#include "bgpint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t BGP_DEBUG_STATE_f = 0x1;
// The timer names follow the event names in their table.
constexpr uint32_t BGP_TIMER_NAMES_f = 18;

}  // namespace

// The hold time does not run out while data BGP has not read yet fills the
// receive window, nor while BGP is backed off: the peer's KEEPALIVEs may be
// among what waits. The timer starts again from its own timeout, which
// before the OPEN exchange is not the negotiated hold time (none is
// negotiated yet: it would expire at once).
void bgpPeerHoldTimeOut(uintptr_t argument)
{
    auto *conn = reinterpret_cast<bgpConnT *>(argument);
    if (bgpTcpReceiveWindowFull(conn) != 0 || bgpGlobal_g.backOffState == BGP_BACKOFF_BACKED_OFF) {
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
    bgpPeerTracePrint(conn->peer, "bgpPeerGenerateTransportCloseEvent: connPt=%x\r\n", bgpTracePointer(conn), 8u);
    bgpTraceDepthT depth;
    bgpFsmQueueEvent(conn, conn->state == BGP_STATE_CONNECT ? BGP_EV_TRANSPORT_OPEN_FAIL : BGP_EV_TRANSPORT_CLOSED);
}

void bgpPeerKeepAliveTimeOut(uintptr_t argument)
{
    auto *conn = reinterpret_cast<bgpConnT *>(argument);
    bgpTracePrint("bgpPeerKeepAliveTimeOut: connPt=%x\r\n", bgpTracePointer(conn), 8u);
    bgpTraceDepthT depth;
    bgpFsmQueueEvent(conn, BGP_EV_KEEP_ALIVE_TMR_EXP);
}

// Short state names of the restart's debug line.
constexpr const char *SHORT_STATE_NAMES_f[] = {"Idle ", "Conn ", "Activ", "OpenS", "OpenC", "Estab"};

const char *shortState_f(uint32_t state) { return state <= BGP_STATE_ESTABLISHED ? SHORT_STATE_NAMES_f[state] : "?"; }

void bgpPeerRestartTimeOut(uintptr_t argument)
{
    auto *peer = reinterpret_cast<bgpPeerT *>(argument);
    bgpTracePrint("bgpPeerRestartTimeOut: peerPt=%x\r\n", bgpTracePointer(peer), 8u);
    bgpTraceDepthT depth;
    utlTimerStop(&peer->restartTimer);
    if (peer->active.state != BGP_STATE_IDLE) {
        if (peer->config.debugOutput != 0 && (peer->config.debugOptions & BGP_DEBUG_STATE_f) != 0)
            utlPrint(peer->config.debugOutput, "bgpPeerRestartTimeOut Error Peer %I Act: %s Pas: %s\r\n",
                     peer->config.address, 0u, shortState_f(peer->active.state), shortState_f(peer->passive.state));
        return;
    }
    bgpFsmQueueEvent(&peer->active, BGP_EV_START);
    bgpFsmQueueEvent(&peer->passive, BGP_EV_START);
}

void bgpPeerRestartTimer(bgpConnT *conn, uint32_t timer)
{
    const bgpPeerT *peer = conn->peer;
    bgpTracePrint("bgpPeerRestartTimer: connPt=%x, timer=%s\r\n", bgpTracePointer(conn), 8u,
                  bgpFsmEventName(BGP_TIMER_NAMES_f + timer));
    bgpTraceDepthT depth;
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
