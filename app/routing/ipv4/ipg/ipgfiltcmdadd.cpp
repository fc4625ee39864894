// ADD IP FILTER: the filter's type, the checks in their order, then the
// entry into the filter.
#include "ipgcmd.h"
#include "ipgfiltcmdint.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_REQUIRED_f = 59;
constexpr uint32_t MSG_NO_MORE_f = 273;
constexpr uint32_t MSG_SOURCE_ACTION_f = 298;
constexpr uint32_t MSG_DMASK_f = 302;
constexpr uint32_t MSG_DUPLICATE_f = 304;
constexpr uint32_t MSG_ADD_FAILED_f = 305;
constexpr uint32_t MSG_PORTS_f = 311;
constexpr uint32_t MSG_EXCLUSIVE_f = 318;
constexpr uint32_t MSG_ROUTING_PARAMS_f = 350;
constexpr uint32_t MSG_TYPE_FIXED_f = 424;
constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
// The highest filter number that may be a routing filter without TYPE.
constexpr uint32_t ROUTING_NUMBER_MAX_f = 99;
// What a filter numbered for routing may name and still be one.
constexpr uint32_t ROUTING_IMPLIED_f =
    IP_FILT_F_FILTER | IP_FILT_F_SOURCE | IP_FILT_F_SMASK | IP_FILT_F_ENTRY | IP_FILT_F_ACTION;

uint32_t bitCount_f(uint32_t word)
{
    uint32_t count = 0;
    for (; word != 0; word &= word - 1)
        ++count;
    return count;
}

// The type of the filter the entry goes into; 0 after a message.
uint32_t typeOf_f(const cmdContextT *context, const ipFilterCmdParamsT *params)
{
    const uint32_t filter = params->filter;
    const bool typeGiven = ipFilterCmdGiven(params, IP_FILT_F_TYPE);
    if (ipFilterExists(filter) != 0) {
        const uint32_t type = ipFilterTypeGet(filter);
        if (typeGiven && params->type != type) {
            ipgCmdMsg(context, ERROR_f, MSG_TYPE_FIXED_f);
            return IP_FILTER_TYPE_NONE;
        }
        return type;
    }
    if (typeGiven)
        return params->type;
    if (ipFilterCmdGiven(params, IP_FILT_F_POLICY))
        return IP_FILTER_TYPE_POLICY;
    if (ipFilterCmdGiven(params, IP_FILT_F_PRIORITY))
        return IP_FILTER_TYPE_PRIORITY;
    if (filter > ROUTING_NUMBER_MAX_f || (params->flags & ~ROUTING_IMPLIED_f) != 0)
        return IP_FILTER_TYPE_TRAFFIC;
    return IP_FILTER_TYPE_ROUTING;
}

// The action parameter a type needs, and for a routing filter the
// parameters it allows.
bool typeParamsCheck_f(const cmdContextT *context, const ipFilterCmdParamsT *params, uint32_t type)
{
    uint32_t needed = IP_FILT_F_ACTION;
    const char *name = "ACTION";
    if (type == IP_FILTER_TYPE_POLICY) {
        needed = IP_FILT_F_POLICY;
        name = "POLICY";
    } else if (type == IP_FILTER_TYPE_PRIORITY) {
        needed = IP_FILT_F_PRIORITY;
        name = "PRIORITY";
    } else if (type == IP_FILTER_TYPE_ROUTING && (params->flags & ~IP_FILT_F_ROUTING) != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_ROUTING_PARAMS_f);
        return false;
    }
    if (!ipFilterCmdGiven(params, needed)) {
        ipgCmdMsg(context, ERROR_f, MSG_REQUIRED_f, name);
        return false;
    }
    return true;
}

// Masks not given follow their addresses; DMASK needs DESTINATION.
bool masksSet_f(const cmdContextT *context, const ipFilterCmdParamsT *params, ipFilterEntryT *entry)
{
    if (ipFilterCmdGiven(params, IP_FILT_F_DMASK) && !ipFilterCmdGiven(params, IP_FILT_F_DESTINATION)) {
        ipgCmdMsg(context, ERROR_f, MSG_DMASK_f);
        return false;
    }
    if (!ipFilterCmdGiven(params, IP_FILT_F_SMASK))
        entry->source.mask = ipFilterCmdDefaultMask(entry->source.address);
    if (!ipFilterCmdGiven(params, IP_FILT_F_DMASK))
        entry->destination.mask = ipFilterCmdDefaultMask(entry->destination.address);
    return true;
}

// Entry numbers stay within what ENTRY can name, so that every entry can be
// changed, deleted and written back: while the last entry holds the highest
// number, a new entry fits only into a gap, without pushing the entries
// behind it up.
bool numberFits_f(uint32_t filter, const ipFilterEntryT *entry, uint32_t entryNumber)
{
    const ipFilterT *slot = ipFilterGet(filter);
    if (slot->last == nullptr || slot->last->number < IP_FILT_ENTRY_NUMBER_MAX)
        return true;
    uint32_t number = entryNumber < 2 ? 1 : entryNumber;
    if (entryNumber == IP_FILTER_ENTRY_APPEND) {
        if (entry->patternType != IP_FILTER_PATTERN_SPECIFIC)
            return false;
        number = 1;
        for (const ipFilterEntryT *at = slot->first; at != nullptr && at->patternType == IP_FILTER_PATTERN_SPECIFIC;
             at = at->next) {
            if (at->number >= IP_FILT_ENTRY_NUMBER_MAX)
                return false;
            number = at->number + 1;
        }
    }
    return ipFilterEntryGet(filter, number) == nullptr;
}

}  // namespace

int32_t ipFilterCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipFilterCmdParamsT *params = ipFilterCmdParams(context);
    const uint32_t actions = params->flags & IP_FILT_F_ACTIONS;
    if (!ipFilterCmdGiven(params, IP_FILT_F_SOURCE) || actions == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_SOURCE_ACTION_f);
        return 0;
    }
    if (bitCount_f(actions) > 1) {
        ipgCmdMsg(context, ERROR_f, MSG_EXCLUSIVE_f);
        return 0;
    }
    const uint32_t filter = params->filter;
    const bool isNew = ipFilterExists(filter) == 0;
    const uint32_t type = typeOf_f(context, params);
    if (type == IP_FILTER_TYPE_NONE || !typeParamsCheck_f(context, params, type))
        return 0;
    const uint32_t routing = type == IP_FILTER_TYPE_ROUTING ? 1 : 0;
    ipFilterEntryT entry = params->entry;
    if (!ipFilterCmdProtocolRules(context, &entry, MSG_PORTS_f) || !masksSet_f(context, params, &entry) ||
        !ipFilterCmdPatternsCheck(context, &entry, routing))
        return 0;
    if (ipFilterEntryFind(&entry, filter) != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_DUPLICATE_f);
        return 0;
    }
    if (ipFilterEntryCount(filter) >= IP_FILTER_ENTRY_MAX) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_MORE_f, "entries");
        return 0;
    }
    if (!numberFits_f(filter, &entry, params->entryNumber) ||
        ipFilterEntryAdd(&entry, filter, params->entryNumber) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_ADD_FAILED_f);
        return 0;
    }
    if (isNew)
        ipFilterTypeSet(filter, type);
    ipFilterCmdChanged(filter);
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}
