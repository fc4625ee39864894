// The chip layer's benchmarks' unit: the reference board's two instances
// over the switch-chip model's two devices in step mode, each with its chip
// data as the device initialisation leaves it.
#pragma once

#include <array>

#include "shim_board_info.h"
#include "swiint.h"
#include "swmxmain.h"
#include "switchkit_device.h"
#include "switchkit_init.h"
#include "switchkit_path.h"

inline std::array<swmxDynT, 2> &SwitchBenchDyn()
{
    static std::array<swmxDynT, 2> dyn{};
    return dyn;
}

// The switch layer of the reference board configured as at start-up, its
// timer queues and settings set, before any instance is made; the settings
// files are not read (there is no file server in a benchmark).
inline void SwitchBenchLayerPrepare()
{
    boardRecordT board{};
    board.typeCode = BOARD_TYPE_BASE_24;
    swiIdentityT identity{};
    swiConfig(&board, &identity, 0);
    utlTimerQueueInit(&switchLostTxQueue_g, UTL_TIMER_TICK_100MS, nullptr, 125);
    utlTimerQueueInit(&switchLinkUpdateQueue_g, UTL_TIMER_TICK_100MS, nullptr, 0);
    utlTimerQueueInit(&switchCountersQueue_g, UTL_TIMER_TICK_100MS, nullptr, 0);
    utlTimerQueueInit(&switchDebugQueue_g, UTL_TIMER_TICK_1S, nullptr, 0);
    switchSettingsDefaultsSet();
    switchPortTableInitialise();
    switchUnit_g = switchUnitT{1, 0x0FFFFFFF, 0, 0, 5, 0};
    for (absPortNumT &slot : switchCreatedPorts_g)
        slot = SWITCH_PORT_NONE;
}

inline bool SwitchBenchUnitStart()
{
    SwitchBenchLayerPrepare();
    if (SwitchKitBoardCreate(255) != GT_OK)
        return false;
    for (uint8_t device = 0; device < 2; ++device) {
        kitPpPhase1ParamsT params{};
        params.devNum = device;
        params.deviceType = 0x00D111AB;
        uint32_t answered = 0;
        if (corePpPhase1Init(params, &answered) != GT_OK || SwitchKitPathDeviceCreate(device, 12) != GT_OK)
            return false;
    }
    SwitchKitPathKitInitialisedSet(true);
    // The kit's devices are made above: the instances come up without the
    // kit's system start, and take their chip data below.
    swmxDriverFuncs_g.deviceInitialise = [](switchInstanceT *) { return SWITCH_OK; };
    for (uint32_t index = 0; index < 2; ++index) {
        switchCreateInstance(index);
        switchInstanceT *instance = switchInstTable_g[index];
        if (instance == nullptr)
            return false;
        swmxDynT &dyn = SwitchBenchDyn()[index];
        dyn.switchInstPt = instance;
        dyn.cfgPt = instance->dev;
        dyn.unitNum = instance->dev->unitNumber;
        dyn.devNum = instance->dev->chip[SWMX_CFG_DEVICE_NUMBER] & 0xFF;
        dyn.devInitialised = 1;
        dyn.maxVid = SWMX_VID_RANGE;
        instance->dev->mxDynPt = &dyn;
        swmxDevTable[dyn.devNum] = &dyn;
    }
    return true;
}

