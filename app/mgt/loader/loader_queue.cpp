// The loader's data queue: received pieces of a file copied into pool
// buffers for the text-form installer, oldest first, and the pacing of a
// TFTP load by the chunks the installer frees.
#include <cstddef>
#include <cstring>

#include "loaderint.h"
#include "mono.h"

namespace {

constexpr uint32_t CHUNK_CAPACITY_f = MONO_APP_BUFFER_USER_SIZE - offsetof(loaderChunkT, bytes);
static_assert(offsetof(loaderChunkT, chain) == MONO_APP_BUFFER_CHAIN_OFFSET, "the pool's chain word stays null");

}  // namespace

uint32_t loaderChunkCapacity()
{
    return CHUNK_CAPACITY_f;
}

uint32_t loaderChunkQueue(const uint8_t *data, uint32_t length, uint32_t last)
{
    // Take every buffer first, so that a short pool queues nothing of the piece.
    utlQueueT taken;
    utlQueueInitNoLock(&taken);
    uint32_t count = 0;
    uint32_t left = length;
    do {
        // Data from outside may not take the buffers the rest of the unit
        // works with.
        auto *chunk =
            static_cast<loaderChunkT *>(monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false));
        if (chunk == nullptr) {
            utlQueueFreeAll(&taken);
            return 1;
        }
        const uint32_t part = left < CHUNK_CAPACITY_f ? left : CHUNK_CAPACITY_f;
        chunk->chain = nullptr;
        chunk->data = chunk->bytes;
        chunk->length = static_cast<uint16_t>(part);
        if (part != 0)
            std::memcpy(chunk->bytes, data + (length - left), part);
        left -= part;
        chunk->last = left == 0 && last != 0 ? 1 : 0;
        utlQueueAppend(&taken, &chunk->link);
        ++count;
    } while (left != 0);
    while (taken.next != &taken) {
        utlQueueT *element = taken.next;
        utlQueueRemove(element);
        utlQueueAppend(&loader_g.queue, element);
    }
    loader_g.queueCount += count;
    loaderWorkSet(LOADER_WORK_LINE);
    return 0;
}

loaderChunkT *loaderChunkFirst()
{
    if (loader_g.queue.next == &loader_g.queue)
        return nullptr;
    return reinterpret_cast<loaderChunkT *>(loader_g.queue.next);
}

void loaderChunkFree(loaderChunkT *chunk)
{
    utlQueueRemove(&chunk->link);
    monoAppBufferFree(chunk);
    if (loader_g.queueCount != 0)
        --loader_g.queueCount;
    if (loader_g.acksHeld != 0) {
        --loader_g.acksHeld;
        ++loader_g.acksDue;
        loaderWorkSet(LOADER_WORK_ACK);
    }
}

void loaderQueueEmpty()
{
    utlQueueFreeAll(&loader_g.queue);
    loader_g.queueCount = 0;
}
