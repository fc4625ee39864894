// Reserved data through one booted unit: h1 (vlan10) sends to h2 (vlan20)
// under an FF reservation of r bytes per second that h2 made for it.
// The classifier sees only what the unit's CPU forwards: between front-port
// VLANs the chips route unicast by themselves once they hold the route and
// the ARP entry, and the software path routes nothing out of the CPU's own
// Ethernet port, so a receiver behind eth0 is no way round it either. While
// an IP filter is set on an interface the chips hold no routes and the CPU
// forwards everything, so vlan10 gets a filter that lets everything pass.
// Each second the first r bytes of the flow leave with transmit priority 4
// (egress queue 2 of h2's port) and the rest count as Flow 2, as the
// classifier's report on the debug port shows each second; data to another
// port of h2 is no part of the reservation. One boot for the file, as root
// with scapy and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "rsvp_peers.h"

namespace {

using namespace std::chrono_literals;

const std::string H2 = RsvpHostAddress(RSVP_H2);
constexpr uint32_t RATE = 50000;  // r, bytes per second
constexpr uint32_t PAYLOAD = 1000;
constexpr double SECONDS = 4;
constexpr uint32_t PRIORITISED_QUEUE = 2;  // where transmit priority 4 goes
constexpr uint32_t OTHER_PORT = 5999;

class RsvpDataPeersTest : public RsvpUnitTest<RsvpDataPeersTest> {
public:
    static rsvpPlanT Plan()
    {
        rsvpPlanT plan;
        plan.tag = "rsd";
        plan.hosts = 2;
        plan.lines = {"add ip filter=150 source=0.0.0.0 action=include", "set ip interface=vlan10 filter=150",
                      "enable rsvp", "enable rsvp interface=vlan20"};
        return plan;
    }

protected:
    static int64_t Prioritised()
    {
        return RsvpQueueTransmitted(unit_->board, FrontHostsPort(RSVP_H2), PRIORITISED_QUEUE);
    }
    // The flow reports the console printed from offset `from` on, once two
    // more have come after the last with traffic in it.
    static std::vector<rsvpFlowReportT> ReportsSince(size_t from)
    {
        std::vector<rsvpFlowReportT> reports;
        TestWaitUntil(
            [&] {
                reports = RsvpFlowReports(ConsoleSince(from));
                size_t quiet = 0;
                for (auto it = reports.rbegin(); it != reports.rend() && it->flow1 + it->flow2 + it->flow3 == 0; ++it)
                    quiet++;
                return quiet >= 2 && quiet < reports.size();
            },
            10s, 250ms);
        return reports;
    }
    static std::string Listed(const std::vector<rsvpFlowReportT> &reports)
    {
        std::string text;
        for (const rsvpFlowReportT &r : reports)
            text += std::to_string(r.flow1) + " " + std::to_string(r.flow2) + " " + std::to_string(r.flow3) + "\n";
        return text;
    }
};

TEST_F(RsvpDataPeersTest, EachSecondTheFirstRBytesArePrioritisedAndTheRestAreFlow2)
{
    rsvpFlowT flow;
    auto atH2 = RsvpCaptureStart(Host(RSVP_H2), 20s, 1, "ip proto 46 and dst host " + H2);
    ASSERT_TRUE(Send(RSVP_H1, RsvpPathWords(flow, RATE)));
    const std::vector<rsvpSeenT> paths = RsvpOfType(atH2->Seen(), RSVP_PATH);
    ASSERT_EQ(paths.size(), 1u) << atH2->Said();
    const rsvpHopT hop = RsvpHop(paths[0]);
    ASSERT_TRUE(Send(RSVP_H2, RsvpResvWords(flow, RATE, H2, hop.address, hop.lih)));
    std::string shown;
    ASSERT_TRUE(Until(
        "show rsvp", [](const std::string &text) { return RsvpNumber(text, "Number of Reservations") == 1; }, 5s,
        &shown));
    ASSERT_TRUE(Done("enable rsvp debug=event"));

    // The reserved flow at 2r for four seconds.
    auto received = FrontHostsCapture(Host(RSVP_H2), "udp dst port " + std::to_string(RSVP_SESSION_PORT));
    auto messages = RsvpCaptureStart(Host(RSVP_H2), 30s);
    const int64_t queuedBefore = Prioritised();
    const size_t console = ConsoleLength();
    uint32_t sent = 0;
    ASSERT_TRUE(
        RsvpStream(Host(RSVP_H1), H2, RSVP_SESSION_PORT, RSVP_SENDER_PORT, 2 * RATE, SECONDS, PAYLOAD, &sent));
    const std::vector<rsvpFlowReportT> reports = ReportsSince(console);
    const int64_t prioritised = Prioritised() - queuedBefore;
    const size_t arrived = FrontHostsLinesWith(FrontHostsCaptureEnd(received), " > " + H2 + ".5000: UDP").size();
    const size_t rsvpToH2 = messages->End().size();
    ASSERT_GT(arrived, 0u);

    uint64_t flow1 = 0;
    uint64_t flow2 = 0;
    uint64_t flow3 = 0;
    for (const rsvpFlowReportT &r : reports) {
        flow1 += r.flow1;
        flow2 += r.flow2;
        flow3 += r.flow3;
    }
    // Every datagram that crossed was counted once, in Flow 1 or Flow 2,
    // by its length as the unit holds it.
    ASSERT_EQ((flow1 + flow2) % arrived, 0u) << Listed(reports) << arrived;
    const uint64_t length = (flow1 + flow2) / arrived;
    EXPECT_GE(length, PAYLOAD + 28) << Listed(reports);
    EXPECT_EQ(flow3, 0u) << Listed(reports);
    // In every second the stream ran throughout, about r bytes were
    // prioritised (give or take the packets of a tick's difference between
    // the report's second and the policing window), the rest beyond it. The
    // first such second may hold more: the policing window the flow began
    // in had its whole budget, and the next one starts within that second.
    // The stream ran throughout every reported second but the first and the
    // last that saw it: those hold what fell into them of its start and its
    // end, any part of 2r, and three quarters of a second of it leaves only
    // r/2 beyond r. Four seconds of stream span at least four reported
    // seconds, so at least two it ran throughout, whatever the alignment.
    size_t first = reports.size();
    size_t last = 0;
    for (size_t k = 0; k < reports.size(); k++)
        if (reports[k].flow1 + reports[k].flow2 != 0) {
            first = std::min(first, k);
            last = k;
        }
    std::vector<rsvpFlowReportT> full;
    for (size_t k = first + 1; k < last; k++)
        full.push_back(reports[k]);
    ASSERT_GE(full.size(), 2u) << Listed(reports);
    EXPECT_LE(full[0].flow1, 2 * RATE + 2 * length) << Listed(reports);
    for (size_t k = 1; k < full.size(); k++) {
        EXPECT_NEAR(static_cast<double>(full[k].flow1), RATE, RATE / 4.0 + 2.0 * length) << Listed(reports);
        EXPECT_GT(full[k].flow2, RATE / 2) << Listed(reports);
    }
    // What was prioritised left by the queue of transmit priority 4, with
    // the RSVP messages (priority 5) the unit sent h2 meanwhile.
    EXPECT_EQ(prioritised - static_cast<int64_t>(rsvpToH2), static_cast<int64_t>(flow1 / length))
        << Listed(reports) << "sent " << sent << ", arrived " << arrived;

    // Data of the session's address to another port: no reservation, so
    // nothing prioritised and nothing in Flow 1 or 2.
    const int64_t otherBefore = Prioritised();
    const size_t otherConsole = ConsoleLength();
    ASSERT_TRUE(RsvpStream(Host(RSVP_H1), H2, OTHER_PORT, RSVP_SENDER_PORT, 2 * RATE, 2, PAYLOAD));
    const std::vector<rsvpFlowReportT> other = ReportsSince(otherConsole);
    uint64_t otherReserved = 0;
    uint64_t otherFlow3 = 0;
    for (const rsvpFlowReportT &r : other) {
        otherReserved += r.flow1 + r.flow2;
        otherFlow3 += r.flow3;
    }
    EXPECT_EQ(otherReserved, 0u) << Listed(other);
    EXPECT_GT(otherFlow3, 0u) << Listed(other);
    EXPECT_LE(Prioritised() - otherBefore, 2) << "queue " << PRIORITISED_QUEUE << " took the other port's data";
    EXPECT_TRUE(DebugOff());
}

}  // namespace
