// The driver-table slots of IPv4 interfaces, unicast routes and multicast
// routes, by their slot numbers.
#include <cstring>

#include "swmxip4hw.h"

namespace {

template <typename FnT>
void slot_f(switchDriverFuncsT *funcs, uint32_t n, FnT function)
{
    void *slots[SWITCH_DRIVER_SLOTS];
    static_assert(sizeof slots == sizeof *funcs);
    std::memcpy(slots, funcs, sizeof slots);
    slots[n] = reinterpret_cast<void *>(function);
    std::memcpy(funcs, slots, sizeof slots);
}

}  // namespace

void swmxIp4SlotsFill(switchDriverFuncsT *funcs)
{
    slot_f(funcs, 102, swmxIp4AllRoutersTimedOut);
    slot_f(funcs, 103, swmxIp4IntfAdd);
    slot_f(funcs, 104, swmxIp4IntfDelete);
    slot_f(funcs, 105, swmxIp4IntfSetL2Properties);
    slot_f(funcs, 106, swmxIp4IntfSetL3Properties);
    slot_f(funcs, 107, swmxIp4IntfVrrpAdd);
    slot_f(funcs, 108, swmxIp4IntfVrrpDelete);
    slot_f(funcs, 109, swmxIp4RouteAdd);
    slot_f(funcs, 110, swmxIp4RouteDelete);
    slot_f(funcs, 111, swmxIp4RouteDeleteAllByArpPt);
    slot_f(funcs, 112, swmxIp4RouteDeleteAllByRoutePt);
    slot_f(funcs, 113, swmxIp4RouteDeleteAllByIntf);
    slot_f(funcs, 115, swmxIp4RouteDeleteAllByPort);
    slot_f(funcs, 116, swmxIp4RouteDeleteAllDynamic);
    slot_f(funcs, 117, swmxIp4RouteHitFlagCheck);
    slot_f(funcs, 119, swmxIp4DefRouteAdd);
    slot_f(funcs, 120, swmxIp4DefRouteDelete);
    slot_f(funcs, 123, swmxIp4DefDeleteAllByIntf);
    slot_f(funcs, 126, swmxIp4MulticastAdd);
    slot_f(funcs, 127, swmxIp4MulticastDelete);
    slot_f(funcs, 128, swmxIp4MulticastUpdatePortMap);
    slot_f(funcs, 129, swmxIp4MulticastSetCPU);
    slot_f(funcs, 130, swmxIp4MulticastStatusSet);
    slot_f(funcs, 131, swmxIp4MulticastConfigSet);
}
