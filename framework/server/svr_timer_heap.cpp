// The running timers of a thread as a binary heap. A sorted list by
// timeoutTime puts a new timer before the ones with the same time; the heap
// keeps that order by ranking equal times by their insertion, the later
// insertion first, so the earliest timer and the expiry order are the
// list's, with O(log n) for each start, stop and expiry.
#include <cstring>

#include "svr_timer.h"
#include "utl_memory.h"

namespace {

constexpr uint32_t heapFirstCapacity_f = 16;

// TRUE when a expires before b: an earlier time (SvrTimeCompare's order:
// seconds signed, then fractions unsigned), or the same time entered later.
bool heapBefore(const svrTimerHeapEntryT &a, const svrTimerHeapEntryT &b)
{
    if (a.timeoutTime.seconds != b.timeoutTime.seconds)
        return a.timeoutTime.seconds < b.timeoutTime.seconds;
    if (a.timeoutTime.fraction != b.timeoutTime.fraction)
        return a.timeoutTime.fraction < b.timeoutTime.fraction;
    return a.serial > b.serial;
}

void heapPlace(svrTimerHeapT *heap, uint32_t index, const svrTimerHeapEntryT &entry)
{
    heap->entries[index] = entry;
    entry.timer->activeIndex = index;
}

void heapSiftUp(svrTimerHeapT *heap, uint32_t index)
{
    const svrTimerHeapEntryT entry = heap->entries[index];
    while (index > 0) {
        const uint32_t parent = (index - 1) / 2;
        if (!heapBefore(entry, heap->entries[parent]))
            break;
        heapPlace(heap, index, heap->entries[parent]);
        index = parent;
    }
    heapPlace(heap, index, entry);
}

// Moves the empty place at `index` down to a leaf, each step raising the
// earlier child into it (one comparison a level), and returns the leaf.
uint32_t heapHoleSink(svrTimerHeapT *heap, uint32_t index)
{
    for (;;) {
        const uint32_t left = 2 * index + 1;
        if (left >= heap->count)
            return index;
        const uint32_t right = left + 1;
        const uint32_t child =
            right < heap->count && heapBefore(heap->entries[right], heap->entries[left]) ? right
                                                                                        : left;
        heapPlace(heap, index, heap->entries[child]);
        index = child;
    }
}

void heapGrow(svrTimerHeapT *heap)
{
    const uint32_t capacity = heap->capacity == 0 ? heapFirstCapacity_f : heap->capacity * 2;
    auto *entries =
        static_cast<svrTimerHeapEntryT *>(UtlMalloc(capacity * sizeof(svrTimerHeapEntryT)));
    if (heap->count != 0)
        std::memcpy(entries, heap->entries, heap->count * sizeof(svrTimerHeapEntryT));
    UtlFree(heap->entries);
    heap->entries = entries;
    heap->capacity = capacity;
}

}  // namespace

void SvrTimerHeapAdd(svrTimerHeapT *heap, svrTimerT *timer)
{
    if (heap->count == heap->capacity)
        heapGrow(heap);
    heap->entries[heap->count] = {timer->timeoutTime, ++heap->serial, timer};
    heapSiftUp(heap, heap->count++);
}

svrTimerT *SvrTimerHeapFirst(const svrTimerHeapT *heap)
{
    return heap->count != 0 ? heap->entries[0].timer : nullptr;
}

BOOL SvrTimerHeapHolds(const svrTimerHeapT *heap, const svrTimerT *timer)
{
    return timer->activeIndex < heap->count && heap->entries[timer->activeIndex].timer == timer
               ? TRUE
               : FALSE;
}

BOOL SvrTimerHeapRemove(svrTimerHeapT *heap, svrTimerT *timer)
{
    if (!SvrTimerHeapHolds(heap, timer))
        return FALSE;
    const uint32_t index = timer->activeIndex;
    const svrTimerHeapEntryT last = heap->entries[--heap->count];
    if (index != heap->count) {
        // The last entry fills the place: the place sinks to a leaf and the
        // last entry rises from there. Expiry takes the root, and the last
        // entry is among the latest, so it seldom rises far: about half the
        // comparisons of sifting it down from the top. The order of
        // removals is the same, heapBefore being a strict order.
        const uint32_t leaf = heapHoleSink(heap, index);
        heapPlace(heap, leaf, last);
        heapSiftUp(heap, leaf);
    }
    return TRUE;
}

void SvrTimerHeapFree(svrTimerHeapT *heap)
{
    UtlFree(heap->entries);
    *heap = {};
}
