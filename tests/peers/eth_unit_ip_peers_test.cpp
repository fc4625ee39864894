// A booted unit of board 255 whose TSEC1 is attached to a veth end in a
// namespace of its own, the other end "e0" in the host namespace hm
// (198.18.255.2/24): with IP enabled and 198.18.255.1/24 on eth0 from the
// console, the host's pings are answered with TTL 64 and the interface
// counts them. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "system_console.h"
#include "system_unit.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BOOT_LIMIT = 30s;
constexpr auto COMMAND_LIMIT = 10s;
constexpr const char *IP_PATH = "/usr/sbin/ip";

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class EthUnitIpPeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        std::string pattern = std::filesystem::temp_directory_path().string() + "/eth-ip-peers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        board_ = pattern;
    }
    void TearDown() override
    {
        SystemUnitKill(unitId_);
        SystemProcessEnd(&launcher_);
        if (!board_.empty())
            std::filesystem::remove_all(board_);
    }
    std::string Command(const std::string &line)
    {
        const size_t from = SystemOutputGet(&launcher_).size();
        const size_t prompts = SystemOutputCount(&launcher_, SYSTEM_MANAGER_PROMPT);
        SystemInputWrite(&launcher_, line + "\r");
        SystemOutputWait(&launcher_, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1);
        return SystemOutputGet(&launcher_).substr(from);
    }
    // Repeats the command until its output holds `part` (bounded).
    bool CommandUntil(const std::string &line, const std::string &part)
    {
        const auto limit = std::chrono::steady_clock::now() + COMMAND_LIMIT;
        while (std::chrono::steady_clock::now() < limit) {
            if (has(Command(line), part))
                return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }
    std::string unitId_ = SystemUnitIdMake();
    std::string board_;
    systemProcessT launcher_;
};

TEST_F(EthUnitIpPeersTest, TheHostsPingsToEth0AreAnswered)
{
    TestNetns unitNs("uip");
    TestNetns hm("hip");
    ASSERT_TRUE(unitNs.Made());
    ASSERT_TRUE(hm.Made());
    TestVeth veth(unitNs, "t1", hm, "e0");
    ASSERT_TRUE(veth.Made());
    ASSERT_TRUE(hm.Run({"sysctl", "-qw", "net.ipv6.conf.e0.disable_ipv6=1"}));
    ASSERT_TRUE(hm.AddressAdd("e0", "198.18.255.2/24"));
    ASSERT_TRUE(hm.Run({"ip", "link", "set", "e0", "gso_max_size", "1500"}));
    std::ofstream(board_ + "/board.json")
        << "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"if:t1\" } } }\n";
    ASSERT_TRUE(SystemProcessStart(&launcher_,
                                   {IP_PATH, "netns", "exec", unitNs.Name(), VORNAK_PATH, "--unit", unitId_,
                                    "--app", QUILLON_PATH},
                                   unitId_, {"QUILLON_BOARD_DIR=" + board_}));
    ASSERT_TRUE(ConsoleLogin(&launcher_, BOOT_LIMIT)) << SystemOutputGet(&launcher_);
    Command("set asyn page=off");
    ASSERT_TRUE(CommandUntil("show eth=0 state", "    Link ............................ up"));
    std::string shown = Command("enable ip");
    shown += Command("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0");
    EXPECT_FALSE(has(shown, "Error")) << shown;

    std::string output;
    TestProcess ping({"ping", "-c", "3", "-i", "0.3", "-W", "2", "198.18.255.1"}, &hm);
    int status = -1;
    ASSERT_TRUE(ping.Wait(10s, &status, &output)) << output;
    EXPECT_EQ(status, 0) << output;
    std::string neighbours;
    hm.Run({"ip", "neigh", "show", "dev", "e0"}, &neighbours);
    EXPECT_TRUE(has(output, "3 received")) << output << shown << neighbours;
    EXPECT_TRUE(has(output, "from 198.18.255.1: icmp_seq=1 ttl=64")) << output;
}

}  // namespace
