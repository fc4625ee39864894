// The rapid protocol's entry points the 802.1D paths and the commands call.
// The RSTP machines are not run yet: these keep the rapid copies of the
// bridge and port values and the settings the commands store, so that a
// rapid instance holds consistent values when its machines arrive.
#include <cstring>

#include "stpint.h"
#include "stprint.h"

void stprBridgeVarsRefresh(stpInstanceT *instance, uint32_t)
{
    stpRapidBridgeT &bridge = instance->rapid;
    std::memcpy(bridge.rootPriority.rootId, instance->bridgeId, STP_ID_SIZE);
    bridge.rootPriority.rootId[0] = static_cast<uint8_t>(instance->rapidBridgePriority >> 8);
    bridge.rootPriority.rootId[1] = static_cast<uint8_t>(instance->rapidBridgePriority);
    std::memcpy(bridge.rootPriority.designatedBridgeId, bridge.rootPriority.rootId, STP_ID_SIZE);
    bridge.rootPriority.rootPathCost = 0;
    bridge.rootTimes = stprBridgeTimesGet(instance);
}

void stprPortVarsRefresh(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    std::memcpy(record->rapid.designatedRoot, instance->rapid.rootPriority.rootId, STP_ID_SIZE);
    record->rapid.designatedCost = instance->rapid.rootPriority.rootPathCost;
    std::memcpy(record->rapid.designatedBridge, instance->rapid.rootPriority.rootId, STP_ID_SIZE);
    record->rapid.designatedPort = record->rapid.portId;
    record->rapidVars.portEnabled = !stpStateOff(record->state) && record->rapidVars.adminPortEnabled != 0 ? 1 : 0;
    record->rapidVars.operEdge = record->rapidVars.adminEdgePort;
}

stprTimesT stprBridgeTimesGet(const stpInstanceT *instance)
{
    const stpTimesT &t = instance->rapidBridgeTimes;
    return {0, t.maxAge, t.forwardDelay, t.helloTime};
}

uint32_t stprInstanceIsRoot(const stpInstanceT *instance)
{
    return stpBridgeIdCompare(instance->rapid.rootPriority.rootId, instance->bridgeId) == 0 ? 1 : 0;
}

void stprModeSet(stpInstanceT *instance, uint32_t mode)
{
    if (instance->protocolMode == mode || instance->status == STP_STATUS_ENABLED)
        return;
    instance->protocolMode = mode;
    const uint16_t priority = mode == STP_MODE_RAPID ? instance->rapidBridgePriority : instance->bridgePriority;
    instance->bridgeId[0] = static_cast<uint8_t>(priority >> 8);
    instance->bridgeId[1] = static_cast<uint8_t>(priority);
    stprBridgeVarsRefresh(instance, STP_INIT_RESET);
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        stprPortVarsRefresh(instance, cursor);
}

void stprForceVersionSet(stpInstanceT *instance, uint32_t rstpType, utlPrintHandleT)
{
    instance->rstpType = rstpType;
}

void stprReselectAll(stpInstanceT *instance)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        record->rapidVars.reselect = 1;
        record->rapidVars.selected = 0;
    }
}

void stprDisableInstance(stpInstanceT *instance)
{
    stpInstanceDisable(instance);
}
