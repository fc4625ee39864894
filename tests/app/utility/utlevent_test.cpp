#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sys.h"
#include "utlevent.h"
#include "utlpool_fixture.h"

namespace {

struct firingT {
    uintptr_t b;
    uintptr_t a;
    uint32_t tick;
};

std::vector<firingT> fired_f;
uint32_t tick_f = 0;

void Record(uintptr_t b, uintptr_t a)
{
    fired_f.push_back({b, a, tick_f});
}

class UtlEvListTest : public testing::Test {
protected:
    void SetUp() override
    {
        MiscPoolReady();
        utlPoolInit(&pool_);
        fired_f.clear();
        tick_f = 0;
    }
    void Tick(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            ++tick_f;
            utlEvListTick(&pool_, &list_);
        }
    }
    std::vector<int32_t> Deltas() const
    {
        std::vector<int32_t> deltas;
        for (const utlEvListEventT *e = list_; e != nullptr; e = e->next)
            deltas.push_back(e->delta);
        return deltas;
    }
    utlPoolT pool_{};
    utlEvListEventT *list_ = nullptr;
};

}  // namespace

TEST_F(UtlEvListTest, DeltasCountFromThePreviousEventAndEqualTimesKeepTheirOrder)
{
    ASSERT_EQ(utlEvListAdd(&pool_, &list_, 1, 5, 10, Record), 1);
    ASSERT_EQ(utlEvListAdd(&pool_, &list_, 2, 3, 10, Record), 1);
    ASSERT_EQ(utlEvListAdd(&pool_, &list_, 3, 5, 10, Record), 1);
    EXPECT_EQ(Deltas(), (std::vector<int32_t>{3, 2, 0}));
    EXPECT_EQ(utlEvListTimeGet(&list_, 3, 10, Record), 5);
    EXPECT_EQ(utlEvListTimeGet(&list_, 4, 10, Record), 0);
    Tick(5);
    ASSERT_EQ(fired_f.size(), 3u);
    EXPECT_EQ(fired_f[0].a, 2u);
    EXPECT_EQ(fired_f[0].tick, 3u);
    EXPECT_EQ(fired_f[1].a, 1u);
    EXPECT_EQ(fired_f[1].b, 10u);
    EXPECT_EQ(fired_f[1].tick, 5u);
    EXPECT_EQ(fired_f[2].a, 3u);
    EXPECT_EQ(fired_f[2].tick, 5u);
    EXPECT_EQ(list_, nullptr);
    EXPECT_EQ(pool_.inUse, nullptr);
}

TEST_F(UtlEvListTest, CancellingTheFirstKeepsTheSecondsFiringTime)
{
    sysMsOfDay_g = 1000;
    utlEvListAdd(&pool_, &list_, 1, 4, 7, Record);
    utlEvListAdd(&pool_, &list_, 2, 6, 7, Record);
    Tick(1);
    sysMsOfDay_g = 1000 + 3 * 20 + 19;
    EXPECT_EQ(utlEvListCancel(&pool_, &list_, 1, 7, Record), 3);
    EXPECT_EQ(utlEvListCancel(&pool_, &list_, 1, 7, Record), -1);
    EXPECT_EQ(utlEvListTimeGet(&list_, 2, 7, Record), 5);
    Tick(5);
    ASSERT_EQ(fired_f.size(), 1u);
    EXPECT_EQ(fired_f[0].a, 2u);
    EXPECT_EQ(fired_f[0].tick, 6u);
}

TEST_F(UtlEvListTest, CancelCountsAcrossMidnight)
{
    sysMsOfDay_g = 86400000 - 40;
    utlEvListAdd(&pool_, &list_, 1, 4, 7, Record);
    sysMsOfDay_g = 60;
    EXPECT_EQ(utlEvListCancel(&pool_, &list_, 1, 7, Record), 5);
}

TEST_F(UtlEvListTest, CancelAllRemovesEveryEventOfOneOwner)
{
    utlEvListAdd(&pool_, &list_, 1, 2, 7, Record);
    utlEvListAdd(&pool_, &list_, 2, 4, 8, Record);
    utlEvListAdd(&pool_, &list_, 3, 6, 7, Record);
    utlEvListAdd(&pool_, &list_, 4, 9, 8, Record);
    utlEvListCancelAll(&pool_, &list_, 7);
    EXPECT_EQ(Deltas(), (std::vector<int32_t>{4, 5}));
    Tick(9);
    ASSERT_EQ(fired_f.size(), 2u);
    EXPECT_EQ(fired_f[0].tick, 4u);
    EXPECT_EQ(fired_f[1].tick, 9u);
}

TEST_F(UtlEvListTest, EventsBehindAnOverdueOneKeepTheirTime)
{
    // Delays 0 and 1 both fall due on the first tick, delay 2 on the second.
    utlEvListAdd(&pool_, &list_, 1, 0, 7, Record);
    utlEvListAdd(&pool_, &list_, 2, 2, 7, Record);
    utlEvListAdd(&pool_, &list_, 3, -4, 7, Record);
    Tick(1);
    ASSERT_EQ(fired_f.size(), 2u);
    EXPECT_EQ(fired_f[0].a, 1u);
    EXPECT_EQ(fired_f[1].a, 3u);
    Tick(1);
    ASSERT_EQ(fired_f.size(), 3u);
    EXPECT_EQ(fired_f[2].tick, 2u);
}

TEST_F(UtlEvListTest, AnEmptyPoolRefusesAnEvent)
{
    // Hold every pool buffer so the block pool cannot carve.
    std::vector<void *> held;
    while (monoAppBufferFreeCountGet() > 0)
        held.push_back(monoAppBufferGet());
    EXPECT_EQ(utlEvListAdd(&pool_, &list_, 1, 2, 7, Record), -1);
    EXPECT_EQ(list_, nullptr);
    for (void *buffer : held)
        monoAppBufferFree(buffer);
}
