// A fatal exception in a booted unit: the application "quillon", started
// from the release package, is stopped by SIGSEGV; the thread monitor names
// the partition, writes its core file and log entry, and reboots the unit,
// whose next start writes nothing more. On a board that refuses reboots
// the same fault ends in a restart of the application only. A fault in a
// kernel thread reboots the unit at once; its next start reports and logs it.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "system_client.h"
#include "system_launch.h"
#include "tms_api.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BOOT_LIMIT_S = 30s;
constexpr auto CLIENT_LIMIT = 15s;
constexpr char QUILLON_STARTED[] = "Switch startup complete";
// Every line that says the whole unit has started: the application's and
// both kernel AddressSpaces'. A fault caused before the last of them would
// have the kernel's start-up line cut into the exception's progress lines.
constexpr const char *UNIT_STARTED[] = {QUILLON_STARTED, "Thread_Monitor: start-up complete",
                                        "system: start-up complete"};

bool UnitStarted(systemProcessT *launcher, std::chrono::seconds limit)
{
    for (const char *line : UNIT_STARTED) {
        if (!SystemOutputWait(launcher, line, limit))
            return false;
    }
    return true;
}
constexpr char CORE_FILE[] = "quillon00123b45.zip";

// A progress line's text and its dots, up to the result.
std::string Progress(const std::string &text)
{
    return text + std::string(66 - text.size(), '.') + " ";
}

std::string ShellOutput(const std::string &command)
{
    std::string output;
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return output;
    char chunk[256];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, got);
    pclose(pipe);
    return output;
}

class SystemExceptionTest : public SystemBoardTest {
protected:
    // The unit's thread of this name and its process; -1 when none has it.
    pid_t UnitThread(const std::string &name, pid_t *process)
    {
        for (const pid_t pid : SystemUnitProcesses(unitId_)) {
            *process = pid;
            const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
            const std::string found = ShellOutput("grep -lx '" + name + "' " + tasks + "*/comm");
            if (found.rfind(tasks, 0) == 0)
                return std::stoi(found.substr(tasks.size()));
        }
        return -1;
    }

    // The unit's process running the application image; -1 when none.
    pid_t ApplicationProcess()
    {
        for (const pid_t pid : SystemUnitProcesses(unitId_)) {
            char exe[PATH_MAX] = {};
            const std::string link = "/proc/" + std::to_string(pid) + "/exe";
            if (readlink(link.c_str(), exe, sizeof exe - 1) > 0 &&
                std::string(exe).find("memfd:quillon") != std::string::npos)
                return pid;
        }
        return -1;
    }
};

TEST_F(SystemExceptionTest, SegfaultInQuillonIsLoggedWithACoreFileAndRebootsTheUnit)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(UnitStarted(launcher, BOOT_LIMIT_S))
        << SystemOutputGet(launcher);
    const pid_t application = ApplicationProcess();
    ASSERT_GT(application, 0);
    ASSERT_EQ(kill(application, SIGSEGV), 0);

    // Other AddressSpaces may print between a progress line's parts.
    for (const std::string &line :
         {std::string("\r\n ERROR: Process partition Quillon generated an EXCEPTION\r\n"),
          Progress(std::string(" Writing core file to ") + CORE_FILE + " "),
          Progress(" Logging the exception ") + "done\r\n"})
        ASSERT_TRUE(SystemOutputWait(launcher, line, 20s)) << line << SystemOutputGet(launcher);
    // The unit reboots and starts the application again.
    ASSERT_TRUE(SystemOutputWait(launcher, QUILLON_STARTED, BOOT_LIMIT_S, 2))
        << SystemOutputGet(launcher);
    // Logged before the reboot: the next start writes nothing more.
    EXPECT_EQ(SystemOutputCount(launcher, "Unit was rebooted because of system exception"), 0u);
    EXPECT_EQ(SystemOutputCount(launcher, " Writing core file to "), 1u);

    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_TRUE(TmsApiAuxInitialise());
                      uint32_t cause = 0;
                      ASSERT_EQ(TmsRestartCauseGet(&cause), TMS_STATUS_SUCCESS);
                      EXPECT_EQ(cause, 4u);
                      utlContainerT *list = nullptr;
                      ASSERT_EQ(TmsExceptionListGet(&list), TMS_STATUS_SUCCESS);
                      EXPECT_EQ(UtlContainerSortedCount(list), 1u);
                      utlContainerIteratorT iterator;
                      UtlContainerSortedIteratorCreate(&iterator, list, UTL_ITERATOR_FORWARD);
                      const auto *entry = static_cast<const tmsExceptionRecordT *>(
                          UtlContainerSortedIteratorNext(&iterator));
                      UtlContainerSortedIteratorRelease(&iterator);
                      ASSERT_NE(entry, nullptr);
                      EXPECT_STREQ(entry->partitionName, "Quillon");
                      EXPECT_STREQ(entry->coreFileName, CORE_FILE);
                      EXPECT_EQ(entry->kind, 3u);
                      EXPECT_EQ(entry->code, 0x300u);
                      TmsExceptionListFree(&list);
                  },
                  CLIENT_LIMIT),
              0);
    PowerOff(launcher);

    // The core file: the dump and one line of text with its NUL.
    const std::string copy = board_ + "/" + CORE_FILE;
    ASSERT_EQ(std::system((std::string(QUILLON_FILES_PATH) + " --board " + board_ +
                           " get flash:" + CORE_FILE + " " + copy + " > /dev/null 2>&1")
                              .c_str()),
              0);
    const std::string listing = ShellOutput("unzip -l " + copy);
    EXPECT_NE(listing.find("quillon00123b45.core"), std::string::npos) << listing;
    const std::string text = ShellOutput("unzip -p " + copy + " quillon00123b45.txt");
    EXPECT_EQ(text.rfind("quillon00123b45.core ", 0), 0u) << text;
    EXPECT_NE(text.find(" class: 3 type: 768 build: "), std::string::npos) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\0');
}

TEST_F(SystemExceptionTest, WithRebootsRefusedAFaultInQuillonRestartsOnlyQuillon)
{
    std::ofstream(board_ + "/board.json") << "{\"reboot\": \"refuse\"}";
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(UnitStarted(launcher, BOOT_LIMIT_S))
        << SystemOutputGet(launcher);
    const pid_t first = ApplicationProcess();
    ASSERT_GT(first, 0);
    ASSERT_EQ(kill(first, SIGSEGV), 0);

    ASSERT_TRUE(SystemOutputWait(launcher, QUILLON_STARTED, BOOT_LIMIT_S, 2))
        << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, "Process partition Quillon generated an EXCEPTION"), 1u);
    // The kernel and the thread monitor ran on: one boot, one banner.
    EXPECT_EQ(SystemOutputCount(launcher, "system: start-up complete"), 1u);
    EXPECT_EQ(SystemOutputCount(launcher, "Thread_Monitor: start-up complete"), 1u);
    const pid_t second = ApplicationProcess();
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    PowerOff(launcher);
}

TEST_F(SystemExceptionTest, FaultInAKernelThreadRebootsAndTheNextStartLogsIt)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(UnitStarted(launcher, BOOT_LIMIT_S))
        << SystemOutputGet(launcher);
    pid_t kernel = -1;
    const pid_t thread = UnitThread("Time_Service", &kernel);
    ASSERT_GT(thread, 0);
    ASSERT_EQ(syscall(SYS_tgkill, kernel, thread, SIGSEGV), 0);

    for (const std::string &line :
         {std::string("\r\n ERROR: System exception - rebooting the switch\r\n"),
          std::string("\r\n Unit was rebooted because of system exception\r\n"),
          Progress(" Writing core file to system00123b45.zip ") + "done\r\n",
          Progress(" Logging the exception ") + "done\r\n"})
        ASSERT_TRUE(SystemOutputWait(launcher, line, BOOT_LIMIT_S)) << line << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, QUILLON_STARTED, BOOT_LIMIT_S, 2))
        << SystemOutputGet(launcher);
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_TRUE(TmsApiAuxInitialise());
                      utlContainerT *list = nullptr;
                      ASSERT_EQ(TmsExceptionListGet(&list), TMS_STATUS_SUCCESS);
                      ASSERT_EQ(UtlContainerSortedCount(list), 1u);
                      const auto *entry =
                          static_cast<const tmsExceptionRecordT *>(UtlContainerSortedGetFirst(list));
                      EXPECT_STREQ(entry->partitionName, "system");
                      EXPECT_STREQ(entry->coreFileName, "system00123b45.zip");
                      EXPECT_EQ(entry->code, 0x300u);
                      TmsExceptionListFree(&list);
                  },
                  CLIENT_LIMIT),
              0);
    PowerOff(launcher);
}

}  // namespace
