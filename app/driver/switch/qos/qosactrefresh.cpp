// A classifier rule that changed: every active flow group holding it has
// its rule rebuilt on the ports of its policy. As the classifier module's
// change callback, a rebuild the switch refuses refuses the change: the
// ports already rebuilt are given the earlier rule again, so that the
// hardware keeps agreeing with the rule the classifier puts back.
#include "class.h"
#include "qosact.h"
#include "qosactint.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_OPERATION_FAILED = 257;

// Where a refresh walk stopped: the flow group key and plain port.
struct stopT {
    uint32_t flowGroup;
    uint32_t port;
};

// The rebuild message of the classifier (its number in *classifier) for
// the flow group.
qosActMsgT changed_f(uint32_t ctx, const qosFlowGroupT *flowGroup, const uint32_t *classifier)
{
    return {ctx,         SWMX_QOS_UPDATE,    qosNumber(flowGroup->trafficClass), qosNumber(flowGroup->p.number),
            QOS_NOT_SET, QOS_PID_CLASSIFIER, reinterpret_cast<uintptr_t>(classifier)};
}

// The flow group's policy when its chain is whole; null when it is not
// active (traced); -100 in *result for a link naming a missing object.
qosPolicyT *chain_f(const qosFlowGroupT *flowGroup, int32_t *result)
{
    qosTrafficClassT *trafficClass = nullptr;
    qosPolicyT *policy = qosActFlowGroupPolicy(flowGroup, &trafficClass);
    if (policy != nullptr)
        return policy;
    if ((flowGroup->trafficClass != QOS_NOT_SET && trafficClass == nullptr) ||
        (trafficClass != nullptr && trafficClass->policy != QOS_NOT_SET &&
         qosPolicyFind(trafficClass->policy) == nullptr))
        *result = QOS_FAILED;
    else
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:FG %u Not Linked to a TC->Policy->Port", qosNumber(flowGroup->p.number));
    return nullptr;
}

// "Classifier changed" to every port of every active flow group holding
// the classifier, newest flow group first. With a stop (given: walking
// again up to it; else filled in at the first refused send, which ends
// the walk) or without (send results ignored).
int32_t refresh_f(uint32_t ctx, uint32_t classifier, stopT *stop, bool given)
{
    int32_t result = 0;
    for (const qosFlowGroupT *flowGroup = qosFlowGroupGetLast(); flowGroup != nullptr;
         flowGroup = qosFlowGroupGetPrev(flowGroup)) {
        if (qosListHas(flowGroup->classifiers, classifier) == 0)
            continue;
        const qosPolicyT *policy = chain_f(flowGroup, &result);
        if (policy == nullptr)
            continue;
        const qosActMsgT changed = changed_f(ctx, flowGroup, &classifier);
        const bool last = given && stop->flowGroup == flowGroup->p.number;
        const qosActWalkT outcome =
            qosActPortWalk(policy, changed, stop != nullptr && !given, last ? stop->port : QOS_NOT_SET);
        if (last)
            return result;
        if (stop != nullptr && !given && outcome.result != 0) {
            *stop = {flowGroup->p.number, outcome.failedPort};
            return outcome.result;
        }
    }
    return result;
}

// Rebuilds the ports up to and with the one that refused from the earlier
// rule, put in the classifier's record for the time of the walk.
void undo_f(uint32_t classifier, const classRuleT *previous, const stopT &stop)
{
    classRuleT *live = nullptr;
    if (previous == nullptr || classRulePtrGet(classifier, &live) == 0)
        return;
    const classRuleT changed = *live;
    *live = *previous;
    live->users = changed.users;
    stopT upTo = stop;
    refresh_f(0, classifier, &upTo, true);
    if (const qosFlowGroupT *flowGroup = qosFlowGroupFind(stop.flowGroup); flowGroup != nullptr)
        qosActSend(changed_f(0, flowGroup, &classifier), stop.port);
    *live = changed;
}

}  // namespace

int32_t qosClassifierRefresh(uint32_t ctx, uint32_t classifier)
{
    return refresh_f(ctx, classifier, nullptr, false);
}

uint32_t qosClassifierChanged(uint32_t classifier, const classRuleT *previous, uint32_t handle)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Classifier Called back");
    // Only a refused rebuild refuses the change; a flow group whose chain
    // names a missing object is passed over as the refresh does.
    stopT stop{QOS_NOT_SET, QOS_NOT_SET};
    refresh_f(handle, classifier, &stop, false);
    if (stop.flowGroup == QOS_NOT_SET)
        return CLASS_CHANGE_ACCEPTED;
    undo_f(classifier, previous, stop);
    utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, QOS_MODULE_ID, MSG_OPERATION_FAILED));
    return 0;
}
