// The handlers of the connection states for an acceptable segment, the
// acknowledgement step with its round-trip estimate and congestion window,
// the data step with its out-of-order holding, the send-window update and
// the spawning of connections by listeners.
#include <algorithm>
#include <array>
#include <cstring>

#include "ipgoutput.h"
#include "tcpint.h"

struct tcpFragmentT {
    uint32_t sequence;
    uint32_t length;
    switchPktT *packet;  // packet users and SSL: the held segment (data pointer at its data)
    tcpFragmentT *next;
};

namespace {

constexpr const char *STEM_f = "tcpin";
constexpr uint32_t FRAGMENTS_f = 4096;

std::array<tcpFragmentT, FRAGMENTS_f> fragmentStore_f;
tcpFragmentT *fragmentFree_f = nullptr;

uint32_t seqOf_f(const uint8_t *tcp)
{
    return ipGet32(tcp + 4);
}
uint32_t ackOf_f(const uint8_t *tcp)
{
    return ipGet32(tcp + 8);
}
bool flag_f(const uint8_t *tcp, uint8_t bit)
{
    return (tcp[13] & bit) != 0;
}
bool packetMode_f(const tcpTcbT *tcb)
{
    return (tcb->openFlags & TCP_FLAG_PACKET) != 0 || tcb->sslEnabled != 0;
}
bool ourFinAcked_f(const tcpTcbT *tcb)
{
    return (tcb->sendCode & TCP_FIN) == 0 && (tcb->connFlags & TCP_CONN_FIN_TO_SEND) == 0;
}
bool detached_f(const tcpTcbT *tcb)
{
    return (tcb->connFlags & TCP_CONN_DETACHED) != 0;
}

void fragmentPut_f(tcpFragmentT *fragment)
{
    if (fragment->packet != nullptr)
        monoAppBufferChainFree(fragment->packet);
    fragment->packet = nullptr;
    fragment->next = fragmentFree_f;
    fragmentFree_f = fragment;
}

void fragmentAdd_f(tcpTcbT *tcb, uint32_t sequence, uint32_t length)
{
    if (fragmentFree_f == nullptr)
        return;
    tcpFragmentT *fragment = fragmentFree_f;
    fragmentFree_f = fragment->next;
    fragment->sequence = sequence;
    fragment->length = length;
    fragment->packet = nullptr;
    if (packetMode_f(tcb)) {
        fragment->packet = tcb->rxPacket;
        tcb->rxPacket = nullptr;
    }
    tcpFragmentT **link = &tcb->fragments;
    while (*link != nullptr && tcpSeqLt((*link)->sequence, sequence))
        link = &(*link)->next;
    fragment->next = *link;
    *link = fragment;
}

void chainAppend_f(tcpTcbT *tcb, switchPktT *packet)
{
    if (tcb->rxPacket == nullptr) {
        tcb->rxPacket = packet;
        return;
    }
    switchPktT *last = tcb->rxPacket;
    while (last->nextBuffer != nullptr)
        last = last->nextBuffer;
    last->nextBuffer = packet;
}

struct takenT {
    bool fin;
    bool push;
};

// The end checks after in-order data: a FIN or PSH that arrived ahead of
// the data takes effect once rcvNxt reaches it.
void endChecks_f(tcpTcbT *tcb, takenT *taken)
{
    if (tcb->rcvFinSeq != 0 && tcb->rcvNxt == tcb->rcvFinSeq) {
        tcpFragmentsFree(tcb);
        tcb->rcvFinSeq = 0;
        taken->fin = true;
    }
    if (tcb->rcvPushSeq != 0 && tcb->rcvNxt == tcb->rcvPushSeq) {
        tcb->rcvPushSeq = 0;
        taken->push = true;
    }
}

void fragmentsMerge_f(tcpTcbT *tcb, uint32_t n, takenT *taken)
{
    tcb->rcvNxt += n;
    tcb->rcvCount += n;
    endChecks_f(tcb, taken);
    while (tcb->fragments != nullptr && tcpSeqLe(tcb->fragments->sequence, tcb->rcvNxt)) {
        tcpFragmentT *fragment = tcb->fragments;
        tcb->fragments = fragment->next;
        const uint32_t end = fragment->sequence + fragment->length;
        if (tcpSeqGt(end, tcb->rcvNxt)) {
            const uint32_t skip = tcb->rcvNxt - fragment->sequence;
            const uint32_t more = end - tcb->rcvNxt;
            if (fragment->packet != nullptr) {
                fragment->packet->data += skip;
                fragment->packet->length = static_cast<uint16_t>(more);
                chainAppend_f(tcb, fragment->packet);
                fragment->packet = nullptr;
            }
            tcb->rcvNxt += more;
            tcb->rcvCount += more;
        }
        fragmentPut_f(fragment);
        endChecks_f(tcb, taken);
    }
}

// Takes the segment's data (after the cuts: sequence seq, n octets) and its
// FIN and PSH; returns true when a FIN was taken.
bool dataAccept_f(tcpTcbT *tcb, uint32_t seq, uint32_t n, uint8_t flags)
{
    if (seq != tcb->rcvNxt) {
        if (tcpSeqLt(seq, tcb->rcvNxt))
            return false;
        if ((flags & TCP_FIN) != 0)
            tcb->rcvFinSeq = seq + n;
        if ((flags & (TCP_PSH | TCP_URG)) != 0)
            tcb->rcvPushSeq = seq + n;
        if (n > 0) {
            fragmentAdd_f(tcb, seq, n);
            // The gap is told to the peer at once.
            tcb->connFlags |= TCP_CONN_OUTPUT;
        }
        if (tcb->rxPacket != nullptr && !packetMode_f(tcb)) {
            monoAppBufferChainFree(tcb->rxPacket);
            tcb->rxPacket = nullptr;
        }
        return false;
    }
    takenT taken{false, (flags & TCP_PSH) != 0};
    bool any = false;
    if (n > 0) {
        fragmentsMerge_f(tcb, n, &taken);
        tcb->connFlags |= TCP_CONN_OUTPUT;
        any = true;
    }
    if ((flags & TCP_FIN) != 0)
        taken.fin = true;
    if (taken.fin) {
        tcb->connFlags |= TCP_CONN_OUTPUT | TCP_CONN_FIN_RECEIVED;
        ++tcb->rcvNxt;
        any = true;
    }
    if (taken.push) {
        tcb->connFlags |= TCP_CONN_PSH_RECEIVED;
        any = true;
    }
    bool called = false;
    if (any) {
        if (tcb->sslEnabled != 0) {
            sslTcpDataReceived(tcb);
            called = true;
        } else if (!detached_f(tcb) && tcb->dataCallback != nullptr) {
            tcb->dataCallback(tcb);
            called = true;
        }
    }
    // Nobody took the segment (an SSL connection too takes only data).
    if (!called && tcpTcbValid(tcb) && tcb->rxPacket != nullptr) {
        monoAppBufferChainFree(tcb->rxPacket);
        tcb->rxPacket = nullptr;
    }
    return taken.fin;
}

// The data step; returns true when the segment (or the data it completed)
// carried a FIN.
bool data_f(tcpTcbT *tcb, tcpSegT *seg)
{
    uint8_t *tcp = seg->tcp;
    uint32_t seq = seqOf_f(tcp);
    uint8_t flags = tcp[13];
    if ((flags & TCP_SYN) != 0) {
        ++tcb->rcvNxt;
        tcb->connFlags |= TCP_CONN_OUTPUT;
        ++seq;
    }
    uint32_t n = tcpSegDataLength(seg);
    uint8_t *data = tcp + tcpHeaderLength(tcp);
    if (n > 0 && tcpSeqLt(seq, tcb->rcvNxt)) {
        const uint32_t cut = std::min(n, tcb->rcvNxt - seq);
        data += cut;
        n -= cut;
        seq += cut;
    }
    const uint32_t space = tcb->rcvBufSize > tcb->rcvCount ? tcb->rcvBufSize - tcb->rcvCount : 0;
    const uint32_t offset = seq - tcb->rcvNxt;
    if (n > 0 && (offset >= space || n > space - offset)) {
        n = offset >= space ? 0 : space - offset;
        flags &= static_cast<uint8_t>(~TCP_FIN);
    }
    if (packetMode_f(tcb)) {
        if (tcb->rxPacket != nullptr) {
            tcb->rxPacket->data = data;
            tcb->rxPacket->length = static_cast<uint16_t>(n);
        }
    } else if (n > 0 && tcb->rcvRing != nullptr) {
        const uint32_t at = (tcb->rcvRead + tcb->rcvCount + offset) % tcb->rcvBufSize;
        const uint32_t head = std::min(n, tcb->rcvBufSize - at);
        std::memcpy(tcb->rcvRing + at, data, head);
        std::memcpy(tcb->rcvRing, data + head, n - head);
    }
    const bool fin = dataAccept_f(tcb, seq, n, flags);
    if (!tcpTcbValid(tcb))
        return fin;
    if ((tcb->connFlags & TCP_CONN_OUTPUT) != 0) {
        if ((tcb->openFlags & TCP_FLAG_NO_TIME_WAIT) != 0 && fin && tcb->tcpConnState == TCP_STATE_FIN_WAIT_2)
            tcpOutputTransmit(tcb, TCP_EV_SEND);
        else
            tcpOutputKick(tcb);
    }
    return fin;
}

void windowUpdate_f(tcpTcbT *tcb, const uint8_t *tcp)
{
    if (!flag_f(tcp, TCP_ACK))
        return;
    const uint32_t seq = seqOf_f(tcp);
    const uint32_t ack = ackOf_f(tcp);
    if (tcpSeqLt(seq, tcb->sndWl1) || (seq == tcb->sndWl1 && tcpSeqLt(ack, tcb->sndWl2)))
        return;
    const uint32_t oldEdge = tcb->sndWnd + tcb->sndWl2;
    tcb->sndWnd = ipGet16(tcp + 14);
    tcb->sndWl1 = seq;
    tcb->sndWl2 = ack;
    if (tcpSeqGt(tcb->sndWnd + ack, oldEdge) && tcb->outputState != TCP_OUT_IDLE) {
        if (tcb->outputState == TCP_OUT_PERSIST) {
            tcpTimerCancel(tcb, TCP_EV_PERSIST);
            tcpTimerCancel(tcb, TCP_EV_RETRANSMIT);
            tcb->outputState = TCP_OUT_TRANSMIT;
            tcb->sndNxt = tcb->sndUna;
        }
        tcpOutputKick(tcb);
    }
}

void rttUpdate_f(tcpTcbT *tcb)
{
    const uint32_t rtoMin = (tcb->openFlags & TCP_FLAG_FAST_RTO) != 0 ? TCP_RTO_FAST : TCP_RTO_INITIAL;
    if ((tcb->openFlags & TCP_FLAG_RTO_RESET) != 0)
        tcb->rto = rtoMin;
    const bool retransmitting = tcb->outputState == TCP_OUT_RETRANSMIT;
    const int32_t m = tcpTimerCancel(tcb, TCP_EV_RETRANSMIT);
    if (m >= 0 && !retransmitting) {
        if (tcb->srtt == 0)
            tcb->srtt = static_cast<uint32_t>(m) * 8;
        const int32_t delta = m - static_cast<int32_t>(tcb->srtt / 8);
        tcb->srtt = static_cast<uint32_t>(static_cast<int32_t>(tcb->srtt) + delta);
        const int32_t magnitude = delta < 0 ? -delta : delta;
        tcb->rttDev = static_cast<uint32_t>(static_cast<int32_t>(tcb->rttDev) + magnitude -
                                            static_cast<int32_t>(tcb->rttDev / 4));
        tcb->rto = std::max<uint32_t>((tcb->srtt / 4 + tcb->rttDev) / 2, rtoMin);
    }
    if (tcb->cwnd < tcb->ssthresh)
        tcb->cwnd += tcb->sndMss;
    else if (tcb->cwnd != 0)
        tcb->cwnd += static_cast<uint32_t>(tcb->sndMss) * tcb->sndMss / tcb->cwnd;
}

// Removes acknowledged bytes from the front of the send queue: whole
// packets freed, then whole buffers of a partly acknowledged packet, then
// the data of its first remaining buffer advanced.
void sendQueueTrim_f(tcpTcbT *tcb, uint32_t acked)
{
    tcpPktQueueT *queue = &tcb->sendQueue;
    while (acked > 0 && queue->head != nullptr) {
        switchPktT *packet = queue->head;
        const uint32_t length = tcpPktChainLength(packet);
        if (length <= acked) {
            acked -= length;
            monoAppBufferChainFree(tcpPktQueueTake(queue));
            continue;
        }
        while (packet->nextBuffer != nullptr && packet->length <= acked) {
            switchPktT *rest = packet->nextBuffer;
            acked -= packet->length;
            rest->next = packet->next;
            if (queue->tail == packet)
                queue->tail = rest;
            queue->head = rest;
            packet->nextBuffer = nullptr;
            monoAppBufferFree(packet);
            packet = rest;
        }
        packet->data += acked;
        packet->length = static_cast<uint16_t>(packet->length - acked);
        acked = 0;
    }
}

int32_t freeIt_f(tcpTcbT *tcb)
{
    TCP_Deallocate_TCB(tcb);
    return 2;
}

int32_t resetAndFree_f(tcpTcbT *tcb, const tcpSegT *seg)
{
    TCP_Reset(tcb, seg);
    return freeIt_f(tcb);
}

int32_t resetAndAbort_f(tcpTcbT *tcb, const tcpSegT *seg, int32_t reason)
{
    TCP_Reset(tcb, seg);
    tcpAbort(tcb, reason, 0);
    return 2;
}

// A RST exactly at rcvNxt in a synchronized state: the connection is
// aborted without telling the peer again.
int32_t peerReset_f(tcpTcbT *tcb)
{
    tcpAbort(tcb, TCP_REASON_RESET, 0);
    return 2;
}

int32_t timeWaitOrFree_f(tcpTcbT *tcb)
{
    if ((tcb->openFlags & TCP_FLAG_NO_TIME_WAIT) != 0)
        return tcpCloseAndFree(tcb);
    tcpStateSet(tcb, TCP_STATE_TIME_WAIT);
    if (tcpTcbValid(tcb))
        tcpTimeWaitStart(tcb);
    return tcpTcbValid(tcb) ? 1 : 2;
}

bool listenerGone_f(const tcpTcbT *tcb)
{
    const tcpTcbT *parent = tcb->parent;
    return parent != nullptr && (!tcpTcbValid(parent) || parent->tcbId != tcb->parentTcbId ||
                                 parent->tcpConnState != TCP_STATE_LISTEN);
}

void establish_f(tcpTcbT *tcb)
{
    ++tcpMib_g.tcpCurrEstab;
    tcpStateSet(tcb, TCP_STATE_ESTABLISHED);
    if (tcpTcbValid(tcb) && (tcb->openFlags & TCP_FLAG_KEEPALIVE) != 0)
        tcpTimerStart(tcb, TCP_EV_KEEPALIVE, tcb->keepaliveInterval * TCP_TICKS_PER_SECOND);
}

// A FIN in ESTABLISHED: the user closes later, or TCP closes at once for a
// user that detached or cannot be told.
void establishedFin_f(tcpTcbT *tcb)
{
    if (tcb->remAddrType == TCP_ADDR_IPV6 || (!detached_f(tcb) && tcb->stateCallback != nullptr)) {
        tcpStateSet(tcb, TCP_STATE_CLOSE_WAIT);
        return;
    }
    TCP_TRACE(TCP_DEBUG_IN, STEM_f, "User has already detached. Advance to LASTACK\r\n");
    tcpStateSet(tcb, TCP_STATE_CLOSE_WAIT);
    if (!tcpTcbValid(tcb))
        return;
    if ((tcb->connFlags & TCP_CONN_FIN_TO_SEND) == 0) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Indicate that a FIN should be sent\r\n");
        --tcpMib_g.tcpCurrEstab;
        tcb->finSeq = tcb->sndUna + tcb->sendCount;
        tcb->connFlags |= TCP_CONN_OUTPUT | TCP_CONN_FIN_TO_SEND;
        tcpOutputKick(tcb);
    }
    tcpTimerStart(tcb, TCP_EV_DELETE, TCP_DELETE_CLOSE);
    tcpStateSet(tcb, TCP_STATE_LAST_ACK);
}

// A SYN to a listener: a half-open connection while its backlog has room,
// else a SYN cookie. Data on the SYN waits for the handshake (a half-open
// connection has no rings): the SYN-ACK acknowledges the SYN only.
int32_t spawn_f(tcpTcbT *listener, tcpSegT *seg)
{
    uint8_t *tcp = seg->tcp;
    tcp[13] &= static_cast<uint8_t>(~(TCP_FIN | TCP_PSH | TCP_URG));
    tcpSegDataCut(seg);
    if (tcpHalfOpenFull(listener))
        return tcpCookieAnswer(listener, seg);
    tcpTcbT *tcb = tcpChildMake(listener, seg);
    if (tcb == nullptr) {
        if (!seg->six && tcpBuffersAvailable() != 0)
            TCP_Reset(nullptr, seg);
        return -1;
    }
    tcb->rxPacket = listener->rxPacket;
    listener->rxPacket = nullptr;
    if ((tcpHeaderLength(tcp) > 20 || (tcb->openFlags & TCP_FLAG_MD5) != 0) && tcpOptionsProcess(tcb, seg) != 0) {
        freeIt_f(tcb);
        return -1;
    }
    tcpStateSet(tcb, TCP_STATE_SYN_RECEIVED);
    if (!tcpTcbValid(tcb))
        return -1;
    tcpHalfOpenAdd(tcb);
    tcpHashAdd(tcb);
    ++tcpMib_g.tcpPassiveOpens;
    data_f(tcb, seg);
    return 1;
}

int32_t synSent_f(tcpTcbT *tcb, tcpSegT *seg)
{
    uint8_t *tcp = seg->tcp;
    const bool hasAck = flag_f(tcp, TCP_ACK);
    const uint32_t ack = ackOf_f(tcp);
    const bool ackBad = hasAck && (tcpSeqLe(ack, tcb->iss) || tcpSeqGt(ack, tcb->sndNxt));
    if (ackBad) {
        TCP_Reset(tcb, seg);
        return 1;
    }
    if (flag_f(tcp, TCP_RST)) {
        // Only a RST that acknowledges our SYN ends the attempt: a blind one is ignored.
        if (!hasAck)
            return 1;
        ++tcpMib_g.tcpAttemptFails;
        tcb->closeReason = TCP_REASON_RESET;
        return tcpCloseAndFree(tcb);
    }
    if (!flag_f(tcp, TCP_SYN))
        return 1;
    const uint32_t seq = seqOf_f(tcp);
    tcb->sndWnd = ipGet16(tcp + 14);
    tcb->sndWl1 = seq;
    tcb->rcvNxt = seq;
    tcb->rcvAdvEdge = tcb->rcvBufSize + seq;
    if (TCP_Acked(tcb, seg) >= 0 && !tcpTcbValid(tcb))
        return 2;
    tcp[13] &= static_cast<uint8_t>(~TCP_FIN);
    data_f(tcb, seg);
    if (!tcpTcbValid(tcb))
        return 2;
    if ((tcb->sendCode & TCP_SYN) != 0) {
        tcpStateSet(tcb, TCP_STATE_SYN_RECEIVED);
    } else {
        establish_f(tcb);
    }
    if (!tcpTcbValid(tcb))
        return 2;
    if ((tcb->connFlags & TCP_CONN_OUTPUT) != 0)
        tcpOutputKick(tcb);
    return 1;
}

// Acknowledgement of the segment; false when the handler is to end (no ACK
// bit, or the TCB went in a callback).
bool acked_f(tcpTcbT *tcb, const tcpSegT *seg, bool *gone)
{
    const int32_t result = TCP_Acked(tcb, seg);
    *gone = !tcpTcbValid(tcb);
    return result >= 0 && !*gone;
}

}  // namespace

tcpTcbT *tcpChildMake(tcpTcbT *listener, const tcpSegT *seg)
{
    const uint8_t *tcp = seg->tcp;
    tcpTcbT *tcb = tcpTcbAllocate();
    if (tcb == nullptr)
        return nullptr;
    tcpSendInit(tcb, listener->sendBufSize, listener->rcvBufSize);
    tcb->priority = listener->priority;
    tcb->openFlags = listener->openFlags;
    tcb->ownerModule = listener->ownerModule;
    tcb->dataCallback = listener->dataCallback;
    tcb->readyCallback = listener->readyCallback;
    tcb->stateCallback = listener->stateCallback;
    tcb->userData = listener->userData;
    tcb->keepaliveInterval = listener->keepaliveInterval;
    tcb->keepaliveLimit = listener->keepaliveLimit;
    tcpSslInherit(tcb, listener);
    if ((listener->openFlags & TCP_FLAG_MD5) != 0) {
        std::memcpy(tcb->md5Key, listener->md5Key, sizeof tcb->md5Key);
        tcb->md5KeyLen = listener->md5KeyLen;
    }
    tcb->parent = listener;
    tcb->parentTcbId = listener->tcbId;
    tcb->tcpConnLocalPort = ipGet16(tcp + 2);
    tcb->tcpConnRemPort = ipGet16(tcp);
    if (seg->six) {
        // IPv6: the segment's addresses, the IPv4 fields 0; no SSL, MD5,
        // owner or priority of the listener.
        tcb->localAddrType = TCP_ADDR_IPV6;
        tcb->remAddrType = TCP_ADDR_IPV6;
        std::memcpy(tcb->tcpConnLocalAddress_t, seg->ip + 24, 16);
        std::memcpy(tcb->tcpConnRemAddress_t, seg->ip + 8, 16);
        tcb->priority = 2;
        tcb->ownerModule = 0;
        tcb->ifIndex6 = listener->ifIndex6;
        tcpSslRelease(tcb);
        tcb->sslEnabled = 0;
        tcb->md5KeyLen = 0;
    } else {
        tcb->tcpConnLocalAddress = ipGet32(seg->ip + 16);
        tcb->tcpConnRemAddress = ipGet32(seg->ip + 12);
        std::memcpy(tcb->tcpConnLocalAddress_t, &tcb->tcpConnLocalAddress, 4);
        std::memcpy(tcb->tcpConnRemAddress_t, &tcb->tcpConnRemAddress, 4);
    }
    const uint32_t seq = seqOf_f(tcp);
    tcb->sndWnd = ipGet16(tcp + 14);
    tcb->sndWl1 = seq;
    tcb->sndWl2 = tcb->iss;
    tcb->rcvMss = static_cast<uint16_t>(std::min<uint32_t>(listener->rcvBufSize, 1460));
    tcb->sndMss = listener->sndMss != 0 ? std::min(listener->sndMss, tcb->rcvMss) : tcb->rcvMss;
    tcb->cwnd = tcb->sndMss;
    tcb->ssthresh = 65535;
    tcb->rcvNxt = seq;
    tcb->rcvAdvEdge = tcb->rcvBufSize + seq;
    tcb->rcvFinSeq = 0;
    tcb->rcvPushSeq = 0;
    tcb->connFlags = TCP_CONN_OUTPUT;
    return tcb;
}

void tcpFragmentsInit()
{
    fragmentFree_f = nullptr;
    for (auto &fragment : fragmentStore_f) {
        fragment.packet = nullptr;
        fragment.next = fragmentFree_f;
        fragmentFree_f = &fragment;
    }
}

const tcpFragmentT *tcpFragmentNext(const tcpFragmentT *fragment)
{
    return fragment->next;
}

uint32_t tcpFragmentSequence(const tcpFragmentT *fragment)
{
    return fragment->sequence;
}

uint32_t tcpFragmentLength(const tcpFragmentT *fragment)
{
    return fragment->length;
}

void tcpFragmentsFree(tcpTcbT *tcb)
{
    while (tcb->fragments != nullptr) {
        tcpFragmentT *fragment = tcb->fragments;
        tcb->fragments = fragment->next;
        fragmentPut_f(fragment);
    }
}

int32_t TCP_Acked(tcpTcbT *tcb, const tcpSegT *seg)
{
    const uint8_t *tcp = seg->tcp;
    if (!flag_f(tcp, TCP_ACK))
        return -1;
    const uint32_t ack = ackOf_f(tcp);
    int32_t acked = static_cast<int32_t>(ack - tcb->sndUna);
    if (acked <= 0)
        return 0;
    if (tcpSeqGt(ack, tcb->sndNxt)) {
        if (tcb->tcpConnState == TCP_STATE_SYN_RECEIVED)
            TCP_Reset(tcb, seg);
        else
            TCP_Ackit(tcb, seg);
        return 1;
    }
    rttUpdate_f(tcb);
    tcb->sndUna = ack;
    const int32_t total = acked;
    if ((tcb->sendCode & TCP_SYN) != 0) {
        --acked;
        tcb->sendCode &= static_cast<uint8_t>(~TCP_SYN);
        tcb->connFlags &= static_cast<uint16_t>(~TCP_CONN_FIRST_SEND);
    }
    if ((tcb->sendCode & TCP_FIN) != 0 && ack == tcb->sndNxt) {
        --acked;
        tcb->sendCode &= static_cast<uint8_t>(~TCP_FIN);
        tcb->connFlags &= static_cast<uint16_t>(~TCP_CONN_FIN_TO_SEND);
    }
    const uint32_t data = std::min<uint32_t>(static_cast<uint32_t>(std::max(acked, 0)), tcb->sendCount);
    if (packetMode_f(tcb)) {
        sendQueueTrim_f(tcb, data);
        tcb->sendCount -= data;
        tcpSslAckedNotify(tcb);
        if (!tcpTcbValid(tcb))
            return static_cast<int32_t>(data);
    } else {
        if (tcb->sendBufSize != 0)
            tcb->sendStart = (tcb->sendStart + data) % tcb->sendBufSize;
        tcb->sendCount -= data;
    }
    tcpUrgentRetire(tcb);
    if ((tcb->tcpConnState == TCP_STATE_ESTABLISHED || tcb->tcpConnState == TCP_STATE_CLOSE_WAIT) &&
        !detached_f(tcb) && tcb->readyCallback != nullptr) {
        tcb->readyCallback(tcb);
        if (!tcpTcbValid(tcb))
            return static_cast<int32_t>(data);
    }
    tcpOutputStateAcked(tcb, total);
    return static_cast<int32_t>(data);
}

int32_t tcpStateHandle(tcpTcbT *tcb, tcpSegT *seg)
{
    uint8_t *tcp = seg->tcp;
    // A packet user takes the segment's buffer in its data callback and may
    // free it there: what is read of the header after the data went up
    // (the window update, the acknowledgement) comes from this copy.
    uint8_t header[TCP_FIXED_HEADER_SIZE];
    std::memcpy(header, tcp, sizeof header);
    const bool rst = flag_f(tcp, TCP_RST);
    const bool syn = flag_f(tcp, TCP_SYN);
    bool gone = false;
    if ((rst || syn) && tcpChallenged(tcb, seg, true))
        return 1;
    switch (tcb->tcpConnState) {
    case TCP_STATE_LISTEN:
        if (rst)
            return 1;
        if (flag_f(tcp, TCP_ACK)) {
            if (!syn) {
                if (const int32_t result = tcpCookieConnect(tcb, seg); result != 0)
                    return result;
            }
            TCP_Reset(tcb, seg);
            return 1;
        }
        if (tcpListenDrops(seg))
            return 1;
        return spawn_f(tcb, seg);
    case TCP_STATE_SYN_SENT:
        return synSent_f(tcb, seg);
    case TCP_STATE_SYN_RECEIVED:
        if (rst) {
            ++tcpMib_g.tcpAttemptFails;
            if (tcb->parent != nullptr)
                return freeIt_f(tcb);
            tcpAbort(tcb, TCP_REASON_REFUSED, 0);
            return 2;
        }
        if (syn) {
            ++tcpMib_g.tcpAttemptFails;
            return resetAndAbort_f(tcb, seg, TCP_REASON_REFUSED);
        }
        if (!acked_f(tcb, seg, &gone))
            return gone ? 2 : 1;
        if ((tcb->sendCode & TCP_SYN) != 0)
            return 1;  // our SYN is still unacknowledged
        // A stream user's rings are taken once the peer has answered: a
        // pool too short for them refuses the connection.
        if (listenerGone_f(tcb) || ((tcb->openFlags & TCP_FLAG_PACKET) == 0 && tcpRingsTake(tcb) == 0)) {
            ++tcpMib_g.tcpAttemptFails;
            return resetAndFree_f(tcb, seg);
        }
        establish_f(tcb);
        if (!tcpTcbValid(tcb))
            return 2;
        if (data_f(tcb, seg) && tcpTcbValid(tcb))
            establishedFin_f(tcb);
        return tcpTcbValid(tcb) ? 1 : 2;
    case TCP_STATE_ESTABLISHED:
    case TCP_STATE_CLOSE_WAIT: {
        const bool established = tcb->tcpConnState == TCP_STATE_ESTABLISHED;
        if (rst) {
            ++tcpMib_g.tcpEstabResets;
            --tcpMib_g.tcpCurrEstab;
            return peerReset_f(tcb);
        }
        if (!acked_f(tcb, seg, &gone) && established)
            return gone ? 2 : 1;
        if (gone)
            return 2;
        bool fin = false;
        if (established) {
            fin = data_f(tcb, seg);
            if (!tcpTcbValid(tcb))
                return 2;
        }
        windowUpdate_f(tcb, header);
        if (fin)
            establishedFin_f(tcb);
        return tcpTcbValid(tcb) ? 1 : 2;
    }
    case TCP_STATE_FIN_WAIT_1: {
        TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Fin1 input\r\n");
        if (rst)
            return peerReset_f(tcb);
        if (!acked_f(tcb, seg, &gone))
            return gone ? 2 : 1;
        data_f(tcb, seg);
        if (!tcpTcbValid(tcb))
            return 2;
        windowUpdate_f(tcb, header);
        const bool finIn = (tcb->connFlags & TCP_CONN_FIN_RECEIVED) != 0;
        if (finIn && !ourFinAcked_f(tcb)) {
            if (ackOf_f(header) == tcb->finSeq && (tcb->sendCode & TCP_FIN) != 0) {
                TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Received FIN-ACK whilst sending FIN-ACK\r\n");
                TCP_TRACE(TCP_DEBUG_IN, STEM_f, "...compensating....\r\n");
                tcb->sendCode &= static_cast<uint8_t>(~TCP_FIN);
                tcb->connFlags &= static_cast<uint16_t>(~TCP_CONN_FIN_TO_SEND);
                TCP_Ackit(tcb, seg);
                --tcb->sndNxt;
                tcb->connFlags &= static_cast<uint16_t>(~(TCP_CONN_OUTPUT | TCP_CONN_FIN_RECEIVED));
            }
            tcpTimerStart(tcb, TCP_EV_DELETE, TCP_DELETE_CLOSE);
            tcpStateSet(tcb, TCP_STATE_CLOSING);
            return tcpTcbValid(tcb) ? 1 : 2;
        }
        if (finIn) {
            if ((tcb->openFlags & TCP_FLAG_NO_TIME_WAIT) != 0)
                tcpOutputTransmit(tcb, TCP_EV_SEND);
            return tcpTcbValid(tcb) ? timeWaitOrFree_f(tcb) : 2;
        }
        if (ourFinAcked_f(tcb)) {
            tcpTimerStart(tcb, TCP_EV_DELETE, TCP_DELETE_CLOSE);
            tcpStateSet(tcb, TCP_STATE_FIN_WAIT_2);
        }
        return tcpTcbValid(tcb) ? 1 : 2;
    }
    case TCP_STATE_FIN_WAIT_2:
        TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Fin2 input\r\n");
        if (rst)
            return peerReset_f(tcb);
        if (!acked_f(tcb, seg, &gone))
            return gone ? 2 : 1;
        if (data_f(tcb, seg) && tcpTcbValid(tcb))
            return timeWaitOrFree_f(tcb);
        return tcpTcbValid(tcb) ? 1 : 2;
    case TCP_STATE_LAST_ACK:
        if (rst)
            return peerReset_f(tcb);
        if (!acked_f(tcb, seg, &gone))
            return gone ? 2 : 1;
        if (ourFinAcked_f(tcb))
            return tcpCloseAndFree(tcb);
        return 1;
    case TCP_STATE_CLOSING:
        if (rst)
            return freeIt_f(tcb);
        if (!acked_f(tcb, seg, &gone))
            return gone ? 2 : 1;
        if (ourFinAcked_f(tcb))
            return timeWaitOrFree_f(tcb);
        return 1;
    case TCP_STATE_TIME_WAIT:
        if (rst)
            return freeIt_f(tcb);
        if (syn)
            return resetAndFree_f(tcb, seg);
        if (!acked_f(tcb, seg, &gone) && gone)
            return 2;
        data_f(tcb, seg);
        if (!tcpTcbValid(tcb))
            return 2;
        tcpTimeWaitStart(tcb);
        return 1;
    default:
        TCP_Reset(tcb, seg);
        return -1;
    }
}
