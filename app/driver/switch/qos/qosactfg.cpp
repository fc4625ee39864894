// Flow groups and their classifiers on the ports of their policy: added
// with their parameters and classifiers, taken off, single parameter
// changes and one-port queries.
#include <cstddef>

#include "qosact.h"
#include "qosactint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "utllist.h"

namespace {

constexpr char NOT_LINKED[] = "\r\nQOS  INFO:FG %u Not Linked to a TC->Policy->Port";
constexpr uint32_t CLASSIFIER_FIRST = 1;
constexpr uint32_t CLASSIFIER_LAST = 9999;

constexpr qosActParamT PORT_PARAMS[] = {
    {201, offsetof(qosFlowGroupParamsT, priority), true},
    {202, offsetof(qosFlowGroupParamsT, remarkPriority), false},
    {203, offsetof(qosFlowGroupParamsT, redId), false},
    {206, offsetof(qosFlowGroupParamsT, premarking), false},
    {204, offsetof(qosFlowGroupParamsT, markValue), true},
};

// The flow group's message for the walk: its traffic class and number.
qosActMsgT message_f(uint32_t ctx, uint32_t action, const qosFlowGroupT *flowGroup, uint32_t parameter,
                     uintptr_t value = 0, uint32_t position = QOS_NOT_SET)
{
    return {ctx,      action,    qosNumber(flowGroup->trafficClass), qosNumber(flowGroup->p.number),
            position, parameter, value};
}

// The active flow group of the key with its policy; null and the trace
// (when there is one) when it is not active.
qosFlowGroupT *active_f(uint32_t flowGroupKey, qosPolicyT **policy, const char *notLinked = NOT_LINKED)
{
    qosFlowGroupT *flowGroup = qosFlowGroupFind(flowGroupKey);
    qosTrafficClassT *trafficClass = nullptr;
    *policy = flowGroup != nullptr ? qosActFlowGroupPolicy(flowGroup, &trafficClass) : nullptr;
    if (*policy == nullptr) {
        if (notLinked != nullptr)
            qosTrace(QOS_DEBUG_TRACE, notLinked, qosNumber(flowGroupKey));
        return nullptr;
    }
    return flowGroup;
}

int32_t portParams_f(uint32_t ctx, uint32_t port, uint32_t flowGroupKey, const qosFlowGroupParamsT &snapshot)
{
    if (const int32_t sent = qosActParamsSend(qosFlowGroupPortUpdate, ctx, port, flowGroupKey, &snapshot, PORT_PARAMS);
        sent != 0)
        return sent;
    return qosActActionSend(qosFlowGroupPortUpdate, ctx, port, flowGroupKey, QOS_PID_FG_ACTION, snapshot.action);
}

// The flow group's classifiers in 1..9999, newest first.
int32_t classifiers_f(uint32_t ctx, const qosFlowGroupT *flowGroup, uint32_t port)
{
    return qosActEachNewest(flowGroup->classifiers, [&](uint32_t classifier) {
        if (classifier < CLASSIFIER_FIRST || classifier > CLASSIFIER_LAST)
            return 0;
        return qosFlowGroupClassifierActivate(ctx, flowGroup->p.number, classifier, port);
    });
}

}  // namespace

int32_t qosFlowGroupActivate(uint32_t ctx, uint32_t flowGroupKey, uint32_t portKey)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:user Adding FG %u", qosNumber(flowGroupKey));
    if (qosFlowGroupFind(flowGroupKey) == nullptr)
        return QOS_FAILED;
    qosPolicyT *policy = nullptr;
    qosFlowGroupT *flowGroup = active_f(flowGroupKey, &policy);
    if (flowGroup == nullptr)
        return 0;
    const qosActMsgT removal = message_f(ctx, SWMX_QOS_DELETE, flowGroup, QOS_PID_FLOW_GROUP);
    if (const int32_t added = qosActAdd(policy, message_f(ctx, SWMX_QOS_ADD, flowGroup, QOS_PID_FLOW_GROUP), removal,
                                        portKey, "\r\nQOS  INFO: Rolling back FG's already added");
        added != 0)
        return added;
    qosFlowGroupParamsT snapshot{};
    qosFlowGroupParamsGet(flowGroup, &snapshot);
    int32_t result = portKey == QOS_NOT_SET ? qosFlowGroupParamsSet(ctx, flowGroup, &snapshot)
                                            : portParams_f(ctx, portKey, flowGroupKey, snapshot);
    if (result == 0)
        result = classifiers_f(ctx, flowGroup, portKey);
    if (result != 0)
        qosActRemove(policy, removal, portKey);
    return result;
}

int32_t qosFlowGroupDeactivate(uint32_t ctx, uint32_t flowGroupKey)
{
    qosPolicyT *policy = nullptr;
    const qosFlowGroupT *flowGroup = active_f(flowGroupKey, &policy, nullptr);
    if (flowGroup == nullptr)
        return QOS_FAILED;
    qosActRemove(policy, message_f(ctx, SWMX_QOS_DELETE, flowGroup, QOS_PID_FLOW_GROUP), QOS_NOT_SET);
    return 0;
}

namespace {

// One parameter to one port of the policy, or (port -3) by the port walk
// to every port, stopping at the first failure with nothing undone; a
// classifier (205) is an addition, undone on failure.
int32_t send_f(uint32_t ctx, uint32_t portKey, uint32_t flowGroupKey, uint32_t parameter, uintptr_t value)
{
    if (qosFlowGroupFind(flowGroupKey) == nullptr)
        return QOS_FAILED;
    if (parameter == QOS_PID_CLASSIFIER)
        return qosFlowGroupClassifierActivate(ctx, flowGroupKey, *reinterpret_cast<const uint32_t *>(value), portKey);
    qosPolicyT *policy = nullptr;
    const qosFlowGroupT *flowGroup = active_f(flowGroupKey, &policy);
    if (flowGroup == nullptr)
        return 0;
    return qosActSendTo(policy, message_f(ctx, SWMX_QOS_SET, flowGroup, parameter, value), portKey);
}

}  // namespace

int32_t qosFlowGroupUpdate(uint32_t ctx, uint32_t flowGroupKey, uint32_t parameter, uintptr_t value)
{
    return send_f(ctx, QOS_NOT_SET, flowGroupKey, parameter, value);
}

int32_t qosFlowGroupPortUpdate(uint32_t ctx, uint32_t portKey, uint32_t flowGroupKey, uint32_t parameter,
                               uintptr_t value)
{
    return send_f(ctx, portKey, flowGroupKey, parameter, value);
}

int32_t qosFlowGroupClassifierActivate(uint32_t ctx, uint32_t flowGroupKey, uint32_t classifier, uint32_t portKey)
{
    const qosFlowGroupT *found = qosFlowGroupFind(flowGroupKey);
    if (found == nullptr || qosListHas(found->classifiers, classifier) == 0)
        return QOS_FAILED;
    qosPolicyT *policy = nullptr;
    const qosFlowGroupT *flowGroup = active_f(flowGroupKey, &policy);
    if (flowGroup == nullptr)
        return 0;
    if (portKey != QOS_NOT_SET && !qosActPolicyHasPort(policy, portKey))
        return QOS_FAILED;
    const uint32_t position = qosFlowGroupClassifierIndex(flowGroupKey, classifier);
    const auto value = reinterpret_cast<uintptr_t>(&classifier);
    return qosActAdd(policy, message_f(ctx, SWMX_QOS_ADD, flowGroup, QOS_PID_CLASSIFIER, value, position),
                     message_f(ctx, SWMX_QOS_DELETE, flowGroup, QOS_PID_CLASSIFIER, value, position), portKey,
                     nullptr);
}

int32_t qosFlowGroupClassifierDeactivate(uint32_t ctx, uint32_t flowGroupKey, uint32_t classifier)
{
    const qosFlowGroupT *found = qosFlowGroupFind(flowGroupKey);
    if (found == nullptr || qosListHas(found->classifiers, classifier) == 0)
        return QOS_FAILED;
    qosPolicyT *policy = nullptr;
    const qosFlowGroupT *flowGroup =
        active_f(flowGroupKey, &policy, "\r\nQOS  INFO:FG %u Not Linked to TC->Policy->Port");
    if (flowGroup == nullptr)
        return 0;
    const uint32_t position = qosFlowGroupClassifierIndex(flowGroupKey, classifier);
    qosActRemove(policy,
                 message_f(ctx, SWMX_QOS_DELETE, flowGroup, QOS_PID_CLASSIFIER, reinterpret_cast<uintptr_t>(&classifier),
                           position),
                 QOS_NOT_SET);
    return 0;
}
