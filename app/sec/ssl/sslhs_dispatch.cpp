// The handshake's way in: records cut into messages on the connection's
// queue, the queue run in order, and each message checked against the
// expected mask, hashed and handed to its role's handler.
#include "sslhsint.h"
#include "sslhsrole.h"

namespace {

uint32_t u24_f(const uint8_t *p)
{
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

// Whether the dispatch hashes a received message of this type at once.
bool hashedOnDispatch_f(const sslConnT *conn, uint8_t type)
{
    switch (type) {
    case SSL_HS_HELLO_REQUEST:       // never
    case SSL_HS_CERTIFICATE_VERIFY:  // once the engine has checked it
    case SSL_HS_FINISHED:            // the server's check hashes it; the client never needs it
        return false;
    case SSL_HS_CLIENT_HELLO:
        return conn->isServer != 0;
    default:
        return true;
    }
}

uint32_t handle_f(sslConnT *conn, uint8_t type, encoPacketT *&message)
{
    switch (type) {
    case SSL_HS_HELLO_REQUEST:
        return sslHelloRequestReceive(conn);
    case SSL_HS_CLIENT_HELLO:
        return sslClientHelloReceive(conn, message);
    case SSL_HS_SERVER_HELLO:
        return sslServerHelloReceive(conn, message);
    case SSL_HS_CERTIFICATE: {
        if (conn->isServer != 0) {
            sslState(conn, "SSL(%u) STATE: Server Rx CERTIFICATE.\r\n", conn->connId);
            ++sslGlobal_g.counters.server.inCert;
        } else {
            sslState(conn, "SSL(%u) STATE: Client Rx CERTIFICATE.\r\n", conn->connId);
            ++sslGlobal_g.counters.client.inCert;
        }
        encoPacketT *taken = message;
        message = nullptr;
        return sslCertificateReceive(conn, taken);
    }
    case SSL_HS_SERVER_KEY_EXCHANGE:
        return sslServerKeyExchangeReceive(conn, message);
    case SSL_HS_CERTIFICATE_REQUEST:
        return sslCertificateRequestReceive(conn, message);
    case SSL_HS_SERVER_HELLO_DONE:
        return sslServerHelloDoneReceive(conn);
    case SSL_HS_CERTIFICATE_VERIFY:
        return sslCertificateVerifyReceive(conn, message);
    case SSL_HS_CLIENT_KEY_EXCHANGE:
        return sslClientKeyExchangeReceive(conn, message);
    case SSL_HS_FINISHED:
        return conn->isServer != 0 ? sslServerFinishedReceive(conn, message) : sslClientFinishedReceive(conn, message);
    default:
        return SSL_HS_DONE;
    }
}

// Runs the queued messages until one waits: SSL_HS_WAITING, else
// SSL_HS_DONE. Once a fatal alert has been sent the connection is over:
// the messages still queued are dropped unrun (nothing may follow the
// alert) and the answer is SSL_HS_FAILED.
uint32_t queueRun_f(sslConnT *conn)
{
    utlQueueT *head = &conn->handshakeQueue;
    while (head->next != nullptr && head->next != head) {
        if ((conn->flags & SSL_FLAG_CLOSE_AFTER_ALERT) != 0) {
            utlQueueFreeAll(head);
            return SSL_HS_FAILED;
        }
        auto *message = reinterpret_cast<encoPacketT *>(head->next);
        utlQueueRemove(&message->links);
        if (sslHandshakeDispatch(conn, message) == SSL_HS_WAITING)
            return SSL_HS_WAITING;
    }
    return (conn->flags & SSL_FLAG_CLOSE_AFTER_ALERT) != 0 ? SSL_HS_FAILED : SSL_HS_DONE;
}

}  // namespace

uint32_t sslHsFail(sslConnT *conn, uint8_t description)
{
    sslAlertSend(conn, SSL_ALERT_FATAL, description);
    return SSL_HS_FAILED;
}

uint32_t sslHsHandshakeFailure(sslConnT *conn)
{
    ++sslGlobal_g.counters.alertsSent.hanshakeFailure;
    return sslHsFail(conn, SSL_ALERT_HANDSHAKE_FAILURE);
}

uint32_t sslHandshakeRecordReceive(sslConnT *conn, encoPacketT *record)
{
    while (record != nullptr && sslChainLength(record) > 0) {
        uint8_t header[SSL_HANDSHAKE_HEADER_SIZE];
        encoPacketT *message = nullptr;
        if (sslChainPeek(header, record, 0, sizeof header) != 0)
            message = sslChainSplit(&record, SSL_HANDSHAKE_HEADER_SIZE + u24_f(header + 1));
        if (message == nullptr) {
            // A message running past its record: the rest of the record
            // goes, but for the two whose handlers refuse a body shorter
            // than its header says with an alert.
            ++sslGlobal_g.counters.tcp.processBufferInvalid;
            if (sslChainLength(record) >= SSL_HANDSHAKE_HEADER_SIZE &&
                (header[0] == SSL_HS_CLIENT_KEY_EXCHANGE || header[0] == SSL_HS_CERTIFICATE_VERIFY)) {
                utlQueueAppend(&conn->handshakeQueue, &record->links);
                record = nullptr;
            }
            break;
        }
        utlQueueAppend(&conn->handshakeQueue, &message->links);
    }
    encoPacketChainFree(record);
    return queueRun_f(conn);
}

void sslHandshakeContinue(sslConnT *conn)
{
    if (queueRun_f(conn) != SSL_HS_WAITING)
        sslRecordsProcess(conn);
}

uint32_t sslHandshakeDispatch(sslConnT *conn, encoPacketT *message)
{
    ++sslGlobal_g.counters.main.inHSMessages;
    sslTraceHandshake(conn, message);
    uint8_t header[SSL_HANDSHAKE_HEADER_SIZE] = {};
    sslChainPeek(header, message, 0, sizeof header);
    const uint8_t type = header[0];
    if (type >= 32 || (conn->expected & sslHsBit(type)) == 0) {
        ++sslGlobal_g.counters.main.inUnexpected;
        sslTrace(conn, "SSL(%u) TRACE: Unexpected Handshake Message(%u).\r\n", conn->connId, type);
        encoPacketChainFree(message);
        return sslHsFail(conn, SSL_ALERT_UNEXPECTED_MESSAGE);
    }
    conn->expected &= ~sslHsBit(type);
    if (type == SSL_HS_CLIENT_HELLO && conn->isServer != 0) {
        // A CLIENT HELLO starts a handshake: its hashes and its messages.
        sslHsHashRestart(conn);
        conn->received = 0;
    }
    conn->received |= sslHsBit(type);
    if (hashedOnDispatch_f(conn, type))
        sslHsHashChain(conn, message);
    const uint32_t result = handle_f(conn, type, message);
    encoPacketChainFree(message);
    return result;
}

const sslHandshakeOpsT sslHandshakeOps_g = {
    sslHandshakeRecordReceive, sslSsl2HelloReceive, sslClientHelloSend,       sslSkeDone,
    sslClientKeyExchangeSend,  sslKeyExchangeDone,  sslCertificateVerifySend, sslCertVerifyDone,
};
