// The per-port settings: a port's default queue, forced default queue and
// RED curve, its egress queues, and the queries of them. The per-port
// tables hold ports 0 to 51; a port beyond them is refused before any
// table is touched. A value is stored only after the chip took it.
#include "qosdataint.h"
#include "qosmsg.h"
#include "swiportop.h"

namespace {

constexpr uint32_t PORT_RESET_SETUP = 1;  // reset and set the port up again

bool portInTable_f(uint32_t port)
{
    return port < QOS_PORT_TABLE_SIZE;
}

int32_t portSend_f(uint32_t ctx, uint32_t port, uint32_t parameter, const void *value)
{
    return qosSwitchMessageSend(ctx, QOS_ACTION_SET, qosKey(port), QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET,
                                QOS_NOT_SET, QOS_NOT_SET, parameter, reinterpret_cast<uintptr_t>(value));
}

// The RED curve list that holds a port now: the tail-drop list of its
// speed's default curve while it names no curve, else the assigned list of
// the curve it names; null when that curve is gone.
utlListT currentRedList_f(uint32_t storedRed, const qosRedCurveT *defaultCurve)
{
    if (storedRed == QOS_NONE)
        return defaultCurve->tailDropPorts;
    const qosRedCurveT *curve = qosRedCurveFind(qosKey(storedRed));
    return curve != nullptr ? curve->ports : nullptr;
}

// Moves the port from the list it is on to the target list, sends the new
// curve and keeps it; when the chip refuses, the move is undone so that the
// lists say what the chip holds.
int32_t redMove_f(uint32_t ctx, uint32_t port, uint32_t newRed, utlListT from, utlListT to)
{
    if (to == nullptr)
        return QOS_FAILED;
    const uint32_t portKey = qosKey(port);
    const bool wasOn = from != nullptr && utlListFindRemove(from, portKey) != 0;
    utlListAddTail(to, portKey);
    const int32_t result = portSend_f(ctx, port, QOS_PID_PORT_RED, &newRed);
    if (result < 0) {
        utlListFindRemove(to, portKey);
        if (wasOn)
            utlListAddTail(from, portKey);
        return result;
    }
    qosHwSettings_g.portQueue[port].redId = newRed;
    if (newRed == QOS_NONE)
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:set port redId = none");
    else
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:set port redId %u", newRed);
    return result;
}

int32_t portRedSet_f(uint32_t ctx, uint32_t port, uint32_t newRed)
{
    uint32_t defaultKey = 0;
    const int32_t found = qosPortDefaultRedGet(port, &defaultKey);
    if (found < 0)
        return found;
    qosRedCurveT *defaultCurve = qosRedCurveFind(defaultKey);
    if (defaultCurve == nullptr)
        return QOS_FAILED;
    const uint32_t portKey = qosKey(port);
    const utlListT from = currentRedList_f(qosHwSettings_g.portQueue[port].redId, defaultCurve);
    if (newRed == QOS_NONE) {
        if (qosListHas(defaultCurve->tailDropPorts, portKey) != 0) {
            qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:RED already linked to tail drop port");
            return 0;
        }
        return redMove_f(ctx, port, newRed, from, defaultCurve->tailDropPorts);
    }
    const qosRedCurveT *curve = qosRedCurveFind(qosKey(newRed));
    if (curve == nullptr)
        return QOS_FAILED;
    if (curve->ports != nullptr && qosListHas(curve->ports, portKey) != 0) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:RED already linked to port");
        return 0;
    }
    return redMove_f(ctx, port, newRed, from, curve->ports);
}

struct queueFieldT {
    uint32_t qosEgressQueueT::*field;
    const char *trace;
};
constexpr queueFieldT QUEUE_FIELDS[] = {
    {&qosEgressQueueT::length, "\r\nQOS  INFO:set port egress queue %u, length %u"},
    {&qosEgressQueueT::maxBandwidth, "\r\nQOS  INFO:set port egress queue %u, maxBandwidth %u"},
    {&qosEgressQueueT::scheduler, "\r\nQOS  INFO:set port egress queue %u, scheduler %u"},
    {&qosEgressQueueT::wrrWeight, "\r\nQOS  INFO:set port egress queue %u, wrrWeight %u"},
};

}  // namespace

int32_t qosPortQueueParamsSet(uint32_t ctx, const qosPortQueueT *params)
{
    if (params == nullptr || !portInTable_f(params->port))
        return QOS_BAD_ARGUMENT;
    const uint32_t port = params->port;
    qosPortQueueT &entry = qosHwSettings_g.portQueue[port];
    int32_t last = 0;
    if (params->defaultQueue != QOS_NOT_SET) {
        last = portSend_f(ctx, port, QOS_PID_PORT_QUEUE, &params->defaultQueue);
        if (last < 0)
            return last;
        entry.defaultQueue = params->defaultQueue;
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:set port default queue %u", params->defaultQueue);
    }
    if (params->forceDefaultQueue != QOS_NOT_SET) {
        last = portSend_f(ctx, port, QOS_PID_PORT_FORCE, &params->forceDefaultQueue);
        if (last < 0)
            return last;
        entry.forceDefaultQueue = params->forceDefaultQueue;
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:set port force default queue %u", params->forceDefaultQueue);
    }
    if (params->defaultQueue != QOS_NOT_SET || params->forceDefaultQueue != QOS_NOT_SET)
        switchPortReset(port, PORT_RESET_SETUP);
    if (params->redId == QOS_NOT_SET)
        return last;
    return portRedSet_f(ctx, port, params->redId);
}

int32_t qosEgressQueueParamsSet(uint32_t ctx, const qosEgressQueueParamsT *params)
{
    if (params == nullptr || !portInTable_f(params->port))
        return QOS_BAD_ARGUMENT;
    const uint32_t port = params->port;
    int32_t last = 0;
    for (uint32_t queue = 0; queue < QOS_QUEUES; ++queue) {
        if (params->queues[queue] == QOS_NOT_SET)
            continue;
        for (const queueFieldT &f : QUEUE_FIELDS) {
            const uint32_t value = params->values.*f.field;
            if (value == QOS_NOT_SET)
                continue;
            swmxQosQueueValueT record{queue, &value};
            last = portSend_f(ctx, port, QOS_PID_EGRESS_QUEUE + static_cast<uint32_t>(&f - QUEUE_FIELDS), &record);
            if (last < 0)
                return last;
            qosHwSettings_g.portEgressQueue[port][queue].*f.field = value;
            qosTrace(QOS_DEBUG_TRACE, f.trace, queue, value);
        }
    }
    return last;
}

uint32_t qosPortQueueSettingsGet(absPortNumT port, qosPortQueueT *out)
{
    if (!portInTable_f(port) || out == nullptr)
        return 0;
    *out = qosHwSettings_g.portQueue[port];
    return 1;
}

int32_t qosPortEgressQueueCountersGet(uint32_t ctx, absPortNumT port, void *record)
{
    if (!portInTable_f(port) || record == nullptr)
        return QOS_BAD_ARGUMENT;
    return qosPortQuery(ctx, port, QOS_PID_EGRESS_COUNTERS, reinterpret_cast<uintptr_t>(record));
}

uint32_t qosPortPolicyFind(absPortNumT port, uint32_t *policy)
{
    if (qosInitialised_g == 0)
        return 0;
    for (const qosPolicyT *p = qosPolicyGetFirst(); p != nullptr; p = qosPolicyGetNext(p))
        if (qosListHas(p->ports, qosKey(port)) != 0) {
            if (policy != nullptr)
                *policy = qosNumber(p->p.number);
            return 1;
        }
    return 0;
}
