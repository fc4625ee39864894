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

constexpr qosMeterFieldsT<P> METER{{&P::dropBwClass3, &P::ignoreBwClass3, &P::maxBandwidth, &P::minBandwidth,
                                    &P::maxBurstSize, &P::minBurstSize, &P::remarking}};
constexpr qosMeterNamesT NAMES{"MAXBANDWIDTH", "MINBANDWIDTH", "MAXBURSTSIZE", "MINBURSTSIZE"};

void recoverSend_f(const qosObjSetT &s, uint32_t ctx, uint32_t parameter, const void *value, const char *failure)
{
    if (qosObjResend(s, ctx, parameter, value) < 0 && failure != nullptr)
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:%s", failure);
}

// After a refusal: the number and description back, and the settings the
// change gave put back in the record and, while applied, on the chip with
// handle 0 (the meter with the command's handle). A setting the change did
// not give is not resent.
int32_t recover_f(const qosObjSetT &s, P *p, const P &snapshot, const P &params, int32_t failure)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting TC %u Parameters Failed - Recovering", qosNumber(p->number));
    p->number = snapshot.number;
    qosDescriptionCopy(p->description, snapshot.description);
    if (params.markValue != QOS_NOT_SET) {
        p->markValue = snapshot.markValue;
        recoverSend_f(s, 0, PID_TC_MARK_VALUE, &p->markValue, "Recover markval Failed");
    }
    if (params.premarking != QOS_NOT_SET) {
        p->premarking = snapshot.premarking;
        recoverSend_f(s, 0, PID_TC_PREMARKING, &p->premarking, "Recover premarking Failed");
    }
    if (qosMeterAnyGiven(qosMeterOf(params, METER))) {
        const qosMeterT restored = qosMeterOf(snapshot, METER);
        qosMeterInto(p, METER, restored);
        recoverSend_f(s, s.ctx, QOS_PID_TC_METER, &restored, "Recover traffic class meter parameters Failed");
    }
    if (qosActionGiven(params.action)) {
        p->action = snapshot.action;
        recoverSend_f(s, 0, QOS_PID_TC_ACTION, &p->action, "Recover action Failed");
    }
    if (qosStormGiven(params.storm)) {
        p->storm = snapshot.storm;
        recoverSend_f(s, 0, QOS_PID_TC_STORM, &p->storm, nullptr);
    }
    return failure;
}

}  // namespace

int32_t qosTrafficClassParamsSet(uint32_t ctx, qosTrafficClassT *trafficClass, const qosTrafficClassParamsT *params)
{
    if (trafficClass == nullptr || params == nullptr)
        return QOS_FAILED;
    P &p = trafficClass->p;
    const P snapshot = p;
    qosObjSetT s{ctx, &p.number, qosTrafficClassUpdate, qosTrafficClassActiveIndex(p.number) != QOS_NOT_SET, 0};
    if (params->number != QOS_NOT_SET)
        p.number = qosKey(params->number);
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting TC %u Parameters", qosNumber(p.number));
    int32_t result =
        qosObjRedStep(&s, &p.redId, params->redId, qosRedTrafficClassLink, qosRedTrafficClassUnlink, PID_TC_RED);
    if (result < 0)
        return recover_f(s, &p, snapshot, *params, result);
    if (params->description[0] != '\0')
        qosDescriptionCopy(p.description, params->description);
    result = qosObjWordsStep(&s, &p, *params, WORDS);
    if (result < 0)
        return recover_f(s, &p, snapshot, *params, result);
    qosMeterT meter = qosMeterOf(p, METER);
    bool refused = false;
    result = qosObjMeterStep(&s, &meter, qosMeterOf(*params, METER), qosMeterOf(snapshot, METER), NAMES,
                             QOS_PID_TC_METER, &refused);
    qosMeterInto(&p, METER, meter);
    if (refused)
        return result;
    if (result >= 0)
        result = qosObjActionStep(&s, &p.action, params->action, false, "\r\nQOS  INFO:Setting Action on TC %u",
                                  QOS_PID_TC_ACTION);
    if (result >= 0)
        result = qosObjStormStep(&s, &p.storm, params->storm, "\r\nQOS  INFO:Setting Storm Protection on TC %u",
                                 QOS_PID_TC_STORM);
    if (result < 0)
        return recover_f(s, &p, snapshot, *params, result);
    return s.last;
}
