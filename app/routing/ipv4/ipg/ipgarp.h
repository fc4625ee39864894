// ARP of the IPv4 stack: the cache of neighbour addresses (256 buckets
// hashed on the byte sum of the address), the protocol on the VLAN and
// Ethernet interfaces, packets and routes waiting for a neighbour, ageing,
// the host routes the cache programs into the switch, its reaction to
// port, VLAN and MAC address events, its commands, counters, log and
// configuration lines. Everything runs on the main loop.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utlqueue.h"

struct switchPktT;
struct ipRouteT;
struct ipIntT;
struct ipLogIntT;
struct cmdContextT;

inline constexpr uint32_t IP_ARP_BUCKETS = 256;
inline constexpr uint32_t IP_ARP_HW_ADDRESS_SIZE = 16;

// Kinds of hardware address (hwType).
inline constexpr uint32_t IP_ARP_HW_DLCI = 1;
inline constexpr uint32_t IP_ARP_HW_ETHERNET = 2;
inline constexpr uint32_t IP_ARP_HW_CIRCUIT = 4;
inline constexpr uint32_t IP_ARP_HW_SWITCH_PORT = 5;  // a MAC address learned on a switch port
inline constexpr uint32_t IP_ARP_HW_NONE = 6;

// Entry types (the values of ipNetToMediaType).
inline constexpr uint32_t IP_ARP_TYPE_OTHER = 1;
inline constexpr uint32_t IP_ARP_TYPE_INVALID = 2;
inline constexpr uint32_t IP_ARP_TYPE_DYNAMIC = 3;
inline constexpr uint32_t IP_ARP_TYPE_STATIC = 4;

// ipArpAdd flags.
inline constexpr uint32_t IP_ARP_ADD_KEEP_OLD_ROUTE = 1;  // the previous host route is not deleted first
inline constexpr uint32_t IP_ARP_ADD_NO_HW = 2;           // no host route is programmed
inline constexpr uint32_t IP_ARP_ADD_NO_REPROGRAM = 4;    // an unchanged entry is not reprogrammed

inline constexpr absPortNumT IP_ARP_NO_PORT = 0xFFFFFFFF;
inline constexpr uint32_t IP_ARP_IF_INDEX_NONE = 0xFFFFFFFF;

// One cache entry.
struct ipArpEntryT {
    utlQueueT links;  // place in its bucket
    uint8_t bucket;
    uint32_t interfaceId;   // of the IP interface, copied when filled
    uint32_t ifIndex;       // IP interface index; IP_ARP_IF_INDEX_NONE: use interfaceId
    uint32_t logIntNumber;
    uint32_t ipAddress;
    uint32_t hwType;
    uint8_t hwAddress[IP_ARP_HW_ADDRESS_SIZE];
    absPortNumT port;  // IP_ARP_NO_PORT off VLAN interfaces
    uint32_t entryType;
    uint32_t useCount;
    uint32_t ageMark;
    uint32_t valid;  // 0: hidden from lookups
    uint32_t circuitIndex;
    uint32_t hwRouteResult;
};

// The eight ARP counters.
struct ipArpCountersT {
    uint32_t arpRxPkts;
    uint32_t arpRxDiscPkts;
    uint32_t arpRxReqPkts;
    uint32_t arpRxRespPkts;
    uint32_t arpTxPkts;
    uint32_t arpTxDiscPkts;
    uint32_t arpTxReqPkts;
    uint32_t arpTxRespPkts;
    uint32_t arpPendFullDrops;   // packets refused a wait: IP_ARP_PENDING_LIMIT waiting
    uint32_t arpPendShareDrops;  // packets refused a wait: their source had its share waiting
};
extern ipArpCountersT ipArpCounters_g;

// ---------------------------------------------------------------- cache

// Start-up: empty table and lists, counters 0, timeout 4, logging and age polling off.
void ipArpInit();
// Removes every entry, clears the counters and puts the settings back.
void ipArpReset();
// The first valid entry of the address (its use counted, its age mark
// cleared), or nullptr; the bucket index is stored either way.
ipArpEntryT *ipArpFind(uint32_t address, uint8_t *bucket);
// Adds or updates an entry; nullptr when refused (no interface or logical
// interface, a dynamic entry on a port that is down, a learned entry over a
// static one).
ipArpEntryT *ipArpAdd(const uint8_t *hwAddress, uint32_t address, uint32_t ifIndex, uint32_t logIntNumber,
                      uint32_t hwType, uint32_t entryType, absPortNumT port, uint32_t flags);
// A dynamic entry for a resolved next hop: 0 and the entry, 1 refused,
// 3 no logical interface, 13 no IP interface.
uint32_t ipArpAddDynamic(uint32_t address, const uint8_t *mac, uint32_t ifIndex, const ipLogIntT *logInt,
                         absPortNumT port, ipArpEntryT **entry);
// Removes the entry with its host route and the hardware routes through it.
void ipArpRemove(ipArpEntryT *entry);
// Removes the entry and its host route; the route table rewrites the routes through it.
void ipArpRemoveWithNoL3Delete(ipArpEntryT *entry);
// 1 when an entry of the address was found and removed, else 0.
uint32_t ipArpDeleteByIpAddress(uint32_t address);
void ipArpDeleteByType(uint32_t entryType, uint32_t full);
void ipArpFlushDynamic();
void ipArpDeleteByLogInt(uint32_t ifIndex, uint32_t logIntNumber, uint32_t entryType);
void ipArpDeleteDynamicByLogInt(uint32_t ifIndex, uint32_t logIntNumber);
// Removes every entry that is not static, carries a 6-byte hardware
// address and has that MAC (VRRP's virtual MAC); returns how many.
uint32_t ipArpDeleteByMac(const uint8_t *mac);
uint32_t ipArpExistsOnInterface(uint32_t interfaceId, uint32_t entryType);
// 1 and the entry with the smallest address above `address` (valid or not), else 0.
uint32_t ipArpGetNextByAddress(uint32_t address, ipArpEntryT **entry);
// The entry of the ipNetToMediaTable key (MIB ifIndex, address), exact or
// next; nullptr when none.
ipArpEntryT *ipArpMibGet(uint32_t mibIfIndex, const uint32_t *address, ipIntT **ipInt, uint32_t next,
                         uint32_t exactAllowed);
// The addresses of the entries on (interface, logical interface) with that
// hardware address, at most the interface's logical-interface count; how many.
uint32_t ipArpAddressesByHwAddress(uint32_t interfaceId, uint32_t logIntNumber, const uint8_t *hwAddress,
                                   uint32_t *addresses);
const char *ipArpCircuitNameGet(uint32_t interfaceId, uint32_t circuitIndex);
int32_t ipArpCircuitIndexGet(uint32_t interfaceId, const char *name);
// The IP interface of an entry (by ifIndex, else by interfaceId); nullptr when gone.
ipIntT *ipArpEntryIntGet(const ipArpEntryT *entry);
// 1 when the cache holds a valid entry for the address on an IP interface
// that exists and is up, on one of its logical interfaces; else 0.
uint32_t ipArpEntryUsable(uint32_t address);

// ---------------------------------------------------------------- protocol

// Checks, answers and learns from a received ARP packet (data at the ARP
// header); always frees the packet. port: the arrival switch port, 0 on an
// Ethernet interface.
void ipArpReceive(switchPktT *packet, uint32_t ifIndex, absPortNumT port);
// Answers a request (the received ARP packet) out of its arrival port.
void ipArpSendReply(const uint8_t *request, uint32_t ifIndex, absPortNumT port);
// Broadcasts a request for the address on the logical interface: 1 sent,
// 0 refused (interface down or not attached, or the pool below level 3).
uint32_t ipArpSendRequest(uint32_t ifIndex, uint32_t logIntNumber, uint32_t address);
// The receive callbacks IP attaches for type 0x0806, with the IP interface
// index as the attachment's user data: on a VLAN (frames dropped while the
// free buffers are below level 2) and on an ETH unit.
void ipArpVlanReceive(switchPktT *chain, absPortNumT port);
void ipArpEthReceive(switchPktT *packet);

// ---------------------------------------------------------------- routes waiting for a next hop

inline constexpr uint32_t IP_ARP_WAIT_DONE = 0;
inline constexpr uint32_t IP_ARP_WAIT_NOT_FOUND = 1;
inline constexpr uint32_t IP_ARP_WAIT_MISSING = 3;
inline constexpr uint32_t IP_ARP_WAIT_NO_RECORD = 4;
inline constexpr uint32_t IP_ARP_WAIT_CREATED = 6;
inline constexpr uint32_t IP_ARP_WAIT_JOINED = 7;
inline constexpr uint32_t IP_ARP_WAIT_ALREADY = 8;
inline constexpr uint32_t IP_ARP_WAIT_NOT_WAITING = 9;
inline constexpr uint32_t IP_ARP_WAIT_TOO_MANY = 10;
inline constexpr uint32_t IP_ARP_WAIT_NO_ENTRY = 11;
inline constexpr uint32_t IP_ARP_WAIT_NO_INTERFACE = 12;
inline constexpr uint32_t IP_ARP_WAIT_BATCH = 1000;
inline constexpr uint32_t IP_ARP_WAIT_RESOLVING = 0;
inline constexpr uint32_t IP_ARP_WAIT_RESOLVED = 3;

struct ipArpWaitT {
    utlQueueT links;
    uint32_t ifIndex;
    uint32_t nextHop;
    uint32_t countdown;
    uint32_t interval;
    uint32_t requestsLeft;
    uint32_t state;
    uint32_t logIntNumber;
    utlQueueT nodeList;
    uint32_t nodeCount;
    uint32_t tag;
};
struct ipArpWaitNodeT {
    utlQueueT links;
    ipRouteT *route;
    ipArpWaitT *wait;
    uint32_t tag;
};

uint32_t ipArpWaitRoute(ipRouteT *route, uint32_t interfaceNumber, uint32_t ifIndex, uint32_t logIntNumber,
                        uint32_t nextHop);
uint32_t ipArpWaitFind(uint32_t nextHop, ipArpWaitT **wait);
uint32_t ipArpWaitRouteRelease(ipRouteT *route);
uint32_t ipArpWaitNodeRelease(ipArpWaitNodeT *node);
uint32_t ipArpWaitFree(ipArpWaitT *wait);
uint32_t ipArpWaitFlushAll();
uint32_t ipArpWaitRoomLeft(const ipArpWaitT *wait, uint32_t limit);
uint32_t ipArpWaitIsValid(const ipArpWaitT *wait);
uint32_t ipArpWaitResolved(uint32_t count, ipArpWaitT *wait, ipArpEntryT *entry, const ipLogIntT *logInt,
                           absPortNumT port);
// Reprograms an entry's hardware host route (flags bit 1: keep the old one).
void ipArpHostRouteToSwitch(uint32_t address, const uint8_t *mac, absPortNumT port, const ipIntT *ipInt,
                            ipArpEntryT *entry, uint32_t flags);
// One pass of the resolution service (every 100 ms).
void ipArpWaitService();
uint32_t ipArpWaitNeighbourResolved(uint32_t address, const uint8_t *mac, uint32_t ifIndex,
                                    const ipLogIntT *logInt, absPortNumT port);

// ---------------------------------------------------------------- pending packets and ageing

inline constexpr uint32_t IP_ARP_PENDING_PACKET = 0;
inline constexpr uint32_t IP_ARP_PENDING_RESOLVE = 3;
inline constexpr uint32_t IP_ARP_PENDING_LIMIT = 1024;  // waiting packets at most
// The packets from the wire of one source address that may wait at once: a
// quarter of the list, so that a host sending to many silent neighbours
// holds its share and the other hosts' packets still wait and ask.
inline constexpr uint32_t IP_ARP_PENDING_SOURCE_MAX = IP_ARP_PENDING_LIMIT / 4;

// A resolution callback record (the callback owns it once called and gives
// it back with ipArpCallbackFree).
struct ipArpCallbackT;
using ipArpCallbackFnT = void (*)(ipArpCallbackT *record);
struct ipArpPendingT;
struct ipArpCallbackT {
    utlQueueT links;
    const ipArpPendingT *pending;  // the resolution it belongs to
    uint32_t address;
    uint32_t result;  // 1 the neighbour answered, 0 it did not
    ipArpCallbackFnT callback;
    void *context;
};
void ipArpCallbackFree(ipArpCallbackT *record);

// 1 queued, 0 refused (the list full, or a packet from the wire whose
// source has IP_ARP_PENDING_SOURCE_MAX waiting: counted). flow: the
// pending-packet count of the packet's IP flow record (raised by the
// caller), lowered when the packet leaves; or null.
uint32_t ipArpPendingAdd(uint32_t kind, switchPktT *packet, uint32_t ifNumber, uint32_t ifIndex,
                         uint32_t logIntNumber, uint32_t address, ipRouteT *route, uint32_t *flow);
// Sends the request for the address's waiting entries unless one is already
// out for them: 1 when a request went out.
uint32_t ipArpPendingAsk(uint32_t address);
// Every IP tick: the leaders whose request was held back or refused ask.
void ipArpPendingAskAgain();
uint32_t ipArpPendingTooMany(uint32_t address);
uint32_t ipArpPendingOwnAllowed(const uint32_t *address);
uint32_t ipArpResolve(uint32_t address, uint32_t ifIndex, uint32_t logIntNumber, uint32_t requests, void *context,
                      ipArpCallbackFnT callback);
// Asks whether a host holds the address: up to `attempts` requests out of
// the logical interface about a second apart; the callback gets the record
// (address, result 1 when the host answered) once an answer came or the
// attempts are used up, and gives it back with ipArpCallbackFree. An answer
// also enters the host in the cache. 1 started, 0 not (no such logical
// interface, or no attempts).
uint32_t ipArpProbe(uint32_t address, uint32_t ifIndex, uint32_t logIntNumber, uint32_t attempts, void *context,
                    ipArpCallbackFnT callback);
void ipArpPendingResolved(uint32_t address, const uint8_t *mac, uint32_t ifIndex, absPortNumT port,
                          ipArpEntryT *entry, uint32_t learn, const ipLogIntT *logInt);
// Once a second.
void ipArpPendingTimer();
void ipArpPendingDeleteByLogInt(uint32_t ifIndex, uint32_t logIntNumber);
void ipArpPendingDeleteByRoute(const ipRouteT *route);
void ipArpPendingFlushAll();
// Pending entries in use.
uint32_t ipArpPendingCount();
// One step of the ageing (every ARP timeout seconds): one bucket.
void ipArpAgePoll();

// ---------------------------------------------------------------- switch hardware and events

void ipArpEntryToSwitch(ipArpEntryT *entry, absPortNumT port);
void ipArpStaticToSwitch(uint32_t add);
// Every entry on a VLAN interface, learned or static: its host route into
// the switch (add 1) or out of it (add 0, with the routes through it).
void ipArpEntriesToSwitch(uint32_t add);
void ipArpRefreshStaticByInterface(uint32_t ifIndex, uint32_t logIntNumber, uint32_t add);
void ipArpVlanPortChange(uint32_t vid, absPortNumT port, uint32_t joined);
// 0 when it stopped at its limit (call again), 1 when done.
uint32_t ipArpDeleteByVlan(const uint8_t *vlanBitmap);
void ipArpQueueDeleteBySwitchPort(absPortNumT port, uint32_t includeStatic);
void ipArpDeleteBySwitchPort();
void ipArpQueueDeleteBySwitchPortAndVlan(absPortNumT port, uint32_t vid, uint32_t includeStatic);
void ipArpDeleteQueuedBySwitchPortAndVlan();
void ipArpDeleteByMacAndVlan(const uint8_t *mac, uint32_t vid);
// The switch learnt the station (its address in the VLAN) on `port` afresh:
// a learned entry of that address still on another port names a port the
// station is no longer behind (a spanning-tree flush took the address
// between), and goes like the entry of a station that moved.
void ipArpStationLearned(const uint8_t *mac, uint32_t vid, absPortNumT port);
void ipArpChangeSwitchPort(absPortNumT oldPort, absPortNumT newPort);
// Set when a by-port run stopped at its limit; the IP service clears it and
// runs ipArpDeleteBySwitchPort.
extern uint32_t ipArpDeletePending_g;

// ---------------------------------------------------------------- commands, display, log, configuration

uint32_t ipArpEnableCmd(cmdContextT *context);
uint32_t ipArpDisableCmd(cmdContextT *context);
// The parameter flags the IP command tables store for the two commands.
struct ipArpCmdParamsT {
    uint32_t log;
    uint32_t agePoll;
};
void ipArpCountersShow(uint32_t handle);
void ipArpCountersClear();
void ipArpConfigWrite(uint32_t handle);
void ipArpLogChange(const ipArpEntryT *entry, uint32_t deleted);

// ---------------------------------------------------------------- the route table and settings ARP uses

// A route as ARP reads it.
struct ipArpRouteViewT {
    uint32_t destination;
    uint32_t mask;
    uint32_t nextHop;
    uint32_t ifIndex;
    uint32_t protocol;
    uint32_t unreachable;  // the metric is infinite for its protocol
    uint32_t installed;    // the route is in the switch
};
// What ARP asks of the IP core's settings and route table; the IP core
// installs it at start-up. Without it forwarding is on, the ARP wait
// timeout is 1 s, ARP refresh is on, no filter is set and no route exists.
struct ipArpCoreOpsT {
    uint32_t (*forwardingEnabled)();
    uint32_t (*waitTimeout)();
    uint32_t (*refresh)();
    uint32_t (*anyFilterSet)();
    // Queues the update of the routes through the address (route table budget).
    void (*routeUpdateDefer)(uint32_t address, uint32_t force, const char *caller);
    ipRouteT *(*routeLookup)(uint32_t address);
    // 1 and the view of a route that still carries its tag, else 0.
    uint32_t (*routeView)(const ipRouteT *route, ipArpRouteViewT *view);
    void (*routeInstalledClear)(ipRouteT *route);
    void (*routeBestToSwitch)(ipRouteT *route);
    void (*routeDelete)(ipRouteT *route);
};
void ipArpCoreOpsSet(const ipArpCoreOpsT *ops);
// Installs ARP's operations in the IP
// core, and the IP core's operations in ARP (the IP receive start installs
// ARP's receive entries).
void ipArpIpgInstall();
// ARP's share of the IP service's 20 ms tick: the resolution service every
// 5th tick, the pending timer every 50th, one ageing step every ARP timeout
// seconds, and the by-port deletions a run left over.
void ipArpTick();

// Settings.
void ipArpDebugOutputSet(uint32_t handle);  // 0 off
uint32_t ipArpDebugOutputGet();
uint32_t ipArpTimeoutGet();
void ipArpTimeoutSet(uint32_t seconds);
uint32_t ipArpLoggingGet();
uint32_t ipArpAgePollingGet();
