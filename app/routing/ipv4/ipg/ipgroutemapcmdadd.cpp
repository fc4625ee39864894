// ADD and SET IP ROUTEMAP: the rules an entry obeys before the route-map
// store sees it, then the store's change and the message for its result.
#include "bgp.h"
#include "ipgcmd.h"
#include "ipgroutemapcmdint.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_SYNTAX_f = 6;
constexpr uint32_t MSG_INTERNAL_AT_f = 9;
constexpr uint32_t MSG_TOO_LOW_f = 16;
constexpr uint32_t MSG_TOO_HIGH_f = 17;
constexpr uint32_t MSG_REQUIRED_f = 59;
constexpr uint32_t MSG_NOT_FOUND_f = 61;
constexpr uint32_t MSG_NOT_FOUND_2_f = 62;
constexpr uint32_t MSG_EXISTS_f = 63;
constexpr uint32_t MSG_NOT_AVAILABLE_f = 258;
constexpr uint32_t MSG_BAD_CHARACTERS_f = 352;
constexpr uint32_t MSG_NOT_SINGLE_f = 353;
constexpr uint32_t MSG_ALREADY_EXIST_f = 359;
constexpr uint32_t MSG_SET_NEEDS_INCLUDE_f = 418;
constexpr uint32_t PLACE_ADD_f = 26111;
constexpr uint32_t PLACE_SET_f = 26112;
constexpr uint32_t PLACE_ADD_CLAUSE_f = 26113;

// The match-clause keywords; EXACT goes with COMMUNITYLIST and does not count.
constexpr uint8_t MATCH_CLAUSES_f[] = {
    IP_RMAP_P_M_ASPATH,     IP_RMAP_P_M_COMMUNITYLIST, IP_RMAP_P_M_INTERFACE,   IP_RMAP_P_M_MED,
    IP_RMAP_P_M_METRIC,     IP_RMAP_P_M_NEXTHOP,       IP_RMAP_P_M_ORIGIN,      IP_RMAP_P_M_PREFIXLIST,
    IP_RMAP_P_M_ROUTESOURCE, IP_RMAP_P_M_ROUTETYPE,   IP_RMAP_P_M_TAG,
};

bool refused_f(const cmdContextT *context, uint32_t number, auto... arguments)
{
    ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, number, arguments...);
    return false;
}

bool matchClauseCheck_f(const cmdContextT *context, const ipRouteMapCmdParamsT *params)
{
    if (!ipRouteMapCmdGiven(params, IP_RMAP_P_MATCH))
        return true;
    if (ipRouteMapCmdGiven(params, IP_RMAP_P_SET))
        return refused_f(context, MSG_SYNTAX_f, "MATCH or SET permitted");
    uint32_t clauses = 0;
    for (uint8_t id : MATCH_CLAUSES_f)
        clauses += ipRouteMapCmdGiven(params, id) ? 1 : 0;
    if (clauses != 1)
        return refused_f(context, MSG_SYNTAX_f, "exactly one MATCH clause required");
    return true;
}

// MATCH ASPATH was read as a list: it must be one list number 1..99, which
// moves from the AS-number words to the match clause.
bool matchAsPathCheck_f(const cmdContextT *context, ipRouteMapCmdParamsT *params)
{
    if (!ipRouteMapCmdGiven(params, IP_RMAP_P_M_ASPATH))
        return true;
    ipRouteMapEntryT &entry = params->request.entry;
    if (params->asNumberCount > 1)
        return refused_f(context, MSG_NOT_SINGLE_f, "ASPATH", 1u, IP_RMAP_LISTS);
    const uint32_t list = entry.setAsPath[0];
    if (list < 1)
        return refused_f(context, MSG_TOO_LOW_f, "ASPATH", 1u);
    if (list > IP_RMAP_LISTS)
        return refused_f(context, MSG_TOO_HIGH_f, "ASPATH", IP_RMAP_LISTS);
    entry.matchAsPathList = static_cast<uint8_t>(list);
    entry.setAsPath[0] = 0;
    entry.clauseFlags = (entry.clauseFlags | IP_RMAP_M_ASPATH) & ~IP_RMAP_S_ASPATH;
    return true;
}

bool setsWithExclude_f(const ipRouteMapEntryT *entry)
{
    return (entry->clausePresence & IP_ROUTE_MAP_HAS_SET) != 0 && entry->action == IP_ROUTE_MAP_EXCLUDE;
}

int32_t success_f(const cmdContextT *context, const ipRouteMapCmdParamsT *params)
{
    ipRouteMapCmdRefresh(params->request.name, 0xFFFFFFFF, 0xFFFFFFFF);
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

}  // namespace

bool ipRouteMapEntryCheck(const cmdContextT *context, ipRouteMapCmdParamsT *params)
{
    if (!ipRouteMapCmdGiven(params, IP_RMAP_P_ENTRY))
        return refused_f(context, MSG_REQUIRED_f, "ENTRY");
    if (bgpRouteMapNameValid(params->request.name) == 0)
        return refused_f(context, MSG_BAD_CHARACTERS_f, "ROUTEMAP");
    if (!matchClauseCheck_f(context, params))
        return false;
    if ((ipRouteMapCmdGiven(params, IP_RMAP_P_M_EXACT) && !ipRouteMapCmdGiven(params, IP_RMAP_P_M_COMMUNITYLIST)) ||
        (ipRouteMapCmdGiven(params, IP_RMAP_P_S_ADD) && !ipRouteMapCmdGiven(params, IP_RMAP_P_S_COMMUNITY)))
        return refused_f(context, MSG_REQUIRED_f, "COMMUNITY");
    return matchAsPathCheck_f(context, params);
}

int32_t ipRouteMapCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    if (!ipRouteMapEntryCheck(context, params))
        return 0;
    switch (ipRouteMapEntryAdd(&params->request, params->request.entry.setCommunityAsNnMask)) {
    case IP_RMAP_OK: return success_f(context, params);
    case IP_RMAP_ENTRY_EXISTS: return refused_f(context, MSG_ALREADY_EXIST_f, "ROUTEMAP", "ENTRY");
    case IP_RMAP_BAD_ACTION: return refused_f(context, MSG_NOT_AVAILABLE_f, "existing routemap entries");
    case IP_RMAP_BAD_CLAUSE:
        // The store also refuses a prefix list that takes no more users:
        // the warning is only for set clauses with an excluding action.
        if (!setsWithExclude_f(&params->request.entry))
            return refused_f(context, MSG_INTERNAL_AT_f, PLACE_ADD_CLAUSE_f);
        ipgCmdMsg(context, UTL_MSG_SEVERITY_WARNING, MSG_SET_NEEDS_INCLUDE_f);
        return 0;
    case IP_RMAP_CLAUSE_EXISTS: return refused_f(context, MSG_EXISTS_f, "ROUTEMAP clause");
    default: return refused_f(context, MSG_INTERNAL_AT_f, PLACE_ADD_f);
    }
}

int32_t ipRouteMapCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    if (!ipRouteMapEntryCheck(context, params))
        return 0;
    switch (ipRouteMapEntryModify(&params->request, params->request.entry.setCommunityAsNnMask)) {
    case IP_RMAP_OK: return success_f(context, params);
    case IP_RMAP_NO_MAP: return refused_f(context, MSG_NOT_FOUND_f, "ROUTEMAP");
    case IP_RMAP_BAD_ACTION:
        ipgCmdMsg(context, UTL_MSG_SEVERITY_WARNING, MSG_SET_NEEDS_INCLUDE_f);
        return 0;
    case IP_RMAP_NO_ENTRY: return refused_f(context, MSG_NOT_FOUND_2_f, "ROUTEMAP", "ENTRY");
    case IP_RMAP_NO_CLAUSE: return refused_f(context, MSG_NOT_FOUND_f, "ROUTEMAP clause");
    default: return refused_f(context, MSG_INTERNAL_AT_f, PLACE_SET_f);
    }
}
