#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utlhash.h"
#include "utllisttestsetup.h"
#include "utlprint.h"

namespace {

// Items are records with a key and a rank; equal keys order by rank.
struct Record {
    uint32_t key;
    int32_t rank;
};

uintptr_t Word(Record *record)
{
    return reinterpret_cast<uintptr_t>(record);
}

const Record *Rec(uintptr_t item)
{
    return reinterpret_cast<const Record *>(item);
}

uint32_t KeyOf(uintptr_t item)
{
    return Rec(item)->key;
}

int32_t ByRank(uintptr_t entryItem, uintptr_t other)
{
    const int32_t a = Rec(entryItem)->rank;
    const int32_t b = Rec(other)->rank;
    return a < b ? -1 : (a == b ? 0 : 1);
}

class UtlHashTest : public ::testing::Test {
protected:
    void SetUp() override { ContainerModulesSetUp(); }
};

std::vector<uintptr_t> Items(utlHashT *table)
{
    std::vector<uintptr_t> items;
    utlHashTraverse(
        table,
        [](uintptr_t item, uintptr_t argument) {
            reinterpret_cast<std::vector<uintptr_t> *>(argument)->push_back(item);
        },
        reinterpret_cast<uintptr_t>(&items));
    return items;
}

TEST_F(UtlHashTest, CreateRoundsBucketsToWholePages)
{
    struct {
        uint32_t requested;
        uint32_t buckets;
    } cases[] = {{0, 31}, {30, 31}, {31, 62}, {60, 62}, {256, 279}, {1000, 1023}};
    for (const auto &c : cases) {
        utlHashT *table = utlHashCreate(c.requested, 0, KeyOf, ByRank, nullptr);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->magic, UTL_HASH_MAGIC);
        EXPECT_EQ(table->flags, 1u);
        EXPECT_EQ(table->bucketCount, c.buckets) << c.requested;
        uint32_t pages = 0;
        for (utlHashPageT *page = table->firstPage; page != nullptr; page = page->next) {
            pages++;
        }
        EXPECT_EQ(pages, c.buckets / 31) << c.requested;
        EXPECT_EQ(utlHashDestroy(table), 0u);
    }
    EXPECT_EQ(utlHashCreate(0xFFFFFFFF, 0, KeyOf, ByRank, nullptr), nullptr)
        << "more pages than the pool holds";
}

TEST_F(UtlHashTest, ChainsOrderByKeyThenCompare)
{
    utlHashT *table = utlHashCreate(0, 0, KeyOf, ByRank, nullptr);
    Record low{7, 1}, high{7, 2}, equal{7, 1}, other{7 + 31, 0}, small{7 - 7, 0};
    EXPECT_EQ(utlHashAdd(table, Word(&high)), 1u);
    EXPECT_EQ(utlHashAdd(table, Word(&other)), 1u);
    EXPECT_EQ(utlHashAdd(table, Word(&low)), 1u);
    EXPECT_EQ(utlHashAdd(table, Word(&small)), 1u);
    EXPECT_EQ(table->collisions, 1u);
    EXPECT_EQ(utlHashAdd(table, Word(&equal)), 0u);
    EXPECT_EQ(table->collisions, 1u);
    EXPECT_EQ(utlHashCountGet(table), 4u);

    // Bucket 0 holds key 0; bucket 7 holds keys 7, 7, 38 in that order.
    EXPECT_EQ(Items(table), (std::vector<uintptr_t>{Word(&small), Word(&low), Word(&high),
                                                     Word(&other)}));
    const utlHashEntryT *first = *utlHashBucketGet(7, table->bucketCount, table->firstPage);
    EXPECT_EQ(first->prev, nullptr);
    EXPECT_EQ(first->next->next->key, 38u);

    EXPECT_EQ(utlHashFind(table, Word(&equal)), Word(&low));
    EXPECT_EQ(utlHashDelete(table, Word(&equal)), 1u);
    EXPECT_EQ(utlHashFind(table, Word(&equal)), 0u);
    EXPECT_EQ(utlHashDelete(table, Word(&low)), 0u);
    EXPECT_EQ(utlHashFind(table, Word(&high)), Word(&high));
    EXPECT_EQ(utlHashCountGet(table), 3u);
    EXPECT_EQ(utlHashDestroy(table), 0u);
    EXPECT_EQ(low.rank, 1) << "items untouched";
}

// Accepts the rank given as argument; 1 on a rank of 99 ends the search.
int32_t RankIs(uintptr_t entryItem, uintptr_t rank)
{
    if (Rec(entryItem)->rank == 99) {
        return 1;
    }
    return Rec(entryItem)->rank == static_cast<int32_t>(rank) ? 0 : 2;
}

TEST_F(UtlHashTest, FindFunctionOneEndsTheSearch)
{
    utlHashT *table = utlHashCreate(62, 0, KeyOf, ByRank, RankIs);
    Record stop{5, 99}, later{5, 100}, lone{9, 3};
    utlHashAdd(table, Word(&stop));
    utlHashAdd(table, Word(&later));
    utlHashAdd(table, Word(&lone));
    EXPECT_EQ(utlHashFindByKey(table, 9, 3), Word(&lone));
    EXPECT_EQ(utlHashFindByKey(table, 5, 100), 0u) << "stopped at the first entry";
    EXPECT_EQ(utlHashKeyFind(table, 5, ByRank, Word(&later)), Word(&later));
    EXPECT_EQ(utlHashDeleteByKey(table, 5, 100), 0u);
    EXPECT_EQ(utlHashDeleteWithFunc(table, ByRank, Word(&later)), 1u);
    EXPECT_EQ(utlHashKeyDelete(table, 5, ByRank, Word(&stop)), 1u);
    EXPECT_EQ(utlHashCountGet(table), 1u);
    utlHashDestroy(table);
}

TEST_F(UtlHashTest, TraversePartStopsBetweenBuckets)
{
    utlHashT *table = utlHashCreate(0, 0, KeyOf, ByRank, nullptr);
    Record a{2, 1}, b{2, 2}, c{2 + 31, 3}, d{5, 4}, e{30, 5};
    for (Record *r : {&a, &b, &c, &d, &e}) {
        utlHashAdd(table, Word(r));
    }
    int calls = 0;
    auto count = [](uintptr_t, uintptr_t argument) { ++*reinterpret_cast<int *>(argument); };
    uint32_t bucket = 0;
    EXPECT_EQ(utlHashTraversePart(table, count, reinterpret_cast<uintptr_t>(&calls), &bucket, 1),
              3u);
    EXPECT_EQ(bucket, 3u);
    EXPECT_EQ(utlHashTraversePart(table, count, reinterpret_cast<uintptr_t>(&calls), &bucket, 1),
              1u);
    EXPECT_EQ(bucket, 6u);
    EXPECT_EQ(utlHashTraversePart(table, count, reinterpret_cast<uintptr_t>(&calls), &bucket, 9),
              1u);
    EXPECT_EQ(bucket, 0u) << "the last bucket done";
    EXPECT_EQ(calls, 5);
    utlHashDestroy(table);
}

TEST_F(UtlHashTest, DumpListsBucketsAndEntries)
{
    utlHashT *table = utlHashCreate(0, 0, KeyOf, ByRank, nullptr);
    Record a{1, 1}, b{1, 2}, c{1, 3}, d{2, 0};
    for (Record *r : {&a, &b, &c, &d}) {
        utlHashAdd(table, Word(r));
    }
    const utlPrintHandleT handle = 0x1234;
    utlPrintCaptureTake(handle);
    EXPECT_EQ(utlHashDump(table, handle), 4u);
    const std::string text = utlPrintCaptureTake(handle);

    EXPECT_EQ(text.rfind("\t\t*** Hash Debug ***\r\n\tDescritor info:\r\n\tTableSize:31\t\tType:0\r\n"
                         "\tColisions:2\t\tNum Items:4\r\n\tCompareFn:",
                         0),
              0u);
    EXPECT_NE(text.find("\tFindFn:00000000\r\nBucket Listings:\r\nBucket 0: \t**No Enties**\r\n"
                        "Bucket 1: \t0x"),
              std::string::npos);
    // Entries 0, 1, 2 in bucket 1 and entry 3 in bucket 2: a line break after each
    // even-numbered entry, a tab when the bucket goes on, and one after an odd last entry.
    const size_t bucket1 = text.find("Bucket 1: ");
    const size_t bucket2 = text.find("Bucket 2: ");
    const std::string one = text.substr(bucket1, bucket2 - bucket1);
    const std::string two = text.substr(bucket2, text.find("Bucket 3: ") - bucket2);
    EXPECT_EQ(one.size(), std::string("Bucket 1: ").size() + 3 * std::string("\t0x12345678 ind:1").size() +
                              std::string("\r\n\t").size() + std::string("\r\n").size());
    EXPECT_NE(one.find(" ind:1\r\n\t\t0x"), std::string::npos);
    EXPECT_EQ(one.substr(one.size() - 8), " ind:1\r\n");
    EXPECT_EQ(two.substr(two.size() - 8), " ind:2\r\n");
    EXPECT_NE(text.find("Bucket 30: \t**No Enties**\r\n"), std::string::npos);
    utlHashDestroy(table);
}

TEST_F(UtlHashTest, StringSum)
{
    EXPECT_EQ(utlHashStringSum(""), 0u);
    EXPECT_EQ(utlHashStringSum("AB"), 131u);
    EXPECT_EQ(utlHashStringSum("\xff"), 255u) << "bytes are unsigned";
}

} // namespace
