// The kit's sorted lists and identifier generators.
#include <gtest/gtest.h>

#include <vector>

#include "switchkit_sl.h"

namespace {

struct recordT {
    uint32_t key;
    uint32_t value;
};

uint32_t CompareKeys(const void *first, const void *second)
{
    uint32_t a = static_cast<const recordT *>(first)->key;
    uint32_t b = static_cast<const recordT *>(second)->key;
    return a == b ? 0 : a > b ? 1 : 2;
}

}  // namespace

TEST(SwitchKitDevSortedListTest, KeepsRecordsInCompareOrder)
{
    kitSlListT *list = slInit(CompareKeys, 16);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(slInit(nullptr, 16), nullptr);
    std::vector<recordT> records = {{30, 1}, {10, 2}, {20, 3}, {0xFFFFFFFF, 4}, {0, 5}};
    for (recordT &record : records)
        ASSERT_EQ(slAdd(list, &record, nullptr), GT_OK);
    recordT duplicate{20, 9};
    EXPECT_EQ(slAdd(list, &duplicate, nullptr), GT_ALREADY_EXIST);
    EXPECT_EQ(slCount(list), 5u);

    std::vector<uint32_t> walked;
    for (void *r = slGetFirst(list); r != nullptr; r = slGetNext(list, r))
        walked.push_back(static_cast<recordT *>(r)->key);
    EXPECT_EQ(walked, (std::vector<uint32_t>{0, 10, 20, 30, 0xFFFFFFFF}));

    recordT key{20, 0};
    ASSERT_NE(slFind(list, &key), nullptr);
    EXPECT_EQ(static_cast<recordT *>(slFind(list, &key))->value, 3u);
    recordT between{25, 0};
    EXPECT_EQ(slFind(list, &between), nullptr);
    EXPECT_EQ(static_cast<recordT *>(slGetNext(list, &between))->key, 30u);  // next after an absent key
    EXPECT_EQ(slDelete(list, &key), &records[2]);
    EXPECT_EQ(slDelete(list, &key), nullptr);
    EXPECT_EQ(slFind(list, &key), nullptr);

    static int released;
    released = 0;
    slDestroy(list, [](void *) { ++released; });
    EXPECT_EQ(released, 4);
}

TEST(SwitchKitDevIdGenTest, HandsOutTheLowestFreeIdentifier)
{
    kitIdGenT *generator = idGenCreate(1, 3);
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(idGenCreate(5, 4), nullptr);
    uint32_t id = 0;
    for (uint32_t expected : {1u, 2u, 3u}) {
        ASSERT_EQ(idGenAlloc(generator, &id), GT_OK);
        EXPECT_EQ(id, expected);
    }
    EXPECT_EQ(idGenAlloc(generator, &id), GT_NO_RESOURCE);
    EXPECT_EQ(idGenFree(generator, 2), GT_OK);
    EXPECT_EQ(idGenFree(generator, 2), GT_BAD_PARAM);
    EXPECT_EQ(idGenFree(generator, 4), GT_BAD_PARAM);
    ASSERT_EQ(idGenAlloc(generator, &id), GT_OK);
    EXPECT_EQ(id, 2u);
    idGenDestroy(generator);
}
