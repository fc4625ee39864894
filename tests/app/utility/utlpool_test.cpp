#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mono.h"
#include "utlpool.h"
#include "utlpool_fixture.h"

class UtlPoolTest : public testing::Test {
protected:
    void SetUp() override
    {
        MiscPoolReady();
        utlPoolInit(&pool_);
    }
    utlPoolT pool_{};
};

TEST_F(UtlPoolTest, ASizeAboveTheCarvedAreaOnAnEmptyPoolGivesNone)
{
    const uint32_t before = monoAppBufferFreeCountGet();
    EXPECT_EQ(utlPoolAlloc(&pool_, UTL_POOL_CARVE_SIZE + 1), nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    EXPECT_NE(utlPoolAlloc(&pool_, UTL_POOL_CARVE_SIZE), nullptr);
}

TEST_F(UtlPoolTest, ItemsAreCarvedFromOneBufferUntilItIsUsedUp)
{
    constexpr uint32_t size = 64;
    constexpr uint32_t perBuffer = UTL_POOL_CARVE_SIZE / size;
    const uint32_t before = monoAppBufferFreeCountGet();
    std::vector<uint8_t *> items;
    for (uint32_t i = 0; i < perBuffer; ++i)
        items.push_back(static_cast<uint8_t *>(utlPoolAlloc(&pool_, size)));
    EXPECT_EQ(monoAppBufferFreeCountGet(), before - 1);
    // In address order, from 20 bytes into the buffer's user area moved up
    // to the links' alignment, every item aligned for them.
    auto *user = static_cast<uint8_t *>(monoAppBufferOf(items[0]));
    EXPECT_GE(items[0], user + UTL_POOL_CARVE_OFFSET);
    EXPECT_LT(items[0], user + UTL_POOL_CARVE_OFFSET + alignof(utlLinkT));
    for (uint32_t i = 1; i < perBuffer; ++i)
        EXPECT_EQ(items[i], items[0] + i * size);
    for (uint8_t *item : items)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(item) % alignof(utlLinkT), 0u);
    utlPoolAlloc(&pool_, size);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before - 2);
    // The newest item is at the head of the in-use list.
    EXPECT_EQ(pool_.inUse->next, reinterpret_cast<utlLinkT *>(items.back()));
}

TEST_F(UtlPoolTest, FreedItemsAreReusedAndNeverGoBackToThePool)
{
    void *a = utlPoolAlloc(&pool_, 40);
    void *b = utlPoolAlloc(&pool_, 40);
    const uint32_t before = monoAppBufferFreeCountGet();
    utlPoolFree(&pool_, a);
    EXPECT_EQ(pool_.inUse, static_cast<utlLinkT *>(b));
    EXPECT_EQ(pool_.inUse->previous, nullptr);
    EXPECT_EQ(pool_.inUse->next, nullptr);
    utlPoolFree(&pool_, b);
    EXPECT_EQ(pool_.inUse, nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    EXPECT_EQ(utlPoolAlloc(&pool_, 40), b);
    EXPECT_EQ(utlPoolAlloc(&pool_, 40), a);
    // Larger than the pool's items: refused, even with free items.
    utlPoolFree(&pool_, a);
    EXPECT_EQ(utlPoolAlloc(&pool_, 41 + sizeof(uintptr_t)), nullptr);
}

TEST(UtlLink, DoublyLinkedInsertAndRemove)
{
    utlLinkT n[3]{};
    utlLinkT *head = nullptr;
    utlLinkInsertAfter(&head, nullptr, &n[0]);
    utlLinkInsertAfter(&head, &n[0], &n[2]);
    utlLinkInsertAfter(&head, &n[0], &n[1]);
    ASSERT_EQ(head, &n[0]);
    EXPECT_EQ(n[0].next, &n[1]);
    EXPECT_EQ(n[1].next, &n[2]);
    EXPECT_EQ(n[2].previous, &n[1]);
    EXPECT_EQ(n[1].previous, &n[0]);
    utlLinkRemove(&head, &n[1]);
    EXPECT_EQ(n[0].next, &n[2]);
    EXPECT_EQ(n[2].previous, &n[0]);
    utlLinkRemove(&head, &n[0]);
    EXPECT_EQ(head, &n[2]);
    EXPECT_EQ(n[2].previous, nullptr);
    utlLinkRemove(&head, &n[2]);
    EXPECT_EQ(head, nullptr);
}

TEST(UtlLink, SinglyLinkedPush)
{
    utlLinkT n[3]{};
    utlLinkT *head = nullptr;
    utlLinkPush(&head, &n[2], nullptr);
    utlLinkPush(&head, &n[0], nullptr);
    utlLinkPush(&head, &n[1], &n[0]);
    EXPECT_EQ(head, &n[0]);
    EXPECT_EQ(n[0].next, &n[1]);
    EXPECT_EQ(n[1].next, &n[2]);
    EXPECT_EQ(n[2].next, nullptr);
}
