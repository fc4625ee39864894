// Reserved data across two booted board-255 units: h1 (198.18.90.2) on
// U1's vlan10 (front port 1), U1's vlan15 (198.18.95.1, port 2) cabled to
// U2's vlan15 (198.18.95.2, port 3), h2 (198.18.91.2) and h3 (.3) on U2's
// vlan20 (ports 1 and 2), each unit with a static route to the other's
// host VLAN and the ports of the data's way at 100 Mbit/s. Each unit admits
// on the interface it forwards the data out of (U1's vlan15, U2's vlan20).
// h1's Path and h2's FF Resv, spoken with scapy, set up the reservation of
// r bytes per second in both units; then h1 sends the flow at 2r. The
// classifiers see only what the units' CPUs forward, so the interface the
// data comes in by on each unit has an IP filter that lets everything pass
// (with a filter the chips hold no routes). Each unit puts the flow's
// first r bytes of every second in the egress queue of transmit priority 4
// (queue 2) of the port it leaves by, as the chips' queue counters show,
// and the rest in the others; data to another port of h2 takes no part in
// the reservation. Then the routed core's QoS on both units (policy 1 on
// h1's and h3's ports, queue weights on the ports the data leaves by):
// while h3's DSCP 46 and DSCP 0 flows, bridged by U2's chips, reach h2 by
// the same port as the reserved flow, the reserved flow keeps queue 2 on
// both units and h3's flows take the classes' queues 3 and 1, policed and
// remarked as their class says. Then the configuration written by CREATE
// CONFIG, made each unit's boot configuration, brings all of it back after
// a reset of both, and is written the same again. One boot for the file,
// as root with scapy and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "pim_peers.h"
#include "qos_core_lines.h"
#include "qos_module_peers_traffic.h"
#include "qos_unit_checks.h"
#include "rsvp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr uint32_t HOST = 0;  // h1 on U1, h2 on U2
constexpr uint32_t H3 = 1;    // U2's second host
const std::string H2 = RsvpHostAddress(RSVP_H2);
const std::string U1_VLAN10 = RsvpGateway(RSVP_H1);
const std::string U2_VLAN20 = RsvpGateway(RSVP_H2);
constexpr char U1_LINK[] = "198.18.95.1";
constexpr char U2_LINK[] = "198.18.95.2";
constexpr uint32_t LINK_VID = 15;
constexpr uint32_t RATE = 50000;  // r, bytes per second
constexpr uint32_t PAYLOAD = 1000;
constexpr uint32_t LENGTH = PAYLOAD + 28;  // each datagram's IP length
constexpr double SECONDS = 3;
constexpr uint32_t PRIORITISED_QUEUE = 2;  // where transmit priority 4 goes
constexpr uint32_t OTHER_PORT = 5999;
constexpr uint32_t QUEUES = 8;  // each port's egress queues
// The routed core's classes: DSCP 46 to queue 3, policed to 10 Mbit/s
// and the excess remarked DSCP 10; DSCP 0 to queue 1.
constexpr uint32_t EF_QUEUE = 3;
constexpr uint32_t BEST_EFFORT_QUEUE = 1;
constexpr uint32_t TOS_EF = 0xb8;
constexpr char EF[] = "0xb8";  // TOS bytes as the meter prints them
constexpr char REMARKED[] = "0x28";
constexpr uint32_t POLICED = 10000;  // kbit/s of DSCP 46 that conform
constexpr uint32_t EF_PORT = 5001;
constexpr uint32_t BEST_EFFORT_PORT = 5002;
// The filter that makes a unit's CPU forward what comes in by the interface.
const std::vector<std::string> PASS_ALL = {"add ip filter=150 source=0.0.0.0 action=include"};

std::string U1Host(uint32_t) { return RsvpHostAddress(RSVP_H1); }
std::string U2Host(uint32_t h) { return h == H3 ? "198.18.91.3" : RsvpHostAddress(RSVP_H2); }

class M5ServiceRsvpPeersTest : public PimUnitsTest<M5ServiceRsvpPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "m5r";
        pimUnitPlanT u1;
        u1.front.hosts = 1;
        u1.front.addressed = 1;
        u1.front.address = U1Host;
        u1.lines =
            RsvpWith(PimIpLines({{10, "1", U1_VLAN10}, {LINK_VID, "2", U1_LINK}}, {{"198.18.91.0", U2_LINK, LINK_VID}}),
                     RsvpWith(PASS_ALL, {"set ip interface=vlan10 filter=150", "set switch port=2 speed=100mfull",
                                         "enable rsvp", "enable rsvp interface=vlan" + std::to_string(LINK_VID)}));
        pimUnitPlanT u2;
        u2.front.hosts = 2;
        u2.front.addressed = 2;
        u2.front.address = U2Host;
        u2.lines =
            RsvpWith(PimIpLines({{20, "1-2", U2_VLAN20}, {LINK_VID, "3", U2_LINK}}, {{"198.18.90.0", U1_LINK, LINK_VID}}),
                     RsvpWith(PASS_ALL, {"set ip interface=vlan" + std::to_string(LINK_VID) + " filter=150",
                                         "set switch port=1 speed=100mfull", "set switch port=3 speed=100mfull",
                                         "enable rsvp", "enable rsvp interface=vlan20"}));
        t.units = {u1, u2};
        t.cables = {{U1, 1, U2, 2}};
        return t;
    }

    static void SetUpTestSuite()
    {
        PimUnitsTest<M5ServiceRsvpPeersTest>::SetUpTestSuite();
        missing_ = RsvpToolsMissing();
        if (!missing_.empty() || !set_->booted || !failure_.empty())
            return;
        for (size_t k : {U1, U2})
            if (!Host(k, HOST).Run({"ip", "route", "add", "default", "via", k == U1 ? U1_VLAN10 : U2_VLAN20}))
                failure_ += Host(k, HOST).Name() + ": no default route\n";
        // h3's frames go to h2's MAC: U2 learns it from h2's ping.
        if (!TestWaitUntil([] { return Host(U2, H3).Run({"ping", "-c", "1", "-W", "1", H2}); }, 30s, 100ms))
            failure_ += Host(U2, H3).Name() + ": no answer from h2\n";
    }

protected:
    void SetUp() override
    {
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        PimUnitsTest<M5ServiceRsvpPeersTest>::SetUp();
    }

    static const TestNetns &H(size_t k) { return Host(k, HOST); }
    // The frames each egress queue of the port the data leaves each unit
    // by put on the wire: U1's front port 2 (the cable), U2's front port 1
    // (h2); queue by queue, from queue 0.
    static std::vector<std::vector<int64_t>> Queues()
    {
        std::vector<std::vector<int64_t>> queues(2);
        for (uint32_t q = 0; q < QUEUES; q++) {
            queues[U1].push_back(RsvpQueueTransmitted(Unit(U1).board, FrontHostsPort(1), q));
            queues[U2].push_back(RsvpQueueTransmitted(Unit(U2).board, FrontHostsPort(0), q));
        }
        return queues;
    }
    // What each queue of unit k sent between the two readings.
    static std::vector<int64_t> Sent(const std::vector<std::vector<int64_t>> &before,
                                     const std::vector<std::vector<int64_t>> &after, size_t k)
    {
        std::vector<int64_t> sent;
        for (uint32_t q = 0; q < QUEUES; q++)
            sent.push_back(after[k][q] - before[k][q]);
        return sent;
    }
    static std::string Counters(size_t k) { return Boardctl({"--board", Unit(k).board, "switch", "counters"}).reply; }

    // h1's Path and h2's Resv: both units hold the reservation.
    static void Reserve()
    {
        const rsvpFlowT flow;
        auto atH2 = RsvpCaptureStart(H(U2), 20s, 100, "ip proto 46 and dst host " + H2);
        ASSERT_TRUE(RsvpSend(H(U1), RsvpPathWords(flow, RATE)));
        const std::string session =
            "session=" + flow.destination + "/" + std::to_string(flow.protocol) + "/" + std::to_string(flow.port) + " ";
        ASSERT_TRUE(atH2->Shows(session, RSVP_ARRIVES)) << atH2->Said();
        rsvpHopT hop;
        for (const rsvpSeenT &path : RsvpOfType(atH2->End(), RSVP_PATH))
            if (RsvpHas(path.line, session))
                hop = RsvpHop(path);
        ASSERT_EQ(hop.address, U2_VLAN20) << atH2->Said();
        ASSERT_TRUE(RsvpSend(H(U2), RsvpResvWords(flow, RATE, H2, hop.address, hop.lih)));
        std::string shown;
        for (size_t k : {U1, U2})
            ASSERT_TRUE(Until(
                k, "show rsvp", [](const std::string &text) { return RsvpNumber(text, "Number of Reservations") == 1; },
                RSVP_ARRIVES, &shown))
                << "unit " << k + 1;
    }

    // h1's PathTear takes the session out of both units, so that the next
    // Path is new to them and goes on at once (a refresh would wait for
    // the units' own refresh period).
    static void Release()
    {
        ASSERT_TRUE(RsvpSend(H(U1), RsvpPathTearWords(rsvpFlowT{})));
        std::string shown;
        for (size_t k : {U1, U2})
            ASSERT_TRUE(Until(
                k, "show rsvp", [](const std::string &text) { return RsvpNumber(text, "Number of Sessions") == 0; },
                RSVP_ARRIVES, &shown))
                << "unit " << k + 1;
    }

    // h3's flows to h2, bridged by U2's chips: DSCP 46 at three times its
    // class's rate, DSCP 0 at 10 Mbit/s.
    static std::vector<qosmodpeers::flowT> ClassFlows()
    {
        const std::string from = U2Host(H3);
        const std::string &mac = Unit(U2).macs[HOST];
        return {{H3, EF_PORT, 3 * POLICED, mac, H2, from, TOS_EF}, {H3, BEST_EFFORT_PORT, 10000, mac, H2, from}};
    }

    // The reservation crosses both units, and each puts about r bytes a
    // second of the flow in queue 2 of its way out, the rest by the other
    // queues; the same address's other port gets nothing in queue 2. With
    // `classes` (the routed core's QoS typed on both units), h3's flows
    // reach h2 by the same port of U2 meanwhile: their frames in queues 3
    // and 1, DSCP 46 policed to its class's rate and the excess remarked.
    static void ReservedFlowIsQueued(bool classes)
    {
        ASSERT_NO_FATAL_FAILURE(Reserve());

        // The reserved flow at 2r: each one-second policing window it runs
        // in gives r bytes priority, and the RSVP messages the units send
        // meanwhile (priority 5, a few) share the queue. The windows are
        // counted from the stream's own span, first datagram to last: a
        // loaded host's stall and catch-up burst make it other than SECONDS.
        const std::vector<std::vector<int64_t>> before = Queues();
        for (size_t k : {U1, U2})
            for (int64_t count : before[k])
                ASSERT_GE(count, 0) << Counters(k);
        uint32_t sent = 0;
        double span = 0;
        bool streamed = false;
        const auto stream = [&] {
            streamed =
                RsvpStream(H(U1), H2, RSVP_SESSION_PORT, RSVP_SENDER_PORT, 2 * RATE, SECONDS, PAYLOAD, &sent, &span);
        };
        qosmodpeers::roundT round;
        if (classes)
            round = qosmodpeers::Round(Unit(U2).hosts, ClassFlows(), {HOST}, static_cast<uint32_t>(SECONDS), stream);
        else
            stream();
        ASSERT_TRUE(streamed);
        ASSERT_GT(sent, 0u);
        // What h2 heard of h3's flows (its meter may miss a few under load,
        // never hear more than h3 sent).
        const int64_t ef = static_cast<int64_t>(round.Frames(HOST, EF_PORT));
        const int64_t bestEffort = static_cast<int64_t>(round.Frames(HOST, BEST_EFFORT_PORT));
        if (classes) {
            ASSERT_GT(ef, 0) << round.text;
            ASSERT_GT(bestEffort, 0) << round.text;
        }
        // The stream holds the port from its first datagram to one gap
        // after its last (in whole milliseconds, as the span is printed).
        // At 2r every window wholly inside that time gets its r, and the
        // time touches at most one window more than its seconds rounded up.
        ASSERT_GT(span, 1.0) << "the stream of " << sent << " datagrams took " << span << " s";
        const int64_t heldMs = std::llround(span * 1000) + PAYLOAD * 1000 / (2 * RATE);
        const int64_t least = (heldMs / 1000 - 1) * RATE / LENGTH;
        const int64_t most = ((heldMs + 999) / 1000 + 1) * RATE / LENGTH + 4;
        std::vector<std::vector<int64_t>> after;
        const auto total = [&](size_t k) {
            int64_t all = 0;
            for (int64_t count : Sent(before, after, k))
                all += count;
            return all;
        };
        TestWaitUntil(
            [&] {
                after = Queues();
                return total(U1) >= sent && total(U2) >= sent + ef + bestEffort;
            },
            5s, 250ms);
        for (size_t k : {U1, U2}) {
            const std::vector<int64_t> queued = Sent(before, after, k);
            const int64_t prioritised = queued[PRIORITISED_QUEUE];
            EXPECT_GE(prioritised, least) << "unit " << k + 1 << ", sent " << sent << " in " << span << " s\n"
                                          << Counters(k);
            EXPECT_LE(prioritised, most) << "unit " << k + 1 << ", sent " << sent << " in " << span << " s\n"
                                         << Counters(k);
            // Every datagram left once, the rest by the other queues (with the
            // few RSVP messages the unit sent meanwhile); on U2 h3's frames
            // are in their classes' queues besides.
            const int64_t bridged = classes && k == U2 ? queued[EF_QUEUE] + queued[BEST_EFFORT_QUEUE] : 0;
            EXPECT_NEAR(total(k) - bridged, static_cast<int64_t>(sent), 4)
                << "unit " << k + 1 << ", sent " << sent << "\n" << Counters(k);
        }
        if (classes) {
            // Every frame h2 heard of each of h3's flows left by its class's
            // queue, and nothing else did.
            const std::vector<int64_t> queued = Sent(before, after, U2);
            for (const auto &[queue, port, heard] : {std::tuple{EF_QUEUE, EF_PORT, ef},
                                                     std::tuple{BEST_EFFORT_QUEUE, BEST_EFFORT_PORT, bestEffort}}) {
                EXPECT_GE(queued[queue], heard) << "queue " << queue << "\n" << Counters(U2) << round.text;
                EXPECT_LE(queued[queue], static_cast<int64_t>(round.sent[port]) + 2)
                    << "queue " << queue << "\n" << Counters(U2) << round.text;
            }
            const auto seen = round.seen.find({HOST, EF_PORT});
            ASSERT_NE(seen, round.seen.end()) << round.text;
            const auto bytes = [&](const char *tos) {
                const auto at = seen->second.tosBytes.find(tos);
                return at == seen->second.tosBytes.end() ? uint64_t{0} : at->second;
            };
            EXPECT_GT(round.OfferedKbps(EF_PORT, static_cast<uint32_t>(SECONDS)), 2 * POLICED) << round.text;
            // The conforming rate over the time h2 heard the flow, first
            // frame to last, rather than the time it was meant to take.
            const double heardFor = seen->second.span;
            ASSERT_GT(heardFor, 1.0) << round.text;
            EXPECT_TRUE(QosNear(bytes(EF) * 8.0 / 1000 / heardFor, POLICED, 0.15))
                << "DSCP 46 kbit/s over " << heardFor << " s\n" << round.text;
            EXPECT_GT(bytes(REMARKED), 0u) << round.text;
        }

        // The session's address at another port: no reservation, nothing in
        // queue 2 on either unit.
        const std::vector<std::vector<int64_t>> otherBefore = Queues();
        ASSERT_TRUE(RsvpStream(H(U1), H2, OTHER_PORT, RSVP_SENDER_PORT, 2 * RATE, 2, PAYLOAD));
        const std::vector<std::vector<int64_t>> other = Queues();
        for (size_t k : {U1, U2})
            EXPECT_LE(Sent(otherBefore, other, k)[PRIORITISED_QUEUE], 2)
                << "unit " << k + 1 << "'s queue 2 took the other port's data";
        Release();
    }

    // The configuration file unit k's CREATE CONFIG wrote, line by line.
    static std::vector<std::string> Written(size_t k, const std::string &name)
    {
        EXPECT_TRUE(Takes(k, "create config=" + name));
        return SystemShownFileLines(Command(k, "show file=flash:" + name), "flash:" + name);
    }

    // The routed core's QoS on both units, typed once for the file: by
    // the test that checks it, or by a later one run without it.
    static ::testing::AssertionResult CoreQos()
    {
        if (coreQos_)
            return ::testing::AssertionSuccess();
        for (const auto &[k, ingress, egress] : {std::tuple{U1, "1", "2"}, std::tuple{U2, "2", "1"}})
            for (const std::string &line : QosCoreLines(ingress, egress)) {
                ::testing::AssertionResult taken = Takes(k, line);
                if (!taken)
                    return taken << " (unit " << k + 1 << ")";
            }
        coreQos_ = true;
        return ::testing::AssertionSuccess();
    }

    static inline std::string missing_;
    static inline bool coreQos_ = false;
};

// The reservation crosses both units, and each puts about r bytes a second
// of the flow in queue 2 of its way out, the rest elsewhere.
TEST_F(M5ServiceRsvpPeersTest, EachUnitQueuesTheReservedRateOfTheFlowWithItsPriority) { ReservedFlowIsQueued(false); }

// The routed core's QoS typed on both units: U1's chips put h1's DSCP 0
// in traffic class 2 on the way in, yet the reserved flow keeps queue 2 on
// both units, while h3's flows bridged through U2 take their classes'
// queues by the same port.
TEST_F(M5ServiceRsvpPeersTest, WithTheCoreQosClassesTheReservedFlowAndTheClassesKeepTheirQueues)
{
    ASSERT_TRUE(CoreQos());
    ReservedFlowIsQueued(true);
}

// CREATE CONFIG and SET CONFIG on both units, a reset of both: the
// reservation is made and prioritised again as it was typed, and the QoS
// classes take their flows again, with nothing retyped; a second CREATE
// CONFIG writes the same file.
TEST_F(M5ServiceRsvpPeersTest, AfterCreateConfigAndAResetTheSameReservationIsQueuedTheSameWay)
{
    ASSERT_TRUE(CoreQos());
    std::vector<std::vector<std::string>> written;
    for (size_t k : {U1, U2}) {
        written.push_back(Written(k, "m5r.cfg"));
        std::string lines;
        for (const std::string &line : written.back())
            lines += line + "\n";
        ASSERT_TRUE(RsvpHas(lines, "enable rsvp interface=vlan")) << "unit " << k + 1 << ":\n" << lines;
        ASSERT_TRUE(RsvpHas(lines, "set qos ")) << "unit " << k + 1 << ":\n" << lines;
        ASSERT_TRUE(Takes(k, "set config=m5r.cfg"));
    }
    for (size_t k : {U1, U2})
        ASSERT_TRUE(FrontHostsUnitReset(Unit(k))) << "unit " << k + 1;
    ReservedFlowIsQueued(true);
    for (size_t k : {U1, U2})
        EXPECT_EQ(Written(k, "m5ragain.cfg"), written[k]) << "unit " << k + 1;
}

}  // namespace
