// RED curves: their records with the operator template, their links to
// flow groups and traffic classes (each uses at most one curve), and
// their removal, which a port's queue settings can hold up.
#include <initializer_list>

#include "qosmsg.h"
#include "qosobjint.h"

namespace {

utlListT flowGroupsOf_f(qosRedCurveT *curve)
{
    return curve->flowGroups;
}
utlListT trafficClassesOf_f(qosRedCurveT *curve)
{
    return curve->trafficClasses;
}

uint32_t unlink_f(uint32_t redKey, uint32_t objectKey, uint32_t *redId, utlListT (*listOf)(qosRedCurveT *))
{
    qosRedCurveT *curve = qosRedCurveFind(redKey);
    if (curve == nullptr || redId == nullptr)
        return 0;
    *redId = QOS_NONE;
    qosListRemove(listOf(curve), objectKey);
    return 1;
}

uint32_t *flowGroupRedOf_f(uint32_t key)
{
    qosFlowGroupT *flowGroup = qosFlowGroupFind(key);
    return flowGroup != nullptr ? &flowGroup->p.redId : nullptr;
}
uint32_t *trafficClassRedOf_f(uint32_t key)
{
    qosTrafficClassT *trafficClass = qosTrafficClassFind(key);
    return trafficClass != nullptr ? &trafficClass->p.redId : nullptr;
}

// Every object on the curve's list loses the curve; 0 when one was gone.
int32_t usersUnlink_f(qosRedCurveT *curve, utlListT list, uint32_t *(*redOf)(uint32_t))
{
    int32_t result = 0;
    for (uint32_t key = qosListLast(list); key != 0; key = qosListLast(list)) {
        qosListRemove(list, key);
        uint32_t *redId = redOf(key);
        if (redId == nullptr) {
            result = QOS_FAILED;
            continue;
        }
        if (*redId == curve->p.number)
            *redId = QOS_NONE;
    }
    return result;
}

bool usedByPort_f(const qosRedCurveT *curve)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (qosListHas(curve->ports, qosKey(port)) != 0)
            return true;
    }
    return false;
}

void curveFree_f(qosRedCurveT *curve)
{
    for (utlListT list : {curve->trafficClasses, curve->flowGroups, curve->ports, curve->tailDropPorts})
        qosListDrain(list);
    qosRecordUnlist(qosRedCurveList_f, curve);
    utlFreeListPut(&qosRedCurveRecords_f, curve);
}

}  // namespace

uint32_t qosRedFlowGroupUnlink(uint32_t redKey, uint32_t flowGroupKey)
{
    return unlink_f(redKey, flowGroupKey, flowGroupRedOf_f(flowGroupKey), flowGroupsOf_f);
}

uint32_t qosRedTrafficClassUnlink(uint32_t redKey, uint32_t trafficClassKey)
{
    return unlink_f(redKey, trafficClassKey, trafficClassRedOf_f(trafficClassKey), trafficClassesOf_f);
}

int32_t qosRedFlowGroupLink(uint32_t redKey, uint32_t flowGroupKey)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Linking RED %u to FG %u", qosNumber(redKey), qosNumber(flowGroupKey));
    qosRedCurveT *curve = qosRedCurveFind(redKey);
    qosFlowGroupT *flowGroup = qosFlowGroupFind(flowGroupKey);
    if (curve == nullptr || flowGroup == nullptr)
        return QOS_FAILED;
    if (qosListHas(curve->flowGroups, flowGroupKey) != 0) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:RED %u Already linked to FG %u", qosNumber(redKey),
                 qosNumber(flowGroupKey));
        return 0;
    }
    if (!qosUnset(flowGroup->p.redId)) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:FG Already linked to another RED");
        qosRedFlowGroupUnlink(flowGroup->p.redId, flowGroupKey);
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Linking RED %u to FG %u", qosNumber(redKey),
                 qosNumber(flowGroupKey));
    }
    flowGroup->p.redId = redKey;
    utlListAddTail(curve->flowGroups, flowGroupKey);
    return 0;
}

int32_t qosRedTrafficClassLink(uint32_t redKey, uint32_t trafficClassKey)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Linking RED %u to TC %u", qosNumber(redKey),
             qosNumber(trafficClassKey));
    qosRedCurveT *curve = qosRedCurveFind(redKey);
    qosTrafficClassT *trafficClass = qosTrafficClassFind(trafficClassKey);
    if (curve == nullptr || trafficClass == nullptr)
        return QOS_FAILED;
    if (qosListHas(curve->trafficClasses, trafficClassKey) != 0) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:RED already linked to TC");
        return 0;
    }
    if (!qosUnset(trafficClass->p.redId)) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:TC linked to another RED");
        qosRedTrafficClassUnlink(trafficClass->p.redId, trafficClassKey);
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Linking RED %u to TC %u", qosNumber(redKey),
                 qosNumber(trafficClassKey));
    }
    trafficClass->p.redId = redKey;
    utlListAddTail(curve->trafficClasses, trafficClassKey);
    return 0;
}

// A curve the driver refuses is not kept, so the model holds only the
// curves the chips hold.
qosRedCurveT *qosRedCurveCreate(uint32_t ctx, uint32_t key)
{
    if (qosRedCurveList_f == nullptr)
        return nullptr;
    auto *curve = static_cast<qosRedCurveT *>(utlFreeListGetZeroed(&qosRedCurveRecords_f));
    if (curve == nullptr)
        return nullptr;
    qosRedCurveParamsT templates[QOS_SPEED_CLASSES + 1];
    qosRedTemplatesInit(templates);
    curve->p = templates[QOS_SPEED_CLASSES];
    curve->p.number = key;
    curve->trafficClasses = qosItemListCreate();
    curve->flowGroups = qosItemListCreate();
    curve->ports = qosItemListCreate();
    curve->tailDropPorts = qosItemListCreate();
    utlListAddTail(qosRedCurveList_f, reinterpret_cast<uintptr_t>(curve));
    if (qosRedCurveHwAdd(ctx, key) == 0)
        return curve;
    curveFree_f(curve);
    return nullptr;
}

// A curve that was a speed class's default stops being one.
int32_t qosRedCurveDestroy(uint32_t ctx, uint32_t key)
{
    qosRedCurveT *curve = qosRedCurveFind(key);
    if (curve == nullptr || usedByPort_f(curve))
        return QOS_FAILED;
    qosRedCurveHwRemove(ctx, key);
    int32_t result = usersUnlink_f(curve, curve->trafficClasses, trafficClassRedOf_f);
    if (usersUnlink_f(curve, curve->flowGroups, flowGroupRedOf_f) != 0)
        result = QOS_FAILED;
    for (qosRedCurveT *&speedDefault : qosRedSpeedDefault_f) {
        if (speedDefault == curve)
            speedDefault = nullptr;
    }
    curveFree_f(curve);
    return result;
}
