// The IPv4 route table: routes in a PATRICIA tree keyed by destination and
// prefix length, ranked preference first, with equal-cost groups, a route
// cache in front of the look-ups, best routes offered to the switch and
// deferred whole-table operations.
#pragma once

#include <cstdint>
#include <vector>

#include "ipglower.h"

inline constexpr uint32_t IP_ROUTE_TAG = 0x524F5554;  // "ROUT"

// Protocol ids.
inline constexpr uint32_t IP_PROTO_INTERFACE = 1;
inline constexpr uint32_t IP_PROTO_STATIC = 2;
inline constexpr uint32_t IP_PROTO_MANAGEMENT = 3;
inline constexpr uint32_t IP_PROTO_ICMP = 4;
inline constexpr uint32_t IP_PROTO_EGP = 5;
inline constexpr uint32_t IP_PROTO_HELLO = 7;
inline constexpr uint32_t IP_PROTO_RIP = 8;
inline constexpr uint32_t IP_PROTO_ISIS = 9;
inline constexpr uint32_t IP_PROTO_OSPF = 13;
inline constexpr uint32_t IP_PROTO_BGP = 14;
inline constexpr uint32_t IP_PROTO_BLACKHOLE = 15;

// Route types.
inline constexpr uint32_t IP_ROUTE_INVALID = 2;
inline constexpr uint32_t IP_ROUTE_DIRECT = 3;
inline constexpr uint32_t IP_ROUTE_INDIRECT = 4;
inline constexpr uint32_t IP_ROUTE_BLACKHOLE = 5;

inline constexpr uint32_t IP_TOS_ANY = 0xFF;
inline constexpr uint32_t IP_METRIC_NONE = 0xFFFFFFFF;
inline constexpr uint32_t IP_PREFERENCE_DEFAULT = 0xFFFFFFFF;
inline constexpr uint32_t IP_ROUTE_PARAM_REMOTE = 0x10000000;
inline constexpr int32_t IP_SWITCH_DISCARD_PORT = 61;

struct ipRouteNodeT;
struct ipRouteGroupT;
struct ipRouteCacheEntryT;
struct ipFlowRefT;

struct ipRouteT {
    ipRouteT *next;          // the node's route list, rank order
    ipRouteT *prev;
    uint32_t dest;
    uint32_t mask;
    uint32_t tos;
    uint32_t nextHop;
    uint32_t ifIndex;
    uint32_t type;
    uint32_t subType;
    uint32_t protocol;
    uint32_t createdSecs;
    uint32_t info;
    uint32_t metric1;
    uint32_t metric2;
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    uint32_t preference;
    uint32_t port;
    uint32_t octetsIn;
    uint32_t octetsOut;
    ipRouteNodeT *node;
    ipRouteCacheEntryT *cacheRefs;  // cache entries resolving to the route
    ipRouteT *groupNext;            // members of its equal-cost group
    ipRouteT *groupPrev;
    ipRouteGroupT *group;
    uint32_t multipath;
    uint32_t inactive;
    uint32_t inSwitch;
    ipFlowRefT *flowRefs;           // flows that forward through the route
    uint8_t remoteAssigned;
    uint8_t switchPending;
    uint64_t createdSeq;            // order of creation, for deferred walks
    uint32_t tag;
    void *ripInfo;
    void *ospfInfo;
    void *egpInfo;
    uint32_t recordTag;             // IP_ROUTE_TAG while in use
};

struct ipRouteGroupT {
    ipRouteGroupT *next;     // the node's group list
    ipRouteT *first;         // members, through groupNext
    uint32_t keyMetric;
    uint32_t preference;
    uint32_t tos;
    ipRouteT *current;       // the next handed out by round robin
    uint32_t count;
};

struct ipRouteNodeT {
    ipRouteT *routes;        // rank order; nullptr for a branching node
    ipRouteGroupT *groups;
    ipRouteNodeT *child0;
    ipRouteNodeT *child1;
    ipRouteNodeT *parent;
    uint32_t key;            // the prefix's bits (destination of its routes)
    uint16_t bitLen;
    uint8_t byteIndex;
    uint8_t bitMask;
};

// Protocol callbacks: slots 1 RIP, 2 OSPF, 3 EGP, 4 BGP, 5..7 free.
using ipRouteNotifyT = void (*)(ipRouteT *route, uint32_t param);
struct ipRouteCallbacksT {
    ipRouteNotifyT added;
    ipRouteNotifyT changed;
    ipRouteNotifyT deleted;
    ipRouteNotifyT flushed;
};
inline constexpr uint32_t IP_ROUTE_SLOTS = 8;
void ipRouteCallbacksSet(uint32_t slot, const ipRouteCallbacksT *callbacks, uint32_t enabled);

// Table settings.
struct ipRouteSettingsT {
    uint32_t cacheMode;      // 1024 on, 0 off
    uint32_t byteCounting;
    uint32_t debugHandle;    // 0 off
    uint32_t multipath;      // 1 on
};
extern ipRouteSettingsT ipRouteSettings_g;

// Preference table: RIP, OSPF-INTRA, OSPF-INTER, OSPF-EXT1, OSPF-EXT2, OSPF-OTHER, BGP-INT, BGP-EXT.
inline constexpr uint32_t IP_PREF_COUNT = 8;
extern uint32_t ipRoutePreferences_g[IP_PREF_COUNT];
void ipRoutePreferenceReset();
// The default of a preference table entry.
uint32_t ipRoutePreferenceDefault(uint32_t entry);

void ipRouteTableInit();
ipRouteT *ipRouteAdd(uint32_t dest, uint32_t mask, uint32_t nextHop, uint32_t metric1, uint32_t metric2,
                     uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t protocol, uint32_t tos, uint32_t info,
                     uint32_t port, uint32_t type, uint32_t preference, uint32_t tag, uint32_t param);
void ipRouteDelete(ipRouteT *route);
void ipRouteUpdate(ipRouteT *route, uint32_t metric1);
void ipRoutePreferenceSet(ipRouteT *route, uint32_t preference);
// nextHop 0, ipIntIndex 0 and protocol 0 match any, tos IP_TOS_ANY any;
// protocol 15 any blackhole route.
ipRouteT *ipRouteFind(uint32_t dest, uint32_t mask, uint32_t nextHop, uint32_t ipIntIndex, uint32_t logIntNumber,
                      uint32_t protocol, uint32_t tos);
ipRouteNodeT *ipRouteNodeFind(uint32_t dest, uint32_t mask);
using ipRouteFnT = uint32_t (*)(ipRouteT *route, uintptr_t a, uintptr_t b);
using ipRouteFn3T = uint32_t (*)(ipRouteT *route, uintptr_t a, uintptr_t b, uintptr_t c);
// Sum of fn over every route; fn may delete the route it is given.
uint32_t ipRouteTraverse(ipRouteFnT fn, uintptr_t a, uintptr_t b);
uint32_t ipRouteTraverse3(ipRouteFn3T fn, uintptr_t a, uintptr_t b, uintptr_t c);
// Traverse callback: deletes a route on (index, number) that is not OSPF and,
// unless all is set, not an interface or static route; 1 when deleted.
uint32_t ipRouteDeleteOnInterface(ipRouteT *route, uintptr_t ipIntIndex, uintptr_t logIntNumber, uintptr_t all);
void ipRouteFlushNonStatic();
void ipRouteFlushAll();
uint32_t ipRouteCount();
uint32_t ipRouteNodeCount();
uint32_t ipRouteGetMetric(const ipRouteT *route);
uint32_t ipRouteDefaultPreference(uint32_t protocol, uint32_t subType, uint32_t dest, uint32_t mask);

// Operations for the routing protocols.
// ipRouteChange's field bits.
inline constexpr uint32_t IP_ROUTE_FIELD_TOS = 0x1;
inline constexpr uint32_t IP_ROUTE_FIELD_TYPE = 0x2;
inline constexpr uint32_t IP_ROUTE_FIELD_INFO = 0x4;
inline constexpr uint32_t IP_ROUTE_FIELD_METRIC1 = 0x8;
inline constexpr uint32_t IP_ROUTE_FIELD_METRIC2 = 0x10;
inline constexpr uint32_t IP_ROUTE_FIELD_PORT = 0x20;
inline constexpr uint32_t IP_ROUTE_FIELD_TAG = 0x40;
inline constexpr uint32_t IP_ROUTE_SUBTYPE_ANY = 0xFFFFFFFF;
// The metric ipRouteMetricFor answers for a prefix the table does not hold.
inline constexpr uint32_t IP_ROUTE_METRIC_UNREACHABLE = 16;
// Changes the fields whose bit is set in fieldMask, recomputes inactive when a
// metric bit is set, gives the route the default preference for subType
// (IP_ROUTE_SUBTYPE_ANY keeps its sub-type), re-ranks it and tells the
// protocols. Only when a field or the rank changed are the route cache and
// flows dropped and the switch re-evaluated (a route that can no longer be
// selected leaves it). 1 when something changed, 0 otherwise or for a bad route.
uint32_t ipRouteChange(ipRouteT *route, uint32_t tos, uint32_t type, uint32_t info, uint32_t metric1,
                       uint32_t metric2, uint32_t port, uint32_t tag, uint32_t fieldMask, uint32_t subType);
// OSPF and BGP routes take the preference only when their subType equals
// subType (or subType is IP_ROUTE_SUBTYPE_ANY); others always. 1 when applied.
uint32_t ipRoutePreferenceApply(ipRouteT *route, uint32_t subType, uint32_t preference);
// The BGP route of exactly this prefix, or nullptr.
ipRouteT *ipRouteFindBgp(uint32_t dest, uint32_t mask);
// The shared temporary list of the collecting calls: each call empties it
// first, so a result is valid until the next collecting call (and an entry
// only until its route is deleted).
struct ipRouteTempListT {
    ipRouteT *const *routes;
    uint32_t count;
};
// The routes of exactly dest/mask (of protocol, 0 any), or nullptr when none.
const ipRouteTempListT *ipRouteCollect(uint32_t dest, uint32_t mask, uint32_t protocol);
// Every route of the protocol, or nullptr when none.
const ipRouteTempListT *ipRouteCollectProtocol(uint32_t protocol);
// The walks below share the traversal position of ipRouteTraverse: fn may
// delete the route it is given, but may not start another walk (which
// answers 0 without calling fn). Each returns the sum of fn's results.
// Every route of the subtree under the node that holds dest/mask.
uint32_t ipRouteTraverseSubnet(uint32_t dest, uint32_t mask, ipRouteFnT fn, uintptr_t a, uintptr_t b);
// Every route whose destination ANDed with mask equals dest ANDed with mask;
// fn is called as fn(route, dest, mask).
uint32_t ipRouteTraverseMatch(ipRouteFnT fn, uint32_t dest, uint32_t mask);
// Every route of one protocol (0 every route).
uint32_t ipRouteTraverseProtocol(ipRouteFnT fn, uint32_t protocol, uintptr_t a, uintptr_t b);
// Every route of exactly dest/mask (of protocol, 0 any).
uint32_t ipRouteTraversePrefix(uint32_t dest, uint32_t mask, uint32_t protocol, ipRouteFnT fn, uintptr_t a,
                               uintptr_t b);
// metric1 of the first route in walk order whose destination is dest (and,
// with matchMask set, whose mask is mask); IP_ROUTE_METRIC_UNREACHABLE when none.
uint32_t ipRouteMetricFor(uint32_t dest, uint32_t mask, uint32_t matchMask);
// Seconds since the route was made.
uint32_t ipRouteAge(const ipRouteT *route);
// Route counts by protocol, as the IP module display shows them.
struct ipRouteProtocolCountsT {
    uint32_t staticRoutes;
    uint32_t interfaceRoutes;
    uint32_t rip;
    uint32_t egp;
    uint32_t ospf;
    uint32_t bgp;
    uint32_t other;
};
// Fills the counts from one walk of the table; returns the total.
uint32_t ipRouteCountByProtocol(ipRouteProtocolCountsT *counters);
// A black hole as the protocols compare it with the routes they advertise.
struct ipRouteBlackholeT {
    uint32_t dest;
    uint32_t mask;
    uint32_t preference;
    uint32_t metric1;
};
struct ipRouteBlackholeListT {
    std::vector<ipRouteBlackholeT> entries;
};
// Traverse callback: appends a blackhole route to the ipRouteBlackholeListT
// that list points at and answers 1; 0 for any other route.
uint32_t ipRouteBlackholeCollect(ipRouteT *route, uintptr_t list, uintptr_t);

// Address helpers.
// 1 when addr ANDed with mask equals net.
uint32_t ipAddrInSubnet(uint32_t addr, uint32_t net, uint32_t mask);
// The classful network of addr, its mask in *mask (0 for the address 0).
// With useInterface the mask of the first logical interface (in creation
// order) inside that classful network replaces the classful mask.
uint32_t ipAddrNaturalNetwork(uint32_t addr, uint32_t *mask, uint32_t useInterface);
// 1 when addr is its own classful network.
uint32_t ipAddrIsNatural(uint32_t addr);
// useNatural 0: 1 when *mask is a run of ones from the top bit and addr has no
// bit outside it. useNatural 1: *mask becomes addr's classful mask, then the
// same test. The address 0 is valid only with the mask 0.
uint32_t ipAddrNetworkValid(uint32_t addr, uint32_t *mask, uint32_t useNatural);

// Look-ups and the route cache.
inline constexpr uint32_t IP_ROUTE_CACHE_SIZE = 1024;
ipRouteT *ipRouteLookup(uint32_t dest, uint32_t tos, uint32_t protocol);
ipRouteT *ipRouteLookupEx(uint32_t dest, uint32_t tos, uint32_t protocol, uint32_t requireUp);
ipRouteT *ipRouteLookupMultipath(uint32_t dest, uint32_t tos, uint32_t protocol);
ipRouteT *ipRouteLookupHighestNextHop(uint32_t dest, uint32_t tos, uint32_t protocol);
// The cache slot a look-up of (dest, tos) uses.
uint32_t ipRouteCacheIndex(uint32_t dest, uint32_t tos);
ipRouteT *ipRouteCacheFind(uint32_t dest, uint32_t tos);
void ipRouteCacheAdd(uint32_t dest, ipRouteT *route, uint32_t tos);
void ipRouteCacheInvalidate(ipRouteT *route);
void ipRouteCacheDrop(ipRouteT *route, ipRouteT *replacement);
void ipRouteCacheClear();
// Invalidates every cache entry, keeping the hit and miss counts.
void ipRouteCacheFlush();
struct ipRouteCacheStatsT {
    uint32_t hits;
    uint32_t misses;
};
ipRouteCacheStatsT ipRouteCacheStats();

// Best routes in the switch.
uint32_t ipRouteSwitchUpdate(ipRouteT *route, uint32_t addNew);
uint32_t ipRouteSwitchAdd(ipRouteT *route, const ipgArpHopT *hop, uint32_t addNew);
void ipRouteSwitchRemove(ipRouteT *route);
ipRouteT *ipRouteSwitchBest(uint32_t dest, uint32_t mask);
int32_t ipRouteSwitchCompare(const ipRouteT *route1, const ipRouteT *route2, uint32_t dest);
uint32_t ipRouteUpdateBestRouteWithArpToSwitch(ipRouteT *route, uintptr_t address, uintptr_t force);
void ipRouteRefreshByInterface(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t up);
uint32_t ipRouteRefreshSwitchByInterface(ipRouteT *route, uintptr_t ipIntIndex, uintptr_t logIntNumber);
uint32_t ipRouteRouteRefreshInterface(ipRouteT *route, uintptr_t ipIntIndex, uintptr_t logIntNumber);
void ipRouteSwitchBlackholesRemove();
// Takes out of the switch the routes that stay in software while an IP
// filter is set (those through VLAN next hops).
void ipRouteSwitchSoftwareOnly();
// The MAC programmed for routes whose next hop is not resolved yet.
inline constexpr uint8_t IP_SWITCH_PENDING_MAC[6] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55};

// Deferred operations: fn over every route, callsPerPass nodes a pass.
inline constexpr uint32_t IP_DEFERRED_CALLS_PER_PASS = 256;
uint32_t ipRouteDeferredAdd(ipRouteFnT fn, uintptr_t firstArg, uintptr_t secondArg, uint32_t callsPerPass);
uint32_t ipRouteDeferredService();
void ipRouteDeferredFlush();
void ipRouteDeferredInit();
uint32_t ipRouteDeferredPending();

// Displays, the preference setting and the configuration lines of the table.
// Address 0 with mask 0: every route; mask 0xFFFFFFFF... as the commands ask:
// matchMask IP_ROUTE_SHOW_COVERING lists the routes covering the address.
inline constexpr uint32_t IP_ROUTE_SHOW_COVERING = 0xFFFFFFFF;
void ipRouteShow(uint32_t handle, uint32_t address, uint32_t mask, uint32_t bestOnly, uint32_t full);
void ipRouteCountersShow(uint32_t handle, uint32_t address, uint32_t mask);
void ipRouteCacheShow(uint32_t handle, uint32_t address, uint32_t mask);
void ipRouteRadixShow(uint32_t handle);
void ipRouteInfoShow(uint32_t handle);
void ipRoutePreferenceShow(uint32_t handle);
const char *ipRouteProtocolName(uint32_t protocol);
// Preference entry 0..7, or IP_PREF_COUNT for all; value 1..65535 or
// IP_PREF_VALUE_DEFAULT. 1 applied (the routes re-ranked), 0 already so
// (message 393 printed to handle).
inline constexpr uint32_t IP_PREF_VALUE_DEFAULT = 0x10000;
uint32_t ipRoutePreferenceSetCmd(uint32_t handle, uint32_t entry, uint32_t value);
void ipRoutePreferenceConfigWrite(uint32_t handle);
void ipRouteConfigWrite(uint32_t handle);
void ipRouteMultipathOn();
void ipRouteMultipathOff();
// The cache entry of a slot: 1 and its destination and route, 0 when empty.
uint32_t ipRouteCacheEntryGet(uint32_t slot, uint32_t *dest, const ipRouteT **route);

// Route filters (at most IP_ROUTE_FILTER_MAX, numbered from 1 in list order).
inline constexpr uint32_t IP_ROUTE_FILTER_MAX = 100;
inline constexpr uint32_t IP_FILTER_INCLUDE = 1;
inline constexpr uint32_t IP_FILTER_EXCLUDE = 2;
inline constexpr uint32_t IP_FILTER_SWITCH = 3;
inline constexpr uint32_t IP_FILTER_RECEIVE = 1;
inline constexpr uint32_t IP_FILTER_SEND = 2;
inline constexpr uint32_t IP_FILTER_BOTH = 3;
struct ipRouteFilterT {
    uint32_t address;        // 0xFFFFFFFF: every route
    uint32_t addressMask;
    uint32_t routeMask;
    uint32_t routeMaskMask;
    uint32_t action;
    uint32_t direction;
    uint32_t ifId;           // 0 any
    uint32_t logIntNumber;   // all ones any
    uint32_t nextHop;        // 0 any
    uint32_t protocol;       // 0 any
    uint32_t policy;         // IP_TOS_ANY any
    uint32_t matched;
};
// 3 (Switch), 1 (Include) or 2 (Exclude: the route is refused).
uint32_t ipRouteFilterCheck(const ipRouteT *route);
// 1 when the route may be advertised.
uint32_t ipRouteFilterCheckSend(const ipRouteT *route, uint32_t ifId, uint32_t logIntNumber, uint32_t nextHop,
                                uint32_t protocol, uint32_t policy);
// Inserted before entry `position` (1-based), appended for 0 or beyond the end.
uint32_t ipRouteFilterAdd(const ipRouteFilterT *entry, uint32_t position);
// The entry equal in the match fields and direction.
ipRouteFilterT *ipRouteFilterFind(const ipRouteFilterT *match);
ipRouteFilterT *ipRouteFilterGet(uint32_t number);
uint32_t ipRouteFilterNumber(const ipRouteFilterT *entry);
uint32_t ipRouteFilterDelete(ipRouteFilterT *entry);
void ipRouteFilterDeleteAll();
uint32_t ipRouteFilterFull();
void ipRouteFilterShow(uint32_t handle);
void ipRouteFilterConfigWrite(uint32_t handle);
const char *ipRouteFilterActionName(uint32_t action);
// Every route offered to the switch again (after a Switch filter changes,
// or the multipath setting).
void ipRouteSwitchReoffer();

// Route templates: named static-route parameters, found caselessly.
inline constexpr uint32_t IP_ROUTE_TEMPLATE_NAME_MAX = 31;
struct ipRouteTemplateT {
    char name[IP_ROUTE_TEMPLATE_NAME_MAX + 1];
    uint32_t ifId;
    uint32_t logIntNumber;
    uint32_t nextHop;
    uint32_t metric1;        // default 1
    uint32_t metric2;        // default IP_METRIC_NONE
    uint32_t policy;         // default 0
    uint32_t preference;     // default IP_PREFERENCE_DEFAULT
    uint32_t port;
};
ipRouteTemplateT *ipRouteTemplateAdd(const ipRouteTemplateT *model);
ipRouteTemplateT *ipRouteTemplateFind(const char *name);
void ipRouteTemplateDelete(const char *name);
void ipRouteTemplateDeleteAll();
void ipRouteTemplateConfigWrite(uint32_t handle);
void ipRouteTemplateListShow(uint32_t handle);
void ipRouteTemplateShow(uint32_t handle, const char *name);

// Trusted routers: at most IP_TRUSTED_MAX, in the order added.
inline constexpr uint32_t IP_TRUSTED_MAX = 32;
// 1 added (or already listed), 0 when the table is full (logged).
uint32_t ipTrustedAdd(uint32_t address);
void ipTrustedDelete(uint32_t address);
uint32_t ipTrustedIs(uint32_t address);
uint32_t ipTrustedCount();
void ipTrustedFlush();
void ipTrustedShow(uint32_t handle);
void ipTrustedConfigWrite(uint32_t handle);
