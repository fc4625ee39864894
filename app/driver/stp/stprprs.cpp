// Port Role Selection: the bridge's choice of the root port and the role of
// every port from the priority information the ports hold.
#include <cstring>

#include "stpdebug.h"
#include "stpint.h"
#include "stprint.h"

namespace {

bool sameBridge_f(const uint8_t *a, const uint8_t *b)
{
    return std::memcmp(a, b, STP_ID_SIZE) == 0;
}

// Logs a PRS state on every port that asks for state lines.
void logState_f(stpInstanceT *instance, uint32_t state)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        if ((record->debugModes & STP_DEBUG_STATE) != 0)
            stprStateLog(record->debugHandle, instance, cursor, state);
    }
}

}  // namespace

void stprUpdtRolesBridge(stpInstanceT *instance)
{
    stpRapidBridgeT &bridge = instance->rapid;
    stprVectorT best = bridge.bridgePriority;
    stprTimesT rootTimes = {0, instance->rapidBridgeTimes.maxAge, instance->rapidBridgeTimes.forwardDelay,
                            instance->rapidBridgeTimes.helloTime};
    absPortNumT rootPort = STP_NO_ROOT_PORT;
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        const stpRapidPortT &v = record->rapidVars;
        if (v.portEnabled == 0 || v.infoIs != STPR_INFO_RECEIVED || v.rcvdInfoWhile == 0)
            continue;
        if (sameBridge_f(v.portPriority.designatedBridgeId, instance->bridgeId))
            continue;
        stprVectorT path = v.portPriority;
        path.rootPathCost += record->rapid.pathCost;
        path.bridgePortId = record->rapid.portId;
        if (stprVectorCompareFull(path, best) >= 0)
            continue;
        best = path;
        rootTimes = v.portTimes;
        rootTimes.messageAge = static_cast<uint16_t>(rootTimes.messageAge + stprMessageAgeIncrement(rootTimes.maxAge));
        rootPort = cursor;
    }
    bridge.rootPriority = best;
    bridge.rootTimes = rootTimes;
    // No root port is told apart from port 0 by the value no port has.
    instance->rootPort = rootPort;

    cursor = SWITCH_PORT_START;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        stpRapidPortT &v = record->rapidVars;
        v.designatedPriority = best;
        std::memcpy(v.designatedPriority.designatedBridgeId, instance->bridgeId, STP_ID_SIZE);
        v.designatedPriority.designatedPortId = record->rapid.portId;
        v.designatedPriority.bridgePortId = record->rapid.portId;
        v.designatedTimes = rootTimes;
        switch (v.infoIs) {
        case STPR_INFO_DISABLED:
            v.selectedRole = STPR_ROLE_DISABLED;
            break;
        case STPR_INFO_AGED:
            v.updtInfo = 1;
            v.selectedRole = STPR_ROLE_DESIGNATED;
            break;
        case STPR_INFO_MINE:
            v.selectedRole = STPR_ROLE_DESIGNATED;
            break;
        default:
            break;
        }
        if (v.infoIs != STPR_INFO_DISABLED &&
            (stprVectorCompareFull(v.portPriority, v.designatedPriority) != 0 ||
             std::memcmp(&v.portTimes, &v.designatedTimes, sizeof(stprTimesT)) != 0)) {
            v.selectedRole = STPR_ROLE_DESIGNATED;
            v.updtInfo = 1;
        }
        if (v.infoIs == STPR_INFO_RECEIVED) {
            if (cursor == rootPort) {
                v.selectedRole = STPR_ROLE_ROOT;
                v.updtInfo = 0;
            } else if (stprVectorCompareFull(v.designatedPriority, v.portPriority) >= 0) {
                v.selectedRole = sameBridge_f(v.portPriority.designatedBridgeId, instance->bridgeId)
                                     ? STPR_ROLE_BACKUP
                                     : STPR_ROLE_ALTERNATE;
                v.updtInfo = 0;
            }
        }
        if (v.selectedRole != STPR_ROLE_BACKUP)
            v.loopbackSeen = 0;
        if ((record->debugModes & STP_DEBUG_STATE) != 0)
            stprRoleLog(record->debugHandle, instance, cursor, v.selectedRole);
    }
}

uint32_t stprPrsEnter(stpInstanceT *instance, uint32_t state)
{
    instance->rapid.prsState = state;
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    switch (state) {
    case STPR_PRS_INIT_BRIDGE:
        while (stpInstancePortNext(instance, &cursor, &record) != 0)
            record->rapidVars.selectedRole = STPR_ROLE_DISABLED;
        return 0;
    case STPR_PRS_ROLE_SELECTION:
        while (stpInstancePortNext(instance, &cursor, &record) != 0)
            record->rapidVars.reselect = 0;
        stprUpdtRolesBridge(instance);
        cursor = SWITCH_PORT_START;
        while (stpInstancePortNext(instance, &cursor, &record) != 0)
            record->rapidVars.selected = 1;
        return STPR_BIT_PIM | STPR_BIT_PRT | STPR_BIT_PTX;
    default:
        stpAssertFail("stprprs", __LINE__);
    }
}

uint32_t stprPrsNext(const stpInstanceT *instance)
{
    switch (instance->rapid.prsState) {
    case STPR_PRS_INIT_BRIDGE:
        return STPR_PRS_ROLE_SELECTION;
    case STPR_PRS_ROLE_SELECTION: {
        absPortNumT cursor = SWITCH_PORT_START;
        stpPortT *record = nullptr;
        while (stpInstancePortNext(instance, &cursor, &record) != 0) {
            if (record->rapidVars.reselect != 0)
                return STPR_PRS_ROLE_SELECTION;
        }
        return STPR_STATE_NONE;
    }
    default:
        stpAssertFail("stprprs", __LINE__);
    }
}

uint32_t stprPrsRun(stpInstanceT *instance)
{
    if (instance->rapid.begin != 0) {
        logState_f(instance, STPR_PRS_INIT_BRIDGE);
        return stprPrsEnter(instance, STPR_PRS_INIT_BRIDGE);
    }
    uint32_t bits = 0;
    for (;;) {
        const uint32_t next = stprPrsNext(instance);
        logState_f(instance, next == STPR_STATE_NONE ? stprStateCode(STPR_PRS, STPR_STATE_NONE) : next);
        if (next == STPR_STATE_NONE)
            return bits;
        bits |= stprPrsEnter(instance, next);
    }
}
