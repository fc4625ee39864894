// IGMP's settings, its global and per-interface enable state, the
// interfaces' IGMP records with their group lists and query timers, and the
// module's initialiser and PURGE IP reset.
#include <new>

#include "igmp.h"
#include "igmp_snoop.h"
#include "igmp_switch.h"
#include "ipgip.h"
#include "utltimer.h"

igmpSettingsT igmpSettings_g = IGMP_SETTINGS_DEFAULT;
uint32_t igmpDebugGroupFilter = IGMP_FILTER_NONE;
uint32_t igmpDebugSourceFilter = IGMP_FILTER_NONE;

namespace {

constexpr uint32_t SECONDS_QUEUE_f = 1;

// The interfaces IGMP runs on, so the switch layer knows whether the CPU
// joins the layer-2 groups.
void activeUpdate_f()
{
    uint32_t running = 0;
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX && running == 0; ++index) {
        const ipIntT *ipInt = ipIntGet(index);
        running = ipInt != nullptr && ipInt->igmpEnabled != 0 ? 1 : 0;
    }
    igmpActiveSet(running);
}

// The query timer expired: no other querier was heard, so this router
// takes the querier's part on the interface.
void queryTimerExpired_f(uintptr_t argument)
{
    igmpIntT *record = igmpIpIntRecord(ipIntGet(static_cast<uint32_t>(argument)));
    if (record == nullptr)
        return;
    ++record->counters.queryTimeouts;
    record->querier = 1;
}

igmpIntT *recordMake_f(ipIntT *ipInt)
{
    igmpIntT *record = igmpIpIntRecord(ipInt);
    if (record != nullptr || ipInt == nullptr)
        return record;
    record = new (std::nothrow) igmpIntT{};
    if (record == nullptr)
        return nullptr;
    record->ipIntIndex = ipInt->index;
    record->vid = ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN ? static_cast<uint16_t>(ipIfIdNumber(ipInt->ifId)) : 0;
    record->querier = 1;
    ipInt->igmpState = record;
    return record;
}

// Stores a setting that lies in low..high; 0 leaves it as it was.
uint32_t settingSet_f(uint32_t &setting, uint32_t value, uint32_t low, uint32_t high)
{
    if (value < low || value > high)
        return 0;
    setting = value;
    return 1;
}

}  // namespace

void igmpInit()
{
    igmpSettings_g = IGMP_SETTINGS_DEFAULT;
    igmpDebugGroupFilter = IGMP_FILTER_NONE;
    igmpDebugSourceFilter = IGMP_FILTER_NONE;
    igmpDebugDisable();
    igmpStaticAssocList_g.count = 0;
}

void igmpIpPurge()
{
    igmpSettings_g = IGMP_SETTINGS_DEFAULT;
    igmpDebugDisable();
    const uint32_t none[2] = {0, 0};
    for (uint32_t index = 0; index < IGMP_SWITCH_INSTANCES; ++index)
        igmpStaticExclusionSet(index, none);
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        ipIntT *ipInt = ipIntGet(index);
        if (ipInt != nullptr) {
            ipInt->igmpEnabled = 0;
            igmpQueryTimeoutSet(ipInt, 0);
        }
    }
    activeUpdate_f();
}

uint32_t igmpIsEnabled() { return igmpSettings_g.enabled; }

uint32_t igmpEnabledGet() { return igmpSettings_g.enabled; }

uint32_t igmpEnableSet(uint32_t on)
{
    igmpSettings_g.enabled = on != 0 ? 1 : 0;
    return 1;
}

uint32_t igmpIpIntIsEnabled(const ipIntT *ipInt) { return ipInt != nullptr && ipInt->igmpEnabled != 0 ? 1 : 0; }

uint32_t igmpIpIntEnableSet(ipIntT *ipInt, uint32_t on)
{
    if (ipInt == nullptr)
        return 0;
    if (on != 0 && recordMake_f(ipInt) == nullptr)
        return 0;
    ipInt->igmpEnabled = on != 0 ? 1 : 0;
    if (on == 0) {
        igmpIntT *record = igmpIpIntRecord(ipInt);
        if (record != nullptr && record->queryTimer != nullptr)
            utlTimerStop(record->queryTimer);
    }
    activeUpdate_f();
    return 1;
}

igmpIntT *igmpIpIntRecord(const ipIntT *ipInt)
{
    return ipInt != nullptr ? static_cast<igmpIntT *>(ipInt->igmpState) : nullptr;
}

void igmpIpIntDelete(ipIntT *ipInt)
{
    igmpIntT *record = igmpIpIntRecord(ipInt);
    if (ipInt == nullptr)
        return;
    ipInt->igmpEnabled = 0;
    ipInt->igmpState = nullptr;
    if (record != nullptr) {
        if (record->queryTimer != nullptr) {
            utlTimerStop(record->queryTimer);
            delete record->queryTimer;
        }
        delete record;
    }
    activeUpdate_f();
}

uint32_t igmpQueryTimeoutGet(const ipIntT *ipInt) { return ipInt != nullptr ? ipInt->igmpQueryTimeout : 0; }

void igmpQueryTimeoutSet(ipIntT *ipInt, uint32_t seconds)
{
    if (ipInt == nullptr)
        return;
    ipInt->igmpQueryTimeout = seconds;
    igmpIntT *record = igmpIpIntRecord(ipInt);
    if (record != nullptr && record->queryTimer != nullptr)
        utlTimerStop(record->queryTimer);
}

uint32_t igmpQueryTimerStart(ipIntT *ipInt)
{
    igmpIntT *record = igmpIpIntRecord(ipInt);
    if (record == nullptr || ipInt->igmpQueryTimeout == 0)
        return 0;
    if (record->queryTimer == nullptr) {
        record->queryTimer = new (std::nothrow) utlTimerT{};
        if (record->queryTimer == nullptr)
            return 0;
        utlTimerInit(record->queryTimer, SECONDS_QUEUE_f, queryTimerExpired_f, ipInt->index);
    }
    utlTimerTimeoutSet(record->queryTimer, ipInt->igmpQueryTimeout);
    record->querier = 0;
    return utlTimerStart(record->queryTimer) == 0 ? 1 : 0;
}

uint32_t igmpQueryTimerIsRunning(const ipIntT *ipInt)
{
    const igmpIntT *record = igmpIpIntRecord(ipInt);
    return record != nullptr && record->queryTimer != nullptr && utlTimerIsRunning(record->queryTimer) != 0 ? 1 : 0;
}

uint32_t igmpGroupAdd(ipIntT *ipInt, uint32_t group, uint32_t reporter)
{
    igmpIntT *record = recordMake_f(ipInt);
    if (record == nullptr)
        return 0;
    for (uint32_t n = 0; n < record->groupCount; ++n) {
        if (record->groups[n].group == group) {
            record->groups[n].lastReporter = reporter;
            return 1;
        }
    }
    if (record->groupCount >= IGMP_GROUPS_MAX)
        return 0;
    record->groups[record->groupCount++] = {group, reporter};
    return 1;
}

uint32_t igmpGroupRemove(ipIntT *ipInt, uint32_t group)
{
    igmpIntT *record = igmpIpIntRecord(ipInt);
    if (record == nullptr)
        return 0;
    for (uint32_t n = 0; n < record->groupCount; ++n) {
        if (record->groups[n].group != group)
            continue;
        for (uint32_t m = n + 1; m < record->groupCount; ++m)
            record->groups[m - 1] = record->groups[m];
        --record->groupCount;
        return 1;
    }
    return 0;
}

void igmpGroupMacGet(uint8_t *mac, uint32_t group) { igmpGroupMacMake(group, mac); }

uint32_t igmpQueryIntervalSet(uint32_t value)
{
    return settingSet_f(igmpSettings_g.queryInterval, value, 1, 65535);
}

uint32_t igmpTimeoutSet(uint32_t value)
{
    return settingSet_f(igmpSettings_g.timeout, value, 1, 65535);
}

uint32_t igmpLastMemberQueryIntervalSet(uint32_t value)
{
    return settingSet_f(igmpSettings_g.lastMemberQueryInterval, value, 1, 255);
}

uint32_t igmpRobustnessSet(uint32_t value)
{
    return settingSet_f(igmpSettings_g.robustness, value, 1, 5);
}

uint32_t igmpLastMemberQueryCountSet(uint32_t value)
{
    return settingSet_f(igmpSettings_g.lastMemberQueryCount, value, 1, 5);
}

uint32_t igmpQueryResponseIntervalSet(uint32_t value)
{
    return settingSet_f(igmpSettings_g.queryResponseInterval, value, 1, 255);
}
