// A policy linked to a port: a link record for the port (or for every port
// of its port group) and the port in the policy's port list, then the
// policy sent to the hardware. A trunk member takes the trunk along. What
// the call made is taken back when a later step fails.
#include "qos.h"
#include "qosact.h"
#include "qosmsg.h"
#include "qosport.h"

namespace {

// The link records made by one call, undone together.
struct madeLinksT {
    switchPortMapT ports{};

    void undo() const
    {
        absPortNumT port = SWITCH_PORT_START;
        while (switchPortMapGetNextPort(&ports, &port) == 0)
            qosPortPolicyUnlink(qosKey(port));
    }
};

int32_t linkGroup_f(uint32_t group, qosPolicyT *policy, madeLinksT *made)
{
    switchPortMapT members{};
    if (const int32_t result = qosPortGroupPortMapGet(group, &members); result != 0)
        return result;
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&members, &port) == 0) {
        if (qosPortLinkFind(qosKey(port)) != nullptr ||
            qosPortLinkAdd(qosKey(port), policy, 0, qosKey(group)) == nullptr)
            return QOS_FAILED;
        switchPortMapAddPort(&made->ports, port);
    }
    return 0;
}

}  // namespace

int32_t qosPortPolicyLink(uint32_t ctx, uint32_t policyKey, uint32_t portKey)
{
    const absPortNumT port = qosNumber(portKey);
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Linking Policy %u to Port %P", qosNumber(policyKey),
             switchPortGetDisplayNum(port));
    if (port > switchGetLastPortNum())
        return QOS_BAD_ARGUMENT;
    if (qosPolicyFind(policyKey) == nullptr)
        return QOS_FAILED;
    if (const qosPortLinkT *old = qosPortLinkFind(qosKey(port)); old != nullptr) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Port %P already linked to Policy %u - Unlinking old policy",
                 switchPortGetDisplayNum(port), qosNumber(old->policy));
        if (const int32_t result = qosPortPolicyDetach(ctx, port); result < 0)
            return result;
    }
    if (switchPortInTrunk(port) != 0)
        return qosPolicyTrunkLink(port, policyKey);
    qosPolicyT *policy = qosPolicyFind(policyKey);
    if (policy == nullptr)
        return QOS_FAILED;
    madeLinksT made;
    uint32_t group = 0;
    if (qosPortGroupOfPort(port, &group) == 0) {
        if (const int32_t result = linkGroup_f(group, policy, &made); result != 0) {
            made.undo();
            return result;
        }
    } else {
        if (qosPortLinkAdd(qosKey(port), policy, 0, 0) == nullptr)
            return QOS_FAILED;
        switchPortMapAddPort(&made.ports, port);
    }
    const int32_t result = qosPolicyActivate(ctx, policyKey, qosKey(port));
    if (result < 0)
        made.undo();
    return result;
}
