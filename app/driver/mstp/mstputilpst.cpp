// Port State Transition, per tree port, and the application of a tree
// port's state to the rest of the switch: the spanning-tree group of the
// tree in the switch chips (with LACP's hold of a port that does not
// collect yet at Learning), the tree's forwarding map and GARP.
#include "garp.h"
#include "lacp.h"
#include "mstpmachint.h"
#include "mstptreeint.h"
#include "stp.h"
#include "swiportop.h"

namespace {

bool forwards_f(uint32_t state)
{
    return state == MSTP_STATE_FORWARDING || state == MSTP_STATE_NON_MASTER;
}

// LACP holds a port it manages at Learning until the port collects.
bool lacpHolds_f(absPortNumT port, uint32_t state)
{
    if (!forwards_f(state) || lacpApiLacpEnabledGet() == 0)
        return false;
    const switchPortT *switchPort = switchPortGet(port);
    return switchPort != nullptr && lacpApiPortManagedByLacpGet(switchPort) != 0 &&
           lacpApiPortCollectingGet(port) == 0;
}

}  // namespace

uint32_t mstpPortStateApply(uint32_t treeId, absPortNumT port, uint32_t state)
{
    mstpTreeT *tree = mstpTreeGet(treeId);
    mstpTreePortT *tp = mstpTreePortCtxGet(treeId, port).treePort;
    char name[MSTP_TREE_NAME_SIZE];
    if (mstpEnabledGet() == 0 || tree == nullptr || tp == nullptr || tree->stpIndex == STP_INDEX_NONE ||
        mstpTreeNameGet(treeId, name) == 0)
        return 0;
    const uint32_t old = tp->vars.externalState;
    tp->vars.externalState = state;
    uint32_t passed = state;
    const bool held = lacpHolds_f(port, state);
    if (!(held && old == MSTP_STATE_LEARNING)) {
        if (held)
            passed = MSTP_STATE_LEARNING;
        if (forwards_f(old) && !forwards_f(passed))
            switchPortMapRemovePort(&tree->forwardingMap, port);
        else if (!forwards_f(old) && forwards_f(passed))
            switchPortMapAddPort(&tree->forwardingMap, port);
        switchPortSetStpState(port, tree->stpIndex, passed);
    }
    garpPortStpStatus(name, port, passed == MSTP_STATE_FORWARDING ? 1 : 0);
    return 1;
}

uint32_t mstpPstEnter(uint32_t treeId, absPortNumT port, uint32_t state)
{
    mstpTreePortT *tp = mstpTreePortCtxGet(treeId, port).treePort;
    if (tp == nullptr || mstpStateMachine(state) != MSTP_MACH_PST || mstpStateIndex(state) == 0 ||
        mstpStateIndex(state) > MSTP_PST_STATES)
        return 0;
    mstpTreePortVarsT &v = tp->vars;
    v.pstState = state;
    mstpDebugStateLine(treeId, port, state);
    switch (state) {
    case MSTP_PST_DISCARDING:
        mstpPortStateApply(treeId, port, mstpDiscardingState(v.role));
        v.learning = v.forwarding = 0;
        return MSTP_BIT_PRT;
    case MSTP_PST_LEARNING:
        mstpPortStateApply(treeId, port, MSTP_STATE_LEARNING);
        v.learning = 1;
        return MSTP_BIT_PRT;
    case MSTP_PST_FORWARDING:
        mstpPortStateApply(treeId, port, MSTP_STATE_FORWARDING);
        v.forwarding = 1;
        return MSTP_BIT_PRT;
    default:
        return 0;
    }
}

uint32_t mstpPstTransition(uint32_t treeId, absPortNumT port)
{
    const mstpTreePortT *tp = mstpTreePortCtxGet(treeId, port).treePort;
    if (tp == nullptr || mstpBeginGet() != 0)
        return MSTP_PST_NONE;
    const mstpTreePortVarsT &v = tp->vars;
    switch (v.pstState) {
    case MSTP_PST_NONE:
        return MSTP_PST_DISCARDING;
    case MSTP_PST_DISCARDING:
        return v.learn != 0 ? MSTP_PST_LEARNING : MSTP_PST_NONE;
    case MSTP_PST_LEARNING:
        if (v.forward != 0)
            return MSTP_PST_FORWARDING;
        return v.learn == 0 ? MSTP_PST_DISCARDING : MSTP_PST_NONE;
    case MSTP_PST_FORWARDING:
        return v.forward == 0 ? MSTP_PST_DISCARDING : MSTP_PST_NONE;
    default:
        return MSTP_PST_NONE;
    }
}

uint32_t mstpPstRun(uint32_t treeId, absPortNumT port)
{
    return mstpTreeMachineStep(treeId, port, MSTP_PST_DISCARDING, mstpPstEnter, mstpPstTransition);
}
