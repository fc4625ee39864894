#include <gtest/gtest.h>

#include <vector>

#include "utllist.h"
#include "utllisttestsetup.h"

namespace {

class UtlListTest : public ::testing::Test {
protected:
    void SetUp() override { ContainerModulesSetUp(); }

    utlListT Make(uint32_t type, std::initializer_list<uintptr_t> items,
                  utlListOrderFnT order = nullptr)
    {
        utlListT list = utlListCreate(type, nullptr, order);
        for (uintptr_t item : items) {
            utlListAdd(list, item);
        }
        return list;
    }

    static std::vector<uintptr_t> Contents(utlListT list)
    {
        std::vector<uintptr_t> items;
        utlListIterT iterator;
        utlListIterInit(&iterator, list);
        while (utlListIterValid(&iterator)) {
            items.push_back(utlListIterNext(&iterator));
        }
        return items;
    }

    static void Drain(utlListT list)
    {
        while (utlListCountGet(list) != 0) {
            utlListRemoveFirst(list);
        }
        EXPECT_EQ(utlListDestroy(list), 0u);
    }
};

using Items = std::vector<uintptr_t>;

TEST_F(UtlListTest, OrderTypesDecideWhatComesOut)
{
    struct {
        uint32_t type;
        Items out;
    } cases[] = {
        {UTL_LIST_FIFO, {1, 3, 2}},
        {UTL_LIST_LIFO, {2, 3, 1}},
        {UTL_LIST_FRONT, {2, 3, 1}},
        {UTL_LIST_SORTED, {1, 2, 3}},
    };
    for (const auto &c : cases) {
        utlListT list = Make(c.type, {1, 3, 2});
        Items out;
        for (uintptr_t item; (item = utlListRemoveFirst(list)) != 0;) {
            out.push_back(item);
        }
        EXPECT_EQ(out, c.out) << "type " << c.type;
        EXPECT_EQ(utlListDestroy(list), 0u);
    }
}

// Items that compare equal keep their insertion order reversed: the newer in front.
struct Keyed {
    uint32_t key;
    int serial;
};

uint32_t KeyedOrder(uintptr_t key, uintptr_t item)
{
    return utlListOrderDefault(reinterpret_cast<const Keyed *>(key)->key,
                               reinterpret_cast<const Keyed *>(item)->key);
}

TEST_F(UtlListTest, SortedAddPutsNewerEqualItemInFront)
{
    EXPECT_EQ(Contents(Make(UTL_LIST_SORTED, {5, 3, 5})), (Items{3, 5, 5}));

    Keyed older{5, 1}, low{3, 2}, newer{5, 3};
    utlListT list = utlListCreate(UTL_LIST_SORTED, nullptr, KeyedOrder);
    for (Keyed *k : {&older, &low, &newer}) {
        utlListAdd(list, reinterpret_cast<uintptr_t>(k));
    }
    EXPECT_EQ(Contents(list), (Items{reinterpret_cast<uintptr_t>(&low),
                                     reinterpret_cast<uintptr_t>(&newer),
                                     reinterpret_cast<uintptr_t>(&older)}));
    Drain(list);
}

TEST_F(UtlListTest, CursorWalkVisitsEveryItemAndRemoveCurrentKeepsTheWalk)
{
    utlListT list = Make(UTL_LIST_SORTED, {4, 1, 3, 2, 5});
    utlListCursorSet(list, UTL_LIST_CURSOR_FIRST);
    Items seen;
    for (uintptr_t item; (item = utlListGetNext(list)) != 0;) {
        seen.push_back(item);
        if (item % 2 == 0) {
            EXPECT_EQ(utlListRemoveCurrent(list), item);
            EXPECT_EQ(utlListRemoveCurrent(list), 0u) << "the cursor is between items now";
        }
    }
    EXPECT_EQ(seen, (Items{1, 2, 3, 4, 5}));
    EXPECT_EQ(Contents(list), (Items{1, 3, 5}));
    EXPECT_EQ(utlListGetNext(list), 0u);

    // Backwards from the end.
    utlListCursorSet(list, UTL_LIST_CURSOR_LAST);
    EXPECT_EQ(utlListGetPrev(list), 5u);
    EXPECT_EQ(utlListPeekNext(list), 0u);
    EXPECT_EQ(utlListGetPrev(list), 3u);
    EXPECT_EQ(utlListPeekNext(list), 5u);
    EXPECT_EQ(utlListCurrentReplace(list, 33), 1u);
    EXPECT_EQ(Contents(list), (Items{1, 33, 5}));
    Drain(list);
}

TEST_F(UtlListTest, CursorRecentFallsBackToTheFrontOnceRemoved)
{
    utlListT list = Make(UTL_LIST_FRONT, {1, 2, 3});  // 3 2 1, 3 most recent
    utlListAdd(list, 9);                               // 9 3 2 1
    ASSERT_EQ(utlListGetFirst(list), 9u);
    utlListCursorSet(list, UTL_LIST_CURSOR_RECENT);
    EXPECT_EQ(utlListGetNext(list), 3u) << "the gap around the recent node";
    EXPECT_EQ(utlListFindRemove(list, 9), 9u);
    utlListCursorSet(list, UTL_LIST_CURSOR_LAST);
    utlListCursorSet(list, UTL_LIST_CURSOR_RECENT);
    EXPECT_EQ(utlListGetNext(list), 3u) << "before the first item";
    EXPECT_EQ(utlListGetPrev(list), 0u);
    Drain(list);
}

TEST_F(UtlListTest, RemovalsLeaveTheCursorInTheGap)
{
    utlListT fifo = Make(UTL_LIST_FIFO, {1, 2, 3});  // ring 3 2 1
    EXPECT_EQ(utlListRemoveFirst(fifo), 1u);
    EXPECT_EQ(utlListGetPrev(fifo), 2u) << "after the last remaining item";
    EXPECT_EQ(utlListFindRemove(fifo, 0), 2u) << "key 0 takes the item due out";
    Drain(fifo);

    for (uint32_t type : {UTL_LIST_SORTED, UTL_LIST_FRONT}) {
        utlListT list = Make(type, {1, 2});
        EXPECT_EQ(utlListFindRemove(list, 0), 0u);
        EXPECT_EQ(utlListCountGet(list), 2u);
        Drain(list);
    }

    utlListT list = Make(UTL_LIST_SORTED, {1, 2, 3, 4});
    EXPECT_EQ(utlListFindMatch(list, 3), 3u);
    EXPECT_EQ(utlListRemove(list), 4u) << "the cursor's next item";
    EXPECT_EQ(utlListRemovePrev(list), 3u);
    EXPECT_EQ(utlListRemovePrev(list), 2u);
    EXPECT_EQ(utlListRemove(list), 0u) << "nothing after the gap";
    EXPECT_EQ(utlListFindMatch(list, 7), 0u);
    EXPECT_EQ(Contents(list), (Items{1}));
    Drain(list);
}

TEST_F(UtlListTest, AddIntoTheCursorGapComesNext)
{
    utlListT list = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
    utlListAddTail(list, 10);
    utlListAddTail(list, 30);
    utlListCursorSet(list, UTL_LIST_CURSOR_FIRST);
    EXPECT_EQ(utlListGetNext(list), 10u);
    utlListSortedAdd(list, 20);  // after the current item
    EXPECT_EQ(utlListGetNext(list), 20u);
    utlListSortedAdd(list, 15);  // before the current item: stays on 20
    EXPECT_EQ(utlListGetPrev(list), 15u);
    EXPECT_EQ(Contents(list), (Items{10, 15, 20, 30}));
    Drain(list);
}

TEST_F(UtlListTest, BinarySearchOperations)
{
    utlListT list = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
    for (uintptr_t item : {50, 10, 40, 20, 30, 60, 0 + 35, 5, 65}) {
        utlListSortedAdd(list, item);
    }
    EXPECT_EQ(Contents(list), (Items{5, 10, 20, 30, 35, 40, 50, 60, 65}));
    struct {
        uintptr_t key;
        uintptr_t find;
        uintptr_t next;
    } cases[] = {{5, 5, 10}, {30, 30, 35}, {65, 65, 0}, {1, 0, 5}, {33, 0, 35}, {64, 0, 65},
                 {99, 0, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(utlListSortedFind(list, c.key), c.find) << c.key;
        EXPECT_EQ(utlListSortedFindNext(list, c.key), c.next) << c.key;
    }
    utlListSortedFindNext(list, 99);
    EXPECT_EQ(utlListGetPrev(list), 65u) << "the cursor after the last item";
    EXPECT_EQ(utlListSortedRemove(list, 35), 35u);
    EXPECT_EQ(utlListSortedRemove(list, 35), 0u);
    EXPECT_EQ(utlListCountGet(list), 8u);
    Drain(list);
}

uint32_t TakeEvenResortOdd(uintptr_t item, uintptr_t argument)
{
    auto *calls = reinterpret_cast<int *>(argument);
    ++*calls;
    if (item == 7) {
        return UTL_LIST_FILTER_STOP;
    }
    return item % 2 == 0 ? UTL_LIST_FILTER_REMOVE : UTL_LIST_FILTER_RESORT;
}

TEST_F(UtlListTest, FilterRemovesStopsAndResorts)
{
    utlListT list = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    for (uintptr_t item : {3, 8, 1, 4, 7, 2, 9}) {
        utlListAddTail(list, item);
    }
    int calls = 0;
    utlListFilter(list, TakeEvenResortOdd, reinterpret_cast<uintptr_t>(&calls));
    EXPECT_EQ(calls, 5) << "stops at 7";
    EXPECT_EQ(Contents(list), (Items{1, 2, 3, 7, 9})) << "8 and 4 gone, 2 kept";
    EXPECT_EQ(utlListGetNext(list), 2u) << "the sort leaves the cursor on the first item";

    uintptr_t sum = 0;
    utlListTraverse(
        list,
        [](uintptr_t item, uintptr_t argument) -> uint32_t {
            *reinterpret_cast<uintptr_t *>(argument) += item;
            return 0;
        },
        reinterpret_cast<uintptr_t>(&sum));
    EXPECT_EQ(sum, 22u);
    Drain(list);
}

TEST_F(UtlListTest, SortNeverMovesPastEqualItems)
{
    Keyed a{2, 1}, b{1, 2}, c{2, 3}, d{1, 4}, e{0, 5};
    utlListT list = utlListCreate(UTL_LIST_FRONT, nullptr, KeyedOrder);
    for (Keyed *k : {&a, &b, &c, &d, &e}) {
        utlListAddTail(list, reinterpret_cast<uintptr_t>(k));
    }
    utlListSort(list);
    std::vector<int> serials;
    for (uintptr_t item : Contents(list)) {
        serials.push_back(reinterpret_cast<const Keyed *>(item)->serial);
    }
    EXPECT_EQ(serials, (std::vector<int>{5, 2, 4, 1, 3}));
    Drain(list);
}

TEST_F(UtlListTest, StateCountsAndDestroy)
{
    const uint32_t nodes = utlListNodesInUseGet();
    const uint32_t handles = utlListHandlesInUseGet();
    utlListT list = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    EXPECT_EQ(utlListStateGet(list), UTL_LIST_STATE_EMPTY);
    utlListAdd(list, 1);
    EXPECT_EQ(utlListStateGet(list), UTL_LIST_STATE_ITEMS);
    EXPECT_EQ(utlListNodesInUseGet(), nodes + 1);
    EXPECT_EQ(utlListHandlesInUseGet(), handles + 1);
    EXPECT_EQ(utlListDestroy(list), 1u) << "a list with items keeps them";
    EXPECT_EQ(utlListRemoveFirst(list), 1u);
    const uint32_t changes = list->changeCount;
    EXPECT_EQ(utlListDestroy(list), 0u);
    EXPECT_EQ(changes, 3u);
    EXPECT_EQ(utlListStateGet(list), UTL_LIST_STATE_INVALID);
    EXPECT_EQ(utlListNodesInUseGet(), nodes);
    EXPECT_EQ(utlListHandlesInUseGet(), handles);
}

} // namespace
