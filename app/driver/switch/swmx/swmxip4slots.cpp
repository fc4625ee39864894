// The driver-table slots of IPv4 interfaces, unicast routes and multicast
// routes, by their slot numbers.
#include <cstring>

#include "swiip4.h"
#include "swiip4intf.h"
#include "swiprim.h"
#include "swmxip4hw.h"
#include "swmxint.h"

namespace {

// A slot the switch layer calls through its own type: a function whose
// parameters differ from that type does not compile, so no argument lands
// in another's place.
template <typename FnT>
void typedSlot_f(switchDriverFuncsT *funcs, uint32_t n, FnT function)
{
    swmxSlotSet(funcs, n, function);
}

}  // namespace

void swmxIp4SlotsFill(switchDriverFuncsT *funcs)
{
    swmxSlotSet(funcs, 102, swmxIp4AllRoutersTimedOut);
    typedSlot_f<switchIp4IntfAddFnT>(funcs, 103, swmxIp4IntfAdd);
    typedSlot_f<switchIp4IntfDeleteFnT>(funcs, 104, swmxIp4IntfDelete);
    swmxSlotSet(funcs, 105, swmxIp4IntfSetL2Properties);
    typedSlot_f<switchIp4IntfAddressChangeFnT>(funcs, 106, swmxIp4IntfSetL3Properties);
    swmxSlotSet(funcs, 107, swmxIp4IntfVrrpAdd);
    swmxSlotSet(funcs, 108, swmxIp4IntfVrrpDelete);
    typedSlot_f<switchIp4RouteAddFnT>(funcs, 109, swmxIp4RouteAdd);
    typedSlot_f<switchIp4RouteDeleteFnT>(funcs, 110, swmxIp4RouteDelete);
    typedSlot_f<switchIp4ByPointerFnT>(funcs, 111, swmxIp4RouteDeleteAllByArpPt);
    swmxSlotSet(funcs, 112, swmxIp4RouteDeleteAllByRoutePt);
    typedSlot_f<switchIp4ByValueFnT>(funcs, 113, swmxIp4RouteDeleteAllByIntf);
    typedSlot_f<switchIp4RouteMtuSetFnT>(funcs, 114, swmxIp4RouteMtuSet);
    swmxSlotSet(funcs, 115, swmxIp4RouteDeleteAllByPort);
    typedSlot_f<switchIp4NoArgumentFnT>(funcs, 116, swmxIp4RouteDeleteAllDynamic);
    typedSlot_f<switchIp4ByValueFnT>(funcs, 117, swmxIp4RouteHitFlagCheck);
    typedSlot_f<switchIp4DefRouteAddFnT>(funcs, 119, swmxIp4DefRouteAdd);
    typedSlot_f<switchIp4DefRouteDeleteFnT>(funcs, 120, swmxIp4DefRouteDelete);
    typedSlot_f<switchIp4ByValueFnT>(funcs, 123, swmxIp4DefDeleteAllByIntf);
    swmxSlotSet(funcs, 126, swmxIp4MulticastAdd);
    swmxSlotSet(funcs, 127, swmxIp4MulticastDelete);
    typedSlot_f<switchIp4McPortMapFnT>(funcs, 128, swmxIp4MulticastUpdatePortMap);
    swmxSlotSet(funcs, 129, swmxIp4MulticastSetCPU);
    swmxSlotSet(funcs, 130, swmxIp4MulticastStatusSet);
    swmxSlotSet(funcs, 131, swmxIp4MulticastConfigSet);
}
