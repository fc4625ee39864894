// Module Ping (58): ping sessions and the echo engine that ping, trace route,
// ping polling, the ping MIB and other modules' address probes run on.
#pragma once

#include <cstdint>

#include "utlqueue.h"
#include "utltimer.h"

struct ipRouteT;

constexpr uint32_t PING_MODULE_ID = 58;

// Owner handles: terminals use their TTY number; the SNMP ping is 15; poll
// samples are 0x2000 | poll << 8 | sequence (handles of 0x2000 and above print
// nothing); pingProbeStart hands out handles from 0x100 upwards (the DHCP
// server's address probes ask for 0x1000 to 0x1FFF).
constexpr uint32_t PING_OWNER_SNMP = 15;
constexpr uint32_t PING_OWNER_PROBE_BASE = 0x100;
constexpr uint32_t PING_OWNER_POLL_BASE = 0x2000;

constexpr uint32_t PING_NUMBER_CONTINUOUS = 0xffffffff;
constexpr uint32_t PING_RTT_NONE = 0xffffffff;
constexpr uint32_t PING_ROUTE_MODE_ACTIVE = 70;  // route lookups consider active routes only
constexpr uint32_t PING_LINK_LOCAL_NONE = 0xffff;
constexpr uint32_t PING_HOST_NAME_MAX = 60;

// pingAddrTypeT
using pingAddrTypeT = uint16_t;
constexpr pingAddrTypeT PING_ADDR_NONE = 0;
constexpr pingAddrTypeT PING_ADDR_APPLETALK = 1;
constexpr pingAddrTypeT PING_ADDR_IP = 2;
constexpr pingAddrTypeT PING_ADDR_IPX = 3;
constexpr pingAddrTypeT PING_ADDR_OSI = 4;
constexpr pingAddrTypeT PING_ADDR_IPV6 = 5;

// Last-message table indices (shared by ping and trace route).
enum pingLastMsgT : uint32_t {
    PING_MSG_HOST_NOT_FOUND = 0,
    PING_MSG_NO_ROUTE = 1,
    PING_MSG_FINISHED = 2,
    PING_MSG_TARGET_REACHED = 3,
    PING_MSG_ABORTED = 4,
    PING_MSG_ACTIVE = 5,
    PING_MSG_UNREACHABLE = 6,
    PING_MSG_NO_INTERFACE = 7,
    PING_MSG_IP_INACTIVE = 8,
    PING_MSG_IPV6_INACTIVE = 9,
    PING_MSG_TYPE_MISMATCH = 10,
    PING_MSG_NUMBER_TOO_LARGE = 11,
    PING_MSG_TIMEOUT_TOO_LARGE = 12,
    PING_MSG_DNS_FAILED = 13,
    PING_MSG_COUNT = 14,
};
// The table's text of an index ("\r\n" first); nullptr for an index outside it.
const char *pingLastMsgText(uint32_t index);

// An address of any of the ping address types. IPv4 is the first word; IPv6
// 16 bytes; AppleTalk network, node, socket; IPX network and node; OSI-CLNS a
// length byte and the NSAP bytes.
union pingAddrT {
    uint32_t ipv4;
    uint8_t ipv6[16];
    struct {
        uint16_t network;
        uint8_t node;
        uint8_t socket;
    } appletalk;
    struct {
        uint32_t network;
        uint8_t node[6];
    } ipx;
    struct {
        uint8_t length;
        uint8_t nsap[27];
    } osi;
    uint8_t bytes[28];
};

struct pingRequestT;

struct pingResultT {
    uint32_t active;
    uint32_t sent;
    uint32_t received;
    uint32_t timedOut;
    uint32_t rttMinimum;  // ms; PING_RTT_NONE while no reply
    uint32_t rttMaximum;
    uint32_t rttTotal;
    utlTimerT sendTimer;  // on pingSendTimerQueue_g
    utlQueueT pending;    // pingRequestT records
    const ipRouteT *route;  // cached route of the destination; nullptr: look up again
    const char *lastMessage;  // entry of the last-message table, nullptr when none
};

// One session; the same record holds the SET PING defaults and the SNMP ping row.
struct pingSessionT {
    utlQueueT links;  // on pingSessions_g
    uint32_t owner;
    uint16_t modified;
    pingAddrTypeT type;
    pingAddrT source;
    pingAddrT destination;  // 28 bytes are enough for every form
    uint32_t sourceIsIpv6;
    uint32_t destinationIsIpv6;
    uint32_t interface;   // IPv6 interface row chosen for the destination, 0 none
    uint32_t routeMode;   // PING_ROUTE_MODE_ACTIVE or 0
    uint32_t number;      // PING_NUMBER_CONTINUOUS for continuous
    uint32_t sourceSet;
    uint32_t sourceGiven;
    uint16_t destinationSet;
    uint16_t length;      // data bytes including the 4-byte timestamp
    uint16_t timeout;     // seconds per reply
    uint16_t tos;
    uint16_t screenOutput;
    uint16_t patternNotSet;
    uint32_t pattern;
    uint32_t delay;       // seconds between requests
    pingResultT *result;
    uint32_t savedPrompt;
    char hostName[PING_HOST_NAME_MAX + 1];
};

struct pingRequestT {
    utlQueueT links;
    uint32_t sequence;
    utlTimerT replyTimer;  // on pingRequestTimerQueue_g
    pingSessionT *session;
    uint32_t reserved[2];
};

// A programmed ping of another module (or a poll sample, or the SNMP ping).
struct pingProbeT {
    uint32_t owner;
    pingSessionT *session;
    utlTimerT timer;  // on pingProbeTimerQueue_g, the caller's callback, argument this record
    pingAddrT destination;
};

// Module-wide state.
extern utlQueueT pingSessions_g;
extern pingSessionT pingDefaults_g;
extern utlTimerQueueT pingSendTimerQueue_g;
extern utlTimerQueueT pingRequestTimerQueue_g;
extern utlTimerQueueT pingProbeTimerQueue_g;
// Interface index of a link-local IPv6 destination left by the destination
// parser; PING_LINK_LOCAL_NONE when none.
extern uint32_t pingLinkLocalIfIndex_g;

// Module start (module table slot 0): free lists, timer queues, session
// queues, defaults of ping and trace, the ping MIB, the poll table, debug.
void pingInit();
// The built-in defaults of ping and trace route.
void pingDefaultsInit();

// The owner's session; with *create set, a new one is made when absent and
// *create stays set to tell that it is new (found: *create is cleared).
pingSessionT *pingSessionGet(uint32_t owner, uint32_t *create);
// Unlinks and frees the session, its pending requests and its result.
void pingSessionFree(pingSessionT *session);
// Frees the owner's ping and trace sessions (log off).
void pingSessionsRelease(uint32_t owner);
// Counters, route and last message cleared; new = 1 sets up the send timer.
void pingResultReset(pingSessionT *session, uint32_t isNew);
// Copies the settings (not owner, result, modified).
void pingSettingsCopy(pingSessionT *to, const pingSessionT *from);

// Starts the owner's ping once its destination is known: 1 started, 0 not.
uint32_t pingStart(uint32_t owner);
// Sends the session's next echo request: 1 sent (or nothing more to send), 0 not.
uint32_t pingEchoSend(pingSessionT *session);
// An echo reply for an owner: round trip in microseconds and its sequence.
void pingEchoReplyProcess(uint32_t owner, uint32_t elapsed, uint32_t sequence);
// Ends the owner's ping with a last message.
void pingFinish(uint32_t owner, uint32_t index);
// A route added, deleted or changed (nullptr: every route): no session keeps it.
void pingRouteCacheClear(const ipRouteT *route);
// Folds a round trip in ms into minimum, maximum and total.
void pingRttUpdate(uint32_t *minimum, uint32_t *maximum, uint32_t *total, uint32_t milliseconds);

using pingProbeCallbackT = utlTimerCallbackT;  // argument: the pingProbeT
// A programmed ping of another module: 1 sent, -1 not. The callback reads the
// result through the record's session and frees both (pingProbeFree).
int32_t pingProbeStart(uint32_t owner, pingAddrTypeT type, const pingAddrT *source, const pingAddrT *destination,
                       uint32_t number, uint32_t length, uint32_t timeout, uint32_t pattern, uint32_t patternNotSet,
                       uint32_t tos, pingProbeCallbackT callback, uint32_t routeMode);
// A probe record for a session, its completion timer set up (not started).
pingProbeT *pingProbeCreate(uint32_t owner, pingSessionT *session, pingProbeCallbackT callback, uint32_t ticks);
// Stops the probe's timer and returns the record (its session is freed apart).
void pingProbeFree(pingProbeT *probe);

// Prompt of the owner's terminal while a ping (kind 1) or trace (kind 2) prints.
constexpr uint32_t PING_KIND_PING = 1;
constexpr uint32_t PING_KIND_TRACE = 2;
constexpr uint32_t PING_KIND_REVERSE = 3;
void pingPromptSave(uint32_t owner, uint32_t kind, uint32_t *savedPrompt);
void pingPromptRestore(uint32_t owner, uint32_t savedPrompt);

// Name lookup for a ping (kind 1) or trace (kind 2): 1 requested, 0 not
// (the message is printed; the caller ends with PING_MSG_DNS_FAILED).
uint32_t pingDnsLookupStart(uint32_t owner, const char *name, uint32_t kind);
// Reverse (PTR) lookup of a trace hop's responder: 1 requested, 0 not.
uint32_t pingDnsReverseLookupStart(uint32_t owner, uint32_t ttl, uint32_t address);

// Address printing styles: 0/1 print an absent address as "Not Set" (SHOW),
// 2/3 as "***" (live lines); 3 prints IPv4 0 as "0.0.0.0".
void pingAddressPrint(uint32_t handle, const pingSessionT *session, bool destination, bool withName, uint32_t style);
// The display name of an address type ("-", "AppleTalk", "IP", ...).
const char *pingAddrTypeName(pingAddrTypeT type);
