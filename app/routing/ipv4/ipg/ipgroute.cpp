// The route table's operations: add, delete, re-rank, find, the walks, the
// flushes, the protocols' callbacks and the preference rules.
#include <cstdarg>
#include <new>
#include <vector>

#include "ip.h"
#include "ipgaddrc.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "ipgrouteint.h"
#include "pim.h"
#include "ping.h"
#include "sys.h"
#include "utlprint.h"

ipRouteSettingsT ipRouteSettings_g{IP_ROUTE_CACHE_SIZE, 0, 0, 1};
uint32_t ipRoutePreferences_g[IP_PREF_COUNT];

namespace {

constexpr uint32_t DEFAULT_PREFERENCES_f[IP_PREF_COUNT] = {100, 10, 11, 150, 151, 152, 170, 170};
enum : uint32_t { PREF_RIP, PREF_OSPF_INTRA, PREF_OSPF_INTER, PREF_OSPF_EXT1, PREF_OSPF_EXT2, PREF_OSPF_OTHER,
                  PREF_BGP_INT, PREF_BGP_EXT };
constexpr uint32_t DEFAULT_ROUTE_EXTRA_f = 300;
constexpr uint32_t SUBTYPE_OTHER_f = 15;
constexpr uint32_t BGP_PARAM_EXTERNAL_f = 2;
constexpr uint32_t BGP_PARAM_NO_INVALIDATE_f = 1;
constexpr uint32_t BGP_SLOT_f = 4;
constexpr uint32_t TICKS_PER_SECOND_f = 100;

struct slotT {
    ipRouteCallbacksT callbacks;
    uint32_t enabled;
};
slotT slots_f[IP_ROUTE_SLOTS]{};

enum class eventT { added, changed, deleted, flushed };

void notify_f(ipRouteT *route, eventT event, uint32_t param)
{
    for (uint32_t slot = 1; slot < IP_ROUTE_SLOTS; ++slot) {
        if (slots_f[slot].enabled == 0)
            continue;
        if (ipRouteIsBlackhole(route) != 0 && slot != BGP_SLOT_f)
            continue;
        const ipRouteCallbacksT &callbacks = slots_f[slot].callbacks;
        const ipRouteNotifyT fn = event == eventT::added     ? callbacks.added
                                  : event == eventT::changed ? callbacks.changed
                                  : event == eventT::deleted ? callbacks.deleted
                                                             : callbacks.flushed;
        if (fn != nullptr)
            fn(route, param);
    }
}

uint32_t inactiveFor_f(const ipRouteT *route)
{
    switch (route->protocol) {
    case IP_PROTO_EGP:
        return route->metric1 > 254 ? 1 : 0;
    case IP_PROTO_OSPF: {
        const uint32_t metric = route->metric2 != IP_METRIC_NONE ? route->metric2 : route->metric1;
        return metric > 0xFFFFFE ? 1 : 0;
    }
    case IP_PROTO_BGP:
        return 0;
    default:
        return route->metric1 > 15 ? 1 : 0;
    }
}

uint32_t ospfPreference_f(uint32_t *subType)
{
    switch (*subType) {
    case 1: return ipRoutePreferences_g[PREF_OSPF_INTRA];
    case 2: return ipRoutePreferences_g[PREF_OSPF_INTER];
    case 4: return ipRoutePreferences_g[PREF_OSPF_EXT1];
    case 8: return ipRoutePreferences_g[PREF_OSPF_EXT2];
    default:
        *subType = 16;
        return ipRoutePreferences_g[PREF_OSPF_OTHER];
    }
}

uint32_t defaultPreference_f(uint32_t protocol, uint32_t *subType, uint32_t dest, uint32_t mask)
{
    uint32_t preference = 250;
    switch (protocol) {
    case IP_PROTO_INTERFACE: preference = 0; break;
    case IP_PROTO_STATIC: preference = 60; break;
    case IP_PROTO_MANAGEMENT: preference = 250; break;
    case IP_PROTO_ICMP: preference = 30; break;
    case IP_PROTO_EGP: preference = 200; break;
    case IP_PROTO_HELLO: preference = 90; break;
    case IP_PROTO_RIP: preference = ipRoutePreferences_g[PREF_RIP]; break;
    case IP_PROTO_ISIS: preference = *subType == 1 ? 15 : *subType == 2 ? 18 : 20; break;
    case IP_PROTO_OSPF: preference = ospfPreference_f(subType); break;
    case IP_PROTO_BGP:
        preference = *subType == 2 ? ipRoutePreferences_g[PREF_BGP_EXT] : ipRoutePreferences_g[PREF_BGP_INT];
        break;
    case IP_PROTO_BLACKHOLE: preference = 5; break;
    default: break;
    }
    if (dest == 0 && mask == 0 && protocol != IP_PROTO_BLACKHOLE)
        preference += DEFAULT_ROUTE_EXTRA_f;
    return preference;
}

void release_f(ipRouteT *route)
{
    route->recordTag = 0;
    delete route;
}

// Re-ranks a route within its node after a change of metric or preference.
void rerank_f(ipRouteT *route)
{
    ipRouteNodeT *node = route->node;
    ipRouteGroupLeave(route);
    ipRouteListUnlink(route);
    ipRouteListInsert(node, route);
    notify_f(route, eventT::changed, 0);
    pim4UnicastRouteChanged();
    ipRouteGroupJoin(route);
    ipRouteCacheInvalidate(route);
    ipRouteSwitchUpdate(route, 0);
}

bool matches_f(const ipRouteT *route, uint32_t nextHop, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t protocol,
               uint32_t tos)
{
    if (nextHop != 0 && route->nextHop != nextHop)
        return false;
    if (protocol == IP_PROTO_BLACKHOLE)
        return ipRouteIsBlackhole(route) != 0;
    if (protocol != 0 && route->protocol != protocol)
        return false;
    if (ipIntIndex != 0 && (route->ipIntIndex != ipIntIndex || route->logIntNumber != logIntNumber))
        return false;
    return tos == IP_TOS_ANY || route->tos == tos;
}

// A protocol-1 route of exactly this prefix on a local interface 1..15
// other than the one given.
bool localAddressHeld_f(uint32_t dest, uint32_t mask, uint32_t ipIntIndex, uint32_t logIntNumber)
{
    const ipRouteNodeT *node = ipRouteNodeFind(dest, mask);
    for (const ipRouteT *listed = node != nullptr ? node->routes : nullptr; listed != nullptr; listed = listed->next) {
        if (listed->mask == mask && listed->protocol == IP_PROTO_INTERFACE && listed->tos == 0 &&
            listed->ipIntIndex == IP_INT_LOCAL_INDEX && listed->logIntNumber >= 1 &&
            listed->logIntNumber <= IP_LOCAL_INT_MAX &&
            !(ipIntIndex == IP_INT_LOCAL_INDEX && logIntNumber == listed->logIntNumber))
            return true;
    }
    return false;
}

bool duplicateOf_f(const ipRouteT *route)
{
    const ipRouteNodeT *node = ipRouteNodeFind(route->dest, route->mask);
    for (const ipRouteT *listed = node != nullptr ? node->routes : nullptr; listed != nullptr; listed = listed->next) {
        if (listed->mask == route->mask && listed->nextHop == route->nextHop &&
            listed->ipIntIndex == route->ipIntIndex && listed->logIntNumber == route->logIntNumber &&
            listed->protocol == route->protocol && listed->tos == route->tos)
            return true;
    }
    return false;
}

}  // namespace

void ipRouteTrace(const char *format, ...)
{
    if (ipRouteSettings_g.debugHandle == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(static_cast<utlPrintHandleT>(ipRouteSettings_g.debugHandle), format, arguments);
    va_end(arguments);
}

uint32_t ipRouteIsBlackhole(const ipRouteT *route)
{
    return route->type == IP_ROUTE_BLACKHOLE || route->protocol == IP_PROTO_BLACKHOLE ? 1 : 0;
}

uint32_t ipRouteKeyMetric(const ipRouteT *route)
{
    return route->metric2 != IP_METRIC_NONE ? route->metric2 : route->metric1;
}

uint32_t ipRouteGetMetric(const ipRouteT *route)
{
    return route->protocol == IP_PROTO_OSPF && route->metric2 != IP_METRIC_NONE ? route->metric2 : route->metric1;
}

uint32_t ipRouteInterfaceUp(const ipRouteT *route) { return ipLogIntIsUp(route->ipIntIndex, route->logIntNumber); }

uint32_t ipRouteDefaultPreference(uint32_t protocol, uint32_t subType, uint32_t dest, uint32_t mask)
{
    return defaultPreference_f(protocol, &subType, dest, mask);
}

uint32_t ipRoutePreferenceDefault(uint32_t entry)
{
    return entry < IP_PREF_COUNT ? DEFAULT_PREFERENCES_f[entry] : 0;
}

void ipRoutePreferenceReset()
{
    for (uint32_t entry = 0; entry < IP_PREF_COUNT; ++entry)
        ipRoutePreferences_g[entry] = DEFAULT_PREFERENCES_f[entry];
}

void ipRouteCallbacksSet(uint32_t slot, const ipRouteCallbacksT *callbacks, uint32_t enabled)
{
    if (slot == 0 || slot >= IP_ROUTE_SLOTS)
        return;
    slots_f[slot].callbacks = callbacks != nullptr ? *callbacks : ipRouteCallbacksT{};
    slots_f[slot].enabled = callbacks != nullptr ? enabled : 0;
}

void ipRouteTableInit()
{
    ipRouteFlushAll();
    ipRoutePreferenceReset();
}

uint32_t ipRouteCount() { return ipRouteTable_g.routeCount; }
uint32_t ipRouteNodeCount() { return ipRouteTable_g.nodeCount; }

ipRouteNodeT *ipRouteNodeFind(uint32_t dest, uint32_t mask)
{
    const uint32_t length = ipMaskToPrefixLen(mask);
    const uint32_t key = dest & mask;
    ipRouteNodeT *node = ipRouteTable_g.root;
    while (node != nullptr && node->bitLen < length)
        node = ipRouteBitAt(key, node->bitLen) != 0 ? node->child1 : node->child0;
    if (node != nullptr && node->bitLen == length && node->key == key && node->routes != nullptr)
        return node;
    return nullptr;
}

ipRouteT *ipRouteFind(uint32_t dest, uint32_t mask, uint32_t nextHop, uint32_t ipIntIndex, uint32_t logIntNumber,
                      uint32_t protocol, uint32_t tos)
{
    ipRouteNodeT *node = ipRouteNodeFind(dest, mask);
    for (ipRouteT *route = node != nullptr ? node->routes : nullptr; route != nullptr; route = route->next) {
        if (route->mask == mask && matches_f(route, nextHop, ipIntIndex, logIntNumber, protocol, tos))
            return route;
    }
    return nullptr;
}

ipRouteT *ipRouteAdd(uint32_t dest, uint32_t mask, uint32_t nextHop, uint32_t metric1, uint32_t metric2,
                     uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t protocol, uint32_t tos, uint32_t info,
                     uint32_t port, uint32_t type, uint32_t preference, uint32_t tag, uint32_t param)
{
    // The router's own local interface addresses cannot be routed elsewhere.
    if (localAddressHeld_f(dest, mask, ipIntIndex, logIntNumber))
        return nullptr;
    if (ipIntIndex == IP_INT_LOCAL_INDEX && logIntNumber >= 1 && logIntNumber <= IP_LOCAL_INT_MAX &&
        protocol != IP_PROTO_INTERFACE)
        return nullptr;
    const ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (ipInt == nullptr)
        return nullptr;
    auto *route = new (std::nothrow) ipRouteT{};
    if (route == nullptr)
        return nullptr;
    route->recordTag = IP_ROUTE_TAG;
    route->dest = dest & mask;
    route->mask = mask;
    route->tos = tos;
    route->nextHop = nextHop;
    route->ifIndex = ipInt->mibIfIndex;
    route->type = type;
    route->protocol = protocol;
    route->createdSecs = sysUptimeTicksGet() / TICKS_PER_SECOND_f;
    route->createdSeq = ++ipRouteTable_g.sequence;
    route->info = info;
    route->metric1 = metric1;
    route->metric2 = metric2;
    route->ipIntIndex = ipIntIndex;
    route->logIntNumber = logIntNumber;
    route->tag = tag;
    route->remoteAssigned = param == IP_ROUTE_PARAM_REMOTE ? 1 : 0;
    route->subType = protocol == IP_PROTO_BGP ? ((param & BGP_PARAM_EXTERNAL_f) != 0 ? 2 : 1) : SUBTYPE_OTHER_f;
    route->preference =
        preference != IP_PREFERENCE_DEFAULT ? preference : defaultPreference_f(protocol, &route->subType, dest, mask);
    route->port = ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN ? port : 0;
    route->inactive = inactiveFor_f(route);
    ipRouteTrace("Add: %I/%I/%I/%u-%u/m1=%u/m2=%u/t=%u/prot=%u ", route->dest, 0u, mask, 0u, nextHop, 0u, ipIntIndex,
                 logIntNumber, metric1, metric2, type, protocol);
    if (duplicateOf_f(route)) {
        ipRouteTrace("~ duplicate\r\n");
        release_f(route);
        return nullptr;
    }
    if (ipRouteFilterCheck(route) == IP_FILTER_EXCLUDE) {
        ipRouteTrace("~ filtered\r\n");
        release_f(route);
        return nullptr;
    }
    ipRouteNodeT *node = ipRouteTreeInsert(route->dest, ipMaskToPrefixLen(mask));
    if (node == nullptr) {
        ipRouteTrace("~ internal\r\n");
        release_f(route);
        return nullptr;
    }
    ipRouteListInsert(node, route);
    ++ipRouteTable_g.routeCount;
    // Arrival interfaces found through the route back to a source may change.
    ipAddressCacheFlush();
    // Protocols learn of the route only once the table holds it.
    notify_f(route, eventT::added, param);
    pim4UnicastRouteChanged();
    ipRouteGroupJoin(route);
    if (!(protocol == IP_PROTO_BGP && (param & BGP_PARAM_NO_INVALIDATE_f) != 0)) {
        ipRouteCacheInvalidate(route);
        ipFlowFlushNoRoute();
    }
    ipRouteSwitchUpdate(route, 1);
    ipRouteTrace("~ OK\r\n");
    return route;
}

void ipRouteDelete(ipRouteT *route)
{
    if (route == nullptr || route->recordTag != IP_ROUTE_TAG)
        return;
    ipRouteTrace("Del: %I/%I/%I/%u-%u/m=%u/t=%u/prot=%u\r\n", route->dest, 0u, route->mask, 0u, route->nextHop, 0u,
                 route->ipIntIndex, route->logIntNumber, route->metric1, route->type, route->protocol);
    if (route->inSwitch != 0 || ipRouteIsBlackhole(route) != 0)
        ipRouteSwitchRemove(route);
    route->inSwitch = 0;
    route->switchPending = 0;
    route->metric1 = route->metric2 = route->preference = 0xFFFFFFFF;
    ipRouteCacheInvalidate(route);
    ipRouteCacheRouteGone(route);
    ipFlowFlushByRoute(route);
    ipAddressCacheFlush();
    pingRouteCacheClear(route);
    pim4UnicastRouteChanged();
    notify_f(route, eventT::deleted, 0);
    ipRouteNodeT *node = route->node;
    // Let the switch take the prefix's next best route before this one goes.
    ipRouteGroupLeave(route);
    ipRouteListUnlink(route);
    route->node = nullptr;
    if (node != nullptr) {
        ipRouteT probe = *route;
        probe.node = node;
        ipRouteSwitchUpdate(&probe, 0);
    }
    if (node != nullptr && node->routes == nullptr)
        ipRouteTreeNodeRelease(node);
    --ipRouteTable_g.routeCount;
    release_f(route);
}

void ipRouteUpdate(ipRouteT *route, uint32_t metric1)
{
    if (route == nullptr || route->node == nullptr)
        return;
    ipRouteTrace("Upd: %I/%I/%I/%u-%u/m=%u->%u/t=%u/prot=%u\r\n", route->dest, 0u, route->mask, 0u, route->nextHop, 0u,
                 route->ipIntIndex, route->logIntNumber, route->metric1, metric1, route->type, route->protocol);
    const uint32_t wasInactive = route->inactive;
    if (route->metric1 != metric1) {
        ipFlowFlushByRoute(route);
        if (wasInactive != 0)
            ipFlowFlushNoRoute();
    }
    route->metric1 = metric1;
    route->inactive = inactiveFor_f(route);
    if (route->inSwitch != 0 && (route->inactive != 0 || ipRouteIsBlackhole(route) != 0))
        ipRouteSwitchRemove(route);
    rerank_f(route);
}

void ipRoutePreferenceSet(ipRouteT *route, uint32_t preference)
{
    if (route == nullptr || route->node == nullptr || route->preference == preference)
        return;
    ipRouteTrace("Upd: %I/%I/%I/%u-%u/p=%u->%u/t=%u/prot=%u\r\n", route->dest, 0u, route->mask, 0u, route->nextHop, 0u,
                 route->ipIntIndex, route->logIntNumber, route->preference, preference, route->type,
                 route->protocol);
    ipFlowFlushByRoute(route);
    if (route->inactive != 0)
        ipFlowFlushNoRoute();
    route->preference = preference;
    if (route->inSwitch != 0 && ipRouteIsBlackhole(route) == 0)
        ipRouteSwitchRemove(route);
    rerank_f(route);
}

uint32_t ipRouteChange(ipRouteT *route, uint32_t tos, uint32_t type, uint32_t info, uint32_t metric1,
                       uint32_t metric2, uint32_t port, uint32_t tag, uint32_t fieldMask, uint32_t subType)
{
    if (route == nullptr || route->recordTag != IP_ROUTE_TAG || route->node == nullptr)
        return 0;
    bool changed = false;
    const auto store = [&changed, fieldMask](uint32_t bit, uint32_t &field, uint32_t value) {
        if ((fieldMask & bit) != 0 && field != value) {
            field = value;
            changed = true;
        }
    };
    const uint32_t wasInactive = route->inactive;
    store(IP_ROUTE_FIELD_TOS, route->tos, tos);
    store(IP_ROUTE_FIELD_TYPE, route->type, type);
    store(IP_ROUTE_FIELD_INFO, route->info, info);
    store(IP_ROUTE_FIELD_METRIC1, route->metric1, metric1);
    store(IP_ROUTE_FIELD_METRIC2, route->metric2, metric2);
    store(IP_ROUTE_FIELD_PORT, route->port, port);
    store(IP_ROUTE_FIELD_TAG, route->tag, tag);
    if ((fieldMask & (IP_ROUTE_FIELD_METRIC1 | IP_ROUTE_FIELD_METRIC2)) != 0)
        route->inactive = inactiveFor_f(route);
    uint32_t newSubType = subType == IP_ROUTE_SUBTYPE_ANY ? route->subType : subType;
    const uint32_t preference = defaultPreference_f(route->protocol, &newSubType, route->dest, route->mask);
    // A new rank changes which route the look-ups select, as a field does.
    if (newSubType != route->subType || preference != route->preference || route->inactive != wasInactive)
        changed = true;
    route->subType = newSubType;
    route->preference = preference;
    ipRouteNodeT *node = route->node;
    ipRouteGroupLeave(route);
    ipRouteListUnlink(route);
    ipRouteListInsert(node, route);
    notify_f(route, eventT::changed, 0);
    ipRouteGroupJoin(route);
    if (!changed)
        return 0;
    ipFlowFlushByRoute(route);
    if (wasInactive != 0)
        ipFlowFlushNoRoute();
    ipRouteCacheInvalidate(route);
    pingRouteCacheClear(route);
    pim4UnicastRouteChanged();
    // A route that can no longer be selected must not keep forwarding in the
    // switch, and the prefix's next best route takes its place.
    if (route->inSwitch != 0 && (route->inactive != 0 || ipRouteIsBlackhole(route) != 0))
        ipRouteSwitchRemove(route);
    ipRouteSwitchUpdate(route, 0);
    return 1;
}

uint32_t ipRoutePreferenceApply(ipRouteT *route, uint32_t subType, uint32_t preference)
{
    if (route == nullptr || route->recordTag != IP_ROUTE_TAG)
        return 0;
    if ((route->protocol == IP_PROTO_OSPF || route->protocol == IP_PROTO_BGP) && subType != IP_ROUTE_SUBTYPE_ANY &&
        route->subType != subType)
        return 0;
    ipRoutePreferenceSet(route, preference);
    return 1;
}

uint32_t ipRouteDeleteOnInterface(ipRouteT *route, uintptr_t ipIntIndex, uintptr_t logIntNumber, uintptr_t all)
{
    if (route->ipIntIndex != ipIntIndex || route->logIntNumber != logIntNumber || route->protocol == IP_PROTO_OSPF)
        return 0;
    if (all == 0 && (route->protocol == IP_PROTO_INTERFACE || route->protocol == IP_PROTO_STATIC))
        return 0;
    ipRouteDelete(route);
    return 1;
}

namespace {

uint32_t collect_f(ipRouteT *route, uintptr_t list, uintptr_t)
{
    if (route->protocol != IP_PROTO_STATIC && route->ipIntIndex != IP_INT_LOCAL_INDEX)
        reinterpret_cast<std::vector<ipRouteT *> *>(list)->push_back(route);
    return 0;
}

void releaseSubtree_f(ipRouteNodeT *node)
{
    while (node != nullptr) {
        releaseSubtree_f(node->child0);
        ipRouteNodeT *next = node->child1;
        for (ipRouteT *route = node->routes; route != nullptr;) {
            ipRouteT *following = route->next;
            notify_f(route, eventT::flushed, 0);
            ipRouteCacheRouteGone(route);
            ipFlowFlushByRoute(route);
            release_f(route);
            route = following;
        }
        for (ipRouteGroupT *group = node->groups; group != nullptr;) {
            ipRouteGroupT *following = group->next;
            delete group;
            group = following;
        }
        delete node;
        node = next;
    }
}

}  // namespace

void ipRouteFlushNonStatic()
{
    std::vector<ipRouteT *> routes;
    ipRouteTraverse(collect_f, reinterpret_cast<uintptr_t>(&routes), 0);
    for (ipRouteT *route : routes)
        ipRouteDelete(route);
}

void ipRouteFlushAll()
{
    pingRouteCacheClear(nullptr);
    pim4UnicastRouteChanged();
    ipRouteFilterDeleteAll();
    ipTrustedFlush();
    releaseSubtree_f(ipRouteTable_g.root);
    ipRouteTable_g.root = nullptr;
    ipRouteTable_g.nodeCount = 0;
    ipRouteTable_g.routeCount = 0;
    ipRouteTable_g.traverse = ipRouteCursorT{};
    // A display waiting for its reader finds the table at its end.
    ipRouteTable_g.shown.node = nullptr;
    ipRouteTable_g.shown.route = nullptr;
    ipRouteCacheInit();
    ipRouteSettings_g = ipRouteSettingsT{IP_ROUTE_CACHE_SIZE, 0, 0, 1};
    for (slotT &slot : slots_f)
        slot.enabled = 0;
    ipRouteDeferredFlush();
}
