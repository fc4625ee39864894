// The route maps OSPF uses: whether a map is in use, and what OSPF does when
// one changes.
#include <cstring>

#include "ipgroute.h"
#include "ipgroutemap.h"
#include "ospf.h"
#include "ospfredist.h"
#include "ospfroute.h"
#include "ospfspf.h"

uint32_t ospfRouteMapChangeCount_g = 0;

namespace {

// The redistribution re-run of one protocol is one tick after the change.
constexpr uint32_t RERUN_DELAY_f = 1;

bool sameName_f(const char *used, const char *name)
{
    return used[0] != '\0' && std::strncmp(used, name, IP_ROUTE_MAP_NAME_SIZE) == 0;
}

void rerunEvent_f(uintptr_t protocol, uintptr_t) { ospfRedistributeRerun(static_cast<uint32_t>(protocol)); }

}  // namespace

uint32_t ospfRouteMapInUse(const ipRouteMapT *map)
{
    if (map == nullptr)
        return 0;
    for (const ospfRedistDefT *def = ospfRedistDefNext(nullptr); def != nullptr; def = ospfRedistDefNext(def)) {
        if (sameName_f(def->routeMap, map->name))
            return OSPF_ROUTE_MAP_IN_USE_REDIST;
    }
    if (sameName_f(ospf_g.cfg.inRouteMap, map->name))
        return OSPF_ROUTE_MAP_IN_USE_IN;
    return 0;
}

void ospfRouteMapChanged(const ipRouteMapT *map)
{
    ++ospfRouteMapChangeCount_g;
    if (map == nullptr || ospfIsEnabled() == 0)
        return;
    for (const ospfRedistDefT *def = ospfRedistDefNext(nullptr); def != nullptr; def = ospfRedistDefNext(def)) {
        if (!sameName_f(def->routeMap, map->name))
            continue;
        ospfEventCancel(OSPF_EV_REDIST_RERUN, def->protocol, rerunEvent_f);
        ospfEventAdd(OSPF_EV_REDIST_RERUN, RERUN_DELAY_f, def->protocol, rerunEvent_f);
    }
    if (sameName_f(ospf_g.cfg.inRouteMap, map->name)) {
        ospfRoutesDeleteAll();
        ospfSpfSchedule();
    }
}
