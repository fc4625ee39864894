// The requesting side's receipt of "GuiGetResp" blocks: each block of the
// outstanding request kept once, in host, request and block order; a unit
// done when its blocks 0 to n-1 are in and block n-1 is its last; the wait
// over when every expected unit is done. The merge then appends the
// complete answers' objects after this unit's own and numbers the list.
#include <cstddef>
#include <cstring>
#include <utility>

#include "guiobject.h"
#include "guistk_int.h"
#include "stkapi.h"

namespace {

// 1 when a is the greater, 2 when equal, 3 when the smaller: host id, then
// request id, then block id.
uint32_t compare_f(const guiStkBlockT *a, const guiStkBlockT *b)
{
    for (const auto &[x, y] : {std::pair{a->hostId, b->hostId}, std::pair{a->requestId, b->requestId},
                               std::pair{a->blockId, b->blockId}})
        if (x != y)
            return x > y ? 1 : 3;
    return 2;
}

// The stored copy of a block (same host, request and block id), taken out
// of the response list; nullptr when there is none.
guiStkBlockT *takeStored_f(const guiStkBlockT *key)
{
    for (guiStkBlockT **link = &guiStk_g.responses; *link != nullptr; link = &(*link)->next)
        if (compare_f(*link, key) == 2) {
            guiStkBlockT *stored = *link;
            *link = stored->next;
            stored->next = nullptr;
            return stored;
        }
    return nullptr;
}

void insert_f(guiStkBlockT *block)
{
    guiStkBlockT **link = &guiStk_g.responses;
    while (*link != nullptr && compare_f(*link, block) == 3)
        link = &(*link)->next;
    block->next = *link;
    *link = block;
}

uint32_t storedOf_f(uint32_t host, uint32_t requestId)
{
    uint32_t count = 0;
    for (const guiStkBlockT *b = guiStk_g.responses; b != nullptr; b = b->next)
        count += b->hostId == host && b->requestId == requestId ? 1 : 0;
    return count;
}

// The unit's answer is in: a block with more-flag 0 whose id is the count of
// the unit's blocks before it, itself included, less one.
bool complete_f(uint32_t host, uint32_t requestId)
{
    uint32_t count = 0;
    for (const guiStkBlockT *b = guiStk_g.responses; b != nullptr; b = b->next) {
        if (b->hostId != host || b->requestId != requestId)
            continue;
        ++count;
        if (b->more == 0 && b->blockId == count - 1)
            return true;
    }
    return false;
}

void hostDone_f(uint32_t host)
{
    constexpr const char *FN = "guiStkProcessGuiGetResponse";
    uint32_t kept = 0;
    for (uint32_t k = 0; k < guiStk_g.pendingCount; ++k) {
        if (guiStk_g.pending[k] == host)
            guiStkTrace(FN, "response received from Host:%u", host);
        else
            guiStk_g.pending[kept++] = guiStk_g.pending[k];
    }
    guiStk_g.pendingCount = kept;
    if (kept != 0)
        return;
    guiStkTrace(FN, "all responses for request:%u received", guiStk_g.outstanding.requestId);
    utlTimerStop(&guiStk_g.timer);
    guiStk_g.wake = 1;
}

// An answer whose blocks are 0 to n-1 in order, the last with more-flag 0
// and only the last: the run of the response list from `first` up to the
// next unit's blocks. *end gets the block after the run.
bool runComplete_f(guiStkBlockT *first, guiStkBlockT **end)
{
    uint32_t expected = 0;
    bool whole = true;
    bool last = false;
    guiStkBlockT *b = first;
    for (; b != nullptr && b->hostId == first->hostId && b->requestId == first->requestId; b = b->next) {
        whole = whole && !last && b->blockId == expected;
        last = b->more == 0;
        ++expected;
    }
    *end = b;
    return whole && last;
}

}  // namespace

uint32_t guiStkProcessGuiGetResponse(const stkSdrT *record)
{
    constexpr const char *FN = "guiStkProcessGuiGetResponse";
    guiStkTrace(FN, "received response SDR:%x", reinterpret_cast<uintptr_t>(record), 8);
    // A record flushed at the end of its life carries no answer.
    if (record != nullptr && record->magic == STK_MAGIC_SDR && record->header.age == STK_SDR_MAX_AGE)
        return 1;
    guiStkBlockT received;
    const uint32_t decoded = record != nullptr && record->magic == STK_MAGIC_SDR
                                 ? guiStkBlockDecode(record->data, record->dataLength, &received)
                                 : GUI_STK_BAD_TAG;
    if (decoded == GUI_STK_BAD_TAG) {
        guiStkError(FN, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(record), 8);
        return 0;
    }
    if (decoded != GUI_STK_DECODED) {
        guiStkError(FN, "bad block length SDR:%x len:%u", reinterpret_cast<uintptr_t>(record), 8, record->dataLength);
        return 0;
    }
    // The unit that built the block is the one that originated the record.
    received.hostId = record->header.host;
    if (received.requestId != guiStk_g.outstanding.requestId) {
        guiStkTrace(FN, "ignoring response:%u", received.requestId);
        return 1;
    }
    if (guiStk_g.pendingCount == 0) {
        guiStkError(FN, "unexpected - HostId:%u reqId:%u block:%u", received.hostId, received.requestId,
                    received.blockId);
        return 0;
    }
    guiStkBlockT *stored = takeStored_f(&received);
    if (stored != nullptr)
        guiStkTrace(FN, "replacing old response:%x", reinterpret_cast<uintptr_t>(stored), 8);
    else if (received.blockId >= GUI_STK_HOST_BLOCKS_MAX ||
             storedOf_f(received.hostId, received.requestId) >= GUI_STK_HOST_BLOCKS_MAX)
        stored = nullptr;
    else
        stored = guiStkBlockTake();
    if (stored == nullptr) {
        guiStkError(FN, "no room for response HostId:%u reqId:%u block:%u", received.hostId, received.requestId,
                    received.blockId);
        return 0;
    }
    std::memcpy(stored, &received, offsetof(guiStkBlockT, data) + received.dataLength);
    insert_f(stored);
    guiStkTrace(FN, "process requestId:%u block:%u", received.requestId, received.blockId);
    if (complete_f(received.hostId, received.requestId)) {
        guiStkTrace(FN, "last block in response");
        hostDone_f(received.hostId);
    }
    return 1;
}

void guiStkSynchroniseGuiGetResponses(guiObjectListT *list)
{
    constexpr const char *FN = "guiStkSynchroniseGuiGetResponses";
    guiStkTrace(FN, "requestId:%u", guiStk_g.outstanding.requestId);
    while (guiStk_g.responses != nullptr) {
        guiStkBlockT *first = guiStk_g.responses;
        guiStkBlockT *end = nullptr;
        const bool whole = runComplete_f(first, &end);
        guiStk_g.responses = end;
        // The run as a chain of its own.
        for (guiStkBlockT *b = first; b != nullptr; b = b->next)
            if (b->next == end) {
                b->next = nullptr;
                break;
            }
        guiStkTrace(FN, "sync response host:%u blockId:%u", first->hostId, first->blockId);
        if (!whole)
            guiStkTrace(FN, "incomplete response host:%u", first->hostId);
        else if (first->next == nullptr && first->dataLength == 0)
            guiStkTrace(FN, "empty response");
        else
            guiStkConvertResponseChainToObjectList(list, first);
        guiStkChainGive(first);
    }
    uint32_t order = 0;
    for (guiObjectT *object = list->objects; object != nullptr; object = object->next)
        object->order = order++;
    list->current = list->objects;
    guiStkTrace(FN, "all responses synchronised\r\n");
}
