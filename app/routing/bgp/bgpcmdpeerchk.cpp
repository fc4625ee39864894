// The checks of a pending peer or template: the policy's timers, names,
// route maps, filters and local interface, and the peer command's template,
// authentication and description rules.
#include <cstdlib>
#include <cstring>

#include "bgpcmd.h"
#include "cmd.h"
#include "ip.h"
#include "ipg.h"
#include "ipgfilt.h"
#include "ipgprefl.h"
#include "ipgroutemap.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t PRIVATE_AS_FIRST_f = 64512;

// The parameters a peer with a template may not give: they are its policy's.
constexpr uint8_t policyParams_f[] = {
    BGP_CMD_P_CONNECTRETRY,   BGP_CMD_P_HOLDTIME,        BGP_CMD_P_INFILTER,        BGP_CMD_P_INPATHFILTER,
    BGP_CMD_P_INROUTEMAP,     BGP_CMD_P_KEEPALIVE,       BGP_CMD_P_MAXPREFIX,       BGP_CMD_P_MAXPREFIXACTION,
    BGP_CMD_P_MINASORIGINATED, BGP_CMD_P_MINROUTEADVERT, BGP_CMD_P_NEXTHOPSELF,     BGP_CMD_P_OUTFILTER,
    BGP_CMD_P_OUTPATHFILTER,  BGP_CMD_P_OUTROUTEMAP,     BGP_CMD_P_SENDCOMMUNITY,   BGP_CMD_P_LOCAL,
    BGP_CMD_P_CLIENT,         BGP_CMD_P_PRIVATEASFILTER,
};

bool templateMode_f()
{
    return bgpCmdParams_g.mode == BGP_CMD_MODE_TEMPLATE_ADD || bgpCmdParams_g.mode == BGP_CMD_MODE_TEMPLATE_SET;
}

// Steps 2 to 4: the hold time and the keepalive it allows.
int32_t timersCheck_f(const cmdContextT *context, bgpPeerPolicyT &policy)
{
    if (policy.holdTime == 0) {
        if (bgpCmdSeen(BGP_CMD_P_KEEPALIVE) && policy.keepAlive != 0)
            return bgpCmdError(context, BGP_MSG_HOLD_ZERO);
        policy.keepAlive = 0;
    }
    if (policy.holdTime == 1 || policy.holdTime == 2)
        return bgpCmdError(context, BGP_MSG_HOLD_INVALID);
    if (policy.holdTime != 0 && policy.keepAlive == 0)
        policy.keepAlive = policy.holdTime / 3;
    return 1;
}

// Steps 5 and 6: the texts, then the route maps they name.
int32_t namesCheck_f(const cmdContextT *context, const bgpPeerPolicyT &policy)
{
    if (bgpCmdDescriptionCharsCheck(policy.description) == 0)
        return bgpCmdError(context, BGP_MSG_INVALID_CHARS, "DESCRIPTION");
    if (bgpCmdNameCharsCheck(policy.inRouteMap) == 0)
        return bgpCmdError(context, BGP_MSG_INVALID_CHARS, "INROUTEMAP");
    if (bgpCmdNameCharsCheck(policy.outRouteMap) == 0)
        return bgpCmdError(context, BGP_MSG_INVALID_CHARS, "OUTROUTEMAP");
    if (policy.inRouteMap[0] != '\0' && ipRouteMapExists(policy.inRouteMap) == 0)
        return bgpCmdError(context, BGP_MSG_NO_ROUTE_MAP, "INROUTEMAP");
    if (policy.outRouteMap[0] != '\0') {
        if (ipRouteMapExists(policy.outRouteMap) == 0)
            return bgpCmdError(context, BGP_MSG_NO_ROUTE_MAP, "OUTROUTEMAP");
        if (ipRouteMapSetsDampingId(policy.outRouteMap) != 0)
            bgpCmdMsg(context->handle, UTL_MSG_SEVERITY_WARNING, BGP_MSG_SET_DAMPING, policy.outRouteMap,
                      static_cast<int32_t>(std::strlen(policy.outRouteMap)));
    }
    return 1;
}

// A decimal text of at most five digits, or false.
bool filterNumber_f(const char *text, uint32_t *number)
{
    const size_t length = std::strlen(text);
    if (length == 0 || length > 5 || std::strspn(text, "0123456789") != length)
        return false;
    *number = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
    return true;
}

// Step 7, for one direction: the text names a prefix list or a routing filter.
int32_t filterKindSet_f(const cmdContextT *context, const char *text, uint8_t *type, uint16_t *number,
                        const char *keyword)
{
    *number = BGP_NO_FILTER_NUMBER;
    uint32_t filter = 0;
    if (text[0] == '\0') {
        *type = BGP_FILTER_NONE;
    } else if (ipgPreflPrefixlistExists(text) == IPG_PREFL_OK) {
        *type = BGP_FILTER_PREFIX_LIST;
    } else if (filterNumber_f(text, &filter) && ipFilterTypeGet(filter) == IP_FILTER_TYPE_ROUTING) {
        *type = BGP_FILTER_IP;
        *number = static_cast<uint16_t>(filter);
    } else {
        return bgpCmdError(context, BGP_MSG_NO_FILTER, keyword);
    }
    return 1;
}

}  // namespace

uint32_t bgpCmdPeerPolicyCheck(cmdContextT *context)
{
    bgpCmdParamsT &p = bgpCmdParams_g;
    bgpPeerPolicyT &policy = *p.policyInUse;
    const bool isTemplate = templateMode_f();
    const uint32_t localAs = ipGlobal_g.autonomousSystem;
    if (!isTemplate && policy.privateAsFilter != 0 && p.config.remoteAs == localAs)
        return bgpCmdError(context, BGP_MSG_PRIVATE_AS_IBGP);
    if (timersCheck_f(context, policy) == 0 || namesCheck_f(context, policy) == 0)
        return 0;
    if (filterKindSet_f(context, policy.inFilterName, &policy.inFilterType, &policy.inFilterNumber, "INFILTER") == 0)
        return 0;
    if (filterKindSet_f(context, policy.outFilterName, &policy.outFilterType, &policy.outFilterNumber,
                        "OUTFILTER") == 0)
        return 0;
    if (!isTemplate && policy.client != 0 && p.config.remoteAs != localAs)
        return bgpCmdError(context, BGP_MSG_CLIENT_AS);
    if (policy.localInterface >= 0 && ipLocalIntExists(static_cast<uint32_t>(policy.localInterface)) == 0)
        return bgpCmdError(context, BGP_MSG_NO_LOCAL_INTERFACE, static_cast<uint32_t>(policy.localInterface));
    return 1;
}

uint32_t bgpCmdPeerCheck(cmdContextT *context)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    const bgpPeerConfigT &config = p.config;
    if (bgpCmdSeen(BGP_CMD_P_PEERTEMPLATE) || config.templateNumber != 0) {
        for (const uint8_t id : policyParams_f) {
            if (bgpCmdSeen(id))
                return bgpCmdError(context, BGP_MSG_THROUGH_TEMPLATE);
        }
    }
    if (config.authentication != 0 && config.password[0] == '\0')
        return bgpCmdError(context, BGP_MSG_NEEDS_PASSWORD);
    if (bgpCmdDescriptionCharsCheck(config.description) == 0)
        return bgpCmdError(context, BGP_MSG_INVALID_CHARS, "DESCRIPTION");
    if (p.policyInUse->privateAsFilter != 0 &&
        (ipGlobal_g.autonomousSystem >= PRIVATE_AS_FIRST_f || config.remoteAs >= PRIVATE_AS_FIRST_f))
        bgpCmdMsg(context->handle, UTL_MSG_SEVERITY_WARNING, BGP_MSG_PRIVATE_AS_GLOBAL);
    // A template's policy was checked when the template was written.
    if (config.templateNumber != 0)
        return bgpPeerTemplateGet(config.templateNumber) != nullptr ? 1 : 0;
    return bgpCmdPeerPolicyCheck(context);
}
