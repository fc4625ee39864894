// BGP as the main loop drives it, what the IP module asks of it, and the
// records of its peers, their connections and policies.
#pragma once

#include <cstdint>

#include "utldate.h"
#include "utllist.h"
#include "utlqueue.h"
#include "utltimer.h"

struct tcpTcbT;
struct switchPktT;
struct utlDtmsgT;

inline constexpr uint32_t BGP_MODULE_ID = 103;
inline constexpr uint32_t BGP_PEER_MAX = 64;
inline constexpr uint32_t BGP_TEMPLATE_MAX = 30;
// bgpPeerTemplateDelete's number for every template.
inline constexpr uint32_t BGP_TEMPLATE_ALL = 255;

// ---- The module's start-up, main-loop service and process scheduler ----
// Bits of the work word.
inline constexpr uint32_t BGP_WORK_FSM_EVENT = 0x1;
inline constexpr uint32_t BGP_WORK_RX_MESSAGE = 0x2;
inline constexpr uint32_t BGP_WORK_PROCESS = 0x4;
inline constexpr uint32_t BGP_WORK_SOFT_INBOUND = 0x2000;
inline constexpr uint32_t BGP_WORK_DAMPING = 0x4000;

extern volatile uint32_t bgpWork_g;
// Module 103's initialiser: queues, free lists, timers, settings, peers and
// the scheduler.
void bgpMainInit();
// Module 103's trigger handler (module table slot 4), called by the trigger
// module to forget, name, show and write BGP's triggers.
uint32_t bgpTrgHandler(uint32_t operation, ...);
// Each pass: one FSM event, one received message, the pending soft
// reconfiguration step, one process slice, damping.
void bgpMainService();
// Module 103's configuration writer: the BGP configuration as the command
// lines that rebuild it, only what differs from the defaults.
void bgpConfigWrite(uint16_t handle, uint8_t pass);
// The process display, the pacing factor (0..10; 1 set, 0 refused) and its
// configuration line.
void bgpProcessShow(uint32_t out);
uint32_t bgpProcessesSet(uint32_t factor);
void bgpProcessConfigWrite(uint32_t out);
// Peer address meaning every peer.
inline constexpr uint32_t BGP_ALL_PEERS = 0xFFFFFFFF;
// Sends the pending ROUTE-REFRESH messages of one peer or all; force sends
// one even to a peer not flagged.
void bgpPeerProcessSoftInboundUpdateFlag(uint32_t address, uint32_t force);
// Asks for every route to be offered again to the peer or to all; clears
// their pending ROUTE-REFRESH request.
void bgpPeerProcessSoftOutboundUpdateFlag(uint32_t address);
// A route map (name or 0), AS-path list, community list or IP routing
// filter (0xFFFFFFFF none) changed: the Established peers using it are
// flagged for soft reconfiguration, and with the automatic mode the 5-second
// timer runs.
void bgpPeerFilterChanged(const char *routeMap, uint32_t asPathList, uint32_t communityList, uint32_t filter);

// What the IP module calls: the route table's callbacks for BGP's slot,
// an IP interface up (1) or down (2), a local address deleted, IP routing
// enabled and disabled.
struct ipRouteT;
struct ipIntT;
struct ipLogIntT;
void bgpIpgRouteAdd(ipRouteT *route, uint32_t param);
void bgpIpgRouteUpdate(ipRouteT *route, uint32_t param);
void bgpIpgRouteDelete(ipRouteT *route, uint32_t param);
inline constexpr uint32_t BGP_IP_INTERFACE_UP = 1;
inline constexpr uint32_t BGP_IP_INTERFACE_DOWN = 2;
void bgpIpgInterfaceStatusChanged(const ipIntT *ipInt, uint32_t status);
uint32_t bgpMainLocalAddressDeleted(const ipLogIntT *logInt);
void bgpMainIpRoutingEnabled();
void bgpMainIpRoutingDisabled();
// ---- end of start-up and scheduler ----

// Connection and peer states.
inline constexpr uint32_t BGP_STATE_IDLE = 0;
inline constexpr uint32_t BGP_STATE_CONNECT = 1;
inline constexpr uint32_t BGP_STATE_ACTIVE = 2;
inline constexpr uint32_t BGP_STATE_OPEN_SENT = 3;
inline constexpr uint32_t BGP_STATE_OPEN_CONFIRM = 4;
inline constexpr uint32_t BGP_STATE_ESTABLISHED = 5;

// Connection kinds.
inline constexpr uint32_t BGP_CONN_ACTIVE = 0;
inline constexpr uint32_t BGP_CONN_PASSIVE = 1;

// Peer types.
inline constexpr uint8_t BGP_PEER_TYPE_INTERNAL = 0;
inline constexpr uint8_t BGP_PEER_TYPE_EXTERNAL = 1;
inline constexpr uint8_t BGP_PEER_TYPE_CONFED = 2;

// Peer capability bits.
inline constexpr uint16_t BGP_CAP_ROUTE_REFRESH = 0x0002;
// Update flag bits.
inline constexpr uint32_t BGP_UPDATE_PENDING = 0x1;
inline constexpr uint32_t BGP_UPDATE_SOFT_OUT = 0x4;

// Filter types of a policy.
inline constexpr uint8_t BGP_FILTER_NONE = 1;
inline constexpr uint8_t BGP_FILTER_IP = 2;
inline constexpr uint8_t BGP_FILTER_PREFIX_LIST = 3;

inline constexpr uint32_t BGP_NAME_SIZE = 16;
inline constexpr uint32_t BGP_NO_PATH_FILTER = 65535;
inline constexpr uint16_t BGP_NO_FILTER_NUMBER = 65535;

// A peer's policy: its timers and filters, private to one peer or shared by
// the members of a numbered template.
struct bgpPeerPolicyT {
    uint32_t connectRetry;     // seconds; 0: no connect retry timer
    uint32_t holdTime;         // seconds, offered in the OPEN
    uint32_t inPathFilter;     // AS path list number; BGP_NO_PATH_FILTER none
    uint32_t keepAlive;        // seconds
    uint32_t maxPrefix;        // 0 off
    uint32_t maxPrefixAction;  // 0 WARNING, 1 TERMINATE
    uint32_t minAsOriginated;
    uint32_t minRouteAdvert;
    uint32_t nextHopSelf;
    uint32_t outPathFilter;
    uint32_t sendCommunity;
    uint16_t inFilterNumber;
    uint16_t outFilterNumber;
    uint8_t inFilterType;  // BGP_FILTER_*
    uint8_t outFilterType;
    char inFilterName[BGP_NAME_SIZE];
    char outFilterName[BGP_NAME_SIZE];
    int32_t localInterface;  // IP interface giving the local address; -1 none
    uint8_t client;          // 1: route-reflector client
    uint8_t privateAsFilter;
    char inRouteMap[BGP_NAME_SIZE];
    char outRouteMap[BGP_NAME_SIZE];
    char description[66];
};

// A peer's configuration block, filled by the commands and copied whole
// into the peer.
struct bgpPeerConfigT {
    uint32_t address;
    uint32_t authentication;  // 0 none, 1 MD5
    uint32_t externalHops;
    uint32_t remoteAs;
    uint32_t debugOutput;
    uint32_t traceOutput;
    uint32_t traceOff;
    uint32_t debugOptions;
    uint32_t templateNumber;  // 1..30; 0 none
    uint8_t enabled;
    uint8_t fastFallOver;
    uint8_t defaultOriginate;
    bgpPeerPolicyT *policy;  // the command's policy; in the peer its own or its template
    char password[81];       // the MD5 key: never shown, traced or logged
    char description[67];
    uint32_t capabilityMatching;  // 0 loose, 1 strict
};

struct bgpPeerT;
struct bgpRxMsgT;

// One of a peer's two TCP connections.
struct bgpConnT {
    uint32_t connectionType;  // BGP_CONN_ACTIVE or BGP_CONN_PASSIVE
    uint32_t state;           // BGP_STATE_*
    utlQueueT bufferQueue;
    utlQueueT highQueue;    // OPEN, KEEPALIVE, NOTIFICATION, ROUTE-REFRESH
    utlQueueT normalQueue;  // UPDATEs
    uint32_t queuedCount;   // buffers on both output queues
    utlTimerT holdTimer;
    utlTimerT connectRetryTimer;  // the active connection only
    utlTimerT keepAliveTimer;
    tcpTcbT *tcb;
    switchPktT *rxChain;  // received, not yet cut into messages
    bgpRxMsgT *rxMsg;     // the message whose body is being collected
    bgpPeerT *peer;
};

// Message counters, in this order, total and per session.
enum bgpMsgCounterT : uint32_t {
    BGP_IN_OPEN,
    BGP_OUT_OPEN,
    BGP_IN_NOTIFICATION,
    BGP_OUT_NOTIFICATION,
    BGP_IN_UPDATE,
    BGP_OUT_UPDATE,
    BGP_IN_KEEPALIVE,
    BGP_OUT_KEEPALIVE,
    BGP_IN_ROUTE_REFRESH,
    BGP_OUT_ROUTE_REFRESH,
    BGP_MSG_COUNTERS
};

// A pending BGP4-MIB write: given flag and value.
struct bgpMibScratchT {
    uint16_t given;
    uint16_t value;
};

// A remote router with which one BGP session is kept.
struct bgpPeerT {
    utlQueueT sendLink;  // on the send list; both links 0 when off it
    uint32_t negotiatedHoldTime;
    uint32_t negotiatedKeepAlive;
    uint32_t remoteBgpId;
    uint32_t state;
    uint8_t errorCode;
    uint8_t errorSubcode;
    uint8_t peerType;  // BGP_PEER_TYPE_*
    uint8_t index;     // slot in the peer table
    uint32_t receivedPrefixes;
    uint8_t notificationData[2];
    uint16_t notificationDataLength;  // 0..2
    // The erroneous path attribute an UPDATE error's NOTIFICATION carries as
    // its data: its length (0: none) and its bytes in a pool buffer, or 0
    // when the pool had none to give.
    uint8_t *notificationAttrib;
    uint16_t notificationAttribLength;
    uint32_t routesLearned;
    uint32_t totalCounters[BGP_MSG_COUNTERS];
    uint32_t sessionCounters[BGP_MSG_COUNTERS];
    bgpConnT *connInUse;
    bgpConnT active;
    bgpConnT passive;
    bgpPeerConfigT config;
    bgpMibScratchT mibScratch[6];
    uint32_t establishedTransitions;
    uint32_t lastUpdateValid;
    // Uptime seconds (sysUptimeSecondsGet) of the last change into or out
    // of Established and of the last UPDATE received: durations count from
    // them whether or not the clock has been set.
    uint32_t establishedSecond;
    uint32_t lastUpdateSecond;
    utlTimerT restartTimer;
    uint32_t updateFlags;  // BGP_UPDATE_*
    uint32_t localAddress;
    uint16_t capabilities;  // BGP_CAP_*
    uint16_t afisAnnounced;
    uint16_t safisAnnounced;
    uint8_t *unsupportedCapData;  // a pool buffer, or 0
    uint32_t unsupportedCapLength;
    uint16_t softInFlags;
    uint32_t receivedHoldTime;  // offered in the peer's OPEN
    tcpTcbT *listenTcb;         // the peer's listen socket, or 0
};

inline constexpr uint32_t BGP_MED_NONE = 65535;
inline constexpr uint32_t BGP_PREF_DEFAULT = 170;
inline constexpr uint32_t BGP_SELECTION_TIMER_DEFAULT = 15;
inline constexpr uint32_t BGP_MEM_LIMIT_DEFAULT = 85;

// The memory back-off's thresholds and lengthening.
struct bgpBackOffT {
    uint32_t upper;        // per cent of the watched buffer free list
    uint32_t lower;
    uint32_t consecutive;  // consecutive back-off limit
    uint32_t totalLimit;   // total back-off limit
    uint32_t multiplier;   // per cent applied at each lengthening
    uint32_t baseTime;     // seconds
    uint32_t currentTime;  // seconds; reset to the base time
    uint32_t step;         // steps between lengthenings
};

// The memory back-off's states, as SHOW BGP BACKOFF names them. While BACKED
// OFF the process scheduler runs no slice and hold timers start again.
inline constexpr uint32_t BGP_BACKOFF_NORMAL = 0;
inline constexpr uint32_t BGP_BACKOFF_DISABLED = 1;
inline constexpr uint32_t BGP_BACKOFF_BACKED_OFF = 2;
inline constexpr uint32_t BGP_BACKOFF_PEER_DISABLED = 3;

// BGP's global settings as far as the peers use them.
struct bgpGlobalsT {
    uint32_t enabled;  // 1 when BGP runs
    uint16_t confedId;
    uint32_t defaultLocalPref;
    uint32_t debugOptions;
    uint32_t traceDepth;
    uint32_t traceOutput;
    uint32_t debugOutput;
    uint32_t traceOff;
    uint32_t routerId;  // configured BGP identifier; 0 none
    uint32_t enabledPeerCount;
    utlListT confedPeers;  // AS numbers
    utlQueueT sendList;
    uint32_t updateSendReserve;
    utlListT peerList;  // sorted by address
    uint32_t autoSoftReconfig;
    uint32_t inUse;  // 1 once any peer was enabled
    // Set by the global configuration commands; what a later part of BGP
    // acts on is kept here for it and for the displays.
    uint32_t clusterId;       // route-reflector cluster id; 0 none
    uint32_t med;             // sent MED; BGP_MED_NONE none
    uint32_t prefExternal;    // route-table preference of external routes
    uint32_t prefInternal;    // and of internal routes
    uint32_t selectionTimer;  // route selection interval, seconds
    uint32_t memLimit;        // per cent of the buffer free list
    uint32_t aggregateCount;  // the aggregates configured
    char tableMap[BGP_NAME_SIZE];  // route map of routes entering the route table
    uint8_t autoSummary;
    uint8_t defaultOriginate;
    uint8_t backOff;          // memory back-off switched on
    uint8_t extendedDebug;    // the extended trace mode
    char traceFilter[65];     // its filter text
    bgpBackOffT backOffSettings;
    uint32_t backOffState;  // BGP_BACKOFF_*
    // Peers that have each debug option, by the option's counter number.
    uint32_t debugCounters[9];
};
extern bgpGlobalsT bgpGlobal_g;

// The peer table (slot = peer index), the peer count and the templates
// (slot 0 unused).
extern bgpPeerT *bgpPeerTable_g[BGP_PEER_MAX];
extern uint32_t bgpPeerCount_g;
extern bgpPeerPolicyT *bgpTemplateTable_g[BGP_TEMPLATE_MAX + 1];
extern utlListT bgpTemplateMembers_g[BGP_TEMPLATE_MAX + 1];

struct ipRouteMapT;

// 1 when BGP runs: while any peer is enabled.
uint32_t bgpEnabledGet();

// Start-up of the peer tables, lists and free lists.
void bgpPeerInit();
// Fills a configuration block with its defaults (its policy pointer 0).
void bgpPeerConfigDefaults(bgpPeerConfigT *config);
// Fills a policy with its defaults; returns it.
bgpPeerPolicyT *bgpPeerPolicyDefaults(bgpPeerPolicyT *policy);
// The peer with the address, or 0.
bgpPeerT *bgpPeerFind(uint32_t address);
// The peer count and the number of Established peers.
void bgpPeerCountsGet(uint32_t *configured, uint32_t *established);
// The peer's role text.
const char *bgpPeerRoleName(const bgpPeerT *peer);
// 1 when the peer exists and its route-refresh capability bit is set.
uint32_t bgpPeerRouteRefreshCapable(uint32_t address);
// Template n (1..30), or 0.
bgpPeerPolicyT *bgpPeerTemplateGet(uint32_t n);
// The address of the first peer, by address, whose inbound or outbound
// route map has the name; 0 when none.
uint32_t bgpRouteMapInUse(const char *name);
// The address of the first peer whose inbound or outbound filter name is
// the filter number in decimal; 0 when none.
uint32_t bgpFilterInUse(uint32_t filter);

// Peers: create 0 done, 1 no room, 2 exists; modify 1 done, 0 no such peer.
uint32_t bgpPeerCreate(const bgpPeerConfigT *config);
uint32_t bgpPeerModify(const bgpPeerConfigT *config);
// Removes and frees a disabled peer whose connections are released.
void bgpPeerDestroy(bgpPeerT *peer);
// Queue the FSM events of enabling, disabling and resetting a peer; the
// all forms return the number of peers visited.
void bgpPeerEnable(bgpPeerT *peer);
void bgpPeerDisable(bgpPeerT *peer);
void bgpPeerReset(bgpPeerT *peer);
uint32_t bgpPeerEnableAll();
uint32_t bgpPeerDisableAll();
uint32_t bgpPeerResetAll();
// After a change of the local AS: clears the client flag of every peer
// whose remote AS now differs from it.
void bgpPeerClientFlagsCheck();

// Templates: create 1 done, 0 exists; modify 1 done, 0 no such template;
// delete n (1..30) or BGP_TEMPLATE_ALL.
uint32_t bgpPeerTemplateCreate(const bgpPeerPolicyT *policy, uint32_t n);
uint32_t bgpPeerTemplateModify(const bgpPeerPolicyT *policy, uint32_t n);
void bgpPeerTemplateDelete(uint32_t n);
// 1 when an enabled peer uses template n.
uint32_t bgpPeerTemplateInUseByEnabledPeer(uint32_t n);

// Re-applies the policies of the peers that use the route map (nullptr for
// none), AS-path list, community list or routing filter (0xFFFFFFFF for none).
void bgpPolicyRefresh(const char *routeMap, uint32_t asPathList, uint32_t communityList, uint32_t filter);
// The last policy refresh asked for and how many there were, kept for the
// displays that follow BGP's work.
struct bgpPolicyRefreshRecordT {
    uint32_t count;
    char routeMap[16];  // empty when none was named
    uint32_t asPathList;
    uint32_t communityList;
    uint32_t filter;
};
extern bgpPolicyRefreshRecordT bgpPolicyRefreshLast_g;
// What else of BGP uses the named route map, asked in this order: 1 the
// global parameters (TABLEMAP), 2 an aggregate, 3 an import, 4 a network;
// 0 nothing.
inline constexpr uint32_t BGP_RMAP_USER_NONE = 0;
inline constexpr uint32_t BGP_RMAP_USER_TABLEMAP = 1;
inline constexpr uint32_t BGP_RMAP_USER_AGGREGATE = 2;
inline constexpr uint32_t BGP_RMAP_USER_IMPORT = 3;
inline constexpr uint32_t BGP_RMAP_USER_NETWORK = 4;
uint32_t bgpRouteMapUsageGet(const char *name);
// A route map that BGP uses changed: its cached results of that
// generation are dropped.
void bgpRouteMapChanged(uint32_t generation);
// 1 when the name holds only letters, digits and '_', else 0.
uint32_t bgpRouteMapNameValid(const char *name);
// 1 when the AS-path expression holds only digits, space and $ * + . ^, else 0.
uint32_t bgpAsPathRegexValid(const char *expression);
// 1 when the number is one of the confederation's peer ASes.
uint32_t bgpConfedPeerAsIs(uint32_t as);
// 1 when no enabled peer has the remote AS, else 0.
uint32_t bgpMainRemoteAsUnused(uint32_t as);
// 1 when a peer's or a template's policy names the local interface (1..15)
// as its sessions' source, else 0: the IP module keeps such an interface.
uint32_t bgpMainLocalInterfaceUsed(uint32_t localInterface);

// Peer debug options, set by ENABLE BGP DEBUG and shown by SHOW BGP PEER.
inline constexpr uint32_t BGP_DEBUG_STATE = 0x1;
inline constexpr uint32_t BGP_DEBUG_MSG = 0x2;
inline constexpr uint32_t BGP_DEBUG_UPDATE = 0x4;
inline constexpr uint32_t BGP_DEBUG_TRACE = 0x8;
inline constexpr uint32_t BGP_DEBUG_UPDATE_ALL = 0x10;
inline constexpr uint32_t BGP_DEBUG_RIB = 0x20;
inline constexpr uint32_t BGP_DEBUG_SELECTION = 0x40;
inline constexpr uint32_t BGP_DEBUG_SELECTION_ALL = 0x80;
inline constexpr uint32_t BGP_DEBUG_DAMPING = 0x100;
inline constexpr uint32_t BGP_DEBUG_ALL = 0x1FF;
// Switch one peer's options on (to the output handle) or off; the all
// forms do so for every peer in address order and return the number of
// peers (with none, only the global option word changes).
void bgpPeerDebugEnable(bgpPeerT *peer, uint32_t options, uint32_t handle);
void bgpPeerDebugDisable(bgpPeerT *peer, uint32_t options);
uint32_t bgpPeerDebugEnableAll(uint32_t options, uint32_t handle);
uint32_t bgpPeerDebugDisableAll(uint32_t options);

// The peer displays: the table of peers (detail 0) or every peer in full,
// one peer, and the policy templates (a number without template prints
// nothing).
void bgpPeerShowAll(uint32_t handle, uint32_t detail);
void bgpPeerShow(uint32_t handle, const bgpPeerT *peer, uint32_t detail);
void bgpPeerTemplateShowAll(uint32_t handle);
void bgpPeerTemplateShow(uint32_t handle, uint32_t n);
