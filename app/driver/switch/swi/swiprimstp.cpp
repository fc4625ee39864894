// The spanning-tree and forwarding-database primitives.
#include "swiageing.h"
#include "swiprim.h"
#include "swiprimwalk.h"
#include "swistatic.h"
#include "swistaticlist.h"
#include "switrace.h"

namespace {

// An instance of this board counts one spanning-tree instance, whatever its device offers.
constexpr uint32_t BOARD_SINGLE_STP = 216;
constexpr uint32_t STP_ROUNDING = 8;
constexpr uint32_t VID_MASK = 0x0FFF;

}  // namespace

uint32_t switchStpCreate(uint32_t stpIndex)
{
    return switchWalkAll<switchValueFnT>(SWITCH_SLOT_STP_CREATE,
                                         [&](auto slot, switchInstanceT *instance) { return slot(instance, stpIndex); });
}

uint32_t switchStpDestroy(uint32_t stpIndex)
{
    return switchWalkAll<switchValueFnT>(SWITCH_SLOT_STP_DESTROY,
                                         [&](auto slot, switchInstanceT *instance) { return slot(instance, stpIndex); });
}

uint32_t switchStpAddPorts(uint32_t stpIndex, uint32_t value, const switchPortMapT *map)
{
    return switchWalkMap<switchStpPortsFnT>(SWITCH_SLOT_STP_ADD_PORTS, map, [&](auto slot, switchInstanceT *instance) {
        return slot(instance, map, value, stpIndex);
    });
}

uint32_t switchStpDeletePorts(uint32_t stpIndex, uint32_t value, const switchPortMapT *map)
{
    return switchWalkMap<switchStpPortsFnT>(SWITCH_SLOT_STP_DELETE_PORTS, map,
                                            [&](auto slot, switchInstanceT *instance) {
                                                return slot(instance, map, value, stpIndex);
                                            });
}

void switchStpSetAgeingTimeout(uint32_t seconds)
{
    if (switchSettings_g.ageingEnabled == 0)
        return;
    switchTraceInfo(SWITCH_PRIM_SOURCE, "switchStpSetAgeingTimeout( %u Seconds )\r\n", seconds);
    switchMacAgeingTimerSet(SWITCH_AGEING_SET_TIME, seconds, 0);
}

uint32_t switchStpAgeingTimeoutSupported()
{
    return 1;
}

uint32_t switchStpBpduForwardingGet()
{
    return switchSettings_g.stpForwarding;
}

void switchStpBpduForwardingClear()
{
    switchSettings_g.stpForwarding = 0;
}

uint32_t switchStpGetMaxInstances()
{
    if (switchSettings_g.stpLimitEnabled != 0)
        return switchSettings_g.stpLimit;
    uint32_t sum = 0;
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        const switchInstanceT *instance = switchWalkInstance(index);
        if (instance != nullptr)
            sum += instance->boardType == BOARD_SINGLE_STP ? 1 : instance->stpCapacity;
    }
    const uint32_t half = sum / 2;
    return (half + STP_ROUNDING - 1) / STP_ROUNDING * STP_ROUNDING;
}

void switchMacDeleteAllByVlan(uint32_t vid)
{
    switchWalkStop<switchValue2FnT>(SWITCH_SLOT_MAC_DELETE_BY_VLAN,
                                    [&](auto slot, switchInstanceT *instance) { return slot(instance, vid, 0); });
}

void switchMacFlushByVlan(uint32_t vid)
{
    switchWalkAll<switchValue2FnT>(SWITCH_SLOT_MAC_DELETE_BY_VLAN,
                                   [&](auto slot, switchInstanceT *instance) { return slot(instance, vid, 0); });
}

int32_t switchMacDeleteAllByVlanAndPort(uint32_t vid, absPortNumT port, uint32_t staticToo)
{
    return switchWalkStatus(switchWalkAll<switchValue3FnT>(
        SWITCH_SLOT_MAC_DELETE_BY_VLAN_PORT,
        [&](auto slot, switchInstanceT *instance) { return slot(instance, vid, port, staticToo); }));
}

absPortNumT switchMacGetPortNum(const uint8_t *mac, uint32_t vid)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (instance == nullptr || instance->rtn.macGetPortNum == nullptr)
            continue;
        absPortNumT port = SWITCH_PORT_NONE;
        if (instance->rtn.macGetPortNum(instance, mac, vid, &port) == 0)
            return port;
    }
    return SWITCH_PORT_NONE;
}

namespace {

// Slots 84 and 85 take no instance; any answer other than 0 is a failure.
int32_t cpuEntry_f(uint32_t n, const uint8_t *mac, uint32_t vid)
{
    const uint32_t ok = switchWalkAll<switchMacCpuFnT>(
        n, [&](auto slot, switchInstanceT *) { return slot(mac, vid) != 0 ? SWITCH_ERR_GENERAL : SWITCH_OK; });
    return switchWalkStatus(ok);
}

}  // namespace

int32_t switchMacStaticCpuAdd(const uint8_t *mac, uint32_t vid)
{
    return cpuEntry_f(SWITCH_SLOT_MAC_CPU_ADD, mac, vid);
}

int32_t switchMacStaticCpuDelete(const uint8_t *mac, uint32_t vid)
{
    return cpuEntry_f(SWITCH_SLOT_MAC_CPU_DELETE, mac, vid);
}

void switchPortRestoreStaticMacs(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return;
    for (const switchStaticAddrT *entry = record->staticList; entry != nullptr; entry = entry->next)
        switchMacAdd(entry->mac, entry->vid & VID_MASK, entry->port, 1, entry->kind == SWITCH_STATIC_DISCARD ? 1 : 0, 0);
}
