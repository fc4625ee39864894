// The MSTP port commands: SET MSTP CIST PORT and SET MSTP MSTI=n PORT,
// ENABLE and DISABLE MSTP on ports of the CIST, of an MSTI or of every
// tree, RESET MSTP COUNTER and ACTIVATE MSTP MIGRATIONCHECK.
#include "mstpcmdint.h"
#include "mstpint.h"
#include "mstpsvcint.h"
#include "user.h"

namespace {

constexpr uint32_t PORT_PRIORITY_MASK = 0xF0;

// The next port of the command's map, from a cursor starting at
// SWITCH_PORT_START; false after the last.
bool portNext_f(const mstpCmdParamsT *params, absPortNumT *cursor, absPortNumT *port)
{
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, cursor, port) != 0) {
        if (switchPortMapIsMember(&params->ports, *port) != 0)
            return true;
    }
    return false;
}

uint32_t reasonsOf_f(absPortNumT port)
{
    const mstpPortT *record = mstpPortGet(port);
    return record != nullptr ? record->disableReasons : 0;
}

// ENABLE MSTP CIST PORT and ENABLE MSTP MSTI=n PORT once the tree is known:
// no non-master trunk member, then the ports, then the notes.
int32_t treePortsEnable_f(cmdContextT *context, uint32_t tree)
{
    const mstpCmdParamsT *params = mstpCmdParams(context);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (portNext_f(params, &cursor, &port)) {
        if ((reasonsOf_f(port) & MSTP_REASON_NON_MASTER) != 0)
            return mstpCmdError(context, MSTP_MSG_NON_MASTER, switchPortGetDisplayNum(port));
    }
    mstpTreePortsEnable(tree, &params->ports);
    cursor = SWITCH_PORT_START;
    while (portNext_f(params, &cursor, &port)) {
        if ((reasonsOf_f(port) & MSTP_REASON_LINK_DOWN) != 0)
            mstpCmdInfo(context, MSTP_MSG_LINK_DOWN, switchPortGetDisplayNum(port));
    }
    if (mstpEnabledGet() == 0) {
        mstpCmdWarning(context, MSTP_CMSG_NOT_ENABLED, MSTP_MODULE_ID);
        return 0;
    }
    return mstpCmdSuccess(context);
}

// The MSTI and PORT checks of the MSTI forms of ENABLE and DISABLE.
bool mstiPortsChecks_f(const cmdContextT *context, const mstpCmdParamsT *params)
{
    return mstpCmdNeeds(context, params, MSTP_P_PORT, "PORT") &&
           mstpCmdMstiKnown(context, mstpCmdValue(params, MSTP_P_MSTI));
}

using portsOperationT = uint32_t (*)(uint32_t tree, const switchPortMapT *ports);

void everyMsti_f(const mstpCmdParamsT *params, portsOperationT operation)
{
    uint32_t ids[MSTP_CMD_MSTIS];
    const uint32_t count = mstpCmdMstiIds(ids);
    for (uint32_t i = 0; i < count; ++i)
        operation(ids[i], &params->ports);
}

}  // namespace

int32_t mstpCmdSetCistPort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!mstpCmdSupported(context))
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    const bool priorityGiven = mstpCmdGiven(params, MSTP_P_PRIORITY);
    const uint32_t priority =
        priorityGiven ? mstpCmdPriorityRound(context, mstpCmdValue(params, MSTP_P_PRIORITY), PORT_PRIORITY_MASK) : 0;
    if (!priorityGiven && !mstpCmdGiven(params, MSTP_P_PATHCOST) && !mstpCmdGiven(params, MSTP_P_EXTPATHCOST) &&
        !mstpCmdGiven(params, MSTP_P_EDGEPORT) && !mstpCmdGiven(params, MSTP_P_POINTTOPOINT)) {
        mstpCmdInfo(context, MSTP_CMSG_MISSING);
        return 0;
    }
    uint32_t level = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (portNext_f(params, &cursor, &port)) {
        const mstpTreePortT *treePort = mstpCistPortGet(port);
        const mstpPortT *record = mstpPortGet(port);
        if (treePort == nullptr || record == nullptr)
            continue;
        if (priorityGiven && priority != treePort->portPriority) {
            mstpTreePortPrioritySet(MSTP_CIST_ID, port, static_cast<uint8_t>(priority));
            level = MSTP_CHANGE_TREE;
        }
        const uint32_t internal = mstpCmdValue(params, MSTP_P_PATHCOST);
        if (mstpCmdGiven(params, MSTP_P_PATHCOST) && internal != treePort->internalPathCost) {
            mstpTreePortPathCostSet(MSTP_CIST_ID, port, internal, 1);
            level = MSTP_CHANGE_TREE;
        }
        const uint32_t external = mstpCmdValue(params, MSTP_P_EXTPATHCOST);
        if (mstpCmdGiven(params, MSTP_P_EXTPATHCOST) && external != treePort->externalPathCost) {
            mstpCistPortExtPathCostSet(port, external, 1);
            level = MSTP_CHANGE_TREE;
        }
        const uint32_t edge = mstpCmdValue(params, MSTP_P_EDGEPORT);
        if (mstpCmdGiven(params, MSTP_P_EDGEPORT) && edge != record->adminEdge)
            mstpPortAdminEdgeSet(port, edge);
        const uint32_t p2p = mstpCmdValue(params, MSTP_P_POINTTOPOINT);
        if (mstpCmdGiven(params, MSTP_P_POINTTOPOINT) && p2p != record->adminPointToPointMAC) {
            mstpPortAdminP2PSet(port, p2p);
            mstpPortOperP2PUpdate(port);
        }
    }
    mstpCmdChangeApply(level, MSTP_CIST_ID);
    return mstpCmdSuccess(context);
}

int32_t mstpCmdSetMstiPort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    const uint32_t mstiId = mstpCmdValue(params, MSTP_P_MSTI);
    if (!mstpCmdMstiKnown(context, mstiId))
        return 0;
    const bool priorityGiven = mstpCmdGiven(params, MSTP_P_PRIORITY);
    const uint32_t priority =
        priorityGiven ? mstpCmdPriorityRound(context, mstpCmdValue(params, MSTP_P_PRIORITY), PORT_PRIORITY_MASK) : 0;
    const bool costGiven = mstpCmdGiven(params, MSTP_P_PATHCOST);
    const uint32_t cost = mstpCmdValue(params, MSTP_P_PATHCOST);
    uint32_t level = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (portNext_f(params, &cursor, &port)) {
        const mstpTreePortT *treePort = mstpMstiPortGet(mstiId, port);
        if (treePort == nullptr)
            continue;
        if (priorityGiven && priority != treePort->portPriority) {
            mstpTreePortPrioritySet(mstiId, port, static_cast<uint8_t>(priority));
            level = MSTP_CHANGE_TREE;
        }
        // DEFAULT (0) hands a user-set cost back to the speed's default.
        const bool userSet = (treePort->pathCostFlags & MSTP_COST_INTERNAL_USER) != 0;
        if (costGiven && (cost == 0 ? userSet : cost != treePort->internalPathCost)) {
            mstpTreePortPathCostSet(mstiId, port, cost, 1);
            level = MSTP_CHANGE_TREE;
        }
    }
    mstpCmdChangeApply(level, mstiId);
    return mstpCmdSuccess(context);
}

int32_t mstpCmdEnableCistPort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return treePortsEnable_f(context, MSTP_CIST_ID);
}

int32_t mstpCmdEnableMstiPort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (!mstiPortsChecks_f(context, params))
        return 0;
    return treePortsEnable_f(context, mstpCmdValue(params, MSTP_P_MSTI));
}

int32_t mstpCmdEnablePort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (!mstpCmdNeeds(context, params, MSTP_P_PORT, "PORT"))
        return 0;
    everyMsti_f(params, mstpTreePortsEnable);
    mstpTreePortsEnable(MSTP_CIST_ID, &params->ports);
    return mstpCmdSuccess(context);
}

int32_t mstpCmdDisableCistPort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    mstpTreePortsDisable(MSTP_CIST_ID, &mstpCmdParams(context)->ports);
    return mstpCmdSuccess(context);
}

int32_t mstpCmdDisableMstiPort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (!mstiPortsChecks_f(context, params))
        return 0;
    mstpTreePortsDisable(mstpCmdValue(params, MSTP_P_MSTI), &params->ports);
    return mstpCmdSuccess(context);
}

int32_t mstpCmdDisablePort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (!mstpCmdNeeds(context, params, MSTP_P_PORT, "PORT"))
        return 0;
    mstpTreePortsDisable(MSTP_CIST_ID, &params->ports);
    everyMsti_f(params, mstpTreePortsDisable);
    return mstpCmdSuccess(context);
}

int32_t mstpCmdResetCounter(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (!mstpCmdNeedsCommon(context, params, MSTP_P_PORT, "PORT"))
        return 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (portNext_f(params, &cursor, &port))
        mstpPortCountersReset(port);
    return mstpCmdSuccess(context);
}

int32_t mstpCmdMigrationCheck(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (mstpForceVersionGet() == MSTP_FORCE_STP)
        mstpCmdWarning(context, MSTP_MSG_PROTOCOL, "STP");
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (portNext_f(params, &cursor, &port))
        mstpPortMigrationCheck(port);
    return mstpCmdSuccess(context);
}
