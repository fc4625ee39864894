// IGMP snooping's groups of a VLAN: membership of ports, their timers and
// the group's aging, the router group 224.0.0.2 whose ports join every
// other group's layer-2 entry, and the layer-2 entries kept in step with
// the groups through the switch layer.
#include <cstdio>

#include "ipgigmpsnoopint.h"
#include "ipgip.h"
#include "ipgmrout.h"
#include "mono.h"
#include "swil2mc.h"
#include "swiprim.h"
#include "swistatic.h"
#include "switrunk.h"
#include "vlan.h"

namespace {

constexpr uint32_t POOL_LEVELS_f = 3;

vlanRecordT *vlanOf_f(const igmpSnoopGroupT *group)
{
    return group->snoopVlan != nullptr ? group->snoopVlan->vlan : nullptr;
}

bool isRouterGroup_f(const igmpSnoopGroupT *group)
{
    return group->group == IGMP_ALL_ROUTERS;
}

// The router group's entry is programmed too; other 01-00-5E-00-00-xx groups have none.
bool hasEntry_f(uint32_t group)
{
    return group == IGMP_ALL_ROUTERS || igmpSnoopLinkLocalMac(group) == 0;
}

uint32_t shortTest_f(uint32_t group)
{
    return group == IGMP_ALL_ROUTERS ? 1 : 0;
}

void entryPortAdd_f(uint32_t group, uint32_t vid, absPortNumT port)
{
    if (hasEntry_f(group))
        switchIgmpPortAdd(port, vid, group, shortTest_f(group));
}

void entryPortRemove_f(uint32_t group, uint32_t vid, absPortNumT port)
{
    if (hasEntry_f(group))
        switchIgmpPortRemove(port, vid, group, nullptr, shortTest_f(group));
}

template <typename VisitT>
void groupsWalk_f(igmpSnoopVlanT *record, VisitT visit)
{
    for (utlQueueT *link = record->groups.next; link != &record->groups;) {
        utlQueueT *next = link->next;
        visit(reinterpret_cast<igmpSnoopGroupT *>(link));
        link = next;
    }
}

// A router port joins (or leaves) the entry of every other group of the
// VLAN that does not list it itself.
void routerPortSpread_f(const igmpSnoopGroupT *routers, absPortNumT port, bool join)
{
    vlanRecordT *vlan = vlanOf_f(routers);
    if (join && switchPortMapIsMember(&igmpAllGroupsDisabled_g, port) != 0)
        return;
    groupsWalk_f(routers->snoopVlan, [&](igmpSnoopGroupT *group) {
        if (group == routers || switchPortMapIsMember(&group->portMap, port) != 0)
            return;
        if (join)
            entryPortAdd_f(group->group, vlan->vid, port);
        else
            entryPortRemove_f(group->group, vlan->vid, port);
    });
}

igmpSnoopPortT *portFind_f(const igmpSnoopGroupT *group, absPortNumT port)
{
    for (igmpSnoopPortT *record = group->ports; record != nullptr; record = record->next) {
        if (record->port == port)
            return record;
    }
    return nullptr;
}

void portInsert_f(igmpSnoopGroupT *group, igmpSnoopPortT *record)
{
    igmpSnoopPortT **at = &group->ports;
    while (*at != nullptr && (*at)->port < record->port)
        at = &(*at)->next;
    record->next = *at;
    *at = record;
}

void portUnlink_f(igmpSnoopGroupT *group, const igmpSnoopPortT *record)
{
    for (igmpSnoopPortT **at = &group->ports; *at != nullptr; at = &(*at)->next) {
        if (*at == record) {
            *at = record->next;
            return;
        }
    }
}

void portFree_f(igmpSnoopPortT *record)
{
    utlTimerStop(&record->timer);
    utlFreeListPut(&igmpSnoop_g.portList, record);
}

void portTimerArm_f(igmpSnoopPortT *record, uint32_t seconds)
{
    utlTimerStop(&record->timer);
    utlTimerTimeoutSet(&record->timer, seconds);
    if (record->isStatic == 0)
        utlTimerStart(&record->timer);
}

void portAdd_f(igmpSnoopGroupT *group, absPortNumT port, uint32_t isStatic)
{
    vlanRecordT *vlan = vlanOf_f(group);
    igmpDebugPrint(group->group, IGMP_FILTER_NONE, "Adding port %P for group %I on %s\r\n",
                   switchPortGetDisplayNum(port), group->group, 0u, igmpSnoopVlanName(vlan));
    const uint32_t seconds = igmpMembershipTimeoutGet() + 1;
    if (igmpSnoopPortT *record = portFind_f(group, port); record != nullptr) {
        if (isStatic != 0)
            record->isStatic = 1;
        portTimerArm_f(record, seconds);
        return;
    }
    auto *record = static_cast<igmpSnoopPortT *>(utlFreeListGetZeroed(&igmpSnoop_g.portList));
    if (record == nullptr)
        return;
    record->port = port;
    record->group = group;
    record->isStatic = isStatic != 0 ? 1 : 0;
    utlTimerInit(&record->timer, UTL_TIMER_TICK_1S, igmpSnoopPortTimeout, reinterpret_cast<uintptr_t>(record));
    portTimerArm_f(record, seconds);
    portInsert_f(group, record);
    if (isRouterGroup_f(group))
        routerPortSpread_f(group, port, true);
}

// On a VLAN that is an IP interface the route table gets the group's ports:
// the router group's as the incoming router ports, any other's as its
// listen map.
void routeTableTell_f(igmpSnoopGroupT *group)
{
    const ipIntT *ipInt = igmpSnoopIpInt(vlanOf_f(group));
    if (ipInt == nullptr)
        return;
    if (isRouterGroup_f(group))
        ipMRouteSnoopUpdateIncomeRouterPortMap(ipInt->index, &group->portMap);
    else
        ipMRouteSnoopUpdateListenMaps(&group->group, ipInt->index, &group->portMap);
}

igmpSnoopGroupT *groupMake_f(igmpSnoopVlanT *record, uint32_t address, uint32_t isStatic)
{
    if (monoAppBufferFreeCountGet() <= POOL_LEVELS_f * monoAppBufferLevel1Get()) {
        igmpDebugPrint(address, IGMP_FILTER_NONE,
                       "\r\nigmpSnoopAddMembership: Not enough memory left to add another Snoop Group.\r\n");
        return nullptr;
    }
    if (igmpSnoop_g.groupCount >= IGMP_SNOOP_GROUPS_MAX) {
        igmpDebugPrint(address, IGMP_FILTER_NONE, "\r\nigmpSnoopAddMembership: Max Snoop Groups Added.\r\n");
        return nullptr;
    }
    auto *group = static_cast<igmpSnoopGroupT *>(utlFreeListGetZeroed(&igmpSnoop_g.groupList));
    if (group == nullptr)
        return nullptr;
    ++igmpSnoop_g.groupCount;
    group->group = address;
    group->snoopVlan = record;
    group->remaining = isStatic != 0 ? IGMP_TIME_INFINITE : igmpMembershipTimeoutGet();
    utlQueueAppend(&record->groups, &group->link);
    return group;
}

}  // namespace

igmpSnoopGroupT *igmpSnoopGroupFind(const igmpSnoopVlanT *snoopVlan, uint32_t group)
{
    if (snoopVlan == nullptr)
        return nullptr;
    for (const utlQueueT *link = snoopVlan->groups.next; link != &snoopVlan->groups; link = link->next) {
        auto *each = reinterpret_cast<igmpSnoopGroupT *>(const_cast<utlQueueT *>(link));
        if (each->group == group)
            return each;
    }
    return nullptr;
}

const switchPortMapT *igmpSnoopGroupPortMap(const vlanRecordT *vlan, uint32_t group)
{
    const igmpSnoopGroupT *found = vlan != nullptr ? igmpSnoopGroupFind(vlan->igmpSnoop, group) : nullptr;
    return found != nullptr ? &found->portMap : nullptr;
}

uint32_t igmpSnoopOnlyPort(const igmpSnoopGroupT *group, absPortNumT port)
{
    return group != nullptr && group->ports != nullptr && group->ports->next == nullptr && group->ports->port == port
               ? 1
               : 0;
}

void igmpSnoopGroupTimerSet(igmpSnoopGroupT *group, uint32_t seconds)
{
    igmpSnoopVlanT *record = group->snoopVlan;
    utlQueueUnlink(&group->link);
    group->remaining = seconds;
    utlQueueT *before = &record->groups;
    for (utlQueueT *link = record->groups.next; link != &record->groups; link = link->next) {
        if (reinterpret_cast<igmpSnoopGroupT *>(link)->remaining > seconds) {
            before = link;
            break;
        }
    }
    utlQueueAppend(before, &group->link);
    if (utlTimerIsRunning(&record->agingTimer) == 0)
        utlTimerStart(&record->agingTimer);
}

uint32_t igmpSnoopAddMembership(vlanRecordT *vlan, int32_t port, uint8_t type, uint32_t group, uint32_t isStatic)
{
    igmpSnoopVlanT *record = vlan != nullptr ? vlan->igmpSnoop : nullptr;
    if (record == nullptr)
        return 0;
    igmpSnoopGroupT *found = igmpSnoopGroupFind(record, group);
    if (found == nullptr) {
        found = groupMake_f(record, group, isStatic);
        if (found == nullptr)
            return 0;
        igmpDebugPrint(group, IGMP_FILTER_NONE, "snooped group %I added\r\n", group, 0u);
    }
    if (isStatic != 0)
        igmpSnoopGroupTimerSet(found, IGMP_TIME_INFINITE);
    else if (found->remaining != IGMP_TIME_INFINITE)
        igmpSnoopGroupTimerSet(found, igmpMembershipTimeoutGet());
    if (port != IGMP_PORT_NONE) {
        absPortNumT member = static_cast<absPortNumT>(port);
        absPortNumT master = 0;
        if (switchPortGetTrunkMasterPort(member, &master) != 0)
            member = master;
        switchPortMapAddPort(&found->portMap, member);
        portAdd_f(found, member, isStatic);
        if (igmpSnoopIpInt(vlan) != nullptr) {
            routeTableTell_f(found);
            ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
        }
    }
    if (type == IGMP_TYPE_V2_REPORT)
        found->flags |= IGMP_GROUP_V2;
    else
        found->flags &= ~IGMP_GROUP_V2;
    return 1;
}

void igmpSnoopPortRemove(igmpSnoopGroupT *group, absPortNumT port)
{
    vlanRecordT *vlan = vlanOf_f(group);
    if (vlan == nullptr)
        return;
    igmpDebugPrint(group->group, IGMP_FILTER_NONE, "Deleting port %P from group %I on %s\r\n",
                   switchPortGetDisplayNum(port), group->group, 0u, igmpSnoopVlanName(vlan));
    const bool only = igmpSnoopOnlyPort(group, port) != 0;
    const bool wasStatic = group->remaining == IGMP_TIME_INFINITE;
    igmpSnoopPortT *record = portFind_f(group, port);
    if (record == nullptr) {
        igmpDebugPrint(group->group, IGMP_FILTER_NONE, "Failed to delete port %P from group %I on %s\r\n",
                       switchPortGetDisplayNum(port), group->group, 0u, igmpSnoopVlanName(vlan));
        igmpSnoopMarlRebuild(group->group, vlan);
        return;
    }
    portUnlink_f(group, record);
    portFree_f(record);
    switchPortMapRemovePort(&group->portMap, port);
    entryPortRemove_f(group->group, vlan->vid, port);
    routeTableTell_f(group);
    if (isRouterGroup_f(group))
        routerPortSpread_f(group, port, false);
    igmpSnoopMarlRebuild(group->group, vlan);
    if (igmpSnoop_g.enabled != 0 && igmpSnoopLinkLocalMac(group->group) == 0)
        igmpSnoopUnregisteredAdd(0, group->group, vlan, 1, igmpSnoopRouterPresent(nullptr), wasStatic ? 1 : 0);
    if (only && !wasStatic) {
        igmpSnoopGroupTimerSet(group, 1);
        ipIntT *ipInt = igmpSnoopIpInt(vlan);
        igmpInterfaceT *routerSide = ipInt != nullptr ? ipInt->igmp : nullptr;
        if (igmpGroupT *routerGroup = routerSide != nullptr ? igmpGroupFind(routerSide, group->group) : nullptr;
            routerGroup != nullptr && routerGroup->remaining != IGMP_TIME_INFINITE)
            igmpGroupTimerSet(ipInt, routerGroup, 1);
    }
}

void igmpSnoopPortTimeout(uintptr_t argument)
{
    auto *record = reinterpret_cast<igmpSnoopPortT *>(argument);
    if (record->isStatic != 0)
        return;
    igmpSnoopGroupT *group = record->group;
    igmpDebugPrint(group->group, IGMP_FILTER_NONE, "Timing out port %P from group %I on %s\r\n",
                   switchPortGetDisplayNum(record->port), group->group, 0u, igmpSnoopVlanName(vlanOf_f(group)));
    igmpSnoopPortRemove(group, record->port);
}

void igmpPortListDeleteAll(igmpSnoopGroupT *group)
{
    vlanRecordT *vlan = vlanOf_f(group);
    if (vlan == nullptr) {
        utlPrint(UTL_PRINT_HANDLE_CONSOLE,
                 "\r\nigmpPortListDeleteAll: snoopInfoPt shouldn't be null for an igmpSnoopGroup\r\n");
        return;
    }
    igmpDebugPrint(group->group, IGMP_FILTER_NONE, "Deleting all ports for group %I on %s\r\n", group->group, 0u,
                   igmpSnoopVlanName(vlan));
    while (igmpSnoopPortT *record = group->ports) {
        const absPortNumT port = record->port;
        group->ports = record->next;
        portFree_f(record);
        switchPortMapRemovePort(&group->portMap, port);
        entryPortRemove_f(group->group, vlan->vid, port);
        if (isRouterGroup_f(group))
            routerPortSpread_f(group, port, false);
    }
    // With snooping off a group's listeners are all the VLAN's ports.
    if (!isRouterGroup_f(group) && igmpSnoop_g.enabled == 0)
        group->portMap = igmpSnoopVlanPorts(vlan);
    routeTableTell_f(group);
}

void igmpPortListSetTimeoutAll(igmpSnoopGroupT *group)
{
    igmpDebugPrint(group->group, IGMP_FILTER_NONE, "Setting time on all ports for group %I on %s\r\n", group->group, 0u,
                   igmpSnoopVlanName(vlanOf_f(group)));
    for (igmpSnoopPortT *record = group->ports; record != nullptr; record = record->next)
        portTimerArm_f(record, igmpMembershipTimeoutGet() + 1);
}

void igmpSnoopGroupFree(igmpSnoopGroupT *group)
{
    utlQueueRemove(&group->link);
    utlFreeListPut(&igmpSnoop_g.groupList, group);
    if (igmpSnoop_g.groupCount > 0)
        --igmpSnoop_g.groupCount;
}

void igmpSnoopAgeTick(uintptr_t argument)
{
    auto *vlan = reinterpret_cast<vlanRecordT *>(argument);
    igmpSnoopVlanT *record = vlan->igmpSnoop;
    if (record == nullptr)
        return;
    groupsWalk_f(record, [&](igmpSnoopGroupT *group) {
        if (group->remaining == IGMP_TIME_INFINITE || --group->remaining != 0)
            return;
        const uint32_t address = group->group;
        igmpDebugPrint(address, IGMP_FILTER_NONE, "IGMP Snoop Timeout: group=%I (%u) is deleted\r\n", address, 0u,
                       group->remaining);
        igmpSnoopRouterLinksClear(vlan, group);
        igmpPortListDeleteAll(group);
        igmpSnoopGroupFree(group);
        if (hasEntry_f(address))
            igmpSnoopMarlRebuild(address, vlan);
    });
    utlTimerStart(&record->agingTimer);
}

void igmpSnoopMarlRebuild(uint32_t address, vlanRecordT *vlan)
{
    igmpSnoopVlanT *record = vlan != nullptr ? vlan->igmpSnoop : nullptr;
    if (record == nullptr) {
        igmpDebugPrint(address, IGMP_FILTER_NONE, "  Shouldn't be able to have NULL igmp info\r\n");
        return;
    }
    if (!hasEntry_f(address))
        return;
    uint8_t mac[6];
    igmpGroupMacGet(mac, address);
    switchL2MulticastDelete(mac, vlan->vid);
    constexpr uint32_t MAC_BITS = 0x7FFFFF;
    bool sharers = false;
    bool listeners = false;
    groupsWalk_f(record, [&](igmpSnoopGroupT *group) {
        if ((group->group & MAC_BITS) != (address & MAC_BITS))
            return;
        sharers = true;
        if (group->ports == nullptr)
            return;
        listeners = true;
        igmpDebugPrint(group->group, IGMP_FILTER_NONE, "Reconstructing snooping entries(%I/vlan%u): ", group->group, 0u,
                       vlan->vid);
        uint32_t printed = 0;
        constexpr uint32_t LINE_f = 60;
        for (const igmpSnoopPortT *port = group->ports; port != nullptr; port = port->next) {
            entryPortAdd_f(group->group, vlan->vid, port->port);
            char text[16];
            printed += static_cast<uint32_t>(std::snprintf(text, sizeof text, "%u,", switchPortGetDisplayNum(port->port)));
            igmpDebugPrint(group->group, IGMP_FILTER_NONE, "%s%s", text, printed >= LINE_f ? "\r\n" : "");
            if (printed >= LINE_f)
                printed = 0;
        }
        igmpDebugPrint(group->group, IGMP_FILTER_NONE, "\r\n");
    });
    // Groups seen only as data keep an entry of the router ports.
    if (sharers && !listeners)
        switchIgmpGroupCpuSet(vlan->vid, mac, shortTest_f(address), igmpSnoopRouterPresent(igmpSnoopIpInt(vlan)));
}

void igmpSnoopReconstruct()
{
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "IGMP Reconstructing Snooping\r\n");
    if (igmpSnoop_g.enabled == 0) {
        igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "  Snooping not enabled\r\n");
        return;
    }
    for (vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        igmpSnoopVlanT *record = vlan->igmpSnoop;
        if (record == nullptr) {
            igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "  Shouldn't be able to have NULL igmp info\r\n");
            return;
        }
        uint8_t mac[6];
        groupsWalk_f(record, [&](igmpSnoopGroupT *group) {
            igmpGroupMacGet(mac, group->group);
            igmpDebugPrint(group->group, IGMP_FILTER_NONE, "Delete MARL mac(G)=%E, vid=%u\r\n", mac, vlan->vid);
            switchL2MulticastDelete(mac, vlan->vid);
        });
        const uint32_t cpu = igmpSnoopRouterPresent(igmpSnoopIpInt(vlan));
        groupsWalk_f(record, [&](igmpSnoopGroupT *group) {
            if (!hasEntry_f(group->group))
                return;
            igmpGroupMacGet(mac, group->group);
            igmpDebugPrint(group->group, IGMP_FILTER_NONE, "Reconstruct MARL mac(G)=%E, vid=%u\r\n", mac, vlan->vid);
            if (group->ports == nullptr)
                switchIgmpGroupCpuSet(vlan->vid, mac, shortTest_f(group->group), cpu);
            for (const igmpSnoopPortT *port = group->ports; port != nullptr; port = port->next)
                entryPortAdd_f(group->group, vlan->vid, port->port);
        });
    }
}

void igmpSnoopPortDelete(uint32_t vid, absPortNumT port)
{
    vlanRecordT *vlan = vid < VLAN_VID_LIMIT ? vlanGetVlanPt(vid) : nullptr;
    igmpSnoopVlanT *record = vlan != nullptr ? vlan->igmpSnoop : nullptr;
    if (record == nullptr)
        return;
    // A removal may re-sort the queue: look again from the start each time.
    for (;;) {
        igmpSnoopGroupT *holder = nullptr;
        for (utlQueueT *link = record->groups.next; link != &record->groups && holder == nullptr; link = link->next) {
            auto *group = reinterpret_cast<igmpSnoopGroupT *>(link);
            if (portFind_f(group, port) != nullptr)
                holder = group;
        }
        if (holder == nullptr)
            return;
        igmpSnoopPortRemove(holder, port);
    }
}

void igmpSnoopTrunkChange(absPortNumT port, absPortNumT newMaster, uint32_t vid)
{
    vlanRecordT *vlan = vid < VLAN_VID_LIMIT ? vlanGetVlanPt(vid) : nullptr;
    igmpSnoopVlanT *record = vlan != nullptr ? vlan->igmpSnoop : nullptr;
    if (igmpSnoop_g.enabled == 0 || record == nullptr)
        return;
    switchPortMapT trunk{};
    switchPortGetTrunkPortMap(newMaster, &trunk);
    switchPortMapAddPort(&trunk, port);
    switchPortMapAddPort(&trunk, newMaster);
    // The trunk's records of one group become one record of the new master.
    const auto change = [&](igmpSnoopGroupT *group) {
        bool changed = false;
        igmpSnoopPortT *kept = nullptr;
        for (igmpSnoopPortT *each = group->ports; each != nullptr;) {
            igmpSnoopPortT *next = each->next;
            if (switchPortMapIsMember(&trunk, each->port) != 0) {
                changed = true;
                portUnlink_f(group, each);
                if (kept == nullptr)
                    kept = each;
                else
                    portFree_f(each);
            }
            each = next;
        }
        if (kept != nullptr) {
            kept->port = newMaster;
            kept->next = nullptr;
            portInsert_f(group, kept);
            switchPortMapSubtract(&trunk, &group->portMap);
            switchPortMapAddPort(&group->portMap, newMaster);
        }
        return changed;
    };
    igmpSnoopGroupT *routers = igmpSnoopGroupFind(record, IGMP_ALL_ROUTERS);
    const bool routersChanged = routers != nullptr && change(routers);
    if (routersChanged)
        igmpSnoopMarlRebuild(IGMP_ALL_ROUTERS, vlan);
    groupsWalk_f(record, [&](igmpSnoopGroupT *group) {
        if (group != routers && (change(group) || routersChanged))
            igmpSnoopMarlRebuild(group->group, vlan);
    });
}
