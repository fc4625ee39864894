// The nested-VLAN primitives: the devices' nested mode, the VLAN EtherType
// and the nested role of ports. The settings change only when the chips
// accepted.
#include "swiprim.h"
#include "swiprimwalk.h"
#include "switrace.h"
#include "vlan.h"

namespace {

// A port's nested type once it is in no nested VLAN.
constexpr uint32_t NESTED_TYPE_NONE = 2;
// The nested-mode slot's answer for a device without the mode.
constexpr int32_t NOT_APPLICABLE = 2;

// Calls the slot of every instance; the last instance's answer, -200 when
// no instance had the slot.
template <typename FnT>
int32_t lastResult_f(uint32_t n, uint32_t value)
{
    int32_t last = SWITCH_ERR_GENERAL;
    switchWalkAll<FnT>(n, [&](FnT slot, switchInstanceT *instance) {
        last = slot(instance, value);
        return 0;
    });
    return last;
}

// 1 for a final 0; else the failure reported and 0.
uint32_t nestedResult_f(int32_t result, uint32_t handle)
{
    if (result == SWITCH_OK)
        return 1;
    switchPrimFailReport(handle, result);
    return 0;
}

}  // namespace

uint32_t switchVlanNestedModeSet(uint32_t on, uint32_t handle)
{
    const int32_t result = lastResult_f<switchValueFnT>(SWITCH_SLOT_VLAN_NESTED_MODE, on);
    if (result == SWITCH_OK || result == NOT_APPLICABLE) {
        switchSettings_g.nestedVlanMode = on != 0 ? 1 : 0;
        return 1;
    }
    switchPrimFailReport(handle, result);
    return 0;
}

uint32_t switchVlanSetEtherType(uint16_t etherType, uint32_t handle)
{
    constexpr int32_t TPID_DIGITS = 4;
    switchTraceLine(SWITCH_PRIM_SOURCE, "switchVlanSetEtherType [%x]", etherType, TPID_DIGITS);
    const int32_t result = lastResult_f<switchValueFnT>(SWITCH_SLOT_VLAN_ETHER_TYPE, etherType);
    if (result == SWITCH_OK)
        switchSettings_g.tpid = etherType;
    return nestedResult_f(result, handle);
}

uint32_t switchVlanAddNestedPort(const switchPortMapT *map, uint32_t state, uint32_t handle)
{
    switchTraceLine(SWITCH_PRIM_SOURCE, "switchVlanAddNestedPort - state: %u", state);
    int32_t result = SWITCH_ERR_GENERAL;
    switchMapPortsEach(map, [&](absPortNumT, switchPortT *record, switchInstanceT *instance) {
        if (instance == nullptr || instance->rtn.vlanAddNestedPort == nullptr)
            return result == SWITCH_OK;
        result = instance->rtn.vlanAddNestedPort(instance, record, state);
        record->nestedType = state;
        return result == SWITCH_OK;
    });
    return nestedResult_f(result, handle);
}

uint32_t switchVlanDeleteNestedPort(absPortNumT port, uint32_t handle)
{
    switchTraceLine(SWITCH_PRIM_SOURCE, "switchVlanDeleteNestedPort - portNum: %u", port);
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    switchInstanceT *instance = record->switchInstPt;
    int32_t result = SWITCH_ERR_GENERAL;
    if (instance != nullptr && instance->rtn.vlanDeleteNestedPort != nullptr)
        result = instance->rtn.vlanDeleteNestedPort(instance, record);
    if (result == SWITCH_OK && vlanPortIsNestedMember(port) == 0)
        record->nestedType = NESTED_TYPE_NONE;
    return nestedResult_f(result, handle);
}
