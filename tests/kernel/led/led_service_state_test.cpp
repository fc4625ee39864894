// The service's state around exclusive control when a context step fails.
// Run in a fresh run of this test program, where no unit and no service
// thread exist: the start loads no definitions, so both contexts stay empty
// and the state functions can be called directly.
#include <gtest/gtest.h>
#include <unistd.h>

#include "led_server_int.h"

namespace {

template <typename Body>
void ExpectInFreshProcess(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A refused step leaves the state where it was, so a later try still works.
TEST(LedServiceState, AFailedContextStepKeepsTheState)
{
    ExpectInFreshProcess([] {
        EXPECT_EQ(LedAuxiliaryControlEnter(), LED_BUSY);
        EXPECT_EQ(LedServiceStop(), LED_BUSY);
        ASSERT_EQ(LedServiceStart(), LED_DONE);
        ASSERT_EQ(LedServiceStateGet(), LED_SERVICE_NORMAL);

        // An auxiliary context left in place makes its creation fail.
        ASSERT_EQ(LedContextCreate(LED_CONTEXT_AUXILIARY), LED_DONE);
        EXPECT_EQ(LedAuxiliaryControlEnter(), LED_FAILURE);
        EXPECT_EQ(LedServiceStateGet(), LED_SERVICE_NORMAL);
        EXPECT_EQ(LedContextActive(), LedContextGet(LED_CONTEXT_NORMAL));
        LedContextDestroy(LED_CONTEXT_AUXILIARY);
        ASSERT_EQ(LedAuxiliaryControlEnter(), LED_DONE);
        ASSERT_EQ(LedServiceStateGet(), LED_SERVICE_AUXILIARY);

        // Without a normal context the switch back fails and control stays.
        LedContextDestroy(LED_CONTEXT_NORMAL);
        EXPECT_EQ(LedAuxiliaryControlLeave(), LED_BAD_ARGUMENT);
        EXPECT_EQ(LedServiceStateGet(), LED_SERVICE_AUXILIARY);
        EXPECT_NE(LedContextGet(LED_CONTEXT_AUXILIARY), nullptr);
        ASSERT_EQ(LedContextCreate(LED_CONTEXT_NORMAL), LED_DONE);
        EXPECT_EQ(LedAuxiliaryControlLeave(), LED_DONE);
        EXPECT_EQ(LedServiceStateGet(), LED_SERVICE_NORMAL);
        EXPECT_EQ(LedContextGet(LED_CONTEXT_AUXILIARY), nullptr);

        EXPECT_EQ(LedServiceStop(), LED_DONE);
        EXPECT_EQ(LedServiceStateGet(), LED_SERVICE_STOPPED);
    });
}

}  // namespace
