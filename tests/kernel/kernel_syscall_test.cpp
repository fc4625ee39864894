// The kernel's system-call handler: its request table, called directly and
// through the unit's system-call hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include "kernel_syscall.h"
#include "os.h"
#include "test_exception.h"
#include "utl_trap.h"

namespace {

osErrorT Call(uint32_t request, uint32_t *argument = nullptr)
{
    osErrorT status = 77;
    EXPECT_EQ(KernelSystemCallHandler(OsAddressSpaceUniqueIdGet(), request, &status, argument,
                                      nullptr),
              Success);
    return status;
}

}  // namespace

bool operator==(const kernelHwWatchdogT &a, const kernelHwWatchdogT &b)
{
    return a.enabled == b.enabled && a.periodMs == b.periodMs && a.tickles == b.tickles;
}

TEST(KernelSystemCall, WatchdogRequestsAndNoOperation)
{
    // Before the watchdog is initialised, period set and tickle change nothing.
    uint32_t period = 1000;
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_PERIOD_SET, &period), Failure);
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_TICKLE), Failure);
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_INITIALISE), IllegalParameter);
    EXPECT_FALSE(KernelHwWatchdogGet().enabled);

    period = 30000;
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_INITIALISE, &period), Success);
    EXPECT_EQ(KernelHwWatchdogGet(), (kernelHwWatchdogT{TRUE, 30000, 1}));
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_TICKLE), Success);
    EXPECT_EQ(KernelHwWatchdogGet().tickles, 2u);
    period = 15000;
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_PERIOD_SET, &period), Success);
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_PERIOD_SET), IllegalParameter);
    EXPECT_EQ(KernelHwWatchdogGet(), (kernelHwWatchdogT{TRUE, 15000, 2}));

    // No operation: success, with or without words, and nothing changes.
    const kernelHwWatchdogT before = KernelHwWatchdogGet();
    uint32_t word = 1;
    EXPECT_EQ(Call(SYSTEM_CALL_NO_OPERATION), Success);
    EXPECT_EQ(Call(SYSTEM_CALL_NO_OPERATION, &word), Success);
    EXPECT_EQ(word, 1u);
    EXPECT_EQ(KernelHwWatchdogGet(), before);
}

TEST(KernelSystemCall, RebootAsksTheLauncherAndReportsItsAnswer)
{
    ::unsetenv("QUILLON_UNIT_ID");
    EXPECT_EQ(Call(SYSTEM_CALL_REBOOT), ResourceNotAvailable);
}

TEST(KernelSystemCall, UnknownRequestsAreUnreachable)
{
    for (uint32_t request : {0u, 6u}) {
        OsExceptionHistoryClear();
        std::thread([request] {
            osErrorT status = Success;
            KernelSystemCallHandler(OsAddressSpaceUniqueIdGet(), request, &status, nullptr,
                                    nullptr);
        }).detach();
        EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_UNREACHABLE_CODE)) << request;
    }
}

TEST(KernelSystemCall, ServedThroughTheUnitsHook)
{
    const std::string unit = "ksys-" + std::to_string(::getpid());
    ::setenv("QUILLON_UNIT_ID", unit.c_str(), 1);
    ASSERT_EQ(OsSystemCallHandlerInstall(KernelSystemCallHandler), Success);
    osErrorT status = 77;
    EXPECT_EQ(OsSystemCall(SYSTEM_CALL_NO_OPERATION, &status, nullptr, 0, nullptr), Success);
    EXPECT_EQ(status, Success);
    uint32_t period = 30000;
    EXPECT_EQ(OsSystemCall(SYSTEM_CALL_HW_WATCHDOG_INITIALISE, &status, &period, sizeof period,
                           nullptr),
              Success);
    EXPECT_EQ(status, Success);
    EXPECT_EQ(period, 30000u);
    EXPECT_TRUE(KernelHwWatchdogGet().enabled);
    EXPECT_EQ(OsSystemCallHandlerInstall(KernelSystemCallHandler), OS_SYSTEM_CALL_HANDLER_INSTALLED);
    ::unsetenv("QUILLON_UNIT_ID");
}
