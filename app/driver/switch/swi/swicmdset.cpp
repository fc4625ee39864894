// The switch-wide settings commands: the forwarding database's ageing
// timer, learning, forwarding of spanning-tree frames, CPU transmit
// overrides, jumbo frames, the nested TPID, the enhanced mode and the MAC
// thrash limit.
#include "swiageing.h"
#include "swicmd.h"
#include "swiini.h"
#include "swiportop.h"
#include "stp.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_INTERNAL = 1;
constexpr uint32_t MSG_ROUNDED = 80;
constexpr uint32_t MSG_UNAVAILABLE = 90;
constexpr uint32_t MSG_ALREADY_ENABLED = 286;
constexpr uint32_t MSG_ALREADY_DISABLED = 287;
constexpr uint32_t MSG_FAILED = 288;
constexpr uint32_t MSG_AGEING_UNCHANGED = 308;
constexpr uint32_t MSG_STP_FORWARDING_REFUSED = 372;
constexpr uint32_t MSG_ALREADY_SET = 397;
constexpr uint32_t AGEING_STEP = 10;
// The chips' action that sets the time alone: their set-time action 2 also
// switches ageing on, which a new time must not do while ageing is disabled.
constexpr uint32_t AGEING_TIME_ONLY = 3;
constexpr int32_t ENHANCED_REPORTED = -193;
// Base boards that carry jumbo frames.
constexpr uint32_t JUMBO_BOARDS_LOW = 217;
constexpr uint32_t JUMBO_BOARDS_HIGH = 225;
constexpr uint32_t JUMBO_BOARDS[] = {255, 270, 271, 280};

// An on/off flag's command: message 286 or 287 with the name when the flag
// already has the wanted value; else apply (false: it failed, reported).
template <typename applyT>
int32_t flagSet_f(cmdContextT *context, uint32_t *flag, uint32_t enable, const char *name, applyT apply)
{
    if ((*flag != 0) == (enable != 0)) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, enable != 0 ? MSG_ALREADY_ENABLED : MSG_ALREADY_DISABLED, name);
        return 0;
    }
    if (!apply())
        return 0;
    *flag = enable != 0 ? 1 : 0;
    switchCmdSuccess(context);
    return 1;
}

int32_t ageingEnable_f(cmdContextT *context, uint32_t enable)
{
    return flagSet_f(context, &switchSettings_g.ageingEnabled, enable, "AGEING TIMER", [context, enable] {
        const uint32_t kind = enable != 0 ? SWITCH_AGEING_ENABLE : SWITCH_AGEING_DISABLE;
        if (switchMacAgeingTimerSet(kind, switchSettings_g.ageingTime, 0) != 0)
            return true;
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_FAILED);
        return false;
    });
}

int32_t learningEnable_f(cmdContextT *context, uint32_t enable)
{
    return flagSet_f(context, &switchSettings_g.learningEnabled, enable, "LEARNING", [context, enable] {
        switchMacLearningSet(enable, context->handle);
        return true;
    });
}

bool jumboBoard_f()
{
    const uint32_t board = switchInstBoardType_g[0];
    if (board >= JUMBO_BOARDS_LOW && board <= JUMBO_BOARDS_HIGH)
        return true;
    for (const uint32_t allowed : JUMBO_BOARDS) {
        if (board == allowed)
            return true;
    }
    return false;
}

// NONE stores (0, -1), a number (1, the number).
void overrideStore_f(uint32_t *given, int32_t *value, uint32_t entered)
{
    *given = entered == SWITCH_CMD_OFF ? 0 : 1;
    *value = entered == SWITCH_CMD_OFF ? -1 : static_cast<int32_t>(entered);
}

}  // namespace

int32_t switchCmdSetAgeingTimer(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t asked = switchCmd_g.value[SWITCH_P_AGEINGTIMER];
    if (asked == switchSettings_g.ageingTime) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_AGEING_UNCHANGED);
        switchCmdSuccess(context);
        return 1;
    }
    // The chips and the stored setting get the same time: the one rounded
    // down to the timer's step. While spanning tree ages addresses fast
    // after a topology change the chips keep its time; the stored one is
    // written back when the change ends.
    const uint32_t time = asked - asked % AGEING_STEP;
    if (stpTopologyChangeActiveGet() == 0 && switchMacAgeingTimerSet(AGEING_TIME_ONLY, time, 0) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_FAILED);
        return 0;
    }
    switchSettings_g.ageingTime = time;
    if (time != asked)
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_ROUNDED, "AGEINGTIMER", time);
    else
        switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdEnableAgeingTimer(cmdContextT *context, const utlCmdRecordT *) { return ageingEnable_f(context, 1); }

int32_t switchCmdDisableAgeingTimer(cmdContextT *context, const utlCmdRecordT *) { return ageingEnable_f(context, 0); }

int32_t switchCmdEnableLearning(cmdContextT *context, const utlCmdRecordT *) { return learningEnable_f(context, 1); }

int32_t switchCmdDisableLearning(cmdContextT *context, const utlCmdRecordT *) { return learningEnable_f(context, 0); }

// A running spanning tree forbids forwarding its frames.
int32_t switchCmdEnableStpForward(cmdContextT *context, const utlCmdRecordT *)
{
    return flagSet_f(context, &switchSettings_g.stpForwarding, 1, "STP BPDU Forwarding", [context] {
        char blocker[STP_NAME_SIZE + 2];
        if (stpBpduForwardingBlockerGet(blocker, sizeof(blocker)) != 0)
            return true;
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_STP_FORWARDING_REFUSED, blocker);
        return false;
    });
}

int32_t switchCmdDisableStpForward(cmdContextT *context, const utlCmdRecordT *)
{
    return flagSet_f(context, &switchSettings_g.stpForwarding, 0, "STP BPDU Forwarding", [] { return true; });
}

int32_t switchCmdSetCpuTxPriority(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    overrideStore_f(&switchSettings_g.cpuTxPriorityGiven, &switchSettings_g.cpuTxPriority,
                    switchCmd_g.value[SWITCH_P_CPUTXPRIORITY]);
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdSetCpuTxQueue(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    overrideStore_f(&switchSettings_g.cpuTxQueueGiven, &switchSettings_g.cpuTxQueue,
                    switchCmd_g.value[SWITCH_P_CPUTXQUEUE]);
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdSetJumbo(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!jumboBoard_f()) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_UNAVAILABLE);
        return 0;
    }
    const uint32_t on = switchCmd_g.value[SWITCH_P_JUMBO];
    return flagSet_f(context, &switchSettings_g.jumbo, on, "JUMBO", [on] {
        switchJumboSetAll(on);
        return true;
    });
}

int32_t switchCmdSetNestedTpid(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t tpid = switchCmd_g.value[SWITCH_P_NESTEDTPID];
    if (tpid == switchSettings_g.tpid) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_ALREADY_SET, "NESTEDTPID");
        return 0;
    }
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance == nullptr || instance->rtn.vlanSetEtherType == nullptr)
            continue;
        if (instance->rtn.vlanSetEtherType(instance, tpid) < 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL);
            return 0;
        }
    }
    switchSettings_g.tpid = static_cast<uint16_t>(tpid);
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdSetEnhancedMode(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const int32_t result = switchEnhancedModeSet(switchCmd_g.value[SWITCH_P_ENHANCEDMODE], context->handle);
    if (result == ENHANCED_REPORTED)
        return 0;
    if (result < 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return 0;
    }
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdSetThrashLimit(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (switchThrashLimitSet(static_cast<uint8_t>(switchCmd_g.value[SWITCH_P_THRASHLIMIT])) < 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return 0;
    }
    switchCmdSuccess(context);
    return 1;
}
