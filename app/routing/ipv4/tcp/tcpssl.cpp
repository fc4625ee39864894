// The bridge between a TCB and the SSL connection on top of it: enabling,
// the user's plaintext and decrypted queues, the raw segments SSL takes and
// the records it sends, the proportional release of raw bytes as the user
// reads, the close hand-shake, and the context a listener shares with the
// connections it spawned (freed with the last TCB that uses it).
#include <algorithm>
#include <array>
#include <cstring>

#include "ipgpktinfo.h"
#include "tcpint.h"
#include "utl_memory.h"

namespace {

constexpr uint32_t SSL_RX_LIMIT_f = 17520;
constexpr uint32_t PLAIN_BUFFER_MAX_f = 1400;
// A plaintext buffer's data begins 236 bytes into its buffer.
constexpr uint32_t PLAIN_ROOM_f = 236 - IP_PKT_DATA_START;
constexpr uint32_t RECORD_OVERHEAD_f = 37;

std::array<tcpSslShareT, TCP_TCB_MAX> shares_f{};

tcpSslShareT *shareNew_f(void *context)
{
    for (auto &share : shares_f) {
        if (share.references == 0) {
            share = {context, nullptr, 1};
            return &share;
        }
    }
    return nullptr;
}

// The context holds the server's private key: cleared before it goes back.
void poolFree_f(void *pointer)
{
    if (pointer != nullptr && monoAppBufferOf(pointer) == pointer) {
        UtlMemWipe(pointer, MONO_APP_BUFFER_USER_SIZE);
        monoAppBufferFree(pointer);
    }
}

bool deferred_f(const tcpTcbT *tcb)
{
    return (tcb->openFlags & TCP_FLAG_DEFERRED_WINDOW) != 0;
}

// The raw TCP bytes a decrypted buffer was made from.
uint32_t &rawCount_f(switchPktT *buffer)
{
    return buffer->carried[0];
}

}  // namespace

int32_t TCP_SslEnable(tcpTcbT *tcb, uint32_t contextId, uint32_t parameter)
{
    if (contextId != 0xFFFFFFFF) {
        void *context = sslContextGet(contextId);
        if (context == nullptr)
            return -1;
        tcpSslRelease(tcb);
        tcb->sslShare = shareNew_f(context);
        if (tcb->sslShare == nullptr)
            return -1;
    }
    tcb->sslEnabled = 1;
    tcb->sslParam = parameter;
    tcb->sslContextId = contextId;
    tcpPktQueueFree(&tcb->sslPlainQueue);
    tcpPktQueueFree(&tcb->sslRxQueue);
    tcb->sslPlainCount = 0;
    tcb->sslPlainLimit = tcb->sendBufSize;
    tcb->sslRxCount = 0;
    tcb->sslRxRawCount = 0;
    tcb->rcvBufSize = SSL_RX_LIMIT_f;
    tcb->sslRxLimit = SSL_RX_LIMIT_f;
    return 1;
}

void *TCP_SslContextGet(const tcpTcbT *tcb)
{
    return tcb->sslShare != nullptr ? tcb->sslShare->context : nullptr;
}

void TCP_SslBufferSet(tcpTcbT *tcb, void *buffer)
{
    if (tcb->sslShare != nullptr)
        tcb->sslShare->buffer = buffer;
}

void tcpSslInherit(tcpTcbT *child, const tcpTcbT *listener)
{
    if (listener->sslEnabled == 0)
        return;
    child->sslEnabled = 1;
    child->sslParam = listener->sslParam;
    child->sslContextId = listener->sslContextId;
    child->sslShare = listener->sslShare;
    if (child->sslShare != nullptr)
        ++child->sslShare->references;
    child->sslPlainLimit = listener->sendBufSize;
    child->sslRxLimit = listener->sslRxLimit;
}

void tcpSslRelease(tcpTcbT *tcb)
{
    tcpSslShareT *share = tcb->sslShare;
    tcb->sslShare = nullptr;
    if (share == nullptr || share->references == 0)
        return;
    if (--share->references == 0) {
        poolFree_f(share->context);
        poolFree_f(share->buffer);
        *share = {};
    }
}

void tcpSslAckedNotify(tcpTcbT *tcb)
{
    if (tcb->sslEnabled != 0 && (tcb->sslPlainCount > 0 || sslTcpRecordsHeld(tcb) != 0))
        sslTcpSendReady(tcb);
}

uint32_t tcpSslPlainRoom(const tcpTcbT *tcb)
{
    return tcb->sslPlainLimit - std::min(tcb->sslPlainCount, tcb->sslPlainLimit);
}

int32_t tcpSslSendData(tcpTcbT *tcb, const uint8_t *data, uint32_t length)
{
    const uint32_t n = std::min(length, tcpSslPlainRoom(tcb));
    // A buffer becomes one record: with its protection it must fit the
    // send queue, or it could never go out.
    const uint32_t bufferMax =
        std::clamp(tcb->sendBufSize - std::min(tcb->sendBufSize, RECORD_OVERHEAD_f), 1u, PLAIN_BUFFER_MAX_f);
    uint32_t queued = 0;
    while (queued < n && tcpTcbValid(tcb)) {
        switchPktT *buffer = tcb->sslPlainQueue.tail;
        if (buffer == nullptr || buffer->length >= bufferMax) {
            buffer = ipPktNew(PLAIN_ROOM_f);
            if (buffer == nullptr)
                break;
            ipPktInfo(buffer)->priority = tcb->priority;
            tcpPktQueueAppend(&tcb->sslPlainQueue, buffer);
        }
        const uint32_t part = std::min(n - queued, bufferMax - buffer->length);
        std::memcpy(buffer->data + buffer->length, data + queued, part);
        buffer->length = static_cast<uint16_t>(buffer->length + part);
        if (buffer->length == bufferMax)
            buffer->totalLength = buffer->length;
        tcb->sslPlainCount += part;
        queued += part;
        sslTcpSendReady(tcb);
    }
    return static_cast<int32_t>(queued);
}

int32_t tcpSslSendPacket(tcpTcbT *tcb, switchPktT *packet)
{
    const uint32_t first = packet->length;
    if (first == 0 || first > tcpSslPlainRoom(tcb))
        return 0;
    while (packet != nullptr && tcpTcbValid(tcb)) {
        switchPktT *next = packet->nextBuffer;
        packet->nextBuffer = nullptr;
        packet->totalLength = packet->length;
        tcpPktQueueAppend(&tcb->sslPlainQueue, packet);
        tcb->sslPlainCount += packet->length;
        sslTcpSendReady(tcb);
        packet = next;
    }
    return static_cast<int32_t>(first);
}

int32_t tcpSslReceiveData(tcpTcbT *tcb, uint8_t *buffer, uint32_t maximum, uint32_t *urgentMode)
{
    if (urgentMode != nullptr)
        *urgentMode = tcb->urgentPending != 0 ? 1 : 0;
    uint32_t copied = 0;
    while (copied < maximum && tcb->sslRxQueue.head != nullptr) {
        switchPktT *head = tcb->sslRxQueue.head;
        const uint32_t part = std::min<uint32_t>(maximum - copied, head->length);
        std::memcpy(buffer + copied, head->data, part);
        head->data += part;
        head->length = static_cast<uint16_t>(head->length - part);
        copied += part;
        if (head->length == 0)
            monoAppBufferChainFree(tcpPktQueueTake(&tcb->sslRxQueue));
    }
    if (!deferred_f(tcb))
        tcpSslRxRelease(tcb, copied);
    return static_cast<int32_t>(copied);
}

switchPktT *tcpSslReceivePacket(tcpTcbT *tcb, uint32_t *length)
{
    switchPktT *buffer = tcpPktQueueTake(&tcb->sslRxQueue);
    if (buffer == nullptr)
        return nullptr;
    if (length != nullptr)
        *length = buffer->totalLength;
    if (!deferred_f(tcb)) {
        tcb->sslRxCount -= std::min<uint32_t>(buffer->length, tcb->sslRxCount);
        TCP_SslRawConsumed(tcb, static_cast<int32_t>(rawCount_f(buffer)));
    }
    return buffer;
}

void tcpSslRxRelease(tcpTcbT *tcb, uint32_t n)
{
    if (tcb->sslRxCount == 0)
        return;
    n = std::min(n, tcb->sslRxCount);
    const uint32_t raw = static_cast<uint32_t>(static_cast<uint64_t>(n) * tcb->sslRxRawCount / tcb->sslRxCount);
    tcb->sslRxCount -= n;
    tcb->sslRxRawCount -= raw;
    TCP_SslRawConsumed(tcb, static_cast<int32_t>(raw));
}

switchPktT *TCP_SslRawTake(tcpTcbT *tcb, uint32_t *length)
{
    if (tcb == nullptr || tcb->tcpConnState == TCP_STATE_FREE || tcb->rxPacket == nullptr)
        return nullptr;
    switchPktT *chain = tcb->rxPacket;
    tcb->rxPacket = nullptr;
    const uint32_t total = tcpPktChainLength(chain);
    if (total == 0) {
        monoAppBufferChainFree(chain);
        return nullptr;
    }
    *length = total;
    return chain;
}

void TCP_SslRawConsumed(tcpTcbT *tcb, int32_t n)
{
    if (tcb == nullptr || n < 0)
        return;
    const uint32_t released = std::min(static_cast<uint32_t>(n), tcb->rcvCount);
    tcb->rcvCount -= released;
    tcpWindowReopen(tcb);
}

uint32_t TCP_SslPlaintextNext(tcpTcbT *tcb, switchPktT **buffer)
{
    switchPktT *head = tcb->sslPlainQueue.head;
    if (head == nullptr)
        return 3;
    if (static_cast<uint32_t>(head->length) + RECORD_OVERHEAD_f > tcb->sendBufSize - tcb->sendCount)
        return 4;
    tcpPktQueueTake(&tcb->sslPlainQueue);
    tcb->sslPlainCount -= std::min<uint32_t>(head->length, tcb->sslPlainCount);
    *buffer = head;
    return 0;
}

int32_t TCP_SslRecordsSend(tcpTcbT *tcb, switchPktT *chain)
{
    if (!tcpTcbValid(tcb) || tcb->tcpConnState != TCP_STATE_ESTABLISHED || chain == nullptr)
        return -1;
    const uint32_t first = chain->length;
    if (first == 0 || first > tcb->sendBufSize - tcb->sendCount)
        return -1;
    while (chain != nullptr) {
        switchPktT *next = chain->nextBuffer;
        chain->nextBuffer = nullptr;
        chain->totalLength = chain->length;
        tcpPktQueueAppend(&tcb->sendQueue, chain);
        tcb->sendCount += chain->length;
        chain = next;
    }
    tcb->connFlags |= TCP_CONN_OUTPUT;
    tcpOutputKick(tcb);
    return static_cast<int32_t>(first);
}

int32_t TCP_SslPlaintextDeliver(tcpTcbT *tcb, switchPktT *buffer, uint32_t peerClosed)
{
    if (buffer->totalLength > tcb->sslRxLimit - std::min(tcb->sslRxCount, tcb->sslRxLimit))
        return -1;
    tcpPktQueueAppend(&tcb->sslRxQueue, buffer);
    tcb->sslRxCount += buffer->totalLength;
    tcb->sslRxRawCount += rawCount_f(buffer);
    if ((tcb->connFlags & TCP_CONN_DETACHED) == 0 && tcb->dataCallback != nullptr)
        tcb->dataCallback(tcb);
    if (peerClosed != 0 && tcpTcbValid(tcb))
        TCP_SslPeerCloseReport(tcb);
    return 1;
}

void TCP_SslPeerCloseReport(tcpTcbT *tcb)
{
    if (tcb->stateCallback != nullptr && (tcb->connFlags & TCP_CONN_DETACHED) == 0)
        tcb->stateCallback(tcb, TCP_STATE_ESTABLISHED, TCP_STATE_CLOSE_WAIT);
}

int32_t TCP_SslCloseDone(tcpTcbT *tcb)
{
    // The shared context stays until the last TCB using it is freed.
    return TCP_InternalClose(tcb);
}
