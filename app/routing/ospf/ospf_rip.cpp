// OSPF's answers to RIP: its enable state, its RIP export setting and the
// path type of an OSPF route.
#include "ipgroute.h"
#include "ospf.h"
#include "ospfmain.h"
#include "ospfroute.h"

uint32_t ospfEnabledGet() { return ospfIsEnabled(); }

uint32_t ospfRipExportGet() { return ospfRipExport(); }

uint32_t ospfRoutePathTypeGet(const ipRouteT *route)
{
    const ospfRouteExtT *ext = ospfRouteExtOf(route);
    return ext != nullptr ? ext->pathType & OSPF_PATH_ALL : 0;
}
