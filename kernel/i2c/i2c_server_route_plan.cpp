// The route switch of a request: which multiplexer and switch settings
// change between the route last switched on (the active route device's)
// and the request's device's route. Both routes share their leading steps
// as long as the steps agree in switch, register and On value; those stay
// as they are. The active route's further steps are switched off from its
// last one backwards, then the new route's further steps are switched on.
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
    if (request.device == controller->activeRouteDevice)
        return;
    const BusRoutingSpec &wanted = routeOf(request.device);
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
        controller->plan.push_back({active[step].registerIndex, active[step].off});
    for (size_t step = shared; step < wanted.size(); ++step)
        controller->plan.push_back({wanted[step].registerIndex, wanted[step].on});
}
