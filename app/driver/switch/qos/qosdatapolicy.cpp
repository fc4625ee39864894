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

constexpr qosMeterNamesT NAMES{"DTCMAXBANDWIDTH", "DTCMINBANDWIDTH", "DTCMAXBURSTSIZE", "DTCMINBURSTSIZE"};

qosMeterT meterOf_f(const P &p)
{
    return {p.dtcDropBwClass3, p.dtcIgnoreBwClass, p.dtcMaxBandwidth, p.dtcMinBandwidth, p.dtcMaxBurstSize,
            p.dtcMinBurstSize, p.dtcRemarking};
}

void meterInto_f(P *p, const qosMeterT &m)
{
    p->dtcDropBwClass3 = m.dropBwClass3;
    p->dtcIgnoreBwClass = m.ignoreBwClass;
    p->dtcMaxBandwidth = m.maxBandwidth;
    p->dtcMinBandwidth = m.minBandwidth;
    p->dtcMaxBurstSize = m.maxBurstSize;
    p->dtcMinBurstSize = m.minBurstSize;
    p->dtcRemarking = m.remarking;
}

struct setT {
    uint32_t ctx;
    qosPolicyT *policy;
    const P *params;
    P snapshot;
    bool applied;
    int32_t last;
    bool meterRefused;  // minimum above maximum: no recovery, nothing sent
};

uint32_t key_f(const setT &s)
{
    return s.policy->p.number;
}

int32_t send_f(setT &s, uint32_t parameter, const void *value)
{
    s.last = qosPolicyUpdate(s.ctx, key_f(s), parameter, reinterpret_cast<uintptr_t>(value));
    return s.last;
}

int32_t wordsStep_f(setT &s)
{
    for (const auto &word : WORDS) {
        const uint32_t value = s.params->*word.field;
        if (value == QOS_NOT_SET)
            continue;
        uint32_t *field = &(s.policy->p.*word.field);
        if (word.parameter == QOS_PID_DTC_PERCENT) {
            // The default class's share must fit beside the classes' minimums.
            if (qosPolicyBandwidthCheck(key_f(s), value) == 0)
                return QOS_FAILED;
            *field = value;
            if (send_f(s, word.parameter, field) < 0)
                return s.last;
            continue;
        }
        *field = value;
        if (!s.applied)
            continue;
        const int32_t sent = send_f(s, word.parameter, field);
        if (word.parameter == PID_REMARK_IN_DSCP)
            s.last = 0;  // the chip's answer to it is not a failure of the setter
        else if (sent < 0)
            return sent;
    }
    return 0;
}

int32_t actionStep_f(setT &s)
{
    if (!qosActionGiven(s.params->dtcAction))
        return 0;
    s.policy->p.dtcAction = s.params->dtcAction;
    if (!s.applied)
        return 0;
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting Action on Policy %u", qosNumber(key_f(s)));
    return send_f(s, QOS_PID_DTC_ACTION, &s.policy->p.dtcAction);
}

int32_t stormStep_f(setT &s)
{
    if (!qosStormGiven(s.params->dtcStorm))
        return 0;
    qosStormStore(&s.policy->p.dtcStorm, s.params->dtcStorm);
    if (!s.applied)
        return 0;
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting Storm Protection on Policy %u", qosNumber(key_f(s)));
    return send_f(s, QOS_PID_DTC_STORM, &s.policy->p.dtcStorm);
}

int32_t meterStep_f(setT &s)
{
    const qosMeterT given = meterOf_f(*s.params);
    if (!qosMeterAnyGiven(given))
        return 0;
    qosMeterT record = meterOf_f(s.policy->p);
    const int32_t stored = qosMeterStore(s.ctx, &record, given, meterOf_f(s.snapshot), NAMES);
    meterInto_f(&s.policy->p, record);
    s.meterRefused = stored == QOS_METER_REFUSED;
    if (stored < 0 || !s.applied)
        return stored;
    return send_f(s, QOS_PID_DTC_METER, &given);
}

void recoverSend_f(const setT &s, uint32_t ctx, uint32_t parameter, const void *value)
{
    if (s.applied)
        qosPolicyUpdate(ctx, key_f(s), parameter, reinterpret_cast<uintptr_t>(value));
}

int32_t recover_f(setT &s, int32_t failure)
{
    P &p = s.policy->p;
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting Policy %u Parameters Failed - Recovering", qosNumber(p.number));
    p.number = s.snapshot.number;
    qosDescriptionCopy(p.description, s.snapshot.description);
    for (const auto &word : WORDS) {
        if (s.params->*word.field == QOS_NOT_SET)
            continue;
        p.*word.field = s.snapshot.*word.field;
        recoverSend_f(s, 0, word.parameter, &(p.*word.field));
    }
    if (qosMeterAnyGiven(meterOf_f(*s.params))) {
        meterInto_f(&p, meterOf_f(s.snapshot));
        const qosMeterT restored = meterOf_f(p);
        recoverSend_f(s, s.ctx, QOS_PID_DTC_METER, &restored);
    }
    if (qosActionGiven(p.dtcAction)) {
        p.dtcAction = s.snapshot.dtcAction;
        if (s.applied && qosPolicyUpdate(0, key_f(s), QOS_PID_DTC_ACTION, reinterpret_cast<uintptr_t>(&p.dtcAction)) < 0)
            qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Recover action Failed");
    }
    if (qosStormGiven(p.dtcStorm)) {
        p.dtcStorm = s.snapshot.dtcStorm;
        recoverSend_f(s, 0, QOS_PID_DTC_STORM, &p.dtcStorm);
    }
    return failure;
}

}  // namespace

int32_t qosPolicyParamsSet(uint32_t ctx, qosPolicyT *policy, const qosPolicyParamsT *params)
{
    if (policy == nullptr || params == nullptr)
        return QOS_FAILED;
    setT s{ctx, policy, params, policy->p, qosPolicyActiveIndex(policy->p.number) != QOS_NOT_SET, 0, false};
    if (params->number != QOS_NOT_SET)
        policy->p.number = qosKey(params->number);
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting Policy %u Parameters", qosNumber(policy->p.number));
    if (params->description[0] != '\0')
        qosDescriptionCopy(policy->p.description, params->description);
    int32_t result = wordsStep_f(s);
    if (result >= 0)
        result = actionStep_f(s);
    if (result >= 0)
        result = stormStep_f(s);
    if (result >= 0)
        result = meterStep_f(s);
    if (s.meterRefused)
        return result;
    if (result < 0)
        return recover_f(s, result);
    return s.last;
}
