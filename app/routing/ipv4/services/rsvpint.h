// RSVP inside the module: constants of the protocol, the records of the
// soft state (sessions, path states, reservation states, traffic control
// reservations, blockades), the interface table, the parsed view of a
// message, and the operations the module's parts call in one another.
// Everything runs on the main loop's thread, so no lock guards them.
#pragma once

#include <cstdint>

#include "ipgip.h"
#include "rsvp.h"
#include "utlfree.h"
#include "utllist.h"
#include "utltimer.h"

// ---------------------------------------------------------------- protocol

inline constexpr uint32_t RSVP_VERSION = 1;
inline constexpr uint32_t RSVP_HEADER_SIZE = 8;          // common header
inline constexpr uint32_t RSVP_OBJ_HEADER_SIZE = 4;
inline constexpr uint32_t RSVP_MESSAGE_MAX = 1500;       // a Resv refresh is split above this
inline constexpr uint32_t RSVP_RESV_SPLIT_MAX = 20;      // further messages of one refresh
inline constexpr uint32_t RSVP_REFRESH_PERIOD = 30000;   // R, milliseconds
inline constexpr uint32_t RSVP_LOCAL_TTL = 63;           // TTL of messages the router builds
inline constexpr uint32_t RSVP_FLOWDESC_MAX = 158;       // flow descriptors a message holds
inline constexpr uint32_t RSVP_UDP_PORT_SEND = 1699;     // destination of UDP copies
inline constexpr uint32_t RSVP_UDP_PORT_SOURCE = 4660;   // source of UDP copies
inline constexpr uint32_t RSVP_UDP_GROUP = 0xE000000E;   // 224.0.0.14: UDP copies of multicast sessions
inline constexpr uint32_t RSVP_PRIORITY_MESSAGE = 5;     // transmit priority of RSVP messages
inline constexpr uint32_t RSVP_PRIORITY_RESERVED = 4;    // conforming packets of a reserved flow
inline constexpr uint32_t RSVP_TICKS_PER_SECOND = 10;    // tick queue 0

// Message types.
inline constexpr uint8_t RSVP_MSG_PATH = 1;
inline constexpr uint8_t RSVP_MSG_RESV = 2;
inline constexpr uint8_t RSVP_MSG_PATH_ERR = 3;
inline constexpr uint8_t RSVP_MSG_RESV_ERR = 4;
inline constexpr uint8_t RSVP_MSG_PATH_TEAR = 5;
inline constexpr uint8_t RSVP_MSG_RESV_TEAR = 6;
inline constexpr uint8_t RSVP_MSG_RESV_CONF = 7;

// Object classes (C-Type 1 for all but FLOWSPEC, SENDER_TSPEC and ADSPEC: 2).
inline constexpr uint8_t RSVP_CLASS_SESSION = 1;
inline constexpr uint8_t RSVP_CLASS_HOP = 3;
inline constexpr uint8_t RSVP_CLASS_INTEGRITY = 4;
inline constexpr uint8_t RSVP_CLASS_TIME_VALUES = 5;
inline constexpr uint8_t RSVP_CLASS_ERROR_SPEC = 6;
inline constexpr uint8_t RSVP_CLASS_SCOPE = 7;
inline constexpr uint8_t RSVP_CLASS_STYLE = 8;
inline constexpr uint8_t RSVP_CLASS_FLOWSPEC = 9;
inline constexpr uint8_t RSVP_CLASS_FILTER_SPEC = 10;
inline constexpr uint8_t RSVP_CLASS_SENDER_TEMPLATE = 11;
inline constexpr uint8_t RSVP_CLASS_SENDER_TSPEC = 12;
inline constexpr uint8_t RSVP_CLASS_ADSPEC = 13;
inline constexpr uint8_t RSVP_CLASS_POLICY_DATA = 14;
inline constexpr uint8_t RSVP_CLASS_RESV_CONFIRM = 15;

// Reservation styles (the STYLE option vector).
inline constexpr uint8_t RSVP_STYLE_FF = 10;
inline constexpr uint8_t RSVP_STYLE_WF = 17;
inline constexpr uint8_t RSVP_STYLE_SE = 18;

// Integrated Services service numbers.
inline constexpr uint8_t RSVP_SERVICE_GENERAL = 1;
inline constexpr uint8_t RSVP_SERVICE_GUARANTEED = 2;
inline constexpr uint8_t RSVP_SERVICE_CONTROLLED_LOAD = 5;

// ERROR_SPEC codes and flags.
inline constexpr uint8_t RSVP_ERR_CONFIRM = 0;
inline constexpr uint8_t RSVP_ERR_ADMISSION = 1;         // value 2: bandwidth unavailable
inline constexpr uint8_t RSVP_ERR_NO_PATH = 3;
inline constexpr uint8_t RSVP_ERR_NO_SENDER = 4;
inline constexpr uint8_t RSVP_ERR_STYLE_CONFLICT = 5;
inline constexpr uint8_t RSVP_ERR_UNKNOWN_STYLE = 6;
inline constexpr uint8_t RSVP_ERR_DEST_PORT_CONFLICT = 7;
inline constexpr uint8_t RSVP_ERR_SENDER_PORT_CONFLICT = 8;
inline constexpr uint16_t RSVP_ERR_VALUE_BANDWIDTH = 2;
inline constexpr uint8_t RSVP_ERR_FLAG_IN_PLACE = 0x01;
inline constexpr uint8_t RSVP_ERR_FLAG_NOT_GUILTY = 0x02;

// rsvpPacketParse reasons (the debug text of each is the CMD section's).
inline constexpr uint32_t RSVP_PARSE_OK = 0;
inline constexpr uint32_t RSVP_PARSE_VERSION = 1;
inline constexpr uint32_t RSVP_PARSE_CHECKSUM = 2;
inline constexpr uint32_t RSVP_PARSE_LENGTH = 3;
inline constexpr uint32_t RSVP_PARSE_BAD_OBJECT = 4;
inline constexpr uint32_t RSVP_PARSE_ORDER = 5;
inline constexpr uint32_t RSVP_PARSE_UNKNOWN_OBJECT = 6;
inline constexpr uint32_t RSVP_PARSE_NO_SESSION = 7;
inline constexpr uint32_t RSVP_PARSE_NO_STYLE = 8;
inline constexpr uint32_t RSVP_PARSE_NO_FLOW_DESC = 9;
inline constexpr uint32_t RSVP_PARSE_BAD_STYLE = 10;
inline constexpr uint32_t RSVP_PARSE_RESV_ERR_FLOWS = 11;

// Debug option bits (global and per interface).
inline constexpr uint32_t RSVP_DEBUG_RESV = 1;
inline constexpr uint32_t RSVP_DEBUG_PACKET = 2;
inline constexpr uint32_t RSVP_DEBUG_EVENT = 8;
inline constexpr uint32_t RSVP_DEBUG_STATE = 16;
inline constexpr uint32_t RSVP_DEBUG_ALL = RSVP_DEBUG_RESV | RSVP_DEBUG_PACKET | RSVP_DEBUG_EVENT | RSVP_DEBUG_STATE;

// Log type 32 of module 76 and its subtypes.
inline constexpr uint32_t RSVP_LOG_TYPE = 32;
inline constexpr uint32_t RSVP_LOG_PATH_DELETED = 1;
inline constexpr uint32_t RSVP_LOG_PATH_ADDED = 2;
inline constexpr uint32_t RSVP_LOG_SESSION_DELETED = 3;
inline constexpr uint32_t RSVP_LOG_SESSION_ADDED = 4;
inline constexpr uint32_t RSVP_LOG_RESV_ADDED = 5;
inline constexpr uint32_t RSVP_LOG_RESV_REMOVED = 6;
inline constexpr uint32_t RSVP_LOG_RESV_DENIED = 7;

// List callback results (utllist.h's order and match values).
inline constexpr uint32_t RSVP_CMP_GREATER = 1;
inline constexpr uint32_t RSVP_CMP_EQUAL = 2;
inline constexpr uint32_t RSVP_CMP_LESS = 3;
inline constexpr uint32_t RSVP_MATCH = 2;
inline constexpr uint32_t RSVP_NO_MATCH = 4;

// rsvpFlowspecCompare (a against b).
inline constexpr uint32_t RSVP_FLOW_EQUAL = 0;
inline constexpr uint32_t RSVP_FLOW_A_COVERS = 2;
inline constexpr uint32_t RSVP_FLOW_B_COVERS = 3;
inline constexpr uint32_t RSVP_FLOW_NEITHER = 4;
inline constexpr uint32_t RSVP_FLOW_A_INVALID = 5;
inline constexpr uint32_t RSVP_FLOW_B_INVALID = 6;
inline constexpr uint32_t RSVP_FLOW_OTHER_SERVICE = 7;

// rsvpTcUpdate results.
inline constexpr uint32_t RSVP_TC_FAILED = 0;
inline constexpr uint32_t RSVP_TC_CHANGED = 1;
inline constexpr uint32_t RSVP_TC_UNCHANGED = 2;

// ---------------------------------------------------------- interface codes

// An RSVP interface code: IP interface index << 16 | logical interface
// byte << 8 | low byte. Index 0xffe stands for the router itself.
using rsvpIfCodeT = uint32_t;
inline constexpr uint32_t RSVP_IF_TABLE_SIZE = 4095;      // indexes 0..4094
inline constexpr rsvpIfCodeT RSVP_IF_CODE_LOCAL = IP_INT_LOCAL_INDEX << 16;
inline constexpr uint32_t RSVP_IF_DYNAMIC = 255;         // DYNAMIC in the commands: the template

constexpr rsvpIfCodeT rsvpIfCode(uint32_t index, uint32_t logical, uint32_t low)
{
    return index << 16 | (logical & 0xFF) << 8 | (low & 0xFF);
}
constexpr uint32_t rsvpIfCodeIndex(rsvpIfCodeT code)
{
    return code >> 16;
}
constexpr bool rsvpIfCodeIsLocal(rsvpIfCodeT code)
{
    return rsvpIfCodeIndex(code) == IP_INT_LOCAL_INDEX;
}

// ------------------------------------------------------------------ records

// Integrated Services bodies kept in their wire layout (network order), so
// that they are copied to and from messages as they are.
inline constexpr uint32_t RSVP_TSPEC_WORDS = 8;
inline constexpr uint32_t RSVP_FLOWSPEC_WORDS = 11;
inline constexpr uint32_t RSVP_ADSPEC_WORDS = 23;
struct rsvpTspecT {
    uint32_t length;                        // body bytes
    uint8_t body[RSVP_TSPEC_WORDS * 4];
};
struct rsvpFlowspecT {
    uint32_t length;
    uint8_t body[RSVP_FLOWSPEC_WORDS * 4];
};
struct rsvpAdspecT {
    uint32_t length;
    uint8_t body[RSVP_ADSPEC_WORDS * 4];
};
// The token bucket of a TSPEC or Controlled-Load flowspec: rates in bytes
// per second and the bucket in bytes as the body's single floats, m and M
// in bytes.
struct rsvpTokenBucketT {
    float r;
    float b;
    float p;
    uint32_t m;
    uint32_t maxSize;
};

// A sender: the address and port of a SENDER_TEMPLATE or FILTER_SPEC.
struct rsvpFilterT {
    uint32_t address;
    uint16_t port;
};

struct rsvpInterfaceT {
    uint32_t inUse;
    interfaceIdT ifId;
    uint32_t mibIfIndex;
    uint32_t index;
    uint32_t udpSend;              // bit 0: also send UDP copies here
    uint32_t encapUdp;             // configured: 1 UDP, 0 RAW
    uint32_t enabled;              // ENABLE RSVP INTERFACE
    uint32_t debug;                // RSVP_DEBUG_* bits of the interface
    uint32_t maxBandwidthPercent;  // 0..100, default 75
    uint32_t reservedBps;
    uint32_t availableBps;
    uint32_t speedBps;             // at least 1
    uint32_t reservations;
};

struct rsvpSessionT {
    uint32_t hash;
    uint32_t destAddress;
    uint8_t protocolId;
    uint16_t destPort;
    uint8_t multicast;
    utlListT pathList;             // rsvpPathStateT *, sorted by previous hop
    utlListT resvList;             // rsvpResvStateT *, sorted by next hop, then style
    utlListT tcList;               // rsvpTcStateT *
    utlListT blockadeList;         // rsvpBlockadeT *
    uint32_t refreshPeriod;
    utlTimerT resvRefreshTimer;
    utlTimerT pathRefreshTimer;
};

struct rsvpPathStateT {
    rsvpSessionT *session;
    uint32_t senderAddress;
    uint16_t senderPort;
    rsvpIfCodeT inIfCode;
    utlListT outIfList;            // rsvpIfCodeT values
    uint32_t prevHopAddress;
    uint32_t prevHopLih;
    rsvpTspecT *tspec;
    rsvpAdspecT *adspec;           // nullptr when the Path had none
    uint8_t sendTtl;
    uint8_t resvRefreshNeeded;
    uint8_t pathRefreshNeeded;
    uint8_t nonRsvpHop;
    uint8_t policing;
    uint8_t inactive;
    uint32_t refreshPeriod;
    utlTimerT lifetimeTimer;
    utlTimerT localRepairTimer;
};

struct rsvpResvStateT {
    rsvpSessionT *session;
    uint32_t nextHopAddress;
    uint32_t nextHopLih;
    utlListT filterList;           // rsvpFilterT *
    uint8_t style;
    rsvpIfCodeT outIfCode;
    rsvpFlowspecT *flowspec;
    utlListT scopeList;            // sender addresses
    uint32_t confirmAddress;
    uint32_t refreshPeriod;
    utlTimerT lifetimeTimer;
};

inline constexpr uint8_t RSVP_TC_FLAG_POLICE = 0x01;
inline constexpr uint8_t RSVP_TC_FLAG_MERGED = 0x02;
inline constexpr uint8_t RSVP_TC_FLAG_BIGGER_ELSEWHERE = 0x04;
struct rsvpTcStateT {
    rsvpSessionT *session;
    rsvpIfCodeT outIfCode;
    uint32_t style;
    utlListT filterList;           // rsvpFilterT *
    rsvpFlowspecT *flowspec;
    rsvpTspecT *tspec;
    uint8_t flags;
    uint32_t admitted;
    uint32_t reservedBps;          // what it holds on its interface, 0 unless admitted
    uint32_t confirmAddress;
    utlTimerT policeTimer;         // rsvpTcTimerQueue_g, 10 ticks
    uint32_t windowBytes;
};

struct rsvpBlockadeT {
    rsvpSessionT *session;
    uint32_t senderAddress;
    uint16_t senderPort;
    uint32_t previousHop;
    uint32_t style;
    rsvpFlowspecT *flowspec;
    utlTimerT timer;
};

// One object of a received message: its body (after the 4-byte object
// header) inside the packet buffer and the body's length in bytes;
// body nullptr when the message had none.
struct rsvpObjRefT {
    const uint8_t *body;
    uint32_t length;
};

struct rsvpFlowDescT {
    rsvpObjRefT flowspec;          // shared by the descriptors of an FF shorthand
    utlListT filterList;           // rsvpFilterT *
    uint8_t sent;
    uint8_t mark;                  // work mark of the processing code
};

struct rsvpPacketT {
    uint8_t unknownClass;
    uint8_t unknownCType;
    uint8_t messageType;
    switchPktT *packet;
    rsvpIfCodeT ifCode;            // arrival interface code
    uint8_t *ip;
    uint8_t *udp;                  // nullptr unless UDP-encapsulated
    uint8_t *rsvp;                 // the common header
    uint32_t rsvpLength;
    rsvpObjRefT integrity;
    rsvpObjRefT session;
    rsvpObjRefT hop;
    rsvpObjRefT timeValues;
    rsvpObjRefT errorSpec;
    rsvpObjRefT resvConfirm;
    rsvpObjRefT style;
    rsvpObjRefT senderTemplate;
    rsvpObjRefT senderTspec;
    rsvpObjRefT adspec;
    uint32_t scopeLength;          // bytes, 4 per address
    const uint8_t *scope;
    utlListT forwardObjects;       // object headers of classes 192-255
    utlListT policyObjects;        // object headers of POLICY_DATA
    uint32_t flowDescCount;
    rsvpFlowDescT flowDesc[RSVP_FLOWDESC_MAX];
};

struct rsvpCountersT {
    uint32_t reservations;         // admitted traffic control reservations
    uint32_t interfaces;
    uint32_t interfacesEnabled;
    uint32_t sessions;
    uint32_t paths;
    uint32_t resvStates;
    uint32_t inPath, outPath, inResv, outResv, inPathTear, outPathTear, inResvTear, outResvTear;
    uint32_t inPathErr, outPathErr, inResvErr, outResvErr, inResvConf, outResvConf;
    uint32_t fwdResv, fwdPathErr, fwdResvErr, fwdResvTear;
    uint32_t errVersion, errChecksum, errLength, errBadObject, errOrder, errUnknownObject;
    uint32_t errNoSession, errNoStyle, errNoFlowDesc, errBadStyle;
    uint32_t errDestPortConflict, errSrcPortConflict, errNoSessionState, errStyleConflict;
    uint32_t errNoPathState, errTTLZero, errNoRoute;
};

// -------------------------------------------------------------- global state

inline constexpr uint32_t RSVP_SESSION_BUCKETS = 256;
extern uint32_t rsvpEnabled_g;
extern utlTimerQueueT rsvpTimerQueue_g;
extern utlTimerQueueT rsvpTcTimerQueue_g;
extern utlListT rsvpSessionHash_g[RSVP_SESSION_BUCKETS];  // created by the first ENABLE RSVP
extern rsvpInterfaceT rsvpIfTable_g[RSVP_IF_TABLE_SIZE];
extern rsvpInterfaceT rsvpIfDynamic_g;
extern rsvpCountersT rsvpCounters_g;
extern uint32_t rsvpDebugFlags_g;
extern uint32_t rsvpDebugHandle_g;                        // 0xFFFFFFFF: none
extern uintptr_t rsvpUdpPort_g;                            // the UDP registration, 0 when none
extern uint32_t rsvpFlowBytes_g[3];                        // Flow 1, Flow 2, Flow 3

// ======================================================================
// MODEL (rsvpmain.cpp, rsvpif.cpp, rsvpsession.cpp, rsvppath.cpp,
// rsvpresv.cpp, rsvplist.cpp, rsvplog.cpp): the records, their free lists
// and lists.
// ======================================================================

inline constexpr uint32_t RSVP_MAX_BANDWIDTH_DEFAULT = 75;   // percent
inline constexpr uint32_t RSVP_SESSION_TEXT_SIZE = 32;       // rsvpSessionText's buffer

// Interfaces. The argument of the ...Bandwidth / Reserve / Release /
// EncapGet / DebugGet calls is an interface code; only its index counts.
rsvpInterfaceT *rsvpInterfaceGet(rsvpIfCodeT ifCode);     // in use, else nullptr
rsvpInterfaceT *rsvpInterfaceFind(uint32_t mibIfIndex);   // 255: the dynamic template
uint32_t rsvpInterfaceBandwidthUpdate(rsvpIfCodeT ifCode); // the maximum, bits per second
// reservedBps grows (saturating at 0xFFFFFFFF) or shrinks (not below 0),
// then availableBps follows.
void rsvpInterfaceReserve(rsvpIfCodeT ifCode, uint32_t bps);
void rsvpInterfaceRelease(rsvpIfCodeT ifCode, uint32_t bps);
uint32_t rsvpInterfaceEncapGet(rsvpIfCodeT ifCode);
uint32_t rsvpInterfaceDebugGet(rsvpIfCodeT ifCode, uint32_t bits);
// Recounts rsvpCounters_g.interfacesEnabled after an enable flag changed.
void rsvpInterfaceEnabledRecount();
// 1 when two interface codes name the same interface: equal, or for a VLAN
// interface equal but for the low byte.
uint32_t rsvpIfCodeSame(rsvpIfCodeT a, rsvpIfCodeT b);

// Records of the module's free lists, created by rsvpInit: zeroed when
// taken, nullptr when none is left. Traffic control takes its
// reservations and blockades here too.
inline constexpr uint32_t RSVP_RECORD_SESSION = 0;
inline constexpr uint32_t RSVP_RECORD_PATH = 1;
inline constexpr uint32_t RSVP_RECORD_RESV = 2;
inline constexpr uint32_t RSVP_RECORD_TC = 3;
inline constexpr uint32_t RSVP_RECORD_BLOCKADE = 4;
inline constexpr uint32_t RSVP_RECORD_FILTER = 5;
inline constexpr uint32_t RSVP_RECORD_TSPEC = 6;
inline constexpr uint32_t RSVP_RECORD_FLOWSPEC = 7;
inline constexpr uint32_t RSVP_RECORD_ADSPEC = 8;
inline constexpr uint32_t RSVP_RECORD_KINDS = 9;
void rsvpObjectListsCreate();
void *rsvpRecordAlloc(uint32_t kind);
void rsvpRecordFree(uint32_t kind, void *record);       // nullptr: nothing
uint32_t rsvpRecordsInUse(uint32_t kind);
// Takes the item (compared as a value, not through the list's match
// callback) out of the list: 1, or 0 when it was not there.
uint32_t rsvpListRemoveItem(utlListT list, uintptr_t item);

// Sessions. The buckets are made by the first ENABLE RSVP (0, or 1 when
// the lists ran out).
uint32_t rsvpSessionBucketsCreate();
uint32_t rsvpSessionHash(uint32_t destAddress, uint8_t protocolId, uint16_t destPort);
// Address and protocol equal, ports equal or either 0.
rsvpSessionT *rsvpSessionFind(uint32_t destAddress, uint8_t protocolId, uint16_t destPort);
// Counted and logged; nullptr when no record is left or RSVP was never enabled.
rsvpSessionT *rsvpSessionCreate(uint32_t destAddress, uint8_t protocolId, uint16_t destPort);
// Deletes the session with all its path states, reservation states,
// traffic control reservations (rsvpTcStateDelete, each taken off tcList
// first) and blockades (rsvpBlockadeDelete, likewise) (counted, logged).
void rsvpSessionDelete(rsvpSessionT *session);
// The session column text ("%I:%u %s"), RSVP_SESSION_TEXT_SIZE bytes.
void rsvpSessionText(const rsvpSessionT *session, char *buffer, uint32_t size);
// Calls fn for every session of every bucket (fn may delete the session).
void rsvpSessionWalk(void (*fn)(rsvpSessionT *session, uintptr_t argument), uintptr_t argument);

// Path states. The list callbacks take as key an rsvpPathStateT holding
// session, senderAddress, senderPort, inIfCode and prevHopAddress: the
// match is the same sender (ports equal or either 0), then any state for a
// local key, the same incoming interface (rsvpIfCodeSame) for a multicast
// session, the same previous hop for a unicast one.
uint32_t rsvpPathStateCompare(uintptr_t key, uintptr_t item);
uint32_t rsvpPathStateMatch(uintptr_t key, uintptr_t item);
rsvpPathStateT *rsvpPathStateFind(rsvpSessionT *session, uint32_t senderAddress, uint16_t senderPort,
                                  rsvpIfCodeT inIfCode, uint32_t prevHopAddress);
// Counted and logged, with an empty TSPEC record, an empty outgoing list,
// refreshPeriod 0 (the largest R seen is kept) and its timers stopped;
// nullptr when no record is left.
rsvpPathStateT *rsvpPathStateCreate(rsvpSessionT *session, uint32_t senderAddress, uint16_t senderPort,
                                    rsvpIfCodeT inIfCode, uint32_t prevHopAddress, uint32_t prevHopLih);
// Frees the state's objects, stops its timers, removes it, notifies the
// local sessions, logs; deletes the session with its last path state.
void rsvpPathStateDelete(rsvpPathStateT *path);
// The same, but the session stays even when it has no path state left.
void rsvpPathStateRemove(rsvpPathStateT *path);
uint32_t rsvpOutIfListHas(utlListT list, rsvpIfCodeT ifCode);

// Reservation states. The list callbacks take as key an rsvpResvStateT
// holding nextHopAddress, style and (FF, SE) filterList.
uint32_t rsvpResvStateCompare(uintptr_t key, uintptr_t item);
uint32_t rsvpResvStateMatch(uintptr_t key, uintptr_t item);
rsvpResvStateT *rsvpResvStateFind(rsvpSessionT *session, uint32_t nextHopAddress, uint8_t style, utlListT filters);
// Counted, with no flowspec yet (the first copy takes one), empty filter
// and SCOPE lists, refreshPeriod 0, its timer stopped; nullptr when no
// record is left.
rsvpResvStateT *rsvpResvStateCreate(rsvpSessionT *session, uint32_t nextHopAddress, uint32_t nextHopLih,
                                    uint8_t style, rsvpIfCodeT outIfCode);
// Stops its timer, takes it out of the session, updates traffic control
// for what is left on its interface (rsvpTcUpdate without a message), and
// frees it with its flowspec.
void rsvpResvStateDelete(rsvpResvStateT *resv);
// The same without the traffic control update: for the session's own
// deletion, which deletes its traffic control reservations itself.
void rsvpResvStateRemove(rsvpResvStateT *resv);
// Ends what is reserved on the IP interface of `index` as it is destroyed:
// its traffic control reservations (their bandwidth given back) and the
// reservation states whose outgoing interface it is.
void rsvpResvInterfaceEnd(uint32_t index);

// Filter and address lists (no duplicates; adding an existing pair returns
// the existing entry). A filter list keeps the order filters were added in.
utlListT rsvpFilterListCreate();
rsvpFilterT *rsvpFilterFind(utlListT list, uint32_t address, uint16_t port);
rsvpFilterT *rsvpFilterListAdd(utlListT list, uint32_t address, uint16_t port);  // nullptr: no record
uint32_t rsvpFilterListHas(utlListT list, uint32_t address, uint16_t port);
void rsvpFilterListRemove(utlListT list, uint32_t address, uint16_t port);
uint32_t rsvpFilterListEqual(utlListT a, utlListT b);     // the same set
// Adds every filter of `from` to `to`: 0, or 1 when no record was left.
uint32_t rsvpFilterListCopy(utlListT to, utlListT from);
void rsvpFilterListClear(utlListT list);                 // frees the filters
void rsvpFilterListDestroy(utlListT list);               // frees the filters too
// Lists of 32-bit values: addresses (SCOPE) and interface codes.
utlListT rsvpAddressListCreate();
uint32_t rsvpAddressListAdd(utlListT list, uint32_t value);
uint32_t rsvpAddressListHas(utlListT list, uint32_t value);
void rsvpAddressListRemove(utlListT list, uint32_t value);
uint32_t rsvpAddressListEqual(utlListT a, utlListT b);    // the same set
void rsvpAddressListCopy(utlListT to, utlListT from);    // `to` becomes `from`
void rsvpAddressListClear(utlListT list);
void rsvpAddressListDestroy(utlListT list);

// Object records from their free lists (nullptr when none is left).
rsvpTspecT *rsvpTspecAlloc();
void rsvpTspecFree(rsvpTspecT *tspec);
rsvpFlowspecT *rsvpFlowspecAlloc();
void rsvpFlowspecFree(rsvpFlowspecT *flowspec);
rsvpAdspecT *rsvpAdspecAlloc();
void rsvpAdspecFree(rsvpAdspecT *adspec);

// Enable and disable (ENABLE RSVP / DISABLE RSVP): the flag, the UDP
// registration of port 1698 and the classifier's one-second report. The
// first enable creates the session buckets. 0, or 1 when no list was left.
uint32_t rsvpEnable();
uint32_t rsvpDisable();

// The log line of a subtype (the texts are the module's), with its
// arguments as the subtype's text takes them: a %I takes the address and
// a pad of 0u, a %s a text.
void rsvpLogEvent(uint32_t subtype, ...);

// ======================================================================
// WIRE (rsvppkt*.cpp, rsvpobj*.cpp, rsvpsend*.cpp, rsvpbuild*.cpp): the
// message format, the parser, the builders and transmission.
// ======================================================================

// Sizes of the objects the router builds: an address object (SESSION,
// RSVP_HOP, ERROR_SPEC, FILTER_SPEC, SENDER_TEMPLATE) and a one-word one
// (TIME_VALUES, STYLE, RESV_CONFIRM); the C-Types of their bodies.
inline constexpr uint32_t RSVP_OBJ_ADDRESS_SIZE = 12;
inline constexpr uint32_t RSVP_OBJ_WORD_SIZE = 8;
inline constexpr uint8_t RSVP_CTYPE_IPV4 = 1;
inline constexpr uint8_t RSVP_CTYPE_INTSERV = 2;   // FLOWSPEC, SENDER_TSPEC, ADSPEC
// The headers in front of a message: IPv4 plain or with Router Alert, UDP.
inline constexpr uint32_t RSVP_IP_HEADER_SIZE = 20;
inline constexpr uint32_t RSVP_IP_HEADER_ALERT_SIZE = 24;
inline constexpr uint32_t RSVP_UDP_HEADER_SIZE = 8;

// Parses the datagram (data at its IPv4 header; the RSVP message after it,
// or after its UDP header) and returns the reason (RSVP_PARSE_*); the
// record is returned in every case, the packet inside it. Bodies longer
// than their stored records (SENDER_TSPEC 8 words, FLOWSPEC 11, ADSPEC 23)
// and address objects too short for their fields give RSVP_PARSE_LENGTH.
// *parsed is nullptr (the packet still the caller's) only when no memory
// is left.
uint32_t rsvpPacketParse(switchPktT *packet, rsvpPacketT **parsed);
void rsvpPacketFree(rsvpPacketT *parsed);                 // and its packet; nullptr: nothing
// Completes (length, Send_TTL, checksum) and sends a message built in
// `packet` (rsvpMessageStart): first its UDP copy when the interface sends
// UDP, then raw; source 0 takes the router's source towards the
// destination. A destination of the router's own goes through the IP
// receive queue. Consumes the packet; 1 when handed on, 0 when dropped (no
// route: errNoRoute). Counts the message's out counter.
uint32_t rsvpPacketSend(switchPktT *packet, uint32_t destination, uint32_t source, rsvpIfCodeT outIfCode,
                        uint32_t routerAlert, uint32_t ttl);
// The UDP-encapsulated copy (4660 -> 1699; 224.0.0.14 for a class D
// destination; TTL 1 with Router Alert) of a completed message, which
// stays the caller's. 1 when handed on.
uint32_t rsvpPacketSendUdp(switchPktT *packet, uint32_t destination, uint32_t source, rsvpIfCodeT outIfCode,
                           uint32_t routerAlert, uint32_t ttl);
// A fresh pool buffer with room for the link, IPv4 (24) and UDP (8) headers
// in front and the common header of `type` written; packet->length is the
// message's length as objects are added. nullptr when the pool is empty.
switchPktT *rsvpMessageStart(uint8_t type);
// Takes `length` more bytes at the end of the message and returns where
// they start; nullptr (nothing taken) when the buffer has no room.
uint8_t *rsvpMessageTail(switchPktT *message, uint32_t length);
// Appends an object (header and body); 1, or 0 when there is no room.
uint32_t rsvpObjAppend(switchPktT *message, uint8_t objectClass, uint8_t cType, const uint8_t *body,
                       uint32_t length);
// Writes the length, Send_TTL, reserved byte and checksum of the message.
void rsvpMessageFinish(switchPktT *message, uint32_t ttl);
// Completes the message and puts an IPv4 header (protocol 46, Router Alert
// when asked) in front: the datagram a local session hands to
// rsvpPacketReceive.
void rsvpMessageIpWrap(switchPktT *message, uint32_t destination, uint32_t source, uint32_t routerAlert,
                       uint32_t ttl);
// The interface code of the route towards `address` (0 when none) and the
// router's source address on it (source may be nullptr).
rsvpIfCodeT rsvpRouteIfCode(uint32_t address, uint32_t *source);
// The router's address on the interface of the code, else its source
// address towards `towards`.
uint32_t rsvpIfCodeAddress(rsvpIfCodeT ifCode, uint32_t towards);
// No route to a message's destination: errNoRoute and the debug line.
void rsvpNoRoute(uint32_t destination);
// The interface code of the route to the hop a message goes to, and the
// router's source address on it; 0 for hop address 0 (a local or proxy
// sender's: nothing is sent there) and, counted as no route, when none
// leads there.
rsvpIfCodeT rsvpHopRoute(uint32_t destination, uint32_t *source);

// Builders. Each returns the number of messages handed to IP output.
// Path of a path state on one outgoing interface.
uint32_t rsvpPathSend(rsvpPathStateT *path, rsvpIfCodeT outIfCode);
// Resv to the previous hop of `previousHop` (never to address 0), split
// into at most 21 messages so that no datagram exceeds RSVP_MESSAGE_MAX.
uint32_t rsvpResvSend(rsvpSessionT *session, uint8_t style, rsvpPathStateT *previousHop,
                      rsvpFlowDescT *descriptors, uint32_t count, uint32_t confirmAddress, utlListT scopeList);
// Sends `message` (its fixed objects built) with the descriptors appended,
// starting the next message with the same fixed objects whenever one more
// would take a datagram past RSVP_MESSAGE_MAX, at most 20 more. A
// descriptor that no message could hold within the limit is left out
// (debug line). A message goes out only with a descriptor, or with none
// when `bare` is set and nothing else went. Consumes the message; the
// number of messages handed on.
uint32_t rsvpDescriptorsSend(switchPktT *message, const rsvpFlowDescT *descriptors, uint32_t count, uint32_t bare,
                             uint32_t destination, uint32_t source, rsvpIfCodeT outIfCode, uint32_t routerAlert,
                             uint32_t ttl);
// PathErr to the sender of the received Path (session nullptr: the Path's
// SESSION is copied).
uint32_t rsvpPathErrSend(rsvpSessionT *session, const rsvpPacketT *path, uint8_t code, uint16_t value);
// One ResvErr per flow descriptor of the received Resv, to its IP source.
uint32_t rsvpResvErrSend(const rsvpPacketT *resv, uint8_t code, uint16_t value, uint8_t flags);
uint32_t rsvpResvConfSend(rsvpTcStateT *tc, uint32_t receiverAddress);
// Forwarders: PathTear on each outgoing interface of the path state but
// the local one; ResvTear to the path state's previous hop with the given
// descriptors (all of them, split as a Resv is; an FF or SE one carrying
// none is not sent); ResvErr to a reservation's next hop with a
// SCOPE of `scopeSenders` (addresses) for WF; PathErr to the path state's
// previous hop. Nothing goes to a hop of address 0.
uint32_t rsvpPathTearForward(const rsvpPacketT *tear, rsvpPathStateT *path);
uint32_t rsvpResvTearForward(const rsvpPacketT *tear, rsvpPathStateT *previousHop, rsvpFlowDescT *descriptors,
                             uint32_t count);
uint32_t rsvpResvErrForward(const rsvpPacketT *err, rsvpResvStateT *resv, utlListT scopeSenders);
uint32_t rsvpPathErrForward(const rsvpPacketT *err, rsvpPathStateT *path);
// A ResvConf for another node, passed on as it is (not counted in the
// forwarded counters). Consumes the parsed message; 1 when passed on, 0
// when no route leads to its destination.
uint32_t rsvpResvConfForward(rsvpPacketT *conf);
// A message passing through (not addressed to the router): counted,
// routed, marked, put back on the IP receive queue. Consumes it.
void rsvpPacketForward(rsvpPacketT *parsed);

// Object helpers: each writes a whole object at `to` and returns its length.
void rsvpObjHeaderPut(uint8_t *to, uint32_t length, uint8_t objectClass, uint8_t cType);
uint32_t rsvpSessionObjBuild(uint8_t *to, const rsvpSessionT *session);   // flags 0
uint32_t rsvpSenderTemplateBuild(uint8_t *to, uint8_t objectClass, uint32_t address, uint16_t port);
uint32_t rsvpErrorSpecBuild(uint8_t *to, uint32_t node, uint8_t flags, uint8_t code, uint16_t value);
uint32_t rsvpHopObjBuild(uint8_t *to, uint32_t address, uint32_t lih);
uint32_t rsvpTimeValuesBuild(uint8_t *to, uint32_t refreshPeriod);
uint32_t rsvpStyleBuild(uint8_t *to, uint32_t style);
uint32_t rsvpConfirmBuild(uint8_t *to, uint32_t receiver);
// One FLOWSPEC (none when flowspec is nullptr) followed by the FILTER_SPEC
// of every filter of the list (nullptr: none); 0 when `room` is too small.
uint32_t rsvpFlowDescBuild(uint8_t *to, uint32_t room, const uint8_t *flowspec, uint32_t flowspecLength,
                           utlListT filters);
// The same appended to a message; 1, or 0 when there is no room.
uint32_t rsvpFlowDescAppend(switchPktT *message, const rsvpFlowDescT *descriptor);
// A SCOPE of the addresses of the list appended to a message; 1 or 0.
uint32_t rsvpScopeAppend(switchPktT *message, utlListT addresses);
uint32_t rsvpTspecValid(const uint8_t *body, uint32_t length);
uint32_t rsvpFlowspecValid(const uint8_t *body, uint32_t length);
// Reads and writes the token bucket of a valid TSPEC or Controlled-Load
// body; Get returns 0 for a body that is neither.
uint32_t rsvpTokenBucketGet(const uint8_t *body, uint32_t length, rsvpTokenBucketT *bucket);
void rsvpTspecBuild(rsvpTspecT *tspec, const rsvpTokenBucketT *bucket);
void rsvpFlowspecBuild(rsvpFlowspecT *flowspec, const rsvpTokenBucketT *bucket);
// The ADSPEC body of a Path about to leave by `outIfCode`, updated in place.
void rsvpAdspecUpdate(uint8_t *body, uint32_t length, const rsvpPathStateT *path, rsvpIfCodeT outIfCode);
// The reason text of a parse result ("Ok" ... "More than one Flow Desc in Resv Err").
const char *rsvpParseReasonText(uint32_t reason);

// Fields of the objects of a parsed message (their sizes were checked by
// the parser). Each returns 0 when the message has no such object.
struct rsvpSessionKeyT {
    uint32_t destAddress;
    uint8_t protocolId;
    uint8_t flags;                 // bit 0 E_Police
    uint16_t destPort;
};
struct rsvpErrorSpecT {
    uint32_t node;
    uint8_t flags;
    uint8_t code;
    uint16_t value;
};
uint32_t rsvpObjSessionGet(const rsvpPacketT *parsed, rsvpSessionKeyT *key);
uint32_t rsvpObjHopGet(const rsvpPacketT *parsed, uint32_t *address, uint32_t *lih);
uint32_t rsvpObjRefreshGet(const rsvpPacketT *parsed);   // TIME_VALUES R, ms
// The address and port of a SENDER_TEMPLATE or FILTER_SPEC body.
uint32_t rsvpObjFilterGet(rsvpObjRefT ref, rsvpFilterT *sender);
uint32_t rsvpObjStyleGet(const rsvpPacketT *parsed);     // the option vector (RSVP_STYLE_*)
uint32_t rsvpObjErrorSpecGet(const rsvpPacketT *parsed, rsvpErrorSpecT *spec);
uint32_t rsvpObjConfirmGet(const rsvpPacketT *parsed);   // RESV_CONFIRM receiver
uint32_t rsvpObjScopeCount(const rsvpPacketT *parsed);
uint32_t rsvpObjScopeAddress(const rsvpPacketT *parsed, uint32_t index);

// ======================================================================
// PROC (rsvprx*.cpp, rsvppathproc*.cpp, rsvpresvproc*.cpp, rsvptear*.cpp,
// rsvperr*.cpp, rsvprefresh*.cpp, rsvproute*.cpp): receive, the handlers,
// refresh and lifetime timers, routing of path state.
// ======================================================================

void rsvpPathProcess(rsvpPacketT *parsed);
void rsvpResvProcess(rsvpPacketT *parsed);
void rsvpPathErrProcess(rsvpPacketT *parsed);
void rsvpResvErrProcess(rsvpPacketT *parsed);
void rsvpPathTearProcess(rsvpPacketT *parsed);
void rsvpResvTearProcess(rsvpPacketT *parsed);
void rsvpResvConfProcess(rsvpPacketT *parsed);
void rsvpPathRefreshTimeout(uintptr_t session);
void rsvpResvRefreshTimeout(uintptr_t session);
void rsvpPathStateExpire(uintptr_t path);
void rsvpResvStateExpire(uintptr_t resv);
void rsvpLocalRepair(uintptr_t path);
void rsvpLocalRepairStart(rsvpPathStateT *path);
// Ticks of a refresh timer: 0.5 R .. 1.5 R spread at random.
uint32_t rsvpRefreshTicks(uint32_t refreshPeriod);
// The merged Resv towards one previous hop (1 when one was sent). A hop
// that is not remote (rsvpHopIsRemote) gets none: its senders are the
// router's own or the proxy agent's, and the confirmations their
// reservations wait for are answered here. RefreshAll does it for every
// previous hop of the session.
uint32_t rsvpResvRefresh(rsvpSessionT *session, uint32_t previousHop, uint32_t afterBlockade);
void rsvpResvRefreshAll(rsvpSessionT *session, uint32_t debug, uint32_t afterBlockade);
void rsvpPathSendAll(rsvpPathStateT *path);
void rsvpUpcallPathErr(const rsvpPacketT *parsed);
void rsvpUpcallResvErr(const rsvpPacketT *parsed);
void rsvpUpcallResvConf(const rsvpPacketT *parsed);
void rsvpUpcallResvChange(const rsvpResvStateT *resv);

inline constexpr uint32_t RSVP_IP_PROTOCOL_UDP = 17;    // UDP-encapsulated RSVP
inline constexpr uint32_t RSVP_LOCAL_REPAIR_TICKS = 30;  // a route change resends the Path after 3 s

// Exactly one of two ports is 0 (a session or sender of no port against
// one of a port).
constexpr bool rsvpPortsConflict(uint32_t a, uint32_t b)
{
    return (a == 0) != (b == 0);
}
// A previous or next hop that messages go to hop by hop: not address 0,
// the previous hop of the proxy agent's senders, and not one of the
// router's own addresses (such a message would come back through the
// receive queue, again and again).
bool rsvpHopIsRemote(uint32_t address);
// Ticks of a state's lifetime: 5.25 R (R in milliseconds).
uint32_t rsvpLifetimeTicks(uint32_t refreshPeriod);

// The path state a Path, PathTear or PathErr names: same sender (ports
// equal or either 0), and by previous hop (unicast), incoming interface
// (multicast) or any state (arrival on the local code); a PathErr, which
// carries no RSVP_HOP, by the outgoing interface it came back over.
// nullptr when none.
rsvpPathStateT *rsvpPathStateLookup(rsvpSessionT *session, const rsvpPacketT *parsed);
// The session a message's SESSION names, nullptr when none.
rsvpSessionT *rsvpMsgSession(const rsvpPacketT *parsed);
// The path state a PathTear or PathErr names; nullptr, counted in
// errNoSessionState or errNoPathState, when the router has none.
rsvpPathStateT *rsvpMsgPathState(const rsvpPacketT *parsed);
// The incoming interface a sender's Path is expected on: the local code
// for one of the router's own addresses, else the code of the route
// towards it (0 when there is none).
rsvpIfCodeT rsvpPathRpfIfCode(uint32_t senderAddress);
// The first path state of the session routed out of the interface for
// which `want` (nullptr: any) holds; nullptr when none.
using rsvpPathTestT = bool (*)(const rsvpPathStateT *path, uintptr_t argument);
const rsvpPathStateT *rsvpPathStateRoutedTo(const rsvpSessionT *session, rsvpIfCodeT ifCode, rsvpPathTestT want,
                                            uintptr_t argument);
// Recomputes the path state's outgoing interfaces from the routes and gives
// them to the sender's active state (multicast: the one on the RPF
// interface), scheduling a local repair where they changed.
void rsvpPathRouteCalc(rsvpPathStateT *path);
// The Resv refresh (rsvpResvRefresh) of the previous hop of every path
// state marked resvRefreshNeeded, once per previous hop, and the marks
// cleared.
void rsvpResvRefreshMarked(rsvpSessionT *session);
// "<event>, Session: %s, Sender: %I:%u" on the debug port.
void rsvpTimerDebugPath(const char *event, const rsvpPathStateT *path);

// A received flowspec, TSPEC or ADSPEC body copied into a record: 1, or 0
// (the record untouched) when the body is absent or longer than the record.
uint32_t rsvpFlowspecFromMsg(rsvpFlowspecT *to, const rsvpObjRefT &body);
uint32_t rsvpTspecFromMsg(rsvpTspecT *to, const rsvpObjRefT &body);
uint32_t rsvpAdspecFromMsg(rsvpAdspecT *to, const rsvpObjRefT &body);

// ======================================================================
// TC (rsvptc*.cpp, rsvpadmit*.cpp, rsvpblock*.cpp, rsvpflow*.cpp,
// rsvpclassify*.cpp): traffic control, admission, confirmation, blockade,
// the data classifier and its report.
// ======================================================================

uint32_t rsvpFlowspecCompare(const rsvpFlowspecT *a, const rsvpFlowspecT *b);
// r x 8 of a Controlled-Load flowspec in bits per second (r truncated),
// saturated at 0xFFFFFFFF; `overflow` (may be null) is set to 1 when it
// does not fit 32 bits. 0 for any other body.
uint32_t rsvpFlowspecRateBps(const rsvpFlowspecT *flowspec, uint32_t *overflow);
// 1 when the path state feeds the reservation state: it is routed out of
// the reservation's interface and, for FF and SE, its sender is one of the
// reservation's filters.
uint32_t rsvpPathFeedsResv(const rsvpPathStateT *path, const rsvpResvStateT *resv);
void rsvpFlowspecMergeMax(rsvpFlowspecT *into, const rsvpFlowspecT *other);
void rsvpFlowspecMergeMin(rsvpFlowspecT *into, const rsvpFlowspecT *other);
uint32_t rsvpTspecCompare(const rsvpTspecT *a, const rsvpTspecT *b);  // 0 equal
void rsvpTspecAdd(rsvpTspecT *into, const rsvpTspecT *other);
uint32_t rsvpTcUpdate(rsvpPacketT *parsed, rsvpResvStateT *resv);
void rsvpTcUpdateForPath(rsvpPacketT *parsed, rsvpPathStateT *path);
uint32_t rsvpTcAdmit(rsvpTcStateT *tc);
// Admits the reservations on the IP interface of `index` that were made
// while RSVP was not enabled there (ENABLE RSVP INTERFACE); a refused one
// stays unadmitted, and its data is not prioritised.
void rsvpTcInterfaceAdmit(uint32_t index);
uint32_t rsvpTcModify(rsvpTcStateT *tc, const rsvpFlowspecT *flowspec, const rsvpTspecT *tspec);
rsvpTcStateT *rsvpTcStateCreate(rsvpSessionT *session, rsvpIfCodeT outIfCode, uint32_t style);
rsvpTcStateT *rsvpTcStateFind(rsvpSessionT *session, rsvpIfCodeT outIfCode, uint32_t style, utlListT filters);
void rsvpTcStateDelete(rsvpTcStateT *tc);                // releases its bandwidth
void rsvpTcPoliceTimeout(uintptr_t tc);
void rsvpBlockadeUpdate(rsvpSessionT *session, const rsvpPacketT *resvErr);
uint32_t rsvpBlockadeCheck(const rsvpTcStateT *tc, const rsvpPathStateT *path, uint32_t style);
void rsvpBlockadeExpire(uintptr_t blockade);
void rsvpBlockadeDelete(rsvpBlockadeT *blockade);
// The one-second report of the classifier's counters (started by ENABLE
// RSVP, stopped by DISABLE RSVP).
void rsvpFlowReport(uintptr_t unused);
void rsvpFlowReportStart();
void rsvpFlowReportStop();

// ======================================================================
// PROXY (rsvpproxy*.cpp, rsvplocal*.cpp): the proxy agent and local
// sessions.
// ======================================================================

inline constexpr uint32_t RSVP_PROXY_NAME_MAX = 15;
inline constexpr uint32_t RSVP_PROXY_TYPE_PATH = 0;
inline constexpr uint32_t RSVP_PROXY_TYPE_RESV = 1;
inline constexpr uint32_t RSVP_PROXY_TIMEOUT_DEFAULT = 120;
inline constexpr uint32_t RSVP_PROXY_TIMEOUT_MIN = 10;
inline constexpr uint32_t RSVP_PROXY_TIMEOUT_MAX = 1800;

struct rsvpProxyEntryT {
    char name[RSVP_PROXY_NAME_MAX + 1];
    uint32_t enabled;
    uint32_t matches;
    uint32_t type;
    uint8_t sessionProtocol;
    uint32_t sessionAddress;
    uint16_t sessionPortLow;
    uint16_t sessionPortHigh;
    uint32_t sessionMask;
    uint32_t senderAddress;        // PATH entries
    uint16_t senderPortLow;
    uint16_t senderPortHigh;
    uint32_t senderMask;
    uint32_t tspec[5];             // r, b, p, m, M
    uint32_t timeout;              // seconds
    interfaceIdT ifId;             // RESV entries
    uint32_t logicalNumber;
    rsvpIfCodeT ifCode;
    uint8_t style;
    uint8_t flowService;
    uint32_t flowspec[5];          // r, b, p, m, M
};

struct rsvpProxyCountersT {
    uint32_t enabledPath, disabledPath, enabledResv, disabledResv;
    uint32_t currentPath, totalPath, currentResv, totalResv;
};
extern utlListT rsvpProxyList_g;                          // rsvpProxyEntryT *, by name
extern rsvpProxyCountersT rsvpProxyCounters_g;
extern uint32_t rsvpProxyEnabled_g;

void rsvpProxyInit();
// Creates the entry from a filled record (enabled, counted); 0 on
// success, 1 when the name exists, 2 when no record is left.
uint32_t rsvpProxyEntryCreate(const rsvpProxyEntryT *entry);
rsvpProxyEntryT *rsvpProxyEntryFind(const char *name);
void rsvpProxyEntryUpdate(rsvpProxyEntryT *entry, const rsvpProxyEntryT *values);
void rsvpProxyEntryDestroy(rsvpProxyEntryT *entry);
void rsvpProxyEntryEnable(rsvpProxyEntryT *entry);
void rsvpProxyEntryDisable(rsvpProxyEntryT *entry);
void rsvpProxyEnable();
void rsvpProxyDisable();
void rsvpProxyReset(const char *name);                    // nullptr: all entries
void rsvpProxyPathMatch(const uint8_t *ipHeader, uint16_t destPort, uint16_t senderPort);
void rsvpProxyResvMatch(rsvpPathStateT *path);
// Path state of the session changed: the local sessions are told.
void rsvpLocalNotify(rsvpSessionT *session);

// Records kept at most; a flow or path state beyond them gets no proxy
// session (it is counted nowhere and tried again by the next packet). Each
// type has its own cap, so that a flood of forwarded flows cannot take the
// sessions that answer path state.
inline constexpr uint32_t RSVP_PROXY_ENTRY_MAX = 256;
inline constexpr uint32_t RSVP_PROXY_PATH_SESSION_MAX = 1024;
inline constexpr uint32_t RSVP_PROXY_RESV_SESSION_MAX = 1024;
inline constexpr uint32_t RSVP_LOCAL_SESSION_MAX = RSVP_PROXY_PATH_SESSION_MAX + RSVP_PROXY_RESV_SESSION_MAX;
inline constexpr uint32_t RSVP_LOCAL_BUCKETS = 256;

// A local session: the router speaking as a sender or receiver of one RSVP
// session. Its messages are built here and handed to rsvpPacketReceive as
// if they had arrived, so the ordinary processing applies to them.
inline constexpr uint32_t RSVP_LOCAL_SENDER = 0x01;
inline constexpr uint32_t RSVP_LOCAL_RECEIVER = 0x02;
// Told, one tick after a change, of the path state that reaches the local
// session's interface (nullptr: none does).
using rsvpLocalCallbackT = void (*)(uintptr_t argument, const rsvpPathStateT *path);
struct rsvpLocalSessionT {
    uint32_t id;                   // non-zero
    uint32_t destAddress;
    uint8_t protocolId;
    uint16_t destPort;
    uint32_t hash;                 // rsvpSessionHash of the three
    uint32_t flags;                // RSVP_LOCAL_SENDER / _RECEIVER
    rsvpIfCodeT ifCode;            // receiver: the interface it sits behind
    rsvpLocalCallbackT callback;   // nullptr: nobody listens
    uintptr_t argument;
    uint32_t refreshPeriod;        // R, milliseconds
    uint32_t senderAddress;
    uint16_t senderPort;
    uint8_t senderTtl;
    rsvpTspecT *tspec;             // the sender's, nullptr until set
    uint8_t style;                 // receiver
    uint32_t flowspec[5];          // Controlled-Load r, b, p, m, M
    uint32_t filterAddress;
    uint16_t filterPort;
    uint32_t confirm;              // 1: the next Resv asks for a ResvConf
    utlTimerT pathTimer;
    utlTimerT resvTimer;
    utlTimerT notifyTimer;
};

// A proxy session: one flow (PATH) or one path state on one interface
// (RESV) that an entry matched, spoken for by its local session.
struct rsvpProxySessionT {
    uint32_t localId;
    char entryName[RSVP_PROXY_NAME_MAX + 1];
    uint32_t type;
    uint32_t destAddress;
    uint8_t protocolId;
    uint16_t destPort;
    uint32_t senderAddress;
    uint16_t senderPort;
    rsvpIfCodeT ifCode;            // RESV: the outgoing interface; PATH: 0
    uint8_t style;                 // RESV
    uint32_t entryFlowspec[5];     // the entry's r, b, p, m, M
    uint32_t flowspec[5];          // those limited by the sender's TSPEC
    utlTimerT inactivityTimer;     // PATH: the entry's timeout x 10 + 1 ticks
    uint32_t timeoutTicks;         // PATH: that timeout, from the entry at creation
    uint32_t lastSeenTick;         // PATH: tick of queue 0 of the flow's last packet
};
inline constexpr uint32_t RSVP_PROXY_BUCKETS = 256;
extern utlListT rsvpProxySessionHash_g[RSVP_PROXY_BUCKETS];

// Local sessions. Create returns the id, 0 when no record is left.
void rsvpLocalInit();
uint32_t rsvpLocalSessionCreate(uint32_t destAddress, uint8_t protocolId, uint16_t destPort, rsvpIfCodeT ifCode,
                                rsvpLocalCallbackT callback, uintptr_t argument);
rsvpLocalSessionT *rsvpLocalSessionGet(uint32_t id);
// Stops its timers, tears down what it announced (PathTear as a sender,
// ResvTear as a receiver) and frees it.
void rsvpLocalSessionDelete(uint32_t id);
// Frees every local session without a message (a fresh module start).
void rsvpLocalSessionsFree();
// The sender (TTL 63) and its TSPEC r, b, p, m, M; the Path goes at once.
// 0, or 1 when the id is unknown or no TSPEC record is left.
uint32_t rsvpLocalSenderSet(uint32_t id, uint32_t senderAddress, uint16_t senderPort, const uint32_t tspec[5]);
// The receiver's request (a Controlled-Load flowspec r, b, p, m, M); its
// Resv goes at once unless its refresh timer runs. 0, or 1 when the id is
// unknown.
uint32_t rsvpLocalReceiverSet(uint32_t id, uint8_t style, const uint32_t flowspec[5], uint32_t filterAddress,
                              uint16_t filterPort, uint32_t confirm);
// Build and hand in the messages; 0 when handed in, 1 when not built.
uint32_t rsvpLocalPathSend(rsvpLocalSessionT *local);
uint32_t rsvpLocalResvSend(rsvpLocalSessionT *local);
uint32_t rsvpLocalPathTearSend(rsvpLocalSessionT *local);
uint32_t rsvpLocalResvTearSend(rsvpLocalSessionT *local);

// Proxy sessions. Init creates the hash, or at a later module start frees
// every proxy session without a message.
void rsvpProxySessionsInit();
rsvpProxySessionT *rsvpProxySessionFind(uint32_t type, uint32_t destAddress, uint8_t protocolId, uint16_t destPort,
                                        uint32_t senderAddress, uint16_t senderPort, rsvpIfCodeT ifCode);
// Ends it: counted out, its local session deleted (PathTear or ResvTear).
void rsvpProxySessionDelete(rsvpProxySessionT *proxy);
// A PATH session for a flow the entry matched (the Path goes at once), and
// its refresh by a further packet (which only notes the time: the timer is
// left alone); a RESV session for a path state sent out of `ifCode`.
// nullptr when no record is left.
rsvpProxySessionT *rsvpProxyPathSessionCreate(rsvpProxyEntryT *entry, uint32_t destAddress, uint8_t protocolId,
                                              uint16_t destPort, uint32_t senderAddress, uint16_t senderPort);
void rsvpProxyPathSessionRefresh(rsvpProxySessionT *proxy);
rsvpProxySessionT *rsvpProxyResvSessionCreate(rsvpProxyEntryT *entry, const rsvpPathStateT *path,
                                              rsvpIfCodeT ifCode);
// The local session's callback of a RESV proxy session.
void rsvpProxyUpcall(uintptr_t proxy, const rsvpPathStateT *path);

// ======================================================================
// CMD (rsvpcmd*.cpp, rsvpshow*.cpp, rsvpcfg.cpp, rsvpdebug*.cpp): the
// commands, configuration output, show, debug output and SHOW DEBUG.
// ======================================================================

void rsvpCmdInstall();
// rsvpDebugHandle_g while no session is the debug port.
inline constexpr uint32_t RSVP_DEBUG_HANDLE_NONE = 0xFFFFFFFF;
// Debug output of a category (RSVP_DEBUG_* bits) to the debug port, only
// when category & rsvpDebugFlags_g; ends with adptDebugFlush.
void rsvpDebugPrint(uint32_t category, const char *format, ...);
// "Pkt %s %s %s On: %s  From: %I  To: %I": direction "Tx", "Rx" or "Fd",
// for the message at `rsvp` (common header) with the IPv4 header at `ip`.
void rsvpDebugPacket(const char *direction, const uint8_t *ip, const uint8_t *rsvp, uint32_t udp,
                     rsvpIfCodeT ifCode);
void rsvpDebugPathState(const rsvpPathStateT *path, const char *what);  // "Added", "Deleted", "Refreshed"
void rsvpDebugResvState(const rsvpResvStateT *resv, const char *what);
// The events of the traffic-control lines ("Resv: <event> <interface>").
inline constexpr char RSVP_TC_FLOW_ADDED[] = "Flow added on";
inline constexpr char RSVP_TC_FLOW_REMOVED[] = "Flow removed from";
inline constexpr char RSVP_TC_ADMISSION_ERROR[] = "Admission Error on";
inline constexpr char RSVP_TC_FLOW_CHANGED[] = "Flow changed on";
inline constexpr char RSVP_TC_FILTER_ADDED[] = "Filt Spec added on";
inline constexpr char RSVP_TC_FILTER_CHANGED[] = "Filt Spec changed on";
// A traffic-control line (one of the events above) for the reservation,
// printed when its interface has the RESV option: the flow events with
// the flowspec (old and new for a change; the one given, else the
// reservation's, otherwise), the filter events with the reservation's
// filters as they now are.
void rsvpDebugTc(const char *event, const rsvpTcStateT *tc, const rsvpFlowspecT *oldFlowspec,
                 const rsvpFlowspecT *newFlowspec);
// The interface name as the output prints it ("Local" for the local code).
void rsvpIfCodeName(rsvpIfCodeT ifCode, char *buffer, uint32_t size);
void rsvpDebugDisableAll();              // clears rsvpDebugFlags_g and every interface's (and the template's) debug bits
uint32_t rsvpDebugShow(uint32_t handle); // SHOW DEBUG's part; nonzero when it printed
