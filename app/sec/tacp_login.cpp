// TACACS+ login entries and the authentication exchange: an entry per
// terminal session and login name, the START to one server after another,
// the CONTINUE with the name or the password the server asks for, and the
// two ways the login dialogue hands a login over (the name, for the
// server's password prompt, and the typed password).
#include <cstring>
#include <strings.h>

#include "mono.h"
#include "tacp_loginint.h"
#include "tcp.h"
#include "tty.h"
#include "utlfree.h"

namespace {

utlFreeListT entries_f;

bool established_f(const tcpTcbT *connection)
{
    return connection != nullptr && connection->tcpConnState == TCP_STATE_ESTABLISHED;
}

// At most size - 1 characters of the text, terminated.
void textCopy_f(char *to, const char *from, uint32_t size)
{
    const size_t length = from != nullptr ? strnlen(from, size - 1) : 0;
    if (length > 0)
        std::memcpy(to, from, length);
    to[length] = '\0';
}

void sessionTimerStart_f(const tacpServerT *server, tacpSessionT *session)
{
    utlTimerTimeoutSet(&session->timer, server->timeout * TACP_TICKS_PER_SECOND);
    utlTimerStart(&session->timer);
}

// Steps 4 and 5 of a start: the session takes the entry, START is queued,
// and it leaves at once when the connection is up already (a shared one).
void startOn_f(tacpUserT *entry, tacpServerT *server, tacpSessionT *session, bool keepSequence)
{
    session->type = TACP_TYPE_AUTHEN;
    session->user = entry;
    entry->authenConnection = session->connection;
    entry->sessionId = session->sessionId;
    if (!keepSequence) {
        entry->seqNo = 0;
        entry->answeredBy = nullptr;
    }
    entry->authenStatus = 0;
    tacpDebug(TACP_DEBUG_TRACE, "\r\nuser %s server %I session %x", entry->name, server->address, 0u,
              session->sessionId, 8u);
    sessionTimerStart_f(server, session);
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpCreateAuthenStartPkt: user %s reqType=%u", entry->name,
              entry->requestType);
    tacpPacketT *packet = tacpCreateAuthenStartPkt(entry);
    if (packet == nullptr)
        return;
    session->state = TACP_SESSION_START_QUEUED;
    if (tacpPacketAppend(&entry->txChain, packet) == 0)
        tacpDebug(TACP_DEBUG_ERROR, "\r\nUser %s already has output buffer", entry->name);
    if (established_f(session->connection) && tacpTcpSendDataAttempt(entry, session->connection) != 0)
        session->state = TACP_SESSION_START_SENT;
}

// A login start: the current server, then the ones after it while no
// session opens. 0 when the entry was deleted.
void loginStart_f(tacpUserT *entry)
{
    for (;;) {
        tacpServerT *server = entry->server;
        if (server == nullptr) {
            if (entry->loggedIn == 0)
                tacpUserLoginTerminate(entry);
            return;
        }
        if (tacpServerNextGet(server) == nullptr) {
            entry->onLastServer = TACP_ON_LAST_SERVER;
            tacpDebug(TACP_DEBUG_TRACE, "\r\nuser %s trying last server", entry->name);
        }
        tacpSessionT *session = tacpSessionOpen(server);
        if (session != nullptr) {
            startOn_f(entry, server, session, false);
            return;
        }
        tacpDebug(TACP_DEBUG_TRACE, "\r\nNo tacp session open: ");
        if (entry->onLastServer == TACP_ON_LAST_SERVER) {
            tacpDebug(TACP_DEBUG_TRACE, "login via TACACS+ stopped");
            // A logged-in entry (ENABLE) keeps its login; a login goes back
            // to the password prompt without TACACS+.
            if (entry->loggedIn != 0) {
                ttyEchoSet(entry->tty, 1);
                ttyPromptModeSet(entry->tty, TTY_PROMPT_RESTORE);
                return;
            }
            const uint32_t tty = entry->tty;
            tacpUserDelete(entry);
            tacpPasswordPromptAgain(tty);
            return;
        }
        tacpDebug(TACP_DEBUG_TRACE, "to try next server");
        entry->server = tacpServerNextGet(server);
    }
}

bool listed_f(const tacpUserT *entry)
{
    for (utlQueueT *link = tacpUserList_g.next; link != nullptr && link != &tacpUserList_g; link = link->next)
        if (link == &entry->links)
            return true;
    return false;
}

}  // namespace

bool tacpRequestTypeTaken(uint32_t authType)
{
    return authType == TACP_REQUEST_LOGIN || authType == TACP_REQUEST_ENABLE || authType == TACP_REQUEST_CHPASS;
}

tacpSessionT *tacpEntrySession(const tacpUserT *entry)
{
    if (entry->server == nullptr)
        return nullptr;
    const utlQueueT *head = &entry->server->sessions;
    for (utlQueueT *link = head->next; link != head; link = link->next) {
        auto *session = reinterpret_cast<tacpSessionT *>(link);
        if (session->sessionId == entry->sessionId && session->user == entry)
            return session;
    }
    return nullptr;
}

void tacpPromptTextFree(uint32_t tty)
{
    if (tty < TTY_LIMIT && ttyServerPrompt_g[tty] != nullptr) {
        monoAppBufferFree(ttyServerPrompt_g[tty]);
        ttyServerPrompt_g[tty] = nullptr;
    }
}

void tacpEntryTimerRestart(tacpUserT *entry, uint32_t ticks)
{
    utlTimerStop(&entry->timer);
    utlTimerTimeoutSet(&entry->timer, ticks);
    utlTimerStart(&entry->timer);
}

tacpUserT *tacpUserFind(uint32_t tty, const char *name)
{
    if (name == nullptr)
        return nullptr;
    for (utlQueueT *link = tacpUserList_g.next; link != nullptr && link != &tacpUserList_g; link = link->next) {
        auto *entry = reinterpret_cast<tacpUserT *>(link);
        if (entry->tty == tty && strcasecmp(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

tacpUserT *tacpUserAdd(uint32_t tty, const char *name, const userAuthRequestT *request)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpUserAdd: user %s", name);
    if (entries_f.magic == 0)
        utlFreeListCreate(&entries_f, sizeof(tacpUserT));
    auto *entry = static_cast<tacpUserT *>(utlFreeListGetZeroed(&entries_f));
    textCopy_f(entry->name, name, sizeof entry->name);
    entry->tty = tty;
    if (request != nullptr)
        tacpUserRequestCopy(entry, request);
    entry->privLevel = TACP_LEVEL_USER;
    utlTimerInit(&entry->timer, UTL_TIMER_TICK_100MS, tacpUserTimeout, reinterpret_cast<uintptr_t>(entry));
    utlTimerTimeoutSet(&entry->timer, TACP_ENTRY_LIFETIME);
    utlQueueAppend(&tacpUserList_g, &entry->links);
    return entry;
}

void tacpUserRequestCopy(tacpUserT *entry, const userAuthRequestT *request)
{
    // The request's password ends inside its field (the service's copy
    // keeps it so), and the entry's field is longer.
    static_assert(sizeof entry->password > USER_AUTH_PASSWORD_MAX);
    textCopy_f(entry->password, request->password, sizeof request->password);
    entry->requester = request->requester;
    entry->requestType = request->authType;
}

void tacpUserDelete(tacpUserT *entry)
{
    // Only a listed entry is the client's to free: one deleted already (a
    // nested end of its session) or never added is left alone.
    if (!listed_f(entry))
        return;
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpUserDelete: user %s", entry->name);
    const uint32_t tty = entry->tty;
    const bool loggedIn = entry->loggedIn != 0;
    tacpPromptTextFree(tty);
    for (utlQueueT *link = tacpServerList_g.next; link != nullptr && link != &tacpServerList_g; link = link->next) {
        auto *server = reinterpret_cast<tacpServerT *>(link);
        utlQueueT *head = &server->sessions;
        for (utlQueueT *at = head->next; at != head;) {
            auto *session = reinterpret_cast<tacpSessionT *>(at);
            at = at->next;
            if (session->user != entry)
                continue;
            tacpDebug(TACP_DEBUG_TRACE, "\r\nclosing session %x", session->sessionId, 8u);
            tacpSessionClose(server, session);
        }
    }
    tacpPacketChainFree(entry->txChain);
    tacpPacketChainFree(entry->rxBuffer);
    utlTimerStop(&entry->timer);
    utlQueueRemove(&entry->links);
    // Nothing secret stays in the free list.
    std::memset(entry->password, 0, sizeof entry->password);
    utlFreeListPut(&entries_f, entry);
    // A login the entry was taking is over: the service's copy it held
    // ends unseen.
    if (!loggedIn)
        tacpHeldWithdraw(tty);
}

uint32_t tacpLoggedInCount()
{
    uint32_t count = 0;
    for (utlQueueT *link = tacpUserList_g.next; link != nullptr && link != &tacpUserList_g; link = link->next)
        if (reinterpret_cast<tacpUserT *>(link)->loggedIn != 0)
            ++count;
    return count;
}

void tacpServerForget(const tacpServerT *server)
{
    // An entry asking the server goes on at the next one; one that only
    // remembers it as the last to answer forgets it.
    for (utlQueueT *link = tacpUserList_g.next; link != nullptr && link != &tacpUserList_g;) {
        auto *entry = reinterpret_cast<tacpUserT *>(link);
        link = link->next;
        if (entry->answeredBy == server)
            entry->answeredBy = nullptr;
        if (entry->server == server)
            entry->server = tacpServerNextGet(server);
    }
}

void tacpServerDelete(tacpServerT *server)
{
    for (;;) {
        tacpSessionT *waiting = nullptr;
        for (utlQueueT *link = server->sessions.next; link != nullptr && link != &server->sessions;
             link = link->next) {
            auto *session = reinterpret_cast<tacpSessionT *>(link);
            if (session->user != nullptr) {
                waiting = session;
                break;
            }
        }
        if (waiting == nullptr)
            break;
        tacpSessionTimeout(reinterpret_cast<uintptr_t>(waiting));
    }
    tacpServerForget(server);
    tacpServerSessionsClose(server);
    utlQueueRemove(&server->links);
    tacpServerFree(server);
}

void tacpAuthenStartRetry(tacpUserT *entry)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpAuthenStartRetry:");
    if (entry->requestType == TACP_REQUEST_LOGIN) {
        loginStart_f(entry);
        return;
    }
    if (entry->requestType != TACP_REQUEST_ENABLE)
        return;
    // The server that answered the login; an entry made by ENABLE itself
    // has only its current server.
    tacpServerT *server = entry->answeredBy != nullptr ? entry->answeredBy : entry->server;
    tacpSessionT *session = server != nullptr ? tacpSessionOpen(server) : nullptr;
    if (session == nullptr) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\nNo tacp session open: ");
        return;
    }
    entry->server = server;
    startOn_f(entry, server, session, true);
}

void tacpAuthenNextServer(tacpUserT *entry)
{
    entry->server = entry->server != nullptr ? tacpServerNextGet(entry->server) : nullptr;
    entry->seqNo = 0;
    entry->answeredBy = nullptr;
    entry->authenStatus = 0;
    tacpAuthenStartRetry(entry);
}

void tacpAuthenContinue(tacpSessionT *session)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpAuthenContinue:");
    tacpUserT *entry = session->user;
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpCreateAuthenContinuePkt: user %s", entry->name);
    if (entry->authenStatus == TACP_AUTHEN_GETUSER)
        tacpDebug(TACP_DEBUG_TRACE, "\r\n  Give username:\r\n");
    else if (entry->authenStatus == TACP_AUTHEN_GETPASS)
        tacpDebug(TACP_DEBUG_TRACE, entry->promptKind == 2 ? "\r\n  Give PASSCODE:\r\n" : "\r\n  Give password:\r\n");
    else
        tacpDebug(TACP_DEBUG_TRACE, "\r\n  Ignored, abort this session:\r\n");
    tacpPacketT *packet = tacpCreateAuthenContinuePkt(entry);
    if (packet == nullptr)
        return;
    if (tacpPacketAppend(&entry->txChain, packet) == 0)
        tacpDebug(TACP_DEBUG_ERROR, "\r\nUser %s already has tx buffer", entry->name);
    if (entry->server != nullptr)
        sessionTimerStart_f(entry->server, session);
    const bool name = entry->authenStatus == TACP_AUTHEN_GETUSER;
    session->state = name ? TACP_SESSION_NAME_QUEUED : TACP_SESSION_PASSWORD_QUEUED;
    if (tacpTcpSendDataAttempt(entry, session->connection) != 0)
        session->state = name ? TACP_SESSION_NAME_SENT : TACP_SESSION_PASSWORD_SENT;
}

void tacpUserGetPasswordPrompt(const userAuthRequestT *request)
{
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpUserGetPasswordPrompt:");
    if (request == nullptr || request->name[0] == '\0' || tacpIsEnabled() == 0 ||
        !tacpRequestTypeTaken(request->authType))
        return;
    const uint32_t tty = request->tty;
    ttyPromptModeSet(tty, TTY_PROMPT_NONE);
    tacpUserT *entry = tacpUserFind(tty, request->name);
    if (entry == nullptr) {
        entry = tacpUserAdd(tty, request->name, request);
        entry->server = tacpServerFirstGet();
        entry->onLastServer = TACP_FIRST_SERVER;
        tacpAuthenStartRetry(entry);
        return;
    }
    if (entry->answeredBy != nullptr) {
        entry->server = entry->answeredBy;
    } else {
        entry->server = tacpServerFirstGet();
        entry->onLastServer = TACP_FIRST_SERVER;
    }
    utlTimerStop(&entry->timer);
    if (entry->loggedIn != 0) {
        // An ENABLE: its START asks the server for the enable service.
        entry->requestType = request->authType;
        tacpAuthenStartRetry(entry);
        return;
    }
    entry->password[0] = '\0';
    tacpSessionT *session = tacpEntrySession(entry);
    if (entry->authenStatus == TACP_AUTHEN_GETPASS && session != nullptr &&
        session->state >= TACP_SESSION_START_SENT)
        tacpAuthenContinue(session);
}

void tacpUserAuthenticateUser(const userAuthRequestT *request)
{
    if (request == nullptr || tacpIsEnabled() == 0 || !tacpRequestTypeTaken(request->authType))
        return;
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpUserAuthenticateUser() user %s reqType=%u", request->name,
              request->authType);
    const uint32_t tty = request->tty;
    ttyPromptModeSet(tty, TTY_PROMPT_NONE);
    tacpUserT *entry = tacpUserFind(tty, request->name);
    if (entry == nullptr) {
        entry = tacpUserAdd(tty, request->name, request);
        entry->server = tacpServerFirstGet();
        entry->onLastServer = TACP_FIRST_SERVER;
        tacpAuthenStartRetry(entry);
        return;
    }
    // A logged-in entry keeps its login's password (the security
    // commands' check): an ENABLE's password goes only into its CONTINUE.
    char loginPassword[TACP_PASSWORD_MAX + 1];
    std::memcpy(loginPassword, entry->password, sizeof loginPassword);
    tacpUserRequestCopy(entry, request);
    utlTimerStop(&entry->timer);
    tacpSessionT *session = tacpEntrySession(entry);
    if (session != nullptr && session->state >= TACP_SESSION_START_SENT)
        tacpAuthenContinue(session);
    if (entry->loggedIn != 0)
        std::memcpy(entry->password, loginPassword, sizeof loginPassword);
    std::memset(loginPassword, 0, sizeof loginPassword);
    if (session != nullptr && session->state >= TACP_SESSION_START_SENT)
        return;
    // No exchange waits for the password (its session timed out or
    // closed): a new one starts, so the typed password never waits for
    // nothing.
    if (entry->loggedIn == 0)
        tacpAuthenStartRetry(entry);
}
