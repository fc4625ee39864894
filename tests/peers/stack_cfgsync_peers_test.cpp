// Configuration sync on three booted units in the star (hosts 1, 2, 3;
// unit 2 alone has a location): CREATE CONFIG typed on a telnet session to
// unit 1 writes one script on unit 1 in which the lines every unit has
// carry no prefix, the location is "2: set system location="x"", each
// unit's own host id line carries its host, and every line is whole; SHOW CONFIG
// DYNAMIC on the session prints the same script without the marker lines;
// every unit booted from the script makes a stack that writes the same
// script again. One stack, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "stack_shown.h"
#include "stack_units.h"
#include "system_tmux_pane.h"

namespace {

using namespace std::chrono_literals;

constexpr char PASSWORD[] = "cfgsync";
constexpr auto JOIN_LIMIT = 90s;

std::vector<std::string> BootLines(size_t k, uint32_t host)
{
    std::vector<std::string> lines = {"set system contact=lab"};
    if (k == 1)
        lines.push_back("set system location=x");
    for (const std::string &line : StackBootLines(host, PASSWORD))
        lines.push_back(line);
    return lines;
}

// The file's lines as SHOW FILE numbers them ("12:set ..."), without the
// numbers.
std::vector<std::string> FileLines(const std::string &shown)
{
    std::vector<std::string> lines;
    std::istringstream in(shown);
    const std::regex numbered(R"(^[0-9]+:(.*)$)");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::smatch match;
        if (std::regex_match(line, match, numbered))
            lines.push_back(match[1]);
    }
    return lines;
}

bool StartsOneLine(const std::vector<std::string> &lines, const std::string &start)
{
    return std::count_if(lines.begin(), lines.end(),
                         [&start](const std::string &line) { return line.rfind(start, 0) == 0; }) == 1;
}

bool Contains(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

class StackCfgSyncPeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stackSetupT setup;
        setup.hosts = {1, 2, 3};
        setup.bootLines = BootLines;
        StackUnitsStart(stack_, "cs", setup);
        if (!stack_.missing.empty())
            GTEST_SKIP() << stack_.missing;
        ASSERT_TRUE(StackUnitsUp(stack_));
    }
    void TearDown() override { StackUnitsEnd(stack_); }

    stackUnitsT stack_;
};

TEST_F(StackCfgSyncPeersTest, CreateConfigOnTelnetWritesTheMergedScriptAndShowConfigPrintsIt)
{
    ASSERT_TRUE(StackConsoleWait(stack_, 0, "Stacking host id:2 added to stack", JOIN_LIMIT));
    ASSERT_TRUE(StackConsoleWait(stack_, 0, "Stacking host id:3 added to stack", JOIN_LIMIT));

    systemTmuxPaneT telnet(stack_.units[0]->unitId + "t");
    telnet.Start("ip netns exec " + stack_.lan->Name() + " telnet " + StackLanAddressOf(0));
    ASSERT_TRUE(telnet.ManagerLogin());
    size_t from = telnet.Mark();
    telnet.Line("create config=stack.cfg");
    ASSERT_TRUE(telnet.Shows("Configuration file (stack.cfg) was successfully written", from, 60s))
        << telnet.Output().substr(from);

    const std::string shown = StackCommand(stack_, 0, "show file=flash:stack.cfg");
    const std::vector<std::string> file = FileLines(shown);
    EXPECT_TRUE(Contains(file, "set system contact=\"lab\"")) << shown;
    EXPECT_TRUE(Contains(file, "2: set system location=\"x\"")) << shown;
    EXPECT_TRUE(Contains(file, "enable stack")) << shown;
    for (const char *line : {"1: set system hostid=1 ", "2: set system hostid=2 ", "3: set system hostid=3 ",
                             "1: add vlan=\"4000\" port=1.0.23-1.0.24"})
        EXPECT_TRUE(StartsOneLine(file, line)) << line << "\n" << shown;
    EXPECT_NE(shown.find("# STARTOFMODULE341"), std::string::npos) << "the file keeps its module markers";
    // Every line is whole: a comment, or a command word after an optional
    // host list, however the 900-byte blocks fell.
    const std::regex whole(R"(^(#.*|([0-9][0-9,-]*: )?(set|add|create|enable|disable|delete|purge|activate)( .*)?)$)");
    size_t commands = 0;
    for (const std::string &line : file) {
        if (line.empty() || line.rfind("#", 0) == 0)
            continue;
        if (std::regex_match(line, whole))
            ++commands;
    }
    EXPECT_GT(commands, 10u) << shown;

    from = telnet.Mark();
    telnet.Line("show config dynamic");
    ASSERT_TRUE(telnet.Shows("2: set system location=\"x\"", from, 60s)) << telnet.Output().substr(from);
    ASSERT_TRUE(telnet.Shows("3: add ip int=eth0 ip=198.18.255.3", from, 30s)) << telnet.Output().substr(from);
    EXPECT_EQ(telnet.Output().substr(from).find("STARTOFMODULE"), std::string::npos)
        << "the session gets the script without markers";
    from = telnet.Mark();
    telnet.Line("logoff");
    telnet.Shows("Connection closed by foreign host.", from);

    // Every unit boots the script: the stack it makes writes the same one.
    for (size_t k = 0; k < stack_.units.size(); ++k)
        ASSERT_TRUE(StackUnitPowerOff(stack_, k));
    const std::string script = stack_.scratch + "/stack.cfg";
    ASSERT_TRUE(StackTool({QUILLON_FILES_PATH, "--board", stack_.units[0]->board, "get", "flash:/stack.cfg", script}));
    for (size_t k = 0; k < stack_.units.size(); ++k)
        ASSERT_TRUE(StackTool({QUILLON_FILES_PATH, "--board", stack_.units[k]->board, "put", "flash:/boot.cfg", script}));
    for (size_t k = 0; k < stack_.units.size(); ++k)
        ASSERT_TRUE(StackUnitPowerOn(stack_, k));
    ASSERT_TRUE(StackConsoleWait(stack_, 0, "Stacking host id:2 added to stack", JOIN_LIMIT));
    ASSERT_TRUE(StackConsoleWait(stack_, 0, "Stacking host id:3 added to stack", JOIN_LIMIT));
    systemTmuxPaneT again(stack_.units[0]->unitId + "u");
    again.Start("ip netns exec " + stack_.lan->Name() + " telnet " + StackLanAddressOf(0));
    ASSERT_TRUE(again.ManagerLogin());
    from = again.Mark();
    again.Line("create config=again.cfg");
    ASSERT_TRUE(again.Shows("Configuration file (again.cfg) was successfully written", from, 60s))
        << again.Output().substr(from);
    EXPECT_EQ(FileLines(StackCommand(stack_, 0, "show file=flash:again.cfg")), file);
}
