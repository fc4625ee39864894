// The IGMP commands' parameter block, its initialiser and item handler, the
// address-or-ALL parser and the command records.
#include <cstring>

#include "ipg.h"
#include "ipgcmd.h"
#include "ipgigmp.h"
#include "ipgigmpcmd.h"
#include "ipgip.h"
#include "swicmd.h"
#include "utlmsg.h"
#include "utlval.h"

namespace {

constexpr uint32_t MSG_BAD_LOGICAL_f = 320;
constexpr uint32_t MSG_PAIR_f = 395;

ipgIgmpCmdParamsT own_f{};

using namespace utlCmdRow;

constexpr utlKeywordT queryTimeoutNone_f[] = {{"\004NONE", EXACT, 0, 0}, {nullptr, 0, 0, 0}};

constexpr utlCmdParamT IGMP_P{"\004IGMP", EXACT, 0, T_FLAG, IGMP_P_IGMP, NO_VALUE, 0, 0, 0, "IGMP", nullptr};
constexpr utlCmdParamT INTERFACE_P{"\003INTERFACE", EXACT, 0, T_INTERFACE, IGMP_P_INTERFACE, 0, 0, 0, 0,
                                   "The name of the interface", nullptr};
constexpr utlCmdParamT DESTINATION_P{"\003DESTINATION", EXACT, 0, T_ADDRESS, IGMP_P_DESTINATION, REQUIRED, 0, 0, 0,
                                     "The multicast group address", nullptr};
constexpr utlCmdParamT DEBUG_DESTINATION_P{"\003DESTINATION", EXACT, 0, T_CUSTOM, IGMP_P_DESTINATION, REQUIRED,
                                           ipgIgmpCmdAddressOrAllParse, 0, 0,
                                           "The group whose debugging is shown, or ALL", nullptr};
constexpr utlCmdParamT SOURCE_P{"\006SOURCEIPADDRESS", EXACT, 0, T_CUSTOM, IGMP_P_SOURCE, REQUIRED,
                                ipgIgmpCmdAddressOrAllParse, 0, 0, "The source whose debugging is shown, or ALL",
                                nullptr};
constexpr utlCmdParamT PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, IGMP_P_PORT, REQUIRED, switchCmdPortListParse, 0, 0,
                              "The switch ports of the static association, or ALL", nullptr};
// CREATE's ports may be given empty: every member port of the VLAN.
constexpr utlCmdParamT CREATE_PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, IGMP_P_PORT, 0, switchCmdPortListParse, 0, 0,
                                     "The switch ports of the static association; none or empty for all", nullptr};
constexpr utlCmdParamT ALLGROUPS_P{"\004ALLGROUPS", EXACT, 0, T_CUSTOM, IGMP_P_ALLGROUPS, REQUIRED,
                                   switchCmdPortListParse, 0, 0, "The switch ports that join all groups, or ALL",
                                   nullptr};
constexpr utlCmdParamT DEBUG_P{"\003DEBUG", EXACT, 0, T_FLAG, IGMP_P_DEBUG, NO_VALUE, 0, 0, 0, "IGMP debugging",
                               nullptr};
constexpr utlCmdParamT COUNTER_P{"\003COUNTER", EXACT, 0, T_FLAG, IGMP_P_COUNTER, NO_VALUE, 0, 0, 0,
                                 "Displays the IGMP counters", nullptr};
constexpr utlCmdParamT TIMEOUT_P{"\005TIMEOUT", EXACT, 0, T_DECIMAL, IGMP_P_TIMEOUT, RANGE | REQUIRED, 0, 1, 65535,
                                 "The group membership timeout in seconds", nullptr};
constexpr utlCmdParamT QUERYINTERVAL_P{"\003QUERYINTERVAL", EXACT, 0, T_DECIMAL, IGMP_P_QUERYINTERVAL,
                                       RANGE | REQUIRED, 0, 1, 65535, "The query interval in seconds", nullptr};
constexpr utlCmdParamT LMQI_P{"\003LMQI", EXACT, 0, T_DECIMAL, IGMP_P_LMQI, RANGE | REQUIRED, 0, 1, 255,
                              "The last member query interval in tenths of a second", nullptr};
constexpr utlCmdParamT ROBUSTNESS_P{"\003ROBUSTNESS", EXACT, 0, T_DECIMAL, IGMP_P_ROBUSTNESS, RANGE | REQUIRED, 0,
                                    1, 5, "The robustness variable", nullptr};
constexpr utlCmdParamT LMQC_P{"\004LMQC", EXACT, 0, T_DECIMAL, IGMP_P_LMQC, RANGE | REQUIRED, 0, 1, 5,
                              "The last member query count", nullptr};
constexpr utlCmdParamT QRI_P{"\007QUERYRESPONSEINTERVAL", EXACT, 0, T_DECIMAL, IGMP_P_QRI, RANGE | REQUIRED, 0, 1,
                             255, "The query response interval in tenths of a second", nullptr};
constexpr utlCmdParamT QUERYTIMEOUT_P{"\005QUERYTIMEOUT", EXACT, 0, T_KEYWORD_OR_DECIMAL, IGMP_P_QUERYTIMEOUT,
                                      RANGE | REQUIRED, queryTimeoutNone_f, 0, 65535,
                                      "The interface's query timeout in seconds, or NONE", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT enableParams_f[] = {IGMP_P, INTERFACE_P, ALLGROUPS_P, DEBUG_P, DEBUG_DESTINATION_P,
                                           SOURCE_P, END_P};
constexpr utlCmdParamT disableParams_f[] = {IGMP_P, INTERFACE_P, ALLGROUPS_P, DEBUG_P, END_P};
// QUERYTIMEOUT comes before QUERYINTERVAL so that its abbreviation QUERY
// names it, while QUE and QUERYI still name QUERYINTERVAL.
constexpr utlCmdParamT setParams_f[] = {IGMP_P, TIMEOUT_P,   QUERYTIMEOUT_P, QUERYINTERVAL_P, LMQI_P,
                                        ROBUSTNESS_P, LMQC_P, QRI_P,         INTERFACE_P,     END_P};
constexpr utlCmdParamT showParams_f[] = {IGMP_P, DEBUG_P, INTERFACE_P, DESTINATION_P, COUNTER_P, END_P};
constexpr utlCmdParamT createParams_f[] = {IGMP_P, DESTINATION_P, INTERFACE_P, CREATE_PORT_P, END_P};
constexpr utlCmdParamT assocParams_f[] = {IGMP_P, DESTINATION_P, INTERFACE_P, PORT_P, END_P};
constexpr utlCmdParamT destroyParams_f[] = {IGMP_P, DESTINATION_P, INTERFACE_P, END_P};

}  // namespace

#define IGMP_RECORD(name, verb, params, post) \
    constexpr utlCmdRecordT name{verb, params, ipgIgmpCmdParamsInit, ipgIgmpCmdParamsItem, post, nullptr}

IGMP_RECORD(ipgIgmpEnableRecord_g, "ENABLE IP IGMP", enableParams_f, ipgIgmpCmdEnable);
IGMP_RECORD(ipgIgmpDisableRecord_g, "DISABLE IP IGMP", disableParams_f, ipgIgmpCmdDisable);
IGMP_RECORD(ipgIgmpSetRecord_g, "SET IP IGMP", setParams_f, ipgIgmpCmdSet);
IGMP_RECORD(ipgIgmpShowRecord_g, "SHOW IP IGMP", showParams_f, ipgIgmpCmdShowAny);
IGMP_RECORD(ipgIgmpCreateRecord_g, "CREATE IP IGMP", createParams_f, ipgIgmpCmdAssocCreate);
IGMP_RECORD(ipgIgmpDestroyRecord_g, "DESTROY IP IGMP", destroyParams_f, ipgIgmpCmdAssocDestroy);
IGMP_RECORD(ipgIgmpAddRecord_g, "ADD IP IGMP", assocParams_f, ipgIgmpCmdAssocPortsAdd);
IGMP_RECORD(ipgIgmpDeleteRecord_g, "DELETE IP IGMP", assocParams_f, ipgIgmpCmdAssocPortsDelete);

#undef IGMP_RECORD

ipgIgmpCmdParamsT *ipgIgmpCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t ipgIgmpCmdWholeInterface(const cmdContextT *context, const ipgIgmpCmdParamsT *params, const char *text)
{
    if (params->logNumber == 0 || params->logNumber == IP_CMD_NO_INTERFACE ||
        ipIfIdType(params->ifId) == IP_IF_TYPE_LOCAL)
        return 1;
    ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_PAIR_f, "Invalid interface", text);
    return 0;
}

int32_t ipgIgmpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = IP_MODULE_ID;
    ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    *params = ipgIgmpCmdParamsT{};
    params->destination = IGMP_FILTER_NONE;
    params->source = IGMP_FILTER_NONE;
    return 1;
}

int32_t ipgIgmpCmdParamsItem(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                             uint32_t size, uint32_t)
{
    ipgIgmpCmdParamsT *params = ipgIgmpCmdParams(context);
    const uint32_t id = param->id;
    if (id >= IGMP_P_COUNT)
        return 1;
    if (ipgCmdItemOnce(context, param, &params->present[id]) == 0)
        return 0;
    if (present == 0 || value == nullptr)
        return 1;
    params->valued[id] = 1;
    const uint32_t word = ipgCmdValueWord(value, size);
    switch (id) {
    case IGMP_P_INTERFACE: {
        uint32_t pair[2] = {0, 0};
        if (size >= sizeof pair)
            std::memcpy(pair, value, sizeof pair);
        if (pair[1] >= IP_LOG_INT_MAX && pair[1] != IP_CMD_NO_INTERFACE) {
            ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_LOGICAL_f, IP_LOG_INT_MAX - 1);
            return 0;
        }
        params->ifId = pair[0];
        params->logNumber = pair[1];
        return 1;
    }
    case IGMP_P_DESTINATION:
        params->destination = word;
        params->destinationMask = IGMP_FILTER_NONE;
        return 1;
    case IGMP_P_SOURCE: params->source = word; return 1;
    case IGMP_P_PORT:
    case IGMP_P_ALLGROUPS:
        return switchCmdPortListStore(context, value, size, &params->ports, &params->allPorts) != 0 ? 1 : 0;
    case IGMP_P_QUERYTIMEOUT: params->queryTimeout = word; return 1;
    default:
        if (id >= IGMP_P_TIMEOUT && id <= IGMP_P_QRI)
            params->timers[id - IGMP_P_TIMEOUT] = word;
        return 1;
    }
}

int32_t ipgIgmpCmdAddressOrAllParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                    utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    uint32_t address = IGMP_FILTER_NONE;
    if (utlCmdTokenMatches(&item->value, "\003ALL", 1))
        return record->store(context, param, 1, &address, sizeof address, item->op);
    if (utlCmdIpAddrGet(&item->value, &address) == 0) {
        ipgCmdBadAddressMsg(context, param, item);
        return 0;
    }
    return record->store(context, param, 1, &address, sizeof address, item->op);
}
