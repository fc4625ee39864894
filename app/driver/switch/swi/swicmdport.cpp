// ENABLE and DISABLE SWITCH PORT: the listed ports taken out of service and
// back (and what taking one down does to its link), their flow control,
// automatic MDI/MDI-X and egress queues; RESET SWITCH PORT; ACTIVATE SWITCH
// PORT's autonegotiation restart and learning lock.
#include "swicmd.h"
#include "swiportlink.h"
#include "swiportop.h"
#include "swmxqsp.h"
#include "swmxthrashport.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t REASON_ADMIN = 0;
constexpr uint32_t MSG_TOO_HIGH = 257;
constexpr uint32_t MSG_NO_AUTONEG = 279;
constexpr uint32_t MSG_TRUNK_AUTONEG = 280;
constexpr uint32_t MSG_NO_LEARN_LIMIT = 311;
constexpr uint32_t MSG_FLOW_AND_LINK = 381;
constexpr uint32_t MSG_LINK_COPPER_ONLY = 407;
constexpr uint32_t MSG_LINK_FIXED_ONLY = 408;
// Base boards on which every port may drop its link when disabled.
constexpr uint32_t LINK_BOARDS[] = {133, 134, 146, 148, 156, 157, 164, 165, 185, 186, 201, 202, 203,
                                    204, 217, 218, 219, 220, 221, 222, 223, 224, 225, 255, 270, 271,
                                    278, 280};
constexpr uint32_t MSG_GIGABIT_MDI = 388;
constexpr uint32_t QUEUE_MAX = 7;
constexpr uint32_t FLOW_KINDS[] = {1, 2};  // jamming, pause: the FLOW bits and the flow-control kinds
constexpr uint32_t RESET_COUNTERS = 2;
constexpr uint32_t RESET_PORT = 3;

// The checks ENABLE and DISABLE share: automatic MDI/MDI-X control and the queue numbers.
bool optionsCheck_f(const cmdContextT *context)
{
    if (switchCmdGiven(SWITCH_P_AUTOMDI) && !switchCmdEachPort([context](absPortNumT, const switchPortT *record) {
            if ((record->capability & SWITCH_CMD_CAP_AUTO_MDI) != 0)
                return true;
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_GIGABIT_MDI, record->displayNum);
            return false;
        }))
        return false;
    for (uint32_t i = 0; i < switchCmd_g.egressQueueCount; ++i) {
        if (switchCmd_g.egressQueue[i] > QUEUE_MAX) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_HIGH, "EGRESSQUEUE", QUEUE_MAX);
            return false;
        }
    }
    return true;
}

// LINK=DISABLE elsewhere than on the boards that allow it on every port:
// only on fixed copper ports (not a module's, not an SFP cage's).
bool linkRefused_f(const cmdContextT *context)
{
    if (switchCmd_g.value[SWITCH_P_LINK] != SWITCH_LINK_MODE_DISABLE)
        return false;
    for (const uint32_t board : LINK_BOARDS) {
        if (switchInstBoardType_g[0] == board)
            return false;
    }
    return !switchCmdEachPort([context](absPortNumT, const switchPortT *record) {
        if (record->modulePort != 0)
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_LINK_FIXED_ONLY);
        else if (record->gbicPort != 0)
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_LINK_COPPER_ONLY);
        else
            return true;
        return false;
    });
}

// FLOW, AUTOMDI or EGRESSQUEUE, the first given, on one port: true when
// one of them was given (done is false when it stopped the command).
bool optionApply_f(absPortNumT port, switchPortT *record, uint32_t on, bool *done)
{
    *done = true;
    if (switchCmdValued(SWITCH_P_FLOW)) {
        for (const uint32_t kind : FLOW_KINDS) {
            if ((switchCmd_g.value[SWITCH_P_FLOW] & kind) == 0 || ((record->flowControl & kind) != 0) == (on != 0))
                continue;
            record->flowControl = on != 0 ? record->flowControl | kind : record->flowControl & ~kind;
            switchPortSetFlowControl(port, on, kind);
        }
        return true;
    }
    if (switchCmdGiven(SWITCH_P_AUTOMDI)) {
        *done = switchPortSetAutoMdi(port, on, 1) != 0;
        return true;
    }
    if (switchCmd_g.egressQueueCount != 0) {
        for (uint32_t i = 0; i < switchCmd_g.egressQueueCount && *done; ++i)
            *done = switchPortEnableEgressQueue(port, switchCmd_g.egressQueue[i], on) != 0;
        return true;
    }
    return false;
}

}  // namespace

int32_t switchCmdEnablePort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!optionsCheck_f(context))
        return 0;
    if (switchCmdGiven(SWITCH_P_VLAN))
        return switchCmdPortVlanRefused(context, false) ? 0 : switchCmdPortVlanSet(context, 1);
    const bool done = switchCmdEachPort([context](absPortNumT port, switchPortT *record) {
        bool ok = true;
        if (optionApply_f(port, record, 1, &ok))
            return ok;
        return switchPortIsEnabled(port) != 0 || switchPortOperEnable(port, context->handle) != 0;
    });
    if (!done)
        return 0;
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdDisablePort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const bool link = switchCmdValued(SWITCH_P_LINK);
    if (switchCmdGiven(SWITCH_P_VLAN) && switchCmdPortVlanRefused(context, true))
        return 0;
    if (link && switchCmdValued(SWITCH_P_FLOW)) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FLOW_AND_LINK);
        return 0;
    }
    if (!optionsCheck_f(context) || (link && linkRefused_f(context)))
        return 0;
    if (switchCmdGiven(SWITCH_P_VLAN))
        return switchCmdPortVlanSet(context, 0);
    const bool done = switchCmdEachPort([link](absPortNumT port, switchPortT *record) {
        if (link)
            record->linkMode = switchCmd_g.value[SWITCH_P_LINK];
        bool ok = true;
        if (optionApply_f(port, record, 0, &ok))
            return ok;
        if (record->enabled != 0) {
            switchPortOperDisable(port, REASON_ADMIN);
            return true;
        }
        // Already down: its link follows the new mode at once, and the
        // operator takes it over from thrash and storm protection, which
        // then neither hold nor restore it.
        if (link && record->switchInstPt != nullptr && record->switchInstPt->rtn.portSetOperation != nullptr)
            record->switchInstPt->rtn.portSetOperation(record->switchInstPt, record, 0);
        swmxPortThrashClear(record, 0);
        swmxQspStateClearState(port, 0, 0);
        return true;
    });
    if (!done)
        return 0;
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdResetPort(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t kind = switchCmdGiven(SWITCH_P_COUNTER) ? RESET_COUNTERS : RESET_PORT;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_WITH_40000, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&switchCmd_g.portMap, port) != 0)
            switchPortReset(port, kind);
    }
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdActivatePortAutoneg(cmdContextT *context, const utlCmdRecordT *)
{
    const bool refused = !switchCmdEachPort([context](absPortNumT, const switchPortT *record) {
        if (record->autoneg == 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_AUTONEG, record->displayNum);
            return false;
        }
        if (record->trunkMember != 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TRUNK_AUTONEG, record->displayNum);
            return false;
        }
        return true;
    });
    if (refused)
        return 0;
    switchCmdEachPort([](absPortNumT port, const switchPortT *) {
        switchPortAutonegRestart(port);
        return true;
    });
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdActivatePortLock(cmdContextT *context, const utlCmdRecordT *)
{
    const bool refused = !switchCmdEachPort([context](absPortNumT, const switchPortT *record) {
        if (record->learnLimit != 0)
            return true;
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_LEARN_LIMIT, record->displayNum);
        return false;
    });
    if (refused)
        return 0;
    switchCmdEachPort([](absPortNumT port, switchPortT *record) {
        record->lockedByCommand = 1;
        switchPortLearnLock(port);
        return true;
    });
    switchCmdSuccess(context);
    return 1;
}
