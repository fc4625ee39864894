// The block pool: items carved from pool buffers that never return to the
// buffer pool, on an in-use and a free list.
#include "utlpool.h"

#include "mono.h"

static_assert(UTL_POOL_CARVE_OFFSET + UTL_POOL_CARVE_SIZE + alignof(utlLinkT) <=
                  MONO_APP_BUFFER_SIZE - MONO_APP_BUFFER_HEADER_SIZE,
              "the carved area, moved up to the links' alignment, fits a buffer's user area");

namespace {

// Every item holds the two links; sizes are rounded to keep items aligned.
constexpr uint32_t itemSizeOf_f(uint32_t size)
{
    constexpr uint32_t unit = alignof(utlLinkT);
    const uint32_t least = size < sizeof(utlLinkT) ? static_cast<uint32_t>(sizeof(utlLinkT)) : size;
    return least > UTL_POOL_CARVE_SIZE ? least : (least + unit - 1) / unit * unit;
}

// Cuts a fresh pool buffer into items of the pool's size, the lowest address
// at the head of the free list. The carved area starts at the carve offset,
// moved up to the links' alignment (a buffer's user area need not be
// aligned for pointers on a 64-bit host); the buffer has room to spare.
void poolCarve_f(utlPoolT *pool, const void *caller)
{
    void *buffer = monoAppBufferGet();
    monoAppBufferAllocatorSet(buffer, caller);
    constexpr uintptr_t unit = alignof(utlLinkT);
    const uintptr_t start = (reinterpret_cast<uintptr_t>(buffer) + UTL_POOL_CARVE_OFFSET + unit - 1) & ~(unit - 1);
    auto *area = static_cast<uint8_t *>(buffer) + (start - reinterpret_cast<uintptr_t>(buffer));
    const uint32_t count = UTL_POOL_CARVE_SIZE / pool->itemSize;
    for (uint32_t i = count; i > 0; --i)
        utlLinkPush(&pool->free, reinterpret_cast<utlLinkT *>(area + (i - 1) * pool->itemSize), nullptr);
}

}  // namespace

void utlPoolInit(utlPoolT *pool)
{
    pool->inUse = nullptr;
    pool->free = nullptr;
    pool->itemSize = 0;
}

void *utlPoolAlloc(utlPoolT *pool, uint32_t size)
{
    const void *caller = __builtin_return_address(0);
    const uint32_t itemSize = itemSizeOf_f(size);
    if (pool->itemSize != 0 && itemSize > pool->itemSize)
        return nullptr;
    if (pool->free == nullptr) {
        // An exhausted buffer pool refuses the item rather than trapping.
        if (itemSize > UTL_POOL_CARVE_SIZE || monoAppBufferFreeCountGet() == 0)
            return nullptr;
        if (pool->itemSize == 0)
            pool->itemSize = itemSize;
        poolCarve_f(pool, caller);
    }
    utlLinkT *item = pool->free;
    pool->free = item->next;
    utlLinkInsertAfter(&pool->inUse, nullptr, item);
    return item;
}

void utlPoolFree(utlPoolT *pool, void *item)
{
    if (item == nullptr)
        return;
    auto *node = static_cast<utlLinkT *>(item);
    utlLinkRemove(&pool->inUse, node);
    utlLinkPush(&pool->free, node, nullptr);
}

void utlLinkRemove(utlLinkT **head, utlLinkT *node)
{
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else if (*head == node)
        *head = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    node->next = nullptr;
    node->previous = nullptr;
}

void utlLinkInsertAfter(utlLinkT **head, utlLinkT *after, utlLinkT *node)
{
    utlLinkT **link = after != nullptr ? &after->next : head;
    node->previous = after;
    node->next = *link;
    if (node->next != nullptr)
        node->next->previous = node;
    *link = node;
}

void utlLinkPush(utlLinkT **head, utlLinkT *node, utlLinkT *after)
{
    utlLinkT **link = after != nullptr ? &after->next : head;
    node->next = *link;
    *link = node;
}
