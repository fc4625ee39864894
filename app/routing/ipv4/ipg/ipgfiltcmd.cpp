// The IP filter commands' parameter descriptors and value tables, their
// parameter block with its initialiser and item handler, and the records
// of ADD, SET, DELETE and SHOW IP FILTER, and SHOW IP FILTER's handler.
#include <cstring>

#include "cmd.h"
#include "ipg.h"
#include "ipgcmd.h"
#include "ipgfiltcmd.h"
#include "ipgfiltcmdint.h"
#include "utlmsg.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t MSG_INTERNAL_f = 1;

ipFilterCmdParamsT own_f{};

}  // namespace

const utlKeywordT ipFilterTypeValues_g[] = {
    {"\001TRAFFIC", EXACT, 0, IP_FILTER_TYPE_TRAFFIC},
    {"\002POLICY", EXACT, 0, IP_FILTER_TYPE_POLICY},
    {"\002PRIORITY", EXACT, 0, IP_FILTER_TYPE_PRIORITY},
    {"\001ROUTING", EXACT, 0, IP_FILTER_TYPE_ROUTING},
    {nullptr, 0, 0, 0},
};
const utlKeywordT ipFilterActionValues_g[] = {
    {"\001INCLUDE", EXACT, 0, IP_FILTER_ACTION_INCLUDE},
    {"\001EXCLUDE", EXACT, 0, IP_FILTER_ACTION_EXCLUDE},
    {nullptr, 0, 0, 0},
};
const utlKeywordT ipFilterProtocolValues_g[] = {
    {"\003ANY", EXACT, 0, IP_FILTER_PROTOCOL_ANY},
    {"\003TCP", EXACT, 0, IP_FILT_PROTOCOL_TCP},
    {"\003UDP", EXACT, 0, IP_FILT_PROTOCOL_UDP},
    {"\004OSPF", EXACT, 0, 89},
    {"\003EGP", EXACT, 0, 8},
    {"\004ICMP", EXACT, 0, IP_FILT_PROTOCOL_ICMP},
    {nullptr, 0, 0, 0},
};
const utlKeywordT ipFilterSessionValues_g[] = {
    {"\005START", EXACT, 0, IP_FILTER_SESSION_START},
    {"\003ESTABLISHED", EXACT, 0, IP_FILTER_SESSION_ESTABLISHED},
    {"\003ANY", EXACT, 0, IP_FILTER_SESSION_ANY},
    {nullptr, 0, 0, 0},
};
// The priority keywords run from P7 (value 0) down to P0 (value 7).
const utlKeywordT ipFilterPriorityValues_g[] = {
    {"\002P7", EXACT, 0, 0}, {"\002P6", EXACT, 0, 1}, {"\002P5", EXACT, 0, 2}, {"\002P4", EXACT, 0, 3},
    {"\002P3", EXACT, 0, 4}, {"\002P2", EXACT, 0, 5}, {"\002P1", EXACT, 0, 6}, {"\002P0", EXACT, 0, 7},
    {nullptr, 0, 0, 0},
};
const utlKeywordT ipFilterIcmpTypeValues_g[] = {
    {"\003ANY", EXACT, 0, IP_FILTER_PORT_ANY},
    {"\005ECHORPLY", EXACT, 0, 0},
    {"\002UNREACHABLE", EXACT, 0, 3},
    {"\001QUENCH", EXACT, 0, 4},
    {"\001REDIRECT", EXACT, 0, 5},
    {"\004ECHO", EXACT, 0, 8},
    {"\003ADVERTISEMENT", EXACT, 0, 9},
    {"\001SOLICITATION", EXACT, 0, 10},
    {"\002TIMEEXCEED", EXACT, 0, 11},
    {"\001PARAMETER", EXACT, 0, 12},
    {"\007TSTAMPRPLY", EXACT, 0, 14},
    {"\002TSTAMP", EXACT, 0, 13},
    {"\007INFOREQ", EXACT, 0, 15},
    {"\007INFOREP", EXACT, 0, 16},
    {"\007ADDRREQ", EXACT, 0, 17},
    {"\007ADDRREP", EXACT, 0, 18},
    {"\006NAMEREQ", EXACT, 0, 37},
    {"\006NAMERPLY", EXACT, 0, 38},
    {nullptr, 0, 0, 0},
};

// The code names of every ICMP type; a code name stands for its number
// whatever the type (the classifier's ICMPCODE takes them too).
const utlKeywordT ipFilterIcmpCodeValues_g[] = {
    {"\003ANY", EXACT, 0, IP_FILTER_PORT_ANY},
    {"\006NETUNREACH", EXACT, 0, 0},
    {"\007HOSTUNREACH", EXACT, 0, 1},
    {"\003PROTUNREACH", EXACT, 0, 2},
    {"\002PORTUNREACH", EXACT, 0, 3},
    {"\005FRAGMENT", EXACT, 0, 4},
    {"\001SOURCEROUTE", EXACT, 0, 5},
    {"\006NETUNKNOWN", EXACT, 0, 6},
    {"\007HOSTUNKNOWN", EXACT, 0, 7},
    {"\005HOSTISOLATED", EXACT, 0, 8},
    {"\004NETCOMM", EXACT, 0, 9},
    {"\005HOSTCOMM", EXACT, 0, 10},
    {"\004NETTOS", EXACT, 0, 11},
    {"\005HOSTTOS", EXACT, 0, 12},
    {"\002FILTER", EXACT, 0, 13},
    {"\005HOSTPREC", EXACT, 0, 14},
    {"\003PRECEDENT", EXACT, 0, 15},
    {"\005NETREDIRECT", EXACT, 0, 0},
    {"\006HOSTREDIRECT", EXACT, 0, 1},
    {"\005NETRTOS", EXACT, 0, 2},
    {"\006HOSTRTOS", EXACT, 0, 3},
    {"\002TTL", EXACT, 0, 0},
    {"\005FRAGREASSM", EXACT, 0, 1},
    {"\002PTRPROBLEM", EXACT, 0, 0},
    {"\002NOPTR", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};

namespace {

constexpr utlKeywordT logValues_f[] = {
    {"\003OFF", EXACT, 0, IP_FILTER_LOG_OFF},     {"\004NONE", EXACT, 0, IP_FILTER_LOG_OFF},
    {"\003DISABLED", EXACT, 0, IP_FILTER_LOG_OFF}, {"\003YES", EXACT, 0, IP_FILTER_LOG_HEAD},
    {"\002ON", EXACT, 0, IP_FILTER_LOG_HEAD},      {"\004HEADER", EXACT, 0, IP_FILTER_LOG_HEAD},
    {"\003ENABLED", EXACT, 0, IP_FILTER_LOG_HEAD}, {"\004DUMP", EXACT, 0, IP_FILTER_LOG_DUMP},
    {"\004FULL", EXACT, 0, IP_FILTER_LOG_DUMP},    {nullptr, 0, 0, 0},
};
constexpr utlKeywordT optionsValues_f[] = {
    {"\003OFF", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0},  {"\005FALSE", EXACT, 0, 0},
    {"\002ON", EXACT, 0, 1},  {"\003YES", EXACT, 0, 1}, {"\004TRUE", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
constexpr utlKeywordT entryValues_f[] = {{"\003ALL", EXACT, 0, IP_FILT_ENTRY_ALL}, {nullptr, 0, 0, 0}};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t id, uint32_t flags, utlCmdParamArgT arg,
                               uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, type, id, flags, arg, min, max, help, nullptr};
}

constexpr utlCmdParamT ADD_FILTER_P =
    param_f("\003FILTER", T_DECIMAL, IP_FILT_P_FILTER, REQUIRED | RANGE, 0, 0, IP_FILT_NUMBER_MAX,
            "Adds pattern to an IP traffic/policy/routing/priority filter");
constexpr utlCmdParamT SET_FILTER_P =
    param_f("\003FILTER", T_DECIMAL, IP_FILT_P_FILTER, REQUIRED | RANGE, 0, 0, IP_FILT_NUMBER_MAX,
            "Changes a pattern of an IP traffic/policy/routing/priority filter");
constexpr utlCmdParamT DELETE_FILTER_P =
    param_f("\003FILTER", T_DECIMAL, IP_FILT_P_FILTER, REQUIRED | RANGE, 0, 0, IP_FILT_NUMBER_MAX,
            "Deletes a pattern from an IP filter");
constexpr utlCmdParamT SHOW_FILTER_P = param_f("\003FILTER", T_DECIMAL, IP_FILT_P_FILTER, RANGE, 0, 0,
                                               IP_FILT_NUMBER_MAX, "Displays the IP filters");
constexpr utlCmdParamT TYPE_P = param_f("\002TYPE", T_KEYWORD, IP_FILT_P_TYPE, REQUIRED, ipFilterTypeValues_g, 0,
                                        0, "Specifies the type of the filter");
constexpr utlCmdParamT ACTION_P = param_f("\002ACTION", T_KEYWORD, IP_FILT_P_ACTION, REQUIRED,
                                          ipFilterActionValues_g, 0, 0,
                                          "Specifies the action to take when the pattern is matched");
constexpr utlCmdParamT SOURCE_P = param_f("\002SOURCE", T_ADDRESS, IP_FILT_P_SOURCE, REQUIRED, 0, 0, 0,
                                          "Specifies the source IP address for this pattern");
constexpr utlCmdParamT DESTINATION_P = param_f("\003DESTINATION", T_ADDRESS, IP_FILT_P_DESTINATION, REQUIRED, 0, 0,
                                               0, "Specifies the destination IP address for the pattern");
constexpr utlCmdParamT ENTRY_P =
    param_f("\003ENTRY", T_DECIMAL, IP_FILT_P_ENTRY, REQUIRED | RANGE, 0, 0, IP_FILT_ENTRY_NUMBER_MAX,
            "Entry number in the filter that this new pattern occupies");
constexpr utlCmdParamT DELETE_ENTRY_P =
    param_f("\003ENTRY", T_KEYWORD_OR_DECIMAL, IP_FILT_P_ENTRY, REQUIRED | RANGE, entryValues_f, 0,
            IP_FILT_ENTRY_NUMBER_MAX, "Entry number of the pattern to delete, or ALL");
constexpr utlCmdParamT SMASK_P = param_f("\002SMASK", T_ADDRESS, IP_FILT_P_SMASK, REQUIRED, 0, 0, 0,
                                         "Specifies mask to apply to source address for this pattern");
constexpr utlCmdParamT DMASK_P = param_f("\002DMASK", T_ADDRESS, IP_FILT_P_DMASK, REQUIRED, 0, 0, 0,
                                         "Specifies mask to apply to destination address for this pattern");
constexpr utlCmdParamT SPORT_P = param_f("\002SPORT", T_CUSTOM, IP_FILT_P_SPORT, REQUIRED, ipFilterPortParse, 0, 0,
                                         "Specifies the source port to check against for this pattern");
constexpr utlCmdParamT DPORT_P = param_f("\002DPORT", T_CUSTOM, IP_FILT_P_DPORT, REQUIRED, ipFilterPortParse, 0, 0,
                                         "Specifies the destination port to check against for this pattern");
constexpr utlCmdParamT PROTOCOL_P =
    param_f("\004PROTOCOL", T_KEYWORD_OR_DECIMAL, IP_FILT_P_PROTOCOL, REQUIRED | RANGE, ipFilterProtocolValues_g, 0,
            IP_FILT_PROTOCOL_MAX, "Specifies the protocol to check against for this pattern");
constexpr utlCmdParamT SESSION_P = param_f("\002SESSION", T_KEYWORD, IP_FILT_P_SESSION, REQUIRED,
                                           ipFilterSessionValues_g, 0, 0, "Specifies the type of TCP packet to match");
constexpr utlCmdParamT LOG_P =
    param_f("\003LOG", T_KEYWORD_OR_DECIMAL, IP_FILT_P_LOG, REQUIRED | RANGE, logValues_f, IP_FILT_LOG_BYTES_MIN,
            IP_FILT_LOG_BYTES_MAX, "Specifies if matches to filter entry cause message sent to Log");
constexpr utlCmdParamT ICMPTYPE_P =
    param_f("\002ICMPTYPE", T_KEYWORD_OR_DECIMAL, IP_FILT_P_ICMPTYPE, REQUIRED | RANGE, ipFilterIcmpTypeValues_g, 0,
            IP_FILT_ICMP_MAX, "Message type to match against ICMP type field in ICMP packet");
constexpr utlCmdParamT ICMPCODE_P =
    param_f("\005ICMPCODE", T_KEYWORD_OR_DECIMAL, IP_FILT_P_ICMPCODE, REQUIRED | RANGE, ipFilterIcmpCodeValues_g, 0,
            IP_FILT_ICMP_MAX, "Message code to match against ICMP code field in ICMP packet");
constexpr utlCmdParamT SIZE_P = param_f("\002SIZE", T_DECIMAL, IP_FILT_P_SIZE, REQUIRED | RANGE, 0, 0,
                                        IP_FILT_SIZE_MAX, "Maximum reassembled size to match against for each IP fragment");
constexpr utlCmdParamT OPTIONS_P = param_f("\002OPTIONS", T_KEYWORD, IP_FILT_P_OPTIONS, REQUIRED, optionsValues_f, 0,
                                           0, "IP options field is used to check against the pattern");
constexpr utlCmdParamT POLICY_P = param_f("\004POLICY", T_DECIMAL, IP_FILT_P_POLICY, REQUIRED | RANGE, 0, 0,
                                          IP_FILT_POLICY_MAX, "Specifies the policy to use when the pattern is matched");
constexpr utlCmdParamT PRIORITY_P = param_f("\004PRIORITY", T_KEYWORD, IP_FILT_P_PRIORITY, REQUIRED,
                                            ipFilterPriorityValues_g, 0, 0,
                                            "Specifies the priority when the pattern is matched");
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT addParams_f[] = {
    ADD_FILTER_P, TYPE_P,    ACTION_P,     POLICY_P, PRIORITY_P, SOURCE_P,     DESTINATION_P,
    ENTRY_P,      SMASK_P,   DMASK_P,      SPORT_P,  DPORT_P,    PROTOCOL_P,   SESSION_P,
    LOG_P,        ICMPTYPE_P, ICMPCODE_P,  SIZE_P,   OPTIONS_P,  END_P,
};
constexpr utlCmdParamT setParams_f[] = {
    SET_FILTER_P, ACTION_P,   POLICY_P,    PRIORITY_P, SOURCE_P, DESTINATION_P, ENTRY_P,
    SMASK_P,      DMASK_P,    SPORT_P,     DPORT_P,    PROTOCOL_P, SESSION_P,   LOG_P,
    ICMPTYPE_P,   ICMPCODE_P, SIZE_P,      OPTIONS_P,  END_P,
};
constexpr utlCmdParamT deleteParams_f[] = {DELETE_FILTER_P, DELETE_ENTRY_P, END_P};
constexpr utlCmdParamT showParams_f[] = {SHOW_FILTER_P, END_P};

// A blank entry template: any address, port, protocol, ICMP type and code,
// options and size, and no entry number.
void templateInit_f(ipFilterEntryT *entry)
{
    *entry = ipFilterEntryT{};
    for (ipFilterAddrPatternT *part : {&entry->source, &entry->destination}) {
        part->portLow = part->portHigh = IP_FILTER_PORT_ANY;
        part->portAny = 1;
        part->pattern = IP_FILTER_PATTERN_ANY;
    }
    entry->protocol = IP_FILTER_PROTOCOL_ANY;
    entry->protocolAny = 1;
    entry->patternType = IP_FILTER_PATTERN_GENERAL;
    entry->options = IP_FILTER_OPTIONS_ANY;
    entry->size = IP_FILTER_SIZE_ANY;
    entry->icmpType = IP_FILTER_ICMP_ANY;
    entry->icmpCode = IP_FILTER_ICMP_ANY;
    entry->number = IP_FILTER_ENTRY_APPEND;
}

int16_t icmpValue_f(uint32_t word)
{
    return word == IP_FILTER_PORT_ANY ? IP_FILTER_ICMP_ANY : static_cast<int16_t>(word);
}

// The port range {low, high} of SPORT or DPORT into an address part.
void portsStore_f(ipFilterAddrPatternT *part, const void *value, uint32_t size)
{
    uint32_t pair[2] = {IP_FILTER_PORT_ANY, IP_FILTER_PORT_ANY};
    if (size >= sizeof pair)
        std::memcpy(pair, value, sizeof pair);
    part->portLow = static_cast<uint16_t>(pair[0]);
    part->portHigh = static_cast<uint16_t>(pair[1]);
    part->portAny = ipFilterCmdPortsAny(pair[0], pair[1]) ? 1 : 0;
}

// ipFilterCmdParamsInit: the block at its defaults.
int32_t ipFilterCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = IP_MODULE_ID;
    ipFilterCmdParamsT *params = cmdValuesOf(context, &own_f);
    *params = ipFilterCmdParamsT{};
    params->entryNumber = IP_FILTER_ENTRY_APPEND;
    templateInit_f(&params->entry);
    return 1;
}

// ipFilterCmdItem: files one parameter of a filter command.
int32_t ipFilterCmdItem(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t)
{
    ipFilterCmdParamsT *params = cmdValuesOf(context, &own_f);
    const uint32_t id = param->id;
    if (id >= IP_FILT_P_IDS) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL_f);
        return 0;
    }
    if (ipgCmdItemOnce(context, param, &params->seen[id]) == 0)
        return 0;
    if (present == 0 || value == nullptr)
        return 1;
    params->flags |= ipFilterCmdFlag(id);
    ipFilterEntryT &entry = params->entry;
    const uint32_t word = ipgCmdValueWord(value, size);
    switch (id) {
    case IP_FILT_P_FILTER:
        params->filter = static_cast<uint16_t>(word);
        params->filterGiven = 1;
        break;
    case IP_FILT_P_TYPE: params->type = word; break;
    case IP_FILT_P_SOURCE: entry.source.address = word; break;
    case IP_FILT_P_DESTINATION: entry.destination.address = word; break;
    case IP_FILT_P_SMASK: entry.source.mask = word; break;
    case IP_FILT_P_DMASK: entry.destination.mask = word; break;
    case IP_FILT_P_ACTION:
    case IP_FILT_P_POLICY:
    case IP_FILT_P_PRIORITY: entry.action = static_cast<uint8_t>(word); break;
    case IP_FILT_P_ENTRY: params->entryNumber = word; break;
    case IP_FILT_P_SPORT: portsStore_f(&entry.source, value, size); break;
    case IP_FILT_P_DPORT: portsStore_f(&entry.destination, value, size); break;
    case IP_FILT_P_PROTOCOL:
        entry.protocol = static_cast<uint16_t>(word);
        entry.protocolAny = word == IP_FILTER_PROTOCOL_ANY ? 1 : 0;
        break;
    case IP_FILT_P_SESSION: entry.session = static_cast<uint8_t>(word); break;
    case IP_FILT_P_LOG: entry.logging = static_cast<uint16_t>(word); break;
    case IP_FILT_P_ICMPTYPE: entry.icmpType = icmpValue_f(word); break;
    case IP_FILT_P_ICMPCODE: entry.icmpCode = icmpValue_f(word); break;
    case IP_FILT_P_OPTIONS: entry.options = static_cast<uint8_t>(word); break;
    case IP_FILT_P_SIZE: entry.size = word; break;
    default: break;
    }
    return 1;
}

}  // namespace

ipFilterCmdParamsT *ipFilterCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t ipFilterCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const ipFilterCmdParamsT *params = ipFilterCmdParams(context);
    ipFilterShow(static_cast<utlPrintHandleT>(context->handle), params->filterGiven != 0 ? params->filter
                                                                                       : IP_FILTER_ALL);
    return 1;
}

#define FILTER_RECORD(name, verb, params, post) \
    const utlCmdRecordT name{verb, params, ipFilterCmdParamsInit, ipFilterCmdItem, post, nullptr}

FILTER_RECORD(ipFilterAddRecord_g, "ADD IP FILTER", addParams_f, ipFilterCmdAdd);
FILTER_RECORD(ipFilterSetRecord_g, "SET IP FILTER", setParams_f, ipFilterCmdSet);
FILTER_RECORD(ipFilterDeleteRecord_g, "DELETE IP FILTER", deleteParams_f, ipFilterCmdDelete);
FILTER_RECORD(ipFilterShowRecord_g, "SHOW IP FILTER", showParams_f, ipFilterCmdShow);

#undef FILTER_RECORD
