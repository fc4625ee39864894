// Hosts attached as README.md's "Attaching hosts" says, their side left at
// the kernel's defaults (segmentation and checksum offloads on, IPv6 on):
// h1 (198.18.1.1) and h2 (198.18.1.2) behind veths sw1 and sw2 on front
// ports 1 and 2. A Linux host's TCP hands its veth super-frames of several
// segments; they reach the chips as wire-size frames, so TCP crosses the
// unit both ways at a sane rate (iperf3, IPv4 and IPv6), and a BGP session from frr in
// h1 to the unit's vlan1 (198.18.1.254) carrying 10,000 prefixes stays
// Established for a minute once all of them are in. One unit for the file,
// as root with iperf3 and frr; skipped otherwise.
#include <gtest/gtest.h>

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
constexpr uint32_t HOSTS = 2;
constexpr char UNIT_ADDRESS[] = "198.18.1.254";
constexpr uint32_t UNIT_AS = 65001;
constexpr uint32_t FRR_AS = 65010;
constexpr uint32_t ROUTES = 10000;
// The first prefix, 198.18.100.0: clear of the hosts' subnet.
constexpr uint32_t FIRST = (198u << 24) | (18u << 16) | (100u << 8);
// A broken TCP path moves well under a megabit; the unit carries hundreds.
constexpr double SANE_MBITS = 20.0;

std::string hostAddress(uint32_t h) { return "198.18.1." + std::to_string(h + 1); }

frontHostsUnitT *unit_f = nullptr;

class SwitchHostsPeersTest : public ::testing::Test {
protected:
    // The recipe, in the unit's namespace for the host's own: for h in 1 2,
    // a netns h$h, a veth sw$h with its peer eth0 in h$h, both up, eth0
    // addressed; board.json names sw1 and sw2 for device ports 0.4 and 0.3.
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
            u.ports.push_back(FrontHostsPortEntry(h, std::string(TAG) + "sw" + n));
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

    // iperf3's receiver rate in Mbit/s from its JSON report; 0 without one.
    static double ReceivedMbits(const std::string &report)
    {
        const size_t sum = report.find("\"sum_received\"");
        const std::string key = "\"bits_per_second\":";
        const size_t at = sum == std::string::npos ? sum : report.find(key, sum);
        return at == std::string::npos ? 0.0 : std::strtod(report.c_str() + at + key.size(), nullptr) / 1e6;
    }
    // A timed iperf3 run from h1 to the server at `server` (`reverse`:
    // towards h1 on the same connection); the rate and iperf3's report.
    static double IperfMbits(const std::string &server, const std::string &port, bool reverse,
                             std::string *report)
    {
        std::vector<std::string> argv = {IPERF3, "-c", server,    "-p", port, "-t",
                                         "3",    "-J", "--connect-timeout", "5000"};
        if (reverse)
            argv.push_back("-R");
        Host(0).Run(argv, report, 30s);
        return ReceivedMbits(*report);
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
    // IPv4 both ways, and IPv6 between the link-local addresses the
    // recipe's hosts have as well.
    TestProcess server({IPERF3, "-s", "-p", "5201"}, &Host(1));
    ASSERT_TRUE(Listening(1, "5201"));
    const std::string h2Ipv6 = LinkLocal(1);
    ASSERT_FALSE(h2Ipv6.empty());
    struct runT {
        const char *what;
        std::string server;
        bool reverse;
    };
    const runT runs[] = {{"h1 to h2", hostAddress(1), false},
                         {"h2 to h1", hostAddress(1), true},
                         {"h1 to h2 over IPv6", h2Ipv6, false}};
    for (const runT &run : runs) {
        std::string report;
        const double mbits = IperfMbits(run.server, "5201", run.reverse, &report);
        EXPECT_GE(mbits, SANE_MBITS) << run.what << "\n" << report << Command("show switch port=1 counter");
        std::printf("[ rate     ] %s %.0f Mbit/s\n", run.what, mbits);
    }
    // Both hosts' super-frames were cut by their ports.
    const boardctlRunT counters = Boardctl({"--board", unit_f->board, "switch", "counters"});
    for (const char *port : {"0.4", "0.3"}) {
        const size_t at = counters.reply.find(std::string("\"port\":\"") + port + "\"");
        const size_t segmented = counters.reply.find("\"segmented\":", at);
        ASSERT_NE(segmented, std::string::npos) << port << ": " << counters.reply;
        EXPECT_GT(std::strtoul(counters.reply.c_str() + segmented + 12, nullptr, 10), 0u) << port << ": "
                                                                                       << counters.reply;
    }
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
