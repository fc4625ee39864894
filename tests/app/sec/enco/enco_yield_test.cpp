// The encryption engine's yield point: the status bit is set once every
// interval of calls, not before.
#include <gtest/gtest.h>

#include "enco_yield.h"

namespace {

TEST(EncoYield, StatusBitSetWhenTheCounterRunsOut)
{
    EXPECT_EQ(encoYieldFlags_g, 0u);
    // Run to a hand-off so the counter starts from its full interval.
    encoYieldStatus_g = 0;
    uint32_t calls = 0;
    while ((encoYieldStatus_g & ENCO_YIELD_STATUS_YIELDED) == 0 && calls < 1000) {
        encoYieldPoint();
        ++calls;
    }
    ASSERT_NE(encoYieldStatus_g & ENCO_YIELD_STATUS_YIELDED, 0u);

    encoYieldStatus_g = 0;
    uint32_t interval = 0;
    while ((encoYieldStatus_g & ENCO_YIELD_STATUS_YIELDED) == 0 && interval < 1000) {
        encoYieldPoint();
        ++interval;
    }
    EXPECT_GT(interval, 1u);
    encoYieldStatus_g = 0;
    for (uint32_t call = 1; call < interval; ++call)
        encoYieldPoint();
    EXPECT_EQ(encoYieldStatus_g, 0u) << "one call short of the interval";
    encoYieldPoint();
    EXPECT_EQ(encoYieldStatus_g, ENCO_YIELD_STATUS_YIELDED);
}

}  // namespace
