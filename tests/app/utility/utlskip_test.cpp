#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "sys.h"
#include "utllisttestsetup.h"
#include "utlskip.h"

namespace {

// Items are small numbers used as words.
uint32_t ByValue(uintptr_t a, uintptr_t b)
{
    if (a == b) {
        return UTL_SKIP_EQUAL;
    }
    return a < b ? UTL_SKIP_BEFORE : UTL_SKIP_AFTER;
}

uint32_t Levels(const utlSkipListT *list)
{
    uint32_t levels = 0;
    for (const utlSkipListNodeT *head = list->top; head != nullptr; head = head->down) {
        levels++;
    }
    return levels;
}

std::vector<uintptr_t> Walk(utlSkipListT *list)
{
    std::vector<uintptr_t> items;
    utlSkipListIterT iterator = nullptr;
    for (uintptr_t item; (item = utlSkipListGetNext(list, &iterator)) != 0;) {
        items.push_back(item);
    }
    return items;
}

class UtlSkipListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ContainerModulesSetUp();
        sysRandomSeedSet(12345);
        list = utlSkipListCreate(ByValue);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override { EXPECT_EQ(utlSkipListDestroy(list), 0u); }

    utlSkipListT *list = nullptr;
};

TEST_F(UtlSkipListTest, AddRefusesEqualAndNullItems)
{
    EXPECT_EQ(utlSkipListAdd(list, 20), 0u);
    EXPECT_EQ(utlSkipListAdd(list, 10), 0u);
    EXPECT_EQ(utlSkipListAdd(list, 20), 1u);
    EXPECT_EQ(utlSkipListAdd(list, 0), 1u);
    EXPECT_EQ(utlSkipListAdd(nullptr, 5), 1u);
    EXPECT_EQ(utlSkipListCount(list), 2u);
    EXPECT_EQ(Walk(list), (std::vector<uintptr_t>{10, 20}));
}

TEST_F(UtlSkipListTest, FindsExactAndAtOrAfter)
{
    for (uintptr_t item : {10, 30, 20}) {
        utlSkipListAdd(list, item);
    }
    struct {
        uintptr_t key;
        uintptr_t exact;
        uintptr_t atOrAfter;
    } cases[] = {{10, 10, 10}, {15, 0, 20}, {30, 30, 30}, {31, 0, 0}, {1, 0, 10}, {0, 0, 10}};
    for (const auto &c : cases) {
        EXPECT_EQ(utlSkipListFind(list, c.key), c.exact) << c.key;
        EXPECT_EQ(utlSkipListFindAtOrAfter(list, c.key), c.atOrAfter) << c.key;
    }
    utlSkipListIterT iterator = nullptr;
    EXPECT_EQ(utlSkipListFindIter(list, 15, &iterator), 20u);
    EXPECT_EQ(utlSkipListGetNext(list, &iterator), 30u);
    EXPECT_EQ(utlSkipListGetNext(list, &iterator), 0u);
    EXPECT_EQ(iterator->item, 30u) << "unchanged at the end";
}

TEST_F(UtlSkipListTest, ManyItemsStayOrderedAndEmptyToOneLevel)
{
    std::vector<uintptr_t> items;
    for (uintptr_t i = 1; i <= 500; i++) {
        items.push_back(i * 7 % 1009);
    }
    for (uintptr_t item : items) {
        ASSERT_EQ(utlSkipListAdd(list, item), 0u);
    }
    EXPECT_EQ(utlSkipListCount(list), 500u);
    EXPECT_GT(Levels(list), 4u) << "coin flips promote items";
    std::vector<uintptr_t> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Walk(list), sorted);

    // Every level is an ordered chain with consistent back links.
    for (const utlSkipListNodeT *head = list->top; head != nullptr; head = head->down) {
        for (const utlSkipListNodeT *node = head->next; node != nullptr; node = node->next) {
            ASSERT_EQ(node->prev->next, node);
            if (node->prev != head) {
                ASSERT_LT(node->prev->item, node->item);
            }
        }
    }

    EXPECT_EQ(utlSkipListDelete(list, 2000), 0u) << "absent";
    for (size_t i = 0; i < items.size(); i += 2) {
        ASSERT_EQ(utlSkipListDelete(list, items[i]), items[i]);
    }
    EXPECT_EQ(utlSkipListCount(list), 250u);
    EXPECT_EQ(utlSkipListFind(list, items[0]), 0u);
    EXPECT_EQ(utlSkipListFind(list, items[1]), items[1]);

    std::vector<uintptr_t> removed;
    static std::vector<uintptr_t> *sink;
    sink = &removed;
    EXPECT_EQ(utlSkipListDeleteAll(list, [](uintptr_t item) { sink->push_back(item); }), 0u);
    EXPECT_EQ(removed.size(), 250u);
    EXPECT_TRUE(std::is_sorted(removed.begin(), removed.end())) << "first to last";
    EXPECT_EQ(Levels(list), 1u);
    EXPECT_EQ(utlSkipListIsEmpty(list), 1u);
    EXPECT_EQ(utlSkipListCount(list), 0u);
}

TEST_F(UtlSkipListTest, TraverseStopsAfterAOne)
{
    for (uintptr_t item : {1, 2, 3, 4, 5}) {
        utlSkipListAdd(list, item);
    }
    int calls = 0;
    utlSkipListTraverse(
        list,
        [](uintptr_t item, uintptr_t argument) -> uint32_t {
            ++*reinterpret_cast<int *>(argument);
            return item == 3 ? 1 : 0;
        },
        reinterpret_cast<uintptr_t>(&calls));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(utlSkipListIsEmpty(list), 0u);
}

TEST(UtlSkipListNullTest, NullListIsRefused)
{
    EXPECT_EQ(utlSkipListDeleteAll(nullptr, nullptr), 1u);
    EXPECT_EQ(utlSkipListDestroy(nullptr), 1u);
    EXPECT_EQ(utlSkipListFind(nullptr, 1), 0u);
}

} // namespace
