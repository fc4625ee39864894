// Hosts attached as README.md's "Attaching hosts" says, their side left at
// the kernel's defaults (segmentation and checksum offloads on, IPv6 on):
// h1 (198.18.1.1), h2 (198.18.1.2) and h3 (198.18.1.3) behind veths sw1,
// sw2 and sw3 on front ports 1 and 2 (both on the first chip) and 13 (on
// the second). A Linux host's TCP hands its veth super-frames of several
// segments; they reach the chips as wire-size frames, so TCP crosses the
// unit both ways at a sane rate (iperf3, IPv4 and IPv6), across the
// chips' fabric too without overflowing its queues, and a BGP session from frr in
// h1 to the unit's vlan1 (198.18.1.254) carrying 10,000 prefixes stays
// Established for a minute once all of them are in. One unit for the file,
// as root with iperf3 and frr; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bgp_peers.h"
#include "front_hosts_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char TAG[] = "sh";
constexpr char IPERF3[] = "/usr/bin/iperf3";
constexpr uint32_t HOSTS = 3;
// Host h's front port (0 = port 1): h3's is on the second chip.
constexpr uint32_t FRONT_PORTS[HOSTS] = {0, 1, 12};
constexpr char UNIT_ADDRESS[] = "198.18.1.254";
constexpr uint32_t UNIT_AS = 65001;
constexpr uint32_t FRR_AS = 65010;
constexpr uint32_t ROUTES = 10000;
// The first prefix, 198.18.100.0: clear of the hosts' subnet.
constexpr uint32_t FIRST = (198u << 24) | (18u << 16) | (100u << 8);
// Each run's sender is paced well below the ports' gigabit, so a sound
// path loses nothing and carries what the sender sends: a broken one moves
// well under a megabit, and one that loses a few percent of its segments
// retransmits them. The bounds leave room for a loaded machine: most of the
// pace, and retransmits for one segment in 200 besides what the unit
// counted as dropped by the host for want of room in a wire's ring.
constexpr uint32_t PACE_MBITS = 300;
constexpr double SANE_MBITS = PACE_MBITS * 2.0 / 3.0;
constexpr double RETRANSMITTED_SHARE = 0.005;
constexpr double SEGMENT_BYTES = 1448;

std::string hostAddress(uint32_t h) { return "198.18.1." + std::to_string(h + 1); }

frontHostsUnitT *unit_f = nullptr;

class SwitchHostsPeersTest : public ::testing::Test {
protected:
    // The recipe, in the unit's namespace for the host's own: for h in 1 2
    // 3, a netns h$h, a veth sw$h with its peer eth0 in h$h, both up, eth0
    // addressed; board.json names sw1, sw2 and sw3 for device ports 0.4,
    // 0.3 and 1.4.
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsUnitT &u = *unit_f;
        frontHostsSetupT setup;
        if (!FrontHostsUnitPrepare(u, TAG, setup))
            return;
        for (uint32_t h = 0; h < HOSTS; h++) {
            const std::string n = std::to_string(h + 1);
            u.hosts.push_back(std::make_unique<TestNetns>(std::string(TAG) + "h" + n));
            const TestNetns &host = *u.hosts.back();
            u.wires.push_back(std::make_unique<TestVeth>(*u.unitNs, std::string(TAG) + "sw" + n, host, "eth0"));
            if (!host.Made() || !u.wires.back()->Made() || !host.AddressAdd("eth0", hostAddress(h) + "/24"))
                return;
            u.ports.push_back(FrontHostsPortEntry(FRONT_PORTS[h], std::string(TAG) + "sw" + n));
        }
        if (FrontHostsUnitLaunch(u, TAG, setup))
            FrontHostsUnitLogin(u, setup);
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
        ASSERT_TRUE(unit_f->booted) << SystemOutputGet(&unit_f->launcher);
    }

    static const TestNetns &Host(uint32_t h) { return *unit_f->hosts[h]; }
    static std::string Command(const std::string &line) { return SystemPagedCommand(&unit_f->launcher, line); }

    // A number of iperf3's JSON report: `key` of its `section` ("sum_received"
    // or "sum_sent"); -1 without it.
    static double ReportNumber(const std::string &report, const std::string &section, const std::string &key)
    {
        const size_t sum = report.find("\"" + section + "\"");
        const std::string quoted = "\"" + key + "\":";
        const size_t at = sum == std::string::npos ? sum : report.find(quoted, sum);
        const size_t end = sum == std::string::npos ? sum : report.find('}', sum);
        return at == std::string::npos || at > end ? -1.0 : std::strtod(report.c_str() + at + quoted.size(), nullptr);
    }
    // A timed iperf3 run from host `client` to the server at `server`, its
    // sender paced to PACE_MBITS or as fast as it goes; iperf3's report.
    static std::string Iperf(uint32_t client, const std::string &server, bool paced)
    {
        std::vector<std::string> argv = {IPERF3, "-c", server, "-p", "5201", "-t", "3", "-J", "--connect-timeout",
                                         "5000"};
        if (paced)
            argv.insert(argv.end(), {"--fq-rate", std::to_string(PACE_MBITS) + "M"});
        std::string report;
        Host(client).Run(argv, &report, 30s);
        return report;
    }
    // The sum of every `key` the unit's switch counters give (every device's
    // or every port's).
    static uint64_t CountersSum(const std::string &key)
    {
        const std::string reply = Boardctl({"--board", unit_f->board, "switch", "counters"}).reply;
        const std::string quoted = "\"" + key + "\":";
        uint64_t sum = 0;
        for (size_t at = reply.find(quoted); at != std::string::npos; at = reply.find(quoted, at + 1))
            sum += std::strtoull(reply.c_str() + at + quoted.size(), nullptr, 10);
        return sum;
    }
    // Host h's IPv6 link-local address on eth0 with its scope ("fe80::...%eth0"),
    // once the address has passed its duplicate detection; empty without one.
    static std::string LinkLocal(uint32_t h)
    {
        std::string shown;
        TestWaitUntil(
            [&] {
                Host(h).Run({"ip", "-6", "-o", "addr", "show", "dev", "eth0", "scope", "link", "-tentative"}, &shown);
                return FrontHostsHas(shown, "fe80::");
            },
            10s, 100ms);
        const size_t at = shown.find("fe80::");
        return at == std::string::npos ? "" : shown.substr(at, shown.find('/', at) - at) + "%eth0";
    }
    static bool Listening(uint32_t h, const std::string &port)
    {
        return TestWaitUntil([&] { return Host(h).Run({"sh", "-c", "ss -ltn | grep -q ':" + port + " '"}); }, 10s,
                             100ms);
    }

    std::string PeerState(const std::string &address)
    {
        return OspfLabel(Command("show bgp peer=" + address), "State");
    }
    std::string Transitions(const std::string &address)
    {
        return OspfLabel(Command("show bgp peer=" + address), "Established transitions");
    }
    uint32_t RibRoutes()
    {
        const std::string shown = OspfLabel(Command("show bgp"), "Number of routes");
        return static_cast<uint32_t>(std::strtoul(shown.c_str(), nullptr, 10));
    }
};

TEST_F(SwitchHostsPeersTest, TcpCrossesTheUnitBothWaysAtASaneRate)
{
    if (access(IPERF3, X_OK) != 0)
        GTEST_SKIP() << "iperf3 is not installed (tools/install-deps)";
    // IPv4 both ways, on one chip and across the fabric, and IPv6 between
    // the link-local addresses the recipe's hosts have as well; then as
    // fast as a host sends, across the fabric, into a gigabit port that
    // drops what it cannot carry (TCP retransmits that).
    std::vector<std::unique_ptr<TestProcess>> servers;
    for (uint32_t h = 0; h < HOSTS; h++) {
        servers.push_back(std::make_unique<TestProcess>(std::vector<std::string>{IPERF3, "-s", "-p", "5201"}, &Host(h)));
        ASSERT_TRUE(Listening(h, "5201"));
    }
    const std::string h2Ipv6 = LinkLocal(1);
    ASSERT_FALSE(h2Ipv6.empty());
    struct runT {
        const char *what;
        uint32_t client;
        std::string server;
        bool paced;
    };
    const runT runs[] = {{"h1 to h2", 0, hostAddress(1), true},
                         {"h2 to h1", 1, hostAddress(0), true},
                         {"h1 to h2 over IPv6", 0, h2Ipv6, true},
                         {"h1 to h3 across the chips", 0, hostAddress(2), true},
                         {"h3 to h1 across the chips", 2, hostAddress(0), true},
                         {"h1 to h3 across the chips unpaced", 0, hostAddress(2), false}};
    for (const runT &run : runs) {
        const uint64_t overruns = CountersSum("overruns");
        const std::string report = Iperf(run.client, run.server, run.paced);
        const double mbits = ReportNumber(report, "sum_received", "bits_per_second") / 1e6;
        const double retransmitted = ReportNumber(report, "sum_sent", "retransmits");
        const double segments = ReportNumber(report, "sum_sent", "bytes") / SEGMENT_BYTES;
        const double hostDropped = static_cast<double>(CountersSum("overruns") - overruns);
        std::printf("[ rate     ] %s %.0f Mbit/s, %.0f of %.0f segments retransmitted, %.0f dropped by the host\n",
                    run.what, mbits, retransmitted, segments, hostDropped);
        EXPECT_GE(mbits, SANE_MBITS) << run.what << "\n" << report << Command("show switch port=1 counter");
        EXPECT_GE(retransmitted, 0.0) << run.what << "\n" << report;
        if (run.paced)
            EXPECT_LE(retransmitted, segments * RETRANSMITTED_SHARE + hostDropped) << run.what << "\n" << report;
    }
    const boardctlRunT counters = Boardctl({"--board", unit_f->board, "switch", "counters"});
    // Every host's super-frames were cut by its port.
    for (uint32_t h = 0; h < HOSTS; h++) {
        const std::string port = FrontHostsPort(FRONT_PORTS[h]);
        const size_t at = counters.reply.find("\"port\":\"" + port + "\"");
        const size_t segmented = counters.reply.find("\"segmented\":", at);
        ASSERT_NE(segmented, std::string::npos) << port << ": " << counters.reply;
        EXPECT_GT(std::strtoul(counters.reply.c_str() + segmented + 12, nullptr, 10), 0u) << port << ": "
                                                                                       << counters.reply;
    }
    // No chip's input queue overflowed: what one wire read brings across
    // the fabric always fits the room the data path keeps.
    EXPECT_EQ(CountersSum("queueFull"), 0u) << counters.reply;
}

TEST_F(SwitchHostsPeersTest, ABgpSessionCarryingTenThousandPrefixesStaysUp)
{
    if (const std::string missing = OspfFrrMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    const std::string peer = hostAddress(0);
    const std::string lines[] = {
        "enable ip",
        std::string("add ip interface=vlan1 ipaddress=") + UNIT_ADDRESS + " mask=255.255.255.0",
        "set ip autonomous=" + std::to_string(UNIT_AS),
        "set bgp routerid=198.18.0.1",
        "add bgp peer=" + peer + " remoteas=" + std::to_string(FRR_AS) +
            " holdtime=9 keepalive=3 connectretry=1 minrouteadvert=0 capabilitymatching=loose",
        "enable bgp peer=" + peer,
    };
    for (const std::string &line : lines) {
        const std::string answer = Command(line);
        ASSERT_FALSE(FrontHostsHas(answer, "rror")) << line << ": " << answer;
    }
    // frr in h1 with the prefixes from the start: it writes its UPDATEs in
    // bursts, which h1's TCP hands its veth as super-frames.
    std::string networks = " address-family ipv4 unicast\n";
    for (uint32_t k = 0; k < ROUTES; k++) {
        const uint32_t a = FIRST + k;
        networks += "  network " + std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 255) + "." +
                    std::to_string((a >> 8) & 255) + "." + std::to_string(a & 255) + "/32\n";
    }
    networks += " exit-address-family\n";
    bgpFrrT frr;
    ASSERT_EQ(BgpFrrMake(frr, Host(0), std::string(TAG) + "r"), "");
    auto superFrames = FrontHostsCapture(Host(0), "tcp and src host " + peer + " and greater 1515");
    ASSERT_TRUE(BgpFrrStart(frr, BgpFrrConfig(FRR_AS, "198.18.0.10",
                                              BgpFrrNeighbour(UNIT_ADDRESS, UNIT_AS, {"timers 3 9"}) + networks)));
    const auto why = [&] {
        return Command("show bgp peer=" + peer) + Command("show log module=bgp") +
               BgpFrrVtysh(frr, "show bgp neighbor " + std::string(UNIT_ADDRESS)) + BgpFrrLog(frr);
    };
    const auto up = [&] { return PeerState(peer) == "Established"; };
    EXPECT_TRUE(TestWaitUntil(up, 30s, 200ms)) << why();
    EXPECT_TRUE(TestWaitUntil([&] { return RibRoutes() == ROUTES; }, 120s, 500ms)) << why();
    const std::string captured = FrontHostsCaptureEnd(superFrames);
    EXPECT_TRUE(FrontHostsHas(captured, "> " + std::string(UNIT_ADDRESS) + ".")) << captured;
    // A minute of a 9-second hold time: a session whose host's segments
    // were lost would have expired several times over, each time counted
    // in its transitions however fast it came back.
    const std::string transitions = Transitions(peer);
    const auto end = std::chrono::steady_clock::now() + 60s;
    bool held = up();
    while (held && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(2s);
        held = up() && Transitions(peer) == transitions;
    }
    EXPECT_TRUE(held) << why();
    EXPECT_EQ(RibRoutes(), ROUTES) << why();
    BgpFrrEnd(frr);
}

}  // namespace
