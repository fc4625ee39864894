// The general OSPF commands: SET OSPF with the general parameters, ENABLE,
// DISABLE, RESET and PURGE OSPF, RESET OSPF COUNTER, ENABLE and DISABLE OSPF
// LOG, and the pause that brackets every change a command makes.
#include "cmd.h"
#include "ospfcmd.h"
#include "ospfmain.h"
#include "utlmsg.h"

void ospfCmdPause() { ospfPauseEnter(); }
void ospfCmdResume() { ospfPauseLeave(); }

namespace {

constexpr uint8_t generalParams_f[] = {
    OSPF_CMD_P_ROUTERID, OSPF_CMD_P_ASEXTERNAL, OSPF_CMD_P_RIP,           OSPF_CMD_P_DYNINTERFACE,
    OSPF_CMD_P_DEFROUTE, OSPF_CMD_P_GENERAL_TYPE, OSPF_CMD_P_METRIC,      OSPF_CMD_P_PTPSTUB,
    OSPF_CMD_P_STATICEXPORT, OSPF_CMD_P_BGPIMPORT, OSPF_CMD_P_BGPFILTER,  OSPF_CMD_P_BGPLIMIT,
    OSPF_CMD_P_INROUTEMAP, OSPF_CMD_P_AUTOCOST, OSPF_CMD_P_REFBANDWIDTH,  OSPF_CMD_P_PASSIVEINTERFACEDEFAULT,
};

// Runs a module operation that prints its own messages inside the pause.
int32_t moduleRun_f(cmdContextT *context, uint32_t (*operation)(utlPrintHandleT))
{
    ospfCmdPause();
    const uint32_t done = operation(context->handle);
    ospfCmdResume();
    return done != 0 ? ospfCmdSuccess(context) : 0;
}

int32_t logSet_f(cmdContextT *context, bool on)
{
    if ((ospf_g.cfg.logging != 0) == on) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, on ? OSPF_MSG_ALREADY_ENABLED : OSPF_MSG_ALREADY_DISABLED,
                   "LOG");
        return 0;
    }
    ospfCfgGeneralT &tmpl = *ospfCmdParams_g.general;
    tmpl.logging = on ? 0xFFFFFFFFu : 0;
    ospfCmdPause();
    ospfCfgGeneralDoChange(&ospf_g.cfg, &tmpl, OSPF_CHG_LOGGING);
    ospfCmdResume();
    return ospfCmdSuccess(context);
}

}  // namespace

int32_t ospfCmdGeneralSet(cmdContextT *context, const utlCmdRecordT *)
{
    bool any = false;
    for (const uint8_t id : generalParams_f)
        any = any || ospfCmdParamPresent(id);
    if (!any) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_CMSG_MISSING);
        return 0;
    }
    ospfCmdPause();
    const uint32_t done =
        ospfCfgGeneralChange(context->handle, ospfCmdParams_g.general, ospfCmdParams_g.generalMask);
    ospfCmdResume();
    return done != 0 ? ospfCmdSuccess(context) : 0;
}

int32_t ospfCmdEnable(cmdContextT *context, const utlCmdRecordT *) { return moduleRun_f(context, ospfEnable); }
int32_t ospfCmdDisable(cmdContextT *context, const utlCmdRecordT *) { return moduleRun_f(context, ospfDisable); }
int32_t ospfCmdReset(cmdContextT *context, const utlCmdRecordT *) { return moduleRun_f(context, ospfReset); }

int32_t ospfCmdPurge(cmdContextT *context, const utlCmdRecordT *)
{
    ospfCmdPause();
    const uint32_t done = ospfPurge();
    ospfCmdResume();
    if (done == 0) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_SHUTDOWN, "OSPF");
        return 0;
    }
    return ospfCmdSuccess(context);
}

// The counters are only read by the displays: no pause is needed.
int32_t ospfCmdCounterReset(cmdContextT *context, const utlCmdRecordT *)
{
    ospfCountersClear();
    return ospfCmdSuccess(context);
}

int32_t ospfCmdLogEnable(cmdContextT *context, const utlCmdRecordT *) { return logSet_f(context, true); }
int32_t ospfCmdLogDisable(cmdContextT *context, const utlCmdRecordT *) { return logSet_f(context, false); }
