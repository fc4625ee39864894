// IGMP's group records of an interface: adding and refreshing a group, the
// queue kept in order of remaining time with its one-second aging, freeing,
// and the membership questions of the multicast routing protocols.
#include "ipgigmpint.h"
#include "ipgip.h"
#include "ipgmrout.h"
#include "vlan.h"

namespace {

igmpGroupT *groupOf_f(utlQueueT *link) { return reinterpret_cast<igmpGroupT *>(link); }

// The static association of the interface and group covers every member
// port of its VLAN.
bool staticAllPorts_f(const ipIntT *ipInt, uint32_t group)
{
    const igmpStaticT *association = igmpStaticFind(ipInt->ifId, group, IGMP_FILTER_NONE);
    return association != nullptr && switchPortMapIsEmpty(&association->ports) != 0;
}

}  // namespace

absPortNumT igmpFirstMemberPort(uint32_t vid)
{
    vlanKeyT key{};
    key.vid = vid;
    switchPortMapT members{};
    if (vid == 0 || vlanGetAllPorts(&key, &members) == 0)
        return 0;
    absPortNumT port = SWITCH_PORT_START;
    return switchPortMapGetNextPort(&members, &port) == 0 ? port : 0;
}

igmpGroupT *igmpGroupFind(const igmpInterfaceT *record, uint32_t group)
{
    if (record == nullptr)
        return nullptr;
    for (utlQueueT *at = record->groups.next; at != &record->groups; at = at->next)
        if (groupOf_f(at)->group == group)
            return groupOf_f(at);
    return nullptr;
}

void igmpGroupTimerSet(ipIntT *ipInt, igmpGroupT *group, uint32_t seconds)
{
    if (ipInt == nullptr || ipInt->igmp == nullptr || group == nullptr)
        return;
    igmpInterfaceT *record = ipInt->igmp;
    group->remaining = seconds;
    utlQueueUnlink(&group->link);
    utlQueueT *at = record->groups.next;
    while (at != &record->groups && groupOf_f(at)->remaining <= seconds)
        at = at->next;
    utlQueueAppend(at, &group->link);
    if (utlTimerIsRunning(&record->agingTimer) == 0)
        utlTimerStart(&record->agingTimer);
}

void igmpGroupAdd(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, uint32_t reporter, uint8_t type,
                  uint32_t group, uint32_t isStatic)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (!igmpInterfaceRuns(ipInt))
        return;
    igmpInterfaceT *record = ipInt->igmp;
    const uint32_t vid = igmpVidOf(ipInt);
    igmpGroupT *entry = igmpGroupFind(record, group);
    const bool existed = entry != nullptr;
    const bool wasInfinite = existed && entry->remaining == IGMP_TIME_INFINITE;
    if (existed) {
        utlQueueUnlink(&entry->link);
        if (vid != 0 && entry->snoopGroup == nullptr)
            entry->snoopGroup = igmpSnoopGroupFind(record->snoop, group);
        if (isStatic != 0 && entry->snoopGroup != nullptr)
            igmpSnoopGroupTimerSet(entry->snoopGroup, IGMP_TIME_INFINITE);
    } else {
        entry = static_cast<igmpGroupT *>(utlFreeListGetZeroed(&igmpState_g.groups));
        if (entry == nullptr)
            return;
        entry->group = group;
        entry->ipIntIndex = ipIntIndex;
        entry->remaining = IGMP_TIME_INFINITE;
        entry->snoopGroup = vid != 0 ? igmpSnoopGroupFind(record->snoop, group) : nullptr;
        if (isStatic != 0 && vid != 0 && staticAllPorts_f(ipInt, group))
            entry->flags |= IGMP_GROUP_ALL_PORTS;
    }
    igmpProxyGroupJoin(ipInt, group, port);
    igmpDebugPrint(group, reporter, "group %I added\r\n", group, 0u);
    utlQueueAppend(&record->groups, &entry->link);
    if (igmpSnoopEnabled() == 0 && vid != 0 && port != IGMP_PORT_NONE)
        ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
    entry->lastReporter = reporter;
    if (type == IGMP_TYPE_V2_REPORT)
        entry->flags |= IGMP_GROUP_V2;
    else
        entry->flags &= ~IGMP_GROUP_V2;
    entry->flags &= ~IGMP_GROUP_QUERYING;
    if (isStatic != 0)
        entry->remaining = IGMP_TIME_INFINITE;
    else if (!wasInfinite)
        igmpGroupTimerSet(ipInt, entry, igmpMembershipTimeoutGet());
    if (!existed && port != IGMP_PORT_NONE && igmpIsRoutable(group))
        igmpNotifyAll(ipIntIndex, logicalNumber, port, IGMP_NOTIFY_ADD, group, reporter, "Calling notify (Add) 0x%x\r\n");
    if (isStatic != 0)
        igmpRefreshTimerStartIdle();
    if (isStatic != 0 && !existed && port == IGMP_PORT_NONE && (entry->flags & IGMP_GROUP_ALL_PORTS) != 0 &&
        igmpIsRoutable(group)) {
        const absPortNumT first = igmpFirstMemberPort(vid);
        if (first != 0) {
            igmpDebugPrint(group, reporter, "Calling PIM notify (Add)");
            igmpNotifyAll(ipIntIndex, logicalNumber, static_cast<int32_t>(first), IGMP_NOTIFY_ADD, group, reporter,
                          nullptr);
        }
    }
}

void igmpGroupFree(ipIntT *ipInt, igmpGroupT *group)
{
    igmpGroupQueriesDelete(ipInt->index, group);
    utlQueueUnlink(&group->link);
    utlFreeListPut(&igmpState_g.groups, group);
}

void igmpGroupsFree(ipIntT *ipInt, uint32_t notify)
{
    if (ipInt == nullptr || ipInt->igmp == nullptr)
        return;
    igmpInterfaceT *record = ipInt->igmp;
    const uint32_t logical = igmpFirstLogical(ipInt);
    while (record->groups.next != &record->groups) {
        igmpGroupT *group = groupOf_f(record->groups.next);
        const uint32_t address = group->group;
        igmpGroupFree(ipInt, group);
        if (notify != 0 && igmpIsRoutable(address))
            igmpNotifyAll(ipInt->index, logical, 0, IGMP_NOTIFY_TIMEOUT, address, 0,
                          "Calling notify (Timeout) 0x%x\r\n");
    }
    utlTimerStop(&record->agingTimer);
}

void igmpGroupAgeTick(uintptr_t ipIntIndex)
{
    ipIntT *ipInt = ipIntGet(static_cast<uint32_t>(ipIntIndex));
    if (ipInt == nullptr || ipInt->igmp == nullptr)
        return;
    igmpInterfaceT *record = ipInt->igmp;
    for (utlQueueT *at = record->groups.next; at != &record->groups; at = at->next) {
        igmpGroupT *group = groupOf_f(at);
        if (group->remaining != IGMP_TIME_INFINITE && group->remaining != 0)
            --group->remaining;
    }
    // The queue is in order of remaining time: the expired groups lead it.
    // Each goes before the callbacks hear of it, which may change the queue.
    const uint32_t logical = igmpFirstLogical(ipInt);
    while (ipInt->igmp == record && record->groups.next != &record->groups &&
           groupOf_f(record->groups.next)->remaining == 0) {
        igmpGroupT *group = groupOf_f(record->groups.next);
        const uint32_t address = group->group;
        igmpDebugPrint(address, IGMP_FILTER_NONE, "IGMP Timeout: group=%I (%u) is deleted\r\n", address, 0u,
                       group->remaining);
        igmpGroupFree(ipInt, group);
        if (igmpRunning_g != 0 && igmpIsRoutable(address))
            igmpNotifyAll(ipInt->index, logical, 0, IGMP_NOTIFY_TIMEOUT, address, 0,
                          "Calling notify (Timeout) 0x%x\r\n");
        if (igmpRunning_g != 0)
            igmpProxyGroupLeave(ipInt, address, 0);
    }
    if (ipInt->igmp == record)
        utlTimerStart(&record->agingTimer);
}

uint32_t igmpGroupIsMember(uint32_t group, uint32_t ipIntIndex, uint32_t, int32_t port)
{
    const ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (ipInt == nullptr || ipInt->igmp == nullptr)
        return 0;
    const igmpGroupT *entry = igmpGroupFind(ipInt->igmp, group);
    if (entry == nullptr)
        return 0;
    if (igmpVidOf(ipInt) == 0 || entry->snoopGroup == nullptr || port == IGMP_PORT_ANY)
        return 1;
    const igmpSnoopGroupT *snoop = entry->snoopGroup;
    if (port == IGMP_PORT_NONE)
        return switchPortMapIsEmpty(&snoop->portMap) == 0 || (entry->flags & IGMP_GROUP_ALL_PORTS) != 0 ? 1 : 0;
    return switchPortMapIsMember(&snoop->portMap, static_cast<absPortNumT>(port)) != 0 ? 1 : 0;
}

const switchPortMapT *igmpGroupPortMapGet(uint32_t ipIntIndex, uint32_t group)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    const uint32_t vid = igmpVidOf(ipInt);
    if (vid == 0 || ipInt->igmp == nullptr)
        return nullptr;
    if (igmpSnoopEnabled() != 0) {
        const igmpSnoopGroupT *snoop = igmpSnoopGroupFind(ipInt->igmp->snoop, group);
        return snoop != nullptr ? &snoop->portMap : nullptr;
    }
    igmpGroupT *entry = igmpGroupFind(ipInt->igmp, group);
    if (entry == nullptr)
        return nullptr;
    vlanKeyT key{};
    key.vid = vid;
    switchPortMapClear(&entry->portMap);
    vlanGetAllPorts(&key, &entry->portMap);
    return &entry->portMap;
}
