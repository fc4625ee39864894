// A booted board-255 unit in a ring of three with two Linux bridges running
// the kernel's 802.1D spanning tree: unit port 1 to bridge A (priority
// 4096, the root), unit port 2 to bridge B (priority 8192, its port to A at
// path cost 1), A to B, and a host behind each bridge and behind the unit's
// port 3. The unit, at 32768, blocks its port 2; cutting A-B brings that
// port to Forwarding once B's old root information ages out; with priority
// 0 the unit becomes the root (the bridges' root identifier as their sysfs
// holds it). The BPDUs the unit sends are checked on the
// wire, the kit's port states on its control socket. Every timer is short (forward delay 4, hello 1, max age 6); the ring
// is closed only after spanning tree runs everywhere, and every broadcast is
// counted so that a storm ends the test. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr char A_MAC[] = "02:00:5e:00:0a:01";
constexpr char B_MAC[] = "02:00:5e:00:0b:01";
constexpr uint32_t ARP_COUNT = 3;
// Forward delay 4: a port needs 8 s from Blocking to Forwarding; stale root
// information lives max age 6 s.
constexpr auto CONVERGENCE_LIMIT = 30s;

// The ring: namespaces "a" and "b" (the bridges, given by the unit's
// fixture on front ports 1 and 2), "h" (the host on front port 3), and the
// test's own A-B wire and hosts behind A and B.
struct ringT {
    frontHostsUnitT unit;
    std::unique_ptr<TestNetns> hostA;
    std::unique_ptr<TestNetns> hostB;
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::unique_ptr<TestVeth> linkAB;  // A's end "ab", B's end "ba"
    bool built = false;
};

ringT *ring_f = nullptr;

std::string Console(const std::string &command)
{
    return SystemCommand(&ring_f->unit.launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

const TestNetns &Peer(const std::string &name)
{
    return *FrontHostsPeerGet(ring_f->unit, name);
}

// The bridge br0 in the namespace with the short timers, the given priority
// and MAC, over the named ports.
bool BridgeMake(const TestNetns &ns, const std::string &priority, const std::string &mac,
                const std::vector<std::string> &ports)
{
    if (!ns.Run({"ip", "link", "add", "br0", "address", mac, "type", "bridge", "stp_state", "1", "priority",
                 priority, "forward_delay", "400", "hello_time", "100", "max_age", "600"}))
        return false;
    for (const std::string &port : ports)
        if (!ns.Run({"ip", "link", "set", port, "master", "br0"}))
            return false;
    return ns.Run({"ip", "link", "set", "br0", "up"});
}

// The value after the dot leaders on the first line of the text holding
// `label` (empty when none).
std::string Field(const std::string &text, const std::string &label)
{
    const std::regex pattern(label + " \\.+ ([^\\r\\n]*)");
    std::smatch match;
    return std::regex_search(text, match, pattern) ? match[1].str() : "";
}

std::string PortState(uint32_t port)
{
    return Field(Console("show stp=default port=" + std::to_string(port)), "     State");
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

// How many of the bridge's ports `bridge link show` gives in the state.
size_t BridgePortsIn(const TestNetns &ns, const std::string &state)
{
    std::string out;
    ns.Run({"bridge", "link", "show"}, &out);
    return FrontHostsLinesWith(out, "state " + state).size();
}

// Polls until `done` holds, at most `limit`.
template <typename Check> bool WaitFor(Check done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(500ms);
    }
    return done();
}

bool Ping(const TestNetns &from, const std::string &to, uint32_t count = 3)
{
    std::string out;
    return from.Run({"ping", "-c", std::to_string(count), "-i", "0.3", "-W", "2", to}, &out, 20s);
}

// The 802.3 length fields and first BPDU bytes (protocol version, type) of
// the frames a tcpdump -xx capture printed, one per frame.
struct bpduSeenT {
    bool tagged;
    uint32_t length;
    uint32_t type;
};

std::vector<bpduSeenT> BpdusSeen(const std::string &capture)
{
    std::vector<bpduSeenT> seen;
    std::istringstream lines(capture);
    std::string hex;
    auto flush = [&]() {
        // Destination and source (12 bytes), then the length or a tag.
        if (hex.size() < 2 * 22)
            return;
        const bool tagged = hex.substr(24, 4) == "8100";
        const size_t at = tagged ? 32 : 24;
        if (hex.size() < at + 4 + 2 * 6)
            return;
        const uint32_t length = std::stoul(hex.substr(at, 4), nullptr, 16);
        // LLC (3 bytes), protocol identifier (2), version (1), type (1).
        const uint32_t type = std::stoul(hex.substr(at + 4 + 2 * 6, 2), nullptr, 16);
        seen.push_back({tagged, length, type});
    };
    for (std::string line; std::getline(lines, line);) {
        const size_t offset = line.find("0x");
        if (offset != std::string::npos && line.find(':', offset) == offset + 6 && line[offset + 2] != ' ') {
            if (line.compare(offset, 7, "0x0000:") == 0) {
                flush();
                hex.clear();
            }
            std::istringstream words(line.substr(offset + 7));
            for (std::string word; words >> word && word.size() == 4 && hex.size() < 64;)
                hex += word;
        }
    }
    flush();
    return seen;
}

std::unique_ptr<TestProcess> BpduCapture(const TestNetns &ns, const std::string &interface)
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tcpdump", "-i", interface, "-nn", "-e", "-xx", "-l", "-p", "-Q", "in",
                                 "ether dst 01:80:c2:00:00:00"},
        &ns);
    EXPECT_TRUE(capture->WaitForOutput("listening on", 10s));
    return capture;
}

class StpRingPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ring_f = new ringT;
        frontHostsSetupT setup;
        setup.peerPorts = {{0, "a", "u1"}, {1, "b", "u2"}, {2, "h", "eth0"}};
        FrontHostsUnitStart(ring_f->unit, "sr", setup);
        if (!ring_f->unit.booted)
            return;
        ringT &r = *ring_f;
        const TestNetns &a = Peer("a");
        const TestNetns &b = Peer("b");
        r.hostA = std::make_unique<TestNetns>("srha");
        r.hostB = std::make_unique<TestNetns>("srhb");
        if (!r.hostA->Made() || !r.hostB->Made() || !FrontHostsQuiet(*r.hostA) || !FrontHostsQuiet(*r.hostB))
            return;
        r.wires.push_back(std::make_unique<TestVeth>(a, "ha", *r.hostA, "eth0"));
        r.wires.push_back(std::make_unique<TestVeth>(b, "hb", *r.hostB, "eth0"));
        for (const auto &wire : r.wires)
            if (!wire->Made())
                return;
        // The A-B wire is made with the bridges, its end in A down until the
        // unit runs spanning tree: no loop closes before.
        r.linkAB = std::make_unique<TestVeth>(a, "ab", b, "ba");
        r.built = r.linkAB->Made() && BridgeMake(a, "4096", A_MAC, {"u1", "ha", "ab"}) &&
                  a.Run({"ip", "link", "set", "ab", "down"}) &&
                  BridgeMake(b, "8192", B_MAC, {"u2", "hb", "ba"}) &&
                  b.Run({"bridge", "link", "set", "dev", "ba", "cost", "1"}) &&
                  Peer("h").AddressAdd("eth0", "198.18.1.3/24") && r.hostA->AddressAdd("eth0", "198.18.1.1/24") &&
                  r.hostB->AddressAdd("eth0", "198.18.1.2/24");
    }

    static void TearDownTestSuite()
    {
        // The ring opens before anything goes.
        if (ring_f->linkAB)
            Peer("a").Run({"ip", "link", "set", "ab", "down"});
        ring_f->linkAB.reset();
        ring_f->wires.clear();
        ring_f->hostA.reset();
        ring_f->hostB.reset();
        FrontHostsUnitEnd(ring_f->unit);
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

TEST_F(StpRingPeersTest, UnitBlocksItsPortToBAgesOutAfterTheCutAndBecomesRootWithPriorityZero)
{
    const TestNetns &a = Peer("a");
    const TestNetns &b = Peer("b");
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default forwarddelay=4 hellotime=1 maxage=6"), SUCCESS));
    auto fromUnit = BpduCapture(a, "u1");
    ASSERT_TRUE(FrontHostsHas(Console("enable stp=default"), SUCCESS));

    // Both ring ports pass Listening and Learning on their way to
    // Forwarding, in the display and in the kit.
    std::set<std::string> states1, states2, kit1;
    EXPECT_TRUE(WaitFor(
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
    EXPECT_TRUE(WaitFor([]() { return PortState(2) == "Blocking"; }, CONVERGENCE_LIMIT));
    const bool bridgesForward = WaitFor(
        [&]() { return BridgePortsIn(a, "forwarding") == 3 && BridgePortsIn(b, "forwarding") == 3; },
        CONVERGENCE_LIMIT);
    std::string linksA, linksB;
    a.Run({"bridge", "link", "show"}, &linksA);
    b.Run({"bridge", "link", "show"}, &linksB);
    EXPECT_TRUE(bridgesForward) << linksA << linksB;
    const std::string shown = Console("show stp=default");
    EXPECT_TRUE(FrontHostsHas(shown, " Designated Root ....... 4096 : " + UnitMacText(A_MAC))) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, " Root Port ............. 1")) << shown;
    EXPECT_EQ(PortState(2), "Blocking");
    EXPECT_EQ(PortState(1), "Forwarding");
    EXPECT_EQ(KitState(2), "blocking");
    EXPECT_EQ(KitState(1), "forwarding");

    BroadcastBounded();
    EXPECT_TRUE(Ping(*ring_f->hostA, "198.18.1.2"));
    EXPECT_TRUE(Ping(*ring_f->hostA, "198.18.1.3"));
    EXPECT_TRUE(Ping(*ring_f->hostB, "198.18.1.3"));

    // The cut: B's information on port 2 ages out (max age), port 2 passes
    // Listening and Learning to Forwarding and B reaches A through the unit.
    const auto cut = std::chrono::steady_clock::now();
    ASSERT_TRUE(a.Run({"ip", "link", "set", "ab", "down"}));
    std::set<std::string> afterCut;
    EXPECT_TRUE(WaitFor(
        [&]() {
            afterCut.insert(PortState(2));
            return afterCut.count("Forwarding") > 0;
        },
        CONVERGENCE_LIMIT));
    EXPECT_TRUE(afterCut.count("Listening"));
    EXPECT_TRUE(afterCut.count("Learning"));
    const bool restored = WaitFor([]() { return Ping(*ring_f->hostB, "198.18.1.3", 1); }, CONVERGENCE_LIMIT);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cut);
    EXPECT_TRUE(restored);
    std::printf("cut to restored ping: %.1f s\n", took.count() / 1000.0);
    EXPECT_TRUE(Ping(*ring_f->hostA, "198.18.1.2"));

    // The unit's BPDUs towards A: configuration BPDUs of 38 bytes and, after
    // the cut (a port of a non-root bridge went to Forwarding), a TCN of 7,
    // untagged: port 1 is in one instance.
    const std::vector<bpduSeenT> bpdus = BpdusSeen(FrontHostsCaptureEnd(fromUnit));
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
    const std::string bridgeId = Field(Console("show stp=default"), " Bridge Identifier");
    const std::string unitRoot = "0000." + MacDigits(bridgeId.substr(bridgeId.find(':') + 2));
    EXPECT_TRUE(WaitFor(
        [&]() {
            return BridgeRoot(a) == unitRoot && BridgeRoot(b) == unitRoot &&
                   BridgePortsIn(a, "forwarding") + BridgePortsIn(b, "forwarding") == 5 &&
                   BridgePortsIn(a, "blocking") + BridgePortsIn(b, "blocking") == 1;
        },
        CONVERGENCE_LIMIT))
        << BridgeRoot(a) << " " << BridgeRoot(b) << " " << unitRoot;
    EXPECT_TRUE(FrontHostsHas(Console("show stp=default"), " Root Port ............. (n/a)"));
    EXPECT_EQ(BridgePortsIn(b, "blocking"), 1u);
    EXPECT_EQ(PortState(1), "Forwarding");
    EXPECT_EQ(PortState(2), "Forwarding");
    BroadcastBounded();
    EXPECT_TRUE(Ping(*ring_f->hostA, "198.18.1.2"));
}

}  // namespace
