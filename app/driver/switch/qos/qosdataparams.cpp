// The objects' parameter records: the record's parameter part with plain
// numbers, and a record in which every word says "not given".
#include <cstddef>
#include <cstring>

#include "qosdataint.h"

namespace {

// A RED curve word as a parameter record carries it: the plain number, or
// -1 / -3 as they stand.
uint32_t redPlain_f(uint32_t redId)
{
    return redId == QOS_NONE || redId == QOS_NOT_SET ? redId : qosNumber(redId);
}

void wordsNotSet_f(uint32_t *words, uint32_t count)
{
    for (uint32_t n = 0; n < count; ++n)
        words[n] = QOS_NOT_SET;
}

void actionNotGiven_f(qosActionT *action)
{
    action->flags = QOS_ACTION_NONE;
    action->vlan = QOS_NOT_SET;
    action->port = QOS_NOT_SET;
}

}  // namespace

void qosStormNotGivenSet(qosStormT *storm)
{
    storm->status = QOS_STORM_STATUS_NOT_GIVEN;
    storm->action = QOS_STORM_ACTION_NOT_GIVEN;
    storm->rate = QOS_NOT_SET;
    storm->timeout = QOS_NOT_SET;
    storm->window = QOS_NOT_SET;
}

bool qosStormGiven(const qosStormT &storm)
{
    return storm.status != QOS_STORM_STATUS_NOT_GIVEN || storm.action != QOS_STORM_ACTION_NOT_GIVEN ||
           storm.rate != QOS_NOT_SET || storm.timeout != QOS_NOT_SET || storm.window != QOS_NOT_SET;
}

bool qosActionGiven(const qosActionT &action)
{
    return (action.flags & QOS_ACTION_GIVEN_MASK) != 0;
}

uint32_t qosFlowGroupParamsGet(const qosFlowGroupT *flowGroup, qosFlowGroupParamsT *out)
{
    *out = flowGroup->p;
    out->number = qosNumber(out->number);
    out->redId = redPlain_f(out->redId);
    return 1;
}

uint32_t qosTrafficClassParamsGet(const qosTrafficClassT *trafficClass, qosTrafficClassParamsT *out)
{
    *out = trafficClass->p;
    out->number = qosNumber(out->number);
    out->redId = redPlain_f(out->redId);
    return 1;
}

uint32_t qosPolicyParamsGet(const qosPolicyT *policy, qosPolicyParamsT *out)
{
    *out = policy->p;
    out->number = qosNumber(out->number);
    return 1;
}

uint32_t qosRedCurveParamsGet(const qosRedCurveT *curve, qosRedCurveParamsT *out)
{
    *out = curve->p;
    out->number = qosNumber(out->number);
    return 1;
}

void qosPolicyParamsClear(qosPolicyParamsT *params)
{
    std::memset(params, 0, sizeof(*params));
    params->number = QOS_NOT_SET;
    wordsNotSet_f(&params->queueType, (offsetof(qosPolicyParamsT, dtcAction) - offsetof(qosPolicyParamsT, queueType)) /
                                          sizeof(uint32_t));
    actionNotGiven_f(&params->dtcAction);
    qosStormNotGivenSet(&params->dtcStorm);
}

void qosTrafficClassParamsClear(qosTrafficClassParamsT *params)
{
    std::memset(params, 0, sizeof(*params));
    params->number = QOS_NOT_SET;
    wordsNotSet_f(&params->minBandwidth,
                  (offsetof(qosTrafficClassParamsT, action) - offsetof(qosTrafficClassParamsT, minBandwidth)) /
                      sizeof(uint32_t));
    actionNotGiven_f(&params->action);
    qosStormNotGivenSet(&params->storm);
}

void qosFlowGroupParamsClear(qosFlowGroupParamsT *params)
{
    std::memset(params, 0, sizeof(*params));
    params->number = QOS_NOT_SET;
    wordsNotSet_f(&params->priority,
                  (offsetof(qosFlowGroupParamsT, action) - offsetof(qosFlowGroupParamsT, priority)) /
                      sizeof(uint32_t));
    actionNotGiven_f(&params->action);
}

void qosRedCurveParamsClear(qosRedCurveParamsT *params)
{
    std::memset(params, 0, sizeof(*params));
    params->number = QOS_NOT_SET;
    wordsNotSet_f(params->unused, 3);
    params->curveStart = QOS_NOT_SET;
    params->curveStop = QOS_NOT_SET;
    params->curveDrop = QOS_NOT_SET;
    for (qosRedQueueT &queue : params->queues)
        wordsNotSet_f(&queue.averaging, sizeof(queue) / sizeof(uint32_t));
}

void qosDescriptionCopy(char (&to)[QOS_DESCRIPTION_SIZE], const char (&from)[QOS_DESCRIPTION_SIZE])
{
    std::memcpy(to, from, QOS_DESCRIPTION_SIZE);
    to[QOS_DESCRIPTION_SIZE - 1] = '\0';
}

void qosStormStore(qosStormT *storm, const qosStormT &given)
{
    if (given.status != QOS_STORM_STATUS_NOT_GIVEN)
        storm->status = given.status;
    if (given.action != QOS_STORM_ACTION_NOT_GIVEN)
        storm->action = given.action;
    if (given.rate != QOS_NOT_SET)
        storm->rate = given.rate;
    if (given.window != QOS_NOT_SET)
        storm->window = given.window;
    if (given.timeout != QOS_NOT_SET)
        storm->timeout = given.timeout;
}
