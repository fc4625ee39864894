// Helpers of test programs that play the kernel for their own server threads.
#include "test_unit.h"

#include <cstdlib>
#include <thread>

#include "svr_context.h"
#include "svr_event.h"
#include "svr_interface.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

void (*exitCleanup_f)() = nullptr;

void QuickExit()
{
    if (exitCleanup_f != nullptr)
        exitCleanup_f();
    std::_Exit(::testing::UnitTest::GetInstance()->Passed() ? 0 : 1);
}

// Ends the process once the test program has reported, while every static
// the server threads use still exists.
class testQuickExitT : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest &) override { QuickExit(); }
};

}  // namespace

::testing::AssertionResult TestStartupSemaphoresPublish(osObjectT *semaphores)
{
    for (uint32_t index = 0; index < TEST_STARTUP_SEMAPHORE_COUNT; ++index) {
        const char *name = TEST_STARTUP_SEMAPHORE_NAMES[index];
        osObjectT semaphore = 0;
        osErrorT status = OsSemaphoreCreateCounting(0, &semaphore);
        if (status == Success)
            status = OsResourceRegisterLinkable(name, semaphore, nullptr);
        if (status != Success)
            return ::testing::AssertionFailure() << name << ": OS status " << status;
        if (semaphores != nullptr)
            semaphores[index] = semaphore;
    }
    return ::testing::AssertionSuccess();
}

void TestExitAtProcessEnd(void (*cleanup)())
{
    exitCleanup_f = cleanup;
    // The end of the test program comes before any static is destroyed;
    // exit() from elsewhere still ends the same way, though statics made
    // after this call are destroyed first then.
    ::testing::UnitTest::GetInstance()->listeners().Append(new testQuickExitT);
    std::atexit(QuickExit);
}

::testing::AssertionResult TestFrameworkStart(void (*cleanup)())
{
    ::testing::AssertionResult published = TestStartupSemaphoresPublish();
    if (!published)
        return published;
    TestExitAtProcessEnd(cleanup);
    if (!SvrInitialise(1))
        return ::testing::AssertionFailure() << "SvrInitialise failed";
    SvrIfaceInitialise();
    return ::testing::AssertionSuccess();
}

bool TestPollUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        uint32_t handled = 0;
        SvrNonFrameworkThreadPoll(&handled);
        if (handled == 0)
            std::this_thread::sleep_for(2ms);
    }
    return true;
}

bool TestWaitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit,
                   std::chrono::milliseconds step)
{
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}
