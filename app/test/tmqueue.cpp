// The received-data queue: driver callbacks copy what they receive for a
// running row into a pool buffer and queue it under the interrupt lock; the
// main loop's work service takes one buffer per pass.
#include <cstring>

#include "mono.h"
#include "tm.h"
#include "tmqueueint.h"
#include "utlqueue.h"

namespace {

// The buffer's layout: the queue links, the pool's chain word, the row
// number, the data's length and the data.
struct rxBufferT {
    utlQueueT links;
    void *chain;
    uint32_t row;
    uint32_t length;
    uint8_t data[1];
};
constexpr uint32_t DATA_OFFSET = offsetof(rxBufferT, data);
static_assert(offsetof(rxBufferT, chain) == MONO_APP_BUFFER_CHAIN_OFFSET);
constexpr uint32_t CAPACITY = MONO_APP_BUFFER_USER_SIZE - DATA_OFFSET;

// A sender faster than the main loop loses its frames beyond this many
// waiting buffers, instead of taking the pool from the unit's other work.
constexpr uint32_t QUEUED_MAX = 64;

utlQueueT queue_f = {&queue_f, &queue_f};
uint32_t queued_f = 0;

struct lockT {
    lockT() { monoAppIntLock(); }
    ~lockT() { monoAppIntUnlock(); }
    lockT(const lockT &) = delete;
    lockT &operator=(const lockT &) = delete;
};

}  // namespace

uint32_t tmRxQueueCapacity()
{
    return CAPACITY;
}

uint32_t tmRxQueueAppend(uint32_t row, std::span<const uint8_t> data)
{
    if (tmTestRowGet(row) == nullptr)
        return TM_ERROR;
    if (data.size() > CAPACITY)
        return TM_NO_MEMORY;
    {
        lockT lock;
        if (queued_f >= QUEUED_MAX)
            return TM_NO_MEMORY;
    }
    auto *buffer = static_cast<rxBufferT *>(monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false));
    if (buffer == nullptr)
        return TM_NO_MEMORY;
    buffer->links = {nullptr, nullptr};
    buffer->chain = nullptr;
    buffer->row = row;
    buffer->length = static_cast<uint32_t>(data.size());
    if (!data.empty())
        std::memcpy(buffer->data, data.data(), data.size());
    lockT lock;
    utlQueueAppend(&queue_f, &buffer->links);
    ++queued_f;
    tmWork_g = tmWork_g | TM_WORK_RX;
    return TM_OK;
}

bool tmRxQueuePending()
{
    lockT lock;
    return queue_f.next != &queue_f;
}

bool tmRxQueueTake(tmRxTakenT *taken)
{
    rxBufferT *buffer = nullptr;
    {
        lockT lock;
        if (queue_f.next == &queue_f)
            return false;
        buffer = reinterpret_cast<rxBufferT *>(queue_f.next);
        utlQueueRemove(&buffer->links);
        --queued_f;
    }
    taken->buffer = buffer;
    taken->row = buffer->row;
    taken->data = buffer->data;
    taken->length = buffer->length;
    return true;
}

bool tmRxQueueHolds(uint32_t row)
{
    lockT lock;
    for (const utlQueueT *link = queue_f.next; link != &queue_f; link = link->next)
        if (reinterpret_cast<const rxBufferT *>(link)->row == row)
            return true;
    return false;
}

void tmRxQueueRelease(tmRxTakenT *taken)
{
    if (taken->buffer != nullptr)
        monoAppBufferChainFree(taken->buffer);
    taken->buffer = nullptr;
}

void tmRxQueueFlush()
{
    tmRxTakenT taken{};
    while (tmRxQueueTake(&taken))
        tmRxQueueRelease(&taken);
}
