// The sessions of a server: one per exchange, each on its own TCP
// connection or, with single connection on, all sharing the first one's;
// a connection is closed when no session of the server uses it any more.
#include "ip.h"
#include "ipgip.h"
#include "tacpint.h"
#include "tcp.h"
#include "utlrandom.h"

namespace {

constexpr uint32_t WINDOW_f = 1024;
constexpr uint32_t TICKS_PER_SECOND_f = 10;
// Draws of a session id before one not in use is taken as it is.
constexpr uint32_t ID_DRAWS_f = 8;

tacpSessionT *sessionOf_f(tacpServerT *server, utlQueueT *link)
{
    return link == nullptr || link == &server->sessions ? nullptr : reinterpret_cast<tacpSessionT *>(link);
}

tacpSessionT *firstSession_f(tacpServerT *server)
{
    return sessionOf_f(server, server->sessions.next);
}

bool listed_f(tacpServerT *server, const tacpSessionT *session)
{
    for (tacpSessionT *s = firstSession_f(server); s != nullptr; s = sessionOf_f(server, s->links.next))
        if (s == session)
            return true;
    return false;
}

bool idInUse_f(tacpServerT *server, uint32_t id)
{
    for (tacpSessionT *s = firstSession_f(server); s != nullptr; s = sessionOf_f(server, s->links.next))
        if (s->sessionId == id)
            return true;
    return false;
}

uint32_t sessionIdDraw_f(tacpServerT *server)
{
    uint32_t id = 0;
    for (uint32_t draw = 0; draw < ID_DRAWS_f; ++draw) {
        uint8_t bytes[4];
        utlRandomBytesGet(bytes, sizeof bytes);
        id = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
             static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
        if (!idInUse_f(server, id))
            break;
    }
    return id;
}

// In front of the first session with a larger id.
void insertOrdered_f(tacpServerT *server, tacpSessionT *session)
{
    tacpSessionT *s = firstSession_f(server);
    while (s != nullptr && s->sessionId <= session->sessionId)
        s = sessionOf_f(server, s->links.next);
    utlQueueAppend(s != nullptr ? &s->links : &server->sessions, &session->links);
}

bool connectionInUse_f(tacpServerT *server, const tcpTcbT *connection)
{
    for (tacpSessionT *s = firstSession_f(server); s != nullptr; s = sessionOf_f(server, s->links.next))
        if (s->connection == connection)
            return true;
    return false;
}

bool connectionOpen_f(const tcpTcbT *connection)
{
    const uint32_t state = connection->tcpConnState;
    return state == TCP_STATE_SYN_SENT || state == TCP_STATE_SYN_RECEIVED || state == TCP_STATE_ESTABLISHED;
}

// The client is done with the connection: it is no longer a TACACS+ one
// to its callbacks, and TCP closes it unless it is closing already.
void connectionClose_f(tcpTcbT *connection)
{
    connection->userData = nullptr;
    switch (connection->tcpConnState) {
    case TCP_STATE_SYN_SENT:
    case TCP_STATE_SYN_RECEIVED:
    case TCP_STATE_ESTABLISHED:
    case TCP_STATE_CLOSE_WAIT:
        TCP_Close(connection);
        break;
    default:
        break;
    }
}

}  // namespace

tacpSessionT *tacpSessionOpen(tacpServerT *server)
{
    uint32_t source = 0;
    if (server->localInterface != TACP_LOCAL_INTERFACE_NONE && ipLocalIntExists(server->localInterface) != 0)
        source = ipLocalIntGetAddress(server->localInterface);
    tcpTcbT *connection = nullptr;
    const tacpSessionT *first = firstSession_f(server);
    // A shared connection the server is closing (a server that keeps one
    // session per connection closes it after each) takes no new session.
    if (server->singleConnection != 0 && server->sessionCount > 0 &&
        (first == nullptr || first->connection == nullptr || connectionOpen_f(first->connection))) {
        connection = first != nullptr ? first->connection : nullptr;
    } else {
        uint32_t remote = server->address;
        connection = TCP_Open(0, &source, server->port, &remote, WINDOW_f, TACP_MODULE_ID, tacpTcpReceiveData,
                              tacpTcpSendData, tacpTcpStateChange, server, 0);
    }
    if (connection == nullptr) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\ntacpSessionOpen:Error, no TCB found");
        return nullptr;
    }
    tacpSessionT *session = tacpSessionRecordGet();
    session->connection = connection;
    session->sessionId = sessionIdDraw_f(server);
    insertOrdered_f(server, session);
    ++server->sessionCount;
    utlTimerInit(&session->timer, UTL_TIMER_TICK_100MS, tacpSessionTimeout, reinterpret_cast<uintptr_t>(session));
    utlTimerTimeoutSet(&session->timer, server->timeout * TICKS_PER_SECOND_f);
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpSessionOpen: server=%I sessionid=%x numSession=%u", server->address, 0u,
              session->sessionId, 8u, static_cast<uint32_t>(server->sessionCount));
    return session;
}

void tacpSessionClose(tacpServerT *server, tacpSessionT *session)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpSessionClose: server %I session %x", server->address, 0u,
              session != nullptr ? session->sessionId : 0u, 8u);
    if (session == nullptr || !listed_f(server, session))
        return;
    if (server->sessionCount > 0)
        --server->sessionCount;
    tcpTcbT *connection = session->connection;
    session->connection = nullptr;
    utlTimerStop(&session->timer);
    utlQueueRemove(&session->links);
    tacpSessionRecordPut(session);
    if (connection != nullptr && !connectionInUse_f(server, connection))
        connectionClose_f(connection);
}

void tacpServerSessionsClose(tacpServerT *server)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpSessionClose: server %I", server->address, 0u);
    while (tacpSessionT *session = firstSession_f(server))
        tacpSessionClose(server, session);
    server->sessionCount = 0;
}

void tacpConnectionSessionsEnd(tacpServerT *server, tcpTcbT *connection)
{
    // Each pass takes one session off the connection; what the time-out
    // handling opens meanwhile cannot share it (the first session of the
    // list no longer holds it), so the count bounds the passes.
    for (uint32_t pass = server->sessionCount + 1; pass > 0; --pass) {
        tacpSessionT *session = firstSession_f(server);
        while (session != nullptr && session->connection != connection)
            session = sessionOf_f(server, session->links.next);
        if (session == nullptr)
            return;
        session->connection = nullptr;
        if (session->state < TACP_SESSION_PASSWORD_SENT)
            tacpSessionTimeout(reinterpret_cast<uintptr_t>(session));
        else
            tacpSessionClose(server, session);
    }
}

void tacpConnectionClose(tcpTcbT *connection)
{
    connectionClose_f(connection);
}

tacpSessionT *tacpSessionFind(tacpServerT *server, uint32_t sessionId)
{
    for (tacpSessionT *s = firstSession_f(server); s != nullptr; s = sessionOf_f(server, s->links.next))
        if (s->sessionId == sessionId)
            return s;
    return nullptr;
}
