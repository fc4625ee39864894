// The initialisers of the records: the start-up, MSTI creation and the
// defaults load bring each record to its first values through these.
#include <cstring>

#include "mono.h"
#include "mstpint.h"
#include "mstpmachint.h"
#include "switrunk.h"
#include "utlsprint.h"

namespace {

void bridgeIdMake_f(mstpBridgeIdT *id, uint16_t priority)
{
    mstpPut16(id->priority, priority);
    std::memcpy(id->mac, switchGetMacAddress(), sizeof(id->mac));
}

// Clears a tree port but for its debug block's timer, which stays
// initialised (and stopped) on its queue.
void treePortClear_f(mstpTreePortT *treePort, absPortNumT port)
{
    mstpDebugBlockReset(&treePort->vars.debug);
    const utlTimerT timer = treePort->vars.debug.timer;
    std::memset(treePort, 0, sizeof(*treePort));
    treePort->vars.debug.timer = timer;
    mstpDebugBlockReset(&treePort->vars.debug);
    treePort->port = port;
    treePort->portPriority = MSTP_DEFAULT_PORT_PRIORITY;
}

uint32_t speedCost_f(absPortNumT port)
{
    return mstpPathCostBySpeed(switchPortGetSpeedMbps(port));
}

void treeRootFromBridge_f(mstpTreeT *tree)
{
    tree->prsState = MSTP_PRS_NONE;
    tree->rootPortId = MSTP_ROOT_PORT_NONE;
    tree->rootPriority = tree->bridgePriority;
    tree->rootTimes = tree->bridgeTimes;
    tree->topologyChange = mstpTopologyChangeT{};
    switchPortMapClear(&tree->forwardingMap);
}

}  // namespace

uint32_t mstpPortRecordInit(mstpPortT *record, absPortNumT port)
{
    if (record->portTimer.tag != 0)
        utlTimerStop(&record->portTimer);
    if (record->pendingBpdu != nullptr)
        monoAppBufferChainFree(record->pendingBpdu);
    std::memset(record, 0, sizeof(*record));
    record->prxState = MSTP_PRX_NONE;
    record->ppmState = MSTP_PPM_NONE;
    record->ptxState = MSTP_PTX_NONE;
    record->bdtState = MSTP_BDT_NONE;
    record->port = port;
    utlTimerInitInQueue(&record->portTimer, &mstpTimerQueue_g, mstpPtmTick, port);
    utlTimerTimeoutSet(&record->portTimer, 1);
    if (switchPortIsLinkUp(port) == 0)
        record->disableReasons |= MSTP_REASON_LINK_DOWN;
    absPortNumT master = 0;
    if (switchPortGetTrunkMasterPort(port, &master) != 0 && master != port)
        record->disableReasons |= MSTP_REASON_NON_MASTER;
    record->portEnabled = record->disableReasons == 0 ? 1 : 0;
    record->adminPointToPointMAC = MSTP_P2P_AUTO;
    record->sendRSTP = 1;
    return 1;
}

uint32_t mstpTreePortVarsInit(mstpTreePortVarsT *vars, const mstpPortT *record)
{
    mstpDebugBlockReset(&vars->debug);
    const mstpDebugBlockT debug = vars->debug;
    const uint16_t portId = vars->portId;
    std::memset(vars, 0, sizeof(*vars));
    vars->debug = debug;
    vars->portId = portId;
    vars->pimState = MSTP_PIM_NONE;
    vars->prtState = MSTP_PRT_NONE;
    vars->pstState = MSTP_PST_NONE;
    vars->tcmState = MSTP_TCM_NONE;
    vars->externalState = MSTP_STATE_BLOCKING;
    vars->infoIs = MSTP_INFO_DISABLED;
    vars->rcvdInfo = MSTP_RCVD_OTHER;
    vars->staticMember = 1;
    vars->portEnabled = record->portEnabled;
    vars->disableReasons = record->disableReasons;
    return 1;
}

uint32_t mstpCistPortInit(mstpTreePortT *treePort, absPortNumT port)
{
    const mstpPortT *record = mstpPortGet(port);
    if (record == nullptr)
        return 0;
    treePortClear_f(treePort, port);
    treePort->externalPathCost = speedCost_f(port);
    treePort->internalPathCost = treePort->externalPathCost;
    mstpTreePortVarsInit(&treePort->vars, record);
    treePort->vars.portId = mstpPortIdMake(treePort->portPriority, port);
    return 1;
}

uint32_t mstpMstiPortInit(mstpTreeT *msti, mstpTreePortT *treePort, absPortNumT port)
{
    const mstpPortT *record = mstpPortGet(port);
    if (msti == nullptr || record == nullptr)
        return 0;
    if (treePort->vars.debug.timer.tag == 0)
        mstpDebugTimerInit(&treePort->vars.debug);
    treePortClear_f(treePort, port);
    treePort->internalPathCost = speedCost_f(port);
    mstpTreePortVarsInit(&treePort->vars, record);
    treePort->vars.portId = mstpPortIdMake(treePort->portPriority, port);
    return 1;
}

uint32_t mstpCistInit()
{
    mstpTreeT *cist = &mstpBridge_g.cist;
    bridgeIdMake_f(&cist->bridgeId, MSTP_DEFAULT_BRIDGE_PRIORITY);
    cist->bridgePriority = mstpPriorityVectorT{};
    cist->bridgePriority.rootId = cist->bridgeId;
    cist->bridgePriority.regionalRootId = cist->bridgeId;
    cist->bridgePriority.designatedBridgeId = cist->bridgeId;
    cist->bridgeTimes = mstpTimesT{MSTP_DEFAULT_MESSAGE_AGE, MSTP_DEFAULT_MAX_AGE, MSTP_DEFAULT_FORWARD_DELAY,
                                   MSTP_DEFAULT_HELLO_TIME, MSTP_DEFAULT_MAX_HOPS};
    treeRootFromBridge_f(cist);
    return 1;
}

uint32_t mstpMstiInit(mstpTreeT *msti)
{
    if (msti == nullptr)
        return 0;
    bridgeIdMake_f(&msti->bridgeId, MSTP_DEFAULT_BRIDGE_PRIORITY);
    msti->bridgePriority = mstpPriorityVectorT{};
    msti->bridgePriority.regionalRootId = msti->bridgeId;
    msti->bridgePriority.designatedBridgeId = msti->bridgeId;
    // The remaining hops follow the configured max hops, as the setter
    // keeps them for every MSTI that exists.
    msti->bridgeTimes = mstpTimesT{};
    msti->bridgeTimes.remainingHops = mstpBridge_g.cist.bridgeTimes.remainingHops;
    treeRootFromBridge_f(msti);
    return 1;
}

uint32_t mstpConfigIdInit()
{
    mstpConfigIdT *id = &mstpBridge_g.configId;
    std::memset(id, 0, sizeof(*id));
    char name[MSTP_CONFIG_NAME_SIZE + 1];
    utlSprint(name, "%E", switchGetMacAddress());
    std::memcpy(id->name, name, std::strlen(name));
    return 1;
}
