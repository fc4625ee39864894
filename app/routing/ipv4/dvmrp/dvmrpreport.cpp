// DVMRP route reports: the body of mask groups and source entries built
// per interface with poison reverse and split into packets, the full and
// triggered sends, and the decoding of a received report into route
// updates.
#include "dvmrpint.h"

namespace {

inline constexpr uint8_t METRIC_LAST = 0x80;  // the last entry of a mask group
inline constexpr uint32_t MASK_BYTES = 3;
// A mask group closes once the body holds more than this before a metric.
inline constexpr uint32_t GROUP_CLOSE_AT = DVMRP_REPORT_BODY_MAX - 1;

// The leading bytes of a source the mask needs: the first one, and one for
// each leading non-zero byte among the three sent.
uint32_t sourceBytes_f(uint32_t mask)
{
    uint32_t count = 1;
    for (int shift = 16; shift >= 0 && ((mask >> shift) & 0xFF) != 0; shift -= 8)
        ++count;
    return count;
}

bool isDefault_f(const dvmrpRouteT *route) { return route->network == 0 && route->mask == 0; }

// The route of the interface's own subnet goes unsaid on that interface.
bool ownSubnet_f(const dvmrpRouteT *route, const dvmrpInterfaceT *interface)
{
    if (route->upstreamNeighbour != nullptr || route->upstreamInterface != interface)
        return false;
    return !route->holdDown || (route->pendingNeighbour == nullptr && route->pendingInterface == interface);
}

bool sent_f(const dvmrpRouteT *route, const dvmrpInterfaceT *interface, uint32_t triggered)
{
    if (triggered && !route->changed)
        return false;
    if ((route->mask & 0xFF000000) == 0 && !isDefault_f(route))
        return false;
    return !ownSubnet_f(route, interface);
}

dvmrpRouteT *nextSent_f(dvmrpRouteT *route, const dvmrpInterfaceT *interface, uint32_t triggered)
{
    while (route != nullptr && !sent_f(route, interface, triggered))
        route = route->next;
    return route;
}

// Infinity in hold-down (poison reverse of a pending upstream on its own
// interface), poison reverse toward the upstream interface, else the metric.
uint8_t metricSent_f(const dvmrpRouteT *route, const dvmrpInterfaceT *interface)
{
    uint32_t metric = 0;
    if (route->holdDown)
        metric = route->pendingInterface == interface ? route->pendingMetric + DVMRP_METRIC_INFINITY
                                                      : DVMRP_METRIC_INFINITY;
    else if (route->upstreamInterface == interface)
        metric = route->metric + DVMRP_METRIC_INFINITY;
    else
        metric = route->metric < DVMRP_METRIC_INFINITY ? route->metric : DVMRP_METRIC_INFINITY;
    return static_cast<uint8_t>(metric);
}

bool reportsWanted_f(const dvmrpInterfaceT *interface)
{
    for (const dvmrpNeighbourT *neighbour = interface->neighbours; neighbour != nullptr;
         neighbour = neighbour->next) {
        if (neighbour->twoWay || (neighbour->capabilities & DVMRP_CAP_OLD) != 0)
            return true;
    }
    return false;
}

// Every route in packets on the interface; one packet even for none.
void reportOn_f(dvmrpInterfaceT *interface, uint32_t full)
{
    char name[40];
    dvmrpInterfaceName(interface, name, sizeof name);
    dvmrpRouteT *route = dvmrp_g.routes;
    do {
        switchPktT *packet = dvmrpPacketGet();
        if (packet == nullptr)
            return;
        uint32_t length = 0;
        route = dvmrpReportBuild(interface, route, full ? 0 : 1, dvmrpPacketBody(packet), &length);
        dvmrpDebugIf(interface, DVMRP_DEBUG_REPORT, "\r\nDVMRP>>Debug>>Send REPORT(Len=%d) to interface %s\r\n",
                     length, dvmrpDigits(length), name);
        dvmrpPacketSend(interface, nullptr, packet, DVMRP_CODE_REPORT, length);
    } while (route != nullptr);
}

void reportBad_f(dvmrpInterfaceT *interface, const char *format, uint32_t left)
{
    dvmrpDebug(format, left);
    ++interface->counters.receivedBad[DVMRP_KIND_REPORT];
}

// The mask groups of a received body, each entry a route update; the first
// field cut short ends it, counted bad.
void reportEntries_f(const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour)
{
    uint32_t at = 0;
    while (at < length) {
        if (length - at < MASK_BYTES) {
            reportBad_f(interface, "\r\nDVMRP>>RcvReport>>Too short data len=%u for mask\r\n", length - at);
            return;
        }
        const uint32_t mask = 0xFF000000 | static_cast<uint32_t>(body[at]) << 16 |
                              static_cast<uint32_t>(body[at + 1]) << 8 | body[at + 2];
        at += MASK_BYTES;
        const uint32_t bytes = sourceBytes_f(mask);
        uint8_t metric = 0;
        do {
            if (length - at < bytes + 1) {
                reportBad_f(interface, "\r\nDVMRP>>RcvReport>>Too short data len=%u for source\r\n", length - at);
                return;
            }
            uint32_t source = 0;
            for (uint32_t i = 0; i < bytes; ++i)
                source |= static_cast<uint32_t>(body[at + i]) << (24 - 8 * i);
            metric = body[at + bytes];
            at += bytes + 1;
            dvmrpRouteUpdate(source, source == 0 ? 0 : mask, metric, interface, neighbour);
        } while ((metric & METRIC_LAST) == 0);
    }
}

}  // namespace

dvmrpRouteT *dvmrpReportBuild(const dvmrpInterfaceT *interface, dvmrpRouteT *route, uint32_t triggered,
                              uint8_t *body, uint32_t *length)
{
    uint32_t used = 0;
    bool groupOpen = false;
    route = nextSent_f(route, interface, triggered);
    while (route != nullptr) {
        if (!groupOpen) {
            body[used++] = static_cast<uint8_t>(route->mask >> 16);
            body[used++] = static_cast<uint8_t>(route->mask >> 8);
            body[used++] = static_cast<uint8_t>(route->mask);
            groupOpen = true;
        }
        const uint32_t bytes = sourceBytes_f(route->mask);
        for (uint32_t i = 0; i < bytes; ++i)
            body[used++] = static_cast<uint8_t>(route->network >> (24 - 8 * i));
        dvmrpRouteT *next = nextSent_f(route->next, interface, triggered);
        const bool last = next == nullptr || next->mask != route->mask || used > GROUP_CLOSE_AT;
        body[used++] = static_cast<uint8_t>(metricSent_f(route, interface) | (last ? METRIC_LAST : 0));
        groupOpen = !last;
        route = next;
        if (used > DVMRP_REPORT_BODY_MAX)
            break;
    }
    *length = used;
    return route;
}

void dvmrpSendReport(dvmrpNeighbourT *neighbour, uint32_t full)
{
    if (!dvmrpEnabled_g)
        return;
    if (neighbour != nullptr) {
        reportOn_f(neighbour->interface, full);
        return;
    }
    for (dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr; interface = interface->next) {
        if (reportsWanted_f(interface))
            reportOn_f(interface, full);
    }
    if (!full) {
        for (dvmrpRouteT *route = dvmrp_g.routes; route != nullptr; route = route->next)
            route->changed = 0;
    }
}

void dvmrpRcvReport(const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour)
{
    ++interface->counters.received[DVMRP_KIND_REPORT];
    if (!neighbour->twoWay && (neighbour->capabilities & DVMRP_CAP_OLD) == 0) {
        dvmrpDebug("\r\nDVMRP>>Debug>>Discard report from neighbour not has two way relationship.");
        ++interface->counters.receivedBad[DVMRP_KIND_REPORT];
        return;
    }
    char name[40];
    dvmrpInterfaceName(interface, name, sizeof name);
    dvmrpDebugIf(interface, DVMRP_DEBUG_REPORT, "\r\nDVMRP>>Debug>>Receive REPORT(Len=%d) from neighbour %I on interface %s",
                 length, dvmrpDigits(length), neighbour->address, 0u, name);
    dvmrpRouteBatch(1);
    reportEntries_f(body, length, interface, neighbour);
    dvmrpRouteBatch(0);
}
