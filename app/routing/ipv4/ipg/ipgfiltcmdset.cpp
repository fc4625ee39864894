// SET IP FILTER: the given fields replace those of one entry, and the
// result meets the rules of ADD before it is stored.
#include <utility>

#include "ipgcmd.h"
#include "ipgfiltcmdint.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_REQUIRED_f = 59;
constexpr uint32_t MSG_FILTER_ENTRY_f = 299;
constexpr uint32_t MSG_DMASK_f = 302;
constexpr uint32_t MSG_STORE_FAILED_f = 305;
constexpr uint32_t MSG_PORTS_f = 310;
constexpr uint32_t MSG_NO_ENTRY_f = 312;
constexpr uint32_t MSG_EXCLUSIVE_f = 318;
constexpr uint32_t MSG_ROUTING_PARAMS_f = 426;
constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;

bool required_f(const cmdContextT *context, const ipFilterCmdParamsT *params, uint32_t type)
{
    if (type != IP_FILTER_TYPE_ROUTING) {
        if (params->filterGiven == 0 || !ipFilterCmdGiven(params, IP_FILT_F_ENTRY)) {
            ipgCmdMsg(context, ERROR_f, MSG_FILTER_ENTRY_f);
            return false;
        }
        return true;
    }
    if ((params->flags & ~IP_FILT_F_ROUTING) != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_ROUTING_PARAMS_f);
        return false;
    }
    for (const auto &[flag, name] : {std::pair{IP_FILT_F_ENTRY, "ENTRY"}, std::pair{IP_FILT_F_ACTION, "ACTION"}}) {
        if (!ipFilterCmdGiven(params, flag)) {
            ipgCmdMsg(context, ERROR_f, MSG_REQUIRED_f, name);
            return false;
        }
    }
    return true;
}

// One address part: a new address without its mask takes the address's
// default mask; a new mask needs an address, given now or before.
bool partMerge_f(const cmdContextT *context, const ipFilterCmdParamsT *params, uint32_t addressFlag,
                 uint32_t maskFlag, uint32_t portsFlag, const ipFilterAddrPatternT &given, ipFilterAddrPatternT *part)
{
    if (ipFilterCmdGiven(params, addressFlag)) {
        part->address = given.address;
        if (!ipFilterCmdGiven(params, maskFlag))
            part->mask = ipFilterCmdDefaultMask(part->address);
    }
    if (ipFilterCmdGiven(params, maskFlag)) {
        if (maskFlag == IP_FILT_F_DMASK && part->address == 0 && !ipFilterCmdGiven(params, addressFlag)) {
            ipgCmdMsg(context, ERROR_f, MSG_DMASK_f);
            return false;
        }
        part->mask = given.mask;
    }
    if (ipFilterCmdGiven(params, portsFlag)) {
        part->portLow = given.portLow;
        part->portHigh = given.portHigh;
        part->portAny = given.portAny;
    }
    return true;
}

// The given fields over a copy of the entry.
bool merge_f(const cmdContextT *context, const ipFilterCmdParamsT *params, ipFilterEntryT *entry)
{
    const ipFilterEntryT &given = params->entry;
    if (!partMerge_f(context, params, IP_FILT_F_SOURCE, IP_FILT_F_SMASK, IP_FILT_F_SPORT, given.source,
                     &entry->source) ||
        !partMerge_f(context, params, IP_FILT_F_DESTINATION, IP_FILT_F_DMASK, IP_FILT_F_DPORT, given.destination,
                     &entry->destination))
        return false;
    if (ipFilterCmdGiven(params, IP_FILT_F_ACTIONS))
        entry->action = given.action;
    if (ipFilterCmdGiven(params, IP_FILT_F_PROTOCOL)) {
        entry->protocol = given.protocol;
        entry->protocolAny = given.protocolAny;
    }
    if (ipFilterCmdGiven(params, IP_FILT_F_SESSION))
        entry->session = given.session;
    if (ipFilterCmdGiven(params, IP_FILT_F_LOG))
        entry->logging = given.logging;
    if (ipFilterCmdGiven(params, IP_FILT_F_ICMPTYPE))
        entry->icmpType = given.icmpType;
    if (ipFilterCmdGiven(params, IP_FILT_F_ICMPCODE))
        entry->icmpCode = given.icmpCode;
    if (ipFilterCmdGiven(params, IP_FILT_F_OPTIONS))
        entry->options = given.options;
    if (ipFilterCmdGiven(params, IP_FILT_F_SIZE))
        entry->size = given.size;
    return true;
}

// The action byte holds what the filter's type means by it: ACTION for
// traffic and routing, POLICY or PRIORITY for the others, one at a time.
bool actionFits_f(const cmdContextT *context, const ipFilterCmdParamsT *params, uint32_t type)
{
    const uint32_t given = params->flags & IP_FILT_F_ACTIONS;
    if (given == 0)
        return true;
    if ((given & (given - 1)) != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_EXCLUSIVE_f);
        return false;
    }
    uint32_t own = IP_FILT_F_ACTION;
    const char *name = "ACTION";
    if (type == IP_FILTER_TYPE_POLICY) {
        own = IP_FILT_F_POLICY;
        name = "POLICY";
    } else if (type == IP_FILTER_TYPE_PRIORITY) {
        own = IP_FILT_F_PRIORITY;
        name = "PRIORITY";
    }
    if (given == own)
        return true;
    ipgCmdMsg(context, ERROR_f, MSG_REQUIRED_f, name);
    return false;
}

}  // namespace

int32_t ipFilterCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const ipFilterCmdParamsT *params = ipFilterCmdParams(context);
    const uint32_t filter = params->filter;
    const uint32_t type = ipFilterTypeGet(filter);
    if (!required_f(context, params, type))
        return 0;
    const ipFilterEntryT *stored = ipFilterEntryGet(filter, params->entryNumber);
    if (stored == nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_ENTRY_f);
        return 0;
    }
    if (!actionFits_f(context, params, type))
        return 0;
    ipFilterEntryT entry = *stored;
    entry.next = entry.prev = nullptr;
    const uint32_t routing = type == IP_FILTER_TYPE_ROUTING ? 1 : 0;
    if (!merge_f(context, params, &entry) || !ipFilterCmdProtocolRules(context, &entry, MSG_PORTS_f) ||
        !ipFilterCmdPatternsCheck(context, &entry, routing))
        return 0;
    if (ipFilterEntryReplace(&entry, filter, params->entryNumber) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_STORE_FAILED_f);
        return 0;
    }
    ipFilterCmdChanged(filter);
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}
