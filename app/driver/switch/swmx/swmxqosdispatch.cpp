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
    {SWMX_QOS_PID_TRUNK_PORT, swmxQosTrunkPortAdd},  {SWMX_QOS_PID_RED_CURVE, swmxQosRedCurveAdd},
};
constexpr routeT SET_ROUTES[] = {
    {SWMX_QOS_PID_DTC_MARK_VALUE, swmxQosMarkSet}, {SWMX_QOS_PID_DTC_PREMARKING, swmxQosMarkSet},
    {SWMX_QOS_PID_DTC_ACTION, swmxQosMarkSet},     {SWMX_QOS_PID_TC_MARK_VALUE, swmxQosMarkSet},
    {SWMX_QOS_PID_TC_PREMARKING, swmxQosMarkSet},  {SWMX_QOS_PID_TC_ACTION, swmxQosMarkSet},
    {SWMX_QOS_PID_FG_MARK_VALUE, swmxQosMarkSet},  {SWMX_QOS_PID_FG_PREMARKING, swmxQosMarkSet},
    {SWMX_QOS_PID_FG_ACTION, swmxQosMarkSet},      {SWMX_QOS_PID_DTC_METER, swmxQosMeterSet},
    {SWMX_QOS_PID_TC_METER, swmxQosMeterSet},
    {SWMX_QOS_PID_DTC_COUNTERS, swmxQosCountersClear},
    {SWMX_QOS_PID_TC_COUNTERS, swmxQosCountersClear},
    {SWMX_QOS_PID_DTC_STORM, swmxQosStormSet},
    {SWMX_QOS_PID_TC_STORM, swmxQosStormSet},
    {305, swmxQosRedParamSet}, {306, swmxQosRedParamSet}, {307, swmxQosRedParamSet}, {308, swmxQosRedParamSet},
    {309, swmxQosRedParamSet}, {310, swmxQosRedParamSet}, {311, swmxQosRedParamSet}, {312, swmxQosRedParamSet},
    {313, swmxQosRedParamSet}, {314, swmxQosRedParamSet},
    {SWMX_QOS_PID_TC_TO_PRIORITY, swmxQosCosMapSet},
    {SWMX_QOS_PID_PRIORITY_TO_TC, swmxQosCosMapSet},
    {SWMX_QOS_PID_TC_DP_PRIORITY, swmxQosCosMapSet},
    {SWMX_QOS_PID_DSCP_NEW_DSCP, swmxQosCosMapSet},
    {SWMX_QOS_PID_DSCP_NEW_BW_CLASS, swmxQosCosMapSet},
    {SWMX_QOS_PID_DSCP_NEW_QUEUE, swmxQosCosMapSet},
    {SWMX_QOS_PID_DSCP_NEW_PRIORITY, swmxQosCosMapSet},
    {SWMX_QOS_PID_PORT_DEFAULT_QUEUE, swmxQosPortQueueSet},
    {SWMX_QOS_PID_PORT_QUEUE_OVERRIDE, swmxQosPortQueueSet},
    {SWMX_QOS_PID_PORT_RED, swmxQosPortRedSet},
    {SWMX_QOS_PID_QUEUE_LENGTH, swmxQosPortQueueSet},
    {SWMX_QOS_PID_QUEUE_MAX_BANDWIDTH, swmxQosPortQueueSet},
    {SWMX_QOS_PID_QUEUE_SCHEDULER, swmxQosPortQueueSet},
    {SWMX_QOS_PID_QUEUE_WRR_WEIGHT, swmxQosPortQueueSet},
    {SWMX_QOS_PID_FABRIC_SCHEDULER, swmxQosFabricSet},
    {SWMX_QOS_PID_FABRIC_WEIGHT, swmxQosFabricSet},
    {SWMX_QOS_PID_FABRIC_TC_MAP, swmxQosFabricSet},
};
constexpr routeT DELETE_ROUTES[] = {
    {SWMX_QOS_PID_POLICY, swmxQosPolicyRemove},         {SWMX_QOS_PID_TC, swmxQosTcRemove},
    {SWMX_QOS_PID_FG, swmxQosFgRemove},                 {SWMX_QOS_PID_CLASSIFIER, swmxQosClassifierRemove},
    {SWMX_QOS_PID_TRUNK_PORT, swmxQosTrunkPortRemove},
    {SWMX_QOS_PID_RED_CURVE, swmxQosRedCurveDelete},
};
constexpr routeT UPDATE_ROUTES[] = {{SWMX_QOS_PID_CLASSIFIER, swmxQosClassifierRefresh}};
constexpr routeT GET_ROUTES[] = {
    {SWMX_QOS_PID_DTC_COUNTERS, swmxQosCountersGet},
    {SWMX_QOS_PID_TC_COUNTERS, swmxQosCountersGet},
    {SWMX_QOS_PID_QUEUE_LENGTHS, swmxQosQueueLengthsGet},
    {SWMX_QOS_PID_FABRIC_SCHEDULER, swmxQosFabricQosGet},
};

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
    {GET_ROUTES, "swmxQosUpdate: unknown GET infoPt->parameter %x\r\n"},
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
