// One MSTP region of two booted units A and B with two links, A1-B1 and
// A2-B2, VLAN 10 mapped to MSTI 1 and VLAN 20 to MSTI 2: A is the CIST
// root and MSTI 1's regional root, B MSTI 2's, with a better port priority
// on B's port 2 in MSTI 2, so that each MSTI blocks a different link (load
// sharing) while the CIST blocks one. Cutting A1-B1 moves MSTI 1 (and the
// CIST) to the other link by the hand-over to the alternate port and a
// proposal answered by an agreement, well inside one forward delay;
// restoring it brings the first layout back. A VLAN map changed on one
// unit only makes the other unit another region: the CIST alone decides and
// the second link blocks for every MSTI. A unit forced to RSTP facing one
// that sends MST BPDUs still agrees with it on one tree. A Linux bridge
// (802.1D) with the best priority behind A's ports 5 and 6 becomes the
// CIST root: A's port 5 is its root port, port 6 the alternate, blocking
// in every tree. Kit states through `boardctl switch stp`. One boot of the two for the file. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "stp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr uint32_t A = 0;
constexpr uint32_t B = 1;
// Forward delay at its largest: a port that waited for it would take a
// minute to forward, far beyond the polls below.
constexpr char TIMES[] = "set mstp hellotime=1 forwarddelay=30 maxage=20";
constexpr auto SETTLE_LIMIT = 20s;

frontHostsUnitsT *units_f = nullptr;

std::string Console(uint32_t unit, const std::string &command)
{
    return SystemCommand(&units_f->units[unit]->launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

::testing::AssertionResult Ok(uint32_t unit, const std::string &command)
{
    const std::string out = Console(unit, command);
    if (FrontHostsHas(out, SUCCESS))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "unit " << unit << ": " << command << "\n" << out;
}

// The cable (0: A1-B1, 1: A2-B2) up or down at A's end.
bool Cable(uint32_t cable, bool up)
{
    const std::string end = "mrc" + std::to_string(cable) + "a";
    return units_f->units[A]->unitNs->Run({"ip", "link", "set", end, up ? "up" : "down"});
}

std::string KitListing(uint32_t unit)
{
    return Boardctl({"--board", units_f->units[unit]->board, "switch", "stp"}).reply;
}

// The kit state of the front port in spanning-tree group `group`, "" when
// the group or the port is not listed.
std::string Kit(uint32_t unit, uint32_t group, uint32_t port)
{
    const std::string listed = KitListing(unit);
    const std::string head = "\"group\":" + std::to_string(group) + ",";
    const size_t at = listed.find(head);
    if (at == std::string::npos)
        return "";
    const size_t end = listed.find(']', at);
    const std::string ports = listed.substr(at, end - at);
    const std::regex pattern("\"port\":\"" + FrontHostsPort(port - 1) + "\",\"state\":\"([a-z]+)\"");
    std::smatch match;
    return std::regex_search(ports, match, pattern) ? match[1].str() : "";
}

// The spanning-tree groups the unit's kit lists, in order.
std::vector<uint32_t> Groups(uint32_t unit)
{
    std::vector<uint32_t> groups;
    const std::string listed = KitListing(unit);
    const std::regex pattern("\"group\":([0-9]+)");
    for (auto it = std::sregex_iterator(listed.begin(), listed.end(), pattern); it != std::sregex_iterator(); ++it)
        groups.push_back(static_cast<uint32_t>(std::stoul((*it)[1].str())));
    return groups;
}

// The kit states of A1, A2, B1 and B2; "" in a wanted layout: any state
// but blocking (a designated port facing an alternate forwards only after
// twice the forward delay).
struct layoutT {
    std::string a1, a2, b1, b2;
};

bool Matches(const std::string &state, const std::string &want)
{
    return want.empty() ? !state.empty() && state != "blocking" : state == want;
}

layoutT Layout(uint32_t group)
{
    return {Kit(A, group, 1), Kit(A, group, 2), Kit(B, group, 1), Kit(B, group, 2)};
}

std::string Text(const layoutT &l)
{
    return "A1 " + l.a1 + ", A2 " + l.a2 + ", B1 " + l.b1 + ", B2 " + l.b2;
}

bool LayoutIs(uint32_t group, const layoutT &want)
{
    return StpWaitFor(
        [&] {
            const layoutT l = Layout(group);
            return Matches(l.a1, want.a1) && Matches(l.a2, want.a2) && Matches(l.b1, want.b1) && Matches(l.b2, want.b2);
        },
        SETTLE_LIMIT);
}

class StpMstpRegionPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        units_f = new frontHostsUnitsT;
        std::vector<frontHostsSetupT> setups(2);
        // A's ports 5 and 6 face one namespace, where the test builds a bridge.
        setups[A].peerPorts = {{4, "b", "u5"}, {5, "b", "u6"}};
        // The second link stays down until MSTP runs on both units.
        FrontHostsUnitsStart(*units_f, "mr", setups, {{A, 0, B, 0}, {A, 1, B, 1, true}});
    }
    static void TearDownTestSuite()
    {
        FrontHostsUnitsEnd(*units_f);
        delete units_f;
        units_f = nullptr;
    }
    void SetUp() override
    {
        if (!units_f->missing.empty())
            GTEST_SKIP() << units_f->missing;
        ASSERT_TRUE(units_f->booted) << "the units did not boot";
    }
};

TEST_F(StpMstpRegionPeersTest, MstisShareTheLinksHandOverAtOnceAndTheRegionEndsWithItsConfiguration)
{
    for (uint32_t unit : {A, B}) {
        for (const char *command :
             {"set mstp configname=region1", "create vlan=v10 vid=10", "create vlan=v20 vid=20", "add vlan=10 port=1-2 frame=tagged",
              "add vlan=20 port=1-2 frame=tagged", "create mstp msti=1", "create mstp msti=2",
              "add mstp msti=1 vlan=10", "add mstp msti=2 vlan=20", TIMES})
            ASSERT_TRUE(Ok(unit, command));
    }
    ASSERT_TRUE(Ok(A, "set mstp cist priority=4096"));
    ASSERT_TRUE(Ok(A, "set mstp msti=1 priority=4096"));
    ASSERT_TRUE(Ok(B, "set mstp msti=2 priority=4096"));
    ASSERT_TRUE(Ok(B, "set mstp msti=2 port=2 priority=64"));
    ASSERT_TRUE(Ok(A, "enable mstp"));
    ASSERT_TRUE(Ok(B, "enable mstp"));
    ASSERT_TRUE(Cable(1, true));

    // The CIST and the two MSTIs are the last three groups, in the order
    // they took their STP indexes (the CIST at start-up).
    const std::vector<uint32_t> groups = Groups(A);
    ASSERT_GE(groups.size(), 3u) << KitListing(A);
    const uint32_t cist = groups[groups.size() - 3];
    const uint32_t msti1 = groups[groups.size() - 2];
    const uint32_t msti2 = groups[groups.size() - 1];

    // MSTI 1 (root A): B's port 1 is its root port, port 2 the alternate.
    // MSTI 2 (root B, B's port 2 the better): A's port 2 is its root port.
    const layoutT cistLayout{"forwarding", "", "forwarding", "blocking"};
    const layoutT msti1Layout{"forwarding", "", "forwarding", "blocking"};
    const layoutT msti2Layout{"blocking", "forwarding", "forwarding", ""};
    EXPECT_TRUE(LayoutIs(cist, cistLayout)) << Text(Layout(cist));
    EXPECT_TRUE(LayoutIs(msti1, msti1Layout)) << Text(Layout(msti1));
    EXPECT_TRUE(LayoutIs(msti2, msti2Layout)) << Text(Layout(msti2));

    // A1-B1 cut: MSTI 1 and the CIST take the second link at once: B's
    // alternate becomes its root port and agrees to A's proposal.
    ASSERT_TRUE(Cable(0, false));
    const auto cut = std::chrono::steady_clock::now();
    EXPECT_TRUE(StpWaitFor(
        [&] { return Kit(B, msti1, 2) == "forwarding" && Kit(A, msti1, 2) == "forwarding"; }, SETTLE_LIMIT))
        << Text(Layout(msti1));
    EXPECT_TRUE(StpWaitFor(
        [&] { return Kit(B, cist, 2) == "forwarding" && Kit(A, cist, 2) == "forwarding"; }, SETTLE_LIMIT))
        << Text(Layout(cist));
    std::printf("MSTI 1 forwarding on the second link %.1f s after the cut\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count());
    EXPECT_EQ(Kit(B, msti2, 2), "forwarding") << "MSTI 2 kept its link";

    // Restored: the first layout returns (B's port 1, designated in MSTI 2
    // again, faces A's alternate and so forwards after its forward delays).
    ASSERT_TRUE(Cable(0, true));
    EXPECT_TRUE(LayoutIs(msti1, msti1Layout)) << Text(Layout(msti1));
    EXPECT_TRUE(LayoutIs(msti2, {"blocking", "forwarding", "", "forwarding"})) << Text(Layout(msti2));
    EXPECT_TRUE(LayoutIs(cist, cistLayout)) << Text(Layout(cist));

    // A VLAN map changed on A alone: two regions. From outside, B's MSTIs
    // follow its CIST roles, so B's port 2 blocks in every tree (MSTI 2 had
    // blocked A's port 1).
    ASSERT_TRUE(Ok(A, "add mstp msti=1 vlan=30"));
    const layoutT boundary{"", "", "forwarding", "blocking"};
    EXPECT_TRUE(LayoutIs(cist, boundary)) << Text(Layout(cist));
    EXPECT_TRUE(LayoutIs(msti1, boundary)) << Text(Layout(msti1));
    EXPECT_TRUE(LayoutIs(msti2, boundary)) << Text(Layout(msti2));

    // The same map again: one region, MSTI 2 on its own link.
    ASSERT_TRUE(Ok(A, "delete mstp msti=1 vlan=30"));
    EXPECT_TRUE(LayoutIs(msti2, {"blocking", "forwarding", "", ""})) << Text(Layout(msti2));
    EXPECT_TRUE(LayoutIs(msti1, {"", "", "forwarding", "blocking"})) << Text(Layout(msti1));

    // B forced to RSTP speaks RST BPDUs only and takes A's MST BPDUs as RST
    // BPDUs: to both the other is outside the region, and one tree blocks
    // the link A2-B2 at B for every VLAN.
    ASSERT_TRUE(Ok(B, "set mstp protocolversion=rstp"));
    EXPECT_TRUE(LayoutIs(cist, boundary)) << Text(Layout(cist));
    EXPECT_TRUE(LayoutIs(msti1, boundary)) << Text(Layout(msti1));
    EXPECT_TRUE(LayoutIs(msti2, boundary)) << Text(Layout(msti2));
    ASSERT_TRUE(Ok(B, "set mstp protocolversion=mstp"));
    EXPECT_TRUE(LayoutIs(msti2, {"blocking", "forwarding", "", ""})) << Text(Layout(msti2));

    // An 802.1D bridge, the best of all, on A's ports 5 and 6.
    const TestNetns &bridge = *FrontHostsPeerGet(*units_f->units[A], "b");
    ASSERT_TRUE(bridge.Run({"ip", "link", "add", "br0", "type", "bridge", "stp_state", "1", "priority", "0",
                            "forward_delay", "400", "hello_time", "100", "max_age", "2000"}));
    for (const char *end : {"u5", "u6"}) {
        ASSERT_TRUE(bridge.Run({"ip", "link", "set", end, "master", "br0"}));
        ASSERT_TRUE(bridge.Run({"ip", "link", "set", end, "up"}));
    }
    ASSERT_TRUE(bridge.Run({"ip", "link", "set", "br0", "up"}));
    auto edge = [](uint32_t group) { return std::make_pair(Kit(A, group, 5), Kit(A, group, 6)); };
    for (uint32_t group : {cist, msti1, msti2}) {
        EXPECT_TRUE(StpWaitFor([&] { return edge(group) == std::make_pair(std::string("forwarding"),
                                                                          std::string("blocking")); },
                               SETTLE_LIMIT))
            << "group " << group << ": A5 " << edge(group).first << ", A6 " << edge(group).second;
    }
    bridge.Run({"ip", "link", "del", "br0"});
}

}  // namespace
