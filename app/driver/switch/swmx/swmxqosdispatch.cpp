// The chip QoS update's dispatch: first on the action, then on the
// parameter id, to the handler of the pair. A pair without a handler
// changes nothing and answers -397 after the action's trace line.
#include "swmxqosdispatch.h"

#include <span>

#include "swmxqosint.h"

namespace {

using handlerT = int32_t (*)(swmxQosCtxT *ctx);
struct routeT {
    uint32_t pid;
    handlerT handler;
};

constexpr routeT ADD_ROUTES[] = {
    {SWMX_QOS_PID_POLICY, swmxQosPolicyAttach},      {SWMX_QOS_PID_TC, swmxQosTcAdd},
    {SWMX_QOS_PID_FG, swmxQosFgAdd},                 {SWMX_QOS_PID_CLASSIFIER, swmxQosClassifierAdd},
    {SWMX_QOS_PID_TRUNK_PORT, swmxQosTrunkPortAdd},
};
constexpr routeT SET_ROUTES[] = {
    {SWMX_QOS_PID_DTC_MARK_VALUE, swmxQosMarkSet}, {SWMX_QOS_PID_DTC_PREMARKING, swmxQosMarkSet},
    {SWMX_QOS_PID_DTC_ACTION, swmxQosMarkSet},     {SWMX_QOS_PID_TC_MARK_VALUE, swmxQosMarkSet},
    {SWMX_QOS_PID_TC_PREMARKING, swmxQosMarkSet},  {SWMX_QOS_PID_TC_ACTION, swmxQosMarkSet},
    {SWMX_QOS_PID_FG_MARK_VALUE, swmxQosMarkSet},  {SWMX_QOS_PID_FG_PREMARKING, swmxQosMarkSet},
    {SWMX_QOS_PID_FG_ACTION, swmxQosMarkSet},      {SWMX_QOS_PID_DTC_METER, swmxQosMeterSet},
    {SWMX_QOS_PID_TC_METER, swmxQosMeterSet},
};
constexpr routeT DELETE_ROUTES[] = {
    {SWMX_QOS_PID_POLICY, swmxQosPolicyRemove},         {SWMX_QOS_PID_TC, swmxQosTcRemove},
    {SWMX_QOS_PID_FG, swmxQosFgRemove},                 {SWMX_QOS_PID_CLASSIFIER, swmxQosClassifierRemove},
    {SWMX_QOS_PID_TRUNK_PORT, swmxQosTrunkPortRemove},
};
constexpr routeT UPDATE_ROUTES[] = {{SWMX_QOS_PID_CLASSIFIER, swmxQosClassifierRefresh}};

// By action code: the routes and the trace line of a parameter id without one.
struct actionT {
    std::span<const routeT> routes;
    const char *unknown;
};
constexpr actionT ACTIONS[] = {
    {ADD_ROUTES, "swmxQosUpdate: unknown ADD infoPt->parameter %x\r\n"},
    {SET_ROUTES, "swmxQosUpdate: unknown SET infoPt->parameter %x\r\n"},
    {DELETE_ROUTES, "swmxQosUpdate: unknown DELETE infoPt->parameter %x\r\n"},
    {{}, "swmxQosUpdate: unknown ENABLE infoPt->parameter %x\r\n"},
    {{}, "swmxQosUpdate: unknown DISABLE infoPt->parameter %x\r\n"},
    {UPDATE_ROUTES, "swmxQosUpdate: unknown UPDATE infoPt->parameter %x\r\n"},
    {{}, "swmxQosUpdate: unknown GET infoPt->parameter %x\r\n"},
};
constexpr uint32_t HEX_DIGITS = 8;

}  // namespace

int32_t swmxQosDispatch(swmxQosCtxT *ctx)
{
    const swmxQosInfoT *infoPt = ctx->infoPt;
    if (infoPt->action >= std::size(ACTIONS)) {
        swmxQosTrace("swmxQosUpdate: unknown infoPt->action %x\r\n", infoPt->action, HEX_DIGITS);
        return SWMX_QOS_NOT_HANDLED;
    }
    const actionT &action = ACTIONS[infoPt->action];
    for (const routeT &route : action.routes) {
        if (route.pid == infoPt->parameter)
            return route.handler(ctx);
    }
    swmxQosTrace(action.unknown, infoPt->parameter, HEX_DIGITS);
    return SWMX_QOS_NOT_HANDLED;
}
