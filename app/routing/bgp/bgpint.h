// What BGP's own files share: the FSM event queue, the record free lists,
// policy registration, the timer callbacks, the messages BGP sends and
// the received-message records.
#pragma once

#include <cstdint>

#include "bgp.h"
#include "utlfree.h"
#include "utllist.h"

// FSM events.
inline constexpr uint32_t BGP_EV_START = 0;
inline constexpr uint32_t BGP_EV_STOP = 1;
inline constexpr uint32_t BGP_EV_NOT_EXPECTED_IP = 2;
inline constexpr uint32_t BGP_EV_MSG_HEADER_ERR = 3;
inline constexpr uint32_t BGP_EV_OPEN_MSG_ERR = 4;
inline constexpr uint32_t BGP_EV_OPEN_MSG_RCV = 5;
inline constexpr uint32_t BGP_EV_NOTIFICATION_MSG_RCV = 6;
inline constexpr uint32_t BGP_EV_KEEP_ALIVE_MSG_RCV = 7;
inline constexpr uint32_t BGP_EV_UPDATE_MSG_RCV = 8;
inline constexpr uint32_t BGP_EV_UPDATE_MSG_ERR = 9;
inline constexpr uint32_t BGP_EV_UPDATE_MSG_SENT = 10;
inline constexpr uint32_t BGP_EV_TRANSPORT_OPEN_FAIL = 11;
inline constexpr uint32_t BGP_EV_TRANSPORT_OPEN = 12;
inline constexpr uint32_t BGP_EV_TRANSPORT_COLLISION = 13;
inline constexpr uint32_t BGP_EV_TRANSPORT_CLOSED = 14;
inline constexpr uint32_t BGP_EV_CONNECT_RETRY_TMR_EXP = 15;
inline constexpr uint32_t BGP_EV_HOLD_TMR_EXP = 16;
inline constexpr uint32_t BGP_EV_KEEP_ALIVE_TMR_EXP = 17;

// A queued FSM event. A message error keeps the error it is to send: the
// peer's error fields are shared by both connections, and the other
// connection may send its own NOTIFICATION before this event is handled.
struct bgpFsmEventT {
    utlQueueT link;
    uint32_t event;
    bgpConnT *conn;
    uint8_t errorCode;
    uint8_t errorSubcode;
    uint16_t notificationDataLength;
    uint8_t notificationData[2];
    uint8_t *notificationAttrib;  // the peer's, handed on with the event
    uint16_t notificationAttribLength;
};
// The one event queue of all connections, first in first out.
extern utlQueueT bgpFsmEventQueue_g;

// Creates the event free list and empties the queue (once).
void bgpFsmInit();
// Queues one event for one connection and sets the work word's FSM bit; a
// message error takes the peer's stored error with it.
void bgpFsmQueueEvent(bgpConnT *conn, uint32_t event);
// Puts a message error's own error (its attribute too) back in the peer
// before it is handled.
void bgpFsmEventErrorRestore(bgpFsmEventT *record);
// Takes every queued event of the connection off the queue and releases it.
void bgpFsmEventsFlush(bgpConnT *conn);
// The first queued event, taken off the queue, or 0; and its release, with
// the attribute it still holds.
bgpFsmEventT *bgpFsmEventDequeue();
void bgpFsmEventFree(bgpFsmEventT *record);

extern utlFreeListT bgpPeerFree_g;
extern utlFreeListT bgpPolicyFree_g;

// Registers or unregisters BGP as a user of a policy's prefix lists; the
// key tells the policy's owner apart on the list.
void bgpPolicyPrefixListsRegister(const bgpPeerPolicyT *policy, uint32_t key);
void bgpPolicyPrefixListsUnregister(const bgpPeerPolicyT *policy, uint32_t key);

// Timer expiries: each queues the connection's (or for the restart timer
// the peer's) FSM events.
void bgpPeerHoldTimeOut(uintptr_t conn);
void bgpPeerConnectRetryTimeOut(uintptr_t conn);
void bgpPeerKeepAliveTimeOut(uintptr_t conn);
void bgpPeerRestartTimeOut(uintptr_t peer);

// Hands one dequeued event to the handler of its connection's state and
// gives the record back.
void bgpFsmHandleEvent(bgpFsmEventT *record);
// The only writer of a connection's state.
void bgpFsmChangeState(bgpConnT *conn, uint32_t state, uint32_t event);
// Negotiates the hold and keepalive times from the peer's OPEN.
void bgpFsmSetNegotiatedTimerValues(bgpConnT *conn);
// The names of states and events.
const char *bgpFsmStateName(uint32_t state);
const char *bgpFsmEventName(uint32_t event);

// Timer numbers of bgpPeerRestartTimer.
inline constexpr uint32_t BGP_TIMER_HOLD = 0;
inline constexpr uint32_t BGP_TIMER_CONNECT_RETRY = 1;
inline constexpr uint32_t BGP_TIMER_KEEPALIVE = 2;
// Ticks of the hold timer from TRANSPORT OPEN until the OPEN exchange, and
// of the restart timer.
inline constexpr uint32_t BGP_HOLD_OPEN_TICKS = 3600;
inline constexpr uint32_t BGP_RESTART_TICKS = 600;
// Restarts one of the connection's timers from the peer's current times.
void bgpPeerRestartTimer(bgpConnT *conn, uint32_t timer);
// Gives back everything a connection holds when it ends.
void bgpPeerReleaseResources(bgpConnT *conn);

// TCP's callbacks.
void bgpTcpReceiveData(tcpTcbT *tcb);
void bgpTcpCanSendData(tcpTcbT *tcb);
void bgpTcpStateChange(tcpTcbT *tcb, uint32_t oldState, uint32_t newState);
// 1 when fewer bytes than a header are free in the connection's receive window.
uint32_t bgpTcpReceiveWindowFull(const bgpConnT *conn);
// A connection's TCP closed: TRANSPORT OPEN FAIL in Connect, else TRANSPORT CLOSED.
void bgpPeerGenerateTransportCloseEvent(bgpConnT *conn);
// TCP for a connection and the peer's listen socket: open 1 when TCP gave
// a TCB, 0 when not (or one exists, or MD5 has no password).
uint32_t bgpTcpOpen(bgpConnT *conn);
uint32_t bgpTcpOpenListenSocket(bgpPeerT *peer);
void bgpTcpCloseListenSocket(bgpPeerT *peer);
void bgpTcpClose(bgpConnT *conn);

// ---- Start-up, the process scheduler and the soft reconfiguration step ----
// The processes' bits in the run-flags word.
inline constexpr uint32_t BGP_PROC_DELETE_ALL_FROM_PEER = 1;
inline constexpr uint32_t BGP_PROC_IMPORTS_RECHECK = 2;
inline constexpr uint32_t BGP_PROC_NEXT_HOPS_RECHECK = 3;
inline constexpr uint32_t BGP_PROC_ROUTE_SELECTION = 4;
inline constexpr uint32_t BGP_PROC_RIB_IN_WITHDRAWN = 5;
inline constexpr uint32_t BGP_PROC_RIB_IN_REACHABLES = 6;
inline constexpr uint32_t BGP_PROC_UPDATE_MESSAGE = 7;
inline constexpr uint32_t BGP_PROC_UPDATE_IPG_TABLES = 8;
inline constexpr uint32_t BGP_PROC_SEND_WITHDRAWN = 9;
inline constexpr uint32_t BGP_PROC_FLAG_REACHABLES = 10;
inline constexpr uint32_t BGP_PROC_FLAG_UNSYNCED_PEERS = 11;
inline constexpr uint32_t BGP_PROC_SEND_REACHABLES = 12;
inline constexpr uint32_t BGP_PROC_IMPORT_RECHECK_FLAGALL = 13;
inline constexpr uint32_t BGP_PROCESS_COUNT = 13;

// A process: given its last result, returns 0 when it has no more work.
using bgpProcessFnT = uint32_t (*)(uint32_t runAgain);
// One row of the process table.
struct bgpProcessT {
    uint32_t lastResult;  // handed back to the function on its next call
    const char *name;
    bgpProcessFnT function;
    uint32_t bit;              // in the run-flags word; 0 ends the table
    uint32_t continuationKey;  // non-zero: runs slice after slice until done
};
struct bgpProcessStatsT {
    uint32_t starts;
    uint32_t continues;
    uint32_t seconds;
    uint32_t microseconds;  // below 1000000
};
// The scheduler's state; the run flags are bgpProcessRunnable_g.
struct bgpSchedulerT {
    uint32_t sliceWait;     // microseconds after the last slice's end
    uint32_t lastSliceEnd;  // microsecond clock
    uint32_t metric;        // the next slice waits metric x the last one's duration
    uint32_t maximumWait;
    uint32_t skippedCalls;
    uint32_t currentKey;
    int32_t lastRow;  // -1 when idle
    uint32_t nameWidth;
};
extern bgpSchedulerT bgpScheduler_g;
// The process table in scheduling order, ended by a row whose bit is 0.
extern bgpProcessT bgpProcessTable_g[BGP_PROCESS_COUNT + 1];
extern uint32_t bgpProcessRunnable_g;
void bgpProcessInit();
// Flags a process runnable (and the work word's process bit): 1, or 0 for
// a bit of no process; clears its flag (and the bit when no flag is left).
uint32_t bgpProcessSchedule(uint32_t process);
void bgpProcessDone(uint32_t process);
// One paced run of slices: nothing until the wait after the last run is
// over, then slices until no process has work or the row budget counted
// from `passStartUs` (a sysMicrosecondsGet reading) is spent.
void bgpProcessService(uint32_t passStartUs);
void bgpProcessMetricSet(uint32_t metric);
// The start count of the process with the bit; 0 for none.
uint32_t bgpProcessStartsGet(uint32_t process);
// The statistics of the process with the bit (its SHOW BGP PROCESS row,
// with the time to the microsecond); null for none.
const bgpProcessStatsT *bgpProcessStatsGet(uint32_t process);

// The memory back-off (bgpmemlimbo.cpp): two watches on the buffer pool's
// use, the upper one while NORMAL and the lower one while BACKED OFF, and a
// timer that lengthens each back-off of an episode. Commands of
// bgpProcessRunBackOffCommand:
inline constexpr uint32_t BGP_BACKOFF_CMD_ENABLE = 1;
inline constexpr uint32_t BGP_BACKOFF_CMD_DISABLE = 2;
inline constexpr uint32_t BGP_BACKOFF_CMD_MEM_HIGH = 3;
inline constexpr uint32_t BGP_BACKOFF_CMD_MEM_LOW = 4;
inline constexpr uint32_t BGP_BACKOFF_CMD_FIRST_PEER = 5;
inline constexpr uint32_t BGP_BACKOFF_CMD_LAST_PEER = 6;
struct cmdContextT;
// Creates the timer and the watches (again on a second call: the old ones
// go) and starts in PEER DISABLED, no peer being enabled yet.
void bgpProcessBackOffInit();
// Runs one command of the state machine; the context (commands 1 and 2
// only, else null) receives the operator messages. 1 on success, 0 when a
// watch refused a change.
uint32_t bgpProcessRunBackOffCommand(uint32_t command, const cmdContextT *context);
// SET BGP BACKOFF's thresholds: the upper one fails with 332 unless the
// lower value is below it; each fails with 331 when the watch refuses it,
// and prints 327 when taken. 1 when taken.
uint32_t bgpProcessBackOffUpperSet(const cmdContextT *context, uint32_t upper, uint32_t lower);
uint32_t bgpProcessBackOffLowerSet(const cmdContextT *context, uint32_t lower);
// The command's defaults of the limits and timing: total 0, cons 5, mult
// 100, base 10, step 1 (the thresholds are left as they are).
void bgpProcessBackOffDefaultsGet(bgpBackOffT *values);
// The back-off's counts for the displays and tests.
struct bgpBackOffCountsT {
    uint32_t total;         // back-offs since the last return to NORMAL
    uint32_t history;       // back-offs since start-up
    uint32_t consecutive;   // consecutive back-offs of this episode
    uint32_t upperActive;   // 1 while the upper watch is on
    uint32_t lowerActive;
};
void bgpProcessBackOffCountsGet(bgpBackOffCountsT *counts);
const char *bgpProcessBackOffStateName(uint32_t state);

// The memory limit (bgpmemlim.cpp): a watch on BGP's own share of the pool
// that disables every peer once per re-arm time (60 s) when reached.
inline constexpr uint32_t BGP_MEM_LIMIT_REARM_SECONDS = 60;
// Creates the watch with the default limit and the re-arm timer (again on
// a second call).
void bgpMainMemLimitInit();
// Sets the limit in per cent of the pool: 1 when the watch took it.
uint32_t bgpMemLimitSet(uint32_t percent);

// A request to withdraw every route learned from a peer.
struct bgpDeleteAllReqT {
    utlQueueT link;
    uint32_t peerIndex;
};
extern utlQueueT bgpDeleteAllQueue_g;
extern utlFreeListT bgpDeleteAllFree_g;

// The processes' work, each in its owner's file.
uint32_t bgpRibDeleteAllRoutes(uint32_t peerIndex, uint32_t runAgain);
uint32_t bgpImportListRecheck(uint32_t runAgain);
uint32_t bgpImportRecheckFlagAll(uint32_t runAgain);
uint32_t bgpRibNextHopListRecheck(uint32_t runAgain);
uint32_t bgpRibRouteSelect(uint32_t runAgain);
uint32_t bgpUpdtWithdraw(uint32_t runAgain);
uint32_t bgpUpdtAddNewPrefix(uint32_t runAgain);
uint32_t bgpRibAddNextToIpg(uint32_t runAgain);
uint32_t bgpRibWithdrawnSendAll(uint32_t runAgain);
// Empties the route-map result cache (a route map changed, or the attribute
// store freed a set that may be a cached key).
void bgpRibRouteMapCacheFlush();
uint32_t bgpRibUpdateFlagAll(uint32_t runAgain);
uint32_t bgpRibUpdateFlagUnsynced(uint32_t runAgain);
uint32_t bgpRibUpdateSendToPeers(uint32_t runAgain);
// Parses one UPDATE taken off the update queue and hands its prefixes to
// the RIB-in processes; gives the message back.
void bgpUpdateMsgProcess(bgpRxMsgT *message);
// Re-examines one due damped route.
void bgpDampProcessRoutes();

// The 5-second soft reconfiguration timer and its expiry.
extern utlTimerT bgpSoftUpdateTimer_g;
void bgpPeerSoftUpdateTimerExpired();
// Flags the Established peers that use the route map in or out; 1 when
// any was flagged.
uint32_t bgpPeerRouteMapSoftFlag(const char *routeMap);
// For every route map with an entry matching on the AS-path list or the
// community list (0xFFFFFFFF none), flags its peers; 1 when any was.
uint32_t bgpDbRouteMapFilterCheck(uint32_t asPathList, uint32_t communityList);
// Resets the peers with fast fall-over whose connection in use has the
// local address.
void bgpPeerInterfaceDown(uint32_t address);
// What the IP hooks call of later parts: the next-hop recheck, the imports'
// view of IP routes and the RIB's installed marks.
void bgpRibNextHopRecheckRequest(uint32_t now);
void bgpImportIpgRouteAdd(const ipRouteT *route);
void bgpImportIpgRouteDelete(const ipRouteT *route);
void bgpRibIpgMarkClearAll();
// 1 once bgpMainInit has run: the IP module's hooks act only then.
extern uint32_t bgpMainStarted_g;
// Puts BGP's callbacks in the route table's slot of protocol 14.
void bgpMainRouteCallbacksRegister();

// The displays SHOW BGP takes from the later parts, each in its owner's
// file (the same declarations as the display commands' own header).
void bgpAggregateShow(uint32_t handle);
void bgpBackoffShow(uint32_t handle);
void bgpConfedShow(uint32_t handle);
void bgpImportShow(uint32_t handle);
void bgpMemLimitShow(uint32_t handle);
void bgpNetworkShow(uint32_t handle);
// The order of two prefix records in a sorted list: by address, then by
// mask, both unsigned.
inline uint32_t bgpPrefixOrder(uint32_t addressA, uint32_t maskA, uint32_t addressB, uint32_t maskB)
{
    if (addressA != addressB)
        return addressA > addressB ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
    if (maskA != maskB)
        return maskA > maskB ? UTL_LIST_ORDER_AFTER : UTL_LIST_ORDER_BEFORE;
    return UTL_LIST_ORDER_EQUAL;
}

// The configuration lines each later part writes of its own records, in
// its owner's file, and whether its records name a route map (1 when so).
void bgpMainAggregateConfigWrite(uint32_t handle);
void bgpMainImportConfigWrite(uint32_t handle);
void bgpMainNetworkConfigWrite(uint32_t handle);
void bgpBackoffConfigWrite(uint32_t handle);
void bgpMemLimitConfigWrite(uint32_t handle);
uint32_t bgpAggregateRouteMapUsed(const char *name);
uint32_t bgpImportRouteMapUsed(const char *name);
uint32_t bgpNetworkRouteMapUsed(const char *name);
void bgpRibShowCounters(uint32_t handle);
void bgpRibShowNextHops(uint32_t handle);
void bgpRibShowRoutes(uint32_t handle, uint32_t address, uint32_t mask, uint32_t wellKnownCommunity,
                      uint32_t community, const uint32_t *regExp, uint32_t peerIndex);
// The best route of a prefix as the MIB's path attribute table reads it
// (see bgpriblookup.cpp); null when there is none.
struct bgpRibRouteT;
bgpRibRouteT *bgpRibPathAttrLookup(uint32_t address, uint32_t length, uint32_t peerAddress, uint32_t next);
void bgpRibStats(uint32_t *iteration, uint32_t *routes, uint32_t *memory);
uint32_t bgpDampEnabledGet();
void bgpDampShowRoutes(uint32_t handle);
void bgpDampShowParamSets(uint32_t handle);
uint32_t bgpDampGetRoutesInEngine();
uint32_t bgpDampGetMonitoredRoutes();
uint32_t bgpDampGetSuppressedRoutes();
uint32_t bgpDampGetForgottenRoutes();
// ---- end of start-up and scheduler ----

// What leaving Established and the state changes tell the rest of BGP.
void bgpRibDeleteAllRoutesAdd(uint8_t peerIndex);
// Drops every UPDATE the peer still has on the update queue.
void bgpUpdtPeerMsgPurge(const bgpPeerT *peer);
// BGP's module triggers: the list emptied and MODULE=BGP registered with the
// trigger module (start-up); the PEERSTATE triggers that match a peer's
// state change raised; the MEMORY triggers raised.
void bgpTrgInit();
void bgpTrgPeerStateChange(uint32_t address, uint32_t oldState, uint32_t newState);
void bgpTrgMemory();
void bgpMibTrapSend(bgpPeerT *peer, uint32_t trap);
inline constexpr uint32_t BGP_TRAP_ESTABLISHED = 1;
inline constexpr uint32_t BGP_TRAP_BACKWARD_TRANSITION = 2;

// The event trace: on to an output handle, off, and a line indented by
// the trace depth (nothing while off or to a handle from 0x2000). The peer
// trace goes to the peer's trace output unless it is suppressed. A record's
// address is traced as its low 32 bits.
void bgpTraceOn(uint32_t handle);
void bgpTraceOff();
void bgpTracePrint(const char *format, ...);
void bgpPeerTracePrint(const bgpPeerT *peer, const char *format, ...);
uint32_t bgpTracePointer(const void *record);
// The peer's debug option MSG: message details on its debug output.
void bgpPeerMsgDebug(const bgpPeerT *peer, const char *format, ...);
// Raises the trace depth for the life of a traced operation.
struct bgpTraceDepthT {
    bgpTraceDepthT() { ++bgpGlobal_g.traceDepth; }
    ~bgpTraceDepthT() { --bgpGlobal_g.traceDepth; }
    bgpTraceDepthT(const bgpTraceDepthT &) = delete;
    bgpTraceDepthT &operator=(const bgpTraceDepthT &) = delete;
};

// Message types and sizes.
inline constexpr uint8_t BGP_MSG_OPEN = 1;
inline constexpr uint8_t BGP_MSG_UPDATE = 2;
inline constexpr uint8_t BGP_MSG_NOTIFICATION = 3;
inline constexpr uint8_t BGP_MSG_KEEPALIVE = 4;
inline constexpr uint8_t BGP_MSG_ROUTE_REFRESH = 5;
inline constexpr uint32_t BGP_HEADER_SIZE = 19;
inline constexpr uint32_t BGP_MARKER_SIZE = 16;
inline constexpr uint32_t BGP_MSG_MAX = 4096;
inline constexpr uint32_t BGP_NOTIFICATION_MIN = 21;
// Where a message starts in its pool buffer's user area.
inline constexpr uint32_t BGP_MSG_OFFSET = 424;
// Buffers queued on a connection before its peer leaves the send list.
inline constexpr uint32_t BGP_QUEUE_LIMIT = 15;
// The most unsupported-capability bytes kept for a NOTIFICATION.
inline constexpr uint32_t BGP_UNSUPPORTED_CAP_MAX = 1000;
// The most bytes of an erroneous attribute a NOTIFICATION carries, within
// what its one pool buffer holds; a longer attribute is cut there.
inline constexpr uint32_t BGP_NOTIFICATION_ATTRIB_MAX = 1600;

// Error codes and subcodes BGP reports.
inline constexpr uint8_t BGP_ERR_HEADER = 1;
inline constexpr uint8_t BGP_ERR_OPEN = 2;
inline constexpr uint8_t BGP_ERR_UPDATE = 3;
inline constexpr uint8_t BGP_ERR_HOLD_TIMER = 4;
inline constexpr uint8_t BGP_ERR_FSM = 5;
inline constexpr uint8_t BGP_ERR_CEASE = 6;
inline constexpr uint8_t BGP_SUB_UNSPECIFIC = 0;
inline constexpr uint8_t BGP_SUB_NOT_SYNCHRONISED = 1;
inline constexpr uint8_t BGP_SUB_BAD_LENGTH = 2;
inline constexpr uint8_t BGP_SUB_BAD_TYPE = 3;
inline constexpr uint8_t BGP_SUB_BAD_VERSION = 1;
inline constexpr uint8_t BGP_SUB_BAD_PEER_AS = 2;
inline constexpr uint8_t BGP_SUB_BAD_BGP_ID = 3;
inline constexpr uint8_t BGP_SUB_BAD_HOLD_TIME = 6;
inline constexpr uint8_t BGP_SUB_UNSUPPORTED_CAP = 7;
inline constexpr uint8_t BGP_SUB_UNSUPPORTED_PARAM = 4;

// Build and queue a message on a connection (route refresh on the peer's
// connection in use, when the peer may be asked).
void bgpPeerSendOpenMsg(bgpConnT *conn);
void bgpPeerSendKeepAliveMsg(bgpConnT *conn);
void bgpPeerSendNotificationMsg(bgpConnT *conn);
void bgpPeerSendRouteRefreshMsg(bgpPeerT *peer, uint16_t afi, uint8_t safi);
// Gives back the erroneous attribute the peer keeps for a NOTIFICATION.
void bgpPeerNotificationAttribDrop(bgpPeerT *peer);
// Whether the peer's stored error is a NEXT_HOP that is a host address the
// router cannot use (its own, off an external peer's subnet): refused
// without the attribute as data, it is logged, costs the UPDATE's routes
// and keeps the session. A NEXT_HOP that is no host address carries the
// attribute and is an UPDATE error like any other.
bool bgpUpdtNextHopUnusable(const bgpPeerT *peer);
// Marker and type of a message.
void bgpPeerMsgHeaderInit(uint8_t *message, uint8_t type);
// Output queues: priority non-zero is the high-priority queue.
void bgpPeerQueueMessage(bgpConnT *conn, switchPktT *buffer, uint32_t priority);
void bgpPeerRequeueBuffer(bgpConnT *conn, switchPktT *buffer, uint32_t priority);
switchPktT *bgpPeerDequeueBuffer(bgpConnT *conn, uint32_t priority);
// The send list of peers with UPDATEs to build: a peer joins while its
// connection in use is not backed up, and leaves when it is.
void bgpPeerSendUpdateEnqueue(bgpPeerT *peer);
void bgpPeerSendUpdateDequeue(bgpPeerT *peer);
// The identifier sent in OPENs when none is configured.
uint32_t bgpMainRouterIdGet();
// Hands a connection's queued messages to TCP while it takes them.
void bgpTcpSendData(bgpConnT *conn);
// Cuts the connection's received chain into messages for the dispatcher;
// bytes of an incomplete header wait for more.
void bgpTcpStreamCut(bgpConnT *conn);
// Moves exactly one header's bytes from the front of a chain into header,
// freeing the buffers it empties: 1, or 0 with the chain untouched when
// fewer are held.
uint32_t bgpTcpExtractHeader(switchPktT **chain, uint8_t *header);
// 1 when the header's length is 19 to 4096.
uint32_t bgpTcpHeaderLengthValid(const uint8_t *header);
// Acknowledges n bytes of received data to TCP.
void bgpTcpDataProcessed(bgpConnT *conn, uint32_t n);

// A received message: its header as received, the connection, the body,
// and the body bytes still to come (0 once queued).
struct bgpRxMsgT {
    utlQueueT link;
    uint8_t header[BGP_HEADER_SIZE];
    bgpConnT *conn;
    utlDtmsgT *body;
    uint32_t remaining;
};
// `remaining` of a header whose length is out of range, queued so that its
// error comes after the messages before it, and of the bodiless message in
// progress that then swallows the rest of the connection's stream.
inline constexpr uint32_t BGP_RX_LOST = 0xFFFFFFFF;
// Received messages waiting for the dispatcher, and UPDATEs accepted by it.
extern utlQueueT bgpRxMsgQueue_g;
extern utlQueueT bgpUpdateQueue_g;
extern utlFreeListT bgpRxMsgFree_g;

// Creates the received-message free list and empties the queues (once).
void bgpMsgInit();
// Queues a message cut out of a connection's stream; a disabled peer's is dropped.
void bgpMsgQueue(bgpRxMsgT *message);
// Checks and dispatches one message; gives it back unless it is an UPDATE
// kept for processing.
void bgpMsgProcess(bgpRxMsgT *message);
// Gives back a message's body and record.
void bgpMsgFree(bgpRxMsgT *message);
// The names of an error code and of its subcode.
const char *bgpMsgErrorName(uint32_t code);
const char *bgpMsgSubcodeName(uint32_t code, uint32_t subcode);
// Log a NOTIFICATION sent to or received from the peer; a received Cease
// 2 or 4 also logs the shutdown communication its data (length bytes) holds.
void bgpMsgLogNotificationSent(uint32_t address, uint32_t code, uint32_t subcode);
void bgpMsgLogNotificationReceived(uint32_t address, uint32_t code, uint32_t subcode, const uint8_t *data,
                                   uint32_t length);
