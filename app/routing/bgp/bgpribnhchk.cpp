// The recheck of every next hop and interface against the IP route table
// (the process NEXT_HOPS_RECHECK), asked for by BGP's route-table callbacks
// at once, or deferred while BGP itself is filling the table.
#include "bgpribnh.h"
#include "ipgroute.h"

namespace {

constexpr uint32_t TRANSITION_NONE_f = 0;
constexpr uint32_t TRANSITION_GAINED_f = 1;
constexpr uint32_t TRANSITION_LOST_f = 2;
constexpr uint32_t TRANSITION_MOVED_f = 3;

// A recheck was asked for while the IP route table was being filled.
uint32_t pending_f = 0;

uint32_t transition_f(const bgpRibNextHopT *entry, const ipRouteT *ipRoute)
{
    if (ipRoute == nullptr)
        return entry->haveRoute != 0 ? TRANSITION_LOST_f : TRANSITION_NONE_f;
    if (entry->haveRoute == 0)
        return TRANSITION_GAINED_f;
    if (ipRoute->nextHop != entry->gateway || ipRoute->ipIntIndex != entry->ipIntIndex ||
        ipRoute->logIntNumber != entry->logIntNumber)
        return TRANSITION_MOVED_f;
    return TRANSITION_NONE_f;
}

uint16_t markFor_f(uint32_t transition)
{
    switch (transition) {
    case TRANSITION_LOST_f: return BGP_RIB_ROUTE_UNREACHABLE;
    case TRANSITION_MOVED_f: return BGP_RIB_ROUTE_NEXT_HOP_ONLY;
    default: return 0;
    }
}

}  // namespace

void bgpRibNextHopRecheckInit() { pending_f = 0; }

uint32_t bgpRibNextHopRecheckPending() { return pending_f; }

void bgpRibNextHopRecheckRequest(uint32_t now)
{
    if (now == 0) {
        pending_f = 1;
        return;
    }
    pending_f = 0;
    bgpProcessSchedule(BGP_PROC_NEXT_HOPS_RECHECK);
}

void bgpRibNextHopRecheckDeferred()
{
    if (pending_f == 0)
        return;
    pending_f = 0;
    bgpProcessSchedule(BGP_PROC_NEXT_HOPS_RECHECK);
}

uint32_t bgpRibNextHopListRecheck(uint32_t)
{
    bgpTracePrint("bgpRibNextHopListRecheck\r\n");
    const bgpTraceDepthT depth;
    bgpRibInterfaceListRecheck();
    utlListT list = bgpRibNextHopListGet();
    if (list == nullptr)
        return 0;
    utlListIterT iterator{};
    utlListIterInit(&iterator, list);
    while (utlListIterValid(&iterator)) {
        auto *entry = reinterpret_cast<bgpRibNextHopT *>(utlListIterNext(&iterator));
        if (entry == nullptr)
            break;
        if (entry->nextHop == 0) {
            bgpTracePrint("bgpRibNextHopListRecheck: NH is 0 - skipped\r\n");
            continue;
        }
        const ipRouteT *ipRoute = ipRouteLookup(entry->nextHop, IP_TOS_ANY, 0);
        if (ipRoute != nullptr)
            bgpTracePrint("bgpRibNextHopListRecheck: have route %I/%I to NH %I\r\n", ipRoute->dest, 0u,
                          ipRoute->mask, 0u, entry->nextHop, 0u);
        else
            bgpTracePrint("bgpRibNextHopListRecheck: No route to NH %I\r\n", entry->nextHop, 0u);
        const uint32_t transition = transition_f(entry, ipRoute);
        bgpTracePrint("bgpRibNextHopListRecheck: Transition = %u\r\n", transition);
        if (transition == TRANSITION_NONE_f) {
            // The same path at another cost: selection between next hops
            // must see it, the routes' advertisement need not change.
            if (ipRoute != nullptr && ipRoute->metric1 != entry->cost) {
                entry->cost = ipRoute->metric1;
                bgpRibRoutesMark(entry->routes, BGP_RIB_ROUTE_NEXT_HOP_ONLY);
            }
            continue;
        }
        bgpRibNextHopFill(entry, ipRoute);
        bgpRibRoutesMark(entry->routes, markFor_f(transition));
    }
    return 0;
}
