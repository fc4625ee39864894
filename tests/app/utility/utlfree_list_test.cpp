#include <cstring>
#include <vector>

#include "utlfree_fixture.h"

namespace {

using UtlFreeList = UtlFreeTest;
using UtlFreeArena = UtlFreeTest;

std::vector<void *> TakeUnits(utlFreeListT *list, uint32_t count)
{
    std::vector<void *> units;
    for (uint32_t n = 0; n < count; ++n)
        units.push_back(utlFreeListGet(list));
    return units;
}

void PutUnits(utlFreeListT *list, const std::vector<void *> &units)
{
    for (void *unit : units)
        utlFreeListPut(list, unit);
}

}  // namespace

TEST_F(UtlFreeList, FortyByteUnitsTakeFiftyOnePerBufferAndGiveTheBufferBack)
{
    utlFreeListT list{};
    ASSERT_EQ(utlFreeListCreate(&list, 40), &list);
    EXPECT_EQ(list.magic, UTL_FREE_MAGIC);
    EXPECT_EQ(list.unitsPerBlock, 51u);

    std::vector<void *> units = TakeUnits(&list, 51);
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_ - 1);
    EXPECT_EQ(utlFreeListFreeCountGet(&list), 0u);
    EXPECT_EQ(utlFreeListInUseGet(&list), 51u);
    for (size_t n = 1; n < units.size(); ++n)
        EXPECT_EQ(monoAppBufferOf(units[n]), monoAppBufferOf(units[0]));

    void *second = utlFreeListGet(&list);  // the 52nd
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_ - 2);
    EXPECT_NE(monoAppBufferOf(second), monoAppBufferOf(units[0]));
    EXPECT_EQ(utlFreeListFreeCountGet(&list), 50u);

    // The last unit of the second block: its buffer goes back to the pool.
    utlFreeListPut(&list, second);
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_ - 1);
    EXPECT_EQ(utlFreeListFreeCountGet(&list), 0u);
    EXPECT_EQ(utlFreeListInUseGet(&list), 51u);

    PutUnits(&list, units);
    EXPECT_EQ(utlFreeListInUseGet(&list), 0u);
    EXPECT_EQ(utlFreeListFreeCountGet(&list), 0u);
    EXPECT_EQ(list.partBlocks, nullptr);
    EXPECT_EQ(list.fullBlocks, nullptr);
}

TEST_F(UtlFreeList, AFullListAddsABlockAndAFreedUnitBringsItsBlockToTheFront)
{
    utlFreeListT list{};
    utlFreeListCreate(&list, 40);
    std::vector<void *> first = TakeUnits(&list, 51);
    EXPECT_EQ(list.partBlocks, nullptr);
    EXPECT_NE(list.fullBlocks, nullptr);

    std::vector<void *> second = TakeUnits(&list, 51);  // also full now
    EXPECT_EQ(list.partBlocks, nullptr);
    void *third = utlFreeListGet(&list);  // all blocks full: a third block
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_ - 3);

    // A unit back into the full first block: the next get comes from it.
    utlFreeListPut(&list, first[7]);
    EXPECT_EQ(utlFreeListGet(&list), first[7]);
    utlFreeListPut(&list, first[9]);
    EXPECT_EQ(monoAppBufferOf(list.partBlocks), monoAppBufferOf(first[0]));

    first[9] = utlFreeListGet(&list);
    PutUnits(&list, first);
    PutUnits(&list, second);
    utlFreeListPut(&list, third);
    EXPECT_EQ(utlFreeListInUseGet(&list), 0u);
}

TEST_F(UtlFreeList, UnitSizesRoundUpToFourAndUnitsDoNotOverlap)
{
    struct Case {
        uint32_t requested, unitSize, perBlock;
    };
    const Case cases[] = {{1, 4, 513}, {6, 8, 256}, {40, 40, 51}, {36, 36, 57}, {2049, 2052, 1}, {2052, 2052, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requested);
        utlFreeListT list{};
        utlFreeListCreate(&list, c.requested);
        EXPECT_EQ(list.unitSize, c.unitSize);
        EXPECT_EQ(list.unitsPerBlock, c.perBlock);
        std::vector<void *> units = TakeUnits(&list, c.perBlock);
        EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_ - 1);
        // Each unit can be filled without touching another.
        for (size_t n = 0; n < units.size(); ++n)
            std::memset(units[n], static_cast<int>(n & 0xFF), c.unitSize);
        for (size_t n = 0; n < units.size(); ++n)
            EXPECT_EQ(static_cast<uint8_t *>(units[n])[c.unitSize - 1], n & 0xFF);
        PutUnits(&list, units);
        EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_);
    }
}

TEST_F(UtlFreeList, UnitsOfPointerSizedRecordsAreAligned)
{
    utlFreeListT list{};
    utlFreeListCreate(&list, 24);
    std::vector<void *> units = TakeUnits(&list, 5);
    for (void *unit : units)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(unit) % alignof(uintptr_t), 0u);
    PutUnits(&list, units);
}

TEST_F(UtlFreeList, ZeroedGetClearsTheUnit)
{
    utlFreeListT list{};
    utlFreeListCreate(&list, 30);
    void *keep = utlFreeListGet(&list);  // holds the block
    auto *unit = static_cast<uint8_t *>(utlFreeListGet(&list));
    std::memset(unit, 0xA5, 32);
    utlFreeListPut(&list, unit);
    ASSERT_EQ(utlFreeListGetZeroed(&list), unit);  // the unit just given back
    for (uint32_t n = 0; n < 32; ++n)
        EXPECT_EQ(unit[n], 0) << n;
    utlFreeListPut(&list, unit);
    utlFreeListPut(&list, keep);
}

TEST_F(UtlFreeList, ReservedListsTakeTheSecondaryPoolFirst)
{
    monoAppBufferSecondaryReserve(1);
    const uint32_t secondary = monoAppBufferSecondaryFreeCountGet();
    ASSERT_GE(secondary, 1u);
    const uint32_t primary = monoAppBufferFreeCountGet();

    utlFreeListT list{};
    utlFreeListCreateReserved(&list, 100);
    EXPECT_EQ(list.source, UTL_FREE_POOL_SECONDARY);
    void *unit = utlFreeListGet(&list);
    EXPECT_EQ(monoAppBufferSecondaryFreeCountGet(), secondary - 1);
    EXPECT_EQ(monoAppBufferFreeCountGet(), primary);
    utlFreeListPut(&list, unit);
    EXPECT_EQ(monoAppBufferSecondaryFreeCountGet(), secondary);
    poolFree_ = monoAppBufferFreeCountGet();
}

TEST_F(UtlFreeList, BoundedListsStopAtTheRecordFloorWithNull)
{
    // One unit a block: each get past the first unit takes a pool buffer.
    utlFreeListT list{};
    utlFreeListCreateBounded(&list, UTL_FREE_BLOCK_BYTES);
    const uint32_t floor = monoAppBufferRecordFloorGet();
    ASSERT_LT(floor, poolFree_);
    std::vector<void *> units;
    for (void *unit = utlFreeListGet(&list); unit != nullptr; unit = utlFreeListGet(&list))
        units.push_back(unit);
    EXPECT_EQ(units.size(), poolFree_ - floor);
    EXPECT_EQ(monoAppBufferFreeCountGet(), floor);
    // The other lists still take what is left below the floor.
    utlFreeListT main{};
    utlFreeListCreate(&main, UTL_FREE_BLOCK_BYTES);
    void *below = utlFreeListGet(&main);
    EXPECT_NE(below, nullptr);
    utlFreeListPut(&main, below);
    // A block given back can be taken again, and no more.
    utlFreeListPut(&list, units.back());
    units.back() = utlFreeListGet(&list);
    EXPECT_NE(units.back(), nullptr);
    EXPECT_EQ(utlFreeListGet(&list), nullptr);
    PutUnits(&list, units);
}

TEST_F(UtlFreeList, CreatingAgainKeepsAListThatHoldsBlocks)
{
    utlFreeListT list{};
    utlFreeListCreate(&list, 40);
    void *unit = utlFreeListGet(&list);
    utlFreeListCreate(&list, 64);
    EXPECT_EQ(list.unitSize, 40u);
    EXPECT_EQ(utlFreeListInUseGet(&list), 1u);
    utlFreeListPut(&list, unit);
    utlFreeListCreate(&list, 64);
    EXPECT_EQ(list.unitSize, 64u);
    utlFreeListClear(&list);
    EXPECT_EQ(list.magic, 0u);
}

TEST_F(UtlFreeList, BadUnitSizesAreFatalAssertions)
{
    EXPECT_TRUE(FatalAssertionRaised([] {
        static utlFreeListT list{};
        utlFreeListCreate(&list, 0);
    }));
    EXPECT_TRUE(FatalAssertionRaised([] {
        static utlFreeListT list{};
        utlFreeListCreateReserved(&list, 2053);
    }));
}

TEST_F(UtlFreeList, WrongTagsAndForeignUnitsAreFatalAssertions)
{
    EXPECT_TRUE(FatalAssertionRaised([] {
        static utlFreeListT list{};  // never created
        utlFreeListGet(&list);
    }));
    EXPECT_TRUE(FatalAssertionRaised([] {
        static utlFreeListT list{};
        static uint32_t notAUnit[16];
        utlFreeListCreate(&list, 40);
        utlFreeListPut(&list, notAUnit);
    }));
    // Inside a block but off a unit boundary.
    static utlFreeListT list{};
    utlFreeListCreate(&list, 40);
    static void *unit = utlFreeListGet(&list);
    EXPECT_TRUE(FatalAssertionRaised([] { utlFreeListPut(&list, static_cast<uint8_t *>(unit) + 4); }));
    utlFreeListPut(&list, unit);
}

TEST_F(UtlFreeArena, TwoThousandFortyEightBytesFillABlockAndMoreIsRefused)
{
    utlFreeArenaT arena{};
    utlFreeArenaInit(&arena);
    EXPECT_EQ(arena.magic, UTL_FREE_MAGIC);
    EXPECT_EQ(utlFreeArenaGet(&arena, 2049), nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_);

    void *whole = utlFreeArenaGet(&arena, 2048);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_ - 1);
    std::memset(whole, 0x5A, 2048);  // the whole block is the caller's
    void *next = utlFreeArenaGet(&arena, 4);
    EXPECT_NE(monoAppBufferOf(next), monoAppBufferOf(whole));
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_ - 2);
    EXPECT_EQ(arena.allocations, 2u);

    utlFreeArenaPut(&arena, whole);
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_ - 1);
    utlFreeArenaPut(&arena, next);
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_);
    EXPECT_EQ(arena.blocks, nullptr);
}

TEST_F(UtlFreeArena, AllocationsShareABlockUntilItIsFullAndClearGivesAllBack)
{
    utlFreeArenaT arena{};
    utlFreeArenaInit(&arena);
    auto *a = static_cast<uint8_t *>(utlFreeArenaGetZeroed(&arena, 3));
    auto *b = static_cast<uint8_t *>(utlFreeArenaGet(&arena, 2000));
    EXPECT_EQ(b - a, static_cast<ptrdiff_t>(alignof(uintptr_t)));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(uintptr_t), 0u);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_ - 1);
    // No room left for 100 bytes in the first block; 32 still fit.
    void *c = utlFreeArenaGet(&arena, 100);
    EXPECT_NE(monoAppBufferOf(c), monoAppBufferOf(a));
    void *d = utlFreeArenaGet(&arena, 32);
    EXPECT_EQ(monoAppBufferOf(d), monoAppBufferOf(c));  // the newest block is searched first
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_ - 2);
    EXPECT_EQ(arena.allocations, 4u);

    utlFreeArenaClear(&arena);
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_);
    EXPECT_EQ(arena.allocations, 0u);
    EXPECT_EQ(arena.blocks, nullptr);
}

TEST_F(UtlFreeArena, ForeignAndReleasedAllocationsAreFatalAssertions)
{
    EXPECT_TRUE(FatalAssertionRaised([] {
        static utlFreeArenaT arena{};
        static uint32_t notAnAllocation[4];
        utlFreeArenaInit(&arena);
        utlFreeArenaPut(&arena, notAnAllocation);
    }));
    // Its block went back to the pool with its last allocation.
    static utlFreeArenaT arena{};
    utlFreeArenaInit(&arena);
    static void *released = utlFreeArenaGet(&arena, 16);
    utlFreeArenaPut(&arena, released);
    EXPECT_TRUE(FatalAssertionRaised([] { utlFreeArenaPut(&arena, released); }));
}
