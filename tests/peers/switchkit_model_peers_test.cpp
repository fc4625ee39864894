// The switch-chip model as a switch between real hosts: two hosts in their
// own namespaces behind veth pairs whose switch ends are ports 0.1 and 1.2
// of board 255 (so frames between them cross the fabric), the model on its
// threads, set up through kit calls as the chip layer leaves it after
// start-up (VLAN 1 untagged on every port, forwarding, learning on).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <thread>

#include "switchkit_fabric.h"
#include "switchkit_fdb.h"
#include "switchkit_init.h"
#include "switchkit_model.h"
#include "switchkit_vlan.h"
#include "test_netns.h"

namespace {

constexpr uint8_t PORTS = 12;

uint32_t PortWord(uint8_t device, uint8_t port)
{
    return uint32_t{device} << 8 | port;
}

// What the chip layer's start-up leaves: the fabric open, the bridge
// library initialised, VLAN 1 untagged on every port, every port forwarding
// and learning.
::testing::AssertionResult PostInitialisation()
{
    for (uint8_t device = 0; device < 2; device++)
        if (coreFaFabricPortEnable(device, 0, 1) != GT_OK || coreXbarTargetEnable(device, 1) != GT_OK)
            return ::testing::AssertionFailure() << "fabric of device " << int(device);
    if (coreLibraryInit(kitLibraryT::Bridge, {}) != GT_OK ||
        gvlnSetVlanPorts(1, nullptr, 0, nullptr, 1) != GT_OK || gstpSetMode(1, 256) != GT_OK)
        return ::testing::AssertionFailure() << "bridge, VLAN 1 or spanning-tree mode";
    for (uint8_t device = 0; device < 2; device++) {
        std::array<uint8_t, 16> codes{};
        for (uint8_t port = 0; port < PORTS; port++) {
            const uint32_t word = PortWord(device, port);
            if (gfdbPortLearnEnable(word, 1, 1) != GT_OK || gvlnSetPvid(word, 1) != GT_OK ||
                gstpSetPortState(word, 0, GT_STP_FORWARDING) != GT_OK)
                return ::testing::AssertionFailure() << "port " << int(device) << "." << int(port);
            codes[port / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (port % 4));
        }
        gvlnKitFlagsT flags{0, 1, 1, 1};
        if (coreVlanEntryWrite(1, device, codes.data(), &flags, 0) != GT_OK)
            return ::testing::AssertionFailure() << "VLAN 1 on device " << int(device);
    }
    return ::testing::AssertionSuccess();
}

// The port's link as the kit reports it, awaited (bounded).
bool LinkBecomes(uint8_t device, uint8_t port, uint32_t wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        uint32_t up = 2;
        if (gprtGetLinkStatus(PortWord(device, port), &up) == GT_OK && up == wanted)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

class SwitchKitModelPeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        h1_ = std::make_unique<TestNetns>("m1");
        h2_ = std::make_unique<TestNetns>("m2");
        switchSide_ = std::make_unique<TestNetns>("ms");
        ASSERT_TRUE(h1_->Made());
        ASSERT_TRUE(h2_->Made());
        ASSERT_TRUE(switchSide_->Made());
        veth1_ = std::make_unique<TestVeth>(*h1_, "eth0", *switchSide_, "swp1");
        veth2_ = std::make_unique<TestVeth>(*h2_, "eth0", *switchSide_, "swp2");
        const ::testing::AssertionResult made = veth1_->Made();
        if (!made && std::string(made.message()).find("Unknown device type") != std::string::npos)
            GTEST_SKIP() << "this kernel has no veth pairs";
        ASSERT_TRUE(made);
        ASSERT_TRUE(veth2_->Made());
        int host = 1;
        for (TestNetns *ns : {h1_.get(), h2_.get()}) {
            ASSERT_TRUE(ns->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}));
            ASSERT_TRUE(ns->AddressAdd("eth0", "198.18.1." + std::to_string(host++) + "/24"));
        }
        ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
        ASSERT_TRUE(PostInitialisation());
        TestNetnsEnter enter(*switchSide_);
        ASSERT_TRUE(enter.Entered());
        std::string reason;
        ASSERT_EQ(SwitchKitModelPortAttach(0, 1, "if:swp1", &reason), GT_OK) << reason;
        ASSERT_EQ(SwitchKitModelPortAttach(1, 2, "if:swp2", &reason), GT_OK) << reason;
        ASSERT_EQ(SwitchKitModelThreadsStart(), GT_OK);
    }
    void TearDown() override { SwitchKitModelCreate(255); }

    std::unique_ptr<TestNetns> h1_;
    std::unique_ptr<TestNetns> h2_;
    std::unique_ptr<TestNetns> switchSide_;
    std::unique_ptr<TestVeth> veth1_;
    std::unique_ptr<TestVeth> veth2_;
};

TEST_F(SwitchKitModelPeersTest, HostsPingEachOtherAcrossTheFabricAndTheLinkFollowsTheHost)
{
    std::string output;
    EXPECT_TRUE(h1_->Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.1.2"}, &output)) << output;
    EXPECT_TRUE(h2_->Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.1.1"}, &output)) << output;

    EXPECT_TRUE(LinkBecomes(1, 2, 1));
    ASSERT_TRUE(h2_->Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(LinkBecomes(1, 2, 0));
    ASSERT_TRUE(h2_->Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(LinkBecomes(1, 2, 1));
    EXPECT_TRUE(h1_->Run({"ping", "-c", "1", "-W", "3", "198.18.1.2"}, &output)) << output;
}

}  // namespace
