// IGMP's static group associations: a group on an interface, on a VLAN
// interface for some of its ports or (an empty map) all of them; the list
// in the order of creation, its look-ups, and the application of the
// associations to IGMP and IGMP snooping.
#include "ipgigmpint.h"
#include "ipgip.h"
#include "scr.h"
#include "vlan.h"

namespace {

// The time left to a group whose ports have no timer running.
constexpr uint32_t NO_PORT_TIMER_SECONDS_f = 2;

bool matches_f(const igmpStaticT *record, uint32_t ifId, uint32_t group, uint32_t mask)
{
    return record->ifId == ifId && group == (record->group & mask);
}

vlanRecordT *vlanOf_f(uint32_t vid)
{
    vlanRecordT *vlan = nullptr;
    return vid != 0 && vlanFindByVid(vid, &vlan) != 0 ? vlan : nullptr;
}

void recordFree_f(igmpStaticT *record)
{
    for (igmpStaticT **at = &igmpState_g.staticFirst; *at != nullptr; at = &(*at)->next) {
        if (*at == record) {
            *at = record->next;
            break;
        }
    }
    utlFreeListPut(&igmpState_g.statics, record);
    if (igmpState_g.staticFirst == nullptr)
        igmpRefreshTimerStop();
}

// The longest time any listed port timer of the snooping group has left, in
// seconds; 0 when none runs.
uint32_t longestPortTimer_f(const igmpSnoopGroupT *snoop)
{
    uint32_t longest = 0;
    for (const igmpSnoopPortT *port = snoop->ports; port != nullptr; port = port->next)
        if (uint32_t left = utlTimerRemainingGet(&port->timer); left > longest)
            longest = left;
    return longest;
}

}  // namespace

void igmpStaticInit()
{
    while (igmpState_g.staticFirst != nullptr)
        recordFree_f(igmpState_g.staticFirst);
    igmpStateT &s = igmpState_g;
    utlTimerInit(&s.staticTimer, UTL_TIMER_TICK_1S, igmpStaticApplyAll, 0);
    utlTimerTimeoutSet(&s.staticTimer, IGMP_STATIC_APPLY_DELAY);
    if (s.refreshQueue.tickQueue == nullptr) {
        utlTimerQueueInit(&s.refreshQueue, UTL_TIMER_TICK_100MS, nullptr, 0);
        utlTimerInitInQueue(&s.refreshTimer, &s.refreshQueue, igmpStaticRefreshTimeout, 0);
    }
    utlTimerStop(&s.refreshTimer);
    utlTimerArgSet(&s.refreshTimer, 0);
    utlTimerTimeoutSet(&s.refreshTimer, IGMP_REFRESH_START_TICKS);
}

uint32_t igmpStaticCreate(uint32_t ifId, uint32_t group, const switchPortMapT *ports)
{
    if (igmpStaticFind(ifId, group, IGMP_FILTER_NONE) != nullptr)
        return 0;
    auto *record = static_cast<igmpStaticT *>(utlFreeListGetZeroed(&igmpState_g.statics));
    if (record == nullptr)
        return 0;
    record->ifId = ifId;
    record->group = group;
    if (ports != nullptr)
        record->ports = *ports;
    igmpStaticT **at = &igmpState_g.staticFirst;
    while (*at != nullptr)
        at = &(*at)->next;
    *at = record;
    return 1;
}

igmpStaticT *igmpStaticFind(uint32_t ifId, uint32_t group, uint32_t mask)
{
    for (igmpStaticT *record = igmpState_g.staticFirst; record != nullptr; record = record->next)
        if (matches_f(record, ifId, group, mask))
            return record;
    return nullptr;
}

uint32_t igmpStaticPortsGet(switchPortMapT *ports, uint32_t ifId, uint32_t group, uint32_t mask)
{
    const igmpStaticT *record = igmpStaticFind(ifId, group, mask);
    if (record == nullptr || ports == nullptr)
        return 0;
    *ports = record->ports;
    return 1;
}

uint32_t igmpStaticPortsSet(uint32_t ifId, uint32_t group, const switchPortMapT *ports)
{
    igmpStaticT *record = igmpStaticFind(ifId, group, IGMP_FILTER_NONE);
    if (record == nullptr || ports == nullptr)
        return 0;
    record->ports = *ports;
    return 1;
}

uint32_t igmpStaticDestroy(uint32_t ifId, uint32_t group)
{
    igmpStaticT *record = igmpStaticFind(ifId, group, IGMP_FILTER_NONE);
    if (record == nullptr)
        return 0;
    recordFree_f(record);
    return 1;
}

void igmpStaticDestroyAll()
{
    // The memberships go with their associations: none outlives PURGE.
    while (igmpStaticT *record = igmpState_g.staticFirst) {
        if (const uint32_t index = ipIntGetIndexByIfId(record->ifId); index != 0)
            igmpStaticRemove(index, 0, &record->ports, record->group, record->ifId);
        recordFree_f(record);
    }
}

const igmpStaticT *igmpStaticNext(const igmpStaticT *after)
{
    return after == nullptr ? igmpState_g.staticFirst : after->next;
}

void igmpStaticPrune()
{
    for (igmpStaticT *record = igmpState_g.staticFirst; record != nullptr; record = record->next) {
        if (ipIfIdType(record->ifId) != IP_IF_TYPE_VLAN)
            continue;
        vlanKeyT key{};
        key.vid = ipIfIdNumber(record->ifId);
        switchPortMapT members{};
        vlanGetAllPorts(&key, &members);
        switchPortMapT kept{};
        switchPortMapAnd(&record->ports, &members, &kept);
        record->ports = kept;
    }
}

void igmpStaticApply(uint32_t ipIntIndex, uint32_t, uint32_t logicalNumber, const switchPortMapT *ports,
                     uint32_t group)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (!igmpInterfaceRuns(ipInt))
        return;
    const uint32_t vid = igmpVidOf(ipInt);
    if (vid == 0) {
        igmpGroupAdd(ipIntIndex, logicalNumber, 0, 0, IGMP_TYPE_V2_REPORT, group, 1);
        return;
    }
    vlanRecordT *vlan = vlanOf_f(vid);
    const bool snooping = igmpSnoopEnabled() != 0 && vlan != nullptr;
    if (ports == nullptr || switchPortMapIsEmpty(ports) != 0) {
        if (snooping)
            igmpSnoopUnregisteredAdd(0, group, vlan, 0, 0, 1);
        igmpGroupAdd(ipIntIndex, logicalNumber, IGMP_PORT_NONE, 0, IGMP_TYPE_V2_REPORT, group, 1);
        return;
    }
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(ports, &port) == 0) {
        if (snooping)
            igmpSnoopMembershipReport(vlan, port, nullptr, group);
        igmpGroupAdd(ipIntIndex, logicalNumber, static_cast<int32_t>(port), 0, IGMP_TYPE_V2_REPORT, group, 1);
    }
}

void igmpStaticApplyAll(uintptr_t)
{
    // Not while the boot configuration runs: its later lines may still
    // change the associations; they are applied once it has ended.
    if (scrBootConfigActive_g != 0) {
        igmpTimerStart();
        return;
    }
    switchPortMapT present{};
    switchPortMapAllGet(&present);
    for (const igmpStaticT *record = igmpState_g.staticFirst; record != nullptr; record = record->next) {
        const uint32_t index = ipIntGetIndexByIfId(record->ifId);
        if (index == 0)
            continue;
        switchPortMapT ports{};
        switchPortMapAnd(&record->ports, &present, &ports);
        igmpStaticApply(index, record->ifId, 0, &ports, record->group);
    }
}

void igmpStaticRemove(uint32_t ipIntIndex, uint32_t logicalNumber, const switchPortMapT *ports, uint32_t group,
                      uint32_t)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    const uint32_t vid = igmpVidOf(ipInt);
    if (vid == 0) {
        igmpReceiveLeave(ipIntIndex, logicalNumber, 0, nullptr, group);
        igmpStaticLeave(ipIntIndex, logicalNumber, group);
        return;
    }
    vlanRecordT *vlan = vlanOf_f(vid);
    absPortNumT port = SWITCH_PORT_START;
    while (ports != nullptr && switchPortMapGetNextPort(ports, &port) == 0) {
        if (vlan != nullptr)
            igmpSnoopLeave(vlan, port, nullptr, group);
        igmpReceiveLeave(ipIntIndex, logicalNumber, static_cast<int32_t>(port), nullptr, group);
    }
    igmpStaticLeave(ipIntIndex, logicalNumber, group);
}

void igmpStaticLeave(uint32_t ipIntIndex, uint32_t logicalNumber, uint32_t group)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    igmpGroupT *entry = ipInt != nullptr ? igmpGroupFind(ipInt->igmp, group) : nullptr;
    if (entry == nullptr || (entry->flags & IGMP_GROUP_V2) == 0)
        return;
    const uint32_t lastMember = igmpSettings_g.lastMemberQueryInterval * igmpSettings_g.lastMemberQueryCount / 10;
    igmpSnoopGroupT *snoop = entry->snoopGroup;
    if (snoop == nullptr) {
        // Without snooping data no port timer tells how long the group
        // stays: it ends as a group whose last member left.
        igmpGroupTimerSet(ipInt, entry, lastMember != 0 ? lastMember : 1);
        return;
    }
    if (igmpRunning_g != 0 && ipInt->igmp->querier != 0) {
        switchPortMapT ports{};
        const switchPortMapT *routers = igmpGroupPortMapGet(ipIntIndex, IGMP_ALL_ROUTERS);
        switchPortMapOr(&snoop->portMap, routers != nullptr ? routers : &ports, &ports);
        if (group == IGMP_ALL_ROUTERS)
            igmpQuerySend(ipIntIndex, logicalNumber, IGMP_PORT_NONE, IGMP_ALL_SYSTEMS, nullptr);
        else
            igmpQuerySend(ipIntIndex, logicalNumber, IGMP_PORT_NONE, group, &ports);
    }
    // Ports still static keep the group: only its last static port ends it.
    for (const igmpSnoopPortT *port = snoop->ports; port != nullptr; port = port->next)
        if (port->isStatic != 0)
            return;
    uint32_t seconds = longestPortTimer_f(snoop);
    if (seconds == 0)
        seconds = NO_PORT_TIMER_SECONDS_f;
    igmpGroupTimerSet(ipInt, entry, seconds);
    igmpSnoopGroupTimerSet(snoop, seconds);
}

uint32_t igmpStaticPortsOfGroup(const ipIntT *ipInt, uint32_t group, uint32_t mask, uint32_t wantPorts,
                                switchPortMapT *ports)
{
    if (ports != nullptr)
        switchPortMapClear(ports);
    if (ipInt == nullptr || ipInt->igmp == nullptr)
        return 0;
    const utlQueueT *head = &ipInt->igmp->groups;
    for (const utlQueueT *at = head->next; at != head; at = at->next) {
        const auto *entry = reinterpret_cast<const igmpGroupT *>(at);
        if (entry->remaining != IGMP_TIME_INFINITE || (entry->group & mask) != group)
            continue;
        if (wantPorts != 0 && ports != nullptr && entry->snoopGroup != nullptr)
            for (const igmpSnoopPortT *port = entry->snoopGroup->ports; port != nullptr; port = port->next)
                if (port->isStatic != 0)
                    switchPortMapAddPort(ports, port->port);
        return 1;
    }
    return 0;
}

uint32_t igmpStaticAnyPorts()
{
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index)
        if (const ipIntT *ipInt = ipIntGet(index); ipInt != nullptr && igmpStaticPortsOfGroup(ipInt, 0, 0, 0, nullptr))
            return 1;
    return 0;
}

void igmpTimerStart()
{
    if (igmpState_g.made != 0 && utlTimerIsRunning(&igmpState_g.staticTimer) == 0)
        utlTimerStart(&igmpState_g.staticTimer);
}
