// The README's first steps, run as it shows them: the command block that
// starts a unit, the login its text names at the console, the telnet
// command block from another terminal and the same login there, and the
// power-off key. Each command is taken from the README itself, so a first
// step that no longer works, or a README that no longer shows it, fails
// here. The unit runs in a network namespace of the test's own, so that
// its forward on 127.0.0.1:2323 meets no other unit's (as root).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "docs_markdown.h"
#include "system_boardctl.h"
#include "system_tmux_pane.h"
#include "system_unit.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

constexpr char FIRST_STEPS[] = "## First steps";
constexpr auto BOOT_LIMIT = 90s;  // ./run looks at the packages and the build first

struct firstStepsT {
    std::string run;       // the command that starts a unit
    std::string telnet;    // the command that reaches it over telnet
    std::string user;      // the login the text names
    std::string password;  // and its password
};

// The first steps as the README shows them; the reason they cannot be
// read otherwise.
std::string firstStepsRead(firstStepsT *steps)
{
    const std::string readme = DocsFileRead(std::string(SOURCE_DIR) + "/README.md");
    const std::vector<std::vector<std::string>> blocks = DocsSectionBlocks(readme, FIRST_STEPS);
    if (blocks.size() != 2 || blocks[0].size() != 1 || blocks[1].size() != 1)
        return "\"" + std::string(FIRST_STEPS) + "\" must show two one-line command blocks: start, then telnet";
    steps->run = blocks[0][0];
    steps->telnet = blocks[1][0];
    std::smatch login;
    const std::string prose = DocsSectionProse(readme, FIRST_STEPS);
    if (!std::regex_search(prose, login, std::regex("Log in as `([^`]+)` with the default password `([^`]+)`")))
        return "\"" + std::string(FIRST_STEPS) + "\" names no login (Log in as `USER` with the default password `PW`)";
    steps->user = login[1];
    steps->password = login[2];
    return "";
}

class DocsFirstStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/docs-board-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The unit's board directory as ./run would make var/board.
        board_ = pattern + "/board";
    }
    void TearDown() override
    {
        const boardctlRunT status = Boardctl({"--board", board_, "status"});
        std::smatch unit;
        if (std::regex_search(status.reply, unit, std::regex("\"unit\":\"([^\"]+)\"")))
            SystemUnitKill(unit[1]);
        std::filesystem::remove_all(std::filesystem::path(board_).parent_path());
    }
    // The command line run in a pane: in the source tree, in the namespace,
    // with the build and board the test uses.
    std::string InNamespace(const TestNetns &netns, const std::string &command) const
    {
        return "cd " + std::string(SOURCE_DIR) + " && ip netns exec " + netns.Name() +
               " env QUILLON_BUILD_DIR=" + BUILD_DIR + " QUILLON_BOARD_DIR=" + board_ + " " + command;
    }

    std::string board_;
};

TEST_F(DocsFirstStepsTest, TheReadmesCommandsBootLogInAtTheConsoleAndOverTelnetAndPowerOff)
{
    firstStepsT steps;
    const std::string unreadable = firstStepsRead(&steps);
    ASSERT_EQ(unreadable, "");
    EXPECT_EQ(steps.run.rfind("./run", 0), 0u) << steps.run;
    EXPECT_NE(steps.telnet.find("127.0.0.1 2323"), std::string::npos) << steps.telnet;
    if (const std::string missing = TestNetnsMissing(); !missing.empty())
        GTEST_SKIP() << missing;

    TestNetns netns("docs");
    ASSERT_TRUE(netns.Made());
    const std::string tag = "docs" + std::to_string(getpid());
    systemTmuxPaneT console(tag + "c");
    console.Start(InNamespace(netns, steps.run));
    ASSERT_TRUE(console.Login(steps.user, steps.password, BOOT_LIMIT));

    {
        systemTmuxPaneT telnet(tag + "t");
        telnet.Start("ip netns exec " + netns.Name() + " " + steps.telnet);
        EXPECT_TRUE(telnet.Login(steps.user, steps.password));
    }

    // Control-] then x powers the unit off and gives the terminal back.
    const size_t from = console.Mark();
    console.Keys("C-]");
    console.Text("x");
    EXPECT_TRUE(console.Shows("pane: ended", from, 20s));
}

}  // namespace
