// Traffic classes on real traffic through a booted board-255 unit: hosts
// h1 (198.18.1.10), h2 (.20) and h4 (.40) untagged in VLAN 10 on front
// ports 1, 2 and 4, h3 (198.18.2.30) untagged in VLAN 20 on port 3, which
// port 2 carries tagged too; port 2 runs at 100 Mbit/s; the unit routes
// between the VLANs (198.18.1.1 and 198.18.2.1). Policy 1 on the senders'
// ports 1 and 4 polices h1's DSCP 46 to 10 Mbit/s, bridged or routed, and
// remarks the excess DSCP 10 (it is not dropped), and puts DSCP 46 in
// egress queue 3 and DSCP 0 in queue 1 of port 2, which share the
// congested port 3 : 1 by their weights; policy 2 on port 3 disables the
// port on a broadcast storm. The hosts' meters, tcpdump and ping, SHOW
// QOS and the conditioners' counters all see it. Then the configuration
// written by CREATE CONFIG, made the boot configuration, brings all of it
// back after a reset, and is written the same again. One unit for the
// file, booted in the enhanced mode QOSCOUNTERS (the conditioners count
// and storm protection measures). As root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "qos_core_lines.h"
#include "qos_module_peers_traffic.h"
#include "qos_unit_checks.h"

namespace {

using namespace std::chrono_literals;
using qosmodpeers::flowT;
using qosmodpeers::roundT;

constexpr const char *OK = QOS_UNIT_OK;
constexpr uint32_t H1 = 0, H2 = 1, H3 = 2, H4 = 3;
constexpr uint32_t SECONDS = 3;
constexpr uint32_t TOS_EF = 0xb8;            // DSCP 46
constexpr char EF[] = "0xb8";                // its TOS byte as the meter prints it
constexpr char REMARKED[] = "0x28";          // DSCP 10, the excess's
constexpr uint32_t POLICED = 10000;          // kbit/s of DSCP 46 that conform
constexpr uint32_t FRAME = qosmodpeers::PAYLOAD + 42;
constexpr uint32_t FCS = 4;                  // the chip counts each frame's check sequence
constexpr uint32_t STORM_PORT = 7;           // UDP port of the broadcast storm
constexpr char GATEWAY_10[] = "198.18.1.1";  // the unit's interfaces in VLANs 10 and 20
constexpr char GATEWAY_20[] = "198.18.2.1";

std::string address_f(uint32_t h)
{
    return h == H3 ? "198.18.2.30" : "198.18.1." + std::to_string(10 * (h + 1));
}

bool has(const std::string &text, const std::string &part)
{
    return FrontHostsHas(text, part);
}


qosUnitT *unit_f = nullptr;


class M4CoreQosPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new qosUnitT;
        unit_f->why = QosUnitBootCounting(
            *unit_f, "m4q", 4, address_f,
            {"create vlan=v10 vid=10", "create vlan=v20 vid=20", "add vlan=10 port=1-2,4", "add vlan=20 port=3",
             "add vlan=20 port=2 frame=tagged", "set switch port=2 speed=100mfull", "enable ip",
             "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0",
             "add ip interface=vlan20 ipaddress=198.18.2.1 mask=255.255.255.0"});
        if (unit_f->why.empty() &&
            (!unit_f->unit.hosts[H1]->Run({"ip", "route", "add", "198.18.2.0/24", "via", GATEWAY_10}) ||
             !unit_f->unit.hosts[H3]->Run({"ip", "route", "add", "198.18.1.0/24", "via", GATEWAY_20})))
            unit_f->why = "no routes on h1 and h3";
    }
    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(unit_f->unit);
        delete unit_f;
        unit_f = nullptr;
    }
    void SetUp() override
    {
        if (!unit_f->unit.missing.empty())
            GTEST_SKIP() << unit_f->unit.missing;
        ASSERT_TRUE(unit_f->why.empty()) << unit_f->why;
        consoleFrom_ = QosUnitConsoleMark(*unit_f);
    }
    void TearDown() override
    {
        if (unit_f->why.empty() && HasFailure())
            QosUnitConsolePrint(*unit_f, consoleFrom_);
    }

    static const TestNetns &Host(uint32_t h) { return *unit_f->unit.hosts[h]; }
    static std::string Command(const std::string &line) { return QosUnitCommand(*unit_f, line); }
    static ::testing::AssertionResult Says(const std::string &line, const std::string &text)
    {
        return QosUnitSays(*unit_f, line, text);
    }
    // The host answers the other's ping within `limit` (bounded: a port
    // comes up through the spanning tree's states), so the unit forwards
    // (or routes) between them and knows both MACs.
    static ::testing::AssertionResult Hears(uint32_t from, uint32_t to, std::chrono::seconds limit = 40s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        do {
            if (Host(from).Run({"ping", "-c", "1", "-W", "1", address_f(to)}, nullptr, 5s))
                return ::testing::AssertionSuccess();
        } while (std::chrono::steady_clock::now() < deadline);
        return ::testing::AssertionFailure() << "h" << from + 1 << " does not hear h" << to + 1;
    }
    static ::testing::AssertionResult Learn()
    {
        for (auto [from, to] : {std::pair{H1, H2}, {H4, H2}, {H1, H3}})
            if (auto heard = Hears(from, to); !heard)
                return heard;
        return ::testing::AssertionSuccess();
    }
    static flowT Flow(uint32_t from, uint32_t to, uint32_t port, uint32_t kbps, uint32_t tos = 0)
    {
        return flowT{from, port, kbps, unit_f->unit.macs[to], address_f(to), address_f(from), tos};
    }
    static roundT Run(const std::vector<flowT> &flows, const std::set<uint32_t> &receivers)
    {
        return qosmodpeers::Round(unit_f->unit.hosts, flows, receivers, SECONDS);
    }
    // What SHOW QOS PORT=port COUNTERS TRAFFICCLASS=tc gives for `label`
    // (as "Aggregate Bytes"); -1 when not shown.
    static int64_t Counted(const std::string &shown, const std::string &label)
    {
        return QosNumberAfter(shown, "    " + label + " ");
    }

    // h1's 30 Mbit/s of DSCP 46 into the 10 Mbit/s meter of traffic class
    // 1, bridged to h2 (to its MAC) or routed to h3 (to the unit's): the
    // receiver gets 10 Mbit/s of DSCP 46 and the rest remarked DSCP 10 (as
    // tcpdump shows it, with good checksums and the TTL h1 gave, 64, or one
    // less when routed), nothing dropped; the class's counters give the
    // same bytes by colour.
    static void PolicedAndRemarked(uint32_t to, const std::string &mac, const std::string &ttl)
    {
        ASSERT_TRUE(Says("reset qos port=1 counters trafficclass=1", OK));
        auto dump = std::make_unique<TestProcess>(
            std::vector<std::string>{"timeout", "15", "tcpdump", "-v", "-n", "-l", "-p", "-i", "eth0", "-c", "20",
                                     "udp and dst port 5001 and ip[1] = 0x28"},
            &Host(to));
        ASSERT_TRUE(dump->WaitForOutput("listening on", 10s));
        const flowT flow{H1, 5001, 3 * POLICED, mac, address_f(to), address_f(H1), TOS_EF};
        const roundT round = Run({flow}, {to});
        int status = -1;
        std::string dumped;
        dump->Wait(10s, &status, &dumped);
        const auto seen = round.seen.find({to, 5001});
        ASSERT_NE(seen, round.seen.end()) << round.text;
        const auto bytes = [&](const char *tos) {
            const auto at = seen->second.tosBytes.find(tos);
            return at == seen->second.tosBytes.end() ? uint64_t{0} : at->second;
        };
        const double offered = round.OfferedKbps(5001, SECONDS);
        EXPECT_GT(offered, 2 * POLICED) << round.text;
        EXPECT_TRUE(QosNear(bytes(EF) * 8.0 / 1000 / SECONDS, POLICED, 0.15)) << "DSCP 46 kbit/s\n" << round.text;
        EXPECT_TRUE(QosNear(round.Kbps(to, 5001, SECONDS), offered, 0.05)) << "the excess dropped\n" << round.text;
        EXPECT_EQ(FrontHostsLinesWith(dumped, "tos 0x28, " + ttl + ",").size(), 20u) << dumped;
        EXPECT_TRUE(FrontHostsLinesWith(dumped, "bad cksum").empty()) << dumped;

        const std::string shown = Command("show qos port=1 counters trafficclass=1");
        const int64_t sent = static_cast<int64_t>(round.sent.at(5001));
        const int64_t slack = 2 * (FRAME + FCS);
        const auto withFcs = [](uint64_t frameBytes) {
            return static_cast<int64_t>(frameBytes + frameBytes / FRAME * FCS);
        };
        const int64_t aggregate = Counted(shown, "Aggregate Bytes");
        const int64_t green = Counted(shown, "BwConformanceClass1 bytes") + Counted(shown, "BwConformanceClass2 bytes");
        const int64_t red = Counted(shown, "BwConformanceClass3 bytes");
        EXPECT_NEAR(aggregate, sent * (FRAME + FCS), slack) << shown << round.text;
        EXPECT_NEAR(green + red, aggregate, slack) << shown << round.text;
        // The receiver may miss a few frames on a loaded host: each colour
        // counts at least what it saw, and at most that plus what it missed.
        const int64_t seenGreen = withFcs(bytes(EF));
        const int64_t seenRed = withFcs(bytes(REMARKED));
        const int64_t missed = std::max<int64_t>(0, sent * (FRAME + FCS) - seenGreen - seenRed);
        for (const auto &[counted, seenBytes] : {std::pair{green, seenGreen}, std::pair{red, seenRed}}) {
            EXPECT_GE(counted, seenBytes - slack) << shown << round.text;
            EXPECT_LE(counted, seenBytes + missed + slack) << shown << round.text;
        }
        EXPECT_EQ(Counted(shown, "Dropped bytes"), 0) << shown;
    }

    // The unit's MAC in VLAN 10 as h1 resolves its address.
    static std::string RouterMac()
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!Host(H1).Run({"ping", "-c", "1", "-W", "1", GATEWAY_10}, nullptr, 5s) &&
               std::chrono::steady_clock::now() < deadline) {
        }
        std::string neighbour;
        Host(H1).Run({"ip", "neigh", "show", GATEWAY_10}, &neighbour);
        const size_t at = neighbour.find("lladdr ");
        return at == std::string::npos ? "" : neighbour.substr(at + 7, 17);
    }

    // h1's DSCP 46 (queue 3, weight 30) and h4's DSCP 0 (queue 1, weight
    // 10) together past port 2's 100 Mbit/s: port 2 serves them 3 : 1.
    static void WeightsShareThePort()
    {
        std::string queued;
        const roundT round = qosmodpeers::Round(
            unit_f->unit.hosts, {Flow(H1, H2, 5001, 90000, TOS_EF), Flow(H4, H2, 5002, 50000)}, {H2}, SECONDS, [&] {
                // The queues are read two thirds of the way through the load,
                // once both have backed up: the moment is what is measured.
                std::this_thread::sleep_for(std::chrono::milliseconds(SECONDS * 1000 * 2 / 3));
                queued = Command("show qos port=2 counters egressqueue=1,3");
            });
        const double three = round.ServedKbps(H2, 5001), one = round.ServedKbps(H2, 5002);
        ASSERT_GT(one, 0) << round.text;
        // Queue 3's sender must offer more than its three quarters of the
        // port, or the share shows the sender, not the weights.
        ASSERT_GT(round.OfferedKbps(5001, SECONDS), 80000) << "h1 could not send fast enough\n" << round.text;
        EXPECT_TRUE(QosNear(three / one, 3, 0.15)) << three << " : " << one << "\n" << round.text;
        EXPECT_TRUE(QosNear(three + one, 100000, 0.15)) << "together the port's rate\n" << round.text;
        // Both queues back up while the port serves them.
        for (uint32_t q : {1u, 3u})
            EXPECT_GE(QosNumberAfter(queued, "    Queue " + std::to_string(q) + " ................. "), 16)
                << "queue " << q << ":\n" << queued;
    }

    // The displays give what the hosts saw enforced.
    static void Shown()
    {
        const std::string tc1 = Command("show qos trafficclass=1");
        for (const char *line : {"Maximum Bandwidth ......... 10000kbps", "Drop BandwidthClass3 ...... No",
                                 "Remarking ................. USEDSCPMAP"})
            EXPECT_TRUE(has(tc1, line)) << line << " not in:\n" << tc1;
        EXPECT_TRUE(Says("show qos trafficclass=3", "  Status .................. ENABLED"));
        EXPECT_TRUE(Says("show qos policy=1", "Port(s) Assigned to ....... 1,4 "));
        const std::string port = Command("show qos port=2");
        for (const char *queue : {"  Egress Queue 1\r\n    Status .......................... ENABLED\r\n"
                                  "    Queue length .................... 128\r\n"
                                  "    Maximum Bandwidth ............... None\r\n"
                                  "    Scheduler ....................... WRR1\r\n"
                                  "    WRR Weight ...................... 10\r\n",
                                  "    Scheduler ....................... WRR1\r\n"
                                  "    WRR Weight ...................... 30\r\n"})
            EXPECT_TRUE(has(port, queue)) << queue << " not in:\n" << port;
    }

    // A broadcast storm from h3 past traffic class 3's storm rate: port 3
    // is disabled within the window, so h2 hears the storm briefly, the
    // class counted what h2 heard, and h1's pings to h2 go on meanwhile.
    static void StormIsCut()
    {
        ASSERT_TRUE(Says("reset qos port=3 counters trafficclass=3", OK));
        const flowT storm{H3, STORM_PORT, 5000, "ff:ff:ff:ff:ff:ff", "198.18.2.255", address_f(H3)};
        TestProcess ping({"ping", "-q", "-c", "40", "-i", "0.1", "-W", "1", address_f(H2)}, &Host(H1));
        const roundT round = Run({storm}, {H2});
        int status = -1;
        std::string pinged;
        ping.Wait(20s, &status, &pinged);
        const auto heard = round.seen.find({H2, STORM_PORT});
        ASSERT_NE(heard, round.seen.end()) << round.text;
        EXPECT_GT(heard->second.frames, 0u) << round.text;
        EXPECT_LT(heard->second.span, 1.5) << "h2 heard the storm too long\n" << round.text;
        EXPECT_LT(heard->second.frames, round.sent.at(STORM_PORT) / 2) << round.text;
        EXPECT_TRUE(QosUnitLogShows(*unit_f, "QoS Storm Protection has disabled port 3", 2s));
        EXPECT_TRUE(has(pinged, "40 packets transmitted")) << pinged;
        EXPECT_GE(QosNumberAfter(pinged, "transmitted, "), 39) << "h1 and h2 lost their unicast\n" << pinged;
        const std::string shown = Command("show qos port=3 counters trafficclass=3");
        const int64_t counted = Counted(shown, "Aggregate Bytes");
        const int64_t bytes = static_cast<int64_t>(heard->second.bytes);
        EXPECT_NEAR(counted, bytes + bytes / FRAME * FCS, 4 * (FRAME + FCS)) << shown << round.text;
        EXPECT_TRUE(QosUnitLogShows(*unit_f, "QoS Storm Protection has re-enabled port 3", 15s));
    }

    // All of the unit's QoS at work, the storm last (port 3 comes back
    // through the spanning tree's states after its timeout).
    static void Enforced()
    {
        Shown();
        PolicedAndRemarked(H2, unit_f->unit.macs[H2], "ttl 64");
        const std::string router = RouterMac();
        ASSERT_FALSE(router.empty()) << "h1 has no MAC for " << GATEWAY_10;
        PolicedAndRemarked(H3, router, "ttl 63");
        WeightsShareThePort();
        StormIsCut();
    }

    size_t consoleFrom_ = 0;  // the console's output before the check
};

TEST_F(M4CoreQosPeersTest, PolicingWeightsAndStormProtectionHoldAfterAReset)
{
    ASSERT_TRUE(Learn());
    for (const std::string &line : QosCoreLines("1,4", "2", "3"))
        ASSERT_TRUE(Says(line, OK));
    {
        SCOPED_TRACE("typed");
        Enforced();
    }
    const std::vector<std::string> written = QosUnitConfigWritten(*unit_f, "m4q.cfg");
    ASSERT_TRUE(QosConfigHeading(written)) << QosLinesJoined(written);
    ASSERT_TRUE(Says("set config=m4q.cfg", OK));
    ASSERT_TRUE(FrontHostsUnitReset(unit_f->unit));
    ASSERT_TRUE(Learn());
    {
        SCOPED_TRACE("after the reset");
        Enforced();
    }
    EXPECT_EQ(QosLinesJoined(QosUnitConfigWritten(*unit_f, "m4qagain.cfg")), QosLinesJoined(written));
}

}  // namespace
