// VLANs made at the console of a booted unit with hosts h1 to h4 on the
// veths of front ports 1 to 4: VLAN 10 holds ports 1 and 2, whose hosts
// reach each other while h4 in VLAN 1 does not reach them; SHOW VLAN shows
// the membership and the configuration writes it as commands.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "swi.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

constexpr int HOSTS = 4;

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The "D.P" device port behind front port n (1 to 12) of board 255, from
// the switch layer's own board table.
std::string frontPort(uint32_t n)
{
    for (uint32_t k = 0; k < 12; k++)
        if (switchBayPortPosition(255, k) == static_cast<int32_t>(n - 1))
            return "0." + std::to_string(k);
    return "";
}

class UnitVlanCmdPeersTest : public SystemBoardTest {
protected:
    // The lines of SHOW VLAN=10 that the membership decides.
    static void MembershipShown(systemProcessT *launcher)
    {
        const std::string text = SystemCheckedCommand(launcher, "show vlan=10");
        for (const char *line : {" Name ............... sales\r\n", " Identifier ......... 10\r\n",
                                 " Untagged ports ..... 1-2\r\n", " Tagged ports ....... None\r\n",
                                 // With classification in the chips: the type and the port associations.
                                 " Type ............... Multiple Type\r\n", " Associations ....... Port only\r\n",
                                 " Port associations .. 1-2\r\n"})
            EXPECT_TRUE(has(text, line)) << line << "\n" << text;
    }
    // h1 reaches h2 in VLAN 10; h1 does not reach h4, left in VLAN 1.
    void TrafficFollowsTheVlans()
    {
        std::string output;
        EXPECT_TRUE(hosts_[0]->Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.1.2"}, &output, 15s))
            << output;
        EXPECT_FALSE(hosts_[0]->Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", "198.18.1.4"}, &output, 10s))
            << output;
    }
    std::unique_ptr<TestNetns> hosts_[HOSTS];
};

TEST_F(UnitVlanCmdPeersTest, ConsoleVlansSeparateTheHostsAndAreWrittenAsCommands)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TestNetns unit("vcunit");
    ASSERT_TRUE(unit.Made());
    std::unique_ptr<TestVeth> wires[HOSTS];
    std::string ports;
    for (int i = 0; i < HOSTS; ++i) {
        const std::string n = std::to_string(i + 1);
        hosts_[i] = std::make_unique<TestNetns>("vch" + n);
        ASSERT_TRUE(hosts_[i]->Made());
        wires[i] = std::make_unique<TestVeth>(unit, "vcs" + n, *hosts_[i], "eth0");
        ASSERT_TRUE(wires[i]->Made());
        ASSERT_TRUE(hosts_[i]->AddressAdd("eth0", "198.18.1." + n + "/24"));
        ports += std::string(i == 0 ? "" : ", ") + "\"" + frontPort(i + 1) + "\": \"if:vcs" + n + "\"";
    }
    std::ofstream(board_ + "/board.json") << "{\"main_board_type\": 255, \"switch\": {\"ports\": {" << ports << "}}}\n";
    systemProcessT *launcher = nullptr;
    {
        TestNetnsEnter inside(unit);
        ASSERT_TRUE(inside.Entered());
        launcher = Boot({"--app", QUILLON_PATH});
    }
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");

    std::string text = SystemCheckedCommand(launcher, "create vlan=sales vid=10");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    text = SystemCheckedCommand(launcher, "create vlan=sales vid=11");
    EXPECT_TRUE(has(text, "Error (3089261): A VLAN already exists with either the name or VID")) << text;
    text = SystemCheckedCommand(launcher, "add vlan=10 port=1-2");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    MembershipShown(launcher);
    TrafficFollowsTheVlans();

    text = SystemCheckedCommand(launcher, "show config dynamic=vlan");
    EXPECT_TRUE(has(text, "create vlan=\"sales\" vid=10\r\n")) << text;
    EXPECT_TRUE(has(text, "add vlan=\"10\" port=1-2\r\n")) << text;
    PowerOff(launcher);
}

}  // namespace
