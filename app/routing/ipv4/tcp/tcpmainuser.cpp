// The user calls of an open connection: sending for stream and packet
// users, receiving with the window reopened as the user reads, and the
// per-connection settings and queries.
#include <algorithm>
#include <cstring>

#include "tcpint.h"

namespace {

constexpr const char *STEM_OUT_f = "tcpout";
constexpr const char *STEM_IN_f = "tcpin";

bool deferred_f(const tcpTcbT *tcb)
{
    return (tcb->openFlags & TCP_FLAG_DEFERRED_WINDOW) != 0;
}

}  // namespace

int32_t TCP_SendData(tcpTcbT *tcb, const uint8_t *data, uint32_t length, uint32_t urgent)
{
    if (!tcpTcbValid(tcb)) {
        TCP_TRACE(TCP_DEBUG_OUT, STEM_OUT_f, "** ERROR invalid Magic Num **\r\n");
        return -1;
    }
    if (tcb->tcpConnState != TCP_STATE_ESTABLISHED)
        return -1;
    if (tcb->sslEnabled != 0)
        return tcpSslSendData(tcb, data, length);
    if (tcb->sendRing == nullptr || tcb->sendBufSize == 0)
        return -1;
    const uint32_t n = std::min(length, tcb->sendBufSize - tcb->sendCount);
    if (n == 0)
        return 0;
    const uint32_t at = (tcb->sendStart + tcb->sendCount) % tcb->sendBufSize;
    if (urgent != 0 && tcpUrgentAdd(tcb, tcb->sendCount, n) <= 0)
        return 0;
    const uint32_t head = std::min(n, tcb->sendBufSize - at);
    std::memcpy(tcb->sendRing + at, data, head);
    std::memcpy(tcb->sendRing, data + head, n - head);
    tcb->sendCount += n;
    if (urgent != 0 || tcb->sndNxt == tcb->sndUna)
        tcpOutputKick(tcb);
    return static_cast<int32_t>(n);
}

int32_t TCP_SendPacket(tcpTcbT *tcb, switchPktT *packet)
{
    // A side whose peer has closed may still send until it closes too.
    if (!tcpTcbValid(tcb) || packet == nullptr ||
        (tcb->tcpConnState != TCP_STATE_ESTABLISHED && tcb->tcpConnState != TCP_STATE_CLOSE_WAIT))
        return -1;
    if (tcb->sslEnabled != 0)
        return tcpSslSendPacket(tcb, packet);
    const uint32_t length = tcpPktChainLength(packet);
    if (length == 0 || length > tcb->sendBufSize - tcb->sendCount)
        return 0;
    tcpPktQueueAppend(&tcb->sendQueue, packet);
    tcb->sendCount += length;
    tcpOutputKick(tcb);
    return static_cast<int32_t>(length);
}

// On an SSL connection the user's data goes to the plaintext queue, so its
// room is what a send takes; the raw queue holds SSL's records.
uint32_t TCP_SendSpaceGet(const tcpTcbT *tcb)
{
    if (tcb->sslEnabled != 0)
        return tcpSslPlainRoom(tcb);
    return tcb->sendBufSize - tcb->sendCount;
}

int32_t TCP_ReceiveData(tcpTcbT *tcb, uint8_t *buffer, uint32_t maximum, uint32_t *urgentMode)
{
    if (!tcpTcbValid(tcb)) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_IN_f, "** ERROR invalid Magic Num **\r\n");
        return -1;
    }
    if (tcb->tcpConnState < TCP_STATE_ESTABLISHED)
        return -1;
    if (tcb->sslEnabled != 0)
        return tcpSslReceiveData(tcb, buffer, maximum, urgentMode);
    if (tcb->rcvRing == nullptr)
        return 0;
    uint32_t limit = maximum;
    uint32_t urgent = 0;
    if (tcb->urgentPending != 0) {
        // Urgent bytes are read up to the urgent pointer, then normally.
        urgent = 1;
        const uint32_t toPointer = tcb->rcvUrgentSeq - (tcb->rcvNxt - tcb->rcvCount);
        limit = std::min(limit, toPointer);
        if (maximum >= toPointer)
            tcb->urgentPending = 0;
    }
    if (urgentMode != nullptr)
        *urgentMode = urgent;
    const uint32_t n = std::min(limit, tcb->rcvCount);
    const uint32_t head = std::min(n, tcb->rcvBufSize - tcb->rcvRead);
    std::memcpy(buffer, tcb->rcvRing + tcb->rcvRead, head);
    std::memcpy(buffer + head, tcb->rcvRing, n - head);
    tcb->rcvRead = (tcb->rcvRead + n) % tcb->rcvBufSize;
    if (!deferred_f(tcb))
        tcb->rcvCount -= n;
    tcpWindowReopen(tcb);
    return static_cast<int32_t>(n);
}

switchPktT *TCP_ReceivePacket(tcpTcbT *tcb, uint32_t *length)
{
    if (!tcpTcbValid(tcb)) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_IN_f, "** ERROR invalid Magic Num **\r\n");
        return nullptr;
    }
    if (tcb->tcpConnState == TCP_STATE_FREE)
        return nullptr;
    if (tcb->sslEnabled != 0)
        return tcpSslReceivePacket(tcb, length);
    switchPktT *packet = tcb->rxPacket;
    if (packet == nullptr)
        return nullptr;
    tcb->rxPacket = nullptr;
    uint32_t total = 0;
    for (switchPktT *piece = packet; piece != nullptr; piece = piece->nextBuffer) {
        uint32_t bytes = piece->length;
        if ((tcb->openFlags & TCP_FLAG_PACKET) == 0 && bytes >= 20) {
            // A raw-input segment still starts at its IP header.
            const uint32_t headers = tcpIpHeaderLength(piece->data) + tcpHeaderLength(piece->data + tcpIpHeaderLength(piece->data));
            bytes = bytes > headers ? bytes - headers : 0;
        }
        total += bytes;
    }
    if (length != nullptr)
        *length = total;
    if (!deferred_f(tcb))
        tcb->rcvCount -= std::min(total, tcb->rcvCount);
    tcpWindowReopen(tcb);
    if (total == 0) {
        monoAppBufferChainFree(packet);
        return nullptr;
    }
    return packet;
}

void TCP_DataProcessed(tcpTcbT *tcb, int32_t n)
{
    if (!tcpTcbValid(tcb) || !deferred_f(tcb) || n < 0)
        return;
    if (tcb->sslEnabled != 0) {
        tcpSslRxRelease(tcb, static_cast<uint32_t>(n));
        return;
    }
    tcb->rcvCount -= std::min(static_cast<uint32_t>(n), tcb->rcvCount);
    tcpWindowReopen(tcb);
}

uint32_t TCP_ReceiveSpaceGet(const tcpTcbT *tcb)
{
    return tcb->rcvBufSize - tcb->rcvCount;
}

void TCP_SetPriority(tcpTcbT *tcb, uint32_t priority)
{
    if (tcpTcbValid(tcb))
        tcb->priority = priority;
}

void TCP_SetTtl(tcpTcbT *tcb, uint32_t ttl)
{
    if (tcpTcbValid(tcb))
        tcb->ttl = static_cast<uint8_t>(ttl);
}

void TCP_SetKeepAlive(tcpTcbT *tcb, uint32_t seconds, uint32_t probes)
{
    if (!tcpTcbValid(tcb))
        return;
    tcb->keepaliveInterval = seconds;
    tcb->keepaliveLimit = probes;
}

uint32_t TCP_GetLocalAddress(const tcpTcbT *tcb)
{
    return tcb->tcpConnLocalAddress;
}

uint32_t TCP_GetRemoteAddress(const tcpTcbT *tcb)
{
    return tcb->tcpConnRemAddress;
}

uint16_t TCP_GetLocalPort(const tcpTcbT *tcb)
{
    return static_cast<uint16_t>(tcb->tcpConnLocalPort);
}

uint16_t TCP_GetRemotePort(const tcpTcbT *tcb)
{
    return static_cast<uint16_t>(tcb->tcpConnRemPort);
}

uint32_t TCP_GetConnection(const tcpTcbT *tcb, uint32_t *localAddress, uint32_t *remoteAddress,
                           uint32_t *localPort, uint32_t *remotePort)
{
    if (!tcpTcbValid(tcb) || tcb->localAddrType != TCP_ADDR_IPV4)
        return 0;
    *localAddress = tcb->tcpConnLocalAddress;
    *remoteAddress = tcb->tcpConnRemAddress;
    *localPort = tcb->tcpConnLocalPort;
    *remotePort = tcb->tcpConnRemPort;
    return 1;
}
