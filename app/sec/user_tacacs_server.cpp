// The TACACS server list in order of configuration, the attempt records by
// which each request goes round the servers, and the choice of the server
// for a request's next transmission.
#include "user_tacacsint.h"
#include "utlfree.h"

namespace {

utlQueueT servers_f;
utlFreeListT serverRecords_f;
utlFreeListT attemptRecords_f;

tacacsServerT *serverOf_f(utlQueueT *link)
{
    return link == &servers_f ? nullptr : reinterpret_cast<tacacsServerT *>(link);
}

tacacsAttemptT *attemptAt_f(tacacsServerT *server, const userTacacsRequestT *request)
{
    for (utlQueueT *link = server->attempts.next; link != &server->attempts; link = link->next) {
        auto *attempt = reinterpret_cast<tacacsAttemptT *>(link);
        if (attempt->request == request)
            return attempt;
    }
    return nullptr;
}

void attemptFree_f(tacacsAttemptT *attempt)
{
    utlQueueRemove(&attempt->links);
    utlFreeListPut(&attemptRecords_f, attempt);
}

}  // namespace

void tacacsServersInit()
{
    if (serverRecords_f.magic == 0) {
        utlFreeListCreate(&serverRecords_f, sizeof(tacacsServerT));
        utlFreeListCreate(&attemptRecords_f, sizeof(tacacsAttemptT));
        utlQueueInitNoLock(&servers_f);
    }
    tacacsServersPurge();
}

void tacacsServersPurge()
{
    while (tacacsServerT *server = tacacsServerListNext(nullptr))
        tacacsServerRemove(server);
}

tacacsServerT *tacacsServerListNext(const tacacsServerT *previous)
{
    if (servers_f.next == nullptr)
        return nullptr;
    return serverOf_f(previous == nullptr ? servers_f.next : previous->links.next);
}

tacacsServerT *tacacsServerFind(uint32_t address)
{
    for (tacacsServerT *server = tacacsServerListNext(nullptr); server != nullptr;
         server = tacacsServerListNext(server)) {
        if (server->address == address)
            return server;
    }
    return nullptr;
}

uint32_t userTacacsServerCount()
{
    uint32_t count = 0;
    for (const tacacsServerT *server = tacacsServerListNext(nullptr); server != nullptr;
         server = tacacsServerListNext(server))
        ++count;
    return count;
}

tacacsServerT *tacacsServerAppend(uint32_t address)
{
    if (tacacsServerFind(address) != nullptr)
        return nullptr;
    auto *server = static_cast<tacacsServerT *>(utlFreeListGetZeroed(&serverRecords_f));
    server->address = address;
    utlQueueInitNoLock(&server->attempts);
    utlQueueAppend(&servers_f, &server->links);
    return server;
}

void tacacsServerRemove(tacacsServerT *server)
{
    while (server->attempts.next != &server->attempts)
        attemptFree_f(reinterpret_cast<tacacsAttemptT *>(server->attempts.next));
    utlQueueRemove(&server->links);
    utlFreeListPut(&serverRecords_f, server);
}

tacacsAttemptT *tacacsAttemptRecordGet(tacacsServerT *server, userTacacsRequestT *request, uint32_t create)
{
    tacacsAttemptT *attempt = attemptAt_f(server, request);
    if (attempt != nullptr || create == 0)
        return attempt;
    attempt = static_cast<tacacsAttemptT *>(utlFreeListGetZeroed(&attemptRecords_f));
    attempt->request = request;
    attempt->attemptsLeft = userSecurityParamsGet()->tacacsRetries;
    utlQueueAppend(&server->attempts, &attempt->links);
    return attempt;
}

void tacacsRequestRetriesClear(userTacacsRequestT *request)
{
    for (tacacsServerT *server = tacacsServerListNext(nullptr); server != nullptr;
         server = tacacsServerListNext(server)) {
        if (tacacsAttemptT *attempt = attemptAt_f(server, request))
            attemptFree_f(attempt);
    }
    request->attempt = nullptr;
}

tacacsAttemptT *tacacsServerNext(userTacacsRequestT *request)
{
    tacacsServerT *first = tacacsServerListNext(nullptr);
    if (first == nullptr)
        return nullptr;
    tacacsServerT *start = request->server != nullptr ? tacacsServerListNext(request->server) : first;
    if (start == nullptr)
        start = first;
    tacacsServerT *server = start;
    do {
        tacacsAttemptT *attempt = tacacsAttemptRecordGet(server, request, 1);
        if (attempt->attemptsLeft > 0) {
            request->server = server;
            request->attempt = attempt;
            return attempt;
        }
        server = tacacsServerListNext(server);
        if (server == nullptr)
            server = first;
    } while (server != start);
    return nullptr;
}

void userTacacsConfigWrite(uint16_t handle)
{
    if (tacacsServerListNext(nullptr) == nullptr)
        return;
    utlPrint(handle, "\r\n# %s configuration\r\n", "TACACS");
    for (const tacacsServerT *server = tacacsServerListNext(nullptr); server != nullptr;
         server = tacacsServerListNext(server))
        utlPrint(handle, "add tacacs server=%I\r\n", server->address, 0u);
}
