// RIP inside the IP module: the wire format, the neighbour, route
// information, redistribution and selection records, the global state, and
// the operations the engine, update generation and commands share.
#pragma once

#include <cstdint>

#include "ipgip.h"
#include "ipgrip.h"
#include "ipgroute.h"
#include "utltimer.h"

struct ipUdpPortT;

// UDP port of everything RIP sends on its own.
inline constexpr uint16_t IP_RIP_PORT = 520;
inline constexpr uint32_t IP_RIP_GROUP = 0xE0000009;  // 224.0.0.9

// Commands.
inline constexpr uint8_t IP_RIP_CMD_REQUEST = 1;
inline constexpr uint8_t IP_RIP_CMD_RESPONSE = 2;
inline constexpr uint8_t IP_RIP_CMD_TRIG_REQUEST = 6;
inline constexpr uint8_t IP_RIP_CMD_TRIG_RESPONSE = 7;
inline constexpr uint8_t IP_RIP_CMD_TRIG_ACK = 8;

inline constexpr uint8_t IP_RIP_VERSION_1 = 1;
inline constexpr uint8_t IP_RIP_VERSION_2 = 2;

// Wire sizes and offsets (big-endian fields).
inline constexpr uint32_t IP_RIP_HEADER_SIZE = 4;         // command, version, must be zero (2)
inline constexpr uint32_t IP_RIP_TRIG_HEADER_SIZE = 8;    // + update version (2), fragment, fragments
inline constexpr uint32_t IP_RIP_ENTRY_SIZE = 20;
inline constexpr uint32_t IP_RIP_ENTRY_FAMILY = 0;        // 2 bytes
inline constexpr uint32_t IP_RIP_ENTRY_TAG = 2;           // 2 bytes
inline constexpr uint32_t IP_RIP_ENTRY_ADDRESS = 4;
inline constexpr uint32_t IP_RIP_ENTRY_MASK = 8;
inline constexpr uint32_t IP_RIP_ENTRY_NEXT_HOP = 12;
inline constexpr uint32_t IP_RIP_ENTRY_METRIC = 16;
inline constexpr uint16_t IP_RIP_FAMILY_IP = 2;
inline constexpr uint16_t IP_RIP_FAMILY_AUTH = 0xFFFF;
inline constexpr uint32_t IP_RIP_METRIC_INFINITY = 16;
// Authentication entry: type at 2; a password at 4 (16 bytes); for MD5 the
// trailer offset at 4 (2), key id at 6, data length at 7, sequence at 8 (4).
inline constexpr uint16_t IP_RIP_AUTH_TYPE_PASSWORD = 2;
inline constexpr uint16_t IP_RIP_AUTH_TYPE_MD5 = 3;
inline constexpr uint32_t IP_RIP_AUTH_TYPE_FIELD = 2;
inline constexpr uint32_t IP_RIP_AUTH_PASSWORD_FIELD = 4;
inline constexpr uint32_t IP_RIP_AUTH_MD5_OFFSET = 4;
inline constexpr uint32_t IP_RIP_AUTH_MD5_KEY_ID = 6;
inline constexpr uint32_t IP_RIP_AUTH_MD5_DATA_LENGTH = 7;
inline constexpr uint32_t IP_RIP_AUTH_MD5_SEQUENCE = 8;
inline constexpr uint32_t IP_RIP_KEY_SIZE = 16;
// MD5 trailer, the last 20 bytes: 0xFFFF, 1, the 16-byte digest.
inline constexpr uint32_t IP_RIP_TRAILER_SIZE = 20;
inline constexpr uint16_t IP_RIP_TRAILER_TYPE = 1;
inline constexpr uint32_t IP_RIP_TRAILER_DIGEST = 4;
// Message sizes: at most 512 bytes of RIP data, 25 route entries (24 after a
// password, 23 with MD5 and its trailer); the length rule's limits of L - 4.
inline constexpr uint32_t IP_RIP_MESSAGE_MAX = 512;
inline constexpr uint32_t IP_RIP_ENTRIES_MAX = 25;
inline constexpr uint32_t IP_RIP_LENGTH_PLAIN_MAX = 500;
inline constexpr uint32_t IP_RIP_LENGTH_PASSWORD_MAX = 520;
inline constexpr uint32_t IP_RIP_LENGTH_MD5_MAX = 540;
// The largest message the work buffer holds (a received one longer is refused).
inline constexpr uint32_t IP_RIP_WORK_MAX = 1472;

// Neighbour modes and settings.
inline constexpr uint8_t IP_RIP_SEND_NONE = 0;
inline constexpr uint8_t IP_RIP_SEND_RIP1 = 1;
inline constexpr uint8_t IP_RIP_SEND_RIP2 = 2;
inline constexpr uint8_t IP_RIP_SEND_COMPATIBLE = 3;
inline constexpr uint8_t IP_RIP_RECEIVE_NONE = 0;
inline constexpr uint8_t IP_RIP_RECEIVE_RIP1 = 1;
inline constexpr uint8_t IP_RIP_RECEIVE_RIP2 = 2;
inline constexpr uint8_t IP_RIP_RECEIVE_BOTH = 4;
inline constexpr uint8_t IP_RIP_AUTH_NONE = 0;
inline constexpr uint8_t IP_RIP_AUTH_PASSWORD = 5;
inline constexpr uint8_t IP_RIP_AUTH_MD5 = 6;
inline constexpr uint32_t IP_RIP_PASSWORD_MAX = 16;
inline constexpr uint32_t IP_RIP_CIRCUIT_MAX = 16;
inline constexpr uint32_t IP_RIP_ARRIVAL_NONE = 0xFFFFFFFF;

// Timer values in seconds and their defaults.
inline constexpr uint32_t IP_RIP_UPDATE_DEFAULT = 30;
inline constexpr uint32_t IP_RIP_INVALID_DEFAULT = 180;
inline constexpr uint32_t IP_RIP_HOLDDOWN_DEFAULT = 120;
inline constexpr uint32_t IP_RIP_FLUSH_DEFAULT = 300;
// Ticks of the 0.1-second queue: the ageing pass, the start-up request, the
// triggered-update delay (1 + a random 0..4) and a neighbour's triggered update.
inline constexpr uint32_t IP_RIP_AGE_TICKS = 10;
inline constexpr uint32_t IP_RIP_REQUEST_TICKS = 15;
inline constexpr uint32_t IP_RIP_TRIGGER_RANDOM = 5;
inline constexpr uint32_t IP_RIP_NEIGHBOUR_TRIGGER_TICKS = 1;

// RIP route information flags: learned over a demand circuit.
inline constexpr uint32_t IP_RIP_ROUTE_DEMAND = 2;

// Route protocol slot of RIP's notifications.
inline constexpr uint32_t IP_RIP_ROUTE_SLOT = 1;

// Demand circuits: fragments of an update (1..255), the timers in seconds
// (the start-up timer in ticks of the 0.1-second queue), and the request
// retries at the short interval before the long one takes over.
inline constexpr uint32_t IP_RIP_DEMAND_FRAGMENTS_MAX = 255;
inline constexpr uint32_t IP_RIP_DEMAND_VERSION_NONE = 0xFFFFFFFF;
inline constexpr uint32_t IP_RIP_DEMAND_RETRANSMIT = 5;
inline constexpr uint32_t IP_RIP_DEMAND_REQUEST = 5;
inline constexpr uint32_t IP_RIP_DEMAND_REQUEST_RETRIES = 10;
inline constexpr uint32_t IP_RIP_DEMAND_LONG_REQUEST = 60;
inline constexpr uint32_t IP_RIP_DEMAND_LONG_RETRIES = 0xFFFFFFFF;
inline constexpr uint32_t IP_RIP_DEMAND_REASSEMBLY = 20;
inline constexpr uint32_t IP_RIP_DEMAND_UP_REQUEST = 15;
inline constexpr uint32_t IP_RIP_DEMAND_STARTUP_TICKS = 1;
// Header fields of a triggered response or acknowledgement.
inline constexpr uint32_t IP_RIP_TRIG_VERSION = 4;      // 2 bytes
inline constexpr uint32_t IP_RIP_TRIG_FRAGMENT = 6;
inline constexpr uint32_t IP_RIP_TRIG_FRAGMENTS = 7;

// One received fragment held until its update is complete.
struct ipRipFragmentT {
    ipRipFragmentT *next;
    uint32_t source;
    uint32_t fragment;
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    uint16_t length;
    uint8_t bytes[IP_RIP_MESSAGE_MAX + IP_RIP_ENTRY_SIZE + IP_RIP_TRAILER_SIZE];
};

// The per-neighbour counters.
struct ipRipCountersT {
    uint32_t inResponses;
    uint32_t inTrigRequests;
    uint32_t inTrigResponses;
    uint32_t inTrigAcks;
    uint32_t inDiscards;
    uint32_t outResponses;
    uint32_t outTrigRequests;
    uint32_t outTrigResponses;
    uint32_t outTrigAcks;
};

// One configured RIP interface entry ("RIP neighbour").
struct ipRipNeighbourT {
    ipRipNeighbourT *next;       // global list, order of adding
    ipRipNeighbourT *prev;
    uint32_t address;            // one specific peer; 0 = every RIP router on the interface
    interfaceIdT ifId;
    uint32_t logIntNumber;
    uint32_t dlci;               // frame relay only
    char circuit[IP_RIP_CIRCUIT_MAX + 1];  // X.25T only
    uint8_t sendMode;            // IP_RIP_SEND_*, default RIP1
    uint8_t receiveMode;         // IP_RIP_RECEIVE_*, default BOTH
    uint8_t demand;              // 1 = demand-circuit procedures: triggered responses, no periodic updates
    uint8_t authentication;      // IP_RIP_AUTH_*, default NONE
    uint32_t staticExport;       // 1 = static routes advertised (default)
    char password[IP_RIP_PASSWORD_MAX + 1];  // password or MD5 key, NUL-terminated
    uint32_t arrivalPort;        // link-layer port of the last message, IP_RIP_ARRIVAL_NONE until one
    uint32_t poisonReverse;      // 1 = poison reverse instead of split horizon
    uint32_t nextHop;            // next hop put into RIP-2 entries; 0 = none
    uint32_t updateVersion;      // demand update version (16 bits), random at creation
    utlTimerT updateTimer;       // periodic update, 1-second queue
    utlTimerT triggerTimer;      // this neighbour's triggered update, 0.1-second queue
    utlTimerT requestTimer;      // start-up request for the whole table, 0.1-second queue
    ipRipCountersT counters;
    // Demand-circuit sender: the current update's fragments and acknowledgements.
    uint32_t fragmentsSent;
    uint32_t acksReceived;
    uint8_t outstanding[IP_RIP_DEMAND_FRAGMENTS_MAX / 8 + 1];  // bit per fragment number
    utlTimerT retransmitTimer;   // 1-second queue
    // Demand-circuit requests: counts at the short and the long interval.
    uint32_t requestRetries;
    uint32_t longRetries;
    utlTimerT trigRequestTimer;  // 1-second queue
    // Demand-circuit receiver: the update being reassembled.
    uint32_t receivedVersion;    // IP_RIP_DEMAND_VERSION_NONE when none
    uint32_t expectedFragments;
    uint32_t receivedFragments;
    ipRipFragmentT *fragments;   // queued fragments in arrival order
    utlTimerT reassemblyTimer;   // 1-second queue
    utlTimerT startupTimer;      // 0.1-second queue: the table soon after the interface comes up
};

// A source's last accepted MD5 sequence number (replay refusal).
struct ipRipSequenceT {
    ipRipSequenceT *next;
    uint32_t source;
    uint32_t sequence;
    ipRipNeighbourT *neighbour;
};

// Carried by every RIP route of the route table (ipRouteT::ripInfo).
struct ipRipRouteInfoT {
    uint32_t flags;              // IP_RIP_ROUTE_DEMAND
    uint32_t timeout;            // seconds before the route becomes unreachable
    uint32_t holddown;           // seconds left in holddown; updates ignored while non-zero
    uint32_t flush;              // seconds before the route is deleted
    uint32_t tag;                // route tag of a RIP-2 entry
};

// Redistribution of another protocol's routes (only BGP, 14).
inline constexpr uint32_t IP_RIP_REDIST_METRIC_OWN = 99;
inline constexpr uint32_t IP_RIP_REDIST_LIMIT_DEFAULT = 50;
inline constexpr uint32_t IP_RIP_REDIST_LIMIT_MAX = 500;
inline constexpr uint32_t IP_RIP_ROUTEMAP_NAME_SIZE = 16;
struct ipRipRedistT {
    ipRipRedistT *next;          // first in, first out
    ipRipRedistT *prev;
    uint32_t protocol;
    uint32_t metric;             // IP_RIP_REDIST_METRIC_OWN = the route's own
    uint32_t subnet;             // 0 = only routes with their natural mask
    uint32_t limit;              // per update series to one neighbour, 1..500
    uint32_t count;              // selected in the current update
    char routeMap[IP_RIP_ROUTEMAP_NAME_SIZE];  // empty = none
    uint32_t limitReported;      // the limit message has been logged
};

// One route chosen for one update, on a list sorted by advertised address.
struct ipRipSelectT {
    ipRipSelectT *next;
    ipRipSelectT *prev;
    uint32_t address;            // destination, or its classful network when summarised
    uint32_t metric;             // 1..16
    ipRouteT *route;
    uint32_t preference;         // all ones when advertised unreachable
    uint32_t poisoned;
    uint32_t tag;
};
struct ipRipSelectListT {
    ipRipSelectT *first;
    ipRipSelectT *last;
    uint32_t count;
};
struct ipRipSelectContextT {
    ipRipNeighbourT *neighbour;
    ipRipSelectListT *list;
    uint32_t network;            // classful network of the sending address; 0 without one
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
};

// A message being received or built: the peer, the RIP length, the header,
// the first entry (which may be an authentication entry) and the bytes.
struct ipRipWorkT {
    uint32_t source;
    uint16_t length;
    uint8_t *header;
    uint8_t *entry;
    uint8_t bytes[IP_RIP_WORK_MAX];
};

struct ipRipGlobalT {
    ipRipNeighbourT *first;
    ipRipNeighbourT *last;
    uint32_t count;
    ipRipRedistT *redistFirst;
    ipRipRedistT *redistLast;
    ipRipSequenceT *sequences;   // MD5 sequence numbers by source
    ipUdpPortT *port;            // port 520's registration, nullptr when not open
    uint32_t running;
    uint32_t update;             // seconds
    uint32_t invalid;
    uint32_t holddown;
    uint32_t flush;
    utlTimerT ageTimer;          // 0.1-second queue, IP_RIP_AGE_TICKS
    utlTimerT triggerTimer;      // triggered-update delay, 0.1-second queue
    utlPrintHandleT trace;       // decoded trace, 0 = off
    utlPrintHandleT rawTrace;    // hex dump, 0 = off
};
extern ipRipGlobalT ipRip_g;

// Engine (ipgrip*.cpp).
void ipRipStart();
void ipRipStop();
void ipRipRestart();
// A new record with the defaults (not on the list); nullptr when out of memory.
ipRipNeighbourT *ipRipNeighbourCreate(interfaceIdT ifId, uint32_t logIntNumber, uint32_t address);
// Appends a record to the list and counts it.
void ipRipNeighbourAdd(ipRipNeighbourT *neighbour);
// Unlinks a record, deletes the RIP routes learned over it, frees it, and
// closes port 520 and stops RIP with the last one.
void ipRipNeighbourRemove(ipRipNeighbourT *neighbour);
// The record of (interface, logical interface, neighbour address), or none.
ipRipNeighbourT *ipRipNeighbourFind(interfaceIdT ifId, uint32_t logIntNumber, uint32_t address);
// The record a message from `source` arriving on (index, number) belongs to.
ipRipNeighbourT *ipRipNeighbourMatch(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t source);
// Opens port 520 when needed and sends the neighbour its update at once.
void ipRipNeighbourUpdateStart(ipRipNeighbourT *neighbour);
// 1 when a received message length suits its command (the length rule).
uint32_t ipRipPacketLengthCheck(const uint8_t *message, uint32_t length);
// 1 when a version-2 response passes the neighbour's authentication.
uint32_t ipRipAuthCheck(ipRipNeighbourT *neighbour, ipRipWorkT *work);
// Learns the route entries from `entry` to the end of the message.
void RipRxRoutes(ipRipNeighbourT *neighbour, ipRipWorkT *work, const uint8_t *entry, uint32_t ipIntIndex,
                 uint32_t logIntNumber);
// Schedules a triggered update (1 to 5 ticks from now).
void ipRipTriggerUpdate();
// The neighbour's regular or triggered update now.
void ipRipUpdate(ipRipNeighbourT *neighbour);
// The ageing pass over every RIP route.
void ipRipRouteAge();
// The update destination of a neighbour; isGroup receives 1 for a
// broadcast or multicast target. 0 when the interface type has none.
uint32_t ipRipSendGetTarget(const ipRipNeighbourT *neighbour, uint32_t *isGroup);
// Traces and sends one message (destination 0: the neighbour's target; port
// 0: 520). 1 when handed to UDP.
uint32_t ipRipPacketSend(const uint8_t *message, uint32_t destination, uint32_t length,
                         ipRipNeighbourT *neighbour, uint16_t destinationPort);
// The hex dump of a message on the raw trace, key and password bytes blanked.
void ipRipRawDump(const char *title, const uint8_t *message, uint32_t length);
// Trace on the decoded handle (nothing when it is off).
void ipRipTrace(const char *format, ...);

// Demand circuits (ipgripdemand*.cpp).
// Binds the demand timers of a new record (its state idle).
void ipRipDemandInit(ipRipNeighbourT *neighbour);
// Stops every demand timer and frees the queued fragments.
void ipRipDemandStop(ipRipNeighbourT *neighbour);
// Frees the queued fragments and forgets the update being received.
void ipRipDemandQueueDrop(ipRipNeighbourT *neighbour);
// The whole table as a new update of triggered responses; the number of
// fragments sent.
uint32_t ipRipTrigResponseSend(ipRipNeighbourT *neighbour);
// A triggered update: the table now, the retransmission timer started.
void ipRipTrigUpdate(ipRipNeighbourT *neighbour);
// One triggered request; 1 when sent.
uint32_t ipRipTrigRequestSend(ipRipNeighbourT *neighbour);
// Starts requesting the peer's table: both retry counts cleared, the request
// timer at `seconds`.
void ipRipTrigRequestStart(ipRipNeighbourT *neighbour, uint32_t seconds);
// DEMAND given by command: switches the procedures at once while RIP runs.
void ipRipDemandSet(ipRipNeighbourT *neighbour, uint8_t demand);
// Interface up: the request timer at 15 seconds, the start-up timer at a tick.
void ipRipDemandInterfaceUp(ipRipNeighbourT *neighbour);
// The received messages (after the receive checks; a triggered response
// also after authentication). The response and acknowledgement are in
// `work`; the response's bytes are copied when they are kept.
void ipRipTrigRequestReceive(ipRipNeighbourT *neighbour);
void ipRipTrigResponseReceive(ipRipNeighbourT *neighbour, ipRipWorkT *work, uint32_t ipIntIndex,
                              uint32_t logIntNumber);
void ipRipTrigAckReceive(ipRipNeighbourT *neighbour, const ipRipWorkT *work);

// Update generation (ipgripupd*.cpp).
// The whole table for the neighbour as responses; destination, version and
// port 0 for a regular or triggered update. The number of messages sent.
uint32_t ipRipResponseSend(ipRipNeighbourT *neighbour, uint32_t destination, uint32_t version,
                           uint16_t destinationPort);
// Fills the selection list for the neighbour; the number of records.
uint32_t ipRipSendRoutesCollect(ipRipNeighbourT *neighbour, ipRipSelectListT *list);
// The per-route test, a route-table traversal callback (a: the selection context).
uint32_t ipRipSendSelectARoute(ipRouteT *route, uintptr_t context, uintptr_t unused);
// Positive when the new record beats the existing one, else 0 (the existing stays).
int32_t ipRipSelectCompare(const ipRipSelectT *newRecord, const ipRipSelectT *existing);
// A route's advertised metric (1..16).
uint32_t ipRipRouteMetricGet(const ipRouteT *route);
// Fills one 20-byte route entry; 0 when the neighbour's logical interface is gone.
uint32_t ipRipEntryBuild(const ipRipNeighbourT *neighbour, uint8_t *entry, const ipRouteT *route, uint32_t address,
                         uint32_t source, uint32_t version, uint32_t metric, uint32_t tag);
// Writes the authentication entry and, for MD5, the trailer and digest,
// over a message of work->length bytes.
uint32_t ipRipAuthFill(const ipRipNeighbourT *neighbour, ipRipWorkT *work);
ipRipRedistT *ipRipRedistFind(uint32_t protocol);
// 1 when the route map permits the route (its tag and metric may be set), 0 on deny.
uint32_t ipRipRouteMapApply(const char *routeMapName, ipRouteT *route, uint32_t *metric, uint32_t *tag);
// The address of the sending logical interface (unnumbered: the first
// router address); 0 when none.
uint32_t ipRipSourceAddressGet(const ipRipNeighbourT *neighbour);
// Clears the redistribution counts before a new update series.
void ipRipRedistCountsReset();
// Frees every record of a selection list.
void ipRipSelectListFree(ipRipSelectListT *list);
