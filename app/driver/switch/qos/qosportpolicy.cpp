// A policy on a port and off it again: the attach goes through the link
// operation (which takes the port's trunk or port group along); the detach
// takes the policy off the hardware and removes the link records of every
// port that got it with this one. Also the ingress filtering that a
// policy's VLAN-disabling storm protection needs on its ports.
#include "cmd.h"
#include "qos.h"
#include "qosact.h"
#include "qosmsg.h"
#include "qosport.h"
#include "swiportvlan.h"
#include "swistatic.h"
#include "switrunk.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_POLICY_REMOVED = 274;
constexpr uint32_t STORM_ACTION_VLAN_DISABLE = 2;

void removedMsg_f(uint32_t policy, const char *kind, uint32_t where)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(cmdCurrentTtyGet()),
                utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, QOS_MODULE_ID, MSG_POLICY_REMOVED), policy, kind, where);
}

// Removes the link record of every port of the map that has one: 0, or
// -100 when a record could not be removed (the walk goes on). A member
// without a record has nothing to remove: the trunk code may already have
// let it go.
int32_t unlinkAll_f(const switchPortMapT &map)
{
    int32_t result = 0;
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&map, &port) == 0) {
        if (qosPortLinkFind(qosKey(port)) != nullptr && qosPortPolicyUnlink(qosKey(port)) == 0)
            result = QOS_FAILED;
    }
    return result;
}

int32_t trunkDetach_f(absPortNumT port, uint32_t policy)
{
    switchPortMapT members{};
    uint32_t tgid = 0;
    if (switchPortGetTrunkPortMap(port, &members) == 0 || switchPortGetTrunkTgid(port, &tgid) != 0)
        return QOS_NO_SUCH_GROUP;
    int32_t result = unlinkAll_f(members);
    uint32_t groupId = 0;
    if (switchTrunkPolicySet(tgid, SWITCH_TRUNK_POLICY_NONE) != 0)
        result = QOS_FAILED;
    if (switchTrunkGetGroupId(tgid, &groupId) != 0)
        result = QOS_FAILED;
    removedMsg_f(policy, "TRUNK", groupId);
    return result;
}

int32_t groupDetach_f(uint32_t group, uint32_t policy)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Detaching ports from port group %u", group);
    switchPortMapT members{};
    if (qosPortGroupPortMapGet(group, &members) != 0)
        return QOS_NO_SUCH_GROUP;
    const int32_t result = unlinkAll_f(members);
    removedMsg_f(policy, "PORTGROUP", group);
    return result;
}

// 1 when a traffic class of the policy disables the VLAN on a storm; -97
// when one of its classes is missing.
int32_t vlanDisablingStorm_f(const qosPolicyT &policy)
{
    utlListIterT walk{};
    if (utlListIterInit(&walk, policy.trafficClasses) != 0)
        return 0;
    while (utlListIterValid(&walk)) {
        const qosTrafficClassT *trafficClass = qosTrafficClassFind(static_cast<uint32_t>(utlListIterNext(&walk)));
        if (trafficClass == nullptr)
            return QOS_NO_SUCH_GROUP;
        if (trafficClass->p.storm.action == STORM_ACTION_VLAN_DISABLE)
            return 1;
    }
    return 0;
}

}  // namespace

int32_t qosPortPolicyAttach(uint32_t ctx, absPortNumT port, uint32_t policy)
{
    const int32_t result = qosPortPolicyLink(ctx, qosKey(policy), qosKey(port));
    return result < 0 ? result : 0;
}

int32_t qosPortPolicyDetach(uint32_t, absPortNumT port)
{
    const qosPortLinkT *link = qosPortLinkFind(qosKey(port));
    if (link == nullptr) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Port is not linked to a policy");
        return 0;
    }
    const uint32_t policyKey = link->policy;
    if (const int32_t result = qosPolicyDeactivate(0, policyKey, qosKey(port)); result < 0)
        return result;
    const uint32_t policy = qosNumber(policyKey);
    if (switchPortGetTrunk(port) != nullptr)
        return trunkDetach_f(port, policy);
    uint32_t group = 0;
    if (qosPortGroupOfPort(port, &group) == 0)
        return groupDetach_f(group, policy);
    if (qosPortPolicyUnlink(qosKey(port)) == 0)
        return QOS_FAILED;
    removedMsg_f(policy, "PORT", switchPortGetDisplayNum(port));
    return 0;
}

int32_t qosPortIngressFilterUpdate(absPortNumT port)
{
    bool filterOn = false;
    uint32_t number = 0;
    if (qosPortPolicyGet(port, &number) != 0) {
        const qosPolicyT *policy = qosPolicyFind(qosKey(number));
        if (policy == nullptr)
            return QOS_NO_SUCH_GROUP;
        const int32_t storm = vlanDisablingStorm_f(*policy);
        if (storm < 0)
            return storm;
        filterOn = storm == 1;
    }
    uint32_t shared = 0;
    switchPortMapT map{};
    if (qosPortSharedPortMapGet(port, &shared, &map) != 0)
        return QOS_FAILED;
    if (shared == 0)
        switchPortMapAddPort(switchPortMapClear(&map), port);
    const uint32_t handle = cmdCurrentTtyGet();
    if (filterOn) {
        switchPortMapIngressFilterEnable(&map, handle);
        return 0;
    }
    switchPortMapT allowed{};
    absPortNumT member = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&map, &member) == 0) {
        if (switchPortIngressFilterCanDisable(member, 0, 0) != 0)
            switchPortMapAddPort(&allowed, member);
    }
    switchPortMapIngressFilterDisable(&allowed, handle);
    return 0;
}
