// The route table's configuration lines: its switches that differ from the
// defaults, then the static and blackhole routes as the commands that add
// them, the route filters, the templates and the trusted routers.
#include "ipgip.h"
#include "ipgrouteint.h"
#include "utlprint.h"

namespace {

const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
const uint8_t *const K_ROUTE_f = kw_f("\003ROUTE");
const uint8_t *const K_CACHE_f = kw_f("\003CACHE");
const uint8_t *const K_COUNT_f = kw_f("\003COUNT");
const uint8_t *const K_MULTIPATH_f = kw_f("\003MULTIPATH");
const uint8_t *const K_BLACKHOLE_f = kw_f("\003BLACKHOLE");
const uint8_t *const K_MASK_f = kw_f("\004MASK");
const uint8_t *const K_INTERFACE_f = kw_f("\003INTERFACE");
const uint8_t *const K_NEXTHOP_f = kw_f("\004NEXTHOP");
const uint8_t *const K_PREFERENCE_f = kw_f("\004PREFERENCE");
const uint8_t *const K_METRIC_f = kw_f("\003METRIC");
const uint8_t *const K_METRIC1_f = kw_f("\007METRIC1");
const uint8_t *const K_METRIC2_f = kw_f("\007METRIC2");
const uint8_t *const K_POLICY_f = kw_f("\004POLICY");
const uint8_t *const K_TAG_f = kw_f("\003TAG");

constexpr uint32_t BLACKHOLE_PREFERENCE_f = 5;
constexpr uint32_t STATIC_PREFERENCE_f = 60;
constexpr uint32_t STATIC_DEFAULT_ROUTE_PREFERENCE_f = 360;

void blackholeWrite_f(uint32_t out, const ipRouteT *route)
{
    utlPrint(out, "%z %k=%I %k %k=%I", "ADD IP", K_ROUTE_f, route->dest, 0u, K_BLACKHOLE_f, K_MASK_f, route->mask,
             0u);
    if (route->preference != BLACKHOLE_PREFERENCE_f)
        utlPrint(out, " %k=%u", K_PREFERENCE_f, route->preference);
    if (route->metric1 != 1)
        utlPrint(out, " %k=%u", K_METRIC_f, route->metric1);
    utlPrint(out, "\r\n");
}

void staticWrite_f(uint32_t out, const ipRouteT *route)
{
    if (route->ipIntIndex == IP_INT_LOCAL_INDEX)
        return;
    const ipLogIntT *logInt = ipLogIntGet(route->ipIntIndex, route->logIntNumber);
    if (route->remoteAssigned != 0 && logInt != nullptr && logInt->remoteAssigned != 0)
        return;
    const interfaceIdT ifId = ipIntGetIfId(route->ipIntIndex);
    utlPrint(out, "%z %k=%I %k=%I %k=%Q %k=%I", "ADD IP", K_ROUTE_f, route->dest, 0u, K_MASK_f, route->mask, 0u,
             K_INTERFACE_f, ifId, route->logIntNumber, 0, K_NEXTHOP_f, route->nextHop, 0u);
    if (route->metric1 != 1)
        utlPrint(out, " %k=%u", K_METRIC1_f, route->metric1);
    if (route->metric2 != IP_METRIC_NONE)
        utlPrint(out, " %k=%u", K_METRIC2_f, route->metric2);
    if (route->tos != 0)
        utlPrint(out, " %k=%u", K_POLICY_f, route->tos);
    if (route->tag != 0)
        utlPrint(out, " %k=%u", K_TAG_f, route->tag);
    utlPrint(out, "\r\n");
    const uint32_t usual = route->dest == 0 && route->mask == 0 ? STATIC_DEFAULT_ROUTE_PREFERENCE_f : STATIC_PREFERENCE_f;
    if (route->preference != usual)
        utlPrint(out, "%z %k=%I %k=%I %k=%Q %k=%I %k=%u\r\n", "SET IP", K_ROUTE_f, route->dest, 0u, K_MASK_f,
                 route->mask, 0u, K_INTERFACE_f, ifId, route->logIntNumber, 0, K_NEXTHOP_f, route->nextHop, 0u,
                 K_PREFERENCE_f, route->preference);
}

}  // namespace

void ipRouteConfigWrite(uint32_t out)
{
    const ipRouteSettingsT &s = ipRouteSettings_g;
    if (s.cacheMode != IP_ROUTE_CACHE_SIZE)
        utlPrint(out, "%z %k %k\r\n", "DISABLE IP", K_ROUTE_f, K_CACHE_f);
    if (s.byteCounting != 0)
        utlPrint(out, "%z %k %k\r\n", "ENABLE IP", K_ROUTE_f, K_COUNT_f);
    if (s.multipath == 0)
        utlPrint(out, "%z %k %k\r\n", "DISABLE IP", K_ROUTE_f, K_MULTIPATH_f);
    for (const ipRouteNodeT *node = ipRouteTable_g.root; node != nullptr; node = ipRouteTreeNext(node)) {
        for (const ipRouteT *route = node->routes; route != nullptr; route = route->next) {
            if (route->protocol == IP_PROTO_BLACKHOLE)
                blackholeWrite_f(out, route);
            else if (route->protocol == IP_PROTO_STATIC)
                staticWrite_f(out, route);
        }
    }
    ipRouteFilterConfigWrite(out);
    ipRouteTemplateConfigWrite(out);
    ipTrustedConfigWrite(out);
}
