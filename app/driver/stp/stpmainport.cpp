// Port records of an instance: creation and release, identifiers, path
// costs and their conversions, the 802.1D state setter and the bridge and
// port settings the commands and the bridge MIB change.
#include <cstring>

#include "layer2.h"
#include "stpdebug.h"
#include "stpint.h"
#include "stprint.h"
#include "swiportop.h"
#include "swiprimflush.h"

void stpPortRecordRelease(stpPortT *record);

namespace {

constexpr uint32_t TICKS_PER_SECOND = 10;
constexpr uint32_t RAPID_TICK = 10;

}  // namespace

uint32_t stpGarpForwarding(const stpPortT *record, uint32_t state)
{
    return stpStateForwards(state) && (record->disableReasons & STP_DISABLED_TRUNK_MEMBER) == 0 ? 1 : 0;
}

bool stpLacpHoldsAtLearning(absPortNumT port, uint32_t state)
{
    const switchPortT *switchPort = switchPortGet(port);
    return stpStateForwards(state) && lacpApiLacpEnabledGet() != 0 && switchPort != nullptr &&
           lacpApiPortManagedByLacpGet(switchPort) != 0 && lacpApiPortCollectingGet(port) == 0;
}

void stpMessageAgeTimerExpiry(uintptr_t argument);
void stpForwardDelayTimerExpiry(uintptr_t argument);
void stpHoldTimerExpiry(uintptr_t argument);

uint16_t stpPortIdFromPriority(uint32_t displayNumber, uint8_t priority)
{
    return static_cast<uint16_t>(displayNumber + (static_cast<uint32_t>(priority) << 8));
}

uint16_t stpRapidPortIdFromPriority(uint16_t rapidPortId, uint8_t priority)
{
    return static_cast<uint16_t>((rapidPortId & 0x0FFF) | ((priority & 0xF0) << 8));
}

uint16_t stpRapidBridgePriority(uint16_t priority)
{
    return static_cast<uint16_t>(priority & 0xF000);
}

uint32_t stpDefaultPathCost(absPortNumT port)
{
    if (switchPortIs10GigCapable(port) != 0)
        return 2;
    return switchPortIsGigCapable(port) != 0 ? 4 : 100;
}

uint32_t stpPathCostForSpeed(uint32_t speedMbps)
{
    switch (speedMbps) {
    case 10:
        return 100;
    case 100:
        return 19;
    case 1000:
        return 4;
    case 10000:
        return 2;
    default:
        return 0;
    }
}

uint32_t stpPathCostRapidTo8021d(uint32_t x)
{
    if (x == 200000000)
        return 1000000;
    if (x > 2000000)
        return 100 + (x - 2000000) / 198;
    if (x == 2000000)
        return 100;
    if (x > 200000)
        return 19 + (x - 200000) / 22222;
    if (x == 200000)
        return 19;
    if (x > 20000)
        return 4 + (x - 20000) / 12000;
    if (x == 20000)
        return 4;
    if (x > 2000)
        return 2 + (x - 2000) / 9000;
    if (x == 2000)
        return 2;
    return x / 1000 != 0 ? x / 1000 : 1;
}

uint32_t stpPathCost8021dToRapid(uint32_t y)
{
    if (y == 1000000)
        return 200000000;
    if (y > 100)
        return (y - 100) * 198 + 2000000;
    if (y == 100)
        return 2000000;
    if (y >= 20)
        return (y - 19) * 22222 + 200000;
    if (y == 19)
        return 200000;
    if (y >= 5)
        return (y - 4) * 12000 + 20000;
    if (y == 4)
        return 20000;
    if (y == 3)
        return 11000;
    if (y == 2)
        return 2000;
    return y * 1000;
}

const char *stpPortStateName(uint32_t state, uint32_t mode)
{
    static constexpr const char *PLAIN[STP_PORT_STATES] = {"Disabled",  "Blocking",   "Listening",
                                                           "Learning",  "Forwarding", "Disabled"};
    static constexpr const char *RAPID[STP_PORT_STATES] = {"Disabled", "Discarding", "Discarding",
                                                           "Learning", "Forwarding", "Disabled"};
    if (state >= STP_PORT_STATES)
        return "Unknown";
    return mode == STP_MODE_RAPID ? RAPID[state] : PLAIN[state];
}

const char *stpPortStateDebugWord(uint32_t state)
{
    static constexpr const char *WORDS[STP_PORT_STATES] = {"DISABLE", "BLOCK  ", "LISTEN ",
                                                           "LEARN  ", "FORWARD", "DISABLE"};
    return state < STP_PORT_STATES ? WORDS[state] : "UNKNOWN";
}

// ---------------------------------------------------------------- records

void stpPortTimersInit(stpInstanceT *instance, stpPortT *record)
{
    const uintptr_t argument = stpPortTimerArg(instance->stpIndex, record->port);
    utlTimerInitInQueue(&record->messageAgeTimer, &stpTimerQueue_g, stpMessageAgeTimerExpiry, argument);
    utlTimerInitInQueue(&record->forwardDelayTimer, &stpTimerQueue_g, stpForwardDelayTimerExpiry, argument);
    utlTimerInitInQueue(&record->holdTimer, &stpTimerQueue_g, stpHoldTimerExpiry, argument);
    utlTimerInitInQueue(&record->rapidTickTimer, &stpTimerQueue_g, stprTickExpiry, argument);
    utlTimerTimeoutSet(&record->messageAgeTimer, instance->times.maxAge * TICKS_PER_SECOND);
    utlTimerTimeoutSet(&record->forwardDelayTimer, instance->times.forwardDelay * TICKS_PER_SECOND);
    utlTimerTimeoutSet(&record->holdTimer, instance->holdTime * TICKS_PER_SECOND);
    utlTimerTimeoutSet(&record->rapidTickTimer, RAPID_TICK);
}

void stpPortTimersStop(stpPortT *record)
{
    utlTimerStop(&record->messageAgeTimer);
    utlTimerStop(&record->forwardDelayTimer);
    utlTimerStop(&record->holdTimer);
}

void stpPortRecordInit(stpInstanceT *instance, stpPortT *record, absPortNumT port)
{
    record->port = port;
    record->vlanCount = 1;
    record->forwardTransitions = 0;
    const uint32_t display = switchPortGetDisplayNum(port);
    record->plain.portId = stpPortIdFromPriority(display, STP_DEFAULT_PORT_PRIORITY);
    record->rapid.portId = static_cast<uint16_t>(0x8000 + (display & 0x0FFF));
    record->plain.pathCost = stpDefaultPathCost(port);
    record->rapid.pathCost = stpPathCost8021dToRapid(record->plain.pathCost);
    record->pathCostSetByUser = 0;
    record->disableReasons = 0;
    record->debugModes = 0;
    record->debugHandle = STP_CONSOLE;
    record->debugTimeout = 0;
    record->changeDetectionEnabled = 1;
    utlTimerInit(&record->debugTimer, UTL_TIMER_TICK_1S, stpDebugTimeoutExpiry,
                 stpPortTimerArg(instance->stpIndex, port));
    stpPortTimersInit(instance, record);
    record->rapidVars = {};
    record->rapidVars.adminPointToPointMAC = 2;
    record->rapidVars.adminPortEnabled = 1;
    stprPortVarsRefresh(instance, port);
}

stpPortT *stpPortAdd(stpInstanceT *instance, absPortNumT port)
{
    if (port >= STP_PORTS_MAX)
        return nullptr;
    stpPortT *record = stpPortRecordAlloc();
    instance->ports[port] = record;
    stpPortRecordInit(instance, record, port);
    stpPortTimersStop(record);
    if (instance->protocolMode == STP_MODE_RAPID) {
        stprPortInitialise(instance, port);
        if (instance->status == STP_STATUS_ENABLED) {
            switchStpDeleteFDBPerPort(port);
            switchPortMapT ports{};
            switchPortMapAddPort(&ports, port);
            stprEnablePortByPortMap(instance, &ports);
        }
        lacpApiKeyChanged(port);
        return record;
    }
    if (instance->protocolMode == STP_MODE_STANDARD) {
        stprBridgeVarsRefresh(instance, STP_INIT_RESET);
        stpEnablePort(instance, port);
    }
    if (instance->status == STP_STATUS_ENABLED)
        switchStpDeleteFDBPerPort(port);
    else if (instance->protocolMode == STP_MODE_STANDARD)
        stpDisablePort(instance, port);
    lacpApiKeyChanged(port);
    return record;
}

void stpPortRecordFree(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    stpPortTimersStop(record);
    utlTimerStop(&record->rapidTickTimer);
    utlTimerStop(&record->debugTimer);
    if (stpStateForwards(record->state))
        switchPortMapRemovePort(&instance->forwardingMap, port);
    instance->ports[port] = nullptr;
    stpPortRecordRelease(record);
}

// ---------------------------------------------------------------- state setter

void stpPortStateSet(stpInstanceT *instance, absPortNumT port, uint32_t state)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    const uint32_t old = record->state;
    record->state = state;
    uint32_t hardware = state;
    uint32_t told = state;
    const bool heldAtLearning = stpLacpHoldsAtLearning(port, state);
    if (heldAtLearning && old == STP_PORT_STATE_LEARNING) {
        garpPortStpStatus(instance->name, port, stpGarpForwarding(record, told));
        return;
    }
    if (heldAtLearning)
        hardware = STP_PORT_STATE_LEARNING;
    if (stpStateForwards(old) && !stpStateForwards(hardware))
        switchPortMapRemovePort(&instance->forwardingMap, port);
    else if (!stpStateForwards(old) && stpStateForwards(hardware))
        switchPortMapAddPort(&instance->forwardingMap, port);
    switchPortSetStpState(port, instance->stpIndex, hardware);
    told = hardware;
    garpPortStpStatus(instance->name, port, stpGarpForwarding(record, told));
}

// ---------------------------------------------------------------- settings

void stpPortPrioritySet(stpInstanceT *instance, absPortNumT port, uint8_t priority)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    const uint16_t id = stpPortIdFromPriority(switchPortGetDisplayNum(port), priority);
    record->rapid.portId = stpRapidPortIdFromPriority(record->rapid.portId, priority);
    if (instance->protocolMode == STP_MODE_RAPID) {
        stprPortIdSet(instance, port, priority);
        stprReselectAll(instance);
        return;
    }
    if (stpDesignatedPort(instance, record))
        record->plain.designatedPort = id;
    record->plain.portId = id;
    if (std::memcmp(instance->bridgeId, record->plain.designatedBridge, STP_ID_SIZE) == 0 &&
        id < record->plain.designatedPort) {
        stpBecomeDesignatedPort(instance, record);
        stpPortStateSelection(instance);
    }
}

void stpPortPriorityReset(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    const uint16_t id = stpPortIdFromPriority(switchPortGetDisplayNum(port), STP_DEFAULT_PORT_PRIORITY);
    record->rapid.portId = stpRapidPortIdFromPriority(record->rapid.portId, STP_DEFAULT_PORT_PRIORITY);
    if (stpDesignatedPort(instance, record))
        record->plain.designatedPort = id;
    record->plain.portId = id;
}

void stpPortPathCostSet(stpInstanceT *instance, absPortNumT port, uint32_t cost)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    record->plain.pathCost = cost;
    if (instance->protocolMode == STP_MODE_STANDARD) {
        stpConfigurationUpdate(instance);
        stpPortStateSelection(instance);
    }
}

void stpBridgePrioritySet(stpInstanceT *instance, uint16_t priority)
{
    instance->bridgePriority = priority;
    instance->rapidBridgePriority = stpRapidBridgePriority(priority);
    if (instance->protocolMode == STP_MODE_RAPID) {
        stprBridgeIdSet(instance);
        return;
    }
    const bool wasRoot = stpRootBridge(instance);
    uint8_t id[STP_ID_SIZE];
    std::memcpy(id, instance->bridgeId, STP_ID_SIZE);
    id[0] = static_cast<uint8_t>(priority >> 8);
    id[1] = static_cast<uint8_t>(priority);
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        if (stpDesignatedPort(instance, record))
            std::memcpy(record->plain.designatedBridge, id, STP_ID_SIZE);
    std::memcpy(instance->bridgeId, id, STP_ID_SIZE);
    stpConfigurationUpdate(instance);
    stpPortStateSelection(instance);
    if (!wasRoot && stpRootBridge(instance)) {
        instance->times = instance->bridgeTimes;
        stpTopologyChangeDetection(instance);
        utlTimerStop(&instance->tcnTimer);
        stpConfigBpduGeneration(instance);
        utlTimerTimeoutSet(&instance->helloTimer, instance->times.helloTime * TICKS_PER_SECOND);
        utlTimerStart(&instance->helloTimer);
    }
}

void stpBridgeTimesSet(stpInstanceT *instance, uint16_t maxAge, uint16_t helloTime, uint16_t forwardDelay)
{
    if (maxAge != 0)
        instance->bridgeTimes.maxAge = instance->rapidBridgeTimes.maxAge = maxAge;
    if (helloTime != 0)
        instance->bridgeTimes.helloTime = instance->rapidBridgeTimes.helloTime = helloTime;
    if (forwardDelay != 0)
        instance->bridgeTimes.forwardDelay = instance->rapidBridgeTimes.forwardDelay = forwardDelay;
}

void stpBridgeTimesApply(stpInstanceT *instance)
{
    if (!stpRootBridge(instance))
        return;
    instance->times = instance->bridgeTimes;
    instance->topologyChangeTime =
        static_cast<uint16_t>(instance->bridgeTimes.maxAge + instance->bridgeTimes.forwardDelay);
    utlTimerStop(&instance->helloTimer);
    utlTimerStop(&instance->tcnTimer);
    utlTimerStop(&instance->topologyChangeTimer);
    utlTimerTimeoutSet(&instance->helloTimer, instance->times.helloTime * TICKS_PER_SECOND);
    utlTimerTimeoutSet(&instance->tcnTimer, instance->bridgeTimes.helloTime * TICKS_PER_SECOND);
    utlTimerTimeoutSet(&instance->topologyChangeTimer, instance->topologyChangeTime * TICKS_PER_SECOND);
    if (instance->status != STP_STATUS_ENABLED)
        return;
    stpTopologyChangeDetection(instance);
    utlTimerStop(&instance->tcnTimer);
    stpConfigBpduGeneration(instance);
    utlTimerStart(&instance->helloTimer);
}
