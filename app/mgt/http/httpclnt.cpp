// The HTTP client's operations, its event queue and state machine. One
// first-in first-out queue serves every client session: an event raised
// while another is being handled (by a handler, by the session layer
// called from one, or by a user's callback) waits its turn, so no handler
// runs inside another and a session's events are handled in the order
// raised. The session posted to carries a busy flag while its drain runs;
// whether a drain runs at all is also kept here, because a callback may
// post to another session.
#include "httpclntint.h"
#include "mono.h"
#include "utlprint.h"

namespace {

utlListT eventQueue_f = nullptr;
// True while a drain runs: a post then only queues.
bool draining_f = false;
// The session whose post began the running drain; none once it is released.
httpClientSessionT *drainOwner_f = nullptr;

constexpr const char *STATE_NAMES_f[HTTP_CLT_ST_COUNT] = {
    "CLOSED           ", "DNS_LOOKUP       ", "OPENING_TCP      ", "SENDING_REQ      ",
    "RECEIVING_HEADER ", "RECEIVING_CONTENT", "AWAIT_TCP_CLOSE  ",
};
constexpr const char *EVENT_NAMES_f[HTTP_CLT_EV_COUNT] = {
    "TCP_BUFFER_RX     ", "TCP_ESTABLISH     ", "TCP_FAIL          ", "TCP_CLOSE         ",
    "TCP_MSG_SENT      ", "DOMAIN_URL_REQUEST", "IP_URL_REQUEST    ", "CLOSE_REQUEST     ",
    "DNS_LOOKUP_OK     ", "DNS_LOOKUP_FAIL   ", "HEADER_RX         ", "STATUS_RX         ",
    "CONTENT_RX        ", "RESP_TIMEOUT      ", "RESP_BAD          ",
};
constexpr char UNKNOWN_NAME_f[] = "UNKNOWN";

// What a transition does; the new state is set before it.
enum actionT : uint32_t {
    IGNORE,          // nothing
    OPEN,            // the session layer opens the connection
    SEND,            // build and send the request
    FREE_CHAIN,      // drop the received data
    TIMER_START,     // start the response timer
    TAKE_HEADER,     // collect and take the response header
    TAKE_CONTENT,    // deliver body data
    TIMER_STOP,      // stop the response timer
    DONE,            // reason 1, stop the response timer
    CONTENT_CLOSE,   // the body read until the close is complete, any other is short
    REASON_RELEASE,  // the transition's reason, release
    REASON_STOP,     // the transition's reason, stop
    RELEASE,         // release without a callback
};

struct transitionT {
    uint32_t state;
    uint32_t event;
    actionT action;
    uint32_t reason;
    uint32_t next;
};

constexpr uint32_t ST_CLOSED = HTTP_CLT_ST_CLOSED;
constexpr uint32_t ST_OPENING = HTTP_CLT_ST_OPENING_TCP;
constexpr uint32_t ST_SENDING = HTTP_CLT_ST_SENDING_REQ;
constexpr uint32_t ST_HEADER = HTTP_CLT_ST_RECEIVING_HEADER;
constexpr uint32_t ST_CONTENT = HTTP_CLT_ST_RECEIVING_CONTENT;
constexpr uint32_t ST_AWAIT = HTTP_CLT_ST_AWAIT_TCP_CLOSE;

constexpr transitionT TRANSITIONS_f[] = {
    {ST_CLOSED, HTTP_CLT_EV_IP_URL_REQUEST, OPEN, 0, ST_OPENING},
    {ST_CLOSED, HTTP_CLT_EV_CLOSE_REQUEST, IGNORE, 0, ST_CLOSED},

    {ST_OPENING, HTTP_CLT_EV_TCP_ESTABLISH, SEND, 0, ST_SENDING},
    {ST_OPENING, HTTP_CLT_EV_TCP_FAIL, REASON_RELEASE, HTTP_CLIENT_REASON_OPEN_FAILED, ST_CLOSED},
    {ST_OPENING, HTTP_CLT_EV_TCP_CLOSE, REASON_RELEASE, HTTP_CLIENT_REASON_OPEN_CLOSED, ST_CLOSED},
    {ST_OPENING, HTTP_CLT_EV_CLOSE_REQUEST, REASON_STOP, HTTP_CLIENT_REASON_CLOSED, ST_AWAIT},
    {ST_OPENING, HTTP_CLT_EV_IP_URL_REQUEST, IGNORE, 0, ST_OPENING},
    {ST_OPENING, HTTP_CLT_EV_DOMAIN_URL_REQUEST, IGNORE, 0, ST_OPENING},

    {ST_SENDING, HTTP_CLT_EV_TCP_MSG_SENT, TIMER_START, 0, ST_HEADER},
    {ST_SENDING, HTTP_CLT_EV_TCP_BUFFER_RX, FREE_CHAIN, 0, ST_SENDING},
    {ST_SENDING, HTTP_CLT_EV_TCP_CLOSE, REASON_RELEASE, HTTP_CLIENT_REASON_FAILED, ST_CLOSED},
    {ST_SENDING, HTTP_CLT_EV_CLOSE_REQUEST, REASON_STOP, HTTP_CLIENT_REASON_CLOSED, ST_AWAIT},
    {ST_SENDING, HTTP_CLT_EV_IP_URL_REQUEST, IGNORE, 0, ST_SENDING},
    {ST_SENDING, HTTP_CLT_EV_DOMAIN_URL_REQUEST, IGNORE, 0, ST_SENDING},

    {ST_HEADER, HTTP_CLT_EV_TCP_BUFFER_RX, TAKE_HEADER, 0, ST_HEADER},
    {ST_HEADER, HTTP_CLT_EV_HEADER_RX, IGNORE, 0, ST_CONTENT},
    {ST_HEADER, HTTP_CLT_EV_STATUS_RX, TIMER_STOP, 0, ST_AWAIT},
    {ST_HEADER, HTTP_CLT_EV_TCP_CLOSE, REASON_RELEASE, HTTP_CLIENT_REASON_FAILED, ST_CLOSED},
    {ST_HEADER, HTTP_CLT_EV_CLOSE_REQUEST, REASON_STOP, HTTP_CLIENT_REASON_CLOSED, ST_AWAIT},
    {ST_HEADER, HTTP_CLT_EV_RESP_TIMEOUT, REASON_STOP, HTTP_CLIENT_REASON_FAILED, ST_AWAIT},
    {ST_HEADER, HTTP_CLT_EV_RESP_BAD, REASON_STOP, HTTP_CLIENT_REASON_FAILED, ST_AWAIT},
    {ST_HEADER, HTTP_CLT_EV_IP_URL_REQUEST, IGNORE, 0, ST_HEADER},
    {ST_HEADER, HTTP_CLT_EV_DOMAIN_URL_REQUEST, IGNORE, 0, ST_HEADER},

    {ST_CONTENT, HTTP_CLT_EV_TCP_BUFFER_RX, TAKE_CONTENT, 0, ST_CONTENT},
    {ST_CONTENT, HTTP_CLT_EV_CONTENT_RX, DONE, HTTP_CLIENT_REASON_DONE, ST_AWAIT},
    {ST_CONTENT, HTTP_CLT_EV_TCP_CLOSE, CONTENT_CLOSE, 0, ST_CLOSED},
    {ST_CONTENT, HTTP_CLT_EV_CLOSE_REQUEST, REASON_STOP, HTTP_CLIENT_REASON_CLOSED, ST_AWAIT},
    {ST_CONTENT, HTTP_CLT_EV_RESP_TIMEOUT, REASON_STOP, HTTP_CLIENT_REASON_FAILED, ST_AWAIT},
    {ST_CONTENT, HTTP_CLT_EV_RESP_BAD, REASON_STOP, HTTP_CLIENT_REASON_FAILED, ST_AWAIT},
    {ST_CONTENT, HTTP_CLT_EV_IP_URL_REQUEST, IGNORE, 0, ST_CONTENT},
    {ST_CONTENT, HTTP_CLT_EV_DOMAIN_URL_REQUEST, IGNORE, 0, ST_CONTENT},

    {ST_AWAIT, HTTP_CLT_EV_TCP_BUFFER_RX, FREE_CHAIN, 0, ST_AWAIT},
    {ST_AWAIT, HTTP_CLT_EV_TCP_CLOSE, RELEASE, 0, ST_CLOSED},
    {ST_AWAIT, HTTP_CLT_EV_IP_URL_REQUEST, IGNORE, 0, ST_AWAIT},
    {ST_AWAIT, HTTP_CLT_EV_DOMAIN_URL_REQUEST, IGNORE, 0, ST_AWAIT},
    {ST_AWAIT, HTTP_CLT_EV_CLOSE_REQUEST, IGNORE, 0, ST_AWAIT},
    {ST_AWAIT, HTTP_CLT_EV_STATUS_RX, IGNORE, 0, ST_AWAIT},
    // Raised while the header or body was taken, then overtaken by a close
    // request that the user's callback made.
    {ST_AWAIT, HTTP_CLT_EV_HEADER_RX, IGNORE, 0, ST_AWAIT},
    {ST_AWAIT, HTTP_CLT_EV_CONTENT_RX, IGNORE, 0, ST_AWAIT},
    {ST_AWAIT, HTTP_CLT_EV_RESP_BAD, IGNORE, 0, ST_AWAIT},
};

bool isClient_f(const httpClientSessionT *client)
{
    return client != nullptr && client->tag == HTTP_CLIENT_TAG && client->kind == HTTP_KIND_CLIENT;
}

uint32_t sessionMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const httpEventT *>(item)->session == reinterpret_cast<void *>(key) ? 1 : 0;
}

// The session ends: every event still queued for it is dropped and the
// session layer takes the record back.
void release_f(httpClientSessionT *client)
{
    client->ownerState = HTTP_CLT_ST_CLOSED;
    for (uintptr_t item = utlListFindRemove(eventQueue_f, reinterpret_cast<uintptr_t>(client)); item != 0;
         item = utlListFindRemove(eventQueue_f, reinterpret_cast<uintptr_t>(client)))
        utlFreeListPut(&httpEventFreeList_g, reinterpret_cast<void *>(item));
    ++httpClientCounters_g.sessionsClosed;
    if (client == drainOwner_f)
        drainOwner_f = nullptr;
    httpClientSessionPut(client);
}

void chainFree_f(httpClientSessionT *client)
{
    if (client->receivedChain != nullptr)
        monoAppBufferChainFree(client->receivedChain);
    client->receivedChain = nullptr;
}

switchPktT *chainTake_f(httpClientSessionT *client)
{
    switchPktT *chain = client->receivedChain;
    client->receivedChain = nullptr;
    return chain;
}

void requestSend_f(httpClientSessionT *client)
{
    utlDtmsgT *request = httpClientRequestBuild(client);
    if (request == nullptr) {
        // No buffer for the request: the request fails as a lost connection would.
        client->ownerState = HTTP_CLT_ST_AWAIT_TCP_CLOSE;
        httpClientReport(client, HTTP_CLIENT_REASON_FAILED, 0);
        httpClientSessionClose(client);
        return;
    }
    httpRequestDump(request);
    utlDtmsgFree(client->sendMessage);
    client->sendMessage = request;
    ++httpClientCounters_g.transmittedRequests;
    httpClientSessionSend(client);
}

// Runs the transition; false when it released the session.
bool transitionRun_f(httpClientSessionT *client, const transitionT &transition)
{
    client->ownerState = transition.next;
    switch (transition.action) {
    case IGNORE:
        return true;
    case OPEN:
        httpClientSessionStart(client);
        return true;
    case SEND:
        requestSend_f(client);
        return true;
    case FREE_CHAIN:
        chainFree_f(client);
        return true;
    case TIMER_START:
        utlTimerStart(&client->timer);
        return true;
    case TAKE_HEADER:
        httpClientHandleHeaderBufferRx(client, chainTake_f(client));
        return true;
    case TAKE_CONTENT:
        httpClientHandleContentBufferRx(client, chainTake_f(client));
        return true;
    case TIMER_STOP:
        utlTimerStop(&client->timer);
        return true;
    case DONE:
        httpClientReport(client, HTTP_CLIENT_REASON_DONE, 0);
        utlTimerStop(&client->timer);
        return true;
    case CONTENT_CLOSE:
        httpClientReport(client, client->body.framing == HTTP_CLIENT_FRAMING_CLOSE ? HTTP_CLIENT_REASON_DONE
                                                                             : HTTP_CLIENT_REASON_FAILED,
                   0);
        release_f(client);
        return false;
    case REASON_RELEASE:
        httpClientReport(client, transition.reason, 0);
        release_f(client);
        return false;
    case REASON_STOP:
        httpClientReport(client, transition.reason, 0);
        httpClientSessionClose(client);
        return true;
    case RELEASE:
        release_f(client);
        return false;
    }
    return true;
}

// Runs the state machine for one event; false when the session is gone.
bool stateMachine_f(httpClientSessionT *client, uint32_t event)
{
    const uint32_t before = client->ownerState;
    const transitionT *found = nullptr;
    for (const transitionT &transition : TRANSITIONS_f) {
        if (transition.state == before && transition.event == event) {
            found = &transition;
            break;
        }
    }
    bool exists = true;
    if (found == nullptr)
        utlPrint(HTTP_DEBUG_HANDLE_DEFAULT, "\r\n****ILLEGAL EVENT****: %u\r\n", event);
    else
        exists = transitionRun_f(client, *found);
    httpDebugPrint(HTTP_DEBUG_STATE, "\r\nHTTP Client Event: %s  Old State: %s -> New State: %s",
                   httpClientEventName(event), httpClientStateName(before),
                   httpClientStateName(exists ? client->ownerState : HTTP_CLT_ST_CLOSED));
    return exists;
}

void drain_f()
{
    for (uintptr_t item = utlListRemoveFirst(eventQueue_f); item != 0; item = utlListRemoveFirst(eventQueue_f)) {
        auto *entry = reinterpret_cast<httpEventT *>(item);
        auto *client = static_cast<httpClientSessionT *>(entry->session);
        const uint32_t event = entry->event;
        utlFreeListPut(&httpEventFreeList_g, entry);
        if (isClient_f(client))
            stateMachine_f(client, event);
    }
}

// What a post left of the session.
enum postT : uint32_t { POST_ALIVE, POST_GONE, POST_NO_ENTRY };

postT post_f(httpClientSessionT *client, uint32_t event)
{
    auto *entry = static_cast<httpEventT *>(utlFreeListGetZeroed(&httpEventFreeList_g));
    if (entry == nullptr) {
        httpDebugPrint(HTTP_DEBUG_STATE, "\r\nHTTP Client Event: %s dropped: no event entry",
                       httpClientEventName(event));
        return POST_NO_ENTRY;
    }
    entry->session = client;
    entry->event = event;
    utlListAdd(eventQueue_f, reinterpret_cast<uintptr_t>(entry));
    if (client->ownerBusy != 0 || draining_f)
        return POST_ALIVE;
    client->ownerBusy = 1;
    draining_f = true;
    drainOwner_f = client;
    drain_f();
    draining_f = false;
    const bool exists = drainOwner_f != nullptr;
    if (exists)
        client->ownerBusy = 0;
    drainOwner_f = nullptr;
    return exists ? POST_ALIVE : POST_GONE;
}

}  // namespace

void httpClientReport(httpClientSessionT *client, uint32_t reason, uintptr_t data)
{
    if (client->callback != nullptr)
        client->callback(client, reason, data);
}

const char *httpClientEventName(uint32_t event)
{
    return event < HTTP_CLT_EV_COUNT ? EVENT_NAMES_f[event] : UNKNOWN_NAME_f;
}

const char *httpClientStateName(uint32_t state)
{
    return state < HTTP_CLT_ST_COUNT ? STATE_NAMES_f[state] : UNKNOWN_NAME_f;
}

void httpClientInit()
{
    httpClientCounters_g = httpClientCountersT{};
    if (eventQueue_f == nullptr)
        eventQueue_f = utlListCreate(UTL_LIST_FIFO, sessionMatch_f, nullptr);
    for (uintptr_t item = utlListRemoveFirst(eventQueue_f); item != 0; item = utlListRemoveFirst(eventQueue_f))
        utlFreeListPut(&httpEventFreeList_g, reinterpret_cast<void *>(item));
    draining_f = false;
    drainOwner_f = nullptr;
}

void httpClientEventPost(httpClientSessionT *client, uint32_t event)
{
    if (isClient_f(client) && eventQueue_f != nullptr)
        post_f(client, event);
}

uint32_t httpClientGet(const char *path, const uint32_t *serverAddress, uint32_t port, const char *userName,
                       const char *password, httpClientCallbackT callback, uint32_t useSsl,
                       httpClientSessionT **session)
{
    if (session != nullptr)
        *session = nullptr;
    if (path == nullptr || serverAddress == nullptr || session == nullptr || eventQueue_f == nullptr)
        return HTTP_CLIENT_NO_SESSION;
    httpClientSessionT *client = httpClientSessionGet(HTTP_KIND_CLIENT, path, *serverAddress, port,
                                                      userName != nullptr ? userName : "",
                                                      password != nullptr ? password : "", callback,
                                                      useSsl != 0 ? 1 : 0, HTTP_SSL_KEY_NONE);
    if (client == nullptr)
        return HTTP_CLIENT_NO_SESSION;
    ++httpClientCounters_g.sessionsOpened;
    switch (post_f(client, HTTP_CLT_EV_IP_URL_REQUEST)) {
    case POST_ALIVE:
        *session = client;
        return HTTP_CLIENT_OK;
    case POST_GONE:
        return HTTP_CLIENT_NOT_OPENED;
    case POST_NO_ENTRY:
        break;
    }
    release_f(client);
    return HTTP_CLIENT_NO_SESSION;
}

uint32_t httpClientClose(httpClientSessionT *session)
{
    if (!isClient_f(session) || eventQueue_f == nullptr)
        return HTTP_CLIENT_NO_SESSION;
    post_f(session, HTTP_CLT_EV_CLOSE_REQUEST);
    return HTTP_CLIENT_OK;
}
