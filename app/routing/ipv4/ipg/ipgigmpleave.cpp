// Leaving a group: the leave handler, which puts the group into its
// last-member phase, and the group-specific queries sent at the last
// member query interval while that phase runs.
#include "ipgbytes.h"
#include "ipgigmpint.h"
#include "ipgip.h"

namespace {

igmpGroupQueryT *queryOf_f(utlQueueT *link) { return reinterpret_cast<igmpGroupQueryT *>(link); }

void queryFree_f(igmpGroupQueryT *query)
{
    utlTimerStop(&query->timer);
    utlQueueUnlink(&query->link);
    utlFreeListPut(&igmpState_g.queryRecords, query);
}

void querySend_f(const igmpGroupQueryT *query)
{
    const bool some = switchPortMapIsEmpty(&query->ports) == 0;
    igmpQuerySend(query->ipIntIndex, query->logicalNumber, query->port, query->group->group,
                  some ? &query->ports : nullptr);
}

}  // namespace

void igmpGroupQueryStart(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, igmpGroupT *group,
                         const switchPortMapT *ports)
{
    igmpGroupQueriesDelete(ipIntIndex, group);
    auto *query = static_cast<igmpGroupQueryT *>(utlFreeListGetZeroed(&igmpState_g.queryRecords));
    if (query == nullptr)
        return;
    query->ipIntIndex = ipIntIndex;
    query->logicalNumber = logicalNumber;
    query->port = port;
    if (ports != nullptr)
        query->ports = *ports;
    query->group = group;
    utlQueueAppend(&igmpState_g.queries, &query->link);
    ++query->sent;
    querySend_f(query);
    igmpDebugPrint(group->group, IGMP_FILTER_NONE, "\r\nIGMP: Checking for reports for group %I\r\n", group->group,
                   0u);
    utlTimerInit(&query->timer, UTL_TIMER_TICK_100MS, igmpGroupQueryTimeout, reinterpret_cast<uintptr_t>(query));
    utlTimerTimeoutSet(&query->timer, igmpSettings_g.lastMemberQueryInterval);
    utlTimerStart(&query->timer);
}

void igmpGroupQueryTimeout(uintptr_t record)
{
    auto *query = reinterpret_cast<igmpGroupQueryT *>(record);
    if (query->sent >= igmpSettings_g.lastMemberQueryCount) {
        queryFree_f(query);
        return;
    }
    igmpDebugPrint(query->group->group, IGMP_FILTER_NONE, "\r\nIGMP : Checking for reports for group %I\r\n",
                   query->group->group, 0u);
    querySend_f(query);
    utlTimerStart(&query->timer);
    ++query->sent;
}

void igmpGroupQueriesDelete(uint32_t ipIntIndex, const igmpGroupT *group)
{
    utlQueueT *head = &igmpState_g.queries;
    utlQueueT *at = head->next;
    while (at != head) {
        igmpGroupQueryT *query = queryOf_f(at);
        at = at->next;
        if (query->ipIntIndex == ipIntIndex && (group == nullptr || query->group == group))
            queryFree_f(query);
    }
}

void igmpReceiveLeaveHandler(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, switchPktT *packet, uint32_t)
{
    igmpReceiveLeave(ipIntIndex, logicalNumber, port, packet, 0);
}

void igmpReceiveLeave(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, switchPktT *packet, uint32_t group)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (ipInt == nullptr)
        return;
    if (packet != nullptr)
        group = ipGet32(packet->data + 4);
    const uint32_t source = igmpPacketSource(packet);
    igmpDebugPrint(group, source, "IGMP Rx(%u) on %i: Leave -> ", static_cast<uint32_t>(port), ipInt->ifId, 0);
    if (!igmpInterfaceRuns(ipInt)) {
        igmpDebugPrint(group, source, "discarded\r\n");
        return;
    }
    igmpInterfaceT *record = ipInt->igmp;
    if (record->querier == 0)
        return;
    if (!igmpIsClassD(group)) {
        if (packet != nullptr) {
            ++record->counters.badLeave;
            ++record->counters.badTotal;
        }
        igmpDebugPrint(group, source, "discarded - not multicast group\r\n");
        return;
    }
    if (packet != nullptr) {
        ++record->counters.inLeave;
        ++record->counters.inTotal;
    }
    if (igmpSnoopRouterAddress(group) != 0)
        group = IGMP_ALL_ROUTERS;
    igmpDebugPrint(group, source, "IGMP Rx(%u): Leave group=%I-> ", static_cast<uint32_t>(port), group, 0u);
    igmpGroupT *entry = igmpGroupFind(record, group);
    if (entry == nullptr) {
        igmpDebugPrint(group, source, "group %I not found\r\n", group, 0u);
        return;
    }
    if ((entry->flags & IGMP_GROUP_V2) == 0) {
        igmpDebugPrint(group, source, "group %I - v1 membership, no leave accepted\r\n", group, 0u);
        return;
    }
    const uint32_t lastMember =
        igmpSettings_g.lastMemberQueryInterval * igmpSettings_g.lastMemberQueryCount / 10;
    bool lower = true;
    if (packet != nullptr && igmpVidOf(ipInt) != 0 && entry->snoopGroup != nullptr)
        lower = port >= 0 && igmpSnoopOnlyPort(entry->snoopGroup, static_cast<absPortNumT>(port)) != 0;
    if (lower && entry->remaining != IGMP_TIME_INFINITE && (entry->flags & IGMP_GROUP_QUERYING) == 0) {
        igmpGroupTimerSet(ipInt, entry, lastMember);
        entry->flags |= IGMP_GROUP_QUERYING;
    }
    if (igmpRunning_g != 0 && record->querier != 0) {
        if (group == IGMP_ALL_ROUTERS) {
            igmpQuerySend(ipIntIndex, logicalNumber, IGMP_PORT_NONE, IGMP_ALL_SYSTEMS, nullptr);
            igmpDebugPrint(group, source, "\r\nIGMP Tx(%j):query, code=%u, group=%I, channel=%u, IP=%I\r\n",
                           ipInt->ifId, logicalNumber, 0, igmpSettings_g.queryResponseInterval, group, 0u,
                           static_cast<uint32_t>(port), source, 0u);
        } else {
            switchPortMapT ports{};
            const switchPortMapT *listeners = igmpGroupPortMapGet(ipIntIndex, group);
            const switchPortMapT *routers = igmpGroupPortMapGet(ipIntIndex, IGMP_ALL_ROUTERS);
            if (listeners != nullptr)
                switchPortMapOr(&ports, listeners, &ports);
            if (routers != nullptr)
                switchPortMapOr(&ports, routers, &ports);
            const bool vlan = igmpVidOf(ipInt) != 0 && switchPortMapIsEmpty(&ports) == 0;
            igmpGroupQueryStart(ipIntIndex, logicalNumber, port, entry, vlan ? &ports : nullptr);
        }
    }
    igmpDebugPrint(group, source, "group %I - in query phase (deferred deletion).\r\n", group, 0u);
    switchPortMapT staticPorts{};
    if (igmpStaticPortsOfGroup(ipInt, group, IGMP_FILTER_NONE, 1, &staticPorts) != 0 &&
        switchPortMapIsEmpty(&staticPorts) != 0)
        entry->flags |= IGMP_GROUP_ALL_PORTS;
}
