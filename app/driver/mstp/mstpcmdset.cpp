// SET MSTP: the bridge settings (configuration identifier, protocol
// version, times, hops) and the bridge priorities of the CIST and MSTIs.
#include <cstring>

#include "mstpcmdint.h"
#include "mstpint.h"
#include "mstpsvcint.h"
#include "user.h"

namespace {

constexpr uint32_t BRIDGE_PRIORITY_MASK = 0xF000;
constexpr uint32_t CRITERION_SIZE = 32;

uint32_t givenOr_f(const mstpCmdParamsT *params, uint32_t id, uint32_t current)
{
    return mstpCmdGiven(params, id) ? mstpCmdValue(params, id) : current;
}

// A given value that differs from the current one.
bool changed_f(const mstpCmdParamsT *params, uint32_t id, uint32_t current)
{
    return mstpCmdGiven(params, id) && mstpCmdValue(params, id) != current;
}

// The times the command would leave, checked before anything changes.
bool timesAccepted_f(const cmdContextT *context, const mstpCmdParamsT *params, const mstpTimesT *current)
{
    if (!mstpCmdGiven(params, MSTP_P_FORWARDDELAY) && !mstpCmdGiven(params, MSTP_P_HELLOTIME) &&
        !mstpCmdGiven(params, MSTP_P_MAXAGE))
        return true;
    mstpTimesT times = *current;
    times.forwardDelay = static_cast<uint16_t>(givenOr_f(params, MSTP_P_FORWARDDELAY, current->forwardDelay));
    times.helloTime = static_cast<uint16_t>(givenOr_f(params, MSTP_P_HELLOTIME, current->helloTime));
    times.maxAge = static_cast<uint16_t>(givenOr_f(params, MSTP_P_MAXAGE, current->maxAge));
    char criterion[CRITERION_SIZE] = {};
    if (mstpTimesCheck(&times, criterion, sizeof criterion) != 0)
        return true;
    mstpCmdInfo(context, MSTP_MSG_CRITERION, criterion);
    return false;
}

bool nameAccepted_f(const cmdContextT *context, const mstpCmdParamsT *params)
{
    if (!mstpCmdGiven(params, MSTP_P_CONFIGNAME) || mstpConfigNameCheck(params->name) != 0)
        return true;
    mstpCmdInfo(context, MSTP_MSG_CONFIG_NAME, params->name);
    return false;
}

// The stored name (NUL-padded) against the typed one. Names that differ
// only in letter case are different regions on the wire, so the case
// counts: a name typed in another case is stored.
bool nameChanged_f(const mstpCmdParamsT *params)
{
    if (!mstpCmdGiven(params, MSTP_P_CONFIGNAME))
        return false;
    char typed[MSTP_CONFIG_NAME_SIZE] = {};
    std::memcpy(typed, params->name, std::strlen(params->name));
    return std::memcmp(typed, mstpConfigIdGet()->name, MSTP_CONFIG_NAME_SIZE) != 0;
}

uint32_t bridgePriorityGet_f(uint32_t tree)
{
    const mstpBridgeIdT *id = mstpTreeBridgeIdGet(tree);
    return id != nullptr ? (mstpGet16(id->priority) & BRIDGE_PRIORITY_MASK) : 0;
}

// SET MSTP CIST PRIORITY and SET MSTP MSTI=n PRIORITY once the tree is known.
int32_t priorityApply_f(cmdContextT *context, uint32_t tree)
{
    const mstpCmdParamsT *params = mstpCmdParams(context);
    const uint32_t priority =
        mstpCmdPriorityRound(context, mstpCmdValue(params, MSTP_P_PRIORITY), BRIDGE_PRIORITY_MASK);
    if (priority != bridgePriorityGet_f(tree)) {
        mstpTreeBridgePrioritySet(tree, static_cast<uint16_t>(priority));
        mstpCmdChangeApply(MSTP_CHANGE_TREE, tree);
    }
    return mstpCmdSuccess(context);
}

}  // namespace

int32_t mstpCmdSetCistPriority(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!mstpCmdSupported(context))
        return 0;
    return priorityApply_f(context, MSTP_CIST_ID);
}

int32_t mstpCmdSetMstiPriority(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t mstiId = mstpCmdValue(mstpCmdParams(context), MSTP_P_MSTI);
    if (!mstpCmdMstiKnown(context, mstiId))
        return 0;
    return priorityApply_f(context, mstiId);
}

int32_t mstpCmdSetBridge(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!mstpCmdSupported(context))
        return 0;
    const mstpCmdParamsT *params = mstpCmdParams(context);
    const mstpTimesT current = *mstpCistTimesGet();
    if (!timesAccepted_f(context, params, &current) || !nameAccepted_f(context, params))
        return 0;
    uint32_t level = 0;
    const auto raise = [&level](uint32_t to) { level = level > to ? level : to; };
    if (nameChanged_f(params)) {
        mstpConfigNameSet(params->name);
        raise(MSTP_CHANGE_RESTART);
    }
    if (changed_f(params, MSTP_P_REVISIONLEVEL, mstpGet16(mstpConfigIdGet()->revisionLevel))) {
        mstpRevisionLevelSet(static_cast<uint16_t>(mstpCmdValue(params, MSTP_P_REVISIONLEVEL)));
        raise(MSTP_CHANGE_RESTART);
    }
    if (changed_f(params, MSTP_P_PROTOCOLVERSION, mstpForceVersionGet())) {
        mstpForceVersionSet(mstpCmdValue(params, MSTP_P_PROTOCOLVERSION));
        raise(MSTP_CHANGE_RESTART);
    }
    if (changed_f(params, MSTP_P_STATICVLANS, mstpStaticVlansGet())) {
        mstpStaticVlansSet(mstpCmdValue(params, MSTP_P_STATICVLANS));
        raise(MSTP_CHANGE_ALL_TREES);
    }
    if (changed_f(params, MSTP_P_HELLOTIME, current.helloTime)) {
        mstpHelloTimeSet(static_cast<uint16_t>(mstpCmdValue(params, MSTP_P_HELLOTIME)));
        raise(MSTP_CHANGE_ALL_TREES);
    }
    if (changed_f(params, MSTP_P_FORWARDDELAY, current.forwardDelay)) {
        mstpForwardDelaySet(static_cast<uint16_t>(mstpCmdValue(params, MSTP_P_FORWARDDELAY)));
        raise(MSTP_CHANGE_ALL_TREES);
    }
    if (changed_f(params, MSTP_P_MAXAGE, current.maxAge)) {
        mstpMaxAgeSet(static_cast<uint16_t>(mstpCmdValue(params, MSTP_P_MAXAGE)));
        raise(MSTP_CHANGE_ALL_TREES);
    }
    if (changed_f(params, MSTP_P_MAXHOPS, current.remainingHops)) {
        mstpMaxHopsSet(static_cast<uint16_t>(mstpCmdValue(params, MSTP_P_MAXHOPS)));
        raise(MSTP_CHANGE_ALL_TREES);
    }
    mstpCmdChangeApply(level, MSTP_TREE_ALL);
    return mstpCmdSuccess(context);
}
