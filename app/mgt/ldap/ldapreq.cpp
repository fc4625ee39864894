// Requests and sessions: starting a request, the request table and list,
// the session table, and freeing both.
#include <cstring>

#include "ldapint.h"
#include "mono.h"

namespace {

// The text's length when it is at most `limit` characters, else limit + 1.
uint32_t boundedLength_f(const char *text, uint32_t limit)
{
    if (text == nullptr)
        return 0;
    uint32_t length = 0;
    while (length <= limit && text[length] != '\0')
        ++length;
    return length;
}

// Copies a text the caller gave into a field of limit + 1 bytes; false when
// it is longer than the limit.
bool textCopy_f(char *field, const char *text, uint32_t limit)
{
    const uint32_t length = boundedLength_f(text, limit);
    if (length > limit)
        return false;
    if (length != 0)
        std::memcpy(field, text, length);
    field[length] = '\0';
    return true;
}

constexpr const char *DEFAULT_FILTER_f = "(objectclass=*)";

uint32_t limitCut_f(uint32_t value) { return value > LDAP_LIMIT_MAX ? LDAP_LIMIT_MAX : value; }

// Step 6 of a start: the texts, scope, attribute and filter of the request
// and the session's server and limits.
uint32_t fill_f(ldapRequestT *request, uint32_t operation, const ldapRequestParamsT *params)
{
    ldapSessionT *session = request->session;
    if (operation != LDAP_OPERATION_READ && operation != LDAP_OPERATION_SEARCH)
        return LDAP_RC_INVALID_SCHEMA;
    if (!textCopy_f(request->bindName, params->bindName, LDAP_BIND_TEXT_MAX) ||
        !textCopy_f(request->password, params->password, LDAP_BIND_TEXT_MAX) ||
        !textCopy_f(request->baseObject, params->baseObject, LDAP_OBJECT_TEXT_MAX))
        return LDAP_RC_PARAM_ERROR;
    session->serverAddress = params->serverAddress;
    session->serverPort = params->serverPort != 0 ? params->serverPort : LDAP_PORT_DEFAULT;
    session->version = LDAP_VERSION;
    session->derefAliases = 0;
    request->typesOnly = 0;
    if (operation == LDAP_OPERATION_READ) {
        // The attribute table is read by this index later: one outside it is
        // a parameter error.
        if (params->scopeOrAttribute < 0 || static_cast<uint32_t>(params->scopeOrAttribute) >= LDAP_ATTR_COUNT)
            return LDAP_RC_PARAM_ERROR;
        request->scope = LDAP_SCOPE_BASE;
        request->attribute = static_cast<uint32_t>(params->scopeOrAttribute);
        std::strcpy(request->filter, DEFAULT_FILTER_f);
        session->timeLimit = 0;
        session->sizeLimit = 0;
        return 0;
    }
    if (params->attribute >= LDAP_ATTR_COUNT)
        return LDAP_RC_PARAM_ERROR;
    request->scope = params->scopeOrAttribute < 0 ? LDAP_SCOPE_BASE : params->scopeOrAttribute;
    request->attribute = params->attribute;
    if (boundedLength_f(params->filter, LDAP_OBJECT_TEXT_MAX) == 0)
        std::strcpy(request->filter, DEFAULT_FILTER_f);
    else if (!textCopy_f(request->filter, params->filter, LDAP_OBJECT_TEXT_MAX))
        return LDAP_RC_PARAM_ERROR;
    session->timeLimit = limitCut_f(params->timeLimit);
    session->sizeLimit = limitCut_f(params->sizeLimit);
    return 0;
}

void queueFree_f(ldapSessionT *session)
{
    while (session->sendQueue != nullptr) {
        switchPktT *next = session->sendQueue->next;
        session->sendQueue->next = nullptr;
        monoAppBufferChainFree(session->sendQueue);
        session->sendQueue = next;
    }
    if (session->partialMessage != nullptr)
        monoAppBufferChainFree(session->partialMessage);
    session->partialMessage = nullptr;
    session->partialStored = 0;
    session->partialTotal = 0;
}

// Unlinks one request from the list and its master, clears its slot and
// lowers the count.
void release_f(ldapRequestT *request)
{
    if (request->timer.tag == UTL_TIMER_TAG)
        utlTimerStop(&request->timer);
    if (request->master != nullptr && request->master->subordinate == request)
        request->master->subordinate = nullptr;
    if (request->previous != nullptr)
        request->previous->next = request->next;
    else if (ldap_g.requests == request)
        ldap_g.requests = request->next;
    if (request->next != nullptr)
        request->next->previous = request->previous;
    ldapPendingAbandonClear(request);
    // The password goes with the record.
    std::memset(request, 0, sizeof *request);
    if (ldap_g.openCount != 0)
        --ldap_g.openCount;
}

}  // namespace

ldapRequestT *ldapRequestFind(uint32_t requestId)
{
    if (requestId == 0 || requestId > LDAP_REQUESTS_MAX || ldap_g.table[requestId].requestId == 0)
        return nullptr;
    return &ldap_g.table[requestId];
}

ldapRequestT *ldapRequestAlloc()
{
    if (ldap_g.openCount >= LDAP_REQUESTS_MAX)
        return nullptr;
    for (uint32_t id = 1; id <= LDAP_REQUESTS_MAX; ++id) {
        ldapRequestT *request = &ldap_g.table[id];
        if (request->requestId != 0)
            continue;
        *request = ldapRequestT{};
        request->requestId = id;
        request->serial = ++ldap_g.serialNext;
        request->next = ldap_g.requests;
        if (ldap_g.requests != nullptr)
            ldap_g.requests->previous = request;
        ldap_g.requests = request;
        ++ldap_g.openCount;
        return request;
    }
    return nullptr;
}

void ldapRequestFree(ldapRequestT *request)
{
    if (request->subordinate != nullptr)
        ldapRequestFree(request->subordinate);
    release_f(request);
}

ldapRequestT *ldapRequestTop(ldapRequestT *request)
{
    while (request != nullptr && request->master != nullptr)
        request = request->master;
    return request;
}

ldapRequestT *ldapRequestOfSession(const ldapSessionT *session)
{
    for (ldapRequestT *request = ldap_g.requests; request != nullptr; request = request->next)
        if (request->session == session)
            return ldapRequestTop(request);
    return nullptr;
}

ldapSessionT *ldapSessionAlloc()
{
    for (ldapSessionT &session : ldap_g.sessions) {
        if (session.state != LDAP_SESSION_FREE)
            continue;
        session = ldapSessionT{};
        session.state = LDAP_SESSION_INITIALISED;
        return &session;
    }
    return nullptr;
}

void ldapSessionDisconnect(ldapSessionT *session)
{
    tcpTcbT *connection = session->connection;
    session->connection = nullptr;
    if (connection == nullptr)
        return;
    // Detached, TCP calls nothing of ours again; it closes a connection
    // that is opening or open, and one whose server closed its side is
    // closed here. One already closed TCP frees itself.
    const uint32_t state = connection->tcpConnState;
    TCP_Detatch(connection);
    if (state == TCP_STATE_CLOSE_WAIT)
        TCP_Close(connection);
}

void ldapSessionFree(ldapSessionT *session)
{
    ldapSessionDisconnect(session);
    queueFree_f(session);
    *session = ldapSessionT{};
}

void ldapRequestDiscard(ldapRequestT *top)
{
    if (top->session != nullptr)
        ldapSessionFree(top->session);
    ldapRequestFree(top);
}

bool ldapPendingAbandonHas(const ldapRequestT *top)
{
    for (const ldapRequestT *entry : ldap_g.pendingAbandons)
        if (entry == top)
            return true;
    return false;
}

void ldapPendingAbandonClear(const ldapRequestT *top)
{
    for (ldapRequestT *&entry : ldap_g.pendingAbandons) {
        if (entry != top)
            continue;
        entry = nullptr;
        if (ldap_g.pendingCount != 0)
            --ldap_g.pendingCount;
    }
}

uint32_t ldap_Request(uint32_t *requestId, uint32_t schema, uint32_t operation, const ldapRequestParamsT *params,
                      ldapCallbackT callback)
{
    ldapTrace("ldap_Request called...\r\n");
    if (schema != LDAP_SCHEMA_PKI)
        return LDAP_RC_INVALID_SCHEMA;
    if (params == nullptr)
        return LDAP_RC_PARAM_ERROR;
    ldapRequestT *request = ldapRequestAlloc();
    if (request == nullptr)
        return LDAP_RC_NO_MEMORY;
    if (requestId != nullptr)
        *requestId = request->requestId;
    ldapTrace("ldapin:ldap_Request allocated RequestID %u\r\n", request->requestId);
    ldapTrace("ldap_InitSession called\r\n");
    request->session = ldapSessionAlloc();
    if (request->session == nullptr) {
        ldapRequestFree(request);
        return LDAP_RC_NO_MEMORY;
    }
    request->schema = schema;
    request->operation = operation;
    request->callback = callback;
    const uint32_t refused = fill_f(request, operation, params);
    if (refused != 0) {
        ldapRequestDiscard(request);
        return refused;
    }
    request->session->state = LDAP_SESSION_OPEN;
    request->status = LDAP_STATUS_NOT_STARTED;
    utlTimerInit(&request->timer, UTL_TIMER_TICK_1S, ldapRequestExpired, request->requestId);
    utlTimerTimeoutSet(&request->timer, ldap_g.timeoutSeconds);
    utlTimerStart(&request->timer);
    const uint32_t bound = ldap_SimpleBind(request);
    if (bound != 0) {
        ldapRequestDiscard(request);
        return bound;
    }
    request->status = LDAP_STATUS_BINDING;
    return 0;
}

uint32_t ldap_AbandonRequest(uint32_t requestId)
{
    ldapTrace("ldapin:ldap_AbandonRequest called\r\n");
    ldapRequestT *request = ldapRequestFind(requestId);
    if (request == nullptr)
        return LDAP_RC_INVALID_REQUEST;
    // A request abandoned once already gets no second abandon request.
    if (request->status == LDAP_STATUS_ABANDONED)
        return 0;
    ldapRequestT *abandon = ldapRequestAlloc();
    if (abandon == nullptr)
        return LDAP_RC_NO_MEMORY;
    ldapSessionT *session = request->session;
    if (request->status != LDAP_STATUS_WAITING && session != nullptr)
        session->state = LDAP_SESSION_CLOSING;
    abandon->master = request;
    request->subordinate = abandon;
    abandon->session = session;
    abandon->schema = request->schema;
    abandon->operation = request->operation;
    abandon->callback = request->callback;
    abandon->status = LDAP_STATUS_ABANDONED;
    request->status = LDAP_STATUS_ABANDONED;
    ldapRequestT *top = ldapRequestTop(request);
    if (session != nullptr && session->state == LDAP_SESSION_OPEN && ldap_Abandon(abandon) == 0)
        return 0;
    ldapTrace("ldapin:info:Abandon Request on Invalid Session or Request not in progress\r\n");
    ldapRequestDiscard(top);
    return 0;
}

uint32_t ldapPurgeLdapModule()
{
    if (ldap_g.requests == nullptr) {
        ldapTrace("ldapPurgeLdapModule: The LDAP module was already idle");
        return 0;
    }
    // The caller hears that its request was cancelled, so that what waits
    // on it ends too; an abandoned request's caller hears nothing more.
    ldapRequestT *top = ldapRequestTop(ldap_g.requests);
    if (top->status == LDAP_STATUS_ABANDONED || top->callback == nullptr) {
        ldapRequestDiscard(top);
        return 0;
    }
    if (top->session != nullptr)
        ldapSessionDisconnect(top->session);
    top->status = LDAP_STATUS_FINISHED;
    const uint32_t id = top->requestId;
    const uint32_t serial = top->serial;
    ldapResultInfoT info{id, 0, LDAP_RC_CANCELLED, nullptr, nullptr, nullptr};
    top->callback(&info);
    if (info.value != nullptr)
        monoAppBufferChainFree(info.value);
    ldapRequestT *after = ldapRequestFind(id);
    if (after == top && after->serial == serial)
        ldapRequestDiscard(top);
    return 0;
}
