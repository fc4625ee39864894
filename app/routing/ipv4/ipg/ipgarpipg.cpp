// ARP in the IP module: the operations the IP core calls ARP through, the
// IP core's settings and route table as ARP reads them, and ARP's share of
// the IP service's 20 ms tick.
#include <cstring>

#include "ipg.h"
#include "ipgarpint.h"
#include "ipglower.h"
#include "ipgroute.h"
#include "mono.h"

namespace {

constexpr uint32_t TICKS_PER_WAIT_PASS = 5;     // 100 ms
constexpr uint32_t TICKS_PER_SECOND = 50;
constexpr uint32_t FORWARDING_ENABLED = 1;
constexpr uint8_t BROADCAST_MAC[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// ARP's slot among the route table's protocol notifications (5 to 7 are free).
constexpr uint32_t ARP_ROUTE_SLOT = 5;

// ---------------------------------------------------------------- ARP for the IP core

uint32_t find_f(uint32_t address, ipgArpHopT *hop)
{
    const ipArpEntryT *entry = ipArpFind(address, nullptr);
    if (entry == nullptr || (entry->hwType != IP_ARP_HW_ETHERNET && entry->hwType != IP_ARP_HW_SWITCH_PORT))
        return 0;
    std::memcpy(hop->mac, entry->hwAddress, 6);
    hop->port = entry->port == IP_ARP_NO_PORT ? -1 : static_cast<int32_t>(entry->port);
    return 1;
}

// A route that goes stops waiting for its next hop, and the packets
// waiting on its behalf go with it.
void routeGone_f(ipRouteT *route, uint32_t)
{
    ipArpWaitRouteRelease(route);
    ipArpPendingDeleteByRoute(route);
}

constexpr ipRouteCallbacksT ROUTE_CALLBACKS_f{nullptr, nullptr, routeGone_f, routeGone_f};

// A route whose next hop is not known waits for it; a new wait record asks
// at once. The route table tells ARP of every route it deletes from then
// on (a flush of the table takes the registration away with all routes,
// and the IP module flushes ARP's wait records before it).
void resolve_f(ipRouteT *route, uint32_t interfaceNumber, uint32_t ipIntIndex, uint32_t number, uint32_t address)
{
    ipRouteCallbacksSet(ARP_ROUTE_SLOT, &ROUTE_CALLBACKS_f, 1);
    if (ipArpWaitRoute(route, interfaceNumber, ipIntIndex, number, address) == IP_ARP_WAIT_CREATED)
        ipArpSendRequest(ipIntIndex, number, address);
}

// The subnet broadcast address of a started logical interface maps to the broadcast MAC address.
void broadcastAdd_f(uint32_t address, uint32_t ipIntIndex, uint32_t number)
{
    ipArpAdd(BROADCAST_MAC, address, ipIntIndex, number, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_OTHER, IP_ARP_NO_PORT,
             IP_ARP_ADD_NO_HW);
}

void deleteByLogIntKind_f(uint32_t ipIntIndex, uint32_t number, uint32_t kind)
{
    ipArpDeleteByLogInt(ipIntIndex, number, kind);
}

void staticHardwareSet_f(uint32_t ipIntIndex, uint32_t number, uint32_t on)
{
    ipArpRefreshStaticByInterface(ipIntIndex, number, on);
}

// The filter assignments changed: static host routes only while no logical interface has a filter.
void refresh_f()
{
    ipArpEntriesToSwitch(ipLogIntAnyFilterSet() == 0 ? 1 : 0);
}

void requestQueueFlush_f()
{
    ipArpPendingFlushAll();
    ipArpWaitFlushAll();
}

constexpr ipgArpOpsT ARP_OPS_f{find_f,      resolve_f,           broadcastAdd_f,      ipArpDeleteDynamicByLogInt,
                               deleteByLogIntKind_f, staticHardwareSet_f, refresh_f, requestQueueFlush_f,
                               ipArpReset,  ipArpInit,          ipArpConfigWrite};

// ---------------------------------------------------------------- the IP core for ARP

uint32_t forwarding_f()
{
    return ipGlobal_g.forwarding == FORWARDING_ENABLED ? 1 : 0;
}

uint32_t waitTimeout_f()
{
    return ipGlobal_g.arpWaitTimeout;
}

uint32_t refreshOn_f()
{
    return ipGlobal_g.arpRefresh;
}

uint32_t anyFilterSet_f()
{
    return ipLogIntAnyFilterSet();
}

uint32_t updateBestRoute_f(ipRouteT *route, uintptr_t address, uintptr_t force)
{
    return ipRouteUpdateBestRouteWithArpToSwitch(route, address, force);
}

void routeUpdateDefer_f(uint32_t address, uint32_t force, const char *)
{
    ipRouteDeferredAdd(updateBestRoute_f, address, force, IP_DEFERRED_CALLS_PER_PASS);
}

ipRouteT *routeLookup_f(uint32_t address)
{
    return ipRouteLookup(address, IP_TOS_ANY, 0);
}

uint32_t routeView_f(const ipRouteT *route, ipArpRouteViewT *view)
{
    if (route->recordTag != IP_ROUTE_TAG)
        return 0;
    view->destination = route->dest;
    view->mask = route->mask;
    view->nextHop = route->nextHop;
    view->ifIndex = route->ipIntIndex;
    view->protocol = route->protocol;
    view->unreachable = route->inactive;
    view->installed = route->inSwitch;
    return 1;
}

void routeInstalledClear_f(ipRouteT *route)
{
    route->inSwitch = 0;
    route->switchPending = 0;
}

void routeBestToSwitch_f(ipRouteT *route)
{
    ipRouteSwitchUpdate(route, 0);
}

constexpr ipArpCoreOpsT CORE_OPS_f{forwarding_f,  waitTimeout_f,      refreshOn_f,           anyFilterSet_f,
                                   routeUpdateDefer_f, routeLookup_f, routeView_f, routeInstalledClear_f,
                                   routeBestToSwitch_f, ipRouteDelete};

uint32_t ticks_f = 0;
uint32_t ageTicks_f = 0;

}  // namespace

void ipArpIpgInstall()
{
    ipgArpOpsSet(&ARP_OPS_f);
    ipArpCoreOpsSet(&CORE_OPS_f);
}

void ipArpTick()
{
    ++ticks_f;
    ipArpPendingAskAgain();
    if (ticks_f % TICKS_PER_WAIT_PASS == 0)
        ipArpWaitService();
    if (ticks_f % TICKS_PER_SECOND == 0)
        ipArpPendingTimer();
    if (++ageTicks_f >= ipArpTimeoutGet() * TICKS_PER_SECOND) {
        ageTicks_f = 0;
        ipArpAgePoll();
    }
    if (ipArpDeletePending_g != 0) {
        ipArpDeletePending_g = 0;
        ipArpDeleteBySwitchPort();
        ipArpDeleteQueuedBySwitchPortAndVlan();
    }
}
