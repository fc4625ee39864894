// Links of the QoS object model: a flow group belongs to at most one
// traffic class and a traffic class to at most one policy; a link made is
// activated on the ports at once and undone when that fails. Also the
// ports' link records and the membership queries.
#include "qosact.h"
#include "qosmsg.h"
#include "qosobjint.h"

namespace {

bool hasMinBandwidth_f(const qosTrafficClassT *trafficClass)
{
    return !qosUnset(trafficClass->p.minBandwidth);
}

}  // namespace

int32_t qosFlowGroupTrafficClassLink(uint32_t ctx, uint32_t flowGroupKey, uint32_t trafficClassKey)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Linking FG %u to TC %u", qosNumber(flowGroupKey),
             qosNumber(trafficClassKey));
    qosFlowGroupT *flowGroup = qosFlowGroupFind(flowGroupKey);
    qosTrafficClassT *trafficClass = qosTrafficClassFind(trafficClassKey);
    if (flowGroup == nullptr || trafficClass == nullptr)
        return QOS_FAILED;
    if (flowGroup->trafficClass == trafficClassKey) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:FG is currently assigned to TC %u", qosNumber(trafficClassKey));
        return 0;
    }
    if (!qosUnset(flowGroup->trafficClass))
        return QOS_FAILED;
    utlListAddTail(trafficClass->flowGroups, flowGroupKey);
    flowGroup->trafficClass = trafficClassKey;
    const int32_t result = qosFlowGroupActivate(ctx, flowGroupKey, QOS_NOT_SET);
    if (result != 0) {
        flowGroup->trafficClass = QOS_NOT_SET;
        qosListRemove(trafficClass->flowGroups, flowGroupKey);
    }
    return result;
}

uint32_t qosFlowGroupTrafficClassUnlink(uint32_t flowGroupKey, uint32_t trafficClassKey)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Unlinking FG %u from TC %u", qosNumber(flowGroupKey),
             qosNumber(trafficClassKey));
    qosFlowGroupT *flowGroup = qosFlowGroupFind(flowGroupKey);
    qosTrafficClassT *trafficClass = qosTrafficClassFind(trafficClassKey);
    if (flowGroup == nullptr || trafficClass == nullptr)
        return 0;
    qosListRemove(trafficClass->flowGroups, flowGroupKey);
    if (flowGroup->trafficClass == trafficClassKey)
        flowGroup->trafficClass = QOS_NOT_SET;
    return 1;
}

// The policy's total counts the minimum bandwidth of every linked class
// that has one (neither "not set" nor "none").
int32_t qosTrafficClassPolicyLink(uint32_t ctx, uint32_t trafficClassKey, uint32_t policyKey)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Linking TC %u to Policy %u", qosNumber(trafficClassKey),
             qosNumber(policyKey));
    qosTrafficClassT *trafficClass = qosTrafficClassFind(trafficClassKey);
    qosPolicyT *policy = qosPolicyFind(policyKey);
    if (trafficClass == nullptr || policy == nullptr)
        return QOS_FAILED;
    if (trafficClass->policy == policyKey) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:TC is currently assigned to policy %u", qosNumber(policyKey));
        return 0;
    }
    if (!qosUnset(trafficClass->policy))
        return QOS_FAILED;
    utlListAddTail(policy->trafficClasses, trafficClassKey);
    trafficClass->policy = policyKey;
    if (hasMinBandwidth_f(trafficClass))
        policy->totalTcBandwidth += trafficClass->p.minBandwidth;
    const int32_t result = qosTrafficClassActivate(ctx, trafficClassKey, QOS_NOT_SET);
    if (result != 0) {
        if (hasMinBandwidth_f(trafficClass))
            policy->totalTcBandwidth -= trafficClass->p.minBandwidth;
        trafficClass->policy = QOS_NOT_SET;
        qosListRemove(policy->trafficClasses, trafficClassKey);
    }
    return result;
}

uint32_t qosTrafficClassPolicyUnlink(uint32_t trafficClassKey, uint32_t policyKey)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Unlinking TC %u From Policy %u", qosNumber(trafficClassKey),
             qosNumber(policyKey));
    qosTrafficClassT *trafficClass = qosTrafficClassFind(trafficClassKey);
    qosPolicyT *policy = qosPolicyFind(policyKey);
    if (trafficClass == nullptr || policy == nullptr)
        return 0;
    const bool wasMember = qosListRemove(policy->trafficClasses, trafficClassKey) != 0;
    if (trafficClass->policy == policyKey)
        trafficClass->policy = QOS_NOT_SET;
    if (wasMember && hasMinBandwidth_f(trafficClass))
        policy->totalTcBandwidth -= trafficClass->p.minBandwidth;
    return 1;
}

int32_t qosPolicyTrafficClassAdd(uint32_t ctx, uint32_t policy, uint32_t trafficClass)
{
    return qosTrafficClassPolicyLink(ctx, qosKey(trafficClass), qosKey(policy)) == 0 ? 0 : QOS_FAILED;
}

// A class of another policy is left as it is.
int32_t qosPolicyTrafficClassRemove(uint32_t ctx, uint32_t policy, uint32_t trafficClass)
{
    const qosTrafficClassT *record = qosTrafficClassFind(qosKey(trafficClass));
    if (qosPolicyFind(qosKey(policy)) == nullptr || record == nullptr)
        return QOS_FAILED;
    if (record->policy == qosKey(policy))
        qosTrafficClassDeactivate(ctx, qosKey(trafficClass));
    qosTrafficClassPolicyUnlink(qosKey(trafficClass), qosKey(policy));
    return 0;
}

int32_t qosPolicyTrafficClassesRemoveAll(uint32_t ctx, uint32_t policy)
{
    qosPolicyT *record = qosPolicyFind(qosKey(policy));
    if (record == nullptr)
        return QOS_FAILED;
    for (uint32_t key = qosListLast(record->trafficClasses); key != 0; key = qosListLast(record->trafficClasses)) {
        if (qosPolicyTrafficClassRemove(ctx, policy, qosNumber(key)) != 0)
            qosListRemove(record->trafficClasses, key);
    }
    return 0;
}

int32_t qosTrafficClassFlowGroupAdd(uint32_t ctx, uint32_t trafficClass, uint32_t flowGroup)
{
    const uint32_t trafficClassKey = qosKey(trafficClass);
    const uint32_t flowGroupKey = qosKey(flowGroup);
    if (qosFlowGroupTrafficClassLink(ctx, flowGroupKey, trafficClassKey) == 0)
        return 0;
    const qosFlowGroupT *record = qosFlowGroupFind(flowGroupKey);
    if (record != nullptr && record->trafficClass == trafficClassKey) {
        qosFlowGroupDeactivate(ctx, flowGroupKey);
        qosFlowGroupTrafficClassUnlink(flowGroupKey, trafficClassKey);
    }
    return QOS_FAILED;
}

// A flow group of another traffic class is left as it is.
int32_t qosTrafficClassFlowGroupRemove(uint32_t ctx, uint32_t trafficClass, uint32_t flowGroup)
{
    const qosFlowGroupT *record = qosFlowGroupFind(qosKey(flowGroup));
    if (qosTrafficClassFind(qosKey(trafficClass)) == nullptr || record == nullptr)
        return QOS_FAILED;
    if (record->trafficClass == qosKey(trafficClass))
        qosFlowGroupDeactivate(ctx, qosKey(flowGroup));
    qosFlowGroupTrafficClassUnlink(qosKey(flowGroup), qosKey(trafficClass));
    return 0;
}

int32_t qosTrafficClassFlowGroupsRemoveAll(uint32_t ctx, uint32_t trafficClass)
{
    qosTrafficClassT *record = qosTrafficClassFind(qosKey(trafficClass));
    if (record == nullptr)
        return QOS_FAILED;
    for (uint32_t key = qosListLast(record->flowGroups); key != 0; key = qosListLast(record->flowGroups)) {
        if (qosTrafficClassFlowGroupRemove(ctx, trafficClass, qosNumber(key)) != 0)
            qosListRemove(record->flowGroups, key);
    }
    return 0;
}

qosPortLinkT *qosPortLinkAdd(uint32_t portKey, qosPolicyT *policy, uint32_t tgid, uint32_t portGroupKey)
{
    if (policy == nullptr || qosPortLinkList_f == nullptr)
        return nullptr;
    auto *link = static_cast<qosPortLinkT *>(utlFreeListGetZeroed(&qosPortLinkRecords_f));
    if (link == nullptr)
        return nullptr;
    *link = qosPortLinkT{portKey | QOS_KEY_BIT, policy->p.number, 0, tgid, portGroupKey};
    utlListAddTail(qosPortLinkList_f, reinterpret_cast<uintptr_t>(link));
    utlListAddTail(policy->ports, link->port);
    return link;
}

uint32_t qosPortPolicyUnlink(uint32_t portKey)
{
    qosPortLinkT *link = qosPortLinkFind(portKey | QOS_KEY_BIT);
    if (link == nullptr)
        return 0;
    qosPolicyT *policy = qosPolicyFind(link->policy);
    qosRecordUnlist(qosPortLinkList_f, link);
    if (policy != nullptr)
        qosListRemove(policy->ports, link->port);
    utlFreeListPut(&qosPortLinkRecords_f, link);
    return policy != nullptr ? 1 : 0;
}

qosRedCurveT *qosFlowGroupRedGet(const qosFlowGroupT *flowGroup)
{
    return flowGroup == nullptr || qosUnset(flowGroup->p.redId) ? nullptr : qosRedCurveFind(flowGroup->p.redId);
}

qosRedCurveT *qosTrafficClassRedGet(const qosTrafficClassT *trafficClass)
{
    return trafficClass == nullptr || qosUnset(trafficClass->p.redId) ? nullptr
                                                                     : qosRedCurveFind(trafficClass->p.redId);
}

uint32_t qosTrafficClassPolicyGet(uint32_t trafficClass, uint32_t *policy)
{
    for (const qosPolicyT *record = qosPolicyGetFirst(); record != nullptr; record = qosPolicyGetNext(record)) {
        if (qosListHas(record->trafficClasses, qosKey(trafficClass)) != 0) {
            if (policy != nullptr)
                *policy = qosNumber(record->p.number);
            return 1;
        }
    }
    return 0;
}

uint32_t qosFlowGroupTrafficClassGet(uint32_t flowGroup, uint32_t *trafficClass)
{
    for (const qosTrafficClassT *record = qosTrafficClassGetFirst(); record != nullptr;
         record = qosTrafficClassGetNext(record)) {
        if (qosListHas(record->flowGroups, qosKey(flowGroup)) != 0) {
            if (trafficClass != nullptr)
                *trafficClass = qosNumber(record->p.number);
            return 1;
        }
    }
    return 0;
}

uint32_t qosPolicyHasTrafficClass(uint32_t policy, uint32_t trafficClass)
{
    const qosPolicyT *record = qosPolicyFind(qosKey(policy));
    return record != nullptr ? qosListHas(record->trafficClasses, qosKey(trafficClass)) : 0;
}

uint32_t qosTrafficClassHasFlowGroup(uint32_t trafficClass, uint32_t flowGroup)
{
    const qosTrafficClassT *record = qosTrafficClassFind(qosKey(trafficClass));
    return record != nullptr ? qosListHas(record->flowGroups, qosKey(flowGroup)) : 0;
}

uint32_t qosFlowGroupClassifierIsMember(uint32_t flowGroup, uint32_t classifier)
{
    const qosFlowGroupT *record = qosFlowGroupFind(qosKey(flowGroup));
    return record != nullptr ? qosListHas(record->classifiers, classifier) : 0;
}
