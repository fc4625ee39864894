// Policies on their ports: added on one port with their parameters, the
// default traffic class's meter, action and storm protection and their
// traffic classes; taken off; single parameter changes and queries.
#include <cstddef>

#include "qosact.h"
#include "qosactint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "utllist.h"

namespace {

constexpr qosActParamT PORT_PARAMS[] = {
    {11, offsetof(qosPolicyParamsT, queueType), false},
    {12, offsetof(qosPolicyParamsT, numQueues), false},
    {13, offsetof(qosPolicyParamsT, maxQueueLength), false},
    {15, offsetof(qosPolicyParamsT, dtcPriority), true},
    {16, offsetof(qosPolicyParamsT, dtcWeight), false},
    {17, offsetof(qosPolicyParamsT, markValue), true},
    {QOS_PID_DTC_PERCENT, offsetof(qosPolicyParamsT, dtcPercent), false},
    {18, offsetof(qosPolicyParamsT, inDscpOverwrite), true},
    {19, offsetof(qosPolicyParamsT, remarkInDscp), true},
    {26, offsetof(qosPolicyParamsT, dtcPremarking), false},
};

qosActMsgT message_f(uint32_t ctx, uint32_t action, uint32_t parameter, uintptr_t value = 0)
{
    return {ctx, action, QOS_NOT_SET, QOS_NOT_SET, QOS_NOT_SET, parameter, value};
}

qosMeterT meter_f(const qosPolicyParamsT &p)
{
    return {p.dtcDropBwClass3, p.dtcIgnoreBwClass, p.dtcMaxBandwidth, p.dtcMinBandwidth,
            p.dtcMaxBurstSize, p.dtcMinBurstSize, p.dtcRemarking};
}

int32_t portParams_f(uint32_t ctx, uint32_t port, uint32_t key, const qosPolicyParamsT &snapshot)
{
    if (const int32_t sent = qosActParamsSend(qosPolicyPortUpdate, ctx, port, key, &snapshot, PORT_PARAMS); sent != 0)
        return sent;
    if (const int32_t sent =
            qosActActionSend(qosPolicyPortUpdate, ctx, port, key, QOS_PID_DTC_ACTION, snapshot.dtcAction);
        sent != 0)
        return sent;
    if (const int32_t sent = qosActStormSend(qosPolicyPortUpdate, ctx, port, key, QOS_PID_DTC_STORM, snapshot.dtcStorm);
        sent != 0)
        return sent;
    return qosActMeterSend(qosPolicyPortUpdate, ctx, port, key, QOS_PID_DTC_METER, meter_f(snapshot));
}

int32_t trafficClasses_f(uint32_t ctx, const qosPolicyT *policy, uint32_t port)
{
    return qosActEachNewest(policy->trafficClasses,
                            [&](uint32_t key) { return qosTrafficClassActivate(ctx, key, port); });
}

// The applied policy of the key; null and the trace when it is missing
// or has no port.
qosPolicyT *applied_f(uint32_t policyKey, const char *notLinked)
{
    qosPolicyT *policy = qosActAppliedPolicy(policyKey);
    if (policy == nullptr)
        qosTrace(QOS_DEBUG_TRACE, notLinked, qosNumber(policyKey));
    return policy;
}

constexpr char NOT_LINKED[] = "\r\nQOS  INFO:Policy %u Not Linked to a Port";

// One message to one port of the policy, or (port -3) by the port walk to
// every port, stopping at the first failure with nothing undone.
int32_t send_f(uint32_t ctx, uint32_t portKey, uint32_t policyKey, uint32_t action, uint32_t parameter,
               uintptr_t value)
{
    if (qosPolicyFind(policyKey) == nullptr)
        return QOS_FAILED;
    const qosPolicyT *policy = applied_f(policyKey, NOT_LINKED);
    if (policy == nullptr)
        return 0;
    return qosActSendTo(policy, message_f(ctx, action, parameter, value), portKey);
}

}  // namespace

int32_t qosPolicyActivate(uint32_t ctx, uint32_t policyKey, uint32_t portKey)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:user Adding Policy %u to port %P", qosNumber(policyKey),
             qosActPlainPort(portKey));
    if (qosPolicyFind(policyKey) == nullptr || portKey == QOS_NOT_SET)
        return QOS_FAILED;
    const qosPolicyT *policy = applied_f(policyKey, "\r\nQOS  INFO:Policy %u Not Linked a Port");
    if (policy == nullptr)
        return 0;
    qosPolicyParamsT snapshot{};
    qosPolicyParamsGet(policy, &snapshot);
    if (const int32_t added = qosActSend(message_f(ctx, SWMX_QOS_ADD, QOS_PID_POLICY), portKey); added != 0)
        return added;
    int32_t result = portParams_f(ctx, portKey, policyKey, snapshot);
    if (result == 0)
        result = trafficClasses_f(ctx, policy, portKey);
    if (result == 0)
        return 0;
    qosActSend(message_f(ctx, SWMX_QOS_DELETE, QOS_PID_POLICY), portKey);
    return result == QOS_ACT_METER_REFUSED ? qosActMeterRefusal(ctx, meter_f(snapshot)) : result;
}

// Removal goes to every port of the list, shared or not, so that no
// member of a group is left holding the policy.
int32_t qosPolicyDeactivate(uint32_t ctx, uint32_t policyKey, uint32_t portKey)
{
    if (qosPolicyFind(policyKey) == nullptr) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Policy %u Not Found", qosNumber(policyKey));
        return QOS_FAILED;
    }
    const qosPolicyT *policy = applied_f(policyKey, NOT_LINKED);
    if (policy == nullptr)
        return 0;
    const qosActMsgT removal = message_f(ctx, SWMX_QOS_DELETE, QOS_PID_POLICY);
    if (portKey != QOS_NOT_SET) {
        qosActSend(removal, portKey);
        return 0;
    }
    uint32_t cursor = 0;
    for (uint32_t port = qosPolicyPortGetLast(policy, &cursor); port != QOS_ALL;
         port = qosPolicyPortGetPrev(policy, &cursor))
        qosActSend(removal, port);
    return 0;
}

int32_t qosPolicyUpdate(uint32_t ctx, uint32_t policyKey, uint32_t parameter, uintptr_t value)
{
    return send_f(ctx, QOS_NOT_SET, policyKey, SWMX_QOS_SET, parameter, value);
}

int32_t qosPolicyPortUpdate(uint32_t ctx, uint32_t portKey, uint32_t policyKey, uint32_t parameter, uintptr_t value)
{
    return send_f(ctx, portKey, policyKey, SWMX_QOS_SET, parameter, value);
}

int32_t qosPolicyPortQuery(uint32_t ctx, uint32_t portKey, uint32_t policyKey, uint32_t parameter, uintptr_t value)
{
    return send_f(ctx, portKey, policyKey, SWMX_QOS_GET, parameter, value);
}
