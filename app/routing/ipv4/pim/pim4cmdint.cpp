// ADD, SET, DELETE and RESET PIM INTERFACE: the checks they share, the new
// or changed PIM interface with its DR election setting, state refresh
// capability and hello interval. A refusal prints one message and changes
// nothing.
#include "dvmrp.h"
#include "ipgip.h"
#include "pim4bsr.h"
#include "pim4cmd.h"
#include "pim4int.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;
// SET PIM INTERFACE restarts the hello timer with this many 100 ms ticks
// when the interval changes.
constexpr uint32_t HELLO_RESTART_TICKS_f = 10;

const char *modeName_f(uint32_t mode) { return mode == PIM4_MODE_DENSE ? "dense" : "sparse"; }

// The interface settings of DRPRIORITY, ELECTBY and SRCAPABLE as ADD gives them.
void addSettings_f(const pim4CmdParamsT *params, pim4InterfaceT *pimInt)
{
    if (pim4CmdGiven(params, PIM4_P_DRPRIORITY)) {
        pimInt->drPriority = params->priority;
        if (params->priority == PIM4_DR_PRIORITY_BY_ADDRESS) {
            pim4CmdTrace("Parsing 65535 as drpriority so treat as electby=ipaddress\r\n");
            pimInt->electByIpAddress = 1;
        }
    }
    if (pim4CmdGiven(params, PIM4_P_ELECTBY))
        pimInt->electByIpAddress = params->electBy;
    if (pim4CmdGiven(params, PIM4_P_SRCAPABLE))
        pimInt->stateRefreshCapable = params->srCapable;
}

// The PIM interface of a checked command line, or nullptr after message 61.
pim4InterfaceT *existing_f(const cmdContextT *context, uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci)
{
    pim4InterfaceT *pimInt = pim4InterfaceFind(ifIndex, logIntNumber, dlci);
    if (pimInt == nullptr)
        pim4CmdError(context, PIM4_MSG_NOT_FOUND, pim4Text::PIM_INTERFACE);
    return pimInt;
}

// Steps 1 to 4 of DELETE and RESET: the PIM interface the line names, or
// nullptr after the message.
pim4InterfaceT *namedInterface_f(const cmdContextT *context, const pim4CmdParamsT *params)
{
    uint32_t ifIndex = 0, logIntNumber = 0, dlci = 0;
    if (!pim4CmdInterfaceCheck(context, params, &ifIndex, &logIntNumber, &dlci))
        return nullptr;
    return existing_f(context, ifIndex, logIntNumber, dlci);
}

void interfaceTrace_f(const pim4CmdParamsT *params)
{
    char name[32];
    utlSprint(name, "%j", params->interface[0], params->interface[1], 0);
    pim4CmdTrace("interface=%s\r\n", name);
}

}  // namespace

bool pim4CmdInterfaceCheck(const cmdContextT *context, const pim4CmdParamsT *params, uint32_t *ifIndex,
                           uint32_t *logIntNumber, uint32_t *dlci)
{
    if (!pim4CmdGiven(params, PIM4_P_INTERFACE))
        return pim4CmdError(context, PIM4_MSG_REQUIRED, pim4Text::INTERFACE) != 0;
    if (params->valueGiven[PIM4_P_INTERFACE] == 0)
        return pim4CmdError(context, PIM4_MSG_VALUE_REQUIRED, pim4Text::INTERFACE) != 0;
    const bool frameRelay = ipIfIdType(params->interface[0]) == IP_IF_TYPE_FR;
    const bool dlciGiven = pim4CmdGiven(params, PIM4_P_DLCI);
    if (!frameRelay && dlciGiven)
        return pim4CmdError(context, PIM4_IP_MSG_INVALID_FOR, pim4Text::DLCI, pim4Text::NON_FRAME_RELAY) != 0;
    if (frameRelay && !dlciGiven)
        return pim4CmdError(context, PIM4_IP_MSG_REQUIRED_FOR, pim4Text::DLCI, pim4Text::FRAME_RELAY) != 0;
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(params->interface[0], params->interface[1], &logInt) == 0 || logInt == nullptr)
        return pim4CmdError(context, PIM4_MSG_INVALID_INTERFACE) != 0;
    *ifIndex = logInt->ipInt->index;
    *logIntNumber = logInt->number;
    *dlci = dlciGiven ? params->dlci : 0;
    return true;
}

bool pim4CmdModeCheck(const cmdContextT *context, const pim4CmdParamsT *params, uint32_t mode, uint32_t severity)
{
    const char *clash = nullptr;
    if (mode == PIM4_MODE_SPARSE && pim4CmdGiven(params, PIM4_P_SRCAPABLE))
        clash = pim4Text::SRCAPABLE_SPARSE;
    else if (mode == PIM4_MODE_DENSE && pim4CmdGiven(params, PIM4_P_ELECTBY))
        clash = pim4Text::ELECTBY_DENSE;
    else if (mode == PIM4_MODE_DENSE && pim4CmdGiven(params, PIM4_P_DRPRIORITY))
        clash = pim4Text::DRPRIORITY_DENSE;
    if (clash == nullptr)
        return true;
    pim4CmdMsg(context, severity, PIM4_MSG_EXCLUSIVE, clash);
    return false;
}

bool pim4CmdHelloCheck(const cmdContextT *context, const pim4CmdParamsT *params)
{
    if (!pim4CmdGiven(params, PIM4_P_HELLOINTERVAL) || params->helloInterval <= PIM4_HELLO_INTERVAL_MAX ||
        params->helloInterval == PIM4_HELLO_INFINITE)
        return true;
    return pim4CmdError(context, PIM4_MSG_TOO_HIGH, pim4Text::HELLOINTERVAL, PIM4_HELLO_INTERVAL_MAX) != 0;
}

void pim4CmdHelloApply(const cmdContextT *context, pim4InterfaceT *pimInt, uint32_t interval)
{
    pim4CmdTrace("hellointerval=%u\r\n", interval);
    if (interval == PIM4_HELLO_INFINITE) {
        pimInt->helloInterval = PIM4_HELLO_INFINITE;
        pimInt->helloCountdown = 0;
        pimInt->helloHoldtime = PIM4_NEVER;
        return;
    }
    const uint32_t rounded = interval / PIM4_HELLO_STEP * PIM4_HELLO_STEP;
    if (rounded != interval)
        pim4CmdMsg(context, UTL_MSG_SEVERITY_WARNING, PIM4_MSG_ROUNDED, pim4Text::HELLOINTERVAL, rounded);
    pimInt->helloInterval = rounded;
    pimInt->helloCountdown = rounded;
    pimInt->helloHoldtime = pim4HelloHoldtimeFor(rounded);
}

int32_t pim4CmdAddInterfacePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdAddInterfacePostHandler");
    const pim4CmdParamsT *params = pim4CmdParams(context);
    uint32_t ifIndex = 0, logIntNumber = 0, dlci = 0;
    if (!pim4CmdInterfaceCheck(context, params, &ifIndex, &logIntNumber, &dlci))
        return 0;
    interfaceTrace_f(params);
    if (dvmrpInterfaceFind(ifIndex, logIntNumber, dlci) != nullptr)
        return pim4CmdError(context, PIM4_MSG_EXISTS, pim4Text::DVMRP_INTERFACE);
    if (pim4InterfaceFind(ifIndex, logIntNumber, dlci) != nullptr)
        return pim4CmdError(context, PIM4_MSG_EXISTS, pim4Text::PIM_INTERFACE);
    if (!pim4CmdModeCheck(context, params, params->mode, INFO_f) || !pim4CmdHelloCheck(context, params))
        return 0;
    pim4CmdTrace("mode=%s\r\n", modeName_f(params->mode));
    pim4InterfaceT *pimInt = pim4InterfaceAdd(ifIndex, logIntNumber, dlci, params->mode);
    if (pimInt == nullptr)
        return pim4CmdError(context, PIM4_MSG_INTERNAL);
    addSettings_f(params, pimInt);
    if (pim4CmdGiven(params, PIM4_P_HELLOINTERVAL))
        pim4CmdHelloApply(context, pimInt, params->helloInterval);
    pimInt->address = ipLogIntGetAddress(ifIndex, logIntNumber);
    return pim4CmdSucceeded(context);
}

int32_t pim4CmdSetInterfacePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdSetInterfacePostHandler");
    const pim4CmdParamsT *params = pim4CmdParams(context);
    uint32_t ifIndex = 0, logIntNumber = 0, dlci = 0;
    if (!pim4CmdInterfaceCheck(context, params, &ifIndex, &logIntNumber, &dlci))
        return 0;
    interfaceTrace_f(params);
    if (!pim4CmdGiven(params, PIM4_P_MODE) && !pim4CmdGiven(params, PIM4_P_DRPRIORITY) &&
        !pim4CmdGiven(params, PIM4_P_ELECTBY) && !pim4CmdGiven(params, PIM4_P_SRCAPABLE) &&
        !pim4CmdGiven(params, PIM4_P_HELLOINTERVAL))
        return pim4CmdError(context, PIM4_MSG_REQUIRED, pim4Text::SET_INTERFACE_NEEDS);
    pim4InterfaceT *pimInt = existing_f(context, ifIndex, logIntNumber, dlci);
    if (pimInt == nullptr)
        return 0;
    const uint32_t mode = pim4CmdGiven(params, PIM4_P_MODE) ? params->mode : pimInt->mode;
    if (!pim4CmdModeCheck(context, params, mode, ERROR_f) || !pim4CmdHelloCheck(context, params))
        return 0;
    if (mode != pimInt->mode) {
        pim4CmdTrace("mode is changing to %s\r\n", modeName_f(mode));
        pimInt = pim4InterfaceModeChange(pimInt, mode);
        if (pimInt == nullptr)
            return pim4CmdError(context, PIM4_MSG_INTERNAL);
    } else {
        pim4CmdTrace("mode is still %s\r\n", modeName_f(mode));
    }
    bool electionDue = false;
    if (pim4CmdGiven(params, PIM4_P_DRPRIORITY) && params->priority != pimInt->drPriority) {
        pimInt->drPriority = params->priority;
        pimInt->electByIpAddress = params->priority == PIM4_DR_PRIORITY_BY_ADDRESS ? 1 : 0;
        electionDue = true;
    }
    if (pim4CmdGiven(params, PIM4_P_ELECTBY) && params->electBy != pimInt->electByIpAddress) {
        pimInt->electByIpAddress = params->electBy;
        electionDue = true;
    }
    if (pim4CmdGiven(params, PIM4_P_SRCAPABLE))
        pimInt->stateRefreshCapable = params->srCapable;
    if (pim4CmdGiven(params, PIM4_P_HELLOINTERVAL)) {
        // A Hello with the new holdtime soon; an interface that is not up
        // sends none until it comes up.
        if (params->helloInterval != pimInt->helloInterval && pimInt->up != 0) {
            utlTimerTimeoutSet(&pimInt->helloTimer, HELLO_RESTART_TICKS_f);
            utlTimerStart(&pimInt->helloTimer);
        }
        pim4CmdHelloApply(context, pimInt, params->helloInterval);
    }
    if (pimInt->mode == PIM4_MODE_SPARSE && electionDue)
        pim4DRElect(pimInt);
    return pim4CmdSucceeded(context);
}

int32_t pim4CmdDeleteInterfacePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdDeleteInterfacePostHandler");
    pim4InterfaceT *pimInt = namedInterface_f(context, pim4CmdParams(context));
    if (pimInt == nullptr)
        return 0;
    if (pim4Bsr_g.bsrRPFInterface == pimInt)
        pim4Bsr_g.bsrRPFInterface = nullptr;
    pim4InterfaceDelete(pimInt);
    return pim4CmdSucceeded(context);
}

int32_t pim4CmdResetInterfacePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdResetInterfacePostHandler");
    pim4InterfaceT *pimInt = namedInterface_f(context, pim4CmdParams(context));
    if (pimInt == nullptr)
        return 0;
    const pim4InterfaceT kept = *pimInt;
    if (pim4Bsr_g.bsrRPFInterface == pimInt)
        pim4Bsr_g.bsrRPFInterface = nullptr;
    pim4InterfaceDelete(pimInt);
    pimInt = pim4InterfaceAdd(kept.ifIndex, kept.logIntNumber, kept.dlci, kept.mode);
    if (pimInt == nullptr)
        return pim4CmdError(context, PIM4_MSG_INTERNAL);
    pimInt->drPriority = kept.drPriority;
    pimInt->electByIpAddress = kept.electByIpAddress;
    pimInt->stateRefreshCapable = kept.stateRefreshCapable;
    pimInt->address = ipLogIntGetAddress(kept.ifIndex, kept.logIntNumber);
    return pim4CmdSucceeded(context);
}
