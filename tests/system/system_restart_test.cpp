// Restarts in a running unit: restarting the AddressSpace "Quillon" stops
// its threads, unloads its process and starts it again while the rest of the
// unit runs on; restarts naming the kernel or the thread monitor do nothing.
// A restart of the unit reboots it, and the next boot gives that as cause.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "system_client.h"
#include "system_launch.h"
#include "tms_api.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 10s;
constexpr char UNLOAD_THREAD[] = "Main";
constexpr char CALLBACK_FINISHED[] = "Quillon: Main unload callback finished";
constexpr char QUILLON_STARTED[] = "Switch startup complete";
// "TmsService" primitive 4's answer after a restart the unit asked for.
constexpr uint32_t CAUSE_UNIT_RESTART = 3;

class SystemRestartTest : public SystemLaunchTest {
protected:
    void SetUp() override { Launch({std::string("QUILLON_TEST_UNLOAD_THREAD=") + UNLOAD_THREAD}); }
};

TEST_F(SystemRestartTest, RestartOfQuillonStartsItAgainAndLeavesTheRest)
{
    const std::vector<pid_t> before = SystemUnitProcesses(unitId_);
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      SmsPartitionStop("system");
                      SmsPartitionStop("Thread_Monitor");
                      SmsPartitionStop("Quillon");
                  },
                  CLIENT_LIMIT),
              0);
    ASSERT_TRUE(SystemOutputWait(&launcher_, QUILLON_STARTED, 10s, 2)) << SystemOutputGet(&launcher_);
    EXPECT_EQ(SystemOutputCount(&launcher_, CALLBACK_FINISHED), 1u) << SystemOutputGet(&launcher_);
    EXPECT_LT(Position(CALLBACK_FINISHED), SystemOutputGet(&launcher_).rfind(QUILLON_STARTED));
    EXPECT_EQ(SystemOutputCount(&launcher_, "system: start-up complete"), 1u);
    EXPECT_EQ(SystemOutputCount(&launcher_, "Thread_Monitor: start-up complete"), 1u);
    // One boot only: the kernel initialised its file system once.
    EXPECT_EQ(SystemOutputCount(&launcher_, " Initialising file system access"), 1u);
    EXPECT_EQ(Position("ERROR"), std::string::npos) << SystemOutputGet(&launcher_);

    // The same number of processes, the application's a new one.
    const std::vector<pid_t> after = SystemUnitProcesses(unitId_);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
}

TEST_F(SystemRestartTest, RestartOfTheUnitRebootsItAndTheNextBootKnowsWhy)
{
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      // No such configuration: nothing happens.
                      SmsRestartWithConfig("missing.scp");
                      SmsRestart();
                  },
                  CLIENT_LIMIT),
              0);
    StartupExpect(2);
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_TRUE(TmsApiAuxInitialise());
                      uint32_t cause = 0;
                      ASSERT_EQ(TmsRestartCauseGet(&cause), TMS_STATUS_SUCCESS);
                      EXPECT_EQ(cause, CAUSE_UNIT_RESTART);
                  },
                  CLIENT_LIMIT),
              0);
    EXPECT_EQ(Position("ERROR"), std::string::npos) << SystemOutputGet(&launcher_);
}

}  // namespace
