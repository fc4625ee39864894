// The answering side: another unit's "GuiGet" request copied onto the
// execute queue, executed at once on the main loop by building the object
// with the page engine, and answered with "GuiGetResp" blocks.
//
// This unit's GUI thread may be in the middle of a page of its own (waiting
// for answers, a page command, or a time slice) with object lists built and
// an object half-made. The execution therefore builds in an object-building
// state of its own: the engine's state and its list of object lists are put
// aside, the request's object is built, sent and freed, and the page's state
// is put back untouched. Two units fetching from each other at the same
// time thus both get their answers.
#include "guimain.h"
#include "guiobject.h"
#include "guiobject_int.h"
#include "guistk_int.h"
#include "stkapi.h"
#include "sysmod.h"

namespace {

// The request free list: copies are taken while their tag is 0.
guiStkRequestT entries_f[GUI_STK_EXECUTE_MAX];

guiStkRequestT *entryTake_f()
{
    for (guiStkRequestT &entry : entries_f)
        if (entry.tag == 0)
            return &entry;
    return nullptr;
}

void entryGive_f(guiStkRequestT *entry) { *entry = guiStkRequestT{}; }

bool queueEmpty_f()
{
    return guiStk_g.executeQueue.next == nullptr || guiStk_g.executeQueue.next == &guiStk_g.executeQueue;
}

guiStkRequestT *queueHead_f()
{
    return queueEmpty_f() ? nullptr : reinterpret_cast<guiStkRequestT *>(guiStk_g.executeQueue.next);
}

void addRecord_f(guiStkBlockT *block, const char *trace)
{
    uint8_t payload[GUI_STK_BLOCK_SIZE];
    const uint32_t length = guiStkBlockEncode(block, payload);
    const stkSdrT *record = stkApiSdrAdd(STK_SDR_TYPE_GUI_GET_RESP, block->requestId, block->blockId, nullptr,
                                         payload, length, true);
    guiStkTrace("guiStkSendGuiGetResponse", trace, reinterpret_cast<uintptr_t>(record), 8, block->blockId);
}

uint32_t send_f(guiStkRequestT *entry, guiStkBlockT *chain)
{
    guiStkTrace("guiStkSendGuiGetResponse", "sending response for requestId:%u", entry->requestId);
    if (chain == nullptr) {
        guiStkBlockT empty{};
        empty.tag = GUI_STK_TAG;
        empty.hostId = sysHostIdGet();
        empty.requestId = entry->requestId;
        empty.blockId = entry->nextBlockId++;
        addRecord_f(&empty, "added empty SDR:%x blockId:%u");
        return 1;
    }
    for (guiStkBlockT *block = chain; block != nullptr; block = block->next) {
        block->more = block->next != nullptr ? 1 : 0;
        block->requestId = entry->requestId;
        block->blockId = entry->nextBlockId++;
        addRecord_f(block, "added SDR:%x blockId:%u");
    }
    return 1;
}

// The engine's object-building state of the page in progress, put aside
// while another unit's request is built.
struct asideT {
    guiObjectContextT context;
    guiObjectListT *lists;
    uint32_t pageError;
    uint32_t pageErrorKind;
};

asideT putAside_f()
{
    const asideT aside{guiObjectContext_g, guiObjectLists_g, guiStatus_g.pageError, guiStatus_g.pageErrorKind};
    guiObjectContext_g = guiObjectContextT{};
    guiObjectContext_g.state = GUI_CREATE_IDLE;
    guiObjectLists_g = nullptr;
    return aside;
}

void putBack_f(const asideT &aside)
{
    guiGetObjectListsFreeAll();
    guiGetObjectFree(guiObjectContext_g.building);
    guiObjectContext_g = aside.context;
    guiObjectLists_g = aside.lists;
    guiStatus_g.pageError = aside.pageError;
    guiStatus_g.pageErrorKind = aside.pageErrorKind;
}

uint32_t execute_f(guiStkRequestT *entry)
{
    constexpr const char *FN = "guiStkExecuteGuiGet";
    const auto module = static_cast<uint16_t>(entry->module);
    const auto objectType = static_cast<uint8_t>(entry->objectType);
    guiStkTrace(FN, "reqId:%u object:[%m.%u]", entry->requestId, module, objectType);
    const asideT aside = putAside_f();
    guiStkBlockT *chain = nullptr;
    if (guiGetCreateObjectList(module, objectType, nullptr) == 0) {
        guiStkTrace(FN, "no such object:[%m.%u]", module, objectType);
    } else if (const guiObjectListT *list = guiObjectListFind(module, objectType); list == nullptr) {
        guiStkError(FN, "empty objectList object:[%m.%u]", module, objectType);
    } else {
        guiStkTrace(FN, "object list created");
        chain = guiStkConvertObjectListToResponseChain(list->objects);
    }
    putBack_f(aside);
    send_f(entry, chain);
    guiStkChainGive(chain);
    return 1;
}

void doGuiGets_f()
{
    constexpr const char *FN = "guiStkDoGuiGets";
    if (queueEmpty_f()) {
        guiStkTrace(FN, "execute queue empty");
        return;
    }
    while (guiStkRequestT *entry = queueHead_f()) {
        // The entry stays queued while it runs: the page engine's own fetch
        // and the GUI module's objects look for it there.
        if (entry->tag == GUI_STK_TAG)
            execute_f(entry);
        else
            guiStkError(FN, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(entry), 8);
        utlQueueRemove(&entry->links);
        entryGive_f(entry);
    }
}

}  // namespace

void guiStkExecuteReset()
{
    utlQueueInitNoLock(&guiStk_g.executeQueue);
    for (guiStkRequestT &entry : entries_f)
        entryGive_f(&entry);
}

const guiStkRequestT *guiStkExecuteEntryFind(uint32_t module, uint32_t objectType)
{
    if (guiStk_g.executeQueue.next == nullptr)
        return nullptr;
    for (utlQueueT *link = guiStk_g.executeQueue.next; link != &guiStk_g.executeQueue; link = link->next) {
        const auto *entry = reinterpret_cast<const guiStkRequestT *>(link);
        if (entry->module == module && entry->objectType == objectType)
            return entry;
    }
    return nullptr;
}

uint32_t guiStkIsRequestLocal(uint32_t module, uint32_t objectType)
{
    guiStkTrace("guiStkIsRequestLocal", "get object [%m.%u]", module, objectType);
    if (guiStkExecuteEntryFind(module, objectType) == nullptr)
        return 1;
    guiStkTrace("guiStkIsRequestLocal", "ignoring remote request");
    return 0;
}

uint32_t guiStkProcessGuiGetRequest(const stkSdrT *record)
{
    constexpr const char *FN = "guiStkProcessGuiGetRequest";
    guiStkTrace(FN, "received request SDR:%x", reinterpret_cast<uintptr_t>(record), 8);
    if (record != nullptr && record->magic == STK_MAGIC_SDR && record->header.age == STK_SDR_MAX_AGE)
        return 1;
    guiStkRequestT request;
    const uint32_t decoded = record != nullptr && record->magic == STK_MAGIC_SDR
                                 ? guiStkRequestDecode(record->data, record->dataLength, &request)
                                 : GUI_STK_BAD_TAG;
    if (decoded != GUI_STK_DECODED) {
        guiStkError(FN, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(record), 8);
        return 0;
    }
    guiStkRequestT *entry = entryTake_f();
    if (entry == nullptr) {
        guiStkError(FN, "execute queue full reqId:%u", request.requestId);
        return 0;
    }
    *entry = request;
    // The answer's blocks count from 0, whatever the sender wrote.
    entry->nextBlockId = 0;
    utlQueueAppend(&guiStk_g.executeQueue, &entry->links);
    guiStkTrace(FN, "request added to execute queue");
    doGuiGets_f();
    return 1;
}
