// GUI object types 3, 15 and 16: the routes of the route table, as shown
// and as raw records, and the route preference table. A route walk first
// takes the key of every route (destination, mask and creation number) and
// then looks each route up again before it builds the route's object, so a
// route deleted while the walk yields is skipped, never read.
#include <vector>

#include "ipg.h"
#include "ipggui.h"
#include "ipgguiint.h"
#include "ipgroute.h"
#include "gui.h"

namespace {

struct routeKeyT {
    uint32_t dest;
    uint32_t mask;
    uint64_t seq;
};
using routeKeysT = std::vector<routeKeyT>;

uint32_t keyTake_f(ipRouteT *route, uintptr_t keys, uintptr_t)
{
    reinterpret_cast<routeKeysT *>(keys)->push_back({route->dest, route->mask, route->createdSeq});
    return 1;
}

ipRouteT *routeOfKey_f(const routeKeyT &key)
{
    ipRouteNodeT *node = ipRouteNodeFind(key.dest, key.mask);
    for (ipRouteT *route = node != nullptr ? node->routes : nullptr; route != nullptr; route = route->next)
        if (route->createdSeq == key.seq)
            return route;
    return nullptr;
}

// Builds one object per route still in the table, yielding between rows.
void routeWalk_f(void (*build)(const ipRouteT *route))
{
    routeKeysT keys;
    ipRouteTraverse(keyTake_f, reinterpret_cast<uintptr_t>(&keys), 0);
    for (const routeKeyT &key : keys) {
        const ipRouteT *route = routeOfKey_f(key);
        if (route == nullptr)
            continue;
        build(route);
        guiYieldCheck();
    }
}

const char *ospfSubTypeName_f(uint32_t subType)
{
    switch (subType) {
    case 1:
        return "ospf-Intra";
    case 2:
        return "ospf-Inter";
    case 4:
        return "ospf-EXT1";
    case 8:
        return "ospf-EXT2";
    case 16:
        return "ospf-Other";
    default:
        return "ospf";
    }
}

const char *protocolText_f(const ipRouteT *route)
{
    switch (route->protocol) {
    case IP_PROTO_INTERFACE:
        return "interface";
    case IP_PROTO_STATIC:
        return "static";
    case IP_PROTO_EGP:
        return "egp";
    case IP_PROTO_RIP:
        return "rip";
    case IP_PROTO_OSPF:
        return ospfSubTypeName_f(route->subType);
    default:
        return "???";
    }
}

const char *typeText_f(uint32_t type)
{
    switch (type) {
    case 1:
        return "Other";
    case IP_ROUTE_DIRECT:
        return "Direct";
    case IP_ROUTE_INDIRECT:
        return "Remote";
    default:
        return "???";
    }
}

void routeShownBuild_f(const ipRouteT *route)
{
    guiStartObject(IP_MODULE_ID, IP_GUI_ROUTES);
    ipGuiRow(1);
    ipGuiHostId();
    ipGuiTextf(40, "%x", ipGuiRouteHandle(route), 8u);
    const ipIntT *ipInt = ipIntGet(route->ipIntIndex);
    const interfaceIdT ifId = ipInt != nullptr ? ipInt->ifId : 0;
    ipGuiTextf(41, "%j", ifId, ipInt != nullptr ? ipInt->mibIfIndex : 0, 0);
    ipGuiTextf(42, "%j", ifId, route->logIntNumber, 0);
    ipGuiAddressOctets(43, route->dest, 165);
    ipGuiAddressOctets(44, route->mask, 60);
    ipGuiAddressOctets(45, route->nextHop, 46);
    guiAddNumber(50, route->metric1);
    guiAddNumber(51, route->preference);
    guiAddNumber(52, ipRouteAge(route));
    guiAddText(53, protocolText_f(route));
    guiAddText(182, typeText_f(route->type));
    guiEndObject();
}

void routeRecordBuild_f(const ipRouteT *route)
{
    guiStartObject(IP_MODULE_ID, IP_GUI_ROUTE_RECORDS);
    ipGuiRow(1);
    ipGuiTextf(40, "%x", ipGuiRouteHandle(route), 8u);
    guiAddNumber(230, route->ifIndex);
    guiAddAddress(43, route->dest);
    guiAddAddress(44, route->mask);
    guiAddNumber(21, route->tos);
    guiAddAddress(45, route->nextHop);
    guiAddNumber(182, route->type);
    guiAddNumber(231, route->subType);
    guiAddNumber(53, route->protocol);
    guiAddNumber(52, ipRouteAge(route));
    guiAddNumber(232, route->info);
    guiAddNumber(233, route->metric1);
    guiAddNumber(234, route->metric2);
    // The route record keeps two metrics; the MIB's third to fifth have none.
    guiAddNumber(235, IP_METRIC_NONE);
    guiAddNumber(236, IP_METRIC_NONE);
    guiAddNumber(237, IP_METRIC_NONE);
    guiAddNumber(238, route->ipIntIndex);
    guiAddNumber(239, route->logIntNumber);
    guiAddNumber(51, route->preference);
    guiAddNumber(240, route->port);
    guiAddNumber(241, route->octetsIn);
    guiAddNumber(242, route->octetsOut);
    guiEndObject();
}

struct preferenceRowT {
    const char *name;
    const char *keyword;
};
const preferenceRowT preferenceRows_f[IP_PREF_COUNT] = {
    {"RIP", "RIP"},
    {"OSPF Intra-area", "OSPF-INTRA"},
    {"OSPF Inter-area", "OSPF-INTER"},
    {"OSPF External 1", "OSPF-EXT1"},
    {"OSPF External 2", "OSPF-EXT2"},
    {"OSPF Other", "OSPF-OTHER"},
    {"BGP Internal", "BGP-INT"},
    {"BGP External", "BGP-EXT"},
};

struct handleSearchT {
    uint32_t handle;
    ipRouteT *found;
};

uint32_t handleMatch_f(ipRouteT *route, uintptr_t search, uintptr_t)
{
    auto *s = reinterpret_cast<handleSearchT *>(search);
    if (s->found == nullptr && ipGuiRouteHandle(route) == s->handle)
        s->found = route;
    return 0;
}

}  // namespace

uint32_t ipGuiRouteHandle(const ipRouteT *route)
{
    return static_cast<uint32_t>(route->createdSeq);
}

ipRouteT *ipGuiRouteByHandle(uint32_t handle)
{
    handleSearchT search = {handle, nullptr};
    if (handle != 0)
        ipRouteTraverse(handleMatch_f, reinterpret_cast<uintptr_t>(&search), 0);
    return search.found;
}

void ipGuiRoutesBuild()
{
    routeWalk_f(routeShownBuild_f);
}

void ipGuiRouteRecordsBuild()
{
    routeWalk_f(routeRecordBuild_f);
}

void ipGuiPreferencesBuild()
{
    for (uint32_t entry = 0; entry < IP_PREF_COUNT; ++entry) {
        const uint32_t value = ipRoutePreferences_g[entry];
        guiStartObject(IP_MODULE_ID, IP_GUI_PREFERENCES);
        ipGuiRow(1);
        ipGuiHostId();
        guiAddNumber(40, entry);
        guiAddText(53, preferenceRows_f[entry].name);
        guiAddText(21, preferenceRows_f[entry].keyword);
        guiAddNumber(51, value);
        ipGuiTextf(28, value == ipRoutePreferenceDefault(entry) ? "%u (default)" : "%u", value);
        guiEndObject();
    }
}
