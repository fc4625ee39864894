// The forwarding address of this router's external and NSSA LSAs.
#include "ospfext.h"

#include "ipgip.h"
#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfrange.h"

namespace {

bool nssaDebug() { return ospfDebugOn(OSPF_DEBUG_NSSA); }

bool enabled(const ospfIfT *ifc) { return ifc != nullptr && ifc->cfg.status == OSPF_IF_STATUS_ENABLED; }

// The first local interface (1 to 15) that is an OSPF host of an area where
// this router has a router-LSA; 0 when none.
uint32_t localHostAddress()
{
    for (uint32_t number = 1; number < IP_LOG_INT_MAX; ++number) {
        const ipLogIntT *logInt = ipLogIntGet(IP_INT_LOCAL_INDEX, number);
        if (logInt == nullptr || logInt->address == 0)
            continue;
        const ospfRangeT *range = ospfRangeFindCovering(logInt->address);
        if (range != nullptr && range->area != nullptr &&
            ospfLsaLookup(range->area, OSPF_LSA_ROUTER, ospf_g.cfg.routerId, ospf_g.cfg.routerId) != nullptr)
            return logInt->address;
    }
    return 0;
}

}  // namespace

uint32_t ospfLsaExternalForwardAddrTest(const ipRouteT *route)
{
    const ospfIfT *ifc = ospfIfFindForRoute(route);
    return enabled(ifc) && ifc->type != OSPF_IF_NET_VIRTUAL ? 1 : 0;
}

uint32_t ospfLsaGetForwardingAddress(const ipRouteT *route, uint32_t areaId)
{
    if (const ospfIfT *ifc = ospfIfFindForRoute(route); enabled(ifc) && ifc->address != 0) {
        if (nssaDebug())
            ospfDebugPrint("\r\nNSSA DEBUG: ospfLsaGetForwardingAddress OSPF interface for the route: %I", ifc->address,
                           0);
        return ifc->address;
    }
    if (const ipLogIntT *local = ipLocalLogIntGet(); local != nullptr && local->address != 0)
        return local->address;
    if (const uint32_t address = localHostAddress(); address != 0)
        return address;
    if (const ospfAreaT *area = ospfAreaFind(areaId); area != nullptr) {
        for (const ospfIfT *ifc = area->ifList; ifc != nullptr; ifc = ifc->areaNext) {
            if (ifc->type == OSPF_IF_NET_VIRTUAL || ifc->address == 0)
                continue;
            if (nssaDebug())
                ospfDebugPrint("\r\nNSSA DEBUG: ospfLsaGetForwardingAddress first non OSPF interface");
            return ifc->address;
        }
    }
    if (nssaDebug())
        ospfDebugPrint("\r\nNSSA DEBUG: ospfLsaGetForwardingAddress no suitable interface found");
    return 0;
}
