// Software multicast forwarding of a datagram classified MultNorm. A
// datagram of a multicast route that came in on the route's incoming
// interface follows the route's downstream interfaces; from any other
// interface it fails the reverse-path check and is dropped. A datagram no
// protocol routes is counted in a placeholder route of its (source, group)
// and flooded: one copy to every other IP interface that allows multicast
// output, unless it arrived on a PIM or DVMRP interface, whose protocol
// takes the new stream.
#include <vector>

#include "dvmrp.h"
#include "ipgip.h"
#include "ipgipint.h"
#include "ipgmrout.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "mono.h"
#include "pim.h"
#include "rsvp.h"

namespace {

constexpr uint32_t MULTICAST_SEND_f = 0x2;
constexpr uint32_t HOST_MASK_f = 0xFFFFFFFF;
constexpr uint32_t HEADER_PLAIN_f = 20;  // bytes of a header without options

// An interface a datagram goes out of: on all its ports, or on a VLAN
// only on the ports of `ports` when `mapped`.
struct targetT {
    ipIntT *ipInt;
    bool mapped;
    switchPortMapT ports;
};

// One copy out of the IP interface's primary logical interface.
void intSend_f(const targetT &target, switchPktT *packet)
{
    ipIntT *ipInt = target.ipInt;
    const ipLogIntT *primary = ipInt->primary;
    if (primary == nullptr) {
        ++ipInt->multicastCounters[IP_MCNT_OUT_PKTS];
        ++ipCounters_g.outDiscards;
        monoAppBufferChainFree(packet);
        return;
    }
    rsvpPacketClassify(packet, ipInt->index, primary->number, 0);
    if (target.mapped) {
        ipPktInfo(packet)->txLogInt = primary->number;
        ipMcastOutputPortMap(ipInt, packet, 0, &target.ports);
        return;
    }
    ++ipInt->multicastCounters[IP_MCNT_OUT_PKTS];
    ipRouteT direct{};
    direct.dest = ipHdrDestination(packet->data);
    direct.mask = 0xFFFFFFFF;
    direct.ipIntIndex = ipInt->index;
    direct.logIntNumber = primary->number;
    direct.type = IP_ROUTE_DIRECT;
    ipPacketSend(packet, &direct, IP_KIND_BROADCAST);
}

// A copy to each target, the last taking the datagram itself; a datagram
// in a chain of buffers is not copied (the copies are made of one buffer).
void targetsSend_f(switchPktT *packet, std::vector<targetT> *targets)
{
    if (packet->nextBuffer != nullptr && !targets->empty()) {
        ++ipCounters_g.outDiscards;
        targets->clear();
    }
    for (size_t k = 0; k + 1 < targets->size(); ++k) {
        if (switchPktT *copy = ipPktCopy(packet); copy != nullptr)
            intSend_f((*targets)[k], copy);
        else
            ++ipCounters_g.outDiscards;
    }
    if (targets->empty())
        monoAppBufferChainFree(packet);
    else
        intSend_f(targets->back(), packet);
}

// Every other IP interface that sends multicast; the others count a discard.
void flood_f(switchPktT *packet, const ipIntT *from)
{
    std::vector<targetT> targets;
    for (ipIntT *ipInt = ipgIp_g.intFirst; ipInt != nullptr; ipInt = ipInt->next) {
        if (ipInt == from || ipInt->index == IP_INT_LOCAL_INDEX || ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH)
            continue;
        if ((ipInt->multicastMode & MULTICAST_SEND_f) != 0 && ipInt->linkUp != 0) {
            targets.push_back({ipInt, false, {}});
        } else {
            ++ipInt->multicastCounters[IP_MCNT_OUT_DISCARDS];
            ++ipCounters_g.outDiscards;
        }
    }
    targetsSend_f(packet, &targets);
}

// Along the route's downstream interfaces: never back into the incoming
// interface, once per interface, only where the datagram's TTL as received
// exceeds the entry's threshold. A VLAN of a route in hardware had its copy
// from the switch, unless the datagram carries options the switch does not
// handle. While the route's switch entry waits for its programming it
// forwards nowhere: each VLAN gets its copy from here, on the ports the
// entry will send to (the forward ports of the VLAN's entries), so that no
// other port of the VLAN sees the flow. So does a datagram of a programmed
// entry that has never copied to the CPU: the switch gave it to the CPU
// before the programming (it waited in the receive queue behind it), and
// forwarded it nowhere.
void routeForward_f(switchPktT *packet, ipMRouteT *route, uint32_t ttl)
{
    const bool switched = ipMRouteHwMayHaveForwarded(route);
    const bool fromCpu = ipMRouteHwAwaitsProgramming(route) || (route->inHardware != 0 && !switched);
    // The switch copied this one to the CPU to show the route is in use:
    // that is known now, and sampling starts again.
    if (route->inHardware != 0 && route->tmrCpu != 0) {
        route->tmrCpu = 0;
        ipMRouteCpuTimerStart(route);
        ipMRouteHwCpuFlagUpdate(route);
    }
    route->bytes += ipHdrTotal(packet->data);
    const bool options = ipHdrLength(packet->data) > HEADER_PLAIN_f;
    std::vector<targetT> targets;
    uint32_t previous = 0;
    for (const ipMRouteDsT *ds = route->dsFirst; ds != nullptr; ds = ds->next) {
        const uint32_t index = ds->ipIntIndex;
        if (index == route->ipIntIndex || ds->deletePending != 0 || ttl <= ds->ttlThreshold)
            continue;
        switchPortMapT ports{};
        const bool mapped = fromCpu && ipMRouteDsForwardPorts(ds, &ports);
        if (index == previous) {
            // Another entry of the interface: its ports join the copy's.
            if (mapped && !targets.empty() && targets.back().ipInt->index == index && targets.back().mapped)
                switchPortMapMerge(&ports, &targets.back().ports);
            continue;
        }
        previous = index;
        ipIntT *ipInt = ipIntGet(index);
        if (ipInt == nullptr)
            continue;
        if (switched && ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN && !options)
            continue;
        targets.push_back({ipInt, mapped, ports});
    }
    targetsSend_f(packet, &targets);
}

// The placeholder of a flow no protocol routes: made at its first datagram
// (when the table takes it); each later one adds its bytes, which keep it
// alive.
void placeholderCount_f(uint32_t source, uint32_t group, const ipLogIntT *arrival, uint32_t port, uint32_t bytes)
{
    if (ipMRouteT *route = ipMRouteFind(group, source); route != nullptr) {
        if (route->owner == IP_MROUTE_OWNER_NONE)
            route->bytes += bytes;
        return;
    }
    if (arrival != nullptr)
        ipMRouteAdd(source, group, HOST_MASK_f, HOST_MASK_f, arrival->ipInt->index, arrival->number, port,
                    IP_MROUTE_OWNER_NONE, 0, 0);
}

}  // namespace

void ipMcastForward(switchPktT *packet, const ipLogIntT *arrival)
{
    uint8_t *ip = packet->data;
    const uint32_t ttl = ip[8];
    if (ip[8] != 0)
        --ip[8];
    ip[10] = ip[11] = 0;
    ipPut16(ip + 10, ipChecksum(ip, ipHdrLength(ip)));
    // An expired multicast datagram goes silently.
    if (ip[8] == 0) {
        ++ipCounters_g.inHdrErrors;
        ++ipCounters_g.inDiscards;
        monoAppBufferChainFree(packet);
        return;
    }
    ipIntT *from = arrival != nullptr ? arrival->ipInt : nullptr;
    const uint32_t source = ipHdrSource(ip);
    const uint32_t group = ipHdrDestination(ip);
    const uint32_t port = ipPktInfo(packet)->rxPort;
    // PIM sees the data of its interfaces that no route forwards from there
    // (none exists, or it comes in elsewhere: PIM's asserts hear of it).
    const bool onPim = from != nullptr && pim4Enabled_g != 0 &&
                       pim4InterfaceFind(from->index, arrival->number, port) != nullptr;
    if (ipMRouteT *route = ipMRouteFindOwned(source, group); route != nullptr) {
        if (from != nullptr && route->ipIntIndex == from->index && route->logInt == arrival->number) {
            if (route->pimDataHook != nullptr)
                pim4RxRouteData(route->pimDataHook, from->index, arrival->number, port, packet);
            if (route->dvmrpDataHook != nullptr)
                dvmrpRxSGDataSeen(route->dvmrpDataHook, packet);
            ++ipCounters_g.forwDatagrams;
            routeForward_f(packet, route, ttl);
            return;
        }
        // Not from the route's incoming interface: the reverse-path check fails.
        if (onPim) {
            pim4RxNewData(source, group, from->index, arrival->number, port, packet);
            return;
        }
        if (from != nullptr)
            ++from->multicastCounters[IP_MCNT_IN_DISCARDS];
        ++ipCounters_g.inDiscards;
        monoAppBufferChainFree(packet);
        return;
    }
    if (onPim) {
        pim4RxNewData(source, group, from->index, arrival->number, port, packet);
        return;
    }
    // DVMRP takes the new streams of its interfaces (no route yet); looked
    // up only here, not for the datagrams a route forwards.
    if (from != nullptr && dvmrpEnabled_g != 0 && dvmrpInterfaceFind(from->index, arrival->number, port) != nullptr) {
        dvmrpRxNewStream(from->index, arrival->number, port, source, HOST_MASK_f, group, packet);
        return;
    }
    ++ipCounters_g.forwDatagrams;
    placeholderCount_f(source, group, arrival, port, ipHdrTotal(ip));
    flood_f(packet, from);
}

void ipMcastRouteForward(switchPktT *packet, ipMRouteT *route)
{
    ++ipCounters_g.forwDatagrams;
    routeForward_f(packet, route, packet->data[8] + 1u);
}
