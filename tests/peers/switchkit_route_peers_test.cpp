// The switch-chip model as a router between real hosts: h1 in VLAN 10 on
// port 0.1 and h2 in VLAN 20 on port 1.2, routed by next hops, prefixes and
// routing LIFs set up through kit calls; and a trunk of two veths (ports
// 0.5 and 1.6) to a third host, which a flood from h1 reaches by one of
// them only.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "switchkit_model.h"
#include "switchkit_peers_kit.h"
#include "switchkit_trunk.h"
#include "test_netns.h"

namespace {

struct hostT {
    const char *tag;
    const char *address;
    const char *gateway;
    const char *mac;
    switchKitPeersRoutedHostT routed;
};
const std::array<hostT, 2> HOSTS = {{
    {"r1", "198.18.10.2/24", "198.18.10.1", "02:00:00:00:0a:02", {0xC6120A02, {2, 0, 0, 0, 0x0A, 2}, 10, {0, 1}}},
    {"r2", "198.18.20.2/24", "198.18.20.1", "02:00:00:00:14:02", {0xC6121402, {2, 0, 0, 0, 0x14, 2}, 20, {1, 2}}},
}};
// The trunk host's two links.
constexpr std::array<switchKitPeersPortT, 2> TRUNK = {{{0, 5}, {1, 6}}};

class SwitchKitRoutePeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        switchSide_ = std::make_unique<TestNetns>("rs");
        ASSERT_TRUE(switchSide_->Made());
        for (const hostT &host : HOSTS) {
            hosts_.push_back(std::make_unique<TestNetns>(host.tag));
            ASSERT_TRUE(hosts_.back()->Made());
            veths_.push_back(std::make_unique<TestVeth>(*hosts_.back(), "eth0", *switchSide_,
                                                        std::string("sw") + host.tag));
            const ::testing::AssertionResult made = veths_.back()->Made();
            if (!made && std::string(made.message()).find("Unknown device type") != std::string::npos)
                GTEST_SKIP() << "this kernel has no veth pairs";
            ASSERT_TRUE(made);
            TestNetns &h = *hosts_.back();
            ASSERT_TRUE(h.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}));
            ASSERT_TRUE(h.Run({"ip", "link", "set", "eth0", "address", host.mac}));
            ASSERT_TRUE(h.AddressAdd("eth0", host.address));
            ASSERT_TRUE(h.Run({"ip", "route", "add", "default", "via", host.gateway}));
            // Nothing answers ARP for the router here: the hosts know its MAC.
            ASSERT_TRUE(h.Run({"ip", "neigh", "replace", host.gateway, "lladdr", SWITCHKIT_PEERS_ROUTER_TEXT, "dev",
                               "eth0"}));
        }
        trunkHost_ = std::make_unique<TestNetns>("rt");
        ASSERT_TRUE(trunkHost_->Made());
        for (size_t i = 0; i < TRUNK.size(); i++) {
            veths_.push_back(std::make_unique<TestVeth>(*trunkHost_, "eth" + std::to_string(i), *switchSide_,
                                                        "swrt" + std::to_string(i)));
            ASSERT_TRUE(veths_.back()->Made());
            ASSERT_TRUE(trunkHost_->Run({"sysctl", "-qw", "net.ipv6.conf.eth" + std::to_string(i) + ".disable_ipv6=1"}));
        }

        ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
        ASSERT_TRUE(SwitchKitPeersPostInitialisation());
        ASSERT_TRUE(SwitchKitPeersVlanMake(10, {HOSTS[0].routed.at, TRUNK[0], TRUNK[1]}));
        ASSERT_TRUE(SwitchKitPeersVlanMake(20, {HOSTS[1].routed.at}));
        const std::array<switchKitPeersRoutedHostT, 2> routed = {HOSTS[0].routed, HOSTS[1].routed};
        ASSERT_TRUE(SwitchKitPeersRouterMake(routed));
        const uint32_t members[] = {SwitchKitPeersPortWord(TRUNK[0]), SwitchKitPeersPortWord(TRUNK[1])};
        uint32_t trunk = 0;
        ASSERT_EQ(coreTrunkCreate(members, 2, members[0], &trunk), GT_OK);

        TestNetnsEnter enter(*switchSide_);
        ASSERT_TRUE(enter.Entered());
        for (const hostT &host : HOSTS) {
            std::string reason;
            ASSERT_EQ(SwitchKitModelPortAttach(host.routed.at.device, host.routed.at.port,
                                               std::string("if:sw") + host.tag, &reason),
                      GT_OK)
                << reason;
        }
        for (size_t i = 0; i < TRUNK.size(); i++) {
            std::string reason;
            ASSERT_EQ(SwitchKitModelPortAttach(TRUNK[i].device, TRUNK[i].port, "if:swrt" + std::to_string(i), &reason),
                      GT_OK)
                << reason;
        }
        ASSERT_EQ(SwitchKitModelThreadsStart(), GT_OK);
    }
    void TearDown() override { SwitchKitModelCreate(255); }

    TestNetns &Host(size_t index) { return *hosts_[index]; }

    std::unique_ptr<TestNetns> switchSide_;
    std::vector<std::unique_ptr<TestNetns>> hosts_;
    std::unique_ptr<TestNetns> trunkHost_;
    std::vector<std::unique_ptr<TestVeth>> veths_;
};

TEST_F(SwitchKitRoutePeersTest, HostsInTwoVlansPingThroughTheRouter)
{
    TestProcess capture({"tcpdump", "-i", "eth0", "-nn", "-e", "-v", "-l", "-p", "-c", "1", "icmp[icmptype] == 8"},
                        &Host(1));
    ASSERT_TRUE(capture.WaitForOutput("listening on", std::chrono::seconds(10)));
    std::string output;
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.20.2"}, &output)) << output;
    EXPECT_TRUE(Host(1).Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.10.2"}, &output)) << output;
    int status = -1;
    EXPECT_TRUE(capture.Wait(std::chrono::seconds(10), &status, &output)) << output;
    EXPECT_NE(output.find(std::string(SWITCHKIT_PEERS_ROUTER_TEXT) + " > " + HOSTS[1].mac), std::string::npos)
        << output;
    EXPECT_NE(output.find("ttl 63"), std::string::npos) << output;
}

TEST_F(SwitchKitRoutePeersTest, AFloodLeavesByOneTrunkMember)
{
    std::vector<std::unique_ptr<TestProcess>> captures;
    for (size_t i = 0; i < TRUNK.size(); i++) {
        captures.push_back(std::make_unique<TestProcess>(
            std::vector<std::string>{"tcpdump", "-i", "eth" + std::to_string(i), "-nn", "-l", "-p", "arp"},
            trunkHost_.get()));
        ASSERT_TRUE(captures.back()->WaitForOutput("listening on", std::chrono::seconds(10)));
    }
    // An address nobody has: h1's ARP requests flood VLAN 10.
    Host(0).Run({"ping", "-c", "2", "-i", "0.3", "-W", "1", "198.18.10.99"});
    std::array<size_t, 2> requests{};
    for (size_t i = 0; i < TRUNK.size(); i++) {
        int status = -1;
        std::string output;
        captures[i]->Wait(std::chrono::milliseconds(200), &status, &output);
        for (size_t at = output.find("who-has 198.18.10.99"); at != std::string::npos;
             at = output.find("who-has 198.18.10.99", at + 1))
            requests[i]++;
    }
    EXPECT_GT(requests[0] + requests[1], 0u);
    EXPECT_TRUE(requests[0] == 0 || requests[1] == 0) << requests[0] << " and " << requests[1];
}

}  // namespace
