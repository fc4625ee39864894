// The chip layer's factory test slots over the kit's test engines: the
// self test, PCI stress, DMA stress and CPU queue counters of the
// instance's device, and the fabric self test.
#include "swmxtest.h"

#include <cstring>

#include "swiprim.h"
#include "switest.h"
#include "swmxint.h"
#include "swmxmain.h"
#include "switchkit_selftest.h"

namespace {

constexpr uint32_t SLOT_PCI_STRESS_START = 163;
constexpr uint32_t SLOT_PCI_STRESS_STOP = 164;
constexpr uint32_t SLOT_PCI_STRESS_STEP = 166;
constexpr uint32_t SLOT_DMA_STRESS = 168;
constexpr uint32_t SLOT_CPU_QUEUE_COUNTERS = 169;
constexpr uint32_t SLOT_SELF_TEST = 170;

// The instance's kit device; FALSE when it has no chip data.
bool device_f(const switchInstanceT *instance, uint8_t *device)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return false;
    *device = static_cast<uint8_t>(dyn->devNum);
    return true;
}

int32_t status_f(GT_STATUS status) { return status == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL; }

int32_t selfTest_f(switchInstanceT *instance, uint32_t, uint32_t, uint32_t again)
{
    uint8_t device = 0;
    bool done = false;
    bool passed = false;
    if (!device_f(instance, &device) || coreBistRun(device, again, &done, &passed) != GT_OK)
        return static_cast<int32_t>(SWITCH_BIST_FAILED);
    if (!done)
        return SWITCH_BIST_RUNNING;
    return static_cast<int32_t>(passed ? SWITCH_BIST_PASSED : SWITCH_BIST_FAILED);
}

int32_t pciStart_f(switchInstanceT *instance, uint32_t *words, uint32_t count)
{
    uint8_t device = 0;
    return device_f(instance, &device) ? status_f(corePciStressStart(device, words, count)) : SWITCH_ERR_NO_DEVICE;
}

int32_t pciStop_f(switchInstanceT *instance, uint32_t *words, uint32_t count)
{
    uint8_t device = 0;
    return device_f(instance, &device) ? status_f(corePciStressStop(device, words, count)) : SWITCH_ERR_NO_DEVICE;
}

int32_t pciStep_f(switchInstanceT *instance, uint32_t pattern, uint32_t accesses, uint32_t count, uint32_t *errors)
{
    uint8_t device = 0;
    return device_f(instance, &device) ? status_f(corePciStressBurst(device, pattern, accesses, count, errors))
                                       : SWITCH_ERR_NO_DEVICE;
}

int32_t dmaStress_f(switchInstanceT *instance, uint32_t frames)
{
    uint8_t device = 0;
    return device_f(instance, &device) ? status_f(coreDmaStressRun(device, frames)) : SWITCH_ERR_NO_DEVICE;
}

int32_t cpuQueueCounters_f(switchInstanceT *instance, uint32_t *rx, uint32_t *tx)
{
    uint8_t device = 0;
    return device_f(instance, &device) ? status_f(coreCpuQueueCountersGet(device, rx, tx)) : SWITCH_ERR_NO_DEVICE;
}

}  // namespace

int32_t vekAppFabricSelfTest(uint32_t choice)
{
    return coreFabricSelfTest(choice) == GT_OK ? 0 : 1;
}

void swmxTestSlotsFill(switchDriverFuncsT *funcs)
{
    swmxSlotSet<switchSelfTestFnT>(funcs, SLOT_SELF_TEST, selfTest_f);
    swmxSlotSet<switchPciStressFnT>(funcs, SLOT_PCI_STRESS_START, pciStart_f);
    swmxSlotSet<switchPciStressFnT>(funcs, SLOT_PCI_STRESS_STOP, pciStop_f);
    swmxSlotSet<switchPciStressStepFnT>(funcs, SLOT_PCI_STRESS_STEP, pciStep_f);
    swmxSlotSet<switchValueFnT>(funcs, SLOT_DMA_STRESS, dmaStress_f);
    swmxSlotSet<switchCpuQueueCountersFnT>(funcs, SLOT_CPU_QUEUE_COUNTERS, cpuQueueCounters_f);
}
