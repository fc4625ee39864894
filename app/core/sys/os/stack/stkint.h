// The stacking module's own records and operations, shared by its sources:
// the main record, the stacking interface and its neighbours, their lists
// and timers, the database's lists, the counters and debug state, and the
// entry points of the database, packets, transport, state machines, main
// and utilities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "stkapi.h"
#include "utltimer.h"

struct utlSkipListT;

inline constexpr uint32_t STK_MAGIC_INTERFACE = 0xaaaa5503;
inline constexpr uint32_t STK_MAGIC_NEIGHBOUR = 0xaaaa5504;

// ---------------------------------------------------------------- constants

inline constexpr uint32_t STK_SDR_MAX_AGE_DIFF = 900;
inline constexpr uint32_t STK_SDR_YOUNG_AGE = 2;         // seconds: too young to re-add
inline constexpr uint32_t STK_RETRANS_FULL = 199;        // a list above this counts as full
inline constexpr uint32_t STK_ACK_TIMEOUT_TICKS = 14;    // above: ack timeout (15 ticks)
inline constexpr uint32_t STK_DEFERRED_FLOOD_TICKS = 5;  // 0.5 s
inline constexpr uint32_t STK_STACK_ID_DEFAULT = 1;
inline constexpr uint32_t STK_STACK_ID_MAX = 16;
inline constexpr uint32_t STK_PASSWORD_MAX = 8;

// Interface defaults (no command changes them).
inline constexpr uint32_t STK_DEAD_INTERVAL = 8;
inline constexpr uint32_t STK_TRANSMIT_DELAY = 1;
inline constexpr uint32_t STK_RETRANSMIT_INTERVAL = 1;
inline constexpr uint32_t STK_HELLO_INTERVAL = 2;
inline constexpr uint32_t STK_PRIORITY = 1;
inline constexpr uint32_t STK_INTERFACE_KIND_VLAN = 2;
inline constexpr uint32_t STK_FIRST_HELLO_TICKS = 2;
inline constexpr uint32_t STK_EVENT_TICKS = 2;
inline constexpr uint32_t STK_INACTIVITY_TICKS = 120;
inline constexpr uint32_t STK_PURGE_TICKS = 20;
inline constexpr uint32_t STK_STARTUP_TICKS_BASE = 100;

// Authentication types.
inline constexpr uint32_t STK_AUTH_NONE = 0;
inline constexpr uint32_t STK_AUTH_SIMPLE = 1;
inline constexpr uint32_t STK_AUTH_MD5 = 2;

// Interface states and events.
inline constexpr uint32_t STK_IF_UNKNOWN = 0;
inline constexpr uint32_t STK_IF_DOWN = 1;
inline constexpr uint32_t STK_IF_LOOPBACK = 2;
inline constexpr uint32_t STK_IF_WAITING = 3;
inline constexpr uint32_t STK_IF_DM = 4;
inline constexpr uint32_t STK_IF_BACKUP = 5;
inline constexpr uint32_t STK_IF_OTHER = 6;
inline constexpr uint32_t STK_IF_STATES = 7;

inline constexpr uint32_t STK_IF_EV_UP = 0;
inline constexpr uint32_t STK_IF_EV_WAIT_TIMER = 1;
inline constexpr uint32_t STK_IF_EV_BACKUP_SEEN = 2;
inline constexpr uint32_t STK_IF_EV_NBR_CHANGE = 3;
inline constexpr uint32_t STK_IF_EV_LOOP = 4;
inline constexpr uint32_t STK_IF_EV_UNLOOP = 5;
inline constexpr uint32_t STK_IF_EV_DOWN = 6;
inline constexpr uint32_t STK_IF_EVENTS = 7;

// Requests of stkInterfaceStateChange and transport status words.
inline constexpr uint32_t STK_IF_REQ_UP = 1;
inline constexpr uint32_t STK_IF_REQ_DOWN = 2;
inline constexpr uint32_t STK_IF_REQ_LOOP = 3;
inline constexpr uint32_t STK_IF_REQ_UNLOOP = 4;
inline constexpr uint32_t STK_TRAN_LINK_UP = 1;
inline constexpr uint32_t STK_TRAN_LINK_DOWN = 2;

// Neighbour states and events.
inline constexpr uint32_t STK_NBR_NULL = 0;
inline constexpr uint32_t STK_NBR_DOWN = 1;
inline constexpr uint32_t STK_NBR_ATTEMPT = 2;
inline constexpr uint32_t STK_NBR_INIT = 3;
inline constexpr uint32_t STK_NBR_TWOWAY = 4;
inline constexpr uint32_t STK_NBR_EXSTART = 5;
inline constexpr uint32_t STK_NBR_EXCHANGE = 6;
inline constexpr uint32_t STK_NBR_LOADING = 7;
inline constexpr uint32_t STK_NBR_FULL = 8;
inline constexpr uint32_t STK_NBR_STATES = 9;

inline constexpr uint32_t STK_NBR_EV_HELLO = 0;
inline constexpr uint32_t STK_NBR_EV_START = 1;
inline constexpr uint32_t STK_NBR_EV_TWOWAY = 2;
inline constexpr uint32_t STK_NBR_EV_NEG_DONE = 3;
inline constexpr uint32_t STK_NBR_EV_EXCH_DONE = 4;
inline constexpr uint32_t STK_NBR_EV_BAD_LS_REQ = 5;
inline constexpr uint32_t STK_NBR_EV_LOAD_DONE = 6;
inline constexpr uint32_t STK_NBR_EV_ADJ_OK = 7;
inline constexpr uint32_t STK_NBR_EV_SEQ_MISMATCH = 8;
inline constexpr uint32_t STK_NBR_EV_ONEWAY = 9;
inline constexpr uint32_t STK_NBR_EV_KILL = 10;
inline constexpr uint32_t STK_NBR_EV_INACTIVE = 11;
inline constexpr uint32_t STK_NBR_EV_LL_DOWN = 12;
inline constexpr uint32_t STK_NBR_EVENTS = 13;

// DD flags.
inline constexpr uint32_t STK_DD_I = 4;
inline constexpr uint32_t STK_DD_M = 2;
inline constexpr uint32_t STK_DD_MS = 1;

// Acknowledgement kinds.
inline constexpr uint32_t STK_ACK_DELAYED = 1;
inline constexpr uint32_t STK_ACK_DIRECT = 2;

// ---------------------------------------------------------------- records

// A header on a neighbour's request, summary or retransmission list, with
// its requested or sent mark; acknowledgement entries leave the mark 0.
struct stkListEntryT {
    stkSdrHeaderT header;
    uint32_t mark;
};

struct stkNeighbourT {
    uint32_t hostId;
    uint8_t mac[6];
    uint8_t ddValue;
    uint8_t ddValueKnown;  // 1 once the first DD's value is remembered
    uint32_t ddFlags;
    uint32_t priority;
    uint32_t state;
    uint32_t declaredDm;
    uint32_t declaredBdm;
    uint32_t ddSequence;
    uint32_t firstAdjacency;
    uint32_t eventCount;
    uint32_t retransCount;
    stkInterfaceT *interface;
    utlTimerT inactivityTimer;
    utlTimerT purgeTimer;
    utlTimerT ddTimer;
    utlTimerT updateTimer;
    utlTimerT requestTimer;
    utlTimerT ackTimer;
    std::vector<stkListEntryT> requestList;
    std::vector<stkListEntryT> summaryList;
    std::vector<stkListEntryT> retransList;
    std::vector<stkListEntryT> ackList;
    uint32_t magic;  // STK_MAGIC_NEIGHBOUR
};

struct stkInterfaceT {
    uint32_t interfaceId;  // the VLAN's interface id (vlanInterfaceId)
    uint32_t kind;
    uint32_t vid;
    uint32_t protocolSlot;
    uint32_t ownHostId;
    uint32_t deadInterval;
    uint32_t transmitDelay;
    uint32_t retransmitInterval;
    uint32_t helloInterval;
    uint32_t priority;
    uint32_t state;
    uint8_t ddValue;
    uint8_t mac[6];  // the attachment's station address
    uint32_t ifIndex;
    uint32_t attached;
    uint32_t linkUp;
    utlTimerT helloTimer;
    utlTimerT eventTimer;
    utlTimerT waitTimer;
    uint32_t pendingEvent;
    uint32_t dm;
    uint32_t bdm;
    uint32_t eventCount;
    std::vector<stkNeighbourT *> neighbours;  // by host id
    uint32_t magic;  // STK_MAGIC_INTERFACE
};

struct stkMainT {
    uint32_t enabled;
    uint32_t ownHostId;
    uint32_t stackId;
    stkInterfaceT *interface;  // at most one
    utlTimerT startupTimer;
    uint32_t startupComplete;
    uint32_t snmpHost;
    uint32_t snmpFlag;
    uint32_t authType;
    uint8_t password[12];  // up to 8 characters, zero-padded
    uint32_t packetsSinceHello;
    uint32_t duplicateHostLogged;  // the used-host-id message went out
    uint32_t testVlan;             // stkApiStackVlanGet without an interface (tests set it)
};
extern stkMainT stkMain_g;

// The database: the skip list and its work and waiting lists.
struct stkDbT {
    utlSkipListT *list;
    uint32_t checksumSum;
    std::vector<stkSdrT *> deleteList;
    std::vector<stkSdrT *> refreshList;
    std::vector<stkSdrT *> maxAgeList;
    std::vector<stkSdrT *> ackList;
    std::vector<stkSdrT *> deferredList;
    std::vector<stkSdrT *> earlyAddList;
    utlTimerT dbTimer;
    utlTimerT ackTimer;
    utlTimerT deferredTimer;
};
extern stkDbT stkDb_g;

extern stkSdrTypeT stkSdrTypeTable_g[STK_SDR_TYPE_SLOTS];
extern stkHostEntryT stkHostTable_g[STK_HOST_MAX + 1];

// ---------------------------------------------------------------- counters and debug

inline constexpr uint32_t STK_CNT_DEBUG_ERRORS = 0;
inline constexpr uint32_t STK_CNT_RX_TOTAL = 1;
inline constexpr uint32_t STK_CNT_TX_TOTAL = 2;
inline constexpr uint32_t STK_CNT_RX_DISCARD = 3;
inline constexpr uint32_t STK_CNT_TX_FAIL = 4;
inline constexpr uint32_t STK_CNT_RX_HELLO = 5;
inline constexpr uint32_t STK_CNT_TX_HELLO = 6;
inline constexpr uint32_t STK_CNT_RX_DB_DESC = 7;
inline constexpr uint32_t STK_CNT_TX_DB_DESC = 8;
inline constexpr uint32_t STK_CNT_RX_STAT_REQ = 9;
inline constexpr uint32_t STK_CNT_TX_STAT_REQ = 10;
inline constexpr uint32_t STK_CNT_TX_STAT_REQ_RPY = 11;
inline constexpr uint32_t STK_CNT_RX_STAT_UPDATE = 12;
inline constexpr uint32_t STK_CNT_TX_STAT_UPDATE = 13;
inline constexpr uint32_t STK_CNT_RX_STAT_ACK = 14;
inline constexpr uint32_t STK_CNT_TX_STAT_ACK = 15;
inline constexpr uint32_t STK_CNT_DB_SDR_COUNT = 16;
inline constexpr uint32_t STK_CNT_DB_FULL_AGES = 17;
inline constexpr uint32_t STK_CNT_DB_EARLY_ADDS = 18;
inline constexpr uint32_t STK_CNT_DB_NO_MEMORY = 19;
inline constexpr uint32_t STK_CNT_TIME_SYNCS = 20;
inline constexpr uint32_t STK_COUNTERS = 21;

// Debug mode bits (the mode word is stkTraceFlags_g of sysmod.h).
inline constexpr uint32_t STK_DEBUG_ERROR = 0x1;
inline constexpr uint32_t STK_DEBUG_INFO = 0x2;
inline constexpr uint32_t STK_DEBUG_EXTENDED = 0x4;
inline constexpr uint32_t STK_DEBUG_STATE = 0x8;
inline constexpr uint32_t STK_DEBUG_PACKET = 0x10;
inline constexpr uint32_t STK_DEBUG_DETAIL_SUMMARY = 0x100;
inline constexpr uint32_t STK_DEBUG_DETAIL_FULL = 0x200;
inline constexpr uint32_t STK_DEBUG_DETAIL_RAW = 0x400;
inline constexpr uint32_t STK_DEBUG_DETAIL_BITS = 0x700;
inline constexpr uint32_t STK_TRACE_FILTERS = 3;
inline constexpr uint32_t STK_TRACE_FILTER_SIZE = 64;

struct stkDebugT {
    uint32_t outputHandle;  // debug output, 16 at start-up
    uint32_t stateHandle;   // state-change output
    uint32_t flushDepth;
    char filters[STK_TRACE_FILTERS][STK_TRACE_FILTER_SIZE];
    uint32_t traceCount;
};
extern stkDebugT stkDebug_g;
inline constexpr uint32_t STK_DEBUG_HANDLE_DEFAULT = 16;

// ---------------------------------------------------------------- utilities (stkutil)

void stkUtilDebugReset();
void stkUtilErrorPrint(const char *function, const char *format, uintptr_t a1 = 0, uintptr_t a2 = 0,
                       uintptr_t a3 = 0);
// The error pattern: print, count, and log a system error for the first 19.
void stkUtilError(const char *function, const char *format, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0);
void stkUtilInfoPrint(const char *function, const char *format, uintptr_t a1 = 0, uintptr_t a2 = 0,
                      uintptr_t a3 = 0);
// Info and trace, each printed only while its debug bit is on.
void stkUtilInfo(const char *function, const char *format, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0);
void stkUtilTrace(const char *function, const char *format, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0);
void stkUtilSystemError();
// Kind 1: system error (subtype 1, severity 6); kind 2: enable/disable (subtype 2, severity 3).
void stkUtilSubmitLogMessage(uint32_t kind, const char *text);
int32_t stkUtilFormatArgCount(const char *format);
void stkUtilCounterIncrement(uint32_t counter);
void stkUtilCounterDecrement(uint32_t counter);
uint32_t stkUtilCounterValueGet(uint32_t counter);
const char *stkUtilCounterNameGet(uint32_t counter);
void stkUtilCountersClear();
void stkUtilCounterTypeIncrement(uint32_t type, uint32_t counter);
uint32_t stkUtilCounterTypeValueGet(uint32_t type, uint32_t counter);
bool stkUtilIsHostBitSet(uint32_t host, uint32_t bitmap);
bool stkUtilSetHostBit(uint32_t *bitmap, uint32_t host);
bool stkUtilClearHostBit(uint32_t *bitmap, uint32_t host);
uint32_t stkUtilValidHostsMap();
// The hosts of a bitmap (host h at bit h - 1) as a host list: each run of
// consecutive hosts as "first-last", a lone host alone, separated by commas
// ("1-3,5"); the empty text for none. The length written (at most size - 1).
size_t stkUtilHostListFormat(uint32_t bitmap, char *out, size_t size);
// With checksumOffset (the 1-based place of the first checksum byte) writes
// the two bytes at checksumOffset - 1 and checksumOffset so that the data
// check to 0 and returns them; with 0 returns the check value (0 when valid).
uint16_t stkUtilFletcherChecksum(uint8_t *data, uint32_t length, uint32_t checksumOffset);
bool stkUtilSdrTypeIsAttached(uint32_t type);
// Fills slots 0..19 with the default descriptor; slot 20 keeps refresh time 0.
void stkApiSdrTypeTableInit();
const char *stkUtilIfStateName(uint32_t state);
const char *stkUtilIfEventName(uint32_t event);
const char *stkUtilNbrStateName(uint32_t state);
const char *stkUtilNbrEventName(uint32_t event);
// "up", "down" or "null" as the member display shows a neighbour state.
const char *stkUtilNbrStatusName(uint32_t state);

// Record images: the header and data back to back, and their checksum.
uint32_t stkSdrImage(const stkSdrT *record, uint8_t *out, uint32_t size);
void stkSdrChecksumSet(stkSdrT *record);
bool stkSdrChecksumValid(const uint8_t *image, uint32_t length);

// ---------------------------------------------------------------- database (stkdb)

void stkDbInit();
stkSdrT *stkDbSdrFind(uint32_t type, uint32_t id0, uint32_t id1, uint32_t host);
stkSdrT *stkDbSdrCustomFind(uint32_t type, stkSdrMatchT match, uintptr_t argument);
stkSdrT *stkDbSdrListGet(uint32_t type);
void stkDbSdrListPut(stkSdrT *record);
bool stkDbSdrAdd(stkSdrT *record);
void stkDbSdrFlood(stkNeighbourT *from, stkSdrT *record, uint32_t *floodedBack);
void stkDbSdrDoMaxAge(stkSdrT *record);
void stkDbSdrRefresh(stkSdrT *record);
void stkDbSdrDelete(stkSdrT *record);
// 1: b is more recent; -1: a is more recent; 0: the same instance.
int32_t stkDbSdrCompare(const stkSdrHeaderT &a, const stkSdrHeaderT &b);
bool stkDbDoNotAgeSDRSameContent(const stkSdrT *a, const stkSdrT *b);
bool stkDbSdrOnNbrLists(stkInterfaceT *interface, const stkSdrT *record);
bool stkDbRetransQueuesFull();
void stkDbPurgeStackStateRetransmissions(const stkSdrT *record);
void stkDbEarlyAddListAdd(stkSdrT *record);
void stkDbEarlyAddListCheck();
void stkDbSdrListTimer(uintptr_t argument);
void stkDbSdrAckListTimer(uintptr_t argument);
void stkDbDeferredFloodTimeout(uintptr_t argument);
// Deletes every record (disable) and every record a host originated (purge).
void stkDbDeleteAll();
void stkDbDeleteHostRecords(uint32_t host);
// The records in database order (a snapshot safe against deletion).
std::vector<stkSdrT *> stkDbSnapshot();
bool stkDbHeaderKeyEqual(const stkSdrHeaderT &a, const stkSdrHeaderT &b);

// ---------------------------------------------------------------- packets (stkpkt)

inline constexpr uint32_t STK_PKT_VERSION = 4;
inline constexpr uint32_t STK_PKT_HEADER_SIZE = 24;
inline constexpr uint32_t STK_PKT_HELLO = 1;
inline constexpr uint32_t STK_PKT_DD = 2;
inline constexpr uint32_t STK_PKT_SR = 3;
inline constexpr uint32_t STK_PKT_SU = 4;
inline constexpr uint32_t STK_PKT_SACK = 5;
inline constexpr uint32_t STK_PKT_LENGTH_LIMIT = 1493;  // this long or longer is dropped
inline constexpr uint32_t STK_PKT_BUFFER_SIZE = 1500;
inline constexpr uint32_t STK_HELLO_FIXED = 40;
inline constexpr uint32_t STK_HELLO_MAX = 1488;
inline constexpr uint32_t STK_DD_FIXED = 32;
inline constexpr uint32_t STK_DD_MAX = 1376;
inline constexpr uint32_t STK_SR_ENTRY = 16;
inline constexpr uint32_t STK_SR_MAX = 1384;
inline constexpr uint32_t STK_SU_FIXED = 28;
inline constexpr uint32_t STK_SU_MAX = 1400;
inline constexpr uint32_t STK_SACK_HEADERS_MAX = 57;

// A packet being built or received: bytes and length.
struct stkPktT {
    uint8_t bytes[STK_PKT_BUFFER_SIZE];
    uint32_t length;
};

bool stkPktSendPacket(stkPktT *packet, stkInterfaceT *interface, uint32_t type, stkNeighbourT *neighbour);
// Reception of one packet of `length` bytes from the transport.
void stkPktProcessPacket(stkInterfaceT *interface, const uint8_t *bytes, uint32_t length, const uint8_t *srcMac);
void stkPktSendHello(uintptr_t interface);
void stkPktSendDatabaseDescription(uintptr_t neighbour);
void stkPktSendSDRRequest(uintptr_t neighbour);
void stkPktSendSDRUpdate(stkInterfaceT *interface, stkNeighbourT *neighbour, stkSdrT *record);
void stkPktRetransmitSDRUpdate(uintptr_t neighbour);
void stkPktScheduleSDRAck(stkNeighbourT *neighbour, const stkSdrHeaderT &header, uint32_t kind);
void stkPktDelayedAckTimeout(uintptr_t neighbour);
void stkPktSendSDRAck(stkNeighbourT *neighbour, uint32_t kind);
// The one's-complement packet checksum (0 sent as 0xffff).
uint16_t stkPktChecksum(const uint8_t *bytes, uint32_t length);
void stkUpdateSSRList(stkNeighbourT *neighbour, const stkSdrHeaderT &header, bool remove);
stkNeighbourT *stkPktNeighbourFind(stkInterfaceT *interface, uint32_t hostId);
// Packet debugging (packets bit): "RX< " or "TX> " and the header line.
void stkPktPacketDebug(const uint8_t *bytes, uint32_t length, bool received);

// ---------------------------------------------------------------- transport (stktran)

// The SNAP organisation identifier of every stacking frame: one fixed value
// for all units (02-51-4E, locally administered, so it names no other maker),
// never 00-00-00, which would alias the Ethertype 0x8158; protocol id 0x8158.
inline constexpr uint32_t STK_TRAN_OUI = 0x02514E;
inline constexpr uint16_t STK_TRAN_PROTOCOL_ID = 0x8158;
inline constexpr uint32_t STK_TRAN_PRIORITY_HELLO = 7;
inline constexpr uint32_t STK_TRAN_PRIORITY_OTHER = 3;

bool stkTranAttach(stkInterfaceT *interface);
void stkTranDetach(stkInterfaceT *interface);
bool stkTranTransmit(stkInterfaceT *interface, const stkPktT *packet, stkNeighbourT *neighbour);
void stkTranReceive(stkInterfaceT *interface, const uint8_t *bytes, uint32_t length, const uint8_t *srcMac);
void stkTranStatus(stkInterfaceT *interface, uint32_t status);
void stkTranUpdateNbrInfo(stkInterfaceT *interface, stkNeighbourT *neighbour, const uint8_t *srcMac);
// A stand-in for the VLAN layer (component tests, benchmarks): while set,
// attach succeeds at once with the link up and every transmit goes to it.
using stkTranTestTxT = void (*)(const stkInterfaceT *interface, const uint8_t *bytes, uint32_t length,
                                const uint8_t *dstMac, uint32_t priority);
void stkTranTestTransmitSet(stkTranTestTxT transmit);

// ---------------------------------------------------------------- state machines (stkstate)

bool stkInterfaceStateChange(stkInterfaceT *interface, uint32_t request);
void stkInterfaceEvent(stkInterfaceT *interface, uint32_t event);
void stkIfStateChange(stkInterfaceT *interface, uint32_t state, uint32_t event);
void stkNbrStateChange(stkNeighbourT *neighbour, uint32_t state, uint32_t event);
void stkNbrEvent(stkNeighbourT *neighbour, uint32_t event);
stkNeighbourT *stkNeighbourAdd(uint32_t hostId, uint32_t priority, stkInterfaceT *interface);
bool stkNeighbourDelete(stkNeighbourT *neighbour);
bool stkFormAdjacency(stkNeighbourT *neighbour, bool start, uint32_t event);
void stkScheduleIfNeighbourChangeEvent(stkNeighbourT *neighbour, uint32_t oldState);
void stkScheduleInterfaceEvent(stkInterfaceT *interface, uint32_t event);
void stkNbrClearLists(stkNeighbourT *neighbour);
void stkNbrMakeDatabaseSummaryList(stkNeighbourT *neighbour);
void stkNbrResetTimeout(stkNeighbourT *neighbour, uint32_t ticks);
void stkNbrDbPurgeTimeout(uintptr_t neighbour);
void stkNbrTimeout(uintptr_t neighbour);
void stkInterfaceEventTimer(uintptr_t interface);
void stkInterfaceWaitTimeout(uintptr_t interface);
// Starts or restarts a timer for `ticks` ticks.
void stkTimerStart(utlTimerT *timer, uint32_t ticks);

// ---------------------------------------------------------------- main (stkmain)

bool stkMainEnable(uint32_t handle);
bool stkMainDisable(uint32_t handle);
bool stkMainAddInterface(uint32_t handle, uint32_t interfaceId);
bool stkMainDeleteInterface(uint32_t handle, uint32_t interfaceId);
// A new stacking interface record with the defaults, not yet added.
stkInterfaceT *stkMainInterfaceNew(uint32_t interfaceId);
bool stkMainStartInterface(stkInterfaceT *interface);
void stkMainStopInterface(stkInterfaceT *interface);
bool stkMainIsHostMember(uint32_t host);
void stkMainElectDesignatedMaster(stkInterfaceT *interface, uint32_t event);
// 0 no change, 1 a change not involving id, 2 id newly declared, 3 id no longer declared.
uint32_t stkMainDeclarationChange(uint32_t oldId, uint32_t newId, uint32_t id);
void stkMainStartupCompleteTimerCallback(uintptr_t argument);
// The calls into the owners of record types (stkmainowners): each owner's
// initialiser attaching its types, in the order board records, stacked
// commands, web GUI, file distribution, configuration synchronisation,
// SNMP; the board records' refresh when the interface comes up, and their
// start-up-complete step (FALSE when it failed).
void stkMainOwnersInitialise();
void stkMainOwnersBoardRefresh();
bool stkMainOwnersStartupComplete();
// The stack's numbered messages (module 120).
void stkMsgInstall();
