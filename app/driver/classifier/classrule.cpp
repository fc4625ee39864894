// The classifier's rules: a list sorted by rule number whose records come
// from a free list, and for each rule the list of its users by module id
// with a use count and a change callback.
#include <cstring>

#include "class.h"
#include "classint.h"
#include "mono.h"
#include "utlfree.h"

namespace {

// The largest DSCP list: every code point once, then the ending 0.
constexpr uint32_t DSCP_SLOTS = 64 + 1;
static_assert(DSCP_SLOTS * sizeof(uint32_t) <= MONO_APP_BUFFER_SIZE);

utlFreeListT rules_f{};
utlFreeListT users_f{};
utlListT ruleList_f = nullptr;

// Rules and users are both keyed by their first word: the rule number, the
// module id. A key is a pointer to such a word.
uint32_t firstWord_f(uintptr_t item)
{
    uint32_t word = 0;
    std::memcpy(&word, reinterpret_cast<const void *>(item), sizeof word);
    return word;
}

uint32_t order_f(uintptr_t key, uintptr_t item)
{
    const uint32_t a = firstWord_f(key);
    const uint32_t b = firstWord_f(item);
    return a > b ? UTL_LIST_ORDER_AFTER : a == b ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

uint32_t match_f(uintptr_t key, uintptr_t item)
{
    return firstWord_f(key) == firstWord_f(item) ? UTL_LIST_MATCH : 4;
}

classRuleT *find_f(uint32_t rule)
{
    if (ruleList_f == nullptr)
        return nullptr;
    return reinterpret_cast<classRuleT *>(utlListSortedFind(ruleList_f, reinterpret_cast<uintptr_t>(&rule)));
}

classRuleUserT *userFind_f(const classRuleT *rule, uint32_t moduleId)
{
    if (rule->users == nullptr)
        return nullptr;
    return reinterpret_cast<classRuleUserT *>(utlListFindMatch(rule->users, reinterpret_cast<uintptr_t>(&moduleId)));
}

void usersFree_f(classRuleT *rule)
{
    if (rule->users == nullptr)
        return;
    while (uintptr_t user = utlListRemoveFirst(rule->users))
        utlFreeListPut(&users_f, reinterpret_cast<void *>(user));
}

}  // namespace

void classInit()
{
    if (ruleList_f != nullptr) {
        while (uintptr_t rule = utlListRemoveFirst(ruleList_f))
            classRuleFree(reinterpret_cast<classRuleT *>(rule));
        utlListDestroy(ruleList_f);
        ruleList_f = nullptr;
    }
    // Commands grow these lists: their blocks stop at the pool's record floor.
    if (rules_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&rules_f, sizeof(classRuleT));
    if (users_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&users_f, sizeof(classRuleUserT));
    ruleList_f = utlListCreate(UTL_LIST_SORTED, match_f, order_f);
    classMsgInit();
}

utlListT classRuleListGet()
{
    return ruleList_f;
}

classRuleT *classRuleCreate(uint32_t number)
{
    auto *rule = static_cast<classRuleT *>(utlFreeListGet(&rules_f));
    if (rule == nullptr)
        return nullptr;
    std::memset(rule, 0, sizeof *rule);
    rule->ruleNumber = number;
    rule->users = utlListCreate(UTL_LIST_SORTED, match_f, order_f);
    if (rule->users == nullptr) {
        utlFreeListPut(&rules_f, rule);
        return nullptr;
    }
    return rule;
}

uint32_t classRuleInsert(classRuleT *rule)
{
    if (ruleList_f == nullptr || rule == nullptr || find_f(rule->ruleNumber) != nullptr)
        return 0;
    utlListAdd(ruleList_f, reinterpret_cast<uintptr_t>(rule));
    return 1;
}

void classRuleFree(classRuleT *rule)
{
    if (rule == nullptr)
        return;
    if (rule->dscpList != nullptr)
        monoAppBufferFree(rule->dscpList);
    usersFree_f(rule);
    if (rule->users != nullptr)
        utlListDestroy(rule->users);
    utlFreeListPut(&rules_f, rule);
}

uint32_t classRuleDestroy(uint32_t number)
{
    if (ruleList_f == nullptr)
        return 0;
    auto *rule = reinterpret_cast<classRuleT *>(utlListSortedRemove(ruleList_f, reinterpret_cast<uintptr_t>(&number)));
    if (rule == nullptr)
        return 0;
    classRuleFree(rule);
    return 1;
}

uint32_t classRuleDscpSet(classRuleT *rule, const uint32_t *codePoints, uint32_t count)
{
    if (count == 0) {
        if (rule->dscpList != nullptr)
            monoAppBufferFree(rule->dscpList);
        rule->dscpList = nullptr;
        rule->dscpCount = 0;
        return 1;
    }
    if (count >= DSCP_SLOTS)
        return 0;
    if (rule->dscpList == nullptr) {
        rule->dscpList = static_cast<uint32_t *>(monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false));
        if (rule->dscpList == nullptr)
            return 0;
    }
    std::memcpy(rule->dscpList, codePoints, count * sizeof(uint32_t));
    rule->dscpList[count] = 0;
    rule->dscpCount = count;
    return 1;
}

uint32_t classRuleUsersAsk(classRuleT *rule, const classRuleT *previous, uint32_t handle)
{
    uint32_t result = CLASS_CHANGE_ACCEPTED;
    utlListIterT it{};
    utlListIterInit(&it, rule->users);
    while (uintptr_t item = utlListIterNext(&it)) {
        const auto *user = reinterpret_cast<const classRuleUserT *>(item);
        if (user->callback == nullptr)
            continue;
        result = user->callback(rule->ruleNumber, previous, handle);
        if (result != CLASS_CHANGE_ACCEPTED)
            break;
    }
    if (result == CLASS_CHANGE_ACCEPTED) {
        if (previous->dscpList != nullptr && previous->dscpList != rule->dscpList)
            monoAppBufferFree(previous->dscpList);
        return result;
    }
    if (rule->dscpList != nullptr && rule->dscpList != previous->dscpList)
        monoAppBufferFree(rule->dscpList);
    const utlListT users = rule->users;
    *rule = *previous;
    rule->users = users;
    return result;
}

uint32_t classRuleExists(uint32_t rule)
{
    return find_f(rule) != nullptr ? 1 : 0;
}

uint32_t classRulePtrGet(uint32_t rule, classRuleT **out)
{
    classRuleT *found = find_f(rule);
    if (found == nullptr)
        return 0;
    *out = found;
    return 1;
}

uint32_t classRuleGet(uint32_t rule, classRuleT *copy)
{
    const classRuleT *found = find_f(rule);
    if (found == nullptr)
        return 0;
    *copy = *found;
    return 1;
}

uint32_t classRuleUserAdd(uint32_t moduleId, classRuleChangeCallbackT callback, uint32_t rule)
{
    classRuleT *found = find_f(rule);
    if (found == nullptr)
        return 0;
    if (classRuleUserT *user = userFind_f(found, moduleId); user != nullptr) {
        ++user->useCount;
        return 1;
    }
    auto *user = static_cast<classRuleUserT *>(utlFreeListGet(&users_f));
    if (user == nullptr)
        return 0;
    *user = classRuleUserT{moduleId, 1, callback};
    utlListAdd(found->users, reinterpret_cast<uintptr_t>(user));
    return 1;
}

uint32_t classRuleUserRemove(uint32_t moduleId, uint32_t rule)
{
    classRuleT *found = find_f(rule);
    if (found == nullptr)
        return 0;
    classRuleUserT *user = userFind_f(found, moduleId);
    if (user == nullptr)
        return 0;
    if (user->useCount > 1) {
        --user->useCount;
        return 1;
    }
    utlListFindRemove(found->users, reinterpret_cast<uintptr_t>(&moduleId));
    utlFreeListPut(&users_f, user);
    return 1;
}

uint32_t classRuleUserFind(uint32_t moduleId, uint32_t rule)
{
    const classRuleT *found = find_f(rule);
    return found != nullptr && userFind_f(found, moduleId) != nullptr ? 1 : 0;
}

uint32_t classRuleUsersRelease(uint32_t rule)
{
    classRuleT *found = find_f(rule);
    if (found == nullptr)
        return 0;
    usersFree_f(found);
    return 1;
}

uint32_t classRuleIsDaddrOnly(uint32_t rule)
{
    const classRuleT *found = find_f(rule);
    if (found == nullptr)
        return 0;
    // The same bit means IPDSCP in an IP rule: each kind has its own address bit.
    const uint32_t daddr = found->layer3RuleType == CLASS_RULE_L3_IPX_TYPE ? CLASS_L3_IPX_DADDR_SET : CLASS_L3_IP_DADDR_SET;
    return found->layer3RuleType != 0 && found->layer3Params == daddr ? 1 : 0;
}

uint32_t classRuleIsDhcpSnoop(uint32_t rule)
{
    const classRuleT *found = find_f(rule);
    return found != nullptr && (found->dhcpSnoopFlags & 0xF) != 0 && rule >= 1 && rule <= CLASS_RULE_NUMBER_MAX ? 1
                                                                                                              : 0;
}

uint32_t classRuleFindByVlan(uint32_t vid)
{
    if (ruleList_f == nullptr)
        return 0;
    uint32_t last = 0;
    utlListIterT it{};
    utlListIterInit(&it, ruleList_f);
    while (uintptr_t item = utlListIterNext(&it)) {
        const auto *rule = reinterpret_cast<const classRuleT *>(item);
        if (rule->l2Type == CLASS_RULE_L2_ETH_TYPE && (rule->sourceVlan == vid || rule->destVlan == vid))
            last = rule->ruleNumber;
    }
    return last;
}
