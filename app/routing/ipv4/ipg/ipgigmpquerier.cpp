// The querier role of each interface (election by lowest address, the
// other-querier-present timer) and the one general query timer with its
// start-up schedule.
#include "ipgigmpint.h"
#include "ipgip.h"

namespace {

// Half the interval rounded down to an even number.
uint32_t evenHalf_f(uint32_t interval) { return (interval / 2) & ~1u; }

}  // namespace

uint32_t igmpOtherQuerierTimeout()
{
    const igmpSettingsT &s = igmpSettings_g;
    return s.robustness * s.queryInterval + s.queryResponseInterval / 20;
}

void igmpOtherQuerierTimeoutUpdate()
{
    const uint32_t timeout = igmpOtherQuerierTimeout();
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        igmpInterfaceT *record = igmpRecordOf(index);
        if (record == nullptr)
            continue;
        const bool running = utlTimerIsRunning(&record->otherQuerierTimer) != 0;
        utlTimerStop(&record->otherQuerierTimer);
        utlTimerTimeoutSet(&record->otherQuerierTimer, timeout);
        if (running)
            utlTimerStart(&record->otherQuerierTimer);
    }
}

void igmpGeneralQueryTimerRestart()
{
    const uint32_t interval = igmpSettings_g.queryInterval;
    uint32_t timeout = igmpSettings_g.startupQueriesLeft != 0 ? interval / 4 : interval;
    if (timeout == 0)
        timeout = 1;
    utlTimerStop(&igmpState_g.generalQueryTimer);
    utlTimerTimeoutSet(&igmpState_g.generalQueryTimer, timeout);
    utlTimerStart(&igmpState_g.generalQueryTimer);
}

void igmpGeneralQueryTimeout(uintptr_t)
{
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        const ipIntT *ipInt = ipIntGet(index);
        if (ipInt != nullptr && ipInt->igmp != nullptr && ipInt->igmpActive != 0 && ipInt->igmp->querier != 0)
            igmpQuerySend(index, igmpFirstLogical(ipInt), IGMP_PORT_NONE, IGMP_ALL_SYSTEMS, nullptr);
    }
    uint32_t &left = igmpSettings_g.startupQueriesLeft;
    if (left != 0) {
        --left;
        const uint32_t interval = igmpSettings_g.queryInterval;
        if (left == 0)
            utlTimerTimeoutSet(&igmpState_g.generalQueryTimer, interval);
        else if (left == 1)
            utlTimerTimeoutSet(&igmpState_g.generalQueryTimer, interval - evenHalf_f(interval));
    }
    utlTimerStart(&igmpState_g.generalQueryTimer);
}

void igmpQuerierBecome(uintptr_t ipIntIndex)
{
    const auto index = static_cast<uint32_t>(ipIntIndex);
    ipIntT *ipInt = ipIntGet(index);
    if (ipInt == nullptr || ipInt->igmp == nullptr || igmpRunning_g == 0)
        return;
    igmpInterfaceT *record = ipInt->igmp;
    if (record->querier != 0) {
        if (ipInt->igmpConfigured != 0)
            igmpQuerySend(index, igmpFirstLogical(ipInt), IGMP_PORT_NONE, IGMP_ALL_SYSTEMS, nullptr);
        return;
    }
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "IGMP int=%i: DR status\r\n", ipInt->ifId, 0);
    if (ipInt->igmpProxy == IGMP_PROXY_UPSTREAM)
        return;
    record->querier = 1;
    if (utlTimerIsRunning(&record->otherQuerierTimer) != 0)
        utlTimerStop(&record->otherQuerierTimer);
    else if (ipInt->igmpConfigured != 0)
        igmpQuerySend(index, igmpFirstLogical(ipInt), IGMP_PORT_NONE, IGMP_ALL_SYSTEMS, nullptr);
    if (utlTimerIsRunning(&igmpState_g.generalQueryTimer) == 0)
        igmpGeneralQueryTimerRestart();
    if (utlTimerIsRunning(&record->agingTimer) == 0)
        utlTimerStart(&record->agingTimer);
}

void igmpQuerierResign(uint32_t ipIntIndex, uint32_t force)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (ipInt == nullptr || ipInt->igmp == nullptr || ipInt->igmp->querier == 0 || force == 0)
        return;
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "IGMP int=%i: non-DR status\r\n", ipInt->ifId, 0);
    ipInt->igmp->querier = 0;
    utlTimerStop(&ipInt->igmp->agingTimer);
    utlTimerStop(&ipInt->igmp->otherQuerierTimer);
}
