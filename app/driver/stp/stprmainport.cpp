// The rapid spanning tree's port control: initialising a port's RSTP
// variables, enabling and disabling ports through their machines, and the
// reaction to a link change.
#include <cstring>

#include "stpint.h"
#include "stprint.h"

namespace {

uint32_t portEnabled_f(const stpPortT *record)
{
    return record->rapidVars.adminPortEnabled != 0 && switchPortIsEnabled(record->port) != 0 &&
                   switchPortIsLinkUp(record->port) != 0
               ? 1
               : 0;
}

void costsFromSpeed_f(stpPortT *record)
{
    if (record->pathCostSetByUser == 0)
        stprPortPathCostSpeedUpdate(record, switchPortGetSpeedMbps(record->port), 1);
}

// The machine variables a port starts from, in either mode: machines not
// run, timers stopped, flags clear, its own designated information.
void machineVarsReset_f(const stpInstanceT *instance, stpPortT *record)
{
    stpRapidPortT &v = record->rapidVars;
    const stpRapidPortT kept = v;
    v = {};
    v.adminEdgePort = kept.adminEdgePort;
    v.adminPointToPointMAC = kept.adminPointToPointMAC;
    v.adminPortEnabled = kept.adminPortEnabled;
    v.operEdge = kept.operEdge;
    stprPortDesignatedOwn(instance, record);
    v.infoIs = STPR_INFO_DISABLED;
    v.role = STPR_ROLE_DISABLED;
    v.selectedRole = STPR_ROLE_DISABLED;
    v.sendRSTP = 1;
    utlTimerStop(&record->rapidTickTimer);
}

}  // namespace

void stprPortDesignatedOwn(const stpInstanceT *instance, stpPortT *record)
{
    stprVectorT &d = record->rapidVars.designatedPriority;
    d = {};
    std::memcpy(d.rootId, instance->bridgeId, STP_ID_SIZE);
    std::memcpy(d.designatedBridgeId, instance->bridgeId, STP_ID_SIZE);
    d.designatedPortId = record->rapid.portId;
    record->rapidVars.designatedTimes = stprBridgeTimesGet(instance);
    record->rapidVars.portPriority = d;
    record->rapidVars.portTimes = record->rapidVars.designatedTimes;
}

void stprPortInitialise(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stprPortRecordGet(instance, port, 1);
    stprPortStateSet(instance, port, STP_PORT_STATE_STP_DISABLED);
    costsFromSpeed_f(record);
    record->topologyChangeAck = 0;
    record->configPending = 0;
    record->changeDetectionEnabled = 1;
    stpPortTimersStop(record);
    machineVarsReset_f(instance, record);
    record->rapidVars.portEnabled = portEnabled_f(record);
    stprBdtRun(instance, record);
    stprPointToPointUpdate(instance, port);
}

void stprPortVarsRefresh(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stprPortRecordGet(instance, port, 0);
    if (record == nullptr)
        return;
    if (record->pathCostSetByUser == 0)
        stprPortPathCostSpeedUpdate(record, switchPortGetSpeedMbps(port), 0);
    // The edge and point-to-point settings are the user's configuration and
    // stay as stored; the machines take them up when rapid mode starts.
    record->rapidVars.adminPortEnabled = 1;
    machineVarsReset_f(instance, record);
}

uint32_t stprEnablePortCommon(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stprPortRecordGet(instance, port, 0);
    if (record == nullptr)
        return 0;
    stpRapidPortT &v = record->rapidVars;
    costsFromSpeed_f(record);
    v.adminPortEnabled = 1;
    v.portEnabled = portEnabled_f(record);
    v.rcvdBpdu = nullptr;
    v.rcvdBpduLength = 0;
    v.bdtState = STPR_STATE_NONE;
    stprBdtRun(instance, record);
    stprPointToPointUpdate(instance, port);
    stprPortStateSet(instance, port, STP_PORT_STATE_BLOCKING);
    const bool compatible = instance->rstpType == STP_RSTP_TYPE_COMPATIBLE;
    if (v.ppmState != STPR_STATE_NONE && ((compatible && v.sendRSTP != 0) || (!compatible && v.sendRSTP == 0)))
        stprMachinesRun(instance, port, STPR_BIT_PPM);
    return 1;
}

void stprEnablePort(stpInstanceT *instance, absPortNumT port)
{
    // The machines of a disabled instance have not started; enabling the
    // instance starts them on every port it holds.
    if (instance->status != STP_STATUS_ENABLED)
        return;
    if (stprEnablePortCommon(instance, port) == 0)
        return;
    stprMachinesRun(instance, port, STPR_BIT_PIM);
    utlTimerStart(&instance->ports[port]->rapidTickTimer);
}

void stprPortMachinesStart(stpInstanceT *instance, absPortNumT port, uint32_t start)
{
    if (start == 0) {
        stprMachinesRun(instance, STP_PORTS_MAX, STPR_BIT_PRS);
        return;
    }
    stpPortT *record = stprPortRecordGet(instance, port, 1);
    instance->rapid.begin = 1;
    stprMachinesRun(instance, port, STPR_BITS_PORT);
    utlTimerStart(&record->rapidTickTimer);
    instance->rapid.begin = 0;
}

void stprEnablePortByPortMap(stpInstanceT *instance, const switchPortMapT *ports)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        if (switchPortMapIsMember(ports, cursor) != 0 && stprEnablePortCommon(instance, cursor) != 0)
            stprPortMachinesStart(instance, cursor, 1);
    stprPortMachinesStart(instance, STP_PORTS_MAX, 0);
}

void stprDisablePort(stpInstanceT *instance, absPortNumT port, uint32_t byCommand)
{
    if (instance->status != STP_STATUS_ENABLED)
        return;
    stpPortT *record = stprPortRecordGet(instance, port, 1);
    if (byCommand != 0 || (record->disableReasons & STP_DISABLED_BY_COMMAND) != 0)
        record->rapidVars.adminPortEnabled = 0;
    record->rapidVars.portEnabled = 0;
    stprMachinesRun(instance, port, STPR_BIT_PIM);
    stprPortStateSet(instance, port, STP_PORT_STATE_STP_DISABLED);
    utlTimerStop(&record->rapidTickTimer);
}

void stprPortLinkStateChanged(stpInstanceT *instance, absPortNumT port, uint32_t up)
{
    if (instance->status != STP_STATUS_ENABLED)
        return;
    stpPortT *record = stprPortRecordGet(instance, port, 0);
    if (record == nullptr)
        return;
    if ((record->debugModes & STP_DEBUG_PROTOCOL) != 0)
        utlPrint(record->debugHandle, "stprPortLinkStateChanged: Port %u link %s\r\n", switchPortGetDisplayNum(port),
                 up != 0 ? " Up" : " Down");
    stprBdtRun(instance, record);
    stprPointToPointUpdate(instance, port);
    record->rapidVars.portEnabled = portEnabled_f(record);
    if (up != 0 && record->rapidVars.portEnabled != 0 && record->pathCostSetByUser == 0)
        stprPortPathCostSpeedUpdate(record, switchPortGetSpeedMbps(port), 0);
    stprMachinesRun(instance, port, STPR_BIT_PIM | STPR_BIT_PPM);
    if (up != 0 && stpStateOff(record->state))
        stprPortStateSet(instance, port, record->state);
}
