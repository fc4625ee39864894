// Forwarding of a received datagram: TTL, route, redirect, directed
// broadcast, then the link output.
#include "ip.h"
#include "ipg.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "log.h"
#include "mono.h"
#include "rsvp.h"
#include "sys.h"
#include "vrrp.h"

namespace {

constexpr const char *SOURCE_f = "ipgate";
constexpr uint32_t LOG_TYPE_f = 23;
constexpr uint32_t LOG_SUBTYPE_f = 4;
constexpr uint32_t LOG_SEVERITY_f = 3;
// A flow's refused directed broadcasts are logged at most once per 10 s (uptime in 10 ms).
constexpr uint32_t DIR_BCAST_LOG_EVERY_f = 1000;

void Drop(switchPktT *packet, uint32_t *counter, ipLogIntT *logInt, uint32_t which)
{
    ++*counter;
    if (logInt != nullptr)
        ++logInt->counters[which];
    monoAppBufferChainFree(packet);
}

bool InSubnet(const ipLogIntT *logInt, uint32_t address)
{
    return logInt->address != 0 && (logInt->address & logInt->mask) == (address & logInt->mask);
}

// A directed broadcast the output interface refuses: counted and logged, a
// flow direction's later ones with their number since the last message, at
// most once per 10 s.
void DirectedBroadcastRefuse(switchPktT *packet, ipLogIntT *out, ipFlowHalfT *half)
{
    const uint8_t *ip = packet->data;
    ++ipCounters_g.dirBroadcasts;
    char name[24];
    ipLogIntNameGet(out, name, sizeof name);
    const uint32_t now = sysUptimeTicksGet();
    if (half == nullptr || half->decision != IP_FLOW_DECISION_DIR_BCAST) {
        logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_SEVERITY_f, nullptr, 0,
                           0, "DirBcast Fail %I>%I Prot=%u Int=%s", ipHdrSource(ip), 0u, ipHdrDestination(ip), 0u,
                           static_cast<uint32_t>(ip[9]), name);
        if (half != nullptr) {
            half->decision = IP_FLOW_DECISION_DIR_BCAST;
            half->outLogInt = out;
            half->lastLogTime = now;
            half->packets = 0;
        }
    } else if (++half->packets, now - half->lastLogTime >= DIR_BCAST_LOG_EVERY_f) {
        logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_SEVERITY_f, nullptr, 0,
                           0, "DirBcast Fail %I>%I Prot=%u Int=%s (%u)", ipHdrSource(ip), 0u, ipHdrDestination(ip),
                           0u, static_cast<uint32_t>(ip[9]), name, half->packets);
        half->lastLogTime = now;
        half->packets = 0;
    }
    Drop(packet, &ipCounters_g.outDiscards, out, IP_CNT_OUT_DISCARDS);
}

}  // namespace

void ipForward(switchPktT *packet, ipLogIntT *arrival, ipFlowT *flow, uint32_t half)
{
    ipFlowHalfT *record = flow != nullptr && half >= 1 && half <= 2 ? &flow->half[half - 1] : nullptr;
    uint8_t *ip = packet->data;
    const uint32_t header = ipHdrLength(ip);
    const uint32_t source = ipHdrSource(ip);
    const uint32_t destination = ipHdrDestination(ip);
    if (ip[8] != 0)
        --ip[8];
    ip[10] = ip[11] = 0;
    ipPut16(ip + 10, ipChecksum(ip, header));
    if (ip[8] == 0) {
        ++ipCounters_g.inHdrErrors;
        if (!ipIsMulticast(destination))
            ipIcmpErrorSend(packet, 0, 0, 11);
        Drop(packet, &ipCounters_g.inDiscards, arrival, IP_CNT_IN_DISCARDS);
        return;
    }
    // The arrival's policy filter picks the type of service of the route;
    // without a route of that type of service the datagram takes type 0.
    const uint32_t tos = ipgPolicyFilterApply(packet, arrival, record);
    ++ipCounters_g.forwDatagrams;
    ipRouteT *route = ipRouteLookup(destination, tos, 0);
    if (route == nullptr && tos != 0)
        route = ipRouteLookup(destination, 0, 0);
    if (route == nullptr) {
        // Cached until a route comes: the flow waits on the no-route list.
        if (record != nullptr)
            ipFlowRouteSet(flow, half, nullptr);
        // Unreachable for its type of service when a route of another exists.
        ipIcmpErrorSend(packet, 0, ipRouteLookup(destination, IP_TOS_ANY, 0) != nullptr ? 11 : 0, 3);
        Drop(packet, &ipCounters_g.outNoRoutes, arrival, IP_CNT_IN_DISCARDS);
        return;
    }
    if (route->type == IP_ROUTE_BLACKHOLE) {
        monoAppBufferChainFree(packet);
        return;
    }
    ipIntT *outInt = ipIntGet(route->ipIntIndex);
    ipLogIntT *out = ipLogIntGet(route->ipIntIndex, route->logIntNumber);
    // Nothing is routed out of the CPU's own Ethernet port.
    if (outInt == nullptr || out == nullptr || ipIfIdType(outInt->ifId) == IP_IF_TYPE_ETH) {
        Drop(packet, &ipCounters_g.outDiscards, arrival, IP_CNT_IN_DISCARDS);
        return;
    }
    if (out->enabled == 0) {
        Drop(packet, &ipCounters_g.outDiscards, out, IP_CNT_OUT_DISCARDS);
        return;
    }
    // Back out of the subnet it came from: tell the sender the better hop
    // (every packet of such a flow takes this path and draws its redirect).
    if (arrival != nullptr && arrival == out && InSubnet(out, source)) {
        const uint32_t gateway = route->nextHop != 0 ? route->nextHop : destination;
        // A virtual address the router answers for as Master has no better
        // hop to name: the sender learns that the host is unreachable.
        if (vrrpIsEnabled() != 0 && vrrpMasterAddress(destination) != 0) {
            ipIcmpErrorSend(packet, gateway, 1, 3);
            Drop(packet, &ipCounters_g.outDiscards, out, IP_CNT_OUT_DISCARDS);
            return;
        }
        ipIcmpErrorSend(packet, gateway, 1, 5);
        if (flow != nullptr)
            flow->flags |= IP_FLOW_FLAG_REDIRECT;
    }
    const bool directedBroadcast =
        out->mask != 0xFFFFFFFF && destination == ((out->address & out->mask) | ~out->mask);
    if (directedBroadcast && out->directedBroadcast == 0) {
        DirectedBroadcastRefuse(packet, out, record);
        return;
    }
    // Route byte counting: the bytes the route carried out.
    if (ipRouteSettings_g.byteCounting != 0)
        route->octetsOut += ipHdrTotal(ip);
    // The flow's later packets go the fast way, through this route and
    // interface, with the transmit priority found for this one.
    ipPktInfoT *info = ipPktInfo(packet);
    const bool settingUp = record != nullptr && !directedBroadcast && record->route == nullptr;
    if (settingUp || info->priority > IP_PRIORITY_MAX)
        info->priority = IP_PRIORITY_DEFAULT;
    ipgPriorityFilterApply(packet, out, record);
    if (settingUp) {
        ipFlowRouteSet(flow, half, route);
        record->outLogInt = out;
        record->outIpInt = outInt;
        record->outIfId = outInt->ifId;
        record->txPriority = info->priority;
    }
    // A reserved flow's priority is the classifier's, packet by packet:
    // never cached in the half.
    rsvpPacketClassify(packet, outInt->index, out->number, 0);
    ipPacketSend(packet, route, directedBroadcast ? IP_KIND_BROADCAST : IP_KIND_UNICAST, record);
}
