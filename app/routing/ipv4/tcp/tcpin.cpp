// Received IPv4 segments: the input queue, the checks of a segment (its
// lengths, checksum and options), the look-up of its connection or
// listener, the window acceptability test, and the hand-over to the
// handler of the TCB's state.
#include <algorithm>
#include <cstring>

#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "log.h"
#include "tcpint.h"

namespace {

constexpr const char *STEM_f = "tcpin";
// The longest chained segment that is copied into one buffer.
constexpr uint32_t CHAIN_MAX_f = 1688;
constexpr uint32_t ROOM_f = 128;
// The smallest send MSS a peer's option may set: the data of a 576-byte
// datagram, which every IPv4 host reassembles and which our segments (never
// sent with DF) reach it as. A smaller one would only multiply the segments,
// and the pool buffers each holds, that the same data costs.
constexpr uint32_t MSS_FLOOR_f = 536;

tcpPktQueueT input_f{};

uint32_t seqOf_f(const uint8_t *tcp)
{
    return ipGet32(tcp + 4);
}

}  // namespace

switchPktT *tcpPktFlatten(switchPktT *packet)
{
    TCP_TRACE(TCP_DEBUG_IN, STEM_f, "RCVD chained buffers ??\r\n");
    ++tcpDebugCounters_g.chained;
    const uint32_t total = tcpPktChainLength(packet);
    switchPktT *flat = total <= CHAIN_MAX_f ? ipPktNew(ROOM_f) : nullptr;
    if (flat == nullptr) {
        ++tcpMib_g.tcpInErrs;
        monoAppBufferChainFree(packet);
        return nullptr;
    }
    uint32_t at = 0;
    for (const switchPktT *piece = packet; piece != nullptr; piece = piece->nextBuffer) {
        std::memcpy(flat->data + at, piece->data, piece->length);
        at += piece->length;
    }
    *ipPktInfo(flat) = *ipPktInfo(packet);
    ipPktInfo(flat)->priority = 2;
    flat->length = static_cast<uint16_t>(total);
    flat->totalLength = total;
    monoAppBufferChainFree(packet);
    return flat;
}

namespace {

// The lengths of the datagram hold together: an IP header of at least 20
// bytes inside the total length, which the buffer holds; at least a TCP
// header after it; a data offset of 5 or more that stays inside the payload.
bool lengthsSound_f(const switchPktT *packet)
{
    if (packet->length < 20)
        return false;
    const uint8_t *ip = packet->data;
    const uint32_t ipHeader = tcpIpHeaderLength(ip);
    const uint32_t total = tcpIpTotalLength(ip);
    if (ipHeader < 20 || total > packet->length || total < ipHeader + 20)
        return false;
    const uint32_t offset = ip[ipHeader + 12] >> 4;
    return offset >= 5 && offset * 4 <= total - ipHeader;
}

// The peer's MSS option (the option bytes, length inside the header): a
// value of 1, 2 or 4 bytes by its length, any other length ignored; below
// the floor it is raised to it, and the send MSS never exceeds our own.
void mssTake_f(tcpTcbT *tcb, const uint8_t *option, uint32_t length)
{
    uint32_t value = 0;
    if (length == 3)
        value = option[2];
    else if (length == 4)
        value = ipGet16(option + 2);
    else if (length == 6)
        value = ipGet32(option + 2);
    else {
        TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Invalid MSS option length\r\n");
        return;
    }
    if (value < MSS_FLOOR_f) {
        TCP_TRACE(TCP_DEBUG_MAIN, "tcpmain", "tcbId:%y Received mss (%u) too small - using %u\r\n", tcb->tcbId,
                  value, MSS_FLOOR_f);
        value = MSS_FLOOR_f;
    }
    TCP_TRACE(TCP_DEBUG_MAIN, "tcpmain", "tcbId:%y The mss recieved:%u ours:%u\r\n", tcb->tcbId, value, tcb->sndMss);
    value = std::min<uint32_t>(value, 0xFFFF);
    tcb->sndMss = static_cast<uint16_t>(tcb->sndMss != 0 ? std::min<uint32_t>(value, tcb->sndMss) : value);
}

tcpTcbT *scan_f(uint32_t bucket, uint32_t flagsWanted, uint32_t flagsMask, uint32_t localPort, uint32_t remotePort,
                uint32_t localAddress, uint32_t remoteAddress, uint32_t match)
{
    for (tcpTcbT *tcb = tcpHash_g[bucket & 0xFF]; tcb != nullptr; tcb = tcb->hashNext) {
        if (tcb->remAddrType != TCP_ADDR_IPV4 || tcb->tcpConnLocalPort != localPort)
            continue;
        const bool listener = tcb->tcpConnState == TCP_STATE_LISTEN;
        if (match == 0) {
            if (listener || tcb->tcpConnRemPort != remotePort || tcb->tcpConnRemAddress != remoteAddress ||
                tcb->tcpConnLocalAddress != localAddress)
                continue;
            return tcb;
        }
        if (!listener || (tcb->openFlags & flagsMask) != flagsWanted)
            continue;
        if ((flagsWanted & TCP_FLAG_BOUND_LOCAL) != 0 && tcb->tcpConnLocalAddress != localAddress)
            continue;
        if ((flagsWanted & TCP_FLAG_BOUND_REMOTE) != 0 && tcb->tcpConnRemAddress != remoteAddress)
            continue;
        return tcb;
    }
    return nullptr;
}

}  // namespace

uint32_t tcpIpHeaderLength(const uint8_t *ip)
{
    return static_cast<uint32_t>(ip[0] & 0x0F) * 4;
}

uint32_t tcpIpTotalLength(const uint8_t *ip)
{
    return ipGet16(ip + 2);
}

uint32_t tcpHeaderLength(const uint8_t *tcp)
{
    return static_cast<uint32_t>(tcp[12] >> 4) * 4;
}

uint32_t tcpDataLength(const uint8_t *ip, const uint8_t *tcp)
{
    const uint32_t used = tcpIpHeaderLength(ip) + tcpHeaderLength(tcp);
    const uint32_t total = tcpIpTotalLength(ip);
    return total > used ? total - used : 0;
}

uint32_t tcpSegDataLength(const tcpSegT *seg)
{
    const uint32_t header = tcpHeaderLength(seg->tcp);
    return seg->length > header ? seg->length - header : 0;
}

uint32_t tcpSegSeqLength(const tcpSegT *seg)
{
    const uint8_t flags = seg->tcp[13];
    return tcpSegDataLength(seg) + ((flags & TCP_SYN) != 0 ? 1 : 0) + ((flags & TCP_FIN) != 0 ? 1 : 0);
}

void tcpSegDataCut(tcpSegT *seg)
{
    seg->length = tcpHeaderLength(seg->tcp);
    if (seg->six)
        ipPut16(seg->ip + 4, seg->length);
    else
        ipPut16(seg->ip + 2, tcpIpHeaderLength(seg->ip) + seg->length);
}

uint16_t tcpChecksum(const uint8_t *ip)
{
    const uint32_t ipHeader = tcpIpHeaderLength(ip);
    const uint32_t length = tcpIpTotalLength(ip) - ipHeader;
    uint8_t pseudo[12];
    std::memcpy(pseudo, ip + 12, 8);
    pseudo[8] = 0;
    pseudo[9] = ip[9];
    ipPut16(pseudo + 10, length);
    uint32_t sum = ipChecksumAdd(0, pseudo, sizeof pseudo);
    sum = ipChecksumAdd(sum, ip + ipHeader, length);
    return static_cast<uint16_t>(~sum);
}

void tcpInputInit()
{
    while (switchPktT *packet = tcpPktQueueTake(&input_f))
        monoAppBufferChainFree(packet);
    input_f = {};
}

void tcpInputEnqueue(switchPktT *packet)
{
    tcpPktQueueAppend(&input_f, packet);
    tcpWork_g = tcpWork_g | TCP_WORK_INPUT4;
}

uint32_t tcpInputQueued()
{
    return input_f.count;
}

switchPktT *tcpInputTake()
{
    switchPktT *packet = tcpPktQueueTake(&input_f);
    if (input_f.head != nullptr)
        tcpWork_g = tcpWork_g | TCP_WORK_INPUT4;
    return packet;
}

tcpTcbT *tcpTcbLookup(const uint8_t *ip, const uint8_t *tcp, uint32_t *accept)
{
    const uint32_t source = ipGet32(ip + 12);
    const uint32_t destination = ipGet32(ip + 16);
    const uint32_t sourcePort = ipGet16(tcp);
    const uint32_t destinationPort = ipGet16(tcp + 2);
    const uint32_t syn = (tcp[13] & TCP_SYN) != 0 ? 1 : 0;
    constexpr uint32_t BOUND = TCP_FLAG_BOUND_LOCAL | TCP_FLAG_BOUND_REMOTE | TCP_FLAG_ANY_LOCAL;
    *accept = 1;
    tcpTcbT *tcb = scan_f(tcpHashKey(source, destination, sourcePort, destinationPort), 0, 0, destinationPort,
                          sourcePort, destination, source, 0);
    if (tcb != nullptr)
        return tcb;
    *accept = syn;
    tcb = scan_f(tcpHashKey(source, destination, 0, destinationPort), TCP_FLAG_BOUND_LOCAL | TCP_FLAG_BOUND_REMOTE,
                 BOUND, destinationPort, sourcePort, destination, source, 1);
    if (tcb != nullptr)
        return tcb;
    tcb = scan_f(tcpHashKey(destination, 0, 0, destinationPort), TCP_FLAG_BOUND_LOCAL, BOUND, destinationPort,
                 sourcePort, destination, source, 1);
    if (tcb != nullptr)
        return tcb;
    tcb = scan_f(tcpHashKey(source, 0, 0, destinationPort), TCP_FLAG_ANY_LOCAL | TCP_FLAG_BOUND_REMOTE, BOUND,
                 destinationPort, sourcePort, destination, source, 1);
    if (tcb != nullptr)
        return tcb;
    *accept = 1;
    return scan_f(tcpHashKey(0, 0, 0, destinationPort), TCP_FLAG_ANY_LOCAL, BOUND, destinationPort, sourcePort,
                  destination, source, 1);
}

uint32_t tcpSegmentOk(tcpTcbT *tcb, tcpSegT *seg)
{
    uint8_t *tcp = seg->tcp;
    if (tcb->tcpConnState < TCP_STATE_SYN_RECEIVED) {
        tcb->keepaliveProbes = 0;
        return 1;
    }
    const uint32_t length = tcpSegSeqLength(seg);
    int32_t window = static_cast<int32_t>(tcpReceiveWindowOffer(tcb));
    // Over IPv6 the free buffer space is the window, without the silly-window rule.
    if (seg->six)
        window = static_cast<int32_t>(tcb->rcvBufSize - tcb->rcvCount);
    const uint32_t win = window > 0 ? static_cast<uint32_t>(window) : 0;
    const uint32_t seq = seqOf_f(tcp);
    if (win == 0 && length == 0)
        return seq == tcb->rcvNxt ? 1 : 0;
    if ((tcp[13] & TCP_URG) != 0) {
        const uint32_t end = seq + ipGet16(tcp + 18);
        if (tcb->urgentPending == 0 || tcpSeqGt(end, tcb->rcvUrgentSeq))
            tcb->rcvUrgentSeq = end;
        if (tcpSeqGe(tcb->rcvUrgentSeq, tcb->rcvNxt))
            tcb->urgentPending = 1;
    }
    const auto inWindow = [&](uint32_t s) { return tcpSeqLe(tcb->rcvNxt, s) && tcpSeqLe(s, tcb->rcvNxt + win - 1); };
    uint32_t ok = inWindow(seq) ? 1 : 0;
    if (length > 0 && ok == 0 && inWindow(seq + length - 1))
        ok = 1;
    if (win == 0 && length > 0) {
        // No room: the data goes; over IPv4 the acknowledgement may still count.
        tcpSegDataCut(seg);
        tcp[13] &= static_cast<uint8_t>(~TCP_FIN);
        if (!seg->six)
            ok = (tcp[13] & TCP_ACK) != 0 && tcpSeqGt(ipGet32(tcp + 8), tcb->sndUna) ? 1 : 0;
    }
    return ok;
}

uint32_t tcpOptionsProcess(tcpTcbT *tcb, const tcpSegT *seg)
{
    const uint8_t *tcp = seg->tcp;
    // An MD5 option never authenticates over IPv6: it has no IPv4 header.
    const uint8_t *ip = seg->six ? nullptr : seg->ip;
    const uint32_t end = tcpHeaderLength(tcp);
    uint32_t at = 20;
    bool md5Seen = false;
    bool failed = false;
    while (at < end && !failed) {
        const uint8_t kind = tcp[at];
        if (kind == 0)
            break;
        if (kind == 1) {
            ++at;
            continue;
        }
        // Every other option has a length byte and stays inside the header;
        // one that does not ends the walk, and the options after it are
        // ignored, the segment itself being taken.
        const uint32_t length = at + 1 < end ? tcp[at + 1] : 0;
        if (length < 2 || at + length > end) {
            TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Invalid [unknown] option length\r\n");
            break;
        }
        if (kind == 2 && (tcp[13] & TCP_SYN) != 0) {
            mssTake_f(tcb, tcp + at, length);
        } else if (kind == 19) {
            md5Seen = true;
            if (tcpMd5OptionCheck(tcb, tcp, ip, tcp + at, 1) == 0) {
                TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Packet did not authenticate\r\n");
                failed = true;
            }
        } else if (kind != 2) {
            TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Option not understood\r\n");
        }
        // Each option is skipped by its own length: peers put others after MD5.
        at += length;
    }
    if (!failed && (tcb->openFlags & TCP_FLAG_MD5) != 0 && !md5Seen) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_f, "MD5 option required but not seen in segment\r\n");
        failed = true;
    }
    if (!failed)
        return 0;
    TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Could not authenticate, Dumping Pkt\r\n");
    if (!seg->six)
        logMessageGenerate(STEM_f, __LINE__, TCP_MODULE_ID, 11, 2, 5, "TCP", 0, 0,
                           "Failed to authenticate MD5 digest in segment from %I", ipGet32(seg->ip + 12), 0);
    ++tcpMib_g.tcpInErrs;
    return 1;
}

void tcpInput(switchPktT *packet)
{
    ++tcpMib_g.tcpInSegs;
    if (packet->nextBuffer != nullptr) {
        packet = tcpPktFlatten(packet);
        if (packet == nullptr)
            return;
    }
    if (!lengthsSound_f(packet)) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Malformed segment lengths, Dumping Pkt\r\n");
        ++tcpMib_g.tcpInErrs;
        monoAppBufferChainFree(packet);
        return;
    }
    uint8_t *ip = packet->data;
    uint8_t *tcp = ip + tcpIpHeaderLength(ip);
    tcpSegT seg{ip, tcp, tcpIpTotalLength(ip) - tcpIpHeaderLength(ip), false, 0, 0};
    if (tcpChecksum(ip) != 0) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Dropping Pkt due to chcksum Failure\r\n");
        ++tcpMib_g.tcpInErrs;
        monoAppBufferChainFree(packet);
        return;
    }
    if (tcpBuffersAvailable() == 0) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_f, "No free buffers, Dumping Pkt\r\n");
        monoAppBufferChainFree(packet);
        return;
    }
    uint32_t accept = 0;
    tcpTcbT *tcb = tcpTcbLookup(ip, tcp, &accept);
    tcpTraceSegmentIn(ip, tcp, tcb, tcpDataLength(ip, tcp));
    if (tcb == nullptr || accept == 0) {
        // A listener refuses a segment without SYN: with a RST when it has ACK.
        const bool silent = tcb != nullptr && tcpListenDrops(&seg);
        if (!silent && tcpBuffersAvailable() != 0)
            TCP_Reset(tcb, &seg);
        TCP_TRACE(TCP_DEBUG_IN, STEM_f, "No tcb reset + Dumping Pkt\r\n");
        monoAppBufferChainFree(packet);
        return;
    }
    const uint32_t ok = tcpSegmentOk(tcb, &seg);
    const bool listener = tcb->tcpConnState == TCP_STATE_LISTEN;
    // A signing TCB checks every segment: one without options lacks the signature.
    const bool options = tcpHeaderLength(tcp) > 20 || (tcb->openFlags & TCP_FLAG_MD5) != 0;
    if (options && (!listener || (tcb->openFlags & TCP_FLAG_RAW_INPUT) != 0) && tcpOptionsProcess(tcb, &seg) != 0) {
        monoAppBufferChainFree(packet);
        return;
    }
    tcb->rxPacket = packet;
    if (tcb->tcpConnState == TCP_STATE_ESTABLISHED && (tcb->openFlags & TCP_FLAG_IDLE_TIMEOUT) != 0)
        tcpTimerStart(tcb, TCP_EV_DELETE, TCP_IDLE_TIMEOUT);
    if (ok != 0 && (tcb->openFlags & TCP_FLAG_KEEPALIVE) != 0 && tcb->tcpConnState == TCP_STATE_ESTABLISHED) {
        if (tcb->keepaliveProbes == 0)
            tcpTimerStart(tcb, TCP_EV_KEEPALIVE, tcb->keepaliveInterval * TCP_TICKS_PER_SECOND);
        else
            tcb->keepaliveProbes = 0;
    }
    int32_t result = 1;
    if ((tcb->openFlags & TCP_FLAG_RAW_INPUT) != 0) {
        if (tcb->dataCallback != nullptr)
            tcb->dataCallback(tcb);
    } else if (ok == 0) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Acking invalid Pkt\r\n");
        if (!tcpChallenged(tcb, &seg, false) && tcpBuffersAvailable() != 0)
            TCP_Ackit(tcb, &seg);
    } else {
        result = tcpStateHandle(tcb, &seg);
    }
    if (result != 2 && tcpTcbValid(tcb) && tcb->rxPacket != nullptr) {
        monoAppBufferChainFree(tcb->rxPacket);
        tcb->rxPacket = nullptr;
    }
}
