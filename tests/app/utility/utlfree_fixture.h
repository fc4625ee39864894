// What the free-list tests share: a pool, the list module, fresh statistics,
// and a check that every test gives back the pool buffers it took.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "mono.h"
#include "os.h"
#include "test_exception.h"
#include "utl_trap.h"
#include "utlfree.h"
#include "utllist.h"

inline constexpr uint32_t FREE_TEST_POOL_BUFFERS = 64;

class UtlFreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        static const bool ready = [] {
            EXPECT_TRUE(monoAppBufferPoolCreate(FREE_TEST_POOL_BUFFERS));
            utlListInit();
            return true;
        }();
        (void)ready;
        utlFreeStatsInit();
        poolFree_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        utlFreeStatsInit();
        EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree_) << "pool buffers not given back";
    }
    uint32_t poolFree_ = 0;
    // Lists attached to owners must outlive the owners' unregistration.
    utlFreeListT list_{};
    utlFreeListT other_{};
};

// Runs a call that must end in the fatal assertion on a thread of its own
// (the trap parks that thread) and waits for the trap.
inline bool FatalAssertionRaised(void (*body)())
{
    UtlTrapDisplaySet(0);
    OsExceptionHistoryClear();
    std::thread(body).detach();
    return WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_ASSERTION_FAILED);
}
