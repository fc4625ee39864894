// The kit's OS layer: byte order, the DMA area and its bound, address
// translation, the interrupt lock, and the calls without effect.
#include <future>

#include "kit_host_fixture.h"

namespace {

using namespace kittest;

class pssOsTest : public kitHostTest {};

TEST_F(pssOsTest, ByteOrderIsTheIdentityAndSixteenBitCallsKeepTheLowHalf)
{
    EXPECT_EQ(pssVekOsHtons(0x12345678), 0x5678);
    EXPECT_EQ(pssVekOsNtohs(0x12345678), 0x5678);
    EXPECT_EQ(pssVekOsHtonl(0x12345678), 0x12345678u);
    EXPECT_EQ(pssVekOsNtohl(0x12345678), 0x12345678u);
}

TEST_F(pssOsTest, InitialisationStartsTheKitMemoryPoolOnce)
{
    EXPECT_EQ(pssVekOsInit(), GT_OK);
    EXPECT_EQ(pssVekOsInit(), GT_OK);
    const auto pools = CallsNamed("coreOsMemPoolInit");
    ASSERT_EQ(pools.size(), 1u);
    EXPECT_EQ(pools[0].args, std::vector<uint32_t>{500});
    EXPECT_EQ(pssVekOsState_g.initialised, 1u);
    // The host table is this layer's from then on.
    EXPECT_EQ(SwitchKitHost().dmaAlloc, pssVekOsDmaMalloc);
    EXPECT_EQ(SwitchKitHost().virtToPhys, pssVekOsVirtToPhys);
}

TEST_F(pssOsTest, FirstDmaAllocationIsTheRegionStartAndTranslatesBothWays)
{
    void *first = pssVekOsDmaMalloc(64);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(first), monoAppBufferPool_g.regionFirst);
    uint32_t physical = 0;
    ASSERT_EQ(pssVekOsVirtToPhys(reinterpret_cast<uintptr_t>(first), &physical), GT_OK);
    EXPECT_EQ(physical, POOL_PHYSICAL);
    uintptr_t back = 0;
    ASSERT_EQ(pssVekOsPhysToVirt(physical, &back), GT_OK);
    EXPECT_EQ(back, reinterpret_cast<uintptr_t>(first));
    // Allocations follow one another without alignment or header.
    EXPECT_EQ(static_cast<uint8_t *>(pssVekOsDmaMalloc(3)), static_cast<uint8_t *>(first) + 64);
    EXPECT_EQ(static_cast<uint8_t *>(pssVekOsDmaMalloc(1)), static_cast<uint8_t *>(first) + 67);
    // The region's last byte is inside both ways too.
    ASSERT_EQ(pssVekOsVirtToPhys(monoAppBufferPool_g.regionLast, &physical), GT_OK);
    EXPECT_EQ(physical, POOL_PHYSICAL + POOL_REGION - 1);
}

TEST_F(pssOsTest, DmaAreaTakesExactlyTwoMegabytesAndOneByteMoreTraps)
{
    pssVekOsDmaMalloc(PSS_VEK_OS_DMA_AREA_SIZE - 16);
    void *last = pssVekOsDmaMalloc(16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(last) + 16, monoAppBufferPool_g.regionFirst + PSS_VEK_OS_DMA_AREA_SIZE);
    EXPECT_EQ(pssVekOsState_g.dmaUsed, PSS_VEK_OS_DMA_AREA_SIZE);
    EXPECT_TRUE(FatalTrapRaised(UTL_TRAP_NO_MEMORY, [] { pssVekOsDmaMalloc(1); }));
}

TEST_F(pssOsTest, DmaMemoryIsNeverGivenBack)
{
    void *area = pssVekOsDmaMalloc(32);
    EXPECT_TRUE(FatalTrapRaised(UTL_TRAP_ASSERTION_FAILED, [area] { pssVekOsDmaFree(area); }));
}

TEST_F(pssOsTest, PciWindowTranslatesToItselfAndAnythingElseTraps)
{
    for (uint32_t address : {0x80000000u, 0x88000000u, 0x9FFFFFFFu}) {
        uint32_t physical = 0;
        uintptr_t back = 0;
        EXPECT_EQ(pssVekOsVirtToPhys(address, &physical), GT_OK);
        EXPECT_EQ(physical, address);
        EXPECT_EQ(pssVekOsPhysToVirt(address, &back), GT_OK);
        EXPECT_EQ(back, address);
    }
    EXPECT_TRUE(FatalTrapRaised(UTL_TRAP_ASSERTION_FAILED, [] {
        uint32_t physical = 0;
        pssVekOsVirtToPhys(0x7FFFFFFF, &physical);
    }));
    EXPECT_EQ(pssVekOsState_g.virtToPhysFailures, 1u);
    EXPECT_TRUE(FatalTrapRaised(UTL_TRAP_ASSERTION_FAILED, [] {
        uintptr_t address = 0;
        pssVekOsPhysToVirt(0xA0000000, &address);
    }));
    EXPECT_EQ(pssVekOsState_g.physToVirtFailures, 1u);
}

TEST_F(pssOsTest, LockAndUnlockNestOneLevelEachAndAnswerThePreviousMode)
{
    uint32_t key = 7;
    EXPECT_EQ(pssVekOsIntLockUnlock(0, &key), 0u);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(pssVekOsIntLockUnlock(0, &key), 0u);
    EXPECT_EQ(pssVekOsIntLockUnlock(1, &key), 0u);
    EXPECT_EQ(pssVekOsIntLockUnlock(1, &key), 1u);
    // Another thread gets the lock now: this one holds no level of it.
    auto other = std::async(std::launch::async, [] {
        monoAppIntLock();
        monoAppIntUnlock();
    });
    EXPECT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // Another mode is only recorded.
    EXPECT_EQ(pssVekOsIntLockUnlock(9, nullptr), 1u);
    EXPECT_EQ(pssVekOsState_g.lockMode, 9u);
}

TEST_F(pssOsTest, BufferPrintCopiesTheFormatUnformatted)
{
    char text[32] = {};
    EXPECT_EQ(pssVekOsSprintf(text, "%s-cntSem", "lock"), 9);
    EXPECT_STREQ(text, "%s-cntSem");
}

TEST_F(pssOsTest, TasksAndSemaphoresDoNothingButAnswer)
{
    uint32_t task = 0;
    EXPECT_EQ(pssVekOsTaskCreate("t", 1, 1024, nullptr, nullptr, &task), GT_OK);
    EXPECT_EQ(task, 1u);
    EXPECT_EQ(pssVekOsTaskCreate("t", 1, 1024, nullptr, nullptr, nullptr), GT_OK);
    uint32_t handle = 5;
    EXPECT_EQ(pssVekOsSemCreate("s", 0, &handle), GT_OK);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(pssVekOsSemWait(handle, 1000), GT_OK);
    uint32_t old = 9;
    EXPECT_EQ(pssVekOsTaskPrioritySet(1, 5, &old), GT_OK);
    EXPECT_EQ(old, 0u);
    // A reader-writer lock counts its readers only.
    pssVekOsRwLockT *lock = nullptr;
    ASSERT_EQ(pssVekOsRwLockCreate("rw", &lock), GT_OK);
    EXPECT_EQ(pssVekOsRwLockAcquire(lock, 0, 0), GT_OK);
    EXPECT_EQ(pssVekOsRwLockAcquire(lock, 0, 0), GT_OK);
    EXPECT_EQ(pssVekOsRwLockAcquire(lock, 1, 0), GT_OK);
    EXPECT_EQ(lock->readers, 2u);
    EXPECT_EQ(pssVekOsRwLockRelease(lock, 0), GT_OK);
    EXPECT_EQ(lock->readers, 1u);
    EXPECT_EQ(pssVekOsRwLockDelete(lock), GT_OK);
    pssVekOsFree(lock);
}

}  // namespace
