// A booted board-255 unit and Debian's keepalived on a host k as the
// redundant gateway of a LAN: a Linux bridge in a namespace of its own
// with the unit's front port 2 (VLAN 10, 198.18.80.1), k (198.18.80.2) and
// a user host (198.18.80.3) whose default route is the virtual address
// 198.18.80.254 of router 7 (one-second advertisements, plaintext
// authentication, the unit at priority 150 with preemption on). Each
// router has a far host the other reaches through it: h4 (198.18.81.2) on
// the unit's front port 1 (VLAN 20, 198.18.81.1) and f (198.18.3.2)
// behind k. Keepalived at 200 is Master; k loses power (keepalived ended
// by pid, k's link down) and the unit takes over, then k returns and
// keepalived takes the gateway back, the user pinging h4 all the while.
// Then keepalived at 100 backs up the unit, which is power cycled under
// the user's pings to f, boots its written set-up and takes the gateway
// back. Each time a `ping -i 0.2` loses no more than the Backup's
// master-down interval allows. One boot for the file, as root with
// keepalived and tcpdump installed; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pim_peers.h"
#include "vrrp_keepalived_peers.h"
#include "vrrp_show.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t UNIT = 0;
constexpr uint32_t PEER = 0;  // k, keepalived's host on the LAN
constexpr uint32_t USER = 1;
constexpr char UNITS_FAR[] = "198.18.81.2";  // h4, on the unit's front port 1
constexpr char PEERS_FAR[] = "198.18.3.2";   // f, behind k
constexpr uint32_t UNIT_PRIORITY = 150;
constexpr uint32_t PEER_ABOVE = 200;
constexpr uint32_t PEER_BELOW = 100;

// The master-down interval of a Backup at that priority with one-second
// advertisements: 3 s and a skew of (256 - priority) / 256 s.
constexpr std::chrono::milliseconds MasterDown(uint32_t priority)
{
    return std::chrono::milliseconds(3000 + (256 - priority) * 1000 / 256);
}
// Pings lost in a row while the Backup takes over: its master-down
// interval (counted from the last advertisement, which came before the
// Master went), and a second for the timer ticks, the user's ARP entry
// moving to the new Master and what a loaded machine adds.
constexpr uint32_t TakeoverLoss(uint32_t backupPriority)
{
    return static_cast<uint32_t>((MasterDown(backupPriority) + 1s) / VrrpPings::STEP) + 1;
}
// Pings lost while the higher priority takes the gateway back: the old
// Master forwards until the new one's first advertisement, and the new one
// sends its gratuitous ARP as it begins, so only what is in flight while
// the user's ARP entry moves, and what load adds: a second.
constexpr uint32_t RETURN_LOSS = static_cast<uint32_t>(1s / VrrpPings::STEP);
// The unit's boot and login, its master-down interval and the load.
constexpr auto RETURN_LIMIT = 60s;

std::string LanAddress(uint32_t h) { return "198.18.80." + std::to_string(2 + h); }
std::string UnitHostAddress(uint32_t) { return UNITS_FAR; }

class M5ServiceVrrpKeepalivedPeersTest : public PimUnitsTest<M5ServiceVrrpKeepalivedPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "m5vk";
        pimUnitPlanT u;
        u.front.hosts = 1;
        u.front.addressed = 1;
        u.front.address = UnitHostAddress;
        u.lines = PimIpLines({{10, "2", VRRP_UNIT_ADDRESS}, {20, "1", "198.18.81.1"}},
                             {{"198.18.3.0", VRRP_PEER_ADDRESS, 10}});
        u.lines.insert(u.lines.end(),
                       {"enable vrrp",
                        "create vrrp=7 over=vlan10 ipaddress=" + std::string(VRRP_VIRTUAL_ADDRESS) +
                            " priority=" + std::to_string(UNIT_PRIORITY) +
                            " adinterval=1 preempt=on authentication=plaintext password=" + VRRP_PASSWORD,
                        "create config=flash:m5vk.cfg set"});
        t.units = {u};
        frontHostsLanT lan;
        lan.ends = {{UNIT, 1}};
        lan.hosts = 2;
        lan.address = LanAddress;
        t.lans = {lan};
        return t;
    }

    // f behind k, the hosts' routes (the user's through the virtual
    // address, no redirects followed around it), the peers' directory.
    // The user takes every gratuitous ARP (locktime 0): the unit announces
    // itself with one per address as a new Master, and Linux ignores a
    // reply that changes an entry it updated within its locktime (a
    // second by default), so that one could be lost to the user's own
    // ARP timers and the gateway stay on k's MAC address for seconds.
    static void SetUpTestSuite()
    {
        PimUnitsTest::SetUpTestSuite();
        if (!set_->booted || !failure_.empty())
            return;
        for (const char *tool : {"/usr/sbin/keepalived", "/usr/bin/tcpdump"})
            if (set_->missing.empty() && !std::filesystem::exists(tool))
                set_->missing = std::string("no ") + tool;
        if (!set_->missing.empty())
            return;
        dir_ = FrontHostsTempDir("m5vk-");
        far_ = new frontHostsFarT;
        const TestNetns &k = LanHost(0, PEER);
        const TestNetns &user = LanHost(0, USER);
        if (dir_.empty() || !FrontHostsFarMake(k, "m5vkf", PEERS_FAR, *far_) ||
            !k.Run({"sysctl", "-qw", "net.ipv4.conf.all.send_redirects=0"}) || !PeerRoutes() ||
            !Host(UNIT, 0).Run({"ip", "route", "add", "default", "via", "198.18.81.1"}) ||
            !user.Run({"sysctl", "-qw", "net.ipv4.conf.all.accept_redirects=0"}) ||
            !user.Run({"sysctl", "-qw", "net.ipv4.conf.eth0.accept_redirects=0"}) ||
            !user.Run({"sysctl", "-qw", "net.ipv4.neigh.eth0.locktime=0"}) ||
            !user.Run({"ip", "route", "add", "default", "via", VRRP_VIRTUAL_ADDRESS}))
            failure_ = "no far host or routes on the hosts";
    }

    static void TearDownTestSuite()
    {
        peer_.reset();
        delete far_;
        far_ = nullptr;
        PimUnitsTest::TearDownTestSuite();
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
        dir_.clear();
    }

protected:
    // k reaches h4 through the unit.
    static bool PeerRoutes()
    {
        return LanHost(0, PEER).Run({"ip", "route", "replace", "198.18.81.0/24", "via", VRRP_UNIT_ADDRESS});
    }

    // keepalived started anew on k at that priority, running (as Backup
    // first); the one before ended as an operator would.
    static ::testing::AssertionResult PeerStart(uint32_t priority)
    {
        peer_.reset();
        peer_ = std::make_unique<VrrpKeepalived>(LanHost(0, PEER), dir_, vrrpKeepalivedConfigT{priority});
        if (peer_->Started())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "keepalived did not start:\n" << peer_->Log();
    }
    // k loses power: keepalived ends without a word and k's link goes, so
    // that nothing answers or forwards for the frames the user still sends
    // to k's MAC address.
    static ::testing::AssertionResult PeerPowerOff()
    {
        Peer().Vanish();
        return LanHost(0, PEER).Run({"ip", "link", "set", "eth0", "down"});
    }
    // k back: its link and its route to h4, then keepalived at that priority.
    static ::testing::AssertionResult PeerPowerOn(uint32_t priority)
    {
        if (!LanHost(0, PEER).Run({"ip", "link", "set", "eth0", "up"}) || !PeerRoutes())
            return ::testing::AssertionFailure() << "k's link or route did not come back";
        return PeerStart(priority);
    }

    static ::testing::AssertionResult InState(const std::string &state, std::chrono::milliseconds limit = 20s)
    {
        std::string shown;
        return Until(
            UNIT, "show vrrp=7", [&](const std::string &text) { return VrrpShown(text, "State") == state; },
            limit, &shown);
    }

    // The user's ARP entry for the virtual address holds the MAC address
    // within 10 s: it follows the Master.
    static ::testing::AssertionResult GatewayIs(const std::string &mac)
    {
        std::string shown;
        if (TestWaitUntil(
                [&] {
                    LanHost(0, USER).Run({"ip", "neigh", "show", VRRP_VIRTUAL_ADDRESS}, &shown);
                    return FrontHostsHas(shown, "lladdr " + mac);
                },
                10s, 200ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the user's gateway is not " << mac << ":\n" << shown;
    }
    static std::string PeerMac()
    {
        std::string mac;
        LanHost(0, PEER).Run({"cat", "/sys/class/net/eth0/address"}, &mac);
        return mac.substr(0, 17);
    }

    // The user's pings reach the address: a first answered within 10 s
    // (ARP on the way), then ten of ten.
    static ::testing::AssertionResult Reaches(const std::string &address)
    {
        const TestNetns &user = LanHost(0, USER);
        std::string out;
        if (!OspfWait([&] { return user.Run({"ping", "-n", "-c", "1", "-W", "1", address}, &out); }, 10s, POLL))
            return ::testing::AssertionFailure() << "no echo answered:\n" << out;
        if (!user.Run({"ping", "-n", "-c", "10", "-i", "0.2", "-W", "1", address}, &out, 20s))
            return ::testing::AssertionFailure() << "echoes lost:\n" << out;
        return ::testing::AssertionSuccess();
    }

    // The user's pings to the address, every 0.2 s, once the first five
    // are answered: enough to outlast the unit's power cycle (its boot and
    // its return) with room to spare; each test ends them sooner.
    static std::unique_ptr<VrrpPings> PingsStart(const std::string &address)
    {
        constexpr auto run = frontHostsUnitT::BOOT_LIMIT + RETURN_LIMIT + 30s;
        auto pings = std::make_unique<VrrpPings>(LanHost(0, USER), dir_, address,
                                                 static_cast<uint32_t>(run / VrrpPings::STEP));
        EXPECT_TRUE(pings->AwaitAfter(0, 5, 10s)) << pings->Output();
        return pings;
    }

    // Five more answered since the time, through whoever is Master now.
    static ::testing::AssertionResult Answered(const VrrpPings &pings, double since, const std::string &through)
    {
        if (pings.AwaitAfter(since, 5, 10s))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no pings through " << through << "\n" << pings.Output();
    }

    // The run's losses within the takeover's and the return's bounds.
    static void LossesWithin(VrrpPings &pings, uint32_t takeover)
    {
        pings.End();
        const uint32_t gap = pings.LongestGap();
        EXPECT_LE(gap, takeover) << gap << " lost in a row\n" << pings.Output();
        EXPECT_LE(pings.Lost(), takeover + RETURN_LOSS) << pings.Output();
        RecordProperty("longest_gap_pings", static_cast<int>(gap));
        RecordProperty("lost_pings", static_cast<int>(pings.Lost()));
    }

    static VrrpKeepalived &Peer() { return *peer_; }

    static inline frontHostsFarT *far_ = nullptr;
    static inline std::unique_ptr<VrrpKeepalived> peer_;
    static inline std::string dir_;
};

// keepalived at 200 is Master and the unit Backup; k loses power under the
// user's pings to h4: the unit takes over within its master-down interval;
// k back, keepalived preempts the unit, which is Backup again.
TEST_F(M5ServiceVrrpKeepalivedPeersTest, KeepalivedsHostLosingPowerCostsOnlyTheUnitsMasterDownIntervalAndPreemptsAgain)
{
    ASSERT_TRUE(PeerStart(PEER_ABOVE));
    ASSERT_TRUE(Peer().Await("Entering MASTER STATE", 0)) << Peer().Log();
    ASSERT_TRUE(InState("BACKUP"));
    ASSERT_TRUE(Reaches(UNITS_FAR));
    ASSERT_TRUE(GatewayIs(PeerMac()));
    const int64_t periods = VrrpCounter(Command(UNIT, "show vrrp=7"), "Master Periods");

    auto pings = PingsStart(UNITS_FAR);
    ASSERT_TRUE(PeerPowerOff());
    EXPECT_TRUE(InState("MASTER"));
    EXPECT_TRUE(GatewayIs(VRRP_VIRTUAL_MAC));
    EXPECT_TRUE(Answered(*pings, VrrpNow(), "the unit"));
    EXPECT_EQ(VrrpCounter(Command(UNIT, "show vrrp=7"), "Master Periods"), periods + 1);

    ASSERT_TRUE(PeerPowerOn(PEER_ABOVE));
    EXPECT_TRUE(Peer().Await("Entering MASTER STATE", 0)) << Peer().Log();
    EXPECT_TRUE(InState("BACKUP"));
    EXPECT_TRUE(GatewayIs(PeerMac()));
    EXPECT_TRUE(Answered(*pings, VrrpNow(), "keepalived again"));
    LossesWithin(*pings, TakeoverLoss(UNIT_PRIORITY));
}

// The unit Master with keepalived at 100 as Backup; the unit power cycled
// under the user's pings to f: keepalived takes over within its
// master-down interval, the unit boots its written set-up (the same
// password, or keepalived's advertisements would be bad and both Master)
// and preempts it back.
TEST_F(M5ServiceVrrpKeepalivedPeersTest, APowerCycledUnitCostsOnlyKeepalivedsMasterDownIntervalAndTakesOverAgain)
{
    ASSERT_TRUE(PeerStart(PEER_BELOW));
    ASSERT_TRUE(InState("MASTER"));
    ASSERT_TRUE(Reaches(PEERS_FAR));
    ASSERT_TRUE(GatewayIs(VRRP_VIRTUAL_MAC));
    const size_t masters = Peer().Count("Entering MASTER STATE");
    const size_t backups = Peer().Count("Entering BACKUP STATE");

    auto pings = PingsStart(PEERS_FAR);
    ASSERT_TRUE(FrontHostsUnitReset(Unit(UNIT), "set asyn=0 page=off", "power-cycle"));
    EXPECT_TRUE(Peer().Await("Entering MASTER STATE", masters)) << Peer().Log();
    EXPECT_TRUE(InState("MASTER", RETURN_LIMIT));
    EXPECT_TRUE(Peer().Await("Entering BACKUP STATE", backups)) << Peer().Log();
    EXPECT_TRUE(GatewayIs(VRRP_VIRTUAL_MAC));
    EXPECT_TRUE(Answered(*pings, VrrpNow(), "the unit again"));
    std::string shown;
    EXPECT_TRUE(Shows(UNIT, "show vrrp=7", "Good Advertisements Received", 1s, &shown));
    EXPECT_EQ(VrrpCounter(shown, "Bad Advertisements Received"), 0) << shown;
    LossesWithin(*pings, TakeoverLoss(PEER_BELOW));
}

}  // namespace
