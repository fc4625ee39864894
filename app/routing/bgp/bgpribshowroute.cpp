// One route of the route table display, in three lines: the flags, prefix,
// next hop, origin, MED and local preference; the originator and the AS
// path; the cluster list. A withdrawn route has one line, with the next
// hop it had.
#include <iterator>

#include "bgpdb.h"
#include "bgprib.h"
#include "bgpupdt.h"
#include "utllist.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t NEXT_HOP_COLUMN_f = 24;
constexpr uint32_t ORIGIN_WIDTH_f = 12;
constexpr uint32_t MED_WIDTH_f = 12;
constexpr uint32_t ADDRESS_WIDTH_f = 15;
constexpr uint32_t PAD_f = 1;  // %I padded to ADDRESS_WIDTH_f

constexpr const char *ORIGIN_NAMES_f[] = {"IGP       ", "EGP       ", "INCOMPLETE"};

const char *originName_f(uint8_t origin)
{
    return origin < std::size(ORIGIN_NAMES_f) ? ORIGIN_NAMES_f[origin] : ORIGIN_NAMES_f[std::size(ORIGIN_NAMES_f) - 1];
}

// A node whose best route is a withdrawn one kept for its damping history
// is left out while damping runs, unless a newer route waits for selection.
bool dampedAway_f(const bgpRibNodeT *node)
{
    const bgpRibRouteT *best = node->routes;
    return bgpDampEnabledGet() != 0 && best != nullptr && (best->flags & BGP_RIB_ROUTE_WITHDRAWN) != 0 &&
           (best->flags & BGP_RIB_ROUTE_UNREACHABLE) == 0 && (node->flags & BGP_RIB_WORK_ROUTE_SELECTION) == 0;
}

char stateFlag_f(const bgpRibNodeT *node, const bgpRibRouteT *route)
{
    if ((route->flags & BGP_RIB_ROUTE_AGGREGATE) != 0)
        return 'a';
    if ((route->flags & BGP_RIB_ROUTE_SUPPRESSED) != 0)
        return 'D';
    const bgpRibRouteT *sending = node->sendingCopy;
    if (route != node->routes || sending == nullptr)
        return ' ';
    if ((node->flags & BGP_RIB_NODE_SUMMARISED) != 0)
        return 's';
    constexpr uint16_t NOT_TOLD =
        BGP_RIB_ROUTE_UNSORTED | BGP_RIB_ROUTE_WITHDRAWN | BGP_RIB_ROUTE_UNREACHABLE;
    if (sending->peerIndex == route->peerIndex && (route->flags & NOT_TOLD) == 0)
        return '>';
    return ' ';
}

void firstLine_f(uint32_t handle, const bgpRibNodeT *node, const bgpRibRouteT *route)
{
    char line[64];
    const uint32_t length = utlSnprint(line, sizeof line, "%c%c%c %I/%u",
                                       (route->flags & BGP_RIB_ROUTE_UNREACHABLE) != 0 ? '*' : ' ',
                                       (route->flags & BGP_RIB_ROUTE_WITHDRAWN) != 0 ? 'W' : ' ',
                                       stateFlag_f(node, route), node->address, 0u, uint32_t{node->length});
    for (uint32_t at = length; at < NEXT_HOP_COLUMN_f; ++at)
        line[at] = ' ';
    line[length < NEXT_HOP_COLUMN_f ? NEXT_HOP_COLUMN_f : length] = '\0';
    utlPrint(handle, "%s", line);
}

void attributeLines_f(uint32_t handle, const bgpPathAttribT *attributes)
{
    char line[96];
    uint32_t length = utlSnprint(line, sizeof line, "%I  %w", attributes->nextHop, PAD_f,
                                 originName_f(attributes->origin), ORIGIN_WIDTH_f);
    char med[16];
    if ((attributes->flags & BGP_ATTR_FLAG_MED) != 0)
        utlSnprint(med, sizeof med, "%u", attributes->med);
    else
        utlSnprint(med, sizeof med, "-");
    length += utlSnprint(line + length, sizeof line - length, "%w%u", med, MED_WIDTH_f, attributes->localPref);
    utlPrint(handle, "%s\r\n", line);

    if (attributes->originatorPresent != 0)
        utlPrint(handle, "  %I", attributes->originatorId, PAD_f);
    else
        utlPrint(handle, "  %w", "-", ADDRESS_WIDTH_f);
    const bgpAsPathSegListT *path = attributes->asPathList;
    if (path != nullptr && path->segments != nullptr && utlListStateGet(path->segments) == UTL_LIST_STATE_ITEMS) {
        utlPrint(handle, "   ");
        bgpUpdtAsPathPrint(handle, path);
    } else {
        utlPrint(handle, "\r\n");
    }

    if (attributes->clusterList == nullptr || utlListStateGet(attributes->clusterList) != UTL_LIST_STATE_ITEMS) {
        utlPrint(handle, "-");
    } else {
        utlListIterT iterator;
        utlListIterInit(&iterator, attributes->clusterList);
        while (utlListIterValid(&iterator))
            utlPrint(handle, "%I  ", static_cast<uint32_t>(utlListIterGet(&iterator)), 0u);
    }
    utlPrint(handle, "\r\n");
}

}  // namespace

uint32_t bgpRibShowRoute(uint32_t handle, const bgpRibNodeT *node, const bgpRibRouteT *route)
{
    if (dampedAway_f(node))
        return 0;
    firstLine_f(handle, node, route);
    if ((route->flags & BGP_RIB_ROUTE_WITHDRAWN) != 0 || route->attributes == nullptr) {
        utlPrint(handle, "%I\r\n", route->withdrawnNextHop, 0u);
        return 1;
    }
    attributeLines_f(handle, route->attributes);
    return 1;
}
