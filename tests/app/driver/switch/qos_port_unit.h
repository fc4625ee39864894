// QoS port groups and port policies as tests of the switch and chip layers
// set them up, through the QoS module's own operations: a port put into
// one group (the group made when it does not exist yet), a port linked to
// a policy without sending it to the hardware, and both undone after the
// test.
#pragma once

#include <cstdint>

#include "qos.h"
#include "qosdata.h"

// An empty group with the number; 1 done (or already there), 0 refused.
inline uint32_t qosUnitGroupCreate(uint32_t group)
{
    qosListsCreate();
    if (qosPortGroupExists(group) != 0)
        return 1;
    qosPortGroupParamsT params{};
    params.number = group;
    params.policy = QOS_NOT_SET;
    params.reserved = QOS_NOT_SET;
    return qosPortGroupCreateWithParams(&params) == 0 ? 1 : 0;
}

// The port out of every group, then into the group unless it is QOS_NONE;
// 1 done, 0 refused.
inline uint32_t qosUnitPortGroupSet(absPortNumT port, uint32_t group)
{
    qosListsCreate();
    switchPortMapT one{};
    switchPortMapAddPort(&one, port);
    for (const qosPortGroupT *other = qosPortGroupGetLast(); other != nullptr; other = qosPortGroupGetPrev(other)) {
        if (switchPortMapIsMember(&other->portMap, port) != 0 &&
            qosPortGroupPortsRemove(qosNumber(other->number), &one) != 0)
            return 0;
    }
    if (group == QOS_NONE)
        return 1;
    return qosUnitGroupCreate(group) != 0 && qosPortGroupPortsAdd(group, &one) == 0 ? 1 : 0;
}

// Every group gone, the ports' group numbers back to none.
inline void qosUnitGroupsDestroy()
{
    qosListsCreate();
    qosPortGroupsDestroyAll();
}

// The port linked to the policy (made with its defaults when it does not
// exist yet) as the switch layer's queries see it, nothing sent; QOS_NONE
// only removes the port's link. 1 done, 0 refused.
inline uint32_t qosUnitPortPolicySet(absPortNumT port, uint32_t policy)
{
    qosListsCreate();
    qosPortPolicyUnlink(qosKey(port));
    if (policy == QOS_NONE)
        return 1;
    if (qosPolicyFind(qosKey(policy)) == nullptr) {
        qosPolicyParamsT params{};
        qosPolicyParamsClear(&params);
        params.number = policy;
        if (qosPolicyCreate(0, &params) != 0)
            return 0;
    }
    return qosPortLinkAdd(qosKey(port), qosPolicyFind(qosKey(policy)), 0, 0) != nullptr ? 1 : 0;
}

// The default RED curve number the ports of a speed class (2 100 Mbit/s,
// 3 1 Gbit/s, 4 10 Gbit/s) use as the chip layer asks it, without
// building the curves; 0 leaves the class without one.
inline void qosUnitDefaultRedSet(uint32_t speedClass, uint32_t number)
{
    static qosRedCurveT curves[QOS_SPEED_CLASSES];
    constexpr uint32_t FIRST_CLASS = 2;
    if (speedClass < FIRST_CLASS || speedClass >= FIRST_CLASS + QOS_SPEED_CLASSES)
        return;
    const uint32_t index = speedClass - FIRST_CLASS;
    curves[index].p.number = qosKey(number);
    qosRedSpeedDefault_f[index] = number != 0 ? &curves[index] : nullptr;
}
