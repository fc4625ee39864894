#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "mono.h"
#include "os.h"
#include "svr_config.h"
#include "test_exception.h"

namespace {

constexpr uint32_t POOL_BUFFERS = 600;

class MonoPool : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(monoAppBufferPoolCreate(POOL_BUFFERS)); }
};

// A fatal trap parks its thread: run the offending call on one of its own.
void RunDetached(void (*body)())
{
    std::thread(body).detach();
}

uintptr_t ChainLink(const void *buffer)
{
    uintptr_t link;
    std::memcpy(&link, static_cast<const uint8_t *>(buffer) + MONO_APP_BUFFER_CHAIN_OFFSET, sizeof link);
    return link;
}

void ChainLinkSet(void *buffer, const void *next)
{
    const auto link = reinterpret_cast<uintptr_t>(next);
    std::memcpy(static_cast<uint8_t *>(buffer) + MONO_APP_BUFFER_CHAIN_OFFSET, &link, sizeof link);
}

void *badFree_f = nullptr;

// Runs `body` in a fresh run of this test program, which has no pool yet,
// and expects every check in it to pass.
template <typename Body>
void ExpectInFreshProcess(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Publishes a physical region as the kernel does.
void RegionPublish(const char *name, uint32_t physicalFirst, size_t size)
{
    osObjectT region = 0;
    ASSERT_EQ(OsPhysicalRegionCreate(physicalFirst, size, &region), Success);
    ASSERT_EQ(OsResourceRegister(name, region, SvrResourcePasswordGet()), Success);
}

// Pages of [first, first + size) the process holds in memory.
size_t ResidentPages(const void *first, size_t size)
{
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(first) / page * page;
    const uintptr_t end = reinterpret_cast<uintptr_t>(first) + size;
    std::vector<unsigned char> pages((end - start + page - 1) / page);
    if (::mincore(reinterpret_cast<void *>(start), end - start, pages.data()) != 0)
        return SIZE_MAX;
    size_t resident = 0;
    for (const unsigned char each : pages)
        resident += each & 1;
    return resident;
}

}  // namespace

TEST_F(MonoPool, GeometryAndSecondCreate)
{
    EXPECT_TRUE(monoAppBufferPoolCreate(5));
    const uint32_t total = monoAppBufferPool_g.totalCount;  // the first creation's
    ASSERT_NE(total, 0u);
    EXPECT_EQ(monoAppBufferPool_g.lowestUser,
              reinterpret_cast<uintptr_t>(monoAppBufferPool_g.base) + MONO_APP_BUFFER_HEADER_SIZE);
    EXPECT_EQ(monoAppBufferPool_g.highestUser - monoAppBufferPool_g.lowestUser,
              uintptr_t{total - 1} * MONO_APP_BUFFER_SIZE);
    // User areas hold pointer-sized fields.
    EXPECT_EQ(monoAppBufferPool_g.lowestUser % alignof(uintptr_t), 0u);
    // The kit area comes first; the buffers fill the rest of the region.
    EXPECT_GE(reinterpret_cast<uintptr_t>(monoAppBufferPool_g.base),
              monoAppBufferPool_g.regionFirst + MONO_APP_BUFFER_KIT_AREA_SIZE);
    EXPECT_EQ(monoAppBufferPool_g.highestUser + MONO_APP_BUFFER_USER_SIZE - 1, monoAppBufferPool_g.poolEnd);
    EXPECT_EQ(monoAppBufferPool_g.poolEnd, monoAppBufferPool_g.regionLast);
}

TEST_F(MonoPool, TranslationsHoldInsideTheRegionOnly)
{
    const monoAppBufferPoolT &pool = monoAppBufferPool_g;
    for (const uintptr_t inside : {pool.regionFirst, pool.lowestUser, pool.regionLast}) {
        uintptr_t physical = 0;
        uintptr_t back = 0;
        ASSERT_TRUE(monoAppBufferVirtToPhys(inside, &physical)) << inside;
        EXPECT_EQ(physical - pool.physFirst, inside - pool.regionFirst);
        ASSERT_TRUE(monoAppBufferPhysToVirt(physical, &back));
        EXPECT_EQ(back, inside);
    }
    for (const uintptr_t outside : {pool.regionFirst - 1, pool.regionLast + 1}) {
        uintptr_t untouched = 7;
        EXPECT_FALSE(monoAppBufferVirtToPhys(outside, &untouched)) << outside;
        EXPECT_EQ(untouched, 7u);
    }
    uintptr_t untouched = 7;
    EXPECT_FALSE(monoAppBufferPhysToVirt(pool.physLast + 1, &untouched));
    EXPECT_FALSE(monoAppBufferPhysToVirt(pool.physFirst - 1, &untouched));
    EXPECT_EQ(untouched, 7u);
}

TEST_F(MonoPool, LevelsFromTheBase)
{
    struct {
        uint32_t base, level0, level1, level2, level3;
    } const cases[] = {{10000, 1500, 500, 250, 125}, {600, 480, 420, 210, 105}, {714, 571, 499, 249, 124},
                       // Level 1 capped, level 0 still below the pool size.
                       {716, 572, 500, 250, 125}, {1000, 800, 500, 250, 125}, {1500, 1200, 500, 250, 125},
                       {1874, 1499, 500, 250, 125}, {1875, 1500, 500, 250, 125}, {0, 0, 0, 0, 0}};
    for (const auto &c : cases) {
        monoAppBufferLevelsCompute(c.base);
        EXPECT_EQ(monoAppBufferLevel0Get(), c.level0) << c.base;
        EXPECT_EQ(monoAppBufferLevel1Get(), c.level1) << c.base;
        EXPECT_EQ(monoAppBufferLevel2Get(), c.level2) << c.base;
        EXPECT_EQ(monoAppBufferLevel3Get(), c.level3) << c.base;
    }
    monoAppBufferLevelsCompute(monoAppBufferPool_g.totalCount);
}

TEST_F(MonoPool, TakeAndGiveRecordTheCallersAndKeepFifoOrder)
{
    const uint32_t before = monoAppBufferFreeCountGet();
    const uint32_t taken = monoAppBufferCounter_g;
    void *buffer = monoAppBufferGet();
    EXPECT_EQ(monoAppBufferFreeCountGet(), before - 1);
    EXPECT_EQ(monoAppBufferCounter_g, taken + 1);
    EXPECT_EQ(ChainLink(buffer), 0u);
    monoAppBufferHeaderT header{};
    ASSERT_TRUE(monoAppBufferHeaderGet(buffer, &header));
    EXPECT_EQ(header.state, MONO_APP_BUFFER_STATE_IN_USE);
    EXPECT_NE(header.allocator, 0u);
    EXPECT_EQ(header.allocator & MONO_APP_BUFFER_STALE, 0u);

    ChainLinkSet(buffer, buffer);
    monoAppBufferFree(buffer);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    ASSERT_TRUE(monoAppBufferHeaderGet(buffer, &header));
    EXPECT_EQ(header.state, MONO_APP_BUFFER_STATE_FREE);
    EXPECT_NE(header.allocator & MONO_APP_BUFFER_STALE, 0u);
    EXPECT_EQ(header.freer & MONO_APP_BUFFER_STALE, 0u);
    EXPECT_NE(header.freer, 0u);

    // The buffer freed last comes back last, with its chain link cleared.
    std::vector<void *> held;
    for (uint32_t i = 0; i + 1 < before; i++) {
        held.push_back(monoAppBufferGet());
        ASSERT_NE(held.back(), buffer);
    }
    void *last = monoAppBufferGet();
    EXPECT_EQ(last, buffer);
    EXPECT_EQ(ChainLink(last), 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), 0u);
    held.push_back(last);
    for (void *each : held)
        monoAppBufferFree(each);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
}

TEST_F(MonoPool, ChainFreeGivesBackEveryLinkedBuffer)
{
    const uint32_t before = monoAppBufferFreeCountGet();
    void *first = monoAppBufferGet();
    void *second = monoAppBufferGet();
    void *third = monoAppBufferGet();
    ChainLinkSet(first, second);
    ChainLinkSet(second, third);
    monoAppBufferChainFree(first);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    // Every buffer names the chain-free caller as its giver.
    monoAppBufferHeaderT firstHeader{};
    ASSERT_TRUE(monoAppBufferHeaderGet(first, &firstHeader));
    EXPECT_EQ(firstHeader.freer & MONO_APP_BUFFER_STALE, 0u);
    for (void *each : {second, third}) {
        monoAppBufferHeaderT header{};
        ASSERT_TRUE(monoAppBufferHeaderGet(each, &header));
        EXPECT_EQ(header.state, MONO_APP_BUFFER_STATE_FREE);
        EXPECT_EQ(header.freer, firstHeader.freer);
    }
}

TEST_F(MonoPool, PacketAndAnyNamesShareTheFifo)
{
    const uint32_t before = monoAppBufferFreeCountGet();
    void *packet = monoAppPktBufferGet();
    void *any = monoAppBufferGetAny();
    EXPECT_EQ(monoAppBufferFreeCountGet(), before - 2);
    monoAppBufferFreeAny(packet);
    monoAppPktBufferFree(any);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    monoAppBufferHeaderT header{};
    ASSERT_TRUE(monoAppBufferHeaderGet(packet, &header));
    EXPECT_EQ(header.state, MONO_APP_BUFFER_STATE_FREE);
    EXPECT_NE(header.allocator & MONO_APP_BUFFER_STALE, 0u);
}

TEST_F(MonoPool, StartUpReserveIsLeftOutOfTheLevelsUntilReleased)
{
    const uint32_t total = monoAppBufferPool_g.totalCount;
    const uint32_t before = monoAppBufferFreeCountGet();
    ASSERT_EQ(total, POOL_BUFFERS);
    ASSERT_TRUE(monoAppBufferReserveTake());
    EXPECT_FALSE(monoAppBufferReserveTake());  // one reserve at a time
    EXPECT_EQ(monoAppBufferFreeCountGet(), before - MONO_APP_BUFFER_RESERVE_COUNT);
    // Levels from 600 - 311 = 289.
    EXPECT_EQ(monoAppBufferLevel0Get(), 231u);
    EXPECT_EQ(monoAppBufferLevel1Get(), 202u);
    EXPECT_EQ(monoAppBufferLevel2Get(), 101u);
    EXPECT_EQ(monoAppBufferLevel3Get(), 50u);

    // The reserve is one chain of 311 buffers from its first to its last.
    const monoAppBufferReserveT &reserve = monoAppBufferPool_g.reserve;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(reserve.chain), reserve.first);
    uint32_t length = 0;
    uintptr_t last = 0;
    for (uintptr_t at = reserve.first; at != 0; at = ChainLink(reinterpret_cast<void *>(at))) {
        monoAppBufferHeaderT header{};
        ASSERT_TRUE(monoAppBufferHeaderGet(reinterpret_cast<void *>(at), &header));
        EXPECT_EQ(header.state, MONO_APP_BUFFER_STATE_IN_USE);
        last = at;
        ASSERT_LE(++length, MONO_APP_BUFFER_RESERVE_COUNT);
    }
    EXPECT_EQ(length, MONO_APP_BUFFER_RESERVE_COUNT);
    EXPECT_EQ(last, reserve.last);

    ASSERT_TRUE(monoAppBufferReserveRelease());
    EXPECT_FALSE(monoAppBufferReserveRelease());
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    EXPECT_GT(reserve.first, reserve.last);
    EXPECT_EQ(reserve.chain, nullptr);
    EXPECT_EQ(monoAppBufferLevel0Get(), 480u);
    EXPECT_EQ(monoAppBufferLevel1Get(), 420u);
    EXPECT_EQ(monoAppBufferLevel2Get(), 210u);
    EXPECT_EQ(monoAppBufferLevel3Get(), 105u);
}

TEST_F(MonoPool, BufferOfAnAddressInside)
{
    auto *buffer = static_cast<uint8_t *>(monoAppBufferGet());
    EXPECT_EQ(monoAppBufferOf(buffer + 2000), buffer);
    EXPECT_EQ(monoAppBufferOf(buffer - 1), buffer);  // its pool header
    EXPECT_EQ(monoAppBufferOf(buffer + MONO_APP_BUFFER_USER_SIZE), monoAppBufferOf(buffer + MONO_APP_BUFFER_SIZE));
    static const uint32_t outside = 0;
    EXPECT_EQ(monoAppBufferOf(&outside), nullptr);
    EXPECT_EQ(monoAppBufferOf(monoAppBufferPool_g.base + uintptr_t{monoAppBufferPool_g.totalCount} * MONO_APP_BUFFER_SIZE), nullptr);
    monoAppBufferHeaderT header{};
    EXPECT_FALSE(monoAppBufferHeaderGet(buffer + 4, &header));
    monoAppBufferFree(buffer);
}

TEST_F(MonoPool, SecondaryListKeepsItsBuffers)
{
    const uint32_t before = monoAppBufferFreeCountGet();
    const uint32_t reservedBefore = monoAppBufferSecondaryFreeCountGet();
    ASSERT_EQ(monoAppBufferSecondaryReserve(2), 2u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before - 2);
    EXPECT_EQ(monoAppBufferSecondaryFreeCountGet(), reservedBefore + 2);

    // Reserved buffers are taken first and go back where they came from.
    std::vector<void *> reserved;
    while (monoAppBufferSecondaryFreeCountGet() != 0)
        reserved.push_back(monoAppBufferGetSecondary());
    EXPECT_EQ(reserved.size(), reservedBefore + 2);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before - 2);

    // With the secondary list empty, the primary one serves.
    void *plain = monoAppBufferGetSecondary();
    EXPECT_EQ(monoAppBufferFreeCountGet(), before - 3);
    monoAppBufferFree(plain);
    for (void *each : reserved)
        monoAppBufferFree(each);
    EXPECT_EQ(monoAppBufferSecondaryFreeCountGet(), reservedBefore + 2);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before - 2);
}

TEST_F(MonoPool, DoubleFreeTrapsWithTheBufferRecorded)
{
    badFree_f = monoAppBufferGet();
    monoAppBufferFree(badFree_f);
    OsExceptionHistoryClear();
    RunDetached([] { monoAppBufferFree(badFree_f); });
    ASSERT_TRUE(WaitForException(0x20003));
    monoAppBufferHeaderT header{};
    std::memcpy(&header, monoAppBufferCrash_g.bytes, sizeof header);
    EXPECT_EQ(header.state, MONO_APP_BUFFER_STATE_FREE);
    // The trap let the lock go: the pool still works.
    monoAppBufferFree(monoAppBufferGet());
}

TEST_F(MonoPool, FreeingAnythingButABufferTrapsAndLinksNothing)
{
    // A taken buffer cleared to zeros: inside it, an address whose would-be
    // header reads as "in use".
    auto *zeroed = static_cast<uint8_t *>(monoAppBufferGet());
    std::memset(zeroed, 0, MONO_APP_BUFFER_USER_SIZE);
    const uint32_t before = monoAppBufferFreeCountGet();
    const monoAppBufferPoolT &pool = monoAppBufferPool_g;
    struct {
        const char *what;
        void *address;
    } const cases[] = {
        {"outside the region", &monoAppBufferCrash_g},
        {"kit area (zero-filled)", reinterpret_cast<void *>(pool.regionFirst + MONO_APP_BUFFER_HEADER_SIZE)},
        {"misaligned, reads zero", zeroed + 2 * MONO_APP_BUFFER_HEADER_SIZE},
        {"misaligned in the first", reinterpret_cast<void *>(pool.lowestUser + 8)},
        {"misaligned in the last", reinterpret_cast<void *>(pool.highestUser + 4)},
        {"past the last", reinterpret_cast<void *>(pool.highestUser + MONO_APP_BUFFER_SIZE)},
    };
    for (const auto &c : cases) {
        badFree_f = c.address;
        std::memset(monoAppBufferCrash_g.bytes, 0, sizeof monoAppBufferCrash_g.bytes);
        OsExceptionHistoryClear();
        RunDetached([] { monoAppBufferFree(badFree_f); });
        ASSERT_TRUE(WaitForException(0x20003)) << c.what;
        EXPECT_EQ(monoAppBufferCrash_g.bytes[0], 0xEE) << c.what;
        EXPECT_EQ(monoAppBufferCrash_g.bytes[MONO_APP_BUFFER_CRASH_BYTES - 1], 0xEE) << c.what;
        EXPECT_EQ(monoAppBufferFreeCountGet(), before) << c.what;
    }
    monoAppBufferFree(zeroed);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before + 1);
}

TEST_F(MonoPool, EmptyPoolTrapsWithTheCounts)
{
    std::vector<void *> held;
    while (monoAppBufferFreeCountGet() != 0)
        held.push_back(monoAppBufferGet());
    OsExceptionHistoryClear();
    RunDetached([] { monoAppBufferGet(); });
    ASSERT_TRUE(WaitForException(0x2000B));
    EXPECT_EQ(monoAppBufferCrash_g.freeCount, 0u);
    EXPECT_EQ(monoAppBufferCrash_g.totalCount, monoAppBufferPool_g.totalCount);
    for (void *each : held)
        monoAppBufferFree(each);
}

// A pool of the default's size costs no memory until its buffers are
// taken: the build writes nothing into them, the buffers never taken come
// first in index order, and every one of them can still be had.
TEST(MonoPoolLazy, BuffersAreWrittenWhenFirstTakenAndAllCanBeHad)
{
    ExpectInFreshProcess([] {
        const uint32_t count = MONO_APP_BUFFER_POOL_DEFAULT;
        ASSERT_TRUE(monoAppBufferPoolCreate(count));
        const monoAppBufferPoolT &pool = monoAppBufferPool_g;
        const size_t bytes = size_t{count} * MONO_APP_BUFFER_SIZE;
        EXPECT_EQ(ResidentPages(pool.base, bytes), 0u);
        EXPECT_EQ(monoAppBufferFreeCountGet(), count);

        // Ten buffers taken touch the pages of those ten alone.
        std::vector<void *> first;
        for (uint32_t i = 0; i < 10; i++)
            first.push_back(monoAppBufferGet());
        EXPECT_EQ(pool.touchedCount, 10u);
        EXPECT_LE(ResidentPages(pool.base, bytes), 10 * MONO_APP_BUFFER_SIZE / 4096 + 2);
        // A buffer never taken reads as free: giving it back is a double free.
        monoAppBufferHeaderT header{};
        badFree_f = reinterpret_cast<void *>(pool.lowestUser + 20 * uintptr_t{MONO_APP_BUFFER_SIZE});
        ASSERT_TRUE(monoAppBufferHeaderGet(badFree_f, &header));
        EXPECT_EQ(header.state, MONO_APP_BUFFER_STATE_FREE);
        OsExceptionHistoryClear();
        RunDetached([] { monoAppBufferFree(badFree_f); });
        ASSERT_TRUE(WaitForException(0x20003));
        EXPECT_EQ(monoAppBufferFreeCountGet(), count - 10);

        // Freed in reverse, they come back after every untouched buffer,
        // in the order they were freed.
        for (auto each = first.rbegin(); each != first.rend(); ++each)
            monoAppBufferFree(*each);
        std::vector<void *> all;
        while (void *buffer = monoAppBufferTryGet())
            all.push_back(buffer);
        ASSERT_EQ(all.size(), count);
        for (uint32_t i = 0; i + 10 < count; i++)
            ASSERT_EQ(reinterpret_cast<uintptr_t>(all[i]),
                      pool.lowestUser + uintptr_t{i + 10} * MONO_APP_BUFFER_SIZE)
                << i;
        for (uint32_t i = 0; i < 10; i++)
            EXPECT_EQ(all[count - 10 + i], first[9 - i]) << i;
        EXPECT_EQ(pool.touchedCount, count);
        EXPECT_EQ(monoAppBufferFreeCountGet(), 0u);
        for (void *each : all)
            monoAppBufferFree(each);
        EXPECT_EQ(monoAppBufferFreeCountGet(), count);
    });
}

// The pool in the region "bufferPool": the kit area first, then the buffers
// up to the region's end, translated by the region's real bounds.
TEST(MonoPoolRegion, BuiltInThePublishedRegion)
{
    ExpectInFreshProcess([] {
        constexpr uint32_t PHYSICAL_FIRST = 0x10000000;
        ::setenv(OS_BUFFER_POOL_VARIABLE, "600", 1);
        RegionPublish(MONO_APP_REGION_BUFFER_POOL_NAME, PHYSICAL_FIRST, OsBufferPoolRegionSizeGet());
        ASSERT_TRUE(monoAppBufferPoolInit());
        const monoAppBufferPoolT &pool = monoAppBufferPool_g;
        EXPECT_EQ(pool.totalCount, 600u);
        EXPECT_EQ(pool.regionSize, OsBufferPoolRegionSizeGet());
        // The first buffer follows the kit area, aligned for its user area.
        const uintptr_t base = reinterpret_cast<uintptr_t>(pool.base);
        EXPECT_GE(base, pool.regionFirst + MONO_APP_BUFFER_KIT_AREA_SIZE);
        EXPECT_LT(base, pool.regionFirst + MONO_APP_BUFFER_KIT_AREA_SIZE + OS_BUFFER_POOL_SLACK);
        EXPECT_EQ(pool.lowestUser % alignof(uintptr_t), 0u);
        EXPECT_LE(pool.highestUser + MONO_APP_BUFFER_USER_SIZE - 1, pool.regionLast);

        uintptr_t physical = 0;
        ASSERT_TRUE(monoAppBufferVirtToPhys(pool.regionLast, &physical));
        EXPECT_EQ(physical, PHYSICAL_FIRST + pool.regionSize - 1);
        EXPECT_FALSE(monoAppBufferVirtToPhys(pool.regionLast + 1, &physical));
        uintptr_t back = 0;
        ASSERT_TRUE(monoAppBufferPhysToVirt(PHYSICAL_FIRST + MONO_APP_BUFFER_KIT_AREA_SIZE, &back));
        EXPECT_EQ(back, pool.regionFirst + MONO_APP_BUFFER_KIT_AREA_SIZE);
        EXPECT_FALSE(monoAppBufferPhysToVirt(PHYSICAL_FIRST - 1, &back));
        void *buffer = monoAppBufferGet();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer), pool.lowestUser);
        monoAppBufferFree(buffer);

        // The region is the application's virtual region 14.
        uint32_t attributes = 99;
        EXPECT_EQ(OsVirtualRegionAttributesGet(MONO_APP_REGION_BUFFER_POOL, &attributes), Success);
        EXPECT_EQ(attributes, 0u);
    });
}

// Without the region there is no pool; the other regions are mapped by
// name, and a region that cannot be had stops the task that asked for it.
TEST(MonoPoolRegion, NoRegionNoPoolAndMappingByName)
{
    ExpectInFreshProcess([] {
        EXPECT_FALSE(monoAppBufferPoolInit());
        EXPECT_EQ(monoAppBufferPool_g.totalCount, 0u);

        RegionPublish(MONO_APP_REGION_CCSRBAR_NAME, 0xFF700000, 0x100000);
        monoAppRegionT bounds{};
        monoAppRegionMap(MONO_APP_REGION_CCSRBAR_NAME, MONO_APP_REGION_CCSRBAR, &bounds);
        EXPECT_EQ(bounds.physicalFirst, 0xFF700000u);
        EXPECT_EQ(bounds.physicalLast, 0xFF7FFFFFu);
        EXPECT_EQ(bounds.virtualLast - bounds.virtualFirst, 0xFFFFFu);
        monoAppRegionAttributesSet(&bounds, monoAppRegionAttributesGet(&bounds) | 0x100);
        EXPECT_EQ(monoAppRegionAttributesGet(&bounds), 0x100u);

        std::atomic<bool> returned{false};
        std::thread([&returned] {
            monoAppRegionT missing{};
            monoAppRegionMap(MONO_APP_REGION_PLD_NAME, MONO_APP_REGION_PLD, &missing);
            returned = true;
        }).detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(returned);
    });
}
