// Arenas: variable-sized allocations cut in turn from 2048-byte blocks of
// pool buffers, released one by one or all together. An arena belongs to
// one thread and takes no lock.
#include <cstring>

#include "mono.h"
#include "utlfree.h"
#include "utlfreeint.h"

// The header of an arena block sits after its 2048 data bytes, so that the
// data starts where the buffer's user area starts and keeps its alignment.
struct utlFreeArenaBlockT {
    uint32_t next;  // pool buffer index plus one, 0 none
    uint32_t prev;
    uint16_t live;  // allocations not yet released
    uint16_t marker;
    uint32_t nextFree;   // offset of the next free data byte
    uint32_t remaining;  // data bytes left
};
static_assert(sizeof(utlFreeArenaBlockT) + UTL_FREE_ARENA_BYTES == MONO_APP_BUFFER_USER_SIZE);

namespace {

constexpr uint16_t ARENA_MARKER_LIVE = 0xa9b8;
constexpr uint16_t ARENA_MARKER_GIVEN = 0x5647;
// Allocations are rounded to the alignment of a pointer-sized word.
constexpr uint32_t ARENA_ALIGN = alignof(uintptr_t);

utlFreeArenaBlockT *headerOf_f(uint8_t *data)
{
    return reinterpret_cast<utlFreeArenaBlockT *>(data + UTL_FREE_ARENA_BYTES);
}

uint8_t *dataOf_f(utlFreeArenaBlockT *block)
{
    return reinterpret_cast<uint8_t *>(block) - UTL_FREE_ARENA_BYTES;
}

utlFreeArenaBlockT *blockAt_f(uint32_t index)
{
    uint8_t *data = utlFreeBufferUser(index);
    return data == nullptr ? nullptr : headerOf_f(data);
}

uint32_t indexOf_f(utlFreeArenaBlockT *block)
{
    return utlFreeBufferIndex(dataOf_f(block));
}

void unlink_f(utlFreeArenaT *arena, utlFreeArenaBlockT *block)
{
    utlFreeArenaBlockT *next = blockAt_f(block->next);
    if (block->prev != 0)
        blockAt_f(block->prev)->next = block->next;
    else
        arena->blocks = next;
    if (next != nullptr)
        next->prev = block->prev;
}

utlFreeArenaBlockT *blockAdd_f(utlFreeArenaT *arena, const void *caller)
{
    auto *data = static_cast<uint8_t *>(monoAppBufferGet());
    monoAppBufferAllocatorSet(data, caller);
    utlFreeArenaBlockT *block = headerOf_f(data);
    block->live = 0;
    block->marker = ARENA_MARKER_LIVE;
    block->nextFree = 0;
    block->remaining = UTL_FREE_ARENA_BYTES;
    block->prev = 0;
    block->next = arena->blocks == nullptr ? 0 : indexOf_f(arena->blocks);
    if (arena->blocks != nullptr)
        arena->blocks->prev = indexOf_f(block);
    arena->blocks = block;
    return block;
}

bool valid_f(const utlFreeArenaT *arena)
{
    if (arena->magic == UTL_FREE_MAGIC)
        return true;
    monoAppAssertFail(1, UTL_FREE_ASSERT_FILE, __LINE__);
    return false;
}

}  // namespace

void utlFreeArenaInit(utlFreeArenaT *arena)
{
    *arena = utlFreeArenaT{};
    arena->magic = UTL_FREE_MAGIC;
}

void *utlFreeArenaGet(utlFreeArenaT *arena, uint32_t size)
{
    const void *caller = __builtin_return_address(0);
    if (!valid_f(arena) || size > UTL_FREE_ARENA_BYTES)
        return nullptr;
    const uint32_t rounded = size == 0 ? ARENA_ALIGN : (size + ARENA_ALIGN - 1) & ~(ARENA_ALIGN - 1);
    utlFreeArenaBlockT *block = arena->blocks;
    while (block != nullptr && block->remaining < rounded)
        block = blockAt_f(block->next);
    if (block == nullptr)
        block = blockAdd_f(arena, caller);
    uint8_t *allocation = dataOf_f(block) + block->nextFree;
    block->nextFree += rounded;
    block->remaining -= rounded;
    ++block->live;
    ++arena->allocations;
    return allocation;
}

void *utlFreeArenaGetZeroed(utlFreeArenaT *arena, uint32_t size)
{
    void *allocation = utlFreeArenaGet(arena, size);
    if (allocation != nullptr)
        std::memset(allocation, 0, size);
    return allocation;
}

void utlFreeArenaPut(utlFreeArenaT *arena, void *allocation)
{
    if (!valid_f(arena))
        return;
    uint8_t *data = utlFreeBufferUserOf(allocation);
    utlFreeArenaBlockT *block = data == nullptr ? nullptr : headerOf_f(data);
    const bool inData = data != nullptr && static_cast<uint8_t *>(allocation) < data + UTL_FREE_ARENA_BYTES;
    if (!inData || block->marker != ARENA_MARKER_LIVE || block->live == 0) {
        monoAppAssertFail(1, UTL_FREE_ASSERT_FILE, __LINE__);
        return;
    }
    if (--block->live != 0)
        return;
    unlink_f(arena, block);
    block->marker = ARENA_MARKER_GIVEN;
    monoAppBufferFree(data);
}

void utlFreeArenaClear(utlFreeArenaT *arena)
{
    if (!valid_f(arena))
        return;
    utlFreeArenaBlockT *block = arena->blocks;
    while (block != nullptr) {
        utlFreeArenaBlockT *next = blockAt_f(block->next);
        block->marker = ARENA_MARKER_GIVEN;
        monoAppBufferFree(dataOf_f(block));
        block = next;
    }
    arena->blocks = nullptr;
    arena->allocations = 0;
}
