// Two booted units in one MSTP region, cabled twice (A1-B1 and A2-B2):
// VLAN 10 runs in MSTI 1 (rooted at A), VLAN 20 in MSTI 2 (rooted at B, whose
// port 2 has the better port priority), so each VLAN blocks a different
// link. A host on port 3 (VLAN 10) and port 4 (VLAN 20) of each unit pings
// and broadcasts across. The second cable stays down until both units run
// MSTP. The BPDUs on the first cable are read octet by octet, their digest
// against one Python's hmac computes. Port 5 of each unit ends in one
// namespace ("lb", A's) where a Linux bridge (802.1D) or an Open vSwitch
// bridge (RSTP) closes a loop A5-bridge-B5 at the region's boundary. As
// root; skipped otherwise (the OVS phase left out without OVS). SHOW MSTP's
// displays are read against the kit and the BPDUs, and the region is saved
// and both units rebooted. One boot of both units for all the phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "stp_peers.h"
#include "stp_rstp_ovs.h"
#include "stp_rstp_peers.h"
#include "test_netsnmp_state.h"

namespace {

using namespace std::chrono_literals;

constexpr char TAG[] = "msr";
constexpr char SUCCESS[] = "Operation successful";
constexpr uint32_t A = 0;
constexpr uint32_t B = 1;
constexpr uint32_t VLANS[] = {10, 20};
constexpr auto CONVERGE_LIMIT = 30s;
// How often a wait looks again: the kit's tables and the displays are cheap to read.
constexpr auto POLL = 100ms;
constexpr uint32_t BROADCASTS = 5;
constexpr uint32_t MAX_HOPS = 15;
constexpr uint32_t BOUNDARY_PORT = 5;
constexpr char BRIDGE_MAC[] = "02:00:5e:00:4d:01";

struct regionT {
    // Declared first, so that it goes after the processes the region holds.
    TestNetSnmpState netSnmp;
    frontHostsUnitsT set;
    bool built = false;
    std::unique_ptr<TestProcess> trapd;  // snmptrapd on B's management host
    std::string trapLog;
};

regionT *region_g = nullptr;

std::string Console(uint32_t unit, const std::string &command)
{
    return SystemCommand(&region_g->set.units[unit]->launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

::testing::AssertionResult Ok(uint32_t unit, const std::string &command)
{
    const std::string out = Console(unit, command);
    if (FrontHostsHas(out, SUCCESS))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "unit " << unit << ": " << command << "\n" << out;
}

const TestNetns &Peer(uint32_t unit, const std::string &name)
{
    return *FrontHostsPeerGet(*region_g->set.units[unit], name);
}

const TestNetns &Host(uint32_t unit, uint32_t vid)
{
    return Peer(unit, "v" + std::to_string(vid));
}

// Where A's and B's port 5 end (as a5 and b5).
const TestNetns &Boundary()
{
    return Peer(A, "lb");
}

std::string HostAddress(uint32_t unit, uint32_t vid)
{
    return "198.18." + std::to_string(vid) + "." + std::to_string(unit + 1);
}

// Pings from A's host of the VLAN to B's.
std::vector<std::string> PingArgv(uint32_t vid, uint32_t count)
{
    return {"ping", "-c", std::to_string(count), "-i", "0.2", "-W", "1", HostAddress(B, vid)};
}

bool Ping(uint32_t vid, uint32_t count)
{
    return Host(A, vid).Run(PingArgv(vid, count), nullptr, 20s);
}

// Cable k (0: A1-B1, 1: A2-B2) down or up at both ends: both lose or get
// their carrier.
bool Cable(uint32_t k, bool up)
{
    const std::string name = std::string(TAG) + "c" + std::to_string(k);
    const char *state = up ? "up" : "down";
    return region_g->set.units[A]->unitNs->Run({"ip", "link", "set", name + "a", state}) &&
           region_g->set.units[B]->unitNs->Run({"ip", "link", "set", name + "b", state});
}

// The kit's state of the front port in the spanning-tree group the VLAN is
// bound to; the replies when it cannot be told.
std::string KitState(uint32_t unit, uint32_t vid, uint32_t port)
{
    const frontHostsUnitT &u = *region_g->set.units[unit];
    const std::string vlans = Boardctl({"--board", u.board, "switch", "vlans"}).reply;
    std::smatch match;
    if (!std::regex_search(vlans, match, std::regex("\\{\"vid\":" + std::to_string(vid) + ",[^}]*\"stg\":([0-9]+)\\}")))
        return vlans;
    const std::string stp = Boardctl({"--board", u.board, "switch", "stp"}).reply;
    const size_t at = stp.find("{\"group\":" + match[1].str() + ",");
    if (at == std::string::npos)
        return stp;
    const std::string group = stp.substr(at, stp.find("]}", at) - at);
    const std::regex pattern("\"port\":\"" + FrontHostsPort(port - 1) + "\",\"state\":\"([a-z]+)\"");
    return std::regex_search(group, match, pattern) ? match[1].str() : group;
}

// What the kit holds for each VLAN on the four cable ends A1, A2, B1, B2:
// 'F' forwarding, 'B' anything else, '-' either (a cut cable's ends).
struct layoutT {
    const char *what;
    const char *ends[2];  // VLAN 10, VLAN 20
};

constexpr layoutT LOAD_SHARED = {"MSTI 1 blocks B2, MSTI 2 blocks A1", {"FFFB", "BFFF"}};
constexpr layoutT FIRST_CABLE_CUT = {"every VLAN on the second cable", {"-F-F", "-F-F"}};
constexpr layoutT CIST_ALONE = {"the CIST blocks B2 for every VLAN", {"FFFB", "FFFB"}};

std::string Layout()
{
    std::string shown;
    for (uint32_t vid : VLANS)
        for (uint32_t end = 0; end < 4; end++)
            shown += "VLAN " + std::to_string(vid) + " " + static_cast<char>('A' + end / 2) +
                     std::to_string(end % 2 + 1) + ": " + KitState(end / 2, vid, end % 2 + 1) + "\n";
    return shown;
}

::testing::AssertionResult LayoutBecomes(const layoutT &layout)
{
    auto holds = [&]() {
        for (uint32_t v = 0; v < 2; v++)
            for (uint32_t end = 0; end < 4; end++) {
                const char want = layout.ends[v][end];
                const bool forwarding = KitState(end / 2, VLANS[v], end % 2 + 1) == "forwarding";
                if ((want == 'F' && !forwarding) || (want == 'B' && forwarding))
                    return false;
            }
        return true;
    };
    if (StpWaitFor(holds, CONVERGE_LIMIT, POLL))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << layout.what << " not reached:\n" << Layout();
}

// Each VLAN's three pings from A's host to B's, and the broadcasts A's host
// sends counted at B's host, the two VLANs at once (their hosts are apart).
// Each capture runs on for a second after the last broadcast went out; on
// more than were sent the second cable goes down before the check fails.
void TrafficCrosses(const char *when)
{
    std::vector<std::unique_ptr<TestProcess>> captures, pings, senders;
    for (uint32_t vid : VLANS)
        captures.push_back(FrontHostsCapture(Host(B, vid), "udp dst port 9 and ether broadcast"));
    for (uint32_t vid : VLANS) {
        const std::string script = "from scapy.all import Ether, IP, UDP, sendp\n"
                                   "sendp(Ether(dst='ff:ff:ff:ff:ff:ff')/IP(src='" + HostAddress(A, vid) +
                                   "', dst='198.18." + std::to_string(vid) + ".255')/UDP(sport=9, dport=9)/b'region', "
                                   "iface='eth0', count=" + std::to_string(BROADCASTS) +
                                   ", inter=0.1, verbose=False)\n";
        pings.push_back(std::make_unique<TestProcess>(PingArgv(vid, 3), &Host(A, vid)));
        senders.push_back(std::make_unique<TestProcess>(std::vector<std::string>{"/usr/bin/python3", "-c", script},
                                                        &Host(A, vid)));
    }
    for (size_t v = 0; v < std::size(VLANS); v++) {
        int status = -1;
        std::string out;
        EXPECT_TRUE(pings[v]->Wait(20s, &status, &out) && status == 0) << when << ": VLAN " << VLANS[v] << "\n" << out;
        senders[v]->Wait(20s, &status);
    }
    const auto sent = std::chrono::steady_clock::now();
    for (size_t v = 0; v < std::size(VLANS); v++) {
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
            sent + 1s - std::chrono::steady_clock::now());
        const std::string seen = FrontHostsCaptureEnd(captures[v], std::max(after, std::chrono::milliseconds(0)));
        const auto count = static_cast<uint32_t>(FrontHostsLinesWith(seen, ".9: UDP").size());
        if (count > BROADCASTS)
            Cable(1, false);
        EXPECT_EQ(count, BROADCASTS) << when << ": VLAN " << VLANS[v];
    }
}

// The BPDUs crossing the first cable (both directions), each as hex from
// its destination address on. A unit's own frames leave past the taps of
// its end of the cable, so each end shows what the other unit sent.
std::vector<std::string> BpdusOnFirstCable(uint32_t seconds)
{
    std::vector<std::string> frames;
    std::vector<std::unique_ptr<TestProcess>> captures;
    for (uint32_t unit = A; unit <= B; unit++) {
        frontHostsUnitT &u = *region_g->set.units[unit];
        captures.push_back(std::make_unique<TestProcess>(
            std::vector<std::string>{"tshark", "-i", std::string(TAG) + "c0" + static_cast<char>('a' + unit), "-a",
                                     "duration:" + std::to_string(seconds), "-f", "ether dst 01:80:c2:00:00:00",
                                     "-w", u.board + "/bpdus.pcap"},
            u.unitNs.get()));
    }
    for (auto &capture : captures)
        EXPECT_TRUE(capture->WaitForOutput("Capturing on", 10s));
    // Both files read by one Python, A's end first.
    std::string script = "from scapy.all import rdpcap\n";
    for (uint32_t unit = A; unit <= B; unit++) {
        int status = -1;
        captures[unit]->Wait(std::chrono::seconds(seconds + 10), &status);
        script += "for p in rdpcap('" + region_g->set.units[unit]->board + "/bpdus.pcap'):\n"
                  "    print(bytes(p).hex())\n";
    }
    std::string out;
    region_g->set.units[A]->unitNs->Run({"/usr/bin/python3", "-c", script}, &out, 30s);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.size() >= 2 * 14 && line.find_first_not_of("0123456789abcdef") == std::string::npos)
            frames.push_back(line);
    return frames;
}

uint32_t Octets(const std::string &hex, size_t offset, size_t count)
{
    return static_cast<uint32_t>(std::stoul(hex.substr(2 * offset, 2 * count), nullptr, 16));
}

// The configuration digest of a table mapping VID 10 to MSTI 1 and VID 20
// to MSTI 2, by Python's hmac with the key of IEEE 802.1Q-2003.
std::string ExpectedDigest()
{
    const std::string script = "import hmac, hashlib\n"
                               "table = bytearray(8192)\n"
                               "table[2 * 10 + 1] = 1\n"
                               "table[2 * 20 + 1] = 2\n"
                               "key = bytes.fromhex('13ac06a62e47fd51f95d2ba243cd0346')\n"
                               "print(hmac.new(key, bytes(table), hashlib.md5).hexdigest())\n";
    std::string out;
    region_g->set.units[A]->unitNs->Run({"/usr/bin/python3", "-c", script}, &out, 20s);
    return out.substr(0, 32);
}

// The value of the dotted line `label` in port `port`'s block of a SHOW
// MSTP ... PORT display; "" when the port or the line is not shown.
std::string PortField(const std::string &shown, uint32_t port, const std::string &label)
{
    constexpr char BLOCK[] = "\r\nPort Number ";
    for (size_t at = shown.find(BLOCK); at != std::string::npos;) {
        const size_t end = shown.find(BLOCK, at + 1);
        const std::string block = shown.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (StpField(block, "Port Number") == std::to_string(port))
            return StpField(block, label);
        at = end;
    }
    return "";
}

// Whether the state a display shows is the kit's state of the port.
bool SameState(const std::string &shown, const std::string &kit)
{
    if (shown == "Forwarding" || shown == "Learning")
        return kit == (shown == "Forwarding" ? "forwarding" : "learning");
    return shown == "Discarding" && (kit == "blocking" || kit == "listening" || kit == "disabled");
}

// The role code of a BPDU's flags (bits 2 and 3) for a port role's name.
uint32_t RoleCode(const std::string &role)
{
    if (role == "Alternate Port" || role == "Backup Port")
        return 1;
    if (role == "Root Port")
        return 2;
    return role == "Designated Port" ? 3 : 0;
}

// A tree as the displays and the kit see it: the display of its ports,
// the VID whose spanning-tree group the kit gives it, and where its flags
// sit in the MST BPDU (after the LLC header).
struct treeT {
    const char *name;
    const char *show;      // the bridge display; + " port" for the ports'
    uint32_t vid;
    size_t flags;
    const char *roles[2][2];  // by unit (A, B) and port (1, 2)
    const char *bridgeRoles[2];
};

constexpr treeT TREES[] = {
    {"CIST", "show mstp cist", 1, 4,
     {{"Designated Port", "Designated Port"}, {"Root Port", "Alternate Port"}},
     {"Root Bridge", "Designated Bridge"}},
    {"MSTI 1", "show mstp msti=1", 10, 102,
     {{"Designated Port", "Designated Port"}, {"Root Port", "Alternate Port"}},
     {"Regional Root Bridge", "Designated Bridge"}},
    {"MSTI 2", "show mstp msti=2", 20, 102 + 16,
     {{"Alternate Port", "Root Port"}, {"Designated Port", "Designated Port"}},
     {"Designated Bridge", "Regional Root Bridge"}},
};

// The configuration digest SHOW MSTP CONFIGID prints, in lower case
// without its "0x"; the display when the line is missing.
std::string ShownDigest(uint32_t unit)
{
    const std::string shown = Console(unit, "show mstp configid");
    std::string digest = StpField(shown, "Configuration Digest");
    if (digest.size() != 2 + 32 || digest.compare(0, 2, "0x") != 0)
        return shown;
    digest = digest.substr(2);
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::tolower(c); });
    return digest;
}

// Load shared, the units show one configuration identifier, the digest
// their BPDUs carry; each tree's bridge roles and port roles are those
// that block its link, the states shown are the kit's, and the roles are
// those each unit's BPDUs on the first cable give for its port 1.
void TheDisplaysAgreeWithTheKitAndTheBpdus()
{
    ASSERT_TRUE(LayoutBecomes(LOAD_SHARED));
    const std::vector<std::string> frames = BpdusOnFirstCable(3);
    ASSERT_FALSE(frames.empty());
    const size_t bpdu = 17;
    for (uint32_t unit = A; unit <= B; unit++) {
        SCOPED_TRACE("unit " + std::to_string(unit));
        const std::string shown = Console(unit, "show mstp configid");
        EXPECT_EQ(StpField(shown, "Configuration Name").substr(0, 7), "region1") << shown;
        EXPECT_EQ(StpField(shown, "Format Selector"), "0") << shown;
        EXPECT_EQ(StpField(shown, "Revision Level"), "1") << shown;
        EXPECT_EQ(ShownDigest(unit), frames.front().substr(2 * (bpdu + 73), 32));
    }
    EXPECT_EQ(ShownDigest(A), ShownDigest(B));

    for (const treeT &tree : TREES)
        for (uint32_t unit = A; unit <= B; unit++) {
            SCOPED_TRACE(std::string(tree.name) + " on unit " + std::to_string(unit));
            const std::string bridge = Console(unit, tree.show);
            EXPECT_EQ(StpField(bridge, "Bridge Role"), tree.bridgeRoles[unit]) << bridge;
            const std::string ports = Console(unit, std::string(tree.show) + " port");
            for (uint32_t port = 1; port <= 2; port++) {
                const std::string role = PortField(ports, port, "  Port Role");
                EXPECT_EQ(role, tree.roles[unit][port - 1]) << "port " << port << "\n" << ports;
                const std::string state = PortField(ports, port, "  Port State");
                const std::string kit = KitState(unit, tree.vid, port);
                EXPECT_TRUE(SameState(state, kit)) << "port " << port << ": " << state << ", kit " << kit;
            }
            // The other unit's end of the first cable saw this unit's port 1.
            const std::string role = PortField(ports, 1, "  Port Role");
            uint32_t sent = 0;
            for (const std::string &f : frames) {
                const bool fromA = f.substr(2 * (bpdu + 93), 16) == f.substr(2 * (bpdu + 5), 16);
                if (fromA == (unit == A)) {
                    EXPECT_EQ((Octets(f, bpdu + tree.flags, 1) >> 2) & 3, RoleCode(role)) << f;
                    sent++;
                }
            }
            EXPECT_GT(sent, 0u) << "no BPDU of this unit on the first cable";
        }
    // The host ports are edge ports; the first cable lies inside the region.
    const std::string host = Console(A, "show mstp cist port=3");
    EXPECT_EQ(StpField(host, "  Edge Port"), "Yes") << host;
    const std::string inside = Console(B, "show mstp cist port=1");
    EXPECT_EQ(StpField(inside, "  Boundary Port"), "No") << inside;
}

// The receive and transmit counts of one kind of BPDU ("STP", "MSTP")
// SHOW MSTP COUNTER shows for the port; {-1, -1} when not shown.
std::pair<int64_t, int64_t> BpduCounts(uint32_t unit, uint32_t port, const std::string &kind)
{
    const std::string shown = Console(unit, "show mstp counter port=" + std::to_string(port));
    std::smatch match;
    if (!std::regex_search(shown, match, std::regex("  " + kind + " BPDUs +([0-9]+) +" + kind + " BPDUs +([0-9]+)")))
        return {-1, -1};
    return {std::stoll(match[1].str()), std::stoll(match[2].str())};
}

// The region every phase starts from: both units configured (A: CIST and
// MSTI 1 priority 4096; B: MSTI 2 priority 4096 and port 2 priority 64 in
// MSTI 2; the host ports edge ports, forwarding at once) and running MSTP;
// with the first cable alone every tree forwards on it, then the second
// closes the loop and the load-shared layout is reached.
::testing::AssertionResult RegionRuns()
{
    const std::vector<std::string> common = {
        "create vlan=v10 vid=10", "create vlan=v20 vid=20", "add vlan=10 port=1-2 frame=tagged",
        "add vlan=20 port=1-2 frame=tagged", "add vlan=10 port=3", "add vlan=20 port=4",
        "set mstp configname=region1 revisionlevel=1",
        "set mstp hellotime=1 forwarddelay=4 maxage=6 maxhops=" + std::to_string(MAX_HOPS),
        "create mstp msti=1", "create mstp msti=2", "add mstp msti=1 vlan=10", "add mstp msti=2 vlan=20",
        "set mstp cist port=3-4 edgeport=true"};
    std::vector<std::pair<uint32_t, std::string>> commands;
    for (uint32_t unit = A; unit <= B; unit++)
        for (const std::string &command : common)
            commands.emplace_back(unit, command);
    commands.insert(commands.end(), {{A, "set mstp cist priority=4096"},
                                     {A, "set mstp msti=1 priority=4096"},
                                     {B, "set mstp msti=2 priority=4096"},
                                     {B, "set mstp msti=2 port=2 priority=64"},
                                     {A, "enable mstp"},
                                     {B, "enable mstp"}});
    for (const auto &[unit, command] : commands)
        if (::testing::AssertionResult done = Ok(unit, command); !done)
            return done;
    if (!StpWaitFor([]() { return KitState(B, 10, 1) == "forwarding" && KitState(B, 20, 1) == "forwarding"; },
                    CONVERGE_LIMIT, POLL))
        return ::testing::AssertionFailure() << "the first cable alone does not forward:\n" << Layout();
    if (!Cable(1, true))
        return ::testing::AssertionFailure() << "the second cable did not come up";
    return LayoutBecomes(LOAD_SHARED);
}

// Each MSTI blocks its own link, a cut fails over by agreement, and B out
// of the region leaves the CIST alone to decide.
void LoadSharedFailsOverAndLeavesTheRegion()
{
    TrafficCrosses("load shared");

    // Both units send MST BPDUs with one configuration identifier: name,
    // revision and the digest of the map; MSTI messages in ascending order
    // with the roots' remaining hops.
    {
        const std::vector<std::string> frames = BpdusOnFirstCable(4);
        const std::string digest = ExpectedDigest();
        ASSERT_EQ(digest.size(), 32u);
        std::vector<std::string> sources;
        for (const std::string &f : frames) {
            SCOPED_TRACE(f);
            ASSERT_GE(f.size(), 2u * (17 + 102 + 32));
            const size_t bpdu = 17;  // after the addresses, the 802.3 length and the LLC header
            EXPECT_EQ(Octets(f, 12, 2), 102u + 32 + 3);
            EXPECT_EQ(f.substr(28, 6), "424203");
            EXPECT_EQ(Octets(f, bpdu + 2, 1), 3u);     // version
            EXPECT_EQ(Octets(f, bpdu + 3, 1), 2u);     // type
            EXPECT_EQ(Octets(f, bpdu + 36, 2), 96u);   // version 3 length: 64 + 16 x 2
            EXPECT_EQ(Octets(f, bpdu + 38, 1), 0u);    // format selector
            EXPECT_EQ(f.substr(2 * (bpdu + 39), 2 * 8), "726567696f6e3100");  // "region1", NUL-padded
            EXPECT_EQ(Octets(f, bpdu + 71, 2), 1u);    // revision level
            EXPECT_EQ(f.substr(2 * (bpdu + 73), 32), digest);
            // MSTI 1's message first, then MSTI 2's (the ids in the low bits
            // of their regional roots' priorities): both units see MSTI 1
            // rooted at A and MSTI 2 at B; each root sends the maximum
            // hops, the other one fewer where it is designated (a root or
            // alternate port repeats the information it holds from the
            // root).
            EXPECT_EQ(Octets(f, bpdu + 102 + 1, 2), 0x1001u);
            EXPECT_EQ(Octets(f, bpdu + 102 + 16 + 1, 2), 0x1002u);
            const std::string bridge = f.substr(2 * (bpdu + 93), 16);
            if (std::find(sources.begin(), sources.end(), bridge) == sources.end())
                sources.push_back(bridge);
            const bool fromA = bridge == f.substr(2 * (bpdu + 5), 16);  // A is the CIST root
            auto hops = [&](size_t flags, bool fromRoot) {
                constexpr uint32_t ROLE_MASK = 0x0C, ROLE_DESIGNATED = 0x0C;
                return fromRoot || (Octets(f, flags, 1) & ROLE_MASK) != ROLE_DESIGNATED ? MAX_HOPS : MAX_HOPS - 1;
            };
            EXPECT_EQ(Octets(f, bpdu + 101, 1), hops(bpdu + 4, fromA));
            EXPECT_EQ(Octets(f, bpdu + 102 + 15, 1), hops(bpdu + 102, fromA));
            EXPECT_EQ(Octets(f, bpdu + 102 + 16 + 15, 1), hops(bpdu + 102 + 16, !fromA));
        }
        EXPECT_EQ(sources.size(), 2u) << "BPDUs from both units";
    }

    // The cut of the first cable: MSTI 1 moves to the second at once (its
    // alternate port takes over, no forward delay).
    {
        const auto cut = std::chrono::steady_clock::now();
        ASSERT_TRUE(Cable(0, false));
        for (uint32_t vid : VLANS) {
            EXPECT_TRUE(StpWaitFor([&]() { return Ping(vid, 1); }, CONVERGE_LIMIT, POLL)) << "VLAN " << vid;
            std::printf("VLAN %u: cut to restored ping %.3f s\n", vid,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count());
        }
        EXPECT_TRUE(LayoutBecomes(FIRST_CABLE_CUT));
        ASSERT_TRUE(Cable(0, true));
        EXPECT_TRUE(LayoutBecomes(LOAD_SHARED));
        TrafficCrosses("cable restored");
    }

    // B leaves the region (its map, or a name differing only in letter
    // case), or speaks RSTP and takes A's MST BPDUs as RST BPDUs: the CIST
    // alone decides and blocks one link for every VLAN.
    struct apartT {
        const char *what;
        std::vector<std::string> leave;
        std::vector<std::string> rejoin;
    };
    const std::vector<apartT> apart = {
        {"VLAN 30 mapped on B only", {"add mstp msti=1 vlan=30"}, {"delete mstp msti=1 vlan=30"}},
        {"name REGION1 on B", {"set mstp configname=other", "set mstp configname=REGION1"},
         {"set mstp configname=other", "set mstp configname=region1"}},
        {"B at RSTP", {"set mstp protocolversion=rstp"}, {"set mstp protocolversion=mstp"}},
    };
    for (const apartT &a : apart) {
        SCOPED_TRACE(a.what);
        for (const std::string &command : a.leave)
            ASSERT_TRUE(Ok(B, command));
        EXPECT_TRUE(LayoutBecomes(CIST_ALONE));
        TrafficCrosses(a.what);
        for (const std::string &command : a.rejoin)
            ASSERT_TRUE(Ok(B, command));
        EXPECT_TRUE(LayoutBecomes(LOAD_SHARED));
    }
}

// The state the Linux bridge gives its port ("forwarding", "blocking", ...).
std::string BridgePortState(const TestNetns &ns, const std::string &port)
{
    std::string out;
    ns.Run({"bridge", "link", "show", "dev", port}, &out);
    std::smatch match;
    return std::regex_search(out, match, std::regex("state ([a-z]+)")) ? match[1].str() : out;
}

// The broadcasts the boundary namespace sends into the bridge that come
// back to it on a5 or b5: each once, through the region to the bridge's
// blocking port b5, while exactly one port of the loop blocks; on a storm
// the bridge goes down before the check fails.
uint32_t BroadcastsBack(const std::string &bridge)
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tcpdump", "-i", "any", "-nn", "-l", "-p", "-Q", "in", "udp dst port 9"},
        &Boundary());
    EXPECT_TRUE(capture->WaitForOutput("listening on", 10s));
    const std::string script = "from scapy.all import Ether, IP, UDP, sendp\n"
                               "sendp(Ether(dst='ff:ff:ff:ff:ff:ff')/IP(src='198.18.1.9', dst='198.18.1.255')/"
                               "UDP(sport=9, dport=9)/b'boundary', iface='" + bridge + "', count=" +
                               std::to_string(BROADCASTS) + ", inter=0.1, verbose=False)\n";
    Boundary().Run({"/usr/bin/python3", "-c", script}, nullptr, 20s);
    const std::string seen = FrontHostsCaptureEnd(capture);
    const auto count = static_cast<uint32_t>(FrontHostsLinesWith(seen, ".9: UDP").size());
    if (count > BROADCASTS)
        Boundary().Run({"ip", "link", "set", bridge, "down"});
    return count;
}

// The MAC address of an interface of the boundary namespace.
std::string BoundaryMac(const std::string &interface)
{
    std::string out;
    Boundary().Run({"ip", "-br", "link", "show", "dev", interface}, &out);
    std::smatch match;
    return std::regex_search(out, match, std::regex("([0-9a-f]{2}(:[0-9a-f]{2}){5})")) ? match[1].str() : out;
}

// A capture of the unit's BPDUs arriving in the boundary namespace on its
// port 5's end: those not sent by the bridge there (which sends from its
// ports' addresses or, as OVS may, from its own).
struct port5CaptureT {
    std::string endMac;
    stpRstpCaptureT capture;
};

port5CaptureT Port5Capture(uint32_t unit, std::chrono::seconds seconds)
{
    const std::string end = unit == A ? "a5" : "b5";
    port5CaptureT capture;
    capture.endMac = BoundaryMac(end);
    capture.capture = StpRstpCapture(Boundary(), end, seconds);
    return capture;
}

std::vector<stpRstpBpduT> Port5CaptureEnd(port5CaptureT &capture)
{
    std::vector<stpRstpBpduT> mine;
    for (const stpRstpBpduT &bpdu : StpRstpCaptureEnd(capture.capture))
        if (bpdu.source != BRIDGE_MAC && bpdu.source != capture.endMac)
            mine.push_back(bpdu);
    return mine;
}

// The unit's BPDUs on its port 5's end, captured for `seconds`.
std::vector<stpRstpBpduT> UnitBpdusOnPort5(uint32_t unit, std::chrono::seconds seconds)
{
    port5CaptureT capture = Port5Capture(unit, seconds);
    return Port5CaptureEnd(capture);
}

// The second cable down: the only loop left runs A1-B1 and A5-bridge-B5.
// The CIST root A is the bridge's root too. To the bridge the region is
// one bridge whose ports all offer the root at external cost 0, so B's
// port 5 is designated and the bridge's own port towards B (b5) is the one
// that blocks.
void ALinuxBridgeAtTheBoundaryTakesConfigurationBpdusAndTheLoopThroughItBlocksOnce()
{
    ASSERT_TRUE(Cable(1, false));
    const TestNetns &bridge = Boundary();
    ASSERT_TRUE(bridge.Run({"ip", "link", "add", "br0", "address", BRIDGE_MAC, "type", "bridge", "stp_state", "1",
                            "priority", "61440", "forward_delay", "400", "hello_time", "100", "max_age", "600"}));
    ASSERT_TRUE(bridge.Run({"ip", "link", "set", "a5", "master", "br0"}));
    ASSERT_TRUE(bridge.Run({"ip", "link", "set", "b5", "master", "br0"}));
    ASSERT_TRUE(bridge.Run({"ip", "link", "set", "br0", "up"}));

    EXPECT_TRUE(StpWaitFor(
        [&]() {
            return KitState(A, 1, BOUNDARY_PORT) == "forwarding" && KitState(B, 1, 1) == "forwarding" &&
                   KitState(B, 1, BOUNDARY_PORT) == "forwarding" && BridgePortState(bridge, "a5") == "forwarding" &&
                   BridgePortState(bridge, "b5") == "blocking";
        },
        CONVERGE_LIMIT, POLL))
        << Layout() << "B5: " << KitState(B, 1, BOUNDARY_PORT) << "\nbridge a5: " << BridgePortState(bridge, "a5")
        << ", b5: " << BridgePortState(bridge, "b5");
    // Each unit's port 5 shows itself a boundary port, designated and in
    // the kit's state, and migrated to 802.1D: it has received STP BPDUs and
    // its count of STP BPDUs sent grows.
    for (uint32_t unit = A; unit <= B; unit++) {
        SCOPED_TRACE("unit " + std::to_string(unit));
        const std::string shown = Console(unit, "show mstp cist port=" + std::to_string(BOUNDARY_PORT));
        EXPECT_EQ(StpField(shown, "  Boundary Port"), "Yes") << shown;
        EXPECT_EQ(StpField(shown, "  Port Role"), "Designated Port") << shown;
        EXPECT_TRUE(SameState(StpField(shown, "  Port State"), KitState(unit, 1, BOUNDARY_PORT))) << shown;
        const auto [received, sent] = BpduCounts(unit, BOUNDARY_PORT, "STP");
        EXPECT_GT(received, 0);
        EXPECT_GE(sent, 0);
        EXPECT_TRUE(StpWaitFor([&]() { return BpduCounts(unit, BOUNDARY_PORT, "STP").second > sent; }, 10s, POLL));
    }
    // Both units' ports 5 are designated towards the bridge and speak its
    // protocol (both ends captured at once).
    port5CaptureT captures[] = {Port5Capture(A, 3s), Port5Capture(B, 3s)};
    for (uint32_t unit = A; unit <= B; unit++) {
        const std::vector<stpRstpBpduT> sent = Port5CaptureEnd(captures[unit]);
        ASSERT_FALSE(sent.empty()) << "unit " << unit;
        for (const stpRstpBpduT &bpdu : sent) {
            EXPECT_EQ(bpdu.length, 38u) << bpdu.source;
            EXPECT_EQ(bpdu.version, 0u);
            EXPECT_EQ(bpdu.type, 0u);
        }
    }
    EXPECT_EQ(BroadcastsBack("br0"), BROADCASTS);

    // The bridge gone, A's port 5 keeps sending configuration BPDUs until a
    // migration check, then MST BPDUs again.
    ASSERT_TRUE(bridge.Run({"ip", "link", "del", "br0"}));
    ASSERT_TRUE(bridge.Run({"ip", "link", "set", "a5", "up"}));
    ASSERT_TRUE(bridge.Run({"ip", "link", "set", "b5", "up"}));
    ASSERT_TRUE(Ok(A, "activate mstp migrationcheck port=5"));
    EXPECT_TRUE(StpWaitFor(
        [&]() {
            const std::vector<stpRstpBpduT> sent = UnitBpdusOnPort5(A, 3s);
            return !sent.empty() && sent.back().version == 3 && sent.back().length == 102u + 32 + 3;
        },
        CONVERGE_LIMIT, POLL));
    ASSERT_TRUE(Cable(1, true));
    EXPECT_TRUE(LayoutBecomes(LOAD_SHARED));
}

// Open vSwitch running RSTP in the bridge's place takes the units' MST
// BPDUs as RST BPDUs: it sees A as the root and the region as one bridge,
// its port towards B (b5) is an alternate port, and the cut of A1-B1 makes
// B's port 5 B's root port through the bridge at once.
void AnOvsRstpBridgeAtTheBoundaryAgreesOnTheRootAndTheAlternatePortTakesOverAtOnce()
{
    if (const std::string missing = StpRstpOvsMissing(); !missing.empty()) {
        std::printf("the OVS boundary left out: %s\n", missing.c_str());
        return;
    }
    ASSERT_TRUE(Cable(1, false));
    TestOvs ovs(Boundary(), region_g->set.units[A]->board + "/ovs");
    ASSERT_TRUE(ovs.Made());
    ASSERT_TRUE(StpRstpOvsBridgeAdd(ovs, "ob", 61440, BRIDGE_MAC, {"a5", "b5"}));

    EXPECT_TRUE(StpWaitFor(
        [&]() {
            return KitState(A, 1, BOUNDARY_PORT) == "forwarding" && KitState(B, 1, 1) == "forwarding" &&
                   KitState(B, 1, BOUNDARY_PORT) == "forwarding" &&
                   StpRstpOvsPortStatus(ovs, "a5", "rstp_port_role") == "Root" &&
                   StpRstpOvsPortStatus(ovs, "b5", "rstp_port_role") == "Alternate";
        },
        CONVERGE_LIMIT, POLL))
        << Layout() << "B5: " << KitState(B, 1, BOUNDARY_PORT) << "\n" << StpRstpOvsShow(ovs, "ob");
    {
        const std::vector<stpRstpBpduT> sent = UnitBpdusOnPort5(A, 3s);
        ASSERT_FALSE(sent.empty());
        for (const stpRstpBpduT &bpdu : sent)
            EXPECT_EQ(bpdu.version, 3u) << "A keeps sending MST BPDUs to an RSTP bridge";
    }
    EXPECT_EQ(BroadcastsBack("ob"), BROADCASTS);

    const auto cut = std::chrono::steady_clock::now();
    ASSERT_TRUE(Cable(0, false));
    EXPECT_TRUE(StpWaitFor(
        [&]() {
            return KitState(B, 1, BOUNDARY_PORT) == "forwarding" &&
                   StpRstpOvsPortStatus(ovs, "b5", "rstp_port_role") == "Designated" &&
                   StpRstpOvsPortStatus(ovs, "b5", "rstp_port_state") == "Forwarding";
        },
        CONVERGE_LIMIT, POLL))
        << Layout() << StpRstpOvsShow(ovs, "ob");
    std::printf("cut to the bridge's port towards B forwarding: %.3f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count());
    ASSERT_TRUE(Cable(0, true));
    ASSERT_TRUE(Cable(1, true));
    EXPECT_TRUE(LayoutBecomes(LOAD_SHARED));
}

// B's traps to snmptrapd on its management host, as snmptrapd logs them.
const std::vector<std::string> SNMP_SETUP = {
    "enable ip", "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0", "enable snmp",
    "create snmp community=public access=write", "add snmp community=public manager=198.18.255.2",
    "add snmp community=public v2ctraphost=198.18.255.2", "enable snmp community=public trap"};

// SHOW LOG with each message on one line (the display wraps a long one
// onto indented continuation lines).
std::string Log(uint32_t unit)
{
    return std::regex_replace(Console(unit, "show log"), std::regex("[ \\t]*\\r?\\n[ \\t]{20,}"), " ");
}

std::string Traps()
{
    std::ifstream in(region_g->trapLog);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Three broadcasts tagged with each VLAN's VID sent into B's port 2 from
// A's end of the second cable (by one sender, both VLANs in turn), counted
// at B's host of each VLAN.
std::vector<uint32_t> TaggedIntoB2()
{
    std::vector<std::unique_ptr<TestProcess>> captures;
    std::string frames;
    for (uint32_t vid : VLANS) {
        captures.push_back(FrontHostsCapture(Host(B, vid), "udp dst port 9 and ether broadcast"));
        const std::string net = "198.18." + std::to_string(vid);
        frames += "Ether(src='02:00:5e:00:4d:09', dst='ff:ff:ff:ff:ff:ff')/Dot1Q(vlan=" + std::to_string(vid) +
                  ")/IP(src='" + net + ".9', dst='" + net + ".255')/UDP(sport=9, dport=9)/b'b2', ";
    }
    const std::string script = "from scapy.all import Ether, Dot1Q, IP, UDP, sendp\n"
                               "sendp([" + frames + "], iface='" + std::string(TAG) +
                               "c1a', count=3, inter=0.1, verbose=False)\n";
    region_g->set.units[A]->unitNs->Run({"/usr/bin/python3", "-c", script}, nullptr, 20s);
    const auto sent = std::chrono::steady_clock::now();
    std::vector<uint32_t> counts;
    for (auto &capture : captures) {
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
            sent + 1s - std::chrono::steady_clock::now());
        const std::string seen = FrontHostsCaptureEnd(capture, std::max(after, std::chrono::milliseconds(0)));
        counts.push_back(static_cast<uint32_t>(FrontHostsLinesWith(seen, ".9: UDP").size()));
    }
    return counts;
}

// The VLAN identifiers SHOW GARP lists for the tree's GVRP application.
std::string GvrpVlans(uint32_t unit, const std::string &tree)
{
    const std::string shown = Console(unit, "show garp=gvrp stp=" + tree);
    const size_t at = shown.find("VLAN Identifier(s)");
    return at == std::string::npos ? shown : shown.substr(at);
}

// While MSTP runs the spanning-tree services answer for its trees, its root
// changes reach the log and snmptrapd, GVRP runs in the trees'
// applications and a VID moved between trees takes its registrations
// along; DISABLE MSTP hands everything back to the STP instances.
void TheTreesAnswerForThePortsTellTheLogAndTrapsCarryGvrpAndHandBackOnDisable()
{
    ASSERT_TRUE(LayoutBecomes(LOAD_SHARED));

    // B's port 2 blocks VLAN 10 (MSTI 1) and forwards VLAN 20 (MSTI 2).
    const std::vector<uint32_t> tagged = TaggedIntoB2();
    EXPECT_EQ(tagged[0], 0u) << "VLAN 10";
    EXPECT_EQ(tagged[1], 3u) << "VLAN 20";
    {
        const std::string shown = Console(A, "show stp=default");
        EXPECT_EQ(StpField(shown, " Status"), "OFF") << shown;
    }

    // A gives up the root: B becomes the CIST root, logs it and sends
    // trap 1 (new root) and trap 2 (no root port).
    for (const std::string &command : SNMP_SETUP) {
        const std::string out = Console(B, command);
        ASSERT_FALSE(FrontHostsHas(out, "Error")) << command << "\n" << out;
    }
    frontHostsUnitT &b = *region_g->set.units[B];
    region_g->trapLog = b.board + "/snmptrapd.log";
    std::ofstream(b.board + "/snmptrapd.conf") << "disableAuthorization yes\n";
    region_g->trapd = std::make_unique<TestProcess>(
        std::vector<std::string>{"env", "MIBS=", "snmptrapd", "-f", "-Lf", region_g->trapLog, "-On", "-C", "-c",
                                 b.board + "/snmptrapd.conf", "udp:198.18.255.2:162"},
        b.management.get());
    // snmptrapd logs its start before it listens for traps.
    ASSERT_TRUE(StpWaitFor([]() { return FrontHostsHas(Traps(), "NET-SNMP"); }, 10s, POLL));
    constexpr char BECAME_ROOT[] = "CIST: role changed from Designated Bridge to Root Bridge";
    const size_t logged = FrontHostsLinesWith(Log(B), BECAME_ROOT).size();  // the cable cuts' so far
    ASSERT_TRUE(Ok(A, "set mstp cist priority=61440"));
    EXPECT_TRUE(StpWaitFor([&]() { return FrontHostsLinesWith(Log(B), BECAME_ROOT).size() > logged; },
                           CONVERGE_LIMIT, POLL))
        << Log(B);
    EXPECT_TRUE(StpWaitFor(
        []() {
            const std::string traps = Traps();
            return FrontHostsHas(traps, ".1.3.6.1.2.1.17.11.14.1.1.0 = INTEGER: 0") &&
                   FrontHostsHas(traps, ".1.3.6.1.2.1.17.11.15.1.2.0.0 = INTEGER: 0");
        },
        CONVERGE_LIMIT, POLL))
        << Traps();
    ASSERT_TRUE(Ok(A, "set mstp cist priority=4096"));
    ASSERT_TRUE(LayoutBecomes(LOAD_SHARED));

    // GVRP in the trees' applications: VLAN 30 made on A (tagged on its
    // host port 3, whose link is up) is learnt by B through the CIST's
    // application on B's CIST root port; moved to MSTI 2 on both units, it
    // is learnt through MSTI 2's, whose root port on A is port 2.
    for (uint32_t unit = A; unit <= B; unit++) {
        ASSERT_TRUE(Ok(unit, "enable garp=gvrp"));
        ASSERT_TRUE(Ok(unit, "set garp=gvrp timer jointime=4 leavetime=12 leavealltime=96"));
        EXPECT_TRUE(FrontHostsHas(Console(unit, "show garp=gvrp stp=msti1"), "ON"));
    }
    ASSERT_TRUE(Ok(A, "create vlan=v30 vid=30"));
    ASSERT_TRUE(Ok(A, "add vlan=30 port=3 frame=tagged"));
    EXPECT_TRUE(StpWaitFor([]() { return FrontHostsHas(GvrpVlans(B, "cist"), "30 (gvrp30)"); }, CONVERGE_LIMIT, POLL))
        << GvrpVlans(B, "cist");
    for (uint32_t unit = A; unit <= B; unit++)
        ASSERT_TRUE(Ok(unit, "add mstp msti=2 vlan=30"));
    EXPECT_TRUE(StpWaitFor([]() { return FrontHostsHas(GvrpVlans(B, "msti2"), "30 (gvrp30)"); }, CONVERGE_LIMIT, POLL))
        << GvrpVlans(B, "msti2");
    EXPECT_TRUE(FrontHostsHas(GvrpVlans(A, "msti2"), "30 (v30)")) << GvrpVlans(A, "msti2");
    EXPECT_FALSE(FrontHostsHas(GvrpVlans(A, "cist"), "30 (v30)")) << GvrpVlans(A, "cist");

    // DISABLE MSTP with the second cable down (two links and no spanning
    // tree would loop): every port forwards in the STP instances' groups,
    // VLAN 30 is registered with the default instance's application again;
    // ENABLE STP=DEFAULT then blocks one end of the loop.
    ASSERT_TRUE(Cable(1, false));
    for (uint32_t unit = A; unit <= B; unit++)
        ASSERT_TRUE(Ok(unit, "disable mstp"));
    for (uint32_t vid : VLANS)
        for (uint32_t unit = A; unit <= B; unit++)
            EXPECT_TRUE(StpWaitFor([&]() { return KitState(unit, vid, 1) == "forwarding"; }, CONVERGE_LIMIT, POLL))
                << Layout();
    EXPECT_TRUE(FrontHostsHas(GvrpVlans(A, "default"), "30 (v30)")) << GvrpVlans(A, "default");
    for (uint32_t unit = A; unit <= B; unit++) {
        ASSERT_TRUE(Ok(unit, "set stp=default forwarddelay=4 hellotime=1 maxage=6"));
        ASSERT_TRUE(Ok(unit, "enable stp=default"));
    }
    ASSERT_TRUE(Cable(1, true));
    EXPECT_TRUE(StpWaitFor(
        []() {
            uint32_t forwarding = 0;
            for (uint32_t end = 0; end < 4; end++)
                forwarding += KitState(end / 2, 10, end % 2 + 1) == "forwarding" ? 1 : 0;
            return forwarding == 3;
        },
        CONVERGE_LIMIT, POLL))
        << Layout();
    TrafficCrosses("spanning tree after MSTP");
}

// SHOW MSTP, SHOW MSTP TABLE and SHOW MSTP CONFIGID as the unit prints
// them, each from the line after the command.
std::string ConfigurationShown(uint32_t unit)
{
    std::string shown;
    for (const char *command : {"show mstp", "show mstp table", "show mstp configid"}) {
        const std::string out = Console(unit, command);
        const size_t at = out.find("\r\n");
        shown += at == std::string::npos ? out : out.substr(at);
    }
    // The prompts are not the configuration: a console just started up may
    // print one more of them between two displays, each on a line of its
    // own, so each goes with the line break before it.
    for (const std::string prompt : {"\r\nManager > ", "Manager > "})
        for (size_t at; (at = shown.find(prompt)) != std::string::npos;)
            shown.erase(at, prompt.size());
    return shown;
}

// RESTART REBOOT on both units at once; once each has started up again
// (its boot configuration run without an error) its console is logged in
// and given the console settings.
::testing::AssertionResult BothReboot()
{
    constexpr char STARTED[] = " Switch startup complete";
    constexpr auto LIMIT = 2 * frontHostsUnitT::BOOT_LIMIT;
    size_t started[2], logins[2], passwords[2], prompts[2], from[2];
    for (uint32_t unit = A; unit <= B; unit++) {
        systemProcessT *launcher = &region_g->set.units[unit]->launcher;
        started[unit] = SystemOutputCount(launcher, STARTED);
        logins[unit] = SystemOutputCount(launcher, "login: ");
        passwords[unit] = SystemOutputCount(launcher, "Password: ");
        prompts[unit] = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
        from[unit] = SystemOutputGet(launcher).size();
        if (!SystemInputWrite(launcher, "restart reboot\r"))
            return ::testing::AssertionFailure() << "unit " << unit << ": restart reboot not written";
    }
    for (uint32_t unit = A; unit <= B; unit++) {
        systemProcessT *launcher = &region_g->set.units[unit]->launcher;
        if (!SystemOutputWait(launcher, STARTED, LIMIT, started[unit] + 1) ||
            !SystemOutputWait(launcher, "login: ", LIMIT, logins[unit] + 1))
            return ::testing::AssertionFailure() << "unit " << unit << ": no start-up after the reboot:\n"
                                                 << SystemOutputGet(launcher).substr(from[unit]);
        const std::string boot = SystemOutputGet(launcher).substr(from[unit]);
        if (FrontHostsHas(boot, "Error (") || FrontHostsHas(boot, "ERR : "))
            return ::testing::AssertionFailure() << "unit " << unit << ": the boot configuration failed:\n" << boot;
        if (!SystemInputWrite(launcher, "manager\r") ||
            !SystemOutputWait(launcher, "Password: ", frontHostsUnitT::COMMAND_LIMIT, passwords[unit] + 1) ||
            !SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r") ||
            !SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, frontHostsUnitT::COMMAND_LIMIT, prompts[unit] + 1))
            return ::testing::AssertionFailure() << "unit " << unit << ": no login after the reboot:\n"
                                                 << SystemOutputGet(launcher).substr(from[unit]);
        SystemCommand(launcher, "set asyn=0 page=off", frontHostsUnitT::COMMAND_LIMIT);
    }
    return ::testing::AssertionSuccess();
}

// The region saved (CREATE CONFIG, SET CONFIG) and both units rebooted with
// the second cable down, so that no loop closes before MSTP runs again:
// they show the same configuration and digest, every tree forwards on the
// first cable, and with the second one up the same ports block.
void TheRegionSurvivesAReboot()
{
    std::string before[2];
    for (uint32_t unit = A; unit <= B; unit++) {
        // Shown before the configuration is saved: nothing changes the
        // region meanwhile.
        before[unit] = ConfigurationShown(unit);
        ASSERT_TRUE(Ok(unit, "create config=region.cfg"));
        ASSERT_TRUE(Ok(unit, "set config=region.cfg"));
    }
    ASSERT_TRUE(Cable(1, false));
    ASSERT_TRUE(BothReboot());
    for (uint32_t unit = A; unit <= B; unit++)
        EXPECT_EQ(ConfigurationShown(unit), before[unit]) << "unit " << unit;
    EXPECT_EQ(ShownDigest(A), ExpectedDigest());
    EXPECT_TRUE(StpWaitFor([]() { return KitState(B, 10, 1) == "forwarding" && KitState(B, 20, 1) == "forwarding"; },
                           CONVERGE_LIMIT, POLL))
        << Layout();
    ASSERT_TRUE(Cable(1, true));
    EXPECT_TRUE(LayoutBecomes(LOAD_SHARED));
    TrafficCrosses("after the reboot");
}

class MstpRegionPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        region_g = new regionT;
        std::vector<frontHostsSetupT> setups(2);
        for (frontHostsSetupT &setup : setups)
            setup.peerPorts = {{2, "v10", "eth0"}, {3, "v20", "eth0"}};
        setups[A].peerPorts.push_back({BOUNDARY_PORT - 1, "lb", "a5"});
        setups[B].peerPorts.push_back({BOUNDARY_PORT - 1, "x", "b5"});
        setups[B].management = true;  // for B's traps
        FrontHostsUnitsStart(region_g->set, TAG, setups, {{A, 0, B, 0}, {A, 1, B, 1, true}});
        if (!region_g->set.booted)
            return;
        // B's port 5 ends in A's boundary namespace too.
        region_g->built = Peer(B, "x").Run({"ip", "link", "set", "b5", "netns", Boundary().Name()}) &&
                          Boundary().Run({"ip", "link", "set", "b5", "up"}) &&
                          Boundary().Run({"ip", "link", "set", "a5", "up"});
        for (uint32_t unit = A; unit <= B; unit++)
            for (uint32_t vid : VLANS) {
                const TestNetns &host = Host(unit, vid);
                region_g->built = region_g->built && host.AddressAdd("eth0", HostAddress(unit, vid) + "/24") &&
                                  host.Run({"ip", "link", "set", "eth0", "up"});
            }
    }

    static void TearDownTestSuite()
    {
        region_g->trapd.reset();
        FrontHostsUnitsEnd(region_g->set);
        delete region_g;
        region_g = nullptr;
    }

    void SetUp() override
    {
        if (!region_g->set.missing.empty())
            GTEST_SKIP() << region_g->set.missing;
        ASSERT_TRUE(region_g->set.booted) << "the units did not boot";
        ASSERT_TRUE(region_g->built) << "the hosts could not be addressed";
    }
};

// One boot of both units for every phase: each takes the region load
// shared, as the one before left it, and leaves it so again; the last
// hands the ports back to the STP instances.
TEST_F(MstpRegionPeersTest, OneRegionThroughItsPhases)
{
    ASSERT_TRUE(RegionRuns());
    {
        SCOPED_TRACE("load shared, failover, B out of the region");
        ASSERT_NO_FATAL_FAILURE(LoadSharedFailsOverAndLeavesTheRegion());
    }
    {
        SCOPED_TRACE("the displays of the region");
        ASSERT_NO_FATAL_FAILURE(TheDisplaysAgreeWithTheKitAndTheBpdus());
    }
    {
        SCOPED_TRACE("a Linux bridge at the boundary");
        ASSERT_NO_FATAL_FAILURE(ALinuxBridgeAtTheBoundaryTakesConfigurationBpdusAndTheLoopThroughItBlocksOnce());
    }
    {
        SCOPED_TRACE("an OVS bridge at the boundary");
        ASSERT_NO_FATAL_FAILURE(AnOvsRstpBridgeAtTheBoundaryAgreesOnTheRootAndTheAlternatePortTakesOverAtOnce());
    }
    {
        SCOPED_TRACE("the region saved and both units rebooted");
        ASSERT_NO_FATAL_FAILURE(TheRegionSurvivesAReboot());
    }
    {
        SCOPED_TRACE("the trees answer for the ports, then MSTP disabled");
        ASSERT_NO_FATAL_FAILURE(TheTreesAnswerForThePortsTellTheLogAndTrapsCarryGvrpAndHandBackOnDisable());
    }
}

}  // namespace
