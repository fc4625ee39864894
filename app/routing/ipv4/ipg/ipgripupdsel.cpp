// RIP update selection: which routes of the table one neighbour is told
// about, with which address and metric, in address order without
// duplicates, and with the routes that black holes cover left out.
#include <algorithm>

#include "ipgripupdint.h"
#include "ipgutl.h"
#include "ospf.h"

namespace {

constexpr uint32_t IF_TYPE_X25T_f = 0x20;
constexpr uint32_t PREFERENCE_UNREACHABLE_f = 0xFFFFFFFF;
constexpr uint32_t HOST_MASK_f = 0xFFFFFFFF;
constexpr uint32_t CLASS_D_NET_f = 0xE0000000;   // 224.0.0.0/3: multicast and reserved
constexpr uint32_t CLASS_D_MASK_f = 0xE0000000;
constexpr uint32_t LOOPBACK_NET_f = 0x7F000000;
constexpr uint32_t FIRST_OCTET_MASK_f = 0xFF000000;
// OSPF path types whose metric RIP translates, and the limits of those metrics.
constexpr uint32_t OSPF_PATH_INTRA_f = 1;
constexpr uint32_t OSPF_PATH_EXT2_f = 8;
constexpr uint32_t OSPF_LIMIT_INTRA_f = 65535;
constexpr uint32_t OSPF_LIMIT_OTHER_f = 16777215;
constexpr uint32_t OSPF_METRIC_MAX_f = 8;

uint32_t classfulNetwork_f(uint32_t address)
{
    return address & ipNaturalMask(&address);
}

// Split horizon (step 10): 1 when the route must not be offered back to the
// neighbour as it is.
uint32_t splitHorizon_f(const ipRouteT *route, const ipRipSelectContextT *context)
{
    if (route->ipIntIndex != context->ipIntIndex || route->logIntNumber != context->logIntNumber)
        return 0;
    const ipRipNeighbourT *neighbour = context->neighbour;
    switch (ipIfIdType(neighbour->ifId)) {
    case IP_IF_TYPE_ETH:
    case IP_IF_TYPE_VLAN:
        return route->protocol == IP_PROTO_RIP ? 1 : 0;
    case IP_IF_TYPE_FR:
        return route->protocol == IP_PROTO_STATIC || route->port == neighbour->dlci ? 1 : 0;
    case IF_TYPE_X25T_f:
        // The link layer here knows no X.25 circuit handles, so every route
        // through the interface counts as heard from the neighbour.
    case IP_IF_TYPE_PPP:
        return 1;
    default:
        ipRipTrace("RIP >> ipRipSendSelectARoute - invalid interface type\r\n");
        return 0;
    }
}

// The address to advertise (step 11); 0 with *skip set when the route is
// left out.
uint32_t advertisedAddress_f(const ipRouteT *route, const ipRipSelectContextT *context, uint32_t *skip)
{
    *skip = 0;
    const uint32_t sendMode = context->neighbour->sendMode;
    if (route->mask == HOST_MASK_f || sendMode == IP_RIP_SEND_RIP2)
        return route->dest;
    const uint32_t network = classfulNetwork_f(route->dest);
    if (context->network != 0 && network != context->network)
        return network;
    if (sendMode == IP_RIP_SEND_COMPATIBLE)
        *skip = 1;
    return route->dest;
}

// The BGP rules (step 2): 1 when the route may go, with *metric set when the
// redistribution entry or its route map gives one (else left alone) and *tag
// when the route map sets one.
uint32_t bgpAllowed_f(const ipRouteT *route, uint32_t *metric, uint32_t *tag)
{
    ipRipRedistT *redist = ipRipRedistFind(IP_PROTO_BGP);
    if (redist == nullptr)
        return 0;
    if (redist->count >= redist->limit) {
        ipRipRedistLimitReport(redist);
        return 0;
    }
    uint32_t dest = route->dest;
    if (redist->subnet == 0 && route->mask != ipNaturalMask(&dest))
        return 0;
    if (redist->routeMap[0] != '\0' && ipRipRouteMapApply(redist->routeMap, const_cast<ipRouteT *>(route), metric, tag) == 0)
        return 0;
    if (redist->metric != IP_RIP_REDIST_METRIC_OWN)
        *metric = redist->metric;
    return 1;
}

// Steps 3 to 9: 1 when the route is one RIP may advertise to the neighbour at all.
uint32_t advertisable_f(const ipRouteT *route, const ipRipSelectContextT *context)
{
    if (route->protocol == IP_PROTO_BLACKHOLE)
        return 0;
    if (route->protocol == IP_PROTO_OSPF && ospfEnabledGet() != 0 && ospfRipExportGet() == 0)
        return 0;
    if ((route->dest & CLASS_D_MASK_f) == CLASS_D_NET_f || (route->dest & FIRST_OCTET_MASK_f) == LOOPBACK_NET_f)
        return 0;
    const ipRipNeighbourT *neighbour = context->neighbour;
    if (route->protocol == IP_PROTO_STATIC && neighbour->staticExport == 0)
        return 0;
    if (ipLogIntLookup(route->ipIntIndex, route->logIntNumber) == nullptr)
        return 0;
    const ipLogIntT *sending = ipLogIntGet(context->ipIntIndex, context->logIntNumber);
    if (route->dest != 0 && route->mask == sending->mask && route->dest == (sending->address & sending->mask))
        return 0;
    return ipRouteFilterCheckSend(route, neighbour->ifId, neighbour->logIntNumber, neighbour->address, IP_PROTO_RIP,
                                  route->tos);
}

bool sameKey_f(const ipRipSelectT *record, const ipRipSelectT *candidate, uint32_t withMask)
{
    return record->address == candidate->address && (withMask == 0 || record->route->mask == candidate->route->mask);
}

// Address order, then route mask: 1 when a goes after b.
bool after_f(const ipRipSelectT *a, const ipRipSelectT *b)
{
    return a->address != b->address ? a->address > b->address : a->route->mask > b->route->mask;
}

void unlink_f(ipRipSelectListT *list, ipRipSelectT *record)
{
    (record->prev != nullptr ? record->prev->next : list->first) = record->next;
    (record->next != nullptr ? record->next->prev : list->last) = record->prev;
    --list->count;
    delete record;
}

// Links the record in after `at` (at the front for none).
void linkAfter_f(ipRipSelectListT *list, ipRipSelectT *at, ipRipSelectT *record)
{
    record->prev = at;
    record->next = at != nullptr ? at->next : list->first;
    (record->next != nullptr ? record->next->prev : list->last) = record;
    (at != nullptr ? at->next : list->first) = record;
    ++list->count;
}

// De-duplication and insertion (step 13). The table is walked in ascending
// destination order, so the place is searched from the tail.
void insert_f(ipRipSelectContextT *context, const ipRipSelectT &candidate)
{
    ipRipSelectListT *list = context->list;
    const uint32_t withMask = context->neighbour->sendMode == IP_RIP_SEND_RIP2 ? 1 : 0;
    ipRipSelectT *at = list->last;
    while (at != nullptr && at->address > candidate.address)
        at = at->prev;
    while (at != nullptr && at->address == candidate.address) {
        ipRipSelectT *earlier = at->prev;
        if (sameKey_f(at, &candidate, withMask)) {
            if (ipRipSelectCompare(&candidate, at) <= 0)
                return;
            unlink_f(list, at);
        }
        at = earlier;
    }
    if (candidate.route->protocol == IP_PROTO_BGP) {
        ipRipTrace("RIP >> BGP Route %I is redistributed by RIP\r\n", candidate.route->dest, 0u);
        ++ipRipRedistFind(IP_PROTO_BGP)->count;
    }
    auto *record = new ipRipSelectT(candidate);
    at = list->last;
    while (at != nullptr && after_f(at, record))
        at = at->prev;
    linkAfter_f(list, at, record);
}

// Black-hole suppression: 1 when the black hole keeps the record's route out.
uint32_t suppressed_f(const ipRouteBlackholeT &hole, const ipRipSelectT *record)
{
    const ipRouteT *route = record->route;
    const uint32_t shorter = hole.mask & route->mask;
    if ((hole.dest & shorter) != (route->dest & shorter) || hole.mask < route->mask)
        return 0;
    if (hole.mask > route->mask) {
        ipRipTrace("RIP >> Route %I suppressed by black hole. BH more specific.\r\n", route->dest, 0u);
        return 1;
    }
    if (hole.preference < record->preference) {
        ipRipTrace("RIP >> Route %I suppressed by black hole. Better pref.\r\n", route->dest, 0u);
        return 1;
    }
    if (hole.preference == record->preference && hole.metric1 < record->metric) {
        ipRipTrace("RIP >> Route %I suppressed by black hole. Better metric.\r\n", route->dest, 0u);
        return 1;
    }
    return 0;
}

void blackholesApply_f(ipRipSelectListT *list)
{
    ipRouteBlackholeListT holes;
    ipRouteTraverse(ipRouteBlackholeCollect, reinterpret_cast<uintptr_t>(&holes), 0);
    for (const ipRouteBlackholeT &hole : holes.entries) {
        for (ipRipSelectT *record = list->first; record != nullptr;) {
            ipRipSelectT *next = record->next;
            if (suppressed_f(hole, record) != 0)
                unlink_f(list, record);
            record = next;
        }
    }
}

}  // namespace

uint32_t ipRipRouteMetricGet(const ipRouteT *route)
{
    if (ipLogIntIsUp(route->ipIntIndex, route->logIntNumber) == 0)
        return IP_RIP_METRIC_INFINITY;
    if (route->protocol == IP_PROTO_OSPF) {
        const uint32_t pathType = ospfRoutePathTypeGet(route);
        const uint32_t value = pathType == OSPF_PATH_EXT2_f ? route->metric2 : route->metric1;
        const uint32_t limit = pathType == OSPF_PATH_INTRA_f ? OSPF_LIMIT_INTRA_f : OSPF_LIMIT_OTHER_f;
        return value < limit ? std::min(value, OSPF_METRIC_MAX_f) : IP_RIP_METRIC_INFINITY;
    }
    return route->metric1 > IP_RIP_METRIC_INFINITY ? IP_RIP_METRIC_INFINITY : route->metric1;
}

int32_t ipRipSelectCompare(const ipRipSelectT *candidate, const ipRipSelectT *existing)
{
    if (candidate->metric >= IP_RIP_METRIC_INFINITY && existing->metric >= IP_RIP_METRIC_INFINITY)
        return 0;
    if (candidate->preference != existing->preference) {
        const bool candidateFirst = candidate->preference < existing->preference;
        const ipRipSelectT *p = candidateFirst ? candidate : existing;
        const ipRipSelectT *q = candidateFirst ? existing : candidate;
        const bool pWins = p->metric < IP_RIP_METRIC_INFINITY - 1 ||
                           (p->metric == IP_RIP_METRIC_INFINITY - 1 && q->metric >= IP_RIP_METRIC_INFINITY - 1);
        return pWins == candidateFirst ? 1 : 0;
    }
    return candidate->metric < existing->metric ? 1 : 0;
}

uint32_t ipRipSendSelectARoute(ipRouteT *route, uintptr_t contextWord, uintptr_t)
{
    auto *context = reinterpret_cast<ipRipSelectContextT *>(contextWord);
    if (route->type == IP_ROUTE_INVALID || route->protocol == IP_PROTO_EGP)
        return 0;
    uint32_t metric = IP_METRIC_NONE;  // none given by redistribution
    uint32_t tag = route->tag;
    if (route->protocol == IP_PROTO_BGP && bgpAllowed_f(route, &metric, &tag) == 0)
        return 0;
    if (advertisable_f(route, context) == 0)
        return 0;
    ipRipSelectT record{};
    record.route = route;
    record.tag = tag;
    record.preference = route->preference;
    if (splitHorizon_f(route, context) != 0) {
        if (context->neighbour->poisonReverse == 0)
            return 0;
        record.poisoned = 1;
    }
    uint32_t skip = 0;
    record.address = advertisedAddress_f(route, context, &skip);
    if (skip != 0)
        return 0;
    if (record.poisoned != 0 || ipLogIntIsUp(route->ipIntIndex, route->logIntNumber) == 0)
        record.metric = IP_RIP_METRIC_INFINITY;
    else if (metric != IP_METRIC_NONE)
        record.metric = std::min(metric, IP_RIP_METRIC_INFINITY);
    else
        record.metric = ipRipRouteMetricGet(route);
    if (record.metric >= IP_RIP_METRIC_INFINITY)
        record.preference = PREFERENCE_UNREACHABLE_f;
    insert_f(context, record);
    return 1;
}

void ipRipSelectListFree(ipRipSelectListT *list)
{
    while (list->first != nullptr)
        unlink_f(list, list->first);
}

uint32_t ipRipSendRoutesCollect(ipRipNeighbourT *neighbour, ipRipSelectListT *list)
{
    ipRipSelectListFree(list);
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(neighbour->ifId, neighbour->logIntNumber, &logInt) == 0)
        return 0;
    ipRipSelectContextT context{};
    context.neighbour = neighbour;
    context.list = list;
    context.network = classfulNetwork_f(logInt->address);
    context.ipIntIndex = logInt->ipInt->index;
    context.logIntNumber = logInt->number;
    ipRouteTraverse(ipRipSendSelectARoute, reinterpret_cast<uintptr_t>(&context), 0);
    blackholesApply_f(list);
    return list->count;
}
