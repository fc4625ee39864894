// Hardware filters: numbered filters that bind classifier rules to an
// action; each (filter, rule) entry is programmed into every instance
// through driver slots 139 (add) and 140 (delete), and reprogrammed when
// the classifier changes its rule.
#pragma once

#include <cstdint>

#include "swi.h"

struct classRuleT;

inline constexpr uint32_t SWITCH_SLOT_HWF_ADD = 139;
inline constexpr uint32_t SWITCH_SLOT_HWF_DELETE = 140;
// Filter records: one for each number the filter commands accept (1 to
// 1024); entry records: enough for every filter to hold two rules.
inline constexpr uint32_t SWITCH_HWF_FILTERS = 1024;
inline constexpr uint32_t SWITCH_HWF_ENTRIES = 2 * SWITCH_HWF_FILTERS;
inline constexpr int32_t SWITCH_ERR_NO_RECORD = -345;
// The main-loop budget while a whole filter is taken out of the hardware.
inline constexpr uint32_t SWITCH_HWF_LOOP_BUDGET = 15000;

// The action keywords of a filter.
inline constexpr uint32_t SWITCH_HWF_FORWARD = 0x1;
inline constexpr uint32_t SWITCH_HWF_DISCARD = 0x2;
inline constexpr uint32_t SWITCH_HWF_COPY = 0x4;
inline constexpr uint32_t SWITCH_HWF_SETL2QOS = 0x2000;
// What slot 139 programs besides the classifier rule: the actions and, for
// SETL2QOS, the marking. `ruleData`, when given, is used in place of the
// classifier's current data of the rule.
struct switchHwFilterActionT {
    uint32_t actions;
    uint8_t priority;
    uint8_t queue;
    uint8_t bandwidthClass;
    const classRuleT *ruleData;
};

// Slot 139: (instance, handle, filter, entry index, classifier rule, action, two words).
using switchHwFilterAddFnT = int32_t (*)(switchInstanceT *instance, uint32_t handle, uint32_t filter,
                                         uint32_t entryIndex, uint32_t rule, const switchHwFilterActionT *action,
                                         uint32_t word1, uint32_t word2);
// Slot 140: (instance, handle, filter, entry index, classifier rule).
using switchHwFilterDeleteFnT = int32_t (*)(switchInstanceT *instance, uint32_t handle, uint32_t filter,
                                            uint32_t entryIndex, uint32_t rule);

// A range of numbers, first to last.
struct switchHwFilterRangeT {
    uint32_t first;
    uint32_t last;
};

// Adds the classifier rules of the ranges to the filter, from entry index
// `firstIndex` when `indexGiven`, else after its entries. 0; -198 without
// action data; -345 when no record is free (before anything is programmed);
// else the failing slot's result, with no entry of the request left on any instance.
int32_t switchHwFilterAdd(uint32_t handle, uint32_t filter, const switchHwFilterRangeT *rules, uint32_t ruleRanges,
                          const switchHwFilterActionT *action, uint32_t word1, uint32_t word2, uint32_t firstIndex,
                          uint32_t indexGiven);
// Deletes from each filter of the ranges (a missing one is skipped) the
// whole filter, or the entries of the rules of the ranges, or with `byIndex`
// only the entry of that index. 0, or the first failing slot's result.
int32_t switchHwFilterDelete(uint32_t handle, const switchHwFilterRangeT *filters, uint32_t filterRanges,
                             const switchHwFilterRangeT *rules, uint32_t ruleRanges, uint32_t whole, uint32_t byIndex,
                             uint32_t index);
// The classifier changed the rule: its entries again on every instance; 1, or 0 when one failed.
uint32_t switchHwFilterPortChanged(uint32_t rule, uint32_t handle, const classRuleT *previous);
// The callback registered with the classifier for each rule.
uint32_t switchHwFilterRuleChanged(uint32_t rule, const classRuleT *previous, uint32_t handle);
// Consulted by the classifier while it changes a rule: 0.
uint32_t switchClassifierRuleCheck(uint32_t rule);

// The filters' entries for the displays: 1 and the filter's entry count
// and the rule of entry n; 0 when the filter or the entry is not there.
uint32_t switchHwFilterEntryGet(uint32_t filter, uint32_t n, uint32_t *count, uint32_t *rule);
// Entry n of the filter as the commands show and write it: 1 and its
// classifier rule and action (marking included, no rule data); 0 when the
// filter or the entry is not there.
uint32_t switchHwFilterEntryAction(uint32_t filter, uint32_t n, uint32_t *rule, switchHwFilterActionT *action);
// The lowest filter number above `after`: 1 and the number; 0 when there is none.
uint32_t switchHwFilterNext(uint32_t after, uint32_t *filter);
// The filters there are.
uint32_t switchHwFilterCount();
// The entries programmed into the hardware, over all filters.
uint32_t switchHwFilterEntryTotal();
// Forgets every filter (module start).
void switchHwFilterListClear();
