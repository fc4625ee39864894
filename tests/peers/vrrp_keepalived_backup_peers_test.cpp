// The unit as Backup of router 7 (priority 100) behind keepalived on k
// (priority 200): SHOW VRRP shows BACKUP and the log names keepalived's
// address as the new master; when keepalived vanishes without a word the
// unit takes over after the master-down interval (36 tenths), runs its
// UPMASTER trigger's script and sends vrrpTrapNewMaster with
// vrrpOperMasterIpAddr = its own address to snmptrapd on the management
// host. Then keepalived with another password: the unit counts its
// advertisements bad and logs them, and both are Master; without
// authentication on either side they are good. Last a router over the
// unit's eth0, whose management host resolves its virtual address to the
// virtual MAC. The set-up is vrrp_keepalived_peers.h's. One unit, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "trap_receiver_peers.h"
#include "vrrp_keepalived_peers.h"

namespace {

using namespace std::chrono_literals;

const std::string CREATE = "create vrrp=7 over=vlan10 ipaddress=" + std::string(VRRP_VIRTUAL_ADDRESS) +
                           " authentication=plaintext password=" + VRRP_PASSWORD;

// The notifications snmptrapd logged that carry vrrpOperMasterIpAddr.
std::vector<std::string> NewMasterTraps(const PeersTrapReceiver &traps)
{
    std::vector<std::string> found;
    for (const std::string &line : traps.Traps())
        if (line.find(".1.3.6.1.2.1.68.1.3.1.7.") != std::string::npos)
            found.push_back(line);
    return found;
}

class VrrpKeepalivedBackupPeersTest : public VrrpKeepalivedTest<VrrpKeepalivedBackupPeersTest> {
public:
    static vrrpPlanT Plan()
    {
        return {"vkb",
                true,
                {},
                {"enable snmp", "create snmp community=public",
                 "add snmp community=public traphost=" + std::string(FRONT_HOSTS_MANAGEMENT_ADDRESS),
                 "enable snmp community=public trap", "enable trigger",
                 "add script=upm text=\"add script=uphits text=x\"", "enable vrrp"}};
    }

protected:
    void TearDown() override
    {
        Command("destroy trigger=1");
        Command("destroy vrrp=all");
        VrrpKeepalivedTest::TearDown();
    }
};

TEST_F(VrrpKeepalivedBackupPeersTest, TheUnitBacksUpKeepalivedAndTakesOverWhenItVanishes)
{
    PeersTrapReceiver traps(*unit_->management, dir_, FRONT_HOSTS_MANAGEMENT_ADDRESS);
    ASSERT_TRUE(traps.Started(10s));
    ASSERT_TRUE(PeerStart({200}));
    ASSERT_TRUE(Peer().Await("Entering MASTER STATE", 0)) << Peer().Log();

    const std::string detected = "vrrp7: New master detected. IP: " + std::string(VRRP_PEER_ADDRESS);
    const size_t before = Logged(detected);
    ASSERT_TRUE(Takes(CREATE));
    ASSERT_TRUE(Takes("create trigger=1 module=vrrp event=upmaster vrid=7 script=upm.scp"));
    std::string shown;
    EXPECT_TRUE(InState("BACKUP"));
    EXPECT_TRUE(AwaitLogged(detected, before));
    // Still Backup with keepalived's advertisements counted good.
    EXPECT_TRUE(Shows("show vrrp=7", "Good Advertisements Received \\.+ [1-9]", 5s, &shown));
    EXPECT_TRUE(std::regex_search(shown, std::regex("State \\.+ BACKUP"))) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("Priority \\.+ 100"))) << shown;
    EXPECT_TRUE(NewMasterTraps(traps).empty()) << traps.Log();
    // A Backup leaves the ARP answers for the virtual address to the Master.
    EXPECT_EQ(ResolvedMac(VRRP_VIRTUAL_ADDRESS), unit_->macs[VRRP_PEER_HOST]);

    const auto vanished = std::chrono::steady_clock::now();
    Peer().Vanish();
    ASSERT_TRUE(InState("MASTER", 15s));
    // The last advertisement came up to a second before keepalived went.
    const auto taken = std::chrono::steady_clock::now() - vanished;
    EXPECT_GE(taken, VRRP_MASTER_DOWN - VRRP_ADVERT_INTERVAL);
    EXPECT_LE(taken, VRRP_MASTER_DOWN + 3s);  // the polls' own time on a loaded machine
    EXPECT_TRUE(AwaitLogged("vrrp7: Assuming mastership of VR", 0));
    EXPECT_EQ(ResolvedMac(VRRP_VIRTUAL_ADDRESS), VRRP_VIRTUAL_MAC);

    EXPECT_TRUE(Shows("show script=uphits", "1:x", 10s, &shown));
    EXPECT_TRUE(TestWaitUntil([&] { return !NewMasterTraps(traps).empty(); }, 10s, 200ms)) << traps.Log();
    const std::vector<std::string> got = NewMasterTraps(traps);
    ASSERT_EQ(got.size(), 1u) << traps.Log();
    // vrrpTrapNewMaster with vrrpOperMasterIpAddr.ifIndex.7 = 198.18.80.1.
    EXPECT_TRUE(std::regex_search(got[0], std::regex("^TRAP \\.1\\.3\\.6\\.1\\.2\\.1\\.68\\|6\\|\\.?1\\|")))
        << got[0];
    EXPECT_TRUE(std::regex_search(
        got[0], std::regex("\\.1\\.3\\.6\\.1\\.2\\.1\\.68\\.1\\.3\\.1\\.7\\.[0-9]+\\.7 = IpAddress: 198\\.18\\.80\\.1\\b")))
        << got[0];
}

TEST_F(VrrpKeepalivedBackupPeersTest, AnotherPasswordIsABadAdvertisementAndBothAreMaster)
{
    ASSERT_TRUE(PeerStart({100, "otherpw8"}));
    const std::string bad = "vrrp7: Bad advertisement received and discarded";
    const size_t before = Logged(bad);
    ASSERT_TRUE(Takes(CREATE));
    EXPECT_TRUE(Peer().Await("Entering MASTER STATE", 0)) << Peer().Log();
    EXPECT_TRUE(InState("MASTER"));
    std::string shown;
    EXPECT_TRUE(Shows("show vrrp=7", "Bad Advertisements Received \\.+ [1-9]", 10s, &shown));
    EXPECT_TRUE(std::regex_search(shown, std::regex("Good Advertisements Received \\.+ 0\\b"))) << shown;
    EXPECT_TRUE(AwaitLogged(bad, before));
    // Neither takes the other's word: both stay Master while keepalived
    // refuses two more of the unit's advertisements. (Once Master and
    // refusing them, keepalived 2.2.7 sends no more of its own, tried:
    // tcpdump on k shows only the unit's; so the unit's count stays at
    // the advertisement or two it heard first.)
    const std::string refused = "(VI_7) received an invalid passwd!";
    EXPECT_TRUE(Peer().Await(refused, Peer().Count(refused) + 1)) << Peer().Log();
    EXPECT_TRUE(InState("MASTER", 1s));
    EXPECT_TRUE(Shows("show vrrp=7", "Master Periods \\.+ 1\\b", 1s, &shown));
    EXPECT_EQ(Peer().Count("Entering BACKUP STATE"), 1u) << Peer().Log();
    EXPECT_EQ(Peer().Count("Entering MASTER STATE"), 1u) << Peer().Log();
}

TEST_F(VrrpKeepalivedBackupPeersTest, WithoutAuthenticationOnBothKeepalivedsAdvertisementsAreGood)
{
    ASSERT_TRUE(PeerStart({200, ""}));
    ASSERT_TRUE(Peer().Await("Entering MASTER STATE", 0)) << Peer().Log();
    ASSERT_TRUE(Takes("create vrrp=7 over=vlan10 ipaddress=" + std::string(VRRP_VIRTUAL_ADDRESS)));
    EXPECT_TRUE(InState("BACKUP"));
    std::string shown;
    EXPECT_TRUE(Shows("show vrrp=7", "Good Advertisements Received \\.+ [1-9]", 10s, &shown));
    EXPECT_TRUE(std::regex_search(shown, std::regex("Bad Advertisements Received \\.+ 0\\b"))) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("State \\.+ BACKUP"))) << shown;
    EXPECT_EQ(Peer().Count("Entering BACKUP STATE"), 1u) << Peer().Log();
}

// A router over the unit's own Ethernet interface: alone on eth0's link
// it becomes Master, and the management host there resolves the virtual
// address to the virtual MAC.
TEST_F(VrrpKeepalivedBackupPeersTest, ARouterOverEth0BecomesMasterAndItsHostResolvesTheVirtualMac)
{
    const std::string address = "198.18.255.254";
    ASSERT_TRUE(Takes("create vrrp=9 over=eth0 ipaddress=" + address));
    ASSERT_TRUE(InState("MASTER", VRRP_STATE_LIMIT, 9));
    const TestNetns &host = *unit_->management;
    std::string shown;
    const auto resolved = [&] {
        host.Run({"ip", "neigh", "flush", "dev", "e0"});
        host.Run({"ping", "-n", "-c", "1", "-W", "1", address});
        host.Run({"ip", "neigh", "show", address}, &shown);
        return FrontHostsHas(shown, "lladdr 00:00:5e:00:01:09");
    };
    EXPECT_TRUE(TestWaitUntil(resolved, 10s, 200ms)) << shown;
}

}  // namespace
