// The port operations of the configuration model: enabling and disabling
// ports per tree, the port-wide disable reasons, priorities, path costs,
// edge and point-to-point settings, the migration check and the counters.
#include "mstpint.h"
#include "mstpmachint.h"

namespace {

constexpr uint8_t PORT_PRIORITY_MASK = 0xF0;
constexpr uint32_t DUPLEX_FULL = 2;

void reasonsApply_f(uint32_t *reasons, uint32_t *portEnabled, uint32_t clear, uint32_t bits)
{
    if (clear == 0) {
        *reasons |= bits;
        *portEnabled = 0;
    } else {
        *reasons &= ~bits;
        *portEnabled = *reasons == 0 ? 1 : 0;
    }
}

// The user's reason on the tree ports of the map, then PIM for each while enabled.
uint32_t treePortsReason_f(uint32_t tree, const switchPortMapT *ports, uint32_t clear)
{
    if (mstpTreeGet(tree) == nullptr || ports == nullptr)
        return 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(ports, port) == 0)
            continue;
        mstpTreePortVarsT *vars = mstpTreePortVarsGet(tree, port);
        if (vars == nullptr)
            continue;
        reasonsApply_f(&vars->disableReasons, &vars->portEnabled, clear, MSTP_REASON_USER);
        if (mstpBridge_g.enabled != 0)
            mstpMachinesRun(tree, port, MSTP_BIT_PIM);
    }
    return 1;
}

}  // namespace

uint32_t mstpTreePortsEnable(uint32_t tree, const switchPortMapT *ports)
{
    return treePortsReason_f(tree, ports, 1);
}

uint32_t mstpTreePortsDisable(uint32_t tree, const switchPortMapT *ports)
{
    return treePortsReason_f(tree, ports, 0);
}

uint32_t mstpPortReasonSet(absPortNumT port, uint32_t clear, uint32_t reasons)
{
    mstpPortT *record = mstpPortGet(port);
    if (record == nullptr)
        return 0;
    reasonsApply_f(&record->disableReasons, &record->portEnabled, clear, reasons);
    if (mstpTreePortVarsT *cist = mstpTreePortVarsGet(MSTP_CIST_ID, port); cist != nullptr)
        reasonsApply_f(&cist->disableReasons, &cist->portEnabled, clear, reasons);
    for (mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti)) {
        if (mstpTreePortT *treePort = msti->ports[port]; treePort != nullptr)
            reasonsApply_f(&treePort->vars.disableReasons, &treePort->vars.portEnabled, clear, reasons);
    }
    return 1;
}

uint32_t mstpTreePortPrioritySet(uint32_t tree, absPortNumT port, uint8_t priority)
{
    mstpTreePortT *treePort = mstpTreePortGet(tree, port);
    if (treePort == nullptr)
        return 0;
    treePort->portPriority = static_cast<uint8_t>(priority & PORT_PRIORITY_MASK);
    treePort->vars.portId = mstpPortIdMake(treePort->portPriority, port);
    return 1;
}

uint32_t mstpTreePortPathCostSet(uint32_t tree, absPortNumT port, uint32_t cost, uint32_t user)
{
    mstpTreePortT *treePort = mstpTreePortGet(tree, port);
    if (treePort == nullptr)
        return 0;
    if (cost == 0) {
        treePort->pathCostFlags &= ~MSTP_COST_INTERNAL_USER;
        return mstpPortPathCostDefaultsApply(tree, port);
    }
    treePort->internalPathCost = cost;
    if (user != 0)
        treePort->pathCostFlags |= MSTP_COST_INTERNAL_USER;
    return 1;
}

uint32_t mstpCistPortExtPathCostSet(absPortNumT port, uint32_t cost, uint32_t user)
{
    mstpTreePortT *treePort = mstpCistPortGet(port);
    if (treePort == nullptr)
        return 0;
    if (cost == 0) {
        treePort->pathCostFlags &= ~MSTP_COST_EXTERNAL_USER;
        return mstpPortPathCostDefaultsApply(MSTP_CIST_ID, port);
    }
    treePort->externalPathCost = cost;
    if (user != 0)
        treePort->pathCostFlags |= MSTP_COST_EXTERNAL_USER;
    return 1;
}

uint32_t mstpPortPathCostDefaultsApply(uint32_t tree, absPortNumT port)
{
    mstpTreePortT *treePort = mstpTreePortGet(tree, port);
    if (treePort == nullptr)
        return 0;
    const uint32_t cost = mstpPathCostBySpeed(switchPortGetSpeedMbps(port));
    if ((treePort->pathCostFlags & MSTP_COST_INTERNAL_USER) == 0)
        treePort->internalPathCost = cost;
    if (tree == MSTP_CIST_ID && (treePort->pathCostFlags & MSTP_COST_EXTERNAL_USER) == 0)
        treePort->externalPathCost = cost;
    return 1;
}

uint32_t mstpPortAdminEdgeSet(absPortNumT port, uint32_t value)
{
    mstpPortT *record = mstpPortGet(port);
    if (record == nullptr)
        return 0;
    record->adminEdge = value != 0 ? 1 : 0;
    record->bdtState = MSTP_BDT_NONE;
    mstpBdtRun(port);
    return 1;
}

uint32_t mstpPortAdminP2PSet(absPortNumT port, uint32_t value)
{
    mstpPortT *record = mstpPortGet(port);
    if (record == nullptr || value > MSTP_P2P_AUTO)
        return 0;
    record->adminPointToPointMAC = value;
    return 1;
}

uint32_t mstpPortOperP2PUpdate(absPortNumT port)
{
    mstpPortT *record = mstpPortGet(port);
    if (record == nullptr)
        return 0;
    switch (record->adminPointToPointMAC) {
    case MSTP_P2P_FALSE:
        record->operPointToPointMAC = 0;
        break;
    case MSTP_P2P_TRUE:
        record->operPointToPointMAC = 1;
        break;
    default:
        record->operPointToPointMAC =
            switchPortInTrunk(port) != 0 || switchPortGetDuplex(port) == DUPLEX_FULL ? 1 : 0;
        break;
    }
    return 1;
}

uint32_t mstpPortMigrationCheck(absPortNumT port)
{
    mstpPortT *record = mstpPortGet(port);
    if (record == nullptr || mstpBridge_g.enabled == 0)
        return 0;
    record->mcheck = 1;
    mstpMachinesRun(MSTP_CIST_ID, port, MSTP_BIT_PPM);
    return 1;
}

uint32_t mstpPortCountersReset(absPortNumT port)
{
    mstpPortT *record = mstpPortGet(port);
    if (record == nullptr)
        return 0;
    for (uint32_t &counter : record->counters)
        counter = 0;
    return 1;
}

uint32_t mstpPortCounterIncrement(absPortNumT port, uint32_t index)
{
    mstpPortT *record = mstpPortGet(port);
    if (record == nullptr || index >= MSTP_COUNTERS)
        return 0;
    ++record->counters[index];
    return 1;
}

uint32_t mstpPortCounterGet(absPortNumT port, uint32_t index)
{
    const mstpPortT *record = mstpPortGet(port);
    if (record == nullptr || index >= MSTP_COUNTERS)
        return 0;
    return record->counters[index];
}
