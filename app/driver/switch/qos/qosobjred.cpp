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

// The traces of a link: linking (curve, object), already linked (curve,
// object), linked to another curve.
struct linkTextsT {
    const char *linking;
    const char *already;
    const char *another;
};

// The object takes the curve and leaves the one it used before.
int32_t link_f(uint32_t redKey, uint32_t objectKey, uint32_t *redId, utlListT (*listOf)(qosRedCurveT *),
               const linkTextsT &texts)
{
    qosTrace(QOS_DEBUG_TRACE, texts.linking, qosNumber(redKey), qosNumber(objectKey));
    qosRedCurveT *curve = qosRedCurveFind(redKey);
    if (curve == nullptr || redId == nullptr)
        return QOS_FAILED;
    if (qosListHas(listOf(curve), objectKey) != 0) {
        qosTrace(QOS_DEBUG_TRACE, texts.already, qosNumber(redKey), qosNumber(objectKey));
        return 0;
    }
    if (!qosUnset(*redId)) {
        qosTrace(QOS_DEBUG_TRACE, texts.another);
        unlink_f(*redId, objectKey, redId, listOf);
        qosTrace(QOS_DEBUG_TRACE, texts.linking, qosNumber(redKey), qosNumber(objectKey));
    }
    *redId = redKey;
    utlListAddTail(listOf(curve), objectKey);
    return 0;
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
    static constexpr linkTextsT TEXTS{"\r\nQOS  INFO:Linking RED %u to FG %u",
                                      "\r\nQOS  INFO:RED %u Already linked to FG %u",
                                      "\r\nQOS  INFO:FG Already linked to another RED"};
    return link_f(redKey, flowGroupKey, flowGroupRedOf_f(flowGroupKey), flowGroupsOf_f, TEXTS);
}

int32_t qosRedTrafficClassLink(uint32_t redKey, uint32_t trafficClassKey)
{
    static constexpr linkTextsT TEXTS{"\r\nQOS  INFO:Linking RED %u to TC %u",
                                      "\r\nQOS  INFO:RED already linked to TC",
                                      "\r\nQOS  INFO:TC linked to another RED"};
    return link_f(redKey, trafficClassKey, trafficClassRedOf_f(trafficClassKey), trafficClassesOf_f, TEXTS);
}

void qosRedCurveRecordFree(qosRedCurveT *curve)
{
    for (utlListT list : {curve->trafficClasses, curve->flowGroups, curve->ports, curve->tailDropPorts})
        qosListDrain(list);
    qosRecordUnlist(qosRedCurveList_f, curve);
    utlFreeListPut(&qosRedCurveRecords_f, curve);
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
    qosRedCurveRecordFree(curve);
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
    qosRedCurveRecordFree(curve);
    return result;
}
