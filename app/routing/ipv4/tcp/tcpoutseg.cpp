// Building IPv4 segments from the send ring (stream users) or the send
// packet queue (packet users and SSL), the TCP header and its send-state
// step, delivery to our own input or to IP output, urgent send entries and
// the packet queues.
#include <algorithm>
#include <array>
#include <cstring>

#include "ipglocal.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgsrcaddr.h"
#include "log.h"
#include "tcpint.h"

namespace {

constexpr const char *STEM_f = "tcpout";
// Room in front of the IPv4 header of a segment we build.
constexpr uint32_t HEADER_ROOM_f = 128;
constexpr uint32_t URGENT_ENTRIES_f = 100;

}  // namespace

struct tcpUrgentEntryT {
    uint32_t sequence;
    uint32_t length;
    tcpUrgentEntryT *next;
};

namespace {

std::array<tcpUrgentEntryT, URGENT_ENTRIES_f> urgentStore_f;
tcpUrgentEntryT *urgentFree_f = nullptr;

bool finAt_f(const tcpTcbT *tcb, uint32_t seq, uint32_t length)
{
    return (tcb->connFlags & TCP_CONN_FIN_TO_SEND) != 0 && seq + length == tcb->finSeq;
}

// Stream data of the next segment: offset from sndUna and length.
void streamSelect_f(const tcpTcbT *tcb, uint32_t retransmission, uint32_t *offset, uint32_t *length)
{
    uint32_t off = 0;
    uint32_t len = 0;
    if (retransmission != 0 || (tcb->sendCode & TCP_SYN) != 0) {
        len = std::min<uint32_t>(tcb->sendCount, tcb->sndMss);
    } else {
        off = tcb->sndNxt - tcb->sndUna;
        len = off < tcb->sendCount ? std::min<uint32_t>(tcb->sendCount - off, tcb->sndMss) : 0;
        if (off < tcb->sendCount && tcb->outputState != TCP_OUT_PERSIST) {
            const uint32_t room = tcb->sndWnd > off ? tcb->sndWnd - off : 0;
            len = std::min(len, room);
        }
    }
    if (tcb->outputState == TCP_OUT_PERSIST)
        len = std::min<uint32_t>(len, 1);
    *offset = off;
    *length = len;
}

// Packet-mode data: the queued packet (a chain of buffers) holding the
// offset, where in it the segment starts, and how many of its bytes go;
// a segment never spans two queued packets.
const switchPktT *packetSelect_f(const tcpTcbT *tcb, uint32_t retransmission, uint32_t *within, uint32_t *length)
{
    const switchPktT *packet = tcb->sendQueue.head;
    *within = 0;
    *length = 0;
    if (packet == nullptr)
        return nullptr;
    uint32_t skip = 0;
    uint32_t off = 0;
    if (retransmission == 0 && (tcb->sendCode & TCP_SYN) == 0) {
        off = tcb->sndNxt - tcb->sndUna;
        while (packet != nullptr && off >= tcpPktChainLength(packet)) {
            off -= tcpPktChainLength(packet);
            skip += tcpPktChainLength(packet);
            packet = packet->next;
        }
        if (packet == nullptr)
            return nullptr;
    }
    uint32_t available = tcpPktChainLength(packet) - off;
    const uint32_t start = skip + off;
    const uint32_t room = tcb->sndWnd > start ? tcb->sndWnd - start : 0;
    if (tcb->outputState == TCP_OUT_PERSIST)
        available = std::min<uint32_t>(available, 1);
    else if (retransmission == 0)
        available = std::min(available, room);
    *length = std::min<uint32_t>(available, tcb->sndMss);
    *within = off;
    return packet;
}

// Copies n bytes of a chain from an offset.
void chainCopy_f(const switchPktT *chain, uint32_t offset, uint8_t *to, uint32_t n)
{
    for (; chain != nullptr && n > 0; chain = chain->nextBuffer) {
        if (offset >= chain->length) {
            offset -= chain->length;
            continue;
        }
        const uint32_t part = std::min<uint32_t>(n, chain->length - offset);
        std::memcpy(to, chain->data + offset, part);
        to += part;
        n -= part;
        offset = 0;
    }
}

}  // namespace

uint32_t tcpUnsentCount(const tcpTcbT *tcb)
{
    // Nothing new follows a SYN in flight: data and FIN wait for its ACK.
    if ((tcb->sendCode & TCP_SYN) != 0 && tcb->sndNxt != tcb->sndUna)
        return 0;
    uint32_t unsent = tcb->sndUna + tcb->sendCount - tcb->sndNxt;
    if ((tcb->sendCode & TCP_SYN) != 0)
        ++unsent;
    if ((tcb->connFlags & TCP_CONN_FIN_TO_SEND) != 0)
        ++unsent;
    return static_cast<int32_t>(unsent) > 0 ? unsent : 0;
}

uint32_t tcpHeaderFill(uint8_t *header, tcpTcbT *tcb, uint32_t retransmission, uint32_t length)
{
    ipPut16(header, tcb->tcpConnLocalPort);
    ipPut16(header + 2, tcb->tcpConnRemPort);
    // New data starts at sndNxt (the stream and packet selections take their
    // offset from it), a retransmission at sndUna.
    uint32_t seq = retransmission != 0 ? tcb->sndUna : tcb->sndNxt;
    const bool synHere = (tcb->sendCode & TCP_SYN) != 0 && seq == tcb->sndUna;
    const bool fin = finAt_f(tcb, seq + (synHere ? 1 : 0), length);
    if (fin)
        tcb->sendCode |= TCP_FIN;
    uint8_t flags = tcb->sendCode & TCP_URG;
    if (synHere)
        flags |= TCP_SYN;
    if (fin)
        flags |= TCP_FIN;
    if (length > 0)
        flags |= TCP_PSH;
    if ((tcb->connFlags & TCP_CONN_FIRST_SEND) == 0)
        flags |= TCP_ACK;
    uint32_t headerLength = 20;
    if ((flags & TCP_SYN) != 0) {
        header[20] = 2;
        header[21] = 4;
        // Our own MSS, not the peer's that the send MSS may have taken.
        ipPut16(header + 22, tcb->rcvMss);
        headerLength = 24;
    }
    ipPut32(header + 8, (flags & TCP_ACK) != 0 ? tcb->rcvNxt : 0);
    header[12] = static_cast<uint8_t>(headerLength / 4 << 4);
    header[13] = flags;
    ipPut16(header + 14, std::min<uint32_t>(tcpReceiveWindow(tcb), 0xFFFF));
    ipPut16(header + 16, 0);
    ipPut16(header + 18, (flags & TCP_URG) != 0 && length > 0 ? length - 1 : 0);
    tcb->connFlags &= static_cast<uint16_t>(~TCP_CONN_OUTPUT);
    const uint32_t sequenceLength = length + ((flags & TCP_SYN) != 0 ? 1 : 0) + (fin ? 1 : 0);
    if (retransmission != 0) {
        if (tcpSeqGt(tcb->sndUna + sequenceLength, tcb->sndNxt))
            tcb->sndNxt = tcb->sndUna + sequenceLength;
        ++tcpMib_g.tcpRetransSegs;
    } else {
        if ((tcb->connFlags & TCP_CONN_KEEPALIVE_DUE) != 0) {
            tcb->connFlags &= static_cast<uint16_t>(~TCP_CONN_KEEPALIVE_DUE);
            if (sequenceLength == 0) {
                seq = tcb->sndNxt - 1;
                TCP_TRACE(TCP_DEBUG_OUT, STEM_f, "Sending KeepAlive\r\n");
            }
        }
        tcb->sndNxt += sequenceLength;
    }
    ipPut32(header + 4, seq);
    ++tcpMib_g.tcpOutSegs;
    if (tcb->tcpConnState == TCP_STATE_TIME_WAIT)
        tcpTimeWaitStart(tcb);
    return headerLength;
}

void tcpLoopbackDeliver(switchPktT *packet)
{
    ipPktInfo(packet)->rxIpIndex = 0xffe;
    ipPktInfo(packet)->rxLogInt = 0;
    ipInDeliversAdd();
    tcpInputEnqueue(packet);
}

void tcpSegmentDeliver(switchPktT *packet, uint32_t destination)
{
    if (ipAddressIsOwn(destination) != 0 || (destination & IP_LOOPBACK_BITS) == IP_LOOPBACK_BITS) {
        TCP_TRACE(TCP_DEBUG_OUT, STEM_f, "Sending To Self\r\n");
        tcpLoopbackDeliver(packet);
        return;
    }
    ipPacketOutput(packet, destination);
}

switchPktT *tcpSegmentBuild(tcpTcbT *tcb, uint32_t retransmission, uint32_t ipHeaderLength, uint32_t *dataLength)
{
    if (tcb->tcpConnState == TCP_STATE_ESTABLISHED && (tcb->openFlags & TCP_FLAG_IDLE_TIMEOUT) != 0)
        tcpTimerStart(tcb, TCP_EV_DELETE, TCP_IDLE_TIMEOUT);
    const bool packetMode = (tcb->openFlags & TCP_FLAG_PACKET) != 0 || tcb->sslEnabled != 0;
    uint32_t offset = 0;
    uint32_t length = 0;
    const switchPktT *source = nullptr;
    if (packetMode)
        source = packetSelect_f(tcb, retransmission, &offset, &length);
    else
        streamSelect_f(tcb, retransmission, &offset, &length);
    switchPktT *packet = ipPktNew(HEADER_ROOM_f);
    if (packet == nullptr)
        return nullptr;
    uint8_t *header = packet->data + ipHeaderLength;
    const uint32_t headerLength = tcpHeaderFill(header, tcb, retransmission, length);
    uint8_t *data = header + headerLength;
    if (packetMode) {
        chainCopy_f(source, offset, data, length);
    } else if (length > 0) {
        const uint32_t first = (tcb->sendStart + offset) % tcb->sendBufSize;
        const uint32_t head = std::min(length, tcb->sendBufSize - first);
        std::memcpy(data, tcb->sendRing + first, head);
        std::memcpy(data + head, tcb->sendRing, length - head);
    }
    const uint32_t total = ipHeaderLength + headerLength + length;
    packet->length = static_cast<uint16_t>(total);
    packet->totalLength = total;
    ipPktInfo(packet)->priority = tcb->priority & 0xFFFF;
    *dataLength = length;
    return packet;
}

int32_t tcpSegmentSend(tcpTcbT *tcb, uint32_t retransmission)
{
    uint32_t length = 0;
    switchPktT *packet = tcpSegmentBuild(tcb, retransmission, 20, &length);
    if (packet == nullptr)
        return -1;
    ipHeaderBuild(packet->data, packet->length, IP_PROTOCOL_TCP, tcb->tcpConnLocalAddress, tcb->tcpConnRemAddress,
                  (tcb->openFlags & TCP_FLAG_PRECEDENCE) != 0 ? 0xc0 : 0, tcb->ttl);
    tcpSegmentFinish(tcb, packet);
    ipPktOutputIntSet(packet, tcb->tcpConnLocalAddress);
    tcpTraceSegmentOut(tcb, packet->data + 20, length);
    tcpSegmentDeliver(packet, tcb->tcpConnRemAddress);
    return 1;
}

// Urgent send entries: each records the sequence and length of urgent bytes;
// an entry retires once sndNxt has passed its end or sndUna has.
void tcpUrgentInit()
{
    urgentFree_f = nullptr;
    for (auto &entry : urgentStore_f) {
        entry.next = urgentFree_f;
        urgentFree_f = &entry;
    }
}

int32_t tcpUrgentAdd(tcpTcbT *tcb, uint32_t offset, uint32_t length)
{
    if (!tcpTcbValid(tcb))
        return -1;
    if (urgentFree_f == nullptr) {
        logTextGenerate(1, "IPG, TCP urgent table is full.\r\n");
        return 0;
    }
    tcpUrgentEntryT *entry = urgentFree_f;
    urgentFree_f = entry->next;
    entry->sequence = tcb->sndUna + offset;
    entry->length = length;
    tcpUrgentEntryT **link = &tcb->urgentSend;
    while (*link != nullptr && tcpSeqLt((*link)->sequence, entry->sequence))
        link = &(*link)->next;
    entry->next = *link;
    *link = entry;
    return static_cast<int32_t>(length);
}

void tcpUrgentRetire(tcpTcbT *tcb)
{
    while (tcb->urgentSend != nullptr) {
        tcpUrgentEntryT *entry = tcb->urgentSend;
        const uint32_t end = entry->sequence + entry->length;
        if (tcpSeqLt(tcb->sndNxt, end) && tcpSeqLt(tcb->sndUna, end))
            return;
        tcb->urgentSend = entry->next;
        entry->next = urgentFree_f;
        urgentFree_f = entry;
    }
}

void tcpUrgentRelease(tcpTcbT *tcb)
{
    while (tcb->urgentSend != nullptr) {
        tcpUrgentEntryT *entry = tcb->urgentSend;
        tcb->urgentSend = entry->next;
        entry->next = urgentFree_f;
        urgentFree_f = entry;
    }
}

void tcpPktQueueAppend(tcpPktQueueT *queue, switchPktT *packet)
{
    packet->next = nullptr;
    if (queue->tail != nullptr)
        queue->tail->next = packet;
    else
        queue->head = packet;
    queue->tail = packet;
    ++queue->count;
}

switchPktT *tcpPktQueueTake(tcpPktQueueT *queue)
{
    switchPktT *packet = queue->head;
    if (packet == nullptr)
        return nullptr;
    queue->head = packet->next;
    if (queue->head == nullptr)
        queue->tail = nullptr;
    packet->next = nullptr;
    --queue->count;
    return packet;
}

void tcpPktQueueFree(tcpPktQueueT *queue)
{
    while (switchPktT *packet = tcpPktQueueTake(queue))
        monoAppBufferChainFree(packet);
}

uint32_t tcpPktChainLength(const switchPktT *packet)
{
    uint32_t length = 0;
    for (; packet != nullptr; packet = packet->nextBuffer)
        length += packet->length;
    return length;
}
