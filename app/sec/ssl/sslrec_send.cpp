// Records on their way out: the header put in front, protection by the
// engine once our cipher is on, the hand-off to TCP, and the user's
// application data taken from TCP one buffer per record.
#include <algorithm>

#include "sslint.h"
#include "tcp.h"

namespace {

// Room a record needs in front of its payload: its header, and the bytes
// the engine's protection works in.
constexpr uint32_t FRONT_ROOM_f = SSL_RECORD_HEADER_SIZE + 8;

uint32_t roomBefore_f(const encoPacketT *buffer)
{
    const auto *start = reinterpret_cast<const uint8_t *>(buffer) + sizeof(switchPktT);
    return buffer->data > start ? static_cast<uint32_t>(buffer->data - start) : 0;
}

// The payload in a buffer with room for the header: the buffer itself, or
// a copy when a user's buffer has none (the original is given back).
encoPacketT *withRoom_f(encoPacketT *payload)
{
    if (roomBefore_f(payload) >= FRONT_ROOM_f)
        return payload;
    const uint32_t length = sslChainLength(payload);
    encoPacketT *copy = nullptr;
    for (uint32_t done = 0; done < length || copy == nullptr;) {
        encoPacketT *buffer = sslBufferGet(payload->priority);
        if (buffer == nullptr) {
            sslChainFree(copy);
            sslChainFree(payload);
            return nullptr;
        }
        const uint32_t part = std::min<uint32_t>(length - done, SSL_CONTIGUOUS_MAX);
        sslChainPeek(buffer->data, payload, done, part);
        buffer->length = static_cast<uint16_t>(part);
        sslChainAppend(&copy, buffer);
        done += part;
    }
    sslChainFree(payload);
    return copy;
}

}  // namespace

int32_t sslRecordSend(sslConnT *conn, encoPacketT *buffer, uint8_t contentType)
{
    ++sslTcpCounters().outRecord;
    buffer = withRoom_f(buffer);
    if (buffer == nullptr)
        return 0;
    const uint32_t length = sslChainLength(buffer);
    sslChainPrepend(buffer, SSL_RECORD_HEADER_SIZE);
    buffer->data[0] = contentType;
    buffer->data[1] = 3;
    buffer->data[2] = conn->version == SSL_VERSION_SSL3 ? 0 : 1;
    buffer->data[3] = static_cast<uint8_t>(length >> 8);
    buffer->data[4] = static_cast<uint8_t>(length);
    if (sslDebugOn(conn, SSL_DEBUG_STATE) != 0)
        sslPkt(conn, "\r\nSSL(%u) PKT: Tx Record (Time=%TC).\r\n", conn->connId);
    else
        sslPkt(conn, "SSL(%u) PKT: Tx Record (Time=%TC).\r\n", conn->connId);
    sslTraceRecord(conn, buffer, 0);
    buffer->priority = SSL_PRIORITY_RECORD;
    if ((conn->flags & SSL_FLAG_WRITE_CIPHER_ON) == 0) {
        sslRecordToTcp(conn, buffer);
        return 0;
    }
    if (conn->encodeResetPending != 0) {
        // Behind a change of keys that waits for earlier records.
        utlQueueAppend(&conn->encodeHeld, &buffer->links);
        return 0;
    }
    if (sslEngineEncode(conn, buffer) == 0) {
        ++sslTcpCounters().processEncoError;
        sslChainFree(buffer);
    }
    return 0;
}

namespace {

// 1 when TCP cannot take the record now but will once its queue drains.
bool roomLater_f(const tcpTcbT *tcb, const encoPacketT *record)
{
    return tcb->tcpConnState == TCP_STATE_ESTABLISHED && record->length <= tcb->sendBufSize &&
           record->length > tcb->sendBufSize - tcb->sendCount;
}

// Hands one record to TCP: 1 taken (or dropped for good), 0 no room yet.
uint32_t toTcp_f(sslConnT *conn, encoPacketT *record)
{
    tcpTcbT *tcb = conn->tcb;
    uint8_t type = 0;
    sslChainPeek(&type, record, 0, 1);
    if (TCP_SslRecordsSend(tcb, sslPktOf(record)) < 0) {
        if (roomLater_f(tcb, record))
            return 0;
        ++sslTcpCounters().outDataFail;
        sslChainFree(record);
    }
    if ((conn->flags & SSL_FLAG_CLOSE_AFTER_ALERT) != 0 && type == SSL_CT_ALERT) {
        ++sslTcpCounters().closedAfterFatalSent;
        sslTrace(conn, "SSL(%u) TRACE: Closing connection after Tx ALERT.\r\n", conn->connId);
        TCP_SslCloseDone(tcb);
    }
    return 1;
}

}  // namespace

void sslRecordToTcp(sslConnT *conn, encoPacketT *record)
{
    ++sslTcpCounters().outData;
    sslTimestamp(conn, SSL_TS_RECORD_TO_TCP);
    if (conn->tcb == nullptr) {
        sslChainFree(record);
        return;
    }
    // Records go to TCP in order: behind those that wait for room.
    if (sslTcpHeldFlush(conn) == 0 || toTcp_f(conn, record) == 0)
        utlQueueAppend(&conn->tcpHeld, &record->links);
}

uint32_t sslTcpHeldFlush(sslConnT *conn)
{
    for (encoPacketT *record = sslHeldTake(&conn->tcpHeld); record != nullptr;
         record = sslHeldTake(&conn->tcpHeld)) {
        if (conn->tcb == nullptr) {
            sslChainFree(record);
            continue;
        }
        if (toTcp_f(conn, record) == 0) {
            // Back at the front: the next ACK brings room.
            utlQueueAppend(conn->tcpHeld.next, &record->links);
            return 0;
        }
    }
    return 1;
}

void sslAppDataSend(tcpTcbT *tcb)
{
    ++sslTcpCounters().appData;
    sslConnT *conn = sslConnOfTcb(tcb);
    if (conn == nullptr) {
        ++sslTcpCounters().appDataNoConnection;
        return;
    }
    if (sslTcpHeldFlush(conn) == 0) {
        // Records wait for TCP's room: application data waits behind them.
        conn->flags |= SSL_FLAG_APP_TX_PENDING;
        ++sslTcpCounters().appFlowControlBlock;
        return;
    }
    if (sslConnOfTcb(tcb) != conn)
        return;
    for (;;) {
        if ((conn->flags & SSL_FLAG_ENCODE_BUSY) != 0 || (conn->flags & SSL_FLAG_APP_DATA_OPEN) == 0) {
            conn->flags |= SSL_FLAG_APP_TX_PENDING;
            ++sslTcpCounters().appDataWhileBusy;
            return;
        }
        switchPktT *buffer = nullptr;
        const uint32_t taken = TCP_SslPlaintextNext(tcb, &buffer);
        if (taken == 3) {
            ++sslTcpCounters().appDataNoData;
            conn->flags &= ~SSL_FLAG_APP_TX_PENDING;
            // The user's close waited for the queue: its close_notify now
            // (once: TCP closes when it is out).
            constexpr uint32_t closing = SSL_FLAG_CLOSE_AFTER_ALERT | SSL_FLAG_CLOSE_REQUESTED;
            if ((conn->flags & closing) == closing && tcb->tcpConnState == TCP_STATE_ESTABLISHED) {
                ++sslGlobal_g.counters.alertsSent.closeNotify;
                sslAlertSend(conn, SSL_ALERT_WARNING, SSL_ALERT_CLOSE_NOTIFY);
            }
            return;
        }
        if (taken != 0 || buffer == nullptr) {
            ++sslTcpCounters().appFlowControlBlock;
            return;
        }
        // More may wait behind this buffer: the encoded record's callback
        // comes back for it.
        conn->flags |= SSL_FLAG_APP_TX_PENDING;
        encoPacketT *payload = sslPacketOf(buffer);
        payload->totalLength = payload->length;
        sslRecordSend(conn, payload, SSL_CT_APPLICATION_DATA);
        if (sslConnOfTcb(tcb) != conn || (conn->flags & SSL_FLAG_WRITE_CIPHER_ON) != 0)
            return;
    }
}
