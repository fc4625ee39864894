// Faults raised from inside the application of a booted unit through its
// test settings: the fatal assertion trap on Main, and Main blocked until
// its (shortened) software watchdog expires. Either way the thread monitor
// logs the exception in "exception.log" and reboots the unit; the next
// boot comes back to the login prompt, logs its start-up as a crash and
// lists the exception at the console.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>

#include "system_client.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "tms_api.h"

namespace {

using namespace std::chrono_literals;

constexpr auto FAULT_LIMIT = 30s;
constexpr auto CLIENT_LIMIT = 15s;
constexpr uint32_t CAUSE_SYSTEM_EXCEPTION = 4;
constexpr uint32_t CLASS_FATAL_TRAP = 0;

struct faultCaseT {
    const char *name;
    const char *fault;     // QUILLON_TEST_FAULT
    const char *watchdog;  // QUILLON_TEST_WATCHDOG_S, nullptr for the default
    uint32_t type;         // the fatal trap's code: the type the log records
};

// The blocked case's watchdog is short for the test, yet long enough that
// Main on a busy host never misses it in the boot after the fault.
constexpr faultCaseT FAULT_CASES[] = {
    {"Trap", "trap:2", nullptr, 3},
    {"BlockedMain", "block:1", "5", 2},
};

void PrintTo(const faultCaseT &fault, std::ostream *out)
{
    *out << fault.name;
}

class SystemFaultTest : public SystemBoardTest,
                        public ::testing::WithParamInterface<faultCaseT> {
protected:
    void TearDown() override
    {
        unsetenv("QUILLON_TEST_FAULT");
        unsetenv("QUILLON_TEST_WATCHDOG_S");
        SystemBoardTest::TearDown();
    }
};

TEST_P(SystemFaultTest, FaultIsLoggedAndTheUnitRebootsToTheLoginPrompt)
{
    const faultCaseT &fault = GetParam();
    setenv("QUILLON_TEST_FAULT", fault.fault, 1);
    if (fault.watchdog != nullptr)
        setenv("QUILLON_TEST_WATCHDOG_S", fault.watchdog, 1);
    systemProcessT *launcher = Boot();

    const std::pair<const char *, size_t> lines[] = {
        {" Switch startup complete", 1},
        {"\r\n ERROR: Process partition Quillon generated an EXCEPTION\r\n", 1},
        {" Logging the exception ", 1},
        {" Switch startup complete", 2},
        {"login: ", 2}};
    for (const auto &[line, count] : lines)
        ASSERT_TRUE(SystemOutputWait(launcher, line, FAULT_LIMIT, count))
            << line << SystemOutputGet(launcher);
    ASSERT_TRUE(ConsoleLogin(launcher));

    char type[32];
    std::snprintf(type, sizeof type, "Type  : 0x%08X\r\n", fault.type);
    const std::string shown = SystemPagedCommand(launcher, "show system exception");
    EXPECT_TRUE(SystemInOrder(
        shown, {"\r\nSwitch exception list\r\n", "Process Partition : Quillon ",
                "Class : SW TRAP", "Thread            : Main ", type}))
        << shown;

    // The restart cause: the start-up record of the log says it was a crash.
    const std::string logged = SystemPagedCommand(launcher, "show log full module=system");
    EXPECT_TRUE(SystemInOrder(logged, {" SYST REST  CRASH ", "Switch startup, ver "})) << logged;

    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [&fault] {
                      ASSERT_TRUE(TmsApiAuxInitialise());
                      uint32_t cause = 0;
                      ASSERT_EQ(TmsRestartCauseGet(&cause), TMS_STATUS_SUCCESS);
                      EXPECT_EQ(cause, CAUSE_SYSTEM_EXCEPTION);
                      utlContainerT *list = nullptr;
                      ASSERT_EQ(TmsExceptionListGet(&list), TMS_STATUS_SUCCESS);
                      ASSERT_EQ(UtlContainerSortedCount(list), 1u);
                      const auto *entry = static_cast<const tmsExceptionRecordT *>(
                          UtlContainerSortedGetFirst(list));
                      EXPECT_STREQ(entry->partitionName, "Quillon");
                      EXPECT_STREQ(entry->threadName, "Main");
                      EXPECT_EQ(entry->kind, CLASS_FATAL_TRAP);
                      EXPECT_EQ(entry->code, fault.type);
                      TmsExceptionListFree(&list);
                  },
                  CLIENT_LIMIT),
              0);
    // The fault came once: the unit booted twice, no more.
    EXPECT_EQ(SystemOutputCount(launcher, "generated an EXCEPTION"), 1u);
    EXPECT_EQ(SystemOutputCount(launcher, " Switch startup complete"), 2u);
    PowerOff(launcher);

    // The log itself on the powered-off unit's flash names the partition
    // and the thread.
    const std::string copy = board_ + "/exception.log";
    ASSERT_EQ(std::system((std::string(QUILLON_FILES_PATH) + " --board " + board_ +
                           " get flash:exception.log " + copy + " > /dev/null 2>&1")
                              .c_str()),
              0);
    std::ifstream file(copy, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(std::string("Quillon") + '\0'), std::string::npos);
    EXPECT_NE(log.find(std::string("Main") + '\0'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Faults, SystemFaultTest, ::testing::ValuesIn(FAULT_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
