// The HTTP server's settings and counters: their start-up values, the
// server session list and event queue, and the restart and reset that the
// commands use to move the listener or switch it to SSL.
#include <vector>

#include "httpint.h"
#include "tcp.h"

namespace {

constexpr uint32_t NO_MATCH = 4;

// The session list keeps the sessions by ascending client address.
uint32_t sessionOrder_f(uintptr_t key, uintptr_t item)
{
    const uint32_t keyAddress = reinterpret_cast<const httpServerSessionT *>(key)->clientAddress;
    const uint32_t itemAddress = reinterpret_cast<const httpServerSessionT *>(item)->clientAddress;
    if (keyAddress > itemAddress)
        return UTL_LIST_ORDER_AFTER;
    return keyAddress == itemAddress ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

// Sessions are matched by identity; events by their session.
uint32_t sessionMatch_f(uintptr_t key, uintptr_t item)
{
    return key == item ? UTL_LIST_MATCH : NO_MATCH;
}

uint32_t eventMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const httpEventT *>(item)->session == reinterpret_cast<void *>(key)
               ? UTL_LIST_MATCH
               : NO_MATCH;
}

// Closing a connection may release its session at once (its TCP_CLOSE),
// so the sessions are named by number before any is closed.
void sessionsCloseAll_f()
{
    std::vector<uint32_t> numbers;
    utlListIterT iterator{};
    utlListIterInit(&iterator, httpServer_g.sessions);
    for (uintptr_t item = utlListIterGet(&iterator); item != 0; item = utlListIterNext(&iterator))
        numbers.push_back(reinterpret_cast<const httpServerSessionT *>(item)->number);
    for (uint32_t number : numbers) {
        httpServerSessionT *session = httpServerSessionFind(number);
        if (session != nullptr)
            httpServerSessionClose(session);
    }
}

}  // namespace

void httpServerInit()
{
    httpServer_g.enabled = 1;
    httpServer_g.listenerOpen = 0;
    httpServer_g.port = HTTP_SERVER_PORT_DEFAULT;
    httpServer_g.listener = nullptr;
    httpServer_g.upnpListener = nullptr;
    httpServer_g.security = 0;
    httpServer_g.sslKeyId = HTTP_SSL_KEY_NONE;
    httpServer_g.counters = {};
    if (httpServer_g.sessions == nullptr)
        httpServer_g.sessions = utlListCreate(UTL_LIST_SORTED, sessionMatch_f, sessionOrder_f);
    if (httpServer_g.eventQueue == nullptr)
        httpServer_g.eventQueue = utlListCreate(UTL_LIST_FIFO, eventMatch_f, nullptr);
}

uint32_t httpServerRestart(uint32_t port, uint32_t security, uint32_t sslKeyId)
{
    httpServer_g.port = port;
    httpServer_g.security = security;
    httpServer_g.sslKeyId = sslKeyId;
    if (httpServer_g.enabled == 0)
        return HTTP_LISTENER_OPENED;
    httpServerListenerClose(HTTP_LISTENER_SERVER);
    sessionsCloseAll_f();
    const uint32_t opened = httpServerListenerOpen(HTTP_LISTENER_SERVER, port);
    if (opened != HTTP_LISTENER_OPENED || security == 0)
        return opened;
    // Accepted connections inherit SSL from the listener.
    if (TCP_SslEnable(httpServer_g.listener, sslKeyId, 0) < 0) {
        httpServer_g.security = 0;
        return HTTP_RESTART_SSL_REFUSED;
    }
    return HTTP_LISTENER_OPENED;
}

uint32_t httpServerReset()
{
    httpServerCountersT &counters = httpServer_g.counters;
    counters.sessionsOpened = 0;
    counters.sessionsClosed = 0;
    counters.receivedRequests = 0;
    counters.transmittedReplies = 0;
    counters.unknownRequests = 0;
    counters.authSuccesses = 0;
    counters.authFailures = 0;
    return httpServerRestart(httpServer_g.port, httpServer_g.security, httpServer_g.sslKeyId);
}
