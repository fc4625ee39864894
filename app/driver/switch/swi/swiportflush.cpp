// Dropping what the system learned through a port.
#include "swiportflush.h"

#include "swiint.h"
#include "swislot.h"

namespace {

constexpr uint32_t SLOT_ROUTE_DELETE_BY_PORT = 115;
constexpr uint32_t SLOT_DEF_ROUTE_DELETE_BY_PORT = 124;

using routeByPortFnT = int32_t (*)(switchInstanceT *instance, absPortNumT port);

uint32_t byPort_f(uint32_t slot, absPortNumT port)
{
    return switchForEachSlot<routeByPortFnT>(slot,
                                             [port](routeByPortFnT f, switchInstanceT *instance) { return f(instance, port); });
}

}  // namespace

uint32_t switchPortIp4RouteDeleteAll(absPortNumT port)
{
    return byPort_f(SLOT_ROUTE_DELETE_BY_PORT, port);
}

uint32_t switchPortIp4DefRouteDeleteAll(absPortNumT port)
{
    return byPort_f(SLOT_DEF_ROUTE_DELETE_BY_PORT, port);
}

void switchPortFlush(absPortNumT port, uint32_t flag)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    switchInstanceT *instance = record->switchInstPt;
    if (instance != nullptr && instance->rtn.macDeleteAllByPort != nullptr)
        instance->rtn.macDeleteAllByPort(instance, port, flag);
    if (switchNeighbours_g.arpFlush != nullptr)
        switchNeighbours_g.arpFlush(port, flag);
    switchPortIp4RouteDeleteAll(port);
    switchPortIp4DefRouteDeleteAll(port);
}
