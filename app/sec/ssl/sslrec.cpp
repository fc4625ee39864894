// Records on their way in: TCP's received bytes gathered, cut into records
// (SSL 3.0/TLS 1.0 and the SSL 2.0 form), handed to the engine to be
// unprotected once the peer's cipher is on, and dispatched by content type.
#include <algorithm>

#include "sslint.h"
#include "tcp.h"

namespace {

// Length of the record at the front of rxPending: 0 when it cannot be told
// yet, SIZE_INVALID when the first byte is no record's.
constexpr uint32_t SIZE_INVALID_f = 0xFFFFFFFF;

uint32_t recordSize_f(sslConnT *conn, uint32_t available)
{
    uint8_t header[SSL_RECORD_HEADER_SIZE];
    if (available < SSL_RECORD_HEADER_SIZE || sslChainPeek(header, conn->rxPending, 0, sizeof header) == 0)
        return 0;
    if (header[0] >= SSL_CT_CHANGE_CIPHER_SPEC && header[0] <= SSL_CT_APPLICATION_DATA)
        return (uint32_t{header[3]} << 8 | header[4]) + SSL_RECORD_HEADER_SIZE;
    if (header[0] == SSL_CT_SSL2)
        return uint32_t{header[1]} + SSL2_RECORD_HEADER_SIZE;
    sslTrace(conn, "SSL(%u) TRACE:  Received record with invalid content type - (%u).\r\n", conn->connId,
             uint32_t{header[0]});
    return SIZE_INVALID_f;
}

// TCP's peer-closed notice travels with the last data when nothing else
// is on its way.
bool finGoesNow_f(const sslConnT *conn)
{
    return (conn->flags & SSL_FLAG_FIN_DEFERRED) != 0 && sslRxDataOnItsWay(conn) == 0;
}

uint32_t appDataDeliver_f(sslConnT *conn, encoPacketT *record)
{
    tcpTcbT *tcb = conn->tcb;
    const uint32_t credit = sslPacketCredit(record);
    sslChainStrip(record, SSL_RECORD_HEADER_SIZE);
    const uint32_t length = sslChainLength(record);
    const bool fin = finGoesNow_f(conn);
    if (length == 0) {
        // An empty record: nothing for the user, its bytes reopen the window.
        sslChainFree(record);
        TCP_SslRawConsumed(tcb, static_cast<int32_t>(credit));
        if (fin) {
            conn->flags &= ~SSL_FLAG_FIN_DEFERRED;
            TCP_SslPeerCloseReport(tcb);
        }
        return SSL_PROCESS_DONE;
    }
    if (tcb->sslRxCount > tcb->sslRxLimit || length > tcb->sslRxLimit - tcb->sslRxCount) {
        ++sslTcpCounters().writeInputFail;
        sslChainFree(record);
        return SSL_PROCESS_CLOSED;
    }
    // The user's queue takes single buffers; the record's credit is spread
    // over them, the protection overhead with the last.
    uint32_t creditLeft = credit;
    if (fin)
        conn->flags &= ~SSL_FLAG_FIN_DEFERRED;
    while (record != nullptr) {
        encoPacketT *buffer = record;
        record = record->next;
        buffer->next = nullptr;
        buffer->totalLength = buffer->length;
        const uint32_t share = record != nullptr ? std::min<uint32_t>(buffer->length, creditLeft) : creditLeft;
        sslPacketCredit(buffer) = share;
        creditLeft -= share;
        const uint32_t peerClosed = record == nullptr && fin ? 1 : 0;
        TCP_SslPlaintextDeliver(tcb, sslPktOf(buffer), peerClosed);
        if (sslConnOfTcb(tcb) != conn) {
            // The user closed the connection from its receive callback.
            sslChainFree(record);
            return SSL_PROCESS_CLOSED;
        }
    }
    return SSL_PROCESS_DONE;
}

}  // namespace

uint32_t sslRxDataOnItsWay(const sslConnT *conn)
{
    if (conn->decodesOutstanding > 0 || (conn->flags & SSL_FLAG_DECODE_BUSY) != 0)
        return 1;
    // A whole record waiting in rxPending; the bytes of one that the peer
    // never finished are not on their way.
    uint8_t header[SSL_RECORD_HEADER_SIZE];
    const uint32_t available = sslChainLength(conn->rxPending);
    if (available < SSL_RECORD_HEADER_SIZE || sslChainPeek(header, conn->rxPending, 0, sizeof header) == 0)
        return 0;
    const uint32_t size = header[0] == SSL_CT_SSL2 ? uint32_t{header[1]} + SSL2_RECORD_HEADER_SIZE
                                                   : (uint32_t{header[3]} << 8 | header[4]) + SSL_RECORD_HEADER_SIZE;
    return size <= available ? 1 : 0;
}

void sslRecDataReceived(tcpTcbT *tcb)
{
    ++sslTcpCounters().inData;
    sslConnT *conn = sslConnOfTcb(tcb);
    if (conn == nullptr) {
        ++sslTcpCounters().inDataNoConnection;
        TCP_SslCloseDone(tcb);
        return;
    }
    sslTimestamp(conn, SSL_TS_TCP_DATA);
    if (sslRxTake(conn) == 0) {
        ++sslTcpCounters().inDataNoData;
        conn->flags &= ~SSL_FLAG_RX_WAITING;
        return;
    }
    if ((conn->flags & SSL_FLAG_DECODE_BUSY) != 0) {
        conn->flags |= SSL_FLAG_RX_WAITING;
        ++sslTcpCounters().inDataWhileBusy;
        return;
    }
    sslRecordsProcess(conn);
}

uint32_t sslRxTake(sslConnT *conn)
{
    uint32_t length = 0;
    switchPktT *chain = TCP_SslRawTake(conn->tcb, &length);
    if (chain == nullptr)
        return 0;
    encoPacketT *data = sslPacketOf(chain);
    data->totalLength = length;
    sslChainAppend(&conn->rxPending, data);
    return 1;
}

uint32_t sslRecordsProcess(sslConnT *conn)
{
    conn->flags &= ~SSL_FLAG_RX_WAITING;
    while (conn->rxPending != nullptr) {
        if ((conn->flags & SSL_FLAG_DECODE_BUSY) != 0)
            return SSL_PROCESS_WAITING;
        const uint32_t available = sslChainLength(conn->rxPending);
        const uint32_t size = recordSize_f(conn, available);
        if (size == SIZE_INVALID_f) {
            ++sslTcpCounters().processDataInvalid;
            sslChainFree(conn->rxPending);
            conn->rxPending = nullptr;
            sslConnTcpClose(conn);
            return SSL_PROCESS_CLOSED;
        }
        if (size == 0 || size > available) {
            ++sslTcpCounters().processNeedMoreData;
            sslFinDeliverIfIdle(conn);
            return SSL_PROCESS_DONE;
        }
        encoPacketT *record = sslChainSplit(&conn->rxPending, size);
        if (record == nullptr) {
            ++sslTcpCounters().processBufferInvalid;
            sslConnTcpClose(conn);
            return SSL_PROCESS_CLOSED;
        }
        ++sslTcpCounters().inRecord;
        sslPacketCredit(record) = size;
        if ((conn->flags & SSL_FLAG_READ_CIPHER_ON) != 0) {
            sslTrace(conn, "\r\nSSL(%u) TRACE: Decoding Record - Channel:%u.\r\n", conn->connId, conn->channel);
            if (sslEngineDecode(conn, record) == 0) {
                ++sslTcpCounters().processEncoError;
                sslChainFree(record);
                sslConnTcpClose(conn);
                return SSL_PROCESS_CLOSED;
            }
            return SSL_PROCESS_WAITING;
        }
        uint8_t type = 0;
        sslChainPeek(&type, record, 0, 1);
        if (type != SSL_CT_APPLICATION_DATA)
            TCP_SslRawConsumed(conn->tcb, static_cast<int32_t>(size));
        const uint32_t result = sslRecordDispatch(conn, record);
        if (result != SSL_PROCESS_DONE)
            return result;
        if (sslConnOfTcb(conn->tcb) != conn)
            return SSL_PROCESS_CLOSED;
    }
    sslFinDeliverIfIdle(conn);
    return SSL_PROCESS_DONE;
}

uint32_t sslRecordDispatch(sslConnT *conn, encoPacketT *record)
{
    sslPkt(conn, "\r\nSSL(%u) PKT: Rx Record (Time=%TC).\r\n", conn->connId);
    uint8_t type = 0;
    sslChainPeek(&type, record, 0, 1);
    if ((conn->flags & SSL_FLAG_CLOSE_AFTER_ALERT) != 0 && type != SSL_CT_APPLICATION_DATA && type != SSL_CT_ALERT) {
        sslTrace(conn, "SSL(%u) TRACE: Record discarded due to connection closing.\r\n", conn->connId);
        ++sslTcpCounters().inDataWhileClosing;
        sslChainFree(record);
        return SSL_PROCESS_DONE;
    }
    switch (type) {
    case SSL_CT_CHANGE_CIPHER_SPEC:
        ++sslTcpCounters().inChangeCS;
        sslTraceRecord(conn, record, 0);
        sslState(conn, "SSL(%u) STATE: Rx CHANGE CIPHER SPEC.\r\n", conn->connId);
        ++sslGlobal_g.counters.client.inChangeCipherSpec;
        sslEngineReset(conn, SSL_DIRECTION_DECODE);
        conn->flags |= SSL_FLAG_READ_CIPHER_ON;
        sslChainFree(record);
        return SSL_PROCESS_DONE;
    case SSL_CT_ALERT:
        ++sslTcpCounters().inAlert;
        sslTraceRecord(conn, record, 0);
        sslChainStrip(record, SSL_RECORD_HEADER_SIZE);
        sslAlertReceive(conn, record);
        return sslConnOfTcb(conn->tcb) == conn ? SSL_PROCESS_DONE : SSL_PROCESS_CLOSED;
    case SSL_CT_HANDSHAKE:
        ++sslTcpCounters().inHandshake;
        sslTraceRecord(conn, record, 1);
        sslChainStrip(record, SSL_RECORD_HEADER_SIZE);
        return sslHandshakeOps().recordReceive(conn, record);
    case SSL_CT_SSL2:
        ++sslTcpCounters().inHandshake;
        sslTraceRecord(conn, record, 0);
        return sslHandshakeOps().ssl2HelloReceive(conn, record);
    case SSL_CT_APPLICATION_DATA:
        ++sslTcpCounters().inAppData;
        sslTraceRecord(conn, record, 0);
        if ((conn->flags & SSL_FLAG_READ_CIPHER_ON) == 0) {
            ++sslGlobal_g.counters.alertsSent.unexpectedMessage;
            sslAlertSend(conn, SSL_ALERT_FATAL, SSL_ALERT_UNEXPECTED_MESSAGE);
            sslChainFree(record);
            return SSL_PROCESS_CLOSED;
        }
        return appDataDeliver_f(conn, record);
    default:
        ++sslTcpCounters().inUnknown;
        sslTraceRecord(conn, record, 0);
        sslChainFree(record);
        sslConnTcpClose(conn);
        return SSL_PROCESS_CLOSED;
    }
}
