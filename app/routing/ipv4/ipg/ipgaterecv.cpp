// The receive decision for one queued datagram: link-layer consistency,
// classification, spoof, source and destination checks, then local
// delivery or forwarding.
#include <cstring>

#include "dhcp.h"
#include "if_table.h"
#include "ip.h"
#include "ipg.h"
#include "ipgbytes.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "ipgroute.h"
#include "log.h"
#include "mono.h"
#include "rsvp.h"

namespace {

constexpr const char *SOURCE_f = "ipgate";
constexpr uint32_t LOG_TYPE_f = 23;
constexpr uint32_t LOG_SUBTYPE_f = 4;
constexpr uint32_t LOG_SUBTYPE_DA_f = 3;
constexpr uint32_t LOG_SEVERITY_f = 3;
constexpr uint32_t SPOOF_LOG_LIMIT_f = 100;
constexpr uint32_t PROTO_TCP_f = 6;
constexpr uint32_t PROTO_UDP_f = 17;

uint32_t spoofLogged_f = 0;

// A bad address: counted, parked in the debug queue or freed.
void Park(switchPktT *packet, uint32_t index, uint32_t *counter)
{
    ++*counter;
    if (switchPktT *untaken = ipDebugQueueAdd(packet, index, IP_DEBUG_REASON_ADDRESS); untaken != nullptr)
        monoAppBufferChainFree(untaken);
}

void Free(switchPktT *packet, uint32_t *counter)
{
    if (counter != nullptr)
        ++*counter;
    monoAppBufferChainFree(packet);
}

void InDiscard(ipLogIntT *logInt)
{
    if (logInt != nullptr)
        ++logInt->counters[IP_CNT_IN_DISCARDS];
}

bool BadSource(uint32_t source, uint32_t destination, const ipLogIntT *logInt)
{
    if (source == 0)
        return destination != 0xFFFFFFFF;
    if ((source & 0xF0000000) == 0xF0000000 || (source >> 24) == 127 || ipIsMulticast(source))
        return true;
    if (logInt == nullptr || logInt->address == 0)
        return false;
    const uint32_t network = logInt->address & logInt->mask;
    return source == logInt->classfulNetwork ||
           (logInt->mask != 0xFFFFFFFF && source == (network | ~logInt->mask));
}

bool BadDestination(uint32_t destination, uint32_t addressClass, const ipLogIntT *logInt)
{
    if (destination == 0 || (destination >> 24) == 0)
        return true;
    if ((destination & 0xF0000000) == 0xF0000000 && destination != 0xFFFFFFFF)
        return true;
    // The loopback network never comes from a link: only the router's own
    // loopback addresses (class Local) are taken, nothing of it is forwarded.
    if ((destination >> 24) == 127 && addressClass != IP_CLASS_LOCAL)
        return true;
    if (logInt != nullptr && logInt->address != 0 && destination == logInt->classfulNetwork)
        return true;
    return addressClass != IP_CLASS_LOCAL && ipLogIntSubnetNetworkIs(destination) != 0;
}

// UDP to the DHCP client's port (the first fragment, which carries the port).
bool ToDhcpClient(const switchPktT *packet)
{
    const uint8_t *ip = packet->data;
    const uint32_t header = ipHdrLength(ip);
    return ip[9] == PROTO_UDP_f && ipHdrFragOffset(ip) == 0 && packet->length >= header + 4 &&
           ipGet16(ip + header + 2) == DHCP_CLIENT_PORT;
}

// The DHCP logical interface of the IP interface (with `waiting`, only one
// still without its address), when the datagram is a reply to that
// interface's own client: its chaddr is the interface's physical address.
// A server's reply to a host behind the router carries the host's.
ipLogIntT *DhcpClientOf(const ipIntT *ipInt, const switchPktT *packet, bool waiting)
{
    constexpr uint32_t CHADDR_f = 8 + 28;  // behind the UDP header and op .. giaddr
    constexpr uint32_t MAC_SIZE_f = 6;
    const uint8_t *ip = packet->data;
    const uint32_t header = ipHdrLength(ip);
    uint32_t ifIndex = 0;
    if (packet->length < header + CHADDR_f + MAC_SIZE_f || ipIfIdToIfIndex(ipInt->ifId, &ifIndex) != 0)
        return nullptr;
    const ifRecordT *record = ifRecordGet(ifIndex);
    if (record == nullptr || record->ifPhysAddressLength < MAC_SIZE_f ||
        std::memcmp(ip + header + CHADDR_f, record->ifPhysAddress, MAC_SIZE_f) != 0)
        return nullptr;
    for (ipLogIntT *logInt : ipInt->logInts)
        if (logInt != nullptr && logInt->dhcp != 0 && (!waiting || logInt->address == 0))
            return logInt;
    return nullptr;
}

interfaceIdT IfIdOf(uint32_t ipIntIndex)
{
    return ipIntIndex == IP_INT_LOCAL_INDEX ? IP_IF_ID_LOCAL : ipIntGetIfId(ipIntIndex);
}

void SpoofLog(const char *format, uint32_t source, uint32_t destination, uint32_t protocol, uint32_t index)
{
    if (spoofLogged_f >= SPOOF_LOG_LIMIT_f)
        return;
    ++spoofLogged_f;
    logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_SEVERITY_f, nullptr, 0, 0,
                       format, source, 0u, destination, 0u, protocol, IfIdOf(index), 0);
}

// A packet of a set-up flow direction: a cached drop decision acted on, or
// the fast path when the half holds a route. true: the packet is consumed;
// false: it takes the full evaluation (a decision whose reason may have
// gone releases the flow first).
bool FlowCachedTake(switchPktT *packet, ipFlowT *flow, uint32_t halfNumber, bool multicast)
{
    ipFlowHalfT &half = flow->half[halfNumber - 1];
    const uint8_t *ip = packet->data;
    ipPktInfoT *info = ipPktInfo(packet);
    switch (half.decision) {
    case IP_FLOW_DECISION_SPOOFED:
        if (ipGlobal_g.spoofCheck == 0)
            break;
        ++ipCounters_g.spoofedPkts;
        SpoofLog("Spoofed packet Fail2 %I>%I Prot=%u Int=%i", ipHdrSource(ip), ipHdrDestination(ip), ip[9],
                 info->rxIpIndex);
        Free(packet, &ipCounters_g.inDiscards);
        return true;
    case IP_FLOW_DECISION_BAD_SOURCE:
    case IP_FLOW_DECISION_BAD_DESTINATION:
        InDiscard(half.inLogInt);
        Park(packet, info->rxIpIndex, &ipCounters_g.inAddrErrors);
        return true;
    case IP_FLOW_DECISION_NO_ROUTE:
        InDiscard(half.inLogInt);
        ipIcmpErrorSend(packet, 0, 0, 3);
        Free(packet, &ipCounters_g.outNoRoutes);
        return true;
    case IP_FLOW_DECISION_FILTER_FAIL:
        // The traffic filter refused the flow: counted as if it had run.
        ipgFlowTrafficCount(&half, 0);
        InDiscard(half.inLogInt);
        Free(packet, &ipCounters_g.inDiscards);
        return true;
    case IP_FLOW_DECISION_FILTER_AGAIN:
        // The filter's verdict depends on each packet: evaluate it afresh.
        half.decision = 0;
        half.dropCached = 0;
        return false;
    default:
        // A half whose traffic filter decides per packet never takes it.
        if (half.decision == 0 && half.sessionFilter == 0 && half.route != nullptr && half.outLogInt != nullptr &&
            flow->flags == 0 && half.destClass == IP_CLASS_FORWARD && !multicast && info->l2Class == IP_L2_UNICAST &&
            ipHdrLength(ip) == 20 && ipGlobal_g.forwarding == 1 && half.inLogInt != nullptr &&
            half.inLogInt->enabled != 0) {
            ++half.inLogInt->counters[IP_CNT_IN_PKTS];
            ++half.inLogInt->counters[IP_CNT_IN_UCAST];
            ipgFlowTrafficCount(&half, 1);
            info->addrClass = IP_CLASS_FORWARD;
            ipFlowFastForward(packet, flow, halfNumber);
            return true;
        }
        return false;
    }
    ipFlowRelease(flow, 1, 1);
    return false;
}

// Records in the half what the full evaluation found out about the arrival.
void FlowHalfArrival(ipFlowT *flow, uint32_t halfNumber, uint32_t addressClass, ipLogIntT *arrival, uint32_t port)
{
    if (flow == nullptr)
        return;
    ipFlowHalfT &half = flow->half[halfNumber - 1];
    half.destClass = addressClass;
    half.inLogInt = arrival;
    half.inLogIntNum = arrival->number;
    half.port = port;
}

void FlowDecide(ipFlowT *flow, uint32_t halfNumber, uint32_t decision)
{
    if (flow != nullptr)
        flow->half[halfNumber - 1].decision = decision;
}

}  // namespace

void ipgRxSpoofLimitReset()
{
    spoofLogged_f = 0;
}

void ipgReceive(switchPktT *packet)
{
    ipPktInfoT *info = ipPktInfo(packet);
    const uint32_t index = info->rxIpIndex;
    ipIntT *ipInt = index == IP_INT_LOCAL_INDEX ? nullptr : ipIntGet(index);
    if (ipInt == nullptr && index != IP_INT_LOCAL_INDEX) {
        monoAppBufferChainFree(packet);
        return;
    }
    const uint8_t *ip = packet->data;
    const uint32_t source = ipHdrSource(ip);
    const uint32_t destination = ipHdrDestination(ip);
    const uint32_t protocol = ip[9];
    const bool multicast = ipIsMulticast(destination);
    // The frame's link-layer destination must agree with the datagram's.
    if (ipInt != nullptr && ipGlobal_g.macDisparity == 0) {
        const uint32_t type = ipIfIdType(ipInt->ifId);
        if ((type == IP_IF_TYPE_ETH || type == IP_IF_TYPE_VLAN) &&
            (multicast ? info->l2Class < IP_L2_MULTICAST : info->l2Class > IP_L2_BROADCAST)) {
            Free(packet, &ipCounters_g.inDiscards);
            return;
        }
    }
    // A TCP fragment at offset 1 could rewrite the first fragment's header.
    if (protocol == PROTO_TCP_f && ipGlobal_g.foFilter != 0 && ipHdrFragOffset(ip) == 1) {
        ++ipCounters_g.tinyFragments;
        logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_SEVERITY_f, nullptr, 0,
                           0, "Fragment Fail %I>%I Protocol %u D=%u M=%u ID=%x Ofs=%x", source, 0u, destination, 0u,
                           protocol, ipHdrDontFragment(ip) ? 1u : 0u, ipHdrMoreFragments(ip) ? 1u : 0u,
                           static_cast<uint32_t>(ip[4] << 8 | ip[5]), 4, ipHdrFragOffset(ip), 4);
        Free(packet, &ipCounters_g.inDiscards);
        return;
    }
    // While RSVP runs it takes its messages, whatever their destination (a
    // Path travels to the session's address, through the router), except
    // those it sent or passed on itself. They never take the flow cache: a
    // flow set up before RSVP started would forward them past it.
    const bool forRsvp = (info->flags & RSVP_PKT_ORIGINATED) == 0 && rsvpPacketIsRsvp(ip) != 0;
    // Fresh unicast arrivals go through the flow table: a set-up direction
    // meets its cached decision or takes the fast path; a new flow is made
    // in the least recently used one's place. Re-queued and own datagrams
    // always take the full evaluation.
    ipFlowT *flow = nullptr;
    uint32_t halfNumber = 0;
    if (info->flags == 0 && !multicast && index != IP_INT_LOCAL_INDEX && !forRsvp) {
        uint32_t sourcePort = 0;
        uint32_t destinationPort = 0;
        ipFlowPortsOf(ip, &sourcePort, &destinationPort);
        flow = ipFlowFind(source, destination, protocol, sourcePort, destinationPort, index, &halfNumber);
        if (flow != nullptr && ipFlowHalfValid(flow, halfNumber) != 0) {
            if (FlowCachedTake(packet, flow, halfNumber, multicast))
                return;
            if (!ipFlowHalfValid(flow, halfNumber))
                flow = nullptr;  // released: made afresh below
        }
        if (flow == nullptr) {
            flow = ipFlowCreate(source, destination, protocol, sourcePort, destinationPort);
            halfNumber = 1;
        }
        if (flow != nullptr)
            ipFlowHalfStart(flow, halfNumber, index);
    }
    ipLogIntT *arrival = nullptr;
    uint32_t addressClass = ipAddressClassify(destination, source, info->l2Class, index, &arrival);
    // Only the client's datagrams are taken as the waiting interface's; the
    // rest is forwarded from the logical interface it arrived on.
    if (addressClass == IP_CLASS_DHCP_WAIT) {
        ipLogIntT *waiting = ipInt != nullptr && ToDhcpClient(packet) ? DhcpClientOf(ipInt, packet, true) : nullptr;
        if (waiting != nullptr)
            arrival = waiting;
        else
            addressClass = IP_CLASS_FORWARD;
    } else if (addressClass == IP_CLASS_GEN_BCAST && ipInt != nullptr && ToDhcpClient(packet)) {
        // A server's broadcast to the client (an offer, or a NAK of a bound
        // one) is for the DHCP logical interface, not the one the source's
        // subnet or the primary names.
        if (ipLogIntT *client = DhcpClientOf(ipInt, packet, false); client != nullptr)
            arrival = client;
    }
    info->addrClass = addressClass;
    if ((addressClass == IP_CLASS_GEN_BCAST || addressClass == IP_CLASS_SPC_BCAST ||
         addressClass == IP_CLASS_MULT_NORM) &&
        monoAppBufferFreeCountGet() <= monoAppBufferLevel1Get() + monoAppBufferLevel3Get()) {
        InDiscard(arrival);
        Free(packet, &ipCounters_g.inDiscards);
        return;
    }
    // A re-queued datagram keeps the logical interface it was given.
    if (info->flags != 0) {
        if (ipLogIntT *given = ipLogIntLookup(index, info->rxLogInt); given != nullptr)
            arrival = given;
    }
    if (arrival == nullptr) {
        Free(packet, &ipCounters_g.inDiscards);
        return;
    }
    info->rxLogInt = arrival->number;
    FlowHalfArrival(flow, halfNumber, addressClass, arrival, info->rxPort);
    // Spoof check: a datagram from the wire claiming one of our addresses.
    if (ipGlobal_g.spoofCheck != 0 && (info->flags & IP_PKT_OWN) == 0 && source != 0 &&
        index != IP_INT_LOCAL_INDEX && ipAddressIsOwn(source) != 0) {
        ++ipCounters_g.spoofedPkts;
        SpoofLog("Spoofed packet Fail %I>%I Prot=%u Int=%i", source, destination, protocol, index);
        FlowDecide(flow, halfNumber, IP_FLOW_DECISION_SPOOFED);
        Free(packet, &ipCounters_g.inDiscards);
        return;
    }
    ++arrival->counters[IP_CNT_IN_PKTS];
    const bool unicast = addressClass == IP_CLASS_FORWARD || addressClass == IP_CLASS_LOCAL ||
                         addressClass == IP_CLASS_DHCP_WAIT || addressClass == IP_CLASS_VRRP;
    ++arrival->counters[unicast ? IP_CNT_IN_UCAST : IP_CNT_IN_BCAST];
    if (multicast && ipInt != nullptr)
        ++ipInt->multicastCounters[IP_MCNT_IN_PKTS];
    if (arrival->enabled == 0 && index != IP_INT_LOCAL_INDEX) {
        InDiscard(arrival);
        Free(packet, &ipCounters_g.inDiscards);
        return;
    }
    if (BadSource(source, destination, arrival)) {
        FlowDecide(flow, halfNumber, IP_FLOW_DECISION_BAD_SOURCE);
        InDiscard(arrival);
        Park(packet, index, &ipCounters_g.inAddrErrors);
        return;
    }
    if (BadDestination(destination, addressClass, arrival)) {
        FlowDecide(flow, halfNumber, IP_FLOW_DECISION_BAD_DESTINATION);
        InDiscard(arrival);
        logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_DA_f, LOG_SEVERITY_f, nullptr,
                           0, 0, "Received invalid DA %I>%I Prot=%u Int=%i", source, 0u, destination, 0u, protocol,
                           IfIdOf(index), 0);
        Park(packet, index, &ipCounters_g.inAddrErrors);
        return;
    }
    ipFlowHalfT *half = flow != nullptr ? &flow->half[halfNumber - 1] : nullptr;
    if (ipgTrafficFilterPass(packet, arrival, half) == 0) {
        InDiscard(arrival);
        if (multicast && ipInt != nullptr)
            ++ipInt->multicastCounters[IP_MCNT_IN_DISCARDS];
        Free(packet, &ipCounters_g.inDiscards);
        return;
    }
    ipgPolicyFilterApply(packet, arrival, half);
    if (ipHdrLength(ip) > 20 && (info->flags & IP_PKT_OPTIONS_DONE) == 0) {
        if (flow != nullptr)
            flow->flags |= IP_FLOW_FLAG_OPTIONS;
        uint32_t sourceRouted = 0;
        if (ipOptionsProcess(packet, arrival, &sourceRouted) == 0) {
            ++ipCounters_g.invalHdrOption;
            monoAppBufferChainFree(packet);
            return;
        }
        // The source route named the next hop: evaluate it again.
        if (sourceRouted != 0) {
            ipRxEnqueue(packet, index, 0, IP_L2_UNICAST);
            return;
        }
    }
    if (forRsvp) {
        ipDeliverLocal(packet, info->l2Class);
        return;
    }
    switch (addressClass) {
    case IP_CLASS_SPC_BCAST: {
        // A broadcast of a subnet the datagram came from is for the router
        // only; one of another subnet is also forwarded (the output path
        // decides whether that subnet takes directed broadcasts).
        const bool onArrivalSubnet = arrival->address != 0 &&
                                     (destination & arrival->mask) == (arrival->address & arrival->mask) &&
                                     (source & arrival->mask) == (arrival->address & arrival->mask);
        switchPktT *copy = nullptr;
        if (!onArrivalSubnet && info->l2Class != IP_L2_BROADCAST && ipGlobal_g.forwarding == 1 &&
            ipInt != nullptr && ipIfIdType(ipInt->ifId) != IP_IF_TYPE_ETH &&
            monoAppBufferFreeCountGet() > monoAppBufferLevel1Get() + monoAppBufferLevel3Get())
            copy = ipPktCopy(packet);
        if (flow != nullptr)
            flow->flags |= IP_FLOW_FLAG_DIR_BCAST;
        uint32_t helped = 0;
        ipDeliverLocal(packet, info->l2Class, &helped);
        if (copy != nullptr && helped != 0)
            monoAppBufferChainFree(copy);
        else if (copy != nullptr)
            ipForward(copy, arrival, flow, halfNumber);
        return;
    }
    case IP_CLASS_FORWARD:
        break;
    case IP_CLASS_MULT_NORM:
        // IGMP to a group (reports, group-specific queries) is for the
        // router itself and never forwarded (its TTL is 1).
        if (protocol == IP_PROTOCOL_IGMP) {
            ipDeliverLocal(packet, info->l2Class);
            return;
        }
        if (ipGlobal_g.forwarding == 1 && index != IP_INT_LOCAL_INDEX &&
            (ipInt == nullptr || ipIfIdType(ipInt->ifId) != IP_IF_TYPE_ETH)) {
            ipMcastForward(packet, arrival);
            return;
        }
        monoAppBufferChainFree(packet);
        return;
    case IP_CLASS_MULT_LOCL:
        // The router's own multicasts left through IP output already.
        monoAppBufferChainFree(packet);
        return;
    default:
        ipDeliverLocal(packet, info->l2Class);
        return;
    }
    // A unicast datagram sent as link broadcast is never forwarded, nor is
    // anything that came in on the CPU's own Ethernet port.
    if (info->l2Class == IP_L2_BROADCAST) {
        monoAppBufferChainFree(packet);
        return;
    }
    if (ipGlobal_g.forwarding != 1 || (ipInt != nullptr && ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH)) {
        Free(packet, &ipCounters_g.outDiscards);
        return;
    }
    // A flow whose traffic filter decides per packet is never cached.
    if (half != nullptr && half->sessionFilter != 0) {
        ipForward(packet, arrival);
        return;
    }
    ipForward(packet, arrival, flow, halfNumber);
}
