// TCP over IPv6: the open and its bind, the IPv6 input queue and the
// checks of a received segment, the look-up of its TCB, and the RST and ACK
// replies; the state handlers are the IPv4 ones (tcpinstate).
#include <cstring>

#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipv6tcp.h"
#include "tcpint.h"

namespace {

constexpr const char *STEM_IN_f = "tcpin";
constexpr const char *STEM_MAIN_f = "tcpmain";
constexpr uint32_t ROOM_f = 128;

tcpPktQueueT input6_f{};

uint32_t lastWord_f(const uint8_t *address)
{
    return ipGet32(address + 12);
}

// An IPv6 packet with a TCP segment: the fixed header, a payload that holds
// a TCP header, a data offset of 5 or more inside the payload.
bool lengthsSound_f(const switchPktT *packet)
{
    if (packet->length < IPV6_HEADER_SIZE + 20)
        return false;
    const uint8_t *ip = packet->data;
    const uint32_t payload = ipGet16(ip + 4);
    if (ip[6] != IPV6_NEXT_HEADER_TCP || payload < 20 || IPV6_HEADER_SIZE + payload > packet->length)
        return false;
    const uint32_t offset = ip[IPV6_HEADER_SIZE + 12] >> 4;
    return offset >= 5 && offset * 4 <= payload;
}

bool byAddress_f(const ipv6AddressEntryT *entry, const void *address, uint32_t)
{
    return std::memcmp(entry->address, address, 16) == 0;
}

bool byAddressAndInterface_f(const ipv6AddressEntryT *entry, const void *address, uint32_t ifIndex)
{
    return std::memcmp(entry->address, address, 16) == 0 && entry->ifIndex == ifIndex;
}

// The router's entry for a source address, on the interface when one is given.
const ipv6AddressEntryT *sourceEntry_f(const uint8_t *address, uint32_t ifIndex)
{
    if (ifIndex != 0xffff)
        return ipv6AddressFind(byAddressAndInterface_f, address, ifIndex);
    return ipv6AddressFind(byAddress_f, address, 0);
}

bool toSelf_f(const uint8_t *destination)
{
    return ipv6AddressIsOwn(destination) != 0 || ipv6AddrTypeGet(destination) == IPV6_ADDR_TYPE_LOOPBACK;
}

struct reply6T {
    const uint8_t *source;
    const uint8_t *destination;
    uint32_t sourcePort, destinationPort, seq, ack, window, ifIndex;
    uint8_t flags;
};

void reply_f(const tcpTcbT *tcb, const reply6T &reply)
{
    const ipv6AddressEntryT *entry = sourceEntry_f(reply.source, reply.ifIndex);
    const bool self = toSelf_f(reply.destination);
    if (entry == nullptr && !self)
        return;
    switchPktT *packet = ipPktNew(ROOM_f);
    if (packet == nullptr)
        return;
    uint8_t *ip = packet->data;
    uint8_t *tcp = ip + IPV6_HEADER_SIZE;
    std::memset(tcp, 0, 20);
    ipPut16(tcp, reply.sourcePort);
    ipPut16(tcp + 2, reply.destinationPort);
    ipPut32(tcp + 4, reply.seq);
    ipPut32(tcp + 8, reply.ack);
    tcp[12] = 5 << 4;
    tcp[13] = reply.flags;
    ipPut16(tcp + 14, reply.window > 0xFFFF ? 0xFFFF : reply.window);
    ipv6HeaderBuild(ip, 20, reply.destination, reply.source, IPV6_NEXT_HEADER_TCP, 0, 0);
    packet->length = IPV6_HEADER_SIZE + 20;
    packet->totalLength = packet->length;
    ipPut16(tcp + 16, ipv6Checksum(packet, 0, IPV6_NEXT_HEADER_TCP));
    ipPktInfo(packet)->priority = tcb != nullptr ? tcb->priority & 0xFFFF : 2;
    ++tcpMib_g.tcpOutSegs;
    if ((reply.flags & TCP_RST) != 0)
        ++tcpMib_g.tcpOutRsts;
    if (self)
        tcpInput6Enqueue(packet);
    else
        ipv6PacketOutput(packet, entry, reply.destination);
}

uint32_t bind6_f(tcpTcbT *tcb)
{
    TCP_TRACE(TCP_DEBUG_MAIN, STEM_MAIN_f, "Binding ipv6\r\n");
    if (ipv6AddrTypeGet(tcb->tcpConnRemAddress_t) == IPV6_ADDR_TYPE_LOOPBACK) {
        std::memset(tcb->tcpConnLocalAddress_t, 0, 16);
        tcb->tcpConnLocalAddress_t[15] = 1;
    } else {
        uint32_t ifIndex = tcb->ifIndex6;
        const bool linkLocal = ipv6AddrTypeGet(tcb->tcpConnRemAddress_t) == IPV6_ADDR_TYPE_LINK_LOCAL;
        if (!linkLocal || tcb->ifIndex6 == 0xffff) {
            uint32_t addrIndex = 0;
            uint32_t routeIf = 0;
            if (ipv6RouteInterfaceGet(tcb->tcpConnRemAddress_t, &routeIf, &addrIndex) == 0)
                return 0;
            if (tcb->ifIndex6 == 0xffff)
                ifIndex = routeIf;
        }
        if (ipv6SourceAddressGet(tcb->tcpConnRemAddress_t, ifIndex, tcb->tcpConnLocalAddress_t) == 0)
            return 0;
    }
    return tcpPortBind(tcb);
}

tcpTcbT *lookup6_f(const uint8_t *ip, const uint8_t *tcp)
{
    const uint8_t *source = ip + 8;
    const uint8_t *destination = ip + 24;
    const uint32_t sourcePort = ipGet16(tcp);
    const uint32_t destinationPort = ipGet16(tcp + 2);
    const uint32_t bucket = tcpHashKey(lastWord_f(source), lastWord_f(destination), sourcePort, destinationPort);
    for (tcpTcbT *tcb = tcpHash_g[bucket]; tcb != nullptr; tcb = tcb->hashNext) {
        if (tcb->remAddrType == TCP_ADDR_IPV6 && tcb->tcpConnState != TCP_STATE_LISTEN &&
            tcb->tcpConnLocalPort == destinationPort && tcb->tcpConnRemPort == sourcePort &&
            std::memcmp(tcb->tcpConnRemAddress_t, source, 16) == 0 &&
            std::memcmp(tcb->tcpConnLocalAddress_t, destination, 16) == 0)
            return tcb;
    }
    if ((tcp[13] & TCP_SYN) == 0)
        return nullptr;
    for (tcpTcbT *tcb = tcpHash_g[tcpHashKey(0, 0, 0, destinationPort)]; tcb != nullptr; tcb = tcb->hashNext)
        if (tcb->remAddrType == TCP_ADDR_IPV6 && tcb->tcpConnState == TCP_STATE_LISTEN &&
            tcb->tcpConnLocalPort == destinationPort)
            return tcb;
    return nullptr;
}

}  // namespace

tcpTcbT *TCP_Open6(uint32_t localPort, uint32_t remotePort, const uint8_t *remoteAddress, uint32_t ifIndex,
                   uint32_t bufferSize, tcpDataCallbackT dataCallback, tcpReadyCallbackT readyCallback,
                   tcpStateCallbackT stateCallback, void *userData, uint32_t openFlags)
{
    TCP_TRACE(TCP_DEBUG_MAIN, STEM_MAIN_f, "TCP_Open6\r\n\tRemote Port.........%u\r\n\tLocal Port..........%u\r\n",
              remotePort, localPort);
    if ((openFlags & TCP_FLAG_MD5) != 0)
        return nullptr;
    tcpTcbT *tcb = tcpTcbAllocate();
    if (tcb == nullptr)
        return nullptr;
    tcb->localAddrType = TCP_ADDR_IPV6;
    tcb->remAddrType = TCP_ADDR_IPV6;
    tcb->tcpConnLocalPort = localPort & 0xFFFF;
    tcb->tcpConnRemPort = remotePort & 0xFFFF;
    tcb->ifIndex6 = ifIndex != 0 ? ifIndex : 0xffff;
    tcb->dataCallback = dataCallback;
    tcb->readyCallback = readyCallback;
    tcb->userData = userData;
    tcb->openFlags = openFlags;
    if (bufferSize == 0 || ((openFlags & TCP_FLAG_PACKET) == 0 && bufferSize > TCP_STREAM_BUFFER_MAX))
        bufferSize = TCP_STREAM_BUFFER_MAX;
    tcb->sendBufSize = bufferSize;
    tcb->rcvBufSize = bufferSize;
    const auto refuse = [tcb]() {
        tcb->stateCallback = nullptr;
        TCP_Deallocate_TCB(tcb);
        return nullptr;
    };
    if (remotePort == 0) {
        if (tcb->tcpConnLocalPort == 0)
            return refuse();
        tcb->openFlags |= TCP_FLAG_ANY_LOCAL;
        tcb->openFlags &= ~(TCP_FLAG_BOUND_LOCAL | TCP_FLAG_BOUND_REMOTE);
        for (const tcpTcbT *other : tcpTcbTable_g)
            if (other != nullptr && other != tcb && other->tcpConnState == TCP_STATE_LISTEN &&
                other->localAddrType == TCP_ADDR_IPV6 && other->tcpConnLocalPort == tcb->tcpConnLocalPort)
                return refuse();
        tcb->openKind = 1;
        tcpHashAdd(tcb);
        tcb->stateCallback = stateCallback;
        tcpStateSet(tcb, TCP_STATE_LISTEN);
        ++tcpMib_g.tcpPassiveOpens;
        --tcpMib_g.tcpMaxConn;
        return tcb;
    }
    std::memcpy(tcb->tcpConnRemAddress_t, remoteAddress, 16);
    if (((openFlags & TCP_FLAG_PACKET) == 0 && tcpRingsTake(tcb) == 0) || bind6_f(tcb) == 0)
        return refuse();
    tcpSendInit(tcb, bufferSize, bufferSize);
    tcb->stateCallback = stateCallback;
    tcpSynStart(tcb, bufferSize);
    return tcb;
}

void tcpInput6Init()
{
    tcpPktQueueFree(&input6_f);
    input6_f = {};
}

void tcpInput6Enqueue(switchPktT *packet)
{
    ipPktInfo(packet)->rxIpIndex = 0xffff;
    ipPktInfo(packet)->rxLogInt = 0;
    tcpPktQueueAppend(&input6_f, packet);
    tcpWork_g = tcpWork_g | TCP_WORK_INPUT6;
}

uint32_t tcpInput6Queued()
{
    return input6_f.count;
}

switchPktT *tcpInput6Take()
{
    switchPktT *packet = tcpPktQueueTake(&input6_f);
    if (input6_f.head != nullptr)
        tcpWork_g = tcpWork_g | TCP_WORK_INPUT6;
    return packet;
}

void TCP_Process_Packet6(switchPktT *packet)
{
    ++tcpMib_g.tcpInSegs;
    if (packet->nextBuffer != nullptr) {
        packet = tcpPktFlatten(packet);
        if (packet == nullptr)
            return;
    }
    const auto drop = [packet](bool counted) {
        if (counted)
            ++tcpMib_g.tcpInErrs;
        monoAppBufferChainFree(packet);
    };
    if (!lengthsSound_f(packet)) {
        drop(true);
        return;
    }
    uint8_t *ip = packet->data;
    uint8_t *tcp = ip + IPV6_HEADER_SIZE;
    const uint16_t received = ipGet16(tcp + 16);
    const uint16_t computed = ipv6Checksum(packet, 0, IPV6_NEXT_HEADER_TCP);
    if (received != computed) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_IN_f, "TCP_Process_Packet6: Checksum Failed\r\n\tRecieved: %u Calculated: %u\r\n",
                  received, computed);
        drop(true);
        return;
    }
    if (tcpBuffersAvailable() == 0) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_IN_f, "No free buffers, Dumping Pkt\r\n");
        drop(false);
        return;
    }
    const uint32_t ifIndex = ipPktInfo(packet)->rxIpIndex;
    const uint32_t addrIndex = ipPktInfo(packet)->rxLogInt;
    const bool self = ifIndex == 0xffff;
    const ipv6AddressEntryT *entry = self ? nullptr : ipv6AddressEntryGet(ifIndex, addrIndex);
    if (!self && (entry == nullptr || entry->type == IPV6_ADDRESS_TYPE_ANYCAST)) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_IN_f, entry == nullptr ? "Unable to find receiving IPv6 address\r\n"
                                                            : "Destination address is anycast address\r\n");
        drop(true);
        return;
    }
    tcpSegT seg{ip, tcp, ipGet16(ip + 4), true, ifIndex, addrIndex};
    tcpTcbT *tcb = lookup6_f(ip, tcp);
    if (tcb == nullptr) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_IN_f, "*** NO TCB ***\r\n");
        if (tcpBuffersAvailable() != 0)
            TCP_Reset6(nullptr, &seg);
        drop(false);
        return;
    }
    tcb->ifIndex6 = ipv6AddrTypeGet(ip + 24) == IPV6_ADDR_TYPE_LINK_LOCAL ? ifIndex : 0xffff;
    tcb->rxPacket = packet;
    if (tcb->tcpConnState == TCP_STATE_ESTABLISHED && (tcb->openFlags & TCP_FLAG_IDLE_TIMEOUT) != 0)
        tcpTimerStart(tcb, TCP_EV_DELETE, TCP_IDLE_TIMEOUT);
    int32_t result = 1;
    if (tcpSegmentOk(tcb, &seg) == 0) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_IN_f, "Acking invalid Pkt\r\n");
        if (!tcpChallenged(tcb, &seg, false) && tcpBuffersAvailable() != 0)
            TCP_Ackit6(tcb, &seg);
    } else if (tcpHeaderLength(tcp) > 20 && tcb->tcpConnState != TCP_STATE_LISTEN &&
               tcpOptionsProcess(tcb, &seg) != 0) {
        result = 1;
    } else {
        if ((tcb->openFlags & TCP_FLAG_KEEPALIVE) != 0 && tcb->tcpConnState == TCP_STATE_ESTABLISHED) {
            if (tcb->keepaliveProbes == 0)
                tcpTimerStart(tcb, TCP_EV_KEEPALIVE, tcb->keepaliveInterval * TCP_TICKS_PER_SECOND);
            else
                tcb->keepaliveProbes = 0;
        }
        result = tcpStateHandle(tcb, &seg);
    }
    if (result != 2 && tcpTcbValid(tcb) && tcb->rxPacket != nullptr) {
        monoAppBufferChainFree(tcb->rxPacket);
        tcb->rxPacket = nullptr;
    }
}

void TCP_Reset6(const tcpTcbT *tcb, const tcpSegT *seg)
{
    TCP_TRACE(TCP_DEBUG_MAIN, STEM_MAIN_f, "TCP_Reset6\r\n");
    const uint8_t *tcp = seg->tcp;
    if ((tcp[13] & TCP_RST) != 0)
        return;
    reply6T reply{seg->ip + 24, seg->ip + 8, ipGet16(tcp + 2), ipGet16(tcp), 0, 0, 0, seg->ifIndex, TCP_RST};
    if ((tcp[13] & TCP_ACK) != 0) {
        reply.seq = ipGet32(tcp + 8);
    } else {
        reply.ack = ipGet32(tcp + 4) + tcpSegSeqLength(seg);
        reply.flags = TCP_RST | TCP_ACK;
    }
    reply_f(tcb, reply);
}

void TCP_Ackit6(tcpTcbT *tcb, const tcpSegT *seg)
{
    TCP_TRACE(TCP_DEBUG_MAIN, STEM_MAIN_f, "TCP_Ackit6\r\n");
    const uint8_t *tcp = seg->tcp;
    if ((tcp[13] & TCP_RST) != 0)
        return;
    reply_f(tcb, {seg->ip + 24, seg->ip + 8, ipGet16(tcp + 2), ipGet16(tcp), tcb->sndNxt, tcb->rcvNxt,
                  tcpReceiveWindow(tcb), tcb->ifIndex6, TCP_ACK});
}

void tcpSendReset6(const tcpTcbT *tcb)
{
    reply_f(tcb, {tcb->tcpConnLocalAddress_t, tcb->tcpConnRemAddress_t, tcb->tcpConnLocalPort, tcb->tcpConnRemPort,
                  tcb->sndNxt, 0, 0, tcb->ifIndex6, TCP_RST});
}

void tcpSendAck6(tcpTcbT *tcb)
{
    reply_f(tcb, {tcb->tcpConnLocalAddress_t, tcb->tcpConnRemAddress_t, tcb->tcpConnLocalPort, tcb->tcpConnRemPort,
                  tcb->sndNxt, tcb->rcvNxt, tcpReceiveWindow(tcb), tcb->ifIndex6, TCP_ACK});
}

int32_t tcpSegmentSend6(tcpTcbT *tcb, uint32_t retransmission)
{
    const ipv6AddressEntryT *entry = sourceEntry_f(tcb->tcpConnLocalAddress_t, tcb->ifIndex6);
    const bool self = toSelf_f(tcb->tcpConnRemAddress_t);
    uint32_t length = 0;
    switchPktT *packet = tcpSegmentBuild(tcb, retransmission, IPV6_HEADER_SIZE, &length);
    if (packet == nullptr)
        return -1;
    if (entry == nullptr && !self) {
        TCP_TRACE(TCP_DEBUG_OUT, "tcpout", "\r\nNo interface for address: %I6\r\n", tcb->tcpConnLocalAddress_t);
        monoAppBufferChainFree(packet);
        return -1;
    }
    uint8_t *ip = packet->data;
    ipv6HeaderBuild(ip, packet->length - IPV6_HEADER_SIZE, tcb->tcpConnRemAddress_t, tcb->tcpConnLocalAddress_t,
                    IPV6_NEXT_HEADER_TCP, 0, 0);
    ipPut16(ip + IPV6_HEADER_SIZE + 16, ipv6Checksum(packet, 0, IPV6_NEXT_HEADER_TCP));
    if (self)
        tcpInput6Enqueue(packet);
    else
        ipv6PacketOutput(packet, entry, tcb->tcpConnRemAddress_t);
    return 1;
}
