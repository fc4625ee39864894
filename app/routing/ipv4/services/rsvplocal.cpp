// Local sessions: the router as a sender or receiver of an RSVP session.
// Each record sits in two hashes, by id and by its RSVP session, and runs
// three timers on the RSVP timer queue: the Path and Resv refreshes of
// what it announced, and the notify timer that tells its owner of the path
// state routed out of its interface. The messages themselves are built in
// rsvplocalmsg.cpp.
#include <cstring>

#include "rsvpint.h"

namespace {

utlFreeListT records_f{};
utlListT byId_f[RSVP_LOCAL_BUCKETS] = {};
utlListT bySession_f[RSVP_LOCAL_BUCKETS] = {};
uint32_t lastId_f = 0;
uint32_t count_f = 0;

uint32_t idMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const rsvpLocalSessionT *>(item)->id == key ? UTL_LIST_MATCH : RSVP_NO_MATCH;
}

utlListT idBucket_f(uint32_t id)
{
    return byId_f[id & (RSVP_LOCAL_BUCKETS - 1)];
}

// The next free id: non-zero, and not one a session still holds.
uint32_t idNext_f()
{
    do {
        lastId_f++;
    } while (lastId_f == 0 || rsvpLocalSessionGet(lastId_f) != nullptr);
    return lastId_f;
}

void recordFree_f(rsvpLocalSessionT *local)
{
    utlTimerStop(&local->pathTimer);
    utlTimerStop(&local->resvTimer);
    utlTimerStop(&local->notifyTimer);
    utlListFindRemove(idBucket_f(local->id), reinterpret_cast<uintptr_t>(local));
    utlListFindRemove(bySession_f[local->hash & (RSVP_LOCAL_BUCKETS - 1)], reinterpret_cast<uintptr_t>(local));
    if (local->tspec != nullptr)
        rsvpTspecFree(local->tspec);
    utlFreeListPut(&records_f, local);
    count_f--;
}

// The local session belongs to the RSVP session: the same destination and
// protocol, and ports equal or either of them 0, as session look-ups match.
bool ofSession_f(const rsvpLocalSessionT *local, const rsvpSessionT *session)
{
    return local->destAddress == session->destAddress && local->protocolId == session->protocolId &&
           (local->destPort == session->destPort || local->destPort == 0 || session->destPort == 0);
}

// The first path state of the session sent out of the local session's
// interface, nullptr when none is.
const rsvpPathStateT *pathFor_f(const rsvpLocalSessionT *local)
{
    const rsvpSessionT *session = rsvpSessionFind(local->destAddress, local->protocolId, local->destPort);
    utlListIterT it{};
    if (session == nullptr || utlListIterInit(&it, session->pathList) != 0)
        return nullptr;
    while (utlListIterValid(&it)) {
        const auto *path = reinterpret_cast<const rsvpPathStateT *>(utlListIterNext(&it));
        if (rsvpOutIfListHas(path->outIfList, local->ifCode) != 0)
            return path;
    }
    return nullptr;
}

// The notify timer: the owner hears of the path state as it is now.
void notifyExpired_f(uintptr_t id)
{
    rsvpLocalSessionT *local = rsvpLocalSessionGet(static_cast<uint32_t>(id));
    if (local == nullptr || local->callback == nullptr)
        return;
    local->callback(local->argument, pathFor_f(local));
}

void pathRefresh_f(uintptr_t id)
{
    rsvpLocalSessionT *local = rsvpLocalSessionGet(static_cast<uint32_t>(id));
    if (local != nullptr && (local->flags & RSVP_LOCAL_SENDER) != 0)
        rsvpLocalPathSend(local);
}

void resvRefresh_f(uintptr_t id)
{
    rsvpLocalSessionT *local = rsvpLocalSessionGet(static_cast<uint32_t>(id));
    if (local != nullptr && (local->flags & RSVP_LOCAL_RECEIVER) != 0)
        rsvpLocalResvSend(local);
}

void timerInit_f(utlTimerT *timer, utlTimerCallbackT callback, uint32_t id)
{
    utlTimerInitInQueue(timer, &rsvpTimerQueue_g, callback, id);
}

}  // namespace

void rsvpLocalInit()
{
    if (records_f.magic != 0) {
        rsvpLocalSessionsFree();
    } else {
        utlFreeListCreateBounded(&records_f, sizeof(rsvpLocalSessionT));
        for (uint32_t i = 0; i < RSVP_LOCAL_BUCKETS; i++) {
            byId_f[i] = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
            bySession_f[i] = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        }
    }
    lastId_f = 0;
}

void rsvpLocalSessionsFree()
{
    for (utlListT bucket : byId_f)
        while (utlListStateGet(bucket) == UTL_LIST_STATE_ITEMS)
            recordFree_f(reinterpret_cast<rsvpLocalSessionT *>(utlListGetFirst(bucket)));
}

uint32_t rsvpLocalSessionCreate(uint32_t destAddress, uint8_t protocolId, uint16_t destPort, rsvpIfCodeT ifCode,
                                rsvpLocalCallbackT callback, uintptr_t argument)
{
    if (count_f >= RSVP_LOCAL_SESSION_MAX)
        return 0;
    auto *local = static_cast<rsvpLocalSessionT *>(utlFreeListGetZeroed(&records_f));
    if (local == nullptr)
        return 0;
    count_f++;
    local->id = idNext_f();
    local->destAddress = destAddress;
    local->protocolId = protocolId;
    local->destPort = destPort;
    local->hash = rsvpSessionHash(destAddress, protocolId, destPort);
    local->ifCode = ifCode;
    local->callback = callback;
    local->argument = argument;
    local->refreshPeriod = RSVP_REFRESH_PERIOD;
    timerInit_f(&local->pathTimer, pathRefresh_f, local->id);
    timerInit_f(&local->resvTimer, resvRefresh_f, local->id);
    timerInit_f(&local->notifyTimer, notifyExpired_f, local->id);
    utlListAdd(idBucket_f(local->id), reinterpret_cast<uintptr_t>(local));
    utlListAdd(bySession_f[local->hash & (RSVP_LOCAL_BUCKETS - 1)], reinterpret_cast<uintptr_t>(local));
    utlTimerTimeoutSet(&local->notifyTimer, 1);
    utlTimerStart(&local->notifyTimer);
    return local->id;
}

rsvpLocalSessionT *rsvpLocalSessionGet(uint32_t id)
{
    if (id == 0 || idBucket_f(id) == nullptr)
        return nullptr;
    return reinterpret_cast<rsvpLocalSessionT *>(utlListFindByFunc(idBucket_f(id), id, idMatch_f));
}

void rsvpLocalSessionDelete(uint32_t id)
{
    rsvpLocalSessionT *local = rsvpLocalSessionGet(id);
    if (local == nullptr)
        return;
    utlTimerStop(&local->pathTimer);
    utlTimerStop(&local->resvTimer);
    utlTimerStop(&local->notifyTimer);
    if ((local->flags & RSVP_LOCAL_SENDER) != 0)
        rsvpLocalPathTearSend(local);
    if ((local->flags & RSVP_LOCAL_RECEIVER) != 0)
        rsvpLocalResvTearSend(local);
    recordFree_f(local);
}

uint32_t rsvpLocalSenderSet(uint32_t id, uint32_t senderAddress, uint16_t senderPort, const uint32_t tspec[5])
{
    rsvpLocalSessionT *local = rsvpLocalSessionGet(id);
    if (local == nullptr)
        return 1;
    rsvpTspecT *built = rsvpTspecAlloc();
    if (built == nullptr)
        return 1;
    const rsvpTokenBucketT bucket = {static_cast<float>(tspec[0]), static_cast<float>(tspec[1]),
                                     static_cast<float>(tspec[2]), tspec[3], tspec[4]};
    rsvpTspecBuild(built, &bucket);
    if (local->tspec != nullptr)
        rsvpTspecFree(local->tspec);
    local->tspec = built;
    local->senderAddress = senderAddress;
    local->senderPort = senderPort;
    local->senderTtl = RSVP_LOCAL_TTL;
    local->flags |= RSVP_LOCAL_SENDER;
    utlTimerStop(&local->pathTimer);
    rsvpLocalPathSend(local);
    return 0;
}

uint32_t rsvpLocalReceiverSet(uint32_t id, uint8_t style, const uint32_t flowspec[5], uint32_t filterAddress,
                              uint16_t filterPort, uint32_t confirm)
{
    rsvpLocalSessionT *local = rsvpLocalSessionGet(id);
    if (local == nullptr)
        return 1;
    local->style = style;
    std::memcpy(local->flowspec, flowspec, sizeof(local->flowspec));
    local->filterAddress = filterAddress;
    local->filterPort = filterPort;
    local->confirm = confirm;
    local->flags |= RSVP_LOCAL_RECEIVER;
    if (utlTimerIsRunning(&local->resvTimer) == 0)
        rsvpLocalResvSend(local);
    return 0;
}

void rsvpLocalNotify(rsvpSessionT *session)
{
    // The owners hear of it one tick later, from the timer: the change is
    // being made by the message processing that calls here, and a message
    // an owner hands in must not run inside it.
    if (session == nullptr)
        return;
    const uint32_t hash = rsvpSessionHash(session->destAddress, session->protocolId, session->destPort);
    utlListIterT it{};
    if (utlListIterInit(&it, bySession_f[hash & (RSVP_LOCAL_BUCKETS - 1)]) != 0)
        return;
    while (utlListIterValid(&it)) {
        auto *local = reinterpret_cast<rsvpLocalSessionT *>(utlListIterNext(&it));
        if (local->callback != nullptr && ofSession_f(local, session)) {
            utlTimerTimeoutSet(&local->notifyTimer, 1);
            utlTimerStart(&local->notifyTimer);
        }
    }
}
