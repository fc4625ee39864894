// The application's binding of the time client: TRUE once the time service
// runs, and the client then answers from it. Runs in a process of its own
// (the time service is created once).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "svr_interface.h"
#include "test_unit.h"
#include "time_interface.h"
#include "time_server.h"

namespace {

namespace fs = std::filesystem;

fs::path directory_f;

void DirectoryRemove()
{
    std::error_code error;
    fs::remove_all(directory_f, error);
}

void BindScenario()
{
    directory_f = fs::temp_directory_path() / ("time-bind-" + std::to_string(getpid()));
    fs::create_directories(directory_f);
    setenv("QUILLON_BOARD_DIR", directory_f.c_str(), 1);
    ASSERT_TRUE(TestFrameworkStart(DirectoryRemove));
    ASSERT_EQ(TimeServiceCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    EXPECT_EQ(TimeInterfaceInitialise(), TRUE);
    EXPECT_EQ(TimeInterfaceInitialise(), TRUE);  // the same interface again
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    EXPECT_EQ(TimeIfaceUtcOffsetSet(3600), TIME_SUCCESS);
    int32_t offset = 0;
    EXPECT_EQ(TimeIfaceUtcOffsetGet(&offset), TIME_SUCCESS);
    EXPECT_EQ(offset, 3600);
    DirectoryRemove();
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
