// RED curve parameters: every threshold pair keeps start below stop at
// every moment, so each change is checked whole first and each pair is
// sent in the order that keeps the rule on the chip.
#include "qosdataint.h"
#include "qosmsg.h"

namespace {

constexpr uint32_t PID_CURVE_START = 301;
constexpr uint32_t PID_CURVE_STOP = 302;
constexpr uint32_t PID_CURVE_DROP = 303;
constexpr uint32_t PID_QUEUE_AVERAGING = 305;
constexpr uint32_t PID_CLASS1_START = 306;  // start, stop, drop per class, three ids apart

// A start/stop pair: the record's fields and the new values.
struct pairT {
    uint32_t *start;
    uint32_t *stop;
    uint32_t newStart;
    uint32_t newStop;
};

enum class orderT { startFirst, stopFirst };

// -100 when the new pair would not keep start below stop; a threshold the
// curve never had sets no bound.
int32_t pairCheck_f(const pairT &pair, orderT *order)
{
    const bool startGiven = pair.newStart != QOS_NOT_SET;
    const bool stopGiven = pair.newStop != QOS_NOT_SET;
    *order = orderT::stopFirst;
    if (startGiven && stopGiven) {
        if (pair.newStop <= pair.newStart)
            return QOS_FAILED;
        if (pair.newStart <= *pair.stop)
            *order = orderT::startFirst;
    } else if (stopGiven) {
        if (*pair.start != QOS_NOT_SET && pair.newStop <= *pair.start)
            return QOS_FAILED;
    } else if (startGiven) {
        if (*pair.stop != QOS_NOT_SET && pair.newStart >= *pair.stop)
            return QOS_FAILED;
    }
    return 0;
}

struct redSetT {
    qosRedCurveT *curve;
    int32_t result;  // the first refused send's
};

// Each send stores the value and sends it; a send after a refused one is
// not made, so the command reports the refusal instead of success.
void curveSend_f(redSetT &s, uint32_t *field, uint32_t value, uint32_t parameter)
{
    if (value == QOS_NOT_SET || s.result < 0)
        return;
    *field = value;
    s.result = qosRedCurveHwUpdate(0, s.curve->p.number, parameter, reinterpret_cast<uintptr_t>(field));
}

void queueSend_f(redSetT &s, uint32_t queue, uint32_t *field, uint32_t value, uint32_t parameter)
{
    if (value == QOS_NOT_SET || s.result < 0)
        return;
    *field = value;
    swmxQosQueueValueT record{queue, field};
    s.result = qosRedCurveHwUpdate(0, s.curve->p.number, parameter, reinterpret_cast<uintptr_t>(&record));
}

// The pairs of one queue, classes 1..3, and their drop values.
struct queueViewT {
    pairT pairs[QOS_BW_CLASSES];
    uint32_t *drops[QOS_BW_CLASSES];
    uint32_t newDrops[QOS_BW_CLASSES];
};

queueViewT queueView_f(qosRedQueueT &record, const qosRedQueueT &given)
{
    return {{{&record.start1, &record.stop1, given.start1, given.stop1},
             {&record.start2, &record.stop2, given.start2, given.stop2},
             {&record.start3, &record.stop3, given.start3, given.stop3}},
            {&record.drop1, &record.drop2, &record.drop3},
            {given.drop1, given.drop2, given.drop3}};
}

}  // namespace

int32_t qosRedCurveParamsSet(uint32_t, qosRedCurveT *curve, const qosRedCurveParamsT *params)
{
    if (curve == nullptr || params == nullptr)
        return QOS_FAILED;
    qosRedCurveParamsT &p = curve->p;
    const pairT curvePair{&p.curveStart, &p.curveStop, params->curveStart, params->curveStop};
    orderT curveOrder{};
    if (pairCheck_f(curvePair, &curveOrder) < 0)
        return QOS_FAILED;
    orderT queueOrder[QOS_QUEUES][QOS_BW_CLASSES]{};
    queueViewT views[QOS_QUEUES];
    for (uint32_t queue = 0; queue < QOS_QUEUES; ++queue) {
        views[queue] = queueView_f(p.queues[queue], params->queues[queue]);
        for (uint32_t c = 0; c < QOS_BW_CLASSES; ++c)
            if (pairCheck_f(views[queue].pairs[c], &queueOrder[queue][c]) < 0)
                return QOS_FAILED;
    }
    if (params->number != QOS_NOT_SET)
        p.number = qosKey(params->number);
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting RED %u Parameters", qosNumber(p.number));
    if (params->description[0] != '\0')
        qosDescriptionCopy(p.description, params->description);
    redSetT s{curve, 0};
    if (curveOrder == orderT::startFirst) {
        curveSend_f(s, curvePair.start, curvePair.newStart, PID_CURVE_START);
        curveSend_f(s, curvePair.stop, curvePair.newStop, PID_CURVE_STOP);
    } else {
        curveSend_f(s, curvePair.stop, curvePair.newStop, PID_CURVE_STOP);
        curveSend_f(s, curvePair.start, curvePair.newStart, PID_CURVE_START);
    }
    curveSend_f(s, &p.curveDrop, params->curveDrop, PID_CURVE_DROP);
    for (uint32_t queue = 0; queue < QOS_QUEUES; ++queue) {
        const queueViewT &view = views[queue];
        for (uint32_t c = 0; c < QOS_BW_CLASSES; ++c) {
            const pairT &pair = view.pairs[c];
            const uint32_t startId = PID_CLASS1_START + 3 * c;
            if (queueOrder[queue][c] == orderT::startFirst) {
                queueSend_f(s, queue, pair.start, pair.newStart, startId);
                queueSend_f(s, queue, pair.stop, pair.newStop, startId + 1);
            } else {
                queueSend_f(s, queue, pair.stop, pair.newStop, startId + 1);
                queueSend_f(s, queue, pair.start, pair.newStart, startId);
            }
        }
        for (uint32_t c = 0; c < QOS_BW_CLASSES; ++c)
            queueSend_f(s, queue, view.drops[c], view.newDrops[c], PID_CLASS1_START + 3 * c + 2);
        queueSend_f(s, queue, &p.queues[queue].averaging, params->queues[queue].averaging, PID_QUEUE_AVERAGING);
    }
    return s.result;
}

int32_t qosRedCurveSetByNumber(uint32_t ctx, const qosRedCurveParamsT *params)
{
    if (params == nullptr)
        return QOS_FAILED;
    qosRedCurveT *curve = qosRedCurveFind(qosKey(params->number));
    if (curve == nullptr)
        return QOS_FAILED;
    return qosRedCurveParamsSet(ctx, curve, params);
}

int32_t qosRedCurveCreateWithParams(uint32_t ctx, const qosRedCurveParamsT *params)
{
    if (params == nullptr)
        return QOS_FAILED;
    const uint32_t key = qosKey(params->number);
    qosRedCurveT *curve = qosRedCurveCreate(ctx, key);
    if (curve == nullptr)
        return qosRedCurveDestroy(0, key);
    // A curve the chip refused part of is not left behind half made.
    const int32_t result = qosRedCurveParamsSet(ctx, curve, params);
    if (result < 0)
        qosRedCurveDestroy(0, key);
    return result;
}
