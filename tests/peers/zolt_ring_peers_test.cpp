// The ring of three units of zolt_ring.h protected by one ring domain
// "r1": A the master (primary port 1, hello 100 ms, failover 500 ms), B
// and C transit nodes. The checks share one boot: the ring completing, a
// cut of B-C, a silent break through the middle bridge, the ring flap
// time, the frames on the A1-B2 wire, frames injected into B against its
// receive checks, and the master's notifications at snmptrapd on A's
// management host. Every broadcast is counted and a storm opens the ring.
// As root; skipped otherwise.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zolt_ring.h"

namespace {

using namespace std::chrono_literals;
using namespace zoltRing;

constexpr uint32_t ARP_COUNT = 3;
constexpr uint32_t CONTROL_VID = 100;
constexpr char UNIT_A_ADDRESS[] = "198.18.255.1";
constexpr char TRAP_BRANCH[] = ".1.3.6.1.4.1.32473.8.4.4.4.136";
// snmptrapd's line per notification: "TRAP <bindings>".
constexpr char TRAP_FORMAT[] = "TRAP %v\\n";

const std::vector<std::string> SNMP_SETUP = {
    "enable ip",
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0",
    "enable snmp",
    "create snmp community=public access=write",
    "add snmp community=public manager=198.18.255.2",
    "add snmp community=public v2ctraphost=198.18.255.2",
    "enable snmp community=public trap"};



// Broadcasts from A's host reach B's and C's hosts exactly ARP_COUNT times
// each; more is a loop, which the test ends at once.
void BroadcastBounded()
{
    const std::string target = "198.18.1.9";
    auto atB = FrontHostsCapture(*ring_g->hosts[B], "arp and host " + target);
    auto atC = FrontHostsCapture(*ring_g->hosts[C], "arp and host " + target);
    std::string out;
    ring_g->hosts[A]->Run({"arping", "-c", std::to_string(ARP_COUNT), "-w", "5", "-I", "eth0", target}, &out, 10s);
    const std::string seenB = FrontHostsCaptureEnd(atB);
    const std::string seenC = FrontHostsCaptureEnd(atC);
    const size_t countB = FrontHostsLinesWith(seenB, "who-has " + target).size();
    const size_t countC = FrontHostsLinesWith(seenC, "who-has " + target).size();
    if (countB > ARP_COUNT || countC > ARP_COUNT)
        OpenRing();
    EXPECT_EQ(countB, ARP_COUNT) << seenB;
    EXPECT_EQ(countC, ARP_COUNT) << seenC;
}

// The ring frames tshark wrote to the file, one hex string per frame.
std::vector<std::string> FramesIn(const std::string &file)
{
    const std::string script = "from scapy.all import rdpcap\n"
                               "for p in rdpcap('" + file + "'):\n"
                               "    print(bytes(p).hex())\n";
    std::string out;
    ring_g->relay->Run({"/usr/bin/python3", "-c", script}, &out, 30s);
    std::vector<std::string> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.size() >= 2 && line.find_first_not_of("0123456789abcdef") == std::string::npos)
            frames.push_back(line);
    return frames;
}

uint32_t Word(const std::string &hex, size_t offset)
{
    return static_cast<uint32_t>(std::stoul(hex.substr(2 * offset, 4), nullptr, 16));
}

uint32_t Byte(const std::string &hex, size_t offset)
{
    return static_cast<uint32_t>(std::stoul(hex.substr(2 * offset, 2), nullptr, 16));
}

// The one's-complement sum of the 42 words from offset 26 with the
// checksum counted as 0, complemented.
uint32_t Checksum(const std::string &hex)
{
    uint32_t sum = 0;
    for (size_t offset = 26; offset < 110; offset += 2)
        sum += offset == 30 ? 0 : Word(hex, offset);
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return ~sum & 0xFFFF;
}

// The first frame of the list whose source is the MAC (hex digits).
std::string FirstFrom(const std::vector<std::string> &frames, const std::string &mac)
{
    for (const std::string &f : frames)
        if (f.size() == 2 * 110 && f.substr(12, 12) == mac && Byte(f, 47) == 5)
            return f;
    return "";
}

// A MAC as SHOW prints it ("00-11-22-...") in lower-case hex digits.
std::string MacHex(const std::string &shown)
{
    std::string hex;
    for (const char c : shown)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex;
}

// Sends the frame (hex) out of the middle namespace's "rb" into B's port 2.
bool Inject(const std::string &hex)
{
    const std::string script = "import socket, sys\n"
                               "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)\n"
                               "s.bind(('rb', 0))\n"
                               "s.send(bytes.fromhex(sys.argv[1]))\n";
    return ring_g->relay->Run({"/usr/bin/python3", "-c", script, hex}, nullptr, 10s);
}

// SHOW ZOLT COUNTER's count of invalid frames on the unit.
uint32_t Invalid(uint32_t unit)
{
    // A debug line printed while the counters are shown can break the
    // counter's line; the display is asked again, a few times at most.
    const std::regex pattern("Invalid ZOLT Packets +([0-9]+)");
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string shown = Console(unit, "show zolt=r1 counter");
        std::smatch match;
        if (std::regex_search(shown, match, pattern))
            return static_cast<uint32_t>(std::stoul(match[1].str()));
    }
    return 0xFFFFFFFF;
}

// The notifications snmptrapd has logged so far, one line each.
std::vector<std::string> Notifications()
{
    std::ifstream in(ring_g->trapLog);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("TRAP ", 0) == 0 && FrontHostsHas(line, TRAP_BRANCH))
            lines.push_back(line);
    return lines;
}

bool NotificationsReach(size_t count)
{
    return WaitFor([&]() { return Notifications().size() >= count; }, 10s);
}

// The ordered values of the nine variables in one notification line.
std::vector<std::string> Variables(const std::string &line)
{
    std::vector<std::string> values;
    for (uint32_t n = 1; n <= 9; ++n) {
        const std::string name = std::string(TRAP_BRANCH) + "." + std::to_string(n) + ".0 = ";
        const size_t at = line.find(name);
        if (at == std::string::npos) {
            values.push_back("(missing)");
            continue;
        }
        const size_t from = at + name.size();
        const size_t end = line.find('\t', from);
        values.push_back(line.substr(from, end == std::string::npos ? std::string::npos : end - from));
    }
    return values;
}

std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments)
{
    std::vector<std::string> argv = {"env", "MIBS=", tool, "-v2c", "-c", "public", "-On", "-t", "2", "-r", "1",
                                     UNIT_A_ADDRESS};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string out;
    ring_g->set.units[A]->management->Run(argv, &out, 20s);
    return out;
}


class ZoltRingPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ring_g = new ringT;
        RingBuild(*ring_g);
    }

    static void TearDownTestSuite()
    {
        if (ring_g->relay != nullptr)
            OpenRing();
        ring_g->trapd.reset();
        FrontHostsUnitsEnd(ring_g->set);
        delete ring_g;
        ring_g = nullptr;
    }

    void SetUp() override
    {
        if (!ring_g->set.missing.empty())
            GTEST_SKIP() << ring_g->set.missing;
        ASSERT_TRUE(ring_g->set.booted) << "the units did not boot";
        ASSERT_TRUE(ring_g->built) << "the ring could not be built";
    }
};

TEST_F(ZoltRingPeersTest, RingCompletesFailsOverOnACutAndASilentBreakAndNotifies)
{
    for (uint32_t unit = A; unit <= C; ++unit)
        for (const std::string &command : VLAN_SETUP) {
            ASSERT_TRUE(Ok(unit, command));
        }
    for (const std::string &command : SNMP_SETUP) {
        const std::string out = Console(A, command);
        ASSERT_FALSE(FrontHostsHas(out, "Error")) << command << "\n" << out;
    }
    ring_g->trapLog = ring_g->set.units[A]->board + "/snmptrapd.log";
    const std::string trapConf = ring_g->set.units[A]->board + "/snmptrapd.conf";
    std::ofstream(trapConf) << "disableAuthorization yes\n";
    ring_g->trapd = std::make_unique<TestProcess>(
        std::vector<std::string>{"env", "MIBS=", "snmptrapd", "-f", "-Lf", ring_g->trapLog, "-On", "-C", "-c",
                                 trapConf, "-F", TRAP_FORMAT, "udp:198.18.255.2:162"},
        ring_g->set.units[A]->management.get());

    ASSERT_TRUE(Ok(A, "create zolt=r1 mode=master controlvlan=ctl primaryport=1 "
                                         "hellotime=100ms failovertime=500ms"));
    for (uint32_t unit : {B, C})
        ASSERT_TRUE(Ok(unit, "create zolt=r1 mode=transit controlvlan=ctl"));
    for (uint32_t unit = A; unit <= C; ++unit)
        ASSERT_TRUE(Ok(unit, "add zolt=r1 datavlan=10"));
    for (uint32_t unit : {B, C}) {
        ASSERT_TRUE(Ok(unit, "enable zolt=r1"));
        ASSERT_TRUE(Ok(unit, "enable zolt=r1 debug=state"));
        EXPECT_EQ(State(unit), "Links-Up");
    }

    // The frames on the A1-B2 wire, from the ring's first Health frame to
    // after the cut of B-C.
    const std::string pcap = ring_g->set.units[A]->board + "/ring.pcap";
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tshark", "-i", "ra", "-a", "duration:12", "-f", "ether dst 00:e0:2b:00:00:04",
                                 "-w", pcap},
        ring_g->relay);
    ASSERT_TRUE(capture->WaitForOutput("Capturing on", 10s));

    // Only A's domain opens the ring to data; it is enabled last, with the
    // middle bridge passing frames.
    ASSERT_TRUE(Relay(true));
    ASSERT_TRUE(Ok(A, "enable zolt=r1"));
    ASSERT_TRUE(StateBecomes(A, "Complete"));
    {
        // The ring completes with both ports blocked; the next Health frame
        // round the ring opens the primary.
        std::string shown;
        EXPECT_TRUE(WaitFor(
            [&]() {
                shown = Console(A, "show zolt=r1");
                return Field(shown, " Primary Port Status") == "Forwarding";
            },
            STATE_LIMIT))
            << shown;
        EXPECT_EQ(Field(shown, " Secondary Port Status"), "Blocked") << shown;
    }
    for (uint32_t unit : {B, C})
        EXPECT_EQ(State(unit), "Links-Up");
    BroadcastBounded();
    EXPECT_TRUE(Ping(A, B));
    EXPECT_TRUE(Ping(A, C));
    EXPECT_TRUE(Ping(B, C));

    // The cut: B and C report their ports down towards A, which fails the
    // ring, opens its secondary port and flushes.
    const size_t debugB = SystemOutputCount(&ring_g->set.units[B]->launcher, "newState:");
    const size_t debugC = SystemOutputCount(&ring_g->set.units[C]->launcher, "newState:");
    const auto cut = std::chrono::steady_clock::now();
    ASSERT_TRUE(CableBC(false));
    const bool restored = WaitFor([]() { return Ping(B, C, 1); }, STATE_LIMIT);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cut);
    EXPECT_TRUE(restored);
    std::printf("cut to restored ping: %.3f s\n", static_cast<double>(took.count()) / 1000.0);
    EXPECT_TRUE(StateBecomes(A, "Failed"));
    EXPECT_TRUE(StateBecomes(B, "Links-Down"));
    EXPECT_TRUE(StateBecomes(C, "Links-Down"));
    EXPECT_TRUE(FrontHostsHas(Console(A, "show log"), "ZOLT r1: ring failed"));
    EXPECT_TRUE(FrontHostsHas(Console(B, "show log"), "ZOLT r1: port 1 is down"));
    EXPECT_TRUE(FrontHostsHas(Console(C, "show log"), "ZOLT r1: port 2 is down"));
    EXPECT_EQ(Field(Console(A, "show zolt=r1"), " Secondary Port Status"), "Forwarding");
    EXPECT_TRUE(Ping(A, C));
    std::this_thread::sleep_for(1s);  // the capture's last second after the cut

    // The restore: B and C pass Pre-Forwarding to Links-Up once A, whose
    // Health frame comes round again, completes the ring.
    ASSERT_TRUE(CableBC(true));
    EXPECT_TRUE(StateBecomes(A, "Complete"));
    EXPECT_TRUE(StateBecomes(B, "Links-Up"));
    EXPECT_TRUE(StateBecomes(C, "Links-Up"));
    EXPECT_TRUE(FrontHostsHas(Console(A, "show log"), "ZOLT r1: ring complete"));
    for (uint32_t unit : {B, C}) {
        const std::string out = SystemOutputGet(&ring_g->set.units[unit]->launcher);
        const size_t skip = unit == B ? debugB : debugC;
        std::vector<std::string> changes;
        for (const std::string &line : FrontHostsLinesWith(out, "newState:"))
            changes.push_back(line.substr(line.find("newState:")));
        ASSERT_GE(changes.size(), skip + 3) << out;
        EXPECT_TRUE(FrontHostsHas(changes[skip], "newState:LINK-DOWN")) << changes[skip];
        EXPECT_TRUE(FrontHostsHas(changes[skip + 1], "newState:PRE-FORWARDING")) << changes[skip + 1];
        EXPECT_TRUE(FrontHostsHas(changes[skip + 2], "newState:LINK-UP")) << changes[skip + 2];
    }
    BroadcastBounded();

    std::string health;  // a Health frame of A as it crossed the wire, in hex
    // The frames: each 110 bytes, tagged priority 7 VID 100, LLC/SNAP and
    // the EEP header as the units build them, a checksum that recomputes;
    // Health frames from A carry hello time 1 and a sequence that counts;
    // the cut brings Link-Down from B and Ring-Down-Flush-FDB from A.
    {
        int status = -1;
        capture->Wait(20s, &status);
        capture.reset();
        const std::vector<std::string> frames = FramesIn(pcap);
        ASSERT_FALSE(frames.empty());
        std::vector<uint32_t> types(9, 0);
        uint32_t lastSequence = 0;
        bool sequenceCounts = true;
        for (const std::string &f : frames) {
            ASSERT_EQ(f.size(), 2u * 110) << f;
            EXPECT_EQ(Word(f, 12), 0x8100u);
            EXPECT_EQ(Word(f, 14), 0xE000u | CONTROL_VID) << f;
            EXPECT_EQ(Word(f, 16), 0x005Cu);
            EXPECT_EQ(f.substr(36, 16), "aaaa0300e02b00bb") << f;
            EXPECT_EQ(Word(f, 28), 0x0054u);
            EXPECT_EQ(Word(f, 30), Checksum(f)) << f;
            EXPECT_EQ(Word(f, 42), 0x990Bu);
            EXPECT_EQ(Word(f, 48), CONTROL_VID);
            const uint32_t type = Byte(f, 47);
            ASSERT_TRUE(type >= 5 && type <= 8) << f;
            ++types[type];
            if (type == 5) {
                EXPECT_EQ(Word(f, 60), 1u) << f;
                EXPECT_EQ(Word(f, 62), 1u) << f;
                const uint32_t sequence = Word(f, 66);
                sequenceCounts = sequenceCounts && (lastSequence == 0 || sequence > lastSequence);
                lastSequence = sequence;
            }
        }
        EXPECT_TRUE(sequenceCounts);
        EXPECT_GT(types[5], 0u);
        EXPECT_GT(types[7], 0u);
        EXPECT_GT(types[8], 0u);
        std::printf("ring frames on A1-B2: %u Health, %u Ring-Up, %u Ring-Down, %u Link-Down\n", types[5], types[6],
                    types[7], types[8]);
        health = FirstFrom(frames, MacHex(Field(Console(B, "show zolt=r1"), " Master Node")));
    }
    ASSERT_FALSE(health.empty()) << "no Health frame of A";

    // Frames into B's port 2, one at a time, each against B's checks: the
    // refused ones counted invalid and named on the debug output.
    {
        ASSERT_TRUE(Ok(B, "enable zolt=r1 debug=info"));
        struct caseT {
            const char *what;
            std::string frame;
            bool counted;
            const char *line;  // the debug text of the refusal
        };
        auto with = [&](size_t offset, const std::string &bytes) {
            std::string f = health;
            f.replace(2 * offset, bytes.size(), bytes);
            return f;
        };
        const std::string vid10 = with(14, "e00a").replace(2 * 48, 4, "000a");
        const std::vector<caseT> cases = {
            {"as sent", health, false, nullptr},
            {"4 bytes short", health.substr(0, 2 * 106), true, "with incorrect size: 110"},
            {"group source", with(6, "03"), true, "with non-unicast SA MAC value"},
            {"802.3 length 91", with(16, "005b"), true, "Invalid frame (port 2) length: 91"},
            {"EEP reserved", with(27, "01"), true, "with errors in EEP header"},
            {"EEP sender", with(36, "02999999"), true, "with MAC errors in EEP header"},
            {"ring up failed, other sender", with(36, "02999999").replace(2 * 47, 2, "06").replace(2 * 64, 2, "02"),
             false, nullptr},
            {"type 9", with(47, "09"), true, "zolttype 9"},
            {"state 6", with(64, "06"), true, "zoltstate 6"},
            {"control VLAN 101", with(48, "0065"), true, "does not match the ctrl vid 101"},
            {"NULL TLV", with(106, "98"), true, "with errors in EEP NULL TLV header"},
            {"VID 10", vid10, false, nullptr},
            {"version 2", with(46, "02"), false, nullptr},
        };
        for (const caseT &c : cases) {
            const size_t printed = c.line != nullptr ? SystemOutputCount(&ring_g->set.units[B]->launcher, c.line) : 0;
            const uint32_t before = Invalid(B);
            ASSERT_TRUE(Inject(c.frame)) << c.what;
            if (c.counted) {
                // The debug line first: a SHOW while it prints would have it
                // in the middle of the counters.
                EXPECT_TRUE(SystemOutputWait(&ring_g->set.units[B]->launcher, c.line, 5s, printed + 1)) << c.what;
                EXPECT_EQ(Invalid(B), before + 1) << c.what;
            } else {
                // A frame B takes as it should leaves nothing to wait
                // for: the count must stay as it was for 300 ms, past the
                // frame's way through B.
                std::this_thread::sleep_for(300ms);
                EXPECT_EQ(Invalid(B), before) << c.what;
            }
        }
        EXPECT_EQ(State(B), "Links-Up");
        EXPECT_EQ(State(A), "Complete");

        // The PKT dump of a received 114-byte frame: 68 bytes in 17 groups of four.
        ASSERT_TRUE(Ok(B, "disable zolt=r1 debug=info"));
        const size_t dumps = SystemOutputCount(&ring_g->set.units[B]->launcher, "ZOLT Port2 Rx: ");
        ASSERT_TRUE(Ok(B, "enable zolt=r1 debug=pkt"));
        EXPECT_TRUE(SystemOutputWait(&ring_g->set.units[B]->launcher, "ZOLT Port2 Rx: ", 5s, dumps + 1));
        ASSERT_TRUE(Ok(B, "disable zolt=r1 debug=all"));
        const std::vector<std::string> lines =
            FrontHostsLinesWith(SystemOutputGet(&ring_g->set.units[B]->launcher), "ZOLT Port2 Rx: ");
        ASSERT_GT(lines.size(), dumps);
        // The dump ends without a line end: what follows it is other output.
        const std::string dumped = lines[dumps].substr(lines[dumps].find("Rx: ") + 4);
        EXPECT_TRUE(std::regex_search(dumped, std::regex("^( [0-9a-f]{8}){17}"))) << dumped;
        EXPECT_TRUE(dumped.size() == 17 * 9 || dumped[17 * 9] != ' ') << dumped;
    }

    // A silent break of A1-B2: no link event, so A fails only once its
    // failover time has passed without a Health frame; the hosts reach
    // each other through C; when the wire passes frames again the ring
    // completes.
    {
        const auto dropped = std::chrono::steady_clock::now();
        ASSERT_TRUE(Relay(false));
        ASSERT_TRUE(StateBecomes(A, "Failed"));
        const auto after = std::chrono::steady_clock::now() - dropped;
        // The failover timer may have started one hello before the drop, and
        // its 100 ms ticks end it within one tick.
        EXPECT_GE(after, 300ms);
        EXPECT_TRUE(WaitFor([]() { return Ping(A, B, 1); }, STATE_LIMIT));
        EXPECT_EQ(State(B), "Links-Up");
        ASSERT_TRUE(Relay(true));
        EXPECT_TRUE(StateBecomes(A, "Complete"));
        BroadcastBounded();
    }

    // The ring flap time keeps a Failed master Failed after the Health
    // frames come round again.
    {
        ASSERT_TRUE(Ok(A, "set zolt=r1 ringflaptime=5"));
        const auto dropped = std::chrono::steady_clock::now();
        ASSERT_TRUE(Relay(false));
        ASSERT_TRUE(StateBecomes(A, "Failed"));
        ASSERT_TRUE(Relay(true));
        // The time is what is checked: a second with Health frames back, A still Failed.
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(State(A), "Failed");
        EXPECT_TRUE(StateBecomes(A, "Complete", 10s));
        // Failed came no earlier than the drop, Complete no earlier than
        // the ring flap time after that.
        EXPECT_GE(std::chrono::steady_clock::now() - dropped, 5s);
        ASSERT_TRUE(Ok(A, "set zolt=r1 ringflaptime=0"));
        BroadcastBounded();
    }

    // The master's notifications: one per state change (enable, complete,
    // and three failures each followed by a completion), the nine variables
    // in order; a GET gives the last values, a SET is refused.
    {
        ASSERT_TRUE(NotificationsReach(8)) << Notifications().size();
        const std::vector<std::string> lines = Notifications();
        EXPECT_EQ(lines.size(), 8u);
        const std::vector<std::pair<uint32_t, uint32_t>> changes = {{1, 1}, {1, 2}, {2, 3}, {3, 2},
                                                                    {2, 3}, {3, 2}, {2, 3}, {3, 2}};
        for (size_t k = 0; k < lines.size() && k < changes.size(); ++k) {
            const std::vector<std::string> v = Variables(lines[k]);
            EXPECT_EQ(v[0], "INTEGER: 1") << lines[k];
            EXPECT_EQ(v[1], "STRING: \"r1\"") << lines[k];
            EXPECT_EQ(v[2], "INTEGER: " + std::to_string(changes[k].first)) << lines[k];
            EXPECT_EQ(v[3], "INTEGER: " + std::to_string(changes[k].second)) << lines[k];
            EXPECT_EQ(v[4], "INTEGER: 100") << lines[k];
            EXPECT_TRUE(FrontHostsHas(v[5], "INTEGER: ")) << lines[k];
            EXPECT_TRUE(FrontHostsHas(v[7], "INTEGER: ")) << lines[k];
        }
        // In the last one the ring is complete again: the primary port
        // forwards, the secondary is blocked.
        const std::vector<std::string> last = Variables(lines.back());
        EXPECT_EQ(last[6], "INTEGER: 2");
        EXPECT_EQ(last[8], "INTEGER: 1");
        std::vector<std::string> oids;
        for (uint32_t n = 1; n <= 9; ++n)
            oids.push_back(std::string(TRAP_BRANCH).substr(1) + "." + std::to_string(n) + ".0");
        const std::string got = Snmp("snmpget", oids);
        for (uint32_t n = 0; n < 9; ++n)
            EXPECT_TRUE(FrontHostsHas(got, std::string(TRAP_BRANCH) + "." + std::to_string(n + 1) + ".0 = " + last[n]))
                << got;
        const std::string set = Snmp("snmpset", {oids[4], "i", "200"});
        EXPECT_TRUE(FrontHostsHas(set, "notWritable")) << set;

        ASSERT_TRUE(Ok(A, "set zolt=r1 trap=disabled"));
        ASSERT_TRUE(Relay(false));
        EXPECT_TRUE(StateBecomes(A, "Failed"));
        ASSERT_TRUE(Relay(true));
        EXPECT_TRUE(StateBecomes(A, "Complete"));
        // Nothing is to come: two seconds without a notification is the check.
        std::this_thread::sleep_for(2s);
        EXPECT_EQ(Notifications().size(), 8u);
    }

    // A cut of A's primary wire: B's Link-Down leaves by B1 and crosses C
    // to A's secondary port, and A fails on that frame, before its failover
    // time would have failed it: A logs the frame before the failure. The
    // failover time is long for this check: the host passes on carrier
    // changes at most once a second for the whole machine, so under load
    // B may hear of its link's loss up to a second late.
    {
        ASSERT_TRUE(Ok(A, "set zolt=r1 failovertime=5"));
        ASSERT_TRUE(CableAB(false));
        EXPECT_TRUE(StateBecomes(B, "Links-Down"));
        EXPECT_TRUE(StateBecomes(A, "Failed"));
        const std::string log = Console(A, "show log");
        const size_t frame = log.rfind("ZOLT r1: link down msg from");
        const size_t failed = log.rfind("ZOLT r1: ring failed");
        ASSERT_NE(frame, std::string::npos) << log;
        EXPECT_LT(frame, failed) << log;
        ASSERT_TRUE(CableAB(true));
        EXPECT_TRUE(StateBecomes(A, "Complete"));
        EXPECT_TRUE(StateBecomes(B, "Links-Up"));
        EXPECT_TRUE(Ok(A, "set zolt=r1 failovertime=500ms"));
    }
}

}  // namespace
