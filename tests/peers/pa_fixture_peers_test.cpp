// The 802.1X peers on their own, before any unit relies on them: freeradius
// with EAP-MD5 (radius_peers.h with `eap`) answers eapol_test with an
// accept for the right password, a reject for a wrong one, and the VLAN
// tunnel attributes of the user that has them; and wpa_supplicant's wired
// driver on a veth end completes EAP-MD5 against hostapd's wired driver on
// the other end, hostapd carrying the EAP to that freeradius; and two
// wpa_supplicants behind a Linux bridge that passes the PAE group address
// (group_fwd_mask 8) both complete against the one hostapd port, as the
// multi-supplicant check needs. No unit; as root, skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pa_peers.h"
#include "radius_peers.h"
#include "test_netns.h"
#include "test_unit.h"

namespace {

constexpr char LOOPBACK[] = "127.0.0.1";
constexpr char SECRET[] = "stand-in secret";
constexpr uint32_t PORT = 1812;

class PaFixturePeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::string why = TestNetnsMissing(); !why.empty())
            GTEST_SKIP() << why;
        if (std::string why = PaPeerMissing(); !why.empty())
            GTEST_SKIP() << why;
        supplicantNs_ = std::make_unique<TestNetns>("pfs");
        authNs_ = std::make_unique<TestNetns>("pfa");
        ASSERT_TRUE(supplicantNs_->Made());
        ASSERT_TRUE(authNs_->Made());
        wire_ = std::make_unique<TestVeth>(*supplicantNs_, "eth0", *authNs_, "eth0");
        ASSERT_TRUE(wire_->Made());
        radiusPeerSetupT server;
        server.address = LOOPBACK;
        server.authPort = PORT;
        server.acctPort = PORT + 1;
        server.eap = true;
        server.clients = {{LOOPBACK, SECRET}};
        server.users = {{"ida", "ida-md5-pass", ""},
                        {"vela", "vela-md5-pass",
                         "Tunnel-Type = VLAN,\n\tTunnel-Medium-Type = IEEE-802,\n\tTunnel-Private-Group-Id = \"10\""}};
        ASSERT_EQ(RadiusPeerWrite(radius_, server), "");
        ASSERT_TRUE(RadiusPeerStart(radius_, *authNs_)) << RadiusPeerDebug(radius_);
    }
    void TearDown() override
    {
        PaSupplicantEnd(supplicant_);
        PaHostapdEnd(hostapd_);
        RadiusPeerEnd(radius_);
        wire_.reset();
        supplicantNs_.reset();
        authNs_.reset();
    }

    std::unique_ptr<TestNetns> supplicantNs_;
    std::unique_ptr<TestNetns> authNs_;
    std::unique_ptr<TestVeth> wire_;
    radiusPeerT radius_;
    paSupplicantT supplicant_;
    paHostapdT hostapd_;
};

TEST_F(PaFixturePeersTest, FreeradiusAnswersEapMd5ToEapolTest)
{
    std::string words;
    EXPECT_EQ(PaPeerEapolTest(*authNs_, LOOPBACK, PORT, SECRET, "ida", "ida-md5-pass", true, &words), "");
    EXPECT_EQ(PaPeerEapolTest(*authNs_, LOOPBACK, PORT, SECRET, "ida", "wrong-pass", false), "");
    // The VLAN user's accept carries the three tunnel attributes.
    EXPECT_EQ(PaPeerEapolTest(*authNs_, LOOPBACK, PORT, SECRET, "vela", "vela-md5-pass", true, &words), "");
    for (const char *attribute : {"Tunnel-Type", "Tunnel-Medium-Type", "Tunnel-Private-Group-Id"})
        EXPECT_TRUE(RadiusPeerHas(RadiusPeerDebug(radius_), attribute)) << attribute;
    EXPECT_TRUE(RadiusPeerHas(words, "Attribute 81")) << words;  // Tunnel-Private-Group-Id in the accept
}

TEST_F(PaFixturePeersTest, WiredSupplicantCompletesAgainstStandInAuthenticator)
{
    ASSERT_TRUE(PaHostapdStart(hostapd_, *authNs_, "eth0", LOOPBACK, PORT, SECRET)) << PaHostapdLog(hostapd_);
    ASSERT_TRUE(PaSupplicantStart(supplicant_, *supplicantNs_, "eth0", "ida", "ida-md5-pass"))
        << PaSupplicantLog(supplicant_);
    EXPECT_TRUE(PaSupplicantWaitAuthenticated(supplicant_))
        << PaSupplicantCli(supplicant_, {"status"}) << PaSupplicantLog(supplicant_) << PaHostapdLog(hostapd_);
    const auto status = PaSupplicantStatus(supplicant_);
    EXPECT_EQ(status.at("EAP state"), "SUCCESS");
    // The supplicant speaks version 1 as configured: hostapd logs what it received.
    EXPECT_TRUE(RadiusPeerHas(PaHostapdLog(hostapd_), "version=1")) << PaHostapdLog(hostapd_);
}

TEST_F(PaFixturePeersTest, TwoSupplicantsBehindABridgeCompleteOnOneLink)
{
    // The authenticator's eth0 is the bridge's uplink; the stations hang off it.
    wire_.reset();
    TestNetns bridge("pfb");
    ASSERT_TRUE(bridge.Made());
    TestVeth uplink(*authNs_, "eth0", bridge, "uplink");
    ASSERT_TRUE(uplink.Made());
    TestNetns other("pft");
    ASSERT_TRUE(other.Made());
    TestVeth first(bridge, "s0", *supplicantNs_, "eth0");
    TestVeth second(bridge, "s1", other, "eth0");
    ASSERT_TRUE(first.Made());
    ASSERT_TRUE(second.Made());
    ASSERT_TRUE(PaBridgeMake(bridge, {"uplink", "s0", "s1"}));

    ASSERT_TRUE(PaHostapdStart(hostapd_, *authNs_, "eth0", LOOPBACK, PORT, SECRET, false)) << PaHostapdLog(hostapd_);
    paSupplicantT two;
    ASSERT_TRUE(PaSupplicantStart(supplicant_, *supplicantNs_, "eth0", "ida", "ida-md5-pass"));
    ASSERT_TRUE(PaSupplicantStart(two, other, "eth0", "vela", "vela-md5-pass"));
    EXPECT_TRUE(PaSupplicantWaitAuthenticated(supplicant_)) << PaSupplicantLog(supplicant_) << PaHostapdLog(hostapd_);
    EXPECT_TRUE(PaSupplicantWaitAuthenticated(two)) << PaSupplicantLog(two) << PaHostapdLog(hostapd_);
    PaSupplicantEnd(two);
}

}  // namespace
