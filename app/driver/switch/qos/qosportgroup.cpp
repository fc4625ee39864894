// QoS port groups as the port group commands change them: their
// parameters, their member ports (mirrored in the switch layer's port
// records) and the policy the group shares. Nothing here is sent to the
// hardware except through the policy attach and detach.
#include <cstdio>

#include "cmd.h"
#include "qos.h"
#include "qosmsg.h"
#include "qosport.h"

namespace {

// The switch layer's port group of every port of the map; -100 at the
// first port it refuses.
int32_t switchGroupSet_f(const switchPortMapT &map, uint32_t number)
{
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&map, &port) == 0) {
        if (switchPortSetPortGroup(port, number) < 0)
            return QOS_FAILED;
    }
    return 0;
}

// The group a member change applies to: -98 without a map, -97 when
// there is no such group.
int32_t membersGroup_f(uint32_t number, const switchPortMapT *map, qosPortGroupT **group)
{
    if (map == nullptr)
        return QOS_BAD_ARGUMENT;
    *group = qosPortGroupFind(number);
    return *group != nullptr ? 0 : QOS_NO_SUCH_GROUP;
}

// The first port of the group, on which its policy is attached and
// detached: -97 when there is no such group, -100 when it has no ports.
int32_t firstPort_f(uint32_t number, absPortNumT *port)
{
    const qosPortGroupT *group = qosPortGroupFind(number);
    if (group == nullptr)
        return QOS_NO_SUCH_GROUP;
    *port = SWITCH_PORT_START;
    return switchPortMapGetNextPort(&group->portMap, port) == 0 ? 0 : QOS_FAILED;
}

// A parameter record that leaves every field.
qosPortGroupParamsT leaveAll_f(uint32_t number)
{
    qosPortGroupParamsT params{};
    params.number = number;
    params.policy = QOS_NOT_SET;
    params.reserved = QOS_NOT_SET;
    return params;
}

}  // namespace

int32_t qosPortGroupParamsSet(uint32_t number, const qosPortGroupParamsT *params)
{
    const uint32_t plain = qosNumber(number);
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Setting PG %u Parameters", plain);
    if (params == nullptr)
        return QOS_BAD_ARGUMENT;
    qosPortGroupT *group = qosPortGroupFind(plain);
    if (group == nullptr)
        return QOS_NO_SUCH_GROUP;
    if (params->description[0] != '\0')
        std::snprintf(group->description, sizeof group->description, "%.*s",
                      static_cast<int>(sizeof group->description - 1), params->description);
    if (params->policy == QOS_NONE)
        group->policy = QOS_NOT_SET;
    else if (params->policy != QOS_NOT_SET)
        group->policy = params->policy;
    if (switchPortMapIsEmpty(&params->portMap) == 0)
        switchPortMapCopy(&params->portMap, &group->portMap);
    return 0;
}

int32_t qosPortGroupParamsSetByNumber(uint32_t number, const qosPortGroupParamsT *params)
{
    return qosPortGroupParamsSet(qosNumber(number), params);
}

int32_t qosPortGroupDescriptionSet(uint32_t number, const char *text)
{
    if (text == nullptr)
        return QOS_BAD_ARGUMENT;
    if (qosPortGroupFind(number) == nullptr)
        return QOS_NO_SUCH_GROUP;
    qosPortGroupParamsT params = leaveAll_f(number);
    std::snprintf(params.description, sizeof params.description, "%.*s",
                  static_cast<int>(sizeof params.description - 1), text);
    const int32_t result = qosPortGroupParamsSet(number, &params);
    return result < 0 ? result : 0;
}

int32_t qosPortGroupPortsAdd(uint32_t number, const switchPortMapT *map)
{
    qosPortGroupT *group = nullptr;
    if (const int32_t result = membersGroup_f(number, map, &group); result != 0)
        return result;
    switchPortMapMerge(map, &group->portMap);
    return switchGroupSet_f(group->portMap, number);
}

int32_t qosPortGroupPortsRemove(uint32_t number, const switchPortMapT *map)
{
    qosPortGroupT *group = nullptr;
    if (const int32_t result = membersGroup_f(number, map, &group); result != 0)
        return result;
    switchPortMapSubtract(map, &group->portMap);
    return switchGroupSet_f(*map, 0);
}

int32_t qosPortGroupCreateWithParams(const qosPortGroupParamsT *params)
{
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:Creating port group");
    if (params == nullptr)
        return QOS_BAD_ARGUMENT;
    qosPortGroupT *group = qosPortGroupCreate();
    if (group == nullptr)
        return QOS_FAILED;
    const uint32_t number = qosNumber(params->number);
    group->number = qosKey(number);
    if (const int32_t result = qosPortGroupParamsSet(number, params); result < 0)
        return result;
    return switchGroupSet_f(group->portMap, number);
}

int32_t qosPortGroupDestroyByNumber(uint32_t number)
{
    return qosPortGroupDestroy(qosKey(number));
}

int32_t qosPortGroupsDestroyAll()
{
    if (qosPortGroupGetLast() == nullptr) {
        qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO: No port groups to destroy");
        return 1;
    }
    while (const qosPortGroupT *group = qosPortGroupGetLast()) {
        if (const int32_t result = qosPortGroupDestroy(group->number); result != 0)
            return result;
    }
    qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO: Successfully destroyed ALL port groups");
    return 0;
}

int32_t qosPortGroupPolicyAttach(uint32_t number, uint32_t policy)
{
    absPortNumT first = 0;
    if (const int32_t result = firstPort_f(number, &first); result != 0)
        return result;
    qosPortGroupParamsT params = leaveAll_f(number);
    params.policy = qosKey(policy);
    if (const int32_t result = qosPortGroupParamsSetByNumber(number, &params); result < 0)
        return result;
    return qosPortPolicyAttach(cmdCurrentTtyGet(), first, policy);
}

int32_t qosPortGroupPolicyDetach(uint32_t number)
{
    absPortNumT first = 0;
    if (const int32_t result = firstPort_f(number, &first); result != 0)
        return result;
    if (const int32_t result = qosPortPolicyDetach(cmdCurrentTtyGet(), first); result < 0)
        return result;
    qosPortGroupParamsT params = leaveAll_f(number);
    params.policy = QOS_NONE;
    qosPortGroupParamsSetByNumber(number, &params);
    return 0;
}
