// IGMP's module state: the settings and their setters, the start of the
// module, the global enable and disable, the receive handler table and
// PURGE IP's reset.
#include "ip.h"
#include "ipgigmpint.h"
#include "ipgip.h"
#include "swil2mc.h"

igmpSettingsT igmpSettings_g = IGMP_SETTINGS_DEFAULT;
uint32_t igmpRunning_g = 0;
uint32_t igmpTrapOn_g = 0;
igmpStateT igmpState_g{};

namespace {

// The handlers igmpEnable registers, by type.
struct handlerT {
    uint8_t type;
    igmpReceiveFnT handler;
};
constexpr handlerT HANDLERS_f[] = {
    {IGMP_TYPE_QUERY, igmpReceiveMembershipQuery},  {IGMP_TYPE_V1_REPORT, igmpReceiveMembershipReport},
    {IGMP_TYPE_V2_REPORT, igmpReceiveMembershipReport}, {IGMP_TYPE_LEAVE, igmpReceiveLeaveHandler},
    {0x15, igmpReceiveTrace}, {0x1E, igmpReceiveTrace}, {0x1F, igmpReceiveTrace},
};

void listsMake_f()
{
    igmpStateT &s = igmpState_g;
    if (s.made != 0)
        return;
    utlFreeListCreate(&s.interfaces, sizeof(igmpInterfaceT));
    utlFreeListCreateBounded(&s.groups, sizeof(igmpGroupT));
    utlFreeListCreateBounded(&s.queryRecords, sizeof(igmpGroupQueryT));
    utlFreeListCreateBounded(&s.globalGroups, sizeof(igmpGlobalGroupT));
    utlFreeListCreate(&s.notifyRecords, sizeof(igmpNotifyT));
    utlFreeListCreateBounded(&s.statics, sizeof(igmpStaticT));
    utlQueueInitNoLock(&s.notifies);
    utlQueueInitNoLock(&s.queries);
    s.made = 1;
}

// Every interface's general query reception timer started or stopped.
void queryTimersUpdateAll()
{
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index)
        if (ipIntT *ipInt = ipIntGet(index); ipInt != nullptr && ipInt->igmp != nullptr)
            igmpQueryTimerUpdate(ipInt);
}

uint32_t trapTurn_f(uint32_t on)
{
    if (igmpTrapOn_g == on)
        return 1;
    if ((on != 0 ? switchIgmpTrapOn() : switchIgmpTrapOff()) == 0)
        return 0;
    igmpTrapOn_g = on;
    return 1;
}

// A module started again drops what the interfaces learnt and stops every
// timer before they are set up anew.
void restartClear_f()
{
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        ipIntT *ipInt = ipIntGet(index);
        if (ipInt == nullptr || ipInt->igmp == nullptr)
            continue;
        igmpGroupsFree(ipInt, 0);
        ipInt->igmp->querier = 0;
        utlTimerStop(&ipInt->igmp->otherQuerierTimer);
        utlTimerStop(&ipInt->igmpQueryTimer);
    }
    utlTimerStop(&igmpState_g.generalQueryTimer);
    utlTimerStop(&igmpState_g.staticTimer);
}

}  // namespace

void igmpInit()
{
    if (igmpState_g.made != 0)
        restartClear_f();
    listsMake_f();
    igmpSettings_g = IGMP_SETTINGS_DEFAULT;
    igmpRunning_g = 0;
    for (igmpReceiveFnT &slot : igmpState_g.receive)
        slot = nullptr;
    igmpDebugReset();
    utlTimerInit(&igmpState_g.generalQueryTimer, UTL_TIMER_TICK_1S, igmpGeneralQueryTimeout, 0);
    igmpProxyInit();
    igmpStaticInit();
    switchPortMapClear(&igmpAllGroupsDisabled_g);
    igmpSnoopRouterModeSet(IGMP_ROUTER_MODE_DEFAULT);
    igmpSnoopEnable();
}

uint32_t igmpStateSet(uint32_t enable)
{
    const uint32_t want = enable != 0 ? 1 : 0;
    if (want == igmpSettings_g.configured)
        return 0;
    if (want != 0)
        igmpEnable();
    else
        igmpDisable();
    igmpSettings_g.configured = want;
    if (ipIsEnabled() != 0)
        queryTimersUpdateAll();
    return 1;
}

uint32_t igmpStateGet() { return igmpSettings_g.configured; }

uint32_t igmpIsEnabled() { return igmpSettings_g.configured == 1 ? 1 : 0; }

uint32_t igmpEnable()
{
    for (const handlerT &one : HANDLERS_f)
        igmpReceiveRegister(one.type, one.handler);
    trapTurn_f(1);
    igmpRunning_g = 1;
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index)
        if (ipIntGet(index) != nullptr)
            igmpQuerierBecome(index);
    igmpGeneralQueryTimerRestart();
    return 1;
}

uint32_t igmpDisable()
{
    for (const handlerT &one : HANDLERS_f)
        igmpReceiveUnregister(one.type);
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        ipIntT *ipInt = ipIntGet(index);
        if (ipInt == nullptr || ipInt->igmp == nullptr)
            continue;
        igmpQuerierResign(index, 1);
        // The routing protocols hear of each group going: they learn
        // members only through the callbacks.
        igmpGroupsFree(ipInt, 1);
    }
    utlTimerStop(&igmpState_g.generalQueryTimer);
    if (igmpSnoopEnabled() == 0)
        trapTurn_f(0);
    igmpRunning_g = 0;
    return 1;
}

uint32_t igmpPurge()
{
    if (igmpSettings_g.configured == 0)
        return 0;
    igmpDisable();
    igmpSettings_g.configured = 0;
    if (ipIsEnabled() != 0)
        queryTimersUpdateAll();
    return 1;
}

void igmpGroupsFlushAll()
{
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index)
        if (ipIntT *ipInt = ipIntGet(index); ipInt != nullptr && ipInt->igmp != nullptr)
            igmpGroupsFree(ipInt, 0);
}

uint32_t igmpReceiveRegister(uint8_t type, igmpReceiveFnT handler)
{
    const uint32_t slot = static_cast<uint32_t>(type) - IGMP_TYPE_FIRST;
    if (slot >= IGMP_TYPE_SLOTS || handler == nullptr || igmpState_g.receive[slot] != nullptr)
        return 0;
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "Registering receive code=%x\r\n", type, 0);
    igmpState_g.receive[slot] = handler;
    return 1;
}

uint32_t igmpReceiveUnregister(uint8_t type)
{
    const uint32_t slot = static_cast<uint32_t>(type) - IGMP_TYPE_FIRST;
    if (slot >= IGMP_TYPE_SLOTS || igmpState_g.receive[slot] == nullptr)
        return 0;
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "Unregistering receive code=%x\r\n", type, 0);
    igmpState_g.receive[slot] = nullptr;
    return 1;
}

uint32_t igmpMembershipTimeoutGet()
{
    const igmpSettingsT &s = igmpSettings_g;
    if (s.timeout != IGMP_TIMEOUT_DERIVED)
        return s.timeout;
    return s.robustness * s.queryInterval + s.queryResponseInterval / 10;
}

uint32_t igmpQueryIntervalSet(uint32_t seconds)
{
    const bool changed = seconds != igmpSettings_g.queryInterval;
    igmpSettings_g.queryInterval = seconds;
    if (changed)
        igmpOtherQuerierTimeoutUpdate();
    if (igmpRunning_g != 0)
        igmpGeneralQueryTimerRestart();
    return 1;
}

uint32_t igmpTimeoutSet(uint32_t seconds)
{
    igmpSettings_g.timeout = seconds;
    const uint32_t timeout = igmpMembershipTimeoutGet();
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        ipIntT *ipInt = ipIntGet(index);
        if (ipInt == nullptr || ipInt->igmp == nullptr)
            continue;
        // Every finite group gets the same time, so the queue stays sorted
        // (the infinite ones last).
        for (utlQueueT *at = ipInt->igmp->groups.next; at != &ipInt->igmp->groups; at = at->next) {
            auto *group = reinterpret_cast<igmpGroupT *>(at);
            if (group->remaining == IGMP_TIME_INFINITE)
                continue;
            group->remaining = timeout;
            if (group->snoopGroup != nullptr) {
                igmpSnoopGroupTimerSet(group->snoopGroup, timeout);
                igmpPortListSetTimeoutAll(group->snoopGroup);
            }
        }
    }
    return 1;
}

uint32_t igmpQueryResponseIntervalSet(uint32_t tenths)
{
    igmpSettings_g.queryResponseInterval = tenths;
    igmpOtherQuerierTimeoutUpdate();
    return 1;
}

uint32_t igmpLastMemberQueryIntervalSet(uint32_t tenths)
{
    igmpSettings_g.lastMemberQueryInterval = tenths;
    return 1;
}

namespace {

// Robustness and the last member query count are one value.
uint32_t robustnessBoth_f(uint32_t value)
{
    const bool changed = value != igmpSettings_g.robustness;
    igmpSettings_g.robustness = value;
    igmpSettings_g.lastMemberQueryCount = value;
    if (changed)
        igmpOtherQuerierTimeoutUpdate();
    if (igmpSettings_g.startupQueriesLeft != 0)
        igmpSettings_g.startupQueriesLeft = value;
    return 1;
}

}  // namespace

uint32_t igmpRobustnessSet(uint32_t value) { return robustnessBoth_f(value); }

uint32_t igmpLastMemberQueryCountSet(uint32_t value) { return robustnessBoth_f(value); }

igmpInterfaceT *igmpRecordOf(uint32_t ipIntIndex)
{
    const ipIntT *ipInt = ipIntGet(ipIntIndex);
    return ipInt != nullptr ? ipInt->igmp : nullptr;
}


bool igmpInterfaceRuns(const ipIntT *ipInt)
{
    return ipInt != nullptr && ipInt->igmp != nullptr && igmpRunning_g != 0 && ipInt->igmpActive != 0;
}

uint32_t igmpVidOf(const ipIntT *ipInt)
{
    return ipInt != nullptr && ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN ? ipIfIdNumber(ipInt->ifId) : 0;
}

uint32_t igmpFirstLogical(const ipIntT *ipInt)
{
    return ipInt != nullptr && ipInt->primary != nullptr ? ipInt->primary->number : 0;
}
