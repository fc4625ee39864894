// The TCP side of the client: sending an entry's queued packets on a
// connection, and the three callbacks TCP calls (data to read, room to
// send, state changes).
#include "mono.h"
#include "tacpint.h"
#include "tcp.h"
#include "tcpint.h"

namespace {

// Reads of one data callback; TCP's receive ring empties in one or two.
constexpr uint32_t READS_MAX_f = 8;

const char *typeName_f(uint8_t type)
{
    switch (type) {
    case TACP_TYPE_AUTHEN:
        return "Authentication";
    case TACP_TYPE_AUTHOR:
        return "Authorization";
    default:
        return "Accounting";
    }
}

bool belongs_f(const tacpUserT *entry, uint8_t type, const tcpTcbT *connection)
{
    return (type == TACP_TYPE_AUTHEN && connection == entry->authenConnection) ||
           (type == TACP_TYPE_AUTHOR && connection == entry->authorConnection);
}

void txDebug_f(const tacpUserT *entry, const tacpPacketT *packet)
{
    if ((tacpDebugFlags_g & (TACP_DEBUG_PKT | TACP_DEBUG_DECODE)) == 0)
        return;
    tacpDebug(TACP_DEBUG_PKT | TACP_DEBUG_DECODE, "\r\nTACP Tx Pkt To %I:",
              entry->server != nullptr ? entry->server->address : 0u, 0u);
    if ((tacpDebugFlags_g & TACP_DEBUG_PKT) != 0) {
        tacpDebug(TACP_DEBUG_PKT, "\r\n");
        tacpPacketDump(packet->data, packet->length);
    }
    tacpDebug(TACP_DEBUG_DECODE, "\r\n  %s(%u)", typeName_f(packet->data[1]), static_cast<uint32_t>(packet->data[2]));
    tacpDebug(TACP_DEBUG_DECODE, ": %s", entry->name);
}

// The connection's server when its user data is one of the list's.
tacpServerT *serverOf_f(const tcpTcbT *connection)
{
    void *user = connection->userData;
    return user != nullptr && tacpServerIsListed(user) != 0 ? static_cast<tacpServerT *>(user) : nullptr;
}

tacpSessionT *sessionOf_f(tacpServerT *server, utlQueueT *link)
{
    return link == nullptr || link == &server->sessions ? nullptr : reinterpret_cast<tacpSessionT *>(link);
}

void sentStateAdvance_f(tacpSessionT *session)
{
    switch (session->state) {
    case TACP_SESSION_START_QUEUED:
        session->state = TACP_SESSION_START_SENT;
        break;
    case TACP_SESSION_NAME_QUEUED:
        session->state = TACP_SESSION_NAME_SENT;
        break;
    case TACP_SESSION_PASSWORD_QUEUED:
        session->state = TACP_SESSION_PASSWORD_SENT;
        break;
    default:
        break;
    }
}

// The connection is up: its sessions send what their entries queued.
void established_f(tacpServerT *server, tcpTcbT *connection)
{
    for (tacpSessionT *session = sessionOf_f(server, server->sessions.next); session != nullptr;
         session = sessionOf_f(server, session->links.next)) {
        if (session->connection != connection)
            continue;
        tacpUserT *entry = session->user;
        if (entry != nullptr && entry->txChain != nullptr && tacpTcpSendDataAttempt(entry, connection) != 0 &&
            session->type == TACP_TYPE_AUTHEN)
            sentStateAdvance_f(session);
        if (server->singleConnection == 0)
            break;
    }
}

}  // namespace

uint32_t tacpTcpSendDataAttempt(tacpUserT *entry, tcpTcbT *connection)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpTcpSendDataAttempt()");
    if (connection == nullptr)
        return 0;
    while (tacpPacketT *packet = entry->txChain) {
        if (!belongs_f(entry, packet->data[1], connection)) {
            entry->txChain = packet->next;
            monoAppBufferFree(packet);
            continue;
        }
        // A packet goes whole or not at all: part of one in TCP's ring
        // would be sent again with the rest.
        if (connection->tcpConnState != TCP_STATE_ESTABLISHED || TCP_SendSpaceGet(connection) < packet->length ||
            TCP_SendData(connection, packet->data, packet->length, 0) != static_cast<int32_t>(packet->length)) {
            tacpDebug(TACP_DEBUG_ERROR, "\r\ntacpTcpSendDataAttempt: TCP_Write_Data failed");
            return 0;
        }
        txDebug_f(entry, packet);
        entry->txChain = packet->next;
        monoAppBufferFree(packet);
    }
    return 1;
}

void tacpTcpSendData(tcpTcbT *connection)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpTcpSendData()");
    tacpServerT *server = serverOf_f(connection);
    if (server == nullptr) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\ntacpTcpSendData:Invalid User arg in TCB");
        return;
    }
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpTcpSendData: server = %I", server->address, 0u);
    for (utlQueueT *link = tacpUserList_g.next; link != nullptr && link != &tacpUserList_g; link = link->next) {
        auto *entry = reinterpret_cast<tacpUserT *>(link);
        if (entry->server == server && entry->txChain != nullptr)
            tacpTcpSendDataAttempt(entry, connection);
    }
}

void tacpTcpStateChange(tcpTcbT *connection, uint32_t oldState, uint32_t newState)
{
    if (newState == TCP_STATE_FREE || newState == TCP_STATE_CLOSED)
        tacpStreamRelease(connection);
    if (connection->userData == nullptr)
        return;
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpTcpStateChange()");
    tacpServerT *server = serverOf_f(connection);
    if (server == nullptr) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\ntacpTcpStateChange: Invalid tcpUserArg");
        connection->userData = nullptr;
        return;
    }
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpTcpStateChange: server=%I, %s->%s", server->address, 0u,
              tcpStateName(oldState), tcpStateName(newState));
    switch (newState) {
    case TCP_STATE_FREE:
        connection->userData = nullptr;
        break;
    case TCP_STATE_CLOSED:
        tacpConnectionSessionsEnd(server, connection);
        break;
    case TCP_STATE_ESTABLISHED:
        established_f(server, connection);
        break;
    case TCP_STATE_CLOSE_WAIT:
        TCP_Close(connection);
        break;
    default:
        break;
    }
}

void tacpTcpReceiveData(tcpTcbT *connection)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpTcpReceiveData()");
    uint8_t bytes[TACP_READ_MAX];
    tacpStreamT *stream = tacpStreamOf(connection);
    stream->feeding = 1;
    for (uint32_t reads = 0; reads < READS_MAX_f && stream->closed == 0; ++reads) {
        const int32_t n = TCP_ReceiveData(connection, bytes, sizeof bytes, nullptr);
        if (n <= 0) {
            if (reads == 0)
                tacpDebug(TACP_DEBUG_ERROR, "\r\nZero length data of input from TCP");
            break;
        }
        tacpServerT *server = serverOf_f(connection);
        if (server == nullptr) {
            tacpDebug(TACP_DEBUG_ERROR, "\r\ninvalid TCP user arg, drop pkt");
            continue;
        }
        const auto length = static_cast<uint32_t>(n);
        if ((tacpDebugFlags_g & (TACP_DEBUG_PKT | TACP_DEBUG_DECODE)) != 0) {
            tacpDebug(TACP_DEBUG_PKT | TACP_DEBUG_DECODE, "\r\nTACP Rx Pkt From %I:", server->address, 0u);
            if ((tacpDebugFlags_g & TACP_DEBUG_PKT) != 0) {
                tacpDebug(TACP_DEBUG_PKT, "\r\n");
                tacpPacketDump(bytes, length);
            }
        }
        if (tacpStreamFeed(server, connection, stream, bytes, length) == 0) {
            tacpDebug(TACP_DEBUG_ERROR, "\r\ntacpTcpReceiveData: packet longer than %u bytes, connection closed",
                      TACP_PACKET_MAX);
            tacpConnectionSessionsEnd(server, connection);
            tacpConnectionClose(connection);
            break;
        }
    }
    stream->feeding = 0;
    if (stream->closed != 0)
        tacpStreamFree(stream);
}
