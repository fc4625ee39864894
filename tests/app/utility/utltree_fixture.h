// What the radix tree and ECMP tests share: the pool and the two modules made
// once per program, a check that every test gives back the pool buffers it
// took, and a way to bring the pool below buffer level 3 for a while.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "mono.h"
#include "utlecmp.h"
#include "utlqueue.h"
#include "utltree.h"

inline constexpr uint32_t TREE_TEST_POOL_BUFFERS = 256;

class UtlTreeModuleTest : public testing::Test {
protected:
    void SetUp() override
    {
        static std::once_flag once;
        std::call_once(once, [] {
            ASSERT_TRUE(monoAppBufferPoolCreate(TREE_TEST_POOL_BUFFERS));
            treeEngineInit();
            utlEcmpModuleInit();
        });
        poolFree_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        PoolRefill();
        EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_) << "pool buffers not given back";
    }
    // Takes pool buffers until the free count is just below buffer level 3.
    void PoolDrain()
    {
        while (monoAppBufferFreeCountGet() >= monoAppBufferLevel3Get())
            taken_.push_back(monoAppBufferGet());
    }
    void PoolRefill()
    {
        for (void *buffer : taken_)
            monoAppBufferFree(buffer);
        taken_.clear();
    }

private:
    uint32_t poolFree_ = 0;
    std::vector<void *> taken_;
};
