// The system description of a booted unit: made at start-up from the
// running install's package through the software manager, it opens SHOW
// SYSTEM with the product's name and the running version.
#include <chrono>
#include <gtest/gtest.h>
#include <regex>
#include <string>

#include "system_console.h"
#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = 15s;

using SystemMibIiTest = SystemBoardTest;

TEST_F(SystemMibIiTest, ShowSystemOpensWithTheRunningRelease)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, 30s));
    // The description is the display's first line; the rest is not needed,
    // so the pager is left at its first page.
    const size_t from = SystemOutputGet(launcher).size();
    ASSERT_TRUE(SystemInputWrite(launcher, "show system\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "System time : ", COMMAND_LIMIT))
        << SystemOutputGet(launcher);
    const std::string shown = SystemOutputGet(launcher).substr(from);
    const size_t start = shown.find("Quillon QL-24, version ");
    ASSERT_NE(start, std::string::npos) << shown;
    const std::string line = shown.substr(start, shown.find("\r\n", start) - start);
    std::smatch parts;
    const std::regex form(R"(Quillon QL-24, version (\d+)\.(\d+)\.(\d+)-[AB]?\d+, built \S.* *)");
    ASSERT_TRUE(std::regex_match(line, parts, form)) << line;
    // The package was read: a release is never numbered 0.0.0.
    EXPECT_NE(parts[1].str() + parts[2].str() + parts[3].str(), "000") << line;
    PowerOff(launcher);
}

}  // namespace
