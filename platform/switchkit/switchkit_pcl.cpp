// Policy rules: stored.
#include "switchkit_pcl.h"

#include <map>
#include <mutex>

#include "switchkit_log.h"

namespace {

std::mutex pclLock_f;
std::map<std::pair<uint8_t, uint32_t>, kitPclRuleT> rules_f;

}  // namespace

GT_STATUS pclRuleSet(uint8_t device, uint32_t ruleId, const kitPclRuleT &rule)
{
    switchKitCallScope call("pclRuleSet", {device, ruleId}, SwitchKitRecordBytes(rule));
    if (call.faulted())
        return call.faultStatus();
    if (ruleId >= SWITCHKIT_PCL_RULES)
        return call.answer(GT_BAD_PARAM);
    std::lock_guard guard(pclLock_f);
    rules_f[{device, ruleId}] = rule;
    return call.answer(GT_OK);
}

GT_STATUS pclRuleDelete(uint8_t device, uint32_t ruleId)
{
    switchKitCallScope call("pclRuleDelete", {device, ruleId});
    if (call.faulted())
        return call.faultStatus();
    std::lock_guard guard(pclLock_f);
    return call.answer(rules_f.erase({device, ruleId}) != 0 ? GT_OK : GT_NOT_FOUND);
}

bool SwitchKitPclRuleGet(uint8_t device, uint32_t ruleId, kitPclRuleT *rule)
{
    std::lock_guard guard(pclLock_f);
    auto found = rules_f.find({device, ruleId});
    if (found == rules_f.end())
        return false;
    if (rule != nullptr)
        *rule = found->second;
    return true;
}

void SwitchKitPclRulesClear()
{
    std::lock_guard guard(pclLock_f);
    rules_f.clear();
}
