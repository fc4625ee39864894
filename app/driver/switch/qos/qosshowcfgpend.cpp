// PENDING (showcfg): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qoscmd.h"
#include "qosdata.h"
#include "qosshow.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int32_t qosFabricWeightApply(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t weight)
{
    return QOS_FAILED;
}

int32_t qosFabricSchedulerApply(uint32_t ctx, uint32_t port, uint32_t queue, uint32_t scheduler)
{
    return QOS_FAILED;
}

int32_t qosFabricQueueMapApply(uint32_t ctx, const uint32_t *map8)
{
    return QOS_FAILED;
}

void qosFabricDefaultsSet()
{}

int32_t qosCmdPortPolicySet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPortQueueSet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPortEgressQueueSet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

void qosPrintConfig(uint16_t handle, uint8_t pass)
{}

void qosPortGroupPrintConfig(uint32_t handle)
{}

void qosFabricPrintConfig(uint32_t handle)
{}
