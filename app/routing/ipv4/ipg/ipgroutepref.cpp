// The route preference table as the operator sets it, its configuration
// lines, and the routes offered to the switch again when the multipath
// setting or a Switch filter changes.
#include <cstdarg>
#include <string>
#include <vector>

#include "ipg.h"
#include "ipgrouteint.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t MSG_ALREADY_SET_f = 393;
constexpr uint32_t MSG_GREATER_f = 390;
constexpr uint32_t MSG_LESS_f = 391;
constexpr uint32_t MSG_BETWEEN_f = 392;

enum : uint32_t { RIP_f, INTRA_f, INTER_f, EXT1_f, EXT2_f, OTHER_f, BGP_INT_f, BGP_EXT_f };
constexpr const char *NAMES_f[IP_PREF_COUNT] = {"RIP",       "OSPF-INTRA", "OSPF-INTER", "OSPF-EXT1",
                                                "OSPF-EXT2", "OSPF-OTHER", "BGP-INT",    "BGP-EXT"};
// The protocol of each entry and the sub-type its routes carry.
constexpr uint32_t PROTOCOLS_f[IP_PREF_COUNT] = {IP_PROTO_RIP,  IP_PROTO_OSPF, IP_PROTO_OSPF, IP_PROTO_OSPF,
                                                 IP_PROTO_OSPF, IP_PROTO_OSPF, IP_PROTO_BGP,  IP_PROTO_BGP};
constexpr uint32_t SUBTYPES_f[IP_PREF_COUNT] = {IP_ROUTE_SUBTYPE_ANY, 1, 2, 4, 8, 16, 1, 2};

void warn_f(uint32_t handle, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, IP_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}

// The entry's new preference reaches the routes of its protocol and sub-type.
// The collected routes are copied first: re-ranking tells the protocols, and
// nothing they do may disturb the loop.
void apply_f(uint32_t entry)
{
    const ipRouteTempListT *collected = ipRouteCollectProtocol(PROTOCOLS_f[entry]);
    if (collected == nullptr)
        return;
    const std::vector<ipRouteT *> routes(collected->routes, collected->routes + collected->count);
    for (ipRouteT *route : routes)
        ipRoutePreferenceApply(route, SUBTYPES_f[entry], ipRoutePreferences_g[entry]);
}

// The OSPF entries keep their order intra < inter < ext1 < ext2 < other; a
// value that breaks it is stored with a warning.
void orderCheck_f(uint32_t handle, uint32_t entry)
{
    const uint32_t *p = ipRoutePreferences_g;
    switch (entry) {
    case INTRA_f:
        if (p[INTRA_f] >= p[INTER_f])
            warn_f(handle, MSG_LESS_f, NAMES_f[INTRA_f], NAMES_f[INTER_f], p[INTER_f]);
        break;
    case INTER_f:
    case EXT1_f:
    case EXT2_f:
        if (p[entry] <= p[entry - 1] || p[entry] >= p[entry + 1])
            warn_f(handle, MSG_BETWEEN_f, NAMES_f[entry], NAMES_f[entry - 1], p[entry - 1], NAMES_f[entry + 1],
                   p[entry + 1]);
        break;
    case OTHER_f:
        if (p[OTHER_f] <= p[EXT2_f])
            warn_f(handle, MSG_GREATER_f, NAMES_f[OTHER_f], NAMES_f[EXT2_f], p[EXT2_f]);
        break;
    default:
        break;
    }
}

}  // namespace

uint32_t ipRoutePreferenceSetCmd(uint32_t handle, uint32_t entry, uint32_t value)
{
    if (entry >= IP_PREF_COUNT) {
        for (uint32_t each = 0; each < IP_PREF_COUNT; ++each) {
            ipRoutePreferences_g[each] = value == IP_PREF_VALUE_DEFAULT ? ipRoutePreferenceDefault(each) : value;
            apply_f(each);
        }
        return 1;
    }
    const uint32_t wanted = value == IP_PREF_VALUE_DEFAULT ? ipRoutePreferenceDefault(entry) : value;
    if (wanted == ipRoutePreferences_g[entry]) {
        warn_f(handle, MSG_ALREADY_SET_f, NAMES_f[entry], wanted);
        return 0;
    }
    ipRoutePreferences_g[entry] = wanted;
    orderCheck_f(handle, entry);
    apply_f(entry);
    return 1;
}

void ipRoutePreferenceConfigWrite(uint32_t handle)
{
    const uint32_t *p = ipRoutePreferences_g;
    bool same = true;
    for (uint32_t entry = 1; entry < IP_PREF_COUNT; ++entry)
        same = same && p[entry] == p[0];
    if (same) {
        bool defaults = true;
        for (uint32_t entry = 0; entry < IP_PREF_COUNT; ++entry)
            defaults = defaults && p[entry] == ipRoutePreferenceDefault(entry);
        if (!defaults)
            utlPrint(handle, "set ip route preference=%u protocol=%z\r\n", p[0], "ALL");
        return;
    }
    for (uint32_t entry = 0; entry < IP_PREF_COUNT; ++entry) {
        if (p[entry] != ipRoutePreferenceDefault(entry))
            utlPrint(handle, "set ip route preference=%u protocol=%z\r\n", p[entry], NAMES_f[entry]);
    }
}

void ipRoutePreferenceShow(uint32_t handle)
{
    utlPrint(handle, "\r\nIP Route Preference\r\n%r\r\n", '-', 80);
    utlPrint(handle, " Protocol%rPreference\r\n%r\r\n", ' ', 28, '-', 79);
    for (uint32_t entry = 0; entry < IP_PREF_COUNT; ++entry) {
        const uint32_t length = static_cast<uint32_t>(std::char_traits<char>::length(NAMES_f[entry]));
        utlPrint(handle, " %s %r %u", NAMES_f[entry], '.', static_cast<int32_t>(34 - length),
                 ipRoutePreferences_g[entry]);
        if (ipRoutePreferences_g[entry] == ipRoutePreferenceDefault(entry))
            utlPrint(handle, " (default)");
        utlPrint(handle, "\r\n");
    }
    utlPrint(handle, "%r\r\n", '-', 80);
}

void ipRouteSwitchReoffer()
{
    for (ipRouteNodeT *node = ipRouteTable_g.root; node != nullptr; node = ipRouteTreeNext(node)) {
        if (node->routes != nullptr)
            ipRouteSwitchUpdate(node->routes, 0);
    }
}

void ipRouteMultipathOn() { ipRouteSwitchReoffer(); }

void ipRouteMultipathOff() { ipRouteSwitchReoffer(); }
