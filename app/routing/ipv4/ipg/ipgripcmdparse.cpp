// The RIP commands' parameter descriptors, their parameter block with its
// initialiser and item handler, and the records of ADD, SET, DELETE and
// SHOW IP RIP and SET and SHOW IP RIPTIMER.
#include <cstdarg>
#include <cstring>

#include "ipg.h"
#include "ipgcmd.h"
#include "ipgrip.h"
#include "ipgripcmd.h"
#include "utlmsg.h"

ipRipCmdParamsT ipRipCmd_g;

void ipRipCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, IP_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}

namespace {

using namespace utlCmdRow;

constexpr uint32_t MSG_TWICE_f = 0;

constexpr utlKeywordT sendValues_f[] = {
    {"\004NONE", EXACT, 0, 0}, {"\004RIP1", EXACT, 0, 1}, {"\004RIP2", EXACT, 0, 2},
    {"\004COMPATIBLE", EXACT, 0, 3}, {nullptr, 0, 0, 0},
};
constexpr utlKeywordT receiveValues_f[] = {
    {"\004NONE", EXACT, 0, 0}, {"\004RIP1", EXACT, 0, 1}, {"\004RIP2", EXACT, 0, 2},
    {"\004BOTH", EXACT, 0, 4}, {nullptr, 0, 0, 0},
};
constexpr utlKeywordT authValues_f[] = {
    {"\004NONE", EXACT, 0, 0}, {"\004PASSWORD", EXACT, 0, 5}, {"\003MD5", EXACT, 0, 6}, {nullptr, 0, 0, 0},
};
constexpr utlKeywordT onOffValues_f[] = {
    {"\002ON", EXACT, 0, 1}, {"\003YES", EXACT, 0, 1},  {"\004TRUE", EXACT, 0, 1},
    {"\003OFF", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0}, {"\005FALSE", EXACT, 0, 0},
    {nullptr, 0, 0, 0},
};
constexpr utlKeywordT protocolValues_f[] = {{"\003BGP", EXACT, 0, 14}, {nullptr, 0, 0, 0}};
constexpr utlKeywordT counterValues_f[] = {
    {"\003DETAIL", EXACT, 0, IP_RIP_COUNTER_DETAIL}, {"\003SUMMARY", EXACT, 0, IP_RIP_COUNTER_SUMMARY},
    {nullptr, 0, 0, 0},
};

constexpr utlCmdParamT flag_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_FLAG, id, NO_VALUE, 0, 0, 0, help, nullptr};
}
constexpr utlCmdParamT keyword_f(const char *keyword, uint8_t id, const utlKeywordT *values, const char *help)
{
    return {keyword, EXACT, 0, T_KEYWORD, id, REQUIRED, values, 0, 0, help, nullptr};
}
constexpr utlCmdParamT address_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_ADDRESS, id, REQUIRED, 0, 0, 0, help, nullptr};
}
constexpr utlCmdParamT seconds_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, id, RANGE | REQUIRED, 0, 1, 0xFFFFFFFF, help, nullptr};
}

constexpr utlCmdParamT RIP_P = flag_f("\003RIP", IP_RIP_P_RIP, "RIP");
constexpr utlCmdParamT REDISTRIBUTE_P = flag_f("\003REDISTRIBUTE", IP_RIP_P_REDISTRIBUTE,
                                               "The redistribution of another protocol's routes");
constexpr utlCmdParamT INTERFACE_P{"\003INTERFACE", EXACT, 0, T_INTERFACE, IP_RIP_P_INTERFACE, REQUIRED, 0, 0, 0,
                                   "The interface of the RIP neighbour", nullptr};
constexpr utlCmdParamT IPADDRESS_P = address_f("\002IPADDRESS", IP_RIP_P_IPADDRESS,
                                               "The address of the RIP neighbour");
constexpr utlCmdParamT NEWIPADDRESS_P = address_f("\003NEWIPADDRESS", IP_RIP_P_NEWIPADDRESS,
                                                  "The new address of the RIP neighbour");
constexpr utlCmdParamT SEND_P = keyword_f("\003SEND", IP_RIP_P_SEND, sendValues_f, "The RIP version sent");
constexpr utlCmdParamT RECEIVE_P = keyword_f("\003RECEIVE", IP_RIP_P_RECEIVE, receiveValues_f,
                                             "The RIP versions accepted");
constexpr utlCmdParamT DEMAND_P = keyword_f("\003DEMAND", IP_RIP_P_DEMAND, onOffValues_f,
                                            "Whether the demand-circuit procedures are used");
constexpr utlCmdParamT AUTHENTICATION_P = keyword_f("\002AUTHENTICATION", IP_RIP_P_AUTHENTICATION, authValues_f,
                                                    "The authentication of the RIP messages");
constexpr utlCmdParamT PASSWORD_P{"\004PASSWORD", EXACT, 0, T_STRING, IP_RIP_P_PASSWORD, REQUIRED, 0, 0, 0,
                                  "The password or key, 1 to 16 characters", nullptr};
constexpr utlCmdParamT STATICEXPORT_P = keyword_f("\004STATICEXPORT", IP_RIP_P_STATICEXPORT, onOffValues_f,
                                                  "Whether static routes are advertised");
constexpr utlCmdParamT NEXTHOP_P = address_f("\004NEXTHOP", IP_RIP_P_NEXTHOP,
                                             "The next hop put into RIP-2 entries");
constexpr utlCmdParamT POISONREVERSE_P = keyword_f("\003POISONREVERSE", IP_RIP_P_POISONREVERSE, onOffValues_f,
                                                   "Poison reverse instead of plain split horizon");
constexpr utlCmdParamT PROTOCOL_P = keyword_f("\004PROTOCOL", IP_RIP_P_PROTOCOL, protocolValues_f,
                                              "The protocol whose routes are redistributed");
constexpr utlCmdParamT ROUTEMAP_P{"\006ROUTEMAP", EXACT, 0, T_STRING, IP_RIP_P_ROUTEMAP, RANGE, 0, 1,
                                  IP_ROUTE_MAP_NAME_MAX, "The route map applied to the routes", nullptr};
constexpr utlCmdParamT LIMIT_P{"\003LIMIT", EXACT, 0, T_DECIMAL, IP_RIP_P_LIMIT, RANGE | REQUIRED, 0, 1, 500,
                               "The most routes of the protocol in one update", nullptr};
constexpr utlCmdParamT METRIC_P{"\003METRIC", EXACT, 0, T_DECIMAL, IP_RIP_P_METRIC, RANGE, 0, 0, 16,
                                "The metric advertised for the routes", nullptr};
constexpr utlCmdParamT SUBNET_P = keyword_f("\006SUBNET", IP_RIP_P_SUBNET, onOffValues_f,
                                            "Whether routes with other than natural masks go");
constexpr utlCmdParamT COUNTER_P{"\003COUNTER", EXACT, 0, T_KEYWORD, IP_RIP_P_COUNTER, 0, counterValues_f, 0, 0,
                                 "The RIP counters", nullptr};
constexpr utlCmdParamT RIPTIMER_P = flag_f("\004RIPTIMER", IP_RIP_P_RIPTIMER, "The RIP timers");
constexpr utlCmdParamT UPDATE_P = seconds_f("\003UPDATE", IP_RIP_P_UPDATE, "Seconds between updates");
constexpr utlCmdParamT INVALID_P = seconds_f("\003INVALID", IP_RIP_P_INVALID,
                                             "Seconds before an unrefreshed route is unreachable");
constexpr utlCmdParamT HOLDDOWN_P = seconds_f("\003HOLDDOWN", IP_RIP_P_HOLDDOWN,
                                              "Seconds an unreachable route ignores updates");
constexpr utlCmdParamT FLUSH_P = seconds_f("\003FLUSH", IP_RIP_P_FLUSH,
                                           "Seconds before an unrefreshed route is deleted");
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT changeParams_f[] = {
    RIP_P,    REDISTRIBUTE_P,   INTERFACE_P, IPADDRESS_P,    NEWIPADDRESS_P, SEND_P,    RECEIVE_P,
    DEMAND_P, AUTHENTICATION_P, PASSWORD_P,  STATICEXPORT_P, NEXTHOP_P,      POISONREVERSE_P,
    PROTOCOL_P, ROUTEMAP_P,     LIMIT_P,     METRIC_P,       SUBNET_P,       END_P,
};
constexpr utlCmdParamT deleteParams_f[] = {RIP_P, REDISTRIBUTE_P, INTERFACE_P, IPADDRESS_P, PROTOCOL_P, END_P};
constexpr utlCmdParamT showParams_f[] = {RIP_P, REDISTRIBUTE_P, INTERFACE_P, IPADDRESS_P, COUNTER_P, END_P};
constexpr utlCmdParamT timerSetParams_f[] = {RIPTIMER_P, UPDATE_P, INVALID_P, HOLDDOWN_P, FLUSH_P, END_P};
constexpr utlCmdParamT timerShowParams_f[] = {RIPTIMER_P, END_P};

// Copies at most `limit` characters of a value that need not end in NUL;
// returns the value's length.
uint32_t ipgCmdValueText(char *target, uint32_t limit, const void *value, uint32_t size)
{
    const auto *bytes = static_cast<const char *>(value);
    uint32_t length = 0;
    while (length < size && bytes[length] != '\0')
        ++length;
    const uint32_t kept = length < limit ? length : limit;
    std::memcpy(target, bytes, kept);
    target[kept] = '\0';
    return length;
}

int32_t init_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = IP_MODULE_ID;
    ipRipCmd_g = ipRipCmdParamsT{};
    ipRipCmd_g.logNumber = IP_CMD_NO_INTERFACE;
    return 1;
}

int32_t item_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
               uint32_t)
{
    const uint32_t id = param->id;
    if (id >= IP_RIP_P_IDS)
        return 1;
    if (ipRipCmd_g.seen[id] != 0) {
        ipRipCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE_f, param->keyword + 1);
        return 0;
    }
    ipRipCmd_g.seen[id] = 1;
    if (present == 0 || value == nullptr)
        return 1;
    ipRipCmd_g.valued[id] = 1;
    ipRipCmdParamsT &p = ipRipCmd_g;
    const uint32_t word = ipgCmdValueWord(value, size);
    switch (id) {
    case IP_RIP_P_INTERFACE: {
        uint32_t pair[2] = {0, 0};
        if (size >= sizeof pair)
            std::memcpy(pair, value, sizeof pair);
        p.ifId = pair[0];
        p.logNumber = pair[1];
        break;
    }
    case IP_RIP_P_IPADDRESS: p.address = word; break;
    case IP_RIP_P_NEWIPADDRESS: p.newAddress = word; break;
    case IP_RIP_P_NEXTHOP: p.nextHop = word; break;
    case IP_RIP_P_SEND: p.send = word; break;
    case IP_RIP_P_RECEIVE: p.receive = word; break;
    case IP_RIP_P_DEMAND: p.demand = word; break;
    case IP_RIP_P_AUTHENTICATION: p.auth = word; break;
    case IP_RIP_P_STATICEXPORT: p.staticExport = word; break;
    case IP_RIP_P_POISONREVERSE: p.poison = word; break;
    case IP_RIP_P_PASSWORD:
        p.passwordLength = ipgCmdValueText(p.password, IP_RIP_PASSWORD_MAX, value,
                                  size < IP_RIP_CMD_PASSWORD_READ ? size : IP_RIP_CMD_PASSWORD_READ);
        break;
    case IP_RIP_P_PROTOCOL: p.protocol = word; break;
    case IP_RIP_P_ROUTEMAP: ipgCmdValueText(p.routeMap, IP_ROUTE_MAP_NAME_MAX, value, size); break;
    case IP_RIP_P_LIMIT: p.limit = word; break;
    case IP_RIP_P_METRIC: p.metric = word; break;
    case IP_RIP_P_SUBNET: p.subnet = word; break;
    case IP_RIP_P_COUNTER: p.counter = word; break;
    case IP_RIP_P_UPDATE: p.update = word; break;
    case IP_RIP_P_INVALID: p.invalid = word; break;
    case IP_RIP_P_HOLDDOWN: p.holddown = word; break;
    case IP_RIP_P_FLUSH: p.flush = word; break;
    default: break;
    }
    return 1;
}

// ADD, SET and DELETE IP RIP name a neighbour, or with REDISTRIBUTE a
// redistribution entry.
int32_t add_f(cmdContextT *context, const utlCmdRecordT *record)
{
    return ipRipCmdSeen(IP_RIP_P_REDISTRIBUTE) ? ipRipRedistAddCommand(context, record)
                                               : ipRipAddCommand(context, record);
}
int32_t set_f(cmdContextT *context, const utlCmdRecordT *record)
{
    return ipRipCmdSeen(IP_RIP_P_REDISTRIBUTE) ? ipRipRedistSetCommand(context, record)
                                               : ipRipSetCommand(context, record);
}
int32_t delete_f(cmdContextT *context, const utlCmdRecordT *record)
{
    return ipRipCmdSeen(IP_RIP_P_REDISTRIBUTE) ? ipRipRedistDeleteCommand(context, record)
                                               : ipRipDeleteCommand(context, record);
}

}  // namespace

#define RIP_RECORD(name, verb, params, post) \
    extern const utlCmdRecordT name{verb, params, init_f, item_f, post, nullptr}

RIP_RECORD(ipRipAddRecord_g, "ADD IP", changeParams_f, add_f);
RIP_RECORD(ipRipSetRecord_g, "SET IP", changeParams_f, set_f);
RIP_RECORD(ipRipDeleteRecord_g, "DELETE IP", deleteParams_f, delete_f);
RIP_RECORD(ipRipShowRecord_g, "SHOW IP", showParams_f, ipRipShowCommand);
RIP_RECORD(ipRipTimerSetRecord_g, "SET IP", timerSetParams_f, ipRipTimerSetCommand);
RIP_RECORD(ipRipTimerShowRecord_g, "SHOW IP", timerShowParams_f, ipRipTimerShowCommand);

#undef RIP_RECORD
