// The ends of a connection: the user's close (with close_notify once the
// queued data is out), the peer's FIN (held back while records are still
// being decrypted), TCP's closed report and the stop that gives everything
// back.
#include <cstring>

#include "sslint.h"
#include "tcp.h"
#include "utl_memory.h"

namespace {

void closedState_f(const sslConnT *conn, const tcpTcbT *tcb)
{
    if (conn->isServer != 0)
        sslState(conn, "\r\nSSL(%u) STATE: TCP Closed-%I:%u to %I:%u (Time=%TC).\r\n", conn->connId,
                 tcb->tcpConnRemAddress, 0u, tcb->tcpConnRemPort, tcb->tcpConnLocalAddress, 0u, tcb->tcpConnLocalPort);
    else
        sslState(conn, "\r\nSSL(%u) STATE: TCP Closed-%I:%u to %I:%u (Time=%TC).\r\n", conn->connId,
                 tcb->tcpConnLocalAddress, 0u, tcb->tcpConnLocalPort, tcb->tcpConnRemAddress, 0u, tcb->tcpConnRemPort);
}

}  // namespace

void sslFinDeliverIfIdle(sslConnT *conn)
{
    if ((conn->flags & SSL_FLAG_FIN_DEFERRED) == 0 || conn->tcb == nullptr || sslRxDataOnItsWay(conn) != 0)
        return;
    conn->flags &= ~SSL_FLAG_FIN_DEFERRED;
    TCP_SslPeerCloseReport(conn->tcb);
}

void sslConnCloseRequest(tcpTcbT *tcb)
{
    ++sslTcpCounters().tcpCloseRequest;
    sslConnT *conn = sslConnOfTcb(tcb);
    if (conn == nullptr) {
        if (sslTcbIsListener(tcb) == 0) {
            sslTrace(nullptr, "TRACE: Failed to find connection for close request.\r\n");
            ++sslTcpCounters().closeRequestNoConnection;
        }
        TCP_SslCloseDone(tcb);
        return;
    }
    sslTrace(conn, "\r\nSSL(%u) TRACE: Closing TCP connection.\r\n", conn->connId);
    if ((conn->flags & SSL_FLAG_APP_DATA_OPEN) == 0) {
        ++sslTcpCounters().closedAfterFatalSent;
        sslTrace(conn, "SSL(%u) TRACE: Closing connection, couldn't Tx ALERT.\r\n", conn->connId);
        TCP_SslCloseDone(tcb);
        return;
    }
    conn->flags |= SSL_FLAG_CLOSE_REQUESTED | SSL_FLAG_CLOSE_AFTER_ALERT;
    // Queued data goes first; the last of it brings the close_notify.
    if ((conn->flags & SSL_FLAG_APP_TX_PENDING) != 0 || tcb->sslPlainQueue.head != nullptr) {
        conn->flags |= SSL_FLAG_APP_TX_PENDING;
        sslAppDataSend(tcb);
        return;
    }
    ++sslGlobal_g.counters.alertsSent.closeNotify;
    sslAlertSend(conn, SSL_ALERT_WARNING, SSL_ALERT_CLOSE_NOTIFY);
}

void sslConnFinReceived(tcpTcbT *tcb)
{
    sslConnT *conn = sslConnOfTcb(tcb);
    if (conn == nullptr) {
        if (sslTcbIsListener(tcb) == 0)
            sslTrace(nullptr, "TRACE: Failed to find connection for TCP FIN.\r\n");
        return;
    }
    // TCP reports the FIN of a segment before it hands over the segment's
    // data: that data is on its way too.
    if (sslRxTake(conn) != 0 && (conn->flags & SSL_FLAG_DECODE_BUSY) == 0) {
        sslRecordsProcess(conn);
        if (sslConnOfTcb(tcb) != conn)
            return;
    }
    if ((conn->flags & SSL_FLAG_APP_DATA_OPEN) != 0 && sslRxDataOnItsWay(conn) != 0) {
        conn->flags |= SSL_FLAG_FIN_DEFERRED;
        return;
    }
    TCP_SslPeerCloseReport(tcb);
}

void sslConnClosed(tcpTcbT *tcb)
{
    ++sslTcpCounters().tcpClosed;
    sslConnT *conn = sslConnOfTcb(tcb);
    if (conn == nullptr) {
        if (sslTcbIsListener(tcb) == 0) {
            sslTrace(nullptr, "TRACE: Failed to find connection for TCP closed event.\r\n");
            ++sslTcpCounters().closedNoConnection;
        }
        return;
    }
    closedState_f(conn, tcb);
    sslTimestamp(conn, SSL_TS_TCP_CLOSED);
    sslConnStop(conn);
    tcb->sslConnection = nullptr;
}

void sslConnStop(sslConnT *conn)
{
    if ((conn->flags & (SSL_FLAG_CLOSE_NOTIFY_RECEIVED | SSL_FLAG_CLOSE_REQUESTED)) == 0) {
        // Ended without a close alert: the session may not be resumed.
        if (sslSessionDelete(conn->sessionId) != 0) {
            sslTrace(conn, "SSL(%u) TRACE: Connection closed before CLOSE ALERT, session removed from cache.\r\n",
                     conn->connId);
            ++sslGlobal_g.counters.cache.sessionDestroy;
        } else {
            sslTrace(conn, "SSL(%u) TRACE: Connection closed before close alert.\r\n", conn->connId);
            ++sslGlobal_g.counters.cache.sessionDestroyFail;
        }
    }
    sslChainFree(conn->engineKeyBuffer);
    conn->engineKeyBuffer = nullptr;
    sslChainFree(conn->rxPending);
    conn->rxPending = nullptr;
    sslChainFree(conn->peerCertificate);
    conn->peerCertificate = nullptr;
    utlQueueFreeAll(&conn->handshakeQueue);
    sslHeldFree(&conn->encodeHeld);
    sslHeldFree(&conn->tcpHeld);
    // The secrets are not needed once the connection has stopped.
    UtlMemWipe(conn->preMasterSecret, sizeof conn->preMasterSecret);
    UtlMemWipe(conn->masterSecret, sizeof conn->masterSecret);
    UtlMemWipe(conn->clientMacSecret, static_cast<size_t>(conn->writeSequence + sizeof conn->writeSequence -
                                                           conn->clientMacSecret));
    if (conn->tcb != nullptr && conn->tcb->sslConnection == conn)
        conn->tcb->sslConnection = nullptr;
    conn->tcb = nullptr;
    ++sslEncoCounters().detach;
    ++sslGlobal_g.counters.main.sslStop;
    // The record goes back when the engine reports the channel detached.
    if (encoChannelDetach(conn->channel) == 0)
        sslConnRelease(conn);
}
