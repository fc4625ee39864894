// SHOW IP ROUTEMAP's display: every map or one, each entry with its action,
// its match clause and its set clauses in a fixed order, and the two name
// tables that the display and the configuration lines share.
#include "ipgrmapline.h"
#include "ipgroutemap.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE_f = 60;
constexpr uint32_t ACTION_COLUMN_f = 14;
// Set values continue under the first one on a new line after the 4th and
// the 8th.
constexpr uint32_t SET_INDENT_f = 27;
constexpr uint32_t SET_WRAP_AFTER_f[] = {3, 7};
// A community buffer longer than this ends its line before Add=.
constexpr uint32_t COMMUNITY_ADD_WRAP_f = 70;

constexpr char ORIGIN_NAMES_f[][11] = {"IGP       ", "EGP       ", "INCOMPLETE"};

struct routeTypeNameT {
    uint8_t type;
    const char *name;
};
constexpr routeTypeNameT ROUTE_TYPE_NAMES_f[] = {
    {IP_ROUTE_MAP_TYPE_INTRA, "INTRA"}, {IP_ROUTE_MAP_TYPE_INTER, "INTER"}, {IP_ROUTE_MAP_TYPE_TYPE1, "TYPE1"},
    {IP_ROUTE_MAP_TYPE_TYPE2, "TYPE2"}, {IP_ROUTE_MAP_TYPE_OTHER, "OTHER"},
};

void rule_f(utlPrintHandleT out) { utlPrint(out, "%r\r\n", '-', RULE_f); }

void header_f(utlPrintHandleT out)
{
    utlPrint(out, "IP route Maps \r\n");
    utlPrint(out, "\r\nMap Name \r\n");
    utlPrint(out, "  Entry       Action\r\n");
    utlPrint(out, "      Clauses \r\n");
    rule_f(out);
}

bool wrapsAfter_f(uint32_t slot) { return slot == SET_WRAP_AFTER_f[0] || slot == SET_WRAP_AFTER_f[1]; }

void matchShow_f(utlPrintHandleT out, const ipRouteMapEntryT *e)
{
    const uint32_t flags = e->clauseFlags;
    if ((flags & IP_RMAP_M_ASPATH) != 0) {
        utlPrint(out, "       match   AS-path      %u \r\n", static_cast<uint32_t>(e->matchAsPathList));
    } else if ((flags & IP_RMAP_M_COMMUNITY) != 0) {
        utlPrint(out, "       match   Community   %u ", static_cast<uint32_t>(e->matchCommunityList));
        utlPrint(out, e->matchCommunityExact == 1 ? "Exact=yes\r\n" : "Exact=no\r\n");
    } else if ((flags & IP_RMAP_M_MED) != 0) {
        utlPrint(out, "       match   Med         %u \r\n", e->matchMed);
    } else if ((flags & IP_RMAP_M_NEXTHOP) != 0) {
        utlPrint(out, "       match   Next Hop %I \r\n", e->matchNextHop, 0u);
    } else if ((flags & IP_RMAP_M_ORIGIN) != 0) {
        utlPrint(out, "       match   Origin %z \r\n", ipRouteMapOriginName(e->matchOrigin));
    } else if ((flags & IP_RMAP_M_PREFIXLIST) != 0) {
        utlPrint(out, "       match   PrefixList %s \r\n", e->matchPrefixList);
    } else if ((flags & IP_RMAP_M_TAG) != 0) {
        utlPrint(out, "       match   Tag     %u \r\n", static_cast<uint32_t>(e->matchTag));
    } else if ((flags & IP_RMAP_M_METRIC) != 0) {
        if (e->matchMetricLow != e->matchMetricHigh)
            utlPrint(out, "       match   Metric   %u-%u \r\n", e->matchMetricLow, e->matchMetricHigh);
        else
            utlPrint(out, "       match   Metric   %u \r\n", e->matchMetricLow);
    } else if ((flags & IP_RMAP_M_INTERFACE) != 0) {
        utlPrint(out, "       match   Interface %j \r\n", e->matchInterface, e->matchInterfaceLogical, 0);
    } else if ((flags & IP_RMAP_M_ROUTESOURCE) != 0) {
        utlPrint(out, "       match   Route Source List %s \r\n", e->matchRouteSource);
    } else if ((flags & IP_RMAP_M_ROUTETYPE) != 0) {
        utlPrint(out, "       match   Route Type %s \r\n", ipRouteMapRouteTypeName(e->matchRouteType));
    }
}

void setAsPathShow_f(utlPrintHandleT out, const ipRouteMapEntryT *e)
{
    utlPrint(out, "         set   AS-path     ");
    for (uint32_t slot = 0; slot < IP_ROUTE_MAP_VALUES; ++slot) {
        if (e->setAsPath[slot] == 0)
            continue;
        utlPrint(out, "%u ", e->setAsPath[slot]);
        if (wrapsAfter_f(slot))
            utlPrint(out, "\r\n%r", ' ', SET_INDENT_f);
    }
    utlPrint(out, "\r\n");
}

void setCommunityShow_f(utlPrintHandleT out, const ipRouteMapEntryT *e, uint32_t numeric)
{
    ipRmapLineT line;
    ipRmapLineStart(&line, "         set   Community   ");
    for (uint32_t slot = 0; slot < IP_ROUTE_MAP_VALUES; ++slot) {
        if (e->setCommunity[slot] == 0)
            continue;
        ipRmapLineCommunity(&line, e->setCommunity[slot], numeric == 0, true);
        ipRmapLineAdd(&line, " ");
        if (wrapsAfter_f(slot) && slot + 1 < IP_ROUTE_MAP_VALUES && e->setCommunity[slot + 1] != 0) {
            utlPrint(out, "%s\r\n", line.text);
            ipRmapLineStart(&line, "%r", ' ', SET_INDENT_f);
        }
    }
    utlPrint(out, "%s", line.text);
    if (line.length > COMMUNITY_ADD_WRAP_f)
        utlPrint(out, "\r\n%r", ' ', SET_INDENT_f);
    utlPrint(out, e->setCommunityAdd != 0 ? "Add=yes\r\n" : "Add=no\r\n");
}

void setShow_f(utlPrintHandleT out, const ipRouteMapEntryT *e, uint32_t numeric)
{
    const uint32_t flags = e->clauseFlags;
    if ((flags & IP_RMAP_S_ASPATH) != 0)
        setAsPathShow_f(out, e);
    if ((flags & IP_RMAP_S_COMMUNITY) != 0)
        setCommunityShow_f(out, e, numeric);
    if ((flags & IP_RMAP_S_LOCALPREF) != 0)
        utlPrint(out, "         set   Local Pref  %u\r\n", e->setLocalPref);
    if ((flags & IP_RMAP_S_MED) != 0) {
        if (e->setMedRemove != 0)
            utlPrint(out, "         set   Med         Remove\r\n");
        else
            utlPrint(out, "         set   Med         %u\r\n", e->setMed);
    }
    if ((flags & IP_RMAP_S_ORIGIN) != 0)
        utlPrint(out, "         set   Origin      %z\r\n", ipRouteMapOriginName(e->setOrigin));
    if ((flags & IP_RMAP_S_BGPDAMPID) != 0)
        utlPrint(out, "         set   Damping ID  %u\r\n", static_cast<uint32_t>(e->setDampingId));
    if ((flags & IP_RMAP_S_AUTOTAG) != 0)
        utlPrint(out, "         set   Auto-Tag  %s\r\n", e->setAutoTag != 0 ? "Yes" : "No");
    if ((flags & IP_RMAP_S_METRIC) != 0)
        utlPrint(out, "         set   Metric  %u\r\n", e->setMetric);
    if ((flags & IP_RMAP_S_TAG) != 0)
        utlPrint(out, "         set   Tag  %u\r\n", static_cast<uint32_t>(e->setTag));
    if ((flags & IP_RMAP_S_TYPE) != 0)
        utlPrint(out, "         set   Type  %u\r\n", e->setType == IP_ROUTE_MAP_SET_TYPE1 ? 1u : 2u);
}

void entryShow_f(utlPrintHandleT out, const ipRouteMapEntryT *e, uint32_t numeric)
{
    ipRmapLineT line;
    ipRmapLineStart(&line, "  %u", e->entryNumber);
    ipRmapLinePad(&line, ACTION_COLUMN_f);
    ipRmapLineAdd(&line, e->action == IP_ROUTE_MAP_EXCLUDE ? "Exclude" : "Include");
    utlPrint(out, "%s\r\n", line.text);
    if ((e->clauseFlags & IP_RMAP_F_MATCH) != 0)
        matchShow_f(out, e);
    if ((e->clausePresence & IP_ROUTE_MAP_HAS_SET) != 0 || (e->clauseFlags & IP_RMAP_F_SET) != 0)
        setShow_f(out, e, numeric);
}

}  // namespace

const char *ipRouteMapOriginName(uint32_t origin)
{
    return origin < sizeof ORIGIN_NAMES_f / sizeof ORIGIN_NAMES_f[0] ? ORIGIN_NAMES_f[origin] : "???";
}

const char *ipRouteMapRouteTypeName(uint32_t routeType)
{
    for (const routeTypeNameT &entry : ROUTE_TYPE_NAMES_f)
        if (entry.type == routeType)
            return entry.name;
    return "???";
}

void ipRouteMapShowAll(utlPrintHandleT out, uint32_t numeric)
{
    header_f(out);
    const ipRouteMapT *map = ipRouteMapFirst();
    if (map == nullptr) {
        utlPrint(out, "No route maps defined.\r\n");
        rule_f(out);
        return;
    }
    for (; map != nullptr; map = ipRouteMapNext(map))
        ipRouteMapShow(out, map->name, 0, numeric);
}

void ipRouteMapShow(utlPrintHandleT out, const char *name, uint32_t withHeader, uint32_t numeric)
{
    if (withHeader != 0)
        header_f(out);
    const ipRouteMapT *map = ipRouteMapFind(name);
    if (map == nullptr) {
        if (withHeader != 0) {
            utlPrint(out, "Route map '%s' is not defined.\r\n", name);
            rule_f(out);
        }
        return;
    }
    utlPrint(out, "%s\r\n", map->name);
    for (const ipRouteMapEntryT *e = ipRouteMapEntryFirst(map); e != nullptr; e = ipRouteMapEntryNext(map, e))
        entryShow_f(out, e, numeric);
    rule_f(out);
}
