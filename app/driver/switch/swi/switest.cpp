// The factory tests' operations on the switch chips, each through its
// driver slot: the self test of one instance with the verdict table, the
// PCI stress of the first active instance, the DMA stress and the CPU queue
// counters of instance 0.
#include "switest.h"

#include "swiip4.h"
#include "swiprim.h"
#include "swiprimwalk.h"

namespace {

// The chip layer's slots and their types.
constexpr uint32_t SLOT_PCI_STRESS_START = 163;
constexpr uint32_t SLOT_PCI_STRESS_STOP = 164;
constexpr uint32_t SLOT_PCI_STRESS_STEP = 166;
constexpr uint32_t SLOT_DMA_STRESS = 168;
constexpr uint32_t SLOT_CPU_QUEUE_COUNTERS = 169;
constexpr uint32_t SLOT_SELF_TEST = 170;
constexpr uint32_t DMA_INSTANCE = 0;

uint32_t verdicts_f[SWITCH_INST_MAX] = {};

template <typename FnT>
FnT firstSlot_f(uint32_t n, switchInstanceT **instance)
{
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        *instance = switchInstActiveGet(index);
        if (FnT slot = switchSlotOf<FnT>(*instance, n); slot != nullptr)
            return slot;
    }
    return nullptr;
}

}  // namespace

int32_t switchBistRun(uint32_t instance, uint32_t mode, uint32_t full, uint32_t again)
{
    switchInstanceT *record = instance < SWITCH_INST_MAX ? switchWalkInstance(instance) : nullptr;
    if (record == nullptr)
        return SWITCH_ERR_NO_DEVICE;
    auto slot = switchSlotOf<switchSelfTestFnT>(record, SLOT_SELF_TEST);
    if (slot == nullptr) {
        verdicts_f[instance] = SWITCH_BIST_PASSED;
        return SWITCH_OK;
    }
    const int32_t answer = slot(record, mode, full, again);
    if (answer == SWITCH_BIST_RUNNING)
        return SWITCH_BIST_RUNNING;
    verdicts_f[instance] = answer == static_cast<int32_t>(SWITCH_BIST_PASSED) ? SWITCH_BIST_PASSED : SWITCH_BIST_FAILED;
    return SWITCH_OK;
}

uint32_t switchBistVerdictGet(uint32_t instance)
{
    return instance < SWITCH_INST_MAX ? verdicts_f[instance] : SWITCH_BIST_NONE;
}

int32_t switchPciStressStart(uint32_t *words, uint32_t count)
{
    switchInstanceT *instance = nullptr;
    auto slot = firstSlot_f<switchPciStressFnT>(SLOT_PCI_STRESS_START, &instance);
    return slot != nullptr ? slot(instance, words, count) : SWITCH_ERR_NO_DEVICE;
}

int32_t switchPciStressStop(uint32_t *words, uint32_t count)
{
    switchInstanceT *instance = nullptr;
    auto slot = firstSlot_f<switchPciStressFnT>(SLOT_PCI_STRESS_STOP, &instance);
    return slot != nullptr ? slot(instance, words, count) : SWITCH_ERR_NO_DEVICE;
}

int32_t switchPciStressStep(uint32_t pattern, uint32_t accesses, uint32_t count, uint32_t *errors)
{
    switchInstanceT *instance = nullptr;
    auto slot = firstSlot_f<switchPciStressStepFnT>(SLOT_PCI_STRESS_STEP, &instance);
    return slot != nullptr ? slot(instance, pattern, accesses, count, errors) : SWITCH_ERR_NO_DEVICE;
}

int32_t switchDmaStressRun(uint32_t frames)
{
    switchInstanceT *instance = switchWalkInstance(DMA_INSTANCE);
    auto slot = switchSlotOf<switchValueFnT>(instance, SLOT_DMA_STRESS);
    return slot != nullptr ? slot(instance, frames) : SWITCH_ERR_NO_DEVICE;
}

int32_t switchCpuQueueCountersGet(uint32_t *rx, uint32_t *tx)
{
    for (uint32_t queue = 0; queue < SWITCH_CPU_QUEUES; ++queue)
        rx[queue] = tx[queue] = 0;
    switchInstanceT *instance = switchWalkInstance(DMA_INSTANCE);
    auto slot = switchSlotOf<switchCpuQueueCountersFnT>(instance, SLOT_CPU_QUEUE_COUNTERS);
    return slot != nullptr ? slot(instance, rx, tx) : SWITCH_ERR_NO_DEVICE;
}
