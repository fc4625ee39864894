// Port Role Transitions: moves a port to the role role selection gave it,
// through the agreement handshake and the forward-delay timers that keep a
// new role from forming a loop.
#include "stpdebug.h"
#include "stpint.h"
#include "stprint.h"

namespace {

constexpr const char STEM[] = "stprprstrans";

bool isRole_f(const stpRapidPortT &v, uint32_t role)
{
    return v.role == role;
}

// The forward delay in use (from the root) and the bridge's own.
uint32_t fwdDelay_f(const stpInstanceT *instance)
{
    return instance->rapid.rootTimes.forwardDelay;
}
uint32_t bridgeFwdDelay_f(const stpInstanceT *instance)
{
    return instance->rapidBridgeTimes.forwardDelay;
}

uint32_t blockStep_f(const stpInstanceT *instance, const stpRapidPortT &v)
{
    switch (v.prtState) {
    case STPR_PRT_INIT_PORT:
        return STPR_PRT_BLOCK_PORT;
    case STPR_PRT_BLOCK_PORT:
        if (!(v.loopbackSeen != 0 && v.loopbackBlocked == 0 && v.pstState == STPR_PST_DISCARDING) &&
            v.learning == 0 && v.forwarding == 0)
            return STPR_PRT_BLOCKED_PORT;
        return STPR_STATE_NONE;
    case STPR_PRT_BACKUP_PORT:
        return STPR_PRT_BLOCKED_PORT;
    case STPR_PRT_BLOCKED_PORT:
        if (v.rbWhile != 2u * instance->rapidBridgeTimes.helloTime && isRole_f(v, STPR_ROLE_BACKUP))
            return STPR_PRT_BACKUP_PORT;
        if (v.fdWhile != fwdDelay_f(instance) || v.sync != 0 || v.reRoot != 0 || v.synced == 0)
            return STPR_PRT_BLOCKED_PORT;
        return STPR_STATE_NONE;
    default:
        return STPR_STATE_NONE;
    }
}

uint32_t rootStep_f(const stpInstanceT *instance, const stpPortT *record, const stpRapidPortT &v)
{
    if (v.prtState != STPR_PRT_ROOT_PORT)
        return STPR_PRT_ROOT_PORT;
    const bool allSynced = stprAllSynced(instance, record->port);
    if (v.proposed != 0 && v.synced == 0)
        return STPR_PRT_ROOT_PROPOSED;
    if ((v.proposed != 0 && v.synced != 0 && allSynced) || (v.synced == 0 && allSynced))
        return STPR_PRT_ROOT_AGREED;
    if (v.forward == 0 && v.reRoot == 0)
        return STPR_PRT_REROOT;
    const bool timerDone = v.fdWhile == 0 || (stprReRooted(instance, record->port) && v.rbWhile == 0 &&
                                              instance->rstpType >= STP_RSTP_TYPE_NORMAL);
    if (timerDone && v.learn != 0 && v.forward == 0)
        return STPR_PRT_ROOT_FORWARD;
    if (timerDone && v.learn == 0)
        return STPR_PRT_ROOT_LEARN;
    if (v.reRoot != 0 && v.forward != 0)
        return STPR_PRT_REROOTED;
    if (v.rrWhile != bridgeFwdDelay_f(instance))
        return STPR_PRT_ROOT_PORT;
    return STPR_STATE_NONE;
}

uint32_t designatedStep_f(const stpRapidPortT &v)
{
    if (v.prtState != STPR_PRT_DESIGNATED_PORT)
        return STPR_PRT_DESIGNATED_PORT;
    if (v.forward == 0 && v.agreed == 0 && v.proposing == 0 && v.operEdge == 0)
        return STPR_PRT_DESIGNATED_PROPOSE;
    if ((v.learning == 0 && v.forwarding == 0 && v.synced == 0) || (v.agreed != 0 && v.synced == 0) ||
        (v.operEdge != 0 && v.synced == 0) || (v.sync != 0 && v.synced != 0))
        return STPR_PRT_DESIGNATED_SYNCED;
    if (v.rrWhile == 0 && v.reRoot != 0)
        return STPR_PRT_DESIGNATED_RETIRED;
    const bool mayForward = (v.fdWhile == 0 || v.agreed != 0 || v.operEdge != 0) && (v.rrWhile == 0 || v.reRoot == 0) &&
                            v.sync == 0;
    if (mayForward && v.learn != 0 && v.forward == 0)
        return STPR_PRT_DESIGNATED_FORWARD;
    if (mayForward && v.learn == 0)
        return STPR_PRT_DESIGNATED_LEARN;
    if (((v.sync != 0 && v.synced == 0) || (v.reRoot != 0 && v.rrWhile != 0)) && v.operEdge == 0 &&
        (v.learn != 0 || v.forward != 0))
        return STPR_PRT_DESIGNATED_LISTEN;
    return STPR_STATE_NONE;
}

bool inRootStates_f(uint32_t state)
{
    return state >= STPR_PRT_ROOT_PROPOSED && state <= STPR_PRT_ROOT_PORT;
}
bool inDesignatedStates_f(uint32_t state)
{
    return state >= STPR_PRT_DESIGNATED_PROPOSE && state <= STPR_PRT_DESIGNATED_PORT;
}

}  // namespace

const stprMachineT PRT_MACHINE = {STPR_PRT, STPR_PRT_INIT_PORT, stprPrtEnter, stprPrtNext};

bool stprAllSynced(const stpInstanceT *instance, absPortNumT port)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        if (cursor != port && record->rapidVars.synced == 0)
            return false;
    }
    return true;
}

bool stprReRooted(const stpInstanceT *instance, absPortNumT port)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        if (cursor == port ? record->rapidVars.rrWhile == 0 : record->rapidVars.rrWhile != 0)
            return false;
    }
    return true;
}

void stprSetSyncBridge(stpInstanceT *instance)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        record->rapidVars.sync = 1;
}

void stprSetReRootBridge(stpInstanceT *instance)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        record->rapidVars.reRoot = 1;
}

uint32_t stprPrtRoleChange(stpInstanceT *instance, stpPortT *record)
{
    const stpRapidPortT &v = record->rapidVars;
    uint32_t state = STPR_STATE_NONE;
    switch (v.selectedRole) {
    case STPR_ROLE_DISABLED:
    case STPR_ROLE_ALTERNATE:
    case STPR_ROLE_BACKUP:
        if (v.role != v.selectedRole)
            state = STPR_PRT_BLOCK_PORT;
        break;
    case STPR_ROLE_ROOT:
        if (v.role != STPR_ROLE_ROOT)
            state = STPR_PRT_ROOT_PORT;
        break;
    case STPR_ROLE_DESIGNATED:
        if (v.role != STPR_ROLE_DESIGNATED)
            state = STPR_PRT_DESIGNATED_PORT;
        break;
    default:
        break;
    }
    if (state == STPR_STATE_NONE)
        return 0;
    if ((record->debugModes & STP_DEBUG_STATE) != 0)
        stprStateLog(record->debugHandle, instance, record->port, state);
    const uint32_t bits = stprPrtEnter(instance, record, state);
    // A discarding port shows the discarding state of its new role at once
    // (Blocking for Alternate, Backup and Disabled, Listening for Root and
    // Designated): Port State Transition does not enter Discarding again.
    if (v.pstState == STPR_PST_DISCARDING)
        stprPortStateSetDiscarding(instance, record->port);
    return bits;
}

uint32_t stprPrtEnter(stpInstanceT *instance, stpPortT *record, uint32_t state)
{
    stpRapidPortT &v = record->rapidVars;
    v.prtState = state;
    switch (state) {
    case STPR_PRT_INIT_PORT:
        v.role = STPR_ROLE_DISABLED;
        v.synced = 0;
        v.sync = 1;
        v.reRoot = 1;
        v.rrWhile = bridgeFwdDelay_f(instance);
        v.fdWhile = fwdDelay_f(instance);
        v.rbWhile = 0;
        return STPR_BIT_TCM | STPR_BIT_PTX;
    case STPR_PRT_BLOCK_PORT:
        v.role = v.selectedRole;
        v.learn = 0;
        v.forward = 0;
        return STPR_BIT_PST | STPR_BIT_TCM | STPR_BIT_PTX;
    case STPR_PRT_BACKUP_PORT:
        v.rbWhile = 2u * instance->rapidBridgeTimes.helloTime;
        return 0;
    case STPR_PRT_BLOCKED_PORT:
        v.fdWhile = fwdDelay_f(instance);
        v.synced = 1;
        v.rrWhile = 0;
        v.sync = 0;
        v.reRoot = 0;
        return STPR_BIT_PTX;
    case STPR_PRT_ROOT_PROPOSED:
        stprSetSyncBridge(instance);
        v.proposed = 0;
        stprMachinesRunAllPorts(instance, STPR_BIT_PRT, record->port);
        return 0;
    case STPR_PRT_ROOT_AGREED:
        v.proposed = 0;
        v.sync = 0;
        v.synced = 1;
        v.newInfo = 1;
        return STPR_BIT_PTX;
    case STPR_PRT_REROOT:
        stprSetReRootBridge(instance);
        stprMachinesRunAllPorts(instance, STPR_BIT_PRT, record->port);
        return 0;
    case STPR_PRT_ROOT_FORWARD:
    case STPR_PRT_DESIGNATED_FORWARD:
        v.fdWhile = 0;
        v.forward = 1;
        return STPR_BIT_PST;
    case STPR_PRT_ROOT_LEARN:
    case STPR_PRT_DESIGNATED_LEARN:
        v.fdWhile = fwdDelay_f(instance);
        v.learn = 1;
        return STPR_BIT_PST;
    case STPR_PRT_REROOTED:
    case STPR_PRT_DESIGNATED_RETIRED:
        v.reRoot = 0;
        return 0;
    case STPR_PRT_ROOT_PORT:
        v.role = STPR_ROLE_ROOT;
        v.rrWhile = bridgeFwdDelay_f(instance);
        return STPR_BIT_TCM;
    case STPR_PRT_DESIGNATED_PROPOSE:
        v.proposing = 1;
        v.newInfo = 1;
        return STPR_BIT_PTX;
    case STPR_PRT_DESIGNATED_SYNCED:
        v.rrWhile = 0;
        v.synced = 1;
        v.sync = 0;
        return STPR_BIT_PTX;
    case STPR_PRT_DESIGNATED_LISTEN:
        v.learn = 0;
        v.forward = 0;
        v.fdWhile = fwdDelay_f(instance);
        return STPR_BIT_PST;
    case STPR_PRT_DESIGNATED_PORT:
        v.role = STPR_ROLE_DESIGNATED;
        return STPR_BIT_TCM;
    default:
        stpAssertFail(STEM, __LINE__);
    }
}

uint32_t stprPrtNext(const stpInstanceT *instance, const stpPortT *record)
{
    const stpRapidPortT &v = record->rapidVars;
    if (v.prtState >= STPR_PRT_INIT_PORT && v.prtState <= STPR_PRT_BLOCKED_PORT)
        return blockStep_f(instance, v);
    if (inRootStates_f(v.prtState))
        return rootStep_f(instance, record, v);
    if (inDesignatedStates_f(v.prtState))
        return designatedStep_f(v);
    stpAssertFail(STEM, __LINE__);
}

uint32_t stprPrtRun(stpInstanceT *instance, stpPortT *record)
{
    if (instance->rapid.begin != 0)
        return stprMachineStep(instance, record, PRT_MACHINE);
    if (record->rapidVars.selected == 0 || record->rapidVars.updtInfo != 0)
        return 0;
    const uint32_t bits = stprPrtRoleChange(instance, record);
    return bits | stprMachineStep(instance, record, PRT_MACHINE);
}
