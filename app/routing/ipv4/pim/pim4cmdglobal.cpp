// The PIM commands of the module as a whole: ENABLE and DISABLE PIM, the
// debug options, the bootstrap security check, the timers, logging and
// trapping, and PURGE PIM.
#include "pim4bsr.h"
#include "pim4cmd.h"
#include "pim4int.h"
#include "pim4sm.h"
#include "shell_cmd_debug.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;

// Set by the module start; before it PIM holds nothing a purge could remove,
// and its timers are not made yet.
bool started_f = false;

// One SET PIM timer: its parameter slot, its value in the block and its
// setting in the global record.
struct timerSettingT {
    uint32_t slot;
    uint32_t pim4CmdParamsT::*value;
    uint32_t pim4GlobalT::*setting;
    uint32_t defaultValue;
};

constexpr timerSettingT TIMERS_f[] = {
    {PIM4_P_JPINTERVAL, &pim4CmdParamsT::jpInterval, &pim4GlobalT::joinPruneInterval,
     PIM4_DEFAULT_JOIN_PRUNE_INTERVAL},
    {PIM4_P_PROBETIME, &pim4CmdParamsT::probeTime, &pim4GlobalT::registerProbeTime,
     PIM4_DEFAULT_REGISTER_PROBE_TIME},
    {PIM4_P_SUPPRESSIONTIME, &pim4CmdParamsT::suppressionTime, &pim4GlobalT::registerSuppressionTime,
     PIM4_DEFAULT_REGISTER_SUPPRESSION_TIME},
    {PIM4_P_KEEPALIVETIME, &pim4CmdParamsT::keepAliveTime, &pim4GlobalT::keepAliveTime,
     PIM4_DEFAULT_KEEPALIVE_TIME},
    {PIM4_P_BSMINTERVAL, &pim4CmdParamsT::bsmInterval, &pim4GlobalT::bsmInterval, PIM4_DEFAULT_BSM_INTERVAL},
    {PIM4_P_ADVINTERVAL, &pim4CmdParamsT::advInterval, &pim4GlobalT::rpAdvInterval,
     PIM4_DEFAULT_RP_ADV_INTERVAL},
    {PIM4_P_PRUNEHOLDTIME, &pim4CmdParamsT::pruneHoldTime, &pim4GlobalT::pruneHoldTime,
     PIM4_DEFAULT_PRUNE_HOLD_TIME},
    {PIM4_P_SOURCEALIVETIME, &pim4CmdParamsT::sourceAliveTime, &pim4GlobalT::sourceAliveTime,
     PIM4_DEFAULT_SOURCE_ALIVE_TIME},
    {PIM4_P_SRINTERVAL, &pim4CmdParamsT::srInterval, &pim4GlobalT::stateRefreshInterval,
     PIM4_DEFAULT_STATE_REFRESH_INTERVAL},
};

void debugFlagsSet_f(uint32_t flags)
{
    pim4Global_g.debugFlags = flags;
    pim4Global_g.debugDevelop = flags & PIM4_DEBUG_DEVELOP;
}

void bsrReset_f()
{
    pim4BsrT &bsr = pim4Bsr_g;
    bsr.state = PIM4_BSR_NO_INFO;
    bsr.bsrHeard = 0;
    bsr.bsrAddress = 0;
    bsr.bsrPriority = 0;
    bsr.bsrHashMaskLen = PIM4_DEFAULT_HASH_MASK_LEN;
    bsr.bsrRPFInterface = nullptr;
    bsr.candBsrEnabled = 0;
    bsr.candBsrAddress = 0;
    bsr.candBsrInterfaceSet = 0;
    bsr.candBsrPreference = PIM4_DEFAULT_BSR_PREFERENCE;
    bsr.candBsrHashMaskLen = PIM4_DEFAULT_HASH_MASK_LEN;
    bsr.candRPActive = 0;
    bsr.candRPAddress = 0;
    bsr.candRPInterfaceSet = 0;
    bsr.candRPPriority = PIM4_DEFAULT_C_RP_PRIORITY;
    utlTimerStop(&bsr.candRPAdvTimer);
    utlTimerStop(&bsr.bootstrapTimer);
    utlTimerStop(&bsr.scopeZoneTimer);
    while (bsr.candRPGroupCount != 0 && bsr.candRPGroupList.next != &bsr.candRPGroupList)
        pim4ConfigC_RPGroupListDelete(reinterpret_cast<pim4CRPGroupT *>(bsr.candRPGroupList.next));
    // Purge removes the static RP mappings too, so that no PIM line is left.
    while (bsr.staticRPCount != 0 && bsr.staticRPList.next != &bsr.staticRPList) {
        auto *rp = reinterpret_cast<pim4StaticRPT *>(bsr.staticRPList.next);
        while (rp->groupCount != 0 && rp->groupList.next != &rp->groupList)
            pim4StaticRPGroupDelete(rp, reinterpret_cast<pim4StaticRPGroupT *>(rp->groupList.next));
        pim4StaticRPListDelete(rp);
    }
}

}  // namespace

int32_t pim4CmdEnablePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdEnablePostHandler");
    if (pim4Enabled_g != 0) {
        pim4CmdMsg(context, INFO_f, PIM4_MSG_ALREADY_ENABLED, PIM4_MODULE_ID);
        return 1;
    }
    pim4Enable();
    pim4CmdMsg(context, INFO_f, PIM4_MSG_ENABLED, PIM4_MODULE_ID);
    return 1;
}

int32_t pim4CmdDisablePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdDisablePostHandler");
    if (pim4Enabled_g == 0) {
        pim4CmdMsg(context, INFO_f, PIM4_MSG_ALREADY_DISABLED, PIM4_MODULE_ID);
        return 1;
    }
    pim4Disable();
    pim4CmdMsg(context, INFO_f, PIM4_MSG_DISABLED, PIM4_MODULE_ID);
    return 1;
}

int32_t pim4CmdEnableDebugPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const pim4CmdParamsT *params = pim4CmdParams(context);
    debugFlagsSet_f(pim4Global_g.debugFlags | params->debugOptions);
    pim4Global_g.debugHandle = context->handle;
    pim4CmdTraceName("pim4CmdEnableDebugPostHandler");
    pim4CmdMsg(context, INFO_f, PIM4_MSG_HAS_BEEN_ENABLED, pim4Text::PIM_DEBUG);
    if (pim4Enabled_g == 0)
        pim4CmdMsg(context, INFO_f, PIM4_MSG_NOT_ENABLED, PIM4_MODULE_ID);
    return 1;
}

int32_t pim4CmdDisableDebugPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdDisableDebugPostHandler");
    const pim4CmdParamsT *params = pim4CmdParams(context);
    debugFlagsSet_f(pim4Global_g.debugFlags & ~params->debugOptions);
    if (pim4Global_g.debugFlags == 0) {
        pim4Global_g.debugHandle = 0;
        pim4CmdMsg(context, INFO_f, PIM4_MSG_HAS_BEEN_DISABLED, pim4Text::ALL_PIM_DEBUGGING);
    } else {
        pim4CmdMsg(context, INFO_f, PIM4_MSG_HAS_BEEN_DISABLED, pim4Text::PIM_DEBUG_OPTION);
    }
    if (pim4Enabled_g == 0)
        pim4CmdMsg(context, INFO_f, PIM4_MSG_NOT_ENABLED, PIM4_MODULE_ID);
    return 1;
}

int32_t pim4CmdEnableBsmSecurityCheckPostHandler(cmdContextT *, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdEnableBsmSecurityCheckPostHandler");
    pim4Global_g.bsmSecurityCheck = 1;
    return 1;
}

int32_t pim4CmdDisableBsmSecurityCheckPostHandler(cmdContextT *, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdDisableBsmSecurityCheckPostHandler");
    pim4Global_g.bsmSecurityCheck = 0;
    return 1;
}

int32_t pim4CmdSetTimersPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdSetTimersPostHandler");
    const pim4CmdParamsT *params = pim4CmdParams(context);
    const uint32_t oldJoinPrune = pim4Global_g.joinPruneInterval;
    for (const timerSettingT &timer : TIMERS_f) {
        if (params->valueGiven[timer.slot] != 0)
            pim4Global_g.*timer.setting = params->*timer.value;
    }
    if (params->valueGiven[PIM4_P_ADVINTERVAL] != 0)
        pim4Bsr_g.candRPHoldtime = params->advInterval * 5 / 2;
    if (params->valueGiven[PIM4_P_JPINTERVAL] != 0 && params->jpInterval < oldJoinPrune && pim4Enabled_g != 0) {
        utlTimerTimeoutSet(&pim4Sm_g.periodicJoinPruneTimer, params->jpInterval);
        utlTimerStart(&pim4Sm_g.periodicJoinPruneTimer);
    }
    return pim4CmdSucceeded(context);
}

int32_t pim4CmdSetLogPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdSetLogPostHandler");
    const pim4CmdParamsT *params = pim4CmdParams(context);
    const uint32_t trapMask = 0xFFu << PIM4_TRAP_SHIFT;
    const uint32_t trap = pim4CmdGiven(params, PIM4_P_TRAP) ? params->logTrap & trapMask
                                                             : pim4Global_g.logTrapOptions & trapMask;
    pim4Global_g.logTrapOptions = trap | (params->logTrap & 0xFFu);
    return pim4CmdSucceeded(context);
}

void pim4CmdInit()
{
    started_f = true;
    shellDebugModuleRegister(PIM4_MODULE_ID, pim4DebugModuleOff, pim4DebugModuleShow, "disable pim debug");
}

void pim4CmdPurge()
{
    if (!started_f)
        return;
    if (pim4Enabled_g != 0)
        pim4Disable();
    bsrReset_f();
    while (pim4InterfaceList_g != nullptr)
        pim4InterfaceDelete(pim4InterfaceList_g);
    for (const timerSettingT &timer : TIMERS_f)
        pim4Global_g.*timer.setting = timer.defaultValue;
    pim4Global_g.logTrapOptions = 0;
    pim4Global_g.bsmSecurityCheck = 1;
}

int32_t pim4CmdPurgePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdPurgePostHandler");
    pim4CmdPurge();
    pim4CmdMsg(context, INFO_f, PIM4_MSG_PURGED, PIM4_MODULE_ID);
    return 1;
}
