// The GUI request queue: page requests the request entry took on the main
// loop, first in first out, each in an item of a fixed-size free list, for
// the agent to take one at a time.
#include "guiagent.h"
#include "guimain.h"
#include "guireq.h"
#include "http.h"
#include "utlfree.h"
#include "utllist.h"
#include "utltimer.h"

namespace {

utlFreeListT itemFreeList_f{};
utlListT queue_f = nullptr;

// The queue's match: an item whose request came on the session (the key).
uint32_t sessionMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *entry = reinterpret_cast<const guiRequestItemT *>(item);
    return reinterpret_cast<uintptr_t>(entry->request->session) == key ? UTL_LIST_MATCH : 0;
}

void itemDrop_f(guiRequestItemT *item)
{
    httpRequestFree(item->request);
    guiRequestItemFree(item);
}

}  // namespace

void guiRequestInit()
{
    utlTimerInit(&guiMain_g.lockTimer, GUI_LOCK_TIMER_QUEUE, guiExpirePageLock, 0);
    if (itemFreeList_f.magic == 0)
        utlFreeListCreate(&itemFreeList_f, sizeof(guiRequestItemT));
    if (queue_f == nullptr)
        queue_f = utlListCreate(UTL_LIST_FIFO, sessionMatch_f, nullptr);
    while (guiRequestItemT *item = guiRequestTake())
        itemDrop_f(item);
    if (guiCurrentRequest_g != nullptr) {
        itemDrop_f(guiCurrentRequest_g);
        guiCurrentRequest_g = nullptr;
        guiMain_g.agentBusy = 0;
    }
}

guiRequestItemT *guiRequestEnqueue(httpRequestT *request)
{
    auto *item = static_cast<guiRequestItemT *>(utlFreeListGet(&itemFreeList_f));
    if (item == nullptr)
        return nullptr;
    item->request = request;
    utlListAdd(queue_f, reinterpret_cast<uintptr_t>(item));
    return item;
}

guiRequestItemT *guiRequestTake()
{
    if (queue_f == nullptr)
        return nullptr;
    // Added at the front, so the oldest is the last.
    if (utlListGetLast(queue_f) == 0)
        return nullptr;
    return reinterpret_cast<guiRequestItemT *>(utlListRemoveCurrent(queue_f));
}

void guiRequestItemFree(guiRequestItemT *item)
{
    if (item != nullptr)
        utlFreeListPut(&itemFreeList_f, item);
}

uint32_t guiRequestQueueCount() { return queue_f != nullptr ? utlListCountGet(queue_f) : 0; }

void guiRequestSessionDrop(httpServerSessionT *session)
{
    if (queue_f == nullptr)
        return;
    const auto key = reinterpret_cast<uintptr_t>(session);
    while (auto *item = reinterpret_cast<guiRequestItemT *>(utlListFindRemove(queue_f, key)))
        itemDrop_f(item);
    if (guiCurrentRequest_g != nullptr && guiCurrentRequest_g->request->session == session)
        guiCurrentRequest_g->request->connectionAlive = 0;
}
