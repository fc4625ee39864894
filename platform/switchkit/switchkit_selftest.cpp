// The packet processors' test engines: self-test verdicts, the PCI stress
// engine and the DMA stress traffic, with the faults the tests set. The
// state is the model's own, under one lock: the chip layer calls from the
// main loop, the control socket from its thread.
#include "switchkit_selftest.h"

#include <array>
#include <mutex>

#include "switchkit_device.h"
#include "switchkit_log.h"
#include "switchkit_path.h"
#include "switchkit_sdma.h"

namespace {

constexpr uint32_t FABRIC_SIDES = 4;
constexpr uint32_t CORRUPT_BIT = 1;

struct deviceTestT {
    bool bistFails = false;
    uint32_t bistPolls = 0;
    bool pciRunning = false;
    bool pciCorrupt = false;
    uint32_t dmaLossSet = 0;  // frames each run loses from now on
    uint32_t dmaLost = 0;     // descriptors receive queue 0 has lost so far
};

struct selfTestStateT {
    std::mutex lock;
    std::array<deviceTestT, SWITCHKIT_BOARD_PROCESSORS> devices;
    bool fabricFails = false;
};

selfTestStateT &state_f()
{
    static selfTestStateT state;
    return state;
}

// The device's record when it exists; the caller holds the lock.
deviceTestT *device_f(uint8_t device)
{
    if (device >= SWITCHKIT_BOARD_PROCESSORS || !SwitchKitPathDeviceExists(device))
        return nullptr;
    return &state_f().devices[device];
}

}  // namespace

GT_STATUS coreBistRun(uint8_t device, uint32_t again, bool *done, bool *passed)
{
    switchKitCallScope call("coreBistRun", {device, again});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(state_f().lock);
    deviceTestT *test = device_f(device);
    if (test == nullptr || done == nullptr || passed == nullptr)
        return call.answer(GT_BAD_PARAM);
    test->bistPolls = again == 0 ? 1 : test->bistPolls + 1;
    *done = test->bistPolls >= SWITCHKIT_BIST_POLLS;
    *passed = *done && !test->bistFails;
    return call.answer(GT_OK);
}

GT_STATUS coreFabricSelfTest(uint32_t side)
{
    switchKitCallScope call("coreFabricSelfTest", {side});
    if (call.faulted())
        return call.faultStatus();
    if (side >= FABRIC_SIDES)
        return call.answer(GT_BAD_PARAM);
    std::lock_guard guard(state_f().lock);
    return call.answer(state_f().fabricFails ? GT_FAIL : GT_OK);
}

GT_STATUS corePciStressStart(uint8_t device, uint32_t *words, uint32_t count)
{
    switchKitCallScope call("corePciStressStart", {device, count});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(state_f().lock);
    deviceTestT *test = device_f(device);
    if (test == nullptr || words == nullptr || count == 0 || count > SWITCHKIT_PCI_STRESS_WORDS)
        return call.answer(GT_BAD_PARAM);
    for (uint32_t index = 0; index < count; ++index)
        words[index] = 0;
    test->pciRunning = true;
    return call.answer(GT_OK);
}

GT_STATUS corePciStressStop(uint8_t device, uint32_t *words, uint32_t count)
{
    switchKitCallScope call("corePciStressStop", {device, count});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(state_f().lock);
    deviceTestT *test = device_f(device);
    if (test == nullptr || words == nullptr || count == 0 || count > SWITCHKIT_PCI_STRESS_WORDS)
        return call.answer(GT_BAD_PARAM);
    test->pciRunning = false;
    return call.answer(GT_OK);
}

GT_STATUS corePciStressBurst(uint8_t device, uint32_t pattern, uint32_t accesses, uint32_t count,
                             uint32_t *errors)
{
    std::lock_guard guard(state_f().lock);
    deviceTestT *test = device_f(device);
    if (test == nullptr || errors == nullptr || count == 0 || count > SWITCHKIT_PCI_STRESS_WORDS)
        return GT_BAD_PARAM;
    if (!test->pciRunning)
        return GT_BAD_STATE;
    // The engine's words as the device holds them: each access writes one
    // and reads it back over the bus.
    std::array<uint32_t, SWITCHKIT_PCI_STRESS_WORDS> space{};
    for (uint32_t access = 0; access < accesses; ++access) {
        const uint32_t written = pattern + access;
        uint32_t &word = space[access % count];
        word = written;
        const uint32_t readBack = test->pciCorrupt ? word ^ CORRUPT_BIT : word;
        if (readBack != written)
            ++*errors;
    }
    return GT_OK;
}

GT_STATUS coreDmaStressRun(uint8_t device, uint32_t frames)
{
    switchKitCallScope call("coreDmaStressRun", {device, frames});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(state_f().lock);
    deviceTestT *test = device_f(device);
    if (test == nullptr)
        return call.answer(GT_BAD_PARAM);
    // Every frame takes a transmit descriptor and a receive descriptor and
    // gives both back once it is through; only the lost ones stay taken.
    test->dmaLost += test->dmaLossSet < frames ? test->dmaLossSet : frames;
    return call.answer(GT_OK);
}

GT_STATUS coreCpuQueueCountersGet(uint8_t device, uint32_t *rx, uint32_t *tx)
{
    if (rx == nullptr || tx == nullptr)
        return GT_BAD_PARAM;
    uint32_t lost = 0;
    {
        std::lock_guard guard(state_f().lock);
        const deviceTestT *test = device_f(device);
        if (test == nullptr)
            return GT_BAD_PARAM;
        lost = test->dmaLost;
    }
    for (uint8_t queue = 0; queue < SWITCHKIT_CPU_QUEUES; ++queue) {
        kitRxQueueCtrlT *rxControl = nullptr;
        kitTxQueueCtrlT *txControl = nullptr;
        rx[queue] = coreRxQueueCtrlGet(device, queue, &rxControl) == GT_OK && rxControl != nullptr
                        ? rxControl->dmaOwnedCount
                        : 0;
        tx[queue] = coreTxQueueCtrlGet(device, queue, &txControl) == GT_OK && txControl != nullptr
                        ? txControl->freeCount
                        : 0;
    }
    rx[0] = rx[0] > lost ? rx[0] - lost : 0;
    return GT_OK;
}

GT_STATUS SwitchKitBistVerdictSet(uint8_t device, bool passes)
{
    std::lock_guard guard(state_f().lock);
    deviceTestT *test = device_f(device);
    if (test == nullptr)
        return GT_BAD_PARAM;
    test->bistFails = !passes;
    return GT_OK;
}

void SwitchKitFabricVerdictSet(bool passes)
{
    std::lock_guard guard(state_f().lock);
    state_f().fabricFails = !passes;
}

GT_STATUS SwitchKitPciStressCorruptSet(uint8_t device, bool corrupt)
{
    std::lock_guard guard(state_f().lock);
    deviceTestT *test = device_f(device);
    if (test == nullptr)
        return GT_BAD_PARAM;
    test->pciCorrupt = corrupt;
    return GT_OK;
}

GT_STATUS SwitchKitDmaStressLossSet(uint8_t device, uint32_t lost)
{
    std::lock_guard guard(state_f().lock);
    deviceTestT *test = device_f(device);
    if (test == nullptr)
        return GT_BAD_PARAM;
    test->dmaLossSet = lost;
    if (lost == 0)
        test->dmaLost = 0;
    return GT_OK;
}

void SwitchKitSelfTestReset()
{
    std::lock_guard guard(state_f().lock);
    state_f().devices = {};
    state_f().fabricFails = false;
}
