// Port Role Selection, per tree: runs the root and role computation when a
// port of the tree asks for it, hands the new roles to every port, lets the
// MSTIs follow the CIST, and reports a change of the bridge's root status.
#include "mstpmachint.h"
#include "mstptreeint.h"

namespace {

constexpr uint32_t STEP_LIMIT = 64;

// Forces one MSTI's role selection: port 0 asks for it, then PRS runs.
void mstiForce_f(uint32_t mstiId)
{
    if (mstpTreePortT *tp = mstpMstiPortGet(mstiId, 0); tp != nullptr) {
        tp->vars.reselect = 1;
        tp->vars.selected = 0;
    }
    mstpPrsRun(mstiId);
}

}  // namespace

uint32_t mstpPrsEnter(uint32_t treeId, uint32_t state)
{
    mstpTreeT *tree = mstpTreeGet(treeId);
    if (tree == nullptr || mstpStateMachine(state) != MSTP_MACH_PRS || mstpStateIndex(state) == 0 ||
        mstpStateIndex(state) > MSTP_PRS_STATES)
        return 0;
    tree->prsState = state;
    mstpTreePortsEach(tree, [&](mstpTreePortT &tp) { mstpDebugStateLine(treeId, tp.port, state); });
    switch (state) {
    case MSTP_PRS_INIT_BRIDGE:
        mstpTreePortsEach(tree, [](mstpTreePortT &tp) { tp.vars.selectedRole = MSTP_ROLE_DISABLED; });
        return MSTP_BIT_PRT;
    case MSTP_PRS_ROLE_SELECTION:
        mstpTreePortsEach(tree, [](mstpTreePortT &tp) { tp.vars.reselect = 0; });
        mstpRolesUpdate(treeId);
        mstpTreePortsEach(tree, [](mstpTreePortT &tp) { tp.vars.selected = 1; });
        return MSTP_BIT_PTX | MSTP_BIT_PIM | MSTP_BIT_PRT;
    default:
        return 0;
    }
}

uint32_t mstpPrsTransition(uint32_t treeId)
{
    const mstpTreeT *tree = mstpTreeGet(treeId);
    if (tree == nullptr || mstpBeginGet() != 0)
        return MSTP_PRS_NONE;
    switch (tree->prsState) {
    case MSTP_PRS_NONE:
        return MSTP_PRS_INIT_BRIDGE;
    case MSTP_PRS_INIT_BRIDGE:
        return MSTP_PRS_ROLE_SELECTION;
    case MSTP_PRS_ROLE_SELECTION: {
        bool reselect = false;
        mstpTreePortsEach(tree, [&](const mstpTreePortT &tp) { reselect = reselect || tp.vars.reselect != 0; });
        return reselect ? MSTP_PRS_ROLE_SELECTION : MSTP_PRS_NONE;
    }
    default:
        return MSTP_PRS_NONE;
    }
}

// The bits a selection returns are run here on every port of the tree, so
// the caller gets none back.
uint32_t mstpPrsRun(uint32_t treeId)
{
    if (mstpTreeGet(treeId) == nullptr)
        return 0;
    if (mstpBeginGet() != 0)
        return mstpPrsEnter(treeId, MSTP_PRS_INIT_BRIDGE);
    const uint32_t before = mstpRootStatusGet(treeId);
    uint32_t bits = 0;
    for (uint32_t step = 0; step < STEP_LIMIT; ++step) {
        const uint32_t next = mstpPrsTransition(treeId);
        if (next == MSTP_PRS_NONE)
            break;
        bits |= mstpPrsEnter(treeId, next);
    }
    // The change is told before the ports run: a selection they cause in
    // turn tells its own change after this one.
    const uint32_t after = mstpRootStatusGet(treeId);
    if (after != before) {
        mstpRootChangeLog(treeId, before, after);
        if (after == MSTP_ROOT_STATUS_ROOT || (treeId != MSTP_CIST_ID && after == MSTP_ROOT_STATUS_REGIONAL_ROOT))
            mstpTrapSend(MSTP_TRAP_NEW_ROOT, treeId, 0, 0);
    }
    if (bits != 0) {
        mstpMachinesRunAllPorts(treeId, bits);
        if (treeId == MSTP_CIST_ID)
            mstpPrsMstiAllForce();
    }
    return 0;
}

void mstpPrsMstiAllForce()
{
    uint32_t ids[MSTP_MSTI_MAX];
    const uint32_t count = mstpMstiIdsGet(ids);
    for (uint32_t n = 0; n < count; ++n)
        mstiForce_f(ids[n]);
}
