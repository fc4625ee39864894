// IGMP's static group associations: a group on an interface with, for a
// VLAN interface, the ports that are its static members. The list is kept
// ordered by interface id and group so walks continue from a key. Also the
// ports that never join a group, gathered into one port map.
#include "igmp.h"
#include "igmp_switch.h"
#include "igmp_snoop.h"
#include "ipgip.h"
#include "swil2mc.h"

igmpStaticAssocListT igmpStaticAssocList_g{};

namespace {

bool before_f(const igmpStaticAssocT &entry, uint32_t ifId, uint32_t group)
{
    return entry.ifId < ifId || (entry.ifId == ifId && entry.group < group);
}

// The position of the key, or where it would go.
uint32_t position_f(uint32_t ifId, uint32_t group)
{
    uint32_t n = 0;
    while (n < igmpStaticAssocList_g.count && before_f(igmpStaticAssocList_g.entries[n], ifId, group))
        ++n;
    return n;
}

igmpStaticAssocT *find_f(uint32_t ifId, uint32_t group)
{
    const uint32_t n = position_f(ifId, group);
    igmpStaticAssocT *entry = &igmpStaticAssocList_g.entries[n];
    return n < igmpStaticAssocList_g.count && entry->ifId == ifId && entry->group == group ? entry : nullptr;
}

// Joins or leaves the group on every port of the map in the VLAN's
// layer-2 multicast entry; 1 when the switch layer took every port.
uint32_t memberships_f(uint32_t ifId, const switchPortMapT *map, uint32_t group, bool join)
{
    if (map == nullptr || ipIfIdType(ifId) != IP_IF_TYPE_VLAN)
        return 1;
    const uint32_t vid = ipIfIdNumber(ifId);
    uint32_t result = 1;
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(map, &port) == 0) {
        const int32_t status = join ? switchIgmpPortAdd(port, vid, group, 0)
                                    : switchIgmpPortRemove(port, vid, group, nullptr, 0);
        if (status != SWITCH_OK)
            result = 0;
    }
    return result;
}

}  // namespace

uint32_t igmpStaticAssocExists(uint32_t ifId, uint32_t group, int32_t)
{
    return find_f(ifId, group) != nullptr ? 1 : 0;
}

uint32_t igmpStaticAssocPortsGet(switchPortMapT *map, uint32_t ifId, uint32_t group, int32_t)
{
    const igmpStaticAssocT *entry = find_f(ifId, group);
    if (entry == nullptr || map == nullptr)
        return 0;
    *map = entry->ports;
    return 1;
}

uint32_t igmpStaticAssocPortsSet(uint32_t ifId, uint32_t group, const switchPortMapT *map)
{
    igmpStaticAssocT *entry = find_f(ifId, group);
    if (entry == nullptr || map == nullptr)
        return 0;
    entry->ports = *map;
    return 1;
}

uint32_t igmpStaticAssocCreate(uint32_t ifId, uint32_t group, const switchPortMapT *map)
{
    if (find_f(ifId, group) != nullptr || igmpStaticAssocList_g.count >= IGMP_STATIC_ASSOC_MAX)
        return 0;
    const uint32_t n = position_f(ifId, group);
    for (uint32_t m = igmpStaticAssocList_g.count; m > n; --m)
        igmpStaticAssocList_g.entries[m] = igmpStaticAssocList_g.entries[m - 1];
    igmpStaticAssocT &entry = igmpStaticAssocList_g.entries[n];
    entry.ifId = ifId;
    entry.group = group;
    entry.ports = map != nullptr ? *map : switchPortMapT{};
    ++igmpStaticAssocList_g.count;
    return 1;
}

uint32_t igmpStaticAssocDelete(uint32_t ifId, uint32_t group)
{
    if (find_f(ifId, group) == nullptr)
        return 0;
    const uint32_t n = position_f(ifId, group);
    for (uint32_t m = n + 1; m < igmpStaticAssocList_g.count; ++m)
        igmpStaticAssocList_g.entries[m - 1] = igmpStaticAssocList_g.entries[m];
    --igmpStaticAssocList_g.count;
    return 1;
}

void igmpStaticAssocDeleteAll()
{
    while (igmpStaticAssocList_g.count > 0) {
        const igmpStaticAssocT entry = igmpStaticAssocList_g.entries[igmpStaticAssocList_g.count - 1];
        memberships_f(entry.ifId, &entry.ports, entry.group, false);
        --igmpStaticAssocList_g.count;
    }
}

const igmpStaticAssocT *igmpStaticAssocNextAfter(uint32_t ifId, uint32_t group)
{
    for (uint32_t n = 0; n < igmpStaticAssocList_g.count; ++n) {
        const igmpStaticAssocT &entry = igmpStaticAssocList_g.entries[n];
        if (!before_f(entry, ifId, group) && !(entry.ifId == ifId && entry.group == group))
            return &entry;
    }
    return nullptr;
}

uint32_t igmpStaticMembershipsAdd(uint32_t, uint32_t ifId, uint32_t, const switchPortMapT *map, uint32_t group)
{
    return memberships_f(ifId, map, group, true);
}

uint32_t igmpStaticMembershipsRemove(uint32_t, uint32_t ifId, uint32_t, const switchPortMapT *map, uint32_t group,
                                     uint32_t)
{
    return memberships_f(ifId, map, group, false);
}

void igmpStaticExclusionMapGet(switchPortMapT *map)
{
    for (uint32_t index = 0; index < IGMP_SWITCH_INSTANCES; ++index) {
        uint32_t pair[2];
        igmpStaticExclusionGet(index, pair);
        map->word[2 * index] = pair[0];
        map->word[2 * index + 1] = pair[1];
    }
}
