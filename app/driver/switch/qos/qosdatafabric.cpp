// The fabric entry points: forwarded unchanged to the fabric setters.
#include "qosdata.h"

int32_t qosFabricWeightSet(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t weight)
{
    return qosFabricWeightApply(ctx, port, queue, weight);
}

int32_t qosFabricSchedulerSet(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t scheduler)
{
    return qosFabricSchedulerApply(ctx, port, queue, scheduler);
}

int32_t qosFabricQueueMapSet(uint32_t ctx, const uint32_t *map8)
{
    return qosFabricQueueMapApply(ctx, map8);
}
