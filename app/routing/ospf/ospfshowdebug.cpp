// SHOW OSPF DEBUG (the OSPF event list and the shortest-path lists) and SHOW
// OSPF ROUTE (the routes to area border routers and AS boundary routers).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "cmd.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfroute.h"
#include "ospfshow.h"
#include "ospfshowint.h"
#include "ospfspf.h"
#include "utllist.h"

namespace {

// What an event's argument is, found by the lists it is on: the event list
// holds plain words, so nothing is read through one before it is known.
template <typename RecordT, typename NextT>
bool onList_f(const RecordT *first, uintptr_t argument, NextT next)
{
    for (const RecordT *record = first; record != nullptr; record = next(record))
        if (reinterpret_cast<uintptr_t>(record) == argument)
            return true;
    return false;
}

void argumentPrint_f(utlPrintHandleT out, uint32_t code, uintptr_t argument)
{
    if (argument == 0) {
        utlPrint(out, "-\r\n");
        return;
    }
    if (onList_f(ospfIfs_g.first, argument, [](const ospfIfT *i) { return i->next; })) {
        const auto *iface = reinterpret_cast<const ospfIfT *>(argument);
        utlPrint(out, "Int: %j\r\n", iface->cfg.ifId, iface->cfg.logIntNumber, 0);
        return;
    }
    if (onList_f(ospfNbrList_g, argument, [](const ospfNbrT *n) { return n->globalNext; })) {
        const auto *nbr = reinterpret_cast<const ospfNbrT *>(argument);
        if (nbr->ifc != nullptr)
            utlPrint(out, "Nbr: %j, %I\r\n", nbr->ifc->cfg.ifId, nbr->ifc->cfg.logIntNumber, 0, nbr->cfg.ipAddress, 0);
        else
            utlPrint(out, "Nbr: -, %I\r\n", nbr->cfg.ipAddress, 0);
        return;
    }
    if (onList_f(ospfAreaList_g, argument, [](const ospfAreaT *a) { return a->next; })) {
        utlPrint(out, "Area: %I\r\n", reinterpret_cast<const ospfAreaT *>(argument)->cfg.areaId, 0);
        return;
    }
    // Only the refresh events carry an LSA: the database is searched for them alone.
    const bool lsaEvent = code == OSPF_EV_REFRESHLSA || code == OSPF_EV_LSAUPDATE;
    if (lsaEvent && onList_f(ospfLsdb_g.allHead, argument, [](const ospfLsaT *l) { return l->allNext; })) {
        const auto *lsa = reinterpret_cast<const ospfLsaT *>(argument);
        utlPrint(out, "LSA: %s, %I", ospfLsTypeName(ospfLsaTypeGet(lsa)), ospfLsaIdGet(lsa), 0);
        if (lsa->area != nullptr)
            utlPrint(out, ", area=%I", lsa->area->cfg.areaId, 0);
        utlPrint(out, "\r\n");
        return;
    }
    if ((code == OSPF_EV_LSDBTIMER || code == OSPF_EV_TRAV_RTTBL) && argument < OSPF_LSA_TYPES) {
        utlPrint(out, "Checking LSAs type: %s\r\n", ospfLsTypeName(static_cast<uint32_t>(argument)));
        return;
    }
    utlPrint(out, "-\r\n");
}

struct eventShowT {
    utlPrintHandleT out;
    uint32_t count;
};

void eventPrint_f(uint32_t code, uint32_t ticks, uintptr_t argument, ospfEventFnT, uintptr_t context)
{
    auto *show = reinterpret_cast<eventShowT *>(context);
    if (show->count++ == 0) {
        utlPrint(show->out, "\r\nOSPF event timers\r\nDelay      Event         Argument\r\n%r\r\n", '-',
                 OSPF_SHOW_RULE);
    }
    const char *name = ospfEventName(code);
    utlPrint(show->out, "%U.%d   ", ticks / OSPF_TICKS_PER_SECOND, 5, ticks % OSPF_TICKS_PER_SECOND, 1);
    if (name == nullptr) {
        utlPrint(show->out, "**** Invalid timer event ****\r\n");
        return;
    }
    utlPrint(show->out, "%w", name, 14);
    argumentPrint_f(show->out, code, argument);
}

void eventListShow_f(utlPrintHandleT out)
{
    eventShowT show{out, 0};
    ospfEventWalk(eventPrint_f, reinterpret_cast<uintptr_t>(&show));
    if (show.count == 0)
        utlPrint(out, "\r\nNo OSPF timers running\r\n");
    utlPrint(out, "%r\r\n", '-', OSPF_SHOW_RULE);
}

// ---------------------------------------------------------------- routes

const char *routeType_f(uint32_t type)
{
    switch (type) {
    case 1: return "other ";
    case 3: return "direct";
    case 4: return "remote";
    case 5: return "ospfAB";
    case 6: return "ospfAS";
    default: return "???   ";
    }
}

const char *protocolName_f(uint32_t protocol)
{
    switch (protocol) {
    case 1: return "interface";
    case 2: return "static";
    case 5: return "egp";
    case 8: return "rip";
    case 13: return "ospf";
    default: return "???";
    }
}

constexpr uint32_t ROUTE_TYPE_AB_f = 5;
constexpr uint32_t ROUTE_TYPE_ASBR_f = 6;

void routePrint_f(utlPrintHandleT out, const ipRouteT *route)
{
    utlPrint(out, "\r\n%I   %I   %I%r", route->dest, 1, route->mask, 1, route->nextHop, 1, ' ', 5);
    const ipIntT *ipInt = ipIntGet(route->ipIntIndex);
    if (ipInt != nullptr)
        utlPrint(out, "%j", ipInt->ifId, route->logIntNumber, 13);
    else
        utlPrint(out, "%w", "-", 13);
    utlPrint(out, "%U\r\n", route->createdSecs, 10);
    // No Frame Relay or X.25 interfaces here: the DLCI column is always "-".
    const char *protocol = protocolName_f(route->protocol);
    utlPrint(out, "-%r%w   %u%r%w%U%r%U", ' ', 17, routeType_f(route->type), 6, 0u, ' ', 8, protocol, 20,
             route->metric1, 5, ' ', 8, route->preference, 5);
}

// The routes of a border-router list that pass the command's filters,
// ascending by destination.
std::vector<const ipRouteT *> listRoutes_f(utlListT list)
{
    const ospfCmdParamsT &p = ospfCmdParams_g;
    std::vector<const ipRouteT *> routes;
    utlListIterT iterator;
    if (list == nullptr || utlListIterInit(&iterator, list) != 0)
        return routes;
    while (utlListIterValid(&iterator)) {
        const auto *entry = reinterpret_cast<const ospfAreaBdrRouteT *>(utlListIterGet(&iterator));
        if (entry->valid == 0 || entry->route == nullptr)
            continue;
        if (p.valued[OSPF_CMD_P_ROUTE] != 0 && !ospfShowIdMatches(p.routeId, entry->route->dest))
            continue;
        routes.push_back(entry->route);
    }
    std::stable_sort(routes.begin(), routes.end(),
                     [](const ipRouteT *a, const ipRouteT *b) { return a->dest < b->dest; });
    return routes;
}

// One group of SHOW OSPF ROUTE, the header before the first; the routes shown.
uint32_t routeGroup_f(utlPrintHandleT out, const char *title, const std::vector<const ipRouteT *> &routes,
                      uint32_t shownBefore)
{
    if (routes.empty())
        return 0;
    if (shownBefore == 0) {
        utlPrint(out, "\r\nOSPF Routes\r\n\r\n%s\r\n%s\r\n%r",
                 "Destination       Mask              NextHop             Interface           Age",
                 "DLCI/Circ.        Type     Policy   Protocol            Metrics      Preference", '-',
                 OSPF_SHOW_RULE);
    }
    utlPrint(out, "%s", title);
    for (const ipRouteT *route : routes)
        routePrint_f(out, route);
    return static_cast<uint32_t>(routes.size());
}

// ---------------------------------------------------------------- vertex lists

constexpr const char *SPF_HEADER_f =
    "\r\nOSPF SPF list\r\nArea            Vertex ID       Type Dist  #NH Next hop        Int\r\n%r\r\n";
constexpr int32_t NEXT_HOP_INDENT_f = 44;

void nextHopPrint_f(utlPrintHandleT out, const ospfNextHopT &hop)
{
    const ipIntT *ipInt = ipIntGet(hop.ipIntIndex);
    utlPrint(out, "  %I ", hop.address, 1);
    if (ipInt != nullptr)
        utlPrint(out, "%j\r\n", ipInt->ifId, hop.logIntNumber, 0);
    else
        utlPrint(out, "-\r\n");
}

// The area's SPF list; the vertices printed.
uint32_t spfListShow_f(utlPrintHandleT out, const ospfAreaT *area, uint32_t shownBefore)
{
    uint32_t shown = 0;
    for (const ospfVertexT *v = area->spfList; v != nullptr; v = v->next) {
        if (shownBefore + shown == 0)
            utlPrint(out, SPF_HEADER_f, '-', OSPF_SHOW_RULE);
        if (shown == 0)
            utlPrint(out, "%I ", area->cfg.areaId, 1);
        else
            utlPrint(out, "%r", ' ', 16);
        const uint32_t type = v->kind == OSPF_VERTEX_NETWORK ? OSPF_LSA_NETWORK : OSPF_LSA_ROUTER;
        utlPrint(out, "%I %w %U  %U", v->id, 1, ospfLsTypeName(type), 3, v->cost, 5, v->nextHopCount, 2);
        if (v->nextHopCount == 0)
            utlPrint(out, "\r\n");
        for (uint32_t i = 0; i < v->nextHopCount; i++) {
            if (i != 0)
                utlPrint(out, "%r", ' ', NEXT_HOP_INDENT_f);
            nextHopPrint_f(out, v->nextHops[i]);
        }
        shown++;
    }
    return shown;
}

void spfListsShow_f(utlPrintHandleT out)
{
    uint32_t shown = 0;
    for (const ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
        shown += spfListShow_f(out, area, shown);
    if (shown == 0)
        utlPrint(out, "\r\nNo SPF lists to display\r\n");
    else
        utlPrint(out, "%r\r\n", '-', OSPF_SHOW_RULE);
}

}  // namespace

int32_t ospfShowDebug(cmdContextT *context, const utlCmdRecordT *)
{
    const utlPrintHandleT out = context->handle;
    const uint32_t selection = ospfCmdParams_g.showDebug;
    if ((selection & OSPF_SHOW_DEBUG_TIMER) != 0)
        eventListShow_f(out);
    if ((selection & OSPF_SHOW_DEBUG_SPF) != 0)
        spfListsShow_f(out);
    return 1;
}

int32_t ospfShowRoute(cmdContextT *context, const utlCmdRecordT *)
{
    const ospfCmdParamsT &p = ospfCmdParams_g;
    const utlPrintHandleT out = context->handle;
    const bool typeGiven = ospfCmdParamPresent(OSPF_CMD_P_ROUTE_TYPE);
    uint32_t shown = 0;
    if (!typeGiven || p.routeType == ROUTE_TYPE_AB_f) {
        for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
            if (ospfCmdParamPresent(OSPF_CMD_P_AREA) && area->cfg.areaId != p.area->areaId)
                continue;
            ospfShowTextT name;
            char title[48];
            std::snprintf(title, sizeof title, "\r\nArea %s AB routes:", ospfShowAreaName(area->cfg.areaId, &name));
            const size_t first = sizeof "\r\nArea " - 1;
            if (title[first] >= 'A' && title[first] <= 'Z')
                title[first] = static_cast<char>(title[first] - 'A' + 'a');
            shown += routeGroup_f(out, title, listRoutes_f(area->bdrRoutes), shown);
        }
    }
    if (!typeGiven || p.routeType == ROUTE_TYPE_ASBR_f) {
        std::vector<const ipRouteT *> routes = listRoutes_f(ospfAsbrRoutes_g);
        if (ospfCmdParamPresent(OSPF_CMD_P_AREA)) {
            routes.erase(std::remove_if(routes.begin(), routes.end(),
                                        [&p](const ipRouteT *route) {
                                            const ospfRouteExtT *ext = ospfRouteExtOf(route);
                                            return ext == nullptr || ext->areaId != p.area->areaId;
                                        }),
                         routes.end());
        }
        shown += routeGroup_f(out, "\r\nASBR routes:", routes, shown);
    }
    if (shown == 0)
        return ospfShowNoneFound(context, "ROUTE");
    ospfShowRule(out);
    utlPrint(out, "\r\n");
    return 1;
}
