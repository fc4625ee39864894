// The route maps' configuration lines: up to six add commands per entry
// (its match clause, its action, then its set clauses in groups), which the
// add command's merge of set clauses combines into the entry again when the
// script runs; and the writer of the whole family, lists before the maps
// that name them.
#include "ipgrmapline.h"
#include "ipgrmaplist.h"
#include "ipgroutemap.h"
#include "utlcmdquote.h"
#include "utlprint.h"

namespace {

// "add ip routemap=NAME entry=N"
void lineBegin_f(ipRmapLineT *line, const ipRouteMapT *map, const ipRouteMapEntryT *e)
{
    ipRmapLineStart(line, "add ip routemap=%s entry=%u", map->name, e->entryNumber);
}

void linePrint_f(utlPrintHandleT out, const ipRmapLineT *line) { utlPrint(out, "%s\r\n", line->text); }

// The match clause, the first kind found; false when the entry has none.
bool matchAdd_f(ipRmapLineT *line, const ipRouteMapEntryT *e)
{
    const uint32_t flags = e->clauseFlags;
    if ((flags & IP_RMAP_F_MATCH) == 0)
        return false;
    if ((flags & IP_RMAP_M_ASPATH) != 0) {
        ipRmapLineAdd(line, " match aspath=%u", static_cast<uint32_t>(e->matchAsPathList));
    } else if ((flags & IP_RMAP_M_COMMUNITY) != 0) {
        ipRmapLineAdd(line, " match community=%u", static_cast<uint32_t>(e->matchCommunityList));
        if (e->matchCommunityExact == 1)
            ipRmapLineAdd(line, " exact=yes");
    } else if ((flags & IP_RMAP_M_TAG) != 0) {
        ipRmapLineAdd(line, " match tag=%u", static_cast<uint32_t>(e->matchTag));
    } else if ((flags & IP_RMAP_M_MED) != 0) {
        ipRmapLineAdd(line, " match med=%u", e->matchMed);
    } else if ((flags & IP_RMAP_M_NEXTHOP) != 0) {
        ipRmapLineAdd(line, " match nexthop=%I", e->matchNextHop, 0u);
    } else if ((flags & IP_RMAP_M_ORIGIN) != 0) {
        ipRmapLineAdd(line, " match origin=%s", ipRouteMapOriginName(e->matchOrigin));
    } else if ((flags & IP_RMAP_M_PREFIXLIST) != 0) {
        const char *quote = utlCmdQuote(e->matchPrefixList);
        ipRmapLineAdd(line, " match prefixlist=%s%s%s", quote, e->matchPrefixList, utlCmdQuoteClose(e->matchPrefixList));
    } else if ((flags & IP_RMAP_M_METRIC) != 0) {
        if (e->matchMetricLow != e->matchMetricHigh)
            ipRmapLineAdd(line, " match metric=%u-%u", e->matchMetricLow, e->matchMetricHigh);
        else
            ipRmapLineAdd(line, " match metric=%u", e->matchMetricLow);
    } else if ((flags & IP_RMAP_M_INTERFACE) != 0) {
        ipRmapLineAdd(line, " match interface=%j", e->matchInterface, e->matchInterfaceLogical, 0);
    } else if ((flags & IP_RMAP_M_ROUTESOURCE) != 0) {
        const char *quote = utlCmdQuote(e->matchRouteSource);
        ipRmapLineAdd(line, " match routesource=%s%s%s", quote, e->matchRouteSource, utlCmdQuoteClose(e->matchRouteSource));
    } else if ((flags & IP_RMAP_M_ROUTETYPE) != 0) {
        ipRmapLineAdd(line, " match routetype=%s", ipRouteMapRouteTypeName(e->matchRouteType));
    } else {
        return false;
    }
    return true;
}

// One line per group of set clauses; true when a line was written.
bool setWrite_f(utlPrintHandleT out, const ipRouteMapT *map, const ipRouteMapEntryT *e)
{
    const uint32_t flags = e->clauseFlags;
    bool wrote = false;
    ipRmapLineT line;
    if ((flags & IP_RMAP_S_BGPDAMPID) != 0) {
        lineBegin_f(&line, map, e);
        ipRmapLineAdd(&line, " set bgpdampid=%u", static_cast<uint32_t>(e->setDampingId));
        linePrint_f(out, &line);
        wrote = true;
    }
    if ((flags & IP_RMAP_S_ASPATH) != 0) {
        lineBegin_f(&line, map, e);
        ipRmapLineAdd(&line, " set aspath=");
        const char *separator = "";
        for (const uint32_t value : e->setAsPath) {
            if (value == 0)
                continue;
            ipRmapLineAdd(&line, "%s%u", separator, value);
            separator = ",";
        }
        if (separator[0] != '\0') {
            linePrint_f(out, &line);
            wrote = true;
        }
    }
    if ((flags & IP_RMAP_S_COMMUNITY) != 0) {
        // Internet by its name too: the add command puts the named values
        // after the numbers, internet last, so a number in its place would
        // come back elsewhere and the next saved line would differ.
        lineBegin_f(&line, map, e);
        ipRmapLineAdd(&line, " set community=");
        const uint32_t start = line.length;
        const char *separator = "";
        for (uint32_t slot = 0; slot < IP_ROUTE_MAP_VALUES; ++slot) {
            if (e->setCommunity[slot] == 0)
                continue;
            ipRmapLineAdd(&line, "%s", separator);
            ipRmapLineCommunity(&line, e->setCommunity[slot], (e->setCommunityAsNnMask >> slot & 1) != 0, true);
            separator = ",";
        }
        if (e->setCommunityAdd != 0)
            ipRmapLineAdd(&line, " add=yes");
        if (line.length != start) {
            linePrint_f(out, &line);
            wrote = true;
        }
    }
    if ((flags & (IP_RMAP_S_LOCALPREF | IP_RMAP_S_MED | IP_RMAP_S_ORIGIN)) != 0) {
        lineBegin_f(&line, map, e);
        ipRmapLineAdd(&line, " set");
        if ((flags & IP_RMAP_S_LOCALPREF) != 0)
            ipRmapLineAdd(&line, " localpref=%u", e->setLocalPref);
        if ((flags & IP_RMAP_S_MED) != 0) {
            if (e->setMedRemove != 0)
                ipRmapLineAdd(&line, " med=remove");
            else
                ipRmapLineAdd(&line, " med=%u", e->setMed);
        }
        if ((flags & IP_RMAP_S_ORIGIN) != 0)
            ipRmapLineAdd(&line, " origin=%s", ipRouteMapOriginName(e->setOrigin));
        linePrint_f(out, &line);
        wrote = true;
    }
    if ((flags & (IP_RMAP_S_AUTOTAG | IP_RMAP_S_METRIC | IP_RMAP_S_TAG | IP_RMAP_S_TYPE)) != 0) {
        lineBegin_f(&line, map, e);
        ipRmapLineAdd(&line, " set");
        if ((flags & IP_RMAP_S_AUTOTAG) != 0)
            ipRmapLineAdd(&line, " autotag=%s", e->setAutoTag != 0 ? "yes" : "no");
        if ((flags & IP_RMAP_S_METRIC) != 0)
            ipRmapLineAdd(&line, " metric=%u", e->setMetric);
        if ((flags & IP_RMAP_S_TAG) != 0)
            ipRmapLineAdd(&line, " tag=%u", static_cast<uint32_t>(e->setTag));
        if ((flags & IP_RMAP_S_TYPE) != 0)
            ipRmapLineAdd(&line, " type=%u", e->setType == IP_ROUTE_MAP_SET_TYPE1 ? 1u : 2u);
        linePrint_f(out, &line);
        wrote = true;
    }
    return wrote;
}

void entryWrite_f(utlPrintHandleT out, const ipRouteMapT *map, const ipRouteMapEntryT *e)
{
    const bool exclude = e->action == IP_ROUTE_MAP_EXCLUDE;
    ipRmapLineT line;
    lineBegin_f(&line, map, e);
    if (exclude)
        ipRmapLineAdd(&line, " action=exclude");
    bool wrote = matchAdd_f(&line, e);
    if (wrote || exclude) {
        linePrint_f(out, &line);
        wrote = true;
    }
    if (setWrite_f(out, map, e))
        wrote = true;
    // An entry that no line has named yet (no clauses, or a clause flag
    // without any clause of that kind) is still written, so that saving and
    // reloading keeps it.
    if (!wrote) {
        lineBegin_f(&line, map, e);
        linePrint_f(out, &line);
    }
}

}  // namespace

void ipRouteMapConfigWrite(utlPrintHandleT out)
{
    for (const ipRouteMapT *map = ipRouteMapFirst(); map != nullptr; map = ipRouteMapNext(map))
        for (const ipRouteMapEntryT *e = ipRouteMapEntryFirst(map); e != nullptr; e = ipRouteMapEntryNext(map, e))
            entryWrite_f(out, map, e);
}

void ipRouteMapFamilyConfigWrite(utlPrintHandleT out)
{
    ipAsPathListConfigWrite(out);
    ipCommunityListConfigWrite(out);
    ipRouteMapConfigWrite(out);
}
