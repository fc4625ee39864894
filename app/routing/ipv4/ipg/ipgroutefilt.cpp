// Route filters: one ordered list of up to 100 entries deciding which
// routes enter the table and which routes the protocols advertise, with its
// display and configuration lines.
#include <vector>

#include "ipgip.h"
#include "ipgrouteint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

std::vector<ipRouteFilterT> filters_f;
struct countersT {
    uint32_t requests, passes, fails;
};
countersT counters_f{};

constexpr uint32_t ANY_LOGICAL_f = 0xFFFFFFFF;

bool addressMatches_f(const ipRouteFilterT &f, uint32_t dest, uint32_t mask)
{
    if (f.address == 0xFFFFFFFF)
        return true;
    return (dest & f.addressMask) == f.address && (mask & f.routeMaskMask) == f.routeMask;
}

bool receiveMatches_f(const ipRouteFilterT &f, const ipRouteT *route, interfaceIdT ifId)
{
    return f.direction != IP_FILTER_SEND && addressMatches_f(f, route->dest, route->mask) &&
           (f.ifId == 0 || f.ifId == ifId) && (f.logIntNumber == ANY_LOGICAL_f || f.logIntNumber == route->logIntNumber) &&
           (f.nextHop == 0 || f.nextHop == route->nextHop) && (f.protocol == 0 || f.protocol == route->protocol) &&
           (f.policy == IP_TOS_ANY || f.policy == route->tos);
}

const char *protocolName_f(uint32_t protocol)
{
    switch (protocol) {
    case IP_PROTO_INTERFACE: return "Interface";
    case IP_PROTO_STATIC: return "Static";
    case IP_PROTO_EGP: return "EGP";
    case IP_PROTO_RIP: return "RIP";
    case IP_PROTO_OSPF: return "OSPF";
    default: return "Any";
    }
}

const char *directionName_f(uint32_t direction)
{
    static constexpr const char *NAMES[] = {"-", "Receive", "Send", "Both"};
    return direction < 4 ? NAMES[direction] : NAMES[0];
}

const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }

}  // namespace

const char *ipRouteFilterActionName(uint32_t action)
{
    static constexpr const char *NAMES[] = {"-", "Include", "Exclude", "Switch"};
    return action < 4 ? NAMES[action] : NAMES[0];
}

uint32_t ipRouteFilterCheck(const ipRouteT *route)
{
    if (filters_f.empty())
        return IP_FILTER_SWITCH;
    if (route->protocol == IP_PROTO_INTERFACE || route->protocol == IP_PROTO_BGP)
        return IP_FILTER_INCLUDE;
    const interfaceIdT ifId = ipIntGetIfId(route->ipIntIndex);
    const bool kept = route->protocol == IP_PROTO_STATIC || route->protocol == IP_PROTO_BLACKHOLE;
    const bool ospf = route->protocol == IP_PROTO_OSPF;
    for (ipRouteFilterT &f : filters_f) {
        if (!receiveMatches_f(f, route, ifId))
            continue;
        if (kept || ospf) {
            // Static, blackhole and OSPF routes are never refused: only a
            // Switch entry counts for them.
            if (kept && f.action == IP_FILTER_SWITCH) {
                ++counters_f.requests;
                ++counters_f.passes;
                ++f.matched;
            }
            return f.action == IP_FILTER_SWITCH ? IP_FILTER_SWITCH : IP_FILTER_INCLUDE;
        }
        ++counters_f.requests;
        ++f.matched;
        ++(f.action == IP_FILTER_EXCLUDE ? counters_f.fails : counters_f.passes);
        return f.action;
    }
    if (kept || ospf)
        return IP_FILTER_INCLUDE;
    ++counters_f.requests;
    ++counters_f.fails;
    return IP_FILTER_EXCLUDE;
}

uint32_t ipRouteFilterCheckSend(const ipRouteT *route, interfaceIdT ifId, uint32_t logIntNumber, uint32_t nextHop,
                                uint32_t protocol, uint32_t policy)
{
    if (filters_f.empty())
        return 1;
    ++counters_f.requests;
    for (ipRouteFilterT &f : filters_f) {
        if (f.direction == IP_FILTER_RECEIVE || !addressMatches_f(f, route->dest, route->mask))
            continue;
        bool match = f.policy == IP_TOS_ANY || f.policy == policy;
        if (protocol == IP_PROTO_OSPF)
            match = match && (f.protocol == 0 || f.protocol == IP_PROTO_OSPF);
        else
            match = match && (f.ifId == 0 || ifId == 0 || f.ifId == ifId) &&
                    (f.logIntNumber == ANY_LOGICAL_f || logIntNumber == ANY_LOGICAL_f ||
                     f.logIntNumber == logIntNumber) &&
                    (f.nextHop == 0 || nextHop == 0 || f.nextHop == nextHop) &&
                    (f.protocol == 0 || f.protocol == protocol);
        if (!match)
            continue;
        ++f.matched;
        if (f.action == IP_FILTER_EXCLUDE) {
            ++counters_f.fails;
            return 0;
        }
        ++counters_f.passes;
        return 1;
    }
    ++counters_f.fails;
    return 0;
}

uint32_t ipRouteFilterAdd(const ipRouteFilterT *entry, uint32_t position)
{
    ipRouteFilterT added = *entry;
    added.matched = 0;
    if (position == 0 || position > filters_f.size())
        filters_f.push_back(added);
    else
        filters_f.insert(filters_f.begin() + (position - 1), added);
    return 1;
}

ipRouteFilterT *ipRouteFilterFind(const ipRouteFilterT *match)
{
    for (ipRouteFilterT &f : filters_f) {
        if (f.address == match->address && f.addressMask == match->addressMask && f.routeMask == match->routeMask &&
            f.routeMaskMask == match->routeMaskMask && f.ifId == match->ifId &&
            f.logIntNumber == match->logIntNumber && f.nextHop == match->nextHop && f.protocol == match->protocol &&
            f.direction == match->direction)
            return &f;
    }
    return nullptr;
}

ipRouteFilterT *ipRouteFilterGet(uint32_t number)
{
    return number >= 1 && number <= filters_f.size() ? &filters_f[number - 1] : nullptr;
}

uint32_t ipRouteFilterNumber(const ipRouteFilterT *entry)
{
    return static_cast<uint32_t>(entry - filters_f.data()) + 1;
}

uint32_t ipRouteFilterDelete(ipRouteFilterT *entry)
{
    filters_f.erase(filters_f.begin() + (entry - filters_f.data()));
    return 1;
}

void ipRouteFilterDeleteAll()
{
    filters_f.clear();
    counters_f = countersT{};
}

uint32_t ipRouteFilterFull() { return filters_f.size() >= IP_ROUTE_FILTER_MAX ? 1 : 0; }

void ipRouteFilterShow(uint32_t handle)
{
    utlPrint(handle, "\r\nIP Route Filters\r\n%r\r\n%s\r\n%s\r\n%r\r\n", '-', 80,
             "Ent.   IP Address        Mask              Nexthop           Policy      Matched",
             "       Protocol          Direction         Interface         Action", '-', 80);
    if (filters_f.empty())
        utlPrint(handle, " No IP route filters defined.\r\n");
    uint32_t number = 0;
    for (const ipRouteFilterT &f : filters_f) {
        ++number;
        char hop[20];
        utlSnprint(hop, sizeof hop, f.nextHop != 0 ? "%I" : "-", f.nextHop, 0u);
        utlPrint(handle, "%U    %b   %b   %w   ", number, 3, f.address, f.addressMask, 15u, f.routeMask,
                 f.routeMaskMask, 15u, hop, 15);
        if (f.policy == IP_TOS_ANY)
            utlPrint(handle, "%w", "Any", 12);
        else
            utlPrint(handle, "%U", f.policy, -12);
        utlPrint(handle, "%U\r\n", f.matched, 0);
        char name[24];
        if (f.ifId != 0)
            utlSnprint(name, sizeof name, "%j", f.ifId, f.logIntNumber == ANY_LOGICAL_f ? 0 : f.logIntNumber, 0);
        else
            utlSnprint(name, sizeof name, "-");
        utlPrint(handle, "%r%w%r%w%r%w%r%w\r\n", ' ', 7, protocolName_f(f.protocol), 15, ' ', 3,
                 directionName_f(f.direction), 15, ' ', 3, name, 15, ' ', 3, ipRouteFilterActionName(f.action), 8);
    }
    utlPrint(handle, "\r\n%r\r\n\r\n", '-', 80);
    utlPrint(handle, "\r\n%rRequest: %U%rPasses: %U%rFails: %U\r\n", ' ', 2, counters_f.requests, -8, ' ', 2,
             counters_f.passes, -8, ' ', 2, counters_f.fails, -8);
}

void ipRouteFilterConfigWrite(uint32_t handle)
{
    static const uint8_t *const ROUTE = kw_f("\003ROUTE");
    static const uint8_t *const FILTER = kw_f("\003FILTER");
    static const uint8_t *const IP = kw_f("\002IP");
    static const uint8_t *const MASK = kw_f("\004MASK");
    static const uint8_t *const ACTION = kw_f("\002ACTION");
    static const uint8_t *const DIRECTION = kw_f("\002DIRECTION");
    static const uint8_t *const INTERFACE = kw_f("\003INTERFACE");
    static const uint8_t *const NEXTHOP = kw_f("\004NEXTHOP");
    static const uint8_t *const PROTOCOL = kw_f("\004PROTOCOL");
    static const uint8_t *const POLICY = kw_f("\004POLICY");
    for (const ipRouteFilterT &f : filters_f) {
        utlPrint(handle, "add ip %k %k %k=%b %k=%b %k=%s", ROUTE, FILTER, IP, f.address, f.addressMask, 0u, MASK,
                 f.routeMask, f.routeMaskMask, 0u, ACTION, ipRouteFilterActionName(f.action));
        if (f.direction != IP_FILTER_BOTH)
            utlPrint(handle, " %k=%s", DIRECTION, directionName_f(f.direction));
        if (f.ifId != 0)
            utlPrint(handle, " %k=%Q", INTERFACE, f.ifId, f.logIntNumber == ANY_LOGICAL_f ? 0 : f.logIntNumber, 0);
        if (f.nextHop != 0)
            utlPrint(handle, " %k=%I", NEXTHOP, f.nextHop, 0u);
        if (f.protocol != 0)
            utlPrint(handle, " %k=%s", PROTOCOL, protocolName_f(f.protocol));
        if (f.policy != IP_TOS_ANY)
            utlPrint(handle, " %k=%u", POLICY, f.policy);
        utlPrint(handle, "\r\n");
    }
}
