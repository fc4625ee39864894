// Sending an object's message to the ports of its policy. Ports that share
// their QoS settings (a trunk group or a QoS port group) take one message,
// addressed to the first of them met walking the policy's ports from the
// newest; every other port takes its own. A walk that fails part-way is
// undone by the same walk with the removal, stopping at the failed port.
#include "qosactint.h"
#include "qosmsg.h"
#include "qosport.h"

namespace {

// One step of a walk: which port to send to next, skipping the ports of a
// shared group already handled.
struct walkCursorT {
    const qosPolicyT *policy;
    uint32_t cursor;
    bool started;
    switchPortMapT handled;
};

// The next port to handle (plain), QOS_ALL at the end; a failed lookup
// answers its status with the port in *port.
int32_t nextPort_f(walkCursorT *walk, uint32_t *port)
{
    for (;;) {
        *port = walk->started ? qosPolicyPortGetPrev(walk->policy, &walk->cursor)
                              : qosPolicyPortGetLast(walk->policy, &walk->cursor);
        walk->started = true;
        if (*port == QOS_ALL)
            return 0;
        uint32_t shared = 0;
        switchPortMapT map{};
        if (const int32_t found = qosPortSharedPortMapGet(*port, &shared, &map); found != 0)
            return found;
        if (shared == 0)
            return 0;
        if (switchPortMapIsMember(&walk->handled, *port) != 0)
            continue;
        switchPortMapMerge(&map, &walk->handled);
        return 0;
    }
}

}  // namespace

int32_t qosActSend(const qosActMsgT &msg, uint32_t port)
{
    return qosSwitchMessageSend(msg.ctx, msg.action, qosActPlainPort(port), QOS_NOT_SET, msg.trafficClass,
                                msg.flowGroup, msg.classifier, QOS_NOT_SET, msg.parameter, msg.value);
}

bool qosActPolicyHasPort(const qosPolicyT *policy, uint32_t port)
{
    return qosListHas(policy->ports, port | QOS_KEY_BIT) != 0;
}

qosActWalkT qosActPortWalk(const qosPolicyT *policy, const qosActMsgT &msg, bool stopOnFailure, uint32_t until)
{
    walkCursorT walk{policy, 0, false, {}};
    qosActWalkT outcome{0, QOS_NOT_SET, false};
    for (;;) {
        uint32_t port = 0;
        if (const int32_t found = nextPort_f(&walk, &port); found != 0)
            return {found, port, true};
        if (port == QOS_ALL || port == until)
            return outcome;
        const int32_t sent = qosActSend(msg, port);
        if (sent != 0 && stopOnFailure)
            return {sent, port, false};
    }
}

int32_t qosActSendTo(const qosPolicyT *policy, const qosActMsgT &msg, uint32_t port)
{
    if (port == QOS_NOT_SET)
        return qosActPortWalk(policy, msg, true).result;
    if (!qosActPolicyHasPort(policy, port))
        return QOS_FAILED;
    return qosActSend(msg, port);
}

int32_t qosActAdd(const qosPolicyT *policy, const qosActMsgT &add, const qosActMsgT &removal, uint32_t port,
                  const char *rollbackTrace)
{
    if (port != QOS_NOT_SET)
        return qosActSend(add, port);
    const qosActWalkT outcome = qosActPortWalk(policy, add, true);
    if (outcome.result == 0)
        return 0;
    if (outcome.lookupFailed && rollbackTrace != nullptr)
        qosTrace(QOS_DEBUG_TRACE, "%s", rollbackTrace);
    qosActPortWalk(policy, removal, false, outcome.failedPort);
    return outcome.lookupFailed ? QOS_FAILED : outcome.result;
}

void qosActRemove(const qosPolicyT *policy, const qosActMsgT &removal, uint32_t port)
{
    if (port != QOS_NOT_SET)
        qosActSend(removal, port);
    else
        qosActPortWalk(policy, removal, false);
}
