// Whether an object is active, and its position: an object is active while
// its chain up to a policy with at least one port is whole. Positions are
// counted from the newest entry; -3 means not active.
#include "qosact.h"
#include "qosactint.h"
#include "utllist.h"

qosPolicyT *qosActAppliedPolicy(uint32_t policyKey)
{
    qosPolicyT *policy = qosPolicyFind(policyKey);
    if (policy == nullptr || utlListCountGet(policy->ports) == 0)
        return nullptr;
    return policy;
}

qosPolicyT *qosActFlowGroupPolicy(const qosFlowGroupT *flowGroup, qosTrafficClassT **trafficClass)
{
    *trafficClass = qosTrafficClassFind(flowGroup->trafficClass);
    if (*trafficClass == nullptr)
        return nullptr;
    return qosActAppliedPolicy((*trafficClass)->policy);
}

uint32_t qosPolicyActiveIndex(uint32_t policyKey)
{
    uint32_t index = 0;
    for (const qosPolicyT *policy = qosPolicyGetLast(); policy != nullptr; policy = qosPolicyGetPrev(policy), ++index)
        if (policy->p.number == (policyKey | QOS_KEY_BIT))
            return utlListCountGet(policy->ports) != 0 ? index : QOS_NOT_SET;
    return QOS_NOT_SET;
}

uint32_t qosTrafficClassActiveIndex(uint32_t trafficClassKey)
{
    const qosTrafficClassT *trafficClass = qosTrafficClassFind(trafficClassKey);
    if (trafficClass == nullptr)
        return QOS_NOT_SET;
    const qosPolicyT *policy = qosActAppliedPolicy(trafficClass->policy);
    if (policy == nullptr)
        return QOS_NOT_SET;
    return qosListPositionFromLast(policy->trafficClasses, trafficClassKey | QOS_KEY_BIT);
}

uint32_t qosFlowGroupActiveIndex(uint32_t flowGroupKey)
{
    const qosFlowGroupT *flowGroup = qosFlowGroupFind(flowGroupKey);
    if (flowGroup == nullptr)
        return QOS_NOT_SET;
    qosTrafficClassT *trafficClass = nullptr;
    if (qosActFlowGroupPolicy(flowGroup, &trafficClass) == nullptr)
        return QOS_NOT_SET;
    return qosListPositionFromLast(trafficClass->flowGroups, flowGroupKey | QOS_KEY_BIT);
}

uint32_t qosFlowGroupClassifierIndex(uint32_t flowGroupKey, uint32_t classifier)
{
    const qosFlowGroupT *flowGroup = qosFlowGroupFind(flowGroupKey);
    qosTrafficClassT *trafficClass = nullptr;
    if (flowGroup == nullptr || qosActFlowGroupPolicy(flowGroup, &trafficClass) == nullptr)
        return QOS_NOT_SET;
    return qosListPositionFromLast(flowGroup->classifiers, classifier);
}
