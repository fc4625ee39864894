// The route switch of a request: which multiplexer and switch settings
// change between the route last switched on (the active route device's)
// and the request's device's route. Both routes share their leading steps
// as long as the steps agree in switch, register and On value; those stay
// as they are. The active route's further steps are switched off from its
// last one backwards, then the new route's further steps are switched on.
// After a failed switch no route is active, and the steps that may still
// be on (the stale route's leading ones) are switched off, from the last
// backwards, before the new route is switched on wholly.
#include <algorithm>

#include "i2c_server_int.h"

namespace {

const BusRoutingSpec noRoute_f;

const BusRoutingSpec &routeOf(uint32_t deviceIndex)
{
    const i2cDeviceT *device = I2cDeviceFind(deviceIndex);
    return device == nullptr ? noRoute_f : device->route;
}

BOOL stepsAgree(const i2cRouteStepT &first, const i2cRouteStepT &second)
{
    return first.switchId == second.switchId && first.registerIndex == second.registerIndex &&
                   first.on == second.on
               ? TRUE
               : FALSE;
}

}  // namespace

void I2cRoutePlan(i2cControllerT *controller, const i2cRequestT &request)
{
    controller->plan.clear();
    controller->planPosition = 0;
    const BusRoutingSpec &wanted = routeOf(request.device);
    const uint32_t stale = controller->staleRouteDevice;
    if (stale != I2C_NO_DEVICE) {
        const BusRoutingSpec &staleRoute = routeOf(stale);
        const size_t staleSteps = std::min<size_t>(controller->staleRouteSteps, staleRoute.size());
        for (size_t step = staleSteps; step-- > 0;)
            controller->plan.push_back({staleRoute[step].registerIndex, staleRoute[step].off,
                                        stale, static_cast<uint32_t>(step + 1)});
        for (size_t step = 0; step < wanted.size(); ++step)
            controller->plan.push_back({wanted[step].registerIndex, wanted[step].on,
                                        request.device, static_cast<uint32_t>(step)});
        return;
    }
    if (request.device == controller->activeRouteDevice)
        return;
    const BusRoutingSpec &active = controller->activeRouteDevice == I2C_NO_DEVICE
                                                   ? noRoute_f
                                                   : routeOf(controller->activeRouteDevice);
    size_t shared = 0;
    while (shared < wanted.size() && shared < active.size() &&
           stepsAgree(wanted[shared], active[shared]))
        ++shared;
    // A route that lies wholly within the active one is switched on already.
    if (shared == wanted.size())
        return;
    for (size_t step = active.size(); step-- > shared;)
        controller->plan.push_back({active[step].registerIndex, active[step].off,
                                    controller->activeRouteDevice,
                                    static_cast<uint32_t>(step + 1)});
    for (size_t step = shared; step < wanted.size(); ++step)
        controller->plan.push_back({wanted[step].registerIndex, wanted[step].on, request.device,
                                    static_cast<uint32_t>(step)});
}
