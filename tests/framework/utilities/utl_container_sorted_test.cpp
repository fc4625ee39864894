#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "utl_container.h"

namespace {

// Small numbers stand in for items under the default (pointer) compare.
void *Item(uintptr_t number)
{
    return reinterpret_cast<void *>(number);
}

uintptr_t Number(const void *item)
{
    return reinterpret_cast<uintptr_t>(item);
}

// A record of a handle table: the key word first.
struct Record {
    uint32_t handle;
    uint32_t serial;
};

std::vector<uintptr_t> Walk(utlContainerT *container, uint32_t direction)
{
    std::vector<uintptr_t> numbers;
    utlContainerIteratorT iterator{};
    UtlContainerSortedIteratorCreate(&iterator, container, direction);
    while (void *item = UtlContainerSortedIteratorNext(&iterator))
        numbers.push_back(Number(item));
    EXPECT_EQ(iterator.state, UTL_ITERATOR_FINISHED);
    return numbers;
}

class UtlSorted : public testing::Test {
protected:
    void SetUp() override { container_ = UtlContainerSortedCreate(nullptr); }
    void TearDown() override
    {
        while (UtlContainerSortedRemoveFirst(container_) != nullptr) {
        }
        UtlContainerSortedDestroy(container_);
    }
    void Add(std::initializer_list<uintptr_t> numbers)
    {
        for (uintptr_t number : numbers)
            ASSERT_EQ(UtlContainerSortedAdd(container_, Item(number)), UTL_CONTAINER_STATUS_OK);
    }
    utlContainerT *container_ = nullptr;
};

}  // namespace

TEST_F(UtlSorted, AddsInOrderAndIteratesBothWays)
{
    EXPECT_EQ(UtlContainerKindGet(container_), UTL_CONTAINER_KIND);
    Add({3, 1, 2});
    EXPECT_EQ(UtlContainerSortedCount(container_), 3u);
    EXPECT_EQ(Walk(container_, UTL_ITERATOR_FORWARD), (std::vector<uintptr_t>{1, 2, 3}));
    EXPECT_EQ(Walk(container_, UTL_ITERATOR_BACKWARD), (std::vector<uintptr_t>{3, 2, 1}));
    EXPECT_EQ(UtlContainerBusyGet(container_), 0u);
    EXPECT_EQ(Number(UtlContainerSortedGetFirst(container_)), 1u);
    EXPECT_EQ(Number(UtlContainerSortedGetLast(container_)), 3u);
}

TEST(UtlSortedRecords, NewestOfEqualItemsComesFirst)
{
    utlContainerT *container = UtlContainerSortedCreate(UtlCompareFirstWord);
    Record older{5, 1}, newer{5, 2}, smaller{4, 3}, larger{6, 4};
    for (Record *record : {&larger, &older, &smaller, &newer})
        ASSERT_EQ(UtlContainerSortedAdd(container, record), UTL_CONTAINER_STATUS_OK);

    const uint32_t key = 5;
    EXPECT_EQ(UtlContainerSortedGetByKey(container, &key, UtlMatchFirstWord), &newer);
    // Without a match callback the container's compare is used, key = an item.
    const Record probe{5, 0};
    EXPECT_EQ(UtlContainerSortedGetByKey(container, &probe, nullptr), &newer);
    const uint32_t absent = 7;
    EXPECT_EQ(UtlContainerSortedGetByKey(container, &absent, UtlMatchFirstWord), nullptr);

    EXPECT_EQ(UtlContainerSortedRemoveByKey(container, &key, UtlMatchFirstWord), &newer);
    EXPECT_EQ(UtlContainerSortedRemoveByKey(container, &key, UtlMatchFirstWord), &older);
    EXPECT_EQ(UtlContainerSortedRemoveByKey(container, &key, UtlMatchFirstWord), nullptr);
    EXPECT_EQ(UtlContainerSortedRemoveFirst(container), &smaller);
    EXPECT_EQ(UtlContainerSortedRemoveLast(container), &larger);
    UtlContainerSortedDestroy(container);
}

// Random keys with repeats: the order is by key, newest first among equals.
TEST(UtlSortedRecords, OrderMatchesAStableReference)
{
    std::mt19937 random(12345);
    std::vector<Record> records(500);
    utlContainerT *container = UtlContainerSortedCreate(UtlCompareFirstWord);
    std::vector<const Record *> expected;
    for (uint32_t serial = 0; serial < records.size(); ++serial) {
        records[serial] = Record{static_cast<uint32_t>(random() % 50) * 0x1000001u, serial};
        ASSERT_EQ(UtlContainerSortedAdd(container, &records[serial]), UTL_CONTAINER_STATUS_OK);
        expected.push_back(&records[serial]);
    }
    std::stable_sort(expected.begin(), expected.end(), [](const Record *a, const Record *b) {
        return a->handle != b->handle ? a->handle < b->handle : a->serial > b->serial;
    });
    utlContainerIteratorT iterator{};
    UtlContainerSortedIteratorCreate(&iterator, container, UTL_ITERATOR_FORWARD);
    for (const Record *record : expected)
        ASSERT_EQ(UtlContainerSortedIteratorNext(&iterator), record);
    EXPECT_EQ(UtlContainerSortedIteratorNext(&iterator), nullptr);
    UtlContainerSortedDestroy(container);  // frees the nodes still held
}

TEST_F(UtlSorted, BusyWhileAnIteratorIsOpen)
{
    Add({10, 20});
    utlContainerIteratorT iterator{};
    UtlContainerSortedIteratorCreate(&iterator, container_, UTL_ITERATOR_FORWARD);
    EXPECT_EQ(UtlContainerBusyGet(container_), 1u);
    EXPECT_EQ(UtlContainerSortedAdd(container_, Item(15)), UTL_CONTAINER_STATUS_BUSY);
    EXPECT_EQ(UtlContainerSortedRemoveByKey(container_, Item(10), nullptr), nullptr);
    EXPECT_EQ(UtlContainerSortedRemoveFirst(container_), nullptr);
    EXPECT_EQ(UtlContainerSortedRemoveLast(container_), nullptr);
    // Look-ups still work.
    EXPECT_EQ(UtlContainerSortedGetByKey(container_, Item(20), nullptr), Item(20));
    EXPECT_EQ(UtlContainerSortedCount(container_), 2u);

    EXPECT_EQ(UtlContainerSortedIteratorNext(&iterator), Item(10));
    EXPECT_EQ(UtlContainerSortedIteratorNext(&iterator), Item(20));
    EXPECT_EQ(UtlContainerBusyGet(container_), 1u);
    EXPECT_EQ(UtlContainerSortedIteratorNext(&iterator), nullptr);
    EXPECT_EQ(iterator.state, UTL_ITERATOR_FINISHED);
    EXPECT_EQ(UtlContainerBusyGet(container_), 0u);

    EXPECT_EQ(UtlContainerSortedAdd(container_, Item(15)), UTL_CONTAINER_STATUS_OK);
    EXPECT_EQ(UtlContainerSortedRemoveByKey(container_, Item(10), nullptr), Item(10));
}

TEST_F(UtlSorted, ReleaseOnlyCountsForAnOpenIterator)
{
    Add({1});
    utlContainerIteratorT finished{}, open{};
    UtlContainerSortedIteratorCreate(&finished, container_, UTL_ITERATOR_FORWARD);
    UtlContainerSortedIteratorCreate(&open, container_, UTL_ITERATOR_BACKWARD);
    EXPECT_EQ(UtlContainerBusyGet(container_), 2u);
    EXPECT_EQ(UtlContainerSortedIteratorNext(&finished), Item(1));
    EXPECT_EQ(UtlContainerSortedIteratorNext(&finished), nullptr);
    EXPECT_EQ(UtlContainerBusyGet(container_), 1u);

    UtlContainerSortedIteratorRelease(&finished);
    EXPECT_EQ(UtlContainerBusyGet(container_), 1u);
    EXPECT_EQ(finished.state, UTL_ITERATOR_FINISHED);

    UtlContainerSortedIteratorRelease(&open);
    EXPECT_EQ(open.state, UTL_ITERATOR_RELEASED);
    EXPECT_EQ(UtlContainerBusyGet(container_), 0u);
    UtlContainerSortedIteratorRelease(&open);
    EXPECT_EQ(UtlContainerBusyGet(container_), 0u);
    // Nothing works through an iterator that is not open.
    EXPECT_EQ(UtlContainerSortedIteratorNext(&open), nullptr);
    EXPECT_EQ(UtlContainerSortedIteratorRemoveNext(&open), nullptr);
    EXPECT_EQ(UtlContainerSortedIteratorRemoveCurrent(&open), nullptr);
    EXPECT_EQ(UtlContainerSortedCount(container_), 1u);
}

TEST_F(UtlSorted, EmptyContainerFinishesAnIteratorAtOnce)
{
    utlContainerIteratorT iterator{};
    UtlContainerSortedIteratorCreate(&iterator, container_, UTL_ITERATOR_FORWARD);
    EXPECT_EQ(UtlContainerSortedIteratorNext(&iterator), nullptr);
    EXPECT_EQ(iterator.state, UTL_ITERATOR_FINISHED);
    EXPECT_EQ(UtlContainerBusyGet(container_), 0u);
    UtlContainerSortedIteratorCreate(&iterator, container_, UTL_ITERATOR_FORWARD);
    EXPECT_EQ(UtlContainerSortedIteratorRemoveCurrent(&iterator), nullptr);
    EXPECT_EQ(UtlContainerBusyGet(container_), 0u);
}

TEST_F(UtlSorted, GetNextByKey)
{
    Add({30, 10, 20});
    struct {
        uintptr_t key;
        uintptr_t next;
    } const cases[] = {{5, 10}, {10, 20}, {15, 20}, {20, 30}, {25, 30}, {30, 0}, {35, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(Number(UtlContainerSortedGetNextByKey(container_, Item(c.key), nullptr)), c.next)
            << c.key;
}

TEST_F(UtlSorted, RemovingTheOnlyItemEmptiesTheContainer)
{
    Add({7});
    EXPECT_EQ(UtlContainerSortedRemoveByKey(container_, Item(7), nullptr), Item(7));
    EXPECT_EQ(UtlContainerSortedCount(container_), 0u);
    EXPECT_EQ(UtlContainerSortedGetFirst(container_), nullptr);
    EXPECT_EQ(UtlContainerSortedGetLast(container_), nullptr);
    EXPECT_EQ(UtlContainerSortedRemoveFirst(container_), nullptr);
    EXPECT_EQ(UtlContainerSortedRemoveLast(container_), nullptr);
    Add({8});
    EXPECT_EQ(Walk(container_, UTL_ITERATOR_FORWARD), (std::vector<uintptr_t>{8}));
}

TEST_F(UtlSorted, RemoveCurrentDuringIteration)
{
    Add({1, 2, 3, 4, 5});
    utlContainerIteratorT iterator{};
    UtlContainerSortedIteratorCreate(&iterator, container_, UTL_ITERATOR_FORWARD);
    std::vector<uintptr_t> seen;
    while (void *item = UtlContainerSortedIteratorNext(&iterator)) {
        seen.push_back(Number(item));
        if (Number(item) % 2 == 1) {
            EXPECT_EQ(UtlContainerSortedIteratorRemoveCurrent(&iterator), item);
        }
    }
    // Removing the tail as the current item ends the walk; it does not start
    // again from the head.
    EXPECT_EQ(seen, (std::vector<uintptr_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(UtlContainerBusyGet(container_), 0u);
    EXPECT_EQ(Walk(container_, UTL_ITERATOR_FORWARD), (std::vector<uintptr_t>{2, 4}));
    EXPECT_EQ(Walk(container_, UTL_ITERATOR_BACKWARD), (std::vector<uintptr_t>{4, 2}));
}

TEST_F(UtlSorted, RemoveCurrentTwiceRemovesOnce)
{
    Add({1, 2});
    utlContainerIteratorT iterator{};
    UtlContainerSortedIteratorCreate(&iterator, container_, UTL_ITERATOR_BACKWARD);
    EXPECT_EQ(UtlContainerSortedIteratorRemoveCurrent(&iterator), nullptr);  // nothing returned yet
    EXPECT_EQ(UtlContainerSortedIteratorNext(&iterator), Item(2));
    EXPECT_EQ(UtlContainerSortedIteratorRemoveCurrent(&iterator), Item(2));
    EXPECT_EQ(UtlContainerSortedIteratorRemoveCurrent(&iterator), nullptr);
    EXPECT_EQ(UtlContainerSortedIteratorNext(&iterator), Item(1));
    EXPECT_EQ(UtlContainerSortedIteratorNext(&iterator), nullptr);
    EXPECT_EQ(UtlContainerSortedCount(container_), 1u);
}

TEST_F(UtlSorted, RemoveNextWalksAndFinishesAtTheEnd)
{
    Add({1, 2, 3});
    utlContainerIteratorT iterator{};
    UtlContainerSortedIteratorCreate(&iterator, container_, UTL_ITERATOR_FORWARD);
    EXPECT_EQ(UtlContainerSortedIteratorNext(&iterator), Item(1));
    EXPECT_EQ(UtlContainerSortedIteratorRemoveNext(&iterator), Item(2));
    EXPECT_EQ(iterator.state, UTL_ITERATOR_OPEN);
    // 3 is the last node: the iterator finishes as it is removed.
    EXPECT_EQ(UtlContainerSortedIteratorRemoveNext(&iterator), Item(3));
    EXPECT_EQ(iterator.state, UTL_ITERATOR_FINISHED);
    EXPECT_EQ(UtlContainerBusyGet(container_), 0u);
    EXPECT_EQ(UtlContainerSortedIteratorRemoveNext(&iterator), nullptr);
    EXPECT_EQ(Walk(container_, UTL_ITERATOR_FORWARD), (std::vector<uintptr_t>{1}));

    // Removing everything through the iterator empties the container.
    Add({5, 6});
    UtlContainerSortedIteratorCreate(&iterator, container_, UTL_ITERATOR_BACKWARD);
    std::vector<uintptr_t> removed;
    while (void *item = UtlContainerSortedIteratorRemoveNext(&iterator))
        removed.push_back(Number(item));
    EXPECT_EQ(removed, (std::vector<uintptr_t>{6, 5, 1}));
    EXPECT_EQ(UtlContainerSortedCount(container_), 0u);
    EXPECT_EQ(UtlContainerBusyGet(container_), 0u);
}

TEST(UtlCompareFirstWord, OrderAndMatch)
{
    const Record low{1, 0}, high{0xFFFFFFFF, 0}, same{1, 9};
    EXPECT_EQ(UtlCompareFirstWord(&low, &high), UTL_COMPARE_LESS);
    EXPECT_EQ(UtlCompareFirstWord(&high, &low), UTL_COMPARE_GREATER);
    EXPECT_EQ(UtlCompareFirstWord(&low, &same), UTL_COMPARE_EQUAL);
    const uint32_t key = 0xFFFFFFFF;
    EXPECT_EQ(UtlMatchFirstWord(&high, &key), UTL_COMPARE_EQUAL);
    EXPECT_EQ(UtlMatchFirstWord(&low, &key), UTL_COMPARE_NO_MATCH);
}

// Items that come and go, as a handle table's do: nodes let go are taken
// again by later additions (and past the number kept, freed), and the order,
// the look-ups and the count stay those of a reference.
TEST(UtlSortedRecords, ChurnKeepsOrderAndLookUps)
{
    std::mt19937 random(777);
    std::vector<Record> records(64);
    for (uint32_t serial = 0; serial < records.size(); ++serial)
        records[serial] = Record{serial * 3 + 1, serial};
    utlContainerT *container = UtlContainerSortedCreate(UtlCompareFirstWord);
    std::vector<bool> held(records.size(), false);
    for (int step = 0; step < 4000; ++step) {
        Record &record = records[random() % records.size()];
        const size_t index = &record - records.data();
        if (held[index]) {
            ASSERT_EQ(UtlContainerSortedRemoveByKey(container, &record.handle, UtlMatchFirstWord),
                      &record);
        } else {
            ASSERT_EQ(UtlContainerSortedAdd(container, &record), UTL_CONTAINER_STATUS_OK);
        }
        held[index] = !held[index];
        if (step % 250 != 0)
            continue;
        std::vector<const Record *> expected;
        for (size_t i = 0; i < records.size(); ++i)
            if (held[i])
                expected.push_back(&records[i]);
        ASSERT_EQ(UtlContainerSortedCount(container), expected.size());
        utlContainerIteratorT iterator{};
        UtlContainerSortedIteratorCreate(&iterator, container, UTL_ITERATOR_FORWARD);
        for (const Record *each : expected)
            ASSERT_EQ(UtlContainerSortedIteratorNext(&iterator), each);
        EXPECT_EQ(UtlContainerSortedIteratorNext(&iterator), nullptr);
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(UtlContainerSortedGetByKey(container, &records[i].handle, UtlMatchFirstWord),
                      held[i] ? &records[i] : nullptr);
    }
    UtlContainerSortedDestroy(container);
}
