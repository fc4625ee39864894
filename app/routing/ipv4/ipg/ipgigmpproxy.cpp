// The IGMP proxy: one upstream interface on which the router reports, as a
// member, the groups learnt on the downstream interfaces; the roles, the
// global groups with their report timers, joins and leaves.
#include "ipgigmpint.h"
#include "ipgip.h"
#include "sys.h"

namespace {

igmpProxyStateT &proxy_f() { return igmpState_g.proxy; }

// The proxy is usable while it has an upstream and a downstream interface.
void activeUpdate_f()
{
    igmpProxyStateT &p = proxy_f();
    p.active = p.upstream != 0 && p.downstreamCount != 0 ? 1 : 0;
}

bool downstreamHas_f(uint32_t index)
{
    const igmpProxyStateT &p = proxy_f();
    for (uint32_t n = 0; n < p.downstreamCount; ++n)
        if (p.downstream[n] == index)
            return true;
    return false;
}

void downstreamRemove_f(uint32_t index)
{
    igmpProxyStateT &p = proxy_f();
    uint32_t kept = 0;
    for (uint32_t n = 0; n < p.downstreamCount; ++n)
        if (p.downstream[n] != index)
            p.downstream[kept++] = p.downstream[n];
    p.downstreamCount = kept;
}

bool groupHolds_f(const igmpGlobalGroupT *global, uint32_t index)
{
    for (uint32_t n = 0; n < global->interfaceCount; ++n)
        if (global->interfaces[n] == index)
            return true;
    return false;
}

void groupDrop_f(igmpGlobalGroupT *global, uint32_t index)
{
    uint32_t kept = 0;
    for (uint32_t n = 0; n < global->interfaceCount; ++n)
        if (global->interfaces[n] != index)
            global->interfaces[kept++] = global->interfaces[n];
    global->interfaceCount = kept;
}

// The group's leave goes upstream and its record is freed.
void groupEnd_f(igmpGlobalGroupT *global)
{
    igmpProxyStateT &p = proxy_f();
    if (p.upstream != 0)
        igmpLeaveSend(p.upstream, p.upstreamLogical, global->group);
    utlTimerStop(&global->reportTimer);
    for (igmpGlobalGroupT **at = &p.groups; *at != nullptr; at = &(*at)->next) {
        if (*at == global) {
            *at = global->next;
            break;
        }
    }
    utlFreeListPut(&igmpState_g.globalGroups, global);
}

void reportUpstream_f(uint32_t group)
{
    const igmpProxyStateT &p = proxy_f();
    if (p.upstream != 0)
        igmpReportSend(p.upstream, p.upstreamLogical, group == IGMP_ALL_ROUTERS ? IGMP_ALL_SYSTEMS : group);
}

// A report timer restarted with a random delay of up to the query's
// maximum response time.
void reportTimerRandom_f(igmpGlobalGroupT *global, uint32_t maxSeconds)
{
    uint32_t seconds = sysRandomGet(maxSeconds);
    if (seconds == 0)
        seconds = 1;
    igmpDebugPrint(global->group, IGMP_FILTER_NONE,
                   "igmpReceiveMembershipQuery >> setting timer at %u secs for group %I\r\n", seconds, global->group,
                   0u);
    utlTimerStop(&global->reportTimer);
    utlTimerTimeoutSet(&global->reportTimer, seconds);
    utlTimerStart(&global->reportTimer);
}

}  // namespace

void igmpProxyInit()
{
    igmpProxyStateT &p = proxy_f();
    while (p.groups != nullptr) {
        igmpGlobalGroupT *global = p.groups;
        p.groups = global->next;
        utlTimerStop(&global->reportTimer);
        utlFreeListPut(&igmpState_g.globalGroups, global);
    }
    p = igmpProxyStateT{};
}

uint32_t igmpProxySet(ipIntT *ipInt, uint32_t logicalNumber, uint32_t role)
{
    if (ipInt == nullptr || role > IGMP_PROXY_DOWNSTREAM || ipInt->igmpProxy == role)
        return 0;
    igmpProxyStateT &p = proxy_f();
    if (role == IGMP_PROXY_UPSTREAM && p.upstream != 0 && p.upstream != ipInt->index) {
        const ipIntT *upstream = ipIntGet(p.upstream);
        igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "already have %i as upstream interface, can't add %i\r\n",
                       upstream != nullptr ? upstream->ifId : 0u, 0, ipInt->ifId, 0);
        return 0;
    }
    // Out of the old role first, so that a direct change between upstream
    // and downstream never leaves the interface in both places.
    if (p.upstream == ipInt->index)
        p.upstream = 0;
    downstreamRemove_f(ipInt->index);
    if (role == IGMP_PROXY_UPSTREAM) {
        p.upstream = ipInt->index;
        p.upstreamLogical = logicalNumber;
    } else if (role == IGMP_PROXY_DOWNSTREAM && p.downstreamCount < IGMP_PROXY_DOWNSTREAM_MAX) {
        p.downstream[p.downstreamCount++] = ipInt->index;
    }
    activeUpdate_f();
    ipInt->igmpProxy = role;
    if (role == IGMP_PROXY_UPSTREAM)
        igmpQuerierResign(ipInt->index, 1);
    else
        igmpQuerierBecome(ipInt->index);
    return 1;
}

uint32_t igmpProxyGet(const ipIntT *ipInt) { return ipInt != nullptr ? ipInt->igmpProxy : IGMP_PROXY_OFF; }

uint32_t igmpProxyActive() { return proxy_f().active; }

igmpGlobalGroupT *igmpProxyGroupFind(uint32_t group)
{
    for (igmpGlobalGroupT *global = proxy_f().groups; global != nullptr; global = global->next)
        if (global->group == group)
            return global;
    return nullptr;
}

void igmpProxyGroupJoin(ipIntT *ipInt, uint32_t group, int32_t)
{
    igmpProxyStateT &p = proxy_f();
    if (p.active == 0 || ipInt == nullptr || !downstreamHas_f(ipInt->index))
        return;
    if (igmpGlobalGroupT *global = igmpProxyGroupFind(group); global != nullptr) {
        igmpDebugPrint(group, IGMP_FILTER_NONE, "Adding %i to global group %I\r\n", ipInt->ifId, 0, group, 0u);
        if (!groupHolds_f(global, ipInt->index) && global->interfaceCount < IGMP_PROXY_DOWNSTREAM_MAX)
            global->interfaces[global->interfaceCount++] = ipInt->index;
        return;
    }
    auto *global = static_cast<igmpGlobalGroupT *>(utlFreeListGetZeroed(&igmpState_g.globalGroups));
    if (global == nullptr)
        return;
    igmpDebugPrint(group, IGMP_FILTER_NONE, "Creating global group %I with %i\r\n", group, 0u, ipInt->ifId, 0);
    global->group = group;
    global->interfaces[global->interfaceCount++] = ipInt->index;
    utlTimerInit(&global->reportTimer, UTL_TIMER_TICK_1S, igmpProxyReportTimeout, reinterpret_cast<uintptr_t>(global));
    utlTimerTimeoutSet(&global->reportTimer, IGMP_PROXY_REPORT_DELAY);
    igmpGlobalGroupT **at = &p.groups;
    while (*at != nullptr && (*at)->group < group)
        at = &(*at)->next;
    global->next = *at;
    *at = global;
    reportUpstream_f(group);
}

void igmpProxyReportTimeout(uintptr_t globalGroup)
{
    const auto *global = reinterpret_cast<const igmpGlobalGroupT *>(globalGroup);
    for (const igmpGlobalGroupT *at = proxy_f().groups; at != nullptr; at = at->next) {
        if (at == global) {
            reportUpstream_f(global->group);
            return;
        }
    }
}

void igmpProxyQueryHeard(uint32_t group, uint32_t maxResponseTenths)
{
    const uint32_t maxSeconds = maxResponseTenths / 10;
    if (group != 0) {
        igmpGlobalGroupT *global = igmpProxyGroupFind(group);
        if (global != nullptr && utlTimerRemainingGet(&global->reportTimer) > maxSeconds)
            reportTimerRandom_f(global, maxSeconds);
        return;
    }
    for (igmpGlobalGroupT *global = proxy_f().groups; global != nullptr; global = global->next)
        if (global->group != IGMP_ALL_SYSTEMS)
            reportTimerRandom_f(global, maxSeconds);
}

void igmpProxyGroupLeave(ipIntT *ipInt, uint32_t group, int32_t)
{
    if (proxy_f().active == 0 || ipInt == nullptr)
        return;
    igmpGlobalGroupT *global = igmpProxyGroupFind(group);
    if (global == nullptr) {
        igmpDebugPrint(group, IGMP_FILTER_NONE, "No global group %I but %i trying to leave it\r\n", group, 0u,
                       ipInt->ifId, 0);
        return;
    }
    igmpDebugPrint(group, IGMP_FILTER_NONE, "Removing %i from global group %I\r\n", ipInt->ifId, 0, group, 0u);
    groupDrop_f(global, ipInt->index);
    if (global->interfaceCount != 0)
        return;
    igmpDebugPrint(group, IGMP_FILTER_NONE, "No interfaces left in global group %I\r\n", group, 0u);
    groupEnd_f(global);
}

void igmpProxyInterfaceDelete(ipIntT *ipInt)
{
    if (ipInt == nullptr)
        return;
    igmpProxyStateT &p = proxy_f();
    downstreamRemove_f(ipInt->index);
    igmpGlobalGroupT *global = p.groups;
    while (global != nullptr) {
        igmpGlobalGroupT *next = global->next;
        if (groupHolds_f(global, ipInt->index)) {
            groupDrop_f(global, ipInt->index);
            if (global->interfaceCount == 0) {
                igmpDebugPrint(global->group, IGMP_FILTER_NONE,
                               "No interfaces left in global group %I as last one deleted\r\n", global->group, 0u);
                groupEnd_f(global);
            }
        }
        global = next;
    }
    if (p.upstream == ipInt->index)
        p.upstream = 0;
    activeUpdate_f();
    ipInt->igmpProxy = IGMP_PROXY_OFF;
}
