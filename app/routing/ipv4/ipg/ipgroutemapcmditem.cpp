// The item handlers of the route-map, community-list and AS-path-list
// commands: each files one parameter into the shared block, the route-map
// one into the entry template with its clause flag.
#include <cstring>
#include <strings.h>

#include "bgp.h"
#include "ipg.h"
#include "ipgcmd.h"
#include "ipgprefl.h"
#include "ipgroutemapcmdint.h"
#include "utlmsg.h"
#include "utlval.h"

namespace {

constexpr uint32_t MSG_INTERNAL_f = 1;
constexpr uint32_t MSG_INTERNAL_AT_f = 9;
constexpr uint32_t MSG_NOT_RECOGNISED_f = 31;
constexpr uint32_t MSG_NOT_FOUND_2_f = 62;
constexpr uint32_t MSG_TOO_MANY_f = 349;
constexpr uint32_t SHOWN_VALUE_MAX_f = 20;
// The places message 9 names.
constexpr uint32_t PLACE_ROUTEMAP_ID_f = 26101;
constexpr uint32_t PLACE_COMMUNITY_ID_f = 26102;
constexpr uint32_t PLACE_ASPATH_ID_f = 26103;
constexpr uint32_t PLACE_VALUE_SIZE_f = 26104;
// Prefix-list answers.
constexpr uint32_t PREFL_NO_LIST_f = 2;
constexpr uint32_t PREFL_BAD_NAME_f = 3;
constexpr char REMOVE_f[] = "remove";
constexpr uint32_t REMOVE_LENGTH_f = sizeof REMOVE_f - 1;

// The common part of the three handlers: a known id given once. False after
// the message; *filed says whether there is a value to file.
bool itemOpen_f(cmdContextT *context, ipRouteMapCmdParamsT *params, const utlCmdParamT *param, int32_t present,
                const void *value, uint32_t place, bool *filed)
{
    const uint32_t id = param->id;
    if (id >= IP_RMAP_P_IDS) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL_AT_f, place);
        return false;
    }
    if (ipgCmdItemOnce(context, param, &params->present[id]) == 0)
        return false;
    *filed = present != 0 && value != nullptr;
    if (*filed)
        params->valued[id] = 1;
    return true;
}

// A value of a fixed record: false after message 9 when its size is not that.
template <typename T>
bool recordOf_f(const cmdContextT *context, const void *value, uint32_t size, T *record)
{
    if (size != sizeof *record) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL_AT_f, PLACE_VALUE_SIZE_f);
        return false;
    }
    std::memcpy(record, value, sizeof *record);
    return true;
}

void pairOf_f(const void *value, uint32_t size, uint32_t *first, uint32_t *second)
{
    uint32_t pair[2] = {0, 0};
    if (size >= sizeof pair)
        std::memcpy(pair, value, sizeof pair);
    *first = pair[0];
    *second = pair[1];
}

// The AS numbers of ASPATH (MATCH or SET alike here) into the template's
// AS-number words; MATCH ASPATH is sorted out by the entry check.
bool asNumbersFile_f(const cmdContextT *context, ipRouteMapCmdParamsT *params, const void *value, uint32_t size)
{
    ipRouteMapAsNumbersT numbers{};
    if (!recordOf_f(context, value, size, &numbers))
        return false;
    if (numbers.count > IP_ROUTE_MAP_VALUES) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_MANY_f, IP_ROUTE_MAP_VALUES, "ASPATH");
        return false;
    }
    ipRouteMapEntryT &entry = params->request.entry;
    std::memset(entry.setAsPath, 0, sizeof entry.setAsPath);
    std::memcpy(entry.setAsPath, numbers.numbers, numbers.count * sizeof numbers.numbers[0]);
    params->asNumberCount = numbers.count;
    entry.clauseFlags |= IP_RMAP_S_ASPATH;
    return true;
}

// SET COMMUNITY: the numbers, then the well-known values.
bool communityFile_f(const cmdContextT *context, ipRouteMapCmdParamsT *params, const void *value, uint32_t size)
{
    ipCommunityValuesT values{};
    if (!recordOf_f(context, value, size, &values) ||
        !ipRouteMapCmdCommunitiesTake(context, params, &values, "COMMUNITY"))
        return false;
    ipRouteMapEntryT &entry = params->request.entry;
    uint32_t used = 0;
    while (used < IP_ROUTE_MAP_VALUES && params->communities[used] != 0) {
        entry.setCommunity[used] = params->communities[used];
        ++used;
    }
    if (params->internet != 0 && used < IP_ROUTE_MAP_VALUES)
        entry.setCommunity[used] = IP_COMMUNITY_INTERNET;
    entry.setCommunityAsNnMask = params->colonMask;
    entry.clauseFlags |= IP_RMAP_S_COMMUNITY;
    return true;
}

// SET MED: a decimal number, or a value beginning with "remove".
bool medFile_f(const cmdContextT *context, ipRouteMapEntryT *entry, const utlCmdParamT *param, const void *value,
               uint32_t size)
{
    const utlTokenT text{static_cast<const char *>(value), size};
    uint32_t number = 0;
    if (utlCmdNumberGet(&text, &number) != 0) {
        entry->setMed = number;
        entry->setMedRemove = 0;
    } else if (size >= REMOVE_LENGTH_f && strncasecmp(text.strPt, REMOVE_f, REMOVE_LENGTH_f) == 0) {
        entry->setMedRemove = 1;
    } else {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_RECOGNISED_f, param->keyword + 1, text.strPt, text.length,
                  SHOWN_VALUE_MAX_f);
        return false;
    }
    entry->clauseFlags |= IP_RMAP_S_MED;
    return true;
}

// MATCH PREFIXLIST and ROUTESOURCE: the prefix list must exist.
bool prefixListFile_f(const cmdContextT *context, char *name, const void *value, uint32_t size)
{
    ipgCmdValueText(name, IP_ROUTE_MAP_NAME_MAX, value, size);
    const uint32_t answer = ipgPreflPrefixlistGetAction(name, 0, 0);
    if (answer != PREFL_NO_LIST_f && answer != PREFL_BAD_NAME_f)
        return true;
    if (answer == PREFL_NO_LIST_f)
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_FOUND_2_f, "PREFIXLIST", name);
    else
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL_f);
    name[0] = '\0';
    return false;
}

// The clause keywords; false after a message.
bool clauseFile_f(const cmdContextT *context, ipRouteMapCmdParamsT *params, const utlCmdParamT *param,
                  const void *value, uint32_t size)
{
    ipRouteMapEntryT &entry = params->request.entry;
    const uint32_t word = ipgCmdValueWord(value, size);
    switch (param->id) {
    case IP_RMAP_P_M_ASPATH:
    case IP_RMAP_P_S_ASPATH: return asNumbersFile_f(context, params, value, size);
    case IP_RMAP_P_M_COMMUNITYLIST:
        entry.matchCommunityList = static_cast<uint8_t>(word);
        entry.clauseFlags |= IP_RMAP_M_COMMUNITY;
        return true;
    case IP_RMAP_P_M_EXACT:
        entry.matchCommunityExact = static_cast<uint8_t>(word);
        entry.clauseFlags |= IP_RMAP_M_EXACT;
        return true;
    case IP_RMAP_P_M_INTERFACE:
        pairOf_f(value, size, &entry.matchInterface, &entry.matchInterfaceLogical);
        entry.clauseFlags |= IP_RMAP_M_INTERFACE;
        return true;
    case IP_RMAP_P_M_MED:
        entry.matchMed = word;
        entry.clauseFlags |= IP_RMAP_M_MED;
        return true;
    case IP_RMAP_P_M_METRIC:
        pairOf_f(value, size, &entry.matchMetricLow, &entry.matchMetricHigh);
        entry.clauseFlags |= IP_RMAP_M_METRIC;
        return true;
    case IP_RMAP_P_M_NEXTHOP:
        entry.matchNextHop = word;
        entry.clauseFlags |= IP_RMAP_M_NEXTHOP;
        return true;
    case IP_RMAP_P_M_ORIGIN:
        entry.matchOrigin = static_cast<uint8_t>(word);
        entry.clauseFlags |= IP_RMAP_M_ORIGIN;
        return true;
    case IP_RMAP_P_M_PREFIXLIST:
        if (!prefixListFile_f(context, entry.matchPrefixList, value, size))
            return false;
        entry.clauseFlags |= IP_RMAP_M_PREFIXLIST;
        return true;
    case IP_RMAP_P_M_ROUTESOURCE:
        if (!prefixListFile_f(context, entry.matchRouteSource, value, size))
            return false;
        entry.clauseFlags |= IP_RMAP_M_ROUTESOURCE;
        return true;
    case IP_RMAP_P_M_ROUTETYPE:
        entry.matchRouteType = static_cast<uint8_t>(word);
        entry.clauseFlags |= IP_RMAP_M_ROUTETYPE;
        return true;
    case IP_RMAP_P_M_TAG:
        entry.matchTag = static_cast<uint16_t>(word);
        entry.clauseFlags |= IP_RMAP_M_TAG;
        return true;
    case IP_RMAP_P_S_ADD:
        entry.setCommunityAdd = static_cast<uint8_t>(word);
        entry.clauseFlags |= IP_RMAP_S_ADD;
        return true;
    case IP_RMAP_P_S_COMMUNITY: return communityFile_f(context, params, value, size);
    case IP_RMAP_P_S_BGPDAMPID:
        entry.setDampingId = static_cast<uint8_t>(word);
        entry.clauseFlags |= IP_RMAP_S_BGPDAMPID;
        return true;
    case IP_RMAP_P_S_LOCALPREF:
        entry.setLocalPref = word;
        entry.clauseFlags |= IP_RMAP_S_LOCALPREF;
        return true;
    case IP_RMAP_P_S_MED: return medFile_f(context, &entry, param, value, size);
    case IP_RMAP_P_S_METRIC:
        entry.setMetric = word;
        entry.clauseFlags |= IP_RMAP_S_METRIC;
        return true;
    case IP_RMAP_P_S_ORIGIN:
        entry.setOrigin = static_cast<uint8_t>(word);
        entry.clauseFlags |= IP_RMAP_S_ORIGIN;
        return true;
    case IP_RMAP_P_S_TAG:
        entry.setTag = static_cast<uint16_t>(word);
        entry.clauseFlags |= IP_RMAP_S_TAG;
        return true;
    case IP_RMAP_P_S_TYPE:
        entry.setType = static_cast<uint8_t>(word);
        entry.clauseFlags |= IP_RMAP_S_TYPE;
        return true;
    default: return true;
    }
}

// INCLUDE or EXCLUDE of a list entry: the action it gives.
uint32_t listAction_f(uint32_t id) { return id == IP_RMAP_P_EXCLUDE ? 1 : 0; }

}  // namespace

bool ipRouteMapCmdCommunitiesTake(const cmdContextT *context, ipRouteMapCmdParamsT *params,
                                  const ipCommunityValuesT *values, const char *keyword)
{
    static constexpr struct {
        uint32_t bit;
        uint32_t community;
    } wellKnown[] = {
        {IP_RMAP_CMD_NOEXPORT, IP_COMMUNITY_NOEXPORT},
        {IP_RMAP_CMD_NOADVERTISE, IP_COMMUNITY_NOADVERTISE},
        {IP_RMAP_CMD_NOEXPORTSUBCONFED, IP_COMMUNITY_NOEXPORTSUBCONFED},
    };
    uint32_t named = 0;
    for (uint32_t bit = IP_RMAP_CMD_NOEXPORT; bit <= IP_RMAP_CMD_INTERNET; bit <<= 1)
        named += (values->wellKnown & bit) != 0 ? 1 : 0;
    if (values->count > IP_RMAP_CMD_ITEMS_MAX || values->count + named > IP_RMAP_CMD_COMMUNITIES_MAX) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_MANY_f, IP_RMAP_CMD_COMMUNITIES_MAX, keyword);
        return false;
    }
    std::memset(params->communities, 0, sizeof params->communities);
    uint32_t used = 0;
    for (; used < values->count; ++used)
        params->communities[used] = values->numbers[used];
    for (const auto &known : wellKnown)
        if ((values->wellKnown & known.bit) != 0)
            params->communities[used++] = known.community;
    params->internet = (values->wellKnown & IP_RMAP_CMD_INTERNET) != 0 ? 1 : 0;
    params->wellKnownCount = named;
    params->colonMask = values->colonMask;
    return true;
}

int32_t ipRouteMapCmdItem(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    bool filed = false;
    if (!itemOpen_f(context, params, param, present, value, PLACE_ROUTEMAP_ID_f, &filed))
        return 0;
    ipRouteMapEntryT &entry = params->request.entry;
    const uint32_t word = ipgCmdValueWord(value, size);
    switch (param->id) {
    case IP_RMAP_P_MATCH:
        entry.clausePresence |= IP_ROUTE_MAP_HAS_MATCH;
        entry.clauseFlags |= IP_RMAP_F_MATCH;
        if (filed)
            params->matchType = word;
        return 1;
    case IP_RMAP_P_SET:
        entry.clausePresence |= IP_ROUTE_MAP_HAS_SET;
        entry.clauseFlags |= IP_RMAP_F_SET;
        if (filed)
            params->setType = word;
        return 1;
    default: break;
    }
    if (!filed)
        return 1;
    switch (param->id) {
    case IP_RMAP_P_ROUTEMAP:
        ipgCmdValueText(params->request.name, IP_ROUTE_MAP_NAME_MAX, value, size);
        return 1;
    case IP_RMAP_P_ENTRY:
        params->entryNumber = word;
        entry.entryNumber = word;
        return 1;
    case IP_RMAP_P_ACTION:
        entry.action = static_cast<uint8_t>(word);
        entry.clauseFlags |= IP_RMAP_F_ACTION;
        return 1;
    default: return clauseFile_f(context, params, param, value, size) ? 1 : 0;
    }
}

int32_t ipCommunityListCmdItem(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                               const void *value, uint32_t size, uint32_t)
{
    ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    bool filed = false;
    if (!itemOpen_f(context, params, param, present, value, PLACE_COMMUNITY_ID_f, &filed))
        return 0;
    if (!filed)
        return 1;
    switch (param->id) {
    case IP_RMAP_P_COMMUNITYLIST: params->communityList = ipgCmdValueWord(value, size); return 1;
    case IP_RMAP_P_ENTRY: params->entryNumber = ipgCmdValueWord(value, size); return 1;
    case IP_RMAP_P_INCLUDE:
    case IP_RMAP_P_EXCLUDE: {
        ipCommunityValuesT values{};
        if (!recordOf_f(context, value, size, &values) ||
            !ipRouteMapCmdCommunitiesTake(context, params, &values, param->keyword + 1))
            return 0;
        params->action = listAction_f(param->id);
        return 1;
    }
    default: return 1;
    }
}

int32_t ipAsPathListCmdItem(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                            uint32_t size, uint32_t)
{
    ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    bool filed = false;
    if (!itemOpen_f(context, params, param, present, value, PLACE_ASPATH_ID_f, &filed))
        return 0;
    if (!filed)
        return 1;
    switch (param->id) {
    case IP_RMAP_P_ASPATHLIST: params->asPathList = ipgCmdValueWord(value, size); return 1;
    case IP_RMAP_P_ENTRY: params->entryNumber = ipgCmdValueWord(value, size); return 1;
    case IP_RMAP_P_INCLUDE:
    case IP_RMAP_P_EXCLUDE:
        ipgCmdValueText(params->expression, IP_AS_PATH_TEXT_MAX, value, size);
        params->action = listAction_f(param->id);
        return 1;
    default: return 1;
    }
}

void ipRouteMapCmdRefresh(const char *routeMap, uint32_t asPathList, uint32_t communityList)
{
    if (bgpEnabledGet() != 0)
        bgpPolicyRefresh(routeMap, asPathList, communityList, 0xFFFFFFFF);
}
