// IPv4 link output: counters, the MTU, fragments, the next hop's MAC
// address through ARP and the transmit on the interface; the router's own
// multicast datagrams out of an interface, on all its ports or some.
#include <algorithm>
#include <cstring>

#include "if_table.h"
#include "ipgarp.h"
#include "ipgarppkt.h"
#include "ipgflow.h"
#include "ipghelp.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

constexpr uint8_t BROADCAST_MAC_f[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint32_t ROOM_f = 100;
// The longest one-buffer datagram that is cut into fragments (less its
// header); a datagram in a chain of buffers may be as long as its chain.
constexpr uint32_t FRAGMENTABLE_MAX_f = 1744;

ipLinkSinkT linkSink_f = nullptr;
ipMcastPortSinkT portSink_f = nullptr;

void Drop(switchPktT *packet, uint32_t *counter, ipLogIntT *logInt)
{
    ++*counter;
    if (logInt != nullptr)
        ++logInt->counters[IP_CNT_OUT_DISCARDS];
    monoAppBufferChainFree(packet);
}

// A multicast datagram to its group's MAC address, on one port of the
// interface or (IP_ARP_NO_PORT) on all of them.
void McastL2Send(switchPktT *packet, ipIntT *ipInt, ipLogIntT *logInt, absPortNumT port)
{
    const uint32_t destination = ipHdrDestination(packet->data);
    if (portSink_f != nullptr && port != IP_ARP_NO_PORT) {
        portSink_f(packet, logInt, port);
        return;
    }
    if (linkSink_f != nullptr) {
        linkSink_f(packet, logInt, 0xFFFFFFFF);
        return;
    }
    const uint8_t mac[6] = {0x01, 0x00, 0x5E, static_cast<uint8_t>((destination >> 16) & 0x7F),
                            static_cast<uint8_t>(destination >> 8), static_cast<uint8_t>(destination)};
    arpPendingTransmit(ipInt, packet, ipIfIdNumber(ipInt->ifId), mac, port);
}

// The output logical interface stamped in a datagram of the router, counted
// as sent; null (the datagram dropped) when it is gone.
ipLogIntT *McastLogInt(ipIntT *ipInt, switchPktT *packet)
{
    ipLogIntT *logInt = ipInt != nullptr ? ipLogIntGet(ipInt->index, ipPktInfo(packet)->txLogInt) : nullptr;
    if (logInt == nullptr) {
        Drop(packet, &ipCounters_g.outDiscards, nullptr);
        return nullptr;
    }
    ++ipCounters_g.outRequests;
    ++logInt->counters[IP_CNT_OUT_PKTS];
    ++logInt->counters[IP_CNT_OUT_BCAST];
    ++ipInt->multicastCounters[IP_MCNT_OUT_PKTS];
    return logInt;
}

void L2Send(switchPktT *packet, const ipRouteT *route, ipIntT *ipInt, ipLogIntT *logInt, uint32_t kind,
            ipFlowHalfT *half)
{
    const uint32_t number = ipIfIdNumber(ipInt->ifId);
    const uint32_t destination = ipHdrDestination(packet->data);
    const uint32_t target =
        route->nextHop != 0 && route->nextHop != 0xFFFFFFFF ? route->nextHop : destination;
    if (linkSink_f != nullptr) {
        linkSink_f(packet, logInt, kind == IP_KIND_UNICAST && !ipIsMulticast(destination) ? target : 0xFFFFFFFF);
        return;
    }
    if (ipIsMulticast(destination)) {
        McastL2Send(packet, ipInt, logInt, IP_ARP_NO_PORT);
        return;
    }
    if (kind == IP_KIND_BROADCAST) {
        arpPendingTransmit(ipInt, packet, number, BROADCAST_MAC_f, IP_ARP_NO_PORT);
        return;
    }
    if (const ipArpEntryT *entry = ipArpFind(target, nullptr); entry != nullptr) {
        if (half != nullptr)
            half->arpWaitCount = 0;
        arpPendingTransmit(ipInt, packet, number, entry->hwAddress, entry->port);
        return;
    }
    // Unresolved: the datagram waits for the answer, and one request for
    // the neighbour goes out (not one per waiting datagram). For a flow
    // direction its first packets wait, the first few asking if no request
    // is out, and once too many wait the sender learns the host is
    // unreachable; otherwise a few wait per address (more for the router's
    // own addresses).
    bool ask = true;
    if (half != nullptr) {
        if (++half->arpWaitCount > IP_FLOW_ARP_WAIT_MAX) {
            ipIcmpErrorSend(packet, 0, 1, 3);
            Drop(packet, &ipCounters_g.outDiscards, logInt);
            return;
        }
        ask = half->arpWaitCount <= IP_FLOW_ARP_ASK_MAX;
    } else if (ipArpPendingTooMany(target) != 0 && ipArpPendingOwnAllowed(&target) == 0) {
        Drop(packet, &ipCounters_g.outDiscards, logInt);
        return;
    }
    if (ipArpPendingAdd(IP_ARP_PENDING_PACKET, packet, number, ipInt->index, logInt->number, target,
                        const_cast<ipRouteT *>(route), nullptr) == 0) {
        Drop(packet, &ipCounters_g.outDiscards, logInt);
        return;
    }
    if (ask)
        ipArpPendingAsk(target);
}

// The header of a later fragment at `out`: the fixed part and the options
// with the copied flag (No-Operation bytes kept), padded with No-Operation
// to a word; its length. An option whose length byte is broken ends the
// walk: nothing past the header is read.
uint32_t OptionsCopy(const uint8_t *header, uint32_t headerLength, uint8_t *out)
{
    std::memcpy(out, header, 20);
    uint32_t written = 20;
    for (uint32_t at = 20; at < headerLength;) {
        const uint8_t type = header[at];
        if (type == 0)
            break;
        if (type == 1) {
            out[written++] = 1;
            ++at;
            continue;
        }
        if (at + 1 >= headerLength || header[at + 1] < 2 || at + header[at + 1] > headerLength)
            break;
        const uint32_t length = header[at + 1];
        if ((type & 0x80) != 0) {
            std::memcpy(out + written, header + at, length);
            written += length;
        }
        at += length;
    }
    while (written % 4 != 0)
        out[written++] = 1;
    return written;
}

// Cuts a datagram (in one buffer or a chain of them) into fragments of at
// most `mtu` bytes and sends each; every fragment's header length says what
// it carries.
void FragmentSend(switchPktT *packet, const ipRouteT *route, ipIntT *ipInt, ipLogIntT *logInt, uint32_t kind,
                  uint32_t mtu, ipFlowHalfT *half)
{
    const uint8_t *ip = packet->data;
    const uint32_t header = ipHdrLength(ip);
    const uint32_t total = ipHdrTotal(ip);
    uint8_t later[64];
    const uint32_t laterHeader = OptionsCopy(ip, header, later);
    const uint32_t baseOffset = ipHdrFragOffset(ip);
    const bool moreAfter = ipHdrMoreFragments(ip);
    const bool held = packet->nextBuffer != nullptr ? ipPktChainBytes(packet) >= total
                                                    : total <= FRAGMENTABLE_MAX_f - header;
    if (!held || mtu < header + 8 || mtu < laterHeader + 8) {
        Drop(packet, &ipCounters_g.fragFails, logInt);
        return;
    }
    uint32_t at = header;
    bool first = true;
    while (at < total) {
        const uint8_t *head = first ? ip : later;
        const uint32_t headLength = first ? header : laterHeader;
        switchPktT *fragment = ipPktNew(ROOM_f);
        if (fragment == nullptr) {
            Drop(packet, &ipCounters_g.fragFails, logInt);
            return;
        }
        // A link MTU above what one buffer holds cuts at the buffer.
        const uint32_t most = std::min(mtu, ipPktRoomAfter(fragment)) - headLength;
        const uint32_t data = std::min(total - at, most & ~7u);
        const bool last = at + data >= total;
        ipPktInfoCopy(packet, fragment);
        uint8_t *out = fragment->data;
        std::memcpy(out, head, headLength);
        ipPktChainCopy(packet, at, out + headLength, data);
        out[0] = static_cast<uint8_t>(0x40 | headLength / 4);
        ipPut16(out + 2, headLength + data);
        const uint32_t offset = baseOffset + (at - header) / 8;
        const uint32_t flags = (ip[6] & 0x40) | (!last || moreAfter ? 0x20 : 0);
        out[6] = static_cast<uint8_t>(flags | ((offset >> 8) & 0x1F));
        out[7] = static_cast<uint8_t>(offset);
        out[10] = out[11] = 0;
        ipPut16(out + 10, ipChecksum(out, headLength));
        fragment->length = static_cast<uint16_t>(headLength + data);
        fragment->totalLength = headLength + data;
        ++ipCounters_g.fragCreates;
        L2Send(fragment, route, ipInt, logInt, kind, half);
        at += data;
        first = false;
    }
    ++ipCounters_g.fragOKs;
    monoAppBufferChainFree(packet);
}

}  // namespace

void ipLinkSinkSet(ipLinkSinkT sink)
{
    linkSink_f = sink;
}

void ipMcastPortSinkSet(ipMcastPortSinkT sink)
{
    portSink_f = sink;
}

void ipPacketSend(switchPktT *packet, const ipRouteT *route, uint32_t kind, ipFlowHalfT *half)
{
    ipIntT *ipInt = ipIntGet(route->ipIntIndex);
    ipLogIntT *logInt = ipLogIntGet(route->ipIntIndex, route->logIntNumber);
    if (ipInt == nullptr || logInt == nullptr) {
        Drop(packet, &ipCounters_g.outDiscards, nullptr);
        return;
    }
    const uint32_t type = ipIfIdType(ipInt->ifId);
    if (type != IP_IF_TYPE_ETH && type != IP_IF_TYPE_VLAN) {
        Drop(packet, &ipCounters_g.outDiscards, logInt);
        return;
    }
    uint8_t *ip = packet->data;
    const uint32_t destination = ipHdrDestination(ip);
    if (logInt->mask != 0xFFFFFFFF && destination == (logInt->address & logInt->mask)) {
        Drop(packet, &ipCounters_g.outDiscards, logInt);
        return;
    }
    ++logInt->counters[IP_CNT_OUT_PKTS];
    const bool unicast = kind == IP_KIND_UNICAST && !ipIsMulticast(destination);
    ++logInt->counters[unicast ? IP_CNT_OUT_UCAST : IP_CNT_OUT_BCAST];
    if (unicast && ipHdrSource(ip) == 0 && ipgHelperEnabled() == 0) {
        Drop(packet, &ipCounters_g.outDiscards, logInt);
        return;
    }
    // The link's MTU (SET INTERFACE MTU changes it), else the interface's own.
    const ifRecordT *row = ifRecordGet(ipInt->mibIfIndex);
    const uint32_t mtu = row != nullptr && row->ifMtu != 0 ? row->ifMtu : ipInt->mtu != 0 ? ipInt->mtu : 1500;
    if (ipHdrTotal(ip) > mtu) {
        if (ipHdrDontFragment(ip) && logInt->fragment == 0) {
            ++ipCounters_g.fragFails;
            ipIcmpErrorSend(packet, mtu, 4, 3);
            Drop(packet, &ipCounters_g.outDiscards, logInt);
            return;
        }
        ip[6] &= 0xBF;
        FragmentSend(packet, route, ipInt, logInt, kind, mtu, half);
        return;
    }
    L2Send(packet, route, ipInt, logInt, kind, half);
}

void ipMcastOutput(ipIntT *ipInt, switchPktT *packet, uint32_t)
{
    if (ipLogIntT *logInt = McastLogInt(ipInt, packet); logInt != nullptr)
        McastL2Send(packet, ipInt, logInt, IP_ARP_NO_PORT);
}

void ipMcastOutputPortMap(ipIntT *ipInt, switchPktT *packet, uint32_t, const switchPortMapT *ports)
{
    ipLogIntT *logInt = McastLogInt(ipInt, packet);
    if (logInt == nullptr)
        return;
    // One copy for each port but the last, which takes the datagram itself.
    absPortNumT port = SWITCH_PORT_START;
    bool any = ports != nullptr && switchPortMapGetNextPort(ports, &port) == 0;
    while (any) {
        absPortNumT next = port;
        const bool more = switchPortMapGetNextPort(ports, &next) == 0;
        if (!more) {
            McastL2Send(packet, ipInt, logInt, port);
            return;
        }
        if (switchPktT *copy = ipPktCopy(packet); copy != nullptr)
            McastL2Send(copy, ipInt, logInt, port);
        else
            ++ipCounters_g.outDiscards;
        port = next;
    }
    monoAppBufferChainFree(packet);
}
