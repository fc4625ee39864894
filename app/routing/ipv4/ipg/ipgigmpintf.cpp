// IGMP's record of each IP interface: made and freed with the interface,
// IGMP switched on and off on it, its up and down events, its owner claim
// and the general query reception timeout.
#include "ip.h"
#include "ipgigmpint.h"
#include "ipgip.h"
#include "vlan.h"

namespace {

// A router hears the reports of every group: while IGMP runs on a VLAN
// interface its VLAN passes every IPv4 multicast frame up.
void allMulticast_f(const ipIntT *ipInt, bool on)
{
    const uint32_t vid = igmpVidOf(ipInt);
    if (vid == 0)
        return;
    if (on)
        vlanMcastAllEnable(vid, VLAN_MCAST_USER_IGMP);
    else
        vlanMcastAllDisable(vid, VLAN_MCAST_USER_IGMP);
}

}  // namespace

void igmpInterfaceCreate(ipIntT *ipInt)
{
    // Before the module starts there is nothing to keep.
    if (ipInt == nullptr || ipInt->igmp != nullptr || igmpState_g.made == 0)
        return;
    ipInt->igmpActive = 0;
    ipInt->igmpHold = 0;
    ipInt->igmpConfigured = 0;
    ipInt->igmpProxy = IGMP_PROXY_OFF;
    utlTimerInit(&ipInt->igmpQueryTimer, UTL_TIMER_TICK_1S, igmpNoGeneralQueryTimeout, ipInt->index);
    auto *record = static_cast<igmpInterfaceT *>(utlFreeListGetZeroed(&igmpState_g.interfaces));
    if (record == nullptr)
        return;
    utlQueueInitNoLock(&record->groups);
    record->agingPeriod = IGMP_AGING_PERIOD;
    utlTimerInit(&record->agingTimer, UTL_TIMER_TICK_1S, igmpGroupAgeTick, ipInt->index);
    utlTimerTimeoutSet(&record->agingTimer, record->agingPeriod);
    utlTimerInit(&record->otherQuerierTimer, UTL_TIMER_TICK_1S, igmpQuerierBecome, ipInt->index);
    utlTimerTimeoutSet(&record->otherQuerierTimer, igmpOtherQuerierTimeout());
    // A VLAN interface's groups link to the snooping groups of its VLAN,
    // whose record the VLAN already holds.
    if (ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN) {
        const vlanRecordT *vlan = vlanGetVlanPt(ipIfIdNumber(ipInt->ifId));
        record->snoop = vlan != nullptr ? vlan->igmpSnoop : nullptr;
    }
    ipInt->igmp = record;
    // An interface made while IGMP runs starts as querier, as those that
    // stood when it was enabled did: the state does not hang on the order
    // of the commands.
    if (igmpRunning_g != 0)
        igmpQuerierBecome(ipInt->index);
}

void igmpInterfaceDelete(ipIntT *ipInt)
{
    if (ipInt == nullptr || ipInt->igmp == nullptr)
        return;
    igmpInterfaceT *record = ipInt->igmp;
    if (ipInt->igmpActive != 0)
        igmpQuerierResign(ipInt->index, 1);
    igmpGroupsFree(ipInt, 0);
    utlTimerStop(&record->agingTimer);
    utlTimerStop(&record->otherQuerierTimer);
    utlTimerStop(&ipInt->igmpQueryTimer);
    igmpGroupQueriesDelete(ipInt->index, nullptr);
    igmpProxyInterfaceDelete(ipInt);
    if (ipInt->igmpActive != 0)
        allMulticast_f(ipInt, false);
    ipInt->igmp = nullptr;
    ipInt->igmpActive = 0;
    ipInt->igmpHold = 0;
    ipInt->igmpConfigured = 0;
    ipInt->igmpQueryTimeout = 0;
    ipInt->igmpProxy = IGMP_PROXY_OFF;
    utlFreeListPut(&igmpState_g.interfaces, record);
}

uint32_t igmpInterfaceEnable(ipIntT *ipInt, uint32_t enable)
{
    const uint32_t want = enable != 0 ? 1 : 0;
    if (ipInt == nullptr || ipInt->igmp == nullptr || ipInt->igmpConfigured == want)
        return 0;
    ipInt->igmpConfigured = want;
    igmpQueryTimerUpdate(ipInt);
    if (want != 0 && ipInt->igmpActive == 0) {
        ipInt->igmpActive = 1;
        ipInt->igmp->vid = static_cast<uint16_t>(igmpVidOf(ipInt));
        allMulticast_f(ipInt, true);
        igmpQuerierBecome(ipInt->index);
    } else if (want == 0 && ipInt->igmpActive != 0 && ipInt->igmpHold == 0) {
        ipInt->igmpActive = 0;
        ipInt->igmp->vid = 0;
        allMulticast_f(ipInt, false);
        igmpQuerierResign(ipInt->index, 1);
        // The routing protocols learn members only through the callbacks:
        // each group going with IGMP is told to them as timed out.
        igmpGroupsFree(ipInt, 1);
    }
    return 1;
}

uint32_t igmpInterfaceIsEnabled(const ipIntT *ipInt) { return ipInt != nullptr ? ipInt->igmpConfigured : 0; }

void igmpInterfaceStateChange(uint32_t ipIntIndex, uint32_t up)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (ipInt == nullptr || ipInt->igmp == nullptr || ipInt->igmp->querier == 0 || igmpRunning_g == 0)
        return;
    if (up == 0) {
        igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "IGMP int=%i: Interface has gone down\r\n", ipInt->ifId,
                       0);
        utlTimerStop(&ipInt->igmpQueryTimer);
        return;
    }
    // Querier on an interface where IGMP does not run (every interface is
    // querier once IGMP runs), it queries nothing there.
    if (ipInt->igmpActive == 0)
        return;
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "IGMP int=%i: igmp Int (and is DR) now up\r\n", ipInt->ifId,
                   0);
    if (ipInt->igmpProxy != IGMP_PROXY_UPSTREAM) {
        utlTimerStop(&ipInt->igmp->otherQuerierTimer);
        igmpQuerySend(ipIntIndex, igmpFirstLogical(ipInt), IGMP_PORT_NONE, IGMP_ALL_SYSTEMS, nullptr);
        if (utlTimerIsRunning(&igmpState_g.generalQueryTimer) == 0)
            igmpGeneralQueryTimerRestart();
    }
    igmpQueryTimerUpdate(ipInt);
}

uint32_t igmpInterfaceClaim(uint32_t ipIntIndex, uint32_t owner)
{
    igmpInterfaceT *record = igmpRecordOf(ipIntIndex);
    if (record == nullptr || record->owner != 0)
        return 0;
    record->owner = owner;
    return 1;
}

void igmpInterfaceRelease(uint32_t ipIntIndex, uint32_t owner)
{
    igmpInterfaceT *record = igmpRecordOf(ipIntIndex);
    if (record != nullptr && record->owner == owner)
        record->owner = 0;
}

igmpInterfaceT *igmpInterfaceGet(const ipIntT *ipInt) { return ipInt != nullptr ? ipInt->igmp : nullptr; }

uint32_t igmpQueryTimeoutSet(ipIntT *ipInt, uint32_t seconds)
{
    if (ipInt == nullptr || ipInt->igmp == nullptr)
        return 0;
    ipInt->igmpQueryTimeout = seconds;
    igmpQueryTimerUpdate(ipInt);
    return 1;
}

void igmpQueryTimerUpdate(ipIntT *ipInt)
{
    if (ipInt == nullptr || ipInt->igmp == nullptr)
        return;
    utlTimerStop(&ipInt->igmpQueryTimer);
    if (ipInt->igmpQueryTimeout == 0 || ipIsEnabled() == 0 || igmpSettings_g.configured == 0 ||
        ipInt->igmpConfigured == 0)
        return;
    utlTimerTimeoutSet(&ipInt->igmpQueryTimer, ipInt->igmpQueryTimeout);
    utlTimerStart(&ipInt->igmpQueryTimer);
}
