// The page's rings of model-time records (the reset registers' writes, the
// LEDs' changes). Slot n holds record n % size; the count moves only once
// the slot holds the record, and the slot the next record fills is never
// given out, so a reader takes only whole records: those the count covers
// that no later record has begun to replace. One writer at a time.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

// Fills the next slot with fill(slot), then moves the count.
template <uint32_t size, typename slotT, typename fillT>
void BoardPageRingAppend(slotT (&ring)[size], std::atomic<uint32_t> &records, fillT fill)
{
    const uint32_t next = records.load();
    fill(ring[next % size]);
    records.store(next + 1);
}

// Copies the records the ring still keeps (at most size - 1), oldest first,
// each as take(slot), stopping after capacity of them: with a smaller
// capacity these are the oldest kept, not the latest. Returns how many. A
// record replaced while they were copied is left out.
template <uint32_t size, typename slotT, typename recordT, typename takeT>
uint32_t BoardPageRingCopy(const slotT (&ring)[size], const std::atomic<uint32_t> &records,
                           recordT *copies, uint32_t capacity, takeT take)
{
    if (copies == nullptr)
        return 0;
    const uint32_t end = records.load();
    constexpr uint32_t kept = size - 1;
    const uint32_t first = end > kept ? end - kept : 0;
    uint32_t count = 0;
    for (uint32_t index = first; index < end && count < capacity; ++index)
        copies[count++] = take(ring[index % size]);
    const uint32_t now = records.load();
    const uint32_t firstWhole = now > kept ? now - kept : 0;
    const uint32_t torn = firstWhole > first ? std::min(firstWhole - first, count) : 0;
    std::copy(copies + torn, copies + count, copies);
    return count - torn;
}
