// Two spanning-tree instances in a booted board-255 unit with the STP limit
// on (the default): `blue` holds VLANs 10, 20 and 30, `default` VLAN 1.
// Host h1 and h5 are untagged in VLAN 1 and tagged in VLAN 10 (ports in
// both instances), h2 tagged in VLAN 10 and untagged in VLAN 20 (blue
// only), h6 untagged in VLAN 30, h7 untagged in VLAN 10; h3 and h4 are in
// VLAN 1 and become a trunk; with spanning tree off, BPDU forwarding
// floods a BPDU within its VLAN. The hosts send and capture BPDUs with scapy
// and tcpdump on raw sockets (the kernel has no 802.1Q module). As root;
// skipped otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "stp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr auto CONVERGENCE_LIMIT = 30s;
constexpr char ROOT_MAC[] = "02005e000c01";
// The STP index (kit group) of "blue": the default instance has 0, the
// MSTP CIST 1 from start-up.
constexpr uint32_t BLUE_GROUP = 2;

frontHostsUnitT *unit_f = nullptr;

std::string Console(const std::string &command)
{
    return SystemCommand(&unit_f->launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

::testing::AssertionResult Succeeds(const std::string &command)
{
    const std::string shown = Console(command);
    if (FrontHostsHas(shown, SUCCESS))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << command << "\n" << shown;
}

const TestNetns &Host(uint32_t port)
{
    return *unit_f->hosts[port - 1];
}

std::string PortState(const std::string &instance, uint32_t port)
{
    return StpField(Console("show stp=" + instance + " port=" + std::to_string(port)), "     State");
}

// The receive total of the instance's SHOW STP COUNTER.
uint64_t Received(const std::string &instance)
{
    const std::string shown = Console("show stp=" + instance + " counter");
    std::smatch match;
    return std::regex_search(shown, match, std::regex("Total STP Packets +([0-9]+)"))
               ? std::stoull(match[1].str())
               : ~0ull;
}

// The kit's state of the front port in the spanning-tree group of an STP
// index, as `switch stp` lists it.
std::string KitState(uint32_t group, uint32_t port)
{
    const std::string listed = Boardctl({"--board", unit_f->board, "switch", "stp"}).reply;
    const size_t at = listed.find("{\"group\":" + std::to_string(group) + ",");
    if (at == std::string::npos)
        return listed;
    const std::string part = listed.substr(at, listed.find("]}", at) - at);
    const std::regex pattern("\"port\":\"" + FrontHostsPort(port - 1) + "\",\"state\":\"([a-z]+)\"");
    std::smatch match;
    return std::regex_search(part, match, pattern) ? match[1].str() : listed;
}

// A configuration BPDU (after the LLC header) from the bridge 0 / ROOT_MAC,
// the root itself, on its port `portId`, with the short timers.
std::string RootBpdu(uint32_t portId)
{
    char hex[128];
    std::snprintf(hex, sizeof hex, "000000" "00" "00" "0000%s" "00000000" "0000%s" "%04x" "0000" "0600" "0100" "0400",
                  ROOT_MAC, ROOT_MAC, portId);
    return hex;
}

// The scapy command sending `count` copies of the BPDU, one a second, from
// the host's eth0, tagged with `vid` unless it is 0.
std::vector<std::string> BpduScript(uint32_t port, const std::string &body, uint32_t vid, uint32_t count)
{
    const std::string tag = vid != 0 ? "/Dot1Q(vlan=" + std::to_string(vid) + ", type=38)" : "";
    const std::string script =
        "from scapy.all import Ether, Dot1Q, Raw, sendp\n"
        "body = bytes.fromhex('424203" + body + "')\n"
        "sendp(Ether(src='" + unit_f->macs[port - 1] + "', dst='01:80:c2:00:00:00'" + (vid != 0 ? "" : ", type=38") +
        ")" + tag + "/Raw(body), iface='eth0', count=" + std::to_string(count) + ", inter=1, verbose=False)\n";
    return {"/usr/bin/python3", "-c", script};
}

bool BpduSend(uint32_t port, const std::string &body, uint32_t vid)
{
    std::string out;
    return Host(port).Run(BpduScript(port, body, vid, 1), &out, 20s);
}

class StpInstancesPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = 7;
        setup.addressed = 5;
        FrontHostsUnitStart(*unit_f, "si", setup);
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        ASSERT_TRUE(unit_f->booted) << "the unit did not boot";
    }
};

TEST_F(StpInstancesPeersTest, EachInstanceTagsHoldsAndHandsOverItsPortsTrunksAndForwardingFollowVlans)
{
    for (const char *command :
         {"create vlan=v10 vid=10", "create vlan=v20 vid=20", "create vlan=v30 vid=30",
          "add vlan=10 port=1 frame=tagged", "add vlan=10 port=5 frame=tagged", "add vlan=10 port=2 frame=tagged",
          "add vlan=20 port=2", "add vlan=30 port=6", "add vlan=10 port=7", "create stp=blue",
          "add stp=blue vlan=10", "add stp=blue vlan=20", "add stp=blue vlan=30",
          "set stp=all forwarddelay=4 hellotime=1 maxage=6", "enable stp=all"})
        ASSERT_TRUE(Succeeds(command));

    // A port in both instances sends blue's BPDUs tagged with VID 10 and
    // default's untagged; a port in blue only sends untagged, though it is
    // a tagged member of blue's first VLAN.
    {
        auto both = StpBpduCapture(Host(1), "eth0");
        auto blueOnly = StpBpduCapture(Host(2), "eth0");
        const std::vector<bpduSeenT> onBoth = StpBpdusSeen(FrontHostsCaptureEnd(both, 3s));
        const std::vector<bpduSeenT> onBlue = StpBpdusSeen(FrontHostsCaptureEnd(blueOnly));
        size_t tagged10 = 0, untagged = 0;
        for (const bpduSeenT &bpdu : onBoth) {
            EXPECT_EQ(bpdu.length, 38u);
            tagged10 += bpdu.tagged && bpdu.vid == 10 ? 1 : 0;
            untagged += bpdu.tagged ? 0 : 1;
        }
        EXPECT_GT(tagged10, 0u);
        EXPECT_GT(untagged, 0u);
        EXPECT_EQ(tagged10 + untagged, onBoth.size());
        EXPECT_FALSE(onBlue.empty());
        for (const bpduSeenT &bpdu : onBlue)
            EXPECT_FALSE(bpdu.tagged);
    }

    // A BPDU tagged with a VID of no VLAN, on a port both instances hold,
    // is dropped uncounted; tagged with VID 10 it is blue's.
    {
        const uint64_t defaultBefore = Received("default");
        const uint64_t blueBefore = Received("blue");
        ASSERT_TRUE(BpduSend(1, RootBpdu(0x8001), 77));
        ASSERT_TRUE(BpduSend(1, RootBpdu(0x8001), 10));
        EXPECT_TRUE(StpWaitFor([&]() { return Received("blue") == blueBefore + 1; }, 5s));
        EXPECT_EQ(Received("blue"), blueBefore + 1);
        EXPECT_EQ(Received("default"), defaultBefore);
    }

    // The root behind h1 and h5 speaks in VLAN 10 only: blue blocks port 5
    // (h5's designated port is the better), default keeps it forwarding,
    // each in its own kit group, and VLAN 1 still carries h5's ping.
    {
        TestProcess at1(BpduScript(1, RootBpdu(0x8001), 10, 20), &Host(1));
        TestProcess at5(BpduScript(5, RootBpdu(0x8002), 10, 20), &Host(5));
        EXPECT_TRUE(StpWaitFor(
            []() { return PortState("blue", 5) == "Blocking" && KitState(BLUE_GROUP, 5) == "blocking"; },
            CONVERGENCE_LIMIT))
            << PortState("blue", 5) << " " << KitState(BLUE_GROUP, 5);
        EXPECT_TRUE(StpWaitFor([]() { return PortState("blue", 1) == "Forwarding"; }, CONVERGENCE_LIMIT));
        EXPECT_EQ(PortState("default", 5), "Forwarding");
        EXPECT_EQ(KitState(0, 5), "forwarding");
        std::string out;
        EXPECT_TRUE(Host(5).Run({"ping", "-c", "2", "-i", "0.3", "-W", "2", "198.18.1.1"}, &out, 20s)) << out;
    }

    // VLAN 30 (port 6 carries no other VLAN of blue) goes back to default
    // and on to a new instance: the record goes with it, priority 128 and
    // automatic cost again, its debug settings kept.
    {
        ASSERT_TRUE(Succeeds("set stp=blue port=6 portpriority=64 pathcost=50"));
        ASSERT_TRUE(Succeeds("enable stp=blue debug=state port=6"));
        ASSERT_TRUE(Succeeds("delete stp=blue vlan=30"));
        ASSERT_TRUE(Succeeds("create stp=green"));
        ASSERT_TRUE(Succeeds("add stp=green vlan=30"));
        const std::string shown = Console("show stp=green port=6");
        EXPECT_EQ(StpField(shown, "     Port Priority"), "128") << shown;
        EXPECT_TRUE(FrontHostsHas(StpField(shown, "     Pathcost"), "(auto configured)")) << shown;
        const std::string debug = Console("show stp=green debug");
        EXPECT_FALSE(FrontHostsLinesWith(debug, "STATE").empty()) << debug;
        EXPECT_TRUE(FrontHostsHas(Console("show stp=blue port=6"), "No port(s) to display."));
    }

    // A trunk of ports 3 and 4: the non-master is out of spanning tree and
    // its BPDUs are the master's; leaving the trunk takes it back unless a
    // command disabled it.
    {
        ASSERT_TRUE(Succeeds("create switch trunk=t1 port=3-4"));
        EXPECT_EQ(PortState("default", 4), "Disabled - Port in trunk group");
        ASSERT_TRUE(BpduSend(4, RootBpdu(0x8001), 0));
        EXPECT_TRUE(StpWaitFor(
            []() {
                return StpField(Console("show stp=default port=3"), "     Designated Root") ==
                       "0 : 02-00-5e-00-0c-01";
            },
            5s))
            << Console("show stp=default port=3");
        ASSERT_TRUE(Succeeds("delete switch trunk=t1 port=3-4"));
        const std::string back = PortState("default", 4);
        EXPECT_TRUE(back == "Blocking" || back == "Listening" || back == "Learning" || back == "Forwarding") << back;
        ASSERT_TRUE(Succeeds("disable stp=default port=4"));
        ASSERT_TRUE(Succeeds("add switch trunk=t1 port=3-4"));
        ASSERT_TRUE(Succeeds("delete switch trunk=t1 port=3-4"));
        EXPECT_EQ(PortState("default", 4), "Disabled");
        ASSERT_TRUE(Succeeds("destroy switch trunk=t1"));
        ASSERT_TRUE(Succeeds("enable stp=default port=4"));
    }

    // Spanning tree off and BPDU forwarding on: a BPDU tagged with VID 10
    // leaves every other member of VLAN 10, tagged only on tagged members,
    // and no port outside the VLAN.
    {
        ASSERT_TRUE(Succeeds("disable stp=all"));
        ASSERT_TRUE(Succeeds("enable switch stpforward"));
        std::map<uint32_t, std::unique_ptr<TestProcess>> captures;
        for (const uint32_t port : {2u, 3u, 5u, 7u})
            captures[port] = StpBpduCapture(Host(port), "eth0");
        ASSERT_TRUE(BpduSend(1, RootBpdu(0x8001), 10));
        std::map<uint32_t, std::vector<bpduSeenT>> seen;
        for (auto &[port, capture] : captures)
            seen[port] = StpBpdusSeen(FrontHostsCaptureEnd(capture, 2s));
        for (const uint32_t port : {2u, 5u}) {
            ASSERT_EQ(seen[port].size(), 1u) << port;
            EXPECT_TRUE(seen[port][0].tagged && seen[port][0].vid == 10) << port;
        }
        ASSERT_EQ(seen[7].size(), 1u);
        EXPECT_FALSE(seen[7][0].tagged);
        EXPECT_TRUE(seen[3].empty());
        EXPECT_TRUE(Succeeds("disable switch stpforward"));
    }
}

}  // namespace
