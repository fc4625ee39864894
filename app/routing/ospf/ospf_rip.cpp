// OSPF's answers to RIP: its enable state, its RIP export setting and the
// path type of an OSPF route.
#include "ipgroute.h"
#include "ospf.h"
#include "ospfmain.h"

namespace {

constexpr uint32_t PATH_TYPE_MASK = 0xF;

}  // namespace

uint32_t ospfEnabledGet() { return ospfIsEnabled(); }

uint32_t ospfRipExportGet() { return ospfRipExport(); }

uint32_t ospfRoutePathTypeGet(const ipRouteT *route)
{
    if (route == nullptr || route->ospfInfo == nullptr)
        return 0;
    return *static_cast<const uint32_t *>(route->ospfInfo) & PATH_TYPE_MASK;
}
