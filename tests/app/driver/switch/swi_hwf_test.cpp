// The hardware filter lists over two instances whose slots 139 and 140
// keep what each chip holds: the (filter, rule) entries; a scripted slot
// fails.
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "class.h"
#include "classint.h"
#include "mono_app_main.h"
#include "swihwf.h"
#include "swiprim.h"
#include "switch_unit.h"

namespace {

struct chipT {
    std::multiset<std::pair<uint32_t, uint32_t>> entries;  // (filter, rule)
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> adds;  // (filter, index, rule)
    std::vector<uint32_t> dataVid;  // the VID the rule's data had at each add
    uint32_t failAddAfter = 0xFFFFFFFF;  // adds that succeed before they fail
    bool failNextAdd = false;           // the next add fails, the ones after succeed
    bool failDelete = false;
};
chipT chips_f[2];
uint32_t deletes_f = 0;

int32_t addSlot_f(switchInstanceT *instance, uint32_t, uint32_t filter, uint32_t index, uint32_t rule,
                  const switchHwFilterActionT *action, uint32_t, uint32_t)
{
    chipT &chip = chips_f[instance->index];
    if (chip.failAddAfter == 0 || chip.failNextAdd) {
        chip.failNextAdd = false;
        return -5;
    }
    --chip.failAddAfter;
    classRuleT data{};
    if (action->ruleData != nullptr)
        data = *action->ruleData;
    else
        classRuleGet(rule, &data);
    chip.entries.insert({filter, rule});
    chip.adds.emplace_back(filter, index, rule);
    chip.dataVid.push_back(data.vlan);
    return 0;
}

int32_t deleteSlot_f(switchInstanceT *instance, uint32_t, uint32_t filter, uint32_t, uint32_t rule)
{
    chipT &chip = chips_f[instance->index];
    ++deletes_f;
    if (chip.failDelete)
        return -5;
    auto at = chip.entries.find({filter, rule});
    if (at == chip.entries.end())
        return -198;
    chip.entries.erase(at);
    return 0;
}

constexpr uint32_t A = 1;
constexpr uint32_t B = 2;
constexpr uint32_t C = 3;

class SwiHwFilter : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        Boot(255);
        for (chipT &chip : chips_f)
            chip = chipT{};
        deletes_f = 0;
        for (uint32_t index = 0; index < 2; ++index) {
            DriverSlotSet(index, SWITCH_SLOT_HWF_ADD, reinterpret_cast<void *>(addSlot_f));
            DriverSlotSet(index, SWITCH_SLOT_HWF_DELETE, reinterpret_cast<void *>(deleteSlot_f));
        }
        classInit();
        for (uint32_t number : {A, B, C}) {
            classRuleT *rule = classRuleCreate(number);
            ASSERT_NE(rule, nullptr);
            rule->l2Type = CLASS_RULE_L2_ETH_TYPE;
            rule->layer2Params = CLASS_L2_VLAN_SET;
            rule->vlan = number * 10;
            ASSERT_EQ(classRuleInsert(rule), 1u);
        }
    }
    void TearDown() override
    {
        switchHwFilterListClear();
        classInit();
        switchUnitTest::TearDown();
    }
    static int32_t Add(uint32_t filter, std::initializer_list<uint32_t> rules)
    {
        std::vector<switchHwFilterRangeT> ranges;
        for (uint32_t rule : rules)
            ranges.push_back({rule, rule});
        return switchHwFilterAdd(SWITCH_CONSOLE, filter, ranges.data(), static_cast<uint32_t>(ranges.size()), &Action(),
                                 0, 0, 0, 0);
    }
    static const switchHwFilterActionT &Action()
    {
        static const switchHwFilterActionT action{SWITCH_HWF_DISCARD, 0, 0, 0, nullptr};
        return action;
    }
    static int32_t Delete(uint32_t first, uint32_t last, uint32_t whole, std::initializer_list<uint32_t> rules = {},
                          uint32_t byIndex = 0, uint32_t index = 0)
    {
        const switchHwFilterRangeT filters{first, last};
        std::vector<switchHwFilterRangeT> ranges;
        for (uint32_t rule : rules)
            ranges.push_back({rule, rule});
        return switchHwFilterDelete(SWITCH_CONSOLE, &filters, 1, ranges.data(), static_cast<uint32_t>(ranges.size()),
                                    whole, byIndex, index);
    }
    // The rules of a filter, entry by entry.
    static std::vector<uint32_t> Rules(uint32_t filter)
    {
        std::vector<uint32_t> rules;
        uint32_t count = 0;
        uint32_t rule = 0;
        for (uint32_t n = 0; switchHwFilterEntryGet(filter, n, &count, &rule) != 0; ++n)
            rules.push_back(rule);
        return rules;
    }
    using entriesT = std::multiset<std::pair<uint32_t, uint32_t>>;
    // The switch layer's use count of the rule, 0 when it is not a user.
    static uint32_t UseCount(uint32_t rule)
    {
        classRuleT *record = nullptr;
        if (classRulePtrGet(rule, &record) == 0)
            return 0;
        utlListIterT it{};
        utlListIterInit(&it, record->users);
        while (uintptr_t item = utlListIterNext(&it)) {
            const auto *user = reinterpret_cast<const classRuleUserT *>(item);
            if (user->moduleId == SWITCH_MODULE_ID)
                return user->useCount;
        }
        return 0;
    }
    // Redefines the rule's VLAN as SET CLASSIFIER does: the users are asked.
    static uint32_t Redefine(uint32_t rule, uint32_t vlan)
    {
        classRuleT *record = nullptr;
        if (classRulePtrGet(rule, &record) == 0)
            return 0;
        const classRuleT previous = *record;
        record->vlan = vlan;
        return classRuleUsersAsk(record, &previous, SWITCH_CONSOLE);
    }
};

TEST_F(SwiHwFilter, DeletingAFilterTakesOnlyItsOwnEntries)
{
    ASSERT_EQ(Add(1, {A, B}), 0);
    ASSERT_EQ(Add(2, {C}), 0);
    EXPECT_EQ(switchHwFilterEntryTotal(), 3u);
    for (const chipT &chip : chips_f)
        EXPECT_EQ(chip.entries, (entriesT{{1, A}, {1, B}, {2, C}}));
    EXPECT_EQ(UseCount(A), 1u);
    ASSERT_EQ(Delete(1, 1, 1), 0);
    EXPECT_EQ(monoAppLoopBudgetTake(), SWITCH_HWF_LOOP_BUDGET);
    for (const chipT &chip : chips_f)
        EXPECT_EQ(chip.entries, (entriesT{{2, C}}));
    EXPECT_TRUE(Rules(1).empty());
    EXPECT_EQ(Rules(2), std::vector<uint32_t>{C});
    EXPECT_EQ(UseCount(A), 0u);
    EXPECT_EQ(switchHwFilterEntryTotal(), 1u);
}

// Fault: a failure on a later instance left the earlier ones programmed
// with entries the lists never recorded.
TEST_F(SwiHwFilter, AFailedAddLeavesNoEntryOfTheRequestAnywhere)
{
    ASSERT_EQ(Add(2, {C}), 0);
    chips_f[1].failAddAfter = 1;
    EXPECT_EQ(Add(1, {A, B}), -5);
    for (const chipT &chip : chips_f)
        EXPECT_EQ(chip.entries, (entriesT{{2, C}}));
    EXPECT_TRUE(Rules(1).empty());
    EXPECT_EQ(switchHwFilterEntryTotal(), 1u);
    EXPECT_EQ(UseCount(A), 0u);
}

TEST_F(SwiHwFilter, RefusalsComeBeforeAnythingIsProgrammed)
{
    const switchHwFilterRangeT rule{A, A};
    EXPECT_EQ(switchHwFilterAdd(SWITCH_CONSOLE, 1, &rule, 1, nullptr, 0, 0, 0, 0), -198);
    // More entries than the store holds.
    const switchHwFilterRangeT many{1, SWITCH_HWF_ENTRIES + 1};
    EXPECT_EQ(switchHwFilterAdd(SWITCH_CONSOLE, 1, &many, 1, &Action(), 0, 0, 0, 0), SWITCH_ERR_NO_RECORD);
    // Every filter record taken.
    for (uint32_t filter = 1; filter <= SWITCH_HWF_FILTERS; ++filter)
        ASSERT_EQ(Add(filter, {A}), 0);
    chips_f[0].adds.clear();
    EXPECT_EQ(Add(SWITCH_HWF_FILTERS + 1, {B}), SWITCH_ERR_NO_RECORD);
    EXPECT_TRUE(chips_f[0].adds.empty());
}

TEST_F(SwiHwFilter, EntriesAreDeletedByIndexAndRenumbered)
{
    ASSERT_EQ(Add(1, {A, B, C}), 0);
    EXPECT_EQ(Delete(1, 1, 0, {B}, 1, 1), 0);
    EXPECT_EQ(Rules(1), (std::vector<uint32_t>{A, C}));
    // Index 1 is now C's.
    EXPECT_EQ(Delete(1, 1, 0, {C}, 1, 1), 0);
    EXPECT_EQ(Rules(1), std::vector<uint32_t>{A});
    // A rule of the filter without the index flag; the last entry takes the record with it.
    EXPECT_EQ(Delete(1, 1, 0, {A}), 0);
    uint32_t count = 0;
    uint32_t rule = 0;
    EXPECT_EQ(switchHwFilterEntryGet(1, 0, &count, &rule), 0u);
    EXPECT_EQ(monoAppLoopBudgetTake(), static_cast<uint32_t>(MONO_APP_EVENTS_PER_PASS)) << "not a whole filter";
    for (const chipT &chip : chips_f)
        EXPECT_TRUE(chip.entries.empty());
}

// Fault: a filter number without a record ended the request, leaving the
// filters after it in place.
TEST_F(SwiHwFilter, AMissingFilterDoesNotStopTheOthersGoing)
{
    ASSERT_EQ(Add(1, {A}), 0);
    ASSERT_EQ(Add(3, {C}), 0);
    EXPECT_EQ(Delete(1, 3, 1), 0);
    EXPECT_TRUE(Rules(1).empty());
    EXPECT_TRUE(Rules(3).empty());
    for (const chipT &chip : chips_f)
        EXPECT_TRUE(chip.entries.empty());
}

TEST_F(SwiHwFilter, AFailedDeletePutsTheEntriesBack)
{
    ASSERT_EQ(Add(1, {A, B}), 0);
    chips_f[1].failDelete = true;
    EXPECT_EQ(Delete(1, 1, 1), -5);
    for (const chipT &chip : chips_f)
        EXPECT_EQ(chip.entries, (entriesT{{1, A}, {1, B}}));
    EXPECT_EQ(Rules(1), (std::vector<uint32_t>{A, B}));
}

TEST_F(SwiHwFilter, AClassifierChangeReprogramsTheRuleOrPutsThePreviousDataBack)
{
    ASSERT_EQ(Add(1, {A, B}), 0);
    ASSERT_EQ(Add(2, {A}), 0);
    for (chipT &chip : chips_f)
        chip.dataVid.clear();
    EXPECT_EQ(Redefine(A, 99), CLASS_CHANGE_ACCEPTED);
    for (const chipT &chip : chips_f) {
        EXPECT_EQ(chip.dataVid, (std::vector<uint32_t>{99, 99}));
        EXPECT_EQ(chip.entries, (entriesT{{1, A}, {1, B}, {2, A}}));
    }
    // Instance 1 refuses the new data: both instances go back to the old.
    for (chipT &chip : chips_f)
        chip.dataVid.clear();
    chips_f[1].failNextAdd = true;
    EXPECT_EQ(Redefine(A, 77), 0u);
    EXPECT_EQ(chips_f[0].dataVid, (std::vector<uint32_t>{77, 99}));
    EXPECT_EQ(chips_f[1].dataVid, (std::vector<uint32_t>{99}));
    for (const chipT &chip : chips_f)
        EXPECT_EQ(chip.entries, (entriesT{{1, A}, {1, B}, {2, A}}));
    classRuleT rule{};
    ASSERT_EQ(classRuleGet(A, &rule), 1u);
    EXPECT_EQ(rule.vlan, 99u);
}

}  // namespace
