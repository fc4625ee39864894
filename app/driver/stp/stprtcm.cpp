// Topology Change: a port that starts forwarding, or hears of a change,
// flushes the addresses learnt on the other ports and announces the change
// for the while its tcWhile runs.
#include "stpint.h"
#include "stprint.h"
#include "swiprimflush.h"
#include "switrunk.h"
#include "sys.h"

namespace {

constexpr const char STEM[] = "stprtcm";

bool forwardingRole_f(const stpRapidPortT &v)
{
    return v.role == STPR_ROLE_ROOT || v.role == STPR_ROLE_DESIGNATED;
}

void flushUnlessEdge_f(const stpPortT *record)
{
    if (record->rapidVars.operEdge == 0)
        stprFlush(record->port);
}

}  // namespace

void stprFlush(absPortNumT port)
{
    switchStpDeleteFDBPerPort(port);
    switchMacDeleteAllByTrunk(port, 0);
}

void stprNewTcWhile(stpInstanceT *instance, stpPortT *record)
{
    stpRapidBridgeT &bridge = instance->rapid;
    if (bridge.topologyChange == 0) {
        ++instance->topologyChangeCount;
        instance->lastTopologyChange = sysUptimeTicksGet();
    }
    switchPortMapAddPort(&bridge.topologyChangePorts, record->port);
    bridge.topologyChange = 1;
    stpRapidPortT &v = record->rapidVars;
    v.tcWhile = v.sendRSTP != 0 && v.operPointToPointMAC != 0
                    ? 2u * instance->rapidBridgeTimes.helloTime
                    : static_cast<uint32_t>(bridge.rootTimes.maxAge) + bridge.rootTimes.forwardDelay;
}

void stprTcWhileStop(stpInstanceT *instance, stpPortT *record)
{
    stpRapidBridgeT &bridge = instance->rapid;
    record->rapidVars.tcWhile = 0;
    switchPortMapRemovePort(&bridge.topologyChangePorts, record->port);
    if (switchPortMapIsEmpty(&bridge.topologyChangePorts) != 0)
        bridge.topologyChange = 0;
}

void stprSetTcPropBridge(stpInstanceT *instance, absPortNumT except)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        if (cursor != except)
            record->rapidVars.tcProp = 1;
    }
    stprMachinesRunAllPorts(instance, STPR_BIT_TCM, except);
}

uint32_t stprTcmEnter(stpInstanceT *instance, stpPortT *record, uint32_t state)
{
    stpRapidPortT &v = record->rapidVars;
    v.tcmState = state;
    switch (state) {
    case STPR_TCM_INIT:
        flushUnlessEdge_f(record);
        stprTcWhileStop(instance, record);
        v.tcAck = 0;
        return STPR_BIT_PTX;
    case STPR_TCM_INACTIVE:
        v.rcvdTc = 0;
        v.rcvdTcn = 0;
        v.rcvdTcAck = 0;
        v.tc = 0;
        v.tcProp = 0;
        return 0;
    case STPR_TCM_DETECTED:
        stprNewTcWhile(instance, record);
        stprSetTcPropBridge(instance, record->port);
        v.tc = 0;
        return STPR_BIT_PTX;
    case STPR_TCM_NOTIFIED_TCN:
        stprNewTcWhile(instance, record);
        return STPR_BIT_PTX;
    case STPR_TCM_NOTIFIED_TC:
        v.rcvdTcn = 0;
        v.rcvdTc = 0;
        if (v.role == STPR_ROLE_DESIGNATED)
            v.tcAck = 1;
        stprSetTcPropBridge(instance, record->port);
        return 0;
    case STPR_TCM_PROPAGATING:
        stprNewTcWhile(instance, record);
        flushUnlessEdge_f(record);
        v.tcProp = 0;
        return STPR_BIT_PTX;
    case STPR_TCM_ACKNOWLEDGED:
        stprTcWhileStop(instance, record);
        v.rcvdTcAck = 0;
        return STPR_BIT_PTX;
    case STPR_TCM_ACTIVE:
        return 0;
    default:
        stpAssertFail(STEM, __LINE__);
    }
}

uint32_t stprTcmNext(const stpInstanceT *, const stpPortT *record)
{
    const stpRapidPortT &v = record->rapidVars;
    switch (v.tcmState) {
    case STPR_TCM_INIT:
        return STPR_TCM_INACTIVE;
    case STPR_TCM_INACTIVE:
        if (forwardingRole_f(v))
            return STPR_TCM_ACTIVE;
        if (v.rcvdTc != 0 || v.rcvdTcn != 0 || v.rcvdTcAck != 0 || v.tc != 0 || v.tcProp != 0)
            return STPR_TCM_INACTIVE;
        return STPR_STATE_NONE;
    case STPR_TCM_DETECTED:
    case STPR_TCM_NOTIFIED_TC:
    case STPR_TCM_PROPAGATING:
    case STPR_TCM_ACKNOWLEDGED:
        return STPR_TCM_ACTIVE;
    case STPR_TCM_NOTIFIED_TCN:
        return STPR_TCM_NOTIFIED_TC;
    case STPR_TCM_ACTIVE:
        if (!forwardingRole_f(v))
            return STPR_TCM_INIT;
        if (v.tc != 0)
            return STPR_TCM_DETECTED;
        if (v.rcvdTcn != 0)
            return STPR_TCM_NOTIFIED_TCN;
        if (v.rcvdTc != 0)
            return STPR_TCM_NOTIFIED_TC;
        if (v.tcProp != 0 && v.operEdge == 0)
            return STPR_TCM_PROPAGATING;
        if (v.rcvdTcAck != 0)
            return STPR_TCM_ACKNOWLEDGED;
        return STPR_STATE_NONE;
    default:
        stpAssertFail(STEM, __LINE__);
    }
}

const stprMachineT TCM_MACHINE = {STPR_TCM, STPR_TCM_INIT, stprTcmEnter, stprTcmNext};

uint32_t stprTcmRun(stpInstanceT *instance, stpPortT *record)
{
    return stprMachineStep(instance, record, TCM_MACHINE);
}
