// The route commands: their own parameter block and item handler, the
// records of ADD, SET, DELETE, ENABLE, DISABLE and SHOW IP ROUTE, and the
// handlers of the static, blackhole, filter, template and preference forms,
// the table's switches and the displays.
#include <cstring>

#include "ipg.h"
#include "ipgcmd.h"
#include "ipgip.h"
#include "ipgmrout.h"
#include "ipgrip.h"
#include "ipgroute.h"
#include "swi.h"
#include "swicmd.h"
#include "utlmsg.h"
#include "utlval.h"

namespace {

// Parameter ids of the route commands.
enum : uint8_t {
    R_ROUTE = 0, R_INTERFACE = 1, R_NEXTHOP = 2, R_METRIC1 = 3, R_METRIC2 = 4, R_POLICY = 5, R_MASK = 6,
    R_DEBUG = 9, R_CACHE = 10, R_COUNT = 11, R_FILTER = 12, R_ACTION = 14, R_DIRECTION = 15, R_PROTOCOL = 16, R_COMMAND = 17, R_DUMP = 18,
    R_MULTIPATH = 19, R_GENERAL = 20, R_ALL = 21, R_PREFERENCE = 22, R_SHOW_ROUTE = 23, R_TEMPLATE = 25,
    R_PORT = 26, R_FULL = 27, R_MULTICAST = 28, R_TAG = 29, R_BLACKHOLE = 30, R_METRIC = 31, R_IP = 32, R_IDS = 34,
};

struct paramsT {
    uint8_t seen[R_IDS];
    uint8_t valued[R_IDS];
    uint32_t route, routeWild;
    uint32_t mask, maskWild;
    uint32_t ip, ipWild;
    uint32_t ifId, logNumber;
    uint32_t nextHop;
    uint32_t metric1, metric2;
    uint32_t policy;
    uint32_t protocol;
    uint32_t preference;
    uint32_t debug;
    uint32_t port;
    uint32_t tag;
    uint32_t filter;
    uint32_t action;
    uint32_t direction;
    char name[IP_ROUTE_TEMPLATE_NAME_MAX + 1];
};
paramsT p_f;

bool seen_f(uint32_t id) { return p_f.seen[id] != 0; }
bool valued_f(uint32_t id) { return p_f.valued[id] != 0; }

using namespace utlCmdRow;

constexpr uint32_t MSG_TWICE_f = 0;
constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_MISSING_f = 7;
constexpr uint32_t MSG_NEEDS_VALUE_f = 10;
constexpr uint32_t MSG_REQUIRED_f = 59;
constexpr uint32_t MSG_EXCLUSIVE_f = 93;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_INVALID_FOR_f = 260;
constexpr uint32_t MSG_NO_INTERFACE_f = 261;
constexpr uint32_t MSG_EXISTS_f = 264;
constexpr uint32_t MSG_NOT_FOUND_f = 266;
constexpr uint32_t MSG_NO_MORE_f = 273;
constexpr uint32_t MSG_INCONSISTENT_f = 265;
constexpr uint32_t MSG_NO_MATCH_f = 268;
constexpr uint32_t MSG_DELETED_f = 272;
constexpr uint32_t MSG_ADDED_f = 275;
constexpr uint32_t MSG_UPDATED_f = 282;
constexpr uint32_t MSG_ENABLED_f = 287;
constexpr uint32_t MSG_DISABLED_f = 288;
constexpr uint32_t MSG_BAD_LOGICAL_f = 320;
constexpr uint32_t MSG_REFUSED_f = 319;
constexpr uint32_t MSG_COMBINATION_f = 339;
constexpr uint32_t MSG_LOCAL_f = 421;
// SET IP ROUTE PREFERENCE's missing PROTOCOL carries this module number.
constexpr uint32_t PREFERENCE_MSG_MODULE_f = 41;

constexpr uint32_t PORT_NONE_f = 0xFFFFFFFF;
constexpr uint32_t BLACKHOLE_PORT_f = IP_SWITCH_DISCARD_PORT;
constexpr uint32_t BLACKHOLE_MARK_f = 0x20000000;
constexpr uint32_t DEBUG_ROUTE_f = 1;
constexpr uint32_t DEBUG_RIP_f = 2;
constexpr uint32_t DEBUG_RIPRAW_f = 48;
constexpr uint32_t PORT_DISPLAY_MASK_f = 0xFFF;

// PROTOCOL serves filters (a route protocol id in bits 0-7, NOT_FILTER_f
// for none) and SET IP ROUTE PREFERENCE (the preference entry + 1 in bits
// 8-15, 0 for none).
constexpr uint32_t NOT_FILTER_f = 0xFF;
constexpr uint32_t prefEntry_f(uint32_t entry) { return (entry + 1) << 8 | NOT_FILTER_f; }
constexpr utlKeywordT protocolValues_f[] = {
    {"\003ANY", EXACT, 0, 0},
    {"\003RIP", EXACT, 0, (prefEntry_f(0) & ~NOT_FILTER_f) | IP_PROTO_RIP},
    {"\004OSPF", EXACT, 0, IP_PROTO_OSPF},
    {"\003EGP", EXACT, 0, IP_PROTO_EGP},
    {"\011OSPF-INTRA", EXACT, 0, prefEntry_f(1)},
    {"\011OSPF-INTER", EXACT, 0, prefEntry_f(2)},
    {"\011OSPF-EXT1", EXACT, 0, prefEntry_f(3)},
    {"\011OSPF-EXT2", EXACT, 0, prefEntry_f(4)},
    {"\006OSPF-OTHER", EXACT, 0, prefEntry_f(5)},
    {"\005BGP-INT", EXACT, 0, prefEntry_f(6)},
    {"\005BGP-EXT", EXACT, 0, prefEntry_f(7)},
    {"\003ALL", EXACT, 0, prefEntry_f(IP_PREF_COUNT)},
    {nullptr, 0, 0, 0},
};
constexpr utlKeywordT actionValues_f[] = {
    {"\004INCLUDE", EXACT, 0, IP_FILTER_INCLUDE}, {"\004EXCLUDE", EXACT, 0, IP_FILTER_EXCLUDE},
    {"\003SWITCH", EXACT, 0, IP_FILTER_SWITCH},   {nullptr, 0, 0, 0},
};
constexpr utlKeywordT directionValues_f[] = {
    {"\003RECEIVE", EXACT, 0, IP_FILTER_RECEIVE}, {"\003SEND", EXACT, 0, IP_FILTER_SEND},
    {"\004BOTH", EXACT, 0, IP_FILTER_BOTH},       {nullptr, 0, 0, 0},
};
constexpr utlKeywordT preferenceDefault_f[] = {{"\007DEFAULT", EXACT, 0, IP_PREF_VALUE_DEFAULT}, {nullptr, 0, 0, 0}};
constexpr utlKeywordT debugValues_f[] = {
    {"\005ROUTE", EXACT, 0, 1}, {"\003RIP", EXACT, 0, 2}, {"\006RIPRAW", EXACT, 0, 48},
    {"\011MULTICAST", EXACT, 0, 64}, {"\003ALL", EXACT, 0, 255}, {nullptr, 0, 0, 0},
};

// The wildcard form a.b.c.d, each part 0-255 or "*": the address and a mask
// of 255 in each given part.
int32_t wildcardParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    uint32_t pair[2] = {0, 0};
    if (utlCmdIpWildcardGet(&item->value, &pair[0], &pair[1]) == 0) {
        ipgCmdBadAddressMsg(context, param, item);
        return 0;
    }
    return record->store(context, param, 1, pair, sizeof pair, item->op);
}

int32_t init_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = IP_MODULE_ID;
    p_f = paramsT{};
    p_f.logNumber = 0xFFFFFFFF;
    p_f.metric1 = 1;
    p_f.metric2 = IP_METRIC_NONE;
    p_f.preference = IP_PREFERENCE_DEFAULT;
    p_f.routeWild = 0xFFFFFFFF;
    p_f.port = PORT_NONE_f;
    p_f.maskWild = 0xFFFFFFFF;
    p_f.action = IP_FILTER_EXCLUDE;
    p_f.direction = IP_FILTER_BOTH;
    return 1;
}

int32_t item_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
               uint32_t)
{
    const uint32_t id = param->id;
    if (id >= R_IDS)
        return 1;
    if (p_f.seen[id] != 0) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE_f, param->keyword + 1);
        return 0;
    }
    p_f.seen[id] = 1;
    if (present == 0 || value == nullptr)
        return 1;
    p_f.valued[id] = 1;
    const uint32_t word = ipgCmdValueWord(value, size);
    switch (id) {
    case R_ROUTE: p_f.route = word; break;
    case R_SHOW_ROUTE: {
        uint32_t pair[2] = {0, 0};
        if (size >= sizeof pair)
            std::memcpy(pair, value, sizeof pair);
        p_f.route = pair[0];
        p_f.routeWild = pair[1];
        break;
    }
    case R_INTERFACE: {
        uint32_t pair[2] = {0, 0};
        if (size >= sizeof pair)
            std::memcpy(pair, value, sizeof pair);
        if (pair[1] >= IP_LOG_INT_MAX && pair[1] != IP_CMD_NO_INTERFACE) {
            ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_LOGICAL_f, IP_LOG_INT_MAX - 1);
            return 0;
        }
        p_f.ifId = pair[0];
        p_f.logNumber = pair[1];
        break;
    }
    case R_NEXTHOP: p_f.nextHop = word; break;
    case R_METRIC1:
    case R_METRIC: p_f.metric1 = word; break;
    case R_METRIC2: p_f.metric2 = word; break;
    case R_POLICY: p_f.policy = word; break;
    case R_MASK:
    case R_IP: {
        uint32_t pair[2] = {0, 0};
        if (size >= sizeof pair)
            std::memcpy(pair, value, sizeof pair);
        (id == R_MASK ? p_f.mask : p_f.ip) = pair[0];
        (id == R_MASK ? p_f.maskWild : p_f.ipWild) = pair[1];
        break;
    }
    case R_FILTER: p_f.filter = word; break;
    case R_ACTION: p_f.action = word; break;
    case R_DIRECTION: p_f.direction = word; break;
    case R_TEMPLATE: {
        const auto *text = static_cast<const char *>(value);
        uint32_t length = 0;
        while (length < size && length < IP_ROUTE_TEMPLATE_NAME_MAX && text[length] != '\0') {
            p_f.name[length] = text[length];
            ++length;
        }
        p_f.name[length] = '\0';
        break;
    }
    case R_DEBUG: p_f.debug |= word; break;
    case R_PROTOCOL: p_f.protocol = word; break;
    case R_PREFERENCE: p_f.preference = word; break;
    case R_TAG: p_f.tag = word & 0xFFFF; break;
    case R_PORT: p_f.port = switchPortGetAbsPortNum(word & PORT_DISPLAY_MASK_f); break;
    default: break;
    }
    return 1;
}

constexpr utlCmdParamT flag_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_FLAG, id, NO_VALUE, 0, 0, 0, help, nullptr};
}

constexpr utlCmdParamT ROUTE_P{"\003ROUTE", EXACT, 0, T_ADDRESS, R_ROUTE, 0, 0, 0, 0,
                               "The destination IP address of the route", nullptr};
constexpr utlCmdParamT SHOW_ROUTE_P{"\003ROUTE", EXACT, 0, T_CUSTOM, R_SHOW_ROUTE, 0, wildcardParse_f, 0, 0,
                                    "The destination of the routes shown", nullptr};
constexpr utlCmdParamT INTERFACE_P{"\003INTERFACE", EXACT, 0, T_INTERFACE, R_INTERFACE, REQUIRED, 0, 0, 0,
                                   "The logical interface of the route", nullptr};
constexpr utlCmdParamT NEXTHOP_P{"\004NEXTHOP", EXACT, 0, T_ADDRESS, R_NEXTHOP, REQUIRED, 0, 0, 0,
                                 "The next hop of the route", nullptr};
constexpr utlCmdParamT MASK_P{"\004MASK", EXACT, 0, T_CUSTOM, R_MASK, REQUIRED, wildcardParse_f, 0, 0,
                              "The network mask of the route", nullptr};
constexpr utlCmdParamT IP_P{"\002IP", EXACT, 0, T_CUSTOM, R_IP, REQUIRED, wildcardParse_f, 0, 0,
                            "The destinations a route filter matches", nullptr};
constexpr utlCmdParamT FILTER_P{"\003FILTER", EXACT, 0, T_DECIMAL, R_FILTER, RANGE, 0, 1, IP_ROUTE_FILTER_MAX,
                                "The route filter entry", nullptr};
constexpr utlCmdParamT TEMPLATE_P{"\004TEMPLATE", EXACT, 0, T_STRING, R_TEMPLATE, RANGE, 0, 1,
                                  IP_ROUTE_TEMPLATE_NAME_MAX, "The name of the route template", nullptr};
constexpr utlCmdParamT ACTION_P{"\002ACTION", EXACT, 0, T_KEYWORD, R_ACTION, REQUIRED, actionValues_f, 0, 0,
                                "What the route filter does with the routes it matches", nullptr};
constexpr utlCmdParamT DIRECTION_P{"\002DIRECTION", EXACT, 0, T_KEYWORD, R_DIRECTION, REQUIRED,
                                   directionValues_f, 0, 0, "The routes a route filter applies to", nullptr};
constexpr utlCmdParamT METRIC_P{"\003METRIC", EXACT, 0, T_DECIMAL, R_METRIC, RANGE | REQUIRED, 0, 1, 16,
                                "The metric of the route", nullptr};
constexpr utlCmdParamT METRIC1_P{"\007METRIC1", EXACT, 0, T_DECIMAL, R_METRIC1, RANGE | REQUIRED, 0, 1, 16,
                                 "The first metric of the route", nullptr};
constexpr utlCmdParamT MET1_P{"\004MET1", EXACT, 0, T_DECIMAL, R_METRIC1, RANGE | REQUIRED, 0, 1, 16,
                              "The first metric of the route", nullptr};
constexpr utlCmdParamT METRIC2_P{"\007METRIC2", EXACT, 0, T_DECIMAL, R_METRIC2, RANGE | REQUIRED, 0, 1,
                                 0xFFFFFFFF, "The second metric of the route", nullptr};
constexpr utlCmdParamT MET2_P{"\004MET2", EXACT, 0, T_DECIMAL, R_METRIC2, RANGE | REQUIRED, 0, 1, 0xFFFFFFFF,
                              "The second metric of the route", nullptr};
constexpr utlCmdParamT POLICY_P{"\004POLICY", EXACT, 0, T_DECIMAL, R_POLICY, RANGE | REQUIRED, 0, 0, 7,
                                "The type of service of the route", nullptr};
constexpr utlCmdParamT PREFERENCE_P{"\004PREFERENCE", EXACT, 0, T_KEYWORD_OR_DECIMAL, R_PREFERENCE,
                                    RANGE | REQUIRED, preferenceDefault_f, 0, 65535,
                                    "The preference of the route", nullptr};
constexpr utlCmdParamT TAG_P{"\003TAG", EXACT, 0, T_DECIMAL, R_TAG, RANGE | REQUIRED, 0, 1, 65535,
                             "The tag of the route", nullptr};
constexpr utlCmdParamT PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, R_PORT, REQUIRED, switchCmdPortListParse, 0, 0,
                              "The switch port of the next hop", nullptr};
constexpr utlCmdParamT PROTOCOL_P{"\004PROTOCOL", EXACT, 0, T_KEYWORD, R_PROTOCOL, REQUIRED, protocolValues_f,
                                  0, 0, "The routing protocol", nullptr};
constexpr utlCmdParamT DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD_LIST, R_DEBUG, 0, debugValues_f, 0, 255,
                               "The route debugging options", nullptr};
constexpr utlCmdParamT BLACKHOLE_P = flag_f("\003BLACKHOLE", R_BLACKHOLE, "The route discards its packets");
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT changeParams_f[] = {
    ROUTE_P,    INTERFACE_P, NEXTHOP_P, MASK_P,   METRIC_P,    METRIC1_P, MET1_P,      METRIC2_P,   MET2_P,
    POLICY_P,   PREFERENCE_P, TAG_P,    PORT_P,   PROTOCOL_P,  BLACKHOLE_P, FILTER_P,  TEMPLATE_P,  IP_P,
    ACTION_P,   DIRECTION_P, END_P,
};
constexpr utlCmdParamT switchParams_f[] = {
    flag_f("\003ROUTE", R_ROUTE, "IP routes"),
    flag_f("\003CACHE", R_CACHE, "The route cache"),
    flag_f("\003COUNT", R_COUNT, "Route byte counting"),
    DEBUG_P,
    flag_f("\003MULTIPATH", R_MULTIPATH, "Multipath routing"),
    END_P,
};
constexpr utlCmdParamT showParams_f[] = {
    SHOW_ROUTE_P,
    flag_f("\004PREFERENCE", R_PREFERENCE, "The route preferences"),
    flag_f("\003GENERAL", R_GENERAL, "General route information"),
    flag_f("\003COUNT", R_COUNT, "The route counters"),
    flag_f("\003CACHE", R_CACHE, "The route cache"),
    flag_f("\003MULTICAST", R_MULTICAST, "The multicast routes"),
    flag_f("\003FILTER", R_FILTER, "The route filters"),
    TEMPLATE_P,
    flag_f("\003COMMAND", R_COMMAND, "The route configuration commands"),
    flag_f("\004DUMP", R_DUMP, "The route tree"),
    flag_f("\003ALL", R_ALL, "Every route display"),
    flag_f("\003FULL", R_FULL, "Every route"),
    END_P,
};

const cmdContextT *context_f = nullptr;

void msg_f(uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context_f->handle), utlMsgCodeMake(severity, IP_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}
void error_f(uint32_t number, const char *text) { msg_f(UTL_MSG_SEVERITY_ERROR, number, text); }
void info_f(uint32_t number, const char *text) { msg_f(UTL_MSG_SEVERITY_INFO, number, text); }

// The mask a route form uses: MASK when given (contiguous, no address bits
// outside it), else the natural one (refined by a logical interface in that
// natural network when asked). 0 when MASK is inconsistent (reported).
uint32_t maskRule_f(uint32_t *mask, bool byInterface)
{
    if (seen_f(R_MASK)) {
        uint32_t given = p_f.mask;
        if (p_f.maskWild != 0xFFFFFFFF || ipAddrNetworkValid(p_f.route, &given, 0) == 0) {
            msg_f(UTL_MSG_SEVERITY_ERROR, MSG_INCONSISTENT_f);
            return 0;
        }
        *mask = given;
        return 1;
    }
    ipAddrNaturalNetwork(p_f.route, mask, byInterface ? 1 : 0);
    return 1;
}

enum class formT { add, set, remove };

// BLACKHOLE excludes the next-hop parameters, and when deleting the
// preference and metric too.
uint32_t blackholeCheck_f(formT form)
{
    if (!valued_f(R_ROUTE)) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_NEEDS_VALUE_f, "ROUTE");
        return 0;
    }
    struct exclusionT {
        uint32_t id;
        const char *keyword;
    };
    static constexpr exclusionT EXCLUDED[] = {
        {R_INTERFACE, "INTERFACE"}, {R_NEXTHOP, "NEXTHOP"}, {R_METRIC1, "METRIC1"},
        {R_METRIC2, "METRIC2"},     {R_POLICY, "POLICY"},   {R_TAG, "TAG"},
    };
    for (const exclusionT &excluded : EXCLUDED) {
        if (seen_f(excluded.id)) {
            msg_f(UTL_MSG_SEVERITY_ERROR, MSG_EXCLUSIVE_f, "BLACKHOLE", excluded.keyword);
            return 0;
        }
    }
    if (form == formT::remove && seen_f(R_PREFERENCE)) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_EXCLUSIVE_f, "BLACKHOLE", "PREFERENCE (when deleting a blackhole route)");
        return 0;
    }
    if (form == formT::remove && seen_f(R_METRIC)) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_EXCLUSIVE_f, "BLACKHOLE", "METRIC (when deleting a blackhole route)");
        return 0;
    }
    return 1;
}

// The blackhole route the parameters name, or nullptr after the message
// that refuses them (268 with `absent` when there is none).
ipRouteT *blackholeOf_f(formT form, const char *absent)
{
    uint32_t mask = 0;
    if (blackholeCheck_f(form) == 0 || maskRule_f(&mask, false) == 0)
        return nullptr;
    ipRouteT *route = ipRouteFind(p_f.route & mask, mask, 0, IP_INT_LOCAL_INDEX, 0, 0, IP_TOS_ANY);
    if (route == nullptr) {
        error_f(MSG_NO_MATCH_f, absent);
        return nullptr;
    }
    if (route->protocol != IP_PROTO_BLACKHOLE) {
        error_f(MSG_NO_MATCH_f, "route that is a blackhole route");
        return nullptr;
    }
    return route;
}

// The logical interface INTERFACE names, or nullptr after message 261.
const ipLogIntT *logIntOf_f()
{
    ipLogIntT *logInt = nullptr;
    const uint32_t number = p_f.logNumber == 0xFFFFFFFF ? 0 : p_f.logNumber;
    if (ipLogIntGetByIfId(p_f.ifId, number, &logInt) == 0 || logInt == nullptr || logInt->ipInt == nullptr) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_NO_INTERFACE_f);
        return nullptr;
    }
    return logInt;
}

// The logical interface of a route or template added with INTERFACE and
// NEXTHOP given, on an interface that is not the local one; nullptr, after
// the message, otherwise.
const ipLogIntT *nextHopLogInt_f()
{
    if (!seen_f(R_INTERFACE) || !seen_f(R_NEXTHOP)) {
        error_f(MSG_MUST_SPECIFY_f, "INTERFACE and NEXTHOP");
        return nullptr;
    }
    if (ipIfIdType(p_f.ifId) == IP_IF_TYPE_LOCAL) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_LOCAL_f);
        return nullptr;
    }
    return logIntOf_f();
}

int32_t addBlackhole_f()
{
    uint32_t mask = 0;
    if (blackholeCheck_f(formT::add) == 0 || maskRule_f(&mask, false) == 0)
        return 0;
    if (ipRouteAdd(p_f.route & mask, mask, 0, p_f.metric1, p_f.metric2, IP_INT_LOCAL_INDEX, 0, IP_PROTO_BLACKHOLE,
                   p_f.policy, 0xFFFFFFFF, BLACKHOLE_PORT_f, IP_ROUTE_BLACKHOLE, p_f.preference, p_f.tag,
                   BLACKHOLE_MARK_f) == nullptr) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_REFUSED_f);
        return 0;
    }
    info_f(MSG_ADDED_f, "IP Blackhole route");
    return 1;
}


// ---------------------------------------------------------------- filters

// The filter the parameters describe, over `base` for the fields not given.
// 0 when PROTOCOL names no route protocol (reported).
uint32_t filterFields_f(ipRouteFilterT *f)
{
    if (seen_f(R_IP)) {
        f->address = p_f.ip;
        f->addressMask = p_f.ipWild;
    }
    if (seen_f(R_MASK)) {
        f->routeMask = p_f.mask;
        f->routeMaskMask = p_f.maskWild;
    }
    if (seen_f(R_ACTION))
        f->action = p_f.action;
    if (seen_f(R_DIRECTION))
        f->direction = p_f.direction;
    if (seen_f(R_INTERFACE)) {
        f->ifId = p_f.ifId;
        f->logIntNumber = p_f.logNumber;
    }
    if (seen_f(R_NEXTHOP))
        f->nextHop = p_f.nextHop;
    if (seen_f(R_PROTOCOL)) {
        if ((p_f.protocol & NOT_FILTER_f) == NOT_FILTER_f) {
            msg_f(UTL_MSG_SEVERITY_ERROR, MSG_COMBINATION_f);
            return 0;
        }
        f->protocol = p_f.protocol & NOT_FILTER_f;
    }
    if (seen_f(R_POLICY))
        f->policy = p_f.policy;
    return 1;
}

ipRouteFilterT filterDefaults_f()
{
    ipRouteFilterT f{};
    f.action = IP_FILTER_EXCLUDE;
    f.direction = IP_FILTER_BOTH;
    f.logIntNumber = 0xFFFFFFFF;
    f.policy = IP_TOS_ANY;
    return f;
}

uint32_t routeWithoutValue_f()
{
    if (valued_f(R_ROUTE)) {
        error_f(MSG_MUST_SPECIFY_f, "ROUTE without a value");
        return 0;
    }
    return 1;
}

int32_t addFilter_f()
{
    if (routeWithoutValue_f() == 0)
        return 0;
    if (!seen_f(R_IP) || !seen_f(R_MASK) || !seen_f(R_ACTION)) {
        error_f(MSG_MUST_SPECIFY_f, "IP, MASK and ACTION");
        return 0;
    }
    ipRouteFilterT f = filterDefaults_f();
    if (filterFields_f(&f) == 0)
        return 0;
    if (ipRouteFilterFind(&f) != nullptr) {
        error_f(MSG_EXISTS_f, "Route filter");
        return 0;
    }
    if (seen_f(R_INTERFACE) && logIntOf_f() == nullptr)
        return 0;
    if (ipRouteFilterFull() != 0) {
        error_f(MSG_NO_MORE_f, "route filters");
        return 0;
    }
    ipRouteFilterAdd(&f, valued_f(R_FILTER) ? p_f.filter : 0);
    if (f.action == IP_FILTER_SWITCH)
        ipRouteSwitchReoffer();
    info_f(MSG_ADDED_f, "IP route filter");
    return 1;
}

int32_t setFilter_f()
{
    if (routeWithoutValue_f() == 0)
        return 0;
    if (!valued_f(R_FILTER)) {
        error_f(MSG_MUST_SPECIFY_f, "Filter entry number");
        return 0;
    }
    ipRouteFilterT *entry = ipRouteFilterGet(p_f.filter);
    if (entry == nullptr) {
        error_f(MSG_NOT_FOUND_f, "Specified route filter");
        return 0;
    }
    if (seen_f(R_INTERFACE) && logIntOf_f() == nullptr)
        return 0;
    static constexpr uint32_t FIELDS[] = {R_IP,       R_MASK,     R_ACTION, R_DIRECTION,
                                          R_INTERFACE, R_NEXTHOP, R_PROTOCOL, R_POLICY};
    bool any = false;
    for (uint32_t id : FIELDS)
        any = any || seen_f(id);
    if (!any) {
        error_f(MSG_MUST_SPECIFY_f, "a Parameter to set");
        return 0;
    }
    ipRouteFilterT changed = *entry;
    if (filterFields_f(&changed) == 0)
        return 0;
    const ipRouteFilterT *same = ipRouteFilterFind(&changed);
    if (same != nullptr && same != entry && same->action == changed.action && same->policy == changed.policy) {
        error_f(MSG_EXISTS_f, "Route filter");
        return 0;
    }
    const bool switchChanged = (entry->action == IP_FILTER_SWITCH) != (changed.action == IP_FILTER_SWITCH);
    *entry = changed;
    info_f(MSG_UPDATED_f, "Route filter");
    if (switchChanged)
        ipRouteSwitchReoffer();
    return 1;
}

int32_t deleteFilter_f()
{
    ipRouteFilterT *entry = nullptr;
    if (valued_f(R_FILTER)) {
        entry = ipRouteFilterGet(p_f.filter);
    } else {
        if (!seen_f(R_IP) || !seen_f(R_MASK)) {
            error_f(MSG_MUST_SPECIFY_f, "IP and MASK or filter value");
            return 0;
        }
        ipRouteFilterT f = filterDefaults_f();
        if (filterFields_f(&f) == 0)
            return 0;
        entry = ipRouteFilterFind(&f);
    }
    if (entry == nullptr) {
        error_f(MSG_NOT_FOUND_f, "Specified route filter");
        return 0;
    }
    const bool wasSwitch = entry->action == IP_FILTER_SWITCH;
    ipRouteFilterDelete(entry);
    if (wasSwitch)
        ipRouteSwitchReoffer();
    info_f(MSG_DELETED_f, "IP route filter");
    return 1;
}

// ---------------------------------------------------------------- templates

int32_t addTemplate_f()
{
    if (routeWithoutValue_f() == 0)
        return 0;
    const ipLogIntT *logInt = nextHopLogInt_f();
    if (logInt == nullptr)
        return 0;
    if (ipRouteTemplateFind(p_f.name) != nullptr) {
        error_f(MSG_EXISTS_f, "Route template");
        return 0;
    }
    ipRouteTemplateT t{};
    std::memcpy(t.name, p_f.name, sizeof t.name);
    t.ifId = p_f.ifId;
    t.logIntNumber = logInt->number;
    t.nextHop = p_f.nextHop;
    t.metric1 = p_f.metric1;
    t.metric2 = p_f.metric2;
    t.policy = p_f.policy;
    t.preference = p_f.preference;
    t.port = seen_f(R_PORT) ? p_f.port : 0;
    ipRouteTemplateAdd(&t);
    info_f(MSG_ADDED_f, "IP route template");
    return 1;
}

int32_t setTemplate_f()
{
    if (routeWithoutValue_f() == 0)
        return 0;
    ipRouteTemplateT *t = ipRouteTemplateFind(p_f.name);
    if (t == nullptr) {
        error_f(MSG_NOT_FOUND_f, "Specified route template");
        return 0;
    }
    if (seen_f(R_NEXTHOP))
        t->nextHop = p_f.nextHop;
    if (seen_f(R_METRIC1) || seen_f(R_METRIC))
        t->metric1 = p_f.metric1;
    if (seen_f(R_METRIC2))
        t->metric2 = p_f.metric2;
    if (seen_f(R_POLICY))
        t->policy = p_f.policy;
    if (seen_f(R_PREFERENCE))
        t->preference = p_f.preference == IP_PREF_VALUE_DEFAULT ? IP_PREFERENCE_DEFAULT : p_f.preference;
    if (seen_f(R_PORT))
        t->port = p_f.port;
    info_f(MSG_UPDATED_f, "Route template");
    return 1;
}

int32_t deleteTemplate_f()
{
    if (ipRouteTemplateFind(p_f.name) == nullptr) {
        error_f(MSG_NOT_FOUND_f, "Specified route template");
        return 0;
    }
    ipRouteTemplateDelete(p_f.name);
    info_f(MSG_DELETED_f, "IP route template");
    return 1;
}

// The forms of one verb: the parameters pick filter, template, blackhole,
// or the static route, which needs ROUTE's value (without it, `unvalued`
// when the verb has such a form).
struct formsT {
    int32_t (*filter)();
    int32_t (*routeTemplate)();
    int32_t (*blackhole)();
    int32_t (*unvalued)();
    int32_t (*route)();
};

int32_t dispatch_f(cmdContextT *context, const formsT &forms)
{
    context_f = context;
    if (seen_f(R_FILTER))
        return forms.filter();
    if (seen_f(R_TEMPLATE))
        return forms.routeTemplate();
    if (seen_f(R_BLACKHOLE))
        return forms.blackhole();
    if (!valued_f(R_ROUTE) && forms.unvalued != nullptr)
        return forms.unvalued();
    if (!valued_f(R_ROUTE)) {
        error_f(MSG_MUST_SPECIFY_f, "ROUTE with a value");
        return 0;
    }
    return forms.route();
}

int32_t addRoute_f()
{
    const ipLogIntT *logInt = nextHopLogInt_f();
    if (logInt == nullptr)
        return 0;
    const bool vlan = ipIfIdType(p_f.ifId) == IP_IF_TYPE_VLAN;
    if (seen_f(R_PORT) && !vlan) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_INVALID_FOR_f, " PORT", "non VLAN");
        return 0;
    }
    uint32_t mask = 0;
    if (maskRule_f(&mask, false) == 0)
        return 0;
    const uint32_t type = p_f.metric1 < 2 ? IP_ROUTE_DIRECT : IP_ROUTE_INDIRECT;
    // A VLAN route without PORT names no port: the switch finds it by ARP.
    const uint32_t port = vlan ? p_f.port : 0;
    if (ipRouteAdd(p_f.route & mask, mask, p_f.nextHop, p_f.metric1, p_f.metric2, logInt->ipInt->index, logInt->number,
                   IP_PROTO_STATIC, p_f.policy, 0xFFFFFFFF, port, type, p_f.preference, p_f.tag, 0) == nullptr) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_REFUSED_f);
        return 0;
    }
    info_f(MSG_ADDED_f, "IP route");
    return 1;
}

int32_t setBlackhole_f()
{
    ipRouteT *route = blackholeOf_f(formT::set, "ROUTE");
    if (route == nullptr)
        return 0;
    if (seen_f(R_PREFERENCE))
        ipRoutePreferenceSet(route, p_f.preference);
    ipRouteUpdate(route, seen_f(R_METRIC) ? p_f.metric1 : route->metric1);
    info_f(MSG_UPDATED_f, "Blackhole Route");
    return 1;
}

int32_t setPreference_f()
{
    if (!seen_f(R_PROTOCOL)) {
        utlMsgPrint(static_cast<utlPrintHandleT>(context_f->handle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, PREFERENCE_MSG_MODULE_f, MSG_REQUIRED_f), "PROTOCOL");
        return 0;
    }
    if (p_f.preference == 0) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_COMBINATION_f);
        return 0;
    }
    if ((p_f.protocol >> 8) == 0) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_COMBINATION_f);
        return 0;
    }
    const uint32_t entry = (p_f.protocol >> 8) - 1;
    if (ipRoutePreferenceSetCmd(context_f->handle, entry, p_f.preference) == 0)
        return 0;
    msg_f(UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

// SET IP ROUTE without a route: the preference form.
int32_t setUnvalued_f()
{
    if (seen_f(R_PREFERENCE) && !seen_f(R_INTERFACE) && !seen_f(R_NEXTHOP))
        return setPreference_f();
    error_f(MSG_MUST_SPECIFY_f, "ROUTE with a value");
    return 0;
}

int32_t setRoute_f()
{
    if (!seen_f(R_INTERFACE) || !seen_f(R_NEXTHOP)) {
        error_f(MSG_MUST_SPECIFY_f, "INTERFACE and NEXTHOP");
        return 0;
    }
    const ipLogIntT *logInt = logIntOf_f();
    uint32_t mask = 0;
    if (logInt == nullptr || maskRule_f(&mask, true) == 0)
        return 0;
    ipRouteT *route = ipRouteFind(p_f.route & mask, mask, p_f.nextHop, logInt->ipInt->index, logInt->number,
                                  IP_PROTO_STATIC, IP_TOS_ANY);
    if (route == nullptr) {
        error_f(MSG_NO_MATCH_f, "ROUTE");
        return 0;
    }
    if (seen_f(R_METRIC2))
        route->metric2 = p_f.metric2;
    if (seen_f(R_POLICY))
        route->tos = p_f.policy;
    if (seen_f(R_TAG))
        route->tag = p_f.tag;
    if (seen_f(R_PREFERENCE)) {
        const uint32_t preference = p_f.preference == IP_PREF_VALUE_DEFAULT
                                        ? ipRouteDefaultPreference(IP_PROTO_STATIC, route->subType, route->dest,
                                                                   route->mask)
                                        : p_f.preference;
        ipRoutePreferenceSet(route, preference);
    }
    ipRouteUpdate(route, seen_f(R_METRIC1) || seen_f(R_METRIC) ? p_f.metric1 : route->metric1);
    info_f(MSG_UPDATED_f, "Route");
    return 1;
}

int32_t deleteBlackhole_f()
{
    ipRouteT *route = blackholeOf_f(formT::remove, "blackhole route");
    if (route == nullptr)
        return 0;
    ipRouteDelete(route);
    info_f(MSG_DELETED_f, "IP Blackhole route");
    return 1;
}

int32_t deleteRoute_f()
{
    if (!seen_f(R_INTERFACE) || !seen_f(R_NEXTHOP) || !seen_f(R_MASK)) {
        error_f(MSG_MUST_SPECIFY_f, "INTERFACE, NEXTHOP and MASK");
        return 0;
    }
    if (p_f.maskWild != 0xFFFFFFFF) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_INCONSISTENT_f);
        return 0;
    }
    const ipLogIntT *logInt = logIntOf_f();
    if (logInt == nullptr)
        return 0;
    ipRouteT *route = ipRouteFind(p_f.route & p_f.mask, p_f.mask, p_f.nextHop, logInt->ipInt->index, logInt->number,
                                  IP_PROTO_STATIC, IP_TOS_ANY);
    if (route == nullptr) {
        error_f(MSG_NO_MATCH_f, "static route");
        return 0;
    }
    ipRouteDelete(route);
    info_f(MSG_DELETED_f, "IP route");
    return 1;
}

int32_t add_f(cmdContextT *context, const utlCmdRecordT *)
{
    return dispatch_f(context, {addFilter_f, addTemplate_f, addBlackhole_f, nullptr, addRoute_f});
}

int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    return dispatch_f(context, {setFilter_f, setTemplate_f, setBlackhole_f, setUnvalued_f, setRoute_f});
}

int32_t delete_f(cmdContextT *context, const utlCmdRecordT *)
{
    return dispatch_f(context, {deleteFilter_f, deleteTemplate_f, deleteBlackhole_f, nullptr, deleteRoute_f});
}

int32_t switches_f(cmdContextT *context, bool on)
{
    context_f = context;
    if (!seen_f(R_CACHE) && !seen_f(R_COUNT) && !seen_f(R_DEBUG) && !seen_f(R_MULTIPATH)) {
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_MISSING_f);
        return 0;
    }
    const uint32_t message = on ? MSG_ENABLED_f : MSG_DISABLED_f;
    ipRouteSettingsT &s = ipRouteSettings_g;
    if (seen_f(R_CACHE)) {
        s.cacheMode = on ? IP_ROUTE_CACHE_SIZE : 0;
        if (!on)
            ipRouteCacheClear();
        info_f(message, "Route caching");
    }
    if (seen_f(R_COUNT)) {
        s.byteCounting = on ? 1 : 0;
        info_f(message, "Route counting");
    }
    if (seen_f(R_DEBUG)) {
        if (!valued_f(R_DEBUG) || (p_f.debug & DEBUG_ROUTE_f) != 0)
            s.debugHandle = on ? context->handle : 0;
        if (valued_f(R_DEBUG) && (p_f.debug & DEBUG_RIP_f) != 0)
            ipRipTraceSet(on ? context->handle : 0);
        if (valued_f(R_DEBUG) && (p_f.debug & DEBUG_RIPRAW_f) == DEBUG_RIPRAW_f)
            ipRipRawTraceSet(on ? context->handle : 0);
        info_f(message, "Route debugging");
    }
    if (seen_f(R_MULTIPATH)) {
        s.multipath = on ? 1 : 0;
        if (on)
            ipRouteMultipathOn();
        else
            ipRouteMultipathOff();
        info_f(message, "Multipath routing");
    }
    return 1;
}

int32_t enable_f(cmdContextT *context, const utlCmdRecordT *) { return switches_f(context, true); }
int32_t disable_f(cmdContextT *context, const utlCmdRecordT *) { return switches_f(context, false); }

int32_t show_f(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t out = context->handle;
    const bool all = seen_f(R_ALL);
    bool printed = false;
    const uint32_t address = valued_f(R_SHOW_ROUTE) ? p_f.route : 0;
    const uint32_t mask = valued_f(R_SHOW_ROUTE) ? p_f.routeWild : 0;
    const auto when = [&](uint32_t id, auto display) {
        if (all || seen_f(id)) {
            display();
            printed = true;
        }
    };
    when(R_PREFERENCE, [&] { ipRoutePreferenceShow(out); });
    when(R_GENERAL, [&] { ipRouteInfoShow(out); });
    when(R_COUNT, [&] { ipRouteCountersShow(out, address, mask); });
    when(R_CACHE, [&] { ipRouteCacheShow(out, address, mask); });
    when(R_MULTICAST, [&] { ipMRouteShow(out); });
    when(R_FILTER, [&] { ipRouteFilterShow(out); });
    if (seen_f(R_TEMPLATE)) {
        if (valued_f(R_TEMPLATE))
            ipRouteTemplateShow(out, p_f.name);
        else
            ipRouteTemplateListShow(out);
        printed = true;
    }
    if (seen_f(R_COMMAND)) {
        ipRouteConfigWrite(out);
        printed = true;
    }
    if (seen_f(R_DUMP)) {
        ipRouteRadixShow(out);
        printed = true;
    }
    if (all || !printed)
        ipRouteShow(out, address, mask, seen_f(R_FULL) ? 0 : 1, seen_f(R_FULL) ? 1 : 0);
    return 1;
}

}  // namespace

#define ROUTE_RECORD(name, verb, params, post) \
    extern const utlCmdRecordT name{verb, params, init_f, item_f, post, nullptr}

ROUTE_RECORD(ipRouteAddRecord_g, "ADD IP", changeParams_f, add_f);
ROUTE_RECORD(ipRouteSetRecord_g, "SET IP", changeParams_f, set_f);
ROUTE_RECORD(ipRouteDeleteRecord_g, "DELETE IP", changeParams_f, delete_f);
ROUTE_RECORD(ipRouteEnableRecord_g, "ENABLE IP", switchParams_f, enable_f);
ROUTE_RECORD(ipRouteDisableRecord_g, "DISABLE IP", switchParams_f, disable_f);
ROUTE_RECORD(ipRouteShowRecord_g, "SHOW IP", showParams_f, show_f);

#undef ROUTE_RECORD
