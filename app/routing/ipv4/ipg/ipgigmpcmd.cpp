// ENABLE, DISABLE, SET and SHOW IP IGMP: IGMP as a whole, on an interface,
// the all-groups ports, debugging, the timers and the displays.
#include "ip.h"
#include "ipg.h"
#include "ipgcmd.h"
#include "ipgigmp.h"
#include "ipgigmpcmd.h"
#include "ipgip.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;
constexpr uint32_t WARNING_f = UTL_MSG_SEVERITY_WARNING;
constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_BAD_INTERFACE_f = 4;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_NO_IP_INTERFACE_f = 261;
constexpr uint32_t MSG_TYPE_UNKNOWN_f = 262;
constexpr uint32_t MSG_IP_DISABLED_f = 267;
constexpr uint32_t MSG_INTERNAL_f = 271;
constexpr uint32_t MSG_ALREADY_ENABLED_f = 283;
constexpr uint32_t MSG_ALREADY_DISABLED_f = 284;
constexpr uint32_t MSG_NOT_ON_INTERFACE_f = 394;
constexpr uint32_t MSG_NOT_ENABLED_f = 422;
constexpr const char *ON_INTERFACE_f = "IGMP on interface";
constexpr const char *LOGICAL_f = "IGMP runs on an IP interface, not on one of its logical interfaces";

void success_f(const cmdContextT *context) { ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f); }

// The IP interface of the interface id, or null after message 262.
ipIntT *ipIntOf_f(const cmdContextT *context, uint32_t ifId)
{
    ipIntT *ipInt = ipIntGet(ipIntGetIndexByIfId(ifId));
    if (ipInt == nullptr)
        ipgCmdMsg(context, ERROR_f, MSG_TYPE_UNKNOWN_f);
    return ipInt;
}

// The ports out of or into the disabled all-groups map.
void allGroupsChange_f(const switchPortMapT *ports, bool disable)
{
    if (disable)
        switchPortMapOr(&igmpAllGroupsDisabled_g, ports, &igmpAllGroupsDisabled_g);
    else
        switchPortMapSubtract(ports, &igmpAllGroupsDisabled_g);
}

int32_t enableInterface_f(cmdContextT *context, const ipgIgmpCmdParamsT *params)
{
    if (ipgIgmpCmdWholeInterface(context, params, LOGICAL_f) == 0)
        return 0;
    ipIntT *ipInt = ipIntOf_f(context, params->ifId);
    if (ipInt == nullptr)
        return 0;
    if (igmpInterfaceEnable(ipInt, 1) == 0) {
        ipgCmdMsg(context, INFO_f, MSG_ALREADY_ENABLED_f, ON_INTERFACE_f);
        return 0;
    }
    igmpTimerStart();
    success_f(context);
    return 1;
}

int32_t disableInterface_f(cmdContextT *context, const ipgIgmpCmdParamsT *params)
{
    if (ipgIgmpCmdWholeInterface(context, params, LOGICAL_f) == 0)
        return 0;
    ipIntT *ipInt = ipIntOf_f(context, params->ifId);
    if (ipInt == nullptr)
        return 0;
    if (igmpInterfaceEnable(ipInt, 0) == 0) {
        ipgCmdMsg(context, INFO_f, MSG_ALREADY_DISABLED_f, ON_INTERFACE_f);
        return 0;
    }
    success_f(context);
    return 1;
}

// The first condition that keeps an interface's query timer from running,
// as its warning; 0 when none does.
uint32_t queryTimerWarning_f(const cmdContextT *context, const ipIntT *ipInt, const ipLogIntT *logInt)
{
    if (ipIsEnabled() == 0)
        ipgCmdMsg(context, WARNING_f, MSG_IP_DISABLED_f);
    else if (igmpIsEnabled() == 0)
        ipgCmdMsg(context, WARNING_f, MSG_NOT_ENABLED_f, "IGMP");
    else if (igmpInterfaceIsEnabled(ipInt) == 0)
        ipgCmdMsg(context, WARNING_f, MSG_NOT_ON_INTERFACE_f);
    else if (logInt->enabled == 0)
        ipgCmdMsg(context, WARNING_f, MSG_NOT_ENABLED_f, "specified interface");
    else
        return 0;
    return 1;
}

}  // namespace

int32_t ipgIgmpCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    if (params->present[IGMP_P_DEBUG] != 0) {
        if (params->valued[IGMP_P_DESTINATION] != 0)
            igmpDebugGroupFilter_g = params->destination;
        if (params->valued[IGMP_P_SOURCE] != 0)
            igmpDebugSourceFilter_g = params->source;
        igmpDebugSet(static_cast<utlPrintHandleT>(context->handle));
        igmpTimerStart();
        success_f(context);
        return 1;
    }
    if (params->present[IGMP_P_ALLGROUPS] != 0) {
        allGroupsChange_f(&params->ports, false);
        igmpTimerStart();
        success_f(context);
        return 1;
    }
    if (params->present[IGMP_P_INTERFACE] != 0)
        return enableInterface_f(context, params);
    if (igmpIsEnabled() != 0) {
        ipgCmdMsg(context, INFO_f, MSG_ALREADY_ENABLED_f, "IGMP");
        return 0;
    }
    if (igmpStateSet(1) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_INTERNAL_f, "failed to enable IGMP");
        return 0;
    }
    igmpTimerStart();
    success_f(context);
    return 1;
}

int32_t ipgIgmpCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    if (params->present[IGMP_P_DEBUG] != 0) {
        const bool wasOn = igmpDebugHandle_g != 0;
        igmpDebugReset();
        if (!wasOn) {
            ipgCmdMsg(context, ERROR_f, MSG_ALREADY_DISABLED_f, "Debugging");
            return 0;
        }
        success_f(context);
        return 1;
    }
    if (params->present[IGMP_P_ALLGROUPS] != 0) {
        allGroupsChange_f(&params->ports, true);
        success_f(context);
        return 1;
    }
    if (params->present[IGMP_P_INTERFACE] != 0)
        return disableInterface_f(context, params);
    if (igmpStateSet(0) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_ALREADY_DISABLED_f, "IGMP module");
        return 0;
    }
    success_f(context);
    return 1;
}

int32_t ipgIgmpCmdSet(cmdContextT *context, const utlCmdRecordT *record)
{
    const ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    if (params->present[IGMP_P_INTERFACE] != 0 || params->present[IGMP_P_QUERYTIMEOUT] != 0)
        return ipgIgmpCmdQueryTimeoutSet(context, record);
    return ipgIgmpCmdTimersSet(context, record);
}

int32_t ipgIgmpCmdTimersSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    struct setterT {
        uint32_t id;
        uint32_t (*set)(uint32_t value);
    };
    static constexpr setterT SETTERS[] = {
        {IGMP_P_QUERYINTERVAL, igmpQueryIntervalSet}, {IGMP_P_TIMEOUT, igmpTimeoutSet},
        {IGMP_P_LMQI, igmpLastMemberQueryIntervalSet}, {IGMP_P_ROBUSTNESS, igmpRobustnessSet},
        {IGMP_P_LMQC, igmpLastMemberQueryCountSet},    {IGMP_P_QRI, igmpQueryResponseIntervalSet},
    };
    for (const setterT &setter : SETTERS) {
        if (params->valued[setter.id] != 0)
            setter.set(params->timers[setter.id - IGMP_P_TIMEOUT]);
    }
    success_f(context);
    return 1;
}

int32_t ipgIgmpCmdQueryTimeoutSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    if (params->valued[IGMP_P_QUERYTIMEOUT] == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, "QUERYTIMEOUT");
        return 0;
    }
    if (ipgIgmpCmdWholeInterface(context, params, LOGICAL_f) == 0)
        return 0;
    ipIntT *ipInt = ipIntOf_f(context, params->ifId);
    if (ipInt == nullptr)
        return 0;
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(params->ifId, params->logNumber, &logInt) == 0 || logInt == nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_BAD_INTERFACE_f);
        return 0;
    }
    if (params->queryTimeout != 0)
        queryTimerWarning_f(context, ipInt, logInt);
    igmpQueryTimeoutSet(ipInt, params->queryTimeout);
    success_f(context);
    return 1;
}

int32_t ipgIgmpCmdShowAny(cmdContextT *context, const utlCmdRecordT *record)
{
    if (ipgIgmpCmdParams(context)->present[IGMP_P_DEBUG] != 0)
        return ipgIgmpCmdDebugShow(context, record);
    return ipgIgmpCmdShow(context, record);
}

int32_t ipgIgmpCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    const bool filtered = params->valued[IGMP_P_DESTINATION] != 0;
    const uint32_t group = filtered ? params->destination : 0;
    const uint32_t mask = filtered ? params->destinationMask : 0;
    const bool counters = params->present[IGMP_P_COUNTER] != 0;
    const ipIntT *ipInt = nullptr;
    if (params->present[IGMP_P_INTERFACE] != 0) {
        if (params->valued[IGMP_P_INTERFACE] == 0) {
            ipgCmdMsg(context, ERROR_f, MSG_NO_IP_INTERFACE_f);
            return 0;
        }
        ipInt = ipIntOf_f(context, params->ifId);
        if (ipInt == nullptr)
            return 0;
    }
    if (counters)
        igmpCountersShow(out, ipInt, group, mask);
    else
        igmpShow(out, ipInt, group, mask);
    return 1;
}

int32_t ipgIgmpCmdDebugShow(cmdContextT *context, const utlCmdRecordT *)
{
    igmpDebugShow(static_cast<utlPrintHandleT>(context->handle));
    return 1;
}
