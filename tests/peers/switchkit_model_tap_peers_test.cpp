// The switch-chip model between real hosts on TAP ports: two hosts in their
// own namespaces, each with a TAP the model's port 0.1 or 1.2 makes there
// (so frames between them cross the fabric), the model on its threads and
// set up as the chip layer leaves it after start-up.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "switchkit_model.h"
#include "switchkit_peers_kit.h"
#include "test_netns.h"

namespace {

struct tapHostT {
    const char *tag;
    const char *tap;
    const char *address;
    switchKitPeersPortT at;
};
constexpr std::array<tapHostT, 2> TAP_HOSTS = {{{"t1", "qtap1", "198.18.3.1/24", {0, 1}},
                                               {"t2", "qtap2", "198.18.3.2/24", {1, 2}}}};

class SwitchKitModelTapPeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        if (access("/dev/net/tun", R_OK | W_OK) != 0)
            GTEST_SKIP() << "needs /dev/net/tun for TAP interfaces";
        ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
        ASSERT_TRUE(SwitchKitPeersPostInitialisation());
        for (const tapHostT &host : TAP_HOSTS) {
            hosts_.push_back(std::make_unique<TestNetns>(host.tag));
            TestNetns &netns = *hosts_.back();
            ASSERT_TRUE(netns.Made());
            {
                // The port's TAP is made in the host's namespace.
                TestNetnsEnter enter(netns);
                ASSERT_TRUE(enter.Entered());
                std::string reason;
                ASSERT_EQ(SwitchKitModelPortAttach(host.at.device, host.at.port,
                                                   std::string("tap:") + host.tap, &reason),
                          GT_OK)
                    << reason;
            }
            ASSERT_TRUE(netns.Run(
                {"sysctl", "-qw", std::string("net.ipv6.conf.") + host.tap + ".disable_ipv6=1"}));
            ASSERT_TRUE(netns.AddressAdd(host.tap, host.address));
        }
        ASSERT_EQ(SwitchKitModelThreadsStart(), GT_OK);
    }
    // The TAPs go with their attachments, before their namespaces.
    void TearDown() override { SwitchKitModelCreate(255); }

    TestNetns &Host(size_t index) { return *hosts_[index]; }

    std::vector<std::unique_ptr<TestNetns>> hosts_;
};

TEST_F(SwitchKitModelTapPeersTest, HostsPingEachOtherAndTheLinkFollowsTheTap)
{
    std::string output;
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.3.2"}, &output))
        << output;
    EXPECT_TRUE(Host(1).Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.3.1"}, &output))
        << output;

    const switchKitPeersPortT h2 = TAP_HOSTS[1].at;
    EXPECT_TRUE(SwitchKitPeersLinkBecomes(h2, 1));
    // The host sets its TAP down and up again.
    ASSERT_TRUE(Host(1).Run({"ip", "link", "set", TAP_HOSTS[1].tap, "down"}));
    EXPECT_TRUE(SwitchKitPeersLinkBecomes(h2, 0));
    ASSERT_TRUE(Host(1).Run({"ip", "link", "set", TAP_HOSTS[1].tap, "up"}));
    EXPECT_TRUE(SwitchKitPeersLinkBecomes(h2, 1));
    // The model drops and restores the TAP's carrier.
    ASSERT_EQ(SwitchKitModelPortCarrierSet(h2.device, h2.port, false), GT_OK);
    EXPECT_TRUE(SwitchKitPeersLinkBecomes(h2, 0));
    ASSERT_EQ(SwitchKitModelPortCarrierSet(h2.device, h2.port, true), GT_OK);
    EXPECT_TRUE(SwitchKitPeersLinkBecomes(h2, 1));
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "1", "-W", "3", "198.18.3.2"}, &output)) << output;
}

}  // namespace
