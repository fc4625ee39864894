// A booted board-255 unit in a ring of three with two Linux bridges running
// the kernel's 802.1D spanning tree: unit port 1 to bridge A (priority
// 4096, the root), unit port 2 to bridge B (priority 8192, its port to A at
// path cost 1), A to B, and a host behind each bridge and behind the unit's
// port 3. The unit, at 32768, blocks its port 2; a link down on its root
// port sends a TCN out of port 2 and A's topology-change flag makes the
// kit's address ageing fast until A clears it; cutting A-B brings that
// port to Forwarding once B's old root information ages out; with priority
// 0 the unit becomes the root (the bridges' root identifier as their sysfs
// holds it). The BPDUs the unit sends are checked on the
// wire, the kit's port states on its control socket. Every timer is short (forward delay 4, hello 1, max age 6); the ring
// is closed only after spanning tree runs everywhere, and every broadcast is
// counted so that a storm ends the test. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "stp_peers.h"
#include "stp_ring.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr uint32_t ARP_COUNT = 3;
// Forward delay 4: a port needs 8 s from Blocking to Forwarding; stale root
// information lives max age 6 s.
constexpr auto CONVERGENCE_LIMIT = 30s;

stpRingT *ring_f = nullptr;

std::string Console(const std::string &command)
{
    return SystemCommand(&ring_f->unit.launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

const TestNetns &Peer(const std::string &name)
{
    return *FrontHostsPeerGet(ring_f->unit, name);
}

std::string PortState(uint32_t port)
{
    return StpField(Console("show stp=default port=" + std::to_string(port)), "     State");
}

// The state the kit holds for the front port (1 = front port 1) in the
// first spanning-tree group `switch stp` lists (the default instance's).
std::string KitState(uint32_t port)
{
    const std::string listed = Boardctl({"--board", ring_f->unit.board, "switch", "stp"}).reply;
    const std::regex pattern("\"port\":\"" + FrontHostsPort(port - 1) + "\",\"state\":\"([a-z]+)\"");
    std::smatch match;
    return std::regex_search(listed, match, pattern) ? match[1].str() : listed;
}

// The MAC as the unit prints it (dashes, lower case as given).
std::string UnitMacText(std::string mac)
{
    for (char &c : mac)
        if (c == ':')
            c = '-';
    return mac;
}

std::string Seen(const std::set<std::string> &states)
{
    std::string seen;
    for (const std::string &state : states)
        seen += "[" + state + "]";
    return seen;
}

// The root identifier the bridge in the namespace holds, as its sysfs
// gives it ("0000.02aabbccddee").
std::string BridgeRoot(const TestNetns &ns)
{
    std::string root;
    ns.Run({"cat", "/sys/class/net/br0/bridge/root_id"}, &root);
    return root.substr(0, root.find('\n'));
}

// The MAC the unit prints (aa-bb-...) without its dashes.
std::string MacDigits(const std::string &shown)
{
    std::string digits;
    for (const char c : shown)
        if (c != '-')
            digits += c;
    return digits;
}

// The seconds of each ageing write the kit logged under the call's name
// ("gfdbSetDevAgingTime": device, seconds), oldest first.
std::vector<uint32_t> AgeingWrites(const std::string &call)
{
    const std::string calls = Boardctl({"--board", ring_f->unit.board, "switch", "calls", call}).reply;
    const std::regex pattern(call == "gfdbSetAgingTimeout" ? "\\[([0-9]+)\\]" : "\\[[0-9]+,([0-9]+)\\]");
    std::vector<uint32_t> seconds;
    for (auto it = std::sregex_iterator(calls.begin(), calls.end(), pattern); it != std::sregex_iterator(); ++it)
        seconds.push_back(std::stoul((*it)[1].str()));
    return seconds;
}

bool Ping(const TestNetns &from, const std::string &to, uint32_t count = 3)
{
    std::string out;
    return from.Run({"ping", "-c", std::to_string(count), "-i", "0.3", "-W", "2", to}, &out, 20s);
}

class StpRingPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ring_f = new stpRingT;
        StpRingBuild(*ring_f, "sr", stpRingKindT::UNIT);
    }

    static void TearDownTestSuite()
    {
        StpRingEnd(*ring_f);
        delete ring_f;
        ring_f = nullptr;
    }

    void SetUp() override
    {
        if (!ring_f->unit.missing.empty())
            GTEST_SKIP() << ring_f->unit.missing;
        ASSERT_TRUE(ring_f->unit.booted) << "the unit did not boot";
        ASSERT_TRUE(ring_f->built) << "the ring could not be built";
    }
};

// Broadcasts from the host behind A reach the other two hosts exactly
// ARP_COUNT times each (a loop would repeat them); the ring opens otherwise.
void BroadcastBounded()
{
    const std::string target = "198.18.1.9";
    auto atB = FrontHostsCapture(*ring_f->hostB, "arp and host " + target);
    auto atUnit = FrontHostsCapture(Peer("h"), "arp and host " + target);
    std::string out;
    ring_f->hostA->Run({"arping", "-c", std::to_string(ARP_COUNT), "-w", "5", "-I", "eth0", target}, &out, 10s);
    const std::string seenB = FrontHostsCaptureEnd(atB);
    const std::string seenUnit = FrontHostsCaptureEnd(atUnit);
    const size_t countB = FrontHostsLinesWith(seenB, "who-has " + target).size();
    const size_t countUnit = FrontHostsLinesWith(seenUnit, "who-has " + target).size();
    if (countB > ARP_COUNT || countUnit > ARP_COUNT)
        Peer("a").Run({"ip", "link", "set", "ab", "down"});
    EXPECT_EQ(countB, ARP_COUNT) << seenB;
    EXPECT_EQ(countUnit, ARP_COUNT) << seenUnit;
}

TEST_F(StpRingPeersTest, UnitBlocksItsPortToBAgesFastInATopologyChangeAgesOutAfterTheCutAndBecomesRoot)
{
    const TestNetns &a = Peer("a");
    const TestNetns &b = Peer("b");
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default forwarddelay=4 hellotime=1 maxage=6"), SUCCESS));
    auto fromUnit = StpBpduCapture(a, "u1");
    ASSERT_TRUE(FrontHostsHas(Console("enable stp=default"), SUCCESS));

    // Both ring ports pass Listening and Learning on their way to
    // Forwarding, in the display and in the kit.
    std::set<std::string> states1, states2, kit1;
    EXPECT_TRUE(StpWaitFor(
        [&]() {
            states1.insert(PortState(1));
            states2.insert(PortState(2));
            kit1.insert(KitState(1));
            return states1.count("Forwarding") && states2.count("Forwarding");
        },
        CONVERGENCE_LIMIT))
        << Seen(states1) << Seen(states2);
    for (const std::set<std::string> *states : {&states1, &states2}) {
        EXPECT_TRUE(states->count("Listening")) << Seen(*states);
        EXPECT_TRUE(states->count("Learning")) << Seen(*states);
    }

    EXPECT_TRUE(kit1.count("listening") && kit1.count("learning") && kit1.count("forwarding")) << Seen(kit1);

    // The ring closes: B's cheaper path to A makes it designated on the
    // unit's port 2, which blocks within a hello time; B's new port to A
    // reaches Forwarding only after two forward delays.
    ASSERT_TRUE(a.Run({"ip", "link", "set", "ab", "up"}));
    EXPECT_TRUE(StpWaitFor([]() { return PortState(2) == "Blocking"; }, CONVERGENCE_LIMIT));
    const bool bridgesForward = StpWaitFor(
        [&]() { return StpRingBridgePortsIn(a, "forwarding") == 3 && StpRingBridgePortsIn(b, "forwarding") == 3; },
        CONVERGENCE_LIMIT);
    std::string linksA, linksB;
    a.Run({"bridge", "link", "show"}, &linksA);
    b.Run({"bridge", "link", "show"}, &linksB);
    EXPECT_TRUE(bridgesForward) << linksA << linksB;
    const std::string shown = Console("show stp=default");
    EXPECT_TRUE(FrontHostsHas(shown, " Designated Root ....... 4096 : " + UnitMacText(STP_RING_A_MAC))) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, " Root Port ............. 1")) << shown;
    EXPECT_EQ(PortState(2), "Blocking");
    EXPECT_EQ(PortState(1), "Forwarding");
    EXPECT_EQ(KitState(2), "blocking");
    EXPECT_EQ(KitState(1), "forwarding");

    BroadcastBounded();
    EXPECT_TRUE(Ping(*ring_f->hostA, "198.18.1.2"));
    EXPECT_TRUE(Ping(*ring_f->hostA, "198.18.1.3"));
    EXPECT_TRUE(Ping(*ring_f->hostB, "198.18.1.3"));

    // A link down on the unit's root port: the port is disabled at once,
    // port 2 becomes the root port and, at Forwarding (port 1 is designated
    // now), a TCN leaves it. A's topology-change flag comes back through B:
    // the kit's address ageing drops to 10 s (the forward delay, at least
    // 10) and returns to the configured 300 s when A clears the flag.
    const std::vector<uint32_t> ageingBefore = AgeingWrites("gfdbSetDevAgingTime");
    const size_t timeoutsBefore = AgeingWrites("gfdbSetAgingTimeout").size();
    auto towardB = StpBpduCapture(b, "u2");
    ASSERT_TRUE(a.Run({"ip", "link", "set", "u1", "down"}));
    EXPECT_TRUE(StpWaitFor(
        []() { return FrontHostsHas(Console("show stp=default"), " Root Port ............. 2") &&
                      PortState(2) == "Forwarding"; },
        CONVERGENCE_LIMIT));
    auto fastThenNormal = [&]() {
        const std::vector<uint32_t> writes = AgeingWrites("gfdbSetDevAgingTime");
        const auto from = writes.begin() + static_cast<std::ptrdiff_t>(std::min(ageingBefore.size(), writes.size()));
        const auto fast = std::find(from, writes.end(), 10u);
        return fast != writes.end() && std::find(fast, writes.end(), 300u) != writes.end();
    };
    EXPECT_TRUE(StpWaitFor(fastThenNormal, CONVERGENCE_LIMIT)) << Boardctl(
        {"--board", ring_f->unit.board, "switch", "calls", "gfdbSetDevAgingTime"}).reply;
    EXPECT_EQ(AgeingWrites("gfdbSetAgingTimeout").size(), timeoutsBefore);
    size_t tcnsToB = 0;
    for (const bpduSeenT &bpdu : StpBpdusSeen(FrontHostsCaptureEnd(towardB)))
        if (bpdu.type == 0x80 && bpdu.length == 7 && !bpdu.tagged)
            tcnsToB++;
    EXPECT_GT(tcnsToB, 0u);
    // The link back: port 1 is the root port again and port 2 blocks.
    ASSERT_TRUE(a.Run({"ip", "link", "set", "u1", "up"}));
    EXPECT_TRUE(StpWaitFor([]() { return PortState(2) == "Blocking" && PortState(1) == "Forwarding"; },
                        CONVERGENCE_LIMIT));

    // The cut: B's information on port 2 ages out (max age), port 2 passes
    // Listening and Learning to Forwarding and B reaches A through the unit.
    const auto cut = std::chrono::steady_clock::now();
    ASSERT_TRUE(a.Run({"ip", "link", "set", "ab", "down"}));
    std::set<std::string> afterCut;
    EXPECT_TRUE(StpWaitFor(
        [&]() {
            afterCut.insert(PortState(2));
            return afterCut.count("Forwarding") > 0;
        },
        CONVERGENCE_LIMIT));
    EXPECT_TRUE(afterCut.count("Listening"));
    EXPECT_TRUE(afterCut.count("Learning"));
    const bool restored = StpWaitFor([]() { return Ping(*ring_f->hostB, "198.18.1.3", 1); }, CONVERGENCE_LIMIT);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cut);
    EXPECT_TRUE(restored);
    std::printf("cut to restored ping: %.1f s\n", took.count() / 1000.0);
    EXPECT_TRUE(Ping(*ring_f->hostA, "198.18.1.2"));

    // The unit's BPDUs towards A: configuration BPDUs of 38 bytes and, after
    // the cut (a port of a non-root bridge went to Forwarding), a TCN of 7,
    // untagged: port 1 is in one instance.
    const std::vector<bpduSeenT> bpdus = StpBpdusSeen(FrontHostsCaptureEnd(fromUnit));
    size_t configs = 0, tcns = 0;
    for (const bpduSeenT &bpdu : bpdus) {
        EXPECT_FALSE(bpdu.tagged);
        if (bpdu.type == 0x00) {
            configs++;
            EXPECT_EQ(bpdu.length, 38u);
        } else if (bpdu.type == 0x80) {
            tcns++;
            EXPECT_EQ(bpdu.length, 7u);
        }
    }
    EXPECT_GT(configs, 0u);
    EXPECT_GT(tcns, 0u);

    // The ring closes again, and priority 0 makes the unit the root: A and
    // B take their ports to the unit as root ports and exactly one port of
    // the ring blocks (B's to A: the tie on cost goes to A's identifier).
    ASSERT_TRUE(a.Run({"ip", "link", "set", "ab", "up"}));
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default priority=0"), SUCCESS));
    const std::string bridgeId = StpField(Console("show stp=default"), " Bridge Identifier");
    const std::string unitRoot = "0000." + MacDigits(bridgeId.substr(bridgeId.find(':') + 2));
    EXPECT_TRUE(StpWaitFor(
        [&]() {
            return BridgeRoot(a) == unitRoot && BridgeRoot(b) == unitRoot &&
                   StpRingBridgePortsIn(a, "forwarding") + StpRingBridgePortsIn(b, "forwarding") == 5 &&
                   StpRingBridgePortsIn(a, "blocking") + StpRingBridgePortsIn(b, "blocking") == 1;
        },
        CONVERGENCE_LIMIT))
        << BridgeRoot(a) << " " << BridgeRoot(b) << " " << unitRoot;
    EXPECT_TRUE(FrontHostsHas(Console("show stp=default"), " Root Port ............. (n/a)"));
    EXPECT_EQ(StpRingBridgePortsIn(b, "blocking"), 1u);
    EXPECT_EQ(PortState(1), "Forwarding");
    EXPECT_EQ(PortState(2), "Forwarding");
    BroadcastBounded();
    EXPECT_TRUE(Ping(*ring_f->hostA, "198.18.1.2"));
}

}  // namespace
