// The switch-chip model as a router between real hosts: h1 in VLAN 10 on
// port 0.1 and h2 in VLAN 20 on port 1.2, routed by next hops, prefixes and
// routing LIFs set up through kit calls; and a trunk of two veths (ports
// 0.5 and 1.6) to a third host, which a flood from h1 reaches by one of
// them only.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "switchkit_ipv4.h"
#include "switchkit_model.h"
#include "switchkit_peers_kit.h"
#include "switchkit_trunk.h"
#include "test_netns.h"

namespace {

constexpr std::array<uint8_t, 6> ROUTER = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x01};
constexpr char ROUTER_TEXT[] = "00:e0:2b:00:00:01";

struct hostT {
    const char *tag;
    uint32_t ip;
    const char *address;
    const char *gateway;
    const char *mac;
    std::array<uint8_t, 6> macBytes;
    uint16_t vid;
    switchKitPeersPortT at;
};
const std::array<hostT, 2> HOSTS = {{
    {"r1", 0xC6120A02, "198.18.10.2/24", "198.18.10.1", "02:00:00:00:0a:02", {2, 0, 0, 0, 0x0A, 2}, 10, {0, 1}},
    {"r2", 0xC6121402, "198.18.20.2/24", "198.18.20.1", "02:00:00:00:14:02", {2, 0, 0, 0, 0x14, 2}, 20, {1, 2}},
}};
// The trunk host's two links.
constexpr std::array<switchKitPeersPortT, 2> TRUNK = {{{0, 5}, {1, 6}}};

// A VLAN on both devices: these ports untagged members, with the CPU.
::testing::AssertionResult VlanMake(uint16_t vid, std::initializer_list<switchKitPeersPortT> ports)
{
    if (gvlnSetVlanPorts(vid, nullptr, 0, nullptr, 1) != GT_OK)
        return ::testing::AssertionFailure() << "VLAN " << vid;
    for (uint8_t device = 0; device < 2; device++) {
        std::array<uint8_t, 16> codes{};
        for (const switchKitPeersPortT &at : ports)
            if (at.device == device)
                codes[at.port / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (at.port % 4));
        gvlnKitFlagsT flags{0, 1, 1, 1};
        if (coreVlanEntryWrite(vid, device, codes.data(), &flags, 0) != GT_OK)
            return ::testing::AssertionFailure() << "VLAN " << vid << " on device " << int(device);
    }
    for (const switchKitPeersPortT &at : ports)
        if (gvlnSetPvid(SwitchKitPeersPortWord(at), vid) != GT_OK)
            return ::testing::AssertionFailure() << "PVID of " << int(at.device) << "." << int(at.port);
    return ::testing::AssertionSuccess();
}

// The router: its MAC in both VLANs, routing LIFs on the hosts' ports,
// next hops 1 (CPU) and 2 (drop), and a host route to each host.
::testing::AssertionResult RouterMake()
{
    kitSysLogicalParamsT logical{};
    logical.maxVid = 4095;
    logical.vidxCount = 8191;
    logical.nextHops = 2500;
    logical.prefixes = 15000;
    if (coreSysLogicalInit(logical, nullptr, 0) != GT_OK || ipv4EnableVr(0, 1) != GT_OK)
        return ::testing::AssertionFailure() << "system record or virtual router";
    uint32_t id = 0;
    kitNextHopEntryT toCpu{};
    toCpu.words[SWITCHKIT_ROUTE_WORD_CMD] = SWITCHKIT_ROUTE_CMD_TRAP;
    toCpu.words[SWITCHKIT_ROUTE_WORD_MTU] = 1536;
    if (ipv4NextHopCreate(toCpu, 1, SWITCHKIT_NEXT_HOP_REGULAR, 0, &id) != GT_OK || ipv4PrefixBind(0, 0, 0, id, 1) != GT_OK)
        return ::testing::AssertionFailure() << "default next hop";
    for (const hostT &host : HOSTS) {
        gtMacEntryT router{};
        std::copy(ROUTER.begin(), ROUTER.end(), router.macAddr);
        router.destination = SWITCHKIT_CPU_PORT;
        router.vid = host.vid;
        router.daRoute = 1;
        uint16_t lif = uint16_t(host.at.device << 8 | host.at.port);
        if (gfdbAddMacEntry(&router, 1) != GT_OK || linkLayerLifCreate(lif, kitInLifConfigT{}) != GT_OK ||
            ipv4BindIfToVrid(lif, 0) != GT_OK)
            return ::testing::AssertionFailure() << "router MAC or LIF of " << host.tag;
        kitNextHopEntryT entry{};
        entry.words[SWITCHKIT_ROUTE_WORD_CMD] = SWITCHKIT_ROUTE_CMD_ROUTE;
        entry.words[SWITCHKIT_ROUTE_WORD_OUTLIF] = SWITCHKIT_OUTLIF_PORT << 28 | uint32_t{host.vid} << 16 |
                                                   uint32_t{host.at.device} << 8 | host.at.port;
        entry.words[SWITCHKIT_ROUTE_WORD_MTU] = 10240;
        std::memcpy(reinterpret_cast<uint8_t *>(entry.words.data()) + SWITCHKIT_ROUTE_MAC_BYTE, host.macBytes.data(), 6);
        entry.words[SWITCHKIT_ROUTE_WORD_TTL] = 1;
        entry.words[SWITCHKIT_ROUTE_WORD_COUNTER_SET] = 2;
        if (ipv4NextHopCreate(entry, 1, SWITCHKIT_NEXT_HOP_REGULAR, 0, &id) != GT_OK ||
            ipv4PrefixBind(0, host.ip, 32, id, 0) != GT_OK)
            return ::testing::AssertionFailure() << "route to " << host.tag;
    }
    return ::testing::AssertionSuccess();
}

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
            ASSERT_TRUE(h.Run({"ip", "neigh", "replace", host.gateway, "lladdr", ROUTER_TEXT, "dev", "eth0"}));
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
        ASSERT_TRUE(VlanMake(10, {HOSTS[0].at, TRUNK[0], TRUNK[1]}));
        ASSERT_TRUE(VlanMake(20, {HOSTS[1].at}));
        ASSERT_TRUE(RouterMake());
        const uint32_t members[] = {SwitchKitPeersPortWord(TRUNK[0]), SwitchKitPeersPortWord(TRUNK[1])};
        uint32_t trunk = 0;
        ASSERT_EQ(coreTrunkCreate(members, 2, members[0], &trunk), GT_OK);

        TestNetnsEnter enter(*switchSide_);
        ASSERT_TRUE(enter.Entered());
        for (const hostT &host : HOSTS) {
            std::string reason;
            ASSERT_EQ(SwitchKitModelPortAttach(host.at.device, host.at.port, std::string("if:sw") + host.tag, &reason),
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
    EXPECT_NE(output.find(std::string(ROUTER_TEXT) + " > " + HOSTS[1].mac), std::string::npos) << output;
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
