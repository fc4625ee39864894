// A policy on a trunk group: every member gets a link record naming the
// trunk, the trunk record keeps the policy number, and the policy is sent
// once for the trunk. Ports joining and leaving the trunk later take the
// trunk's policy or give it up.
#include <cstdarg>

#include "cmd.h"
#include "qos.h"
#include "qosact.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "qosport.h"
#include "swistatic.h"
#include "switrunk.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t MSG_POLICY_REMOVED = 274;
constexpr uint32_t MSG_POLICY_ASSIGNED = 275;
constexpr uint32_t MSG_POLICY_ALREADY = 276;
constexpr int32_t NOTHING_TO_DO = 1;

void msg_f(uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(cmdCurrentTtyGet()),
                 utlMsgCodeMake(severity, QOS_MODULE_ID, number), arguments);
    va_end(arguments);
}

// The trunk's id, policy number (-1 none) and members; false when any of
// them cannot be read.
struct trunkT {
    uint32_t tgid = 0;
    int32_t policy = SWITCH_TRUNK_POLICY_NONE;
    switchPortMapT members{};
};
bool trunkOf_f(absPortNumT port, trunkT *trunk)
{
    return switchPortGetTrunkTgid(port, &trunk->tgid) == 0 && switchTrunkPolicyGet(trunk->tgid, &trunk->policy) == 0 &&
           switchPortGetTrunkPortMap(port, &trunk->members) != 0;
}

// Links every member: the old policies come off first, so that taking
// one off (which clears the whole trunk) cannot remove a link this call
// has just made. The links made are undone when a step fails.
int32_t linkMembers_f(const trunkT &trunk, uint32_t policyKey)
{
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&trunk.members, &port) == 0) {
        const qosPortLinkT *old = qosPortLinkFind(qosKey(port));
        if (old == nullptr)
            continue;
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Port %P already linked to Policy %u - Unlinking old policy",
                 switchPortGetDisplayNum(port), qosNumber(old->policy));
        if (const int32_t result = qosPortPolicyDetach(0, port); result < 0)
            return result;
    }
    qosPolicyT *policy = qosPolicyFind(policyKey);
    if (policy == nullptr)
        return QOS_NO_SUCH_GROUP;
    switchPortMapT made{};
    port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&trunk.members, &port) == 0) {
        if (qosPortLinkFind(qosKey(port)) != nullptr || qosPortLinkAdd(qosKey(port), policy, trunk.tgid, 0) == nullptr) {
            absPortNumT undo = SWITCH_PORT_START;
            while (switchPortMapGetNextPort(&made, &undo) == 0)
                qosPortPolicyUnlink(qosKey(undo));
            return QOS_FAILED;
        }
        switchPortMapAddPort(&made, port);
    }
    return 0;
}

// True while another member still carries the policy: the trunk code
// takes members out of the trunk's map only after it has told QoS of every
// leaving port, so the last one is the last that still has a link.
bool othersLinked_f(const switchPortMapT &members, absPortNumT port, uint32_t policyKey)
{
    absPortNumT member = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&members, &member) == 0) {
        const qosPortLinkT *link = member != port ? qosPortLinkFind(qosKey(member)) : nullptr;
        if (link != nullptr && link->policy == policyKey)
            return true;
    }
    return false;
}

int32_t join_f(absPortNumT port)
{
    if (qosPortPolicyFind(port, nullptr) != 0 || qosPortLinkFind(qosKey(port)) != nullptr)
        return QOS_FAILED;
    uint32_t tgid = 0;
    int32_t number = SWITCH_TRUNK_POLICY_NONE;
    if (switchPortGetTrunkTgid(port, &tgid) != 0 || switchTrunkPolicyGet(tgid, &number) != 0)
        return QOS_NO_SUCH_GROUP;
    if (number == SWITCH_TRUNK_POLICY_NONE)
        return NOTHING_TO_DO;
    const uint32_t policyKey = qosKey(static_cast<uint32_t>(number));
    qosPolicyT *policy = qosPolicyFind(policyKey);
    if (policy == nullptr || qosPortLinkAdd(qosKey(port), policy, tgid, 0) == nullptr)
        return QOS_FAILED;
    // A join the hardware refuses leaves no link that claims the policy.
    if (const int32_t result = qosTrunkPortJoinSend(tgid, qosKey(port)); result < 0) {
        qosPortPolicyUnlink(qosKey(port));
        return result;
    }
    char name[SWITCH_TRUNK_NAME_SIZE] = {};
    switchTrunkNameGet(tgid, name);
    char text[64];
    utlSnprint(text, sizeof text, "%P as part of trunk %s", switchPortGetDisplayNum(port), name);
    msg_f(UTL_MSG_SEVERITY_INFO, MSG_POLICY_ASSIGNED, static_cast<uint32_t>(number), text);
    return 0;
}

int32_t leave_f(absPortNumT port)
{
    uint32_t policy = 0;
    if (qosPortPolicyFind(port, &policy) == 0)
        return NOTHING_TO_DO;
    if (switchPortGetTrunk(port) == nullptr) {
        // The detach reports the removal itself.
        if (qosPortLinkFind(qosKey(port)) == nullptr)
            return 0;
        const int32_t result = qosPortPolicyDetach(0, port);
        return result < 0 ? result : 0;
    }
    trunkT trunk;
    if (!trunkOf_f(port, &trunk))
        return QOS_NO_SUCH_GROUP;
    const qosPortLinkT *link = qosPortLinkFind(qosKey(port));
    if (link == nullptr)
        return QOS_FAILED;
    const uint32_t number = qosNumber(link->policy);
    if (!othersLinked_f(trunk.members, port, link->policy)) {
        const int32_t result = qosPortPolicyDetach(0, port);
        return result < 0 ? result : 0;
    }
    if (qosPortPolicyUnlink(qosKey(port)) == 0)
        return QOS_FAILED;
    if (const int32_t result = qosTrunkPortLeaveSend(trunk.tgid, qosKey(port)); result < 0)
        return result;
    msg_f(UTL_MSG_SEVERITY_INFO, MSG_POLICY_REMOVED, number, "PORT", switchPortGetDisplayNum(port));
    return 0;
}

}  // namespace

int32_t qosPolicyTrunkLink(absPortNumT port, uint32_t policyKey)
{
    const uint32_t number = qosNumber(policyKey);
    if (port > switchGetLastPortNum() || number > QOS_POLICY_MAX)
        return QOS_BAD_ARGUMENT;
    trunkT trunk;
    if (qosPolicyFind(policyKey) == nullptr || switchPortGetTrunkTgid(port, &trunk.tgid) != 0 ||
        switchTrunkPolicyGet(trunk.tgid, &trunk.policy) != 0)
        return QOS_NO_SUCH_GROUP;
    if (trunk.policy == static_cast<int32_t>(number)) {
        uint32_t groupId = 0;
        switchTrunkGetGroupId(trunk.tgid, &groupId);
        msg_f(UTL_MSG_SEVERITY_ERROR, MSG_POLICY_ALREADY, number, "TRUNK", groupId);
        return QOS_HW_FULL;
    }
    if (switchPortGetTrunkPortMap(port, &trunk.members) == 0)
        return QOS_NO_SUCH_GROUP;
    if (const int32_t result = linkMembers_f(trunk, policyKey); result != 0)
        return result;
    switchTrunkPolicySet(trunk.tgid, static_cast<int32_t>(number));
    absPortNumT last = SWITCH_PORT_START;
    for (absPortNumT member = SWITCH_PORT_START; switchPortMapGetNextPort(&trunk.members, &member) == 0;)
        last = member;
    if (const int32_t result = qosPolicyActivate(cmdCurrentTtyGet(), policyKey, qosKey(last)); result < 0) {
        switchTrunkPolicySet(trunk.tgid, SWITCH_TRUNK_POLICY_NONE);
        qosPolicyTrunkUnlink(port, policyKey);
        return result;
    }
    char ports[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(&trunk.members, ports, sizeof ports);
    msg_f(UTL_MSG_SEVERITY_INFO, MSG_POLICY_ASSIGNED, number, ports);
    return 0;
}

void qosPolicyTrunkUnlink(absPortNumT port, uint32_t policyKey)
{
    switchPortMapT members{};
    if (switchPortGetTrunkPortMap(port, &members) == 0)
        return;
    absPortNumT member = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&members, &member) == 0) {
        const qosPortLinkT *link = qosPortLinkFind(qosKey(member));
        if (link != nullptr && link->policy == policyKey)
            qosPortPolicyUnlink(qosKey(member));
    }
}

int32_t qosTrunkPortChange(absPortNumT port, uint32_t event)
{
    if (port > switchGetLastPortNum())
        return QOS_BAD_ARGUMENT;
    if (event == QOS_TRUNK_JOIN)
        return join_f(port);
    if (event == QOS_TRUNK_LEAVE)
        return leave_f(port);
    return QOS_FAILED;
}
