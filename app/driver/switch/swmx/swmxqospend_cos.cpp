// PENDING (class-of-service maps, fabric QoS, counter reads and resets,
// queue state reads): each answers "not handled".
#include "swmxqosint.h"

int32_t swmxQosCountersGet(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}

int32_t swmxQosQueueLengthsGet(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}

int32_t swmxQosFabricQosGet(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}

int32_t swmxQosCountersClear(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}

int32_t swmxQosCosMapSet(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}

int32_t swmxQosFabricSet(swmxQosCtxT *)
{
    return SWMX_QOS_NOT_HANDLED;
}
