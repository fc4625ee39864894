// A test client of a running unit: a forked child of the test process that
// joins the unit under its id as an AddressSpace of its own ("Test_Client")
// and reaches the software manager through its client library. By default it
// stays out of the start-up counting and out of the software manager's
// partitions (its thread gets a context without the framework's start-up).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "char_session.h"
#include "sms_interface.h"
#include "svr_context.h"
#include "svr_interface.h"
#include "test_addrspace.h"

inline constexpr char SYSTEM_CLIENT_NAME[] = "Test_Client";

// The failed checks recorded so far in the running test (or outside one).
// A child inherits its parent's, so it judges only the ones it adds.
inline int SystemClientFailures()
{
    const ::testing::UnitTest *unit = ::testing::UnitTest::GetInstance();
    const ::testing::TestInfo *info = unit->current_test_info();
    const ::testing::TestResult &result = info != nullptr ? *info->result() : unit->ad_hoc_test_result();
    int failures = 0;
    for (int i = 0; i < result.total_part_count(); ++i)
        if (result.GetTestPartResult(i).failed())
            ++failures;
    return failures;
}

// Runs body in a client child of the unit and gives its exit status: 0 when
// every check passed, 1 when one failed, -1 when it overran `limit` (and was
// killed), -2 when a signal ended it. A client that counts in the start-up
// initialises with one expected thread and leaves its registration to body.
inline int SystemClientRun(const std::string &unitId, const std::function<void()> &body,
                           std::chrono::milliseconds limit, BOOL countsStartup = FALSE)
{
    const int failuresBefore = SystemClientFailures();
    const pid_t child = fork();
    if (child == 0) {
        setenv("QUILLON_UNIT_ID", unitId.c_str(), 1);
        TestAddressSpaceSet(SYSTEM_CLIENT_NAME, FALSE, countsStartup);
        EXPECT_TRUE(CharSessionInitialise());
        EXPECT_TRUE(SvrInitialise(countsStartup ? 1 : 0));
        SvrIfaceInitialise();
        EXPECT_TRUE(SmsInterfaceInitialise());
        if (!countsStartup) {
            EXPECT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_NON_FRAMEWORK), SVR_STATUS_SUCCESS);
        }
        if (SystemClientFailures() == failuresBefore)
            body();
        _exit(SystemClientFailures() != failuresBefore ? 1 : 0);
    }
    if (child < 0)
        return -2;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the poll's step
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// SystemClientRun with body on a thread of its own that is registered with
// the framework as a non-framework thread, so that it takes transactions and
// their notifications.
inline int SystemClientThreadRun(const std::string &unitId, const std::function<void()> &body,
                                 std::chrono::milliseconds limit)
{
    return SystemClientRun(
        unitId,
        [&body] {
            std::thread([&body] {
                ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
                body();
            }).join();
        },
        limit);
}
