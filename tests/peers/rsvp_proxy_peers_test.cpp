// The RSVP proxy agent of one booted unit, for hosts that do not speak
// RSVP themselves: h1 (vlan10, 198.18.90.2) sends plain UDP to h2 (vlan20,
// 198.18.91.2), and h1 also sends a Path with scapy for a session nobody
// answers. A PATH entry makes the unit send Path messages on behalf of the
// data's source for as long as the data flows, and a PathTear once it
// pauses for the entry's timeout; a RESV entry makes the unit answer a
// Path routed out of its interface with a Resv, its rate limited to the
// sender's. The agent sees only what the unit's CPU forwards: between
// front-port VLANs the chips route unicast by themselves once they hold
// the route and the ARP entry, and the software path routes nothing out of
// the CPU's own Ethernet port, so a receiver behind eth0 is no way round
// it either. While an IP filter is set on an interface the chips hold no
// routes and the CPU forwards everything, so vlan10 gets a filter that
// lets everything pass. tshark on the hosts decodes every RSVP message.
// One boot for the file, as root with scapy and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "rsvp_peers.h"

namespace {

using namespace std::chrono_literals;
using steadyT = std::chrono::steady_clock;

const std::string H1 = RsvpHostAddress(RSVP_H1);
const std::string H2 = RsvpHostAddress(RSVP_H2);
const std::string UNIT_VLAN10 = RsvpGateway(RSVP_H1);
const std::string UNIT_VLAN20 = RsvpGateway(RSVP_H2);
constexpr uint32_t TIMEOUT_S = 10;  // the PATH entry's: its session ends 10.1 s after the last datagram
constexpr uint32_t DATA_RATE = 20000;
constexpr uint32_t PAYLOAD = 500;

class RsvpProxyPeersTest : public RsvpUnitTest<RsvpProxyPeersTest> {
public:
    static rsvpPlanT Plan()
    {
        rsvpPlanT plan;
        plan.tag = "rsx";
        plan.hosts = 2;
        plan.lines = {"add ip filter=150 source=0.0.0.0 action=include", "set ip interface=vlan10 filter=150",
                      "enable rsvp", "enable rsvp interface=vlan20", "enable rsvp proxy"};
        return plan;
    }

protected:
    static int64_t ProxyCount(const std::string &label)
    {
        return RsvpNumber(Command("show rsvp proxy counter"), label);
    }
    // h1's UDP to h2's port, from h1's port 4000, for the seconds given.
    static ::testing::AssertionResult Data(uint32_t port, double seconds)
    {
        return RsvpStream(Host(RSVP_H1), H2, port, RSVP_SENDER_PORT, DATA_RATE, seconds, PAYLOAD);
    }
};

// Data of a PATH entry's flow forwarded by the unit: a Path for that flow
// goes to h2 with the unit's hop and the entry's TSPEC, from the data's
// source; 10 s of silence end the proxy session with a PathTear, and the
// next datagram makes a new one.
TEST_F(RsvpProxyPeersTest, APathEntrysFlowGetsPathsWhileItRunsAndAPathTearWhenItPauses)
{
    ASSERT_TRUE(Done("create rsvp proxy=pp type=path session=udp," + H2 + "/" + std::to_string(RSVP_SESSION_PORT) +
                     " path=" + H1 + " tspec=[t,1000,2000,1000,64,1500] timeout=" + std::to_string(TIMEOUT_S)));
    auto atH2 = RsvpCaptureStart(Host(RSVP_H2), 60s, 1000, "ip proto 46 and dst host " + H2);
    ASSERT_TRUE(Data(RSVP_SESSION_PORT, 2));
    const steadyT::time_point stopped = steadyT::now();
    ASSERT_TRUE(atH2->Shows("type=1 ", RSVP_ARRIVES)) << Command("show rsvp proxy counter");
    EXPECT_EQ(ProxyCount("Current PATH sessions"), 1) << Command("show rsvp proxy counter");

    // The pause: the session ends once the timeout has passed since the
    // last datagram, not before, and the PathTear goes the Path's way.
    ASSERT_TRUE(atH2->Shows("type=5 ", std::chrono::seconds(TIMEOUT_S) + RSVP_ARRIVES));
    const auto paused = std::chrono::duration_cast<std::chrono::milliseconds>(steadyT::now() - stopped);
    EXPECT_GE(paused.count(), (TIMEOUT_S - 1) * 1000) << "the PathTear came too soon";
    const std::vector<rsvpSeenT> seen = atH2->End();
    const std::vector<rsvpSeenT> paths = RsvpOfType(seen, RSVP_PATH);
    ASSERT_FALSE(paths.empty()) << RsvpLines(seen);
    const rsvpSeenT &path = paths.front();
    EXPECT_EQ(path["src"], H1) << path.line;
    EXPECT_EQ(path["session"], H2 + "/17/" + std::to_string(RSVP_SESSION_PORT)) << path.line;
    EXPECT_EQ(path["sender"], H1 + "/" + std::to_string(RSVP_SENDER_PORT)) << path.line;
    EXPECT_EQ(RsvpHop(path).address, UNIT_VLAN20) << path.line;
    EXPECT_EQ(path["tspec"], "1000") << path.line;
    EXPECT_EQ(path["ra"], "1") << path.line;
    EXPECT_EQ(path["bad"], "0") << path.line;
    const std::vector<rsvpSeenT> tears = RsvpOfType(seen, RSVP_PATH_TEAR);
    ASSERT_EQ(tears.size(), 1u) << RsvpLines(seen);
    EXPECT_EQ(tears[0]["session"], path["session"]) << tears[0].line;
    EXPECT_EQ(tears[0]["sender"], path["sender"]) << tears[0].line;
    EXPECT_EQ(ProxyCount("Current PATH sessions"), 0) << Command("show rsvp proxy counter");
    EXPECT_EQ(RsvpNumber(Command("show rsvp"), "Number of Sessions"), 0) << Command("show rsvp");

    // The next datagram of the flow starts a new proxy session.
    auto again = RsvpCaptureStart(Host(RSVP_H2), 20s, 1, "ip proto 46 and dst host " + H2);
    ASSERT_TRUE(Data(RSVP_SESSION_PORT, 0.5));
    EXPECT_EQ(RsvpOfType(again->Seen(), RSVP_PATH).size(), 1u) << again->Said();
    const std::string counters = Command("show rsvp proxy counter");
    EXPECT_EQ(RsvpNumber(counters, "Current PATH sessions"), 1) << counters;
    EXPECT_EQ(RsvpNumber(counters, "Total PATH sessions"), 2) << counters;
    EXPECT_TRUE(Done("reset rsvp proxy=pp"));
    EXPECT_TRUE(Done("destroy rsvp proxy=pp"));
}

// A Path of a RESV entry's session routed out of the entry's interface is
// answered by the unit with a Resv to the sender's hop: the entry's style
// and flowspec, its rate (1,000,000) limited to the sender's (500,000).
TEST_F(RsvpProxyPeersTest, AResvEntryAnswersAPathWithAReservationOfTheSendersRate)
{
    constexpr uint32_t SENDER_RATE = 500000;
    rsvpFlowT flow;
    flow.port = RSVP_SESSION_PORT + 1;
    ASSERT_TRUE(Done("create rsvp proxy=pr type=resv session=udp," + H2 + "/" + std::to_string(flow.port) +
                     " interface=vlan20 style=ff flowspec=[cl,1000000,2000,1000000,64,1500]"));
    auto atH1 = RsvpCaptureStart(Host(RSVP_H1), 20s, 1, "ip proto 46 and dst host " + H1);
    ASSERT_TRUE(Send(RSVP_H1, RsvpPathWords(flow, SENDER_RATE)));
    const std::vector<rsvpSeenT> resvs = RsvpOfType(atH1->Seen(), RSVP_RESV);
    ASSERT_EQ(resvs.size(), 1u) << atH1->Said() << Command("show rsvp proxy counter");
    const rsvpSeenT &resv = resvs[0];
    EXPECT_EQ(resv["session"], H2 + "/17/" + std::to_string(flow.port)) << resv.line;
    EXPECT_EQ(resv["style"], "FF") << resv.line;
    EXPECT_EQ(resv["flowspec"], std::to_string(SENDER_RATE)) << resv.line;
    EXPECT_EQ(resv["filter"], H1 + "/" + std::to_string(flow.senderPort)) << resv.line;
    EXPECT_EQ(RsvpHop(resv).address, UNIT_VLAN10) << resv.line;
    EXPECT_EQ(resv["bad"], "0") << resv.line;
    const std::vector<std::string> rows =
        FrontHostsLinesWith(Command("show rsvp resv"), H2 + ":" + std::to_string(flow.port) + " UDP");
    ASSERT_EQ(rows.size(), 1u) << Command("show rsvp resv");
    EXPECT_TRUE(RsvpHas(rows[0], "vlan20 ")) << rows[0];
    EXPECT_TRUE(RsvpHas(rows[0], "[cl," + std::to_string(SENDER_RATE) + ",2000,")) << rows[0];
    const std::string counters = Command("show rsvp proxy counter");
    EXPECT_EQ(RsvpNumber(counters, "Current RESV sessions"), 1) << counters;

    // The sender's PathTear takes the proxy's reservation with its path.
    ASSERT_TRUE(Send(RSVP_H1, RsvpPathTearWords(flow)));
    std::string shown;
    EXPECT_TRUE(Until(
        "show rsvp proxy counter",
        [](const std::string &text) { return RsvpNumber(text, "Current RESV sessions") == 0; }, 5s, &shown));
    EXPECT_TRUE(Done("destroy rsvp proxy=pr"));
}

}  // namespace
