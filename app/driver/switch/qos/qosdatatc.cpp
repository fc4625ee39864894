// A traffic class's parameters: stored in its record, the meter rounded to
// the token bucket, sent while the class is applied to ports, and put back
// when the chip refuses a change.
#include "qosact.h"
#include "qosdataint.h"
#include "qosmsg.h"

namespace {

constexpr uint32_t PID_TC_RED = 108;
constexpr uint32_t PID_TC_MARK_VALUE = 112;
constexpr uint32_t PID_TC_PREMARKING = 123;

using P = qosTrafficClassParamsT;
constexpr qosWordFieldT<P> WORDS[] = {
    {103, &P::weight},          {104, &P::maxQueueLength},   {105, &P::priority},
    {106, &P::remarkPriority},  {107, &P::burstQueueLength}, {109, &P::exceedAction},
    {110, &P::exceedRemarkValue}, {PID_TC_MARK_VALUE, &P::markValue}, {113, &P::stats},
    {114, &P::prefOutputQLen},  {115, &P::discardPrefQLen},  {116, &P::discardWantQLen},
    {117, &P::numHashedFlows},  {118, &P::fairHashLimit},    {PID_TC_PREMARKING, &P::premarking},
};

constexpr qosMeterNamesT NAMES{"MAXBANDWIDTH", "MINBANDWIDTH", "MAXBURSTSIZE", "MINBURSTSIZE"};

qosMeterT meterOf_f(const P &p)
{
    return {p.dropBwClass3, p.ignoreBwClass3, p.maxBandwidth, p.minBandwidth, p.maxBurstSize, p.minBurstSize,
            p.remarking};
}

void meterInto_f(P *p, const qosMeterT &m)
{
    p->dropBwClass3 = m.dropBwClass3;
    p->ignoreBwClass3 = m.ignoreBwClass;
    p->maxBandwidth = m.maxBandwidth;
    p->minBandwidth = m.minBandwidth;
    p->maxBurstSize = m.maxBurstSize;
    p->minBurstSize = m.minBurstSize;
    p->remarking = m.remarking;
}

struct setT {
    uint32_t ctx;
    qosTrafficClassT *trafficClass;
    const P *params;
    P snapshot;
    bool applied;
    int32_t last;
    bool meterRefused;  // minimum above maximum: no recovery, nothing sent
};

uint32_t key_f(const setT &s)
{
    return s.trafficClass->p.number;
}

int32_t send_f(setT &s, uint32_t parameter, const void *value)
{
    s.last = qosTrafficClassUpdate(s.ctx, key_f(s), parameter, reinterpret_cast<uintptr_t>(value));
    return s.last;
}

int32_t redStep_f(setT &s)
{
    P &p = s.trafficClass->p;
    const uint32_t red = s.params->redId;
    if (p.redId == QOS_NOT_SET && red != QOS_NOT_SET)
        p.redId = red == QOS_NONE ? red : qosKey(red);
    if (red == QOS_NOT_SET)
        return 0;
    if (red == QOS_NONE) {
        if (p.redId != QOS_NONE)
            qosRedTrafficClassUnlink(p.redId, key_f(s));
        p.redId = QOS_NONE;
    } else {
        const int32_t linked = qosRedTrafficClassLink(qosKey(red), key_f(s));
        if (linked < 0)
            return linked;
        p.redId = qosKey(red);
    }
    return send_f(s, PID_TC_RED, &red);
}

int32_t wordsStep_f(setT &s)
{
    for (const auto &word : WORDS) {
        const uint32_t value = s.params->*word.field;
        if (value == QOS_NOT_SET)
            continue;
        s.trafficClass->p.*word.field = value;
        if (s.applied && send_f(s, word.parameter, &(s.trafficClass->p.*word.field)) < 0)
            return s.last;
    }
    return 0;
}

int32_t meterStep_f(setT &s)
{
    const qosMeterT given = meterOf_f(*s.params);
    if (!qosMeterAnyGiven(given))
        return 0;
    qosMeterT record = meterOf_f(s.trafficClass->p);
    const int32_t stored = qosMeterStore(s.ctx, &record, given, meterOf_f(s.snapshot), NAMES);
    meterInto_f(&s.trafficClass->p, record);
    s.meterRefused = stored == QOS_METER_REFUSED;
    if (stored < 0 || !s.applied)
        return stored;
    return send_f(s, QOS_PID_TC_METER, &given);
}

int32_t actionStep_f(setT &s)
{
    if (!qosActionGiven(s.params->action))
        return 0;
    s.trafficClass->p.action = s.params->action;
    if (!s.applied)
        return 0;
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting Action on TC %u", qosNumber(key_f(s)));
    return send_f(s, QOS_PID_TC_ACTION, &s.trafficClass->p.action);
}

int32_t stormStep_f(setT &s)
{
    if (!qosStormGiven(s.params->storm))
        return 0;
    qosStormStore(&s.trafficClass->p.storm, s.params->storm);
    if (!s.applied)
        return 0;
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting Storm Protection on TC %u", qosNumber(key_f(s)));
    return send_f(s, QOS_PID_TC_STORM, &s.trafficClass->p.storm);
}

void recoverSend_f(const setT &s, uint32_t ctx, uint32_t parameter, const void *value, const char *failure)
{
    if (s.applied && qosTrafficClassUpdate(ctx, key_f(s), parameter, reinterpret_cast<uintptr_t>(value)) < 0 &&
        failure != nullptr)
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:%s", failure);
}

int32_t recover_f(setT &s, int32_t failure)
{
    P &p = s.trafficClass->p;
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting TC %u Parameters Failed - Recovering", qosNumber(p.number));
    p.number = s.snapshot.number;
    qosDescriptionCopy(p.description, s.snapshot.description);
    if (s.params->markValue != QOS_NOT_SET) {
        p.markValue = s.snapshot.markValue;
        recoverSend_f(s, 0, PID_TC_MARK_VALUE, &p.markValue, "Recover markval Failed");
    }
    if (s.params->premarking != QOS_NOT_SET) {
        p.premarking = s.snapshot.premarking;
        recoverSend_f(s, 0, PID_TC_PREMARKING, &p.premarking, "Recover premarking Failed");
    }
    meterInto_f(&p, meterOf_f(s.snapshot));
    const qosMeterT restored = meterOf_f(p);
    recoverSend_f(s, s.ctx, QOS_PID_TC_METER, &restored, "Recover traffic class meter parameters Failed");
    if (qosActionGiven(p.action)) {
        p.action = s.snapshot.action;
        recoverSend_f(s, 0, QOS_PID_TC_ACTION, &p.action, "Recover action Failed");
    }
    if (qosStormGiven(p.storm)) {
        p.storm = s.snapshot.storm;
        recoverSend_f(s, 0, QOS_PID_TC_STORM, &p.storm, nullptr);
    }
    return failure;
}

}  // namespace

int32_t qosTrafficClassParamsSet(uint32_t ctx, qosTrafficClassT *trafficClass, const qosTrafficClassParamsT *params)
{
    if (trafficClass == nullptr || params == nullptr)
        return QOS_FAILED;
    setT s{ctx, trafficClass, params, trafficClass->p,
           qosTrafficClassActiveIndex(trafficClass->p.number) != QOS_NOT_SET, 0, false};
    if (params->number != QOS_NOT_SET)
        trafficClass->p.number = qosKey(params->number);
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting TC %u Parameters", qosNumber(trafficClass->p.number));
    int32_t result = redStep_f(s);
    if (result < 0)
        return recover_f(s, result);
    if (params->description[0] != '\0')
        qosDescriptionCopy(trafficClass->p.description, params->description);
    result = wordsStep_f(s);
    if (result < 0)
        return recover_f(s, result);
    result = meterStep_f(s);
    if (s.meterRefused)
        return result;
    if (result >= 0)
        result = actionStep_f(s);
    if (result >= 0)
        result = stormStep_f(s);
    if (result < 0)
        return recover_f(s, result);
    return s.last;
}
