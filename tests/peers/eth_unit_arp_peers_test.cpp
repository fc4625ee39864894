// A booted unit of board 255 whose TSEC1 is on a veth end ("if:") in a
// namespace of its own, the host hm (198.18.255.2/24) on the other end:
// with the IP interface 198.18.255.1/24 added on eth0 from the console, the
// host's arping is answered and the host resolves eth0's address. As root;
// skipped otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "system_console.h"
#include "system_unit.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BOOT_LIMIT = 30s;
constexpr auto COMMAND_LIMIT = 10s;
constexpr const char *IP_PATH = "/usr/sbin/ip";

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class EthUnitArpPeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        if (access("/usr/sbin/arping", X_OK) != 0 && access("/usr/bin/arping", X_OK) != 0)
            GTEST_SKIP() << "no arping (iputils-arping; tools/install-deps installs it)";
        std::string pattern = std::filesystem::temp_directory_path().string() + "/eth-arp-XXXXXX";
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
    std::string unitId_ = SystemUnitIdMake();
    std::string board_;
    systemProcessT launcher_;
};

TEST_F(EthUnitArpPeersTest, TheHostsArpingIsAnsweredFromEth0)
{
    TestNetns unitNs("aun");
    TestNetns hm("ahm");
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
    const std::string enabled = Command("enable ip");
    ASSERT_FALSE(has(enabled, "Error")) << enabled;
    const std::string added = Command("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0");
    ASSERT_FALSE(has(added, "Error")) << added;

    std::string output;
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
        output.clear();
        hm.Run({"arping", "-c", "3", "-w", "5", "-I", "e0", "198.18.255.1"}, &output, 8s);
        answered = has(output, "Received 3 response");
    }
    EXPECT_TRUE(answered) << output << Command("show ip interface");
    hm.Run({"ping", "-c", "1", "-W", "1", "198.18.255.1"});
    std::string neighbours;
    ASSERT_TRUE(hm.Run({"ip", "neigh", "show", "dev", "e0"}, &neighbours));
    EXPECT_TRUE(has(neighbours, "198.18.255.1 lladdr ")) << neighbours;
    EXPECT_FALSE(has(neighbours, "FAILED")) << neighbours;
}

}  // namespace
