// The classifier's rules by number and the registrations of their users.
#include <array>
#include <vector>

#include "class.h"

namespace {

struct userT {
    uint32_t moduleId;
    classUserCallbackT callback;
};
struct slotT {
    bool inUse;
    classRuleT rule;
    std::vector<userT> users;
};
std::array<slotT, CLASS_RULE_MAX + 1> rules_f{};

slotT *find_f(uint32_t number)
{
    return number != 0 && number <= CLASS_RULE_MAX && rules_f[number].inUse ? &rules_f[number] : nullptr;
}

}  // namespace

int32_t classRuleCreate(const classRuleT *rule)
{
    if (rule == nullptr || rule->number == 0 || rule->number > CLASS_RULE_MAX || rules_f[rule->number].inUse)
        return -1;
    rules_f[rule->number] = slotT{true, *rule, {}};
    return 0;
}

int32_t classRuleDestroy(uint32_t number)
{
    slotT *slot = find_f(number);
    if (slot == nullptr || !slot->users.empty())
        return -1;
    *slot = slotT{};
    return 0;
}

uint32_t classRuleExists(uint32_t number)
{
    return find_f(number) != nullptr ? 1 : 0;
}

uint32_t classRuleGet(uint32_t number, classRuleT *copy)
{
    const slotT *slot = find_f(number);
    if (slot == nullptr)
        return 0;
    *copy = slot->rule;
    return 1;
}

int32_t classRuleChange(const classRuleT *rule, uint32_t handle)
{
    slotT *slot = find_f(rule->number);
    if (slot == nullptr)
        return -1;
    const classRuleT previous = slot->rule;
    slot->rule = *rule;
    slot->rule.number = previous.number;
    // Each module once, whatever the number of its registrations.
    std::vector<uint32_t> told;
    int32_t result = 1;
    const std::vector<userT> users = slot->users;
    for (const userT &user : users) {
        bool seen = false;
        for (uint32_t id : told)
            seen = seen || id == user.moduleId;
        if (seen)
            continue;
        told.push_back(user.moduleId);
        if (user.callback != nullptr && user.callback(handle, &previous, previous.number) == 0)
            result = 0;
    }
    return result;
}

int32_t classRuleUserRegister(uint32_t moduleId, uint32_t rule, classUserCallbackT callback)
{
    slotT *slot = find_f(rule);
    if (slot == nullptr)
        return -1;
    slot->users.push_back({moduleId, callback});
    return 0;
}

int32_t classRuleUserDeregister(uint32_t moduleId, uint32_t rule)
{
    slotT *slot = find_f(rule);
    if (slot == nullptr)
        return -1;
    for (auto user = slot->users.begin(); user != slot->users.end(); ++user) {
        if (user->moduleId == moduleId) {
            slot->users.erase(user);
            return 0;
        }
    }
    return -1;
}

uint32_t classRuleUserCount(uint32_t rule)
{
    const slotT *slot = find_f(rule);
    return slot != nullptr ? static_cast<uint32_t>(slot->users.size()) : 0;
}

void classRulesClear()
{
    rules_f.fill(slotT{});
}
