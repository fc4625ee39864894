// Two units booted at once, each with a board directory and a unit id of
// its own: both complete their start-up, each control socket answers for
// its own unit only, and each powers off cleanly while the other runs on;
// a name, a file and a line typed at one unit's console stay with that unit.
#include <array>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

#include "system_console.h"
#include "system_session.h"
#include "system_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto STARTUP_LIMIT = 30s;
constexpr auto POWER_OFF_LIMIT = 15s;
constexpr auto COMMAND_LIMIT = 20s;
constexpr const char *STARTUP_LINES[] = {"system: start-up complete",
                                         "Thread_Monitor: start-up complete",
                                         "Switch startup complete"};

struct unitT {
    std::string id = SystemUnitIdMake();
    systemProcessT launcher;
};

// boardctl's reply to one command for the unit of the board directory.
std::string BoardctlReply(const std::string &board, const std::string &command)
{
    const std::string line = std::string(BOARDCTL_PATH) + " --board " + board + " " + command;
    std::string reply;
    FILE *pipe = popen(line.c_str(), "r");
    if (pipe == nullptr)
        return reply;
    char chunk[512];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        reply.append(chunk, got);
    pclose(pipe);
    return reply;
}

class SystemUnitsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (unitT &unit : units_) {
            SystemUnitKill(unit.id);
            SystemProcessEnd(&unit.launcher);
        }
    }

    std::array<unitT, 2> units_;
};

TEST_F(SystemUnitsTest, TwoUnitsBootAtOnceAndEachAnswersForItself)
{
    for (unitT &unit : units_)
        ASSERT_TRUE(SystemProcessStart(
            &unit.launcher, {VORNAK_PATH, "--unit", unit.id, "--app", QUILLON_PATH}, unit.id));
    ASSERT_NE(units_[0].launcher.boardDirectory, units_[1].launcher.boardDirectory);
    for (unitT &unit : units_)
        for (const char *line : STARTUP_LINES)
            ASSERT_TRUE(SystemOutputWait(&unit.launcher, line, STARTUP_LIMIT))
                << unit.id << ": " << line << " missing in:\n" << SystemOutputGet(&unit.launcher);

    for (size_t index = 0; index < units_.size(); ++index) {
        const std::string status = BoardctlReply(units_[index].launcher.boardDirectory, "status");
        EXPECT_EQ(status.rfind("{\"unit\":\"" + units_[index].id + "\"", 0), 0u) << status;
        EXPECT_NE(status.find("\"state\":\"running\""), std::string::npos) << status;
        EXPECT_EQ(status.find(units_[1 - index].id), std::string::npos) << status;
        // The launcher and its kernel, thread monitor and application.
        EXPECT_EQ(SystemUnitProcesses(units_[index].id).size(), 4u);
    }

    for (size_t index = 0; index < units_.size(); ++index) {
        unitT &unit = units_[index];
        EXPECT_EQ(BoardctlReply(unit.launcher.boardDirectory, "power-off"),
                  "{\"ok\":\"power-off\"}\n");
        int status = -1;
        ASSERT_TRUE(SystemProcessSignalWait(&unit.launcher, 0, POWER_OFF_LIMIT, &status));
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(SystemUnitProcesses(unit.id).empty());
        // The other unit runs on untouched.
        if (index == 0) {
            EXPECT_EQ(SystemUnitProcesses(units_[1].id).size(), 4u);
        }
    }
}

TEST_F(SystemUnitsTest, NameFileAndConsoleOfOneUnitAreNotSeenByTheOther)
{
    for (unitT &unit : units_)
        ASSERT_TRUE(SystemProcessStart(
            &unit.launcher, {VORNAK_PATH, "--unit", unit.id, "--app", QUILLON_PATH}, unit.id));
    for (unitT &unit : units_) {
        ASSERT_TRUE(ConsoleLogin(&unit.launcher, STARTUP_LIMIT)) << unit.id;
        ASSERT_FALSE(SystemCommand(&unit.launcher, "set asyn=0 page=off", COMMAND_LIMIT).empty());
    }
    systemProcessT *first = &units_[0].launcher;
    systemProcessT *second = &units_[1].launcher;

    EXPECT_NE(SystemCommand(first, "set system name=alpha7", COMMAND_LIMIT)
                  .find("\r\nManager alpha7> "),
              std::string::npos)
        << SystemOutputGet(first);
    EXPECT_NE(SystemCommand(first, "create config=alpha7.cfg", COMMAND_LIMIT)
                  .find("Operation successful"),
              std::string::npos)
        << SystemOutputGet(first);
    EXPECT_NE(SystemCommand(first, "show file", COMMAND_LIMIT).find("alpha7.cfg"),
              std::string::npos)
        << SystemOutputGet(first);
    EXPECT_NE(SystemCommand(first, "xyzzy alpha7", COMMAND_LIMIT)
                  .find("Unknown command \"xyzzy\""),
              std::string::npos)
        << SystemOutputGet(first);

    const std::string system = SystemCommand(second, "show system", COMMAND_LIMIT);
    EXPECT_NE(system.find("\r\nSysName\r\n"), std::string::npos) << system;
    EXPECT_EQ(system.find("alpha7"), std::string::npos) << system;
    const std::string files = SystemCommand(second, "show file", COMMAND_LIMIT);
    EXPECT_FALSE(files.empty());
    EXPECT_EQ(files.find("alpha7.cfg"), std::string::npos) << files;
    // Nothing typed at the first console, nor its answers, reached the second.
    const std::string console = SystemOutputGet(second);
    EXPECT_EQ(console.find("alpha7"), std::string::npos) << console;
    EXPECT_EQ(console.find("xyzzy"), std::string::npos) << console;
}

}  // namespace
