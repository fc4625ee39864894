// The ring protection control VLANs' policy rules: one rule of kind 2 per
// control VLAN and instance, the VLAN ids kept in the order of the rules'
// positions, so that a delete moving the later rules down one moves their
// VLAN ids down with them.
#include <array>

#include "swmxhwf.h"
#include "swmxmain.h"
#include "swmxtrap.h"
#include "switrace.h"

namespace {

constexpr char SOURCE[] = "driver/switch/swmx/swmxringctl";
constexpr uint32_t RULES = 16;
constexpr uint32_t MASTER = 1;
constexpr int32_t ALREADY = -192;
constexpr int32_t NO_INSTANCE = -195;
constexpr int32_t NOT_FOUND = -199;
constexpr int32_t FAILED = -200;
constexpr uint8_t GREEN = 1;
constexpr uint8_t CONTROL_PRIORITY = 7;

std::array<std::array<uint16_t, RULES>, SWITCH_INST_MAX> vlans_f{};

}  // namespace

swmxPclOpsT swmxPclOps_g{swmxPclRuleAdd, swmxPclRuleDelete};

int32_t swmxZoltControlVlanEnable(switchInstanceT *instance, uint32_t nodeType, uint32_t vlanId)
{
    const bool master = nodeType == MASTER;
    switchTraceLine(SOURCE, "swmxZoltControlVlanEnable [%u] - %s node vlanId %u",
                    instance != nullptr ? uint32_t{instance->index} : 0U, master ? "Master" : "Transit", vlanId);
    if (instance == nullptr)
        return NO_INSTANCE;
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || instance->index >= SWITCH_INST_MAX)
        return FAILED;
    std::array<uint16_t, RULES> &row = vlans_f[instance->index];
    uint32_t slot = 0;
    for (; slot < RULES; ++slot) {
        if (row[slot] == vlanId) {
            switchTraceLine(SOURCE, "swmxZoltControlVlanEnable - ZOLT VLAN %u already enabled\r\n", vlanId);
            return ALREADY;
        }
        if (row[slot] == 0)
            break;
    }
    if (slot == RULES) {
        switchTraceLine(SOURCE, "swmxZoltControlVlanEnable - Max number of ZOLT PCL Rules exist\r\n");
        return FAILED;
    }
    swmxPclInfoT info{};
    pclRuleInfoT match{};
    int32_t result = swmxPclInitialisePclInfo(&info);
    if (result < 0) {
        switchTraceLine(SOURCE, "swmxZoltControlVlanEnable - swmxPclInitialisePclInfo() failed!\r\n");
        return result;
    }
    info.ruleWord = 0;
    info.packetCmd = master ? SWMX_PCL_TRAP : SWMX_PCL_FORWARD;
    info.mirrorToCpu = master ? 0 : 1;
    info.qosMark = 1;
    info.qos[SWMX_PCL_QOS_BANDWIDTH] = GREEN;
    info.qos[SWMX_PCL_QOS_QUEUE] = CONTROL_PRIORITY;
    info.qos[SWMX_PCL_QOS_PRIORITY] = CONTROL_PRIORITY;
    result = swmxPclMatchInfoForZOLT(slot, &match, vlanId);
    if (result < 0) {
        switchTraceLine(SOURCE, "swmxZoltControlVlanEnable - swmxPclMatchInfoForZOLT(%u) failed!\r\n", slot);
        return result;
    }
    info.ruleChain = &match;
    result = swmxPclOps_g.ruleAdd(dyn, SWMX_PCL_KIND_RING, slot, &info, dyn->devInitialised != 0 ? 1 : 0);
    if (result < 0) {
        switchTraceLine(SOURCE, "swmxZoltControlVlanEnable - swmxPclRuleAdd(%u) failed!\r\n", slot);
        return result;
    }
    row[slot] = static_cast<uint16_t>(vlanId);
    return SWITCH_OK;
}

int32_t swmxZoltControlVlanDisable(switchInstanceT *instance, uint32_t vlanId)
{
    switchTraceLine(SOURCE, "swmxZoltControlVlanDisable [%u] - vlanId %u",
                    instance != nullptr ? uint32_t{instance->index} : 0U, vlanId);
    if (instance == nullptr)
        return NO_INSTANCE;
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr || instance->index >= SWITCH_INST_MAX)
        return FAILED;
    std::array<uint16_t, RULES> &row = vlans_f[instance->index];
    uint32_t slot = 0;
    while (slot < RULES && (row[slot] == 0 || row[slot] != vlanId))
        ++slot;
    if (slot == RULES || vlanId == 0) {
        switchTraceLine(SOURCE, "swmxZoltControlVlanDisable [%u] - PclUserIndex for vlan %u not found",
                        uint32_t{instance->index}, vlanId);
        return NOT_FOUND;
    }
    const int32_t result = swmxPclOps_g.ruleDelete(dyn, SWMX_PCL_KIND_RING, slot);
    if (result < 0) {
        switchTraceLine(SOURCE, "swmxZoltControlVlanDisable - swmxPclRuleDelete(%u) failed!\r\n", slot);
        return result;
    }
    for (; slot + 1 < RULES && row[slot + 1] != 0; ++slot)
        row[slot] = row[slot + 1];
    row[slot] = 0;
    return SWITCH_OK;
}

uint32_t swmxZoltRuleVlan(uint32_t instance, uint32_t position)
{
    return instance < SWITCH_INST_MAX && position < RULES ? vlans_f[instance][position] : 0;
}

void swmxZoltRulesClear()
{
    vlans_f = {};
}
