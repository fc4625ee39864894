// The answers input makes without a segment of the send state: RST to a
// segment no connection takes, ACK to a segment outside the window, RST of
// an aborted connection, the challenge ACK; and the receive window advertised.
#include <algorithm>

#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "tcpint.h"

namespace {

constexpr uint32_t ROOM_f = 128;

struct replyT {
    uint32_t source;
    uint32_t destination;
    uint32_t sourcePort;
    uint32_t destinationPort;
    uint32_t seq;
    uint32_t ack;
    uint8_t flags;
    uint32_t window;
    uint32_t tos;
};

// Builds and sends a 20-byte reply, signed when the TCB signs its segments.
void send_f(const tcpTcbT *tcb, const replyT &reply)
{
    switchPktT *packet = ipPktNew(ROOM_f);
    if (packet == nullptr)
        return;
    uint8_t *ip = packet->data;
    uint8_t *tcp = ip + 20;
    ipPut16(tcp, reply.sourcePort);
    ipPut16(tcp + 2, reply.destinationPort);
    ipPut32(tcp + 4, reply.seq);
    ipPut32(tcp + 8, reply.ack);
    tcp[12] = 5 << 4;
    tcp[13] = reply.flags;
    ipPut16(tcp + 14, std::min<uint32_t>(reply.window, 0xFFFF));
    ipPut32(tcp + 16, 0);
    ipHeaderBuild(ip, 40, IP_PROTOCOL_TCP, reply.source, reply.destination, reply.tos, 0);
    packet->length = 40;
    packet->totalLength = 40;
    ipPktInfo(packet)->priority = tcb != nullptr ? tcb->priority & 0xFFFF : 2;
    tcpSegmentFinish(tcb, packet);
    ipPktOutputIntSet(packet, reply.source);
    tcpTraceSegmentOut(tcb, tcp, 0);
    ++tcpMib_g.tcpOutSegs;
    if ((reply.flags & TCP_RST) != 0)
        ++tcpMib_g.tcpOutRsts;
    tcpSegmentDeliver(packet, reply.destination);
}

// A reply from a TCB's own addresses and ports, seq sndNxt.
replyT ownReply_f(const tcpTcbT *tcb, uint8_t flags)
{
    replyT reply{};
    reply.source = tcb->tcpConnLocalAddress;
    reply.destination = tcb->tcpConnRemAddress;
    reply.sourcePort = tcb->tcpConnLocalPort;
    reply.destinationPort = tcb->tcpConnRemPort;
    reply.seq = tcb->sndNxt;
    reply.flags = flags;
    reply.tos = (tcb->openFlags & TCP_FLAG_PRECEDENCE) != 0 ? 0xc0 : 0;
    return reply;
}

}  // namespace

void TCP_Reset(const tcpTcbT *tcb, const tcpSegT *seg)
{
    if (seg->six) {
        TCP_Reset6(tcb, seg);
        return;
    }
    const uint8_t *ip = seg->ip;
    const uint8_t *tcp = seg->tcp;
    if ((tcp[13] & TCP_RST) != 0)
        return;
    replyT reply{};
    reply.source = ipGet32(ip + 16);
    reply.destination = ipGet32(ip + 12);
    reply.sourcePort = ipGet16(tcp + 2);
    reply.destinationPort = ipGet16(tcp);
    if ((tcp[13] & TCP_ACK) != 0) {
        reply.seq = ipGet32(tcp + 8);
        reply.flags = TCP_RST;
    } else {
        reply.seq = 0;
        reply.ack = ipGet32(tcp + 4) + tcpSegSeqLength(seg);
        reply.flags = TCP_RST | TCP_ACK;
    }
    // The MD5 option goes only on answers made with a TCB that signs.
    send_f(tcb, reply);
}

void TCP_Ackit(tcpTcbT *tcb, const tcpSegT *seg)
{
    if (seg->six) {
        TCP_Ackit6(tcb, seg);
        return;
    }
    const uint8_t *ip = seg->ip;
    const uint8_t *tcp = seg->tcp;
    TCP_TRACE(TCP_DEBUG_MAIN, "tcpmain", "TCP_Ackit\r\n");
    const uint8_t flags = tcp[13];
    if ((flags & TCP_RST) != 0)
        return;
    const bool keepaliveProbe = (flags & TCP_ACK) != 0 && tcb->tcpConnState == TCP_STATE_ESTABLISHED &&
                                ipGet32(tcp + 4) == tcb->rcvNxt - 1;
    if (tcpSegSeqLength(seg) == 0 && !keepaliveProbe)
        return;
    replyT reply{};
    reply.source = ipGet32(ip + 16);
    reply.destination = ipGet32(ip + 12);
    reply.sourcePort = ipGet16(tcp + 2);
    reply.destinationPort = ipGet16(tcp);
    reply.seq = tcb->sndNxt;
    reply.ack = tcb->rcvNxt;
    reply.flags = TCP_ACK;
    reply.window = tcpReceiveWindow(tcb);
    reply.tos = (tcb->openFlags & TCP_FLAG_PRECEDENCE) != 0 ? 0xc0 : 0;
    send_f(tcb, reply);
}

void tcpSendReset(const tcpTcbT *tcb)
{
    if (tcb->remAddrType != TCP_ADDR_IPV4) {
        tcpSendReset6(tcb);
        return;
    }
    send_f(tcb, ownReply_f(tcb, TCP_RST));
}

void tcpSendAck(tcpTcbT *tcb)
{
    if (tcb->remAddrType != TCP_ADDR_IPV4) {
        tcpSendAck6(tcb);
        return;
    }
    replyT reply = ownReply_f(tcb, TCP_ACK);
    reply.ack = tcb->rcvNxt;
    reply.window = tcpReceiveWindow(tcb);
    send_f(tcb, reply);
}

uint32_t tcpReceiveWindowStep(const tcpTcbT *tcb)
{
    return std::max<uint32_t>(1, std::min<uint32_t>(tcb->rcvMss, tcb->rcvBufSize / 2));
}

uint32_t tcpReceiveWindowOffer(const tcpTcbT *tcb)
{
    const uint32_t space = tcb->rcvBufSize > tcb->rcvCount ? tcb->rcvBufSize - tcb->rcvCount : 0;
    const int32_t advertised = static_cast<int32_t>(tcb->rcvAdvEdge - tcb->rcvNxt);
    const uint32_t kept = advertised > 0 ? static_cast<uint32_t>(advertised) : 0;
    uint32_t window = std::max(space, kept);
    // Silly-window avoidance once synchronized: the right edge moves only
    // by a step, so a slow reader never offers a sliver at a time; the step
    // is measured on the window a header can carry, so a buffer larger than
    // that never moves the edge by less at the cap.
    if (tcb->tcpConnState >= TCP_STATE_ESTABLISHED &&
        std::min(space, TCP_WINDOW_MAX) < kept + tcpReceiveWindowStep(tcb))
        window = kept;
    return std::min(window, TCP_WINDOW_MAX);
}

uint32_t tcpReceiveWindow(tcpTcbT *tcb)
{
    const uint32_t window = tcpReceiveWindowOffer(tcb);
    tcb->rcvAdvEdge = tcb->rcvNxt + window;
    return window;
}
