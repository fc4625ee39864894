// The buffer pool: equal buffers at a fixed stride from one base past the
// kit area of its region, a primary and a secondary free FIFO linked through
// the first word of each free buffer's user area, and fatal reports of misuse.
// The buffers never taken yet head the primary FIFO in index order and are
// not linked: the build writes none of them, so a buffer's memory is first
// touched when it is first taken, and the pool costs the unit only the
// buffers it has used.
#include <atomic>
#include <cstring>

#include "mono.h"
#include "os.h"
#include "utl_trap.h"

monoAppBufferPoolT monoAppBufferPool_g{};
uint32_t monoAppBufferCounter_g = 0;
monoAppBufferCrashT monoAppBufferCrash_g{};

namespace {

constexpr uint32_t LIST_END = 0xFFFFFFFF;
constexpr uint32_t LIST_COUNT = 2;  // primary and secondary
constexpr uint8_t CRASH_FILL = 0xEE;
// The region starts page-aligned; starting the buffers 4 bytes past the kit
// area puts every user area on an 8-byte boundary (the stride is a multiple
// of 8), which pointer-sized fields of the user area need on a 64-bit host.
constexpr uint32_t POOL_BASE_OFFSET = 4;
// Where the board's memory map puts the region "bufferPool".
constexpr uintptr_t POOL_PHYSICAL_FIRST = 0x10000000;
static_assert(POOL_BASE_OFFSET <= OS_BUFFER_POOL_SLACK);

struct freeListT {
    uint32_t head;
    uint32_t tail;
    std::atomic<uint32_t> count;
};

freeListT lists_f[LIST_COUNT] = {{LIST_END, LIST_END, 0}, {LIST_END, LIST_END, 0}};
uintptr_t imageBase_f = 0;  // code addresses are kept relative to it

uint8_t *BufferStart(uint32_t index)
{
    return monoAppBufferPool_g.base + static_cast<size_t>(index) * MONO_APP_BUFFER_SIZE;
}

uint8_t *UserArea(uint32_t index)
{
    return BufferStart(index) + MONO_APP_BUFFER_HEADER_SIZE;
}

// The header a buffer never taken has; its own bytes are not written yet.
constexpr monoAppBufferHeaderT FRESH_HEADER{0, 0, MONO_APP_BUFFER_STATE_FREE, MONO_APP_BUFFER_POOL_PRIMARY};

monoAppBufferHeaderT HeaderRead(uint32_t index)
{
    if (index >= monoAppBufferPool_g.touchedCount)
        return FRESH_HEADER;
    monoAppBufferHeaderT header;
    std::memcpy(&header, BufferStart(index), sizeof header);
    return header;
}

void HeaderWrite(uint32_t index, const monoAppBufferHeaderT &header)
{
    std::memcpy(BufferStart(index), &header, sizeof header);
}

uint32_t LinkRead(uint32_t index)
{
    uint32_t link;
    std::memcpy(&link, UserArea(index), sizeof link);
    return link;
}

void LinkWrite(uint32_t index, uint32_t link)
{
    std::memcpy(UserArea(index), &link, sizeof link);
}

// The index of the buffer whose user area starts at `address`, or LIST_END.
// Range and stride are checked before anything is read at the address, so a
// stray pointer that happens to read as "in use" is never linked in.
uint32_t IndexOfUserArea(const void *address)
{
    const auto value = reinterpret_cast<uintptr_t>(address);
    const uintptr_t lowest = monoAppBufferPool_g.lowestUser;
    if (monoAppBufferPool_g.totalCount == 0 || value < lowest || value > monoAppBufferPool_g.highestUser)
        return LIST_END;
    if ((value - lowest) % MONO_APP_BUFFER_SIZE != 0)
        return LIST_END;
    return static_cast<uint32_t>((value - lowest) / MONO_APP_BUFFER_SIZE);
}

uint32_t CodeOffset(const void *returnAddress)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(returnAddress) - imageBase_f) &
           ~MONO_APP_BUFFER_STALE;
}

void CrashRecord(uint32_t index)
{
    monoAppBufferCrash_g.freeCount = lists_f[0].count.load();
    monoAppBufferCrash_g.totalCount = monoAppBufferPool_g.totalCount;
    if (index == LIST_END)
        std::memset(monoAppBufferCrash_g.bytes, CRASH_FILL, MONO_APP_BUFFER_CRASH_BYTES);
    else
        std::memcpy(monoAppBufferCrash_g.bytes, BufferStart(index), MONO_APP_BUFFER_CRASH_BYTES);
}

// The report is recorded under the lock; the lock is let go before the trap
// so that the rest of the AddressSpace can still report and be inspected.
[[noreturn]] void FatalUnlock(utlTrapCodeT code)
{
    monoAppIntUnlock();
    for (;;)
        UtlTrap(code);
}

void Append(uint32_t list, uint32_t index)
{
    LinkWrite(index, LIST_END);
    if (lists_f[list].tail == LIST_END)
        lists_f[list].head = index;
    else
        LinkWrite(lists_f[list].tail, index);
    lists_f[list].tail = index;
    lists_f[list].count.fetch_add(1);
}

bool Untouched(uint32_t list)
{
    return list == 0 && monoAppBufferPool_g.touchedCount < monoAppBufferPool_g.totalCount;
}

bool ListEmpty(uint32_t list)
{
    return lists_f[list].head == LIST_END && !Untouched(list);
}

// The index TakeHead would take.
uint32_t Head(uint32_t list)
{
    return Untouched(list) ? monoAppBufferPool_g.touchedCount : lists_f[list].head;
}

// The primary list's head is its first untouched buffer while one is left;
// its header and link are written as it leaves the untouched part.
uint32_t TakeHead(uint32_t list)
{
    if (Untouched(list)) {
        const uint32_t index = monoAppBufferPool_g.touchedCount++;
        HeaderWrite(index, FRESH_HEADER);
        LinkWrite(index, LIST_END);
        lists_f[0].count.fetch_sub(1);
        return index;
    }
    const uint32_t index = lists_f[list].head;
    lists_f[list].head = LinkRead(index);
    if (lists_f[list].head == LIST_END)
        lists_f[list].tail = LIST_END;
    LinkWrite(index, LIST_END);
    lists_f[list].count.fetch_sub(1);
    return index;
}

// Takes the head buffer of the secondary list (when asked and it holds one)
// or of the primary one. An empty list traps unless `keep` is given: then
// the primary list hands out a buffer only while more than `keep` are free,
// and nullptr otherwise.
void *Take(bool secondaryFirst, const uint32_t *keep, const void *returnAddress)
{
    monoAppIntLock();
    const uint32_t list = secondaryFirst && !ListEmpty(1) ? 1 : 0;
    if (keep != nullptr && list == 0 && lists_f[0].count.load() <= *keep) {
        monoAppIntUnlock();
        return nullptr;
    }
    if (ListEmpty(list)) {
        CrashRecord(LIST_END);
        FatalUnlock(UTL_TRAP_NO_BUFFERS);
    }
    const uint32_t index = Head(list);
    monoAppBufferHeaderT header = HeaderRead(index);
    if (header.state != MONO_APP_BUFFER_STATE_FREE) {
        // Most likely overwritten from the buffer below it.
        CrashRecord(index == 0 ? LIST_END : index - 1);
        FatalUnlock(UTL_TRAP_ASSERTION_FAILED);
    }
    TakeHead(list);
    OsMemoryUnpoison(UserArea(index), MONO_APP_BUFFER_USER_SIZE);
    const uintptr_t noChain = 0;
    std::memcpy(UserArea(index) + MONO_APP_BUFFER_CHAIN_OFFSET, &noChain, sizeof noChain);
    header.state = MONO_APP_BUFFER_STATE_IN_USE;
    header.allocator = CodeOffset(returnAddress);
    header.freer |= MONO_APP_BUFFER_STALE;
    HeaderWrite(index, header);
    monoAppBufferCounter_g++;
    monoAppIntUnlock();
    return UserArea(index);
}

void Give(void *buffer, const void *returnAddress)
{
    monoAppIntLock();
    const uint32_t index = IndexOfUserArea(buffer);
    if (index == LIST_END) {
        CrashRecord(LIST_END);
        FatalUnlock(UTL_TRAP_ASSERTION_FAILED);
    }
    monoAppBufferHeaderT header = HeaderRead(index);
    if (header.state != MONO_APP_BUFFER_STATE_IN_USE) {
        CrashRecord(index);
        FatalUnlock(UTL_TRAP_ASSERTION_FAILED);
    }
    header.state = MONO_APP_BUFFER_STATE_FREE;
    header.freer = CodeOffset(returnAddress);
    header.allocator |= MONO_APP_BUFFER_STALE;
    HeaderWrite(index, header);
    Append(header.poolId == MONO_APP_BUFFER_POOL_SECONDARY ? 1 : 0, index);
    // A free buffer's user area past its link is no one's: under
    // AddressSanitizer a use after the buffer was given back is reported.
    OsMemoryPoison(UserArea(index) + sizeof(uint32_t), MONO_APP_BUFFER_USER_SIZE - sizeof(uint32_t));
    monoAppIntUnlock();
}

}  // namespace

uint32_t monoAppBufferPoolSizeGet()
{
    return OsBufferPoolCountGet();
}

bool monoAppBufferPoolBuild(void *region, size_t regionSize, uintptr_t physFirst)
{
    monoAppIntLock();
    if (monoAppBufferPool_g.totalCount != 0) {
        monoAppIntUnlock();
        return true;
    }
    const size_t kitArea = size_t{MONO_APP_BUFFER_KIT_AREA_SIZE} + POOL_BASE_OFFSET;
    const size_t count = regionSize > kitArea ? (regionSize - kitArea) / MONO_APP_BUFFER_SIZE : 0;
    uintptr_t staticLast = 0;
    if (region == nullptr || count == 0 || count >= LIST_END ||
        OsStaticAreaGet(&imageBase_f, &staticLast) != Success) {
        monoAppIntUnlock();
        return false;
    }
    const auto regionFirst = reinterpret_cast<uintptr_t>(region);
    monoAppBufferPool_g.regionFirst = regionFirst;
    monoAppBufferPool_g.regionLast = regionFirst + regionSize - 1;
    monoAppBufferPool_g.physFirst = physFirst;
    monoAppBufferPool_g.physLast = physFirst + regionSize - 1;
    monoAppBufferPool_g.regionSize = regionSize;
    monoAppBufferPool_g.poolEnd = monoAppBufferPool_g.regionLast;
    monoAppBufferPool_g.base = static_cast<uint8_t *>(region) + kitArea;
    const auto total = static_cast<uint32_t>(count);
    monoAppBufferPool_g.lowestUser = reinterpret_cast<uintptr_t>(UserArea(0));
    monoAppBufferPool_g.highestUser = reinterpret_cast<uintptr_t>(UserArea(total - 1));
    monoAppBufferPool_g.totalCount = total;
    monoAppBufferPool_g.touchedCount = 0;
    lists_f[0].count.store(total);
    monoAppBufferLevelsCompute(total);
    monoAppIntUnlock();
    return true;
}

bool monoAppBufferPoolCreate(uint32_t count)
{
    if (monoAppBufferPool_g.totalCount != 0)
        return true;
    void *region = nullptr;
    const size_t regionSize =
        size_t{MONO_APP_BUFFER_KIT_AREA_SIZE} + POOL_BASE_OFFSET + static_cast<size_t>(count) * MONO_APP_BUFFER_SIZE;
    if (count == 0 || count > OS_BUFFER_POOL_LARGEST || OsMemoryRegionCreate(regionSize, &region) != Success)
        return false;
    // The region gets the physical addresses the board gives its buffer
    // pool: DMA engines and the switch-chip kit take 32-bit bus addresses,
    // which the host's own (64-bit) addresses of the region are not.
    return monoAppBufferPoolBuild(region, regionSize, POOL_PHYSICAL_FIRST);
}

void *monoAppBufferGet()
{
    return Take(false, nullptr, __builtin_return_address(0));
}

void *monoAppPktBufferGet()
{
    return Take(false, nullptr, __builtin_return_address(0));
}

void *monoAppBufferGetAny()
{
    return Take(false, nullptr, __builtin_return_address(0));
}

void *monoAppBufferGetSecondary()
{
    return Take(true, nullptr, __builtin_return_address(0));
}

void *monoAppBufferTryGet()
{
    const uint32_t keep = 0;
    return Take(false, &keep, __builtin_return_address(0));
}

void *monoAppBufferGetAbove(uint32_t keep, bool secondaryFirst)
{
    return Take(secondaryFirst, &keep, __builtin_return_address(0));
}

uint32_t monoAppBufferSecondaryReserve(uint32_t count)
{
    monoAppIntLock();
    uint32_t moved = 0;
    while (moved < count && !ListEmpty(0)) {
        const uint32_t index = TakeHead(0);
        monoAppBufferHeaderT header = HeaderRead(index);
        header.poolId = MONO_APP_BUFFER_POOL_SECONDARY;
        HeaderWrite(index, header);
        Append(1, index);
        moved++;
    }
    monoAppIntUnlock();
    return moved;
}

void monoAppBufferFree(void *buffer)
{
    Give(buffer, __builtin_return_address(0));
}

void monoAppPktBufferFree(void *buffer)
{
    Give(buffer, __builtin_return_address(0));
}

void monoAppBufferFreeAny(void *buffer)
{
    Give(buffer, __builtin_return_address(0));
}

void monoAppBufferChainFree(void *buffer)
{
    const void *returnAddress = __builtin_return_address(0);
    monoAppIntLock();
    auto *current = static_cast<uint8_t *>(buffer);
    while (current != nullptr) {
        uintptr_t next = 0;
        if (IndexOfUserArea(current) != LIST_END)
            std::memcpy(&next, current + MONO_APP_BUFFER_CHAIN_OFFSET, sizeof next);
        Give(current, returnAddress);
        current = reinterpret_cast<uint8_t *>(next);
    }
    monoAppIntUnlock();
}

void *monoAppBufferOf(const void *address)
{
    const auto value = reinterpret_cast<uintptr_t>(address);
    const auto first = reinterpret_cast<uintptr_t>(monoAppBufferPool_g.base);
    if (monoAppBufferPool_g.totalCount == 0 || value < first)
        return nullptr;
    const uintptr_t index = (value - first) / MONO_APP_BUFFER_SIZE;
    if (index >= monoAppBufferPool_g.totalCount)
        return nullptr;
    return UserArea(static_cast<uint32_t>(index));
}

bool monoAppBufferHeaderGet(const void *buffer, monoAppBufferHeaderT *header)
{
    const uint32_t index = IndexOfUserArea(buffer);
    if (index == LIST_END || header == nullptr)
        return false;
    *header = HeaderRead(index);
    return true;
}

uint32_t monoAppBufferFreeCountGet()
{
    return lists_f[0].count.load(std::memory_order_relaxed);
}

uint32_t monoAppBufferSecondaryFreeCountGet()
{
    return lists_f[1].count.load(std::memory_order_relaxed);
}

void monoAppBufferAllocatorSet(void *buffer, const void *returnAddress)
{
    monoAppIntLock();
    const uint32_t index = IndexOfUserArea(buffer);
    if (index != LIST_END) {
        monoAppBufferHeaderT header = HeaderRead(index);
        header.allocator = CodeOffset(returnAddress);
        HeaderWrite(index, header);
    }
    monoAppIntUnlock();
}
