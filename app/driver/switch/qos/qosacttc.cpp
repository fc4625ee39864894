// Traffic classes on the ports of their policy: added with their
// parameters, meter, action, storm protection and flow groups, taken off,
// single parameter changes and one-port queries.
#include <cstddef>

#include "qosact.h"
#include "qosactint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "utllist.h"

namespace {

constexpr char NOT_LINKED[] = "\r\nQOS  INFO:TC %u Not Linked to a Policy->Port";

constexpr qosActParamT PORT_PARAMS[] = {
    {103, offsetof(qosTrafficClassParamsT, weight), false},
    {104, offsetof(qosTrafficClassParamsT, maxQueueLength), false},
    {105, offsetof(qosTrafficClassParamsT, priority), true},
    {106, offsetof(qosTrafficClassParamsT, remarkPriority), false},
    {107, offsetof(qosTrafficClassParamsT, burstQueueLength), false},
    {108, offsetof(qosTrafficClassParamsT, redId), false},
    {109, offsetof(qosTrafficClassParamsT, exceedAction), false},
    {110, offsetof(qosTrafficClassParamsT, exceedRemarkValue), false},
    {112, offsetof(qosTrafficClassParamsT, markValue), true},
    {113, offsetof(qosTrafficClassParamsT, stats), false},
    {117, offsetof(qosTrafficClassParamsT, numHashedFlows), false},
    {118, offsetof(qosTrafficClassParamsT, fairHashLimit), false},
    {123, offsetof(qosTrafficClassParamsT, premarking), false},
};

qosActMsgT message_f(uint32_t ctx, uint32_t action, const qosTrafficClassT *trafficClass, uint32_t parameter,
                     uintptr_t value = 0)
{
    return {ctx, action, qosNumber(trafficClass->p.number), QOS_NOT_SET, QOS_NOT_SET, parameter, value};
}

// The active traffic class of the key with its policy; null and the trace
// when it is not active.
qosTrafficClassT *active_f(uint32_t trafficClassKey, qosPolicyT **policy)
{
    qosTrafficClassT *trafficClass = qosTrafficClassFind(trafficClassKey);
    *policy = trafficClass != nullptr ? qosActAppliedPolicy(trafficClass->policy) : nullptr;
    if (*policy == nullptr) {
        qosTrace(QOS_DEBUG_TRACE, NOT_LINKED, qosNumber(trafficClassKey));
        return nullptr;
    }
    return trafficClass;
}

qosMeterT meter_f(const qosTrafficClassParamsT &p)
{
    return {p.dropBwClass3, p.ignoreBwClass3, p.maxBandwidth, p.minBandwidth, p.maxBurstSize, p.minBurstSize,
            p.remarking};
}

int32_t portParams_f(uint32_t ctx, uint32_t port, uint32_t key, const qosTrafficClassParamsT &snapshot)
{
    if (const int32_t sent = qosActParamsSend(qosTrafficClassPortUpdate, ctx, port, key, &snapshot, PORT_PARAMS);
        sent != 0)
        return sent;
    if (const int32_t sent =
            qosActMeterSend(qosTrafficClassPortUpdate, ctx, port, key, QOS_PID_TC_METER, meter_f(snapshot));
        sent != 0)
        return sent;
    if (const int32_t sent =
            qosActActionSend(qosTrafficClassPortUpdate, ctx, port, key, QOS_PID_TC_ACTION, snapshot.action);
        sent != 0)
        return sent;
    return qosActStormSend(qosTrafficClassPortUpdate, ctx, port, key, QOS_PID_TC_STORM, snapshot.storm);
}

int32_t flowGroups_f(uint32_t ctx, const qosTrafficClassT *trafficClass, uint32_t port)
{
    return qosActEachNewest(trafficClass->flowGroups, [&](uint32_t key) { return qosFlowGroupActivate(ctx, key, port); });
}

}  // namespace

int32_t qosTrafficClassActivate(uint32_t ctx, uint32_t trafficClassKey, uint32_t portKey)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:user Adding TC %u", qosNumber(trafficClassKey));
    if (qosTrafficClassFind(trafficClassKey) == nullptr)
        return QOS_FAILED;
    qosPolicyT *policy = nullptr;
    qosTrafficClassT *trafficClass = active_f(trafficClassKey, &policy);
    if (trafficClass == nullptr)
        return 0;
    const qosActMsgT removal = message_f(ctx, SWMX_QOS_DELETE, trafficClass, QOS_PID_TRAFFIC_CLASS);
    if (const int32_t added =
            qosActAdd(policy, message_f(ctx, SWMX_QOS_ADD, trafficClass, QOS_PID_TRAFFIC_CLASS), removal, portKey,
                      "\r\nQOS  INFO: Rolling back TC's already added");
        added != 0)
        return added;
    qosTrafficClassParamsT snapshot{};
    qosTrafficClassParamsGet(trafficClass, &snapshot);
    int32_t result = portKey == QOS_NOT_SET ? qosTrafficClassParamsSet(ctx, trafficClass, &snapshot)
                                            : portParams_f(ctx, portKey, trafficClassKey, snapshot);
    if (result == 0)
        result = flowGroups_f(ctx, trafficClass, portKey);
    if (result == 0)
        return 0;
    qosActRemove(policy, removal, portKey);
    return result == QOS_ACT_METER_REFUSED ? qosActMeterRefusal(ctx, meter_f(snapshot)) : result;
}

int32_t qosTrafficClassDeactivate(uint32_t ctx, uint32_t trafficClassKey)
{
    if (qosTrafficClassFind(trafficClassKey) == nullptr) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:TC %u Not Found", qosNumber(trafficClassKey));
        return QOS_FAILED;
    }
    if (const qosTrafficClassT *found = qosTrafficClassFind(trafficClassKey);
        found->policy != QOS_NOT_SET && qosPolicyFind(found->policy) == nullptr) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:TC %u Policy Not Found", qosNumber(trafficClassKey),
                 qosNumber(found->policy));
        return QOS_FAILED;
    }
    qosPolicyT *policy = nullptr;
    const qosTrafficClassT *trafficClass = active_f(trafficClassKey, &policy);
    if (trafficClass == nullptr)
        return 0;
    qosActRemove(policy, message_f(ctx, SWMX_QOS_DELETE, trafficClass, QOS_PID_TRAFFIC_CLASS), QOS_NOT_SET);
    return 0;
}

namespace {

// One message to one port of the policy, or (port -3) by the port walk to
// every port, stopping at the first failure with nothing undone.
int32_t send_f(uint32_t ctx, uint32_t portKey, uint32_t trafficClassKey, uint32_t action, uint32_t parameter,
               uintptr_t value)
{
    if (qosTrafficClassFind(trafficClassKey) == nullptr)
        return QOS_FAILED;
    qosPolicyT *policy = nullptr;
    const qosTrafficClassT *trafficClass = active_f(trafficClassKey, &policy);
    if (trafficClass == nullptr)
        return 0;
    return qosActSendTo(policy, message_f(ctx, action, trafficClass, parameter, value), portKey);
}

}  // namespace

int32_t qosTrafficClassUpdate(uint32_t ctx, uint32_t trafficClassKey, uint32_t parameter, uintptr_t value)
{
    return send_f(ctx, QOS_NOT_SET, trafficClassKey, SWMX_QOS_SET, parameter, value);
}

int32_t qosTrafficClassPortUpdate(uint32_t ctx, uint32_t portKey, uint32_t trafficClassKey, uint32_t parameter,
                                  uintptr_t value)
{
    return send_f(ctx, portKey, trafficClassKey, SWMX_QOS_SET, parameter, value);
}

int32_t qosTrafficClassPortQuery(uint32_t ctx, uint32_t portKey, uint32_t trafficClassKey, uint32_t parameter,
                                 uintptr_t value)
{
    return send_f(ctx, portKey, trafficClassKey, SWMX_QOS_GET, parameter, value);
}
