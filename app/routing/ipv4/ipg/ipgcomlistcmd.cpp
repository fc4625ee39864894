// ADD, DELETE and SHOW IP COMMUNITYLIST and IP ASPATHLIST, and the reader
// of community values that they and SET COMMUNITY share.
#include <cstring>

#include "bgp.h"
#include "ipgcmd.h"
#include "ipgroutemapcmdint.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_SYNTAX_f = 6;
constexpr uint32_t MSG_INTERNAL_AT_f = 9;
constexpr uint32_t MSG_TOO_LONG_f = 22;
constexpr uint32_t MSG_NOT_RECOGNISED_f = 31;
constexpr uint32_t MSG_NOT_FOUND_2_f = 62;
constexpr uint32_t MSG_TWICE_f = 71;
constexpr uint32_t MSG_TOO_MANY_f = 349;
constexpr uint32_t MSG_BAD_CHARACTERS_f = 352;
constexpr uint32_t MSG_NO_CONVERSION_f = 354;
constexpr uint32_t MSG_NO_ENTRIES_f = 355;
constexpr uint32_t MSG_ALREADY_EXIST_f = 359;
constexpr uint32_t MSG_COMMUNITY_RANGE_f = 414;
constexpr uint32_t SHOWN_VALUE_MAX_f = 20;
constexpr uint32_t PLACE_COMMUNITY_ADD_f = 26131;
constexpr uint32_t PLACE_COMMUNITY_DELETE_f = 26132;
constexpr uint32_t PLACE_ASPATH_ADD_f = 26133;
constexpr uint32_t PLACE_ASPATH_DELETE_f = 26134;
constexpr uint32_t NONE_f = 0xFFFFFFFF;
constexpr uint64_t HALF_MAX_f = 0xFFFF;
constexpr uint64_t WORD_MAX_f = 0xFFFFFFFF;

constexpr utlKeywordT wellKnown_f[] = {
    {"\003INTERNET", 1, 0, IP_RMAP_CMD_INTERNET},
    {"\003NOEXPORT", 1, 0, IP_RMAP_CMD_NOEXPORT},
    {"\003NOADVERTISE", 1, 0, IP_RMAP_CMD_NOADVERTISE},
    {"\011NOEXPORTSUBCONFED", 1, 0, IP_RMAP_CMD_NOEXPORTSUBCONFED},
    {nullptr, 0, 0, 0},
};

bool refused_f(const cmdContextT *context, uint32_t number, auto... arguments)
{
    ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, number, arguments...);
    return false;
}

// Digits only, at most 10 of them: *value. False for anything else.
bool digitsRead_f(const char *text, uint32_t length, uint64_t *value)
{
    constexpr uint32_t DIGITS_MAX = 10;
    if (length == 0 || length > DIGITS_MAX)
        return false;
    uint64_t number = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    *value = number;
    return true;
}

// Outcome of reading one community.
enum class communityT { READ, NOT_RECOGNISED, OUT_OF_RANGE };

// A decimal 1..4294967295, or AA:NN with both halves 0..65535 and not 0:0.
communityT communityRead_f(const utlTokenT *part, uint32_t *value, bool *colon)
{
    const void *at = std::memchr(part->strPt, ':', part->length);
    uint64_t high = 0;
    uint64_t low = 0;
    if (at == nullptr) {
        *colon = false;
        if (!digitsRead_f(part->strPt, part->length, &low))
            return communityT::NOT_RECOGNISED;
        if (low == 0 || low > WORD_MAX_f)
            return communityT::OUT_OF_RANGE;
        *value = static_cast<uint32_t>(low);
        return communityT::READ;
    }
    *colon = true;
    const auto split = static_cast<uint32_t>(static_cast<const char *>(at) - part->strPt);
    if (!digitsRead_f(part->strPt, split, &high) ||
        !digitsRead_f(part->strPt + split + 1, part->length - split - 1, &low))
        return communityT::NOT_RECOGNISED;
    if (high > HALF_MAX_f || low > HALF_MAX_f || (high == 0 && low == 0))
        return communityT::OUT_OF_RANGE;
    *value = static_cast<uint32_t>(high << 16 | low);
    return communityT::READ;
}

// One comma-separated item into values; false after its message.
bool itemRead_f(const cmdContextT *context, const utlCmdParamT *param, const utlTokenT *part,
                ipCommunityValuesT *values)
{
    const char *name = utlCmdParamName(param);
    const utlKeywordT *known = utlCmdKeywordMatch(part, wellKnown_f);
    if (known != nullptr) {
        if ((values->wellKnown & known->value) != 0)
            return refused_f(context, MSG_TWICE_f, name);
        values->wellKnown |= known->value;
        return true;
    }
    if (values->count == IP_RMAP_CMD_ITEMS_MAX)
        return refused_f(context, MSG_TOO_MANY_f, IP_RMAP_CMD_COMMUNITIES_MAX, name);
    uint32_t value = 0;
    bool colon = false;
    switch (communityRead_f(part, &value, &colon)) {
    case communityT::NOT_RECOGNISED:
        return refused_f(context, MSG_NOT_RECOGNISED_f, name, part->strPt, part->length, SHOWN_VALUE_MAX_f);
    case communityT::OUT_OF_RANGE: return refused_f(context, MSG_COMMUNITY_RANGE_f);
    case communityT::READ: break;
    }
    if (colon)
        values->colonMask |= 1u << values->count;
    values->numbers[values->count++] = value;
    return true;
}

// INCLUDE and EXCLUDE together or neither: false after message 6.
bool oneActionCheck_f(const cmdContextT *context, const ipRouteMapCmdParamsT *params)
{
    const bool include = ipRouteMapCmdGiven(params, IP_RMAP_P_INCLUDE);
    const bool exclude = ipRouteMapCmdGiven(params, IP_RMAP_P_EXCLUDE);
    if (include && exclude)
        return refused_f(context, MSG_SYNTAX_f, "EXCLUDE or INCLUDE only permitted");
    if (!include && !exclude)
        return refused_f(context, MSG_SYNTAX_f, "Missing parameter EXCLUDE or INCLUDE");
    return true;
}

int32_t success_f(const cmdContextT *context, uint32_t asPathList, uint32_t communityList)
{
    ipRouteMapCmdRefresh(nullptr, asPathList, communityList);
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

}  // namespace

int32_t ipCommunityValueParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                              utlCmdItemT *item)
{
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    if (item->value.length > IP_RMAP_CMD_TEXT_MAX)
        return refused_f(context, MSG_TOO_LONG_f, utlCmdParamName(param), IP_RMAP_CMD_TEXT_MAX);
    ipCommunityValuesT values{};
    // Every comma-separated part is an item, an empty one too.
    utlTokenT rest = item->value;
    for (;;) {
        uint32_t length = 0;
        while (length < rest.length && rest.strPt[length] != ',')
            ++length;
        const utlTokenT part{rest.strPt, length};
        if (!itemRead_f(context, param, &part, &values))
            return 0;
        if (length == rest.length)
            break;
        rest.strPt += length + 1;
        rest.length -= length + 1;
    }
    return record->store(context, param, 1, &values, sizeof values, item->op);
}

int32_t ipCommunityListCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    if (!oneActionCheck_f(context, params))
        return 0;
    uint32_t communities[IP_COMMUNITY_LIST_VALUES] = {};
    std::memcpy(communities, params->communities, sizeof communities);
    switch (ipCommunityListEntryAdd(params->communityList, params->entryNumber, params->action, communities,
                                    params->internet, params->colonMask)) {
    case IP_RMAP_LIST_OK: return success_f(context, NONE_f, params->communityList);
    case IP_RMAP_LIST_EXISTS: return refused_f(context, MSG_ALREADY_EXIST_f, "COMMUNITY", "ENTRY");
    default: return refused_f(context, MSG_INTERNAL_AT_f, PLACE_COMMUNITY_ADD_f);
    }
}

int32_t ipCommunityListCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    switch (ipCommunityListEntryDelete(params->communityList, params->entryNumber)) {
    case IP_RMAP_LIST_OK: return success_f(context, NONE_f, params->communityList);
    case IP_RMAP_LIST_NO_ENTRY: return refused_f(context, MSG_NOT_FOUND_2_f, "COMMUNITY", "ENTRY");
    case IP_RMAP_LIST_EMPTY: return refused_f(context, MSG_NO_ENTRIES_f, "COMMUNITY");
    default: return refused_f(context, MSG_INTERNAL_AT_f, PLACE_COMMUNITY_DELETE_f);
    }
}

int32_t ipCommunityListCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    ipCommunityListShow(static_cast<utlPrintHandleT>(context->handle), params->communityList,
                        ipRouteMapCmdGiven(params, IP_RMAP_P_OLDCOMMUNITYFORMAT) ? 1 : 0);
    return 1;
}

int32_t ipAsPathListCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    if (!oneActionCheck_f(context, params))
        return 0;
    if (bgpAsPathRegexValid(params->expression) == 0)
        return refused_f(context, MSG_BAD_CHARACTERS_f, params->action != 0 ? "EXCLUDE" : "INCLUDE");
    switch (ipAsPathListEntryAdd(params->asPathList, params->entryNumber, params->action, params->expression)) {
    case IP_RMAP_LIST_OK: return success_f(context, params->asPathList, NONE_f);
    case IP_RMAP_LIST_EXISTS: return refused_f(context, MSG_ALREADY_EXIST_f, "ASPATH", "ENTRY");
    case IP_RMAP_LIST_NO_COMPILE: return refused_f(context, MSG_NO_CONVERSION_f);
    default: return refused_f(context, MSG_INTERNAL_AT_f, PLACE_ASPATH_ADD_f);
    }
}

int32_t ipAsPathListCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    switch (ipAsPathListEntryDelete(params->asPathList, params->entryNumber)) {
    case IP_RMAP_LIST_OK: return success_f(context, params->asPathList, NONE_f);
    case IP_RMAP_LIST_NO_ENTRY: return refused_f(context, MSG_NOT_FOUND_2_f, "ASPATH", "ENTRY");
    case IP_RMAP_LIST_EMPTY: return refused_f(context, MSG_NO_ENTRIES_f, "ASPATH");
    default: return refused_f(context, MSG_INTERNAL_AT_f, PLACE_ASPATH_DELETE_f);
    }
}

int32_t ipAsPathListCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    ipAsPathListShow(static_cast<utlPrintHandleT>(context->handle), ipRouteMapCmdParams(context)->asPathList);
    return 1;
}
