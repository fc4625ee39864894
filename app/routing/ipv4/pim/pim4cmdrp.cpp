// ADD, SET and DELETE PIM RPCANDIDATE: with an address, a static RP for a
// group prefix; without one, a group prefix this router offers itself as
// candidate RP for, with its priority, advertisement interval and address.
#include <cstring>

#include "ipgip.h"
#include "pim4bsr.h"
#include "pim4cmd.h"
#include "pim4int.h"
#include "scr.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MULTICAST_MASK_f = 0xF0000000;
constexpr uint32_t MULTICAST_NET_f = 0xE0000000;
constexpr uint32_t UNICAST_LAST_f = 0xDFFFFFFF;  // 223.255.255.255
constexpr uint32_t SHOWN_MAX_f = 64;

int32_t badAddress_f(const cmdContextT *context, const char *parameter, const char *why)
{
    return pim4CmdError(context, PIM4_MSG_BAD_ADDRESS, parameter, why, static_cast<uint32_t>(std::strlen(why)),
                        SHOWN_MAX_f);
}

bool isStatic_f(const pim4CmdParamsT *params) { return params->valueGiven[PIM4_P_RPCANDIDATE] != 0; }

uint32_t mask_f(const pim4CmdParamsT *params)
{
    return pim4CmdGiven(params, PIM4_P_MASK) ? params->mask : PIM4_MASK_HOST;
}

void bindCandidateRP_f(const pim4CmdParamsT *params)
{
    pim4Bsr_g.candRPAddress = params->candidateAddress;
    pim4Bsr_g.candRPInterfaceSet = 1;
    pim4Bsr_g.candRPIfIndex = params->candidateIfIndex;
    pim4Bsr_g.candRPLogInt = params->candidateLogInt;
}

int32_t addStatic_f(cmdContextT *context, const pim4CmdParamsT *params)
{
    const char *refused = pim4CmdGiven(params, PIM4_P_PRIORITY)              ? pim4Text::PRIORITY_STATIC
                          : pim4CmdGiven(params, PIM4_P_ADVINTERVAL)         ? pim4Text::ADVINTERVAL_STATIC
                          : pim4CmdGiven(params, PIM4_P_CANDIDATE_INTERFACE) ? pim4Text::INTERFACE_STATIC
                                                                             : nullptr;
    if (refused != nullptr)
        return pim4CmdError(context, PIM4_MSG_SYNTAX, refused);
    const uint32_t mask = mask_f(params);
    if (pim4StaticRPGroupListFind(params->group, mask, 1) != nullptr)
        return pim4CmdRefuse(context, PIM4_MSG_EXISTS, pim4Text::STATIC_RP_GROUP);
    pim4StaticRPT *rp = pim4StaticRPListFind(params->rpAddress);
    if (rp == nullptr)
        rp = pim4StaticRPListAdd(params->rpAddress);
    if (rp == nullptr || pim4StaticRPGroupAdd(rp, params->group, mask) == nullptr) {
        if (rp != nullptr && rp->groupCount == 0)
            pim4StaticRPListDelete(rp);
        return pim4CmdError(context, PIM4_MSG_INTERNAL);
    }
    pim4RPSetUpdate(&pim4Bsr_g, 0, 1);
    return pim4CmdSucceeded(context);
}

int32_t addCandidate_f(cmdContextT *context, const pim4CmdParamsT *params)
{
    const uint32_t mask = mask_f(params);
    if (pim4ConfigC_RPGroupListFind(params->group, mask) != nullptr)
        return pim4CmdRefuse(context, PIM4_MSG_EXISTS, pim4Text::RP_CANDIDATE_GROUP);
    if (pim4ConfigC_RPGroupListAdd(params->group, mask) == nullptr)
        return pim4CmdError(context, PIM4_MSG_INTERNAL);
    if (pim4CmdGiven(params, PIM4_P_ADVINTERVAL)) {
        pim4CmdTrace("Parsing old style add pim rpcandidate\r\n");
        pim4Global_g.rpAdvInterval = params->advInterval;
        pim4Bsr_g.candRPHoldtime = params->advInterval * 5 / 2;
    }
    if (pim4CmdGiven(params, PIM4_P_PRIORITY))
        pim4Bsr_g.candRPPriority = params->priority;
    pim4Bsr_g.candRPActive = 1;
    if (pim4CmdGiven(params, PIM4_P_CANDIDATE_INTERFACE))
        bindCandidateRP_f(params);
    else
        pim4Bsr_g.candRPAddress = pim4AnyInterfaceAddressGet();
    if (pim4Bsr_g.candRPAddress == 0) {
        if (scrBootConfigActive_g == 0)
            pim4CmdMsg(context, UTL_MSG_SEVERITY_WARNING, PIM4_MSG_NOT_FOUND, pim4Text::IP_ADDRESS);
    } else {
        pim4CmdCRPAdvSoon();
    }
    return pim4CmdSucceeded(context);
}

}  // namespace

bool pim4CmdRpAddressCheck(const cmdContextT *context, const pim4CmdParamsT *params)
{
    if (!isStatic_f(params))
        return true;
    const uint32_t address = params->rpAddress;
    if (address == 0 || address > UNICAST_LAST_f)
        return badAddress_f(context, pim4Text::RPCANDIDATE, pim4Text::NOT_UNICAST) != 0;
    return true;
}

bool pim4CmdGroupCheck(const cmdContextT *context, const pim4CmdParamsT *params, bool required)
{
    if (!pim4CmdGiven(params, PIM4_P_GROUP)) {
        if (required)
            return pim4CmdError(context, PIM4_MSG_REQUIRED, pim4Text::GROUP) != 0;
    } else if ((params->group & MULTICAST_MASK_f) != MULTICAST_NET_f) {
        return badAddress_f(context, pim4Text::GROUP, pim4Text::NOT_MULTICAST) != 0;
    }
    if (pim4CmdGiven(params, PIM4_P_MASK) && ipAddrMaskIsValid(params->group, params->mask) == 0)
        return pim4CmdError(context, PIM4_MSG_BAD_SYNTAX, pim4Text::MASK) != 0;
    return true;
}

void pim4CmdCRPAdvSoon()
{
    if (pim4Enabled_g == 0)
        return;
    utlTimerT *timer = &pim4Bsr_g.candRPAdvTimer;
    if (utlTimerIsRunning(timer) != 0 && utlTimerRemainingGet(timer) <= PIM4_C_RP_ADV_SOON)
        return;
    utlTimerTimeoutSet(timer, PIM4_C_RP_ADV_SOON);
    utlTimerStart(timer);
}

int32_t pim4CmdAddRPCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdAddRPCandidatePostHandler");
    const pim4CmdParamsT *params = pim4CmdParams(context);
    if (!pim4CmdRpAddressCheck(context, params) || !pim4CmdGroupCheck(context, params, true))
        return 0;
    return isStatic_f(params) ? addStatic_f(context, params) : addCandidate_f(context, params);
}

int32_t pim4CmdSetRPCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdSetRPCandidatePostHandler");
    const pim4CmdParamsT *params = pim4CmdParams(context);
    if (!pim4CmdGroupCheck(context, params, false))
        return 0;
    const bool priority = pim4CmdGiven(params, PIM4_P_PRIORITY);
    const bool interface = pim4CmdGiven(params, PIM4_P_CANDIDATE_INTERFACE);
    if (!priority && !interface)
        return pim4CmdError(context, PIM4_MSG_REQUIRED, pim4Text::PRIORITY_OR_INTERFACE);
    const pim4CRPGroupT *prefix = pim4CmdGiven(params, PIM4_P_GROUP)
                                      ? pim4ConfigC_RPGroupListFind(params->group, mask_f(params))
                                      : nullptr;
    if (pim4CmdGiven(params, PIM4_P_GROUP) && prefix == nullptr && (!interface || priority))
        return pim4CmdError(context, PIM4_MSG_NONE_CONFIGURED, pim4Text::RP_CANDIDATE_GROUP);
    if (priority)
        pim4Bsr_g.candRPPriority = params->priority;
    if (interface)
        bindCandidateRP_f(params);
    if (prefix != nullptr)
        pim4CmdCRPAdvSoon();
    return pim4CmdSucceeded(context);
}

int32_t pim4CmdDeleteRPCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    pim4CmdTraceName("pim4CmdDeleteRPCandidatePostHandler");
    const pim4CmdParamsT *params = pim4CmdParams(context);
    if (!pim4CmdRpAddressCheck(context, params) || !pim4CmdGroupCheck(context, params, true))
        return 0;
    const uint32_t mask = mask_f(params);
    if (isStatic_f(params)) {
        pim4StaticRPGroupT *prefix = pim4StaticRPGroupListFind(params->group, mask, 1);
        if (prefix == nullptr)
            return pim4CmdRefuse(context, PIM4_MSG_NONE_CONFIGURED, pim4Text::STATIC_RP_GROUP);
        auto *rp = static_cast<pim4StaticRPT *>(prefix->owner);
        pim4StaticRPGroupDelete(rp, prefix);
        if (rp->groupCount == 0)
            pim4StaticRPListDelete(rp);
        pim4RPSetUpdate(&pim4Bsr_g, 0, 1);
        return pim4CmdSucceeded(context);
    }
    pim4CRPGroupT *prefix = pim4ConfigC_RPGroupListFind(params->group, mask);
    if (prefix == nullptr)
        return pim4CmdError(context, PIM4_MSG_NONE_CONFIGURED, pim4Text::RP_CANDIDATE_GROUP);
    pim4ConfigC_RPGroupListDelete(prefix);
    if (pim4Bsr_g.candRPGroupCount == 0) {
        pim4Bsr_g.candRPInterfaceSet = 0;
        utlTimerStop(&pim4Bsr_g.candRPAdvTimer);
    }
    return pim4CmdSucceeded(context);
}
