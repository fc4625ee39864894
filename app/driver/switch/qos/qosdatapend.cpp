// PENDING (data): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qosdata.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int32_t qosRedCurveParamsSet(uint32_t ctx, qosRedCurveT *curve, const qosRedCurveParamsT *params)
{
    return QOS_FAILED;
}

int32_t qosRedCurveSetByNumber(uint32_t ctx, const qosRedCurveParamsT *params)
{
    return QOS_FAILED;
}

int32_t qosRedCurveCreateWithParams(uint32_t ctx, const qosRedCurveParamsT *params)
{
    return QOS_FAILED;
}

uint32_t qosRedCurveExists(uint32_t number)
{
    return 0;
}

int32_t qosRedCurveDestroyByNumber(uint32_t ctx, uint32_t number)
{
    return QOS_FAILED;
}

int32_t qosRedSpeedDefaultsDestroy(uint32_t ctx)
{
    return QOS_FAILED;
}

int32_t qosRedCurvesDestroyAll(uint32_t ctx)
{
    return QOS_FAILED;
}

uint32_t qosRedSpeedDefaultFind(uint32_t number, uint32_t *index)
{
    return 0;
}

int32_t qosFabricWeightSet(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t weight)
{
    return QOS_FAILED;
}

int32_t qosFabricSchedulerSet(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t scheduler)
{
    return QOS_FAILED;
}

int32_t qosFabricQueueMapSet(uint32_t ctx, const uint32_t *map8)
{
    return QOS_FAILED;
}
