// Reserved data across two booted board-255 units: h1 (198.18.90.2) on
// U1's vlan10 (front port 1), U1's vlan15 (198.18.95.1, port 2) cabled to
// U2's vlan15 (198.18.95.2, port 2), h2 (198.18.91.2) on U2's vlan20
// (port 1), each unit with a static route to the other's host VLAN and the
// ports of the data's way at 100 Mbit/s. Each unit admits on the interface
// it forwards the data out of (U1's vlan15, U2's vlan20). h1's Path and
// h2's FF Resv, spoken with scapy, set up the reservation of r bytes per
// second in both units; then h1 sends the flow at 2r. The classifiers see
// only what the units' CPUs forward, so the interface the data comes in by
// on each unit has an IP filter that lets everything pass (with a filter
// the chips hold no routes). Each unit puts the flow's first r bytes of
// every second in the egress queue of transmit priority 4 (queue 2) of the
// port it leaves by, as the chips' queue counters show, and the rest in
// the others; data to another port of h2 takes no part in the reservation.
// Then the configuration written by CREATE CONFIG, made each unit's boot
// configuration, brings all of it back after a reset of both, and is
// written the same again. One boot for the file, as root with scapy and
// tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "pim_peers.h"
#include "rsvp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t U1 = 0;
constexpr size_t U2 = 1;
constexpr uint32_t HOST = 0;  // each unit's one host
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
// The filter that makes a unit's CPU forward what comes in by the interface.
const std::vector<std::string> PASS_ALL = {"add ip filter=150 source=0.0.0.0 action=include"};

std::string U1Host(uint32_t) { return RsvpHostAddress(RSVP_H1); }
std::string U2Host(uint32_t) { return RsvpHostAddress(RSVP_H2); }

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
        u2.front.hosts = 1;
        u2.front.addressed = 1;
        u2.front.address = U2Host;
        u2.lines =
            RsvpWith(PimIpLines({{20, "1", U2_VLAN20}, {LINK_VID, "2", U2_LINK}}, {{"198.18.90.0", U1_LINK, LINK_VID}}),
                     RsvpWith(PASS_ALL, {"set ip interface=vlan" + std::to_string(LINK_VID) + " filter=150",
                                         "set switch port=1 speed=100mfull", "set switch port=2 speed=100mfull",
                                         "enable rsvp", "enable rsvp interface=vlan20"}));
        t.units = {u1, u2};
        t.cables = {{U1, 1, U2, 1}};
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

    // The reservation crosses both units, and each puts about r bytes a
    // second of the flow in queue 2 of its way out, the rest by the other
    // queues; the same address's other port gets nothing in queue 2.
    static void ReservedFlowIsQueued()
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

        // The reserved flow at 2r: in every second r bytes are prioritised,
        // the first second's policing window may give up to r more, and the
        // RSVP messages the units send meanwhile (priority 5, a few) share the
        // queue.
        const std::vector<std::vector<int64_t>> before = Queues();
        for (size_t k : {U1, U2})
            for (int64_t count : before[k])
                ASSERT_GE(count, 0) << Counters(k);
        uint32_t sent = 0;
        ASSERT_TRUE(RsvpStream(H(U1), H2, RSVP_SESSION_PORT, RSVP_SENDER_PORT, 2 * RATE, SECONDS, PAYLOAD, &sent));
        ASSERT_GT(sent, 0u);
        const int64_t least = static_cast<int64_t>((SECONDS - 1) * RATE / LENGTH);
        const int64_t most = static_cast<int64_t>((SECONDS + 1) * RATE / LENGTH) + 4;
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
                return total(U1) >= sent && total(U2) >= sent;
            },
            5s, 250ms);
        for (size_t k : {U1, U2}) {
            const std::vector<int64_t> queued = Sent(before, after, k);
            const int64_t prioritised = queued[PRIORITISED_QUEUE];
            EXPECT_GE(prioritised, least) << "unit " << k + 1 << ", sent " << sent << "\n" << Counters(k);
            EXPECT_LE(prioritised, most) << "unit " << k + 1 << ", sent " << sent << "\n" << Counters(k);
            // Every datagram left once, the rest by the other queues (with the
            // few RSVP messages the unit sent meanwhile).
            EXPECT_NEAR(total(k), static_cast<int64_t>(sent), 4) << "unit " << k + 1 << ", sent " << sent << "\n"
                                                                 << Counters(k);
        }

        // The session's address at another port: no reservation, nothing in
        // queue 2 on either unit.
        const std::vector<std::vector<int64_t>> otherBefore = Queues();
        ASSERT_TRUE(RsvpStream(H(U1), H2, OTHER_PORT, RSVP_SENDER_PORT, 2 * RATE, 2, PAYLOAD));
        const std::vector<std::vector<int64_t>> other = Queues();
        for (size_t k : {U1, U2})
            EXPECT_LE(Sent(otherBefore, other, k)[PRIORITISED_QUEUE], 2)
                << "unit " << k + 1 << "'s queue 2 took the other port's data";
    }

    // The configuration file unit k's CREATE CONFIG wrote, line by line.
    static std::vector<std::string> Written(size_t k, const std::string &name)
    {
        EXPECT_TRUE(Takes(k, "create config=" + name));
        return SystemShownFileLines(Command(k, "show file=flash:" + name), "flash:" + name);
    }

    static inline std::string missing_;
};

// The reservation crosses both units, and each puts about r bytes a second
// of the flow in queue 2 of its way out, the rest elsewhere.
TEST_F(M5ServiceRsvpPeersTest, EachUnitQueuesTheReservedRateOfTheFlowWithItsPriority) { ReservedFlowIsQueued(); }

// CREATE CONFIG and SET CONFIG on both units, a reset of both: the
// reservation is made and prioritised again as it was typed, with nothing
// retyped, and a second CREATE CONFIG writes the same file.
TEST_F(M5ServiceRsvpPeersTest, AfterCreateConfigAndAResetTheSameReservationIsQueuedTheSameWay)
{
    std::vector<std::vector<std::string>> written;
    for (size_t k : {U1, U2}) {
        written.push_back(Written(k, "m5r.cfg"));
        std::string lines;
        for (const std::string &line : written.back())
            lines += line + "\n";
        ASSERT_TRUE(RsvpHas(lines, "enable rsvp interface=vlan")) << "unit " << k + 1 << ":\n" << lines;
        ASSERT_TRUE(Takes(k, "set config=m5r.cfg"));
    }
    for (size_t k : {U1, U2})
        ASSERT_TRUE(FrontHostsUnitReset(Unit(k))) << "unit " << k + 1;
    ReservedFlowIsQueued();
    for (size_t k : {U1, U2})
        EXPECT_EQ(Written(k, "m5ragain.cfg"), written[k]) << "unit " << k + 1;
}

}  // namespace
