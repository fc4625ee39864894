// A multicast tree that follows the unicast routes: three booted board-255
// units in a triangle running OSPF (hellos every second, dead after 10 s,
// so that a loaded machine does not flap the adjacencies: the failover
// comes from the cable's link going down) and PIM sparse mode. U1 holds
// the source host hs (VLAN 10 198.18.10.1 on port 1) and meets U2 on VLAN
// 12 (198.18.12.1 on port 2) and U3 on VLAN 13 (198.18.13.1 on port 3);
// U2, the RP (198.18.12.2 on port 1, for 224.0.0.0/4 on all three units),
// meets U3 on VLAN 23 (198.18.23.2 on port 2, 198.18.23.3 on U3's port 4);
// U3's VLAN 20 (198.18.20.1 on ports 1 and 2) holds the receiver hr1 and
// the host hn, which never joins, both in IGMP version 2. U3 reaches the
// source across VLAN 13 until that cable fails; OSPF then routes it
// through U2, and U3's source tree moves there, as the datagrams on U3's
// end of each cable show.
// One boot for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "pim_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr size_t U3 = 2;
constexpr uint32_t HS = 0;
constexpr uint32_t HR1 = 0;
constexpr uint32_t HN = 1;
constexpr size_t U1_U3_CABLE = 1;
constexpr size_t U2_U3_CABLE = 2;
constexpr char U1_NEAR_U3[] = "198.18.13.1";
constexpr char U3_NEAR_U1[] = "198.18.13.3";
constexpr char U2_NEAR_U3[] = "198.18.23.2";
constexpr char U3_NEAR_U2[] = "198.18.23.3";
constexpr char GROUP[] = "239.5.2.1";
constexpr uint32_t SENT = 200;
// Datagrams hr1 may miss while a tree moves, and the one it may get twice.
constexpr uint32_t SWITCH_LOSS = 10;
// StreamReaches' entry for the cable, after the two hosts.
constexpr size_t CABLE = 2;

const std::vector<std::string> RP_LINES = {"add pim rpcandidate=198.18.12.2 group=224.0.0.0 mask=240.0.0.0"};

// A unit's OSPF: every network in the backbone, the cables' interfaces
// with the shortest timers, the hosts' VLANs passive.
std::vector<std::string> OspfLines(const std::string &id, const std::vector<uint32_t> &cables,
                                   const std::vector<uint32_t> &passive, const std::vector<std::string> &networks)
{
    std::vector<std::string> lines = {"add ospf area=backbone"};
    for (const std::string &n : networks)
        lines.push_back("add ospf range=" + n + " area=backbone mask=255.255.255.0");
    for (uint32_t vid : cables)
        lines.push_back("add ospf interface=vlan" + std::to_string(vid) +
                        " area=backbone hellointerval=1 deadinterval=10 rxmtinterval=1");
    for (uint32_t vid : passive)
        lines.push_back("add ospf interface=vlan" + std::to_string(vid) + " area=backbone passive=on");
    lines.insert(lines.end(), {"set ospf routerid=" + id, "enable ospf"});
    return lines;
}

void Append(std::vector<std::string> &lines, const std::vector<std::string> &more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

pimTopologyT Triangle()
{
    pimTopologyT t;
    t.tag = "m5mf";
    pimUnitPlanT u1;
    u1.front.hosts = 1;
    u1.front.addressed = 1;
    u1.front.address = PimSourceAddress;
    u1.lines = PimUnitLines({{10, "1", PIM_U1_SOURCE_SIDE}, {12, "2", PIM_U1_LINK}, {13, "3", U1_NEAR_U3}}, {},
                            RP_LINES);
    Append(u1.lines, OspfLines("198.18.0.1", {12, 13}, {10}, {"198.18.10.0", "198.18.12.0", "198.18.13.0"}));
    pimUnitPlanT u2;
    u2.lines = PimUnitLines({{12, "1", PIM_U2_LINK}, {23, "2", U2_NEAR_U3}}, {}, RP_LINES);
    Append(u2.lines, OspfLines("198.18.0.2", {12, 23}, {}, {"198.18.12.0", "198.18.23.0"}));
    pimUnitPlanT u3;
    u3.front.hosts = 2;
    u3.front.addressed = 2;
    u3.front.address = PimReceiverAddress;
    u3.lines = PimUnitLines({{20, "1-2", PIM_RECEIVER_SIDE, true}, {23, "4", U3_NEAR_U2}, {13, "3", U3_NEAR_U1}}, {},
                            RP_LINES);
    Append(u3.lines, OspfLines("198.18.0.3", {23, 13}, {20}, {"198.18.20.0", "198.18.23.0", "198.18.13.0"}));
    u3.forcedV2 = {HR1, HN};
    t.units = {u1, u2, u3};
    t.cables = {{U1, 1, U2, 0}, {U1, 2, U3, 2}, {U2, 1, U3, 3}};
    return t;
}

class M5ServiceMcastFailoverPeersTest : public PimUnitsTest<M5ServiceMcastFailoverPeersTest> {
public:
    static pimTopologyT Topology() { return Triangle(); }

protected:
    void TearDown() override { IgmpListenEnd(listener_); }

    const TestNetns &Receiver(uint32_t h) { return Host(U3, h); }

    // The datagrams of the group on hr1's and hn's wires and on U3's end
    // of the cable while hs sent `count`.
    std::vector<size_t> StreamReaches(uint32_t count, size_t cable)
    {
        std::vector<std::unique_ptr<TestProcess>> captures;
        for (uint32_t h : {HR1, HN})
            captures.push_back(FrontHostsCapture(Receiver(h), "udp"));
        const std::string end = topology_.tag + "c" + std::to_string(cable) + "b";
        captures.push_back(std::make_unique<TestProcess>(
            std::vector<std::string>{"tcpdump", "-i", end, "-nn", "-l", "-p", "udp"}, Unit(U3).unitNs.get()));
        EXPECT_TRUE(captures.back()->WaitForOutput("listening on", 10s));
        EXPECT_TRUE(IgmpSend(Host(U1, HS), GROUP, PimSourceAddress(HS), count));
        std::vector<size_t> seen;
        for (auto &capture : captures)
            seen.push_back(IgmpDatagrams(FrontHostsCaptureEnd(capture), GROUP));
        return seen;
    }

    // U3's route to the source's VLAN goes through `nexthop`.
    ::testing::AssertionResult SourceRouteVia(const std::string &nexthop)
    {
        std::string shown;
        return Until(
            U3, "show ip route",
            [&](const std::string &text) {
                for (const std::string &line : FrontHostsLinesWith(text, "198.18.10.0"))
                    if (FrontHostsHas(line, nexthop))
                        return true;
                return false;
            },
            30s, &shown);
    }

    // U3's (S,G) of the group takes hs's stream from `neighbour` on
    // `interface` while hs sends a short stream at a time (the state lives
    // while data flows), within 30 s.
    ::testing::AssertionResult SourceTreeVia(const std::string &neighbour, const std::string &interface)
    {
        const bool moved = OspfWait(
            [&] {
                EXPECT_TRUE(IgmpSend(Host(U1, HS), GROUP, PimSourceAddress(HS), 20));
                const std::string sg =
                    PimRouteSource(PimRouteGroup(Command(U3, "show pim route"), GROUP), PimSourceAddress(HS));
                return OspfLabel(sg, "RPF Neighbour to Src") == neighbour &&
                       OspfLabel(sg, "RPF Interface to Src") == interface;
            },
            30s, POLL);
        if (moved)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "U3's (S,G) never moved to " << neighbour << ":\n"
                                             << Command(U3, "show pim route") << Command(U3, "show ip route");
    }

    ::testing::AssertionResult CableDown(size_t c)
    {
        const frontHostsCableT &cable = topology_.cables[c];
        const std::string end = topology_.tag + "c" + std::to_string(c);
        return ::testing::AssertionResult(Unit(cable.a).unitNs->Run({"ip", "link", "set", end + "a", "down"}) &&
                                          Unit(cable.b).unitNs->Run({"ip", "link", "set", end + "b", "down"}));
    }

    igmpListenerT listener_;
};

// hr1's stream first comes from U1 across VLAN 13; once that cable fails,
// OSPF routes U3 to the source through U2, U3's source tree follows it to
// VLAN 23, and the stream reaches hr1 again across U2, never hn.
TEST_F(M5ServiceMcastFailoverPeersTest, TheSourceTreeFollowsTheUnicastRouteWhenItsLinkFails)
{
    for (const auto &[k, address] : std::vector<std::pair<size_t, std::string>>{
             {U1, PIM_U2_LINK}, {U1, U3_NEAR_U1}, {U2, U3_NEAR_U2}, {U3, U1_NEAR_U3}, {U3, U2_NEAR_U3}})
        ASSERT_TRUE(Neighbour(k, address, 40s));
    ASSERT_TRUE(SourceRouteVia(U1_NEAR_U3));
    ASSERT_TRUE(IgmpListen(listener_, Receiver(HR1), GROUP, PimReceiverAddress(HR1)));
    ASSERT_NE(RouteGroupUntil(U3, GROUP, "    RPF Neighbour to RP .......... " + std::string(U2_NEAR_U3), 20s), "")
        << Command(U3, "show pim route");
    ASSERT_TRUE(SourceTreeVia(U1_NEAR_U3, "vlan13"));
    std::vector<size_t> seen = StreamReaches(SENT, U1_U3_CABLE);
    EXPECT_GE(seen[HR1], SENT - SWITCH_LOSS);
    EXPECT_LE(seen[HR1], SENT + 1);
    EXPECT_EQ(seen[HN], 0u);
    EXPECT_GE(seen[CABLE], SENT - SWITCH_LOSS) << "the stream did not come across VLAN 13";

    ASSERT_TRUE(CableDown(U1_U3_CABLE));
    ASSERT_TRUE(SourceRouteVia(U2_NEAR_U3));
    ASSERT_TRUE(SourceTreeVia(U2_NEAR_U3, "vlan23"));
    seen = StreamReaches(SENT, U2_U3_CABLE);
    EXPECT_GE(seen[HR1], SENT - SWITCH_LOSS);
    EXPECT_LE(seen[HR1], SENT + 1);
    EXPECT_EQ(seen[HN], 0u);
    EXPECT_GE(seen[CABLE], SENT - SWITCH_LOSS) << "the stream did not come across VLAN 23";
}

}  // namespace
