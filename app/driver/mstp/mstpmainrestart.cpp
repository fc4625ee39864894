// Starting, stopping and restarting the machines through BEGIN, forcing
// role selection, and the parameter-change requests of the configuration
// model.
#include "mstpint.h"
#include "mstpmachint.h"
#include "mstpsvcint.h"

namespace {

// PRS of the tree, then what it asks of the tree's ports.
void prsRun_f(uint32_t tree)
{
    const uint32_t bits = mstpPrsRun(tree) & ~MSTP_BIT_PRS;
    if (bits != 0 && mstpBeginGet() == 0)
        mstpMachinesRunAllPorts(tree, bits);
}

// One tree's walk: its ports' machines with the role-selection gate
// closed, then its role selection (without BEGIN, the gates are the
// caller's).
void treeWalk_f(uint32_t tree, uint32_t bits, bool begin)
{
    if (!begin)
        mstpRoleSelectionGateSet(0);
    mstpMachinesRunAllPorts(tree, bits);
    if (!begin)
        mstpRoleSelectionGateSet(1);
    prsRun_f(tree);
}

// Reselect set and selected cleared on the tree's first port, so that its
// role selection computes every role again.
void reselectMark_f(uint32_t tree)
{
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        if (!mstpPortValid(port) || mstpTreePortVarsGet(tree, port) == nullptr)
            continue;
        mstpTreePortVarSet(tree, port, MSTP_VAR_RESELECT, 1);
        mstpTreePortVarSet(tree, port, MSTP_VAR_SELECTED, 0);
        return;
    }
}

uint32_t nonMastersToForwarding_f()
{
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        const mstpPortT *record = mstpPortGet(port);
        if (record != nullptr && (record->disableReasons & MSTP_REASON_NON_MASTER) != 0)
            mstpPortStateAllTreesApply(port, MSTP_STATE_NON_MASTER);
    }
    return 1;
}

}  // namespace

uint32_t mstpRunSequence()
{
    const bool begin = mstpBeginGet() != 0;
    if (!begin)
        mstpTransmitGateSet(0);
    uint32_t ids[MSTP_MSTI_MAX + 1];
    const uint32_t count = mstpTreeIdsCollect(ids);
    for (uint32_t n = 0; n < count; ++n)
        treeWalk_f(ids[n], ids[n] == MSTP_CIST_ID ? MSTP_BITS_CIST_ALL : MSTP_BITS_MSTI_ALL, begin);
    if (!begin)
        mstpTransmitGateSet(1);
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port)
        if (mstpPortValid(port))
            mstpMachinesRun(MSTP_CIST_ID, port, MSTP_BIT_PTX);
    return 1;
}

uint32_t mstpPortTimersStart()
{
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        mstpPortT *record = mstpPortGet(port);
        if (record != nullptr)
            utlTimerStart(&record->portTimer);
    }
    return 1;
}

uint32_t mstpPortTimersStop()
{
    for (absPortNumT port = 0; port < MSTP_PORTS_MAX; ++port) {
        mstpPortT *record = mstpPortGet(port);
        if (record != nullptr)
            utlTimerStop(&record->portTimer);
    }
    return 1;
}

uint32_t mstpMachinesStop()
{
    mstpPortTimersStop();
    mstpBeginSet(1);
    return mstpRunSequence();
}

uint32_t mstpRestart()
{
    mstpBeginSet(1);
    mstpRunSequence();
    mstpBdtRestartAll();
    nonMastersToForwarding_f();
    mstpBeginSet(0);
    mstpRunSequence();
    return mstpPortTimersStart();
}

uint32_t mstpStopRestart()
{
    mstpPortTimersStop();
    return mstpRestart();
}

uint32_t mstpTreeReselect(uint32_t tree)
{
    if (mstpTreeGet(tree) == nullptr)
        return 0;
    reselectMark_f(tree);
    if (mstpRoleSelectionGateGet() != 0)
        prsRun_f(tree);
    return 1;
}

uint32_t mstpAllTreesReselect()
{
    uint32_t ids[MSTP_MSTI_MAX + 1];
    const uint32_t count = mstpTreeIdsCollect(ids);
    for (uint32_t n = 0; n < count; ++n)
        reselectMark_f(ids[n]);
    if (mstpRoleSelectionGateGet() == 0)
        return 1;
    for (uint32_t n = 0; n < count; ++n)
        prsRun_f(ids[n]);
    return 1;
}

uint32_t mstpChangeRequest(uint32_t type, uint32_t tree)
{
    if (mstpEnabledGet() == 0)
        return 1;
    switch (type) {
    case MSTP_CHANGE_TREE:
        return tree == MSTP_TREE_ALL ? mstpAllTreesReselect() : mstpTreeReselect(tree);
    case MSTP_CHANGE_ALL_TREES:
        return mstpAllTreesReselect();
    case MSTP_CHANGE_RESTART:
        mstpPortTimersStop();
        mstpAllTreesStateApply(MSTP_STATE_NON_MASTER);
        return mstpRestart();
    default:
        return 1;
    }
}
