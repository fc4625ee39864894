// The unit as Master of router 7 (priority 200, plaintext authentication,
// the virtual address adopted so that it answers pings to it) with
// keepalived on k as Backup (priority 100): keepalived stays Backup;
// tcpdump on k sees the unit's advertisements as RFC 3768 has them, from
// the virtual MAC; h3 resolves the virtual address to the virtual MAC and
// pings it and through it. Then the failover: while h3 pings h4 through
// the gateway every 0.2 s, DISABLE VRRP=7 hands the gateway to keepalived
// with a priority-0 advertisement, ENABLE VRRP=7 takes it back after the
// master-down interval with gratuitous ARPs, and no run of lost replies is
// longer than the master-down interval and one advertisement interval.
// The set-up is vrrp_keepalived_peers.h's. One unit, as root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "vrrp_keepalived_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// The unit's master-down interval at priority 200 with one-second
// advertisements: 3 s and a skew of 2 tenths.
constexpr std::chrono::milliseconds UNIT_MASTER_DOWN{3200};

class VrrpKeepalivedMasterPeersTest : public VrrpKeepalivedTest<VrrpKeepalivedMasterPeersTest> {
public:
    static vrrpPlanT Plan()
    {
        return {"vkm",
                false,
                {},
                // Adopting the virtual address lets the unit answer pings to it.
                {"enable vrrp", "create vrrp=7 over=vlan10 ipaddress=" + std::string(VRRP_VIRTUAL_ADDRESS) +
                                    " priority=200 adoptvrip=on authentication=plaintext password=" +
                                    VRRP_PASSWORD}};
    }

protected:
    // keepalived started as Backup beside the unit as Master.
    void StartBeside()
    {
        ASSERT_TRUE(InState("MASTER"));
        ASSERT_TRUE(PeerStart({}));
    }
};

TEST_F(VrrpKeepalivedMasterPeersTest, TheUnitAdvertisesAsMasterAndAnswersForTheGateway)
{
    ASSERT_NO_FATAL_FAILURE(StartBeside());
    // Two advertisements, a second apart: the capture ends after them.
    auto capture =
        VrrpCapture(Host(VRRP_PEER_HOST), "ip proto 112 and src host " + std::string(VRRP_UNIT_ADDRESS), 2);
    const std::string seen = FrontHostsCaptureEnd(capture, 10s);
    const std::vector<vrrpAdvertT> adverts = VrrpAdverts(seen);
    ASSERT_GE(adverts.size(), 2u) << seen;
    // IPv4 to 224.0.0.18, TTL 255, protocol 112, total length 40; the
    // message: version 2 type 1, VRID 7, priority 200, one address,
    // authentication 1, one second, checksum, 198.18.80.254, the password.
    const std::vector<uint8_t> message = {0x21, 7, 200, 1, 1, 1};
    const std::vector<uint8_t> password(VRRP_PASSWORD, VRRP_PASSWORD + 8);
    for (const vrrpAdvertT &a : adverts) {
        EXPECT_EQ(a.sourceMac, VRRP_VIRTUAL_MAC) << seen;
        EXPECT_EQ(a.destinationMac, "01:00:5e:00:00:12") << seen;
        ASSERT_EQ(a.datagram.size(), 40u) << seen;
        EXPECT_EQ(a.datagram[2] << 8 | a.datagram[3], 40) << seen;
        EXPECT_EQ(a.datagram[8], 255) << "TTL\n" << seen;
        EXPECT_EQ(a.datagram[9], 112) << seen;
        EXPECT_EQ(std::vector<uint8_t>(a.datagram.begin() + 16, a.datagram.begin() + 20),
                  (std::vector<uint8_t>{224, 0, 0, 18}))
            << seen;
        EXPECT_EQ(std::vector<uint8_t>(a.datagram.begin() + 20, a.datagram.begin() + 26), message) << seen;
        EXPECT_EQ(VrrpSum(a.datagram, 20, 40), 0xffffu) << "checksum\n" << seen;
        EXPECT_EQ(std::vector<uint8_t>(a.datagram.begin() + 28, a.datagram.begin() + 32),
                  (std::vector<uint8_t>{198, 18, 80, 254}))
            << seen;
        EXPECT_EQ(std::vector<uint8_t>(a.datagram.begin() + 32, a.datagram.end()), password) << seen;
    }
    EXPECT_TRUE(has(seen, "length 20")) << seen;

    // keepalived takes the unit's advertisements and stays Backup.
    EXPECT_EQ(Peer().Count("Entering MASTER STATE"), 0u) << Peer().Log();
    EXPECT_TRUE(InState("MASTER", 1s));

    EXPECT_EQ(ResolvedMac(VRRP_VIRTUAL_ADDRESS), VRRP_VIRTUAL_MAC);
    std::string said;
    EXPECT_TRUE(Host(VRRP_USER_HOST).Run({"ping", "-n", "-c", "3", "-i", "0.2", "-W", "2", VRRP_VIRTUAL_ADDRESS},
                                         &said))
        << said;
    EXPECT_TRUE(Host(VRRP_USER_HOST).Run({"ping", "-n", "-c", "3", "-i", "0.2", "-W", "2", VRRP_FAR_ADDRESS}, &said))
        << said;
    EXPECT_EQ(Peer().Count("Entering MASTER STATE"), 0u) << Peer().Log();
}

TEST_F(VrrpKeepalivedMasterPeersTest, TheGatewayFailsOverToKeepalivedAndBackWithinTheMasterDownInterval)
{
    ASSERT_NO_FATAL_FAILURE(StartBeside());
    VrrpPings pings(Host(VRRP_USER_HOST), dir_, VRRP_FAR_ADDRESS, 250);  // 50 s at most
    ASSERT_TRUE(pings.AwaitAfter(0, 5, 10s)) << pings.Output();

    // DISABLE: one advertisement of priority 0, and keepalived takes over
    // at once (its skew time, not the master-down interval).
    auto capture = VrrpCapture(Host(VRRP_PEER_HOST), "ip proto 112 and src host " + std::string(VRRP_UNIT_ADDRESS));
    const size_t masters = Peer().Count("Entering MASTER STATE");
    ASSERT_TRUE(Takes("disable vrrp=7"));
    const auto disabled = std::chrono::steady_clock::now();
    ASSERT_TRUE(Peer().Await("Entering MASTER STATE", masters)) << Peer().Log();
    EXPECT_LT(std::chrono::steady_clock::now() - disabled, VRRP_MASTER_DOWN) << Peer().Log();
    const double peerMaster = VrrpNow();
    EXPECT_TRUE(InState("INITIAL", 1s));
    EXPECT_TRUE(pings.AwaitAfter(peerMaster, 5, 10s)) << "no pings through keepalived\n" << pings.Output();
    // The last the unit sent, after any it sent as the command came.
    const std::string withdrawn = FrontHostsCaptureEnd(capture);
    const std::vector<vrrpAdvertT> sent = VrrpAdverts(withdrawn);
    ASSERT_FALSE(sent.empty()) << withdrawn;
    const auto priority = [](const vrrpAdvertT &a) { return a.datagram.size() > 22 ? a.datagram[22] : -1; };
    EXPECT_EQ(priority(sent.back()), 0) << withdrawn;
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [&](const vrrpAdvertT &a) { return priority(a) == 0; }), 1)
        << withdrawn;

    // ENABLE: the unit starts as Backup, sees keepalived's lower priority
    // and takes the gateway back when its master-down timer expires.
    auto arps = FrontHostsCapture(Host(VRRP_USER_HOST), "arp");
    const std::string assuming = "vrrp7: Assuming mastership of VR";
    const size_t assumed = Logged(assuming);
    const size_t backups = Peer().Count("Entering BACKUP STATE");
    const auto enabled = std::chrono::steady_clock::now();
    ASSERT_TRUE(Takes("enable vrrp=7"));
    EXPECT_TRUE(InState("MASTER"));
    // Not before its master-down interval (3 s and a skew of 2 tenths at
    // priority 200): keepalived's advertisements of priority 100 neither
    // restart nor cut it short.
    const auto retaken = std::chrono::steady_clock::now() - enabled;
    const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    EXPECT_GE(retaken, UNIT_MASTER_DOWN - 700ms) << ms(retaken) << " ms";
    EXPECT_LE(retaken, UNIT_MASTER_DOWN + 3s) << ms(retaken) << " ms";  // the polls' own time on a loaded machine
    EXPECT_TRUE(AwaitLogged(assuming, assumed));
    EXPECT_TRUE(Peer().Await("Entering BACKUP STATE", backups)) << Peer().Log();
    const double unitMaster = VrrpNow();
    EXPECT_TRUE(pings.AwaitAfter(unitMaster, 5, 10s)) << "no pings through the unit again\n" << pings.Output();
    pings.End();
    const std::string announced = FrontHostsCaptureEnd(arps);
    EXPECT_FALSE(FrontHostsLinesWith(announced, std::string(VRRP_VIRTUAL_MAC) + " > ff:ff:ff:ff:ff:ff").empty())
        << "no gratuitous ARP\n" << announced;
    EXPECT_TRUE(has(announced, std::string(VRRP_VIRTUAL_ADDRESS) + " is-at " + VRRP_VIRTUAL_MAC)) << announced;

    const uint32_t gap = pings.LongestGap();
    const auto allowed = (VRRP_MASTER_DOWN + VRRP_ADVERT_INTERVAL) / VrrpPings::STEP;
    EXPECT_LE(gap, allowed) << gap << " replies lost in a row\n" << pings.Output();
    RecordProperty("longest_gap_replies", static_cast<int>(gap));
    RecordProperty("lost_replies", static_cast<int>(pings.Lost()));
}

}  // namespace
