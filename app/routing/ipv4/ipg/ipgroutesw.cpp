// Best routes in the switch hardware: for every prefix the route the table
// would choose goes into the switch with its next hop's MAC and port, and
// every more specific route that a covering route beats comes out, so that
// the switch's longest-prefix match never overrides a better, shorter route.
// A change the switch accepted but later refused is offered again.
#include <array>
#include <cstring>

#include "ip.h"
#include "ipg.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "ipgrouteint.h"
#include "ipgroutesw.h"
#include "swi.h"
#include "sys.h"

namespace {

constexpr uint32_t HOST_MASK_f = 0xFFFFFFFF;

bool onVlan_f(const ipRouteT *route)
{
    return ipIfIdType(ipIntGetIfId(route->ipIntIndex)) == IP_IF_TYPE_VLAN;
}

// Forwarding 1 forwards; 2 (not forwarding) leaves every route to the CPU.
bool programmingAllowed_f() { return ipIsEnabled() != 0 && ipGlobal_g.forwarding == 1; }

// The address whose ARP entry a route needs: the next hop, or the host itself.
uint32_t hopAddress_f(const ipRouteT *route)
{
    return route->nextHop != 0 ? route->nextHop : (route->mask == HOST_MASK_f ? route->dest : 0);
}

bool resolved_f(const ipRouteT *route, ipgArpHopT *hop)
{
    const uint32_t address = hopAddress_f(route);
    const ipgArpOpsT *arp = ipgArpOps();
    ipgArpHopT found{};
    if (address == 0 || arp->find == nullptr || arp->find(address, &found) == 0)
        return false;
    if (hop != nullptr)
        *hop = found;
    return true;
}

uint32_t hwAdd_f(ipRouteT *route, const uint8_t *mac, int32_t port, uint32_t pending)
{
    ipgSwitchRouteT entry{};
    entry.destination = route->dest;
    entry.nextHop = route->nextHop;
    std::memcpy(entry.mac, mac, sizeof entry.mac);
    entry.prefixLength = ipMaskToPrefixLen(route->mask);
    const ipIntT *ipInt = ipIntGet(route->ipIntIndex);
    entry.hwInterface = ipInt != nullptr ? ipInt->hwHandle : IP_INT_HW_NONE;
    entry.port = port;
    entry.pending = pending;
    entry.always1 = 1;
    entry.route = route;
    const ipgSwitchOpsT *sw = ipgSwitchOps();
    return sw->defRouteAdd != nullptr ? sw->defRouteAdd(&entry) : 1;
}

uint32_t hwDelete_f(const ipRouteT *route)
{
    const ipgSwitchOpsT *sw = ipgSwitchOps();
    return sw->defRouteDelete != nullptr ? sw->defRouteDelete(route->dest, route->mask, route->nextHop) : 0;
}


bool candidate_f(const ipRouteT *route)
{
    return route->inactive == 0 && route->type != IP_ROUTE_INVALID && ipRouteInterfaceUp(route) != 0;
}

void membersProgram_f(ipRouteT *route)
{
    ipRouteGroupT *group = route->group;
    if (group == nullptr || ipRouteSettings_g.multipath == 0)
        return;
    for (uint32_t visited = 0; visited < group->count; ++visited) {
        ipRouteT *member = group->current != nullptr ? group->current : group->first;
        group->current = member->groupNext != nullptr ? member->groupNext : group->first;
        if (member == route || member->inSwitch != 0 || !candidate_f(member))
            continue;
        ipRouteSwitchAdd(member, nullptr, 0);
    }
}

// The first usable route of a node, for the subtree re-check.
ipRouteT *nodeFirst_f(ipRouteNodeT *node)
{
    for (ipRouteT *route = node->routes; route != nullptr; route = route->next) {
        if (candidate_f(route))
            return route;
    }
    return nullptr;
}

void recheck_f(ipRouteNodeT *node, ipRouteT *best)
{
    if (node == nullptr)
        return;
    ipRouteT *route = nodeFirst_f(node);
    ipRouteT *covering = best;
    if (route != nullptr && route != best && route->protocol != IP_PROTO_INTERFACE) {
        const int32_t result = best != nullptr ? ipRouteSwitchCompare(route, best, route->dest) : 2;
        if (route->inSwitch == 0 && result == 2) {
            ipRouteSwitchAdd(route, nullptr, 0);
            membersProgram_f(route);
            covering = route;
        } else if (route->inSwitch != 0 && result == 1) {
            ipRouteSwitchRemove(route);
        } else if (route->inSwitch != 0 && result == 2) {
            return;
        }
    }
    recheck_f(node->child0, covering);
    recheck_f(node->child1, covering);
}

}  // namespace

ipRouteT *ipRouteSwitchBest(uint32_t dest, uint32_t mask)
{
    ipRouteT *best = nullptr;
    for (ipRouteNodeT *node = ipRouteTable_g.root; node != nullptr;) {
        if ((dest & ipRoutePrefixMask(node->bitLen)) != node->key || node->bitLen > ipMaskToPrefixLen(mask))
            break;
        for (ipRouteT *route = node->routes; route != nullptr; route = route->next) {
            if (!candidate_f(route))
                continue;
            if (best == nullptr || route->preference < best->preference ||
                (route->preference == best->preference &&
                 (ipRouteGetMetric(route) < ipRouteGetMetric(best) ||
                  (ipRouteGetMetric(route) == ipRouteGetMetric(best) && ipRouteIsBlackhole(best) != 0 &&
                   ipRouteIsBlackhole(route) == 0))))
                best = route;
        }
        if (node->bitLen >= 32)
            break;
        node = ipRouteBitAt(dest, node->bitLen) != 0 ? node->child1 : node->child0;
    }
    if (best == nullptr || best->protocol == IP_PROTO_INTERFACE || ipRouteIsBlackhole(best) != 0 ||
        !onVlan_f(best) || resolved_f(best, nullptr))
        return best;
    // An equal route whose next hop is resolved serves the switch at once.
    for (ipRouteT *route = best->node->routes; route != nullptr; route = route->next) {
        if (route->preference > best->preference)
            break;
        if (route != best && route->preference == best->preference &&
            ipRouteGetMetric(route) == ipRouteGetMetric(best) && candidate_f(route) && resolved_f(route, nullptr))
            return route;
    }
    return best;
}

int32_t ipRouteSwitchCompare(const ipRouteT *route1, const ipRouteT *route2, uint32_t dest)
{
    if (route1 == nullptr || route2 == nullptr || (dest & route1->mask) != route1->dest ||
        (dest & route2->mask) != route2->dest)
        return -1;
    const uint32_t up1 = ipRouteInterfaceUp(route1);
    const uint32_t up2 = ipRouteInterfaceUp(route2);
    if (up1 == 0 && up2 == 0)
        return -1;
    if (up1 != up2)
        return up1 != 0 ? 2 : 1;
    if (route1->preference != route2->preference)
        return route1->preference < route2->preference ? 2 : 1;
    const uint32_t metric1 = ipRouteGetMetric(route1);
    const uint32_t metric2 = ipRouteGetMetric(route2);
    if (metric1 != metric2)
        return metric1 < metric2 ? 2 : 1;
    const uint32_t blackhole1 = ipRouteIsBlackhole(route1);
    const uint32_t blackhole2 = ipRouteIsBlackhole(route2);
    if (blackhole1 != blackhole2)
        return blackhole1 == 0 ? 2 : 1;
    if (route1->mask != route2->mask)
        return ipMaskToPrefixLen(route1->mask) > ipMaskToPrefixLen(route2->mask) ? 2 : 1;
    return 0;
}

uint32_t ipRouteSwitchAdd(ipRouteT *route, const ipgArpHopT *hop, uint32_t addNew)
{
    const ipgSwitchOpsT *sw = ipgSwitchOps();
    if (addNew != 0 && sw->prefixNotify != nullptr)
        sw->prefixNotify(route->dest, ipMaskToPrefixLen(route->mask));
    const uint8_t *ownMac = switchGetMacAddress();
    if (ipRouteIsBlackhole(route) != 0) {
        route->inSwitch = hwAdd_f(route, ownMac, IP_SWITCH_DISCARD_PORT, 0) == 0 ? 1 : 0;
        route->switchPending = 0;
        return route->inSwitch;
    }
    if (route->protocol == IP_PROTO_INTERFACE) {
        if (onVlan_f(route) || route->inactive != 0 || route->inSwitch != 0)
            return 0;
        route->inSwitch = hwAdd_f(route, ownMac, -1, 1) == 0 ? 1 : 0;
        return route->inSwitch;
    }
    if (!onVlan_f(route) || route->inactive != 0)
        return 0;
    ipgArpHopT resolvedHop{};
    const bool resolved = hop != nullptr ? (resolvedHop = *hop, true) : resolved_f(route, &resolvedHop);
    if (resolved) {
        ipRouteTrace("~ add route = %I(%I) next = %I to switch\r\n", route->dest, 0u, route->mask, 0u,
                     route->nextHop, 0u);
        if (ipLogIntAnyFilterSet() != 0 || ipGlobal_g.forwarding != 1 ||
            (route->inSwitch != 0 && route->switchPending == 0))
            return 0;
        hwDelete_f(route);
        route->inSwitch = hwAdd_f(route, resolvedHop.mac, resolvedHop.port, 0) == 0 ? 1 : 0;
        route->switchPending = 0;
        return route->inSwitch;
    }
    if (route->dest == 0 && route->mask == 0 && sw->defRouteDelete != nullptr)
        sw->defRouteDelete(0, 0, 0);
    const ipgArpOpsT *arp = ipgArpOps();
    if (arp->resolve != nullptr)
        arp->resolve(route, ipIntGetVid(route->ipIntIndex), route->ipIntIndex, route->logIntNumber,
                     hopAddress_f(route));
    if (route->inSwitch == 0) {
        hwDelete_f(route);
        route->switchPending = 1;
        route->inSwitch = hwAdd_f(route, IP_SWITCH_PENDING_MAC, -1, 1) == 0 ? 1 : 0;
    }
    return route->inSwitch;
}

void ipRouteSwitchRemove(ipRouteT *route)
{
    ipRouteTrace("~ del route*** = %I(%I) next = %I from switch\r\n", route->dest, 0u, route->mask, 0u,
                 route->nextHop, 0u);
    if (route->multipath != 0 && ipRouteSettings_g.multipath != 0 && route->group != nullptr) {
        for (ipRouteT *member = route->group->first; member != nullptr; member = member->groupNext) {
            if (member == route || member->inSwitch == 0)
                continue;
            hwDelete_f(member);
            member->inSwitch = 0;
            member->switchPending = 0;
        }
    }
    hwDelete_f(route);
    route->inSwitch = 0;
    route->switchPending = 0;
}

uint32_t ipRouteSwitchUpdate(ipRouteT *route, uint32_t addNew)
{
    if (!programmingAllowed_f() || route == nullptr || route->node == nullptr)
        return 0;
    ipRouteTrace("~ add best route = %I(%I) to switch addNew = %s\r\n", route->dest, 0u, route->mask, 0u,
                 addNew != 0 ? "TRUE" : "FALSE");
    ipRouteT *best = ipRouteSwitchBest(route->dest, route->mask);
    if (best != nullptr) {
        if (best->protocol != IP_PROTO_INTERFACE) {
            for (ipRouteT *listed = route->node->routes; listed != nullptr;) {
                ipRouteT *next = listed->next;
                if (listed != best && listed->inSwitch != 0) {
                    const int32_t result = ipRouteSwitchCompare(listed, best, listed->dest);
                    const bool remove = ipRouteSettings_g.multipath == 0
                                            ? result != 2
                                            : result == 1 || (result == 0 && listed->switchPending != 0);
                    if (remove)
                        ipRouteSwitchRemove(listed);
                }
                listed = next;
            }
        }
        if (best->inSwitch == 0 || best->switchPending != 0)
            ipRouteSwitchAdd(best, nullptr, addNew);
        if (best->multipath != 0)
            membersProgram_f(best);
    }
    if (addNew == 0 || route == best) {
        recheck_f(route->node->child0, best);
        recheck_f(route->node->child1, best);
    }
    return 1;
}

uint32_t ipRouteUpdateBestRouteWithArpToSwitch(ipRouteT *route, uintptr_t address, uintptr_t force)
{
    if (hopAddress_f(route) != address)
        return 0;
    if (route->inSwitch != 0 && (route->switchPending != 0 || force != 0)) {
        ipRouteTrace("~ del route = %I(%I) next = %I from switch\r\n", route->dest, 0u, route->mask, 0u,
                     route->nextHop, 0u);
        if (hwDelete_f(route) == 0) {
            route->inSwitch = 0;
            route->switchPending = 0;
        }
    }
    return ipRouteSwitchUpdate(route, 0);
}

namespace {

void hwInterfaceRefresh_f(ipLogIntT *logInt, uint32_t up)
{
    ipIntT *ipInt = logInt->ipInt;
    const ipgSwitchOpsT *sw = ipgSwitchOps();
    if (ipInt->hwHandle == IP_INT_HW_NONE)
        return;
    if (up != 0 && logInt->hwInstalled == 0) {
        uint32_t handle = ipInt->hwHandle;
        const uint32_t vid = ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN ? ipIfIdNumber(ipInt->ifId) : 0;
        if (sw->intfAdd == nullptr || sw->intfAdd(switchGetMacAddress(), vid, logInt->address, logInt->mask, &handle) == 0)
            logInt->hwInstalled = 1;
    } else if (up == 0 && logInt->hwInstalled != 0 && ipInt->linkUp == 0) {
        // Only a lost link takes the routing interface away; a disabled
        // logical interface keeps its entry.
        if (sw->intfDelete != nullptr)
            sw->intfDelete(ipInt->hwHandle, logInt->address, logInt->mask);
        logInt->hwInstalled = 0;
    }
}

}  // namespace

void ipRouteRefreshByInterface(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t up)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (ipInt == nullptr || ipIntIndex == IP_INT_LOCAL_INDEX)
        return;
    for (ipLogIntT *logInt : ipInt->logInts) {
        if (logInt != nullptr && (logIntNumber == 0xFFFFFFFF || logInt->number == logIntNumber))
            hwInterfaceRefresh_f(logInt, up);
    }
    ipRouteDeferredAdd(ipRouteRefreshSwitchByInterface, ipIntIndex, logIntNumber, IP_DEFERRED_CALLS_PER_PASS);
    if (up != 0) {
        ipFlowFlushAll();
        if (ipgSwitchOps()->routeDeleteAllDynamic != nullptr)
            ipgSwitchOps()->routeDeleteAllDynamic();
        ipRouteCacheClear();
    } else {
        ipRouteDeferredAdd(ipRouteRouteRefreshInterface, ipIntIndex, logIntNumber, IP_DEFERRED_CALLS_PER_PASS);
        ipFlowFlushByIpInt(ipIntIndex);
    }
}

uint32_t ipRouteRefreshSwitchByInterface(ipRouteT *route, uintptr_t ipIntIndex, uintptr_t logIntNumber)
{
    const bool anyNumber = logIntNumber == 0xFFFFFFFF;
    bool concerned = route->ipIntIndex == ipIntIndex && (anyNumber || route->logIntNumber == logIntNumber);
    if (!concerned && !anyNumber) {
        const ipLogIntT *logInt = ipLogIntGet(static_cast<uint32_t>(ipIntIndex), static_cast<uint32_t>(logIntNumber));
        concerned = logInt != nullptr && route->mask == logInt->mask &&
                    route->dest == (logInt->address & logInt->mask);
    }
    if (!concerned)
        return 1;
    if (ipRouteInterfaceUp(route) == 0 && route->inSwitch != 0) {
        hwDelete_f(route);
        route->inSwitch = 0;
        route->switchPending = 0;
    }
    ipRouteSwitchUpdate(route, 0);
    return 1;
}

uint32_t ipRouteRouteRefreshInterface(ipRouteT *route, uintptr_t ipIntIndex, uintptr_t logIntNumber)
{
    if (route->ipIntIndex == ipIntIndex && (logIntNumber == 0xFFFFFFFF || route->logIntNumber == logIntNumber)) {
        ipRouteCacheDrop(route, nullptr);
        ipRouteCacheInvalidate(route);
    }
    return 1;
}

namespace {

uint32_t blackholeRemove_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    if (ipRouteIsBlackhole(route) != 0 && route->inSwitch != 0)
        ipRouteSwitchRemove(route);
    return 0;
}

}  // namespace

void ipRouteSwitchBlackholesRemove() { ipRouteTraverse(blackholeRemove_f, 0, 0); }

namespace {

uint32_t softwareOnly_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    if (route->inSwitch != 0 && route->protocol != IP_PROTO_INTERFACE && ipRouteIsBlackhole(route) == 0 &&
        onVlan_f(route))
        ipRouteSwitchRemove(route);
    return 0;
}

}  // namespace

void ipRouteSwitchSoftwareOnly() { ipRouteTraverse(softwareOnly_f, 0, 0); }

// ---------------------------------------------------------------- refused changes

namespace {

constexpr uint32_t RETRY_RECORDS_f = 64;

// One refused change and how often it has been offered again.
struct retryT {
    uint32_t dest;
    uint32_t mask;
    uint32_t nextHop;
    uint32_t operation;
    uint32_t tries;
    uint32_t lastFailure;  // clock of the latest refusal
    bool due;              // to be offered on the next deferred pass
};

struct retriesT {
    std::array<retryT, RETRY_RECORDS_f> records;
    uint32_t used;
    bool scheduled;  // a deferred walk will offer the due records
};
retriesT retries_f{};

ipRouteT *switchRouteFind_f(uint32_t dest, uint32_t mask, uint32_t nextHop)
{
    ipRouteNodeT *node = ipRouteNodeFind(dest, mask);
    for (ipRouteT *route = node != nullptr ? node->routes : nullptr; route != nullptr; route = route->next) {
        if (route->mask == mask && route->nextHop == nextHop && route->inSwitch != 0)
            return route;
    }
    return nullptr;
}

// The record of a change; a new one takes a free record or the least
// recent of those last refused longer ago than the forget time. Null when
// every record is of a recent refusal: a switch that refuses more routes
// than there are records (its own table full) is not asked again for the
// others, whose refusals would otherwise push each other's records out and
// go round for good.
retryT *retryRecord_f(const switchIp4RouteFailureT &failure, uint32_t now)
{
    retriesT &r = retries_f;
    retryT *stale = nullptr;
    for (uint32_t i = 0; i < r.used; ++i) {
        retryT &record = r.records[i];
        if (record.dest == failure.destination && record.mask == failure.mask &&
            record.nextHop == failure.nextHop && record.operation == failure.operation) {
            if (now - record.lastFailure >= IP_SWITCH_RETRY_FORGET_US)
                record.tries = 0;
            return &record;
        }
        if (!record.due && now - record.lastFailure >= IP_SWITCH_RETRY_FORGET_US &&
            (stale == nullptr || now - record.lastFailure > now - stale->lastFailure))
            stale = &record;
    }
    retryT *record = r.used < RETRY_RECORDS_f ? &r.records[r.used++] : stale;
    if (record != nullptr)
        *record = retryT{failure.destination, failure.mask, failure.nextHop, failure.operation, 0, now, false};
    return record;
}

void offer_f(retryT &record)
{
    record.due = false;
    if (record.operation == SWITCH_IP4_ROUTE_FAILED_DELETE) {
        // Still wanted out: no route of the table holds it in the switch.
        if (switchRouteFind_f(record.dest, record.mask, record.nextHop) == nullptr) {
            const ipgSwitchOpsT *sw = ipgSwitchOps();
            if (sw->defRouteDelete != nullptr)
                sw->defRouteDelete(record.dest, record.mask, record.nextHop);
        }
        return;
    }
    ipRouteNodeT *node = ipRouteNodeFind(record.dest, record.mask);
    for (ipRouteT *route = node != nullptr ? node->routes : nullptr; route != nullptr; route = route->next) {
        if (route->mask == record.mask && route->nextHop == record.nextHop && route->inSwitch == 0) {
            ipRouteTrace("~ offer route = %I(%I) next = %I to switch again\r\n", route->dest, 0u, route->mask, 0u,
                         route->nextHop, 0u);
            ipRouteSwitchUpdate(route, 0);
            return;
        }
    }
}

// A deferred walk's step: its first call offers every due record; the rest
// of the walk finds none. (A table with IP up holds its interfaces' subnet
// routes, so the walk has a route to call on.)
uint32_t offerDue_f(ipRouteT *, uintptr_t, uintptr_t)
{
    retriesT &r = retries_f;
    if (!r.scheduled)
        return 1;
    r.scheduled = false;
    for (uint32_t i = 0; i < r.used; ++i) {
        if (r.records[i].due)
            offer_f(r.records[i]);
    }
    return 1;
}

}  // namespace

uint32_t (*ipRouteSwitchRetryClock_g)() = sysMicrosecondsGet;

void ipRouteSwitchRetryReset() { retries_f = retriesT{}; }

void ipRouteSwitchFailed(const switchIp4RouteFailureT &failure)
{
    if (failure.operation == SWITCH_IP4_ROUTE_FAILED_ADD) {
        ipRouteT *route = switchRouteFind_f(failure.destination, failure.mask, failure.nextHop);
        if (route == nullptr)
            return;  // the table no longer wants it in the switch
        // What the table believes must be what the switch holds.
        route->inSwitch = 0;
        route->switchPending = 0;
    }
    const uint32_t now = ipRouteSwitchRetryClock_g();
    retryT *record = retryRecord_f(failure, now);
    if (record == nullptr) {
        ipRouteTrace("~ switch refused route = %I(%I) next = %I with every retry record recent; not offered\r\n",
                     failure.destination, 0u, failure.mask, 0u, failure.nextHop, 0u);
        return;
    }
    record->lastFailure = now;
    if (record->tries >= IP_SWITCH_RETRIES) {
        ipRouteTrace("~ switch refused route = %I(%I) next = %I again; not offered\r\n", failure.destination, 0u,
                     failure.mask, 0u, failure.nextHop, 0u);
        return;
    }
    ++record->tries;
    record->due = true;
    retriesT &r = retries_f;
    if (!r.scheduled || ipRouteDeferredPending() == 0)
        r.scheduled = ipRouteDeferredAdd(offerDue_f, 0, 0, IP_DEFERRED_CALLS_PER_PASS) != 0;
}
