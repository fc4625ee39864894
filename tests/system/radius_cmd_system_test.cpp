// The RADIUS commands on a booted unit, one unit shared by the suite: the
// module starts with the unit, its answers and displays, the lines CREATE
// CONFIG writes (the secret in the clear only there), and the configuration
// replaying at the next boot without an error into the same display. The
// unit has no IP interface: the Accounting-On of a server with an
// accounting port has no way out.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shown_file.h"
#include "test_unit.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class RadiusCmdSystemTest : public SystemSuiteUnitTest<RadiusCmdSystemTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off");
    }

protected:
    static std::string Command(const std::string &line) { return SystemPagedCommand(Launcher(), line); }

    // The RADIUS lines CREATE CONFIG writes into the file.
    static std::vector<std::string> Written(const std::string &name)
    {
        const std::string made = Command("create config=" + name);
        EXPECT_TRUE(Has(made, SUCCESS)) << made;
        std::vector<std::string> lines;
        for (const std::string &line : SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name))
            if (Has(line, " radius"))
                lines.push_back(line);
        return lines;
    }
};

TEST_F(RadiusCmdSystemTest, CommandsAnswerAndTheDisplayKeepsTheSecret)
{
    const struct {
        std::string line;
        std::string answer;
    } lines[] = {
        {"show radius", "There are no RADIUS servers configured"},
        {"add radius server=198.18.64.2 secret=\"two words\"", SUCCESS},
        {"add radius server=198.18.64.2 secret=again", "The RADIUS server is already in the server list"},
        {"add radius server=198.18.64.3", "The SECRET parameter is required"},
        {"add radius server=198.18.64.3 secret=" + std::string(64, 'k'),
         "The SECRET parameter has a maximum length of 63 characters"},
        {"delete radius server=198.18.64.9", "The RADIUS server is not in the server list"},
        {"enable radius debug=am", SUCCESS},
        {"show radius debug", "All Servers           AM"},
        {"disable radius debug=all", SUCCESS},
    };
    for (const auto &one : lines) {
        const std::string answer = Command(one.line);
        EXPECT_TRUE(Has(answer, one.answer)) << one.line << "\n" << answer;
    }
    const std::string shown = Command("show radius");
    EXPECT_TRUE(Has(shown, "  198.18.64.2      1645     1646  Not set         Alive         ")) << shown;
    EXPECT_FALSE(Has(shown, "two words")) << shown;
    EXPECT_EQ(Written("radius1.cfg"), std::vector<std::string>{"add radius server=198.18.64.2 secret=\"two words\""});
    // Its Accounting-On waits for an answer that cannot come: the server
    // is busy until the request gives up (one transmission of 1 s).
    EXPECT_TRUE(Has(Command("delete radius server=198.18.64.2"), "The RADIUS server is busy and can't be deleted"));
    EXPECT_TRUE(Has(Command("set radius retransmitcount=1 timeout=1"), SUCCESS));
    EXPECT_TRUE(TestWaitUntil([] { return Has(Command("delete radius server=198.18.64.2"), SUCCESS); },
                              std::chrono::seconds(30)));
    EXPECT_TRUE(Has(Command("show radius"), "There are no RADIUS servers configured"));
    EXPECT_TRUE(Has(Command("set radius retransmitcount=3 timeout=6"), SUCCESS));
}

// Last: the configuration as the boot script; after the reboot the unit
// shows and writes the same.
TEST_F(RadiusCmdSystemTest, TheConfigurationReplaysAtBootIntoTheSameDisplay)
{
    for (const char *line : {"set radius retransmitcount=2 timeout=3 deadtime=5",
                             "add radius server=198.18.64.4 secret=\"a b  c\" port=1812 accport=0",
                             "add radius server=198.18.64.5 secret=plain accport=0"})
        EXPECT_TRUE(Has(Command(line), SUCCESS)) << line;
    const std::vector<std::string> expected = Written("radius2.cfg");
    EXPECT_EQ(expected, (std::vector<std::string>{
                            "set radius retransmitcount=2 timeout=3 deadtime=5",
                            "add radius server=198.18.64.4 secret=\"a b  c\" port=1812 accport=0",
                            "add radius server=198.18.64.5 secret=\"plain\" accport=0",
                        }));
    const std::string shown = Command("show radius");
    EXPECT_TRUE(Has(Command("set config=radius2.cfg"), SUCCESS));
    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(Launcher(), BOOT_LIMIT, &from));
    const std::string boot = SystemOutputGet(Launcher()).substr(from);
    EXPECT_FALSE(Has(boot, "Error (")) << boot;
    SystemCheckedCommand(Launcher(), "set asyn=0 page=off");
    EXPECT_EQ(Command("show radius"), shown);
    EXPECT_EQ(Written("radius3.cfg"), expected);
}

}  // namespace
