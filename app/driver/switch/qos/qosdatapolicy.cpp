// A policy's parameters (its own and its default traffic class's): stored
// in its record, the default class's share checked against the ports'
// bandwidth, the meter rounded to the token bucket, sent while the policy
// is applied to ports, and put back when the chip refuses a change.
#include "qosact.h"
#include "qosdataint.h"
#include "qosmsg.h"

namespace {

constexpr uint32_t PID_REMARK_IN_DSCP = 19;

using P = qosPolicyParamsT;
constexpr qosWordFieldT<P> WORDS[] = {
    {11, &P::queueType},  {12, &P::numQueues},       {13, &P::maxQueueLength},
    {15, &P::dtcPriority}, {16, &P::dtcWeight},      {QOS_PID_DTC_PERCENT, &P::dtcPercent},
    {17, &P::markValue},  {18, &P::inDscpOverwrite}, {PID_REMARK_IN_DSCP, &P::remarkInDscp},
    {26, &P::dtcPremarking},
};

constexpr qosMeterFieldsT<P> METER{{&P::dtcDropBwClass3, &P::dtcIgnoreBwClass, &P::dtcMaxBandwidth,
                                    &P::dtcMinBandwidth, &P::dtcMaxBurstSize, &P::dtcMinBurstSize,
                                    &P::dtcRemarking}};
constexpr qosMeterNamesT NAMES{"DTCMAXBANDWIDTH", "DTCMINBANDWIDTH", "DTCMAXBURSTSIZE", "DTCMINBURSTSIZE"};

// The policy's words: the default class's share must first fit beside
// the classes' minimums on its ports and is sent whether or not the policy
// is applied; the chip's answer to the IN DSCP remark is not a failure.
int32_t wordsStep_f(qosObjSetT *s, P *p, const P &params)
{
    for (const auto &word : WORDS) {
        const uint32_t value = params.*word.field;
        if (value == QOS_NOT_SET)
            continue;
        const bool percent = word.parameter == QOS_PID_DTC_PERCENT;
        uint32_t *field = &(p->*word.field);
        *field = value;
        // The check reads the share from the record; recovery puts it back.
        if (percent && qosPolicyBandwidthCheck(*s->key, QOS_NOT_SET) == 0)
            return QOS_FAILED;
        if (!percent && !s->applied)
            continue;
        const int32_t sent = qosObjSend(s, word.parameter, field);
        if (word.parameter == PID_REMARK_IN_DSCP)
            s->last = 0;
        else if (sent < 0)
            return sent;
    }
    return 0;
}

// After a refusal: the number and description back, and the settings the
// change gave put back in the record and, while applied, on the chip with
// handle 0 (the meter with the command's handle). A setting the change did
// not give is not resent.
int32_t recover_f(const qosObjSetT &s, P *p, const P &snapshot, const P &params, int32_t failure)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting Policy %u Parameters Failed - Recovering", qosNumber(p->number));
    p->number = snapshot.number;
    qosDescriptionCopy(p->description, snapshot.description);
    for (const auto &word : WORDS) {
        if (params.*word.field == QOS_NOT_SET)
            continue;
        p->*word.field = snapshot.*word.field;
        qosObjResend(s, 0, word.parameter, &(p->*word.field));
    }
    if (qosMeterAnyGiven(qosMeterOf(params, METER))) {
        const qosMeterT restored = qosMeterOf(snapshot, METER);
        qosMeterInto(p, METER, restored);
        qosObjResend(s, s.ctx, QOS_PID_DTC_METER, &restored);
    }
    if (qosActionGiven(params.dtcAction)) {
        p->dtcAction = snapshot.dtcAction;
        if (qosObjResend(s, 0, QOS_PID_DTC_ACTION, &p->dtcAction) < 0)
            qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Recover action Failed");
    }
    if (qosStormGiven(params.dtcStorm)) {
        p->dtcStorm = snapshot.dtcStorm;
        qosObjResend(s, 0, QOS_PID_DTC_STORM, &p->dtcStorm);
    }
    return failure;
}

}  // namespace

int32_t qosPolicyParamsSet(uint32_t ctx, qosPolicyT *policy, const qosPolicyParamsT *params)
{
    if (policy == nullptr || params == nullptr)
        return QOS_FAILED;
    P &p = policy->p;
    const P snapshot = p;
    qosObjSetT s{ctx, &p.number, qosPolicyUpdate, qosPolicyActiveIndex(p.number) != QOS_NOT_SET, 0};
    if (params->number != QOS_NOT_SET)
        p.number = qosKey(params->number);
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting Policy %u Parameters", qosNumber(p.number));
    if (params->description[0] != '\0')
        qosDescriptionCopy(p.description, params->description);
    int32_t result = wordsStep_f(&s, &p, *params);
    if (result >= 0)
        result = qosObjActionStep(&s, &p.dtcAction, params->dtcAction, false,
                                  "\r\nQOS  INFO:Setting Action on Policy %u", QOS_PID_DTC_ACTION);
    if (result >= 0)
        result = qosObjStormStep(&s, &p.dtcStorm, params->dtcStorm,
                                 "\r\nQOS  INFO:Setting Storm Protection on Policy %u", QOS_PID_DTC_STORM);
    bool refused = false;
    if (result >= 0) {
        qosMeterT meter = qosMeterOf(p, METER);
        result = qosObjMeterStep(&s, &meter, qosMeterOf(*params, METER), qosMeterOf(snapshot, METER), NAMES,
                                 QOS_PID_DTC_METER, &refused);
        qosMeterInto(&p, METER, meter);
    }
    if (refused)
        return result;
    if (result < 0)
        return recover_f(s, &p, snapshot, *params, result);
    return s.last;
}
