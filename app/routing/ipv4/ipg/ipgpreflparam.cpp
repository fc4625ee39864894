// The prefix-list commands' parameter block, its initialiser and item
// handler, the MASKLENGTH value parser and the command records.
#include <cstring>

#include "cmd.h"
#include "ipg.h"
#include "ipgcmd.h"
#include "ipgpreflint.h"
#include "utlcmd.h"
#include "utlmsg.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t MSG_BAD_DECIMAL_f = 15;
constexpr uint32_t MSG_TOO_HIGH_f = 17;
constexpr uint32_t SHOWN_VALUE_MAX_f = 32;

ipgPreflParamsT own_f{};

// One decimal length 0..32 of a MASKLENGTH token; false after the message.
bool lengthGet_f(cmdContextT *context, const utlCmdParamT *param, const utlCmdItemT *item, const char *digits,
                 uint32_t count, uint32_t *length)
{
    if (count == 0 || count > 2) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_DECIMAL_f, param->keyword + 1, item->value.strPt,
                  item->value.length, SHOWN_VALUE_MAX_f);
        return false;
    }
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9') {
            ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_DECIMAL_f, param->keyword + 1, item->value.strPt,
                      item->value.length, SHOWN_VALUE_MAX_f);
            return false;
        }
        value = value * 10 + static_cast<uint32_t>(digits[i] - '0');
    }
    if (value > IPG_PREFL_LENGTH_MAX) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_HIGH_f, param->keyword + 1, IPG_PREFL_LENGTH_MAX);
        return false;
    }
    *length = value;
    return true;
}

// MASKLENGTH=n or n-m, each 0..32: the pair (minimum, maximum).
int32_t maskLengthParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          utlCmdItemT *item)
{
    const char *text = item->value.strPt;
    const uint32_t size = item->value.length;
    uint32_t dash = 0;
    while (dash < size && text[dash] != '-')
        ++dash;
    uint32_t pair[2] = {0, 0};
    if (!lengthGet_f(context, param, item, text, dash, &pair[0]))
        return 0;
    pair[1] = pair[0];
    if (dash < size && !lengthGet_f(context, param, item, text + dash + 1, size - dash - 1, &pair[1]))
        return 0;
    return record->store(context, param, 1, pair, sizeof pair, item->op);
}

int32_t paramsInit_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = IP_MODULE_ID;
    ipgPreflParamsT *params = cmdValuesOf(context, &own_f);
    *params = ipgPreflParamsT{};
    params->lengthMin = IPG_PREFL_LENGTH_UNSET;
    params->lengthMax = IPG_PREFL_LENGTH_UNSET;
    return 1;
}

// Files one parameter of a prefix-list command.
int32_t ipgPreflItemHandler(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                            uint32_t size, uint32_t)
{
    ipgPreflParamsT *params = cmdValuesOf(context, &own_f);
    const uint32_t id = param->id;
    if (id >= IPG_PREFL_P_IDS)
        return 1;
    if (ipgCmdItemOnce(context, param, &params->seen[id]) == 0)
        return 0;
    if (present == 0 || value == nullptr)
        return 1;
    params->valued[id] = 1;
    switch (id) {
    case IPG_PREFL_P_PREFIXLIST: ipgCmdValueText(params->name, IPG_PREFL_NAME_MAX, value, size); break;
    case IPG_PREFL_P_ENTRY: params->entryId = ipgCmdValueWord(value, size); break;
    case IPG_PREFL_P_ACTION: params->action = ipgCmdValueWord(value, size); break;
    case IPG_PREFL_P_PREFIX: params->prefix = ipgCmdValueWord(value, size); break;
    case IPG_PREFL_P_MASKLENGTH: {
        uint32_t pair[2] = {0, 0};
        if (size >= sizeof pair)
            std::memcpy(pair, value, sizeof pair);
        params->lengthMin = pair[0];
        params->lengthMax = pair[1];
        break;
    }
    case IPG_PREFL_P_DEBUG: params->debug = ipgCmdValueWord(value, size); break;
    case IPG_PREFL_P_TRACE: ipgCmdValueText(params->trace, IPG_PREFL_FILTER_MAX, value, size); break;
    case IPG_PREFL_P_DEPTH: params->depth = ipgCmdValueWord(value, size); break;
    default: break;
    }
    return 1;
}

constexpr utlKeywordT actionValues_f[] = {
    {"\005MATCH", EXACT, 0, 1}, {"\007NOMATCH", EXACT, 0, 0}, {nullptr, 0, 0, 0},
};
constexpr utlKeywordT debugValues_f[] = {
    {"\003EXTENDED", EXACT, 0, IPG_PREFL_DEBUG_EXTENDED},
    {"\003INFO", EXACT, 0, IPG_PREFL_DEBUG_INFO},
    {"\003ALL", EXACT, 0, IPG_PREFL_DEBUG_ALL},
    {nullptr, 0, 0, 0},
};

constexpr utlCmdParamT PREFIXLIST_P{"\007PREFIXLIST", EXACT, 0, T_STRING, IPG_PREFL_P_PREFIXLIST,
                                    REQUIRED | RANGE, 0, 1, IPG_PREFL_NAME_MAX, "The name of the prefix list",
                                    nullptr};
constexpr utlCmdParamT SHOW_PREFIXLIST_P{"\007PREFIXLIST", EXACT, 0, T_STRING, IPG_PREFL_P_PREFIXLIST, RANGE, 0,
                                         1, IPG_PREFL_NAME_MAX, "The name of the prefix list", nullptr};
constexpr utlCmdParamT ENTRY_P{"\003ENTRY", EXACT, 0, T_DECIMAL, IPG_PREFL_P_ENTRY, REQUIRED | RANGE, 0, 1,
                               IPG_PREFL_ENTRY_ID_MAX, "The entry of the prefix list", nullptr};
constexpr utlCmdParamT ACTION_P{"\003ACTION", EXACT, 0, T_KEYWORD, IPG_PREFL_P_ACTION, REQUIRED, actionValues_f, 0,
                                0, "What the entry gives for the prefixes it matches", nullptr};
constexpr utlCmdParamT PREFIX_P{"\003PREFIX", EXACT, 0, T_ADDRESS, IPG_PREFL_P_PREFIX, REQUIRED, 0, 0, 0,
                                "The prefix the entry matches", nullptr};
constexpr utlCmdParamT MASKLENGTH_P{"\003MASKLENGTH", EXACT, 0, T_CUSTOM, IPG_PREFL_P_MASKLENGTH, REQUIRED,
                                    maskLengthParse_f, 0, 0, "The prefix lengths the entry matches, n or n-m",
                                    nullptr};
constexpr utlCmdParamT ENABLE_DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD, IPG_PREFL_P_DEBUG, 0, debugValues_f, 0, 0,
                                      "The prefix-list debugging mode", nullptr};
constexpr utlCmdParamT DEBUG_FLAG_P{"\003DEBUG", EXACT, 0, T_FLAG, IPG_PREFL_P_DEBUG, NO_VALUE, 0, 0, 0,
                                    "The prefix-list debugging modes", nullptr};
constexpr utlCmdParamT TRACE_P{"\003TRACE", EXACT, 0, T_STRING, IPG_PREFL_P_TRACE, REQUIRED | RANGE, 0, 1,
                               IPG_PREFL_FILTER_MAX, "The text trace lines must hold", nullptr};
constexpr utlCmdParamT DEPTH_P{"\003DEPTH", EXACT, 0, T_DECIMAL, IPG_PREFL_P_DEPTH, REQUIRED | RANGE, 0, 1,
                               IPG_PREFL_DEPTH_MAX, "The call trace depth", nullptr};
constexpr utlCmdParamT COUNTERS_P{"\003COUNTERS", EXACT, 0, T_FLAG, IPG_PREFL_P_COUNTERS, NO_VALUE, 0, 0, 0,
                                  "The prefix-list counters", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT changeParams_f[] = {PREFIXLIST_P, ENTRY_P, ACTION_P, PREFIX_P, MASKLENGTH_P, END_P};
constexpr utlCmdParamT deleteParams_f[] = {PREFIXLIST_P, ENTRY_P, END_P};
constexpr utlCmdParamT showParams_f[] = {SHOW_PREFIXLIST_P, DEBUG_FLAG_P, COUNTERS_P, END_P};
constexpr utlCmdParamT enableParams_f[] = {
    {"\007PREFIXLIST", EXACT, 0, T_FLAG, 0, NO_VALUE, 0, 0, 0, "Prefix lists", nullptr},
    ENABLE_DEBUG_P, TRACE_P, DEPTH_P, END_P,
};
constexpr utlCmdParamT disableParams_f[] = {
    {"\007PREFIXLIST", EXACT, 0, T_FLAG, 0, NO_VALUE, 0, 0, 0, "Prefix lists", nullptr},
    DEBUG_FLAG_P, END_P,
};

}  // namespace

ipgPreflParamsT *ipgPreflParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

#define PREFL_RECORD(name, verb, params, post) \
    const utlCmdRecordT name{verb, params, paramsInit_f, ipgPreflItemHandler, post, nullptr}

PREFL_RECORD(ipgPreflAddRecord_g, "ADD IP PREFIXLIST", changeParams_f, ipgPreflAddPostHandler);
PREFL_RECORD(ipgPreflSetRecord_g, "SET IP PREFIXLIST", changeParams_f, ipgPreflSetPostHandler);
PREFL_RECORD(ipgPreflDeleteRecord_g, "DELETE IP PREFIXLIST", deleteParams_f, ipgPreflDeletePostHandler);
PREFL_RECORD(ipgPreflShowRecord_g, "SHOW IP PREFIXLIST", showParams_f, ipgPreflShowPostHandler);
PREFL_RECORD(ipgPreflEnableRecord_g, "ENABLE IP PREFIXLIST", enableParams_f, ipgPreflEnablePostHandler);
PREFL_RECORD(ipgPreflDisableRecord_g, "DISABLE IP PREFIXLIST", disableParams_f, ipgPreflDisablePostHandler);

#undef PREFL_RECORD
