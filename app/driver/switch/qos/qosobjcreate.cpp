// Creating QoS objects with the defaults of a new record, setting their
// parameters by number, asking whether they exist, and the port group
// records.
#include <cstring>

#include "qosdata.h"
#include "qosmsg.h"
#include "qosobjint.h"

namespace {

constexpr qosActionT ACTION_UNSET{0, QOS_NOT_SET, QOS_NOT_SET};
constexpr qosStormT STORM_UNSET{0, 1, QOS_NONE, QOS_NONE, QOS_NONE};

// Every parameter word -3 (the description empty), the key given.
template <typename paramsT>
void paramsFresh_f(paramsT *p, uint32_t key)
{
    auto *words = reinterpret_cast<uint32_t *>(p);
    for (size_t at = 0; at < sizeof(paramsT) / sizeof(uint32_t); ++at)
        words[at] = QOS_NOT_SET;
    p->number = key;
    std::memset(p->description, 0, sizeof(p->description));
}

template <typename recordT>
recordT *recordTake_f(utlFreeListT *store, utlListT list)
{
    if (list == nullptr)
        return nullptr;
    auto *record = static_cast<recordT *>(utlFreeListGetZeroed(store));
    if (record != nullptr)
        utlListAddTail(list, reinterpret_cast<uintptr_t>(record));
    return record;
}

qosPolicyT *policyNew_f(uint32_t number)
{
    auto *policy = recordTake_f<qosPolicyT>(&qosPolicyRecords_f, qosPolicyList_f);
    if (policy == nullptr)
        return nullptr;
    policy->trafficClasses = qosItemListCreate();
    policy->inboundInterfaces = qosItemListCreate();
    policy->outboundInterfaces = qosItemListCreate();
    policy->ports = qosItemListCreate();
    policy->totalTcBandwidth = 0;
    paramsFresh_f(&policy->p, qosKey(number));
    policy->p.dtcAction = ACTION_UNSET;
    policy->p.dtcStorm = STORM_UNSET;
    return policy;
}

qosTrafficClassT *trafficClassNew_f(uint32_t number)
{
    auto *trafficClass = recordTake_f<qosTrafficClassT>(&qosTrafficClassRecords_f, qosTrafficClassList_f);
    if (trafficClass == nullptr)
        return nullptr;
    trafficClass->flowGroups = qosItemListCreate();
    trafficClass->policy = QOS_NOT_SET;
    paramsFresh_f(&trafficClass->p, qosKey(number));
    trafficClass->p.action = ACTION_UNSET;
    trafficClass->p.storm = STORM_UNSET;
    return trafficClass;
}

qosFlowGroupT *flowGroupNew_f(uint32_t number)
{
    auto *flowGroup = recordTake_f<qosFlowGroupT>(&qosFlowGroupRecords_f, qosFlowGroupList_f);
    if (flowGroup == nullptr)
        return nullptr;
    flowGroup->classifiers = qosItemListCreate();
    flowGroup->trafficClass = QOS_NOT_SET;
    paramsFresh_f(&flowGroup->p, qosKey(number));
    flowGroup->p.action = qosActionT{QOS_ACTION_NONE, QOS_NOT_SET, QOS_NOT_SET};
    return flowGroup;
}

uint32_t exists_f(bool found, const char *yes, const char *no, uint32_t number)
{
    qosTrace(QOS_DEBUG_TRACE, found ? yes : no, number);
    return found ? 1 : 0;
}

}  // namespace

// A policy or traffic class whose parameters the setter refuses is taken
// away again, so that a failed create leaves no object behind.
int32_t qosPolicyCreate(uint32_t ctx, const qosPolicyParamsT *params)
{
    if (params == nullptr)
        return QOS_BAD_ARGUMENT;
    qosPolicyT *policy = policyNew_f(params->number);
    if (policy == nullptr)
        return QOS_FAILED;
    const int32_t result = qosPolicyParamsSet(ctx, policy, params);
    if (result < 0)
        qosPolicyDelete(0, policy);
    return result;
}

int32_t qosTrafficClassCreate(uint32_t ctx, const qosTrafficClassParamsT *params)
{
    if (params == nullptr)
        return QOS_BAD_ARGUMENT;
    qosTrafficClassT *trafficClass = trafficClassNew_f(params->number);
    if (trafficClass == nullptr)
        return QOS_FAILED;
    const int32_t result = qosTrafficClassParamsSet(ctx, trafficClass, params);
    if (result < 0)
        qosTrafficClassDelete(0, trafficClass);
    return result;
}

// A flow group stays whatever its setter answers; without parameters it
// keeps the defaults. The number comes from the parameters; none makes 0.
int32_t qosFlowGroupCreate(uint32_t, const qosFlowGroupParamsT *params)
{
    qosFlowGroupT *flowGroup = flowGroupNew_f(params != nullptr ? params->number : 0);
    if (flowGroup == nullptr)
        return QOS_FAILED;
    if (params != nullptr)
        qosFlowGroupParamsSet(0, flowGroup, params);
    return 0;
}

int32_t qosPolicySet(uint32_t ctx, const qosPolicyParamsT *params)
{
    qosPolicyT *policy = params != nullptr ? qosPolicyFind(qosKey(params->number)) : nullptr;
    return policy == nullptr ? QOS_FAILED : qosPolicyParamsSet(ctx, policy, params);
}

int32_t qosTrafficClassSet(uint32_t ctx, const qosTrafficClassParamsT *params)
{
    qosTrafficClassT *trafficClass = params != nullptr ? qosTrafficClassFind(qosKey(params->number)) : nullptr;
    return trafficClass == nullptr ? QOS_FAILED : qosTrafficClassParamsSet(ctx, trafficClass, params);
}

int32_t qosFlowGroupSet(uint32_t ctx, const qosFlowGroupParamsT *params)
{
    qosFlowGroupT *flowGroup = params != nullptr ? qosFlowGroupFind(qosKey(params->number)) : nullptr;
    return flowGroup == nullptr ? QOS_FAILED : qosFlowGroupParamsSet(ctx, flowGroup, params);
}

uint32_t qosPolicyExists(uint32_t number)
{
    return exists_f(qosPolicyFind(qosKey(number)) != nullptr, "\r\nQOS  INFO:Policy %u Exists",
                    "\r\nQOS  INFO:Policy %u Does not Exist", number);
}

uint32_t qosTrafficClassExists(uint32_t number)
{
    return exists_f(qosTrafficClassFind(qosKey(number)) != nullptr, "\r\nQOS  INFO:TC %u Exists",
                    "\r\nQOS  INFO:TC %u Does not Exist", number);
}

uint32_t qosFlowGroupExists(uint32_t number)
{
    return exists_f(qosFlowGroupFind(qosKey(number)) != nullptr, "\r\nQOS  INFO:FlowGroup %u Exists",
                    "\r\nQOS  INFO:FlowGroup %u Does not Exist", number);
}

qosPortGroupT *qosPortGroupCreate()
{
    auto *group = recordTake_f<qosPortGroupT>(&qosPortGroupRecords_f, qosPortGroupList_f);
    if (group == nullptr)
        return nullptr;
    group->number = QOS_NOT_SET;
    group->policy = QOS_NOT_SET;
    switchPortMapClear(&group->portMap);
    return group;
}

int32_t qosPortGroupDestroy(uint32_t key)
{
    qosPortGroupT *group = qosPortGroupListFind(key);
    if (group == nullptr)
        return QOS_NO_SUCH_GROUP;
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&group->portMap, &cursor) == 0) {
        if (switchPortGet(cursor) != nullptr)
            switchPortSetPortGroup(cursor, 0);
    }
    qosRecordUnlist(qosPortGroupList_f, group);
    utlFreeListPut(&qosPortGroupRecords_f, group);
    return 0;
}
