// The sorted container against a plain model of its ordered list: random
// adds with many equal keys, look-ups and removals by each kind of callback,
// and walks that remove entries as they go, with the whole order checked
// both ways after every step. Enough items and removals to rotate the
// container's tree in every way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "utl_container.h"

namespace {

struct Record {
    uint32_t handle;  // the key word
    uint32_t serial;
};

// Matches on the serial: a callback that does not follow the order.
uint32_t MatchSerial(const void *item, const void *key)
{
    return static_cast<const Record *>(item)->serial == *static_cast<const uint32_t *>(key)
               ? UTL_COMPARE_EQUAL
               : UTL_COMPARE_NO_MATCH;
}

// The container as a vector, kept by the rules the container promises.
class Model {
public:
    void Add(Record *record)
    {
        auto at = std::find_if(items_.begin(), items_.end(), [&](const Record *item) {
            return UtlCompareFirstWord(item, record) != UTL_COMPARE_LESS;
        });
        items_.insert(at, record);
    }
    // The first item from the head on which the callback is equal.
    Record *Find(const void *key, utlCompareFuncT callback) const
    {
        for (Record *item : items_)
            if (callback(item, key) == UTL_COMPARE_EQUAL)
                return item;
        return nullptr;
    }
    Record *Next(const void *key, utlCompareFuncT callback) const
    {
        for (size_t index = 0; index < items_.size(); ++index) {
            const uint32_t result = callback(items_[index], key);
            if (result == UTL_COMPARE_GREATER)
                return items_[index];
            if (result == UTL_COMPARE_EQUAL)
                return index + 1 < items_.size() ? items_[index + 1] : nullptr;
        }
        return nullptr;
    }
    void Erase(const Record *record) { items_.erase(std::find(items_.begin(), items_.end(), record)); }
    const std::vector<Record *> &Items() const { return items_; }

private:
    std::vector<Record *> items_;
};

std::vector<Record *> Walk(utlContainerT *container, uint32_t direction)
{
    std::vector<Record *> items;
    utlContainerIteratorT iterator{};
    UtlContainerSortedIteratorCreate(&iterator, container, direction);
    while (void *item = UtlContainerSortedIteratorNext(&iterator))
        items.push_back(static_cast<Record *>(item));
    return items;
}

class UtlSortedTree : public testing::Test {
protected:
    void TearDown() override { UtlContainerSortedDestroy(container_); }

    Record *NewRecord(uint32_t key)
    {
        records_.push_back(Record{key, serial_++});
        return &records_.back();
    }

    void ExpectSameOrder()
    {
        const std::vector<Record *> &expected = model_.Items();
        ASSERT_EQ(UtlContainerSortedCount(container_), expected.size());
        ASSERT_EQ(Walk(container_, UTL_ITERATOR_FORWARD), expected);
        ASSERT_EQ(Walk(container_, UTL_ITERATOR_BACKWARD),
                  std::vector<Record *>(expected.rbegin(), expected.rend()));
        ASSERT_EQ(UtlContainerSortedGetFirst(container_), expected.empty() ? nullptr : expected.front());
        ASSERT_EQ(UtlContainerSortedGetLast(container_), expected.empty() ? nullptr : expected.back());
        ASSERT_EQ(UtlContainerBusyGet(container_), 0u);
    }

    // A walk that removes, through the iterator, the current item when its
    // serial is a multiple of 3 and the next one when it is 1 more.
    void WalkRemoving(uint32_t direction)
    {
        utlContainerIteratorT iterator{};
        UtlContainerSortedIteratorCreate(&iterator, container_, direction);
        std::vector<Record *> seen;
        while (auto *item = static_cast<Record *>(UtlContainerSortedIteratorNext(&iterator))) {
            seen.push_back(item);
            if (item->serial % 3 == 0) {
                ASSERT_EQ(UtlContainerSortedIteratorRemoveCurrent(&iterator), item);
                model_.Erase(item);
            } else if (item->serial % 3 == 1) {
                auto *next = static_cast<Record *>(UtlContainerSortedIteratorRemoveNext(&iterator));
                if (next == nullptr)
                    break;
                model_.Erase(next);
                if (iterator.state != UTL_ITERATOR_OPEN)
                    break;
            }
        }
        if (iterator.state == UTL_ITERATOR_OPEN)
            UtlContainerSortedIteratorRelease(&iterator);
        ASSERT_FALSE(seen.empty());
    }

    utlContainerT *container_ = UtlContainerSortedCreate(UtlCompareFirstWord);
    Model model_;
    std::deque<Record> records_;  // addresses stay put as it grows
    uint32_t serial_ = 0;
};

}  // namespace

TEST_F(UtlSortedTree, RandomOperationsKeepTheListOrder)
{
    std::mt19937 random(20261219);
    constexpr uint32_t keys = 40;
    for (int step = 0; step < 4000; ++step) {
        const uint32_t key = static_cast<uint32_t>(random() % keys);
        const Record probe{key, 0};
        switch (random() % 8) {
        case 0:
        case 1:
        case 2: {
            Record *record = NewRecord(key);
            ASSERT_EQ(UtlContainerSortedAdd(container_, record), UTL_CONTAINER_STATUS_OK);
            model_.Add(record);
            break;
        }
        case 3: {
            Record *expected = model_.Find(&key, UtlMatchFirstWord);
            ASSERT_EQ(UtlContainerSortedRemoveByKey(container_, &key, UtlMatchFirstWord), expected);
            if (expected != nullptr)
                model_.Erase(expected);
            break;
        }
        case 4: {
            // The container's compare, with an item as key.
            Record *expected = model_.Find(&probe, UtlCompareFirstWord);
            ASSERT_EQ(UtlContainerSortedRemoveByKey(container_, &probe, nullptr), expected);
            if (expected != nullptr)
                model_.Erase(expected);
            break;
        }
        case 5: {
            // A callback outside the order: a serial that may be long gone.
            const uint32_t serial = serial_ == 0 ? 0 : static_cast<uint32_t>(random() % serial_);
            Record *expected = model_.Find(&serial, MatchSerial);
            ASSERT_EQ(UtlContainerSortedGetByKey(container_, &serial, MatchSerial), expected);
            if (expected != nullptr && random() % 2 == 0) {
                ASSERT_EQ(UtlContainerSortedRemoveByKey(container_, &serial, MatchSerial), expected);
                model_.Erase(expected);
            }
            break;
        }
        case 6:
            if (random() % 2 == 0) {
                Record *first = model_.Items().empty() ? nullptr : model_.Items().front();
                ASSERT_EQ(UtlContainerSortedRemoveFirst(container_), first);
                if (first != nullptr)
                    model_.Erase(first);
            } else {
                Record *last = model_.Items().empty() ? nullptr : model_.Items().back();
                ASSERT_EQ(UtlContainerSortedRemoveLast(container_), last);
                if (last != nullptr)
                    model_.Erase(last);
            }
            break;
        default:
            if (!model_.Items().empty() && random() % 10 == 0)
                WalkRemoving(random() % 2 == 0 ? UTL_ITERATOR_FORWARD : UTL_ITERATOR_BACKWARD);
            break;
        }
        // Every look-up answers as the walk from the head would.
        ASSERT_EQ(UtlContainerSortedGetByKey(container_, &key, UtlMatchFirstWord),
                  model_.Find(&key, UtlMatchFirstWord));
        ASSERT_EQ(UtlContainerSortedGetByKey(container_, &probe, nullptr),
                  model_.Find(&probe, UtlCompareFirstWord));
        ASSERT_EQ(UtlContainerSortedGetNextByKey(container_, &probe, nullptr),
                  model_.Next(&probe, UtlCompareFirstWord));
        ASSERT_EQ(UtlContainerSortedGetNextByKey(container_, &key, UtlMatchFirstWord),
                  model_.Next(&key, UtlMatchFirstWord));
        ExpectSameOrder();
    }
}

// Ascending and descending runs build the tree from one side; emptying it
// from the middle outwards removes nodes with two children throughout.
TEST_F(UtlSortedTree, SortedRunsAndRemovalsFromTheMiddle)
{
    for (uint32_t key = 0; key < 300; ++key) {
        for (Record *record : {NewRecord(key), NewRecord(1000 - key)}) {
            ASSERT_EQ(UtlContainerSortedAdd(container_, record), UTL_CONTAINER_STATUS_OK);
            model_.Add(record);
        }
    }
    ExpectSameOrder();
    while (!model_.Items().empty()) {
        Record *middle = model_.Items()[model_.Items().size() / 2];
        const uint32_t key = middle->handle;
        Record *expected = model_.Find(&key, UtlMatchFirstWord);
        ASSERT_EQ(UtlContainerSortedRemoveByKey(container_, &key, UtlMatchFirstWord), expected);
        model_.Erase(expected);
        ExpectSameOrder();
    }
    // Emptied, it takes items again.
    Record *record = NewRecord(5);
    ASSERT_EQ(UtlContainerSortedAdd(container_, record), UTL_CONTAINER_STATUS_OK);
    model_.Add(record);
    ExpectSameOrder();
}
