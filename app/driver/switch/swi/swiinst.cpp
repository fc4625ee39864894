// Switch instances: the active and dormant tables, creation and start of
// the instances, the driver table, and the start-up of module 87.
#include <cstring>

#include "if_table.h"
#include "ip.h"
#include "ipgarp.h"
#include "mono.h"
#include "mono_app_main.h"
#include "pa.h"
#include "shell_cmd_debug.h"
#include "shim_board_info.h"
#include "stp.h"
#include "swimib.h"
#include "swicapture.h"
#include "swihwf.h"
#include "swiled.h"
#include "swiint.h"
#include "swiprim.h"
#include "swiip6.h"
#include "swiprimflush.h"
#include "swiporttrg.h"
#include "switrunk.h"
#include "switch.h"
#include "switrace.h"
#include "swmx.h"
#include "utlprint.h"

switchInstanceT *switchInstTable_g[SWITCH_INST_MAX]{};
switchInstanceT *switchInstDormant_g[SWITCH_INST_MAX]{};
uint32_t switchInstBoardType_g[SWITCH_INST_MAX]{};
uint32_t switchHwLearnDelay_g = 0;
uint32_t switchLastInstIndex_g = 0;
uint32_t switchInstAllocated_g[SWITCH_INST_MAX]{};
uint32_t switchInstStarted_g[SWITCH_INST_MAX]{};
switchDevConfigT *switchDevConfig_g[SWITCH_INST_MAX]{};
uint32_t switchConfiguredDevices_g = 0;
uint32_t switchInitComplete_g = 0;
switchUnitT switchUnit_g{};
utlTimerQueueT switchLostTxQueue_g{};
utlTimerQueueT switchLinkUpdateQueue_g{};
utlTimerQueueT switchCountersQueue_g{};
utlTimerQueueT switchDebugQueue_g{};
switchNeighbourCallsT switchNeighbours_g{stpSwitchInstancePortsAdd, paPortAdd, ipArpQueueDeleteBySwitchPort};

namespace {

constexpr char SOURCE[] = "driver/switch/swi/swiinst";
constexpr uint32_t LOST_TX_TICKS = 125;
constexpr uint32_t LINK_UPDATE_TICKS = 10;
constexpr uint32_t COUNTERS_TICKS = 20;
constexpr uint32_t NO_MIRROR_PORT = 255;
constexpr uint32_t NO_ABS_PORT = 255;
constexpr uint32_t UNIT_START_LOW_PORT = 0x0FFFFFFF;
constexpr uint32_t UNIT_START_LOW_INSTANCE = 5;
constexpr switchUnitT UNIT_START{1, UNIT_START_LOW_PORT, 0, 0, UNIT_START_LOW_INSTANCE, 0};

switchUnitT unitStartCopy_f{};
switchInstanceT instanceStore_f[SWITCH_INST_MAX]{};

void timersSet_f(switchInstanceT *instance)
{
    const auto self = reinterpret_cast<uintptr_t>(instance);
    utlTimerInitInQueue(&instance->countersTimer, &switchCountersQueue_g, switchCountersTimeout, self);
    utlTimerTimeoutSet(&instance->countersTimer, COUNTERS_TICKS);
    utlTimerInitInQueue(&instance->debugTimer, &switchDebugQueue_g, switchDebugTimeout, self);
    utlTimerInitInQueue(&instance->lostTxTimer, &switchLostTxQueue_g, switchLostTxIntTimeout, self);
    utlTimerInitInQueue(&instance->linkUpdateTimer, &switchLinkUpdateQueue_g, switchLinkUpdateTimeout, self);
    utlTimerTimeoutSet(&instance->linkUpdateTimer, LINK_UPDATE_TICKS);
}

// Step 8 of instance creation: the instance's ports enter the port table.
void portsEnter_f(switchInstanceT *instance)
{
    switchDevConfigT *dev = instance->dev;
    for (uint32_t k = 0; k < instance->portSlotCount && k < SWITCH_DEV_PORT_MAX; ++k) {
        switchPortT *record = dev->ports[k];
        if (record == nullptr)
            continue;
        const absPortNumT port = dev->localPort[k] & 0xFF;
        switchPortTable_g.record[port] = record;
        switchPortInitialise(instance, port, k);
        switchPortMapMerge(&record->ownMap, &instance->portMap);
        switchPortMapMerge(&record->ownMap, &instance->portMap2);
        instance->absPort[k] = port;
        if (port > switchPortTable_g.highPort)
            switchPortTable_g.highPort = port;
        const uint32_t kind = record->capability;
        const bool plain = (kind & (SWITCH_KIND_10000 | SWITCH_KIND_20000)) == 0;
        if (plain || (kind & SWITCH_KIND_40000) != 0) {
            if (port < switchUnit_g.lowPort)
                switchUnit_g.lowPort = port;
            if (port > switchUnit_g.highPort)
                switchUnit_g.highPort = port;
        }
        if (!plain)
            continue;
        for (absPortNumT &slot : switchCreatedPorts_g) {
            if (slot == SWITCH_PORT_NONE) {
                slot = port;
                break;
            }
        }
    }
}

// An instance made after start-up: spanning tree learns of it and port
// access of every port interface it brings.
void hotInsertNotify_f(switchInstanceT *instance)
{
    switchNeighbours_g.stpInstanceAdd(instance->index);
    for (uint32_t k = 0; k < instance->portSlotCount && k < SWITCH_DEV_PORT_MAX; ++k) {
        const switchPortT *record = instance->dev->ports[k];
        if (record != nullptr && record->ifEntry != nullptr && record->ifEntry->ifIndex != 0)
            switchNeighbours_g.paPortAdd(record->ifEntry->ifIndex);
    }
}

// The links of every started instance's ports, read once when the devices
// are set up: the ports show their link from the end of start-up on, not
// only from the first poll a period later. Each read restarts the poll.
void linksRead_f()
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance != nullptr && switchInstStarted_g[index] != 0)
            switchLinkUpdateTimeout(reinterpret_cast<uintptr_t>(instance));
    }
}

// Slot 0, the device start: on failure the instance goes dormant.
void deviceStart_f(switchInstanceT *instance)
{
    const uint32_t index = instance->index;
    if (instance->rtn.deviceInitialise != nullptr && instance->rtn.deviceInitialise(instance) < 0) {
        instance->failed = 1;
        switchInstTable_g[index] = nullptr;
        switchInstDormant_g[index] = instance;
        return;
    }
    instance->failed = 0;
    switchInstTable_g[index] = instance;
    switchInstDormant_g[index] = nullptr;
}

}  // namespace

switchInstanceT *switchInstActiveGet(uint32_t index)
{
    if (index >= SWITCH_INST_MAX)
        return nullptr;
    switchInstanceT *instance = switchInstTable_g[index];
    return instance != nullptr && instance->failed == 0 ? instance : nullptr;
}

switchInstanceT *switchInstAnyGet(uint32_t index)
{
    if (index >= SWITCH_INST_MAX)
        return nullptr;
    return switchInstTable_g[index] != nullptr ? switchInstTable_g[index] : switchInstDormant_g[index];
}

switchDevConfigT *switchDevConfigGet(uint32_t index)
{
    return index < SWITCH_INST_MAX ? switchDevConfig_g[index] : nullptr;
}

int32_t switchDriverFuncsInstall(switchInstanceT *instance)
{
    switchDevConfigT *dev = instance->dev;
    if (dev == nullptr || dev->driverRecord == nullptr || dev->driverRecord->installed != 0 ||
        instance->driverType != SWITCH_DRIVER_TYPE_SWMX)
        return SWITCH_ERR_BAD_CONFIG;
    instance->rtn = swmxDriverFuncs_g;
    dev->driverRecord->installed = 1;
    return SWITCH_OK;
}

int32_t switchDriverFuncsRemove(switchInstanceT *instance)
{
    switchDevConfigT *dev = instance->dev;
    if (dev == nullptr || dev->driverRecord == nullptr || dev->driverRecord->installed == 0)
        return SWITCH_ERR_BAD_CONFIG;
    instance->rtn = switchDriverFuncsT{};
    dev->driverRecord->installed = 0;
    return SWITCH_OK;
}

void *switchInstGetMxDynPt(switchInstanceT *instance)
{
    if (instance == nullptr || instance->driverType != SWITCH_DRIVER_TYPE_SWMX || instance->dev == nullptr)
        return nullptr;
    return instance->dev->mxDynPt;
}

void switchCreateInstance(uint32_t index)
{
    switchTraceLine(SOURCE, "switchCreateInstance [%u]", index);
    switchDevConfigT *dev = switchDevConfigGet(index);
    if (dev == nullptr)
        return;
    switchInstStarted_g[index] = 0;
    switchInstanceT *instance = &instanceStore_f[index];
    std::memset(static_cast<void *>(instance), 0, sizeof(*instance));
    switchInstTable_g[index] = instance;
    switchInstDormant_g[index] = nullptr;
    instance->boardType = dev->boardType;
    instance->index = static_cast<uint8_t>(index);
    instance->debugFlags = switchSettings_g.debugFlags;
    instance->debugHandle = SWITCH_CONSOLE;
    for (uint32_t &port : instance->absPort)
        port = NO_ABS_PORT;
    instance->driverType = dev->driverType;
    instance->chipKind = dev->chipKind;
    instance->deviceClass = dev->deviceClass;
    instance->portCount = dev->portCount;
    instance->portSlotCount = dev->portSlotCount;
    instance->cpuDevPort = dev->cpuDevPort;
    instance->dev = dev;
    if (switchDriverFuncsInstall(instance) < 0)
        instance->rtn = switchDriverFuncsT{};
    instance->mirrorPort = NO_MIRROR_PORT;
    ++switchUnit_g.instanceCount;
    if (instance->chipKind != SWITCH_CHIP_KIND_2)
        switchUnit_g.inUse = 0;
    if (index < switchUnit_g.lowInstance)
        switchUnit_g.lowInstance = index;
    timersSet_f(instance);
    utlQueueInitNoLock(&instance->txQueue);
    instance->cpuPortMib = &instance->cpuPortMibRecord;
    portsEnter_f(instance);
    deviceStart_f(instance);
    if (instance->failed != 0)
        return;
    if (switchInitComplete_g != 0)
        hotInsertNotify_f(instance);
    switchWorkSet(SWITCH_WORK_PORT_RESET);
    switchInstStarted_g[index] = 1;
}

void switchStartInstance(uint32_t index, uint32_t)
{
    // An instance that was created may be started, also after its device
    // start failed: the start gives the device another chance.
    switchInstanceT *instance = switchInstAnyGet(index);
    if (instance == nullptr) {
        switchTraceError("switchStartInstance [%u] - No instance pointer", index);
        return;
    }
    if (instance->failed != 0) {
        deviceStart_f(instance);
        if (instance->failed != 0) {
            switchTraceError("switchStartInstance [%u] - Instance not initialised.", index);
            return;
        }
        // A device that comes back after start-up was never announced.
        if (switchInitComplete_g != 0)
            hotInsertNotify_f(instance);
        switchInstStarted_g[index] = 1;
        switchWorkSet(SWITCH_WORK_PORT_RESET);
    }
    for (uint32_t k = 0; k < instance->portSlotCount && k < SWITCH_DEV_PORT_MAX; ++k)
        switchPortDisplayListAdd(instance->dev->ports[k]);
    if (instance->dev->boardKind != BOARD_KIND_NO_TYPE)
        switchInstBoardType_g[index] = instance->boardType;
    utlTimerStart(&instance->linkUpdateTimer);
    utlTimerStart(&instance->countersTimer);
}

int32_t switchFinaliseDriverConfig()
{
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        if (switchInstAllocated_g[index] == 0)
            continue;
        switchDevConfigT *dev = switchDevConfig_g[index];
        if (dev == nullptr)
            return SWITCH_ERR_BAD_CONFIG;
        if (dev->driverType != SWITCH_DRIVER_TYPE_SWMX)
            continue;
        const int32_t result = swmxChipOps_g.deviceConfigure(dev);
        if (result < 0)
            return result;
    }
    const int32_t result = swmxChipOps_g.globalParamsSet();
    return result < 0 ? result : SWITCH_OK;
}

uint32_t switchInstanceFind(uint32_t unit, uint32_t number, uint32_t *index)
{
    if (unit != 0 || number > switchLastInstIndex_g || number >= SWITCH_INST_MAX)
        return 0;
    *index = number;
    return switchInstAnyGet(number) != nullptr ? 1 : 0;
}

switchPortMapT *switchInstPortMapGet(switchInstanceT *instance)
{
    return instance != nullptr ? &instance->portMap : nullptr;
}

uint32_t switchInstanceDisplayNum(uint32_t index)
{
    return index <= SWITCH_INST_MAX ? (index & 1) : (index & 3);
}

void switchCountersTimeout(uintptr_t argument)
{
    auto *instance = reinterpret_cast<switchInstanceT *>(argument);
    if (instance->failed != 0)
        return;
    instance->countersPending = 1;
    switchWorkSet(SWITCH_WORK_COUNTERS);
    utlTimerStart(&instance->countersTimer);
}

void switchLinkUpdateTimeout(uintptr_t argument)
{
    auto *instance = reinterpret_cast<switchInstanceT *>(argument);
    if (instance->failed != 0 || instance->rtn.portLinkStateUpdate == nullptr)
        return;
    switchTraceLine(SOURCE, "switchLinkUpdateTimeout: calling rtn.PortLinkStateUpdate, inst %u\r\n",
                    instance->index);
    instance->rtn.portLinkStateUpdate(instance);
}

void switchInitialise()
{
    monoAppIntLock();
    switchWork_g = 0;
    monoAppIntUnlock();
    switchBootOptionsLoad();
    for (uint32_t &started : switchInstStarted_g)
        started = 0;
    switchInitComplete_g = 0;
    utlTimerQueueInit(&switchLostTxQueue_g, UTL_TIMER_TICK_100MS, nullptr, LOST_TX_TICKS);
    utlTimerQueueInit(&switchLinkUpdateQueue_g, UTL_TIMER_TICK_100MS, nullptr, 0);
    switchReceiveInitialise();
    switchHwUpdateQueueInit();
    switchFailedPortCmdClear();
    switchHwFilterListClear();
    switchCaptureClear();
    utlTimerQueueInit(&switchCountersQueue_g, UTL_TIMER_TICK_100MS, nullptr, 0);
    utlTimerQueueInit(&switchDebugQueue_g, UTL_TIMER_TICK_1S, nullptr, 0);
    switchTrace_g = switchTraceT{0, {}, SWITCH_CONSOLE, 0};
    switchSettingsDefaultsSet();
    switchMsgTableInstall();
    switchPortTableInitialise();
    switchDeferredFlushClear();
    switchTrunkInitialise();
    switchTriggerRegister();
    switchMibRegister();
    for (uint32_t i = 0; i < SWITCH_INST_MAX; ++i) {
        switchInstTable_g[i] = nullptr;
        switchInstDormant_g[i] = nullptr;
    }
    switchUnit_g = UNIT_START;
    unitStartCopy_f = UNIT_START;
    for (absPortNumT &slot : switchCreatedPorts_g)
        slot = SWITCH_PORT_NONE;
    if (swmxChipOps_g.driverInitialise() < 0)
        switchTraceError("switchInitialise: swmxDriverInitialise failed\r\n");
    if (switchInitialiseProcessIniFile() < 0) {
        utlPrint(SWITCH_CONSOLE, "\r\nERROR - failed to read settings from switch.ini, file may be "
                                 "corrupt.\r\n  Reverting to default settings.\r\n");
    }
    switchLedInfoRead();
    if (switchFinaliseDriverConfig() < 0)
        utlPrint(SWITCH_CONSOLE, "\r\nERROR finalising switch driver configuration.\r\n");
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        // An index without a configuration record has nothing to create.
        if (switchInstAllocated_g[index] == 0 || switchDevConfig_g[index] == nullptr)
            continue;
        switchCreateInstance(index);
        switchStartInstance(index, 0);
    }
    // The ports' interfaces were made in the chips' port order; from here on
    // ifIndex N is front port N, before anything reads their numbers.
    ifPortsSort();
    swmxChipOps_g.postDeviceInitialise();
    linksRead_f();
    switchDebugPersistentApply();
    swmxChipOps_g.cpuBroadcastFilterSet();
    if (swmxChipOps_g.xcvrInitialise != nullptr)
        swmxChipOps_g.xcvrInitialise();
    switchInitComplete_g = 1;
    switchVlanDisabledMapsClear();
    switchWorkSet(SWITCH_WORK_PORT_RESET);
    shellDebugModuleRegister(SWITCH_MODULE_ID, switchDebugDisableAll, switchDebugShow, nullptr);
}
