// Driver slots 139 and 140: the hardware filter entries of each device and
// their policy rules of kind 4. An entry is kept with its filter number,
// entry index and classifier rule; its policy rule index is its place in
// the list ordered by (filter, entry index), so the filters' rules sit in
// the policy table in filter order, and a delete takes exactly the entry of
// (filter, rule) whatever the other filters hold.
#include "swmxhwf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "class.h"
#include "swmxpclmdb.h"
#include "swmxpclmint.h"
#include "swmxint.h"
#include "swmxmain.h"
#include "switrace.h"
#include "utlmsg.h"

namespace {

constexpr char SOURCE[] = "driver/switch/swmx/swmxhwf";
constexpr int32_t NOT_TAKEN = 2;
constexpr uint32_t BIND_GLOBAL = 0;
constexpr uint16_t VID_MASK = 0x0FFF;
constexpr uint8_t BYTE_MASK = 0xFF;

struct entryT {
    uint32_t filter;
    uint32_t index;
    uint32_t rule;
};
std::array<std::vector<entryT>, SWMX_MAX_DEVICES> lists_f;

std::vector<entryT> *list_f(const swmxDynT *dyn)
{
    return dyn != nullptr && dyn->devNum < SWMX_MAX_DEVICES ? &lists_f[dyn->devNum] : nullptr;
}

bool restricted_f(const swmxDynT *dyn)
{
    return dyn->cfgPt != nullptr && dyn->cfgPt->chip[SWMX_CFG_RESTRICTED] != 0;
}

// The filter's entries numbered 0, 1, 2, ... in list order, as the switch
// layer numbers them after every change.
void renumber_f(std::vector<entryT> *list, uint32_t filter)
{
    uint32_t n = 0;
    for (entryT &entry : *list) {
        if (entry.filter == filter)
            entry.index = n++;
    }
}

// The actions as a policy rule's; the first row that matches decides.
void actionsTranslate_f(const switchHwFilterActionT &action, swmxPclActionT *pcl)
{
    const uint32_t flags = action.actions;
    const bool forward = (flags & SWITCH_HWF_FORWARD) != 0;
    const bool discard = (flags & SWITCH_HWF_DISCARD) != 0;
    const bool copy = (flags & SWITCH_HWF_COPY) != 0;
    const bool qos = (flags & SWITCH_HWF_SETL2QOS) != 0;
    if (discard && !copy) {
        pcl->cmds.mainCmd = SWMX_PCL_CMD_DROP;
    } else if (forward && !qos) {
        pcl->cmds.mainCmd = SWMX_PCL_CMD_FORWARD;
    } else if (copy && !discard && !qos) {
        pcl->cmds.copyToCpu = 1;
    } else if (discard && copy) {
        pcl->cmds.mainCmd = SWMX_PCL_CMD_TRAP;
    } else if (qos) {
        pcl->cmds.mainCmd = SWMX_PCL_CMD_FORWARD;
        pcl->cmds.copyToCpu = copy ? 1 : 0;
        pcl->cmds.markCmd = 1;
        pcl->dscp = 0;
        pcl->marks.dropPrecedence = static_cast<uint8_t>(action.bandwidthClass);
        pcl->marks.trafficClass = static_cast<uint8_t>(action.queue);
        pcl->marks.userPriority = static_cast<uint8_t>(action.priority);
    }
}

}  // namespace

int32_t swmxHwFilterAdd(switchInstanceT *instance, uint32_t handle, uint32_t filter, uint32_t entryIndex,
                        uint32_t rule, const switchHwFilterActionT *action, uint32_t, uint32_t)
{
    swmxDynT *dyn = swmxDynGet(instance);
    std::vector<entryT> *list = list_f(dyn);
    if (list == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (restricted_f(dyn))
        return NOT_TAKEN;
    switchTraceLine(SOURCE, "swmxHwFilterAdd [%u] - RuleId:%u FilterId:%u", instance->index, rule, filter);
    if (action == nullptr) {
        switchTraceError("swmxHwFilterAdd [%u] - Invalid ruleActionPt", instance->index);
        return SWITCH_ERR_BAD_CONFIG;
    }
    classRuleT copy{};
    if (action->ruleData != nullptr)
        copy = *action->ruleData;
    else if (classRuleGet(rule, &copy) == 0)
        return SWMX_HWF_NO_CLASSIFIER;
    // The refusal of a classifier that cannot be a policy rule is printed
    // to the handle; the manager converts it at each bind point.
    swmxPclPortAttachT attach{};
    if (const int32_t result = swmxPclConfigurePortAttachType(dyn->pclMgmtInst, BIND_GLOBAL, &attach); result < 0)
        return result;
    if (const int32_t result = swmxPclCheckClassifier(handle, &copy, &attach); result < 0)
        return result;
    swmxPclUserRuleT request{};
    if (swmxPclInitialisePclInfo(&request) != SWITCH_OK)
        return SWITCH_ERR_BAD_CONFIG;
    request.ruleType = SWMX_PCL_RULE_CLASSIFIER;
    request.rule = &copy;
    actionsTranslate_f(*action, &request.action);
    // Ahead of the filter's entries at or after that index, behind all of lower filters.
    const auto at = std::find_if(list->begin(), list->end(), [&](const entryT &entry) {
        return entry.filter > filter || (entry.filter == filter && entry.index >= entryIndex);
    });
    const auto position = static_cast<uint32_t>(at - list->begin());
    const int32_t result =
        swmxPclRuleAdd(dyn, SWMX_PCL_USER_HWFILTER, position, &request,
                       swmxPclFirstCopyOf(dyn, SWMX_PCL_USER_HWFILTER, position));
    if (result == SWMX_PCL_NO_ROOM) {
        utlMsgPrint(static_cast<utlPrintHandleT>(handle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, SWMX_MSG_PCL_FULL));
        return -193;
    }
    if (result < 0) {
        switchTraceError("swmxHwFilterAdd: (%u)\r\n    swmxPclRuleAdd failed, code -%u", instance->index,
                         static_cast<uint32_t>(-result));
        return result;
    }
    list->insert(at, entryT{filter, entryIndex, rule});
    renumber_f(list, filter);
    return SWITCH_OK;
}

int32_t swmxHwFilterDelete(switchInstanceT *instance, uint32_t, uint32_t filter, uint32_t entryIndex, uint32_t rule)
{
    swmxDynT *dyn = swmxDynGet(instance);
    std::vector<entryT> *list = list_f(dyn);
    if (list == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (restricted_f(dyn))
        return NOT_TAKEN;
    switchTraceLine(SOURCE, "swmxHwFilterDelete: instance:%u filterId:%u\r\n", instance->index, filter);
    if (filter == 0) {
        switchTraceLine(SOURCE, "swmxHwFilterDelete: inst:%u filterId == 0 therefore cannot delete it\r\n",
                        instance->index);
        return NOT_TAKEN;
    }
    // The entry of that index when the rule is there, else the filter's first entry of the rule.
    auto at = std::find_if(list->begin(), list->end(), [&](const entryT &entry) {
        return entry.filter == filter && entry.rule == rule && entry.index == entryIndex;
    });
    if (at == list->end())
        at = std::find_if(list->begin(), list->end(),
                          [&](const entryT &entry) { return entry.filter == filter && entry.rule == rule; });
    if (at == list->end()) {
        switchTraceError("swmxHwFilterDelete: cannot find filterId=%u, ruleId=%u, inst=%u\r\n", filter, rule,
                         instance->index);
        return SWITCH_ERR_BAD_CONFIG;
    }
    const auto position = static_cast<uint32_t>(at - list->begin());
    if (const int32_t result = swmxPclRuleDelete(dyn, SWMX_PCL_USER_HWFILTER, position); result < 0) {
        switchTraceError("swmxHwFilterDelete: PclRuleDelete returned bad:%u inst:%u filterId=%u\r\n",
                         static_cast<uint32_t>(-result), instance->index, filter);
        return result;
    }
    list->erase(at);
    renumber_f(list, filter);
    return SWITCH_OK;
}

int32_t swmxHwFilterDeviceInitialise(swmxDynT *dyn)
{
    std::vector<entryT> *list = list_f(dyn);
    if (list == nullptr)
        return SWITCH_ERR_GENERAL;
    list->clear();
    return SWITCH_OK;
}

bool swmxHwFilterEntryAt(const swmxDynT *dyn, uint32_t n, uint32_t *filter, uint32_t *rule)
{
    const std::vector<entryT> *list = list_f(dyn);
    if (list == nullptr || n >= list->size())
        return false;
    *filter = (*list)[n].filter;
    *rule = (*list)[n].rule;
    return true;
}

int32_t swmxPclMatchInfoForZOLT(uint32_t, pclMatchFieldT *matchInfo, uint32_t controlVlan)
{
    std::fill(matchInfo, matchInfo + SWMX_PCL_MAX_MATCH_FIELDS, pclMatchFieldT{});
    pclMatchFieldT &vid = matchInfo[0];
    vid.valid = 1;
    vid.fieldType = SWMX_PCL_CODE_VID;
    vid.value[0] = static_cast<uint8_t>(controlVlan >> 8 & VID_MASK >> 8);
    vid.value[1] = static_cast<uint8_t>(controlVlan);
    vid.mask[0] = VID_MASK >> 8;
    vid.mask[1] = BYTE_MASK;
    pclMatchFieldT &da = matchInfo[1];
    da.valid = 1;
    da.fieldType = SWMX_PCL_CODE_MAC_DA;
    std::copy(SWMX_ZOLT_CONTROL_MAC, SWMX_ZOLT_CONTROL_MAC + 6, da.value);
    std::fill(da.mask, da.mask + 6, BYTE_MASK);
    return SWITCH_OK;
}

int32_t swmxPclMatchInfoForMLDSnoop(uint32_t, pclMatchFieldT *matchInfo)
{
    std::fill(matchInfo, matchInfo + SWMX_PCL_MAX_MATCH_FIELDS, pclMatchFieldT{});
    matchInfo[0] = pclMatchFieldT{1, SWMX_PCL_CODE_IPV6_NEXT_HEADER, 0, {SWMX_MLD_HOP_BY_HOP}, {BYTE_MASK}};
    matchInfo[1] = pclMatchFieldT{1, SWMX_PCL_CODE_L3_BYTE40, 0, {SWMX_MLD_ICMP6}, {BYTE_MASK}};
    return SWITCH_OK;
}

void swmxHwfSlotsFill(switchDriverFuncsT *funcs)
{
    void *slots[SWITCH_DRIVER_SLOTS];
    static_assert(sizeof slots == sizeof *funcs);
    std::memcpy(slots, funcs, sizeof slots);
    slots[SWITCH_SLOT_HWF_ADD] = reinterpret_cast<void *>(swmxHwFilterAdd);
    slots[SWITCH_SLOT_HWF_DELETE] = reinterpret_cast<void *>(swmxHwFilterDelete);
    std::memcpy(funcs, slots, sizeof slots);
}
