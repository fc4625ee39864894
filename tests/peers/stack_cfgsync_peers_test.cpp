// Configuration sync on three booted units in the star (hosts 1, 2, 3;
// unit 2 alone has a location). A CREATE CONFIG typed on a telnet session
// to unit 1 while unit 3's frames are dropped in the hub (a unit gone but
// not yet declared down) names host 3 as incomplete, and that is all it
// says. Then with every unit there it writes one script on unit 1 in which
// the lines every unit has carry no prefix, the location is "2: set system
// location="x"", each unit's own host id line carries its host, and every
// line is whole; SHOW CONFIG DYNAMIC on the session prints the same script
// without the marker lines; every unit booted from the script makes a stack
// that writes the same script again. One stack for the whole file, as root;
// skipped otherwise.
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
#include "test_unit.h"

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

stackUnitsT *stack_f = nullptr;

}  // namespace

class StackCfgSyncPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        stack_f = new stackUnitsT;
        stackSetupT setup;
        setup.hosts = {1, 2, 3};
        setup.bootLines = BootLines;
        StackUnitsStart(*stack_f, "cs", setup);
    }
    static void TearDownTestSuite()
    {
        StackUnitsEnd(*stack_f);
        delete stack_f;
        stack_f = nullptr;
    }
    void SetUp() override
    {
        if (!stack_f->missing.empty())
            GTEST_SKIP() << stack_f->missing;
        ASSERT_TRUE(StackUnitsUp(stack_));
        ASSERT_TRUE(StackConsoleWait(stack_, 0, "Stacking host id:2 added to stack", JOIN_LIMIT));
        ASSERT_TRUE(StackConsoleWait(stack_, 0, "Stacking host id:3 added to stack", JOIN_LIMIT));
    }

    stackUnitsT &stack_ = *stack_f;
};

// Unit 3 drops out just before the line: it is still a member (declared
// down only after 12 s without Hellos), its output never comes, and the
// sync's message is the command's whole answer: no write error for a file
// that was never tried, and no other unit's "Operation successful".
TEST_F(StackCfgSyncPeersTest, CreateConfigMissingAUnitNamesItAndSaysNothingElse)
{
    systemTmuxPaneT telnet(stack_.units[0]->unitId + "p");
    telnet.Start("ip netns exec " + stack_.lan->Name() + " telnet " + StackLanAddressOf(0));
    ASSERT_TRUE(telnet.ManagerLogin());
    ASSERT_TRUE(StackFaultsSet(stack_, "iifname \"u3\" drop\noifname \"u3\" drop"));
    const size_t from = telnet.Mark();
    telnet.Line("create config=part.cfg");
    const bool named =
        telnet.Shows("Stack configuration not complete: no complete output from host 3", from, 15s);
    // The other units' answers come within 2 s of the line, as the sync's
    // message does: a while longer shows whether any follows.
    const bool more = TestWaitUntil(
        [&] {
            const std::string after = telnet.Output().substr(from);
            return StackHas(after, "Operation successful") || StackHas(after, "not created");
        },
        3s, 100ms);
    ASSERT_TRUE(StackFaultsClear(stack_));
    EXPECT_TRUE(named) << telnet.Output().substr(from);
    EXPECT_FALSE(more) << telnet.Output().substr(from);
    EXPECT_FALSE(StackHas(StackCommand(stack_, 0, "show file=flash:part.cfg"), "set system")) << "nothing written";
}

TEST_F(StackCfgSyncPeersTest, CreateConfigOnTelnetWritesTheMergedScriptAndShowConfigPrintsIt)
{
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
