// A session's TCP connection: opening it with the first message, the send
// queue and its writes, and the connection's state changes.
#include <cstring>

#include "ldapint.h"
#include "mono.h"
#include "tcpint.h"

namespace {

bool connect_f(ldapSessionT *session)
{
    if (session->connection != nullptr) {
        ldapTrace("ldapTxRx:Using Existing TCP Connection\r\n");
        return true;
    }
    uint32_t local = 0;
    uint32_t remote = session->serverAddress;
    session->connection = TCP_Open(0, &local, session->serverPort, &remote, LDAP_TCP_WINDOW, LDAP_MODULE_ID,
                                   ldap_TransportRxDataCallback, ldap_TransportTxReadyCallback,
                                   ldap_TransportStateChangeCallback, session, LDAP_TCP_FLAGS);
    if (session->connection == nullptr) {
        ldapTrace("ldapTxRx:Could not open a TCP Connection\r\n");
        return false;
    }
    ldapTrace("ldapTxRx:New TCP Connection Opened\r\n");
    return true;
}

// "ldap_SendRequest:" and the message in hexadecimal, its secret bytes
// masked.
void dump_f(const switchPktT *buffer, uint32_t secretOctets)
{
    uint8_t shown[LDAP_REQUEST_OCTETS_MAX];
    const uint32_t length = buffer->length < sizeof shown ? buffer->length : sizeof shown;
    std::memcpy(shown, buffer->data, length);
    const uint32_t masked = secretOctets < length ? secretOctets : length;
    std::memset(shown + length - masked, '*', masked);
    ldapTrace("ldap_SendRequest:\r\n%h\r\n", shown, length);
}

void queueAppend_f(ldapSessionT *session, switchPktT *buffer)
{
    buffer->next = nullptr;
    switchPktT **tail = &session->sendQueue;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = buffer;
}

// A connection that closed or whose server closed its side: the session's
// top-level request learns it with code 91.
void lost_f(ldapSessionT *session)
{
    ldapSessionDisconnect(session);
    session->state = LDAP_SESSION_CLOSING;
    ldapRequestT *top = ldapRequestOfSession(session);
    if (top == nullptr)
        return;
    if (top->status == LDAP_STATUS_ABANDONED && ldapPendingAbandonHas(top)) {
        ldapTrace("Finished Abandon Request #%u\r\n", top->requestId);
        ldapPendingAbandonClear(top);
    } else if (top->status != LDAP_STATUS_ABANDONED) {
        top->status = LDAP_STATUS_NOTIFY_FAILURE;
    }
    ldapResultInfoT info{top->requestId, 0, LDAP_RC_CONNECT_ERROR, nullptr, nullptr, nullptr};
    ldap_Result(&info);
}

}  // namespace

ldapSessionT *ldapSessionOfConnection(const tcpTcbT *connection)
{
    auto *session = static_cast<ldapSessionT *>(connection->userData);
    for (ldapSessionT &candidate : ldap_g.sessions)
        if (&candidate == session && session->state == LDAP_SESSION_OPEN && session->connection == connection)
            return session;
    return nullptr;
}

uint32_t ldap_SendRequest(ldapRequestT *request, switchPktT *buffer, uint32_t secretOctets)
{
    ldapSessionT *session = request->session;
    if (!connect_f(session))
        return LDAP_RC_CONNECT_ERROR;
    if (request->status == LDAP_STATUS_ABANDONED) {
        ldapRequestT *top = ldapRequestTop(request);
        uint32_t slot = 0;
        while (slot < LDAP_PENDING_ABANDONS_MAX && ldap_g.pendingAbandons[slot] != nullptr)
            ++slot;
        if (slot == LDAP_PENDING_ABANDONS_MAX)
            return LDAP_RC_NO_MEMORY;
        ldap_g.pendingAbandons[slot] = top;
        ++ldap_g.pendingCount;
    }
    if (ldap_g.debug != 0)
        dump_f(buffer, secretOctets);
    queueAppend_f(session, buffer);
    ldap_TransportAttemptWrite(session);
    if (session->state == LDAP_SESSION_CLOSING)
        ldapSessionDisconnect(session);
    return 0;
}

void ldap_TransportAttemptWrite(ldapSessionT *session)
{
    if (session->connection == nullptr)
        return;
    if (session->sendQueue == nullptr) {
        ldapTrace("ldap_TransportAttemptWrite: nothing to write\r\n");
        return;
    }
    while (session->sendQueue != nullptr) {
        switchPktT *buffer = session->sendQueue;
        session->sendQueue = buffer->next;
        buffer->next = nullptr;
        const uint32_t length = buffer->length;
        if (TCP_SendPacket(session->connection, buffer) < 1) {
            buffer->next = session->sendQueue;
            session->sendQueue = buffer;
            ldapTrace("ldap_TransportAttemptWrite: info:data not written to TCP\r\n");
            return;
        }
        ldapTrace("ldap_TransportAttemptWrite: %u bytes written to TCP\r\n", length);
    }
}

void ldap_TransportTxReadyCallback(tcpTcbT *connection)
{
    ldapSessionT *session = ldapSessionOfConnection(connection);
    if (session == nullptr) {
        ldapTrace("ldap_TransportTxReadyCallback found closed/invalid session\r\n");
        return;
    }
    ldapTrace("ldap_TransportTxReadyCallback: ");
    ldap_TransportAttemptWrite(session);
}

void ldap_TransportStateChangeCallback(tcpTcbT *connection, uint32_t oldState, uint32_t newState)
{
    ldapTrace("ldapTxRx:TCP State Change from %s to %s\r\n", tcpStateName(oldState), tcpStateName(newState));
    ldapSessionT *session = ldapSessionOfConnection(connection);
    if (session == nullptr) {
        ldapTrace("ldap_TransportStateChangeCallback found closed/invalid session\r\n");
        return;
    }
    switch (newState) {
    case TCP_STATE_ESTABLISHED:
        ldapTrace("ldap_TransportStateChangeCallback:");
        ldap_TransportAttemptWrite(session);
        break;
    case TCP_STATE_FREE:
    case TCP_STATE_CLOSED:
    case TCP_STATE_CLOSE_WAIT:
        lost_f(session);
        break;
    default:
        break;
    }
}
