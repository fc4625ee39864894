// The 802.1D timers of an instance and its ports (tick queue 0), the
// address ageing during a topology change and the repeated route and ARP
// flush that goes with it.
#include <cstring>

#include "ipgarp.h"
#include "stpint.h"
#include "swiip4.h"
#include "swiprim.h"
#include "vlan.h"

namespace {

constexpr char SOURCE[] = "stpopertimer";
constexpr uint32_t TICKS_PER_SECOND = 10;
constexpr uint32_t FAST_AGEING_MIN = 10;
constexpr uint32_t FAST_AGEING_MAX = 630;

// The switch-wide ageing is fast: the configured ageing is written back
// only when it was changed.
bool fastAgeing_f = false;

stpInstanceT *instanceOf_f(uintptr_t argument)
{
    stpInstanceT *instance = stpInstanceFindByIndex(static_cast<uint32_t>(argument));
    if (instance == nullptr)
        stpAssertFail(SOURCE, __LINE__);
    return instance;
}

// A per-port timer's instance and record; an index without an instance is impossible.
stpPortT *portOf_f(uintptr_t argument, stpInstanceT **instance)
{
    *instance = instanceOf_f(argument >> 16);
    return stpInstancePortGet(*instance, static_cast<absPortNumT>(argument & 0xFFFF));
}

void restart_f(utlTimerT *timer, uint32_t seconds)
{
    utlTimerTimeoutSet(timer, seconds * TICKS_PER_SECOND);
    utlTimerStart(timer);
}

void helloExpiry_f(uintptr_t argument)
{
    stpInstanceT *instance = instanceOf_f(argument);
    stpConfigBpduGeneration(instance);
    restart_f(&instance->helloTimer, instance->times.helloTime);
}

void tcnExpiry_f(uintptr_t argument)
{
    stpInstanceT *instance = instanceOf_f(argument);
    stpTransmitTcn(instance);
    restart_f(&instance->tcnTimer, instance->bridgeTimes.helloTime);
}

void topologyChangeExpiry_f(uintptr_t argument)
{
    stpInstanceT *instance = instanceOf_f(argument);
    instance->topologyChangeDetected = 0;
    instance->topologyChange = 0;
    stpNormalAgeingRestore(instance);
}

void arpFlush_f(stpInstanceT *instance)
{
    const uint32_t done = ipArpDeleteByVlan(instance->flushVlans);
    if (done == 0 && utlTimerIsRunning(&instance->arpFlushTimer) == 0) {
        utlTimerTimeoutSet(&instance->arpFlushTimer, 1);
        utlTimerStart(&instance->arpFlushTimer);
    } else if (done != 0 && utlTimerIsRunning(&instance->arpFlushTimer) != 0) {
        utlTimerStop(&instance->arpFlushTimer);
    }
}

void arpFlushExpiry_f(uintptr_t argument)
{
    arpFlush_f(instanceOf_f(argument));
}

void fastFlushExpiry_f(uintptr_t argument)
{
    stpInstanceT *instance = instanceOf_f(argument);
    std::memset(instance->flushVlans, 0, sizeof(instance->flushVlans));
    switchPortMapT handled{};
    utlListIterT it{};
    utlListIterInit(&it, instance->vlanList);
    while (utlListIterValid(&it)) {
        const auto *entry = reinterpret_cast<const stpVlanEntryT *>(utlListIterGet(&it));
        const vlanRecordT *vlan = vlanGetVlanPt(entry->vid);
        if (vlan == nullptr || entry->vid >= 4096)
            continue;
        switchPortMapT members{};
        switchPortMapOr(&vlan->untaggedPorts, &vlan->taggedPorts, &members);
        switchPortMapSubtract(&handled, &members);
        switchIp4DeleteAllByPortMap(&members);
        switchPortMapMerge(&members, &handled);
        uint32_t ifIndex = 0;
        if (vlanGetIfIndex(entry->vid, &ifIndex) != 0)
            switchIp4RouteDeleteAllByIntf(ifIndex);
        instance->flushVlans[entry->vid / 8] |= static_cast<uint8_t>(1u << (entry->vid % 8));
    }
    arpFlush_f(instance);
    if (instance->topologyChange != 0)
        restart_f(&instance->fastFlushTimer, instance->times.forwardDelay);
}

}  // namespace

void stpMessageAgeTimerExpiry(uintptr_t argument)
{
    stpInstanceT *instance = nullptr;
    stpPortT *record = portOf_f(argument, &instance);
    if (record == nullptr)
        return;
    const bool wasRoot = stpRootBridge(instance);
    stpBecomeDesignatedPort(instance, record);
    stpConfigurationUpdate(instance);
    stpPortStateSelection(instance);
    if ((record->debugModes & STP_DEBUG_PROTOCOL) != 0)
        utlPrint(record->debugHandle, "stpMessageAgeTimerExpiry: Port %P, configuration updated\r\n", record->port);
    if (!wasRoot && stpRootBridge(instance)) {
        instance->times = instance->bridgeTimes;
        instance->topologyChangeTime =
            static_cast<uint16_t>(instance->bridgeTimes.maxAge + instance->bridgeTimes.forwardDelay);
        stpTopologyChangeDetection(instance);
        if ((record->debugModes & STP_DEBUG_PROTOCOL) != 0)
            utlPrint(record->debugHandle, "stpMessageAgeTimerExpiry: Port %P, disabling TCN timer\r\n",
                     record->port);
        utlTimerStop(&instance->tcnTimer);
        stpConfigBpduGeneration(instance);
        restart_f(&instance->helloTimer, instance->times.helloTime);
    }
}

void stpForwardDelayTimerExpiry(uintptr_t argument)
{
    stpInstanceT *instance = nullptr;
    stpPortT *record = portOf_f(argument, &instance);
    if (record == nullptr)
        return;
    if (record->state == STP_PORT_STATE_LISTENING) {
        stpPortStateChange(instance, record, STP_EVENT_FORWARD_TIMER, STP_PORT_STATE_LEARNING);
        restart_f(&record->forwardDelayTimer, instance->times.forwardDelay);
    } else if (record->state == STP_PORT_STATE_LEARNING) {
        stpPortStateChange(instance, record, STP_EVENT_FORWARD_TIMER, STP_PORT_STATE_FORWARDING);
        ++record->forwardTransitions;
        if (stpDesignatedForSomePort(instance) && record->changeDetectionEnabled != 0)
            stpTopologyChangeDetection(instance);
    }
}

void stpHoldTimerExpiry(uintptr_t argument)
{
    stpInstanceT *instance = nullptr;
    stpPortT *record = portOf_f(argument, &instance);
    if (record != nullptr && record->configPending != 0)
        stpTransmitConfig(instance, record);
}

void stpInstanceTimersInit(stpInstanceT *instance)
{
    const uintptr_t index = instance->stpIndex;
    utlTimerInitInQueue(&instance->helloTimer, &stpTimerQueue_g, helloExpiry_f, index);
    utlTimerInitInQueue(&instance->tcnTimer, &stpTimerQueue_g, tcnExpiry_f, index);
    utlTimerInitInQueue(&instance->topologyChangeTimer, &stpTimerQueue_g, topologyChangeExpiry_f, index);
    utlTimerInitInQueue(&instance->fastFlushTimer, &stpTimerQueue_g, fastFlushExpiry_f, index);
    utlTimerInitInQueue(&instance->arpFlushTimer, &stpFlushQueue_g, arpFlushExpiry_f, index);
}

void stpInstanceTimersStop(stpInstanceT *instance)
{
    utlTimerStop(&instance->helloTimer);
    utlTimerStop(&instance->tcnTimer);
    utlTimerStop(&instance->topologyChangeTimer);
}

void stpFastAgeingSet(stpInstanceT *instance, uint32_t seconds, uint32_t on)
{
    uint32_t value = seconds > FAST_AGEING_MIN ? seconds : FAST_AGEING_MIN;
    value -= value % 10;
    if (value > FAST_AGEING_MAX)
        value = FAST_AGEING_MAX;
    if (on != 0) {
        if (utlTimerIsRunning(&instance->fastFlushTimer) == 0)
            restart_f(&instance->fastFlushTimer, instance->times.forwardDelay);
    } else {
        utlTimerStop(&instance->fastFlushTimer);
        if (!fastAgeing_f)
            return;
    }
    fastAgeing_f = on != 0;
    switchStpSetAgeingTimeout(value);
}

void stpNormalAgeingRestore(stpInstanceT *instance)
{
    // The ageing is switch-wide: it stays fast while another instance is
    // still in a topology change.
    utlTimerStop(&instance->fastFlushTimer);
    if (stpTopologyChangeActiveGet() == 0)
        stpFastAgeingSet(instance, switchAgeingTimeGet(), 0);
}
