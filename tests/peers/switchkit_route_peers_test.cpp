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

// The hosts, the trunk host, their veths and the routing model on its
// threads, made once for the suite: no test changes them, and each test's
// frames are its own (a capture started within it, an address no other
// test asks for).
class SwitchKitRoutePeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        rig_ = new rigT;
        rig_->skip = TestNetnsMissing();
        if (rig_->skip.empty())
            rig_->made = Make(*rig_);
    }
    static void TearDownTestSuite()
    {
        // The attachments go with the model, before the veths and namespaces.
        SwitchKitModelCreate(255);
        delete rig_;
        rig_ = nullptr;
    }
    void SetUp() override
    {
        if (!rig_->skip.empty())
            GTEST_SKIP() << rig_->skip;
        ASSERT_TRUE(rig_->made);
    }

    static TestNetns &Host(size_t index) { return *rig_->hosts[index]; }
    static TestNetns &TrunkHost() { return *rig_->trunkHost; }

private:
    struct rigT {
        std::string skip;  // why the suite cannot run here
        ::testing::AssertionResult made = ::testing::AssertionFailure() << "not made";
        std::unique_ptr<TestNetns> switchSide;
        std::vector<std::unique_ptr<TestNetns>> hosts;
        std::unique_ptr<TestNetns> trunkHost;
        std::vector<std::unique_ptr<TestVeth>> veths;
    };

    // The veth from the namespace's `name` to the switch side's `end`.
    static ::testing::AssertionResult Wire(rigT &rig, TestNetns &ns, const std::string &name, const std::string &end)
    {
        rig.veths.push_back(std::make_unique<TestVeth>(ns, name, *rig.switchSide, end));
        const ::testing::AssertionResult made = rig.veths.back()->Made();
        if (!made && std::string(made.message()).find("Unknown device type") != std::string::npos)
            rig.skip = "this kernel has no veth pairs";
        return made;
    }

    static ::testing::AssertionResult Make(rigT &rig)
    {
        rig.switchSide = std::make_unique<TestNetns>("rs");
        if (!rig.switchSide->Made())
            return ::testing::AssertionFailure() << "namespace rs";
        for (const hostT &host : HOSTS) {
            rig.hosts.push_back(std::make_unique<TestNetns>(host.tag));
            TestNetns &h = *rig.hosts.back();
            if (!h.Made())
                return ::testing::AssertionFailure() << "namespace " << host.tag;
            if (::testing::AssertionResult wired = Wire(rig, h, "eth0", std::string("sw") + host.tag); !wired)
                return wired;
            // Nothing answers ARP for the router here: the hosts know its MAC.
            if (!h.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}) ||
                !h.Run({"ip", "link", "set", "eth0", "address", host.mac}) || !h.AddressAdd("eth0", host.address) ||
                !h.Run({"ip", "route", "add", "default", "via", host.gateway}) ||
                !h.Run({"ip", "neigh", "replace", host.gateway, "lladdr", SWITCHKIT_PEERS_ROUTER_TEXT, "dev", "eth0"}))
                return ::testing::AssertionFailure() << "host " << host.tag << "'s eth0";
        }
        rig.trunkHost = std::make_unique<TestNetns>("rt");
        if (!rig.trunkHost->Made())
            return ::testing::AssertionFailure() << "namespace rt";
        for (size_t i = 0; i < TRUNK.size(); i++) {
            const std::string name = "eth" + std::to_string(i);
            if (::testing::AssertionResult wired = Wire(rig, *rig.trunkHost, name, "swrt" + std::to_string(i)); !wired)
                return wired;
            if (!rig.trunkHost->Run({"sysctl", "-qw", "net.ipv6.conf." + name + ".disable_ipv6=1"}))
                return ::testing::AssertionFailure() << "the trunk host's " << name;
        }

        if (SwitchKitModelCreate(255) != GT_OK)
            return ::testing::AssertionFailure() << "the model of board 255";
        if (::testing::AssertionResult kit = SwitchKitPeersPostInitialisation(); !kit)
            return kit;
        if (::testing::AssertionResult kit = SwitchKitPeersVlanMake(10, {HOSTS[0].routed.at, TRUNK[0], TRUNK[1]}); !kit)
            return kit;
        if (::testing::AssertionResult kit = SwitchKitPeersVlanMake(20, {HOSTS[1].routed.at}); !kit)
            return kit;
        const std::array<switchKitPeersRoutedHostT, 2> routed = {HOSTS[0].routed, HOSTS[1].routed};
        if (::testing::AssertionResult kit = SwitchKitPeersRouterMake(routed); !kit)
            return kit;
        const uint32_t members[] = {SwitchKitPeersPortWord(TRUNK[0]), SwitchKitPeersPortWord(TRUNK[1])};
        uint32_t trunk = 0;
        if (coreTrunkCreate(members, 2, members[0], &trunk) != GT_OK)
            return ::testing::AssertionFailure() << "the trunk";

        TestNetnsEnter enter(*rig.switchSide);
        if (!enter.Entered())
            return ::testing::AssertionFailure() << "into namespace rs";
        for (const hostT &host : HOSTS) {
            std::string reason;
            if (SwitchKitModelPortAttach(host.routed.at.device, host.routed.at.port, std::string("if:sw") + host.tag,
                                         &reason) != GT_OK)
                return ::testing::AssertionFailure() << "attach sw" << host.tag << ": " << reason;
        }
        for (size_t i = 0; i < TRUNK.size(); i++) {
            std::string reason;
            if (SwitchKitModelPortAttach(TRUNK[i].device, TRUNK[i].port, "if:swrt" + std::to_string(i), &reason) !=
                GT_OK)
                return ::testing::AssertionFailure() << "attach swrt" << i << ": " << reason;
        }
        if (SwitchKitModelThreadsStart() != GT_OK)
            return ::testing::AssertionFailure() << "the model's threads";
        return ::testing::AssertionSuccess();
    }

    static rigT *rig_;
};

SwitchKitRoutePeersTest::rigT *SwitchKitRoutePeersTest::rig_ = nullptr;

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
            &TrunkHost()));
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
