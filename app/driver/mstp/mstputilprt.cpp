// Port Role Transitions, per tree port: carries out the role role selection
// chose, blocking an alternate, backup or disabled port at once and moving
// a root, designated or master port to forwarding through the proposal and
// agreement handshake, or through the forward delay where no agreement
// comes; the recent-root and recent-backup timers keep a new root port from
// forming a loop with the old one.
#include "mstpmachint.h"
#include "mstptreeint.h"

namespace {

constexpr uint32_t STEP_LIMIT = 64;

// FwdDelay and HelloTime: the CIST bridge times serve every tree.
uint32_t fwdDelay_f()
{
    return mstpBridge_g.cist.bridgeTimes.forwardDelay;
}
uint32_t helloTime_f()
{
    return mstpBridge_g.cist.bridgeTimes.helloTime;
}

bool settled_f(const mstpTreePortVarsT &v)
{
    return v.selected != 0 && v.updtInfo == 0;
}

// allSynced: every port of the tree has taken its selected role and is
// synced; the root port (for a root or alternate port asking) or the port
// asking (for a designated or master port) need not be.
bool allSynced_f(const mstpTreeT *tree, const mstpTreePortT &self)
{
    const mstpTreePortVarsT &s = self.vars;
    if (s.role != s.selectedRole || !settled_f(s))
        return false;
    const bool downward = s.role == MSTP_ROLE_DESIGNATED || s.role == MSTP_ROLE_MASTER;
    bool all = true;
    mstpTreePortsEach(tree, [&](const mstpTreePortT &tp) {
        const mstpTreePortVarsT &v = tp.vars;
        if (!settled_f(v) || v.role != v.selectedRole) {
            all = false;
            return;
        }
        const bool excused = downward ? &tp == &self : v.role == MSTP_ROLE_ROOT;
        if (!excused && v.synced == 0)
            all = false;
    });
    return all;
}

// reRooted: this port still runs rrWhile and no other port of the tree does.
bool reRooted_f(const mstpTreeT *tree, const mstpTreePortT &self)
{
    if (self.vars.rrWhile == 0)
        return false;
    bool others = false;
    mstpTreePortsEach(tree, [&](const mstpTreePortT &tp) { others = others || (&tp != &self && tp.vars.rrWhile != 0); });
    return !others;
}

void newInfoSet_f(uint32_t treeId, mstpPortT *record)
{
    if (treeId == MSTP_CIST_ID)
        record->newInfo = 1;
    else
        record->newInfoMsti = 1;
}

// The forwarding and learning conditions of an active port (steps 7 and 8).
bool mayProceed_f(const mstpTreePortCtxT &c)
{
    const mstpTreePortVarsT &v = c.treePort->vars;
    if (v.fdWhile == 0)
        return true;
    switch (v.role) {
    case MSTP_ROLE_ROOT:
        return reRooted_f(c.tree, *c.treePort) && v.rbWhile == 0 && mstpForceVersionGet() >= MSTP_FORCE_RSTP;
    case MSTP_ROLE_DESIGNATED:
        return (v.agreed != 0 || c.record->operEdge != 0) && (v.rrWhile == 0 || v.reRoot == 0) && v.sync == 0;
    case MSTP_ROLE_MASTER:
        return allSynced_f(c.tree, *c.treePort);
    default:
        return false;
    }
}

uint32_t activeStep_f(const mstpTreePortCtxT &c)
{
    const mstpTreePortVarsT &v = c.treePort->vars;
    const bool edge = c.record->operEdge != 0;
    const bool root = v.role == MSTP_ROLE_ROOT;
    if (v.proposed != 0 && v.agree == 0)
        return MSTP_PRT_PROPOSED;
    if (v.rrWhile != fwdDelay_f() && root)
        return MSTP_PRT_ROOT;
    if (v.forward == 0 && v.agreed == 0 && v.proposing == 0 && !edge && v.role == MSTP_ROLE_DESIGNATED)
        return MSTP_PRT_PROPOSING;
    if ((v.proposed != 0 || v.agree == 0) && allSynced_f(c.tree, *c.treePort))
        return MSTP_PRT_AGREES;
    if ((v.learning == 0 && v.forwarding == 0 && v.synced == 0 && !root) || (v.agreed != 0 && v.synced == 0) ||
        (edge && v.synced == 0) || (v.sync != 0 && v.synced != 0))
        return MSTP_PRT_SYNCED;
    if (v.forward == 0 && v.reRoot == 0 && root)
        return MSTP_PRT_REROOT;
    if (mayProceed_f(c)) {
        if (v.learn != 0 && v.forward == 0)
            return MSTP_PRT_FORWARD;
        if (v.learn == 0)
            return MSTP_PRT_LEARN;
    }
    if ((v.learn != 0 || v.forward != 0) && !edge && !root &&
        ((v.sync != 0 && v.synced == 0) || (v.reRoot != 0 && v.rrWhile != 0)))
        return MSTP_PRT_LISTEN;
    if (v.reRoot != 0 && ((root && v.forward != 0) || v.rrWhile == 0))
        return MSTP_PRT_REROOTED;
    return MSTP_PRT_NONE;
}

// Role change, checked before each step: the port takes its selected role
// through Block Port or Active Port. Returns the entry's bits, or 0 with
// *entered false when the role stands.
uint32_t roleChange_f(uint32_t treeId, const mstpTreePortCtxT &c, bool *entered)
{
    const mstpTreePortVarsT &v = c.treePort->vars;
    *entered = false;
    if (v.prtState == MSTP_PRT_NONE || v.role == v.selectedRole || !settled_f(v))
        return 0;
    const uint32_t state = mstpRoleForwards(v.selectedRole) ? MSTP_PRT_ACTIVE_PORT : MSTP_PRT_BLOCK_PORT;
    const uint32_t bits = mstpPrtEnter(treeId, c.treePort->port, state);
    *entered = true;
    if (v.pstState == MSTP_PST_DISCARDING)
        mstpPortStateApply(treeId, c.treePort->port, mstpDiscardingState(v.role));
    return bits;
}

}  // namespace

uint32_t mstpPrtEnter(uint32_t treeId, absPortNumT port, uint32_t state)
{
    const mstpTreePortCtxT c = mstpTreePortCtxGet(treeId, port);
    if (c.tree == nullptr || mstpStateMachine(state) != MSTP_MACH_PRT || mstpStateIndex(state) == 0 ||
        mstpStateIndex(state) > MSTP_PRT_STATES)
        return 0;
    mstpTreePortVarsT &v = c.treePort->vars;
    v.prtState = state;
    mstpDebugStateLine(treeId, port, state);
    switch (state) {
    case MSTP_PRT_INIT_PORT:
        v.role = MSTP_ROLE_DISABLED;
        v.synced = 0;
        v.sync = 1;
        v.reRoot = 1;
        v.rrWhile = v.fdWhile = fwdDelay_f();
        v.rbWhile = 0;
        return MSTP_BIT_PTX | MSTP_BIT_TCM;
    case MSTP_PRT_BLOCK_PORT:
        v.role = v.selectedRole;
        v.learn = v.forward = 0;
        return MSTP_BIT_PTX | MSTP_BIT_PST | MSTP_BIT_TCM;
    case MSTP_PRT_BACKUP_PORT:
        v.rbWhile = 2 * helloTime_f();
        return 0;
    case MSTP_PRT_BLOCKED_PORT:
        v.fdWhile = fwdDelay_f();
        v.synced = 1;
        v.rrWhile = 0;
        v.sync = v.reRoot = 0;
        return MSTP_BIT_PTX;
    case MSTP_PRT_PROPOSED:
        mstpTreePortsEach(c.tree, [](mstpTreePortT &tp) { tp.vars.sync = 1; });
        v.proposed = 0;
        mstpMachinesRunAllPortsExcept(treeId, MSTP_BIT_PRT, port);
        return 0;
    case MSTP_PRT_PROPOSING:
        v.proposing = 1;
        newInfoSet_f(treeId, c.record);
        return MSTP_BIT_PTX;
    case MSTP_PRT_AGREES:
        v.proposed = 0;
        v.agree = 1;
        newInfoSet_f(treeId, c.record);
        return MSTP_BIT_PTX;
    case MSTP_PRT_SYNCED:
        if (v.role != MSTP_ROLE_ROOT)
            v.rrWhile = 0;
        v.synced = 1;
        v.sync = 0;
        return MSTP_BIT_PTX;
    case MSTP_PRT_REROOT:
        mstpTreePortsEach(c.tree, [](mstpTreePortT &tp) { tp.vars.reRoot = 1; });
        mstpMachinesRunAllPortsExcept(treeId, MSTP_BIT_PRT, port);
        return 0;
    case MSTP_PRT_FORWARD:
        v.forward = 1;
        v.fdWhile = 0;
        return MSTP_BIT_PST;
    case MSTP_PRT_LEARN:
        v.learn = 1;
        v.fdWhile = fwdDelay_f();
        return MSTP_BIT_PST;
    case MSTP_PRT_LISTEN:
        v.learn = v.forward = 0;
        v.fdWhile = fwdDelay_f();
        return MSTP_BIT_PST;
    case MSTP_PRT_REROOTED:
        v.reRoot = 0;
        return 0;
    case MSTP_PRT_ROOT:
        v.rrWhile = fwdDelay_f();
        return 0;
    case MSTP_PRT_ACTIVE_PORT:
        v.role = v.selectedRole;
        return MSTP_BIT_PTX | MSTP_BIT_TCM;
    default:
        return 0;
    }
}

uint32_t mstpPrtTransition(uint32_t treeId, absPortNumT port)
{
    const mstpTreePortCtxT c = mstpTreePortCtxGet(treeId, port);
    if (c.tree == nullptr || mstpBeginGet() != 0)
        return MSTP_PRT_NONE;
    const mstpTreePortVarsT &v = c.treePort->vars;
    const bool settled = settled_f(v);
    switch (v.prtState) {
    case MSTP_PRT_NONE:
        return MSTP_PRT_INIT_PORT;
    case MSTP_PRT_INIT_PORT:
        return MSTP_PRT_BLOCK_PORT;
    case MSTP_PRT_BLOCK_PORT:
        return settled && v.learning == 0 && v.forwarding == 0 ? MSTP_PRT_BLOCKED_PORT : MSTP_PRT_NONE;
    case MSTP_PRT_BACKUP_PORT:
        return MSTP_PRT_BLOCKED_PORT;
    case MSTP_PRT_BLOCKED_PORT:
        if (!settled)
            return MSTP_PRT_NONE;
        if (v.rbWhile != 2 * helloTime_f() && v.role == MSTP_ROLE_BACKUP)
            return MSTP_PRT_BACKUP_PORT;
        if (v.fdWhile != fwdDelay_f() || v.sync != 0 || v.reRoot != 0 || v.synced == 0)
            return MSTP_PRT_BLOCKED_PORT;
        return MSTP_PRT_NONE;
    case MSTP_PRT_ACTIVE_PORT:
        return settled ? activeStep_f(c) : MSTP_PRT_NONE;
    default:
        return MSTP_PRT_ACTIVE_PORT;
    }
}

uint32_t mstpPrtRun(uint32_t treeId, absPortNumT port)
{
    const mstpTreePortCtxT c = mstpTreePortCtxGet(treeId, port);
    if (c.tree == nullptr)
        return 0;
    if (mstpBeginGet() != 0)
        return mstpPrtEnter(treeId, port, MSTP_PRT_INIT_PORT);
    uint32_t bits = 0;
    for (uint32_t step = 0; step < STEP_LIMIT; ++step) {
        bool entered = false;
        bits |= roleChange_f(treeId, c, &entered);
        if (entered)
            continue;
        const uint32_t next = mstpPrtTransition(treeId, port);
        if (next == MSTP_PRT_NONE)
            break;
        bits |= mstpPrtEnter(treeId, port, next);
    }
    return bits;
}
