// VRRP between two booted board-255 units sharing VLAN 10 through a Linux
// bridge in a namespace of its own: U1 198.18.80.1/24 and U2 198.18.80.2/24
// on front port 2, a LAN host 198.18.80.3 on the bridge that watches the
// advertisements with tshark, and U1's VLAN 20 (198.18.81.1/24) whose only
// port (front port 1) faces the host h1. Each test makes its own virtual
// router (its own VRID, so the log lines of one test never answer another's
// wait) on both units with ADINTERVAL 1 and destroys it again; ENABLE VRRP
// is part of the set-up. The units elect one Master under HMAC
// authentication, count each other bad under different HMAC keys, let an
// address owner (priority 255) take over at once and refuse to change its
// priority, keep the higher source address as Master of two equal ones
// that meet, hold a preemption back for its delay (and cancel it when an
// advertisement restarts the master-down timer), and hand mastership over
// while U1's monitored VLAN 20 is down. One boot for the file, as root;
// skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pim_peers.h"
#include "vrrp_show.h"

namespace {

using namespace std::chrono_literals;
using steadyT = std::chrono::steady_clock;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr uint32_t H1 = 0;  // U1's host on VLAN 20
constexpr char U1_ADDRESS[] = "198.18.80.1";
constexpr char U2_ADDRESS[] = "198.18.80.2";
constexpr char VIRTUAL_ADDRESS[] = "198.18.80.254";
constexpr char GROUP[] = "224.0.0.18";
constexpr char VRRP_FILTER[] = "ip proto 112";
// The bridge's ports of the units' VLAN 10 wires.
constexpr char U1_BRIDGE_PORT[] = "u0";
constexpr char U2_BRIDGE_PORT[] = "u1";
// ADINTERVAL 1: 30 tenths and the skew time (6 at priority 100) until a
// Backup takes over; a few of them with the load of the suite.
constexpr auto TAKEOVER_LIMIT = 20s;
// A 16-character HMAC key, and one that differs only in its last character.
constexpr char HMAC_KEY[] = "vrrpUnitsHmac16A";
constexpr char OTHER_HMAC_KEY[] = "vrrpUnitsHmac16B";

std::string U1HostAddress(uint32_t h) { return "198.18.81." + std::to_string(2 + h); }
std::string LanHostAddress(uint32_t h) { return "198.18.80." + std::to_string(3 + h); }

// The fields of an advertisement that tshark decodes.
const std::vector<std::string> &VrrpFields()
{
    static const std::vector<std::string> fields = {"frame.time_epoch", "eth.src",        "eth.dst",
                                                    "ip.src",           "ip.dst",         "ip.ttl",
                                                    "ip.len",           "vrrp.virt_rtr_id", "vrrp.prio",
                                                    "vrrp.addr_count",  "vrrp.auth_type", "vrrp.adver_int",
                                                    "vrrp.ip_addr"};
    return fields;
}

class VrrpUnitsPeersTest : public PimUnitsTest<VrrpUnitsPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "vu";
        pimUnitPlanT u1;
        u1.front.hosts = 1;
        u1.front.addressed = 1;
        u1.front.address = U1HostAddress;
        u1.lines = PimIpLines({{10, "2", U1_ADDRESS}, {20, "1", "198.18.81.1"}}, {});
        u1.lines.push_back("enable vrrp");
        pimUnitPlanT u2;
        u2.lines = PimIpLines({{10, "2", U2_ADDRESS}}, {});
        u2.lines.push_back("enable vrrp");
        t.units = {u1, u2};
        frontHostsLanT lan;
        lan.ends = {{U1, 1}, {U2, 1}};
        lan.hosts = 1;
        lan.address = LanHostAddress;
        t.lans = {lan};
        return t;
    }

protected:
    // Every test leaves the units without routers, the bridge forwarding
    // between them and h1's link up.
    void TearDown() override
    {
        if (set_ == nullptr || !set_->booted || !failure_.empty())
            return;
        for (size_t k : {U1, U2})
            Command(k, "destroy vrrp=all");
        Isolate(false);
        Host(U1, H1).Run({"ip", "link", "set", "eth0", "up"});
    }

    static std::string Show(size_t k, uint32_t vrid) { return Command(k, "show vrrp=" + std::to_string(vrid)); }

    // Unit k shows the router in the state within the limit.
    static ::testing::AssertionResult InState(size_t k, uint32_t vrid, const std::string &state,
                                              std::chrono::milliseconds limit = TAKEOVER_LIMIT)
    {
        std::string shown;
        return Until(
            k, "show vrrp=" + std::to_string(vrid),
            [&](const std::string &text) { return VrrpShown(text, "State") == state; }, limit, &shown);
    }

    // Unit k's counter of the router (a SHOW VRRP line) rises by at least
    // `by` from its value now within the limit; the display that showed it.
    static ::testing::AssertionResult Rises(size_t k, uint32_t vrid, const std::string &name, int64_t by,
                                            std::string *shown, std::chrono::milliseconds limit = 10s)
    {
        const int64_t from = VrrpCounter(Show(k, vrid), name);
        return Until(
            k, "show vrrp=" + std::to_string(vrid),
            [&](const std::string &text) { return VrrpCounter(text, name) >= from + by; }, limit, shown);
    }

    // SHOW LOG with every run of blanks and line ends made one space, so
    // that an entry wrapped onto the next line reads whole.
    static std::string Log(size_t k)
    {
        std::string joined;
        for (const char c : Command(k, "show log")) {
            const bool blank = c == ' ' || c == '\r' || c == '\n';
            if (!blank || (!joined.empty() && joined.back() != ' '))
                joined += blank ? ' ' : c;
        }
        return joined;
    }
    static ::testing::AssertionResult Logs(size_t k, const std::string &text,
                                           std::chrono::milliseconds limit = TAKEOVER_LIMIT)
    {
        std::string log;
        if (OspfWait([&] { return FrontHostsHas(log = Log(k), text); }, limit, POLL))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "unit " << k + 1 << " never logged \"" << text << "\":\n" << log;
    }

    // The bridge forwards nothing between the units' wires (each still
    // reaches the LAN host), or forwards again.
    static bool Isolate(bool on)
    {
        for (const char *port : {U1_BRIDGE_PORT, U2_BRIDGE_PORT})
            if (!Lan(0).Run({"bridge", "link", "set", "dev", port, "isolated", on ? "on" : "off"}))
                return false;
        return true;
    }

    // The bridge's port for the MAC address (empty when it has learnt none).
    static std::string BridgePortOf(const std::string &mac)
    {
        std::string out;
        Lan(0).Run({"bridge", "fdb", "show", "br", "br0"}, &out);
        for (const std::string &line : FrontHostsLinesWith(out, mac + " dev ")) {
            const size_t at = line.find(" dev ") + 5;
            return line.substr(at, line.find(' ', at) - at);
        }
        return "";
    }
    static ::testing::AssertionResult LearntOn(const std::string &mac, const std::string &port)
    {
        std::string now;
        if (OspfWait([&] { return (now = BridgePortOf(mac)) == port; }, 10s, POLL))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << mac << " learnt on \"" << now << "\", not " << port;
    }

    // tshark on the LAN host's wire, advertisements only.
    static std::unique_ptr<TestProcess> Watch(const std::string &name)
    {
        return PimCaptureStart(LanHost(0, 0), "eth0", CaptureFile(name), 60, VRRP_FILTER);
    }
    static std::vector<pimPacketT> Watched(std::unique_ptr<TestProcess> &capture, const std::string &name)
    {
        PimCaptureEnd(capture);
        return PimDecodedPackets(LanHost(0, 0), CaptureFile(name), VrrpFields(), "vrrp.virt_rtr_id");
    }

    // The CREATE line of router `vrid` over vlan10 with the further
    // parameters.
    static std::string Create(uint32_t vrid, const std::string &address, const std::string &more)
    {
        return "create vrrp=" + std::to_string(vrid) + " over=vlan10 ipaddress=" + address + " adinterval=1" +
               (more.empty() ? "" : " " + more);
    }
};

// The same 16-character HMAC key on both: U1 (priority 200) Master, U2
// (100) Backup counting U1's advertisements good and none bad; on the wire
// only U1 advertises, from the virtual MAC to 224.0.0.18 with TTL 255, and
// one address with the 16-byte digest makes an IPv4 total length of 56.
// SHOW VRRP says a password is set and never shows it.
TEST_F(VrrpUnitsPeersTest, TheSameHmacKeyElectsOneMasterWhoseAdvertisementsAreFiftySixBytes)
{
    const std::string auth = std::string("authentication=hmac password=") + HMAC_KEY;
    ASSERT_TRUE(Takes(U1, Create(1, VIRTUAL_ADDRESS, "priority=200 " + auth)));
    ASSERT_TRUE(Takes(U2, Create(1, VIRTUAL_ADDRESS, auth)));
    EXPECT_TRUE(InState(U1, 1, "MASTER"));
    ASSERT_TRUE(InState(U2, 1, "BACKUP"));
    EXPECT_TRUE(Logs(U2, std::string("vrrp1: New master detected. IP: ") + U1_ADDRESS));

    // Five advertisements heard while the capture runs, of which it must
    // hold three: on two busy cores tshark can miss the first or the last
    // one of its time.
    auto capture = Watch("hmac");
    std::string after;
    EXPECT_TRUE(Rises(U2, 1, "Good Advertisements Received", 5, &after));
    EXPECT_EQ(VrrpCounter(after, "Bad Advertisements Received"), 0) << after;
    EXPECT_EQ(VrrpShown(after, "State"), "BACKUP") << after;
    EXPECT_EQ(VrrpShown(after, "Authentication"), "HMAC-MD5-96") << after;
    EXPECT_EQ(VrrpShown(after, "Password"), "SET") << after;
    EXPECT_FALSE(FrontHostsHas(after, HMAC_KEY)) << after;
    EXPECT_FALSE(FrontHostsHas(Show(U1, 1), HMAC_KEY));

    const std::vector<pimPacketT> packets = Watched(capture, "hmac");
    const std::string text = PimPacketsText(packets);
    ASSERT_GE(packets.size(), 3u) << text;
    for (const pimPacketT &p : packets) {
        EXPECT_EQ(p.at("ip.src"), U1_ADDRESS) << text;
        EXPECT_EQ(p.at("eth.src"), "00:00:5e:00:01:01") << text;
        EXPECT_EQ(p.at("eth.dst"), "01:00:5e:00:00:12") << text;
        EXPECT_EQ(p.at("ip.dst"), GROUP) << text;
        EXPECT_EQ(p.at("ip.ttl"), "255") << text;
        EXPECT_EQ(p.at("ip.len"), "56") << text;
        EXPECT_EQ(p.at("vrrp.prio"), "200") << text;
        EXPECT_EQ(p.at("vrrp.auth_type"), "2") << text;
        EXPECT_EQ(p.at("vrrp.addr_count"), "1") << text;
        EXPECT_EQ(p.at("vrrp.ip_addr"), VIRTUAL_ADDRESS) << text;
    }
}

// HMAC keys that differ only in their last character: each unit counts the
// other's advertisements bad with the BADAD log, so neither hears a Master
// and both are Master.
TEST_F(VrrpUnitsPeersTest, DifferentHmacKeysMakeEachCountTheOthersAdvertisementsBad)
{
    ASSERT_TRUE(Takes(U1, Create(2, VIRTUAL_ADDRESS, std::string("authentication=hmac password=") + HMAC_KEY)));
    ASSERT_TRUE(Takes(U2, Create(2, VIRTUAL_ADDRESS, std::string("authentication=hmac password=") + OTHER_HMAC_KEY)));
    for (size_t k : {U1, U2}) {
        EXPECT_TRUE(InState(k, 2, "MASTER"));
        std::string shown;
        EXPECT_TRUE(Until(
            k, "show vrrp=2",
            [&](const std::string &text) { return VrrpCounter(text, "Bad Advertisements Received") >= 3; }, 10s,
            &shown));
        EXPECT_EQ(VrrpCounter(shown, "Good Advertisements Received"), 0) << shown;
        EXPECT_TRUE(Logs(k, "vrrp2: Bad advertisement received and discarded"));
    }
    EXPECT_EQ(VrrpShown(Show(U1, 2), "State"), "MASTER");
}

// The virtual address is U1's own interface address: U1 owns it, runs at
// priority 255 and is Master as soon as CREATE returns, before any
// master-down interval; U2 (254) follows it as Backup. SET VRRP PRIORITY on
// the owner is refused and changes nothing.
TEST_F(VrrpUnitsPeersTest, TheAddressOwnerIsMasterAtOnceAndKeepsPriorityTwoFiftyFive)
{
    ASSERT_TRUE(Takes(U1, Create(3, U1_ADDRESS, "")));
    const std::string at = Show(U1, 3);
    EXPECT_EQ(VrrpShown(at, "State"), "MASTER") << at;
    EXPECT_EQ(VrrpShown(at, "Priority"), "255") << at;
    EXPECT_EQ(VrrpShown(at, "Original priority"), "255") << at;
    EXPECT_TRUE(Logs(U1, "vrrp3: Assuming mastership of VR", 0ms));

    ASSERT_TRUE(Takes(U2, Create(3, U1_ADDRESS, "priority=254")));
    EXPECT_TRUE(Logs(U2, std::string("vrrp3: New master detected. IP: ") + U1_ADDRESS));
    EXPECT_TRUE(InState(U2, 3, "BACKUP"));

    const std::string refused = Command(U1, "set vrrp=3 priority=100");
    EXPECT_TRUE(FrontHostsHas(refused, "Changing priority of preferred master router not permitted")) << refused;
    EXPECT_FALSE(FrontHostsHas(refused, "Operation successful")) << refused;
    const std::string kept = Show(U1, 3);
    EXPECT_EQ(VrrpShown(kept, "Priority"), "255") << kept;
    EXPECT_EQ(VrrpShown(kept, "State"), "MASTER") << kept;
    EXPECT_EQ(VrrpShown(Show(U2, 3), "State"), "BACKUP");
}

// With the bridge keeping them apart both units (priority 100 each) become
// Master; once they hear each other the lower source address (U1) yields
// and U2 stays Master without a new master period, its virtual MAC learnt
// on its own wire.
TEST_F(VrrpUnitsPeersTest, OfTwoMastersOfEqualPriorityTheHigherSourceAddressStays)
{
    ASSERT_TRUE(Isolate(true));
    ASSERT_TRUE(Takes(U1, Create(4, VIRTUAL_ADDRESS, "")));
    ASSERT_TRUE(Takes(U2, Create(4, VIRTUAL_ADDRESS, "")));
    ASSERT_TRUE(InState(U1, 4, "MASTER"));
    ASSERT_TRUE(InState(U2, 4, "MASTER"));
    const int64_t periods = VrrpCounter(Show(U2, 4), "Master Periods");

    ASSERT_TRUE(Isolate(false));
    EXPECT_TRUE(InState(U1, 4, "BACKUP"));
    EXPECT_TRUE(Logs(U1, std::string("vrrp4: New master detected. IP: ") + U2_ADDRESS));
    // Three more of U2's advertisements heard: U2 never yielded meanwhile.
    std::string u1;
    EXPECT_TRUE(Rises(U1, 4, "Good Advertisements Received", 3, &u1));
    EXPECT_EQ(VrrpShown(u1, "State"), "BACKUP") << u1;
    const std::string u2 = Show(U2, 4);
    EXPECT_EQ(VrrpShown(u2, "State"), "MASTER") << u2;
    EXPECT_EQ(VrrpCounter(u2, "Master Periods"), periods) << u2;
    EXPECT_TRUE(LearntOn("00:00:5e:00:01:04", U2_BRIDGE_PORT));
}

// U2 (100) is Master when U1 (200, DELAY=5) starts: U1's master-down timer
// runs out while it hears only the lower priority, starts the delay timer
// (5 s + 1 on the one-second queue) and takes over only when that expires.
TEST_F(VrrpUnitsPeersTest, APreemptionWaitsForTheDelayTimer)
{
    ASSERT_TRUE(Takes(U2, Create(5, VIRTUAL_ADDRESS, "")));
    ASSERT_TRUE(InState(U2, 5, "MASTER"));
    ASSERT_TRUE(Takes(U1, Create(5, VIRTUAL_ADDRESS, "priority=200 delay=5")));
    const auto started = steadyT::now();
    ASSERT_TRUE(InState(U1, 5, "BACKUP", 0ms));
    ASSERT_TRUE(InState(U1, 5, "MASTER"));
    const auto waited = steadyT::now() - started;
    EXPECT_TRUE(Logs(U1, "vrrp5: Pre-emption delay timer started.", 0ms));
    // 3.2 s of master-down interval (skew 2 at priority 200) and 5 to 6 s
    // of delay (six ticks of the one-second queue, the first one short);
    // without the delay it would be 3.2 s.
    EXPECT_GE(waited, 7500ms) << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
    EXPECT_TRUE(InState(U2, 5, "BACKUP"));
    EXPECT_FALSE(FrontHostsHas(Log(U1), "vrrp5: Pre-emption cancelled."));
    EXPECT_TRUE(LearntOn("00:00:5e:00:01:05", U1_BRIDGE_PORT));
}

// As above, but while U1 waits out the delay U2's priority rises above
// U1's: its next advertisement restarts U1's master-down timer, which
// cancels the preemption with "vrrp6: Pre-emption cancelled.", and U1 stays
// Backup past the end of the delay.
TEST_F(VrrpUnitsPeersTest, AnAdvertisementThatRestartsTheMasterDownTimerCancelsTheDelay)
{
    ASSERT_TRUE(Takes(U2, Create(6, VIRTUAL_ADDRESS, "")));
    ASSERT_TRUE(InState(U2, 6, "MASTER"));
    ASSERT_TRUE(Takes(U1, Create(6, VIRTUAL_ADDRESS, "priority=200 delay=5")));
    ASSERT_TRUE(Logs(U1, "vrrp6: Pre-emption delay timer started."));
    ASSERT_TRUE(Takes(U2, "set vrrp=6 priority=250"));
    EXPECT_TRUE(Logs(U1, "vrrp6: Pre-emption cancelled.", 5s));
    // Past the delay's 6 s: U1 never took over.
    const auto limit = steadyT::now() + 8s;
    while (steadyT::now() < limit) {
        const std::string shown = Show(U1, 6);
        ASSERT_EQ(VrrpShown(shown, "State"), "BACKUP") << shown;
        std::this_thread::sleep_for(POLL);
    }
    EXPECT_EQ(VrrpShown(Show(U2, 6), "State"), "MASTER");
    EXPECT_FALSE(FrontHostsHas(Log(U1), "vrrp6: Assuming mastership of VR"));
}

// U1 (200) Master monitors VLAN 20 without NEWPRIORITY: h1's link down
// (VLAN 20's only port) lowers U1 to 50 and U2 (100) takes over, sending
// from the virtual MAC on its wire; the link up restores 200 and U1
// preempts again.
TEST_F(VrrpUnitsPeersTest, AMonitoredInterfaceDownHandsMastershipToThePeerUntilItIsUp)
{
    ASSERT_TRUE(Takes(U1, Create(7, VIRTUAL_ADDRESS, "priority=200")));
    ASSERT_TRUE(Takes(U2, Create(7, VIRTUAL_ADDRESS, "")));
    ASSERT_TRUE(InState(U1, 7, "MASTER"));
    ASSERT_TRUE(InState(U2, 7, "BACKUP"));
    ASSERT_TRUE(Takes(U1, "add vrrp=7 monitoredinterface=vlan20"));
    EXPECT_TRUE(LearntOn("00:00:5e:00:01:07", U1_BRIDGE_PORT));

    ASSERT_TRUE(Host(U1, H1).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(Logs(U1, "vrrp7: Interface vlan20 down, priority reduced to 50"));
    EXPECT_EQ(VrrpShown(Show(U1, 7), "Priority"), "50");
    EXPECT_TRUE(InState(U2, 7, "MASTER"));
    EXPECT_TRUE(InState(U1, 7, "BACKUP"));
    EXPECT_TRUE(LearntOn("00:00:5e:00:01:07", U2_BRIDGE_PORT));

    ASSERT_TRUE(Host(U1, H1).Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(Logs(U1, "vrrp7: Interface vlan20 up, priority restored to 200"));
    EXPECT_EQ(VrrpShown(Show(U1, 7), "Priority"), "200");
    EXPECT_TRUE(InState(U1, 7, "MASTER"));
    EXPECT_TRUE(InState(U2, 7, "BACKUP"));
    EXPECT_TRUE(LearntOn("00:00:5e:00:01:07", U1_BRIDGE_PORT));
}

}  // namespace
