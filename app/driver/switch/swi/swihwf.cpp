// The hardware filter lists: which classifier rules each numbered filter
// holds, in entry-index order, and their programming into every instance.
// A request either reaches every instance or leaves none of its entries
// behind; the records it needs are taken before anything is programmed.
#include "swihwf.h"

#include <map>
#include <vector>

#include "class.h"
#include "mono_app_main.h"
#include "swiprim.h"
#include "swiprimwalk.h"

namespace {

struct entryT {
    uint32_t index;
    uint32_t rule;
    switchHwFilterActionT action;
    uint32_t word1;
    uint32_t word2;
};
std::map<uint32_t, std::vector<entryT>> filters_f;
uint32_t entryTotal_f = 0;

std::vector<uint32_t> expand_f(const switchHwFilterRangeT *ranges, uint32_t count)
{
    std::vector<uint32_t> numbers;
    for (uint32_t i = 0; ranges != nullptr && i < count; ++i) {
        for (uint64_t n = ranges[i].first; n <= ranges[i].last && numbers.size() < SWITCH_HWF_ENTRIES + 1; ++n)
            numbers.push_back(static_cast<uint32_t>(n));
    }
    return numbers;
}

// The instances that have both filter slots, in index order.
std::vector<switchInstanceT *> instances_f()
{
    std::vector<switchInstanceT *> instances;
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (switchSlotOf<switchHwFilterAddFnT>(instance, SWITCH_SLOT_HWF_ADD) != nullptr &&
            switchSlotOf<switchHwFilterDeleteFnT>(instance, SWITCH_SLOT_HWF_DELETE) != nullptr)
            instances.push_back(instance);
    }
    return instances;
}

int32_t add_f(switchInstanceT *instance, uint32_t handle, uint32_t filter, const entryT &entry,
              const switchHwFilterActionT *action)
{
    return switchSlotOf<switchHwFilterAddFnT>(instance, SWITCH_SLOT_HWF_ADD)(instance, handle, filter, entry.index,
                                                                           entry.rule, action, entry.word1, entry.word2);
}

int32_t delete_f(switchInstanceT *instance, uint32_t handle, uint32_t filter, const entryT &entry)
{
    return switchSlotOf<switchHwFilterDeleteFnT>(instance, SWITCH_SLOT_HWF_DELETE)(instance, handle, filter,
                                                                                 entry.index, entry.rule);
}

void renumber_f(std::vector<entryT> *entries)
{
    for (uint32_t n = 0; n < entries->size(); ++n)
        (*entries)[n].index = n;
}

}  // namespace

int32_t switchHwFilterAdd(uint32_t handle, uint32_t filter, const switchHwFilterRangeT *rules, uint32_t ruleRanges,
                          const switchHwFilterActionT *action, uint32_t word1, uint32_t word2, uint32_t firstIndex,
                          uint32_t indexGiven)
{
    if (action == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    const std::vector<uint32_t> numbers = expand_f(rules, ruleRanges);
    const auto found = filters_f.find(filter);
    const bool create = found == filters_f.end();
    if ((create && filters_f.size() >= SWITCH_HWF_FILTERS) || entryTotal_f + numbers.size() > SWITCH_HWF_ENTRIES)
        return SWITCH_ERR_NO_RECORD;
    const uint32_t held = create ? 0 : static_cast<uint32_t>(found->second.size());
    const uint32_t start = indexGiven != 0 && firstIndex < held ? firstIndex : held;
    std::vector<entryT> added;
    for (uint32_t k = 0; k < numbers.size(); ++k)
        added.push_back({start + k, numbers[k], *action, word1, word2});

    const std::vector<switchInstanceT *> instances = instances_f();
    for (size_t i = 0; i < instances.size(); ++i) {
        for (size_t k = 0; k < added.size(); ++k) {
            const int32_t result = add_f(instances[i], handle, filter, added[k], action);
            if (result >= 0)
                continue;
            // Nothing of the request stays: this instance's entries so far,
            // and every entry on the instances before it.
            for (size_t j = 0; j < k; ++j)
                delete_f(instances[i], handle, filter, added[j]);
            for (size_t earlier = 0; earlier < i; ++earlier) {
                for (const entryT &entry : added)
                    delete_f(instances[earlier], handle, filter, entry);
            }
            return result;
        }
    }
    entryTotal_f += static_cast<uint32_t>(added.size());
    std::vector<entryT> &entries = filters_f[filter];
    entries.insert(entries.begin() + start, added.begin(), added.end());
    renumber_f(&entries);
    for (const entryT &entry : added)
        classRuleUserAdd(SWITCH_MODULE_ID, switchHwFilterRuleChanged, entry.rule);
    return SWITCH_OK;
}

int32_t switchHwFilterDelete(uint32_t handle, const switchHwFilterRangeT *filters, uint32_t filterRanges,
                             const switchHwFilterRangeT *rules, uint32_t ruleRanges, uint32_t whole, uint32_t byIndex,
                             uint32_t index)
{
    const std::vector<uint32_t> ruleNumbers = expand_f(rules, ruleRanges);
    const std::vector<switchInstanceT *> instances = instances_f();
    bool deleted = false;
    for (uint32_t filter : expand_f(filters, filterRanges)) {
        const auto found = filters_f.find(filter);
        if (found == filters_f.end())
            continue;
        std::vector<entryT> &entries = found->second;
        // The entries to go, in list order.
        std::vector<size_t> gone;
        for (size_t n = 0; n < entries.size(); ++n) {
            bool take = whole != 0;
            for (uint32_t rule : ruleNumbers)
                take = take || (entries[n].rule == rule && (byIndex == 0 || entries[n].index == index));
            if (take)
                gone.push_back(n);
        }
        if (gone.empty())
            continue;
        if (whole != 0)
            monoAppLoopBudgetSet(SWITCH_HWF_LOOP_BUDGET);
        for (size_t i = 0; i < instances.size(); ++i) {
            // From the last entry to the first, so that the indices ahead stay put.
            for (size_t g = gone.size(); g-- > 0;) {
                const int32_t result = delete_f(instances[i], handle, filter, entries[gone[g]]);
                if (result >= 0)
                    continue;
                // Back as it was on every instance touched.
                for (size_t again = g + 1; again < gone.size(); ++again)
                    add_f(instances[i], handle, filter, entries[gone[again]], &entries[gone[again]].action);
                for (size_t earlier = 0; earlier < i; ++earlier) {
                    for (size_t n : gone)
                        add_f(instances[earlier], handle, filter, entries[n], &entries[n].action);
                }
                return result;
            }
        }
        for (size_t g = gone.size(); g-- > 0;) {
            classRuleUserRemove(SWITCH_MODULE_ID, entries[gone[g]].rule);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(gone[g]));
        }
        entryTotal_f -= static_cast<uint32_t>(gone.size());
        deleted = true;
        if (entries.empty())
            filters_f.erase(found);
        else
            renumber_f(&entries);
    }
    if (deleted && filters_f.empty())
        switchHwFilterStateSet(0);
    return SWITCH_OK;
}

uint32_t switchHwFilterPortChanged(uint32_t rule, uint32_t handle, const classRuleT *previous)
{
    classRuleT current{};
    if (classRuleGet(rule, &current) == 0)
        return 0;
    const std::vector<switchInstanceT *> instances = instances_f();
    for (const auto &[filter, entries] : filters_f) {
        for (const entryT &entry : entries) {
            if (entry.rule != rule)
                continue;
            // The instances share the rule manager's record of the entry and
            // its number of policy entries (a port range takes one per
            // block): the entry leaves every instance before any takes it
            // again, so that the record is made afresh with the new count.
            switchHwFilterActionT before = entry.action;
            before.ruleData = previous;
            for (size_t i = 0; i < instances.size(); ++i) {
                if (delete_f(instances[i], handle, filter, entry) >= 0)
                    continue;
                for (size_t done = 0; previous != nullptr && done < i; ++done)
                    add_f(instances[done], handle, filter, entry, &before);
                return 0;
            }
            for (size_t i = 0; i < instances.size(); ++i) {
                if (add_f(instances[i], handle, filter, entry, &entry.action) >= 0)
                    continue;
                // The instances done so far go, and every instance takes the previous data back.
                for (size_t done = 0; done < i; ++done)
                    delete_f(instances[done], handle, filter, entry);
                for (size_t done = 0; previous != nullptr && done < instances.size(); ++done)
                    add_f(instances[done], handle, filter, entry, &before);
                return 0;
            }
        }
    }
    return 1;
}

uint32_t switchHwFilterRuleChanged(uint32_t rule, const classRuleT *previous, uint32_t handle)
{
    return switchHwFilterPortChanged(rule, handle, previous) != 0 ? CLASS_CHANGE_ACCEPTED : 0;
}

uint32_t switchClassifierRuleCheck(uint32_t)
{
    return 0;
}

uint32_t switchHwFilterEntryGet(uint32_t filter, uint32_t n, uint32_t *count, uint32_t *rule)
{
    const auto found = filters_f.find(filter);
    if (found == filters_f.end() || n >= found->second.size())
        return 0;
    *count = static_cast<uint32_t>(found->second.size());
    *rule = found->second[n].rule;
    return 1;
}

uint32_t switchHwFilterEntryAction(uint32_t filter, uint32_t n, uint32_t *rule, switchHwFilterActionT *action)
{
    const auto found = filters_f.find(filter);
    if (found == filters_f.end() || n >= found->second.size())
        return 0;
    *rule = found->second[n].rule;
    *action = found->second[n].action;
    action->ruleData = nullptr;
    return 1;
}

uint32_t switchHwFilterNext(uint32_t after, uint32_t *filter)
{
    const auto found = filters_f.upper_bound(after);
    if (found == filters_f.end())
        return 0;
    *filter = found->first;
    return 1;
}

uint32_t switchHwFilterCount()
{
    return static_cast<uint32_t>(filters_f.size());
}

uint32_t switchHwFilterEntryTotal()
{
    return entryTotal_f;
}

void switchHwFilterListClear()
{
    filters_f.clear();
    entryTotal_f = 0;
}
