// DELETE and SHOW IP ROUTEMAP: a whole map is deleted only when nothing
// uses it; a clause or one of several entries is deleted without asking.
#include "bgp.h"
#include "ipgcmd.h"
#include "ipgrip.h"
#include "ipgroutemapcmdint.h"
#include "ospf.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_INTERNAL_AT_f = 9;
constexpr uint32_t MSG_NEEDS_VALUE_f = 10;
constexpr uint32_t MSG_REQUIRED_f = 59;
constexpr uint32_t MSG_NOT_FOUND_f = 61;
constexpr uint32_t MSG_NOT_FOUND_2_f = 62;
constexpr uint32_t MSG_BGP_PEER_f = 351;
constexpr uint32_t MSG_BGP_GLOBAL_f = 357;
constexpr uint32_t MSG_USED_BY_f = 358;
constexpr uint32_t PLACE_USAGE_f = 26121;
constexpr uint32_t PLACE_DELETE_f = 26122;

bool refused_f(const cmdContextT *context, uint32_t number, auto... arguments)
{
    ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, number, arguments...);
    return false;
}

// MATCH and SET need ENTRY and a clause type.
bool clauseArgumentsCheck_f(const cmdContextT *context, const ipRouteMapCmdParamsT *params)
{
    const bool match = ipRouteMapCmdGiven(params, IP_RMAP_P_MATCH);
    const bool set = ipRouteMapCmdGiven(params, IP_RMAP_P_SET);
    if ((match || set) && !ipRouteMapCmdGiven(params, IP_RMAP_P_ENTRY))
        return refused_f(context, MSG_REQUIRED_f, "ENTRY");
    if (match && params->valued[IP_RMAP_P_MATCH] == 0)
        return refused_f(context, MSG_NEEDS_VALUE_f, "MATCH");
    if (set && params->valued[IP_RMAP_P_SET] == 0)
        return refused_f(context, MSG_NEEDS_VALUE_f, "SET");
    return true;
}

// The users of a map about to go: BGP peers, BGP's own settings, RIP's
// redistribution and OSPF. True when there is none.
bool unusedCheck_f(const cmdContextT *context, const char *name)
{
    const uint32_t peer = bgpRouteMapInUse(name);
    if (peer != 0)
        return refused_f(context, MSG_BGP_PEER_f, name, peer);
    switch (bgpRouteMapUsageGet(name)) {
    case BGP_RMAP_USER_NONE: break;
    case BGP_RMAP_USER_TABLEMAP: return refused_f(context, MSG_BGP_GLOBAL_f, name);
    case BGP_RMAP_USER_AGGREGATE: return refused_f(context, MSG_USED_BY_f, name, "BGP", "AGGREGATE");
    case BGP_RMAP_USER_IMPORT: return refused_f(context, MSG_USED_BY_f, name, "BGP", "IMPORT");
    case BGP_RMAP_USER_NETWORK: return refused_f(context, MSG_USED_BY_f, name, "BGP", "NETWORK");
    default: return refused_f(context, MSG_INTERNAL_AT_f, PLACE_USAGE_f);
    }
    if (ipRipRouteMapInUse(name) != 0)
        return refused_f(context, MSG_USED_BY_f, name, "RIP", "REDISTRIBUTE");
    switch (ospfRouteMapInUse(ipRouteMapFind(name))) {
    case OSPF_ROUTE_MAP_IN_USE_IN: return refused_f(context, MSG_USED_BY_f, name, "OSPF", "INROUTEMAP");
    case OSPF_ROUTE_MAP_IN_USE_REDIST: return refused_f(context, MSG_USED_BY_f, name, "OSPF", "REDISTRIBUTE");
    default: return true;
    }
}

}  // namespace

int32_t ipRouteMapCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    if (!clauseArgumentsCheck_f(context, params))
        return 0;
    const char *name = params->request.name;
    if (ipRouteMapDeleteRemovesMap(name, params->entryNumber, params->matchType, params->setType) != 0 &&
        !unusedCheck_f(context, name))
        return 0;
    switch (ipRouteMapDelete(name, params->entryNumber, params->matchType, params->setType)) {
    case IP_RMAP_OK:
        ipRouteMapCmdRefresh(name, 0xFFFFFFFF, 0xFFFFFFFF);
        ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
        return 1;
    case IP_RMAP_NO_MAP: return refused_f(context, MSG_NOT_FOUND_f, "ROUTEMAP");
    case IP_RMAP_NO_ENTRY: return refused_f(context, MSG_NOT_FOUND_2_f, "ROUTEMAP", "ENTRY");
    case IP_RMAP_NO_CLAUSE: return refused_f(context, MSG_NOT_FOUND_f, "ROUTEMAP clause");
    default: return refused_f(context, MSG_INTERNAL_AT_f, PLACE_DELETE_f);
    }
}

int32_t ipRouteMapCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    const uint32_t numeric = ipRouteMapCmdGiven(params, IP_RMAP_P_OLDCOMMUNITYFORMAT) ? 1 : 0;
    if (params->valued[IP_RMAP_P_ROUTEMAP] != 0)
        ipRouteMapShow(out, params->request.name, 1, numeric);
    else
        ipRouteMapShowAll(out, numeric);
    return 1;
}
