// The activation code's own helpers: one message addressed to a port, the
// walk over a policy's ports that sends one message per port or shared
// group (trunk or port group), the rollback walk, and the single-port
// parameter sends.
#pragma once

#include <cstdint>
#include <span>

#include "qos.h"
#include "utllist.h"

// The policy of the key when it exists and carries a port; else null.
qosPolicyT *qosActAppliedPolicy(uint32_t policyKey);
// The flow group's traffic class (null when missing) and, when the chain
// above the flow group is whole, its policy; else null.
qosPolicyT *qosActFlowGroupPolicy(const qosFlowGroupT *flowGroup, qosTrafficClassT **trafficClass);

// A switch message less its port: what a walk sends to each port.
struct qosActMsgT {
    uint32_t ctx;
    uint32_t action;
    uint32_t trafficClass;  // plain number or -3
    uint32_t flowGroup;     // plain number or -3
    uint32_t classifier;    // position or -3
    uint32_t parameter;
    uintptr_t value;
};

// The message to one port (a port key or plain number).
int32_t qosActSend(const qosActMsgT &msg, uint32_t port);

// The result of a walk: 0 or the first failure, and the plain port it
// happened at (the port whose send or shared-port lookup failed).
struct qosActWalkT {
    int32_t result;
    uint32_t failedPort;
    bool lookupFailed;
};

// Sends the message to the policy's ports from the newest, one message
// per shared group to the first of its ports met. With stopOnFailure the
// first failed send ends the walk; a failed lookup always does. The walk
// stops before the plain port `until` when it is met (-3: no such stop).
qosActWalkT qosActPortWalk(const qosPolicyT *policy, const qosActMsgT &msg, bool stopOnFailure,
                           uint32_t until = QOS_NOT_SET);

// The message to one port of the policy (else -100) or, for -3, to every
// port by the walk, stopping at the first failure with nothing undone.
int32_t qosActSendTo(const qosPolicyT *policy, const qosActMsgT &msg, uint32_t port);

// Calls fn(item) for the list's items, newest first, until one answers a
// failure, which is returned. It walks a copy: what fn does may change
// the model's lists.
template <typename F> int32_t qosActEachNewest(utlListT list, F fn)
{
    utlListT copy = qosListCopy(list);
    if (copy == nullptr)
        return QOS_FAILED;
    int32_t result = 0;
    const uint32_t count = utlListCountGet(copy);
    for (uint32_t index = 0; index < count && result == 0; ++index)
        result = fn(static_cast<uint32_t>(index == 0 ? utlListGetLast(copy) : utlListGetPrev(copy)));
    qosListDrain(copy);
    return result;
}

// Adds on one port (port key or plain) or, for -3, on every port; a
// failure part-way sends `removal` to the ports already done. A failed
// lookup prints the rollback trace (when there is one) and answers -100.
int32_t qosActAdd(const qosPolicyT *policy, const qosActMsgT &add, const qosActMsgT &removal, uint32_t port,
                  const char *rollbackTrace);
// Removes from one port or, for -3, from every port; send results ignored.
void qosActRemove(const qosPolicyT *policy, const qosActMsgT &removal, uint32_t port);

// The plain port of a port argument (a key, a plain number, or -3).
constexpr uint32_t qosActPlainPort(uint32_t port)
{
    return port == QOS_NOT_SET ? port : qosNumber(port);
}
// 1 when the port (key or plain) is in the policy's port list.
bool qosActPolicyHasPort(const qosPolicyT *policy, uint32_t port);

// One single-word parameter of a snapshot, sent with its object's
// one-port sender unless it is -3 (or -1 with skipNone).
struct qosActParamT {
    uint32_t parameter;
    uint32_t offset;  // of the word in the parameter record
    bool skipNone;
};
using qosActPortUpdateFnT = int32_t (*)(uint32_t ctx, uint32_t port, uint32_t key, uint32_t parameter,
                                        uintptr_t value);
// Sends the table's parameters in order; the first failure ends it.
int32_t qosActParamsSend(qosActPortUpdateFnT update, uint32_t ctx, uint32_t port, uint32_t key,
                         const void *record, std::span<const qosActParamT> table);
// The action (when one of its four flags is set) and storm protection
// (unless it is "not given") of a snapshot, with their ids.
int32_t qosActActionSend(qosActPortUpdateFnT update, uint32_t ctx, uint32_t port, uint32_t key,
                         uint32_t parameter, const qosActionT &action);
int32_t qosActStormSend(qosActPortUpdateFnT update, uint32_t ctx, uint32_t port, uint32_t key,
                        uint32_t parameter, const qosStormT &storm);

// The meter step on one port: nothing when all seven words are -3; the
// meter record with the id; QOS_ACT_METER_REFUSED (nothing sent) when the
// maximum bandwidth is below the minimum. The caller then removes the
// object and reports it with qosActMeterRefusal.
inline constexpr int32_t QOS_ACT_METER_REFUSED = 1;
int32_t qosActMeterSend(qosActPortUpdateFnT update, uint32_t ctx, uint32_t port, uint32_t key, uint32_t parameter,
                        const qosMeterT &meter);
// Prints the refusal (message 264 with the maximum) and answers -99.
int32_t qosActMeterRefusal(uint32_t ctx, const qosMeterT &meter);
