// Destroying policies, traffic classes and flow groups: each is taken off
// the ports first, then its links go, newest first, and its record is
// given back. Children survive, unlinked.
#include <initializer_list>

#include "class.h"
#include "qosact.h"
#include "qosmsg.h"
#include "qosobjint.h"

namespace {

void listsDrain_f(std::initializer_list<utlListT> lists)
{
    for (utlListT list : lists)
        qosListDrain(list);
}

}  // namespace

int32_t qosFlowGroupDelete(uint32_t ctx, qosFlowGroupT *flowGroup)
{
    if (flowGroup == nullptr)
        return QOS_FAILED;
    const uint32_t key = flowGroup->p.number;
    qosFlowGroupDeactivate(ctx, key);
    if (!qosUnset(flowGroup->trafficClass))
        qosFlowGroupTrafficClassUnlink(key, flowGroup->trafficClass);
    for (uint32_t classifier = qosListLast(flowGroup->classifiers); classifier != 0;
         classifier = qosListLast(flowGroup->classifiers)) {
        qosListRemove(flowGroup->classifiers, classifier);
        classRuleUserRemove(QOS_MODULE_ID, classifier);
    }
    qosListDrain(flowGroup->classifiers);
    if (!qosUnset(flowGroup->p.redId))
        qosRedFlowGroupUnlink(flowGroup->p.redId, key);
    qosRecordUnlist(qosFlowGroupList_f, flowGroup);
    utlFreeListPut(&qosFlowGroupRecords_f, flowGroup);
    return 0;
}

int32_t qosTrafficClassDelete(uint32_t ctx, qosTrafficClassT *trafficClass)
{
    if (trafficClass == nullptr)
        return QOS_FAILED;
    const uint32_t key = trafficClass->p.number;
    qosTrafficClassDeactivate(ctx, key);
    for (uint32_t flowGroup = qosListLast(trafficClass->flowGroups); flowGroup != 0;
         flowGroup = qosListLast(trafficClass->flowGroups)) {
        if (qosFlowGroupTrafficClassUnlink(flowGroup, key) == 0)
            qosListRemove(trafficClass->flowGroups, flowGroup);
    }
    if (!qosUnset(trafficClass->policy))
        qosTrafficClassPolicyUnlink(key, trafficClass->policy);
    if (!qosUnset(trafficClass->p.redId))
        qosRedTrafficClassUnlink(trafficClass->p.redId, key);
    qosListDrain(trafficClass->flowGroups);
    qosRecordUnlist(qosTrafficClassList_f, trafficClass);
    utlFreeListPut(&qosTrafficClassRecords_f, trafficClass);
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:TC %u Destroyed", qosNumber(key));
    return 0;
}

int32_t qosPolicyDelete(uint32_t ctx, qosPolicyT *policy)
{
    if (policy == nullptr)
        return QOS_FAILED;
    const uint32_t key = policy->p.number;
    qosPolicyDeactivate(ctx, key, QOS_NOT_SET);
    for (uint32_t trafficClass = qosListLast(policy->trafficClasses); trafficClass != 0;
         trafficClass = qosListLast(policy->trafficClasses)) {
        if (qosTrafficClassPolicyUnlink(trafficClass, key) == 0)
            qosListRemove(policy->trafficClasses, trafficClass);
    }
    for (uint32_t port = qosListLast(policy->ports); port != 0; port = qosListLast(policy->ports)) {
        if (qosPortPolicyUnlink(port) == 0)
            qosListRemove(policy->ports, port);
    }
    listsDrain_f({policy->trafficClasses, policy->inboundInterfaces, policy->outboundInterfaces, policy->ports});
    // A port group that shared the policy keeps its ports and has none.
    for (qosPortGroupT *group = qosPortGroupFirst(); group != nullptr; group = qosPortGroupNext(group))
        if (group->policy == key)
            group->policy = QOS_NOT_SET;
    qosRecordUnlist(qosPolicyList_f, policy);
    utlFreeListPut(&qosPolicyRecords_f, policy);
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Policy %u Destroyed", qosNumber(key));
    return 0;
}

int32_t qosPolicyDestroy(uint32_t ctx, uint32_t number)
{
    qosPolicyT *policy = qosPolicyFind(qosKey(number));
    return policy == nullptr ? QOS_FAILED : qosPolicyDelete(ctx, policy);
}

int32_t qosTrafficClassDestroy(uint32_t ctx, uint32_t number)
{
    qosTrafficClassT *trafficClass = qosTrafficClassFind(qosKey(number));
    return trafficClass == nullptr ? QOS_FAILED : qosTrafficClassDelete(ctx, trafficClass);
}

int32_t qosFlowGroupDestroy(uint32_t ctx, uint32_t number)
{
    qosFlowGroupT *flowGroup = qosFlowGroupFind(qosKey(number));
    return flowGroup == nullptr ? QOS_FAILED : qosFlowGroupDelete(ctx, flowGroup);
}

void qosPolicyDestroyAll()
{
    while (qosPolicyT *policy = qosPolicyGetLast())
        qosPolicyDelete(0, policy);
}

void qosTrafficClassDestroyAll()
{
    while (qosTrafficClassT *trafficClass = qosTrafficClassGetLast())
        qosTrafficClassDelete(0, trafficClass);
}

void qosFlowGroupDestroyAll()
{
    while (qosFlowGroupT *flowGroup = qosFlowGroupGetLast())
        qosFlowGroupDelete(0, flowGroup);
}
