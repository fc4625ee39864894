// The device primitives: test modules, hash settings, the priority-to-queue
// map, QoS updates, the built-in self test and the hardware filter state.
#include <cstring>

#include "qosdata.h"
#include "shim_thread.h"
#include "swiprim.h"
#include "swiprimwalk.h"
#include "swiqos.h"
#include "switrace.h"
#include "tms_api.h"

switchInstanceT *switchPrevInst_g[SWITCH_INST_MAX] = {};
switchBistOpsT switchBistOps_g{TmsSwWatchdogEnabledGet, TmsSwWatchdogSuspend, TmsSwWatchdogResume, threadYieldCurrent};

namespace {

void testModule_f(uint32_t n, const char *what)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        auto slot = switchSlotOf<switchInstFnT>(instance, n);
        if (slot != nullptr && slot(instance) < 0)
            switchTraceError("%s failed for instance %u", what, index);
    }
}

}  // namespace

void switchTestModuleStart()
{
    testModule_f(SWITCH_SLOT_TEST_START, "TestModuleStart");
}

void switchTestModuleStop()
{
    testModule_f(SWITCH_SLOT_TEST_STOP, "TestModuleStop");
}

int32_t switchDeviceSetHashMode(uint32_t index, uint32_t value, uint32_t which)
{
    for (uint32_t i = 0; i < SWITCH_INST_MAX; ++i) {
        if (index != SWITCH_ALL_INSTANCES && i != index)
            continue;
        switchInstanceT *instance = switchWalkInstance(i);
        if (instance == nullptr || instance->rtn.deviceSetHashMode == nullptr)
            continue;
        if (const int32_t result = instance->rtn.deviceSetHashMode(instance, value, which); result < 0)
            return result;
    }
    return SWITCH_OK;
}

int32_t switchRestoreHash(uint32_t index)
{
    const switchInstanceT *saved = index < SWITCH_INST_MAX ? switchPrevInst_g[index] : nullptr;
    if (saved == nullptr) {
        switchTraceError("switchRestoreHash [%u] no prevSwitchInstPt", index);
        return SWITCH_ERR_GENERAL;
    }
    // Whatever the chips answer, the saved settings were offered once each.
    for (uint32_t which = 1; which <= 3; ++which)
        switchDeviceSetHashMode(index, saved->hash[which - 1], which);
    return SWITCH_OK;
}

uint32_t switchQosPriorityMapGet(uint8_t *map)
{
    std::memcpy(map, switchSettings_g.priorityQueue, sizeof switchSettings_g.priorityQueue);
    return 1;
}

uint32_t switchQosPriorityMapSet(const uint8_t *map)
{
    const uint32_t ok = switchWalkAll<switchPriorityMapFnT>(
        SWITCH_SLOT_QOS_PRIORITY_MAP, [&](auto slot, switchInstanceT *instance) { return slot(instance, map); });
    if (ok == 0)
        return 0;
    std::memcpy(switchSettings_g.priorityQueue, map, sizeof switchSettings_g.priorityQueue);
    qosSwitchPriorityMirrorSet(map);
    return 1;
}

int32_t switchQosUpdate(swmxQosInfoT *infoPt)
{
    int32_t last = 0;
    switchWalkStop<switchQosUpdateFnT>(SWITCH_SLOT_QOS_UPDATE, [&](auto slot, switchInstanceT *instance) {
        last = slot(instance, infoPt);
        return last;
    });
    return last;
}

int32_t switchDeviceActivateBist(uint32_t index, uint32_t a, uint32_t b, uint32_t c)
{
    switchInstanceT *instance = index < SWITCH_INST_MAX ? switchWalkInstance(index) : nullptr;
    if (instance == nullptr)
        return SWITCH_ERR_NO_DEVICE;
    auto slot = switchSlotOf<switchValue3FnT>(instance, SWITCH_SLOT_BIST);
    if (slot == nullptr)
        return 2;
    return slot(instance, a, b, c);
}

int32_t switchDeviceRunBist(uint32_t index, uint32_t value, uint32_t watchdog)
{
    // The self test holds the chip for a long time: the software watchdog
    // must not take that for a hung main loop.
    bool suspended = false;
    if (watchdog != 0) {
        BOOL enabled = FALSE;
        if (switchBistOps_g.watchdogEnabledGet(&enabled) && enabled)
            suspended = switchBistOps_g.watchdogSuspend();
    }
    int32_t result = switchDeviceActivateBist(index, value, watchdog, 0);
    while (result == SWITCH_BIST_RUNNING) {
        switchBistOps_g.yield();
        result = switchDeviceActivateBist(index, value, watchdog, 1);
    }
    if (suspended)
        switchBistOps_g.watchdogResume();
    return result;
}

uint32_t switchHwFilterStateGet()
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (auto slot = switchSlotOf<switchInstFnT>(instance, SWITCH_SLOT_HWF_STATE_GET); slot != nullptr && slot(instance) != 0)
            return 1;
    }
    return 0;
}

uint32_t switchHwFilterStateSet(uint32_t on)
{
    return switchWalkAll<switchValueFnT>(SWITCH_SLOT_HWF_STATE_SET,
                                         [&](auto slot, switchInstanceT *instance) { return slot(instance, on); });
}
