// PENDING (act): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qosact.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

uint32_t qosPolicyActiveIndex(uint32_t policyKey)
{
    return 0;
}

uint32_t qosTrafficClassActiveIndex(uint32_t trafficClassKey)
{
    return 0;
}

uint32_t qosFlowGroupActiveIndex(uint32_t flowGroupKey)
{
    return 0;
}

uint32_t qosFlowGroupClassifierIndex(uint32_t flowGroupKey, uint32_t classifier)
{
    return 0;
}

int32_t qosPolicyActivate(uint32_t ctx, uint32_t policyKey, uint32_t portKey)
{
    return QOS_FAILED;
}

int32_t qosPolicyDeactivate(uint32_t ctx, uint32_t policyKey, uint32_t portKey)
{
    return QOS_FAILED;
}

int32_t qosPolicyUpdate(uint32_t ctx, uint32_t policyKey, uint32_t parameter, uintptr_t value)
{
    return QOS_FAILED;
}

int32_t qosPolicyPortUpdate(uint32_t ctx, uint32_t portKey, uint32_t policyKey, uint32_t parameter, uintptr_t value)
{
    return QOS_FAILED;
}

int32_t qosPolicyPortQuery(uint32_t ctx, uint32_t portKey, uint32_t policyKey, uint32_t parameter, uintptr_t value)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassActivate(uint32_t ctx, uint32_t trafficClassKey, uint32_t portKey)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassDeactivate(uint32_t ctx, uint32_t trafficClassKey)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassUpdate(uint32_t ctx, uint32_t trafficClassKey, uint32_t parameter, uintptr_t value)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassPortUpdate(uint32_t ctx, uint32_t portKey, uint32_t trafficClassKey, uint32_t parameter, uintptr_t value)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassPortQuery(uint32_t ctx, uint32_t portKey, uint32_t trafficClassKey, uint32_t parameter, uintptr_t value)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupActivate(uint32_t ctx, uint32_t flowGroupKey, uint32_t portKey)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupDeactivate(uint32_t ctx, uint32_t flowGroupKey)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupUpdate(uint32_t ctx, uint32_t flowGroupKey, uint32_t parameter, uintptr_t value)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupPortUpdate(uint32_t ctx, uint32_t portKey, uint32_t flowGroupKey, uint32_t parameter, uintptr_t value)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupClassifierActivate(uint32_t ctx, uint32_t flowGroupKey, uint32_t classifier, uint32_t portKey)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupClassifierDeactivate(uint32_t ctx, uint32_t flowGroupKey, uint32_t classifier)
{
    return QOS_FAILED;
}

int32_t qosClassifierRefresh(uint32_t ctx, uint32_t classifier)
{
    return QOS_FAILED;
}

uint32_t qosClassifierChanged(uint32_t classifier, const classRuleT *previous, uint32_t handle)
{
    return 0;
}

uint32_t qosPolicyBandwidthCheck(uint32_t policyKey, uint32_t requested)
{
    return 0;
}
