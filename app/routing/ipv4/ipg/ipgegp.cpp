// EGP's neighbour table and its life with the IP module: start-up, start,
// stop and purge, the neighbour events, the learned routes' information
// records and the MIB's look-up.
#include <new>

#include "ip.h"
#include "ipg.h"
#include "ipgegpint.h"
#include "ipgroute.h"

ipEgpNeighbourT ipEgpTable_g[IP_EGP_NEIGHBOURS]{};
ipEgpCountersT ipEgpCounters_g{};

static_assert(IP_EGP_ROUTE_PROTOCOL == IP_PROTO_EGP);

namespace {

constexpr uint32_t ROUTE_SLOT_f = 3;
constexpr uint32_t START_MARK_STARTED_f = 1;
constexpr uint32_t START_MARK_STOPPED_f = 2;

void infoRelease_f(ipRouteT *route)
{
    delete static_cast<ipEgpRouteInfoT *>(route->egpInfo);
    route->egpInfo = nullptr;
}

void routeAdded_f(ipRouteT *route, uint32_t)
{
    if (route->protocol == IP_PROTO_EGP)
        ipEgpRouteInfo(route);
}

void routeChanged_f(ipRouteT *, uint32_t) {}

void routeDeleted_f(ipRouteT *route, uint32_t)
{
    if (route->protocol == IP_PROTO_EGP)
        infoRelease_f(route);
}

constexpr ipRouteCallbacksT CALLBACKS_f{routeAdded_f, routeChanged_f, routeDeleted_f, routeDeleted_f};

uint32_t attach_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    return ipEgpRouteInfo(route) != nullptr ? 1 : 0;
}

uint32_t remove_f(ipRouteT *route, uintptr_t nextHop, uintptr_t)
{
    if (nextHop != 0 && route->nextHop != nextHop)
        return 0;
    infoRelease_f(route);
    ipRouteDelete(route);
    return 1;
}

// Every entry with an address back to idle, its routes removed.
void tableStop_f()
{
    for (ipEgpNeighbourT &n : ipEgpTable_g) {
        if (n.address != 0)
            ipEgpNeighbourStop(&n);
    }
    ipEgpRoutesRemove(0);
}

void tableReset_f()
{
    ipEgpCountersClear();
    for (ipEgpNeighbourT &n : ipEgpTable_g)
        ipEgpNeighbourClear(&n, 0);
}

}  // namespace

uint32_t ipEgpRunning() { return ipIsEnabled() != 0 && ipGlobal_g.egpEnabled != 0 ? 1 : 0; }

ipEgpNeighbourT *ipEgpNeighbourOf(uint32_t address)
{
    if (address == 0)
        return nullptr;
    for (ipEgpNeighbourT &n : ipEgpTable_g) {
        if (n.address == address)
            return &n;
    }
    return nullptr;
}

void ipEgpNeighbourClear(ipEgpNeighbourT *neighbour, uint32_t keepAddress)
{
    const uint32_t address = keepAddress != 0 ? neighbour->address : 0;
    *neighbour = ipEgpNeighbourT{};
    neighbour->address = address;
    neighbour->mode = IP_EGP_MODE_ACTIVE;
}

void ipEgpNeighbourStart(ipEgpNeighbourT *neighbour)
{
    if (neighbour->state > IP_EGP_STATE_UP)
        return;
    if (neighbour->state == IP_EGP_STATE_UP)
        ipEgpRoutesRemove(neighbour->address);
    neighbour->t1 = IP_EGP_HELLO_DEFAULT;
    neighbour->t2 = 0;
    neighbour->t3 = IP_EGP_ABORT_START;
    neighbour->helloInterval = IP_EGP_HELLO_DEFAULT;
    neighbour->pollInterval = IP_EGP_POLL_DEFAULT;
    neighbour->history = 0;
    neighbour->reached = 0;
    neighbour->state = IP_EGP_STATE_ACQUISITION;
    neighbour->startMark = START_MARK_STARTED_f;
    ipEgpAcquisitionSend(neighbour, IP_EGP_ACQ_REQUEST);
}

void ipEgpNeighbourStop(ipEgpNeighbourT *neighbour)
{
    if (neighbour->state == IP_EGP_STATE_UP)
        ipEgpRoutesRemove(neighbour->address);
    neighbour->state = IP_EGP_STATE_IDLE;
    neighbour->t1 = neighbour->t2 = neighbour->t3 = 0;
    neighbour->mode = IP_EGP_MODE_ACTIVE;
    neighbour->history = 0;
    neighbour->reached = 0;
    neighbour->sendSequence = 0;
    neighbour->startMark = START_MARK_STOPPED_f;
}

void ipEgpNeighbourAbort(ipEgpNeighbourT *neighbour, uint32_t retry)
{
    switch (neighbour->state) {
    case IP_EGP_STATE_UP:
        ipEgpRoutesRemove(neighbour->address);
        [[fallthrough]];
    case IP_EGP_STATE_DOWN:
        ipEgpAcquisitionSend(neighbour, IP_EGP_ACQ_CEASE);
        neighbour->state = IP_EGP_STATE_CEASE;
        neighbour->t1 = IP_EGP_HELLO_DEFAULT;
        neighbour->t2 = 0;
        neighbour->t3 = IP_EGP_ABORT_START;
        return;
    default: {
        const uint32_t startMark = neighbour->startMark;
        ipEgpNeighbourStop(neighbour);
        neighbour->startMark = startMark;
        // While the table runs, an entry whose partner went silent tries
        // again after a pause; the idle entry's t3 counts it down.
        if (retry != 0 && startMark == START_MARK_STARTED_f)
            neighbour->t3 = IP_EGP_RETRY;
        return;
    }
    }
}

void ipEgpNeighbourUp(ipEgpNeighbourT *neighbour)
{
    if (neighbour->state != IP_EGP_STATE_DOWN)
        return;
    neighbour->state = IP_EGP_STATE_UP;
    neighbour->t2 = neighbour->pollInterval;
    ipEgpPollSend(neighbour);
}

void ipEgpNeighbourDown(ipEgpNeighbourT *neighbour)
{
    if (neighbour->state != IP_EGP_STATE_UP)
        return;
    neighbour->state = IP_EGP_STATE_DOWN;
    neighbour->t2 = 0;
    ipEgpRoutesRemove(neighbour->address);
}

void ipEgpRoutesRemove(uint32_t nextHop)
{
    ipRouteTraverseProtocol(remove_f, IP_PROTO_EGP, nextHop, 0);
}

ipEgpRouteInfoT *ipEgpRouteInfo(ipRouteT *route)
{
    if (route->egpInfo == nullptr)
        route->egpInfo = new (std::nothrow) ipEgpRouteInfoT{IP_EGP_LIFETIME_MIN};
    return static_cast<ipEgpRouteInfoT *>(route->egpInfo);
}

void ipEgpRouteCallbacks(uint32_t enabled) { ipRouteCallbacksSet(ROUTE_SLOT_f, &CALLBACKS_f, enabled); }

void ipEgpInit() { tableReset_f(); }

void ipEgpStart()
{
    ipEgpRouteCallbacks(1);
    ipRouteTraverseProtocol(attach_f, IP_PROTO_EGP, 0, 0);
    if (ipEgpRunning() == 0)
        return;
    for (ipEgpNeighbourT &n : ipEgpTable_g) {
        if (n.address != 0)
            ipEgpNeighbourStart(&n);
    }
}

void ipEgpStop()
{
    tableStop_f();
    ipEgpRouteCallbacks(0);
}

void ipEgpPurge()
{
    ipGlobal_g.egpEnabled = 0;
    ipGlobal_g.exportRip = 0;
    tableStop_f();
    ipEgpRouteCallbacks(0);
    tableReset_f();
}

void ipEgpCountersClear() { ipEgpCounters_g = ipEgpCountersT{}; }

const ipEgpNeighbourT *ipEgpNeighbourFind(uint32_t address, uint32_t next)
{
    const ipEgpNeighbourT *found = nullptr;
    for (const ipEgpNeighbourT &n : ipEgpTable_g) {
        if (n.address == 0)
            continue;
        if (next == 0) {
            if (n.address == address)
                return &n;
        } else if (n.address > address && (found == nullptr || n.address < found->address)) {
            found = &n;
        }
    }
    return found;
}

uint32_t ipEgpReaches(const ipEgpNeighbourT *neighbour)
{
    return static_cast<uint32_t>(__builtin_popcount(neighbour->history & 0xF));
}

uint32_t ipEgpClassfulMask(uint32_t address)
{
    const uint32_t top = address >> 24;
    if (top == 0 || top == 127 || top >= 224)
        return 0;
    if ((address & 0x80000000) == 0)
        return 0xFF000000;
    if ((address & 0x40000000) == 0)
        return 0xFFFF0000;
    return 0xFFFFFF00;
}

uint32_t ipEgpNetworkBytes(uint32_t address)
{
    switch (ipEgpClassfulMask(address)) {
    case 0xFF000000: return 1;
    case 0xFFFF0000: return 2;
    case 0xFFFFFF00: return 3;
    default: return 0;
    }
}
