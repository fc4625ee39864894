// The port queries of the QoS module: which port group holds a port, which
// ports share its QoS settings, which policy it carries. They read the
// model's port group and port link lists and change nothing.
#include "qos.h"
#include "qosport.h"
#include "swistatic.h"
#include "switrunk.h"

namespace {

constexpr int32_t NULL_RESULT = -194;
constexpr int32_t NOT_IN_GROUP = 2;

}  // namespace

qosPortGroupT *qosPortGroupFind(uint32_t number)
{
    return qosPortGroupListFind(qosKey(number));
}

uint32_t qosPortGroupExists(uint32_t number)
{
    return qosPortGroupFind(number) != nullptr ? 1 : 0;
}

int32_t qosPortGroupPortMapGet(uint32_t number, switchPortMapT *map)
{
    if (map == nullptr)
        return QOS_BAD_ARGUMENT;
    const qosPortGroupT *group = qosPortGroupFind(number);
    if (group == nullptr)
        return QOS_NO_SUCH_GROUP;
    switchPortMapCopy(&group->portMap, map);
    return 0;
}

int32_t qosPortGroupOfPort(absPortNumT port, uint32_t *number)
{
    if (number == nullptr)
        return NULL_RESULT;
    for (const qosPortGroupT *group = qosPortGroupGetLast(); group != nullptr; group = qosPortGroupGetPrev(group)) {
        if (switchPortMapIsMember(&group->portMap, port) != 0) {
            *number = qosNumber(group->number);
            return 0;
        }
    }
    *number = QOS_NO_PORT_GROUP;
    return NOT_IN_GROUP;
}

int32_t qosPortSharedPortMapGet(absPortNumT port, uint32_t *shared, switchPortMapT *map)
{
    if (port > switchGetLastPortNum() || shared == nullptr || map == nullptr)
        return QOS_BAD_ARGUMENT;
    *shared = 0;
    switchPortMapClear(map);
    if (switchPortGetTrunk(port) != nullptr) {
        if (switchPortGetTrunkPortMap(port, map) == 0)
            return QOS_FAILED;
        *shared = 1;
    }
    uint32_t group = 0;
    if (qosPortGroupOfPort(port, &group) == 0) {
        *shared = 1;
        return qosPortGroupPortMapGet(group, map);
    }
    return 0;
}

uint32_t qosPortPolicyGet(absPortNumT port, uint32_t *policy)
{
    const qosPortLinkT *link = qosPortLinkFind(qosKey(port));
    if (link == nullptr)
        return 0;
    if (policy != nullptr)
        *policy = qosNumber(link->policy);
    return 1;
}

uint32_t qosPortPolicyRelationGet(const qosPolicyT *policy, absPortNumT port)
{
    constexpr uint32_t UNLINKED = 0;
    constexpr uint32_t THIS_POLICY = 1;
    constexpr uint32_t OTHER_POLICY = 9;
    const qosPortLinkT *link = qosPortLinkFind(qosKey(port));
    if (link == nullptr)
        return UNLINKED;
    return policy != nullptr && link->policy == policy->p.number ? THIS_POLICY : OTHER_POLICY;
}
