// The BGP state machine, run per connection: one queued event at a time is
// handed to the handler of the connection's state. The machine sends and
// opens nothing itself; it calls the senders, the transport and the
// release, keeps the derived peer state and restarts a peer that fell back.
#include "bgpint.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "log.h"
#include "sys.h"
#include "utlprint.h"

namespace {

constexpr uint32_t LOG_TYPE_f = 55;
constexpr uint32_t LOG_SUBTYPE_STATE_f = 1;
constexpr uint32_t DEBUG_STATE_f = 0x1;
constexpr uint32_t RESTART_SECONDS_f = BGP_RESTART_TICKS / 10;

constexpr const char *STATE_NAMES_f[] = {"Idle", "Connect", "Active", "Open Sent", "Open Confirm", "Established"};
constexpr const char *EVENT_NAMES_f[] = {
    "START", "STOP", "NOT EXPECTED IP", "MSG HEADER ERR", "OPEN MSG ERR", "OPEN MSG RCV",
    "NOTIFICATION MSG RCV", "KEEP ALIVE MSG RCV", "UPDATE MSG RCV", "UPDATE MSG ERR", "UPDATE MSG SENT",
    "TRANSPORT OPEN FAIL", "TRANSPORT OPEN", "TRANSPORT COLLISION", "TRANSPORT CLOSED", "CONNECT RETRY TMR EXP",
    "HOLD TMR EXP\t", "KEEP ALIVE TMR EXP", "HOLD TIMER", "CONNECT RETRY TIMER", "KEEP ALIVE TIMER", "None"};
constexpr const char *KIND_NAMES_f[] = {"ACTIVE", "PASSIVE"};

bgpConnT *other_f(bgpConnT *conn)
{
    bgpPeerT *peer = conn->peer;
    return conn == &peer->active ? &peer->passive : &peer->active;
}

bool debugState_f(const bgpPeerT *peer)
{
    return peer->config.debugOutput != 0 && (peer->config.debugOptions & DEBUG_STATE_f) != 0;
}

void openFailed_f(const bgpPeerT *peer, const char *line)
{
    if (peer->config.debugOutput != 0)
        utlPrint(peer->config.debugOutput, line);
}

// The peer state: the active connection's, unless the passive one is past
// Active and ahead of it.
uint32_t derived_f(const bgpPeerT *peer)
{
    const uint32_t active = peer->active.state;
    const uint32_t passive = peer->passive.state;
    return passive > BGP_STATE_ACTIVE && passive > active ? passive : active;
}

void mibUpdate_f(bgpPeerT *peer, uint32_t oldState, uint32_t newState)
{
    if (newState == BGP_STATE_IDLE) {
        if (oldState == BGP_STATE_ESTABLISHED)
            peer->establishedSecond = sysUptimeSecondsGet();
        peer->lastUpdateValid = 0;
    } else if (newState == BGP_STATE_ESTABLISHED) {
        ++peer->establishedTransitions;
        peer->establishedSecond = sysUptimeSecondsGet();
        bgpMibTrapSend(peer, BGP_TRAP_ESTABLISHED);
    }
    if (newState < oldState)
        bgpMibTrapSend(peer, BGP_TRAP_BACKWARD_TRANSITION);
}

// A peer with no connection past Active is restarted after a minute,
// unless it was stopped or lost a collision.
void restartCheck_f(bgpConnT *conn, uint32_t event)
{
    bgpPeerT *peer = conn->peer;
    if (conn->state != BGP_STATE_IDLE || peer->active.state != BGP_STATE_IDLE ||
        peer->passive.state > BGP_STATE_ACTIVE)
        return;
    if (event == BGP_EV_STOP) {
        bgpTcpCloseListenSocket(peer);
        return;
    }
    if (event == BGP_EV_TRANSPORT_COLLISION)
        return;
    if (debugState_f(peer))
        utlPrint(peer->config.debugOutput, "Restarting Peer %I in %u seconds\r\n", peer->remoteBgpId, 0u,
                 RESTART_SECONDS_f);
    if (utlTimerIsRunning(&peer->restartTimer) == 0) {
        utlTimerTimeoutSet(&peer->restartTimer, BGP_RESTART_TICKS);
        utlTimerStart(&peer->restartTimer);
    }
}

void notify_f(bgpConnT *conn, uint8_t code, uint8_t subcode)
{
    bgpPeerT *peer = conn->peer;
    peer->errorCode = code;
    peer->errorSubcode = subcode;
    peer->notificationDataLength = 0;
    bgpPeerSendNotificationMsg(conn);
}

// Release, then Idle.
void close_f(bgpConnT *conn, uint32_t event)
{
    bgpPeerReleaseResources(conn);
    bgpFsmChangeState(conn, BGP_STATE_IDLE, event);
}

void openTcp_f(bgpConnT *conn, const char *failedLine)
{
    if (bgpTcpOpen(conn) == 0)
        openFailed_f(conn->peer, failedLine);
}

// TRANSPORT OPEN in Connect or Active: the OPEN goes out and the hold
// timer guards the exchange.
void transportOpen_f(bgpConnT *conn, uint32_t event)
{
    if (conn->connectionType == BGP_CONN_ACTIVE && conn->peer->config.policy->connectRetry != 0)
        utlTimerStop(&conn->connectRetryTimer);
    bgpPeerSendOpenMsg(conn);
    utlTimerStop(&conn->holdTimer);
    utlTimerTimeoutSet(&conn->holdTimer, BGP_HOLD_OPEN_TICKS);
    utlTimerStart(&conn->holdTimer);
    bgpFsmChangeState(conn, BGP_STATE_OPEN_SENT, event);
}

// Every exit from Established.
void leaveEstablished_f(bgpConnT *conn, uint32_t event)
{
    bgpPeerT *peer = conn->peer;
    bgpRibDeleteAllRoutesAdd(peer->index);
    peer->updateFlags |= BGP_UPDATE_PENDING;
    bgpPeerSendUpdateDequeue(peer);
    peer->connInUse = nullptr;
    bgpPeerReleaseResources(conn);
    bgpFsmChangeState(conn, BGP_STATE_IDLE, event);
    bgpProcessSchedule(BGP_PROC_DELETE_ALL_FROM_PEER);
}

void handlerTrace_f(const bgpConnT *conn, const char *handler, uint32_t event)
{
    bgpPeerTracePrint(conn->peer, "%s: connPt=%x event=%s\r\n", handler, bgpTracePointer(conn), 8u,
                      bgpFsmEventName(event));
}

void idleState_f(bgpConnT *conn, uint32_t event)
{
    bgpTracePrint("bgpFsmIdleState: connPt=%x event=%s\r\n", bgpTracePointer(conn), 8u, bgpFsmEventName(event));
    bgpTraceDepthT depth;
    bgpPeerT *peer = conn->peer;
    if (event == BGP_EV_START && conn->connectionType == BGP_CONN_ACTIVE) {
        bgpPeerRestartTimer(conn, BGP_TIMER_CONNECT_RETRY);
        openTcp_f(conn, "bgpFsmIdleState: open socket failed\r\n");
        bgpFsmChangeState(conn, BGP_STATE_CONNECT, event);
    } else if (event == BGP_EV_START) {
        if (peer->listenTcb == nullptr && bgpTcpOpenListenSocket(peer) == 0)
            openFailed_f(peer, "bgpFsmIdleState: open socket failed\r\n");
        bgpFsmChangeState(conn, BGP_STATE_CONNECT, event);
    } else if (event == BGP_EV_STOP && utlTimerIsRunning(&peer->restartTimer) != 0) {
        utlTimerStop(&peer->restartTimer);
    } else if (peer->config.debugOutput != 0) {
        utlPrint(peer->config.debugOutput, "bgpFsmIdleState: unexpected event %s\r\n", bgpFsmEventName(event));
    }
}

// Connect and Active differ only in TRANSPORT OPEN FAIL and in where the
// passive connection's retry expiry leaves it.
void connectState_f(bgpConnT *conn, uint32_t event, bool active)
{
    handlerTrace_f(conn, active ? "bgpFsmActiveState" : "bgpFsmConnectState", event);
    bgpTraceDepthT depth;
    const char *failed =
        active ? "bgpFsmActiveState: open socket failed\r\n" : "bgpFsmConnectState: open socket failed\r\n";
    switch (event) {
    case BGP_EV_START: return;
    case BGP_EV_TRANSPORT_OPEN_FAIL:
        if (active)
            break;
        bgpPeerRestartTimer(conn, BGP_TIMER_CONNECT_RETRY);
        bgpFsmChangeState(conn, BGP_STATE_ACTIVE, event);
        return;
    case BGP_EV_TRANSPORT_OPEN: transportOpen_f(conn, event); return;
    case BGP_EV_CONNECT_RETRY_TMR_EXP:
        if (conn->connectionType != BGP_CONN_ACTIVE)
            return;
        bgpPeerRestartTimer(conn, BGP_TIMER_CONNECT_RETRY);
        openTcp_f(conn, failed);
        bgpFsmChangeState(conn, BGP_STATE_CONNECT, event);
        return;
    default: break;
    }
    close_f(conn, event);
}

// An OPEN accepted while the other connection is in Open Confirm: the
// connection opened by the side with the higher BGP identifier stays (the
// passive one when the peer's is higher, else the active one), which is
// the one the peer keeps too; with equal identifiers the connection that
// received the OPEN goes. True when this one goes on.
bool collisionWon_f(bgpConnT *conn)
{
    bgpConnT *other = other_f(conn);
    if (other->state != BGP_STATE_OPEN_CONFIRM)
        return true;
    const uint32_t local = bgpGlobal_g.routerId;
    const uint32_t remote = conn->peer->remoteBgpId;
    const bgpConnT *kept = local < remote ? &conn->peer->passive : &conn->peer->active;
    if (local != remote && kept == conn) {
        bgpFsmQueueEvent(other, BGP_EV_TRANSPORT_COLLISION);
        return true;
    }
    bgpFsmQueueEvent(conn, BGP_EV_TRANSPORT_COLLISION);
    return false;
}

void openSentState_f(bgpConnT *conn, uint32_t event)
{
    handlerTrace_f(conn, "bgpFsmOpenSentState", event);
    bgpTraceDepthT depth;
    switch (event) {
    case BGP_EV_START: return;
    case BGP_EV_STOP:
    case BGP_EV_TRANSPORT_COLLISION: notify_f(conn, BGP_ERR_CEASE, 0); break;
    case BGP_EV_MSG_HEADER_ERR:
    case BGP_EV_OPEN_MSG_ERR: bgpPeerSendNotificationMsg(conn); break;
    case BGP_EV_OPEN_MSG_RCV:
        if (!collisionWon_f(conn))
            return;
        bgpFsmSetNegotiatedTimerValues(conn);
        if (conn->peer->negotiatedHoldTime != 0) {
            utlTimerStart(&conn->keepAliveTimer);
            utlTimerStart(&conn->holdTimer);
        }
        bgpPeerSendKeepAliveMsg(conn);
        bgpFsmChangeState(conn, BGP_STATE_OPEN_CONFIRM, event);
        return;
    case BGP_EV_TRANSPORT_CLOSED:
        bgpPeerRestartTimer(conn, BGP_TIMER_CONNECT_RETRY);
        utlTimerStop(&conn->holdTimer);
        bgpFsmChangeState(conn, BGP_STATE_ACTIVE, event);
        return;
    case BGP_EV_HOLD_TMR_EXP: notify_f(conn, BGP_ERR_HOLD_TIMER, 0); break;
    default: break;
    }
    close_f(conn, event);
}

// KEEPALIVE in Open Confirm: the session is up once a route to the peer
// gives it a local address.
void established_f(bgpConnT *conn, uint32_t event)
{
    bgpPeerT *peer = conn->peer;
    peer->updateFlags |= BGP_UPDATE_SOFT_OUT;
    bgpProcessSchedule(BGP_PROC_FLAG_UNSYNCED_PEERS);
    bgpConnT *other = other_f(conn);
    bgpFsmEventsFlush(other);
    bgpFsmQueueEvent(other, BGP_EV_STOP);
    peer->receivedPrefixes = 0;
    const ipRouteT *route = ipRouteLookup(peer->config.address, IP_TOS_ANY, 0);
    if (route == nullptr) {
        notify_f(conn, BGP_ERR_CEASE, 0);
        close_f(conn, event);
        return;
    }
    peer->localAddress = ipLogIntGetAddress(route->ipIntIndex, route->logIntNumber);
    for (uint32_t counter = BGP_IN_OPEN; counter <= BGP_OUT_KEEPALIVE; ++counter)
        peer->sessionCounters[counter] = 0;
    peer->connInUse = conn;
    // A peer back up (through the connection the peer opened while the
    // restart waited) is not restarted: the restart's START would open the
    // active connection again and again beside the session.
    utlTimerStop(&peer->restartTimer);
    bgpFsmChangeState(conn, BGP_STATE_ESTABLISHED, event);
}

void openConfirmState_f(bgpConnT *conn, uint32_t event)
{
    handlerTrace_f(conn, "bgpFsmOpenConfirmState", event);
    bgpTraceDepthT depth;
    switch (event) {
    case BGP_EV_START: return;
    // The connection in Open Confirm that loses a collision says so with Cease.
    case BGP_EV_STOP:
    case BGP_EV_TRANSPORT_COLLISION: notify_f(conn, BGP_ERR_CEASE, 0); break;
    case BGP_EV_MSG_HEADER_ERR:
    case BGP_EV_OPEN_MSG_ERR: bgpPeerSendNotificationMsg(conn); break;
    case BGP_EV_KEEP_ALIVE_MSG_RCV: established_f(conn, event); return;
    case BGP_EV_HOLD_TMR_EXP: notify_f(conn, BGP_ERR_HOLD_TIMER, 0); break;
    case BGP_EV_KEEP_ALIVE_TMR_EXP:
        bgpPeerRestartTimer(conn, BGP_TIMER_KEEPALIVE);
        bgpPeerSendKeepAliveMsg(conn);
        return;
    default: break;
    }
    close_f(conn, event);
}

void establishedState_f(bgpConnT *conn, uint32_t event)
{
    handlerTrace_f(conn, "bgpFsmEstablishedState", event);
    bgpTraceDepthT depth;
    bgpPeerT *peer = conn->peer;
    const bool timed = peer->negotiatedHoldTime != 0;
    switch (event) {
    case BGP_EV_START: return;
    case BGP_EV_KEEP_ALIVE_MSG_RCV:
    case BGP_EV_UPDATE_MSG_RCV:
        if (timed)
            bgpPeerRestartTimer(conn, BGP_TIMER_HOLD);
        return;
    case BGP_EV_UPDATE_MSG_SENT:
        if (timed)
            bgpPeerRestartTimer(conn, BGP_TIMER_KEEPALIVE);
        return;
    case BGP_EV_KEEP_ALIVE_TMR_EXP:
        if (timed) {
            bgpPeerRestartTimer(conn, BGP_TIMER_KEEPALIVE);
            bgpPeerSendKeepAliveMsg(conn);
        }
        return;
    case BGP_EV_UPDATE_MSG_ERR:
        // A NEXT_HOP the router cannot use costs only the UPDATE's routes;
        // every other UPDATE error ends the session.
        if (bgpUpdtNextHopUnusable(peer)) {
            logMessageGenerate("bgpfsm", __LINE__, BGP_MODULE_ID, LOG_TYPE_f, 0, 5, "BGP", 0, 0,
                               "BGP route update error. Incorrect nexthop from peer %I", peer->config.address, 0u);
            return;
        }
        bgpUpdtPeerMsgPurge(peer);
        bgpPeerSendNotificationMsg(conn);
        break;
    case BGP_EV_STOP:
        notify_f(conn, BGP_ERR_CEASE, 0);
        bgpUpdtPeerMsgPurge(peer);
        break;
    case BGP_EV_MSG_HEADER_ERR: bgpPeerSendNotificationMsg(conn); break;
    case BGP_EV_HOLD_TMR_EXP: notify_f(conn, BGP_ERR_HOLD_TIMER, 0); break;
    default: break;
    }
    leaveEstablished_f(conn, event);
}

}  // namespace

const char *bgpFsmStateName(uint32_t state) { return state <= BGP_STATE_ESTABLISHED ? STATE_NAMES_f[state] : "?"; }

const char *bgpFsmEventName(uint32_t event)
{
    constexpr uint32_t COUNT_f = sizeof EVENT_NAMES_f / sizeof EVENT_NAMES_f[0];
    return event < COUNT_f ? EVENT_NAMES_f[event] : EVENT_NAMES_f[COUNT_f - 1];
}

void bgpFsmChangeState(bgpConnT *conn, uint32_t state, uint32_t event)
{
    bgpPeerT *peer = conn->peer;
    bgpPeerTracePrint(peer, "bgpFsmChangeState: peer: %I conn: %s event: %s newState: %s\r\n", peer->config.address,
                      0u, KIND_NAMES_f[conn->connectionType], bgpFsmEventName(event), bgpFsmStateName(state));
    bgpTraceDepthT depth;
    if (debugState_f(peer)) {
        utlPrint(peer->config.debugOutput, "Peer=%I Connection=%s Current State=%s\r\n", peer->config.address, 0u,
                 KIND_NAMES_f[conn->connectionType], bgpFsmStateName(peer->state));
        utlPrint(peer->config.debugOutput, "New State=%s, event=%s\r\n", bgpFsmStateName(state),
                 bgpFsmEventName(event));
    }
    conn->state = state;
    const uint32_t oldState = peer->state;
    const uint32_t newState = derived_f(peer);
    if (newState != oldState) {
        const uint32_t severity = oldState == BGP_STATE_ESTABLISHED || newState == BGP_STATE_ESTABLISHED ? 5 : 2;
        logMessageGenerate("bgpfsm", __LINE__, BGP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_STATE_f, severity, "BGP", 0,
                           0, "BGP Peer %I state change: state %s, ", peer->config.address, 0u,
                           bgpFsmStateName(oldState));
        logMessageGenerate("bgpfsm", __LINE__, BGP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_STATE_f, severity, "BGP", 0,
                           0, "event %s -> state %s", bgpFsmEventName(event), bgpFsmStateName(newState));
        bgpTrgPeerStateChange(peer->config.address, oldState, newState);
        peer->state = newState;
        mibUpdate_f(peer, oldState, newState);
    }
    restartCheck_f(conn, event);
}

void bgpFsmSetNegotiatedTimerValues(bgpConnT *conn)
{
    bgpTracePrint("bgpFsmSetNegotiatedTimerValues: connPt=%x\r\n", bgpTracePointer(conn), 8u);
    bgpTraceDepthT depth;
    bgpPeerT *peer = conn->peer;
    utlTimerStop(&conn->holdTimer);
    const bgpPeerPolicyT *policy = peer->config.policy;
    peer->negotiatedHoldTime = policy->holdTime < peer->receivedHoldTime ? policy->holdTime : peer->receivedHoldTime;
    if (peer->negotiatedHoldTime == 0)
        return;
    const uint32_t third = peer->negotiatedHoldTime / 3;
    peer->negotiatedKeepAlive = policy->keepAlive < third ? policy->keepAlive : third;
    utlTimerTimeoutSet(&conn->keepAliveTimer, peer->negotiatedKeepAlive * 10);
    utlTimerTimeoutSet(&conn->holdTimer, peer->negotiatedHoldTime * 10);
}

void bgpFsmHandleEvent(bgpFsmEventT *record)
{
    bgpConnT *conn = record->conn;
    const uint32_t event = record->event;
    bgpPeerTracePrint(conn->peer, "bgpFsmHandleEvent: eventPt=%x connPt=%x event=%s\r\n", bgpTracePointer(record),
                      8u, bgpTracePointer(conn), 8u, bgpFsmEventName(event));
    bgpTraceDepthT depth;
    bgpFsmEventErrorRestore(record);
    switch (conn->state) {
    case BGP_STATE_IDLE: idleState_f(conn, event); break;
    case BGP_STATE_CONNECT: connectState_f(conn, event, false); break;
    case BGP_STATE_ACTIVE: connectState_f(conn, event, true); break;
    case BGP_STATE_OPEN_SENT: openSentState_f(conn, event); break;
    case BGP_STATE_OPEN_CONFIRM: openConfirmState_f(conn, event); break;
    case BGP_STATE_ESTABLISHED: establishedState_f(conn, event); break;
    default: break;
    }
    bgpFsmEventFree(record);
}
