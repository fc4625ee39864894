// The CMP transport's callbacks: TCP's receive, ready-to-send and state
// change, the resolver's answer and the poll timers.
#include "mono.h"
#include "pkimcmp.h"
#include "pkimtcpint.h"

namespace {

// The first pending request sent again; a refused open is reported.
void resend_f(pkimtcpConnectionT *connection)
{
    if (!pkimtcpFirstSend(connection))
        pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
}

// A fresh connection the server closed twice without a word: handled as
// the server's answer that it speaks the version-9 framing.
void fallBack_f(pkimtcpConnectionT *connection)
{
    constexpr uint8_t offer[] = {PKIMTCP_VERSION_9, PKIMTCP_VERSION_9};
    switchPktT *frame = nullptr;
    if (!pkimtcpChainAppend(&frame, offer, sizeof offer)) {
        pkimtcpConnectionDestroy(connection);
        pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
        return;
    }
    pkimtcpMessageHandle(connection, frame, sizeof offer);
}

}  // namespace

void pkimtcpReceive(tcpTcbT *tcb)
{
    pkimtcpConnectionT *connection = pkimtcpConnectionOf(tcb);
    uint32_t length = 0;
    for (switchPktT *chain = TCP_ReceivePacket(tcb, &length); chain != nullptr;
         chain = TCP_ReceivePacket(tcb, &length)) {
        for (const switchPktT *piece = chain; piece != nullptr && connection != nullptr; piece = piece->nextBuffer)
            if (!pkimtcpBytesReceive(connection, piece->data, piece->length))
                connection = nullptr;
        monoAppBufferChainFree(chain);
        // A connection destroyed or closed on the way has let go of the TCB.
        if (connection == nullptr || connection->tcb != tcb)
            return;
    }
}

void pkimtcpTxReady(tcpTcbT *tcb)
{
    if (pkimtcpConnectionT *connection = pkimtcpConnectionOf(tcb))
        pkimtcpFlush(connection);
}

void pkimtcpStateChange(tcpTcbT *tcb, uint32_t, uint32_t newState)
{
    pkimtcpConnectionT *connection = pkimtcpConnectionOf(tcb);
    if (connection == nullptr)
        return;
    switch (newState) {
    case TCP_STATE_FREE:
    case TCP_STATE_CLOSED:
        connection->tcb = nullptr;
        tcb->userData = nullptr;
        pkimtcpBuffersFree(connection);
        if (connection->pending == nullptr)
            return;
        if (connection->sendsSinceReceive >= 2 && connection->version == 0)
            fallBack_f(connection);
        else if (connection->sendsSinceReceive < 2)
            resend_f(connection);
        else {
            pkimtcpConnectionDestroy(connection);
            pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
        }
        return;
    case TCP_STATE_ESTABLISHED:
        pkimtcpFlush(connection);
        return;
    case TCP_STATE_CLOSE_WAIT:
        TCP_Close(tcb);
        return;
    default:
        return;
    }
}

void pkimtcpDnsCallback(const ipDnsResultT *result)
{
    if (pkimtcp_g.requests == nullptr) {
        pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
        return;
    }
    for (pkimtcpRequestT *request = pkimtcp_g.requests; request != nullptr; request = request->next) {
        if (request->dnsReference != result->handle || request->connection == nullptr)
            continue;
        pkimtcpConnectionT *connection = request->connection;
        request->dnsReference = 0;
        if (result->status != IP_DNS_STATUS_IPV4_OK || result->ipv4 == 0) {
            pkimtcpConnectionDestroy(connection);
            pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
            return;
        }
        connection->address = result->ipv4;
        resend_f(connection);
        return;
    }
}

void pkimtcpPollTimeout(uintptr_t reference)
{
    pkimtcpRequestT *poll = pkimtcp_g.requests;
    while (poll != nullptr && !(poll->type == PKIMTCP_TYPE_POLL_REQUEST && poll->value == nullptr &&
                                poll->pollReference == reference))
        poll = poll->next;
    if (poll == nullptr) {
        pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
        return;
    }
    const uint32_t version = poll->connection->version;
    if (version != PKIMTCP_VERSION_9 && version != PKIMTCP_VERSION_10)
        return;
    const uint8_t value[] = {static_cast<uint8_t>(reference >> 24), static_cast<uint8_t>(reference >> 16),
                             static_cast<uint8_t>(reference >> 8), static_cast<uint8_t>(reference)};
    if (!pkimtcpChainAppend(&poll->value, value, sizeof value)) {
        pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
        pkimtcpRequestFree(poll);
        return;
    }
    if (!pkimtcpRequestSend(poll))
        pkimtcpReport(nullptr, MCMP_RECV_TCP_ERROR);
}
