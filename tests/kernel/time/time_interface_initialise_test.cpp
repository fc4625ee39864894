// The application's binding of the time client: TRUE once the time service
// runs, and the client then answers from it. Runs in a process of its own
// (the time service is created once).
#include <gtest/gtest.h>

#include "time_test_unit.h"

namespace {

void BindScenario()
{
    ASSERT_TRUE(TimeTestUnitStart(""));
    EXPECT_EQ(TimeInterfaceInitialise(), TRUE);
    EXPECT_EQ(TimeInterfaceInitialise(), TRUE);  // the same interface again
    EXPECT_EQ(TimeIfaceUtcOffsetSet(3600), TIME_SUCCESS);
    int32_t offset = 0;
    EXPECT_EQ(TimeIfaceUtcOffsetGet(&offset), TIME_SUCCESS);
    EXPECT_EQ(offset, 3600);
    std::error_code error;
    std::filesystem::remove_all(TimeTestDirectory(), error);
}

TEST(TimeInterfaceInitialise, BindsToTheRunningService)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BindScenario();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
