#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "char_session.h"
#include "mono.h"
#include "os.h"
#include "stderr_capture.h"
#include "test_exception.h"

TEST(MonoIntLock, RecursiveForItsHolderExclusiveForOthers)
{
    monoAppIntLock();
    monoAppIntLock();
    std::atomic<bool> taken{false};
    std::thread other([&] {
        monoAppIntLock();
        taken = true;
        monoAppIntUnlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken);
    monoAppIntUnlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);  // one level is still held
    monoAppIntUnlock();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!taken && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(taken);
    other.join();
}

TEST(MonoAssert, KindsReportThroughTheFrameworkAndTrap)
{
    ASSERT_TRUE(CharSessionInitialise());
    OsExceptionHistoryClear();
    StderrCapture capture;
    std::thread([] { monoAppAssertFail(MONO_APP_ASSERT_FATAL, "utlfree", 42); }).detach();
    ASSERT_TRUE(WaitForException(0x20003));
    std::thread([] { monoAppAssertFail(7, "utldtmsg", 9); }).detach();
    ASSERT_TRUE(capture.WaitFor("utldtmsg line 9\r\n"));
    EXPECT_EQ(capture.Text(), "\r\n!Assertion failed: FATAL\r\n!file utlfree line 42\r\n"
                              "\r\n!Assertion failed: UNKNOWN TYPE\r\n!file utldtmsg line 9\r\n");
}
