// RSVP through one booted unit: h1 (vlan10, 198.18.90.2) is the sender
// and h2 (vlan20, 198.18.91.2, front port 2 at 100 Mbit/s) the receiver,
// both speaking RSVP with scapy, and tshark on the hosts decoding every
// message the unit sends them. A Path crosses the unit with the unit's own
// RSVP_HOP; the Resv that answers it is admitted against vlan20's
// MAXBANDWIDTH and goes on to h1, and one above the limit is refused in
// place; a PathTear ends the state at once; DISABLE RSVP ends every
// session within a refresh period. Each test has a session port of its
// own, so the state one leaves does not meet the next. One boot for the
// file, as root with scapy and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "rsvp_peers.h"

namespace {

using namespace std::chrono_literals;

const std::string H1 = RsvpHostAddress(RSVP_H1);
const std::string H2 = RsvpHostAddress(RSVP_H2);
const std::string UNIT_VLAN10 = RsvpGateway(RSVP_H1);
const std::string UNIT_VLAN20 = RsvpGateway(RSVP_H2);
constexpr uint32_t RATE = 125000;  // bytes per second: 1 Mbit/s
// Just above half of vlan20's 100 Mbit/s, in bytes per second.
constexpr uint32_t ABOVE_HALF = 6250001;

rsvpFlowT FlowOnPort(uint32_t port)
{
    rsvpFlowT flow;
    flow.port = port;
    return flow;
}

// Every message tshark decoded without complaint.
::testing::AssertionResult Decoded(const std::vector<rsvpSeenT> &seen)
{
    for (const rsvpSeenT &message : seen)
        if (message["bad"] != "0")
            return ::testing::AssertionFailure() << "tshark found fault with: " << message.line;
    return ::testing::AssertionSuccess();
}

class RsvpPathPeersTest : public RsvpUnitTest<RsvpPathPeersTest> {
public:
    static rsvpPlanT Plan()
    {
        rsvpPlanT plan;
        plan.tag = "rsp";
        plan.hosts = 2;
        plan.lines = {"set switch port=2 speed=100mfull"};
        return plan;
    }

protected:
    static void Enabled()
    {
        const std::string shown = Command("enable rsvp");
        EXPECT_TRUE(RsvpHas(shown, "Operation successful") || RsvpHas(shown, "already enabled")) << shown;
    }
    // Sends h1's Path for the flow and gives the Path h2 receives (a
    // failure when none comes).
    static rsvpSeenT PathAtH2(const rsvpFlowT &flow, uint32_t rate = RATE)
    {
        auto capture = RsvpCaptureStart(Host(RSVP_H2), 20s, 1, "ip proto 46 and dst host " + H2);
        EXPECT_TRUE(Send(RSVP_H1, RsvpPathWords(flow, rate)));
        const std::vector<rsvpSeenT> paths = RsvpOfType(capture->Seen(), RSVP_PATH);
        EXPECT_EQ(paths.size(), 1u) << capture->Said() << Command("show rsvp counter");
        return paths.empty() ? rsvpSeenT{} : paths.front();
    }
    // h2's FF Resv of rate r for the flow, answering the Path h2 received.
    static std::vector<std::string> ResvOfH2(const rsvpFlowT &flow, const rsvpSeenT &path, uint32_t rate)
    {
        const rsvpHopT hop = RsvpHop(path);
        return RsvpResvWords(flow, rate, H2, hop.address, hop.lih);
    }
    // The row of SHOW RSVP INTERFACE for the interface.
    static std::string InterfaceRow(const std::string &interface)
    {
        const std::vector<std::string> rows = FrontHostsLinesWith(Command("show rsvp interface"), interface + " ");
        return rows.empty() ? "" : rows.front();
    }
};

// Without ENABLE RSVP the unit is no RSVP hop: h1's Path reaches h2 as h1
// sent it, forwarded as any datagram with a Router Alert option.
TEST_F(RsvpPathPeersTest, WhileRsvpIsDisabledAPathPassesUnchanged)
{
    const std::string shown = Command("disable rsvp");
    ASSERT_TRUE(RsvpHas(shown, "Operation successful") || RsvpHas(shown, "already disabled")) << shown;
    const rsvpSeenT path = PathAtH2(FlowOnPort(5009));
    EXPECT_EQ(path["hop"], H1 + "/0x1") << path.line;
    EXPECT_EQ(path["src"], H1);
    EXPECT_EQ(path["ttl"], "63");
    EXPECT_EQ(path["sendttl"], "64");
    EXPECT_TRUE(Decoded({path}));
    EXPECT_EQ(RsvpNumber(Command("show rsvp"), "Number of Sessions"), 0);
}

// The Path h2 receives carries the unit's vlan20 address and a LIH as its
// RSVP_HOP, the sender's address as its IP source, Router Alert, TIME_VALUES
// 30000 and h1's sender objects; the unit keeps the path state with h1 as
// its previous hop.
TEST_F(RsvpPathPeersTest, APathCrossesTheUnitWithTheUnitsOwnHop)
{
    Enabled();
    ASSERT_TRUE(Done("enable rsvp debug=state"));
    const size_t console = ConsoleLength();
    const rsvpFlowT flow = FlowOnPort(RSVP_SESSION_PORT);
    const rsvpSeenT path = PathAtH2(flow);
    const rsvpHopT hop = RsvpHop(path);
    EXPECT_EQ(hop.address, UNIT_VLAN20) << path.line;
    EXPECT_NE(hop.lih, 0u) << path.line;
    EXPECT_EQ(path["src"], H1);
    EXPECT_EQ(path["dst"], H2);
    EXPECT_EQ(path["ra"], "1");
    EXPECT_EQ(path["udp"], "-");
    EXPECT_EQ(path["ttl"], path["sendttl"]);
    EXPECT_EQ(path["session"], H2 + "/17/5000");
    EXPECT_EQ(path["refresh"], "30000");
    EXPECT_EQ(path["sender"], H1 + "/4000");
    EXPECT_EQ(path["tspec"], "125000");
    EXPECT_EQ(path["objects"], "1,3,5,11,12") << path.line;
    EXPECT_TRUE(Decoded({path}));

    std::string shown;
    EXPECT_TRUE(Shows("show rsvp path", H1 + ":4000", 5s, &shown));
    EXPECT_TRUE(RsvpHas(shown, H2 + ":5000 UDP")) << shown;
    EXPECT_TRUE(RsvpHas(shown, "[t,125000,10000,250000,64,1500]")) << shown;
    const std::regex previousHop("\r\n          Previous Hop\\.\\.\\.\\.\\.\\. IP Address: " + H1 +
                                 "  LIH: 0x0*1  UDP: No\r\n");
    EXPECT_TRUE(TestWaitUntil([&] { return std::regex_search(ConsoleSince(console), previousHop); }, 5s, 250ms))
        << ConsoleSince(console);
    EXPECT_TRUE(DebugOff());
    EXPECT_GE(RsvpNumber(Command("show rsvp"), "Number of Sessions"), 1);
}

// h2's FF Resv for h1 (Controlled-Load r = 125000 bytes per second) is
// admitted on vlan20 (MAXBANDWIDTH=50 of 100 Mbit/s: 1 % reserved) and goes
// on to h1 from the unit's vlan10 address with the same flowspec. A later
// Resv above half of the interface's speed is answered with a ResvErr code
// 1 value 2 with the InPlace flag, and the reservation in place stays.
TEST_F(RsvpPathPeersTest, AResvIsAdmittedAndForwardedAndOneAboveTheLimitRefusedInPlace)
{
    Enabled();
    ASSERT_TRUE(Done("enable rsvp interface=vlan20"));
    ASSERT_TRUE(Done("set rsvp interface=vlan20 maxbandwidth=50"));
    const rsvpFlowT flow = FlowOnPort(5001);
    const rsvpSeenT path = PathAtH2(flow);
    ASSERT_NE(path.Type(), 0u);

    auto atH1 = RsvpCaptureStart(Host(RSVP_H1), 20s, 1, "ip proto 46 and dst host " + H1);
    ASSERT_TRUE(Send(RSVP_H2, ResvOfH2(flow, path, RATE)));
    const std::vector<rsvpSeenT> resvs = RsvpOfType(atH1->Seen(), RSVP_RESV);
    ASSERT_EQ(resvs.size(), 1u) << atH1->Said() << Command("show rsvp counter");
    const rsvpSeenT &resv = resvs.front();
    EXPECT_EQ(resv["src"], UNIT_VLAN10) << resv.line;
    EXPECT_EQ(resv["hop"], UNIT_VLAN10 + "/0x1") << resv.line;
    EXPECT_EQ(resv["session"], H2 + "/17/5001");
    EXPECT_EQ(resv["style"], "FF");
    EXPECT_EQ(resv["flowspec"], "125000");
    EXPECT_EQ(resv["filter"], H1 + "/4000");
    EXPECT_EQ(resv["refresh"], "30000");
    EXPECT_TRUE(Decoded(resvs));

    std::string shown;
    EXPECT_TRUE(Shows("show rsvp resv", "[cl,125000,10000,250000,64,1500]", 5s, &shown));
    EXPECT_TRUE(std::regex_search(shown, std::regex(H2 + ":5001 UDP +vlan20 +FF +\\[cl,125000,"))) << shown;
    const std::regex admitted("vlan20 +Yes +50 +1 +1 ");
    EXPECT_TRUE(std::regex_search(InterfaceRow("vlan20"), admitted)) << Command("show rsvp interface");
    EXPECT_EQ(RsvpNumber(Command("show rsvp"), "Number of Reservations"), 1);

    auto atH2 = RsvpCaptureStart(Host(RSVP_H2), 20s, 100, "ip proto 46 and dst host " + H2);
    ASSERT_TRUE(Send(RSVP_H2, ResvOfH2(flow, path, ABOVE_HALF)));
    EXPECT_TRUE(atH2->Shows("msg type=4 ", RSVP_ARRIVES));
    const std::vector<rsvpSeenT> errors = RsvpOfType(atH2->End(), RSVP_RESV_ERR);
    ASSERT_EQ(errors.size(), 1u) << atH2->Said() << Command("show rsvp counter");
    const rsvpSeenT &error = errors.front();
    EXPECT_EQ(error["error"], UNIT_VLAN20 + "/1/1/2") << error.line;
    EXPECT_EQ(error["src"], UNIT_VLAN20);
    EXPECT_EQ(error["style"], "FF");
    EXPECT_EQ(error["flowspec"], std::to_string(ABOVE_HALF));
    EXPECT_EQ(error["filter"], H1 + "/4000");
    EXPECT_TRUE(Decoded(errors));
    EXPECT_TRUE(std::regex_search(InterfaceRow("vlan20"), admitted)) << Command("show rsvp interface");
    EXPECT_EQ(RsvpNumber(Command("show rsvp"), "Number of Reservations"), 1);
}

// h1's PathTear goes on to h2 with the unit's hop, and the unit drops the
// path state, the reservation and its bandwidth at once, without waiting
// for the state's lifetime.
TEST_F(RsvpPathPeersTest, APathTearGoesOnAndEndsTheStateAtOnce)
{
    Enabled();
    ASSERT_TRUE(Done("enable rsvp interface=vlan20"));
    const rsvpFlowT flow = FlowOnPort(5002);
    const rsvpSeenT path = PathAtH2(flow);
    ASSERT_NE(path.Type(), 0u);
    ASSERT_TRUE(Send(RSVP_H2, ResvOfH2(flow, path, RATE)));
    std::string shown;
    ASSERT_TRUE(Shows("show rsvp resv", H2 + ":5002 UDP", 5s, &shown));
    const int64_t reservations = RsvpNumber(Command("show rsvp"), "Number of Reservations");

    auto atH2 = RsvpCaptureStart(Host(RSVP_H2), 20s, 100, "ip proto 46 and dst host " + H2);
    ASSERT_TRUE(Send(RSVP_H1, RsvpPathTearWords(flow)));
    EXPECT_TRUE(atH2->Shows("msg type=5 ", RSVP_ARRIVES));
    const std::vector<rsvpSeenT> tears = RsvpOfType(atH2->End(), RSVP_PATH_TEAR);
    ASSERT_EQ(tears.size(), 1u) << atH2->Said();
    EXPECT_EQ(tears.front()["hop"], path["hop"]) << tears.front().line;
    EXPECT_EQ(tears.front()["src"], H1);
    EXPECT_EQ(tears.front()["ra"], "1");
    EXPECT_EQ(tears.front()["sender"], H1 + "/4000");
    EXPECT_TRUE(Decoded(tears));

    EXPECT_TRUE(Until(
        "show rsvp path", [](const std::string &text) { return !RsvpHas(text, ":5002 UDP"); }, 2s, &shown));
    EXPECT_FALSE(RsvpHas(Command("show rsvp resv"), ":5002 UDP"));
    EXPECT_EQ(RsvpNumber(Command("show rsvp"), "Number of Reservations"), reservations - 1);
}

// DISABLE RSVP: the next path refresh of each session expires its state
// (within 1.5 R of the 30 s refresh period, and a tick), sending nothing;
// ENABLE RSVP brings state back from the next Path.
TEST_F(RsvpPathPeersTest, AfterDisableEverySessionIsGoneWithinARefreshPeriod)
{
    Enabled();
    const rsvpFlowT flow = FlowOnPort(5003);
    ASSERT_NE(PathAtH2(flow).Type(), 0u);
    std::string shown;
    ASSERT_TRUE(Until(
        "show rsvp", [](const std::string &text) { return RsvpNumber(text, "Number of Sessions") >= 1; }, 5s,
        &shown));

    ASSERT_TRUE(Done("disable rsvp"));
    const auto disabled = std::chrono::steady_clock::now();
    auto atH2 = RsvpCaptureStart(Host(RSVP_H2), 60s);
    EXPECT_TRUE(Until(
        "show rsvp", [](const std::string &text) { return RsvpNumber(text, "Number of Sessions") == 0; }, 50s,
        &shown));
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - disabled);
    EXPECT_LE(took, 45100ms + 1s);  // 1.5 R and a tick, and a poll's step
    EXPECT_EQ(RsvpNumber(shown, "Number of Paths"), 0) << shown;
    EXPECT_EQ(RsvpNumber(shown, "Number of Reservations"), 0) << shown;
    const std::vector<rsvpSeenT> sent = atH2->End();
    EXPECT_TRUE(sent.empty()) << RsvpLines(sent);

    Enabled();
    ASSERT_NE(PathAtH2(flow).Type(), 0u);
    EXPECT_TRUE(Shows("show rsvp path", H2 + ":5003 UDP", 5s, &shown));
}

}  // namespace
