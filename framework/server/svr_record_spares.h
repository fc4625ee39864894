// Records that a thread freed, kept for its next records of the same size:
// the records every transaction makes and frees (its messages, the
// transaction itself) then cost no heap calls. A spare is an ordinary heap
// block, so a record taken here may also go back with UtlFree. The few
// spares kept go back to the heap when the thread ends.
#pragma once

#include <array>
#include <cstddef>

#include "utl_memory.h"

// The spares of one size; each size has its own per thread.
struct svrRecordSparesT {
    std::array<void *, 4> records{};
    size_t count = 0;

    ~svrRecordSparesT()
    {
        for (size_t index = 0; index < count; ++index)
            UtlFree(records[index]);
    }
};

template <size_t recordSize>
svrRecordSparesT &SvrRecordSpares()
{
    thread_local svrRecordSparesT spares_t;
    return spares_t;
}

// Memory for a record of `recordSize` bytes: a spare, else the heap's;
// nullptr when the heap has none.
template <size_t recordSize>
void *SvrRecordTake()
{
    svrRecordSparesT &spares = SvrRecordSpares<recordSize>();
    if (spares.count != 0)
        return spares.records[--spares.count];
    return UtlMallocNoTrap(recordSize);
}

// Lets a record of `recordSize` bytes go (nullptr is ignored): kept as a
// spare, or freed when enough are kept.
template <size_t recordSize>
void SvrRecordGive(void *record)
{
    if (record == nullptr)
        return;
    svrRecordSparesT &spares = SvrRecordSpares<recordSize>();
    if (spares.count < spares.records.size())
        spares.records[spares.count++] = record;
    else
        UtlFree(record);
}
