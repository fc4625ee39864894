// The classifier rules of a flow group: the QoS module is a user of every
// rule while a flow group holds it, and the rule is programmed on the
// ports of the flow group's policy.
#include "class.h"
#include "qosact.h"
#include "qosobjint.h"

namespace {

void classifierDrop_f(qosFlowGroupT *flowGroup, uint32_t classifier)
{
    qosListRemove(flowGroup->classifiers, classifier);
    classRuleUserRemove(QOS_MODULE_ID, classifier);
}

}  // namespace

// A classifier already in the flow group is not added twice (-99), so the
// rule's use count stays one per flow group; a rule that does not exist
// is refused.
int32_t qosFlowGroupClassifierAdd(uint32_t ctx, uint32_t flowGroup, uint32_t classifier)
{
    const uint32_t key = qosKey(flowGroup);
    qosFlowGroupT *record = qosFlowGroupFind(key);
    if (record == nullptr || classifier == 0)
        return QOS_FAILED;
    if (qosListHas(record->classifiers, classifier) != 0)
        return QOS_HW_FULL;
    if (classRuleUserAdd(QOS_MODULE_ID, qosClassifierChanged, classifier) == 0)
        return QOS_FAILED;
    utlListAddTail(record->classifiers, classifier);
    const int32_t result = qosFlowGroupClassifierActivate(ctx, key, classifier, QOS_NOT_SET);
    if (result != 0) {
        qosFlowGroupClassifierDeactivate(ctx, key, classifier);
        classifierDrop_f(record, classifier);
    }
    return result;
}

// A classifier the flow group does not hold changes nothing (-99).
int32_t qosFlowGroupClassifierRemove(uint32_t ctx, uint32_t flowGroup, uint32_t classifier)
{
    const uint32_t key = qosKey(flowGroup);
    qosFlowGroupT *record = qosFlowGroupFind(key);
    if (record == nullptr)
        return QOS_FAILED;
    if (qosListHas(record->classifiers, classifier) == 0)
        return QOS_HW_FULL;
    qosFlowGroupClassifierDeactivate(ctx, key, classifier);
    classifierDrop_f(record, classifier);
    return 0;
}

int32_t qosFlowGroupClassifiersRemoveAll(uint32_t ctx, uint32_t flowGroup)
{
    const uint32_t key = qosKey(flowGroup);
    qosFlowGroupT *record = qosFlowGroupFind(key);
    if (record == nullptr)
        return QOS_FAILED;
    for (uint32_t classifier = qosListLast(record->classifiers); classifier != 0;
         classifier = qosListLast(record->classifiers)) {
        qosFlowGroupClassifierDeactivate(ctx, key, classifier);
        classifierDrop_f(record, classifier);
    }
    return 0;
}
