// The RADIUS client's records: the server list and the request queue from
// their free lists, the three timer queues on the 1-second tick, the
// choice of a server and the dead marks, and the cancelling of requests.
#include <cstring>

#include "mono.h"
#include "userradint.h"
#include "utlfree.h"

radiusSettingsT radiusSettings_g = {3, 6, 1, 0};
utlQueueT radiusServers_g;
utlQueueT radiusRequests_g;
utlTimerQueueT radiusRetransmitQueue_g;
utlTimerQueueT radiusAuthDeadQueue_g;
utlTimerQueueT radiusAcctDeadQueue_g;
uint8_t radiusIdentifier_g = 0;
radiusDropCountsT radiusDropCounts_g;

namespace {

constexpr uint32_t SECONDS_PER_MINUTE_f = 60;

utlFreeListT serverRecords_f;
utlFreeListT requestRecords_f;

void authDeadExpired_f(uintptr_t argument)
{
    reinterpret_cast<radiusServerT *>(argument)->authDead = 0;
}

void acctDeadExpired_f(uintptr_t argument)
{
    reinterpret_cast<radiusServerT *>(argument)->acctDead = 0;
}

template <typename recordT>
recordT *next_f(utlQueueT &head, const recordT *previous)
{
    if (head.next == nullptr)
        return nullptr;
    utlQueueT *link = previous == nullptr ? head.next : previous->links.next;
    return link == &head ? nullptr : reinterpret_cast<recordT *>(link);
}

void bufferFree_f(uint8_t *&buffer)
{
    if (buffer != nullptr)
        monoAppBufferFree(buffer);
    buffer = nullptr;
}

}  // namespace

void radiusClientInit()
{
    if (serverRecords_f.magic == 0) {
        // Commands, logins and port authentication grow these lists: they
        // stop at the pool's record floor.
        utlFreeListCreateBounded(&serverRecords_f, sizeof(radiusServerT));
        utlFreeListCreateBounded(&requestRecords_f, sizeof(radiusRequestT));
        utlQueueInitNoLock(&radiusServers_g);
        utlQueueInitNoLock(&radiusRequests_g);
    }
    radiusRequestsPurge();
    while (radiusServerT *server = radiusServerListNext(nullptr))
        radiusServerFree(server);
    radiusIdentifier_g = 0;
    radiusDropCounts_g = {};
    utlTimerQueueInit(&radiusRetransmitQueue_g, UTL_TIMER_TICK_1S, radiusRetransmit, radiusSettings_g.timeout);
    utlTimerQueueInit(&radiusAuthDeadQueue_g, UTL_TIMER_TICK_1S, authDeadExpired_f,
                      radiusSettings_g.deadTime * SECONDS_PER_MINUTE_f);
    utlTimerQueueInit(&radiusAcctDeadQueue_g, UTL_TIMER_TICK_1S, acctDeadExpired_f,
                      radiusSettings_g.deadTime * SECONDS_PER_MINUTE_f);
}

radiusServerT *radiusServerListNext(const radiusServerT *previous)
{
    return next_f(radiusServers_g, previous);
}

radiusRequestT *radiusRequestListNext(const radiusRequestT *previous)
{
    return next_f(radiusRequests_g, previous);
}

radiusServerT *radiusServerFind(uint32_t address)
{
    for (radiusServerT *server = radiusServerListNext(nullptr); server != nullptr;
         server = radiusServerListNext(server))
        if (server->address == address)
            return server;
    return nullptr;
}

radiusServerT *radiusServerNew()
{
    auto *server = static_cast<radiusServerT *>(utlFreeListGetZeroed(&serverRecords_f));
    if (server == nullptr)
        return nullptr;
    server->localInterface = RADIUS_LOCAL_INTERFACE_NONE;
    utlTimerInitInQueue(&server->authDeadTimer, &radiusAuthDeadQueue_g, nullptr, reinterpret_cast<uintptr_t>(server));
    utlTimerInitInQueue(&server->acctDeadTimer, &radiusAcctDeadQueue_g, nullptr, reinterpret_cast<uintptr_t>(server));
    return server;
}

void radiusServerFree(radiusServerT *server)
{
    // The Accounting-On timer is bound only for a server with an
    // accounting port.
    if (server->acctOnTimer.tag == UTL_TIMER_TAG)
        utlTimerStop(&server->acctOnTimer);
    utlTimerStop(&server->authDeadTimer);
    utlTimerStop(&server->acctDeadTimer);
    utlQueueRemove(&server->links);
    std::memset(server->secret, 0, sizeof server->secret);
    utlFreeListPut(&serverRecords_f, server);
}

uint16_t radiusServerPort(const radiusServerT *server, uint32_t kind)
{
    return kind == RADIUS_KIND_ACCT ? server->acctPort : server->authPort;
}

uint32_t radiusRequestKind(const radiusRequestT *request)
{
    return request->code == RADIUS_CODE_ACCOUNTING_REQUEST ? RADIUS_KIND_ACCT : RADIUS_KIND_AUTH;
}

radiusServerT *radiusServerNext(const radiusServerT *start, uint32_t kind, uint32_t aliveOnly)
{
    const uint32_t wanted = kind == RADIUS_KIND_ACCT ? RADIUS_KIND_ACCT : RADIUS_KIND_AUTH;
    for (radiusServerT *server = radiusServerListNext(start); server != nullptr;
         server = radiusServerListNext(server)) {
        if (radiusServerPort(server, wanted) == 0)
            continue;
        const uint8_t dead = wanted == RADIUS_KIND_ACCT ? server->acctDead : server->authDead;
        if (aliveOnly == 0 || dead == 0)
            return server;
    }
    return nullptr;
}

void radiusServerDeadMark(radiusServerT *server, uint32_t kind)
{
    if (radiusSettings_g.deadTimeEnabled == 0)
        return;
    utlTimerT &timer = kind == RADIUS_KIND_ACCT ? server->acctDeadTimer : server->authDeadTimer;
    if (kind == RADIUS_KIND_ACCT)
        server->acctDead = 1;
    else
        server->authDead = 1;
    if (utlTimerIsRunning(&timer) == 0)
        utlTimerStart(&timer);
}

uint32_t radiusServerBusy(const radiusServerT *server)
{
    for (const radiusRequestT *request = radiusRequestListNext(nullptr); request != nullptr;
         request = radiusRequestListNext(request))
        if (request->server == server)
            return 1;
    return 0;
}

radiusRequestT *radiusRequestNew()
{
    auto *request = static_cast<radiusRequestT *>(utlFreeListGetZeroed(&requestRecords_f));
    if (request == nullptr)
        return nullptr;
    utlTimerInitInQueue(&request->timer, &radiusRetransmitQueue_g, nullptr, reinterpret_cast<uintptr_t>(request));
    return request;
}

void radiusRequestFree(radiusRequestT *request)
{
    utlTimerStop(&request->timer);
    utlQueueRemove(&request->links);
    bufferFree_f(request->eapPacket);
    bufferFree_f(request->state);
    // The free list keeps the record: no password stays in it.
    std::memset(request->password, 0, sizeof request->password);
    utlFreeListPut(&requestRecords_f, request);
}

namespace {

// Stops and frees a request its owner no longer wants; a login's
// service request still ends.
void cancel_f(radiusRequestT *request)
{
    if (request->owner == USER_MODULE_ID)
        radiusLoginDrop(request);
    else
        radiusRequestFree(request);
}

}  // namespace

void radiusRequestsPurge()
{
    // A login still waiting hears that no server answered, so that its
    // session does not wait for ever and the service goes on; the other
    // owners' requests are freed without an answer.
    while (radiusRequestT *request = radiusRequestListNext(nullptr)) {
        if (request->owner == USER_MODULE_ID)
            radiusRequestUnanswered(request);
        else
            radiusRequestFree(request);
    }
}

uint32_t radiusRequestCancel(uint32_t owner, uintptr_t ownerContext)
{
    uint32_t found = 0;
    radiusRequestT *request = radiusRequestListNext(nullptr);
    while (request != nullptr) {
        radiusRequestT *next = radiusRequestListNext(request);
        if (request->owner == owner && request->ownerContext == ownerContext) {
            cancel_f(request);
            found = 1;
            next = radiusRequestListNext(nullptr);
        }
        request = next;
    }
    return found;
}

uint32_t radiusRequestCancelByTty(uint32_t owner, uint32_t tty, const char *name)
{
    for (radiusRequestT *request = radiusRequestListNext(nullptr); request != nullptr;
         request = radiusRequestListNext(request)) {
        if (request->owner == owner && request->tty == tty && name != nullptr &&
            std::strcmp(request->userName, name) == 0) {
            cancel_f(request);
            return 1;
        }
    }
    return 0;
}
