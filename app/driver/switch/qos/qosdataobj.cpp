// The steps the flow group, traffic class and policy parameter setters
// share: sending through the object's sender, the RED curve link, the
// meter, the action and the storm protection.
#include "qosdataint.h"
#include "qosmsg.h"

int32_t qosObjSend(qosObjSetT *s, uint32_t parameter, const void *value)
{
    s->last = s->send(s->ctx, *s->key, parameter, reinterpret_cast<uintptr_t>(value));
    return s->last;
}

int32_t qosObjResend(const qosObjSetT &s, uint32_t ctx, uint32_t parameter, const void *value)
{
    if (!s.applied)
        return 0;
    return s.send(ctx, *s.key, parameter, reinterpret_cast<uintptr_t>(value));
}

int32_t qosObjRedStep(qosObjSetT *s, uint32_t *recordRed, uint32_t red, qosRedLinkFnT link, qosRedUnlinkFnT unlink,
                      uint32_t parameter)
{
    if (*recordRed == QOS_NOT_SET && red != QOS_NOT_SET)
        *recordRed = red == QOS_NONE ? red : qosKey(red);
    if (red == QOS_NOT_SET)
        return 0;
    if (red == QOS_NONE) {
        if (*recordRed != QOS_NONE)
            unlink(*recordRed, *s->key);
        *recordRed = QOS_NONE;
    } else {
        const int32_t linked = link(qosKey(red), *s->key);
        if (linked < 0)
            return linked;
        *recordRed = qosKey(red);
    }
    return qosObjSend(s, parameter, &red);
}

int32_t qosObjMeterStep(qosObjSetT *s, qosMeterT *record, const qosMeterT &given, const qosMeterT &snapshot,
                        const qosMeterNamesT &names, uint32_t parameter, bool *refused)
{
    *refused = false;
    if (!qosMeterAnyGiven(given))
        return 0;
    const int32_t stored = qosMeterStore(s->ctx, record, given, snapshot, names);
    *refused = stored == QOS_METER_REFUSED;
    if (stored < 0 || !s->applied)
        return stored;
    return qosObjSend(s, parameter, &given);
}

int32_t qosObjActionStep(qosObjSetT *s, qosActionT *record, const qosActionT &given, bool sendAlways,
                         const char *trace, uint32_t parameter)
{
    const bool actionGiven = qosActionGiven(given);
    if (actionGiven)
        *record = given;
    if (!s->applied || (!actionGiven && !sendAlways))
        return 0;
    qosTrace(QOS_DEBUG_TRACE, trace, qosNumber(*s->key));
    return qosObjSend(s, parameter, record);
}

int32_t qosObjStormStep(qosObjSetT *s, qosStormT *record, const qosStormT &given, const char *trace,
                        uint32_t parameter)
{
    if (!qosStormGiven(given))
        return 0;
    qosStormStore(record, given);
    if (!s->applied)
        return 0;
    qosTrace(QOS_DEBUG_TRACE, trace, qosNumber(*s->key));
    return qosObjSend(s, parameter, record);
}
