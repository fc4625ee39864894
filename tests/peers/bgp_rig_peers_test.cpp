// The BGP peers' rig on its own, no unit: frr r1 (AS 65002, 198.18.4.1 on
// eth0 and 198.18.5.1 on eth1) with an eBGP session to frr r2 (AS 65003,
// 198.18.4.2) and one to bird2 r3 (AS 65004, 198.18.5.2), each daemon
// started in its namespace by the fixture with the shortest timers. Both
// sessions reach Established on both sides, and tshark's decode of r1's
// wire shows each side's OPEN with its AS, hold time and identifier and the
// KEEPALIVEs that follow, on both of r1's wires: what the unit's tests read of these peers and of
// the capture works. As root with frr, bird2 and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bgp_peers.h"

namespace {

using namespace std::chrono_literals;

class BgpRigPeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string missing = TestNetnsMissing();
        if (missing.empty())
            missing = BgpPeersMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
    }
    void TearDown() override
    {
        BgpBirdEnd(r3_);
        BgpFrrEnd(r2_);
        BgpFrrEnd(r1_);
        wires_.clear();
        hosts_.clear();
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }
    // Three namespaces, r1's eth0 to r2's and r1's eth1 to r3's eth0,
    // zebra in r1 and r2: empty when done, else why not.
    std::string Make()
    {
        for (const char *name : {"bgr1", "bgr2", "bgr3"}) {
            hosts_.push_back(std::make_unique<TestNetns>(name));
            if (!hosts_.back()->Made() || !FrontHostsQuiet(*hosts_.back()))
                return std::string("no namespace ") + name;
        }
        wires_.push_back(std::make_unique<TestVeth>(*hosts_[0], "eth0", *hosts_[1], "eth0"));
        wires_.push_back(std::make_unique<TestVeth>(*hosts_[0], "eth1", *hosts_[2], "eth0"));
        if (!wires_[0]->Made() || !wires_[1]->Made() || !hosts_[0]->AddressAdd("eth0", "198.18.4.1/24") ||
            !hosts_[0]->AddressAdd("eth1", "198.18.5.1/24") || !hosts_[1]->AddressAdd("eth0", "198.18.4.2/24") ||
            !hosts_[2]->AddressAdd("eth0", "198.18.5.2/24"))
            return "no wires";
        dir_ = FrontHostsTempDir("bgr-");
        std::string why = BgpFrrMake(r1_, *hosts_[0], "bgr1");
        return why.empty() ? BgpFrrMake(r2_, *hosts_[1], "bgr2") : why;
    }

    std::vector<std::unique_ptr<TestNetns>> hosts_;
    std::vector<std::unique_ptr<TestVeth>> wires_;
    bgpFrrT r1_, r2_;
    bgpBirdT r3_;
    std::string dir_;
};

TEST_F(BgpRigPeersTest, FrrReachesEstablishedWithFrrAndWithBird)
{
    ASSERT_EQ(Make(), "");
    const std::string file = dir_ + "/rig.pcap";
    auto capture = BgpCaptureStart(*hosts_[0], file, 8, "any");
    ASSERT_TRUE(BgpFrrStart(r1_, BgpFrrConfig(65002, "198.18.0.11",
                                              BgpFrrNeighbour("198.18.4.2", 65003) +
                                                  BgpFrrNeighbour("198.18.5.2", 65004))));
    ASSERT_TRUE(BgpFrrStart(r2_, BgpFrrConfig(65003, "198.18.0.12", BgpFrrNeighbour("198.18.4.1", 65002))));
    ASSERT_EQ(BgpBirdStart(r3_, *hosts_[2], "bgr3",
                           BgpBirdConfig("198.18.0.13", "r1", "198.18.5.2", 65004, "198.18.5.1", 65002)),
              "");

    EXPECT_TRUE(OspfWait([&] { return BgpFrrEstablished(r1_, "198.18.4.2") && BgpFrrEstablished(r2_, "198.18.4.1"); },
                         10s))
        << BgpFrrVtysh(r1_, "show bgp neighbor 198.18.4.2") << BgpFrrLog(r2_);
    EXPECT_TRUE(BgpFrrSummaryUp(r1_, "198.18.4.2")) << BgpFrrVtysh(r1_, "show bgp summary");
    EXPECT_TRUE(OspfWait([&] { return BgpBirdEstablished(r3_, "r1") && BgpFrrEstablished(r1_, "198.18.5.2"); }, 10s))
        << BgpBirdc(r3_, "show protocols all r1") << BgpFrrVtysh(r1_, "show bgp neighbor 198.18.5.2");
    EXPECT_TRUE(BgpFrrSummaryUp(r1_, "198.18.5.2")) << BgpFrrVtysh(r1_, "show bgp summary");

    OspfCaptureEnd(capture, 8);
    const auto messages =
        BgpDecoded(*hosts_[0], file, {"bgp.open.version", "bgp.open.myas", "bgp.open.holdtime", "bgp.open.identifier"});
    struct {
        const char *source;
        const char *as;
        const char *identifier;
    } const opens[] = {{"198.18.4.1", "65002", "198.18.0.11"},
                       {"198.18.4.2", "65003", "198.18.0.12"},
                       {"198.18.5.2", "65004", "198.18.0.13"}};
    for (const auto &o : opens) {
        const auto sent = BgpMessagesOf(messages, 1, o.source);
        ASSERT_FALSE(sent.empty()) << o.source;
        EXPECT_EQ(sent[0].fields[0], "4");
        EXPECT_EQ(sent[0].fields[1], o.as);
        EXPECT_EQ(sent[0].fields[2], "3");
        EXPECT_EQ(sent[0].fields[3], o.identifier);
        EXPECT_GE(BgpMessagesOf(messages, 4, o.source).size(), 3U) << o.source;
    }
}

}  // namespace
