// ENABLE and DISABLE MSTP DEBUG: the debug blocks of chosen tree ports
// (modes, state-machine mask, output, timeout).
#include "mstpcmdint.h"
#include "mstpint.h"
#include "user.h"
#include "utltimer.h"

namespace {

constexpr uint32_t CONSOLE = 16;

struct debugChangeT {
    uint32_t modes;
    uint32_t mask;
    uint32_t output;
    uint32_t timeout;
};

using blockChangeT = void (*)(mstpDebugBlockT *block, const debugChangeT *change);

void enableBlock_f(mstpDebugBlockT *block, const debugChangeT *change)
{
    block->modes |= change->modes;
    block->mask |= change->mask;
    block->output = change->output;
    block->timeout = change->timeout;
    utlTimerStop(&block->timer);
    if (change->timeout != 0) {
        utlTimerTimeoutSet(&block->timer, change->timeout);
        utlTimerStart(&block->timer);
    }
}

// A running timer is left alone: it resets the block when it expires.
void disableBlock_f(mstpDebugBlockT *block, const debugChangeT *change)
{
    block->modes &= ~change->modes;
    if ((change->modes & MSTP_DEBUG_STATE) != 0)
        block->mask = 0;
    block->output = change->output;
    block->timeout = 0;
}

// The tree checks both commands share: MSTI given, and a tree that exists
// unless it is ALL or the CIST. The port map becomes every port when PORT
// was left out.
bool treeChecks_f(const cmdContextT *context, mstpCmdParamsT *params)
{
    if (!mstpCmdNeeds(context, params, MSTP_P_DEBUG_MSTI, "MSTI"))
        return false;
    const uint32_t tree = mstpCmdValue(params, MSTP_P_DEBUG_MSTI);
    if (tree != MSTP_CMD_ALL && tree != MSTP_CIST_ID && !mstpCmdMstiKnown(context, tree))
        return false;
    if (!mstpCmdGiven(params, MSTP_P_PORT)) {
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT port = 0;
        while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
            switchPortMapAddPort(&params->ports, port);
    }
    return true;
}

void treeApply_f(uint32_t tree, const switchPortMapT *ports, const debugChangeT *change, blockChangeT apply)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        mstpTreePortT *treePort = mstpTreePortGet(tree, port);
        if (treePort != nullptr && switchPortMapIsMember(ports, port) != 0)
            apply(&treePort->vars.debug, change);
    }
}

// The chosen tree, or for ALL the CIST first and then every MSTI.
void treesApply_f(const mstpCmdParamsT *params, const debugChangeT *change, blockChangeT apply)
{
    const uint32_t tree = mstpCmdValue(params, MSTP_P_DEBUG_MSTI);
    if (tree != MSTP_CMD_ALL) {
        treeApply_f(tree, &params->ports, change, apply);
        return;
    }
    treeApply_f(MSTP_CIST_ID, &params->ports, change, apply);
    uint32_t ids[MSTP_CMD_MSTIS];
    const uint32_t count = mstpCmdMstiIds(ids);
    for (uint32_t i = 0; i < count; ++i)
        treeApply_f(ids[i], &params->ports, change, apply);
}

}  // namespace

int32_t mstpCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    mstpCmdParamsT *params = mstpCmdParams(context);
    if (!mstpCmdNeeds(context, params, MSTP_P_DEBUG_MSTI, "MSTI"))
        return 0;
    const uint32_t modes = mstpCmdValue(params, MSTP_P_DEBUG);
    const bool state = (modes & MSTP_DEBUG_STATE) != 0;
    if (mstpCmdGiven(params, MSTP_P_STATEMACHINE) && !state)
        return mstpCmdError(context, MSTP_MSG_STATEMACHINE);
    if (!treeChecks_f(context, params))
        return 0;
    debugChangeT change{};
    change.modes = modes;
    if (mstpCmdGiven(params, MSTP_P_STATEMACHINE))
        change.mask = mstpCmdValue(params, MSTP_P_STATEMACHINE);
    else
        change.mask = state ? MSTP_DEBUG_MASK_ALL : 0;
    change.output = mstpCmdGiven(params, MSTP_P_OUTPUT) ? CONSOLE : mstpCmdOut(context);
    change.timeout = mstpCmdGiven(params, MSTP_P_TIMEOUT) ? mstpCmdValue(params, MSTP_P_TIMEOUT) : 0;
    treesApply_f(params, &change, enableBlock_f);
    return mstpCmdSuccess(context);
}

int32_t mstpCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    mstpCmdParamsT *params = mstpCmdParams(context);
    if (!treeChecks_f(context, params))
        return 0;
    debugChangeT change{};
    change.modes = mstpCmdValue(params, MSTP_P_DEBUG);
    change.output = mstpCmdOut(context);
    treesApply_f(params, &change, disableBlock_f);
    return mstpCmdSuccess(context);
}
