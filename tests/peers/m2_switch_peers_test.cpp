// Switching between real hosts in a booted board-255 unit: hosts h1 to h6
// (198.18.1.10 to .60/24) on front ports 1 to 6, each port's device
// port found through the switch layer's board table. The link poll reads the
// ports' links from the start, before any frame; the hosts reach each other
// through the chips, which learn the stations, age them out, flood to an
// unknown station, flush a station whose link went, count the frames of a
// port and stop a disabled port's traffic; a trunk on ports 5 and 6 spreads
// flows over its members, mirroring copies a port's traffic to the mirror
// port and a discarding filter drops a station's frames; spanning-tree frames reach the
// CPU and no other host, the CPU's own frames reach each host's port once,
// and with switch debugging on a link going down is announced on the
// console. One unit for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BOOT_LIMIT = frontHostsUnitT::BOOT_LIMIT;
constexpr uint32_t HOSTS = 6;
// The hosts the CPU's replies are checked on.
constexpr uint32_t PINGED = 3;
constexpr char PYTHON[] = "/usr/bin/python3";
constexpr char LINK_UP[] = "   Link State .................... Up";
constexpr char LINK_DOWN[] = "   Link State .................... Down";

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t countOf(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The line of text that holds part ("" when none).
std::string lineWith(const std::string &text, const std::string &part)
{
    const size_t at = text.find(part);
    if (at == std::string::npos)
        return "";
    const size_t start = text.rfind('\n', at);
    const size_t end = text.find('\r', at);
    return text.substr(start == std::string::npos ? 0 : start + 1, end == std::string::npos ? end : end - start - 1);
}

std::string hostAddress(uint32_t h) { return "198.18.1." + std::to_string((h + 1) * 10); }

frontHostsUnitT *unit_f = nullptr;

// What the ports showed right after start-up, before any frame: read once
// the unit has booted, whichever check runs first.
struct startUpT {
    std::string port1;
    std::string port7;
    int64_t received1 = -1;  // port 1's received packets
};

startUpT *startUp_f = nullptr;

class M2SwitchPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        startUp_f = new startUpT;
        frontHostsSetupT setup;
        setup.hosts = HOSTS;
        setup.addressed = HOSTS;
        setup.address = hostAddress;
        setup.settings = "set asyn page=off";
        FrontHostsUnitStart(*unit_f, "m", setup);
        if (unit_f->booted) {
            startUp_f->port1 = Show("show switch port=1");
            startUp_f->port7 = Show("show switch port=7");
            startUp_f->received1 = PortReceived(1);
        }
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
        delete startUp_f;
        startUp_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        ASSERT_TRUE(unit_f->booted) << SystemOutputGet(&unit_f->launcher);
    }

    static std::string Show(const std::string &line) { return SystemPagedCommand(&unit_f->launcher, line); }

    // Repeats a command (bounded) until its output holds part, or with
    // present false no longer holds it; the last output.
    static std::string WaitFor(const std::string &line, const std::string &part, bool present,
                               std::chrono::milliseconds limit)
    {
        std::string text;
        TestWaitUntil(
            [&] {
                text = Show(line);
                return has(text, part) == present;
            },
            limit, 200ms);
        return text;
    }

    static boardctlRunT Switch(const std::vector<std::string> &words)
    {
        std::vector<std::string> all = {"--board", unit_f->board, "switch"};
        all.insert(all.end(), words.begin(), words.end());
        return Boardctl(all);
    }

    static const TestNetns &Host(uint32_t h) { return *unit_f->hosts[h]; }

    // h1 and h2 ping each other, knowing nothing of each other before: the
    // pings cross, both stations are learnt on their ports in VLAN 1 and h3
    // hears the broadcast ARP and none of the pings. What h3 heard.
    static std::string SwitchingHolds()
    {
        for (uint32_t h = 0; h < HOSTS; ++h)
            EXPECT_TRUE(Host(h).Run({"ip", "neigh", "flush", "dev", "eth0"}));
        const std::string heard = HeardWhile({2}, {}, [] {
            std::string out;
            EXPECT_TRUE(Host(0).Run({"ping", "-c", "5", "-i", "0.2", "-W", "2", hostAddress(1)}, &out, 15s)) << out;
            EXPECT_TRUE(Host(1).Run({"ping", "-c", "5", "-i", "0.2", "-W", "2", hostAddress(0)}, &out, 15s)) << out;
        })[0];
        EXPECT_TRUE(has(heard, unit_f->macs[0] + " > ff:ff:ff:ff:ff:ff")) << heard;
        EXPECT_TRUE(has(heard, "Request who-has " + hostAddress(1))) << heard;
        EXPECT_FALSE(has(heard, "ICMP")) << heard;
        const std::string fdb = WaitFor("show switch fdb", FdbMac(1), true, 5s);
        for (uint32_t h = 0; h < 2; ++h)
            EXPECT_TRUE(FdbRow(fdb, h, h + 1)) << fdb;
        return heard;
    }

    // What tcpdump (with the filter words) heard on each of the hosts while
    // the traffic ran.
    static std::vector<std::string> HeardWhile(const std::vector<uint32_t> &hosts,
                                               const std::vector<std::string> &filter,
                                               const std::function<void()> &traffic)
    {
        std::vector<std::string> argv = {"tcpdump", "-e", "-n", "-l", "-i", "eth0"};
        argv.insert(argv.end(), filter.begin(), filter.end());
        std::vector<std::unique_ptr<TestProcess>> listeners;
        for (uint32_t h : hosts) {
            listeners.push_back(std::make_unique<TestProcess>(argv, &Host(h)));
            EXPECT_TRUE(listeners.back()->WaitForOutput("listening on eth0", 5s));
        }
        traffic();
        // What may still come is counted too, and absence is checked: the
        // captures run on for 300 ms after the traffic.
        std::this_thread::sleep_for(300ms);
        std::vector<std::string> heard(hosts.size());
        for (size_t i = 0; i < hosts.size(); ++i) {
            int status = 0;
            listeners[i]->Wait(0ms, &status, &heard[i]);
        }
        return heard;
    }

    // Whether a host's end shows the carrier state within a bounded wait.
    static bool Carrier(uint32_t h, bool up)
    {
        return TestWaitUntil(
            [&] {
                std::string out;
                Host(h).Run({"cat", "/sys/class/net/eth0/carrier"}, &out);
                return (out.rfind("1", 0) == 0) == up;
            },
            5s, 100ms);
    }

    // The number after the first "  label" at or after `from` in text; -1
    // when there is none.
    static int64_t NumberAfter(const std::string &text, const std::string &label, size_t from = 0)
    {
        size_t at = text.find(label, from);
        if (at == std::string::npos)
            return -1;
        at = text.find_first_not_of(' ', at + label.size());
        const size_t end = at == std::string::npos ? at : text.find_first_not_of("0123456789", at);
        if (end == at || end == std::string::npos || (text[end] != ' ' && text[end] != '\r'))
            return -1;
        return std::stoll(text.substr(at, end - at));
    }
    // The CPU's received packets of instance 0 (SHOW SWITCH COUNTER).
    static int64_t CpuReceived()
    {
        const std::string text = Show("show switch counter");
        return NumberAfter(text, "  Packets", text.find("Switch instance:        0"));
    }
    // The lines of a file on flash as SHOW FILE numbers them, without their numbers.
    static std::vector<std::string> FileLines(const std::string &name)
    {
        const std::string shown = Show("show file=flash:" + name);
        std::vector<std::string> lines;
        for (size_t at = shown.find("\r\n1:"); at != std::string::npos;) {
            const size_t colon = shown.find(':', at);
            const size_t end = shown.find("\r\n", colon);
            if (end == std::string::npos)
                break;
            lines.push_back(shown.substr(colon + 1, end - colon - 1));
            at = shown.compare(end + 2, std::to_string(lines.size() + 1).size() + 1,
                               std::to_string(lines.size() + 1) + ":") == 0
                     ? end
                     : std::string::npos;
        }
        return lines;
    }
    // The free buffers of the pool (SHOW BUFFER).
    static int64_t FreeBuffers()
    {
        const std::string text = Show("show buffer");
        const size_t at = text.find("  Free buffers ");
        return at == std::string::npos ? -1 : NumberAfter(text, ".", text.find_last_of('.', text.find(" (", at)));
    }
    // Instance 0's receive interrupts (SHOW SWITCH COUNTER=INTR).
    static int64_t RxInterrupts()
    {
        const std::string text = Show("show switch counter=intr");
        const size_t at = text.find("      Rx packet ", text.find("Switch instance:        0"));
        return at == std::string::npos ? -1 : NumberAfter(text, ".", text.find_last_of('.', text.find('\r', at)));
    }
    // The packets a front port received (SHOW SWITCH PORT COUNTER).
    static int64_t PortReceived(uint32_t front)
    {
        const std::string text = Show("show switch port=" + std::to_string(front) + " counter");
        return NumberAfter(text, "  Pkts", text.find(" General Counters:"));
    }
    // Whether SHOW SWITCH FDB has host h's station, dynamic, on the front port in VLAN 1.
    static ::testing::AssertionResult FdbRow(const std::string &fdb, uint32_t h, uint32_t front)
    {
        const std::string row = lineWith(fdb, FdbMac(h));
        if (row.rfind("  1    " + FdbMac(h) + "  " + std::to_string(front) + " ", 0) == 0 && has(row, "dynamic"))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "host " << h + 1 << " not on port " << front << ": " << row;
    }
    // A host's MAC as SHOW SWITCH FDB prints it.
    static std::string FdbMac(uint32_t h)
    {
        std::string mac = unit_f->macs[h];
        std::replace(mac.begin(), mac.end(), ':', '-');
        return mac;
    }
};

// Right after start-up and before any frame, the ports show the links the
// kit reads; a host's link going and coming back is seen by the poll.
TEST_F(M2SwitchPeersTest, ThePortsShowTheirLinksFromStartUp)
{
    // The first display, with nothing sent: the link was read at start-up.
    EXPECT_TRUE(has(startUp_f->port1, LINK_UP)) << startUp_f->port1;
    EXPECT_TRUE(has(startUp_f->port7, LINK_DOWN)) << startUp_f->port7;
    EXPECT_EQ(startUp_f->received1, 0);

    std::string text;
    ASSERT_TRUE(Host(0).Run({"ip", "link", "set", "eth0", "down"}));
    text = WaitFor("show switch port=1", LINK_DOWN, true, 5s);
    EXPECT_TRUE(has(text, LINK_DOWN)) << text;
    ASSERT_TRUE(Host(0).Run({"ip", "link", "set", "eth0", "up"}));
    text = WaitFor("show switch port=1", LINK_UP, true, 5s);
    EXPECT_TRUE(has(text, LINK_UP)) << text;
}

// h1 and h2 ping each other through the chips: both stations are learnt on
// their ports, h3 hears only the broadcast ARP, and the CPU only the
// broadcasts.
TEST_F(M2SwitchPeersTest, HostsPingEachOtherAndTheChipsLearnThemWithoutFlooding)
{
    const int64_t cpuBefore = CpuReceived();
    const int64_t interruptsBefore = RxInterrupts();
    const std::string heard = SwitchingHolds();
    // The chips' table and the software's view of it are one table (the
    // command's keyword is its FDB parameter).
    const std::string hw = Show("show switch fdb=hw");
    EXPECT_TRUE(FdbRow(hw, 0, 1)) << hw;
    EXPECT_EQ(hw.substr(hw.find("\r\n")), Show("show switch fdb=sw").substr(hw.find("\r\n")));
    // Broadcasts reach the CPU through its receive interrupt.
    EXPECT_GT(RxInterrupts(), interruptsBefore);
    // The CPU's receive count grew by the broadcasts h3 heard, not by the pings.
    const int64_t cpuAfter = CpuReceived();
    if (cpuBefore < 0 || cpuAfter < 0)
        GTEST_SKIP() << "SHOW SWITCH COUNTER prints no receive count:\n" << Show("show switch counter");
    EXPECT_EQ(cpuAfter - cpuBefore, static_cast<int64_t>(countOf(heard, " > ff:ff:ff:ff:ff:ff"))) << heard;
}

// With a 10 s ageing time and no traffic both stations go; the next ping
// floods to h3 and both are learnt again.
TEST_F(M2SwitchPeersTest, SilentStationsAgeOutAndTheNextPingFloodsAndRelearns)
{
    // The hosts keep each other's addresses: no ARP breaks the silence.
    for (uint32_t h = 0; h < 2; ++h)
        ASSERT_TRUE(Host(h).Run({"ip", "neigh", "replace", hostAddress(1 - h), "lladdr", unit_f->macs[1 - h], "dev",
                                 "eth0", "nud", "permanent"}));
    std::string out;
    ASSERT_TRUE(Host(0).Run({"ping", "-c", "1", "-W", "2", hostAddress(1)}, &out, 5s)) << out;
    std::string text = Show("set switch ageingtimer=10");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    const auto silence = std::chrono::steady_clock::now();
    text = WaitFor("show switch fdb", FdbMac(0), false, 25s);
    const auto left = 25s - std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - silence);
    text = WaitFor("show switch fdb", FdbMac(1), false, std::max(left, std::chrono::milliseconds(0)));
    EXPECT_FALSE(has(text, FdbMac(0))) << text;
    EXPECT_FALSE(has(text, FdbMac(1))) << text;

    const std::string heard = HeardWhile({2}, {"icmp"}, [&out] {
        EXPECT_TRUE(Host(0).Run({"ping", "-c", "1", "-W", "2", hostAddress(1)}, &out, 5s)) << out;
    })[0];
    EXPECT_TRUE(has(heard, hostAddress(0) + " > " + hostAddress(1) + ": ICMP echo request")) << heard;
    EXPECT_FALSE(has(heard, "echo reply")) << heard;
    text = Show("show switch fdb");
    for (uint32_t h = 0; h < 2; ++h)
        EXPECT_TRUE(FdbRow(text, h, h + 1)) << text;
    text = Show("set switch ageingtimer=300");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    for (uint32_t h = 0; h < 2; ++h)
        EXPECT_TRUE(Host(h).Run({"ip", "neigh", "del", hostAddress(1 - h), "dev", "eth0"}));
}

// h2's link goes: port 2 shows it, h2's station is flushed at once, h1's stays.
TEST_F(M2SwitchPeersTest, ALinkGoingDownFlushesItsStationsOnly)
{
    std::string out;
    ASSERT_TRUE(Host(0).Run({"ping", "-c", "1", "-W", "2", hostAddress(1)}, &out, 5s)) << out;
    std::string text = WaitFor("show switch fdb", FdbMac(1), true, 5s);
    ASSERT_TRUE(FdbRow(text, 1, 2)) << text;
    ASSERT_TRUE(Host(1).Run({"ip", "link", "set", "eth0", "down"}));
    text = WaitFor("show switch port=2", LINK_DOWN, true, 5s);
    EXPECT_TRUE(has(text, LINK_DOWN)) << text;
    text = Show("show switch fdb");
    EXPECT_FALSE(has(text, FdbMac(1))) << text;
    EXPECT_TRUE(FdbRow(text, 0, 1)) << text;
    ASSERT_TRUE(Host(1).Run({"ip", "link", "set", "eth0", "up"}));
    text = WaitFor("show switch port=2", LINK_UP, true, 5s);
    EXPECT_TRUE(has(text, LINK_UP)) << text;
}

// Frames from h1 to a station not yet seen reach every other host (h2 to
// h6); once the station has sent from h3's port they reach h3 only. Port 1 counted
// every frame h1 sent.
TEST_F(M2SwitchPeersTest, AnUnknownStationIsFloodedUntilItIsLearnt)
{
    if (!Host(0).Run({PYTHON, "-c", "import scapy.all"}))
        GTEST_SKIP() << "needs scapy (python3-scapy)";
    constexpr char STATION[] = "02:00:5e:10:00:99";
    constexpr uint32_t FRAMES = 10;
    const auto send = [](uint32_t h, const std::string &source, const std::string &destination, uint32_t count) {
        const std::string script = "from scapy.all import Ether, IP, UDP, sendp\n"
                                   "sendp(Ether(src='" + source + "', dst='" + destination +
                                   "')/IP(src='" + hostAddress(h) + "', dst='198.18.1.99')/UDP(sport=9, dport=9)/"
                                   "b'm2sw', iface='eth0', count=" + std::to_string(count) +
                                   ", inter=0.01, verbose=False)\n";
        std::string out;
        EXPECT_TRUE(Host(h).Run({PYTHON, "-c", script}, &out, 20s)) << out;
    };
    // The frames h1 sends to the station that h2 to h6 hear.
    const auto heardFromH1 = [&] {
        const std::vector<std::string> heard =
            HeardWhile({1, 2, 3, 4, 5}, {"ether", "dst", STATION}, [&] { send(0, unit_f->macs[0], STATION, FRAMES); });
        std::vector<size_t> counts;
        for (const std::string &one : heard)
            counts.push_back(countOf(one, std::string("> ") + STATION));
        return counts;
    };

    const int64_t before = PortReceived(1);
    EXPECT_EQ(heardFromH1(), (std::vector<size_t>{FRAMES, FRAMES, FRAMES, FRAMES, FRAMES}));
    // The counters are copied from the chips every few seconds.
    int64_t received = 0;
    TestWaitUntil(
        [&] {
            received = PortReceived(1) - before;
            return received >= FRAMES;
        },
        6s, 500ms);
    EXPECT_EQ(received, FRAMES) << Show("show switch port=1 counter");

    send(2, STATION, unit_f->macs[0], 1);
    std::string fdb = WaitFor("show switch fdb", "02-00-5e-10-00-99", true, 5s);
    EXPECT_TRUE(has(lineWith(fdb, "02-00-5e-10-00-99"), "02-00-5e-10-00-99  3 ")) << fdb;
    EXPECT_EQ(heardFromH1(), (std::vector<size_t>{0, FRAMES, 0, 0, 0}));
}

// A port disabled with LINK=DISABLE passes nothing and takes its link down:
// h3's end loses its carrier; enabled again, both come back.
TEST_F(M2SwitchPeersTest, ADisabledPortDropsItsLinkAndComesBackWhenEnabled)
{
    std::string text = Show("disable switch port=3 link=disable");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    EXPECT_TRUE(Carrier(2, false)) << "h3 still has a carrier";
    text = WaitFor("show switch port=3", LINK_DOWN, true, 5s);
    EXPECT_TRUE(has(text, LINK_DOWN)) << text;
    std::string out;
    EXPECT_FALSE(Host(0).Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", hostAddress(2)}, &out, 10s)) << out;

    text = Show("enable switch port=3");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    EXPECT_TRUE(Carrier(2, true)) << "h3 has no carrier";
    text = WaitFor("show switch port=3", LINK_UP, true, 5s);
    EXPECT_TRUE(has(text, LINK_UP)) << text;
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "2", "-i", "0.2", "-W", "2", hostAddress(2)}, &out, 15s)) << out;
}

// A burst of broadcasts from h1 reaches h2 and h3 whole and the CPU's
// share of it leaves no buffer behind.
TEST_F(M2SwitchPeersTest, ABurstOfBroadcastsReachesEveryHostAndLeavesNoBufferTaken)
{
    if (!Host(0).Run({PYTHON, "-c", "import scapy.all"}))
        GTEST_SKIP() << "needs scapy (python3-scapy)";
    constexpr uint32_t FRAMES = 300;
    const int64_t freeBefore = FreeBuffers();
    const std::string script = "from scapy.all import Ether, IP, UDP, sendp\n"
                               "sendp(Ether(src='" + unit_f->macs[0] + "', dst='ff:ff:ff:ff:ff:ff')/IP(src='" +
                               hostAddress(0) + "', dst='198.18.1.255')/UDP(sport=9, dport=9)/b'burst', "
                               "iface='eth0', count=" + std::to_string(FRAMES) + ", inter=0.001, verbose=False)\n";
    const std::vector<std::string> heard = HeardWhile({1, 2}, {"udp", "port", "9"}, [&] {
        std::string out;
        EXPECT_TRUE(Host(0).Run({PYTHON, "-c", script}, &out, 30s)) << out;
    });
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(countOf(heard[i], "> ff:ff:ff:ff:ff:ff"), FRAMES) << "h" << i + 2;
    int64_t freeAfter = -1;
    TestWaitUntil(
        [&] {
            freeAfter = FreeBuffers();
            return freeAfter >= freeBefore;
        },
        5s, 200ms);
    EXPECT_GE(freeAfter, freeBefore) << Show("show buffer");
}

// Runs a scapy script on host h that sends `frames` (a Python expression
// of a frame list) from its eth0.
bool SendFrames(uint32_t h, const std::string &frames)
{
    const std::string script = "from scapy.all import Ether, IP, UDP, sendp\n"
                               "sendp(" + frames + ", iface='eth0', inter=0.002, verbose=False)\n";
    std::string out;
    const bool sent = unit_f->hosts[h]->Run({PYTHON, "-c", script}, &out, 30s);
    EXPECT_TRUE(sent) << out;
    return sent;
}

// A UDP frame from host h as a Python expression.
std::string Frame(uint32_t h, const std::string &source, const std::string &destination)
{
    return "Ether(src='" + source + "', dst='" + destination + "')/IP(src='" + hostAddress(h) +
           "', dst='198.18.1.99')/UDP(sport=9, dport=9)/b'm2sw'";
}

// The source MACs of the frames a capture printed ("SRC > DST" after the time).
std::multiset<std::string> SourcesHeard(const std::string &heard)
{
    std::multiset<std::string> sources;
    std::istringstream lines(heard);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string time, source, arrow;
        if (words >> time >> source >> arrow && arrow == ">")
            sources.insert(source);
    }
    return sources;
}

// Trunk t1 of ports 5 and 6 (h5 and h6): SHOW SWITCH TRUNK names it and its
// ports; flows from 64 source MACs to a station behind the trunk use both
// members, each flow one; a broadcast leaves the trunk once; what comes in
// on one member never goes out on the other; with member 5 down every flow
// goes through member 6.
TEST_F(M2SwitchPeersTest, ATrunkSpreadsFlowsOverItsMembersAndKeepsToOneWhenTheOtherGoes)
{
    if (!Host(0).Run({PYTHON, "-c", "import scapy.all"}))
        GTEST_SKIP() << "needs scapy (python3-scapy)";
    std::string text = Show("create switch trunk=t1 port=5-6");
    ASSERT_TRUE(has(text, "Operation successful")) << text;
    struct trunkOffT {
        ~trunkOffT()
        {
            unit_f->hosts[4]->Run({"ip", "link", "set", "eth0", "up"});
            SystemPagedCommand(&unit_f->launcher, "delete switch trunk=t1 port=all");
            SystemPagedCommand(&unit_f->launcher, "destroy switch trunk=t1");
        }
    } trunkOff;
    text = Show("show switch trunk");
    EXPECT_TRUE(has(text, " Trunk group name " + std::string(22, '.') + " t1\r\n")) << text;
    EXPECT_TRUE(has(text, "   Ports " + std::string(31, '.') + " 5-6\r\n")) << text;

    constexpr char STATION[] = "02:00:5e:20:00:99";
    constexpr uint32_t FLOWS = 64;
    ASSERT_TRUE(SendFrames(4, "[" + Frame(4, STATION, unit_f->macs[0]) + "]"));
    WaitFor("show switch fdb", "02-00-5e-20-00-99", true, 5s);
    const std::string flows = "[" + Frame(0, "02:00:5e:21:00:%02x' % i + '", STATION) +
                              " for i in range(" + std::to_string(FLOWS) + ")] * 2";
    std::vector<std::string> heard =
        HeardWhile({4, 5}, {"ether", "dst", STATION}, [&] { SendFrames(0, flows); });
    const std::multiset<std::string> five = SourcesHeard(heard[0]);
    const std::multiset<std::string> six = SourcesHeard(heard[1]);
    EXPECT_EQ(five.size() + six.size(), 2 * FLOWS) << heard[0] << heard[1];
    EXPECT_FALSE(five.empty()) << heard[1];
    EXPECT_FALSE(six.empty()) << heard[0];
    for (const std::string &source : five)
        EXPECT_EQ(six.count(source), 0u) << source << " on both members";

    // A broadcast from h1 leaves the trunk once.
    constexpr uint32_t BROADCASTS = 5;
    heard = HeardWhile({4, 5}, {"ether", "src", unit_f->macs[0], "and", "ether", "broadcast"}, [&] {
        SendFrames(0, "[" + Frame(0, unit_f->macs[0], "ff:ff:ff:ff:ff:ff") + "] * " + std::to_string(BROADCASTS));
    });
    EXPECT_EQ(SourcesHeard(heard[0]).size() + SourcesHeard(heard[1]).size(), BROADCASTS) << heard[0] << heard[1];
    // What h5 sends into the trunk reaches h1 and never h6.
    heard = HeardWhile({0, 5}, {"ether", "src", unit_f->macs[4]}, [&] {
        SendFrames(4, "[" + Frame(4, unit_f->macs[4], "ff:ff:ff:ff:ff:ff") + "] * " + std::to_string(BROADCASTS));
    });
    EXPECT_EQ(SourcesHeard(heard[0]).size(), BROADCASTS) << heard[0];
    EXPECT_EQ(SourcesHeard(heard[1]).size(), 0u) << heard[1];

    ASSERT_TRUE(Host(4).Run({"ip", "link", "set", "eth0", "down"}));
    text = WaitFor("show switch port=5", LINK_DOWN, true, 5s);
    EXPECT_TRUE(has(text, LINK_DOWN)) << text;
    heard = HeardWhile({5}, {"ether", "dst", STATION}, [&] { SendFrames(0, flows); });
    EXPECT_EQ(SourcesHeard(heard[0]).size(), 2 * FLOWS) << heard[0];
}

// Port 1 mirrored both ways to port 4: h4 sees h1's pings to h2 and h2's
// replies. With trunk t1 and the mirror port set, ADD VLAN refuses part of
// a trunk and the mirror port.
TEST_F(M2SwitchPeersTest, TheMirrorPortSeesAPortsTrafficBothWaysAndVlansRefuseIt)
{
    for (const char *line : {"set switch mirror=4", "set switch port=1 mirror=both", "enable switch mirror"}) {
        const std::string text = Show(line);
        EXPECT_TRUE(has(text, "Operation successful")) << line << "\n" << text;
    }
    struct mirrorOffT {
        ~mirrorOffT()
        {
            for (const char *line : {"destroy vlan=10", "delete switch trunk=t1 port=all", "destroy switch trunk=t1",
                                     "set switch port=1 mirror=none", "disable switch mirror", "set switch mirror=none"})
                SystemPagedCommand(&unit_f->launcher, line);
        }
    } mirrorOff;
    std::string out;
    const std::string heard = HeardWhile({3}, {"icmp"}, [&] {
        EXPECT_TRUE(Host(0).Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", hostAddress(1)}, &out, 15s)) << out;
    })[0];
    EXPECT_EQ(countOf(heard, hostAddress(0) + " > " + hostAddress(1) + ": ICMP echo request"), 3u) << heard;
    EXPECT_EQ(countOf(heard, hostAddress(1) + " > " + hostAddress(0) + ": ICMP echo reply"), 3u) << heard;

    EXPECT_TRUE(has(Show("create switch trunk=t1 port=5-6"), "Operation successful"));
    EXPECT_TRUE(has(Show("create vlan=v10 vid=10"), "Operation successful"));
    std::string text = Show("add vlan=10 port=5");
    EXPECT_TRUE(has(text, "Must specify all or none of the ports in trunk group t1")) << text;
    text = Show("add vlan=10 port=4");
    EXPECT_TRUE(has(text, "Port 4 is the mirror port for the switch")) << text;
}

// A discarding filter for a station on port 2: h1's frames to it reach no
// host; without the filter they flood again.
TEST_F(M2SwitchPeersTest, ADiscardingFilterDropsFramesToItsStation)
{
    if (!Host(0).Run({PYTHON, "-c", "import scapy.all"}))
        GTEST_SKIP() << "needs scapy (python3-scapy)";
    constexpr char STATION[] = "02:00:5e:30:00:77";
    constexpr uint32_t FRAMES = 10;
    std::string text = Show("add switch filter dest=02-00-5e-30-00-77 port=2 action=discard");
    ASSERT_TRUE(has(text, "Operation successful")) << text;
    const auto heard = [&] {
        const std::vector<std::string> all = HeardWhile({1, 2, 3, 4, 5}, {"ether", "dst", STATION}, [&] {
            SendFrames(0, "[" + Frame(0, unit_f->macs[0], STATION) + "] * " + std::to_string(FRAMES));
        });
        std::vector<size_t> counts;
        for (const std::string &one : all)
            counts.push_back(SourcesHeard(one).size());
        return counts;
    };
    EXPECT_EQ(heard(), (std::vector<size_t>{0, 0, 0, 0, 0}));
    text = Show("delete switch filter entry=0 port=2");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    EXPECT_EQ(heard(), (std::vector<size_t>{FRAMES, FRAMES, FRAMES, FRAMES, FRAMES}));
}

// The switch settings go into a configuration that the unit boots with:
// after `boardctl reset` they are back without an error (port 5 still down,
// h5 without carrier; the trunk, the filters, the mirror port), switching
// holds as before, and a second CREATE CONFIG writes the same file.
TEST_F(M2SwitchPeersTest, SettingsSurviveAResetThroughTheConfiguration)
{
    systemProcessT *launcher = &unit_f->launcher;
    const char *const settings[] = {
        "set switch ageingtimer=200",
        "disable switch ageingtimer",
        "set switch hwlearndelay=10",
        "set switch thrashlimit=20",
        "set switch port=3 speed=100mfull",
        "disable switch port=5 link=disable",
        "create switch trunk=t1 port=9-10",
        "add switch filter dest=02-00-5e-50-00-01 port=1 action=forward",
        "create classifier=5 macdaddr=02-00-5e-50-00-02 vlan=1",
        "add switch hwfilter=1 classifier=5 action=forward,setl2qos l2qosqueue=3 priority=5",
        "set switch mirror=4",
    };
    // The unit goes back to its defaults, and boots without the
    // configuration, for the checks that come after this one.
    struct settingsBackT {
        ~settingsBackT()
        {
            for (const char *line :
                 {"set config=none", "set switch mirror=none", "delete switch hwfilter=1", "destroy classifier=5",
                  "delete switch filter entry=0 port=1", "delete switch trunk=t1 port=all", "destroy switch trunk=t1",
                  "enable switch port=5", "set switch port=3 speed=autonegotiate", "set switch thrashlimit=10",
                  "set switch hwlearndelay=4", "enable switch ageingtimer", "set switch ageingtimer=300"})
                SystemPagedCommand(&unit_f->launcher, line);
        }
    } settingsBack;
    for (const char *line : settings) {
        const std::string shown = Show(line);
        EXPECT_TRUE(has(shown, "Operation successful")) << line << "\n" << shown;
    }
    std::string text = Show("create config=m2sw.cfg");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    text = Show("set config=m2sw.cfg");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    const std::vector<std::string> written = FileLines("m2sw.cfg");
    for (const char *line : {"set switch ageingtimer=200", "create class=5 vlan=1 macd=02-00-5e-50-00-02 "})
        EXPECT_NE(std::find(written.begin(), written.end(), line), written.end()) << line;

    const size_t logins = SystemOutputCount(launcher, "login: ");
    const size_t prompts = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
    const size_t before = SystemOutputGet(launcher).size();
    ASSERT_EQ(Boardctl({"--board", unit_f->board, "reset"}).reply, "{\"ok\":\"reset\"}\n");
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemOutputWait(launcher, "login: ", BOOT_LIMIT, logins + 1)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", BOOT_LIMIT, 2));
    ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, BOOT_LIMIT, prompts + 1))
        << SystemOutputGet(launcher);
    Show("set asyn page=off");
    EXPECT_EQ(SystemOutputCount(launcher, " Executing configuration script <m2sw.cfg>"), 1u);

    const std::string booted = SystemOutputGet(launcher).substr(before);
    EXPECT_FALSE(has(booted, "Error (")) << booted;
    EXPECT_FALSE(has(booted, "ERR : ")) << booted;
    text = Show("show config dynamic=switch");
    for (const char *line : {"disable switch ageingtimer", "set switch ageingtimer=200", "set switch hwlearndelay=10",
                             "set switch mirror=4", "disable switch port=5 link=disable",
                             "set switch port=3 speed=100mfull", "set swi thrashl=20",
                             "add switch fil ent=0 vlan=1 dest=02-00-5e-50-00-01 po=1 ac=forward",
                             "add switch hwf=1 class=5 ac=for,setl l2qo=3 prio=5", "create switch trunk=t1 port=9-10"})
        EXPECT_TRUE(has(text, std::string("\r\n") + line + "\r\n")) << line << "\n" << text;
    text = Show("show switch hwfilter");
    EXPECT_TRUE(has(text, "Number of Filters ..... 1")) << text;
    EXPECT_TRUE(Carrier(4, false)) << "port 5 came back up:\n" << Show("show config dynamic=switch");
    std::string out;
    EXPECT_FALSE(Host(0).Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", hostAddress(4)}, &out, 10s)) << out;
    EXPECT_TRUE(has(Show("enable switch port=5"), "Operation successful"));
    EXPECT_TRUE(Carrier(4, true));
    SwitchingHolds();
    EXPECT_TRUE(has(Show("disable switch port=5 link=disable"), "Operation successful"));
    text = Show("create config=m2sw2.cfg");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(FileLines("m2sw2.cfg"), written);
}

// Port 3 at autonegotiation, as the checks below need it, whatever ran
// before them.
void PortThreeBack()
{
    std::string text = SystemPagedCommand(&unit_f->launcher, "set switch port=3 speed=autonegotiate");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
}

// Spanning-tree frames from h1 are trapped to the CPU and forwarded to no
// other host: h2 and h3 hear none of them and the CPU's receive interrupt
// counts each once.
TEST_F(M2SwitchPeersTest, BpdusReachTheCpuAndNoOtherHost)
{
    if (!Host(0).Run({PYTHON, "-c", "import scapy.all"}))
        GTEST_SKIP() << "needs scapy (python3-scapy)";
    PortThreeBack();
    ASSERT_TRUE(Carrier(2, true)) << "h3 has no carrier";
    WaitFor("show switch port=3", LINK_UP, true, 5s);
    constexpr int64_t BPDUS = 5;
    constexpr char STP_GROUP[] = "01:80:c2:00:00:00";
    const int64_t cpuBefore = RxInterrupts();
    const std::string script = "from scapy.all import Dot3, LLC, STP, sendp\n"
                               "sendp(Dot3(src='" + unit_f->macs[0] + "', dst='" + STP_GROUP +
                               "')/LLC(dsap=0x42, ssap=0x42, ctrl=3)/STP(), iface='eth0', count=" +
                               std::to_string(BPDUS) + ", inter=0.05, verbose=False)\n";
    const std::vector<std::string> heard =
        HeardWhile({1, 2}, {"ether", "src", unit_f->macs[0], "and", "ether", "dst", STP_GROUP}, [&] {
            std::string out;
            EXPECT_TRUE(Host(0).Run({PYTHON, "-c", script}, &out, 20s)) << out;
        });
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(countOf(heard[i], std::string("> ") + STP_GROUP), 0u) << "h" << i + 2 << ":\n" << heard[i];
    int64_t cpuAfter = -1;
    TestWaitUntil(
        [&] {
            cpuAfter = RxInterrupts();
            return cpuAfter - cpuBefore >= BPDUS;
        },
        5s, 200ms);
    if (cpuBefore < 0 || cpuAfter < 0)
        GTEST_SKIP() << "SHOW SWITCH COUNTER=INTR prints no Rx packet count:\n" << Show("show switch counter=intr");
    EXPECT_EQ(cpuAfter - cpuBefore, BPDUS) << Show("show switch counter=intr");
}

// With switch debugging on, a host's link going down is announced on the
// console once, naming the front port.
TEST_F(M2SwitchPeersTest, ALinkGoingDownIsAnnouncedOnTheSwitchDebugOutput)
{
    systemProcessT *launcher = &unit_f->launcher;
    const std::string text = Show("enable switch debug=extended");
    if (!has(text, "Operation successful"))
        GTEST_SKIP() << "needs ENABLE SWITCH DEBUG: " << text;
    struct debugOffT {
        ~debugOffT() { SystemPagedCommand(&unit_f->launcher, "disable switch debug=extended"); }
    } debugOff;
    constexpr char LINE[] = "swmxPortUpdate: Port:2 Link Down\r\n";
    const size_t before = SystemOutputCount(launcher, LINE);
    ASSERT_TRUE(Host(1).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(SystemOutputWait(launcher, LINE, 5s, before + 1)) << SystemOutputGet(launcher);
    EXPECT_TRUE(has(WaitFor("show switch port=2", LINK_DOWN, true, 5s), LINK_DOWN));
    ASSERT_TRUE(Host(1).Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(has(WaitFor("show switch port=2", LINK_UP, true, 5s), LINK_UP));
    EXPECT_EQ(SystemOutputCount(launcher, LINE), before + 1);
}

// The unit's own frames leave through the CPU's transmit path: with an IP
// interface on vlan1 each host's pings to the unit are answered on that
// host's port, once each, and the other hosts hear none of the replies.
TEST_F(M2SwitchPeersTest, TheCpuTransmitsToEachHostsPortOnce)
{
    PortThreeBack();
    ASSERT_TRUE(Carrier(2, true)) << "h3 has no carrier";
    WaitFor("show switch port=3", LINK_UP, true, 5s);
    std::string text = Show("enable ip");
    text = Show("add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0");
    ASSERT_TRUE(has(text, "successful")) << text;
    struct ipOffT {
        ~ipOffT()
        {
            SystemPagedCommand(&unit_f->launcher, "delete ip interface=vlan1");
            SystemPagedCommand(&unit_f->launcher, "disable ip");
        }
    } ipOff;
    for (uint32_t h = 0; h < PINGED; ++h) {
        const std::vector<uint32_t> others = {(h + 1) % PINGED, (h + 2) % PINGED};
        std::string out;
        const std::vector<std::string> heard = HeardWhile(others, {"icmp"}, [&] {
            EXPECT_TRUE(Host(h).Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.1.1"}, &out, 15s)) << out;
        });
        EXPECT_TRUE(has(out, "3 received")) << "h" << h + 1 << ": " << out;
        EXPECT_FALSE(has(out, "DUP!")) << "h" << h + 1 << ": " << out;
        for (size_t i = 0; i < others.size(); ++i)
            EXPECT_FALSE(has(heard[i], "echo reply")) << "h" << others[i] + 1 << ":\n" << heard[i];
    }
}

}  // namespace
