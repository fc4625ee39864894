// A trunk's new master port in the multicast route table: the master stands
// for the whole trunk in every port map, and a route whose maps changed is
// programmed at once rather than at the next 100 ms run.
#include "ipgmroutint.h"

namespace {

// True when the map held a port of the trunk: those ports become the master.
bool masterTake_f(switchPortMapT *map, const switchPortMapT *trunk, absPortNumT master)
{
    if (switchPortMapIntersects(map, trunk) == 0)
        return false;
    switchPortMapSubtract(trunk, map);
    switchPortMapAddPort(map, master);
    return true;
}

uint32_t routeMasterTake_f(ipMRouteT *route, uintptr_t trunkPorts, uintptr_t master, uintptr_t)
{
    const auto *trunk = reinterpret_cast<const switchPortMapT *>(trunkPorts);
    const auto port = static_cast<absPortNumT>(master);
    bool changed = false;
    for (switchPortMapT *map : {&route->forwardMap, &route->joinMap, &route->listenMap, &route->incomeForwardMap})
        changed = masterTake_f(map, trunk, port) || changed;
    for (ipMRouteDsT *ds = route->dsFirst; ds != nullptr; ds = ds->next) {
        for (switchPortMapT *map : {&ds->forwardMap, &ds->joinMap, &ds->listenMap})
            changed = masterTake_f(map, trunk, port) || changed;
    }
    if (!changed)
        return 0;
    ipMRouteDeferredUpdate(route->group, route, route->ipIntIndex);
    return 1;
}

}  // namespace

uint32_t ipMRouteTrunkMasterChange(const switchPortMapT *trunkPorts, absPortNumT master)
{
    if (trunkPorts == nullptr)
        return 0;
    return ipMRouteTraverse(routeMasterTake_f, reinterpret_cast<uintptr_t>(trunkPorts), master, 0);
}
