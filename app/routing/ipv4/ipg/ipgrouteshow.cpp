// The route table's displays: routes, route counters, the route cache, the
// radix tree and the general information.
#include "cmd.h"
#include "ipg.h"
#include "ipgip.h"
#include "ipgrouteint.h"
#include "sys.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND_f = 100;
constexpr uint32_t MSG_ROUTE_IS_f = 336;
constexpr uint32_t RADIX_NODES_MAX_f = 200;

// Routes selected by address: all (mask 0), those under the address's
// mask, or those covering the address (IP_ROUTE_SHOW_COVERING).
bool selected_f(const ipRouteT *route, uint32_t address, uint32_t mask)
{
    if (mask == IP_ROUTE_SHOW_COVERING)
        return (address & route->mask) == route->dest && ipRouteInterfaceUp(route) != 0;
    return (route->dest & mask) == (address & mask);
}

void interfaceText_f(const ipRouteT *route, char *text, uint32_t size)
{
    if (ipRouteIsBlackhole(route) != 0) {
        utlSnprint(text, size, "---");
    } else if (route->ipIntIndex == IP_INT_LOCAL_INDEX) {
        const ipLogIntT *logInt = ipLogIntGet(route->ipIntIndex, route->logIntNumber);
        if (logInt != nullptr)
            ipLogIntNameGet(logInt, text, size);
        else
            utlSnprint(text, size, "local");
    } else {
        utlSnprint(text, size, "%j", ipIntGetIfId(route->ipIntIndex), route->logIntNumber, 0);
    }
}

const char *typeText_f(uint32_t type)
{
    switch (type) {
    case 1: return "other ";
    case IP_ROUTE_DIRECT: return "direct";
    case IP_ROUTE_INDIRECT: return "remote";
    case IP_ROUTE_BLACKHOLE: return "---   ";
    default: return "???   ";
    }
}

const char *protocolText_f(const ipRouteT *route)
{
    switch (route->protocol) {
    case IP_PROTO_INTERFACE: return "interface";
    case IP_PROTO_STATIC: return "static";
    case IP_PROTO_RIP: return "rip";
    case IP_PROTO_EGP: return "egp";
    case IP_PROTO_BGP: return "bgp";
    case IP_PROTO_BLACKHOLE: return "blackhole";
    case IP_PROTO_OSPF:
        switch (route->subType) {
        case 1: return "ospf-Intra";
        case 2: return "ospf-Inter";
        case 4: return "ospf-EXT1";
        case 8: return "ospf-EXT2";
        case 16: return "ospf-Other";
        default: return "ospf";
        }
    default: return "???";
    }
}

void routeLines_f(uint32_t handle, const ipRouteT *route)
{
    char name[32];
    interfaceText_f(route, name, sizeof name);
    const uint32_t now = sysUptimeTicksGet() / TICKS_PER_SECOND_f;
    const uint32_t age = now >= route->createdSecs ? now - route->createdSecs : 0;
    utlPrint(handle, "%I   %I   %I%r%w%r%U\r\n", route->dest, 15u, route->mask, 15u, route->nextHop, 15u, ' ', 5,
             name, 16, ' ', 4, age, -10);
    char metrics[24];
    if (route->metric2 != 0 && route->metric2 != IP_METRIC_NONE)
        utlSnprint(metrics, sizeof metrics, "%u(%u)", route->metric1, route->metric2);
    else
        utlSnprint(metrics, sizeof metrics, "%u", route->metric1);
    utlPrint(handle, "%r%s   %U   %w  %U  %w  %u\r\n", ' ', 18, typeText_f(route->type), route->tos, -6,
             protocolText_f(route), 9, route->tag, -7, metrics, 11, route->preference);
}

// Of a prefix's routes (rank order) the best of each protocol, those of
// equal preference and key metric right after it, and every interface and
// static route; routes on interfaces that are down lead no protocol.
bool bestShown_f(const ipRouteT *route)
{
    if (route->protocol == IP_PROTO_INTERFACE || route->protocol == IP_PROTO_STATIC)
        return true;
    const ipRouteT *leader = nullptr;
    for (const ipRouteT *at = route->node->routes; at != nullptr; at = at->next) {
        if (at->protocol != route->protocol || ipRouteInterfaceUp(at) == 0)
            continue;
        if (leader == nullptr)
            leader = at;
        if (at == route)
            return at->preference == leader->preference && ipRouteKeyMetric(at) == ipRouteKeyMetric(leader);
    }
    return false;
}

uint32_t countersLine_f(uint32_t handle, const ipRouteT *route)
{
    char name[32];
    interfaceText_f(route, name, sizeof name);
    utlPrint(handle, " %I  ", route->dest, 15u);
    if (route->nextHop != 0)
        utlPrint(handle, "%I ", route->nextHop, 15u);
    else
        utlPrint(handle, "%w ", "---    ", 15);
    utlPrint(handle, "%w %U   %U  %U\r\n", name, 10, route->metric1, 6, route->octetsIn, 12, route->octetsOut, 12);
    return 1;
}

// Most specific first: the nodes from the deepest covering one upwards.
template <typename VisitT>
void coveringVisit_f(uint32_t address, VisitT visit)
{
    const ipRouteNodeT *chain[33];
    uint32_t depth = 0;
    for (const ipRouteNodeT *node = ipRouteTable_g.root; node != nullptr && depth < 33;) {
        if ((address & ipRoutePrefixMask(node->bitLen)) != node->key)
            break;
        if (node->routes != nullptr)
            chain[depth++] = node;
        if (node->bitLen >= 32)
            break;
        node = ipRouteBitAt(address, node->bitLen) != 0 ? node->child1 : node->child0;
    }
    while (depth > 0) {
        for (const ipRouteT *route = chain[--depth]->routes; route != nullptr; route = route->next)
            visit(route);
    }
}

// Every route in table order, for a display to `handle` that waits for its
// reader after each route. The table's display position keeps its place
// meanwhile: it moves on when the route or node it stands on goes. A
// display that finds the position taken (by a display waiting on another
// thread) walks without waiting. FALSE when the display was stopped.
template <typename VisitT>
bool allVisit_f(uint32_t handle, VisitT visit)
{
    ipRouteCursorT &cursor = ipRouteTable_g.shown;
    if (cursor.active) {
        for (const ipRouteNodeT *node = ipRouteTable_g.root; node != nullptr; node = ipRouteTreeNext(node)) {
            for (const ipRouteT *route = node->routes; route != nullptr; route = route->next)
                visit(route);
        }
        return true;
    }
    cursor = ipRouteCursorT{ipRouteTable_g.root, nullptr, true};
    if (cursor.node != nullptr)
        cursor.route = cursor.node->routes;
    bool going = true;
    while (going && cursor.node != nullptr) {
        const ipRouteNodeT *node = cursor.node;
        while (going && cursor.node == node && cursor.route != nullptr) {
            const ipRouteT *route = cursor.route;
            cursor.route = route->next;
            visit(route);
            going = cmdOutputPace(handle) != 0;
        }
        if (cursor.node == node) {
            cursor.node = ipRouteTreeNext(node);
            cursor.route = cursor.node != nullptr ? cursor.node->routes : nullptr;
        }
    }
    cursor.active = false;
    return going;
}

template <typename VisitT>
bool selectedVisit_f(uint32_t handle, uint32_t address, uint32_t mask, VisitT visit)
{
    if (mask == IP_ROUTE_SHOW_COVERING) {
        coveringVisit_f(address, [&](const ipRouteT *route) {
            if (selected_f(route, address, mask))
                visit(route);
        });
        return true;
    }
    return allVisit_f(handle, [&](const ipRouteT *route) {
        if (selected_f(route, address, mask))
            visit(route);
    });
}

void radixNode_f(uint32_t handle, const ipRouteNodeT *node, uint32_t depth)
{
    if (node == nullptr)
        return;
    utlPrint(handle, "%r%U+", '\t', static_cast<int32_t>(depth > 8 ? 8 : depth), node->bitLen, 2);
    if (node->routes == nullptr)
        utlPrint(handle, "\r\n");
    for (const ipRouteT *route = node->routes; route != nullptr; route = route->next)
        utlPrint(handle, "-->%I(%u)\r\n", route->dest, 0u, ipMaskToPrefixLen(route->mask));
    radixNode_f(handle, node->child0, depth + 1);
    radixNode_f(handle, node->child1, depth + 1);
}

}  // namespace

const char *ipRouteProtocolName(uint32_t protocol)
{
    static constexpr const char *NAMES[16] = {"None", "Interface", "Static",    "Management", "ICMP",      "EGP",
                                              "GGP",  "Hello",     "RIP",       "ISIS",       "ESIS",      "CiscoIGRP",
                                              "BBNSPFIGP", "OSPF", "BGP",       "Blackhole"};
    return NAMES[protocol < 16 ? protocol : 0];
}

void ipRouteShow(uint32_t handle, uint32_t address, uint32_t mask, uint32_t bestOnly, uint32_t)
{
    utlPrint(handle, "\r\nIP Routes\r\n%r\r\n%s\r\n%s\r\n%r\r\n", '-', 79,
             "Destination       Mask              NextHop             Interface           Age",
             "                  Type     Policy   Protocol   Tag      Metrics      Preference", '-', 79);
    uint32_t printed = 0;
    const auto show = [&](const ipRouteT *route) {
        routeLines_f(handle, route);
        ++printed;
    };
    const bool whole = address != 0 || mask != 0 ? selectedVisit_f(handle, address, mask, show)
                                                 : allVisit_f(handle, [&](const ipRouteT *route) {
                                                       if (bestOnly == 0 || bestShown_f(route))
                                                           show(route);
                                                   });
    if (!whole)
        return;
    if (printed == 0)
        utlPrint(handle, "No routes available\r\n\r\n");
    utlPrint(handle, "%r\r\n\r\n", '-', 79);
}

void ipRouteCountersShow(uint32_t handle, uint32_t address, uint32_t mask)
{
    if (ipRouteSettings_g.byteCounting == 0)
        utlMsgPrint(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, IP_MODULE_ID,
                                                                         MSG_ROUTE_IS_f),
                    "counting", "disabled");
    utlPrint(handle,
             "\r\nRoute Counters\r\n\r\n IP address       NextHop         Interface  Metric  Octets rcvd   Octets sent "
             "\r\n%r\r\n",
             '-', 79);
    uint32_t printed = 0;
    const auto line = [&](const ipRouteT *route) { printed += countersLine_f(handle, route); };
    const bool whole =
        address != 0 || mask != 0 ? selectedVisit_f(handle, address, mask, line) : allVisit_f(handle, line);
    if (!whole)
        return;
    if (printed == 0)
        utlPrint(handle, "No IP routes currently defined or known\r\n");
    utlPrint(handle, "%r\r\n", '-', 79);
}

void ipRouteCacheShow(uint32_t handle, uint32_t address, uint32_t mask)
{
    utlPrint(handle, "\r\nIP Route Cache\r\n%r\r\n%s\r\n%r\r\n", '-', 79,
             "Destination      Route            Route mask       Nexthop          Interface", '-', 79);
    uint32_t printed = 0;
    for (uint32_t slot = 0; slot < IP_ROUTE_CACHE_SIZE; ++slot) {
        uint32_t dest = 0;
        const ipRouteT *route = nullptr;
        if (ipRouteCacheEntryGet(slot, &dest, &route) == 0 || (dest & mask) != (address & mask))
            continue;
        char name[32];
        interfaceText_f(route, name, sizeof name);
        utlPrint(handle, "%I  %I  %I  %I  %w\r\n", dest, 15u, route->dest, 15u, route->mask, 15u, route->nextHop, 15u,
                 name, 16);
        ++printed;
    }
    if (printed == 0)
        utlPrint(handle, "Route cache is empty or no matching entry\r\n");
    const ipRouteCacheStatsT stats = ipRouteCacheStats();
    utlPrint(handle, "%rhits: %U%rmisses: %U\r\n%r\r\n\r\n", ' ', 2, stats.hits, -10, ' ', 2, stats.misses, -10, '-',
             79);
}

void ipRouteRadixShow(uint32_t handle)
{
    utlPrint(handle, "\r\n\r\nRadix tree    inodes: %u   routes: %u\r\n\r\n", ipRouteNodeCount(), ipRouteCount());
    if (ipRouteTable_g.root == nullptr) {
        utlPrint(handle, " (empty)\r\n\r\n");
        return;
    }
    if (ipRouteNodeCount() > RADIX_NODES_MAX_f) {
        utlPrint(handle, " too big\r\n\r\n");
        return;
    }
    radixNode_f(handle, ipRouteTable_g.root, 0);
    utlPrint(handle, "\r\n");
}

void ipRouteInfoShow(uint32_t handle)
{
    const ipRouteSettingsT &s = ipRouteSettings_g;
    utlPrint(handle, "\r\nIP Route General Information\r\n%r\r\n", '-', 28);
    utlPrint(handle, "Number of routes %r %u\r\n", '.', 15, ipRouteCount());
    utlPrint(handle, "Cache size %r %u\r\n", '.', 21, s.cacheMode);
    utlPrint(handle, "Source route byte counting %r %s\r\n", '.', 5, s.byteCounting != 0 ? "YES" : "NO");
    utlPrint(handle, "Route debugging %r %s\r\n", '.', 16, s.debugHandle != 0 ? "YES" : "NO");
    utlPrint(handle, "Multipath routing %r %s\r\n\r\n", '.', 14, s.multipath != 0 ? "YES" : "NO");
}
