// Static groups told to the multicast routing protocols: at application
// start, every 60 s, and on their request; the refresh timer runs only
// while some interface holds a static group.
#include "ipgigmpint.h"
#include "ipgip.h"

namespace {

constexpr uintptr_t PERIODIC_f = 0;
constexpr uintptr_t SINGLE_f = 1;

bool refreshWanted_f() { return igmpSettings_g.configured != 0 && igmpStaticAnyPorts() != 0; }

void restart_f(uintptr_t mode, uint32_t ticks)
{
    utlTimerT *timer = &igmpState_g.refreshTimer;
    utlTimerStop(timer);
    utlTimerArgSet(timer, mode);
    utlTimerTimeoutSet(timer, ticks);
    utlTimerStart(timer);
}

}  // namespace


void igmpStaticRefreshStart()
{
    if (igmpStaticAnyPorts() != 0)
        restart_f(PERIODIC_f, IGMP_REFRESH_START_TICKS);
}

void igmpStaticRefreshNow(uint32_t periodic)
{
    if (refreshWanted_f())
        restart_f(periodic != 0 ? PERIODIC_f : SINGLE_f, IGMP_REFRESH_NOW_TICKS);
}

void igmpStaticRefreshTimeout(uintptr_t single)
{
    if (!refreshWanted_f())
        return;
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index)
        if (ipIntT *ipInt = ipIntGet(index); ipInt != nullptr)
            igmpStaticNotifyPim(ipInt);
    if (single == PERIODIC_f)
        restart_f(PERIODIC_f, IGMP_REFRESH_PERIOD_TICKS);
}

void igmpRefreshTimerStartIdle()
{
    if (utlTimerIsRunning(&igmpState_g.refreshTimer) == 0)
        utlTimerStart(&igmpState_g.refreshTimer);
}

void igmpRefreshTimerStop() { utlTimerStop(&igmpState_g.refreshTimer); }

void igmpStaticNotifyPim(ipIntT *ipInt)
{
    if (ipInt == nullptr || ipInt->igmp == nullptr || ipInt->igmpActive == 0)
        return;
    const uint32_t logical = igmpFirstLogical(ipInt);
    utlQueueT *head = &ipInt->igmp->groups;
    for (utlQueueT *at = head->next; at != head; at = at->next) {
        auto *entry = reinterpret_cast<igmpGroupT *>(at);
        if (entry->remaining != IGMP_TIME_INFINITE)
            continue;
        const igmpStaticT *association = igmpStaticFind(ipInt->ifId, entry->group, IGMP_FILTER_NONE);
        if (association == nullptr)
            return;
        absPortNumT port = SWITCH_PORT_START;
        if (switchPortMapIsEmpty(&association->ports) != 0) {
            entry->flags |= IGMP_GROUP_ALL_PORTS;
            port = igmpFirstMemberPort(igmpVidOf(ipInt));
        } else if (switchPortMapGetNextPort(&association->ports, &port) != 0) {
            port = 0;
        }
        if (port == 0)
            return;
        if (igmpIsRoutable(entry->group))
            igmpNotifyAll(ipInt->index, logical, static_cast<int32_t>(port), IGMP_NOTIFY_ADD, entry->group, 0,
                          nullptr);
    }
}
