// PENDING (objshow): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qosshow.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int32_t qosRedListShow(uint32_t handle)
{
    return QOS_FAILED;
}

int32_t qosRedShow(uint32_t handle, const uint32_t *queueList, uint32_t number)
{
    return QOS_FAILED;
}

int32_t qosRedShowAll(uint32_t handle, const uint32_t *queueList)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupListShow(uint32_t handle)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupShow(uint32_t handle, uint32_t number)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupShowAll(uint32_t handle)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassListShow(uint32_t handle)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassShow(uint32_t handle, uint32_t number)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassShowAll(uint32_t handle)
{
    return QOS_FAILED;
}

int32_t qosPolicyListShow(uint32_t handle)
{
    return QOS_FAILED;
}

int32_t qosPolicyShow(uint32_t handle, uint32_t number)
{
    return QOS_FAILED;
}

int32_t qosPolicyShowAll(uint32_t handle)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassCountersShow(uint32_t handle, uint32_t number, absPortNumT port)
{
    return QOS_FAILED;
}

int32_t qosPortCountersShow(uint32_t handle, absPortNumT port)
{
    return QOS_FAILED;
}

int32_t qosPolicyCountersShow(uint32_t handle, absPortNumT port)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassCountersReset(uint32_t handle, uint32_t number, absPortNumT port)
{
    return QOS_FAILED;
}

int32_t qosPortTcCountersReset(uint32_t handle, absPortNumT port)
{
    return QOS_FAILED;
}

int32_t qosPolicyCountersReset(uint32_t handle, absPortNumT port)
{
    return QOS_FAILED;
}
