// Learning the route entries of an accepted response into the route table.
#include <cstddef>
#include <new>

#include "ip.h"
#include "ipgripint.h"

namespace {

uint16_t get16_f(const uint8_t *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t get32_f(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

struct entryT {
    uint16_t family;
    uint16_t tag;
    uint32_t address;
    uint32_t mask;
    uint32_t nextHop;
    uint32_t metric;
};

entryT decode_f(const uint8_t *p)
{
    return {get16_f(p + IP_RIP_ENTRY_FAMILY), get16_f(p + IP_RIP_ENTRY_TAG), get32_f(p + IP_RIP_ENTRY_ADDRESS),
            get32_f(p + IP_RIP_ENTRY_MASK),   get32_f(p + IP_RIP_ENTRY_NEXT_HOP), get32_f(p + IP_RIP_ENTRY_METRIC)};
}

// Step 1: family, the version-1 zero fields, the metric and the address class.
bool usable_f(const entryT &e, bool version1)
{
    if (e.family != IP_RIP_FAMILY_IP || e.metric < 1 || e.metric > IP_RIP_METRIC_INFINITY)
        return false;
    if (version1 && (e.mask != 0 || e.nextHop != 0 || e.tag != 0))
        return false;
    const uint32_t first = e.address >> 24;
    if (e.address >= IP_ADDRESS_CLASS_D_FIRST || first == 127 || (e.address & 0xFF) == 0xFF)
        return false;
    return e.address == 0 || first != 0;
}

bool onSubnet_f(const ipLogIntT *logInt, uint32_t address)
{
    return logInt != nullptr && logInt->address != 0 && (address & logInt->mask) == (logInt->address & logInt->mask);
}

// The mask of an entry without one: the receiving interface's inside its
// classful network, else the natural mask refined to a logical interface's
// mask in that network.
uint32_t implicitMask_f(const ipLogIntT *logInt, uint32_t address)
{
    if (address == 0)
        return 0;
    if (logInt != nullptr && logInt->address != 0 &&
        (address & ipAddressNaturalMask(logInt->address)) == logInt->classfulNetwork)
        return logInt->mask;
    uint32_t mask = 0;
    ipAddrNaturalNetwork(address, &mask, 1);
    return mask;
}

ipRipRouteInfoT *infoOf_f(ipRouteT *route)
{
    if (route->ripInfo == nullptr)
        route->ripInfo = new (std::nothrow) ipRipRouteInfoT{0, ipRip_g.invalid, 0, ipRip_g.flush, 0};
    return static_cast<ipRipRouteInfoT *>(route->ripInfo);
}

// Step 7 for a route already held; false when it is in holddown.
bool refresh_f(ipRouteT *route, ipRipRouteInfoT *info, uint32_t metric, uint32_t tag)
{
    ipRipTrace("RipRxRoutes: route found\r\n");
    if (info->holddown != 0)
        return false;
    if (metric == IP_RIP_METRIC_INFINITY && route->metric1 != IP_RIP_METRIC_INFINITY) {
        info->timeout = 0;
        info->holddown = ipRip_g.holddown;
        info->flush = ipRip_g.flush > ipRip_g.invalid ? ipRip_g.flush - ipRip_g.invalid : 1;
        ipRipTriggerUpdate();
    } else if (metric < IP_RIP_METRIC_INFINITY) {
        info->timeout = ipRip_g.invalid;
        info->flush = ipRip_g.flush;
        info->holddown = 0;
    }
    if (route->metric1 != metric)
        ipRouteUpdate(route, metric);
    if (route->tag != tag)
        route->tag = tag;
    else if (route->inSwitch == 0 && metric < IP_RIP_METRIC_INFINITY)
        ipRouteSwitchUpdate(route, 0);
    return true;
}

}  // namespace

void RipRxRoutes(ipRipNeighbourT *neighbour, ipRipWorkT *work, const uint8_t *entry, uint32_t ipIntIndex,
                 uint32_t logIntNumber)
{
    const bool version1 = work->header[1] == IP_RIP_VERSION_1;
    const ipLogIntT *logInt = ipLogIntGet(ipIntIndex, logIntNumber);
    const uint8_t *end = work->header + work->length;
    for (; end - entry >= static_cast<ptrdiff_t>(IP_RIP_ENTRY_SIZE); entry += IP_RIP_ENTRY_SIZE) {
        const entryT e = decode_f(entry);
        if (!usable_f(e, version1))
            continue;
        uint32_t entryMask = e.mask;
        if (e.mask != 0 && ipAddrNetworkValid(e.address, &entryMask, 0) == 0) {
            ipRipTrace("discard route with invalid netMask: %I/%I\r\n", e.address, 0u, e.mask, 0u);
            continue;
        }
        if (e.nextHop != 0 && ipAddressPtIsOwn(&e.nextHop) != 0)
            continue;
        const uint32_t ripMetric = logInt != nullptr ? logInt->ripMetric : 1;
        const uint32_t metric = e.metric + ripMetric < IP_RIP_METRIC_INFINITY ? e.metric + ripMetric
                                                                              : IP_RIP_METRIC_INFINITY;
        uint32_t mask = 0;
        if (!version1 && e.mask != 0) {
            if (neighbour->receiveMode == IP_RIP_RECEIVE_BOTH && e.mask != ipAddressNaturalMask(e.address)) {
                ipRipTrace("discard route with unnatural netMask: %I/%I\r\n", e.address, 0u, e.mask, 0u);
                continue;
            }
            mask = e.mask;
        } else {
            mask = implicitMask_f(logInt, e.address);
        }
        const uint32_t nextHop = e.nextHop != 0 && onSubnet_f(logInt, e.nextHop) ? e.nextHop : work->source;
        const uint32_t network = e.address & mask;
        if (ipRouteFind(network, mask, 0, ipIntIndex, logIntNumber, IP_PROTO_INTERFACE, IP_TOS_ANY) != nullptr)
            continue;
        ipRipTrace("in:%I/%I(%I)/%I(%I)/%u\r\n", network, 0u, mask, 0u, e.mask, 0u, nextHop, 0u, work->source, 0u,
                   metric);
        ipRouteT *route = ipRouteFind(network, mask, nextHop, ipIntIndex, logIntNumber, IP_PROTO_RIP, IP_TOS_ANY);
        if (route != nullptr) {
            ipRipRouteInfoT *info = infoOf_f(route);
            if (info == nullptr || !refresh_f(route, info, metric, e.tag))
                continue;
        } else {
            if (metric == IP_RIP_METRIC_INFINITY)
                continue;
            route = ipRouteAdd(network, mask, nextHop, metric, IP_METRIC_NONE, ipIntIndex, logIntNumber,
                               IP_PROTO_RIP, 0, 0xFFFFFFFF, neighbour->arrivalPort, IP_ROUTE_INDIRECT,
                               IP_PREFERENCE_DEFAULT, e.tag, 0);
            if (route == nullptr)
                continue;
        }
        ipRipRouteInfoT *info = infoOf_f(route);
        if (info == nullptr)
            continue;
        if (neighbour->demand != 0)
            info->flags |= IP_RIP_ROUTE_DEMAND;
        if (!version1)
            info->tag = e.tag;
    }
}
