// Free lists: pool buffers carved into equal units. Blocks with a free unit
// are kept in front so a get never searches; a block whose units are all
// free goes straight back to the pool.
#include "utlfree.h"

#include <cstring>

#include "mono.h"
#include "os.h"
#include "utlfreeint.h"

// The header at the start of each block's user area. Links are pool buffer
// indices plus one and the free chain runs through byte offsets, so the
// header keeps to 16 bytes and 2052 bytes are left for units.
struct utlFreeBlockT {
    uint32_t next;
    uint32_t prev;
    uint16_t inUse;
    uint16_t marker;
    uint32_t firstFree;  // offset of the first free unit from the header, 0 none
};
static_assert(sizeof(utlFreeBlockT) + UTL_FREE_BLOCK_BYTES == MONO_APP_BUFFER_USER_SIZE);

namespace {

constexpr uint16_t BLOCK_MARKER_LIVE = 0xf1e2;
constexpr uint16_t BLOCK_MARKER_GIVEN = 0x0e1d;
constexpr uint32_t UNITS_OFFSET = sizeof(utlFreeBlockT);

utlFreeBlockT *blockAt_f(uint32_t index)
{
    return reinterpret_cast<utlFreeBlockT *>(utlFreeBufferUser(index));
}

uint32_t linkOf_f(const utlFreeBlockT *block)
{
    return block == nullptr ? 0 : utlFreeBufferIndex(block);
}

uint32_t unitLinkGet_f(const uint8_t *unit)
{
    uint32_t link;
    std::memcpy(&link, unit, sizeof link);
    return link;
}

void unitLinkSet_f(uint8_t *unit, uint32_t link)
{
    std::memcpy(unit, &link, sizeof link);
}

// A free unit's bytes after its link are no one's: under AddressSanitizer
// a record used after it was given back is reported.
void unitPoison_f(const utlFreeListT *list, uint8_t *unit)
{
    if (list->unitSize > sizeof(uint32_t))
        OsMemoryPoison(unit + sizeof(uint32_t), list->unitSize - sizeof(uint32_t));
}

void pushFront_f(utlFreeBlockT **head, utlFreeBlockT *block)
{
    block->prev = 0;
    block->next = linkOf_f(*head);
    if (*head != nullptr)
        (*head)->prev = utlFreeBufferIndex(block);
    *head = block;
}

// Unlinks a block from whichever of the list's block lists holds it. FALSE
// when the block has no predecessor yet heads neither list.
bool unlink_f(utlFreeListT *list, utlFreeBlockT *block)
{
    utlFreeBlockT *next = blockAt_f(block->next);
    if (block->prev != 0) {
        blockAt_f(block->prev)->next = block->next;
    } else if (list->partBlocks == block) {
        list->partBlocks = next;
    } else if (list->fullBlocks == block) {
        list->fullBlocks = next;
    } else {
        return false;
    }
    if (next != nullptr)
        next->prev = block->prev;
    block->next = 0;
    block->prev = 0;
    return true;
}

void *blockTake_f(const utlFreeListT *list)
{
    switch (list->source) {
    case UTL_FREE_POOL_SECONDARY:
        return monoAppBufferGetSecondary();
    case UTL_FREE_POOL_BOUNDED:
        return monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false);
    default:
        return monoAppBufferGet();
    }
}

// A new block from the list's source pool, its units chained as free, at
// the head of the partly-free list; null when a bounded list is at its floor.
utlFreeBlockT *blockAdd_f(utlFreeListT *list, const void *caller)
{
    void *user = blockTake_f(list);
    if (user == nullptr)
        return nullptr;
    monoAppBufferAllocatorSet(user, caller);
    auto *block = static_cast<utlFreeBlockT *>(user);
    auto *bytes = static_cast<uint8_t *>(user);
    block->inUse = 0;
    block->marker = BLOCK_MARKER_LIVE;
    block->firstFree = UNITS_OFFSET;
    for (uint32_t unit = 0; unit < list->unitsPerBlock; ++unit) {
        const uint32_t offset = UNITS_OFFSET + unit * list->unitSize;
        const bool last = unit + 1 == list->unitsPerBlock;
        unitLinkSet_f(bytes + offset, last ? 0 : offset + list->unitSize);
        unitPoison_f(list, bytes + offset);
    }
    list->freeCount += list->unitsPerBlock;
    pushFront_f(&list->partBlocks, block);
    return block;
}

// Assertions inside the interrupt lock release it first, so that the
// fatal report does not leave the lock held by a parked thread.
void failLocked_f(uint32_t line)
{
    monoAppIntUnlock();
    monoAppAssertFail(1, UTL_FREE_ASSERT_FILE, line);
}

utlFreeListT *create_f(utlFreeListT *list, uint32_t unitSize, uint32_t source)
{
    if (unitSize == 0 || unitSize > UTL_FREE_BLOCK_BYTES) {
        monoAppAssertFail(1, UTL_FREE_ASSERT_FILE, __LINE__);
        return list;
    }
    // A list that already holds blocks stays as it is: re-creating it would
    // lose them.
    if (list->magic == UTL_FREE_MAGIC && (list->partBlocks != nullptr || list->fullBlocks != nullptr))
        return list;
    *list = utlFreeListT{};
    list->magic = UTL_FREE_MAGIC;
    list->unitSize = (unitSize + 3) & ~3u;
    list->source = source;
    list->unitsPerBlock = UTL_FREE_BLOCK_BYTES / list->unitSize;
    return list;
}

// The block holding a unit handed out by `list`, or null (after the
// assertion) for an address that is not one of its units.
utlFreeBlockT *blockOfUnit_f(const utlFreeListT *list, const void *unit)
{
    uint8_t *user = utlFreeBufferUserOf(unit);
    if (user == nullptr) {
        monoAppAssertFail(1, UTL_FREE_ASSERT_FILE, __LINE__);
        return nullptr;
    }
    auto *block = reinterpret_cast<utlFreeBlockT *>(user);
    const auto offset = static_cast<uint32_t>(static_cast<const uint8_t *>(unit) - user);
    const bool onUnit = offset >= UNITS_OFFSET && (offset - UNITS_OFFSET) % list->unitSize == 0 &&
                        (offset - UNITS_OFFSET) / list->unitSize < list->unitsPerBlock;
    if (block->marker != BLOCK_MARKER_LIVE || !onUnit) {
        monoAppAssertFail(1, UTL_FREE_ASSERT_FILE, __LINE__);
        return nullptr;
    }
    return block;
}

}  // namespace

uint32_t utlFreeBufferIndex(const void *userArea)
{
    const auto address = reinterpret_cast<uintptr_t>(userArea);
    const auto base = reinterpret_cast<uintptr_t>(monoAppBufferPool_g.base);
    return static_cast<uint32_t>((address - base) / MONO_APP_BUFFER_SIZE) + 1;
}

uint8_t *utlFreeBufferUser(uint32_t index)
{
    if (index == 0)
        return nullptr;
    return monoAppBufferPool_g.base + static_cast<uintptr_t>(index - 1) * MONO_APP_BUFFER_SIZE +
           MONO_APP_BUFFER_HEADER_SIZE;
}

uint8_t *utlFreeBufferUserOf(const void *address)
{
    const auto value = reinterpret_cast<uintptr_t>(address);
    const auto base = reinterpret_cast<uintptr_t>(monoAppBufferPool_g.base);
    const uintptr_t size = static_cast<uintptr_t>(monoAppBufferPool_g.totalCount) * MONO_APP_BUFFER_SIZE;
    if (base == 0 || value < base || value - base >= size)
        return nullptr;
    const uintptr_t offset = (value - base) % MONO_APP_BUFFER_SIZE;
    if (offset < MONO_APP_BUFFER_HEADER_SIZE)
        return nullptr;
    return reinterpret_cast<uint8_t *>(value - offset + MONO_APP_BUFFER_HEADER_SIZE);
}

utlFreeListT *utlFreeListCreate(utlFreeListT *list, uint32_t unitSize)
{
    return create_f(list, unitSize, UTL_FREE_POOL_MAIN);
}

utlFreeListT *utlFreeListCreateReserved(utlFreeListT *list, uint32_t unitSize)
{
    return create_f(list, unitSize, UTL_FREE_POOL_SECONDARY);
}

utlFreeListT *utlFreeListCreateBounded(utlFreeListT *list, uint32_t unitSize)
{
    return create_f(list, unitSize, UTL_FREE_POOL_BOUNDED);
}

void *utlFreeListGet(utlFreeListT *list)
{
    const void *caller = __builtin_return_address(0);
    if (list->magic != UTL_FREE_MAGIC) {
        monoAppAssertFail(1, UTL_FREE_ASSERT_FILE, __LINE__);
        return nullptr;
    }
    monoAppIntLock();
    utlFreeBlockT *block = list->partBlocks;
    const bool added = block == nullptr;
    if (added)
        block = blockAdd_f(list, caller);
    if (block == nullptr) {
        monoAppIntUnlock();
        return nullptr;
    }
    if (block->marker != BLOCK_MARKER_LIVE || block->firstFree == 0 || block->inUse >= list->unitsPerBlock) {
        failLocked_f(__LINE__);
        return nullptr;
    }
    uint8_t *unit = reinterpret_cast<uint8_t *>(block) + block->firstFree;
    OsMemoryUnpoison(unit, list->unitSize);
    block->firstFree = unitLinkGet_f(unit);
    ++block->inUse;
    --list->freeCount;
    ++list->inUse;
    if (block->firstFree == 0) {
        unlink_f(list, block);
        pushFront_f(&list->fullBlocks, block);
    }
    const bool owned = list->owners != 0;
    monoAppIntUnlock();
    if (added && owned)
        utlFreeStatsUpdate(list, UTL_FREE_CHANGE_BLOCK_TAKEN);
    return unit;
}

void *utlFreeListGetZeroed(utlFreeListT *list)
{
    void *unit = utlFreeListGet(list);
    if (unit != nullptr)
        std::memset(unit, 0, list->unitSize);
    return unit;
}

void utlFreeListPut(utlFreeListT *list, void *unit)
{
    if (list->magic != UTL_FREE_MAGIC) {
        monoAppAssertFail(1, UTL_FREE_ASSERT_FILE, __LINE__);
        return;
    }
    utlFreeBlockT *block = blockOfUnit_f(list, unit);
    if (block == nullptr)
        return;
    monoAppIntLock();
    if (block->inUse == 0) {
        failLocked_f(__LINE__);
        return;
    }
    const bool wasFull = block->firstFree == 0;
    unitLinkSet_f(static_cast<uint8_t *>(unit), block->firstFree);
    unitPoison_f(list, static_cast<uint8_t *>(unit));
    block->firstFree = static_cast<uint32_t>(static_cast<uint8_t *>(unit) - reinterpret_cast<uint8_t *>(block));
    --block->inUse;
    --list->inUse;
    ++list->freeCount;
    bool given = false;
    if (block->inUse == 0) {
        if (!unlink_f(list, block)) {
            failLocked_f(__LINE__);
            return;
        }
        block->marker = BLOCK_MARKER_GIVEN;
        OsMemoryUnpoison(block, UNITS_OFFSET + list->unitsPerBlock * list->unitSize);
        monoAppBufferFree(block);
        list->freeCount -= list->unitsPerBlock;
        given = true;
    } else if (wasFull) {
        unlink_f(list, block);
        pushFront_f(&list->partBlocks, block);
    }
    const bool owned = list->owners != 0;
    monoAppIntUnlock();
    if (given && owned)
        utlFreeStatsUpdate(list, UTL_FREE_CHANGE_BLOCK_GIVEN);
}

uint32_t utlFreeListInUseGet(const utlFreeListT *list)
{
    return list->inUse;
}

uint32_t utlFreeListFreeCountGet(const utlFreeListT *list)
{
    return list->freeCount;
}

void utlFreeListClear(utlFreeListT *list)
{
    *list = utlFreeListT{};
}
