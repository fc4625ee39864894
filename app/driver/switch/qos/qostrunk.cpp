// Trunk membership as the QoS module follows it: a port that joins a trunk
// with a policy takes the trunk's policy on the chips, and a member that
// leaves gives it up; the last member to leave takes the policy away.
#include "qos.h"
#include "swiqos.h"
#include "switrunk.h"

namespace {

constexpr uint32_t STEP_MEMBER = 0;       // the port has just joined
constexpr uint32_t STEP_OUT = 2;          // before joining, or leaving
constexpr uint32_t PID_POLICY = 10;
constexpr uint32_t PID_TRUNK_PORT = 1350;

uint32_t send_f(uint32_t action, absPortNumT port, uint32_t parameter, uintptr_t value)
{
    return qosSwitchMessageSend(0, action, port, SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE,
                                SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE,
                                parameter, value) == 0
               ? 1
               : 0;
}

// The trunk's policy on the joining port.
uint32_t join_f(absPortNumT port, const switchTrunkT &trunk)
{
    if (trunk.qosPolicy == SWITCH_TRUNK_POLICY_NONE)
        return 1;
    if (send_f(SWMX_QOS_ADD, port, PID_TRUNK_PORT, trunk.groupId) == 0)
        return 0;
    qosPortPolicySet(port, static_cast<uint32_t>(trunk.qosPolicy));
    return 1;
}

// A port that shares the trunk's policy gives it up; the trunk keeps it
// while other members remain.
uint32_t leave_f(absPortNumT port, switchTrunkT &trunk)
{
    uint32_t policy = QOS_NONE;
    if (trunk.qosPolicy == SWITCH_TRUNK_POLICY_NONE || qosPortPolicyGet(port, &policy) == 0 ||
        policy != static_cast<uint32_t>(trunk.qosPolicy))
        return 1;
    switchPortMapT others = trunk.memberMap;
    switchPortMapRemovePort(&others, port);
    const bool last = switchPortMapIsEmpty(&others) != 0;
    const uint32_t done = last ? send_f(SWMX_QOS_DELETE, port, PID_POLICY, 0)
                               : send_f(SWMX_QOS_DELETE, port, PID_TRUNK_PORT, trunk.groupId);
    if (done == 0)
        return 0;
    qosPortPolicySet(port, QOS_NONE);
    if (last)
        trunk.qosPolicy = SWITCH_TRUNK_POLICY_NONE;
    return 1;
}

}  // namespace

uint32_t qosPortTrunkPolicyUpdate(absPortNumT port, uint32_t tgid, uint32_t step)
{
    switchTrunkT *trunk = switchTrunkFindByTgid(tgid);
    if (trunk == nullptr)
        return 1;
    if (step == STEP_MEMBER)
        return join_f(port, *trunk);
    return step == STEP_OUT ? leave_f(port, *trunk) : 1;
}
