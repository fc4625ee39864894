// The ring protection control VLANs' policy rules: one rule of user 2 per
// control VLAN and instance, the VLAN ids kept in the order of the rules'
// positions, so that a delete moving the later rules down one moves their
// VLAN ids down with them.
#include <array>

#include "swmxhwf.h"
#include "swmxmain.h"
#include "swmxpclmdb.h"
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
    swmxPclUserRuleT info{};
    pclMatchFieldT match[SWMX_PCL_MAX_MATCH_FIELDS]{};
    int32_t result = swmxPclInitialisePclInfo(&info);
    if (result < 0) {
        switchTraceLine(SOURCE, "swmxZoltControlVlanEnable - swmxPclInitialisePclInfo() failed!\r\n");
        return result;
    }
    info.ruleType = SWMX_PCL_RULE_MATCH_INFO;
    info.action.cmds.mainCmd = master ? SWMX_PCL_CMD_TRAP : SWMX_PCL_CMD_FORWARD;
    info.action.cmds.copyToCpu = master ? 0 : 1;
    info.action.cmds.markCmd = 1;
    info.action.marks = swmxPclMarksT{GREEN, CONTROL_PRIORITY, CONTROL_PRIORITY};
    result = swmxPclMatchInfoForZOLT(slot, match, vlanId);
    if (result < 0) {
        switchTraceLine(SOURCE, "swmxZoltControlVlanEnable - swmxPclMatchInfoForZOLT(%u) failed!\r\n", slot);
        return result;
    }
    info.rule = match;
    result = swmxPclOps_g.ruleAdd(dyn, SWMX_PCL_USER_ZOLT, slot, &info, swmxPclFirstCopyOf(dyn, SWMX_PCL_USER_ZOLT, slot));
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
    const int32_t result = swmxPclOps_g.ruleDelete(dyn, SWMX_PCL_USER_ZOLT, slot);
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
