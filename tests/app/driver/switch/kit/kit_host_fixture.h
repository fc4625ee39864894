// What the kit adaptation's tests share: a buffer pool whose region has the
// unit's physical addresses (the DMA area at 0x10000000), a processor
// register block for the DMA channel, board 255 in the switch-chip model
// with this system's host table, and a check for fatal traps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

#include "mono.h"
#include "mono_app_main.h"
#include "pssVekHost.h"
#include "pssVekOs.h"
#include "switchkit_device.h"
#include "switchkit_dma.h"
#include "switchkit_host.h"
#include "switchkit_init.h"
#include "switchkit_log.h"
#include "test_exception.h"
#include "utl_trap.h"

namespace kittest {

inline constexpr uint32_t POOL_PHYSICAL = 0x10000000;
inline constexpr uint32_t POOL_BUFFERS = 200;
inline constexpr size_t POOL_REGION = PSS_VEK_OS_DMA_AREA_SIZE + 64 + size_t{POOL_BUFFERS} * MONO_APP_BUFFER_SIZE;
inline constexpr size_t BLOCK_SIZE = 0x100000;
// Where board 255's packet processors' registers lie in the PCI window.
inline constexpr uint32_t WINDOW_0 = 0x88000000;
inline constexpr uint32_t WINDOW_1 = 0x84000000;

// The pool and the register block, made once per program.
inline void HostMemoryMake()
{
    static const bool made = [] {
        void *region = std::aligned_alloc(4096, (POOL_REGION + 4095) / 4096 * 4096);
        EXPECT_TRUE(monoAppBufferPoolBuild(region, POOL_REGION, POOL_PHYSICAL));
        auto *block = static_cast<uint8_t *>(std::aligned_alloc(4096, BLOCK_SIZE));
        monoAppCcsrbarRegion_g.virtualFirst = reinterpret_cast<uintptr_t>(block);
        monoAppCcsrbarRegion_g.virtualLast = monoAppCcsrbarRegion_g.virtualFirst + BLOCK_SIZE - 1;
        return true;
    }();
    (void)made;
}

// Phase 1 of a packet processor as the board routine fills its record: it
// gives the kit the device's register window.
inline void PpCreate(uint8_t device, uint32_t window, uint32_t deviceType = 0x00D111AB)
{
    kitPpPhase1ParamsT record{};
    record.devNum = device;
    record.registerBase = window;
    record.deviceType = deviceType;
    uint32_t type = 0;
    ASSERT_EQ(corePpPhase1Init(record, &type), GT_OK);
}

// Runs `body` on a thread of its own (a fatal trap parks it) and waits for
// the fatal trap `code`.
template <typename F>
bool FatalTrapRaised(utlTrapCodeT code, F body)
{
    UtlTrapDisplaySet(0);
    OsExceptionHistoryClear();
    std::thread(body).detach();
    return WaitForException(OS_EXCEPTION_FATAL | code);
}

// The logged calls of one name, oldest first.
inline std::vector<switchKitCallT> CallsNamed(const std::string &name)
{
    std::vector<switchKitCallT> found;
    for (switchKitCallT &call : SwitchKitCallLogGet())
        if (call.name == name)
            found.push_back(std::move(call));
    return found;
}

// Board 255 in the model, both packet processors created, the OS layer's
// state cleared and this system's host table installed.
class kitHostTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        HostMemoryMake();
        ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
        SwitchKitCallFaultsClear();
        SwitchKitTestDmaHoldBusy(false);
        pssVekOsState_g = {};
        SwitchKitHostSet(nullptr);
        pssVekHostInstall();
        PpCreate(0, WINDOW_0);
        PpCreate(1, WINDOW_1);
        SwitchKitCallLogClear();
    }
    void TearDown() override
    {
        SwitchKitTestDmaHoldBusy(false);
        SwitchKitCallFaultsClear();
        SwitchKitHostSet(nullptr);
    }
};

}  // namespace kittest
