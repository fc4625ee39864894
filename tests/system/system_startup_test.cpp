// Start-up counting across a running unit: the system has exactly three
// AddressSpaces, so a fourth that counts in the start-up fails the
// assertion of the initialised-AddressSpace count.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "stderr_capture.h"
#include "system_client.h"
#include "system_launch.h"
#include "test_exception.h"
#include "tms_api.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t ASSERTION_TRAP = OS_EXCEPTION_FATAL | 3;

using SystemStartupTest = SystemLaunchTest;

TEST_F(SystemStartupTest, FourthCountingAddressSpaceFailsTheAssertion)
{
    Launch();
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      StderrCapture console;
                      // Its last expected registration marks the AddressSpace
                      // initialised: the fourth of the unit.
                      std::atomic<uint32_t> registering{0};
                      std::thread([&registering] {
                          uint32_t tid = 0;
                          OsThreadIdGet(OsThreadCurrent(), &tid);
                          registering = tid;
                          SvrNonFrameworkThreadRegister(0, 0, 0, nullptr);
                          ADD_FAILURE() << "the registration went on after the assertion";
                      }).detach();

                      osExceptionT exception{};
                      ASSERT_TRUE(WaitForException(ASSERTION_TRAP, &exception));
                      EXPECT_EQ(exception.taskUniqueId, registering);
                      EXPECT_TRUE(console.WaitFor("\r\n!Assertion failed: \"0\" is false\r\n!file svr_init line "))
                          << console.Text();

                      // The unit's thread monitor keeps the record.
                      ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_NON_FRAMEWORK), SVR_STATUS_SUCCESS);
                      ASSERT_TRUE(TmsApiAuxInitialise());
                      tmsExceptionRecordT last{};
                      ASSERT_EQ(TmsLastExceptionGet(&last), TMS_STATUS_SUCCESS);
                      EXPECT_EQ(last.code, ASSERTION_TRAP);
                      EXPECT_STREQ(last.partitionName, SYSTEM_CLIENT_NAME);
                  },
                  20s, TRUE),
              0);
}

}  // namespace
