// ADD, SET and DELETE IP PREFIXLIST: the checks in their order, then the
// database operation and its message.
#include "cmd.h"
#include "ipgcmd.h"
#include "ipgpreflint.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_REQUIRED_f = 59;
constexpr uint32_t MSG_INTERNAL_f = 271;
constexpr uint32_t MSG_NO_MORE_f = 273;
constexpr uint32_t MSG_ENTRY_EXISTS_f = 409;
constexpr uint32_t MSG_LIST_MISSING_f = 410;
constexpr uint32_t MSG_ENTRY_MISSING_f = 411;
constexpr uint32_t MSG_HAS_USERS_f = 412;
constexpr uint32_t MSG_INCONSISTENT_f = 413;

int32_t success_f(const cmdContextT *context)
{
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

bool given_f(const ipgPreflParamsT *params, uint32_t id) { return params->valued[id] != 0; }

// The natural length of a prefix: 0 for 0.0.0.0, 8, 16 or 24 by its first bits.
uint32_t naturalLength_f(uint32_t prefix)
{
    if (prefix == 0)
        return 0;
    if ((prefix & 0x80000000) == 0)
        return 8;
    if ((prefix & 0xC0000000) == 0x80000000)
        return 16;
    return 24;
}

// The prefix must have no bits outside the mask of the minimum length.
bool prefixFits_f(const cmdContextT *context, const ipgPreflEntryValuesT *values)
{
    if ((values->prefix & ~values->minMask) == 0)
        return true;
    ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INCONSISTENT_f);
    return false;
}

// The lengths and the mask from MASKLENGTH.
void lengthsApply_f(const ipgPreflParamsT *params, ipgPreflEntryValuesT *values)
{
    values->lengthMin = params->lengthMin;
    values->lengthMax = params->lengthMax;
    values->minMask = ipgPreflMaskOf(values->lengthMin);
}

}  // namespace

int32_t ipgPreflAddPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const ipgPreflParamsT *params = ipgPreflParams(context);
    const ipgPreflListT *list = ipgPreflDbListFind(params->name);
    if (list == nullptr && ipgPreflDbNumListsGet() >= IPG_PREFL_LISTS_MAX) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MORE_f, "prefixlists");
        return 0;
    }
    if (list != nullptr && list->entryCount >= IPG_PREFL_ENTRIES_MAX) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MORE_f, "entries on this prefixlist");
        return 0;
    }
    if (!given_f(params, IPG_PREFL_P_ENTRY)) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_f, "ENTRY");
        return 0;
    }
    ipgPreflEntryValuesT values{};
    values.entryId = params->entryId;
    values.prefix = params->prefix;
    values.prefixPresent = given_f(params, IPG_PREFL_P_PREFIX) ? 1 : 0;
    if (given_f(params, IPG_PREFL_P_MASKLENGTH)) {
        lengthsApply_f(params, &values);
    } else {
        if (values.prefixPresent == 0) {
            ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_f, "PREFIX or MASKLENGTH");
            return 0;
        }
        values.lengthMin = values.lengthMax = naturalLength_f(values.prefix);
        values.minMask = ipgPreflMaskOf(values.lengthMin);
    }
    if (!prefixFits_f(context, &values))
        return 0;
    values.action = given_f(params, IPG_PREFL_P_ACTION) ? params->action : 1;
    switch (ipgPreflDbPrefixlistEntryAdd(params->name, &values)) {
    case IPG_PREFL_DB_OK: return success_f(context);
    case IPG_PREFL_DB_ENTRY_EXISTS:
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_ENTRY_EXISTS_f, params->name, params->entryId);
        return 0;
    default:
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL_f, "Prefixlist entry could not be added");
        return 0;
    }
}

int32_t ipgPreflSetPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const ipgPreflParamsT *params = ipgPreflParams(context);
    if (!given_f(params, IPG_PREFL_P_ENTRY)) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_f, "ENTRY");
        return 0;
    }
    ipgPreflEntryValuesT values{};
    const bool exists = ipgPreflDbEntryValuesGet(params->name, params->entryId, &values) == IPG_PREFL_DB_OK;
    values.entryId = params->entryId;
    if (given_f(params, IPG_PREFL_P_PREFIX)) {
        values.prefix = params->prefix;
        values.prefixPresent = 1;
    }
    if (given_f(params, IPG_PREFL_P_MASKLENGTH))
        lengthsApply_f(params, &values);
    if (given_f(params, IPG_PREFL_P_ACTION))
        values.action = params->action;
    if (exists && !prefixFits_f(context, &values))
        return 0;
    switch (ipgPreflDbPrefixlistEntrySet(params->name, &values)) {
    case IPG_PREFL_DB_OK: return success_f(context);
    case IPG_PREFL_DB_LIST_NOT_FOUND:
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_LIST_MISSING_f, params->name);
        return 0;
    case IPG_PREFL_DB_ENTRY_NOT_FOUND:
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_ENTRY_MISSING_f, params->name, params->entryId);
        return 0;
    default:
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL_f, "Prefixlist could not be set");
        return 0;
    }
}

int32_t ipgPreflDeletePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const ipgPreflParamsT *params = ipgPreflParams(context);
    const bool oneEntry = given_f(params, IPG_PREFL_P_ENTRY);
    const uint32_t result = oneEntry ? ipgPreflDbEntryDelete(params->name, params->entryId)
                                     : ipgPreflDbPrefixlistDelete(params->name, context->handle);
    switch (result) {
    case IPG_PREFL_DB_OK: return success_f(context);
    case IPG_PREFL_DB_LIST_NOT_FOUND:
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_LIST_MISSING_f, params->name);
        return 0;
    case IPG_PREFL_DB_ENTRY_NOT_FOUND:
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_ENTRY_MISSING_f, params->name, params->entryId);
        return 0;
    case IPG_PREFL_DB_HAS_USERS:
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_HAS_USERS_f, params->name);
        return 0;
    default:
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL_f, "Prefixlist delete failed");
        return 0;
    }
}
