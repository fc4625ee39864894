// PENDING (RED drop profiles and a port's egress queue settings): each
// answers "not handled".
#include "swmxqosint.h"

int32_t swmxQosRedCurveAdd(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}

int32_t swmxQosRedCurveDelete(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}

int32_t swmxQosRedParamSet(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}

int32_t swmxQosPortRedSet(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}

int32_t swmxQosPortQueueSet(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}
