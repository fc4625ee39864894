// The switch fabric's queue settings: which fabric queue each egress queue
// uses, and per fabric queue its scheduler and WRR weight. Each setter
// stores the value first and then sends it, so a refused send leaves the
// stored value changed; the defaults address every fabric port.
#include "qosdata.h"
#include "qosmsg.h"

namespace {

constexpr uint32_t FABRIC_PORTS = 5;
constexpr uint32_t FABRIC_QUEUES = 4;
constexpr uint32_t PID_FABRIC_WEIGHT = QOS_PID_FABRIC + 1;
constexpr uint32_t PID_FABRIC_QUEUE_MAP = QOS_PID_FABRIC + 2;
constexpr uint32_t DEFAULT_WEIGHT = 1;

// One setting of one fabric queue on one fabric port: the queue travels in
// the message's traffic class word.
int32_t queueSend_f(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t parameter, const uint32_t *value)
{
    return qosSwitchMessageSend(ctx, SWMX_QOS_SET, port, QOS_NOT_SET, queue, QOS_NOT_SET, QOS_NOT_SET,
                                QOS_NOT_SET, parameter, reinterpret_cast<uintptr_t>(value));
}

}  // namespace

int32_t qosFabricSchedulerApply(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t scheduler)
{
    if (queue >= FABRIC_QUEUES)
        return QOS_BAD_ARGUMENT;
    qosHwSettings_g.fabricScheduler[queue] = scheduler;
    return queueSend_f(ctx, port, queue, QOS_PID_FABRIC, &qosHwSettings_g.fabricScheduler[queue]);
}

int32_t qosFabricWeightApply(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t weight)
{
    if (queue >= FABRIC_QUEUES)
        return QOS_BAD_ARGUMENT;
    qosHwSettings_g.fabricWeight[queue] = weight;
    return queueSend_f(ctx, port, queue, PID_FABRIC_WEIGHT, &qosHwSettings_g.fabricWeight[queue]);
}

int32_t qosFabricQueueMapApply(uint32_t ctx, const uint32_t *map8)
{
    if (map8 == nullptr)
        return QOS_BAD_ARGUMENT;
    for (uint32_t q = 0; q < QOS_QUEUES; ++q)
        qosHwSettings_g.fabricQueueMap[q] = map8[q];
    return qosSwitchMessageSend(ctx, SWMX_QOS_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                QOS_NOT_SET, QOS_NOT_SET, PID_FABRIC_QUEUE_MAP,
                                reinterpret_cast<uintptr_t>(qosHwSettings_g.fabricQueueMap));
}

void qosFabricDefaultsSet()
{
    uint32_t map[QOS_QUEUES];
    for (uint32_t q = 0; q < QOS_QUEUES; ++q)
        map[q] = q / 2;
    if (qosFabricQueueMapApply(0, map) < 0)
        return;
    for (uint32_t port = 0; port < FABRIC_PORTS; ++port)
        for (uint32_t queue = 0; queue < FABRIC_QUEUES; ++queue)
            if (qosFabricSchedulerApply(0, port, queue, 0) < 0)
                return;
    for (uint32_t port = 0; port < FABRIC_PORTS; ++port)
        for (uint32_t queue = 0; queue < FABRIC_QUEUES; ++queue)
            if (qosFabricWeightApply(0, port, queue, DEFAULT_WEIGHT) < 0)
                return;
}
