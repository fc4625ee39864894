// The ports' byte queues: chunks of 512 bytes from the kernel heap,
// appended at the tail and read from the head, each chunk freed once all
// its bytes are read. An append that would pass the queue's limit, or
// that cannot get its chunks, appends nothing.
#include <algorithm>
#include <cstring>

#include "uart_server_int.h"
#include "utl_memory.h"

namespace {

uartQueueChunkT *chunkNew_f()
{
    auto *chunk = static_cast<uartQueueChunkT *>(UtlMallocNoTrap(sizeof(uartQueueChunkT)));
    if (chunk != nullptr) {
        chunk->writePosition = 0;
        chunk->readPosition = 0;
    }
    return chunk;
}

uint32_t tailRoom_f(const uartQueueT *queue)
{
    return queue->chunks.empty() ? 0 : UART_CHUNK_SIZE - queue->chunks.back()->writePosition;
}

}  // namespace

uartStatusT UartQueueAppend(uartQueueT *queue, uint32_t limit, const uint8_t *data, uint32_t n)
{
    if (n > limit || queue->length > limit - n)
        return UART_STATUS_QUEUE_FULL;
    // The chunks come first, so that a failure leaves the queue as it was.
    const uint32_t room = tailRoom_f(queue);
    const uint32_t needed = n <= room ? 0 : (n - room + UART_CHUNK_SIZE - 1) / UART_CHUNK_SIZE;
    std::vector<uartQueueChunkT *> fresh;
    for (uint32_t count = 0; count < needed; ++count) {
        uartQueueChunkT *chunk = chunkNew_f();
        if (chunk == nullptr) {
            for (uartQueueChunkT *taken : fresh)
                UtlFree(taken);
            return UART_STATUS_FAILURE;
        }
        fresh.push_back(chunk);
    }
    queue->chunks.insert(queue->chunks.end(), fresh.begin(), fresh.end());
    uint32_t done = 0;
    // The first chunk with room: the old tail, or the first fresh one.
    size_t at = queue->chunks.size() - fresh.size() - (room != 0 ? 1 : 0);
    while (done < n) {
        uartQueueChunkT *chunk = queue->chunks[at++];
        const uint32_t count = std::min(n - done, UART_CHUNK_SIZE - chunk->writePosition);
        std::memcpy(chunk->data + chunk->writePosition, data + done, count);
        chunk->writePosition += count;
        done += count;
    }
    queue->length += n;
    return UART_STATUS_SUCCESS;
}

uint32_t UartQueueTake(uartQueueT *queue, uint8_t *data, uint32_t maximum)
{
    uint32_t done = 0;
    while (done < maximum && !queue->chunks.empty()) {
        uartQueueChunkT *chunk = queue->chunks.front();
        const uint32_t count = std::min(maximum - done, chunk->writePosition - chunk->readPosition);
        std::memcpy(data + done, chunk->data + chunk->readPosition, count);
        chunk->readPosition += count;
        done += count;
        if (chunk->readPosition == chunk->writePosition) {
            queue->chunks.pop_front();
            UtlFree(chunk);
        }
    }
    queue->length -= done;
    return done;
}

void UartQueueDiscard(uartQueueT *queue)
{
    for (uartQueueChunkT *chunk : queue->chunks)
        UtlFree(chunk);
    queue->chunks.clear();
    queue->length = 0;
}
