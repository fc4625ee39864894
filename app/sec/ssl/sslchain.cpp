// Chains of pool buffers as the record layer cuts and builds them: the
// first buffer's total is the byte count of the whole chain.
#include <algorithm>
#include <cstring>

#include "sslint.h"

encoPacketT *sslBufferGet(uint16_t priority)
{
    encoPacketT *buffer = encoPacketTryGet(SSL_BUFFER_DATA_OFFSET - sizeof(encoPacketT));
    if (buffer != nullptr)
        buffer->priority = priority;
    return buffer;
}

uint32_t sslChainLength(const encoPacketT *chain)
{
    if (chain == nullptr)
        return 0;
    return chain->next == nullptr ? chain->length : chain->totalLength;
}

void sslChainFree(encoPacketT *chain)
{
    encoPacketChainFree(chain);
}

uint32_t sslChainPeek(uint8_t *destination, const encoPacketT *chain, uint32_t offset, uint32_t n)
{
    for (; chain != nullptr && offset >= chain->length; chain = chain->next)
        offset -= chain->length;
    while (n > 0) {
        if (chain == nullptr)
            return 0;
        const uint32_t part = std::min<uint32_t>(n, chain->length - offset);
        std::memcpy(destination, chain->data + offset, part);
        destination += part;
        n -= part;
        offset = 0;
        chain = chain->next;
    }
    return 1;
}

void sslChainAppend(encoPacketT **chain, encoPacketT *tail)
{
    if (tail == nullptr)
        return;
    const uint32_t added = sslChainLength(tail);
    if (*chain == nullptr) {
        *chain = tail;
        tail->totalLength = added;
        return;
    }
    const uint32_t total = sslChainLength(*chain) + added;
    encoPacketT *last = *chain;
    while (last->next != nullptr)
        last = last->next;
    last->next = tail;
    (*chain)->totalLength = total;
}

void sslChainDrop(encoPacketT **chain, uint32_t n)
{
    const uint32_t total = sslChainLength(*chain) - std::min(n, sslChainLength(*chain));
    if (total == 0) {
        encoPacketChainFree(*chain);
        *chain = nullptr;
        return;
    }
    // Whole buffers (and empty ones) go back; the cut one keeps its tail.
    while ((*chain)->length <= n) {
        encoPacketT *head = *chain;
        n -= head->length;
        *chain = head->next;
        head->next = nullptr;
        encoPacketChainFree(head);
    }
    (*chain)->data += n;
    (*chain)->length = static_cast<uint16_t>((*chain)->length - n);
    (*chain)->totalLength = total;
}

void sslChainStrip(encoPacketT *chain, uint32_t n)
{
    // Headers lie whole in the first buffer of what this layer strips.
    n = std::min<uint32_t>(n, chain->length);
    const uint32_t total = sslChainLength(chain);
    chain->data += n;
    chain->length = static_cast<uint16_t>(chain->length - n);
    chain->totalLength = total - n;
}

void sslChainPrepend(encoPacketT *chain, uint32_t n)
{
    const uint32_t total = sslChainLength(chain);
    chain->data -= n;
    chain->length = static_cast<uint16_t>(chain->length + n);
    chain->totalLength = total + n;
}

encoPacketT *sslChainSplit(encoPacketT **chain, uint32_t n)
{
    if (n == 0 || *chain == nullptr || sslChainLength(*chain) < n)
        return nullptr;
    const uint16_t priority = (*chain)->priority;
    if (n < SSL_CONTIGUOUS_MAX) {
        // In one buffer: the first one when it holds just the piece, else a
        // copy in a new one.
        encoPacketT *first = *chain;
        if (first->length == n) {
            const uint32_t rest = sslChainLength(first) - n;
            *chain = first->next;
            first->next = nullptr;
            first->totalLength = n;
            if (*chain != nullptr)
                (*chain)->totalLength = rest;
            return first;
        }
        encoPacketT *piece = sslBufferGet(priority);
        if (piece == nullptr)
            return nullptr;
        sslChainPeek(piece->data, *chain, 0, n);
        piece->length = static_cast<uint16_t>(n);
        piece->totalLength = n;
        sslChainDrop(chain, n);
        return piece;
    }
    // Longer pieces keep their buffers; a buffer that the cut goes through
    // leaves its tail to a new buffer at the front of the rest.
    const uint32_t total = sslChainLength(*chain);
    encoPacketT *head = *chain;
    encoPacketT *last = head;
    uint32_t taken = head->length;
    while (taken < n) {
        last = last->next;
        taken += last->length;
    }
    const uint32_t over = taken - n;
    encoPacketT *rest = last->next;
    if (over > 0) {
        encoPacketT *tail = sslBufferGet(priority);
        if (tail == nullptr)
            return nullptr;
        std::memcpy(tail->data, last->data + last->length - over, over);
        tail->length = static_cast<uint16_t>(over);
        tail->next = rest;
        rest = tail;
        last->length = static_cast<uint16_t>(last->length - over);
    }
    last->next = nullptr;
    head->totalLength = n;
    *chain = rest;
    if (rest != nullptr)
        rest->totalLength = total - n;
    return head;
}

encoPacketT *sslHeldTake(utlQueueT *queue)
{
    if (queue->next == nullptr || queue->next == queue)
        return nullptr;
    auto *record = reinterpret_cast<encoPacketT *>(queue->next);
    utlQueueRemove(&record->links);
    return record;
}

void sslHeldFree(utlQueueT *queue)
{
    for (encoPacketT *record = sslHeldTake(queue); record != nullptr; record = sslHeldTake(queue))
        sslChainFree(record);
}
