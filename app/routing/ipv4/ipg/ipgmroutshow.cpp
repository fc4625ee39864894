// The multicast route table's display (SHOW IP ROUTE MULTICAST) and the
// owner names it prints.
#include "ipgip.h"
#include "ipgmroutint.h"
#include "sys.h"
#include "utlsprint.h"

namespace {

// A downstream entry starts a new line once a line holds more than this.
constexpr uint32_t LINE_WRAP_f = 70;
// The incoming port's "(%u)" and the spaces after it fill this many characters.
constexpr int32_t PORT_FIELD_f = 9;

uint32_t showRoute_f(ipMRouteT *route, uintptr_t handle, uintptr_t shown, uintptr_t)
{
    if (route->owner == IP_MROUTE_OWNER_NONE)
        return 0;
    const auto out = static_cast<utlPrintHandleT>(handle);
    const interfaceIdT ifId = ipIntGetIfId(route->ipIntIndex);
    utlPrint(out, "%I  %I  %s  %U  %j", route->source & route->sourceMask, 1u, route->group, 1u,
             ipMRouteOwnerName(route->owner), sysUptimeSecondsGet() - route->createdSecs, 10, ifId, route->logInt, 15);
    char port[16] = "";
    int32_t used = 0;
    if (ipIfIdType(ifId) == IP_IF_TYPE_FR && route->port != IP_MROUTE_PORT_NONE)
        used = static_cast<int32_t>(utlSprint(port, "(%u)", route->port));
    utlPrint(out, "%s", port);
    utlPrint(out, "%r%U\r\n", ' ', used < PORT_FIELD_f ? PORT_FIELD_f - used : 0, route->lifetime, 3);
    if (route->dsFirst == nullptr) {
        utlPrint(out, "   No Downstream interface for this route\r\n");
    } else {
        uint32_t line = 0;
        for (const ipMRouteDsT *ds = route->dsFirst; ds != nullptr; ds = ds->next) {
            if (line > LINE_WRAP_f) {
                utlPrint(out, "\r\n");
                line = 0;
            }
            line += utlPrint(out, "   %j", ipIntGetIfId(ds->ipIntIndex), ds->logInt, 0);
            if (ds->dlci != 0)
                line += utlPrint(out, "(%u)", ds->dlci);
        }
        utlPrint(out, "\r\n");
    }
    ++*reinterpret_cast<uint32_t *>(shown);
    return 1;
}

}  // namespace

const char *ipMRouteOwnerName(ipMRouteOwnerT owner)
{
    switch (owner) {
    case IP_MROUTE_OWNER_DVMRP: return "DVMRP";
    case IP_MROUTE_OWNER_PIMDM: return "PIMDM";
    case IP_MROUTE_OWNER_OTHER: return "Other";
    case IP_MROUTE_OWNER_PIMSM: return "PIMSM";
    case IP_MROUTE_OWNER_NONE: return "None";
    default: return "?????";
    }
}

uint32_t ipMRouteShow(utlPrintHandleT handle)
{
    utlPrint(handle, "\r\nSource Subnet    Group            Prot\t     Uptime  InPort%rExpire\r\n", ' ', 15);
    utlPrint(handle, "   Outports\r\n%r\r\n", '-', 80);
    uint32_t shown = 0;
    ipMRouteTraverse(showRoute_f, handle, reinterpret_cast<uintptr_t>(&shown), 0);
    if (shown == 0)
        utlPrint(handle, "No multicast forwarding entry available\r\n");
    utlPrint(handle, "\r\n");
    return 1;
}
