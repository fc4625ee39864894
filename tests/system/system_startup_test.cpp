// Start-up across a running unit: the system has exactly three
// AddressSpaces, so a fourth that counts in the start-up fails the
// assertion of the initialised-AddressSpace count, which the thread monitor
// answers with a reboot; and a boot held at the thread monitor stops before
// any service thread runs until the monitor goes on.
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>

#include "stderr_capture.h"
#include "system_client.h"
#include "system_launch.h"
#include "test_exception.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t ASSERTION_TRAP = OS_EXCEPTION_FATAL | 3;
constexpr char CLIENT_EXCEPTION[] =
    "\r\n ERROR: Process partition Test_Client generated an EXCEPTION\r\n";
constexpr char BANNER_NAME[] = "Quorvalent";
constexpr char STARTUP_COMPLETE[] = "start-up complete";
constexpr char APPLICATION_STARTED[] = "application image started";
constexpr char HELD_ENTRY[] = "Thread_Monitor";
constexpr auto HOLD_LIMIT = 10s;
constexpr auto HELD_OBSERVATION = 3s;

using SystemStartupTest = SystemLaunchTest;

TEST_F(SystemStartupTest, FourthCountingAddressSpaceFailsTheAssertionAndTheUnitReboots)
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
                  },
                  20s, TRUE),
              0);
    // The thread monitor names the partition and reboots the unit, which
    // starts again.
    EXPECT_TRUE(SystemOutputWait(&launcher_, CLIENT_EXCEPTION, 10s)) << SystemOutputGet(&launcher_);
    StartupExpect(2);
}

std::string FileText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A process of the unit stopped by a signal while running the named
// boot-table entry of the kernel executable; -1 when there is none.
pid_t HeldProcessFind(const std::string &unitId, const std::string &entry)
{
    const std::string argument = std::string("--boot-entry") + '\0' + entry + '\0';
    for (const pid_t pid : SystemUnitProcesses(unitId)) {
        const std::string proc = "/proc/" + std::to_string(pid);
        if (FileText(proc + "/cmdline").find(argument) == std::string::npos)
            continue;
        // The state follows the command name, which ends with ") ".
        const std::string stat = FileText(proc + "/stat");
        const size_t end = stat.rfind(") ");
        if (end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T')
            return pid;
    }
    return -1;
}

// Held at the thread monitor, the kernel's start-up waits for "TmsService"
// before it starts its service threads: no banner, no application, no
// start-up line. Let go, the monitor completes the boot.
TEST_F(SystemStartupTest, BootHeldAtTheThreadMonitorWaitsUntilItGoesOn)
{
    ASSERT_TRUE(SystemProcessStart(&launcher_,
                                   {VORNAK_PATH, "--unit", unitId_, "--app", QUILLON_PATH},
                                   unitId_, {std::string("QUILLON_BOOT_HOLD=") + HELD_ENTRY}));
    pid_t held = -1;
    TestWaitUntil([&] { return (held = HeldProcessFind(unitId_, HELD_ENTRY)) > 0; }, HOLD_LIMIT, 50ms);
    ASSERT_GT(held, 0) << SystemOutputGet(&launcher_);

    EXPECT_FALSE(SystemOutputWait(&launcher_, STARTUP_COMPLETE, HELD_OBSERVATION));
    const std::string heldOutput = SystemOutputGet(&launcher_);
    EXPECT_EQ(heldOutput.find(BANNER_NAME), std::string::npos) << heldOutput;
    EXPECT_EQ(heldOutput.find(APPLICATION_STARTED), std::string::npos) << heldOutput;
    EXPECT_EQ(HeldProcessFind(unitId_, HELD_ENTRY), held);

    ASSERT_EQ(kill(held, SIGCONT), 0);
    StartupExpect(1);
    EXPECT_NE(Position(BANNER_NAME), std::string::npos);
    EXPECT_LT(Position(BANNER_NAME), Position(APPLICATION_STARTED));
}

}  // namespace
