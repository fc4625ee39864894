// The QoS port groups: groups 1 to 32, each with its member ports; a port
// is in one group at most. The switch layer's port record carries the
// port's group number too, so that the chip layer reads it from there.
#include <array>

#include "qos.h"
#include "switrunk.h"

namespace {

struct slotT {
    bool exists = false;
    qosPortGroupT group{};
};
std::array<slotT, QOS_PORT_GROUPS + 1> groups_f{};

slotT *slotOf_f(uint32_t group)
{
    return group >= 1 && group <= QOS_PORT_GROUPS && groups_f[group].exists ? &groups_f[group] : nullptr;
}

// The port's group in the switch layer's port record (0 none).
void recordGroupSet_f(absPortNumT port, uint32_t group)
{
    if (switchPortGet(port) != nullptr)
        switchPortSetPortGroup(port, group);
}

}  // namespace

uint32_t qosPortPortGroupGet(absPortNumT port, uint32_t *group)
{
    for (uint32_t n = 1; n <= QOS_PORT_GROUPS; ++n) {
        if (groups_f[n].exists && switchPortMapIsMember(&groups_f[n].group.portMap, port) != 0) {
            if (group != nullptr)
                *group = n;
            return 1;
        }
    }
    return 0;
}

uint32_t qosPortGroupExists(uint32_t group)
{
    return slotOf_f(group) != nullptr ? 1 : 0;
}

qosPortGroupT *qosPortGroupFind(uint32_t group)
{
    slotT *slot = slotOf_f(group);
    return slot != nullptr ? &slot->group : nullptr;
}

int32_t qosPortGroupGetMembers(uint32_t group, switchPortMapT *map)
{
    const qosPortGroupT *record = qosPortGroupFind(group);
    if (record == nullptr)
        return QOS_NO_SUCH_GROUP;
    if (map == nullptr)
        return QOS_BAD_ARGUMENT;
    *map = record->portMap;
    return 0;
}

int32_t qosPortGroupPortMapGet(uint32_t groupId, switchPortMapT *map)
{
    if (map == nullptr)
        return QOS_BAD_ARGUMENT;
    return qosPortGroupGetMembers(groupId, map);
}

uint32_t qosPortGroupCreate(uint32_t group)
{
    if (group < 1 || group > QOS_PORT_GROUPS)
        return 0;
    if (!groups_f[group].exists)
        groups_f[group] = slotT{true, qosPortGroupT{qosKey(group), QOS_NOT_SET, 0, {}, {}}};
    return 1;
}

uint32_t qosPortGroupSet(absPortNumT port, uint32_t group)
{
    if (port >= SWITCH_CREATED_PORTS || (group != QOS_NONE && qosPortGroupCreate(group) == 0))
        return 0;
    for (slotT &slot : groups_f)
        switchPortMapRemovePort(&slot.group.portMap, port);
    if (group == QOS_NONE) {
        recordGroupSet_f(port, 0);
        return 1;
    }
    switchPortMapAddPort(&groups_f[group].group.portMap, port);
    recordGroupSet_f(port, group);
    return 1;
}

int32_t qosPortSharedPortMapGet(absPortNumT port, uint32_t *shared, switchPortMapT *map)
{
    const switchPortT *record = port <= switchGetLastPortNum() ? switchPortGet(port) : nullptr;
    if (record == nullptr || shared == nullptr || map == nullptr)
        return QOS_BAD_ARGUMENT;
    *shared = 0;
    switchPortMapClear(map);
    if (record->trunkMember != 0 && record->trunk != nullptr) {
        *map = static_cast<const switchTrunkT *>(record->trunk)->memberMap;
        *shared = 1;
    }
    uint32_t group = 0;
    if (qosPortPortGroupGet(port, &group) != 0) {
        *shared = 1;
        return qosPortGroupGetMembers(group, map);
    }
    return 0;
}
