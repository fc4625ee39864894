// A booted board-255 unit in rapid mode in a ring of three with two Open
// vSwitch bridges running RSTP in one ovs-vswitchd: unit port 1 to A
// (priority 4096, the root), unit port 2 to B (priority 8192, its port to A
// at path cost 1, so the blocked port does not depend on the unit's port
// speed), A to B, a host behind the unit (port 3, an edge port) and one
// behind B. The unit's port 2 is an alternate port and discards while every
// OVS port forwards, and a broadcast reaches each host once per copy sent.
// Cutting A-B brings port 2 to Designated and Forwarding within one forward
// delay, by B's agreement (the test prints the time from the cut to the
// restored ping); with the ring closed again, the loss of the root port's
// link makes the alternate port forward at once, with the topology-change
// flag sent on the new root port for two hello times and the address of
// the host on the edge port kept.
// The ring closes only once RSTP runs everywhere, and every broadcast is
// counted so that a storm ends the test. As root; skipped otherwise (and
// without OVS).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "stp_rstp_ovs.h"
#include "stp_rstp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr char A_MAC[] = "02:00:5e:00:0a:01";
constexpr char B_MAC[] = "02:00:5e:00:0b:01";
constexpr char HOST_B[] = "198.18.1.2";
constexpr char HOST_UNIT[] = "198.18.1.3";
constexpr uint32_t ARP_COUNT = 3;
constexpr auto FORWARD_DELAY = 4s;  // A's, the root's
constexpr auto HELLO_TIME = 2s;     // A's: OVS's is fixed
constexpr auto CONVERGENCE_LIMIT = 20s;
// The capture of the topology change: B's first hello (up to one hello
// time), then two hello times of the flag and two seconds more.
constexpr auto TC_CAPTURE = 3 * HELLO_TIME + 2s;

// Namespaces "o" (both bridges, on front ports 1 and 2 as "ua" and "ub")
// and "h" (the host on front port 3) come with the unit; the host behind B
// and the A-B wire are the test's own.
struct ringT {
    frontHostsUnitT unit;
    std::unique_ptr<TestNetns> hostB;
    std::unique_ptr<TestVeth> wireB;
    std::unique_ptr<TestVeth> linkAB;  // A's end "ab", B's end "ba"
    std::unique_ptr<TestOvs> ovs;
    bool built = false;
};

ringT *ring_f = nullptr;

std::string Console(const std::string &command)
{
    return StpRstpConsole(ring_f->unit, command);
}

std::string PortField(uint32_t port, const std::string &label)
{
    return StpRstpPortField(ring_f->unit, port, label);
}

const TestNetns &Peer(const std::string &name)
{
    return *FrontHostsPeerGet(ring_f->unit, name);
}

bool Ping(const TestNetns &from, const std::string &to, uint32_t count = 3)
{
    std::string out;
    return from.Run({"ping", "-c", std::to_string(count), "-i", "0.2", "-W", "1", to}, &out, 20s);
}

// Every OVS port of the ring forwards.
bool OvsForwards()
{
    for (const char *port : {"ua", "ab", "ub", "ba", "hb"})
        if (StpRstpOvsPortStatus(*ring_f->ovs, port, "rstp_port_state") != "Forwarding")
            return false;
    return true;
}

class StpRstpRingPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ring_f = new ringT;
        if (!StpRstpOvsMissing().empty())
            return;
        frontHostsSetupT setup;
        setup.peerPorts = {{0, "o", "ua"}, {1, "o", "ub"}, {2, "h", "eth0"}};
        FrontHostsUnitStart(ring_f->unit, "rr", setup);
        if (!ring_f->unit.booted)
            return;
        ringT &r = *ring_f;
        const TestNetns &o = Peer("o");
        r.hostB = std::make_unique<TestNetns>("rrhb");
        if (!r.hostB->Made() || !FrontHostsQuiet(*r.hostB))
            return;
        r.wireB = std::make_unique<TestVeth>(o, "hb", *r.hostB, "eth0");
        r.linkAB = std::make_unique<TestVeth>(o, "ab", o, "ba");
        r.ovs = std::make_unique<TestOvs>(o, r.unit.board + "/ovs");
        r.built = r.wireB->Made() && r.linkAB->Made() && r.ovs->Made() &&
                  o.Run({"ip", "link", "set", "ab", "down"}) && Peer("h").AddressAdd("eth0", "198.18.1.3/24") &&
                  r.hostB->AddressAdd("eth0", "198.18.1.2/24");
    }

    static void TearDownTestSuite()
    {
        // The ring opens before anything goes.
        if (ring_f->linkAB)
            Peer("o").Run({"ip", "link", "set", "ab", "down"});
        ring_f->ovs.reset();
        ring_f->linkAB.reset();
        ring_f->wireB.reset();
        ring_f->hostB.reset();
        FrontHostsUnitEnd(ring_f->unit);
        delete ring_f;
        ring_f = nullptr;
    }

    void SetUp() override
    {
        if (const std::string reason = StpRstpSkipReason(ring_f->unit); !reason.empty())
            GTEST_SKIP() << reason;
        ASSERT_TRUE(ring_f->unit.booted) << "the unit did not boot";
        ASSERT_TRUE(ring_f->built) << "the ring could not be built";
    }
};

// Broadcasts from the host behind B reach the host behind the unit exactly
// ARP_COUNT times (a loop would repeat them); the ring opens otherwise.
void BroadcastBounded()
{
    const std::string target = "198.18.1.9";
    auto atUnit = FrontHostsCapture(Peer("h"), "arp and host " + target);
    std::string out;
    ring_f->hostB->Run({"arping", "-c", std::to_string(ARP_COUNT), "-w", "5", "-I", "eth0", target}, &out, 10s);
    const std::string seen = FrontHostsCaptureEnd(atUnit);
    const size_t count = FrontHostsLinesWith(seen, "who-has " + target).size();
    if (count > ARP_COUNT)
        Peer("o").Run({"ip", "link", "set", "ab", "down"});
    EXPECT_EQ(count, ARP_COUNT) << seen;
}

// The time from now until the host behind B pings the host behind the
// unit again (CONVERGENCE_LIMIT when it does not).
std::chrono::milliseconds UntilPing()
{
    const auto from = std::chrono::steady_clock::now();
    StpRstpWaitFor([]() { return Ping(*ring_f->hostB, HOST_UNIT, 1); }, CONVERGENCE_LIMIT, 0ms);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from);
}

TEST_F(StpRstpRingPeersTest, AlternatePortTakesOverAtOnceAfterACutAndAfterTheRootPortsLinkLoss)
{
    TestOvs &ovs = *ring_f->ovs;
    const TestNetns &o = Peer("o");
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default forwarddelay=4 hellotime=1 maxage=6"), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default mode=rapid"), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default port=3 edgeport=yes"), SUCCESS));
    ASSERT_TRUE(StpRstpOvsBridgeAdd(ovs, "ovsa", 4096, A_MAC, {"ua", "ab"}));
    ASSERT_TRUE(StpRstpOvsBridgeAdd(ovs, "ovsb", 8192, B_MAC, {"ub", "ba", "hb"}));
    ASSERT_TRUE(StpRstpOvsPortSet(ovs, "ba", "rstp-path-cost=1"));
    ASSERT_TRUE(FrontHostsHas(Console("enable stp=default"), SUCCESS));
    EXPECT_TRUE(StpRstpWaitFor([]() { return PortField(2, "     State") == "Forwarding"; }, CONVERGENCE_LIMIT));

    // The ring closes: B's cheaper path to A makes it designated on the
    // unit's port 2, which becomes an alternate port.
    ASSERT_TRUE(o.Run({"ip", "link", "set", "ab", "up"}));
    EXPECT_TRUE(StpRstpWaitFor([]() { return PortField(2, "     RSTP Port Role") == "Alternate"; }, CONVERGENCE_LIMIT));
    EXPECT_EQ(PortField(2, "     State"), "Discarding");
    EXPECT_EQ(StpRstpKitState(ring_f->unit, 2), "blocking");
    EXPECT_EQ(PortField(1, "     State"), "Forwarding");
    EXPECT_TRUE(StpRstpWaitFor(OvsForwards, CONVERGENCE_LIMIT)) << StpRstpOvsShow(ovs, "ovsa")
                                                                << StpRstpOvsShow(ovs, "ovsb");
    BroadcastBounded();
    EXPECT_TRUE(Ping(*ring_f->hostB, HOST_UNIT));

    // The cut: port 2 becomes designated and forwards by proposal and
    // agreement with B, well before a forward delay would have run out.
    ASSERT_TRUE(o.Run({"ip", "link", "set", "ab", "down"}));
    const std::chrono::milliseconds restored = UntilPing();
    std::printf("RSTP ring: cut to restored ping %.2f s\n", restored.count() / 1000.0);
    EXPECT_LT(restored, FORWARD_DELAY);
    EXPECT_EQ(PortField(2, "     State"), "Forwarding");
    EXPECT_EQ(StpRstpKitState(ring_f->unit, 2), "forwarding");

    // The ring closes again and port 2 goes back to Alternate.
    ASSERT_TRUE(o.Run({"ip", "link", "set", "ab", "up"}));
    EXPECT_TRUE(StpRstpWaitFor([]() { return PortField(2, "     RSTP Port Role") == "Alternate"; }, CONVERGENCE_LIMIT));
    EXPECT_TRUE(StpRstpWaitFor(OvsForwards, CONVERGENCE_LIMIT));
    ASSERT_TRUE(Ping(*ring_f->hostB, HOST_UNIT));

    // Loss of the root port's link: the alternate port forwards at once and
    // sends the topology-change flag for two hello times; the address
    // learnt on the edge port stays.
    std::string hostMac;
    Peer("h").Run({"cat", "/sys/class/net/eth0/address"}, &hostMac);
    hostMac = hostMac.substr(0, 17);
    std::replace(hostMac.begin(), hostMac.end(), ':', '-');
    ASSERT_TRUE(FrontHostsHas(Console("show switch fdb"), hostMac));
    auto towardsB = StpRstpCapture(o, "ub", TC_CAPTURE);
    const auto lost = std::chrono::steady_clock::now();
    ASSERT_TRUE(o.Run({"ip", "link", "set", "ua", "down"}));
    EXPECT_TRUE(StpRstpWaitFor([]() { return PortField(2, "     State") == "Forwarding"; }, CONVERGENCE_LIMIT, 50ms));
    const auto took = std::chrono::steady_clock::now() - lost;
    std::printf("root port lost: alternate forwarding after %.2f s\n", std::chrono::duration<double>(took).count());
    EXPECT_LT(took, FORWARD_DELAY);
    EXPECT_EQ(PortField(2, "     RSTP Port Role"), "Root");
    const std::string fdb = Console("show switch fdb");
    EXPECT_TRUE(FrontHostsHas(fdb, hostMac)) << fdb;
    // The unit's BPDUs come from its bridge MAC (as root port it names B,
    // whose vector it echoes, as designated bridge).
    const std::string unitMac = StpRstpUnitMac(ring_f->unit);
    double first = -1, last = -1;
    for (const stpRstpBpduT &bpdu : StpRstpCaptureEnd(towardsB)) {
        if (bpdu.source != unitMac || (bpdu.flags & 0x01) == 0)
            continue;
        if (first < 0)
            first = bpdu.time;
        last = bpdu.time;
    }
    EXPECT_GE(first, 0) << "no BPDU with the topology-change flag";
    EXPECT_LE(last - first, std::chrono::duration<double>(2 * HELLO_TIME + 1s).count());
    EXPECT_TRUE(Ping(*ring_f->hostB, HOST_UNIT));
    ASSERT_TRUE(o.Run({"ip", "link", "set", "ua", "up"}));
}

}  // namespace
