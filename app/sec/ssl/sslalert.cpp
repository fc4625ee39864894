// Alerts: sending one, and what a received one does to the connection.
#include "sslint.h"
#include "tcp.h"

namespace {

constexpr uint32_t ALERT_SIZE_f = 2;
// A description no alert has: what a cut-short alert is read as.
constexpr uint8_t ALERT_UNKNOWN_f = 255;

}  // namespace

int32_t sslAlertSend(sslConnT *conn, uint8_t level, uint8_t description)
{
    if (conn->tcb == nullptr)
        return 0;
    encoPacketT *buffer = sslBufferGet(SSL_PRIORITY_MESSAGE);
    if (buffer == nullptr)
        return 0;
    buffer->data[0] = level;
    buffer->data[1] = description;
    buffer->length = ALERT_SIZE_f;
    buffer->totalLength = ALERT_SIZE_f;
    if (level == SSL_ALERT_FATAL) {
        conn->flags |= SSL_FLAG_CLOSE_AFTER_ALERT;
        sslLog(SSL_LOG_HANDSHAKE_FAILED, "sslmain.c", "The handshake initiated by %I failed", conn->peerAddress, 0u);
    }
    sslTrace(conn, "SSL(%u) TRACE: Tx ALERT.\r\n", conn->connId);
    ++sslGlobal_g.counters.alertsSent.total;
    return sslRecordSend(conn, buffer, SSL_CT_ALERT);
}

void sslAlertReceive(sslConnT *conn, encoPacketT *alert)
{
    uint8_t bytes[ALERT_SIZE_f] = {};
    const bool whole = sslChainPeek(bytes, alert, 0, ALERT_SIZE_f) != 0;
    sslChainFree(alert);
    // An alert cut short is no alert RFC 2246 knows, and ends the connection.
    const uint8_t level = whole ? bytes[0] : SSL_ALERT_FATAL;
    const uint8_t description = bytes[1];
    sslAlertsReceivedCountersT &counters = sslGlobal_g.counters.alertsReceived;
    // A description RFC 2246 does not know gets the table's "Unknown Type".
    const sslAlertInfoT *info = sslAlertInfoGet(whole ? description : ALERT_UNKNOWN_f);
    sslTrace(conn, "SSL(%u) TRACE: RX ALERT(%u:%u) - %s\r\n", conn->connId, uint32_t{level}, uint32_t{description},
             info->traceName);
    ++(counters.*info->counter);
    if (whole && description == SSL_ALERT_CLOSE_NOTIFY)
        conn->flags |= SSL_FLAG_CLOSE_NOTIFY_RECEIVED;
    if (level == SSL_ALERT_FATAL) {
        ++counters.fatal;
        sslConnTcpClose(conn);
        return;
    }
    ++counters.warning;
}
